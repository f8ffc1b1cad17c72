#include "GameSource/ZQGameLib/session/CharacterSceneController.h"

#include "GameSource/ZQGameLib/session/AxEnvPresetSource.h"
#include "GameSource/ZQGameLib/session/GameCallTrace.h"
#include "GameSource/ZQGameLib/session/GameSession.h"
#include "engine/util/GeMapChunkHooks.h"

namespace {
CharacterSceneController* g_characterScene = nullptr;

GeMapChunkEntities* CurrentMapChunkEntities() { return GetCurrentMapLogic(); }
}  // namespace

CharacterSceneController::CharacterSceneController() {
  g_characterScene = this;
  SetCurrentMapLogicSource(&CurrentSessionMapLogic);
}

CharacterSceneController::~CharacterSceneController() {
  if (g_characterScene == this) g_characterScene = nullptr;
}

AxMapLogic* CharacterSceneController::CreateMapLogicOnce() {
  if (!m_mapLogic) m_mapLogic = std::make_unique<AxMapLogic>();
  return m_mapLogic.get();
}

void CharacterSceneController::OnSceneMapLoaded(const MapWalkGrid& grid, const std::string& mapFolderName) {
  SetCurrentMapFolderName(mapFolderName);
  AxMapLogic* logic = CreateMapLogicOnce();
  logic->LoadOrBuildNaviQuad(grid);
  logic->LoadLogicFile(mapFolderName.c_str());
  m_sceneLoaded = true;
}

void CharacterSceneController::UnloadScene() {
  TraceGameCall("CharacterSceneController::UnloadScene");
  m_sceneLoaded = false;
}

CharacterSceneController* GetCharacterSceneController() { return g_characterScene; }

void InstallMapChunkHooks() {
  SetCurrentMapLogicGetter(&CurrentMapChunkEntities);
  // Script environment presets read the current map's folder.
  InstallEnvPresetSource();
}
