// The local player on an open walk grid with a recording network, recorded scripts, fake
// entities, NPCs and stalls, a manual spell clock and tables 2, 18, 20 and 149: targeting, picks,
// the trackers' arrival rules, the cast driver's range and cancellation rules, the combo, the
// automatic mount, the revive prompt, creation settings and footprints.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/spells/GameSkillTest.h"
#include "GameSource/ZQGameLib/spells/SpellCanCast.h"
#include "GameSource/ZQGameLib/systems/AxSoundManager.h"
#include "GameSource/ZQGameLib/tables/AxMountSoundPriceTables.h"
#include "GameSource/ZQGameLib/tables/AxSpellTables.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "GameSource/ZQGameLib/units/ManState.h"
#include "GameSource/ZQGameLib/units/TargetTrackers.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "GameSource/ZQGameLib/units/UnitServices.h"
#include "PlatformTest.h"
#include "engine/modules/GeScriptModule.h"
#include "engine/util/GeLittleEndian.h"
#include "net/GeNetClock.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/GameSource/ZQGameLib/units/UnitTestSupport.h"
#include "tests/support/LuaRecorder.h"
#include "tests/support/RecordingAudioModule.h"
#include "tests/support/RecordingNetSystem.h"
#include "zqproto.h"

namespace playertest {

using tabletest::StoredTables;

// Cells along one side of the square walk grid, so there are 128 x 128 = 16384 entries; 0 is open
// and 1 is a wall.
constexpr int32_t kGrid = 128;
constexpr uint64_t kMe = 1;
// LoadTables writes both ids into the mount row: kConfiguredSpell at offset 52 and kMountSpell at
// offset 56.
constexpr int32_t kMountSpell = 1600300, kConfiguredSpell = 1600400;

// The hooks are lambdas without captures, so what they answer from and record into lives at
// namespace scope. SetUp resets these values for each test.
AxObjectManager* g_objects = nullptr;
AxMapLogic* g_logic = nullptr;
std::vector<std::string> g_texts;
std::vector<int32_t> g_failures;
// -1 lets a cast start; StartCast passes any other value back to its caller, as the test with 7
// shows.
int32_t g_castCheck = -1;

// The cast check answers g_castCheck; the refusals shown are recorded by their codes.
class FixedCheck : public SpellCanCast {
public:
  int32_t Check(uint32_t, uint32_t, const SpellTarget*, int32_t) override { return g_castCheck; }
};
class FailureNotices : public GameInterface {
public:
  // Turns the shown text back into its code by trying each one in turn. If two codes shared a
  // text, the lower would be recorded; a text that belongs to no code is ignored.
  void ShowScreenNotice(const char* text, int32_t kind) override {
    for (int32_t code = 0; code < kSpellFailCodes; ++code)
      if (std::string(SpellFailureText(code)) == text) return g_failures.push_back(code);
  }
};
// With 2 the interface takes the loot over and no activation is sent; with 0 the player activates
// the entity itself.
int32_t g_lootAnswer = 0;
int g_castBarHides = 0;
std::vector<std::string> g_pickBars;
// Server seconds in 64 bits, so that the revive test can set the clock beyond INT32_MAX. Run does
// not advance it, which keeps the remaining seconds exact.
int64_t g_now = 1000;
std::vector<int32_t> g_prompts;  // seconds of each revive prompt
std::set<uint64_t> g_mates;
std::map<uint64_t, bool> g_mateHp;
bool g_riding = false;
int32_t g_ridingBuff = 0;
std::vector<uint64_t> g_pitchRequests;
// Ground type 0 means none, and then a foot key leaves no print.
int32_t g_ground = 0;
// The three direction values are copied out, because the hook receives just a pointer to them.
struct Print {
  std::string texture;
  float size;
  bool left;
  float direction[3];
};
std::vector<Print> g_prints;

// The relation test: enemies are listed.
class FakeSkills : public GameSkillTest {
public:
  // Whoever is not in the set counts as no enemy, so friends need no entry.
  bool IsEnemy(uint64_t id) const override { return enemies.count(id) != 0; }
  std::set<uint64_t> enemies;
};

// Builds a complete local player around recorders and hooks. Much of what it sets is process-wide,
// so anything installed in SetUp needs its counterpart in TearDown, or the next test inherits it.
class ManPlayerTest : public ::testing::Test {
protected:
  // The services come first and the player last: creating it and InitLocalPlayer may rely on the
  // map, object manager, scripts, hooks, tables and spells.
  void SetUp() override {
    UnitTestActor::Install();
    cells.assign(size_t(kGrid) * kGrid, 0);
    SetCurrentMapFolderName("uncached");
    logic = std::make_unique<AxMapLogic>();
    logic->LoadOrBuildNaviQuad(MapWalkGrid{cells.data(), kGrid, 100.0f});
    // The map source reads g_logic and not the member, so a test that replaces logic must set
    // g_logic as well.
    g_logic = logic.get();
    SetCurrentMapLogicSource([] { return g_logic; });
    objects = std::make_unique<AxObjectManager>();
    g_objects = objects.get();
    SetMainPlayerIdSource([] { return kMe; });
    UnitWorldHooks world;
    world.objectManager = [] { return g_objects; };
    SetUnitWorldHooks(world);
    // The starting tick; Run advances the clock from here.
    SetClientTick(1000);

    scripts = GeScriptModuleLuaImpl::Instance();
    scripts->Init(nullptr);
    recorder = std::make_unique<LuaRecorder>(scripts->GetLuaState());
    ASSERT_TRUE(recorder->Install());
    ASSERT_TRUE(recorder->Define("FireEvent"));
    // Drops whatever installing and defining may have recorded, so tests see only later calls.
    recorder->Clear();

    g_texts.clear(), g_failures.clear(), g_pickBars.clear(), g_prompts.clear(), g_prints.clear();
    g_mates.clear(), g_mateHp.clear(), g_pitchRequests.clear();
    g_castCheck = -1, g_lootAnswer = 0, g_castBarHides = 0, g_now = 1000, g_riding = false, g_ridingBuff = 0;
    g_ground = 0;
    LocalPlayerHooks hooks;
    hooks.showGameText = [](const char* key) { g_texts.emplace_back(key); };
    hooks.handleLoot = [](uint8_t, int32_t, int32_t, uint64_t) { return g_lootAnswer; };
    hooks.hideCastBar = [] { ++g_castBarHides; };
    hooks.startPickBar = [](const char* name) { g_pickBars.emplace_back(name); };
    hooks.serverSeconds = [] { return g_now; };
    hooks.showRevivePrompt = [](const uint8_t*, int32_t, int32_t seconds) { g_prompts.push_back(seconds); };
    hooks.isTeammate = [](uint64_t id) { return g_mates.count(id) != 0; };
    // The map's index operator adds a false entry for an unknown id, so a teammate nobody
    // described counts as having no hit points.
    hooks.teammateHasHitPoints = [](uint64_t id) { return g_mateHp[id]; };
    // Two answers in one: the buff goes out through the reference, and the result says whether
    // there is a riding item.
    hooks.ridingItem = [](int32_t& buff) {
      buff = g_ridingBuff;
      return g_riding;
    };
    hooks.requestPitchData = [](uint64_t id) { g_pitchRequests.push_back(id); };
    hooks.groundType = [](float, float) { return g_ground; };
    // Accepts any index and builds the texture from it: index 0 gives "print0" and size 10. Since
    // nothing is refused here, the limit on indices that the footprint test sees must come from
    // the player.
    hooks.footprintEntry = [](const Unit*, int32_t index, std::string& texture, float& size) {
      texture = "print" + std::to_string(index);
      size = float(10 + index);
      return true;
    };
    hooks.addFootprint = [](const GePoint3&, const float* rotation, bool left, const char* texture, float size) {
      g_prints.push_back({texture, size, left, {rotation[0], rotation[1], rotation[2]}});
    };
    SetLocalPlayerHooks(hooks);
    // The checker is a process-wide service. The one replaced is kept and handed back in TearDown.
    previousChecker = SpellCanCastInstance::Instance().ReplaceChecker(std::make_unique<FixedCheck>());
    SpellCanCastInstance::Instance().ResetReports();
    SetGameInterface(&notices);

    tables = std::make_unique<StoredTables>();
    LoadTables();
    // The spell file holds just four zero bytes; the loop after loading gives spell 100 and the
    // mount spell a property if they have none.
    tabletest::PutTable("spell.test", std::vector<uint8_t>(4, 0));
    NiPointer<UBinaryReader> reader = new UBinaryReader;
    spells = new USpellManager;
    if (reader->Open("Data\\Table\\spell.test")) spells->LoadSpellProperties(*reader);
    // Predicted casts need a property.
    for (const int32_t id : {100, int32_t(ManPlayer::kMountSpell)})
      if (!spells->FindSpellProperty(id)) spells->AddSpellProperty(spells->GetEffectResId(id), id);
    SetCurrentSpellManager(spells);
    skills = std::make_unique<FakeSkills>();
    // The skill rules see the entity manager's entities and a ready script.
    SkillTestWorldHooks skillHooks;
    // Unknown ids answer false and leave the output untouched. For known ones a nonzero disabled
    // value means busy, and being the player's own means usable.
    skillHooks.findEntity = [](uint64_t id, SkillTestEntity& out) {
      const AxEntity* entity = GetEntityMng()->Find(id);
      if (!entity) return false;
      out.sequence = entity->GetCurrentSequence(), out.busy = entity->GetDisabled() != 0, out.usable = entity->IsMine();
      return true;
    };
    skillHooks.scriptReady = [] { return true; };
    SetSkillTestWorldHooks(skillHooks);
    // The controller is shared, so a move or cast queued by an earlier test would otherwise be
    // carried into this one.
    GetCastSpellController()->ResetNextActions();

    // The player stands at (1000, 1000); the distances in the tests are measured from there, so a
    // unit at x = 1400 is 400 away.
    me = Make<ManPlayer>(kObjManPlayer, kMe, 1000.0f, 1000.0f);
    me->InitLocalPlayer();
  }

