// The NPC and monster character: kind titles, turning, transform, death event and colours.
#include <cmath>
#include <string>

#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/spells/GameSkillTest.h"
#include "GameSource/ZQGameLib/tables/AxNpcTables.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/units/AppearanceLoader.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/ManState.h"
#include "GameSource/ZQGameLib/units/UnitServices.h"
#include "base/GeGbk.h"
#include "engine/modules/GeLuaCall.h"

namespace {

// Also the step by which RefreshKindTitle counts down the full-bar hold, so the hold is in seconds
// only while that method runs once per period.
constexpr float kTitlePeriod = 0.5f;
constexpr float kFullBarSeconds = 3.0f;
// Must stay equal to kShareOpen without its bracket. If the two differ, the suffix already in a
// name is not found and another is added at each refresh.
constexpr char kShareTag[] = "血盟共享";
// The suffix opens with the bracket: searching the whole opening keeps trail bytes of other
// names from matching.
constexpr char kShareOpen[] = "(血盟共享";

// Stands in until a clock is set and when null is passed, so g_turnClock can be called without a
// test.
float NoClock() { return 0.0f; }
float (*g_turnClock)() = &NoClock;

// Looked up by id at each update, so no pointer is held to a target that may have gone. An object
// that is not a Unit gives null.
const Unit* FindTarget(uint64_t id) {
  if (id == 0) return nullptr;
  AxObjectManager* objects = GetUnitObjectManager();
  return objects ? dynamic_cast<const Unit*>(objects->FindById(id)) : nullptr;
}

const tagnpc_appearance_config* AppearanceRowOf(uint32_t id) {
  const AxNPCAppearConTable* table = FindStoredTable<AxNPCAppearConTable>();
  return table ? table->FindRow(int32_t(id)) : nullptr;
}

}  // namespace

void FireMonsterDeadEvent(int32_t tableId, AxIdType id) {
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "MonsterDead", double(tableId), GeLuaCopy<AxIdType>{id, "struct AxIdType *"});
}

void ManNPC::SetTurnClock(float (*clock)()) { g_turnClock = clock ? clock : &NoClock; }

void ManNPC::ForbidRotate(float start, float hold) {
  m_turnAllowed = false;
  m_turnLockStart = start;
  // The hold is at least one second: 0.2 and NaN both become 1.0, while 2.5 stays. The start must
  // come from the same clock as SetTurnClock's, since the two are subtracted.
  m_turnLockHold = hold < 1.0f || !std::isfinite(hold) ? 1.0f : hold;
}

void ManNPC::SetHeadIcon(const std::string& name) {
  // The actor is compared as well as the name, because the same icon must be set again on a
  // replaced actor.
  if (name == m_headIcon && GetActor() == m_headIconActor) return;
  // Stored even without an actor; Update then applies it once one exists.
  m_headIcon = name;
  m_headIconActor = nullptr;
  if (name.empty()) {
    if (GetActor()) RemoveHeadIcon(kQuestIconSlot);
    return;
  }
  ApplyHeadIcon();
}

void ManNPC::ApplyHeadIcon() {
  GeActor* actor = GetActor();
  if (!actor || actor == m_headIconActor || m_headIcon.empty()) return;
  // Recorded whether or not the icon is accepted, so a refused one is not tried again at every
  // update.
  m_headIconActor = actor;
  Man::SetHeadIcon(kQuestIconSlot, m_headIcon.c_str(), GePoint{}, GeSize{});
}

void ManNPC::Update(float seconds) {
  // An actor made or replaced since the icon was set takes it now.
  if (!m_headIcon.empty() && GetActor() != m_headIconActor) ApplyHeadIcon();
  // Runs before the death event, whose handler may end this character.
  UpdateTitleAndTurning(seconds);
  if (!m_deathEventPending) return;
  // Last: the handlers may remove this character, so nothing of it is touched after the call.
  m_deathEventPending = false;
  FireMonsterDeadEvent(m_deathEventTableId, AxIdType::FromValue(GetId()));
}

void ManNPC::UpdateTitleAndTurning(float seconds) {
  Man::Update(seconds);
  m_titleTimer += seconds;
  // One refresh at most per update, even after a long frame; the time beyond the period is
  // dropped.
  if (m_titleTimer >= kTitlePeriod) {
    m_titleTimer = 0.0f;
    RefreshKindTitle();
  }
  const Unit* target = FindTarget(GetTargetId());
  // Without a target neither turning nor the lock is looked at, so an expired lock is lifted only
  // once a target exists.
  if (!target) return;
  if (m_turnAllowed) {
    TurnToTarget(target);
    return;
  }
  // The lock ends when the spell clock has run the hold since the script's start.
  if (g_turnClock() - m_turnLockStart >= m_turnLockHold) m_turnAllowed = true;
}

