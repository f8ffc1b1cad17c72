// The NPC function tree, its executors, the function manager and the talk control over tables
// 124-130 written in memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/quests/AxNPCFunc.h"
#include "GameSource/ZQGameLib/quests/AxNPCFuncExe.h"
#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/scene/AxSceneRules.h"
#include "GameSource/ZQGameLib/social/WarManager.h"
#include "GameSource/ZQGameLib/tables/AxNpcTables.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/modules/GeScriptModule.h"
#include "engine/modules/GeStringTableText.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/LuaRecorder.h"
#include "tests/support/RecordingNetSystem.h"
#include "ui/hypertext/GuiLVData.h"

namespace {

using tabletest::StoredTables;

// One row of the function tree as LoadTree writes it. The tests fill it by position and leave the
// trailing fields at their defaults, so a new field belongs at the end; inserted earlier, it would
// shift the values of the existing rows.
struct Func {
  int32_t id;
  std::string name;
  std::vector<int32_t> children;
  int32_t kind = 0;
  std::vector<int32_t> params = {};
  int32_t eventGroup = 0;
  std::vector<int32_t> show = {};
  std::vector<int32_t> flash = {};
  int32_t autoFire = 0;
  int32_t mode = 0;
  int32_t descId = 0;
  int32_t iconId = 0;
};

// Passes the conditions it was told of and remembers what it was asked.
class TestChecker : public AxNPCFuncCond {
public:
  bool Check(int32_t kind, int32_t id) override {
    asked.push_back({kind, id});
    // The presence of the id decides, not the stored bool, so passing[7] = false would still pass.
    // A test takes a condition back with erase. The kind is recorded but has no say in the answer.
    return passing.count(id) != 0;
  }
  std::map<int32_t, bool> passing;
  std::vector<std::pair<int32_t, int32_t>> asked;
};

// Stands in for the dialogue window and keeps what it was told to show. The text and the row count
// of one call share the same index in shownText and shownRows, unless a test trims one of the two.
class RecordingView : public AxNPCFuncView {
public:
  bool HasQuestDialog() override { return true; }
  void HideQuestDialog() override { ++hides; }
  void ShowQuestDialog(const std::string& text, const GuiLVDataPage& rows) override {
    shownText.push_back(text);
    shownRows.push_back(rows.GetCount());
  }
  void ShowConfirm(const std::string& text) override { confirms.push_back(text); }
  // A null name is kept as an empty text, because building a std::string from a null pointer is
  // undefined.
  void PlayClickSound(const char* name) override { sounds.push_back(name ? name : ""); }
  int hides = 0;
  std::vector<std::string> shownText, confirms, sounds;
  std::vector<uint32_t> shownRows;
};

class RecordingServices : public AxNPCFuncServices {
public:
  // Flattens a call to its name and arguments parted by spaces, so a test can compare one string,
  // such as "FamilySystem::RequestTotemInfo 4".
  void Call(const char* op, const int64_t* args, int32_t count) override {
    std::string line = op;
    for (int32_t i = 0; i < count; ++i) line += " " + std::to_string(args[i]);
    calls.push_back(line);
  }
  bool Has(const char* what) override { return has.count(what) != 0; }
  // Refuses the text "9999" and accepts any other. The question is recorded before the answer, so
  // a refused transfer shows up in transfers too.
  bool CheckTransfer(const char* context, const char* text) override {
    transfers.push_back(std::string(context) + ":" + text);
    return std::string(text) != "9999";
  }
  uint64_t GetTalkNpc() override { return 4242; }
  std::vector<std::string> calls, transfers;
  std::map<std::string, bool> has;
};

// Installs the recording view and services around each test. They are members passed as plain
// pointers, so TearDown takes them out again before they are destroyed. The pending executor is
// cleared at both ends, otherwise a confirmation left open by one test could be answered in the
// next.
class NpcFuncTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetNPCFuncView(&view);
    SetNPCFuncServices(&services);
    SetPendingExecutor(nullptr);
  }
  void TearDown() override {
    SetNPCFuncView(nullptr);
    SetNPCFuncServices(nullptr);
    SetPendingExecutor(nullptr);
  }

  // Writes the whole tree table anew, so a second call in a test replaces the earlier functions
  // instead of adding to them. The offsets are the record's layout and must match what the table
  // class reads.
  void LoadTree(const std::vector<Func>& funcs) {
    auto w = StoredTables::Writer<GeDataNPCFuncTreeTable>();
    for (const Func& f : funcs) {
      const size_t r = w.AddRecord();
      w.PutI32(r, 0, f.id);
      w.PutText(r, 8, f.name);
      w.PutI32(r, 12, f.descId);
      // The children fill offsets 16 to 95. The cap of 20 matters because a 21st would land at 16
      // + 4 * 20 = 96, the icon id.
      for (size_t i = 0; i < f.children.size() && i < 20; ++i) w.PutI32(r, uint32_t(16 + 4 * i), f.children[i]);
      w.PutI32(r, 96, f.iconId);
      w.PutI32(r, 100, f.autoFire);
      w.PutI32(r, 104, f.mode);
      w.PutI32(r, 112, f.kind);
      // Four parameters fill offsets 116 to 131; a fifth would land on the event group at 132.
      for (size_t i = 0; i < f.params.size() && i < 4; ++i) w.PutI32(r, uint32_t(116 + 4 * i), f.params[i]);
      w.PutI32(r, 132, f.eventGroup);
      for (size_t i = 0; i < f.show.size() && i < 5; ++i) w.PutI32(r, uint32_t(136 + 4 * i), f.show[i]);
      for (size_t i = 0; i < f.flash.size() && i < 5; ++i) w.PutI32(r, uint32_t(156 + 4 * i), f.flash[i]);
    }
    tables.Load<GeDataNPCFuncTreeTable>(w);
  }
  // Writes a table with this one entry: its id at 0 and the ids of its functions from offset 8 on,
  // in menu order.
  void LoadEntry(int32_t id, const std::vector<int32_t>& funcs) {
    auto w = StoredTables::Writer<GeDataNPCFuncEntryTable>();
    const size_t r = w.AddRecord();
    w.PutI32(r, 0, id);
    for (size_t i = 0; i < funcs.size(); ++i) w.PutI32(r, uint32_t(8 + 4 * i), funcs[i]);
    tables.Load<GeDataNPCFuncEntryTable>(w);
  }
  void LoadTexts(const std::map<int32_t, std::string>& texts) {
    auto w = StoredTables::Writer<GeDataNPCFuncTextTable>();
    for (const auto& [id, text] : texts) {
      const size_t r = w.AddRecord();
      w.PutI32(r, 0, id);
      w.PutText(r, 4, text);
    }
    tables.Load<GeDataNPCFuncTextTable>(w);
  }
  // Writes a table with this one group, so loading group 4 removes group 3. Each event takes 20
  // bytes, a type followed by its text; the second one has them at offsets 24 and 28. An empty
  // list still makes a record, which is enough for executors that just need the group to exist.
  void LoadEventGroup(int32_t id, const std::vector<std::pair<int32_t, std::string>>& events) {
    auto w = StoredTables::Writer<GeDataNPCFuncEventGroupTable>();
    const size_t r = w.AddRecord();
    w.PutI32(r, 0, id);
    for (size_t i = 0; i < events.size(); ++i) {
      w.PutI32(r, uint32_t(4 + 20 * i), events[i].first);
      w.PutText(r, uint32_t(8 + 20 * i), events[i].second);
    }
    tables.Load<GeDataNPCFuncEventGroupTable>(w);
  }

  StoredTables tables;
  RecordingView view;
  RecordingServices services;
  // SetUp does not install this one. A test that wants to steer visibility passes it to its
  // manager.
  TestChecker checker;
};

