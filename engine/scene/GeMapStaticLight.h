// A map's static point lights (the "SPLT"/"SPL1" records of the ".gmcf" file), with the optional
// S × S grid of candidate lights per cell; gives a model or actor its nearest lights as the
// shader constants "AtrLightColor", "AtrLightPos" and "AtrLightAtten".
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "base/GeTypes.h"
#include "engine/entity/GeEntity.h"  // the shader hook the lights call
#include "scenegraph/core/object/NiRefObject.h"
#include "scenegraph/core/system/NiGlobalStringTable.h"

class GeMapRecordReader;
class NiAVObject;
struct GeModelFade;

// One light, in memory order.
struct GeMapLightRecord {
  float attenuation[3] = {0, 0, 0};  // constant, linear, quadratic
  float colour[3] = {0, 0, 0};
  float range = 0.0f;
  GePoint3 position;
};

class GeMapStaticLight : public NiRefObject {
public:
  static constexpr uint32_t kMaxLights = 4;

  GeMapStaticLight();
  // u32 count and the light records; with the grid, u32 S and S × S index lists.
  bool ReadLights(GeMapRecordReader& in, bool withGrid);
  // Sets the lights that reach the object on every geometry below it, then has its shaders
  // chosen for that many lights.
  void ApplyTo(NiAVObject* root, int32_t lightMapMode, bool receivesShadow, GeModelFade* fade) const;
  // The lights ApplyTo would choose for a sphere, at most limit of them (indices, in order).
  std::vector<uint32_t> SelectLights(const GePoint3& centre, float radius, uint32_t limit) const;

  const std::vector<std::unique_ptr<GeMapLightRecord>>& GetLights() const { return m_lights; }
  uint32_t GetGridSide() const { return m_gridSide; }
  const std::vector<uint32_t>* GetCell(uint32_t index) const {
    return m_grid && index < uint64_t(m_gridSide) * m_gridSide ? &m_grid[index] : nullptr;
  }

private:
  std::vector<std::unique_ptr<GeMapLightRecord>> m_lights;
  std::unique_ptr<std::vector<uint32_t>[]> m_grid;
  uint32_t m_gridSide = 0;
  NiInternedString m_colourName{"AtrLightColor"};
  NiInternedString m_positionName{"AtrLightPos"};
  NiInternedString m_attenuationName{"AtrLightAtten"};
};
using GeMapStaticLightPtr = NiPointer<GeMapStaticLight>;

// The static-light limit of the graphics options (0, 1, 2 or 4).
uint32_t GetStaticLightLimit();
