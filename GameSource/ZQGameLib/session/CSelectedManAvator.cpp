/*
 * Runs the pose cycle of one scene character by pairing actor sequences with cinematics.
 * OnSelected starts the entering pose with cinematic 0; when that sequence ends, OnAnimationEnd
 * moves the actor into the loop with cinematic 1, and OnUnselected chooses the pose that ends it.
 * The actor pointer lives in the base holder, while the names, running instances and player live
 * in m_cinematics. AttachActor has to come before the pose calls, which do nothing without an
 * actor.
 */
#include "GameSource/ZQGameLib/session/CSelectedManAvator.h"

#include "GameSource/ZQGameLib/session/CharacterSceneController.h"
#include "GameSource/ZQGameLib/session/CreateCharCinematics.h"
#include "engine/entity/GeEventSet.h"

AvatarCinematicSet::AvatarCinematicSet() : player(new CinematicPlayer(CinematicPlayer::kCreateCharacterMode)) {}

CSelectedManAvator::~CSelectedManAvator() { Destroy(); }

void CSelectedManAvator::Destroy() {
  if (m_destroyed) return;
  m_destroyed = true;
  // The order matters: the cinematics and the weapons let go while the actor still exists, and the
  // holder forgets it before the delete.
  if (GeActor* actor = GetActor()) {
    CreateCharCinematics::Instance().UnregisterActor(actor);
    // The weapons leave the actor before it goes.
    ReleaseWeapons();
    ForgetActor();
    delete actor;
  }
  for (NiPointer<UCinematicDataInstance>& instance : m_cinematics.running) {
    // Calls Stop here, where StopCinematics calls RequestStop, because the holder itself is going
    // away.
    if (instance) instance->Stop();
    instance = nullptr;
  }
  m_cinematics.player = nullptr;
  for (std::string& name : m_cinematics.names) name.clear();
}

void CSelectedManAvator::SetCinematicNames(const char* name0, const char* name1, const char* name2) {
  const char* names[AvatarCinematicSet::kSlots] = {name0, name1, name2};
  // A null name is stored as an empty string, since assigning a null pointer to std::string is
  // undefined.
  for (int i = 0; i < AvatarCinematicSet::kSlots; ++i) m_cinematics.names[i] = names[i] ? names[i] : "";
}

const std::string& CSelectedManAvator::GetCinematicName(int slot) const {
  static const std::string empty;
  return slot >= 0 && slot < AvatarCinematicSet::kSlots ? m_cinematics.names[slot] : empty;
}

UCinematicDataInstance* CSelectedManAvator::GetRunning(int slot) const {
  return slot >= 0 && slot < AvatarCinematicSet::kSlots ? m_cinematics.running[slot].Get() : nullptr;
}

void CSelectedManAvator::AttachActor(GeActor* actor) {
  if (!actor) return;
  const uint64_t id = CreateCharCinematics::Instance().RegisterActor(actor);
  if (m_cinematics.player) m_cinematics.player->SetOwnerId(id);
  SetActor(actor, m_cinematics.player);
}

void CSelectedManAvator::PlayCinematic(int slot) {
  if (slot < 0 || slot >= AvatarCinematicSet::kSlots) return;
  // Overwrites the slot without stopping what it held. OnSelected and OnUnselected therefore call
  // StopCinematics first, and slot 1 was emptied by OnSelected before the loop starts.
  m_cinematics.running[slot] =
      CreateCharCinematics::Instance().Play(GetActor(), m_cinematics.names[slot].c_str());
}

void CSelectedManAvator::StopCinematics() {
  for (NiPointer<UCinematicDataInstance>& instance : m_cinematics.running) {
    if (!instance) continue;
    instance->RequestStop();
    instance = nullptr;
  }
}

void CSelectedManAvator::Play(int32_t sequence) {
  if (GeActor* actor = GetActor()) actor->SetSequence(sequence);
}

void CSelectedManAvator::WeaponsPlay(int32_t first, int32_t second) {
  if (GeEffect* weapon = GetWeapon(0)) weapon->SetAnimation(0, first);
  if (GeEffect* weapon = GetWeapon(1)) weapon->SetAnimation(0, second);
}

void CSelectedManAvator::OnSelected() {
  if (!GetActor()) return;
  Play(kPoseEnterSelected);
  WeaponsPlay(kPoseEnterSelected, kPoseEnterSelected);
  SetWeaponStance(2);
  StopCinematics();
  PlayCinematic(0);
}

void CSelectedManAvator::OnUnselected(bool quick, bool leave) {
  CharacterSceneController* scene = GetCharacterSceneController();
  GeActor* actor = GetActor();
  if (!scene || !actor) return;
  StopCinematics();
  // Selection mode gives 2400 whatever leave says. Elsewhere, leave with the actor in 2200 gives
  // 2300, and the rest give 2000. The current sequence has to be read before Play replaces it.
  int32_t target = kPoseIdle;
  if (scene->GetMode() == CharacterSceneController::kModeSelection) {
    target = kPoseSelectionUnselected;
  } else if (leave && actor->GetPrimarySequence() == kPoseSelectedLoop) {
    StopCinematics();
    PlayCinematic(2);
    target = kPoseLeaveSelected;
  }
  Play(target);
  // With quick set and target 2000, the first weapon plays 100 and the second plays 2000.
  WeaponsPlay(quick ? kPoseWeaponReset : target, target);
  SetWeaponStance(2);
}

bool CSelectedManAvator::OnAnimationEnd(const GeEventRecord& event) {
  if (!GetActor()) return false;
  // The actor's own sequence drives the next step. Sequences other than these two change nothing
  // but still return true.
  if (event.sequence == kPoseEnterSelected) {
    Play(kPoseSelectedLoop);
    PlayCinematic(1);
  } else if (event.sequence == kPoseLeaveSelected) {
    Play(kPoseIdle);
  }
  return true;
}
