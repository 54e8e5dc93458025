#!/bin/sh
# Installs the build into a staging prefix, validates the desktop entry and the AppStream
# metainfo, checks the manual pages and the package documents, and plays the installed game
# headless through a short script with no hint of the source tree: it must find its assets and
# clips under the prefix.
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
grep -qx "StartupWMClass=$id" "$stage/share/applications/$id.desktop" || {
  echo "the desktop entry does not name the window's class"; exit 1; }
metainfo="$stage/share/metainfo/$id.metainfo.xml"
appstreamcli validate --no-net --pedantic "$metainfo" > "$scratch.appstream.log" 2>&1 || {
  cat "$scratch.appstream.log"; exit 1; }
# What Debian 12's AppStream reads of it: the developer, the homepage, a dated release and
# screenshots whose pictures the install ships.
appstreamcli convert --format=yaml "$metainfo" "$scratch.appstream.yml" > /dev/null
for key in DeveloperName: '  homepage: https://' Screenshots: '  unix-timestamp: '; do
  grep -q "^$key" "$scratch.appstream.yml" || { echo "AppStream reads no $key"; cat "$scratch.appstream.yml"; exit 1; }
done
shots=$(sed -n 's|.*<image[^>]*>.*/screenshots/\([^<]*\)</image>.*|\1|p' "$metainfo")
[ -n "$shots" ] || { echo "no screenshots in the metainfo"; exit 1; }
for shot in $shots; do
  test -s "$stage/share/mergeforge/screenshots/$shot" || { echo "screenshot $shot is not installed"; exit 1; }
done

# The manual pages are made from the programs' --help, so each lists the programs' own options.
for entry in man6/mergeforge.6:data man1/mergeforge-save.1:data man1/mergeforge-content.1:assets; do
  page=${entry%%:*}
  option=${entry##*:}
  gzip -dc "$stage/share/man/$page.gz" > "$scratch.page" || { echo "no manual page $page"; exit 1; }
  grep -q "^\\\\fB\\\\-\\\\-$option" "$scratch.page" || { echo "$page does not list its --$option"; exit 1; }
  if grep -q "$build\\|${HOME:-$build}/" "$scratch.page"; then echo "$page names the build's folders"; exit 1; fi
done
test -s "$stage/share/doc/mergeforge/copyright" || { echo "no copyright file"; exit 1; }
gzip -t "$stage/share/doc/mergeforge/changelog.Debian.gz" || { echo "no changelog"; exit 1; }
test -x "$stage/bin/mergeforge-save" && test -x "$stage/bin/mergeforge-content" || {
  echo "the tools are not in bin/"; exit 1; }

cat > "$scratch/play.txt" <<'SCRIPT'
wait-for meleeBtn
tap meleeBtn
wait 0.5
dump state.json
quit
SCRIPT
data="$scratch/data"
(cd "$scratch" && env -u MF_ASSETS_DIR -u MF_AUDIO_DIR SDL_AUDIODRIVER=dummy \
  "$stage/games/mergeforge" --headless --mute --data-dir "$data" --script play.txt)
grep -q "assets from $stage/share/mergeforge; sound clips from $stage/share/mergeforge/audio" \
  "$data/mergeforge.log" || { echo "the installed game did not read its own assets"; cat "$data/mergeforge.log"; exit 1; }
grep -q '"type": *"Melee"' "$scratch/state.json" || { echo "no unit bought"; cat "$scratch/state.json"; exit 1; }
"$stage/games/mergeforge" --version
rm -rf "$scratch" "$scratch.install.log" "$scratch.appstream.log" "$scratch.appstream.yml" "$scratch.page"
echo "installed game played"
