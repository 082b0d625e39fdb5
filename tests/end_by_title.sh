#!/usr/bin/env bash
# 終了 with a window title ends another program on an X display: a desktop
# lumora shows a box under its own title, and a second lumora ends it by
# that title. Runs on a private Xvfb display; skipped (77) without Xvfb.
set -u
lumora=$(realpath "$1")
command -v Xvfb >/dev/null || { echo "Xvfb is not installed"; exit 77; }
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
export LUMORA_HOME=$work/home XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$work/runtime"
unset WAYLAND_DISPLAY LUMORA_ALLOW_SYSTEM_EXIT QT_QPA_PLATFORM

exec 3<> "$work/display"
Xvfb -displayfd 3 -nolisten tcp -screen 0 800x600x24 >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n1 "$work/display")

printf 'タイトルは 「終了される側」\n「待っています」を表示\n' > "$work/shown.kiv"
printf '「終了される側」を終了\n「終えました」を表示\n' > "$work/ender.kiv"

timeout 30 "$lumora" "$work/shown.kiv" > "$work/shown.out" 2>&1 &
shown=$!
pids+=($shown)
# Wait until the box is on the display.
for _ in $(seq 100); do
  xwininfo -root -tree 2>/dev/null | grep -q '終了される側' && break
  sleep 0.1
done
timeout 20 "$lumora" --console "$work/ender.kiv" > "$work/ender.out" 2>&1
status=$?
wait "$shown"
shown_status=$?
if [ "$status" -ne 0 ] || ! grep -q '終えました' "$work/ender.out" || [ "$shown_status" -ne 0 ]; then
  echo "FAIL: ender status $status, shown status $shown_status"
  cat "$work/ender.out" "$work/shown.out"
  exit 1
fi
echo "the box titled 終了される側 was closed by its title"
