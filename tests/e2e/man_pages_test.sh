#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The manual pages read cleanly: mandoc's lint finds nothing in them.
set -u
: "${QUIRE_SOURCE:?QUIRE_SOURCE must name the source directory}"
if ! command -v mandoc >/dev/null; then
  echo "man_pages_test: mandoc missing (scripts/install-deps test)"
  exit 1
fi
out=$(mandoc -Tlint "$QUIRE_SOURCE"/docs/*.1 2>&1)
if [ -n "$out" ]; then
  echo "FAIL: mandoc -Tlint:" >&2
  echo "$out" >&2
  exit 1
fi
echo "man_pages_test: passed"
