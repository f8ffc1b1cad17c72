/*
 * Works out where the guide arrow points and tells the scripts about a new target. Targets are
 * kept as ids and looked up again on each use, so a unit that has gone is simply not found. Both
 * kinds of target take their height from the local player, and so have no position without one.
 */
#include "GameSource/ZQGameLib/units/SceneTargets.h"

#include <cmath>

#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/quests/ZQQuestInstanceManager.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "GameSource/ZQGameLib/units/UnitServices.h"
#include "engine/entity/GeEntityModule.h"
#include "engine/modules/GeLuaCall.h"

namespace {

// Entities first, then NPCs, then players, as the world's FindAnyUnitById.
Unit* SceneTargetUnit(uint64_t id) {
  // Zero means no target and the all-ones id marks a bare point, so neither may reach the lookups.
  if (id == 0 || id == SceneTarget::kPointTargetId) return nullptr;
  if (Unit* entity = FindPlayerEntity(id)) return entity;
  if (Unit* npc = FindPlayerNpc(id)) return npc;
  return FindPlayerOther(id);
}

const Unit* SceneTargetPlayer() {
  AxObjectManager* objects = GetUnitObjectManager();
  const uint64_t id = GetMainPlayerId();
  AxLogicObject* object = objects && id ? objects->FindById(id) : nullptr;
  // The class check guards the downcast; an object of another class, or none, gives null.
  return IsKindOf(object, ManPlayer::kClassDesc) ? static_cast<const Unit*>(object) : nullptr;
}

void FireSceneTargetEvent(const char* name, uint64_t id) {
  GeLuaCall("FireEvent").CallStringIdType(name, AxIdType::FromValue(id));
}

}  // namespace

SceneTarget::SceneTarget(uint64_t targetId, const std::string& arrowModel)
    : m_targetId(targetId), m_arrowModel(arrowModel) {}

SceneTarget::~SceneTarget() {
  if (!m_marker) return;
  Unit* unit = SceneTargetUnit(m_targetId);
  // The unit may have gone since the marker was set, in which case only the reference is dropped.
  if (GeActor* actor = unit ? unit->GetActor() : nullptr) actor->DetachEffect(m_marker.Get());
  m_marker.Release();
}

void SceneTarget::SetMarker(GeEffect* effect) { m_marker = effect; }

bool SceneTarget::CreateArrow(GeEntityPtr& out) const {
  GeEntityModule* module = GetGeEntityModule();
  if (!module || m_arrowModel.empty()) {
    out.Release();
    return false;
  }
  GeEffect::NifDesc desc;
  desc.modelFile = m_arrowModel;
  out = module->CreateEffect(desc, 0);
  return bool(out);
}

// ---- NormalSceneTarget

NormalSceneTarget::NormalSceneTarget(uint64_t targetId, const GePoint3& position, const std::string& arrowModel)
    : SceneTarget(targetId, arrowModel), m_last(position) {}

bool NormalSceneTarget::GetPosition(GePoint3& out) {
  const Unit* player = SceneTargetPlayer();
  if (!player) return false;
  const float height = player->GetPosition().z;
  const Unit* unit = SceneTargetUnit(GetTargetId());
  // A hidden or missing unit leaves m_last alone, and a bare point keeps its constructor position
  // this way. With the unit at (100, 200, 50) and the player at height 30 the result is (100, 200,
  // 30); once the unit hides, x and y stay and z follows the player.
  if (unit && unit->IsVisible()) {
    const GePoint3 at = unit->GetPosition();
    m_last = GePoint3{at.x, at.y, height};
  }
  out = GePoint3{m_last.x, m_last.y, height};
  return true;
}

void NormalSceneTarget::Announce() { FireSceneTargetEvent("SceneTargetSet", GetTargetId()); }

// ---- COCQuestTarget

bool COCQuestTarget::GetPosition(GePoint3& out) {
  const Unit* player = SceneTargetPlayer();
  const ZQQuestInstanceManager* quests = player ? GetActiveQuestInstanceManager() : nullptr;
  float x = 0.0f, y = 0.0f;
  // The quest lookup stands last so that it runs only with a manager and a target id; out is
  // written only after it succeeds.
  if (!quests || GetTargetId() == 0 || !quests->GetCOCTaskTarget(x, y)) return false;
  out = GePoint3{x, y, player->GetPosition().z};
  return true;
}

void COCQuestTarget::Announce() { FireSceneTargetEvent("COCAttachArrow", GetTargetId()); }
