// SPDX-License-Identifier: MIT
#include "output/send_to_file.h"

#include "book/book_image.h"
#include "book/line_decoder.h"
#include "output/output_range.h"
#include "output/text_file.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/file_name_charset.h"
#include "platform/key_event.h"
#include "screen/dialogues.h"
#include "screen/keyboard.h"
#include "screen/screen_writer.h"
#include "search/section_range.h"
#include "viewer/bars.h"
#include "viewer/colours.h"
#include "viewer/page_display.h"

namespace quire {

namespace {
constexpr const char* kLineEnd = "\r\n";
}  // namespace

std::string OutputLineText(std::string_view line, bool emphasisMarks,
                           bool cellLine) {
  std::string out;
  out.reserve(line.size());
  for (char ch : line) {
    uint8_t b = static_cast<uint8_t>(ch);
    if (MarkCodes::IsMark(b)) {
      if (emphasisMarks) out.push_back(MarkCodes::SwitchesOn(b) ? '<' : '>');
    } else if (b == kFormFeedByte) {
      out.push_back(' ');
    } else if (b != kPageBreakMark || cellLine) {
      out.push_back(ch);
    }
  }
  return out;
}

std::string FileLineBytes(std::string_view margin, std::string_view line,
                          bool cellLine) {
  std::string out(margin);
  // The file is read with cat and editors: a control byte of the text
  // (an ESC, a BEL) would act on the reader's terminal there. It goes out
  // as a printable byte that keeps an arrow's or a bullet's sense, else a
  // blank.
  for (char ch : OutputLineText(line, /*emphasisMarks=*/true, cellLine))
    out.push_back(static_cast<char>(Cp437Printable(static_cast<uint8_t>(ch))));
  out += kLineEnd;
  return out;
}

SendToFile::SendToFile(const ScreenServices& screen, const BookImage& image,
                       const LineDecoder& decoder, PageDisplay& page,
                       OutputRange& range)
    : screen_(screen),
      image_(image),
      decoder_(decoder),
      page_(page),
      range_(range) {}

void SendToFile::Run() {
  range_.ChooseOutputRange();
  if (screen_.dialogues.LastExitKey() == Dialogues::kCancelled) return;

  // Typed in any script (UTF-8); the field holds at most kFileNameLength
  // characters.
  const std::string typed = screen_.dialogues.AskLineUtf8(
      kFileNamePrompt, send_file_name_, Dialogues::kFileNameLength);
  if (screen_.dialogues.LastExitKey() == Dialogues::kCancelled) {
    screen_.bars.DrawBars();
    return;
  }
  send_file_name_ = typed;
  // The name as the messages show it (code page 437 cells), and as the
  // file system takes it: the locale's character set.
  std::string shown;
  Utf8ToCp437(typed, &shown);
  std::string name;
  if (!FileNameFromTyped(typed, &name)) {
    screen_.dialogues.ShowMessage(kCannotCreate + shown);
    screen_.bars.DrawBars();
    return;
  }

  // Create the file only if the name is free; an existing one is replaced
  // only after the reader said yes.
  TextFile file;
  TextFile::Identity existing;
  TextFile::CreateResult created = file.CreateNew(name, &existing);
  if (created == TextFile::CreateResult::Exists) {
    screen_.bars.DrawBars();
    uint8_t key = screen_.dialogues.AskKey(kOverwritePrompt,
                                           {keys::kEnter, keys::kEsc, 'N', 'Y'},
                                           /*blank_first=*/false);
    screen_.bars.DrawBars();
    if (key == keys::kEsc || key == 'N') return;
    // Only the file the question was about is replaced, and only when the
    // new text is whole.
    created = file.OpenToReplace(name, existing)
                  ? TextFile::CreateResult::Created
                  : TextFile::CreateResult::Failed;
  }
  if (created != TextFile::CreateResult::Created) {
    screen_.dialogues.ShowMessage(kCannotCreate + shown);
    screen_.bars.DrawBars();
    return;
  }

  int bottom = screen_.colours.ScreenRows();
  // The name as typed: on a file system with case, the capitals would
  // name another file.
  std::string notice = kSendingNotice + shown + " ";
  if (notice.size() > 80) notice.resize(80);
  screen_.writer.WriteAttrText(1, bottom, screen_.colours.PromptAttr(), notice);
  screen_.console.Present();

  auto write_failed = [&] {
    file.Close();
    screen_.dialogues.ShowMessage(kFileWriteError);
    screen_.bars.DrawBars();
  };
  if (!file.Write(kLineEnd) || !file.Write(kLineEnd)) {
    write_failed();
    return;
  }

  const SearchRange& range = range_.range();
  const std::string& margin = page_.MarginText();
  std::string text;
  for (LineNumber n = range.SearchFirstLine; n <= range.SearchLastLine; ++n) {
    LineNumber line = static_cast<LineNumber>(n);
    decoder_.GetLineText(line, /*keepMarks=*/true, &text);
    if (ScreenOnlyLine(decoder_, line, text)) continue;
    const bool cells = IsCellLine(decoder_, line);
    bool write_error = !file.Write(FileLineBytes(margin, text, cells));
    if (screen_.keyboard.KeyWaiting()) {
      KeyEvent key = screen_.keyboard.ReadKeyEvent();
      if (key == PlainKey(keys::kEsc)) {
        const bool removed = file.CloseAndRemove(name);
        screen_.bars.DrawBars();
        page_.DrawPage();
        // Reached through a link, the file is not removed: say that it now
        // holds only part of the text.
        if (!removed) {
          screen_.dialogues.ShowMessage(shown + kPartlyWritten);
          screen_.bars.DrawBars();
        }
        return;
      }
    }
    if (write_error) {
      write_failed();
      return;
    }
  }
  // A full disk often shows only when the last block goes out.
  if (!file.Close()) {
    screen_.dialogues.ShowMessage(kFileWriteError);
    screen_.bars.DrawBars();
    return;
  }
  screen_.bars.DrawBars();
}

}  // namespace quire
