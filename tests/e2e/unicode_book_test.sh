#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A book bound from text in other scripts: the dump and the pipe give the
# source's characters back, the screen shows them in the columns the width
# table gives (a wide one cut by the right or the left edge is a blank, as
# is a half that the frame of the info box or the help window covers),
# F and / find a word of each script in either case, and T writes
# the characters in UTF-8.
. "$(dirname "$0")/lib.sh"

src="$E2E_TMP/scripts.txt"
x78=$(printf '%78s' '' | tr ' ' x)
{
  echo 'Русский: съешь же ещё этих булок'
  echo 'Ελληνικά: καλημέρα κόσμε'
  echo '中文：宽字符测试'
  echo 'عربي: مرحبا بالعالم'
  echo $'Accents: Tie\u0302\u0301ng Vie\u0323\u0302t'
  echo 'Emoji: 🐛 fixes ✓'
  echo "${x78}中"
  echo "${x78}x中文"
  echo 'a中文字'
} >"$src"
"$QUIRE_BUILD/quire-bind" --viewer "$QUIRE_BUILD/quire_unbound" --wrap=0 \
  "$src" -o "$E2E_TMP/book" 2>"$E2E_TMP/bind.err" ||
  e2e_fail "cannot bind: $(cat "$E2E_TMP/bind.err")"
[ ! -s "$E2E_TMP/bind.err" ] || e2e_fail "bind warned: $(cat "$E2E_TMP/bind.err")"

# The dump and the pipe give every line as written.
"$QUIRE_BUILD/quire-bind" --dump "$E2E_TMP/book" 2>/dev/null |
  grep -v '^\.' >"$E2E_TMP/dumped"
cmp -s "$src" "$E2E_TMP/dumped" || e2e_fail "the dump differs from the source"
"$E2E_TMP/book" | cat >"$E2E_TMP/piped"
cmp -s "$src" "$E2E_TMP/piped" || e2e_fail "the pipe differs from the source"

e2e_start 80 25 "$E2E_TMP/book"
e2e_wait_for "Русский" || e2e_fail "the book did not start"
e2e_row_is 2 'Русский: съешь же ещё этих булок'
e2e_row_is 4 '中文：宽字符测试'
e2e_row_is 5 'عربي: مرحبا بالعالم'
e2e_row_is 6 $'Accents: Tie\u0302\u0301ng Vie\u0323\u0302t'
e2e_row_is 7 'Emoji: 🐛 fixes ✓'
# A wide character in columns 79 and 80 shows whole; one that column 80
# would cut shows as a blank there, under the "»" of text beyond.
e2e_row_is 8 "${x78}中"
e2e_row_is 9 "${x78}x»"
# Sideways: a wide character across the left edge is under the "«"; one
# whose other half "«" covers is a blank.
e2e_keys Right Right
e2e_wait_for "«文字" || e2e_fail "two columns sideways: $(e2e_row 10)"
e2e_keys Right
e2e_wait_for "« 字" || e2e_fail "three columns sideways: $(e2e_row 10)"
e2e_keys Left Left Left
e2e_wait_for "a中文字" || e2e_fail "back to the left edge"

# F finds a word of each script typed in the other case, and colours the
# word as the line writes it.
# found TEXT: TEXT stands on the screen in a colour of its own.
found() { e2e_screen -e | grep -q $'\e\\[[0-9;]*m'"$1"; }
# find_text TYPED SHOWN: F for TYPED over the whole book colours SHOWN.
find_text() {
  e2e_keys f
  e2e_wait_for " Text to find: " || e2e_fail "no text prompt"
  e2e_keys -l "$1"
  e2e_keys Enter
  e2e_wait_for " <G>lobal or <L>ocal search? " || e2e_fail "no scope question"
  e2e_keys Enter
  for ((i = 0; i < 40; i++)); do found "$2" && break; sleep 0.05; done
  found "$2" || e2e_fail "F did not find and colour $1"
}
# find_pattern TYPED SHOWN: / for TYPED colours SHOWN.
find_pattern() {
  e2e_keys /
  e2e_wait_for "Pattern to find:" || e2e_fail "no pattern prompt"
  e2e_keys -l "$1"
  e2e_keys Enter
  for ((i = 0; i < 40; i++)); do found "$2" && break; sleep 0.05; done
  found "$2" || e2e_fail "/ did not find and colour $1"
}
# send_whole FILE TEXT: T writes the whole book to FILE, which then holds
# TEXT.
send_whole() {
  e2e_keys t
  e2e_wait_for "<W>hole" 3 || e2e_fail "no range question"
  e2e_keys w
  e2e_wait_for "Filename to send to:" 3 || e2e_fail "no file name question"
  e2e_keys -l "$1"
  e2e_keys Enter
  for ((i = 0; i < 100; i++)); do
    [ -s "$1" ] && grep -q "$2" "$1" && break
    sleep 0.05
  done
}
for pair in 'СЪЕШЬ съешь' 'ΚΑΛΗΜΈΡΑ καλημέρα' '宽字符 宽字符' 'مرحبا مرحبا'; do
  find_text "${pair%% *}" "${pair#* }"
