// SPDX-License-Identifier: MIT
#include "viewer/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quire {
namespace {

TEST(CommandLineTest, WhatTheArgumentsAskFor) {
  struct Case {
    std::vector<std::string> args;
    ViewerCommand want;
  } cases[] = {
      {{}, ViewerCommand::Run},
      {{"12"}, ViewerCommand::Run},
      {{"0000051"}, ViewerCommand::Run},  // six characters count: 5
      {{"--help"}, ViewerCommand::Help},
      {{"-h"}, ViewerCommand::Help},
      {{"--version"}, ViewerCommand::Version},
      {{"--help", "3"}, ViewerCommand::Help},
      {{"19"}, ViewerCommand::BadColour},
      {{"notes.txt"}, ViewerCommand::BadColour},
      {{""}, ViewerCommand::BadColour},
      {{"--colour"}, ViewerCommand::BadColour},
      // With more than one argument the book's own scheme is used.
      {{"99", "1"}, ViewerCommand::Run},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args)
      shown += "[" + a + "]";
    EXPECT_EQ(ReadCommandLine(c.args), c.want) << shown;
  }
}

TEST(CommandLineTest, SecureModeFromTheEnvironment) {
  EXPECT_FALSE(SecureModeAsked(nullptr));
  EXPECT_FALSE(SecureModeAsked(""));
  EXPECT_FALSE(SecureModeAsked("0"));
  EXPECT_TRUE(SecureModeAsked("1"));
  EXPECT_TRUE(SecureModeAsked("yes"));
}

TEST(CommandLineTest, UsageAndVersion) {
  std::string usage = UsageText();
  EXPECT_TRUE(usage.starts_with("usage: quire [COLOUR]\n"));
  EXPECT_NE(usage.find("0 to 18"), std::string::npos);
  EXPECT_NE(usage.find("man quire"), std::string::npos);
  EXPECT_TRUE(VersionText().starts_with("quire "));
  EXPECT_TRUE(VersionText().ends_with("\n"));
}

}  // namespace
}  // namespace quire
