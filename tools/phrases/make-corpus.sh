#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Writes the training corpus for the phrase table to stdout: the body text
# of the Jargon File (public domain; Debian package jargon-text, 4.4.7),
# as plain lines of English prose: entry headings, cross-reference braces
# and indentation removed, typographic quotes and dashes made ASCII, every
# line that keeps a non-ASCII character dropped.
#   apt-get install jargon-text && tools/phrases/make-corpus.sh > corpus.txt
set -euo pipefail
src=${1:-/usr/share/doc/jargon-text/jargon.txt.gz}
[ -r "$src" ] || { echo "make-corpus: $src missing (apt-get install jargon-text)" >&2; exit 1; }
zcat "$src" |
  sed -e 's/^   //' \
      -e "s/[‘’]/'/g" -e 's/[“”]/"/g' -e 's/—/--/g' -e 's/–/-/g' \
      -e 's/[{}]//g' |
  # Glossary headings (":word: n.") and the word index at the front are not
  # prose; keep lines of at least four words.
  grep -v '^:' | awk 'NF >= 4' |
  LC_ALL=C grep -v '[^ -~]' || true
