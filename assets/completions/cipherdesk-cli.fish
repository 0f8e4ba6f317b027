# SPDX-License-Identifier: GPL-3.0-or-later
# fish completion for cipherdesk-cli: methods, actions, the options of each action, and
# file names after the options that take a file.

set -l methods enigma learn aes rsa caesar morse binary stats identify

# True when the command line so far names METHOD and, if given, one of the ACTIONS.
function __cipherdesk_cli_at
    set -l tokens (commandline -opc)
    set -e tokens[1]
    set -l words
    for t in $tokens
        string match -q -- '-*' $t; or set -a words $t
    end
    test (count $words) -ge 1; and test "$words[1]" = $argv[1]; or return 1
    test (count $argv) -eq 1; and return 0
    test (count $words) -ge 2; and contains -- $words[2] $argv[2..-1]
end

# True while the method's action is still to come.
function __cipherdesk_cli_needs_action
    set -l tokens (commandline -opc)
    set -e tokens[1]
    set -l words
    for t in $tokens
        string match -q -- '-*' $t; or set -a words $t
    end
    test (count $words) -eq 1; and contains -- $words[1] $argv
end

# True on enigma itself or enigma break, which read a text and take the machine's
# settings; enigma merge reads the files that the shards wrote and takes neither.
function __cipherdesk_cli_at_enigma_text
    __cipherdesk_cli_at enigma; and not __cipherdesk_cli_at enigma merge
end

# True on enigma itself, without an action.
function __cipherdesk_cli_at_enigma_machine
    __cipherdesk_cli_at enigma; and not __cipherdesk_cli_at enigma break merge
end

complete -c cipherdesk-cli -f
complete -c cipherdesk-cli -n "not __fish_seen_subcommand_from $methods" -a "$methods"
complete -c cipherdesk-cli -n "not __fish_seen_subcommand_from $methods" -l version -d 'show the version'
complete -c cipherdesk-cli -l help -s h -d 'show the help'

complete -c cipherdesk-cli -n '__cipherdesk_cli_needs_action enigma' -a 'break merge'
# enigma merge: the files that the shards wrote (not inside an option: --explain= takes
# its format).
complete -c cipherdesk-cli -n '__cipherdesk_cli_at enigma merge; and not string match -q -- "-*" (commandline -ct)' -F
complete -c cipherdesk-cli -n '__cipherdesk_cli_at enigma merge' -l explain -f -a 'text json' -d 'also show the merge (=text or =json)'
complete -c cipherdesk-cli -n '__cipherdesk_cli_needs_action caesar' -a 'encrypt decrypt break'
complete -c cipherdesk-cli -n '__cipherdesk_cli_needs_action morse binary' -a 'encode decode'
complete -c cipherdesk-cli -n '__cipherdesk_cli_needs_action aes' -a 'encrypt decrypt keygen'
complete -c cipherdesk-cli -n '__cipherdesk_cli_needs_action rsa' -a 'keygen encrypt decrypt'
complete -c cipherdesk-cli -n '__cipherdesk_cli_needs_action learn' -a 'app binary morse caesars enigma aes'

# Options that take a text, on every action that reads one.
set -l texts '__cipherdesk_cli_at_enigma_text; or __cipherdesk_cli_at caesar encrypt decrypt break; or __cipherdesk_cli_at stats; or __cipherdesk_cli_at identify; or __cipherdesk_cli_at morse encode decode; or __cipherdesk_cli_at binary encode decode; or __cipherdesk_cli_at aes encrypt decrypt; or __cipherdesk_cli_at rsa encrypt decrypt'
complete -c cipherdesk-cli -n $texts -l text -x -d 'the text to work on (repeatable)'
complete -c cipherdesk-cli -n "$texts; or __cipherdesk_cli_at learn" -s n -d 'no newline after the result'
complete -c cipherdesk-cli -n "$texts; or __cipherdesk_cli_at aes keygen; or __cipherdesk_cli_at rsa keygen" -l explain -f -a 'text json' -d 'also show the steps (=text or =json)'

