// The scene rules per map, fed through their message handlers: rule switching on map entry, the
// PK-decrease line of map 10053, line titles, the instance list and transfer requests on the wire,
// the PVP rule with its event and mini-map class, and the dynamic world-map marks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/handlers/SceneRuleHandlers.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelMinMap.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelWorldMap.h"
#include "GameSource/ZQGameLib/session/AxRednameScene.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/ui/ZQGameInterface.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeLog.h"
#include "lua.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/EntityRecordBuilders.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/TestMainPlayerId.h"
#include "zqproto.h"

using tabletest::StoredTables;

namespace {

// Both halves of the id are non-zero, so code that kept just 32 bits of it would not find the
// player's record.
constexpr uint64_t kPlayer = 0x0000000500000007ull;
constexpr uint32_t kTown = 10;      // a multi-line map
constexpr uint32_t kField = 11;     // a single-line map
// The one map here with a rules class of its own; the other two run on the default rules.
constexpr uint32_t kRedname = 10053;

}  // namespace

// A world holding the scene manager, the map and mark tables, the local player's record, the main
// layer's panels and a recording script module.
// (Outside the unnamed namespace: the test classes derive from it.)
class SceneRules : public ::testing::Test {
protected:
  // The columns of a map row that the rules use. In these tests a line flag of 2 marks a map with
  // several lines and 0 a map with one.
  struct MapRow {
    int32_t id;
    const char* name;
    int8_t lineFlag;
    int32_t mapType;
  };
  struct World : MainWorldState {
    World() { m_sceneRules = new AxSceneManager(); }
  };

  // The world comes first, because the scene manager lives in it. The player's id is set and the
  // record made before a test enters a map, and the game interface is in place before the layer
  // with the mini-map and world-map panels is built.
  void SetUp() override {
    world = std::make_unique<World>();
    SetTestMainPlayerId(kPlayer);
    LoadMaps({{int32_t(kTown), "墨川", 2, 7}, {int32_t(kField), "north", 0, 3}, {int32_t(kRedname), "red", 0, 1}});
    LoadPictures({{1, "flag.tga"}, {2, "tower.tga"}});
    record = GetOrCreateBaseInfoData(kPlayer);
    InstallGameInterface();
    ZQUIManager::SwitchLayer(3);
  }
  // The panels and the interface go before the world. The player id, the logic map id and the map
  // name are global and would leak into the next test, so they are reset by hand. The tables and
  // the script module are members and outlive all of this.
  void TearDown() override {
    ZQUIManager::Destroy();
    SetGameInterface(nullptr);
    world.reset();
    SetTestMainPlayerId(0);
    SetLogicMapId(0);
    SetCurrentMapName("");
  }

  void LoadMaps(const std::vector<MapRow>& rows) {
    auto w = StoredTables::Writer<AxMapInfoTable>();
    // One row per map: the id at offset 0, the line flag as a single byte at 5, the name at 24 and
    // the map type at 28.
    for (const MapRow& m : rows) {
      const size_t r = w.AddRecord();
      w.PutI32(r, 0, m.id);
      w.PutU8(r, 5, uint8_t(m.lineFlag));
      w.PutText(r, 24, m.name);
      w.PutI32(r, 28, m.mapType);
    }
    tables.Load<AxMapInfoTable>(w);
  }
  void LoadPictures(const std::vector<std::pair<int32_t, const char*>>& rows) {
    auto w = StoredTables::Writer<AxMapMarkTable>();
    for (const auto& [type, file] : rows) {
      const size_t r = w.AddRecord();
      w.PutI32(r, 0, type);
      w.PutText(r, 4, file);
    }
    tables.Load<AxMapMarkTable>(w);
  }

  AxSceneManager& Manager() { return *GetSceneManager(); }
  // The current scene is null until a map has been entered, so EnterSceneRulesMap must come before
  // the first use. Once a test has reset the world, neither this nor Manager() may be called.
  AxScene& Current() { return *Manager().GetCurrentScene(); }
  ZQUIPanelWorldMap& WorldMap() { return *ZQUIManager::GetWorldMapPanel(); }

  StoredTables tables;
  RecordingScriptModule scripts{{"FireEvent", "AxChat_AddChatText", "SwitchScriptPanel"}};
  std::unique_ptr<World> world;
  GeBaseInfoData* record = nullptr;
};

