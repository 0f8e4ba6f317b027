# SPDX-License-Identifier: GPL-3.0-or-later
# bash completion for cipherdesk-cli: methods, actions, the options of each action, and
# file names after the options that take a file.

# The options each method and action take, beside --help.
_cipherdesk_cli_options()
{
    local method="$1" action="$2"
    case "$method $action" in
        "enigma break") printf "%s\n" "--model --rotors --reflector --rings --start --plugs --crib --crib-at --count-before --lang --seconds --threads --seed --shard --text -n --explain" ;;
        "enigma merge") printf "%s\n" "--explain" ;;
        "enigma ") printf "%s\n" "--model --rotors --reflector --offsets --rings --start --plugs --groups --text -n --explain" ;;
        "caesar break") printf "%s\n" "--lang --top --text -n --explain" ;;
        "caesar "*) printf "%s\n" "--key --text -n --explain" ;;
        "stats ") printf "%s\n" "--lang --text -n --explain" ;;
        "identify ") printf "%s\n" "--text -n --explain" ;;
        "morse encode") printf "%s\n" "--wav --wpm --tone --text -n --explain" ;;
        "morse "* | "binary "*) printf "%s\n" "--text -n --explain" ;;
        "aes keygen") printf "%s\n" "--explain" ;;
        "aes "*) printf "%s\n" "--key --key-file --iv --text -n --explain" ;;
        "rsa keygen") printf "%s\n" "--private-out --public-out --explain" ;;
        "rsa encrypt") printf "%s\n" "--public-key --text -n --explain" ;;
        "rsa decrypt") printf "%s\n" "--private-key --text -n --explain" ;;
        "learn "*) printf "%s\n" "-n" ;;
    esac
}

_cipherdesk_cli_actions()
{
    case "$1" in
        enigma) echo "break merge" ;;
        caesar) echo "encrypt decrypt break" ;;
        morse | binary) echo "encode decode" ;;
        aes) echo "encrypt decrypt keygen" ;;
        rsa) echo "keygen encrypt decrypt" ;;
        learn) echo "app binary morse caesars enigma aes" ;;
    esac
}

_cipherdesk_cli()
{
    local cur="${COMP_WORDS[COMP_CWORD]}" prev="" i word
    local methods="enigma learn aes rsa caesar morse binary stats identify"
    local file_options="--key-file --public-key --private-key --private-out --public-out --wav"
    local value_options="--model --rotors --reflector --offsets --rings --start --plugs --text --key"
    value_options="$value_options --iv --wpm --tone --lang --top --crib --crib-at --count-before --seconds --threads --seed --shard"
    value_options="$value_options $file_options"
    COMPREPLY=()
    [ "$COMP_CWORD" -gt 0 ] && prev="${COMP_WORDS[COMP_CWORD - 1]}"

    # --option=value: bash splits the words at '=' (COMP_WORDBREAKS), or cur holds it all.
    local equals=0
    if [ "$cur" = "=" ]; then
        cur=""
        equals=1
    elif [ "$prev" = "=" ] && [ "$COMP_CWORD" -gt 1 ]; then
        prev="${COMP_WORDS[COMP_CWORD - 2]}"
        equals=1
    elif [[ "$cur" == --*=* ]]; then
        prev="${cur%%=*}"
        cur="${cur#*=}"
        equals=1
    fi
    # --explain takes its format only after '='.
    if [ "$prev" = "--explain" ] && [ $equals -eq 1 ]; then
        mapfile -t COMPREPLY < <(compgen -W "text json" -- "$cur")
        return 0
    fi

    # The value of an option: file names where it names a file, else what it may be.
    case " $file_options " in
        *" $prev "*)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            return 0
            ;;
    esac
    case "$prev" in
        --reflector)
            mapfile -t COMPREPLY < <(compgen -W "A B C" -- "$cur")
            return 0
            ;;
        --lang)
            # enigma break also chooses the language from the text.
            local languages="en de de-wartime"
            [[ " ${COMP_WORDS[*]} " == *" enigma "* ]] && languages="auto $languages"
            mapfile -t COMPREPLY < <(compgen -W "$languages" -- "$cur")
            return 0
            ;;
        --model)
            mapfile -t COMPREPLY < <(compgen -W "I M3 M4" -- "$cur")
            return 0
            ;;
        --rotors | --offsets | --rings | --start | --plugs | --text | --key | --iv | --wpm | --tone | --top)
            return 0
            ;;
    esac

    # The method and action typed so far, skipping options and their values.
    local method="" action=""
    for ((i = 1; i < COMP_CWORD; i++)); do
        word="${COMP_WORDS[i]}"
        case "$word" in
            =) continue ;;
            -*)
                if [[ "$word" != *=* && " $value_options " == *" $word "* && \
                      "${COMP_WORDS[i + 1]}" != "=" ]]; then
                    ((i++))
                fi
                continue
                ;;
        esac
        if [ -z "$method" ]; then
            method="$word"
        elif [ -z "$action" ] && [ -n "$(_cipherdesk_cli_actions "$method")" ]; then
            # enigma's actions, break and merge, may only come straight after it.
            if [ "$method" != enigma ] || { [[ "$word" == @(break|merge) ]] && [ "$i" -eq 2 ]; }; then
                action="$word"
            fi
        fi
    done

    if [ -z "$method" ]; then
        if [[ "$cur" == -* ]]; then
            mapfile -t COMPREPLY < <(compgen -W "--help --version" -- "$cur")
        else
            mapfile -t COMPREPLY < <(compgen -W "$methods" -- "$cur")
        fi
        return 0
    fi
    local actions
    actions="$(_cipherdesk_cli_actions "$method")"
    if [ "$method" = enigma ] && [ "$COMP_CWORD" -eq 2 ] && [[ "$cur" != -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$actions" -- "$cur")
        return 0
    fi
    if [ -n "$actions" ] && [ -z "$action" ] && [ "$method" != enigma ]; then
        if [[ "$cur" == -* ]]; then
            mapfile -t COMPREPLY < <(compgen -W "--help" -- "$cur")
        else
            mapfile -t COMPREPLY < <(compgen -W "$actions" -- "$cur")
        fi
        return 0
    fi
    # enigma merge reads the files that the shards wrote.
    if [ "$method $action" = "enigma merge" ] && [[ "$cur" != -* ]]; then
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
        return 0
    fi
    if [[ "$cur" == -* || -z "$cur" ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$(_cipherdesk_cli_options "$method" "$action") --help" -- "$cur")
    fi
    return 0
}

complete -F _cipherdesk_cli cipherdesk-cli
