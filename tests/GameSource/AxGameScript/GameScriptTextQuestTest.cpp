// The text, quest and achievement functions as scripts call them: the registered names and
// prototypes against the committed list, the argument rules over their wrappers, game texts with
// stored arguments on table-114 rows, notices and bubbles, names and link tags, and the quests of
// the player's quest record with its counters.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxGameTextFunctions.h"
#include "GameSource/ZQGameLib/handlers/QuestSyncHandlers.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/panels/ZQUILayer.h"
#include "GameSource/ZQGameLib/quests/AxAchievements.h"
#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/session/UIStringTable.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/ui/ZQUILayer_Main.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "lua.h"
#include "tests/GameSource/AxGameScript/ScriptBindingTestSupport.h"
#include "tests/support/LuaEval.h"
#include "tests/support/QuestInfoBuilder.h"
#include "tests/support/ScriptBindSweep.h"
#include "tests/support/ScriptTestWorld.h"
#include "tests/support/UITestSupport.h"

namespace gamescripttextquest {

using namespace scriptworld;
using namespace bindingtest;

// The 64 functions: 17 of texts, names and links, 43 of quests and 4 of achievements.
const std::vector<std::vector<const char*>> kTextQuestFunctions = {
    {"AxAddBubble", "AxAddBubble(char const *,AxIdType,char const *)", "AxAddBubble(char const *,AxIdType)"},
    {"AxPopGameNotifyBubble", "AxPopGameNotifyBubble(char const *)"},
    {"AxAddSystemBroadcst", "AxAddSystemBroadcst(char const *,float,float,int)",
     "AxAddSystemBroadcst(char const *,float,float)"},
    {"AxShowGameBroadcast", "AxShowGameBroadcast(std::string const &)"},
    {"AxShowServerBroadcast", "AxShowServerBroadcast(std::string const &)"},
    {"AxAddSystemNotifyInfo", "AxAddSystemNotifyInfo(char const *,int)"},
    {"LuaAxClearShowGameInfoVar", "LuaAxClearShowGameInfoVar()"},
    {"LuaAxAddShowGameInfoVar", "LuaAxAddShowGameInfoVar(char const *)"},
    {"LuaAxShowGameInfo", "LuaAxShowGameInfo(int const,int const)", "LuaAxShowGameInfo(int const,int const,int)",
     "LuaAxShowGameInfo(int const,char const *)", "LuaAxShowGameInfo(int const,char const *,int)"},
    {"LuaAxGetGameInfo", "LuaAxGetGameInfo(int const,int const)", "LuaAxGetGameInfo(int const,int const,int)",
     "LuaAxGetGameInfo(int const,char const *)", "LuaAxGetGameInfo(int const,char const *,int)"},
    {"AxGetString", "AxGetString(int)"},
    {"AxCheckNameValid", "AxCheckNameValid(char const *)"},
    {"AxValidPlayerName", "AxValidPlayerName(char const *)"},
    {"AxFormatPlayNameLink", "AxFormatPlayNameLink(char const *)"},
    {"AxParseToLinkText", "AxParseToLinkText(char const *)"},
    {"ParseTraceText", "ParseTraceText(char const *)"},
    {"ParseTraceTextEx", "ParseTraceTextEx(char const *,bool)", "ParseTraceTextEx(char const *)"},
    // Quest status and lists.
    {"AxGetGameQuestStatus", "AxGetGameQuestStatus(int)"},
    {"AxGetQuestStatus", "AxGetQuestStatus(int)"},
    {"AxQuestFinished", "AxQuestFinished(int)"},
    {"AxIsQuestFinished", "AxIsQuestFinished(int)"},
    {"AxGetQuestAcceptedCount", "AxGetQuestAcceptedCount()"},
    {"AxHasCircleQuest", "AxHasCircleQuest(int)"},
    {"AxGetCircleQuestStatus", "AxGetCircleQuestStatus(int)"},
    {"AxGetCircleInfo", "AxGetCircleInfo(int)"},
    {"AxGetTraceOnQuest", "AxGetTraceOnQuest()"},
    {"AxIsCOCItemUsed", "AxIsCOCItemUsed()"},
    {"AxHasSKGMReward", "AxHasSKGMReward(int)"},
    {"AxGetQuestRewardGroupNum", "AxGetQuestRewardGroupNum(int)"},
    {"AxInitQuestMask", "AxInitQuestMask(int,int)"},
    // Quest texts.
    {"AxGetQuestTitle", "AxGetQuestTitle(int)"},
    {"AxGetQuestDifficulty", "AxGetQuestDifficulty(int)"},
    {"AxGetQuestGoal", "AxGetQuestGoal(int)"},
    {"AxGetQuestDesc", "AxGetQuestDesc(int,char const *)"},
    {"AxGetQuestTextBeforeAccept", "AxGetQuestTextBeforeAccept(int)"},
    {"AxGetQuestTextBeforeCommit", "AxGetQuestTextBeforeCommit(int)"},
    {"AxGetQuestPic", "AxGetQuestPic(int)"},
    {"AxGetQuestAcceptDialog", "AxGetQuestAcceptDialog(int)"},
    {"AxGetQuestGoingDialog", "AxGetQuestGoingDialog(int)"},
    {"AxGetQuestCommitDialog", "AxGetQuestCommitDialog(int)"},
    {"AxGetQuestScriptName", "AxGetQuestScriptName(int)"},
    {"AxGetQuestTrace", "AxGetQuestTrace(int)"},
    // Quest counters.
    {"AxGetQuestCounterValue", "AxGetQuestCounterValue(int,int)"},
    {"AxGetQuestCounterTarget", "AxGetQuestCounterTarget(int,int)"},
    {"AxGetQuestCounterHidden", "AxGetQuestCounterHidden(int,int)"},
    {"AxGetQuestCounterExtra", "AxGetQuestCounterExtra(int,int)"},
    {"AxGetQuestCounterType", "AxGetQuestCounterType(int,int)"},
    {"AxGetQuestCounterArg1", "AxGetQuestCounterArg1(int,int)"},
    // Quest requests and dialog state.
    {"AxQuestAccept", "AxQuestAccept()"},
    {"AxQuestAcceptShared", "AxQuestAcceptShared()"},
    {"AxShareRejectQuestRequest", "AxShareRejectQuestRequest()"},
    {"AxIsSharedAcceptQuest", "AxIsSharedAcceptQuest()"},
    {"AxQuestCommit", "AxQuestCommit(int)"},
    {"AxGetCommitOpenQuest", "AxGetCommitOpenQuest()"},
    {"AxSkipCircleQuestRequest", "AxSkipCircleQuestRequest()"},
    {"AxReplaceCircleQuestRequest", "AxReplaceCircleQuestRequest(int)"},
    {"AxFinishQuestCounterReq", "AxFinishQuestCounterReq(int,int)"},
    {"AxCallQuestNotifyFinishTeach", "AxCallQuestNotifyFinishTeach(int,int)"},
    {"AxAutoAcceptQuest", "AxAutoAcceptQuest()"},
    {"AxQuestLinkClick", "AxQuestLinkClick(int)"},
    // Achievements.
    {"AxRoleAchvFinished", "AxRoleAchvFinished(int)"},
    {"AxGetAchvName", "AxGetAchvName(int)"},
    {"AxOpenSelfAchv", "AxOpenSelfAchv(int)"},
    {"AxAchvShowMurmurBtn", "AxAchvShowMurmurBtn(unsigned int)"},
};

// Takes the first string of each row, the registered name; the strings after it are prototypes,
// one for each overload.
std::set<std::string> ListedNames() {
  std::set<std::string> names;
  for (const auto& row : kTextQuestFunctions) names.insert(row[0]);
  return names;
}

TEST(GameScriptTextQuestList, TheRegisteredTableHoldsTheCommittedNamesAndPrototypes) {
  // The fixed count makes any row added to or dropped from the list show up here, so the number
  // has to be changed together with the list and its group counts.
  ASSERT_EQ(kTextQuestFunctions.size(), 64u);
  // Both sides are compared, so a changed signature fails the test even when the name stays the
  // same.
  ExpectListed(kTextQuestFunctions, Registered());
}

// The argument rules of the 64 wrappers (a dispatcher's candidates among them): the sweep's
// faults of these names only.
TEST(GameScriptTextQuestList, TheirWrappersFollowTheArgumentRules) {
  // Narrows the module-wide sweep to this list. Faults of other functions in the same module are
  // passed over here.
  const std::set<std::string> names = ListedNames();
  // Collects the listed names that have an entry with an implementation. The comparison with the
  // full list below matters because the fault filter would otherwise pass without a word for a
  // name that has no wrapper to check.
  std::set<std::string> swept;
  for (const ScriptBindEntry& e : GameScriptModuleDecl().Entries())
    if (e.impl && names.count(e.luaName)) swept.insert(e.luaName);
  EXPECT_EQ(swept, names);
  // The sweep calls wrappers on a Lua state of its own, so no script test world is needed here.
  LuaEvalState s;
  luaopen_GameScript(s.L());
  for (const std::string& fault : sweep::Check(s.L(), GameScriptModuleDecl())) {
    // A fault starts with the function's name, ended by a space or a '['. If neither occurs,
    // find_first_of returns npos and substr takes the whole text, so a fault that is a bare name
    // is still matched.
    const std::string name = fault.substr(0, fault.find_first_of(" ["));
    // ADD_FAILURE does not stop the test, so one run reports every fault of the listed names.
    if (names.count(name)) ADD_FAILURE() << fault;
  }
}

// The two categories keep the lookups apart: 13 holds the texts with placeholders, 12 the pair of
// rows where a code and a key can be confused.
constexpr int32_t kCategory = 13, kCodeCategory = 12;
// The Lua snippets spell these as the literals 13, 12, -300 and -301, so a change here has to be
// repeated there.
constexpr int32_t kGreet = -300, kPair = -301;

// The script test world with the main layer current, its notice board and bubbles, the
// interface string table and table-114 rows holding "[var1]".
class GameScriptTexts : public ::testing::Test {
protected:
  // The steps build on each other: Lua functions first, then the tables, the string table, the UI
  // module and its main layer. The world member already exists when this runs, which is why L()
  // finds a Lua state.
  void SetUp() override {
    AxScriptsManager::Instance();
    luaopen_GameScript(L());
    // G is the short name the snippets use for the module. The two globals stand in for the
    // interface string scripts and are defined before CreateUIStringTable; with a size of 3, the
    // cases expect a text at index 1 and "(null)" at -1 and 3.
    ASSERT_EQ(LuaEvalOn(L(), "G = GameScript\n"
                             "function GetStringTableSize() return 3 end\n"
                             "function LoadStringTables(i) return 'ui' .. i end\n"
                             "return true"),
              "ok:true");
    auto errors = tabletest::StoredTables::Writer<AxGameErrorTable>();
    // Writes one row by byte offset: code at 0, category at 4, key at 8 and text at 20. Note that
    // the category comes first in the parameters but second in the row, as the script functions
    // also take the category first. The values at 12 and 16 are the same for all rows.
    const auto add = [&](int32_t category, int32_t code, const char* key, const char* text) {
      const size_t r = errors.AddRecord();
      errors.PutI32(r, 0, code);
      errors.PutI32(r, 4, category);
      errors.PutText(r, 8, key);
      errors.PutI32(r, 12, 1);
      errors.PutI32(r, 16, 0);
      errors.PutText(r, 20, text);
    };
    add(kCategory, kGreet, "EX_GREET", "hello [var1]");
    // Two placeholders make the argument count visible: with 'a' and 'b' stored, a count of 2
    // gives "a&b", while a count of 3 asks for more than is stored and gives nil.
    add(kCategory, kPair, "EX_PAIR", "[var1]&[var2]");
    // These two rows form a trap: "5" is the code of the first and the key of the second. Looking
    // up '5' from Lua must give "by code", so a lookup that tried the key first would be caught by
    // returning "by key".
    add(kCodeCategory, 5, "CODE_FIVE", "by code");
    add(kCodeCategory, 6, "5", "by key");
    // The rows are handed over after the last add, so a new row has to be added above this line.
    world.tables.Load<AxGameErrorTable>(errors);
    CreateUIStringTable();
    ui = std::make_unique<uitest::UIModuleScope>();
    // The root window is made before the main layer is fetched from the manager below.
    ui->module->CreateRootWindow();
    ZQUIManager::SetMainLayerCurrent(true);
    // A borrowed pointer: the fixture never deletes it, and it must not be used after TearDown has
    // called ZQUIManager::Destroy.
    main = ZQUIManager::GetMainLayer();
    SetCurrentUILayer(main);
    // Creates the overlays just when the layer has no bubbles yet, so that the next line can use
    // GetChatBubbles without a null check.
    if (!main->GetChatBubbles()) main->CreateOverlays();
    // The rectangle gives the bubbles a known screen; the anchor (512, 300) set below lies inside
    // its 1024 by 768.
    main->GetChatBubbles()->SetScreenRect(GeRect{0.0f, 0.0f, 1024.0f, 768.0f});
    // Every speaker stands on the screen.
    AxChatBubble::SetAnchorSource([](uint64_t, float& x, float& y) { return x = 512.0f, y = 300.0f, true; });
    // The argument list does not belong to the fixture, so arguments left by an earlier test could
    // otherwise fill [var1] here. TearDown empties it again for the next one.
    LuaAxClearShowGameInfoVar();
    // Comes last, so that calls recorded during the set-up do not count in the first comparison.
    Forget();
  }
  // Undoes SetUp roughly backwards: the UI manager is destroyed while the UI module still exists,
  // and the string table goes last. The world member is destroyed later, with the fixture itself.
  void TearDown() override {
    AxChatBubble::SetAnchorSource(nullptr);
    LuaAxClearShowGameInfoVar();
    ZQUIManager::Destroy();
    ZQUIManager::SetMainLayerCurrent(false);
    ui.reset();
    DestroyUIStringTable();
  }
  // Peek's result is used without a null check, so this may be called just while the script world
  // exists.
  lua_State* L() { return GeScriptModuleLuaImpl::Peek()->GetLuaState(); }
  void Forget() { world.scripts.Recorder().Clear(); }
  // Gives one line for each recorded call of the function, its arguments joined by single spaces,
  // such as "hello a 1" for a text and a channel. The separator depends on the line being
  // non-empty, so an empty first argument leaves no trace: "" and "1" give "1".
  std::vector<std::string> Recorded(const char* name) {
    std::vector<std::string> out;
    for (const LuaRecorder::Call& c : world.scripts.Recorder().Calls(name)) {
      std::string line;
      for (const LuaRecorder::Value& v : c.args) line += (line.empty() ? "" : " ") + v.text;
      out.push_back(line);
    }
    return out;
  }
  // The text of the NPC's bubble and the speaker, "none" without one.
  std::string NpcBubble() {
    // Returns the first bubble whose speaker is the NPC, as text, slash, style. A bubble without a
    // style therefore reads "hi/", and one with a style "ho/ferry".
    for (const AxChatBubble::Bubble& b : main->GetChatBubbles()->GetBubbles())
      if (b.speaker == kNpc) return b.text + "/" + b.style;
    return "none";
  }

