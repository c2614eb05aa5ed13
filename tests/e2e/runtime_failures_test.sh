#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The viewer's code throws nothing and the runtime's failure paths end it
# without throwing (src/viewer/book_runtime.cpp): each failure runs the
# terminate handler first (the terminal back), then names itself and
# aborts; and no book carries the unwinder such a throw would need.
source "$(dirname "$0")/lib.sh"

probe="$QUIRE_BUILD/tests/runtime_failure_probe"
if [ ! -x "$probe" ]; then
  echo "$E2E_NAME: skipped (the viewer keeps the runtime's own failure paths)"
  exit 0
fi

# what: the failure the probe runs into; message: the line after the handler.
while IFS='|' read -r what message; do
  # (the braces keep the shell's own "Aborted" out of the test's output)
  { "$probe" "$what" >"$E2E_TMP/out" 2>"$E2E_TMP/err"; } 2>/dev/null
  status=$?
  [ "$status" = 134 ] || e2e_fail "$what: exit status $status, not an abort"
  [ ! -s "$E2E_TMP/out" ] || e2e_fail "$what: went on after the failure: $(cat "$E2E_TMP/out")"
  printf 'handler ran\nquire: internal error: %s\n' "$message" |
    cmp -s - "$E2E_TMP/err" || e2e_fail "$what: stderr '$(cat "$E2E_TMP/err")'"
done <<'CASES'
alloc|vector::reserve
new|std::bad_alloc
string|basic_string::at: __n (which is 7) >= this->size() (which is 3)
function|bad_function_call
terminate|terminate called
CASES

viewer="$QUIRE_BUILD/quire_unbound"
for symbol in _Unwind_RaiseException __gxx_personality_v0 __cxa_throw; do
  nm "$viewer" | grep -qw "$symbol" &&
    e2e_fail "the viewer links the runtime's $symbol, which no book needs"
done
e2e_finish
