// The spell scripts' functions over a spell manager holding one instance, a cinematic manager
// with the spell's cinematics and recording units: the neutral answers for an id the manager does
// not hold, the reads and effect rotations, the kind-named cinematics, flights, the special
// cinematic points and the spell event listeners.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/export/AxExportCombo.h"
#include "GameSource/AxGameScript/export/AxExportSpellInstance.h"
#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/spells/SpellCallbacks.h"
#include "GameSource/ZQGameLib/spells/SpellEventNotify.h"
#include "GameSource/ZQGameLib/spells/SpellUnitServices.h"
#include "GameSource/ZQGameLib/spells/UCinematicInstance.h"
#include "GameSource/ZQGameLib/spells/UCinematicManager.h"
#include "GameSource/ZQGameLib/spells/USpellManager.h"
#include "GameSource/ZQGameLib/tables/AxSpellTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "scenegraph/core/scene/NiMath.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/SpellEventBuilder.h"
#include "tests/support/TestMainPlayerId.h"

namespace export_spell_instance_test {

constexpr uint64_t kPlayer = 10, kEnemy = 30, kFar = 31, kInstance = 5000, kServerId = 6000, kMissing = 999;
constexpr uint32_t kSpell = 100;
const AxIdType kId = AxIdType::FromValue(kInstance);
const AxIdType kNone = AxIdType::FromValue(kMissing);

// Units at fixed positions on a ground of height 2; what is done to them is logged.
class RecordingUnits : public SpellUnitServices {
public:
  std::map<uint64_t, GePoint3> positions;
  std::vector<std::string> log;
  bool GetUnitPosition(uint64_t id, GePoint3& out) override {
    auto it = positions.find(id);
    if (it == positions.end()) return false;
    out = it->second;
    return true;
  }
  float GetGroundHeight(float, float) override { return 2.0f; }
  void SetCasting(uint64_t id, bool on) override { log.push_back("casting " + std::to_string(id) + (on ? " 1" : " 0")); }
  void SetSpeedValue(uint64_t id, float v) override { log.push_back("hold " + std::to_string(id) + " " + std::to_string(int(v))); }
  void TurnToward(uint64_t id, const GePoint3&) override { log.push_back("turn " + std::to_string(id)); }
  void ResumeDefaultAction(uint64_t id) override { log.push_back("resume " + std::to_string(id)); }
  void SetKilledFlag(uint64_t id) override { log.push_back("killed " + std::to_string(id)); }
  void PlayDeathSound(uint64_t id) override { log.push_back("sound " + std::to_string(id)); }
  bool CanFlyAwayOnDeath(uint64_t id) override { return id == kEnemy; }
  void SetDeathFlyDirection(uint64_t id, const GePoint3& d) override {
    log.push_back("fly " + std::to_string(id) + " " + std::to_string(int(d.x)) + "," + std::to_string(int(d.y)));
  }
  void StartDeath(uint64_t id, uint64_t killer) override {
    log.push_back("death " + std::to_string(id) + " by " + std::to_string(killer));
  }
};

bool Near(const GePoint3& a, const GePoint3& b) {
  return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f && std::fabs(a.z - b.z) < 1e-4f;
}

class ExportSpellInstanceTest : public ::testing::Test {
protected:
  void SetUp() override {
    StartEngineMemory();
    SetTestMainPlayerId(kPlayer);
    m_spells = new USpellManager;
    m_cinematics = new UCinematicManager;
    SetCurrentSpellManager(m_spells);
    SetCinematicManager(m_cinematics);
    SetSpellUnitServices(&m_units);
    m_units.positions = {{kPlayer, {0, 0, 0}}, {kEnemy, {100, 0, 0}}, {kFar, {0, 300, 9}}};
    m_spells->AddSpellProperty(int32_t(kSpell), int32_t(kSpell));
    m_property = m_spells->FindSpellProperty(int32_t(kSpell));
    m_property->spellType = 1;
    m_property->fly.Speed = 250.0f;
    for (const char* word : {"Attack", "Hurt", "HurtGround", "Cast", "Fly", "AttackGround", "CastGround",
                             "ChongFeng", "CastFinish"})
      m_cinematics->AddCinematicData(("100_" + std::string(word) + ".cmt").c_str());
  }
  void TearDown() override {
    SetSpellUnitServices(nullptr);
    SetCinematicManager(nullptr);
    SetCurrentSpellManager(nullptr);
    SetTestMainPlayerId(0);
  }

