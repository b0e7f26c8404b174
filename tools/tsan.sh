#!/usr/bin/env bash
# ThreadSanitizer over the tests whose code starts worker threads (copy, save, drag out,
# animation export, picture loading), apart from the test command: Qt's libraries are not
# instrumented, so what they do inside is noise that tests/tsan.supp leaves out by library.
# Prints each report that names our code, then how many reports the suppressions took, by
# entry. Exits non-zero when any report names our code or a test failed.
set -euo pipefail
cd "$(dirname "$0")/.."
tests=(
    tst_export_drag_out_picture tst_export_snapshot tst_export_animation tst_export_save_as
    tst_export_handlers tst_canvas_menu tst_canvas_handlers tst_picture_input tst_undo
    tst_picture_loader
)

tools/setup-deps.sh --test
cmake --preset tsan -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
cmake --build --preset tsan --target "${tests[@]}"

logs=$PWD/build/tsan/tsan-logs
rm -rf "$logs"
mkdir -p "$logs"
# Reports go to one file per process; they decide the verdict, not the tests' exit codes.
export TSAN_OPTIONS="suppressions=$PWD/tests/tsan.supp:print_suppressions=1:log_path=$logs/tsan:exitcode=0:history_size=4:second_deadlock_stack=1"
status=0
ctest --preset tsan -R "^($(
    IFS='|'
    echo "${tests[*]}"
))\$" || status=1

# A report names our code when a frame of its accesses or locks lies in our sources.
ours="$PWD/(build/[^/ ]+/\.\./\.\./)?(app|canvas|caption|export|history|tests|threads)/"
summary=$(awk -v ours="$ours" '
    /^WARNING: ThreadSanitizer:/ { report = $0 "\n"; inside = 1; access = 0; named = 0; next }
    inside && /^SUMMARY: ThreadSanitizer:/ {
        report = report $0 "\n"
        if (named) { printf "%s\n", report > "/dev/stderr"; n_ours++ } else n_other++
        inside = 0; next
    }
    inside {
        report = report $0 "\n"
        # Where the memory came from and where threads were started say nothing of who raced.
        if ($0 ~ /^  (Location is|Thread T[0-9]+ .*created by|Mutex M[0-9]+ .*created at)/)
            access = 0
        else if ($0 ~ /^  [A-Z]/) access = 1
        if (access && $0 ~ /^    #[0-9]+ / && $0 ~ ours) named = 1
        next
    }
    /^ThreadSanitizer: Matched [0-9]+ suppressions/ { matched = 1; next }
    matched && /^ *[0-9]+ [a-z_]+:/ { count[$2] += $1; next }
    { matched = 0 }
    END {
        printf "reports naming our code: %d\n", n_ours
        printf "reports elsewhere, not suppressed: %d\n", n_other
        for (entry in count) printf "suppressed %6d  %s\n", count[entry], entry
    }' "$logs"/tsan.* /dev/null)
echo "$summary"
grep -q '^reports naming our code: 0$' <<<"$summary" || status=1
exit $status
