// Spell instances: the server's events turned into state and stored results, the plays that show
// them, the stage functions and timing rules, souls and chains, the spell script events and the
// relevance of combat events.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/spells/GameSkillTest.h"
#include "GameSource/ZQGameLib/spells/SpellCombatEvents.h"
#include "GameSource/ZQGameLib/spells/SpellEventNotify.h"
#include "GameSource/ZQGameLib/spells/SpellUnitServices.h"
#include "GameSource/ZQGameLib/spells/UCinematicLayers.h"
#include "GameSource/ZQGameLib/spells/UCinematicManager.h"
#include "GameSource/ZQGameLib/spells/USpellInstance.h"
#include "GameSource/ZQGameLib/spells/SpellCallbacks.h"
#include "GameSource/ZQGameLib/spells/USpellManager.h"
#include "GameSource/ZQGameLib/tables/AxSpellTables.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/fs/UBinaryReader.h"
#include "engine/modules/GeScriptModule.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/LuaRecorder.h"
#include "tests/support/SpellEventBuilder.h"
#include "tests/support/TestMainPlayerId.h"
#include "tools/spells/SpellDataWriter.h"

namespace {

// The ids are all different, so a log line names exactly one unit. kTrap gets no position, because
// a trap is triggered by its id alone.
constexpr uint64_t kPlayer = 10, kOther = 11, kEnemy = 30, kSecond = 31, kThird = 32, kTrap = 77;
// This is the server's id of the instance. It shows up as the key in the intonate lines of the
// log, for example "intonate+ 5000 1500".
constexpr uint64_t kInstance = 5000;
constexpr uint32_t kSpell = 100;

// Units at fixed positions; every action on them is logged as text.
class RecordingUnits : public SpellUnitServices {
public:
  // A unit without an entry counts as out of view: GetUnitPosition returns false and leaves the
  // output point untouched. Tests erase an entry to make a unit leave view.
  std::map<uint64_t, GePoint3> positions;
  std::map<uint64_t, int32_t> states;
  std::set<uint64_t> special, npcs;
  int32_t map = 1;
  uint32_t tick = 0;
  std::vector<std::string> log;

  // The whole line must match, so "move 30 7,8" is not found by looking for "move 30".
  bool Has(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }
  // The id always follows the action, and an empty rest adds no trailing blank: ("shield", 30, "2
  // 60") becomes "shield 30 2 60", while ("trap", 77) becomes "trap 77". Expected lines have to be
  // spelled exactly this way.
  void Log(const std::string& what, uint64_t id, const std::string& rest = "") {
    log.push_back(what + " " + std::to_string(id) + (rest.empty() ? "" : " " + rest));
  }

  bool GetUnitPosition(uint64_t id, GePoint3& out) override {
    auto it = positions.find(id);
    if (it == positions.end()) return false;
    out = it->second;
    return true;
  }
  bool IsKnownNpc(uint64_t id) override { return npcs.count(id) != 0; }
  bool IsSpecialUnit(uint64_t id) override { return special.count(id) != 0; }
  // A unit without a recorded state answers -1, which keeps it apart from a recorded state 0.
  int32_t GetActionState(uint64_t id) override {
    auto it = states.find(id);
    return it == states.end() ? -1 : it->second;
  }
  void SetActionState(uint64_t id, int32_t state) override { Log("state", id, std::to_string(state)); }
  void SetCasting(uint64_t id, bool casting) override { Log("casting", id, casting ? "1" : "0"); }
  void SetEngaged(uint64_t id) override { Log("engaged", id); }
  void MarkKilled(uint64_t id) override { Log("killed", id); }
  void TriggerTrap(uint64_t id) override { Log("trap", id); }
  // Coordinates are cut to whole numbers and the duration is not logged, so tests use whole
  // coordinates and cannot see the time a move takes.
  void MoveUnitTo(uint64_t id, const GePoint3& p, float seconds) override {
    Log("move", id, std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
  }
  void SetPushed(uint64_t id, const GePoint3&) override { Log("pushed", id); }
  void SetSpeedValue(uint64_t id, float v) override { Log("speed", id, std::to_string(int(v))); }
  void TurnToward(uint64_t id, const GePoint3&) override { Log("turn", id); }
  // The amount stays 64 bits wide down to the text, so a sum beyond the 32-bit range is logged
  // unharmed. The spell id is not logged.
  void AddTotalDamage(uint64_t caster, uint32_t spell, int64_t amount) override {
    Log("total", caster, std::to_string(amount));
  }
  void SetAttacker(uint64_t target, uint64_t attacker) override { Log("attacker", target, std::to_string(attacker)); }
  void PlayHurtReaction(uint64_t target, uint64_t attacker) override { Log("reaction", target); }
  void SetShield(uint64_t target, int32_t type, int32_t percent) override {
    Log("shield", target, std::to_string(type) + " " + std::to_string(percent));
  }
  void ShowBuffState(uint64_t target, uint64_t buff, int32_t state) override {
    Log("buff", target, std::to_string(buff) + " " + std::to_string(state));
  }
  void BeginIntonate(uint64_t key, uint32_t ms, int32_t) override { Log("intonate+", key, std::to_string(ms)); }
  void CompleteIntonate(uint64_t key) override { Log("intonate!", key); }
  void BreakIntonate(uint64_t key) override { Log("intonate-", key); }
  void ShowGameText(int32_t category, int32_t code) override { Log("text", uint64_t(category), std::to_string(code)); }
  void AddChatText(const char* text, int32_t channel) override {
    Log("chat", uint64_t(channel), text);
  }
  bool HasLocalPlayer() override { return true; }
  int32_t GetNormalAttackSpell() override { return normalAttack; }
  // The time is logged in rounded tenths of a second, so 0.8 becomes 8. Rounding keeps a float
  // that lies just under a tenth from losing one.
  void RefuseSpell(int32_t spell, float seconds) override {
    Log("refuse", uint64_t(spell), std::to_string(std::lround(seconds * 10)));
  }
  void ReleaseLocalCast() override { Log("release", 0); }
  bool IsTeamFollowing() override { return following; }
  void PlayUnitCinematic(uint64_t id, const char* name) override { Log("cmt", id, name); }
  int32_t normalAttack = 0;
  bool following = false;
  int32_t GetCurrentMapId() override { return map; }
  // Time stands still unless a test sets the tick, which makes recorded start ticks exact.
  uint32_t GetTickCount() override { return tick; }
};

// A relation test with a fixed answer for every unit.
class FixedSkillTest : public GameSkillTest {
public:
  // Tests change this between calls; 0 means that no unit can be attacked.
  int32_t answer = 0;
  int32_t CanAttack(uint64_t) const override { return answer; }
};

// The spell code reaches its managers, units, cooldowns and data through global pointers. SetUp
// points them at this fixture's members and TearDown withdraws them, because the members die with
// the fixture. Singletons such as the kill tracker outlive a test and need clearing instead.
class SpellInstanceTest : public ::testing::Test {
protected:
  void SetUp() override {
    StartEngineMemory();
    SetDataStorage(&m_store);
    SetTestMainPlayerId(kPlayer);
    m_spells = new USpellManager;
    m_cinematics = new UCinematicManager;
    SetCurrentSpellManager(m_spells);
    SetCinematicManager(m_cinematics);
    SetSpellUnitServices(&m_units);
    SetLocalSpellCooldowns(&m_cooldowns);
    // The tracker is a singleton, so hit points left waiting by an earlier test would otherwise be
    // counted by GetPendingHpCount.
    AxQuestKillTracker::Instance().Clear();
    // The units stand on the axes, so distances from the player are plain numbers: 5, 100, 300 and
    // 50. The travel times and the cinematic positions checked below rest on them.
    m_units.positions = {{kPlayer, {0, 0, 0}}, {kOther, {5, 0, 0}}, {kEnemy, {100, 0, 0}},
                         {kSecond, {300, 0, 0}}, {kThird, {0, 50, 0}}};
    m_spells->AddSpellProperty(int32_t(kSpell), int32_t(kSpell));
    // This one property object is shared by the manager and by every instance that Make creates.
    // Changing a field of it changes the rules for instances that already exist.
    m_property = m_spells->FindSpellProperty(int32_t(kSpell));

    GeScriptModuleLuaImpl* scripts = GeScriptModuleLuaImpl::Instance();
    scripts->Init(nullptr);
    m_lua = std::make_unique<LuaRecorder>(scripts->GetLuaState());
    ASSERT_TRUE(m_lua->Install());
    // These functions answer nothing and are defined only so that calls to them are recorded.
    for (const char* name : {"FireEvent", "PlayCMTWithTarget", "AttachCmtEvenCallback", "SetCmtPosition",
                             "SetCmtRotate", "SpellKill"})
      ASSERT_TRUE(m_lua->Define(name));
    // The answer 0 is the neutral case: fly speed 0 makes a hit play its results at once, and
    // release type 0 plays no chain. Tests that need another branch define the function again.
    for (const char* name : {"PlaySpellCMT", "GetSpellFlySpeed", "GetSpellReleaseType", "GetSpellEffectType",
                             "IsSpellLockAttack", "GetFLySoulPam", "AxGetCBEComboExp"})
      ASSERT_TRUE(m_lua->Define(name, "0"));
    // The 3 comes back as the last number of the absorb cases' log line "buff 30 900 3".
    ASSERT_TRUE(m_lua->Define("AxGetShieldState", "3"));
    ASSERT_TRUE(m_lua->Clear());
  }

  void TearDown() override {
    // The recorder uses the Lua state, so it has to go before the script module that owns the
    // state is destroyed.
    m_lua.reset();
    if (GeScriptModuleLuaImpl::Peek()) GeScriptModuleLuaImpl::DestroyInstance();
    SetLocalSpellCooldowns(nullptr);
    SetSpellUnitServices(nullptr);
    SetCinematicManager(nullptr);
    SetCurrentSpellManager(nullptr);
    SetTestMainPlayerId(0);
    SetDataStorage(nullptr);
  }