// Reads a little-endian number, starting from its highest byte at at + 7. The checked at() throws
// when the body is too short, so a truncated package fails the test instead of reading past the
// end.
uint64_t NpcU64(const std::vector<uint8_t>& b, size_t at) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | b.at(at + i);
  return v;
}
// The record at the front of an unpacked body (the package holds its largest member).
std::vector<uint8_t> FrontBytes(const std::vector<uint8_t>& b, size_t n) {
  // A body shorter than n gives a shorter vector, which then differs from the expected bytes in
  // the comparison.
  return std::vector<uint8_t>(b.begin(), b.begin() + std::min(n, b.size()));
}
uint32_t NpcU32(const std::vector<uint8_t>& b, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | b.at(at + i);
  return v;
}

TEST(NpcFuncColorStyle, TakesTheLeadingPrefixOnly) {
  struct Case {
    const char* name;
    const char* rest;
    const char* key;
  };
  // An unknown colour such as PINK is still cut from the name but gets the green default. A tag
  // further back or without its closing bracket stays in the text, also with green.
  for (const Case& c : std::vector<Case>{{"<BLUE>船票", "船票", "E_STYLE_QUEST_BLUE"},
                                         {"<RED>x", "x", "E_STYLE_QUEST_RED"},
                                         {"<GRAY>x", "x", "E_STYLE_QUEST_GRAY"},
                                         {"<PINK>x", "x", "E_STYLE_QUEST_GREEN"},
                                         {"渡河<RED>", "渡河<RED>", "E_STYLE_QUEST_GREEN"},
                                         {"<RED", "<RED", "E_STYLE_QUEST_GREEN"},
                                         {"", "", "E_STYLE_QUEST_GREEN"}}) {
    // The function strips the prefix from the string it is given, so it works on a copy and c.name
    // stays intact for the messages.
    std::string name = c.name;
    const std::string style = GetNpcFuncColorStyle(name);
    EXPECT_EQ(name, c.rest) << c.name;
    EXPECT_EQ(style, GetStringTableText(c.key)) << c.name;
  }
}

TEST_F(NpcFuncTest, ACycleEndsAtTheCachedNodeAndADeepChainIsCut) {
  // 1 -> 2 -> 1 (cycle); 100 -> 101 -> ... -> 140 (a chain longer than the cap).
  std::vector<Func> funcs = {{1, "a", {2}}, {2, "b", {1, 3}}, {3, "c", {}, 50}};
  // Together with the leaf 140 this makes a chain of 41 functions. It has to stay longer than
  // kMaxTreeDepth, or the cut would never be reached.
  for (int32_t i = 100; i < 140; ++i) funcs.push_back({i, "n", {i + 1}});
  funcs.push_back({140, "leaf", {}, 50});
  LoadTree(funcs);
  AxNPCFuncManager manager;
  auto* root = dynamic_cast<AxNPCFuncNode*>(manager.GetFunc(1));
  ASSERT_NE(root, nullptr);
  auto* second = dynamic_cast<AxNPCFuncNode*>(root->GetChildren().at(0));
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(second->GetChildren().size(), 2u);
  EXPECT_EQ(second->GetChildren()[0], root) << "the cycle ends at the cached node";
  EXPECT_NE(dynamic_cast<AxNPCFuncLeaf*>(second->GetChildren()[1]), nullptr);
  EXPECT_EQ(manager.GetFunc(1), root);
  EXPECT_EQ(manager.GetFunc(999), nullptr);

  AxNPCFunc* chain = manager.GetFunc(100);
  int32_t depth = 0;
  // Counts the nodes that still have a child. The node at the cap has lost its children and ends
  // the loop uncounted, which is why the expected depth is kMaxTreeDepth - 1. The cast gives null
  // at a leaf and would end the loop there as well.
  for (auto* node = dynamic_cast<AxNPCFuncNode*>(chain); node && !node->GetChildren().empty();
       node = dynamic_cast<AxNPCFuncNode*>(node->GetChildren()[0]))
    ++depth;
  EXPECT_EQ(depth, AxNPCFuncManager::kMaxTreeDepth - 1) << "the chain stops at the cap";
}

