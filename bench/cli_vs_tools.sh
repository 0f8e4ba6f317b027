#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The command-line tool against the standard tools, each as a whole process on the same
# 16 MiB of generated mixed ASCII text (words of letters, digits and punctuation): the
# Caesar shift against tr, AES-256-CBC to and from Base64 against openssl enc, and Morse,
# binary, the rotor machine and the wartime machine (--model I; also on 16 MiB of letters
# alone) in MB/s of input. Then the peak memory (GNU time's maximum
# resident set) with 2 GiB streamed from a generator through a pipe, and for the two
# commands that must see their whole input before they write, on the 16 MiB file (AES
# decryption both from the file, which it reads twice, and from a pipe, which it holds).
# Times are given as wall time and as CPU time (user + system). A benchmark, not a test:
# on a shared machine compare the ratios of one run, not times across runs, and prefer
# the CPU figures.
#   bench/cli_vs_tools.sh [BUILD_DIR]     (default build/release)
#   RUNS=5 STREAM_BYTES=2147483648 bench/cli_vs_tools.sh
# No pipefail: the generators end on SIGPIPE when head has had enough.
set -eu
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build/release}" && pwd)"
cli="$build/cipherdesk-cli"
runs="${RUNS:-5}"
stream_bytes="${STREAM_BYTES:-2147483648}"
[ -x "$cli" ] || { echo "no $cli: build first" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "GNU time (/usr/bin/time) is needed" >&2; exit 1; }
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

size=$((16 * 1024 * 1024))
# Words of 1 to 10 characters from letters, digits and punctuation, a line feed now and
# then; the same text on every run.
awk -v size="$size" 'BEGIN {
  srand(1); chars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,;:!?()-";
  n = length(chars); total = 0; line = "";
  while (total < size) {
    len = 1 + int(rand() * 10); word = "";
    for (i = 0; i < len; i++) word = word substr(chars, 1 + int(rand() * n), 1);
    line = line word (rand() < 0.1 ? "\n" : " ");
    if (length(line) > 4096) { printf "%s", line; total += length(line); line = "" }
  }
}' | head -c "$size" >"$tmp/text"
# The machine's alphabet: the same text in capitals, everything else a space.
tr 'a-z' 'A-Z' <"$tmp/text" | tr -c 'A-Z' ' ' >"$tmp/capitals"
# 16 MiB of letters alone, for the wartime machine's figure in letters per second.
while [ "$(stat -c %s "$tmp/letters" 2>/dev/null || echo 0)" -lt "$size" ]; do
  tr -dc 'A-Za-z' <"$tmp/text" >>"$tmp/letters"
done
truncate -s "$size" "$tmp/letters"
key_text="0123456789abcdef0123456789abcdef"
key_hex="$(printf %s "$key_text" | od -An -v -tx1 | tr -d ' \n')"
iv=000102030405060708090a0b0c0d0e0f
"$cli" morse encode -n <"$tmp/text" >"$tmp/morse"
"$cli" binary encode -n <"$tmp/text" >"$tmp/binary"
"$cli" aes encrypt --key "$key_text" --iv "$iv" -n <"$tmp/text" >"$tmp/aes"
openssl enc -aes-256-cbc -base64 -A -K "$key_hex" -iv "$iv" <"$tmp/text" >"$tmp/aes_openssl"
cmp -s "$tmp/aes" "$tmp/aes_openssl" || echo "warning: the Base64 ciphertexts differ" >&2

# best_time INPUT COMMAND...: the shortest wall time in seconds of RUNS runs.
best_time() {
  local input="$1"; shift
  local best="" t
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s%N)
    "$@" <"$input" >/dev/null
    end=$(date +%s%N)
    t=$(( end - start ))
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
  done
  awk -v ns="$best" 'BEGIN { printf "%.4f", ns / 1e9 }'
}
# cpu_ms INPUT COMMAND...: the CPU time (user + system) of one run in milliseconds, from
# perf stat's task-clock where perf works here, else from GNU time (10 ms steps). On a
# loaded machine it moves far less than the wall time.
if perf stat -x, -e task-clock true >/dev/null 2>&1; then
  cpu_ms() {
    local input="$1"; shift
    perf stat -x, -e task-clock "$@" <"$input" 2>&1 >/dev/null | awk -F, '/task-clock/ { print $1 }'
  }
  cpu_source="perf stat task-clock"
else
  cpu_ms() {
    local input="$1"; shift
    /usr/bin/time -f 'cpu %U %S' "$@" <"$input" 2>&1 >/dev/null |
      awk '/^cpu / { printf "%.1f\n", ($2 + $3) * 1000 }'
  }
  cpu_source="GNU time user+sys"
fi
# best_cpu INPUT COMMAND...: the least CPU time in seconds of RUNS runs.
best_cpu() {
  local best="" t
  for _ in $(seq "$runs"); do
    t=$(cpu_ms "$@")
    if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$t; fi
  done
  awk -v ms="$best" 'BEGIN { printf "%.4f", ms / 1000 }'
}
mb() { awk -v b="$(stat -c %s "$1")" 'BEGIN { printf "%.1f", b / 1048576 }'; }

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)   runs per figure: $runs (best taken)"
echo "wall: elapsed time; cpu: user + system time ($cpu_source)"
echo
printf '%-34s %9s %9s %7s %9s %9s %7s\n' "job (16 MiB of mixed ASCII)" "ours s" "tool s" "ratio" \
  "ours cpu" "tool cpu" "ratio"
