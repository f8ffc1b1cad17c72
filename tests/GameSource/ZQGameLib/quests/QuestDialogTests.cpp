// The quest interface manager's dialogs, the quest list's selection and the counter changes: the
// script events with the NPC's name, the buttons a selected quest allows, and the notice and trace
// of a visible counter.
#include <functional>
#include <string>
#include <tuple>
#include <utility>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/quests/AxQuestTraceManager.h"
#include "GameSource/ZQGameLib/quests/QuestMarkup.h"
#include "GameSource/ZQGameLib/quests/QuestText.h"
#include "GameSource/ZQGameLib/tables/AxNpcTables.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "tests/GameSource/ZQGameLib/quests/QuestWorld.h"
#include "GameSource/ZQGameLib/scene/AxSceneRules.h"
#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/social/CampSystem.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"

namespace {

// The ferryman, old man and boatman get rows in the NPC table during SetUp. kNameless gets none,
// so quests that point at it exercise the paths where an NPC id is known but no name or talk text
// can be found.
constexpr int32_t kFerryman = 55, kNameless = 56, kOldMan = 57, kBoatman = 58;

// The screen notices.
struct Notices : GameInterface {
  // The initializer reads the slot before the body overwrites it, so the destructor can put the
  // earlier interface back. Recorders of this kind must therefore be destroyed in reverse order of
  // construction, which local scope gives.
  Notices() : previous(GameInterfaceSlot()) { SetGameInterface(this); }
  ~Notices() override { SetGameInterface(previous); }
  void ShowScreenNotice(const char* text, int32_t kind) override { lines.push_back(std::to_string(kind) + " " + text); }
  // Empties the list as it returns it, so the next check sees only what was recorded since this
  // one.
  std::vector<std::string> Take() { return std::exchange(lines, {}); }
  GameInterface* previous;
  std::vector<std::string> lines;
};

// Quests given by the ferryman (1, 5), by an NPC without a row (2), handed in automatically (3),
// given without an NPC (4); 5 offers a reward choice; 10 may be shared and is handed in by itself,
// 11 may not be shared.
class QuestDialogs : public QuestWorld {
protected:
  // The tables are loaded before Enter, and the log is filled and synced after it. Quests 10 and
  // 20 are then in the player's log in each test, while the others are open to be taken.
  void SetUp() override {
    QuestWorld::SetUp();
    auto npcs = StoredTables::Writer<GeNPCInfoTable>();
    const size_t n = npcs.AddRecord();
    // Column 0 holds the NPC id, 4 the name and 32 the talk text. The name reappears as the first
    // argument of the dialog events, and the talk text in the greeting panel.
    npcs.PutI32(n, 0, kFerryman);
    npcs.PutText(n, 4, "船夫");
    npcs.PutText(n, 32, "渡河吗");
    const size_t m = npcs.AddRecord();
    npcs.PutI32(m, 0, kOldMan);
    npcs.PutText(m, 4, "渡口老人");
    npcs.PutText(m, 32, "天色晚了");
    const size_t b = npcs.AddRecord();
    npcs.PutI32(b, 0, kBoatman);
    npcs.PutText(b, 4, "艄公");
    npcs.PutText(b, 32, "水急");
    m_tables.Load<GeNPCInfoTable>(npcs);
    struct Row {
      // giverKind 2 marks a quest given by the NPC in giver, and 0 one without an NPC giver. A
      // commitNpc of 0 means the quest is handed in without going to an NPC. A nonzero choice
      // turns on the last flag of the commit event.
      int32_t id, giverKind, giver, commitNpc, share, choice;
      std::vector<Objective> objectives;
    };
    // Quest 20 has two counters that differ in type: index 0 is type 4, which is announced, and
    // index 1 is type 12, which is hidden. The counter test depends on that order.
    const std::vector<Row> rows = {
        {1, 2, kFerryman, kFerryman, 0, 0, {}}, {2, 2, kNameless, kNameless, 0, 0, {}}, {3, 2, kFerryman, 0, 0, 0, {}},
        {4, 0, 0, kFerryman, 0, 0, {}},         {5, 2, kFerryman, kFerryman, 0, 9, {}}, {10, 2, kFerryman, 0, 1, 0, {}},
        {11, 2, kFerryman, kFerryman, 0, 0, {}}, {20, 2, kFerryman, kFerryman, 0, 0, {{4, 500, 5}, {12, 500, 5}}},
        {30, 2, kOldMan, kOldMan, 0, 0, {}},
        // the boatman's quest 40 leads to 41; 42 leads to the held 10, 43 to 4 given without an NPC
        {40, 2, kBoatman, kBoatman, 0, 0, {}}, {41, 2, kBoatman, kBoatman, 0, 0, {}}, {42, 0, 0, 0, 0, 0, {}},
        {43, 0, 0, 0, 0, 0, {}},
    };
    std::vector<Quest> quests;
    // quests is built in the order of rows, so index i means the same quest in both. The raw
    // column writes below rely on this.
    for (const Row& r : rows) quests.push_back({.id = r.id, .commitNpc = r.commitNpc, .objectives = r.objectives});
    auto w = QuestWriter<AxQuestTable>(quests);
    for (size_t i = 0; i < rows.size(); ++i) {
      // These columns are written by byte offset because the Quest values passed to the writer
      // above do not set them: 88 giver kind, 92 giver, 104 share flag, 544 reward choice.
      w.PutI32(i, 88, rows[i].giverKind);
      w.PutI32(i, 92, rows[i].giver);
      w.PutI32(i, 104, rows[i].share);
      w.PutI32(i, 544, rows[i].choice);
    }
    const std::pair<int32_t, int32_t> next[] = {{40, 41}, {42, 10}, {43, 4}};
    // Column 80 holds the quest that follows, matched by id so that rows can be reordered. After
    // 40 comes 41, which can be requested; 42 and 43 lead to quests that must not be requested.
    for (size_t i = 0; i < rows.size(); ++i)
      for (const auto& [id, follow] : next)
        if (rows[i].id == id) w.PutI32(i, 80, follow);
    // Column 60 is the text spoken on acceptance and 64 the one spoken on hand-in. Quest 41 gets
    // neither, which the answer test uses for an acceptance without a bubble.
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].id == 40) w.PutText(i, 60, "上船吧"), w.PutText(i, 64, "到岸了");
    m_tables.Load<AxQuestTable>(w);
    Enter();
    m_info.Accept(10, 1);
    m_info.Accept(20, 1);
    Sync(m_info);
    // The trace manager is a singleton that outlives a test. Clearing it last means a quest found
    // traced later was traced by the test itself.
    AxQuestTraceManager::Instance().Clear();
  }
  void TearDown() override {
    AxQuestTraceManager::Instance().Clear();
    QuestWorld::TearDown();
  }
  // Fetches the manager through the root at each call and dereferences it unchecked, so the root
  // and its manager must exist first.
  ZQQuestUIManager& UI() { return *m_root->GetUIManager(); }
  QuestInfoBuilder m_info{kPlayer, kNoon};  // the manager reads its handed-in bits
};

