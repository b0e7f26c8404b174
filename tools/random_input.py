"""Seeded random input against the real program on a private X display (see random-input.sh).

Draws actions from random_actions (every control, shortcut, menu and dialog, the clipboard,
file drops, typing) and after each one waits until the window's event loop answers a ping,
so the program never has a queue of input to catch up on and one seed replays the same run.
A program closed with Esc is started again (a restart, not a crash). A crash, a sanitizer
report, a window that stops answering or disappears, or a dialog that will not close is a
finding: it is printed at once with the seed and the actions before it, and the run goes on
with a fresh program. A line every minute gives the actions and the program's memory (RSS);
the end gives the figures.
"""

import argparse
import collections
import shutil
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "e2e"))
from harness import Mimora, XServer, missing_tools, wait_until  # noqa: E402
from random_actions import Actions  # noqa: E402
from random_report import Findings, Figures  # noqa: E402
from random_watch import Watch, rss_kib  # noqa: E402

TOOL_FAILURES = (RuntimeError, AssertionError, subprocess.TimeoutExpired, OSError)
PING_PATIENCE = 60.0  # seconds without an answer before the window counts as stuck
SANITIZER_MARKS = (b"ERROR: AddressSanitizer", b"ERROR: LeakSanitizer", b"runtime error:")


