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
from PIL import Image, ImageChops

from harness import Mimora, selection_owned, wait_until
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
    yield request.param
    os.killpg(process.pid, signal.SIGTERM)
    process.wait(10)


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
    assert ImageChops.difference(kept, copied).getbbox() is None, "the kept picture differs"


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
    assert ImageChops.difference(kept, copied).getbbox() is None, "the kept picture differs"
