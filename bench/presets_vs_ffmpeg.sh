#!/usr/bin/env bash
# 导出为 against the obvious ffmpeg recipe that meets the same byte limit: the clip fitted to
# the preset's size (letterboxed on white for a box), palettegen + paletteuse, scaled down by
# 10 % until the file fits (Telegram: a still WebP of the first frame, quality 75). Five clips
# of our own making from ffmpeg's sources, 640 x 360, 3 s at 15 fps: a smooth sky, a photo-like
# pan with grain, a cartoon, scrolling text and a dark film. For each clip and preset it prints
# the bytes, PSNR and SSIM against the clip itself (each file's picture, inside a box's bars,
# scaled back to the clip's size, dropped frames repeated), a band measure (PSNR after a 9 x 9 box
# blur of both, where dithering noise averages out and bands stay) and the seconds taken.
# An "exact" row gives the ceiling: the clip's own frames at the preset's full size, unquantised.
# Clips may be named on the command line (default: all five); PRESETS="微信表情 slack" limits the
# presets, OURS_ONLY=1 skips the recipe (its figures are in bench/README.md). Not a test: figures only. ffmpeg is installed for this script alone (setup-deps.sh --peers).
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/own_clips.sh
bench_setup preset_encode

clip() { own_clip "$1" "$work/$1.rgb"; }

# tag limit fit W H: the preset's published limit less 2 % (as Mimora's table), its fit and size
presets=(
    "微信表情 490000 box 240 240"
    "微信 980000 long 480 480"
    "telegram 501760 exact 512 512"
    "discord 9800000 long 1920 1920"
    "slack 125440 box 128 128"
)

fitted() { # fit W H -> the clip's size in the file at scale 1, as "WxH" (the box for a box)
    case $1 in
    box) echo "$2x$3" ;;
    long) awk -v b="$2" 'BEGIN { s = b / 640; if (s > 1) s = 1; printf "%dx%d", 640 * s + 0.5, 360 * s + 0.5 }' ;;
    exact) awk -v b="$2" 'BEGIN { s = b / 640; printf "%dx%d", 640 * s + 0.5, 360 * s + 0.5 }' ;;
    esac
}

