#!/usr/bin/env bash
# 起動中 counts only the user's own runs of lumora: a run of another user
# does not make it "1", another run of the same user does. Needs root, to
# start a run as another user; skipped (77) otherwise.
set -u
lumora=$1
[ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null || exit 77
work=$(mktemp -d)
chmod 755 "$work"
pids=()
trap 'for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done; rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
unset DISPLAY WAYLAND_DISPLAY
failures=0

# running_now: what 起動中 gives in a run of this user
running_now() { LUMORA_HOME=$work/home "$lumora" --console -e '起動中を表示' </dev/null 2>&1; }

# waits until a process other than the test's own runs lumora as user $1
wait_for_run_of() {
  for _ in $(seq 50); do
    pgrep -u "$1" -f -- "$lumora --console -e 30を待て" >/dev/null && return 0
    sleep 0.1
  done
  echo "FAIL: the run of user $1 did not start"; exit 1
}

[ "$(running_now)" = 0 ] || { echo "FAIL alone: $(running_now)"; failures=$((failures + 1)); }

setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$work" LUMORA_HOME="$work/nobody" \
  "$lumora" --console -e '30を待て' </dev/null >/dev/null 2>&1 &
pids+=($!)
wait_for_run_of 65534
[ "$(running_now)" = 0 ] || { echo "FAIL other-user: $(running_now)"; failures=$((failures + 1)); }

LUMORA_HOME=$work/home "$lumora" --console -e '30を待て' </dev/null >/dev/null 2>&1 &
pids+=($!)
wait_for_run_of "$(id -u)"
[ "$(running_now)" = 1 ] || { echo "FAIL same-user: $(running_now)"; failures=$((failures + 1)); }

[ "$failures" -eq 0 ] && echo "起動中 counts the user's own runs only"
exit "$failures"
