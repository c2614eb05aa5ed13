#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The keys a pager's reader brings, in a real terminal at 80 x 25, on a
# book of 300 lines: g G < > Ctrl-F Ctrl-B d u Ctrl-D Ctrl-U, n and N both
# ways, a new pattern searched from the top of the screen, = on the bottom
# row, Ctrl-L; and Ctrl-Z with fg in an interactive shell.
. "$(dirname "$0")/lib.sh"

src="$E2E_TMP/habits.txt"
{
  echo ".title Habits"
  for i in $(seq 1 300); do
    case $i in
      3) echo "Line 003 NAME" ;;
      100 | 200) printf 'Line %03d needle\n' "$i" ;;
      250) echo "Line 250 SYNOPSIS" ;;
      *) printf 'Line %03d\n' "$i" ;;
    esac
  done
} >"$src"
book="$E2E_TMP/book"
e2e_bind "$src" "$book"

top_is() {  # top_is LINE WHAT: the first text row shows LINE
  e2e_wait_for "Line $1" 3 >/dev/null
  local got
  got=$(e2e_row 2 | sed 's/ *$//')
  case $got in
    "Line $1"*) ;;
    *) e2e_fail "$2: row 2 is '$got', want Line $1" ;;
  esac
}

e2e_start 80 25 env QUIRE_NO_STATE=1 "$book"
e2e_wait_for "<Q>uit" || e2e_fail "no bottom bar"

# --- the ends, the pages and the half pages
e2e_keys G
top_is 278 "G"
e2e_keys g
top_is 001 "g"
e2e_keys '>'
top_is 278 ">"
e2e_keys '<'
top_is 001 "<"
e2e_keys C-f
top_is 023 "Ctrl-F"
e2e_keys C-b
top_is 001 "Ctrl-B"
e2e_keys d
top_is 012 "d"
e2e_keys C-d
top_is 023 "Ctrl-D"
e2e_keys u
top_is 012 "u"
e2e_keys C-u
top_is 001 "Ctrl-U"

# --- a new pattern starts at the top of the screen: NAME on line 3 is
# found after a hit far below and Home
e2e_keys / && e2e_keys -l SYNOPSIS && e2e_keys Enter
top_is 240 "/SYNOPSIS"
e2e_keys Home
e2e_keys / && e2e_keys -l NAME && e2e_keys Enter
sleep 0.3
top_is 001 "/NAME from the top"
e2e_row 25 | grep -q 'Pattern not found' && e2e_fail "/NAME was not found"

# --- n on, N back, n on again
e2e_keys / && e2e_keys -l needle && e2e_keys Enter
top_is 090 "/needle"
e2e_keys n
top_is 190 "n"
e2e_keys N
top_is 090 "N"
e2e_keys n
top_is 190 "n after N"

# --- = on the bottom row until the next key, which does its own work
e2e_keys =
e2e_wait_for "lines 190-212 of 300" 3 || e2e_fail "= shows no position"
e2e_row 25 | grep -q '^  Habits  lines 190-212 of 300  71%' ||
  e2e_fail "= row: '$(e2e_row 25)'"
e2e_keys Down
e2e_wait_for " L:  213" 3 || e2e_fail "the bar did not come back after ="
top_is 191 "Down after ="

# --- Ctrl-L draws the screen again over what was written on it
e2e_tmux run-shell -t e2e "printf '\\033[5;10Hscribble' > $(e2e_pane '#{pane_tty}')"
e2e_wait_for "scribble" 3 || e2e_fail "could not scribble on the terminal"
e2e_keys C-l
e2e_wait_gone "scribble" 3 || e2e_fail "Ctrl-L did not draw the screen again"
top_is 191 "Ctrl-L"

e2e_keys q
[ "$(e2e_wait_exit 5)" = 0 ] || e2e_fail "exit status"
e2e_stop

# --- the command line's starts: +N, +/PATTERN (the match marked), +G, and
# -s in a book with sections, which opens on the page, not on the menu
e2e_start 80 25 env QUIRE_NO_STATE=1 "$book" +150
e2e_wait_for "<Q>uit" || e2e_fail "+150 did not start"
top_is 150 "+150"
e2e_keys q
e2e_stop
e2e_start 80 25 env QUIRE_NO_STATE=1 "$book" +/SYNOP
e2e_wait_for "<Q>uit" || e2e_fail "+/SYNOP did not start"
top_is 240 "+/SYNOP"
e2e_row_is 12 "Line 250 SYNOPSIS"
[ "$(e2e_cells 12 | awk '$3 == 6' | wc -l)" = 5 ] ||
  e2e_fail "+/SYNOP: the match is not marked"
