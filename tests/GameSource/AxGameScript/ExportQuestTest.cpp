// The scripts' quest functions over quest rows of the table writer and the player's quest
// instances: statuses and texts of known and unknown quests, the trace by status, the needed goods,
// the reward groups, the masks, the requests as the server reads them (and a refused send's debug
// line), and the quest links by kind.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportQuest.h"
#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/quests/AxQuestTraceManager.h"
#include "GameSource/ZQGameLib/quests/QuestMarkup.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/tables/AxNpcTables.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "PlatformTest.h"
#include "engine/modules/GeStringTableText.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/LuaEval.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/UITestSupport.h"
#include "ui/hypertext/GeUILinkCake.h"
#include "ui/hypertext/GuiHypertextFactories.h"
#include "zqproto.h"

namespace export_quest_test {

// Serves both as the id of the one NPC record and as the value each quest row stores at offset 12,
// so the rows point at an NPC that exists.
constexpr int32_t kFerryman = 7;
// SetUp gives the first four an instance with the matching status. The last three only have table
// rows there, so a test that needs them held or opened does that itself. The Lua snippets below
// write kOpen as the literal 11, so the two must change together.
constexpr int32_t kOpen = 11, kFailed = 12, kDone = 13, kAllDone = 14, kCircle = 15, kFurther = 16, kOrdinary = 17;
constexpr int32_t kUnknown = 999;

struct Row {
  int32_t id;
  int32_t category;
  const char* name;
};

// SetUp builds this state ahead of its Set calls, because those work through the quest instance
// manager.
struct QuestWorldState : MainWorldState {
  QuestWorldState() { m_quests = new ZQQuestGlobalManager(); }
};

// Packs each value into its given number of bytes, lowest byte first, with no padding between
// them: {{9, 4}, {5, 4}} becomes 09 00 00 00 05 00 00 00. Widths have to stay within 8, the size
// of the value being shifted.
std::vector<uint8_t> Le(std::initializer_list<std::pair<uint64_t, int>> fields) {
  std::vector<uint8_t> out;
  for (const auto& [value, width] : fields)
    for (int i = 0; i < width; ++i) out.push_back(uint8_t(value >> (8 * i)));
  return out;
}

class ExportQuest : public ::testing::Test {
protected:
  void SetUp() override {
    auto npcs = tabletest::StoredTables::Writer<GeNPCInfoTable>();
    const size_t n = npcs.AddRecord();
    npcs.PutI32(n, 0, kFerryman);
    npcs.PutText(n, 4, "船夫");
    m_tables.Load<GeNPCInfoTable>(npcs);
    auto quests = tabletest::StoredTables::Writer<AxQuestTable>();
    auto circles = tabletest::StoredTables::Writer<AxCircleSubQuestTable>();  // circle members
    auto daily = tabletest::StoredTables::Writer<AxDailyExpSubQuestTable>();  // the further kind
    const Row rows[] = {{kOpen, 0, "采药"},   {kFailed, 0, "护送"},   {kDone, 0, "送信"},     {kAllDone, 0, "寻人"},
                        {kCircle, 3, "环一"}, {kFurther, 6, "日常"}, {kOrdinary, 0, "渡河"}};
    for (const Row& r : rows) {
      // Category 3 goes to the circle table, 6 to the daily one and the rest, here all 0, to the
      // plain quest table. The same number is stored at offset 16, and the request test expects it
      // back as the kind byte, with 0 sent as 1.
      rbin::RbinTableWriter& w = r.category == 3 ? circles : r.category == 6 ? daily : quests;
      const size_t rec = w.AddRecord();
      w.PutI32(rec, 0, r.id);
      w.PutText(rec, 8, r.name);
      w.PutI32(rec, 12, kFerryman);
      w.PutI32(rec, 16, r.category);
      w.PutI32(rec, 40, r.id == kOpen ? 4 : 0);
      if (r.id == kOpen) {
        // In offset order these are the goal, the texts before accept and before commit, the
        // accept, commit and going dialogs, the picture and the script name. Each text differs, so
        // a getter that reads a neighbouring column fails its check.
        const std::pair<uint32_t, const char*> texts[] = {{48, "去山里采药"}, {52, "可愿帮忙"}, {56, "药采到了吗"},
                                                         {60, "多谢"},       {64, "辛苦了"},   {68, "还差一些"},
                                                         {72, "Herb.tga"},   {76, "HerbQuest"}};
        for (const auto& [at, text] : texts) w.PutText(rec, at, text);
      }
      // Only the two reached quests carry a hand-in line, which their trace shows in place of the
      // ordinary objectives.
      if (r.id == kDone || r.id == kAllDone) w.PutText(rec, 308, "交给船夫");
      w.PutI32(rec, 424, 100);  // experience: a reward group of one line
    }
    m_tables.Load<AxQuestTable>(quests);
    m_tables.Load<AxCircleSubQuestTable>(circles);
    m_tables.Load<AxDailyExpSubQuestTable>(daily);
    GetOrCreateBaseInfoData(GetMainPlayerId())->SetLevel(20);
    m_world = std::make_unique<QuestWorldState>();
    // The trace manager is a singleton that outlives the fixture, so it is emptied here and again
    // in TearDown; a quest traced by one test could otherwise show up in the next.
    AxQuestTraceManager::Instance().Clear();

    // The four objectives cover the cases the getters tell apart: index 0 is unfinished, 1 is
    // reached, 2 is extra and 3 is hidden. Goods 501 is wanted by two of them and must still be
    // listed once.
    Set(kOpen, QUEST_STATUS_OPEN,
        {{1, 3, 4, 501, "采药", false, false}, {2, 2, 4, 300, "砍柴", false, false},
         {0, 1, 4, 501, "多采", true, false}, {0, 1, 4, 200, "暗记", false, true}});
    // Unfinished, but of type 8 and not 4, so its target 1 must stay out of the needed goods.
    Set(kFailed, QUEST_STATUS_FAILED, {{0, 1, 8, 1, "护送商队", false, false}});
    // The main objective is reached while the extra one stands at 0/1. Its goods id 100 is still
    // expected among the needed goods, so that list is not limited to quests in progress.
    Set(kDone, QUEST_STATUS_DONE, {{2, 2, 8, 1, "送到", false, false}, {0, 1, 4, 100, "顺路采花", true, false}});
    Set(kAllDone, QUEST_STATUS_ALL_DONE, {{1, 1, 8, 1, "找到", false, false}});
  }
  void TearDown() override {
    AxQuestTraceManager::Instance().Clear();
    m_world.reset();
  }

