// SPDX-License-Identifier: MIT
#include "programs/command_notice.h"

#include <cstring>

namespace quire {

namespace {
constexpr char kNoCommand[] = " This line names no command to run ";
}  // namespace

std::string CommandNotice(const ProgramCommand& cmd, bool question,
                          size_t columns) {
  // The command as it runs: the name, then the parameters after a blank.
  const char* lead = cmd.complete ? kRunLead : kNoCommand;
  const size_t lead_length = std::strlen(lead);
  const size_t name = cmd.complete ? cmd.name.size() : 0;
  const size_t params = cmd.complete ? cmd.params.size() : 0;
  const size_t length =
      lead_length +
      (cmd.complete ? name + (params > 0 ? 1 + params : 0) + 1 : 0);
  // The question stays whole, on the bottom row.
  const size_t ask = question ? std::strlen(kRunQuestion) : 0;
  const size_t last = (length - 1) % columns + 1;
  size_t end = length - last + columns;  // the end of the text's last row
  size_t ask_at = length;
  if (last + ask > columns) {
    ask_at = end;
    end += columns;
  }
  std::string notice(end, ' ');
  char* out = notice.data();
  std::memcpy(out, lead, lead_length);
  std::memcpy(out + lead_length, cmd.name.data(), name);
  std::memcpy(out + lead_length + name + 1, cmd.params.data(), params);
  std::memcpy(out + ask_at, kRunQuestion, ask);
  return notice;
}

}  // namespace quire
