#!/bin/bash
# WebP lossless against lossy at the same look (bench/webp_choice.cpp) on the GIF benchmarks'
# own clips and on four stills: a photo, a screenshot, a flat cartoon, a template. Run from the
# repository's root: bench/webp_choice.sh
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/own_clips.sh
cmake --preset dev >/dev/null
cmake --build --preset dev --target webp_choice >/dev/null
encode=$PWD/build/dev/bench/webp_choice
export QT_QPA_PLATFORM=offscreen DBUS_SESSION_BUS_ADDRESS=disabled:
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for clip in sky pan cartoon text dark; do
    own_clip "$clip" "$work/$clip.rgb"
    "$encode" clip "$clip" "$size" "$work/$clip.rgb"
    rm "$work/$clip.rgb"
done
"$encode" still photo tests/data/images/jpeg/wuffs-hibiscus.regular.jpeg
"$encode" screenshot
"$encode" cartoon
"$encode" still template canvas/templates/template-28.jpg
