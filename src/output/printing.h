// SPDX-License-Identifier: MIT
// P: prints the chosen lines on an HP laser (PCL) or Epson dot-matrix
// (ESC/P) printer through the printer port: pages of a chosen length with
// the page number at the top, the emphasis switches as printer commands,
// the book's page breaks, an optional pause after every page, and plain
// ASCII for the line-drawing characters when asked.
#ifndef QUIRE_OUTPUT_PRINTING_H_
#define QUIRE_OUTPUT_PRINTING_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "book/book_image.h"
#include "book/paper_forms.h"
#include "viewer/screen_services.h"

namespace quire {

class LineDecoder;
class BookImage;
class OutputRange;
class PageDisplay;
class PrinterPort;

inline constexpr const char* kPrinterNotReady = "Printer not ready";
inline constexpr const char* kPrinterPrompt =
    " <H>ewlett Packard laser compatible or <E>pson dot matrix compatible "
    "? E ";
inline constexpr const char* kPageLengthPrompt = "Printing page length: ";
inline constexpr const char* kPausePrompt = "Pause after each page";
inline constexpr const char* kAltLinesPrompt =
    "Use alternative line drawing characters";
inline constexpr const char* kContinuePrompt = "Continue with next page";
inline constexpr const char* kPrintingBanner =
    "  PRINTING (press Esc to cancel)  ";
/// Yellow on blue, on every display.
inline constexpr uint8_t kPrintingBannerAttr = 0x1E;

inline constexpr int kDefaultPageLength = 66;
inline constexpr int kMinPageLength = 13;
inline constexpr int kMaxPageLength = 199;
/// Lines of a page that are not text: the header (6) and the end (6).
inline constexpr int kPageHeaderLines = 6;
inline constexpr int kPageFrameLines = 12;

/// The printer's command strings. Slots 0..5 switch bold, italic and
/// underline on and off; slot 6 is the page-length command without its
/// number.
struct PrinterCodes {
  std::array<std::string_view, 7> slot;
};

/// The codes of the HP laser (`hp`) or the Epson command set: constants,
/// never built.
const PrinterCodes& CodesFor(bool hp);

/// The page-length command for `length` lines: HP ESC "&l", the decimal
/// digits, "P"; Epson ESC "C" and the length as one byte.
std::string PageLengthCommand(bool hp, int length);

/// How a page-length answer reads.
enum class PageLengthEntry { NotANumber, OutOfRange, Valid };

/// Reads `answer` (blanks around it allowed) as a signed number in a wide
/// type. Digits beyond the 16-bit range, or anything else that is not a
/// number (the empty answer too), give NotANumber and 66 in `*length`; a
/// number outside 13..199 gives OutOfRange with the number in `*length`.
PageLengthEntry ParsePageLength(std::string_view answer, int* length);

/// Said once, after the first print job of a book stored in UTF-8 that
/// held characters code page 437 lacks.
inline constexpr const char* kReplacedOnPaper =
    "Characters code page 437 lacks were replaced on paper";

/// A UTF-8 book's text line made code page 437 for the printer: each
/// character the code page holds as its byte (a glyph of the control
/// range as the printable byte the printer shows for it, so that it is
/// never taken for a mark code), any other as its form in `forms`, else
/// as "?"; the mark codes stay. False when a character was replaced.
bool ToPaperCp437(std::string* line, const PaperForms& forms);

class Printing {
 public:
  /// Everything passed in must outlive this.
  Printing(const ScreenServices& screen, const BookImage& image,
           const LineDecoder& decoder, PageDisplay& page, OutputRange& range,
           PrinterPort& port);

  /// The whole command: readiness, the questions, the job. Returns with
  /// the help bar on the bottom row; the page is not redrawn.
  void Print();

  /// "  PRINTING (press Esc to cancel)  " at column 1 of the bottom row.
  void PrintingBanner();

  // Answers kept from one job to the next.
  bool AltLineChars() const { return alt_line_chars_; }
  bool ContinueAnswer() const { return continue_answer_; }
  // The state of the job being printed (or of the last one).
  bool HpPrinter() const { return hp_printer_; }
  int PageLength() const { return page_length_; }
  uint16_t PageNumber() const { return page_number_; }

 private:
  /// Fills the codes for HpPrinter and sets PageLength to 66.
  void SetPrinterCodes();
  /// The questions from the range to the line-drawing answer. False when
  /// the reader cancelled.
  bool AskJob();
  /// Sends the range; false when the reader stopped it.
  bool PrintRange();
  void PrintPageHeader();
  /// One character of text line `n`, or the line end for 13. False when
  /// the reader stopped the job at a page break.
  bool PrintChar(uint8_t c, LineNumber n);
  /// Ends the page by a page break in the text (a form feed on both
  /// printers). False when the reader stopped the job.
  bool BreakPage();
  /// The pause question before a new page, if asked for. False for No.
  bool ContinueWithNextPage();
  void Send(std::string_view bytes);

  ScreenServices screen_;
  const BookImage& image_;
  const LineDecoder& decoder_;
  PageDisplay& page_;
  OutputRange& range_;
  PrinterPort& port_;

  bool hp_printer_ = false;
  PrinterCodes codes_;
  int page_length_ = kDefaultPageLength;
  uint16_t page_number_ = 1;
  uint16_t lines_on_page_ = 0;
  bool pause_per_page_ = false;
  bool alt_line_chars_ = false;
  // A UTF-8 book: characters code page 437 lacks were replaced on paper
  // in this job, and whether the reader has been told so.
  bool replaced_on_paper_ = false;
  bool told_replaced_ = false;
  bool continue_answer_ = true;
};

}  // namespace quire

#endif  // QUIRE_OUTPUT_PRINTING_H_