namespace {

struct Instance {
  uint64_t id;
  int32_t line;
  int32_t state;
};

// Writes a 16-byte header with the map id at 4 and the count at 12, then 16 bytes per instance.
// The count is independent of the entries, so a test can claim more, fewer or a negative number of
// them.
WireBytes InstanceList(int32_t mapId, int32_t count, const std::vector<Instance>& entries) {
  WireBytes b;
  b.U32(4).U32(uint32_t(mapId)).U32(9).U32(uint32_t(count));
  for (const Instance& e : entries) b.U64(e.id).U32(uint32_t(e.line)).U32(uint32_t(e.state));
  return b;
}

struct Mark {
  uint32_t id1, id2;
  int32_t x, y, type;
};

// Starts a mark message of 13 bytes with the kind at byte 12. The tests use kind 1 for a list,
// which is followed by a count byte, 2 to remove a pair, 3 to add, 4 to replace and 5 to clear.
WireBytes MarkBody(uint32_t sceneId, uint8_t kind) { return WireBytes().U32(sceneId).U64(0x1234).U8(kind); }
// Appends 20 bytes to the given body and returns that same body, so the call can sit inside
// SendMarks. Using a body twice makes it longer; it does not start afresh.
WireBytes& PutMark(WireBytes& b, const Mark& m) {
  return b.U32(m.id1).U32(m.id2).U32(uint32_t(m.x)).U32(uint32_t(m.y)).U32(uint32_t(m.type));
}
void SendMarks(const WireBytes& body) { On_SCENE_MSGID_MAP_MARK_NOTIFY(body.Data(), int(body.Size())); }
void SendLine(uint32_t sceneId, int32_t line) {
  const WireBytes body = WireBytes().U32(sceneId).U32(uint32_t(line)).U64(99);
  On_SCENE_MSGID_SYSTEM_INSTANCE_INDEX_NOTIFY(body.Data(), int(body.Size()));
}

// The first bytes of a body as the server reads it (the rest is the message union's room).
std::vector<uint8_t> Head(const std::vector<uint8_t>& body, size_t n) {
  // The length is capped at the body's own size. A body that is too short then fails the
  // comparison, and nothing is read beyond its end.
  return std::vector<uint8_t>(body.begin(), body.begin() + std::min(n, body.size()));
}

}  // namespace

TEST_F(SceneRules, EnteringAMapSwitchesRulesAndLeavesTheOldOnes) {
  EXPECT_EQ(Manager().GetCurrentScene(), nullptr);
  Manager().Update(0.1f);  // nothing current: nothing runs

  EnterSceneRulesMap(kRedname);
  EXPECT_EQ(LogicMapId(), kRedname);
  AxScene* redname = Manager().GetCurrentScene();
  // The type is checked as well as the id, because this map must bring its special rules and not
  // the default ones.
  ASSERT_NE(dynamic_cast<AxRednameScene*>(redname), nullptr);
  EXPECT_EQ(redname->GetSceneId(), int32_t(kRedname));

  EnterSceneRulesMap(kTown);
  EXPECT_EQ(Manager().GetCurrentScene(), Manager().GetDefaultScene());
  // The pointer taken earlier can still be used: leaving a scene resets its id to -1 but does not
  // destroy the object.
  EXPECT_EQ(redname->GetSceneId(), -1) << "the old rules left";
  EXPECT_EQ(Current().GetSceneId(), int32_t(kTown));
  EnterSceneRulesMap(kField);  // the default rules leave and enter again
  EXPECT_EQ(Manager().GetCurrentScene(), Manager().GetDefaultScene());
  EXPECT_EQ(Current().GetSceneId(), int32_t(kField));
}

