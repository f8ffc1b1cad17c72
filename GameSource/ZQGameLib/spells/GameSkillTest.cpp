/*
 * Answers for the main player whom a spell may target or attack and whether a world entity may be
 * used. GetRelation is the centre: players go through Hostility, NPCs are judged by kind, through
 * the player they stand for or through GetCampRelation, and CanTarget and CanAttack build on its
 * result. Facts about the world outside the data tables come through the shared hooks, and a hook
 * that is not set counts as a no. The newest GameSkillTest is the current one.
 */
#include "GameSource/ZQGameLib/spells/GameSkillTest.h"

#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/quests/ZQQuestInstanceManager.h"
#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeFamilyData.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"

namespace {

SkillTestWorldHooks g_hooks;
// Not owned: the constructor and destructor keep it up to date.
GameSkillTest* g_currentSkillTest = nullptr;

constexpr int32_t kStateDying = 6, kStateBorn = 13, kStateFlyDying = 16;
constexpr int32_t kFinishSequence = 600;

// Both 0 and all ones stand for no id, so two players without a legion are not taken for members
// of the same one.
bool IsSet(uint64_t id) { return id != 0 && id != ~uint64_t(0); }

bool IsMarked(uint64_t id) { return g_hooks.isMarked && g_hooks.isMarked(id); }

// The colour a player's name shows to the main player: grey for the marked ones.
int32_t NameColourOf(uint64_t id, const GeBaseInfoData& base) {
  return IsMarked(id) ? int32_t(PVP_NAME_COLOR_GREY) : int32_t(base.GetPkNameColour());
}

// The temporary camps: the first index where both hold a value decides (0 equal, 1 differ);
// -1 when none does.
int32_t TempCampsDecide(const GeBaseInfoData& a, const GeBaseInfoData& b) {
  // An index where either side holds 0 is skipped. With 0, 3 against 2, 3 the first index says
  // nothing and the second gives 0; with 0, 3 against 2, 4 it gives 1. Later indexes are not read
  // once one has decided.
  for (uint32_t i = 0; i < GeBaseInfoData::kTempCamps; ++i) {
    const int32_t x = a.GetTempCamp(i), y = b.GetTempCamp(i);
    if (x != 0 && y != 0) return x == y ? 0 : 1;
  }
  return -1;
}

bool IsTeammate(uint64_t id) { return GetTeamSystem()->IsTeammate(id); }

int32_t NpcPrestigeLevel(const GeNPCData& npc) { return GetCampSystem()->GetPrestigeLevel(npc.GetCamp()); }

int32_t BagCount(uint64_t owner, int32_t goodsId) {
  // A container that is absent or of another type counts as holding no items.
  const auto* bag = dynamic_cast<const GeBagInfoData*>(FindContainerData(owner));
  return bag ? bag->CountItem(goodsId, 0) : 0;
}

}  // namespace

void SetSkillTestWorldHooks(const SkillTestWorldHooks& hooks) { g_hooks = hooks; }
const SkillTestWorldHooks& GetSkillTestWorldHooks() { return g_hooks; }
// False also covers a hook that is not set, in which case CanTarget skips its action state check.
bool FindSkillTestUnit(uint64_t id, SkillTestUnit& out) { return g_hooks.findUnit && g_hooks.findUnit(id, out); }

GameSkillTest* GetCurrentSkillTest() { return g_currentSkillTest; }
void SetCurrentSkillTest(GameSkillTest* test) { g_currentSkillTest = test; }

GameSkillTest::GameSkillTest() { g_currentSkillTest = this; }
// Clears the pointer only if it still names this object, so destroying an older test leaves a
// newer one current. Destroying the newest does not bring the previous one back.
GameSkillTest::~GameSkillTest() {
  if (g_currentSkillTest == this) g_currentSkillTest = nullptr;
}

// Only op 3 reads z, and its range includes both ends: x = 5 passes for y = 5, z = 9. An unknown
// op fails.
bool GameSkillTest::CompareByOp(int32_t op, int64_t x, int64_t y, int64_t z) {
  switch (op) {
    case 0: return x < y;
    case 1: return x == y;
    case 2: return x > y;
    case 3: return y <= x && x <= z;
    default: return false;
  }
}

