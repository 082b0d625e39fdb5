#!/usr/bin/env bash
# Checks the limits on nesting and the size of what a script may build:
# scripts too deep end with their error instead of a crash, and large
# scripts below the limits run. The inputs are made here, large enough
# that work growing with the square of their size would not finish in
# the test's time.
set -u
lumora=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LUMORA_HOME=$work/home QT_QPA_PLATFORM=offscreen
unset DISPLAY WAYLAND_DISPLAY
cd "$work" || exit 1
failures=0

# repeat TEXT N: TEXT written N times
repeat() { printf -- "$1%.0s" $(seq "$2"); }

# check NAME STATUS STDOUT STDERR_PART SCRIPT: runs SCRIPT (a file here);
# standard output must be STDOUT exactly, standard error must hold
# STDERR_PART (or be empty when that is "").
check() {
  local name=$1 status=$2 out=$3 err=$4 script=$5
  "$lumora" --console "$script" >out.txt 2>err.txt </dev/null
  local got=$?
  local ok=1
  [ "$got" -eq "$status" ] || ok=0
  [ "$(cat out.txt)" = "$out" ] || ok=0
  if [ -z "$err" ]; then [ -s err.txt ] && ok=0; else grep -qF -- "$err" err.txt || ok=0; fi
  if [ $ok -eq 0 ]; then
    echo "FAIL $name: status $got (want $status)"
    echo "  stdout: $(head -c 300 out.txt)"
    echo "  stderr: $(head -c 300 err.txt)"
    failures=$((failures + 1))
  fi
}

texts='ファイルやテキストの実行が深すぎます（100段まで）。'
terms='式の中のかっこや関数の呼び出しが深すぎます（200段まで）。'
blocks='「もし」「繰り返し」「分岐」の入れ子が深すぎます（1000段まで）。'

# Texts that run each other: 100 levels run, the next is refused, every
# text running ends, and the run goes on after the outermost.
a101=$(repeat 'a\n' 101)  # the main text's line and 100 levels
printf '「a」を表示\nself.kivを参照\n「後」を表示\n' > self.kiv
check include-self 1 "$a101"$'\n'"後" "$texts" self.kiv
printf '「a」を表示\nrun.kivを実行\n「後」を表示\n' > run.kiv
check run-self 1 "$a101"$'\n'"後" "$texts" run.kiv
printf 'one.kivを参照\n' > two.kiv
printf 'two.kivを参照\n' > one.kiv
printf 'one.kivを参照\n「後」を表示\n' > both.kiv
check include-each-other 1 "後" "$texts" both.kiv
printf 'X＝「Xを日本語処理」\nXを日本語処理\n「後」を表示\n' > text.kiv
check text-runs-itself 1 "後" "$texts" text.kiv
printf 'X＝「Xをkivに命令」\nXをkivに命令\n「後」を表示\n' > order.kiv
check order-runs-itself 1 "後" "$texts" order.kiv

# Brackets and calls in one statement: 200 levels are evaluated, deeper
# ones give up the statement with one report, and the run goes on.
printf 'X＝%s1%s\nXを表示\n' "$(repeat '（' 200)" "$(repeat '）' 200)" > brackets200.kiv
check brackets-at-limit 0 "1" "" brackets200.kiv
printf 'X＝%s1%s\n「後」を表示\n' "$(repeat '（' 10000)" "$(repeat '）' 10000)" > brackets.kiv
check brackets-too-deep 1 "後" "$terms" brackets.kiv
printf 'X＝%sabc%s\nXを表示\n' "$(repeat '文字数（' 199)" "$(repeat '）' 199)" > calls199.kiv
check calls-below-limit 0 "1" "" calls199.kiv
printf 'X＝%sabc%s\n「後」を表示\n' "$(repeat '文字数（' 10000)" "$(repeat '）' 10000)" > calls.kiv
check calls-too-deep 1 "後" "$terms" calls.kiv

# Long statements: joins, statements joined by 。, sums.
printf 'X＝「a」%s\n文字数（X）を表示\n' "$(repeat '＆「a」' 99999)" > join.kiv
check long-join 0 "100000" "" join.kiv
printf 'A＝0%s\nAを表示\n' "$(repeat '。A＝A＋1' 50000)" > sequence.kiv
check long-sequence 0 "50000" "" sequence.kiv
printf 'X＝1%s\nXを表示\n' "$(repeat '＋1' 199999)" > sum.kiv
check long-sum 0 "200000" "" sum.kiv

# Dictionaries nested 600 deep, written and read through one path of
# "の"; an entry added beside the outermost keeps the deep one.
path=$(for i in $(seq 599); do printf 'の「k%d」' "$i"; done)
printf 'A%sの「last」は 「深い」\nAの「other」は 2\nX＝A%sの「last」\nXを表示\nX＝Aの「other」\nXを表示\n' \
  "$path" "$path" > paths.kiv
check long-path 0 "$(printf '深い\n2')" "" paths.kiv

# Nested もし, 繰り返し and 分岐: 1,000 levels run; the next ends the run.
# nested N OPENER END: N blocks, one inside the other, around one line.
nested() { repeat "$2\\n" "$1"; printf '「中」を表示\n'; repeat "$3\\n" "$1"; printf '「後」を表示\n'; }
nested 1000 'もし 1＝1なら' 'もし終わり' > if1000.kiv
check if-at-limit 0 "$(printf '中\n後')" "" if1000.kiv
nested 60000 'もし 1＝1なら' 'もし終わり' > ifs.kiv
check if-too-deep 1 "" "$blocks" ifs.kiv
nested 7000 '1回繰り返す' '繰り返し終わり' > loops.kiv
check loops-too-deep 1 "" "$blocks" loops.kiv

# Memory that runs out is reported, and the run ends with status 1. A
# build whose start needs more than the limit (the address sanitizer's)
# cannot take part.
printf 'A＝「abcdefgh」\n100回繰り返す\nA＝A＆A\n繰り返し終わり\n「後」を表示\n' > memory.kiv
printf '「やあ」を表示\n' > hello.kiv
if (ulimit -v 1000000; "$lumora" --console hello.kiv >/dev/null 2>&1); then
  (ulimit -v 1000000; "$lumora" --console memory.kiv >out.txt 2>err.txt </dev/null)
  got=$?
  if [ "$got" -ne 1 ] || [ -s out.txt ] || ! grep -qF 'メモリが足りません。' err.txt; then
    echo "FAIL out-of-memory: status $got; stderr: $(head -c 300 err.txt)"
    failures=$((failures + 1))
  fi
fi

[ "$failures" -eq 0 ] && echo "all limit checks passed"
exit $((failures > 0))