TEST_F(SceneRules, RednameMapReportsEachFallOfThePkValue) {
  record->SetPk(0, 30, 0, 0);
  EnterSceneRulesMap(kRedname);
  auto& scene = static_cast<AxRednameScene&>(Current());
  // Entering the map already takes the reading of 30, so the first update compares 30 with 30.
  EXPECT_EQ(scene.GetLastPkValue(), 30);
  Manager().Update(0.1f);
  EXPECT_EQ(scripts.Recorder().Count("AxChat_AddChatText"), 0u) << "the first reading after entering prints nothing";

  record->SetPk(0, 25, 0, 0);
  Manager().Update(0.1f);
  auto lines = scripts.Recorder().Calls("AxChat_AddChatText");
  ASSERT_EQ(lines.size(), 1u);
  // The line gives the size of the fall and not the new value: 30 to 25 reads as 5 points.
  EXPECT_EQ(lines[0].args[0].text, "您降低了PK值5点");
  EXPECT_EQ(lines[0].args[1].number, 19);

  record->SetPk(0, 40, 0, 0);  // a rise, then the same value: silent
  // The rise to 40 becomes the new reading without a line, and the second update compares 40 with
  // 40.
  Manager().Update(0.1f);
  Manager().Update(0.1f);
  EXPECT_EQ(scripts.Recorder().Count("AxChat_AddChatText"), 1u);

  SetTestMainPlayerId(kPlayer + 1);  // no record: the reading is forgotten
  Manager().Update(0.1f);
  EXPECT_EQ(scene.GetLastPkValue(), -1);
  SetTestMainPlayerId(kPlayer);
  // From 40 down to 10 would be a fall of 30, but the reading was reset to -1 while the player had
  // no record, so there is nothing to compare with.
  record->SetPk(0, 10, 0, 0);
  Manager().Update(0.1f);
  EXPECT_EQ(scripts.Recorder().Count("AxChat_AddChatText"), 1u) << "no fall from an unknown value";

  EnterSceneRulesMap(kTown);  // the default rules print nothing
  record->SetPk(0, 0, 0, 0);
  Manager().Update(0.1f);
  EXPECT_EQ(scripts.Recorder().Count("AxChat_AddChatText"), 1u);
}

TEST_F(SceneRules, LineNoticesGiveTheTitleOnTheNextUpdate) {
  struct Case {
    uint32_t map;
    int32_t line;
    const char* title;
  };
  // The title is the map's name, followed by the line number and 线 only if the map has several
  // lines and the number is not 0. Neighbouring cases use different lines, because the title is
  // refreshed on a change.
  const Case cases[] = {
      {kTown, 3, "墨川3线"},  // multi-line map
      {kTown, 0, "墨川"},     // line 0: the bare name
      {kField, 3, "north"},   // single-line map
      {kTown, 12, "墨川12线"},
  };
  EnterSceneRulesMap(kTown);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // The name is emptied so that a title found later must have been written by the update under
    // test.
    SetCurrentMapName("");
    const uint32_t changes = record->GetChangeCount();
    // The map id in the notice decides which name and line flag are used. In the "north" case the
    // player is still on the rules of kTown, yet the title is that of kField.
    SendLine(c.map, c.line);
    // The player's record follows the notice at once and counts one change; only the title waits
    // for the update.
    EXPECT_EQ(record->GetMapIndex(), uint32_t(c.line));
    EXPECT_EQ(record->GetChangeCount(), changes + 1);
    EXPECT_EQ(CurrentMapName(), "") << "lazily, on the update";
    Manager().Update(0.1f);
    EXPECT_EQ(CurrentMapName(), c.title);
    EXPECT_EQ(Current().GetPreviousLine(), c.line);
    SetCurrentMapName("");
    Manager().Update(0.1f);
    EXPECT_EQ(CurrentMapName(), "") << "refreshed once per change";
  }
  // A scene without a map record keeps the old title.
  SendLine(77, 5);
  Manager().Update(0.1f);
  EXPECT_EQ(CurrentMapName(), "");

  // Short bodies are refused.
  const WireBytes body = WireBytes().U32(kTown).U32(4);
  for (size_t n = 0; n < body.Size(); ++n) On_SCENE_MSGID_SYSTEM_INSTANCE_INDEX_NOTIFY(body.Data(), int(n));
  EXPECT_EQ(Current().GetLine(), 5);
}

