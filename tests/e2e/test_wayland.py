"""The program on a Wayland compositor: a headless sway of the test's own.

Checks that the window comes up drawn, grown to the tile sway gives it (it can be resized) with
the canvas in its place, that keys reach it (Ctrl+Shift+C puts the picture on the Wayland
clipboard) and that Esc closes it with exit code 0; that a PNG
another program (wl-copy) holds is pasted with Ctrl+V; and that an owner which never writes (a
stopped wl-copy) does not hold the window: a letter typed while the paste waits is taken by the
UI thread within 0.1 s of being sent, as the protocol logs of the typing tool and of the program
tell (WAYLAND_DEBUG), and the paste is given up with a message.

sway refuses to run as root, so as root the compositor, the program and the clients run as the
unprivileged user "nobody". Each wtype call sleeps first: the compositor drops the first key of a
virtual keyboard while it takes its keymap.
"""

import io
import json
import os
import pathlib
import pwd
import re
import shutil
import signal
import subprocess
import tempfile
import time

import pytest
from PIL import Image, ImageChops, ImageStat

from harness import sanitized, wait_until

APP_ID = "io.github.mimora.Mimora"
CLIENT_SIZE = (636, 450)  # the smallest the window gets
CANVAS_AT = (5, 16)  # template 0, 234 x 234, shown unscaled at this client position
TEMPLATE = pathlib.Path(__file__).resolve().parents[2] / "canvas/templates/template-00.jpg"
TOOLS = ("sway", "swaymsg", "grim", "wtype", "wl-paste", "setpriv")
SANITIZER_OPTIONS = ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS")
SANITIZER_ERRORS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:")


def with_wayland_suppressions(options, folder):
    """LSAN_OPTIONS whose suppressions file also holds those for Qt's Wayland platform."""
    extra = (pathlib.Path(__file__).parent / "wayland-lsan.supp").read_text()
    parts = options.split(":")
    given = [p.split("=", 1)[1] for p in parts if p.startswith("suppressions=")]
    combined = folder / "lsan.supp"  # where the unprivileged user can read it
    combined.write_text("".join(pathlib.Path(g).read_text() + "\n" for g in given) + extra)
    return ":".join([p for p in parts if not p.startswith("suppressions=")] +
                    [f"suppressions={combined}"])


