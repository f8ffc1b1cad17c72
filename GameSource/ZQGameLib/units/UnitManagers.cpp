/*
 * Keeps borrowed units by id, runs their per-frame update, and filters, queries and removes them;
 * a separate part sums damage and spell time per player. ManMng builds on UnitIdMap and hands each
 * new unit to the shield and white-list inspectors, which call back into the manager to find
 * units. Script events and unit updates can re-enter the manager, so its walks use id snapshots
 * and look each unit up again. Removals asked for during Update wait until the walk is over.
 * Outside facts such as the camera, the hovered actor or actors in view come through one
 * process-wide set of hooks.
 */
#include "GameSource/ZQGameLib/units/UnitManagers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/spells/USpellManager.h"
#include "GameSource/ZQGameLib/tables/AxSpellTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/Man.h"
#include "GameSource/ZQGameLib/units/UnitServices.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeStringTableText.h"
#include "platform/win32/winkernel.h"

void UnitIdMap::Add(Unit* unit) { Insert(unit); }

bool UnitIdMap::Insert(Unit* unit) {
  // The map decides about duplicates; the packed list is touched only after a successful emplace,
  // so both hold the same ids.
  if (!unit || !m_units.emplace(unit->GetId(), unit).second) return false;
  const uint64_t id = unit->GetId();
  // Finds the first entry not below the id, which keeps the list sorted: with 3 and 9 stored, 5
  // goes in before 9.
  const auto at = std::lower_bound(m_ordered.begin(), m_ordered.end(), id,
                                   [](const Entry& e, uint64_t key) { return e.id < key; });
  m_ordered.insert(at, Entry{id, unit});
  return true;
}

void UnitIdMap::Erase(uint64_t id) {
  // An unknown id ends here, so removing the same id twice is harmless to both containers.
  if (m_units.erase(id) == 0) return;
  const auto at = std::lower_bound(m_ordered.begin(), m_ordered.end(), id,
                                   [](const Entry& e, uint64_t key) { return e.id < key; });
  if (at != m_ordered.end() && at->id == id) m_ordered.erase(at);
}

void UnitIdMap::EraseAll() {
  m_units.clear();
  m_ordered.clear();
}

Unit* UnitIdMap::Find(uint64_t id) const {
  auto it = m_units.find(id);
  return it == m_units.end() ? nullptr : it->second;
}

Unit* UnitIdMap::FindByActor(const GeActor* actor) const {
  // Without this test a null actor would match the first unit that has no actor.
  if (!actor) return nullptr;
  for (const auto& entry : m_units)
    if (entry.second->GetActor() == actor) return entry.second;
  return nullptr;
}

void UnitIdMap::Remove(uint64_t id) { Erase(id); }

void HotRelativeList::Add(uint64_t id) {
  if (!Contains(id)) m_ids.push_back(id);
  // Runs even when the id was already listed, so a repeated Add still refreshes the character's
  // display filter.
  Reinspect(id);
}

void HotRelativeList::Remove(uint64_t id) {
  m_ids.erase(std::remove(m_ids.begin(), m_ids.end(), id), m_ids.end());
  Reinspect(id);
}

bool HotRelativeList::Contains(uint64_t id) const { return std::find(m_ids.begin(), m_ids.end(), id) != m_ids.end(); }

void HotRelativeList::Clear() {
  // The list is emptied before any unit is inspected, so a Contains call made from the script
  // check already answers false.
  const std::vector<uint64_t> ids = std::move(m_ids);
  m_ids.clear();
  for (uint64_t id : ids) Reinspect(id);
}

void HotRelativeList::Reinspect(uint64_t id) {
  if (!m_owner) return;
  if (Unit* unit = m_owner->Find(id)) m_owner->GetShieldInspector().Inspect(unit);
}

