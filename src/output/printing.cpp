// SPDX-License-Identifier: MIT
#include "output/printing.h"

#include <charconv>
#include <cstdint>

#include "book/book_image.h"
#include "book/header_strings.h"
#include "book/line_decoder.h"
#include "output/output_range.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/key_event.h"
#include "platform/printer_port.h"
#include "platform/unicode_text.h"
#include "screen/dialogues.h"
#include "screen/keyboard.h"
#include "screen/screen_writer.h"
#include "search/section_range.h"
#include "viewer/bars.h"
#include "viewer/colours.h"
#include "viewer/page_display.h"
#include "viewer/section_titles.h"

namespace quire {

namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr char kFormFeed = '\x0C';
/// The page number stands right-aligned in this many columns.
constexpr int kPageNumberWidth = 73;

/// The code slot of an emphasis switch.
int MarkSlot(uint8_t mark) {
  switch (mark) {
    case MarkCodes::kBoldOn:
      return 0;
    case MarkCodes::kBoldOff:
      return 1;
    case MarkCodes::kItalicOn:
      return 2;
    case MarkCodes::kItalicOff:
      return 3;
    case MarkCodes::kUnderlineOn:
      return 4;
    default:
      return 5;  // kUnderlineOff
  }
}

/// The plain ASCII stand-in of a line-drawing character, or 0 for a byte
/// that stays as it is. Only the straight lines, the corners, the
/// crossings and the left and right junctions have one.
char PlainLineChar(uint8_t b) {
  switch (b) {
    case 0xC4:
    case 0xCD:
      return '-';
    case 0xB3:
    case 0xBA:
      return '|';
    case 0xBF:
    case 0xBB:
    case 0xDA:
    case 0xC9:
    case 0xC0:
    case 0xC8:
    case 0xD9:
    case 0xBC:
    case 0xC5:
    case 0xCE:
    case 0xCC:
    case 0xB9:
    case 0xC3:
    case 0xB4:
      return '+';
    default:
      return 0;
  }
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ')
    s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ')
    s.remove_suffix(1);
  return s;
}

}  // namespace

constexpr PrinterCodes kHpCodes = {{"\x1b(s5B", "\x1b(s0B", "\x1b(s1S",
                                    "\x1b(s0S", "\x1b&dD", "\x1b&d@",
                                    "\x1b&lP"}};
constexpr PrinterCodes kEpsonCodes = {
    {"\x1b"
     "E",
     "\x1b"
     "F",
     "\x1b"
     "4",
     "\x1b"
     "5",
     {"\x1b-\x01", 3},
     {"\x1b-\x00", 3},
     "\x1b"
     "C"}};

const PrinterCodes& CodesFor(bool hp) {
  return hp ? kHpCodes : kEpsonCodes;
}

std::string PageLengthCommand(bool hp, int length) {
  std::string command(CodesFor(hp).slot[6]);
  if (hp)
    command.insert(command.size() - 1, std::to_string(length));
  else
    command.push_back(static_cast<char>(static_cast<uint8_t>(length)));
  return command;
}

PageLengthEntry ParsePageLength(std::string_view answer, int* length) {
  std::string_view s = TrimBlanks(answer);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  // Read in a type far wider than the answer's 16 bits, so that a long
  // row of digits cannot wrap round into the accepted range.
  long long value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() ||
      value < INT16_MIN || value > INT16_MAX) {
    *length = kDefaultPageLength;
    return PageLengthEntry::NotANumber;
  }
  *length = static_cast<int>(value);
  return value < kMinPageLength || value > kMaxPageLength
             ? PageLengthEntry::OutOfRange
             : PageLengthEntry::Valid;
}

Printing::Printing(const ScreenServices& screen, const BookImage& image,
                   const LineDecoder& decoder, PageDisplay& page,
                   OutputRange& range, PrinterPort& port)
    : screen_(screen),
      image_(image),
      decoder_(decoder),
      page_(page),
      range_(range),
      port_(port) {}

void Printing::PrintingBanner() {
  screen_.writer.WriteAttrText(1, screen_.colours.ScreenRows(),
                               kPrintingBannerAttr, kPrintingBanner);
  screen_.console.Present();
}

void Printing::SetPrinterCodes() {
  codes_ = CodesFor(hp_printer_);
  page_length_ = kDefaultPageLength;
}

