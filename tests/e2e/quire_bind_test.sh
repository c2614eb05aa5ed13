#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# quire-bind as a command: the default build's book dumps and binds back to
# the same executable, byte for byte; failures exit non-zero and leave
# nothing behind.
set -u
: "${QUIRE_BUILD:?QUIRE_BUILD must name the build directory}"
bind=$QUIRE_BUILD/quire-bind
tmp=$(mktemp -d "${TMPDIR:-/tmp}/quire-bind-e2e.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

"$bind" --version | grep -q '^quire-bind ' || fail "--version"
"$bind" --version | grep -qx 'MIT License' || fail "--version names no licence"
"$bind" --help | grep -q -- '--dump' || fail "--help"

# More mistakes than are shown end in "...and N more": "…" only where the
# locale writes UTF-8.
for i in $(seq 25); do echo ".bogus$i"; done | sed '1i .title Many mistakes' >"$tmp/many.txt"
for case in "C.UTF-8|…and 5 more" "C|...and 5 more" "POSIX|...and 5 more"; do
  locale=${case%%|*} want=${case#*|}
  last=$(LC_ALL=$locale "$bind" --check "$tmp/many.txt" 2>&1 | tail -1)
  [ "$last" = "quire-bind: $want" ] || fail "LC_ALL=$locale: the last line is '$last'"
done
# Text that cannot be written is a failure, as for any output.
if [ -w /dev/full ]; then
  for option in --help --version; do
    "$bind" $option > /dev/full 2>/dev/null
    [ $? -eq 1 ] || fail "$option > /dev/full must exit 1"
  done
fi

if [ -x "$QUIRE_BUILD/quire" ] && [ -x "$QUIRE_BUILD/quire-viewer" ]; then
  "$bind" --dump "$QUIRE_BUILD/quire" > "$tmp/manual.txt" || fail "--dump"
  "$bind" --viewer "$QUIRE_BUILD/quire-viewer" "$tmp/manual.txt" \
      -o "$tmp/again" || fail "bind of the dump"
  cmp -s "$QUIRE_BUILD/quire" "$tmp/again" || fail "dump and bind changed the book"
  [ -x "$tmp/again" ] || fail "book not executable"
  # The default viewer is the build tree's quire-viewer beside quire-bind.
  printf 'one line\n' > "$tmp/plain.txt"
  "$bind" "$tmp/plain.txt" -o "$tmp/plain" || fail "bind with the default viewer"
  "$bind" --dump "$tmp/plain" | head -1 | grep -qx '.title plain' \
      || fail "default title"
  # A file size limit is a write error that names the book, and leaves
  # neither the old book changed nor a temporary file.
  mkdir "$tmp/limit" && printf 'the old book' > "$tmp/limit/book2"
  (ulimit -f 100 && "$bind" --plain "$tmp/plain.txt" -o "$tmp/limit/book2") \
      2> "$tmp/limit.err"
  status=$?
  [ $status -eq 1 ] || fail "ulimit -f: exit status $status"
  grep -qx "quire-bind: $tmp/limit/book2: write failed: File too large" \
      "$tmp/limit.err" || fail "ulimit -f: $(cat "$tmp/limit.err")"
  [ "$(ls -A "$tmp/limit")" = book2 ] || fail "ulimit -f left $(ls -A "$tmp/limit")"
  [ "$(cat "$tmp/limit/book2")" = "the old book" ] || fail "ulimit -f: the old book changed"
fi

printf 'fine\n.nonsense here\n' > "$tmp/bad.txt"
"$bind" --markup "$tmp/bad.txt" -o "$tmp/bad" --viewer "$bind" 2> "$tmp/err"
[ $? -eq 1 ] || fail "a bad source must exit 1"
grep -q "bad.txt:2:1: unknown directive" "$tmp/err" || fail "message: $(cat "$tmp/err")"
[ ! -e "$tmp/bad" ] || fail "a failed bind left a book"
ls -A "$tmp" | grep -q '^\.bad' && fail "a failed bind left a temporary file"
"$bind" 2>/dev/null; [ $? -eq 2 ] || fail "no arguments must exit 2"

[ $failed -eq 0 ] && echo "quire-bind e2e: 1 passed, 0 failed"
exit $failed
