#!/bin/sh
# Makes the pictures of docs/ from the bundled course: runs every script of
# docs/screenshots/ through drill-script on a copy of the built course, with a
# fixed seed and clock, and writes the shots into OUT.
#   tools/screenshots.sh DRILL_SCRIPT COURSE OUT
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
TOOL=$1
COURSE=$2
OUT=$3
mkdir -p "$OUT"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
for script in "$ROOT"/docs/screenshots/*.script; do
  rm -rf "$WORK/daten"
  cp -R "$COURSE" "$WORK/daten"
  "$TOOL" --data "$WORK/daten/" --seed 1 --time 10:00:00 --date 1.6.2026 --out "$OUT" "$script" >/dev/null
done
