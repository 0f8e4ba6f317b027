#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The committed language tables are what scripts/make-language-tables makes from the
# installed packages: regenerating them changes nothing.
#   script_language_tables.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src="$1"
for p in debian-handbook debian-reference-en debian-reference-de manpages manpages-dev manpages-de; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' ||
    { echo "SKIP: $p is not installed"; exit 77; }
done
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
"$src/scripts/make-language-tables" "$out"
for table in en de de-wartime; do
  cmp "$out/$table.bin" "$src/analysis/tables/$table.bin" ||
    { echo "FAIL: analysis/tables/$table.bin differs from a fresh one" >&2; exit 1; }
done
echo "language tables: the same as made anew"
