#!/usr/bin/env bash
# Installs every Debian package that building, testing and the demo need.
# Idempotent: when everything is already present it only checks and returns.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git python3 file
  libgtest-dev libgmock-dev libbenchmark-dev
  retroarch-dev retroarch xvfb xauth libgl1-mesa-dri
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev fonts-dejavu-core
  zlib1g-dev libminizip-dev libmpeg2-4-dev mpeg2dec libvorbis-dev libogg-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev libyuv-dev ffmpeg
  liblua5.1-0-dev lua-lpeg-dev lua-cjson-dev lua-bitop-dev lua-md5-dev lua-socket-dev
  libegl-dev libgles-dev libgl-dev libegl1-mesa-dev libgbm-dev mesa-utils libvulkan-dev mesa-vulkan-drivers
  libegl-mesa0 glslang-tools vulkan-validationlayers
  libpng-dev
  z80asm pasmo cc65 xa65 nasm
  nlohmann-json3-dev libx86emu-dev
  valgrind
  clang libclang-rt-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#packages[@]} packages present"
  exit 0
fi

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
echo "install-deps: installing ${#missing[@]} packages: ${missing[*]}"
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
echo "install-deps: done"
