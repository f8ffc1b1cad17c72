/*
 * Decides whether the local player may cast a spell and tells the player why not.
 * SpellCanCastInstance holds one checker, whose lists run in order and stop at the first condition
 * that doesn't return -1; that code then indexes the table of notice texts and voice names. The
 * conditions keep no state of their own between calls: they read the player through the installed
 * SpellCastServices, costs and ranges through the current spell manager, and rows from the stored
 * tables. Checking and reporting are separate steps, so a caller can test a spell silently and
 * call ReportFailure only when the player should hear of it.
 */
#include "GameSource/ZQGameLib/spells/SpellCanCast.h"

#include <cmath>
#include <string>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/spells/SpellUnitServices.h"
#include "GameSource/ZQGameLib/tables/AxMountSoundPriceTables.h"
#include "GameSource/ZQGameLib/tables/AxSpellTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeSaturate.h"

namespace {

// Not owned: whoever installs the services must set this back to null before destroying them.
SpellCastServices* g_castServices = nullptr;

struct FailureEntry {
  const char* text;
  const char* reason;
};
// Indexed directly by failure code, so the rows must stay in the order of SpellFailureCode. Code
// 12, for example, is the "NOWEAPON" row. Codes 18 and 19 show the same text but have different
// reason names, so their voices differ.
const FailureEntry kFailures[kSpellFailCodes] = {
    {"技能施放失败", "FAIL"},
    {"您没有目标", "NOTAR"},
    {"无效的目标", "TARERR"},
    {"您的魔法值不够了", "NOMP"},
    {"您的技能还没准备好", "NOCD"},
    {"另一个动作正在执行中", "INCAST"},
    {"您处于眩晕状态", "DIZZY"},
    {"您被定身了", "FIXED"},
    {"距离太远，无法攻击", "TOOFAR"},
    {"距离太近，无法攻击", "TOONEAR"},
    {"弑神消失，技能无法释放", "NOGOD"},
    {"与目标间有不可穿越阻挡，技能释放失败", "BLOCK"},
    {"您必须装备一把武器", "NOWEAPON"},
    {"该技能尚未学会", "NOLEARN"},
    {"你已经在马上，不能再次释放上马技能", "ONHORSE"},
    {"您的血盟贡献度不足", "FAMILY"},
    {"您的血量不够了", "NOHP"},
    {"您正在摆摊,不能释放技能", "Pitch"},
    {"您等级不够", "Level"},
    {"您等级不够", "HorseLevel"},
    {"没有出战状态的坐骑", "NoHorse"},
    {"", "GagicBlock"},
    {"", "NoBuff"},
};

// Lies outside the table's range 0 to 22, so a pass can't be taken for a failure; 0 is a real
// failure code, and results must be compared with kPass, not tested for truth.
constexpr int32_t kPass = -1;
constexpr int32_t kCastStateDying = 6, kCastStateStall = 15, kCastStateFlyDying = 16;

int32_t SpellIdOf(uint32_t low, uint32_t high) {
  // Spell ids are 32-bit in every table; the high half travels along unused.
  (void)high;
  return static_cast<int32_t>(low);
}

// Null means either that the table isn't stored or that the id has no row; the conditions here
// treat both alike.
const tagres_spell* SpellRow(int32_t spellId) {
  const AxDataResSpellTable* spells = FindStoredTable<AxDataResSpellTable>();
  return spells ? spells->FindRow(spellId) : nullptr;
}

// The row's career field is the player's career (5 + 0..4).
bool IsOwnCareer(const tagres_spell& row) {
  // Career 2 matches rows with code 7. The default answer of -1, given without a player, matches
  // no row.
  const int32_t career = GetSpellCastServices().GetCareer();
  return career >= 0 && career <= 4 && row.careerCode == 5 + career;
}

bool IsDyingState(int32_t state) { return state == kCastStateDying || state == kCastStateFlyDying; }

// The point a target names: the unit's position for kind 1 (false without the unit), the first
// point for the point kinds, else the origin.
bool TargetPoint(const SpellTarget& target, bool pointKind6, GePoint3& out) {
  // Self and empty targets leave the origin in place and still return true; only a unit that can't
  // be found returns false.
  out = GePoint3{0.0f, 0.0f, 0.0f};
  if (target.kind == SpellTargetDesc::kUnit) return GetSpellUnitServices().GetUnitPosition(target.id, out);
  // The flag decides whether kPointDir counts as a point: the block conditions pass true, the
  // distance test false.
  if (target.kind == SpellTargetDesc::kPoint || (pointKind6 && target.kind == SpellTargetDesc::kPointDir))
    out = target.point;
  return true;
}

// Drops the fraction toward zero, so 12.9 becomes 12 and -0.5 becomes 0. The saturating conversion
// replaces a plain cast, which is undefined for values that don't fit in 32 bits.
MapPoint Truncated(const GePoint3& p) {
  MapPoint m;
  m.x = SaturateToInt32(std::trunc(double(p.x)));
  m.y = SaturateToInt32(std::trunc(double(p.y)));
  return m;
}

// The common part of the two block conditions: -1 to go on with the line test, else the answer.
int32_t BlockPrologue(int32_t spellId, const SpellTarget* target, GePoint3& from, GePoint3& to, bool& skip) {
  // Stays true on each early return, which makes the returned code final. Callers must look at
  // skip and not at the code, since kPass is returned both for "no line test needed" and for "go
  // on".
  skip = true;
  SpellCastServices& services = GetSpellCastServices();
  if (!services.HasPlayer()) return kSpellFailFail;
  if (!GetCurrentSpellManager() || !target) return kSpellFailMagicBlock;
  const tagres_spell* row = SpellRow(spellId);
  // A cast on oneself, or a row of shape kind 4, has no line to test.
  if (target->kind == SpellTargetDesc::kSelf || (row && row->shapeKind == 4)) return kPass;
  if (!TargetPoint(*target, true, to)) return kSpellFailMagicBlock;
  from = services.GetPosition();
  skip = false;
  return kPass;
}

}  // namespace