complete -c cipherdesk-cli -n '__cipherdesk_cli_at_enigma_text' -l rotors -x -d 'the rotors: three numerals, or with --model the wheels left to right'
complete -c cipherdesk-cli -n '__cipherdesk_cli_at_enigma_text' -l reflector -x -a 'A B C' -d 'the reflector letter'
complete -c cipherdesk-cli -n '__cipherdesk_cli_at_enigma_machine' -l offsets -x -d 'three whole numbers'
complete -c cipherdesk-cli -n '__cipherdesk_cli_at_enigma_text' -l plugs -x -d 'plug pairs'
complete -c cipherdesk-cli -n '__cipherdesk_cli_at_enigma_text' -l model -x -a 'I M3 M4' -d 'the wartime machine'
complete -c cipherdesk-cli -n '__cipherdesk_cli_at_enigma_text' -l rings -x -d 'ring settings (with --model)'
complete -c cipherdesk-cli -n '__cipherdesk_cli_at_enigma_text' -l start -x -d 'window letters to start from (with --model)'
complete -c cipherdesk-cli -n '__cipherdesk_cli_at_enigma_machine' -l groups -d 'only the letters, in groups of five (with --model)'

complete -c cipherdesk-cli -n '__cipherdesk_cli_at caesar encrypt decrypt' -l key -x -d 'the key, a whole number'
complete -c cipherdesk-cli -n '__cipherdesk_cli_at caesar break; or __cipherdesk_cli_at stats' -l lang -x -a 'en de de-wartime' -d 'the language to score against'
complete -c cipherdesk-cli -n '__cipherdesk_cli_at caesar break' -l top -x -d 'how many keys to show, 1 to 26'

complete -c cipherdesk-cli -n '__cipherdesk_cli_at morse encode' -l wav -r -F -d 'also write the sound as a WAV file'
complete -c cipherdesk-cli -n '__cipherdesk_cli_at morse encode' -l wpm -x -d 'with --wav: words per minute, 5 to 60'
complete -c cipherdesk-cli -n '__cipherdesk_cli_at morse encode' -l tone -x -d 'with --wav: the pitch in hertz, 200 to 2000'

complete -c cipherdesk-cli -n '__cipherdesk_cli_at aes encrypt decrypt' -l key -x -d 'the key text'
complete -c cipherdesk-cli -n '__cipherdesk_cli_at aes encrypt decrypt' -l key-file -r -F -d 'read the key text from a file'
complete -c cipherdesk-cli -n '__cipherdesk_cli_at aes encrypt decrypt' -l iv -x -d 'the IV, 32 hexadecimal digits'

complete -c cipherdesk-cli -n '__cipherdesk_cli_at rsa keygen' -l private-out -r -F -d 'write the private key here'
complete -c cipherdesk-cli -n '__cipherdesk_cli_at rsa keygen' -l public-out -r -F -d 'write the public key here'
complete -c cipherdesk-cli -n '__cipherdesk_cli_at rsa encrypt' -l public-key -r -F -d 'the public key PEM file'
complete -c cipherdesk-cli -n '__cipherdesk_cli_at rsa decrypt' -l private-key -r -F -d 'the private key PEM file'

# enigma break
complete -c cipherdesk-cli -n '__cipherdesk_cli_at enigma break' -l crib -x -d 'words of the plaintext: the crib attack (with --model)'
complete -c cipherdesk-cli -n '__cipherdesk_cli_at enigma break' -l crib-at -x -d 'the place of the crib, from 1 (with --crib)'
complete -c cipherdesk-cli -n '__cipherdesk_cli_at enigma break' -l count-before -x -d 'letters enciphered before (without --model)'
complete -c cipherdesk-cli -n '__cipherdesk_cli_at enigma break' -l lang -x -a 'auto en de de-wartime' -d 'the language to score against (default: auto)'
complete -c cipherdesk-cli -n '__cipherdesk_cli_at enigma break' -l seconds -x -d 'stop with the best so far after N seconds'
complete -c cipherdesk-cli -n '__cipherdesk_cli_at enigma break' -l threads -x -d 'threads to search with'
complete -c cipherdesk-cli -n '__cipherdesk_cli_at enigma break' -l seed -x -d 'the random seed'
complete -c cipherdesk-cli -n '__cipherdesk_cli_at enigma break' -l shard -x -d 'the K-th of N parts of the key space'
