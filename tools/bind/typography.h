// SPDX-License-Identifier: MIT
// The typographic replacement step that every source reader shares: a
// character that code page 437 lacks becomes its nearest plain form (the
// table of cp437_replacement.h: curly quotes straight, "—" as "--", "©"
// as "(c)", "✓" as "√"; else iconv's transliteration: a letter with an
// accent the code page lacks without it), an emoji is left out, and what
// has no plain form becomes "?".
#ifndef QUIRE_BIND_TYPOGRAPHY_H_
#define QUIRE_BIND_TYPOGRAPHY_H_

#include <cstdint>
#include <string>
#include <vector>

#include "bind/cp437_text.h"
#include "bind/source_diagnostics.h"
#include "bind/unicode_chars.h"

namespace quire {

class Typography {
 public:
  /// `strict`: refuse what code page 437 lacks instead of replacing it.
  /// Errors and the summary go to `diag`, which must outlive this.
  Typography(bool strict, SourceDiagnostics* diag);
  ~Typography();
  Typography(const Typography&) = delete;
  Typography& operator=(const Typography&) = delete;

  /// Appends the code page 437 bytes for `c`, at `line` of the source, to
  /// `*out`: its own byte, or its plain form (counted as a replacement).
  /// In strict mode a character without a byte of its own is an error
  /// (reported; false, nothing appended).
  bool Append(const SourceChar& c, int line, std::string* out);
  /// As Append in a book stored in code page 437, even one that keeps
  /// its characters as written (for the header's strings).
  bool AppendCp437(const SourceChar& c, int line, std::string* out);

  /// Readies one line's characters for Append: composes accents written
  /// apart with their letters (compose_accents.h), then leaves out every
  /// emoji together with one blank next to it, the one before it, else
  /// the one after ("🐛 Bug fixes" reads "Bug fixes"). With `count` each
  /// emoji left out counts as a replacement at `line`. In strict mode
  /// emoji stay, for Append to refuse.
  void Prepare(std::vector<SourceChar>* chars, int line, bool count = true);

  /// Gives `diag` the one warning that sums up the replacements:
  /// "14 characters replaced (the first at 3:17: U+201C as ")". Nothing
  /// when there were none.
  void ReportReplacements();

  /// The plain form of `c` in code page 437 bytes, as Append gives it for
  /// a character the code page lacks ("?" when there is none; empty for
  /// a character that takes no room, such as a zero-width space).
  std::string PlainForm(char32_t c) const;

  /// From now on keeps every character beyond ASCII as written, in
  /// `*chars` (which must outlive this), with stand-in bytes in the line
  /// (unicode_chars.h): nothing is replaced, composed or left out.
  void KeepAsWritten(UnicodeChars* chars) { keep_ = chars; }
  bool keepsAsWritten() const { return keep_ != nullptr; }

  const Cp437Text& cp437() const { return cp437_; }
  int replaced() const { return replaced_; }

 private:
  // Counts `c` at `line`, replaced by `form`, for the summary.
  void Count(const SourceChar& c, int line, const std::string& form);
  // Keeping as written: joins marks to the character before them.
  void JoinMarks(std::vector<SourceChar>* chars, int line);
  // True when `c` has a byte of its own or a replacement.
  bool Kept(char32_t c) const;
  // The transliteration of glibc's iconv, or empty when it has none.
  std::string Transliterate(char32_t c) const;

  bool strict_;
  SourceDiagnostics* diag_;
  Cp437Text cp437_;
  // Opened by the first character that needs them: most texts have none,
  // and opening them loads a locale and a conversion module.
  mutable bool opened_ = false;
  mutable void* iconv_ = nullptr;   // iconv_t, UTF-32LE to CP437//TRANSLIT
  mutable void* locale_ = nullptr;  // locale_t whose transliteration tables
                                    // it uses
  UnicodeChars* keep_ = nullptr;
  int replaced_ = 0;
  std::string first_;  // "3:17: U+201C as \""
};

/// "U+201C": how messages name a character.
std::string CodeName(char32_t c);

}  // namespace quire

#endif  // QUIRE_BIND_TYPOGRAPHY_H_
