#!/usr/bin/env bash
# Checks lumora's command line: options, exit statuses, unreadable files.
set -u
lumora=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LUMORA_HOME=$work/home QT_QPA_PLATFORM=offscreen
unset DISPLAY WAYLAND_DISPLAY
failures=0

# contains FILE TEXT: the file holds TEXT (always true for an empty TEXT)
contains() { [ -z "$2" ] || grep -qF -- "$2" "$1"; }

# check NAME EXPECTED_STATUS EXPECTED_STDOUT_SUBSTRING EXPECTED_STDERR_SUBSTRING -- ARGS...
check() {
  local name=$1 status=$2 out=$3 err=$4; shift 5
  "$lumora" "$@" >"$work/out" 2>"$work/err" </dev/null
  local got=$?
  if [ "$got" -ne "$status" ] || ! contains "$work/out" "$out" || ! contains "$work/err" "$err"; then
    echo "FAIL $name: status $got (want $status)"
    echo "  stdout: $(cat "$work/out")"
    echo "  stderr: $(cat "$work/err")"
    failures=$((failures + 1))
  fi
}

printf '「やあ」を表示\n' > "$work/hi.kiv"
printf '「あ」を表示\nほげほげ\n「い」を表示\n' > "$work/bad.kiv"

check version 0 "lumora" "" -- --version
# A start says nothing on standard error: the system's loader finds the
# start helper the program names, or the program names none.
[ -s "$work/err" ] && { echo "FAIL quiet-start: $(cat "$work/err")"; failures=$((failures + 1)); }
check help 0 "--answer" "" -- --help
check help-short 0 "--answer" "" -- -h
check no-script-in-console 2 "" "使い方" --
check unknown-option 2 "" "unknown option" -- --frobnicate x.kiv
check missing-file 2 "" "nothing-here.kivが見つかりません" -- --console "$work/nothing-here.kiv"
# No line ran, so the message has no location line.
if grep -q "行目" "$work/err"; then
  echo "FAIL missing-file: $(cat "$work/err")"; failures=$((failures + 1))
fi
check folder 2 "" "はフォルダです" -- --console "$work"
check text-names-itself 1 "" "［-e 1行目 エラー番号1］" -- -e 'ほげほげ'
check run-file 0 "やあ" "" -- --console "$work/hi.kiv"
check run-switch 0 "やあ" "" -- "/run $work/hi.kiv"
check run-switch-upper 0 "やあ" "" -- "/RUN $work/hi.kiv"
check run-text 0 "3" "" -- -e '1+2を表示'
check error-status 1 "い" "［bad.kiv 2行目 エラー番号1］" -- --console "$work/bad.kiv"
check cancel-stops 1 "あ" "エラー番号1" -- --console --answer 1,2 "$work/bad.kiv"
if grep -q "い" "$work/out"; then
  echo "FAIL cancel-stops: the run went on after キャンセル"; failures=$((failures + 1))
fi

# A script named relative to the working folder knows its own folder.
mkdir -p "$work/sub"
printf '今の位置を表示\n' > "$work/sub/where.kiv"
(cd "$work" && "$lumora" --console sub/where.kiv >"$work/out" 2>&1 </dev/null)
[ "$(cat "$work/out")" = "$work/sub/" ] || {
  echo "FAIL relative-script-folder: $(cat "$work/out") (want $work/sub/)"; failures=$((failures + 1))
}

# A display that does not answer, or a Wayland display without Qt's plugin
# for it, falls back to the terminal with one line saying so.
display=500
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
  display=$((display + 1))
done
for setting in "DISPLAY=:$display" "WAYLAND_DISPLAY=lumora-none-$$"; do
  env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY "$setting" \
    "$lumora" -e '「端末」を表示' >"$work/out" 2>"$work/err" </dev/null
  status=$?
  if [ "$status" -ne 0 ] || [ "$(cat "$work/out")" != 端末 ] || [ "$(wc -l <"$work/err")" -ne 1 ] \
     || ! grep -q "端末で実行します" "$work/err"; then
    echo "FAIL no-usable-display ($setting): status $status"
    echo "  stdout: $(cat "$work/out")"; echo "  stderr: $(cat "$work/err")"
    failures=$((failures + 1))
  fi
done

# A console run starts without the libraries of windows, D-Bus and X11:
# they are loaded only by the runs that use them.
LD_DEBUG=libs "$lumora" --console "$work/hi.kiv" >/dev/null 2>"$work/loaded"
for library in libQt6Gui libQt6Widgets libQt6DBus libX11; do
  if grep -q "calling init: .*/$library\." "$work/loaded"; then
    echo "FAIL console-libraries: a console run loaded $library"
    failures=$((failures + 1))
  fi
done
grep -q "calling init: .*/libQt6Core\." "$work/loaded" || {
  echo "FAIL console-libraries: the loader's list of libraries was not read"
  failures=$((failures + 1))
}

[ "$failures" -eq 0 ] && echo "all command-line checks passed"
exit "$failures"
