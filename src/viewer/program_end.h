// SPDX-License-Identifier: MIT
// A request to end the program, made from inside a command (the quit
// question, Q in the section menu) after the screen has been given back.
// The key loop stops at its next turn and draws nothing more.
#ifndef QUIRE_VIEWER_PROGRAM_END_H_
#define QUIRE_VIEWER_PROGRAM_END_H_

namespace quire {

struct ProgramEnd {
  bool requested = false;
  /// Every end the viewer chooses uses exit code 0.
  int exit_code = 0;

  void Request(int code = 0) {
    requested = true;
    exit_code = code;
  }
};

}  // namespace quire

#endif  // QUIRE_VIEWER_PROGRAM_END_H_