// The script decides for each character whether it is shielded. The flag starts as false, so a
// call that writes no result leaves the character unfiltered, with mode 0.
void ShieldInspector::Inspect(Unit* unit) {
  if (!unit || !unit->IsMan()) return;
  bool shield = false;
  GeLuaCall("CheckShieldOtherPlayer")
      .Invoke(GeLuaReadBool, &shield, GeLuaCopy<AxIdType>{AxIdType::FromValue(unit->GetId()), "struct AxIdType *"});
  static_cast<Man*>(unit)->ApplyDisplayFilter(shield ? m_mode : 0);
}

void ShieldInspector::SetMode(int32_t mode) {
  if (!m_owner) return;
  // Stored before the walk because Inspect reads m_mode. The value isn't range-checked here;
  // CycleMode keeps it in 0 to 2.
  m_mode = mode;
  for (uint64_t id : m_owner->GetIdList())
    if (Unit* unit = m_owner->Find(id)) Inspect(unit);
  const char* key = mode == 1 ? "E_STRING_SHIELD_PLAYERS" : mode == 2 ? "E_STRING_TOTAL_SHIELD_PLAYERS" : nullptr;
  // Any mode other than 1 or 2 sends an empty text with the event.
  const std::string text = key ? GetStringTableText(key) : std::string();
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "StatusChanged", "ShieldPlayer", text);
}

void WhiteListInspector::Inspect(Unit* unit) {
  if (!unit) return;
  const bool listed = std::find(m_ids.begin(), m_ids.end(), unit->GetId()) != m_ids.end();
  // While the list is disabled the bit is set for every inspected unit, so turning the filter off
  // shows them again as far as this bit goes.
  unit->SetVisibleBit(!m_enabled || listed, 3);
}

void WhiteListInspector::Reset(bool enable) {
  m_ids.clear();
  if (enable == m_enabled) return;
  // Must change before the walk, since Inspect reads it. Turning the filter on therefore clears
  // the bit on every unit, as the list is empty by now; AddId then brings back single ones.
  m_enabled = enable;
  if (!m_owner) return;
  for (uint64_t id : m_owner->GetIdList())
    if (Unit* unit = m_owner->Find(id)) Inspect(unit);
}

void WhiteListInspector::AddId(uint64_t id) {
  if (!m_enabled || !m_owner) return;
  // The unit need not be present yet: the id is kept, and the inspection in ManMng::Add shows the
  // unit when it arrives.
  if (std::find(m_ids.begin(), m_ids.end(), id) == m_ids.end()) m_ids.push_back(id);
  if (Unit* unit = m_owner->Find(id)) unit->SetVisibleBit(true, 3);
}

namespace {
// Shared by all ManMng instances. Any pointer may be null, so each is tested before its call.
ManMngHooks g_manMngHooks;

Man* ManagerLocalPlayer() {
  AxObjectManager* objects = GetUnitObjectManager();
  const uint64_t id = GetMainPlayerId();
  Unit* unit = objects && id ? dynamic_cast<Unit*>(objects->FindById(id)) : nullptr;
  return unit && unit->IsMan() ? static_cast<Man*>(unit) : nullptr;
}

Man* ManOf(Unit* unit) { return unit && unit->IsMan() ? static_cast<Man*>(unit) : nullptr; }
}  // namespace

// Replaces the whole set; a hook left null in the argument is unset even if it was installed
// before.
void SetManMngHooks(const ManMngHooks& hooks) { g_manMngHooks = hooks; }
const ManMngHooks& GetManMngHooks() { return g_manMngHooks; }

// Sorts a unit into near or far by squared planar distance. An offset of (900, 1200) gives
// 2,250,000, exactly the squared radius, and still counts as near. Kept units count as near at any
// distance, and only shown ones use up the limit.
void ManDisplayLimiter::Consider(Unit* unit, bool keep) {
  if (!unit) return;
  const GePoint3& at = unit->GetPosition();
  const float dx = at.x - m_camera.x, dy = at.y - m_camera.y;
  const float d2 = dx * dx + dy * dy;
  // Not finite: farther than any other (never compared inside the sort).
  const bool far = !std::isfinite(d2) || d2 > kNearRadius * kNearRadius;
  if (far && !keep) {
    m_far.push_back({std::isfinite(d2) ? d2 : std::numeric_limits<float>::infinity(), uint32_t(m_far.size()), unit});
  } else if (unit->IsVisible() && unit->IsModelShown()) {
    ++m_near;
  }
}

