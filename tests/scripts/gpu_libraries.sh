#!/usr/bin/env bash
# The core takes every OpenGL and Vulkan entry point from the front end at run time: it links no
# OpenGL, EGL, GLES or Vulkan library and leaves no gl*, egl* or vk* symbol for the loader to bind.
# Usage: gpu_libraries.sh <core library> <build folder>
set -euo pipefail
core=$(realpath "$1")
fail() { echo "FAIL: $*"; exit 1; }

needed=$(readelf -d "$core" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[ -n "$needed" ] || fail "cannot read the libraries $core needs"
gpu_libraries=$(grep -iE '^lib(GL|GLX|GLdispatch|OpenGL|EGL|GLES|vulkan)[^a-z]' <<<"$needed" || true)
[ -z "$gpu_libraries" ] || fail "$core links $gpu_libraries"
gpu_symbols=$(nm -D --undefined-only "$core" | awk '{print $NF}' | grep -E '^(gl|egl|vk)[A-Z]' || true)
[ -z "$gpu_symbols" ] || fail "$core leaves GPU symbols to the loader: $gpu_symbols"
echo "ok: $core links none of the GPU libraries"