  // One objective, in the argument order of SetRequirement after the index. The script getters use
  // other words: required is their counter target, and target is their Arg1.
  struct Req {
    int32_t current, required, type, target;
    const char* text;
    bool extra, hidden;
  };
  // The position in reqs becomes the counter index, so the order of a quest's list matters to the
  // tests. The code relies on GetInstance handing out an instance for an id that was not held
  // before.
  void Set(int32_t id, int32_t status, const std::vector<Req>& reqs) {
    ZQQuestInstanceManager* m = GetQuestInstanceManager();
    AxQuestInstance* q = m->GetInstance(id);
    for (size_t i = 0; i < reqs.size(); ++i) {
      const Req& r = reqs[i];
      q->SetRequirement(int32_t(i), r.current, r.required, r.type, r.target, r.text, r.extra, r.hidden);
    }
    q->SetStatus(status);
    m->AddAcceptedQuest(id);
  }

  // Declared before m_world, so the tables outlive the world even when the fixture is destroyed
  // without TearDown having reset it.
  tabletest::StoredTables m_tables;
  std::unique_ptr<QuestWorldState> m_world;
};

TEST_F(ExportQuest, StatusesTextsAndCountersOfKnownAndUnknownQuests) {
  EXPECT_EQ(AxGetQuestStatus(kUnknown), -1);
  EXPECT_FALSE(AxIsQuestFinished(kUnknown));
  EXPECT_EQ(AxGetQuestTitle(kUnknown), "");
  EXPECT_EQ(AxGetQuestTrace(kUnknown), "");
  EXPECT_EQ(AxGetQuestGoal(kUnknown), "");
  EXPECT_EQ(AxGetQuestDesc(kUnknown, "x"), "");
  EXPECT_EQ(AxGetQuestRewardGroupNum(kUnknown), 0);
  // AxQuestFinished is a different function from the AxIsQuestFinished checked above. It must
  // simply answer false for zero, a negative id and ids far above those in the tables.
  for (int id : {-1, 0, 32768, 2147483647}) EXPECT_FALSE(AxQuestFinished(id)) << id;

  // The raw numbers are checked and not the enum names, so renumbering QUEST_STATUS_OPEN or
  // QUEST_STATUS_FAILED fails here.
  EXPECT_EQ(AxGetQuestStatus(kOpen), 1);
  EXPECT_EQ(AxGetQuestStatus(kFailed), 3);
  EXPECT_FALSE(AxIsQuestFinished(kOpen));
  EXPECT_TRUE(AxIsQuestFinished(kDone));
  EXPECT_TRUE(AxIsQuestFinished(kAllDone));
  // One for each Set call in SetUp; the three quests that only have a table row are not counted.
  EXPECT_EQ(AxGetQuestAcceptedCount(), 4);
  EXPECT_EQ(AxGetQuestTitle(kOpen), "采药");
  EXPECT_EQ(AxGetQuestDifficulty(kOpen), 4);
  EXPECT_EQ(AxGetQuestTextBeforeAccept(kOpen), "可愿帮忙");
  EXPECT_EQ(AxGetQuestTextBeforeCommit(kOpen), "药采到了吗");
  EXPECT_EQ(AxGetQuestAcceptDialog(kOpen), "多谢");
  EXPECT_EQ(AxGetQuestCommitDialog(kOpen), "辛苦了");
  EXPECT_EQ(AxGetQuestGoingDialog(kOpen), "还差一些");
  EXPECT_EQ(AxGetQuestPic(kOpen), "Herb.tga");
  EXPECT_EQ(AxGetQuestScriptName(kOpen), "HerbQuest");
  // The expected texts are built with the same QuestMarkup calls, so what is checked is the
  // assembly: the style tag, two full-width spaces as indent, then the parsed text. The goal is
  // parsed with 2 as the last argument and the description with 1.
  const std::string style = QuestMarkup::StyleTag("E_STYLE_QUEST_CONTENT");
  EXPECT_EQ(AxGetQuestGoal(kOpen), style + "　　" + QuestMarkup::Parse("去山里采药", style, 2));
  EXPECT_EQ(AxGetQuestDesc(kOpen, nullptr), "");
  EXPECT_EQ(AxGetQuestDesc(kOpen, "看看"), style + "　　" + QuestMarkup::Parse("看看", style, 1));

  // Index 3 shows that a hidden counter still reports its numbers. Indexes -1, 4 and 2147483647
  // lie outside the four objectives and must read as zeros and false.
  const struct {
    int index, value, target, type, arg1;
    bool hidden, extra;
  } counters[] = {{0, 1, 3, 4, 501, false, false}, {2, 0, 1, 4, 501, false, true}, {3, 0, 1, 4, 200, true, false},
                  {-1, 0, 0, 0, 0, false, false},  {4, 0, 0, 0, 0, false, false},  {2147483647, 0, 0, 0, 0, false, false}};
  for (const auto& c : counters) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(AxGetQuestCounterValue(kOpen, c.index), c.value);
    EXPECT_EQ(AxGetQuestCounterTarget(kOpen, c.index), c.target);
    EXPECT_EQ(AxGetQuestCounterType(kOpen, c.index), c.type);
    EXPECT_EQ(AxGetQuestCounterArg1(kOpen, c.index), c.arg1);
    EXPECT_EQ(AxGetQuestCounterHidden(kOpen, c.index), c.hidden);
    EXPECT_EQ(AxGetQuestCounterExtra(kOpen, c.index), c.extra);
  }
  EXPECT_EQ(AxGetQuestCounterValue(kUnknown, 0), 0);

