"""A copied picture outlives the program where a clipboard manager keeps pictures, and the exit
does not sit out Qt's 5 s wait for a manager that never answers the handover, nor the minutes a
large picture took when each format a manager asked for was encoded anew.

xfce4-clipman takes each picture when it is copied and never answers the handover;
mate-settings-daemon takes it only through the handover (killed instead of closed, the program
leaves it nothing), so the two cover both ways a manager keeps a picture. mate-settings-daemon
keeps a large picture but cannot give it back: it answers a paste of more than 256 KiB with an
incremental transfer that it never feeds (it never sees the pasting window's events), so there
the bar is an exit that does not wait."""

import io
import os
import shutil
import signal
import subprocess
import time

import pytest
from PIL import Image

from harness import Mimora, same_pixels, selection_owned, wait_until
from pixels import LARGE, large_picture, shows_large_picture

# Qt's message when its own handover at exit ran out its 5 s.
QT_GAVE_UP = "Unable to receive an event from the clipboard manager"


@pytest.fixture(params=["xfce4-clipman", "mate-settings-daemon"])
def manager(request, x11, folder):
    """The clipboard manager, in a session bus of its own, started before the program."""
    if shutil.which(request.param) is None or shutil.which("dbus-run-session") is None:
        pytest.skip(f"{request.param} is not installed")
    # NO_AT_BRIDGE: GTK would start an accessibility bus that outlives the session.
    env = dict(x11.env, HOME=str(folder), XDG_CONFIG_HOME=str(folder / "config"),
               NO_AT_BRIDGE="1")
    # A process group of its own: the session bus and the manager go with it at the end.
    process = subprocess.Popen(["dbus-run-session", "--", request.param], env=env,
                               stdout=open(folder / "manager.log", "wb"),
                               stderr=subprocess.STDOUT, start_new_session=True)
    wait_until(lambda: selection_owned(x11.display, "CLIPBOARD_MANAGER"),
               f"{request.param} owns CLIPBOARD_MANAGER", timeout=20,
               alive=lambda: process.poll() is None)
    yield Manager(request.param, process)
    os.killpg(process.pid, signal.SIGTERM)
    process.wait(10)


class Manager(str):
    """The manager's name, which tests compare, and its session's process."""

    def __new__(cls, name, session):
        manager = super().__new__(cls, name)
        manager.session = session
        return manager

    def pid(self):
        """The manager's own process, inside its session (the session leader is the bus)."""
        found = subprocess.run(["pgrep", "-s", str(self.session.pid), "-x", self[:15]],
                               capture_output=True, text=True).stdout.split()
        assert len(found) == 1, f"{self} in its session: {found}"
        return int(found[0])


def picture(png):
    return Image.open(io.BytesIO(png)).convert("RGBA")


def test_copied_picture_outlives_the_program(manager, mimora):
    mimora.screenshot("start")
    mimora.key("ctrl+shift+c")
    mimora.wait_until(lambda: "image/png" in mimora.x11.clipboard_targets(),
                      "image/png on the clipboard after Ctrl+Shift+C")
    copied = picture(mimora.x11.clipboard_bytes("image/png"))

    started = time.monotonic()
    assert mimora.close(timeout=15) == 0
    print(f"{manager}: the program exited {time.monotonic() - started:.2f} s after Esc")
    assert QT_GAVE_UP not in mimora.log(), mimora.log()

    wait_until(lambda: "image/png" in mimora.x11.clipboard_targets(),
               f"{manager} offers image/png after the program exited")
    kept = picture(mimora.x11.clipboard_bytes("image/png"))
    assert kept.size == copied.size
    assert same_pixels(kept, copied), "the kept picture differs"