void ManDisplayLimiter::Trim() {
  // Near units are never trimmed, so their count alone can pass the limit. Returning here also
  // keeps the subtraction below from going negative before its cast to size_t.
  if (m_near >= kLimit) {
    for (const Candidate& candidate : m_far) candidate.unit->SetOutOfView(true);
    return;
  }
  // With 47 near units the room is 3: of 10 far candidates the 3 nearest stay and 7 go out of
  // view.
  const size_t room = size_t(kLimit - m_near);
  // Needed before the split, because begin plus room could otherwise point past the end.
  if (m_far.size() <= room) return;
  // Only the split matters: the `room` nearest stay, whatever their order among themselves.
  std::nth_element(m_far.begin(), m_far.begin() + std::ptrdiff_t(room), m_far.end(),
                   [](const Candidate& a, const Candidate& b) {
                     // The walk order breaks ties, infinite distances included, so the same input
                     // always leaves the same units in view.
                     return a.distanceSq < b.distanceSq || (a.distanceSq == b.distanceSq && a.order < b.order);
                   });
  for (size_t i = room; i < m_far.size(); ++i) m_far[i].unit->SetOutOfView(true);
}

bool ManMng::Add(Unit* unit) {
  // A refused unit leaves before the scaling, so a repeated Add can't multiply the scale twice.
  if (!Insert(unit)) return false;
  unit->SetScale(unit->GetScale() * m_scaleFactor);
  // Both filters run before "UnitStart", so its handlers meet a unit whose visibility is already
  // settled.
  m_shield.Inspect(unit);
  m_whiteList.Inspect(unit);
  unit->FireUnitEvent("UnitStart");
  return true;
}

Man* ManMng::GetMan(uint64_t id) const { return ManOf(Find(id)); }

// Must run while the unit is still alive, as it reads the unit's actor and mount for the leaving
// hook.
void ManMng::Detach(Unit* unit) {
  unit->StopResidentCinematic();
  if (g_manMngHooks.actorLeaving) {
    if (GeActor* actor = unit->GetActor()) g_manMngHooks.actorLeaving(actor);
    if (GeActor* mount = unit->GetMountActor()) g_manMngHooks.actorLeaving(mount);
  }
}

void ManMng::Delete(Unit* unit) {
  // The local player belongs to the world, not to a manager.
  if (unit->IsMainPlayer()) return;
  if (AxObjectManager* objects = GetUnitObjectManager()) objects->Remove(unit->GetHandle());
}

// Safe to call from event handlers: inside Update the id is only queued, once, and a nested call
// for an id already being removed returns at once.
void ManMng::Remove(uint64_t id) {
  Unit* unit = Find(id);
  if (!unit || m_removing.count(id)) return;
  if (m_updating) {
    // Handlers run inside the walk: the character goes at the end of the step.
    if (std::find(m_deferred.begin(), m_deferred.end(), id) == m_deferred.end()) m_deferred.push_back(id);
    return;
  }
  m_removing.insert(id);
  unit->FireUnitEvent("UnitEnd");
  // A "UnitEnd" handler may have emptied the manager through Clear, so the old pointer can't be
  // used without a new lookup.
  unit = Find(id);
  if (unit) {
    unit->ClearFootprint();
    Detach(unit);
    // The id leaves the map before the unit is deleted, so Find never hands out a dead pointer.
    Erase(id);
    Delete(unit);
  }
  // If the id comes back later, NextUnreported may hand it out again.
  m_reported.erase(id);
  m_removing.erase(id);
}

