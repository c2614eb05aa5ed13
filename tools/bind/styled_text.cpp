#include "bind/styled_text.h"

#include <cstdint>

#include "viewer/line_decoder.h"

namespace quire {

namespace {

bool IsMark(char c) {
  return MarkCodes::IsMark(static_cast<uint8_t>(c));
}

// The switching-off code for a switching-on code.
char OffFor(char on) {
  switch (static_cast<uint8_t>(on)) {
    case MarkCodes::kBoldOn:
      return static_cast<char>(MarkCodes::kBoldOff);
    case MarkCodes::kItalicOn:
      return static_cast<char>(MarkCodes::kItalicOff);
    default:
      return static_cast<char>(MarkCodes::kUnderlineOff);
  }
}

bool IsOn(char c) {
  auto b = static_cast<uint8_t>(c);
  return b == MarkCodes::kBoldOn || b == MarkCodes::kItalicOn ||
         b == MarkCodes::kUnderlineOn;
}

// Builds the lines, keeping track of the emphasis switched on.
class LineBuilder {
 public:
  explicit LineBuilder(size_t width) : width_(width) {}

  size_t room() const { return width_ - used_; }
  bool empty() const { return used_ == 0; }

  void Put(char c) {
    line_.push_back(c);
    if (IsMark(c))
      open_ = IsOn(c) ? c : '\0';
    else
      ++used_;
  }

  void Break() {
    if (open_) line_.push_back(OffFor(open_));
    lines_.push_back(std::move(line_));
    line_.clear();
    used_ = 0;
    if (open_) line_.push_back(open_);
  }

  std::vector<std::string> Finish() {
    lines_.push_back(std::move(line_));
    return std::move(lines_);
  }

 private:
  size_t width_;
  size_t used_ = 0;
  char open_ = '\0';
  std::string line_;
  std::vector<std::string> lines_;
};

}  // namespace

size_t StyledWidth(std::string_view text) {
  size_t n = 0;
  for (char c : text)
    n += IsMark(c) ? 0 : 1;
  return n;
}

std::string PlainOfStyled(std::string_view text) {
  std::string out;
  for (char c : text)
    if (!IsMark(c)) out.push_back(c == kHardBreak ? ' ' : c);
  return out;
}

std::vector<std::string> WrapStyled(std::string_view text, size_t width) {
  if (width == 0) width = 1;
  LineBuilder out(width);
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == kHardBreak) {
      out.Break();
      ++i;
      continue;
    }
    // Blanks between words: kept inside a line, dropped at a break.
    size_t blanks = 0;
    while (i + blanks < text.size() && text[i + blanks] == ' ')
      ++blanks;
    size_t end = i + blanks;
    while (end < text.size() && text[end] != ' ' && text[end] != kHardBreak)
      ++end;
    std::string_view word = text.substr(i + blanks, end - i - blanks);
    size_t wordWidth = StyledWidth(word);
    if (word.empty()) {  // blanks at the end or before a hard break
      i = end;
      continue;
    }
    if (!out.empty() && blanks + wordWidth > out.room()) {
      out.Break();
      blanks = 0;
    } else if (out.empty() && i != 0) {
      blanks = 0;  // only the text's own start keeps its indent
    }
    for (size_t k = 0; k < blanks; ++k)
      out.Put(' ');
    for (char c : word) {
      if (!IsMark(c) && out.room() == 0) out.Break();
      out.Put(c);
    }
    i = end;
  }
  return out.Finish();
}

}  // namespace quire
