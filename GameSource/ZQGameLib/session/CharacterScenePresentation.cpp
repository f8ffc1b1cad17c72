// What the selection and creation panels show of the character scene: roles on their career's
// character, faces, careers, fades and hand-overs, highlights, turning, and picks into the scene.
#include <cmath>

#include "GameSource/ZQGameLib/session/AppearanceBuilders.h"
#include "GameSource/ZQGameLib/session/CharacterSceneController.h"
#include "GameSource/ZQGameLib/session/CharacterSceneGroups.h"
#include "GameSource/ZQGameLib/session/CreateCharCinematics.h"
#include "GameSource/ZQGameLib/tables/AxPlayerServerConfig.h"
#include "GameSource/ZQGameLib/units/ActorFadeTasks.h"
#include "engine/scene/GeScene.h"
#include "engine/scene/GeSceneModule.h"
#include "engine/util/GeLittleEndian.h"

namespace {

constexpr float kShowDelay = 0.5f;

// Callers use this to reject a bad index before they change anything or read the group's facing
// array, which has no range check of its own.
bool IsSlot(int32_t index) { return index >= 0 && index < CharacterSceneGroup::kAvatars; }

// The character at (group, index) when it has an actor.
CSelectedManAvator* Acting(const CharacterSceneGroup* group, int32_t index) {
  // A non-null result promises an actor at this moment, which is why callers use GetActor
  // unchecked. The promise ends once a new look is applied.
  CSelectedManAvator* avatar = group ? group->Avatar(index) : nullptr;
  return avatar && avatar->GetActor() ? avatar : nullptr;
}

// Shown or hidden at once: visibility switched, colours reset, a running fade stopped (it would
// undo the switch when it ends).
void SetShownAtOnce(CSelectedManAvator& avatar, bool shown) {
  if (AxActorFadeTask* fade = FindFadeTask(avatar.GetActor())) fade->SetMode(AxActorFadeTask::kIdle);
  avatar.GetActor()->SetVisible(shown);
  RestoreOpacity(avatar.GetActor());
}

// The list position of the first role with that id, -1 for none.
int32_t RoleIndexOf(uint64_t roleId) {
  const AxPlayerServerConfig* roles = AxPlayerServerConfig::Instance();
  for (size_t i = 0; i < roles->GetRoleCount(); ++i) {
    const uint8_t* entry = roles->GetRoleEntry(i);
    // The id is read from the raw entry as little-endian bytes. Missing entries are skipped but
    // still count, so the result stays a valid list position for BuildRoleListAppearance.
    if (entry && GetLeU64(entry, AxPlayerServerConfig::kRoleIdAt) == roleId) return int32_t(i);
  }
  return -1;
}

void StopCinematicsOf(CSelectedManAvator& avatar) {
  CreateCharCinematics::Instance().StopActorCinematics(avatar.GetActor());
}

void BackToStoredFacing(const CharacterSceneGroup& group, int32_t index, CSelectedManAvator& avatar) {
  GeActor* actor = avatar.GetActor();
  // The index is not checked here: RestoreFacing loops over valid slots and ShowScheduled tests
  // IsSlot first.
  actor->SetFacing(GePoint{group.facing[index][0], group.facing[index][1]}, true);
  actor->StopSequence();
}

void OnShowTask(int key, int index) {
  // The groups are looked up when the task fires, not when it was scheduled. If the scene was
  // unloaded during the delay, the task does nothing.
  CharacterSceneController* scene = GetCharacterSceneController();
  if (CharacterSceneGroups* groups = scene ? scene->GetGroups() : nullptr) groups->ShowScheduled(key, index);
}

}  // namespace

// The handler holds no controller, so one installation also serves scenes loaded later.
void CharacterSceneGroups::InstallShowTaskHandler() { SetShowTaskHandler(&OnShowTask); }

void CharacterSceneGroups::ShowRole(int32_t key, int32_t gender, uint64_t roleId) {
  if (key == 0) {
    ShowGroupCamera(1);
    return;
  }
  if (!IsSlot(gender)) return;
  // Clears what the previous role left behind, its look, place and facing. PoseAll leaves
  // character 0 of each group visible, so HideAll must come after it.
  for (auto& [groupKey, group] : m_groups) group->PoseAll();
  HideAll();
  const int32_t role = RoleIndexOf(roleId);
  CSelectedManAvator* avatar = Acting(Find(key), gender);
  if (role < 0 || !avatar) return;
  ApplyAppearance(*avatar, BuildRoleListAppearance(role), false, 0);
  GeActor* actor = avatar->GetActor();
  if (!actor) return;  // the look may rebuild the actor
  actor->SetPosition(m_homePoint);
  actor->SetFacing(GePoint{0.0f, 1.0f}, true);
  SetShownAtOnce(*avatar, true);
  // Reached only once the role stands at the home point; the earlier returns leave the camera
  // where it was.
  ShowGroupCamera(1);
}

void CharacterSceneGroups::SetFace(int32_t key, int32_t index, int32_t faceIndex) {
  if (key == 0 || !IsSlot(index)) return;
  CSelectedManAvator* avatar = Acting(Find(key), index);
  if (!avatar) return;
  // The index is the gender asked, also for character 2 of career 3 (built as gender 3).
  AxAppearanceDesc desc = avatar->GetDesc();
  // Only the face changes in this copy of the current look, so the rest of the character's
  // appearance is kept.
  desc.face = ChaFaceModule(index, faceIndex);
  ApplyAppearance(*avatar, desc, false, 0);
}

