// SPDX-License-Identifier: MIT
// T: sends the chosen lines to a plain text file, as the reader would see
// them without colours: the margin in front, "<" and ">" for the emphasis
// switches, no page-break marks, CR LF after every line, and two empty
// lines first. Esc while writing removes the file again.
#ifndef QUIRE_OUTPUT_SEND_TO_FILE_H_
#define QUIRE_OUTPUT_SEND_TO_FILE_H_

#include <string>
#include <string_view>

#include "viewer/screen_services.h"

namespace quire {

class LineDecoder;
class BookImage;
class OutputRange;
class PageDisplay;

inline constexpr const char* kFileNamePrompt = "Filename to send to: ";
inline constexpr const char* kOverwritePrompt =
    " File already exists, Overwrite? (Y/N) Y ";
inline constexpr const char* kSendingNotice = " . . . sending text to ";
inline constexpr const char* kCannotCreate = "Cannot create ";
inline constexpr const char* kFileWriteError = "File write error";
/// After the name when Esc stopped the writing of a file reached through a
/// link, which therefore stays.
inline constexpr const char* kPartlyWritten = " holds only part of the text";

/// The characters of one book line as they leave the viewer: emphasis-on
/// codes as "<" and emphasis-off codes as ">" (or both left out when
/// `emphasisMarks` is false), a form feed as a blank, "~" left out (but
/// kept in a cell line, where the screen shows it as a character), every
/// other byte as it is. No margin, no line end.
std::string OutputLineText(std::string_view line, bool emphasisMarks,
                           bool cellLine = false);

/// The bytes of one book line in the file: `margin`, then
/// OutputLineText with the emphasis marks, every byte below 20h left in
/// it written as a blank, then CR LF. The margin never cuts the line.
std::string FileLineBytes(std::string_view margin, std::string_view line,
                          bool cellLine = false);

class SendToFile {
 public:
  /// Everything passed in must outlive this.
  SendToFile(const ScreenServices& screen, const BookImage& image,
             const LineDecoder& decoder, PageDisplay& page, OutputRange& range);

  /// The whole command: the range, the name, the overwrite question, the
  /// writing. Returns with the help bar on the bottom row again.
  void Run();

  /// The last name entered, as typed (UTF-8); offered the next time.
  const std::string& SendFileName() const { return send_file_name_; }

 private:
  ScreenServices screen_;
  const BookImage& image_;
  const LineDecoder& decoder_;
  PageDisplay& page_;
  OutputRange& range_;
  std::string send_file_name_;
};

}  // namespace quire

#endif  // QUIRE_OUTPUT_SEND_TO_FILE_H_
