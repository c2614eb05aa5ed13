// Writes a book back as source (UTF-8). Binding the result again gives the
// same two blocks, byte for byte, for every book that quire-bind made.
#ifndef QUIRE_BIND_BOOK_DUMP_H_
#define QUIRE_BIND_BOOK_DUMP_H_

#include <string>
#include <vector>

#include "viewer/manuscript_image.h"

namespace quire {

/// The source of `image`. Things a source cannot say (a section table that
/// no source makes, a cell line cut off mid-run) are dumped as nearly as
/// possible and described in `*warnings`.
std::string DumpBook(const ManuscriptImage& image,
                     std::vector<std::string>* warnings);

}  // namespace quire

#endif  // QUIRE_BIND_BOOK_DUMP_H_