  // Entities leave the entity manager by id before the object manager that created them is
  // destroyed. The player belongs to the object manager too, so its pointer is only cleared, not
  // deleted.
  void TearDown() override {
    for (uint64_t id : entities) GetEntityMng()->RemoveById(id), RemoveEntityData(id);
    entities.clear();
    me = nullptr;
    objects.reset();
    skills.reset();
    SetSkillTestWorldHooks(SkillTestWorldHooks());
    SetCurrentSpellManager(nullptr);
    spells = nullptr;
    tables.reset();
    SpellCanCastInstance::Instance().ReplaceChecker(std::move(previousChecker));
    SetGameInterface(nullptr);
    SetLocalPlayerHooks(LocalPlayerHooks());
    SetUnitWorldHooks(UnitWorldHooks());
    SetMainPlayerIdSource(nullptr);
    SetCurrentMapLogicSource(nullptr);
    g_logic = nullptr;
    g_objects = nullptr;
    recorder.reset();
    // Key states are global; without this a mouse button pressed in one test would still be down
    // in the next.
    platform::test::ResetKeyState();
    UnitTestActor::Uninstall();
  }

  // Values are written at byte offsets of the stored rows, so the numbers here must agree with the
  // record layouts the tables read.
  void LoadTables() {
    auto spellRows = StoredTables::Writer<AxDataResSpellTable>();
    // Each entry is id, minimum and maximum range. Spell 100 reaches from 100 to 500, the numbers
    // behind the range tests below.
    for (const auto& [id, lo, hi] : std::vector<std::tuple<int32_t, int32_t, int32_t>>{
             {100, 100, 500}, {1000100, 0, 200}, {kMountSpell, 0, 100000}, {kConfiguredSpell, 0, 300}}) {
      const size_t r = spellRows.AddRecord();
      spellRows.PutI32(r, 0, id);
      spellRows.PutI32(r, 44, lo);
      spellRows.PutI32(r, 48, hi);
    }
    tables->Load<AxDataResSpellTable>(spellRows);
    auto mounts = StoredTables::Writer<AxMountConfigTable>();
    const size_t m = mounts.AddRecord();
    mounts.PutI32(m, 52, kConfiguredSpell);
    mounts.PutI32(m, 56, kMountSpell);
    tables->Load<AxMountConfigTable>(mounts);
    auto npcs = StoredTables::Writer<GeNPCInfoTable>();
    // Row 7 has no talk distance of its own and row 8 has 600; the talk test uses one NPC of each.
    for (const auto& [id, talk] : std::vector<std::pair<int32_t, int32_t>>{{7, 0}, {8, 600}}) {
      const size_t r = npcs.AddRecord();
      npcs.PutI32(r, 0, id);
      npcs.PutI32(r, 56, talk);
    }
    tables->Load<GeNPCInfoTable>(npcs);
    auto triggers = StoredTables::Writer<AxDataEntityCondition>();
    const size_t t = triggers.AddRecord();
    // Key 40 is the trigger row named by the entity state in the pick test.
    triggers.PutKey(t, 40);
    triggers.PutI32(t, 4, 700);
    tables->Load<AxDataEntityCondition>(triggers);
  }

  // The cast is unchecked, so T must match the object kind that is passed. The id is set and
  // registered before anything else, which lets lookups by id find the unit.
  template <class T = Man>
  T* Make(int32_t type, uint64_t id, float x, float y) {
    auto* unit = static_cast<T*>(objects->Create(type));
    unit->SetId(id);
    objects->RegisterId(id, unit->GetHandle());
    unit->SetActor(new UnitTestActor);
    unit->SetPosition(GePoint3{x, y, 0.0f});
    // Decided at compile time, because entities that are not a Man do not need these members. A
    // Man starts out standing and idle, a clear starting point for state changes.
    if constexpr (std::is_base_of_v<Man, T>) {
      unit->SetBasicState(EXPORT_STATE_STOP);
      unit->SetActionState(EXPORT_STATE_IDLE);
      unit->SetMoveSpeed(450.0f);
    }
    return unit;
  }
  // A static NPC (record kind 2) of the NPC table row.
  Man* Npc(uint64_t id, float x, float y, int32_t row = 7) {
    // Gives the unit the data that makes it a static NPC: an all-zero state block of kind 2, then
    // the row that supplies its talk distance.
    Man* npc = Make(kObjManNPC, id, x, y);
    GeNPCData* data = GetOrCreateNPCData(id);
    const uint8_t block[71] = {};
    data->SetState(2, block, sizeof block);
    data->SetTemplateId(row);
    return npc;
  }
  template <class T>
  T* Entity(int32_t type, uint64_t id, float x, float y) {
    // Also enters the object in the entity manager, where the skill hook looks it up, and notes
    // its id so that TearDown removes it again.
    T* entity = Make<T>(type, id, x, y);
    GetEntityMng()->Add(entity);
    entities.push_back(id);
    return entity;
  }
  // Frames of the player's update at 50 ticks per second.
  void Run(float seconds, int frames) {
    for (int i = 0; i < frames; ++i) {
      // The clock moves before the update, so the frame sees its own time. 0.02 seconds is one
      // tick and 1.1 seconds is 55; frames under a hundredth of a second round to no tick at all.
      SetClientTick(GetClientTick() + uint32_t(std::lround(seconds * 50.0f)));
      me->Update(seconds);
    }
  }
  std::vector<LuaRecorder::Call> Events(const std::string& name) const {
    // The event name is the first argument of FireEvent, so the event's own values begin at
    // args[1].
    std::vector<LuaRecorder::Call> out;
    for (const LuaRecorder::Call& c : recorder->Calls())
      if (c.name == "FireEvent" && !c.args.empty() && c.args[0].text == name) out.push_back(c);
    return out;
  }
  std::vector<RecordingNetSystem::Message> SentOf(int id) const {
    // Returns copies in sending order, so they remain usable after net.Clear().
    std::vector<RecordingNetSystem::Message> out;
    for (const auto& m : net.Sent())
      if (m.id == id) out.push_back(m);
    return out;
  }

