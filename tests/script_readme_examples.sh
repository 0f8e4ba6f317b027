#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the command-line examples of README.md against the built tool. An example is a
# line "    $ COMMAND" in an indented code block (a trailing backslash continues it on the
# next line); the indented lines after it, up to the next "$" line or the end of the
# block, are its expected standard output. Every example must exit with status 0; one
# followed by output lines must print exactly those lines (trailing spaces aside, since
# editors strip them). Only commands that run cipherdesk-cli are examples. The examples
# of one README share a scratch folder as their working directory, so a later example
# can use a file that an earlier one wrote. An example whose search is given more than the
# two minutes an example may take here (`--seconds` above 120, such as a message broken
# from its ciphertext alone) is listed as not run, unless README_LONG_EXAMPLES=1.
#   script_readme_examples.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
source_dir="$1"
build="$(cd "$2" && pwd)"
readme="$source_dir/README.md"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
export PATH="$build:$PATH"

failures=0
examples=0
command=""
expected=()
collecting=0

trim() { sed 's/[[:space:]]*$//'; }

finish_example() {
  [ -n "$command" ] || return 0
  if [[ "$command" == *cipherdesk-cli* ]]; then
    examples=$((examples + 1))
    if [[ "$command" =~ --seconds\ ([0-9]+) ]] && [ "${BASH_REMATCH[1]}" -gt 120 ] &&
      [ "${README_LONG_EXAMPLES:-0}" != 1 ]; then
      echo "not run (a search of ${BASH_REMATCH[1]} s; README_LONG_EXAMPLES=1 runs it): ${command%%$'\n'*}"
      command=""
      expected=()
      collecting=0
      return 0
    fi
    local actual status
    # A stuck example fails after two minutes (exit 124) instead of holding up the suite.
    local limit=120
    [ "${README_LONG_EXAMPLES:-0}" = 1 ] && limit=3600
    actual="$(cd "$tmp" && timeout "$limit" bash -o pipefail -c "$command" 2>"$tmp/.stderr")"
    status=$?
    if [ $status -ne 0 ]; then
      echo "FAIL (exit $status): $command" >&2
      sed 's/^/    /' "$tmp/.stderr" >&2
      failures=$((failures + 1))
    elif [ ${#expected[@]} -gt 0 ]; then
      local want
      want="$(printf '%s\n' "${expected[@]}" | trim)"
      if [ "$(printf '%s\n' "$actual" | trim)" != "$want" ]; then
        echo "FAIL (output): $command" >&2
        diff <(printf '%s\n' "$want") <(printf '%s\n' "$actual" | trim) | sed 's/^/    /' >&2
        failures=$((failures + 1))
      fi
    fi
  fi
  command=""
  expected=()
  collecting=0
}

continuing=0
while IFS= read -r line || [ -n "$line" ]; do
  if [[ "$line" != "    "* ]]; then
    finish_example
    continuing=0
    continue
  fi
  body="${line#    }"
  if [ $continuing -eq 1 ]; then
    command+=$'\n'"$body"
    [[ "$body" == *\\ ]] || { continuing=0; collecting=1; }
  elif [[ "$body" == '$ '* ]]; then
    finish_example
    command="${body#\$ }"
    if [[ "$command" == *\\ ]]; then continuing=1; else collecting=1; fi
  elif [ $collecting -eq 1 ]; then
    expected+=("$body")
  fi
done <"$readme"
finish_example

if [ $examples -eq 0 ]; then
  echo "FAIL: README.md shows no cipherdesk-cli example" >&2
  exit 1
fi
[ $failures -eq 0 ] || { echo "$failures of $examples README examples failed" >&2; exit 1; }
echo "all $examples README examples ran as shown"
