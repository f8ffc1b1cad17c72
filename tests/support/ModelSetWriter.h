// Writes the payload of a chunk model set ("MFL2" / "ACT2"): the texture table (key, width,
// height, width × height / 2 bytes) and model entries with their optional compose rectangle and
// light-map key.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/map/GmcfWriter.h"

namespace modelsetwrite {

using gmcfwrite::Bytes;

struct ModelEntry {
  std::string path;
  uint32_t kind = 1;
  std::array<float, 3> position{0, 0, 0};
  std::array<float, 9> rotation{1, 0, 0, 0, 1, 0, 0, 0, 1};
  float scale = 1.0f;
  std::array<float, 3> colourA{1, 1, 1};
  std::array<float, 3> colourB{1, 1, 1};
  uint32_t castsShadow = 0;
  std::optional<std::array<float, 4>> compose;
  std::optional<uint32_t> lightMapKey;
  std::array<float, 4> atlas{0, 0, 1, 1};
};

struct TextureEntry {
  uint32_t key = 0;
  uint32_t width = 4, height = 4;
  uint8_t fill = 0;
};

class ModelSetWriter {
public:
  ModelSetWriter& Texture(TextureEntry texture) {
    m_textures.push_back(texture);
    return *this;
  }
  ModelSetWriter& Model(ModelEntry model) {
    m_models.push_back(std::move(model));
    return *this;
  }
  Bytes Payload() const {
    Bytes b;
    b.U32(uint32_t(m_models.size())).U32(uint32_t(m_textures.size()));
    for (const TextureEntry& t : m_textures)
      b.U32(t.key).U32(t.width).U32(t.height).Fill(size_t(uint64_t(t.width) * t.height / 2), t.fill);
    for (const ModelEntry& m : m_models) {
      b.Text("unused", 128).Text(m.path, 128).U32(m.kind);
      for (float v : m.position) b.F32(v);
      for (float v : m.rotation) b.F32(v);
      b.F32(m.scale);
      for (float v : m.colourA) b.F32(v);
      b.U32(0);
      for (float v : m.colourB) b.F32(v);
      b.U32(m.castsShadow).U32(0);
      b.U32(m.compose ? 1 : 0);
      if (m.compose) {
        b.U32(0);
        for (float v : *m.compose) b.F32(v);
      }
      b.U32(m.lightMapKey ? 1 : 0);
      if (m.lightMapKey) {
        b.U32(*m.lightMapKey);
        for (float v : m.atlas) b.F32(v);
      }
    }
    return b;
  }

private:
  std::vector<TextureEntry> m_textures;
  std::vector<ModelEntry> m_models;
};

}  // namespace modelsetwrite