  // Goods of unfinished collect objectives, ascending and once each (501 twice, 300 is reached).
  EXPECT_EQ(AxGetQuestNeedGoods(), (std::vector<int>{100, 200, 501}));

  // The game's codes and the masks.
  const int codes[][2] = {{0, 1}, {5, 6}, {-1, -1}, {6, -1}, {2147483647, -1}};
  // Codes 0 and 5 come back one higher, as 1 and 6, while -1, 6 and 2147483647 are out of range
  // and give -1.
  for (const auto& c : codes) EXPECT_EQ(AxGetGameQuestStatus(c[0]), c[1]) << c[0];
  // In these cases a low byte n from 1 to 32 sets bit n - 1, and a second byte n from 1 to 24 sets
  // bit n + 7. 0x0203 has 3 and 2, so bits 2 and 9 are set: 4 + 512 = 516. A byte past its range
  // sets nothing: 0x0121 loses its low part (33) and keeps bit 8, and 0x1900 (25) gives 0.
  // Negative codes give 0.
  const int masks[][2] = {{0x0203, 516}, {-5, 0}, {0, 0}, {0x2100, 0}, {0x0120, 1 << 31 | 1 << 8}, {0x0121, 1 << 8},
                          {0x1900, 0}, {0x1800, int(0x80000000u)}, {0x0001, 1}, {int(0x80000000u), 0}};
  for (const auto& c : masks) EXPECT_EQ(AxInitQuestMask(7, c[0]), c[1]) << std::hex << c[0];
}

