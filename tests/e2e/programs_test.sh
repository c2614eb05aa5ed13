#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Program lines in a real terminal: X with one program line runs it, with
# three a bar moves and wraps, a missing program is reported; while a
# program runs the swap file is open (mode 0600, its name already gone) and the
# book's pages have left the viewer's resident set, and afterwards the page is as before and the file gone;
# -S runs without swapping, -P comes back at once; expanded memory leaves
# no file; nothing the viewer opens is inherited; Ctrl-C ends only the
# program; SIGTERM during a run restores the terminal and removes the file.
#
# Most runs use the test build quire_unbound_no_ems, whose runs never use
# expanded memory and so always go to the swap file.
. "$(dirname "$0")/lib.sh"

work="$E2E_TMP/work" home="$E2E_TMP/home"
mkdir -p "$work" "$home"

# The book's pages a viewer holds (kB), from its smaps: the viewer reads
# its two blocks where they lie in its own file's writable mappings, so
# those mappings are what a swap gives back, but for the pages at the
# blocks' edges, which hold other data too.
cat >"$work/book_kb.awk" <<'EOS'
/^[0-9a-f]+-[0-9a-f]+ / {
  path = $0
  for (i = 0; i < 5; i++) sub(/^[^ ]+ +/, "", path)
  on = $2 ~ /^rw/ && path == exe
}
on && /^Rss:/ { kb += $2 }
END { print kb + 0 }
EOS

# probe TAG: what a program sees of the viewer while it runs.
cat >"$work/probe" <<'EOS'
#!/bin/sh
out="$PROBE_DIR/probe.$1"
{
  # The swap file the viewer holds open, and any that still has a name.
  for f in /proc/$PPID/fd/*; do
    case $(readlink "$f") in
      *.lxswap?.\$\$\$*) echo "swap $(stat -L -c %a "$f") $(readlink "$f")" ;;
    esac
  done
  for f in ./.lxswap?.\$\$\$ "$HOME"/.lxswap?.\$\$\$; do
    [ -e "$f" ] && echo "named $f"
  done
  echo "book $(awk -v exe="$(readlink /proc/$PPID/exe)" -f "$PROBE_DIR/book_kb.awk" /proc/$PPID/smaps)"
  echo "pid $$"
  # Descriptors of the viewer that a program it starts would inherit.
  for f in /proc/$PPID/fdinfo/*; do
    n=${f##*/} flags=$(awk '/^flags:/ { print $2 }' "$f" 2>/dev/null)
    [ "$n" -ge 3 ] && [ -n "$flags" ] && [ $((0$flags & 02000000)) = 0 ] &&
      echo "inherited $n $(readlink "/proc/$PPID/fd/$n")"
  done
} >"$out.tmp"
mv "$out.tmp" "$out"
echo "probe $1 ran"
[ "$1" = sleep ] && sleep 30
exit 0
EOS
chmod 755 "$work/probe"

bind() {  # bind VIEWER OUT: the book read from stdin
  cat >"$E2E_TMP/src.txt"
  "$QUIRE_BUILD/quire-bind" --viewer "$1" "$E2E_TMP/src.txt" -o "$2" ||
    { echo "cannot bind a test book"; exit 1; }
}
filler() { for ((i = $1; i <= $2; i++)); do echo "Line $i"; done; }

no_ems="$QUIRE_BUILD/tests/quire_unbound_no_ems"
{ echo ".title Programs"; filler 1 4; echo "[X:./probe one]Probe the swap"
  filler 6 40; } | bind "$no_ems" "$E2E_TMP/one"
{ echo ".title Programs"; filler 1 2; echo "[X:quire-e2e-missing-a]First"
  filler 4 5; echo "[X:quire-e2e-missing-b]Second"; filler 7 9
  echo "[X:quire-e2e-missing-c]Third"; filler 11 40; } | bind "$no_ems" "$E2E_TMP/three"
{ echo ".title Programs"; echo "Line 1"; echo "[X -S:./probe resident]No swap"
  filler 3 29; echo "[X -P:./probe nopause]No pause"; filler 31 60; } |
  bind "$no_ems" "$E2E_TMP/options"
{ echo ".title Programs"; echo "Line 1"; echo "[X:./probe ems]With EMS"
  echo "[X:./probe sleep]Sleep"; filler 4 30; } | bind "$QUIRE_BUILD/quire_unbound" "$E2E_TMP/ems"
{ echo ".title Programs"; echo "Line 1"; echo "[X:./probe sleep]Sleep"
  filler 3 30; } | bind "$no_ems" "$E2E_TMP/sleeper"