// "name,id[,choice,flag]" of each recorded event.
std::vector<std::string> Args(const std::vector<LuaRecorder::Call>& calls) {
  std::vector<std::string> out;
  for (const LuaRecorder::Call& c : calls) {
    std::string s;
    for (size_t i = 1; i < c.args.size(); ++i)
      s += (i > 1 ? "," : "") + (c.args[i].type == LUA_TSTRING ? c.args[i].text
                                 : c.args[i].type == LUA_TBOOLEAN ? c.args[i].text
                                                                  : std::to_string(int64_t(c.args[i].number)));
    out.push_back(s);
  }
  return out;
}

TEST_F(QuestDialogs, DialogsOpenOnlyWithANamedNpcAndKeepTheirQuest) {
  RecordingScriptModule script({"FireEvent"});
  const std::string ferryman = "船夫";
  struct Case {
    const char* what;
    // A member pointer lets one table drive the four ways of opening a dialog, since they share a
    // signature.
    void (ZQQuestUIManager::*show)(int32_t);
    int32_t quest;
    const char* event;
    std::vector<std::string> args;
  };
  // The cases run against one manager and their order matters: the checks after the loop read what
  // the whole run left behind. The refused cases that follow a successful one of the same kind,
  // such as 99 after the shared 4 or 2 after commit 5, also prove that a refusal leaves the stored
  // quest alone.
  const std::vector<Case> cases = {
      {"accept", &ZQQuestUIManager::ShowAcceptDialog, 1, "QuestAccept", {ferryman + ",1"}},
      {"accept, giver without a name", &ZQQuestUIManager::ShowAcceptDialog, 2, "QuestAccept", {}},
      {"accept, no NPC giver", &ZQQuestUIManager::ShowAcceptDialog, 4, "QuestAccept", {}},
      {"shared, no NPC giver", &ZQQuestUIManager::OnReqShareOpen, 4, "QuestAccept", {",4"}},
      {"unknown quest", &ZQQuestUIManager::OnReqShareOpen, 99, "QuestAccept", {}},
      {"going", &ZQQuestUIManager::ShowGoingDialog, 1, "QuestGoing", {ferryman + ",1"}},
      {"going, handed in by itself", &ZQQuestUIManager::ShowGoingDialog, 3, "QuestGoing", {}},
      {"commit", &ZQQuestUIManager::ShowCommitDialog, 1, "QuestCommit", {ferryman + ",1,0,false"}},
      {"commit with a choice", &ZQQuestUIManager::ShowCommitDialog, 5, "QuestCommit", {ferryman + ",5,0,true"}},
      {"commit, giver without a name", &ZQQuestUIManager::ShowCommitDialog, 2, "QuestCommit", {}},
  };
  for (const Case& c : cases) {
    // Without this, events of earlier cases would be counted again.
    script.Recorder().Clear();
    (UI().*c.show)(c.quest);
    EXPECT_EQ(Args(script.Events(c.event)), c.args) << c.what;
  }
  // The last of each kind is kept: the shared accept (4), going 1, commit 5.
  EXPECT_EQ(UI().GetAcceptDialogQuest(), 4);
  EXPECT_TRUE(UI().IsAcceptFromShare());
  EXPECT_EQ(UI().GetGoingDialogQuest(), 1);
  EXPECT_EQ(UI().GetCommitDialogQuest(), 5);
  // An ordinary accept must reset the share mark that the shared one left set.
  UI().ShowAcceptDialog(1);
  EXPECT_FALSE(UI().IsAcceptFromShare());
}

