# SPDX-License-Identifier: MIT
# Shared helpers for the real-terminal tests. Source it from a
# tests/e2e/*_test.sh script:
#
#   . "$(dirname "$0")/lib.sh"
#   e2e_start 80 25 "$QUIRE_BUILD/quire"
#   e2e_wait_for "Quit" || e2e_fail "no bottom bar"
#   e2e_keys PgDn
#   e2e_screen | grep -q ... || e2e_fail "..."
#   e2e_finish
#
# Every test gets its own tmux server (a private socket), so tests run in
# parallel and never touch the developer's own tmux. The server is killed on
# exit whatever the outcome.

set -u

: "${QUIRE_BUILD:?QUIRE_BUILD must name the build directory}"
: "${QUIRE_SOURCE:=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"

E2E_NAME=$(basename "$0" .sh)
E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/quire-e2e.XXXXXX")
E2E_SOCKET="quire-e2e-$$"
E2E_FAILED=0
E2E_TERM=${E2E_TERM:-tmux-256color}
export LANG=${E2E_LANG:-C.UTF-8} LC_ALL=${E2E_LANG:-C.UTF-8}
# Where the books keep the reader's place: never the developer's own.
export XDG_STATE_HOME=$E2E_TMP/state

e2e_tmux() { tmux -L "$E2E_SOCKET" -f /dev/null "$@"; }

