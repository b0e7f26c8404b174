#!/usr/bin/env bash
# Animated GIF out, against ffmpeg's palettegen + paletteuse on the same frames.
# Two reproducible clips from ffmpeg's own sources (mandelbrot; gradients with a moving
# testsrc2 overlay), 30 frames at 10 fps, with the same caption drawn in by our overlay.
# At 480 x 270 it prints bytes, PSNR (gbrp) and SSIM against the captioned frames; at
# 1280 x 720, the encode time (best of three). Then the peak memory of exporting a
# 1920 x 1080, 200-frame GIF above that of holding it. Not a test: figures only.
# ffmpeg is installed for this script alone (tools/setup-deps.sh --peers).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup-deps.sh --peers
cmake --preset dev >/dev/null
cmake --build --preset dev --target gif_encode >/dev/null
encode=$PWD/build/dev/bench/gif_encode
export QT_QPA_PLATFORM=offscreen DBUS_SESSION_BUS_ADDRESS=disabled:
export XDG_RUNTIME_DIR=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$work" "$XDG_RUNTIME_DIR"' EXIT
ff() { ffmpeg -hide_banner -nostdin -loglevel error -y "$@"; }

clip() { # name WxH -> $work/name-WxH.rgb, 30 raw RGB frames
    local name=$1 size=$2 w h
    w=${size%x*} h=${size#*x}
    case $name in
    mandelbrot) ff -f lavfi -i "mandelbrot=size=$size:rate=10" -frames:v 30 \
        -pix_fmt rgb24 -f rawvideo "$work/$name-$size.rgb" ;;
    gradients) ff -f lavfi -i "gradients=size=$size:rate=10:seed=1" \
        -f lavfi -i "testsrc2=size=$((w / 3))x$((h / 3)):rate=10" \
        -filter_complex "[0][1]overlay=x='t*$((w / 5))':y='t*$((h / 8))'" -frames:v 30 \
        -pix_fmt rgb24 -f rawvideo "$work/$name-$size.rgb" ;;
    esac
}

seconds() { # command... -> wall seconds, best of three
    local best="" start end t
    for _ in 1 2 3; do
        start=$(date +%s%N)
        "$@"
        end=$(date +%s%N)
        t=$(((end - start) / 1000000))
        if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
    done
    awk -v ms="$best" 'BEGIN { printf "%.2f", ms / 1000 }'
}

ours() { "$encode" raw "$1" 100 "$2" "$3"; }
ffmpeg_gif() { # size in out [paletteuse options]
    ff -f rawvideo -pix_fmt rgb24 -s "$1" -r 10 -i "$2" \
        -filter_complex "[0]split[a][b];[a]palettegen[p];[b][p]paletteuse${4:+=$4}" "$3"
}
quality() { # gif reference size -> "psnr ssim"
    local log
    log=$(ffmpeg -hide_banner -nostdin -i "$1" -f rawvideo -pix_fmt rgb24 -s "$3" -r 10 -i "$2" \
        -lavfi "[0]format=gbrp,split[a0][a1];[1]format=gbrp,split[b0][b1];[a0][b0]psnr;[a1][b1]ssim" \
        -f null - 2>&1)
    echo "$(grep -o 'average:[0-9.inf]*' <<<"$log" | tail -n1 | cut -d: -f2)" \
        "$(grep -o 'All:[0-9.]*' <<<"$log" | tail -n1 | cut -d: -f2)"
}

printf '%-11s %-26s %10s %8s %7s\n' clip encoder bytes "PSNR dB" SSIM
for name in mandelbrot gradients; do
    size=480x270
    clip "$name" "$size"
    "$encode" reference "$size" 100 "$work/$name-$size.rgb" "$work/ref.rgb"
    ours "$size" "$work/$name-$size.rgb" "$work/ours.gif"
    ffmpeg_gif "$size" "$work/ref.rgb" "$work/ff.gif"
    ffmpeg_gif "$size" "$work/ref.rgb" "$work/ffnone.gif" dither=none
    for enc in ours ff ffnone; do
        read -r psnr ssim < <(quality "$work/$enc.gif" "$work/ref.rgb" "$size")
        label=$enc
        [ "$enc" = ff ] && label="ffmpeg default"
        [ "$enc" = ffnone ] && label="ffmpeg dither=none"
        [ "$enc" = ours ] && label="Mimora"
        printf '%-11s %-26s %10d %8s %7s\n' "$name" "$label" "$(stat -c %s "$work/$enc.gif")" "$psnr" "$ssim"
    done
done

echo
printf '%-11s %-26s %10s\n' clip "encoder (1280x720)" seconds
for name in mandelbrot gradients; do
    size=1280x720
    clip "$name" "$size"
    "$encode" reference "$size" 100 "$work/$name-$size.rgb" "$work/ref.rgb"
    printf '%-11s %-26s %10s\n' "$name" Mimora "$(seconds ours "$size" "$work/$name-$size.rgb" "$work/ours.gif")"
    printf '%-11s %-26s %10s\n' "$name" "ffmpeg default" "$(seconds ffmpeg_gif "$size" "$work/ref.rgb" "$work/ff.gif")"
    printf '%-11s %-26s %10s\n' "$name" "ffmpeg dither=none" "$(seconds ffmpeg_gif "$size" "$work/ref.rgb" "$work/ff.gif" dither=none)"
done

echo
ff -f lavfi -i "testsrc2=size=1920x1080:rate=10" -frames:v 200 -pix_fmt rgb8 "$work/big.gif"
peak() { /usr/bin/time -f %M -o "$work/peak" "$@" >/dev/null && tail -n1 "$work/peak"; }
held=$(peak "$encode" load "$work/big.gif")
exported=$(peak "$encode" picture "$work/big.gif" "$work/big-out.gif")
echo "1920x1080, 200 frames ($(stat -c %s "$work/big.gif") bytes): holding it $((held / 1024)) MiB," \
    "exporting it $((exported / 1024)) MiB peak: $(((exported - held) / 1024)) MiB above (bar 96)"
