#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The page shows the text and every state has a way out, in a real
# terminal: a phrase across the left edge, a hit beyond column 80 scrolled
# into view, typed code page 437 letters found, a resize drawn without a
# key, Q and Ctrl-C on the too-small notice, a long file name written where
# it was named, and scheme 1 on an 8-colour terminal.
. "$(dirname "$0")/lib.sh"

out="$E2E_TMP/a-rather-long-directory-name/sub"
mkdir -p "$out"
src="$E2E_TMP/reader.txt"
{
  echo ".title Reader"
  echo ".output both"
  echo "the quick brown fox"
  echo "abcdefghijklmnopqrstuvwxyz"
  echo "a naïve reader"
  printf '%0100d needle here\n' 0
  for i in $(seq 5 60); do echo "Line $i"; done
} >"$src"
book="$E2E_TMP/book"
e2e_bind "$src" "$book"

modes_restored() {  # the modes as before, but for the size, which changed
  local before after
  before=$(sed 's/rows [0-9]*; columns [0-9]*;//' "$E2E_TMP/stty.before")
  after=$(sed 's/rows [0-9]*; columns [0-9]*;//' "$E2E_TMP/stty.after")
  [ -s "$E2E_TMP/stty.after" ] && [ "$before" = "$after" ]
}

# --- sideways: the letters of a stored phrase across the left edge show
e2e_start 80 25 "$book"
e2e_wait_for "<Q>uit" || e2e_fail "no bottom bar"
e2e_keys Right
e2e_row_is 2 "«e quick brown fox"
e2e_keys Right Right
e2e_row_is 3 "«efghijklmnopqrstuvwxyz"
e2e_keys Home Left Left Left
e2e_row_is 2 "the quick brown fox"

# --- a hit right of column 80 comes into view, highlighted
e2e_keys f
e2e_wait_for "Text to find:" 3 || e2e_fail "no find prompt"
e2e_keys -l needle
e2e_keys Enter
e2e_wait_for "<G>lobal or <L>ocal" 3 || e2e_fail "no scope question"
e2e_keys Enter
e2e_wait_gone "Searching" 3
# "needle" (line columns 102..107) moves only as far as needed: onto
# columns 74..79, left of the "»" that marks " here" beyond column 80.
e2e_row_is 5 "«$(printf '%071d' 0) needle»"
# (e2e_cells counts bytes: the two of "«" shift the columns by one.)
E2E_CELLS_FLAGS=-N e2e_cells 5 | sed -n '75,80p' | grep -c '^. 0 6 ' |
  grep -qx 6 || e2e_fail "the hit is not in black on cyan"

# --- typed code page 437 letters reach the field and are found
e2e_keys Home f
e2e_wait_for "Text to find:" 3
e2e_keys -l "naïve"
e2e_keys Enter
e2e_wait_for "<G>lobal or <L>ocal" 3
e2e_keys Enter
e2e_wait_gone "Searching" 3
e2e_screen | grep -q "unsuccessful" && e2e_fail "naïve not found"
# Scrolled back just so far that the hit stands right of the "«".
e2e_row_is 4 "«naïve reader"

# --- a resize is drawn at once, without a key
e2e_keys Home Left
e2e_tmux resize-window -t e2e -x 80 -y 30
e2e_wait_for " L:   28 " 3 || e2e_fail "page not drawn for the new height"
e2e_row_is 29 "Line 28"
e2e_row 30 | grep -q '^ L: *28 ' || e2e_fail "bottom bar not on row 30"
e2e_keys Down
e2e_row_is 2 "abcdefghijklmnopqrstuvwxyz"
e2e_tmux resize-window -t e2e -x 80 -y 25
e2e_wait_for " L:   24 " 3
e2e_row_is 24 "Line 24"
e2e_row 25 | grep -q '^ L: *24 ' || e2e_fail "bottom bar not back on row 25"

# --- a long file name is written where it was named
name="$out/and-a-long-file-name.txt"
e2e_keys t
e2e_wait_for "<W>hole" 3 || e2e_fail "no range question"
e2e_keys w
e2e_wait_for "Filename to send to:" 3 || e2e_fail "no file name question"
e2e_keys -l "$name"
e2e_keys Enter
for _ in $(seq 40); do [ -s "$name" ] && break; sleep 0.05; done
[ -s "$name" ] || e2e_fail "nothing written to $name"
grep -q "the quick brown fox" "$name" || e2e_fail "the file lacks the text"
[ -z "$(find "$E2E_TMP" -name 'and-a-long*' ! -path "$name")" ] ||
  e2e_fail "a file written under another name"

# --- too small: Q ends quire from the notice, the terminal restored
e2e_tmux resize-window -t e2e -x 70 -y 20
e2e_wait_for "at least 80 columns and 24 rows" 3 || e2e_fail "no too-small notice"
e2e_wait_for "press Q to quit" 3 || e2e_fail "the notice names no way out"
e2e_keys x
e2e_keys q
[ "$(e2e_wait_exit 5)" = 0 ] || e2e_fail "Q on the notice: exit status"
modes_restored || e2e_fail "Q on the notice: terminal modes"
[ "$(e2e_pane '#{alternate_on}')" = 0 ] || e2e_fail "Q on the notice: alternate screen"
e2e_stop

# ... and so does Ctrl-C
e2e_start 70 20 "$book"
e2e_wait_for "at least 80 columns and 24 rows" 3 || e2e_fail "no notice at start"
e2e_keys C-c
[ "$(e2e_wait_exit 5)" = 0 ] || e2e_fail "Ctrl-C on the notice: exit status"
modes_restored || e2e_fail "Ctrl-C on the notice: terminal modes"
e2e_stop

# --- TERM=xterm, scheme 1: readable bars (black on grey), nothing blinks
E2E_TERM=xterm
e2e_start 80 25 "$book" 1
e2e_wait_for "<Q>uit" || e2e_fail "xterm: no bottom bar"
for row in 1 25; do
  # Every cell on grey, every letter black (blanks carry no foreground).
  E2E_CELLS_FLAGS=-N e2e_cells $row | sed -n '2,60p' |
    grep -v -e '^[^ ] 0 7 $' -e '^  [0-9d]* 7 $' | grep -q . &&
    e2e_fail "xterm: bar on row $row not black on grey"
done
e2e_screen -e | grep -aqP '\e\[(?:[0-9]*;)*5[;m]' &&
  e2e_fail "xterm: something blinks"
e2e_keys q
[ "$(e2e_wait_exit 5)" = 0 ] || e2e_fail "xterm: exit status"
e2e_stop

e2e_finish
