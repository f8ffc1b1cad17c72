/*
 * Builds the posed characters from the groups file, returns them to their starting poses and turns
 * a chosen key into camera movement. Load makes the groups first, then sets the glide settings,
 * the file-wide scale and the home point, and last runs the poses that read that scale. ShowGroup
 * hands a viewpoint to the glide camera, which calls back into this object as its owner to play
 * selections and report arrival; the report goes on to the live controller. Update must run per
 * frame for glides, cinematics and actor tasks to advance. Groups and characters can be absent, so
 * lookups return null and callers skip them.
 */
#include "GameSource/ZQGameLib/session/CharacterSceneGroups.h"

#include "GameSource/ZQGameLib/session/AppearanceBuilders.h"
#include "GameSource/ZQGameLib/session/CameraAnimData.h"
#include "GameSource/ZQGameLib/session/CharacterSceneController.h"
#include "GameSource/ZQGameLib/session/CreateCharCinematics.h"
#include "GameSource/ZQGameLib/units/ActorFadeTasks.h"
#include "engine/entity/GeEntityModule.h"
#include "engine/entity/GeEventSet.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/scene/GeScene.h"

namespace {

// File-wide because a CharacterSceneGroup has no link to its owner, yet ResetPoses needs the
// scale. Clear does not reset it, so the last loaded value stays in force.
float g_avatarScale = 1.0f;

// Indexed directly by scene key; slot 0 is a filler for the overview. Keys 2 and 3 are crossed:
// key 2 gives career 2 and key 3 gives career 1.
constexpr int32_t kCareerOfKey[] = {-1, 0, 2, 1, 3, 4};
constexpr int32_t kEndOfSequence = 3;

// Hands the actor's end of a sequence to its character.
class AvatarAnimationEnd : public GeEventHandler {
public:
  explicit AvatarAnimationEnd(CSelectedManAvator* avatar) : m_avatar(avatar) {}
  bool Handle(GeEventRecord& record) override { return m_avatar->OnAnimationEnd(record); }

private:
  // Not owned. The handler sits on this character's own actor, so the pointer is good only while
  // the character lives.
  CSelectedManAvator* m_avatar;
};

// The login animation beside the model: A\A.KFM gives A\A_Login.KFM.
std::string LoginFileOf(const std::string& model) {
  // Only the text from the last dot on is replaced; a name without a dot just gets the suffix
  // appended.
  const size_t dot = model.rfind('.');
  return (dot == std::string::npos ? model : model.substr(0, dot)) + "_Login.KFM";
}

// Asks the scripts by career, not by scene key, so the group's career must be set before its
// characters are built.
std::string AskCinematicName(int32_t career, int32_t index, int32_t slot) {
  std::string name;
  GeLuaCall("GetCreateCharCmt").Invoke(&GeLuaReadText, &name, career, index, slot);
  return name;
}

GePoint3 Midpoint(const GePoint3& a, const GePoint3& b) {
  return GePoint3{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
}

// Builds character index of a career group; null when its actor cannot be made.
std::unique_ptr<CSelectedManAvator> BuildAvatar(const CharacterSceneGroup& group, int32_t index,
                                                const float* rotation) {
  auto avatar = std::make_unique<CSelectedManAvator>();
  avatar->cameraPos = group.cameraPos;
  avatar->lookAt = group.lookAt;
  const AxAppearanceDesc look = BuildCreateCharAppearance(group.career, index, 0);
  // No entity module, no actors: the groups never start one.
  GeEntityModule* entities = GeEntityModuleImpl::Peek();
  GeActor::KfmDesc desc;
  // The actor is created from the login animation file, while the look applied further down still
  // comes from the same description.
  desc.kfmFile = LoginFileOf(look.model);
  GeActor* actor = entities ? entities->CreateActor(desc, 0, 1) : nullptr;
  // Returning here drops the half-built character, and Load leaves that slot null.
  if (!actor) return nullptr;
  const std::string names[3] = {AskCinematicName(group.career, index, 0), AskCinematicName(group.career, index, 1),
                                AskCinematicName(group.career, index, 2)};
  avatar->SetCinematicNames(names[0].c_str(), names[1].c_str(), names[2].c_str());
  avatar->AttachActor(actor);
  ApplyAppearance(*avatar, look, true, 1);
  actor->SetSelected(false);
  actor->SetVisible(true);
  actor->SetPosition(group.avatarPos);
  // Elements 1 and 4 of the rotation, both negated, form the facing: 0 and 1 there give (0, -1).
  // Load stores the same pair in the group, so a later return to the stored facing matches this
  // pose.
  actor->SetFacing(GePoint{-rotation[1], -rotation[4]}, true);
  actor->SetAnimationCallback(kEndOfSequence, new AvatarAnimationEnd(avatar.get()));
  return avatar;
}

}  // namespace

void CharacterSceneGroup::ResetPoses() {
  const float scale = GetCharacterSceneAvatarScale();
  for (int i = 0; i < kAvatars; ++i) {
    CSelectedManAvator* avatar = avatars[i].get();
    GeActor* actor = avatar ? avatar->GetActor() : nullptr;
    if (!actor) continue;
    // Character index and gender differ in one case: for career 3, index 2 counts as gender 3, so
    // characters 2 and 3 there use the same weapon factor. In the other careers index 2 stays
    // gender 2.
    const int32_t gender = career == 3 && i == 2 ? 3 : i;
    actor->SetScale(scale);
    for (int w = 0; w < 2; ++w)
      if (GeEffect* weapon = avatar->GetWeapon(w)) weapon->SetScale(scale * WeaponFactorOfGender(gender));
    avatar->OnUnselected(false, false);
  }
}

void CharacterSceneGroup::PoseAll() {
  for (int i = 0; i < kAvatars; ++i) {
    CSelectedManAvator* avatar = avatars[i].get();
    GeActor* actor = avatar ? avatar->GetActor() : nullptr;
    if (!actor) continue;
    // This also undoes the shared place given to character 2 by ArrangeSharedPoses, so that method
    // has to run again afterwards where the shared places are wanted, as Reset does.
    actor->SetPosition(avatarPos);
    actor->SetFacing(GePoint{facing[i][0], facing[i][1]}, true);
    actor->SetVisible(i == 0);
    RestoreOpacity(actor);
    ApplyAppearance(*avatar, BuildCreateCharAppearance(career, i, 0), true, 1);
  }
  // Runs after all the looks are applied, because it fetches each actor and weapon afresh and
  // applying a look may replace them.
  ResetPoses();
}

int32_t CareerOfSceneKey(int32_t key) { return key >= 1 && key <= 5 ? kCareerOfKey[key] : -1; }

int32_t SceneKeyOfCareer(int32_t career) {
  // Starts at 1 to keep the filler in slot 0 out of the search: career -1 gives key 0 instead of
  // matching it. Career 1 is found at key 3.
  for (int32_t key = 1; key <= 5; ++key)
    if (kCareerOfKey[key] == career) return key;
  return 0;
}

float GetCharacterSceneAvatarScale() { return g_avatarScale; }

// The camera receives this object while it is still being constructed. m_settings is declared
// after m_camera and does not exist yet, so the camera's constructor may keep the pointer but must
// not ask for the glide settings.
CharacterSceneGroups::CharacterSceneGroups(NiCamera* camera)
    : m_engineCamera(camera), m_camera(std::make_unique<CharacterSceneCamera>(camera, this)) {}

CharacterSceneGroups::~CharacterSceneGroups() = default;

bool CharacterSceneGroups::Load(const char* fileName) {
  CameraAnimData data;
  // The file is read into a local first, so a failed load leaves the present groups, settings and
  // scale as they were.
  if (LoadCameraAnimData(fileName, data) != CameraAnimLoad::kLoaded) return false;
  // The scale is read before the characters in the file's order; ResetPoses below reads it.
  for (const CameraAnimGroupRecord& record : data.groups) {
    auto group = std::make_unique<CharacterSceneGroup>();
    group->lookAt = record.lookAt;
    group->cameraPos = record.cameraPos;
    group->avatarPos = record.avatarPos;
    // Places and career are filled in before the characters, since BuildAvatar reads them from the
    // group.
    group->career = CareerOfSceneKey(record.key);
    if (record.key != 0) {
      for (int i = 0; i < CharacterSceneGroup::kAvatars; ++i) {
        // Character 0 has a rotation of its own; characters 1 to 3 share the second one.
        const float* r = i == 0 ? record.rotationA : record.rotationB;
        group->avatars[i] = BuildAvatar(*group, i, r);
        if (!group->avatars[i]) continue;
        group->facing[i][0] = -r[1];
        group->facing[i][1] = -r[4];
      }
    }
    // A repeated key: the earlier group goes with its characters.
    m_groups[record.key] = std::move(group);
  }
  m_settings.glideSpeed = data.glideSpeed;
  m_settings.accelPercent = data.accelPercent;
  m_avatarScale = data.avatarScale;
  // Must be set before the ResetPoses loop below, which would otherwise use the scale of an
  // earlier load, or 1.
  g_avatarScale = data.avatarScale;
  m_homePoint = data.homePoint;
  // The actual place of character 0 in group 1 wins over the file's home point, which serves only
  // when that actor is missing. ShowRole puts the account's roles here.
  if (GeActor* first = GetActor(1, 0)) m_homePoint = first->GetPosition();
  ArrangeSharedPoses();
  for (auto& [key, group] : m_groups) group->ResetPoses();
  return true;
}

void CharacterSceneGroups::Clear() {
  m_groups.clear();
  // A fresh camera drops any glide still aimed at a group that was just destroyed. The current
  // key, settings, home point and scale keep their values.
  m_camera = std::make_unique<CharacterSceneCamera>(m_engineCamera, this);
}

CharacterSceneGroup* CharacterSceneGroups::Find(int32_t key) const {
  auto it = m_groups.find(key);
  return it == m_groups.end() ? nullptr : it->second.get();
}

GeActor* CharacterSceneGroups::GetActor(int32_t key, int32_t index) const {
  const CharacterSceneGroup* group = Find(key);
  const CSelectedManAvator* avatar = group ? group->Avatar(index) : nullptr;
  return avatar ? avatar->GetActor() : nullptr;
}

int32_t CharacterSceneGroups::FindKeyOfActor(const GeActor* actor) const {
  if (!actor) return 0;
  for (const auto& [key, group] : m_groups) {
    if (key == 0) continue;
    for (const auto& avatar : group->avatars)
      if (avatar && avatar->GetActor() == actor) return key;
  }
  return 0;
}

void CharacterSceneGroups::Reset() {
  m_currentKey = -1;
  for (auto& [key, group] : m_groups) group->PoseAll();
  // Has to follow PoseAll, which has just put every character 2 back on its own group's place.
  ArrangeSharedPoses();
  ShowGroupCamera(0);
}

void CharacterSceneGroups::StopAllCinematics() {
  for (auto& [key, group] : m_groups) {
    if (key == 0) continue;
    for (auto& avatar : group->avatars)
      if (avatar) avatar->StopCinematics();
  }
}

void CharacterSceneGroups::StopAllSequences() {
  for (auto& [key, group] : m_groups) {
    if (key == 0) continue;
    for (auto& avatar : group->avatars)
      if (avatar && avatar->GetActor()) avatar->GetActor()->StopSequence();
  }
}

void CharacterSceneGroups::AddActorsToScene(GeScene* map) {
  if (!map) return;
  for (auto& [key, group] : m_groups)
    for (auto& avatar : group->avatars)
      if (avatar && avatar->GetActor()) map->AddActor(avatar->GetActor());
}

// Walks the characters held now, so it has to run before Clear, after which no actors are left to
// find.
void CharacterSceneGroups::RemoveActorsFromScene(GeScene* map) {
  if (!map) return;
  for (auto& [key, group] : m_groups)
    for (auto& avatar : group->avatars)
      if (avatar && avatar->GetActor()) map->RemoveActor(avatar->GetActor());
}

// Works from the groups' own points, not from the characters' current ones, so repeated calls give
// the same result instead of drifting. With group 1 at x 100 and group 2 at x 300, the shared
// character stands at x 200.
void CharacterSceneGroups::ArrangeSharedPoses() {
  CharacterSceneGroup* g1 = Find(1);
  CharacterSceneGroup* g2 = Find(2);
  CharacterSceneGroup* g4 = Find(4);
  if (!g1 || !g2 || !g4 || !Find(5)) return;
  if (CSelectedManAvator* shared = g1->Avatar(2); shared && shared->GetActor()) {
    shared->GetActor()->SetPosition(Midpoint(g1->avatarPos, g2->avatarPos));
    shared->lookAt = Midpoint(g1->lookAt, g2->lookAt);
    shared->cameraPos = g1->cameraPos;
  }
  if (CSelectedManAvator* shared = g4->Avatar(2); shared && shared->GetActor()) {
    shared->GetActor()->SetPosition(Midpoint(g1->avatarPos, g4->avatarPos));
    shared->lookAt = Midpoint(g1->lookAt, g4->lookAt);
  }
}

// Leaves the current key alone; only ShowGroup and Reset change it.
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
  // The character's own viewpoint is preferred because ArrangeSharedPoses may have moved its
  // look-at point away from the group's.
  const CSelectedManAvator* avatar = group->Avatar(index);
  const GePoint3& position = avatar ? avatar->cameraPos : group->cameraPos;
  const GePoint3& lookAt = avatar ? avatar->lookAt : group->lookAt;
  m_camera->GlideTo(position, lookAt, key, index, leavePrevious);
  m_camera->SetMoving(true);
  // The turn buttons stay hidden until the glide reports its end through OnCameraArrived.
  if (CharacterSceneController* scene = GetCharacterSceneController()) scene->EnablePanelInput(false);
}

