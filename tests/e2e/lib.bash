# Shared by the end-to-end tests: start the demo, wait for its window, send keys,
# take screenshots. Every wait is bounded.

fail() { echo "FAIL: $*" >&2; exit 1; }

# A test that fails leaves no demo behind to take the next test's window and keys.
trap 'kill "${DEMO_PID:-}" 2>/dev/null || true' EXIT

# start_demo DEMO LOG [ARGUMENT...]: starts the demo in the background; sets DEMO_PID.
start_demo() {
  local demo=$1 log=$2
  shift 2
  "$demo" "$@" >"$log" 2>&1 &
  DEMO_PID=$!
}

# demo_asset_root DEMO: prints the folder whose assets/ the demo takes when started
# elsewhere: the nearest one above its executable that holds the generated model.
demo_asset_root() {
  local folder
  folder=$(dirname "$(readlink -f "$1")")
  until [ -f "$folder/assets/scenes/winterWonderland.obj" ]; do
    [ "$folder" != / ] || fail "no assets folder above $1"
    folder=$(dirname "$folder")
  done
  echo "$folder"
}

# run_in_asset_copy OUT DEMO: makes OUT afresh and moves into OUT/run, beside a copy of
# the asset tree DEMO uses, so that what the demo writes (the camera path, ImGui's
# imgui.ini with the windows' places) stays in OUT: the committed assets are left alone
# and every run starts from the demo's own window layout. The copy must hold the
# generated model, or the demo would take the tree beside its executable instead. That
# tree links the committed folders in: the copy follows the links.
run_in_asset_copy() {
  local root
  root=$(demo_asset_root "$2") || exit 1
  rm -rf "$1"
  mkdir -p "$1/run"
  cp -rL "$root/assets" "$1/run/assets"
  cd "$1/run" || fail "cannot enter $1/run"
}

# wait_for_window SECONDS [TITLE]: sets WINDOW to the id of the window of DEMO_PID whose
# title matches TITLE, a regular expression (the demo's window by default).
wait_for_window() {
  local deadline=$((SECONDS + $1)) title=${2:-^ZarvoLight\$}
  while [ $SECONDS -lt $deadline ]; do
    WINDOW=$(xdotool search --all --pid "$DEMO_PID" --name "$title" 2>/dev/null | head -n 1)
    if [ -n "$WINDOW" ]; then
      xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
      return 0
    fi
    kill -0 "$DEMO_PID" 2>/dev/null || fail "the demo ended before its window appeared"
    sleep 0.5
  done
  fail "no window within $1 s"
}

# wait_for_line LOG TEXT SECONDS: waits until the log holds TEXT.
wait_for_line() {
  local deadline=$((SECONDS + $3))
  while [ $SECONDS -lt $deadline ]; do
    grep -qF -- "$2" "$1" && return 0
    sleep 0.25
  done
  fail "no line '$2' within $3 s"
}

# key NAME: a press and release through the X test extension.
key() { xdotool key --delay 80 "$1"; }

# wait_for_count LOG TEXT COUNT SECONDS: waits until the log holds TEXT COUNT times.
wait_for_count() {
  local deadline=$((SECONDS + $4))
  until [ "$(grep -cF -- "$2" "$1")" -ge "$3" ]; do
    [ $SECONDS -lt $deadline ] || fail "'$2' not $3 times within $4 s"
    sleep 0.25
  done
}

# frames LOG N: waits until the demo has ended N more frames. F2 toggles culling, which
# changes only which faces are drawn, and is logged from inside the event poll at the
# end of a frame, after every event sent before it: each toggle logged proves that the
# demo took in all input sent so far, and one more frame ended. A loaded machine takes
# up to 15 s a frame: one that takes two minutes means the demo hangs.
frames() {
  local seen
  for _ in $(seq "$2"); do
    seen=$(grep -cF "Changed culling mode" "$1")
    key F2
    wait_for_count "$1" "Changed culling mode" $((seen + 1)) 120
  done
}

# wait_for_exit SECONDS: sets EXIT_STATUS.
wait_for_exit() {
  local deadline=$((SECONDS + $1))
  while kill -0 "$DEMO_PID" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || { kill -9 "$DEMO_PID"; fail "the demo did not end within $1 s"; }
    sleep 0.25
  done
  wait "$DEMO_PID"
  EXIT_STATUS=$?
}

# expect_lines_in_order LOG LINE...: each message appears after the previous one.
expect_lines_in_order() {
  local log=$1 from=1 found
  shift
  for message in "$@"; do
    found=$(tail -n "+$from" "$log" | grep -nF -m 1 -- "ZARVO_LIGHT: $message" | cut -d: -f1)
    [ -n "$found" ] || fail "missing, or out of order: '$message'"
    from=$((from + found))
  done
}

screenshot() { import -window root "$1"; }
