#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The viewer in a real terminal at 80 x 25: the first screen, every
# movement key, the sideways marks, Alt-C, the info box, the quit question,
# Q, and a bad colour argument; the terminal's modes after every way out.
. "$(dirname "$0")/lib.sh"

book="$E2E_TMP/book"
"$QUIRE_BUILD/quire-bind" --viewer "$QUIRE_BUILD/quire_unbound" \
  "$QUIRE_SOURCE/tests/data/viewer_book.txt" -o "$book" ||
  { echo "cannot bind the test book"; exit 1; }

column() {  # column ROW COL: one character (not byte) of the screen
  local line
  line=$(e2e_row "$1")
  printf '%s' "${line:$(($2 - 1)):1}"
}

bottom_starts() {  # bottom_starts LAST PERCENT [ROW]: the position field
  e2e_row "${3:-25}" | grep -q "^ L: *$1 *$2%" ||
    e2e_fail "bottom bar: want $1 $2%"
}

# --- first screen and movement
e2e_start 80 25 "$book"
e2e_wait_for "<Q>uit" || e2e_fail "no bottom bar"
e2e_row 1 | grep -q '^E2E Book  .*  <I>nfo *$' || e2e_fail "top bar"
e2e_row_is 2 "  Line 01"
e2e_row_is 24 "  Line 23"
bottom_starts 23 38
# Until the first key the key list gives way to where the help is.
e2e_row 25 | grep -q 'H or F1: help on every key  *<Q>uit *$' ||
  e2e_fail "no help hint on the first screen: $(e2e_row 25)"
e2e_keys F11  # no command: only the hint goes
e2e_wait_gone "H or F1" 3 || e2e_fail "the hint stayed after a key"
e2e_row 25 | grep -qF '↑/↓, PgUp/Dn,Hm,End, <F>ind, <R>epeat, <P>rint, <T>o file, <Q>uit' ||
  e2e_fail "bottom bar keys"
# The wide line runs past the right edge: "»" in column 80.
[ "$(column 4 80)" = "»" ] || e2e_fail "no » on the wide line"

e2e_keys NPage
e2e_row_is 2 "  Line 23"
bottom_starts 45 75
e2e_keys NPage
e2e_row_is 2 "  Line 45"
e2e_row_is 17 "  Line 60"
e2e_row_is 18 ""
e2e_keys NPage
e2e_row_is 2 "  Line 45"
e2e_keys PPage
e2e_row_is 2 "  Line 23"
e2e_keys End
e2e_row_is 2 "  Line 38"
e2e_row_is 24 "  Line 60"
bottom_starts 60 100
e2e_keys Home
e2e_row_is 2 "  Line 01"
e2e_keys Down
e2e_row_is 2 "  Line 02"
e2e_row_is 24 "  Line 24"
bottom_starts 24 40
e2e_keys Up
e2e_row_is 2 "  Line 01"
e2e_keys Up
e2e_row_is 2 "  Line 01"
e2e_keys Space
e2e_row_is 2 "  Line 02"
e2e_keys Home

# --- sideways: "«" in column 1 once the text is scrolled
e2e_keys Right
[ "$(column 2 1)" = "«" ] || e2e_fail "no « after Right"
e2e_row_is 2 "«Line 01"
e2e_keys Tab
e2e_row_is 4 "«wide 00-------01-------02-------03-------04-------05-------06-------07-------0»"
e2e_keys BTab
e2e_keys Left
e2e_row_is 2 "  Line 01"
e2e_keys Left
e2e_row_is 2 "  Line 01"

# --- Alt-C: the next colour scheme for the bars and the page
before=$(e2e_screen -e | sed -n 1p)
e2e_keys M-c
after=$(e2e_screen -e | sed -n 1p)
[ "$before" != "$after" ] || e2e_fail "Alt-C changed no colour"
e2e_row_is 2 "  Line 01"

# --- a taller terminal: bars and page for the new height at the next key
e2e_tmux resize-window -t e2e -x 80 -y 30
sleep 0.3
e2e_keys F1
e2e_row_is 2 "  Line 01"
e2e_row_is 29 "  Line 28"
bottom_starts 28 47 30
e2e_tmux resize-window -t e2e -x 80 -y 25
sleep 0.3
e2e_keys F1
e2e_row_is 24 "  Line 23"
bottom_starts 23 38

# --- the info box, closed by any key
e2e_keys i
e2e_wait_for "A book for the viewer's terminal tests" 3 || e2e_fail "no info box"
e2e_row 6 | grep -q '┌' || e2e_fail "no frame"
e2e_keys Down
e2e_wait_gone "Second info line" 3 || e2e_fail "info box stays"
e2e_row_is 2 "  Line 01"

# --- the quit question: N goes on, Y ends
e2e_keys Escape
e2e_wait_for "Quit? (Y/N) Y" 3 || e2e_fail "no quit question"
e2e_keys n
e2e_wait_gone "Quit?" 3 || e2e_fail "question stays after N"
e2e_row 25 | grep -q '^ L:' || e2e_fail "bottom bar not back after N"
e2e_keys Escape
e2e_wait_for "Quit? (Y/N) Y" 3 || e2e_fail "no quit question"
e2e_keys y
[ "$(e2e_wait_exit)" = 0 ] || e2e_fail "quit question: exit status"
e2e_modes_restored || e2e_fail "modes after the quit question"
e2e_stop

# --- Q quits at once; Enter answers yes
e2e_start 80 25 "$book"
e2e_wait_for "<Q>uit" || e2e_fail "no start (Q run)"
e2e_keys q
[ "$(e2e_wait_exit)" = 0 ] || e2e_fail "Q: exit status"
e2e_modes_restored || e2e_fail "modes after Q"
e2e_stop

e2e_start 80 25 "$book" 7
e2e_wait_for "<Q>uit" || e2e_fail "no start (Enter run)"
e2e_keys Escape
e2e_wait_for "Quit? (Y/N) Y" 3 || e2e_fail "no quit question (Enter run)"
e2e_keys Enter
[ "$(e2e_wait_exit)" = 0 ] || e2e_fail "Enter: exit status"
e2e_modes_restored || e2e_fail "modes after Enter"
e2e_stop

# --- a bad colour argument: the message on the normal screen (standard
# error), status 2, before the screen is taken
e2e_start 80 25 "$book" 19
e2e_wait_for "book: 19: Valid colours 0..18" 5 || e2e_fail "no colour message"
[ "$(e2e_wait_exit)" = 2 ] || e2e_fail "bad colour: exit status"
e2e_modes_restored || e2e_fail "modes after a bad colour"
e2e_stop

e2e_finish