SpellCastServices& GetSpellCastServices() {
  // The fallback's base answers mean "no player", so callers can use the reference without a null
  // test.
  static SpellCastServices none;
  return g_castServices ? *g_castServices : none;
}
void SetSpellCastServices(SpellCastServices* services) { g_castServices = services; }

const char* SpellFailureText(int32_t code) {
  return code >= 0 && code < kSpellFailCodes ? kFailures[code].text : "";
}
const char* SpellFailureReason(int32_t code) {
  return code >= 0 && code < kSpellFailCodes ? kFailures[code].reason : "";
}

// ---- the conditions

int32_t LearnCondition::Test(uint32_t low, uint32_t high, const SpellTarget*) {
  return GetSpellBookData()->HasLearned(SpellIdOf(low, high)) ? kPass : kSpellFailNoLearn;
}

int32_t WeaponState::Test(uint32_t low, uint32_t high, const SpellTarget*) {
  SpellCastServices& services = GetSpellCastServices();
  // An unarmed player is refused only when the container data is there to prove it.
  if (!services.HasContainerData() || services.HasWeapon()) return kPass;
  const tagres_spell* row = SpellRow(SpellIdOf(low, high));
  // Without a weapon only spells of the player's own career are refused; shared spells and ids
  // without a row pass.
  return row && IsOwnCareer(*row) ? kSpellFailNoWeapon : kPass;
}

int32_t MPCondition::Test(uint32_t low, uint32_t high, const SpellTarget*) {
  SpellCastServices& services = GetSpellCastServices();
  USpellManager* spells = GetCurrentSpellManager();
  // Refuses when the cost or the points can't be read, unlike the conditions that pass on missing
  // data.
  if (!services.HasPlayerRecord() || !spells) return kSpellFailNoMP;
  // Spending the last point is allowed: a cost of 50 passes with 50 MP and fails with 49.
  return spells->GetMPCost(SpellIdOf(low, high)) > services.GetMP() ? kSpellFailNoMP : kPass;
}

