// The map's sun and fog ("SLFG" chunk: u32 N, N × 72-byte settings, u32 ignored, u32 grid side G,
// G × G region bytes): the setting of the camera's region is blended in over 3 s and pushed to the
// shaders, the clear colour and the map's two lights every frame.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene/GeEnvironmentSetting.h"
#include "engine/scene/GeLiveHandle.h"
#include "scenegraph/core/system/NiGlobalStringTable.h"

class NiAmbientLight;
class NiDirectionalLight;

class GeSunLightFog {
public:
  static constexpr float kBlendSeconds = 3.0f;

  // cellSize: the scene map's water-height cell.
  explicit GeSunLightFog(float cellSize);
  // False (logged) for a payload cut short, no settings or a grid side of 0.
  bool Read(GeEnvChunkReader& in);
  void Update(float dt);
  void ApplyToLights(NiDirectionalLight* sun, NiAmbientLight* ambient);
  void Apply(GeEnvironmentSetting& setting);
  const GePoint3& GetSunDirection() const { return m_sunDirection; }

  // The setting index of a position (the last setting for malformed bytes).
  uint32_t FindSetting(const GePoint3& position) const;
  GeEnvironmentSetting& GetCurrent() { return m_current; }
  const GeEnvironmentSetting& GetCurrent() const { return m_current; }
  uint32_t GetGridSide() const { return m_gridSide; }
  size_t GetSettingCount() const { return m_settings.size(); }
  const GeEnvironmentSetting* GetTarget() const { return m_target; }
  const GeEnvironmentSetting* GetSetting(uint32_t i) const { return i < m_settings.size() ? m_settings[i].get() : nullptr; }
  float GetRemaining() const { return m_remaining; }
  void SetFollowRegions(bool on) { m_followRegions = on; }
  bool GetFollowRegions() const { return m_followRegions; }
  // A weak handle for script proxies.
  GeLiveHandle<GeSunLightFog> GetHandle() const { return GeLiveHandle<GeSunLightFog>(&m_registration); }

private:
  void BlendStep(float dt);

  float m_cellSize;
  bool m_followRegions = true;
  std::vector<std::unique_ptr<GeEnvironmentSetting>> m_settings;
  GePoint3 m_sunDirection;
  uint32_t m_gridSide = 0;
  std::vector<uint8_t> m_grid;
  GeEnvironmentSetting m_current;
  GeEnvironmentSetting* m_target = nullptr;
  float m_remaining = kBlendSeconds;
  NiInternedString m_names[8];
  GePoint3 m_lastLookAt;
  GeLiveHandle<GeSunLightFog>::Registration m_registration{this};
};