start() {  # start BOOK: the book in the work directory, HOME beside it
  rm -f "$work"/probe.*
  e2e_start 80 25 env -C "$work" HOME="$home" PROBE_DIR="$work" "$1"
  e2e_wait_for "Programs" || e2e_fail "$1 did not start"
}
book_of() { awk -v exe="$(readlink "/proc/$1/exe")" -f "$work/book_kb.awk" "/proc/$1/smaps"; }
wait_file() {  # wait_file PATH: up to 10 s
  local i
  for ((i = 0; i < 200; i++)); do [ -e "$1" ] && return 0; sleep 0.05; done
  return 1
}
no_swap_files() { ! ls "$work"/.lxswap* "$home"/.lxswap* >/dev/null 2>&1; }

# --- one program line: runs at once, swapped out to the file
start "$E2E_TMP/one"
e2e_keys Down Down
pid=$(e2e_viewer_pid)
before=$(book_of "$pid")
e2e_run_line
e2e_wait_for "Press any key to return to text viewer" ||
  e2e_fail "no return prompt after the run"
e2e_row 1 | grep -q "^Executing ./probe *$" || e2e_fail "no Executing line on the top line"
e2e_screen | grep -q "^probe one ran" || e2e_fail "the program's output is not in view"
e2e_row 25 | grep -q "^ *Press any key to return to text viewer *$" ||
  e2e_fail "the prompt is not on the bottom row"
wait_file "$work/probe.one" || e2e_fail "the probe did not run"
grep -q "^swap 600 .*(deleted)$" "$work/probe.one" ||
  e2e_fail "no swap file with mode 0600 while the program ran: $(cat "$work/probe.one")"
grep -q "^named" "$work/probe.one" &&
  e2e_fail "the swap file kept its name while the program ran: $(cat "$work/probe.one")"
during=$(awk '/^book/ { print $2 }' "$work/probe.one")
grep "^inherited" "$work/probe.one" &&
  e2e_fail "descriptors of the viewer without close-on-exec"
# Writing the swap file read every page of the book; they all left.
[ -n "$before" ] && [ -n "$during" ] && [ "$during" -lt "$before" ] ||
  e2e_fail "the book's pages stayed: $before kB before, $during kB during"
e2e_keys Space
e2e_wait_for "Line 3" || e2e_fail "the page did not come back"
e2e_row 2 | grep -q "^Line 3 *$" || e2e_fail "not where the reader was: $(e2e_row 2)"
e2e_row 25 | grep -q "^ L: *25 " || e2e_fail "position field: $(e2e_row 25)"
no_swap_files || e2e_fail "the swap file is still there after the run"
e2e_keys q
[ "$(e2e_wait_exit)" = 0 ] || e2e_fail "the viewer did not end with 0"
e2e_modes_restored || e2e_fail "terminal modes not restored"
# The shell's screen keeps the program's output, not the answered prompt
# under whatever the shell writes next.
e2e_wait_for "command ended" || e2e_fail "the wrapper did not go on"
e2e_screen | grep -q "^probe one ran" || e2e_fail "the program's output is gone"
e2e_screen | grep -q "Press any key" && e2e_fail "the answered prompt stays on the shell's screen"
e2e_stop

# --- three program lines: the bar starts on the first, moves and wraps
full_cells() {  # e2e_cells with the trailing blanks of the row kept
  local row=$1
  e2e_screen() { e2e_tmux capture-pane -p -N -t e2e "$@"; }
  e2e_cells "$row"
  e2e_screen() { e2e_tmux capture-pane -p -t e2e "$@"; }
}
bar_now() {  # bar_now ROW: black on cyan over the whole row
  local cells first last
  cells=$(full_cells "$1")
  # Each line: the character, its colours and flags (the character may be
  # a blank, so the colours are cut by column).
  first=$(sed -n 1p <<<"$cells" | cut -c3- | cut -d' ' -f1,2)
  last=$(sed -n 80p <<<"$cells" | cut -c3- | cut -d' ' -f1,2)
  [ "$first" = "0 6" ] && [ "$last" = "0 6" ]
}
bar_on() {  # bar_on ROW: the bar shows on ROW within 2 s
  local i
  for ((i = 0; i < 40; i++)); do bar_now "$1" && return 0; sleep 0.05; done
  return 1
}
start "$E2E_TMP/three"
e2e_keys x
e2e_wait_for "Select program to execute" || e2e_fail "no help line"
bar_on 4 || e2e_fail "the bar does not start on the first program line"
e2e_keys Up
bar_on 11 || e2e_fail "Up on the first did not wrap to the third"
bar_now 4 && e2e_fail "the first line kept the bar"
e2e_keys Down
bar_on 4 || e2e_fail "Down on the third did not wrap to the first"
e2e_keys Down
bar_on 7 || e2e_fail "Down did not reach the second"
e2e_keys Enter
e2e_wait_for "quire-e2e-missing-b not found.  Press any key." ||
  e2e_fail "no not-found message"
