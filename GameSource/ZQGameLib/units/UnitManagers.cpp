#include "GameSource/ZQGameLib/units/UnitManagers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "GameSource/ZQGameLib/session/GameCallTrace.h"

ManMng::~ManMng() {
  if (IsGameCallTraceOn()) TraceGameCall((std::string("~ManMng(") + m_kind + ")").c_str());
}

void UnitIdMap::Add(Unit* unit) {
  if (unit) m_units.emplace(unit->GetId(), unit);
}

Unit* UnitIdMap::Find(uint64_t id) const {
  auto it = m_units.find(id);
  return it == m_units.end() ? nullptr : it->second;
}

Unit* UnitIdMap::FindByActor(const GeActor* actor) const {
  if (!actor) return nullptr;
  for (const auto& entry : m_units)
    if (entry.second->GetActor() == actor) return entry.second;
  return nullptr;
}

void UnitIdMap::Remove(uint64_t id) { m_units.erase(id); }

void HotRelativeList::Add(uint64_t id) {
  if (!Contains(id)) m_ids.push_back(id);
}

void HotRelativeList::Remove(uint64_t id) { m_ids.erase(std::remove(m_ids.begin(), m_ids.end(), id), m_ids.end()); }

bool HotRelativeList::Contains(uint64_t id) const { return std::find(m_ids.begin(), m_ids.end(), id) != m_ids.end(); }

void ManDisplayLimiter::Consider(Unit* unit, bool keep) {
  if (!unit) return;
  const GePoint3& at = unit->GetPosition();
  const float dx = at.x - m_camera.x, dy = at.y - m_camera.y;
  const float d2 = dx * dx + dy * dy;
  // Not finite: farther than any other (never compared inside the sort).
  const bool far = !std::isfinite(d2) || d2 > kNearRadius * kNearRadius;
  if (far && !keep) {
    m_far.emplace_back(unit, std::isfinite(d2) ? d2 : std::numeric_limits<float>::infinity());
  } else if (unit->IsVisible() && unit->IsModelShown()) {
    ++m_near;
  }
}

void ManDisplayLimiter::Trim() {
  if (m_near >= kLimit) {
    for (const auto& candidate : m_far) candidate.first->SetOutOfView(true);
    return;
  }
  const size_t room = size_t(kLimit - m_near);
  if (m_far.size() <= room) return;
  std::stable_sort(m_far.begin(), m_far.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  for (size_t i = room; i < m_far.size(); ++i) m_far[i].first->SetOutOfView(true);
}

void ManMng::Update(float) {
  if (IsGameCallTraceOn()) TraceGameCall((std::string("ManMng::Update(") + m_kind + ")").c_str());
}

InvalidObjectMng::~InvalidObjectMng() { TraceGameCall("~InvalidObjectMng"); }
void InvalidObjectMng::Update(float) { TraceGameCall("InvalidObjectMng::Update"); }
ShikigamiMng::~ShikigamiMng() { TraceGameCall("~ShikigamiMng"); }
void ShikigamiMng::Update(float) { TraceGameCall("ShikigamiMng::Update"); }
void ShikigamiMng::RemoveAll() { TraceGameCall("ShikigamiMng::RemoveAll"); }
LittleSpriteMng::~LittleSpriteMng() { TraceGameCall("~LittleSpriteMng"); }
void LittleSpriteMng::Update(float) { TraceGameCall("LittleSpriteMng::Update"); }
void LittleSpriteMng::RemoveAll() { TraceGameCall("LittleSpriteMng::RemoveAll"); }
void AxGameTotalSystem::ClearViewLists() { TraceGameCall("AxGameTotalSystem::ClearViewLists"); }

void AxEntityMng::Update(float) { TraceGameCall("AxEntityMng::Update"); }
void AxEntityMng::Clear() {
  TraceGameCall("AxEntityMng::Clear");
  m_units.clear();
  m_hoverId = 0;
}

std::vector<uint64_t> UnitIdMap::GetIdList() const {
  std::vector<uint64_t> ids;
  ids.reserve(m_units.size());
  for (const auto& entry : m_units) ids.push_back(entry.first);
  return ids;
}

void AxEntityMng::SetHoverEntity(Unit* entity) {
  m_hoverId = entity && Find(entity->GetId()) == entity ? entity->GetId() : 0;
}
AxEntityMng* GetEntityMng() {
  static AxEntityMng manager;
  return &manager;
}

void AutoPickController::Update() { TraceGameCall("AutoPickController::Update"); }

AutoPickController* GetAutoPickController() {
  static AutoPickController controller;
  return &controller;
}

void AxUnitTitleMgr::Update(float) { TraceGameCall("AxUnitTitleMgr::Update"); }

AxUnitTitleMgr* GetUnitTitleMgr() {
  static AxUnitTitleMgr manager;
  return &manager;
}

void UnitTitleHpRequest::Update(float) { TraceGameCall("UnitTitleHpRequest::Update"); }

void LoadActorTitleConfig() { TraceGameCall("LoadActorTitleConfig"); }
