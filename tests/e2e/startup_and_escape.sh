#!/usr/bin/env bash
# The demo starts, logs its start-up in order, and ends with status 0 when Escape is
# released. Started from a folder without assets it finds the asset tree above its
# executable; with no asset tree anywhere it says so and carries on. Without a display
# it ends with a clear error and no crash.
set -uo pipefail
# Mesa reports every GL error on the console with this set.
export MESA_DEBUG=1
demo=$1
out=$2/startup_and_escape
rm -rf "$out"
mkdir -p "$out/elsewhere"
# Outside the repository, so that no folder above it holds an asset tree.
alone=$(mktemp -d)
trap 'rm -rf "$alone"' EXIT
. "$(dirname "$0")/lib.bash"
repository=$(pwd)

cd "$out/elsewhere"
start_demo "$demo" "$out/console.log"
wait_for_window 60
wait_for_line "$out/console.log" "Initialized renderer" 60
sleep 1
screenshot "$out/started.png"
key Escape
wait_for_exit 30
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"

expect_lines_in_order "$out/console.log" \
  "Initialized Zarvo log" \
  "Initialized event hub" \
  "Application subscribed to KeyReleased events!" \
  "Creating window: ZarvoLight (1920, 1080)" \
  "OpenGL Info:" \
  "Renderer initialized" \
  "Initialized renderer" \
  "Initialized shader library" \
  "Initialized shadow mapping" \
  "Initialized post processing" \
  "Initialized model loader" \
  "Initialized path generator" \
  "Exit application!"
[ "$(grep -cF 'Exit application!' "$out/console.log")" -eq 1 ] || fail "Exit logged more than once"
grep -q "Mesa: User error" "$out/console.log" && fail "GL errors in the log"
grep -qF "Using assets in $repository" "$out/console.log" || fail "the asset tree above the executable was not used"

cp "$demo" "$alone/ZarvoDemo"
cd "$alone"
start_demo ./ZarvoDemo "$out/alone.log"
wait_for_window 60
wait_for_line "$out/alone.log" "No assets folder in the working directory or beside the executable" 60
key Escape
wait_for_exit 30
[ "$EXIT_STATUS" -eq 0 ] || fail "without assets: exit status $EXIT_STATUS"

env -u DISPLAY "$demo" >"$out/no-display.log" 2>&1
status=$?
[ "$status" -ne 0 ] || fail "started without a display"
[ "$status" -lt 128 ] || fail "crashed without a display (status $status)"
grep -qF "GLFW Error (" "$out/no-display.log" || fail "GLFW's own error was not logged"
grep -qF "OpenGL 4.3 core context" "$out/no-display.log" || fail "no clear error without a display"
echo "PASS"