bool ToPaperCp437(std::string* line, const PaperForms& forms) {
  std::string out;
  out.reserve(line->size());
  bool whole = true;
  size_t pos = 0;
  TextChar ch;
  std::string utf8;
  std::string_view form;
  // A byte of the code page's control range stands for a glyph here, not
  // for a mark code or a printer command.
  auto put_glyph = [&](uint8_t b) {
    out.push_back(
        static_cast<char>(b < 0x20 || b == 0x7F ? Cp437Printable(b) : b));
  };
  while (NextTextChar(*line, &pos, &ch)) {
    uint8_t byte;
    if (ch.mark_count == 0 && ch.base < 0x80) {
      out.push_back(static_cast<char>(ch.base));
      continue;
    }
    if (ch.mark_count == 0 && Cp437ByteFor(ch.base, &byte)) {
      put_glyph(byte);
      continue;
    }
    whole = false;
    utf8.clear();
    AppendTextChar(ch, &utf8);
    if (forms.Find(utf8, &form)) {
      for (char b : form)
        put_glyph(static_cast<uint8_t>(b));
    } else if (ch.base < 0x80) {
      out.push_back(static_cast<char>(ch.base));  // its marks left out
    } else if (Cp437ByteFor(ch.base, &byte)) {
      put_glyph(byte);
    } else if (CharWidth(ch.base) != 0) {
      out.push_back('?');
    }
  }
  *line = std::move(out);
  return whole;
}

void Printing::Send(std::string_view bytes) {
  port_.Write(bytes);
}

void Printing::Print() {
  pause_per_page_ = false;
  if (!port_.PrinterReady()) {
    screen_.console.Beep();
    screen_.dialogues.ShowMessage(kPrinterNotReady);
    screen_.bars.DrawBars();
    return;
  }
  if (!AskJob()) return;

  PrintingBanner();
  // The spooler takes a job's name only as UTF-8 text and lists the job
  // as untitled otherwise.
  std::string title(TrimBlanks(
      HeaderTextUtf8(image_, HeaderSlot::kTitle, image_.header().title())));
  port_.BeginJob(title.empty() ? "quire" : title);
  Send(PageLengthCommand(hp_printer_, page_length_));
  lines_on_page_ = 0;
  page_number_ = 1;
  PrintPageHeader();
  if (PrintRange()) {
    // Line feeds bring the paper to the top of the next page.
    for (int i = page_length_ - kPageHeaderLines - lines_on_page_; i > 0; --i)
      Send(kLineEnd);
  }
  // Whatever stopped the job, what was produced goes to the printer. Esc
  // while the printer takes it ends the job there, as Esc while printing
  // does (other keys are thrown away).
  port_.SetCancelTest([this] {
    return screen_.keyboard.KeyWaiting() &&
           screen_.keyboard.ReadKeyEvent().code == keys::kEsc;
  });
  std::string err;
  bool submitted = port_.EndJob(&err);
  port_.SetCancelTest(nullptr);
  screen_.bars.DrawBars();
  if (!submitted && !err.empty()) {
    screen_.dialogues.ShowMessage(err);
  } else if (replaced_on_paper_ && !told_replaced_) {
    told_replaced_ = true;
    screen_.dialogues.ShowMessage(kReplacedOnPaper);
  }
  replaced_on_paper_ = false;
}

bool Printing::AskJob() {
  uint8_t key = screen_.dialogues.AskKey(kPrinterPrompt,
                                         {keys::kEnter, keys::kEsc, 'E', 'H'},
                                         /*blank_first=*/false);
  screen_.bars.DrawBars();
  if (key == keys::kEsc) {
    screen_.dialogues.set_last_exit_key(Dialogues::kCancelled);
    return false;
  }
  hp_printer_ = key == 'H';
  SetPrinterCodes();

  for (;;) {
    range_.ChooseOutputRange();
    if (screen_.dialogues.LastExitKey() == Dialogues::kCancelled) return false;
    std::string answer = screen_.dialogues.AskLine(
        kPageLengthPrompt, std::to_string(page_length_));
    if (screen_.dialogues.LastExitKey() == Dialogues::kCancelled) return false;
    if (ParsePageLength(answer, &page_length_) == PageLengthEntry::Valid) break;
  }
  screen_.bars.DrawBars();
  screen_.dialogues.AskYesNo(kPausePrompt, &pause_per_page_);
  screen_.dialogues.AskYesNo(kAltLinesPrompt, &alt_line_chars_);
  return true;
}

