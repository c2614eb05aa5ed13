#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The start-up of a 50 MB book against the GPL-3 book, at 80 x 25 in tmux:
# instructions from start to the first screen and Q (callgrind), and the
# maximum resident memory of the same run without valgrind (the median of
# a few runs). A book in the
# wide layout is read where it lies in its file, so nothing at start-up
# grows with the book: the goal is both figures within 10 percent of the
# GPL-3 book's. The 50 MB text is made here (numbered lines of licence
# text, some wider than the screen, so that quire-bind wraps them); its
# bind is timed too. Then what a reader does with it: End (its maximum
# resident memory, goal as at start-up), F for the word on its last line,
# the whole text through T and to a pipe, each timed; the pipe must give
# the source byte for byte, and T's file too once each wrapped line's
# pieces are joined.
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

# wait_screen NAME TEXT [STEPS [ROW]]: waits until pane NAME shows TEXT
# (on row ROW, from 1, if given), looking every hundredth of a second;
# fails after STEPS looks (6000).
wait_screen() {
  local i
  for ((i = 0; i < ${3:-6000}; i++)); do
    tm capture-pane -p -t "$1" 2>/dev/null | sed -n "${4:-1},${4:-\$}p" |
      grep -qF -- "$2" && return 0
    sleep 0.01
  done
  return 1
}

# run_to_first_screen NAME DONE COMMAND...: runs COMMAND in a pane until the
# bottom bar shows, presses the keys in $KEYS (each then waits until the
# screen shows $KEYS_DONE), then q, and waits until the file DONE is written.
run_to_first_screen() {
  local name=$1 done=$2 i key
  shift 2
  tm new-session -d -s "$name" -x 80 -y 25 "$*; sleep 30"
  wait_screen "$name" "<Q>uit" 6000
  sleep 0.3
  for key in ${KEYS:-}; do
    tm send-keys -t "$name" "$key"
    wait_screen "$name" "$KEYS_DONE" 6000
  done
  tm send-keys -t "$name" q
  for ((i = 0; i < 600; i++)); do
    [ -s "$done" ] && break
    sleep 0.1
  done
  sleep 0.2
  tm kill-session -t "$name" >/dev/null 2>&1
}

# rss_median NAME BOOK: the median over BENCH_RSS_RUNS runs (5) of the
# most resident memory (KB) of BOOK run to the first screen, the keys in
# $KEYS and q. One run's figure varies by some 100 KB, for any program:
# where the shared libraries land decides how many of their pages the
# kernel maps around each page touched.
rss_median() {
  local name=$1 book=$2 run all=()
  for ((run = 1; run <= ${BENCH_RSS_RUNS:-5}; run++)); do
    rm -f "$tmp/$name.rss"
    run_to_first_screen "$name-rss$run" "$tmp/$name.rss" \
        /usr/bin/time -f %M -o "$tmp/$name.rss" "$book"
    all+=("$(tail -n 1 "$tmp/$name.rss" 2>/dev/null)")
  done
  printf '%s\n' "${all[@]}" | grep -x '[0-9][0-9]*' | sort -n |
    awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'
}

# startup BOOK: "instructions max_rss_kb" of BOOK's start-up.
startup() {
  local book=$1 name
  name=$(basename "$book")
  run_to_first_screen "$name-cg" "$tmp/$name.cg" \
      valgrind --tool=callgrind --callgrind-out-file="$tmp/$name.cg" "$book"
  echo "$(grep -m1 '^summary:\|^totals:' "$tmp/$name.cg" | awk '{print $2}')" \
       "$(rss_median "$name" "$book")"
}

# Every 20th line is wider than the screen; the last one holds a word that
# no other line does.
awk -v mb="$megabytes" 'BEGIN { n = 0 }
  { lines[n++] = $0 }
  END { size = 0; for (i = 0; size < mb * 1048576; i++) {
          s = (i + 1) " " lines[i % n]
          if (i % 20 == 7) s = s " -- and on past the edge of the screen, " i
          print s; size += length(s) + 1 }
        print "the last line of the large text: zanzibar" }' \
    /usr/share/common-licenses/GPL-3 /usr/share/common-licenses/Apache-2.0 \
    > "$tmp/large.txt"
"$build/quire-bind" --plain "/usr/share/common-licenses/GPL-3" \
    -o "$tmp/gpl" 2>/dev/null || { echo "cannot bind GPL-3"; exit 1; }
start=$(date +%s.%N)
"$build/quire-bind" --plain "$tmp/large.txt" -o "$tmp/large" \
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
# End: the last page, as fast, in as much memory.
end_rss=$(KEYS=End KEYS_DONE="100%" rss_median large-end "$tmp/large")
printf '%-22s %14s %14s\n' "${megabytes} MB book, End" "" "$end_rss"

status=0
for pair in "instructions $gpl_ins $big_ins" "memory $gpl_rss $big_rss" \
    "memory-after-End $gpl_rss $end_rss"; do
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

# seconds_since START: the time since START (date +%s.%N), in seconds.
seconds_since() { printf '%.2f' "$(echo "$(date +%s.%N) - $1" | bc)"; }

# F for the word on the last line, over the whole book.
tm new-session -d -s find -x 80 -y 25 "$tmp/large; sleep 30"
wait_screen find "<Q>uit"
tm send-keys -t find F
wait_screen find "Text to find:"
tm send-keys -t find -l zanzibar
tm send-keys -t find Enter
wait_screen find "<G>lobal or <L>ocal"
start=$(date +%s.%N)
tm send-keys -t find G
# The hit is brought to row 12.
if wait_screen find "zanzibar" 12000 12; then
  echo "F to the last line's word: $(seconds_since "$start") s"
else
  echo "F did not find the last line's word"; status=1
fi
tm kill-session -t find >/dev/null 2>&1

# joined_pieces: a T file's lines (code page 437, CR LF) with each piece
# that goes on after a wrap (it starts with the mark AFh) joined back on.
joined_pieces() {
  LC_ALL=C sed 's/\r$//' | LC_ALL=C awk '
    NR > 1 && /^\xaf/ { line = line substr($0, 2); next }
    NR > 1 { print line }
    { line = $0 }
    END { if (NR > 0) print line }'
}

# T: the whole text to a file.
tm new-session -d -s send -x 80 -y 25 "$tmp/large; sleep 60"
wait_screen send "<Q>uit"
tm send-keys -t send T
tm send-keys -t send W
wait_screen send "Filename"
tm send-keys -t send -l "$tmp/large.sent"
start=$(date +%s.%N)
tm send-keys -t send Enter
for ((i = 0; i < 1200; i++)); do
  [ -s "$tmp/large.sent" ] && ! tm capture-pane -p -t send | grep -qF "sending text" &&
    tm capture-pane -p -t send | grep -qF "<Q>uit" && break
  sleep 0.1
done
echo "T of the whole text: $(seconds_since "$start") s"
tm kill-session -t send >/dev/null 2>&1
if tail -n +3 "$tmp/large.sent" | joined_pieces | cmp -s - "$tmp/large.txt"; then
  echo "T: the book's lines, the source's once joined: met"
else
  echo "T: its lines, joined, differ from the source: MISSED"; status=1
fi

# The pipe.
start=$(date +%s.%N)
"$tmp/large" > "$tmp/large.pipe"
echo "the pipe of the whole text: $(seconds_since "$start") s"
if cmp -s "$tmp/large.pipe" "$tmp/large.txt"; then
  echo "the pipe: the source line for line: met"
else
  echo "the pipe: differs from the source: MISSED"; status=1
fi
exit $status
