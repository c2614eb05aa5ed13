#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Books larger than the classic blocks hold: the tmux and bash manual pages
# rendered at 80 columns, the licence texts of /usr/share/common-licenses
# repeated to 2 MB, and a 5 MB text made here (the 50 MB book is the
# benchmark's: its bind takes seconds). Each binds (in the wide layout),
# opens at once, goes to its end with End (the bottom row counts every
# line), finds a word near the end, and sends its whole text through T and
# to a pipe, both equal to the source. Inputs the machine lacks are skipped
# with a note.
. "$(dirname "$0")/lib.sh"

bind=$QUIRE_BUILD/quire-bind
viewer=$QUIRE_BUILD/quire_unbound
tmp=$E2E_TMP
note() { echo "note [$E2E_NAME]: $*"; }

# check_large NAME FILE WORD EXACT: FILE binds wide; End shows its last
# line and counts its lines; F finds WORD (near the end); T and the pipe
# give its lines (EXACT: byte for byte after expanding tabs; otherwise as
# many lines, the last one equal).
check_large() {
  local name=$1 file=$2 word=$3 exact=$4 lines
  lines=$(wc -l < "$file")
  "$bind" --plain --wrap=0 --viewer "$viewer" "$file" -o "$tmp/$name" \
      2> "$tmp/$name.err" || { e2e_fail "$name: $(cat "$tmp/$name.err")"; return; }
  # The dump reads the wide layout and binds again to the same book.
  "$bind" --dump "$tmp/$name" > "$tmp/$name.src" 2> "$tmp/$name.derr" \
      || e2e_fail "$name: no dump: $(cat "$tmp/$name.derr")"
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
  tail -n +3 "$tmp/$name.out" | sed 's/\r$//' > "$tmp/$name.sent"
  "$tmp/$name" > "$tmp/$name.pipe" 2> "$tmp/$name.perr" \
      || e2e_fail "$name: the pipe failed: $(cat "$tmp/$name.perr")"
  if [ "$exact" = exact ]; then
    expand "$file" | cmp -s - "$tmp/$name.pipe" \
        || e2e_fail "$name: the pipe's text differs from the source"
    expand "$file" | cmp -s - "$tmp/$name.sent" \
        || e2e_fail "$name: T did not send the source's text"
  else
    [ "$(wc -l < "$tmp/$name.pipe")" = "$lines" ] \
        || e2e_fail "$name: the pipe gave $(wc -l < "$tmp/$name.pipe") lines, not $lines"
    [ "$(tail -n 1 "$tmp/$name.pipe")" = "$(tail -n 1 "$file" | expand)" ] \
        || e2e_fail "$name: the pipe's last line differs"
    [ "$(wc -l < "$tmp/$name.sent")" = "$lines" ] \
        || e2e_fail "$name: T sent $(wc -l < "$tmp/$name.sent") lines, not $lines"
  fi
}

# The manual pages, as man renders them at 80 columns. Their typographic
# characters are replaced by the binder (with a warning), so the text sent
# is compared line by line in number, not byte by byte.
for page in tmux bash; do
  if command -v man > /dev/null \
      && MANWIDTH=80 man -P cat "$page" > "$tmp/$page.txt" 2> /dev/null \
      && [ "$(wc -c < "$tmp/$page.txt")" -gt 70000 ]; then
    check_large "$page" "$tmp/$page.txt" \
        "$(tail -n 12 "$tmp/$page.txt" | grep -o '[A-Za-z]\{6,\}' | tail -n 1)" lines
  else
    note "no $page manual page: skipped"
  fi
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
  echo "the end of the licences quagmire" >> "$tmp/licences.txt"
  check_large licences "$tmp/licences.txt" "quagmire" exact
else
  note "no licence texts: skipped"
fi

# A 5 MB text made here: 100,000 numbered lines.
awk 'BEGIN { for (i = 1; i <= 100000; i++)
  printf "%d the quick brown fox %d jumps\tover the lazy dog %d\n", i, i * 7, i * 13 }' \
    > "$tmp/made.txt"
check_large made "$tmp/made.txt" "99998 the quick" exact
e2e_finish