int32_t HPCondition::Test(uint32_t low, uint32_t high, const SpellTarget*) {
  SpellCastServices& services = GetSpellCastServices();
  USpellManager* spells = GetCurrentSpellManager();
  if (!services.HasPlayerRecord() || !spells) return kSpellFailNoHP;
  // A cost equal to the current HP passes here too.
  return spells->GetHPCost(SpellIdOf(low, high)) > services.GetHP() ? kSpellFailNoHP : kPass;
}

int32_t CDCondition::Test(uint32_t low, uint32_t high, const SpellTarget*) {
  SpellCastServices& services = GetSpellCastServices();
  // Without a player or a cool-down manager the spell counts as not ready.
  if (!services.HasPlayer() || !services.HasCooldownManager()) return kSpellFailNoCD;
  float remaining = 0.0f;
  const int found = services.QueryCooldown(SpellIdOf(low, high), remaining);
  // The own cool-down (by id or by group) refuses; a longer public one is cast control's.
  return (found == 1 || found == 2) && remaining > 0.0f ? kSpellFailNoCD : kPass;
}

int32_t DizzyStateCondition::Test(uint32_t, uint32_t, const SpellTarget*) {
  return GetSpellCastServices().IsStunned() ? kSpellFailDizzy : kPass;
}

int32_t FixStateCondition::Test(uint32_t, uint32_t, const SpellTarget*) { return kPass; }

int32_t DealStateCondition::Test(uint32_t, uint32_t, const SpellTarget*) {
  // A missing player answers -1, which is no dying state, so this condition passes and leaves that
  // case to others in the list.
  return IsDyingState(GetSpellCastServices().GetActionState()) ? kSpellFailFail : kPass;
}

int32_t SilentStateCondition::Test(uint32_t, uint32_t, const SpellTarget*) {
  return GetSpellCastServices().IsSilenced() ? kSpellFailFail : kPass;
}

int32_t DisableSpellCondition::Test(uint32_t low, uint32_t high, const SpellTarget*) {
  SpellCastServices& services = GetSpellCastServices();
  if (!services.HasPlayer()) return kSpellFailFail;
  return services.IsSpellRefused(SpellIdOf(low, high)) ? kSpellFailFail : kPass;
}

int32_t PitchStateCondition::Test(uint32_t, uint32_t, const SpellTarget*) {
  return GetSpellCastServices().GetActionState() == kCastStateStall ? kSpellFailPitch : kPass;
}

int32_t TargetCondition::Test(uint32_t low, uint32_t high, const SpellTarget* target) {
  USpellManager* spells = GetCurrentSpellManager();
  if (!spells) return kSpellFailNoTarget;
  const int32_t spellId = SpellIdOf(low, high);
  const int32_t kind = spells->GetSpellTargetKind(spellId);
  // Only spells of target kinds 1, 2 and 3 need a target; for the rest, whatever target is given
  // goes unchecked.
  if (kind != 1 && kind != 2 && kind != 3) return kPass;
  if (!target || target->kind == SpellTargetDesc::kNone || target->kind == SpellTargetDesc::kSelf ||
      (target->kind == SpellTargetDesc::kUnit && target->id == 0))
    return kSpellFailNoTarget;
  // A point satisfies the need for a target, and the unit tests below don't apply to it.
  if (target->kind != SpellTargetDesc::kUnit) return kPass;
  SpellUnitServices& units = GetSpellUnitServices();
  GePoint3 at;
  // The position serves only to show that the unit exists; a dying unit is refused just like a
  // missing one.
  if (!units.GetUnitPosition(target->id, at) || IsDyingState(units.GetActionState(target->id)))
    return kSpellFailBadTarget;
  const GameSkillTest* test = GetCurrentSkillTest();
  // When no relation test is current, friend and enemy aren't told apart and the target passes.
  if (test && !test->CanTarget(spells->GetRelationKind(spellId), target->id)) return kSpellFailBadTarget;
  return kPass;
}

