/*
 * Keeps the map's entities by id, moves their actors in and out of the scene, runs their updates
 * and maintains the floating labels of loot. Adding and removing bump two counters, which Update
 * compares to learn whether its copy of the list still holds after scripts have run. Label changes
 * set a dirty flag, and HandOver later passes the labels to the caption UI. The searches for
 * pickable entities share one test, IsCandidate. The controller at the end gathers ids for a
 * single activation request.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/units/AxEntityModels.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "GameSource/ZQGameLib/units/UnitServices.h"
#include "engine/scene/GeSceneModule.h"
#include "platform/win32/winuser.h"
#include "ui/framework/GeGoodsCaption.h"

namespace {

void EntityToScene(GeActor* actor) {
  GeSceneModule* scenes = GeSceneModuleImpl::Peek();
  if (GeSceneMapImpl* map = scenes ? scenes->GetSceneMap() : nullptr) map->AddActor(actor);
}
void EntityFromScene(GeActor* actor) {
  GeSceneModule* scenes = GeSceneModuleImpl::Peek();
  if (GeSceneMapImpl* map = actor && scenes ? scenes->GetSceneMap() : nullptr) map->RemoveActor(actor);
}

const Unit* EntityMainPlayer() {
  AxObjectManager* objects = GetUnitObjectManager();
  const uint64_t id = GetMainPlayerId();
  return objects && id ? dynamic_cast<const Unit*>(objects->FindById(id)) : nullptr;
}

// Drops the entity through the object manager that owns it (nothing for one it does not own).
void DropEntityObject(AxEntity* entity) {
  AxObjectManager* objects = GetUnitObjectManager();
  // Handle 0 marks an object that was never given one. The pointer comparison keeps a handle that
  // now names another object from removing that object.
  if (objects && entity->GetHandle() != 0 && objects->Find(entity->GetHandle()) == entity)
    objects->Remove(entity->GetHandle());
}

}  // namespace

AxEntityMng::~AxEntityMng() { m_labels.clear(); }

bool AxEntityMng::Add(AxEntity* entity) {
  if (!entity || m_objects.count(entity->GetId())) return false;
  m_objects[entity->GetId()] = entity;
  ++m_additions;
  entity->SetScale(entity->GetScale() * m_scaleFactor);
  entity->FireUnitEvent("UnitStart");
  // False here does not mean the entity was refused: without an actor it stays registered and only
  // misses the scene. Null and duplicate ids are turned away above with nothing changed.
  if (!entity->GetActor()) return false;
  EntityToScene(entity->GetActor());
  return GeSceneModuleImpl::Peek() != nullptr;
}

void AxEntityMng::RemoveById(uint64_t id) {
  AxEntity* entity = Find(id);
  if (!entity) {
    EraseEntry(id);
    return;
  }
  // Counted before the script runs, so an Update in progress stops relying on its snapshot from
  // here on.
  ++m_removals;
  entity->FireUnitEvent("UnitEnd");
  // A script may have removed it meanwhile.
  if (Find(id) != entity) return;
  entity->ClearFootprint();
  if (AxPlayVoice* voice = entity->GetVoice()) voice->StopVoice(AxPlayVoice::kStandSlot);
  entity->SetVisibleBit(false, 0);
  if (entity->GetSubKind() == kSubLoot) {
    m_labels.erase(std::remove_if(m_labels.begin(), m_labels.end(), [id](const Label& l) { return l.id == id; }),
                   m_labels.end());
    m_dirty = true;
    if (GeGoodsCaption* caption = Caption()) caption->HideCaption(id);
  }
  if (m_hoverId == id) m_hoverId = 0;
  EntityFromScene(entity->GetActor());
  EntityFromScene(entity->GetMountActor());
  // The map entry goes first because DropEntityObject may destroy the entity, and m_objects must
  // not keep a pointer to it. Nothing may use the entity after that call.
  EraseEntry(id);
  DropEntityObject(entity);
}

void AxEntityMng::Clear() {
  TraceGameCall("AxEntityMng::Clear");
  // The loop walks a copy and the map is emptied first, so code reached while an object is dropped
  // meets no stale entries. Unlike RemoveById, this fires no UnitEnd event.
  const std::map<uint64_t, AxEntity*> entities = m_objects;
  ++m_removals;
  ClearEntries();
  for (const auto& entry : entities) {
    AxEntity* entity = entry.second;
    if (AxPlayVoice* voice = entity->GetVoice()) voice->StopVoice(AxPlayVoice::kStandSlot);
    EntityFromScene(entity->GetActor());
    EntityFromScene(entity->GetMountActor());
    DropEntityObject(entity);
  }
  m_labels.clear();
  m_hoverId = 0;
}

AxEntity* AxEntityMng::FindByActor(const GeActor* actor) const {
  if (!actor) return nullptr;
  for (const auto& entry : m_objects)
    if (entry.second->GetActor() == actor) return entry.second;
  return nullptr;
}

GeGoodsCaption* AxEntityMng::Caption() const { return m_caption ? m_caption : GetGameInterface().GetGoodsCaption(); }

void AxEntityMng::HandOver(bool rebuild) {
  GeGoodsCaption* caption = Caption();
  if (!caption) return;
  // The items are made again only on a rebuild; between rebuilds only their positions move.
  if (rebuild || m_items.size() != m_labels.size()) {
    m_items.clear();
    m_items.reserve(m_labels.size());
    for (const Label& label : m_labels) {
      GeGoodsCaptionItem item;
      item.id = label.id, item.name = label.name, item.x = label.x, item.y = label.y;
      item.colour = label.colour, item.kind = label.state, item.visible = label.visible;
      m_items.push_back(item);
    }
  } else {
    // Items and labels are paired by index. This holds because UpdateLabel and RemoveById set
    // m_dirty when they change the list, and a differing size takes the branch above.
    for (size_t i = 0; i < m_labels.size(); ++i) m_items[i].x = m_labels[i].x, m_items[i].y = m_labels[i].y;
  }
  if (rebuild) caption->SetItems(m_items);
  else caption->UpdatePositions(m_items);
}

void AxEntityMng::Update(float seconds) {
  TraceGameCall("AxEntityMng::Update");
  // Scripts run inside the updates: walk a snapshot, remove at the end. Once something was removed
  // meanwhile, each entity is looked up again before its update.
  const uint64_t removals = m_removals, additions = m_additions;
  std::vector<std::pair<uint64_t, AxEntity*>> snapshot;
  // m_walk is the list left by the previous call. If both counters still match, it is swapped in
  // instead of copying the map again.
  if (m_walkValid && m_walkAt[0] == removals && m_walkAt[1] == additions) snapshot.swap(m_walk);
  else snapshot.assign(m_objects.begin(), m_objects.end());
  m_walkValid = false;
  const auto unchanged = [&] { return m_removals == removals && m_additions == additions; };
  // An entity of the snapshot by id, while the snapshot is still the manager's list.
  const auto find = [&](uint64_t id) -> AxEntity* {
    if (!unchanged()) return Find(id);
    // The binary search needs ascending ids, an order the snapshot inherits from the std::map it
    // was copied from.
    const auto at = std::lower_bound(snapshot.begin(), snapshot.end(), id,
                                     [](const std::pair<uint64_t, AxEntity*>& e, uint64_t key) { return e.first < key; });
    return at != snapshot.end() && at->first == id ? at->second : nullptr;
  };
  std::vector<uint64_t> expired;
  for (const auto& [id, entity] : snapshot) {
    // Only the pointer value is compared, so a destroyed entity is skipped without being read.
    // Additions need no check here: a new entity just waits for a later call.
    if (m_removals != removals && Find(id) != entity) continue;
    entity->Update(seconds);
    // At most kRemovalsPerFrame ids are taken per call; the others stay registered and are tested
    // again next time.
    if (entity->IsExpiring() && entity->GetLife() < 0.0f && expired.size() < size_t(kRemovalsPerFrame))
      expired.push_back(id);
  }
  if (GeGoodsCaption* caption = Caption()) {
    const bool altDown = m_keyDown ? m_keyDown(kAltKey) : ::GetAsyncKeyState(kAltKey) < 0;
    if (m_useAlt && !altDown) {
      if (m_labelsShown) caption->Clear();
      m_labelsShown = false;
    }
    if (!m_useAlt || m_labelsShown) {
      for (Label& label : m_labels)
        if (AxEntity* entity = find(label.id); IsKindOf(entity, Trophy::kClassDesc)) {
          const Trophy* loot = static_cast<const Trophy*>(entity);
          label.x = loot->GetLabelPosition().x;
          label.y = loot->GetLabelPosition().y;
        }
      // This block is skipped while the labels are hidden, so m_dirty stays set until they are
      // shown and can be rebuilt.
      const bool rebuild = m_labelTimer > kLabelPeriod || m_dirty;
      HandOver(rebuild);
      if (rebuild) m_dirty = false, m_labelTimer = 0.0f;
    }
  }
  if (m_hoverId) FollowHover();
  for (uint64_t id : expired) {
    if (!Find(id)) continue;
    // The entity goes before its data and record, so a script run by UnitEnd can still look them
    // up.
    RemoveById(id);
    RemoveEntityData(id);
    RemoveEntityRecord(id);
  }
  m_labelTimer += seconds;
  // The list is kept for the next call only if nothing changed. Removing an expired entity above
  // also moves the counter, which forces a fresh copy next time.
  if (unchanged()) {
    m_walk.swap(snapshot);
    m_walkAt[0] = removals, m_walkAt[1] = additions;
    m_walkValid = true;
  }
}

void AxEntityMng::OnAltPressed() {
  GeGoodsCaption* caption = Caption();
  if (!caption || !m_useAlt) return;
  caption->HideCaption(UINT64_MAX);
  HandOver(true);
  m_labelsShown = true;
  m_labelTimer = 0.0f;
  caption->SetVisible(true);
}

void AxEntityMng::SetUseAltKey(bool on) {
  const bool was = m_useAlt;
  m_useAlt = on;
  // Only the change from off to on hides the labels. Once the option is off, the next Update shows
  // them again because it no longer waits for the key.
  if (on && !was) {
    m_labelsShown = false;
    if (GeGoodsCaption* caption = Caption()) caption->Clear();
  }
}

void AxEntityMng::FollowHover() {
  auto* loot = dynamic_cast<Trophy*>(Find(m_hoverId));
  GeGoodsCaption* caption = Caption();
  if (!loot || !caption) {
    m_hoverId = 0;
    return;
  }
  const GePoint at = loot->GetLabelPosition();
  const float dx = at.x - m_hoverX, dy = at.y - m_hoverY;
  // The distance is taken from the stored point, which is not moved along here, so slow drift adds
  // up. If the slack were 5, a shift of 3 by 4 would already end the hover.
  if (std::sqrt(dx * dx + dy * dy) >= kHoverSlack) {
    m_hoverId = 0;
    caption->HideCaption(UINT64_MAX);
  } else {
    caption->MoveTip(at);
  }
}

void AxEntityMng::OnHover(AxEntity* entity) {
  GeGoodsCaption* caption = Caption();
  if (!caption) return;
  if (!entity) {
    caption->SetHover(0);
    return;
  }
  auto* loot = dynamic_cast<Trophy*>(entity);
  if (!loot) return;
  m_hoverId = loot->GetId();
  if (!m_useAlt || m_labelsShown) {
    caption->SetHover(m_hoverId);
    return;
  }
  const GePoint at = loot->GetLabelPosition();
  caption->ShowTip(loot->GetName().c_str(), at, m_hoverId, loot->GetLabelColor());
  m_hoverX = at.x, m_hoverY = at.y;
}

void AxEntityMng::UpdateLabel(Unit* unit) {
  auto* loot = dynamic_cast<Trophy*>(unit);
  if (!loot) return;
  Label label;
  label.id = loot->GetId();
  label.name = loot->GetName();
  label.x = loot->GetLabelPosition().x, label.y = loot->GetLabelPosition().y;
  label.colour = loot->GetLabelColor();
  // State 0 can be activated, 1 cannot, and 2 is an item drop that could be activated but has a
  // loot roll running. A drop that cannot be activated stays 1 even during a roll.
  label.state = loot->CanActivate() ? 0 : 1;
  const AxEntityRecord* record = FindEntityRecord(label.id);
  const AxEntityData* data = FindEntityData(label.id);
  if (label.state == 0 && record && data && data->GetKind() == kEntityDrop && record->dropKind == kDropItem &&
      record->rolling)
    label.state = 2;
  // Each refresh makes the label visible again, undoing an earlier SetLabelVisible with 0.
  label.visible = 1;
  auto it = std::find_if(m_labels.begin(), m_labels.end(), [&](const Label& l) { return l.id == label.id; });
  if (it != m_labels.end()) *it = label;
  else m_labels.push_back(label);
  m_dirty = true;
}

void AxEntityMng::SetLabelVisible(uint64_t id, uint8_t visible) {
  for (Label& label : m_labels)
    if (label.id == id) label.visible = visible, m_dirty = true;
}

void AxEntityMng::ReleaseDrops(uint64_t ownerId) {
  std::vector<Trophy*> drops;
  for (const auto& entry : m_objects)
    if (auto* loot = dynamic_cast<Trophy*>(entry.second))
      if (loot->GetOwnerId() == ownerId) drops.push_back(loot);
  for (Trophy* loot : drops) {
    // A drop held back for its owner appears at once with a fade. Any other drop has its label
    // refreshed only when StartFlight returns true.
    if (loot->IsWaitingForOwner()) {
      loot->SetWaitForOwner(false);
      loot->SetVisibleBit(true, 0);
      loot->StartFade(true);
      UpdateLabel(loot);
    } else if (loot->StartFlight()) {
      UpdateLabel(loot);
    }
  }
}

bool AxEntityMng::IsCandidate(const AxEntity* entity, int32_t kind, int32_t filter) const {
  if (!entity || entity->GetSubKind() != kind || !dynamic_cast<const AxPickableEntity*>(entity)) return false;
  if (!entity->CanActivate()) return false;
  // A filter of zero or less accepts any entity that passed so far. Otherwise triggers match by
  // table id and loot by drop config id: filter 6801 with kSubTrigger passes only triggers whose
  // table id is 6801.
  if (filter <= 0) return true;
  if (kind == kSubTrigger) return entity->GetEntityTableId() == filter;
  const auto* loot = dynamic_cast<const Trophy*>(entity);
  return loot && loot->GetDropConfigId() == filter;
}

uint64_t AxEntityMng::Hovering(int32_t kind, int32_t filter) const {
  GeActor* actor = m_hoverActor ? m_hoverActor() : nullptr;
  const AxEntity* entity = FindByActor(actor);
  return IsCandidate(entity, kind, filter) ? entity->GetId() : 0;
}

uint64_t AxEntityMng::Nearest(int32_t kind, int32_t filter) const {
  uint64_t best = 0;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (const auto& entry : m_objects) {
    if (!IsCandidate(entry.second, kind, filter)) continue;
    const float d = GetDistanceSq(entry.first);
    // The comparison is strict, so equal distances keep the lower id, as the map is walked in
    // ascending order. Without a main player each distance is infinity, which is not less than the
    // starting value, and the result is 0.
    if (d < bestDistance) best = entry.first, bestDistance = d;
  }
  return best;
}

float AxEntityMng::GetDistanceSq(uint64_t id) const {
  const AxEntity* entity = Find(id);
  const Unit* player = EntityMainPlayer();
  if (!entity || !player) return std::numeric_limits<float>::infinity();
  const GePoint3 a = entity->GetPosition(), b = player->GetPosition();
  // Height is ignored and no root is taken, which is enough for ordering: a gap of 3 by 4 gives
  // 25.
  return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

void AxEntityMng::CollectQueryIds(std::vector<uint64_t>& ids) const {
  for (const auto& entry : m_objects)
    if (!entry.second->IsExpiring() && entry.second->GetType() != kObjMapModelEntity) ids.push_back(entry.first);
}

AxEntityMng* GetEntityMng() {
  static AxEntityMng manager;
  return &manager;
}

bool AutoPickController::Add(uint64_t id) {
  // A full batch refuses the id instead of sending early, so the caller must heed the result.
  // Duplicates are not filtered.
  if (m_ids.size() >= kMaxIds) return false;
  m_ids.push_back(id);
  return true;
}

void AutoPickController::Flush() {
  TraceGameCall("AutoPickController::Flush");
  if (m_ids.empty()) return;
  AxEntity::SendActivateRequest(m_ids.data(), m_ids.size());
  m_ids.clear();
}

AutoPickController* GetAutoPickController() {
  static AutoPickController controller;
  return &controller;
}
