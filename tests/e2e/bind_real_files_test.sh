#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# quire-bind --plain on files nobody in the project wrote: a README and a
# changelog from /usr/share/doc, a rendered manual page, and colour output
# of git log and grep made here. Each book is read in a real terminal: the
# page shows the lines as written (tab stops at 8, tildes, tags and dots
# kept), T sends them to a file unchanged, and no character is lost to
# wrapping. Inputs the machine lacks are skipped with a note.
. "$(dirname "$0")/lib.sh"

bind=$QUIRE_BUILD/quire-bind
# Any viewer of the build will do: binding replaces its book.
for viewer in "$QUIRE_BUILD/quire-viewer" "$QUIRE_BUILD/quire_unbound" "$QUIRE_BUILD/quire"; do
  [ -x "$viewer" ] && break
done
tmp=$E2E_TMP
note() { echo "note [$E2E_NAME]: $*"; }

# pick PATTERN...: the first readable file among the globs that is plain
# ASCII (tabs allowed), 40 lines or more, no line over 255 characters:
# one with a tab and a tilde if there is one, else one with a tilde, else
# any. Prints its first 600 lines uncompressed.
pick() {
  local f text tilde="" any=""
  for f in "$@"; do
    [ -r "$f" ] || continue
    text=$(zcat -f "$f" 2>/dev/null | head -n 600) || continue
    [ "$(printf '%s\n' "$text" | wc -l)" -ge 40 ] || continue
    printf '%s\n' "$text" | LC_ALL=C grep -q $'[^\t -~]' && continue
    [ "$(printf '%s\n' "$text" | expand | awk '{ if (length($0) > m) m = length($0) } END { print m + 0 }')" -le 255 ] || continue
    if printf '%s' "$text" | grep -q '~'; then
      if printf '%s' "$text" | grep -q $'\t'; then
        printf '%s\n' "$text"
        return 0
      fi
      [ -n "$tilde" ] || tilde=$f
    fi
    [ -n "$any" ] || any=$f
  done
  f=${tilde:-$any}
  [ -n "$f" ] || return 1
  zcat -f "$f" | head -n 600
}

# The page a --wrap=0 book shows: every line cut at column 80, "»" in
# column 80 when anything but blanks lies beyond it.
page_of() {
  expand "$1" | head -n 23 | awk '{
    if (substr($0, 81) !~ /[^ ]/) s = substr($0, 1, 80)
    else s = substr($0, 1, 79) "\302\273"
    sub(/ +$/, "", s); print s }'
}

# check_book NAME FILE: FILE bound --wrap=0 shows its first page as
# written and goes to a file unchanged; bound as plain text wraps at 80
# and loses nothing, not even a blank.
check_book() {
  local name=$1 file=$2
  "$bind" --plain --wrap=0 --strict --viewer "$viewer" "$file" \
      -o "$tmp/$name.book" 2> "$tmp/$name.err" \
      || { e2e_fail "$name: $(cat "$tmp/$name.err")"; return; }
  e2e_start 80 25 "$tmp/$name.book"
  e2e_wait_for "<Q>uit" || e2e_fail "$name: no bottom bar"
  e2e_screen | sed -n '2,24p' | sed 's/ *$//' > "$tmp/$name.page"
  page_of "$file" > "$tmp/$name.want"
  diff "$tmp/$name.want" "$tmp/$name.page" > "$tmp/$name.diff" \
      || e2e_fail "$name: page differs from the file: $(head -20 "$tmp/$name.diff")"
  e2e_stop
  e2e_send_to_file "$tmp/$name.book" "$tmp/$name.out"
  tail -n +3 "$tmp/$name.out" | sed 's/\r$//' > "$tmp/$name.sent"
  expand "$file" | cmp -s - "$tmp/$name.sent" \
      || e2e_fail "$name: T did not send the file as written"

  "$bind" --plain --viewer "$viewer" "$file" -o "$tmp/$name.wrapped" \
      2> "$tmp/$name.err" || { e2e_fail "$name wrapped: $(cat "$tmp/$name.err")"; return; }
  e2e_send_to_file "$tmp/$name.wrapped" "$tmp/$name.wout"
  # Each continuation starts with the mark (code page 437's AFh in the
  # file); joined again, the pieces are the lines as written, blanks and all.
  tail -n +3 "$tmp/$name.wout" | sed 's/\r$//' | LC_ALL=C sed -z 's/\n\xAF//g' \
      | cmp -s - <(expand "$file") \
      || e2e_fail "$name: wrapping lost characters"
  awk '{ sub(/\r$/, ""); if (length($0) > 80) bad = 1 } END { exit bad }' "$tmp/$name.wout" \
      || e2e_fail "$name: a wrapped line is wider than 80"
}

if pick /usr/share/doc/*/README /usr/share/doc/*/README.gz \
        /usr/share/doc/*/README.md.gz > "$tmp/README"; then
  check_book readme "$tmp/README"
  [ -n "${E2E_DEBUG:-}" ] && grep -m3 -n '~' "$tmp/README"
else
  note "no plain ASCII README in /usr/share/doc: skipped"
fi
if pick /usr/share/doc/*/changelog.Debian.gz /usr/share/doc/*/changelog.gz \
        /usr/share/doc/*/NEWS.gz > "$tmp/changelog"; then
  check_book changelog "$tmp/changelog"
  [ -n "${E2E_DEBUG:-}" ] && grep -m3 -n $'\t' "$tmp/changelog"
else
  note "no plain ASCII changelog in /usr/share/doc: skipped"
