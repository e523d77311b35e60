#!/usr/bin/env bash
# Installs the Debian packages the game, its tools and its tests need; skips what is present.
set -euo pipefail
pkgs=(
  build-essential cmake ninja-build pkg-config gettext
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev libgl-dev libxcb1-dev qt6-translations-l10n
  libjpeg62-turbo-dev libjpeg-turbo-progs libpng-dev libvips-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-noto-cjk
  xvfb xdotool x11-utils imagemagick xclip openbox
  pulseaudio pulseaudio-utils
  desktop-file-utils appstream lintian
)
missing=()
for p in "${pkgs[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
