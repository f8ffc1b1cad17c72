/*
 * Gives controllers a target that stores just an id and looks the character up on each question,
 * so a target may outlive its character.
 */
#include "GameSource/ZQGameLib/session/CtrlTargetManager.h"

#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/units/Unit.h"
#include "engine/entity/GeEntity.h"
#include "scenegraph/core/scene/NiAVObject.h"

bool CZQCtrlTarget::GetPosition(GePoint3& out, float heightOffset) {
  Unit* unit = FindUnitById(m_id);
  if (!unit) return false;
  if (GeActor* actor = unit->GetActor())
    if (NiAVObject* chest = actor->FindNode("P_Chest")) {
      // The height offset is not applied here; it serves the fallback, where the unit's own
      // position is the base.
      out = chest->GetWorldTranslate();
      return true;
    }
  out = unit->GetPosition();
  out.z += heightOffset;
  return true;
}

GePoint3 CZQCtrlTarget::GetFacing() {
  Unit* unit = FindUnitById(m_id);
  if (!unit) return GePoint3{};
  const GePoint facing = unit->GetFacing();
  return GePoint3{facing.x, facing.y, 0.0f};
}

NiPointer<CCMTControllerTargetIntf> CZQCtrlTargetManager::FindTarget(uint64_t id) {
  if (!FindUnitById(id)) return nullptr;
  return new CZQCtrlTarget(id);
}
