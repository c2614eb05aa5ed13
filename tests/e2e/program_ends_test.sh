#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# How programs end, in a real terminal: "Executing" stands on the top line
# of a cleared screen with the name as written; a program that fails says
# so above the return prompt, which hides the cursor and waits even with
# -P; a program that ignores SIGTERM, and its child, are gone soon after
# the viewer is sent SIGTERM, and the terminal is given back only then; a
# closed terminal ends the viewer and a program that ignores the hang-up;
# SIGQUIT gives the terminal back like SIGTERM, and SIGINT or SIGQUIT sent
# to the viewer while a program runs end both; a program that cannot be
# executed leaves the viewer in charge of the terminal; a viewer stopped
# with its program (Ctrl-Z) and sent on with bg or kill in a job-control
# shell never takes the terminal from the shell; a viewer started in the
# background ends on kill %1 and shows its page on fg.
. "$(dirname "$0")/lib.sh"

work="$E2E_TMP/work"
mkdir -p "$work"

cat >"$work/fails" <<'EOS'
#!/bin/sh
echo "fails: some output"
exit 7
EOS
cat >"$work/Stubborn" <<'EOS'
#!/bin/sh
trap '' TERM
sleep 60 &
echo "$$ $!" >"$PWD/stubborn.tmp"
mv "$PWD/stubborn.tmp" "$PWD/stubborn.pids"
echo "stubborn: running"
wait
wait
EOS
cat >"$work/deaf" <<'EOS'
#!/bin/sh
trap '' TERM HUP
sleep 60 &
echo "$$ $!" >"$PWD/deaf.tmp"
mv "$PWD/deaf.tmp" "$PWD/deaf.pids"
echo "deaf: running"
wait
wait
EOS
chmod 755 "$work/fails" "$work/Stubborn" "$work/deaf"
echo "echo never runs" >"$work/plain"  # not executable
cat >"$work/sleeper" <<'EOS'
#!/bin/sh
sleep 60 &
echo "$$ $!" >"$PWD/sleeper.tmp"
mv "$PWD/sleeper.tmp" "$PWD/sleeper.pids"
echo "sleeper: running"
wait
EOS
chmod 755 "$work/sleeper"

bind() {  # bind OUT: the book read from stdin
  cat >"$E2E_TMP/src.txt"
  "$QUIRE_BUILD/quire-bind" --viewer "$QUIRE_BUILD/quire_unbound" \
    "$E2E_TMP/src.txt" -o "$1" || { echo "cannot bind a test book"; exit 1; }
}
{ echo ".title Programs"; echo "Line 1"; echo "[X -P:./fails]Fails"
  echo "Line 3"; } | bind "$E2E_TMP/fails"
{ echo ".title Programs"; echo "Line 1"; echo "[X:./Stubborn]Stubborn"
  echo "Line 3"; } | bind "$E2E_TMP/stubborn"
{ echo ".title Programs"; echo "Line 1"; echo "[X:./deaf]Deaf"
  echo "Line 3"; } | bind "$E2E_TMP/deaf"
{ echo ".title Programs"; echo "Line 1"; echo "[X:./plain]Plain"
  echo "Line 3"; } | bind "$E2E_TMP/plain"
{ echo ".title Programs"; echo "Line 1"; echo "[X:./sleeper]Sleeper"
  echo "Line 3"; } | bind "$E2E_TMP/sleeper"

start() {  # start BOOK: in the work directory, after some shell output
  e2e_start 80 25 env -C "$work" sh -c 'echo "earlier shell output"; exec "$0"' "$1"
  e2e_wait_for "Programs" || e2e_fail "$1 did not start"
}
alive() { [ -d "/proc/$1" ] && ! grep -q '^State:.*Z' "/proc/$1/status" 2>/dev/null; }

