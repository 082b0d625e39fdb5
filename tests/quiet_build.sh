#!/usr/bin/env bash
# ./run, ./test and bench/run prepare the build with tools/ensure-build.sh:
# for a build that is up to date it says nothing at all, so a script's
# output stands alone.
set -u
build_dir=$1
root=$(cd "$(dirname "$0")/.." && pwd)
output=$("$root/tools/ensure-build.sh" "$build_dir" 2>&1)
status=$?
if [ "$status" -ne 0 ] || [ -n "$output" ]; then
  echo "FAIL quiet-build: status $status, said:"
  echo "$output"
  exit 1
fi
echo "an up-to-date build says nothing"