  // An instance of kind kind cast by the caster for the owner at the enemy, entered in the
  // manager under kInstance and started at time 0.
  NiPointer<USpellInstance> Make(int32_t kind, uint64_t owner = kPlayer, uint64_t caster = kPlayer,
                                 uint64_t instanceId = kInstance, bool start = true) {
    // The kind is written to the shared property before Start, because the kind decides the state
    // an instance starts in: kind 1 starts reading, kind 2 channelling and kind 4 in state 1.
    // Instances made earlier see the new kind as well.
    m_property->spellType = kind;
    NiPointer<USpellInstance> s = new USpellInstance(kSpell);
    s->SetProperty(m_property);
    s->SetCasterId(caster);
    s->SetOwner(owner);
    s->SetServerInstanceId(instanceId);
    // Every instance made here has the request serial 7. The cinematic callbacks use this serial
    // as their key, not the server's instance id.
    s->SetRequestSerial(7);
    SpellTarget target;
    target.kind = SpellTarget::kUnit;
    target.id = kEnemy;
    s->SetTarget(target);
    // A loop that calls Make again with the default id enters the new instance under the same id
    // as the one before.
    m_spells->Confirm(instanceId, s);
    if (start) s->Start(0.0f);
    // The log and the recorder are emptied after the start, so tests see only what follows it. A
    // test of the start itself passes start as false and calls Start on its own.
    m_units.log.clear();
    m_lua->Clear();
    return s;
  }

  // The names come in the order of firing. A call without arguments still yields an empty name, so
  // positions here match those in Calls("FireEvent").
  std::vector<std::string> Events() const {
    std::vector<std::string> names;
    for (const auto& call : m_lua->Calls("FireEvent")) names.push_back(call.args.empty() ? "" : call.args[0].text);
    return names;
  }
  size_t EventCount(const std::string& name) const {
    const auto names = Events();
    return size_t(std::count(names.begin(), names.end(), name));
  }

