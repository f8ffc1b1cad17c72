/*
 * Forwards each chunk event to the map logic that the installed getter returns at that moment, and
 * drops the event when there is none.
 */
#include "engine/util/GeMapChunkHooks.h"

namespace {
GeCurrentMapLogicGetter g_currentMapLogic = nullptr;

GeMapChunkEntities* CurrentMapLogic() { return g_currentMapLogic ? g_currentMapLogic() : nullptr; }
}  // namespace

// Replaces any earlier getter; null uninstalls it, and later events are then ignored.
void SetCurrentMapLogicGetter(GeCurrentMapLogicGetter getter) { g_currentMapLogic = getter; }

void NotifyMapChunkLoaded(int32_t column, int32_t row) {
  if (GeMapChunkEntities* logic = CurrentMapLogic()) logic->CreateEntitiesInChunk(column, row);
}

void NotifyMapChunkReleased(int32_t column, int32_t row) {
  if (GeMapChunkEntities* logic = CurrentMapLogic()) logic->RemoveEntitiesInChunk(column, row);
}

void SetMapChunkEntitiesState(int32_t column, int32_t row, int32_t state) {
  if (GeMapChunkEntities* logic = CurrentMapLogic()) logic->UpdateEntitiesInChunk(column, row, state);
}
