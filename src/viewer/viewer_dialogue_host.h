// SPDX-License-Identifier: MIT
// What the bottom-row dialogues need from the viewer: the prompt colour,
// the normal text colour, the bars and the screen height.
#ifndef QUIRE_VIEWER_VIEWER_DIALOGUE_HOST_H_
#define QUIRE_VIEWER_VIEWER_DIALOGUE_HOST_H_

#include "screen/dialogue_host.h"
#include "viewer/bars.h"
#include "viewer/colours.h"

namespace quire {

class ViewerDialogueHost : public DialogueHost {
 public:
  ViewerDialogueHost(Colours& colours, Bars& bars)
      : colours_(colours), bars_(bars) {}

  uint8_t PromptAttr() const override { return colours_.PromptAttr(); }
  void UseNormalAttr() override { colours_.UseNormalAttr(); }
  void DrawBars() override { bars_.DrawBars(); }
  int ScreenRows() const override { return colours_.ScreenRows(); }

 private:
  Colours& colours_;
  Bars& bars_;
};

}  // namespace quire

#endif  // QUIRE_VIEWER_VIEWER_DIALOGUE_HOST_H_
