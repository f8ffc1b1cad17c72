#include "GameSource/ZQGameLib/session/CharacterSceneController.h"

#include "engine/util/GeMapChunkHooks.h"

namespace {
CharacterSceneController* g_characterScene = nullptr;

GeMapChunkEntities* CurrentMapChunkEntities() { return GetCurrentMapLogic(); }

AxMapLogic* SceneMapLogic() {
  // The main procedure's map logic comes first once the world exists.
  return g_characterScene ? g_characterScene->GetMapLogic() : nullptr;
}
}  // namespace

CharacterSceneController::CharacterSceneController() {
  g_characterScene = this;
  SetCurrentMapLogicSource(&SceneMapLogic);
}

CharacterSceneController::~CharacterSceneController() {
  if (g_characterScene == this) g_characterScene = nullptr;
}

void CharacterSceneController::PlaceCamera(const GePoint3& position, const GePoint3& lookAt) {
  if (!m_camera) return;
  m_camera->SetTranslate(position);
  m_camera->Update(0.0f);
  m_camera->LookAtWorldPoint(lookAt, GePoint3{0.0f, 0.0f, 1.0f});
  m_camera->Update(0.0f);
}

AxMapLogic* CharacterSceneController::CreateMapLogicOnce() {
  if (!m_mapLogic) m_mapLogic = std::make_unique<AxMapLogic>();
  return m_mapLogic.get();
}

CharacterSceneController* GetCharacterSceneController() { return g_characterScene; }

void InstallMapChunkHooks() { SetCurrentMapLogicGetter(&CurrentMapChunkEntities); }
