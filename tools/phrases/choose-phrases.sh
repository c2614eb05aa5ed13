#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Chooses the phrase table again: builds the training corpus, builds the
# chooser and writes src/book/phrase_table.cpp.
#   tools/phrases/choose-phrases.sh            (needs jargon-text installed)
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$here/tools/phrases/make-corpus.sh" > "$work/corpus.txt"
g++ -std=c++20 -O2 -pthread -I"$here/src" -I"$here/tools" \
    "$here/tools/phrases/choose_phrases.cpp" "$here/tools/bind/phrase_coder.cpp" \
    "$here/src/book/phrase_table.cpp" \
    -o "$work/choose_phrases"
"$work/choose_phrases" "$work/corpus.txt" "$here/src/book/phrase_table.cpp"
