/*
 * Answers the cast conditions' questions about the local player and carries out their requests by
 * looking up the live objects on each call: the main player, its base record, its item container
 * and the spell cool-down data. The class adds no fields of its own, so one shared instance is
 * enough. When an object is missing, a query gives a fallback value and a request does nothing,
 * which lets the cast code run while no player exists. The fallbacks differ (0, -1, 1.0, a unit
 * vector), so callers that must tell "missing" from a real value ask the Has... methods first.
 */
#include "GameSource/ZQGameLib/session/ManPlayerCastServices.h"

#include "GameSource/ZQGameLib/session/GameServices.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/systems/AxSoundManager.h"
#include "GameSource/ZQGameLib/session/ZQDataSources.h"
#include "GameSource/ZQGameLib/items/AxMountGoods.h"
#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "GameSource/ZQGameLib/units/UnitMoveController.h"
#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/spells/UCinematicInstance.h"
#include "engine/util/GeSaturate.h"
#include "ui/framework/GeUICursor.h"
#include "ui/framework/GeUIModuleImpl.h"

namespace {
// Null has two causes, no main player or a player without a base record; HasPlayer and
// HasPlayerRecord tell them apart. Fetched anew each time, so no pointer outlives a change of
// player.
const GeBaseInfoData* Record() {
  const ManPlayer* player = GetMainPlayer();
  return player ? player->GetBaseInfo() : nullptr;
}
constexpr int32_t kWeaponSlot = 1;
constexpr int32_t kMountSlots = 6;

// Kind and index are folded into one slot number, so worn items and mounts come out of the same
// container. Null means either no container for the player's id or no item in that slot.
ZQItem* PlayerItem(int32_t kind, int32_t index) {
  const GeInfoDataBase* data = FindContainerData(GetMainPlayerId());
  return data ? data->GetItemAt(GeBagInfoData::ToSlot(kind, index)) : nullptr;
}
// Walks the mount slots 0 to 5 and stops at the first active mount: with slots 2 and 4 both
// active, slot 2 wins. The cast gives null for an empty slot or another kind of item, so the state
// is read only from real mounts.
const AxMountGoods* RiddenMount() {
  for (int32_t i = 0; i < kMountSlots; ++i) {
    const AxMountGoods* mount = ZQItemCast<AxMountGoods>(PlayerItem(GeBagInfoData::kMounts, i));
    if (mount && mount->GetPro().state == AxMountGoods::kStateActive) return mount;
  }
  return nullptr;
}
// The data belongs to the source manager; callers only borrow it and must test for null, which
// means that the manager does not exist.
ZQSpellCDData* SpellCooldowns() {
  ZQGmDSManager* sources = ZQGmDSManager::GetInstance();
  return sources ? &sources->GetSpellCD() : nullptr;
}
}  // namespace

bool ManPlayerCastServices::HasPlayer() { return GetMainPlayer() != nullptr; }
bool ManPlayerCastServices::HasPlayerRecord() { return Record() != nullptr; }
// Without a record the career is -1, but gender, MP and HP are 0, so 0 HP alone does not prove
// that a record was read.
int32_t ManPlayerCastServices::GetCareer() { return Record() ? int32_t(Record()->GetCareer()) : -1; }
int32_t ManPlayerCastServices::GetGender() { return Record() ? int32_t(Record()->GetGender()) : 0; }
int64_t ManPlayerCastServices::GetMP() { return Record() ? Record()->GetMp() : 0; }
int64_t ManPlayerCastServices::GetHP() { return Record() ? Record()->GetHp() : 0; }

// The entries hold signed ids, hence the cast before comparing. The first match ends the scan, so
// a buff listed twice still gives one plain true.
bool ManPlayerCastServices::HasBuff(uint32_t buffId) {
  const GeBaseInfoData* record = Record();
  if (!record) return false;
  for (size_t i = 0; i < record->GetBuffCount(); ++i)
    if (record->GetBuffEntry(i).buffId == int32_t(buffId)) return true;
  return false;
}