// A circle member held for its group: found by the group, with its round of the rounds.
TEST_F(ExportQuest, CircleQuestsAreFoundByTheirGroup) {
  constexpr int32_t kGroup = 40;
  // Nothing from SetUp belongs to this group, so these two checks must come before the member is
  // added.
  EXPECT_FALSE(AxHasCircleQuest(kGroup));
  EXPECT_EQ(AxGetCircleQuestStatus(kGroup), -1);
  ZQQuestInstanceManager* m = GetQuestInstanceManager();
  AxQuestInstance* member = m->GetInstance(kCircle);
  member->SetGroupId(kGroup);
  member->SetStatus(QUEST_STATUS_OPEN);
  m->AddAcceptedQuest(kCircle);
  // Bound by reference, so the two writes below land in the manager's own record. AxGetCircleInfo
  // has to reach that record from the quest id: quest 15 has group 40, whose record gives 3/10.
  AxCircleQuestRecord& circle = m->GetCircleRecord(kGroup);
  circle.currentRing = 3;
  circle.ringsPerCircle = 10;
  EXPECT_TRUE(AxHasCircleQuest(kGroup));
  EXPECT_EQ(AxGetCircleQuestStatus(kGroup), 1);
  EXPECT_FALSE(AxHasCircleQuest(kGroup + 1));
  EXPECT_EQ(AxGetCircleInfo(kCircle), GetStringTableText("E_QUEST_STATUS_CIRCLE") + "3/10");
  EXPECT_EQ(AxGetCircleInfo(kOpen), "") << "not a circle quest";
  EXPECT_EQ(AxGetCircleInfo(kUnknown), "");
}