  // Declared first and therefore destroyed last, after the objects that may still send through it.
  RecordingNetSystem net;
  std::vector<uint8_t> cells;
  std::unique_ptr<AxMapLogic> logic;
  FailureNotices notices;
  std::unique_ptr<SpellCanCast> previousChecker;
  std::unique_ptr<AxObjectManager> objects;
  std::unique_ptr<StoredTables> tables;
  NiPointer<USpellManager> spells;
  std::unique_ptr<FakeSkills> skills;
  GeScriptModuleLuaImpl* scripts = nullptr;
  std::unique_ptr<LuaRecorder> recorder;
  ManPlayer* me = nullptr;
  std::vector<uint64_t> entities;
};

// ---- targets

TEST_F(ManPlayerTest, SelectingAUnitFollowsItsStateAndRelation) {
  Man* hidden = Make(kObjManOther, 20, 1100.0f, 1000.0f);
  hidden->SetSelectableBit(false, 1);
  Man* born = Make(kObjManNPC, 21, 1100.0f, 1000.0f);
  born->SetActionState(EXPORT_STATE_BORN);
  Make(kObjManNPC, 22, 1100.0f, 1000.0f);
  Make(kObjManOther, 23, 1100.0f, 1000.0f);
  // Only 22 is an enemy. Unit 23 stands in the same place, so the relation alone explains why one
  // selection asks for the attack stance and the other does not.
  skills->enemies = {22};
  // The attack stance is asked for through the state change (a player without a weapon stays).
  static int stateChanges;
  // A static counter is used because the sink's lambda has no captures. It counts the trace step
  // by name, which shows the request even if the state itself stays the same.
  SetGameCallTraceSink([](const char* step) {
    if (std::string(step) == "Man::ChangeState") ++stateChanges;
  });
  const struct {
    uint64_t id;
    uint64_t target;  // after the selection
    bool event;       // "TargetChange" fired
    bool stance;      // the attack state asked for
  } kCases[] = {
      {20, 0, false, false},  // not selectable
      {21, 0, false, false},  // being born
      {23, 23, true, false},  // a friend
      {22, 22, true, true},   // an enemy in view
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.id);
    // Deselecting comes before the recorder and counter are cleared, so that only the selection
    // itself is measured.
    me->SetTarget(0, false);
    recorder->Clear();
    stateChanges = 0;
    me->SetTarget(c.id, false);
    EXPECT_EQ(me->GetTargetId(), c.target);
    const auto events = Events("TargetChange");
    ASSERT_EQ(events.size(), c.event ? 1u : 0u);
    // The id goes as an AxIdType copy (read by the script module's tests); never as a number.
    if (c.event) { EXPECT_NE(events[0].args[1].type, LUA_TNUMBER); }
    EXPECT_EQ(stateChanges, c.stance ? 1 : 0);
  }
  SetGameCallTraceSink(nullptr);
  // A player in view gets the view request of sub-kind 14, an NPC 15.
  net.Clear();
  // The loop ended with 22 selected. Taking 23 first makes both calls real changes of target, each
  // with its own request.
  me->SetTarget(23, false);
  me->SetTarget(22, false);
  const auto players = SentOf(SCENE_MSGID_ACTOR_INFO_REQ), npcs = SentOf(SCENE_MSGID_NPC_INFO_REQ);
  ASSERT_EQ(players.size(), 1u);
  ASSERT_EQ(npcs.size(), 1u);
  ASSERT_GE(players[0].body.size(), 258u);
  EXPECT_EQ(players[0].body[0], 14);
  EXPECT_EQ(players[0].body[1], 1);
  // The body holds the sub-kind in byte 0, a 1 in byte 1 and the target's id as eight
  // little-endian bytes from offset 2.
  EXPECT_EQ(GetLeU64(players[0].body.data(), 2), 23u);
  EXPECT_EQ(npcs[0].body[0], 15);
}

TEST_F(ManPlayerTest, TheTargetIsDroppedFarAwayDyingOrGoneUnlessATeammateWithHitPoints) {
  const struct {
    const char* why;
    float x;
    bool dying, gone, mate, hp;
    bool kept;
  } kCases[] = {
      {"near", 1000.0f, false, false, false, false, true},
      {"beyond 4500", 6000.0f, false, false, false, false, false},
      {"a teammate far away", 6000.0f, false, false, true, false, true},
      {"dying", 1000.0f, true, false, false, false, false},
      {"gone", 1000.0f, false, true, false, false, false},
      {"a teammate gone with hit points", 1000.0f, false, true, true, true, true},
      {"a teammate gone without", 1000.0f, false, true, true, false, false},
  };
  // Each case gets a fresh id, 31 to 37, so teammates entered by earlier cases have no effect on
  // later ones.
  uint64_t id = 30;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.why);
    // The column x is a distance: 6000 puts the unit at 7000, beyond the limit of 4500.
    Man* other = Make(kObjManOther, ++id, 1000.0f + c.x, 1000.0f);
    if (c.mate) g_mates.insert(id);
    g_mateHp[id] = c.hp;
    me->SetTarget(id, false);
    // Even the unit 6000 away can be selected. It is the player's next update that checks the
    // target and drops it.
    ASSERT_EQ(me->GetTargetId(), id);
    if (c.dying) other->SetActionState(EXPORT_STATE_DYING);
    // Removes the object itself, so the id can no longer be found; a teammate's id then survives
    // only if the hook reports hit points.
    if (c.gone) objects->Remove(other->GetHandle());
    Run(0.02f, 1);
    EXPECT_EQ(me->GetTargetId(), c.kept ? id : 0u);
  }
}

TEST_F(ManPlayerTest, AHitSelectsTheAttackerAndWhileDeadEndsTheCast) {
  Make(kObjManNPC, 40, 1100.0f, 1000.0f);
  me->OnHit(40);
  EXPECT_EQ(me->GetTargetId(), 40u);
  EXPECT_EQ(me->GetLastAttackerNpc(), 40u);
  me->OnHit(kMe);  // its own id never becomes a target
  EXPECT_EQ(me->GetTargetId(), 40u);
  me->ForgetAttacker(40);
  EXPECT_EQ(me->GetLastAttackerNpc(), 0u);

  // Held by a smart pointer here, so its final state can still be read after the player has let go
  // of it.
  NiPointer<USpellInstance> cast = new USpellInstance(100);
  cast->SetState(USpellInstance::kWindUp);
  me->SetCastInstance(cast);
  // The same attacker hits again, but now the player is dead: the cast is finished and released,
  // and the cast bar is hidden once.
  me->SetDead(true);
  me->OnHit(40);
  EXPECT_FALSE(me->HasCastInstance());
  EXPECT_TRUE(cast->IsFinished());
  EXPECT_EQ(g_castBarHides, 1);
}

// ---- picks