TEST_F(NpcFuncTest, NodeFiresItsOnlyVisibleAutoFireChild) {
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  // Functions 2 and 4 show under conditions 7 and 8, which the checker refuses until told
  // otherwise. That leaves 3, which has its auto-fire field set, as the one visible child.
  LoadTree({{1, "menu", {2, 3, 4}},
            {2, "hidden", {}, 50, {}, 0, {7}},
            {3, "auto", {}, 50, {}, 0, {}, {}, 1},
            {4, "hidden too", {}, 50, {}, 0, {8}}});
  AxNPCFuncManager manager;
  manager.SetConditionChecker(&checker);
  manager.RegisterExecutors();
  LoadEventGroup(0, {});
  AxNPCFunc* menu = manager.GetFunc(1);
  // The NPC is set on the menu alone, yet the request of child 3 carries 77, so the id has to
  // reach the child before its executor runs.
  menu->SetNpc(77);
  menu->Fire();
  // The child ran its executor (kind 50 needs an event group record: group 0 here).
  ASSERT_EQ(net.Sent().size(), 1u);
  EXPECT_EQ(net.Sent()[0].id, 5402);
  EXPECT_EQ(NpcU64(net.Sent()[0].body, 0), 77u);
  EXPECT_EQ(NpcU32(net.Sent()[0].body, 8), 3u);
  EXPECT_EQ(view.sounds.size(), 2u) << "the node's click and the child's";

  // Two visible children: the node closes the dialogue (mode 0) or shows its rows (mode 2).
  checker.passing[7] = true;
  net.Clear();
  view.hides = 0;
  menu->Fire();
  EXPECT_TRUE(net.Sent().empty());
  EXPECT_EQ(view.hides, 1);
}

TEST_F(NpcFuncTest, LeafDialogueFollowsItsEventGroupAndMode) {
  LoadTexts({{5, "渡河一趟"}, {6, ""}});
  // The last four values are flash, auto-fire, mode and text id. The ferry has event group 3, mode
  // 2 and text 5; the other two have no event group, so they act as soon as they are fired.
  LoadTree({{1, "ferry", {}, 0, {}, 3, {}, {}, 0, 2, 5},
            {2, "empty", {}, 0, {}, 0, {}, {}, 0, 2, 6},
            {3, "plain", {}, 0, {}, 0, {}, {}, 0, 0, 5}});
  AxNPCFuncManager manager;
  auto* ferry = dynamic_cast<AxNPCFuncLeaf*>(manager.GetFunc(1));
  ASSERT_NE(ferry, nullptr);
  ferry->Fire();
  EXPECT_TRUE(view.shownText.empty()) << "an event-group leaf waits for its answer";
  EXPECT_EQ(view.hides, 0);
  // Answers the leaf directly. The manager's OnNpcFuncRsp further down takes a function id, finds
  // the same leaf and shows its text again; an id it does not know, such as 4711, changes nothing.
  ferry->OnNpcFuncRsp();
  ASSERT_EQ(view.shownText.size(), 1u);
  EXPECT_NE(view.shownText[0].find("渡河一趟"), std::string::npos);
  EXPECT_EQ(view.shownRows[0], 0u);

  manager.OnNpcFuncRsp(1);
  EXPECT_EQ(view.shownText.size(), 2u) << "the server's answer";
  manager.OnNpcFuncRsp(4711);
  EXPECT_EQ(view.shownText.size(), 2u);
  // Drops the second text so the next check can again expect exactly one.
  view.shownText.pop_back();

  manager.GetFunc(2)->Fire();
  EXPECT_EQ(view.shownText.size(), 1u) << "an empty text in mode 2 shows nothing";
  EXPECT_EQ(view.hides, 0);
  // Mode 0 closes the dialogue even though this leaf has the same text 5 as the ferry.
  manager.GetFunc(3)->Fire();
  EXPECT_EQ(view.hides, 1);
}

TEST_F(NpcFuncTest, FlashNeedsTable125AndVisibilityTheNpcsList) {
  LoadTree({{1, "<BLUE>x", {}, 50, {}, 4, {}, {9}}});
  AxNPCFuncManager manager;
  AxNPCFunc* func = manager.GetFunc(1);
  EXPECT_FALSE(func->HasFlash()) << "no table 125";

  // A leaf with a kind and an event group must be listed by the NPC's data.
  const uint64_t npc = 0x500000001ull;
  func->SetNpc(npc);
  EXPECT_FALSE(func->IsVisible()) << "no NPC data";
  GeNPCData* data = GetOrCreateNPCData(npc);
  ASSERT_NE(data, nullptr);
  // Function 1 stands second in the list. It is found when SetFunctionEntries is given 2 as its
  // first argument and is lost when the same array comes with 1.
  const int32_t listed[] = {5, 1};
  data->SetFunctionEntries(2, listed, 2);
  EXPECT_TRUE(func->IsVisible());
  data->SetFunctionEntries(1, listed, 2);
  EXPECT_FALSE(func->IsVisible());

  GuiLVDataPage page;
  // The row is built although the function has just become invisible: BuildMenuItem does not ask
  // for visibility, so the caller has to filter.
  func->BuildMenuItem(page);
  ASSERT_EQ(page.GetCount(), 1u);
  const GuiLVDataLine row = page.GetRow(0);
  // LParam carries the function id, by which a clicked row can be traced back to its function.
  // Cell 0 holds the icon, empty here because the icon id is 0, cell 1 the name without its colour
  // prefix, and cell 3 the flash, which is off without table 125.
  EXPECT_EQ(row.WParam, 15u);
  EXPECT_EQ(row.LParam, 1u);
  ASSERT_EQ(row.GetColumnNum(), 4u);
  EXPECT_EQ(row.Cells()[1].m_Text, "x");
  EXPECT_EQ(row.Cells()[1].m_PropMap.at("Style"), GetStringTableText("E_STYLE_QUEST_BLUE"));
  EXPECT_EQ(row.Cells()[3].m_PropMap.at("LoopPlay"), "false");
  EXPECT_EQ(row.Cells()[0].m_PropMap.at("Image"), "");
}

