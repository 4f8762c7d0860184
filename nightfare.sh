#!/usr/bin/env bash
# Night Fare: one entry point for a fresh Debian 12 machine.
#   ./nightfare.sh play [game options]   build (release) and play
#   ./nightfare.sh test [ctest options]  build (debug) and run every test
#   ./nightfare.sh asan [ctest options]  build with address + undefined sanitizers and test
#   ./nightfare.sh bench [filter]        build (release) and run the benchmarks
#   ./nightfare.sh fuzz TARGET SECONDS   build a fuzz target with clang and libFuzzer and run it
#                                        (save_loader, settings_store or content_reader)
#   ./nightfare.sh install [PREFIX]      build (release) and install the game, its content, a
#                                        launcher entry and icon (default PREFIX ~/.local)
#   ./nightfare.sh packages              only check (as root: install) the Debian packages
#   ./nightfare.sh web [PORT]            build the browser version and serve it on 127.0.0.1
#   ./nightfare.sh web-test [ctest options]  the web build's tests under node, then the page
#                                        in headless Chromium
# `test` and `asan` build the preset named by NF_PRESET when it is set (CI: ci-debug, ci-asan).
# Every command first makes sure the packages of tools/packages.txt (the web commands:
# tools/web/packages.txt) are installed: as root it installs the missing ones; otherwise it
# prints the apt-get line to run and exits 1.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cd "$root"

package_list=tools/packages.txt
# Not passed on: the tests run this script themselves.
preset_override=${NF_PRESET:-}
unset NF_PRESET

wanted_packages() {
  grep -v -E '^\s*(#|$)' "$package_list" | awk '{print $1}'
}

missing_packages() {
  local wanted installed
  wanted=$(wanted_packages)
  # One query for all; unknown packages are reported on stderr and count as missing.
  # shellcheck disable=SC2086
  installed=$(dpkg-query -W -f='${Package} ${Status}\n' $wanted 2>/dev/null |
    awk '$NF == "installed" && $(NF-1) == "ok" {print $1}' || true)
  comm -23 <(printf '%s\n' $wanted | sort -u) <(printf '%s\n' $installed | sort -u)
}

ensure_packages() {
  local missing
  missing=$(missing_packages | tr '\n' ' ')
  missing=${missing% }
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "${package_purpose:-Night Fare} needs these Debian packages. Install them with:" >&2
    echo "  sudo apt-get install -y $missing" >&2
    exit 1
  fi
  echo "Installing Debian packages: $missing"
  export DEBIAN_FRONTEND=noninteractive
  # shellcheck disable=SC2086
  if ! apt-get update -qq || ! apt-get install -y -qq --no-install-recommends $missing >/dev/null; then
    echo "apt-get could not install: $missing" >&2
    exit 1
  fi
}

build() {
  local preset=$1
  shift
  mkdir -p build
  if [ ! -f "build/$preset/build.ninja" ]; then
    if ! cmake --preset "$preset" >"build/$preset.configure.log" 2>&1; then
      cat "build/$preset.configure.log" >&2
      echo "configure failed (log: build/$preset.configure.log)" >&2
      exit 1
    fi
  fi
  local log="build/$preset.log"
  local tty=0
  [ -t 2 ] && tty=1
  # The log keeps everything; the terminal only sees that there is work, and how far it got.
  set +e
  cmake --build --preset "$preset" "$@" 2>&1 | tee "$log" |
    awk -v tty="$tty" -v preset="$preset" '
      /^\[[0-9]+\/[0-9]+\] / && !/^\[0\// && !/Re-checking globbed/ {
        split(substr($1, 2), n, "/")
        if (tty) { printf "\rbuilding %s: %d/%d", preset, n[1], n[2] > "/dev/stderr"; shown = 1 }
        else if (!said) { printf "building %s: %d steps\n", preset, n[2] > "/dev/stderr"; said = 1 }
      }
      END { if (shown) printf "\r\033[K" > "/dev/stderr" }'
  local status=${PIPESTATUS[0]}
  set -e
  if [ "$status" -ne 0 ]; then
    grep -v -E '^\[[0-9]+/[0-9]+\] ' "$log" | tail -n 200 >&2
    echo "build failed (full log: $log)" >&2
    exit 1
  fi
}

# Runs CTest quietly: passing tests leave no line (a counter on a terminal), failures show
# their output at once, and the output ends with CTest's summary line.
run_tests() {
  local dir=$1
  shift
  local tty=0
  [ -t 1 ] && tty=1
  set +e
  (cd "$dir" && ctest --output-on-failure --no-tests=error --timeout 300 -j "$(nproc)" "$@") 2>&1 |
    awk -v tty="$tty" '
      /^ *Start +[0-9]+: / || /^$/ || /^Test project / { next }
      /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: .* Passed / {
        if (tty) { split($1, n, "/"); printf "\r%d/%d passed", n[1], n[2]; fflush(); shown = 1 }
        next
      }
      /^[0-9]+% tests passed/ { summary = $0; next }
      /^Total Test time/ { total = $0; next }
      {
        if (shown) { printf "\r\033[K"; shown = 0 }
        print; fflush()
      }
      END {
        if (shown) printf "\r\033[K"
        if (total != "") print total
        if (summary != "") print summary
      }'
  local status=${PIPESTATUS[0]}
  set -e
  return "$status"
}

# The web build: its own package list (emscripten, node, Chromium), its libraries built once
# into build/web-deps, then the web preset.
web_build() {
  package_list=tools/web/packages.txt package_purpose="The web build" ensure_packages
  export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
  tools/web/deps.sh build/web-deps
  build web "$@"
}

