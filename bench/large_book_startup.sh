#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The start-up of a 50 MB book against the GPL-3 book, at 80 x 25 in tmux:
# instructions from start to the first screen and Q (callgrind), and the
# maximum resident memory of the same run without valgrind. A book in the
# wide layout is read where it lies in its file, so nothing at start-up
# grows with the book: the goal is both figures within 10 percent of the
# GPL-3 book's. The 50 MB text is made here (numbered lines of licence
# text); its bind is timed too.
# Usage: QUIRE_BUILD=build bash bench/large_book_startup.sh
set -uo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=${QUIRE_BUILD:-$here/build}
megabytes=${BENCH_MEGABYTES:-50}
export LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=tmux-256color
tmp=$(mktemp -d "${TMPDIR:-/tmp}/quire-large.XXXXXX")
sock="quire-large-$$"
tm() { tmux -L "$sock" -f /dev/null "$@"; }
trap 'tm kill-server >/dev/null 2>&1; rm -rf "$tmp"' EXIT

for tool in tmux valgrind /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "large_book_startup: $tool missing"; exit 1; }
done

# run_to_first_screen NAME DONE COMMAND...: runs COMMAND in a pane until the
# bottom bar shows, presses q, waits until the file DONE is written.
run_to_first_screen() {
  local name=$1 done=$2 i
  shift 2
  tm new-session -d -s "$name" -x 80 -y 25 "$*; sleep 30"
  for ((i = 0; i < 600; i++)); do
    tm capture-pane -p -t "$name" 2>/dev/null | grep -qF "<Q>uit" && break
    sleep 0.1
  done
  sleep 0.3
  tm send-keys -t "$name" q
  for ((i = 0; i < 600; i++)); do
    [ -s "$done" ] && break
    sleep 0.1
  done
  sleep 0.2
  tm kill-session -t "$name" >/dev/null 2>&1
}

# startup BOOK: "instructions max_rss_kb" of BOOK's start-up.
startup() {
  local book=$1 name
  name=$(basename "$book")
  run_to_first_screen "$name-cg" "$tmp/$name.cg" \
      valgrind --tool=callgrind --callgrind-out-file="$tmp/$name.cg" "$book"
  run_to_first_screen "$name-rss" "$tmp/$name.rss" \
      /usr/bin/time -f %M -o "$tmp/$name.rss" "$book"
  echo "$(grep -m1 '^summary:\|^totals:' "$tmp/$name.cg" | awk '{print $2}')" \
       "$(tail -n 1 "$tmp/$name.rss")"
}

awk -v mb="$megabytes" 'BEGIN { n = 0 }
  { lines[n++] = $0 }
  END { size = 0; for (i = 0; size < mb * 1048576; i++) {
          s = (i + 1) " " lines[i % n]; print s; size += length(s) + 1 } }' \
    /usr/share/common-licenses/GPL-3 /usr/share/common-licenses/Apache-2.0 \
    > "$tmp/large.txt"
"$build/quire-bind" --plain --wrap=0 "/usr/share/common-licenses/GPL-3" \
    -o "$tmp/gpl" 2>/dev/null || { echo "cannot bind GPL-3"; exit 1; }
start=$(date +%s.%N)
"$build/quire-bind" --plain --wrap=0 "$tmp/large.txt" -o "$tmp/large" \
    2>/dev/null || { echo "cannot bind the large text"; exit 1; }
end=$(date +%s.%N)
printf 'large book: %s lines, %s bytes of text, book file %s bytes, bound in %.1f s\n' \
    "$(wc -l < "$tmp/large.txt")" "$(wc -c < "$tmp/large.txt")" \
    "$(wc -c < "$tmp/large")" "$(echo "$end - $start" | bc)"

read -r gpl_ins gpl_rss < <(startup "$tmp/gpl")
read -r big_ins big_rss < <(startup "$tmp/large")
printf '%-22s %14s %14s\n' "" "instructions" "max RSS (KB)"
printf '%-22s %14s %14s\n' "GPL-3 book" "$gpl_ins" "$gpl_rss"
printf '%-22s %14s %14s\n' "${megabytes} MB book" "$big_ins" "$big_rss"
status=0
for pair in "instructions $gpl_ins $big_ins" "memory $gpl_rss $big_rss"; do
  set -- $pair
  if [ -z "${2:-}" ] || [ -z "${3:-}" ]; then
    echo "$1: not measured"; status=1; continue
  fi
  ratio=$(echo "scale=3; $3 / $2" | bc)
  if [ "$(echo "$ratio <= 1.10" | bc)" = 1 ]; then
    echo "$1: ${ratio}x the GPL-3 book's (goal: within 1.10x): met"
  else
    echo "$1: ${ratio}x the GPL-3 book's (goal: within 1.10x): MISSED"
    status=1
  fi
done
exit $status
