#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The viewer's command line and its standard output: --help, -h and
# --version and a bad colour without any terminal, and help and version that
# cannot be written; the book's text when standard output is a file or a
# pipe (UTF-8, LF, no margin, marks, screen-only lines or page-break marks),
# a book that does not allow it, a reader that stops early; the one-line
# messages when there is no usable terminal; and the size of a book.
. "$(dirname "$0")/lib.sh"

bind() { "$QUIRE_BUILD/quire-bind" "$@" || e2e_fail "cannot bind: $*"; }
book=$E2E_TMP/book
# Every run below has no terminal at all: no controlling terminal (setsid)
# and standard input, output and error redirected.
noterm() { setsid "$@" </dev/null; }

# --- help and version, before any terminal ---------------------------------
for opt in --help -h; do
  noterm "$QUIRE_BUILD/quire" "$opt" >"$E2E_TMP/out" 2>"$E2E_TMP/err"
  [ $? -eq 0 ] || e2e_fail "$opt: exit status"
  head -1 "$E2E_TMP/out" | grep -q '^usage: quire \[OPTION\]\.\.\. ' || e2e_fail "$opt: usage"
  [ ! -s "$E2E_TMP/err" ] || e2e_fail "$opt: wrote to stderr: $(cat "$E2E_TMP/err")"
done
# --version: the version, then the licence notice every book carries.
noterm "$QUIRE_BUILD/quire" --version >"$E2E_TMP/out"
[ "$(head -1 "$E2E_TMP/out")" = "quire $(
  sed -n 's/^project(quire VERSION \([0-9.]*\).*/\1/p' "$QUIRE_SOURCE/CMakeLists.txt")" ] ||
  e2e_fail "--version: $(head -1 "$E2E_TMP/out")"
diff <(tail -n +2 "$E2E_TMP/out") "$QUIRE_SOURCE/LICENSE" >/dev/null ||
  e2e_fail "--version does not show the licence notice"
# Help and version that cannot be written are a failure, said on stderr.
for opt in --help --version; do
  noterm "$QUIRE_BUILD/quire" "$opt" >/dev/full 2>"$E2E_TMP/err" &&
    e2e_fail "$opt to a full disk: exit status 0"
  grep -qx 'quire: cannot write to standard output: .*' "$E2E_TMP/err" ||
    e2e_fail "$opt to a full disk: stderr: $(cat "$E2E_TMP/err")"
done
# --help names the program as called, and the manual page only where man
# finds it.
cp "$QUIRE_BUILD/quire" "$E2E_TMP/notes"
noterm env MANPATH="$E2E_TMP/nowhere" "$E2E_TMP/notes" --help >"$E2E_TMP/out"
head -1 "$E2E_TMP/out" | grep -q '^usage: notes ' || e2e_fail "--help does not name notes"
grep -q 'man quire' "$E2E_TMP/out" && e2e_fail "--help points to a manual page that is not there"
mkdir -p "$E2E_TMP/man/man1" && cp "$QUIRE_SOURCE/docs/quire.1" "$E2E_TMP/man/man1/"
noterm env MANPATH="$E2E_TMP/man" "$E2E_TMP/notes" --help | grep -q 'man quire' ||
  e2e_fail "--help does not point to the installed manual page"

# Refusals go to standard error with status 2, nothing on standard output,
# without a terminal; a word of QUIRE is named as such.
refused() {  # refused WANT ARGS...: status 2, WANT on stderr, no stdout
  local want=$1
  shift
  noterm "$@" >"$E2E_TMP/out" 2>"$E2E_TMP/err"
  local status=$?
  [ $status -eq 2 ] || e2e_fail "$*: exit status $status"
  [ "$(cat "$E2E_TMP/err")" = "$want" ] || e2e_fail "$*: stderr '$(cat "$E2E_TMP/err")'"
  [ ! -s "$E2E_TMP/out" ] || e2e_fail "$*: wrote to stdout"
}
refused "notes: README.md: a book shows only its own text; to read a file, bind it: quire-bind README.md -o readme" \
  "$E2E_TMP/notes" README.md
