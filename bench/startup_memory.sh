#!/usr/bin/env bash
# Start-up time and peak memory of the windowed game, side by side with a bare SDL2 + OpenGL ES 3.0
# window (bench/bare_window: the game's window and context, cleared and swapped once).
#
#   bench/startup_memory.sh [BUILD_DIR] [K] [first|returning]      defaults: build, 15, first
#
# Builds nothing: BUILD_DIR must hold app/mergeforge and bench/bare_window/mergeforge_bare_window
# (cmake --build BUILD_DIR --target mergeforge mergeforge_bare_window). Runs the two programs
# alternately K times each, through SDL's offscreen video driver, every run with a fresh data folder
# (XDG_DATA_HOME), so the game starts as on its first launch; "returning" gives every game run one
# data folder kept from a first run before the rounds (the save, the log and the programs kept
# in its cache), as a returning player starts. The game runs with
# --quit-when-interactive and stops right after its first interactive frame; the bare window stops
# after its first frame. For each run it takes:
#   start-up   from the launch (the shell's clock just before /usr/bin/time starts the program) to
#              the unix time on the program's "startup: ..." line, printed once the frame is drawn;
#              the exec and the dynamic loader count too
#   in-process the milliseconds on that line, from the program's own static start
#   peak       the maximum resident set size that /usr/bin/time -v (GNU time) reports
# and prints the medians and the ratios against the goals: start-up at most 1.5 x the bare
# window's, peak memory at most the bare window's + 48 MB. In the same rounds it runs the game
# headless for HEADLESS_FRAMES frames (no window, no GPU) beside the same executable's --version
# (its libraries loaded, nothing built) and checks the headless peak against 24 MB in all. The
# windowed runs mix their sound into a file of their own (SDL's disk driver), as a device would
# take it; the headless ones run on SDL's dummy driver, which nobody hears, so they decode no
# sound at all (a caller's own SDL_AUDIODRIVER wins for both). Exit status: 0 goals met, 1 a goal
# missed, 2 a run failed.
set -euo pipefail
export LC_ALL=C

BUILD_DIR=${1:-build}
RUNS=${2:-15}
MODE=${3:-first}
GAME="$BUILD_DIR/app/mergeforge"
BARE="$BUILD_DIR/bench/bare_window/mergeforge_bare_window"
TIME=/usr/bin/time
START_RATIO_GOAL=1.5
PEAK_EXTRA_GOAL_MB=48
HEADLESS_PEAK_GOAL_MB=24
HEADLESS_FRAMES=600

for exe in "$GAME" "$BARE"; do
  if [ ! -x "$exe" ]; then
    echo "startup_memory: $exe is missing; build it first" >&2
    exit 2
  fi
done
if ! "$TIME" -v true >/dev/null 2>&1; then
  echo "startup_memory: $TIME is not GNU time (Debian package 'time'; scripts/setup installs it)" >&2
  exit 2
fi
if [ "$MODE" != first ] && [ "$MODE" != returning ]; then
  echo "startup_memory: the mode is first or returning, got '$MODE'" >&2
  exit 2
fi
if ! [[ "$RUNS" =~ ^[1-9][0-9]*$ ]]; then
  echo "startup_memory: K must be a whole number from 1 up, got '$RUNS'" >&2
  exit 2
fi

export SDL_VIDEODRIVER=offscreen
WINDOW_AUDIO=${SDL_AUDIODRIVER:-disk}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# One run: prints "startup_ms inprocess_ms peak_kb", or fails with the program's output.
measure() {
  local name=$1
  shift
  local dir data
  dir=$(mktemp -d "$scratch/$name.XXXX")
  data=$dir
  if [ "$name" = game ] && [ "$MODE" = returning ]; then data="$scratch/returning"; fi
  local launch=$EPOCHREALTIME
  if ! XDG_DATA_HOME="$data" SDL_AUDIODRIVER="$WINDOW_AUDIO" SDL_DISKAUDIOFILE="$dir/mixed.raw" \
    timeout 120 "$TIME" -v -o "$dir/time.txt" "$@" >"$dir/out.txt" 2>&1; then
    echo "startup_memory: $name failed:" >&2
    cat "$dir/out.txt" >&2
    return 1
  fi
  local line
  line=$(grep -m1 -E 'startup: first (interactive )?frame after [0-9.]+ ms, at unix time [0-9.]+' \
    "$dir/out.txt" || true)
  if [ -z "$line" ]; then
    echo "startup_memory: $name printed no start-up line:" >&2
    cat "$dir/out.txt" >&2
    return 1
  fi
  local peak
  peak=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$dir/time.txt")
  echo "$line" | sed -E 's/.* after ([0-9.]+) ms, at unix time ([0-9.]+).*/\1 \2/' |
    awk -v launch="$launch" -v peak="$peak" '{printf "%.1f %.1f %d\n", ($2 - launch) * 1000, $1, peak}'
}

