# Completion for bash: cardtag and cardtag-table.  Installed under both
# names in bash-completion's completions folder, which loads it the first
# time either program is completed.

# Adds the names under $2 that are folders, and the files among them whose
# extension is $1 in any case (every file when $1 is empty).
_cardtag_files() {
    local ext=${1,,} name
    local IFS=$'\n'
    compopt -o filenames 2>/dev/null
    for name in $(compgen -f -- "$2"); do
        if [[ -d $name || -z $ext || ${name,,} == *."$ext" ]]; then
            COMPREPLY+=("$name")
        fi
    done
}

# cardtag DECK OUT: DECK among the .DCK files, OUT as the deck's own name
# without its extension (cardtag adds .LRN), or an existing .LRN file.
_cardtag() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    COMPREPLY=()
    if ((COMP_CWORD == 1)) && [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--help -h --version' -- "$cur"))
    elif ((COMP_CWORD == 1)); then
        _cardtag_files DCK "$cur"
    elif ((COMP_CWORD == 2)); then
        local deck=${COMP_WORDS[1]##*/}
        deck=${deck%.*}
        if [[ -n $deck && $deck == "$cur"* && $deck != -* ]]; then
            COMPREPLY+=("$deck")
        fi
        _cardtag_files LRN "$cur"
    fi
}

# cardtag-table COMMAND [OPTIONS] FILES: the commands, each one's options,
# and its files: tables (.FND), decks (.DCK), and for build any names file.
_cardtag_table() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    COMPREPLY=()
    if ((COMP_CWORD == 1)); then
        COMPREPLY=($(compgen -W 'list check build explain compare help --help --version' -- "$cur"))
        return
    fi
    local command=${COMP_WORDS[1]} options='' i place=0 ended=''
    for ((i = 2; i < COMP_CWORD; i++)); do
        if [[ -z $ended && ${COMP_WORDS[i]} == -- ]]; then
            ended=yes
        elif [[ -n $ended || ${COMP_WORDS[i]} != -* ]]; then
            ((place++))
        fi
    done
    local -a files=()
    case $command in
        list) options='--json' files=(FND) ;;
        check) files=(FND) ;;
        build) options='--sort' files=('' FND) ;;
        explain) options='--warnings --summary --json' files=(FND DCK) ;;
        compare) files=(FND FND DCK) ;;
        help)
            ((place == 0)) && COMPREPLY=($(compgen -W 'list check build explain compare' -- "$cur"))
            return
            ;;
        *) return ;;
    esac
    if [[ -z $ended && $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options --" -- "$cur"))
    elif ((place < ${#files[@]})); then
        _cardtag_files "${files[place]}" "$cur"
    fi
}

complete -F _cardtag cardtag
complete -F _cardtag_table cardtag-table
