#!/usr/bin/env bash
# The installed size of the game, stripped, as a player's machine would hold it.
#
#   bench/install_size.sh [BUILD_DIR]      default: build
#
# Builds nothing: BUILD_DIR must be built (cmake --build BUILD_DIR). Installs it into a temporary
# prefix (cmake --install), strips the executables there and prints the bytes of each part: the
# three executables, the sounds, the other data, the whole install, and the game's own download
# (the whole install without the two tools, mergeforge-save and mergeforge-content). Goals: the
# whole install at most 8 MB, the game's own at most 5 MB (1 MB = 1,000,000 bytes). Exit status:
# 0 goals met, 1 a goal missed, 2 the install failed.
set -euo pipefail
export LC_ALL=C

BUILD_DIR=${1:-build}
WHOLE_GOAL_MB=8
GAME_GOAL_MB=5

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/prefix"
if ! cmake --install "$BUILD_DIR" --prefix "$prefix" >"$scratch/install.txt" 2>&1; then
  echo "install_size: cmake --install $BUILD_DIR failed:" >&2
  cat "$scratch/install.txt" >&2
  exit 2
fi
strip --strip-unneeded "$prefix"/games/* "$prefix"/bin/*

bytes() { if [ -e "$1" ]; then du -sb --apparent-size "$1" | awk '{print $1}'; else echo 0; fi; }
whole=$(bytes "$prefix")
game=$(bytes "$prefix/games/mergeforge")
content=$(bytes "$prefix/bin/mergeforge-content")
save=$(bytes "$prefix/bin/mergeforge-save")
sounds=$(bytes "$prefix/share/mergeforge/audio")
data=$(bytes "$prefix/share")
formats=$(find "$prefix/share/mergeforge/audio" -type f -printf '%f\n' 2>/dev/null |
  sed -nE 's/.*\.([a-z0-9]+)$/\1/p' | sort -u | paste -sd, -)

awk -v whole="$whole" -v game="$game" -v content="$content" -v save="$save" -v sounds="$sounds" \
  -v data="$data" -v formats="${formats:-none}" -v wg="$WHOLE_GOAL_MB" -v gg="$GAME_GOAL_MB" '
function mb(b) { return b / 1000000 }
BEGIN {
  own = whole - content - save
  printf "install_size (stripped, MB)\n"
  printf "  mergeforge          %6.2f\n", mb(game)
  printf "  mergeforge-content  %6.2f\n", mb(content)
  printf "  mergeforge-save     %6.2f\n", mb(save)
  printf "  sounds (%s)%*s%6.2f\n", formats, 11 - length(formats), "", mb(sounds)
  printf "  other data          %6.2f\n", mb(data - sounds)
  printf "whole install         %6.2f   (goal <= %d MB)  %s\n", mb(whole), wg, mb(whole) <= wg ? "met" : "MISSED"
  printf "the game'"'"'s own        %6.2f   (goal <= %d MB)  %s\n", mb(own), gg, mb(own) <= gg ? "met" : "MISSED"
  exit (mb(whole) <= wg && mb(own) <= gg) ? 0 : 1
}'
