#!/usr/bin/env bash
# Checks the package step of nightfare.sh: quiet when all is there, the exact apt-get line
# for a user without the packages, an install as root, a failed install reported.
set -uo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/repo/tools" "$work/bin"
cp "$script" "$work/repo/nightfare.sh"
printf '# test list\nlibfoo-dev\n\nlibbar-dev  # with a comment\nxvfb\n' >"$work/repo/tools/packages.txt"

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

[ "$failures" -eq 0 ]
