// The running spell instance and the world's view as scripts reach them: the ferryman casts spell
// 100 (its server message, built by SpellEventBuilder) at the player of the script world; the
// spell manager holds that one instance under its key, the spell row and "Spell.data" (the
// cinematic writer's "700_Attack.cmt") are loaded as the main procedure loads them; then NPCs and
// a monster around the player for the nearest, distance, type, pick and scale functions.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportSpellInstance.h"
#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/spells/SpellCastEvents.h"
#include "GameSource/ZQGameLib/spells/SpellEventNotify.h"
#include "GameSource/ZQGameLib/spells/UCinematicManager.h"
#include "GameSource/ZQGameLib/spells/USpellManager.h"
#include "GameSource/ZQGameLib/tables/AxSpellTables.h"
#include "GameSource/ZQGameLib/units/Man.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "engine/fs/UBinaryReader.h"
#include "engine/loader/GeFactoryModule.h"
#include "engine/modules/GeOptionModule.h"
#include "engine/scene/GeSceneModule.h"
#include "engine/scriptbind/ScriptBindRuntime.h"
#include "tests/GameSource/AxGameScript/ScriptBindingTestSupport.h"
#include "tests/support/LuaEval.h"
#include "tests/support/MemoryFileSource.h"
#include "tests/support/NifEngineFixture.h"
#include "tests/support/ScriptTestUnits.h"
#include "tests/support/ScriptTestWorld.h"
#include "tests/support/SpellEventBuilder.h"
#include "tools/spells/SpellDataWriter.h"

