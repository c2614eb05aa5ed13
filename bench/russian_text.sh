#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A book in another script: a Russian text of a few thousand lines, made
# here from a fixed word list (the same text every run), at 80 x 25 in
# tmux. Its figures:
#   - bytes written to the terminal for one Down and one PgDn by quire and
#     by less showing the same UTF-8 text (tmux's pipe-pane logs every
#     byte a program writes to its pane); goal: at or under less's;
#   - instructions from start to the first screen and Q (callgrind) of the
#     Russian book and of a code page 437 book of the same lines (the same
#     text, each Cyrillic letter written as one Latin letter); goal: within
#     1.2 times;
#   - what the book's text takes packed (the book's bytes beyond those of
#     a book of one line) against the UTF-8 source and gzip -9 of it.
# Exits 1 when a goal is missed or could not be measured.
# Usage: QUIRE_BUILD=build bash bench/russian_text.sh
set -uo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=${QUIRE_BUILD:-$here/build}
lines=${BENCH_LINES:-4000}
export LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=tmux-256color
unset LESS LESSOPEN LESSCLOSE
tmp=$(mktemp -d "${TMPDIR:-/tmp}/quire-russian.XXXXXX")
sock="quire-russian-$$"
tm() { tmux -L "$sock" -f /dev/null "$@"; }
trap 'tm kill-server >/dev/null 2>&1; rm -rf "$tmp"' EXIT

for tool in tmux less valgrind gzip; do
  command -v "$tool" >/dev/null || { echo "russian_text: $tool missing"; exit 1; }
done

# The text: lines of 50 to 76 columns, paragraphs of 4 to 9 lines, words
# and punctuation drawn by a fixed linear congruential sequence.
awk -v lines="$lines" 'BEGIN {
  n = split("и в не на я что он с это а как она по но они к у мы за из " \
    "от так же вы о бы было если уже или когда только время человек " \
    "жизнь день рука работа слово место вопрос дом сторона страна мир " \
    "случай голова ребёнок сила конец вид система часть город отношение " \
    "женщина деньги земля машина вода отец проблема час право нога " \
    "решение дверь образ история власть закон война голос тысяча книга " \
    "возможность результат ночь стол имя область статья число компания " \
    "народ жена группа развитие процесс суд условие средство начало свет " \
    "пора путь душа уровень форма связь минута улица вечер качество мысль " \
    "дорога мать действие месяц государство язык любовь взгляд мама век " \
    "школа цель общество деятельность организация президент комната " \
    "порядок момент театр письмо утро помощь ситуация роль рубль смысл " \
    "состояние квартира орган внимание тело труд сын мера смерть рынок " \
    "программа задача предприятие разговор правительство производство " \
    "информация положение центр ответ муж автор стена интерес федерация " \
    "правило управление мужчина идея партия средство товарищ ум", w, " ")
  seed = 12345
  for (i = 0; i < lines; i++) {
    if (left <= 0) { if (i > 0) { print ""; i++ }; left = 4 + rnd(6); cap = 1 }
    target = 50 + rnd(27); line = ""
    while (1) {
      word = w[1 + rnd(n)]
      if (cap) { word = toupper(substr(word, 1, 1)) substr(word, 2); cap = 0 }
      if (rnd(9) == 0) { word = word (rnd(3) ? "," : "."); cap = word ~ /\.$/ }
      if (length(line) + 1 + length(word) > target && line != "") break
      line = line (line == "" ? "" : " ") word
    }
    print line; left--
  }
}
function rnd(m) { seed = (seed * 1103515245 + 12345) % 2147483648
  return int(seed / 65536) % m }' >"$tmp/russian.txt"
# The twin in code page 437: one Latin letter for each Cyrillic one.
sed 'y/абвгдеёжзийклмнопрстуфхцчшщъыьэюяАБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ/abvgdeezziiklmnoprstufhccss_y_euaABVGDEEZZIIKLMNOPRSTUFHCCSS_Y_EUA/' \
  "$tmp/russian.txt" >"$tmp/latin.txt"

bind() {
  "$build/quire-bind" --plain "$1" -o "$2" 2>"$tmp/bind.err" ||
    { echo "cannot bind $1: $(cat "$tmp/bind.err")"; exit 1; }
}
bind "$tmp/russian.txt" "$tmp/russian"
bind "$tmp/latin.txt" "$tmp/latin"

# wait_screen NAME TEXT: waits until pane NAME shows TEXT (a minute).
wait_screen() {
  local i
  for ((i = 0; i < 6000; i++)); do
    tm capture-pane -p -t "$1" 2>/dev/null | grep -qF -- "$2" && return 0
    sleep 0.01
  done
  return 1
}

# settle FILE: the size of FILE once it has not grown for half a second.
settle() {
  local last=-1 now i
  for ((i = 0; i < 200; i++)); do
    now=$(stat -c %s "$1" 2>/dev/null || echo 0)
    [ "$now" -gt 0 ] && [ "$now" = "$last" ] && break
    last=$now
    sleep 0.5
  done
  echo "$now"
}