void ManNPC::TurnToTarget(const Unit* target) {
  const int32_t action = GetActionStateId();
  // Dying, being born and moving each rule out turning towards the target.
  if (action == kActionDying || action == kActionFlyDying || action == kActionBorn || IsMoving()) return;
  if (FindNPCData(GetId())) {
    const tagnpc_appearance_config* look = AppearanceRowOf(GetAppearanceId());
    if (look && look->neverTurn != 0) return;
  }
  const GePoint3 to = target->GetPosition();
  const GePoint3 from = GetPosition();
  const float dx = to.x - from.x, dy = to.y - from.y;
  // On the target's own spot there is no direction to face, so the facing stays.
  if (dx == 0.0f && dy == 0.0f) return;
  SetFacingXY(dx, dy);
}

void ManNPC::RefreshKindTitle() {
  const GeNPCData* record = FindNPCData(GetId());
  GeBaseInfoData* info = GetBaseInfo();
  // The titles are built from both records, so with either one absent the plate is left as it is.
  if (!record || !info) return;
  switch (record->GetKind()) {
    case E_MONSTER_TYPE_STATIC: {
      if (record->GetStateU32(GeNPCData::kTotemFlagAt) == 0) return;
      int32_t shown = int32_t(record->GetStateU32(GeNPCData::kSharedKillAt));
      const int32_t value = shown;
      // A share dropping from above 0 to 0 shows a full bar for a while. From 80 to 0 the hold
      // starts at 3.0 and falls by 0.5, so six refreshes show 100% and the seventh shows 0%. The
      // limit of 0.1 absorbs rounding.
      if (shown == 0 && m_lastShare > 0) m_fullBarHold = kFullBarSeconds;
      if (m_fullBarHold > 0.1f) {
        m_fullBarHold -= kTitlePeriod;
        shown = 100;
      }
      // Keeps the real share and not the displayed 100; otherwise each refresh would start the
      // hold again.
      m_lastShare = value;
      const std::string& name = info->GetName();
      // The text built below is written back to the record, so a name already carrying the suffix
      // must not become the saved one, or the suffixes would pile up. A new name without it
      // replaces the saved one.
      if (GbkFind(name, kShareOpen) == std::string::npos) m_savedName = name;
      const std::string text = m_savedName + "(" + kShareTag + std::to_string(shown) + "%)";
      info->SetName(text);
      SetDisplayName(text.c_str());
      return;
    }
    case E_MONSTER_TYPE_PLANT: {
      const char* table = AxNpcTableProvider::GetName(record->GetKind(), record->GetTemplateId());
      // Built afresh from the owner text and the table name, so repeated refreshes do not lengthen
      // it.
      info->SetName(record->GetStateText(GeNPCData::kPlantOwnerAt, GeNPCData::kStateSize) + "的" + table);
      info->SetTitle(("成长值" + std::to_string(info->GetShownHitPoints()) + "/" +
                      std::to_string(info->GetFurtherValue(0)))
                         .c_str());
      SetDisplayName(info->GetName().c_str());
      return;
    }
    case E_MONSTER_TYPE_COC_HORSE: {
      uint64_t cartId = 0;
      int32_t collected = 0, required = 0;
      const ManWorldHooks& hooks = GetManWorldHooks();
      // Only the cart whose id matches the quest's shows the count; 3 of 10 reads "收集魂魄3/10".
      // Another cart has its remaining text cleared.
      if (hooks.questCart && hooks.questCart(cartId, collected, required) && cartId == GetId())
        info->SetTitle(("收集魂魄" + std::to_string(collected) + "/" + std::to_string(required)).c_str());
      else if (!info->GetSecondText().empty())
        info->SetTitle("");
      const std::string owner = record->GetStateText(GeNPCData::kOwnerNameAt, GeNPCData::kOwnerNameSize);
      // The owner goes into the displayed name alone. Writing it to the record would add it once
      // more at each refresh.
      SetDisplayName((owner + "的" + info->GetName()).c_str());
      return;
    }
    case E_MONSTER_TYPE_TRIPOD:
    case E_MONSTER_TYPE_QSZ_COUNTER:
      // Two counters, at state offsets 0 and 4, are shown as a fraction: 3 and 10 give "3/10".
      info->SetTitle((std::to_string(record->GetStateU32(0)) + "/" + std::to_string(record->GetStateU32(4))).c_str());
      SetDisplayName(info->GetName().c_str());
      return;
    case E_MONSTER_TYPE_SUMMON:
      SetDisplayName(info->GetName().c_str());
      return;
    default:
      return;
  }
}

