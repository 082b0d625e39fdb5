#!/usr/bin/env bash
# Shared by ./run, ./test and bench/run: installs the Debian packages that
# are missing and configures and builds the project in the folder given
# (default build/). A build that is up to date prints nothing.
#
# ensure-build.sh [BUILD_DIR] [--with-tests] [--profiled] [CMAKE_ARGS...]
# --with-tests: the packages of packages-test.txt (what the tests and the
# benchmarks need) are installed as well; without it only those of
# packages.txt (what building and running need).
# --profiled (opt-in; ./run, ./test and bench/run build without it): a
# folder configured here for the first time is built guided by a profile.
# A counting build in BUILD_DIR-profile/ runs the script cases
# (tests/scripts) and the examples first; its counts stay there for later
# builds of BUILD_DIR. The benchmarks are never among them, so that the
# speed they report is not trained for.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${1:-$root/build}
shift || true
package_lists=("$root/packages.txt")
profiled=false
while [ $# -gt 0 ]; do
  case $1 in
    --with-tests) package_lists+=("$root/packages-test.txt") ;;
    --profiled) profiled=true ;;
    *) break ;;
  esac
  shift
done

# Set when packages were installed: a build folder configured before them
# is configured again, so that it finds them.
installed_packages=false

install_missing_packages() {
  local missing=()
  while read -r pkg; do
    pkg=${pkg%%#*}; pkg=${pkg//[[:space:]]/}
    [ -z "$pkg" ] && continue
    dpkg -s "$pkg" >/dev/null 2>&1 || missing+=("$pkg")
  done < <(cat "${package_lists[@]}")
  [ ${#missing[@]} -eq 0 ] && return 0
  installed_packages=true
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}" >&2
  $sudo apt-get update -qq >&2
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >&2
}

# run_samples LUMORA : runs the sample scripts in the console, each in its
# own folder with a home folder of its own, removed afterwards; what they
# print is not wanted, and one that fails or runs for more than a minute
# only leaves its counts out.
run_samples() {
  local home
  home=$(mktemp -d)
  local script
  while IFS= read -r script; do
    mkdir -p "$home/h" "$home/w"
    cp -r "$(dirname "$script")"/. "$home/w"
    (cd "$home/w" && QT_QPA_PLATFORM=offscreen LUMORA_HOME="$home/h" \
       timeout 60 "$1" --console "$script" </dev/null >/dev/null 2>&1) || true
    rm -rf "$home/h" "$home/w"
  done < <(find "$root/tests/scripts" "$root/examples" -name '*.kiv' | sort)
  rm -rf "$home"
}

# configure DIR CMAKE_ARGS... : configures a build folder.
configure() {
  local dir=$1
  shift
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >&2
}

profile_build=$build_dir-profile
counts=$profile_build/counts

# make_profile CMAKE_ARGS... : builds the counting lumora and collects its
# counts in $counts.
make_profile() {
  configure "$profile_build" -DORVEL_PROFILE=generate -DORVEL_PROFILE_DIR="$counts" "$@"
  cmake --build "$profile_build" -j "$(nproc)" --target lumora >&2
  rm -rf "$counts"
  echo "Running the sample scripts for the profile" >&2
  run_samples "$profile_build/lumora"
}

install_missing_packages
if [ ! -f "$build_dir/build.ninja" ]; then
  profile_args=()
  if $profiled; then
    make_profile "$@"
    profile_args=(-DORVEL_PROFILE=use -DORVEL_PROFILE_DIR="$counts")
  fi
  configure "$build_dir" "${profile_args[@]}" "$@"
elif $installed_packages; then
  configure "$build_dir" "$@"
fi
# The build speaks only when it has something to do: the lines of a build
# that finds everything up to date are left out, the others shown as they
# come.
cmake --build "$build_dir" -j "$(nproc)" 2>&1 \
  | { grep --line-buffered -v -e '^\[[0-9]*/[0-9]*\] Re-checking globbed directories\.\.\.$' \
           -e '^ninja: no work to do\.$' || true; } >&2