pair() {
  local name="$1" input="$2" ours tool
  shift 2
  local -a ours_cmd tool_cmd
  while [ "$1" != "--" ]; do ours_cmd+=("$1"); shift; done
  shift
  tool_cmd=("$@")
  ours=$(best_time "$input" "${ours_cmd[@]}")
  tool=$(best_time "$input" "${tool_cmd[@]}")
  local ours_cpu tool_cpu
  ours_cpu=$(best_cpu "$input" "${ours_cmd[@]}")
  tool_cpu=$(best_cpu "$input" "${tool_cmd[@]}")
  printf '%-34s %9s %9s %7s %9s %9s %7s\n' "$name" "$ours" "$tool" \
    "$(awk -v a="$ours" -v b="$tool" 'BEGIN { printf "%.2f", a / b }')" "$ours_cpu" "$tool_cpu" \
    "$(awk -v a="$ours_cpu" -v b="$tool_cpu" 'BEGIN { printf "%.2f", a / b }')"
}
pair "caesar encrypt --key 3 / tr" "$tmp/text" "$cli" caesar encrypt --key 3 -- tr 'A-Za-z' 'D-ZA-Cd-za-c'
pair "aes encrypt / openssl enc -base64" "$tmp/text" "$cli" aes encrypt --key "$key_text" --iv "$iv" \
  -- openssl enc -aes-256-cbc -base64 -A -K "$key_hex" -iv "$iv"
pair "aes decrypt / openssl enc -d" "$tmp/aes" "$cli" aes decrypt --key "$key_text" --iv "$iv" \
  -- openssl enc -d -aes-256-cbc -base64 -A -K "$key_hex" -iv "$iv"

echo
printf '%-34s %9s %9s %9s %9s %9s\n' "job" "input MiB" "s" "MB/s" "cpu s" "cpu MB/s"
rate() {
  local name="$1" input="$2" t c
  shift 2
  t=$(best_time "$input" "$@")
  c=$(best_cpu "$input" "$@")
  printf '%-34s %9s %9s %9s %9s %9s\n' "$name" "$(mb "$input")" "$t" \
    "$(awk -v b="$(stat -c %s "$input")" -v t="$t" 'BEGIN { printf "%.0f", b / 1e6 / t }')" "$c" \
    "$(awk -v b="$(stat -c %s "$input")" -v t="$c" 'BEGIN { printf "%.0f", b / 1e6 / t }')"
}
rate "morse encode" "$tmp/text" "$cli" morse encode
rate "morse decode (its output)" "$tmp/morse" "$cli" morse decode
rate "binary encode" "$tmp/text" "$cli" binary encode
rate "binary decode (its output)" "$tmp/binary" "$cli" binary decode
rate "enigma (capitals)" "$tmp/capitals" "$cli" enigma --rotors "I II III" --reflector B --offsets "0 0 0"
wartime=(enigma --model I --rotors "II IV V" --reflector B --rings "02 21 12" --start BLA
  --plugs "AV BS CG DL FU HZ IN KM OW RX")
rate "enigma --model I (mixed text)" "$tmp/text" "$cli" "${wartime[@]}"
rate "enigma --model I (capitals)" "$tmp/capitals" "$cli" "${wartime[@]}"
rate "enigma --model I (letters only)" "$tmp/letters" "$cli" "${wartime[@]}"
rate "enigma --model I --groups (letters)" "$tmp/letters" "$cli" "${wartime[@]}" --groups

echo
echo "peak memory, $(awk -v b="$stream_bytes" 'BEGIN { printf "%.1f", b / 1073741824 }') GiB streamed from a generator through a pipe:"
line="$(head -c 4000 "$tmp/text" | tr '\n' ' ')"
peak() {
  local name="$1" unit="$2"
  shift 2
  local kb
  kb=$( { yes "$unit" | head -c "$stream_bytes" | /usr/bin/time -f %M "$@" >/dev/null; } 2>&1 | tail -n 1)
  printf '  %-32s %8.1f MiB\n' "$name" "$(awk -v k="$kb" 'BEGIN { print k / 1024 }')"
}
peak "caesar encrypt" "$line" "$cli" caesar encrypt --key 3
peak "aes encrypt" "$line" "$cli" aes encrypt --key "$key_text" --iv "$iv"
peak "morse encode" "$line" "$cli" morse encode
peak "morse decode" ".... . .-.. .-.. --- .-- --- .-. .-.. -.." "$cli" morse decode
peak "binary encode" "$line" "$cli" binary encode
peak "binary decode" "[1001000][1101001][100000][1110111]" "$cli" binary decode
peak "enigma --model I" "$line" "$cli" "${wartime[@]}"
peak "enigma --model I --groups" "$line" "$cli" "${wartime[@]}" --groups

echo "peak memory of the commands that hold their input, on 16 MiB:"
# held NAME INPUT COMMAND...: the peak memory with INPUT as a file (which these commands
# read twice, to check it and then to work) and through a pipe (which they hold whole).
held() {
  local name="$1" input="$2" file_kb pipe_kb
  shift 2
  file_kb=$( { /usr/bin/time -f %M "$@" <"$input" >/dev/null; } 2>&1 | tail -n 1)
  pipe_kb=$( { cat "$input" | /usr/bin/time -f %M "$@" >/dev/null; } 2>&1 | tail -n 1)
  printf '  %-32s %8.1f MiB (input %s MiB)\n' "$name (a file, read twice)" "$(awk -v k="$file_kb" 'BEGIN { print k / 1024 }')" "$(mb "$input")"
  printf '  %-32s %8.1f MiB\n' "$name (a pipe, held whole)" "$(awk -v k="$pipe_kb" 'BEGIN { print k / 1024 }')"
}
held "aes decrypt" "$tmp/aes" "$cli" aes decrypt --key "$key_text" --iv "$iv"
held "enigma" "$tmp/capitals" "$cli" enigma --rotors "I II III" --reflector B --offsets "0 0 0"
echo
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
