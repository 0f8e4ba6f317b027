#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package that scripts/package builds (installing under /usr) passes
# lintian with no error and no warning (informational tags may stay).
#   script_lintian.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir="$1"
build="$2"
for tool in lintian dpkg-deb dpkg-shlibdeps cpack; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is not installed (packages lintian, dpkg-dev, cmake)"
    exit 0
  fi
done
fail() { echo "FAIL: $*" >&2; exit 1; }
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
CIPHERDESK_PACKAGE_BUILD_DIR="$build" CIPHERDESK_PACKAGE_OUT_DIR="$tmp/out" \
  timeout 600 "$source_dir/scripts/package" >"$tmp/package.log" 2>&1 ||
  { cat "$tmp/package.log" >&2; fail "scripts/package failed"; }
shopt -s nullglob
debs=("$tmp"/out/cipherdesk_*.deb)
[ ${#debs[@]} -eq 1 ] || fail "expected one package, found ${#debs[@]}"
deb="${debs[0]}"
dpkg-deb -c "$deb" >"$tmp/contents"
grep -q ' \./usr/bin/cipherdesk-cli$' "$tmp/contents" || fail "the package does not install under /usr"

status=0
lintian --fail-on error,warning --display-info "$deb" >"$tmp/lintian.log" 2>&1 || status=$?
cat "$tmp/lintian.log"
[ "$status" -eq 0 ] || fail "lintian reports errors or warnings (status $status)"
if grep -Eq '^[EW]: ' "$tmp/lintian.log"; then fail "lintian reports errors or warnings"; fi
echo "lintian passes $(basename "$deb")"
