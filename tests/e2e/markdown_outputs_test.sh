#!/bin/bash
# SPDX-License-Identifier: MIT
# What a Markdown book's findings look like where a reader meets them: the
# pipe (./BOOK | cat, Unicode), a file sent with T (code page 437 bytes,
# none below 20h but the line ends), and the screen. Then a plain book
# with a long line and a line stored as characters, and the manual's own
# book: its section menu and a page.
. "$(dirname "$0")/lib.sh"

HELP="Select with arrow keys, Enter to accept, Esc to cancel, Q to quit"
bind() { "$QUIRE_BUILD/quire-bind" --viewer "$QUIRE_BUILD/quire_unbound" "$@"; }

# no_control_bytes FILE: no byte below 20h but CR, LF and form feed.
no_control_bytes() {
  ! LC_ALL=C grep -q $'[\x01-\x09\x0b\x0e-\x1f]' "$1" &&
    [ "$(tr -d '\000' <"$1" | wc -c)" -eq "$(wc -c <"$1")" ]
}

cat >"$E2E_TMP/cases.md" <<'EOS'
# Cases

<p>JavaScript<br />CSS</p>

<ul><li>one</li><li>two</li></ul>

<div>a &lt; b &amp;&amp; c</div>

- item with `code` and ~~struck~~
- [Install](#install) [![build](b.svg)](https://ci.example/x)

> [!TIP]
> Try it.

Check ✓ done ✗ not, μs, and a note[^n].

[^n]: The note.

```
a code line that is far too long for the width of the screen, so it wraps here
```

## Install

Text.
EOS
bind "$E2E_TMP/cases.md" -o "$E2E_TMP/cases" 2>"$E2E_TMP/bind.err" ||
  e2e_fail "quire-bind cases.md: $(cat "$E2E_TMP/bind.err")"
want=("  Cases" "  ═════" ""
  "  JavaScript" "  CSS" ""
  "  ∙ one" "  ∙ two" ""
  "  a < b && c" ""
  "  ∙ item with code and ~~struck~~"
  "  ∙ Install [build]" ""
  "  │ Tip" "  │ Try it." ""
  "  Check √ done x not, µs, and a note[1]." ""
  "      a code line that is far too long for the width of the screen, so it wraps "
  "      »here" ""
  "  [1] The note." ""
  "  Install" "  ───────" "" "  Text.")
# The pipe gives the source's lines: the code line that the screen wraps
# is one line again, without the mark.
want_piped=("${want[@]:0:19}"
  "      a code line that is far too long for the width of the screen, so it wraps here"
  "${want[@]:21}")
mapfile -t piped < <("$E2E_TMP/cases" | cat)
[ "${#piped[@]}" -eq "${#want_piped[@]}" ] ||
  e2e_fail "the pipe gave ${#piped[@]} lines, wanted ${#want_piped[@]}"
for i in "${!want_piped[@]}"; do
  [ "${piped[$i]-}" = "${want_piped[$i]}" ] ||
    e2e_fail "pipe line $((i + 1)): \"${piped[$i]-}\", wanted \"${want_piped[$i]}\""
done

# T: the same lines in code page 437, the marks as printable bytes.
e2e_send_to_file "$E2E_TMP/cases" "$E2E_TMP/cases.out" menu
[ -s "$E2E_TMP/cases.out" ] || e2e_fail "T wrote no file"
no_control_bytes "$E2E_TMP/cases.out" || e2e_fail "the T file holds control bytes"
for i in "${!want[@]}"; do
  # The file writes emphasis as "<" and ">".
  case ${want[$i]} in
    "  Cases" | "  Install") w="  <${want[$i]#  }>" ;;
    "  │ Tip") w="  │ <Tip>" ;;
    *) w=${want[$i]} ;;
  esac
  line=$(printf '%s' "$w" | iconv -f UTF-8 -t CP437)
  LC_ALL=C grep -qxF -- "$line"$'\r' "$E2E_TMP/cases.out" ||
    LC_ALL=C grep -qxF -- "$line" "$E2E_TMP/cases.out" ||
    e2e_fail "the T file lacks \"${want[$i]}\""
done

# A plain book: a long line wraps with the mark (on screen and in the T
# file; the pipe gives it whole), a "~" line is stored as characters, and
# neither brings a control byte into the file.
{
  printf 'short\n'
  printf 'word %.0s' {1..30}
  printf '\nhome is ~/notes and \xe2\x80\xa2 a bullet\n'
} >"$E2E_TMP/plain.txt"
bind --plain "$E2E_TMP/plain.txt" -o "$E2E_TMP/plain" 2>"$E2E_TMP/bind.err" ||
  e2e_fail "quire-bind plain.txt: $(cat "$E2E_TMP/bind.err")"
[ "$("$E2E_TMP/plain" | sed -n 2p)" = "$(sed -n 2p "$E2E_TMP/plain.txt")" ] ||
  e2e_fail "the pipe does not give the long line as its source has it"
e2e_send_to_file "$E2E_TMP/plain" "$E2E_TMP/plain.out"
no_control_bytes "$E2E_TMP/plain.out" || e2e_fail "the plain T file holds control bytes"
LC_ALL=C grep -q $'^\xafword word' "$E2E_TMP/plain.out" || e2e_fail "no » in the T file"
LC_ALL=C grep -q 'home is ~/notes' "$E2E_TMP/plain.out" || e2e_fail "the ~ line is lost in T"

# The manual's own book opens on its section menu, with its sections, and
# shows the first section's text.
mapfile -t sections < <(sed -n 's/^\.section //p' "$QUIRE_SOURCE/docs/manual.txt")
e2e_start 80 25 "$QUIRE_BUILD/quire"
e2e_wait_for "$HELP" || e2e_fail "the manual did not open on its menu"
for t in "${sections[@]:0:10}"; do
  e2e_screen | grep -qF -- "${t:0:22}" || e2e_fail "no menu item \"$t\""
done
e2e_keys Enter
e2e_wait_gone "$HELP" || e2e_fail "Enter did not close the menu"
e2e_row 1 | grep -qF -- "${sections[0]:0:22}" || e2e_fail "the top bar does not name \"${sections[0]}\""
[ -n "$(e2e_row 2 | tr -d ' ')$(e2e_row 3 | tr -d ' ')" ] || e2e_fail "the first page is empty"
e2e_keys q
e2e_stop

e2e_finish
