#!/bin/bash
# SPDX-License-Identifier: MIT
# The section menu in a real terminal: a book of three sections opens on
# the menu, the arrows and Enter jump to a section, Esc keeps the page, M
# and F10 open the menu again, and Q in the menu ends the program with the
# terminal's modes as they were. A book of 40 sections shows three columns.
. "$(dirname "$0")/lib.sh"

HELP="Select with arrow keys, Enter to accept, Esc to cancel, Q to quit"

# cells ROW COL COUNT: COUNT characters of screen row ROW from column COL
# (bash counts characters, so the frame's line glyphs take one column).
cells() {
  local text
  text=$(e2e_row "$1")
  printf '%s' "${text:$(($2 - 1)):$3}"
}

# bind NAME: binds $E2E_TMP/NAME.txt into the executable $E2E_TMP/NAME.
bind() {
  "$QUIRE_BUILD/quire-bind" --viewer "$QUIRE_BUILD/quire_unbound" \
    "$E2E_TMP/$1.txt" -o "$E2E_TMP/$1" || e2e_fail "quire-bind $1"
}

{
  echo ".title Three Parts"
  for part in Alpha Beta Gamma; do
    echo ".section Part $part"
    for i in $(seq 1 40); do echo "$part text $i"; done
  done
} >"$E2E_TMP/three.txt"
bind three

e2e_start 80 25 "$E2E_TMP/three"
e2e_wait_for "$HELP" || e2e_fail "the book did not open on the menu"
for part in Alpha Beta Gamma; do
  e2e_screen | grep -qF "Part $part" || e2e_fail "no item Part $part"
done
# Three items of 10 characters: one column on rows 13..15 from column 36.
[ "$(cells 13 36 10)" = "Part Alpha" ] || e2e_fail "item 1 misplaced"
[ "$(cells 15 36 10)" = "Part Gamma" ] || e2e_fail "item 3 misplaced"

# Down twice, Enter: the page opens on the first line of the third part.
e2e_keys Down
e2e_keys Down
e2e_keys Enter
e2e_wait_gone "$HELP" || e2e_fail "Enter did not close the menu"
e2e_wait_for "Gamma text 1" || e2e_fail "no jump to Part Gamma"
e2e_row 2 | grep -q "^Gamma text 1 *$" || e2e_fail "Gamma text 1 is not on row 2"
e2e_row 1 | grep -qF "Part Gamma" || e2e_fail "top bar does not name Part Gamma"

# Esc opens the menu (the book has sections); Esc there keeps the page.
e2e_keys Escape
e2e_wait_for "$HELP" || e2e_fail "Esc did not open the menu"
e2e_keys Escape
e2e_wait_gone "$HELP" || e2e_fail "Esc did not close the menu"
e2e_row 2 | grep -q "^Gamma text 1 *$" || e2e_fail "Esc moved the page"

# M opens it on the last chosen item; Up, Enter: Part Beta.
e2e_keys m
e2e_wait_for "$HELP" || e2e_fail "M did not open the menu"
e2e_keys Up
e2e_keys Enter
e2e_wait_for "Beta text 1" || e2e_fail "no jump to Part Beta"
e2e_row 2 | grep -q "^Beta text 1 *$" || e2e_fail "Beta text 1 is not on row 2"

# F10 as well; Up wraps from the first item to the last.
e2e_keys F10
e2e_wait_for "$HELP" || e2e_fail "F10 did not open the menu"
e2e_keys Up
e2e_keys Up
e2e_keys Enter
e2e_wait_for "Gamma text 1" || e2e_fail "Up did not wrap round to Part Gamma"

# Q in the menu ends the program, exit code 0, terminal modes restored.
e2e_keys M
e2e_wait_for "$HELP" || e2e_fail "M did not open the menu again"
e2e_keys q
status=$(e2e_wait_exit 10)
[ "$status" = "0" ] || e2e_fail "Q in the menu: exit status $status"
e2e_modes_restored || e2e_fail "terminal modes differ after Q"
e2e_tmux kill-server >/dev/null 2>&1 || true

# Forty sections: three columns of 14, 13 and 13 items, titles 10 wide, so
# the columns begin at 12, 36 and 60 and the first row is row 8.
{
  echo ".title Forty Chapters"
  for i in $(seq -w 1 40); do
    echo ".section Chapter $i"
    echo "Chapter $i begins here"
    echo "and goes on."
  done
} >"$E2E_TMP/forty.txt"
bind forty

E2E_SOCKET="quire-e2e-$$-forty"
rm -f "$E2E_TMP/status" "$E2E_TMP"/stty.*
e2e_start 80 25 "$E2E_TMP/forty"
e2e_wait_for "$HELP" || e2e_fail "the forty-section book did not open on the menu"
[ "$(cells 8 12 10)" = "Chapter 01" ] || e2e_fail "column 1 misplaced"
[ "$(cells 8 36 10)" = "Chapter 15" ] || e2e_fail "column 2 misplaced"
[ "$(cells 8 60 10)" = "Chapter 28" ] || e2e_fail "column 3 misplaced"
[ "$(cells 21 12 10)" = "Chapter 14" ] || e2e_fail "column 1 ends elsewhere"
# Left from item 1 goes round to column 3.
e2e_keys Left
e2e_keys Enter
e2e_wait_for "Chapter 28 begins here" || e2e_fail "Left did not reach column 3"
e2e_row 2 | grep -q "^Chapter 28 begins here" || e2e_fail "Chapter 28 not on row 2"
e2e_keys q
status=$(e2e_wait_exit 10)
[ "$status" = "0" ] || e2e_fail "Q from the page: exit status $status"

e2e_finish
