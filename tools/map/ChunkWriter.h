// Writes terrain chunk records: "CBGN", tagged records (box, terrain, water, model sets,
// grass, any raw tag) and "CEND". Records can carry a wrong length on purpose.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/GeMapChunk.h"
#include "tools/map/GmcfWriter.h"
#include "tools/map/TrrWriter.h"

namespace chunkwrite {

using gmcfwrite::Bytes;

inline Bytes BoxPayload(GePoint3 centre, GePoint3 half) {
  return Bytes().F32(centre.x).F32(centre.y).F32(centre.z).F32(half.x).F32(half.y).F32(half.z);
}

// Format 5 terrain with two "defalut.dds" layers, a 2 × 2 blend map and a 4 × 4 texture.
inline Bytes TerrainPayload(uint32_t column, uint32_t row, uint32_t vertices = 289, bool holes = false) {
  trrwrite::Trr trr;
  trr.column = column;
  trr.row = row;
  trr.vertices = vertices;
  trr.blendMode = 1;
  if (holes) {
    trr.holeMarker = 0;
    trr.holes = {7, 7, 7};
  }
  return trr.Payload();
}

// p patches of a triangle each.
inline Bytes WaterPayload(uint32_t patches) {
  Bytes b;
  b.U32(patches);
  for (uint32_t i = 0; i < patches; ++i) b.U32(3).Fill(36).U32(1).Fill(6).U32(i);
  return b;
}

// One texture, then the models (paths given); the second has a compose rectangle and a light map.
inline Bytes ModelSetPayload(const std::vector<std::string>& paths) {
  Bytes b;
  b.U32(uint32_t(paths.size())).U32(1);
  b.U32(9).U32(4).U32(4).Fill(8);
  for (size_t i = 0; i < paths.size(); ++i) {
    b.Text("unused", 128).Text(paths[i], 128).U32(0);
    b.Fill(12 + 36).F32(1.0f).Fill(12 + 4 + 12).U32(1).U32(0);
    if (i == 1) {
      b.U32(1).U32(0).Fill(16).U32(1).U32(9).Fill(16);
    } else {
      b.U32(0).U32(0);
    }
  }
  return b;
}

// A placed model of a model set ("MFL2" or "ACT2"), every field of its record.
struct ModelRecord {
  std::string path;
  uint32_t kind = 1;
  GePoint3 position{0, 0, 0};
  float rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // row by row
  float scale = 1.0f;
  float colourA[3] = {1, 1, 1};  // the "ModelMaterial" tint
  float colourB[3] = {1, 1, 1};  // multiplied into ambient and diffuse
  bool castsShadow = true;
};

// A model set without textures: the models' records, no compose rectangle, no light map.
inline Bytes ModelSetPayload(const std::vector<ModelRecord>& models) {
  Bytes b;
  b.U32(uint32_t(models.size())).U32(0);
  for (const ModelRecord& m : models) {
    b.Text("", 128).Text(m.path, 128).U32(m.kind);
    b.F32(m.position.x).F32(m.position.y).F32(m.position.z);
    for (float r : m.rotation) b.F32(r);
    b.F32(m.scale).F32(m.colourA[0]).F32(m.colourA[1]).F32(m.colourA[2]).U32(0);
    b.F32(m.colourB[0]).F32(m.colourB[1]).F32(m.colourB[2]).U32(m.castsShadow ? 1 : 0).U32(0);
    b.U32(0).U32(0);
  }
  return b;
}

inline Bytes GrassMeshPayload(uint32_t batches) {
  Bytes b;
  b.U32(batches);
  for (uint32_t i = 0; i < batches; ++i) b.U32(3).Fill(36).U32(2).Fill(3 * 2 * 8).U32(1).Fill(6).Text("grass.dds", 128);
  return b;
}

inline Bytes GrassBladePayload(uint32_t batches) {
  Bytes b;
  b.F32(0.0f).F32(0.0f).U32(batches);
  for (uint32_t i = 0; i < batches; ++i) b.U32(2).Fill(32).Text("blade.dds", 128);
  return b;
}

// Water patches with their geometry: positions, triangles and the water-type id.
struct WaterPatch {
  std::vector<GePoint3> vertices;
  std::vector<uint16_t> indices;  // three per triangle
  int32_t type = 0;
};

inline Bytes WaterPatchesPayload(const std::vector<WaterPatch>& patches) {
  Bytes b;
  b.U32(uint32_t(patches.size()));
  for (const WaterPatch& p : patches) {
    b.U32(uint32_t(p.vertices.size()));
    for (const GePoint3& v : p.vertices) b.F32(v.x).F32(v.y).F32(v.z);
    b.U32(uint32_t(p.indices.size() / 3));
    for (size_t i = 0; i + 2 < p.indices.size(); i += 3) {
      for (size_t k = 0; k < 3; ++k) b.U16(p.indices[i + k]);
    }
    b.I32(p.type);
  }
  return b;
}

// A square water patch of two triangles at a height.
inline WaterPatch SquareWater(float x0, float y0, float x1, float y1, float height, int32_t type) {
  WaterPatch p;
  p.vertices = {{x0, y0, height}, {x1, y0, height}, {x1, y1, height}, {x0, y1, height}};
  p.indices = {0, 1, 2, 2, 3, 0};
  p.type = type;
  return p;
}

// Grass blades of "GRS1": angle (radians), packed cell (row + column / 100), base height, scale.
struct GrassBlade {
  float angle = 0.0f;
  float cell = 0.0f;
  float height = 0.0f;
  float scale = 1.0f;
};
struct GrassBatch {
  std::vector<GrassBlade> blades;
  std::string texture;
};

inline Bytes GrassBladesPayload(float originX, float originY, const std::vector<GrassBatch>& batches) {
  Bytes b;
  b.F32(originX).F32(originY).U32(uint32_t(batches.size()));
  for (const GrassBatch& batch : batches) {
    b.U32(uint32_t(batch.blades.size()));
    for (const GrassBlade& g : batch.blades) b.F32(g.angle).F32(g.cell).F32(g.height).F32(g.scale);
    b.Text(batch.texture, 128);
  }
  return b;
}

class ChunkWriter {
public:
  bool begin = true;
  bool end = true;

