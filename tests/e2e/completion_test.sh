#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Shell completion: both files know every option quire-bind's --help lists;
# the bash functions give the right words for a table of command lines; and
# in a real interactive bash and zsh in tmux, Tab completes quire-bind's
# options and a book's own.
. "$(dirname "$0")/lib.sh"

bash_file=$QUIRE_SOURCE/completions/quire.bash
zsh_file=$QUIRE_SOURCE/completions/_quire

# --- every option of --help, in both files ---------------------------------
options=$("$QUIRE_BUILD/quire-bind" --help | grep -E '^ +-' |
  grep -oE '(^|[ ,])--?[a-z][-a-z]*' | tr -d ' ,' | sort -u)
[ -n "$options" ] || e2e_fail "no options read from quire-bind --help"
for opt in $options; do
  grep -qF -- "$opt" "$bash_file" || e2e_fail "the bash completion lacks $opt"
  grep -qF -- "$opt" "$zsh_file" || e2e_fail "the zsh completion lacks $opt"
done

# --- the bash functions, word by word --------------------------------------
# complete_words FUNCTION WORD...: the replies for the last WORD, sorted,
# on one line, with bash splitting at "=" as it does by default. A last
# word "_" stands for an empty one (nothing typed yet).
fixture=$E2E_TMP/files
mkdir -p "$fixture/notes.d"
touch "$fixture/a.md" "$fixture/b.markdown" "$fixture/c.txt"
complete_words() {
  (cd "$fixture" && PATH=$QUIRE_BUILD:$PATH bash -c '
    . "$0"
    fn=$1; shift
    COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    [ "${COMP_WORDS[COMP_CWORD]}" = _ ] && COMP_WORDS[COMP_CWORD]=
    "$fn"
    printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' "$bash_file" "$@")
}
while IFS='|' read -r want words; do
  # shellcheck disable=SC2086 # the words of the table are split on purpose
  got=$(complete_words $words)
  [ "$got" = "$want" ] || e2e_fail "completing '$words': got '$got', want '$want'"
done <<'EOS'
--wrap --wrap= |_quire_bind quire-bind --wr
--margin= --markdown --markup |_quire_bind quire-bind --mar
none notes.d |_quire_bind quire-bind --output = n
a.md b.markdown both c.txt file none notes.d print |_quire_bind quire-bind --output = _
1 10 11 12 13 14 15 16 17 18 |_quire_bind quire-bind --colours = 1
a.md b.markdown notes.d |_quire_bind quire-bind --markdown _
a.md b.markdown c.txt notes.d |_quire_bind quire-bind --plain _
a.md b.markdown notes.d |_quire_bind quire-bind --markdown -o book _
c.txt |_quire_bind quire-bind --viewer c
--help --section --version |_quire_book quire --
EOS

# --- a real bash and zsh in tmux -------------------------------------------
# type_tab SHELL-PROMPT TEXT WANT: types TEXT, presses Tab, and looks for
# WANT on the command line; then clears it. (A capture leaves out the
# blanks at the end of a row, so WANT ends in no blank.)
type_tab() {
  e2e_keys "$1" Tab
  e2e_wait_for "$2" 5 || e2e_fail "Tab after '$1' does not give '$2'"
  e2e_keys C-u
}
E2E_ENV="PATH=$QUIRE_BUILD:$PATH HOME=$E2E_TMP" e2e_start 80 25 bash --norc --noprofile -i
e2e_keys ". $bash_file; cd $fixture; PS1='bash> '; clear" Enter
e2e_wait_for "bash>" || e2e_fail "bash does not start"
type_tab "quire-bind --che" "bash> quire-bind --check"
type_tab "quire-bind --colo" "bash> quire-bind --colours="
type_tab "quire-bind --markdown b" "bash> quire-bind --markdown b.markdown"
type_tab "quire --vers" "bash> quire --version"
e2e_stop

if command -v zsh >/dev/null; then
  E2E_ENV="PATH=$QUIRE_BUILD:$PATH HOME=$E2E_TMP" e2e_start 80 25 zsh -f
  e2e_keys "fpath=($QUIRE_SOURCE/completions \$fpath); autoload -Uz compinit; compinit -u -D; cd $fixture; PS1='zsh> '; clear" Enter
  e2e_wait_for "zsh>" || e2e_fail "zsh does not start"
  type_tab "quire-bind --che" "zsh> quire-bind --check"
  type_tab "quire-bind --markdown b" "zsh> quire-bind --markdown b.markdown"
  type_tab "quire --vers" "zsh> quire --version"
  e2e_stop
else
  echo "completion_test: zsh missing, its completion is not tried (scripts/install-deps test)"
fi

e2e_finish
