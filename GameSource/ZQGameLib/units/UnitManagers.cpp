#include "GameSource/ZQGameLib/units/UnitManagers.h"

#include <string>

#include "GameSource/ZQGameLib/session/GameCallTrace.h"

ManMng::~ManMng() {
  if (IsGameCallTraceOn()) TraceGameCall((std::string("~ManMng(") + m_kind + ")").c_str());
}

void ManMng::Add(Unit* unit) {
  if (unit) m_units.emplace(unit->GetId(), unit);
}

Unit* ManMng::Find(uint64_t id) const {
  auto it = m_units.find(id);
  return it == m_units.end() ? nullptr : it->second;
}

Unit* ManMng::FindByActor(const GeActor* actor) const {
  if (!actor) return nullptr;
  for (const auto& entry : m_units)
    if (entry.second->GetActor() == actor) return entry.second;
  return nullptr;
}

void ManMng::Remove(uint64_t id) { m_units.erase(id); }

void ManMng::Update(float) {
  if (IsGameCallTraceOn()) TraceGameCall((std::string("ManMng::Update(") + m_kind + ")").c_str());
}

InvalidObjectMng::~InvalidObjectMng() { TraceGameCall("~InvalidObjectMng"); }
void InvalidObjectMng::Update(float) { TraceGameCall("InvalidObjectMng::Update"); }
ShikigamiMng::~ShikigamiMng() { TraceGameCall("~ShikigamiMng"); }
void ShikigamiMng::Update(float) { TraceGameCall("ShikigamiMng::Update"); }
LittleSpriteMng::~LittleSpriteMng() { TraceGameCall("~LittleSpriteMng"); }
void LittleSpriteMng::Update(float) { TraceGameCall("LittleSpriteMng::Update"); }

void AxEntityMng::Update(float) { TraceGameCall("AxEntityMng::Update"); }
void AxEntityMng::Clear() {
  TraceGameCall("AxEntityMng::Clear");
  m_entities.clear();
}
void AxEntityMng::Add(Unit* entity) {
  if (entity) m_entities.emplace(entity->GetId(), entity);
}
Unit* AxEntityMng::Find(uint64_t id) const {
  auto it = m_entities.find(id);
  return it == m_entities.end() ? nullptr : it->second;
}
Unit* AxEntityMng::FindByActor(const GeActor* actor) const {
  if (!actor) return nullptr;
  for (const auto& entry : m_entities)
    if (entry.second->GetActor() == actor) return entry.second;
  return nullptr;
}
void AxEntityMng::Remove(uint64_t id) { m_entities.erase(id); }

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
