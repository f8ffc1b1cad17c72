#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"

void AxMapLogic::CreateEntitiesInChunk(int32_t, int32_t) {
  // The model records come with the logic file's reader; until then no chunk has entities.
}

void AxMapLogic::RemoveEntitiesInChunk(int32_t column, int32_t row) { m_chunkGroups.erase(MakeMapChunkKey(column, row)); }

void AxMapLogic::UpdateEntitiesInChunk(int32_t, int32_t, int32_t) {
  // No entity manager holds map entities yet.
}
