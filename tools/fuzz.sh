#!/usr/bin/env bash
# tools/fuzz.sh TARGET [SECONDS] [LIBFUZZER OPTIONS...]
#
# Builds the libFuzzer targets (tests/fuzz/*_fuzz.cpp) with clang in
# build-fuzz/ and runs TARGET (e.g. "loader" or "loader_fuzz") for SECONDS
# (default 60). The corpus lives in build-fuzz/corpus/TARGET and starts from
# the test scripts; crashes are written to build-fuzz/findings/TARGET/.
# "tools/fuzz.sh list" names the targets, "tools/fuzz.sh build" builds them
# all. Not part of ./test.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${FUZZ_BUILD_DIR:-$root/build-fuzz}
jobs=${FUZZ_BUILD_JOBS:-2}

if [ "${1:-}" = "" ] || [ "${1:-}" = "-h" ] || [ "${1:-}" = "--help" ]; then
  sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
fi
configure() {
  if [ ! -f "$build_dir/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$build_dir" -G Ninja \
      -DCMAKE_BUILD_TYPE=Fuzz -DCMAKE_C_FLAGS_FUZZ="-O1 -gline-tables-only" \
      -DCMAKE_CXX_FLAGS_FUZZ="-O1 -gline-tables-only" -DORVEL_FUZZ=ON >&2
  fi
}
if [ "$1" = "build" ]; then
  configure
  targets=()
  for f in "$root"/tests/fuzz/*_fuzz.cpp; do targets+=("$(basename "$f" .cpp)"); done
  exec cmake --build "$build_dir" -j "$jobs" --target "${targets[@]}"
fi
if [ "$1" = "list" ]; then
  for f in "$root"/tests/fuzz/*_fuzz.cpp; do basename "$f" _fuzz.cpp; done
  exit 0
fi
target=${1%_fuzz}
seconds=${2:-60}
shift; [ $# -gt 0 ] && shift
[ -f "$root/tests/fuzz/${target}_fuzz.cpp" ] || { echo "no fuzz target: $target" >&2; exit 2; }
command -v clang++ >/dev/null || { echo "clang++ is needed: apt-get install clang libclang-rt-14-dev" >&2; exit 2; }

# FUZZ_NO_BUILD=1 runs the target as last built.
if [ "${FUZZ_NO_BUILD:-0}" != 1 ] || [ ! -x "$build_dir/tests/fuzz/${target}_fuzz" ]; then
  configure
  cmake --build "$build_dir" -j "$jobs" --target "${target}_fuzz" >&2
fi

corpus=$build_dir/corpus/$target
findings=$build_dir/findings/$target
mkdir -p "$corpus" "$findings"
# Seeds: the test scripts (and, for the settings-file target, ini texts in them).
seeds=$build_dir/seeds
if [ ! -d "$seeds" ]; then
  mkdir -p "$seeds"
  find "$root/tests/scripts" -type f \( -name '*.kiv' -o -name '*.txt' \) -exec cp -t "$seeds" {} + 2>/dev/null || true
  # Single lines of the scripts as well: short seeds reach the term and
  # comparison parsers directly.
  n=0
  find "$root/tests/scripts" -name '*.kiv' -print0 | xargs -0 cat | grep -v '^\s*//' | sed 's#//.*##' |
    awk 'length > 0 && length < 200' | sort -u | while IFS= read -r line; do
      n=$((n + 1)); printf '%s' "$line" > "$seeds/line-$n"
    done
fi

export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export QT_QPA_PLATFORM=offscreen
export LUMORA_HOME=$build_dir/fuzz-home
mkdir -p "$LUMORA_HOME"
cd "$findings"
exec "$build_dir/tests/fuzz/${target}_fuzz" -max_total_time="$seconds" -timeout=1 \
  -rss_limit_mb=4096 -max_len=4096 -print_final_stats=1 -artifact_prefix="$findings/" "$@" "$corpus" "$seeds"
