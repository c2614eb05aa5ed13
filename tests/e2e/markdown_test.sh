#!/bin/bash
# SPDX-License-Identifier: MIT
# Markdown books in a real terminal: the project's own README binds and
# opens on its section menu with the README's headings as the titles; a
# section chosen shows its heading on the first text row; a table is drawn
# with the box characters.
. "$(dirname "$0")/lib.sh"

HELP="Select with arrow keys, Enter to accept, Esc to cancel, Q to quit"
readme=$QUIRE_SOURCE/README.md

"$QUIRE_BUILD/quire-bind" --viewer "$QUIRE_BUILD/quire_unbound" "$readme" \
  -o "$E2E_TMP/readme" 2>"$E2E_TMP/bind.err" ||
  e2e_fail "quire-bind README.md: $(cat "$E2E_TMP/bind.err")"

# The README's headings of the two highest levels (# and ##), code blocks
# left out, as plain text (without the marks of code and emphasis).
mapfile -t titles < <(awk '/^```/ { code = !code; next }
                           !code && /^##? / { sub(/^##? /, ""); gsub(/[`*]/, "")
                                              print }' "$readme")
[ "${#titles[@]}" -ge 2 ] || e2e_fail "the README has fewer than two headings"

e2e_start 80 25 "$E2E_TMP/readme"
e2e_wait_for "$HELP" || e2e_fail "the README book did not open on its menu"
for t in "${titles[@]}"; do
  e2e_screen | grep -qF -- "${t:0:22}" || e2e_fail "no menu item \"$t\""
done

# The second section: its heading, emphasised, on the first text row.
e2e_keys Down
e2e_keys Enter
e2e_wait_gone "$HELP" || e2e_fail "Enter did not close the menu"
e2e_row 2 | sed "s/ *\$//" | grep -qxF -- "  ${titles[1]}" ||
  e2e_fail "row 2 is not the heading \"${titles[1]}\""
e2e_row 1 | grep -qF -- "${titles[1]}" || e2e_fail "top bar does not name it"
e2e_row 3 | grep -q '^  ─' || e2e_fail "no rule under the heading"
e2e_keys q
e2e_stop

cat >"$E2E_TMP/table.md" <<'EOS'
Prices as of today:

| Item | Price |
|:-----|------:|
| *tea* | 3 |
| coffee | 12 |

    cd ~/prices && make
EOS
"$QUIRE_BUILD/quire-bind" --viewer "$QUIRE_BUILD/quire_unbound" \
  "$E2E_TMP/table.md" -o "$E2E_TMP/table" || e2e_fail "quire-bind table.md"
e2e_start 80 25 "$E2E_TMP/table"
e2e_wait_for "Prices" || e2e_fail "the table book did not open"
want=("  Prices as of today:" ""
  "  ┌────────┬───────┐"
  "  │ Item   │ Price │"
  "  ├────────┼───────┤"
  "  │ tea    │     3 │"
  "  │ coffee │    12 │"
  "  └────────┴───────┘" ""
  "      cd ~/prices && make")
for i in "${!want[@]}"; do
  row=$(e2e_row $((i + 2)) | sed 's/ *$//')
  [ "$row" = "${want[$i]}" ] || e2e_fail "row $((i + 2)): \"$row\", wanted \"${want[$i]}\""
done
e2e_keys q

e2e_finish