# --- a failing program: a cleared screen, its status, the prompt waits
start "$E2E_TMP/fails"
for run in 1 2; do
  e2e_run_line
  e2e_wait_for "Press any key to return to text viewer" ||
    e2e_fail "run $run: no return prompt after a failed -P run"
  [ "$(e2e_row 1)" = "Executing ./fails" ] ||
    e2e_fail "run $run: top line is \"$(e2e_row 1)\""
  [ "$(e2e_row 2)" = "fails: some output" ] || e2e_fail "run $run: row 2 is \"$(e2e_row 2)\""
  [ "$(e2e_row 3)" = "quire: ./fails ended with status 7" ] ||
    e2e_fail "run $run: no status line: \"$(e2e_row 3)\""
  e2e_screen | grep -q "earlier shell output" && e2e_fail "run $run: the screen was not cleared"
  [ "$(e2e_screen | grep -c "fails: some output")" = 1 ] ||
    e2e_fail "run $run: an earlier run's output is still in view"
  [ "$(e2e_pane '#{cursor_flag}')" = 0 ] || e2e_fail "run $run: the cursor shows at the prompt"
  e2e_keys Space
  e2e_wait_for "<Q>uit" || e2e_fail "run $run: the viewer did not come back"
done
e2e_keys q
[ "$(e2e_wait_exit)" = 0 ] || e2e_fail "the viewer did not end with 0"
e2e_stop

# --- a file that cannot be executed: the child took the terminal before its
# exec failed; the viewer takes it back rather than being stopped by it
start "$E2E_TMP/plain"
for run in 1 2; do
  e2e_run_line
  e2e_wait_for "Cannot execute ./plain" || e2e_fail "run $run: no \"Cannot execute\""
  e2e_keys Space
  e2e_wait_for "<Q>uit" || e2e_fail "run $run: the viewer did not come back"
done
e2e_keys q
[ "$(e2e_wait_exit)" = 0 ] || e2e_fail "cannot execute: the viewer did not end with 0"
e2e_stop

# --- SIGTERM while a program that ignores it runs: all of it ends
start "$E2E_TMP/stubborn"
pid=$(e2e_viewer_pid)
e2e_run_line
for ((i = 0; i < 200; i++)); do [ -s "$work/stubborn.pids" ] && break; sleep 0.05; done
read -r program child <"$work/stubborn.pids" || e2e_fail "the program did not run"
e2e_wait_for "stubborn: running" || e2e_fail "no output of the program"
kill -TERM "$pid"
status=$(e2e_wait_exit 8)
[ "$status" = 143 ] || e2e_fail "SIGTERM: status $status, want 143"
# The viewer ended only after the program and its child had.
alive "$program" && e2e_fail "the program outlived the viewer"
alive "$child" && e2e_fail "the program's child outlived the viewer"
kill -KILL "$program" "$child" 2>/dev/null
# The wrapper reads the modes after it has noted the status.
e2e_wait_for "command ended" || e2e_fail "SIGTERM: the wrapper did not go on"
e2e_modes_restored || e2e_fail "SIGTERM: terminal modes not restored"
e2e_stop

# --- the terminal closes while a program that ignores the hang-up runs:
# the viewer ends, and the program with it
start "$E2E_TMP/deaf"
pid=$(e2e_viewer_pid)
e2e_run_line
for ((i = 0; i < 200; i++)); do [ -s "$work/deaf.pids" ] && break; sleep 0.05; done
read -r program child <"$work/deaf.pids" || e2e_fail "hang-up: the program did not run"
e2e_wait_for "deaf: running" || e2e_fail "hang-up: no output of the program"
e2e_tmux kill-session -t e2e
for ((i = 0; i < 100; i++)); do
  alive "$pid" || alive "$program" || alive "$child" || break
  sleep 0.05
done
alive "$pid" && e2e_fail "hang-up: the viewer lives on"
alive "$program" && e2e_fail "hang-up: the program lives on"
alive "$child" && e2e_fail "hang-up: the program's child lives on"
kill -KILL "$pid" "$program" "$child" 2>/dev/null
e2e_stop

