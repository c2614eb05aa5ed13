#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# quire and less side by side on the same text (GPL-3) at 80 x 25 in tmux.
# For each program:
#   - bytes written to the terminal for the first screen, the first key
#     (a Down), one Down more and one PgDn (tmux's pipe-pane logs every
#     byte the program writes to its pane);
#   - instructions from start to first screen and exit (callgrind);
#   - the most resident memory up to the first screen, the median of
#     BENCH_RSS_RUNS runs (15) taken in turn with the other program's;
#   - CPU time of the process over 10 idle seconds.
# Exits 1 when the start-up or its resident memory exceeds less's.
# Usage: QUIRE_BUILD=build bash bench/viewer_vs_less.sh
set -uo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=${QUIRE_BUILD:-$here/build}
text=${BENCH_TEXT:-/usr/share/common-licenses/GPL-3}
idle_seconds=${BENCH_IDLE_SECONDS:-10}
export LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=tmux-256color
unset LESS LESSOPEN LESSCLOSE

tmp=$(mktemp -d "${TMPDIR:-/tmp}/quire-bench.XXXXXX")
sock="quire-bench-$$"
tm() { tmux -L "$sock" -f /dev/null "$@"; }

# Every program runs as the process of its own tmux pane, started by this
# script; stop ends it and waits until it is gone. However the script
# ends, the exit trap stops what still runs, and should the script be
# killed outright, a watcher of its own does.
pane_pids=()
# nap SECONDS: sleep, in a measuring function's subshell too, but end that
# subshell as soon as the script itself is gone.
nap() {
  local left=$1
  while awk -v l="$left" 'BEGIN { exit !(l > 0) }'; do
    kill -0 $$ 2>/dev/null || exit 1
    if awk -v l="$left" 'BEGIN { exit !(l > 1) }'; then
      sleep 1
      left=$(awk -v l="$left" 'BEGIN { print l - 1 }')
    else
      sleep "$left"
      left=0
    fi
  done
}
stop_pid() {  # stop_pid PID: SIGHUP went with the session; then TERM, KILL
  local pid=$1 i
  for ((i = 0; i < 50; i++)); do
    kill -0 "$pid" 2>/dev/null || return 0
    [ "$i" = 10 ] && kill -TERM "$pid" 2>/dev/null
    [ "$i" = 30 ] && kill -KILL "$pid" 2>/dev/null
    nap 0.1
  done
}
cleanup() {
  local pid
  tm kill-server >/dev/null 2>&1
  for pid in "${pane_pids[@]}"; do stop_pid "$pid"; done
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP
(
  trap '' INT HUP
  while kill -0 $$ 2>/dev/null; do sleep 1; done
  tm kill-server >/dev/null 2>&1
  sleep 1
  rm -rf "$tmp"
) </dev/null >/dev/null 2>&1 &

book="$tmp/gpl3-book"
"$build/quire-bind" --plain "$text" -o "$book" ||
  { echo "cannot bind $text"; exit 1; }

# start NAME [LOG] -- COMMAND...: a fresh 80 x 25 session running COMMAND;
# with LOG, every byte COMMAND writes to the pane goes there too. COMMAND
# waits at a gate until the logging is on.
start() {
  local name=$1 log=""
  shift
  [ "$1" != -- ] && { log=$1; shift; }
  shift
  local cmd gate="$tmp/$name.gate"
  # Each run reads the book as for the first time: a state folder of its
  # own, so that no place kept by an earlier run moves the first screen.
  printf -v cmd '%q ' env XDG_STATE_HOME="$tmp/state-$name" "$@"
  mkfifo "$gate"
  tm new-session -d -s "$name" -x 80 -y 25 "read -r _ <$gate; exec $cmd"
  tm set-option -g status off >/dev/null
  pane_pids+=("$(tm display-message -p -t "$name" '#{pane_pid}')")
  [ -n "$log" ] && tm pipe-pane -t "$name" -o "cat >>$log"
  echo go >"$gate"
}
stop() {
  local pid
  pid=$(tm display-message -p -t "$1" '#{pane_pid}' 2>/dev/null)
  tm kill-session -t "$1" >/dev/null 2>&1 || true
  [ -n "$pid" ] && stop_pid "$pid"
}

# settle FILE: waits until FILE has stopped growing for half a second.
settle() {
  local file=$1 last=-1 now i
  for ((i = 0; i < 200; i++)); do
    now=$(stat -c %s "$file" 2>/dev/null || echo 0)
    if [ "$now" -gt 0 ] && [ "$now" = "$last" ]; then
      echo "$now"
      return
    fi
    last=$now
    nap 0.5
  done
  echo "$now"
}

# bytes NAME COMMAND...: "first key down pgdn" byte counts. The first
# key (a Down) is counted apart: the viewer's help hint leaves the bottom
# bar with it.
bytes() {
  local name=$1
  shift
  local log="$tmp/$name.log"
  : >"$log"
  start "$name" "$log" -- "$@"
  local size0=0 size1 size2 size3 size4
  size1=$(settle "$log")
  tm send-keys -t "$name" Down
  size2=$(settle "$log")
  tm send-keys -t "$name" Down
  size3=$(settle "$log")
  tm send-keys -t "$name" NPage
  size4=$(settle "$log")
  stop "$name"
  echo "$((size1 - size0)) $((size2 - size1)) $((size3 - size2)) $((size4 - size3))"
}

# instructions NAME WAIT_TEXT COMMAND...: instructions to first screen and
# exit (q).
instructions() {
  local name=$1 wait_text=$2
  shift 2
  local out="$tmp/$name.callgrind" i
  start "$name" -- valgrind --tool=callgrind --callgrind-out-file="$out" "$@"
  for ((i = 0; i < 600; i++)); do
    tm capture-pane -p -t "$name" 2>/dev/null | grep -qF -- "$wait_text" && break
    nap 0.1
  done
  nap 0.5
  tm send-keys -t "$name" q
  for ((i = 0; i < 600; i++)); do
    [ -s "$out" ] && grep -q '^totals:\|^summary:' "$out" && break
    nap 0.1
  done
  stop "$name"
  grep -m1 '^summary:\|^totals:' "$out" 2>/dev/null | awk '{print $2}'
}

# max_rss NAME WAIT_TEXT COMMAND...: the most resident memory (KB) up to
# the first screen, read just before q.
max_rss() {
  local name=$1 wait_text=$2
  shift 2
  local i pid kb
  start "$name" -- "$@"
  for ((i = 0; i < 600; i++)); do
    tm capture-pane -p -t "$name" 2>/dev/null | grep -qF -- "$wait_text" && break
    nap 0.1
  done
  nap 0.3
  pid=$(tm display-message -p -t "$name" '#{pane_pid}')
  kb=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status" 2>/dev/null)
  tm send-keys -t "$name" q
  stop "$name"
  echo "${kb:--}"
}

# idle_cpu NAME COMMAND...: CPU seconds used while nothing happens.
idle_cpu() {
  local name=$1
  shift
  start "$name" -- "$@"
  nap 1
  local pid ticks0 ticks1 hz
  pid=$(tm display-message -p -t "$name" '#{pane_pid}')
  hz=$(getconf CLK_TCK)
  ticks0=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  nap "$idle_seconds"
  ticks1=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  stop "$name"
  awk -v t=$((ticks1 - ticks0)) -v hz="$hz" 'BEGIN { printf "%.2f", t / hz }'
}

# median VALUE...: the middle of the values that were measured (not "-").
median() {
  printf '%s\n' "$@" | grep -x '[0-9][0-9]*' | sort -n |
    awk '{ v[NR] = $1 } END { print NR ? v[int((NR + 1) / 2)] : "-" }'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2fx", a / b; else print "-" }'; }

read -r q_first q_key q_down q_pgdn < <(bytes quire "$book")
read -r l_first l_key l_down l_pgdn < <(bytes less less "$text")
first_words=$(grep -m1 -v '^[[:space:]]*$' "$text" | sed 's/^ *//' | cut -c1-20)
if command -v valgrind >/dev/null; then
  q_ins=$(instructions quire-cg "$first_words" "$book")
  l_ins=$(instructions less-cg "$first_words" less "$text")
else
  q_ins=- l_ins=-
fi
# One start-up's resident size varies by some 100 KB from run to run, for
# either program: where the shared libraries land decides how many of
# their pages the kernel maps around each page touched. So each figure is
# a median, the two programs' runs taken in turn; five runs leave the
# median some 100 KB to either side; fifteen narrow that (two runs of
# fifteen gave quire 2,340 and 2,344 KB).
rss_runs=${BENCH_RSS_RUNS:-15}
q_all=() l_all=()
for ((run = 1; run <= rss_runs; run++)); do
  q_all+=("$(max_rss "quire-rss$run" "$first_words" "$book")")
  l_all+=("$(max_rss "less-rss$run" "$first_words" less "$text")")
done
q_rss=$(median "${q_all[@]}")
l_rss=$(median "${l_all[@]}")
q_idle=$(idle_cpu quire-idle "$book")
l_idle=$(idle_cpu less-idle less "$text")

echo "quire and less on $(basename "$text") at 80 x 25 ($TERM)"
printf '%-42s %12s %12s %8s\n' "" quire less "q/l"
printf '%-42s %12s %12s %8s\n' "bytes, first screen" "$q_first" "$l_first" "$(ratio "$q_first" "$l_first")"
printf '%-42s %12s %12s %8s\n' "bytes, first key (a Down; the hint goes)" "$q_key" "$l_key" "$(ratio "$q_key" "$l_key")"
printf '%-42s %12s %12s %8s\n' "bytes, one Down" "$q_down" "$l_down" "$(ratio "$q_down" "$l_down")"
printf '%-42s %12s %12s %8s\n' "bytes, one PgDn" "$q_pgdn" "$l_pgdn" "$(ratio "$q_pgdn" "$l_pgdn")"
printf '%-42s %12s %12s %8s\n' "instructions, first screen and exit" "$q_ins" "$l_ins" "$(ratio "$q_ins" "$l_ins")"
printf '%-42s %12s %12s %8s\n' "maximum resident memory, KB (median)" "$q_rss" "$l_rss" "$(ratio "$q_rss" "$l_rss")"
printf '%-42s %s\n' "  quire's runs, lowest first" "$(printf '%s\n' "${q_all[@]}" | sort -n | paste -sd' ')"
printf '%-42s %s\n' "  less's runs, lowest first" "$(printf '%s\n' "${l_all[@]}" | sort -n | paste -sd' ')"
printf '%-42s %12s %12s\n' "CPU seconds over ${idle_seconds} idle seconds" "$q_idle" "$l_idle"
printf '%-42s %12s %12s\n' "bytes on disk: the book / the text" "$(stat -c %s "$book")" "$(stat -c %s "$text")"
printf '%-42s %12s\n' "  of the book, its image (the two blocks)" "$((36946 + 64512))"

# Every book is a copy of the viewer: the GPL-3 book is held to 300 KB.
status=0
book_bytes=$(stat -c %s "$book")
if [ "$book_bytes" -le 300000 ]; then
  echo "the book's size, at most 300 KB: met ($book_bytes bytes)"
else
  echo "the book's size, at most 300 KB: MISSED ($book_bytes bytes)"
  status=1
fi

# The goals: start-up (instructions where callgrind counted them) and
# resident memory at or under less's.
over() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a != "-" && b != "-" && a + 0 > b + 0) }'; }
if over "$q_ins" "$l_ins"; then
  echo "instructions, first screen and exit, at or under less's: MISSED"
  status=1
fi
if over "$q_rss" "$l_rss"; then
  echo "maximum resident memory at or under less's: MISSED"
  status=1
fi
exit $status
