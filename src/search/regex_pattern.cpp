// SPDX-License-Identifier: MIT
#include "search/regex_pattern.h"

#include <algorithm>
#include <cstdint>

#include "platform/cp437.h"
#include "platform/unicode_text.h"
#include "search/pcre2_library.h"

namespace quire {

namespace {

// The capitals among the letters of code page 437: Ç Ä Å É Æ Ö Ü Ñ.
constexpr uint8_t kCp437Capitals[] = {0x80, 0x8E, 0x8F, 0x90,
                                      0x92, 0x99, 0x9A, 0xA5};

bool IsCapital(uint8_t b) {
  if (b >= 'A' && b <= 'Z') return true;
  for (uint8_t c : kCp437Capitals)
    if (b == c) return true;
  return false;
}

// The library, once a pattern exists: compiling one loaded it.
const Pcre2Library& Lib() {
  std::string unused;
  return *Pcre2(&unused);
}

}  // namespace

bool HoldsUpperCase(std::string_view pattern) {
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '\\') {
      ++i;  // the escaped byte is a class or an assertion, not a letter
      continue;
    }
    if (IsCapital(static_cast<uint8_t>(pattern[i]))) return true;
  }
  return false;
}

bool HoldsUpperCaseUtf8(std::string_view pattern) {
  size_t pos = 0;
  char32_t c;
  while (NextCodePoint(pattern, &pos, &c)) {
    if (c == '\\') {
      NextCodePoint(pattern, &pos, &c);  // a class or an assertion
      continue;
    }
    if (IsUpperCase(c)) return true;
  }
  return false;
}

std::unique_ptr<RegexPattern> RegexPattern::Compile(std::string_view pattern,
                                                    std::string* err,
                                                    PatternCoding coding) {
  const bool utf8 = coding != PatternCoding::kCp437;
  const bool ignore_case =
      utf8 ? !HoldsUpperCaseUtf8(pattern) : !HoldsUpperCase(pattern);
  // Without UTF mode every byte is one character, and the built-in
  // character tables give case only to a-z and A-Z. In UTF mode the
  // characters and their properties are Unicode's.
  uint32_t options = ignore_case ? PCRE2_CASELESS : 0;
  if (utf8) options |= PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF;
  const Pcre2Library* lib = Pcre2(err);
  if (lib == nullptr) return nullptr;
  int code = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* compiled =
      lib->compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                   options, &code, &offset, nullptr);
  if (compiled == nullptr) {
    PCRE2_UCHAR text[256];
    if (lib->get_error_message(code, text, sizeof text) < 0)
      err->assign("unknown error");
    else
      err->assign(reinterpret_cast<const char*>(text));
    return nullptr;
  }
  return std::unique_ptr<RegexPattern>(new RegexPattern(
      compiled, ignore_case, coding == PatternCoding::kUtf8OnCp437));
}

RegexPattern::RegexPattern(pcre2_code* code, bool ignore_case, bool cp437_lines)
    : code_(code),
      context_(Lib().match_context_create(nullptr)),
      data_(Lib().match_data_create_from_pattern(code, nullptr)),
      ignore_case_(ignore_case),
      cp437_lines_(cp437_lines) {
  if (context_ != nullptr) {
    Lib().set_match_limit(context_, kMatchLimit);
    Lib().set_depth_limit(context_, kDepthLimit);
  }
}

RegexPattern::~RegexPattern() {
  const Pcre2Library& lib = Lib();
  lib.match_data_free(data_);
  lib.match_context_free(context_);
  lib.code_free(code_);
}

void RegexPattern::MakeMachineCode() const {
  Lib().jit_compile(code_, PCRE2_JIT_COMPLETE);
}

bool RegexPattern::FindIn(std::string_view line, size_t from,
                          LineMatch* match) const {
  return Match(line, from, match) == MatchOutcome::Found;
}

MatchOutcome RegexPattern::Match(std::string_view line, size_t from,
                                 LineMatch* match) const {
  if (!cp437_lines_) return MatchBytes(line, from, match);
  if (from > line.size()) return MatchOutcome::NotFound;
  // The line as the characters it shows, and back to its bytes.
  utf8_.clear();
  starts_.clear();
  for (char byte : line) {
    starts_.push_back(static_cast<uint32_t>(utf8_.size()));
    const uint8_t b = static_cast<uint8_t>(byte);
    AppendUtf8(b == 0 ? U' ' : Cp437Glyph(b), &utf8_);
  }
  starts_.push_back(static_cast<uint32_t>(utf8_.size()));
  LineMatch m;
  const MatchOutcome outcome = MatchBytes(utf8_, starts_[from], &m);
  if (outcome != MatchOutcome::Found) return outcome;
  const auto byte_at = [&](size_t offset) {
    return static_cast<size_t>(
        std::lower_bound(starts_.begin(), starts_.end(), offset) -
        starts_.begin());
  };
  const size_t start = byte_at(m.pos);
  *match = LineMatch{start, byte_at(m.pos + m.length) - start};
  return outcome;
}

MatchOutcome RegexPattern::MatchBytes(std::string_view line, size_t from,
                                      LineMatch* match) const {
  if (from > line.size()) return MatchOutcome::NotFound;
  // Without its context the match would run without the work limit.
  if (data_ == nullptr || context_ == nullptr) return MatchOutcome::Failed;
  // Machine code, where the platform allows it, once the pattern has
  // matched enough lines to pay for making it: a search that passes over
  // most lines undecoded matches few, and the interpreter serves them.
  if (++matches_ == kInterpretedMatches) MakeMachineCode();
  // The whole line is passed, so ^, \b and look-behinds see what lies
  // before `from`.
  const int rc = Lib().match(code_, reinterpret_cast<PCRE2_SPTR>(line.data()),
                             line.size(), from, 0, data_, context_);
  switch (rc) {
    case PCRE2_ERROR_NOMATCH:
      return MatchOutcome::NotFound;
    case PCRE2_ERROR_MATCHLIMIT:
    case PCRE2_ERROR_DEPTHLIMIT:
    case PCRE2_ERROR_HEAPLIMIT:
    case PCRE2_ERROR_JIT_STACKLIMIT:
      return MatchOutcome::TooComplex;
    default:
      if (rc < 0) return MatchOutcome::Failed;
      break;
  }
  const PCRE2_SIZE* ovector = Lib().get_ovector_pointer(data_);
  // \K can put the start after the end; such a match is shown empty.
  const size_t start = ovector[0];
  const size_t end = ovector[1] > start ? ovector[1] : start;
  *match = LineMatch{start, end - start};
  return MatchOutcome::Found;
}

}  // namespace quire
