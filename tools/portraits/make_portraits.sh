#!/bin/sh
# Re-makes the shipped hero portraits: runs the portrait studio through SDL's offscreen driver into
# a scratch data folder, then crops its captures into assets/portraits.
#   tools/portraits/make_portraits.sh [BUILD_DIR]      (default: build)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
cmake --build "$build" --target mergeforge mergeforge_portraits
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
  "$build/app/mergeforge" --capture-portraits --mute --size 540x960 --data-dir "$scratch"
"$build/app/mergeforge_portraits" "$scratch/Game/Screenshots" "$root/assets/portraits"
