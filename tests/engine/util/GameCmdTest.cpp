/*
 * Exercises a command-line tokenizer and the command registry built on it. Tokenizer tests use
 * their own GameCmd objects, while most registry tests go through the shared GameCmd::Instance().
 * Execute splits the line first and then looks up the first argument, so a callback, which takes
 * no parameters, reads its arguments back from that instance. Registrations there outlive a test,
 * so each name registered on it is removed again before the test ends.
 */
#include "engine/util/GameCmd.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Copies the arguments into strings, so the result stays comparable after a later Tokenize on the
// same object.
std::vector<std::string> Args(const GameCmd& cmd) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < cmd.GetArgCount(); ++i) out.emplace_back(cmd.GetArg(i));
  return out;
}

TEST(GameCmdTokenize, Lines) {
  using V = std::vector<std::string>;
  const struct {
    const char* line;
    V args;
  } cases[] = {
      {"say \"Red Fox\" // a comment", V{"say", "Red Fox"}},
      {"a \"b 'c d' e\" f", V{"a", "b 'c d' e", "f"}},
      {"'x \"y z\" w' v", V{"x \"y z\" w", "v"}},
      {"// only a comment", V{}},
      {"/* skipped */ cmd /* also */ arg", V{"cmd", "arg"}},
      {"cmd /* never closed", V{"cmd"}},
      {"a//b", V{"a"}},
      {"a/*x*/b", V{"a", "b"}},
      {"\"ab\"cd", V{"ab", "d"}},  // the byte after a closing quote is dropped
      {"\"ab\"", V{"ab"}},
      {"\"ab\"c", V{"ab"}},
      {"word\"quoted part\"", V{"word", "quoted part"}},
      {"\"an unterminated quote takes the rest", V{"an unterminated quote takes the rest"}},
      {"\"nested 'never closed", V{"nested 'never closed"}},
      {"it's fine", V{"it's", "fine"}},
      {"a\tb\x01" "c\r\n", V{"a", "b", "c"}},
      {"\xD6\xD0\xCE\xC4 x\xA1\xA1y", V{"\xD6\xD0\xCE\xC4", "x\xA1\xA1y"}},  // GBK bytes are not blanks
      {"\"\"", V{""}},
      {"   ", V{}},
      {"", V{}},
  };
  GameCmd cmd;
  for (const auto& c : cases) {
    // One object takes all rows, so each row also shows that the arguments of the row before are
    // gone: the comment-only line must bring the count from 2 back to 0.
    cmd.Tokenize(c.line);
    EXPECT_EQ(Args(cmd), c.args) << c.line;
  }
  cmd.Tokenize(nullptr);
  EXPECT_EQ(cmd.GetArgCount(), 0);
}

TEST(GameCmdTokenize, TwentyArgumentsAtMost) {
  std::string line;
  // Makes w0 to w20. The 21st word is dropped, index 19 holds the last one kept, and an index
  // outside the count gives an empty string, not null.
  for (int i = 0; i < 21; ++i) line += "w" + std::to_string(i) + " ";
  GameCmd cmd;
  cmd.Tokenize(line.c_str());
  ASSERT_EQ(cmd.GetArgCount(), 20);
  EXPECT_STREQ(cmd.GetArg(19), "w19");
  EXPECT_STREQ(cmd.GetArg(20), "");
  EXPECT_STREQ(cmd.GetArg(-1), "");
}

TEST(GameCmdTokenize, TokensStopAtTheEndOfTheBuffer) {
  auto cmd = std::make_unique<GameCmd>();
  // 16 tokens of 500 bytes take 8016 bytes with their terminators; the 17th gets the last 175.
  std::string line;
  // Each token has its own letter, so a kept token shows which one it was: index 15 is 'p', index
  // 16 is 'q'. Of 8192 bytes, 8016 are used, which leaves 175 for text and one for the terminator.
  for (int i = 0; i < 20; ++i) line += std::string(500, static_cast<char>('a' + i)) + " ";
  cmd->Tokenize(line.c_str());
  ASSERT_EQ(cmd->GetArgCount(), 17);
  EXPECT_EQ(std::string(cmd->GetArg(15)), std::string(500, 'p'));
  EXPECT_EQ(std::string(cmd->GetArg(16)), std::string(175, 'q'));

  // One long token, quoted or not, keeps 8191 bytes.
  cmd->Tokenize(std::string(10000, 'z').c_str());
  ASSERT_EQ(cmd->GetArgCount(), 1);
  EXPECT_EQ(std::string(cmd->GetArg(0)).size(), 8191u);
  // The cut quoted token fills the buffer, so the word after it is not stored and the count stays
  // 1.
  cmd->Tokenize(("\"" + std::string(10000, 'y') + "\" next").c_str());
  ASSERT_EQ(cmd->GetArgCount(), 1);
  EXPECT_EQ(std::string(cmd->GetArg(0)).size(), 8191u);

  // A cut never splits a double-byte character.
  std::string gbk = "ab";
  // Two letters and 4094 pairs make 8190 bytes. One byte of room is left, but it could only hold
  // half of the next pair.
  for (int i = 0; i < 5000; ++i) gbk += "\xD6\xD0";
  cmd->Tokenize(gbk.c_str());
  ASSERT_EQ(cmd->GetArgCount(), 1);
  EXPECT_EQ(std::string(cmd->GetArg(0)), gbk.substr(0, 8190));
}

