#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# --version of both programs in the GNU form, and `cipherdesk --help` / `--version`
# answered without a display (no platform plugin is ever loaded for them).
#   script_info_options.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
build="$2"
fail() { echo "FAIL: $*" >&2; exit 1; }
version="$(sed -n 's/^project(cipherdesk VERSION \([0-9.]*\).*/\1/p' "$1/CMakeLists.txt")"
[ -n "$version" ] || fail "no version in CMakeLists.txt"

# No display of any kind: a QApplication made here would abort.
nodisplay=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)

for program in cipherdesk cipherdesk-cli; do
  out="$("${nodisplay[@]}" "$build/$program" --version)" || fail "$program --version failed"
  [ "$(sed -n 1p <<<"$out")" = "$program (Cipher Desk) $version" ] ||
    fail "$program --version first line: $(sed -n 1p <<<"$out")"
  grep -Eq '^Copyright \(C\) [0-9]{4} Cipher Desk contributors$' <<<"$out" ||
    fail "$program --version has no copyright line"
  grep -q '^License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.$' \
    <<<"$out" || fail "$program --version names no licence"
  grep -q '^There is NO WARRANTY, to the extent permitted by law.$' <<<"$out" ||
    fail "$program --version has no warranty line"
done

for option in --help -h; do
  out="$("${nodisplay[@]}" "$build/cipherdesk" "$option" 2>&1)" ||
    fail "cipherdesk $option failed without a display"
  grep -q '^Usage: cipherdesk ' <<<"$out" || fail "cipherdesk $option shows no usage"
  for qt_option in -platform -style -stylesheet -reverse -display; do
    grep -q -- "^  $qt_option " <<<"$out" || fail "cipherdesk $option does not name $qt_option"
  done
  awk 'length > 80 { exit 1 }' <<<"$out" || fail "cipherdesk $option has lines over 80 columns"
done
# Qt's own options before --help change nothing.
"${nodisplay[@]}" "$build/cipherdesk" -style Fusion --help >/dev/null ||
  fail "cipherdesk -style Fusion --help failed"
# An unknown Lab tab is refused before any display is needed: a message, status 2.
status=0
said="$("${nodisplay[@]}" "$build/cipherdesk" --lab nosuch 2>&1)" || status=$?
[ "$status" = 2 ] || fail "cipherdesk --lab nosuch ended with status $status"
grep -q 'nosuch' <<<"$said" && grep -q 'machine' <<<"$said" ||
  fail "cipherdesk --lab nosuch said: $said"
echo "--help and --version answer without a display"