TEST_F(NpcFuncTest, ConditionsAskTheScriptWithTheRecordsValues) {
  GeScriptModuleLuaImpl* scripts = GeScriptModuleLuaImpl::Instance();
  scripts->Init(nullptr);
  LuaRecorder recorder(scripts->GetLuaState());
  ASSERT_TRUE(recorder.Install());
  auto w = StoredTables::Writer<GeDataNPCFuncCondTable>();
  const size_t r = w.AddRecord();
  w.PutI32(r, 0, 12);
  // The record's five values are 10 to 14. The script gets the condition id in front of them, so
  // it is called with six arguments: 12, 10, 11, 12, 13, 14.
  for (int i = 0; i < 5; ++i) w.PutI32(r, uint32_t(4 + 4 * i), 10 + i);
  tables.Load<GeDataNPCFuncCondTable>(w);
  AxNPCFuncCondManager conditions;
  struct Case {
    const char* answer;
    int32_t kind;
    int32_t id;
    bool passes;
  };
  // Just the Lua boolean true passes; the number 1 and the text 'true' are refused. The last three
  // rows answer true as well, but a missing record 13 and the kinds 1 and 2 are turned down before
  // the script is asked.
  for (const Case& c : std::vector<Case>{{"true", 0, 12, true},
                                         {"false", 0, 12, false},
                                         {"1", 0, 12, false},
                                         {"'true'", 0, 12, false},
                                         {"true", 0, 13, false},
                                         {"true", 1, 12, false},
                                         {"true", 2, 12, false}}) {
    ASSERT_TRUE(recorder.Define("AxCheckNPCFuncCond", c.answer));
    EXPECT_EQ(conditions.Check(c.kind, c.id), c.passes) << c.answer << " " << c.kind << " " << c.id;
  }
  const auto calls = recorder.Calls("AxCheckNPCFuncCond");
  ASSERT_FALSE(calls.empty());
  ASSERT_EQ(calls[0].args.size(), 6u);
  EXPECT_EQ(calls[0].args[0].number, 12);
  EXPECT_EQ(calls[0].args[5].number, 14);
  EXPECT_EQ(calls.size(), 4u) << "missing records and other kinds never reach the script";
  // The script module is a singleton, so it is destroyed here to keep the functions defined in
  // this test out of the following ones.
  GeScriptModuleLuaImpl::DestroyInstance();
}

// The scripts expand a name before its colour prefix is read; each row keeps its own style, the
// string table asked once per style of a menu; a script answer that is no text leaves the name.
TEST_F(NpcFuncTest, MenuRowsTakeTheStyleOfTheirExpandedNames) {
  GeScriptModuleLuaImpl* scripts = GeScriptModuleLuaImpl::Instance();
  scripts->Init(nullptr);
  LuaRecorder recorder(scripts->GetLuaState());
  ASSERT_TRUE(recorder.Install());
  ASSERT_TRUE(scripts->DoString("styleAsks = 0\n"
                                "function GetStringTableString(key) styleAsks = styleAsks + 1 return 'style:' .. key end\n"
                                "function PatternSystemParse(space, text)\n"
                                "  if text == 'raw' then return 7 end\n"
                                "  return (string.gsub(text, '%$RED%$', '<RED>'))\n"
                                "end"));
  LoadTree({{1, "$RED$渡河", {}, 1}, {2, "<BLUE>船票", {}, 1}, {3, "<RED>包船", {}, 1}, {4, "raw", {}, 1}});
  LoadEntry(20, {1, 2, 3, 4});
  AxNPCFuncManager manager;
  GuiLVDataPage page;
  ASSERT_EQ(manager.BuildNpcMenu(20, 9, page), 4);
  // If the prefix were read before the expansion, the first row would be green, because "$RED$" is
  // no colour tag until the script has turned it into "<RED>".
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"渡河", "style:E_STYLE_QUEST_RED"},
      {"船票", "style:E_STYLE_QUEST_BLUE"},
      {"包船", "style:E_STYLE_QUEST_RED"},
      {"raw", "style:E_STYLE_QUEST_GREEN"}};
  for (size_t i = 0; i < rows.size(); ++i) {
    const GuiLVDataLine row = page.GetRow(uint32_t(i));
    EXPECT_EQ(row.Cells()[1].m_Text, rows[i].first) << i;
    EXPECT_EQ(row.Cells()[1].m_PropMap.at("Style"), rows[i].second) << i;
  }
  lua_State* L = scripts->GetLuaState();
  // Reads the counter the script kept. Two of the four rows are red, so asking once per row would
  // give 4. The value is popped again to leave the Lua stack balanced.
  lua_getglobal(L, "styleAsks");
  EXPECT_EQ(lua_tonumber(L, -1), 3) << "red, blue and green once each";
  lua_pop(L, 1);
  GeScriptModuleLuaImpl::DestroyInstance();
}