void ManMng::RemoveUnit(Unit* unit) {
  if (!unit) return;
  const uint64_t id = unit->GetId();
  // The mark goes at once, even when Remove only queues the id during Update.
  if (ManPlayer* player = dynamic_cast<ManPlayer*>(ManagerLocalPlayer())) player->UnmarkCharacter(id);
  Remove(id);
}

void ManMng::RemoveDisappeared(uint64_t id) {
  Unit* unit = Find(id);
  if (!unit) {
    OutputDebugStringA("m_DisappearManID 没有找到人!\n");
    return;
  }
  RemoveUnit(unit);
}

void ManMng::Clear() {
  // Done while the units are still stored, so turning the filter off can still restore their
  // visibility bit.
  m_whiteList.Reset(false);
  AxObjectManager* objects = GetUnitObjectManager();
  for (uint64_t id : GetIdList()) {
    Unit* unit = Find(id);
    if (!unit) continue;
    Detach(unit);
    Erase(id);
    if (!objects) break;
    Delete(unit);
  }
  EraseAll();
  m_reported.clear();
  m_titleColors.clear();
  m_deferred.clear();
}

// Appends to the caller's list, as CollectLiveIds does; CollectIdsOfTemplate clears it first.
void ManMng::CollectIds(std::vector<uint64_t>& out) const {
  for (const auto& entry : GetUnits()) out.push_back(entry.first);
}

void ManMng::CollectLiveIds(std::vector<uint64_t>& out) const {
  for (const auto& entry : GetUnits()) {
    const Man* man = ManOf(entry.second);
    // A unit that isn't a Man can't be despawning here, so it counts as live.
    if (!man || !man->IsDespawning()) out.push_back(entry.first);
  }
}

// A unit without NPC data never matches. Template 0 with staticKind true accepts every unit whose
// data kind is 2.
bool ManMng::Matches(const Unit* unit, int32_t templateId, bool staticKind) const {
  const GeNPCData* data = FindNPCData(unit->GetId());
  if (!data) return false;
  if (templateId > 0 && data->GetTemplateId() != templateId) return false;
  return (data->GetKind() == 2) == staticKind;
}

void ManMng::CollectIdsOfTemplate(int32_t templateId, bool staticKind, std::vector<uint64_t>& out) const {
  out.clear();
  for (const auto& entry : GetUnits())
    if (entry.second->IsVisible() && Matches(entry.second, templateId, staticKind)) out.push_back(entry.first);
}

// Answers 0 when nothing is hovered, no hook is set, or the hovered unit is hidden or doesn't
// match.
uint64_t ManMng::GetHoveredId(int32_t templateId, bool staticKind) const {
  GeActor* hovered = g_manMngHooks.hoveredActor ? g_manMngHooks.hoveredActor() : nullptr;
  Unit* unit = FindByActor(hovered);
  if (!unit || !unit->IsVisible() || !Matches(unit, templateId, staticKind)) return 0;
  return unit->GetId();
}

float ManMng::GetDistanceSq(uint64_t id) const {
  const Man* player = ManagerLocalPlayer();
  const Unit* unit = Find(id);
  if (!player || !unit) return std::numeric_limits<float>::infinity();
  // Copies: positions are handed out through one shared slot.
  const GePoint3 a = player->GetPosition();
  const GePoint3 b = unit->GetPosition();
  const float dx = b.x - a.x, dy = b.y - a.y;
  return dx * dx + dy * dy;
}

// The map is walked in ascending id order, so among equally near units the lowest id wins. A unit
// at infinite distance is never chosen, and 0 means none was found.
uint64_t ManMng::FindNearest(int32_t templateId, bool staticKind, bool includeHidden) const {
  if (!ManagerLocalPlayer()) return 0;
  uint64_t best = 0;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (const auto& entry : GetUnits()) {
    if (!includeHidden && !entry.second->IsVisible()) continue;
    if (!Matches(entry.second, templateId, staticKind)) continue;
    const float d = GetDistanceSq(entry.first);
    // NaN never wins; the first found keeps ties.
    if (d < bestDistance || (best == 0 && d == bestDistance && std::isfinite(d))) {
      best = entry.first;
      bestDistance = d;
    }
  }
  return best;
}

