// SPDX-License-Identifier: MIT
// The paper forms of a book that keeps its characters as written
// (book/paper_forms.h): each character of its text lines that code page
// 437 lacks, with the form that binding with --cp437 gives it, so that
// the viewer prints what a code page 437 book would hold.
#ifndef QUIRE_BIND_PAPER_FORM_TABLE_H_
#define QUIRE_BIND_PAPER_FORM_TABLE_H_

#include <map>
#include <string>
#include <string_view>

#include "bind/source_diagnostics.h"
#include "bind/typography.h"

namespace quire {

class PaperFormTable {
 public:
  PaperFormTable();

  /// Takes the characters of the stored UTF-8 text line `line`, read as
  /// the screen reads it: a character with the marks that join it.
  void AddLine(std::string_view line);

  /// The table, as book/paper_forms.h lays it out.
  std::string Table() const;
  const std::map<std::string, std::string>& forms() const { return forms_; }

 private:
  SourceDiagnostics none_;
  Typography typography_;
  std::map<std::string, std::string> forms_;
};

}  // namespace quire

#endif  // QUIRE_BIND_PAPER_FORM_TABLE_H_
