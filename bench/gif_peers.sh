#!/usr/bin/env bash
# The GIF encoder alone against its peers at equal bytes, on clips of our own making from
# ffmpeg's sources, 640 x 360, 45 frames at 15 fps, captioned as gif_vs_ffmpeg.sh does:
#   sky      a smooth gradient drifting (bands show here)
#   cartoon  testsrc: flat colours, a counter and a moving bar
#   screen   scrolling text on white, like a screen recording
# Mimora is also run coarser (128 and 64 colours, and the lossy compressor at 12 levels), to
# compare bytes where its SSIM comes down to a peer's.
# Peers: ffmpeg palettegen + paletteuse, the same repacked by `gifsicle -O3`, and gifski at the
# quality whose file is nearest Mimora's bytes without passing them. For each file: bytes, PSNR
# and SSIM (RGB) against the captioned frames, "band" (PSNR after a 9 x 9 box blur of both:
# dithering noise averages out, bands stay; higher is fewer bands), "band 2x" (the same on both
# shown at twice the size, where a coarser pattern no longer averages out) and "shimmer" (PSNR between
# the frame-to-frame differences of the file and of the frames: noise that changes from frame to
# frame where the picture does not lowers it). Clips may be named on the command line.
# gifski (AGPL) is installed by npm into a cache folder outside the repository, for this script
# alone: never linked, never shipped. Not a test: figures only.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/own_clips.sh
bench_setup gif_encode
peers=${XDG_CACHE_HOME:-$HOME/.cache}/mimora-bench
gifski=$peers/node_modules/gifski/bin/debian/gifski
if [ ! -x "$gifski" ]; then
    command -v npm >/dev/null || { echo "gifski needs npm" >&2; exit 1; }
    mkdir -p "$peers"
    npm install --silent --no-audit --no-fund --prefix "$peers" gifski@1.7.1 >/dev/null
fi

clip() { # name -> $work/clip.rgb; "screen" is the scrolling text
    own_clip "${1/screen/text}" "$work/clip.rgb"
}

quality() { # gif -> "psnr ssim band band2x shimmer" against $work/ref.rgb
    local log
    log=$(ffmpeg -hide_banner -nostdin -i "$1" -f rawvideo -pix_fmt rgb24 -s $size -r $rate -i "$work/ref.rgb" \
        -lavfi "[0]fps=$rate,format=gbrp,split=5[a0][a1][a2][a3][a4];[1]format=gbrp,split=5[b0][b1][b2][b3][b4];[a0][b0]psnr;[a1][b1]ssim;[a2]boxblur=4:1[c];[b2]boxblur=4:1[d];[c][d]psnr;[a4]scale=iw*2:ih*2:flags=neighbor,boxblur=4:1[g];[b4]scale=iw*2:ih*2:flags=neighbor,boxblur=4:1[h];[g][h]psnr;[a3]tblend=all_mode=difference[e];[b3]tblend=all_mode=difference[f];[e][f]psnr" \
        -frames:v 45 -f null - 2>&1)
    local psnrs
    psnrs=$(psnr_values "$log")
    echo "$(sed -n 1p <<<"$psnrs")" "$(grep -o 'All:[0-9.]*' <<<"$log" | tail -n1 | cut -d: -f2)" \
        "$(sed -n 2p <<<"$psnrs")" "$(sed -n 3p <<<"$psnrs")" "$(sed -n 4p <<<"$psnrs")"
}

row() { # clip label gif
    read -r psnr ssim band band2 shimmer < <(quality "$3")
    printf '%-8s %-16s %9d %7.2f %7.4f %7.2f %7.2f %7.2f\n' "$1" "$2" "$(stat -c %s "$3")" "$psnr" "$ssim" "$band" "$band2" "$shimmer"
}

gifski_at() { # quality -> $work/ski.gif, its bytes
    "$gifski" -q --fps $rate -Q "$1" -o "$work/ski.gif" "$work"/png/f*.png
    stat -c %s "$work/ski.gif"
}

printf '%-8s %-16s %9s %7s %7s %7s %7s %7s\n' clip encoder bytes PSNR SSIM band "band 2x" shimmer
clips=("$@")
[ ${#clips[@]} -gt 0 ] || clips=(sky cartoon screen)
for name in "${clips[@]}"; do
    clip "$name"
    "$encode" reference $size $delay "$work/clip.rgb" "$work/ref.rgb"
    "$encode" raw $size $delay "$work/clip.rgb" "$work/ours.gif"
    ours=$(stat -c %s "$work/ours.gif")
    ff -f rawvideo -pix_fmt rgb24 -s $size -r $rate -i "$work/ref.rgb" \
        -filter_complex "[0]split[a][b];[a]palettegen[p];[b][p]paletteuse" "$work/ff.gif"
    gifsicle -O3 "$work/ff.gif" -o "$work/ffo.gif"
    rm -rf "$work/png" && mkdir "$work/png"
    ff -f rawvideo -pix_fmt rgb24 -s $size -r $rate -i "$work/ref.rgb" "$work/png/f%03d.png"
    # The highest quality whose file is not larger than ours (at least quality 1).
    low=1 high=100
    while [ $((high - low)) -gt 1 ]; do
        mid=$(((low + high) / 2))
        if [ "$(gifski_at $mid)" -le "$ours" ]; then low=$mid; else high=$mid; fi
    done
    q=$high
    [ "$(gifski_at $high)" -le "$ours" ] || { q=$low && gifski_at $low >/dev/null; }
    row "$name" Mimora "$work/ours.gif"
    for coarser in "GIF_COLOURS=128:128 colours" "GIF_COLOURS=64:64 colours" "GIF_LOSSY=12:lossy 12"; do
        env "${coarser%%:*}" "$encode" raw $size $delay "$work/clip.rgb" "$work/coarse.gif"
        row "$name" "Mimora ${coarser#*:}" "$work/coarse.gif"
    done
    row "$name" ffmpeg "$work/ff.gif"
    row "$name" "ffmpeg+gifsicle" "$work/ffo.gif"
    row "$name" "gifski Q$q" "$work/ski.gif"
done
