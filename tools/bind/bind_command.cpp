#include "bind/bind_command.h"

#include <sys/stat.h>

#include <cstring>
#include <memory>

#include "bind/book_builder.h"
#include "bind/book_dump.h"
#include "bind/book_file.h"
#include "bind/book_source.h"
#include "bind/markdown_reader.h"
#include "viewer/manuscript_image.h"

#ifndef QUIRE_VERSION
#define QUIRE_VERSION "0"
#endif

namespace quire {

namespace {

constexpr char kUsage[] =
    "usage: quire-bind SOURCE -o BOOK [--viewer VIEWER]\n"
    "       quire-bind --dump BOOK\n"
    "\n"
    "Binds the text SOURCE into BOOK, a copy of the quire viewer that shows\n"
    "it. The viewer is the quire beside quire-bind unless --viewer names\n"
    "another. --dump prints the book of BOOK back as source; binding that\n"
    "source again gives the same book.\n"
    "\n"
    "options:\n"
    "  -o BOOK          the executable to write (replaced only on success)\n"
    "  --viewer VIEWER  the viewer to copy\n"
    "  --dump BOOK      print BOOK's book as source\n"
    "  --help           show this help\n"
    "  --version        show the version\n"
    "\n"
    "The source is UTF-8 text; its format is described in quire's README\n"
    "and in its manual.\n";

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
  if (!ReadWholeFile(path, &exe, &why) ||
      !FindBookBlocks(exe, path, &offset, &why))
    return Fail(err, why);
  auto image = std::make_unique<ManuscriptImage>();
  image->TakeBytes(reinterpret_cast<const uint8_t*>(exe.data() + offset),
                   ManuscriptImage::kSize);
  std::vector<std::string> warnings;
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

int Bind(const std::string& sourcePath, const std::string& bookPath,
         const std::string& viewerPath, std::ostream& err) {
  if (SameFile(sourcePath, bookPath))
    return Fail(err, bookPath + ": the book would replace its own source");
  std::string text, why;
  if (!ReadWholeFile(sourcePath, &text, &why)) return Fail(err, why);
  BookSource source;
  std::vector<std::string> warnings;
  bool read = IsMarkdownName(sourcePath)
                  ? ReadMarkdownSource(sourcePath, text, MarkdownOptions(),
                                       &source, &warnings, &why)
                  : ReadBookSource(sourcePath, text, &source, &why);
  for (const std::string& w : warnings)
    err << "quire-bind: " << w << "\n";
  if (!read) return Fail(err, why);
  auto image = std::make_unique<ManuscriptImage>();
  if (!BuildBook(source, image.get(), &why)) return Fail(err, why);

  std::string exe;
  size_t offset;
  if (!ReadWholeFile(viewerPath, &exe, &why) ||
      !FindBookBlocks(exe, viewerPath, &offset, &why))
    return Fail(err, why);
  std::memcpy(exe.data() + offset, image.get(), ManuscriptImage::kSize);
  if (!WriteExecutable(bookPath, exe, &why)) return Fail(err, why);
  return 0;
}

}  // namespace

int RunBindCommand(const std::vector<std::string>& args,
                   const std::string& selfPath, std::ostream& out,
                   std::ostream& err) {
  std::string source, book, viewer, dump;
  bool dumping = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string* into) {
      if (i + 1 >= args.size()) return false;
      *into = args[++i];
      return true;
    };
    if (a == "--help" || a == "-h") {
      out << kUsage;
      return 0;
    } else if (a == "--version") {
      out << "quire-bind " << QUIRE_VERSION << "\n";
      return 0;
    } else if (a == "-o") {
      if (!value(&book)) return Usage(err, "-o needs a file name");
    } else if (a == "--viewer") {
      if (!value(&viewer)) return Usage(err, "--viewer needs a file name");
    } else if (a == "--dump") {
      if (!value(&dump)) return Usage(err, "--dump needs a file name");
      dumping = true;
    } else if (a.size() > 1 && a[0] == '-') {
      return Usage(err, "unknown option " + a);
    } else if (source.empty()) {
      source = a;
    } else {
      return Usage(err, "more than one source: " + source + ", " + a);
    }
  }
  if (dumping) {
    if (!source.empty() || !book.empty() || !viewer.empty())
      return Usage(err, "--dump takes only the book");
    return Dump(dump, out, err);
  }
  if (source.empty()) return Usage(err, "no source given");
  if (book.empty()) return Usage(err, "no book given (-o BOOK)");
  if (viewer.empty()) {
    size_t slash = selfPath.find_last_of('/');
    viewer = (slash == std::string::npos ? std::string()
                                         : selfPath.substr(0, slash + 1)) +
             "quire";
  }
  return Bind(source, book, viewer, err);
}

}  // namespace quire