// Hands out the lowest fitting id on each call. With ids 4, 7 and 9, 4 already reported and 7
// dead, it answers 9; 7 stays unmarked and is tested again next time. Hidden units are passed
// over.
uint64_t ManMng::NextUnreported(int32_t templateId) {
  std::vector<uint64_t> ids;
  CollectIdsOfTemplate(templateId, false, ids);
  for (uint64_t id : ids) {
    if (m_reported.count(id)) continue;
    const GeBaseInfoData* info = FindBaseInfoData(id);
    // Dead monsters are not reported.
    if (!info || info->GetDeadFlag() != 0) continue;
    m_reported.insert(id);
    return id;
  }
  return 0;
}

void ManMng::SetTitleColorType(uint64_t id, int32_t slot, int32_t value) {
  // A new entry starts with all three slots at -1, the same answer the getter gives for an unknown
  // id. Remove leaves the entry in place; Clear drops it.
  auto it = m_titleColors.emplace(id, std::array<int32_t, 3>{-1, -1, -1}).first;
  if (slot >= 0 && slot < 3) it->second[size_t(slot)] = value;
}

int32_t ManMng::GetTitleColorType(uint64_t id, int32_t slot) const {
  auto it = m_titleColors.find(id);
  return it == m_titleColors.end() || slot < 0 || slot >= 3 ? -1 : it->second[size_t(slot)];
}

void ManMng::Update(float seconds) {
  if (IsGameCallTraceOn()) TraceGameCall((std::string("ManMng::Update(") + m_kind + ")").c_str());
  GePoint3 camera{0.0f, 0.0f, 0.0f};
  if (m_displayLimit && g_manMngHooks.cameraPosition) g_manMngHooks.cameraPosition(camera);
  ManDisplayLimiter limiter(camera);
  if (m_displayLimit) limiter.Reserve(GetUnits().size());
  // At most kDespawnsPerUpdate a frame: kept on the stack, a frame allocates nothing for them.
  std::array<uint64_t, kDespawnsPerUpdate> despawns{};
  size_t despawnCount = 0;
  // Handlers fired by updates may add or remove characters: walk a snapshot of the ids.
  m_updating = true;
  for (uint64_t id : GetIdList()) {
    Unit* unit = Find(id);
    if (!unit || std::find(m_deferred.begin(), m_deferred.end(), id) != m_deferred.end()) continue;
    // Last frame's mark is lifted first; the view test and the limiter then decide afresh.
    unit->SetOutOfView(false);
    unit->Update(seconds);
    // The update may have removed this unit, so the pointer is compared before it is used again.
    if (Find(id) != unit) continue;
    Man* man = ManOf(unit);
    // Expired characters beyond the per-frame quota stay for later frames: five of them go as 2, 2
    // and 1 over three updates.
    if (man && man->IsDespawning() && man->GetDespawnDelay() < 0.0f && despawnCount < kDespawnsPerUpdate)
      despawns[despawnCount++] = id;
    GeActor* actor = unit->GetActor();
    // Units outside the view never reach the limiter, so they take no place from those in view.
    if (actor && g_manMngHooks.actorInView && !g_manMngHooks.actorInView(actor)) {
      unit->SetOutOfView(true);
    } else if (m_displayLimit) {
      limiter.Consider(unit, (man && man->IsInCombat()) || m_hot.Contains(id));
    }
  }
  // Has to come before the removals below, since the limiter holds plain unit pointers.
  if (m_displayLimit) limiter.Trim();
  // Cleared before the removals; otherwise Remove would only queue the ids again.
  m_updating = false;
  for (size_t i = 0; i < despawnCount; ++i) RemoveDisappeared(despawns[i]);
  std::vector<uint64_t> deferred;
  // The loop walks its own copy, because a "UnitEnd" handler that calls Clear empties m_deferred.
  deferred.swap(m_deferred);
  for (uint64_t id : deferred) Remove(id);
}

