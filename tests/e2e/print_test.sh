#!/bin/bash
# SPDX-License-Identifier: MIT
# Printing from quire in a real terminal through a real spooler: a
# throwaway cupsd (scripts/test-spooler) whose default queue writes every
# job into a file. P prints a small book for an HP laser and for an Epson
# printer, and the file must hold exactly the PCL and ESC/P bytes. A stopped
# queue gives "Printer not ready". T sends the same book to a file. The
# spooler is stopped at the end whatever the outcome.
. "$(dirname "$0")/lib.sh"

# The spooler's folder must be open to its filter user, which E2E_TMP is
# not: a folder of its own.
SPOOL=$(mktemp -d "/tmp/quire-spool.XXXXXX")
spooler() { "$QUIRE_SOURCE/scripts/test-spooler" "$@"; }
trap 'spooler stop "$SPOOL" >/dev/null 2>&1; rm -rf "$SPOOL"; e2e_cleanup' EXIT

spooler start "$SPOOL" >"$E2E_TMP/spool.env" || {
  echo "print_test: the test spooler did not start"
  exit 1
}
# shellcheck disable=SC1091
. "$E2E_TMP/spool.env"
export CUPS_SERVER CUPS_SERVERROOT="$QUIRE_SPOOL_DIR/conf"
export HOME="$QUIRE_SPOOL_DIR/state"
unset PRINTER LPDEST
OUT=$QUIRE_SPOOL_OUTPUT

cat >"$E2E_TMP/book.txt" <<'EOS'
.title Print Test
.output both
Plain line
<b>Bold</b> and <u>under</u> and <i>it</i>
┌──┐
~
End
EOS
"$QUIRE_BUILD/quire-bind" --viewer "$QUIRE_BUILD/quire_unbound" \
  "$E2E_TMP/book.txt" -o "$E2E_TMP/book" || e2e_fail "quire-bind"
# The spooler library and the thirty it brings are loaded at the first print,
# not at every start: the book must not name it as a needed library.
if readelf -d "$E2E_TMP/book" | grep -q 'NEEDED.*libcups'; then
  e2e_fail "the viewer links the spooler library"
fi

# The top of page N: the number right-aligned in 73 columns, ".", and five
# empty lines.
header() { printf '%*s.\r\n\r\n\r\n\r\n\r\n\r\n' 73 "$1"; }
crlf() { local i; for ((i = 0; i < $1; i++)); do printf '\r\n'; done; }

# Page length 20: 8 text lines a page. The "~" line breaks the page; the
# rest of it (nothing) is the first line of page 2.
{
  printf '\033&l20P'
  header 1
  printf 'Plain line\r\n'
  printf '\033(s5BBold\033(s0B and \033&dDunder\033&d@ and \033(s1Sit\033(s0S\r\n'
  printf '\xda\xc4\xc4\xbf\r\n'
  printf '\f'
  header 2
  printf '\r\nEnd\r\n'
  crlf 12
} >"$E2E_TMP/hp.expected"
{
  printf '\033C\024'
  header 1
  printf 'Plain line\r\n'
  printf '\033EBold\033F and \033-\001under\033-\000 and \0334it\0335\r\n'
  printf '+--+\r\n'
  printf '\f'
  header 2
  printf '\r\nEnd\r\n'
  crlf 12
} >"$E2E_TMP/epson.expected"

# wait_printed FILE: waits until the queue's file has FILE's size.
wait_printed() {
  local want i
  want=$(stat -c %s "$1")
  for ((i = 0; i < 200; i++)); do
    if [ -f "$OUT" ] && [ "$(stat -c %s "$OUT")" -eq "$want" ]; then return 0; fi
    sleep 0.05
  done
  return 1
}

# print PRINTER ALT: P, the printer key, the whole book, page length 20,
# no pause, ALT for the line-drawing question.
print() {
  e2e_keys p
  e2e_wait_for "<H>ewlett Packard" 5 || e2e_fail "no printer question"
  e2e_keys "$1"
  e2e_wait_for "<W>hole manuscript" 5 || e2e_fail "no range question"
  e2e_keys w
  e2e_wait_for "Printing page length:" 5 || e2e_fail "no page length"
  e2e_keys -l 20
  e2e_keys Enter
  e2e_wait_for "Pause after each page" 5 || e2e_fail "no pause question"
  e2e_keys n
  e2e_wait_for "Use alternative line drawing" 5 || e2e_fail "no line question"
  e2e_keys "$2"
}

e2e_start 80 25 env CUPS_SERVER="$CUPS_SERVER" "$E2E_TMP/book"
e2e_wait_for "Plain line" || e2e_fail "the book did not open"

