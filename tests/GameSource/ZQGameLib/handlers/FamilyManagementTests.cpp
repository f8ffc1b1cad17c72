// The family's totems (rows, events, the rings of markers), its management requests byte for
// byte and their answers, the council gallery and the legion family, the mini info and the
// challenge timers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/panels/ZQUIPanelFamily.h"
#include "GameSource/ZQGameLib/quests/AxNPCFuncExe.h"
#include "GameSource/ZQGameLib/social/AxFamilyTotemEffect.h"
#include "GameSource/ZQGameLib/social/FamilySystem.h"
#include "GameSource/ZQGameLib/social/FamilyWorldHooks.h"
#include "GameSource/ZQGameLib/social/RelationSystem.h"
#include "GameSource/ZQGameLib/tables/AxFamilyTables.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeFamilyData.h"
#include "GameSource/ZQGameLib/tables/GeNpcFuncTables.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/ui/ZQGameInterface.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetMsgBody.h"
#include "tests/GameSource/ZQGameLib/handlers/HandlerTestInterface.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/ActorTestSupport.h"
#include "tests/support/FamilyBlockBuilder.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/ServerClockSupport.h"
#include "tests/support/TestMainPlayerId.h"

namespace familymanagetest {

namespace fb = family_block;
using Bytes = std::vector<uint8_t>;
// The fixture makes kSelf the main player and has the talkNpcId hook answer kNpc, so kNpc is the
// id that leads or closes most expected request bodies. kTotemNpc is kept apart for the totem
// NPC's own state.
constexpr uint64_t kSelf = 0x8101, kMate = 0x8102, kNpc = 0x9001, kTotemNpc = 0x9A01;
constexpr uint64_t kOwnFamily = 0x5A11, kOtherFamily = 0x5B22;
// The currentMapId hook answers this map, so a totem row counts as near the player exactly when
// its map is 7.
constexpr uint32_t kMap = 7;
// The groundHeight hook gives this for each point. 12.5 is exact in a float, so marker heights can
// be compared without a tolerance.
constexpr float kGround = 12.5f;

using familytest::Wire;
// The vector behind the body must outlive the handler call. A temporary such as
// Body(Wire().I32(0).b) does, as it lives until the end of the full expression.
NetMsgBody Body(const Bytes& b) { return NetMsgBody(b.data(), int(b.size())); }

// A 48-byte totem row.
Bytes TotemRow(int32_t map, int32_t x, int32_t y, int32_t learned = 0) {
  // Two words, an eight-byte id and eight more words: 8 + 8 + 32 = 48 bytes. The tests read the 60
  // back as dwCd_time and the 80 as dwCreate_time, and the constant 2 comes back as the third
  // number of the insert event.
  return Wire().I32(map).I32(2).U64(0x1234).I32(x).I32(y).I32(60).I32(70).I32(80).I32(learned).I32(0).I32(0).b;
}

// Markers made as recording effects, in a recorded scene.
class RecordedScene : public AxFamilyTotemEffect::MarkerScene {
public:
  // Clearing either flag stands for a missing engine module. The rings must then hold no markers.
  bool entities = true, scene = true;
  // With failEvery at n, each nth CreateMarker returns an empty pointer. The count only advances
  // while failEvery is not 0, because the test on it comes first, so a value set in the middle of
  // a test starts from a fresh count.
  int32_t failEvery = 0, made = 0;
  // Only the number of entries is checked. The pointers are not followed, as the markers may be
  // gone by then.
  std::vector<const GeEffect*> added;
  int32_t removed = 0;
  bool HasEntities() override { return entities; }
  GeEntityPtr CreateMarker(const std::string& model) override {
    // Recorded before the failure check, so a marker that is refused still leaves its model name
    // here.
    models.push_back(model);
    if (failEvery && ++made % failEvery == 0) return GeEntityPtr();
    return GeEntityPtr(new actortest::RecordingEffect);
  }
  bool HasScene() override { return scene; }
  void Add(GeEffect* marker) override { added.push_back(marker); }
  void Remove(GeEffect*) override { ++removed; }
  std::vector<std::string> models;
};

class ManageInterface : public handlertest::RecordedInterface {
public:
  bool familyPanel = true;
  bool worldMap = true;
  std::vector<std::string> boxes;
  std::vector<std::string> avatars;
  ZQUIPanelFamily familyPanelView;
  // With familyPanel off the system sees a null panel, as it would when there is no family panel
  // to talk to.
  FamilyPanelView* GetFamilyPanelView() override { return familyPanel ? &familyPanelView : nullptr; }
  // Panel 10 is the world map that the totem jump needs. Other panel numbers keep the base
  // interface's answer.
  bool HasGamePanel(int32_t panel) override { return panel == 10 ? worldMap : RecordedInterface::HasGamePanel(panel); }
  // A box is kept as its text, a slash and its kind, with a null text as the empty string. An
  // expected entry ending in "/1" is thus a box of kind 1.
  uint32_t ShowMessageBox(const char* text, int32_t kind, uint32_t) override {
    boxes.push_back(std::string(text ? text : "") + "/" + std::to_string(kind));
    return 1;
  }
};

// Gives a recorded Lua argument the form used in the expected event strings: strings in quotes,
// booleans as their text.
std::string ArgText(const LuaRecorder::Value& v) {
  switch (v.type) {
    case LUA_TSTRING: return "'" + v.text + "'";
    // Lua numbers are floating point. The cast drops the fraction, so 100 prints as "100" and not
    // as "100.000000".
    case LUA_TNUMBER: return std::to_string(int64_t(v.number));
    case LUA_TBOOLEAN: return v.text;
    // Records and ids reach the scripts as typed copies; this state has no binding classes for
    // them, so they arrive as nil.
    case LUA_TNIL: return "record";
    default: return v.text;
  }
}

// Holds what the world hooks answer and what they were called with. The members are static because
// the hook lambdas capture nothing, so they outlive a test and the fixture's constructor has to
// reset them.
struct Hooked {
  static inline int32_t funcId = 0;
  // The return value of the currentNpcFunction hook; false stands for a missing NPC function
  // manager.
  static inline bool funcManager = true;
  static inline bool character = true;
  static inline std::vector<int32_t> openedMaps, acceptedQuests;
  static inline std::vector<std::string> texts, avatars;
  static inline std::vector<uint64_t> refreshed, ranks;
};

// Puts recorders around the shared family system: stored tables, scripts, network, interface,
// clock and marker scene. The members are built before the constructor body installs the hooks and
// are destroyed after the destructor body has taken them out again, so no hook or scene pointer is
// left aimed at a dead member.
struct FamilyManagement : ::testing::Test {
  tabletest::StoredTables tables;
  // The script functions the tests look up by name in the recorder. FireEvent carries the events;
  // the others are panel functions.
  RecordingScriptModule scripts{{"FireEvent", "OpenFamilyBuildingLvUpPanel", "FamilyMiniInfoRsp", "OpenCreateFamilyPanel",
                                  "OpenCreateFamilySNamePanel", "OpenFamilyLevelupPanel", "DisMissFamily", "FamilyLeave"}};
  RecordingNetSystem net;
  ManageInterface ui;
  ServerClock clock{1700000000};
  // One system object shared by all tests in the process, so its state must be cleared at both
  // ends of a test.
  FamilySystem& family = *GetFamilySystem();
  RecordedScene scene;