TEST_F(QuestDialogs, ASelectedQuestAllowsSharingOnlyInATeam) {
  using B = ZQQuestUIManager;
  // The states are read afresh at each call, in the order cancel, share, trace, commit. {true,
  // false, true, false} thus means that cancel and trace are allowed.
  auto buttons = [&] {
    return std::vector<bool>{UI().GetButtonState(B::kCancelButton), UI().GetButtonState(B::kShareButton),
                             UI().GetButtonState(B::kTraceButton), UI().GetButtonState(B::kCommitButton)};
  };
  UI().SelectQuest(10);  // a share flag outside a team; handed in by itself, its objectives met
  EXPECT_EQ(UI().GetSelectedQuest(), 10);
  EXPECT_EQ(buttons(), (std::vector<bool>{true, false, true, true}));
  UI().SelectQuest(20);  // handed in at the ferryman
  EXPECT_EQ(buttons(), (std::vector<bool>{true, false, true, false}));
  UI().SelectQuest(99);  // unknown: nothing changes
  EXPECT_EQ(UI().GetSelectedQuest(), 20);
  UI().ClearSelection();
  EXPECT_EQ(UI().GetSelectedQuest(), 0);
  EXPECT_EQ(buttons(), (std::vector<bool>{false, false, false, false}));
}

TEST_F(QuestDialogs, AVisibleCounterIsAnnouncedAndTracedAHiddenOneOnlyRefreshes) {
  Notices notices;
  UI().OnCounterChanged(20, 0);  // without the circle and team-random tables: nothing
  EXPECT_TRUE(notices.Take().empty());
  // Empty tables are enough here: the counter change needs them loaded but finds no row for quest
  // 20 in either.
  m_tables.Load<AxCircleQuestTable>(StoredTables::Writer<AxCircleQuestTable>());
  m_tables.Load<AxTeamRandQuestTable>(StoredTables::Writer<AxTeamRandQuestTable>());
  UI().OnCounterChanged(20, 1);  // type 12: a hidden counter
  EXPECT_TRUE(notices.Take().empty());
  EXPECT_FALSE(AxQuestTraceManager::Instance().IsTraced(20));
  // Nothing in this test selects quest 20 directly. The refresh for the hidden counter did it, so
  // a hidden counter still moves the selection though it gives no notice and starts no trace.
  EXPECT_EQ(UI().GetSelectedQuest(), 20);
  UI().OnCounterChanged(20, 0);
  // The expected wording comes from the same function family the game uses, so this checks the
  // notice kind, the quest and the objective index rather than the text itself.
  EXPECT_EQ(notices.Take(), (std::vector<std::string>{"1 " + QuestMarkup::ObjectiveCounterText(20, 0)}));
  EXPECT_TRUE(AxQuestTraceManager::Instance().IsTraced(20));
  UI().OnCounterChanged(99, 0);  // no such quest
  EXPECT_TRUE(notices.Take().empty());
}