TEST_F(NpcFuncTest, MenuBuildsRenewTheTreeAndAnswerEntryQuestions) {
  LoadTree({{1, "hidden", {}, 50, {}, 0, {7}}, {2, "also hidden", {}, 1, {}, 0, {8}}, {3, "other", {}, 1}});
  // 0 and -4 name no function and must add neither a row nor a cached object. Function 3 exists in
  // the tree but is left out of the entry on purpose.
  LoadEntry(20, {1, 2, 0, -4});
  AxNPCFuncManager manager;
  manager.SetConditionChecker(&checker);
  GuiLVDataPage page;
  EXPECT_EQ(manager.BuildNpcMenu(20, 9, page), 0);
  EXPECT_EQ(manager.GetCurrentFunc(), nullptr);
  // With no visible function there is nothing to fire, and TryAutoFire still reports true.
  EXPECT_TRUE(manager.TryAutoFire());
  EXPECT_EQ(page.GetCount(), 0u);

  checker.passing[7] = checker.passing[8] = true;
  EXPECT_EQ(manager.BuildNpcMenu(20, 9, page), 2);
  EXPECT_EQ(page.GetCount(), 2u);
  // Both functions are visible now, and the current one is the later of the two in the entry. It
  // has already been given the NPC 9 of the build.
  EXPECT_EQ(manager.GetCurrentFunc()->GetId(), 2);
  EXPECT_EQ(manager.GetCurrentFunc()->GetNpc(), 9u);
  // Another build renews every object; the old ones are gone (ASan reports a use).
  manager.BuildNpcMenu(20, 9, page);
  // The count stays at the two functions of the entry after repeated builds. Pointers taken from
  // the manager before a build must not be used after it.
  EXPECT_EQ(manager.GetCachedCount(), 2u);
  EXPECT_EQ(manager.GetEntryFunc(3), nullptr) << "not in the entry";
  EXPECT_NE(manager.GetEntryFunc(1), nullptr);
  checker.passing.erase(7);
  EXPECT_EQ(manager.GetEntryFunc(1), nullptr) << "invisible";
  // This looks at the function's own record and conditions, not at the entry: 3 passes although
  // the menu does not offer it, 1 fails on condition 7, and 99 has no record.
  EXPECT_TRUE(manager.CheckFuncConditions(3));
  EXPECT_FALSE(manager.CheckFuncConditions(1));
  EXPECT_FALSE(manager.CheckFuncConditions(99));
}

TEST_F(NpcFuncTest, CurrentNpcFuncValidSearchesSixLevels) {
  // 1 -> 2 -> ... -> 8; kind 77 at level 6 (function 7), kind 88 at level 7 (function 8).
  std::vector<Func> funcs;
  // Function n sits at level n - 1, so 7 is the deepest one the search may still reach. The other
  // functions of the chain up to there have kind 0.
  for (int32_t i = 1; i <= 7; ++i) funcs.push_back({i, "n", {i + 1}, i == 7 ? 77 : 0});
  funcs.push_back({8, "deep", {}, 88});
  // A function that is its own child twenty times over. Followed blindly for six levels, it would
  // mean 20^6 = 64,000,000 visits. The entry lists it first, so the search has to get past it
  // before it finds kind 77 under function 1.
  funcs.push_back({9, "loop", {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}});
  LoadTree(funcs);
  LoadEntry(30, {9, 1});
  AxNPCFuncManager manager;
  GuiLVDataPage page;
  manager.BuildNpcMenu(30, 1, page);
  EXPECT_TRUE(manager.IsCurrentNpcFuncValid(77));
  EXPECT_FALSE(manager.IsCurrentNpcFuncValid(88));
  // Function 5 exists, but no function has kind 5: the search compares kinds, not ids.
  EXPECT_FALSE(manager.IsCurrentNpcFuncValid(5));
}

