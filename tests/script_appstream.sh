#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The AppStream metainfo passes `appstreamcli validate --no-net`, and every screenshot it
# lists is one that scripts/screenshots renders into docs/screenshots/.
#   script_appstream.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir="$1"
build="$2"
if ! command -v appstreamcli >/dev/null; then
  echo "SKIPPED: appstreamcli is not installed (package appstream)"
  exit 0
fi
fail() { echo "FAIL: $*" >&2; exit 1; }
shopt -s nullglob
files=("$build"/*.metainfo.xml)
[ ${#files[@]} -eq 1 ] || fail "expected one configured metainfo file in $build, found ${#files[@]}"
metainfo="${files[0]}"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate rejects $metainfo"

grep -q '<summary>[^<]' "$metainfo" || fail "no summary"
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" ||
  fail "the metainfo does not name the program's licence"
grep -q '<metadata_license>CC0-1.0</metadata_license>' "$metainfo" ||
  fail "the metainfo's own licence is not CC0-1.0"
images="$(sed -n 's|.*<image>\(.*\)</image>.*|\1|p' "$metainfo")"
[ -n "$images" ] || fail "no screenshots listed"
for url in $images; do
  [ -s "$source_dir/docs/screenshots/$(basename "$url")" ] ||
    fail "listed screenshot $(basename "$url") is not in docs/screenshots"
done
echo "metainfo is valid and its screenshots exist"