done
# / in UTF mode: \w knows every script, and a pattern in small letters
# finds capitals too.
for pair in 'русский:\s\w+ Русский: съешь' 'ελληνικά:\s\w+ Ελληνικά: καλημέρα' \
    '中文：\w+ 中文：宽字符测试' 'عربي:\s\w+ عربي: مرحبا'; do
  find_pattern "${pair%% *}" "${pair#* }"
done
e2e_keys q
e2e_stop

# Under the info box: a wide character whose other half the box covers is
# a blank on either side, and closing the box gives the rows back whole.
wide=中文宽字符测试中文宽字符测试中文宽字符测试中文宽字符测试中文宽字符测试中文宽
for ((i = 0; i < 18; i++)); do echo "$wide"; done >"$E2E_TMP/box.txt"
e2e_bind "$E2E_TMP/box.txt" "$E2E_TMP/box"
e2e_start 80 25 "$E2E_TMP/box"
e2e_wait_for "$wide" || e2e_fail "the wide book did not start"
e2e_keys i
e2e_wait_for "Bound from box.txt" || e2e_fail "no info box"
got=$(e2e_row 7)
case "$got" in
  "中文宽  │"*"│ 文宽") ;;
  *) e2e_fail "under the info box: '$got'" ;;
esac
e2e_keys Escape
e2e_wait_gone "Bound from box.txt" || e2e_fail "the info box stayed"
for row in 5 6 7 8 9 10 11 12; do e2e_row_is "$row" "$wide"; done
e2e_keys q
e2e_stop

# Under the help window, with the wide characters starting in either
# column: a half the window's frame covers is a blank on either side.
for ((i = 0; i < 9; i++)); do echo "$wide"; echo "x$wide"; done >"$E2E_TMP/keys.txt"
e2e_bind "$E2E_TMP/keys.txt" "$E2E_TMP/keys"
e2e_start 80 25 "$E2E_TMP/keys"
e2e_wait_for "x$wide" || e2e_fail "the book of both columns did not start"
e2e_keys h
e2e_wait_for "Moving" || e2e_fail "no help window"
got=$(e2e_row 3)
case "$got" in
  "x中文宽 │"*"│  文宽") ;;
  *) e2e_fail "under the help window, odd columns: '$got'" ;;
esac
got=$(e2e_row 4)
case "$got" in
  "中文宽  │"*"│ 文宽") ;;
  *) e2e_fail "under the help window, even columns: '$got'" ;;
esac
e2e_keys Escape
e2e_wait_gone "Moving" || e2e_fail "the help window stayed"
e2e_row_is 3 "x$wide"
e2e_row_is 4 "$wide"
e2e_keys q
e2e_stop

# The title, the banner, the section titles and the info lines as
# written: in the menu, the top bar and the info box.
printf '%s\n' '.title Война и мир' '.banner Книга 第一' \
  '.info Сведения: 中文说明' '.section Глава 第一章' 'текст первой главы' \
  '.section Вторая глава' 'ещё текст' >"$E2E_TMP/header.txt"
e2e_bind "$E2E_TMP/header.txt" "$E2E_TMP/header"
e2e_start 80 25 "$E2E_TMP/header"
e2e_wait_for "Книга 第一" || e2e_fail "no banner as written"
e2e_screen | grep -q "│ *Глава 第一章 *│" || e2e_fail "no section title as written"
e2e_keys Down Enter
e2e_wait_for "ещё текст" || e2e_fail "the second section did not open"
got=$(e2e_row 1)
case "$got" in
  "Война и мир "*"§-Вторая глава "*"<I>nfo, <M>enu") ;;
  *) e2e_fail "top bar: '$got'" ;;
esac
e2e_keys i
e2e_wait_for "Сведения: 中文说明" || e2e_fail "no info line as written"
e2e_keys Escape
e2e_wait_gone "Сведения: 中文说明" || e2e_fail "the info box stayed"
# = says where the reader is with the title and the section as written.
e2e_keys =
e2e_wait_for "  Война и мир  lines " || e2e_fail "= without the title as written"
got=$(e2e_row 25)
case "$got" in
  "  Война и мир  lines "*"  §-Вторая глава"*) ;;
  *) e2e_fail "= shows '$got'" ;;
esac
e2e_keys q
e2e_stop

# Lines stored as cells (one a text line would take for a page break, a
# program tag, a coloured one) keep their characters too: on the screen in
# their columns, in the pipe and T, to F and /, and through the dump.
esc=$'\e'
{
  echo '~ Тильда и ёжик'
  echo '[X] 中文字 не программа'
  echo "${esc}[31mΚόκκινο${esc}[0m κείμενο"
  echo '~中文字'
  echo "~${x78:1}中中"
} >"$E2E_TMP/cells.txt"
"$QUIRE_BUILD/quire-bind" --viewer "$QUIRE_BUILD/quire_unbound" --wrap=0 \
  "$E2E_TMP/cells.txt" -o "$E2E_TMP/cells" 2>"$E2E_TMP/bind.err" ||
  e2e_fail "cannot bind the cell lines: $(cat "$E2E_TMP/bind.err")"
