# Completion for bash: cardtag and cardtag-table, on bash-completion's
# helpers, so that names with spaces, quotes and backslashes complete as
# any file name does. Installed under both names in bash-completion's
# completions folder, which loads it the first time either program is
# completed.

# The word $1 as the shell hands it over, for the quoting a name is typed
# with: inside '...' or "..." (the closing quote perhaps not typed yet), or
# with backslashes; into REPLY. Never evaluated: it is typed text.
_cardtag_unquoted() {
    local word=$1 out=''
    case $word in
        \'*) word=${word#\'} REPLY=${word%\'}; return ;;
        \"*) word=${word#\"} word=${word%\"} ;;
    esac
    while [[ $word == *\\* ]]; do
        out+=${word%%\\*}
        word=${word#*\\}
        out+=${word:0:1}
        word=${word:1}
    done
    REPLY=$out$word
}

# Folders, and the files whose extension is $1 in any case (every file when
# $1 is empty).
_cardtag_files() {
    local pattern='' i c
    for ((i = 0; i < ${#1}; i++)); do
        c=${1:i:1}
        pattern+="[${c,}${c^}]"
    done
    _filedir ${pattern:+"$pattern"}
    # The folders again: with a pattern, _filedir finds those whose typed
    # name holds a quoted space only when asked for folders alone.
    [[ -z $pattern ]] || _filedir -d
}

# cardtag DECK OUT: DECK among the .DCK files, OUT as the deck's own name
# without its extension (cardtag adds .LRN), or an existing .LRN file.
_cardtag() {
    local cur prev words cword
    _init_completion || return
    if ((cword == 1)) && [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--help -h --version' -- "$cur"))
    elif ((cword == 1)); then
        _cardtag_files dck
    elif ((cword == 2)); then
        _cardtag_unquoted "${words[1]}"
        local deck=${REPLY##*/}
        deck=${deck%.*}
        _cardtag_unquoted "$cur"
        if [[ -n $deck && $deck == "$REPLY"* && $deck != -* ]]; then
            compopt -o filenames 2>/dev/null
            COMPREPLY+=("$deck")
        fi
        _cardtag_files lrn
    fi
}

# cardtag-table COMMAND [OPTIONS] FILES: the commands, each one's options,
# and its files: tables (.FND), decks (.DCK), and for build any names file;
# report's -o any file, its --cards a number, and --compare two tables.
_cardtag_table() {
    local cur prev words cword
    _init_completion || return
    if ((cword == 1)); then
        COMPREPLY=($(compgen -W 'list check build explain compare report help --help --version' -- "$cur"))
        return
    fi
    local command=${words[1]} options='' valued='' i place=0 ended='' compare='' after=''
    local -a files=()
    case $command in
        list) options='--json' files=(fnd) ;;
        check) files=(fnd) ;;
        build) options='--sort' files=('' fnd) ;;
        explain) options='--warnings --summary --json' files=(fnd dck) ;;
        compare) files=(fnd fnd dck) ;;
        report) options='--cards -o --compare' valued='--cards -o' files=(fnd dck) ;;
        help)
            ((cword == 2)) && COMPREPLY=($(compgen -W 'list check build explain compare report' -- "$cur"))
            return
            ;;
        *) return ;;
    esac
    for ((i = 2; i < cword; i++)); do
        if [[ -z $ended && ${words[i]} == -- ]]; then
            ended=yes
        elif [[ -z $ended && -n $valued && " $valued " == *" ${words[i]} "* ]]; then
            # The word after it is its value: the one under the cursor, or none
            # of the places.
            ((i + 1 == cword)) && after=${words[i]}
            ((i++))
        elif [[ -n $ended || ${words[i]} != -* ]]; then
            ((place++))
        elif [[ ${words[i]} == --compare ]]; then
            compare=yes
        fi
    done
    [[ -z $compare ]] || files=(fnd fnd dck)
    if [[ $after == -o ]]; then
        _cardtag_files ''
    elif [[ -n $after ]]; then
        return
    elif [[ -z $ended && $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options --" -- "$cur"))
    elif ((place < ${#files[@]})); then
        _cardtag_files "${files[place]}"
    fi
}

complete -F _cardtag cardtag
complete -F _cardtag_table cardtag-table