int64_t ManPlayerCastServices::GetFamilyContribution() { return FamilySystem::GetContribution(); }
bool ManPlayerCastServices::HasContainerData() { return FindContainerData(GetMainPlayerId()) != nullptr; }
bool ManPlayerCastServices::HasWeapon() { return PlayerItem(GeBagInfoData::kWorn, kWeaponSlot) != nullptr; }
bool ManPlayerCastServices::IsSpellRefused(int32_t spellId) {
  const ManPlayer* player = GetMainPlayer();
  // Id 0 is ruled out first; otherwise a player whose failed spell is 0 would make "no spell"
  // count as refused.
  return player && spellId != 0 && player->GetFailedSpell() == spellId;
}
// -1 covers a missing world, manager, player or own shikigami alike.
int32_t ManPlayerCastServices::GetSkigamiState() {
  const MainWorldState* world = MainWorldState::Instance();
  const ShikigamiMng* shikigami = world ? world->GetShikigamiManager() : nullptr;
  const Shikigami* own = shikigami && GetMainPlayer() ? shikigami->GetOwn() : nullptr;
  return own ? own->GetOwnerState() : -1;
}
bool ManPlayerCastServices::HasMountItem() { return RiddenMount() != nullptr; }
// False both without an active mount and with one that cannot be used; HasMountItem separates the
// two.
bool ManPlayerCastServices::IsMountItemReady() {
  const AxMountGoods* mount = RiddenMount();
  return mount && mount->CanBeUsed();
}
bool ManPlayerCastServices::IsStunned() { return GetMainPlayer() && GetMainPlayer()->IsStunned(); }
// Silence is movement-block flag 2 of the player, not a state of its own.
bool ManPlayerCastServices::IsSilenced() { return GetMainPlayer() && GetMainPlayer()->GetMoveBlock(2); }
int32_t ManPlayerCastServices::GetActionState() { return GetMainPlayer() ? GetMainPlayer()->GetActionStateId() : -1; }

GePoint3 ManPlayerCastServices::GetPosition() {
  return GetMainPlayer() ? GetMainPlayer()->GetPosition() : GePoint3{0.0f, 0.0f, 0.0f};
}

double ManPlayerCastServices::GetMinRangeGrace() {
  return GetMainPlayer() ? double(GetMainPlayer()->GetMinRangeGrace()) : 1.0;
}

// Needs the player's own cool-downs as well as the shared data, although the cool-down methods
// below use only the shared data.
bool ManPlayerCastServices::HasCooldownManager() {
  return GetMainPlayer() && GetMainPlayer()->GetCooldowns() && SpellCooldowns();
}

int ManPlayerCastServices::QueryCooldown(int32_t spellId, float& remaining) {
  ZQSpellCDData* cooldowns = SpellCooldowns();
  // Set before the early return, so the caller's variable holds a defined value even without
  // cool-down data.
  remaining = 0.0f;
  if (!cooldowns) return 0;
  CooldownQuery query;
  query.id = spellId;
  const int found = cooldowns->QuerySpell(query);
  remaining = query.remaining;
  return found;
}

void ManPlayerCastServices::RemoveCooldowns(int32_t spellId) {
  if (ZQSpellCDData* cooldowns = SpellCooldowns()) cooldowns->RemoveSpell(spellId);
}

void ManPlayerCastServices::PlaySoundByKind(int32_t kind, const char* key) {
  AxSoundManager::Instance().PlayByKind(kind, key, nullptr, 0);
}

uint64_t ManPlayerCastServices::GetPlayerId() { return GetMainPlayer() ? GetMainPlayer()->GetId() : 0; }

// The two outputs are written only when the result is true; otherwise they keep what the caller
// had in them.
bool ManPlayerCastServices::GetRunningCast(int32_t& spellId, int32_t& phase) {
  const ManPlayer* player = GetMainPlayer();
  const USpellInstance* cast = player ? player->GetCastInstance() : nullptr;
  if (!cast) return false;
  spellId = int32_t(cast->GetSpellId());
  phase = cast->GetState();
  return true;
}

void ManPlayerCastServices::CancelCurrentSpell(bool stopWindUp, bool sendInterrupt, bool cancelUnstarted) {
  if (ManPlayer* player = GetMainPlayer()) player->CancelCurrentSpell(stopWindUp, sendInterrupt, cancelUnstarted);
}

void ManPlayerCastServices::SetRunningCast(USpellInstance* instance) {
  if (ManPlayer* player = GetMainPlayer()) player->SetCastInstance(instance);
}

// Takes an explicit target, whereas StartAutoAttack leaves the choice to the player's combat
// target.
void ManPlayerCastServices::ApproachAndCast(int32_t spellId, const SpellTarget& target, bool show) {
  if (ManPlayer* player = GetMainPlayer()) player->StartCast(spellId, target, show);
}

