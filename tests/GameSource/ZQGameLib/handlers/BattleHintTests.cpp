// Combat and system log records: the text of every kind from its setter, the link forms, the
// name cuts, and the script call that shows a record.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/handlers/AxBattleHint.h"
#include "tests/support/MarkupReadBack.h"
#include "tests/support/RecordingScriptModule.h"

namespace {

using Fill = std::function<void(AxBattleHint&)>;

// Each row fills a fresh record, and an empty optional means that the record shows nothing.
// Numbers worth tracing: SetExp(100, 0, 30, 0) shows 100 - 30 = 70 plus the bonus of 30, and
// SetExp(5, 1, 0, 0) joins two halves into 1 × 2^32 + 5 = 4294967301.
TEST(BattleHint, EachKindFormatsItsText) {
  const struct {
    const char* name;
    Fill fill;
    // Goods and equipment become a link only when both data and style are given. An empty style
    // still counts as given, while a null one leaves the bracketed name as plain text.
    std::optional<std::string> text;
  } cases[] = {
      {"damage",
       [](AxBattleHint& h) {
         // Records of this kind are filled by hand, so the kind has to agree with the member of
         // values that is written. The negative damage keeps its sign in the text.
         h.kind = 1;
         std::strcpy(h.values.damage.attacker, "甲");
         std::strcpy(h.values.damage.target, "乙");
         h.values.damage.damage = -7;
       },
       "甲对[乙]造成[-7]点伤害"},
      {"experience with a bonus", [](AxBattleHint& h) { h.SetExp(100, 0, 30, 0); },
       "获得经验值70，额外获得组队活跃经验值30"},
      {"experience", [](AxBattleHint& h) { h.SetExp(5, 1, 0, 0); }, "获得经验值4294967301"},
      {"no experience", [](AxBattleHint& h) { h.SetExp(0, 0, 30, 0); }, std::nullopt},
      {"skill", [](AxBattleHint& h) { h.kind = 3; }, "你的技能提升了！"},
      {"money",
       [](AxBattleHint& h) {
         h.kind = 4;
         h.values.money = 250;
       },
       "获得金币[250]"},
      {"kind 5", [](AxBattleHint& h) { h.kind = 5; }, std::nullopt},
      {"goods", [](AxBattleHint& h) { h.SetGoodsGain(1, "药水", 3, nullptr, nullptr); }, "获得[药水]x3"},
      {"goods with data but no style", [](AxBattleHint& h) { h.SetGoodsGain(1, "药水", 3, "a,1,0,2,3,0,", nullptr); },
       "获得[药水]x3"},
      {"goods link with an empty style", [](AxBattleHint& h) { h.SetGoodsGain(1, "药水", 3, "a,1,0,2,3,0,", ""); },
       "获得<superlink|type=3|text=[药水]|data=a,1,0,2,3,0,|style=>x3"},
      {"equipment link", [](AxBattleHint& h) { h.SetEquipGain(2, "剑", 1, "d", "Q4"); },
       "获得<superlink|type=2|text=[剑]|data=d|style=Q4>x1"},
      {"goods without a key", [](AxBattleHint& h) { h.SetGoodsGain(0, "药水", 3, nullptr, nullptr); }, std::nullopt},
      {"equipment without a count", [](AxBattleHint& h) { h.SetEquipGain(2, "剑", 0, "d", "Q4"); }, std::nullopt},
      {"another's goods", [](AxBattleHint& h) { h.SetOtherGoodsGain(3, "丙", "药水", 2, nullptr, "Q1"); },
       "丙获得[药水]x2"},
      {"another's equipment link", [](AxBattleHint& h) { h.SetOtherEquipGain(3, "丙", "剑", 2, "d", "Q1"); },
       "丙获得<superlink|type=2|text=[剑]|data=d|style=Q1>x2"},
      {"another's goods link", [](AxBattleHint& h) { h.SetOtherGoodsGain(3, "丙", "药水", 1, "d", "Q1"); },
       "丙获得<superlink|type=3|text=[药水]|data=d|style=Q1>x1"},
      {"another's goods without a key", [](AxBattleHint& h) { h.SetOtherGoodsGain(-1, "丙", "药水", 1, "d", "Q1"); },
       std::nullopt},
      {"text", [](AxBattleHint& h) { h.SetHintText("升级了"); }, "升级了"},
      {"kind 11",
       [](AxBattleHint& h) {
         h.kind = 11;
         // Text of this kind passes through as it stands, angle brackets included, unlike names,
         // which are escaped.
         h.text = "<b>原样</b>";
       },
       "<b>原样</b>"},
      {"kill", [](AxBattleHint& h) { h.SetKill("甲", "乙"); }, "玩家[甲]消灭了[乙]"},
      {"kind 13",
       [](AxBattleHint& h) {
         h.SetKill("甲", "乙");
         // SetKill fills both names, and changing just the kind afterwards changes the verb of the
         // sentence while the names stay.
         h.kind = 13;
       },
       "玩家[甲]杀死了[乙]"},
      {"chat", [](AxBattleHint& h) { h.SetChatText("丁", "你好"); }, "<superlink|type=6|text=丁>:你好"},
      {"chat without a name", [](AxBattleHint& h) { h.SetChatText("", "你好"); }, std::nullopt},
      {"reputation on", [](AxBattleHint& h) { h.SetReputationSwitch("天门", 1); }, "您开启了天门的声望！"},
      {"reputation off", [](AxBattleHint& h) { h.SetReputationSwitch("天门", 2); }, "您关闭了天门的声望！"},
      {"reputation up", [](AxBattleHint& h) { h.SetReputationChange("天门", 5); }, "您在天门的声望提升了5点！"},
      {"reputation down", [](AxBattleHint& h) { h.SetReputationChange("天门", -5); }, "您在天门的声望降低了5点！"},
      {"reputation down the most", [](AxBattleHint& h) { h.SetReputationChange("天门", INT32_MIN); },
       "您在天门的声望降低了2147483648点！"},
      {"reputation unchanged", [](AxBattleHint& h) { h.SetReputationChange("天门", 0); }, std::nullopt},
      {"reputation of no faction", [](AxBattleHint& h) { h.SetReputationChange(nullptr, 5); }, std::nullopt},
      {"rank", [](AxBattleHint& h) { h.SetReputationRank("天门", "崇敬"); }, "您在天门的声望达到了崇敬！"},
      {"rank without a rank", [](AxBattleHint& h) { h.SetReputationRank("天门", nullptr); }, std::nullopt},
      {"kind 18", [](AxBattleHint& h) { h.kind = 18; }, std::nullopt},
  };
  for (const auto& c : cases) {
    // A new record for each row keeps names or text of one kind from showing up in the next. The
    // row with INT32_MIN expects 2147483648, one more than int32_t can hold, so the sign must be
    // dropped in a wider or unsigned type.
    AxBattleHint hint;
    c.fill(hint);
    EXPECT_EQ(hint.FormatText(), c.text) << c.name;
  }
}

// A name field has 32 bytes, of which one is kept for the terminator. The cut steps back to the
// start of a character, since half a UTF-8 character would spoil the line.
TEST(BattleHint, NamesAreCutToThirtyOneBytesOnACharacterBoundary) {
  AxBattleHint hint;
  const std::string sixteen = "一二三四五六七八九十一二三四五六";  // 32 bytes
  hint.SetKill(sixteen.c_str(), (std::string(40, 'a')).c_str());
  // Each character takes three bytes, so ten fit into 31 and use 30; byte 31 would be the first of
  // the eleventh and is left out.
  EXPECT_EQ(std::string(hint.values.names.first), sixteen.substr(0, 30));
  // With one-byte characters every position is a boundary, so all 31 bytes are used.
  EXPECT_EQ(std::string(hint.values.names.second), std::string(31, 'a'));
  // A record filled directly without terminators still formats within its fields.
  std::memset(hint.values.names.first, 'x', sizeof hint.values.names.first);
  std::memset(hint.values.names.second, 'y', sizeof hint.values.names.second);
  // The kind is still the one SetKill chose, so the same sentence is built. Each name must stop
  // after its 32 bytes, because no terminator ends it.
  EXPECT_EQ(hint.FormatText(), "玩家[" + std::string(32, 'x') + "]消灭了[" + std::string(32, 'y') + "]");
}

TEST(BattleHint, AddBattleHintPassesKindAndTextToTheScript) {
  RecordingScriptModule scripts({"AxAddBattleHint"});
  AxBattleHint shown;
  shown.SetReputationChange("天门", -5);
  AddBattleHint(shown);
  AxBattleHint silent;
  // A kind without text must not reach the script at all, not even with an empty string, which is
  // why one call is expected for two records.
  silent.kind = 5;
  AddBattleHint(silent);
  const auto calls = scripts.Recorder().Calls("AxAddBattleHint");
  // Fatal, as the lines below index the first call and its arguments.
  ASSERT_EQ(calls.size(), 1u);
  ASSERT_EQ(calls[0].args.size(), 2u);
  // The setter chose kind 16 by itself; the test never assigns it.
  EXPECT_EQ(calls[0].args[0].number, 16);
  EXPECT_EQ(calls[0].args[1].text, "您在天门的声望降低了5点！");
}


// Names from the server and other players reach the hint's mark-up escaped: read back by the
// interface's parser, each shows as written, the only tag is the hint's own link, and a link's
// text is the bracketed name (a name holding the right value bracket "$gs$" ends before it).
TEST(BattleHint, HostileNamesReadBackAsWrittenAndNeverAsTags) {
  for (const std::string& name : markuptest::HostileNames()) {
    const char* n = name.c_str();
    const struct {
      const char* what;
      Fill fill;
      // Holds what a player reads outside of tags. The link's own text is expected apart from it,
      // and an empty linkText means that the line must contain no tag.
      std::string text;
      std::string linkText;
    } cases[] = {
        {"kill", [&](AxBattleHint& h) { h.SetKill(n, n); }, "玩家[" + name + "]消灭了[" + name + "]", ""},
        {"rank", [&](AxBattleHint& h) { h.SetReputationRank(n, n); }, "您在" + name + "的声望达到了" + name + "！", ""},
        {"another's goods", [&](AxBattleHint& h) { h.SetOtherGoodsGain(3, n, n, 2, nullptr, nullptr); },
         name + "获得[" + name + "]x2", ""},
        {"another's equipment link", [&](AxBattleHint& h) { h.SetOtherEquipGain(3, n, n, 2, n, n); },
         name + "获得x2", "[" + name + "]"},
        {"chat line", [&](AxBattleHint& h) { h.SetChatText(n, "hi"); }, ":hi", name},
    };
    for (const auto& c : cases) {
      AxBattleHint hint;
      c.fill(hint);
      const std::optional<std::string> text = hint.FormatText();
      ASSERT_TRUE(text) << c.what << " " << name;
      // The check goes through the parser and not the raw string, so it holds for whatever
      // escaping is used as long as the name reads back unchanged.
      const markuptest::ReadBack read = markuptest::Read(*text);
      EXPECT_EQ(read.text, c.text) << c.what << " " << name;
      if (c.linkText.empty()) {
        EXPECT_TRUE(read.tags.empty()) << c.what << " " << name;
        continue;
      }
      ASSERT_EQ(read.TagNames(), std::vector<std::string>{"superlink"}) << c.what << " " << name;
      const std::string shown = read.tags[0].Get("text");
      if (name.find("$gs$") == std::string::npos) EXPECT_EQ(shown, c.linkText) << c.what << " " << name;
      else EXPECT_EQ(c.linkText.compare(0, shown.size(), shown), 0) << c.what << " " << name;
      // No attribute was injected: the link keeps its own.
      std::vector<std::string> attributes;
      for (const auto& a : read.tags[0].attributes) attributes.push_back(a.first);
      // A chat link has two attributes and an item link four. Names and order are compared, so one
      // smuggled in by a name would make the list longer and fail.
      const std::vector<std::string> own = std::string(c.what) == "chat line"
                                               ? std::vector<std::string>{"type", "text"}
                                               : std::vector<std::string>{"type", "text", "data", "style"};
      EXPECT_EQ(attributes, own) << c.what << " " << name;
    }
  }
}

}  // namespace
