#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# `cmake --install` into a fresh prefix lays out the programs, the logo, the icons, the
# metainfo and a desktop entry that passes desktop-file-validate and whose Path= is the
# installed data folder holding Logo.png.
#   script_desktop_entry.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
build="$2"
if ! command -v desktop-file-validate >/dev/null; then
  echo "SKIPPED: desktop-file-validate is not installed (package desktop-file-utils)"
  exit 77
fi
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
prefix="$tmp/prefix with space"
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }
for f in bin/cipherdesk bin/cipherdesk-cli; do
  [ -x "$prefix/$f" ] || fail "$f is not installed as a program"
done
for f in share/cipherdesk/Logo.png share/icons/hicolor/scalable/apps/cipherdesk.svg \
         share/applications/cipherdesk.desktop; do
  [ -s "$prefix/$f" ] || fail "$f is missing"
done
ls "$prefix"/share/metainfo/*.metainfo.xml >/dev/null 2>&1 || fail "no metainfo installed"
for size in 48 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/cipherdesk.png"
  file "$icon" | grep -q "PNG image data, $size x $size" || fail "icon $size: $(file "$icon")"
done

entry="$prefix/share/applications/cipherdesk.desktop"
report="$(desktop-file-validate "$entry" 2>&1)" || fail "desktop-file-validate: $report"
[ -z "$report" ] || fail "desktop-file-validate has remarks: $report"

# A key of the main group, and a key of the Cipher Lab's desktop action.
key() { sed -n "/^\[Desktop Entry\]/,/^\[/ s/^$1=//p" "$entry"; }
lab_key() { sed -n "/^\[Desktop Action lab\]/,/^\[/ s/^$1=//p" "$entry"; }
[ "$(key Path)" = "$prefix/share/cipherdesk" ] || fail "Path= is '$(key Path)'"
[ -s "$(key Path)/Logo.png" ] || fail "no Logo.png in the entry's Path"
# The program's path is quoted, since a prefix may hold spaces.
[ "$(key Exec)" = "\"$prefix/bin/cipherdesk\"" ] || fail "Exec= is '$(key Exec)'"
[ "$(key TryExec)" = "$prefix/bin/cipherdesk" ] || fail "TryExec= is '$(key TryExec)'"
[ "$(key Icon)" = cipherdesk ] || fail "Icon= is '$(key Icon)'"
[ "$(key Actions)" = "lab;" ] || fail "Actions= is '$(key Actions)'"
[ "$(lab_key Name)" = "Cipher Lab" ] || fail "the Lab action's Name= is '$(lab_key Name)'"
[ "$(lab_key Exec)" = "\"$prefix/bin/cipherdesk\" --lab" ] ||
  fail "the Lab action's Exec= is '$(lab_key Exec)'"
version="$("$prefix/bin/cipherdesk-cli" --version)" || fail "installed CLI"
grep -q '^cipherdesk-cli (Cipher Desk) [0-9]' <<<"$version" || fail "installed CLI: $version"
echo "installed layout and desktop entry are sound"
