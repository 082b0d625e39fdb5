#!/usr/bin/env bash
# Packaged programs end to end: lumora --pack makes a program that runs its
# script under its own name, reads its attached files from its temporary
# folder, reports errors without a location line and leaves nothing behind.
set -u
lumora=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LUMORA_HOME=$work/home QT_QPA_PLATFORM=offscreen
unset DISPLAY WAYLAND_DISPLAY
failures=0
failed() { echo "FAIL $1"; failures=$((failures + 1)); }

# run NAME EXPECTED_STATUS PROGRAM ARGS...: output in $work/out, $work/err
run() {
  local name=$1 status=$2; shift 2
  "$@" >"$work/out" 2>"$work/err" </dev/null
  local got=$?
  if [ "$got" -ne "$status" ]; then
    failed "$name: status $got (want $status)"
    echo "  stdout: $(cat "$work/out")"; echo "  stderr: $(cat "$work/err")"
  fi
}
has() { grep -qF -- "$3" "$work/$2" || failed "$1: $2 lacks \"$3\""; }
lacks() { ! grep -qF -- "$3" "$work/$2" || failed "$1: $2 holds \"$3\""; }
empty_folder() { [ -z "$(ls -A "$2")" ] || failed "$1: $2 is not empty: $(ls -A "$2")"; }

mkdir -p "$work/src/sub" "$work/bin" "$work/tmp"
cat > "$work/src/app.kiv" <<'KIV'
実行形式を表示
Aは 開け（テンポラリフォルダ＆「data.txt」）
「読んだ:」＆Aを表示
ほげほげ
「終わり」を表示
KIV
printf 'hello' > "$work/src/sub/data.txt"
printf '実行形式を表示\n' > "$work/src/other.kiv"

run pack 0 "$lumora" --pack "$work/src/app.kiv" -o "$work/bin/app" "$work/src/sub/data.txt"
has pack out "libQt6Core"
[ -x "$work/bin/app" ] || failed "pack: the program is not executable"
run pack-without-output 2 "$lumora" --pack "$work/src/app.kiv"
has pack-without-output err "-o PROGRAM"
run pack-named-lumora 2 "$lumora" --pack "$work/src/app.kiv" -o "$work/bin/lumora"
[ ! -e "$work/bin/lumora" ] || failed "pack-named-lumora: wrote the program"

# The packaged program: its script, its attached file, an error without
# location line, and an empty temporary folder afterwards.
TMPDIR=$work/tmp run packaged 1 "$work/bin/app" --version x
has packaged out "実行ファイル"
has packaged out "読んだ:hello"
has packaged out "終わり"
has packaged err "ほげほげ"
lacks packaged err "行目"
lacks packaged out "lumora (Orvel)"
empty_folder packaged "$work/tmp"

# lumora's own switches, given first, shape the run of a packaged program
# and are not part of its command line (表示 takes the first answer, the
# error box the second).
printf 'コマンドラインを表示\nほげほげ\n「続き」を表示\n' > "$work/src/args.kiv"
run pack-args 0 "$lumora" --pack "$work/src/args.kiv" -o "$work/bin/args"
TMPDIR=$work/tmp run switches 1 "$work/bin/args" --console --answer 1,2 a "b c"
has switches out 'a "b c"'
lacks switches out "--"
lacks switches out "続き"

# "/run FILE" still runs FILE as a script file.
TMPDIR=$work/tmp run run-switch 0 "$work/bin/app" /run "$work/src/other.kiv"
has run-switch out "Kivファイル"
lacks run-switch out "読んだ"

# A package whose records name files outside its folder: the names are cut
# to their last component and land in the private folder.
printf 'keep' > "$work/victim"
cp "$work/bin/app" "$work/bin/evil"
printf '//FILE:../data.txt,4/\\evil/END///FILE:%s,4/\\evil/END/' "$work/victim" >> "$work/bin/evil"
TMPDIR=$work/tmp run hand-made 1 "$work/bin/evil"
has hand-made out "読んだ:evil"
[ "$(cat "$work/victim")" = keep ] || failed "hand-made: overwrote a file outside its folder"
[ ! -e "$work/data.txt" ] && [ ! -e "$work/bin/data.txt" ] || failed "hand-made: wrote beside the program"
empty_folder hand-made "$work/tmp"

# A program that has no package behind its image runs nothing.
cp "$lumora" "$work/bin/plain"
TMPDIR=$work/tmp run no-package 0 "$work/bin/plain"
[ ! -s "$work/out" ] || failed "no-package: printed $(cat "$work/out")"
empty_folder no-package "$work/tmp"

[ "$failures" -eq 0 ] && echo "all package checks passed"
exit "$failures"