TEST_F(QuestDialogs, AnNpcsQuestsAreThoseItGivesAndThoseHandedInAtIt) {
  std::vector<int32_t> ids;
  // Quest 4 is handed in at the ferryman but has no NPC giver, and it is absent here, while 3 and
  // 10 are present though they are not handed in at him. This list goes by the giver.
  ZQQuestUIManager::AllQuestsOf(kFerryman, ids);
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 3, 5, 10, 11, 20}));
  ZQQuestUIManager::AcceptableQuestsOf(kFerryman, ids);  // less the two in the log
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 3, 5, 11}));
  // This list goes by the hand-in NPC instead, so of the two accepted quests only 20 remains. The
  // vector is reused throughout: each call replaces its contents rather than adding to them.
  ZQQuestUIManager::AcceptedAtNpc(kFerryman, QUEST_STATUS_OPEN, ids);  // 10 is handed in by itself
  EXPECT_EQ(ids, (std::vector<int32_t>{20}));
  ZQQuestUIManager::AcceptedAtNpc(kNameless, QUEST_STATUS_OPEN, ids);
  EXPECT_TRUE(ids.empty());
  EXPECT_TRUE(ZQQuestUIManager::NpcHasQuests(kFerryman));
  EXPECT_FALSE(ZQQuestUIManager::NpcHasQuests(99));
}

// The NPC dialogue's calls.
struct NpcDialogue : GameInterface {
  NpcDialogue() : previous(GameInterfaceSlot()) { SetGameInterface(this); }
  ~NpcDialogue() override { SetGameInterface(previous); }
  // Clears the name and rows and hides the panel but leaves text as it was, so text means
  // something only after a following SetQuestNpcDialog.
  void ResetQuestNpcDialog() override { shown = false, name.clear(), rows.clear(); }
  void SetQuestNpcDialog(const std::string& n, const std::string& t, const std::vector<NpcDialogRow>& r) override {
    name = n, text = t, rows = r;
  }
  void ShowQuestNpcDialog() override { shown = true; }
  // Keeps the row order, because the tests compare the order in which quests are listed.
  std::vector<int32_t> Ids() const {
    std::vector<int32_t> ids;
    for (const NpcDialogRow& r : rows) ids.push_back(r.questId);
    return ids;
  }
  GameInterface* previous;
  bool shown = false;
  std::string name, text;
  std::vector<NpcDialogRow> rows;
};

TEST_F(QuestDialogs, TalkingToAnNpcOpensItsGreetingOrItsSingleQuest) {
  RecordingScriptModule script({"FireEvent"});
  struct Case {
    const char* what;
    int32_t npc;
    int32_t kind;
    bool panel;
    std::vector<int32_t> rows;
    std::vector<std::string> accept;
  };
  // Quest 2 could be taken from kNameless, yet without talk text nothing opens. For the ferryman,
  // quest 10 is missing from the rows: it is already in the log and is not handed in at him. For
  // the old man the single row is still set, but the panel stays hidden and the accept dialog
  // opens directly.
  const std::vector<Case> cases = {
      {"no talk text", kNameless, 2, false, {}, {}},
      {"not a quest NPC", kFerryman, 1, false, {}, {}},
      // in progress first, then the quests to take
      {"five quests", kFerryman, 2, true, {20, 1, 3, 5, 11}, {}},
      {"one quest to take", kOldMan, 2, false, {30}, {"渡口老人,30"}},
  };
  // Incremented before use, so the cases get units 0x7101 to 0x7104 and none inherits the kind or
  // template of another.
  uint64_t unit = 0x7100;
  for (const Case& c : cases) {
    NpcDialogue panel;
    script.Recorder().Clear();
    GeNPCData* data = GetOrCreateNPCData(++unit);
    const uint8_t block[GeNPCData::kStateSize] = {};
    // Kind 2 is the kind that can open the quest dialogue; the second case passes 1 for the same
    // ferryman to show that the kind alone prevents it.
    data->SetState(c.kind, block, sizeof block);
    data->SetTemplateId(c.npc);
    UI().OpenNpcDialog(data, unit);
    EXPECT_EQ(panel.shown, c.panel) << c.what;
    EXPECT_EQ(panel.Ids(), c.rows) << c.what;
    EXPECT_EQ(Args(script.Events("QuestAccept")), c.accept) << c.what;
    if (c.panel) {
      EXPECT_EQ(panel.name, "船夫");
      EXPECT_NE(panel.text.find("渡河吗"), std::string::npos) << panel.text;
    }
  }
  // A talk answer for an NPC without its data or character opens nothing.
  NpcDialogue panel;
  // Unit 0x7999 is never created, so the answer arrives for an NPC the client holds no data for.
  UI().OnNpcTalk(0x7999);
  EXPECT_FALSE(panel.shown);
  EXPECT_EQ(UI().GetTalkNpc(), 0u);
}

