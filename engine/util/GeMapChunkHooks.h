// Map-chunk hooks: the scene's chunk loader reports terrain chunks here, and they reach the
// entities that the current map logic attaches to chunks, without the scene knowing the game
// layer. The game layer installs the accessor of its current map logic.
#pragma once
#include <cstdint>

// What the hooks need of a map logic: its three chunk operations.
class GeMapChunkEntities {
public:
  virtual ~GeMapChunkEntities() = default;
  // Creates the entities that lie in the chunk and files their ids under the chunk's key.
  virtual void CreateEntitiesInChunk(int32_t column, int32_t row) = 0;
  // Removes the entities filed under the chunk's key and forgets the key.
  virtual void RemoveEntitiesInChunk(int32_t column, int32_t row) = 0;
  // Passes the state to every entity filed under the chunk's key that still exists.
  virtual void UpdateEntitiesInChunk(int32_t column, int32_t row, int32_t state) = 0;
};

// The key a chunk is filed under: the column in the high 16 bits, the row's low 16 bits below.
inline uint32_t MakeMapChunkKey(int32_t column, int32_t row) {
  return (static_cast<uint32_t>(column) << 16) | (static_cast<uint32_t>(row) & 0xFFFFu);
}

// The current map logic, or null outside a map. Until one is installed there is none.
using GeCurrentMapLogicGetter = GeMapChunkEntities* (*)();
void SetCurrentMapLogicGetter(GeCurrentMapLogicGetter getter);

// Each asks for the current map logic and does nothing without one.
void NotifyMapChunkLoaded(int32_t column, int32_t row);    // after a chunk has been built
void NotifyMapChunkReleased(int32_t column, int32_t row);  // when a chunk is destroyed
void SetMapChunkEntitiesState(int32_t column, int32_t row, int32_t state);
