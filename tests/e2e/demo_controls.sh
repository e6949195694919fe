#!/usr/bin/env bash
# The demo flies its camera path on its own; Tab shows the control panel and the log;
# F1 toggles wireframe; 2 pauses and 1 resumes the path; "Capture" appends a key point
# to the path file; Escape ends it with status 0. The demo runs in a copy of the asset
# tree, so the committed camera path is never touched.
set -uo pipefail
# Mesa reports every GL error on the console with this set.
export MESA_DEBUG=1
demo=$1
out=$2/demo_controls
rm -rf "$out"
mkdir -p "$out/run"
. "$(dirname "$0")/lib.bash"

cp -r assets "$out/run/assets"
cd "$out/run"
log=$out/console.log

# The control panel opens at (20, 20) with the "Path Generator" header on its third row;
# the GUI runs at a frame or two per second here, so each click gets a few seconds.
click_at() { xdotool mousemove "$1" "$2" click 1; sleep 4; }
click_capture() {
  click_at 100 82   # open "Path Generator"
  click_at 55 106   # "Capture"
}

position_lines() { grep -cE 'ZARVO_LIGHT: -?[0-9.e+-]+, -?[0-9.e+-]+, -?[0-9.e+-]+$' "$log"; }

start_demo "$demo" "$log"
wait_for_window 90
wait_for_line "$log" "Initialized path generator" 90
sleep 3
screenshot "$out/flying.png"

moving=$(position_lines)
[ "$moving" -gt 0 ] || fail "the camera does not fly its path"

key Tab
sleep 2
screenshot "$out/gui.png"

key F1
wait_for_line "$log" "Changed wireframe mode to true" 10
sleep 1
screenshot "$out/wireframe.png"
key F1
wait_for_line "$log" "Changed wireframe mode to false" 10

key 2
sleep 1
paused=$(position_lines)
sleep 2
[ "$(position_lines)" -eq "$paused" ] || fail "the path kept playing after 2"
key 1
sleep 2
[ "$(position_lines)" -gt "$paused" ] || fail "the path did not resume after 1"

before=$(grep -c '^#position: ' assets/paths/cameraPath.path)
click_capture
wait_for_line "$log" "Captured object with key point with position:" 10
after=$(grep -c '^#position: ' assets/paths/cameraPath.path)
[ "$after" -eq $((before + 1)) ] || fail "Capture did not append one key point ($before -> $after)"
screenshot "$out/captured.png"

key Escape
wait_for_exit 30
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"
grep -q "Mesa: User error" "$log" && fail "GL errors in the log"
echo "PASS"