  FamilyManagement() {
    SetTestMainPlayerId(kSelf);
    SocialWorldHooks hooks;
    // Texts are recorded with their category in front, so "13:FAMILY_TOTEM_NO_PLACE" is category
    // 13 with that key. The next two hooks write "code" or "hint" before the number, which lets a
    // test tell the three ways of showing a message apart.
    hooks.showTextByKey = [](int32_t category, const char* key, const char* const*, int32_t) {
      Hooked::texts.push_back(std::to_string(category) + ":" + key);
    };
    hooks.showTextByCode = [](int32_t category, int32_t code, const char* const*, int32_t) {
      Hooked::texts.push_back(std::to_string(category) + ":code " + std::to_string(code));
    };
    hooks.showHintByCode = [](int32_t category, int32_t code) {
      Hooked::texts.push_back(std::to_string(category) + ":hint " + std::to_string(code));
    };
    hooks.talkNpcId = [] { return kNpc; };
    hooks.currentMapId = [] { return kMap; };
    hooks.acceptFamilyQuest = [](int32_t quest) { return Hooked::acceptedQuests.push_back(quest), true; };
    SetSocialWorldHooks(hooks);
    FamilyWorldHooks world;
    world.groundHeight = [](float, float, float& h) { return h = kGround, true; };
    world.hasNpcCharacter = [](uint64_t) { return Hooked::character; };
    world.refreshNpcCharacter = [](uint64_t id) { Hooked::refreshed.push_back(id); };
    world.openWorldMapAt = [](int32_t map) { Hooked::openedMaps.push_back(map); };
    // The id is written even when the hook answers false. A request that still sends nothing has
    // therefore obeyed the return value and not a zero id.
    world.currentNpcFunction = [](int32_t& id) { return id = Hooked::funcId, Hooked::funcManager; };
    // Career, gender, face and the equipment of slot 0 go into one string, enough to show that the
    // looks of the right council place were passed on.
    world.showConcilAvatar = [](const char* canvas, int32_t career, int32_t gender, int32_t face, GeFigureInfoData& f) {
      Hooked::avatars.push_back(std::string(canvas) + " " + std::to_string(career) + "/" + std::to_string(gender) + "/" +
                                std::to_string(face) + " slot0 " + std::to_string(f.GetSlotEquipmentId(0)));
    };
    world.requestFamilyRank = [](uint64_t id) { Hooked::ranks.push_back(id); };
    SetFamilyWorldHooks(world);
    AxFamilyTotemEffect::SetMarkerScene(&scene);
    // Function 4101 is the default NPC function; the request rows expect it in the bytes they
    // send.
    Hooked::funcId = 4101, Hooked::funcManager = true, Hooked::character = true;
    Hooked::openedMaps.clear(), Hooked::acceptedQuests.clear(), Hooked::texts.clear(), Hooked::avatars.clear();
    Hooked::refreshed.clear(), Hooked::ranks.clear();
    // Drops what an earlier test may have left in the shared system, such as a pending totem
    // index, a council or a family record.
    family.OnLeave(), family.ClearSession();
  }
  ~FamilyManagement() override {
    // The base info is looked up and not created: a test that never called Record may have none.
    if (GeBaseInfoData* base = FindBaseInfoData(kSelf)) base->SetFamily(0, "");
    // The rings go while the recorded scene is still set, so markers they give back on the way out
    // reach a live scene.
    DestroyFamilyTotemEffect();
    // The scene is a member of this fixture and dies right after this body, so the static pointer
    // to it must be cleared here.
    AxFamilyTotemEffect::SetMarkerScene(nullptr);
    family.OnLeave(), family.ClearSession();
    SetFamilyWorldHooks(FamilyWorldHooks());
    SetSocialWorldHooks(SocialWorldHooks());
    SetTestMainPlayerId(0);
  }
  // The own family with kSelf at the duty and kMate its leader; its level and two totem rows.
  GeFamilyData* Record(int32_t duty = 5, int32_t level = 3, const Bytes& totems = {}) {
    // Both members are in the list and kMate stays the leader id whatever duty kSelf is given. A
    // test varies its own rights through duty alone; 1 is the leader's duty and the default 5 an
    // ordinary one.
    Bytes block = familytest::FamilyBlock(kOwnFamily, {{kSelf, "Self", 10, duty, 0}, {kMate, "Mate", 20, 1, 1}}, kMate, -1,
                                          "\xC7\xE0\xC9\xBD");
    // The builder's block is patched in place, so level and totem rows can vary without a builder
    // argument for each.
    PutLeU32(block.data(), fb::kLevel, uint32_t(level));
    // Capped at the width of the totem field, so that longer input cannot run into the fields
    // behind it. With no rows given nothing is copied.
    std::memcpy(block.data() + fb::kTotem, totems.data(), std::min(totems.size(), fb::kTotemWidth));
    // Calling Record again in the same test refills the record of kSelf, which lets the ring cases
    // change their totems without a new fixture.
    GeFamilyData* record = GetOrCreateFamilyData(kSelf);
    record->SetInfo(block.data(), block.size());
    // Membership is kept in two places, the family record and the player's base info. Both get the
    // same id and name here, and a test that wants no family has to clear both.
    GeBaseInfoData* base = GetOrCreateBaseInfoData(kSelf);
    base->SetId(kSelf);
    base->SetFamily(kOwnFamily, "\xC7\xE0\xC9\xBD");
    return record;
  }
  // Table 59: the range of levels 1 to 5 is 100 a level.
  void TotemRanges() {
    auto w = tabletest::StoredTables::Writer<AxFamilyTotemTable>();
    for (int32_t level = 1; level <= 5; ++level) {
      const size_t r = w.AddRecord();
      // The numbers 0 and 8 are byte offsets in the row: the level, then the range. Level 3 gives
      // 300, the radius the ring test expects.
      w.PutI32(r, 0, level);
      w.PutI32(r, 8, 100 * level);
    }
    tables.Load<AxFamilyTotemTable>(w);
  }
  // Turns each FireEvent call into "Name(arg,arg)". The first argument is the event's name, so the
  // list starts at the second, and an event without arguments still gets its empty brackets.
  std::vector<std::string> Events() {
    std::vector<std::string> out;
    for (const LuaRecorder::Call& c : scripts.Recorder().Calls("FireEvent")) {
      std::string e = c.args.empty() ? "" : c.args[0].text;
      e += "(";
      for (size_t i = 1; i < c.args.size(); ++i) e += (i > 1 ? "," : "") + ArgText(c.args[i]);
      out.push_back(e + ")");
    }
    return out;
  }
  // Clears script calls, sent messages, texts, boxes and panels. Opened maps, accepted quests,
  // avatars, ranks and refreshed NPCs stay, so a test that compares those must clear them itself
  // or expect the running total.
  void Forget() {
    scripts.Recorder().Clear();
    net.Clear();
    Hooked::texts.clear();
    ui.boxes.clear();
    ui.panels.clear();
  }
  // The first n bytes of the last message. A body shorter than n comes back short and fails the
  // comparison, and nothing sent gives an empty vector.
  Bytes Sent(size_t n) {
    // Held in a local so that the reference to the last body stays valid until the bytes are
    // copied out.
    const auto sent = net.Sent();
    if (sent.empty()) return {};
    const Bytes& body = sent.back().body;
    return Bytes(body.begin(), body.begin() + ptrdiff_t(std::min(n, body.size())));
  }
};

// ---- totems

TEST_F(FamilyManagement, TotemBroadcastStoresBothRowsAndTellsOnlyAPlacedSlot) {
  const Bytes rows = Wire().Raw(TotemRow(kMap, 100, 200)).Raw(TotemRow(9, 300, 400)).b;
  // Without a record nothing is stored, nothing raised.
  family.OnBcTotemInfo(Body(Wire().I32(1).Raw(rows).b));
  EXPECT_EQ(FindFamilyData(kSelf), nullptr);
  EXPECT_TRUE(Events().empty());
  Record();
  struct Case {
    int32_t index;
    std::vector<std::string> events;
  };
  // Only slots 0 and 1 exist. For -1 and 2 no event may come, yet the rows must still be stored.
  for (const Case& c : std::vector<Case>{{-1, {}}, {2, {}}, {0, {"FamilyInsertTotemSuccess(0,7,2,100,200)"}},
                                          {1, {"FamilyInsertTotemSuccess(1,9,2,300,400)"}}}) {
    SCOPED_TRACE(c.index);
    // Zeroes both 48-byte rows before each case, so the 400 read below can only come from this
    // case's broadcast.
    GetOrCreateFamilyData(kSelf)->SetTotemInfo(Bytes(96, 0).data(), 96);
    Forget();
    family.OnBcTotemInfo(Body(Wire().I32(c.index).Raw(rows).b));
    EXPECT_EQ(Events(), c.events);
    // Checked for each index, the invalid ones too: the index chooses the event and not which rows
    // are stored.
    EXPECT_EQ(FamilySystem::GetFamilyTotem(1).iPos_y, 400);
  }
  const LUA_FAMILY_TOTEM_INFO t = FamilySystem::GetFamilyTotem(0);
  EXPECT_EQ(t.iMap_id, int32_t(kMap));
  EXPECT_EQ(t.ullInstance_rid.ToValue(), 0x1234u);
  EXPECT_EQ(t.dwCd_time, 60);
  EXPECT_EQ(t.dwCreate_time, 80);
  // A slot outside 0 and 1 gives an empty row, on either side of the range.
  EXPECT_EQ(FamilySystem::GetFamilyTotem(2).iMap_id, 0);
  EXPECT_EQ(FamilySystem::GetFamilyTotem(-1).iMap_id, 0);
}

TEST_F(FamilyManagement, TheTotemAnswerJumpsToAPendingTotemsMap) {
  // The record starts with slot 0 on map 7 while the answer puts it on map 23, so reading 23
  // afterwards proves that the answer was stored.
  Record(5, 3, Wire().Raw(TotemRow(kMap, 1, 2)).Raw(TotemRow(0, 0, 0)).b);
  const Bytes rows = Wire().Raw(TotemRow(23, 1, 2)).Raw(TotemRow(0, 0, 0)).b;
  // No jump pending: the rows only.
  family.OnTotemInfoRsp(Body(rows));
  EXPECT_TRUE(Hooked::openedMaps.empty());
  EXPECT_EQ(FamilySystem::GetFamilyTotem(0).iMap_id, 23);
  // Slot 0 placed: the world map opens there; slot 1 has no place; a missing map panel shows nothing.
  ASSERT_TRUE(family.RequestFamilyTotemData(0));
  family.OnTotemInfoRsp(Body(rows));
  EXPECT_EQ(Hooked::openedMaps, std::vector<int32_t>{23});
  // "10=1" is panel 10 being shown. The request without a pending jump added no entry before it.
  EXPECT_EQ(ui.panels, std::vector<std::string>{"10=1"});
  // -1 means that no jump is pending. The answer uses up the request, or the next plain refresh
  // would open the map again.
  EXPECT_EQ(family.GetPendingTotemIndex(), -1);
  ASSERT_TRUE(family.RequestFamilyTotemData(1));
  family.OnTotemInfoRsp(Body(rows));
  // The whole list is compared, so the successful jump before it showed no text.
  EXPECT_EQ(Hooked::texts, std::vector<std::string>{"13:FAMILY_TOTEM_NO_PLACE"});
  ui.worldMap = false;
  ASSERT_TRUE(family.RequestFamilyTotemData(0));
  family.OnTotemInfoRsp(Body(rows));
  // Still the one map from the first jump. The pending index is dropped even though the map could
  // not be shown, so the jump does not fire later.
  EXPECT_EQ(Hooked::openedMaps.size(), 1u);
  EXPECT_EQ(family.GetPendingTotemIndex(), -1);
}

TEST_F(FamilyManagement, ExperienceSharingCopiesAtMostAHundredShares) {
  // Both arrays are written at their full hundred whatever the count says. Only the count then
  // decides how much is copied, and the ids start at the same offset in each case.
  const auto body = [](int32_t count) {
    Wire w;
    w.U64(kTotemNpc).I32(count);
    for (int32_t i = 0; i < 100; ++i) w.I32(1000 + i);
    for (int32_t i = 0; i < 100; ++i) w.U64(0x7000 + uint64_t(i));
    return w.b;
  };
  struct Case {
    int32_t count, copied;
  };
  for (const Case& c : std::vector<Case>{{0, 0}, {3, 3}, {150, 100}, {-5, 0}}) {
    SCOPED_TRACE(c.count);
    Forget();
    const Bytes b = body(c.count);
    family.OnTotemExpDistribute(Body(b));
    // The same two events come for each count, even 0 and -5, and the 100 in the first one does
    // not depend on it.
    EXPECT_EQ(Events(), (std::vector<std::string>{"FamilyTotemKillChangeEvent(record,100)",
                                                  "FamilyTotem_ExpDistributeEvent(record,record)"}));
    const FAMILY_TOTEM_EXP_DISTRIBUTE_STRUCT shares = FamilySystem::TotemExpShares(Body(b));
    // The count is handed on as it came, 150 or -5; only the copying is limited. A reader of
    // nCount has to apply the limit of 100 for itself.
    EXPECT_EQ(shares.nCount, c.count);
    int32_t copied = 0;
    // The sent shares start at 1000, so an entry that is not 0 is one that was copied.
    for (int32_t i = 0; i < 100; ++i) copied += shares.iActor_exp_list[i] != 0;
    EXPECT_EQ(copied, c.copied);
    // Checks the last copied id: a count of 3 gives index 2 and 0x7002. With nothing copied the
    // index would be -1, hence the guard.
    if (c.copied) { EXPECT_EQ(shares.GetActorRid(c.copied - 1), 0x7000u + uint64_t(c.copied - 1)); }
  }
}

// A totem NPC's static data: is_totem, family_totem {family_rid, level, kills, share, actived}.
Bytes StaticTotem(int32_t kills, int32_t share, int32_t actived) {
  // The family id takes eight bytes at offset 32 and four words follow at 40, 44, 48 and 52. The
  // rest stays zero, so two such states differ only in the values passed in.
  Bytes b(GeNPCData::kStateSize, 0);
  b[GeNPCData::kTotemFlagAt] = 1;
  familytest::PutU64(b.data(), 32, kOwnFamily);
  // The fixed level 4, which comes back as the third argument of FamilyTotemAddEvent.
  PutLeU32(b.data(), 40, 4);
  PutLeU32(b.data(), 44, uint32_t(kills));
  PutLeU32(b.data(), 48, uint32_t(share));
  PutLeU32(b.data(), 52, uint32_t(actived));
  return b;
}

TEST_F(FamilyManagement, TotemNpcStatesRaiseTheirEventsOnlyForWhatChanged) {
  GeNPCData* npc = GetOrCreateNPCData(kTotemNpc);
  Bytes state = StaticTotem(5, 10, 1);
  npc->SetState(2, state.data(), state.size());
  family.OnBcSplitNpcState(kTotemNpc);
  // A totem first seen raises its add event and then its active event, which already carries the
  // share of 10.
  EXPECT_EQ(Events(), (std::vector<std::string>{"FamilyTotemAddEvent(record,record,4,true)",
                                                "FamilyTotemActiveChangeEvent(record,true,10)"}));
  EXPECT_EQ(Hooked::refreshed, std::vector<uint64_t>{kTotemNpc});
  struct Case {
    const char* what;
    Bytes next;
    std::vector<std::string> events;
  };
  // The cases form a chain, each compared with the state the one before left: the share goes 10,
  // 20, 30. Kills alone are silent, and when active and share change together only the active
  // event comes, with the new share in it. The checks after the loop need the last state, inactive
  // with a share of 30.
  const std::vector<Case> cases = {
      {"kills only", StaticTotem(9, 10, 1), {}},
      {"share", StaticTotem(9, 20, 1), {"FamilyTotemKillChangeEvent(record,20)"}},
      {"deactivated, share too", StaticTotem(9, 30, 0), {"FamilyTotemActiveChangeEvent(record,false,30)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Forget();
    // Copied before SetState overwrites the buffer. A pointer into the record would make old and
    // new the same, and no change would be found.
    const Bytes previous(npc->GetState(), npc->GetState() + GeNPCData::kStateSize);
    npc->SetState(2, c.next.data(), c.next.size());
    family.OnTotemChange(kTotemNpc, previous.data(), previous.size());
    EXPECT_EQ(Events(), c.events);
  }
  // Without the NPC's character nothing; a new totem's previous data are zeros.
  Hooked::character = false;
  Forget();
  family.OnTotemChange(kTotemNpc, nullptr, 0);
  EXPECT_TRUE(Events().empty());
  Hooked::character = true;
  family.OnTotemChange(kTotemNpc, nullptr, 0);
  // Against zeros the share goes from 0 to 30 and raises its event, while actived stays 0 and
  // raises none.
  EXPECT_EQ(Events(), std::vector<std::string>{"FamilyTotemKillChangeEvent(record,30)"});
  // An NPC without a record raises nothing.
  Forget();
  family.OnBcSplitNpcState(0x9AFF);
  EXPECT_TRUE(Events().empty());
}

TEST_F(FamilyManagement, RingsOfFiftyOneMarkersStandAtTheLevelsRangeOnTheCurrentMap) {
  // Must come before the rings are built, as their radius is looked up by the family's level in
  // this table.
  TotemRanges();
  struct Case {
    const char* what;
    Bytes totems;
    size_t markers;
  };
  // A totem on the current map gets 51 markers, so two give 102. A row on map 8 or map 0 gives
  // none.
  const std::vector<Case> cases = {
      {"two on this map", Wire().Raw(TotemRow(kMap, 1000, 2000)).Raw(TotemRow(kMap, -500, 300)).b, 102},
      {"one on this map", Wire().Raw(TotemRow(kMap, 1000, 2000)).Raw(TotemRow(8, 0, 0)).b, 51},
      {"another map and map 0", Wire().Raw(TotemRow(8, 1000, 2000)).Raw(TotemRow(0, 0, 0)).b, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Record(5, 3, c.totems);
    AxFamilyTotemEffect* rings = GetFamilyTotemEffect();
    scene.added.clear();
    rings->OnBcTotemInfo();
    // The cases share one effect, so the count also shows that a refresh replaces the old markers:
    // the second case holds 51 and not 153.
    EXPECT_EQ(rings->GetMarkerCount(), c.markers);
    EXPECT_EQ(scene.added.size(), c.markers);
  }
  // The first ring's markers: every 7 degrees at 300 (level 3) around the totem, on the ground.
  Record(5, 3, Wire().Raw(TotemRow(kMap, 1000, 2000)).Raw(TotemRow(8, 0, 0)).b);
  AxFamilyTotemEffect* rings = GetFamilyTotemEffect();
  rings->OnBcTotemInfo();
  const std::vector<GeEntityPtr>& markers = rings->GetMarkers(0);
  ASSERT_EQ(markers.size(), 51u);
  EXPECT_FLOAT_EQ(rings->GetRadius(), 300.0f);
  for (size_t i = 0; i < markers.size(); ++i) {
    // Marker i stands at 7 * i degrees. The last one, i = 50, is at 350, so the step back to the
    // first is 10 degrees and not 7.
    const float angle = float(7 * i) * 3.14159265f / 180.0f;
    const GePoint3 at = markers[i]->GetPosition();
    EXPECT_NEAR(at.x, 1000.0f + 300.0f * std::cos(angle), 0.01f) << i;
    // The tolerance allows for rounding of the angle in float; the expected value is computed here
    // apart from the effect's own code.
    EXPECT_NEAR(at.y, 2000.0f + 300.0f * std::sin(angle), 0.01f) << i;
    EXPECT_FLOAT_EQ(at.z, kGround);
    EXPECT_TRUE(markers[i]->IsVisible());
  }
  EXPECT_EQ(scene.models.back(), "Light_Field_rune_001.nif");
  // The main player's state sync (and so leaving the world) takes them all out of the scene.
  scene.removed = 0;
  rings->OnActorStateSync();
  EXPECT_EQ(rings->GetMarkerCount(), 0u);
  EXPECT_EQ(scene.removed, 51);
}

TEST_F(FamilyManagement, RingsSkipMarkersNotMadeAndStopWithoutTheModules) {
  TotemRanges();
  Record(5, 2, Wire().Raw(TotemRow(kMap, 0, 0)).Raw(TotemRow(kMap, 10, 10)).b);
  AxFamilyTotemEffect* rings = GetFamilyTotemEffect();
  scene.failEvery = 3;
  rings->OnBcTotemInfo();
  // Two rings ask for 102 markers and every third request fails, which leaves 34 gaps. A failed
  // marker is skipped and its ring goes on.
  EXPECT_EQ(rings->GetMarkerCount(), 102u - 34u);
  scene.failEvery = 0;
  scene.entities = false;
  rings->OnBcTotemInfo();
  // The 68 markers of the refresh before are gone too: old markers are dropped even when no new
  // ones can be made.
  EXPECT_EQ(rings->GetMarkerCount(), 0u);
  scene.entities = true, scene.scene = false;
  rings->OnBcTotemInfo();
  EXPECT_EQ(rings->GetMarkerCount(), 0u);
  // The family's data answer refreshes the rings.
  scene.scene = true;
  // The answer is a copy of the record's own block, so level and totems stay the same and the full
  // 102 markers must return. Copying first keeps the answer's bytes apart from the record it is
  // stored into.
  Bytes block(GetOrCreateFamilyData(kSelf)->GetBlock(), GetOrCreateFamilyData(kSelf)->GetBlock() + fb::kSize);
  ASSERT_TRUE(family.OnInfoRsp(Body(block)));
  EXPECT_EQ(rings->GetMarkerCount(), 102u);
}

// ---- management requests: one row per call, the bytes it sends

TEST_F(FamilyManagement, RequestsGoOutByteForByte) {
  // Links function 4101 to type 57, which the building level-up must look up and send. Function
  // 4999 has no row, which the end of the test uses.
  auto tree = tabletest::StoredTables::Writer<GeDataNPCFuncTreeTable>();
  const size_t node = tree.AddRecord();
  tree.PutI32(node, 0, 4101);
  tree.PutI32(node, 112, 57);  // the function type
  tables.Load<GeDataNPCFuncTreeTable>(tree);
  // Each text is longer than its field allows: 67 against 66 bytes of the first notice, 199
  // against 198 of the second, and 40 against any of the name fields.
  const std::string a67(67, 'a'), b199(199, 'b'), n40(40, 'n');
  // 16 two-byte characters: a cut at 31 or 15 bytes keeps whole characters.
  std::string gbk;
  // 32 bytes in all. A limit of 31 would split the sixteenth character, so 30 bytes go out; a
  // limit of 15 would split the eighth, so 14 go out.
  for (int i = 0; i < 16; ++i) gbk += "\xC7\xE0";
  struct Row {
    const char* what;
    std::function<bool(FamilySystem&)> call;
    int id;  // 0: nothing sent
    Bytes bytes;
  };
  // Dismiss, leave and level up carry nothing but the NPC's id.
  const Bytes npc = Wire().U64(kNpc).b;
  // Money and goods share message 9519 and differ only in which of the last two words is filled.
  // In the 5402 rows the NPC id is followed by a function and its type; the two challenge rows put
  // the caller's value, 33 or 34, where the others put the current function. The mini info id is
  // wider than 32 bits, so a truncated one would show.
  const std::vector<Row> rows = {
      {"create", [&](FamilySystem& f) { return f.CreateFamily("Clan", a67.c_str()); }, 9601,
       Wire().Text("Clan", 16).Text(a67, 68).U64(kNpc).b},
      {"create, long name", [&](FamilySystem& f) { return f.CreateFamily(n40.c_str(), nullptr); }, 9601,
       Wire().Text(std::string(15, 'n'), 16).Zero(68).U64(kNpc).b},
      {"notice 67 bytes: 66 sent", [&](FamilySystem& f) { return f.ChangeFamilyNotice(a67.c_str(), b199.c_str()); }, 9618,
       Wire().Text(std::string(66, 'a'), 68).Text(std::string(198, 'b'), 200).b},
      {"dismiss", [](FamilySystem& f) { return f.SendDisMissFamily(); }, 9605, npc},
      {"leave", [](FamilySystem& f) { return f.SendFamilyLeave(); }, 9629, npc},
      {"level up", [](FamilySystem& f) { return f.FamilyLevelUp(); }, 9616, npc},
      {"money", [](FamilySystem& f) { return f.SendDenoteMoneyMsg(500); }, 9519, Wire().U64(kNpc).I32(4101).I32(500).I32(0).b},
      {"goods", [](FamilySystem& f) { return f.SendDenoteGoodsMsg(3); }, 9519, Wire().U64(kNpc).I32(4101).I32(0).I32(3).b},
      {"monster", [](FamilySystem& f) { return f.FamilyMonsterSpawnReq(-7); }, 5402,
       Wire().U64(kNpc).I32(4101).I32(76).I32(4).I32(-7).I32(0).b},
      {"unfreeze", [](FamilySystem& f) { return f.RequestUnFreezeFamily(); }, 5402, Wire().U64(kNpc).I32(4101).I32(91).I32(0).b},
      {"building by the tree's type", [](FamilySystem& f) { return f.FamilyBuildingLevelUp(); }, 5402,
       Wire().U64(kNpc).I32(4101).I32(57).I32(0).b},
      {"invite", [&](FamilySystem& f) { return f.SendFamilyInvite(n40.c_str()); }, 9630, Wire().Text(std::string(31, 'n'), 32).b},
      {"respond, cut on a character", [&](FamilySystem& f) { return f.InvitePlayerResponse(gbk.c_str()); }, 9612,
       Wire().Text(gbk.substr(0, 30), 32).b},
      {"respond, no name", [](FamilySystem& f) { return f.InvitePlayerResponse(nullptr); }, 0, {}},
      {"rename, cut on a character", [&](FamilySystem& f) { return f.RequestFamilyRename(gbk.c_str()); }, 9626,
       Wire().Text(gbk.substr(0, 14), 16).b},
      {"refuse challenge", [](FamilySystem& f) { return f.SendFamilyRefuseChallenge(33); }, 5402,
       Wire().U64(kNpc).I32(33).I32(59).I32(8).Zero(8).b},
      {"counter-attack", [](FamilySystem& f) { return f.SendCounterAttackChallenge(34); }, 5402,
       Wire().U64(kNpc).I32(34).I32(86).I32(8).Zero(8).b},
      {"mini info", [](FamilySystem& f) { return f.RequestFamilyMiniInfo("Wolves", 0x100000002ull); }, 9610,
       Wire().Text("Wolves", 16).U64(0x100000002ull).b},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Forget();
    // The return value must agree with what was sent: true for a message, false when the call gave
    // up.
    EXPECT_EQ(row.call(family), row.id != 0);
    if (row.id == 0) {
      EXPECT_TRUE(net.Sent().empty());
      continue;
    }
    ASSERT_EQ(net.Sent().size(), 1u);
    EXPECT_EQ(net.Sent()[0].id, row.id);
    // Compares as many leading bytes as the row gives.
    EXPECT_EQ(Sent(row.bytes.size()), row.bytes);
  }
  // The last row's request left its name behind. OnMiniInfoRsp later compares a script's answer
  // with it.
  EXPECT_EQ(family.GetMiniInfoName(), "Wolves");
  // Without the NPC function manager (or the function's tree row) the NPC's functions send nothing.
  Hooked::funcManager = false;
  Forget();
  // These three need the current NPC function and must give up before anything is sent.
  EXPECT_FALSE(family.SendDenoteMoneyMsg(1));
  EXPECT_FALSE(family.FamilyMonsterSpawnReq(1));
  EXPECT_FALSE(family.RequestUnFreezeFamily());
  Hooked::funcManager = true, Hooked::funcId = 4999;
  // The manager answers again here, so what stops the request is the missing tree row for 4999.
  EXPECT_FALSE(family.FamilyBuildingLevelUp());
  EXPECT_TRUE(net.Sent().empty());
}

// ---- management answers

TEST_F(FamilyManagement, NoticeAnswerTakesTheScriptsTextsOnlyWithARecord) {
  // The definitions are Lua expressions: a quoted string of 70 characters for one notice, nil for
  // the other.
  scripts.Recorder().Define("AxGetFamilyPublicNoticeInfo", "'" + std::string(70, 'p') + "'");
  scripts.Recorder().Define("AxGetFamilyPrivateNoticeInfo", "nil");
  family.OnUpdateNoticeRsp(Body(Wire().I32(0).b));
  EXPECT_TRUE(Events().empty());
  GeFamilyData* record = Record();
  record->SetPrivateNotice("kept");
  family.OnUpdateNoticeRsp(Body(Wire().I32(0).b));
  EXPECT_EQ(Events(), std::vector<std::string>{"ChangeFamilyNoticeRsp(0)"});
  // One call, although two answers came: without a record the script is not even asked for its
  // text.
  EXPECT_EQ(scripts.Recorder().Calls("AxGetFamilyPublicNoticeInfo").size(), 1u);
  // The 70 characters are cut to 67 when stored.
  EXPECT_EQ(record->GetPublicNotice(), std::string(67, 'p'));
  // The script's nil leaves the stored private notice as it was.
  EXPECT_EQ(record->GetPrivateNotice(), "kept");
  Forget();
  record->SetPublicNotice("old");
  family.OnUpdateNoticeRsp(Body(Wire().I32(12).b));
  EXPECT_EQ(Events(), std::vector<std::string>{"ChangeFamilyNoticeRsp(12)"});
  EXPECT_EQ(Hooked::texts, std::vector<std::string>{"13:code 12"});
  // An answer with an error code still raises the event, with the code in it, but must not replace
  // the notice.
  EXPECT_EQ(record->GetPublicNotice(), "old");
}

TEST_F(FamilyManagement, ContributionAnswerTellsOldAndNewAndRechecksTheQuests) {
  auto quests = tabletest::StoredTables::Writer<AxFamilyAutoAcceptTask>();
  for (const auto& [kind, quest] : std::vector<std::pair<int32_t, int32_t>>{{1, 7001}, {3, 7003}}) {
    const size_t r = quests.AddRecord();
    // Offset 0 holds the kind of member and offset 4 the quest that kind receives.
    quests.PutI32(r, 0, kind);
    quests.PutI32(r, 4, quest);
  }
  tables.Load<AxFamilyAutoAcceptTask>(quests);
  // Without a record: (0, 0, new, new), and kind 3 holds (no family counts as ordinary).
  family.OnContributionInfo(Body(Wire().I32(40).I32(90).b));
  EXPECT_EQ(Events(), std::vector<std::string>{"FamilyContributionInfoSync(0,0,40,90)"});
  EXPECT_EQ(Hooked::acceptedQuests, std::vector<int32_t>{7003});
  // Duty 1 is no ordinary member, so from here kind 1 applies and kind 3 does not.
  Record(1);
  Forget();
  Hooked::acceptedQuests.clear();
  family.OnContributionInfo(Body(Wire().I32(40).I32(90).b));
  family.OnContributionInfo(Body(Wire().I32(45).I32(95).b));
  // The first answer with a record still reports 0,0 as the old values, as nothing could be kept
  // without one. The second reports 40,90, which the first had stored.
  EXPECT_EQ(Events(), (std::vector<std::string>{"FamilyContributionInfoSync(0,0,40,90)",
                                                "FamilyContributionInfoSync(40,90,45,95)"}));
  // Each answer runs the quest check again, and the same quest is offered twice. The system does
  // not remember what it has already offered.
  EXPECT_EQ(Hooked::acceptedQuests, (std::vector<int32_t>{7001, 7001}));
}

TEST_F(FamilyManagement, BuildingLevelUpOpensForTheLeaderOnly) {
  struct Case {
    const char* what;
    int32_t duty;  // 0: no record
    std::vector<std::string> boxes;
    size_t panels;
  };
  // Duties 1 and 2 both open the page. Duty 3 is refused, with another text than a player without
  // a family gets.
  for (const Case& c : std::vector<Case>{{"no family", 0, {"你没有血盟!/1"}, 0},
                                          {"ares", 3, {"你无法对血盟建筑物进行升级!/1"}, 0},
                                          {"leader", 1, {}, 1},
                                          {"elder", 2, {}, 1}}) {
    SCOPED_TRACE(c.what);
    // Both places that hold the membership are cleared, or the "no family" case could still see
    // the family of an earlier one.
    RemoveFamilyData(kSelf);
    if (GeBaseInfoData* base = FindBaseInfoData(kSelf)) base->SetFamily(0, "");
    if (c.duty) Record(c.duty);
    // After Record, so that only what the call under test does is counted.
    Forget();
    family.OpenBuildingLevelUp(FAMILY_BUILDING_ODEUM);
    EXPECT_EQ(ui.boxes, c.boxes);
    EXPECT_EQ(scripts.Recorder().Calls("OpenFamilyBuildingLvUpPanel").size(), c.panels);
    EXPECT_EQ(net.Sent().size(), c.panels);  // the family data request
  }
  Forget();
  family.NotifyUnFreeze();
  family.NotifyRefuseChallenge(41);
  family.NotifyCounterAttackChallenge(42);
  // These three only pass the news on to the scripts, with the number they were given where there
  // is one.
  EXPECT_EQ(Events(), (std::vector<std::string>{"FamilyUnFreeze()", "CheckRefuseChallengeEvent(41)",
                                                "CheckCounterAttackChallengeEvent(42)"}));
}

// The NPC functions' family pages go through the family system to the panel's scripts (nothing
// without the panel); the building level-up keeps the system's checks before the panel's step.
TEST_F(FamilyManagement, NpcFunctionsReachTheFamilyPanelThroughTheSystem) {
  InstallGameInterface();
  // The recorded interface takes the place of the installed one, so that familyPanel decides
  // whether the services find a panel.
  SetGameInterface(&ui);
  AxNPCFuncServices& npc = GetNPCFuncServices();
  const struct {
    const char* operation;
    const char* script;
  } pages[] = {{"FamilyPanel::CreatePage", "OpenCreateFamilyPanel"},
               {"FamilyPanel::CreateSmallPage", "OpenCreateFamilySNamePanel"},
               {"FamilyPanel::LevelupPage", "OpenFamilyLevelupPanel"},
               {"FamilyPanel::DismissPage", "DisMissFamily"},
               {"FamilyPanel::LeavePage", "FamilyLeave"}};
  // The same pages run twice. Without a panel the operation must do nothing and must not fail.
  for (const bool panel : {true, false}) {
    ui.familyPanel = panel;
    for (const auto& page : pages) {
      SCOPED_TRACE(std::string(page.operation) + (panel ? " with the panel" : " without"));
      Forget();
      npc.Call(page.operation, nullptr, 0);
      EXPECT_EQ(scripts.Recorder().Calls(page.script).size(), panel ? 1u : 0u);
    }
  }
  // The loop above ended with the panel off; the building cases need it again.
  ui.familyPanel = true;
  const int64_t building[] = {FAMILY_BUILDING_ODEUM};
  struct Case {
    const char* what;
    int32_t duty;  // 0: no record
    bool member, ordinary;
    std::vector<std::string> boxes;
  };
  // A player without a family counts as an ordinary member while not being a member at all, so the
  // two conditions are not opposites. The leader is a member but not an ordinary one.
  for (const Case& c : std::vector<Case>{{"no family", 0, false, true, {"你没有血盟!/1"}},
                                          {"ares", 3, true, true, {"你无法对血盟建筑物进行升级!/1"}},
                                          {"leader", 1, true, false, {}}}) {
    SCOPED_TRACE(c.what);
    RemoveFamilyData(kSelf);
    if (GeBaseInfoData* base = FindBaseInfoData(kSelf)) base->SetFamily(0, "");
    if (c.duty) Record(c.duty);
    EXPECT_EQ(npc.Has("Family"), c.member);
    EXPECT_EQ(npc.Has("FamilyOrdinaryMember"), c.ordinary);
    Forget();
    npc.Call("FamilySystem::RequestBuildingLevelup", building, 1);
    EXPECT_EQ(ui.boxes, c.boxes);
    const auto calls = scripts.Recorder().Calls("OpenFamilyBuildingLvUpPanel");
    // An ASSERT, because the next line reads the first call.
    ASSERT_EQ(calls.size(), c.boxes.empty() ? 1u : 0u);
    if (!calls.empty()) { EXPECT_EQ(ArgText(calls[0].args.at(0)), std::to_string(FAMILY_BUILDING_ODEUM)); }
  }
  // Drops the services this test used, so that a later one does not get them with this fixture's
  // interface behind them.
  SetNPCFuncServices(nullptr);
}

// ---- council and legion

// A council answer: the nine rows, place i taken by actor ids[i] (0: empty), looks when valid.
Bytes CouncilAnswer(int32_t ret, uint64_t familyId, const std::vector<uint64_t>& ids, bool looks) {
  // All nine rows are written even if fewer ids are given; the missing ones become empty places
  // with id 0 and no name.
  Wire w;
  w.I32(ret).U64(familyId);
  for (size_t i = 0; i < 9; ++i) {
    const uint64_t id = i < ids.size() ? ids[i] : 0;
    // Job and sex follow from the place, i and i % 2, and the face is 10 + i. A value read from
    // the wrong place is thus noticed.
    w.U64(id).Text(id ? "Elder" + std::to_string(i) : "", 32).I32(int32_t(i)).U8(uint8_t(i % 2)).I32(looks ? 1 : 0);
    w.I32(0).I32(0).I32(0).I32(0).I32(0).I32(int32_t(10 + i)).I32(0);
    // Only slot 0 of the twenty equipment entries is filled, with 5000 + i; each entry takes 12
    // bytes.
    for (int e = 0; e < 20; ++e) w.I32(e == 0 ? 5000 + int32_t(i) : 0).U8(0).Zero(7);
    w.I32(0xFF);
  }
  return w.b;
}

TEST_F(FamilyManagement, TheCouncilKeepsNinePlacesPerFamilyAndAnswersByPlace) {
  family.OnConcilInfoRsp(Body(CouncilAnswer(0, kOtherFamily, {0, 0x71, 0x72}, true)));
  EXPECT_EQ(Events(), std::vector<std::string>{"FamilyConcilInfoSyncSuccess(record)"});
  // Nine places are kept although only two are taken, so a place number can be used as an index.
  ASSERT_EQ(family.GetConcil()[kOtherFamily].size(), 9u);
  EXPECT_EQ(family.GetFamilyConcilName(kOtherFamily, 0), "");
  EXPECT_EQ(family.GetFamilyConcilName(kOtherFamily, 1), "Elder1");
  EXPECT_EQ(family.GetFamilyConcilJob(kOtherFamily, 2), 2);
  EXPECT_EQ(family.GetFamilyConcilSex(kOtherFamily, 1), 1);
  // Place 9 is one past the end and answers 0, as an empty place would.
  EXPECT_EQ(family.GetFamilyConcilJob(kOtherFamily, 9), 0);
  // Place 0 is empty. The next three have no such place or no council for the family; each must
  // answer false and show nothing.
  EXPECT_FALSE(family.InitFamilyConcilAvatar("Concil0", kOtherFamily, 0));
  EXPECT_FALSE(family.InitFamilyConcilAvatar("Concil9", kOtherFamily, 9));
  EXPECT_FALSE(family.InitFamilyConcilAvatar("ConcilX", kOwnFamily, 1));
  EXPECT_FALSE(family.InitFamilyConcilAvatar("ConcilM", kOtherFamily, -1));
  EXPECT_TRUE(family.InitFamilyConcilAvatar("Concil1", kOtherFamily, 1));
  // Place 1 traced through: job 1, sex 1 % 2 = 1, face 10 + 1, equipment 5000 + 1. A single entry
  // also shows that the four refused calls drew no avatar.
  EXPECT_EQ(Hooked::avatars, std::vector<std::string>{"Concil1 1/1/11 slot0 5001"});
  // A second answer replaces all nine; one without looks shows no avatar.
  family.OnConcilInfoRsp(Body(CouncilAnswer(0, kOtherFamily, {0x80}, false)));
  EXPECT_EQ(family.GetFamilyConcilName(kOtherFamily, 0), "Elder0");
  EXPECT_EQ(family.GetFamilyConcilName(kOtherFamily, 1), "");
  // The place is taken here; what is missing is its looks.
  EXPECT_FALSE(family.InitFamilyConcilAvatar("Concil0", kOtherFamily, 0));
  // A failed answer shows its code and keeps the places.
  Forget();
  // The failed answer carries nine empty rows for the same family. Had they been stored, the name
  // below would be gone.
  family.OnConcilInfoRsp(Body(CouncilAnswer(8, kOtherFamily, {}, false)));
  EXPECT_EQ(Hooked::texts, std::vector<std::string>{"13:code 8"});
  EXPECT_EQ(family.GetFamilyConcilName(kOtherFamily, 0), "Elder0");
  // Saving asks for the own family's council again, then says so.
  Record();
  Forget();
  family.OnConcilSaveRsp(Body(Wire().I32(0).b));
  ASSERT_EQ(net.Sent().size(), 1u);
  EXPECT_EQ(net.Sent()[0].id, 9648);
  // The new request names the family from the player's own data, which is why Record comes first.
  EXPECT_EQ(Sent(8), Wire().U64(kOwnFamily).b);
  EXPECT_EQ(Hooked::texts, std::vector<std::string>{"13:FAMILY_CONCIL_SAVE_SUCC"});
}

// Always holds a hundred entries, whatever the count, so that a count above 100 meets a full body.
Bytes LegionAnswer(uint64_t familyId, int32_t type, int32_t count) {
  Wire w;
  w.U64(familyId).I32(type).I32(count);
  for (int32_t i = 0; i < 100; ++i) w.Raw(familytest::MemberEntry({0x7000 + uint64_t(i), "M" + std::to_string(i), i}));
  return w.b;
}

TEST_F(FamilyManagement, TheLegionFamilyKeepsItsListByFamilyAndType) {
  // A separate object with its own list, so nothing here touches the family system.
  LegionFamily legion;
  legion.SetLegionFamilyData(Body(LegionAnswer(kOtherFamily, 1, 150)));
  // The count of 150 is limited to the hundred entries an answer has room for.
  ASSERT_EQ(legion.GetFamilyMemberList().size(), 100u);
  EXPECT_EQ(legion.GetFamilyMemberList()[99].strActorName, "M99");
  EXPECT_EQ(legion.GetFamilyMemberList()[7].iLevel, 7);
  legion.SetLegionFamilyData(Body(LegionAnswer(kOtherFamily, 2, 0)));
  // The same family with an empty answer of another type keeps its members; only the type changes.
  // The answer for another family below empties the list.
  EXPECT_EQ(legion.GetFamilyMemberList().size(), 100u);
  EXPECT_EQ(legion.GetCurInfoType(), 2);
  legion.SetLegionFamilyData(Body(LegionAnswer(kOwnFamily, 2, 0)));
  EXPECT_TRUE(legion.GetFamilyMemberList().empty());
  EXPECT_EQ(legion.GetCurFamilyId(), kOwnFamily);
  // A count past the body keeps what it holds.
  Bytes cut = LegionAnswer(kOwnFamily, 1, 3);
  // Sixteen bytes of header, the id and two words, and then two whole entries, while the count
  // claims three.
  cut.resize(16 + 2 * fb::kEntrySize);
  legion.SetLegionFamilyData(Body(cut));
  EXPECT_EQ(legion.GetFamilyMemberList().size(), 2u);
}

// ---- mini info

Bytes MiniInfo(uint64_t familyId, const std::string& name, uint32_t forts, uint8_t skills) {
  // Most fields get values of their own, so a field read at the wrong offset shows up. The
  // three-byte texts and the single skill-count byte leave later fields unaligned, so the layout
  // has to be read by bytes.
  Wire w;
  w.U64(familyId).Text(name, 16).Text("Q", 3).Text("Creator", 32).I32(4).I32(500).I32(100).I32(9).Text("Chief", 32).I32(17);
  for (int i = 0; i < 2; ++i) w.U64(0x600 + uint64_t(i)).I32(30 + i).I32(1).I32(2);
  w.I32(66).Text("New notice", 68).I32(3).I32(8).I32(int32_t(forts));
  for (int i = 0; i < 5; ++i) w.I32(200 + i).I32(40 + i).I32(1).I32(2).I32(3).I32(4).I32(5);
  w.I32(1);
  for (int i = 0; i < 5; ++i) w.I32(300 + i).I32(50).I32(1).I32(2).I32(3);
  w.I32(6);
  for (int i = 0; i < 16; ++i) w.I32(i);
  w.Raw(TotemRow(kMap, 5, 6)).Raw(TotemRow(0, 0, 0));
  w.Text("S", 3).Text("Scar", 16).I32(11).I32(12).U64(kOwnFamily).Text("Dst", 16).I32(13);
  w.U8(skills);
  // All eight skill slots are written whatever the count byte says.
  for (int i = 0; i < 8; ++i) w.I32(i + 1).I32(10 * (i + 1));
  w.I32(33);
  return w.b;
}
// cbdata tells who asked: 0 is the family panel's own request, anything else is a script's.
Bytes MiniAnswer(int32_t ret, uint64_t cbdata, const Bytes& info) { return Wire().I32(ret).U64(cbdata).Raw(info).b; }

TEST_F(FamilyManagement, MiniInfoGoesToThePanelOrTheAskingScript) {
  // Checks the builder itself first. With a wrong length the later failures would point at the
  // system instead.
  ASSERT_EQ(MiniInfo(1, "x", 0, 0).size(), 767u);
  // The own family (cbdata 0) refreshes its record even with the panel closed.
  GeFamilyData* record = Record();
  ui.familyPanel = false;
  family.OnMiniInfoRsp(Body(MiniAnswer(0, 0, MiniInfo(kOwnFamily, "Clan", 5, 2))));
  EXPECT_EQ(record->GetPublicNotice(), "New notice");
  EXPECT_EQ(GetLeU32(record->GetBlock(), fb::kMemberCount), 17u);
  EXPECT_EQ(record->GetLeaderName(), "Chief");
  EXPECT_NE(record->GetFort(2), nullptr);
  EXPECT_EQ(FamilySystem::GetFort(2).fort_id, 202);
  // The answer holds rows for all five forts, but its fort word is 5, which has bits 0 and 2 set.
  // Fort 2 is held and fort 3 is not, so the word does not work as a plain count here.
  EXPECT_EQ(FamilySystem::GetFort(3).fort_id, 0);
  EXPECT_TRUE(scripts.Recorder().Calls("FamilyMiniInfoRsp").empty());
  // The rank is asked for only along with the panel, which is closed here.
  EXPECT_TRUE(Hooked::ranks.empty());
  // With the panel: its function, then the rank of that family.
  ui.familyPanel = true;
  family.OnMiniInfoRsp(Body(MiniAnswer(0, 0, MiniInfo(kOtherFamily, "Wolves", 5, 2))));
  EXPECT_EQ(scripts.Recorder().Calls("FamilyMiniInfoRsp").size(), 1u);
  EXPECT_EQ(Hooked::ranks, std::vector<uint64_t>{kOtherFamily});
  EXPECT_EQ(record->GetPublicNotice(), "New notice");
  // A script's request: the event for the name asked for, exactly.
  family.RequestFamilyMiniInfo("Wolves", 9);
  Forget();
  family.OnMiniInfoRsp(Body(MiniAnswer(0, 9, MiniInfo(kOtherFamily, "wolves", 5, 2))));
  // The comparison is case-sensitive, and a name that does not match leaves the request standing,
  // as the next answer still raises the event.
  EXPECT_TRUE(Events().empty());
  family.OnMiniInfoRsp(Body(MiniAnswer(0, 9, MiniInfo(kOtherFamily, "Wolves", 5, 2))));
  EXPECT_EQ(Events(), std::vector<std::string>{"FamilyMiniInfoRsp(record)"});
  // An error shows its hint and nothing else.
  Forget();
  family.OnMiniInfoRsp(Body(MiniAnswer(21, 9, MiniInfo(kOtherFamily, "Wolves", 5, 2))));
  // An error here goes through the hint hook; the notice and council answers use the text hook for
  // theirs.
  EXPECT_EQ(Hooked::texts, std::vector<std::string>{"13:hint 21"});
  EXPECT_TRUE(Events().empty());
}

TEST_F(FamilyManagement, MiniInfoRecordCarriesEveryArray) {
  const Bytes info = MiniInfo(kOtherFamily, "Wolves", 5, 2);
  const LUA_FAMILY_MINI_INFO r = FamilySystem::MiniInfoRecord(Body(info));
  EXPECT_EQ(r.ullFamily_rid.ToValue(), kOtherFamily);
  EXPECT_STREQ(r.szCreator_name, "Creator");
  EXPECT_STREQ(r.szFamily_flag_name, "Q");
  EXPECT_EQ(r.iMember_count, 17);
  EXPECT_EQ(r.iMember_online, 6);
  EXPECT_EQ(r.iAverage_level, 33);
  EXPECT_EQ(r.iFortwar_level, 0);
  EXPECT_EQ(r.dwFort_count, 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(r.GetFortInfo(i).dwFort_id, 200 + i) << i;
  // There are five forts, 0 to 4; an index past them gives an empty entry.
  EXPECT_EQ(r.GetFortInfo(5).dwFort_id, 0);
  EXPECT_EQ(r.GetCapitolInfo(4).dwCapitol_tid, 304);
  EXPECT_EQ(r.GetInstanceInfo(1).ullRid.ToValue(), 0x601u);
  // The building levels were filled with their own index, so slot 15 must read 15.
  EXPECT_EQ(r.GetBuildingLv(15), 15);
  EXPECT_EQ(r.GetTotemInfo(0).iPos_y, 6);
  EXPECT_STREQ(r.szScar_family_name, "Scar");
  EXPECT_EQ(r.dwChallenge_refuse_time, 12);
  // skill_num 2 still gives all eight skill slots.
  EXPECT_EQ(r.iSkill_num, 2);
  // The last slot was written as 10 * (7 + 1) = 80.
  EXPECT_EQ(r.GetSkillInfo(7).dwSkill_level, 80u);
}

// ---- challenge timers: start delay 10, portal open 20, end 60, portal close 40, protection 30 (minutes)

TEST_F(FamilyManagement, ChallengeTimersFollowTheTablesMinutes) {
  // The fixture's clock starts at this same second, so each time below can be read as seconds
  // after the launch.
  const uint32_t t0 = 1700000000;
  // Before the table is loaded the timers have no minutes to work with and answer 0.
  EXPECT_EQ(FamilySystem::GetChallengeFamilyRid(), 0u);
  EXPECT_EQ(FamilySystem::GetChallengePortalRemainTime(true), 0);
  auto cfg = tabletest::StoredTables::Writer<AxFamilyChallengeCfgTable>();
  const size_t row = cfg.AddRecord();
  // The five values go in the order of the heading above, four bytes apart. In seconds they are
  // 600, 1200, 3600, 2400 and 1800.
  for (const auto& [at, v] : std::vector<std::pair<size_t, int32_t>>{{0, 10}, {4, 20}, {8, 60}, {12, 40}, {16, 30}})
    cfg.PutI32(row, at, v);
  tables.Load<AxFamilyChallengeCfgTable>(cfg);
  EXPECT_EQ(FamilySystem::GetChallengePortalRemainTime(true), -2);  // no record: all times 0
  EXPECT_EQ(FamilySystem::GetChallengeLaunchRemainTime(true), 0);
  GeFamilyData* record = Record();
  FAMILY_CHALLENGE_INFO c;
  // dst_family_rid is the family we challenged and history the one that challenged us. Both
  // launches get the same second, so one table of cases covers both directions.
  c.dst_family_rid = kOtherFamily;
  c.launch_time = t0;
  c.history.family_rid = 0x5C33;
  c.history.launch_time = t0;
  record->SetChallenge(c);
  struct Case {
    uint32_t since;
    uint64_t ours, theirs;
    int32_t endLeft, portal;
  };
  // A challenge counts from second 600 to 3600, both included, and the end time left is 3600 less
  // the seconds gone. The portal answers -1 before it opens at 1200, then the seconds left until
  // 2400, and -2 once closed. At 1200 that is 2400 - 1200 = 1200, and at 2400 itself it is 0,
  // still open.
  for (const Case& k : std::vector<Case>{{0, 0, 0, 3600, -1},
                                         {600 - 1, 0, 0, 3001, -1},
                                         {600, kOtherFamily, 0x5C33, 3000, -1},
                                         {1200, kOtherFamily, 0x5C33, 2400, 1200},
                                         {2400, kOtherFamily, 0x5C33, 1200, 0},
                                         {2401, kOtherFamily, 0x5C33, 1199, -2},
                                         {3600, kOtherFamily, 0x5C33, 0, -2},
                                         {3601, 0, 0, 0, -2}}) {
    SCOPED_TRACE(k.since);
    clock.Set(t0 + k.since);
    EXPECT_EQ(FamilySystem::GetChallengeFamilyRid(), k.ours);
    EXPECT_EQ(FamilySystem::GetChallengedFamilyRid(), k.theirs);
    EXPECT_EQ(FamilySystem::GetChallengeLaunchRemainTime(true), k.endLeft);
    EXPECT_EQ(FamilySystem::GetChallengePortalRemainTime(true), k.portal);
  }
  // A refusal by the challenged family within the protection hides ours; a result after the
  // launch closes the portal; a refusal of ours protects us.
  clock.Set(t0 + 1200);
  // The refusal is 1799 seconds old, one short of the 1800 of protection, so it still holds.
  c.dst_refuse_time = t0 + 1200 - 1799;
  // The record is given the changed copy each time; editing c alone has no effect on the timers.
  record->SetChallenge(c);
  EXPECT_EQ(FamilySystem::GetChallengeFamilyRid(), 0u);
  EXPECT_EQ(FamilySystem::GetChallengedFamilyRid(), 0x5C33u);
  // Exactly 1800 seconds old, the refusal no longer counts, and our challenge is visible again
  // below.
  c.dst_refuse_time = t0 + 1200 - 1800;
  c.success.result_time = t0 + 1;
  record->SetChallenge(c);
  EXPECT_EQ(FamilySystem::GetChallengeFamilyRid(), kOtherFamily);
  EXPECT_EQ(FamilySystem::GetChallengePortalRemainTime(true), -2);
  // The result was set for our own challenge only. The portal of the other direction stays open
  // with its 1200 seconds.
  EXPECT_EQ(FamilySystem::GetChallengePortalRemainTime(false), 1200);
  c.refuse_time = t0 + 1000;
  record->SetChallenge(c);
  EXPECT_EQ(FamilySystem::GetChallengedFamilyRid(), 0u);
  // The clock stands 200 seconds after this refusal, which leaves 1600 of the 1800.
  EXPECT_EQ(FamilySystem::GetChallengedRefuseRemainTimes(t0 + 1000), 1800 - 200);
  EXPECT_EQ(FamilySystem::GetChallengedRefuseRemainTimes(0), 0);
  // This refusal lies 100 seconds ahead of the clock. It gives 0 and not 1900, so a time from the
  // future does not lengthen the protection.
  EXPECT_EQ(FamilySystem::GetChallengedRefuseRemainTimes(t0 + 1300), 0);
  // Refused 1800 seconds ago, so the protection has just run out.
  EXPECT_EQ(FamilySystem::GetChallengedRefuseRemainTimes(t0 - 600), 0);
}

}  // namespace familymanagetest