int32_t GameSkillTest::GetRelation(uint64_t id) const {
  // A relation given for the id wins over everything, even over the check for the player's own id.
  if (const auto given = m_relations.find(id); given != m_relations.end()) return given->second;
  const uint64_t self = GetMainPlayerId();
  if (id == self) return kFriendly;
  const GeNPCData* npc = FindNPCData(id);
  if (!npc) {
    const GeBaseInfoData* base = FindBaseInfoData(id);
    if (!base) return kFriendly;
    return Hostility(self, FindBaseInfoData(self), base, id, base->GetFamilyId(), NameColourOf(id, *base),
                     base->GetPkRule())
               ? kHostile
               : kFriendly;
  }
  if (!npc->IsAttackable()) return kNeutralRelation;
  switch (npc->GetKind()) {
    case 1:
      // The quest owner and family stand in for the NPC. The rule is passed as 2 because Hostility
      // ends at once with 0 for rules 0 and 1.
      return GetPlayerRelation(npc->GetStateU64(GeNPCData::kQuestOwnerAt), npc->GetStateU64(GeNPCData::kQuestFamilyAt),
                               0, 2)
                 ? kHostile
                 : kFriendly;
    case 8:
      // The family check only opens the way: when it finds no hostility the NPC is friendly,
      // otherwise the camp relation decides and may still be friendly.
      return GetPlayerRelation(0, npc->GetStateU64(GeNPCData::kEscortFamilyAt), 0, 2) ? GetCampRelation(id)
                                                                                       : kFriendly;
    case 13: {
      // A summoned NPC is judged as its summoner, with that player's name colour and PK rule. The
      // player's own summons come out friendly because GetPlayerRelation returns 0 for the
      // player's own id.
      const uint64_t summoner = npc->GetStateU64(GeNPCData::kSummonerAt);
      const GeBaseInfoData* base = FindBaseInfoData(summoner);
      if (!base) return kFriendly;
      return GetPlayerRelation(summoner, base->GetFamilyId(), NameColourOf(summoner, *base), base->GetPkRule())
                 ? kHostile
                 : kFriendly;
    }
    default:
      return GetCampRelation(id);
  }
}

// Returns 0 or 1 like Hostility, not a relation value; GetRelation maps it.
int32_t GameSkillTest::GetPlayerRelation(uint64_t target, uint64_t familyId, int32_t nameColour, int32_t rule) const {
  const uint64_t self = GetMainPlayerId();
  if (target == self) return 0;
  return Hostility(self, FindBaseInfoData(self), FindBaseInfoData(target), target, familyId, nameColour, rule);
}

// Nonzero means hostile. The order of the tests is the priority: PK rules, then temporary camps,
// then the team, then the player's own PvP mode. Differing camps therefore make even a teammate
// hostile, and equal camps spare a stranger in every mode.
int32_t GameSkillTest::Hostility(uint64_t self, const GeBaseInfoData* me, const GeBaseInfoData* other, uint64_t target,
                                 uint64_t familyId, int32_t nameColour, int32_t rule) const {
  if (target == self) return 0;
  if (!me) return 1;
  const int32_t ownRule = me->GetPkRule();
  // The PK rule of either side is enough to rule hostility out, whatever the camps or the mode
  // say.
  if (ownRule == PVP_RULE_DISABLE || ownRule == PVP_RULE_UNKNOWN || rule == 1 || rule == 0) return 0;
  if (other) {
    const int32_t camps = TempCampsDecide(*me, *other);
    if (camps >= 0) return camps;
  }
  if (IsTeammate(target)) return 0;
  const uint64_t ownFamily = me->GetFamilyId();
  const bool sameFamily = IsSameId(ownFamily, familyId);
  switch (me->GetPvpMode()) {
    // Peace accepts exactly the grey name colour, while the next mode accepts grey and every
    // higher value; both spare the own family.
    case PVP_MODE_PEACE: return !sameFamily && nameColour == PVP_NAME_COLOR_GREY ? 1 : 0;
    case PVP_MODE_OPPOSE: return !sameFamily && nameColour >= PVP_NAME_COLOR_GREY ? 1 : 0;
    case PVP_MODE_FREE:
    case PVP_MODE_TEAM:
    // Teammates have already left above, so these modes make everyone else hostile, members of the
    // own family included.
    case PVP_MODE_GANG: return 1;
    case PVP_MODE_FAMILY: return sameFamily || FamilySystem::IsFriendFamily(familyId) ? 0 : 1;
    case PVP_MODE_CAPITAL: {
      WarManager* war = g_hooks.warManager ? g_hooks.warManager() : nullptr;
      const AxCapitolInstance* instance = war ? war->GetPlayerWarInstance() : nullptr;
      // During the war only families both on side 1 or both on side 2 spare each other. Sides 1
      // and 2 are hostile, and so are two families that are both on side 0. Without a manager, an
      // instance or a running war, family membership decides.
      if (war && instance && war->IsInCapitolWar()) {
        const int32_t a = instance->GetFamilySide(ownFamily), b = instance->GetFamilySide(familyId);
        return (a == 1 && b == 1) || (a == 2 && b == 2) ? 0 : 1;
      }
      return sameFamily ? 0 : 1;
    }
    case PVP_MODE_LEGION:
      return other && IsSet(me->GetLegionId()) && IsSet(other->GetLegionId()) &&
                     me->GetLegionId() == other->GetLegionId()
                 ? 0
                 : 1;
    default: return 1;
  }
}

