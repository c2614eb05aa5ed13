// SPDX-License-Identifier: MIT
#include "bind/styled_text.h"

#include "bind/unicode_chars.h"
#include "book/line_decoder.h"

namespace quire {

namespace {

// A kept character's number: this many pairs of seven bits each.
constexpr size_t kKeptPairs = 4;

bool IsKeptPair(std::string_view text, size_t i) {
  return text[i] == kStyleLead && i + 1 < text.size() &&
         static_cast<uint8_t>(text[i + 1]) >= 0x80;
}

// One item of styled text: a character, a switch or hard break (code),
// or a kept character.
struct Item {
  bool control;
  char value;
  size_t size;     // bytes it takes
  size_t columns;  // 0 for a switch or break
  int kept = 0;    // a kept character's column (below 0), else 0
};

Item ItemAt(std::string_view text, size_t i) {
  if (IsKeptPair(text, i)) {
    // Its pairs, then its lead and, for a wide one, its right half.
    uint32_t number = 0;
    size_t k = i;
    for (size_t p = 0; p < kKeptPairs && IsKeptPair(text, k); ++p, k += 2)
      number = number << 7 | (static_cast<uint8_t>(text[k + 1]) & 0x7F);
    size_t columns = 0;
    if (k < text.size() && static_cast<uint8_t>(text[k]) == kUnicodeLead) {
      ++k;
      columns = 1;
      if (k < text.size() &&
          static_cast<uint8_t>(text[k]) == kUnicodeRightHalf) {
        ++k;
        columns = 2;
      }
    }
    return {false, static_cast<char>(kUnicodeLead), k - i, columns,
            -static_cast<int>(number) - 1};
  }
  if (text[i] == kStyleLead && i + 1 < text.size())
    return {true, text[i + 1], 2, 0};
  return {false, text[i], 1, 1};
}

bool IsHardBreak(std::string_view text, size_t i) {
  Item item = ItemAt(text, i);
  return item.control && item.value == kHardBreakCode;
}

bool IsOn(uint8_t b) {
  return b == MarkCodes::kBoldOn || b == MarkCodes::kItalicOn ||
         b == MarkCodes::kUnderlineOn;
}

uint8_t OffFor(uint8_t on) {
  switch (on) {
    case MarkCodes::kBoldOn:
      return MarkCodes::kBoldOff;
    case MarkCodes::kItalicOn:
      return MarkCodes::kItalicOff;
    default:
      return MarkCodes::kUnderlineOff;
  }
}

// Builds the lines, keeping track of the emphasis switched on.
class LineBuilder {
 public:
  explicit LineBuilder(size_t width) : width_(width) {}

  size_t room() const { return used_ < width_ ? width_ - used_ : 0; }
  bool empty() const { return used_ == 0; }

  /// `bytes` is the item's own text.
  void Put(Item item, std::string_view bytes) {
    if (item.control) {
      auto code = static_cast<uint8_t>(item.value);
      PutSwitch(code, &line_);
      open_ = IsOn(code) ? code : 0;
    } else {
      line_.append(bytes);
      used_ += item.columns;
    }
  }

  void Break() {
    if (open_) PutSwitch(OffFor(open_), &line_);
    lines_.push_back(std::move(line_));
    line_.clear();
    used_ = 0;
    if (open_) PutSwitch(open_, &line_);
  }

  std::vector<std::string> Finish() {
    lines_.push_back(std::move(line_));
    return std::move(lines_);
  }

 private:
  size_t width_;
  size_t used_ = 0;
  uint8_t open_ = 0;
  std::string line_;
  std::vector<std::string> lines_;
};

}  // namespace

void PutSwitch(uint8_t mark, std::string* out) {
  out->push_back(kStyleLead);
  out->push_back(static_cast<char>(mark));
}

void PutHardBreak(std::string* out) {
  out->push_back(kStyleLead);
  out->push_back(kHardBreakCode);
}

void PutKept(int column, int width, std::string* out) {
  const auto number = static_cast<uint32_t>(-(column + 1));
  for (size_t p = kKeptPairs; p-- > 0;) {
    out->push_back(kStyleLead);
    out->push_back(static_cast<char>(0x80 | ((number >> (7 * p)) & 0x7F)));
  }
  out->push_back(static_cast<char>(kUnicodeLead));
  if (width == 2) out->push_back(static_cast<char>(kUnicodeRightHalf));
}

std::string ReplaceKept(
    std::string_view text, const std::function<std::string(int)>& form,
    const std::function<std::string(std::string_view)>& other) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    Item item = ItemAt(text, i);
    if (item.kept != 0)
      out += form(item.kept);
    else if (other)
      out += other(text.substr(i, item.size));
    else
      out.append(text.substr(i, item.size));
    i += item.size;
  }
  return out;
}

size_t StyledWidth(std::string_view text) {
  size_t n = 0;
  for (size_t i = 0; i < text.size();) {
    Item item = ItemAt(text, i);
    n += item.columns;
    i += item.size;
  }
  return n;
}

std::string PlainOfStyled(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    Item item = ItemAt(text, i);
    if (item.kept != 0)
      out.append(text.substr(i, item.size));
    else if (!item.control)
      out.push_back(item.value);
    else if (item.value == kHardBreakCode)
      out.push_back(' ');
    i += item.size;
  }
  return out;
}

std::string StoredOfStyled(std::string_view text, std::vector<int>* columns) {
  std::string out;
  auto put = [&](char b, int column) {
    out.push_back(b);
    if (columns) columns->push_back(column);
  };
  if (columns) columns->clear();
  for (size_t i = 0; i < text.size();) {
    Item item = ItemAt(text, i);
    if (item.kept != 0) {
      for (size_t c = 0; c < item.columns; ++c)
        put(static_cast<char>(c == 0 ? kUnicodeLead : kUnicodeRightHalf),
            item.kept);
    } else if (!item.control || item.value != kHardBreakCode) {
      put(item.value, 1);
    }
    i += item.size;
  }
  return out;
}

std::vector<std::string> WrapStyled(std::string_view text, size_t width) {
  if (width == 0) width = 1;
  LineBuilder out(width);
  size_t i = 0;
  while (i < text.size()) {
    if (IsHardBreak(text, i)) {
      out.Break();
      i += 2;
      continue;
    }
    // Blanks between words: kept inside a line, dropped at a break.
    size_t blanks = 0;
    while (i + blanks < text.size() && text[i + blanks] == ' ')
      ++blanks;
    size_t start = i + blanks, end = start;
    while (end < text.size() && text[end] != ' ' && !IsHardBreak(text, end))
      end += ItemAt(text, end).size;
    std::string_view word = text.substr(start, end - start);
    if (word.empty()) {  // blanks at the end or before a hard break
      i = end;
      continue;
    }
    if (!out.empty() && blanks + StyledWidth(word) > out.room()) {
      out.Break();
      blanks = 0;
    } else if (out.empty() && i != 0) {
      blanks = 0;  // only the text's own start keeps its indent
    }
    // An indent wider than the line goes on in the next, as a word does.
    for (size_t k = 0; k < blanks; ++k) {
      if (out.room() == 0) out.Break();
      out.Put({false, ' ', 1, 1}, " ");
    }
    for (size_t k = 0; k < word.size();) {
      Item item = ItemAt(word, k);
      // A wide character goes whole to the next line; on an empty one it
      // stays, wider than the room.
      if (item.columns > out.room() && !out.empty()) out.Break();
      out.Put(item, word.substr(k, item.size));
      k += item.size;
    }
    i = end;
  }
  return out.Finish();
}

}  // namespace quire