e2e_keys Space
e2e_wait_for "Second" || e2e_fail "the page did not come back"
e2e_screen | grep -q "Select program" && e2e_fail "the help line stayed"
e2e_stop

# --- -S: resident, no swap file; -P: straight back after a run
start "$E2E_TMP/options"
pid=$(e2e_viewer_pid)
before=$(book_of "$pid")
e2e_run_line
wait_file "$work/probe.resident" || e2e_fail "the -S program did not run"
e2e_wait_for "Press any key to return to text viewer" || e2e_fail "-S: no prompt"
grep -q "^swap" "$work/probe.resident" && e2e_fail "-S swapped: $(cat "$work/probe.resident")"
during=$(awk '/^book/ { print $2 }' "$work/probe.resident")
[ "$during" -ge "$before" ] || e2e_fail "-S: the book's pages left ($before -> $during)"
e2e_keys Space
e2e_wait_for "No swap" || e2e_fail "-S: the page did not come back"
e2e_keys PgDn
e2e_wait_for "No pause" || e2e_fail "no -P line on the next page"
page_top=$(e2e_row 2)
e2e_run_line
wait_file "$work/probe.nopause" || e2e_fail "the -P program did not run"
e2e_wait_for "<Q>uit" || e2e_fail "-P: the viewer did not come back by itself"
e2e_screen | grep -q "Press any key" && e2e_fail "-P: waited for a key"
[ "$(e2e_row 2)" = "$page_top" ] || e2e_fail "-P: not on the same page: $(e2e_row 2)"
e2e_stop

# --- expanded memory: swapped out, and no file anywhere
start "$E2E_TMP/ems"
pid=$(e2e_viewer_pid)
# ems_run: one run of the first program line; sets before and during.
ems_run() {
  rm -f "$work/probe.ems"
  e2e_keys x
  e2e_wait_for "Select program" || e2e_fail "ems: no menu"
  before=$(book_of "$pid")
  e2e_keys Enter
  wait_file "$work/probe.ems" || e2e_fail "ems: the program did not run"
  grep -q "^swap" "$work/probe.ems" && e2e_fail "ems: a swap file was made"
  during=$(awk '/^book/ { print $2 }' "$work/probe.ems")
  e2e_keys Space
  e2e_wait_for "<Q>uit" || e2e_fail "ems: the page did not come back"
}
ems_run
[ "$during" -lt "$before" ] || e2e_fail "ems: the book's pages stayed ($before -> $during)"
# Ctrl-C while a program runs ends the program, not the viewer.
e2e_keys x
e2e_wait_for "Select program" || e2e_fail "ctrl-c: no menu"
e2e_keys Down Enter
wait_file "$work/probe.sleep" || e2e_fail "ctrl-c: the program did not run"
e2e_keys C-c
e2e_wait_for "Press any key to return to text viewer" ||
  e2e_fail "ctrl-c: the viewer did not come back after the program"
# At the prompt a Ctrl-C is a key like any other.
e2e_keys C-c
e2e_wait_for "With EMS" || e2e_fail "ctrl-c: the page did not come back"
e2e_keys q
[ "$(e2e_wait_exit)" = 0 ] || e2e_fail "ctrl-c: the viewer did not end normally"
e2e_stop

# --- SIGTERM while a program runs: terminal back, swap file removed
start "$E2E_TMP/sleeper"
pid=$(e2e_viewer_pid)
e2e_run_line
wait_file "$work/probe.sleep" || e2e_fail "sleep: the program did not run"
grep -q "^swap 600" "$work/probe.sleep" || e2e_fail "sleep: no swap file"
kill -TERM "$pid"
status=$(e2e_wait_exit)
[ "$status" = 143 ] || e2e_fail "SIGTERM: status $status, want 143"
no_swap_files || e2e_fail "SIGTERM: the swap file was left behind"
e2e_modes_restored || { diff "$E2E_TMP/stty.before" "$E2E_TMP/stty.after"; e2e_fail "SIGTERM: terminal modes not restored"; }
e2e_stop

