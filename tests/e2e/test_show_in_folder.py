"""After a save, "打开所在文件夹" in the canvas's context menu asks the file manager, over the
session bus, to show the saved file."""

import select
import subprocess
import sys
from pathlib import Path

import pytest

from harness import Mimora

pytest.importorskip("dbus")
pytest.importorskip("gi")
TOOLS = Path(__file__).resolve().parent / "tools"


def read_line(process, timeout=10.0):
    ready = select.select([process.stdout], [], [], timeout)[0]
    return process.stdout.readline().strip() if ready else ""


@pytest.fixture
def session_bus(folder):
    """A private session bus with the stand-in file manager on it; yields (address, manager)."""
    daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    address = read_line(daemon)
    assert address, "dbus-daemon did not start"
    manager = subprocess.Popen([sys.executable, str(TOOLS / "file_manager.py")],
                               env={"DBUS_SESSION_BUS_ADDRESS": address}, text=True,
                               stdout=subprocess.PIPE, stderr=open(folder / "fm.log", "wb"))
    assert read_line(manager) == "ready", "the file manager did not start"
    yield address, manager
    for process in (manager, daemon):
        process.terminate()
        process.wait(timeout=10)


def test_the_saved_file_is_shown_in_the_file_manager(x11, binary, folder, session_bus):
    address, manager = session_bus
    app = Mimora(x11, binary, folder, bus=address)
    try:
        app.wait_for_canvas((234, 234))
        desktop = app.home / "Desktop"
        button = (515, 396, 515 + 106, 396 + 43)
        before = app.grab()
        app.key("ctrl+s")
        saved = app.wait_until(lambda: next(desktop.glob("*.jpg"), None), "a saved JPEG")
        # The file shows once it is linked; the window learns of it a moment later, with the
        # save's result: the button then says so and stays.
        app.settled_screenshot("saved", button, changed_from=before)

        app.right_click(150, 100)
        app.settled_screenshot("menu")
        # From no choice, Up takes the last entry not greyed, 下方白边文字 (撤销 and 重做 are:
        # nothing changed); past 上方白边文字, 经典上下文字, 添加文字, 导出为, 另存为...,
        # 保存到桌面 and 复制图片 (the greyed GIF entries are skipped too) the ninth reaches
        # 打开所在文件夹.
        app.key(*["Up"] * 9, "Return")
        assert read_line(manager).split() == ["ShowItems", saved.as_uri()]
    finally:
        app.stop()


def test_without_a_file_manager_a_message_names_the_folder(x11, binary, folder):
    # No session bus, and nothing on the path that opens a folder.
    bare_path = folder / "bin"
    bare_path.mkdir()
    app = Mimora(x11, binary, folder, env_changes={"PATH": str(bare_path), "BROWSER": "",
                                                  "DEFAULT_BROWSER": ""})
    try:
        app.wait_for_canvas((234, 234))
        desktop = app.home / "Desktop"
        app.key("ctrl+s")
        app.wait_until(lambda: next(desktop.glob("*.jpg"), None), "a saved JPEG")
        app.wait_until(lambda: "saved" in app.told(), "the save's result in the window")
        app.right_click(150, 100)
        app.settled_screenshot("menu")
        app.key(*["Up"] * 9, "Return")  # 打开所在文件夹, as above
        expected = f"notice 打开所在文件夹: 找不到能打开文件夹的文件管理器。文件在“{desktop}”。"
        app.wait_until(lambda: expected in app.told(), "a message naming the folder")
        app.wait_until(app.other_windows, "the message on the screen")
        app.x11.grab((0, 0, 1280, 1024)).save(folder / "no-file-manager.png")
    finally:
        app.stop()