  // The names given here are the script functions whose calls Recorded reads back. Members are
  // destroyed in reverse order, so declaring the world first keeps it alive until the UI scope
  // below is gone.
  ScriptTestWorld world{{"AxUIShowGameInfo", "AxAddBubble"}};
  std::unique_ptr<uitest::UIModuleScope> ui;
  ZQUILayer_Main* main = nullptr;
};

// Builds the exact error a dispatcher raises when no overload fits. The order of the prototypes
// counts, and each one, the last included, is indented by four spaces and ended by a newline.
std::string Overloads(const char* name, std::initializer_list<const char*> protos) {
  std::string s = std::string("err:Wrong arguments for overloaded function '") + name +
                  "'\n  Possible C/C++ prototypes are:\n";
  for (const char* p : protos) s += std::string("    ") + p + "\n";
  return s;
}

// Snippet -> value, the game texts shown (AxUIShowGameInfo's text and channel) and the notices
// and bubbles added. The argument list is emptied before each case.
TEST_F(GameScriptTexts, GameTextsNoticesAndBubblesFromLua) {
  // The four expected errors are built once and shared by the cases. Their prototypes must keep
  // the order of the rows in the list at the top.
  const std::string show = Overloads("LuaAxShowGameInfo", {"LuaAxShowGameInfo(int const,int const)",
                                                           "LuaAxShowGameInfo(int const,int const,int)",
                                                           "LuaAxShowGameInfo(int const,char const *)",
                                                           "LuaAxShowGameInfo(int const,char const *,int)"});
  const std::string get = Overloads("LuaAxGetGameInfo", {"LuaAxGetGameInfo(int const,int const)",
                                                         "LuaAxGetGameInfo(int const,int const,int)",
                                                         "LuaAxGetGameInfo(int const,char const *)",
                                                         "LuaAxGetGameInfo(int const,char const *,int)"});
  const std::string bubble = Overloads(
      "AxAddBubble", {"AxAddBubble(char const *,AxIdType,char const *)", "AxAddBubble(char const *,AxIdType)"});
  const std::string broadcast = Overloads("AxAddSystemBroadcst", {"AxAddSystemBroadcst(char const *,float,float,int)",
                                                                  "AxAddSystemBroadcst(char const *,float,float)"});
  // Splits the 64-bit id into its high and low 32 bits, as AxIdType takes them, since a double
  // holds whole numbers exactly just up to 2^53. An id of 0x100000002 would become AxIdType(1, 2).
  const std::string npc = "G.AxIdType(" + std::to_string(kNpc >> 32) + ", " + std::to_string(kNpc & 0xFFFFFFFFu) + ")";
  // A prefix for snippets that need two stored arguments: 'a' becomes [var1] and 'b' [var2]. It is
  // needed in each such case, because the loop empties the list before every snippet.
  const std::string two = "G.LuaAxAddShowGameInfoVar('a') G.LuaAxAddShowGameInfoVar('b') ";
  // The first cases fix the limits of the argument list. It takes ten entries, so the eleventh add
  // returns false, and clearing it makes room again. A text of 511 bytes is taken and one of 512
  // refused; nil is refused too, while the number 7 is accepted as text. A refused text leads to
  // false, not to a Lua error.
  struct Case {
    // The result is "ok:" with the returned value or "err:" with the message. Cases that call
    // functions for their effect end in "return 1", so "ok:1" says no more than that the snippet
    // ran to its end; the other fields hold the real expectation.
    std::string code, result;
    // One successful show gives two recorded calls, first with 1 and then with 0 after the text.
    // Left empty, the field demands that nothing was shown, which is how the bad counts 3 and -1
    // and the nil key are checked.
    std::vector<std::string> shown{};
    // The number of notices the snippet adds, not the running total: kinds 0 and 6 together add 2,
    // kind 7 and a nil text add 0.
    int notices = 0;
    std::string bubble{};  // the NPC's bubble afterwards; empty: as before
  } cases[] = {
      {"local r = {} for i = 1, 11 do r[i] = tostring(G.LuaAxAddShowGameInfoVar('x')) end "
       "G.LuaAxClearShowGameInfoVar() r[12] = tostring(G.LuaAxAddShowGameInfoVar('x')) return table.concat(r, ',')",
       "ok:true,true,true,true,true,true,true,true,true,true,false,true"},
      {"return G.LuaAxAddShowGameInfoVar(string.rep('a', 511))", "ok:true"},
      {"return G.LuaAxAddShowGameInfoVar(string.rep('a', 512))", "ok:false"},
      {"return G.LuaAxAddShowGameInfoVar(string.rep('a', 10240))", "ok:false"},
      {"return G.LuaAxAddShowGameInfoVar(nil)", "ok:false"},
      {"return G.LuaAxAddShowGameInfoVar(7)", "ok:true"},
      {two + "return G.LuaAxGetGameInfo(13, -301, 3)", "ok:nil"},
      {two + "return G.LuaAxGetGameInfo(13, 'EX_PAIR', 3)", "ok:nil"},
      {two + "return G.LuaAxGetGameInfo(13, -301, 2)", "ok:a&b"},
      {two + "return G.LuaAxGetGameInfo(13, 'EX_PAIR', 2)", "ok:a&b"},
      {two + "return G.LuaAxGetGameInfo(13, -301, -1)", "ok:nil"},
      {two + "G.LuaAxShowGameInfo(13, -301, 3) G.LuaAxShowGameInfo(13, -301, -1) return 1", "ok:1"},
      {two + "G.LuaAxShowGameInfo(13, 'EX_GREET', 1) return G.LuaAxGetGameInfo(13, -300, 1)", "ok:hello a",
       {"hello a 1", "hello a 0"}},
      {"return G.LuaAxGetGameInfo(13, -300)", "ok:hello [var1]"},
      {"return G.LuaAxGetGameInfo(13, nil)", "ok:nil"},
      {"G.LuaAxShowGameInfo(13, nil) return 1", "ok:1"},
      // A numeric text is a number: the code form comes first.
      {"G.LuaAxShowGameInfo(12, '5') return G.LuaAxGetGameInfo(12, '5')", "ok:by code", {"by code 1", "by code 0"}},
      {"G.LuaAxShowGameInfo(12, 'CODE_FIVE') return 1", "ok:1", {"by code 1", "by code 0"}},
      {"return G.LuaAxShowGameInfo()", show},
      {"return G.LuaAxShowGameInfo(12)", show},
      {"return G.LuaAxShowGameInfo('x', 5)", show},
      {"return G.LuaAxGetGameInfo(12, {})", get},
      {"return G.LuaAxGetGameInfo(12, 5, 'x')", get},
      {"return G.AxGetString(-1)", "ok:(null)"},
      {"return G.AxGetString(3)", "ok:(null)"},
      {"return G.AxGetString(1)", "ok:" + UIStringOf(1)},
      // Notices: kinds 0 to 6, nothing for 7 or a nil text.
      {"G.AxAddSystemNotifyInfo('tide', 0) G.AxAddSystemNotifyInfo('tide', 6) return 1", "ok:1", {}, 2},
      {"G.AxAddSystemNotifyInfo('tide', 7) G.AxAddSystemNotifyInfo(nil, 0) return 1", "ok:1", {}, 0},
      {"return G.AxAddSystemNotifyInfo('tide')", "err:Error in AxAddSystemNotifyInfo expected 2..2 args, got 1"},
      // Bubbles: a nil text or a zero id gives none; the speaker is optional.
      {"G.AxAddBubble('hi', " + npc + ") return 1", "ok:1", {}, 0, "hi/"},
      {"G.AxAddBubble('ho', " + npc + ", 'ferry') return 1", "ok:1", {}, 0, "ho/ferry"},
      {"G.AxAddBubble('x', " + npc + ", nil) return 1", "ok:1", {}, 0, "x/"},
      {"G.AxAddBubble(nil, " + npc + ") G.AxAddBubble('hi', G.AxIdType(0, 0)) return 1", "ok:1", {}, 0, ""},
      {"return G.AxAddBubble('hi')", bubble},
      {"return G.AxAddBubble('hi', 5)", bubble},
      {"G.AxAddSystemBroadcst('tide', 1, 2) G.AxAddSystemBroadcst('tide', 1, 2, 1) return 1", "ok:1"},
      {"return G.AxAddSystemBroadcst('tide', 1)", broadcast},
      {"return G.AxAddSystemBroadcst('tide', 1, 2, 'x')", broadcast},
      {"return G.AxShowGameBroadcast(nil)",
       "err:Error in AxShowGameBroadcast (arg 1), expected 'std::string const &' got 'nil'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Without this, arguments stored by one case would be counted in the next, and "return
    // G.LuaAxGetGameInfo(13, -300)" could no longer expect the bare "[var1]".
    LuaAxClearShowGameInfoVar();
    Forget();
    // Bubbles and notices stay from case to case, so the state before the snippet is kept and the
    // checks below are made against it.
    const std::string bubbleBefore = NpcBubble();
    const size_t bubbleCount = main->GetChatBubbles()->GetBubbles().size();
    const int notices = ZQUIManager::ScreenNoticeCount();
    EXPECT_EQ(LuaEvalOn(L(), c.code), c.result);
    // Checked for error cases as well, so a call refused for its arguments must not have shown a
    // text on the way.
    EXPECT_EQ(Recorded("AxUIShowGameInfo"), c.shown);
    EXPECT_EQ(ZQUIManager::ScreenNoticeCount() - notices, c.notices);
    // A new bubble of the same speaker takes the place of the old one in this reading: after "hi/"
    // the next case expects "ho/ferry". A case without a bubble expects whatever stood there
    // before.
    EXPECT_EQ(NpcBubble(), c.bubble.empty() ? bubbleBefore : c.bubble);
    // NpcBubble sees just the NPC's bubbles. The count also catches one added for another speaker,
    // such as the zero id in the nil-text case.
    if (c.bubble.empty()) { EXPECT_EQ(main->GetChatBubbles()->GetBubbles().size(), bubbleCount); }
  }
  // The floating broadcast keeps its line kind; the notification bubble goes to the scripts.
  EXPECT_EQ(ZQUIManager::LastFloatingNotice().kind, 1);
  // The recorder was last emptied before the final case, which fails on its argument, so the list
  // must hold exactly the one call made here.
  EXPECT_EQ(LuaEvalOn(L(), "G.AxPopGameNotifyBubble('ring') return 1"), "ok:1");
  EXPECT_EQ(Recorded("AxAddBubble"), std::vector<std::string>{"System_Notify 0 0 ring -1"});
}

// Names and link tags, snippet -> value.
TEST_F(GameScriptTexts, NamesAndLinksFromLua) {
  // Script side of the link types. MINE gives 20 and is turned into a link with the style 'Mine';
  // BIG (40), NEG (-3) and TXT (a string) give unusable types, and their tags must stay as
  // written. Other words fall through to nil, yet NPC and POS still become types 9 and 1, so those
  // do not depend on this function.
  ASSERT_EQ(LuaEvalOn(L(), "function SuperLinkGetType(word)\n"
                           "  if word == 'BIG' then return 40 elseif word == 'NEG' then return -3\n"
                           "  elseif word == 'TXT' then return 'x' elseif word == 'MINE' then return 20 end\n"
                           "end\n"
                           "function SuperLinkGetStyle(t) if t == 20 then return 'Mine' end return '' end\n"
                           "return true"),
            "ok:true");
  const std::string han = "\xC4\xAB";  // one hanzi
  // Ends in a lone first byte of a two-byte character. AxCheckNameValid must refuse a name cut in
  // the middle of a character.
  std::string six, seven, split = "ab\xC4";
  // Six characters make 12 bytes and are the longest name accepted here; the seventh makes 14 and
  // is refused. The empty name shows how the two checks differ: AxValidPlayerName refuses it,
  // AxCheckNameValid accepts it.
  for (int i = 0; i < 6; ++i) six += han;
  seven = six + han;
  // A tag word of 250 letters, far longer than the usual ones. It must come back whole and
  // unchanged, neither cut short nor turned into a link.
  const std::string longWord(250, 'W');
  // In the POS case two layers of escaping apply: the C++ literal gives Lua two backslashes, and
  // Lua turns these into one. The parser then sees "\,x" and takes the comma as part of the text,
  // so the fields are ",x", "3" and "Red". Tags with too few fields or no closing bracket are left
  // as they are.
  const struct {
    std::string code, result;
  } cases[] = {
      {"return G.AxValidPlayerName('" + seven + "')", "ok:false"},
      {"return G.AxValidPlayerName('" + six + "')", "ok:true"},
      {"return G.AxValidPlayerName('')", "ok:false"},
      {"return G.AxCheckNameValid('')", "ok:true"},
      {"return G.AxCheckNameValid(nil)", "ok:false"},
      {"return G.AxCheckNameValid('a b')", "ok:false"},
      {"return G.AxCheckNameValid('" + split + "')", "ok:false"},
      {"return G.AxCheckNameValid(12)", "ok:true"},
      {"return G.AxFormatPlayNameLink('Bob')", "ok:<superlink|type=0|text=Bob>"},
      {"return G.ParseTraceText(nil)", "ok:"},
      {"return G.AxParseToLinkText(nil)", "ok:nil"},
      {"return G.AxParseToLinkText('<NPC," + kNpcName + ",5>')", "ok:<superlink|type=9|text=" + kNpcName + "|data=5>"},
      {"return G.ParseTraceText('a<br>b<POS,\\\\,x,3,Red>')", "ok:a<br>b<superlink|type=1|style=Red|text=,x|data=3>"},
      {"return G.ParseTraceText('<MINE,t,d>')", "ok:<superlink|type=20|style=Mine|text=t|data=d>"},
      {"return G.ParseTraceText('<BIG,t,d>')", "ok:<BIG,t,d>"},
      {"return G.ParseTraceText('<NEG,t,d>')", "ok:<NEG,t,d>"},
      {"return G.ParseTraceText('<TXT,t,d>')", "ok:<TXT,t,d>"},
      {"return G.ParseTraceText('<" + longWord + ",t,d>')", "ok:<" + longWord + ",t,d>"},
      {"return G.ParseTraceText('<NPC,t>')", "ok:<NPC,t>"},
      {"return G.ParseTraceText('x<NPC,t,5')", "ok:x<NPC,t,5"},
      {"return G.AxParseToLinkText('to <PLAYER>!')", "ok:to " + kSelfName + "!"},
      {"return G.ParseTraceTextEx(nil)", "ok:"},
      {"return G.ParseTraceTextEx(nil, true)", "ok:"},
      {"return G.ParseTraceTextEx()", Overloads("ParseTraceTextEx", {"ParseTraceTextEx(char const *,bool)",
                                                                     "ParseTraceTextEx(char const *)"})},
      {"return G.ParseTraceTextEx('a', 1)", Overloads("ParseTraceTextEx", {"ParseTraceTextEx(char const *,bool)",
                                                                           "ParseTraceTextEx(char const *)"})},
      {"return #G.ParseTraceTextEx('a', true) - #G.ParseTraceTextEx('a')", "ok:4"},
  };
  // The last case compares lengths: with true the result is four characters longer than without
  // the flag. The flag must be a real boolean, as the number 1 matches no overload.
  for (const auto& c : cases) EXPECT_EQ(LuaEvalOn(L(), c.code), c.result) << c.code;
}

// ---- quests and achievements

constexpr int32_t kHerb = 11, kLetter = 12, kCommitted = 4;

// Adds the quest manager to the world state, so that the quest message in SetUp has somewhere to
// store the record.
struct QuestWorld : MainWorldState {
  QuestWorld() { m_quests = new ZQQuestGlobalManager(); }
};

// Quest rows 11 ("采药"), 12 and 4 and the player's quest record: 11 accepted and going on with
// two counters, 4 committed.
class GameScriptQuests : public ::testing::Test {
protected:
  // The order counts: tables, world and main player id must be in place before the quest message
  // is handled.
  void SetUp() override {
    auto quests = tabletest::StoredTables::Writer<AxQuestTable>();
    for (int32_t id : {kHerb, kLetter, kCommitted}) {
      const size_t r = quests.AddRecord();
      quests.PutI32(r, 0, id);
      // Column 8 holds the title, in the two-byte encoding the functions return unchanged. 12 and
      // 4 share a title, so a test of titles can tell 11 from the others but not those two from
      // each other.
      quests.PutText(r, 8, id == kHerb ? "\xB2\xC9\xD2\xA9" : "\xCB\xCD\xD0\xC5");
      // Read back as the difficulty: the cases expect 3 for quest 11 and 0 for an id without a
      // row.
      quests.PutI32(r, 40, 3);
      quests.PutI32(r, 228, 8);  // one objective of type 8: 4 needed
      quests.PutI32(r, 236, 4);
    }
    world.tables.Load<AxQuestTable>(quests);
    GetOrCreateBaseInfoData(kSelf)->SetLevel(20);
    quest = std::make_unique<QuestWorld>();
    SetTestMainPlayerId(kSelf);  // the world's own source has no player
    QuestInfoBuilder info(kSelf, 1000);
    // The braces hold the counter values: counter 0 stands at 2 of the 4 needed, so the quest is
    // still going on and its status is 1.
    info.Accept(kHerb, 1, 1, 0, {2, 0});
    info.Committed(kCommitted);
    // The record comes in as message bytes through the real handler, so the tests also cover the
    // path from the packet to the script functions.
    On_SCENE_MSGID_QUEST_INFO(info.Bytes().data(), int(info.Bytes().size()));
    // Drops whatever the set-up may have sent, leaving the log to the tests.
    world.net.Clear();
  }
  void TearDown() override { quest.reset(); }
  // Opens the module on the first call and not again. The flag belongs to the fixture object,
  // which gtest makes anew for each test, so every test opens it on its own state.
  lua_State* L() {
    lua_State* l = GeScriptModuleLuaImpl::Peek()->GetLuaState();
    if (!opened) {
      luaopen_GameScript(l);
      opened = true;
    }
    return l;
  }

  ScriptTestWorld world;
  std::unique_ptr<QuestWorld> quest;
  bool opened = false;
};

TEST_F(GameScriptQuests, StatusesTextsMasksAndRequestsFromLua) {
  // Two pairs are easily confused. AxGetGameQuestStatus maps a script constant to a status, so the
  // plain status 6 gives -1. AxQuestFinished(4) is true for the committed quest, whose status is
  // 5, while AxIsQuestFinished(4) is false. Ids outside the record, such as -1, 32768 or 1e300,
  // give false and no error.
  const struct {
    // The mask results follow from the two bytes of the second argument: the high byte is kept and
    // a low byte n sets bit n - 1. For 0x0203 that is 0x200 plus 1 << 2, or 512 + 4 = 516; for
    // 0x100 no bit is set and 256 remains. A negative value or a high byte of 0x21 gives 0.
    std::string code, result;
    int sent = 0;  // message id, 0: nothing
    // The body is compared byte for byte. AxFinishQuestCounterReq(5, 9) sends its second argument
    // first: 9, then 5, each as four bytes with the lowest first.
    Bytes body{};
  } cases[] = {
      {"return GameScript.AxGetGameQuestStatus(GameScript.AX_QUEST_STATUS_FULL_FINISHED)", "ok:6"},
      {"return GameScript.AxGetGameQuestStatus(GameScript.AX_QUEST_STATUS_ONGOING)", "ok:1"},
      {"return GameScript.AxGetGameQuestStatus(6)", "ok:-1"},
      {"return GameScript.AxGetGameQuestStatus(-1)", "ok:-1"},
      {"return GameScript.AxGetQuestStatus(11)", "ok:1"},
      {"return GameScript.AxGetQuestStatus(999)", "ok:-1"},
      {"return GameScript.AxIsQuestFinished(11)", "ok:false"},
      {"return GameScript.AxQuestFinished(4)", "ok:true"},
      {"return GameScript.AxGetQuestStatus(4)", "ok:5"},
      {"return GameScript.AxIsQuestFinished(4)", "ok:false"},
      {"return GameScript.AxQuestFinished(-1)", "ok:false"},
      {"return GameScript.AxQuestFinished(32768)", "ok:false"},
      {"return GameScript.AxQuestFinished(1e300)", "ok:false"},
      {"return GameScript.AxGetQuestAcceptedCount()", "ok:1"},
      {"return GameScript.AxGetQuestTitle(11)", "ok:\xB2\xC9\xD2\xA9"},
      {"return GameScript.AxGetQuestTitle(999)", "ok:"},
      {"return GameScript.AxGetQuestDifficulty(11)", "ok:3"},
      {"return GameScript.AxGetQuestDifficulty(-7)", "ok:0"},
      {"return GameScript.AxGetQuestDesc(11, nil)", "ok:"},
      {"return GameScript.AxGetQuestCounterValue(11, 0)", "ok:2"},
      {"return GameScript.AxGetQuestCounterValue(11, 99)", "ok:0"},
      {"return GameScript.AxGetQuestCounterValue(999, 0)", "ok:0"},
      {"return GameScript.AxGetQuestCounterHidden(999, -1)", "ok:false"},
      {"return GameScript.AxInitQuestMask(0, 0x0203)", "ok:516"},
      {"return GameScript.AxInitQuestMask(0, 0x100)", "ok:256"},
      {"return GameScript.AxInitQuestMask(0, 1)", "ok:1"},
      {"return GameScript.AxInitQuestMask(0, -5)", "ok:0"},
      {"return GameScript.AxInitQuestMask(0, 0x2100)", "ok:0"},
      {"return GameScript.AxHasCircleQuest(11)", "ok:false"},
      {"return GameScript.AxGetCircleQuestStatus(11)", "ok:-1"},
      {"return GameScript.AxGetCircleInfo(11)", "ok:"},
      {"return GameScript.AxGetQuestRewardGroupNum(999)", "ok:0"},
      {"return GameScript.AxHasSKGMReward(999)", "ok:false"},
      {"GameScript.AxFinishQuestCounterReq(5, 9) return 1", "ok:1", 7373, Cat(Bytes{9, 0, 0, 0}, Bytes{5, 0, 0, 0})},
      {"GameScript.AxAutoAcceptQuest() return GameScript.AxGetQuestStatus(11)", "ok:1"},
      {"return GameScript.AxAutoAcceptQuest(1)", "err:Error in AxAutoAcceptQuest expected 0..0 args, got 1"},
      {"return GameScript.AxGetQuestTitle('x')",
       "err:Error in AxGetQuestTitle (arg 1), expected 'int' got 'string'"},
      {"return GameScript.AxGetQuestDesc(11, {})",
       "err:Error in AxGetQuestDesc (arg 2), expected 'char const *' got 'table'"},
      {"return GameScript.AxAchvShowMurmurBtn(-1)", "err:number must not be negative"},
      {"return GameScript.AxAchvShowMurmurBtn(7)", "ok:-1"},
      {"return GameScript.AxGetAchvName(424242)", "ok:"},
      {"return GameScript.AxRoleAchvFinished(424242)", "ok:false"},
      {"GameScript.AxOpenSelfAchv(424242) return 1", "ok:1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // Each case starts with an empty log, so a message is charged to the snippet that sent it.
    world.net.Clear();
    EXPECT_EQ(LuaEvalOn(L(), c.code), c.result);
    // Also run for plain queries, where sent is 0: reading a status or a text must not cause
    // traffic.
    ExpectSent(world.net, c.sent, c.body);
  }
  // The trace of a quest going on lists its counters; an unknown one has none.
  EXPECT_NE(LuaEvalOn(L(), "return GameScript.AxGetQuestTrace(11)"), "ok:");
  EXPECT_EQ(LuaEvalOn(L(), "return GameScript.AxGetQuestTrace(999)"), "ok:");
}

// Achievement models of table 49: the series 2 -> 3 -> 4 ("A", "B", "C") and 1 alone, with 2 and
// 3 completed; the panel's opening recorded.
std::vector<int64_t>& ShownAchievements() {
  // The hook below captures nothing and reaches the list through this function. Being static, the
  // list keeps its content between uses, so it is cleared before the hook is set.
  static std::vector<int64_t> shown;
  return shown;
}

TEST(GameScriptAchievements, ModelsAnswerAndTheSeriesOpensAtItsLatestCompletedStep) {
  ScriptTestWorld world;
  auto ach = tabletest::StoredTables::Writer<AxAchTable>();
  // next links a model to the following step, with 0 ending the series. member is 0 for a model
  // that starts a series or stands alone and 1 for the later steps.
  const struct {
    int32_t id, next, member;
    const char* name;
  } rows[] = {{1, 0, 0, "single"}, {2, 3, 0, "A"}, {3, 4, 1, "B"}, {4, 0, 1, "C"}};
  for (const auto& r : rows) {
    const size_t rec = ach.AddRecord();
    ach.PutI32(rec, 0, r.id);
    ach.PutText(rec, 4, r.name);
    ach.PutI32(rec, 8, r.member);
    ach.PutI32(rec, 12, 10);
    ach.PutI32(rec, 16, 10);
    ach.PutI32(rec, 28, r.next);
  }
  world.tables.Load<AxAchTable>(ach);
  auto types = tabletest::StoredTables::Writer<AxAchTypeTable>();
  // One type row with 10 at offset 0, the same number every model row carries at 12 and 16.
  types.PutI32(types.AddRecord(), 0, 10);
  world.tables.Load<AxAchTypeTable>(types);
  // Runs after both tables are loaded, so that the manager can be set up from them.
  GetAchManager()->Init();
  // ACTOR_ACHV_INFO: the count, then (id, time) items of six bytes.
  std::vector<uint8_t> init(8 + 1024 * 6, 0);
  init[4] = 2;
  // First item at byte 8: the id in two bytes, lowest first, then the time from byte 10. The
  // second follows six bytes later, at 14 and 16.
  init[8] = 2, init[10] = 1;
  init[14] = 3, init[16] = 1;
  // Marks 2 and 3 as completed, leaving 1 and 4 open, which the answers for 3 and 4 below rely on.
  GetAchManager()->OnInitAchv(init.data(), int(init.size()));
  ShownAchievements().clear();
  AxAchWorldHooks hooks;
  // Takes the place of opening the panel, so the test sees which id was chosen without any UI.
  hooks.showAchievement = [](int64_t id) { ShownAchievements().push_back(id); };
  SetAchWorldHooks(hooks);
  lua_State* L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
  luaopen_GameScript(L);
  const struct {
    const char* code;
    const char* result;
  } cases[] = {
      {"return GameScript.AxRoleAchvFinished(3)", "ok:true"},
      {"return GameScript.AxRoleAchvFinished(4)", "ok:false"},
      {"return GameScript.AxRoleAchvFinished(-1)", "ok:false"},
      {"return GameScript.AxGetAchvName(3)", "ok:B"},
      {"return GameScript.AxGetAchvName(99)", "ok:"},
      {"GameScript.AxOpenSelfAchv(2) GameScript.AxOpenSelfAchv(1) GameScript.AxOpenSelfAchv(99) return 1", "ok:1"},
      {"return GameScript.AxAchvShowMurmurBtn(3)", "ok:-1"},
  };
  for (const auto& c : cases) EXPECT_EQ(LuaEvalOn(L, c.code), c.result) << c.code;
  // Opening 2 walks the series: 3 is completed, 4 is not, so 3 is shown. 1 has no successor and is
  // shown itself although it is not completed. 99 has no model and adds nothing.
  EXPECT_EQ(ShownAchievements(), (std::vector<int64_t>{3, 1})) << "2 opens at 3, the latest completed step";
  // Hooks and manager outlive this test, so both are emptied; otherwise later tests would still
  // record into the list or see these completed steps.
  SetAchWorldHooks(AxAchWorldHooks());
  GetAchManager()->Clear();
}

}  // namespace gamescripttextquest
