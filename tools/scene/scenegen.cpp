// Writes the sample data of the character selection scene and the effects of the sample maps:
// scenegen <sample folder>. The ground map "ground_CJJ" (four chunks of the sample world's layered
// ground, level where the roles stand and rising to hills behind them, its walk cells and its
// logic files, the artist file with the scene's sun, fog and sky) under "Data\Map", the terrain,
// sky and weather effects (effect source) under "Shader\Shader1D" … "Shader\Shader3D", and the
// groups file "CameraAnim.data" (the overview and five career groups) under "Data\Config".
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/scene/CameraAnimWriter.h"
#include "tools/map/ChunkWriter.h"
#include "tools/map/GmcfWriter.h"
#include "tools/map/LogicFileWriter.h"
#include "tools/map/EnvChunkWriter.h"
#include "tools/map/EnvironmentEffectWriter.h"
#include "tools/map/SampleTerrain.h"
#include "tools/map/SampleWorldMap.h"
#include "tools/map/TerrainEffectWriter.h"
#include "tools/map/WaterGrassEffectWriter.h"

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

float Smoothstep(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// Level grass where the roles stand, earth under them, hills of stone and grass rising behind.
mapgen::GroundStyle SelectionStyle() {
  mapgen::GroundStyle style;
  style.height = [](float x, float y) {
    const float rise = Smoothstep(kCentre + 900.0f, kCentre + 4000.0f, y);
    return rise * (420.0f + 120.0f * std::sin(x / 700.0f) + 80.0f * std::cos(x / 310.0f + y / 500.0f));
  };
  style.layers = [](float x, float y, float& earth, float& stone) {
    const float dx = (x - kCentre) / 1500.0f, dy = (y - kCentre) / 220.0f;
    earth = 1.0f - Smoothstep(0.7f, 1.0f, dx * dx + dy * dy);
    stone = Smoothstep(kCentre + 1800.0f, kCentre + 3200.0f, y) * (0.5f + 0.5f * std::sin(x / 450.0f));
  };
  const float* s = mapgen::kMeadowSetting.data();
  const float length = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
  for (int i = 0; i < 3; ++i) style.towardSun[i] = s[i] / length;
  return style;
}

bool WriteEffects(const std::string& root) {
  for (const char* level : {"Shader1D", "Shader2D", "Shader3D"}) {
    const std::string folder = root + "/Shader/" + level + "/";
    for (const char* name : terrainfx::kNames) {
      if (!WriteText(folder + name + ".fxo", terrainfx::Effect(name))) return false;
      if (std::string(name).find("Lod") != std::string::npos) continue;
      if (!WriteText(folder + name + terrainfx::kComposeSuffix + ".fxo", terrainfx::ComposeEffect(name)) ||
          !WriteText(folder + name + terrainfx::kComposedSuffix + ".fxo", terrainfx::ComposedEffect(name)))
        return false;
    }
    for (const char* name : terrainfx::kLowestNames)
      if (!WriteText(folder + name + ".fxo", terrainfx::Effect(name))) return false;
    for (const char* name : terrainfx::kProjectedDecalNames)
      if (!WriteText(folder + name + ".fxo", terrainfx::ProjectedDecalEffect(name))) return false;
    for (const char* name : envfx::kSkyNames)
      if (!WriteText(folder + name + ".fxo", envfx::Sky(name))) return false;
    for (const char* name : envfx::kWeatherNames)
      if (!WriteText(folder + name + ".fxo", envfx::Weather(name, mapgen::kRainStartY))) return false;
    for (const char* name : waterfx::kWaterNames)
      if (!WriteText(folder + name + ".fxo", waterfx::Water(name))) return false;
    for (const char* name : waterfx::kGrassNames)
      if (!WriteText(folder + name + ".fxo", waterfx::Grass(name))) return false;
  }
  // The decals' materials, which the shader libraries load with the S folder at start-up.
  for (const char* level : {"Shader1S", "Shader2S", "Shader3S"}) {
    const std::string folder = root + "/Shader/" + level + "/";
    for (const char* name : terrainfx::kDecalNames)
      if (!WriteText(folder + name + ".fxo", terrainfx::DecalEffect(name))) return false;
  }
  return true;
}

// The selection scene's sun and fog (the sample world's meadow, one region) and its sky.
std::vector<uint8_t> ArtistFile() {
  auto payload = [](const EnvChunkWriter& chunk) { return LogicPayload().Append(chunk.Bytes()); };
  return LogicFileWriter::Artist()
      .Chunk(logicfile::kSunFog, payload(EnvChunkWriter::SunFog({mapgen::kMeadowSetting}, 1, {0})))
      .Chunk(logicfile::kSky1, payload(EnvChunkWriter::SkyV1(mapgen::kSkyFile, 180.0f, 5000.0f, 10.0f, 1.0f)))
      .End()
      .Bytes();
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
  const mapgen::GroundStyle style = SelectionStyle();
  gmcfwrite::GmcfWriter description;
  description.MapInfo(kMapSize, kChunkSize, 100.0f)
      .Heights(2, 2, std::vector<float>(4, 0.0f))
      .Chunk(mapgen::GroundChunk(style, 0, 0, {}))
      .Chunk(mapgen::GroundChunk(style, 1, 0, {}))
      .Chunk(mapgen::GroundChunk(style, 0, 1, {}))
      .Chunk(mapgen::GroundChunk(style, 1, 1, {}));
  const bool ok =
      WriteFile(map + "ground_CJJ.gmcf", description.Build()) &&
      WriteFile(map + "ground_CJJ.cwl", gmcfwrite::CwlWriter(2, std::vector<uint8_t>(4, 1))) &&
      WriteFile(map + "0.logic", LogicFileWriter::Designer("ground_CJJ.alogic").End().Bytes()) &&
      WriteFile(map + "ground_CJJ.alogic", ArtistFile()) && WriteEffects(root) &&
      WriteFile(root + "/Data/Config/CameraAnim.data", GroupsFile());
  if (!ok) std::fprintf(stderr, "scenegen: cannot write the selection scene's files under %s\n", root.c_str());
  return ok ? 0 : 1;
}