int32_t FamilyCondition::Test(uint32_t low, uint32_t high, const SpellTarget*) {
  USpellManager* spells = GetCurrentSpellManager();
  if (!spells) return kSpellFailFamily;
  // A contribution equal to the cost is enough, so a spell that costs 0 passes even with the
  // default contribution of 0.
  return GetSpellCastServices().GetFamilyContribution() < spells->GetFamilyCost(SpellIdOf(low, high))
             ? kSpellFailFamily
             : kPass;
}

// Checks only the lower bound of the range; a target that is too far away isn't refused here.
int32_t DistanceCondition::Test(uint32_t low, uint32_t high, const SpellTarget* target) {
  SpellCastServices& services = GetSpellCastServices();
  USpellManager* spells = GetCurrentSpellManager();
  if (!spells || !services.HasPlayer()) return kSpellFailTooNear;
  if (!target || target->kind == SpellTargetDesc::kSelf) return kPass;
  GePoint3 at;
  // Clears anything a failed lookup may have left behind, so an unknown unit is measured as if it
  // stood at the origin.
  if (!TargetPoint(*target, false, at)) at = GePoint3{0.0f, 0.0f, 0.0f};
  const GePoint3 from = services.GetPosition();
  const double dx = double(at.x) - from.x, dy = double(at.y) - from.y, dz = double(at.z) - from.z;
  const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
  double grace = services.GetMinRangeGrace();
  // The factor multiplies the minimum range and is held to at least 1, so it can only widen the
  // zone where the spell is refused. With a minimum of 2 and a factor of 1.5, a target at distance
  // 2.5 is refused. NaN and infinity also fall back to 1.
  if (!std::isfinite(grace) || grace < 1.0) grace = 1.0;
  return distance < double(spells->GetSpellRangeMin(SpellIdOf(low, high))) * grace ? kSpellFailTooNear : kPass;
}

int32_t SkigamiCondition::Test(uint32_t low, uint32_t high, const SpellTarget*) {
  const tagres_spell* row = SpellRow(SpellIdOf(low, high));
  // Only rows with career codes 11 to 15 depend on the object's state.
  if (!row || row->careerCode < 11 || row->careerCode > 15) return kPass;
  const int32_t state = GetSpellCastServices().GetSkigamiState();
  // State 5 passes, and so does a negative one, which means there is no object; every other state
  // refuses.
  return state >= 0 && state != 5 ? kSpellFailNoGod : kPass;
}

int32_t HorseSpellCondition::Test(uint32_t low, uint32_t high, const SpellTarget*) {
  SpellCastServices& services = GetSpellCastServices();
  if (!services.HasContainerData()) return kSpellFailHorseLevel;
  const AxMountConfigTable* config = FindStoredTable<AxMountConfigTable>();
  int32_t mountSpell = 0;
  // The mount spell's id must be known before the spell can be compared with it, so an unreadable
  // configuration refuses any spell, not just the mount spell.
  if (!config || !config->ReadFirst(AxMountConfigTable::kMountSpellAt, mountSpell)) return kSpellFailNoHorse;
  if (SpellIdOf(low, high) != mountSpell) return kPass;
  // From here on the spell is the mount spell. The two codes tell a missing item (20) from one
  // that isn't ready (19).
  if (!services.HasMountItem()) return kSpellFailNoHorse;
  return services.IsMountItemReady() ? kPass : kSpellFailHorseLevel;
}

int32_t MapCondition::Test(uint32_t low, uint32_t high, const SpellTarget*) {
  const int32_t spellId = SpellIdOf(low, high);
  if (!FindStoredTable<AxDataResSpellTable>()) return kSpellFailFail;
  bool allowed = true;
  // Only a boolean false refuses; any other answer (or none) lets the spell pass.
  if (!GeLuaCall("CanUseSpell").Invoke(&GeLuaReadBool, &allowed, spellId)) allowed = true;
  const tagres_spell* row = SpellRow(spellId);
  // The script's refusal counts only for spells of the player's own career; other spells pass even
  // when it answers false.
  return !allowed && row && IsOwnCareer(*row) ? kSpellFailFail : kPass;
}

