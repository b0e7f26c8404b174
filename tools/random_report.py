"""The random input run's figures (actions, menus, dialogs, restarts, answers, memory) and its
findings (crashes, sanitizer reports, stuck windows), printed as they come and at the end."""

import collections
import shutil
import statistics
import time

MIB = 1024


class Figures:
    def __init__(self, seconds):
        self.seconds = seconds
        self.started = time.monotonic()
        self.count = 0
        self.kinds = collections.Counter()
        self.tool_failures = collections.Counter()
        self.menus = collections.Counter()  # (where the right click was, the menu's height)
        self.closed = collections.Counter()  # windows the run closed with Esc, by title
        self.restarts = 0
        self.answers = []  # seconds until each ping was answered
        self.rss = []  # (seconds since the start, KiB)
        self.minute = 1
        self.minute_from = 0  # the index in rss where the current minute starts
        self.minute_count = 0
        self.minute_answers = 0

    def acted(self, kind):
        self.count += 1
        self.kinds[kind] += 1

    def answered(self, seconds):
        self.answers.append(seconds)

    def sample(self, kib, lives, findings, final=False):
        now = time.monotonic() - self.started
        if kib is not None:
            self.rss.append((now, kib))
        if now >= 60 * self.minute or final:
            window = [k for _, k in self.rss[self.minute_from:]] or [0]
            slow = sum(1 for a in self.answers[self.minute_answers:] if a > 1)
            print(f"[{int(now) // 60:3d}:{int(now) % 60:02d}] {self.count} actions "
                  f"(+{self.count - self.minute_count}), RSS {window[-1] // MIB} MiB "
                  f"(this minute {min(window) // MIB}-{max(window) // MIB}), "
                  f"program start {lives}, findings {findings}, "
                  f"answers over 1 s {slow}", flush=True)
            self.minute = int(now // 60) + 1
            self.minute_from = len(self.rss)
            self.minute_count = self.count
            self.minute_answers = len(self.answers)

    def report(self):
        elapsed = time.monotonic() - self.started
        print(f"\n{self.count} actions in {elapsed:.0f} s ({self.count / elapsed:.2f}/s), "
              f"{self.restarts} restarts after a clean exit (Esc)")
        print("actions by kind: " + ", ".join(f"{k} {n}" for k, n in self.kinds.most_common()))
        if self.tool_failures:
            print("actions a tool gave up on (e.g. a dialog that did not come): " +
                  ", ".join(f"{k} {n}" for k, n in self.tool_failures.most_common()))
        menus = collections.defaultdict(list)
        for (where, height), n in sorted(self.menus.items()):
            menus[where].append(f"{n}×{height} px")
        print("menus opened (by the menu's height): " +
              "; ".join(f"{where}: {', '.join(v)}" for where, v in menus.items()))
        if self.closed:
            print("left open, closed by the run with Esc: " +
                  ", ".join(f"{t} {n}" for t, n in self.closed.most_common()))
        if self.answers:
            print(f"the window answered {len(self.answers)} pings: median "
                  f"{statistics.median(self.answers) * 1000:.0f} ms, max "
                  f"{max(self.answers):.2f} s, over 1 s {sum(a > 1 for a in self.answers)}")
        if self.rss:
            low = min(self.rss, key=lambda s: s[1])
            high = max(self.rss, key=lambda s: s[1])
            print(f"RSS: min {low[1] // MIB} MiB at {low[0]:.0f} s, max {high[1] // MIB} MiB at "
                  f"{high[0]:.0f} s, last {self.rss[-1][1] // MIB} MiB")


class Findings:
    def __init__(self, seed, seconds, folder):
        self.seed = seed
        self.seconds = seconds
        self.folder = folder / "findings"
        self.found = []  # (kind, detail, action number)

    def total(self):
        return len(self.found)

    def add(self, kind, detail, extra, actions, last, log_path):
        """actions: (the action after which the program started, the last one)."""
        born, action = actions
        self.found.append((kind, detail, action))
        number = len(self.found)
        self.folder.mkdir(exist_ok=True)
        saved = self.folder / f"{number}-{kind.replace(' ', '-')}.log"
        shutil.copyfile(log_path, saved)
        if extra:
            saved.with_suffix(".stacks").write_text(extra)
        log = log_path.read_text(errors="replace").splitlines()
        start = next((i for i, line in enumerate(log) if "==ERROR" in line or
                      "runtime error:" in line), max(0, len(log) - 20))
        print(f"\nFINDING {number}: {kind}: {detail}\n"
              f"seed {self.seed}, after action #{action}; the last actions:")
        print("\n".join(f"  {line}" for line in last))
        print("program output:\n" + "\n".join(f"  | {line}" for line in log[start:start + 40]))
        if extra:
            main_thread = extra.split("\nThread ")[-1].splitlines()[:20]
            print("main thread:\n" + "\n".join(f"  | {line}" for line in main_thread))
        print(f"saved: {saved}\nreplay: tools/random-input.sh {self.seconds:g} {self.seed} "
              f"--actions {action}\n  or this program's life alone: ... --skip {born} "
              f"--actions {action}\n", flush=True)

    def report(self):
        """Prints the findings' summary; the exit status (0 when there were none)."""
        print(f"seed {self.seed}: {len(self.found)} findings")
        for kind, n in collections.Counter(k for k, _, _ in self.found).most_common():
            print(f"  {kind}: {n}")
        for detail, n in collections.Counter(d for _, d, _ in self.found).most_common():
            print(f"    {n}× {detail}")
        return 1 if self.found else 0