fi

# A manual page as man renders it: its hyphens (U+2010) become "-", one
# warning says so, and the page shows the name line as rendered.
if command -v man > /dev/null && MANWIDTH=80 man -P cat ls > "$tmp/ls.txt" 2> /dev/null \
    && [ -s "$tmp/ls.txt" ]; then
  "$bind" --plain --viewer "$viewer" "$tmp/ls.txt" -o "$tmp/ls.book" 2> "$tmp/ls.err" \
      || e2e_fail "man page: $(cat "$tmp/ls.err")"
  if grep -q $'\u2010' "$tmp/ls.txt"; then
    grep -q '^quire-bind: .*ls.txt: [0-9]* characters\? replaced (the first at [0-9]*:[0-9]*: U+2010 as -)$' "$tmp/ls.err" \
        || e2e_fail "man page warning: $(cat "$tmp/ls.err")"
  fi
  e2e_start 80 25 "$tmp/ls.book"
  e2e_wait_for "<Q>uit" || e2e_fail "man page: no bottom bar"
  want=$(sed -n '1p' "$tmp/ls.txt" | sed 's/ *$//')
  [ "$(e2e_row 2 | sed 's/ *$//')" = "$want" ] || e2e_fail "man page: first line"
  e2e_screen | grep -q 'ls - list directory contents' || e2e_fail "man page: name line"
  e2e_stop
else
  note "no man or no ls page: skipped"
fi

# The same page with man's own formatting (bold and underline struck over
# with backspaces), read without --plain: the source chooses plain text,
# the overstrike becomes emphasis and no backspace reaches the book.
if command -v man > /dev/null && MAN_KEEP_FORMATTING=1 MANWIDTH=80 man ls \
    > "$tmp/ls-bold.txt" 2> /dev/null && grep -q $'\b' "$tmp/ls-bold.txt"; then
  "$bind" --viewer "$viewer" - -o "$tmp/ls-bold.book" < "$tmp/ls-bold.txt" \
      2> "$tmp/ls-bold.err" || e2e_fail "man's formatting: $(cat "$tmp/ls-bold.err")"
  grep -q 'backspace' "$tmp/ls-bold.err" \
      && e2e_fail "man's formatting warned: $(cat "$tmp/ls-bold.err")"
  "$bind" --dump "$tmp/ls-bold.book" | grep -qx '<b>NAME</b>' \
      || e2e_fail "man's formatting: NAME is not bold in the dump"
  e2e_start 80 25 "$tmp/ls-bold.book"
  e2e_wait_for "<Q>uit" || e2e_fail "man's formatting: no bottom bar"
  e2e_row 4 | grep -q '^NAME *$' || e2e_fail "man's formatting: row 4 is '$(e2e_row 4)'"
  e2e_screen | grep -q 'ls - list directory contents' \
      || e2e_fail "man's formatting: name line"
  e2e_stop
else
  note "no man page with man's formatting: skipped"
fi

# Colour output made here: git log with a 331-character subject, grep with
# its ESC[K after every colour change.
if command -v git > /dev/null; then
  repo=$tmp/repo
  git init -q "$repo"
  subject="Long subject $(printf 'word%.0s ' $(seq 1 62))end"
  git -C "$repo" -c user.name=t -c user.email=t@e -c commit.gpgsign=false \
      commit -q --allow-empty -m "$subject"
  git -C "$repo" -c color.ui=always log --color=always > "$tmp/log.txt"
  awk 'length($0) > 255 { long = 1 } END { exit !long }' "$tmp/log.txt" \
      || e2e_fail "git log: the test's line is not over 255 characters"
  "$bind" --plain --viewer "$viewer" "$tmp/log.txt" -o "$tmp/log.book" 2> "$tmp/log.err" \
      || e2e_fail "git log: $(cat "$tmp/log.err")"
  e2e_start 80 25 "$tmp/log.book"
  e2e_wait_for "<Q>uit" || e2e_fail "git log: no bottom bar"
  e2e_cells 2 | head -1 | grep -q '^c 3 ' || e2e_fail "git log: commit line not yellow"
  e2e_screen | grep -q 'word word end$' || e2e_fail "git log: the subject's end is lost"
  e2e_stop
else
  note "no git: skipped"
fi

printf 'one ~tilde here\n[X] a box\n-C- marker\n.dot\n<b>tag</b>\n' > "$tmp/g.txt"
grep --color=always -n '' "$tmp/g.txt" > "$tmp/grep.txt"
LC_ALL=C grep -q $'\e\\[K' "$tmp/grep.txt" || note "grep wrote no ESC[K"
"$bind" --plain --viewer "$viewer" "$tmp/grep.txt" -o "$tmp/grep.book" 2> "$tmp/grep.err" \
    || e2e_fail "grep: $(cat "$tmp/grep.err")"
"$bind" --plain --viewer "$viewer" "$tmp/g.txt" -o "$tmp/g.book" \
    || e2e_fail "tildes and tags"
for book in grep g; do
  e2e_start 80 25 "$tmp/$book.book"
  e2e_wait_for "<Q>uit" || e2e_fail "$book: no bottom bar"
  prefix=""
  [ $book = grep ] && prefix="[0-9]:"
  for want in "one ~tilde here" "\[X\] a box" "-C- marker" "\.dot" "<b>tag</b>"; do
    e2e_screen | grep -q "^$prefix$want *\$" || e2e_fail "$book: no line '$want'"
  done
  e2e_stop
done

e2e_finish