int32_t MagicBlockCondition::Test(uint32_t low, uint32_t high, const SpellTarget* target) {
  GePoint3 from, to;
  bool skip = true;
  const int32_t early = BlockPrologue(SpellIdOf(low, high), target, from, to, skip);
  if (skip) return early;
  AxMapLogic* logic = GetCurrentMapLogic();
  // Without map logic there is nothing to test the line against, so the spell passes.
  if (!logic) return kPass;
  return logic->IsLineOfSightClear(Truncated(from), Truncated(to)) ? kPass : kSpellFailMagicBlock;
}

int32_t WalkBlockCondition::Test(uint32_t low, uint32_t high, const SpellTarget* target) {
  const int32_t spellId = SpellIdOf(low, high);
  // Must come before the shape exemption below, which would otherwise let a spell pass without a
  // player. It also answers 21 for a missing player, where BlockPrologue would give 0.
  if (!GetSpellCastServices().HasPlayer() || !GetCurrentSpellManager()) return kSpellFailMagicBlock;
  // Shape kinds 1 and 3 skip the walk test only; MagicBlockCondition still checks their line of
  // sight.
  if (const tagres_spell* row = SpellRow(spellId))
    if (row->shapeKind == 1 || row->shapeKind == 3) return kPass;
  GePoint3 from, to;
  bool skip = true;
  const int32_t early = BlockPrologue(spellId, target, from, to, skip);
  if (skip) return early;
  AxMapLogic* logic = GetCurrentMapLogic();
  if (!logic) return kPass;
  return logic->CanWalkStraight(GetCurrentLogicLayer(), Truncated(from), Truncated(to)) ? kPass
                                                                                       : kSpellFailMagicBlock;
}

int32_t BuffCondition::Test(uint32_t low, uint32_t high, const SpellTarget*) {
  // Compares all 64 bits, unlike SpellIdOf: low 7 with high 1 is 4294967303 and doesn't match a
  // condition made for spell 7.
  const uint64_t spellId = uint64_t(low) | (uint64_t(high) << 32);
  if (spellId != m_spellId) return kPass;
  SpellCastServices& services = GetSpellCastServices();
  return services.HasPlayerRecord() && services.HasBuff(m_buffId) ? kPass : kSpellFailNoBuff;
}

// ---- the checkers

int32_t SpellCanCast::Run(const List& list, uint32_t low, uint32_t high, const SpellTarget* target) {
  // Later conditions aren't run after a failure, so list order decides which reason the player is
  // given.
  for (const auto& condition : list) {
    const int32_t code = condition->Test(low, high, target);
    if (code != kPass) return code;
  }
  return kPass;
}

int32_t SpellCanCast::Check(uint32_t low, uint32_t high, const SpellTarget* target, int32_t mode) {
  if (mode == 0) {
    const int32_t code = Run(m_conditions, low, high, target);
    // The buff conditions run only once every ordinary condition has passed, so their code 22
    // never hides another failure.
    return code != kPass ? code : Run(m_buffs, low, high, target);
  }
  return mode == 1 ? Run(m_blocks, low, high, target) : kPass;
}

// Takes ownership of the raw pointer, as the two methods below do for their lists; the caller must
// not delete it or add it twice. Null is ignored.
void SpellCanCast::AddCondition(ConditionInterface* condition) {
  if (condition) m_conditions.emplace_back(condition);
}
void SpellCanCast::AddBlockCondition(ConditionInterface* condition) {
  if (condition) m_blocks.emplace_back(condition);
}
void SpellCanCast::AddBuffCondition(ConditionInterface* condition) {
  if (condition) m_buffs.emplace_back(condition);
}

