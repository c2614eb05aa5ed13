#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The terminal console on a real terminal (tmux, 80 x 25), through the
# term_probe program: glyphs and colours as the terminal shows them, every
# mapped key decoded, a resize and a too-small terminal, and the terminal
# given back on every way out.
. "$(dirname "$0")/lib.sh"

probe="$QUIRE_BUILD/tests/term_probe"
log="$E2E_TMP/keys"
E2E_KEY_DELAY=0.08

start_probe() {
  rm -f "$log" "$log.pid" "$log.cleanup"
  e2e_start 80 25 "$probe" "$log"
  e2e_wait_for "probe ready" || e2e_fail "probe did not start (${E2E_TERM} ${E2E_ENV:-})"
}

# check_given_back STATUS WHAT: the probe ended with STATUS and left the
# terminal as it found it.
check_given_back() {
  local want=$1 what=$2 status
  status=$(e2e_wait_exit 5)
  [ "$status" = "$want" ] || e2e_fail "$what: status $status, want $want"
  e2e_modes_restored || e2e_fail "$what: terminal modes not restored"
  [ "$(e2e_pane '#{alternate_on}')" = 0 ] || e2e_fail "$what: still on the alternate screen"
  [ "$(e2e_pane '#{cursor_flag}')" = 1 ] || e2e_fail "$what: cursor left hidden"
  [ -e "$log.cleanup" ] || e2e_fail "$what: exit clean-up did not run"
}

# Keys as send-keys names, and the key the PC keyboard reports.
keys=(
  Up "48 1" Down "50 1" Left "4B 1" Right "4D 1" Home "47 1" End "4F 1"
  PPage "49 1" NPage "51 1" IC "52 1" DC "53 1"
  F1 "3B 1" F2 "3C 1" F3 "3D 1" F4 "3E 1" F5 "3F 1" F6 "40 1"
  F7 "41 1" F8 "42 1" F9 "43 1" F10 "44 1" F11 "85 1" F12 "86 1"
  S-F1 "54 1" S-F4 "57 1" S-F5 "58 1" S-F10 "5D 1" S-F11 "87 1" S-F12 "88 1"
  C-F1 "5E 1" C-F4 "61 1" C-F10 "67 1" C-F11 "89 1" C-F12 "8A 1"
  M-F1 "68 1" M-F10 "71 1" M-F11 "8B 1" M-F12 "8C 1"
  C-Left "73 1" C-Right "74 1" C-End "75 1" C-NPage "76 1" C-Home "77 1"
  C-PPage "84 1" C-Up "8D 1" C-Down "91 1" M-Up "98 1" M-Left "9B 1"
  BTab "0F 1" M-c "2E 1" M-C "2E 1" M-x "2D 1" M-q "10 1" M-1 "78 1"
  C-Space "03 1" BSpace "08 0" C-h "08 0" Enter "0D 0" C-j "0D 0"
  Tab "09 0" H "48 0" x "78 0" C-a "01 0"
)

