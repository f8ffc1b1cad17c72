// Characters: the two state layers and what each state allows, the dead check, hits and deaths,
// the knock-back flight, fades and stealth, and actions (stand-ins, layers, speeds, hurt
// reactions, the action end and the carried model) over a recording actor and written tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/systems/AxSoundManager.h"
#include "GameSource/ZQGameLib/tables/AxBuffRes.h"
#include "GameSource/ZQGameLib/tables/AxNpcTables.h"
#include "GameSource/ZQGameLib/tables/AxChatActionTable.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/ui/ZQGameInterface.h"
#include "GameSource/ZQGameLib/units/AppearanceLoader.h"
#include "GameSource/ZQGameLib/units/AxNPCTalkable.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/ManSpellServices.h"
#include "GameSource/ZQGameLib/units/ManState.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "GameSource/ZQGameLib/units/UnitServices.h"
#include "engine/entity/GeEventSet.h"
#include "engine/util/GeSecondsCounter.h"
#include "engine/modules/GeScriptModule.h"
#include "platform/win32/PlatformTest.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/GameSource/ZQGameLib/units/UnitTestSupport.h"
#include "tests/support/ActorTestSupport.h"
#include "tests/support/LuaRecorder.h"
#include "tests/support/RecordingAudioModule.h"
#include "tests/support/SpellEventBuilder.h"
#include "tests/support/BuffTestSupport.h"

namespace mantest {

// The grid is square and stored row by row, so cell (x, y) is the byte at y * kGrid + x.
constexpr int32_t kGrid = 32;
constexpr int32_t kCell = AxMapLogic::kCellSize;
// Gives the middle of a cell, so a character placed there is well inside it. Tests state positions
// as cells this way: C(4) and C(7) are the centres of two cells that are three apart.
constexpr float C(int32_t cell) { return float(cell * kCell + kCell / 2); }

// Appearances: 501 an NPC model with a speed record and the hurt flag, 502 without either, 503
// a model with a knock-back flight time.
// 504 an NPC that never turns.
constexpr int32_t kHurtNpcLook = 501, kPlainNpcLook = 502, kFlyLook = 503, kStillLook = 504;
// Monster rows: 901 plain, 902 with an interaction value.
constexpr int32_t kPlainMonster = 901, kCatchMonster = 902;
constexpr int32_t kMountKind = 7;

// An actor that knows a set of sequences (length, looping) and records what is played.
class SequenceActor : public GeActor {
public:
  struct Seq {
    float length;
    bool loops;
  };
  bool InitFromDesc(const Desc&, bool) override { return true; }
  bool GetAnimationInfo(int32_t s, bool& loops, float& length) const override {
    auto it = seqs.find(s);
    if (it == seqs.end()) return false;
    loops = it->second.loops;
    length = it->second.length;
    return true;
  }
  // Accepts any number, also one that is not in `seqs`, so a wrong choice by the character shows
  // up as a wrong record and not as a refused call. `played` and `speeds` grow together: the same
  // index is the same request.
  bool SetSequence(int32_t s, float speed, float, bool) override {
    primary = s;
    played.push_back(s);
    speeds.push_back(speed);
    return true;
  }
  bool SetSecondarySequence(int32_t s, float speed, float, bool) override {
    secondary = s;
    // A negative number clears the upper layer. It is not recorded as played, so tests that
    // compare the size of `played` count real actions and no clearing.
    if (s >= 0) {
      played.push_back(s);
      speeds.push_back(speed);
    }
    return true;
  }
  // The upper layer wins while it holds a sequence. With primary 100 and secondary 600 the answer
  // is 600, and after the secondary is cleared it is 100 again.
  int32_t GetCurrentSequence() const override { return secondary >= 0 ? secondary : primary; }
  bool SetSequenceFrequency(int32_t s, float v) override {
    frequencies.emplace_back(s, v);
    return true;
  }
  // The actor owns the handler from here on and keeps earlier ones of the same kind, so several
  // listeners of one kind are all called by Fire in the order they were registered.
  bool SetAnimationCallback(int32_t kind, GeEventHandler* h) override {
    handlers[kind].emplace_back(h);
    return true;
  }
  void SetColor(float r, float g, float b, float a) override { colour = GeColor{r, g, b, a}; }
  GeColor GetColor() const override { return colour; }
  void SetFacing(const GePoint& f, bool) override { facing = f; }
  GePoint GetFacing() const override { return facing; }
  GePoint facing{0.0f, 1.0f};
  // Records each call instead of keeping just the last one. The mount tests compare the number of
  // calls before and after a step, which also proves that a step did not seat the rider again.
  void SetRider(const char* model, const char* texture, const char* texture2, int32_t value, float scale) override {
    riders.push_back({model, value, scale});
  }
  struct Rider {
    std::string model;
    int32_t value;
    float scale;
  };
  std::vector<Rider> riders;
  void SetTitleAlpha(float a) override { titleAlpha = a; }
  float GetScale() const override { return scale; }
  void SetSelected(bool on) override { selected = on; }
  // Calls the handlers of the kind directly, so what they change in the character is visible on
  // the next line of the test. A kind nobody registered for has an empty list and nothing happens.
  void Fire(int32_t kind, int32_t sequence) {
    GeEventRecord record;
    record.sequence = sequence;
    for (auto& h : handlers[kind]) h->Handle(record);
  }
  // The most recent request on either layer, or -1 when nothing was played yet. It differs from
  // GetCurrentSequence, which looks at the layers and not at the order of the requests.
  int32_t Last() const { return played.empty() ? -1 : played.back(); }

  std::map<int32_t, Seq> seqs;
  // Both start at -2, a value no test plays, so a layer nobody touched cannot be mistaken for
  // action 0 or for a cleared layer.
  int32_t primary = -2, secondary = -2;
  std::vector<int32_t> played;
  std::vector<float> speeds;
  std::vector<std::pair<int32_t, float>> frequencies;
  std::map<int32_t, std::vector<std::unique_ptr<GeEventHandler>>> handlers;
  GeColor colour{1.0f, 1.0f, 1.0f, 1.0f};
  float titleAlpha = 1.0f;
  float scale = 1.0f;
  bool selected = false;
};

// The sources and hooks that SetUp installs read these at every call. A test changes the local
// player by assigning g_mainId, and 0 means there is none; nothing has to be installed again.
AxMapLogic* g_logic = nullptr;
AxObjectManager* g_objects = nullptr;
uint64_t g_mainId = 0;
// Ids in the order in which the killed and died hooks reported them. SetUp empties both, since
// they outlive a single test.
std::vector<uint64_t> g_killed, g_died;

// Replaces the relation rules by one switch that answers the same for every id. Tests flip `enemy`
// to make the whole surroundings hostile or peaceful without camp or guild data.
class EnemyTest : public GameSkillTest {
public:
  bool IsEnemy(uint64_t id) const override { return enemy; }
  int32_t CanAttack(uint64_t id) const override { return enemy ? 1 : 0; }
  bool enemy = false;
};

// Builds a small world for each test: recording actors, a 32 by 32 map with one blocked cell, an
// object manager, a spell manager that serves as the clock, and written tables. Derived fixtures
// call this SetUp first and add their own hooks on top.
class ManTest : public ::testing::Test {
protected:
  void SetUp() override {
    UnitTestActor::Install();
    InstallGameInterface();
    EntityKindRows().effects[0] = [] { return static_cast<GeEffect*>(new actortest::RecordingEffect); };
    // A fixed seed makes std::rand give the same numbers in each test, so results that depend on
    // chance repeat.
    std::srand(7);
    // The fidget timer is one value shared by the characters, not a field of each. Without this
    // reset the time left over from one test would count in the next.
    ManState::FidgetTimer() = 0.0f;
    WriteTables();
    cells.assign(size_t(kGrid) * kGrid, 0);
    // Row 5, column 8 is index 5 * 32 + 8 = 168. It has to be set before the map logic is built
    // from the cells below. The knock-back test flies along row 5 into it.
    cells[size_t(5) * kGrid + 8] = 1;  // cell (8, 5) blocks
    SetCurrentMapFolderName("uncached");
    logic = std::make_unique<AxMapLogic>();
    logic->LoadOrBuildNaviQuad(MapWalkGrid{cells.data(), kGrid, 100.0f});
    g_logic = logic.get();
    // The lambda reads the global at each call, so clearing g_logic in TearDown is enough to take
    // the map away from code that still asks through it.
    SetCurrentMapLogicSource([] { return g_logic; });
    objects = std::make_unique<AxObjectManager>();
    g_objects = objects.get();
    g_mainId = 0;
    SetMainPlayerIdSource([] { return g_mainId; });
    UnitWorldHooks hooks;
    hooks.objectManager = [] { return g_objects; };
    // The ground is 3 high at every point. A landed character must therefore end with z = 3,
    // although the tests place it at z = 0.
    hooks.groundHeight = [](float, float, float& h) {
      h = 3.0f;
      return true;
    };
    SetUnitWorldHooks(hooks);
    g_killed.clear();
    g_died.clear();
    ManWorldHooks manHooks;
    manHooks.killed = [](uint64_t id) { g_killed.push_back(id); };
    manHooks.died = [](uint64_t id) { g_died.push_back(id); };
    SetManWorldHooks(manHooks);
    // The NiPointer members hold a reference until the fixture itself is destroyed. That is after
    // TearDown has taken both objects out of the global places, so no global is left pointing at a
    // deleted one.
    spells = new USpellManager();
    SetCurrentSpellManager(spells);
    skills = new EnemyTest();
    SetCurrentSkillTest(skills);
  }
  void TearDown() override {
    // The characters go first, while the hooks, the spell manager and the map are still installed.
    // Deleting a character can call out, for example to remove its stall caption, and it must
    // still find these services.
    objects.reset();
    SetGameInterface(nullptr);
    SetCurrentSpellManager(nullptr);
    SetCurrentSkillTest(nullptr);
    SetManWorldHooks(ManWorldHooks());
    SetUnitWorldHooks(UnitWorldHooks());
    SetMainPlayerIdSource(nullptr);
    SetCurrentMapLogicSource(nullptr);
    g_logic = nullptr;
    g_objects = nullptr;
    UnitTestActor::Uninstall();
  }

  // Writes the rows straight at their byte offsets in the stored record layout. A changed offset
  // in a table class has to be followed here, or the tests read zeros.
  void WriteTables() {
    auto looks = tabletest::StoredTables::Writer<AxNPCAppearConTable>();
    const struct {
      int32_t id;
      const char* model;
      uint8_t hurt;
      // Rows that leave this out get 0, so kStillLook is the one look that never turns. It shares
      // the model npc_b with the plain look, which makes the flag their one difference.
      int16_t neverTurn = 0;
    } rows[] = {{kHurtNpcLook, "npc_a", 1}, {kPlainNpcLook, "npc_b", 0}, {kFlyLook, "fly_model", 0},
                {kStillLook, "npc_b", 0, 1}};
    for (const auto& r : rows) {
      const size_t rec = looks.AddRecord();
      looks.PutKey(rec, r.id);
      looks.PutF32(rec, 8, 1.0f);
      // Offset 12 holds the never-turn flag, 24 the model name and 166 the hurt flag. The model
      // name is also the key by which the speed and the flight time of a look are found.
      looks.PutI16(rec, 12, r.neverTurn);
      looks.PutText(rec, 24, r.model);
      looks.PutU8(rec, 166, r.hurt);
    }
    tables.Load<AxNPCAppearConTable>(looks);
    // npc_a: run stride 300 per 1.0 s (reference 400), walk stride 100 per 1.0 s (reference 100).
    auto speeds = tabletest::StoredTables::Writer<AxDataMonsterSpeedTable>();
    const size_t rec = speeds.AddRecord();
    speeds.PutText(rec, 0, "npc_a");
    // Six floats go to offsets 4, 8, 12, 16, 20 and 24 behind the name. Walking is chosen below
    // the middle of the two references, (400 + 100) / 2 = 250, and the animation speed is the move
    // speed divided by the stride per second.
    const float values[] = {300.0f, 1.0f, 400.0f, 100.0f, 1.0f, 100.0f};
    for (int i = 0; i < 6; ++i) speeds.PutF32(rec, uint32_t(4 + 4 * i), values[i]);
    tables.Load<AxDataMonsterSpeedTable>(speeds);
    auto kfm = tabletest::StoredTables::Writer<AxKFMTable>();
    const size_t k = kfm.AddRecord();
    kfm.PutKey(k, "fly_model");
    // The flight time of half a second. Only fly_model gets such a row, so the other looks have no
    // flight time.
    kfm.PutF32(k, 12, 0.5f);
    tables.Load<AxKFMTable>(kfm);
    auto mounts = tabletest::StoredTables::Writer<AxMountKindTable>();
    const size_t m = mounts.AddRecord();
    mounts.PutKey(m, kMountKind);
    // The mount borrows look 501 and through it the model npc_a. A rider therefore moves by
    // npc_a's stride of 300 per second and not by that of a player.
    mounts.PutI32(m, 48, kHurtNpcLook);
    tables.Load<AxMountKindTable>(mounts);
    auto monsters = tabletest::StoredTables::Writer<GeMonsterTypeData>();
    for (const int32_t id : {kPlainMonster, kCatchMonster}) {
      const size_t r = monsters.AddRecord();
      monsters.PutKey(r, id);
      // The interaction value is 1 for kCatchMonster and 0 for kPlainMonster. It decides between
      // use and attack in the interaction test of the monsters.
      monsters.PutI32(r, 36, id == kCatchMonster ? 1 : 0);
    }
    tables.Load<GeMonsterTypeData>(monsters);
  }

  // A character of the type with a sequence actor that knows the usual actions.
  template <class T = Man>
  T* Make(int32_t type, uint64_t id, bool npc = false, uint32_t look = 0) {
    // The cast is unchecked, so `type` has to be the object type whose class is T or derives from
    // it. The object manager owns the result, and tests delete it by handle or leave it to
    // TearDown.
    auto* man = static_cast<T*>(objects->Create(type));
    man->SetId(id);
    man->SetAppearanceId(look);
    // An NPC record exists only on request. Several tests leave it out on purpose to see what a
    // character does without one.
    if (npc) GetOrCreateNPCData(id);
    auto* actor = new SequenceActor();
    // These actions last one second. 100, 101, 200, 300 and 301 loop, the others are one-shots.
    // Actions such as 130, 131, 600 and 602 are left out and must be added by the test that wants
    // them.
    for (int32_t s : {10, 80, 81, 100, 101, 200, 300, 301, 480, 490, 1090, 1091, 1092, 2810, 2820})
      actor->seqs[s] = {1.0f, s == 100 || s == 101 || s == 200 || s == 300 || s == 301};
    actor->seqs[500] = {1.0f, false};
    man->SetActor(actor);
    return man;
  }
  // Valid while the character still has the actor that Make gave it. After a change of model or a
  // transform the actor may be of another class and this cast must not be used.
  static SequenceActor* Actor(Man* man) { return static_cast<SequenceActor*>(man->GetActor()); }

  // The character in Stop and Idle.
  static void Stand(Man* man) {
    // The basic layer is set first, then the action layer. Afterwards a character that carries
    // nothing plays the stance 100, which many tests take as their starting point.
    man->SetBasicState(EXPORT_STATE_STOP);
    man->SetActionState(EXPORT_STATE_IDLE);
  }
  // Advances two clocks together. The end of an action is measured on the spell manager's time,
  // while state timers add up the seconds passed to Update. Tests that want just one of the two
  // move it by hand.
  void Run(Man* man, float seconds, int steps) {
    for (int i = 0; i < steps; ++i) {
      spells->SetTime(spells->GetTime() + seconds);
      man->Update(seconds);
    }
  }

