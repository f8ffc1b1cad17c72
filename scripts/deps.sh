#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing: SDL 2's headers for the window,
# input and sound (SDL itself is loaded at run time), and for the window's tests an X server of
# their own (xvfb), xdotool and xwd (x11-apps).
set -euo pipefail
pkgs=(build-essential cmake ninja-build pkg-config ccache lld
      libegl-dev libgl-dev libegl-mesa0 libgl1-mesa-dri
      libgtest-dev libgmock-dev libbenchmark-dev
      liblua5.1-0-dev zlib1g-dev libminizip-dev libfreetype-dev
      libcurl4-openssl-dev libssl-dev libpng-dev libjpeg62-turbo-dev libexpat1-dev
      fonts-wqy-microhei fonts-dejavu-core
      glslang-dev libspirv-cross-c-shared-dev flex bison
      libsdl2-dev libx11-dev
      xvfb xdotool x11-apps)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi
