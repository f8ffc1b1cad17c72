/*
 * Picks the scene rules by map id and forwards updates to them. The scene objects are built once
 * and reused for every visit; m_current only points at one of them.
 */
#include "GameSource/ZQGameLib/session/AxSceneManager.h"

#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/session/AxRednameScene.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"

AxSceneManager::AxSceneManager() {
  m_scenes[AxRednameScene::kMapId] = std::make_unique<AxRednameScene>();
  m_default = std::make_unique<AxScene>();
}

AxSceneManager::~AxSceneManager() = default;

void AxSceneManager::Update(float seconds) {
  TraceGameCall("AxSceneManager::Update");
  if (m_current) m_current->Update(seconds);
}

void AxSceneManager::OnMapEntered() {
  // Leaves first even when the same default object serves both maps, so its line, rule and marks
  // are reset in between.
  if (m_current) m_current->Leave();
  auto it = m_scenes.find(LogicMapId());
  m_current = it != m_scenes.end() ? it->second.get() : m_default.get();
  m_current->Enter();
}

int32_t AxSceneManager::GetCurrentSceneId() const { return m_current ? m_current->GetSceneId() : -1; }
