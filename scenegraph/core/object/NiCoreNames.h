// Names the core library's start-up interns for the other engine libraries: the texture
// effect kinds (by texture type), the render-pass names and the shadow-technique names.
// They exist between the core start-up and shut-down; outside it every name is null.
#pragma once
#include <cstdint>

#include "scenegraph/core/system/NiGlobalStringTable.h"

// "ProjectedLight", "ProjectedShadow", "EnvironmentMap", "FogMap" (index = texture type).
struct EffectKindNames {
  static constexpr uint32_t COUNT = 4;
  static void Create();
  static void Release();
  static const NiInternedString& Get(uint32_t kind);
};

// "Render Click", "Render Frame", "Render Step", "Render View".
struct NiRenderPassNames {
  static constexpr uint32_t COUNT = 4;
  static void Create();
  static void Release();
  static const NiInternedString& Get(uint32_t index);
};

// "DirShadow", "PointShadow", "SpotShadow", "ShadowCubeMap".
struct NiShadowTechniqueNames {
  static constexpr uint32_t COUNT = 4;
  static void Create();
  static void Release();
  static const NiInternedString& Get(uint32_t index);
};