class Session:
    """A headless sway and the commands run inside it, as an unprivileged user when root.
    Logs and screenshots go to folder; the runtime folder (sockets) lies below runtime_top."""

    def __init__(self, folder, runtime_top):
        self.folder = folder
        self.runtime = runtime_top / "runtime"
        self.runtime.mkdir(mode=0o700)
        self.prefix = []
        if os.geteuid() == 0:
            user = pwd.getpwnam("nobody")
            os.chown(self.runtime, user.pw_uid, user.pw_gid)
            self.prefix = ["setpriv", f"--reuid={user.pw_uid}", f"--regid={user.pw_gid}",
                           "--clear-groups"]
        self.env = {"PATH": "/usr/sbin:/usr/bin:/sbin:/bin", "LANG": "C.UTF-8",
                    "HOME": str(self.runtime), "XDG_RUNTIME_DIR": str(self.runtime)}
        # A sanitizer build reads its options (suppressions included) from these.
        self.env.update({name: os.environ[name] for name in SANITIZER_OPTIONS
                         if name in os.environ})
        if "LSAN_OPTIONS" in self.env:
            self.env["LSAN_OPTIONS"] = with_wayland_suppressions(self.env["LSAN_OPTIONS"],
                                                                 runtime_top)
        config = runtime_top / "sway.conf"  # sway reads it as the unprivileged user
        config.write_text("output HEADLESS-1 resolution 1280x1024\nxwayland disable\n")
        self.sway = self.popen(["sway", "-c", str(config)], folder / "sway.log",
                               WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1",
                               WLR_RENDERER="pixman")
        sockets = wait_until(self.sockets, "the compositor's sockets", timeout=15)
        self.env.update(WAYLAND_DISPLAY=sockets[0], SWAYSOCK=sockets[1])

    def sockets(self):
        if self.sway.poll() is not None:
            pytest.fail("sway exited: " + (self.folder / "sway.log").read_text()[-2000:])
        names = [p.name for p in self.runtime.iterdir()]
        wayland = [n for n in names if n.startswith("wayland-") and not n.endswith(".lock")]
        ipc = [n for n in names if n.startswith("sway-ipc.")]
        return (wayland[0], str(self.runtime / ipc[0])) if wayland and ipc else None

    def command(self, args, env):
        return self.prefix + ["env", "-i"] + [f"{k}={v}" for k, v in {**self.env, **env}.items()] + args

    def popen(self, args, log, stdin=None, **env):
        with open(log, "wb") as out:
            return subprocess.Popen(self.command(args, env), stdout=out, stderr=subprocess.STDOUT,
                                    stdin=stdin, cwd=self.runtime)

    def run(self, *args, **env):
        return subprocess.run(self.command(list(args), env), capture_output=True, cwd=self.runtime,
                              timeout=30)

    def window(self):
        """The program's window in sway's tree, or None."""
        tree = json.loads(self.run("swaymsg", "-t", "get_tree").stdout or b"{}")
        nodes = [tree]
        while nodes:
            node = nodes.pop()
            if node.get("app_id") == APP_ID:
                return node
            nodes += node.get("nodes", []) + node.get("floating_nodes", [])
        return None

    def screenshot(self, box=None):
        """The screen, or its part at box (left, top, right, bottom)."""
        where = ["-g", f"{box[0]},{box[1]} {box[2] - box[0]}x{box[3] - box[1]}"] if box else []
        shot = self.run("grim", "-t", "ppm", *where, "-")
        assert shot.returncode == 0, shot.stderr.decode()
        return Image.open(io.BytesIO(shot.stdout)).convert("RGB")

    def keys(self, *args, **env):
        done = self.run("wtype", "-s", "300", *args, **env)
        assert done.returncode == 0, done.stderr.decode()
        return done

    def close(self):
        self.sway.terminate()
        try:
            self.sway.wait(10)
        except subprocess.TimeoutExpired:
            self.sway.kill()
            self.sway.wait()


@pytest.fixture
def session(folder):
    missing = [t for t in TOOLS if not shutil.which(t)]
    if missing:
        pytest.exit("missing " + " ".join(missing) + " (tools/setup-deps.sh --test)", returncode=77)
    # The unprivileged user reaches its runtime folder through this one, wherever folder is.
    top = pathlib.Path(tempfile.mkdtemp(prefix="mimora-wayland-"))
    top.chmod(0o755)
    s = Session(folder, top)
    yield s
    s.close()
    shutil.rmtree(top, ignore_errors=True)


def mean_difference(a, b):
    return sum(ImageStat.Stat(ImageChops.difference(a, b)).mean) / 3