TEST_F(QuestDialogs, AnNpcsMarkFollowsWhatItHasForThePlayer) {
  using M = ZQQuestUIManager::NpcMark;
  auto same = [](const M& a, const M& b) { return a.state == b.state && a.icon == b.icon && a.cursor == b.cursor; };
  EXPECT_TRUE(same(ZQQuestUIManager::ComputeNpcMark(kFerryman), M{2, 2, 2}));  // quests to take beat one in progress
  EXPECT_TRUE(same(ZQQuestUIManager::ComputeNpcMark(99), M{}));
  // Until the quest information arrives the names are empty; marks reach the NPCs in view only.
  for (size_t i = 0; i < ZQQuestUIManager::kMarkNames; ++i) EXPECT_EQ(UI().GetHeadIconName(i), "");
  // The hooks are shared beyond this test, so the copy taken here is put back at the end. The
  // checks in between use EXPECT, which does not return early, so the restore is reached even when
  // one fails.
  const QuestWorldHooks saved = GetQuestWorldHooks();
  QuestWorldHooks hooks = saved;
  // Static storage lets the lambda below write to the list without a capture. It also keeps its
  // contents between runs of the test, hence the clear.
  static std::vector<std::pair<uint64_t, int32_t>> written;
  written.clear();
  hooks.npcIds = [] { return std::vector<uint64_t>{0x7201, 0x7202, 0x7203}; };
  hooks.setNpcMarks = [](uint64_t id, int32_t state, const std::string&, const std::string&) {
    written.emplace_back(id, state);
    return true;
  };
  SetQuestWorldHooks(hooks);
  // The first two carry the quest key 5 in their records, the third 5 << 8.
  const std::tuple<uint64_t, int32_t, uint8_t, uint8_t> units[] = {
      {0x7201, kFerryman, 5, 0}, {0x7202, 99, 5, 0}, {0x7203, kOldMan, 0, 5}};
  for (const auto& [id, npc, low, high] : units) {
    uint8_t block[GeNPCData::kStateSize] = {};
    // The key is stored low byte first: {5, 0} reads as 5 and {0, 5} as 5 << 8, or 1280. The third
    // unit would be refreshed for key 5 if the bytes were swapped or only one of them compared
    // loosely.
    block[GeNPCData::kQuestKeyAt] = low, block[GeNPCData::kQuestKeyAt + 1] = high;
    GetOrCreateNPCData(id)->SetState(2, block, sizeof block);
    GetOrCreateNPCData(id)->SetTemplateId(npc);
  }
  UI().RefreshAllMarks();
  // NPC 99 has no quests, yet its unit is written with state 0, so a mark shown earlier would be
  // cleared rather than left standing.
  EXPECT_EQ(written, (std::vector<std::pair<uint64_t, int32_t>>{{0x7201, 2}, {0x7202, 0}, {0x7203, 2}}));
  written.clear();
  // Selects by template id, so just the old man's unit is written although the other two are also
  // in view.
  UI().RefreshMarksOf(kOldMan);
  EXPECT_EQ(written, (std::vector<std::pair<uint64_t, int32_t>>{{0x7203, 2}}));
  written.clear();
  UI().RefreshMarksOfQuestKey(5);
  EXPECT_EQ(written, (std::vector<std::pair<uint64_t, int32_t>>{{0x7201, 2}, {0x7202, 0}}));
  // A key no static NPC carries refreshes nothing; nor does one in another kind's record.
  written.clear();
  const uint8_t keyed[GeNPCData::kStateSize] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9};
  GetOrCreateNPCData(0x7202)->SetState(1, keyed, sizeof keyed);
  UI().RefreshMarksOfQuestKey(7);
  UI().RefreshMarksOfQuestKey(9);
  EXPECT_TRUE(written.empty());
  SetQuestWorldHooks(saved);
}

