#!/bin/sh
# The game's window on a real X server (Xvfb): its class is the desktop entry's StartupWMClass, so
# the desktop groups it under its entry, and it carries the game's icon.
#   window_identity_test.sh GAME DESKTOP_FILE SCRATCH_DIR
set -eu
game=$1
desktop=$2
scratch=$3
rm -rf "$scratch"
mkdir -p "$scratch"
xvfb_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2> /dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null
  true
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 640x1000x24 -nolisten tcp 3> "$scratch/display" 2> "$scratch/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$scratch/display" ] && break
  sleep 0.1
done
[ -s "$scratch/display" ] || { echo "Xvfb did not start"; cat "$scratch/xvfb.log"; exit 1; }
DISPLAY=:$(cat "$scratch/display")
export DISPLAY

printf 'wait-for meleeBtn\nwait 30\nquit\n' > "$scratch/idle.txt"
env -u WAYLAND_DISPLAY -u SDL_VIDEO_X11_WMCLASS SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
  "$game" --mute --data-dir "$scratch/data" --script "$scratch/idle.txt" > "$scratch/game.log" 2>&1 &
game_pid=$!
# The game logs the window once it is made, icon and all.
for _ in $(seq 300); do
  grep -q "on the x11 video driver" "$scratch/data/mergeforge.log" 2> /dev/null && break
  kill -0 "$game_pid" 2> /dev/null || { echo "the game ended early"; cat "$scratch/game.log"; exit 1; }
  sleep 0.1
done
window=""
for _ in $(seq 50); do
  window=$(xwininfo -root -tree 2> /dev/null | awk '/"MergeForge"/ { print $1; exit }')
  [ -n "$window" ] && break
  kill -0 "$game_pid" 2> /dev/null || { echo "the game ended early"; cat "$scratch/game.log"; exit 1; }
  sleep 0.1
done
[ -n "$window" ] || { echo "no MergeForge window"; cat "$scratch/game.log"; exit 1; }

expected=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[ -n "$expected" ] || { echo "$desktop has no StartupWMClass"; exit 1; }
class=$(xprop -id "$window" WM_CLASS)
echo "$class"
case $class in
  *"\"$expected\", \"$expected\"") ;;
  *) echo "the window's class is not $expected"; exit 1 ;;
esac
# _NET_WM_ICON: the picture's width and height, then its pixels (ARGB), most of them drawn.
xprop -id "$window" -f _NET_WM_ICON 32c _NET_WM_ICON > "$scratch/icon"
case $(head -c 40 "$scratch/icon") in
  "_NET_WM_ICON(CARDINAL) = 256, 256,"*) ;;
  *) echo "the window has no 256-pixel icon: $(head -c 200 "$scratch/icon")"; exit 1 ;;
esac
drawn=$(sed 's/^[^=]*= 256, 256, //' "$scratch/icon" | tr ',' '\n' | grep -cvx ' *0' || true)
[ "$drawn" -gt 30000 ] || { echo "the window's icon is nearly empty ($drawn of 65536 pixels)"; exit 1; }
if grep -q "no icon from" "$scratch/data/mergeforge.log"; then
  grep "no icon from" "$scratch/data/mergeforge.log"; exit 1
fi
kill "$game_pid"
wait "$game_pid" 2> /dev/null || true
game_pid=""
rm -rf "$scratch"
echo "window class and icon as the desktop entry says"
