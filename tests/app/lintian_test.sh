#!/bin/sh
# Packs the build into a .deb in a scratch folder and runs lintian on it: no error may be
# reported (warnings and notes are printed for the reader).
#   lintian_test.sh BUILD_DIR SCRATCH_DIR
set -eu
build=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"
cpack -G DEB -B "$scratch" --config "$build/CPackConfig.cmake" > "$scratch/cpack.log" 2>&1 || {
  cat "$scratch/cpack.log"; exit 1; }
deb=$(echo "$scratch"/mergeforge_*.deb)
test -f "$deb" || { echo "cpack made no package"; cat "$scratch/cpack.log"; exit 1; }
lintian --fail-on error "$deb"
rm -rf "$scratch"
echo "lintian reports no error"
