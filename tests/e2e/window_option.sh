#!/usr/bin/env bash
# The demo's command line. --help prints the usage on standard output and ends with 0;
# a bad argument prints it on standard error and ends with 2, before any window opens.
# --window 1280x720 opens a 1280 x 720 window that shows the scene to its corners;
# resized by hand to a larger size of another shape, the scene fills that too.
set -uo pipefail
# Mesa reports every GL error on the console with this set.
export MESA_DEBUG=1
demo=$1
out=$2/window_option
. "$(dirname "$0")/lib.bash"
run_in_asset_copy "$out" "$demo"
log=$out/console.log

"$demo" --help >"$out/help.out" 2>"$out/help.err"
status=$?
[ "$status" -eq 0 ] || fail "--help: exit status $status"
grep -q '^Usage: ZarvoDemo' "$out/help.out" || fail "--help: no usage on standard output"
[ -s "$out/help.err" ] && fail "--help wrote to standard error"

for arguments in "--window 1280x" "--window 1280x720junk" "--window" "--fullscreen"; do
  # Split on purpose: each case is a list of arguments.
  # shellcheck disable=SC2086
  "$demo" $arguments >"$out/bad.out" 2>"$out/bad.err"
  status=$?
  [ "$status" -eq 2 ] || fail "'$arguments': exit status $status"
  grep -q '^Usage: ZarvoDemo' "$out/bad.err" || fail "'$arguments': no usage on standard error"
  [ -s "$out/bad.out" ] && fail "'$arguments' wrote to standard output"
done

# expect_window WIDTH HEIGHT SHOT [FORMER_WIDTH]: the window has that size, and the
# screenshot of it shows the scene; after a resize, the scene also fills the strip right
# of the former width, which a stale viewport (anchored at the bottom left) would leave
# to the uniform dark clear colour.
expect_window() {
  local info x y
  info=$(xwininfo -id "$WINDOW")
  x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  grep -q "Width: $1\$" <<<"$info" || fail "the window is not $1 wide"
  grep -q "Height: $2\$" <<<"$info" || fail "the window is not $2 high"
  screenshot "$3"
  expect_scene "$3" "$1x$2+$x+$y" "the window"
  [ $# -lt 4 ] || expect_scene "$3" "$(($1 - $4))x$2+$((x + $4))+$y" "the strip right of $4"
}

# expect_scene SHOT CROP WHAT: the crop of the screenshot is not flat. The scene's
# snow, sky, trees and flakes spread its values (standard deviation about 0.2); a black
# window or the clear colour has none.
expect_scene() {
  local spread
  spread=$(convert "$1" -crop "$2" -format '%[fx:standard_deviation]' info:)
  awk -v s="$spread" 'BEGIN { exit !(s > 0.05) }' || fail "$1: $3 is flat (deviation $spread)"
}

start_demo "$demo" "$log" --window 1280x720
wait_for_window 60
wait_for_line "$log" "Initialized path generator" 60
grep -qF "Creating window: ZarvoLight (1280, 720)" "$log" || fail "the window was not asked for at 1280 x 720"
frames "$log" 2
expect_window 1280 720 "$out/1280x720.png"

xdotool windowsize "$WINDOW" 1500 1000
wait_for_line "$log" "Window resized to 1500 x 1000" 60
frames "$log" 2
expect_window 1500 1000 "$out/1500x1000.png" 1280

key Escape
wait_for_exit 60
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"
grep -q "Mesa: User error" "$log" && fail "GL errors in the log"
echo "PASS"