TEST_F(ExportQuest, TheTraceFollowsTheStatus) {
  const std::string s = QuestMarkup::StyleTag("E_STYLE_QUEST_CONTENT");
  const std::string quote = "<textquote|value=  >  ";
  // In progress: every objective; a reached one is marked, an extra one says so, a hidden one is empty.
  const std::string open = AxGetQuestTrace(kOpen);
  // Searching backwards from position 0 can match only at the very start, so this is a starts-with
  // check.
  EXPECT_EQ(open.rfind("<anchor|vert=center>" + s + quote, 0), 0u) << open;
  // Objectives in index order: 1/3 is shown as a count, 2/2 is replaced by the completed mark, and
  // the extra one keeps 0/1 with a suffix. Each search starts where the previous part was found,
  // so no part may come before its predecessor.
  const std::vector<std::string> parts = {"采药", ": 1/3</textquote>", "砍柴", " (完成)</textquote>", "多采", ": 0/1 (额外)"};
  size_t at = 0;
  for (const std::string& p : parts) {
    at = open.find(p, at);
    ASSERT_NE(at, std::string::npos) << p << " in " << open;
  }
  EXPECT_EQ(open.find("暗记"), std::string::npos);

  // Failed: the style opener and the words, then the objective lines.
  const std::string failed = AxGetQuestTrace(kFailed);
  EXPECT_EQ(failed.rfind(s + "任务失败<anchor|vert=center>", 0), 0u) << failed;
  EXPECT_NE(failed.find("护送商队: 0/1"), std::string::npos) << failed;

  // Reached: the hand-in line, then only the extra objectives.
  const std::string done = AxGetQuestTrace(kDone);
  EXPECT_EQ(done.rfind(s + quote, 0), 0u) << done;
  EXPECT_LT(done.find("交给船夫"), done.find("顺路采花")) << done;
  EXPECT_EQ(done.find("送到"), std::string::npos) << done;
  const std::string all = AxGetQuestTrace(kAllDone);
  EXPECT_NE(all.find("交给船夫</textquote>"), std::string::npos) << all;
  EXPECT_EQ(all.find("找到"), std::string::npos) << all;
  // The quest has a table row but no accepted instance in this test, and the row alone yields no
  // trace.
  EXPECT_EQ(AxGetQuestTrace(kCircle), "") << "a quest not taken";
}

TEST_F(ExportQuest, RewardGroupsAndTheSharedEmptyGroup) {
  // There are two groups although only experience was written: the second is the extra group,
  // present but empty. Valid indexes are therefore 0 and 1, and the loop below starts with the
  // values just outside them.
  EXPECT_EQ(AxGetQuestRewardGroupNum(kOpen), 2);
  const QuestRewardGroup first = AxGetQuestRewardGroup(kOpen, 0);
  EXPECT_EQ(first.name, "任务奖励");
  ASSERT_EQ(first.rewards.size(), 1u);
  EXPECT_EQ(first.rewards[0].Arg1, 100);
  for (int index : {-1, 2, 2147483647}) {
    const QuestRewardGroup g = AxGetQuestRewardGroup(kOpen, index);
    EXPECT_TRUE(g.name.empty() && g.rewards.empty()) << index;
  }
  EXPECT_TRUE(AxGetQuestRewardGroup(kUnknown, 0).rewards.empty());

  LuaEvalState s;
  luaopen_GameScript(s.L());
  EXPECT_EQ(s.Eval("local g = GameScript.AxGetQuestRewardGroup(11, 0) "
                   "return g:GetRewardNum() .. ' ' .. g:GetReward(0).Arg1 .. ' ' .. g:GetReward(5).Type"),
            "ok:1 100 -1");
  EXPECT_EQ(s.Eval("return GameScript.AxGetQuestRewardGroup(11, -1):IsEmpty()"), "ok:true");
  // SetUp emptied the trace manager and Set adds to the accepted list only, so no quest is traced.
  EXPECT_EQ(s.Eval("return GameScript.AxGetTraceOnQuest()"), "ok:0");
  // Collects the group copies that the snippets dropped, so that their release is exercised inside
  // the test.
  s.FullGc();
}

