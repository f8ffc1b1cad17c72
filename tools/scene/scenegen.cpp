// Writes the sample data of the character selection scene: scenegen <sample folder>. The ground
// map "ground_CJJ" (a flat description with four chunks of flat terrain, its walk cells and its
// logic files) under "Data\Map", the terrain effects its chunks ask for (effect source in one plain colour) under
// "Shader\Shader1D" … "Shader\Shader3D", and the groups file "CameraAnim.data" (the overview and
// five career groups) under "Data\Config".
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/scene/CameraAnimWriter.h"
#include "tools/map/ChunkWriter.h"
#include "tools/map/GmcfWriter.h"
#include "tools/map/LogicFileWriter.h"
#include "tools/map/TerrainEffectWriter.h"

namespace {

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && ok;
}

bool WriteText(const std::string& path, const std::string& text) {
  return WriteFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

constexpr float kMapSize = 4000.0f;
constexpr float kCentre = kMapSize / 2.0f;
constexpr float kChunkSize = kMapSize / 2.0f;

// A chunk of the 2 x 2 grid: its box and a flat terrain record at height 0 (blend mode 0).
gmcfwrite::Bytes GroundChunk(uint32_t column, uint32_t row) {
  trrwrite::Trr trr;
  trr.column = column;
  trr.row = row;
  trr.heights.assign(289, 0.0f);
  const GePoint3 centre{(float(column) + 0.5f) * kChunkSize, (float(row) + 0.5f) * kChunkSize, 0.0f};
  return chunkwrite::ChunkWriter()
      .Box(centre, {kChunkSize / 2, kChunkSize / 2, 1000.0f})
      .Record(chunkfmt::kTerrain, trr.Payload())
      .Build();
}

bool WriteTerrainEffects(const std::string& root) {
  for (const char* level : {"Shader1D", "Shader2D", "Shader3D"})
    for (const char* name : terrainfx::kNames)
      if (!WriteText(root + "/Shader/" + level + "/" + name + ".fxo", terrainfx::Effect(name, terrainfx::kSampleGround[0], terrainfx::kSampleGround[1],
                                                                                     terrainfx::kSampleGround[2])))
        return false;
  return true;
}

// The overview looks over the ground from the south; the five careers stand in a row, each seen
// from 600 units south of its place, its characters facing the camera (identity rotations give
// the facing (0, -1)).
std::vector<uint8_t> GroupsFile() {
  CameraAnimWriter writer;
  CameraAnimWriter::Group overview;
  overview.key = 0;
  overview.lookAt = GePoint3{kCentre, kCentre, 0};
  overview.cameraPos = GePoint3{kCentre, kCentre - 1800, 900};
  overview.avatarPos = overview.lookAt;
  writer.Add(overview);
  for (int32_t key = 1; key <= 5; ++key) {
    CameraAnimWriter::Group g;
    g.key = key;
    const float x = kCentre + 500.0f * float(key - 3);
    g.avatarPos = GePoint3{x, kCentre, 0};
    g.lookAt = GePoint3{x, kCentre, 90};
    g.cameraPos = GePoint3{x, kCentre - 600, 160};
    writer.Add(g);
  }
  writer.Settings(1500, 40, 1.0f, GePoint3{kCentre, kCentre, 0});
  return writer.Bytes();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: scenegen <sample folder>\n");
    return 2;
  }
  const std::string root = argv[1];
  const std::string map = root + "/Data/Map/ground_CJJ/";
  gmcfwrite::GmcfWriter description;
  description.MapInfo(kMapSize, kChunkSize, 100.0f)
      .Heights(2, 2, std::vector<float>(4, 0.0f))
      .Chunk(GroundChunk(0, 0))
      .Chunk(GroundChunk(1, 0))
      .Chunk(GroundChunk(0, 1))
      .Chunk(GroundChunk(1, 1));
  const bool ok =
      WriteFile(map + "ground_CJJ.gmcf", description.Build()) &&
      WriteFile(map + "ground_CJJ.cwl", gmcfwrite::CwlWriter(2, std::vector<uint8_t>(4, 1))) &&
      WriteFile(map + "0.logic", LogicFileWriter::Designer("ground_CJJ.alogic").End().Bytes()) &&
      WriteFile(map + "ground_CJJ.alogic", LogicFileWriter::Artist().End().Bytes()) &&
      WriteTerrainEffects(root) && WriteFile(root + "/Data/Config/CameraAnim.data", GroupsFile());
  if (!ok) std::fprintf(stderr, "scenegen: cannot write the selection scene's files under %s\n", root.c_str());
  return ok ? 0 : 1;
}