// The levels of a guide's one quest against the player's 30: within eight levels below it is
// offered (2, or 4 with its record marker), further below nothing; a quest the record's window
// refuses still marks the NPC (5) when the player stands 0 to 2 levels over it and nothing else
// refuses it.
TEST_F(QuestDialogs, AnNpcsMarkWeighsItsQuestsLevels) {
  constexpr int32_t kGuide = 60;
  struct Case {
    const char* what;
    int32_t questLevel, minLevel, maxLevel;
    uint8_t marker;
    int32_t prerequisite;
    int32_t state;
  };
  // Quest 25 is 5 below the player, within the eight, and 10 is 20 below. With level 29 and a
  // minimum of 31, the player's 30 is too low for the window but 1 above the quest, which gives 5;
  // level 27 is 3 below and 31 is above, so both give 0. A maximum of 0 sets no upper limit, as
  // the first case shows.
  const Case cases[] = {
      {"within eight levels", 25, 0, 0, 0, 0, 2},
      {"within eight levels, marked", 25, 0, 0, 1, 0, 4},
      {"far below", 10, 0, 0, 0, 0, 0},
      {"one below, the window opens above", 29, 31, 0, 0, 0, 5},
      {"at the level, the window closes below", 30, 0, 29, 0, 0, 5},
      {"three below, outside the window", 27, 31, 0, 0, 0, 0},
      {"above the player, outside the window", 31, 31, 0, 0, 0, 0},
      {"one below, outside the window, a prerequisite open", 29, 31, 0, 0, 999, 0},
  };
  for (const Case& c : cases) {
    // Replaces the fixture's quest table with one holding just quest 70, so the mark can come from
    // no other quest.
    auto w = QuestWriter<AxQuestTable>({{.id = 70, .commitNpc = kGuide, .level = c.questLevel}});
    w.PutI32(0, 88, 2);
    w.PutI32(0, 92, kGuide);
    // Column 108 is the one-byte marker, 116 and 118 the 16-bit ends of the level window, and 120
    // the prerequisite. The widths must match the writer calls, as the columns lie close together.
    w.PutU8(0, 108, c.marker);
    w.PutI16(0, 116, int16_t(c.minLevel));
    w.PutI16(0, 118, int16_t(c.maxLevel));
    w.PutI32(0, 120, c.prerequisite);
    m_tables.Load<AxQuestTable>(w);
    // The world is entered and synced again for each case, so the mark is computed from the table
    // just loaded.
    Enter();
    Sync(m_info);
    const ZQQuestUIManager::NpcMark mark = ZQQuestUIManager::ComputeNpcMark(kGuide);
    EXPECT_EQ(mark.state, c.state) << c.what;
    // The icon repeats the state, except that state 0 has icon -1 for none.
    EXPECT_EQ(mark.icon, c.state == 0 ? -1 : c.state) << c.what;
  }
}

// The quest list panel's log count after the quest information and the answers that change the
// log (not after a failure); the quest information also drops the selection and the highlight.
TEST_F(QuestDialogs, TheLogCountFollowsTheAnswersAndTheQuestInformationDropsTheSelection) {
  struct Counts : GameInterface {
    Counts() : previous(GameInterfaceSlot()) { SetGameInterface(this); }
    ~Counts() override { SetGameInterface(previous); }
    void SetQuestLogCount(int32_t count, int32_t limit) override {
      shown.push_back(std::to_string(count) + "/" + std::to_string(limit));
    }
    std::vector<std::string> Take() { return std::exchange(shown, {}); }
    GameInterface* previous;
    std::vector<std::string> shown;
  };
  Counts counts;
  // Both are set first so that the zeros checked below show a reset and not merely a starting
  // value.
  UI().SelectQuest(10);
  UI().SetHighlightQuest(20);
  UI().OnQuestInfo();
  EXPECT_EQ(UI().GetSelectedQuest(), 0);
  EXPECT_EQ(UI().GetHighlightQuest(), 0);
  EXPECT_EQ(counts.Take(), (std::vector<std::string>{"2/25"}));  // quests 10 and 20
  // The count stays 2 even after an accept or hand-in, because these calls deliver only the answer
  // and the synced log still holds 10 and 20. What is tested is whether the panel is told at all,
  // so the two silent cases expect an empty list.
  const struct {
    const char* what;
    std::function<void(ZQQuestUIManager&)> call;
    std::vector<std::string> shown;
  } cases[] = {
      {"accept", [](auto& ui) { ui.OnRspAccept(1, 1); }, {"2/25"}},
      {"hand-in", [](auto& ui) { ui.OnRspCommit(5); }, {"2/25"}},
      {"cancel", [](auto& ui) { ui.OnRspCancel(5); }, {"2/25"}},
      {"replace", [](auto& ui) { ui.OnRspReplace(5, 11); }, {"2/25"}},
      {"failure", [](auto& ui) { ui.OnRspFail(5); }, {}},
      {"no such quest", [](auto& ui) { ui.OnRspCancel(99); }, {}},
  };
  for (const auto& c : cases) {
    c.call(UI());
    EXPECT_EQ(counts.Take(), c.shown) << c.what;
  }
}