  ChunkWriter& Record(uint32_t tag, const Bytes& payload) {
    return RecordWithLength(tag, uint32_t(payload.data.size()), payload);
  }
  ChunkWriter& RecordWithLength(uint32_t tag, uint32_t length, const Bytes& payload) {
    m_records.U32(tag).U32(length).Raw(payload.data);
    return *this;
  }
  ChunkWriter& Box(GePoint3 centre, GePoint3 half) { return Record(chunkfmt::kBox, BoxPayload(centre, half)); }
  ChunkWriter& Terrain(uint32_t column, uint32_t row) { return Record(chunkfmt::kTerrain, TerrainPayload(column, row)); }
  ChunkWriter& Water(uint32_t patches) { return Record(chunkfmt::kWater, WaterPayload(patches)); }
  ChunkWriter& MainModels(const std::vector<std::string>& paths) {
    return Record(chunkfmt::kMainModels, ModelSetPayload(paths));
  }
  ChunkWriter& DetailModels(const std::vector<std::string>& paths) {
    return Record(chunkfmt::kDetailModels, ModelSetPayload(paths));
  }
  ChunkWriter& GrassMeshes(uint32_t batches) { return Record(chunkfmt::kGrassMeshes, GrassMeshPayload(batches)); }
  ChunkWriter& GrassBlades(uint32_t batches) { return Record(chunkfmt::kGrassBlades, GrassBladePayload(batches)); }
  ChunkWriter& WaterPatches(const std::vector<WaterPatch>& patches) {
    return Record(chunkfmt::kWater, WaterPatchesPayload(patches));
  }
  ChunkWriter& GrassBlades(float originX, float originY, const std::vector<GrassBatch>& batches) {
    return Record(chunkfmt::kGrassBlades, GrassBladesPayload(originX, originY, batches));
  }

  Bytes Build() const {
    Bytes b;
    if (begin) b.U32(chunkfmt::kBegin);
    b.Raw(m_records.data);
    if (end) b.U32(chunkfmt::kEnd);
    return b;
  }

private:
  Bytes m_records;
};

// A whole chunk of a grid: box over the chunk's square, terrain, water, a main set, a detail set
// and grass.
inline Bytes FullChunk(int32_t column, int32_t row, float size, float height = 50.0f) {
  const GePoint3 centre{(float(column) + 0.5f) * size, (float(row) + 0.5f) * size, height};
  return ChunkWriter()
      .Box(centre, {size / 2, size / 2, 1000.0f})
      .Terrain(uint32_t(column), uint32_t(row))
      .Water(1)
      .MainModels({"a.nif"})
      .DetailModels({"b.nif", "c.kfm"})
      .GrassBlades(1)
      .Build();
}

}  // namespace chunkwrite
