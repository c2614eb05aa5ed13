#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every signal whose default ends the process gives the terminal back (its
# own modes, off the alternate screen, the cursor shown) and then ends the
# viewer by that signal; faults (SIGSEGV, SIGABRT, ...) as well. And modes a
# program turns on (mouse reporting, keypad and cursor-key modes, a hidden
# cursor) are off again when the page comes back and after the viewer ends.
. "$(dirname "$0")/lib.sh"

book=$E2E_TMP/book
{ echo ".title Signals"; for ((i = 1; i <= 40; i++)); do echo "Line $i"; done; } >"$E2E_TMP/book.txt"
e2e_bind "$E2E_TMP/book.txt" "$book"
given_back() {  # given_back WHAT: the terminal as it was before the viewer
  e2e_modes_restored || e2e_fail "$1: terminal modes not restored"
  [ "$(e2e_pane '#{alternate_on}')" = 0 ] || e2e_fail "$1: still on the alternate screen"
  [ "$(e2e_pane '#{cursor_flag}')" = 1 ] || e2e_fail "$1: cursor left hidden"
}

for sig in USR1 USR2 ALRM PIPE XCPU VTALRM PROF RTMIN SEGV BUS FPE ILL ABRT; do
  e2e_start 80 25 bash -c 'ulimit -c 0; exec "$0"' "$book"  # no core files
  e2e_wait_for "<Q>uit" || { e2e_fail "SIG$sig: the book did not start"; e2e_stop; continue; }
  pid=$(e2e_viewer_pid)
  kill -"$sig" "$pid"
  status=$(e2e_wait_exit)
  [ "$status" = $((128 + $(kill -l "$sig"))) ] || e2e_fail "SIG$sig: status $status"
  e2e_wait_for "command ended" || e2e_fail "SIG$sig: the wrapper did not go on"
  given_back "SIG$sig"
  e2e_stop
done

# A program that leaves modes on: they are off on the page and after Q.
work=$E2E_TMP/work
mkdir -p "$work"
cat >"$work/modes" <<'EOS'
#!/bin/sh
printf '\033[?1000h\033[?1002h\033[?1006h\033[?2004h\033[?1h\033=\033[?25l'
EOS
chmod 755 "$work/modes"
{ echo ".title Modes"; echo "[X -P:./modes]Leave modes on"; echo "Line 2"; } >"$E2E_TMP/modes.txt"
e2e_bind "$E2E_TMP/modes.txt" "$E2E_TMP/modes"
e2e_start 80 25 env -C "$work" "$E2E_TMP/modes"
e2e_wait_for "Leave modes on" || e2e_fail "modes: the book did not start"
e2e_run_line
e2e_wait_for "<Q>uit" || e2e_fail "modes: the page did not come back"
sleep 0.3
for flag in mouse_any_flag mouse_sgr_flag keypad_flag keypad_cursor_flag; do
  [ "$(e2e_pane "#{$flag}")" = 0 ] || e2e_fail "modes: $flag still on after the program"
done
# The page keeps its own cursor: hidden.
[ "$(e2e_pane '#{cursor_flag}')" = 0 ] || e2e_fail "modes: the page shows the cursor"
e2e_keys q
[ "$(e2e_wait_exit)" = 0 ] || e2e_fail "modes: the viewer did not end with 0"
for flag in mouse_any_flag mouse_sgr_flag keypad_flag keypad_cursor_flag; do
  [ "$(e2e_pane "#{$flag}")" = 0 ] || e2e_fail "modes: $flag still on after Q"
done
given_back "modes"
e2e_stop

e2e_finish