// With key 0 the face and focus steps do nothing, and the glide goes to the overview's viewpoint
// while the characters stay as they are.
void CharacterSceneGroups::SelectCareer(int32_t key, int32_t index) {
  SetFace(key, index, 0);
  ShowGroup(key, index, true);
  FocusCharacter(key, index);
  Highlight(0);
}

void CharacterSceneGroups::FocusCharacter(int32_t key, int32_t index) {
  // The Find test matters: without it an unknown key would match no character and the loop would
  // hide them all.
  if (key == 0 || !IsSlot(index) || !Find(key)) return;
  for (auto& [groupKey, group] : m_groups) {
    if (groupKey == 0) continue;
    // For key 2 and index 1 just that one pair is shown. ShowActor is used so the change runs
    // through the task list instead of switching at once.
    for (int32_t i = 0; i < CharacterSceneGroup::kAvatars; ++i)
      if (CSelectedManAvator* avatar = Acting(group.get(), i)) ShowActor(avatar->GetActor(), groupKey == key && i == index);
  }
}

void CharacterSceneGroups::ShowIndexInAllGroups(int32_t index, bool fade) {
  for (auto& [groupKey, group] : m_groups) {
    for (int32_t i = 0; i < CharacterSceneGroup::kAvatars; ++i) {
      CSelectedManAvator* avatar = Acting(group.get(), i);
      if (!avatar) continue;
      if (fade)
        ShowActor(avatar->GetActor(), i == index);
      else
        SetShownAtOnce(*avatar, i == index);
    }
  }
}

void CharacterSceneGroups::HideAll() {
  for (auto& [groupKey, group] : m_groups)
    for (int32_t i = 0; i < CharacterSceneGroup::kAvatars; ++i)
      if (CSelectedManAvator* avatar = Acting(group.get(), i)) SetShownAtOnce(*avatar, false);
}

void CharacterSceneGroups::Highlight(int32_t key) {
  for (auto& [groupKey, group] : m_groups) {
    if (groupKey == 0) continue;
    // Sets the flag on or off for every character, so moving from one group to another needs no
    // separate clearing. Key 0 matches none, because group 0 is skipped.
    for (int32_t i = 0; i < CharacterSceneGroup::kAvatars; ++i)
      if (CSelectedManAvator* avatar = Acting(group.get(), i)) avatar->GetActor()->SetHighlighted(groupKey == key);
  }
}

void CharacterSceneGroups::RotateCharacter(float degrees, int32_t index, int32_t key) {
  // Each turn adds to the actor's current yaw, so a single NaN would carry over into every later
  // turn.
  if (!std::isfinite(degrees)) return;
  CSelectedManAvator* avatar = Acting(Find(key), index);
  if (!avatar) return;
  GeActor* actor = avatar->GetActor();
  // The sum is passed on without wrapping: a yaw of 350 turned by 20 is handed over as 370.
  actor->SetFacingDegrees(actor->GetYawDegrees() + degrees, true);
}

void CharacterSceneGroups::RestoreFacing(int32_t key) {
  const CharacterSceneGroup* group = key == 0 ? nullptr : Find(key);
  if (!group) return;
  for (int32_t i = 0; i < CharacterSceneGroup::kAvatars; ++i)
    if (CSelectedManAvator* avatar = Acting(group, i)) BackToStoredFacing(*group, i, *avatar);
}

void CharacterSceneGroups::ScheduleShow(int32_t key, int32_t index, int32_t nextKey, int32_t nextIndex) {
  if (CSelectedManAvator* avatar = Acting(Find(key), index)) {
    // Stopped before hiding, so that no cinematic goes on for a character that is being taken
    // away.
    StopCinematicsOf(*avatar);
    ShowActor(avatar->GetActor(), false);
  }
  // Scheduled even when there was no character to hide. The next key and index are not checked
  // here but in ShowScheduled, when the delay has passed.
  AddShowTask(nextKey, nextIndex, kShowDelay);
}

void CharacterSceneGroups::ShowScheduled(int32_t key, int32_t index) {
  if (key == 0 || !IsSlot(index)) return;
  const CharacterSceneGroup* group = Find(key);
  CSelectedManAvator* avatar = Acting(group, index);
  if (!avatar) return;
  StopCinematicsOf(*avatar);
  // The character may have been turned by RotateCharacter when it was last shown, so it gets its
  // stored facing back before it appears.
  BackToStoredFacing(*group, index, *avatar);
  // The current key changes only here, so during the delay GetCurrentKey still names the earlier
  // group.
  ShowGroup(key, index, true);
  FadeInFromZero(avatar->GetActor());
}

// ---- the controller's picks

int32_t CharacterSceneController::PickGroup(int32_t x, int32_t y) {
  GeSceneModule* scene = GeSceneModuleImpl::Peek();
  GeSceneMapImpl* map = scene ? scene->GetSceneMap() : nullptr;
  if (!m_groups || !map || !m_loaded) return 0;
  const MapPickResult hit = map->PickAtScreen(x, y, true);
  // The hit's actor is read only for kind 1. An actor outside the career groups gives 0 as well,
  // the same answer as a miss.
  return hit.kind == 1 ? m_groups->FindKeyOfActor(hit.actor) : 0;
}

int32_t CharacterSceneController::PickAndHighlight(int32_t x, int32_t y) {
  const int32_t key = PickGroup(x, y);
  if (m_groups) m_groups->Highlight(key);
  return key;
}

void CharacterSceneController::HighlightGroup(int32_t key) {
  if (m_groups) m_groups->Highlight(key);
}
