#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every source file, script and CMake file in the repository names its licence in an
# SPDX line: the first line, or the second after a `#!` line (or zsh's `#compdef` line,
# which must come first), and the LICENSE file holds the licence's full text.
#   script_spdx.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src="$1"
fail() { echo "FAIL: $*" >&2; exit 1; }
cd "$src"

[ -s LICENSE ] || fail "LICENSE is missing"
head -n 1 LICENSE | grep -q "GNU GENERAL PUBLIC LICENSE" || fail "LICENSE is not the GPL"
grep -q "Version 3, 29 June 2007" LICENSE || fail "LICENSE is not version 3 of the GPL"
grep -q "END OF TERMS AND CONDITIONS" LICENSE || fail "LICENSE is not the full text"

# The files under version control; a tree without git (an unpacked tarball) is walked.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard)
else
  mapfile -t files < <(find . -path ./build -prune -o -type f -print | sed 's|^\./||')
fi

checked=0
missing=()
for f in "${files[@]}"; do
  [ -f "$f" ] || continue
  case "$f" in
    *.cpp | *.h | *.h.in) marker='// SPDX-License-Identifier: GPL-3.0-or-later' ;;
    *.[1-9]) marker='.\" SPDX-License-Identifier: GPL-3.0-or-later' ;;
    CMakeLists.txt | */CMakeLists.txt | *.cmake | *.sh | *.py | *.bash | *.zsh | *.fish | \
      scripts/* | .ci/* | completions/*)
      marker='# SPDX-License-Identifier: GPL-3.0-or-later' ;;
    *)
      # Any other file that starts with `#!` is a script too.
      head -c 2 "$f" | grep -q '^#!' || continue
      marker='# SPDX-License-Identifier: GPL-3.0-or-later' ;;
  esac
  checked=$((checked + 1))
  first="$(head -n 1 "$f")"
  line="$first"
  case "$first" in
    '#!'* | '#compdef'*) line="$(sed -n 2p "$f")" ;;
  esac
  [ "$line" = "$marker" ] || missing+=("$f")
done

[ "$checked" -gt 0 ] || fail "no source files found under $src"
if [ ${#missing[@]} -gt 0 ]; then
  printf 'FAIL: no SPDX line at the top of %s\n' "${missing[@]}" >&2
  exit 1
fi
echo "$checked files carry the SPDX line"
