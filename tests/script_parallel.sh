#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# GNU parallel runs a search's 4 shards as the README shows, its output gathered in one
# file; one shard is killed (SIGKILL, as a machine lost) and --resume-failed with the same
# --joblog runs it alone again. The merge is incomplete before and gives the whole search's
# key after. Skipped (77) where GNU parallel is missing.
set -euo pipefail
source_dir=$1
build_dir=$2
cli="$build_dir/cipherdesk-cli"
if ! command -v parallel >/dev/null || ! parallel --version 2>/dev/null | grep -q 'GNU parallel'; then
  echo "SKIP: GNU parallel is missing (package parallel)"
  exit 77
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

cipher="EDPUD NRGYS ZRCXN UYTPO MRMBO FKTBZ REZKM LXLVE FGUEY SIOZV EQMIK UBPMM YLKLT TDEIS \
MDICA GYKUA CTCDO MOHWX MUUIA UBSTS LRNBZ SZWNR FXWFY SSXJZ VIJHI DISHP RKLKA YUPAD TXQSP \
INQMA TLPIF SVKDA SCTAC DPBOP VHJK"
whole_key=$("$cli" enigma break --model I --rotors "II IV V" --rings "02 21 12" \
  --plugs "AV BS CG DL FU HZ IN KM OW RX" --seed 3 --threads 1 --text "$cipher" 2>&1 >/dev/null)

# One shard's command; shard 3 is killed the first time it runs.
cat > "$tmp/shard.sh" <<SHARD
#!/usr/bin/env bash
if [ "\$1" = 3 ] && [ ! -e "$tmp/killed" ]; then
  touch "$tmp/killed"
  kill -KILL \$\$
fi
exec "$cli" enigma break --shard "\$1/4" --threads 1 --explain=json --model I \
  --rotors "II IV V" --rings "02 21 12" --plugs "AV BS CG DL FU HZ IN KM OW RX" --seed 3 \
  --text "$cipher"
SHARD
chmod +x "$tmp/shard.sh"
run() {
  parallel --will-cite -j 2 --joblog "$tmp/jobs.log" --resume-failed "$tmp/shard.sh" {} \
    ::: 1 2 3 4 >> "$tmp/shards.jsonl"
}

status=0
run || status=$?
[ "$status" = 1 ] || fail "parallel's first run ended with $status, not 1 (one job failed)"
[ "$(wc -l < "$tmp/shards.jsonl")" = 3 ] || fail "the first run wrote $(wc -l < "$tmp/shards.jsonl") lines"
"$cli" enigma merge --explain=json "$tmp/shards.jsonl" > "$tmp/partial.json" 2>/dev/null
grep -q '"missing":\[3\]' "$tmp/partial.json" || fail "the first merge: $(cat "$tmp/partial.json")"
grep -q '"complete":false' "$tmp/partial.json" || fail "the first merge is complete"

run || fail "the resumed run failed"
# Only the killed shard ran again.
[ "$(wc -l < "$tmp/shards.jsonl")" = 4 ] || fail "the resumed run wrote $(wc -l < "$tmp/shards.jsonl") lines in all"
merged_key=$("$cli" enigma merge "$tmp/shards.jsonl" 2>&1 >/dev/null)
[ "$merged_key" = "$whole_key" ] || fail "merged key \"$merged_key\", whole \"$whole_key\""
"$cli" enigma merge --explain=json "$tmp/shards.jsonl" | grep -q '"complete":true' ||
  fail "the merge after the resumed run is not complete"