// The reward records as scripts meet them: copies of the quest's groups, the shared invalid reward
// past either end, the four-number reward constructor and the binding messages.
TEST_F(ExportQuest, RewardRecordsAreCopiesAndTheRewardTakesItsFourNumbers) {
  LuaEvalState s;
  luaopen_GameScript(s.L());
  s.Eval("G = GameScript");
  // Some results run together. "11234" is type 11 followed by 2, 3 and 4.9 cut to 4; "-1000" is
  // type -1 followed by three zeros; "040" is the copy's shot before and after SetShot(4), then
  // the shot of a freshly fetched group, still 0. Argument counts include the object itself, so
  // GetReward() on a group reports one argument of two.
  const struct {
    const char* what;
    const char* code;
    const char* result;
  } cases[] = {
      {"experience 100 and no silver", "local g = G.AxGetQuestRewardGroup(11, 0) local r = g:GetReward(0) "
                                       "local s = g:GetName() .. ' ' .. r.Type .. ',' .. r.Arg1 .. ',' .. r.Arg2 .. ',' .. r.Arg3 "
                                       "for i = 0, g:GetRewardNum() - 1 do "
                                       "if g:GetReward(i).Type == G.QUEST_RWD_SILVER then s = s .. ' silver' end end return s",
       "ok:任务奖励 3,100,0,0"},
      {"the extra group", "local g = G.AxGetQuestRewardGroup(11, 1) return g:GetName() .. ' ' .. tostring(g:IsEmpty())",
       "ok:额外奖励 true"},
      {"past either end: the invalid reward", "local g = G.AxGetQuestRewardGroup(11, 0) local s = '' "
                                              "for _, i in ipairs({-1, g:GetRewardNum()}) do local r = g:GetReward(i) "
                                              "s = s .. r.Type .. r.Arg1 .. r.Arg2 .. r.Arg3 .. ' ' end return s",
       "ok:-1000 -1000 "},
      {"a changed reward leaves its group", "local g = G.AxGetQuestRewardGroup(11, 0) local r = g:GetReward(0) r.Arg1 = 5 "
                                            "r.Type = 2.7 return r.Type .. ' ' .. g:GetReward(0).Arg1",
       "ok:2 100"},
      {"the shot is the copy's", "local g = G.AxGetQuestRewardGroup(11, 0) local s = g:GetShot() g:SetShot(4) "
                                 "return s .. g:GetShot() .. G.AxGetQuestRewardGroup(11, 0):GetShot()",
       "ok:040"},
      {"an unknown quest: the empty group", "local g = G.AxGetQuestRewardGroup(999, 0) "
                                            "return '[' .. g:GetName() .. ']' .. tostring(g:IsEmpty()) .. G.AxGetQuestRewardGroupNum(999)",
       "ok:[]true0"},
      {"the four numbers", "local r = G.QuestReward(11, 2, 3, 4.9) return swig_type(r) .. ' ' .. r.Type .. r.Arg1 .. r.Arg2 .. r.Arg3",
       "ok:QuestReward * 11234"},
      {"three numbers", "G.QuestReward(1, 2, 3)", "err:Error in QuestReward expected 4..4 args, got 3"},
      {"no numbers", "G.QuestReward()", "err:Error in QuestReward expected 4..4 args, got 0"},
      {"a kind that is no number", "G.QuestReward('x', 1, 2, 3)",
       "err:Error in QuestReward (arg 1), expected 'QuestRewardType' got 'string'"},
      {"the kind's type text", "local r = G.QuestReward(0, 0, 0, 0) r.Type = {}",
       "err:Error in Type (arg 2), expected 'QuestRewardType' got 'table'"},
      {"GetReward's count", "G.AxGetQuestRewardGroup(11, 0):GetReward()", "err:Error in GetReward expected 2..2 args, got 1"},
      {"a record of another type", "local r = G.QuestReward(1, 2, 3, 4) "
                                   "getmetatable(r)['.set'].Arg2(G.AxGetQuestRewardGroup(11, 0), 1)",
       "err:Error in QuestReward_Arg2_set (arg 1), expected 'QuestReward *' got 'QuestRewardGroup *'"},
  };
  for (const auto& c : cases) EXPECT_EQ(s.Eval(c.code), c.result) << c.what << ": " << c.code;
  s.FullGc();
}