namespace spell_units_test {

using scriptworld::kNpc;
using scriptworld::kOther;
using scriptworld::kSelf;
using scriptworld::ScriptTestUnits;
using scriptworld::ScriptTestWorld;

constexpr uint64_t kUnknown = 0x00000000DEADBEEFull;
constexpr uint64_t kServerInstance = 0x0000000500000009ull;
constexpr uint64_t kNear = 0x0002000000000778ull, kMonster = 0x0002000000000779ull;
constexpr int32_t kSpell = 100, kPropertyKey = 700, kEffectType = 33;

// The names these bindings register, with their prototypes (a dispatcher's in its message's order).
const std::vector<std::vector<const char*>> kFunctions = {
    // the world's view
    {"AxGetVisualTeamCount", "AxGetVisualTeamCount()"},
    {"AxIsMonsterVisual", "AxIsMonsterVisual(int)"},
    {"AxIsNPCVisual", "AxIsNPCVisual(int)"},
    {"AxIsTrophyVisual", "AxIsTrophyVisual(int)"},
    {"AxIsTriggerVisual", "AxIsTriggerVisual(int)"},
    {"AxGetNearestNPC", "AxGetNearestNPC(int)"},
    {"AxGetNearestNPCContainHide", "AxGetNearestNPCContainHide(int)"},
    {"AxGetNearestMonster", "AxGetNearestMonster(int)"},
    {"AxGetNearestMonsterContainHide", "AxGetNearestMonsterContainHide(int)"},
    {"AxGetNearestTrophy", "AxGetNearestTrophy(int)"},
    {"AxGetNearestTrigger", "AxGetNearestTrigger(int)"},
    {"AxGetHoveringMonster", "AxGetHoveringMonster(int)"},
    {"AxGetHoveringNPC", "AxGetHoveringNPC(int)"},
    {"AxGetHoveringTrophy", "AxGetHoveringTrophy(int)"},
    {"AxGetHoveringTrigger", "AxGetHoveringTrigger(int)"},
    {"AxIsMonsterDead", "AxIsMonsterDead(int)"},
    {"AxGetManDistance", "AxGetManDistance(AxIdType)"},
    {"AxGetEnitiyDistance", "AxGetEnitiyDistance(AxIdType)"},
    {"AxGetMonsterTypeId", "AxGetMonsterTypeId(AxIdType)"},
    {"AxGetNPCTypeId", "AxGetNPCTypeId(AxIdType)"},
    {"AxIsMyEntity", "AxIsMyEntity(AxIdType)"},
    {"AxIsMyNpc", "AxIsMyNpc(AxIdType)"},
    {"AxIsMonsterElite", "AxIsMonsterElite(AxIdType)"},
    {"AxIsManPlayerOwnMonster", "AxIsManPlayerOwnMonster(AxIdType)"},
    {"AxSetNPCScale", "AxSetNPCScale(float)"},
    {"AxSetEntityScale", "AxSetEntityScale(float)"},
    {"AxPlaySound3DTarget", "AxPlaySound3DTarget(AxIdType,char const *)"},
    {"AxSetManCustomTitle", "AxSetManCustomTitle(AxIdType,char const *)"},
    {"AxSetManCustomFlagTitle", "AxSetManCustomFlagTitle(AxIdType,char const *)"},
    {"AxSetManSelectedDecalEffectShow", "AxSetManSelectedDecalEffectShow(AxIdType,bool)"},
    // spell instances
    {"GetSpellOwnerID", "GetSpellOwnerID(AxIdType)"},
    {"GetSpellTargetID", "GetSpellTargetID(AxIdType)"},
    {"GetLastDamageID", "GetLastDamageID(AxIdType)"},
    {"GetSpellOwnerType", "GetSpellOwnerType(AxIdType)"},
    {"GetSpellType", "GetSpellType(AxIdType)"},
    {"GetSpellID", "GetSpellID(AxIdType)"},
    {"GetSpellEffectType", "GetSpellEffectType(AxIdType)"},
    {"GetSpellFlySpeed", "GetSpellFlySpeed(AxIdType)"},
    {"IsSpellHurtLate", "IsSpellHurtLate(AxIdType)"},
    {"IsEmnemy", "IsEmnemy(AxIdType)"},
    {"GetSpellGroundEffectPos", "GetSpellGroundEffectPos(AxIdType)"},
    {"GetSpellOwnerPos", "GetSpellOwnerPos(AxIdType)"},
    {"GetSpellAttackEffectRotate", "GetSpellAttackEffectRotate(AxIdType)"},
    {"GetSpellGroundEffectRotate", "GetSpellGroundEffectRotate(AxIdType)"},
    {"StopSpellCastEffect", "StopSpellCastEffect(AxIdType)"},
    {"SetSpellStartAttackTime", "SetSpellStartAttackTime(AxIdType)"},
    {"ChangeSpellOwnerDir", "ChangeSpellOwnerDir(AxIdType)"},
    {"TerminateSpell", "TerminateSpell(AxIdType)"},
    {"SpellPlayHurt", "SpellPlayHurt(AxIdType)"},
    {"SetLastDamageID", "SetLastDamageID(AxIdType,AxIdType)"},
    {"GetSpecialCmtRotate", "GetSpecialCmtRotate(AxIdType,AxIdType)"},
    {"GetSpecialCmtPos", "GetSpecialCmtPos(AxIdType,AxIdType)"},
    {"SetSpellCastCmtInstanceID", "SetSpellCastCmtInstanceID(AxIdType,GeInt64)"},
    {"SetSpellCastGroundCmtInstanceID", "SetSpellCastGroundCmtInstanceID(AxIdType,GeInt64)"},
    {"SetSpellLocalState", "SetSpellLocalState(AxIdType,unsigned int)"},
    {"SpellKill", "SpellKill(AxIdType,AxIdType,int)"},
    {"SpellPlayFly", "SpellPlayFly(AxIdType,int,AxIdType)"},
    {"PlaySpellCMT", "PlaySpellCMT(AxIdType,int,AxIdType,unsigned int,int)"},
    {"PlaySpellAttackCMT", "PlaySpellAttackCMT(AxIdType,int,unsigned int,AxIdType)"},
    {"AttachCmtEvenCallback", "AttachCmtEvenCallback(GeInt64,AxIdType)"},
    {"AxRegisterSpellEvent", "AxRegisterSpellEvent(AxIdType,SpellEventType)"},
    {"GetSpellClientID", "GetSpellClientID(AxIdType)", "GetSpellClientID(unsigned int)"},
    // spells and the spell book by id
    {"GetSpellReleaseType", "GetSpellReleaseType(unsigned int)"},
    {"AxGetSpellRangeMin", "AxGetSpellRangeMin(unsigned int)"},
    {"AxGetSpellRangeMax", "AxGetSpellRangeMax(unsigned int)"},
    {"GetShortcutIndexBySpellGroupId", "GetShortcutIndexBySpellGroupId(unsigned int)"},
    {"AxGetSpellGroupLevelByGroupId", "AxGetSpellGroupLevelByGroupId(unsigned int)"},
    {"AxGetSpellIdByGroupId", "AxGetSpellIdByGroupId(unsigned int)"},
    {"IsSpellLockAttack", "IsSpellLockAttack(unsigned int)"},
    {"CanReleaseSpell", "CanReleaseSpell(unsigned int)"},
    {"FireSpell", "FireSpell(unsigned int)"},
    {"AddDynamicBuffCondition", "AddDynamicBuffCondition(unsigned int,unsigned int)"},
    {"AxGetSpellsToLevelCount", "AxGetSpellsToLevelCount(int)"},
};

TEST(GameScriptSpellUnitsList, TheFunctionsCarryTheirPrototypes) {
  AxScriptsManager::Instance();
  bindingtest::ExpectListed(kFunctions, bindingtest::Registered());
}

// The script world with its characters, the spell manager and the cinematics. "GameScript" is
// open on the world's script state; Id(v) makes an id of a number below 2^53.
class GameScriptSpellUnits : public niftest::NifEngineTest, protected bindingtest::HostCalls {
protected:
  using bindingtest::HostCalls::Run;  // not the test's own Run
  void SetUp() override {
    niftest::NifEngineTest::SetUp();
    scripts = std::make_unique<ScriptTestWorld>(std::initializer_list<const char*>{"FireEvent"});
    units = std::make_unique<ScriptTestUnits>();
    // The ferryman is a static NPC (kind 2).
    GetOrCreateNPCData(kNpc)->SetState(2, nullptr, 0);
    AxScriptsManager::Instance();
    luaopen_GameScript(L());
    lua_settop(L(), 0);
    Run("G = GameScript\n"
        "function Id(v) return G.AxIdType(math.floor(v / 4294967296), v % 4294967296) end\n"
        "SELF, FERRY, OTHER, NOBODY = Id(" + std::to_string(kSelf) + "), Id(" + std::to_string(kNpc) + "), Id(" +
        std::to_string(kOther) + "), Id(" + std::to_string(kUnknown) + ")");
  }
  void TearDown() override {
    lua_gc(L(), LUA_GCCOLLECT, 0);
    SetCinematicManager(nullptr);
    SetCurrentSpellManager(nullptr);
    instance = nullptr;
    property = nullptr;
    spells = nullptr;
    cinematics = nullptr;
    for (uint64_t id : {kNear, kMonster}) RemoveUnitData(id);
    units.reset();
    scripts.reset();
    GeSceneModuleImpl::DestroyInstance();
    GeFactoryModuleImpl::DestroyInstance();
    GeOptionModuleImpl::DestroyInstance();
    niftest::NifEngineTest::TearDown();
  }