TEST_F(SceneRules, LeavingResetsLineRuleMarksAndTheRecordsLine) {
  EnterSceneRulesMap(kTown);
  // Each kind of state is filled first: line, rule, mark, transfer NPC and instance list. A value
  // that was still at its default would prove nothing when it is checked after leaving.
  SendLine(kTown, 3);
  Current().SetPvpRule(2);
  WireBytes add = MarkBody(kTown, 3);
  SendMarks(PutMark(add, {1, 1, 5, 6, 1}));
  Current().SetTransferNpc(42);
  const WireBytes list = InstanceList(kTown, 1, {{100, 1, 1}});
  On_SCENE_MSGID_GET_INSTANCE_RSP(list.Data(), int(list.Size()));
  ASSERT_EQ(Current().GetValidInstanceCount(), 1);

  // The reference is taken before the switch, because Current() will then return the scene of the
  // next map.
  AxScene& scene = Current();
  const uint32_t changes = record->GetChangeCount();
  EnterSceneRulesMap(kRedname);
  EXPECT_EQ(scene.GetLine(), -1);
  EXPECT_EQ(scene.GetPreviousLine(), -1);
  EXPECT_EQ(scene.GetSceneId(), -1);
  // The value 255 stands for no rule, so the first rule set after entering a map counts as a
  // change.
  EXPECT_EQ(scene.GetPvpRule(), 255);
  EXPECT_TRUE(scene.GetMapMarks().empty());
  EXPECT_EQ(scene.GetInstanceCount(), 0);
  EXPECT_EQ(scene.GetValidInstanceCount(), 0);
  EXPECT_EQ(scene.GetTransferNpcId(), 0u);
  // The scene's own line goes back to -1, but the player's record goes to 0, and that counts as
  // one change of the record.
  EXPECT_EQ(record->GetMapIndex(), 0u);
  EXPECT_EQ(record->GetChangeCount(), changes + 1);
  // The scene's marks are gone, but the world map still has the one published earlier for kTown:
  // leaving clears the list without publishing it again.
  EXPECT_EQ(WorldMap().GetMapMarks(int32_t(kTown), 9999).size(), 1u) << "nothing is published without a scene";
}

TEST_F(SceneRules, InstanceRequestsGoOutByteForByte) {
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  EnterSceneRulesMap(kTown);

  Current().RequestInstanceList(kField);
  Current().RequestInstanceList(77);  // no map record: nothing
  auto sent = net.Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, 2131);
  // The last word, 3, is the same as the map type in the row that SetUp loads for kField. Only the
  // first 12 bytes are compared.
  EXPECT_EQ(Head(sent[0].body, 12), WireBytes().U32(0).U32(kField).U32(3).data);

  // The choice is a kept line, as the scripts list them: entries with no instance (all bits set)
  // or a state of 0 are no choice, so the third entry is choice 1 and choice 2 finds nothing
  // though it lies below the list's four entries.
  const WireBytes list = InstanceList(kField, 4, {{100, 1, 2}, {~0ull, 2, 0}, {300, 3, 1}, {~0ull, 4, 1}});
  On_SCENE_MSGID_GET_INSTANCE_RSP(list.Data(), int(list.Size()));
  // An accepted list makes the handler switch a script panel, which later tests use to count
  // accepted lists.
  EXPECT_EQ(scripts.Recorder().Count("SwitchScriptPanel"), 1u);
  ASSERT_EQ(Current().GetInstanceCount(), 4);
  Current().SetTransferNpc(0x0000000200000001ull);
  // The list above keeps two instances, 100 and 300, so only the choices 0 and 1 are valid.
  // Anything from 2 up, and -1, sends nothing.
  const struct {
    int32_t choice;
    bool sent;
    uint64_t id;
  } choices[] = {{0, true, 100}, {1, true, 300}, {2, false, 0}, {3, false, 0}, {4, false, 0}, {-1, false, 0}};
  for (const auto& c : choices) {
    SCOPED_TRACE(c.choice);
    net.Clear();
    Current().RequestTransfer(c.choice);
    sent = net.Sent();
    ASSERT_EQ(sent.size(), c.sent ? 1u : 0u);
    if (!c.sent) continue;
    EXPECT_EQ(sent[0].id, 2029);
    // The request is the 64-bit NPC id followed by the 64-bit id of the chosen instance. The NPC's
    // two halves differ, so swapped words would show.
    EXPECT_EQ(Head(sent[0].body, 16), WireBytes().U64(0x0000000200000001ull).U64(c.id).data);
    EXPECT_EQ(Current().GetChosenInstanceId(), c.id);
  }

  net.Clear();
  net.SetConnected(false);  // no connection: nothing leaves, nothing breaks
  Current().RequestTransfer(0);
  EXPECT_TRUE(net.Sent().empty());
}