def test_a_large_copied_picture_and_a_bounded_exit(manager, x11, binary, folder):
    photo = folder / "large.png"
    large_picture(photo)
    app = Mimora(x11, binary, folder, args=[photo])
    try:
        app.wait_until(lambda: shows_large_picture(app), "the large picture shown", timeout=60)
        app.screenshot("large-shown")
        app.key("ctrl+shift+c")
        app.wait_until(lambda: "image/png" in x11.clipboard_targets(), "image/png on the clipboard",
                       timeout=60)
        copied = picture(x11.clipboard_bytes("image/png"))
        assert copied.size == (LARGE, LARGE)

        # Never minutes: the window goes at once, and the program waits only while the manager
        # may still be busy with what was just fetched (xclip's read above counts too), saying
        # so in a small window of its own.
        started = time.monotonic()
        app.key("Escape")
        if manager == "xfce4-clipman":
            notice = app.wait_until(
                lambda: "handing the clipboard over" in app.told() and app.other_windows(),
                "the notice of the wait")
            app.x11.grab((0, 0, 1280, 1024)).save(app.folder / "waiting-for-the-manager.png")
            assert app.id not in notice
        assert app.process.wait(timeout=40) == 0
        print(f"{manager}: the program exited {time.monotonic() - started:.2f} s after Esc")
        assert QT_GAVE_UP not in app.log(), app.log()
    finally:
        app.stop()

    wait_until(lambda: "image/png" in x11.clipboard_targets(),
               f"{manager} offers image/png after the program exited", timeout=30)
    if manager == "mate-settings-daemon":
        return  # it holds the picture, and cannot give it back (see the top of this file)
    # The manager encodes its own PNG of 36 million pixels for this: more than xclip's usual wait.
    kept = picture(subprocess.run(["xclip", "-selection", "clipboard", "-t", "image/png", "-o"],
                                  env=x11.env, capture_output=True, timeout=120,
                                  check=True).stdout)
    assert kept.size == copied.size
    assert same_pixels(kept, copied), "the kept picture differs"


@pytest.mark.parametrize("manager", ["xfce4-clipman"], indirect=True)
def test_a_picture_of_fine_detail_outlives_the_program(manager, x11, binary, folder):
    """xfce4-clipman decodes what it fetched for seconds without a word, the longer the larger
    the PNG: noise packs to no less than its pixels (48 MB for 4000²). The program waits while
    the manager works, and no longer."""
    noise = folder / "noise.png"
    side = 4000
    Image.frombytes("RGB", (side, side), os.urandom(side * side * 3)).save(noise, compress_level=1)
    app = Mimora(x11, binary, folder, args=[noise])
    try:
        app.wait_until(lambda: app.canvas_size()[0] > 300, "the noise shown", timeout=90)
        app.key("ctrl+shift+c")
        app.wait_until(lambda: "image/png" in x11.clipboard_targets(), "image/png on the clipboard",
                       timeout=90)
        copied = picture(x11.clipboard_bytes("image/png"))
        started = time.monotonic()
        app.key("Escape")
        assert app.process.wait(timeout=90) == 0
        print(f"the program exited {time.monotonic() - started:.2f} s after Esc")
    finally:
        app.stop()
    wait_until(lambda: "image/png" in x11.clipboard_targets(),
               "xfce4-clipman offers image/png after the program exited", timeout=30)
    started = time.monotonic()
    kept = subprocess.run(["xclip", "-selection", "clipboard", "-t", "image/png", "-o"],
                          env=x11.env, capture_output=True, timeout=120, check=True).stdout
    print(f"read back {len(kept)} bytes from the manager in {time.monotonic() - started:.1f} s")
    assert same_pixels(picture(kept), copied), "the kept picture differs"


@pytest.mark.parametrize("manager", ["xfce4-clipman"], indirect=True)
def test_a_stopped_manager_does_not_hold_the_exit(manager, mimora):
    mimora.key("ctrl+shift+c")
    mimora.wait_until(lambda: "image/png" in mimora.x11.clipboard_targets(),
                      "image/png on the clipboard after Ctrl+Shift+C")
    pid = manager.pid()
    os.kill(pid, signal.SIGSTOP)
    try:
        started = time.monotonic()
        assert mimora.close(timeout=15) == 0
        print(f"the program exited {time.monotonic() - started:.2f} s after Esc")
    finally:
        os.kill(pid, signal.SIGCONT)
