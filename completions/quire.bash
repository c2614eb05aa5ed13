# SPDX-License-Identifier: MIT
# bash completion for quire-bind and for quire books. Installed under the
# names of both commands in bash-completion's completions folder, so either
# name loads it; it needs nothing of bash-completion itself.
#
# A book is any executable a user binds, under any name, so books cannot be
# found by name, and telling one from another program means running it or
# reading it at every Tab. quire (the manual) is registered here; register
# your own books with
#   complete -F _quire_book notes readme
# after this file is loaded (`_completion_loader quire` or `. FILE`).

# The word being completed, with bash's split at "=" undone: sets
# _quire_opt (the option before "=", or empty) and _quire_cur (the rest).
_quire_split_word() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]:-}
  _quire_opt= _quire_cur=$cur
  if [[ $cur == = ]]; then
    _quire_opt=$prev _quire_cur=
  elif [[ $prev == = ]] && ((COMP_CWORD >= 2)); then
    _quire_opt=${COMP_WORDS[COMP_CWORD - 2]}
  elif [[ $cur == --*=* ]]; then
    # "=" is not a word break here: the reply keeps the option in front.
    _quire_opt=${cur%%=*} _quire_cur=${cur#*=}
  fi
}

# Adds the words of $1 that start with $_quire_cur.
_quire_add_words() {
  local w
  for w in $1; do
    [[ $w == "$_quire_cur"* ]] && COMPREPLY+=("$w")
  done
}

# Adds the file names that start with $_quire_cur; with "md", only
# Markdown files (and folders, to go on into).
_quire_add_files() {
  local f
  compopt -o filenames 2>/dev/null
  while IFS= read -r f; do
    if [[ -d $f || $1 != md || $f == *.md || $f == *.markdown ]]; then
      COMPREPLY+=("$f")
    fi
  done < <(compgen -f -- "$_quire_cur")
}

_quire_bind() {
  COMPREPLY=()
  local _quire_opt _quire_cur
  _quire_split_word
  local cur=${COMP_WORDS[COMP_CWORD]}
  local prev=${COMP_WORDS[COMP_CWORD - 1]:-}

  # A value after "--option=" (or after an option that takes a word).
  local opt=$_quire_opt
  if [[ -z $opt ]]; then
    case $prev in -o | --output | --viewer | --dump | --map) opt=$prev ;; esac
  fi
  if [[ -n $opt ]]; then
    case $opt in
      -o | --output)
        [[ -n $_quire_opt ]] && _quire_add_words "none print file both"
        _quire_add_files
        ;;
      --viewer | --dump | --map) _quire_add_files ;;
      --wrap) _quire_add_words "0 72 80" ;;
      --section-level) _quire_add_words "1 2 3 4 5 6" ;;
      --colours) _quire_add_words "$(echo {0..18})" ;;
      --margin | --menu-style | --title | --info) ;;
      *) opt= ;;
    esac
    if [[ -n $opt ]]; then
      # Without "=" as a word break the reply must hold the option too.
      if [[ $cur == --*=* ]]; then
        COMPREPLY=("${COMPREPLY[@]/#/$_quire_opt=}")
      fi
      return 0
    fi
  fi

  if [[ $cur == -* ]]; then
    _quire_cur=$cur
    _quire_add_words "-o --output= --markup --plain --markdown --wrap --wrap=
      --strict --cp437 --check --section-level= --margin= --title= --colours=
      --menu-style= --info= --viewer= --map= --dump= -h --help --version"
    [[ ${COMPREPLY[*]} == *= ]] && compopt -o nospace 2>/dev/null
    return 0
  fi

  # The source: Markdown files when --markdown says so, else any file.
  local kind= w
  for w in "${COMP_WORDS[@]}"; do
    [[ $w == --markdown ]] && kind=md
  done
  _quire_cur=$cur
  _quire_add_files $kind
}

# A book's own options, as its --help lists them, and its colour schemes.
# The book named on the command line is asked (it answers --help without
# a terminal and at once).
_quire_book() {
  COMPREPLY=()
  local cur=${COMP_WORDS[COMP_CWORD]} book=${COMP_WORDS[0]}
  [[ $book == */* ]] || book=$(type -P -- "$book") || return 0
  [[ -x $book ]] || return 0
  local _quire_cur=$cur
  if [[ $cur == -* ]]; then
    local opts
    opts=$("$book" --help </dev/null 2>/dev/null |
      grep -oE '(^|[[:space:],[])--?[[:alnum:]][-[:alnum:]]*' | tr -d ' ,[' | sort -u)
    _quire_add_words "$opts"
  elif [[ $cur == [0-9]* ]]; then
    _quire_add_words "$(echo {0..18})"
  fi
  return 0
}

complete -F _quire_bind quire-bind
complete -F _quire_book quire
