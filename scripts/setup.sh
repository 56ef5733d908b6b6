#!/usr/bin/env bash
# Installs every Debian package the game, its asset generator and its tests need.
set -euo pipefail
PACKAGES=(
    build-essential cmake pkg-config git
    libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
    libphysfs-dev libfontconfig-dev libmp3lame-dev libjpeg-dev
    fonts-noto-cjk fonts-rocknroll fonts-motoya-l-maruberi fonts-motoya-l-cedar fonts-mplus
    fluid-soundfont-gm timgm6mb-soundfont
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    sox libsox-fmt-mp3 zip
)
missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -q
    $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