TEST_F(SceneRules, InstanceListKeepsTheOpenInstancesWithinTheBody) {
  EnterSceneRulesMap(kTown);
  // Of the three entries counted, only the first is kept: the second has state 0 and the third has
  // no instance. The fourth would be valid but the count excludes it.
  const WireBytes list = InstanceList(kField, 3, {{100, 1, 2}, {200, 2, 0}, {~0ull, 3, 5}, {400, 4, 1}});
  // Every truncation short of the counted entries is refused.
  for (size_t n = 0; n < 16 + 3 * 16; ++n) On_SCENE_MSGID_GET_INSTANCE_RSP(list.Data(), int(n));
  EXPECT_EQ(Current().GetInstanceCount(), 0);
  EXPECT_EQ(scripts.Recorder().Count("SwitchScriptPanel"), 0u);

  On_SCENE_MSGID_GET_INSTANCE_RSP(list.Data(), int(list.Size()));
  EXPECT_EQ(Current().GetListMapId(), int32_t(kField));
  EXPECT_EQ(Current().GetInstanceCount(), 3);
  EXPECT_EQ(Current().GetMapName(), "north");
  ASSERT_EQ(Current().GetValidInstanceCount(), 1) << "the fourth entry lies past the count";
  EXPECT_EQ(Current().GetValidInstances()[0].value, 1);
  EXPECT_EQ(Current().GetValidInstances()[0].state, 2);

  // A map without a record leaves the name empty.
  const WireBytes unknown = InstanceList(77, 1, {{100, 1, 2}});
  On_SCENE_MSGID_GET_INSTANCE_RSP(unknown.Data(), int(unknown.Size()));
  EXPECT_EQ(Current().GetMapName(), "");

  // A count beyond 2000 is clamped and needs all 2000 entries; a negative count keeps none.
  WireBytes huge = InstanceList(kField, 5000, {});
  // The count of 5000 is cut to 2000, and 1999 empty entries are one too few. The instance count
  // stays at the 1 left by the message for map 77; adding the last 16 bytes makes the same message
  // acceptable.
  huge.Fill(1999 * 16, 0);
  On_SCENE_MSGID_GET_INSTANCE_RSP(huge.Data(), int(huge.Size()));
  EXPECT_EQ(Current().GetInstanceCount(), 1) << "refused: one entry short";
  huge.Fill(16, 0);
  On_SCENE_MSGID_GET_INSTANCE_RSP(huge.Data(), int(huge.Size()));
  EXPECT_EQ(Current().GetInstanceCount(), 2000);
  const WireBytes negative = InstanceList(kField, -3, {{100, 1, 2}});
  On_SCENE_MSGID_GET_INSTANCE_RSP(negative.Data(), int(negative.Size()));
  EXPECT_EQ(Current().GetInstanceCount(), 0);
  EXPECT_EQ(Current().GetValidInstanceCount(), 0);

  // Outside the world nothing happens.
  world.reset();
  On_SCENE_MSGID_GET_INSTANCE_RSP(list.Data(), int(list.Size()));
  // The four calls come from the accepted lists: the first full one, the one for map 77, the
  // completed huge one and the negative one. The message after the world was gone adds none.
  EXPECT_EQ(scripts.Recorder().Count("SwitchScriptPanel"), 4u);
}