TEST_F(NpcFuncTest, ExecutorsSendTheirRecords) {
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  LoadTree({{1, "req", {}, 50, {}, 3},
            {2, "boss", {}, 69},
            {3, "list", {}, 44, {5}},
            {4, "list", {}, 44, {2}},
            {5, "buy", {}, 36},
            {6, "up", {}, 74, {3}},
            {7, "far", {}, 50, {}, 4},
            {8, "none", {}, 0},
            {9, "unregistered", {}, 7}});
  LoadEventGroup(3, {{2, "x"}, {5, "y"}});
  AxNPCFuncExeManager exe;
  exe.RegisterExecutors();
  EXPECT_EQ(exe.GetCount(), 67u);
  // Eight different bytes, so a swapped byte order or a wrong offset shows in the body. On the
  // wire the id reads 8, 7, 6, 5, 4, 3, 2, 1.
  const uint64_t npc = 0x0102030405060708ull;

  exe.Execute(0, 1);
  EXPECT_TRUE(net.Sent().empty()) << "kind 50 with NPC 0";
  exe.Execute(npc, 1);
  ASSERT_EQ(net.Sent().size(), 1u);
  // Keeps a copy of the recorded packages, so that req refers to storage of this test and not to
  // the recorder's.
  const auto sent = net.Sent();
  const auto& req = sent[0];
  EXPECT_EQ(req.id, 5402);
  ASSERT_GE(req.body.size(), 532u);
  EXPECT_EQ(NpcU64(req.body, 0), npc);
  EXPECT_EQ(NpcU32(req.body, 8), 1u);
  EXPECT_EQ(NpcU32(req.body, 12), 50u);
  // After the NPC, the function id and the kind, 16 bytes together, come 516 bytes that must be
  // zero, up to offset 532.
  EXPECT_EQ(std::vector<uint8_t>(req.body.begin() + 16, req.body.begin() + 532), std::vector<uint8_t>(516, 0));

  net.Clear();
  exe.Execute(0, 2);
  ASSERT_EQ(net.Sent().size(), 1u) << "kind 69 sends for NPC 0";
  EXPECT_EQ(NpcU64(net.Sent()[0].body, 0), 0u);
  EXPECT_EQ(NpcU32(net.Sent()[0].body, 12), 69u);

  net.Clear();
  exe.Execute(npc, 4);
  EXPECT_TRUE(net.Sent().empty()) << "the participant list outside the world";
  {
    // The participant request depends on a living WarManager: function 4 sent nothing just before
    // and sends inside this block. The pointer releases the manager at the closing brace, so the
    // requests after it run without one.
    NiPointer<WarManager> war = new WarManager();
    exe.Execute(npc, 3);
    EXPECT_TRUE(net.Sent().empty()) << "participant type 5";
    exe.Execute(npc, 4);
    ASSERT_EQ(net.Sent().size(), 1u);
    EXPECT_EQ(net.Sent()[0].id, 14032);
    // In order: 1, the NPC, function id 4, 10037 as 0x35 0x27, and the function's parameter 2. The
    // request of kind 36 further down has the same layout without the parameter, hence 20 bytes
    // instead of 24.
    const std::vector<uint8_t> parti = {1, 0, 0, 0, 8, 7, 6, 5, 4, 3, 2, 1, 4, 0, 0, 0, 0x35, 0x27, 0, 0, 2, 0, 0, 0};
    EXPECT_EQ(FrontBytes(net.Sent()[0].body, 24), parti);
  }

  net.Clear();
  exe.Execute(npc, 5);
  ASSERT_EQ(net.Sent().size(), 1u);
  EXPECT_EQ(net.Sent()[0].id, 14022);
  const std::vector<uint8_t> list = {1, 0, 0, 0, 8, 7, 6, 5, 4, 3, 2, 1, 5, 0, 0, 0, 0x35, 0x27, 0, 0};
  EXPECT_EQ(FrontBytes(net.Sent()[0].body, 20), list);
  exe.Execute(npc, 6);
  ASSERT_EQ(net.Sent().size(), 2u);
  EXPECT_EQ(net.Sent()[1].id, 14052);
  EXPECT_EQ(FrontBytes(net.Sent()[1].body, 16), (std::vector<uint8_t>{8, 7, 6, 5, 4, 3, 2, 1, 6, 0, 0, 0, 3, 0, 0, 0}));

  // A type-41 entry asks the transfer check; no event group record refuses.
  net.Clear();
  // The type-41 event stands second, so the executor has to look past the first one. The type-1
  // event raises no transfer question, which is why just one is recorded.
  LoadEventGroup(4, {{1, "a"}, {41, "9999"}});
  exe.Execute(npc, 7);
  EXPECT_TRUE(net.Sent().empty());
  EXPECT_EQ(services.transfers, (std::vector<std::string>{"NpcFunc:9999"}));
  exe.Execute(npc, 1);
  EXPECT_TRUE(net.Sent().empty()) << "group 3 is gone with the reload";
  LoadEventGroup(4, {{41, "10037"}});
  exe.Execute(npc, 7);
  EXPECT_EQ(net.Sent().size(), 1u);

  net.Clear();
  services.calls.clear();
  // Three ways to do nothing: kind 0, a kind without an executor, and an id without a record. The
  // last function stays 7, the one that sent its request above.
  exe.Execute(npc, 8);
  exe.Execute(npc, 9);
  exe.Execute(npc, 99);
  EXPECT_TRUE(net.Sent().empty());
  EXPECT_TRUE(services.calls.empty());
  EXPECT_EQ(exe.GetLastFunc(), 7) << "only dispatched functions count";
}

TEST_F(NpcFuncTest, ExecutorKindsCallTheirSystemsAndScripts) {
  GeScriptModuleLuaImpl* scripts = GeScriptModuleLuaImpl::Instance();
  scripts->Init(nullptr);
  LuaRecorder recorder(scripts->GetLuaState());
  ASSERT_TRUE(recorder.Install());
  // Each function is defined through the recorder, so a call from an executor lands in
  // recorder.Calls() with its arguments.
  for (const char* name : {"FireEvent", "SwitchScriptPanel", "OpenLiveSkillCityLearnUI", "OpenTTTMainWindow",
                           "OpenChangeCOCPanel"})
    ASSERT_TRUE(recorder.Define(name));
  struct Case {
    int32_t kind;
    std::vector<int32_t> params;
    std::string script;  // name and numbers or texts of the first recorded call ("" none)
    std::string service; // the first service call ("" none)
  };
  // The executors run for NPC 66 and function 100, so these two numbers in an expected line come
  // from the call and the others from the parameters or the executor. Kinds 9 and 24 differ just
  // in the last argument, 0 or 1. Kinds 1 and 73 do nothing here because their panel and platform
  // are absent, and kind 79 ignores the parameter -1.
  const std::vector<Case> cases = {
      {1, {31}, "", ""},
      {9, {1001}, "", "AxInstanceManager::SetNpcEnterInfo 66 100 1001 0"},
      {24, {1002}, "", "AxInstanceManager::SetNpcEnterInfo 66 100 1002 1"},
      {48, {1003}, "", "AxSceneManager::RequestInstanceInfo 66 1003"},
      {52, {}, "SwitchScriptPanel AxRankList 1", ""},
      {51, {}, "OpenTTTMainWindow 1", ""},
      {59, {}, "FireEvent CheckRefuseChallengeEvent 100", ""},
      {73, {-2}, "", ""},
      {79, {-1}, "", ""},
      {79, {4}, "", "FamilySystem::RequestTotemInfo 4"},
      {80, {6}, "FireEvent XinfaOpenLevelUp 6 100", ""},
      {81, {}, "OpenLiveSkillCityLearnUI 66 100", ""},
      {93, {3, 8}, "FireEvent SignupOpenEvent 3 8", ""},
      {96, {2}, "OpenChangeCOCPanel 2", ""},
      {101, {1, 2, 3, 4}, "FireEvent CustomNPCFuncEvent 66 100 1 2 3 4", ""},
      {104, {}, "FireEvent FireWarPanel.OnShow", ""},
  };
  AxNPCFuncExeManager exe;
  exe.RegisterExecutors();
  for (const Case& c : cases) {
    // The same executor manager serves all cases while the record of function 100 changes beneath
    // it, so an executor has to read the record at the time of the call.
    LoadTree({{100, "f", {}, c.kind, c.params}});
    ASSERT_TRUE(recorder.Clear());
    services.calls.clear();
    exe.Execute(66, 100);
    const auto calls = recorder.Calls();
    std::string script;
    if (!calls.empty()) {
      script = calls[0].name;
      for (const auto& a : calls[0].args)
        script += " " + (a.type == LUA_TNUMBER ? std::to_string(int64_t(a.number)) : a.text);
    }
    EXPECT_EQ(script, c.script) << "kind " << c.kind;
    EXPECT_EQ(services.calls.empty() ? "" : services.calls[0], c.service) << "kind " << c.kind;
  }
  // With the shop panel and the team platform present.
  services.has["ShopPanel"] = services.has["TeamPlatform"] = true;
  LoadTree({{100, "f", {}, 1, {31}}, {101, "t", {}, 73, {-2}}});
  services.calls.clear();
  exe.Execute(66, 100);
  ASSERT_TRUE(recorder.Define("CheckUseableInGTS"));
  // The index of the first call made from here on. The shop call may have left entries of its own,
  // so the check starts at this position.
  const size_t before = recorder.Calls().size();
  exe.Execute(66, 101);  // the team system's platform asks the scripts whether it may be used
  EXPECT_EQ(services.calls, (std::vector<std::string>{"ShopPanel::SetShopId 31", "ShopPanel::RequestShop"}));
  const auto after = recorder.Calls();
  ASSERT_GT(after.size(), before);
  EXPECT_EQ(after[before].name, "CheckUseableInGTS");
  ASSERT_FALSE(after[before].args.empty());
  EXPECT_EQ(after[before].args[0].text, "TEAMPLATFORM");
  GeScriptModuleLuaImpl::DestroyInstance();
}

