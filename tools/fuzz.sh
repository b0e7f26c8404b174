#!/usr/bin/env bash
# Random fuzzing, apart from the test command: tools/fuzz.sh SECONDS [TARGET...]
# Runs each fuzz target (all when none is named) for SECONDS with a random seed, starting from
# its seeds, its regression folder and what earlier runs found (kept in build/asan/fuzz/work-*).
# Findings join fuzz/regressions/<target>/, which the test command replays every run: a crash,
# leak, timeout or out-of-memory input as it was found, and inputs that reach code the kept
# inputs do not, merged down to the fewest that do. Exits non-zero when a target failed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: tools/fuzz.sh SECONDS [TARGET...]}
shift
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(fuzz_png fuzz_jpeg fuzz_gif fuzz_bmp fuzz_icon fuzz_pcx fuzz_webp fuzz_picture fuzz_gif_export
    fuzz_session)

tools/setup-deps.sh --test
cmake --preset asan >/dev/null
cmake --build --preset asan --target "${targets[@]}"

# The same sanitizer settings as the test command's replay (fuzz/CMakeLists.txt).
export ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=64:malloc_context_size=20
export UBSAN_OPTIONS=print_stacktrace=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export QT_QPA_PLATFORM=offscreen
bin=build/asan/fuzz
failed=()
for target in "${targets[@]}"; do
    kept=fuzz/regressions/$target
    work=$bin/work-$target
    mkdir -p "$kept" "$work"
    echo "== $target: ${seconds}s"
    if ! "$bin/$target" -max_total_time="$seconds" -timeout=1 -rss_limit_mb=512 \
        -artifact_prefix="$kept/" "$work" "$bin/seeds-$target" "$kept"; then
        failed+=("$target")
    fi

    # Keep only what adds coverage to the seeds and the kept inputs.
    merged=$(mktemp -d)
    cp "$bin/seeds-$target"/* "$kept"/* "$merged"/ 2>/dev/null || true
    "$bin/$target" -merge=1 -timeout=1 -rss_limit_mb=512 "$merged" "$work" >/dev/null 2>&1 || true
    # Large inputs stay out of the repository; the work folder still has them.
    for f in "$merged"/*; do
        name=$(basename "$f")
        [ -e "$bin/seeds-$target/$name" ] || [ -e "$kept/$name" ] ||
            [ "$(stat -c %s "$f")" -gt 32768 ] || cp "$f" "$kept/"
    done
    rm -rf "$merged"
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "Findings (kept in fuzz/regressions/): ${failed[*]}" >&2
    exit 1
fi
