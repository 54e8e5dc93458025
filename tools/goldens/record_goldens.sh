#!/bin/sh
# Records the golden pictures again from the current game: plays tests/app/desktop/golden/scenes.txt
# with the same arguments as the GoldenPictures test and copies the screenshots over the recorded
# ones. Run it only after a change meant to alter the look, and look at every picture before
# committing it.
#   tools/goldens/record_goldens.sh [BUILD_DIR]      (default: build)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
cmake --build "$build" --target mergeforge
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$build/app/mergeforge" \
  --fixed-clock --seed 7 --mute --ads none --time-server http://127.0.0.1:9/ --size 270x480 \
  --data-dir "$scratch/data" --script "$root/tests/app/desktop/golden/scenes.txt"
for scene in board fight end card settings; do
  cp "$scratch/$scene.png" "$root/tests/app/desktop/golden/$scene.png"
done
echo "golden pictures recorded in tests/app/desktop/golden"
