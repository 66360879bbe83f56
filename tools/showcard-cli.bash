# bash completion for showcard-cli: commands, each command's options, and
# file names of the kinds an argument takes.

_showcard_cli_files() {  # [-d] | extension pattern, e.g. "bmp|png"
  local cur=$1 pattern=$2 IFS=$'\n' f
  if [[ $pattern == -d ]]; then
    COMPREPLY=($(compgen -d -- "$cur"))
    return
  fi
  COMPREPLY=($(compgen -d -- "$cur"))
  for f in $(compgen -f -- "$cur"); do
    [[ -f $f ]] && [[ ${f,,} =~ \.($pattern)$ ]] && COMPREPLY+=("$f")
  done
  compopt -o filenames 2>/dev/null
}

_showcard_cli() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  # "--opt=value" arrives as "--opt" "=" "value".
  if [[ $cur == = ]]; then
    cur=""
  elif [[ $prev == = && $COMP_CWORD -ge 2 ]]; then
    prev=${COMP_WORDS[COMP_CWORD - 2]}
  fi

  local command="" i
  for ((i = 1; i < COMP_CWORD; i++)); do
    case ${COMP_WORDS[i]} in
      render | decode | convert | save | batch) command=${COMP_WORDS[i]}; break ;;
    esac
  done
  if [[ -z $command ]]; then
    COMPREPLY=($(compgen -W "render decode convert save batch --help --version" -- "$cur"))
    return
  fi

  case $prev in
    --avatar) _showcard_cli_files "$cur" "jpg|jpeg|png|bmp|gif|ico|cur|pcx"; return ;;
    --dir) _showcard_cli_files "$cur" -d; return ;;
    --format)
      if [[ $command == decode ]]; then
        COMPREPLY=($(compgen -W "png bmp" -- "$cur"))
      else
        COMPREPLY=($(compgen -W "bmp png jpg" -- "$cur"))
      fi
      return ;;
    --fit) COMPREPLY=($(compgen -W "stretch crop" -- "$cur")); return ;;
    --encoding) COMPREPLY=($(compgen -W "utf-8 gbk utf-16" -- "$cur")); return ;;
    --scale) COMPREPLY=($(compgen -W "1 2 3" -- "$cur")); return ;;
    --nickname | --qq | --signature | --impression | --ticks | --jobs | --quality | --smoothing) return ;;
  esac

  local card="--nickname --qq --signature --impression --avatar --ticks --fit --scale"
  local options
  case $command in
    render) options="$card --format --help" ;;
    save) options="--dir $card --help" ;;
    batch) options="--dir --jobs --encoding --ticks --fit --scale --help" ;;
    decode) options="--format --help" ;;
    convert) options="--quality --grayscale --no-optimize --smoothing --help" ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
    return
  fi
  case $command in
    render) _showcard_cli_files "$cur" "bmp|png|jpg|jpeg" ;;
    batch) _showcard_cli_files "$cur" "csv|txt|tsv" ;;
    decode) _showcard_cli_files "$cur" "jpg|jpeg|bmp|gif|ico|cur|pcx|png" ;;
    convert) _showcard_cli_files "$cur" "bmp|jpg|jpeg|png" ;;
  esac
}
complete -F _showcard_cli showcard-cli