  GeDataStorage m_store;
  // The fixture holds its own references to both managers, so they stay alive for as long as the
  // globals point at them.
  NiPointer<USpellManager> m_spells;
  NiPointer<UCinematicManager> m_cinematics;
  NiPointer<USpellProperty> m_property;
  RecordingUnits m_units;
  SpellCDMgr m_cooldowns;
  std::unique_ptr<LuaRecorder> m_lua;
};

// ---- events

TEST_F(SpellInstanceTest, EachEventTypeSetsStateStoresItsRecordAndActsOnUnits) {
  using B = SpellEventBuilder;
  struct Case {
    const char* name;
    // This picks the entry point and the caster: own events go to an instance cast by the player,
    // broadcast events to one cast by kOther. That is why engaged lines name 11 in one case and 30
    // in others.
    bool own;
    std::function<void(B&)> build;
    int32_t state;           // after the event (1 unchanged)
    std::vector<size_t> sizes;  // hurt, heal, kill, push, soul, MP damage, combo
    // Each line given must occur and further lines are allowed, but an empty list means that no
    // unit may be touched at all.
    std::vector<std::string> log;
    bool finished = false;
  };
  const std::vector<size_t> none(7, 0);
  // Own and broadcast events of one kind differ in their effects. An own reading opens the bar
  // while a broadcast one only sets the state, and a broadcast kill marks the unit at once while
  // an own kill only stores its record. For the own channel, 200 and 3 give a bar of 200 x 3 =
  // 600. Points that are not finite neither store a record nor move a unit.
  const std::vector<Case> cases = {
      {"bc reading", false, [](B& b) { b.Event(BC_SPELL_CASTING_READING); }, 2, none, {}},
      {"bc channel", false, [](B& b) { b.Event(BC_SPELL_CASTING_CHANNEL); }, 3, none, {}},
      {"own reading", true, [](B& b) { b.Value(SPELL_CASTING_READING, 1500); }, 2, none, {"intonate+ 5000 1500"}},
      {"own channel", true, [](B& b) { b.Value(SPELL_CASTING_CHANNEL, 200, 3); }, 1, none, {"intonate+ 5000 600"}},
      {"bc damage", false, [](B& b) { b.Damage(BC_SPELL_EFFECT_DAMAGE_C, kEnemy, 50); }, 1, {1, 0, 0, 0, 0, 0, 0}, {}},
      {"bc damage on the player", false, [](B& b) { b.Damage(BC_SPELL_EFFECT_DAMAGE_C, kPlayer, 50); }, 1,
       {1, 0, 0, 0, 0, 0, 0}, {"engaged 11"}},
      {"own damage", true, [](B& b) { b.Damage(SPELL_EFFECT_DAMAGE, kEnemy, 50); }, 1, {1, 0, 0, 0, 0, 0, 0},
       {"engaged 30"}},
      {"bc heal", false, [](B& b) { b.Heal(BC_SPELL_EFFECT_HEAL_C, kEnemy, 20); }, 1, {0, 1, 0, 0, 0, 0, 0}, {}},
      {"own heal", true, [](B& b) { b.Heal(SPELL_EFFECT_HEAL, kEnemy, 20); }, 1, {0, 1, 0, 0, 0, 0, 0}, {"engaged 30"}},
      {"bc mana heal", false, [](B& b) { b.Heal(BC_SPELL_EFFECT_HEAL_MAGIC_C, kEnemy, 20); }, 1, {0, 1, 0, 0, 0, 0, 0}, {}},
      {"bc kill", false, [](B& b) { b.Kill(BC_SPELL_EFFECT_KILL, kEnemy, ~0ull); }, 1, {0, 0, 1, 0, 0, 0, 0},
       {"killed 30"}},
      {"own kill", true, [](B& b) { b.Kill(SPELL_EFFECT_KILL, kEnemy, ~0ull); }, 1, {0, 0, 1, 0, 0, 0, 0}, {}},
      {"bc trap", false, [](B& b) { b.Trap(BC_SPELL_EFFECT_ACTIVATE_TRAP, kTrap); }, 1, none, {"trap 77"}},
      {"own trap", true, [](B& b) { b.Trap(SPELL_EFFECT_ACTIVATE_TRAP, kTrap); }, 1, none, {"trap 77"}},
      {"bc teleport", false, [](B& b) { b.Teleport(BC_SPELL_EFFECT_TELEPORT, 1, 40, 60); }, 1, none, {"move 10 40,60"}},
      {"own teleport", true, [](B& b) { b.Teleport(SPELL_EFFECT_TELEPORT, 1, 40, 60); }, 1, none, {"move 10 40,60"}},
      {"bc push", false, [](B& b) { b.Push(BC_SPELL_EFFECT_PUSH, kEnemy, 1, 7, 8); }, 1, {0, 0, 0, 1, 0, 0, 0},
       {"pushed 30"}},
      {"bc pull", false, [](B& b) { b.Push(BC_SPELL_EFFECT_PULL, kEnemy, 1, 7, 8); }, 1, {0, 0, 0, 1, 0, 0, 0},
       {"pushed 30"}},
      {"own push", true, [](B& b) { b.Push(SPELL_EFFECT_PUSH, kEnemy, 1, 7, 8); }, 1, {0, 0, 0, 1, 0, 0, 0}, {}},
      {"own pull", true, [](B& b) { b.Push(SPELL_EFFECT_PULL, kEnemy, 1, 7, 8); }, 1, {0, 0, 0, 1, 0, 0, 0}, {}},
      {"push to no finite point", false,
       [](B& b) { b.Push(BC_SPELL_EFFECT_PUSH, kEnemy, 1, std::numeric_limits<float>::quiet_NaN(), 8); }, 1, none, {}},
      {"teleport to infinity", true,
       [](B& b) { b.Teleport(SPELL_EFFECT_TELEPORT, 1, std::numeric_limits<float>::infinity(), 0); }, 1, none, {}},
      {"bc absorb", false, [](B& b) { b.Absorb(BC_SPELL_EFFECT_ABSORB, kEnemy, 40, 5, 2, 60, 900); }, 1,
       {1, 0, 0, 0, 0, 0, 0}, {"shield 30 2 60", "buff 30 900 3"}},
      {"own absorb", true, [](B& b) { b.Absorb(SPELL_EFFECT_ABSORB, kEnemy, 40, 5, 2, 60, 900); }, 1,
       {1, 0, 0, 0, 0, 0, 0}, {"shield 30 2 60", "buff 30 900 3"}},
      {"bc MP damage", false, [](B& b) { b.Damage(BC_SPELL_EFFECT_MP_DAMAGE_C, kEnemy, 9); }, 1, {0, 0, 0, 0, 0, 1, 0}, {}},
      {"own MP damage", true, [](B& b) { b.Damage(SPELL_EFFECT_MP_DAMAGE, kEnemy, 9); }, 1, {0, 0, 0, 0, 0, 1, 0}, {}},
      {"own souls", true, [](B& b) { b.HitSoul(kEnemy, 1, {{9, 0, 4, 0}}); }, 1, {0, 0, 0, 0, 2, 0, 0}, {}},
      {"own combo", true, [](B& b) { b.Combo(12, 40); }, 1, {0, 0, 0, 0, 0, 0, 1}, {}},
      {"bc interrupt", false, [](B& b) { b.Event(BC_SPELL_CASTING_INTR); }, 6, none, {"speed 10 0"}, true},
      {"own interrupt", true, [](B& b) { b.Value(SPELL_CASTING_INTR, 12); }, 6, none, {"text 34 12", "speed 10 0"}, true},
      {"bc finish", false, [](B& b) { b.Event(BC_SPELL_CASTING_FINISH); }, 6, none, {"casting 10 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A started instance of kind 4 is in state 1, which is why 1 stands for unchanged in the
    // table. A fresh instance for each case keeps records from adding up.
    NiPointer<USpellInstance> s = Make(4, kPlayer, c.own ? kPlayer : kOther);
    SpellEventBuilder b(kInstance);
    c.build(b);
    // The result is true even for a push or teleport that is dropped for its coordinates, so true
    // says that the event was taken, not that it had an effect.
    EXPECT_TRUE(c.own ? s->ApplyOwnEvent(b.Last()) : s->ApplyBroadcastEvent(b.Last()));
    EXPECT_EQ(s->GetState(), c.state);
    EXPECT_EQ((std::vector<size_t>{s->GetHurts().size(), s->GetHeals().size(), s->GetKills().size(),
                                   s->GetPushes().size(), s->GetSouls().size(), s->GetMpDamages().size(),
                                   s->GetCombos().size()}),
              c.sizes);
    for (const std::string& line : c.log) EXPECT_TRUE(m_units.Has(line)) << line;
    if (c.log.empty()) {
      // The message is built only when the check fails, that is when the log has a line, so
      // front() is not called on an empty vector.
      EXPECT_TRUE(m_units.log.empty()) << m_units.log.front();
    }
    // State 6 and being finished are two things: an interrupt gives both at once, while a
    // broadcast finish sets the state and leaves the instance unfinished.
    EXPECT_EQ(s->IsFinished(), c.finished);
  }
}

TEST_F(SpellInstanceTest, IgnoredAndUnknownTypesChangeNothing) {
  // Each list belongs to one entry point, since the same number can mean different things for
  // broadcast and own events. Values of 99 and above also check that an unknown type falls through
  // quietly.
  const std::vector<uint8_t> broadcast = {0, 1, 6, 10, 12, 14, 16, 18, 22, 25, 28, 31, 200, 255};
  const std::vector<uint8_t> own = {0, 1, 6, 13, 14, 15, 18, 21, 23, 31, 99, 255};
  for (bool isOwn : {false, true}) {
    for (uint8_t type : isOwn ? own : broadcast) {
      SCOPED_TRACE(std::to_string(type) + (isOwn ? " own" : " bc"));
      NiPointer<USpellInstance> s = Make(4);
      SpellEventBuilder b(kInstance);
      b.Damage(type, kEnemy, 50);  // a body that would store a record under a handled type
      // An ignored type still returns true; only a null event, tried at the end, returns false.
      EXPECT_TRUE(isOwn ? s->ApplyOwnEvent(b.Last()) : s->ApplyBroadcastEvent(b.Last()));
      EXPECT_EQ(s->GetState(), USpellInstance::kStarted);
      EXPECT_TRUE(s->GetHurts().empty() && s->GetHeals().empty() && s->GetKills().empty());
      EXPECT_TRUE(m_units.log.empty());
      EXPECT_TRUE(m_lua->Calls().empty());
    }
  }
  NiPointer<USpellInstance> s = Make(4);
  EXPECT_FALSE(s->ApplyOwnEvent(nullptr));
  EXPECT_FALSE(s->ApplyBroadcastEvent(nullptr));
}

TEST_F(SpellInstanceTest, EffectIdStampsLaterRecordsAndEffectSetsIndexAndState) {
  NiPointer<USpellInstance> s = Make(4);
  SpellEventBuilder b(kInstance);
  s->ApplyBroadcastEvent(b.Damage(BC_SPELL_EFFECT_DAMAGE_C, kEnemy, 1).Last());
  // The stored effect id is the value sent plus one: 2 becomes 3. Records take the id that is
  // current when they are stored, so the first hurt keeps 0.
  s->ApplyBroadcastEvent(b.Value(BC_SPELL_EFFECT_ID, 2).Last());
  s->ApplyBroadcastEvent(b.Damage(BC_SPELL_EFFECT_DAMAGE_C, kEnemy, 2).Last());
  s->ApplyBroadcastEvent(b.Heal(BC_SPELL_EFFECT_HEAL_C, kEnemy, 2).Last());
  ASSERT_EQ(s->GetHurts().size(), 2u);
  EXPECT_EQ(s->GetHurts()[0]->effectId, 0);
  EXPECT_EQ(s->GetHurts()[1]->effectId, 3);
  EXPECT_EQ(s->GetHeals()[0]->effectId, 3);
  // The largest value wraps instead of overflowing.
  s->ApplyBroadcastEvent(b.Value(BC_SPELL_EFFECT_ID, std::numeric_limits<int32_t>::max()).Last());
  EXPECT_EQ(s->GetEffectId(), std::numeric_limits<int32_t>::min());

  // The effect index is also one more than the value sent: 4 becomes 5.
  s->ApplyBroadcastEvent(b.Effect(kOther, 4).Last());
  EXPECT_EQ(s->GetEffectIndex(), 5);
  EXPECT_EQ(s->GetState(), USpellInstance::kEffect);
  // Channelled kinds keep their state at the effect.
  NiPointer<USpellInstance> channel = Make(2, kPlayer, kPlayer, kInstance + 1);
  channel->ApplyBroadcastEvent(SpellEventBuilder(kInstance + 1).Value(BC_SPELL_CASTING_EFFECT, 0).Last());
  EXPECT_EQ(channel->GetState(), USpellInstance::kChannel);
}

TEST_F(SpellInstanceTest, HitTypesBecomeDisplayKindsWithTheSoulBurst) {
  struct Case {
    int32_t hit;
    int32_t plain, burst;
  };
  // Combo state 4 on the attacker is the burst. It lifts hits 1 and 2 to kinds 3 and 4, but leaves
  // hits 3 and 7 at 5 and 9, the kinds they have without it.
  GetOrCreateComboBattleData(kOther)->SetState(4);
  // The values 0, 8 and 255 lie outside the translated range and give 0, with or without the
  // burst.
  for (const Case& c : std::vector<Case>{{1, 1, 3}, {2, 2, 4}, {3, 5, 5}, {7, 9, 9}, {0, 0, 0}, {8, 0, 0}, {255, 0, 0}}) {
    EXPECT_EQ(TranslateHitType(c.hit, kPlayer), c.plain) << c.hit;
    EXPECT_EQ(TranslateHitType(c.hit, kOther), c.burst) << c.hit;
  }
  EXPECT_FALSE(IsValidHitType(0));
  EXPECT_TRUE(IsValidHitType(4));
  EXPECT_FALSE(IsValidHitType(5));
}

TEST_F(SpellInstanceTest, CostHealthAndManaInfoChangeTheRecordsWithoutOverflow) {
  GeBaseInfoData* player = GetOrCreateBaseInfoData(kPlayer);
  player->SetMaxHp(500), player->SetHp(100), player->SetMaxMp(300), player->SetMp(50);
  GeBaseInfoData* enemy = GetOrCreateBaseInfoData(kEnemy);
  enemy->SetMaxHp(1000), enemy->SetHp(900), enemy->SetMaxMp(std::numeric_limits<int32_t>::max());
  // With mana 5 below the largest 32-bit number, nearly any heal would overflow a 32-bit sum.
  enemy->SetMp(std::numeric_limits<int32_t>::max() - 5);

  NiPointer<USpellInstance> s = Make(4);
  // The instance reads the shared property, so the kind can still be changed after the start. It
  // keeps the state of kind 4 but follows the cooldown rule of kind 1.
  m_property->spellType = 1;  // the own cooldown starts for type 1
  SpellEventBuilder b(kInstance);
  // The event carries the health cost first and the mana cost second: 100 - 30 leaves 70, and 50 -
  // 80 would be -30 and is held at 0.
  s->ApplyOwnEvent(b.Value(SPELL_CASTING_COST, 30, 80).Last());
  EXPECT_EQ(player->GetHp(), 70);
  EXPECT_EQ(player->GetMp(), 0);  // not below 0
  EXPECT_TRUE(m_cooldowns.IsCoolingDown(int32_t(kSpell)));

  s->ApplyOwnEvent(b.Info(SPELL_EFFECT_HP_INFO, kEnemy, 850).Last());
  EXPECT_EQ(enemy->GetHp(), 850) << "no hurt of the enemy waits: at once";
  // A hurt of the enemy still to show: the new hit points wait for it in the kill tracker.
  s->ApplyOwnEvent(b.Damage(SPELL_EFFECT_DAMAGE, kEnemy, 50).Last());
  s->ApplyOwnEvent(b.Info(SPELL_EFFECT_HP_INFO, kEnemy, 800).Last());
  EXPECT_EQ(enemy->GetHp(), 850);
  EXPECT_EQ(AxQuestKillTracker::Instance().GetPendingHpCount(), 1u);
  s->PlayAll();
  EXPECT_EQ(enemy->GetHp(), 800) << "the hurt shown brings its hit points";
  EXPECT_EQ(AxQuestKillTracker::Instance().GetPendingHpCount(), 0u);

  // Mana plus the heal is summed in 64 bits, then limited by the maximum.
  s->ApplyOwnEvent(b.Heal(SPELL_EFFECT_HEAL_MAGIC, kEnemy, std::numeric_limits<int32_t>::max()).Last());
  EXPECT_EQ(enemy->GetMp(), std::numeric_limits<int32_t>::max());
  // The info event replaces the mana instead of adding to it, so the value drops straight to 12.
  s->ApplyOwnEvent(b.Info(SPELL_EFFECT_MP_INFO, kEnemy, 12).Last());
  EXPECT_EQ(enemy->GetMp(), 12);
}

// ---- plays

TEST_F(SpellInstanceTest, AHurtOfOneEffectStaysThroughAnotherEffectsPlay) {
  NiPointer<USpellInstance> s = Make(4);
  SpellEventBuilder b(kInstance);
  s->ApplyBroadcastEvent(b.Value(BC_SPELL_EFFECT_ID, 2).Last());  // effect id 3
  s->ApplyBroadcastEvent(b.Damage(BC_SPELL_EFFECT_DAMAGE_C, kEnemy, 50).Last());
  // The play compares with the stored id 3, not with the 2 that was sent, so nothing matches here.
  s->PlayByEffect(2);
  EXPECT_EQ(s->GetHurts().size(), 1u);
  // Both the target and the effect must match. The effect does, the target does not, so the hurt
  // stays.
  s->PlayByTargetAndEffect(kSecond, 3);
  EXPECT_EQ(s->GetHurts().size(), 1u);
  s->PlayByTargetAndEffect(kEnemy, 3);
  EXPECT_TRUE(s->GetHurts().empty());
  EXPECT_EQ(EventCount("HurtEvent"), 1u);

  // Without a pending hurt and with hit mode 0 the effect's end leaves it; hit mode 2 plays it.
  s->ApplyBroadcastEvent(b.Damage(BC_SPELL_EFFECT_DAMAGE_C, kEnemy, 50).Last());
  // No play has come up empty so far: each one before this found a stored hurt, even where it did
  // not match. The pending flag is therefore clear and the effect's end has nothing to replay.
  s->ApplyBroadcastEvent(b.Event(BC_SPELL_EFFECT_FINISH).Last());
  EXPECT_EQ(s->GetHurts().size(), 1u);
  m_spells->SetSpellHitMode(int32_t(kSpell), 2);
  s->ApplyBroadcastEvent(b.Event(BC_SPELL_EFFECT_FINISH).Last());
  EXPECT_TRUE(s->GetHurts().empty());
  EXPECT_EQ(EventCount("HurtEvent"), 2u);
}

TEST_F(SpellInstanceTest, AnEmptyHurtPlaySetsPendingAndTheEffectsEndReplaysIt) {
  NiPointer<USpellInstance> s = Make(4);
  SpellEventBuilder b(kInstance);
  // A play can come before its records, for instance when a cinematic is faster than the server.
  // With nothing stored, it leaves flag 0 set as a note that a hurt play is owed.
  s->PlayAll();
  EXPECT_TRUE(s->IsPending(0));
  s->ApplyBroadcastEvent(b.Damage(BC_SPELL_EFFECT_DAMAGE_C, kEnemy, 50).Last());
  s->ApplyBroadcastEvent(b.Damage(BC_SPELL_EFFECT_MP_DAMAGE_C, kEnemy, 5).Last());
  s->ApplyBroadcastEvent(b.Event(BC_SPELL_EFFECT_FINISH).Last());
  EXPECT_TRUE(s->GetHurts().empty());
  EXPECT_TRUE(s->GetMpDamages().empty());
  // The replay has to clear each of the five flags, or a later effect's end would play records too
  // early.
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(s->IsPending(i)) << i;
  EXPECT_EQ(EventCount("HurtEvent"), 2u);  // health and mana
  // A play that finds records clears the flag.
  s->ScheduleHurts();
  EXPECT_TRUE(s->IsPending(0));
  s->ApplyBroadcastEvent(b.Damage(BC_SPELL_EFFECT_DAMAGE_C, kEnemy, 50).Last());
  s->PlayByTarget(kEnemy);
  EXPECT_FALSE(s->IsPending(0));
}

TEST_F(SpellInstanceTest, MpDamageEmptiesInEveryMatchMode) {
  // In all but the first play the arguments match no record, because kSecond was not hit and no
  // record has effect id 42.
  const std::vector<std::function<void(USpellInstance&)>> plays = {
      [](USpellInstance& s) { s.PlayAll(); }, [](USpellInstance& s) { s.PlayByEffect(42); },
      [](USpellInstance& s) { s.PlayByTarget(kSecond); }, [](USpellInstance& s) { s.PlayByTargetAndEffect(kSecond, 42); }};
  for (size_t i = 0; i < plays.size(); ++i) {
    NiPointer<USpellInstance> s = Make(4);
    SpellEventBuilder b(kInstance);
    s->ApplyBroadcastEvent(b.Damage(BC_SPELL_EFFECT_MP_DAMAGE_C, kEnemy, 5).Last());
    s->ApplyBroadcastEvent(b.Damage(BC_SPELL_EFFECT_DAMAGE_C, kEnemy, 5).Last());
    plays[i](*s);
    EXPECT_TRUE(s->GetMpDamages().empty()) << i;
    // The health hurt is the control: it obeys the match and stays in the last three modes, while
    // the mana damage goes in all four.
    EXPECT_EQ(s->GetHurts().size(), i == 0 ? 0u : 1u) << i;
  }
}

TEST_F(SpellInstanceTest, APlayShowsTheKindsInTheirFixedOrder) {
  // The record is created up front because the combo step writes to it when it is played.
  GetOrCreateComboBattleData(kPlayer);
  NiPointer<USpellInstance> s = Make(4);
  SpellEventBuilder b(kInstance);
  // Stored in the reverse order.
  s->ApplyOwnEvent(b.Combo(12, 40).Last());
  s->ApplyOwnEvent(b.Push(SPELL_EFFECT_PUSH, kEnemy, 1, 7, 8).Last());
  s->ApplyOwnEvent(b.Damage(SPELL_EFFECT_MP_DAMAGE, kEnemy, 3).Last());
  s->ApplyOwnEvent(b.Kill(SPELL_EFFECT_KILL, kEnemy, ~0ull).Last());
  s->ApplyOwnEvent(b.Heal(SPELL_EFFECT_HEAL, kEnemy, 20).Last());
  s->ApplyOwnEvent(b.Damage(SPELL_EFFECT_DAMAGE, kEnemy, 50).Last());
  // The known health is 100 and the info below brings 30. A hurt of the enemy is already stored,
  // so the 30 waits for the play.
  GetOrCreateBaseInfoData(kEnemy)->SetHp(100);
  s->ApplyOwnEvent(b.Info(SPELL_EFFECT_HP_INFO, kEnemy, 30).Last());
  // Clearing here means that the move line found below comes from the play and not from the
  // events.
  m_units.log.clear();
  s->PlayAll();
  // Health hurts come first, then heals, kills, mana damage and last the combo. The push fires no
  // event and shows only as a move of the unit.
  EXPECT_EQ(Events(), (std::vector<std::string>{"HurtEvent", "HealEvent", "KillEvent", "HurtEvent", "CBEComboNumChange"}));
  const auto fired = m_lua->Calls("FireEvent");
  // Health and mana damage fire the same event name; the second argument, 0 or 1, tells them
  // apart.
  EXPECT_EQ(fired[0].args[1].number, 0);  // health
  EXPECT_EQ(fired[3].args[1].number, 1);  // mana
  // The kill reaches the scripts on two ways: as "KillEvent" and as one direct call of SpellKill.
  EXPECT_EQ(m_lua->Count("SpellKill"), 1u);
  EXPECT_TRUE(m_units.Has("move 30 7,8"));
  EXPECT_FALSE(SpellKillObjectManager::Instance().Contains(kEnemy)) << "the played kill leaves the list";
  EXPECT_EQ(GetPVPSystem()->GetLastCaster(), kPlayer);
  // The enemy's new hit points waited for the hurt and came with it.
  EXPECT_EQ(GetOrCreateBaseInfoData(kEnemy)->GetHp(), 30);
  EXPECT_EQ(AxQuestKillTracker::Instance().GetPendingHpCount(), 0u);
}

TEST_F(SpellInstanceTest, ShownHurtsCountDamageIn64BitsAndRecordTheAttacker) {
  // Owner and caster are both another unit, so the local player has no share in the hit and no
  // hurt reaction may play.
  NiPointer<USpellInstance> s = Make(4, kOther, kOther);
  // The absorb carries two amounts, each the largest 32-bit number, and their sum counts as
  // damage: 2147483647 + 2147483647 = 4294967294. Added in 32 bits it would overflow.
  SpellEventBuilder b(kInstance);
  s->ApplyBroadcastEvent(
      b.Absorb(BC_SPELL_EFFECT_ABSORB, kEnemy, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max(),
               1, 10, 5).Last());
  s->ApplyBroadcastEvent(b.Damage(BC_SPELL_EFFECT_DAMAGE_C, kEnemy, 9, 3).Last());  // display kind 5
  m_units.log.clear();
  s->PlayAll();
  EXPECT_TRUE(m_units.Has("total 11 4294967294"));
  EXPECT_TRUE(m_units.Has("attacker 30 11"));
  EXPECT_FALSE(m_units.Has("reaction 30"));  // the local player is not involved
  // A search limited to position 0 is a test for the prefix, so this counts the lines that begin
  // with "total".
  EXPECT_EQ(std::count_if(m_units.log.begin(), m_units.log.end(),
                          [](const std::string& l) { return l.rfind("total", 0) == 0; }),
            1);  // kind 5 counts nothing
}

TEST_F(SpellInstanceTest, AKillInterruptsTheNamedInstanceWhichStaysUntilTheManagersUpdate) {
  // The victim is the enemy's own spell, entered under 6000. The kill event below names that id
  // beside the killed unit, and this is how the play finds the spell to interrupt.
  NiPointer<USpellInstance> victim = Make(1, kEnemy, kEnemy, 6000);
  NiPointer<USpellInstance> s = Make(4);
  SpellEventBuilder b(kInstance);
  s->ApplyOwnEvent(b.Kill(SPELL_EFFECT_KILL, kEnemy, 6000).Last());
  // The unit enters the kill list when the event is applied and leaves it when the kill is played.
  EXPECT_TRUE(SpellKillObjectManager::Instance().Contains(kEnemy)) << "stored, not played";
  s->PlayAll();
  EXPECT_TRUE(victim->IsFinished());
  EXPECT_FALSE(SpellKillObjectManager::Instance().Contains(kEnemy));
  // The play finishes the instance but leaves it in the manager, so raw pointers obtained from
  // FindConfirmed stay valid until Update takes finished instances out.
  EXPECT_EQ(m_spells->FindConfirmed(6000), victim.Get());
  EXPECT_EQ(m_spells->GetConfirmedCount(), 2u);
  m_spells->Update(0.1f);
  EXPECT_EQ(m_spells->FindConfirmed(6000), nullptr);
  EXPECT_EQ(m_spells->FindConfirmed(kInstance), s.Get());
  // "KillEvent" fires whatever was registered.
  EXPECT_EQ(EventCount("KillEvent"), 1u);
}

// ---- stages and timing

TEST_F(SpellInstanceTest, FinishAndInterruptTellTheScriptsOnlyForTheLocalPlayersSpells) {
  struct Case {
    int32_t kind;
    uint64_t owner;
    bool interrupt;
    std::vector<std::string> events;
  };
  // The spells of others fire nothing. For the player's own spells the first event comes for each
  // kind, and the Intonate event only for kinds with a bar, so kind 0 has just the first.
  const std::vector<Case> cases = {
      {1, kOther, false, {}},
      {1, kOther, true, {}},
      {1, kPlayer, false, {"SpellFinished", "IntonateFinish"}},
      {1, kPlayer, true, {"SpellInterrupted", "IntonateInterupt"}},
      {0, kPlayer, false, {"SpellFinished"}},
      {5, kPlayer, true, {"SpellInterrupted", "IntonateInterupt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + (c.owner == kPlayer ? " mine" : " other") + (c.interrupt ? " intr" : ""));
    NiPointer<USpellInstance> s = Make(c.kind, c.owner, c.owner);
    SpellEventBuilder b(kInstance);
    // Broadcast events are used for the player's spells too, so it is the owner and not the entry
    // point that decides whether the scripts are told.
    s->ApplyBroadcastEvent(b.Event(c.interrupt ? BC_SPELL_CASTING_INTR : BC_SPELL_CASTING_FINISH).Last());
    EXPECT_EQ(Events(), c.events);
    EXPECT_EQ(s->GetState(), USpellInstance::kEnded);
    // The bar follows the same rule as the Intonate event: own spell and a kind other than 0. Its
    // key is the server's instance id 5000.
    const bool bar = c.owner == kPlayer && c.kind != 0;
    EXPECT_EQ(m_units.Has(c.interrupt ? "intonate- 5000" : "intonate! 5000"), bar);
  }
}

TEST_F(SpellInstanceTest, InterruptWhileReadingCancelsTheOwnCooldown) {
  NiPointer<USpellInstance> s = Make(1);  // kind 1 starts reading
  // The cooldown is started by hand, since the event that carries the cost and would start it has
  // not arrived. An interrupt during reading has to take it back and count one reset of the
  // display.
  m_cooldowns.StartOwnCooldown(int32_t(kSpell));
  s->ApplyOwnEvent(SpellEventBuilder(kInstance).Value(SPELL_CASTING_INTR, 3).Last());
  EXPECT_FALSE(m_cooldowns.IsCoolingDown(int32_t(kSpell)));
  EXPECT_EQ(m_cooldowns.GetDisplayResets(int32_t(kSpell)), 1);
}

TEST_F(SpellInstanceTest, StageOnePlaysTheKindsCastCinematicsThroughTheScript) {
  // The answer is a Lua expression, so "44" is a number and "'x'" further down is a string.
  // Defining a name again replaces its answer.
  ASSERT_TRUE(m_lua->Define("PlaySpellCMT", "44"));
  ASSERT_TRUE(m_lua->Define("IsSpellLockAttack", "1"));
  m_property->flagA = true;
  // The start is held back because Make clears the recorder, and the calls made by the start are
  // what is checked here.
  NiPointer<USpellInstance> s = Make(1, kPlayer, kPlayer, kInstance, false);
  s->Start(0.0f);
  const auto plays = m_lua->Calls("PlaySpellCMT");
  ASSERT_EQ(plays.size(), 2u);
  // The fifth argument of the script call is the stage: a start of kind 1 plays stages 6 and 10.
  EXPECT_EQ(plays[0].args[4].number, 6);
  EXPECT_EQ(plays[1].args[4].number, 10);
  // The number the script returns is kept as the handle of the cast cinematic.
  EXPECT_EQ(s->GetCastCinematic(0), 44u);
  EXPECT_EQ(s->GetState(), USpellInstance::kReading);
  EXPECT_TRUE(m_units.Has("turn 10"));
  // The parameters for the cinematic scripts are global, so they must already hold this spell's
  // target when PlaySpellCMT runs.
  EXPECT_EQ(GetSpellCmtParams().targetId, kEnemy);
  // The effect plays stages 1 and 8; stage 1 takes the event callback and, locked, the owner's place.
  m_lua->Clear();
  s->ApplyOwnEvent(SpellEventBuilder(kInstance).Value(SPELL_CASTING_EFFECT, 0).Last());
  EXPECT_EQ(m_lua->Count("PlaySpellCMT"), 2u);
  EXPECT_EQ(m_lua->Count("AttachCmtEvenCallback"), 1u);
  const auto placed = m_lua->Calls("SetCmtPosition");
  ASSERT_EQ(placed.size(), 2u);
  // The second argument is the x coordinate: the owner stands at 0 and the enemy at 100, which is
  // enough to tell the two places apart.
  EXPECT_EQ(placed[0].args[1].number, 0);    // the owner
  EXPECT_EQ(placed[1].args[1].number, 100);  // stage 8 at the target
  // Answers of the wrong type read as no cinematic.
  ASSERT_TRUE(m_lua->Define("PlaySpellCMT", "'x'"));
  // A string cannot be a handle, so the stage returns 0 instead of passing a wrong value on.
  EXPECT_EQ(s->PlayStage(6), 0u);
}

TEST_F(SpellInstanceTest, TimingRulesFinishEndAndLimitInstances) {
  // Kind 0 ends at once: it finishes 0.8 s after its end time.
  NiPointer<USpellInstance> s = Make(0);
  EXPECT_EQ(s->GetEndTime(), 0.0f);
  // Half a second after the end time of 0 the delay of 0.8 s has not passed; at 0.81 s it has, and
  // finishing then also sets the end time back to kNotSet.
  s->Update(0.5f);
  EXPECT_FALSE(s->IsFinished());
  EXPECT_FLOAT_EQ(s->GetStopDelay(), 0.8f);
  s->Update(0.81f);
  EXPECT_TRUE(s->IsFinished());
  EXPECT_EQ(s->GetEndTime(), USpellInstance::kNotSet);
  EXPECT_TRUE(m_units.Has("casting 10 0"));

  // Kind 2 waits for its end state.
  NiPointer<USpellInstance> channel = Make(2, kPlayer, kPlayer, kInstance + 1);
  // An end time alone is not enough for kind 2: even 5 s later the instance goes on, until its
  // state is kEnded.
  channel->SetEndTime(0.0f);
  channel->Update(5.0f);
  EXPECT_FALSE(channel->IsFinished());
  channel->SetState(USpellInstance::kEnded);
  channel->Update(5.1f);
  EXPECT_TRUE(channel->IsFinished());

  struct Limit {
    float time;
    int32_t state;
    bool stuck, expired, old;
  };
  // Each limit must be passed, not just reached, as 15.0 and 15.5 show. Being stuck needs state 6
  // and more than 15 s. Being old starts between 15.5 and 60.5 s and being expired between 60.5
  // and 120.5 s, whatever their state here; an expired instance is also still old.
  for (const Limit& l : std::vector<Limit>{{15.0f, 6, false, false, false}, {15.5f, 6, true, false, false},
                                           {15.5f, 5, false, false, false}, {60.5f, 1, false, false, true},
                                           {120.5f, 1, false, true, true}}) {
    // Each row gets a new instance started at 0, so the time given is the age and no flag carries
    // over.
    NiPointer<USpellInstance> i = Make(4, kPlayer, kPlayer, kInstance + 2);
    i->SetState(l.state);
    i->Update(l.time);
    EXPECT_EQ(i->IsStuck(), l.stuck) << l.time;
    EXPECT_EQ(i->IsExpired(), l.expired) << l.time;
    EXPECT_EQ(i->IsOld(), l.old) << l.time;
  }
  NiPointer<USpellInstance> unstarted = Make(4, kPlayer, kPlayer, kInstance + 3, false);
  // Age counts from the start, so an instance that was never started neither ages nor expires.
  unstarted->Update(500.0f);
  EXPECT_FALSE(unstarted->IsExpired() || unstarted->IsOld());
}

TEST_F(SpellInstanceTest, ScheduledHurtsFallDueByTravelTime) {
  for (float speed : {0.0f, 100.0f}) {
    SCOPED_TRACE(speed);
    // The speed is set before the instance is made, on the property that all instances share.
    m_property->fly.Speed = speed;
    NiPointer<USpellInstance> s = Make(4);
    SpellEventBuilder b(kInstance);
    s->ApplyBroadcastEvent(b.Damage(BC_SPELL_EFFECT_DAMAGE_C, kEnemy, 1).Last());   // 100 away
    s->ApplyBroadcastEvent(b.Damage(BC_SPELL_EFFECT_DAMAGE_C, kSecond, 1).Last());  // 300 away
    s->ApplyBroadcastEvent(b.Damage(BC_SPELL_EFFECT_DAMAGE_C, 999, 1).Last());      // not in view
    s->ScheduleHurts();
    // Three hurts are stored but two are scheduled: unit 999 has no position, so no distance and
    // no travel time can be worked out for it.
    EXPECT_EQ(s->GetScheduledHurts().size(), 2u);
    s->Update(1.5f);
    // At speed 100 the enemy at 100 is due after 1 s and kSecond at 300 after 3 s, so at 1.5 s one
    // hurt has played and two are left. At speed 0 there is no travel time and both are played by
    // now, which leaves only unit 999.
    EXPECT_EQ(s->GetHurts().size(), speed == 0.0f ? 1u : 2u);
    s->Update(3.5f);
    EXPECT_EQ(s->GetHurts().size(), 1u);  // the unit out of view waits for another play
    EXPECT_TRUE(s->GetScheduledHurts().empty());
  }
}

// ---- souls and chains

TEST_F(SpellInstanceTest, SoulEntriesStoreSoulsByTypeAndCountAndSkipNegativeOnes) {
  // The state is set before the event because each soul copies it when it is stored; later changes
  // must not reach souls already on their way.
  GetOrCreateComboBattleData(kPlayer)->SetState(2);
  m_units.tick = 1000;
  NiPointer<USpellInstance> s = Make(4);
  SpellEventBuilder b(kInstance);
  // The first entry alone gives the two souls. The entries that begin with -1 and -32768 store
  // none, though each still fires its script event.
  s->ApplyOwnEvent(b.HitSoul(kEnemy, 7, {{9, 250, 4, 0}, {-1, 0, 5, 0}, {-32768, 0, 6, 0}}).Last());
  ASSERT_EQ(s->GetSouls().size(), 2u);
  for (const auto& soul : s->GetSouls()) {
    EXPECT_EQ(soul->soulType, 2);
    EXPECT_EQ(soul->sourceId, kEnemy);
    EXPECT_EQ(soul->casterId, kPlayer);
    EXPECT_EQ(soul->delay, 250u);
    EXPECT_EQ(soul->startTick, 1000u);
    EXPECT_EQ(soul->comboState, 2);
  }
  EXPECT_EQ(EventCount("AbsorbSoulEffect"), 3u);  // every entry, at most three

  // A played soul flies from the source's chest to the caster on the soul cinematic.
  m_cinematics->AddCinematicData("soul_fly_02.cmt");
  ASSERT_TRUE(m_lua->Define("GetFLySoulPam", "5"));
  s->PlayAll();
  EXPECT_TRUE(s->GetSouls().empty());
  EXPECT_EQ(m_cinematics->GetInstanceCount(), 2u);
  // The two souls ask the script eight times in all, four parameters for each.
  EXPECT_EQ(m_lua->Count("GetFLySoulPam"), 8u);

  // Each soul first rises over the source; its fly callback, carrying the caster's combo state as
  // the mode, then sends it into the caster and plays the caster's hurt cinematic on arrival.
  UCinematicDataInstance* soul = m_cinematics->FindInstance(m_cinematics->PeekInstanceCounter());
  ASSERT_NE(soul, nullptr);
  ASSERT_EQ(soul->controllers.size(), 1u);
  auto* rise = dynamic_cast<UCinematicSoulFlyTrackController*>(soul->controllers[0].Get());
  ASSERT_NE(rise, nullptr) << "the soul starts on its rise, not on the follow flight";
  auto* fly = dynamic_cast<USoulFlyCallbackObject*>(rise->GetCallback());
  ASSERT_NE(fly, nullptr);
  // Ending the rise by hand takes the place of letting time pass. It adds the follow flight as a
  // second controller behind the first.
  fly->OnEnd(ControllerEvent{});
  ASSERT_EQ(soul->controllers.size(), 2u);
  auto* follow = dynamic_cast<UCinematicSoulFollowTargetController*>(soul->controllers[1].Get());
  ASSERT_NE(follow, nullptr);
  // The live state is now 5, while the soul still carries the 2 recorded at the hit. The outcome
  // on arrival depends on both.
  GetOrCreateComboBattleData(kPlayer)->SetState(5);
  m_units.log.clear();
  ASSERT_NE(follow->GetCallback(), nullptr);
  follow->GetCallback()->OnEnd(ControllerEvent{});
  EXPECT_EQ(m_units.log, (std::vector<std::string>{"cmt " + std::to_string(kPlayer) + " soul_fail_02.cmt"}))
      << "mode 2 (the recorded combo state) with the caster's state 5 on arrival fails";

  // A soul whose caster has left view stops instead of following.
  m_units.positions.erase(kPlayer);
  UCinematicDataInstance* other = m_cinematics->FindInstance(m_cinematics->PeekInstanceCounter() - 1);
  ASSERT_NE(other, nullptr);
  auto* otherRise = dynamic_cast<UCinematicSoulFlyTrackController*>(other->controllers.at(0).Get());
  ASSERT_NE(otherRise, nullptr);
  otherRise->GetCallback()->OnEnd(ControllerEvent{});
  // Only the rise is left: no follow flight is added when there is no one to fly to.
  EXPECT_EQ(other->controllers.size(), 1u);
  EXPECT_TRUE(other->stopped);
}

TEST_F(SpellInstanceTest, ChainsHopFromTheLastChainTargetAndFlyModeThreeRetargets) {
  // Release type 6 makes each hurt and heal a hop of a chain. Before the first hop the chain
  // stands at the spell's own target.
  ASSERT_TRUE(m_lua->Define("GetSpellReleaseType", "6"));
  NiPointer<USpellInstance> s = Make(4);
  SpellEventBuilder b(kInstance);
  EXPECT_EQ(s->GetLastChainTarget(), kEnemy);
  s->ApplyBroadcastEvent(b.Damage(BC_SPELL_EFFECT_DAMAGE_C, kSecond, 1).Last());
  EXPECT_EQ(s->GetLastChainTarget(), kSecond);
  s->ApplyBroadcastEvent(b.Heal(BC_SPELL_EFFECT_HEAL_C, kThird, 1).Last());
  EXPECT_EQ(s->GetLastChainTarget(), kThird);
  const auto chains = m_lua->Calls("PlayCMTWithTarget");
  // Two results give two chain cinematics, the second of them starting at kSecond, where the first
  // ended. The name is built from the spell id 100.
  ASSERT_EQ(chains.size(), 2u);
  EXPECT_EQ(chains[0].args[0].text, "100_chain.cmt");

  // Release type 7 plays from the owner and keeps the last target.
  ASSERT_TRUE(m_lua->Define("GetSpellReleaseType", "7"));
  s->ApplyBroadcastEvent(b.Damage(BC_SPELL_EFFECT_MP_DAMAGE_C, kEnemy, 1).Last());
  EXPECT_EQ(s->GetLastChainTarget(), kThird);
  EXPECT_EQ(m_lua->Count("PlayCMTWithTarget"), 3u);

  // Fly target mode 3: every result's target becomes the target, the cast replays.
  ASSERT_TRUE(m_lua->Define("GetSpellReleaseType", "0"));
  m_property->fly.TargetMode = 3;
  m_lua->Clear();
  // The absorb stands for any result. It hits kSecond although the spell was cast at the enemy, so
  // the target changes and the two cast stages play again.
  s->ApplyOwnEvent(b.Absorb(SPELL_EFFECT_ABSORB, kSecond, 1, 0, 1, 1, 1).Last());
  EXPECT_EQ(s->GetTarget().id, kSecond);
  EXPECT_EQ(m_lua->Count("PlaySpellCMT"), 2u);
}

TEST_F(SpellInstanceTest, ProjectilesAreCountedFromTheFlyBlock) {
  // The data of the fly cinematic must be known first, because the projectiles are counted as
  // instances made from it.
  m_cinematics->AddCinematicData("100_Fly.cmt");
  struct Case {
    int32_t spread;
    size_t made;
  };
  // The count is held between 1 and 8: 0 and -4 still make one projectile and 50 makes eight.
  for (const Case& c : std::vector<Case>{{0, 1}, {-4, 1}, {3, 3}, {8, 8}, {50, 8}}) {
    // The manager lives through the loop, so the projectiles of the row before must go first for
    // the count to be this row's alone.
    m_cinematics->ClearAll();
    m_property->fly.SpreadCount = c.spread;
    NiPointer<USpellInstance> s = Make(4);
    // A speed other than 0 selects the projectile branch. It is defined after Make and asked for
    // only at the hit.
    ASSERT_TRUE(m_lua->Define("GetSpellFlySpeed", "300"));
    s->OnHit(1, kEnemy);
    EXPECT_EQ(m_cinematics->GetInstanceCount(), c.made) << c.spread;
  }
  // Fly speed 0: the hit plays every result at once.
  ASSERT_TRUE(m_lua->Define("GetSpellFlySpeed", "0"));
  NiPointer<USpellInstance> s = Make(4);
  s->ApplyBroadcastEvent(SpellEventBuilder(kInstance).Damage(BC_SPELL_EFFECT_DAMAGE_C, kEnemy, 1).Last());
  s->OnHit(1, kEnemy);
  EXPECT_TRUE(s->GetHurts().empty());
}

// ---- script events and relevance

TEST_F(SpellInstanceTest, HurtEventsReachOnlyRegisteredUnits) {
  SpellEventNotify& notify = SpellEventNotify::Instance();
  // The same unit is added twice on purpose: a second entry would send the event twice, so the
  // list has to hold it once.
  notify.AddListener(uint32_t(kSecond), 0, 0);
  notify.AddListener(uint32_t(kSecond), 0, 0);
  notify.AddListener(uint32_t(kThird), 0, 1);
  ASSERT_NE(notify.Find(0), nullptr);
  EXPECT_EQ(std::count(notify.Find(0)->GetListeners().begin(), notify.Find(0)->GetListeners().end(),
                       std::make_pair(uint32_t(kSecond), 0u)),
            1);
  EXPECT_EQ(notify.Find(1), nullptr);

  NiPointer<USpellInstance> s = Make(4);
  SpellEventBuilder b(kInstance);
  s->ApplyBroadcastEvent(b.Damage(BC_SPELL_EFFECT_DAMAGE_C, kEnemy, 5).Last());
  s->ApplyBroadcastEvent(b.Damage(BC_SPELL_EFFECT_DAMAGE_C, kSecond, 5, 2).Last());
  s->PlayAll();
  const auto fired = m_lua->Calls("FireEvent");
  std::vector<LuaRecorder::Call> hurts;
  for (const auto& call : fired)
    if (call.args[0].text == "SpellHurtEvent") hurts.push_back(call);
  // The enemy was hurt but not registered, and kThird is registered but was not hurt, so kSecond
  // alone gets the event.
  ASSERT_EQ(hurts.size(), 1u);
  EXPECT_EQ(hurts[0].args.size(), 4u);
  // The last argument is the display kind: hit type 2 stays 2 because the caster has no soul
  // burst.
  EXPECT_EQ(hurts[0].args[3].number, 2);
}

TEST_F(SpellInstanceTest, CombatEventsFireOnlyForResultsThatConcernThePlayer) {
  FixedSkillTest skills;
  // kOther has an NPC record whose state 13 holds the owner's id in 8 bytes. When the owner is the
  // player, the unit counts as the companion and its hits concern the player.
  GeNPCData* companion = GetOrCreateNPCData(kOther);
  struct Case {
    const char* name;
    uint64_t target, caster;
    int32_t kind;
    bool special, canAttack, companion;
    bool fires;
  };
  // A special unit is left out only when the player may attack it; the friendly one still counts.
  // A target without a position, such as 999, fires nothing even when the player is the caster.
  const std::vector<Case> cases = {
      {"player hits a unit", kEnemy, kPlayer, 0, false, false, false, true},
      {"player hits a special unit it may attack", kEnemy, kPlayer, 0, true, true, false, false},
      {"player heals a friendly special unit", kEnemy, kPlayer, 1, true, false, false, true},
      {"player is hit", kPlayer, kEnemy, 0, false, false, false, true},
      {"strangers", kEnemy, kSecond, 0, false, false, false, false},
      {"the player's companion", kEnemy, kOther, 0, false, false, true, true},
      {"unknown target", 999, kPlayer, 0, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_lua->Clear();
    m_units.special = c.special ? std::set<uint64_t>{c.target} : std::set<uint64_t>{};
    skills.answer = c.canAttack ? 1 : 0;
    uint8_t block[8] = {};
    // In the other rows the companion belongs to kThird, so the ownership set by one row does not
    // leak into the next.
    const uint64_t owner = c.companion ? kPlayer : kThird;
    std::memcpy(block, &owner, 8);
    companion->SetState(13, block, sizeof block);
    // The result is 0 whether or not an event fires, so the recorded events alone show whether the
    // result concerned the player.
    EXPECT_EQ(FireCombatEvent(0, 1, c.target, c.caster, 10, 2, c.kind), 0);
    EXPECT_EQ(Events(), c.fires ? std::vector<std::string>{c.kind ? "HealEvent" : "HurtEvent"}
                                : std::vector<std::string>{});
  }
  // A caster out of view hitting a known NPC.
  m_units.npcs = {kEnemy};
  // The caster 4444 has no position at all, so here the known NPC as target is enough.
  EXPECT_TRUE(IsCombatEventRelevant(kEnemy, 4444));
  // Kind 5 is neither hurt nor heal and is answered with 4 instead of 0.
  EXPECT_EQ(FireCombatEvent(0, 0, kEnemy, kPlayer, 1, 0, 5), 4);
}

TEST_F(SpellInstanceTest, EffectRecordsPreloadByKind) {
  // The lists are static, so the lambdas can use them without capturing anything; they are emptied
  // first because they keep their content between runs.
  static std::vector<std::string> nifs, entities;
  nifs.clear(), entities.clear();
  SetEffectPreloadSinks({[](const std::string& p) { nifs.push_back(p); },
                         [](const UCinematicLayer*, const std::string& p) { entities.push_back(p); }});
  std::vector<NiPointer<UCinematicLayer>> records;
  // The record is owned by the vector from the push_back on. The raw pointer is kept only to fill
  // in the file name.
  auto* effect = new UEffectLayer;
  effect->effectFile = "fire.nif";
  records.push_back(effect);
  records.push_back(new UEffectLayer);  // no file
  auto* decal = new UDecalLayer;
  decal->texture = "ring.dds";
  records.push_back(decal);
  records.push_back(new UCameraLayer);  // kind 7: none
  records.push_back(nullptr);
  PreloadEffectList(records);
  SetEffectPreloadSinks({});
  // Four of the five entries must not reach this sink: the effect without a file, the decal, the
  // camera and the null pointer.
  ASSERT_EQ(nifs.size(), 1u);
  // Only a part of the path is compared, so the check does not depend on the folder put before the
  // name.
  EXPECT_NE(nifs[0].find("fire.nif"), std::string::npos);
  ASSERT_EQ(entities.size(), 1u);
  EXPECT_NE(entities[0].find("ring.dds"), std::string::npos);
}

// ---- the manager's routing

// ---- the manager and the server's spell messages

std::vector<std::string> g_buffLog;
// The hooks carry no context, so they write to a global list. The first byte is enough to tell the
// records apart.
void LogDelBuff(const uint8_t* record, size_t length) { g_buffLog.push_back("del " + std::to_string(record[0])); }
void LogAddBuff(const uint8_t* record, size_t length) { g_buffLog.push_back("add " + std::to_string(record[0])); }

TEST_F(SpellInstanceTest, SpellMessagesCreateConfirmAndDriveInstances) {
  m_property->spellType = 1;
  // The manager's clock reads 5 while the prediction is started at 2, so a start time that was
  // overwritten by mistake would show.
  m_spells->SetTime(5.0);
  // A prediction confirmed by the own start keeps its phase and start time.
  NiPointer<USpellInstance> predicted = m_spells->CreateInstance(int32_t(kSpell));
  ASSERT_TRUE(predicted);
  predicted->Start(2.0f);
  const int32_t phase = predicted->GetState();
  const uint64_t serial = predicted->GetRequestSerial();
  // The serial in the start event ties the server's instance 900 to the prediction. The instance
  // moves to the confirmed ones as the same object, and can still be found by its serial.
  std::vector<uint8_t> p = SpellEventBuilder(900, kSpell).OwnStart(kPlayer, serial, kEnemy).Packet();
  m_spells->ApplySpellEvents(p.data(), int(p.size()));
  EXPECT_EQ(m_spells->FindConfirmed(900), predicted.Get());
  EXPECT_EQ(m_spells->FindInstance(serial), predicted.Get());
  EXPECT_EQ(m_spells->GetClientCount(), 0u);
  EXPECT_EQ(predicted->GetState(), phase);
  EXPECT_EQ(predicted->GetStartTime(), 2.0f);
  // Without a prediction the own start creates the instance, started at the clock.
  p = SpellEventBuilder(901, kSpell).OwnStart(kPlayer, 999, kEnemy).Packet();
  m_spells->ApplySpellEvents(p.data(), int(p.size()));
  USpellInstance* made = m_spells->FindConfirmed(901);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetStartTime(), 5.0f);
  EXPECT_EQ(made->GetTarget().id, kEnemy);
  // A broadcast start: the owner from the relation, then the running instance takes a second start.
  p = SpellEventBuilder(902, kSpell).Start(kOther, kEnemy, 1, kThird).Start(kOther, kEnemy).Packet();
  m_spells->ApplySpellMessage(p.data(), int(p.size()));
  ASSERT_NE(m_spells->FindConfirmed(902), nullptr);
  EXPECT_EQ(m_spells->FindConfirmed(902)->GetCasterId(), kOther);
  // The three are 900, 901 and 902.
  EXPECT_EQ(m_spells->GetConfirmedCount(), 3u) << "no second instance under one id";
  // Later events reach the running instance; events of unknown instances are dropped.
  p = SpellEventBuilder(902, kSpell).Damage(BC_SPELL_EFFECT_DAMAGE_C, kEnemy, 7).Packet();
  m_spells->ApplySpellMessage(p.data(), int(p.size()));
  EXPECT_EQ(m_spells->FindConfirmed(902)->GetHurts().size(), 1u);
  p = SpellEventBuilder(4242, kSpell).Damage(BC_SPELL_EFFECT_DAMAGE_C, kEnemy, 7).Packet();
  m_spells->ApplySpellMessage(p.data(), int(p.size()));
  EXPECT_EQ(m_spells->GetConfirmedCount(), 3u);
}

TEST_F(SpellInstanceTest, AnEffectWithoutStartCreatesOnlyTypeThreeAndFourSpells) {
  const struct {
    int32_t type;
    bool made;
  } cases[] = {{3, true}, {4, true}, {1, false}, {0, false}};
  for (const auto& c : cases) {
    m_property->spellType = c.type;
    // Each type gets its own id, from 700 to 704, so an instance made for one row cannot be found
    // by another.
    const uint64_t id = 700 + uint64_t(c.type);
    std::vector<uint8_t> p = SpellEventBuilder(id, kSpell).Effect(kOther, 1).Packet();
    m_spells->ApplySpellMessage(p.data(), int(p.size()));
    EXPECT_EQ(m_spells->FindConfirmed(id) != nullptr, c.made) << c.type;
  }
}

TEST_F(SpellInstanceTest, MalformedSpellMessagesReadOnlyWhatIsPresent) {
  m_property->spellType = 1;
  SetSpellBuffSyncHooks(&LogDelBuff, &LogAddBuff);
  SpellEventBuilder b(800, kSpell);
  // The packet holds three events, of which the last has a type that nothing handles. The cases
  // below cut it down or raise its count.
  b.Start(kOther, kEnemy).Damage(BC_SPELL_EFFECT_DAMAGE_C, kEnemy, 1).Event(99);
  const std::vector<uint8_t> whole = b.Packet();
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    size_t instances;
    size_t hurts;
  } cases[] = {
      {"empty", {}, 0, 0},
      {"header only", std::vector<uint8_t>(whole.begin(), whole.begin() + SpellPacketAt::EventArray), 0, 0},
      {"one event present, count 200", b.Packet(200, whole.size() - SpellPacketAt::EventArray - kSpellEventSize), 1, 0},
      {"second event cut", b.Packet(-1, whole.size() - SpellPacketAt::EventArray - kSpellEventSize - 20), 1, 0},
      {"count 255 over zeros", b.Packet(255), 1, 1},
      {"whole", whole, 1, 1},
  };
  for (const auto& c : cases) {
    // Each case starts with an empty manager, which knows no spells yet, so the property is
    // entered again before the packet is read.
    m_spells = new USpellManager;
    SetCurrentSpellManager(m_spells);
    m_spells->AddSpellProperty(int32_t(kSpell), int32_t(kSpell));
    m_spells->FindSpellProperty(int32_t(kSpell))->spellType = 1;
    m_spells->ApplySpellMessage(c.bytes.data(), int(c.bytes.size()));
    EXPECT_EQ(m_spells->GetConfirmedCount(), c.instances) << c.what;
    USpellInstance* made = m_spells->FindConfirmed(800);
    EXPECT_EQ(made ? made->GetHurts().size() : 0u, c.hurts) << c.what;
    // The same bytes then go through the path for own events, which must stop at the same places
    // and create no further instance.
    m_spells->ApplySpellEvents(c.bytes.data(), int(c.bytes.size()));
    EXPECT_EQ(m_spells->GetConfirmedCount(), c.instances) << c.what;
  }
  // The length promises 100 bytes that a null pointer cannot give, so both calls have to return
  // before they read.
  m_spells->ApplySpellMessage(nullptr, 100);
  m_spells->OnSpellFail(nullptr, 100);
  // The buff part: removals first, counts cut to 24 and to the records present.
  g_buffLog.clear();
  SpellEventBuilder buffs(1, kSpell);
  buffs.AddBuff(1).AddBuff(2).DelBuff(9);
  std::vector<uint8_t> p = buffs.Packet();
  m_spells->ApplySpellMessage(p.data(), int(p.size()));
  EXPECT_EQ(g_buffLog, (std::vector<std::string>{"del 9", "add 1", "add 2"}));
  g_buffLog.clear();
  // Both counts claim 200, but each array has 24 places: 24 removals and 24 additions make 48
  // calls.
  p = buffs.Packet(-1, 0, 200, 200);
  m_spells->ApplySpellEvents(p.data(), int(p.size()));
  EXPECT_EQ(g_buffLog.size(), 48u);
  g_buffLog.clear();
  // The cut takes the 24 removal records and one byte more, their count, so no removals are read.
  // The claimed third addition lies within the array but was not filled, so it reads as zeros and
  // logs "add 0".
  p = buffs.Packet(-1, SpellPacketAt::DelBuffSize * 24 + 1, 3, 3);  // removals and their count cut off
  m_spells->ApplySpellMessage(p.data(), int(p.size()));
  EXPECT_EQ(g_buffLog, (std::vector<std::string>{"add 1", "add 2", "add 0"}));
  SetSpellBuffSyncHooks(nullptr, nullptr);
}

TEST_F(SpellInstanceTest, RequestSerialsSkipTheValueWithAllBitsSet) {
  // The serial is counted up before it is used: from ...FD comes ...FE, then the value with all
  // bits set is passed over and the next is 0.
  m_spells->SetRequestSerial(0xFFFFFFFFFFFFFFFDull);
  EXPECT_EQ(m_spells->CreateInstance(int32_t(kSpell))->GetRequestSerial(), 0xFFFFFFFFFFFFFFFEull);
  EXPECT_EQ(m_spells->CreateInstance(int32_t(kSpell))->GetRequestSerial(), 0u);
  EXPECT_EQ(m_spells->CreateInstance(4711), nullptr) << "no property";
}

TEST_F(SpellInstanceTest, RefusalsBlockOtherSpellsAndEndThePrediction) {
  // A refused normal attack must not be blocked like another spell, so "refuse" is expected for
  // spell 101 only. The 8 in that line stands for 0.8 s.
  m_units.normalAttack = int32_t(kSpell);
  for (const uint32_t spell : {kSpell, kSpell + 1}) {
    m_units.log.clear();
    // The prediction is of kSpell in both passes, even when the refusal names another spell. It is
    // found by its serial, not by the spell id.
    NiPointer<USpellInstance> predicted = m_spells->CreateInstance(int32_t(kSpell));
    uint8_t body[SpellCastFailAt::Size] = {};
    // The fields are copied byte by byte to their offsets, because the body is a plain byte array
    // without the alignment of the numbers.
    std::memcpy(body + SpellCastFailAt::SpellID, &spell, 4);
    const uint64_t serial = predicted->GetRequestSerial();
    std::memcpy(body + SpellCastFailAt::RequestFlow, &serial, 8);
    const int32_t error = 12;
    std::memcpy(body + SpellCastFailAt::ErrorCode, &error, 4);
    m_spells->OnSpellFail(body, int(sizeof body));
    EXPECT_EQ(m_units.Has("refuse " + std::to_string(spell) + " 8"), spell != kSpell) << spell;
    EXPECT_EQ(predicted->GetState(), USpellInstance::kEnded);
    EXPECT_TRUE(m_units.Has("text 34 12"));
    // One byte less than the fixed size makes the message too short to be read at all.
    m_spells->OnSpellFail(body, int(sizeof body) - 1);  // short: nothing
  }
}

TEST_F(SpellInstanceTest, ARefusalOfAFinishAtOnceSpellDropsThePredictionAndTheLocalCast) {
  // The spell table: kSpell has effect type 71, kSpell + 1 another; both use kSpell's properties.
  tabletest::StoredTables tables;
  rbin::RbinTableWriter rows = tabletest::StoredTables::Writer<AxDataResSpellTable>();
  for (const auto& [id, effect] : {std::pair<uint32_t, int32_t>{kSpell, 71}, {kSpell + 1, 70}}) {
    // In a row, offset 0 holds the spell id, 28 the id of its properties and 116 the effect type.
    // The two spells differ only in the first and the last, so a different outcome can come from
    // the effect type alone.
    const size_t r = rows.AddRecord();
    rows.PutI32(r, 0, int32_t(id));
    rows.PutI32(r, 28, int32_t(kSpell));
    rows.PutI32(r, 116, effect);
  }
  tables.Load<AxDataResSpellTable>(rows);
  const std::string none = SpellDataWriter().Properties(0).Text();
  tabletest::PutTable("spell.none", std::vector<uint8_t>(none.begin(), none.end()));
  // The file holds no properties, so loading it leaves the entry made in SetUp as the one in use.
  NiPointer<UBinaryReader> reader = new UBinaryReader;
  ASSERT_TRUE(reader->Open("Data\\Table\\spell.none"));
  ASSERT_TRUE(m_spells->LoadSpellProperties(*reader));  // the manager now reads the spell table
  ASSERT_EQ(m_spells->GetEffectType(int32_t(kSpell)), 71);

  for (const uint32_t spell : {kSpell, kSpell + 1}) {
    m_units.log.clear();
    NiPointer<USpellInstance> predicted = m_spells->CreateInstance(int32_t(spell));
    ASSERT_NE(predicted, nullptr);
    const uint64_t serial = predicted->GetRequestSerial();
    uint8_t body[SpellCastFailAt::Size] = {};
    std::memcpy(body + SpellCastFailAt::SpellID, &spell, 4);
    std::memcpy(body + SpellCastFailAt::RequestFlow, &serial, 8);
    m_spells->OnSpellFail(body, int(sizeof body));
    const bool atOnce = spell == kSpell;
    // Both predictions end, but only effect type 71 is finished, taken out of the client list and
    // releases the local cast. The other one stays in the list in its ended state.
    EXPECT_EQ(predicted->GetState(), USpellInstance::kEnded);
    EXPECT_EQ(predicted->IsFinished(), atOnce) << spell;
    EXPECT_EQ(m_spells->FindClient(serial) == nullptr, atOnce) << spell;
    EXPECT_EQ(m_units.Has("release 0"), atOnce) << spell;
    // The error code was left at 0 in the body and is shown as it is.
    EXPECT_TRUE(m_units.Has("text 34 0")) << "the error text shows either way";
  }
}

TEST_F(SpellInstanceTest, FireSpellUnderTeamFollowOnlyWritesTheChatLine) {
  m_property->targetKind = 1;
  m_units.following = true;
  m_spells->FireSpell(int32_t(kSpell));
  // The whole log is compared, so one further action, such as a turn toward a target, would fail
  // here.
  EXPECT_EQ(m_units.log, (std::vector<std::string>{"chat 19 你现在处于队伍跟随状态，不可攻击！"}));
  m_units.following = false;
  m_units.log.clear();
  m_spells->FireSpell(int32_t(kSpell));
  EXPECT_EQ(SpellProxyNormal::Instance().GetSpellId(), kSpell) << "a unit spell goes to the normal proxy";
  EXPECT_EQ(m_spells->GetSpellProxy(), nullptr) << "the normal proxy ends at once";
}

TEST_F(SpellInstanceTest, ARevivalInPlaceReplaysTheKillersResultsEraseDoesNot) {
  for (const bool remove : {true, false}) {
    NiPointer<USpellInstance> s = Make(4);
    SpellEventBuilder b(kInstance);
    s->ApplyOwnEvent(b.Kill(SPELL_EFFECT_KILL, kEnemy, ~uint64_t{0}).Last());
    s->ApplyOwnEvent(b.Damage(SPELL_EFFECT_DAMAGE, kEnemy, 50).Last());
    // Both calls take the unit off the list, but Remove also plays the stored results of the
    // killer for it. Erase leaves the hurt waiting in the instance.
    if (remove) SpellKillObjectManager::Instance().Remove(kEnemy);
    else SpellKillObjectManager::Instance().Erase(kEnemy);
    EXPECT_EQ(s->GetHurts().empty(), remove) << remove;
    EXPECT_FALSE(SpellKillObjectManager::Instance().Contains(kEnemy));
  }
}

// ---- the cinematic callbacks

TEST_F(SpellInstanceTest, CallbacksFindTheirInstanceByKeyAndIgnoreEndedOnes) {
  NiPointer<USpellInstance> s = Make(4);
  // Callbacks hold this number instead of a pointer to the instance, so one that outlives its
  // instance finds nothing.
  const uint64_t key = s->GetRequestSerial();
  SpellEventBuilder b(kInstance);
  s->ApplyOwnEvent(b.Damage(SPELL_EFFECT_DAMAGE, kEnemy, 5).Last());
  s->ApplyOwnEvent(b.Damage(SPELL_EFFECT_DAMAGE, kSecond, 6).Last());
  // A target number of 100 names no target: the by-target callback does nothing.
  NiPointer<UFLyCallbackByTarget> byTarget = new UFLyCallbackByTarget(key);
  ControllerEvent none;
  none.target = &kEnemy;
  // The target pointer is set as well, so this shows that the number takes precedence over it.
  none.targetNumber = kControllerEventNumber;
  byTarget->OnEnd(none);
  EXPECT_EQ(s->GetHurts().size(), 2u);
  ControllerEvent reached;
  reached.target = &kEnemy;
  byTarget->OnEnd(reached);
  ASSERT_EQ(s->GetHurts().size(), 1u) << "only the reached target's results play";
  EXPECT_EQ(s->GetHurts()[0]->targetId, kSecond);
  // Fly speed 0 ("GetSpellFlySpeed" answers 0): the event key plays every hit, no projectile.
  NiPointer<UEventCallbackObject> keyed = new UEventCallbackObject(key);
  EXPECT_EQ(keyed->GetOwnerKey(), key);
  // The name of the event key is the same in both calls; only the target pointer decides whether
  // anything is played.
  keyed->OnEventKey("hit", nullptr, 0, 0, 0);
  EXPECT_EQ(s->GetHurts().size(), 1u) << "no target: nothing";
  keyed->OnEventKey("hit", &kSecond, 0, 0, 0);
  EXPECT_TRUE(s->GetHurts().empty());
  EXPECT_EQ(m_cinematics->GetInstanceCount(), 0u);
  // An ended instance makes every callback nothing.
  s->ApplyOwnEvent(b.Damage(SPELL_EFFECT_DAMAGE, kEnemy, 5).Last());
  // Finishing keeps the stored hurt, so the callbacks below would have something to play if they
  // did not check the state.
  s->Finish();
  keyed->OnEventKey("hit", &kEnemy, 0, 0, 0);
  byTarget->OnEnd(reached);
  // The temporary pointer holds the callback for this one call and releases it at the end of the
  // statement.
  NiPointer<UFlyCallbackObject>(new UFlyCallbackObject(key))->OnEnd(reached);
  EXPECT_EQ(s->GetHurts().size(), 1u);
}

TEST_F(SpellInstanceTest, ChainHopsPlayTheChainCinematicFromThePreviousTarget) {
  NiPointer<USpellInstance> s = Make(4);
  NiPointer<UFlyChainCallbackByTarget> chain = new UFlyChainCallbackByTarget(s->GetRequestSerial());
  ControllerEvent hop;
  // The target is where the hop ends and the second unit is where it comes from. With only one of
  // them there is no line to draw.
  hop.target = &kSecond;
  chain->OnStart(hop);
  EXPECT_EQ(m_lua->Count("PlayCMTWithTarget"), 0u) << "a hop needs both targets";
  hop.second = &kEnemy;
  chain->OnStart(hop);
  ASSERT_EQ(m_lua->Count("PlayCMTWithTarget"), 1u);
  EXPECT_EQ(m_lua->Calls("PlayCMTWithTarget")[0].args[0].text, std::to_string(kSpell) + "_chain.cmt");
  EXPECT_EQ(s->GetLastChainTarget(), kSecond);
}

TEST_F(SpellInstanceTest, SoulHurtsPickFailureOrHurtByModeAndComboState) {
  const struct {
    int32_t mode;
    uint8_t comboState;
    bool combo;
    const char* name;
  } cases[] = {{2, 5, true, "soul_fail_03.cmt"}, {1, 5, true, "soul_hurt_03.cmt"},
               {2, 4, true, "soul_hurt_03.cmt"}, {2, 0, false, "soul_hurt_03.cmt"}};
  for (const auto& c : cases) {
    m_units.log.clear();
    const uint64_t unit = c.combo ? kEnemy : kThird;
    // kThird gets no combo record, which covers the case that there is no state to compare with.
    // It has to play the normal hurt.
    if (c.combo) GetOrCreateComboBattleData(kEnemy)->SetState(c.comboState);
    NiPointer<USoulHurtCallbackObject>(new USoulHurtCallbackObject(3, unit, c.mode))->OnEnd(ControllerEvent{});
    EXPECT_EQ(m_units.log, (std::vector<std::string>{"cmt " + std::to_string(unit) + " " + c.name})) << c.mode << int(c.comboState);
  }
  m_units.log.clear();
  NiPointer<USoulHurtCallbackObject>(new USoulHurtCallbackObject(3, 999, 2))->OnEnd(ControllerEvent{});
  NiPointer<UCommonSoulHurtCallBack>(new UCommonSoulHurtCallBack(999, "x.cmt"))->OnEnd(ControllerEvent{});
  EXPECT_TRUE(m_units.log.empty()) << "a unit out of view plays nothing";
}

}  // namespace
