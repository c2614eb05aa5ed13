#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The screen on the README's front page is a real one: docs/screen.txt is
# what build/quire shows at 80 x 25 on the first page of its manual, and the
# README holds it word for word. When the manual or the bars change, run
#   QUIRE_UPDATE_SCREEN=1 ctest --test-dir build -R front_page_screen
# to write the new capture into docs/screen.txt and the README.
. "$(dirname "$0")/lib.sh"

screen_file=$QUIRE_SOURCE/docs/screen.txt
readme=$QUIRE_SOURCE/README.md

# A home of its own, so no remembered place of an earlier run shows.
E2E_ENV="HOME=$E2E_TMP" e2e_start 80 25 "$QUIRE_BUILD/quire"
e2e_wait_for "Enter to accept" || e2e_fail "the manual's section menu does not show"
e2e_keys Enter
e2e_wait_for "<Q>uit" || e2e_fail "no page of the manual"
# The page is drawn in one refresh; a moment more lets tmux take it all.
sleep 0.3
e2e_screen >"$E2E_TMP/screen.txt"
e2e_keys q
e2e_stop

# The README's block: the lines between "<!-- docs/screen.txt -->" and the
# end of the code block that follows it.
readme_block() {
  awk '/^<!-- docs\/screen.txt -->$/ {on = 1; next}
       on && /^```text$/ {inside = 1; next}
       inside && /^```$/ {exit}
       inside {print}' "$readme"
}

if [ -n "${QUIRE_UPDATE_SCREEN:-}" ]; then
  cp "$E2E_TMP/screen.txt" "$screen_file"
  awk -v file="$screen_file" '
    /^<!-- docs\/screen.txt -->$/ {print; print "```text"; while ((getline l < file) > 0) print l; print "```"; skip = 1; next}
    skip && /^```text$/ {inside = 1; next}
    skip && inside && /^```$/ {skip = 0; inside = 0; next}
    skip && inside {next}
    {print}' "$readme" >"$E2E_TMP/readme" && cat "$E2E_TMP/readme" >"$readme"
  echo "front_page_screen_test: docs/screen.txt and the README's screen written anew"
fi

# How far into the manual its first page ends changes with every line the
# manual gains; the rest of the screen is compared as it is.
unscaled() { sed -E 's/^ L: +[0-9]+ +[0-9]+%/ L: N N%/' "$@"; }
diff -u <(unscaled "$screen_file") <(unscaled "$E2E_TMP/screen.txt") >"$E2E_TMP/diff" ||
  e2e_fail "docs/screen.txt is not the screen quire shows (QUIRE_UPDATE_SCREEN=1 writes it anew):
$(cat "$E2E_TMP/diff")"
diff -u "$screen_file" <(readme_block) >"$E2E_TMP/diff" ||
  e2e_fail "the README's screen is not docs/screen.txt (QUIRE_UPDATE_SCREEN=1 writes it anew):
$(cat "$E2E_TMP/diff")"
e2e_finish