# One headless run or a --version: prints its peak in kB, or fails with the program's output.
peak_of() {
  local name=$1
  shift
  local dir
  dir=$(mktemp -d "$scratch/$name.XXXX")
  if ! XDG_DATA_HOME="$dir" timeout 120 "$TIME" -v -o "$dir/time.txt" "$@" >"$dir/out.txt" 2>&1; then
    echo "startup_memory: $name failed:" >&2
    cat "$dir/out.txt" >&2
    return 1
  fi
  awk -F': ' '/Maximum resident set size/ {print $2}' "$dir/time.txt"
}

median() {
  sort -g | awk '{v[NR] = $1} END {if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}

: >"$scratch/game.txt"
: >"$scratch/bare.txt"
: >"$scratch/headless.txt"
: >"$scratch/version.txt"
echo "startup_memory: $RUNS runs each of $GAME and $BARE (video offscreen, sound $WINDOW_AUDIO," \
  "headless $SDL_AUDIODRIVER, $MODE start)"
if [ "$MODE" = returning ]; then
  mkdir -p "$scratch/returning"
  measure game "$GAME" --quit-when-interactive >/dev/null || exit 2
fi
for ((i = 1; i <= RUNS; i++)); do
  # The order swaps every round, so a drift of the machine's load falls on both alike.
  if ((i % 2)); then order="bare game"; else order="game bare"; fi
  for which in $order; do
    if [ "$which" = bare ]; then
      measure bare "$BARE" --frames 1 >>"$scratch/bare.txt" || exit 2
    else
      measure game "$GAME" --quit-when-interactive >>"$scratch/game.txt" || exit 2
    fi
  done
  peak_of headless "$GAME" --headless --frames "$HEADLESS_FRAMES" >>"$scratch/headless.txt" || exit 2
  peak_of version "$GAME" --version >>"$scratch/version.txt" || exit 2
done

median_of() { awk -v c="$1" '{print $c}' "$2" | median; }
game_start=$(median_of 1 "$scratch/game.txt")
bare_start=$(median_of 1 "$scratch/bare.txt")
game_inproc=$(median_of 2 "$scratch/game.txt")
bare_inproc=$(median_of 2 "$scratch/bare.txt")
game_peak=$(median_of 3 "$scratch/game.txt")
bare_peak=$(median_of 3 "$scratch/bare.txt")
headless_peak=$(median_of 1 "$scratch/headless.txt")
version_peak=$(median_of 1 "$scratch/version.txt")

awk -v gs="$game_start" -v bs="$bare_start" -v gi="$game_inproc" -v bi="$bare_inproc" \
  -v gp="$game_peak" -v bp="$bare_peak" -v rg="$START_RATIO_GOAL" -v pg="$PEAK_EXTRA_GOAL_MB" \
  -v hp="$headless_peak" -v vp="$version_peak" -v hg="$HEADLESS_PEAK_GOAL_MB" -v hf="$HEADLESS_FRAMES" '
BEGIN {
  ratio = gs / bs
  extra = (gp - bp) / 1024
  printf "                      game      bare\n"
  printf "start-up (ms)     %9.1f %9.1f   ratio %.2f x (goal <= %.1f x)  %s\n", gs, bs, ratio, rg,
         ratio <= rg ? "met" : "MISSED"
  printf "  in-process (ms) %9.1f %9.1f   ratio %.2f x\n", gi, bi, gi / bi
  printf "peak memory (MB)  %9.1f %9.1f   +%.1f MB (goal <= +%d MB)  %s\n", gp / 1024, bp / 1024,
         extra, pg, extra <= pg ? "met" : "MISSED"
  printf "headless peak (MB) %8.1f %9.1f   (%d frames; beside it --version; goal <= %d MB)  %s\n",
         hp / 1024, vp / 1024, hf, hg, hp / 1024 <= hg ? "met" : "MISSED"
  printf "(medians of the runs)\n"
  exit (ratio <= rg && extra <= pg && hp / 1024 <= hg) ? 0 : 1
}'
