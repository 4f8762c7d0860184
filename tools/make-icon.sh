#!/usr/bin/env bash
# Renders the launcher icon (apps/nightfare/icon.png, 256 x 256) with the game itself, under a
# virtual display. Run after changing the taxi's look: ./tools/make-icon.sh [path/to/nightfare]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
game=${1:-build/release/apps/nightfare/nightfare}
[ -x "$game" ] || { echo "build the game first (./nightfare.sh play --version)" >&2; exit 1; }
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
xvfb-run -a -s "-screen 0 1280x720x24" "$game" --scene AppIcon --size 256x256 --frames 5 \
  --screenshot apps/nightfare/icon.png --data-dir "$data" >/dev/null 2>&1
echo "wrote apps/nightfare/icon.png"