TEST_F(ManPlayerTest, PicksRefuseWrongStatesAndTheLastPickedEntity) {
  auto* trigger = Entity<AxTriggerEntity>(kObjTriggerEntity, 50, 1100.0f, 1000.0f);
  trigger->SetName("the chest");
  // Trigger row 40 (no transfer conditions).
  const uint8_t row40[4] = {40, 0, 0, 0};
  GetOrCreateEntityData(50)->SetState(5, row40, sizeof row40);
  // In this action state the pick is refused with a text, before any tracker is set.
  me->SetActionState(EXPORT_STATE_PITCH);
  me->PickEntity(50);
  EXPECT_EQ(g_texts, (std::vector<std::string>{"PICK_ERROR_IN_WRONG_ACTION_STATE"}));
  EXPECT_EQ(me->GetTargetTracker(), nullptr);
  me->SetActionState(EXPORT_STATE_IDLE);

  // Within reach: the tracker's start reaches it at once; the trigger puts the player into the
  // pick state with the pick bar and becomes the last picked entity.
  me->PickEntity(50);
  EXPECT_EQ(me->GetActionStateId(), EXPORT_STATE_PICK);
  EXPECT_EQ(g_pickBars, (std::vector<std::string>{"the chest"}));
  EXPECT_EQ(me->GetLastPicked(), 50u);
  EXPECT_EQ(SentOf(SCENE_MSGID_ENTITY_ACTIVATE).size(), 1u);
  // Picked last (still picking): refused with its text, no walk.
  g_texts.clear();
  // Removes any tracker left from the first pick, so that a null tracker afterwards proves the
  // refused pick started no walk.
  me->SetTargetTracker(nullptr);
  me->PickEntity(50);
  EXPECT_EQ(g_texts, (std::vector<std::string>{"PICK_ERROR_SAME_TARGET"}));
  EXPECT_EQ(me->GetTargetTracker(), nullptr);
  EXPECT_EQ(SentOf(SCENE_MSGID_ENTITY_ACTIVATE).size(), 1u);
  // Cancelling in the pick state interrupts with 6032 (one byte 0).
  net.Clear();
  EXPECT_TRUE(me->CancelPick());
  const auto cancels = SentOf(REQ_SPELL_CANCEL);
  ASSERT_EQ(cancels.size(), 1u);
  ASSERT_FALSE(cancels[0].body.empty());
  EXPECT_EQ(cancels[0].body[0], 0);
  // Leaving the pick state forgets the last picked entity.
  me->SetActionState(EXPORT_STATE_IDLE);
  EXPECT_NE(me->GetLastPicked(), 50u);
  me->SetActionState(EXPORT_STATE_IDLE);
  EXPECT_FALSE(me->CancelPick());
}

TEST_F(ManPlayerTest, LootTheInterfaceTakesOverIsNotActivated) {
  Entity<Trophy>(kObjTrophy, 51, 1100.0f, 1000.0f);
  net.Clear();
  g_lootAnswer = 2;
  // True means the entity was dealt with, not that a message went out: both loot answers give
  // true, but only 0 sends the activation.
  EXPECT_TRUE(me->OnEntityReached(51));
  EXPECT_EQ(SentOf(SCENE_MSGID_ENTITY_ACTIVATE).size(), 0u);
  g_lootAnswer = 0;
  EXPECT_TRUE(me->OnEntityReached(51));
  EXPECT_EQ(SentOf(SCENE_MSGID_ENTITY_ACTIVATE).size(), 1u);
  EXPECT_NE(me->GetActionStateId(), EXPORT_STATE_PICK) << "loot is picked without the pick state";
  // An id without an entity answers false.
  EXPECT_FALSE(me->OnEntityReached(999));
}

// ---- trackers

TEST_F(ManPlayerTest, TrackersAcceptARepeatedPointOnlyBeforeTheyBeganAndNeverTheOrigin) {
  PosTargetTracker tracker(GePoint3{0.0f, 0.0f, 0.0f});
  const GePoint3 p{500.0f, 600.0f, 0.0f};
  EXPECT_TRUE(tracker.AcceptPoint(p));
  EXPECT_TRUE(tracker.AcceptPoint(p)) << "before the start every point is new";
  GePoint3 out;
  // Begin is the dividing line. The first point after it is still accepted, and from then on a
  // point equal to the last one is refused; a difference of one unit in y is enough to count as
  // new.
  tracker.Begin(out);
  EXPECT_TRUE(tracker.AcceptPoint(p));
  EXPECT_FALSE(tracker.AcceptPoint(p));
  EXPECT_TRUE(tracker.AcceptPoint(GePoint3{500.0f, 601.0f, 0.0f}));
  // The height does not help: x and y both 0 is what makes the point invalid.
  EXPECT_FALSE(tracker.AcceptValidPoint(GePoint3{0.0f, 0.0f, 5.0f}));
  // An entity lying at the origin is never walked to.
  Entity<Trophy>(kObjTrophy, 52, 0.0f, 0.0f);
  EntityTargetTracker entity(52);
  entity.SetOwner(me);
  EXPECT_FALSE(entity.GetTargetPosition(out));
  // An entity at the origin gives no point but keeps the tracker alive, whereas an entity that
  // cannot be found finishes it.
  EXPECT_FALSE(entity.IsFinished());
  // A lost entity finishes with a stop and its text.
  EntityTargetTracker lost(53);
  lost.SetOwner(me);
  EXPECT_FALSE(lost.GetTargetPosition(out));
  EXPECT_TRUE(lost.IsFinished());
  EXPECT_TRUE(lost.IsStopRequested());
  EXPECT_EQ(g_texts.back(), "PICK_ERROR_NO_TARGET");
}

TEST_F(ManPlayerTest, ReleasingTheButtonFinishesTheCursorTrackerWithoutAStop) {
  NiPointer<CursorTargetTracker> tracker = new CursorTargetTracker(GePoint3{2000.0f, 1000.0f, 0.0f});
  // The button must be down before the tracker is handed over, because a released button ends it
  // at the next request for a point.
  platform::test::SetKeyState(VK_LBUTTON, true);
  me->SetTargetTracker(tracker);
  EXPECT_TRUE(me->IsMoving());
  EXPECT_TRUE(tracker->HoldsMoveState());
  platform::test::SetKeyState(VK_LBUTTON, false);
  GePoint3 out;
  EXPECT_FALSE(tracker->GetTargetPosition(out));
  EXPECT_TRUE(tracker->IsFinished());
  // Finished without a stop request, so letting go of the button does not itself halt the walk.
  EXPECT_FALSE(tracker->IsStopRequested());
  // A point outside the map is never a target.
  CursorTargetTracker outside(GePoint3{-50.0f, 10.0f, 0.0f});
  EXPECT_FALSE(outside.GetTargetPosition(out));
}

// Records the loops' volumes beside their plays and stops.
class LoopAudio : public RecordingAudioModule {
public:
  // Writes into the same list as plays and stops, which keeps their order testable. %g prints a
  // quarter as "0.25" and full volume as "1".
  bool SetEvent3DVolume(int32_t id, float volume) override {
    char text[48];
    std::snprintf(text, sizeof text, "volume %d %g", id, volume);
    calls.push_back(text);
    return true;
  }
};

// Riding starts the mount's standing and moving loops at the player; they follow its basic state,
// cross-fading over one second, and getting down stops them.
TEST_F(ManPlayerTest, TheMountsLoopsFollowTheRiderAndCrossFade) {
  auto keys = StoredTables::Writer<AxSoundEventTable>();
  // Sound keys are built from the mount's number. Only mount 9 has entries, so changing to mount 4
  // stops the old loops and starts none.
  for (const auto& [key, event] : {std::pair{"IDM_9", "mount/idle9"}, std::pair{"MOM_9", "mount/move9"}}) {
    const size_t r = keys.AddRecord();
    keys.PutText(r, 0, key);
    keys.PutText(r, 4, event);
    keys.PutText(r, 8, "Generic");
  }
  tables->Load<AxSoundEventTable>(keys);
  LoopAudio audio;
  SetSoundAudioModule(&audio);
  SoundUnitHooks units;
  units.localPlayerId = [] { return kMe; };
  // Tells the sounds where the player is and how it moves: 1 for standing, 2 for moving, 0 for any
  // other state. False means there is no such unit.
  units.findUnit = [](uint64_t id, GePoint3& at, int32_t& state) {
    const Man* man = dynamic_cast<const Man*>(g_objects ? g_objects->FindById(id) : nullptr);
    if (!man) return false;
    at = man->GetPosition();
    const int32_t basic = man->GetBasicStateId();
    state = basic == EXPORT_STATE_STOP ? 1 : basic == EXPORT_STATE_MOVE ? 2 : 0;
    return true;
  };
  SetSoundUnitHooks(units);
  me->OnCreated();  // the player owns its loops from here
  // Throws away what creation may have played, so the first step starts from an empty list.
  audio.Take();
  struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> calls;
  };
  // Volumes move by elapsed time over one second: 0.25 seconds standing gives 0.25, 1.5 more is
  // capped at 1, and half a second of moving leaves 0.5 on each loop. Positions appear divided by
  // 100, so 1000 reads as 10. Instance numbers keep counting, hence 3 and 4 after mounting again.
  const Step steps[] = {
      {"riding: both loops at the player, silent",
       [&] { me->SetMount(9, false); },
       {"play3d mount/idle9 10 10 0", "play3d mount/move9 10 10 0", "volume 1 0", "volume 2 0"}},
      {"standing a quarter second", [&] { me->Update(0.25f); }, {"volume 1 0.25", "volume 2 0"}},
      {"standing long: the standing loop is full", [&] { me->Update(1.5f); }, {"volume 1 1", "volume 2 0"}},
      {"moving half a second",
       [&] {
         me->SetBasicState(EXPORT_STATE_MOVE);
         me->GetMountSounds().Update(0.5f);
       },
       {"volume 1 0.5", "volume 2 0.5"}},
      {"another mount stops the pair first; it has no loops",
       [&] { me->SetMount(4, false); },
       {"stop 1", "stop 2"}},
      {"riding again, then getting down",
       [&] {
         me->SetMount(9, false);
         me->SetMount(0, false);
       },
       {"play3d mount/idle9 10 10 0", "play3d mount/move9 10 10 0", "volume 3 0", "volume 4 0", "stop 3", "stop 4"}},
      {"on foot nothing follows", [&] { me->Update(0.5f); }, {}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    std::vector<std::string> calls = audio.Take();
    // Position updates are the audio module's business; only plays, stops and volumes count here.
    calls.erase(std::remove_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("play3d footstep", 0) == 0; }),
                calls.end());
    EXPECT_EQ(calls, s.calls);
  }
  // -1 means no loop is held once the player is on foot.
  EXPECT_EQ(me->GetMountSounds().GetIdleInstance(), -1);
  SetSoundUnitHooks(SoundUnitHooks());
  SetSoundAudioModule(nullptr);
}

