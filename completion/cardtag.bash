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
# and its files: tables (.FND), decks (.DCK), and for build any names file;
# report's -o any file, its --cards a number, and --compare two tables.
_cardtag_table() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    COMPREPLY=()
    if ((COMP_CWORD == 1)); then
        COMPREPLY=($(compgen -W 'list check build explain compare report --help --version' -- "$cur"))
        return
    fi
    local command=${COMP_WORDS[1]} options='' valued='' i place=0 ended='' compare=''
    local -a files=()
    case $command in
        list) options='--json' files=(FND) ;;
        check) files=(FND) ;;
        build) options='--sort' files=('' FND) ;;
        explain) options='--warnings --summary --json' files=(FND DCK) ;;
        compare) files=(FND FND DCK) ;;
        report) options='--cards -o --compare' valued='--cards -o' files=(FND DCK) ;;
        *) return ;;
    esac
    local after=''  # the valued option whose value is under the cursor
    for ((i = 2; i < COMP_CWORD; i++)); do
        local word=${COMP_WORDS[i]}
        if [[ -z $ended && $word == -- ]]; then
            ended=yes
        elif [[ -z $ended && -n $valued && " $valued " == *" $word "* ]]; then
            ((i + 1 == COMP_CWORD)) && after=$word
            ((i++))
        elif [[ -n $ended || $word != -* ]]; then
            ((place++))
        elif [[ $word == --compare ]]; then
            compare=yes
        fi
    done
    [[ -n $compare ]] && files=(FND FND DCK)
    if [[ $after == -o ]]; then
        _cardtag_files '' "$cur"
    elif [[ -n $after ]]; then
        return
    elif [[ -z $ended && $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options --" -- "$cur"))
    elif ((place < ${#files[@]})); then
        _cardtag_files "${files[place]}" "$cur"
    fi
}

complete -F _cardtag cardtag
complete -F _cardtag_table cardtag-table
