/*
 * Publishes the latest reader made as the current one and opens the map file afresh for each
 * request, placed at an offset from the stored header.
 */
#include "engine/scene/MapDescriptionReader.h"

#include "engine/fs/GeFileSystem.h"

namespace {
MapDescriptionReader* g_current = nullptr;
}

MapDescriptionReader::MapDescriptionReader() { g_current = this; }

MapDescriptionReader::~MapDescriptionReader() {
  // Only the current reader withdraws itself; an older one leaves its successor in place.
  if (g_current == this) g_current = nullptr;
}

MapDescriptionReader* MapDescriptionReader::GetCurrent() { return g_current; }

void MapDescriptionReader::Clear() {
  m_path.clear();
  m_bodyOffset = 0;
  m_chunkCount = 0;
  m_chunkOffsets.reset();
  m_chunksPerRow = 0;
  m_chunkRows = 0;
}

namespace {

GeFile* OpenAt(const std::string& path, uint32_t offset) {
  // Seek takes a signed 32-bit offset, so a larger one would turn negative.
  if (path.empty() || offset > uint32_t(INT32_MAX)) return nullptr;
  std::unique_ptr<GeFile> file(GeFileSystem::OpenRead(path.c_str(), 0));
  if (!file || file->Seek(0, int32_t(offset)) != 0) return nullptr;
  // The caller owns the returned file.
  return file.release();
}

}  // namespace

GeFile* MapDescriptionReader::OpenBody() const { return OpenAt(m_path, m_bodyOffset); }

GeFile* MapDescriptionReader::OpenChunkRecord(int32_t row, int32_t column) const {
  // A column past the row would name a chunk of the next row.
  if (row < 0 || column < 0 || column >= m_chunksPerRow) return nullptr;
  // With 10 chunks per row, row 2 and column 3 give 23. The 64-bit product cannot overflow.
  const int64_t index = int64_t(row) * m_chunksPerRow + column;
  if (index >= int64_t(m_chunkCount)) return nullptr;
  return OpenAt(m_path, m_chunkOffsets[size_t(index)]);
}