  // The spell row (table 20: key 700, ranges 2 to 30, effect type 33), "Spell.data" read as the
  // main procedure reads it (no properties, then the pack with "700_Attack.cmt"), the property
  // of key 700 (type 4: no stage function at its start), and the ferryman's cast at the player
  // as the server broadcasts it. The key is the instance's request serial.
  void StartTheFerrymansSpell() {
    auto rows = tabletest::StoredTables::Writer<AxDataResSpellTable>();
    const size_t r = rows.AddRecord();
    rows.PutI32(r, 0, kSpell);
    rows.PutI32(r, 28, kPropertyKey);
    rows.PutI32(r, 44, 2);
    rows.PutI32(r, 48, 30);
    rows.PutI32(r, 116, kEffectType);
    scripts->tables.Load<AxDataResSpellTable>(rows);
    spells = new USpellManager;
    cinematics = new UCinematicManager;
    SetCurrentSpellManager(spells);
    SetCinematicManager(cinematics);
    MemoryFileSource::Mounted()->Put("Spell.data",
                                     SpellDataWriter().Properties(0).PackCount(1).Record("700_Attack.cmt", 0).Text());
    NiPointer<UBinaryReader> reader = new UBinaryReader;
    ASSERT_TRUE(reader->Open("Spell.data"));
    ASSERT_TRUE(spells->LoadSpellProperties(*reader));
    cinematics->LoadCinematics(*reader);
    ASSERT_NE(cinematics->FindData("700_Attack.cmt"), nullptr);
    spells->AddSpellProperty(kPropertyKey, kPropertyKey);
    property = spells->FindSpellProperty(kSpell);
    ASSERT_NE(property, nullptr);
    property->spellType = 4;
    property->targetKind = 2;
    property->lockAttack = true;
    property->fly.Speed = 2.2f;
    const std::vector<uint8_t> start = SpellEventBuilder(kServerInstance, kSpell).Start(kNpc, kSelf).Packet();
    spells->ApplySpellMessage(start.data(), int(start.size()));
    instance = spells->FindConfirmed(kServerInstance);
    ASSERT_NE(instance, nullptr);
    key = spells->GetRequestSerial();
    ASSERT_EQ(spells->FindInstance(key), instance.Get());
    Run("KEY = Id(" + std::to_string(key) + ")");
  }

