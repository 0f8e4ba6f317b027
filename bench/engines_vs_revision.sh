#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The engines' speed against an earlier revision's, in one benchmark run: both revisions'
# ciphers/ sources are compiled alike into one program (the old ones with their namespace
# renamed), and bench/engine_speed.cpp's benchmarks of both run randomly interleaved, so
# that the load of a shared machine falls on both alike. Compare each "/old" with its "/new".
#   bench/engines_vs_revision.sh REVISION [BENCHMARK OPTIONS...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
rev="${1:?usage: engines_vs_revision.sh REVISION [BENCHMARK OPTIONS...]}"
shift
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/old/ciphers"
for file in $(git -C "$root" ls-tree --name-only "$rev" ciphers/); do
  git -C "$root" show "$rev:$file" >"$tmp/old/$file"
done
# The flags of a release build.
read -r -a flags <<<"-std=c++17 -O3 -DNDEBUG -fPIC $(pkg-config --cflags Qt5Core)"
objects=()
compile() {  # compile SOURCE OBJECT FLAGS...
  local source="$1" object="$2"
  shift 2
  nice -n 5 g++ "${flags[@]}" "$@" -c "$source" -o "$object"
  objects+=("$object")
}
for source in "$tmp"/old/ciphers/*.cpp; do
  compile "$source" "$tmp/old_$(basename "$source" .cpp).o" -Dcipherdesk=cipherdesk_old -I"$tmp/old"
done
for source in "$root"/ciphers/*.cpp; do
  compile "$source" "$tmp/new_$(basename "$source" .cpp).o" -I"$root"
done
compile "$root/bench/engine_speed.cpp" "$tmp/speed_old.o" -Dcipherdesk=cipherdesk_old \
  -DSIDE='"old"' -I"$tmp/old"
compile "$root/bench/engine_speed.cpp" "$tmp/speed_new.o" -DSIDE='"new"' -I"$root"
g++ -o "$tmp/engines" "${objects[@]}" $(pkg-config --libs Qt5Core) -lbenchmark_main -lbenchmark \
  -lpthread
"$tmp/engines" --benchmark_enable_random_interleaving=true --benchmark_repetitions=9 \
  --benchmark_report_aggregates_only=true "$@"
