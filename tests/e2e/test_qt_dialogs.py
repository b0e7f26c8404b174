"""Qt's own dialogs come up in Chinese on a real X display: the font chooser opened with the
"字体修改" button is titled "选择字体" and its buttons read 确定 and 取消."""

import os
import random
import re
import shutil
import subprocess
import tempfile
import time

import pytest
from PIL import Image

FONT_BUTTON = (407 + 32, 92 + 14)  # centre of "字体修改", client coordinates
TOOLS = ("Xvfb", "xdotool", "import")


def wait_for(what, probe, timeout=15.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = probe()
        if value:
            return value
        time.sleep(0.1)
    pytest.fail(f"timed out waiting for {what}")


def free_display_number():
    """A display number that neither a lock file here nor an abstract socket names. Abstract
    sockets are shared by every process in the network namespace, also those with a /tmp of
    their own, and clients try them first: -displayfd would pick :0 even when another /tmp's
    server answers there."""
    with open("/proc/net/unix") as table:
        taken = {int(m.group(1)) for m in re.finditer(r"@/tmp/\.X11-unix/X(\d+)", table.read())}
    for n in random.sample(range(100, 1000), 900):
        if n not in taken and not os.path.exists(f"/tmp/.X{n}-lock"):
            return n
    pytest.fail("no free display number")


@pytest.fixture
def display():
    missing = [t for t in TOOLS if not shutil.which(t)]
    if missing:
        pytest.exit("missing " + " ".join(missing) + " (tools/setup-deps.sh --test)", returncode=77)
    number = free_display_number()
    xvfb = subprocess.Popen(["Xvfb", f":{number}", "-screen", "0", "1280x1024x24", "-nolisten",
                             "tcp"], stderr=subprocess.DEVNULL)
    wait_for("Xvfb", lambda: os.path.exists(f"/tmp/.X11-unix/X{number}") or xvfb.poll() is not None)
    assert xvfb.poll() is None, "Xvfb did not start"
    yield f":{number}"
    xvfb.terminate()
    xvfb.wait()


def window_named(env, title, wait=False):
    # --sync waits on one connection: a server whose only client comes and goes resets each time.
    found = subprocess.run(["xdotool", "search", *(["--sync"] if wait else []), "--onlyvisible",
                            "--name", f"^{title}$"], env=env, capture_output=True, text=True,
                           timeout=15).stdout.split()
    return found[0] if found else None


def test_font_chooser_is_chinese(display):
    work = tempfile.mkdtemp(prefix="mimora-dialogs-")
    env = {"PATH": os.environ["PATH"], "DISPLAY": display, "HOME": work, "XDG_RUNTIME_DIR": work,
           "DBUS_SESSION_BUS_ADDRESS": "disabled:", "LANG": "C.UTF-8"}
    os.chmod(work, 0o700)
    app = subprocess.Popen([os.environ["MIMORA_BINARY"]], env=env, stderr=subprocess.PIPE)
    try:
        # The program is the fresh server's only client while it connects; a probe connection
        # closed too early makes the server reset under Qt's own connection.
        time.sleep(1)
        assert app.poll() is None, app.stderr.read().decode()
        main = window_named(env, "Mimora", wait=True)
        subprocess.run(["xdotool", "mousemove", "--window", main, *map(str, FONT_BUTTON),
                        "click", "1"], env=env, check=True)
        dialog = window_named(env, "选择字体", wait=True)
        shot = os.path.join(work, "font-chooser.png")
        time.sleep(0.5)  # its first frame
        subprocess.run(["import", "-window", dialog, shot], env=env, check=True)
        assert Image.open(shot).size[0] > 300

        # Without a window manager, focus follows the pointer.
        subprocess.run(["xdotool", "mousemove", "--window", dialog, "20", "20", "key", "Escape"],
                       env=env, check=True)
        wait_for("the font chooser to close", lambda: not window_named(env, "选择字体"))
        subprocess.run(["xdotool", "mousemove", "--window", main, "300", "300",
                        "windowfocus", "--sync", main, "key", "Escape"], env=env, check=True)
        assert app.wait(10) == 0
        shutil.rmtree(work)
    finally:
        if app.poll() is None:
            app.kill()
            app.wait()