  // The player's instance of the spell aimed at the enemy (or the target given).
  NiPointer<USpellInstance> Make(const SpellTarget& target = UnitTarget(kEnemy)) {
    NiPointer<USpellInstance> s = new USpellInstance(kSpell);
    s->SetProperty(m_property);
    s->SetCasterId(kPlayer);
    s->SetOwner(kPlayer);
    s->SetTarget(target);
    // The scripts name it by its request serial.
    s->SetRequestSerial(kInstance);
    m_spells->Confirm(kServerId, s);
    return s;
  }
  static SpellTarget UnitTarget(uint64_t id) {
    SpellTarget t;
    t.kind = SpellTarget::kUnit;
    t.id = id;
    return t;
  }

  tabletest::StoredTables m_tables;
  RecordingScriptModule m_scripts{{"FireEvent"}};
  NiPointer<USpellManager> m_spells;
  NiPointer<UCinematicManager> m_cinematics;
  NiPointer<USpellProperty> m_property;
  RecordingUnits m_units;
};

// An id the manager does not hold: every read answers its neutral value and every act changes
// nothing, neither the instance that is held nor the units nor the cinematics.
TEST_F(ExportSpellInstanceTest, AnIdTheManagerDoesNotHoldGivesNeutralValuesAndChangesNothing) {
  NiPointer<USpellInstance> held = Make();
  held->SetState(2);
  m_units.log.clear();
  EXPECT_EQ(GetSpellID(kNone), 0);
  EXPECT_EQ(GetSpellType(kNone), 0);
  EXPECT_EQ(GetSpellClientID(kNone), 0);
  EXPECT_EQ(GetSpellOwnerID(kNone).ToValue(), 0u);
  EXPECT_EQ(GetSpellTargetID(kNone).ToValue(), 0u);
  EXPECT_EQ(GetSpellOwnerType(kNone), 0);
  EXPECT_EQ(GetLastDamageID(kNone).ToValue(), 0u);
  EXPECT_FALSE(IsSpellHurtLate(kNone));
  EXPECT_EQ(GetSpellFlySpeed(kNone), 0.0f);
  EXPECT_EQ(GetSpellEffectType(kNone), -1);
  EXPECT_TRUE(Near(GetSpellOwnerPos(kNone), GePoint3{0, 0, 0}));
  EXPECT_TRUE(Near(GetSpellGroundEffectPos(kNone), GePoint3{0, 0, 0}));
  EXPECT_TRUE(GetSpellGroundEffectRotate(kNone) == GeMatrix3());
  EXPECT_TRUE(Near(GetSpellAttackEffectRotate(kNone), GePoint3{0, 0, 0}));
  SetSpellLocalState(kNone, 4);
  SetSpellStartAttackTime(kNone);
  SetSpellCastCmtInstanceID(kNone, 77);
  SetSpellCastGroundCmtInstanceID(kNone, 78);
  SetLastDamageID(kNone, kId);
  ChangeSpellOwnerDir(kNone);
  StopSpellCastEffect(kNone);
  SpellPlayFly(kNone, 1, AxIdType::FromValue(kEnemy));
  SpellPlayHurt(kNone);
  TerminateSpell(kNone);
  EXPECT_EQ(held->GetState(), 2);
  EXPECT_FALSE(held->IsFinished());
  EXPECT_EQ(held->GetCastCinematic(0), 0u);
  EXPECT_EQ(held->GetLastDamageId(), 0u);
  EXPECT_TRUE(m_units.log.empty());
  EXPECT_EQ(m_cinematics->GetInstanceCount(), 0u);
  // Without the spell manager the spell-id functions answer theirs too.
  SetCurrentSpellManager(nullptr);
  EXPECT_EQ(GetSpellReleaseType(kSpell), -1);
  EXPECT_FALSE(IsSpellLockAttack(kSpell));
  EXPECT_EQ(AxGetSpellRangeMin(kSpell), 0);
  EXPECT_EQ(AxGetSpellRangeMax(kSpell), 0);
  EXPECT_EQ(GetSpellID(kId), 0);
  EXPECT_EQ(PlaySpellCMT(AxIdType::FromValue(kPlayer), 0, AxIdType(), kSpell, 1), 0);
  EXPECT_EQ(GetShortcutIndexBySpellGroupId(3), -1);
  EXPECT_FALSE(CanReleaseSpell(3));
  EXPECT_FALSE(IsEmnemy(AxIdType::FromValue(kEnemy)));
}

TEST_F(ExportSpellInstanceTest, ReadsAndSetsTheInstance) {
  NiPointer<USpellInstance> s = Make();
  s->SetOwnerType(3);
  s->SetHurtLate(true);
  EXPECT_EQ(GetSpellID(kId), int32_t(kSpell));
  EXPECT_EQ(GetSpellType(kId), 1);
  EXPECT_EQ(GetSpellClientID(kId), int32_t(kSpell));
  EXPECT_EQ(GetSpellOwnerID(kId).ToValue(), kPlayer);
  EXPECT_EQ(GetSpellTargetID(kId).ToValue(), kEnemy);
  EXPECT_EQ(GetSpellOwnerType(kId), 3);
  EXPECT_TRUE(IsSpellHurtLate(kId));
  EXPECT_EQ(GetSpellFlySpeed(kId), 250.0f);
  SetLastDamageID(kId, AxIdType::FromValue(kFar));
  EXPECT_EQ(GetLastDamageID(kId).ToValue(), kFar);
  SetSpellCastCmtInstanceID(kId, 77);
  SetSpellCastGroundCmtInstanceID(kId, 78);
  EXPECT_EQ(s->GetCastCinematic(0), 77u);
  EXPECT_EQ(s->GetCastCinematic(1), 78u);
  SetSpellLocalState(kId, 4);
  EXPECT_EQ(s->GetState(), 4);
  EXPECT_EQ(m_units.log, std::vector<std::string>{"casting 10 1"});
  SetSpellStartAttackTime(kId);
  EXPECT_EQ(s->GetStartAttackTime(), m_cinematics->GetTime());
  // Stopping the cast effect forgets both cast cinematics and resumes the owner's stance.
  m_units.log.clear();
  StopSpellCastEffect(kId);
  EXPECT_EQ(s->GetCastCinematic(0), 0u);
  EXPECT_EQ(s->GetCastCinematic(1), 0u);
  EXPECT_EQ(m_units.log, std::vector<std::string>{"resume 10"});
  // Table 20: the effect type at byte 116 of the spell's row.
  EXPECT_EQ(GetSpellEffectType(kId), -1);
  auto spells = tabletest::StoredTables::Writer<AxDataResSpellTable>();
  const size_t r = spells.AddRecord();
  spells.PutI32(r, 0, int32_t(kSpell));
  spells.PutI32(r, 116, 71);
  m_tables.Load<AxDataResSpellTable>(spells);
  EXPECT_EQ(GetSpellEffectType(kId), 71);
  // The end: finished, the hold released, the flag cleared; the manager drops it on its update.
  m_units.log.clear();
  TerminateSpell(kId);
  EXPECT_TRUE(s->IsFinished());
  EXPECT_EQ(m_units.log, (std::vector<std::string>{"hold 10 0", "casting 10 0"}));
  s = nullptr;
  m_spells->Update(0.1f);
  EXPECT_EQ(m_spells->GetConfirmedCount(), 0u);
}

// Positions and rotations on the ground (height 2): the ground effect at the target unit, the
// first point of kinds 5 and 6; the rotations face back along the direction, up stays up.
TEST_F(ExportSpellInstanceTest, PositionsAndEffectRotations) {
  Make();
  EXPECT_TRUE(Near(GetSpellOwnerPos(kId), GePoint3{0, 0, 0}));
  EXPECT_TRUE(Near(GetSpellGroundEffectPos(kId), GePoint3{100, 0, 2}));
  // Caster to enemy along +x: f = -x, r = f x up = +y.
  const GeMatrix3 m = GetSpellGroundEffectRotate(kId);
  GePoint3 r, f, u;
  m.GetCol(0, r), m.GetCol(1, f), m.GetCol(2, u);
  EXPECT_TRUE(Near(r, GePoint3{0, 1, 0}));
  EXPECT_TRUE(Near(f, GePoint3{-1, 0, 0}));
  EXPECT_TRUE(Near(u, GePoint3{0, 0, 1}));
  float x = 0, y = 0, z = 0;
  GeToEulerAnglesXYZ(m, x, y, z);
  EXPECT_TRUE(Near(GetSpellAttackEffectRotate(kId), GePoint3{x, y, z}));

  // Two points: from the second to the first (+y here), whatever the caster.
  SpellTarget two;
  two.kind = SpellTarget::kPointDir;
  two.point = GePoint3{50, 80, 0};
  two.point2 = GePoint3{50, 0, 0};
  Make(two);
  EXPECT_TRUE(Near(GetSpellGroundEffectPos(kId), GePoint3{50, 80, 2}));
  GetSpellGroundEffectRotate(kId).GetCol(1, f);
  EXPECT_TRUE(Near(f, GePoint3{0, -1, 0}));
  // The target unit gone: identity, and the zero point.
  Make(UnitTarget(kMissing));
  EXPECT_TRUE(GetSpellGroundEffectRotate(kId) == GeMatrix3());
  EXPECT_TRUE(Near(GetSpellGroundEffectPos(kId), GePoint3{0, 0, 0}));
  // Without the caster: identity whatever the target.
  m_units.positions.erase(kPlayer);
  Make();
  EXPECT_TRUE(GetSpellGroundEffectRotate(kId) == GeMatrix3());
  EXPECT_TRUE(Near(GetSpellAttackEffectRotate(kId), GePoint3{0, 0, 0}));
}

TEST_F(ExportSpellInstanceTest, KindNamedCinematicsStartWithTheBurstSpeedForAttacksOnly) {
  const AxIdType caster = AxIdType::FromValue(kPlayer), target = AxIdType::FromValue(kEnemy);
  for (int32_t kind : {1, 2, 5, 6, 7, 8, 10, 11, 14}) {
    SCOPED_TRACE(kind);
    const GeInt64 id = PlaySpellCMT(caster, 0, target, kSpell, kind);
    ASSERT_NE(id, 0);
    const UCinematicDataInstance* cmt = m_cinematics->FindInstance(uint64_t(id));
    ASSERT_NE(cmt, nullptr);
    EXPECT_EQ(cmt->targetId, kEnemy);
    EXPECT_EQ(cmt->GetSpeed(), 1.0f);
  }
  // The caster's place is the cinematic's position (its sounds'); the origin, where effect layers
  // without a bone stand and to which those on a bone add their bone's place, stays at zero until
  // the spell places the cinematic.
  for (const auto& [who, at] : std::vector<std::pair<uint64_t, GePoint3>>{{kFar, {0, 300, 9}}, {kMissing, {0, 0, 0}}}) {
    const UCinematicDataInstance* cmt = m_cinematics->FindInstance(uint64_t(PlaySpellCMT(AxIdType::FromValue(who), 0, target, kSpell, 1)));
    ASSERT_NE(cmt, nullptr);
    EXPECT_TRUE(Near(cmt->position, at)) << who;
    EXPECT_TRUE(Near(cmt->origin, GePoint3{0, 0, 0})) << who;
  }
  for (int32_t kind : {-1, 0, 3, 4, 9, 12, 13, 15}) EXPECT_EQ(PlaySpellCMT(caster, 0, target, kSpell, kind), 0) << kind;
  EXPECT_EQ(PlaySpellCMT(caster, 0, target, kSpell + 1, 1), 0) << "a spell without a property";
  // Bursting: normal time 0.8 over burst time 0.4 plays the attack twice as fast.
  m_property->timeValue = 0.8f;
  m_property->burstSoulTimeValue = 0.4f;
  GetOrCreateComboBattleData(kPlayer)->SetState(E_CBE_STATE_BURST);
  EXPECT_FLOAT_EQ(m_cinematics->FindInstance(uint64_t(PlaySpellCMT(caster, 0, target, kSpell, 1)))->GetSpeed(), 2.0f);
  EXPECT_FLOAT_EQ(m_cinematics->FindInstance(uint64_t(PlaySpellCMT(caster, 0, target, kSpell, 6)))->GetSpeed(), 1.0f);
  // The attack cinematic carries the instance's event callback.
  Make()->SetEffectIndex(4);
  const size_t before = m_cinematics->GetInstanceCount();
  PlaySpellAttackCMT(caster, 0, kSpell, kId);
  ASSERT_EQ(m_cinematics->GetInstanceCount(), before + 1);
  const GeInt64 cast = PlaySpellCMT(caster, 0, target, kSpell, 6);
  AttachCmtEvenCallback(cast, kId);
  const auto* callback = dynamic_cast<const UEventCallbackObject*>(m_cinematics->FindInstance(uint64_t(cast))->callback.Get());
  ASSERT_NE(callback, nullptr);
  EXPECT_EQ(callback->GetOwnerKey(), kInstance);
  EXPECT_EQ(callback->GetEffectIndex(), 4);
  // The attack id: all ones until the script sets it; an unknown cinematic is left alone.
  UCinematicDataInstance* aimed = m_cinematics->FindInstance(uint64_t(cast));
  EXPECT_EQ(aimed->attackId, ~uint64_t{0});
  SetCmtAttackID(cast, target);
  EXPECT_EQ(aimed->attackId, kEnemy);
  SetCmtAttackID(cast + 1000, caster);
  EXPECT_EQ(aimed->attackId, kEnemy);
}

TEST_F(ExportSpellInstanceTest, FlightsAreAtLeastOneAndAtMostEight) {
  for (const auto& [count, made] : std::vector<std::pair<int32_t, size_t>>{{20, 8}, {0, 1}, {-3, 1}, {3, 3}}) {
    m_cinematics->ClearAll();
    m_property->fly.SpreadCount = count;
    Make();
    SpellPlayFly(kId, 1, AxIdType());
    EXPECT_EQ(m_cinematics->GetInstanceCount(), made) << count;
  }
}

TEST_F(ExportSpellInstanceTest, SpecialCinematicPointsAndRotations) {
  const AxIdType me = AxIdType::FromValue(kPlayer), enemy = AxIdType::FromValue(kEnemy);
  EXPECT_TRUE(Near(GetSpecialCmtPos(me, enemy), GePoint3{350, 0, 2}));
  // Two units at one place: the first's position (on the ground); a zero direction stays zero.
  m_units.positions[kFar] = m_units.positions[kPlayer];
  EXPECT_TRUE(Near(GetSpecialCmtPos(me, AxIdType::FromValue(kFar)), GePoint3{0, 0, 2}));
  EXPECT_TRUE(Near(GetSpecialCmtPos(me, AxIdType::FromValue(kMissing)), GePoint3{0, 0, 0}));
  EXPECT_TRUE(Near(GetSpecialCmtRotate(AxIdType::FromValue(kMissing), enemy), GePoint3{0, 0, 0}));
  // Toward +x: the columns r = (0, -1, 0), f = (1, 0, 0), u = (0, 0, 1).
  GeMatrix3 m;
  m.SetCol(0, GePoint3{0, -1, 0});
  m.SetCol(1, GePoint3{1, 0, 0});
  m.SetCol(2, GePoint3{0, 0, 1});
  float x = 0, y = 0, z = 0;
  GeToEulerAnglesXYZ(m, x, y, z);
  EXPECT_TRUE(Near(GetSpecialCmtRotate(me, enemy), GePoint3{x, y, z}));
}

TEST_F(ExportSpellInstanceTest, ASecondRegistrationAddsNothing) {
  const SpellEvent* hurt = SpellEventNotify::Instance().Find(SpellEventNotify::kHurt);
  ASSERT_NE(hurt, nullptr);
  const AxIdType id = AxIdType::FromValue(0x0000000900000077ull);
  const size_t before = hurt->GetListeners().size();
  AxRegisterSpellEvent(id, SpellEventNotify::kHurt);
  AxRegisterSpellEvent(id, SpellEventNotify::kHurt);
  AxRegisterSpellEvent(id, 99);
  EXPECT_EQ(hurt->GetListeners().size(), before + 1);
  EXPECT_TRUE(hurt->HasListener(id.ToValue()));
}

// The owner turns toward the target and holds the facing when the property says so (an EOT spell
// only with its own flag); the pending results all play at once.
TEST_F(ExportSpellInstanceTest, TheOwnerTurnsAndPendingResultsPlay) {
  struct Case {
    int32_t type;
    bool turn, eotTurn;
    std::vector<std::string> log;
  };
  for (const Case& c : {Case{1, true, false, {"turn 10", "hold 10 1"}}, Case{1, false, false, {}},
                        Case{3, true, false, {}}, Case{3, true, true, {"turn 10", "hold 10 1"}}}) {
    m_property->spellType = c.type;
    m_property->flagA = c.turn;
    m_property->flagE = c.eotTurn;
    Make();
    m_units.log.clear();
    ChangeSpellOwnerDir(kId);
    EXPECT_EQ(m_units.log, c.log) << c.type << c.turn << c.eotTurn;
  }
  NiPointer<USpellInstance> s = Make();
  s->ApplyBroadcastEvent(SpellEventBuilder(kServerId, kSpell).Damage(BC_SPELL_EFFECT_DAMAGE_C, kEnemy, 40).Last());
  s->ApplyBroadcastEvent(SpellEventBuilder(kServerId, kSpell).Heal(BC_SPELL_EFFECT_HEAL_C, kPlayer, 9).Last());
  ASSERT_EQ(s->GetHurts().size(), 1u);
  SpellPlayHurt(kId);
  EXPECT_TRUE(s->GetHurts().empty());
  EXPECT_TRUE(s->GetHeals().empty());
}

// Kills: the sound only where the local player is involved, the flight only for its own kinds
// 2-4 on a look that allows it, "PlayerDead" for its own death; nothing for a victim out of view
// or without the main player.
TEST_F(ExportSpellInstanceTest, KillsActAsTheKillerAndKindSay) {
  constexpr uint64_t kOtherPlayer = kFar;
  struct Case {
    const char* name;
    uint64_t killer, victim;
    int32_t kind;
    std::vector<std::string> log;
    bool playerDead;
  };
  const std::vector<Case> cases = {
      {"another player on a monster", kOtherPlayer, kEnemy, 2, {"killed 30", "death 30 by 31"}, false},
      {"the player, kind 2", kPlayer, kEnemy, 2, {"killed 30", "sound 30", "fly 30 1,0", "death 30 by 10"}, false},
      {"the player, kind 4", kPlayer, kEnemy, 4, {"killed 30", "sound 30", "fly 30 1,0", "death 30 by 10"}, false},
      {"the player, kind 1", kPlayer, kEnemy, 1, {"killed 30", "sound 30", "death 30 by 10"}, false},
      {"the player, kind 5", kPlayer, kEnemy, 5, {"killed 30", "sound 30", "death 30 by 10"}, false},
      {"a look that does not fly", kPlayer, kOtherPlayer, 3, {"killed 31", "sound 31", "death 31 by 10"}, false},
      {"the player's own death", kEnemy, kPlayer, 2, {"killed 10", "sound 10", "death 10 by 30"}, true},
      {"a victim out of view", kPlayer, kMissing, 2, {}, false},
  };
  // Every victim stands in view for the kill tracker, its experience held until the kill.
  QuestCombatHooks standing;
  standing.findUnit = [](uint64_t, bool& dying) {
    dying = false;
    return 1u;
  };
  SetQuestCombatHooks(standing);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_units.log.clear();
    AxQuestKillTracker::Instance().Clear();
    AxQuestKillTracker::Instance().OnGainExp(c.victim, 5, 0, 0);
    m_scripts.Recorder().Clear();
    SpellKill(AxIdType::FromValue(c.killer), AxIdType::FromValue(c.victim), c.kind);
    EXPECT_EQ(m_units.log, c.log);
    EXPECT_EQ(m_scripts.Events("PlayerDead").size(), c.playerDead ? 1u : 0u);
    EXPECT_EQ(AxQuestKillTracker::Instance().GetPendingExpCount(), c.log.empty() ? 1u : 0u) << "the kill shows its experience";
  }
  SetQuestCombatHooks(QuestCombatHooks());
  AxQuestKillTracker::Instance().Clear();
  SetTestMainPlayerId(0);
  m_units.log.clear();
  SpellKill(AxIdType::FromValue(kEnemy), AxIdType::FromValue(kEnemy), 2);
  EXPECT_TRUE(m_units.log.empty());
}

}  // namespace export_spell_instance_test