refused "quire: 99: Valid colours 0..18" "$QUIRE_BUILD/quire" 99
refused "quire: --foo: not an option (see quire --help)" "$QUIRE_BUILD/quire" --foo
refused "quire: -v: not an option (see quire --help)" "$QUIRE_BUILD/quire" -v
refused "quire: 2: one colour at most (see quire --help)" "$QUIRE_BUILD/quire" 1 2
refused "quire: 3x (in QUIRE): a book shows only its own text; to read a file, bind it: quire-bind 3x -o 3x" \
  env QUIRE=3x "$QUIRE_BUILD/quire"
refused 'quire: no section'"'"'s title starts with "Nowhere"' "$QUIRE_BUILD/quire" -s Nowhere

# --- the text to a file and to a pipe ----------------------------------------
printf '%s\n' '.title Pipe' '.margin 4' '.output file' \
  'plain line' 'with <b>bold</b> and <i>italic</i> words' '-C-screen only' \
  'café ╔═╗ ½' '~' 'page~mark' '' 'last' >"$E2E_TMP/pipe.txt"
bind "$E2E_TMP/pipe.txt" -o "$book"
printf '%s\n' 'plain line' 'with bold and italic words' \
  'café ╔═╗ ½' '' 'pagemark' '' 'last' >"$E2E_TMP/want"
noterm "$book" >"$E2E_TMP/got" 2>"$E2E_TMP/err" || e2e_fail "text to a file: exit status"
cmp -s "$E2E_TMP/got" "$E2E_TMP/want" ||
  e2e_fail "text to a file: $(diff "$E2E_TMP/want" "$E2E_TMP/got" | head -20)"
[ ! -s "$E2E_TMP/err" ] || e2e_fail "text to a file: stderr: $(cat "$E2E_TMP/err")"
[ "$(noterm "$book" 3 | grep -c bold)" = 1 ] || e2e_fail "text through a pipe, with a colour"

# A real text of 674 lines comes out byte for byte as it went in.
gpl=/usr/share/common-licenses/GPL-3
if [ -f "$gpl" ]; then
  bind "$gpl" -o "$E2E_TMP/gpl"
  noterm "$E2E_TMP/gpl" | cmp -s - "$gpl" || e2e_fail "GPL-3: the text differs from its source"
  # A reader that stops early: the book ends quietly, with 0.
  noterm "$E2E_TMP/gpl" 2>"$E2E_TMP/err" | head -1 >/dev/null
  [ "${PIPESTATUS[0]}" = 0 ] || e2e_fail "closed pipe: exit status ${PIPESTATUS[0]}"
  [ ! -s "$E2E_TMP/err" ] || e2e_fail "closed pipe: stderr: $(cat "$E2E_TMP/err")"
  # A reader gone before the first write.
  noterm "$E2E_TMP/gpl" 2>"$E2E_TMP/err" | true
  [ "${PIPESTATUS[0]}" = 0 ] || e2e_fail "pipe closed at once: exit status"
  [ ! -s "$E2E_TMP/err" ] || e2e_fail "pipe closed at once: stderr: $(cat "$E2E_TMP/err")"
  # A book is a stripped viewer: no debug information, no build paths,
  # and small whatever the text. The code every book carries is built for
  # size (cmake/book_code.cmake): the GPL-3 book is about 293 KB, held to
  # 300 KB here as by `make bench`.
  size=$(stat -c %s "$E2E_TMP/gpl")
  [ "$size" -le 300000 ] || e2e_fail "the GPL-3 book has $size bytes, more than 300 KB"
  file "$E2E_TMP/gpl" | grep -q ', stripped' || e2e_fail "the book is not stripped"
  grep -qF "$QUIRE_SOURCE" "$E2E_TMP/gpl" && e2e_fail "the book holds the checkout's path"