fit_filter() { # fit WxH -> ffmpeg filter fitting the clip to WxH (letterboxed on white for a box)
    local w=${2%x*} h=${2#*x}
    if [ "$1" = box ]; then
        echo "scale=$w:$h:force_original_aspect_ratio=decrease:flags=lanczos,pad=$w:$h:(ow-iw)/2:(oh-ih)/2:white"
    else
        echo "scale=$w:$h:flags=lanczos"
    fi
}

ffmpeg_recipe() { # clip fit WxH limit out still -> seconds; scales down until the file fits
    local w=${3%x*} h=${3#*x} f=100 start end tw th
    start=$(date +%s%N)
    while [ "$f" -ge 5 ]; do
        tw=$(((w * f / 100 + 1) / 2 * 2)) th=$(((h * f / 100 + 1) / 2 * 2))
        if [ "$6" = still ]; then
            ff -f rawvideo -pix_fmt rgb24 -s $size -r $rate -i "$work/$1.rgb" -frames:v 1 \
                -vf "$(fit_filter "$2" "${tw}x$th")" -c:v libwebp -quality 75 "$5"
        else
            ff -f rawvideo -pix_fmt rgb24 -s $size -r $rate -i "$work/$1.rgb" -filter_complex \
                "$(fit_filter "$2" "${tw}x$th"),split[a][b];[a]palettegen[p];[b][p]paletteuse" "$5"
        fi
        [ "$(stat -c %s "$5")" -le "$4" ] && break
        f=$((f * 9 / 10))
    done
    end=$(date +%s%N)
    awk -v ns=$((end - start)) 'BEGIN { printf "%.2f", ns / 1e9 }'
}

quality() { # file frames box? [WxH] -> "psnr ssim bandpsnr" against the clip itself: the
    # picture (inside the bars of a box, WxH where given) scaled back to the clip's size, dropped
    # frames repeated
    local log w h pw ph crop=""
    IFS=x read -r w h < <(ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=p=0:s=x "$1")
    if [ "$3" = box ]; then
        # The clip is wider than high: unless told otherwise it fills the box's width.
        pw=$w ph=$((w * 9 / 16))
        if [ -n "${4:-}" ]; then IFS=x read -r pw ph <<<"$4"; fi
        crop="crop=$pw:$ph:$(((w - pw) / 2)):$(((h - ph) / 2)),"
    fi
    log=$(ffmpeg -hide_banner -nostdin -i "$1" -f rawvideo -pix_fmt rgb24 -s $size -r $rate -i "$work/$name.rgb" \
        -lavfi "[0]fps=$rate,${crop}scale=$size:flags=bicubic,format=gbrp,split=3[a0][a1][a2];[1]format=gbrp,split=3[b0][b1][b2];[a0][b0]psnr;[a1][b1]ssim;[a2]boxblur=4:1[c];[b2]boxblur=4:1[d];[c][d]psnr" \
        -frames:v "$2" -f null - 2>&1)
    # The filters report in no fixed order: the plain PSNR is the one made first in the graph.
    local psnrs
    psnrs=$(psnr_values "$log")
    echo "$(sed -n 1p <<<"$psnrs")" \
        "$(grep -o 'All:[0-9.]*' <<<"$log" | tail -n1 | cut -d: -f2)" \
        "$(sed -n 2p <<<"$psnrs")"
}

ceiling() { # clip fit WxH frames -> the PSNR of the clip's own frames at the preset's full size,
    # unquantised (the better of a Lanczos and an area scale-down): what any file of that size
    # and frame count can measure at best
    local best=0 flags vf
    for flags in lanczos area; do
        vf="scale=${3%x*}:${3#*x}:flags=$flags"
        [ "$2" = box ] && vf="$vf:force_original_aspect_ratio=decrease"
        ff -f rawvideo -pix_fmt rgb24 -s $size -r $rate -i "$work/$1.rgb" -frames:v "$4" -vf "$vf" \
            -c:v ffv1 -pix_fmt bgr0 "$work/exact.mkv"
        best=$(awk -v a="$best" -v b="$(quality "$work/exact.mkv" "$4" long | cut -d' ' -f1)" \
            'BEGIN { print (b > a ? b : a) }')
    done
    echo "$best"
}

printf '%-8s %-9s %-7s %9s %8s %6s %7s %7s %6s %s\n' clip preset encoder bytes size "PSNR" SSIM band seconds "frames/tries"
clips=("$@")
[ ${#clips[@]} -gt 0 ] || clips=(sky pan cartoon text dark)
for name in "${clips[@]}"; do
    clip "$name"
    for p in "${presets[@]}"; do
        read -r tag limit fit bw bh <<<"$p"
        if [ -n "${PRESETS:-}" ] && ! grep -qw -- "$tag" <<<"$PRESETS"; then continue; fi
        full=$(fitted "$fit" "$bw" "$bh")
        kind=anim ext=gif frames=45
        if [ "$tag" = telegram ]; then kind=still ext=webp frames=1; fi
        read -r bytes got picture nframes tries secs < <("$encode" "$tag" $size $delay "$work/$name.rgb" "$work/ours.$ext" || true)
        if [ "$bytes" = nothing ]; then
            printf '%-8s %-9s %-7s %9s\n' "$name" "$tag" Mimora "nothing fits"
        else
            read -r psnr ssim band < <(quality "$work/ours.$ext" $frames "$fit" "$picture")
            # A box's picture that uses less of it: both sizes.
            if [ "$fit" = box ] && [ "$picture" != "$(fitted long "$bw")" ]; then got="$got/$picture"; fi
            printf '%-8s %-9s %-7s %9d %8s %6s %7s %7s %6s %s\n' "$name" "$tag" Mimora "$bytes" "$got" \
                "$psnr" "$ssim" "$band" "$secs" "$nframes/$tries"
        fi
        printf '%-8s %-9s %-7s %9s %8s %6s\n' "$name" "$tag" exact - "$full" \
            "$(ceiling "$name" "$fit" "$full" $frames)"
        [ -z "${OURS_ONLY:-}" ] || continue
        secs=$(ffmpeg_recipe "$name" "$fit" "$full" "$limit" "$work/ff.$ext" $kind)
        bytes=$(stat -c %s "$work/ff.$ext")
        got=$(ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=p=0:s=x "$work/ff.$ext")
        read -r psnr ssim band < <(quality "$work/ff.$ext" $frames "$fit")
        printf '%-8s %-9s %-7s %9d %8s %6s %7s %7s %6s\n' "$name" "$tag" ffmpeg "$bytes" "$got" \
            "$psnr" "$ssim" "$band" "$secs"
    done
done
