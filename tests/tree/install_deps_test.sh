#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/install-deps with the package tools played by small fakes on PATH
# (nothing is installed): as root it runs apt-get itself, without sudo, and
# the test set asks only for the spooler's parts; not root and without sudo
# it names the command to run as root; without apt it names the packages of
# Fedora and Arch.
set -uo pipefail
root=${QUIRE_SOURCE:-$(cd "$(dirname "$0")/../.." && pwd)}
tmp=$(mktemp -d "${TMPDIR:-/tmp}/quire-deps.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

# A PATH of the basic tools only, with fakes: dpkg-query knows no package,
# apt-get writes its arguments down, id says which user runs.
bin=$tmp/bin
mkdir -p "$bin"
for c in bash env dirname basename cat grep sed tr head printf; do
  ln -s "$(command -v "$c")" "$bin/$c"
done
fake() { printf '#!%s\n%s\n' "$(command -v bash)" "$2" >"$bin/$1" && chmod +x "$bin/$1"; }
fake dpkg-query 'exit 1'
fake apt-get 'echo "apt-get $*" >>"$APT_LOG"'
fake id 'echo "$FAKE_UID"'
run() { env -i PATH="$bin" APT_LOG="$tmp/apt.log" FAKE_UID="$1" bash "$root/scripts/install-deps" "${@:2}"; }

# As root: apt-get itself, the spooler's parts and not the whole print system.
rm -f "$tmp/apt.log"
run 0 build test >"$tmp/out" 2>&1 || fail "as root: exit status: $(cat "$tmp/out")"
grep -q '^apt-get install .* cups-daemon cups-client cups-core-drivers' "$tmp/apt.log" ||
  fail "as root: apt-get install not run for the spooler's parts: $(cat "$tmp/apt.log")"
grep -qx 'cups' <(tr ' ' '\n' <"$tmp/apt.log") && fail "as root: the whole of cups is asked for"
grep -q sudo "$tmp/out" "$tmp/apt.log" && fail "as root: sudo named"

# Not root, no sudo: nothing run, the command to run as root named.
rm -f "$tmp/apt.log"
run 1000 build >"$tmp/out" 2>&1 && fail "no root, no sudo: exit status 0"
[ ! -e "$tmp/apt.log" ] || fail "no root, no sudo: apt-get was run"
grep -q 'no sudo' "$tmp/out" && grep -q '^  apt-get install .*libncurses-dev' "$tmp/out" ||
  fail "no root, no sudo: $(cat "$tmp/out")"

# Without apt: the packages of other systems, and a failure.
rm "$bin/apt-get" "$bin/dpkg-query"
run 0 build >"$tmp/out" 2>&1 && fail "no apt: exit status 0 with nothing to build with"
grep -q '^  Fedora:  sudo dnf install .*ncurses-devel' "$tmp/out" &&
  grep -q '^  Arch:    sudo pacman -S .*cmark-gfm' "$tmp/out" ||
  fail "no apt: no package names: $(cat "$tmp/out")"

exit $failed
