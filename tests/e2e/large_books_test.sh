#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Books larger than the classic blocks hold: the tmux and bash manual pages
# rendered at 80 columns (a text made like them where the machine has no
# manual pages), the licence texts of /usr/share/common-licenses repeated
# to 2 MB, and a 5 MB text made here (the 50 MB book is the benchmark's:
# its bind takes seconds). Each binds as quire-bind binds by default (in
# the wide layout, its long lines wrapped), opens at once, goes to its end
# with End (the bottom row counts every line), finds a word near the end,
# and sends its whole text to a pipe, which gives the source line for line,
# and through T, which gives the book's lines: the source's once each
# wrapped line's pieces are put together again.
. "$(dirname "$0")/lib.sh"

bind=$QUIRE_BUILD/quire-bind
viewer=$QUIRE_BUILD/quire_unbound
tmp=$E2E_TMP
note() { echo "note [$E2E_NAME]: $*"; }

# joined_pieces: the lines of a T file of a plain book (code page 437,
# CR LF) with each piece that goes on after a wrap (it starts with the mark
# "»", AFh) joined back onto the line before it, without the mark.
joined_pieces() {
  LC_ALL=C sed 's/\r$//' | LC_ALL=C awk '
    NR > 1 && /^\xaf/ { line = line substr($0, 2); next }
    NR > 1 { print line }
    { line = $0 }
    END { if (NR > 0) print line }'
}

# check_large NAME FILE WORD: FILE binds wide; End shows its last line and
# counts its lines; F finds WORD (near the end); the pipe gives FILE byte
# for byte after expanding tabs, and so does T's file once its wrapped
# pieces are joined.
check_large() {
  local name=$1 file=$2 word=$3 lines
  "$bind" --plain --viewer "$viewer" --map="$tmp/$name.map" "$file" \
      -o "$tmp/$name" 2> "$tmp/$name.err" \
      || { e2e_fail "$name: $(cat "$tmp/$name.err")"; return; }
  # The book's lines: the last book line the last source line became.
  lines=$(awk -F '[\t-]' 'END { print $NF }' "$tmp/$name.map")
  "$bind" --dump "$tmp/$name" > "$tmp/$name.src" 2> "$tmp/$name.derr" \
      || e2e_fail "$name: no dump: $(cat "$tmp/$name.derr")"
  # The dump reads the wide layout and binds again to the same book.
  "$bind" --viewer "$viewer" "$tmp/$name.src" -o "$tmp/$name.again" \
      2> /dev/null && cmp -s "$tmp/$name" "$tmp/$name.again" \
      || e2e_fail "$name: the dump does not bind to the same book"

  e2e_start 80 25 "$tmp/$name"
  e2e_wait_for "<Q>uit" 5 || { e2e_fail "$name: did not open"; e2e_stop; return; }
  e2e_keys End
  e2e_wait_for "L:$lines 100%" 5 || e2e_wait_for "L: $lines 100%" 1 \
      || e2e_fail "$name: End does not show line $lines: $(e2e_row 25)"
  e2e_row 24 | grep -qF -- "$(tail -n 1 "$file" | expand | cut -c1-40 | sed 's/ *$//')" \
      || e2e_fail "$name: the last line is not on the last row"
  e2e_keys Home
  e2e_keys F
  e2e_wait_for "Text to find:" || e2e_fail "$name: F asks nothing"
  e2e_keys -l "$word"
  e2e_keys Enter
  e2e_keys G
  e2e_wait_for "<Q>uit" 10 || e2e_fail "$name: the search did not end"
  e2e_row 12 | grep -qF -- "$word" \
      || e2e_fail "$name: F did not bring '$word' to row 12: $(e2e_row 12)"
  e2e_stop

  e2e_send_to_file "$tmp/$name" "$tmp/$name.out"
  tail -n +3 "$tmp/$name.out" | joined_pieces > "$tmp/$name.sent"
  "$tmp/$name" > "$tmp/$name.pipe" 2> "$tmp/$name.perr" \
      || e2e_fail "$name: the pipe failed: $(cat "$tmp/$name.perr")"
  expand "$file" | cmp - "$tmp/$name.pipe" \
      || e2e_fail "$name: the pipe's text differs from the source"
  expand "$file" | cmp - "$tmp/$name.sent" \
      || e2e_fail "$name: T did not send the source's text"
}

