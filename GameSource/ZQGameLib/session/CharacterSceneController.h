// The scene of character selection and creation: its engine camera, the glide settings of its
// data file and the client logic of its ground map. One instance at a time, reached through
// GetCharacterSceneController while it lives.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "engine/util/CameraGlideProfile.h"
#include "scenegraph/core/scene/NiCamera.h"

class CharacterSceneController {
public:
  // Registers the instance (the last one constructed); the destructor clears it.
  CharacterSceneController();
  CharacterSceneController(const CharacterSceneController&) = delete;
  CharacterSceneController& operator=(const CharacterSceneController&) = delete;
  ~CharacterSceneController();

  // The scene camera's engine camera, which the glide moves.
  void SetCamera(NiCamera* camera) { m_camera = camera; }
  NiCamera* GetCamera() const { return m_camera; }

  // Glide speed and acceleration share, as the scene's data file gives them.
  CameraGlideSettings& GetGlideSettings() { return m_glideSettings; }
  const CameraGlideSettings& GetGlideSettings() const { return m_glideSettings; }

  // The ground map's logic, created by the first scene load and kept until the controller goes.
  AxMapLogic* GetMapLogic() const { return m_mapLogic.get(); }
  AxMapLogic* CreateMapLogicOnce();
  // After the scene's ground map has loaded: its walk cache, then its logic files.
  void OnSceneMapLoaded(const MapWalkGrid& grid, const std::string& mapFolderName);
  // Whether the scene is loaded (its ground map came); UnloadScene lets it go (least form: the
  // flag only, the step named in the call-order trace).
  bool IsSceneLoaded() const { return m_sceneLoaded; }
  void UnloadScene();

private:
  NiCameraPtr m_camera;
  CameraGlideSettings m_glideSettings;
  std::unique_ptr<AxMapLogic> m_mapLogic;
  bool m_sceneLoaded = false;
};

// The live controller, or null.
CharacterSceneController* GetCharacterSceneController();

// Lets the engine's map-chunk hooks reach GetCurrentMapLogic; the game module calls it at start.
void InstallMapChunkHooks();