// A voice line of a given event.
class NamedVoice : public AxVoice {
public:
  // Sets the event name directly, so the voice needs no row in a sound table.
  explicit NamedVoice(const char* name) { m_eventName = name; }
};

TEST_F(ManPlayerTest, AnNpcIsTalkedToStandingAt400AndWalkingWithinItsTalkDistance) {
  Man* greeter = Npc(60, 1400.0f, 1000.0f);  // 400 away, no talk distance of its own
  Npc(61, 1500.0f, 1000.0f, 8);              // 500 away, talk distance 600
  RecordingAudioModule audio;
  SetSoundAudioModule(&audio);
  greeter->GetVoice()->SetVoice(AxPlayVoice::kGreetingSlot, new NamedVoice("voice/greet"));
  net.Clear();
  me->ApproachNpc(60, GePoint3{1400.0f, 1000.0f, 0.0f});
  EXPECT_EQ(audio.Take(), std::vector<std::string>{"play3d voice/greet 14 10 0"}) << "the NPC approached greets";
  // The voice is stopped while the local audio module is still installed, and the module is then
  // removed before it goes out of scope.
  greeter->GetVoice()->StopVoice(AxPlayVoice::kGreetingSlot);
  SetSoundAudioModule(nullptr);
  EXPECT_TRUE(me->IsMoving()) << "400 is out of reach while walking";
  EXPECT_TRUE(SentOf(SCENE_MSGID_NPC_TALK_REQ).empty());
  ASSERT_EQ(Events("NpcTrackerStart").size(), 1u);
  // Standing after the walk began: within 1000 it talks.
  me->ChangeState(0, EXPORT_STATE_STOP);
  GePoint3 out;
  auto* tracker = dynamic_cast<NPCTargetTracker*>(me->GetTargetTracker());
  ASSERT_NE(tracker, nullptr);
  // Asking for the next point is what makes the tracker check its distance. False means there is
  // nowhere left to walk, and the talk request was sent during this same call.
  EXPECT_FALSE(tracker->GetTargetPosition(out));
  const auto talks = SentOf(SCENE_MSGID_NPC_TALK_REQ);
  ASSERT_EQ(talks.size(), 1u);
  ASSERT_GE(talks[0].body.size(), 8u);
  EXPECT_EQ(GetLeU64(talks[0].body.data(), 0), 60u);
  EXPECT_EQ(me->GetTargetId(), 60u);

  // The NPC with talk distance 600 is talked to at once from 500, while walking.
  net.Clear();
  // 500 is within this NPC's 600, so the start of the tracker is enough and no second call is
  // needed.
  me->ApproachNpc(61, GePoint3{1500.0f, 1000.0f, 0.0f});
  ASSERT_EQ(SentOf(SCENE_MSGID_NPC_TALK_REQ).size(), 1u);
  EXPECT_EQ(me->GetTargetId(), 61u);
}

TEST_F(ManPlayerTest, AStallOpensWithin800AtTheStartAndWithin200After) {
  Man* owner = Make(kObjManOther, 70, 1700.0f, 1000.0f);
  NiPointer<PitchTargetTracker> stall = new PitchTargetTracker(70);
  // The owner is 700 away, inside the 800 that applies at the start. This direct call makes one
  // request and handing the tracker to the player makes another, which gives the two entries.
  EXPECT_TRUE(stall->OpenIfNear(me));
  me->SetTargetTracker(stall);
  EXPECT_EQ(g_pitchRequests, (std::vector<uint64_t>{70, 70}));
  EXPECT_FALSE(stall->HasBegun()) << "opened at the start, the tracking ended";
  EXPECT_FALSE(me->IsMoving());
  // After the start 700 is not near enough; under 200 it opens.
  g_pitchRequests.clear();
  NiPointer<PitchTargetTracker> later = new PitchTargetTracker(70);
  // At 2000 away the start cannot open the stall, so the tracker begins its walk and the shorter
  // distance applies from here on.
  owner->SetPosition(GePoint3{3000.0f, 1000.0f, 0.0f});
  me->SetTargetTracker(later);
  ASSERT_FALSE(later->IsFinished());
  GePoint3 out;
  owner->SetPosition(GePoint3{1700.0f, 1000.0f, 0.0f});
  // True with a point to walk to: 700 would have been enough at the start, but not any more. At
  // 150 the same call opens the stall and returns false.
  EXPECT_TRUE(later->GetTargetPosition(out));
  EXPECT_TRUE(g_pitchRequests.empty());
  owner->SetPosition(GePoint3{1150.0f, 1000.0f, 0.0f});
  EXPECT_FALSE(later->GetTargetPosition(out));
  EXPECT_EQ(g_pitchRequests, (std::vector<uint64_t>{70}));
}

TEST_F(ManPlayerTest, SpellTrackersFinishOnUnknownKindsAndAreNeverCopied) {
  SpellTargetDesc target;
  // A kind the tracker does not handle ends it with a stop request, instead of leaving the player
  // walking without a goal.
  target.kind = 4;
  NiPointer<SpellTargetTracker> tracker = new SpellTargetTracker(target);
  tracker->SetOwner(me);
  GePoint3 out;
  EXPECT_FALSE(tracker->GetTargetPosition(out));
  EXPECT_TRUE(tracker->IsFinished());
  EXPECT_TRUE(tracker->IsStopRequested());
  // Null is how the tracker refuses to be copied, so callers that queue copies have to allow for
  // it.
  EXPECT_EQ(tracker->Clone(), nullptr);
  // Handed to a walk while a cast runs, nothing is queued for a copy.
  static int queued;
  queued = 0;
  MoveControllerHooks hooks;
  hooks.queueAction = [](TargetTracker*) { ++queued; };
  SetMoveControllerHooks(hooks);
  NiPointer<USpellInstance> cast = new USpellInstance(100);
  cast->SetState(USpellInstance::kRequested);
  me->SetCastInstance(cast);
  target.kind = SpellTargetDesc::kPoint;
  target.point = GePoint3{1500.0f, 1000.0f, 0.0f};
  NiPointer<SpellTargetTracker> walk = new SpellTargetTracker(target);
  // -1 sets every permission bit, so a missing permission cannot be the reason that nothing is
  // queued.
  walk->SetPermissionFlags(-1);
  me->GetMoveController().MoveByTracker(walk);
  EXPECT_EQ(queued, 0);
  // Queueing null is allowed and leaves the move action without a tracker.
  GetCastSpellController()->QueueMove(nullptr);
  EXPECT_EQ(GetCastSpellController()->GetMoveAction().GetTracker(), nullptr);
  // Default hooks replace the counting one, which would otherwise go on being called in later
  // tests.
  SetMoveControllerHooks(MoveControllerHooks());
}

