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
        # From no choice, Up takes the last entry not greyed, 经典上下文字 (撤销 and 重做 are:
        # nothing changed); past 添加文字, 导出为, 另存为..., 保存到桌面 and 复制图片 (the greyed
        # GIF entries are skipped too) the seventh reaches 打开所在文件夹.
        app.key("Up", "Up", "Up", "Up", "Up", "Up", "Up", "Return")
        assert read_line(manager).split() == ["ShowItems", saved.as_uri()]
    finally:
        app.stop()
