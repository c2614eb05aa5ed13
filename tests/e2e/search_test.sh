#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Searching in a real terminal at 80 x 25: F, a word and Enter at the scope
# question bring the hit to row 12 in black on cyan; Enter repeats; a miss
# shows its notice and then the bars again; Esc at the text prompt and at
# the scope question.
. "$(dirname "$0")/lib.sh"

src="$E2E_TMP/search_book.txt"
{
  echo ".title Search Book"
  for i in $(seq 1 200); do
    case $i in
      40) echo "Line 040 has the Needle in it" ;;
      90) echo "Line 090 a needle again" ;;
      *) printf 'Line %03d\n' "$i" ;;
    esac
  done
} >"$src"
book="$E2E_TMP/book"
e2e_bind "$src" "$book"

# highlighted ROW FROM TO: exactly columns FROM..TO of ROW are black on cyan
# (cyan is colour 6 on the terminal, 3 on the PC).
highlighted() {
  local got want
  got=$(e2e_cells "$1" | awk '$2 == 0 && $3 == 6 { print NR }' | tr '\n' ' ')
  want=$(seq "$2" "$3" | tr '\n' ' ')
  [ "$got" = "$want" ] ||
    e2e_fail "row $1: highlighted columns '$got', want '$want'"
}

bars_back() {
  e2e_wait_for "<Q>uit" 5 || e2e_fail "$1: the bottom bar did not come back"
}

e2e_start 80 25 "$book"
e2e_wait_for "<Q>uit" || e2e_fail "no bottom bar"

# --- F, a word, Enter at the scope question: the hit on row 12
e2e_keys f
e2e_wait_for " Text to find: " || e2e_fail "no text prompt"
e2e_keys -l needle
e2e_keys Enter
e2e_wait_for " <G>lobal or <L>ocal search? G " || e2e_fail "no scope question"
e2e_keys Enter
e2e_wait_for "Line 030" || e2e_fail "the page did not move to the hit"
e2e_row_is 2 "Line 030"
e2e_row_is 12 "Line 040 has the Needle in it"
highlighted 12 18 23
bars_back "after the hit"

# --- Enter repeats, from the line after the hit
e2e_keys Enter
e2e_wait_for "Line 080" || e2e_fail "Enter did not repeat the search"
e2e_row_is 12 "Line 090 a needle again"
highlighted 12 12 17

# --- a repeat that finds nothing: the notice, then the bars
e2e_keys Enter
e2e_wait_for "- Repeat (global) search unsuccessful -" 3 ||
  e2e_fail "no repeat notice"
e2e_wait_gone "unsuccessful" 5 || e2e_fail "the notice stayed"
bars_back "after the repeat notice"
e2e_row_is 2 "Line 080"

# --- a new word that is not there
e2e_keys f
e2e_wait_for " Text to find: needle" || e2e_fail "the last text is not offered"
e2e_keys -l zebra
e2e_keys Enter Enter
e2e_wait_for "- Global search unsuccessful -" 3 || e2e_fail "no notice"
e2e_wait_gone "unsuccessful" 5 || e2e_fail "the notice stayed"
bars_back "after the notice"

# --- Esc at the text prompt: nothing changes, and Enter no longer repeats
e2e_keys f
e2e_wait_for " Text to find: zebra" || e2e_fail "no text prompt"
e2e_keys -l abc
e2e_keys Escape
e2e_wait_gone "Text to find" 3 || e2e_fail "Esc did not end the prompt"
bars_back "after Esc at the text prompt"
e2e_keys Enter
sleep 0.3
e2e_screen | grep -q "unsuccessful" && e2e_fail "Enter repeated after Esc"
e2e_row_is 2 "Line 080"

# --- Esc at the scope question: no scan; the page stays
e2e_keys f
e2e_wait_for " Text to find: zebra" || e2e_fail "no text prompt"
e2e_keys -l needle
e2e_keys Enter
e2e_wait_for "search? G" || e2e_fail "no scope question"
e2e_keys Escape
e2e_wait_gone "search? G" 3 || e2e_fail "Esc did not end the scope question"
bars_back "after Esc at the scope question"
e2e_row_is 2 "Line 080"

e2e_keys q
status=$(e2e_wait_exit 5)
[ "$status" = 0 ] || e2e_fail "exit status $status"
e2e_modes_restored || e2e_fail "terminal modes not restored"
e2e_finish
