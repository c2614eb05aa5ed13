// SPDX-License-Identifier: MIT
// A small program for the real-terminal tests: draws known cells through
// the terminal console and reports every key it decodes.
//
//   term_probe LOG
//
// Writes its pid to LOG.pid, then one line per key to LOG ("48 1": code
// and extended flag, the code in hex). Plain control keys steer it:
//   Ctrl-Q  end normally            Ctrl-T  hide / show the cursor
//   Ctrl-F  end through Fatal       Ctrl-S  give the terminal back a moment
//   Ctrl-U  move rows 2..24 up one  Ctrl-B  toggle bright backgrounds
//   Ctrl-P  pause 1.5 seconds, then show "pause over"
//   Ctrl-X  let an exception escape (std::out_of_range)
//   Ctrl-W  draw text of other scripts on rows 20 and 21, with wide
//           characters that column 80 or a character written over cuts
// An exit clean-up writes LOG.cleanup, so a test sees that it ran.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/terminal_console.h"
#include "screen/screen_writer.h"

namespace quire {
namespace {

void Write(VideoMemory& video, int col, int row, uint8_t attr,
           const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    long offset = VideoMemory::CellOffset(col + static_cast<int>(i), row);
    video.SetByte(offset, static_cast<uint8_t>(text[i]));
    video.SetByte(offset + 1, attr);
  }
}

void DrawScene(VideoMemory& video, int keys_seen, const std::string& note) {
  for (int row = 1; row <= video.rows(); ++row)
    Write(video, 1, row, 0x07, std::string(80, ' '));
  Write(video, 1, 1, 0x07, "term probe rows=" + std::to_string(video.rows()));
  // Rows 2..9: every byte of the code page, 32 a row.
  for (int b = 0; b < 256; ++b) {
    Write(video, 1 + b % 32, 2 + b / 32, 0x07,
          std::string(1, static_cast<char>(b)));
  }
  // Row 11: the 16 foregrounds on black; row 12: the 16 backgrounds under
  // white (bit 7 is a bright background or blink, as set).
  for (int i = 0; i < 16; ++i) {
    Write(video, 1 + i, 11, static_cast<uint8_t>(i),
          std::string(1, "0123456789ABCDEF"[i]));
    Write(video, 1 + i, 12, static_cast<uint8_t>(i << 4 | 0x0F), "X");
  }
  // Row 13: the attributes a monochrome adapter gives a meaning.
  const uint8_t mono[] = {0x07, 0x0F, 0x70, 0x01, 0x00, 0x09, 0x87};
  for (int i = 0; i < 7; ++i)
    Write(video, 1 + i * 2, 13, mono[i], std::string(1, 'a' + i));
  // Rows 15..17: a single and a double frame.
  Write(video, 1, 15, 0x1F, "\xDA\xC4\xC4\xBF \xC9\xCD\xCD\xBB");
  Write(video, 1, 16, 0x1F, "\xB3  \xB3 \xBA  \xBA");
  Write(video, 1, 17, 0x1F, "\xC0\xC4\xC4\xD9 \xC8\xCD\xCD\xBC");
  // Row 19: a bar whose blanks run to the end of the row, which a terminal
  // that erases in the current background may get as one erase.
  Write(video, 1, 19, 0x1F, "bar" + std::string(77, ' '));
  Write(video, 1, 22, 0x07, "keys=" + std::to_string(keys_seen));
  Write(video, 1, 23, 0x07, note);
  Write(video, 1, video.rows(), 0x70, "probe ready");
}

// Rows 20 and 21: characters beyond code page 437. Row 20 ends in a wide
// character that column 80 cuts (its right half runs on to column 1 of
// row 21); on row 21 the right half of the first wide character is written
// over, and a wide character fills columns 79 and 80.
void DrawScripts(VideoMemory& video) {
  ScreenWriter writer(video);
  writer.WriteAttrText(1, 20, 0x07, std::string(160, ' '));
  writer.WriteAttrUtf8(1, 20, 0x07,
                       "\u0416\u0451\u043B\u0442\u044B\u0439 \u4E2D\u6587 "
                       "e\u0301 \U0001F600 \u2713 \u03A9\u03C9 "
                       "\u0627\u0644\u0639");
  writer.WriteAttrUtf8(80, 20, 0x1F, "\u4E2D");
  writer.WriteAttrUtf8(2, 21, 0x07, "\u4E2D\u6587\u5B57");
  writer.WriteAttrText(3, 21, 0x07, "x");
  writer.WriteAttrUtf8(79, 21, 0x07, "\u5B57");
}

// Rows 2..24 one up, a new row 24: what the viewer does for one line down.
void ScrollUp(VideoMemory& video, int step) {
  for (int row = 2; row < 24; ++row)
    for (int i = 0; i < VideoMemory::kRowBytes; ++i)
      video.SetByte(VideoMemory::CellOffset(1, row) + i,
                    video.Byte(VideoMemory::CellOffset(1, row + 1) + i));
  Write(video, 1, 24, 0x07,
        "new bottom line " + std::to_string(step) + std::string(60, ' '));
}

int Run(const char* log_path) {
  std::string err;
  auto console = TerminalConsole::Open(TerminalOptions{}, &err);
  if (!console) {
    std::fprintf(stderr, "%s\n", err.c_str());
    return 2;
  }
  std::string log(log_path);
  if (FILE* f = std::fopen((log + ".pid").c_str(), "w")) {
    std::fprintf(f, "%d\n", static_cast<int>(getpid()));
    std::fclose(f);
  }
  console->AddExitCleanup([log] {
    if (FILE* f = std::fopen((log + ".cleanup").c_str(), "w")) std::fclose(f);
  });
  // Appending, so that a test may empty the log while the probe runs.
  FILE* keys = std::fopen(log_path, "a");
  if (keys == nullptr) return 2;
  VideoMemory& video = console->video();
  video.set_bright_backgrounds(true);
  video.SetCursorPosition(10, 20);
  video.SetCursorShape(6, 7);
  int seen = 0, scrolls = 0;
  std::string note;
  DrawScene(video, seen, note);
  for (;;) {
    KeyEvent key = console->ReadKey();
    std::fprintf(keys, "%02X %d\n", key.code, key.extended ? 1 : 0);
    std::fflush(keys);
    ++seen;
    if (console->SizeChanged()) console->AdoptTerminalSize();
    if (!key.extended) {
      switch (key.code) {
        case 0x11:
          return 0;
        case 0x06:
          console->Fatal("probe asked to fail");
          return 1;
        case 0x14:
          video.SetCursorShape(video.cursor_hidden() ? 6 : 14,
                               video.cursor_hidden() ? 7 : 0);
          break;
        case 0x13:
          console->Suspend();
          std::printf("probe suspended\n");
          std::fflush(stdout);
          sleep(1);
          console->Resume();
          break;
        case 0x15:
          ScrollUp(video, ++scrolls);
          continue;
        case 0x10:
          console->Pause(1500);
          note = "pause over";
          break;
        case 0x18: {
          std::vector<int> none;
          return none.at(1);
        }
        case 0x02:
          video.set_bright_backgrounds(!video.bright_backgrounds());
          break;
        case 0x17:
          DrawScripts(video);
          continue;
        default:
          break;
      }
    }
    DrawScene(video, seen, note);
  }
}

}  // namespace
}  // namespace quire

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: term_probe LOG\n");
    return 2;
  }
  return quire::Run(argv[1]);
}
