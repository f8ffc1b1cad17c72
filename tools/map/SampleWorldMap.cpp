#include "tools/map/SampleWorldMap.h"

#include <sys/stat.h>

#include <cstdio>
#include <vector>

#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/GeTableRegistry.h"
#include "tools/map/ChunkWriter.h"
#include "tools/map/GmcfWriter.h"
#include "tools/map/LogicFileWriter.h"
#include "tools/map/TerrainEffectWriter.h"
#include "tools/map/TrrWriter.h"
#include "tools/map/WorldRouteWriter.h"
#include "tools/rbin/RbinTableWriter.h"

namespace mapgen {
namespace {

// The walk grid: 64 x 64 free cells of 104 units; the scene map covers the same square in
// 2 x 2 chunks.
constexpr int32_t kCells = 64;
constexpr float kMapSize = kCells * 104.0f;
constexpr float kGroundHeight = 0.0f;
constexpr uint32_t kChunksPerRow = 2;

// Chunk (column, row): its box over the terrain's square and a flat terrain record at the ground
// height. The terrain draws through the effects "MSTerrian…" that scenegen writes for the sample
// data; its layers name no files, so they bind the empty layer map.
gmcfwrite::Bytes GroundChunk(uint32_t column, uint32_t row) {
  constexpr float side = terrainfx::kChunkSide;
  trrwrite::Trr trr;
  trr.column = column;
  trr.row = row;
  trr.heights.assign(289, kGroundHeight);
  const GePoint3 centre{(float(column) + 0.5f) * side, (float(row) + 0.5f) * side, kGroundHeight};
  return chunkwrite::ChunkWriter()
      .Box(centre, {side / 2, side / 2, 1000.0f})
      .Record(chunkfmt::kTerrain, trr.Payload())
      .Build();
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  const std::string temp = path + ".tmp";
  FILE* f = std::fopen(temp.c_str(), "wb");
  bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (f) ok = std::fclose(f) == 0 && ok;
  ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    std::remove(temp.c_str());
    error = "cannot write " + path;
  }
  return ok;
}

// The world translate table: an NPC transfer from the sample world to its neighbour map and back,
// and one in-map transfer across the sample world.
std::vector<uint8_t> SampleWorldRoutes() {
  using Rec = WorldRouteWriter::Record;
  return WorldRouteWriter()
      .AddMap(kSampleWorldMapId)
      .World(Rec{3000, 3000, worldroute::kNpcTransfer, 0, kSampleRouteNpcTemplate, kSampleRouteNpcFunction,
                 kSampleNeighbourMapId, 1200, 1200, {0}})
      .Local(Rec{1000, 1000, worldroute::kTransfer3, 0, 0, 0, kSampleWorldMapId, 5500, 5500})
      .AddMap(kSampleNeighbourMapId)
      .World(Rec{1000, 1000, worldroute::kNpcTransfer, 0, kSampleRouteNpcTemplate, kSampleRouteNpcFunction,
                 kSampleWorldMapId, 3200, 3200, {0}})
      .Build();
}

}  // namespace

bool WriteSampleWorldMap(const std::string& dataDir, std::string& error) {
  const std::string folder = dataDir + "Map/" + kSampleWorldFolder + "/";
  ::mkdir(folder.c_str(), 0755);
  gmcfwrite::GmcfWriter description;
  // The height grid spans every chunk (65 x 65 points, 104 apart), so the chunks' ground picks.
  description.MapInfo(kMapSize, kMapSize / kChunksPerRow, 100.0f)
      .Heights(65, 65, std::vector<float>(65 * 65, kGroundHeight));
  for (uint32_t row = 0; row < kChunksPerRow; ++row)
    for (uint32_t column = 0; column < kChunksPerRow; ++column) description.Chunk(GroundChunk(column, row));
  const LogicPayload sounds =
      SoundChunkWriter().Zone(kSampleWorldMusic, true, false, int32_t(kMapSize / 2), int32_t(kMapSize / 2), 2000).Build();
  const std::string artist = std::string(kSampleWorldFolder) + ".lgc";
  if (!WriteFile(folder + kSampleWorldFolder + ".gmcf", description.Build(), error) ||
      !WriteFile(folder + kSampleWorldFolder + ".cwl",
                 gmcfwrite::CwlWriter(kCells, std::vector<uint8_t>(size_t(kCells) * kCells, 0)), error) ||
      !WriteFile(folder + "0.logic", LogicFileWriter::Designer(artist).Chunk(logicfile::kAreaMusic, sounds).End().Bytes(),
                 error) ||
      !WriteFile(folder + artist, LogicFileWriter::Artist().End().Bytes(), error))
    return false;
  const std::string config = dataDir + "Config/";
  ::mkdir(config.c_str(), 0755);
  if (!WriteFile(config + worldroute::kFileName, SampleWorldRoutes(), error)) return false;

  const GeTableRow* row = FindTableRowById(AxMapInfoTable::kTableId);
  if (!row) {
    error = "no map table in the catalogue";
    return false;
  }
  rbin::RbinTableWriter maps(*row);
  const size_t r = maps.AddRecord();
  maps.PutI32(r, 0, kSampleWorldMapId);
  maps.PutText(r, 16, kSampleWorldFolder);
  maps.PutText(r, 24, "墨川");
  maps.PutI32(r, 68, int32_t(kMapSize));
  return WriteFile(dataDir + "Table/" + row->file, maps.Build(false), error);
}

}  // namespace mapgen