  // Members are destroyed in reverse order. The tables and cells come first here and so outlive
  // the map logic and the characters that read them.
  tabletest::StoredTables tables;
  std::vector<uint8_t> cells;
  std::unique_ptr<AxMapLogic> logic;
  std::unique_ptr<AxObjectManager> objects;
  NiPointer<USpellManager> spells;
  NiPointer<EnemyTest> skills;
};

// ---- states

TEST_F(ManTest, ActionLayerRequestsEnterRefuseOrChangeNothingAsEachStateSays) {
  // `result` is the state afterwards. Equal to `current` it means the request was refused or
  // changed nothing; otherwise the new state was entered.
  struct Case {
    int32_t current, request, result;
  };
  // The two dying states give way to IDLE but to none of the other requests tried. An attack
  // refuses talk and chat actions but yields to a cast. The last rows ask for numbers that have no
  // class on the action layer, which must leave the current state alone and not empty the layer.
  const Case cases[] = {
      {EXPORT_STATE_DYING, EXPORT_STATE_ATTACK, EXPORT_STATE_DYING},
      {EXPORT_STATE_DYING, EXPORT_STATE_CHAT_ACTION, EXPORT_STATE_DYING},
      {EXPORT_STATE_DYING, EXPORT_STATE_DIZZY, EXPORT_STATE_DYING},
      {EXPORT_STATE_DYING, EXPORT_STATE_IDLE, EXPORT_STATE_IDLE},
      {EXPORT_STATE_FLYDIE, EXPORT_STATE_ATTACK, EXPORT_STATE_FLYDIE},
      {EXPORT_STATE_FLYDIE, EXPORT_STATE_CHAT_ACTION, EXPORT_STATE_FLYDIE},
      {EXPORT_STATE_FLYDIE, EXPORT_STATE_DIZZY, EXPORT_STATE_FLYDIE},
      {EXPORT_STATE_FLYDIE, EXPORT_STATE_IDLE, EXPORT_STATE_IDLE},
      {EXPORT_STATE_DIZZY, EXPORT_STATE_DIZZY, EXPORT_STATE_DIZZY},
      {EXPORT_STATE_DIZZY, EXPORT_STATE_IDLE, EXPORT_STATE_IDLE},
      {EXPORT_STATE_ATTACK, EXPORT_STATE_TALK, EXPORT_STATE_ATTACK},
      {EXPORT_STATE_ATTACK, EXPORT_STATE_CHAT_ACTION, EXPORT_STATE_ATTACK},
      {EXPORT_STATE_ATTACK, EXPORT_STATE_CAST, EXPORT_STATE_CAST},
      {EXPORT_STATE_PICK, EXPORT_STATE_ATTACK, EXPORT_STATE_PICK},
      {EXPORT_STATE_BORN, EXPORT_STATE_CHAT_ACTION, EXPORT_STATE_BORN},
      {EXPORT_STATE_IDLE, EXPORT_STATE_MINE, EXPORT_STATE_IDLE},
      {EXPORT_STATE_IDLE, EXPORT_STATE_FISH, EXPORT_STATE_IDLE},
      {EXPORT_STATE_IDLE, EXPORT_STATE_REST, EXPORT_STATE_IDLE},
      {EXPORT_STATE_IDLE, EXPORT_STATE_SUMMON, EXPORT_STATE_IDLE},
      {EXPORT_STATE_IDLE, EXPORT_STATE_MOVE, EXPORT_STATE_IDLE},
      {EXPORT_STATE_IDLE, 19, EXPORT_STATE_IDLE},
  };
  uint64_t id = 100;
  for (const Case& c : cases) {
    // Each row gets its own character, so neither the state nor the knock-back of one row can
    // influence the next.
    Man* man = Make(kObjManNPC, ++id, true, kPlainNpcLook);
    man->SetBasicState(EXPORT_STATE_STOP);
    // Gives the rows that begin in FLYDIE a direction to fly in.
    man->SetKnockBack(GePoint3{1.0f, 0.0f, 0.0f});
    man->SetActionState(c.current);
    // Stops here if the starting state was not entered at all. Without it a row that expects a
    // refusal could pass or fail for the wrong reason.
    ASSERT_EQ(man->GetActionStateId(), c.current);
    ManState* before = man->GetActionStateObject();
    man->SetActionState(c.request);
    EXPECT_EQ(man->GetActionStateId(), c.result) << c.current << " -> " << c.request;
    // The same number is not enough: a refused request must also leave the state object in place,
    // because a new object would restart its timers. Attack is the state that does replace itself,
    // as the next test shows.
    if (c.result == c.current) { EXPECT_EQ(man->GetActionStateObject(), before) << c.current << " -> " << c.request; }
    // The dying test on the unit has to follow the state for both kinds of death, and turn false
    // again once IDLE was entered.
    EXPECT_EQ(Unit::IsDying(man), c.result == EXPORT_STATE_DYING || c.result == EXPORT_STATE_FLYDIE);
  }
}

TEST_F(ManTest, AttackAgainReplacesTheStateWithoutDrawingAndRestartsItsTimer) {
  Man* man = Make(kObjManNPC, 5, true, kPlainNpcLook);
  Stand(man);
  ASSERT_EQ(Actor(man)->primary, 100);
  man->SetActionState(EXPORT_STATE_ATTACK);
  EXPECT_EQ(Actor(man)->Last(), 480) << "the first attack draws";
  EXPECT_EQ(man->GetStandAction(), 101);
  // Seven seconds are close to the end of the fight but not past it. If the second hit failed to
  // restart the timer, the state would end after one more second.
  Run(man, 1.0f, 7);
  ManState* first = man->GetActionStateObject();
  const size_t plays = Actor(man)->played.size();
  man->SetActionState(EXPORT_STATE_ATTACK);
  // Comparing addresses works because a replaced state is kept until the next update. The old
  // object still occupies its memory, so the new one cannot have been given the same address.
  EXPECT_NE(man->GetActionStateObject(), first);
  EXPECT_EQ(Actor(man)->played.size(), plays) << "no second draw";
  EXPECT_EQ(static_cast<ManStateAttack*>(man->GetActionStateObject())->GetCombatTimer(), 0.0f);
  // Fifteen seconds after the first attack but exactly 8 after the second. The limit has to be
  // passed, not reached, so the character is still fighting.
  Run(man, 1.0f, 8);
  EXPECT_EQ(man->GetActionStateId(), EXPORT_STATE_ATTACK) << "8 s from the second hit";
  // The timer now stands at 8.5 s and the state ends by itself inside this update.
  Run(man, 0.5f, 1);
  EXPECT_EQ(man->GetActionStateId(), EXPORT_STATE_IDLE);
  EXPECT_EQ(Actor(man)->Last(), 490) << "idle after attack sheathes";
  // The update that left the attack state also deleted it at its end, so nothing waits for a later
  // one.
  EXPECT_EQ(man->GetPendingStateCount(), 0u);
}

TEST_F(ManTest, ABasicChangeNotifiesTheActionStateButTheSameIdDoesNot) {
  Man* man = Make(kObjManNPC, 5, true, kPlainNpcLook);
  Stand(man);
  man->SetBasicState(EXPORT_STATE_MOVE);
  EXPECT_EQ(Actor(man)->primary, 300) << "idle plays the move stance";
  EXPECT_TRUE(man->IsMoving());
  // A zero-length update deletes the stop state that was replaced above. The count of 1 further
  // down is then the move state alone.
  man->Update(0.0f);
  ManState* move = man->GetBasicState();
  // Puts a number into the actor that no action uses. If the repeated request below played
  // anything, it would overwrite the 7.
  Actor(man)->primary = 7;
  man->SetBasicState(EXPORT_STATE_MOVE);
  EXPECT_EQ(man->GetBasicState(), move);
  EXPECT_EQ(Actor(man)->primary, 7);
  man->SetBasicState(EXPORT_STATE_NONE);
  EXPECT_EQ(man->GetBasicState(), nullptr);
  // The layer is empty at once, but the state object is deleted no earlier than the next update.
  // That lets a state ask for its own replacement while one of its methods is still running.
  EXPECT_EQ(man->GetPendingStateCount(), 1u);
  man->Update(0.0f);
  EXPECT_EQ(man->GetPendingStateCount(), 0u);
  man->SetBasicState(EXPORT_STATE_TALK);  // no class on this layer: stays empty
  EXPECT_EQ(man->GetBasicStateId(), EXPORT_STATE_NONE);
}

TEST_F(ManTest, OnlyNpcsStandingInTheStanceFidget) {
  struct Case {
    bool npc;
    bool fidgets;
  };
  for (const Case c : {Case{true, true}, Case{false, false}}) {
    Man* man = Make(c.npc ? kObjManNPC : kObjManOther, c.npc ? 11 : 12, c.npc, kPlainNpcLook);
    // Make does not know the fidget actions. Without these entries they would be replaced by the
    // stance and never be seen as the current action.
    for (int32_t s : {130, 131, 132}) Actor(man)->seqs[s] = {2.0f, false};
    Stand(man);
    ManState::FidgetTimer() = 0.0f;
    int fidgets = 0;
    // Forty rounds of 2.6 s give the choice many chances. The test asks for at least one fidget
    // and not for a number, so it does not depend on how the choice is drawn.
    for (int i = 0; i < 40; ++i) {
      Run(man, 2.6f, 1);
      const int32_t a = man->GetCurrentAction();
      // Both expressions belong to the if. The extra 2.5 s are longer than the 2 s of a fidget, so
      // the character is back in its stance before the next round looks at it.
      if (a >= 130 && a <= 132) ++fidgets, Run(man, 2.5f, 1);
      // The shared timer starts again once it has passed 5 s. It can overshoot by no more than the
      // step that took it there, so 7.6 is the highest value allowed.
      ASSERT_LE(ManState::FidgetTimer(), 5.0f + 2.6f);
    }
    EXPECT_EQ(fidgets > 0, c.fidgets) << c.npc;
  }
}

// ---- life

TEST_F(ManTest, ADeadRecordWithoutDyingIsKilledOnceAfterFiveSeconds) {
  Man* man = Make(kObjManNPC, 21, true, kPlainNpcLook);
  Stand(man);
  // The record says dead while the character stands idle: the state a client is in when the
  // message about the death itself never came.
  GetOrCreateBaseInfoData(21)->SetDeadFlag(1);
  // Ten steps of 0.5 s add up to exactly 5.0, because 0.5 has an exact binary form. The eleventh
  // step below is the first one past the limit.
  Run(man, 0.5f, 10);
  EXPECT_TRUE(g_killed.empty()) << "5.0 s is not past 5.0";
  Run(man, 0.5f, 1);
  EXPECT_EQ(g_killed, std::vector<uint64_t>{21});
  EXPECT_EQ(man->GetActionStateId(), EXPORT_STATE_DYING);
  EXPECT_FALSE(man->IsAlive());
  // Two different things: IsAlive follows the dying state, while IsDead is a pending mark which
  // the next hit uses up.
  EXPECT_FALSE(man->IsDead()) << "the hit consumed the flag";
  // The record still carries the dead flag for these 20 s. The check must not fire again, since
  // the character is dying by now.
  Run(man, 1.0f, 20);
  EXPECT_EQ(g_killed.size(), 1u);
}

TEST_F(ManTest, HitsLeadToAttackOrToTheDeathTheKnockBackSays) {
  // `vectorCleared` false means that the row does not look at the vector. These are the rows in
  // which the hit does not kill.
  struct Case {
    bool dead, riding;
    GePoint3 knockBack;
    int32_t state;
    bool vectorCleared;
  };
  // A living character on foot starts to fight, a riding one stays idle. A dead one falls on the
  // spot without a knock-back and flies with one, and riding does not prevent the flight.
  const Case cases[] = {
      {false, false, {0.0f, 0.0f, 0.0f}, EXPORT_STATE_ATTACK, false},
      {false, true, {0.0f, 0.0f, 0.0f}, EXPORT_STATE_IDLE, false},
      {true, false, {0.0f, 0.0f, 0.0f}, EXPORT_STATE_DYING, true},
      {true, true, {0.0f, 1.0f, 0.0f}, EXPORT_STATE_FLYDIE, true},
  };
  uint64_t id = 30;
  for (const Case& c : cases) {
    Man* man = Make(kObjManNPC, ++id, true, kPlainNpcLook);
    Stand(man);
    man->SetRiding(c.riding);
    man->SetKnockBack(c.knockBack);
    // The mark has to be set before OnHit, which reads it to choose between fight and death. The
    // knock-back is likewise read during that call.
    man->SetDead(c.dead);
    man->OnHit(0);
    EXPECT_EQ(man->GetActionStateId(), c.state) << id;
    if (c.vectorCleared) {
      const GePoint3 v = man->GetKnockBack();
      EXPECT_TRUE(v.x == 0.0f && v.y == 0.0f && v.z == 0.0f) << id;
      EXPECT_EQ(g_died.back(), id);
      // The two deaths play different actions: 81 for falling on the spot, 80 for the flight.
      EXPECT_EQ(Actor(man)->primary, c.state == EXPORT_STATE_DYING ? 81 : 80);
    }
  }
}

TEST_F(ManTest, TheLocalPlayerDyingWithALiveRecordIsRevivedWithTheCorrectionText) {
  auto* me = Make<ManPlayer>(kObjManPlayer, 0x77, false);
  // Turns the character into the local player. The refusal below applies to a player whose record
  // says it lives; NPCs in the other tests die without any such record.
  me->InitLocalPlayer();
  g_mainId = 0x77;
  GeBaseInfoData* info = GetOrCreateBaseInfoData(0x77);
  Stand(me);
  // The record is alive, so the dying state hands over to IDLE while it is being entered. The
  // caller sees the finished result without an update.
  me->SetActionState(EXPORT_STATE_DYING);
  EXPECT_EQ(me->GetActionStateId(), EXPORT_STATE_IDLE) << "a live record refuses the death";
  info->SetDeadFlag(1);
  me->SetActionState(EXPORT_STATE_DYING);
  ASSERT_EQ(me->GetActionStateId(), EXPORT_STATE_DYING);
  EXPECT_EQ(me->GetPlateMark(), 1);
  EXPECT_FALSE(me->IsHeadTitleShown());
  // The record comes back to life while the character is still dying. The next update has to
  // notice the difference and undo everything the death changed: state, life, plate mark and head
  // title.
  info->SetDeadFlag(0);
  // Capturing starts before the update that writes the text and stops right after it, so the other
  // tests keep their normal debug output.
  platform::test::CaptureDebugOutput(true);
  platform::test::ClearDebugOutput();
  me->Update(0.1f);
  const std::string text = platform::test::DebugOutput();
  platform::test::CaptureDebugOutput(false);
  EXPECT_EQ(me->GetActionStateId(), EXPORT_STATE_IDLE);
  EXPECT_TRUE(me->IsAlive());
  EXPECT_EQ(me->GetPlateMark(), 0);
  EXPECT_TRUE(me->IsHeadTitleShown());
  // The bytes are written as escapes because this source is not in GBK, while the debug text is.
  // Eight bytes make four characters of two bytes each.
  EXPECT_NE(text.find("\xC8\xCB\xCE\xEF\xCB\xC0\xCD\xF6"), std::string::npos) << "人物死亡 in GBK";
  EXPECT_EQ(me->GetPendingStateCount(), 0u) << "the replaced dying state went with the update";
}

TEST_F(ManTest, KnockBackFlightsStopAtAnImpassableCellLandOrNeverStart) {
  // `blocked` and `landed` are both false for a flight that never started. That is a third outcome
  // and not an unfinished one.
  struct Case {
    GePoint3 direction;
    float startX;
    bool blocked, landed;
    float endX;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // In the first row the flight would cover 500. It stops after 300, three cells of 100, because
  // the fourth cell blocks. The second row flies along y over free cells, so its x stays the same.
  // A direction that is not a number or is zero leaves the character in place.
  const Case cases[] = {
      // 0.5 s at 1000 per second from (4, 5) would reach cell 8, which blocks: it stops in cell 7.
      {{1.0f, 0.0f, 0.0f}, C(4), true, false, C(4) + 300.0f},
      {{0.0f, 1.0f, 0.0f}, C(4), false, true, C(4)},
      {{nan, 0.0f, 0.0f}, C(4), false, false, C(4)},
      {{0.0f, 0.0f, 0.0f}, C(4), false, false, C(4)},
  };
  uint64_t id = 40;
  for (const Case& c : cases) {
    Man* man = Make(kObjManNPC, ++id, true, kFlyLook);
    man->SetPosition(GePoint3{c.startX, C(5), 0.0f});
    Stand(man);
    man->SetKnockBack(c.direction);
    man->SetActionState(EXPORT_STATE_FLYDIE);
    // The cast is right only if FLYDIE was really entered. The test keeps the pointer to see that
    // the same state object lives through the whole flight.
    auto* fly = static_cast<ManStateFlyDying*>(man->GetActionStateObject());
    ASSERT_NE(fly, nullptr);
    // Twelve updates make 1.2 s, more than twice the flight time of 0.5 s. The state must remain
    // after the flight is over, since the character lies dead. The spell clock stands still here,
    // so the flight counts the seconds of Update.
    for (int i = 0; i < 12; ++i) {
      man->Update(0.1f);
      ASSERT_EQ(man->GetActionStateObject(), fly);
    }
    EXPECT_EQ(fly->IsBlocked(), c.blocked) << id;
    EXPECT_EQ(fly->HasLanded(), c.landed) << id;
    EXPECT_FLOAT_EQ(man->GetPosition().x, c.endX) << id;
    const GePoint3 v = man->GetKnockBack();
    const bool zero = v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
    // Landing and not starting both clear the vector; the blocked flight is the one row in which
    // it survives.
    EXPECT_EQ(zero, !c.blocked) << "a blocked flight keeps its vector: " << id;
    // The height comes from the ground hook, not from the start position, whose z was 0.
    if (c.landed) { EXPECT_FLOAT_EQ(man->GetPosition().z, 3.0f); }
  }
}

TEST_F(ManTest, FadesPauseWhileStealthedOrReturningAndDespawnCountsDown) {
  Man* man = Make(kObjManNPC, 51, true, kPlainNpcLook);
  // A full fade takes one second, so 0.25 s give an alpha of 0.25. Model and head title fade
  // together.
  man->StartFade(true);
  man->Update(0.25f);
  EXPECT_FLOAT_EQ(Actor(man)->colour.a, 0.25f);
  EXPECT_FLOAT_EQ(Actor(man)->titleAlpha, 0.25f);
  man->SetStealth(true);  // not attackable: stays visible at 0.4
  EXPECT_FLOAT_EQ(Actor(man)->colour.a, 0.4f);
  EXPECT_TRUE(man->IsVisible());
  // Time passes but the fade does not move on. Its own alpha stays 0.25 while the model shows the
  // 0.4 of the stealth, so the two values are kept apart.
  man->Update(0.25f);
  EXPECT_FLOAT_EQ(man->GetFadeAlpha(), 0.25f);
  man->SetStealth(false);
  // A character the server is moving back pauses its fade as well, even though it is not stealthed
  // any more.
  man->GetMoveController().SetServerReturnMove(true);
  man->Update(0.25f);
  EXPECT_FLOAT_EQ(man->GetFadeAlpha(), 0.25f);
  man->GetMoveController().SetServerReturnMove(false);
  // 0.25 + 1.0 would be 1.25. The fade ends at 1 and switches itself off.
  man->Update(1.0f);
  EXPECT_FALSE(man->IsFading());
  EXPECT_FLOAT_EQ(Actor(man)->colour.a, 1.0f);

  man->BeginDespawn(true);
  man->Update(1.5f);
  // The despawn lasts 2 s, of which 0.5 s are left. The model is already fully transparent, so the
  // fade finishes before the character is removed.
  EXPECT_FLOAT_EQ(man->GetDespawnDelay(), 0.5f);
  EXPECT_FLOAT_EQ(Actor(man)->colour.a, 0.0f);
  // Cancelling gives the full colour back at once, without fading in again.
  man->BeginDespawn(false);
  EXPECT_FLOAT_EQ(Actor(man)->colour.a, 1.0f);
  EXPECT_FALSE(man->IsDespawning());
}

TEST_F(ManTest, AStealthedHostileDisappearsAndLeavesTheLocalTarget) {
  auto* me = Make<ManPlayer>(kObjManPlayer, 0x77, false);
  g_mainId = 0x77;
  Man* foe = Make(kObjManNPC, 61, true, kPlainNpcLook);
  me->SetTargetId(61);
  // Hostility decides how stealth looks. In the fade test the stealthed NPC stayed visible at 0.4
  // because it could not be attacked; here the same call hides it.
  skills->enemy = true;
  EXPECT_EQ(foe->CanBeAttacked(), 1);
  foe->SetStealth(true);
  EXPECT_FALSE(foe->IsVisible());
  // The local player must not keep a target it cannot see. The target is dropped by the stealth
  // itself, before any update.
  EXPECT_EQ(me->GetTargetId(), 0u);
  foe->SetStealth(false);
  EXPECT_TRUE(foe->IsVisible());
  foe->SetActionState(EXPORT_STATE_DYING);
  // The relation still says enemy, so the 0 comes from the dying state.
  EXPECT_EQ(foe->CanBeAttacked(), 0);
}

// ---- actions

TEST_F(ManTest, StandInsReplaceMissingActionsAndDyingIgnoresEverything) {
  Man* man = Make(kObjManNPC, 71, true, kPlainNpcLook);
  Stand(man);
  // The 5 is a mark in the actor. When the stance is found there afterwards, PlayAction really
  // played it and it was not left over from Stand.
  Actor(man)->primary = 5;
  man->PlayAction(131);
  EXPECT_EQ(Actor(man)->primary, 100) << "131 without 131 and 130 plays the stance";
  Actor(man)->seqs.erase(2820);
  Actor(man)->primary = 5;
  man->PlayAction(2820);
  EXPECT_EQ(Actor(man)->primary, 100);
  Actor(man)->seqs.erase(301);
  man->PlayAction(301);
  EXPECT_EQ(Actor(man)->primary, 300);

  man->SetActionState(EXPORT_STATE_DYING);
  // A dying character plays 81. From here on three different ways of playing are tried, a plain
  // action, the stance and a hurt reaction with force, and none may reach the actor.
  ASSERT_EQ(man->GetCurrentAction(), 81);
  const size_t plays = Actor(man)->played.size();
  man->PlayAction(100);
  man->PlayStanceAction(true);
  man->PlayAction(ManActionRequest{600, 0.0f, 1, 1.0f, 1});
  EXPECT_EQ(Actor(man)->played.size(), plays);
  EXPECT_EQ(man->GetCurrentAction(), 81);
}

TEST_F(ManTest, MoveActionsPlayAtTheStrideSpeedAndWalkBelowTheThreshold) {
  // `speed` is the character's move speed and `actorScale` the size of its model. `animSpeed` is
  // the factor at which the sequence has to run so that the feet match the ground.
  struct Case {
    bool npc;
    float speed, actorScale;
    int32_t action;
    float animSpeed;
  };
  // In the third row the doubled model has a threshold of 500 and a stride of 600, so 600 still
  // runs, at speed 1. Player rows have no speed record and use 450 as their stride: 450 / (450 *
  // 2) = 0.5.
  const Case cases[] = {
      {true, 150.0f, 1.0f, 200, 1.5f},   // below (400 + 100) / 2: walks, 150 / (100 / 1)
      {true, 600.0f, 1.0f, 300, 2.0f},   // runs, 600 / (300 / 1)
      {true, 600.0f, 2.0f, 300, 1.0f},   // threshold and stride both scale
      {false, 450.0f, 1.0f, 300, 1.0f},  // a player at the default speed
      {false, 450.0f, 2.0f, 300, 0.5f},
      {false, 225.0f, 0.0f, 300, 0.5f},  // scale 0 counts as 1
  };
  uint64_t id = 80;
  for (const Case& c : cases) {
    Man* man = Make(c.npc ? kObjManNPC : kObjManOther, ++id, c.npc, c.npc ? kHurtNpcLook : 0);
    Actor(man)->scale = c.actorScale;
    man->SetMoveSpeed(c.speed);
    // The same action is requested in every row. The change from 300 to 200 in the first row is
    // made inside PlayAction.
    man->PlayAction(300);
    EXPECT_EQ(Actor(man)->primary, c.action) << id;
    EXPECT_FLOAT_EQ(Actor(man)->speeds.back(), c.animSpeed) << id;
  }
  Man* rider = Make(kObjManOther, 90, false, 0);
  // The character still waits for its model, so the mount is remembered as a request. OnMeshLoaded
  // below makes it the current mount.
  rider->SetMount(kMountKind, false);
  EXPECT_EQ(rider->GetMountId(), 0) << "while the model loads only the request is kept";
  EXPECT_EQ(rider->GetRequestedMountId(), kMountKind);
  rider->SetLoader(nullptr);
  rider->OnMeshLoaded(true, true);
  EXPECT_EQ(rider->GetMountId(), kMountKind) << "applied once the model is there";
  rider->SetMoveSpeed(600.0f);
  // 600 / 300 = 2.0 by npc_a's stride. With the player's own 450 it would be about 1.33, so the
  // result shows whose record was used.
  EXPECT_FLOAT_EQ(rider->ComputeMoveAnimSpeed(600.0f), 2.0f) << "the mount's record";
  // Were the value accepted, each later product of speed and time would not be a number either and
  // the position would be lost.
  rider->SetMoveSpeed(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(rider->GetMoveSpeed(), 600.0f) << "a speed that is not a number is ignored";
}

TEST_F(ManTest, HurtReactionsWhileMovingBecome602OnlyForFlaggedNpcsWithForce) {
  // `force` is handed on as the third value of the request. `look` decides about the hurt flag,
  // which is set for kHurtNpcLook alone.
  struct Case {
    bool npc;
    int32_t look;
    int32_t force;
    int32_t played;  // -1: nothing
  };
  // For a moving character the reaction needs three things at once: an NPC, the flag in its
  // appearance row and a force. Each of the other rows lacks at least one of them.
  const Case cases[] = {
      {false, 0, 1, -1},
      {true, kHurtNpcLook, 1, 602},
      {true, kHurtNpcLook, 0, -1},
      {true, kPlainNpcLook, 1, -1},
  };
  uint64_t id = 100;
  for (const Case& c : cases) {
    Man* man = Make(c.npc ? kObjManNPC : kObjManOther, ++id, c.npc, c.look);
    // Both reactions are known to the model in each row. A row that expects nothing therefore
    // shows a refusal and not a missing action.
    Actor(man)->seqs[600] = {0.5f, false};
    Actor(man)->seqs[602] = {0.5f, false};
    // Action 200 makes the character move as far as the reaction is concerned.
    man->PlayAction(200);
    const size_t plays = Actor(man)->played.size();
    man->PlayAction(ManActionRequest{600, 0.0f, c.force, 1.0f, 1});
    if (c.played < 0) EXPECT_EQ(Actor(man)->played.size(), plays) << id;
    else EXPECT_EQ(Actor(man)->secondary, c.played) << id;
  }
  Man* standing = Make(kObjManOther, 120, false, 0);
  Actor(standing)->seqs[600] = {0.5f, false};
  Stand(standing);
  standing->PlayAction(600);
  // The reaction goes on the upper layer, so the stance below it keeps playing.
  EXPECT_EQ(Actor(standing)->secondary, 600) << "standing players react";
}

TEST_F(ManTest, OneShotActionsReturnToTheStanceAfterTheirScaledLength) {
  // `returnsAfter` is the length of the action, one second, divided by the time scale. A scale of
  // 0 or one that is not a number counts as 1.
  struct Case {
    float scale;
    bool autoReturn;
    float returnsAfter;  // 0: never
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {{2.0f, true, 0.5f}, {1.0f, true, 1.0f}, {0.0f, true, 1.0f}, {nan, true, 1.0f}, {1.0f, false, 0.0f}};
  uint64_t id = 130;
  for (const Case& c : cases) {
    Man* man = Make(kObjManNPC, ++id, true, kPlainNpcLook);
    Stand(man);
    // With the end event off the action stays after its time is over, until something else is
    // played.
    if (!c.autoReturn) man->EnableActionEndEvent(false);
    man->SetActionTimeScale(c.scale);
    man->PlayAction(500);
    ASSERT_EQ(man->GetCurrentAction(), 500) << id;
    const float start = spells->GetTime();
    // Only the spell clock moves; Update gets 0 seconds. The end of the action must therefore come
    // from the clock and not from a sum of frame times.
    spells->SetTime(start + 0.45f);
    man->Update(0.0f);
    EXPECT_EQ(man->GetCurrentAction(), 500) << id;
    // The moments 0.45, 0.55 and 1.05 lie on both sides of the two possible ends, 0.5 and 1.0,
    // with a margin against rounding.
    spells->SetTime(start + 0.55f);
    man->Update(0.0f);
    EXPECT_EQ(man->GetCurrentAction(), c.returnsAfter == 0.5f ? 100 : 500) << id;
    spells->SetTime(start + 1.05f);
    man->Update(0.0f);
    EXPECT_EQ(man->GetCurrentAction(), c.returnsAfter > 0.0f ? 100 : 500) << id;
  }
  Man* looping = Make(kObjManNPC, 140, true, kPlainNpcLook);
  Stand(looping);
  Actor(looping)->seqs[500] = {1.0f, true};
  looping->PlayAction(500);
  spells->SetTime(spells->GetTime() + 3.0f);
  looping->Update(0.0f);
  EXPECT_EQ(looping->GetCurrentAction(), 500) << "a looping action keeps playing";
}

TEST_F(ManTest, TheCarriedModelStaysFromCarryStandToCarryMoveAndGoesAfter) {
  // The table of buffs has to contain the id before a buff with it is added to the record. The
  // scope lasts to the end of the test, so the buff can be looked up in all later steps.
  bufftest::BuffTableScope buffs;
  buffs.Add(200105);
  auto* man = Make(kObjManOther, 150, false, 0);
  GetOrCreateBaseInfoData(150)->AddBuff(bufftest::MakeBuff(200105, 1));
  Stand(man);
  // The buff replaces the stance: a carrier stands in 1092 and moves in 1090, where others use 100
  // and 300.
  EXPECT_EQ(man->GetCurrentAction(), 1092);
  GeEffect* marker = man->GetSceneMarker();
  ASSERT_NE(marker, nullptr);
  EXPECT_STREQ(man->GetSceneMarkerName(), "P_Weapon1");
  man->SetBasicState(EXPORT_STATE_MOVE);
  EXPECT_EQ(man->GetCurrentAction(), 1090);
  // The pointer is the same, so the model was kept through the change and not taken off and
  // attached again.
  EXPECT_EQ(man->GetSceneMarker(), marker);
  // Removing the buff does not take the model off by itself here. That happens when the next
  // action is played which is not a carrying one. The 1 is the instance number given to MakeBuff,
  // not the buff id.
  GetOrCreateBaseInfoData(150)->RemoveBuff(1);
  man->PlayAction(100);
  EXPECT_EQ(man->GetSceneMarker(), nullptr);
}

TEST_F(ManTest, ActorEventsReachTheStatesAndTheScripts) {
  Man* man = Make(kObjManNPC, 160, true, kPlainNpcLook);
  Stand(man);
  // A target of 0 means there is no other model to change into, so the test sees just the sequence
  // of actions.
  man->SetTransformTarget(0);
  man->SetActionState(EXPORT_STATE_TRANS);
  EXPECT_EQ(man->GetCurrentAction(), 2820);
  man->Update(0.1f);
  EXPECT_EQ(man->GetCurrentAction(), 2820) << "waits for the start sequence";
  // Reports sequence 2820 to the handlers of kind 3. Without this event the state would wait for
  // good, as the update before it shows.
  Actor(man)->Fire(3, 2820);
  man->Update(0.1f);
  EXPECT_EQ(man->GetCurrentAction(), 2810);
  Actor(man)->Fire(0, 81);
  // Once 2810 is no longer playing, the next update ends the state and the character is idle
  // again.
  man->PlayAction(100);
  man->Update(0.1f);
  EXPECT_EQ(man->GetActionStateId(), EXPORT_STATE_IDLE);
}

TEST_F(ManTest, WithoutASpellManagerNothingPlays) {
  Man* man = Make(kObjManNPC, 170, true, kPlainNpcLook);
  // The manager supplies the time at which an action starts. Without it PlayAction returns 0 and
  // leaves the actor alone, while the two state layers go on working.
  SetCurrentSpellManager(nullptr);
  EXPECT_EQ(man->PlayAction(500), 0);
  EXPECT_TRUE(Actor(man)->played.empty());
  man->SetBasicState(EXPORT_STATE_STOP);
  man->SetActionState(EXPORT_STATE_IDLE);
  EXPECT_EQ(man->GetActionStateId(), EXPORT_STATE_IDLE) << "states still change";
  man->SetPassMode(0);
  // The request for mode 0 was not carried out either: the move controller still answers 1.
  EXPECT_EQ(man->GetMoveController().GetPassMode(), 1);
}

TEST_F(ManTest, ServerSpeedsSelectionAndBuffsReachTheirParts) {
  Man* man = Make(kObjManNPC, 180, true, kHurtNpcLook);
  // The character has already seen move number 5. A speed that belongs to number 4 was overtaken
  // on the way and must not undo the newer one.
  man->SetMoveSequence(5);
  man->SetMoveSpeedFromServer(150, 4);
  EXPECT_FLOAT_EQ(man->GetMoveSpeed(), 450.0f) << "an older sequence is ignored";
  // The same number is accepted; just lower ones count as old.
  man->SetMoveSpeedFromServer(150, 5);
  EXPECT_FLOAT_EQ(man->GetMoveSpeed(), 150.0f);
  // 150 is below the threshold of 250 of this look, so the change of speed also makes it a walker.
  EXPECT_TRUE(man->IsWalking());
  EXPECT_FLOAT_EQ(man->GetMoveController().GetSpeed(), 150.0f);
  // The number -1 is lower than 5 and yet accepted: it stands for a speed without a place in the
  // order.
  man->SetMoveSpeedFromServer(0, -1);
  EXPECT_FLOAT_EQ(man->GetMoveSpeed(), 0.0f);
  man->PlayAction(300);
  EXPECT_FLOAT_EQ(Actor(man)->speeds.back(), 0.0f) << "a speed of 0 stands the walk still";

  man->SetTitle(new AxUnitTitle());
  // Switches off the mark on the model alone. The title still learns about the selection, so the
  // name can be shown as selected.
  man->SetSelectionMarkerEnabled(false);
  man->SetSelected(true);
  EXPECT_FALSE(Actor(man)->selected);
  EXPECT_TRUE(man->GetTitle()->IsSelected());
  man->SetSelectionMarkerEnabled(true);
  man->SetSelected(true);
  EXPECT_TRUE(Actor(man)->selected);

  bufftest::StubBuffRes state, other;
  state.type = 3, other.type = 1;
  state.priority = other.priority = 4;  // no status effect
  AxBuffInfo entry;
  entry.valid = true;
  entry.res = &state;
  // The same buff is sent with each of the five kinds of change. Together they give two additions
  // and two removals, so one kind does not reach the state buffer.
  for (int32_t kind = 0; kind < 5; ++kind) man->OnBuffChange(entry, kind, 0);
  // Type 1 is not a state buff. The counts below stay at 2 although this one is sent with a kind
  // of change that was just tried.
  entry.res = &other;
  man->OnBuffChange(entry, 0, 0);
  man->OnBuffChange(AxBuffInfo(), 0, 0);  // an empty entry: nothing
  EXPECT_EQ(man->GetStateBuffer().GetAddedCount(), 2);
  EXPECT_EQ(man->GetStateBuffer().GetRemovedCount(), 2);
}


// The display limit of one update: far characters beyond the 50 shown are put out of view,
// nearest first kept; kept characters (in combat, hot-listed) never count as far; a position
// that is not finite sorts last.
TEST_F(ManTest, TheDisplayLimiterKeepsTheNearestFiftyInView) {
  // `outOfView` counts from the far end: with 60 far ones and 50 places, the 10 farthest have to
  // go.
  struct Case {
    const char* what;
    int nearCount, farCount, keptFar, nanCount;
    int outOfView;  // of the far ones, the farthest
  } cases[] = {
      {"60 far, none near: the 50 nearest stay", 0, 60, 0, 0, 10},
      {"55 near: every far one out of view", 55, 5, 0, 0, 5},
      {"far but kept: counted near, the far ones give way", 0, 45, 10, 0, 5},
      {"not finite: out of view first", 0, 50, 0, 2, 2},
      {"under the limit: nothing changes", 10, 20, 0, 0, 0},
  };
  // Ids continue from row to row, so the characters of earlier rows may stay in the object manager
  // without a clash.
  uint64_t id = 1000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new limiter for each row, since it collects the characters of one update. The flow is one
    // Consider for each character and then a single Trim.
    ManDisplayLimiter limiter(GePoint3{0.0f, 0.0f, 500.0f});
    std::vector<Man*> far;
    for (int i = 0; i < c.nearCount; ++i) {
      Man* man = Make(kObjManNPC, ++id);
      man->SetPosition(GePoint3{100.0f + i, 0.0f, 0.0f});
      limiter.Consider(man, false);
    }
    for (int i = 0; i < c.keptFar; ++i) {
      Man* man = Make(kObjManNPC, ++id);
      man->SetPosition(GePoint3{5000.0f + i, 0.0f, 0.0f});
      // The second argument marks a character that has to be kept. At 5000 it is farther than all
      // the far ones and still takes one of the 50 places: 45 + 10 leaves 40 places, so 5 go.
      limiter.Consider(man, true);
    }
    // Far ones in a shuffled order of distance (planar: height does not count).
    for (int i = 0; i < c.farCount; ++i) far.push_back(Make(kObjManNPC, ++id));
    for (int i = 0; i < c.farCount; ++i) {
      const int rank = (i * 7) % c.farCount;  // 7 is prime to every count above
      // `far` is ordered by rank and so by planar distance, while the positions are handed out in
      // another order. The check at the end can then use the index as the expected order.
      far[size_t(rank)]->SetPosition(GePoint3{0.0f, 2000.0f + 10.0f * rank, 9000.0f - rank});
    }
    for (int i = 0; i < c.nanCount; ++i) {
      Man* man = Make(kObjManNPC, ++id);
      man->SetPosition(GePoint3{std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f});
      // Appended behind the ranked ones, because a position that is not a number must be treated
      // as the farthest.
      far.push_back(man);
    }
    // Steps of 7 visit each index exactly once, since no size used here (60, 5, 45, 52, 20) is a
    // multiple of 7. The limiter thus gets them in no useful order and has to sort by itself.
    for (size_t i = 0; i < far.size(); ++i) limiter.Consider(far[(i * 7) % far.size()], false);
    limiter.Trim();
    EXPECT_EQ(limiter.GetNearCount(), c.nearCount + c.keptFar);
    const size_t shown = far.size() - size_t(c.outOfView);
    // The first `shown` characters stay in view, the rest are out. With 52 far ones and 2 out,
    // these are just the two without a usable position.
    for (size_t i = 0; i < far.size(); ++i) EXPECT_EQ(far[i]->IsOutOfView(), i >= shown) << i;
  }
}


// ---- managers

namespace {
// A character whose update removes another one of its manager (a script handler would).
class RemovingMan : public Man {
public:
  void Update(float seconds) override {
    Man::Update(seconds);
    // The base update is finished before the removal, as `victim` may be this character itself.
    // With no manager or a victim of 0 the class behaves like a plain Man.
    if (manager && victim) manager->Remove(victim);
  }
  ManMng* manager = nullptr;
  uint64_t victim = 0;
};
}  // namespace

TEST_F(ManTest, TheManagerRefusesAPresentIdAndAnswersItsQueries) {
  ManMng manager("npc");
  manager.SetScaleFactor(2.0f);
  Man* first = Make(kObjManNPC, 11, true);
  // A second character with an id that is already there. The manager refuses it and does not take
  // it over, so the test removes it from the object manager at the end.
  Man* twin = Make(kObjManNPC, 11);
  EXPECT_TRUE(manager.Add(first));
  EXPECT_FALSE(manager.Add(twin));
  EXPECT_FALSE(manager.Add(nullptr));
  EXPECT_EQ(manager.Find(11), first);
  EXPECT_EQ(manager.GetMan(11), first);
  EXPECT_EQ(manager.FindByActor(first->GetActor()), first);
  EXPECT_EQ(manager.FindByActor(nullptr), nullptr);

  // Monsters of templates 7 and 8 around, a static NPC of 7; the player at (100, 100).
  Man* player = Make(kObjManPlayer, 99);
  g_mainId = 99;
  player->SetPosition(GePoint3{100.0f, 100.0f, 0.0f});
  // 0 is the answer for nothing found, which is why no character may have that id.
  EXPECT_EQ(manager.FindNearest(7, false, false), 0u) << "no template 7 yet";
  GetOrCreateNPCData(11)->SetTemplateId(7);
  first->SetPosition(GePoint3{400.0f, 100.0f, 0.0f});
  Man* onSpot = Make(kObjManNPC, 12, true);
  GetOrCreateNPCData(12)->SetTemplateId(7);
  // It stands 50 above the player. The distance below is nevertheless 0, so height is left out and
  // the planar distance decides.
  onSpot->SetPosition(GePoint3{100.0f, 100.0f, 50.0f});
  Man* other = Make(kObjManNPC, 13, true);
  GetOrCreateNPCData(13)->SetTemplateId(8);
  // Only 1 away from the player but of template 8. It must not be found when 7 is asked for.
  other->SetPosition(GePoint3{101.0f, 100.0f, 0.0f});
  Man* statik = Make(kObjManNPC, 14, true);
  const uint8_t block[71] = {};
  // Kind 2 makes it a static NPC. These are found with the second argument true and skipped
  // otherwise.
  GetOrCreateNPCData(14)->SetState(2, block, sizeof block);
  GetOrCreateNPCData(14)->SetTemplateId(7);
  for (Man* man : {onSpot, other, statik}) manager.Add(man);
  EXPECT_EQ(manager.FindNearest(7, false, false), 12u) << "the one on the player's own spot";
  // Template 0 accepts any template. Number 12 at distance 0 still beats number 13 at distance 1.
  EXPECT_EQ(manager.FindNearest(0, false, false), 12u);
  EXPECT_EQ(manager.FindNearest(7, true, false), 14u);
  // The answer is the plain square of 300. The factor of 2 set at the beginning does not change
  // it.
  EXPECT_FLOAT_EQ(manager.GetDistanceSq(11), 300.0f * 300.0f);
  EXPECT_FLOAT_EQ(manager.GetDistanceSq(12), 0.0f);
  onSpot->SetVisibleBit(false, 1);
  EXPECT_EQ(manager.FindNearest(7, false, false), 11u) << "hidden ones only when asked";
  EXPECT_EQ(manager.FindNearest(7, false, true), 12u);
  // The 5 is there to show that the list is emptied first: it must not be in the result. Of the
  // others 12 is hidden, 13 has another template and 14 is static.
  std::vector<uint64_t> ids{5};
  manager.CollectIdsOfTemplate(7, false, ids);
  EXPECT_EQ(ids, std::vector<uint64_t>{11});

  // Reported once each; dead or without base info never.
  GetOrCreateBaseInfoData(11);
  // Being reported is remembered, so the second call finds nobody. Characters 12 and 14 have the
  // template too but no base info.
  EXPECT_EQ(manager.NextUnreported(7), 11u);
  EXPECT_EQ(manager.NextUnreported(7), 0u);

  manager.SetTitleColorType(11, 1, 0xff);
  // Slot 5 does not exist, so the call stores nothing. Reading answers -1 for an unused slot, a
  // slot outside the range and an unknown character alike.
  manager.SetTitleColorType(12, 5, 3);
  EXPECT_EQ(manager.GetTitleColorType(11, 1), 0xff);
  EXPECT_EQ(manager.GetTitleColorType(11, 0), -1);
  EXPECT_EQ(manager.GetTitleColorType(12, 5), -1);
  EXPECT_EQ(manager.GetTitleColorType(77, 0), -1);

  g_mainId = 0;
  // Infinity sorts behind every real distance, so a comparison with it never makes a character the
  // nearest one.
  EXPECT_TRUE(std::isinf(manager.GetDistanceSq(11))) << "no local player";
  EXPECT_EQ(manager.FindNearest(7, false, true), 0u);
  g_mainId = 99;

  // Removal deletes through the object manager; the player's mark goes first.
  auto* local = static_cast<ManPlayer*>(static_cast<Man*>(player));
  local->SetMarked(13, true);
  // `other` is deleted by the removal. The handle has to be read before it, as the pointer must
  // not be used afterwards.
  const uint32_t handle = other->GetHandle();
  manager.RemoveDisappeared(13);
  EXPECT_FALSE(local->IsMarked(13));
  EXPECT_EQ(manager.Find(13), nullptr);
  EXPECT_EQ(objects->Find(handle), nullptr);
  manager.RemoveDisappeared(13);  // absent: the debug text only
  manager.Clear();
  EXPECT_TRUE(manager.GetUnits().empty());
  EXPECT_EQ(manager.GetTitleColorType(11, 1), -1);
  // Clear deletes what was added to this manager. The player was made by the object manager alone
  // and stays alive.
  EXPECT_EQ(objects->Find(player->GetHandle()), player) << "never added, never deleted";
  objects->Remove(twin->GetHandle());
}

TEST_F(ManTest, TheManagerUpdateLimitsTheViewAndDespawnsTwoAtATime) {
  // Display limit: 60 far visible characters, none near, camera at the zero point.
  {
    ManMng players("player", true);
    players.SetDisplayLimit(true);
    std::vector<Man*> far;
    for (int i = 0; i < 60; ++i) {
      // The ids 500 to 559 come in a mixed order, so the order of adding tells nothing about the
      // distance.
      Man* man = Make(kObjManOther, uint64_t(500 + (i * 7) % 60));
      far.push_back(man);
    }
    for (Man* man : far) {
      // The distance follows from the id: 500 stands at 2000 and 559 at 2590. The id is thus the
      // rank in the check below.
      const float d = 2000.0f + 10.0f * float(man->GetId() - 500);
      man->SetPosition(GePoint3{d, 0.0f, 0.0f});
      players.Add(man);
    }
    Man* fighting = Make(kObjManOther, 600);
    fighting->SetPosition(GePoint3{9000.0f, 0.0f, 0.0f});
    // Combat and the hot list are the two reasons for being kept. Both characters stand at 9000,
    // farther away than all the others, so they would be the first to go without them.
    fighting->SetInCombat(true);
    Man* hot = Make(kObjManOther, 601);
    hot->SetPosition(GePoint3{9000.0f, 0.0f, 0.0f});
    // The list holds ids and not pointers, so it can be filled before the character is added to
    // the manager.
    players.GetHotRelatives().Add(601);
    players.Add(fighting);
    players.Add(hot);
    players.Update(0.0f);
    int out = 0;
    for (Man* man : far) {
      // 50 places less the two kept ones leave 48. The ids 500 to 547 stay and 548 to 559 go out
      // of view, which is 12.
      EXPECT_EQ(man->IsOutOfView(), man->GetId() >= 500 + 48) << man->GetId();
      out += man->IsOutOfView();
    }
    EXPECT_EQ(out, 12) << "two kept ones take two of the fifty places";
    EXPECT_FALSE(fighting->IsOutOfView());
    EXPECT_FALSE(hot->IsOutOfView());
    // Without the limit nothing is out of view.
    players.SetDisplayLimit(false);
    // Turning the limit off has to bring the hidden ones back in the next update. Otherwise they
    // would stay out of view for good.
    players.Update(0.0f);
    for (Man* man : far) EXPECT_FALSE(man->IsOutOfView());
  }

  // Five despawns in one frame: removed 2, 2, 1.
  ManMng npcs("npc");
  for (uint64_t id = 700; id < 705; ++id) {
    Man* man = Make(kObjManNPC, id);
    npcs.Add(man);
    man->BeginDespawn(true);
  }
  // The despawn lasts 2 s, so all five are due in this update. At most two are removed in each
  // one, which spreads the cost of deleting: 5, 3, 1, 0.
  npcs.Update(2.5f);  // the delays run out inside this update
  EXPECT_EQ(npcs.GetUnits().size(), 3u);
  npcs.Update(0.1f);
  EXPECT_EQ(npcs.GetUnits().size(), 1u);
  npcs.Update(0.1f);
  EXPECT_TRUE(npcs.GetUnits().empty());

  // A character's update removing another: the removal waits for the end of the step, and the
  // removed one is not updated any more.
  // Not the object manager's: the test owns it (it leaves the manager below).
  auto owned = std::make_unique<RemovingMan>();
  RemovingMan* remover = owned.get();
  // The manager updates in the order of the ids, so 799 comes before the remover and 801 after it.
  remover->SetId(800);
  Man* victim = Make(kObjManNPC, 801);
  Man* before = Make(kObjManNPC, 799);
  npcs.Add(remover);
  npcs.Add(victim);
  npcs.Add(before);
  remover->manager = &npcs;
  // The removal is asked for while the manager is walking through its characters. It must not
  // disturb that walk, and it must be finished when Update returns.
  remover->victim = 799;
  npcs.Update(0.1f);
  EXPECT_EQ(npcs.Find(799), nullptr);
  remover->victim = 800;  // itself, while updating
  // The character removes itself from within its own update. Its code still runs after the call,
  // so the manager may not let go of it before the step is over.
  npcs.Update(0.1f);
  EXPECT_EQ(npcs.Find(800), nullptr);
  EXPECT_EQ(npcs.Find(801), victim);
}

TEST_F(ManTest, ShieldAndWhiteListFilterOtherPlayers) {
  GeScriptModuleLuaImpl* scripts = GeScriptModuleLuaImpl::Instance();
  // The script module has to exist before the shield is used, because the shield asks a script
  // function and reports its changes to another one.
  scripts->Init(nullptr);
  LuaRecorder recorder(scripts->GetLuaState());
  ASSERT_TRUE(recorder.Install());
  // The check answers true at first, so the shield is allowed to hide other players.
  ASSERT_TRUE(recorder.Define("CheckShieldOtherPlayer", "true"));
  ASSERT_TRUE(recorder.Define("FireEvent"));
  {
    ManMng players("player", true);
    Man* a = Make(kObjManOther, 21);
    Man* b = Make(kObjManOther, 22);
    players.Add(a);
    players.Add(b);
    ShieldInspector& shield = players.GetShieldInspector();
    // Mode 2 hides the model and also makes the player unselectable. The change reaches characters
    // that are already in the manager, without an update.
    shield.SetMode(2);
    EXPECT_FALSE(a->IsModelShown());
    EXPECT_FALSE(a->IsSelectable());
    // Goes on from the highest mode back to 0, which shows everybody again.
    shield.CycleMode();
    EXPECT_EQ(shield.GetMode(), 0);
    EXPECT_TRUE(a->IsModelShown());
    EXPECT_TRUE(a->IsSelectable());
    const LuaRecorder::Call last = recorder.Calls().back();
    EXPECT_EQ(last.name, "FireEvent");
    ASSERT_EQ(last.args.size(), 3u);
    EXPECT_EQ(last.args[0].text, "StatusChanged");
    EXPECT_EQ(last.args[1].text, "ShieldPlayer");
    EXPECT_EQ(last.args[2].text, "");
    // A failing check counts as false.
    ASSERT_TRUE(recorder.Raise("CheckShieldOtherPlayer", "'broken'"));
    shield.SetMode(1);
    EXPECT_TRUE(a->IsModelShown());

    WhiteListInspector& white = players.GetWhiteList();
    // An enabled but empty list names nobody, so all other players disappear. Each AddId brings
    // back its one player.
    white.Reset(true);
    EXPECT_FALSE(a->IsVisible());
    white.AddId(21);
    EXPECT_TRUE(a->IsVisible());
    EXPECT_FALSE(b->IsVisible());
    white.Reset(true);  // the same flag: emptied, nothing inspected
    EXPECT_TRUE(white.GetIds().empty());
    // Player 21 is no longer in the list and is still visible. Reset inspects the players only
    // when the flag changes, so clearing the list has no effect on them until something else does.
    EXPECT_TRUE(a->IsVisible());
    players.Clear();  // disables the list
    EXPECT_FALSE(white.IsEnabled());
  }
  // The manager lives in the inner block and is gone by now. It must not outlast the script module
  // it reports to.
  GeScriptModuleLuaImpl::DestroyInstance();
}


// ---- state buffs

TEST_F(ManTest, StateBuffsHoldStunAndRootUntilTheLastOneGoes) {
  // A minimal buff row. The first table parameter names the kind of state, and type 3 makes it a
  // state buff.
  struct Buff : AxBuffRes {
    Buff(int32_t id, int32_t type, int32_t kind) : id(id), type(type), kind(kind) {}
    int32_t GetId() const override { return id; }
    int32_t GetType() const override { return type; }
    int32_t GetTableParam(int32_t index) const override { return index == 0 ? kind : 0; }
    int32_t id, type, kind;
  };
  Man* man = Make(kObjManNPC, 31);
  Stand(man);
  StateBuffer& buffs = man->GetStateBuffer();
  // The arguments are id, type and kind. The two stuns differ in their id alone, so the buffer has
  // to keep them apart although they have the same effect. These objects must outlive their place
  // in the buffer, which stores pointers.
  const Buff stunA(1, 3, 9), stunB(2, 3, 9), root(3, 3, 8), mute(4, 3, 16), ghost(5, 3, 13);
  buffs.OnBuffAdded(&stunA);
  buffs.OnBuffAdded(&stunB);
  EXPECT_EQ(man->GetActionStateId(), 18);
  buffs.OnBuffRemoved(&stunA);
  // The stun is held by a list of buffs. It ends with the last one in the list and not with the
  // first that goes.
  EXPECT_TRUE(man->IsStunned()) << "the second stun still holds";
  EXPECT_EQ(man->GetActionStateId(), 18);
  buffs.OnBuffRemoved(&stunB);
  EXPECT_FALSE(man->IsStunned());
  EXPECT_EQ(man->GetActionStateId(), EXPORT_STATE_IDLE);

  // The last stun ends while dying: the character stays dying.
  buffs.OnBuffAdded(&stunA);
  // Layer 1 is the action layer. Death replaces the stunned state while the stun buff is still
  // listed.
  man->ChangeState(1, kActionDying);
  ASSERT_EQ(man->GetActionStateId(), kActionDying);
  buffs.OnBuffRemoved(&stunA);
  EXPECT_FALSE(man->IsStunned());
  // Removing the last stun normally leads to IDLE, as above. Here that would bring a dying
  // character back to its feet, so the state is changed only if it is still the stunned one.
  EXPECT_EQ(man->GetActionStateId(), kActionDying);

  buffs.OnBuffAdded(&root);
  buffs.OnBuffAdded(&mute);
  buffs.OnBuffAdded(&ghost);
  EXPECT_TRUE(man->GetMoveBlock(0));
  EXPECT_TRUE(man->GetMoveBlock(2));
  EXPECT_TRUE(man->GetMoveBlock(3));
  // stunB was already removed. A removal of something that is not listed must change neither its
  // own list nor that of another kind.
  buffs.OnBuffRemoved(&stunB);  // not listed: the root list is not touched
  EXPECT_TRUE(man->IsRooted());
  buffs.OnBuffRemoved(&root);
  buffs.OnBuffRemoved(&mute);
  buffs.OnBuffRemoved(&ghost);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(man->GetMoveBlock(i)) << i;

  // Other kinds, other types and kinds outside the tables change nothing.
  for (const Buff& buff : {Buff(6, 3, 5), Buff(7, 2, 9), Buff(8, 3, 40), Buff(9, 3, -1)}) {
    buffs.OnBuffAdded(&buff);
    EXPECT_FALSE(man->IsStunned());
    EXPECT_FALSE(man->IsStealthed());
  }
  EXPECT_TRUE(buffs.GetHolders(9).empty());
  // A null pointer is accepted and does nothing.
  buffs.OnBuffRemoved(nullptr);
}


// ---- client characters

TEST_F(ManTest, ClientCharactersPlayOneShotActionsAndKeepAShortNoCullList) {
  // Thirty-one listed, the thirty-second refused; deletion leaves the list.
  std::vector<ClientMan*> men;
  // Thirty-two characters, one more than the list can hold.
  for (uint64_t id = 900; id < 932; ++id) men.push_back(Make<ClientMan>(kObjClientMan, id));
  for (size_t i = 0; i < 31; ++i) EXPECT_TRUE(men[i]->SetNoCull(true)) << i;
  EXPECT_FALSE(men[31]->SetNoCull(true));
  EXPECT_FALSE(men[0]->SetNoCull(true)) << "already listed";
  EXPECT_TRUE(men[0]->SetNoCull(false));
  // The result tells whether the list changed. Taking off a character that is not listed therefore
  // answers false, like adding one twice.
  EXPECT_FALSE(men[0]->SetNoCull(false));
  // Taking the first one off made room, so the one refused before gets in now and the list is full
  // again.
  EXPECT_TRUE(men[31]->SetNoCull(true));
  // The list holds ids. Deleting a character has to take its id out, or a later character with the
  // same id would be listed without asking.
  objects->Remove(men[5]->GetHandle());
  EXPECT_EQ(ClientMan::GetNoCullIds().size(), 30u);
  EXPECT_EQ(std::count(ClientMan::GetNoCullIds().begin(), ClientMan::GetNoCullIds().end(), 905u), 0);
  ClientMan::ClearNoCull();
  EXPECT_TRUE(ClientMan::GetNoCullIds().empty());

  // A non-looping action of 2 s at speed 2 ends after 1 s and returns to the stance.
  ClientMan* man = men[1];
  Stand(man);
  Actor(man)->seqs[500] = {2.0f, false};
  // 2 s at speed 2 last 1 s. After 0.5 s the action still plays, and at 1.1 s it is over.
  man->SetActionTimeScale(2.0f);
  man->PlayAction(500);
  ASSERT_EQ(man->GetCurrentAction(), 500);
  Run(man, 0.5f, 1);
  EXPECT_EQ(man->GetCurrentAction(), 500);
  Run(man, 0.6f, 1);
  EXPECT_EQ(man->GetCurrentAction(), man->GetStandAction());
  // The age is the sum of the seconds passed to Update: 0.5 + 0.6.
  EXPECT_FLOAT_EQ(man->GetAge(), 1.1f);
  // A looping one never ends by time.
  man->PlayAction(200);
  Run(man, 5.0f, 3);
  EXPECT_EQ(man->GetCurrentAction(), 200);

  // Moving never marks the grid.
  man->SetFootprint(0x0101);
  int32_t beforeX = 0, beforeY = 0, afterX = 0, afterY = 0;
  man->GetMarkedCell(beforeX, beforeY);
  man->SetPosition(GePoint3{850.0f, 550.0f, 0.0f});
  man->GetMarkedCell(afterX, afterY);
  EXPECT_EQ(afterX, beforeX) << "no mark";
  EXPECT_EQ(afterY, beforeY);
  // The model does move. The grid is the one thing a client character leaves alone.
  EXPECT_FLOAT_EQ(man->GetActor()->GetPosition().x, 850.0f);
}


// ---- avatar looks of appearance rows

TEST_F(ManTest, AvatarLooksTakeBodyFolderAndFaceFromTheModelName) {
  // `built` is the return value. When it is false the description has to stay empty, so the
  // remaining columns are 0 or empty texts in those rows.
  struct Case {
    const char* name;
    int32_t kind;
    bool built;
    int32_t body;
    const char* model;
    const char* face;
  } cases[] = {
      {"JZ_MSx", 1, true, 4, "JZ_MS\\JZ_MSx.kfm", "PB2_Face_001"},
      {"ym01S_body", 3, true, 3, "ym01S\\ym01S_body.kfm", "PB2_Face_001"},
      {"yz0a1", 1, true, 2, "yz0a1\\yz0a1.kfm", "PB1_Face_001"},
      {"JZ1", 1, false, 0, "", ""},  // shorter than five: no path, no read past the name
      {"", 1, false, 0, "", ""},
      {"..\\..\\x", 1, false, 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new description for each row, so that fields left from a built look cannot hide an unset
    // one.
    AxAppearanceDesc look;
    // The folder is made of the first five characters of the name: JZ_MSx gives JZ_MS. A name of
    // exactly five is its own folder. The row with the dots is long enough but refused, because it
    // would lead out of the model folder.
    EXPECT_EQ(AppearanceLoader::BuildAvatarAppearance(c.name, c.kind, look), c.built);
    EXPECT_EQ(look.body, c.body);
    EXPECT_EQ(look.model, c.model);
    EXPECT_EQ(look.face, c.face);
    // The flag needs both the kind 3 and a built look.
    EXPECT_EQ(look.kind3, c.built && c.kind == 3);
  }
  AxAppearanceDesc look;
  EXPECT_FALSE(AppearanceLoader::BuildAvatarAppearance(nullptr, 1, look));
}

// Spell events mark the characters and traps in view through the spell services.
TEST_F(ManTest, SpellResultsMarkTheCharactersInView) {
  // The spell instance knows characters only through these services. They are taken away again in
  // the last line of the test, before the fixture deletes the characters.
  SetSpellUnitServices(&ManSpellServices::Instance());
  Man* caster = Make(kObjManOther, 21);
  Man* target = Make(kObjManNPC, 22, true, kPlainNpcLook);
  caster->SetPosition(GePoint3{100.0f, 100.0f, 0.0f});
  target->SetPosition(GePoint3{300.0f, 100.0f, 0.0f});
  auto* trap = static_cast<AxTrapEntity*>(objects->Create(kObjTrapEntity));
  trap->SetId(23);
  spells->AddSpellProperty(100, 100);
  NiPointer<USpellProperty> property = spells->FindSpellProperty(100);
  property->spellType = 4;
  NiPointer<USpellInstance> s = new USpellInstance(100);
  s->SetProperty(property);
  s->SetCasterId(21);
  s->SetOwner(21);
  s->Start(0.0f);
  s->SetState(USpellInstance::kChannelMoving);
  // The mark is set by the change of state alone; no server event was applied yet.
  EXPECT_TRUE(caster->GetSpellMarks().casting);

  SpellEventBuilder b(1);
  // The largest 32-bit value as damage. Together with the absorbed 10 it does not fit into 32 bits
  // any more, which the total below relies on.
  s->ApplyBroadcastEvent(b.Damage(BC_SPELL_EFFECT_DAMAGE_C, 22, std::numeric_limits<int32_t>::max()).Last());
  s->ApplyBroadcastEvent(b.Absorb(BC_SPELL_EFFECT_ABSORB, 22, 10, 0, 2, 40, 900).Last());
  s->ApplyBroadcastEvent(b.Push(BC_SPELL_EFFECT_PUSH, 22, 0, 350.0f, 100.0f).Last());
  s->ApplyBroadcastEvent(b.Trap(BC_SPELL_EFFECT_ACTIVATE_TRAP, 23).Last());
  s->ApplyBroadcastEvent(b.Kill(BC_SPELL_EFFECT_KILL, 22, ~0ull).Last());
  // Kill, push, shield and trap take effect when the event is applied. The attacker and the total
  // of the damage are looked at after PlayAll.
  EXPECT_TRUE(target->GetSpellMarks().killed);
  EXPECT_TRUE(target->GetSpellMarks().pushed);
  EXPECT_EQ(target->GetSpellMarks().shieldPercent, 40);
  EXPECT_EQ(target->GetSpellMarks().buffStates.count(900), 1u);
  EXPECT_EQ(trap->GetActivationCount(), 1);
  s->PlayAll();
  EXPECT_EQ(target->GetSpellMarks().attacker, 21u);
  // The total is kept for each spell id in 64 bits: 2147483647 + 10 = 2147483657.
  EXPECT_EQ(caster->GetSpellMarks().totalDamage[100], int64_t(std::numeric_limits<int32_t>::max()) + 10);
  s->ApplyBroadcastEvent(b.Event(BC_SPELL_CASTING_FINISH).Last());
  EXPECT_FALSE(caster->GetSpellMarks().casting);
  // The own reading starts the cast bar under the server instance id; an interrupt shows its
  // reason's game text.
  s->SetServerInstanceId(1);
  struct CastBarRecorder : GameInterface {
    void BeginIntonate(uint64_t key, uint32_t ms, int32_t spellId) override { started = {key, ms, uint64_t(spellId)}; }
    std::array<uint64_t, 3> started{};
  } castBar;
  SetGameInterface(&castBar);
  s->ApplyOwnEvent(b.Value(SPELL_CASTING_READING, 900).Last());
  // The recorder is a local object. The usual interface is put back right after the one call, so
  // nothing can reach the recorder once it is gone.
  InstallGameInterface();
  EXPECT_EQ(castBar.started, (std::array<uint64_t, 3>{1u, 900u, uint64_t(s->GetSpellId())}));
  // Static, because the lambda below has no captures and can reach just objects of static
  // duration.
  static int32_t shown[2];
  ManSpellServices::SetGameTextDisplay([](int32_t category, int32_t code) { shown[0] = category, shown[1] = code; });
  s->ApplyOwnEvent(b.Value(SPELL_CASTING_INTR, 17).Last());
  ManSpellServices::SetGameTextDisplay(nullptr);
  // 34 is the category under which the interrupt reasons are shown. The code 17 is passed on as it
  // came.
  EXPECT_EQ(shown[0], 34);
  EXPECT_EQ(shown[1], 17);
  EXPECT_EQ(caster->GetSpellMarks().speedValue, 0.0f);
  // Units out of view are skipped.
  s->ApplyBroadcastEvent(b.Kill(BC_SPELL_EFFECT_KILL, 999, ~0ull).Last());
  s->PlayAll();
  SetSpellUnitServices(nullptr);
}


// ---- riding, effects, stalls and chat actions

struct EffectRecord {
  std::vector<std::pair<int32_t, std::string>> sounds;
  std::vector<std::string> texts, panels;
  std::vector<uint64_t> captions, removedCaptions;
};
EffectRecord g_effects;

class ManEffectsTest : public ManTest {
protected:
  void SetUp() override {
    ManTest::SetUp();
    g_effects = {};
    // Starts from the hooks the base fixture installed, so that the killed and died reports keep
    // working. A fresh object would switch them off.
    ManWorldHooks hooks = GetManWorldHooks();
    hooks.playSoundByKind = [](int32_t kind, const char* key) { g_effects.sounds.push_back({kind, key}); };
    hooks.showTextByKey = [](int32_t category, const char* key) {
      g_effects.texts.push_back(std::to_string(category) + ":" + key);
    };
    hooks.switchScriptPanel = [](const char* panel, int32_t mode) {
      g_effects.panels.push_back(std::string(panel) + ":" + std::to_string(mode));
    };
    hooks.moveStallCaption = [](uint64_t id, const char*, const GePoint3&, bool, const float*) {
      g_effects.captions.push_back(id);
    };
    hooks.removeStallCaption = [](uint64_t id) { g_effects.removedCaptions.push_back(id); };
    SetManWorldHooks(hooks);
    // The horse scale is one value for all characters. It is reset before and after each test,
    // since a value left behind would change the rider scale elsewhere.
    Man::SetHorseScale(1.0f);
  }
  void TearDown() override {
    Man::SetHorseScale(1.0f);
    SetSecondsCounter(0);
    ManTest::TearDown();
  }
};

TEST_F(ManEffectsTest, MountingSeatsTheRiderWithTheClampedScaleAndItsSounds) {
  g_mainId = 0x70;
  auto* me = Make<ManPlayer>(kObjManPlayer, 0x70, false);
  // Without a loader the character does not wait for a model, so SetMount takes effect at once
  // instead of being kept as a request.
  me->SetLoader(nullptr);  // the model is there
  SequenceActor* actor = Actor(me);
  // One step of a sequence on the same character. Each step starts from the mount and the level-up
  // state the previous one left, so their order matters.
  struct Step {
    const char* what;
    float horseScale;  // NaN: unchanged
    bool levelUp;
    int32_t request;
    size_t riderCalls;  // SetRider calls this step
    float lastScale;
    std::vector<std::pair<int32_t, std::string>> sounds;
    int32_t mountAfter;
  };
  const float keep = std::numeric_limits<float>::quiet_NaN();
  // The scale is held between 0.1 and 3. A dismount passes scale 1 and plays sound 19 with the id
  // of the mount being left, so that id has to be read before it is cleared.
  const Step steps[] = {
      {"mount, scale 5 counts 3", 5.0f, false, kMountKind, 1, 3.0f, {{18, "7"}}, kMountKind},
      {"the same mount changes nothing", keep, false, kMountKind, 0, 0.0f, {}, kMountKind},
      {"an unknown mount keeps the current one", keep, false, 99, 0, 0.0f, {}, kMountKind},
      {"dismount: kind 19 with the current id", keep, false, 0, 1, 1.0f, {{19, "7"}}, 0},
      {"scale 0 counts 0.1", 0.0f, false, kMountKind, 1, 0.1f, {{18, "7"}}, kMountKind},
      {"within 2 s of a horse level-up: no sound", keep, true, 0, 1, 1.0f, {}, 0},
      {"a dismount keeps the level-up; the next mount ends it silently; a scale not finite counts 1",
       std::numeric_limits<float>::infinity(), false, kMountKind, 1, 1.0f, {}, kMountKind},
  };
  for (const Step& s : steps) {
    // Infinity is a value to set, while NaN means to leave the scale alone. That is why the test
    // is isnan and not isfinite.
    if (!std::isnan(s.horseScale)) Man::SetHorseScale(s.horseScale);
    if (s.levelUp) me->PlayMountLevelUp();
    g_effects.sounds.clear();
    const size_t before = actor->riders.size();
    me->SetMount(s.request, true);
    // The list of rider calls keeps growing over the steps, so the difference is compared. 0 shows
    // that the same or an unknown mount does not seat the rider again.
    ASSERT_EQ(actor->riders.size() - before, s.riderCalls) << s.what;
    if (s.riderCalls) { EXPECT_FLOAT_EQ(actor->riders.back().scale, s.lastScale) << s.what; }
    EXPECT_EQ(g_effects.sounds, s.sounds) << s.what;
    EXPECT_EQ(me->GetMountId(), s.mountAfter) << s.what;
    EXPECT_EQ(me->IsRiding(), s.mountAfter > 0) << s.what;
    // The level-up effect is still on after the dismount that follows it, and gone after the next
    // mount.
    EXPECT_EQ(me->IsHorseLevelUp(), s.levelUp) << s.what;
  }
  EXPECT_NE(actor->riders.back().model.find("npc_a.KFM"), std::string::npos);
  EXPECT_EQ(actor->riders.back().value, 2500);
}

TEST_F(ManEffectsTest, AHorseLevelUpOlderThanTwoSecondsNoLongerHidesTheRide) {
  g_mainId = 0x71;
  auto* me = Make<ManPlayer>(kObjManPlayer, 0x71, false);
  me->SetLoader(nullptr);  // the model is there
  SetSecondsCounter(1000);
  me->PlayMountLevelUp();
  // Three seconds after the level-up, past the two in which the ride stays silent. The mount
  // therefore plays its usual sound.
  SetSecondsCounter(1003);
  me->SetMount(kMountKind, true);
  EXPECT_EQ(g_effects.sounds, (std::vector<std::pair<int32_t, std::string>>{{18, "7"}}));
}

TEST_F(ManEffectsTest, ChatActionsAreRefusedWithTheKeyOfTheState) {
  struct Case {
    int32_t state;
    const char* key;
  };
  const Case cases[] = {{EXPORT_STATE_ATTACK, "ERROR_CHAT_ACTION_ATTACK"}, {EXPORT_STATE_DYING, "ERROR_CHAT_ACTION_DYING"},
                        {EXPORT_STATE_PICK, "ERROR_CHAT_ACTION_PICK"},     {EXPORT_STATE_BORN, "ERROR_CHAT_ACTION_BORN"},
                        {EXPORT_STATE_TRANS, "ERROR_CHAT_ACTION_TRANS"},   {EXPORT_STATE_PITCH, "ERROR_CHAT_ACTION_PITCH"}};
  uint64_t id = 200;
  for (const Case& c : cases) {
    Man* man = Make(kObjManOther, ++id, false, 0);
    // A record is needed for each character, as the dying state of a player looks at it.
    GetOrCreateBaseInfoData(id);
    Stand(man);
    man->SetActionState(c.state);
    if (man->GetActionStateId() != c.state) continue;  // a state that needs more to be entered
    g_effects.texts.clear();
    EXPECT_FALSE(man->CanStartChatAction(true)) << c.key;
    // 40 is the category of the text. Exactly one text is shown for a refusal.
    EXPECT_EQ(g_effects.texts, std::vector<std::string>{std::string("40:") + c.key});
    EXPECT_FALSE(man->CanStartChatAction(false));
    EXPECT_EQ(g_effects.texts.size(), 1u) << "nothing shown without the show flag";
  }
  bufftest::BuffTableScope buffs;
  buffs.Add(200105);
  Man* carrier = Make(kObjManOther, 250, false, 0);
  GetOrCreateBaseInfoData(250)->AddBuff(bufftest::MakeBuff(200105, 1));
  // The carrier is idle, and idle alone would allow a chat action. The buff is what refuses it.
  Stand(carrier);
  g_effects.texts.clear();
  EXPECT_FALSE(carrier->CanStartChatAction(true));
  EXPECT_EQ(g_effects.texts, std::vector<std::string>{"40:ERROR_CHAT_ACTION_CARRING"});
  Man* idle = Make(kObjManOther, 251, false, 0);
  Stand(idle);
  EXPECT_TRUE(idle->CanStartChatAction(true));
}

TEST_F(ManEffectsTest, AChatActionStartsAndAnswersItsTextWithTheNames) {
  AxChatActionTable table;
  // The first column is the number of the action, the fifth the text without a target and the
  // sixth the one with a target. XXX stands for the character itself and YYY for the target.
  table.Add({"500", "", "", "", "XXX waves", "XXX waves at YYY", "", ""});
  table.Add({"-3", "", "", "", "never", "never", "", ""});
  Man* man = Make(kObjManOther, 260, false, 0);
  GetOrCreateBaseInfoData(260)->SetName("Ann");
  // For the target a base record is enough. There is no character 261, so the name must come from
  // the record.
  GetOrCreateBaseInfoData(261)->SetName("Bo");
  Stand(man);
  // Without a table nothing starts, and the empty text tells the caller so.
  EXPECT_EQ(man->StartChatAction(0, 0, nullptr), "");
  EXPECT_EQ(man->StartChatAction(1, 0, &table), "") << "a negative action number starts nothing";
  EXPECT_EQ(man->StartChatAction(0, 261, &table), "Ann waves at Bo");
  EXPECT_EQ(man->GetActionStateId(), EXPORT_STATE_CHAT_ACTION);
  // Goes back to idle, because a character that is in the middle of a chat action is not at a
  // clean start for the next one.
  Stand(man);
  EXPECT_EQ(man->StartChatAction(0, 0, &table), "Ann waves");
  Stand(man);
  EXPECT_EQ(man->StartChatAction(0, 999, &table), "") << "a target without a record";
}

TEST_F(ManEffectsTest, StallsShowOneCaptionAndPlayersEnterInTheirLifeAndStallState) {
  Man* seller = Make(kObjManOther, 300, false, 0);
  // The record says that a stall is open and gives it its name. SetStallMode only shows it, and
  // ResetFromInfo below reads it again.
  GetOrCreateBaseInfoData(300)->SetPitch(1, "shop");
  Stand(seller);
  seller->SetStallMode(true);
  seller->SetStallMode(true);
  EXPECT_EQ(g_effects.captions, std::vector<uint64_t>{300}) << "on twice: one caption";
  EXPECT_EQ(seller->GetActionStateId(), EXPORT_STATE_PITCH);
  seller->LockStallColor(true);
  seller->SetStallColor(0.0f, 1.0f, 0.0f, 1.0f);
  // Index 1 is green. It stays 0, so the new colour was ignored while the lock was on.
  EXPECT_EQ(seller->GetStallColor()[1], 0.0f) << "locked: red stays";
  seller->SetStallMode(false);
  EXPECT_EQ(g_effects.removedCaptions, std::vector<uint64_t>{300});
  EXPECT_EQ(seller->GetActionStateId(), EXPORT_STATE_IDLE);
  seller->SetStallColor(0.0f, 1.0f, 0.0f, 1.0f);
  EXPECT_EQ(seller->GetStallColor()[0], 0.0f) << "leaving the stall unlocks the colour";

  // Forgets the earlier calls, so the caption counted next can only come from ResetFromInfo.
  g_effects = {};
  // The record still describes an open stall, although the character has left it. The reset
  // believes the record and opens it again.
  seller->ResetFromInfo();
  EXPECT_TRUE(seller->IsStallMode());
  EXPECT_EQ(g_effects.captions, std::vector<uint64_t>{300});
  objects->Remove(seller->GetHandle());
  EXPECT_EQ(g_effects.removedCaptions, std::vector<uint64_t>{300}) << "deleted: caption gone";

  Man* dead = Make(kObjManOther, 301, false, 0);
  GetOrCreateBaseInfoData(301)->SetDeadFlag(1);
  dead->ResetFromInfo();
  // Death in the record leads directly to the dying state, without a hit and without the five
  // seconds of the dead check.
  EXPECT_EQ(dead->GetActionStateId(), EXPORT_STATE_DYING);
  EXPECT_FALSE(dead->IsStallMode());
}

TEST_F(ManEffectsTest, ModelNamesThatAreNotOnePathComponentAreRefused) {
  Man* man = Make(kObjManNPC, 310, true, kPlainNpcLook);
  GeActor* before = man->GetActor();
  // Separators, a drive, the parent folder and an empty name. Each of them would make the path to
  // the model something other than one name in its folder.
  for (const char* name : {"../x", "a/b", "a\\b", "c:x", "", ".."}) {
    man->ChangeModel(name);
    // The same actor pointer proves that the old model was not dropped before the name was looked
    // at.
    EXPECT_EQ(man->GetActor(), before) << name;
  }
}


// ---- NPC and monster characters

// A state payload of the kind with 32- and 64-bit fields put at their offsets.
struct Payload {
  uint8_t bytes[GeNPCData::kStateSize] = {};
  Payload& U32(size_t at, uint32_t v) {
    // Lowest byte first: U32(48, 40) puts 40 into byte 48 and zeros into 49 to 51. The offset plus
    // the size of the field has to stay within kStateSize.
    for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(v >> (8 * i));
    return *this;
  }
  Payload& U64(size_t at, uint64_t v) {
    for (int i = 0; i < 8; ++i) bytes[at + i] = uint8_t(v >> (8 * i));
    return *this;
  }
};

float g_turnClockValue = 0.0f;
std::vector<const Unit*> g_selected;
int g_selectionCleared = 0;
uint32_t g_removeOnEvent = 0;

// Adds NPC records with a chosen kind and payload, and a turn clock of its own which a test sets
// to any moment without touching the spell manager.
class ManNpcTest : public ManTest {
protected:
  void SetUp() override {
    ManTest::SetUp();
    g_turnClockValue = 0.0f;
    g_selected.clear();
    g_selectionCleared = 0;
    g_removeOnEvent = 0;
    ManNPC::SetTurnClock([] { return g_turnClockValue; });
  }
  void TearDown() override {
    ManNPC::SetTurnClock(nullptr);
    ManTest::TearDown();
  }
  ManNPC* MakeNpc(uint64_t id, int32_t kind, const Payload& payload, int32_t templateId = kPlainMonster,
                  uint32_t look = kPlainNpcLook) {
    auto* npc = Make<ManNPC>(kObjManNPC, id, true, look);
    GeNPCData* record = GetOrCreateNPCData(id);
    // The kind and payload come first, then the template. Both are in the record before the
    // character starts to stand, so its states find a complete record.
    record->SetState(kind, payload.bytes, sizeof payload.bytes);
    record->SetTemplateId(templateId);
    Stand(npc);
    return npc;
  }
};

TEST_F(ManNpcTest, ATotemShowsItsSharedKillsThenAFullBarForThreeSecondsThenZero) {
  struct Case {
    const char* name;
    const char* base;  // the name the suffix follows
  };
  // The second name holds the tag's bytes without the opening bracket: it is still a base name.
  const Case cases[] = {{"石像", "石像"}, {"血盟共享石", "血盟共享石"}};
  uint64_t id = 0x400;
  for (const Case& c : cases) {
    // Offset 28 marks the totem and offset 48 holds the shared percentage, 40 here.
    ManNPC* totem = MakeNpc(++id, E_MONSTER_TYPE_STATIC, Payload().U32(28, 1).U32(48, 40));
    GeBaseInfoData* info = GetOrCreateBaseInfoData(id);
    info->SetName(c.name);
    const auto shown = [&](int percent) {
      return std::string(c.base) + "(血盟共享" + std::to_string(percent) + "%)";
    };
    totem->Update(0.5f);
    EXPECT_EQ(info->GetName(), shown(40)) << c.name;
    EXPECT_EQ(totem->GetDisplayName(), shown(40)) << c.name;
    // The percentage falls from 40 back to 0, which means that the bar was filled and began anew.
    // The totem shows this as 100 for a while instead of jumping to 0.
    GetOrCreateNPCData(id)->SetState(E_MONSTER_TYPE_STATIC, Payload().U32(28, 1).U32(48, 0).bytes, GeNPCData::kStateSize);
    // 0.25 s after the last refresh the new value is already in the record, but the name still
    // shows the old one.
    totem->Update(0.25f);
    EXPECT_EQ(info->GetName(), shown(40)) << "refreshed every 0.5 s only";
    // Six refreshes at 0.5 s are the three seconds of the full bar. The seventh shows the real 0.
    for (int refresh = 0; refresh < 6; ++refresh) {
      totem->Update(0.5f);
      EXPECT_EQ(info->GetName(), shown(100)) << c.name << " refresh " << refresh;
    }
    totem->Update(0.5f);
    EXPECT_EQ(info->GetName(), shown(0)) << c.name;
    // The base name is kept apart from the shown one. Otherwise each refresh would add another
    // suffix to the name.
    EXPECT_EQ(totem->GetSavedName(), c.base);
  }
  // Without the totem flag the name stays.
  MakeNpc(++id, E_MONSTER_TYPE_STATIC, Payload().U32(48, 40))->Update(0.5f);
  EXPECT_EQ(GetOrCreateBaseInfoData(id)->GetName(), "");
}

TEST_F(ManNpcTest, MonsterDeadFiresOnceAfterTheDyingStepAndMayRemoveTheMonster) {
  GeScriptModuleLuaImpl* scripts = GeScriptModuleLuaImpl::Instance();
  scripts->Init(nullptr);
  lua_State* L = scripts->GetLuaState();
  LuaRecorder recorder(L);
  ASSERT_TRUE(recorder.Install());
  lua_pushcfunction(L, [](lua_State*) -> int {
    // A handle of 0 means that the handler only records. The test switches the removal on by
    // storing the handle of a monster.
    if (g_removeOnEvent) g_objects->Remove(g_removeOnEvent);
    return 0;
  });
  lua_setglobal(L, "RemoveTheMonster");
  // The event is recorded first and the monster removed afterwards, so the call is counted even
  // when its subject is gone.
  ASSERT_EQ(luaL_dostring(L, "function FireEvent(...) LuaRecorder.Record('FireEvent', ...) RemoveTheMonster() end"), 0);
  {
    ManNPC* wolf = MakeNpc(0x501, E_MONSTER_TYPE_NORMAL, Payload(), 77);
    // Entering the state must not call scripts yet: a handler could delete the character while its
    // own state change is still running.
    wolf->SetActionState(EXPORT_STATE_DYING);
    ASSERT_EQ(wolf->GetActionStateId(), EXPORT_STATE_DYING);
    EXPECT_TRUE(recorder.Calls("FireEvent").empty()) << "not while the dying state is entered";
    wolf->SetAlive(false);
    // Two updates after the death but one event, so the report is remembered until the character
    // lives again.
    wolf->Update(0.1f);
    wolf->Update(0.1f);
    const auto calls = recorder.Calls("FireEvent");
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].args.size(), 3u);
    EXPECT_EQ(calls[0].args[0].text, "MonsterDead");
    // The second argument is the template of the monster, not its id.
    EXPECT_EQ(calls[0].args[1].number, 77.0);
    wolf->SetAlive(true);
    wolf->Update(0.1f);
    EXPECT_EQ(recorder.Calls("FireEvent").size(), 1u) << "revival fires nothing";
  }
  {
    // The handler removes the monster: the update touches nothing of it afterwards.
    ManNPC* boar = MakeNpc(0x502, E_MONSTER_TYPE_NORMAL, Payload(), 78);
    g_removeOnEvent = boar->GetHandle();
    boar->SetActionState(EXPORT_STATE_DYING);
    boar->Update(0.1f);
    // The pointer is dangling after the update, so the monster is looked up by its id.
    EXPECT_EQ(objects->FindById(0x502), nullptr);
    EXPECT_EQ(recorder.Calls("FireEvent").size(), 2u);
  }
  {
    // A character without an NPC record fires nothing.
    auto* plain = Make<ManNPC>(kObjManNPC, 0x503, false, kPlainNpcLook);
    Stand(plain);
    plain->SetAlive(false);
    plain->Update(0.1f);
    EXPECT_EQ(recorder.Calls("FireEvent").size(), 2u);
  }
  GeScriptModuleLuaImpl::DestroyInstance();
}

TEST_F(ManNpcTest, TheInteractionKindFollowsRelationKindAndTheMonsterRow) {
  struct Case {
    const char* what;
    bool record;
    int32_t kind;
    int32_t templateId;
    bool enemy, mainPlayer, interactive;
    int32_t expected;
  };
  const Case cases[] = {
      {"not interactive", true, E_MONSTER_TYPE_STATIC, kPlainMonster, true, true, false, kInteractNone},
      {"a peaceful quest NPC talks", true, E_MONSTER_TYPE_STATIC, kPlainMonster, false, true, true, kInteractTalk},
      {"a peaceful monster", true, E_MONSTER_TYPE_NORMAL, kPlainMonster, false, true, true, kInteractNone},
      {"a hostile monster", true, E_MONSTER_TYPE_NORMAL, kPlainMonster, true, true, true, kInteractAttack},
      {"a hostile monster with an interaction value", true, E_MONSTER_TYPE_NORMAL, kCatchMonster, true, true, true,
       kInteractUse},
      {"a peaceful monster with an interaction value", true, E_MONSTER_TYPE_NORMAL, kCatchMonster, false, true, true,
       kInteractNone},
      {"no main player", true, E_MONSTER_TYPE_NORMAL, kPlainMonster, true, false, true, kInteractNone},
      {"no record: the character's answer", false, 0, 0, true, true, true, kInteractAttack},
  };
  auto* me = Make<ManPlayer>(kObjManPlayer, 0x70, false);
  me->SetLoader(nullptr);
  uint64_t id = 0x600;
  for (const Case& c : cases) {
    ++id;
    // The last row has no NPC record and so takes the answer of an ordinary character, which is
    // attack for an enemy.
    ManNPC* npc = c.record ? MakeNpc(id, c.kind, Payload(), c.templateId) : Make<ManNPC>(kObjManNPC, id, false);
    npc->SetInteractive(c.interactive);
    skills->enemy = c.enemy;
    g_mainId = c.mainPlayer ? 0x70 : 0;
    EXPECT_EQ(npc->CanBeAttacked(), c.expected) << c.what;
  }
}

TEST_F(ManNpcTest, SummonsTakeTheSummonersColourAndTheOwnMerchantCartIsEight) {
  g_mainId = 0x70;
  // The first eight bytes of a summon's payload are the id of its summoner. The title takes the
  // colour of that id, while an ordinary monster stands for itself.
  ManNPC* summon = MakeNpc(0x701, E_MONSTER_TYPE_SUMMON, Payload().U64(0, 0x70));
  EXPECT_EQ(summon->GetTitleColorSubjectId(), 0x70u);
  ManNPC* wolf = MakeNpc(0x702, E_MONSTER_TYPE_NORMAL, Payload());
  EXPECT_EQ(wolf->GetTitleColorSubjectId(), 0x702u);
  EXPECT_EQ(Make<ManNPC>(kObjManNPC, 0x703, false)->GetTitleColorSubjectId(), 0u);

  ManNPC* mine = MakeNpc(0x704, E_MONSTER_TYPE_COC_HORSE, Payload().U64(0, 0x70));
  ManNPC* theirs = MakeNpc(0x705, E_MONSTER_TYPE_COC_HORSE, Payload().U64(0, 0x71));
  // The own cart keeps colour 8 under both relations. That of somebody else gets whatever an
  // ordinary monster gets.
  for (const bool enemy : {false, true}) {
    skills->enemy = enemy;
    EXPECT_EQ(mine->GetNameColorIndex(), 8);
    EXPECT_EQ(theirs->GetNameColorIndex(), wolf->GetNameColorIndex()) << "the relation result";
  }
  g_mainId = 0;
  // Owner 0 and main player 0 are equal numbers. They must not be taken for a match, since 0
  // stands for nobody on both sides.
  ManNPC* unowned = MakeNpc(0x706, E_MONSTER_TYPE_COC_HORSE, Payload());
  EXPECT_NE(unowned->GetNameColorIndex(), 8) << "no main player owns an unowned cart";
}

TEST_F(ManNpcTest, ATransformKeepsPositionFacingAndSelection) {
  ManWorldHooks hooks = GetManWorldHooks();
  // These three hooks keep the selection in g_selected, so the transform really works on a
  // selection and the test can read the outcome.
  hooks.isSelectedUnit = [](const Unit* unit) {
    return std::find(g_selected.begin(), g_selected.end(), unit) != g_selected.end();
  };
  hooks.selectUnit = [](Unit* unit) { g_selected.assign(1, unit); };
  hooks.clearSelectedUnits = [] {
    g_selected.clear();
    ++g_selectionCleared;
  };
  SetManWorldHooks(hooks);
  for (const bool selected : {true, false}) {
    const uint64_t id = selected ? 0x801 : 0x802;
    ManNPC* npc = MakeNpc(id, E_MONSTER_TYPE_NORMAL, Payload());
    npc->SetPosition(GePoint3{C(3), C(4), 3.0f});
    npc->SetFacing(GePoint{0.0f, -1.0f}, false);
    g_selected.clear();
    if (selected) g_selected.push_back(npc);
    // A transform replaces the actor, and with it position and facing of the model would be lost.
    // They have to be carried over from the old actor to the new one.
    GeActor* before = npc->GetActor();
    npc->TransformTo(kHurtNpcLook);
    EXPECT_EQ(npc->GetAppearanceId(), uint32_t(kHurtNpcLook));
    EXPECT_NE(npc->GetActor(), before) << "a new actor";
    EXPECT_FLOAT_EQ(npc->GetPosition().x, C(3));
    EXPECT_FLOAT_EQ(npc->GetPosition().y, C(4));
    EXPECT_NEAR(npc->GetFacing().x, 0.0f, 1e-5f);
    EXPECT_NEAR(npc->GetFacing().y, -1.0f, 1e-5f);
    if (npc->GetActor()) {
      // One entry if the NPC was selected before and none otherwise. A transform may neither lose
      // a selection nor create one.
      EXPECT_EQ(g_selected, std::vector<const Unit*>(selected ? 1 : 0, npc)) << "selected: " << selected;
    } else {
      EXPECT_EQ(g_selectionCleared, selected ? 1 : 0);
    }
  }
}

TEST_F(ManNpcTest, TheRotateLockHoldsAtLeastOneSecondOfTheSpellClock) {
  ManNPC* target = MakeNpc(0x901, E_MONSTER_TYPE_NORMAL, Payload());
  target->SetPosition(GePoint3{C(10), C(4), 3.0f});
  struct Case {
    const char* what;
    uint32_t look;
    // A hold below 0 means that ForbidRotate is not called at all, which is different from a lock
    // with a short hold.
    float start, hold;  // the lock; hold < 0: no lock
    float clock;
    bool turns;
  };
  // A hold of 0.2 counts as 1, so a lock from 10.0 is held at 10.9 and released at 11.0. With 2.5
  // it lasts until 12.5 and still holds at 12.0.
  const Case cases[] = {
      {"no lock: turns", kPlainNpcLook, 0.0f, -1.0f, 0.0f, true},
      {"a never-turn appearance", kStillLook, 0.0f, -1.0f, 0.0f, false},
      {"held: a short hold counts 1 s", kPlainNpcLook, 10.0f, 0.2f, 10.9f, false},
      {"released at the hold", kPlainNpcLook, 10.0f, 0.2f, 11.0f, true},
      {"a longer hold", kPlainNpcLook, 10.0f, 2.5f, 12.0f, false},
      {"a hold not finite counts 1 s", kPlainNpcLook, 10.0f, std::numeric_limits<float>::quiet_NaN(), 11.0f, true},
  };
  uint64_t id = 0x910;
  for (const Case& c : cases) {
    ManNPC* npc = MakeNpc(++id, E_MONSTER_TYPE_NORMAL, Payload(), kPlainMonster, c.look);
    npc->SetPosition(GePoint3{C(4), C(4), 3.0f});
    npc->SetFacing(GePoint{0.0f, 1.0f}, false);
    npc->SetTargetId(target->GetId());
    // A NaN fails the comparison with 0, so it needs the second test to reach ForbidRotate.
    if (c.hold >= 0.0f || std::isnan(c.hold)) npc->ForbidRotate(c.start, c.hold);
    g_turnClockValue = c.clock;
    npc->Update(0.1f);  // the lock's release test
    npc->Update(0.1f);  // turning
    // Without a lock turning is allowed, even for the look that never turns. Such a look is
    // stopped by its own flag and not by the lock.
    EXPECT_EQ(npc->IsTurnAllowed(), c.hold < 0.0f || c.turns) << c.what;
    const GePoint facing = npc->GetFacing();
    // The target lies along +x and the NPC first looks along +y. Having turned means that x is
    // positive and almost nothing of y is left.
    const bool turned = facing.x > 0.0f && std::fabs(facing.y) < 1e-4f;
    EXPECT_EQ(turned, c.turns) << c.what << ": " << facing.x << ", " << facing.y;
  }
}

TEST_F(ManNpcTest, AnotherPlayerIsScriptKindTwoAndTakesItsCompanionAndStallWhenItGoes) {
  // Static, so that the hooks without captures can reach the list. It is emptied by hand because a
  // static keeps its contents when the test is repeated.
  static std::vector<uint64_t> companions;
  companions.clear();
  ManWorldHooks hooks = GetManWorldHooks();
  hooks.removeShikigami = [](uint64_t owner) { companions.push_back(owner); };
  static std::vector<uint64_t> signsGone;
  signsGone.clear();
  hooks.moveStallCaption = [](uint64_t, const char*, const GePoint3&, bool, const float*) {};
  hooks.removeStallCaption = [](uint64_t id) { signsGone.push_back(id); };
  SetManWorldHooks(hooks);
  Man* seller = Make(kObjManOther, 0xA01);
  Man* walker = Make(kObjManOther, 0xA02);
  EXPECT_EQ(seller->GetScriptKind(), 2);
  GetOrCreateBaseInfoData(0xA01)->SetPitch(1, "shop");
  Stand(seller);
  Stand(walker);
  seller->SetStallMode(true);
  objects->Remove(seller->GetHandle());
  objects->Remove(walker->GetHandle());
  // Both players report their end for a companion, whether they had one or not. The hook gets the
  // id of the owner and has to cope with an owner without a companion.
  EXPECT_EQ(companions, (std::vector<uint64_t>{0xA01, 0xA02}));
  EXPECT_EQ(signsGone, std::vector<uint64_t>{0xA01}) << "only the stall that was open";
}

// ---- voices and talk

// Answers whether a moved instance still plays and records the moves.
class VoiceAudio : public RecordingAudioModule {
public:
  // The result tells the voice whether its line is still playing. Setting `playing` to false is
  // how a test lets a line come to its end.
  bool SetEvent3DPosition(float, int32_t id, const GePoint3& p) override {
    char text[64];
    std::snprintf(text, sizeof text, "move %d %g %g %g", id, p.x, p.y, p.z);
    calls.push_back(text);
    return playing;
  }
  bool playing = true;
};

namespace {

constexpr int32_t kVoiceTemplate = 77;
constexpr uint32_t kVoiceLook = 5100;
constexpr uint32_t kSilentLook = 5101;  // a row without voice texts

}  // namespace

// Adds voice texts and sound keys to the tables and a recording audio module. Lines appear as
// readable calls such as play, move and stop with an instance number.
class VoiceTest : public ManNpcTest {
protected:
  void SetUp() override {
    ManNpcTest::SetUp();
    auto looks = tabletest::StoredTables::Writer<AxNPCAppearConTable>();
    for (const uint32_t look : {kVoiceLook, kSilentLook}) {
      const size_t rec = looks.AddRecord();
      looks.PutKey(rec, int32_t(look));
      looks.PutF32(rec, 8, 1.0f);
      looks.PutText(rec, 24, "npc_b");
      if (look == kVoiceLook)
        for (uint32_t column = 0; column < 5; ++column)
          looks.PutText(rec, 136 + 4 * column, ("voice/col" + std::to_string(34 + column)).c_str());
      looks.PutText(rec, 208, "VoiceNpc");
    }
    tables.Load<AxNPCAppearConTable>(looks);
    auto keys = tabletest::StoredTables::Writer<AxSoundEventTable>();
    // One key for each prefix, all for template 77. The event is named after its key, so the
    // recorded name shows which prefix was chosen.
    for (const char* prefix : {"VNS_", "VNE_", "VMS_", "VMH_", "VME_", "VMAI_", "VNAI_"}) {
      const std::string key = prefix + std::to_string(kVoiceTemplate);
      const size_t rec = keys.AddRecord();
      keys.PutText(rec, 0, key.c_str());
      keys.PutText(rec, 4, ("voice/" + key).c_str());
      keys.PutText(rec, 8, "Generic");
    }
    tables.Load<AxSoundEventTable>(keys);
    SetSoundAudioModule(&audio);
    AxSoundManager::Instance().Reset();
  }
  void TearDown() override {
    // The characters go before the audio module is taken away, because a character stops its lines
    // when it is deleted. The base TearDown resets the pointer once more, which does nothing then.
    objects.reset();
    SetSoundAudioModule(nullptr);
    ManNpcTest::TearDown();
  }
  ManNPC* MakeVoiced(uint64_t id, uint32_t look = kVoiceLook) {
    ManNPC* npc = MakeNpc(id, E_MONSTER_TYPE_STATIC, Payload(), kVoiceTemplate, look);
    // Sound positions are a hundredth of world positions, so this place appears as 1 2 3 in the
    // recorded calls.
    npc->GetActor()->SetPosition({100.0f, 200.0f, 300.0f});
    return npc;
  }

  VoiceAudio audio;
};

TEST_F(VoiceTest, VoiceKindsNameTheirEventsAndMissingRowsAreSilent) {
  MakeVoiced(0x900);
  GetOrCreateNPCData(0x901)->SetTemplateId(kVoiceTemplate + 1);  // no keys for this template
  struct Case {
    const char* what;
    // The voices are made inside the loop and not in the table, so each one reads the sound tables
    // at the time of its own row.
    std::function<AxVoice*()> make;
    const char* name;
  };
  const Case cases[] = {
      {"table kind 0: NPC start", [] { return new AxSoundTableVoice(0x900, 0); }, "voice/VNS_77"},
      {"table kind 1: NPC end", [] { return new AxSoundTableVoice(0x900, 1); }, "voice/VNE_77"},
      {"table kind 2: monster start", [] { return new AxSoundTableVoice(0x900, 2); }, "voice/VMS_77"},
      {"table kind 3: monster end, not half", [] { return new AxSoundTableVoice(0x900, 3); }, "voice/VME_77"},
      {"table kind 4: NPC AI", [] { return new AxSoundTableVoice(0x900, 4); }, "voice/VNAI_77"},
      {"table kind 5: monster AI", [] { return new AxSoundTableVoice(0x900, 5); }, "voice/VMAI_77"},
      {"table kind 6", [] { return new AxSoundTableVoice(0x900, 6); }, ""},
      {"table kind -1", [] { return new AxSoundTableVoice(0x900, -1); }, ""},
      {"no NPC record", [] { return new AxSoundTableVoice(0x999, 0); }, ""},
      {"no key for the template", [] { return new AxSoundTableVoice(0x901, 0); }, ""},
      {"look kind 0: column 34", [] { return new AxAppearanceVoice(kVoiceLook, 0); }, "voice/col34"},
      {"look kind 3: column 37", [] { return new AxAppearanceVoice(kVoiceLook, 3); }, "voice/col37"},
      {"look kind 4: column 38", [] { return new AxAppearanceVoice(kVoiceLook, 4); }, "voice/col38"},
      {"look kind 5", [] { return new AxAppearanceVoice(kVoiceLook, 5); }, ""},
      {"look kind -1", [] { return new AxAppearanceVoice(kVoiceLook, -1); }, ""},
      {"no appearance row", [] { return new AxAppearanceVoice(4242, 0); }, ""},
      {"empty voice texts", [] { return new AxAppearanceVoice(kSilentLook, 0); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<AxVoice> voice(c.make());
    EXPECT_EQ(voice->GetEventName(), c.name);
    // Play gives -1 exactly when no event name was found, so a voice without a row is silent and
    // not an error.
    EXPECT_EQ(voice->Play({0.0f, 0.0f, 0.0f}) != -1, c.name[0] != '\0');
  }
  tables.Load<AxSoundEventTable>(tabletest::StoredTables::Writer<AxSoundEventTable>());
  EXPECT_EQ(AxSoundTableVoice(0x900, 0).GetEventName(), "") << "an empty sound table";
}

TEST_F(VoiceTest, SlotsRestartStopKeepTheirVoiceAndFollowTheOwner) {
  ManNPC* npc = MakeVoiced(0x910);
  AxPlayVoice* voices = npc->GetVoice();
  ASSERT_NE(voices, nullptr);
  const auto stand = [] { return new AxAppearanceVoice(kVoiceLook, 0); };
  const auto move = [] { return new AxAppearanceVoice(kVoiceLook, 3); };
  struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> calls;
  };
  // The steps build on each other. The instance numbers count the lines played so far, so the stop
  // and move calls show which line was meant.
  const Step steps[] = {
      {"an unknown slot plays nothing", [&] { EXPECT_EQ(voices->PlayVoice(3), -1); }, {}},
      {"a silent voice takes no slot", [&] { voices->SetVoice(3, new AxAppearanceVoice(kSilentLook, 0)); }, {}},
      {"still nothing to play", [&] { EXPECT_EQ(voices->PlayVoice(3), -1); }, {}},
      {"a voice at the owner / 100", [&] { voices->SetVoice(3, stand()); EXPECT_EQ(voices->PlayVoice(3), 1); },
       {"play3d voice/col34 1 2 3"}},
      {"played twice restarts", [&] { EXPECT_EQ(voices->PlayVoice(3), 2); }, {"stop 1", "play3d voice/col34 1 2 3"}},
      {"a silent voice keeps the slot's voice",
       [&] {
         voices->SetVoice(3, new AxAppearanceVoice(4242, 0));
         voices->SetVoice(3, nullptr);
         // Neither a silent voice nor null replaces the one in the slot. Instance 2 is still there
         // and still playing.
         EXPECT_EQ(voices->GetVoice(3)->GetInstance(), 2);
       },
       {}},
      {"the playing line follows", [&] { npc->GetActor()->SetPosition({300.0f, 0.0f, 0.0f}); voices->UpdateVoicePosition(3, 0.1f); },
       {"move 2 3 0 0"}},
      {"an unknown slot neither moves nor stops",
       [&] {
         voices->UpdateVoicePosition(6, 0.1f);
         voices->StopVoice(6);
       },
       {}},
      {"a new voice stops the old one", [&] { voices->SetVoice(3, move()); EXPECT_EQ(voices->GetVoice(3)->GetEventName(), "voice/col37"); },
       {"stop 2"}},
      {"play and stop", [&] { voices->PlayVoice(3); voices->StopVoice(3); voices->StopVoice(3); },
       {"play3d voice/col37 3 0 0", "stop 3"}},
      {"an ended line is forgotten",
       [&] {
         voices->PlayVoice(3);
         audio.playing = false;
         // The move is tried once and answers that the line has ended, so the voice forgets its
         // instance. The second update and the stop then have nothing to address and make no call.
         voices->UpdateVoicePosition(3, 0.1f);
         voices->UpdateVoicePosition(3, 0.1f);
         voices->StopVoice(3);
         audio.playing = true;
       },
       {"play3d voice/col37 3 0 0", "move 4 3 0 0"}},
      {"a position that is not finite moves nothing and keeps the line",
       [&] {
         voices->PlayVoice(3);
         npc->GetActor()->SetPosition({std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f});
         voices->UpdateVoicePosition(3, 0.1f);
         // The voice still has its line. A position that is not a number is skipped for this
         // update and not taken for the end of the line.
         EXPECT_EQ(voices->GetVoice(3)->GetInstance(), 5);
         npc->GetActor()->SetPosition({300.0f, 0.0f, 0.0f});
       },
       {"play3d voice/col37 3 0 0"}},
      {"the unit's end stops its lines", [&] { voices->SetVoice(0, stand()); voices->PlayVoice(0); objects->Remove(npc->GetHandle()); },
       {"play3d voice/col34 3 0 0", "stop 5", "stop 6"}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    // Taking the calls also empties the record, so each step is compared with its own calls alone.
    s.act();
    EXPECT_EQ(audio.Take(), s.calls);
  }
}

TEST_F(VoiceTest, AnNpcSpeaksItsGreetingStandingAndMovingLines) {
  ManNPC* npc = MakeVoiced(0x920);
  npc->InitVoices();
  EXPECT_EQ(npc->GetActor()->GetStaticNpcFlag(), 1) << "a static NPC's model is marked";
  AxPlayVoice* voices = npc->GetVoice();
  const std::pair<int32_t, const char*> slots[] = {
      {AxPlayVoice::kGreetingSlot, "voice/VNS_77"}, {AxPlayVoice::kStandSlot, "voice/col34"}, {AxPlayVoice::kMoveSlot, "voice/col37"}};
  for (const auto& [slot, name] : slots) {
    ASSERT_NE(voices->GetVoice(slot), nullptr) << slot;
    EXPECT_EQ(voices->GetVoice(slot)->GetEventName(), name) << slot;
  }
  // InitVoices fills three slots. The others stay empty, so playing them does nothing.
  for (int32_t slot : {1, 2, 4, 5}) EXPECT_EQ(voices->GetVoice(slot), nullptr) << slot;
  EXPECT_EQ(npc->GetScriptName(), "VoiceNpc");
  audio.Take();
  npc->SetBasicState(EXPORT_STATE_MOVE);
  npc->SetBasicState(EXPORT_STATE_STOP);
  EXPECT_EQ(audio.Take(), (std::vector<std::string>{"play3d voice/col37 1 2 3", "stop 1", "play3d voice/col34 1 2 3"}))
      << "moving plays the moving line, standing stops it and plays the standing line";

  // Without a record no voices (the script name still loads); without an actor nothing at all.
  // A monster's record leaves the model's mark as it was; without a record it is cleared.
  ManNPC* monster = MakeNpc(0x923, E_MONSTER_TYPE_NORMAL, Payload(), kVoiceTemplate, kVoiceLook);
  // Sets the mark by hand so that the test can tell three results apart: set by a static NPC, left
  // alone by a monster and cleared without a record.
  monster->GetActor()->SetStaticNpcFlag(1);
  monster->InitVoices();
  EXPECT_EQ(monster->GetActor()->GetStaticNpcFlag(), 1);
  auto* bare = Make<ManNPC>(kObjManNPC, 0x921, false, kVoiceLook);
  bare->GetActor()->SetStaticNpcFlag(1);
  bare->InitVoices();
  EXPECT_EQ(bare->GetActor()->GetStaticNpcFlag(), 0);
  EXPECT_EQ(bare->GetVoice()->GetVoice(AxPlayVoice::kStandSlot), nullptr);
  EXPECT_EQ(bare->GetScriptName(), "VoiceNpc");
  // Built without Make, since that would give it an actor. InitVoices must return before it loads
  // even the script name.
  auto* actorless = static_cast<ManNPC*>(objects->Create(kObjManNPC));
  actorless->SetId(0x922);
  actorless->SetAppearanceId(kVoiceLook);
  GetOrCreateNPCData(0x922)->SetTemplateId(kVoiceTemplate);
  actorless->InitVoices();
  EXPECT_EQ(actorless->GetVoice()->GetVoice(AxPlayVoice::kGreetingSlot), nullptr);
  EXPECT_EQ(actorless->GetScriptName(), "");
}

// A reset makes the character stand idle from whatever it did, and standing speaks the standing
// line: a fresh stand state restarts it even when the character stood already.
TEST_F(VoiceTest, AResetStandsTheCharacterIdleAndPlaysItsStandingLine) {
  ManNPC* npc = MakeVoiced(0x930);
  npc->InitVoices();
  audio.Take();
  struct Step {
    const char* what;
    std::function<void()> before;
    std::vector<std::string> calls;
  };
  const Step steps[] = {
      {"a new character", [] {}, {"play3d voice/col34 1 2 3"}},
      {"standing already: the line restarts", [] {}, {"stop 1", "play3d voice/col34 1 2 3"}},
      {"from moving", [&] { npc->SetBasicState(EXPORT_STATE_MOVE); }, {"stop 2", "play3d voice/col37 1 2 3", "stop 3", "play3d voice/col34 1 2 3"}},
      {"from another action", [&] { npc->SetActionState(EXPORT_STATE_TALK); }, {"stop 4", "play3d voice/col34 1 2 3"}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.before();
    npc->ResetState();
    EXPECT_EQ(npc->GetBasicStateId(), EXPORT_STATE_STOP);
    EXPECT_EQ(npc->GetActionStateId(), EXPORT_STATE_IDLE);
    // The state number is kept twice, in the character and in the unit below it. Both must agree
    // after the reset.
    EXPECT_EQ(npc->GetActionState(), EXPORT_STATE_IDLE) << "the unit's copy of the action state";
    EXPECT_EQ(audio.Take(), s.calls);
    npc->Update(0.0f);  // the left states are deleted
  }
}

TEST_F(VoiceTest, TheTalkMarkShowsOnlyForAPeacefulPlainTalkableNpc) {
  struct Case {
    const char* what;
    int32_t relation;
    // 255 is used by this table alone and means that no base record is made for the row.
    uint8_t mapState;  // 255: no base record
    bool talkable;
    bool mark, interactive, canTalk;
  };
  // The mark and the ability to talk need a relation of at least neutral, map state 0 and talk
  // switched on. A hostile NPC is interactive even without talk, since it can be attacked.
  const Case cases[] = {
      {"hostile, talkable", 1, 0, true, false, true, false},
      {"unfriendly, talkable", 2, 0, true, false, false, false},
      {"neutral, talkable", 3, 0, true, true, true, true},
      {"friendly without a base record", 4, 255, true, true, true, true},
      {"neutral in another map state", 3, 1, true, false, false, false},
      {"neutral, talk switched off", 3, 0, false, false, false, false},
      {"hostile, talk switched off", 1, 0, false, false, true, false},
  };
  uint64_t id = 0x930;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ManNPC* npc = MakeVoiced(++id);
    skills->SetCampRelation(id, c.relation);
    if (c.mapState != 255) GetOrCreateBaseInfoData(id)->SetTalkBlocked(c.mapState);
    auto* talk = dynamic_cast<AxNPCTalkable*>(npc->GetTalkable());
    ASSERT_NE(talk, nullptr) << "every NPC talks through its talk component";
    // Switched after the relation and the map state are in place, so the mark is judged with all
    // three values known.
    talk->EnableTalk(c.talkable);
    EXPECT_EQ(npc->IsTalkMarkShown(), c.mark);
    EXPECT_EQ(npc->IsInteractive(), c.interactive);
    EXPECT_EQ(talk->CanTalk(), c.canTalk);
  }
  // The mark is refreshed when the NPC takes its id.
  ManNPC* npc = MakeVoiced(++id);
  // A new NPC shows its mark although nobody switched talk on or set a relation.
  EXPECT_TRUE(npc->IsTalkMarkShown());
  // A component whose NPC went answers no.
  NiPointer<AxTalkable> talk = npc->GetTalkable();
  objects->Remove(npc->GetHandle());
  EXPECT_FALSE(talk->CanTalk());
  talk->RefreshTalkMark();
}

// The manager's packed list follows its map through adds in any order, refused twins, removals
// and clearing: the same units in the same (id) order.
TEST_F(ManTest, ThePackedListFollowsTheMap) {
  ManMng npcs("npc");
  // Compares ids and pointers in order. The map is sorted by id, so the packed list has to be
  // sorted as well and not merely hold the same units.
  const auto same = [&] {
    std::vector<std::pair<uint64_t, Unit*>> packed, mapped(npcs.GetUnits().begin(), npcs.GetUnits().end());
    for (const UnitIdMap::Entry& e : npcs.GetOrdered()) packed.emplace_back(e.id, e.unit);
    return packed == mapped;
  };
  for (uint64_t id : {905u, 901u, 909u, 903u, 907u}) EXPECT_TRUE(npcs.Add(Make(kObjManNPC, id)));
  Man* twin = Make(kObjManNPC, 903);
  // A refused character must not get into the packed list either, or the two would differ from
  // then on.
  EXPECT_FALSE(npcs.Add(twin));
  EXPECT_TRUE(same());
  ASSERT_EQ(npcs.GetOrdered().size(), 5u);
  EXPECT_EQ(npcs.GetOrdered().front().id, 901u);
  EXPECT_EQ(npcs.GetOrdered().back().id, 909u);
  // One from the middle, the last one and an id that was never there. 901, 905 and 907 remain.
  npcs.Remove(903);
  npcs.Remove(909);
  npcs.Remove(42);
  EXPECT_TRUE(same());
  EXPECT_EQ(npcs.GetOrdered().size(), 3u);
  // The id 903 is free now, so the character refused before is accepted and goes back into the
  // middle of the list.
  npcs.Add(twin);
  EXPECT_TRUE(same());
  npcs.Clear();
  EXPECT_TRUE(npcs.GetOrdered().empty());
  EXPECT_TRUE(same());
}

}  // namespace mantest
