// SPDX-License-Identifier: MIT
// A real full book for the benchmarks: English text, as many of its lines
// as the text block takes, bound as quire-bind binds it. Kept apart from
// the benchmarks because quire-bind's source types and the screen's share
// names.
#ifndef QUIRE_BENCH_FULL_BOOK_H_
#define QUIRE_BENCH_FULL_BOOK_H_

#include <cstddef>
#include <string>
#include <vector>

#include "book/manuscript_image.h"

/// The licence texts of /usr/share/common-licenses, each file once.
std::vector<std::string> LicenceTexts();

/// Binds the lines of `files`, in order, into `*image` until one more
/// would not fit. `*plain` gets those lines as they stand in the files
/// (LF after each), `*count` their number. False, with `*why`, when a file
/// cannot be read or the text does not fill the book.
bool BindFullBook(const std::vector<std::string>& files,
                  quire::ManuscriptImage* image, std::string* plain,
                  size_t* count, std::string* why);

/// Binds `plain` (lines as BindFullBook gives them) into `*image` as
/// BindFullBook binds them; false when it does not bind.
bool BindPlainText(const std::string& plain, quire::ManuscriptImage* image);

#endif  // QUIRE_BENCH_FULL_BOOK_H_
