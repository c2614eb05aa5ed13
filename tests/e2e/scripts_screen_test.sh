#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Characters beyond code page 437 on a real terminal (tmux, 80 x 25): the
# width table agrees with the terminal's own, the terminal console puts
# text of other scripts in the right columns (wide characters in two, a
# half whose other half is gone as a blank), a locale that cannot show them
# gets "?", and the line editor takes what the terminal sends.
. "$(dirname "$0")/lib.sh"

probe="$QUIRE_BUILD/tests/term_probe"
log="$E2E_TMP/keys"

# The width table against tmux's own, for a sample of each kind.
e2e_start 80 25 "$QUIRE_BUILD/tests/width_probe" "$E2E_TMP/widths"
for ((i = 0; i < 400; i++)); do
  grep -qx done "$E2E_TMP/widths" 2>/dev/null && break
  sleep 0.05
done
grep -qx done "$E2E_TMP/widths" || e2e_fail "width probe did not finish"
while read -r cp _ table _ terminal; do
  [ "$table" = "$terminal" ] ||
    e2e_fail "$cp: the table gives $table columns, the terminal $terminal"
done < <(grep '^U+' "$E2E_TMP/widths")
[ "$(grep -c '^U+' "$E2E_TMP/widths")" -ge 40 ] || e2e_fail "too few samples"
e2e_stop

# draw_scripts: starts the probe and has it draw rows 20 and 21.
draw_scripts() {
  rm -f "$log" "$log.pid" "$log.cleanup"
  e2e_start 80 25 "$probe" "$log"
  e2e_wait_for "probe ready" || e2e_fail "probe did not start (${E2E_ENV:-})"
  e2e_keys C-w
}

draw_scripts
# The e with its combining acute accent is two code points in one cell.
row20=$'Жёлтый 中文 e\u0301 😀 ✓ Ωω الع'
e2e_wait_for "$row20" || e2e_fail "row 20 does not show the text of other scripts"
# Column 80 cuts the last wide character of row 20: a blank there and in
# column 1 of row 21 (its right half); the character after the written-over
# half shows, and the wide character in columns 79-80 shows whole.
got=$(e2e_row 20)
[ "$got" = "$row20" ] || [ "$(printf '%s' "$got" | sed 's/ *$//')" = "$row20" ] ||
  e2e_fail "row 20: '$got'"
got=$(e2e_row 21)
want="  x文字$(printf '%71s' '')字"
[ "$got" = "$want" ] || e2e_fail "row 21: expected '$want', got '$got'"
# The cell after the wide characters is where the table puts it: the
# terminal's cursor reports agree with the screen, so "x" is in column 3.
[ "$(e2e_row 21 | cut -c3)" = x ] || e2e_fail "row 21: 'x' not in column 3"
e2e_keys C-q
e2e_stop

# A locale without UTF-8: every character beyond code page 437 is a "?",
# a wide one "?" and a blank, so the columns stay where they are; a letter
# with a combining mark shows the letter.
E2E_ENV="LANG=C LC_ALL=C" draw_scripts
e2e_wait_for "?????? ? ?  e ?  ? O? ???" ||
  e2e_fail "C locale: row 20 is not question marks in the text's columns"
e2e_row_is 20 "?????? ? ?  e ?  ? O? ???"
e2e_row_is 21 "  x? ?$(printf '%72s' '')?"
e2e_keys C-q
e2e_stop

# The line editor takes any character the terminal sends: typed at the
# F prompt of a book, text of other scripts stands in the field as typed.
printf 'Line one\nLine two\n' >"$E2E_TMP/book.txt"
e2e_bind "$E2E_TMP/book.txt" "$E2E_TMP/book"
e2e_start 80 25 "$E2E_TMP/book"
e2e_wait_for "Line one" || e2e_fail "the book did not start"
e2e_keys f
e2e_wait_for "Text to find:" || e2e_fail "no search prompt"
e2e_keys -l 'Жёлтый 中文 ✓'
e2e_wait_for "Text to find: Жёлтый 中文 ✓" ||
  e2e_fail "the typed text does not show in the field"
e2e_keys Escape
e2e_wait_gone "Text to find:" || e2e_fail "Esc did not close the prompt"
e2e_keys q
e2e_finish
