#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/check_layers passes the tree as it is, and on a copy with one include planted
# against each rule it fails, naming the file, the line and the rule.
#   script_layers.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir="$1"
check="$source_dir/scripts/check_layers"
fail() { echo "FAIL: $*" >&2; exit 1; }
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

"$check" "$source_dir" >"$tmp/clean.log" 2>&1 || { cat "$tmp/clean.log" >&2; fail "the tree breaks the layers"; }

# file the include goes into | the include | the rule it breaks
plants=(
  'ciphers/morse.cpp|#include "actions/messages.h"|the engines (ciphers/, analysis/) include no other layer but ciphers/'
  'ciphers/text.h|#include <crypto/aes.h>|the engines (ciphers/, analysis/) include no other layer but ciphers/'
  'crypto/rsa.cpp|#include "actions/rsa_actions.h"|crypto/ includes only ciphers/'
  'actions/aes_actions.cpp|  #  include "windows/aes_windows.h"|a layer never includes a higher one (actions/ below windows/)'
  'windows/aes_windows.cpp|#include "crypto/aes.h"|windows/ reaches crypto/ only through actions/'
  'cli/cmd_rsa.cpp|#include "crypto/rsa.h"|cli/ reaches crypto/ only through actions/'
  'cli/cli.h|#include "windows/window_common.h"|windows/ and cli/ never include each other'
  'windows/window_common.h|#include "cli/cli.h"|windows/ and cli/ never include each other'
  'app/main.cpp|#include "cli/commands.h"|app/ never includes cli/'
  'windows/rsa_windows.cpp|#include "app/menu_window.h"|a layer never includes a higher one (windows/ below app/)'
  'actions/rsa_actions.cpp|#include <openssl/evp.h>|OpenSSL stays inside crypto/'
  'cli/cmd_rsa.cpp|#include "crypto/rsa_key.h"|OpenSSL stays inside crypto/'
  'crypto/aes.h|#include "crypto/ossl.h"|the crypto/ headers for the layers above name no OpenSSL'
)
mkdir "$tmp/tree"
for dir in ciphers crypto actions windows cli app; do cp -r "$source_dir/$dir" "$tmp/tree/"; done
for plant in "${plants[@]}"; do
  IFS="|" read -r file include rule <<<"$plant"
  # Planted as the third line, in a copy that is put back afterwards.
  cp "$tmp/tree/$file" "$tmp/saved"
  sed -i "3i\\$include" "$tmp/tree/$file"
  if "$check" "$tmp/tree" >"$tmp/out.log" 2>&1; then
    fail "$file with '$include' passes"
  fi
  include_path="$(sed -E 's/^[ \t]*#[ \t]*include[ \t]*[<"]([^>"]*)[>"].*/\1/' <<<"$include")"
  grep -qF "$file:3: #" "$tmp/out.log" && grep -qF "$include_path" "$tmp/out.log" &&
    grep -qF "$rule" "$tmp/out.log" ||
    { cat "$tmp/out.log" >&2; fail "$file with '$include': expected '$file:3:' and '$rule'"; }
  [ "$(wc -l <"$tmp/out.log")" -eq 1 ] || { cat "$tmp/out.log" >&2; fail "more than the planted include reported"; }
  cp "$tmp/saved" "$tmp/tree/$file"
done
echo "the layers hold, and ${#plants[@]} planted includes are each reported"
