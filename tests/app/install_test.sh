#!/bin/sh
# Installs the build into a staging prefix, validates the desktop entry and the AppStream
# metainfo, and plays the installed game headless through a short script with no hint of the
# source tree: it must find its assets and clips under the prefix.
#   install_test.sh BUILD_DIR SCRATCH_DIR
set -eu
build=$1
scratch=$2
rm -rf "$scratch"
stage="$scratch/stage"
cmake --install "$build" --prefix "$stage" > "$scratch.install.log" 2>&1 || {
  cat "$scratch.install.log"; exit 1; }
id=org.mergeforge.MergeForge
for size in 16 24 32 48 64 128 256 512; do
  test -s "$stage/share/icons/hicolor/${size}x${size}/apps/$id.png" || {
    echo "no ${size}x${size} icon"; exit 1; }
done
desktop-file-validate "$stage/share/applications/$id.desktop"
appstreamcli validate --no-net --pedantic "$stage/share/metainfo/$id.metainfo.xml" > "$scratch.appstream.log" 2>&1 || {
  cat "$scratch.appstream.log"; exit 1; }

cat > "$scratch/play.txt" <<'SCRIPT'
wait-for meleeBtn
tap meleeBtn
wait 0.5
dump state.json
quit
SCRIPT
data="$scratch/data"
(cd "$scratch" && env -u MF_ASSETS_DIR -u MF_AUDIO_DIR SDL_AUDIODRIVER=dummy \
  "$stage/bin/mergeforge" --headless --mute --data-dir "$data" --script play.txt)
grep -q "assets from $stage/share/mergeforge; sound clips from $stage/share/mergeforge/audio" \
  "$data/mergeforge.log" || { echo "the installed game did not read its own assets"; cat "$data/mergeforge.log"; exit 1; }
grep -q '"type": *"Melee"' "$scratch/state.json" || { echo "no unit bought"; cat "$scratch/state.json"; exit 1; }
"$stage/bin/mergeforge" --version
rm -rf "$scratch" "$scratch.install.log" "$scratch.appstream.log"
echo "installed game played"
