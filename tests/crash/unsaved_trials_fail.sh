#!/usr/bin/env bash
# Trials that never meet a save must fail, not print "0 lost": a writer on a disk that takes no
# byte (a file-size limit of 0 stands in for a full file system) and a "game" that exits at once.
#   unsaved_trials_fail.sh CRASH_TRIALS SCRATCH_DIR
set -uo pipefail
trials="$1"
scratch="$2"
rm -rf "$scratch"
mkdir -p "$scratch"
failed=0

expect() {  # NAME STATUS TEXT -- COMMAND...
  local name="$1" want="$2" text="$3"
  shift 4
  local out status
  out="$("$@" 2>&1)"
  status=$?
  printf '%s: status %s\n%s\n' "$name" "$status" "$out"
  if [ "$status" -ne "$want" ] || ! grep -qF -- "$text" <<<"$out"; then
    echo "$name: expected status $want and \"$text\"" >&2
    failed=1
  fi
}

expect "full disk" 2 "the reference writer did not save" -- \
  bash -c 'trap "" XFSZ; ulimit -f 0; exec "$0" --trials 5 --seed 1 --data-dir "$1"' "$trials" \
  "$scratch/full"
expect "game exits at once" 2 "the reference run did not play" -- \
  "$trials" --game "$(command -v true)" --trials 5 --seed 1 --data-dir "$scratch/at-once"
rm -rf "$scratch"
exit "$failed"