class Program:
    """The program in the session, its window drawn: where its canvas is on the screen."""

    def __init__(self, session, binary):
        self.session = session
        # The protocol log tells when the UI thread took each key (see key_latency).
        self.process = session.popen([str(binary)], session.folder / "mimora.log",
                                     QT_QPA_PLATFORM="wayland", DBUS_SESSION_BUS_ADDRESS="disabled:",
                                     WAYLAND_DEBUG="client")
        # Generous: a sanitizer build starts slowly.
        wait_until(session.window, "the window in sway's tree", 30, alive=self.alive)
        template = Image.open(TEMPLATE).convert("RGB").crop((0, 0, 234, 150))

        def canvas_drawn():
            # sway may place the window only after its first frame: ask where it is each time.
            window = session.window()
            rect, inner = window["rect"], window["window_rect"]
            self.size = (inner["width"], inner["height"])
            self.client = (rect["x"] + inner["x"], rect["y"] + inner["y"])
            self.canvas = (self.client[0] + CANVAS_AT[0], self.client[1] + CANVAS_AT[1])
            shot = session.screenshot()
            shot.save(session.folder / "window.png")  # the last one stays for a failure
            # The template as the screen shows it: its top part, above the caption.
            return shot if mean_difference(self.crop(shot, (0, 0, 234, 150)), template) < 3 \
                else None

        self.first_shot = wait_until(canvas_drawn, "template 0 drawn in the window", 30,
                                     alive=self.alive)

    def crop(self, shot, box):
        """The part of shot at box, given in canvas coordinates."""
        x, y = self.canvas
        return shot.crop((x + box[0], y + box[1], x + box[2], y + box[3]))

    def alive(self):
        return self.process.poll() is None

    def log(self):
        return (self.session.folder / "mimora.log").read_text(errors="replace")

    def wait_until(self, condition, what, timeout=15):
        return wait_until(condition, what, timeout, alive=self.alive)

    def close(self):
        """Esc closes the window, the program ends with 0 and its sanitizers found nothing."""
        self.session.keys("-k", "Escape")
        assert self.process.wait(10) == 0, self.log()
        assert not any(error in self.log() for error in SANITIZER_ERRORS), self.log()


@pytest.fixture
def mimora(session, binary):
    log = session.folder / "mimora.log"
    program = None
    try:
        program = Program(session, binary)
        yield program
    finally:
        # pytest shows what a fixture prints only for a test that failed.
        if log.exists():
            print("--- program output ---\n" + log.read_text(errors="replace"))
        if program and program.alive():
            program.process.kill()
            program.process.wait()


def test_window_keys_clipboard_and_exit(session, mimora):
    # A tiling compositor gives a window that can be resized all its room, less the borders.
    assert all(got > least for got, least in zip(mimora.size, CLIENT_SIZE)), mimora.size
    session.keys("-M", "ctrl", "-M", "shift", "-k", "c", "-m", "shift", "-m", "ctrl")
    mimora.wait_until(lambda: "image/png" in session.run("wl-paste", "-l").stdout.decode().split(),
                      "image/png on the Wayland clipboard after Ctrl+Shift+C")
    pasted = session.run("wl-paste", "-t", "image/png")
    assert pasted.returncode == 0, pasted.stderr.decode()
    picture = Image.open(io.BytesIO(pasted.stdout)).convert("RGB")
    assert picture.size == (234, 234)
    on_screen = mimora.crop(mimora.first_shot, (0, 0, 234, 234))
    assert ImageChops.difference(picture, on_screen).getbbox() is None, \
        "the copied picture differs from the canvas on the screen"
    mimora.close()


# libwayland's protocol log: "[ms.us]" of the wall clock, modulo 2^32 us, then the message.
WIRE_LINE = re.compile(rb"^\[ *(\d+)\.(\d{3})\] +(->)? *(\w+)@\d+\.(\w+)\((.*)\)$", re.M)
WRAP_US = 1 << 32


def wire_messages(log):
    """(microseconds, where in log, sent, interface, message, arguments) of each line of a
    protocol log; arguments as a list of their texts."""
    return [(int(m[1]) * 1000 + int(m[2]), m.start(), bool(m[3]), m[4].decode(), m[5].decode(),
             m[6].decode().split(", ")) for m in WIRE_LINE.finditer(log)]


