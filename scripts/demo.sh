#!/usr/bin/env bash
# Installs what is needed, builds the core and runs it on the bundled demo content.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
scripts/build.sh release >/dev/null
echo "The demo front end is not built yet: the core is at build/release/lorvek_libretro.so"
