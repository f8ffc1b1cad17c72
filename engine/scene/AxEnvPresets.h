// Environment presets scripts read out of a map's environment file ("LBGN", chunks of 4 tag bytes,
// u32 length and payload, up to "LEND"): the fog and sunlight of the first "SLFG" setting and the
// "WEAT" weather values.
#pragma once
#include <cstdint>
#include <string>

#include "base/GeTypes.h"
#include "engine/scene/GeEnvironmentSetting.h"

// The current map's folder name under the "Map" folder; false when the map table or the current
// map's record is missing. The game layer installs it; until then there is no map.
using AxEnvMapFolderSource = bool (*)(std::string& folderName);
void SetEnvMapFolderSource(AxEnvMapFolderSource source);

class AxEnvBaseConfig {
public:
  static constexpr uint32_t kMaxTags = 10000;

  // kind: the chunk's four tag bytes as a big-endian number.
  explicit AxEnvBaseConfig(uint32_t kind) : m_kind(kind) {}
  virtual ~AxEnvBaseConfig() = default;
  // Reads the first chunk of the kind out of the current map's file; false (values kept) for no
  // map record, a missing or refused file, a wrong magic, no such chunk or a reader's failure.
  bool Load(const std::string& fileName);
  uint32_t GetKind() const { return m_kind; }

protected:
  virtual bool Read(GeEnvChunkReader& in);

private:
  uint32_t m_kind;
};

class AxFogConfig : public AxEnvBaseConfig {
public:
  static constexpr uint32_t kKind = 0x534C4647;  // "SLFG"
  AxFogConfig() : AxEnvBaseConfig(kKind) {}
  const GeColor& GetFogColor() const { return m_fogColor; }
  float GetFogStart() const { return m_fogStart; }
  float GetFogRange() const { return m_fogRange; }
  float GetFogDensity() const { return m_fogDensity; }
  float GetHFogStart() const { return m_hFogStart; }
  float GetHFogRange() const { return m_hFogRange; }
  float GetHFogDensity() const { return m_hFogDensity; }

protected:
  bool Read(GeEnvChunkReader& in) override;

private:
  GeColor m_fogColor;
  float m_fogStart = 0.0f;
  float m_fogRange = 0.0f;
  float m_fogDensity = 0.0f;
  float m_hFogStart = 0.0f;
  float m_hFogRange = 0.0f;
  float m_hFogDensity = 0.0f;
};

class AxSunlightConfig : public AxEnvBaseConfig {
public:
  static constexpr uint32_t kKind = 0x534C4647;  // "SLFG"
  AxSunlightConfig() : AxEnvBaseConfig(kKind) {}
  // As stored in the file: pointing towards the sun.
  const GePoint3& GetSunlightDir() const { return m_direction; }
  const GeColor& GetSunlightDiffuse() const { return m_diffuse; }
  const GeColor& GetSunlightAmbient() const { return m_ambient; }

protected:
  bool Read(GeEnvChunkReader& in) override;

private:
  GePoint3 m_direction;
  GeColor m_diffuse;
  GeColor m_ambient;
};

class AxWeatherConfig : public AxEnvBaseConfig {
public:
  static constexpr uint32_t kKind = 0x57454154;  // "WEAT"
  AxWeatherConfig() : AxEnvBaseConfig(kKind) {}
  const std::string& GetEffectFile() const { return m_effectFile; }
  float GetWeatherScale() const { return m_weatherScale; }
  // x: the back board, y: the front board.
  GePoint GetRotateScaleRange() const { return Pair(0); }
  GePoint GetLeftRightScaleRange() const { return Pair(2); }
  GePoint GetForwardBackScaleRange() const { return Pair(4); }
  GePoint GetUpDownScaleRange() const { return Pair(6); }

protected:
  bool Read(GeEnvChunkReader& in) override;

private:
  GePoint Pair(int i) const { return GePoint{m_boardScales[i], m_boardScales[i + 1]}; }
  float m_boardScales[8] = {};
  float m_weatherScale = 1.0f;
  std::string m_effectFile;
};
