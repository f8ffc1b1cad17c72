// The run script's file: its steps with their lines, escapes as bytes, and the refusal of a file
// with an unknown step naming its line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "client/RunScript.h"

TEST(RunScriptFile, StepsKeepTheirLinesAndArgumentsAndSkipCommentsAndBlanks) {
  RunScript script;
  std::string error;
  ASSERT_TRUE(script.LoadText("# a comment\n\nwait-procedure 2\r\n  click   btnFaShi\ntype \\xC4\\xAB\\\\x\nlog-windows\n"
                              "wait 0.5\nwait-frames 30\nkey 27\ndouble-click " + std::string(300, 'w') + "\n",
                              error))
      << error;
  const auto& steps = script.GetSteps();
  ASSERT_EQ(steps.size(), 8u);
  EXPECT_EQ(steps[0].line, 3);
  EXPECT_EQ(steps[0].verb, "wait-procedure");
  EXPECT_EQ(steps[0].arg, "2");
  EXPECT_EQ(steps[1].line, 4);
  EXPECT_EQ(steps[1].arg, "btnFaShi");
  EXPECT_EQ(steps[2].arg, "\xC4\xAB\\x");
  EXPECT_EQ(steps[3].arg, "");
  EXPECT_EQ(steps[5].verb, "wait-frames");
  EXPECT_EQ(steps[7].arg, std::string(300, 'w'));
  EXPECT_FALSE(script.Finished());
}

TEST(RunScriptFile, AnUnknownStepRefusesTheWholeFileWithItsLine) {
  RunScript script;
  std::string error;
  ASSERT_TRUE(script.LoadText("wait 1\n", error));
  EXPECT_FALSE(script.LoadText("wait 1\nclick a\n\nclik b\n", error));
  EXPECT_EQ(error, "line 4: unknown step \"clik\"");
  EXPECT_EQ(script.GetSteps().size(), 1u) << "the earlier script stays";
  // The notice wait and the frame shot, with a GBK notice.
  ASSERT_TRUE(script.LoadText("wait-notice \\xB6\\xD4\nshot notice\ndrag Grip -40 0\npress Box\nrelease Box\n", error))
      << error;
  ASSERT_EQ(script.GetSteps().size(), 5u);
  EXPECT_EQ(script.GetSteps()[4].verb, "release");
  EXPECT_EQ(script.GetSteps()[2].arg, "Grip -40 0");
  EXPECT_EQ(script.GetSteps()[0].arg, "\xB6\xD4");
  EXPECT_EQ(script.GetSteps()[1].verb, "shot");
  EXPECT_FALSE(script.Load("/nonexistent/run.txt", error));
  // Escapes: a lone backslash, a cut or non-hex \x stay as written.
  EXPECT_EQ(RunScript::Unescape("a\\x4"), "a\\x4");
  EXPECT_EQ(RunScript::Unescape("\\xZZ\\x41\\"), "\\xZZA\\");
}


// The window frame-rate run follows the sample run into the world: every step it takes before its
// phases (the first U) is a step of data/sample/NewRole.run, in the same order, so it never waits on
// a window or notice the sample server no longer brings.
TEST(RunScriptFile, TheWindowRunFollowsTheSampleRunIntoTheWorld) {
  const char* source = std::getenv("GE_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  RunScript sample, window;
  std::string error;
  ASSERT_TRUE(sample.Load(std::string(source) + "/data/sample/NewRole.run", error)) << error;
  ASSERT_TRUE(window.Load(std::string(source) + "/bench/window/WindowFrameRate.run", error)) << error;
  const auto& steps = sample.GetSteps();
  size_t at = 0, followed = 0;
  for (const RunScript::Step& step : window.GetSteps()) {
    if (step.verb == "key" && step.arg == "85") break;
    if (step.verb == "wait") continue;  // its pauses are its own
    while (at < steps.size() && !(steps[at].verb == step.verb && steps[at].arg == step.arg)) ++at;
    ASSERT_LT(at, steps.size()) << "line " << step.line << " (" << step.verb << " " << step.arg
                                << ") is no later step of the sample run";
    ++at;
    ++followed;
  }
  EXPECT_GE(followed, 20u);
}
