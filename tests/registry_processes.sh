#!/usr/bin/env bash
# Two lumora processes, one after the other, on one per-user folder: what
# the first writes to the registry, the application settings and a settings
# file, the second reads back.
set -u
lumora=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LUMORA_HOME=$work/home QT_QPA_PLATFORM=offscreen
unset DISPLAY WAYLAND_DISPLAY

cat > "$work/write.kiv" <<'SCRIPT'
「最初の値」をレジストリの「HKEY_CURRENT_USER\Software\Shared\文字」に設定
-5をレジストリの「HKEY_CURRENT_USER\Software\Shared\数」に数値で設定
「保存済み」を「共有」の「キー」に設定
設定ファイルは 「共有.ini」
「1」を設定ファイルの「節」の「項目」に設定
SCRIPT
cat > "$work/read.kiv" <<'SCRIPT'
設定（レジストリの「HKEY_CURRENT_USER\Software\Shared\文字」,「なし」）を表示
設定（レジストリの「HKEY_CURRENT_USER\Software\Shared\数」,「なし」）を表示
設定（「共有」の「キー」,「なし」）を表示
設定ファイルは 「共有.ini」
設定（設定ファイルの「節」の「項目」,「なし」）を表示
SCRIPT

cd "$work" || exit 1
if ! "$lumora" --console write.kiv >"$work/out1" 2>&1; then
  echo "FAIL the writing process: $(cat "$work/out1")"
  exit 1
fi
"$lumora" --console read.kiv >"$work/out2" 2>&1
printf '最初の値\n-5\n保存済み\n1\n' > "$work/want"
if ! cmp -s "$work/want" "$work/out2"; then
  echo "FAIL the reading process printed:"
  cat "$work/out2"
  exit 1
fi
echo "the second process read what the first wrote"
