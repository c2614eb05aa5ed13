// SPDX-License-Identifier: MIT
// What the bottom-row dialogues need from the viewer that shows them: the
// colour of questions, the way back to the normal text colour, the bars
// they are written over, and the number of screen rows (the last row is
// the bottom row). The screen layer may not see the viewer, so the viewer
// implements this and hands it to the dialogues.
#ifndef QUIRE_SCREEN_DIALOGUE_HOST_H_
#define QUIRE_SCREEN_DIALOGUE_HOST_H_

#include <cstdint>

namespace quire {

class DialogueHost {
 public:
  virtual ~DialogueHost() = default;

  /// The attribute of questions, answers and messages on the bottom row.
  virtual uint8_t PromptAttr() const = 0;
  /// Makes the normal text attribute the console's current one again.
  virtual void UseNormalAttr() = 0;
  /// Repaints both bars (every dialogue ends with this).
  virtual void DrawBars() = 0;
  /// Number of screen rows; the dialogues use the last one.
  virtual int ScreenRows() const = 0;
};

}  // namespace quire

#endif  // QUIRE_SCREEN_DIALOGUE_HOST_H_