bool Printing::PrintRange() {
  const SearchRange& range = range_.range();
  const std::string& margin = page_.MarginText();
  std::string text;
  for (LineNumber n = range.SearchFirstLine; n <= range.SearchLastLine; ++n) {
    if (screen_.keyboard.KeyWaiting() &&
        screen_.keyboard.ReadKeyEvent().code == keys::kEsc) {
      screen_.bars.DrawBars();
      return false;
    }
    if (lines_on_page_ == page_length_ - kPageFrameLines) {
      // The page is full: six empty lines on the laser make it exactly
      // PageLength lines; the dot-matrix printer takes a form feed.
      if (hp_printer_) {
        for (int i = 0; i < kPageHeaderLines; ++i)
          Send(kLineEnd);
      } else {
        Send(std::string_view(&kFormFeed, 1));
      }
      ++page_number_;
      if (!ContinueWithNextPage()) return false;
      PrintPageHeader();
      lines_on_page_ = 0;
    }
    const LineNumber line = static_cast<LineNumber>(n);
    decoder_.GetLineText(line, /*keepMarks=*/true, &text);
    if (ScreenOnlyLine(decoder_, line, text)) continue;
    const bool cells = IsCellLine(decoder_, line);
    if (image_.coding() == TextCoding::Utf8)
      replaced_on_paper_ |=
          !ToPaperCp437(&text, PaperForms(image_.paperForms()));
    // The margin goes out before the line, never into it: the line keeps
    // every character.
    for (char c : margin)
      if (!PrintChar(static_cast<uint8_t>(c), line)) return false;
    // In a cell line "~" is a character, as the screen shows it, never a
    // page break.
    for (char c : text) {
      if (cells && static_cast<uint8_t>(c) == kPageBreakMark)
        Send(std::string_view(&c, 1));
      else if (!PrintChar(static_cast<uint8_t>(c), line))
        return false;
    }
    PrintChar(kLineEndByte, line);
    ++lines_on_page_;
  }
  return true;
}

void Printing::PrintPageHeader() {
  std::string number = std::to_string(page_number_);
  std::string header(
      number.size() < kPageNumberWidth ? kPageNumberWidth - number.size() : 0,
      ' ');
  header += number;
  header += ".";
  header += kLineEnd;
  for (int i = 1; i < kPageHeaderLines; ++i)
    header += kLineEnd;
  Send(header);
}

bool Printing::ContinueWithNextPage() {
  if (!pause_per_page_) return true;
  screen_.dialogues.AskYesNo(kContinuePrompt, &continue_answer_);
  if (!continue_answer_) return false;
  PrintingBanner();
  return true;
}

bool Printing::BreakPage() {
  Send(std::string_view(&kFormFeed, 1));
  ++page_number_;
  if (!ContinueWithNextPage()) return false;
  PrintPageHeader();
  lines_on_page_ = 0;
  return true;
}

bool Printing::PrintChar(uint8_t c, LineNumber n) {
  if (MarkCodes::IsMark(c)) {
    Send(codes_.slot[MarkSlot(c)]);
    return true;
  }
  switch (c) {
    case kLineEndByte:
      Send(kLineEnd);
      return true;
    case kTabByte:
      Send("        ");
      return true;
    case kFormFeedByte:
      return BreakPage();
    case kPageBreakMark: {
      // No break on a page that has nothing on it yet, nor on the line
      // just before the first section starts.
      const ManuscriptHeader& header = image_.header();
      bool before_first_section =
          header.sectionStartCount() != 0 && n + 1 == image_.sectionStart(1);
      if (before_first_section || lines_on_page_ == 0) return true;
      return BreakPage();
    }
    default:
      break;
  }
  // A control byte of the text would be a printer command: it prints as a
  // printable byte that keeps an arrow's or a bullet's sense, else a
  // blank. Only the codes above are sent on purpose.
  char plain = alt_line_chars_ ? PlainLineChar(c) : 0;
  char byte = plain != 0 ? plain : static_cast<char>(Cp437Printable(c));
  Send(std::string_view(&byte, 1));
  return true;
}

}  // namespace quire
