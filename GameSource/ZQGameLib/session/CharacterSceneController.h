// The scene of character selection and creation: the ground map "ground_CJJ", the career groups
// of "CameraAnim.data" with their posed characters, the scene's cinematics, an invisible anchor
// character and the camera glide. Loaded by whichever of the two procedures comes first, kept
// while the player moves between them, unloaded on world entry; the render settings it overrides
// come back exactly. One instance at a time, reached through GetCharacterSceneController.
//
// The procedures: on entry SetMode, then LoadScene when !IsLoaded (creation also GetGroups()->Reset);
// per frame creation runs GetGroups()->Update, selection CreateCharCinematics::Instance().Update;
// leaving creation stops the groups' cinematics and sequences, and both leave with
// CreateCharCinematics::Instance().ClearInstances; the main procedure's entry unloads.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/session/CharacterSceneGroups.h"
#include "engine/scene/TerrainRenderSettings.h"

class AxObjectManager;
class Unit;

// The character creation panel as the scene sees it (the panel implements it and registers
// itself on the scene while it exists): it shows the chosen career's description when the camera
// glide ends, and its turn buttons only while the camera stands.
class CharacterSceneListener {
public:
  virtual ~CharacterSceneListener() = default;
  // The camera arrived at the chosen career's slot.
  virtual void ShowCareerAttrib() {}
  // The turn buttons shown (true) or hidden (false).
  virtual void ShowTurnButtons(bool on) {}
};

inline constexpr char kCharacterSceneMap[] = "ground_CJJ";
inline constexpr char kCharacterSceneAnchorFile[] = "M001.kfm";  // in "Monster"

class CharacterSceneController {
public:
  static constexpr int32_t kModeCreation = 0;
  static constexpr int32_t kModeSelection = 1;
  static constexpr float kSceneFarDistance = 320000.0f;
  static constexpr int32_t kQualityOption = 14;
  static constexpr int32_t kQualityAdjustOff = 50;
  static constexpr int32_t kSceneVisibleCount = 16;

  // Registers the instance (the last one constructed); the destructor unloads and clears it.
  CharacterSceneController();
  CharacterSceneController(const CharacterSceneController&) = delete;
  CharacterSceneController& operator=(const CharacterSceneController&) = delete;
  ~CharacterSceneController();

  // Builds the scene: the ground map, the cinematics, the map logic, the groups and their
  // characters, the anchor, then overrides the render settings. The procedures call it on entry
  // when the scene is not loaded; on a loaded scene it does nothing.
  void LoadScene();
  // Tears it down and restores every saved render setting.
  void UnloadScene();
  bool IsLoaded() const { return m_loaded; }

  // 1 selection, 0 creation: set by the procedures on entry, read by the posed characters.
  void SetMode(int32_t mode) { m_mode = mode; }
  int32_t GetMode() const { return m_mode; }
  // The creation panel registers itself while it exists (null when it goes).
  void SetListener(CharacterSceneListener* panel) { m_listener = panel; }
  CharacterSceneListener* GetListener() const { return m_listener; }

  // The groups while loaded, else null.
  CharacterSceneGroups* GetGroups() const { return m_groups.get(); }
  Unit* GetAnchor() const { return m_anchor; }
  AxObjectManager* GetObjects() const { return m_objects.get(); }

  // The key of the career group whose character is under the screen point; 0 unless the scene is
  // loaded with its ground map, for no hit and for actors of no group (the anchor).
  int32_t PickGroup(int32_t x, int32_t y);
  // PickGroup, then that group highlighted (0: every highlight cleared); returns the key.
  int32_t PickAndHighlight(int32_t x, int32_t y);
  void HighlightGroup(int32_t key);

  // The glide has ended: the panel shows the career's description and its turn buttons.
  void OnCameraArrived();
  // The panel's turn buttons, hidden while the camera glides.
  void EnablePanelInput(bool enabled);

  // The ground map's logic, created by the first scene load and kept until unload.
  AxMapLogic* GetMapLogic() const { return m_mapLogic.get(); }
  AxMapLogic* CreateMapLogicOnce();
  // After the scene's ground map has loaded its walk grid: the navigation cache.
  void OnSceneMapLoaded(const MapWalkGrid& grid, const std::string& mapFolderName);

private:
  // What LoadScene found; a module missing then is left alone at unload.
  struct SavedSettings {
    bool hasQualityOption = false;
    int32_t qualityOption = 0;
    bool highlight = false;
    bool alphaFade = false;
    int32_t visibleCounts[TerrainRenderSettings::kVisibleCounts] = {};
    bool hasDistanceLod = false;
    uint8_t distanceLod = 0;
    bool sky = false;
  };
  void SaveAndOverrideSettings();
  void RestoreSettings();

  std::unique_ptr<CharacterSceneGroups> m_groups;
  Unit* m_anchor = nullptr;
  // The world camera's farthest zoom distance when the scene loaded, given back at unload.
  float m_defaultFarDistance = 10000.0f;
  bool m_loaded = false;
  std::unique_ptr<AxObjectManager> m_objects;
  std::unique_ptr<AxMapLogic> m_mapLogic;
  CharacterSceneListener* m_listener = nullptr;
  int32_t m_mode = kModeCreation;
  SavedSettings m_saved;
};

// The live controller, or null.
CharacterSceneController* GetCharacterSceneController();
