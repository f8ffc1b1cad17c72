/*
 * Turns a unit id and a source number into a screen point for the help tips. LocateHelpTipUnit
 * looks the unit up again on each call, so no pointer is kept between calls; installing registers
 * it with ZQHelpTipUnitTarget, and removing sets that locator to null.
 */
#include "GameSource/ZQGameLib/ui/HelpTipUnitLocator.h"

#include <cmath>

#include "GameSource/ZQGameLib/panels/ZQUIPanelHelpTip.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "engine/scene/GeSceneModule.h"

const Unit* FindHelpTipUnit(uint64_t id, int32_t source) {
  if (id == 0) return nullptr;
  switch (source) {
    case 0: return FindUnitById(id);
    case 1: {
      const auto* entity = dynamic_cast<const AxPickableEntity*>(FindEntityById(id));
      return entity && entity->CanActivate() ? entity : nullptr;
    }
    default: return nullptr;
  }
}

bool LocateHelpTipUnit(uint64_t id, int32_t source, float height, float& x, float& y) {
  const Unit* unit = FindHelpTipUnit(id, source);
  GeSceneModule* scene = unit ? GeSceneModuleImpl::Peek() : nullptr;
  // A NaN or infinite height is refused before it reaches the projection, and x and y stay as they
  // were.
  if (!scene || !std::isfinite(height)) return false;
  const GePoint3& at = unit->GetPosition();
  return scene->ProjectToScreen(GePoint3{at.x, at.y, at.z + height}, x, y);
}

void InstallHelpTipUnitLocator() { ZQHelpTipUnitTarget::SetLocator(&LocateHelpTipUnit); }

void RemoveHelpTipUnitLocator() { ZQHelpTipUnitTarget::SetLocator(nullptr); }