void CharacterSceneGroups::Update(float seconds) {
  CreateCharCinematics::Instance().Update(seconds);
  m_camera->Update(seconds);
  UpdateTasks(seconds);
}

namespace {
// The glide names its character by key and index, and that one may have been hidden or lost its
// actor by the time the call comes; such a character plays nothing.
CSelectedManAvator* VisibleAvatar(const CharacterSceneGroup* group, int32_t index) {
  CSelectedManAvator* avatar = group ? group->Avatar(index) : nullptr;
  return avatar && avatar->GetActor() && avatar->GetActor()->IsVisible() ? avatar : nullptr;
}
}  // namespace

void CharacterSceneGroups::PlaySelect(int32_t key, int32_t index) {
  if (CSelectedManAvator* avatar = VisibleAvatar(Find(key), index)) avatar->OnSelected();
}

void CharacterSceneGroups::PlayUnselect(int32_t key, int32_t index) {
  if (CSelectedManAvator* avatar = VisibleAvatar(Find(key), index)) avatar->OnUnselected(false, false);
}

// Each character gets exactly one call. With key 1 and only its character 0 visible, that one is
// selected, characters 1 to 3 are unselected with (false, false), and those of other groups with
// (false, true).
void CharacterSceneGroups::PlayGroupSelect(int32_t key) {
  for (auto& [groupKey, group] : m_groups) {
    for (int i = 0; i < CharacterSceneGroup::kAvatars; ++i) {
      CSelectedManAvator* avatar = group->Avatar(i);
      if (!avatar) continue;
      if (groupKey != key)
        avatar->OnUnselected(false, true);
      else if (VisibleAvatar(group.get(), i))
        avatar->OnSelected();
      else
        avatar->OnUnselected(false, false);
    }
  }
}

void CharacterSceneGroups::OnCameraArrived() {
  if (CharacterSceneController* scene = GetCharacterSceneController()) scene->OnCameraArrived();
}
