// The load request of an NPC's or client character's look: the mesh loader's quick-load flag, the
// appearance id and the scale. Reference-counted; handed to the unit's mesh loader.
#pragma once
#include <cstdint>

#include "scenegraph/core/object/NiRefObject.h"

namespace MeshLoader {
class Params : public NiRefObject {
public:
  explicit Params(uint32_t loadFlag) : m_loadFlag(loadFlag) {}
  // Non-zero allows the quick load.
  uint32_t GetLoadFlag() const { return m_loadFlag; }

private:
  uint32_t m_loadFlag;
};
}  // namespace MeshLoader

namespace AppearanceLoader {
class Params : public MeshLoader::Params {
public:
  Params(uint32_t appearanceId, uint32_t loadFlag, float scale)
      : MeshLoader::Params(loadFlag), m_appearanceId(appearanceId), m_scale(scale) {}
  uint32_t GetAppearanceId() const { return m_appearanceId; }
  float GetScale() const { return m_scale; }

private:
  uint32_t m_appearanceId;
  float m_scale;
};
}  // namespace AppearanceLoader