// The mount depot, breeding and foal functions send their requests with the talked-to NPC.
TEST_F(NpcFuncTest, MountFunctionsSendTheirRequestsWithTheTalkedToNpc) {
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  AxNPCFuncExeManager exe;
  exe.RegisterExecutors();
  // The requests must carry this id and not the 66 passed to Execute; the two differ so that a
  // mix-up shows in the body.
  GetNPCControl()->SetCurrentNpcId(0x0102030405060708ull);
  const uint8_t npc[] = {8, 7, 6, 5, 4, 3, 2, 1};
  struct Case {
    int32_t kind;
    int id;
    std::vector<uint8_t> head;  // the body's first bytes; the rest is zero
  } cases[] = {
      {55, 7982, {3}},
      {56, 14621, {51, 0, 0, 0}},
      {57, 14621, {131, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    LoadTree({{100, "f", {}, c.kind, {}}});
    net.Clear();
    services.calls.clear();
    exe.Execute(66, 100);
    ASSERT_EQ(net.Sent().size(), 1u);
    std::vector<uint8_t> body = net.Sent()[0].body;
    EXPECT_EQ(net.Sent()[0].id, c.id);
    std::vector<uint8_t> expected = c.head;
    expected.insert(expected.end(), std::begin(npc), std::end(npc));
    // The id follows directly after the head. For 7982 that is 1 + 8 = 9 bytes; for 14621 it is 4
    // + 8 = 12, filled with zeros up to 24.
    expected.resize(c.id == 7982 ? 9 : 24, 0);
    // The unpacking's room past the record stays zero.
    EXPECT_EQ(std::count(body.begin() + std::min(body.size(), expected.size()), body.end(), 0),
              std::ptrdiff_t(body.size() - std::min(body.size(), expected.size())));
    body.resize(expected.size());
    EXPECT_EQ(body, expected);
    EXPECT_TRUE(services.calls.empty());
  }
  // The control behind GetNPCControl() is shared, so both ids are cleared; otherwise a later test
  // would start with this NPC.
  GetNPCControl()->SetCurrentNpcId(0);
  GetNPCControl()->SetLastNpcId(0);
}

TEST_F(NpcFuncTest, PromotionAndDivorceAskFirst) {
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  LoadTexts({{40, "晋升？"}});
  // The promotion takes its question from its first parameter, text 40, and has event group 3. The
  // divorce has neither and asks with a fixed entry of the string table.
  LoadTree({{1, "divorce", {}, 103}, {2, "promote", {}, 49, {40}, 3}});
  LoadEventGroup(3, {});
  AxNPCFuncExeManager exe;
  exe.RegisterExecutors();
  const uint64_t npc = 0x1122334455667788ull;

  exe.Execute(npc, 1);
  ASSERT_EQ(view.confirms.size(), 1u);
  EXPECT_EQ(view.confirms[0], GetStringTableText("E_STRING_DIVORCE_NPC_MSGBOX"));
  EXPECT_TRUE(net.Sent().empty());
  AnswerNpcFuncConfirm(false);
  EXPECT_TRUE(net.Sent().empty()) << "declined";
  // An answer of either kind uses up the pending question, so a yes after a no must not send
  // anything.
  AnswerNpcFuncConfirm(true);
  EXPECT_TRUE(net.Sent().empty()) << "nothing pending after an answer";

  exe.Execute(npc, 1);
  AnswerNpcFuncConfirm(true);
  ASSERT_EQ(net.Sent().size(), 1u);
  EXPECT_EQ(net.Sent()[0].id, 11001);
  EXPECT_EQ(FrontBytes(net.Sent()[0].body, 8), (std::vector<uint8_t>{0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11}));

  net.Clear();
  exe.Execute(npc, 2);
  // The third question, after the two for the divorce.
  ASSERT_EQ(view.confirms.size(), 3u);
  EXPECT_EQ(view.confirms[2], "晋升？");
  auto* promotion = dynamic_cast<AxNPCFuncServerPromotion*>(exe.Find(49));
  ASSERT_NE(promotion, nullptr);
  // The executor remembers the function while its question is open and goes back to -1 once it is
  // answered. The request sent then still has to carry the NPC and function of the question.
  EXPECT_EQ(promotion->GetPendingFunc(), 2);
  AnswerNpcFuncConfirm(true);
  ASSERT_EQ(net.Sent().size(), 1u);
  EXPECT_EQ(net.Sent()[0].id, 5402);
  EXPECT_EQ(NpcU64(net.Sent()[0].body, 0), npc);
  EXPECT_EQ(NpcU32(net.Sent()[0].body, 12), 49u);
  EXPECT_EQ(promotion->GetPendingFunc(), -1);
}

// Units at set places for the talk control.
struct TalkWorld {
  // The hooks below capture nothing and reach this state through static members. It therefore
  // outlives a test, and Install clears it before setting the hooks.
  static inline std::map<uint64_t, std::array<float, 3>> positions;
  static inline std::map<uint64_t, int32_t> talk;
  static inline std::vector<std::pair<uint64_t, uint64_t>> facing;
  static inline int hides = 0;
  static void Install() {
    positions.clear(), talk.clear(), facing.clear(), hides = 0;
    NpcTalkHooks hooks;
    // A unit without an entry answers -1. The test uses 1 for an NPC that agrees to talk and 0 for
    // one that refuses.
    hooks.talkTest = [](uint64_t id) { return talk.count(id) ? talk[id] : -1; };
    hooks.setFacingTarget = [](uint64_t id, uint64_t target) { facing.push_back({id, target}); };
    hooks.localPlayerId = [] { return uint64_t(1); };
    hooks.position = [](uint64_t id, float out[3]) {
      // A unit without a position reports false and leaves out untouched.
      if (!positions.count(id)) return false;
      std::memcpy(out, positions[id].data(), sizeof(float) * 3);
      return true;
    };
    hooks.hideNpcPanels = [] { ++hides; };
    SetNpcTalkHooks(hooks);
  }
};

TEST_F(NpcFuncTest, TalkEndsWhenThePlayerWalksAway) {
  GeScriptModuleLuaImpl* scripts = GeScriptModuleLuaImpl::Instance();
  scripts->Init(nullptr);
  LuaRecorder recorder(scripts->GetLuaState());
  ASSERT_TRUE(recorder.Install());
  ASSERT_TRUE(recorder.Define("HideTaggedPanels"));
  TalkWorld::Install();
  // The time between distance tests is counted outside the control object. A remainder from
  // elsewhere would shift the moment at which the half-second steps below trigger the test.
  ResetNpcTalkClock();
  // The NPC's table record (table 2) gives its talk range 1000.
  auto w = StoredTables::Writer<GeNPCInfoTable>();
  const size_t r = w.AddRecord();
  w.PutI32(r, 0, 55);
  w.PutI32(r, 56, 1000);
  tables.Load<GeNPCInfoTable>(w);
  ASSERT_EQ(AxNpcTableProvider::GetInteractDistance(2, 55), 1000.0f);
  const uint64_t npc = 0x900000002ull;
  GeNPCData* data = GetOrCreateNPCData(npc);
  ASSERT_NE(data, nullptr);
  const uint8_t state[71] = {};
  data->SetState(2, state, sizeof state);
  // Ties the NPC to record 55, from which its range of 1000 is taken.
  data->SetTemplateId(55);
  TalkWorld::talk[npc] = 1;
  TalkWorld::positions[1] = {0, 0, 0};
  // The player stands at the origin, so x is the distance. With a range of 1000 the talk holds up
  // to 1600, and 1599 and 1601 test both sides of that limit.
  TalkWorld::positions[npc] = {1599, 0, 0};

  AxNPCControl control;
  ASSERT_TRUE(control.BeginTalk(npc));
  EXPECT_EQ(TalkWorld::facing.back(), (std::pair<uint64_t, uint64_t>{npc, 1}));
  control.Update(1.0f);
  EXPECT_TRUE(control.IsNpcActive()) << "1599 is within 1600";
  TalkWorld::positions[npc] = {1601, 0, 0};
  // Half a second after the last test the distance is not looked at yet, although the NPC is
  // already too far away. The next half completes the second and ends the talk.
  control.Update(0.5f);
  EXPECT_TRUE(control.IsNpcActive()) << "tested each full second only";
  // Starting a talk may hide panels too, so the check counts from here and expects exactly one
  // more.
  const int hidesBefore = TalkWorld::hides;
  control.Update(0.5f);
  EXPECT_FALSE(control.IsNpcActive());
  EXPECT_EQ(control.GetCurrentNpcId(), 0u);
  EXPECT_EQ(control.GetLastNpcId(), npc);
  EXPECT_EQ(TalkWorld::facing.back(), (std::pair<uint64_t, uint64_t>{npc, 0})) << "turned back";
  EXPECT_EQ(TalkWorld::hides, hidesBefore + 1);
  const auto tagged = recorder.Calls("HideTaggedPanels");
  ASSERT_FALSE(tagged.empty()) << "the scripts' NPC panels close with the talk";
  ASSERT_EQ(tagged.back().args.size(), 1u);
  EXPECT_EQ(tagged.back().args[0].text, "NPC");

  // A refusing NPC: nothing changes.
  TalkWorld::talk[7] = 0;
  EXPECT_FALSE(control.BeginTalk(7));
  EXPECT_FALSE(control.IsNpcActive());
  EXPECT_EQ(control.GetLastNpcId(), npc);
  // An NPC gone from view ends the talk at the next second.
  ASSERT_TRUE(control.BeginTalk(npc));
  // Back within range, so distance cannot end this talk. Removing the talk entry makes the unit
  // answer -1, and that alone has to end it.
  TalkWorld::positions[npc] = {10, 0, 0};
  TalkWorld::talk.erase(npc);
  control.Update(1.0f);
  EXPECT_FALSE(control.IsNpcActive());
  // Puts back empty hooks, so later tests do not run on the units placed here.
  SetNpcTalkHooks(NpcTalkHooks());
  GeScriptModuleLuaImpl::DestroyInstance();
}

}  // namespace
