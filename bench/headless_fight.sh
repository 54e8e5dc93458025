#!/usr/bin/env bash
# The whole headless game through a 20-against-20 fight, beside the same game started the same way
# that quits where the fight would begin (the bare reference), in the same rounds.
#
#   bench/headless_fight.sh [BUILD_DIR] [K]      defaults: build, 9
#
# Builds nothing: BUILD_DIR must hold app/mergeforge and app/mergeforge-save (cmake --build
# BUILD_DIR --target mergeforge mergeforge-save). Every run gets a fresh data folder under a
# temporary folder of its own, with a profile imported by mergeforge-save: level 47 (the first
# layout with twenty enemies: ten melee and ten ranged heroes) and an army of ten melee and ten
# ranged heroes filling the player's half. Both runs start the real executable headless with the
# same seed and a script that waits for the Fight button, a second more, and writes the game's
# state; the fight run then taps the button, lets 22 s of game time pass (the fight, about 21.6 s,
# and its end) and writes the state again, which must show the level's end, while the reference
# quits at once. The internet time is asked of a closed loopback port, so its failure
# comes at once instead of after the fetch's time-outs (a headless frame waits in real time while
# a fetch is pending). Runs alternate, fight and reference, K times; the script prints each
# round, the medians of the wall time (the shell's clock around each process), the fight's game
# seconds (from the two dumps) and the headless game's speed in the fight: game seconds over the
# fight run's wall time less the reference's, with the goal of 1000 x real time. Exit status: 0
# goal met, 1 goal missed, 2 a run failed.
set -euo pipefail
export LC_ALL=C

BUILD_DIR=${1:-build}
RUNS=${2:-9}
GAME="$BUILD_DIR/app/mergeforge"
SAVE="$BUILD_DIR/app/mergeforge-save"
GOAL=1000
SEED=19
FIGHT_SECONDS=22

for exe in "$GAME" "$SAVE"; do
  if [[ ! -x "$exe" ]]; then
    echo "headless_fight: $exe is missing; build it first" >&2
    exit 2
  fi
done
# The game runs from its data folder: a build folder named relative to here, or absolute, works.
GAME="$(cd "$(dirname "$GAME")" && pwd)/$(basename "$GAME")"

WORK=$(mktemp -d "${TMPDIR:-/tmp}/mf-headless-fight.XXXXXX")
# KEEP=DIR keeps the last fight's dumps there (the outcome, to compare two builds); a run that
# failed before them still leaves no temporary folder behind.
trap 'if [[ -n "${KEEP:-}" ]]; then cp "$WORK/fight-$RUNS/"*.json "$KEEP/" 2>/dev/null || true; fi; rm -rf "$WORK"' EXIT

# The army: melee heroes in the two front rows, ranged heroes in the two back rows, at level 5
# (4 counted from 0), as the enemies of level 47 stand.
units=""
for row in 0 1 2 3; do
  for x in -2 -1 0 1 2; do
    type=$((row >= 2 ? 0 : 1))
    units+="${units:+,}{\"type\":$type,\"level\":4,\"xzPos\":{\"x\":\"$x\",\"y\":\"$row\"}}"
  done
done
cat >"$WORK/profile.json" <<EOF
{"coin":0,"level":46,"removedAds":false,"adsCount":0,"lastLogin":0,"units":[$units]}
EOF

# A second on the board first, so that the internet time's fetch (its library is loaded then)
# falls in both runs. The fight lasts about 21.6 s of game time at this seed; a plain wait, not a
# wait-for, so that no search of the scene each frame is timed with it.
cat >"$WORK/fight.txt" <<EOF
wait-for startFightBtn
wait 1
dump before.json
tap startFightBtn
wait $FIGHT_SECONDS
dump after.json
quit
EOF
cat >"$WORK/bare.txt" <<'EOF'
wait-for startFightBtn
wait 1
dump before.json
quit
EOF

now_ns() { date +%s%N; }

# run KIND ROUND: prints the wall milliseconds of one run; its data folder stays for the dumps.
run() {
  local kind=$1 round=$2
  local dir="$WORK/$kind-$round"
  mkdir -p "$dir"
  "$SAVE" --data-dir "$dir" import "$WORK/profile.json" >/dev/null
  local start end
  start=$(now_ns)
  if ! (cd "$dir" && SDL_AUDIODRIVER=dummy "$GAME" --headless --data-dir "$dir" \
    --seed "$SEED" --ads none --time-server http://127.0.0.1:9/ --script "$WORK/$kind.txt" \
    >"$dir/out.txt" 2>&1); then
    echo "headless_fight: the $kind run failed; its output:" >&2
    cat "$dir/out.txt" >&2
    exit 2
  fi
  end=$(now_ns)
  echo $(((end - start) / 1000))
}

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

json_number() { sed -n "s/.*\"$2\": *\([-0-9.e]*\).*/\1/p" "$1" | head -1; }

fight_us=()
bare_us=()
game_s=""
echo "round  fight ms  reference ms  fight game s"
for round in $(seq 1 "$RUNS"); do
  f=$(run fight "$round")
  b=$(run bare "$round")
  dir="$WORK/fight-$round"
  t0=$(json_number "$dir/before.json" time)
  t1=$(json_number "$dir/after.json" time)
  enemies=$(grep -o '"enemy": *true' "$dir/before.json" | wc -l)
  mine=$(grep -o '"enemy": *false' "$dir/before.json" | wc -l)
  if [[ "$enemies" != 20 || "$mine" != 20 ]]; then
    echo "headless_fight: the board holds $mine against $enemies units, not 20 against 20" >&2
    exit 2
  fi
  if ! grep -q '"stage": *"End"' "$dir/after.json"; then
    echo "headless_fight: the fight had not ended after $FIGHT_SECONDS s of game time" >&2
    exit 2
  fi
  game_s=$(awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.3f", b - a}')
  fight_us+=("$f")
  bare_us+=("$b")
  awk -v f="$f" -v b="$b" -v g="$game_s" -v r="$round" \
    'BEGIN {printf "%5d  %8.1f  %12.1f  %12s\n", r, f / 1000, b / 1000, g}'
done

fm=$(printf '%s\n' "${fight_us[@]}" | median)
bm=$(printf '%s\n' "${bare_us[@]}" | median)
awk -v f="$fm" -v b="$bm" -v g="$game_s" -v goal="$GOAL" 'BEGIN {
  fight = (f - b) / 1e6
  printf "medians: fight run %.1f ms, reference %.1f ms; the fight %.1f ms of wall for %s s of game\n", f / 1000, b / 1000, fight * 1000, g
  x = (fight > 0) ? g / fight : 0
  verdict = (x >= goal) ? "met" : "MISSED"
  printf "the whole headless game in the fight: %.0f x real time (goal %d x): %s\n", x, goal, verdict
  exit (x >= goal) ? 0 : 1
}'
