// SPDX-License-Identifier: MIT
#include "bind/overstrike.h"

namespace quire {

namespace {

constexpr char32_t kBackspace = 0x08;

}  // namespace

int ReadOverstrike(std::vector<SourceChar>* chars,
                   std::vector<Overstrike>* styles) {
  std::vector<SourceChar>& in = *chars;
  std::vector<SourceChar> out;
  styles->clear();
  int stray = 0;
  auto isBackspace = [&](size_t k) {
    return k < in.size() && in[k].code == kBackspace;
  };
  for (size_t i = 0; i < in.size();) {
    if (in[i].code == kBackspace) {
      // Nothing before it to strike over (the line's start, or another
      // backspace): it moves nothing.
      if (stray == 0) stray = in[i].column;
      ++i;
      continue;
    }
    if (!isBackspace(i + 1) || i + 2 >= in.size() ||
        in[i + 2].code == kBackspace) {
      out.push_back(in[i++]);
      styles->push_back(Overstrike::None);
      continue;
    }
    // A character, a backspace and the character struck over it; a run of
    // such strikes is one character ("_", BS, "c", BS, "c": both). It is
    // the last of them that is not "_", or "_" when all are.
    size_t j = i + 1;
    while (isBackspace(j) && j + 1 < in.size() && in[j + 1].code != kBackspace)
      j += 2;
    SourceChar shown = in[i];
    bool bold = false, underline = false, other = false;
    for (size_t k = i; k < j; k += 2) {
      const char32_t c = in[k].code;
      if (k > i && c == in[k - 2].code) bold = true;
      if (c == '_') {
        underline = true;
      } else {
        if (shown.code != '_' && shown.code != c) other = true;
        shown.code = c;
      }
    }
    if (shown.code == '_') underline = false;
    if (other && stray == 0) stray = in[i + 1].column;
    out.push_back(shown);
    styles->push_back(bold        ? Overstrike::Bold
                      : underline ? Overstrike::Underline
                                  : Overstrike::None);
    i = j;
  }
  in = std::move(out);
  return stray;
}

}  // namespace quire
