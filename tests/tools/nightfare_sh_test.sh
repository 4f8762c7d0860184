#!/usr/bin/env bash
# Checks nightfare.sh: the package step (quiet when all is there, the exact apt-get line for
# a user without the packages, an install as root, a failed install reported) and the output
# of the test command, the fuzz command's checks.
set -uo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/repo/tools" "$work/bin"
cp "$script" "$work/repo/nightfare.sh"
printf '# test list\nlibfoo-dev\n\nlibbar-dev  # with a comment\nxvfb\n' >"$work/repo/tools/packages.txt"
# The web commands' own list: the desktop commands must not ask for it.
mkdir -p "$work/repo/tools/web"
printf 'emscripten\nchromium\n' >"$work/repo/tools/web/packages.txt"

cat >"$work/bin/id" <<'SH'
#!/bin/sh
[ "$1" = "-u" ] && echo "$FAKE_UID" && exit 0
exec /usr/bin/id "$@"
SH
cat >"$work/bin/dpkg-query" <<'SH'
#!/bin/sh
# Reports the packages named in FAKE_INSTALLED as installed; the rest as unknown.
shift 2
for p in "$@"; do
  case " $FAKE_INSTALLED " in
    *" $p "*) echo "$p install ok installed" ;;
    *) echo "dpkg-query: no packages found matching $p" >&2 ;;
  esac
done
SH
cat >"$work/bin/apt-get" <<'SH'
#!/bin/sh
echo "apt-get $*" >>"$FAKE_LOG"
exit "${FAKE_APT_STATUS:-0}"
SH
chmod +x "$work/bin/"*

failures=0
check() {  # check <what> <condition...>
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
run() {  # run <uid> <installed> [apt status]; sets out, err, status
  : >"$work/apt.log"
  PATH="$work/bin:$PATH" FAKE_UID=$1 FAKE_INSTALLED=$2 FAKE_APT_STATUS=${3:-0} \
    FAKE_LOG="$work/apt.log" bash "$work/repo/nightfare.sh" packages \
    >"$work/out" 2>"$work/err"
  status=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}

run 1000 "libfoo-dev libbar-dev xvfb"
check "all installed: exit 0" [ "$status" -eq 0 ]
check "all installed: silent" [ -z "$out$err" ]

run 1000 "libbar-dev"
check "user without packages: exit 1" [ "$status" -eq 1 ]
check "user without packages: exact apt-get line" \
  grep -qxF "  sudo apt-get install -y libfoo-dev xvfb" "$work/err"
check "user without packages: nothing installed" [ ! -s "$work/apt.log" ]

run 0 "libbar-dev"
check "root: exit 0" [ "$status" -eq 0 ]
check "root: updates, then installs the missing packages" \
  diff <(printf 'apt-get update -qq\napt-get install -y -qq --no-install-recommends libfoo-dev xvfb\n') \
  "$work/apt.log"

run 0 "" 100
check "root, install fails: non-zero" [ "$status" -ne 0 ]
check "root, install fails: says so" grep -q "could not install: libbar-dev libfoo-dev xvfb" "$work/err"

# web: its own list only, checked before anything is built.
PATH="$work/bin:$PATH" FAKE_UID=1000 FAKE_INSTALLED="libbar-dev" FAKE_LOG="$work/apt.log" \
  bash "$work/repo/nightfare.sh" web >"$work/out" 2>"$work/err"
status=$?
check "web without its packages: exit 1" [ "$status" -eq 1 ]
check "web without its packages: exact apt-get line" \
  grep -qxF "  sudo apt-get install -y chromium emscripten" "$work/err"
check "web: the desktop list is not asked for" bash -c "! grep -q libfoo-dev '$work/err'"
PATH="$work/bin:$PATH" bash "$work/repo/nightfare.sh" web 99999 >"$work/out" 2>"$work/err"
check "web, bad port: usage error" [ "$?" -eq 2 ]

# The test command: quiet for passing tests, failures shown, CTest's summary line last, and
# CTest's status kept. cmake and ctest are stand-ins printing what CTest prints.
mkdir -p "$work/repo/build/debug"
touch "$work/repo/build/debug/build.ninja"
cat >"$work/bin/cmake" <<'SH'
#!/bin/sh
echo "[1/1] Linking CXX executable x"
SH
cat >"$work/bin/ctest" <<'SH'
#!/bin/sh
echo "$*" >"$FAKE_LOG"
cat <<'OUT'
Test project /repo/build/debug
      Start  1: Clock.FixedSteps
 1/3 Test  #1: Clock.FixedSteps .................   Passed    0.01 sec
      Start  2: Settings.Corrupt
 2/3 Test  #2: Settings.Corrupt .................***Failed    0.02 sec
settings_store_test.cpp:40: Failure
Expected equality of these values:
 3/3 Test  #3: Event.AddTwice ...................   Passed    0.01 sec

67% tests passed, 1 tests failed out of 3

Total Test time (real) =   0.05 sec

The following tests FAILED:
	  2 - Settings.Corrupt (Failed)
Errors while running CTest
OUT
exit 8
SH
chmod +x "$work/bin/cmake" "$work/bin/ctest"
PATH="$work/bin:$PATH" FAKE_UID=1000 FAKE_INSTALLED="libfoo-dev libbar-dev xvfb" \
  FAKE_LOG="$work/ctest.args" bash "$work/repo/nightfare.sh" test -R Settings >"$work/out" 2>&1
status=$?
check "test: CTest's failure status is kept" [ "$status" -eq 8 ]
check "test: ends with the summary line" \
  [ "$(tail -n 1 "$work/out")" = "67% tests passed, 1 tests failed out of 3" ]
check "test: a failure shows its output" grep -q "settings_store_test.cpp:40: Failure" "$work/out"
check "test: the failed list is shown" grep -q "2 - Settings.Corrupt (Failed)" "$work/out"
check "test: passing tests leave no line" bash -c "! grep -q 'Passed' '$work/out'"
check "test: build output stays in the log" bash -c "! grep -q 'Linking' '$work/out'"
check "test: options reach ctest, with a time limit" \
  grep -q -- "--timeout 300 .*-R Settings" "$work/ctest.args"

# fuzz: a bad target is a usage error; without clang's libFuzzer a user is told what to install.
fuzz() {  # fuzz <uid> <installed> <args...>
  local uid=$1 installed=$2
  shift 2
  PATH="$work/bin:$PATH" FAKE_UID=$uid FAKE_INSTALLED=$installed FAKE_LOG="$work/apt.log" \
    bash "$work/repo/nightfare.sh" fuzz "$@" >"$work/out" 2>"$work/err"
}
: >"$work/apt.log"
fuzz 1000 "libfoo-dev libbar-dev xvfb" nothing 5
check "fuzz, unknown target: exit 2" [ "$?" -eq 2 ]
check "fuzz, unknown target: names the targets" grep -q "save_loader, settings_store" "$work/err"
fuzz 1000 "libfoo-dev libbar-dev xvfb clang-14" save_loader 5
check "fuzz without libFuzzer: exit 1" [ "$?" -eq 1 ]
check "fuzz without libFuzzer: says it is skipped" grep -q "fuzzing skipped" "$work/err"
check "fuzz without libFuzzer: exact apt-get line" \
  grep -qx "  sudo apt-get install -y libclang-rt-14-dev" "$work/err"
check "fuzz without libFuzzer: nothing installed" [ ! -s "$work/apt.log" ]

[ "$failures" -eq 0 ]
