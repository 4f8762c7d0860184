#!/usr/bin/env bash
# Night Fare: one entry point for a fresh machine.
#   ./nightfare.sh play [game options]   build (release) and play
#   ./nightfare.sh test [ctest options]  build (debug) and run every test
#   ./nightfare.sh bench [filter]        build (release) and run the benchmarks
#   ./nightfare.sh asan                  build with address + undefined sanitizers and test
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cd "$root"

missing_packages() {
  local pkg
  grep -v -E '^\s*(#|$)' tools/packages.txt | while read -r pkg; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || echo "$pkg"
  done
}

ensure_packages() {
  local missing
  missing=$(missing_packages | tr '\n' ' ')
  [ -z "${missing// /}" ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Night Fare needs these Debian packages. Install them with:" >&2
    echo "  sudo apt-get install -y $missing" >&2
    exit 1
  fi
  echo "Installing: $missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  # shellcheck disable=SC2086
  apt-get install -y -qq --no-install-recommends $missing >/dev/null
}

build() {
  local preset=$1
  shift
  if [ ! -f "build/$preset/build.ninja" ]; then
    mkdir -p build
    cmake --preset "$preset" >"build/$preset.configure.log" 2>&1 || { cat "build/$preset.configure.log" >&2; exit 1; }
  fi
  local log="build/$preset.log"
  if ! cmake --build --preset "$preset" "$@" >"$log" 2>&1; then
    grep -v -E '^\[[0-9]+/[0-9]+\] ' "$log" | tail -n 200 >&2
    echo "build failed (full log: $log)" >&2
    exit 1
  fi
}

cmd=${1:-play}
[ $# -gt 0 ] && shift
case "$cmd" in
  play)
    ensure_packages
    build release --target nightfare
    exec build/release/apps/nightfare/nightfare "$@"
    ;;
  test)
    ensure_packages
    build debug
    cd build/debug
    exec ctest --output-on-failure -j "$(nproc)" "$@"
    ;;
  asan)
    ensure_packages
    build asan
    cd build/asan
    exec ctest --output-on-failure -j "$(nproc)" "$@"
    ;;
  bench)
    ensure_packages
    build release
    for b in build/release/bench/*_bench; do
      "$b" --benchmark_filter="${1:-.}" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
    done
    ;;
  *)
    echo "usage: $0 {play|test|asan|bench} [options]" >&2
    exit 2
    ;;
esac
