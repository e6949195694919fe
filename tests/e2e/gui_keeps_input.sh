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

# The GUI takes a button's changes in the order they were made, one a frame, each where
# the cursor was, so that a click needs no waiting before the next one. The camera
# instead reads the live button and cursor once a frame.

# drag X Y TO_X TO_Y: the left button held from one point to another. A whole frame
# begins after each of the first two steps (the second of two frames), so that the
# camera sees the button down at both points. The release needs no wait: the window
# takes events in order, so no later step is seen before it.
drag() {
  xdotool mousemove "$1" "$2" mousedown 1
  frames "$log" 2
  xdotool mousemove "$3" "$4"
  frames "$log" 2
  xdotool mouseup 1
}

click_at() {
  xdotool mousemove "$1" "$2" click 1
}

# capture: clicks "Capture" and waits for the pose it logs ("position: x y z /
# rotation: pitch yaw roll") in CAPTURED. Not run in a subshell, so that a missing
# capture fails the test rather than comparing two empty poses.
capture() {
  local seen
  seen=$(count "Captured object with key point")
  click_at 55 106
  wait_for_count "$log" "Captured object with key point" $((seen + 1)) 300
  CAPTURED=$(grep -F "Captured object with key point" "$log" | tail -n 1 | sed 's/.*with position: /position: /')
}

# show_gui: Tab, taken in: the next frame shows the GUI, and a person clicks what it
# shows as that frame draws it.
show_gui() {
  key Tab
  frames "$log" 1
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
show_gui
click_at 100 82                       # open "Path Generator"
capture
before=$CAPTURED
paused=$(position_lines)

# Dragging inside its text moves the Log window along.
drag 400 950 600 900                  # inside the Log window's text
click_at 600 686                      # into its filter
# The filter has the keyboard from the frame after the one that took the press.
frames "$log" 3
xdotool keydown w
frames "$log" 2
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
# path left, so that the drag below turns from what is on screen. The GUI, hidden,
# takes no part in it, and the click on "Capture" after it is the GUI's first.
drag 960 400 960 400
show_gui
capture
base=$CAPTURED
key Tab
drag 960 400 990 388                  # 30 pixels right, 12 up
show_gui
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