void ManPlayerCastServices::StartAutoAttack(int32_t spellId, bool show) {
  if (ManPlayer* player = GetMainPlayer()) player->StartCastOnCombatTarget(spellId, show);
}

bool ManPlayerCastServices::CanMove() { return UnitMoveController::CanMainPlayerMove(-1, true); }
uint64_t ManPlayerCastServices::GetSelectedTarget() { return GetMainPlayer() ? GetMainPlayer()->GetCombatTargetId() : 0; }
int32_t ManPlayerCastServices::GetNormalAttackBase() { return GetMainPlayer() ? GetMainPlayer()->GetNormalAttackBase() : 0; }
int32_t ManPlayerCastServices::GetComboStep() { return GetMainPlayer() ? GetMainPlayer()->GetComboStep() : 0; }
void ManPlayerCastServices::ResetComboStep() {
  if (ManPlayer* player = GetMainPlayer()) player->ResetAttackCombo();
}
int32_t ManPlayerCastServices::GetAutoSpellOverride() {
  return GetMainPlayer() ? GetMainPlayer()->GetNormalAttackOverride() : 0;
}

void ManPlayerCastServices::WalkByTracker(TargetTracker* tracker) {
  if (ManPlayer* player = GetMainPlayer()) player->SetTargetTracker(tracker);
}

// Missing cool-down data reads as "not active", so it does not block a cast here.
bool ManPlayerCastServices::IsPublicCooldownActive(int32_t spellId) {
  ZQSpellCDData* cooldowns = SpellCooldowns();
  return cooldowns && cooldowns->IsPublicCooldownActive(spellId);
}

void ManPlayerCastServices::StartCooldown(int32_t spellId, uint32_t flag) {
  if (ZQSpellCDData* cooldowns = SpellCooldowns()) cooldowns->StartSpell(spellId, flag);
}

bool ManPlayerCastServices::IsInSpellRange(int32_t spellId, const SpellTarget& target) {
  const ManPlayer* player = GetMainPlayer();
  return player && player->InCastRange(spellId, target);
}

GePoint3 ManPlayerCastServices::GetFacing() {
  const ManPlayer* player = GetMainPlayer();
  // A unit vector along x rather than zero, so direction arithmetic still has a length to work
  // with.
  if (!player) return GePoint3{1.0f, 0.0f, 0.0f};
  const GePoint facing = player->GetFacing();
  return GePoint3{facing.x, facing.y, 0.0f};
}

// Wraps the id in a unit target and lets the player resolve it, the same target form that casts
// use.
bool ManPlayerCastServices::GetTargetingPosition(uint64_t unitId, GePoint3& out) {
  const ManPlayer* player = GetMainPlayer();
  if (!player) return false;
  SpellTarget target;
  target.kind = SpellTarget::kUnit;
  target.id = unitId;
  return player->GetTargetPosition(target, out);
}

bool ManPlayerCastServices::PickGroundAtCursor(GePoint3& out) {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  const GeUICursor* cursor = ui ? ui->GetCursorState() : nullptr;
  const AxMapLogic* map = GetCurrentMapLogic();
  if (!cursor || !map) return false;
  const GePoint& at = cursor->GetMousePosition();
  const MapPickResult pick = map->PickAtCursor(TruncateToInt32(at.x), TruncateToInt32(at.y), false, false);
  // Kind 0 means that nothing was hit; out then stays as the caller left it.
  if (pick.kind == 0) return false;
  out = pick.point;
  return true;
}

void ManPlayerCastServices::GetCharacterIds(std::vector<uint64_t>& out) {
  // Cleared before the world check, so ids from an earlier call do not survive when there is no
  // world.
  out.clear();
  MainWorldState* world = MainWorldState::Instance();
  if (!world) return;
  // Players come first, then NPCs, both gathered into the same vector; client-only characters are
  // left out.
  for (const ManMng* men : {world->GetPlayerManager(), world->GetNpcManager()})
    if (men) men->CollectIds(out);
}

uint64_t ManPlayerCastServices::PlayCharacterCinematic(uint64_t id, const char* name) {
  Unit* unit = FindUnitById(id);
  const UCinematicDataInstance* instance = unit ? unit->PlayCinematic(name, 0) : nullptr;
  // One value stands for both an unknown unit and a cinematic that did not start.
  return instance ? instance->id : kNoCinematicInstance;
}

ManPlayerCastServices& ManPlayerCastServices::Instance() {
  // Built on the first call and kept until the program ends, so the reference may be held.
  static ManPlayerCastServices services;
  return services;
}