TEST_F(QuestDialogs, ItemUseAndTeamAcceptOpenTheirDialogs) {
  RecordingScriptModule script({"FireEvent"});
  Notices notices;
  UI().OnUseItemResult(10);  // already in the log: a notice, no dialog
  EXPECT_EQ(notices.Take(), (std::vector<std::string>{"1 " + QuestText::AlreadyInLog(10)}));
  UI().OnUseItemResult(1);  // takeable: the dialog without an NPC name
  // The recorder has not been cleared since the test began, so a single entry also proves that
  // quest 10 opened no dialog.
  EXPECT_EQ(Args(script.Events("QuestAccept")), (std::vector<std::string>{",1"}));
  UI().OnUseItemResult(99);  // no such quest
  EXPECT_TRUE(notices.Take().empty());
  // The first argument is the type and the second the id: 4 stores a circle id and 5 a team-random
  // id. The 9 sent with type 3 must turn up in neither getter.
  UI().OnNotifyTeamAccept(4, 7);
  UI().OnNotifyTeamAccept(5, 8);
  UI().OnNotifyTeamAccept(3, 9);  // another type opens nothing
  EXPECT_EQ(UI().GetTeamCircleId(), 7);
  EXPECT_EQ(UI().GetTeamRandId(), 8);
}

// The bubbles and the NPC dialogue after the answers.
struct AnswerViews : NpcDialogue {
  void SetUnitBubble(uint64_t unit, const std::string& t, const std::string& style, float seconds, int32_t width) override {
    // Seconds are cut to a whole number. For unit 0x7301, which is 29441, an acceptance gives
    // "29441 上船吧 [] 5 200".
    bubbles.push_back(std::to_string(unit) + " " + t + " [" + style + "] " + std::to_string(int(seconds)) + " " +
                      std::to_string(width));
  }
  std::vector<std::string> bubbles;
};

TEST_F(QuestDialogs, AnswersTalkOverTheNpcReopenItsDialogueAndAskForTheFollowUp) {
  RecordingScriptModule script({"FireEvent"});
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  const uint8_t block[GeNPCData::kStateSize] = {};
  constexpr uint64_t kBoatUnit = 0x7301, kOldUnit = 0x7302;
  for (const auto& [unit, npc] : {std::pair{kBoatUnit, kBoatman}, std::pair{kOldUnit, kOldMan}}) {
    GetOrCreateNPCData(unit)->SetState(2, block, sizeof block);
    GetOrCreateNPCData(unit)->SetTemplateId(npc);
  }
  const std::string boat = std::to_string(kBoatUnit);
  struct Case {
    const char* what;
    uint64_t lastNpc;
    std::function<void(ZQQuestUIManager&)> call;
    std::vector<std::string> bubbles;
    bool reopened;
    std::vector<int> sent;
  };
  // Bubble and reopening depend on the last NPC being the one the quest belongs to, and accept
  // types 4 and 5 suppress both. Quest 41 has no accept text, so the panel reopens without a
  // bubble. Handing in 40 sends one request for 41 and leaves the panel closed; 10 is already held
  // and 4 has no NPC giver, so 42 and 43 send nothing.
  const std::vector<Case> cases = {
      {"accept at the giver", kBoatUnit, [](auto& ui) { ui.OnRspAccept(40, 1); }, {boat + " 上船吧 [] 5 200"}, true, {}},
      {"team circle accept", kBoatUnit, [](auto& ui) { ui.OnRspAccept(40, 4); }, {}, false, {}},
      {"team-random accept", kBoatUnit, [](auto& ui) { ui.OnRspAccept(40, 5); }, {}, false, {}},
      {"accept at another NPC", kOldUnit, [](auto& ui) { ui.OnRspAccept(40, 1); }, {}, false, {}},
      {"accept, no conversation", 0, [](auto& ui) { ui.OnRspAccept(40, 1); }, {}, false, {}},
      {"accept without a talk", kBoatUnit, [](auto& ui) { ui.OnRspAccept(41, 1); }, {}, true, {}},
      {"hand-in with a follow-up", kBoatUnit, [](auto& ui) { ui.OnRspCommit(40); }, {boat + " 到岸了 [] 5 200"}, false, {2108}},
      {"follow-up already held", kBoatUnit, [](auto& ui) { ui.OnRspCommit(42); }, {}, false, {}},
      {"follow-up given without an NPC", kBoatUnit, [](auto& ui) { ui.OnRspCommit(43); }, {}, false, {}},
      {"follow-up, no conversation", 0, [](auto& ui) { ui.OnRspCommit(40); }, {}, false, {}},
      {"hand-in of an unknown quest", kBoatUnit, [](auto& ui) { ui.OnRspCommit(99); }, {}, false, {}},
  };
  for (const Case& c : cases) {
    AnswerViews views;
    // The NPC control keeps its ids between cases, so both are set again before each call. With
    // the current id at 0, the last id decides which NPC the answer concerns.
    GetNPCControl()->SetCurrentNpcId(0);
    GetNPCControl()->SetLastNpcId(c.lastNpc);
    net.Clear();
    c.call(UI());
    EXPECT_EQ(views.bubbles, c.bubbles) << c.what;
    EXPECT_EQ(views.shown, c.reopened) << c.what;
    if (c.reopened) { EXPECT_EQ(views.name, "艄公") << c.what; }
    EXPECT_EQ(net.SentIds(), c.sent) << c.what;
    if (!c.sent.empty()) {  // the last NPC's unit id leads the request
      const std::vector<uint8_t> body = net.Sent()[0].body;
      // An ASSERT, because the next check takes eight bytes from the body and must not run on a
      // shorter one.
      ASSERT_GE(body.size(), 8u);
      // Unit 0x7301 as a 64-bit number, low byte first: 01 73 and six zero bytes.
      EXPECT_EQ(std::vector<uint8_t>(body.begin(), body.begin() + 8), (std::vector<uint8_t>{0x01, 0x73, 0, 0, 0, 0, 0, 0}));
    }
  }
  // Ends the conversation so that later tests do not start with the boatman as their last NPC.
  GetNPCControl()->SetLastNpcId(0);
}