print h n
wait_printed "$E2E_TMP/hp.expected" || e2e_fail "no HP job arrived"
cmp "$E2E_TMP/hp.expected" "$OUT" || {
  od -c "$OUT" | head -20 >&2
  e2e_fail "the HP job's bytes differ"
}
rm -f "$OUT"

print e y
wait_printed "$E2E_TMP/epson.expected" || e2e_fail "no Epson job arrived"
cmp "$E2E_TMP/epson.expected" "$OUT" || {
  od -c "$OUT" | head -20 >&2
  e2e_fail "the Epson job's bytes differ"
}

# A stopped queue is not ready: the message, and no questions.
cupsdisable "$QUIRE_SPOOL_QUEUE" || e2e_fail "cupsdisable"
e2e_keys p
e2e_wait_for "Printer not ready.  Press Esc." 5 || e2e_fail "no 'Printer not ready'"
e2e_keys Escape
e2e_wait_gone "Printer not ready" 5 || e2e_fail "the message stayed"
cupsenable "$QUIRE_SPOOL_QUEUE"

# The same book to a file: two empty lines, the lines with "<" and ">",
# no "~", CR LF.
e2e_keys t
e2e_wait_for "<W>hole manuscript" 5 || e2e_fail "no range question for T"
e2e_keys w
e2e_wait_for "Filename to send to:" 5 || e2e_fail "no file name question"
e2e_keys -l "$E2E_TMP/sent.txt"
e2e_keys Enter
printf '\r\n\r\nPlain line\r\n<Bold> and <under> and <it>\r\n\xda\xc4\xc4\xbf\r\n\r\nEnd\r\n' \
  >"$E2E_TMP/sent.expected"
for ((i = 0; i < 100; i++)); do
  cmp -s "$E2E_TMP/sent.expected" "$E2E_TMP/sent.txt" && break
  sleep 0.05
done
cmp "$E2E_TMP/sent.expected" "$E2E_TMP/sent.txt" || e2e_fail "the file's bytes differ"

e2e_keys q
[ "$(e2e_wait_exit 5)" = 0 ] || e2e_fail "quire did not end with 0"

# A book of other scripts goes on paper as --cp437 would have bound it,
# and quire says once that characters were replaced.
printf '%s\n' '.output both' 'Ελληνικά: καλημέρα ΑΒΓ' \
  $'Tie\u0302\u0301ng Vie\u0323\u0302t' 'Русский — “да” ✓ ő' >"$E2E_TMP/scripts.txt"
"$QUIRE_BUILD/quire-bind" --viewer "$QUIRE_BUILD/quire_unbound" \
  "$E2E_TMP/scripts.txt" -o "$E2E_TMP/scripts" || e2e_fail "quire-bind scripts"
"$QUIRE_BUILD/quire-bind" --viewer "$QUIRE_BUILD/quire_unbound" --cp437 \
  "$E2E_TMP/scripts.txt" -o "$E2E_TMP/scripts437" 2>/dev/null ||
  e2e_fail "quire-bind --cp437"
"$E2E_TMP/scripts437" | iconv -f UTF-8 -t CP437 >"$E2E_TMP/scripts.lines"
rm -f "$OUT"
e2e_stop
e2e_start 80 25 env CUPS_SERVER="$CUPS_SERVER" "$E2E_TMP/scripts"
e2e_wait_for "Ελληνικά" || e2e_fail "the book of scripts did not open"
print e n
e2e_wait_for "Characters code page 437 lacks were replaced on paper" 10 ||
  e2e_fail "P did not say that characters were replaced"
for ((i = 0; i < 100; i++)); do [ -s "$OUT" ] && break; sleep 0.05; done
while IFS= read -r line; do
  LC_ALL=C grep -qF -- "$line" "$OUT" ||
    e2e_fail "the print job lacks the line $(printf '%s' "$line" | od -c | head -2)"
done <"$E2E_TMP/scripts.lines"
e2e_keys Escape
e2e_wait_gone "were replaced on paper" 5 || e2e_fail "the message stayed"
e2e_keys q
[ "$(e2e_wait_exit 5)" = 0 ] || e2e_fail "quire did not end with 0 after the scripts"

# Stopping really ends the spooler, however its folder is spelled.
pid=$(cat "$SPOOL/cupsd.pid")
(cd "$SPOOL/.." && spooler stop "./$(basename "$SPOOL")/") ||
  e2e_fail "test-spooler stop failed"
! kill -0 "$pid" 2>/dev/null || e2e_fail "the spooler still runs after stop"
e2e_finish
