// Writes the environment chunk payloads of the artist logic file: "SLFG" (settings and region
// grid), "SKYD", "SKY1", "WEAT" and "BRIT", field by field, little-endian.
#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class EnvChunkWriter {
public:
  using Setting = std::array<float, 18>;

  EnvChunkWriter& U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) m_bytes.push_back(uint8_t(v >> (8 * i)));
    return *this;
  }
  EnvChunkWriter& F32(float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    return U32(v);
  }
  // A 128-byte field: the text cut to 128 bytes, zero-padded (never terminated when it fills it).
  EnvChunkWriter& Name(const std::string& text) {
    std::string field = text.substr(0, 128);
    field.resize(128, '\0');
    m_bytes.insert(m_bytes.end(), field.begin(), field.end());
    return *this;
  }
  EnvChunkWriter& Raw(const std::vector<uint8_t>& bytes) {
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
  }

  // "SLFG": count, settings, an ignored word, grid side, side × side region bytes.
  static EnvChunkWriter SunFog(const std::vector<Setting>& settings, uint32_t side, const std::vector<uint8_t>& grid) {
    EnvChunkWriter w;
    w.U32(uint32_t(settings.size()));
    for (const Setting& s : settings)
      for (float f : s) w.F32(f);
    w.U32(0).U32(side).Raw(grid);
    return w;
  }
  static EnvChunkWriter SkyV0(const std::string& name) { return EnvChunkWriter().Name(name).F32(0).F32(0); }
  static EnvChunkWriter SkyV1(const std::string& name, float base, float maxHeight, float factor, float density) {
    return EnvChunkWriter().Name(name).F32(0).F32(0).F32(base).F32(maxHeight).F32(factor).F32(density);
  }
  static EnvChunkWriter Weather(const std::array<float, 8>& boards, float scale, const std::string& name) {
    EnvChunkWriter w;
    for (float f : boards) w.F32(f);
    return w.F32(scale).Name(name);
  }
  static EnvChunkWriter Brightness(float v) { return EnvChunkWriter().F32(v); }

  const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
  std::vector<uint8_t> m_bytes;
};