// ---- casting

TEST_F(ManPlayerTest, TheCastDriverDropsWalksStartsOrRefusesByRange) {
  // One target is moved and revived or killed for each case. Spell 100 reaches from 100 to 500, so
  // 300 is in range, 900 calls for a walk and 50 is too near.
  Man* target = Make(kObjManNPC, 80, 1000.0f, 1000.0f);
  SpellTargetDesc unit;
  unit.kind = SpellTargetDesc::kUnit;
  const struct {
    const char* why;
    float x;
    bool dying;
    bool requested;  // 6012 sent
    bool walking;    // a spell tracker installed
    std::vector<int32_t> failures;
  } kCases[] = {
      {"in range", 300.0f, false, true, false, {}},
      {"beyond the maximum: walk", 900.0f, false, false, true, {}},
      {"inside the minimum: too near", 50.0f, false, false, false, {kSpellFailTooNear}},
      {"dying: dropped silently", 300.0f, true, false, false, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.why);
    target->SetPosition(GePoint3{1000.0f + c.x, 1000.0f, 0.0f});
    target->SetActionState(c.dying ? EXPORT_STATE_DYING : EXPORT_STATE_IDLE);
    // The tracker, cast, failures and messages of the previous case are removed first, as each of
    // them is checked again below.
    me->SetTargetTracker(nullptr);
    me->SetCastInstance(nullptr);
    g_failures.clear();
    net.Clear();
    unit.id = 80;
    // -1 means the cast was taken up, not that it was sent. The range and the target's state are
    // judged in the next update, so even the refused cases start this way.
    ASSERT_EQ(me->StartCast(100, unit, true), -1);
    EXPECT_TRUE(me->GetCooldowns()->IsPending(100));
    Run(0.02f, 1);
    EXPECT_EQ(SentOf(REQ_SPELL_CAST).size(), c.requested ? 1u : 0u);
    EXPECT_EQ(dynamic_cast<SpellTargetTracker*>(me->GetTargetTracker()) != nullptr, c.walking);
    EXPECT_EQ(g_failures, c.failures);
    // The cast lives on while it waits for the server or for the walk to end; refused and dropped
    // casts are released.
    EXPECT_EQ(me->HasCastInstance(), c.requested || c.walking);
    if (c.requested) { EXPECT_EQ(me->GetCastInstance()->GetState(), USpellInstance::kRequested); }
    // The pending mark lasts only as long as the walk. It goes away when the request is sent as
    // well as when the cast is given up.
    if (!c.walking) { EXPECT_FALSE(me->GetCooldowns()->IsPending(100)); }
  }
  // No target description, or a failed check: nothing starts.
  me->SetCastInstance(nullptr);
  // An empty target description answers 0, which is neither a started cast nor a code from the
  // check.
  EXPECT_EQ(me->StartCast(100, SpellTargetDesc(), true), 0);
  g_castCheck = 7;
  EXPECT_EQ(me->StartCast(100, unit, true), 7);
  EXPECT_FALSE(me->HasCastInstance());
}

TEST_F(ManPlayerTest, GracesWidenTheMinimumAndTheThreeDimensionalDistanceDecidesTooClose) {
  // The first factor stretches the minimum, 100 x 1.2 = 120; the second shrinks the maximum, 500 x
  // 0.5 = 250. So 240 is in range and 260 is not.
  me->SetRangeGraces(1.2f, 0.5f);
  EXPECT_FLOAT_EQ(me->GetMinRangeGrace(), 1.2f);
  EXPECT_FLOAT_EQ(me->GetMaxRangeGrace(), 0.5f);
  SpellTargetDesc point;
  point.kind = SpellTargetDesc::kPoint;
  point.point = GePoint3{1110.0f, 1000.0f, 0.0f};
  EXPECT_FALSE(me->InCastRange(100, point)) << "110 < 100 x 1.2";
  EXPECT_TRUE(me->IsTooClose(100, point));
  point.point.z = 60.0f;  // 3D distance 125 > 120
  // Still out of range, because this test uses the flat distance of 110. Only IsTooClose takes the
  // height into account, so a point can be out of range without being too close.
  EXPECT_FALSE(me->InCastRange(100, point));
  EXPECT_FALSE(me->IsTooClose(100, point));
  point.point = GePoint3{1240.0f, 1000.0f, 0.0f};
  EXPECT_TRUE(me->InCastRange(100, point)) << "within 500 x 0.5";
  point.point.x = 1260.0f;
  EXPECT_FALSE(me->InCastRange(100, point));
  SpellTargetDesc self;
  self.kind = SpellTargetDesc::kSelf;
  // A cast on oneself has no distance to measure; the minimum of 100 does not apply to it.
  EXPECT_TRUE(me->InCastRange(100, self));
  EXPECT_FALSE(me->IsTooClose(100, self));
  // Graces bounded by 1, not finite counts as 1.
  me->SetRangeGraces(0.5f, 2.0f);
  EXPECT_FLOAT_EQ(me->GetMinRangeGrace(), 1.0f);
  EXPECT_FLOAT_EQ(me->GetMaxRangeGrace(), 1.0f);
  me->SetRangeGraces(std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity());
  EXPECT_FLOAT_EQ(me->GetMinRangeGrace(), 1.0f);
  EXPECT_FLOAT_EQ(me->GetMaxRangeGrace(), 1.0f);
}

TEST_F(ManPlayerTest, CastingTheMountSpellWhileMountedDismounts) {
  // The riding buff: a buff entry of type 4 matching the riding item's buff.
  g_riding = true;
  g_ridingBuff = 0;  // not a mount item: no buff removal
  me->SetMount(3, false);
  me->SetRiding(true);
  SpellTargetDesc self;
  self.kind = SpellTargetDesc::kSelf;
  // StartCast accepts the spell as usual; the next update recognises that the player is riding and
  // dismounts instead of sending the request.
  ASSERT_EQ(me->StartCast(kMountSpell, self, false), -1);
  net.Clear();
  Run(0.02f, 1);
  EXPECT_FALSE(me->HasCastInstance());
  EXPECT_TRUE(SentOf(REQ_SPELL_CAST).empty()) << "the cast turned into a dismount";
  // Not riding: the mount spell is cast.
  me->SetRiding(false);
  me->SetMount(0, false);
  ASSERT_EQ(me->StartCast(kMountSpell, self, false), -1);
  Run(0.02f, 1);
  EXPECT_EQ(SentOf(REQ_SPELL_CAST).size(), 1u);
}

