# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the script tests: what cipherdesk-cli says it knows, read from its own --help,
# so that the manual page and the completions are checked against the tool itself.
# shellcheck shell=bash

# cli_methods CLI: one line per method, "METHOD ACTION..." (no actions for enigma).
cli_methods() {
  "$1" --help | awk '/^Methods:$/ { on = 1; next } /^$/ { on = 0 }
    on && /^  [a-z]/ { gsub(/\|/, " ", $2); print $1, $2 }'
}

# cli_options CLI METHOD [ACTION]: the options the help of METHOD (ACTION) lists; only the
# first usage counts, as "enigma --help" goes on with "enigma break".
cli_options() {
  local cli="$1"; shift
  "$cli" "$@" --help | awk '/^Usage:/ && ++usages > 1 { exit }
    /^Options:$/ { on = 1; next } on && /^  -/ { sub(/\[=.*/, "", $1); print $1 }'
}
