#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The bash completion of cipherdesk-cli, driven as bash-completion's own tests drive one:
# set COMP_WORDS and COMP_CWORD, call the function, read COMPREPLY. Then every option that
# cipherdesk-cli's own --help lists must be offered by the bash completion and named in the
# zsh and fish ones, so that a new option fails here until the completions know it.
#   script_completion.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src="$1"
build="$2"
cli="$build/cipherdesk-cli"
fail() { echo "FAIL: $*" >&2; exit 1; }
# shellcheck source=tests/cli_help_lists.sh
source "$src/tests/cli_help_lists.sh"
# shellcheck source=assets/completions/cipherdesk-cli.bash
source "$src/assets/completions/cipherdesk-cli.bash"
complete -p cipherdesk-cli | grep -q -- '-F _cipherdesk_cli' || fail "no completion registered"

# complete_line WORD...: completes the last word of "cipherdesk-cli WORD..." and prints
# the candidates, sorted, one line.
complete_line() {
  COMP_WORDS=(cipherdesk-cli "$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="${COMP_WORDS[*]}"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _cipherdesk_cli cipherdesk-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}
expect() {
  local want="$1"; shift
  local got
  got="$(complete_line "$@")"
  [ "$got" = "$want" ] || fail "completing 'cipherdesk-cli $*': got '$got', want '$want'"
}

files="$(mktemp -d)"
trap 'rm -rf "$files"' EXIT
touch "$files/key.bin" "$files/keyring.pem" "$files/other"

expect "aes binary caesar enigma identify learn morse rsa stats" ""
expect "aes" a
expect "--help --version" --
expect "break decrypt encrypt" caesar ""
expect "decode encode" morse ""
expect "app" learn ap
expect "--explain --help --iv --key --key-file --text -n" aes encrypt -
expect "--key --key-file" aes decrypt --key
expect "--explain --help" aes keygen -
expect "--explain --help --private-out --public-out" rsa keygen -
expect "--public-out" rsa keygen --private-out x.pem --pub
expect "--private-key" rsa decrypt --pri
expect "--explain --help --key --text -n" caesar encrypt --key 3 -
expect "--explain --groups --help --model --offsets --plugs --reflector --rings --rotors --start --text -n" enigma --rotors "I II III" -
expect "A B C" enigma --reflector ""
expect "--explain --help --lang --text --top -n" caesar break -
expect "de de-wartime" stats --lang d
expect "auto de de-wartime en" enigma break --lang ""
expect "--explain --help --text -n" identify -
expect "I M3 M4" enigma --model ""
expect "" enigma --model M4 --rings ""
# A value is never taken for an action: "decrypt" here is the text to work on.
expect "--explain --help --key --text -n" caesar encrypt --text decrypt -
# File names after the options that name a file, in both --opt FILE and --opt=FILE forms.
expect "$files/key.bin $files/keyring.pem" aes encrypt --key-file "$files/key"
expect "$files/key.bin $files/keyring.pem" aes encrypt --key-file = "$files/key"
expect "$files/keyring.pem" rsa encrypt --public-key "$files/keyr"
expect "$files/keyring.pem" rsa keygen --private-out "$files/keyr"
expect "$files/other" rsa decrypt --private-key "$files/o"
expect "$files/other" morse encode --wav "$files/o"
expect "$files/key.bin $files/keyring.pem" morse encode --wav="$files/key"
# The sound options belong to encode only.
expect "--explain --help --text --tone --wav --wpm -n" morse encode -
expect "--explain --help --text -n" morse decode -
# --explain takes its format after '=' only.
expect "json text" caesar encrypt --explain=
# enigma merge takes files and --explain alone; its format comes after '=' only.
expect "--explain --help" enigma merge -
expect "json text" enigma merge --explain=
# Free values are left to the user.
expect "" aes encrypt --iv ""
expect "" caesar decrypt --key ""

zsh_file="$src/assets/completions/_cipherdesk-cli"
fish_file="$src/assets/completions/cipherdesk-cli.fish"
checked=0
while read -r method actions; do
  offered=""
  for action in ${actions:-""}; do
    # shellcheck disable=SC2086
    offered+=" $(complete_line $method $action -) "
  done
  for action in ${actions:-""}; do
    # shellcheck disable=SC2086
    for option in $(cli_options "$cli" $method $action); do
      [[ " $offered " == *" $option "* ]] ||
        fail "bash completion offers $option for no action of $method"
      grep -q -- "'[^']*$option[=[]" "$zsh_file" || fail "the zsh completion lacks $option"
      case "$option" in
        --*) grep -Eq -- "-l ${option#--}( |$)" "$fish_file" || fail "the fish completion lacks $option" ;;
        -*) grep -Eq -- "-s ${option#-}( |$)" "$fish_file" || fail "the fish completion lacks $option" ;;
      esac
      checked=$((checked + 1))
    done
  done
  for action in $actions; do
    grep -qw -- "$action" "$zsh_file" || fail "the zsh completion lacks $method $action"
    grep -qw -- "$action" "$fish_file" || fail "the fish completion lacks $method $action"
  done
done < <(cli_methods "$cli")

if command -v zsh >/dev/null; then zsh -n "$zsh_file" || fail "the zsh completion does not parse"; fi
if command -v fish >/dev/null; then
  fish -n "$fish_file" || fail "the fish completion does not parse"
  # fish_offers LINE: the options fish offers at the end of LINE, sorted, one line.
  fish_offers() {
    fish -c "source '$fish_file'; complete -C '$1'" | cut -f1 | grep -- '^-' | sort | tr '\n' ' ' | sed 's/ $//'
  }
  got="$(fish_offers 'cipherdesk-cli enigma merge -')"
  [ "$got" = "--explain --explain= --help -h" ] || fail "fish offers '$got' after enigma merge"
  got="$(fish_offers 'cipherdesk-cli enigma merge --explain=')"
  [ "$got" = "--explain=json --explain=text" ] || fail "fish offers '$got' for merge's --explain="
  got="$(fish_offers 'cipherdesk-cli enigma break -')"
  [[ " $got " == *" --shard "* && " $got " == *" --text "* && " $got " != *" --offsets "* &&
    " $got " != *" --groups "* ]] || fail "fish offers '$got' after enigma break"
fi
echo "bash completion behaves; all three completions know the $checked options of the help"