TEST_F(SceneRules, PvpRuleFiresOncePerChangeAndGivesTheMiniMapItsClass) {
  EnterSceneRulesMap(kTown);
  // The mini-map class for each rule from 0 to 5: rules 0 and 1 give class 0, rules 2 to 4 give 1
  // and rule 5 gives 2.
  const int32_t classes[] = {0, 0, 1, 1, 1, 2};
  for (uint8_t rule = 0; rule <= 5; ++rule) {
    Current().SetPvpRule(rule);
    EXPECT_EQ(ZQUIManager::GetMinMapPanel()->GetPKRuleClass(), classes[rule]) << int(rule);
  }
  auto events = scripts.Events("PVPRuleChanged");
  // Six events for six rules, because the rule is 255 after entering and so even setting 0 is a
  // change. The first argument is the event's name and the second the rule, hence 3 for the event
  // at index 3.
  ASSERT_EQ(events.size(), 6u);
  EXPECT_EQ(events[3].args[1].number, 3);

  Current().SetPvpRule(5);  // the same rule: nothing
  EXPECT_EQ(scripts.Events("PVPRuleChanged").size(), 6u);
  const int32_t refreshes = ZQUIManager::GetMinMapPanel()->GetRefreshCount();
  Current().SetPvpRule(9);  // above 5: the event only
  // Rule 9 is stored and announced like any other, but it has no class, so the panel is not
  // refreshed.
  EXPECT_EQ(ZQUIManager::GetMinMapPanel()->GetRefreshCount(), refreshes);
  EXPECT_EQ(scripts.Events("PVPRuleChanged").size(), 7u);

  // A state synchronisation passes the rule only for the local player.
  ApplyStateSyncPvpRule(kPlayer + 1, 1);
  EXPECT_EQ(Current().GetPvpRule(), 9);
  ApplyStateSyncPvpRule(kPlayer, 1);
  EXPECT_EQ(Current().GetPvpRule(), 1);

  // A failing event is reported and the rule still stored; a missing one is skipped.
  scripts.Recorder().Raise("FireEvent", "'broken'");
  Current().SetPvpRule(2);
  EXPECT_EQ(Current().GetPvpRule(), 2);
  lua_State* L = GeLuaCall::GetState();
  // Assigning nil to the global removes the function from Lua, so the next change finds no
  // FireEvent to call.
  lua_pushnil(L);
  lua_setglobal(L, "FireEvent");
  Current().SetPvpRule(3);
  EXPECT_EQ(Current().GetPvpRule(), 3);
  EXPECT_EQ(ZQUIManager::GetMinMapPanel()->GetPKRuleClass(), 1);
}

TEST_F(SceneRules, MarksFollowTheirMessagesAndArePublishedWithTheirPictures) {
  EnterSceneRulesMap(kTown);
  EXPECT_EQ(WorldMap().GetUpdateCount(), 1) << "entering publishes the empty list";

  // An add-list of 40 takes the first 32; a pair already there is skipped.
  WireBytes list = MarkBody(kTown, 1).U8(40);
  // The pairs are (0,0), (1,0), (2,2), (3,3) and so on, all different. Even ids get type 3, for
  // which the picture table has no row, and odd ids type 1, which shows as flag.tga.
  for (uint32_t i = 0; i < 40; ++i) PutMark(list, {i, i < 2 ? 0u : i, int32_t(i) * 10, -int32_t(i), i % 2 ? 1 : 3});
  PutMark(list, {0, 0, 0, 0, 1});
  SendMarks(list);
  ASSERT_EQ(Current().GetMapMarks().size(), 32u);
  EXPECT_EQ(Current().GetMapMarks()[31].id1, 31u);
  EXPECT_EQ(Current().GetMapMarks()[5].x, 50.0f);
  EXPECT_EQ(Current().GetMapMarks()[5].y, -5.0f);
  WireBytes again = MarkBody(kTown, 3);
  SendMarks(PutMark(again, {3, 3, 0, 0, 1}));
  EXPECT_EQ(Current().GetMapMarks().size(), 32u) << "duplicate pair";

  // Only marks whose type has a picture are published (odd ids have type 1).
  const auto& shown = WorldMap().GetMapMarks(int32_t(kTown), 9999);
  // Of the ids 0 to 31 the 16 odd ones have a picture. The first published mark is therefore id 1,
  // at x = 10.
  ASSERT_EQ(shown.size(), 16u);
  EXPECT_EQ(shown[0].x, 10.0f);
  EXPECT_EQ(shown[0].kind, 9999);
  EXPECT_EQ(shown[0].order, 1245);
  EXPECT_STREQ(shown[0].text, "<img|file=flag.tga|scale=1>");

  // Replace, remove, clear; another scene's message changes nothing.
  WireBytes replace = MarkBody(kTown, 4);
  // The pair (1,0) is already in the list. Replacing it leaves the size at 32 but moves the mark
  // to the end, now with type 2 and so with the tower picture.
  SendMarks(PutMark(replace, {1, 0, 7, 8, 2}));
  EXPECT_EQ(Current().GetMapMarks().back().type, 2);
  EXPECT_EQ(Current().GetMapMarks().size(), 32u);
  EXPECT_STREQ(WorldMap().GetMapMarks(int32_t(kTown), 9999).back().text, "<img|file=tower.tga|scale=1>");
  // Removing needs both ids to match: (5,5) is in the list and goes, while (6,7) is not, although
  // a mark with first id 6 exists. That leaves 31.
  SendMarks(MarkBody(kTown, 2).U32(5).U32(5));
  SendMarks(MarkBody(kTown, 2).U32(6).U32(7));  // no such mark
  EXPECT_EQ(Current().GetMapMarks().size(), 31u);
  // The counter tells ignored messages from published ones: a message for another map leaves it
  // alone, while an unknown kind for the current map raises it without changing a mark.
  const int32_t updates = WorldMap().GetUpdateCount();
  SendMarks(MarkBody(kField, 5));
  EXPECT_EQ(Current().GetMapMarks().size(), 31u);
  EXPECT_EQ(WorldMap().GetUpdateCount(), updates);
  SendMarks(MarkBody(kTown, 8));  // another kind: published, nothing changed
  EXPECT_EQ(WorldMap().GetUpdateCount(), updates + 1);
  SendMarks(MarkBody(kTown, 5));
  EXPECT_TRUE(Current().GetMapMarks().empty());
  EXPECT_TRUE(WorldMap().GetMapMarks(int32_t(kTown), 9999).empty());

  // Without the picture table nothing is published.
  tables.Remove<AxMapMarkTable>();
  // The body now holds the pair (3,3) twice, as it was already used above, and still gives one
  // mark. The scene keeps that mark although no picture can be found for it.
  SendMarks(PutMark(again, {3, 3, 0, 0, 1}));
  EXPECT_EQ(Current().GetMapMarks().size(), 1u);
  EXPECT_TRUE(WorldMap().GetMapMarks(int32_t(kTown), 9999).empty());
}