check_keys() {
  local i expected=""
  : >"$log"
  for ((i = 0; i < ${#keys[@]}; i += 2)); do
    e2e_keys "${keys[i]}"
    expected+="${keys[i + 1]}"$'\n'
  done
  e2e_keys -l "é"
  expected+="82 0"$'\n'
  # A lone Esc last, so that no key follows it within the escape timeout
  # however slowly the probe runs.
  sleep 0.2
  e2e_keys Escape
  expected+="1B 0"$'\n'
  sleep 0.3
  if [ "$(cat "$log")" != "${expected%$'\n'}" ]; then
    e2e_fail "keys under TERM=$E2E_TERM decoded wrong"
    paste -d' ' <(for ((i = 0; i < ${#keys[@]}; i += 2)); do echo "${keys[i]}"; done; echo é; echo Escape) \
      <(echo -n "$expected") "$log" | awk '$2" "$3 != $4" "$5' >&2
  fi
}

# The code page's glyphs, 32 a row (00h and FFh show as blanks).
glyph_rows=(
  " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
  ' !"#$%&'"'"'()*+,-./0123456789:;<=>?'
  '@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\]^_'
  '`abcdefghijklmnopqrstuvwxyz{|}~⌂'
  "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
  "áíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
  "└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
  "αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■"$'\u00a0'
)

# cells_are ROW FIRST_COL "CELL"...: the cells of ROW from FIRST_COL on.
cells_are() {
  local row=$1 col=$2 got want
  shift 2
  got=$(e2e_cells "$row" | sed -n "${col},$((col + $# - 1))p")
  want=$(printf '%s\n' "$@")
  [ "$got" = "$want" ] || {
    e2e_fail "row $row from column $col:"
    diff <(echo "$want") <(echo "$got") >&2
  }
}

# cpu_ticks: the probe's CPU time so far, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$(cat "$log.pid")/stat"; }

# --- 16 colours, UTF-8 -----------------------------------------------------
E2E_TERM=tmux-256color
start_probe
# Waiting for a key, and pausing, block in the kernel: no CPU time.
before=$(cpu_ticks)
sleep 2
[ $(($(cpu_ticks) - before)) -le 2 ] || e2e_fail "CPU used while waiting for a key"
: >"$log"
e2e_keys C-p
before=$(cpu_ticks)
e2e_keys a   # typed during the pause: kept for later
sleep 1
[ $(($(cpu_ticks) - before)) -le 2 ] || e2e_fail "CPU used while pausing"
e2e_wait_for "pause over" 3 || e2e_fail "pause did not end"
sleep 0.2
[ "$(cat "$log")" = $'10 0\n61 0' ] || e2e_fail "key typed during the pause: $(cat "$log")"
for i in "${!glyph_rows[@]}"; do
  row=$((i + 2))
  [ "$(e2e_row $row)" = "${glyph_rows[i]}" ] || e2e_fail "glyphs of row $row: $(e2e_row $row)"
done
# Foregrounds 0..15 on black; backgrounds 0..15 (bit 7 bright) under white.
# Light grey on black, normal text, is the terminal's own colours (d d).
cells_are 11 1 "0 0 0 " "1 4 0 " "2 2 0 " "3 6 0 " "4 1 0 " "5 5 0 " "6 3 0 " \
  "7 d d " "8 8 0 " "9 12 0 " "A 10 0 " "B 14 0 " "C 9 0 " "D 13 0 " \
  "E 11 0 " "F 15 0 "
cells_are 12 1 "X 15 0 " "X 15 4 " "X 15 2 " "X 15 6 " "X 15 1 " "X 15 5 " \
  "X 15 3 " "X 15 7 " "X 15 8 " "X 15 12 " "X 15 10 " "X 15 14 " \
  "X 15 9 " "X 15 13 " "X 15 11 " "X 15 15 "
# A bar's blanks reach the end of its row in the bar's colours (this
# terminal does not erase in the current background, so they are written).
E2E_CELLS_FLAGS=-N cells_are 19 3 "r 15 4 " "  15 4 " "  15 4 "
E2E_CELLS_FLAGS=-N cells_are 19 78 "  15 4 " "  15 4 " "  15 4 "
[ "$(e2e_pane '#{cursor_flag} #{cursor_x},#{cursor_y}')" = "1 9,19" ] ||
  e2e_fail "cursor not shown at column 10, row 20"
e2e_keys C-t
[ "$(e2e_pane '#{cursor_flag}')" = 0 ] || e2e_fail "cursor not hidden"
e2e_keys C-t
e2e_keys C-b  # bit 7 is no colour bit now, and never blinks
cells_are 12 9 "X 15 0 "
e2e_keys C-b
check_keys

# Rows 2..24 move up one: the screen follows.
row3=$(e2e_row 3)
e2e_keys C-u
[ "$(e2e_row 2)" = "$row3" ] && e2e_row 24 | grep -q "^new bottom line 1" ||
  e2e_fail "moving rows 2..24 up"

# Too small: a notice, keys ignored, and the cells back once it is large.
e2e_tmux resize-window -t e2e -x 70 -y 20
e2e_wait_for "at least 80 columns and 24 rows" 3 || e2e_fail "no too-small notice"
: >"$log"
e2e_keys a b
[ -s "$log" ] && e2e_fail "keys taken while the terminal was too small"
e2e_tmux resize-window -t e2e -x 90 -y 30
e2e_wait_for "probe ready" 3 || e2e_fail "no repaint after the resize"
e2e_keys x
e2e_wait_for "term probe rows=30" 3 || e2e_fail "new size not adopted"
[ "$(e2e_row 30)" = "probe ready" ] || e2e_fail "bottom row not on row 30"
# Rows are bytes: a taller terminal shows 255 of them.
e2e_tmux resize-window -t e2e -x 80 -y 300
sleep 0.3
e2e_keys x
e2e_wait_for "term probe rows=255" 3 || e2e_fail "rows not capped at 255"
[ "$(e2e_row 255)" = "probe ready" ] && [ -z "$(e2e_screen | sed -n '256,300p' | tr -d ' \n')" ] ||
  e2e_fail "rows beyond 255 not blank"

# Giving the terminal back for a while, then taking it again.
e2e_keys C-s
e2e_wait_for "probe suspended" 3 || e2e_fail "nothing shown while suspended"
[ "$(e2e_pane '#{alternate_on}')" = 0 ] || e2e_fail "suspended on the alternate screen"
sleep 1
e2e_wait_for "probe ready" 3 || e2e_fail "no repaint after resuming"
[ "$(e2e_pane '#{alternate_on}')" = 1 ] || e2e_fail "resumed off the alternate screen"

# Back to the size the terminal had, so that its modes compare equal.
e2e_tmux resize-window -t e2e -x 80 -y 25
e2e_wait_for "probe ready" 3
e2e_keys C-q
check_given_back 0 "normal end"
e2e_stop

# --- the other ways out --------------------------------------------------
start_probe
kill -TERM "$(cat "$log.pid")"
check_given_back 143 "SIGTERM"
e2e_stop

start_probe
kill -HUP "$(cat "$log.pid")"
check_given_back 129 "SIGHUP"
e2e_stop

start_probe
e2e_keys C-f
check_given_back 1 "a fatal error"
e2e_wait_for "quire: probe asked to fail" 3 || e2e_fail "fatal message not shown"
e2e_stop

# An exception nobody catches: the runtime aborts, the terminal is back.
rm -f "$log" "$log.pid"
e2e_start 80 25 bash -c 'ulimit -c 0; exec "$0" "$@"' "$probe" "$log"  # no core
e2e_wait_for "probe ready" || e2e_fail "probe did not start"
e2e_keys C-x
status=$(e2e_wait_exit 5)
[ "$status" = 134 ] || e2e_fail "uncaught exception: status $status"
e2e_modes_restored || e2e_fail "uncaught exception: terminal modes not restored"
[ "$(e2e_pane '#{alternate_on}')" = 0 ] || e2e_fail "uncaught exception: still on the alternate screen"
e2e_wait_for "out_of_range" 3 || e2e_fail "uncaught exception not reported"
e2e_stop

# --- 8 colours: bright foreground bold, bright background the nearest -------
# dark colour that keeps the letters readable; nothing blinks.
E2E_TERM=screen
start_probe
# Dark grey letters on black would be black on black: light grey instead.
cells_are 11 7 "6 3 0 " "7 d d " "8 d d " "9 4 0 b"
# White on brown, on light grey (cyan letters: not grey on grey), on dark
# grey (black) and on light blue (blue).
cells_are 12 7 "X 7 3 b" "X 6 7 " "X d d b" "X 7 4 b"
check_keys
e2e_keys C-q
check_given_back 0 "normal end (8 colours)"
e2e_stop

# --- a terminal that erases in the current background ----------------------
# The bar's blanks may go as one erase to the end of the row, but only with
# the bar's background (blue, 44) in force: the bytes the probe wrote say so.
E2E_TERM=xterm-256color
rm -f "$log" "$log.pid" "$log.cleanup"
e2e_start 80 25 script -q -f -c "$probe $log" "$E2E_TMP/bytes"
e2e_wait_for "probe ready" || e2e_fail "probe did not start (xterm-256color)"
if ! LC_ALL=C grep -aq $'bar\e\[K' "$E2E_TMP/bytes"; then
  LC_ALL=C grep -aq "bar$(printf '%77s')" "$E2E_TMP/bytes" ||
    e2e_fail "bar's blanks neither written nor erased"
# The colour may have been set rows before, with line feeds between, and
# in one rendition with the foreground (ESC [ 97 ; 44 m).
elif ! LC_ALL=C tr '\n' '\r' <"$E2E_TMP/bytes" |
  LC_ALL=C grep -aEq $'\e\\[([0-9;]*;)?44m[^m]*bar\e\\[K'; then
  e2e_fail "bar's blanks erased in another background"
fi
e2e_keys C-q
e2e_stop

# --- no colours: the monochrome renditions ---------------------------------
E2E_TERM=tmux-256color E2E_ENV="NO_COLOR=1"
start_probe
# 07 normal, 0F bright, 70 reverse, 01 underline, 00 invisible, 09 bright
# underline, 87 normal (bit 7 is a bright background, which shows nothing).
cells_are 13 1 "a d d " "  d d " "b d d b" "  d d " "c d d r" "  d d " \
  "d d d u" "  d d " "  d d " "  d d " "f d d bu" "  d d " "g d d "
e2e_keys C-q
e2e_stop

# --- a locale without UTF-8: line drawing and ASCII, never raw bytes --------
E2E_TERM=tmux-256color E2E_ENV="LANG=C LC_ALL=C"
start_probe
cells_are 15 1 "l 15 4 a" "q 15 4 a" "q 15 4 a" "k 15 4 a"
cells_are 16 6 "x 15 4 a"
[ "$(e2e_row 6)" = "CueaaaaceeeiiiAAEaAooouuyOUc}YPf" ] || e2e_fail "ASCII stand-ins: $(e2e_row 6)"
if e2e_screen | LC_ALL=C grep -q $'[\x80-\xff]'; then
  e2e_fail "bytes outside ASCII on a non-UTF-8 terminal"
fi
e2e_keys C-q
e2e_stop

# --- a terminal without a screen of its own to go back to ------------------
# (the Linux console): the page is cleared on the way out, not left under
# whatever the shell writes next.
E2E_TERM=linux
e2e_start 80 25 "$QUIRE_BUILD/quire"
e2e_wait_for "Select with arrow keys" || e2e_fail "linux: no section menu"
e2e_keys Escape
e2e_wait_for "<Q>uit" || e2e_fail "linux: no page"
e2e_keys q
[ "$(e2e_wait_exit)" = 0 ] || e2e_fail "linux: the viewer did not end with 0"
e2e_wait_for "command ended" 3 || e2e_fail "linux: the wrapper did not go on"
e2e_screen | grep -qE "<Q>uit|quire manual" && e2e_fail "linux: the page stays on the screen"
e2e_modes_restored || e2e_fail "linux: terminal modes not restored"
e2e_stop
# A signal on the way out there is handled once, not again while leaving.
start_probe
kill -TERM "$(cat "$log.pid")"
check_given_back 143 "SIGTERM (linux)"
e2e_stop

# --- a terminal that cannot place the cursor: refused, not scribbled on ----
E2E_TERM=dumb
e2e_start 80 25 "$QUIRE_BUILD/quire"
[ "$(e2e_wait_exit)" = 1 ] || e2e_fail "dumb terminal: not refused"
e2e_wait_for 'type "dumb": it cannot move the cursor' 3 ||
  e2e_fail "dumb terminal: no reason given"
e2e_screen | grep -q "Select with arrow keys" && e2e_fail "dumb terminal: drawn on"
e2e_modes_restored || e2e_fail "dumb terminal: terminal modes not restored"
e2e_stop

e2e_finish