e2e_keys q
e2e_stop
e2e_start 80 25 env QUIRE_NO_STATE=1 QUIRE=+G "$book"
e2e_wait_for "<Q>uit" || e2e_fail "QUIRE=+G did not start"
top_is 278 "QUIRE=+G"
e2e_keys q
e2e_stop
{
  echo ".title Parts"
  for part in Preface Install Usage; do
    echo ".section $part"
    for i in $(seq 1 40); do echo "$part line $i"; done
  done
} >"$E2E_TMP/parts.txt"
e2e_bind "$E2E_TMP/parts.txt" "$E2E_TMP/parts"
e2e_start 80 25 env QUIRE_NO_STATE=1 "$E2E_TMP/parts" -s inst
e2e_wait_for "<Q>uit" || e2e_fail "-s did not open the page"
e2e_row 2 | grep -q "^Install line 1 *$" || e2e_fail "-s inst: row 2 '$(e2e_row 2)'"
e2e_row 1 | grep -q "Install" || e2e_fail "-s inst: the top bar names another section"
e2e_keys q
e2e_stop

# --- a second run opens where the first was left and recalls the last
# pattern with Up (the state under this test's own XDG_STATE_HOME);
# QUIRE_NO_STATE=1 neither reads nor writes it
e2e_start 80 25 "$book"
e2e_wait_for "<Q>uit" || e2e_fail "the first run did not start"
e2e_keys / && e2e_keys -l needle && e2e_keys Enter
top_is 090 "/needle in the first run"
e2e_keys q
e2e_stop
[ -s "$XDG_STATE_HOME/quire/places" ] || e2e_fail "no places file in XDG_STATE_HOME"
e2e_start 80 25 "$book"
e2e_wait_for "<Q>uit" || e2e_fail "the second run did not start"
top_is 090 "the second run"
e2e_keys /
e2e_wait_for " Pattern to find:" 3 || e2e_fail "no pattern prompt in the second run"
e2e_keys Up
e2e_wait_for " Pattern to find:needle" 3 || e2e_fail "Up did not recall the last pattern"
e2e_keys Enter
sleep 0.3
# A first search of the run starts at the top of the screen: line 100.
top_is 090 "the recalled pattern"
e2e_row 25 | grep -q 'Pattern not found' && e2e_fail "the recalled pattern found nothing"
[ "$(e2e_cells 12 | awk '$3 == 6' | wc -l)" = 6 ] ||
  e2e_fail "the recalled pattern's hit on line 100 is not marked"
e2e_keys q
e2e_stop
e2e_start 80 25 env QUIRE_NO_STATE=1 "$book"
e2e_wait_for "<Q>uit" || e2e_fail "QUIRE_NO_STATE=1 did not start"
top_is 001 "QUIRE_NO_STATE=1"
e2e_keys q
e2e_stop

# --- Ctrl-Z in an interactive shell: the shell's prompt, then fg brings
# the page back as it was
e2e_start 80 25 env QUIRE_NO_STATE=1 PS1='shell$ ' bash --norc --noprofile -i
e2e_wait_for 'shell$' || e2e_fail "no shell prompt"
e2e_keys -l "$book"
e2e_keys Enter
e2e_wait_for "<Q>uit" || e2e_fail "the book did not start from the shell"
e2e_keys C-f
top_is 023 "Ctrl-F in the shell"
e2e_keys C-z
e2e_wait_for "Stopped" 5 || e2e_fail "Ctrl-Z did not stop the viewer"
e2e_wait_for 'shell$' 3 || e2e_fail "no shell prompt after Ctrl-Z"
e2e_keys -l fg
e2e_keys Enter
e2e_wait_for "<Q>uit" 5 || e2e_fail "fg did not bring the screen back"
top_is 023 "after fg"
e2e_keys Down
top_is 024 "a key after fg"
e2e_keys q
e2e_wait_gone "<Q>uit" 5 || e2e_fail "q after fg did not end the viewer"
e2e_wait_for 'shell$' 3 || e2e_fail "no shell prompt at the end"
e2e_stop

# --- the return prompt after a program: bright yellow on black as on the
# viewer's own screen, and without colours under NO_COLOR
printf '%s\n' '.title Runs' 'Line 1' '[X:true]Run true' 'Line 3' >"$E2E_TMP/runs.txt"
e2e_bind "$E2E_TMP/runs.txt" "$E2E_TMP/runs"
prompt_looks() {  # the distinct "FG BG FLAGS" of the prompt's letters
  e2e_cells 25 | awk 'substr($0, 1, 1) ~ /[A-Za-z]/ { print $2, $3, $4 }' |
    sort -u |
    tr '\n' ';'
}
for no_color in "" 1; do
  e2e_start 80 25 env QUIRE_NO_STATE=1 NO_COLOR=$no_color "$E2E_TMP/runs"
  e2e_wait_for "<Q>uit" || e2e_fail "the program book did not start"
  e2e_keys Down
  e2e_run_line
  e2e_wait_for "Press any key to return to text viewer" ||
    e2e_fail "NO_COLOR='$no_color': no return prompt"
  looks=$(prompt_looks)
  if [ -z "$no_color" ]; then
    [ "$looks" = "11 0 ;" ] || e2e_fail "the prompt is not bright yellow on black: $looks"
  else
    [ "$looks" = "d d b;" ] || e2e_fail "NO_COLOR: the prompt has colours: $looks"
  fi
  e2e_keys Space
  e2e_wait_for "<Q>uit" || e2e_fail "no page after the prompt"
  e2e_keys q
  [ "$(e2e_wait_exit 5)" = 0 ] || e2e_fail "exit status after the run"
  e2e_stop
done
e2e_finish