// The log hook below is a plain function pointer, and a lambda turned into one cannot capture
// locals. The lines are therefore collected in a static list, which the test must clear before
// use.
std::vector<std::string>& MarkLogLines() {
  static std::vector<std::string> lines;
  return lines;
}

// However many marks the server sends, the list keeps the newest 1024, with one line a message.
TEST_F(SceneRules, TheMarkListIsCappedAtTheNewest1024) {
  EnterSceneRulesMap(kTown);
  // The hook is global, so the old one is kept here and put back before the first ASSERT, which
  // could otherwise leave the test early with the collecting hook still set.
  const GeLogHook previous = GetLogHook();
  MarkLogLines().clear();
  SetLogHook([](const char* channel, int32_t level, const char* text) {
    MarkLogLines().push_back(std::string(channel) + "/" + std::to_string(level) + "/" + text);
  });
  uint32_t next = 0;
  for (int list = 0; list < 40; ++list) {  // 1280 distinct marks
    WireBytes body = MarkBody(kTown, 1).U8(32);
    // The counter runs on across the lists, so the first ids go from 0 to 1279 and no pair is
    // skipped as a duplicate. The single add afterwards uses 1280.
    for (int i = 0; i < 32; ++i, ++next) PutMark(body, {next, 7, int32_t(next), 0, 1});
    SendMarks(body);
  }
  WireBytes one = MarkBody(kTown, 3);
  SendMarks(PutMark(one, {next, 7, 0, 0, 1}));
  SetLogHook(previous);
  const auto& marks = Current().GetMapMarks();
  ASSERT_EQ(marks.size(), 1024u);
  // In all 1281 marks were sent and 1024 are kept, so ids 0 to 256 are gone and the list starts at
  // 257.
  EXPECT_EQ(marks.front().id1, 1281u - 1024u) << "the oldest went first";
  EXPECT_EQ(marks.back().id1, next);
  EXPECT_EQ(WorldMap().GetMapMarks(int32_t(kTown), 9999).size(), 1024u);
  // Lists 33 to 40 and the single add each dropped marks: one line each.
  ASSERT_EQ(MarkLogLines().size(), 9u);
  EXPECT_EQ(MarkLogLines()[0], "Assert/300/SCENE_MSGID_MAP_MARK_NOTIFY: too many marks, the oldest dropped");
}

