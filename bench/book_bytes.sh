#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What the bytes of a book are: the GPL-3 book section by section, grouped
# (the image, code, read-only and writable data, exception and unwind data,
# dynamic linking, relocations, headers and the padding between segments),
# the C++ runtime linked into it (from the viewer's link map), and the code
# of each command (from the viewer's symbols).
# Exits 1 when the book is over 300 KB.
# Usage: QUIRE_BUILD=build bash bench/book_bytes.sh
set -uo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=${QUIRE_BUILD:-$here/build}
text=${BENCH_TEXT:-/usr/share/common-licenses/GPL-3}
limit=300000

# hex(S): the number the hexadecimal S ("0x" or not) writes; awk's own
# strtonum is not in every awk.
hex_awk='function hex(s,  i, v) { sub(/^0x/, "", s); s = tolower(s); v = 0
  for (i = 1; i <= length(s); i++) v = v * 16 + index("0123456789abcdef", substr(s, i, 1)) - 1
  return v }'

tmp=$(mktemp -d "${TMPDIR:-/tmp}/quire-book-bytes.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
book="$tmp/book"
"$build/quire-bind" --plain "$text" -o "$book" >/dev/null ||
  { echo "cannot bind $text"; exit 1; }
book_bytes=$(stat -c %s "$book")

# The sections that hold bytes of the file, as "group name bytes".
readelf -SW "$book" | sed -n 's/^ *\[ *[0-9]*\] //p' | awk "$hex_awk"'
  $2 == "NOBITS" || $1 == "NULL" { next }
  {
    name = $1; size = hex($5)
    if (name == ".quire_book") g = "image (the two blocks)"
    else if (name ~ /^\.(text|init|fini|plt|plt\.got|plt\.sec)$/) g = "code"
    else if (name == ".rodata") g = "read-only data"
    else if (name ~ /^\.(data|data\.rel\.ro|init_array|fini_array|tdata)$/) g = "writable data"
    else if (name ~ /^\.(eh_frame|eh_frame_hdr|gcc_except_table)$/) g = "exception and unwind data"
    else if (name ~ /^\.(rela\.dyn|rela\.plt|relr\.dyn)$/) g = "relocations"
    else if (name ~ /^\.(interp|dynsym|dynstr|gnu\.hash|gnu\.version|gnu\.version_r|dynamic|got|got\.plt)$/) g = "dynamic linking (imports)"
    else g = "notes and section names"
    print g, name, size
  }' OFS='\t' >"$tmp/sections"

echo "the GPL-3 book, $book_bytes bytes on disk"
printf '  %-40s %8s %6s  %s\n' "" bytes share sections
awk -F'\t' -v total="$book_bytes" '
  BEGIN {
    n = split("image (the two blocks);code;read-only data;writable data;" \
              "exception and unwind data;relocations;dynamic linking (imports);" \
              "notes and section names", group, ";")
  }
  { bytes[$1] += $3; names[$1] = names[$1] " " $2 " " $3; sum += $3 }
  END {
    for (i = 1; i <= n; i++) {
      g = group[i]
      printf "  %-40s %8d %5.1f%% %s\n", g, bytes[g], 100 * bytes[g] / total, names[g]
    }
    printf "  %-40s %8d %5.1f%%\n", "ELF headers, padding between segments", total - sum, 100 * (total - sum) / total
  }' "$tmp/sections"

# The C++ runtime: what the static libstdc++ and libgcc put into the
# viewer, member by member, from the viewer's link map.
map="$build/quire_unbound.map"
if [ -f "$map" ]; then
  awk "$hex_awk"'
    /^Linker script and memory map/ { in_map = 1; next }
    !in_map { next }
    /^\.[^ ]*/ { out = $1 }
    function take(size, file) {
      if (out ~ /^\.(bss|tbss|comment|note\.stapsdt|debug.*)$/ || out == "") return
      if (file !~ /lib(stdc\+\+|supc\+\+|gcc|gcc_eh)\.a\(/) return
      sub(/.*\//, "", file)
      runtime[file] += hex(size); total += hex(size)
    }
    /^ \.[^ ]+ +0x/ && NF >= 4 { take($3, $4); pending = 0; next }
    /^ \.[^ ]+$/ { pending = 1; next }
    pending && /^ +0x/ && NF == 3 { take($2, $3); pending = 0; next }
    { pending = 0 }
    END {
      printf "  the C++ runtime linked in: %d bytes of code and data\n", total
      for (f in runtime) if (runtime[f] >= 32) printf "    %-36s %6d\n", f, runtime[f] | "sort -k2 -n -r"
    }' "$map"
else
  echo "  (no link map $map: the runtime is not counted)"
fi

# Each command's code, by the names of its functions in the viewer before
# stripping. Code inlined into a caller counts for the caller, so the
# start-up (main) and the key handlers hold some of the others' code.
viewer="$build/quire_unbound"
if [ -f "$viewer" ]; then
  nm -S -C "$viewer" | awk '$3 ~ /^[tTwW]$/ && NF >= 4' | awk "$hex_awk"'
    BEGIN {
      n = split("F and R, the text search|TextSearch|TextMatcher|FindPos|SearchableLine|FoldedLineRun|ScanPoll|MatchLineColumns|MatchMarks|DecodedCharSieve|CharSieve;" \
                "/ ? N, the pattern search|PatternSearch|RegexPattern|Pcre2|pcre2;" \
                "T, to a file|SendToFile|TextFile|BookText|OutputRange;" \
                "P, printing|Printing|PrinterPort|Cups|SendJob|EndJob;" \
                "programs and their menu|Program|RunChild|SwapExecutor|Swap|ExpandedMemory|BoundedChild|CommandNotice;" \
                "sections and their menu|Section;" \
                "help and colours|KeyHelpText|HelpWindow|InfoBox|Colour;" \
                "line editor, dialogues, windows|LineEditor|Dialogue|Windows|DrawFrame|OpenBox;" \
                "the terminal and the keys|CursesConsole|Console|KeyInput|KeyDecoder|DecodeCsi|DecodeSs3|TerminalSignals|TerminalCell|VideoMemory|ScreenWriter|Keyboard|EmergencyRestore|Glyph;" \
                "the book: image, phrases, decoder|LineDecoder|ClassicImage|WideImage|ManuscriptImage|Phrase|BookImage|LineWalker|WalkLine|ReadRun;" \
                "the viewer: page, bars, keys, state|quire::;" \
                "start-up and the command line (main)|^main$;" \
                "standard library templates|std::|__gnu_cxx::", rows, ";")
      for (i = 1; i <= n; i++) {
        k = split(rows[i], cell, "|")
        label[i] = cell[1]; pattern[i] = cell[2]
        for (j = 3; j <= k; j++) pattern[i] = pattern[i] "|" cell[j]
      }
    }
    {
      size = hex($2)
      name = $0; sub(/^[^ ]+ [^ ]+ [^ ]+ /, "", name)
      if (seen[$1]++) next   # aliases of one function
      for (i = 1; i <= n; i++) if (name ~ pattern[i]) { bytes[i] += size; next }
      other += size
    }
    END {
      print "  the code by command (function names; inlined code counts for its caller):"
      for (i = 1; i <= n; i++) printf "    %-44s %6d\n", label[i], bytes[i]
      printf "    %-44s %6d\n", "the rest (the runtime, the C start files)", other
    }'
fi

if [ "$book_bytes" -le "$limit" ]; then
  echo "the book's size, at most 300 KB: met ($book_bytes bytes)"
else
  echo "the book's size, at most 300 KB: MISSED ($book_bytes bytes)"
  exit 1
fi