int g_teamUpCalls = 0;
std::vector<std::string> g_teamUpArgs;
// Works only when run through the shared instance, because it reads the arguments from there. Its
// 0 must not show in the result of Execute, which is still 1.
int TeamUpCommand() {
  ++g_teamUpCalls;
  g_teamUpArgs = Args(GameCmd::Instance());
  return 0;  // the result is ignored
}
int OtherCommand() { return 1; }
// Removes its registry entry in mid-call; Execute must still report 1 although the entry no longer
// exists when the callback returns.
int SelfRemovingCommand() {
  GameCmd::Instance().Unregister("once");
  return 1;
}

TEST(GameCmdRegistry, LookUpIgnoresCaseAndKeepsTheFirstRegistration) {
  GameCmd& cmd = GameCmd::Instance();
  EXPECT_EQ(&cmd, &GameCmd::Instance());
  g_teamUpCalls = 0;
  ASSERT_EQ(cmd.Register("RequestTeamUp", TeamUpCommand), 1);
  // The name differs only in case, so it counts as a duplicate: the result is 0 and the first
  // callback stays, as the call count below shows.
  EXPECT_EQ(cmd.Register("requestteamup", OtherCommand), 0);
  EXPECT_EQ(cmd.Register(nullptr, OtherCommand), 0);
  EXPECT_EQ(cmd.Register("nullcallback", nullptr), 0);

  EXPECT_EQ(cmd.Execute("REQUESTTEAMUP \"Red Fox\" 3"), 1);
  EXPECT_EQ(g_teamUpCalls, 1);
  // Case is ignored for the lookup only; the callback sees the command name as it was typed.
  EXPECT_EQ(g_teamUpArgs, (std::vector<std::string>{"REQUESTTEAMUP", "Red Fox", "3"}));
  EXPECT_EQ(cmd.Execute("requestTeamUp"), 1);
  EXPECT_EQ(g_teamUpCalls, 2);

  // A line that yields no tokens has no name to look up, so nothing runs.
  EXPECT_EQ(cmd.Execute("// RequestTeamUp"), 0);
  EXPECT_EQ(cmd.Execute(""), 0);
  EXPECT_EQ(cmd.Execute(nullptr), 0);
  EXPECT_EQ(cmd.Execute("unknown"), 0);
  EXPECT_EQ(g_teamUpCalls, 2);

  EXPECT_EQ(cmd.Unregister("REQUESTTEAMUP"), 1);
  EXPECT_EQ(cmd.Unregister("RequestTeamUp"), 0);
  EXPECT_EQ(cmd.Execute("RequestTeamUp"), 0);

  // A callback may remove its own command while it runs.
  ASSERT_EQ(cmd.Register("once", SelfRemovingCommand), 1);
  EXPECT_EQ(cmd.Execute("once"), 1);
  EXPECT_EQ(cmd.Execute("once"), 0);
}

TEST(GameCmdRegistry, NamesAreCutTo255Bytes) {
  GameCmd cmd;
  const std::string longName(300, 'X');
  // Stored and looked-up names are cut alike: 300 bytes become 255, and 255 plus "tail" also
  // becomes 255 and matches. A name of 254 bytes is not cut and stays different.
  ASSERT_EQ(cmd.Register(longName.c_str(), OtherCommand), 1);
  EXPECT_EQ(cmd.Execute(std::string(255, 'x').c_str()), 1);
  EXPECT_EQ(cmd.Execute((std::string(255, 'x') + "tail").c_str()), 1);
  EXPECT_EQ(cmd.Execute(std::string(254, 'x').c_str()), 0);
  // GBK letters are not folded; their trail bytes are not taken for ASCII letters.
  ASSERT_EQ(cmd.Register("\xC4\x41go", OtherCommand), 1);
  // The pair C4 41 stays as it is while "GO" folds to "go". Folding byte by byte would also make
  // C4 41 equal to C4 61 in the next check.
  EXPECT_EQ(cmd.Execute("\xC4\x41GO"), 1);
  EXPECT_EQ(cmd.Execute("\xC4\x61go"), 0);
}

}  // namespace