ManMng::~ManMng() {
  if (IsGameCallTraceOn()) TraceGameCall((std::string("~ManMng(") + m_kind + ")").c_str());
  // Called from the destructor body, while the inspectors and maps it uses still exist.
  Clear();
}

void AxGameTotalSystem::ClearViewLists() { TraceGameCall("AxGameTotalSystem::ClearViewLists"); }

namespace {
AxGameTotalSystem* g_totals = nullptr;
AxGameTotalSystem::CooldownSource g_cooldownSource = nullptr;

// The table's own cooldown when the game installed no source.
float TableCooldown(int32_t spellId) {
  const AxDataResSpellTable* spells = FindStoredTable<AxDataResSpellTable>();
  return spells ? spells->GetCooldownSeconds(spellId) : 0.0f;
}
}  // namespace

AxGameTotalSystem::AxGameTotalSystem() { g_totals = this; }
AxGameTotalSystem::~AxGameTotalSystem() {
  // Only the current instance resets the pointer, so destroying an older one after a new one was
  // built leaves the new one reachable.
  if (g_totals == this) g_totals = nullptr;
}
AxGameTotalSystem* AxGameTotalSystem::GetInstance() { return g_totals; }
void AxGameTotalSystem::SetCooldownSource(CooldownSource source) { g_cooldownSource = source; }

void AxGameTotalSystem::AddHit(uint64_t playerId, int64_t damage, int32_t spellId) {
  // Clamps to 32 bits: -5 becomes 0, and 5,000,000,000 becomes 4,294,967,295.
  const uint32_t hit = damage <= 0 ? 0u : damage >= int64_t(UINT32_MAX) ? UINT32_MAX : uint32_t(damage);
  const float time = SpellTime(spellId);
  Total& total = m_totals[playerId];
  // Compares against the remaining room instead of adding first, which would wrap around. At
  // 4,294,967,000 a hit of 500 exceeds the 295 left, so the total stops at the maximum.
  total.damage = total.damage > UINT32_MAX - hit ? UINT32_MAX : total.damage + hit;
  // Time is added per hit, even for one of 0 damage. Two kind-2 hits of 300 and 200 give 500
  // damage over 1.0 second, a DPS of 500.
  total.time += time;
}

const AxGameTotalSystem::Total* AxGameTotalSystem::FindTotal(uint64_t playerId) const {
  const auto it = m_totals.find(playerId);
  return it == m_totals.end() ? nullptr : &it->second;
}

uint32_t AxGameTotalSystem::GetPlayerTotalHurt(uint64_t playerId) const {
  const Total* total = FindTotal(playerId);
  return total ? total->damage : 0u;
}

float AxGameTotalSystem::GetDps(uint64_t playerId) const {
  const Total* total = FindTotal(playerId);
  return total && total->time > 0.0f ? float(double(total->damage) / double(total->time)) : 0.0f;
}

float AxGameTotalSystem::SpellTime(int32_t spellId) {
  const USpellManager* spells = GetCurrentSpellManager();
  if (!spells) return 0.0f;
  switch (spells->GetSpellType(spellId)) {
    case 0: {
      const float cooldown = g_cooldownSource ? g_cooldownSource(spellId) : TableCooldown(spellId);
      // Rejects NaN and infinity as well as negatives; one such value would spoil the player's
      // summed time for good.
      return std::isfinite(cooldown) && cooldown > 0.0f ? cooldown : 0.0f;
    }
    // The row's cast length, which the table keeps in milliseconds.
    case 1: return spells->GetCastingLength(spellId) / 1000.0f;
    case 2:
    case 5: return 0.5f;
    default: return 0.0f;
  }
}


// Returns a copy in ascending id order, so callers can add or remove units while walking it,
// provided they look each id up again.
std::vector<uint64_t> UnitIdMap::GetIdList() const {
  std::vector<uint64_t> ids;
  ids.reserve(m_units.size());
  for (const auto& entry : m_units) ids.push_back(entry.first);
  return ids;
}


