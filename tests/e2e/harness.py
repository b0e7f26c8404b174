"""Drives the real program through a private X server, the way a person does.

XServer starts Xvfb on a free display; Mimora starts the program on it with a private home and
sends clicks, drags, keys and typed text through xdotool in the window's client coordinates
(text off the keyboard, Chinese say, is pasted from xclip); screenshots are PIL images of the
client area, saved into the test's folder.
Nothing here sleeps for a fixed time to let the program catch up: wait_until polls a condition.
"""

import ctypes
import os
import resource
import select
import shutil
import signal
import subprocess
import time
from pathlib import Path

from PIL import Image, ImageChops, ImageGrab

CLIENT_SIZE = (636, 450)
CANVAS_ORIGIN = (5, 16)
# Where the canvas may reach and still be measured: the inside of the picture's group box, below
# its title and frame line (so a canvas is measured from its ninth row on).
CANVAS_FIELD = (5, 24, 389, 400)
TOLD = "mimora-test: "  # what the program's test hooks print before each line
TOOLS = ("Xvfb", "xdotool", "xclip", "xprop")


def wait_until(condition, what, timeout=10.0, interval=0.05, alive=None):
    """Polls condition() until it returns something truthy and returns that; fails with `what`
    after timeout seconds, or at once when alive() turns false (e.g. the program exited)."""
    deadline = time.monotonic() + timeout
    while True:
        result = condition()
        if result:
            return result
        if alive is not None and not alive():
            raise AssertionError(f"{what}: the program is gone")
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {timeout} s: {what}")
        time.sleep(interval)


def sanitized(binary):
    """Whether binary is a sanitizer build: many times slower, and its allocator keeps freed
    memory for a while, so time and memory bars for the real program do not hold there."""
    return b"AddressSanitizer" in Path(binary).read_bytes()


def same_pixels(a, b):
    # Not ImageChops.difference(...).getbbox(): on RGBA pictures it looks at alpha alone.
    return a.size == b.size and a.convert("RGBA").tobytes() == b.convert("RGBA").tobytes()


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


class XServer:
    """A private Xvfb on a display it picks itself, so parallel tests never collide. With
    reset=False (the default) it does not reset when its last client leaves, as a desktop
    session's server, whose window manager stays, never does."""

    def __init__(self, folder, size=(1280, 1024), reset=False):
        self.folder = Path(folder)
        read, write = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{size[0]}x{size[1]}x24",
             "-nolisten", "tcp", *([] if reset else ["-noreset"])],
            pass_fds=(write,), stdout=subprocess.DEVNULL,
            stderr=open(self.folder / "xvfb.log", "wb"))
        os.close(write)
        number = b""
        ready, _, _ = select.select([read], [], [], 20)
        while ready and not number.endswith(b"\n"):
            chunk = os.read(read, 16)
            if not chunk:
                break
            number += chunk
        os.close(read)
        if not number.strip():
            self.stop()
            raise RuntimeError("Xvfb did not start; see xvfb.log")
        self.display = ":" + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.display)
        # XDG_STATE_HOME too: a program started here keeps its state in the home it is given.
        for name in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY", "XDG_STATE_HOME"):
            self.env.pop(name, None)

    def run(self, *args, input=None, check=True):
        """Runs a command on this display and returns its stdout (bytes)."""
        done = subprocess.run(args, env=self.env, input=input, capture_output=True, timeout=20)
        if check and done.returncode != 0:
            raise RuntimeError(f"{' '.join(args)} failed: {done.stderr.decode(errors='replace')}")
        return done.stdout

    def xdotool(self, *args):
        return self.run("xdotool", *[str(a) for a in args])

    def grab(self, box):
        """The screen's pixels inside box (left, top, right, bottom) as an RGB image."""
        return ImageGrab.grab(bbox=box, xdisplay=self.display).convert("RGB")

    def clipboard_targets(self):
        """The types the clipboard's owner offers; empty when nobody owns it."""
        done = subprocess.run(["xclip", "-selection", "clipboard", "-t", "TARGETS", "-o"],
                              env=self.env, capture_output=True, timeout=20)
        return done.stdout.decode(errors="replace").split() if done.returncode == 0 else []

    def offer_clipboard(self, path, target):
        """Puts the file's bytes on the clipboard as target, served by xclip from a child of
        its own that lives on after this returns, and waits until the clipboard lists it."""
        subprocess.run(["xclip", "-selection", "clipboard", "-t", target, "-i", str(path)],
                       env=self.env, check=True, timeout=60,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_until(lambda: target in self.clipboard_targets(), f"xclip's {target}")

    def clipboard_bytes(self, target):
        return self.run("xclip", "-selection", "clipboard", "-t", target, "-o")

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(timeout=10)


class Window:
    """A top-level window on the X server, driven in its client coordinates."""

    def __init__(self, x11, window_id):
        self.x11 = x11
        self.id = str(window_id)
        self.update_geometry()

    def update_geometry(self):
        """Reads the window's place and size on the screen as the X server has them now, for
        later grabs and clicks, and returns them as ((x, y), (width, height))."""
        geometry = dict(line.split("=", 1) for line in
                        self.x11.xdotool("getwindowgeometry", "--shell", self.id).decode().split())
        self.origin = (int(geometry["X"]), int(geometry["Y"]))
        self.size = (int(geometry["WIDTH"]), int(geometry["HEIGHT"]))
        return self.origin, self.size

    def place(self, x, y, width, height):
        """Moves the window to x, y on the screen and asks for a client area of width × height,
        as a person dragging its frame or a window manager maximising it does; returns what the
        server then has, which the program may still change."""
        self.x11.xdotool("windowmove", "--sync", self.id, x, y)
        self.x11.xdotool("windowsize", self.id, width, height)
        return self.update_geometry()

    def screen_point(self, x, y):
        return self.origin[0] + x, self.origin[1] + y

    def move_to(self, x, y):
        self.x11.xdotool("mousemove", *self.screen_point(x, y))


def _limit_file_size(limit):
    """What the child runs before the program: a limit in bytes on each file it writes."""
    if limit is None:
        return None
    return lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))


