// The map logic's pick under a screen point.
#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "engine/scene/GeChunkGroundPick.h"
#include "engine/scene/GeScene.h"
#include "engine/scene/GeSceneModule.h"

namespace {
constexpr float kPlayerPickTolerance = 3.0f;
}  // namespace

// The scene map's own pick comes first. The player is tested separately, by a ray with tolerance
// 3.0, only when objects were asked for, the map's answer is not already kind 1 and includePlayer
// is set.
MapPickResult AxMapLogic::PickAtCursor(int32_t x, int32_t y, bool pickObjects, bool includePlayer) const {
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  GeSceneMapImpl* map = scene ? scene->GetSceneMap() : nullptr;
  if (!map) return MapPickResult();
  MapPickResult result = map->PickAtScreen(x, y, pickObjects);
  if (!pickObjects || result.kind == 1 || !includePlayer) return result;
  GeActor* player = scene->GetFocusActor();
  GePoint3 origin, direction;
  if (player && scene->ScreenToRay(x, y, origin, direction) &&
      PickActorByRay(origin, direction, player, kPlayerPickTolerance)) {
    // Only kind and actor are overwritten; every other field keeps the map pick's value.
    result.kind = 1;
    result.actor = player;
  }
  return result;
}
