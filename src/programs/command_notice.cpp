// SPDX-License-Identifier: MIT
#include "programs/command_notice.h"

#include <string_view>

namespace quire {

namespace {
constexpr char kRunLead[] = " Run: ";
constexpr char kNoCommand[] = " This line names no command to run ";
}  // namespace

std::string CommandText(const ProgramCommand& cmd) {
  return cmd.params.empty() ? cmd.name : cmd.name + " " + cmd.params;
}

std::vector<std::string> CommandNoticeRows(const ProgramCommand& cmd,
                                           bool question, size_t columns) {
  const std::string text =
      cmd.complete ? kRunLead + CommandText(cmd) + " " : kNoCommand;
  std::vector<std::string> rows;
  for (size_t at = 0; at < text.size(); at += columns)
    rows.push_back(text.substr(at, columns));
  // The question stays whole, on the bottom row.
  if (question) {
    const std::string_view ask = kRunQuestion;
    if (rows.back().size() + ask.size() <= columns)
      rows.back() += ask;
    else
      rows.emplace_back(ask);
  }
  for (std::string& row : rows)
    row.resize(columns, ' ');
  return rows;
}

}  // namespace quire