// The order is the priority of the reasons: an unlearned spell that also lacks MP reports 13, not
// 3. The constructor already calls this, and as nothing clears the lists, another call would
// append a second set.
void ManSpellCanCast::BuildConditions() {
  AddCondition(new LearnCondition);
  AddCondition(new WeaponState);
  AddCondition(new MPCondition);
  AddCondition(new HPCondition);
  AddCondition(new CDCondition);
  AddCondition(new DizzyStateCondition);
  AddCondition(new FixStateCondition);
  AddCondition(new DealStateCondition);
  AddCondition(new SilentStateCondition);
  AddCondition(new DisableSpellCondition);
  AddCondition(new PitchStateCondition);
  AddCondition(new TargetCondition);
  AddCondition(new FamilyCondition);
  AddCondition(new DistanceCondition);
  AddCondition(new SkigamiCondition);
  AddCondition(new HorseSpellCondition);
  AddCondition(new MapCondition);
  // Kept in their own list, these run only in mode 1, sight before walking.
  AddBlockCondition(new MagicBlockCondition);
  AddBlockCondition(new WalkBlockCondition);
}

// Builds the checker for kind 0 to agree with the initial m_kind, so a first Check of kind 0 uses
// it as it is.
SpellCanCastInstance::SpellCanCastInstance() : m_checker(new ManSpellCanCast) {}

SpellCanCastInstance& SpellCanCastInstance::Instance() {
  static SpellCanCastInstance instance;
  return instance;
}

int32_t SpellCanCastInstance::Check(uint32_t low, uint32_t high, const SpellTarget* target, int32_t mode,
                                    int32_t kind) {
  // A change of kind destroys the checker along with its buff conditions, and pointers from
  // GetChecker go stale. Going back to kind 0 builds a new checker with an empty buff list.
  if (kind != m_kind) {
    m_checker.reset();
    m_kind = kind;
    if (kind == 0) m_checker.reset(new ManSpellCanCast);
  }
  // Kinds other than 0 have no checker, so each check of such a kind answers 0, whatever the mode.
  return m_checker ? m_checker->Check(low, high, target, mode) : kSpellFailFail;
}

void SpellCanCastInstance::ReportFailure(int32_t code) {
  USpellManager* spells = GetCurrentSpellManager();
  if (!spells) return;
  const double now = spells->GetClock();
  // A suppressed report doesn't renew the time, so a refusal that keeps repeating is still shown
  // again. Code 3 shown at 10.0 s is dropped at 11.5 and 12.0 and shown at 12.1. A different code
  // is shown at once and starts its own interval.
  if (code == m_lastCode && now - m_lastTime <= 2.0) return;
  m_lastCode = code;
  m_lastTime = now;
  GetGameInterface().ShowScreenNotice(SpellFailureText(code), 0);
  PlayFailVoice(code);
}

void SpellCanCastInstance::PlayFailVoice(int32_t code) {
  SpellCastServices& services = GetSpellCastServices();
  if (!services.HasPlayerRecord()) return;
  // Code 4 with career 2 and gender 1 gives "SPELL_NOCD_2_1".
  const std::string key = std::string("SPELL_") + SpellFailureReason(code) + "_" +
                          std::to_string(services.GetCareer()) + "_" + std::to_string(services.GetGender());
  services.PlaySoundByKind(kSpellFailVoiceKind, key.c_str());
}

bool CanReleaseSpell(int32_t group, const SpellTarget& target) {
  if (!GetSpellCastServices().HasPlayer()) return false;
  // The conditions work on this copy, so the target stays the same for the whole check even if the
  // caller's record changes while one of them calls into script.
  const SpellTarget copy = target;
  const uint32_t spellId = static_cast<uint32_t>(GetSpellBookData()->GetLearnedSpell(group));
  // Runs in mode 0, so a blocked line to the target doesn't count here. The high half is 0, so
  // buff conditions match only spell ids that fit in 32 bits.
  return SpellCanCastInstance::Instance().Check(spellId, 0, &copy, 0, 0) == kPass;
}

void AddDynamicBuffCondition(uint32_t buffId, uint64_t spellId) {
  // Nothing is added while the current kind has no checker. Duplicates aren't filtered: adding the
  // same pair twice makes two conditions, and several buffs for one spell must all be present.
  if (SpellCanCast* checker = SpellCanCastInstance::Instance().GetChecker())
    checker->AddBuffCondition(new BuffCondition(buffId, spellId));
}
