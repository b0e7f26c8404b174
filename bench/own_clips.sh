# Sourced by the GIF benchmarks: their set-up and the clips of our own making.
# bench_setup TARGET builds bench/TARGET (as $encode), installs the peers, and makes $work,
# removed on exit.
bench_setup() {
    tools/setup-deps.sh --peers
    cmake --preset dev >/dev/null
    cmake --build --preset dev --target "$1" >/dev/null
    encode=$PWD/build/dev/bench/$1
    export QT_QPA_PLATFORM=offscreen DBUS_SESSION_BUS_ADDRESS=disabled:
    XDG_RUNTIME_DIR=$(mktemp -d)
    export XDG_RUNTIME_DIR
    work=$(mktemp -d)
    trap 'rm -rf "$work" "$XDG_RUNTIME_DIR"' EXIT
}

ff() { ffmpeg -hide_banner -nostdin -loglevel error -y "$@"; }

# 640 x 360, 45 frames at 15 fps.
size=640x360
rate=15
delay=67
font=/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc

own_clip() { # name out.rgb: sky, pan (grainy photo-like), cartoon, text (scrolling), dark film
    local source
    [ -f "$work/lines.txt" ] ||
        for i in $(seq 1 40); do echo "第 $i 行：当你终于把动图压进了表情的大小 Mimora"; done >"$work/lines.txt"
    case $1 in
    sky) source="color=s=$size:r=$rate,geq=r='50+90*Y/H+12*sin(X/W*3+T)':g='100+100*Y/H':b='185+60*Y/H+8*sin(Y/H*2-T)'" ;;
    pan) source="mandelbrot=s=$size:r=$rate:start_scale=1.5,noise=alls=14:allf=t" ;;
    cartoon) source="testsrc=s=$size:r=$rate" ;;
    text) source="color=c=white:s=$size:r=$rate,drawtext=fontfile=$font:textfile=$work/lines.txt:fontsize=24:x=20:y=20-t*120:line_spacing=8" ;;
    dark) source="mandelbrot=s=$size:r=$rate:start_scale=2,eq=brightness=-0.3:contrast=0.7,noise=alls=8:allf=t" ;;
    esac
    ff -f lavfi -i "$source" -frames:v 45 -pix_fmt rgb24 -f rawvideo "$2"
}

psnr_values() { # ffmpeg's log -> each psnr filter's average, in the order the graph made them
    grep -o 'Parsed_psnr_[0-9]* .*average:[0-9.inf]*' <<<"$1" |
        sed 's/Parsed_psnr_\([0-9]*\) .*average:\([0-9.inf]*\)/\1 \2/' | sort -n | cut -d' ' -f2
}
