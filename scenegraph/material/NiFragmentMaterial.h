// The material that builds its shaders from fragment libraries. So far it holds its libraries,
// its program versions and the program caches the renderer gives it; shader generation comes
// with the shader generator.
#pragma once
#include <cstdint>
#include <vector>

#include "scenegraph/material/NiGPUProgramCache.h"
#include "scenegraph/material/NiMaterial.h"
#include "scenegraph/material/NiMaterialFragmentLibrary.h"

class NiFragmentMaterial : public NiMaterial {
  NiDeclareRTTI
public:
  ~NiFragmentMaterial() override;

  // Replaces the cache of a program type (0 vertex, 1 pixel, 2 geometry); other types are
  // ignored.
  virtual void SetProgramCache(NiGPUProgramCache* cache, uint32_t programType);
  // Null for a type without a cache or past the three types.
  virtual NiGPUProgramCache* GetProgramCache(uint32_t programType) const;

  // The material's version of the type (vertex 0, pixel 1, geometry 2; 0 for others) in the
  // high 16 bits, plus the version of every fragment library.
  uint32_t GetProgramVersion(uint32_t programType) const;

  const std::vector<NiMaterialFragmentLibraryPtr>& GetLibraries() const { return m_kLibraries; }

protected:
  // The library (if any) becomes the first fragment library.
  NiFragmentMaterial(NiMaterialFragmentLibrary* library, const NiInternedString& name, uint16_t vertexVersion,
                     uint16_t geometryVersion, uint16_t pixelVersion);

private:
  std::vector<NiMaterialFragmentLibraryPtr> m_kLibraries;
  NiGPUProgramCachePtr m_aspProgramCache[NiGPUProgramCache::PROGRAM_TYPE_COUNT];
  uint16_t m_usVertexVersion;
  uint16_t m_usGeometryVersion;
  uint16_t m_usPixelVersion;
};

using NiFragmentMaterialPtr = NiPointer<NiFragmentMaterial>;
