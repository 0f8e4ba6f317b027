#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The screenshot renderer still drives the windows to the states the README shows, and
# writes every picture that docs/screenshots holds.
#   script_screenshots.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir="$1"
build="$(cd "$2" && pwd)"
fail() { echo "FAIL: $*" >&2; exit 1; }
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
(cd "$source_dir/assets" && QT_QPA_PLATFORM=offscreen "$build/cipherdesk-screenshots" "$tmp") ||
  fail "cipherdesk-screenshots failed"
shopt -s nullglob
rendered="$(cd "$tmp" && ls -- *.png)"
committed="$(cd "$source_dir/docs/screenshots" && ls -- *.png)"
[ -n "$committed" ] || fail "docs/screenshots holds no pictures"
[ "$rendered" = "$committed" ] ||
  fail "rendered pictures ($rendered) differ from docs/screenshots ($committed)"
for name in $rendered; do
  file "$tmp/$name" | grep -q 'PNG image data' || fail "$name is not a PNG image"
done
echo "screenshots render"