TEST_F(SceneRules, MarkRecordsAreReadOnlyWhenTheirBytesArePresent) {
  EnterSceneRulesMap(kTown);
  struct Case {
    const char* what;
    WireBytes body;
  };
  WireBytes add = MarkBody(kTown, 3);
  PutMark(add, {1, 2, 3, 4, 1});
  // The replace case starts from an empty list, so its mark is simply added and the same count of
  // records applies as for a plain add.
  WireBytes replace = MarkBody(kTown, 4);
  PutMark(replace, {1, 2, 5, 6, 1});
  WireBytes list = MarkBody(kTown, 1).U8(3);
  for (uint32_t i = 0; i < 3; ++i) PutMark(list, {i, i, 0, 0, 1});
  const Case cases[] = {{"add", add}, {"replace", replace}, {"add-list", list}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The list is cleared before each case but not between the lengths. Since the same pairs are
    // sent each time, marks already present are not doubled, and the size equals the whole records
    // in the longest body so far.
    SendMarks(MarkBody(kTown, 5));
    // Each truncation reads the whole records it holds, and no more.
    for (size_t n = 0; n <= c.body.Size(); ++n) {
      On_SCENE_MSGID_MAP_MARK_NOTIFY(c.body.Data(), int(n));
      // The header takes 13 bytes, or 14 for a list with its count byte, and each mark 20. A list
      // cut at 54 bytes gives (54 - 14) / 20 = 2 marks, and one at 53 bytes gives 1.
      const size_t records = n < 13 ? 0 : c.body.data[12] == 1 ? (n < 14 ? 0 : (n - 14) / 20) : (n - 13) / 20;
      EXPECT_EQ(Current().GetMapMarks().size(), records) << n;
    }
  }
  // A null body with a positive length and a real body with a negative one must both return
  // without reading. There is no value to check: getting past the two calls is the test.
  On_SCENE_MSGID_MAP_MARK_NOTIFY(nullptr, 40);
  On_SCENE_MSGID_MAP_MARK_NOTIFY(list.Data(), -1);
}

TEST_F(SceneRules, BoundHandlersReadTheMessagesAsTheCodecDeliversThem) {
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  BindSceneRuleHandlers(net.Net());
  net.Net().RegisterHandlerTable(NetSystem::kGameTable);
  // The map is entered before the messages arrive, because marks are taken only for the map of the
  // current scene.
  EnterSceneRulesMap(kTown);

  SYSTEM_INSTANCE_INDEX_NOTIFY line{};
  line.mapid = int32_t(kTown);
  line.index = 3;
  line.instance_rid = 55;
  auto list = std::make_unique<GET_INSTANCE_RSP>();
  list->map_id = int32_t(kField);
  list->num = 2;
  list->instance_info[0].rid = 100;
  list->instance_info[0].index = 1;
  list->instance_info[0].status = 2;
  list->instance_info[1].rid = 200;
  list->instance_info[1].index = 2;
  list->instance_info[1].status = 1;
  // Kind 1 goes with the add_list member. Each mark is written as first id, second id, x, y and
  // type; the negative x shows that the sign survives the way through the codec and the change to
  // float.
  SCENE_MAP_MARK_NOTIFY marks{};
  marks.map_id = int32_t(kTown);
  marks.type = 1;
  marks.data.add_list.count = 2;
  marks.data.add_list.marks[0] = MAP_MARK_INFO{4, 5, -60, 70, 1};
  marks.data.add_list.marks[1] = MAP_MARK_INFO{6, 7, 80, 90, 2};
  // The three messages come in one receive and are told apart by their ids: 2141 for the line,
  // 2132 for the instance list and 2174 for the marks.
  net.Receive(serverpkt::Merged({{2141, serverpkt::BodyOf(line)},
                                 {2132, serverpkt::BodyOf(*list)},
                                 {2174, serverpkt::BodyOf(marks)}}));

  EXPECT_EQ(Current().GetLine(), 3);
  EXPECT_EQ(Current().GetInstanceCount(), 2);
  // Both instances have an id and a non-zero state, so both are kept, in the order sent.
  ASSERT_EQ(Current().GetValidInstanceCount(), 2);
  EXPECT_EQ(Current().GetValidInstances()[1].id, 200u);
  EXPECT_EQ(Current().GetMapName(), "north");
  ASSERT_EQ(Current().GetMapMarks().size(), 2u);
  EXPECT_EQ(Current().GetMapMarks()[0].x, -60.0f);
  EXPECT_EQ(Current().GetMapMarks()[1].id2, 7u);
  EXPECT_EQ(Current().GetMapMarks()[1].type, 2);
}
