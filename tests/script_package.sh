#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package that scripts/package builds declares its runtime dependencies,
# and unpacked with `dpkg -x` into an empty root it holds the programs, the logo and
# the icon where its desktop entry says they are.
#   script_package.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir="$1"
build="$2"
for tool in dpkg-deb dpkg-shlibdeps cpack; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is not installed (packages dpkg-dev, cmake)"
    exit 77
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

depends="$(dpkg-deb -f "$deb" Depends)"
qt="$(sed -n 's/^CIPHERDESK_QT_MAJOR:[A-Z]*=//p' "$build/CMakeCache.txt")"
qt="${qt:-5}"
# Qt 6 keeps its audio plugins in the multimedia library's own package.
needs=("libqt${qt}widgets${qt}" libssl3 fonts-symbola "libqt${qt}multimedia${qt}")
[ "$qt" = 5 ] && needs+=(libqt5multimedia5-plugins)
for needed in "${needs[@]}"; do
  grep -Eq "(^|, )$needed( |,|$)" <<<"$depends" || fail "Depends lacks $needed: $depends"
done

root="$tmp/root"
dpkg -x "$deb" "$root"
entries=("$root"/*/share/applications/cipherdesk.desktop "$root"/*/*/share/applications/cipherdesk.desktop)
[ ${#entries[@]} -eq 1 ] || fail "no single desktop entry in the package"
entry="${entries[0]}"
# The main group's keys (the desktop actions' groups have an Exec= of their own).
key() { sed -n "/^\[Desktop Entry\]/,/^\[/ s/^$1=//p" "$entry"; }
exec_path="$(key Exec)"
exec_path="${exec_path#\"}"
exec_path="${exec_path%\"}"
data="$(key Path)"
[[ "$exec_path" == /* && "$data" == /* ]] || fail "Exec= and Path= must be absolute"
[ -x "$root$exec_path" ] || fail "Exec= $exec_path is not in the package"
[ -x "$(dirname "$root$exec_path")/cipherdesk-cli" ] || fail "cipherdesk-cli is not beside it"
[ -s "$root$data/Logo.png" ] || fail "Path= $data holds no Logo.png"
# The entry's folders are those of the package's own files, not of a staging area.
prefix="${data%/share/cipherdesk}"
[ "$entry" = "$root$prefix/share/applications/cipherdesk.desktop" ] ||
  fail "the entry names $prefix but lies at ${entry#$root}"
for icon in 48x48/apps/cipherdesk.png 128x128/apps/cipherdesk.png 256x256/apps/cipherdesk.png \
            scalable/apps/cipherdesk.svg; do
  [ -s "$root$prefix/share/icons/hicolor/$icon" ] || fail "icon $icon is missing"
done
ls "$root$prefix"/share/metainfo/*.metainfo.xml >/dev/null 2>&1 || fail "no metainfo"
# Manual pages, licence, changelog and completions where man, dpkg and each shell look.
for file in share/man/man1/cipherdesk.1.gz share/man/man1/cipherdesk-cli.1.gz \
            share/doc/cipherdesk/copyright share/doc/cipherdesk/changelog.gz \
            share/bash-completion/completions/cipherdesk-cli \
            share/zsh/vendor-completions/_cipherdesk-cli \
            share/fish/vendor_completions.d/cipherdesk-cli.fish; do
  [ -s "$root$prefix/$file" ] || fail "$file is missing"
done
gzip -t "$root$prefix/share/man/man1/cipherdesk-cli.1.gz" || fail "the manual page is not gzip"
zcat "$root$prefix/share/man/man1/cipherdesk-cli.1.gz" | grep -q '^\.TH CIPHERDESK-CLI 1 ' ||
  fail "cipherdesk-cli.1.gz is not the manual page"
grep -q '^License: GPL-3+$' "$root$prefix/share/doc/cipherdesk/copyright" ||
  fail "the copyright file does not name the licence"
"$(dirname "$root$exec_path")/cipherdesk-cli" learn aes -n | grep -q "AES is used in:" ||
  fail "the packaged cipherdesk-cli does not run"
echo "package $(basename "$deb") is sound; Depends: $depends"
