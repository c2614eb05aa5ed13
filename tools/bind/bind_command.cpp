// SPDX-License-Identifier: MIT
#include "bind/bind_command.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "bind/bind_options.h"
#include "bind/book_builder.h"
#include "bind/book_dump.h"
#include "bind/book_file.h"
#include "bind/book_source.h"
#include "bind/markdown_reader.h"
#include "bind/markup_reader.h"
#include "bind/plain_reader.h"
#include "bind/reader_choice.h"
#include "bind/source_diagnostics.h"
#include "bind/source_reader.h"
#include "bind/viewer_path.h"
#include "book/manuscript_image.h"
#include "book/wide_image.h"

namespace quire {

namespace {

// The name standard input goes by in messages and as a default title.
constexpr char kStdinName[] = "stdin";

int Fail(std::ostream& err, const std::string& message) {
  err << "quire-bind: " << message << "\n";
  return 1;
}

int Usage(std::ostream& err, const std::string& message) {
  err << "quire-bind: " << message << "\n"
      << "Try 'quire-bind --help'.\n";
  return 2;
}

int Dump(const std::string& path, std::ostream& out, std::ostream& err) {
  std::string exe, why;
  size_t offset;
  if (!ReadWholeFile(path, &exe, &why, kMaxBookBytes) ||
      !FindBookBlocks(exe, path, &offset, &why))
    return Fail(err, why);
  BoundBook book;
  const auto* blocks = reinterpret_cast<const uint8_t*>(exe.data() + offset);
  book.blocks->TakeBytes(blocks, ManuscriptImage::kSize);
  std::vector<std::string> warnings;
  if (NamesWideLayout(book.blocks->header)) {
    book.layout = BookLayout::Wide;
    if (!FindWideBlock(exe, path, book.blocks->header, &book.wide, &why))
      return Fail(err, why);
  } else {
    warnings = HeaderWarnings(blocks);
    if (!FindExtras(exe, path, offset, &book, &why)) return Fail(err, why);
  }
  std::unique_ptr<BookImage> image = ReadBoundBook(book, &why);
  if (!image) return Fail(err, path + ": " + why);
  std::string source = DumpBook(*image, &warnings);
  for (const std::string& w : warnings)
    err << "quire-bind: " << path << ": warning: " << w << "\n";
  out << source;
  out.flush();
  if (!out) return Fail(err, "cannot write the dump");
  return 0;
}

// True when both paths name one existing file.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Writes the text of --help or --version; a failed write (a full disk, a
// closed pipe) is a failure of the command, as for any output.
int WriteText(const std::string& text, const char* what, std::ostream& out,
              std::ostream& err) {
  out << text;
  out.flush();
  if (!out) return Fail(err, std::string("cannot write ") + what);
  return 0;
}

// The reader the request names, or the one the source chooses.
SourceReader ReaderFor(SourceKind kind) {
  switch (kind) {
    case SourceKind::Markup:
      return ReadMarkupSource;
    case SourceKind::Markdown:
      return ReadMarkdownSource;
    case SourceKind::Plain:
    case SourceKind::FromSource:
      break;
  }
  return ReadPlainSource;
}

// --map: for every source line that became book lines, its number, a tab
// and the book lines it became (one, or the first and last joined by "-"
// where it was wrapped), in the order of the book.
bool WriteLineMap(const BookSource& source, const std::string& path,
                  std::ostream& out, std::string* why) {
  std::string map;
  const std::vector<BookLine>& lines = source.lines;
  for (size_t n = 0; n < lines.size();) {
    size_t last = n;
    while (last + 1 < lines.size() &&
           lines[last + 1].sourceLine == lines[n].sourceLine)
      ++last;
    map += std::to_string(lines[n].sourceLine) + '\t' + std::to_string(n + 1);
    if (last > n) map += '-' + std::to_string(last + 1);
    map += '\n';
    n = last + 1;
  }
  if (lines.empty()) map = "";
  if (path == "-") {
    out << map;
    out.flush();
    if (out) return true;
    *why = "cannot write the map";
    return false;
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << map;
  file.close();
  if (file) return true;
  *why = path + ": cannot write the map: " + std::strerror(errno);
  return false;
}

int Bind(const BindRequest& r, std::ostream& out, std::ostream& err) {
  const bool check = r.action == BindAction::Check;
  if (!check && r.source != "-" && SameFile(r.source, r.book))
    return Fail(err, r.book + ": the book would replace its own source");
  std::string text, why;
  if (!ReadWholeFile(r.source, &text, &why)) return Fail(err, why);
  const std::string name = r.source == "-" ? kStdinName : r.source;
  SourceDiagnostics diag(name);
  SourceOptions options = r.options;
  SourceKind kind = r.kind;
  if (kind == SourceKind::FromSource) {
    kind = SourceKindOf(name, text);
    options.kindFromSource = true;
  }
  if (kind != SourceKind::Markdown && options.sectionLevel > 0)
    return Usage(err, "--section-level is for Markdown sources");
  // A directive further down in a source read as plain text: the author
  // may have meant markup, which needs a directive first.
  if (kind == SourceKind::Plain && options.kindFromSource)
    if (int line = FirstDirectiveLine(text); line > 0)
      diag.Warning(line, 1,
                   "read as plain text (its first line is no directive), "
                   "so this directive is text; bind with --markup to read "
                   "the source as markup");
  BookSource source;
  bool ok = ReaderFor(kind)(name, text, options, &source, &diag);
  diag.Write(err);
  if (!ok) return 1;
  // The viewer first: one made before books had phrase tables of their
  // own gets a book coded with the fixed table.
  std::string exe;
  size_t offset = 0;
  // Room to append a classic book's extras without copying the viewer.
  constexpr size_t kExtrasRoom = size_t{64} << 10;
  if (!check &&
      (!ReadWholeFile(r.viewer, &exe, &why, kMaxInputBytes, kExtrasRoom) ||
       !FindBookBlocks(exe, r.viewer, &offset, &why)))
    return Fail(err, why);
  const PhraseChoice choice = check || ViewerReadsPhraseTables(exe, offset)
                                  ? PhraseChoice::OwnTable
                                  : PhraseChoice::FixedTable;
  BoundBook book;
  if (!BindBook(source, &book, &why, choice)) return Fail(err, why);
  if (!r.map.empty() && !WriteLineMap(source, r.map, out, &why))
    return Fail(err, why);
  if (check) return 0;

  if (!PutBookIntoViewer(book, r.viewer, &exe, &why)) return Fail(err, why);
  if (!WriteExecutable(r.book, exe, &why)) return Fail(err, why);
  return 0;
}

}  // namespace

int RunBindCommand(const std::vector<std::string>& args,
                   const std::string& selfPath, std::ostream& out,
                   std::ostream& err) {
  BindRequest request;
  std::string mistake;
  if (!ParseBindCommand(args, &request, &mistake)) return Usage(err, mistake);
  switch (request.action) {
    case BindAction::Help:
      return WriteText(BindUsageText(), "the help", out, err);
    case BindAction::Version:
      return WriteText(BindVersionText(), "the version", out, err);
    case BindAction::Dump:
      return Dump(request.book, out, err);
    case BindAction::Check:
      return Bind(request, out, err);
    case BindAction::Bind:
      if (request.viewer.empty()) request.viewer = DefaultViewerPath(selfPath);
      return Bind(request, out, err);
  }
  return 1;
}

}  // namespace quire
