#!/usr/bin/env bash
# Decoding a 10 s 1080p H.264 clip to 100 frames at 480 px (10 fps) as the clip dialog does,
# against gst-launch-1.0 running the same pipeline into fakesink: whole processes, alternately,
# medians of wall time and peak memory. Prints "ratio R", "peak_mib M" (ours, decoding),
# "load_s S" and "load_peak_mib M" (decoding and making the canvas's animation).
#   bench/clip_vs_gst.sh [BUILD_BIN_DIR]
set -euo pipefail
bin=${1:-build/dev/bench}
runs=${MIMORA_BENCH_RUNS:-7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
clip=$work/clip.mp4
gst-launch-1.0 -q videotestsrc num-buffers=300 pattern=smpte ! \
    video/x-raw,width=1920,height=1080,framerate=30/1 ! timeoverlay font-desc="Sans 80" ! \
    videoconvert ! openh264enc bitrate=8000000 ! h264parse ! mp4mux ! filesink location="$clip"

pipeline=(filesrc location="$clip" ! decodebin !
          videorate ! videoscale ! videoconvert !
          "video/x-raw,format=BGRA,pixel-aspect-ratio=1/1,width=480,height=270,framerate=10/1" !
          fakesink sync=false)
measure() { # command -> "nanoseconds kilobytes"
    local start end
    start=$(date +%s%N)
    /usr/bin/time -f '%M' -o "$work/peak" "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    echo "$((end - start)) $(tail -n1 "$work/peak")"
}
median() { printf '%s\n' "$@" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
declare -a t_ours t_gst m_ours t_load m_load
measure gst-launch-1.0 -q "${pipeline[@]}" >/dev/null # warm the caches
for _ in $(seq "$runs"); do
    read -r t m < <(measure "$bin/clip_decode" decode "$clip" 0 299 10 480); t_ours+=("$t"); m_ours+=("$m")
    read -r t m < <(measure gst-launch-1.0 -q "${pipeline[@]}"); t_gst+=("$t")
done
for _ in 1 2 3; do
    read -r t m < <(measure "$bin/clip_decode" load "$clip" 0 299 10 480); t_load+=("$t"); m_load+=("$m")
done
to=$(median "${t_ours[@]}"); tg=$(median "${t_gst[@]}")
awk -v a="$to" -v b="$tg" 'BEGIN { printf "ratio %.3f\nours_s %.2f\ngst_s %.2f\n", a / b, a / 1e9, b / 1e9 }'
awk -v m="$(median "${m_ours[@]}")" 'BEGIN { printf "peak_mib %.0f\n", m / 1024 }'
awk -v t="$(median "${t_load[@]}")" -v m="$(median "${m_load[@]}")" \
    'BEGIN { printf "load_s %.2f\nload_peak_mib %.0f\n", t / 1e9, m / 1024 }'