e2e_cleanup() {
  e2e_tmux kill-server >/dev/null 2>&1 || true
  rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT

e2e_fail() {
  echo "FAIL [$E2E_NAME]: $*" >&2
  echo "--- screen:" >&2
  e2e_screen >&2 || true
  E2E_FAILED=1
}

# e2e_start COLS ROWS COMMAND [ARGS...]
# Starts COMMAND in a fresh tmux window of the given size. The command runs
# under a small wrapper that records the terminal's modes before and after
# (stty -a) and the exit status, in $E2E_TMP; the status comes last, so
# that once it is there the modes after are too.
e2e_start() {
  local cols=$1 rows=$2
  shift 2
  local cmd
  printf -v cmd '%q ' "$@"
  cat >"$E2E_TMP/run.sh" <<EOS
stty -a >"$E2E_TMP/stty.before" 2>&1
$cmd
status=\$?
stty -a >"$E2E_TMP/stty.after" 2>&1
echo \$status >"$E2E_TMP/status"
echo "[e2e: command ended]"
sleep 600
EOS
  e2e_tmux new-session -d -s e2e -x "$cols" -y "$rows" \
    "env TERM=$E2E_TERM ${E2E_ENV:-} bash $E2E_TMP/run.sh"
  e2e_tmux set-option -g status off >/dev/null
  e2e_tmux resize-window -t e2e -x "$cols" -y "$rows" >/dev/null 2>&1 || true
}

# e2e_stop: ends the session started by e2e_start (whatever still runs in
# it), so that the next e2e_start begins afresh. E2E_TERM and E2E_ENV (extra
# VAR=value words for the command's environment) are read by e2e_start.
e2e_stop() {
  e2e_tmux kill-session -t e2e >/dev/null 2>&1 || true
  rm -f "$E2E_TMP/status" "$E2E_TMP/stty.before" "$E2E_TMP/stty.after"
}

# e2e_pane FORMAT: a tmux format of the pane, such as '#{alternate_on}'
# or '#{cursor_x},#{cursor_y}'.
e2e_pane() { e2e_tmux display-message -p -t e2e "$1"; }

# e2e_cells ROW: the cells of screen row ROW (1-based) as capture-pane -e
# shows them, one line per cell: "CHAR FG BG FLAGS". FG and BG are colour
# numbers 0..255 or d (the terminal's default); FLAGS holds b (bold),
# u (underline), k (blink), r (reverse) and a (line-drawing set). Rows with
# ASCII characters only. E2E_CELLS_FLAGS adds capture-pane flags (-N keeps
# the blanks at a row's end).
e2e_cells() {
  e2e_screen -e ${E2E_CELLS_FLAGS:-} | LC_ALL=C awk -v want="$1" '
    function sgr(p,   a, m, x, v) {
      if (p == "") p = "0"
      m = split(p, a, ";")
      for (x = 1; x <= m; x++) {
        v = a[x] + 0
        if (v == 0) { fg = "d"; bg = "d"; b = 0; u = 0; k = 0; r = 0 }
        else if (v == 1) b = 1
        else if (v == 4) u = 1
        else if (v == 5) k = 1
        else if (v == 7) r = 1
        else if (v == 22) b = 0
        else if (v == 24) u = 0
        else if (v == 25) k = 0
        else if (v == 27) r = 0
        else if (v >= 30 && v <= 37) fg = v - 30
        else if (v == 39) fg = "d"
        else if (v >= 40 && v <= 47) bg = v - 40
        else if (v == 49) bg = "d"
        else if (v >= 90 && v <= 97) fg = v - 82
        else if (v >= 100 && v <= 107) bg = v - 92
        else if ((v == 38 || v == 48) && a[x + 1] == 5) {
          if (v == 38) fg = a[x + 2] + 0; else bg = a[x + 2] + 0
          x += 2
        }
      }
    }
    BEGIN { fg = "d"; bg = "d"; b = 0; u = 0; k = 0; r = 0; acs = 0 }
    {
      row++; n = length($0); i = 1
      while (i <= n) {
        c = substr($0, i, 1)
        if (c == "\033" && substr($0, i + 1, 1) == "[") {
          j = i + 2; p = ""
          while (j <= n && substr($0, j, 1) ~ /[0-9;]/) { p = p substr($0, j, 1); j++ }
          if (substr($0, j, 1) == "m") sgr(p)
          i = j + 1
          continue
        }
        if (c == "\016") { acs = 1; i++; continue }
        if (c == "\017") { acs = 0; i++; continue }
        if (row == want)
          printf "%s %s %s %s%s%s%s%s\n", c, fg, bg, b ? "b" : "", u ? "u" : "", k ? "k" : "", r ? "r" : "", acs ? "a" : ""
        i++
      }
    }'
}

# e2e_keys KEY... : tmux send-keys names (PgDn, Up, Escape, Enter, C-c, M-c)
# or literal text with -l.
e2e_keys() {
  e2e_tmux send-keys -t e2e "$@"
  sleep "${E2E_KEY_DELAY:-0.15}"
}

# e2e_run_line: X with one program line on screen shows its command with
# the question; Enter runs it.
e2e_run_line() {
  e2e_keys x
  e2e_wait_for "Enter runs it, Esc goes back" || e2e_fail "X did not show the command"
  e2e_keys Enter
}

# The screen as plain text, or with attributes (escape sequences) with -e.
e2e_screen() { e2e_tmux capture-pane -p -t e2e "$@"; }

# e2e_wait_for TEXT [SECONDS]: waits until TEXT shows on the screen.
e2e_wait_for() {
  local text=$1 limit=${2:-10} i
  for ((i = 0; i < limit * 20; i++)); do
    if e2e_screen | grep -qF -- "$text"; then return 0; fi
    sleep 0.05
  done
  return 1
}

# e2e_wait_gone TEXT [SECONDS]: waits until TEXT is no longer on the screen.
e2e_wait_gone() {
  local text=$1 limit=${2:-10} i
  for ((i = 0; i < limit * 20; i++)); do
    if ! e2e_screen | grep -qF -- "$text"; then return 0; fi
    sleep 0.05
  done
  return 1
}

# e2e_wait_exit [SECONDS]: waits for the command to end; prints its status.
e2e_wait_exit() {
  local limit=${1:-10} i
  for ((i = 0; i < limit * 20; i++)); do
    if [ -s "$E2E_TMP/status" ]; then
      cat "$E2E_TMP/status"
      return 0
    fi
    sleep 0.05
  done
  echo "timeout"
  return 1
}

# e2e_modes_restored: the terminal's modes after the command equal those
# before it.
e2e_modes_restored() {
  [ -s "$E2E_TMP/stty.after" ] && cmp -s "$E2E_TMP/stty.before" "$E2E_TMP/stty.after"
}

# e2e_row N: row N (1-based) of the screen, as plain text.
e2e_row() { e2e_screen | sed -n "${1}p"; }

# e2e_row_is N TEXT: row N, trailing blanks dropped, equals TEXT.
e2e_row_is() {
  local got
  got=$(e2e_row "$1" | sed 's/ *$//')
  [ "$got" = "$2" ] || e2e_fail "row $1: expected '$2', got '$got'"
}

# e2e_viewer_pid: the process the pane's shell started (the wrapper's
# closing sleep aside), that is, the command under test.
e2e_viewer_pid() {
  local pane s pid comm state ppid rest
  pane=$(e2e_tmux display -p -t e2e '#{pane_pid}')
  for s in /proc/[0-9]*/stat; do
    { read -r pid comm state ppid rest <"$s"; } 2>/dev/null || continue
    [ "$ppid" = "$pane" ] && [ "$comm" != "(sleep)" ] && { echo "$pid"; return; }
  done
}

# e2e_bind SOURCE BOOK: binds SOURCE into the unstripped viewer of the
# build; a test that cannot make its book cannot run.
e2e_bind() {
  "$QUIRE_BUILD/quire-bind" --viewer "$QUIRE_BUILD/quire_unbound" "$1" \
    -o "$2" || { echo "cannot bind the test book $1"; exit 1; }
}

e2e_finish() {
  if [ "$E2E_FAILED" -ne 0 ]; then
    echo "$E2E_NAME: FAILED"
    exit 1
  fi
  echo "$E2E_NAME: passed"
  exit 0
}

# e2e_send_to_file BOOK FILE [menu]: opens BOOK and sends the whole book to
# FILE with T, then quits; with "menu" the book opens on its section menu
# and the first section is taken. Waits until the file is written and the
# sending notice is gone.
e2e_send_to_file() {
  e2e_start 80 25 "$1"
  if [ "${3-}" = menu ]; then
    e2e_wait_for "Select with arrow keys, Enter to accept" ||
      { e2e_fail "$1 did not open on its menu"; e2e_stop; return; }
    e2e_keys Enter
  fi
  e2e_wait_for "<Q>uit" || { e2e_fail "$1 did not open"; e2e_stop; return; }
  e2e_keys T
  e2e_keys W
  e2e_keys -l "$2"
  e2e_keys Enter
  local i
  for ((i = 0; i < 200; i++)); do
    [ -s "$2" ] && ! e2e_screen | grep -qF "sending text" && break
    sleep 0.05
  done
  e2e_keys q
  e2e_stop
}
