#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The built programs carry the hardening that CMakeLists.txt asks for in every build:
# position-independent executables, read-only relocations, and every symbol bound at
# start-up, so that the relocation table can be made read-only before main runs.
#   script_hardening.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
build="$2"
if ! command -v readelf >/dev/null; then
  echo "SKIPPED: readelf is not installed (package binutils)"
  exit 77
fi
fail() { echo "FAIL: $*" >&2; exit 1; }
for program in cipherdesk cipherdesk-cli; do
  elf="$build/$program"
  [ -x "$elf" ] || fail "$elf is not built"
  # Read whole before matching: grep -q stopping early would break readelf's pipe.
  header="$(readelf -h "$elf")"
  segments="$(readelf -lW "$elf")"
  dynamic="$(readelf -dW "$elf")"
  symbols="$(readelf -sW --dyn-syms "$elf")"
  grep -Eq 'Type:[[:space:]]+DYN' <<<"$header" || fail "$program is not a position-independent executable"
  grep -q 'GNU_RELRO' <<<"$segments" || fail "$program has no read-only relocation segment (GNU_RELRO)"
  grep -Eq '\(BIND_NOW\)|\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' <<<"$dynamic" ||
    fail "$program does not bind its symbols at start-up (BIND_NOW)"
  grep -Eq '\(FLAGS_1\).*PIE' <<<"$dynamic" || fail "$program is not flagged PIE"
  # The stack protector's failure handler is among the symbols the program imports.
  grep -q '__stack_chk_fail' <<<"$symbols" || fail "$program was built without the stack protector"
done
echo "hardened: cipherdesk, cipherdesk-cli"
