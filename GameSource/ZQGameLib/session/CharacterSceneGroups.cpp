#include "GameSource/ZQGameLib/session/CharacterSceneGroups.h"

#include "GameSource/ZQGameLib/session/CameraAnimData.h"
#include "engine/modules/GeLuaCall.h"

namespace {

float g_avatarScale = 1.0f;

constexpr int32_t kCareerOfKey[] = {-1, 0, 2, 1, 3, 4};

}  // namespace

int32_t CareerOfSceneKey(int32_t key) { return key >= 1 && key <= 5 ? kCareerOfKey[key] : -1; }

int32_t SceneKeyOfCareer(int32_t career) {
  for (int32_t key = 1; key <= 5; ++key)
    if (kCareerOfKey[key] == career) return key;
  return 0;
}

float GetCharacterSceneAvatarScale() { return g_avatarScale; }

CharacterSceneGroups::CharacterSceneGroups(NiCamera* camera)
    : m_engineCamera(camera), m_camera(std::make_unique<CharacterSceneCamera>(camera, this)) {}

CharacterSceneGroups::~CharacterSceneGroups() = default;

bool CharacterSceneGroups::Load(const char* fileName) {
  CameraAnimData data;
  if (LoadCameraAnimData(fileName, data) != CameraAnimLoad::kLoaded) return false;
  for (const CameraAnimGroupRecord& record : data.groups) {
    auto group = std::make_unique<CharacterSceneGroup>();
    group->lookAt = record.lookAt;
    group->cameraPos = record.cameraPos;
    group->avatarPos = record.avatarPos;
    group->career = CareerOfSceneKey(record.key);
    if (record.key != 0) {
      for (int i = 0; i < 4; ++i) {
        const float* r = i == 0 ? record.rotationA : record.rotationB;
        group->facing[i][0] = -r[1];
        group->facing[i][1] = -r[4];
      }
    }
    // A repeated key: the earlier group goes with everything it holds.
    m_groups[record.key] = std::move(group);
  }
  m_settings.glideSpeed = data.glideSpeed;
  m_settings.accelPercent = data.accelPercent;
  m_avatarScale = data.avatarScale;
  g_avatarScale = data.avatarScale;
  m_homePoint = data.homePoint;
  return true;
}

void CharacterSceneGroups::Clear() {
  m_groups.clear();
  m_camera = std::make_unique<CharacterSceneCamera>(m_engineCamera, this);
}

CharacterSceneGroup* CharacterSceneGroups::Find(int32_t key) const {
  auto it = m_groups.find(key);
  return it == m_groups.end() ? nullptr : it->second.get();
}

void CharacterSceneGroups::Reset() {
  m_currentKey = -1;
  ShowGroupCamera(0);
}

void CharacterSceneGroups::ShowGroupCamera(int32_t key) {
  const CharacterSceneGroup* group = Find(key);
  if (!group) {
    m_camera->Place(kFallbackPosition, kFallbackLookAt);
    return;
  }
  if (key != 1) {
    m_camera->Jump(group->cameraPos, group->lookAt);
    return;
  }
  // Key 1 only: shifted where it is placed, every time; the glide keeps the file's position.
  const GePoint3 shifted{group->cameraPos.x + GeLuaCall("GetCameraDelaPosX").CallForNumber(),
                         group->cameraPos.y + GeLuaCall("GetCameraDelaPosY").CallForNumber(),
                         group->cameraPos.z + GeLuaCall("GetCameraDelaPosZ").CallForNumber()};
  m_camera->Jump(group->cameraPos, group->lookAt, &shifted);
}

void CharacterSceneGroups::ShowGroup(int32_t key, int32_t index, bool leavePrevious) {
  m_currentKey = key;
  const CharacterSceneGroup* group = Find(key);
  if (!group) return;
  m_camera->GlideTo(group->cameraPos, group->lookAt, key, index, leavePrevious);
  m_camera->SetMoving(true);
}

void CharacterSceneGroups::Update(float seconds) { m_camera->Update(seconds); }

// The characters' selection poses belong to the posed characters, which the groups do not hold yet.
void CharacterSceneGroups::PlaySelect(int32_t, int32_t) {}
void CharacterSceneGroups::PlayUnselect(int32_t, int32_t) {}
void CharacterSceneGroups::PlayGroupSelect(int32_t) {}

void CharacterSceneGroups::OnCameraArrived() {
  if (m_onArrived) m_onArrived();
}
