#!/usr/bin/env bash
# scripts/wait-for-package-lock on a lock file of its own: silent when the lock is
# free; held, it says once that it waits and goes on when the holder lets go; held too
# long, it fails and says why. The holder lets go when told, so nothing here is timed.
set -uo pipefail
wait_script=$1
dir=$(mktemp -d)
holder=
# Every holder lets go, so that none outlives the test.
trap 'touch "$dir/release"; wait; rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
lock=$dir/lock
touch "$lock"

# hold: takes the lock in the background until $dir/release appears.
hold() {
  rm -f "$dir/held" "$dir/release"
  flock "$lock" sh -c "touch '$dir/held'; while [ ! -e '$dir/release' ]; do sleep 0.1; done" &
  holder=$!
  for _ in $(seq 100); do [ -e "$dir/held" ] && return; sleep 0.1; done
  fail "could not take the lock"
}

output=$("$wait_script" 5 "$lock" 2>&1) || fail "a free lock: exit $?"
[ -z "$output" ] || fail "a free lock: said '$output'"

hold
"$wait_script" 60 "$lock" >"$dir/out" 2>&1 &
waiter=$!
for _ in $(seq 100); do grep -q waiting "$dir/out" && break; sleep 0.1; done
kill -0 $waiter 2>/dev/null || fail "did not wait for the held lock: $(cat "$dir/out")"
touch "$dir/release"
wait $waiter || fail "a lock let go: exit $?"
wait $holder
[ "$(cat "$dir/out")" = "setup: another install holds the package manager's lock ($lock); waiting up to 60 s" ] ||
  fail "a lock let go: said '$(cat "$dir/out")'"

hold
"$wait_script" 1 "$lock" >"$dir/out" 2>&1 && fail "a lock held too long: no failure"
grep -qF "setup: the package manager's lock ($lock) is still held after 1 s" "$dir/out" ||
  fail "a lock held too long: said '$(cat "$dir/out")'"
echo "PASS"