bool GameSkillTest::IsFriendlyPlayer(uint64_t id, uint64_t familyId) const {
  const uint64_t self = GetMainPlayerId();
  if (id == self) return true;
  const GeBaseInfoData* me = FindBaseInfoData(self);
  return !me || IsSameId(me->GetFamilyId(), familyId) || IsTeammate(id);
}

// Players come out only as neutral or friendly here, unless a relation was given for the id;
// hostility between players is left to GetRelation. NPC kinds that settle nothing below fall
// through to the prestige level.
int32_t GameSkillTest::GetCampRelation(uint64_t id) const {
  if (const auto given = m_campRelations.find(id); given != m_campRelations.end()) return given->second;
  const uint64_t self = GetMainPlayerId();
  if (id == self) return kFriendly;
  const GeNPCData* npc = FindNPCData(id);
  if (!npc) {
    const GeBaseInfoData* base = FindBaseInfoData(id);
    return base && !IsFriendlyPlayer(id, base->GetFamilyId()) ? kNeutralRelation : kFriendly;
  }
  const GeBaseInfoData* me = FindBaseInfoData(self);
  if (!me) return kFriendly;
  switch (npc->GetKind()) {
    case 1: {
      const uint64_t owner = npc->GetStateU64(GeNPCData::kQuestOwnerAt);
      if (owner == self || IsFriendlyPlayer(owner, npc->GetStateU64(GeNPCData::kQuestFamilyAt))) return kFriendly;
      return kNeutralRelation;
    }
    case 2: {
      const uint64_t family = npc->GetStateU64(GeNPCData::kStaticFamilyAt);
      // A family that is set decides alone, and the prestige level counts only for an NPC without
      // one.
      if (IsSet(family)) return family == me->GetFamilyId() ? kFriendly : kHostile;
      break;
    }
    case 3:
      if (npc->GetStateU32(GeNPCData::kWarzoneAttackAt) == 0) return kNeutralRelation;
      break;
    case 8:
      if (npc->GetStateU64(GeNPCData::kEscortFamilyAt) == me->GetFamilyId()) return kFriendly;
      break;
    default: break;
  }
  // The level is returned as the relation itself, so it must stay on the same scale as kHostile,
  // kNeutralRelation and kFriendly.
  return NpcPrestigeLevel(*npc);
}

bool GameSkillTest::CanTarget(int32_t relationKind, uint64_t id) const {
  SkillTestUnit unit;
  // A unit the hook does not know skips the state checks and is judged by its relation alone.
  if (FindSkillTestUnit(id, unit)) {
    const int32_t state = unit.actionState;
    if (state == kStateBorn || state == kStateDying || state == kStateFlyDying || unit.noTarget) return false;
  }
  const int32_t relation = GetRelation(id);
  // Kind 1 takes relations up to 2 and kind 2 those from 4, so a relation of 3 fits neither. Other
  // kinds accept any relation.
  if (relationKind == 1) return relation <= 2;
  if (relationKind == 2) return relation >= 4;
  return true;
}

