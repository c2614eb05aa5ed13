// SPDX-License-Identifier: MIT
#include "platform/headless_console.h"

#include <cstdio>
#include <cstdlib>

#include "platform/cp437.h"
#include "platform/terminal_cell.h"

namespace quire {

namespace {
// Reads past the end of the script before we call it a hung test.
constexpr int kMaxDryReads = 10000;
}  // namespace

HeadlessConsole::HeadlessConsole(int rows, bool monochrome)
    : video_(rows), terminal_rows_(rows), monochrome_(monochrome) {
  video_.set_monochrome(monochrome);
}

HeadlessConsole::~HeadlessConsole() = default;

// The delay is used up only while a key is queued: with a delay of 2, two polls answer false and
// the third true, while polls of an empty queue leave it alone. ReadKey ignores the delay.
bool HeadlessConsole::KeyWaiting() {
  if (keys_.empty()) return false;
  if (key_delay_polls_ > 0) {
    --key_delay_polls_;
    return false;
  }
  return true;
}

void HeadlessConsole::QueueResize(int rows) {
  // The sum is the number of the key queued next: with 2 taken and 3 still queued, the resize
  // falls due once 5 are taken.
  resizes_.emplace_back(keys_taken_ + keys_.size(), rows);
}

bool HeadlessConsole::TakeResize() {
  // Equality is enough because ReadKey applies all due resizes before it raises keys_taken_, so
  // the count cannot pass the front entry.
  if (resizes_.empty() || resizes_.front().first != keys_taken_) return false;
  terminal_rows_ = resizes_.front().second;
  resizes_.pop_front();
  return true;
}

bool HeadlessConsole::ReadKeyUnlessResized(KeyEvent* key) {
  if (SizeChanged() || TakeResize()) return false;
  *key = ReadKey();
  return true;
}

KeyEvent HeadlessConsole::ReadKey() {
  Present();
  // Each action leaves the queue before it runs, so it may queue keys or further actions itself.
  // Running them ahead of the empty check lets an action supply the very key being asked for.
  while (!actions_.empty() && actions_.front().first <= keys_taken_) {
    std::function<void()> action = std::move(actions_.front().second);
    actions_.pop_front();
    action();
  }
  while (TakeResize()) {
  }
  if (keys_.empty()) {
    // The count is never reset, so dry reads add up over the console's life. The Esc returned
    // below leaves keys_taken_ alone, which keeps later queue positions right.
    if (++dry_reads_ > kMaxDryReads) {
      std::fprintf(stderr, "headless console: the key script ran out\n");
      std::abort();
    }
    // Esc is the key that backs out of every dialogue, so a flow whose
    // script is short still comes to an end (or to the abort above).
    return KeyEvent{27, false};
  }
  KeyEvent key = keys_.front();
  keys_.pop_front();
  ++keys_taken_;
  return key;
}

void HeadlessConsole::Pause(int ms) {
  Present();
  paused_ms_ += ms;
  clock_ms_ += ms;
}

int64_t HeadlessConsole::NowMs() {
  // The step comes before the reading: with a step of 5, a fresh clock reads 5, then 10.
  clock_ms_ += clock_step_ms_;
  return clock_ms_;
}

void HeadlessConsole::Suspend() {
  // Only the outermost of nested suspends is counted.
  if (suspend_depth_++ == 0) ++suspends_;
}

void HeadlessConsole::Resume() {
  if (suspend_depth_ > 0) --suspend_depth_;
}

void HeadlessConsole::AddExitCleanup(std::function<void()> cleanup) {
  cleanups_.push_back(std::move(cleanup));
}

void HeadlessConsole::RunExitCleanups() {
  while (!cleanups_.empty()) {
    // Last registered runs first. Removing it before the call means a clean-up that itself exits
    // is not run twice.
    auto cleanup = std::move(cleanups_.back());
    cleanups_.pop_back();
    cleanup();
  }
}

void HeadlessConsole::Fatal(const std::string& message) {
  RunExitCleanups();
  std::fprintf(stderr, "quire: %s\n", message.c_str());
  std::exit(EXIT_FAILURE);
}

void HeadlessConsole::ExitNow(int status) {
  RunExitCleanups();
  std::exit(status);
}

void HeadlessConsole::ClearPlainScreen() {
  plain_lines_.push_back("\f");
}

void HeadlessConsole::WritePlainLine(const std::string& text) {
  plain_lines_.push_back(text);
}

void HeadlessConsole::PlainKeyWait(const std::string& text, uint8_t) {
  plain_lines_.push_back(text);
  ++plain_key_waits_;
  ReadKey();
}

void HeadlessConsole::QueueKeys(std::initializer_list<KeyEvent> keys) {
  for (const KeyEvent& key : keys) keys_.push_back(key);
}

void HeadlessConsole::QueueAction(std::function<void()> action) {
  actions_.emplace_back(keys_taken_ + keys_.size(), std::move(action));
}

void HeadlessConsole::QueueText(std::string_view text) {
  for (char c : text) keys_.push_back(KeyEvent{static_cast<uint8_t>(c), false});
}

std::string HeadlessConsole::RowText(int row) const {
  return TextAt(1, row, VideoMemory::kColumns);
}

// A zero cell stays a NUL byte here, whereas ShownText turns it into a space.
std::string HeadlessConsole::TextAt(int col, int row, int count) const {
  std::string text;
  for (int i = 0; i < count; ++i)
    text.push_back(static_cast<char>(video_.CharAt(col + i, row)));
  return text;
}

std::string HeadlessConsole::ShownText(int col, int row, int count) const {
  std::string text;
  for (int c = col; c < col + count; ++c) {
    if (!video_.UnicodeAt(c, row).empty()) {
      const ShownCell shown = ShowUnicodeCell(video_, c, row);
      for (size_t i = 0; i < shown.count; ++i)
        AppendUtf8(shown.chars[i], &text);
    } else {
      const uint8_t b = video_.CharAt(c, row);
      AppendUtf8(b == 0 ? U' ' : Cp437Glyph(b), &text);
    }
  }
  return text;
}

}  // namespace quire