class Mimora(Window):
    """The program on its own display, with a private home whose desktop folder starts empty;
    no session bus unless bus gives one's address. Its test hooks are on (see told).
    env_changes adds to or overrides its environment."""

    def __init__(self, x11, binary, folder, args=(), bus="disabled:", file_size_limit=None,
                 env_changes=None):
        self.folder = Path(folder)
        self.home = self.folder / "home"
        (self.home / "Desktop").mkdir(parents=True, exist_ok=True)
        runtime = self.folder / "runtime"
        runtime.mkdir(mode=0o700, exist_ok=True)
        env = dict(x11.env, HOME=str(self.home), XDG_RUNTIME_DIR=str(runtime),
                   DBUS_SESSION_BUS_ADDRESS=bus, QT_QPA_PLATFORM="xcb", MIMORA_TEST_HOOKS="1")
        for name in ("XDG_CONFIG_HOME", "XDG_DESKTOP_DIR", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                     "XDG_STATE_HOME"):
            env.pop(name, None)
        env.update(env_changes or {})
        self.log_path = self.folder / "mimora.log"
        # Bytes stay bytes: a file's name need not be text.
        arguments = [a if isinstance(a, bytes) else str(a) for a in args]
        self.process = subprocess.Popen([str(binary), *arguments], env=env,
                                        stdin=subprocess.DEVNULL,
                                        stdout=open(self.log_path, "wb"),
                                        stderr=subprocess.STDOUT,
                                        preexec_fn=_limit_file_size(file_size_limit))
        self.shots = 0
        self.helpers = []
        try:
            found = wait_until(lambda: self._find_window(x11), "a visible window titled Mimora",
                               alive=self.running)
        except AssertionError as error:
            self.stop()
            raise AssertionError(f"{error}\n--- program output ---\n{self.log()}") from None
        super().__init__(x11, found)
        # Keys go to this window whatever lies under the pointer.
        x11.xdotool("windowfocus", "--sync", self.id)

    @staticmethod
    def _find_window(x11):
        out = x11.run("xdotool", "search", "--onlyvisible", "--name", "^Mimora$", check=False)
        return out.split()[0].decode() if out.split() else None

    def running(self):
        return self.process.poll() is None

    def other_windows(self):
        """The program's visible windows besides its main one: menus, dialogs, messages."""
        found = self.x11.run("xdotool", "search", "--onlyvisible", "--pid",
                             str(self.process.pid), check=False).decode().split()
        return [window for window in found if window != self.id]

    def log(self):
        return self.log_path.read_text(errors="replace")

    def told(self):
        """What the program told its tests so far (app/TestHooks.h), oldest first: lines such
        as "progress 3/60"."""
        return [line[len(TOLD):] for line in self.log().splitlines() if line.startswith(TOLD)]

    def sanitizer_report(self):
        """The first line of a sanitizer's report in the program's output, or None."""
        for line in self.log().splitlines():
            if "ERROR: AddressSanitizer" in line or "ERROR: LeakSanitizer" in line or \
                    "runtime error:" in line:
                return line
        return None

    def wait_until(self, condition, what, timeout=10.0):
        """wait_until that fails at once, with the program's output, when the program exits."""
        try:
            return wait_until(condition, what, timeout, alive=self.running)
        except AssertionError as error:
            raise AssertionError(f"{error}\n--- program output ---\n{self.log()}") from None

    # --- the mouse ----------------------------------------------------------------------------
    def _with_keys(self, modifiers, actions):
        for key in modifiers:
            self.x11.xdotool("keydown", key)
        try:
            actions()
        finally:
            for key in reversed(modifiers):
                self.x11.xdotool("keyup", key)

    def click(self, x, y, button=1, modifiers=(), repeat=1):
        """Clicks at client x, y with the given button, holding e.g. ("ctrl",) or ("shift",)."""
        self._with_keys(modifiers, lambda: self.x11.xdotool(
            "mousemove", *self.screen_point(x, y),
            "click", "--repeat", repeat, "--delay", 60, button))

    def double_click(self, x, y, modifiers=()):
        self.click(x, y, modifiers=modifiers, repeat=2)

    def right_click(self, x, y, modifiers=()):
        self.click(x, y, button=3, modifiers=modifiers)

    def drag(self, start, end, button=1, modifiers=(), steps=8):
        """Presses at start, moves to end in steps and releases there (client coordinates)."""
        def actions():
            self.move_to(*start)
            self.x11.xdotool("mousedown", button)
            for i in range(1, steps + 1):
                self.move_to(start[0] + (end[0] - start[0]) * i // steps,
                             start[1] + (end[1] - start[1]) * i // steps)
            self.x11.xdotool("mouseup", button)
        self._with_keys(modifiers, actions)

    def wheel(self, x, y, clicks, modifiers=()):
        """Turns the wheel at x, y: positive clicks away from the user (up), negative towards."""
        button = 4 if clicks > 0 else 5
        self._with_keys(modifiers, lambda: self.x11.xdotool(
            "mousemove", *self.screen_point(x, y), "click", "--repeat", abs(clicks),
            "--delay", 30, button))

    # --- the keyboard -------------------------------------------------------------------------
    def key(self, *keys):
        """Presses keys one after another, e.g. key("ctrl+a", "Return", "Return")."""
        self.x11.xdotool("key", "--clearmodifiers", "--delay", 40, *keys)

    def type_text(self, text):
        """Types text into the focused box: on the keys when they are all on the keyboard, else
        (Chinese, emoji) pasted with paste_text. xdotool would give each such character a key
        for a moment, and a program reading the keyboard map a little later, under load, finds
        the key gone and types nothing or something else."""
        if text.isascii():
            self.x11.xdotool("type", "--delay", 40, "--", text)
        else:
            self.paste_text(text)

    def paste_text(self, text):
        """Pastes text with Ctrl+V from an xclip that serves it once, and returns once the
        program has fetched it, so that keys pressed afterwards come after the text. The
        clipboard is left with no owner."""
        xclip = subprocess.Popen(["xclip", "-quiet", "-loops", "1", "-selection", "clipboard",
                                  "-i"], env=self.x11.env, stdin=subprocess.PIPE,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            xclip.stdin.write(text.encode())
            xclip.stdin.close()
            # Asking for the clipboard's types is not a transfer: xclip still serves its one.
            self.wait_until(lambda: "UTF8_STRING" in self.x11.clipboard_targets(),
                            f"{text!r} on the clipboard")
            self.key("ctrl+v")
            # The paste waits its turn behind whatever the program was given before.
            self.wait_until(lambda: xclip.poll() is not None, f"the program pastes {text!r}",
                            timeout=60)
        finally:
            if xclip.poll() is None:
                xclip.terminate()
                xclip.wait(timeout=10)

    # --- the eye ------------------------------------------------------------------------------
    def grab(self):
        """The client area as it is on the screen now, not saved."""
        x, y = self.origin
        return self.x11.grab((x, y, x + self.size[0], y + self.size[1]))

    def screenshot(self, name):
        """The client area as an image, also saved into the test's folder as NNN-name.png."""
        image = self.grab()
        self.shots += 1
        image.save(self.folder / f"{self.shots:03d}-{name}.png")
        return image

    def settled_screenshot(self, name, box=None, changed_from=None, timeout=10.0):
        """Waits until the screen (or box of it) differs from changed_from, if given, and then
        stays the same for two grabs in a row; returns that screenshot, saved as name."""
        def crop(image):
            return image.crop(box) if box else image
        previous = []

        def settled():
            now = self.grab()
            if changed_from is not None and same_pixels(crop(now), crop(changed_from)):
                previous.clear()
                return None
            if previous and same_pixels(crop(now), crop(previous[-1])):
                return now
            previous[:] = [now]
            return None
        self.wait_until(settled, f"the screen settles ({name})", timeout)
        return self.screenshot(name)

    def wait_for_screen(self, name, problem, timeout=10.0):
        """Waits until problem(image) of a fresh grab returns None (a failing check returns
        what is wrong) and returns that screenshot, saved as name; fails with the last
        problem seen."""
        seen = []

        def fine():
            image = self.grab()
            seen[:] = [problem(image)]
            return image if seen[0] is None else None
        try:
            self.wait_until(fine, name, timeout)
        except AssertionError as error:
            self.screenshot(f"{name}-last")
            raise AssertionError(f"{error}; last seen: {seen[0]}") from None
        return self.screenshot(name)

    def canvas_size(self, image=None):
        """The canvas's size as the screen shows it, measured inside the picture's group box
        against the box's fill: its width along the top rows, its height along the left
        columns, where the caption's text does not reach unless dragged there. A canvas
        reaching past the box measures as the box's inside."""
        image = image or self.grab()
        left, top, right, bottom = CANVAS_FIELD
        fill = image.getpixel((right - 1, bottom - 1))

        def extent(box):
            part = image.crop(box)
            found = ImageChops.difference(part, Image.new("RGB", part.size, fill)).getbbox()
            return found if found and found[:2] == (0, 0) else None
        rows = extent((left, top, right, top + 6))
        columns = extent((left, top, left + 6, bottom))
        if rows is None or columns is None:
            return (0, 0)
        return (rows[2], columns[3] + top - CANVAS_ORIGIN[1])

    def wait_for_canvas(self, size, timeout=10.0):
        """Waits until the screen shows the canvas at size (w, h); returns that screenshot."""
        size = tuple(size)
        seen = []

        def shows():
            image = self.grab()
            seen[:] = [self.canvas_size(image)]
            return image if seen[0] == size else None
        try:
            return self.wait_until(shows, f"the canvas shows at {size[0]}x{size[1]}", timeout)
        except AssertionError as error:
            raise AssertionError(f"{error}; last seen {seen}") from None

    # --- another program ----------------------------------------------------------------------
    def drop_files(self, drag_source, files, x, y, modifiers=(), accepted=True):
        """Drags files from a real drag source program onto client x, y, holding modifiers,
        and drops them there. Returns (the actions this program answered during the drag, the
        action the drag ended with). With accepted=False the drop is expected to be refused
        and is made without waiting for an answer that will not come. The source lives on
        until the program stops: the drop's data is fetched from it after the drag ended."""
        source = DragSource(self.x11, drag_source, files)
        self.helpers.append(source)
        start = source.screen_point(60, 60)
        # The path stays outside this window up to its last step, so the first answer the
        # source reports afterwards is the answer at x, y.
        outside = (self.origin[0] - 10, self.origin[1] - 10)
        result = []

        def actions():
            self.x11.xdotool("mousemove", *start, "mousedown", 1)
            source.wait_for_line("started")
            for i in range(1, 6):
                self.x11.xdotool("mousemove", start[0] + (outside[0] - start[0]) * i // 5,
                                 start[1] + (outside[1] - start[1]) * i // 5)
            self.move_to(x, y)
            if accepted:
                source.wait_for_line("action")
            self.x11.xdotool("mouseup", 1)
            result.append(source.wait_for_line("result").split()[1])
        self._with_keys(modifiers, actions)
        answered = [line.split()[1] for line in source.lines if line.startswith("action ")]
        return answered, result[0]

    # --- the end ------------------------------------------------------------------------------
    def close(self, timeout=10.0):
        """Presses Esc in the window and returns the program's exit code."""
        self.x11.xdotool("windowfocus", "--sync", self.id)
        self.key("Escape")
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError("Esc did not close the window") from None

    def stop(self):
        for helper in self.helpers:
            helper.stop()
        if self.running():
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


class DragSource(Window):
    """The test drag source (tests/e2e/tools): a window that drags files as a file manager
    does and reports the actions the drop target answered."""

    def __init__(self, x11, binary, files):
        self.process = subprocess.Popen([str(binary), *map(str, files)], env=x11.env,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, text=True, bufsize=1)
        self.lines = []
        first = self._next_line(10)
        if not first.startswith("window "):
            self.stop()
            raise RuntimeError(f"the drag source did not start: {first!r}")
        super().__init__(x11, first.split()[1])

    def _next_line(self, timeout):
        ready, _, _ = select.select([self.process.stdout], [], [], timeout)
        line = self.process.stdout.readline().strip() if ready else ""
        if line:
            self.lines.append(line)
        return line

    def wait_for_line(self, prefix, timeout=10.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            line = self._next_line(deadline - time.monotonic())
            if line.startswith(prefix):
                return line
            if not line and self.process.poll() is not None:
                break
        raise AssertionError(f"the drag source never said {prefix!r}; it said {self.lines}")

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(timeout=10)


def missing_tools():
    return [tool for tool in TOOLS if shutil.which(tool) is None]