def key_latency(typed_log, program_log):
    """The last key press the virtual keyboard sent, as the program took it: how long after it
    was sent the UI thread took it (libwayland dispatches the program's events there) and the
    window then committed its next frame, in seconds, and where the program's log shows it."""
    sent, key = [(t, arguments[1]) for t, _, out, interface, message, arguments
                 in wire_messages(typed_log)
                 if out and interface == "zwp_virtual_keyboard_v1" and message == "key"
                 and arguments[2] == "1"][-1]

    def since(t):
        after = (t - sent) % WRAP_US
        return after / 1e6 if after < WRAP_US // 2 else None

    later = [(since(t), *rest) for t, *rest in wire_messages(program_log)
             if since(t) is not None]
    taken, where = next((t, at) for t, at, out, interface, message, arguments in later
                        if not out and interface == "wl_keyboard" and message == "key"
                        and arguments[2:] == [key, "1"])
    drawn = next(t for t, at, out, interface, message, _ in later
                 if out and interface == "wl_surface" and message == "commit" and at > where)
    return taken, drawn, where


GREEN = (30, 160, 60)
GIVEN_UP = "粘贴已放弃"
# The focus starts on 粗体, outside the edit boxes, where Ctrl+V pastes a picture; three steps
# back along the tab order it is in the caption's box (编辑框1).
CTRL_V = ("-M", "ctrl", "-k", "v", "-m", "ctrl")
INTO_CAPTION_BOX = ("-M", "shift", "-k", "Tab", "-k", "Tab", "-k", "Tab", "-m", "shift")


@pytest.fixture
def owner(session):
    """Starts wl-copy offering a file as a type, once the clipboard lists it; ended after the
    test (a stopped one is let go on first)."""
    started = []

    def offer(path, mime_type):
        with open(path, "rb") as content:
            process = session.popen(["wl-copy", "--foreground", "-t", mime_type],
                                    session.folder / "wl-copy.log", stdin=content)
        started.append(process)
        wait_until(lambda: mime_type in session.run("wl-paste", "-l").stdout.decode().split(),
                   f"{mime_type} on the clipboard", 15, alive=lambda: process.poll() is None)
        return process
    yield offer
    for process in started:
        process.send_signal(signal.SIGCONT)
        process.terminate()
        process.wait(10)


def green_picture(folder):
    path = folder / "clip.png"
    Image.new("RGB", (120, 90), GREEN).save(path)
    return path


def test_a_png_copied_by_another_program_is_pasted(session, mimora, owner):
    owner(green_picture(session.folder), "image/png")
    session.keys(*CTRL_V)

    def pasted():
        part = mimora.crop(session.screenshot(), (40, 30, 80, 60))
        return mean_difference(part, Image.new("RGB", part.size, GREEN)) < 2
    mimora.wait_until(pasted, "the green picture on the canvas")
    mimora.close()


def test_a_silent_owner_never_holds_the_window(session, mimora, owner, binary):
    # wl-copy stopped once it holds the clipboard: the picture is offered and never written.
    silent = owner(green_picture(session.folder), "image/png")
    silent.send_signal(signal.SIGSTOP)
    x, y = mimora.canvas
    canvas = (x, y, x + 234, y + 234)
    before = session.screenshot(canvas)

    # Ctrl+V, then a letter typed into the caption's box while the paste waits, in one go so
    # that a slow machine still types well within the paste's 2 s.
    typed = session.keys(*CTRL_V, "-s", "300", *INTO_CAPTION_BOX, "x", WAYLAND_DEBUG="client")
    mimora.wait_until(lambda: mean_difference(session.screenshot(canvas), before) > 0.5,
                      "the typed letter on the canvas")
    mimora.wait_until(lambda: GIVEN_UP in mimora.log(), "the paste given up")
    log = (session.folder / "mimora.log").read_bytes()
    taken, drawn, where = key_latency(typed.stderr, log)
    assert where < log.index(GIVEN_UP.encode()), "the letter was taken only once the paste ended"
    print(f"the key taken {taken * 1000:.1f} ms and drawn {drawn * 1000:.1f} ms after it was sent")
    # The bar is on the UI thread's answer; the frame also waits for the compositor's turn.
    bar = 0.3 if sanitized(binary) else 0.1
    assert taken < bar, f"the window answered typing after {taken:.3f} s"
    mimora.close()