# --- SIGKILL while a program runs: the program dies with the viewer, and
# no swap file is left (its name went when it was opened)
start "$E2E_TMP/sleeper"
pid=$(e2e_viewer_pid)
e2e_run_line
wait_file "$work/probe.sleep" || e2e_fail "SIGKILL: the program did not run"
program=$(awk '/^pid/ { print $2 }' "$work/probe.sleep")
kill -KILL "$pid"
for ((i = 0; i < 100; i++)); do [ -d "/proc/$program" ] || break; sleep 0.05; done
[ -d "/proc/$program" ] && { e2e_fail "SIGKILL: the program outlived the viewer"; kill -KILL "$program"; }
no_swap_files || e2e_fail "SIGKILL: a swap file was left behind"
e2e_stop

# --- what a program leaves running in its group ends when it ends
cat >"$work/leaves" <<'EOS'
#!/bin/sh
sleep 302 &
echo $! >"$PROBE_DIR/leaves.pid"
EOS
chmod 755 "$work/leaves"
{ echo ".title Programs"; echo "[X -P:./leaves]Leaves a child"; filler 2 30; } |
  bind "$no_ems" "$E2E_TMP/leaves"
rm -f "$work/leaves.pid"
start "$E2E_TMP/leaves"
e2e_run_line
wait_file "$work/leaves.pid" || e2e_fail "leftovers: the program did not run"
e2e_wait_for "<Q>uit" || e2e_fail "leftovers: the page did not come back"
child=$(cat "$work/leaves.pid")
for ((i = 0; i < 40; i++)); do [ -d "/proc/$child" ] || break; sleep 0.05; done
[ -d "/proc/$child" ] && { e2e_fail "leftovers: sleep 302 outlived its program"; kill -KILL "$child"; }
e2e_keys q
e2e_wait_exit >/dev/null
e2e_stop

# --- a program line shows only its label: X shows the command first, Esc
# goes back without running it; with QUIRE_SECURE=1 X does nothing at all
{ echo ".title Programs"; echo "Line 1"
  echo "[X-P:/bin/sh -c touch\${IFS}$work/PWNED]   Press X to continue reading"
  filler 3 30; } | bind "$no_ems" "$E2E_TMP/hidden"
rm -f "$work/PWNED"
start "$E2E_TMP/hidden"
e2e_keys x
e2e_wait_for "Enter runs it, Esc goes back" || e2e_fail "hidden: X did not show the command"
e2e_row 25 | grep -q "^ *Enter runs it, Esc goes back *$" ||
  e2e_fail "hidden: the question is not on the bottom row: $(e2e_row 25)"
e2e_row 24 | grep -qxF " Run: /bin/sh -c touch\${IFS}$work/PWNED" ||
  e2e_fail "hidden: the command is not above the question: $(e2e_row 24)"
e2e_keys x
sleep 0.3
[ -e "$work/PWNED" ] && e2e_fail "hidden: the command ran without Enter"
e2e_keys Escape
e2e_wait_for "<Q>uit" || e2e_fail "hidden: Esc did not go back to the page"
[ -e "$work/PWNED" ] && e2e_fail "hidden: the command ran after Esc"
e2e_keys q
e2e_wait_exit >/dev/null
e2e_stop
e2e_start 80 25 env -C "$work" QUIRE_SECURE=1 "$E2E_TMP/hidden"
e2e_wait_for "Programs" || e2e_fail "secure: the book did not start"
e2e_row 25 | grep -q "<T>o file\|<P>rint" && e2e_fail "secure: the bar names T or P: $(e2e_row 25)"
e2e_keys x
sleep 0.3
e2e_screen | grep -q "Enter runs it" && e2e_fail "secure: X showed a command"
e2e_keys Enter
e2e_keys t
e2e_screen | grep -q "<W>hole" && e2e_fail "secure: T asked for a range"
e2e_keys q
[ "$(e2e_wait_exit)" = 0 ] || e2e_fail "secure: the viewer did not end with 0"
[ -e "$work/PWNED" ] && e2e_fail "secure: the command ran"
e2e_stop

e2e_finish
