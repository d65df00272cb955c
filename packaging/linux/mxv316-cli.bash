# bash completion for mxv316-cli: commands, options, the frequency steps of
# the data folder, the satellites of its lists and the user's own, and file
# names by what each command reads or writes.

# The data folder as the program finds it: --data, MXV316_DATA_DIR, its own
# folder when that holds a step, else share/mxv316 beside it.
_mxv316_cli_data_dir()
{
    local i
    for ((i = 1; i < ${#COMP_WORDS[@]} - 1; i++)); do
        if [[ ${COMP_WORDS[i]} == --data ]]; then
            printf '%s\n' "${COMP_WORDS[i + 1]/#\~/$HOME}"
            return
        fi
    done
    if [[ -n ${MXV316_DATA_DIR-} ]]; then
        printf '%s\n' "$MXV316_DATA_DIR"
        return
    fi
    local exe
    exe=$(type -P mxv316-cli) || return
    exe=$(readlink -f -- "$exe") || return
    local dir=${exe%/*}
    if compgen -G "$dir/*.ras" >/dev/null; then
        printf '%s\n' "$dir"
    else
        printf '%s\n' "${dir%/*}/share/mxv316"
    fi
}

# The satellites of the transponder lists: NAME.txt in the data folder's
# Channellists and in the user's own lists, each name once.
_mxv316_cli_satellites()
{
    local own=${XDG_DATA_HOME-}
    [[ $own == /* ]] || own=$HOME/.local/share
    local file
    for file in "$(_mxv316_cli_data_dir)"/Channellists/*.txt "$own"/mxv316/Channellists/*.txt; do
        [[ -f $file ]] && basename -- "${file%.txt}"
    done | sort -u
}

_mxv316_cli()
{
    local cur prev words cword
    _init_completion || return

    local takes_value='@(--data|--lang|--step|--stamp|--svg|--name|--sat|--base|--wanted|--out)'
    case $prev in
        --data)
            _filedir -d
            return
            ;;
        --lang)
            COMPREPLY=($(compgen -W 'de en cz' -- "$cur"))
            return
            ;;
        --step)
            local dir file steps=()
            dir=$(_mxv316_cli_data_dir)
            for file in "$dir"/*.ras "$dir"/*.RAS; do
                [[ -f $file ]] && steps+=("$(basename -- "${file%.*}")")
            done
            local IFS=$'\n'
            COMPREPLY=($(compgen -W "${steps[*]}" -- "$cur"))
            return
            ;;
        --svg)
            _filedir svg
            return
            ;;
        --base | --out)
            _filedir '@(hex|old|cfg)'
            return
            ;;
        --wanted)
            _filedir
            return
            ;;
        --stamp | --name)
            return
            ;;
    esac

    # The command, and how many of its files are already given.
    local i command='' files=0
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            $takes_value) ((i++)) ;;
            -*) ;;
            *)
                if [[ -z $command ]]; then command=${words[i]}; else ((files++)); fi
                ;;
        esac
    done

    if [[ $prev == --sat ]]; then
        # import takes a satellites.xml position, find and autoplan a list's name.
        [[ $command == find || $command == autoplan ]] || return
        local typed=${cur//\\/} name
        typed=${typed#[\"\']}
        local IFS=$'\n'
        for name in $(_mxv316_cli_satellites); do
            [[ $name == "$typed"* ]] && COMPREPLY+=("$name")
        done
        # Blanks in a name are quoted as file names are.
        compopt -o filenames 2>/dev/null
        return
    fi

    if [[ $cur == -* ]]; then
        local options='--data --lang --help --version'
        case $command in
            view) options+=' --step --crlf' ;;
            convert) options+=' --step --drop-unmapped --stamp' ;;
            export) options+=' --step --drop-unmapped' ;;
            plan) options+=' --step --svg --free' ;;
            autoplan) options+=' --step --base --sat --wanted --out' ;;
            import) options='--data --name --sat --prune --dry-run' ;;
            check) options='--data' ;;
            find) options='--data --sat' ;;
        esac
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi

    case $command in
        '')
            COMPREPLY=($(compgen -W 'view convert export check plan autoplan import find' -- "$cur"))
            ;;
        view | plan)
            ((files == 0)) && _filedir '@(hex|old|cfg)'
            ;;
        check)
            ((files == 0)) && _filedir '@(hex|old)'
            ;;
        convert)
            ((files < 2)) && _filedir '@(hex|old|cfg)'
            ;;
        export)
            if ((files == 0)); then _filedir '@(hex|old|cfg)'; elif ((files == 1)); then _filedir rtf; fi
            ;;
        import)
            ((files == 0)) && _filedir
            ;;
    esac
} &&
    complete -F _mxv316_cli mxv316-cli