  std::unique_ptr<ScriptTestWorld> scripts;
  std::unique_ptr<ScriptTestUnits> units;
  NiPointer<USpellManager> spells;
  NiPointer<UCinematicManager> cinematics;
  NiPointer<USpellProperty> property;
  NiPointer<USpellInstance> instance;
  uint64_t key = 0;
};

std::string Text(double v) {
  char s[32];
  std::snprintf(s, sizeof s, "%.14g", v);
  return s;
}

// Every instance function for the running instance's key and for a key that names none.
TEST_F(GameScriptSpellUnits, TheRunningInstanceAnswersByItsKeyAndAnUnknownKeyGivesTheEmptyAnswers) {
  // The caster 500 north of the origin, the player on a rise 400 west of him.
  units->GetMainPlayer()->SetPosition(GePoint3{-400.0f, 500.0f, 7.0f});
  ASSERT_NO_FATAL_FAILURE(StartTheFerrymansSpell());
  instance->SetOwnerType(3);
  instance->SetHurtLate(true);
  Run("function P3(p) return swig_type(p) .. string.format(' %.3f %.3f %.3f', p.x + 0, p.y + 0, p.z + 0) end");
  const GePoint3 attack = GetSpellAttackEffectRotate(AxIdType::FromValue(key));
  struct Row {
    std::string code;  // a chunk of the key k
    std::string running, unknown;
  };
  const std::vector<Row> rows = {
      {"return G.GetSpellOwnerID(k):ToString()", "ok:" + std::to_string(kNpc), "ok:0"},
      {"return G.GetSpellTargetID(k):ToString()", "ok:" + std::to_string(kSelf), "ok:0"},
      {"return G.GetLastDamageID(k):ToString()", "ok:0", "ok:0"},
      {"return G.GetSpellOwnerType(k)", "ok:3", "ok:0"},
      {"return G.GetSpellType(k)", "ok:4", "ok:0"},
      {"return G.GetSpellID(k)", "ok:100", "ok:0"},
      {"return G.GetSpellClientID(k)", "ok:700", "ok:0"},
      {"return G.GetSpellEffectType(k)", "ok:33", "ok:-1"},
      // Single precision: 2.2 as a float.
      {"return G.GetSpellFlySpeed(k)", "ok:" + Text(double(2.2f)), "ok:0"},
      {"return G.IsSpellHurtLate(k)", "ok:true", "ok:false"},
      {"return G.IsEmnemy(k)", "ok:false", "ok:false"},
      {"return P3(G.GetSpellOwnerPos(k))", "ok:GePoint3 * 0.000 500.000 0.000", "ok:GePoint3 * 0.000 0.000 0.000"},
      // At the target, on the ground (no map: height 0).
      {"return P3(G.GetSpellGroundEffectPos(k))", "ok:GePoint3 * -400.000 500.000 0.000",
       "ok:GePoint3 * 0.000 0.000 0.000"},
      {"local p = G.GetSpellAttackEffectRotate(k) return p.x .. ' ' .. p.y .. ' ' .. p.z",
       "ok:" + Text(attack.x) + " " + Text(attack.y) + " " + Text(attack.z), "ok:0 0 0"},
      // The ground effect faces back from the target to the caster (+x), its right -y; identity
      // without the instance.
      {"local m, c = G.GetSpellGroundEffectRotate(k), G.GePoint3(9, 9, 9) m:GetCol(1, c) "
       "local r = G.GePoint3(9, 9, 9) m:GetCol(0, r) return tostring(m == G.GeMatrix3()) .. ' ' .. P3(c) .. ' ' .. P3(r)",
       "ok:false GePoint3 * 1.000 0.000 0.000 GePoint3 * 0.000 -1.000 0.000",
       "ok:true GePoint3 * 0.000 1.000 0.000 GePoint3 * 1.000 0.000 0.000"},
      // Each call hands out a new id of the script's own.
      {"return rawequal(G.GetSpellOwnerID(k), G.GetSpellOwnerID(k))", "ok:false", "ok:false"},
      {"return G.GetSpellOwnerID(k, 1)", "err:Error in GetSpellOwnerID expected 1..1 args, got 2",
       "err:Error in GetSpellOwnerID expected 1..1 args, got 2"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(LuaEvalOn(L(), "local k = KEY " + row.code), row.running) << row.code;
    EXPECT_EQ(LuaEvalOn(L(), "local k = NOBODY " + row.code), row.unknown) << row.code;
  }
  Run("O = G.GetSpellOwnerID(KEY)");
  lua_getglobal(L(), "O");
  const ScriptBindUserdata* owned = ScriptBindGetUserdata(L(), -1);
  EXPECT_EQ(owned ? owned->own : -1, 1);
  lua_pop(L(), 1);

  // The steps: a key that names no instance changes nothing.
  const std::vector<uint8_t> hit =
      SpellEventBuilder(kServerInstance, kSpell).Damage(BC_SPELL_EFFECT_DAMAGE_C, kSelf, 40).Packet();
  spells->ApplySpellMessage(hit.data(), int(hit.size()));
  ASSERT_EQ(instance->GetHurts().size(), 1u);
  cinematics->Update(1.5f);
  instance->SetCastCinematic(0, 5);
  const int32_t state = instance->GetState();
  const float attackTime = instance->GetStartAttackTime();
  const std::string steps =
      "G.SetSpellLocalState(k, 4) G.SetSpellCastCmtInstanceID(k, 1099511627783) "
      "G.SetSpellCastGroundCmtInstanceID(k, 78) G.SetLastDamageID(k, OTHER) G.ChangeSpellOwnerDir(k) "
      "G.SpellPlayFly(k, 1, SELF) G.SpellPlayHurt(k) G.SetSpellStartAttackTime(k) G.TerminateSpell(k) "
      "G.AttachCmtEvenCallback(12345, k) return G.StopSpellCastEffect(k)";
  EXPECT_EQ(LuaEvalOn(L(), "local k = NOBODY " + steps), "ok:nil");
  EXPECT_EQ(instance->GetState(), state);
  EXPECT_EQ(instance->GetCastCinematic(0), 5u);
  EXPECT_EQ(instance->GetCastCinematic(1), 0u);
  EXPECT_EQ(instance->GetLastDamageId(), 0u);
  EXPECT_EQ(instance->GetHurts().size(), 1u);
  EXPECT_EQ(instance->GetStartAttackTime(), attackTime);
  EXPECT_FALSE(instance->IsFinished());
  EXPECT_TRUE(scripts->scripts.Events("HurtEvent").empty());

  // The running key: each step on its instance.
  Check({
      {"G.SetSpellLocalState(KEY, 4) return G.SetSpellLocalState(KEY, -1)", "err:number must not be negative"},
      {"return G.SetSpellCastCmtInstanceID(KEY, 1099511627783)", "ok:nil"},
      {"return G.SetSpellCastGroundCmtInstanceID(KEY, 78)", "ok:nil"},
      {"G.SetLastDamageID(KEY, OTHER) return G.GetLastDamageID(KEY):ToString()", "ok:" + std::to_string(kOther)},
      {"return G.SetSpellStartAttackTime(KEY)", "ok:nil"},
  });
  EXPECT_EQ(instance->GetState(), 4);
  EXPECT_EQ(instance->GetCastCinematic(0), 1099511627783u) << "a 64-bit cinematic id kept whole";
  EXPECT_EQ(instance->GetCastCinematic(1), 78u);
  EXPECT_FLOAT_EQ(instance->GetStartAttackTime(), 1.5f);
  Run("G.StopSpellCastEffect(KEY)");
  EXPECT_EQ(instance->GetCastCinematic(0), 0u);
  EXPECT_EQ(instance->GetCastCinematic(1), 0u);
  Run("G.SpellPlayHurt(KEY)");
  EXPECT_TRUE(instance->GetHurts().empty());
  EXPECT_EQ(scripts->scripts.Events("HurtEvent").size(), 1u) << "the hit's hurt reaches the scripts";
  Run("G.TerminateSpell(KEY)");
  EXPECT_TRUE(instance->IsFinished());
}

// The other spell functions: the special cinematic points, the kind-named cinematics, the spell
// and group queries, kills and the event listeners, with the argument errors.
TEST_F(GameScriptSpellUnits, SpellQueriesCinematicsKillsAndEventsTakeTheirDeclaredArguments) {
  units->other->SetPosition(GePoint3{600.0f, 800.0f, 0.0f});
  ASSERT_NO_FATAL_FAILURE(StartTheFerrymansSpell());
  const size_t before = cinematics->GetInstanceCount();
  Check({
      // 350 from the player toward the other player, 1000 away, on the ground.
      {"local p = G.GetSpecialCmtPos(SELF, OTHER) return string.format('%.3f %.3f %.3f', p.x, p.y, p.z)",
       "ok:210.000 280.000 0.000"},
      {"local p = G.GetSpecialCmtPos(SELF, NOBODY) return p.x .. ' ' .. p.y .. ' ' .. p.z", "ok:0 0 0"},
      {"local p = G.GetSpecialCmtRotate(NOBODY, OTHER) return swig_type(p) .. ' ' .. p.x .. p.y .. p.z",
       "ok:GePoint3 * 000"},
      // The attack cinematic is loaded, the hurt's is not.
      {"return G.PlaySpellCMT(SELF, 0, FERRY, 100, 1) > 0", "ok:true"},
      {"return G.PlaySpellCMT(SELF, 0, FERRY, 100, 2)", "ok:0"},
      {"return G.PlaySpellCMT(SELF, 0, FERRY, 101, 1)", "ok:0"},
      {"return G.PlaySpellAttackCMT(SELF, 0, 100, KEY)", "ok:nil"},
      {"return G.PlaySpellAttackCMT(SELF, 0, -100, KEY)", "err:number must not be negative"},
      {"return G.AttachCmtEvenCallback(nil, KEY)",
       "err:Error in AttachCmtEvenCallback (arg 1), expected 'GeInt64' got 'nil'"},
      // By spell id and group id.
      {"return G.GetSpellReleaseType(100) .. ' ' .. G.GetSpellReleaseType(4000000000)", "ok:2 -1"},
      {"return G.AxGetSpellRangeMin(100) .. ' ' .. G.AxGetSpellRangeMax(100) .. ' ' .. G.AxGetSpellRangeMax(5)",
       "ok:2 30 0"},
      {"return tostring(G.IsSpellLockAttack(100)) .. ' ' .. tostring(G.IsSpellLockAttack(101))", "ok:true false"},
      {"return G.GetShortcutIndexBySpellGroupId(3)", "ok:-1"},
      {"return tostring(G.CanReleaseSpell(3)) .. ' ' .. G.AxGetSpellGroupLevelByGroupId(3) .. ' ' .. "
       "G.AxGetSpellIdByGroupId(3)",
       "ok:false 0 0"},
      {"return G.FireSpell(-1)", "err:number must not be negative"},
      {"return G.AddDynamicBuffCondition(3, -1)", "err:number must not be negative"},
      {"return G.AxGetSpellGroupLevelByGroupId(-3)", "err:number must not be negative"},
      {"return G.GetSpellReleaseType('x')", "err:Error in GetSpellReleaseType (arg 1), expected 'unsigned int' got 'string'"},
      {"return G.SetSpellLocalState(nil, 1)", "err:Error in SetSpellLocalState (arg 1), expected 'AxIdType' got 'nil'"},
      // Events: a number of the enumeration, nothing else.
      {"return G.AxRegisterSpellEvent(Id(0x900000077), true)",
       "err:Error in AxRegisterSpellEvent (arg 2), expected 'SpellEventType' got 'boolean'"},
      {"return G.AxRegisterSpellEvent(Id(0x900000077), G.Spell_Kill_Event)", "ok:nil"},
      {"return G.AxRegisterSpellEvent(Id(0x900000078), '0')", "ok:nil"},
      {"return G.Spell_Event_None .. ' ' .. G.Spell_Hurt_Event .. ' ' .. G.Spell_Kill_Event .. ' ' .. G.Spell_Event_Num",
       "ok:-1 0 1 2"},
      {"return G.SpellKill(FERRY, SELF, '2')", "ok:nil"},
  });
  EXPECT_EQ(cinematics->GetInstanceCount(), before + 2) << "the attack cinematics started";
  // The notifier keeps the hurt event only: the kill's registration is taken and adds nothing.
  const SpellEvent* hurt = SpellEventNotify::Instance().Find(SpellEventNotify::kHurt);
  ASSERT_NE(hurt, nullptr);
  EXPECT_TRUE(hurt->HasListener(0x900000078ull));
  EXPECT_FALSE(hurt->HasListener(0x900000077ull));
  EXPECT_EQ(SpellEventNotify::Instance().Find(1), nullptr);
  // The player's own death reaches the scripts.
  EXPECT_EQ(scripts->scripts.Events("PlayerDead").size(), 1u);
}

// The nearest, hovered and picked characters and their distances, types and scales: the ferryman
// (NPC type 101) at a squared distance of 25, a second NPC (type 3) at 9, a monster (type 5) at 100.
TEST_F(GameScriptSpellUnits, TheNearestCharactersTheirDistancesTypesAndScales) {
  units->ferryman->SetPosition(GePoint3{3.0f, 4.0f, 0.0f});
  Unit* near = units->Add(units->GetNpcManager(), kObjManNPC, kNear);
  near->SetPosition(GePoint3{0.0f, -3.0f, 0.0f});
  GetOrCreateNPCData(kNear)->SetState(2, nullptr, 0);
  GetOrCreateNPCData(kNear)->SetTemplateId(3);
  GetOrCreateBaseInfoData(kNear);
  Unit* monster = units->Add(units->GetNpcManager(), kObjManNPC, kMonster);
  monster->SetPosition(GePoint3{-10.0f, 0.0f, 0.0f});
  GetOrCreateNPCData(kMonster)->SetTemplateId(5);
  GetOrCreateNPCData(kMonster)->SetOwners(kSelf, 0, 0);
  GetOrCreateBaseInfoData(kMonster);
  const std::string nearId = std::to_string(kNear), monsterId = std::to_string(kMonster);
  Run("NEAR, MONSTER = Id(" + nearId + "), Id(" + monsterId + ")");
  Check({
      {"return G.AxGetNearestNPC(0):ToString() .. ' ' .. G.AxGetNearestNPC(-5):ToString() .. ' ' .. "
       "G.AxGetNearestNPC(101):ToString()",
       "ok:" + nearId + " " + nearId + " " + std::to_string(kNpc)},
      {"return G.AxGetManDistance(FERRY) .. ' ' .. G.AxGetManDistance(NEAR)", "ok:25 9"},
      // A numeric text counts as the number.
      {"return tostring(G.AxIsNPCVisual('3')) .. ' ' .. G.AxGetNearestNPC('3'):ToString() .. ' ' .. "
       "tostring(G.AxIsNPCVisual(4))",
       "ok:true " + nearId + " false"},
      {"return G.AxGetNearestNPC('x')", "err:Error in AxGetNearestNPC (arg 1), expected 'int' got 'string'"},
      {"return G.AxGetNearestMonster(0):ToString() .. ' ' .. G.AxGetNearestMonsterContainHide(6):ToString() .. ' ' .. "
       "tostring(G.AxIsMonsterVisual(5))",
       "ok:" + monsterId + " 0 true"},
      {"return G.AxGetMonsterTypeId(FERRY) .. ' ' .. G.AxGetNPCTypeId(FERRY) .. ' ' .. G.AxGetMonsterTypeId(MONSTER) "
       ".. ' ' .. G.AxGetNPCTypeId(MONSTER) .. ' ' .. G.AxGetNPCTypeId(NOBODY)",
       "ok:-1 101 5 -1 -1"},
      // The monster of type 5 is picked once; the answer is a number.
      {"return G.AxIsMonsterDead(5) .. ' ' .. G.AxIsMonsterDead(5) .. ' ' .. G.AxIsMonsterDead(0)", "ok:1 0 0"},
      {"return tostring(G.AxIsManPlayerOwnMonster(MONSTER)) .. ' ' .. tostring(G.AxIsMyNpc(MONSTER)) .. ' ' .. "
       "tostring(G.AxIsManPlayerOwnMonster(FERRY)) .. ' ' .. tostring(G.AxIsMonsterElite(FERRY)) .. ' ' .. "
       "tostring(G.AxIsMyEntity(NOBODY))",
       "ok:true true false false false"},
      // Nothing hovered, no trophy or trigger, no team in view.
      {"return G.AxGetHoveringNPC(0):ToString() .. G.AxGetHoveringMonster(0):ToString() .. "
       "G.AxGetHoveringTrophy(0):ToString() .. G.AxGetHoveringTrigger(0):ToString() .. "
       "G.AxGetNearestTrophy(0):ToString() .. G.AxGetNearestTrigger(0):ToString() .. G.AxGetVisualTeamCount() .. "
       "tostring(G.AxIsTrophyVisual(0)) .. tostring(G.AxIsTriggerVisual(0))",
       "ok:0000000falsefalse"},
      // No object: -1, and distances of math.huge.
      {"return G.AxPlaySound3DTarget(NOBODY, 'hit') .. ' ' .. tostring(G.AxGetManDistance(NOBODY) == math.huge) .. "
       "' ' .. tostring(G.AxGetEnitiyDistance(NOBODY) == math.huge)",
       "ok:-1 true true"},
      {"return G.AxGetManDistance(nil)", "err:Error in AxGetManDistance (arg 1), expected 'AxIdType' got 'nil'"},
      {"return tostring(G.AxSetManCustomTitle(FERRY, nil)) .. ' ' .. tostring(G.AxSetManCustomFlagTitle(FERRY, nil)) "
       ".. ' ' .. tostring(G.AxSetManCustomTitle(NOBODY, 't')) .. ' ' .. tostring(G.AxSetManCustomTitle(FERRY, 't'))",
       "ok:false false false true"},
      {"return G.AxSetManSelectedDecalEffectShow(FERRY, 1)",
       "err:Error in AxSetManSelectedDecalEffectShow (arg 2), expected 'bool' got 'number'"},
      {"return tostring(G.AxSetManSelectedDecalEffectShow(FERRY, true)) .. ' ' .. "
       "tostring(G.AxSetManSelectedDecalEffectShow(NOBODY, true))",
       "ok:true false"},
  });
  EXPECT_TRUE(dynamic_cast<Man*>(units->ferryman)->IsSelectedDecalShown());

  // Hidden characters count only for the ContainHide searches.
  near->SetVisibleBit(false, 0);
  Check({{"return G.AxGetNearestNPC(0):ToString() .. ' ' .. G.AxGetNearestNPCContainHide(0):ToString() .. ' ' .. "
          "tostring(G.AxIsNPCVisual(3))",
          "ok:" + std::to_string(kNpc) + " " + nearId + " false"}});

  // Scales relative to the last one: 2 twice is twice, 1 restores; 0 and NaN count as 1.
  const float was = units->ferryman->GetScale();
  const struct {
    const char* code;
    float times;
  } scales[] = {{"G.AxSetNPCScale(2)", 2.0f}, {"G.AxSetNPCScale(2)", 2.0f}, {"G.AxSetNPCScale(1)", 1.0f},
                {"G.AxSetNPCScale(4)", 4.0f}, {"G.AxSetNPCScale(0)", 1.0f},  {"G.AxSetNPCScale(3)", 3.0f},
                {"G.AxSetNPCScale(0 / 0)", 1.0f}, {"G.AxSetNPCScale(-2)", 1.0f}};
  for (const auto& s : scales) {
    Run(s.code);
    EXPECT_FLOAT_EQ(units->ferryman->GetScale(), was * s.times) << s.code;
    EXPECT_FLOAT_EQ(near->GetScale(), was * s.times) << s.code;
  }
  EXPECT_EQ(LuaEvalOn(L(), "return G.AxSetNPCScale(nil)"), "err:Error in AxSetNPCScale (arg 1), expected 'float' got 'nil'");
  EXPECT_EQ(LuaEvalOn(L(), "return G.AxSetEntityScale(2) or G.AxSetEntityScale(1)"), "ok:nil");
}

}  // namespace spell_units_test