cmd=${1:-play}
[ $# -gt 0 ] && shift
case "$cmd" in
  packages)
    ensure_packages
    ;;
  play)
    ensure_packages
    build release --target nightfare
    exec build/release/apps/nightfare/nightfare "$@"
    ;;
  test)
    ensure_packages
    preset=${preset_override:-debug}
    build "$preset"
    run_tests "build/$preset" "$@"
    ;;
  install)
    ensure_packages
    build release --target nightfare
    prefix=${1:-$HOME/.local}
    cmake --install build/release --prefix "$prefix" >build/install.log 2>&1 ||
      { cat build/install.log >&2; exit 1; }
    echo "installed: $prefix/bin/nightfare (launcher entry: $prefix/share/applications/nightfare.desktop)"
    ;;
  asan)
    ensure_packages
    preset=${preset_override:-asan}
    build "$preset"
    # Tests that open a real window run with leak detection off: the display and GL driver
    # libraries keep allocations to the end of the process. Memory errors still stop them.
    export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=0:detect_stack_use_after_return=0}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
    status=0
    ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" run_tests "build/$preset" -L 'window|visual' "$@" ||
      status=$?
    run_tests "build/$preset" -LE 'window|visual' "$@" || status=$?
    exit "$status"
    ;;
  bench)
    ensure_packages
    build release
    for b in build/release/bench/*_bench; do
      [ -x "$b" ] || continue
      "$b" --benchmark_filter="${1:-.}" --benchmark_repetitions=5 \
        --benchmark_report_aggregates_only=true
    done
    ;;
  fuzz)
    fuzz_targets="save_loader settings_store content_reader"
    target=${1:-}
    seconds=${2:-60}
    if [ -z "$target" ] || ! [[ " $fuzz_targets " == *" $target "* ]] ||
      ! [[ "$seconds" =~ ^[0-9]+$ ]]; then
      echo "usage: $0 fuzz TARGET SECONDS (TARGET: ${fuzz_targets// /, })" >&2
      exit 2
    fi
    ensure_packages
    # libFuzzer comes with clang, which the normal build does not need.
    fuzz_packages="clang-14 libclang-rt-14-dev"
    # shellcheck disable=SC2086
    fuzz_installed=$(dpkg-query -W -f='${Package} ${Status}\n' $fuzz_packages 2>/dev/null |
      awk '$NF == "installed" && $(NF-1) == "ok" {print $1}' || true)
    fuzz_missing=$(comm -23 <(printf '%s\n' $fuzz_packages | sort -u) \
      <(printf '%s\n' $fuzz_installed | sort -u) | tr '\n' ' ')
    fuzz_missing=${fuzz_missing:+ ${fuzz_missing% }}
    if [ -n "$fuzz_missing" ]; then
      if [ "$(id -u)" -ne 0 ]; then
        echo "fuzzing skipped: it needs clang with libFuzzer. Install it with:" >&2
        echo "  sudo apt-get install -y$fuzz_missing" >&2
        exit 1
      fi
      echo "Installing Debian packages for fuzzing:$fuzz_missing"
      # shellcheck disable=SC2086
      if ! apt-get update -qq || ! DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
        --no-install-recommends $fuzz_missing >/dev/null; then
        echo "fuzzing skipped: apt-get could not install$fuzz_missing" >&2
        exit 1
      fi
    fi
    mkdir -p build
    # clang 14 cannot compile coroutines with its function-type check (-fsanitize=function:
    # "Cannot represent a difference across sections"), so that one check is left out.
    if [ ! -f build/fuzz/build.ninja ]; then
      if ! cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_CXX_COMPILER=clang++-14 \
        -DCMAKE_CXX_FLAGS="-O1 -g -Wno-unknown-warning-option -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function -fno-omit-frame-pointer -fno-sanitize-recover=undefined" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >build/fuzz.configure.log 2>&1; then
        cat build/fuzz.configure.log >&2
        echo "configure failed (log: build/fuzz.configure.log)" >&2
        exit 1
      fi
    fi
    if ! cmake --build build/fuzz --target "${target}_fuzz" >build/fuzz.log 2>&1; then
      tail -n 100 build/fuzz.log >&2
      echo "build failed (full log: build/fuzz.log)" >&2
      exit 1
    fi
    # New inputs go to build/fuzz/corpus/TARGET; the seeds in fuzz/corpus (and the shipped
    # content, for the content reader) are only read. Findings land in build/fuzz/findings.
    corpus=build/fuzz/corpus/$target
    mkdir -p "$corpus" build/fuzz/findings
    seeds=(fuzz/corpus/"$target")
    [ "$target" = content_reader ] && seeds+=(content)
    echo "fuzzing $target for $seconds s (corpus: $corpus, findings: build/fuzz/findings)"
    exec "build/fuzz/fuzz/${target}_fuzz" "$corpus" "${seeds[@]}" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="build/fuzz/findings/$target-"
    ;;
  web)
    port=${1:-8080}
    if ! [[ "$port" =~ ^[0-9]+$ ]] || [ "$port" -gt 65535 ]; then
      echo "usage: $0 web [PORT]" >&2
      exit 2
    fi
    web_build --target nightfare
    exec node tools/web/serve.mjs build/web/page "$port"
    ;;
  web-test)
    web_build
    status=0
    run_tests build/web "$@" || status=$?
    # The page in headless Chromium: first frame, the bot's first minutes, a screenshot, the
    # save across a reload, frame times (figures and pictures in build/web/page-test).
    node tools/web/page_test.mjs build/web/page build/web/page-test || status=$?
    exit "$status"
    ;;
  -h | --help | help)
    sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'
    ;;
  *)
    echo "usage: $0 {play|test|asan|bench|fuzz|install|packages|web|web-test} [options]" >&2
    exit 2
    ;;
esac
