"""The program on a Wayland compositor: a headless sway of the test's own.

Checks that the window comes up drawn, grown to the tile sway gives it (it can be resized) with
the canvas in its place, that keys reach it (Ctrl+Shift+C puts the picture on the Wayland
clipboard) and that Esc closes it with exit code 0.

sway refuses to run as root, so as root the compositor, the program and the clients run as the
unprivileged user "nobody". Each wtype call sleeps first: the compositor drops the first key of a
virtual keyboard while it takes its keymap.
"""

import io
import json
import os
import pathlib
import pwd
import shutil
import subprocess
import tempfile

import pytest
from PIL import Image, ImageChops, ImageStat

from harness import wait_until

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

    def popen(self, args, log, **env):
        with open(log, "wb") as out:
            return subprocess.Popen(self.command(args, env), stdout=out, stderr=subprocess.STDOUT,
                                    cwd=self.runtime)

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

    def screenshot(self):
        shot = self.run("grim", "-")
        assert shot.returncode == 0, shot.stderr.decode()
        return Image.open(io.BytesIO(shot.stdout)).convert("RGB")

    def keys(self, *args):
        done = self.run("wtype", "-s", "300", *args)
        assert done.returncode == 0, done.stderr.decode()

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


def test_window_keys_clipboard_and_exit(session, binary):
    app = session.popen([str(binary)], session.folder / "mimora.log", QT_QPA_PLATFORM="wayland",
                        DBUS_SESSION_BUS_ADDRESS="disabled:")
    def alive():
        return app.poll() is None

    def log():
        return (session.folder / "mimora.log").read_text(errors="replace")
    try:
        # Generous: a sanitizer build starts slowly.
        # Generous: a sanitizer build starts slowly.
        wait_until(session.window, "the window in sway's tree", 30, alive=alive)
        template = Image.open(TEMPLATE).convert("RGB").crop((0, 0, 234, 150))
        drawn = {}

        def canvas_drawn():
            # sway may place the window only after its first frame: ask where it is each time.
            window = session.window()
            rect, inner = window["rect"], window["window_rect"]
            drawn["size"] = (inner["width"], inner["height"])
            drawn["origin"] = (rect["x"] + inner["x"] + CANVAS_AT[0],
                               rect["y"] + inner["y"] + CANVAS_AT[1])
            shot = session.screenshot()
            shot.save(session.folder / "window.png")  # the last one stays for a failure
            x, y = drawn["origin"]
            # The template as the screen shows it: its top part, above the caption.
            part = shot.crop((x, y, x + 234, y + 150))
            return shot if mean_difference(part, template) < 3 else None

        shot = wait_until(canvas_drawn, "template 0 drawn in the window", 30, alive=alive)
        # A tiling compositor gives a window that can be resized all its room, less the borders.
        assert all(got > least for got, least in zip(drawn["size"], CLIENT_SIZE)), drawn["size"]
        origin = drawn["origin"]

        session.keys("-M", "ctrl", "-M", "shift", "-k", "c", "-m", "shift", "-m", "ctrl")
        wait_until(lambda: "image/png" in session.run("wl-paste", "-l").stdout.decode().split(),
                   "image/png on the Wayland clipboard after Ctrl+Shift+C", 15, alive=alive)
        pasted = session.run("wl-paste", "-t", "image/png")
        assert pasted.returncode == 0, pasted.stderr.decode()
        picture = Image.open(io.BytesIO(pasted.stdout)).convert("RGB")
        assert picture.size == (234, 234)
        on_screen = shot.crop(origin + (origin[0] + 234, origin[1] + 234))
        assert ImageChops.difference(picture, on_screen).getbbox() is None, \
            "the copied picture differs from the canvas on the screen"

        session.keys("-k", "Escape")
        assert app.wait(10) == 0, log()
        assert not any(error in log() for error in SANITIZER_ERRORS), log()
    except AssertionError as error:
        raise AssertionError(f"{error}\n--- program output ---\n{log()}") from None
    finally:
        if app.poll() is None:
            app.kill()
            app.wait()