fi
# A full disk is an error, said once.
noterm "$book" >/dev/full 2>"$E2E_TMP/err"
[ $? -eq 1 ] || e2e_fail "/dev/full: exit status"
grep -qx 'book: cannot write the text: No space left on device' "$E2E_TMP/err" ||
  e2e_fail "/dev/full: '$(cat "$E2E_TMP/err")'"

# So is a file size limit (ulimit -f): a message, not an end by SIGXFSZ.
seq 1 3000 >"$E2E_TMP/long.txt"
bind --plain "$E2E_TMP/long.txt" -o "$E2E_TMP/long"
(ulimit -f 4 && noterm "$E2E_TMP/long" >"$E2E_TMP/limited" 2>"$E2E_TMP/err")
status=$?
[ $status -eq 1 ] || e2e_fail "ulimit -f: exit status $status"
grep -qx 'long: cannot write the text: File too large' "$E2E_TMP/err" ||
  e2e_fail "ulimit -f: '$(cat "$E2E_TMP/err")'"

# Where the book does not allow its text out, nothing is written.
for rights in none print; do
  printf '.output %s\nsecret\n' "$rights" >"$E2E_TMP/closed.txt"
  bind "$E2E_TMP/closed.txt" -o "$E2E_TMP/closed"
  noterm "$E2E_TMP/closed" >"$E2E_TMP/got" 2>"$E2E_TMP/err"
  [ $? -eq 1 ] || e2e_fail ".output $rights: exit status"
  [ ! -s "$E2E_TMP/got" ] || e2e_fail ".output $rights: wrote the text"
  [ "$(cat "$E2E_TMP/err")" = "closed: this book does not allow its text to be copied" ] ||
    e2e_fail ".output $rights: '$(cat "$E2E_TMP/err")'"
done

# --- no usable terminal: one message, "quire: " once -------------------------
# Standard output is a terminal, but there is no controlling one to take
# the keys from.
e2e_start 80 25 bash -c "setsid $QUIRE_BUILD/quire </dev/null 2>$E2E_TMP/err"
[ "$(e2e_wait_exit)" = 1 ] || e2e_fail "no /dev/tty: exit status"
[ "$(cat "$E2E_TMP/err")" = "quire: needs a terminal (no /dev/tty: No such device or address)" ] ||
  e2e_fail "no /dev/tty: '$(cat "$E2E_TMP/err")'"
e2e_stop
E2E_TERM=dumb
e2e_start 80 25 bash -c "$QUIRE_BUILD/quire 2>$E2E_TMP/err"
[ "$(e2e_wait_exit)" = 1 ] || e2e_fail "dumb: exit status"
[ "$(cat "$E2E_TMP/err")" = 'quire: cannot use the terminal type "dumb": it cannot move the cursor' ] ||
  e2e_fail "dumb: '$(cat "$E2E_TMP/err")'"
e2e_stop
# A window too large for curses: the message names the size, not the type.
E2E_TERM=xterm-256color
e2e_start 80 25 bash -c "stty rows 65535 cols 65535; $QUIRE_BUILD/quire 2>$E2E_TMP/err"
[ "$(e2e_wait_exit 20)" = 1 ] || e2e_fail "65535 x 65535: exit status"
[ "$(cat "$E2E_TMP/err")" = 'quire: cannot use a terminal of 65535 columns and 65535 rows: too large to set up' ] ||
  e2e_fail "65535 x 65535: '$(cat "$E2E_TMP/err")'"
e2e_stop
# An unknown type is still named as such.
E2E_TERM=quire-no-such-terminal
e2e_start 80 25 bash -c "$QUIRE_BUILD/quire 2>$E2E_TMP/err"
[ "$(e2e_wait_exit)" = 1 ] || e2e_fail "unknown type: exit status"
[ "$(cat "$E2E_TMP/err")" = 'quire: cannot use the terminal type "quire-no-such-terminal"' ] ||
  e2e_fail "unknown type: '$(cat "$E2E_TMP/err")'"
e2e_stop

e2e_finish
