#!/usr/bin/env bash
# Seeded random input, apart from the test command:
#   tools/random-input.sh SECONDS [SEED] [--actions N]
# Builds the sanitizer build's program and drives it for SECONDS on a private X display with
# random input through every control, shortcut, menu and dialog: clicks, drags, wheel turns,
# keys and typed text (Chinese too), the clipboard filled by another program, file drops,
# animations. A line every minute gives the actions and the program's memory (RSS); the end
# gives the actions by kind, the restarts after Esc and the findings: crashes, sanitizer
# reports and windows that stop answering, each printed with the seed and the actions before
# it. The same SECONDS and SEED replay the same actions; --actions N stops after the Nth.
# Fails when there was a finding. A crash it finds becomes a regression case in the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: tools/random-input.sh SECONDS [SEED] [--actions N]}
seed=${2:-$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')}

tools/setup-deps.sh --test
cmake --preset asan -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
cmake --build build/asan --target mimora e2e_drag_source

# The test command's sanitizer settings; UBSan stops at its first report.
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
folder=build/asan/random-input/$seed
rm -rf "$folder"
exec /usr/bin/python3 -u tools/random_input.py --binary build/asan/mimora \
    --drag-source build/asan/tests/e2e/tools/e2e_drag_source --images tests/data/images \
    --seconds "$seconds" --seed "$seed" --folder "$folder" "${@:3}"
