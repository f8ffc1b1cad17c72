// The career groups of the character selection and creation scene, read from "CameraAnim.data":
// per key a camera viewpoint and the place of the group's four posed characters (key 0 is the
// overview, keys 1-5 the careers), the glide settings and the camera that glides between them.
#pragma once
#include <cstdint>
#include <map>
#include <memory>

#include "GameSource/ZQGameLib/session/CSelectedManAvator.h"
#include "GameSource/ZQGameLib/session/CharacterSceneCamera.h"
#include "engine/util/CameraGlideProfile.h"

// Key 1 = career 0, 2 = 2, 3 = 1, 4 = 3, 5 = 4, both ways; any other key has career -1 and any
// other career key 0.
int32_t CareerOfSceneKey(int32_t key);
int32_t SceneKeyOfCareer(int32_t career);

// The character scale of the loaded groups file (1 before any load).
float GetCharacterSceneAvatarScale();

class GeActor;
class GeScene;

struct CharacterSceneGroup {
  static constexpr int kAvatars = 4;

  // Each character with an actor: scale and weapon scale by its gender (character 2 of career 3
  // counts as gender 3), then unselected.
  void ResetPoses();
  // Each character with an actor stands on the group's place with its facing, only character 0
  // shown, colours reset, its creation look rebuilt; then ResetPoses.
  void PoseAll();
  // The character at index, or null.
  CSelectedManAvator* Avatar(int index) const {
    return index >= 0 && index < kAvatars ? avatars[index].get() : nullptr;
  }

  GePoint3 lookAt{};
  GePoint3 cameraPos{};
  std::unique_ptr<CSelectedManAvator> avatars[kAvatars];  // one per gender 0-3; null where none was built
  GePoint3 avatarPos{};
  float facing[kAvatars][2] = {};  // per character index, from the record's rotations
  int32_t career = -1;
};

class CharacterSceneGroups : public CharacterSceneGlideOwner {
public:
  // Where the camera goes for a key no group has.
  static constexpr GePoint3 kFallbackPosition{10834.8203f, 16973.8203f, -3089.8169f};
  static constexpr GePoint3 kFallbackLookAt{8837.8633f, 9788.2930f, -2509.5430f};

  // The engine camera is not owned; it may be null.
  explicit CharacterSceneGroups(NiCamera* camera);
  CharacterSceneGroups(const CharacterSceneGroups&) = delete;
  CharacterSceneGroups& operator=(const CharacterSceneGroups&) = delete;
  ~CharacterSceneGroups() override;

  // Reads the groups file from the "Config" folder and builds each career group's characters
  // (their actors from the looks' "_Login.KFM" files). A missing file builds nothing quietly; a
  // damaged one builds nothing and logs once. A later record with a key replaces the earlier
  // one, whose characters are destroyed.
  bool Load(const char* fileName);
  // Every group (with its characters) and the glide go; the camera is built anew.
  void Clear();

  CharacterSceneGroup* Find(int32_t key) const;
  // The actor of character index of the group, or null.
  GeActor* GetActor(int32_t key, int32_t index) const;
  // In key order, skipping key 0: the key of the first group holding the actor; 0 for none.
  int32_t FindKeyOfActor(const GeActor* actor) const;
  const std::map<int32_t, std::unique_ptr<CharacterSceneGroup>>& GetGroups() const { return m_groups; }

  // The creation procedure's entry: no current group, the overview's viewpoint.
  void Reset();
  // Puts the camera on the group's viewpoint at once (key 1 shifted by the scripts'
  // "GetCameraDelaPosX/Y/Z"); the fixed fallback viewpoint for a key no group has.
  void ShowGroupCamera(int32_t key);
  // Glides to character index of the group (the group's viewpoint while that character is
  // missing). Nothing but the current key for a key no group has.
  void ShowGroup(int32_t key, int32_t index, bool leavePrevious);
  // Per frame from the creation procedure: the scene's cinematics, the glide, the actor tasks.
  void Update(float seconds);
  // Characters of the career groups: their cinematics stop / their actors' sequences stop.
  void StopAllCinematics();
  void StopAllSequences();
  // Every character's actor joins or leaves the map's scene.
  void AddActorsToScene(GeScene* map);
  void RemoveActorsFromScene(GeScene* map);
  // With groups 1, 2, 4 and 5 present: character 2 of group 1 stands between groups 1 and 2 and
  // character 2 of group 4 between groups 1 and 4, their look-at points moved likewise.
  void ArrangeSharedPoses();

  CharacterSceneCamera& GetCamera() { return *m_camera; }
  int32_t GetCurrentKey() const { return m_currentKey; }
  const GePoint3& GetHomePoint() const { return m_homePoint; }
  float GetAvatarScale() const { return m_avatarScale; }
  const CameraGlideSettings& GetSettings() const { return m_settings; }

  // ---- what the selection and creation panels show (every operation that takes a key does
  // nothing for a key no group has; characters without an actor are skipped; a character index
  // outside 0-3 does nothing)
  // The role of the account's role list with that id on character gender of group key, at the
  // home point under group 1's camera; every other character hidden. Key 0: only group 1's camera.
  // An unknown id (or group, or character) hides every character and leaves the camera.
  void ShowRole(int32_t key, int32_t gender, uint64_t roleId);
  // The character's look with the scripts' face module "ZQGetChaFaceModule"(index, faceIndex).
  void SetFace(int32_t key, int32_t index, int32_t faceIndex);
  // Face 0, the glide to the character, only it shown, every highlight cleared.
  void SelectCareer(int32_t key, int32_t index);
  // Character index of group key shown, every other character of the career groups hidden.
  void FocusCharacter(int32_t key, int32_t index);
  // In every group character index shown and the others hidden (fade: through the task list).
  void ShowIndexInAllGroups(int32_t index, bool fade);
  void ShowIndexInAllGroupsFaded(int32_t index) { ShowIndexInAllGroups(index, true); }
  void HideAll();
  // Characters of group key highlighted, all others not (key 0 clears every highlight).
  void Highlight(int32_t key);
  // Turns the character by degrees (non-finite degrees are ignored).
  void RotateCharacter(float degrees, int32_t index, int32_t key);
  // Every character of the group back to its stored facing, its sequence stopped.
  void RestoreFacing(int32_t key);
  // Hides (key, index) and, 0.5 s later, shows (nextKey, nextIndex) through ShowScheduled.
  void ScheduleShow(int32_t key, int32_t index, int32_t nextKey, int32_t nextIndex);
  // The character back to its stored facing, the glide to it, then shown.
  void ShowScheduled(int32_t key, int32_t index);
  // The avatar interface's name for ShowRole.
  void ShowRoleAvatar(int32_t key, int32_t gender, uint64_t roleId) { ShowRole(key, gender, roleId); }
  // The show task's target: the live controller's groups.
  static void InstallShowTaskHandler();

  // The glide's questions.
  const CameraGlideSettings* GetGlideSettings() const override { return &m_settings; }
  void PlaySelect(int32_t key, int32_t index) override;
  void PlayUnselect(int32_t key, int32_t index) override;
  void PlayGroupSelect(int32_t key) override;
  void OnCameraArrived() override;

private:
  NiCamera* m_engineCamera;
  GePoint3 m_homePoint{};
  std::map<int32_t, std::unique_ptr<CharacterSceneGroup>> m_groups;
  std::unique_ptr<CharacterSceneCamera> m_camera;
  CameraGlideSettings m_settings;
  float m_avatarScale = 1.0f;
  int32_t m_currentKey = -1;
};