sed "s/${esc}\[[0-9]*m//g" "$E2E_TMP/cells.txt" >"$E2E_TMP/cells.shown"
"$E2E_TMP/cells" | cat >"$E2E_TMP/cells.piped"
cmp -s "$E2E_TMP/cells.shown" "$E2E_TMP/cells.piped" ||
  e2e_fail "the pipe gives other cell lines: $(head -3 "$E2E_TMP/cells.piped")"
"$QUIRE_BUILD/quire-bind" --dump "$E2E_TMP/cells" >"$E2E_TMP/cells.dump" 2>/dev/null
"$QUIRE_BUILD/quire-bind" --viewer "$QUIRE_BUILD/quire_unbound" \
  "$E2E_TMP/cells.dump" -o "$E2E_TMP/cells.again" 2>/dev/null
cmp -s "$E2E_TMP/cells" "$E2E_TMP/cells.again" ||
  e2e_fail "the dump of the cell lines binds to another book"
e2e_start 80 25 "$E2E_TMP/cells"
e2e_wait_for "Тильда" || e2e_fail "the book of cell lines did not start"
e2e_row_is 2 '~ Тильда и ёжик'
e2e_row_is 3 '[X] 中文字 не программа'
e2e_row_is 4 'Κόκκινο κείμενο'
e2e_row_is 6 "~${x78:1} »"
# The "[X" line is characters, no program line: X offers nothing, and the
# = after it is answered at once.
e2e_keys x =
e2e_wait_for "  cells  lines 1-" || e2e_fail "X took the cell line for a program line"
e2e_keys Right Right
e2e_wait_for "«文字" || e2e_fail "cell line two columns sideways: $(e2e_row 5)"
e2e_keys Right
e2e_wait_for "« 字" || e2e_fail "cell line three columns sideways: $(e2e_row 5)"
e2e_keys Left Left Left
e2e_wait_for "~中文字" || e2e_fail "cell line back at the left edge"
find_text 'ЁЖИК' ёжик
find_pattern '中文\w+ н' '中文字 н'
send_whole "$E2E_TMP/cells.out" '中中'
tr -d '\r' <"$E2E_TMP/cells.out" | sed '/^$/d' >"$E2E_TMP/cells.lf"
cmp -s "$E2E_TMP/cells.shown" "$E2E_TMP/cells.lf" ||
  e2e_fail "T wrote other cell lines: $(diff "$E2E_TMP/cells.shown" "$E2E_TMP/cells.lf" | head -5)"
e2e_keys q
e2e_stop

# A Markdown book of other scripts: its heading, paragraph, list and table
# in their columns, its title in the top bar, F finding in either case.
cat >"$E2E_TMP/scripts.md" <<'EOS'
# Война и мир

Ελληνικά: **καλημέρα** κόσμε, 中文宽字符 and عربي.

- пункт списка 中文

| Слово | 词 |
|-------|----|
| мир   | 和平 |
EOS
e2e_bind "$E2E_TMP/scripts.md" "$E2E_TMP/md"
e2e_start 80 25 "$E2E_TMP/md"
e2e_wait_for "καλημέρα" || e2e_fail "the Markdown book did not start"
got=$(e2e_row 1)
case "$got" in "Война и мир "*) ;; *) e2e_fail "Markdown top bar: '$got'" ;; esac
e2e_screen | grep -q "^  Ελληνικά: καλημέρα κόσμε, 中文宽字符 and عربي\.$" ||
  e2e_fail "no paragraph of other scripts: $(e2e_screen | head -8)"
e2e_screen | grep -q "∙ пункт списка 中文$" || e2e_fail "no list item"
e2e_screen | grep -q "│ мир   │ 和平 │" || e2e_fail "no table row in its columns"
find_text 'ΚΌΣΜΕ' κόσμε
e2e_keys q
e2e_stop

# T writes the book's characters in UTF-8, each line ended by CR LF.
e2e_start 80 25 "$E2E_TMP/book"
e2e_wait_for "Русский" || e2e_fail "the book did not start again"
send_whole "$E2E_TMP/out.txt" 'a中文字'
tr -d '\r' <"$E2E_TMP/out.txt" | sed '/^$/d' >"$E2E_TMP/out.lf"
sed '/^$/d' "$src" >"$E2E_TMP/src.lf"
cmp -s "$E2E_TMP/src.lf" "$E2E_TMP/out.lf" ||
  e2e_fail "T wrote other characters: $(diff "$E2E_TMP/src.lf" "$E2E_TMP/out.lf" | head -5)"
grep -q $'\r$' "$E2E_TMP/out.txt" || e2e_fail "T's lines do not end in CR LF"
e2e_keys q
e2e_finish
