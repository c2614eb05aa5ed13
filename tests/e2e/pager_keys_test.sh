#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The pager keys in a real terminal at 80 x 25: / finds a pattern and marks
# every other match on the page, n goes on, ? goes back, U takes the marks
# off, a typed line number moves the page there, and H shows the keys in a
# window that puts the page back when it closes.
. "$(dirname "$0")/lib.sh"

src="$E2E_TMP/pager_book.txt"
{
  echo ".title Pager Book"
  for i in $(seq 1 200); do
    case $i in
      40) echo "Line 040 has the Needle in it" ;;
      45) echo "Line 045 needle and needle" ;;
      *) printf 'Line %03d\n' "$i" ;;
    esac
  done
} >"$src"
book="$E2E_TMP/book"
e2e_bind "$src" "$book"

# on_bg ROW BG: the columns of ROW drawn black on terminal colour BG (6 is
# cyan, the hit; 2 is green, the other matches).
on_bg() {
  e2e_cells "$1" | awk -v bg="$2" '$2 == 0 && $3 == bg { print NR }' |
    tr '\n' ' '
}
coloured() {  # coloured ROW BG FROM TO: exactly FROM..TO of ROW on BG
  local want
  want=$(seq "$3" "$4" | tr '\n' ' ')
  [ "$(on_bg "$1" "$2")" = "$want" ] ||
    e2e_fail "row $1: columns on $2 '$(on_bg "$1" "$2")', want '$want'"
}

e2e_start 80 25 "$book"
e2e_wait_for "<Q>uit" || e2e_fail "no bottom bar"

# --- / a pattern: the hit on row 12 in cyan, the other matches in green
e2e_keys /
e2e_wait_for " Pattern to find:" || e2e_fail "no pattern prompt"
e2e_keys -l 'ne+dle'
e2e_keys Enter
e2e_wait_for "Line 030" || e2e_fail "the page did not move to the hit"
e2e_row_is 12 "Line 040 has the Needle in it"
coloured 12 6 18 23
[ -z "$(on_bg 12 2)" ] || e2e_fail "the hit is marked as a match too"
e2e_row_is 17 "Line 045 needle and needle"
[ "$(on_bg 17 2)" = "10 11 12 13 14 15 21 22 23 24 25 26 " ] ||
  e2e_fail "row 17: marks at '$(on_bg 17 2)'"
e2e_wait_for "<Q>uit" 3 || e2e_fail "the bars did not come back"

# --- n: on from the line after the hit
e2e_keys n
e2e_wait_for "Line 035" || e2e_fail "n did not go on"
e2e_row_is 12 "Line 045 needle and needle"
coloured 12 6 10 15
coloured 12 2 21 26
coloured 7 2 18 23

# --- ? with the pattern offered: back from the line before the hit
e2e_keys '?'
e2e_wait_for " Pattern to find:ne+dle" || e2e_fail "the last pattern is not offered"
e2e_keys Enter
e2e_wait_for "Line 030" || e2e_fail "? did not go back"
coloured 12 6 18 23

# --- U (with Shift): no marks left
e2e_keys U
sleep 0.3
for r in 12 17; do
  [ -z "$(on_bg $r 6)$(on_bg $r 2)" ] || e2e_fail "row $r still marked after U"
done

# --- a line number
e2e_keys 1
e2e_wait_for " Go to line:1" || e2e_fail "no line question"
e2e_keys -l 50
e2e_keys Enter
e2e_wait_for "Line 150" || e2e_fail "the page did not go to line 150"
e2e_row_is 2 "Line 150"
e2e_row 25 | grep -q '^ L:  172  86%' || e2e_fail "the bar did not follow"

# --- the help window, closed by an arrow that does not move the page
e2e_keys h
e2e_wait_for "Moving" || e2e_fail "no help window"
e2e_screen | grep -q "Searching" || e2e_fail "no searching group"
e2e_screen | grep -q "More" || e2e_fail "no group of more keys"
e2e_keys Down
e2e_wait_gone "Moving" 3 || e2e_fail "the help window stayed"
e2e_row_is 2 "Line 150"
e2e_row_is 10 "Line 158"
e2e_row_is 23 "Line 171"

e2e_keys q
status=$(e2e_wait_exit 5)
[ "$status" = 0 ] || e2e_fail "exit status $status"
e2e_modes_restored || e2e_fail "terminal modes not restored"
e2e_finish
