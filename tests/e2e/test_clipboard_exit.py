"""A copied picture outlives the program where a clipboard manager keeps pictures, and the exit
does not sit out Qt's 5 s wait for a manager that never answers the handover.

xfce4-clipman takes each picture when it is copied and never answers the handover;
mate-settings-daemon takes it only through the handover (killed instead of closed, the program
leaves it nothing), so the two cover both ways a manager keeps a picture."""

import ctypes
import io
import os
import shutil
import signal
import subprocess
import time

import pytest
from PIL import Image, ImageChops

from harness import wait_until

# Qt's message when its own handover at exit ran out its 5 s.
QT_GAVE_UP = "Unable to receive an event from the clipboard manager"


def selection_owned(display, name):
    """Whether a client owns the X selection `name` (through libxcb: no packaged tool asks)."""
    class Cookie(ctypes.Structure):
        _fields_ = [("sequence", ctypes.c_uint)]

    class Reply(ctypes.Structure):  # the head shared by the two replies read here
        _fields_ = [("response_type", ctypes.c_uint8), ("pad", ctypes.c_uint8),
                    ("sequence", ctypes.c_uint16), ("length", ctypes.c_uint32),
                    ("value", ctypes.c_uint32)]

    xcb = ctypes.CDLL("libxcb.so.1")
    libc = ctypes.CDLL(None)
    xcb.xcb_connect.restype = ctypes.c_void_p
    xcb.xcb_connect.argtypes = [ctypes.c_char_p, ctypes.c_void_p]
    xcb.xcb_connection_has_error.argtypes = [ctypes.c_void_p]
    xcb.xcb_intern_atom.restype = Cookie
    xcb.xcb_intern_atom.argtypes = [ctypes.c_void_p, ctypes.c_uint8, ctypes.c_uint16,
                                    ctypes.c_char_p]
    xcb.xcb_get_selection_owner.restype = Cookie
    xcb.xcb_get_selection_owner.argtypes = [ctypes.c_void_p, ctypes.c_uint32]
    for call in (xcb.xcb_intern_atom_reply, xcb.xcb_get_selection_owner_reply):
        call.restype = ctypes.POINTER(Reply)
        call.argtypes = [ctypes.c_void_p, Cookie, ctypes.c_void_p]
    libc.free.argtypes = [ctypes.c_void_p]
    xcb.xcb_disconnect.argtypes = [ctypes.c_void_p]

    connection = xcb.xcb_connect(display.encode(), None)
    try:
        if xcb.xcb_connection_has_error(connection):
            return False
        values = []
        reply = xcb.xcb_intern_atom_reply(
            connection, xcb.xcb_intern_atom(connection, 0, len(name), name.encode()), None)
        values.append(reply.contents.value)
        libc.free(reply)
        reply = xcb.xcb_get_selection_owner_reply(
            connection, xcb.xcb_get_selection_owner(connection, values[0]), None)
        values.append(reply.contents.value)
        libc.free(reply)
        return values[1] != 0
    finally:
        xcb.xcb_disconnect(connection)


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
