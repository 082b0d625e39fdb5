#!/usr/bin/env bash
# Two lumora processes on one private runtime folder talk over a channel:
# one asks "ping", the other answers "pong"; each shows what it receives
# (its own messages included) and ends by itself on "pong". Afterwards the
# channel's folder is gone and the store stays private.
set -u
lumora=$(realpath "$1")
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
export LUMORA_HOME=$work/home XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=offscreen
unset DISPLAY WAYLAND_DISPLAY LUMORA_ALLOW_SYSTEM_EXIT
mkdir -m 700 "$work/runtime"

cat > "$work/answer.kiv" <<'SCRIPT'
「通信」を受信に「卓球」で開始
待機
手順は　受信
  m＝プログラム間メッセージ
  mを表示
  もし m＝「ping」なら 「pong」を送信
  もし m＝「pong」なら 終了
終わり
SCRIPT
cat > "$work/ask.kiv" <<'SCRIPT'
「通信」を受信に「卓球」で開始
「ping」を送信
待機
手順は　受信
  プログラム間メッセージを表示
  もし プログラム間メッセージ＝「pong」なら 終了
終わり
SCRIPT

cd "$work" || exit 1
# Each process is stopped after 20 s at the latest; both should end long before.
timeout 20 "$lumora" --console answer.kiv >answer.out 2>&1 &
pids+=($!)
timeout 20 "$lumora" --console ask.kiv >ask.out 2>&1 &
pids+=($!)
wait "${pids[0]}"; answer_status=$?
wait "${pids[1]}"; ask_status=$?
pids=()

failed=0
check() {  # name status output-file
  if [ "$2" -ne 0 ]; then
    echo "FAIL the $1 process ended with status $2 (124: it did not end by itself)"
    failed=1
  fi
  if ! printf 'ping\npong\n' | cmp -s - "$3"; then
    echo "FAIL the $1 process printed:"
    cat "$3"
    failed=1
  fi
}
check answering "$answer_status" answer.out
check asking "$ask_status" ask.out

store=$work/runtime/lumora-channels
if [ "$(stat -c %a "$store" 2>/dev/null)" != 700 ]; then
  echo "FAIL the channel store is not a private folder: $(ls -ld "$store" 2>&1)"
  failed=1
fi
if [ -n "$(ls -A "$store" 2>/dev/null)" ]; then
  echo "FAIL the channel was left behind: $(ls -lA "$store")"
  failed=1
fi
[ "$failed" -eq 0 ] && echo "both processes received ping and pong and ended by themselves"
exit "$failed"
