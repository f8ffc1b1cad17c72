// The client logic of one map. So far only the entity groups that follow the terrain chunks:
// entities created for a chunk are filed under its key and leave with it.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "engine/util/GeMapChunkHooks.h"

class AxMapLogic : public GeMapChunkEntities {
public:
  AxMapLogic() = default;
  AxMapLogic(const AxMapLogic&) = delete;
  AxMapLogic& operator=(const AxMapLogic&) = delete;
  ~AxMapLogic() override = default;

  // Without the map's model records (read with its logic file) nothing is created.
  void CreateEntitiesInChunk(int32_t column, int32_t row) override;
  // Forgets the chunk's group; the entities go with the entity manager.
  void RemoveEntitiesInChunk(int32_t column, int32_t row) override;
  // Reaches the group's entities that the entity manager still finds.
  void UpdateEntitiesInChunk(int32_t column, int32_t row, int32_t state) override;

private:
  std::map<uint32_t, std::vector<int64_t>> m_chunkGroups;
};