float ManNPC::GetAppearanceScale() const {
  const float scale = Unit::GetAppearanceScale();
  const GeNPCData* record = FindNPCData(GetId());
  const AxMonsterAppDecoTable* decos = FindStoredTable<AxMonsterAppDecoTable>();
  if (!record || !decos) return scale;
  const int32_t decoId = AxNpcTableProvider::GetAppearanceDecoId(record->GetKind(), record->GetTemplateId());
  const tagRES_MONSTER_APPEARANCE* deco = decos->FindRow(decoId);
  // A scale that is not finite or not above 0 would spoil the product, so the base scale stands
  // alone. Otherwise they multiply: 1.5 and 2.0 give 3.0.
  if (!deco || !std::isfinite(deco->scale) || deco->scale <= 0.0f) return scale;
  return scale * deco->scale;
}

int32_t ManNPC::CanBeAttacked() const {
  // Being not interactive outranks all else. After that the base answer is only refined: a static
  // NPC with no interaction becomes one to talk to, and a catchable one that could be attacked
  // becomes one to use.
  if (!m_interactive) return 0;
  const int32_t kind = Man::CanBeAttacked();
  const GeNPCData* record = FindNPCData(GetId());
  if (!record) return kind;
  if (kind == kInteractNone && record->GetKind() == E_MONSTER_TYPE_STATIC) return kInteractTalk;
  if (kind == kInteractAttack && AxNpcTableProvider::IsCatchable(record->GetKind(), record->GetTemplateId()))
    return kInteractUse;
  return kind;
}

void ManNPC::TransformTo(int32_t appearanceId) {
  if (!GetCurrentMapLogic()) return;
  // The new appearance is set and loaded between the two swap calls, so that position, facing and
  // selection pass to the new actor. Without a map the old model stays.
  const ActorSwap swap = BeginActorSwap();
  SetAppearanceId(uint32_t(appearanceId));
  LoadMesh(new AppearanceLoader::Params(uint32_t(appearanceId), false, 1.0f));
  EndActorSwap(swap);
}

void ManNPC::SetAlive(bool alive) {
  Man::SetAlive(alive);
  if (alive) return;
  const GeNPCData* record = FindNPCData(GetId());
  if (!record) return;
  // Fired at the end of the NPC's next update: the dying state and its callers go on using the
  // character after this call, and a "MonsterDead" handler may remove it.
  m_deathEventPending = true;
  // Copied now, so that the delayed event does not depend on the NPC record still being there.
  m_deathEventTableId = record->GetTemplateId();
}

uint64_t ManNPC::GetTitleColorSubjectId() const {
  const GeNPCData* record = FindNPCData(GetId());
  if (!record) return 0;
  // A summoned NPC borrows its summoner's identity, so its plate takes the colours that character
  // would have.
  if (record->GetKind() == E_MONSTER_TYPE_SUMMON) return record->GetStateU64(GeNPCData::kSummonerAt);
  return GetId();
}

bool ManNPC::IsLevelShown() const {
  const GeNPCData* record = FindNPCData(GetId());
  // Without a record the level is shown.
  return !record || !AxNpcTableProvider::GetFlagB(record->GetKind(), record->GetTemplateId());
}

// Starts from 1, lets the skill test refine that, and then lets some kinds override it.
int32_t ManNPC::GetNameColorIndex() const {
  const GeNPCData* record = FindNPCData(GetId());
  if (!record) return 1;
  int32_t index = 1;
  if (const GameSkillTest* skills = GetCurrentSkillTest()) {
    const int32_t relation = skills->GetRelation(GetId());
    // Being an enemy is tested before the neutral relations: 4 if it can be attacked, 3 if not.
    if (skills->IsEnemy(GetId()))
      index = record->IsAttackable() ? 4 : 3;
    else if (relation == GameSkillTest::kNeutral)
      index = 2;
    else if (relation == GameSkillTest::kNeutralRelation)
      index = 4;
  }
  switch (record->GetKind()) {
    case E_MONSTER_TYPE_STATIC: {
      const uint64_t family = record->GetStateU64(GeNPCData::kStaticFamilyAt);
      // Both 0 and all bits set mean no owning family; the general colour then stays.
      if (family == 0 || family == ~uint64_t(0)) return index;
      // An owned static NPC starts from 4 and not from the colour found above, and a family
      // relation may replace it.
      int32_t result = 4;
      GetRelationColorIndex(result, 0, family);
      return result;
    }
    case E_MONSTER_TYPE_QUEST: {
      int32_t result = index;
      GetRelationColorIndex(result, record->GetStateU64(GeNPCData::kQuestOwnerAt), record->GetStateU64(40));
      return result;
    }
    case E_MONSTER_TYPE_COC_HORSE:
      // The second test keeps a cart without an owner from matching while no main player is set,
      // when both ids are 0.
      return record->GetStateU64(GeNPCData::kCartOwnerAt) == GetMainPlayerId() && GetMainPlayerId() != 0 ? 8 : index;
    default:
      return index;
  }
}
