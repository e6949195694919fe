#!/usr/bin/env bash
# With the GUI shown, what a person does in it stays in it: a drag inside the Log
# window, W held and the path's keys typed into its filter, and a drag of a control
# panel slider leave the camera where it was, as the control panel's "Capture" reports
# it. With the GUI hidden, a drag over the scene turns the camera a sixth of a degree
# per pixel. Escape still ends the demo while the filter has the keyboard. The demo runs
# in a copy of the asset tree, so the committed camera path is never touched.
set -uo pipefail
# Mesa reports every GL error on the console with this set.
export MESA_DEBUG=1
demo=$1
out=$2/gui_keeps_input
. "$(dirname "$0")/lib.bash"
run_in_asset_copy "$out" "$demo"
log=$out/console.log

count() { grep -cF -- "$1" "$log"; }

# frames N: lets N frames pass. F2 logs at the end of the frame whose input it was in,
# so each toggle marks one frame; culling only changes which faces are drawn. A loaded
# machine takes up to 15 s a frame: one that takes two minutes means the demo hangs.
frames() {
  for _ in $(seq "$1"); do
    local seen deadline=$((SECONDS + 120))
    seen=$(count "Changed culling mode")
    key F2
    until [ "$(count "Changed culling mode")" -gt "$seen" ]; do
      [ $SECONDS -lt $deadline ] || fail "a frame took over 120 s"
      sleep 0.2
    done
  done
}

# drag X Y TO_X TO_Y: the left button held from one point to another. The camera polls
# the live cursor once a frame: two marked frames after each step make sure a frame
# began after it, so that the camera sees the button down at both points.
drag() {
  xdotool mousemove "$1" "$2" mousedown 1
  frames 2
  xdotool mousemove "$3" "$4"
  frames 2
  xdotool mouseup 1
  frames 1
}

click_at() {
  xdotool mousemove "$1" "$2" click 1
  frames 2
}

# capture: clicks "Capture" and sets CAPTURED to the pose it logged ("position: x y z /
# rotation: pitch yaw roll"). Not run in a subshell, so that a missing capture fails the
# test rather than comparing two empty poses. The button acts in the frame that sees
# the release, the one after the click's own.
capture() {
  local seen
  seen=$(count "Captured object with key point")
  xdotool mousemove 55 106 click 1
  for _ in 1 2 3 4 5; do
    [ "$(count "Captured object with key point")" -gt "$seen" ] && break
    frames 1
  done
  [ "$(count "Captured object with key point")" -gt "$seen" ] || fail "no capture within 5 frames of the click"
  CAPTURED=$(grep -F "Captured object with key point" "$log" | tail -n 1 | sed 's/.*with position: /position: /')
}

rotation() { echo "$1" | sed 's/.*rotation: //'; }

position_lines() { grep -cE 'ZARVO_LIGHT: -?[0-9.e+-]+, -?[0-9.e+-]+, -?[0-9.e+-]+$' "$log"; }

start_demo "$demo" "$log"
wait_for_window 90
# The clicks below rely on the windows' first places: a demo that took its assets
# elsewhere would also take the window layout an earlier run left there.
wait_for_line "$log" "Using assets in $(pwd -P)" 90
wait_for_line "$log" "Initialized path generator" 90
# The path plays from the first frame; 2 stops it, so that only input moves the camera.
deadline=$((SECONDS + 90))
until [ "$(position_lines)" -gt 0 ]; do
  [ $SECONDS -lt $deadline ] || fail "no frame within 90 s"
  sleep 0.5
done
key 2
key Tab
frames 1
click_at 100 82                       # open "Path Generator"
capture
before=$CAPTURED
paused=$(position_lines)

# Dragging inside its text moves the Log window along.
drag 400 950 600 900                  # inside the Log window's text
click_at 600 686                      # into its filter
xdotool keydown w
frames 2
xdotool keyup w
key 1
# While the filter is being edited ImGui hovers no other item, and the control panel is
# laid out before the Log window ends the edit: a click on a header would be lost. A
# click on the panel's empty space ends the edit first, as a person's would.
click_at 300 500                      # the control panel's empty space
click_at 100 126                      # open "Shader"
drag 150 199 250 199                  # the "Exposure" slider
screenshot "$out/dragged.png"

capture
after=$CAPTURED
[ "$after" = "$before" ] || fail "the GUI moved the camera: '$before' became '$after'"
[ "$(position_lines)" -eq "$paused" ] || fail "1 typed into the filter played the camera path"

key Tab
# The button held on the scene without moving takes the angles of the view the paused
# path left, so that the drag below turns from what is on screen.
drag 960 400 960 400
key Tab
capture
base=$CAPTURED
key Tab
drag 960 400 990 388                  # 30 pixels right, 12 up
key Tab
capture
turned=$CAPTURED
# Right lowers the yaw, up raises the pitch, a sixth of a degree per pixel.
read -r pitch yaw roll <<<"$(rotation "$base")"
read -r pitch2 yaw2 roll2 <<<"$(rotation "$turned")"
awk -v p="$pitch" -v y="$yaw" -v p2="$pitch2" -v y2="$yaw2" -v r="$roll" -v r2="$roll2" 'BEGIN {
  d = y2 - y; if (d > 180) d -= 360; if (d < -180) d += 360
  exit !(p2 - p > 1.99 && p2 - p < 2.01 && d > -5.01 && d < -4.99 && r2 == r)
}' || fail "a drag of 30 right and 12 up turned '$base' into '$turned'"
screenshot "$out/turned.png"

click_at 600 686                      # into the filter again
key Escape
wait_for_exit 30
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"
grep -q "Mesa: User error" "$log" && fail "GL errors in the log"
echo "PASS"
