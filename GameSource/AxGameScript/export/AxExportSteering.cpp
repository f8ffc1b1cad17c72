/*
 * Turns script calls into single operations on the local player, the interface, the other-player
 * shield and the scene camera. Each function fetches its object afresh and keeps no pointer
 * between calls, so a call made when the world or scene is gone simply ends. Targeting goes
 * through the player's SetTarget and the arrow through SetSceneTarget. Setting a target can run
 * scripts, so code that continues afterwards must look its objects up again.
 */
#include "GameSource/AxGameScript/export/AxExportSteering.h"

#include <cmath>

#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "engine/scene/GeSceneModule.h"
#include "ui/framework/GeUIModuleImpl.h"

namespace ax_steering {

// AxPickNpcById accepts only records of this kind; any other kind is refused before the target
// changes.
constexpr int32_t kStaticNpcKind = 2;
// Action states in which a walk is not started (dying, dying in flight).
constexpr int32_t kNoWalkStates[] = {6, 16};

ManMng* Players() {
  MainWorldState* world = MainWorldState::Instance();
  return world ? world->GetPlayerManager() : nullptr;
}

GeSceneCameraImpl* SceneCamera() {
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  return scene ? scene->GetSceneCamera() : nullptr;
}

}  // namespace ax_steering

void AxPickNearestTarget() {
  MainWorldState* world = MainWorldState::Instance();
  ManPlayer* player = GetMainPlayer();
  if (!world || !player) return;
  Unit* candidate = world->PickTabTarget();
  // The pick may call scripts: the player is looked up again.
  player = GetMainPlayer();
  if (candidate && player && candidate->IsSelectable()) player->SetTarget(candidate->GetId(), false);
}

void AxSetTargetId(AxIdType id) {
  if (ManPlayer* player = GetMainPlayer()) player->SetTarget(id.ToValue(), false);
}

// The arrow needs a starting position even when the id finds no unit, so the player's own position
// stands in. The target id is stored either way.
void AxSetSceneTargetById(AxIdType id, const std::string& arrowModel) {
  ManPlayer* player = GetMainPlayer();
  if (!player) return;
  const uint64_t target = id.ToValue();
  const Unit* unit = FindAnyUnitById(target);
  player->SetSceneTarget(new NormalSceneTarget(target, (unit ? unit : player)->GetPosition(), arrowModel));
}

void AxSetSceneTargetByPos(const GePoint3& position, const std::string& arrowModel) {
  ManPlayer* player = GetMainPlayer();
  // One NaN or infinite coordinate refuses the whole call, and the previous arrow stays.
  if (!player || !std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) return;
  player->SetSceneTarget(new NormalSceneTarget(SceneTarget::kPointTargetId, position, arrowModel));
}

void AxClearSceneTarget() {
  if (ManPlayer* player = GetMainPlayer()) player->SetSceneTarget(nullptr);
}

bool AxPickNpcById(AxIdType id) {
  ManPlayer* player = GetMainPlayer();
  const uint64_t npcId = id.ToValue();
  Unit* npc = player ? FindUnitById(npcId) : nullptr;
  const GeNPCData* data = npc ? FindNPCData(npcId) : nullptr;
  if (!data || data->GetKind() != ax_steering::kStaticNpcKind) return false;
  player->SetTarget(npcId, false);
  // The target event may run scripts that end the stay.
  player = GetMainPlayer();
  npc = FindUnitById(npcId);
  // The target is already set here, so the answer stays true even if the player or the NPC has
  // gone; only the walk is dropped.
  if (!player || !npc) return true;
  const int32_t state = player->GetActionStateId();
  // In state 6, for example, the NPC stays targeted and the answer is true, but no approach
  // begins.
  for (int32_t blocked : ax_steering::kNoWalkStates)
    if (state == blocked) return true;
  player->ApproachNpc(npcId, npc->GetPosition());
  return true;
}

void AxSwitchHideOtherPlayer() {
  if (ManMng* players = ax_steering::Players()) players->GetShieldInspector().CycleMode();
}

void AxSwitchAllUIVisible() {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  // Without a root window the enabled state is left as it was.
  if (ui && ui->GetRootWindow()) ui->SetEnabled(ui->IsEnabled() ? 0 : 1);
}

bool AxSetCameraMoveState(bool move, bool closer) {
  GeSceneCameraImpl* camera = ax_steering::SceneCamera();
  return camera && camera->SetZoomState(move, closer);
}

void AxSetCameraYawState(bool turn, bool positive) {
  if (GeSceneCameraImpl* camera = ax_steering::SceneCamera()) camera->SetYawState(turn, positive);
}

// ---- hot keys

AxAcceleratorDesc AxGetAcceleratorDesc() { return AxAcceleratorSupport::Instance().GetCurrent(); }
