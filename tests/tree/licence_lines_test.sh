#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every source file of the tree names its licence in its first line (the
# second after a "#!" line): "// SPDX-License-Identifier: MIT" in C++, "#
# SPDX-License-Identifier: MIT" in shell, CMake and make files and the
# shells' completions (after the "#compdef" line of a zsh function). The files
# are those git tracks, or, outside a checkout, those under the tree.
set -uo pipefail
root=${QUIRE_SOURCE:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$root" || exit 1

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  list() { git ls-files; }
else
  list() { find . -path ./build -prune -o -path ./.git -prune -o -type f -print | sed 's|^\./||'; }
fi

bad=0
while IFS= read -r f; do
  [ -f "$f" ] || continue
  case $f in
    *.cpp | *.h | *.h.in) want='// SPDX-License-Identifier: MIT' ;;
    *.sh | *.bash | *.cmake | CMakeLists.txt | */CMakeLists.txt | Makefile | completions/*)
      want='# SPDX-License-Identifier: MIT' ;;
    *)
      # Any other script: whatever starts with "#!".
      [ "$(head -c 2 "$f")" = '#!' ] || continue
      want='# SPDX-License-Identifier: MIT'
      ;;
  esac
  # After a "#!" line, or the "#compdef" line a zsh function starts with.
  line=1
  case $(head -n 1 "$f") in '#!'* | '#compdef'*) line=2 ;; esac
  got=$(sed -n "${line}p" "$f")
  if [ "$got" != "$want" ]; then
    echo "$f:$line: wants \"$want\", has \"$got\""
    bad=1
  fi
done < <(list)

((bad == 0)) || echo "licence_lines_test: add the line above to each file named"
exit $bad