TEST_F(ManPlayerTest, CancellingFollowsThePhase) {
  // Each flag opens one phase: stop ends kWindUp, interrupt ends kWindUpLate and unstarted ends
  // kNotStarted. Only the first two send a cancel message. kRequested and kMoving resist all three
  // flags and answer false.
  const struct {
    int32_t phase;
    bool stop, interrupt, unstarted;
    bool answer, kept, sent;
    std::vector<int32_t> failures;
  } kCases[] = {
      {USpellInstance::kWindUp, false, true, true, true, true, false, {kSpellFailInCast}},
      {USpellInstance::kWindUp, true, false, false, true, false, true, {}},
      {USpellInstance::kWindUpLate, true, false, true, true, true, false, {}},
      {USpellInstance::kWindUpLate, false, true, false, true, false, true, {}},
      {USpellInstance::kNotStarted, true, true, false, false, true, false, {}},
      {USpellInstance::kNotStarted, false, false, true, true, false, false, {}},
      {USpellInstance::kRequested, true, true, true, false, true, false, {}},
      {USpellInstance::kMoving, true, true, true, false, true, false, {}},
  };
  for (const auto& c : kCases) {
    // Prints the phase and the three flags in a row, which identifies the case when a check fails.
    SCOPED_TRACE(::testing::Message() << c.phase << c.stop << c.interrupt << c.unstarted);
    NiPointer<USpellInstance> cast = new USpellInstance(100);
    cast->SetState(c.phase);
    me->SetCastInstance(cast);
    g_failures.clear();
    net.Clear();
    recorder->Clear();
    // The answer does not say that the cast is gone: two of the cases return true and still keep
    // it.
    EXPECT_EQ(me->CancelCurrentSpell(c.stop, c.interrupt, c.unstarted), c.answer);
    EXPECT_EQ(me->HasCastInstance(), c.kept);
    EXPECT_EQ(SentOf(REQ_SPELL_CANCEL).size(), c.sent ? 1u : 0u);
    EXPECT_EQ(g_failures, c.failures);
    EXPECT_EQ(Events("CancelCastSpell").size(), c.phase == 0 && !c.kept ? 1u : 0u);
  }
}

TEST_F(ManPlayerTest, OnlyCareersZeroAndOneCountTheCombo) {
  for (int32_t career = 0; career <= 4; ++career) {
    SCOPED_TRACE(career);
    me->SetCareer(career);
    me->OnCreated();
    me->ResetAttackCombo();
    // Each career's attacks start 100 apart: career 0 at 1000100, career 1 at 1000200, career 4 at
    // 1000500.
    const int32_t base = career * 100 + 1000100;
    EXPECT_EQ(me->GetNormalAttackBase(), base);
    // Counts the three attacks of the chain in order. Careers above 1 stay at step 0 throughout.
    for (int32_t step : {0, 1, 2}) me->CountCombo(base + step);
    if (career <= 1) {
      EXPECT_EQ(me->GetComboStep(), 3);
      me->CountCombo(base + 3);
      EXPECT_EQ(me->GetComboStep(), 1) << "past the length of 3 it starts again";
      me->CountCombo(base + 9);
      EXPECT_EQ(me->GetComboStep(), 0) << "another spell ends the combo";
    } else {
      EXPECT_EQ(me->GetComboStep(), 0);
    }
  }
}

TEST_F(ManPlayerTest, AWalkOfSixWaypointsMountsAFiveNever) {
  g_riding = true;
  // A zig-zag of walls makes routes of many waypoints.
  for (int32_t wall : {12, 16, 20, 24}) {
    for (int32_t y = 0; y < kGrid; ++y) {
      // The gaps alternate: walls 12 and 20 are open at row 126, walls 16 and 24 at row 1. A route
      // through all of them has to cross nearly the whole grid each time.
      const bool open = (wall / 4) % 2 ? y == kGrid - 2 : y == 1;
      cells[size_t(y) * kGrid + size_t(wall)] = open ? 0 : 1;
    }
  }
  logic = std::make_unique<AxMapLogic>();
  logic->LoadOrBuildNaviQuad(MapWalkGrid{cells.data(), kGrid, 100.0f});
  // The old map was destroyed by the assignment above, so the pointer read by the map source has
  // to follow at once.
  g_logic = logic.get();
  me->SetPosition(GePoint3{1000.0f, 3000.0f, 0.0f});
  // Column 14 lies behind the first wall only and column 26 behind all four. The targets are x =
  // 1508 and x = 2756, so the second route has more corners.
  for (int32_t goal : {14, 26}) {
    ASSERT_TRUE(me->GetMoveController().MoveTo(GePoint3{float(goal * 104 + 52), 3000.0f, 0.0f}));
    const int32_t points = me->GetMoveController().GetRoute().WaypointCount();
    static int fires;
    fires = 0;
    // The sink is installed just around TryAutoMount, so only spells fired by that call are
    // counted.
    SetGameCallTraceSink([](const char* step) { fires += std::string(step) == "USpellManager::FireSpell"; });
    me->TryAutoMount();
    SetGameCallTraceSink(nullptr);
    SCOPED_TRACE(points);
    // The expectation follows the waypoints actually found, with six as the first number that
    // mounts.
    EXPECT_EQ(fires, points >= 6 ? 1 : 0);
    me->GetMoveController().StopMove();
    // Back to standing, so the second walk does not begin from the moving state of the first.
    me->ChangeState(0, EXPORT_STATE_STOP);
  }
}

// ---- revive, creation, footsteps, marks

TEST_F(ManPlayerTest, TheRevivePromptComesAfterThreeSecondsWhileItsTimeIsAhead) {
  const uint8_t options[4] = {1, 0, 1, 0};
  // The deadline is an absolute server time, 1030 here. As g_now stands still during Run, the
  // prompt later shows the full 30 seconds.
  me->SetReviveInfo(options, false, int32_t(g_now + 30), 5);
  // Exactly 3.0 seconds is not enough; the tenth of a second that follows takes the wait past
  // three and brings the prompt.
  Run(1.0f, 3);
  EXPECT_TRUE(g_prompts.empty());
  Run(0.1f, 1);
  EXPECT_EQ(g_prompts, (std::vector<int32_t>{30}));
  EXPECT_FALSE(me->IsRevivePromptPending());
  // A time already passed shows nothing.
  me->SetReviveInfo(options, false, int32_t(g_now - 1), 5);
  Run(1.1f, 3);
  EXPECT_EQ(g_prompts.size(), 1u);
  // In a fort state the script hears "FortAlive" with the seconds left.
  me->SetFortState(0);
  me->SetReviveInfo(options, false, int32_t(g_now + 12), 5);
  // A single frame suffices: in a fort state there is no wait of three seconds, and the event
  // replaces the prompt.
  Run(0.02f, 1);
  const auto alive = Events("FortAlive");
  ASSERT_EQ(alive.size(), 1u);
  EXPECT_EQ(alive[0].args[1].number, 12.0);
  EXPECT_EQ(g_prompts.size(), 1u);
  // Far server clocks do not wrap the difference.
  me->ClearFortState(0);
  // The deadline is now 100 seconds in the past. A clock cut to 32 bits would turn negative and
  // make it look far ahead, which would bring up a prompt.
  g_now = int64_t(INT32_MAX) + 100;
  me->SetReviveInfo(options, false, INT32_MAX, 5);
  Run(1.1f, 3);
  EXPECT_EQ(g_prompts.size(), 1u);
  EXPECT_FALSE(me->GetFortState(3));
  // State 7 is outside the accepted range, so setting it has no effect and reading it gives false.
  me->SetFortState(7);
  EXPECT_FALSE(me->GetFortState(7));
}

TEST_F(ManPlayerTest, CreationReadsTheGracesAndTheFootstepEffects) {
  // In Lua 0/0 is not a number and becomes 1; the 0.5 is raised to 1, the lowest factor allowed
  // for the minimum.
  ASSERT_TRUE(recorder->Define("GetMinRangeGrace", "0.5"));
  ASSERT_TRUE(recorder->Define("GetMaxRangeGrace", "0/0"));
  // Only section 3 has both a numeric name and a NifName. Section x is skipped for its name and
  // section 5 for the missing entry.
  const std::string ini = "[3]\r\nNifName=Effect\\step_sand.nif\r\n[x]\r\nNifName=bad.nif\r\n[5]\r\nOther=1\r\n";
  tabletest::PutFile(std::string(tabletest::kConfigFolder) + "SoundWalk.ini", std::vector<uint8_t>(ini.begin(), ini.end()));
  me->SetCareer(1);
  me->OnCreated();
  EXPECT_FLOAT_EQ(me->GetMinRangeGrace(), 1.0f);
  EXPECT_FLOAT_EQ(me->GetMaxRangeGrace(), 1.0f);
  EXPECT_EQ(me->GetComboLength(), 3);
  const auto& steps = me->GetFootstepEffects();
  ASSERT_EQ(steps.count(3), 1u);
  EXPECT_EQ(steps.at(3), "Effect\\step_sand.nif");
  EXPECT_EQ(steps.count(5), 0u);
  // Without the script functions both graces are 1.
  ASSERT_TRUE(recorder->Define("GetMinRangeGrace", "'many'"));
  // 0.8 is kept because the maximum's factor may lie below 1, while the text given for the minimum
  // counts as 1.
  ASSERT_TRUE(recorder->Define("GetMaxRangeGrace", "0.8"));
  me->OnCreated();
  EXPECT_FLOAT_EQ(me->GetMinRangeGrace(), 1.0f);
  EXPECT_FLOAT_EQ(me->GetMaxRangeGrace(), 0.8f);
}