# bytes NAME COMMAND...: "down pgdn", the bytes COMMAND writes for one
# Down and then one PgDn after its first screen. COMMAND waits at a gate
# until the logging is on.
bytes() {
  local name=$1 log="$tmp/$1.log" gate="$tmp/$1.gate" cmd first down pgdn
  shift
  printf -v cmd '%q ' env XDG_STATE_HOME="$tmp/state-$name" "$@"
  : >"$log"
  mkfifo "$gate"
  tm new-session -d -s "$name" -x 80 -y 25 "read -r _ <$gate; exec $cmd"
  tm set-option -g status off >/dev/null
  tm pipe-pane -t "$name" -o "cat >>$log"
  echo go >"$gate"
  first=$(settle "$log")
  tm send-keys -t "$name" Down
  down=$(settle "$log")
  tm send-keys -t "$name" NPage
  pgdn=$(settle "$log")
  tm kill-session -t "$name" >/dev/null 2>&1
  echo "$((down - first)) $((pgdn - down))"
}

# instructions BOOK: instructions from start to the first screen and Q.
instructions() {
  local name out i
  name=$(basename "$1")-cg
  out="$tmp/$name.out"
  tm new-session -d -s "$name" -x 80 -y 25 \
    "env XDG_STATE_HOME=$tmp/state-$name valgrind --tool=callgrind --callgrind-out-file=$out $1; sleep 30"
  wait_screen "$name" "<Q>uit" || { echo -; return; }
  sleep 0.3
  tm send-keys -t "$name" q
  for ((i = 0; i < 600; i++)); do
    [ -s "$out" ] && grep -q '^summary:\|^totals:' "$out" && break
    sleep 0.1
  done
  tm kill-session -t "$name" >/dev/null 2>&1
  grep -m1 '^summary:\|^totals:' "$out" 2>/dev/null | awk '{print $2}'
}

read -r q_down q_pgdn < <(bytes quire "$tmp/russian")
read -r l_down l_pgdn < <(bytes less less "$tmp/russian.txt")
ru_ins=$(instructions "$tmp/russian")
la_ins=$(instructions "$tmp/latin")
# A book of one line is the viewer and its classic blocks; the Russian
# book is that and its wide block.
echo x >"$tmp/one.txt"
bind "$tmp/one.txt" "$tmp/one"
packed=$(($(stat -c %s "$tmp/russian") - $(stat -c %s "$tmp/one")))
source_bytes=$(stat -c %s "$tmp/russian.txt")
gzip_bytes=$(gzip -9 -c "$tmp/russian.txt" | wc -c)

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a != "" && b > 0) printf "%.2fx", a / b; else print "-" }'; }
echo "a Russian text of $(wc -l <"$tmp/russian.txt") lines at 80 x 25 ($TERM)"
printf '%-44s %12s %12s %8s\n' "" quire less "q/l"
printf '%-44s %12s %12s %8s\n' "bytes, one Down" "$q_down" "$l_down" "$(ratio "$q_down" "$l_down")"
printf '%-44s %12s %12s %8s\n' "bytes, one PgDn" "$q_pgdn" "$l_pgdn" "$(ratio "$q_pgdn" "$l_pgdn")"
printf '%-44s %12s %12s %8s\n' "" Russian "code p. 437" "r/c"
printf '%-44s %12s %12s %8s\n' "instructions, first screen and Q" "$ru_ins" "$la_ins" "$(ratio "$ru_ins" "$la_ins")"
printf '%-44s %12s %8s\n' "the text packed in the book, bytes" "$packed" \
  "$(ratio "$packed" "$source_bytes")"
printf '%-44s %12s\n' "the UTF-8 source, bytes" "$source_bytes"
printf '%-44s %12s %8s\n' "gzip -9 of the source, bytes" "$gzip_bytes" \
  "$(ratio "$gzip_bytes" "$source_bytes")"

status=0
# goal NAME A B LIMIT: met when A <= B * LIMIT (both measured).
goal() {
  if [ -z "$2" ] || [ -z "$3" ] || [ "$2" = - ] || [ "$3" = - ]; then
    echo "$1: not measured"
    status=1
  elif awk -v a="$2" -v b="$3" -v l="$4" 'BEGIN { exit !(a <= b * l) }'; then
    echo "$1: met ($2 against $3)"
  else
    echo "$1: MISSED ($2 against $3)"
    status=1
  fi
}
goal "bytes for one Down, at or under less's" "$q_down" "$l_down" 1
goal "bytes for one PgDn, at or under less's" "$q_pgdn" "$l_pgdn" 1
goal "start-up instructions, within 1.2x the code page 437 book's" \
  "$ru_ins" "$la_ins" 1.2
exit $status