// GetRelation weighs the player's own mode; when it finds no enemy, the other player's mode is
// weighed instead. A player in peace mode may thus attack someone in free mode who is not a
// teammate, provided no temporary camps decide first.
int32_t GameSkillTest::CanAttack(uint64_t id) const {
  const uint64_t self = GetMainPlayerId();
  if (id == self) return 0;
  if (GetRelation(id) <= kHostile) return 1;
  // The rest weighs players' PK modes: an NPC is attackable only as an enemy.
  if (FindNPCData(id)) return 0;
  const GeBaseInfoData* other = FindBaseInfoData(id);
  const GeBaseInfoData* me = FindBaseInfoData(self);
  if (other && me) {
    const int32_t camps = TempCampsDecide(*me, *other);
    if (camps >= 0) return camps;
  }
  if (!other || !me) return 1;
  const int32_t mode = other->GetPvpMode();
  switch (mode) {
    case PVP_MODE_PEACE:
    case PVP_MODE_OPPOSE:
    case PVP_MODE_FAMILY:
    case PVP_MODE_LEGION: {
      if (IsTeammate(id)) return 0;
      if (IsSameId(me->GetFamilyId(), other->GetFamilyId())) return 0;
      // A friend family is spared only in these two modes; the other two in this group spare just
      // the team and the own family, plus the own legion in legion mode.
      if ((mode == PVP_MODE_PEACE || mode == PVP_MODE_FAMILY) && FamilySystem::IsFriendFamily(other->GetFamilyId()))
        return 0;
      if (mode == PVP_MODE_LEGION && IsSet(me->GetLegionId()) && IsSet(other->GetLegionId()) &&
          me->GetLegionId() == other->GetLegionId())
        return 0;
      return 1;
    }
    // Unlike the group above, sharing a family does not spare the other player here.
    case PVP_MODE_FREE: return IsTeammate(id) ? 0 : 1;
    default: return 1;
  }
}

bool GameSkillTest::IsEntityUsable(uint64_t entityId) const {
  SkillTestEntity entity;
  if (!g_hooks.findEntity || !g_hooks.findEntity(entityId, entity)) return false;
  if (entity.sequence == kFinishSequence || entity.busy) return false;
  const AxEntityData* data = FindEntityData(entityId);
  // The script must be ready for both usable kinds, even though only kind 5 has conditions to
  // check.
  if (!data || !g_hooks.scriptReady || !g_hooks.scriptReady()) return false;
  switch (data->GetKind()) {
    case 1: return entity.usable;
    case 5: return entity.usable && CheckEntityConditions(data->GetTriggerRowId());
    default: return false;
  }
}

// All three conditions of the row must pass, and the first failure ends the check. Types the
// switch does not list pass, so they place no restriction. A missing row or player fails outright.
bool GameSkillTest::CheckEntityConditions(int32_t rowId) const {
  const AxDataEntityCondition* table = FindStoredTable<AxDataEntityCondition>();
  const tagentity_trigger* row = table ? table->FindRow(rowId) : nullptr;
  const uint64_t self = GetMainPlayerId();
  if (!row || self == 0) return false;
  const GeBaseInfoData* me = FindBaseInfoData(self);
  const ZQQuestInstanceManager* quests = GetActiveQuestInstanceManager();
  for (int i = 0; i < 3; ++i) {
    const tagentity_trigger::Condition c = row->UseCondition(i);
    bool passes = true;
    switch (c.type) {
      // With b = 3, c = 2 and d = 5 the player must carry between 2 and 5 of item a.
      case 1: passes = CompareByOp(c.b, BagCount(self, c.a), c.c, c.d); break;
      case 2: passes = CompareByOp(c.a, me ? me->GetLevel() : 0, c.b, c.c); break;
      case 3: {
        const bool has = me && me->FindBuff(c.b).IsValid();
        // A nonzero a demands the buff, and zero demands its absence, which a player without data
        // also satisfies.
        passes = c.a != 0 ? has : !has;
        break;
      }
      case 5: {
        const int64_t career = me ? int64_t(me->GetCareer()) : -1;
        // Slots holding 0 are unused. With a = 0 and only b = 4 filled, career 4 fails and the
        // others pass; with a = 1 it is the reverse. Any other a fails.
        const bool listed = (c.b != 0 && c.b == career) || (c.c != 0 && c.c == career) || (c.d != 0 && c.d == career);
        passes = c.a == 1 ? listed : c.a == 0 ? !listed : false;
        break;
      }
      case 7: passes = quests && quests->IsEntityQuestOpen(c.a, rowId); break;
      case 13: passes = quests && quests->IsQuestRunning(c.a); break;
      case 16: passes = false; break;
      case 18: passes = quests && quests->HasOpenEntityObjective(c.a, rowId, c.b); break;
      case 19: {
        // A limit of 0 or less asks for nothing and passes, even without a family.
        if (c.a <= 0) break;
        const GeFamilyData* family = me ? FindFamilyData(me->GetFamilyId()) : nullptr;
        const uint32_t duty = family ? family->GetMemberDuty(self) : 0;
        // Lower duty numbers satisfy the limit: with a = 3, duties 1 to 3 pass and 4 fails. Duty 0
        // also stands for having no family, so it is refused explicitly.
        passes = duty != 0 && int64_t(duty) <= c.a;
        break;
      }
      default: break;
    }
    if (!passes) return false;
  }
  return true;
}