TEST_F(ExportQuest, RequestsLeaveAsTheServerReadsThem) {
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  ZQQuestUIManager* ui = GetQuestUIManager();
  // Returns what has left since the last call and empties the record, so each step counts only its
  // own messages.
  const auto sent = [&] {
    std::vector<RecordingNetSystem::Message> m = net.Sent();
    net.Clear();
    return m;
  };
  // Takes fewer than n bytes if the body is short, so a truncated message fails the comparison
  // instead of being read past its end.
  const auto head = [](const std::vector<uint8_t>& body, size_t n) {
    return std::vector<uint8_t>(body.begin(), body.begin() + std::min(n, body.size()));
  };

  // Accept by the dialog quest's kind: circle 3, the further kind 6, ordinary 0 as 1.
  const int32_t accepts[][2] = {{kCircle, 3}, {kFurther, 6}, {kOrdinary, 1}};
  for (const auto& [quest, kind] : accepts) {
    SCOPED_TRACE(quest);
    // Opening the dialog selects the quest: AxQuestAccept takes no id and sends the one opened
    // last.
    ui->OnReqShareOpen(quest);
    AxQuestAccept();
    const auto m = sent();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].id, QMI_REQ_ACCEPT);
    // One byte of kind, then the id in four: 03 0F 00 00 00 for kCircle.
    EXPECT_EQ(head(m[0].body, 5), Le({{uint64_t(kind), 1}, {uint64_t(quest), 4}}));
  }
  // The last pass left kOrdinary open as a shared quest, and accepting it did not clear that. The
  // two calls below answer for it, so the refusal carries id 17.
  EXPECT_TRUE(AxIsSharedAcceptQuest());
  AxQuestAcceptShared();
  AxShareRejectQuestRequest();
  const auto shared = sent();
  ASSERT_EQ(shared.size(), 2u);
  EXPECT_EQ(shared[0].id, QMI_RSP_SHARE_ACCEPT);
  EXPECT_EQ(shared[1].id, QMI_RSP_SHARE_REJECT);
  EXPECT_EQ(head(shared[1].body, 4), Le({{uint64_t(kOrdinary), 4}}));

  // Commit of a quest finished the further way: way 1; of a reached one: 0.
  for (const auto& [quest, way] : {std::pair{kAllDone, 1}, std::pair{kDone, 0}}) {
    ui->ShowCommitDialog(quest);
    EXPECT_EQ(AxGetCommitOpenQuest(), quest);
    AxQuestCommit(2);
    const auto m = sent();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].id, QMI_REQ_COMMIT);
    // The way is read at offset 16, so the body needs at least 17 bytes first.
    ASSERT_GE(m[0].body.size(), 17u);
    EXPECT_EQ(head(m[0].body, 8), Le({{uint64_t(quest), 4}, {2, 4}}));
    EXPECT_EQ(m[0].body[16], way) << quest;
  }

  // The counter request: b first.
  EXPECT_TRUE(AxFinishQuestCounterReq(5, 9));
  const auto counter = sent();
  ASSERT_EQ(counter.size(), 1u);
  EXPECT_EQ(counter[0].id, QMI_REQ_FINISH_BY_CLIENT);
  EXPECT_EQ(head(counter[0].body, 8), Le({{9, 4}, {5, 4}}));

  // A refused send writes its line and nothing else happens.
  net.SetConnected(false);
  // Capturing starts and the buffer is emptied before the calls, so the comparison sees only their
  // output.
  platform::test::CaptureDebugOutput(true);
  platform::test::ClearDebugOutput();
  ui->OnReqShareOpen(kOrdinary);
  AxQuestAccept();
  EXPECT_FALSE(AxFinishQuestCounterReq(1, 2));
  // Exactly one line is expected: the accept request reports its failure here, while the counter
  // request reports it by returning false and writes nothing.
  EXPECT_EQ(platform::test::DebugOutput(), "任务接受请求发送失败!\n");
  platform::test::CaptureDebugOutput(false);
  EXPECT_TRUE(net.Sent().empty());
}

