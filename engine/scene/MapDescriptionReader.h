// The process-wide reader of map description files (".gmcf"): keeps the header of the map being
// loaded (path, body offset, chunk offsets) and opens the body or a chunk record again from it.
// The game module makes one at start and deletes it at shutdown; without one no map loads.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

class GeFile;

class MapDescriptionReader {
public:
  // Becomes the current reader.
  MapDescriptionReader();
  // Stops being the current reader.
  ~MapDescriptionReader();
  MapDescriptionReader(const MapDescriptionReader&) = delete;
  MapDescriptionReader& operator=(const MapDescriptionReader&) = delete;

  static MapDescriptionReader* GetCurrent();

  // Forgets the header: empty path, counts 0, offsets freed.
  void Clear();

  // The file again, at the body offset; null when it cannot be opened or sought.
  GeFile* OpenBody() const;
  // The file at the chunk's record; null for a chunk outside the header's table.
  GeFile* OpenChunkRecord(int32_t row, int32_t column) const;

  const std::string& GetPath() const { return m_path; }
  uint32_t GetBodyOffset() const { return m_bodyOffset; }
  uint32_t GetChunkCount() const { return m_chunkCount; }
  uint32_t GetChunkOffset(uint32_t index) const { return index < m_chunkCount ? m_chunkOffsets[index] : 0; }
  int32_t GetChunksPerRow() const { return m_chunksPerRow; }
  int32_t GetChunkRows() const { return m_chunkRows; }

private:
  friend class GeSceneMapImpl;  // ReadConfigFile fills the header

  std::string m_path;
  uint32_t m_bodyOffset = 0;
  uint32_t m_chunkCount = 0;
  std::unique_ptr<uint32_t[]> m_chunkOffsets;
  int32_t m_chunksPerRow = 0;
  int32_t m_chunkRows = 0;
};
