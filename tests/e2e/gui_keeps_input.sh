#!/usr/bin/env bash
# With the GUI shown, what a person does in it stays in it: a drag inside the Log
# window, W and the path's key 1 typed into its filter, and a drag of a control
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

# The demo takes the input in the order it was sent, each change in the frame after
# the one whose event poll brought it, however slow its frames: a button's press and
# release, a move between them and the keys after them never share a frame where that
# would lose one of them (the GUI then sees a click where it was made and a drag held,
# and a key after a click goes where the click put the keyboard). So nothing here
# waits for frames to pass: only for what the demo reports in its log.

# drag X Y TO_X TO_Y: the left button held from one point to another.
drag() {
  xdotool mousemove "$1" "$2" mousedown 1 mousemove "$3" "$4" mouseup 1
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

rotation() { echo "$1" | sed 's/.*rotation: //'; }

position_lines() { grep -cE 'ZARVO_LIGHT: -?[0-9.e+-]+, -?[0-9.e+-]+, -?[0-9.e+-]+$' "$log"; }

start_demo "$demo" "$log"
wait_for_window 90
# The clicks below rely on the windows' first places: a demo that took its assets
# elsewhere would also take the window layout an earlier run left there.
wait_for_line "$log" "Using assets in $(pwd -P)" 90
wait_for_line "$log" "Initialized path generator" 90
# The path plays from the first frame; 2 stops it, so that only input moves the camera.
# Pressed while the demo starts, before or during its first slow frames, it stops the
# path in the frame after the one whose poll took it: the camera steps along the path
# twice a frame (in the shadow pass and in the lit pass), so at most two more steps.
key 2
sent=$(position_lines)
wait_for_line "$log" "Camera path paused" 300
paused=$(position_lines)
[ "$paused" -le $((sent + 2)) ] || fail "2 stopped the path only after $((paused - sent)) steps"
key Tab                               # the GUI shows before the click reaches it
click_at 100 82                       # open "Path Generator"
capture
before=$CAPTURED

# Dragging inside its text moves the Log window along.
drag 400 950 600 900                  # inside the Log window's text
click_at 600 686                      # into its filter
# Typed into the filter, W would move the camera for a frame and 1 play the path.
key w
key 1
# While the filter is being edited ImGui hovers no other item, and the control panel is
# laid out before the Log window ends the edit: a click on a header would be lost. A
# click on the panel's empty space ends the edit first, as a person's would.
click_at 300 500                      # the control panel's empty space
click_at 100 126                      # open "Shader"
drag 150 199 250 199                  # the "Exposure" slider

capture
after=$CAPTURED
screenshot "$out/dragged.png"
[ "$after" = "$before" ] || fail "the GUI moved the camera: '$before' became '$after'"
[ "$(position_lines)" -eq "$paused" ] || fail "1 typed into the filter played the camera path"

key Tab
# The button held on the scene without moving takes the angles of the view the paused
# path left, so that the drag below turns from what is on screen. The GUI, hidden,
# takes no part in it, and the click on "Capture" after it is the GUI's first.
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
