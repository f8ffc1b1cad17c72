// One region's sun and fog (18 floats, the 72-byte record of the artist logic file's "SLFG"
// chunk), the bounded reader the environment chunk readers share, and the engine switches the
// environment reads (sky on, low detail, in the world).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/GeTypes.h"
#include "scenegraph/core/system/NiGlobalStringTable.h"

struct GeEnvironmentSetting {
  static constexpr uint32_t kFloats = 18;
  static constexpr uint32_t kBytes = kFloats * 4;
  enum Field : uint32_t {
    DIRECTION = 0, AMBIENT = 3, DIFFUSE = 6, FOG_COLOR = 9, FOG_START = 12, FOG_RANGE = 13, FOG_DENSITY = 14,
    HEIGHT_FOG_START = 15, HEIGHT_FOG_RANGE = 16, HEIGHT_FOG_DENSITY = 17
  };
  float values[kFloats] = {};

  GePoint3 Get(Field f) const { return GePoint3{values[f], values[f + 1], values[f + 2]}; }
  void Set(Field f, const GePoint3& p) {
    values[f] = p.x;
    values[f + 1] = p.y;
    values[f + 2] = p.z;
  }
};

// Little-endian reads over one chunk payload; every read fails once the payload ends.
class GeEnvChunkReader {
public:
  static constexpr uint32_t kNameBytes = 128;
  GeEnvChunkReader(const uint8_t* data, size_t size) : m_data(data), m_size(data ? size : 0) {}
  bool ReadU32(uint32_t& out);
  bool ReadF32(float& out);
  bool ReadBytes(void* out, size_t count);
  // A 128-byte field, kept up to its first zero byte (never past the field).
  bool ReadName(std::string& out);
  bool Fits(uint64_t count, uint64_t size) const { return size == 0 || count <= Left() / size; }
  size_t Left() const { return m_size - m_pos; }
  size_t Position() const { return m_pos; }

private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_pos = 0;
};

// A file name from map data joined to a folder: null result (false) for names that leave the folder.
bool GeEnvironmentPath(const char* folderKey, const std::string& name, std::string& out);
// The single-shader material of a named effect shader, or null when the graphics module lacks it.
class NiMaterial;
NiMaterial* GeEnvironmentShaderMaterial(const char* shaderName);
// Pushes a global shader constant by name.
void GeSetEnvironmentConstant(const NiInternedString& name, uint32_t bytes, const void* data);

// The engine's sky switch (on at start; the graphics options and "OnSky" change it).
void SetSkyEnabled(bool on);
bool IsSkyEnabled();
// The engine's low-detail flag (the option start-up's fallback preset) and the in-world flag that
// the character-selection scene clears.
void SetEnvironmentLowDetail(bool on);
bool GetEnvironmentLowDetail();
void SetEnvironmentInWorld(bool on);
bool GetEnvironmentInWorld();

// The shadow brightness ("BRIT"): set at once as "g_fShadowBright", kept after the map is left.
class GeShadowBrightness {
public:
  bool Read(GeEnvChunkReader& in);
  float GetBrightness() const { return m_brightness; }

private:
  float m_brightness = 1.0f;
  NiInternedString m_name{"g_fShadowBright"};
};