# A text made like a manual page rendered at 80 columns: headings, option
# lines, paragraphs indented by seven blanks, a few tabs, and synopsis and
# example lines wider than the screen.
made_manual_page() {
  awk -v name="$1" 'BEGIN {
    printf "%s(1)%*s%s(1)\n\n", toupper(name), 70 - 2 * length(name), "", toupper(name)
    for (s = 1; s <= 40; s++) {
      printf "SECTION %d\n", s
      for (o = 1; o <= 12; o++) {
        printf "     -%c%d option%d  [-abcdefg] [-c shell-command] [-f file] [-L socket-name] [-S socket-path] target-%d\n", 96 + o, s, o, s * o
        for (l = 1; l <= 5; l++)
          printf "             Paragraph %d of option %d in section %d says\twhat the option does, line %d.\n", l, o, s, l
        print ""
      }
    }
    printf "%s 3.4%*sDecember 25, 2026%*s%s 3.4\n", toupper(name), 20, "", 20, "", toupper(name)
  }'
}

# The manual pages, as man renders them at 80 columns: in plain ASCII (the
# C locale), so that the binder keeps every character. Without manual
# pages, a text made like them.
for page in tmux bash; do
  if command -v man > /dev/null \
      && LC_ALL=C MANWIDTH=80 man -P cat "$page" > "$tmp/$page.txt" 2> /dev/null \
      && [ "$(wc -c < "$tmp/$page.txt")" -gt 70000 ]; then
    :
  else
    note "no $page manual page: a text made like one"
    made_manual_page "$page" > "$tmp/$page.txt"
  fi
  check_large "$page" "$tmp/$page.txt" \
      "$(tail -n 12 "$tmp/$page.txt" | grep -o '[A-Za-z]\{6,\}' | tail -n 1)"
done

# 2 MB of licence texts (those without form feeds, which T turns into page
# breaks), with a numbered last line to find.
licences=()
for f in /usr/share/common-licenses/*; do
  [ -f "$f" ] && ! grep -q $'\f' "$f" && licences+=("$f")
done
if [ "${#licences[@]}" -gt 0 ]; then
  : > "$tmp/licences.txt"
  while [ "$(wc -c < "$tmp/licences.txt")" -lt 2000000 ]; do
    cat "${licences[@]}" >> "$tmp/licences.txt"
  done
  # A line wider than the screen, wrapped into three pieces.
  printf '%s ' {1..40} "words of a long line" >> "$tmp/licences.txt"
  echo >> "$tmp/licences.txt"
  echo "the end of the licences quagmire" >> "$tmp/licences.txt"
  check_large licences "$tmp/licences.txt" "quagmire"
else
  note "no licence texts: skipped"
fi

# A 5 MB text made here: 100,000 numbered lines, every tenth one wider than
# the screen.
awk 'BEGIN { for (i = 1; i <= 100000; i++) {
  printf "%d the quick brown fox %d jumps\tover the lazy dog %d", i, i * 7, i * 13
  if (i % 10 == 5) printf "  and on, \tand on, past the edge of the screen %d", i
  printf "\n" } }' \
    > "$tmp/made.txt"
check_large made "$tmp/made.txt" "99998 the quick"

# A UTF-8 book (its text beyond code page 437) whose long line wraps: the
# pipe gives it whole, and F finds a phrase across the break, where the
# continuation's mark "»" is a UTF-8 character of the text.
{
  for ((i = 0; i < 11; i++)); do printf 'Привет '; done
  printf 'xxsin orden mundo\nthe next line\n'
} > "$tmp/utf8.txt"
"$bind" --plain --viewer "$viewer" "$tmp/utf8.txt" -o "$tmp/utf8" 2> /dev/null \
    || e2e_fail "utf8: cannot bind"
[ "$("$tmp/utf8" | sed -n 1p)" = "$(sed -n 1p "$tmp/utf8.txt")" ] \
    || e2e_fail "utf8: the pipe does not give the wrapped line whole"
e2e_start 80 25 "$tmp/utf8"
e2e_wait_for "<Q>uit" 5 || e2e_fail "utf8: did not open"
e2e_row 3 | grep -q '^»xxsin' || e2e_fail "utf8: the line did not wrap: $(e2e_row 3)"
e2e_keys F
e2e_wait_for "Text to find:" || e2e_fail "utf8: F asks nothing"
e2e_keys -l "Привет xxsin"
e2e_keys Enter
e2e_keys G
# The hit's part on the continuation is coloured after the mark.
for ((i = 0; i < 100; i++)); do
  e2e_screen -e | grep -qE $'^»(\e\\[[0-9;]*m)+xxsin' && break
  sleep 0.05
done
e2e_screen -e | grep -qE $'^»(\e\\[[0-9;]*m)+xxsin' \
    || e2e_fail "utf8: F did not find the phrase across the break: $(e2e_row 25)"
e2e_stop
e2e_finish
