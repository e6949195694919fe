#!/usr/bin/env bash
# The demo starts, logs its start-up in order, and ends with status 0 when Escape is
# released. Started from a folder without assets it finds the asset tree of its build
# folder; with no asset tree anywhere it says so and carries on, as long as the engine
# finds its own shaders (here through ZARVO_LIGHT_ASSETS); without them it stops with a
# clear error before it opens a window. Without a display it ends with a clear error
# and no crash.
set -uo pipefail
# Mesa reports every GL error on the console with this set.
export MESA_DEBUG=1
demo=$1
out=$2/startup_and_escape
rm -rf "$out"
mkdir -p "$out/elsewhere"
# Outside the repository, so that no folder above it holds an asset tree.
alone=$(mktemp -d)
. "$(dirname "$0")/lib.bash"
trap 'kill "${DEMO_PID:-}" 2>/dev/null; rm -rf "$alone"' EXIT
# The working directory is the tests' root in the build tree; tests/ links the sources.
repository=$(cd -P tests/.. && pwd)
build=$(cd "$(dirname "$demo")/.." && pwd -P)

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
  "Engine assets in $repository/assets" \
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
grep -qF "Using assets in $build" "$out/console.log" || fail "the build folder's asset tree was not used"

cp "$demo" "$alone/ZarvoDemo"
cd "$alone"
ZARVO_LIGHT_ASSETS=$repository/assets start_demo ./ZarvoDemo "$out/alone.log"
wait_for_window 60
wait_for_line "$out/alone.log" "No assets folder in the working directory or beside the executable" 60
key Escape
wait_for_exit 30
[ "$EXIT_STATUS" -eq 0 ] || fail "without assets: exit status $EXIT_STATUS"
grep -qF "Engine assets in $repository/assets" "$out/alone.log" || fail "ZARVO_LIGHT_ASSETS was not used"

./ZarvoDemo >"$out/no-shaders.log" 2>&1
status=$?
[ "$status" -ne 0 ] || fail "started without the engine's shaders"
[ "$status" -lt 128 ] || fail "crashed without the engine's shaders (status $status)"
grep -qF "Cannot find the engine's shaders: no shaders/ folder in $(dirname "$alone")/share/ZarvoLight/assets. Set ZARVO_LIGHT_ASSETS to the folder that holds the engine's shaders/ and fonts/" \
  "$out/no-shaders.log" || fail "no clear error without the engine's shaders"
grep -qF "Creating window" "$out/no-shaders.log" && fail "a window was opened without the engine's shaders"

env -u DISPLAY "$demo" >"$out/no-display.log" 2>&1
status=$?
[ "$status" -ne 0 ] || fail "started without a display"
[ "$status" -lt 128 ] || fail "crashed without a display (status $status)"
grep -qF "GLFW Error (" "$out/no-display.log" || fail "GLFW's own error was not logged"
grep -qF "OpenGL 4.3 core context" "$out/no-display.log" || fail "no clear error without a display"
echo "PASS"
