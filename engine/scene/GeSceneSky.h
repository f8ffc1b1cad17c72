// The sky dome ("SKYD": 128-byte effect name, two unused f32; "SKY1": the same, then base height,
// maximum height, factor and density) with its height fog, kept around the camera and drawn with a
// far plane of 1,000,000.
#pragma once
#include <string>

#include "engine/scene/GeEnvironmentSetting.h"
#include "engine/scene/GeModel.h"
#include "scenegraph/core/scene/NiAVObject.h"
#include "scenegraph/core/system/NiGlobalStringTable.h"

class NiCamera;

// The model kind the sky and the weather boards load their models with (no fading).
constexpr int32_t kEnvironmentModelKind = 4;

class GeSceneSky {
public:
  static constexpr float kRadius = 99500.0f;
  static constexpr float kFar = 1000000.0f;

  GeSceneSky();
  bool ReadV0(GeEnvChunkReader& in);
  bool ReadV1(GeEnvChunkReader& in);
  void Update(float dt);
  void Render();

  GeModel* GetModel() const { return m_model; }
  const std::string& GetEffectName() const { return m_effectName; }
  bool IsPrepared() const { return m_prepared; }
  float GetBaseHeight() const { return m_baseHeight; }
  float GetMaxHeightInverse() const { return m_maxHeightInverse; }

private:
  void Load();
  void Prepare();
  void ApplyShaders(NiAVObject* object, bool clear);

  std::string m_effectName;
  float m_baseHeight = 180.0f;
  float m_maxHeightInverse = 0.0002f;
  float m_factor = 10.0f;
  float m_density = 1.0f;
  NiPointer<GeModel> m_model;
  NiInternedString m_names[4];
  bool m_prepared = false;
};
