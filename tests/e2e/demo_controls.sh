#!/usr/bin/env bash
# The demo flies its camera path on its own; Tab shows the control panel and the log;
# F1 toggles wireframe; 2 pauses and 1 resumes the path; F4 shows the Frame window and
# F12 saves the frame as shown; "Capture" appends a key point to the path file; Escape
# ends it with status 0. The demo runs in a copy of the asset
# tree, so the committed camera path is never touched.
set -uo pipefail
# Mesa reports every GL error on the console with this set.
export MESA_DEBUG=1
demo=$1
out=$2/demo_controls
. "$(dirname "$0")/lib.bash"
run_in_asset_copy "$out" "$demo"
log=$out/console.log

# The control panel opens at (20, 20) with the "Path Generator" header on its third row.
# Frames are slow and their length varies with the machine's load, so each click waits
# for two frames to pass, counted by the playing camera's position lines (two a frame).
click_at() {
  local from
  from=$(position_lines)
  xdotool mousemove "$1" "$2" click 1
  wait_for_growth $((from + 4)) "no frames after a click"
}
click_capture() {
  key 3
  key 1
  click_at 100 82   # open "Path Generator"
  click_at 55 106   # "Capture"
}

wait_for_growth() {
  local from=$1 deadline=$((SECONDS + 120))
  until [ "$(position_lines)" -gt "$from" ]; do
    [ $SECONDS -lt $deadline ] || fail "$2"
    sleep 1
  done
}

position_lines() { grep -cE 'ZARVO_LIGHT: -?[0-9.e+-]+, -?[0-9.e+-]+, -?[0-9.e+-]+$' "$log"; }

start_demo "$demo" "$log"
wait_for_window 90
wait_for_line "$log" "Initialized path generator" 90
wait_for_growth 2 "the camera does not fly its path"
screenshot "$out/flying.png"

key Tab
wait_for_growth $(($(position_lines) + 4)) "no frames after Tab"
screenshot "$out/gui.png"

key F1
wait_for_line "$log" "Changed wireframe mode to true" 30
sleep 1
screenshot "$out/wireframe.png"
key F1
wait_for_line "$log" "Changed wireframe mode to false" 30

# Frames take a second or more in software rendering, so wait on the log, not the
# clock. Slow frames carry the camera through its path quickly (a step crosses at
# most one segment), so restart it first: 3 resets, 1 plays.
key 3
key 1
wait_for_growth "$(position_lines)" "the path did not restart after 3 and 1"
key 2
paused=$(position_lines)
for _ in $(seq 30); do
  sleep 5
  now=$(position_lines)
  [ "$now" -eq "$paused" ] && break
  paused=$now
done
[ "$(position_lines)" -eq "$paused" ] || fail "the path kept playing after 2"

# F12 with the Frame window shown. The first file's log line shows that a frame began
# after F4; the second press then saves a frame with the window in it.
key F4
key F12
wait_for_line "$log" "Saved screenshot" 30
key F12
deadline=$((SECONDS + 30))
until [ "$(grep -c 'Saved screenshot' "$log")" -ge 2 ]; do
  [ $SECONDS -lt $deadline ] || fail "no second screenshot within 30 s"
  sleep 0.25
done
shot=$(grep -o 'Saved screenshot .*' "$log" | tail -n 1 | cut -d' ' -f3-)
case "$shot" in "$out/run/screenshots/ZarvoDemo-"*.png) ;; *) fail "screenshot saved as '$shot'" ;; esac
[ "$(ls screenshots | wc -l)" -eq 2 ] || fail "two presses did not give two files"
[ "$(identify -format '%wx%h' "$shot")" = 1920x1080 ] || fail "the screenshot is not the window's size"
# The screen a frame or two later: the path is paused, so only the falling snow, the
# log's new lines and the Frame window's figures differ, by a mean of about 0.012 of
# the range. The same picture upside down, or without the GUI, differs by 0.16 or more.
sleep 2
screenshot "$out/screen-after-f12.png"
difference=$(compare -metric MAE "$shot" "$out/screen-after-f12.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/')
awk -v d="$difference" 'BEGIN { exit !(d < 0.03) }' || fail "the screenshot differs from the screen (MAE $difference)"
cp "$shot" "$out/f12.png"

key 1
wait_for_growth "$paused" "the path did not resume after 1"

before=$(grep -c '^#position: ' assets/paths/cameraPath.path)
click_capture
wait_for_line "$log" "Captured object with key point with position:" 300
after=$(grep -c '^#position: ' assets/paths/cameraPath.path)
[ "$after" -eq $((before + 1)) ] || fail "Capture did not append one key point ($before -> $after)"
screenshot "$out/captured.png"

key Escape
wait_for_exit 30
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"
grep -q "Mesa: User error" "$log" && fail "GL errors in the log"
echo "PASS"
