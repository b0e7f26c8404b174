"""The program as the first and only client of a fresh X server that resets when its last
client leaves (Xvfb's default, as under xvfb-run): it must come up, not lose its connection to
the reset that its own display check could cause. The reset is a race, so the program starts
several times, each time on a server that has just reset."""

import subprocess

from harness import TOLD, XServer, wait_until


def test_starts_as_the_only_client_of_a_resetting_server(folder, binary):
    x11 = XServer(folder, reset=True)
    runtime = folder / "runtime"
    runtime.mkdir(mode=0o700)
    env = dict(x11.env, HOME=str(folder), XDG_RUNTIME_DIR=str(runtime),
               DBUS_SESSION_BUS_ADDRESS="disabled:", QT_QPA_PLATFORM="xcb",
               MIMORA_TEST_HOOKS="1")
    try:
        for attempt in range(4):
            log_path = folder / f"mimora-{attempt}.log"
            with open(log_path, "wb") as log:
                app = subprocess.Popen([str(binary)], env=env, stdout=log,
                                       stderr=subprocess.STDOUT)
            try:
                # Nothing else connects meanwhile, so a reset could come from the program alone:
                # it says on its output, not on the display, that its window is up.
                wait_until(lambda: f"{TOLD}shown" in log_path.read_text(errors="replace"),
                           f"start {attempt + 1}: the window shown", timeout=30,
                           alive=lambda: app.poll() is None)
                assert app.poll() is None, f"start {attempt + 1}: {log_path.read_text()}"
            finally:
                app.terminate()  # the server resets as its last client leaves
                app.wait(10)
    finally:
        x11.stop()