class Run:
    """The program's current life on the run's display, and what the actions need of it."""

    def __init__(self, args, folder, figures):
        self.args = args
        self.folder = folder
        self.figures = figures
        self.x11 = XServer(folder)
        self.watch = Watch(self.x11.display)
        self.app = None
        self.lives = 0
        self.sources = []
        self.seen = {}  # window id -> [first seen, Esc presses]

    # --- a life of the program ----------------------------------------------------------------
    def start(self):
        for attempt in range(3):
            self.lives += 1
            try:
                self.app = Mimora(self.x11, self.args.binary, self.folder / f"life-{self.lives}")
                break
            except (AssertionError, RuntimeError) as failure:
                print(f"the program did not start (attempt {attempt + 1}): {failure}", flush=True)
        else:
            raise RuntimeError("the program does not start")
        self.born = self.figures.count  # the actions this life saw come after this one
        self.pid = self.app.process.pid
        self.main_id = int(self.app.id)
        self.log_offset = 0
        self.seen.clear()

    def end(self, keep):
        """Stops this life; its folder stays only when keep (a finding's log and home)."""
        self.stop_sources()
        self.app.stop()
        if not keep:
            shutil.rmtree(self.app.folder, ignore_errors=True)

    def sanitizer_line(self):
        """The first line of a sanitizer report in the output written since the last look."""
        with open(self.app.log_path, "rb") as log:
            log.seek(self.log_offset)
            new = log.read()
        # Keep a partial last line for the next look.
        self.log_offset += new.rfind(b"\n") + 1
        for line in new.splitlines():
            if any(mark in line for mark in SANITIZER_MARKS):
                return line.decode(errors="replace").strip()
        return None

    def others(self):
        return [w for w in self.watch.windows_of(self.pid) if w.id != self.main_id]

    # --- what the actions ask for -------------------------------------------------------------
    def wait_for_window(self, wanted, timeout):
        """The first of the program's other windows for which wanted(window) holds."""
        try:
            return wait_until(lambda: next((w for w in self.others() if wanted(w)), None),
                              "a window", timeout=timeout, alive=self.app.running)
        except AssertionError:
            return None

    def note_menu(self, where, menu):
        self.figures.menus[(where, menu.geometry[3])] += 1

    def type_text(self, text):
        """Types text as the tests do: Chinese and emoji arrive pasted, the clipboard then empty."""
        self.app.type_text(text)

    def offer_text(self, text, target):
        path = self.folder / "clipboard.txt"
        path.write_text(text)
        self.x11.offer_clipboard(path, target)

    def orphan(self, text):
        """Another program copies text and exits: the clipboard is left with no owner."""
        other = subprocess.Popen(["xclip", "-selection", "clipboard", "-i", "-quiet"],
                                 env=self.x11.env, stdin=subprocess.PIPE,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        other.stdin.write(text.encode())
        other.stdin.close()
        try:
            wait_until(lambda: self.x11.clipboard_targets(), "xclip owns the clipboard",
                       timeout=5)
        finally:
            other.terminate()
            other.wait()

    def drop(self, files, x, y, keys, accepted):
        # The last drop's source serves its data until the next drop; older ones go.
        self.stop_sources()
        self.app.drop_files(self.args.drag_source, files, x, y, modifiers=keys,
                            accepted=accepted)

    def stop_sources(self):
        for source in self.app.helpers:
            source.stop()
        self.app.helpers.clear()

    # --- between actions ----------------------------------------------------------------------
    def tidy(self):
        """Closes menus and dialogs left open by random input after a while, so the run does
        not stay behind a modal dialog; a window that Esc does not close is returned."""
        now = time.monotonic()
        shown = [w for w in self.others() if not w.is_passing()]
        for gone in set(self.seen) - {w.id for w in shown}:
            del self.seen[gone]
        for window in shown:
            first, presses = self.seen.setdefault(window.id, [now, 0])
            # An export's progress (small, not modal) has its time; a menu stays for a few
            # actions. A dialog goes at once: random keys in a file dialog delete files.
            progress = not window.modal and not window.popup and window.geometry[3] < 160
            patience = 60 if progress else 2 if window.is_menu() else 0
            if now - first < patience * (presses + 1):
                continue
            if presses >= 4:
                return window
            self.seen[window.id][1] += 1
            self.figures.closed[window.title or "/".join(window.kinds)] += 1
            try:
                if not window.is_menu():  # a menu has the keyboard grabbed already
                    self.x11.xdotool("windowfocus", "--sync", window.id)
                self.app.key("Escape")
            except TOOL_FAILURES:
                pass
        # Keys go to the program's window when no dialog of it has them.
        if not shown and self.watch.focused() != self.main_id:
            try:
                self.x11.xdotool("windowfocus", "--sync", self.main_id)
            except TOOL_FAILURES:
                pass
        return None

    def finish(self):
        """Closes the open dialogs and menus with Esc, the topmost first, then the window."""
        for _ in range(10):
            if not self.app.running():
                return
            shown = [w for w in self.others() if not w.is_passing()]
            if self.args.verbose:
                print(f"  closing: {[(w.title, w.kinds, w.geometry) for w in shown]}")
            try:
                if not shown:
                    self.app.close(timeout=30)
                    continue
                if not shown[-1].is_menu():
                    self.x11.xdotool("windowfocus", "--sync", shown[-1].id)
                self.app.key("Escape")
                wait_until(lambda: shown[-1].id not in {w.id for w in self.others()},
                           "the window closes", timeout=5)
            except TOOL_FAILURES as failure:
                if self.args.verbose:
                    print(f"  ({type(failure).__name__}: {str(failure)[:200]})")

    def backtrace(self):
        """All threads' stacks of the program (gdb), for a window that stopped answering."""
        try:
            done = subprocess.run(["gdb", "-p", str(self.pid), "-batch", "-nx",
                                   "-ex", "thread apply all bt 25"],
                                  capture_output=True, text=True, timeout=120)
            return done.stdout + done.stderr
        except (OSError, subprocess.TimeoutExpired) as failure:
            return f"no backtrace: {failure}"

    def close(self):
        self.watch.close()
        self.x11.stop()


def problem_of(run):
    """What went wrong after an action as (kind, detail, extra text), or "exit" after a clean
    close, or None while the program runs fine."""
    code = run.app.process.poll()  # first: once ended, its output is complete
    report = run.sanitizer_line()
    if report:
        if code is None:
            try:  # the report is written in full before the program ends
                run.app.process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                pass
        return "sanitizer report", report, ""
    if code is not None:
        return "exit" if code == 0 else (
            "crash", f"ended with {'signal ' + str(-code) if code < 0 else 'code ' + str(code)}",
            "")
    asked = time.monotonic()
    while run.watch.ping(run.main_id, 2) is None:
        if not run.app.running():
            return problem_of(run)
        if run.main_id not in {w.id for w in run.watch.windows_of(run.pid)}:
            # Esc hides the window before the program ends, which finishes a save first.
            try:
                run.app.process.wait(timeout=120)
                return problem_of(run)
            except subprocess.TimeoutExpired:
                shown = [(w.id, w.title, w.geometry) for w in run.watch.windows_of(run.pid)]
                return ("window gone", f"the window {run.main_id} is gone and the program "
                        f"still runs, showing {shown}", run.backtrace())
        if time.monotonic() - asked > PING_PATIENCE:
            return ("stuck", f"no answer to a ping for {PING_PATIENCE:g} s", run.backtrace())
    answer = time.monotonic() - asked
    run.figures.answered(answer)
    dialog = run.tidy()
    if dialog:
        return ("stuck", f"the dialog {dialog.title!r} ({'/'.join(dialog.kinds)}) does not "
                f"close with Esc", run.backtrace())
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--binary", required=True)
    parser.add_argument("--drag-source", required=True, help="tests/e2e's e2e_drag_source")
    parser.add_argument("--images", required=True, nargs="+", help="folders of pictures")
    parser.add_argument("--seconds", type=float, required=True)
    parser.add_argument("--seed", type=int, required=True)
    parser.add_argument("--actions", type=int, default=0, help="stop after this many (replay)")
    parser.add_argument("--skip", type=int, default=0,
                        help="draw this many without making them: replays from a restart")
    parser.add_argument("--folder", required=True, help="for the program's homes and logs")
    parser.add_argument("--verbose", action="store_true", help="print every action")
    args = parser.parse_args()
    if missing_tools():
        print(f"missing: {' '.join(missing_tools())}", file=sys.stderr)
        return 2

    folder = Path(args.folder)
    folder.mkdir(parents=True, exist_ok=True)
    # Copies: the file dialogs offer to rename and delete what they show.
    pictures = folder / "pictures"
    for source in args.images:
        shutil.copytree(source, pictures / Path(source).name, dirs_exist_ok=True)
    images = sorted((p for p in pictures.rglob("*") if p.is_file() and p.suffix != ".md"),
                    key=lambda p: (p.parent.name, p.name))
    actions = Actions(args.seed, images)
    figures = Figures(args.seconds)
    findings = Findings(args.seed, args.seconds, folder)
    last = collections.deque(maxlen=30)
    for _ in range(args.skip):
        actions.next()
    figures.count = args.skip
    run = Run(args, folder, figures)
    run.start()
    deadline = time.monotonic() + args.seconds
    try:
        while time.monotonic() < deadline and figures.count < (args.actions or sys.maxsize):
            kind, description, act = actions.next()
            figures.acted(kind)
            last.append(f"#{figures.count} {description}")
            began = time.monotonic()
            try:
                act(run)
            except TOOL_FAILURES as failure:
                figures.tool_failures[kind] += 1  # e.g. the window went away meanwhile
                if args.verbose:
                    print(f"  ({type(failure).__name__}: {str(failure)[:200]})")
            if args.verbose:
                print(f"#{figures.count} {time.monotonic() - began:.2f} s {description}",
                      flush=True)
            problem = problem_of(run)
            if args.verbose:
                print(f"   then {time.monotonic() - began:.2f} s in all", flush=True)
            figures.sample(rss_kib(run.pid), run.lives, findings.total())
            if problem == "exit":
                if args.verbose:
                    print(f"   the program ended cleanly; a new one starts after #{figures.count}")
                figures.restarts += 1
                run.end(keep=False)
                run.start()
            elif problem:
                findings.add(*problem, (run.born, figures.count), list(last), run.app.log_path)
                run.end(keep=True)
                run.start()
            elif figures.count % 100 == 0:  # saves pile up on the desktop
                for saved in (run.app.home / "Desktop").iterdir():
                    saved.unlink(missing_ok=True) if saved.is_file() else shutil.rmtree(saved)
        figures.sample(rss_kib(run.pid), run.lives, findings.total(), final=True)
        # At the end Esc closes what is open, then the window; the exit is checked too.
        run.finish()
        try:  # the leak check at the exit takes its time
            run.app.process.wait(timeout=60)
            problem = problem_of(run)
        except subprocess.TimeoutExpired:
            problem = ("stuck", "Esc at the end did not close the window", run.backtrace())
        if problem not in (None, "exit"):
            findings.add(*problem, (run.born, figures.count), list(last), run.app.log_path)
        run.end(keep=problem not in (None, "exit"))
    finally:
        if run.app:
            run.app.stop()
        run.close()
    figures.report()
    return findings.report()


if __name__ == "__main__":
    sys.exit(main())