# --- Ctrl-Z while a program runs, in an interactive shell: after bg the
# viewer stops again and the shell keeps the terminal; kill %1 ends the
# viewer, the program and its child, and the shell still has the terminal
e2e_start 80 25 env -C "$work" PS1='$ ' bash --norc --noprofile -i
e2e_wait_for '$' || e2e_fail "job control: no shell prompt"
e2e_keys -l "$E2E_TMP/sleeper"
e2e_keys Enter
e2e_wait_for "Programs" || e2e_fail "job control: the book did not start"
e2e_run_line
for ((i = 0; i < 200; i++)); do [ -s "$work/sleeper.pids" ] && break; sleep 0.05; done
read -r program child <"$work/sleeper.pids" || e2e_fail "job control: the program did not run"
e2e_wait_for "sleeper: running" || e2e_fail "job control: no output of the program"
e2e_keys C-z
e2e_wait_for "Stopped" || e2e_fail "job control: Ctrl-Z did not stop the job"
e2e_keys -l "bg"
e2e_keys Enter
sleep 0.5
e2e_keys -l "echo shell-after-bg"
e2e_keys Enter
e2e_wait_for "shell-after-bg" 5 || e2e_fail "job control: the shell lost the terminal after bg"
e2e_keys -l "kill %1"
e2e_keys Enter
for ((i = 0; i < 100; i++)); do alive "$program" || alive "$child" || break; sleep 0.05; done
alive "$program" && e2e_fail "job control: the program outlived the viewer"
alive "$child" && e2e_fail "job control: the program's child outlived the viewer"
kill -KILL "$program" "$child" 2>/dev/null
e2e_keys -l "echo shell-after-kill"
e2e_keys Enter
e2e_wait_for "shell-after-kill" 5 || e2e_fail "job control: the shell lost the terminal after kill"
# Started in the background it stops before touching the terminal; kill %1
# ends it (its SIGCONT must not just stop it again), fg brings it up.
e2e_keys -l "clear; $E2E_TMP/fails & echo \"bg-pid=\$!\""
e2e_keys Enter
e2e_wait_for "bg-pid=" || e2e_fail "job control: no background job"
pid=$(e2e_screen | sed -n 's/^bg-pid=\([0-9]*\).*/\1/p' | tail -1)
sleep 0.5
e2e_keys -l "kill %1"
e2e_keys Enter
for ((i = 0; i < 60; i++)); do alive "$pid" || break; sleep 0.05; done
alive "$pid" && { e2e_fail "job control: kill %1 did not end a viewer started in the background"; kill -KILL "$pid"; }
e2e_keys -l "clear; $E2E_TMP/fails &"
e2e_keys Enter
sleep 0.5
e2e_keys -l "fg"
e2e_keys Enter
e2e_wait_for "<Q>uit" || e2e_fail "job control: fg did not bring up the viewer"
e2e_keys q
e2e_keys -l "echo shell-after-fg"
e2e_keys Enter
e2e_wait_for "shell-after-fg" 5 || e2e_fail "job control: the shell did not come back after q"
e2e_stop

# --- SIGINT and SIGQUIT sent to the viewer while a program runs: the
# program is passed the signal and the viewer ends by it (Ctrl-C typed at
# the terminal reaches the program alone; see programs_test)
for sig in INT QUIT; do
  rm -f "$work/sleeper.pids"
  start "$E2E_TMP/sleeper"
  pid=$(e2e_viewer_pid)
  e2e_run_line
  for ((i = 0; i < 200; i++)); do [ -s "$work/sleeper.pids" ] && break; sleep 0.05; done
  read -r program child <"$work/sleeper.pids" || e2e_fail "SIG$sig: the program did not run"
  e2e_wait_for "sleeper: running" || e2e_fail "SIG$sig: no output of the program"
  kill -"$sig" "$pid"
  status=$(e2e_wait_exit 8)
  [ "$status" = $((128 + $(kill -l "$sig"))) ] || e2e_fail "SIG$sig during a run: status $status"
  alive "$program" && e2e_fail "SIG$sig: the program outlived the viewer"
  alive "$child" && e2e_fail "SIG$sig: the program's child outlived the viewer"
  kill -KILL "$pid" "$program" "$child" 2>/dev/null
  e2e_stop
done

# --- SIGQUIT while the page shows: the terminal comes back
start "$E2E_TMP/fails"
pid=$(e2e_viewer_pid)
kill -QUIT "$pid"
status=$(e2e_wait_exit)
[ "$status" = 131 ] || e2e_fail "SIGQUIT: status $status, want 131"
e2e_wait_for "command ended" || e2e_fail "SIGQUIT: the wrapper did not go on"
e2e_modes_restored || { diff "$E2E_TMP/stty.before" "$E2E_TMP/stty.after"; e2e_fail "SIGQUIT: terminal modes not restored"; }
[ "$(e2e_pane '#{alternate_on}')" = 0 ] || e2e_fail "SIGQUIT: the viewer's screen is left"
e2e_stop

e2e_finish
