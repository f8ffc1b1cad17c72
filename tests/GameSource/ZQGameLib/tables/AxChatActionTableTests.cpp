// The chat action table built from the scripts: command words, received action lines, sentences.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "GameSource/ZQGameLib/tables/AxChatActionTable.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeScriptModule.h"
#include "tests/support/MemoryFileSource.h"

extern "C" {
#include <lauxlib.h>
}

namespace {

// Each test runs on its own Lua state: SetUp mounts an empty GameBooter.lua before Init, and
// TearDown destroys the script module, so globals set by one test do not reach the next.
class AxChatActionTableTest : public ::testing::Test {
protected:
  void SetUp() override {
    MemoryFileSource::Mounted()->Clear();
    MemoryFileSource::Mounted()->Put("GameBooter.lua", std::string());
    ASSERT_TRUE(GeScriptModuleLuaImpl::Instance()->Init(nullptr));
  }
  void TearDown() override {
    GeScriptModuleLuaImpl::DestroyInstance();
    MemoryFileSource::Mounted()->Clear();
  }
  // The scripts' list: nine strings an action, `count` as GetChatActionCount answers.
  void Scripts(const std::string& count, const std::string& infos) {
    // Both functions are Lua globals built by pasting text, so count is any Lua expression: "nil",
    // "{}" or "9 * 5000 + 3" work as well as a plain number. The table asks with indices from 0
    // while Lua arrays start at 1, hence infos[i + 1]. Every asked index is kept in the asked list
    // for Asked().
    const std::string code = "asked = {}\nlocal infos = {" + infos +
                             "}\n"
                             "function GetChatActionCount() return " +
                             count +
                             " end\n"
                             "function GetChatActionInfo(i) asked[#asked + 1] = i return infos[i + 1] end\n";
    ASSERT_EQ(luaL_dostring(GeLuaCall::GetState(), code.c_str()), 0);
  }
  std::string Asked() {
    lua_State* L = GeLuaCall::GetState();
    luaL_dostring(L, "return table.concat(asked, ',')");
    // The text is copied before the pop, because the pointer from lua_tostring is only good while
    // its value is on the stack. A null result becomes an empty string.
    std::string text = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    return text;
  }
};

// The nine strings of an action in order: keyword, action id, three command words, the sentence
// without a target, the sentence with one, and two sound events. Empty command words fill unused
// places.
const char* const kTwoActions =
    "'wave', '500', '/wave', '/hi', '/hello', 'XXX waves', 'XXX waves at YYY', 'man/wave', 'woman/wave',"
    "'bow', '501', '/bow', '', '', 'XXX bows', 'XXX bows to YYY', 'man/bow', 'woman/bow'";

TEST_F(AxChatActionTableTest, BuildsNineStringsAnActionAndIsReachableWhileItLives) {
  // 20 / 9 gives two actions with a remainder of 2, so only indices 0 to 17 are asked.
  Scripts("20", kTwoActions);
  {
    // The inner scope ends the table's life before the last check, which expects Get() to fall
    // back to null.
    AxChatActionTable table;
    EXPECT_EQ(AxChatActionTable::Get(), &table);
    ASSERT_EQ(table.Size(), 2u) << "20 strings: two actions, the remainder ignored";
    EXPECT_EQ(Asked(), "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17") << "the last two strings are never asked";
    EXPECT_EQ(table.GetKeywords(), (std::vector<std::string>{"wave", "bow"}));
    EXPECT_EQ(table.GetActionId(1), 501);
    EXPECT_EQ(table.GetCommandWord(0), "/wave");
    EXPECT_EQ(table.GetSoundEvent(0, 0), "man/wave");
    EXPECT_EQ(table.GetSoundEvent(0, 1), "woman/wave");
    // Out-of-range sound variants and action indices answer an empty text, while GetActionId
    // answers -1, so callers can pass an unchecked index.
    EXPECT_EQ(table.GetSoundEvent(0, 2), "");
    EXPECT_EQ(table.GetSoundEvent(2, 0), "");
    EXPECT_EQ(table.GetActionId(2), -1);
    EXPECT_EQ(table.GetCommandWord(-1), "");
  }
  EXPECT_EQ(AxChatActionTable::Get(), nullptr);
}

TEST_F(AxChatActionTableTest, CountsThatAreNoNumberOrTooSmallBuildNothing) {
  // Strings, nil and tables are no numbers; 8 is one string short of an action, 8 / 9 = 0;
  // negative counts build nothing either. The explicit build call then also answers false.
  for (const char* count : {"0", "'many'", "nil", "{}", "8", "-9"}) {
    Scripts(count, kTwoActions);
    AxChatActionTable table;
    EXPECT_EQ(table.Size(), 0u) << count;
    EXPECT_FALSE(AxBuildChatActionTable(table)) << count;
  }
  // A count past 4096 actions is cut there.
  Scripts("9 * 5000 + 3", "");
  {
    // 45003 strings would be 5000 actions, more than kMaxActions. The infos list is empty, so the
    // size follows the count alone, not the texts received.
    AxChatActionTable many;
    EXPECT_EQ(many.Size(), size_t(AxChatActionTable::kMaxActions));
  }
  // Strings the scripts do not give are empty texts; the action still counts.
  Scripts("9", "'only', 7");
  AxChatActionTable table;
  ASSERT_EQ(table.Size(), 1u);
  EXPECT_EQ(table.GetKeywords()[0], "only");
  EXPECT_EQ(table.GetActionId(0), 0) << "a number is no string: empty, which reads 0";
}

TEST_F(AxChatActionTableTest, CommandWordsAndReceivedLines) {
  // Two more actions make 4 * 9 = 36 strings: index 2 has the word /a and index 3 the word /b.
  Scripts("36", std::string(kTwoActions) + ", 'a', '1', '/a', '', '', '', '', '', '', 'b', '2', '/b', '', '', '', '', '', ''");
  AxChatActionTable table;
  ASSERT_EQ(table.Size(), 4u);
  struct Word {
    const char* word;
    int32_t index;
  };
  // Any of the three command words matches, without regard to case, but only as a whole: /b finds
  // action 3 although /bow at index 1 begins the same way, and /wav finds nothing. An empty word
  // must not match the empty command words of actions 1 to 3.
  for (const Word& c : std::initializer_list<Word>{{"/wave", 0}, {"/WAVE", 0}, {"/Hello", 0}, {"/bow", 1}, {"wave", -1},
                                                   {"/", -1}, {"", -1}, {nullptr, -1}, {"/wav", -1}, {"/b", 3}})
    EXPECT_EQ(table.FindByCommand(c.word), c.index) << (c.word ? c.word : "null");

  struct Line {
    const char* text;
    int32_t index;
    uint64_t target;  // as left in a target id starting at 7
  };
  // An index from 0 to 3 is accepted, so 4 is one past the end. The part after the bar is
  // optional: when it is empty or no number, the action still counts and the target keeps its old
  // value. Here the prefix is matched with case, unlike the command words.
  for (const Line& c : std::initializer_list<Line>{
           {"<action>3", 3, 7},
           {"<action>4", -1, 7},
           {"<action>1|12345678901234", 1, 12345678901234ull},
           {"<action>0|18446744073709551615", 0, 18446744073709551615ull},
           {"<action>2|", 2, 7},
           {"<action>2|x", 2, 7},
           {"<action>", -1, 7},
           {"<action>-1", -1, 7},
           {"<action>99999999999999999999999", -1, 7},
           {"<action> 1", -1, 7},
           {"<Action>1", -1, 7},
           {"hello", -1, 7},
           {"", -1, 7},
           {nullptr, -1, 7},
       }) {
    // The target is set back to 7 for each line, so a rejected line that wrote to it would show.
    uint64_t target = 7;
    EXPECT_EQ(table.ParseActionLine(c.text, target), c.index) << (c.text ? c.text : "null");
    EXPECT_EQ(target, c.target) << (c.text ? c.text : "null");
  }
}

TEST_F(AxChatActionTableTest, SentencesPutTheNamesOnceEach) {
  Scripts("18", "'x', '1', '/x', '', '', 'XXX dances', 'XXX and YYY: XXX!', '', '', "
                "'y', '2', '/y', '', '', 'nobody', '', '', ''");
  AxChatActionTable table;
  // GetSentence uses the sixth string of an action, GetSentenceWithTarget the seventh. Every XXX
  // becomes the speaker and YYY the target; a sentence without placeholders comes back unchanged,
  // and an index outside the table gives an empty text.
  EXPECT_EQ(table.GetSentence(0, "Ann"), "Ann dances");
  EXPECT_EQ(table.GetSentenceWithTarget(0, "Ann", "Bo"), "Ann and Bo: Ann!");
  EXPECT_EQ(table.GetSentenceWithTarget(0, "XXX", "YYY"), "XXX and YYY: XXX!") << "names are not expanded again";
  EXPECT_EQ(table.GetSentence(1, "Ann"), "nobody");
  EXPECT_EQ(table.GetSentence(2, "Ann"), "");
  EXPECT_EQ(table.GetSentenceWithTarget(-1, "Ann", "Bo"), "");
}

}  // namespace
