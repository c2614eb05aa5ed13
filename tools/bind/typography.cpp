// SPDX-License-Identifier: MIT
#include "bind/typography.h"

#include <iconv.h>
#include <locale.h>

#include <utf8proc.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string_view>

#include "bind/compose_accents.h"
#include "bind/cp437_replacement.h"
#include "platform/unicode_text.h"

namespace quire {

namespace {

// Marks that change the character before them (a decomposed "é" is "e"
// and U+0301) and the selectors of an emoji's form: left out, so that the
// letter keeps its plain form rather than gaining a "?".
bool IsCombining(char32_t c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
         (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) ||
         (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F) ||
         (c >= 0xE0100 && c <= 0xE01EF);
}

}  // namespace

std::string CodeName(char32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
  return buf;
}

Typography::Typography(bool strict, SourceDiagnostics* diag)
    : strict_(strict), diag_(diag) {}

Typography::~Typography() {
  if (iconv_) iconv_close(static_cast<iconv_t>(iconv_));
  if (locale_) freelocale(static_cast<locale_t>(locale_));
}

std::string Typography::Transliterate(char32_t c) const {
  if (!opened_) {
    opened_ = true;
    // iconv takes its transliterations from the locale; the "C" locale has
    // none for letters with accents, C.UTF-8 has them.
    locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    if (loc) locale_ = loc;
    iconv_t cd = iconv_open("CP437//TRANSLIT", "UTF-32LE");
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_ = cd;
  }
  if (!iconv_) return "";
  locale_t old = locale_ ? uselocale(static_cast<locale_t>(locale_)) : nullptr;
  auto cd = static_cast<iconv_t>(iconv_);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  uint32_t in = static_cast<uint32_t>(c);
  char out[32];
  char* inp = reinterpret_cast<char*>(&in);
  char* outp = out;
  size_t inLeft = sizeof in, outLeft = sizeof out;
  size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
  if (old) uselocale(old);
  if (r == static_cast<size_t>(-1) || inLeft != 0) return "";
  return std::string(out, static_cast<size_t>(outp - out));
}

std::string Typography::PlainForm(char32_t c) const {
  if (std::optional<std::string_view> form = Cp437Replacement(c))
    return std::string(*form);
  if (IsCombining(c) || IsEmoji(c) || ExtendsEmoji(c)) return "";
  std::string form = Transliterate(c);
  // iconv writes "?" for what it cannot transliterate; so do we.
  if (form.empty()) return "?";
  // Only printable bytes: a transliteration is text, never a control code.
  for (char& b : form)
    if (static_cast<uint8_t>(b) < 0x20 || b == 0x7F) b = '?';
  return form;
}

bool Typography::Append(const SourceChar& c, int line, std::string* out) {
  if (keep_ != nullptr) {
    // A character Prepare joined marks to is kept already.
    if (keep_->Find(line, c.column) == nullptr) {
      if (c.code < 0x80) {
        out->push_back(static_cast<char>(c.code));
        return true;
      }
      std::string utf8;
      AppendUtf8(c.code, &utf8);
      keep_->Keep(line, c.column, std::move(utf8), StandInWidth(c.code));
    }
    out->push_back(static_cast<char>(kUnicodeLead));
    if (keep_->Width(line, c.column) == 2)
      out->push_back(static_cast<char>(kUnicodeRightHalf));
    return true;
  }
  return AppendCp437(c, line, out);
}

bool Typography::AppendCp437(const SourceChar& c, int line, std::string* out) {
  uint8_t b;
  // The code page's own characters stay, the no-break space (FFh) too:
  // a book's every byte must come back from its dump as itself.
  if (cp437_.ToByte(c.code, &b)) {
    out->push_back(static_cast<char>(b));
    return true;
  }
  if (strict_) {
    diag_->Error(
        line, c.column,
        "character " + CodeName(c.code) + " has no code page 437 form");
    return false;
  }
  std::string form = PlainForm(c.code);
  Count(c, line, form);
  out->append(form);
  return true;
}

void Typography::Count(const SourceChar& c, int line, const std::string& form) {
  if (replaced_++ > 0) return;
  first_ = std::to_string(line) + ":" + std::to_string(c.column) + ": " +
           CodeName(c.code);
  if (form.empty()) {
    first_ += " left out";
  } else {
    first_ += " as ";
    for (char f : form)
      AppendUtf8(cp437_.GlyphFor(static_cast<uint8_t>(f)), &first_);
  }
}

void Typography::JoinMarks(std::vector<SourceChar>* chars, int line) {
  // A combining mark, a joiner or a selector (what the width table gives
  // no column) goes on the character before it: one cell on the screen,
  // of the width of its first character, as the viewer's walk reads it.
  std::vector<SourceChar>& in = *chars;
  std::vector<SourceChar> kept;
  kept.reserve(in.size());
  std::string cluster;
  auto close = [&] {
    if (cluster.empty()) return;
    const SourceChar& base = kept.back();
    keep_->Keep(line, base.column, std::move(cluster), StandInWidth(base.code));
    cluster.clear();
  };
  for (size_t i = 0; i < in.size(); ++i) {
    const char32_t c = in[i].code;
    const bool joins = c >= 0x80 && CharWidth(c) == 0;
    if (joins && !kept.empty() && kept.back().code != '\t') {
      if (cluster.empty()) AppendUtf8(kept.back().code, &cluster);
      AppendUtf8(c, &cluster);
      continue;
    }
    close();
    kept.push_back(in[i]);
  }
  close();
  in = std::move(kept);
}

bool Typography::Kept(char32_t c) const {
  uint8_t b;
  return cp437_.ToByte(c, &b) || Cp437Replacement(c).has_value();
}

void Typography::Prepare(std::vector<SourceChar>* chars, int line, bool count) {
  if (keep_ != nullptr) {
    JoinMarks(chars, line);
    return;
  }
  ComposeAccents(chars);
  // In strict mode an emoji is refused like any character the code page
  // lacks.
  if (strict_) return;
  std::vector<SourceChar>& in = *chars;
  // Most lines hold no emoji: they stay as they are, uncopied.
  if (std::none_of(in.begin(), in.end(), [&](const SourceChar& c) {
        return IsEmoji(c.code) && !Kept(c.code);
      }))
    return;
  std::vector<SourceChar> kept;
  kept.reserve(in.size());
  for (size_t i = 0; i < in.size();) {
    if (!IsEmoji(in[i].code) || Kept(in[i].code)) {
      kept.push_back(in[i++]);
      continue;
    }
    // The whole emoji: its joiners and selectors, what a joiner joins,
    // the second letter of a flag.
    size_t j = i + 1;
    if (utf8proc_get_property(static_cast<utf8proc_int32_t>(in[i].code))
                ->boundclass == UTF8PROC_BOUNDCLASS_REGIONAL_INDICATOR &&
        j < in.size() &&
        utf8proc_get_property(static_cast<utf8proc_int32_t>(in[j].code))
                ->boundclass == UTF8PROC_BOUNDCLASS_REGIONAL_INDICATOR)
      ++j;
    while (j < in.size() && ExtendsEmoji(in[j].code)) {
      const bool joiner = in[j].code == 0x200D;
      ++j;
      if (joiner && j < in.size() && IsEmoji(in[j].code)) ++j;
    }
    if (count) Count(in[i], line, "");
    // One blank goes with it, the one before it, else the one after, so
    // that "✨ New" and "New ✨" read "New".
    if (!kept.empty() && kept.back().code == ' ')
      kept.pop_back();
    else if (j < in.size() && in[j].code == ' ')
      ++j;
    i = j;
  }
  in = std::move(kept);
}

void Typography::ReportReplacements() {
  if (replaced_ == 0) return;
  diag_->SourceWarning(std::to_string(replaced_) +
                       (replaced_ == 1 ? " character" : " characters") +
                       " replaced (the first at " + first_ + ")");
}

}  // namespace quire
