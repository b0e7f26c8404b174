"""Seeded random input against the real program on a private X display (see random-input.sh).

Clicks, double and right clicks, drags, wheel turns, keys (Ctrl+A/C/V/X/Z among them) and typed
text, Chinese too, at random places of the window, most of them on its controls. The same seed
gives the same actions in the same order. Fails on a crash or a sanitizer report and prints the
seed and the last actions; a window closed with Esc is started again.
"""

import argparse
import collections
import random
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "e2e"))
from harness import CLIENT_SIZE, Mimora, XServer, missing_tools, wait_until  # noqa: E402

# The controls' rectangles (left, top, width, height), where most actions land.
CONTROLS = [
    (528, 96, 48, 24), (586, 21, 16, 96), (603, 11, 24, 115), (10, 403, 99, 24),
    (10, 427, 100, 24), (122, 408, 127, 40), (256, 408, 127, 40), (32, 216, 168, 24),
    (457, 362, 32, 32), (457, 324, 32, 32), (515, 396, 106, 43), (482, 362, 143, 24),
    (482, 328, 143, 24), (476, 92, 47, 28), (408, 361, 48, 32), (408, 324, 48, 32),
    (407, 92, 65, 29), (406, 21, 170, 67), (404, 144, 220, 168), (404, 396, 106, 43),
    (5, 16, 379, 384),
]
EDIT_KEYS = ["ctrl+a", "ctrl+c", "ctrl+v", "ctrl+x", "ctrl+z"]
KEYS = ["Return", "BackSpace", "Delete", "Tab", "shift+Tab", "Up", "Down", "Left", "Right",
        "Home", "End", "Prior", "Next", "space", "ctrl+space", "shift+Return", "ctrl+Return",
        "ctrl+shift+z", "ctrl+y", "shift+Insert", "ctrl+Insert", "shift+Delete", "ctrl+Home",
        "ctrl+End", "F1", "Menu", "ctrl+0", "ctrl+s", "ctrl+shift+c", "ctrl+t", "ctrl+shift+t",
        "ctrl+Delete"]
TEXTS = ["测试", "你好世界", "字体大小", "熊猫头", "表情包", "哈哈哈", "abc", "123", "Ω≈",
         "-5", "0", "99999", "500", "  ", "中文ABC混合", "😀", "\t"]


class Actions:
    """The random actions, drawn from one seeded generator."""

    def __init__(self, seed):
        self.random = random.Random(seed)

    def point(self):
        r = self.random
        if r.random() < 0.75:
            left, top, width, height = r.choice(CONTROLS)
            return left + r.randrange(width), top + r.randrange(height)
        return r.randrange(CLIENT_SIZE[0]), r.randrange(CLIENT_SIZE[1])

    def next(self):
        """One action as (description, function of the program)."""
        r = self.random
        kind = r.choices(["click", "double", "right", "drag", "wheel", "key", "type", "escape",
                          "orphan"], weights=[30, 8, 6, 10, 6, 25, 12, 1, 2])[0]
        if kind in ("click", "double", "right"):
            x, y = self.point()
            keys = r.choice([(), (), (), ("ctrl",), ("shift",)])
            call = {"click": lambda m: m.click(x, y, modifiers=keys),
                    "double": lambda m: m.double_click(x, y, modifiers=keys),
                    "right": lambda m: m.right_click(x, y, modifiers=keys)}[kind]
            return f"{kind} {x},{y} {'+'.join(keys)}".strip(), call
        if kind == "drag":
            start, end = self.point(), self.point()
            steps = r.randint(1, 10)
            return f"drag {start} -> {end}", lambda m: m.drag(start, end, steps=steps)
        if kind == "wheel":
            x, y = self.point()
            keys = r.choice([(), (), ("ctrl",), ("shift",)])
            if r.random() < 0.2:  # the horizontal wheel
                button = r.choice([6, 7])
                return f"wheel {x},{y} button {button}", lambda m: m.click(x, y, button=button)
            clicks = r.choice([-3, -1, 1, 3])
            return (f"wheel {x},{y} {clicks:+d} {'+'.join(keys)}".strip(),
                    lambda m: m._with_keys(keys, lambda: m.wheel(x, y, clicks)))
        if kind == "key":
            keys = [r.choice(EDIT_KEYS if r.random() < 0.4 else KEYS)
                    for _ in range(r.randint(1, 3))]
            return f"key {' '.join(keys)}", lambda m: m.key(*keys)
        if kind == "type":
            text = "".join(r.choice(TEXTS) for _ in range(r.randint(1, 3)))
            return f"type {text!r}", lambda m: m.type_text(text)
        if kind == "orphan":
            text = r.choice(TEXTS)
            return f"clipboard {text!r} from a program that exits", lambda m: orphan(m, text)
        return "key Escape", lambda m: m.key("Escape")