// An actor whose every node stands at one point, turned so that its three axes differ.
class NodeActor : public UnitTestActor {
public:
  bool GetNodeWorldPosition(const char*, GePoint3& out) const override {
    out = GePoint3{5.0f, 6.0f, 7.0f};
    return true;
  }
  bool GetNodeWorldRotation(const char*, GeMatrix3& out) const override {
    // The second axis, (-1, 0, 0), is the direction the test expects. The others are (0, 0, 1) and
    // (0, 1, 0), so picking the wrong axis would be noticed.
    out = GeMatrix3(GePoint3{0.0f, 0.0f, 1.0f}, GePoint3{-1.0f, 0.0f, 0.0f}, GePoint3{0.0f, 1.0f, 0.0f});
    return true;
  }
};

TEST_F(ManPlayerTest, FootprintsSkipIndicesOutsideTheTable) {
  // Keys that have nothing to do with feet are answered with true and leave no print.
  EXPECT_TRUE(me->OnTextKey("attack"));
  g_ground = 0;
  EXPECT_TRUE(me->OnTextKey("foot_l_1")) << "no ground type: nothing";
  EXPECT_TRUE(g_prints.empty());
  g_ground = 2;
  // The test actor has no nodes: the key answers false.
  EXPECT_FALSE(me->OnTextKey("foot_l_1"));
  EXPECT_TRUE(g_prints.empty());
  me->SetActor(new NodeActor);
  // The number in the key counts from 1 and the table from 0, so foot_r_3 gives "print2" and 4 is
  // past the end. Zero, negative, non-numeric and overflowing numbers are refused without a print,
  // yet the key still answers true.
  const struct {
    const char* key;
    bool printed;
    const char* texture;
    bool left;
  } kCases[] = {
      {"foot_l_1", true, "print0", true},   {"foot_r_3", true, "print2", false}, {"foot_r_4", false, "", false},
      {"foot_r_0", false, "", false},       {"foot_r_-2", false, "", false},     {"foot_r_x", false, "", false},
      {"foot_r_99999999999999", false, "", false}, {"foot", false, "", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.key);
    g_prints.clear();
    EXPECT_TRUE(me->OnTextKey(c.key));
    ASSERT_EQ(g_prints.size(), c.printed ? 1u : 0u);
    // The checks below read the first print, which does not exist in the refused cases.
    if (!c.printed) continue;
    EXPECT_EQ(g_prints[0].texture, c.texture);
    EXPECT_EQ(g_prints[0].left, c.left);
    // The print points along the node's local Y axis.
    EXPECT_EQ(g_prints[0].direction[0], -1.0f);
    EXPECT_EQ(g_prints[0].direction[1], 0.0f);
    EXPECT_EQ(g_prints[0].direction[2], 0.0f);
  }
  // Stealthed: the sound only, no print.
  g_prints.clear();
  me->SetStealth(true);
  EXPECT_TRUE(me->OnTextKey("foot_l_1"));
  EXPECT_TRUE(g_prints.empty());
}

TEST_F(ManPlayerTest, ReviveRecordsAreReadWithinTheirLength) {
  std::vector<uint8_t> record(ManPlayer::kReviveRecordSize, 0);
  // The record holds the time at bytes 0 to 3, the options from byte 4, the forced flag at byte 9
  // and the value at byte 14. That last offset is not aligned for an int32_t, which is why memcpy
  // writes it.
  const int32_t time = int32_t(g_now + 20), value = 77;
  std::memcpy(record.data(), &time, 4);
  record[4] = 1, record[7] = 1;
  record[9] = 1;  // forced
  std::memcpy(record.data() + 14, &value, 4);
  // One byte short is refused outright, as is null, and neither leaves a prompt pending.
  EXPECT_FALSE(me->ApplyReviveRecord(record.data(), record.size() - 1));
  EXPECT_FALSE(me->ApplyReviveRecord(nullptr, record.size()));
  EXPECT_FALSE(me->IsRevivePromptPending());
  ASSERT_TRUE(me->ApplyReviveRecord(record.data(), record.size()));
  EXPECT_TRUE(me->IsRevivePromptPending());
  // The forced flag puts the player into fort state 2, so the next frame fires "FortAlive" with
  // 1020 - 1000 = 20 seconds.
  EXPECT_TRUE(me->GetFortState(2));
  Run(0.02f, 1);
  const auto alive = Events("FortAlive");
  ASSERT_EQ(alive.size(), 1u);
  EXPECT_EQ(alive[0].args[1].number, 20.0);
}

TEST_F(ManPlayerTest, ReplacingTheMarkedPlayersKeepsOnlyOthersInView) {
  Man* a = Make(kObjManOther, 90, 1100.0f, 1000.0f);
  Man* b = Make(kObjManOther, 91, 1100.0f, 1000.0f);
  me->SetMarked(91, true);
  // Read after 91 has been marked, so the refresh which that may cause is not counted below.
  const int32_t aNames = a->GetNameRefreshCount(), bNames = b->GetNameRefreshCount();
  // Of the four ids only 90 is taken: the player's own is skipped, and the other two belong to no
  // unit in view.
  const uint64_t ids[] = {90, kMe, ~uint64_t(0), 555};
  EXPECT_EQ(me->ReplaceMarked(ids, 4), 1);
  EXPECT_TRUE(me->IsMarked(90));
  EXPECT_FALSE(me->IsMarked(91));
  EXPECT_FALSE(me->IsMarked(kMe));
  EXPECT_EQ(a->GetNameRefreshCount(), aNames + 1);
  EXPECT_EQ(b->GetNameRefreshCount(), bNames + 1) << "the one dropped is refreshed too";
  // A null list is taken as empty, whatever count comes with it.
  EXPECT_EQ(me->ReplaceMarked(nullptr, 3), 0);
}

TEST_F(ManPlayerTest, TargetValidityAndTheNewMapReset) {
  // Exactly 4500 away is still valid and 4501 is not.
  Man* other = Make(kObjManOther, 95, 1000.0f + 4500.0f, 1000.0f);
  EXPECT_TRUE(me->IsTargetValid(95));
  other->SetPosition(GePoint3{1000.0f + 4501.0f, 1000.0f, 0.0f});
  EXPECT_FALSE(me->IsTargetValid(95));
  other->SetPosition(GePoint3{1100.0f, 1000.0f, 0.0f});
  // Close enough again, so only the dying state can be what makes the target invalid.
  other->SetActionState(EXPORT_STATE_FLYDIE);
  EXPECT_FALSE(me->IsTargetValid(95));
  EXPECT_FALSE(me->IsTargetValid(96));
  other->SetActionState(EXPORT_STATE_IDLE);
  me->SetTarget(95, false);
  me->SetSceneTarget(new NormalSceneTarget(95, GePoint3{}, "Arrow.nif"));
  ASSERT_NE(me->GetSceneTarget(), nullptr);
  EXPECT_EQ(me->GetSceneTarget()->GetTargetId(), 95u);
  // Clears the selected target, the combat target kind, which goes to -1, and the scene target, so
  // nothing points to units of the old map.
  me->ResetForNewMap();
  EXPECT_EQ(me->GetTargetId(), 0u);
  EXPECT_EQ(me->GetCombatTargetKind(), -1);
  EXPECT_EQ(me->GetSceneTarget(), nullptr);
}

}  // namespace playertest
