#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The printer port against a real spooler: a throwaway cupsd with a
# file-backed queue (scripts/test-spooler), and the port's own tests run
# inside it. The spooler is stopped whatever the outcome.
set -u
: "${QUIRE_BUILD:?QUIRE_BUILD must name the build directory}"
: "${QUIRE_SOURCE:=$(cd "$(dirname "$0")/../.." && pwd)}"

out=$("$QUIRE_SOURCE/scripts/test-spooler" run \
  "$QUIRE_BUILD/tests/quire_tests" --gtest_filter='SpoolerPortLive.*' 2>&1)
status=$?
echo "$out"
# Every live test must have run (none skipped for want of the spooler).
if [ $status -ne 0 ] || ! grep -q '^\[  PASSED  \] [0-9]* tests' <<<"$out" ||
  grep -q 'SKIPPED' <<<"$out"; then
  echo "spooler_port_test: FAILED"
  exit 1
fi
echo "spooler_port_test: passed"