TEST_F(QuestDialogs, ResultNoticesGoToTheScreenAndTheChat) {
  struct Lines : Notices {
    // Here lines is the inherited vector, not the object of that name declared after the struct.
    // Chat and screen lines share it, so the cases also fix their order: screen first, then chat.
    void AddChatText(const char* text, int32_t channel) override { lines.push_back("chat " + std::to_string(channel) + " " + text); }
  } lines;
  const std::string share = QuestText::ShareFailed(10, -1), feedback = QuestText::ShareAnswered(10, "阿青", 1);
  const std::string peek = QuestText::CircleInfoFailed(7, -1), timeout = QuestText::TeamTimeout(7, 4);
  struct Case {
    const char* what;
    std::function<void(ZQQuestUIManager&)> call;
    std::vector<std::string> lines;
  };
  // A screen notice is recorded with kind 1 and a chat line with channel 19. A share result of 0
  // is silent, while -1 is reported in both places with the same text.
  const std::vector<Case> cases = {
      {"share refused", [](auto& ui) { ui.OnRspShare(10, -1); }, {"1 " + share, "chat 19 " + share}},
      {"share done", [](auto& ui) { ui.OnRspShare(10, 0); }, {}},
      {"a mate's answer, chat only", [](auto& ui) { ui.OnRspShareFeedback(10, "阿青", 1); }, {"chat 19 " + feedback}},
      {"peek failed", [](auto& ui) { ui.ShowPeekFailText(7, -1); }, {"1 " + peek, "chat 19 " + peek}},
      {"team timeout", [](auto& ui) { ui.OnTeamAcceptSummonTimeout(7, 4); }, {"1 " + timeout, "chat 19 " + timeout}},
      {"silent accept failure", [](auto& ui) { ui.ShowAcceptFailText(10, 0, 1, ZQQuestUIManager::kSilentAcceptCode); }, {}},
  };
  for (const Case& c : cases) {
    c.call(UI());
    EXPECT_EQ(lines.Take(), c.lines) << c.what;
  }
}

TEST_F(QuestDialogs, AnNpcsCampChangeRewritesItsMark) {
  const QuestWorldHooks saved = GetQuestWorldHooks();
  QuestWorldHooks hooks = saved;
  static std::vector<std::pair<uint64_t, int32_t>> written;
  written.clear();
  // Only the mark writer is replaced; the list of NPC ids in view is not needed, since the event
  // names its unit.
  hooks.setNpcMarks = [](uint64_t id, int32_t state, const std::string&, const std::string&) {
    written.emplace_back(id, state);
    return true;
  };
  SetQuestWorldHooks(hooks);
  const uint8_t block[GeNPCData::kStateSize] = {};
  GetOrCreateNPCData(0x7401)->SetState(2, block, sizeof block);
  GetOrCreateNPCData(0x7401)->SetTemplateId(kOldMan);
  // The test never calls the manager itself, so the write must come from its reaction to this
  // event. State 2 comes from quest 30, which the old man offers.
  GetCampSystem()->GetNpcCampEvent().Raise(0x7401);
  GetCampSystem()->GetNpcCampEvent().Raise(0x7499);  // no such NPC
  EXPECT_EQ(written, (std::vector<std::pair<uint64_t, int32_t>>{{0x7401, 2}}));
  SetQuestWorldHooks(saved);
}

}  // namespace