def orphan(app, text):
    """Another program copies text and exits: the clipboard is left with no owner."""
    other = subprocess.Popen(["xclip", "-selection", "clipboard", "-i", "-quiet"],
                             env=app.x11.env, stdin=subprocess.PIPE,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    other.stdin.write(text.encode())
    other.stdin.close()
    try:
        wait_until(lambda: app.x11.clipboard_targets(), "xclip owns the clipboard", timeout=5)
    finally:
        other.terminate()
        other.wait()


def sanitizer_or_crash(app):
    """What went wrong with the program, or None while it runs or after a clean close."""
    code = app.process.poll()
    report = app.sanitizer_report()
    if report:
        return report
    if code is None or code == 0:
        return None
    return f"the program ended with {'signal ' + str(-code) if code < 0 else 'code ' + str(code)}"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--binary", required=True)
    parser.add_argument("--seconds", type=float, required=True)
    parser.add_argument("--seed", type=int, required=True)
    parser.add_argument("--folder", required=True, help="for the program's home and its log")
    parser.add_argument("--pause", type=float, default=0.02, help="seconds between actions")
    args = parser.parse_args()
    if missing_tools():
        print(f"missing: {' '.join(missing_tools())}", file=sys.stderr)
        return 2

    folder = Path(args.folder)
    folder.mkdir(parents=True, exist_ok=True)
    actions = Actions(args.seed)
    last = collections.deque(maxlen=25)
    x11 = XServer(folder)
    app = Mimora(x11, args.binary, folder)
    count = starts = 0
    problem = None
    deadline = time.monotonic() + args.seconds
    try:
        while time.monotonic() < deadline:
            description, act = actions.next()
            count += 1
            last.append(f"#{count} {description}")
            try:
                act(app)
            except (RuntimeError, AssertionError):
                pass  # a tool failed, e.g. the window went away while it worked
            time.sleep(args.pause)
            problem = sanitizer_or_crash(app)
            if problem:
                break
            if not app.running():  # closed with Esc: start again on the same display
                app.stop()
                starts += 1
                app = Mimora(x11, args.binary, folder / f"again-{starts}")
        # Esc closes an open menu or dialog first, then the window; the exit is checked too.
        for _ in range(3):
            if problem or not app.running():
                break
            app.key("Escape")
            try:
                app.process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                pass
        if not problem:
            problem = sanitizer_or_crash(app)
    finally:
        app.stop()
        x11.stop()

    print(f"seed {args.seed}: {count} actions in {args.seconds:g} s, {starts} restarts after Esc")
    if not problem:
        print("no crash and no sanitizer report")
        return 0
    print(f"FAILED: {problem}")
    print("the last actions:")
    print("\n".join(f"  {line}" for line in last))
    print(f"program output: {app.log_path}")
    print(f"replay: tools/random-input.sh {args.seconds:g} {args.seed}")
    return 1


if __name__ == "__main__":
    sys.exit(main())
