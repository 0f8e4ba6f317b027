#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The manual pages cover what the programs know: every method, action and option that
# cipherdesk-cli's own --help lists (a new option fails this test until the page names it),
# the exit statuses, and every example of the README's command-line tour. The pages render
# without warnings and the build compresses them for installing.
#   script_man_pages.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src="$1"
build="$2"
cli="$build/cipherdesk-cli"
fail() { echo "FAIL: $*" >&2; exit 1; }
# shellcheck source=tests/cli_help_lists.sh
source "$src/tests/cli_help_lists.sh"
cli_page="$src/docs/man/cipherdesk-cli.1"
gui_page="$src/docs/man/cipherdesk.1"

# The page as plain text: roff's escaped hyphens and backslashes, no font changes.
plain() { sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/\\&//g' -e 's/\\e/\\/g' "$1"; }
# The lines of one section (.SH NAME or .SS NAME) of the plain page on standard input.
section() { awk -v level="$1" -v name="$2" '
  $1 == level && $2 == name { on = 1; next }
  on && ($1 == ".SH" || ($1 == ".SS" && level == ".SS")) { on = 0 }
  on'; }
mentions() { grep -Eq -- "(^|[^-A-Za-z0-9])$2([^-A-Za-z0-9]|$)" <<<"$1"; }

text="$(plain "$cli_page")"
common="$(section .SH OPTIONS <<<"$text")"
version="$(sed -n 's/^project(cipherdesk VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")"
for page in "$cli_page" "$gui_page"; do
  grep -q "^\.TH .* \"Cipher Desk $version\"" "$page" ||
    fail "$(basename "$page") does not name version $version in .TH"
done

mapfile -t methods < <(cli_methods "$cli")
[ ${#methods[@]} -ge 7 ] || fail "cipherdesk-cli --help lists ${#methods[@]} methods"
checked=0
for line in "${methods[@]}"; do
  read -r method actions <<<"$line"
  part="$(section .SS "$method" <<<"$text")"
  [ -n "$part" ] || fail "no section .SS $method in cipherdesk-cli.1"
  for action in $actions; do
    mentions "$part" "$action" || fail "the $method section does not name the action $action"
  done
  for action in ${actions:-""}; do
    # shellcheck disable=SC2086
    for option in $(cli_options "$cli" $method $action); do
      mentions "$part" "$option" || mentions "$common" "$option" ||
        fail "cipherdesk-cli.1 does not name $option of \"$method $action\""
      checked=$((checked + 1))
    done
  done
done
for option in $(cli_options "$cli"); do
  mentions "$common" "$option" || fail "the OPTIONS section does not name $option"
done

status="$(section .SH EXIT <<<"$text")"
for code in 0 1 2; do
  grep -q "^\.B $code$" <<<"$status" || fail "EXIT STATUS does not describe status $code"
done

# Every command line of the README's command-line tour is an example in the page.
commands() { sed -e ':a' -e '/\\$/N; s/\\\n *//; ta' | sed -n 's/^ *\(\$ .*\)/\1/p' | tr -s ' '; }
readme="$(sed -n '/^## The command-line tool/,/^## Installing/p' "$src/README.md" | commands)"
examples="$(section .SH EXAMPLES <<<"$text" | commands)"
[ -n "$readme" ] || fail "no examples found in the README"
while IFS= read -r example; do
  grep -qxF -- "$example" <<<"$examples" || fail "the page lacks the README example: $example"
done <<<"$readme"

gui="$(plain "$gui_page")"
for option in --help --version --lab -platform -style; do
  mentions "$gui" "$option" || fail "cipherdesk.1 does not name $option"
done

if command -v man >/dev/null; then
  for page in "$cli_page" "$gui_page"; do
    warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)"
    [ -z "$warnings" ] || fail "$(basename "$page") renders with warnings: $warnings"
  done
fi
for page in cipherdesk.1 cipherdesk-cli.1; do
  zcat "$build/compressed/$page.gz" | cmp -s - "$src/docs/man/$page" ||
    fail "the build's $page.gz is not the page"
done
echo "the manual pages name all $checked options of ${#methods[@]} methods and every example"
