#!/usr/bin/env bash
# Installs what Mimora needs on Debian 12; quick when all is there.
#   tools/setup-deps.sh          what building and running need
#   tools/setup-deps.sh --test   that, and what the tests, benchmarks and package check need
#   tools/setup-deps.sh --peers  that, and the peer programs the GIF benchmark compares with
set -euo pipefail

# Building and running.
build_and_run=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 qt6-qpa-plugins qt6-wayland
    qt6-image-formats-plugins libgl-dev
    qt6-translations-l10n
    libpng-dev libjpeg62-turbo-dev libicu-dev libwebp-dev libwayland-dev libxcb-res0-dev
    libwayland-bin
    libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
    gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-libav
    fonts-noto-cjk fonts-noto-color-emoji fonts-bebas-neue librsvg2-bin
)

# Tests, benchmarks, sanitizers, template generation and the package check.
test_tools=(
    clang libclang-rt-14-dev libbenchmark-dev libjpeg-turbo-progs fonts-dejavu-extra
    time xvfb xauth xdotool xclip x11-utils x11-xserver-utils imagemagick dbus appstream
    desktop-file-utils file ccache gstreamer1.0-tools
    sway grim wtype wl-clipboard xfce4-clipman mate-settings-daemon
    python3 python3-pytest python3-pil python3-dbus python3-gi python3-xlib
    debootstrap lintian
)

# Only the GIF benchmarks (bench/gif_vs_ffmpeg.sh, bench/presets_vs_ffmpeg.sh): never a dependency
# of the program or of its tests. gifski, a third peer, comes from npm into a git-ignored folder
# (bench/gifski.sh, with npm where it is), is licensed AGPL and is never linked or shipped.
benchmark_peers=(ffmpeg gifsicle)

packages=("${build_and_run[@]}")
case "${1:-}" in
--test) packages+=("${test_tools[@]}") ;;
--peers) packages+=("${test_tools[@]}" "${benchmark_peers[@]}") ;;
"") ;;
*)
    echo "usage: $0 [--test|--peers]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