TEST(ExportQuestLink, LinkDataAndKinds) {
  const struct {
    const char* text;
    int64_t value;
  } numbers[] = {{"12abc", 12}, {"abc", 0}, {"", 0}, {"-", 0}, {" -7", -7}, {"+30064771073", 30064771073},
                 {"123456789012345678901234567890", INT64_MAX}, {"-123456789012345678901234567890", INT64_MIN},
                 {"9223372036854775807", INT64_MAX}, {"-9223372036854775808", INT64_MIN}};
  // Leading space and a sign are accepted, reading stops at the first character that is no digit,
  // and a number too large for 64 bits ends at the nearest limit.
  for (const auto& n : numbers) EXPECT_EQ(AxParseQuestLinkData(n.text), n.value) << n.text;
  EXPECT_EQ(AxParseQuestLinkData(nullptr), 0);

  RecordingScriptModule scripts({"AxSuperlinkNotifyClick"});
  uitest::UIModuleScope ui;
  ui.module->CreateRootWindow();
  RegisterHypertextFactories(ui.module->GetFactoryRegistry());
  auto* link = ui.Make<GeUILinkCake>("QuestLink", "GeUILinkCake");
  ASSERT_NE(link, nullptr);
  link->SetText("船夫");
  // Its text would be valid link data, which shows that a click needs a link window and not just a
  // fitting text.
  GeWindow* plain = ui.Make("Plain");
  plain->SetText("60129542149");
  // The upper 32 bits are the kind and the lower 32 the value: 14 * 4294967296 + 5 = 60129542149.
  // "12abc" parses to 12, which leaves kind 0, and the overlong number ends at the 64-bit maximum;
  // neither may reach the script.
  const struct {
    const char* data;
    size_t calls;
  } links[] = {{"60129542149", 1},  // kind 14, value 5
               {"30064771077", 0},  // kind 7 without the NPC list
               {"34359738373", 0},  // kind 8 without the quest log
               {"12abc", 0},        {"123456789012345678901234567890", 0}};
  for (const auto& l : links) {
    SCOPED_TRACE(l.data);
    scripts.Recorder().Clear();
    link->SetData(l.data);
    AxQuestLinkClick(link->GetHandle());
    const auto calls = scripts.Recorder().Calls("AxSuperlinkNotifyClick");
    ASSERT_EQ(calls.size(), l.calls);
    if (l.calls) {
      // The size is asserted before indexing. The script gets the value with its kind removed,
      // then the raw data and the link's text.
      ASSERT_EQ(calls[0].args.size(), 6u);
      EXPECT_EQ(calls[0].args[0].number, 5);
      EXPECT_EQ(calls[0].args[1].text, l.data);
      EXPECT_EQ(calls[0].args[2].text, "船夫");
      EXPECT_EQ(calls[0].args[5].number, 0);
    }
  }
  scripts.Recorder().Clear();
  // A window that is no link, handle 0 and the largest handle value must all be ignored. Calls()
  // without a name covers every function recorded.
  AxQuestLinkClick(plain->GetHandle());
  AxQuestLinkClick(0);
  AxQuestLinkClick(0xFFFFFFFFu);
  EXPECT_TRUE(scripts.Recorder().Calls().empty());
}

}  // namespace export_quest_test
