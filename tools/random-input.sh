#!/usr/bin/env bash
# Seeded random input, apart from the test command: tools/random-input.sh SECONDS [SEED]
# Builds the sanitizer build's program and drives it for SECONDS on a private X display with
# random clicks, double and right clicks, drags, wheel turns, keys (Ctrl+A/C/V/Z among them)
# and typed text, Chinese too. Fails on a crash or a sanitizer report, printing the seed and
# the last actions; the same SECONDS and SEED replay the same actions. A crash it finds
# becomes a regression case in the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: tools/random-input.sh SECONDS [SEED]}
seed=${2:-$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')}

tools/setup-deps.sh --test
cmake --preset asan -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
cmake --build build/asan --target mimora

# The test command's sanitizer settings; UBSan stops at its first report.
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
folder=build/asan/random-input/$seed
rm -rf "$folder"
exec /usr/bin/python3 tools/random_input.py --binary build/asan/mimora --seconds "$seconds" \
    --seed "$seed" --folder "$folder"
