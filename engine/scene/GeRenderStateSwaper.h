// Render-state swappers: an actor hands each of its geometries to a swapper before a one-pass
// look (the focus actor seen through walls, the highlight stencil and colour); the swapper's
// destructor puts every changed state back, in swap order.
#pragma once
#include <vector>

#include "engine/entity/GeEntity.h"  // GeRenderStateSwaper
#include "scenegraph/core/object/NiRefObject.h"

class NiGeometry;
class NiMaterial;
class NiStencilProperty;

// Gives each geometry the plain or the skinned material; left-out geometry is hidden instead.
class GeShaderSwaper : public GeRenderStateSwaper {
public:
  GeShaderSwaper(NiMaterial* plainMaterial, NiMaterial* skinnedMaterial);
  ~GeShaderSwaper() override;
  void Swap(NiGeometry* geometry) override;

private:
  NiPointer<NiMaterial> plainMaterial;
  NiPointer<NiMaterial> skinnedMaterial;
  std::vector<bool> savedHidden;
  std::vector<NiGeometry*> swapped;
  std::vector<NiMaterial*> savedMaterials;
};

// Replaces each geometry's stencil property by one that writes 1 wherever it draws.
class CStencilPropertySwaper : public GeRenderStateSwaper {
public:
  CStencilPropertySwaper();
  ~CStencilPropertySwaper() override;
  void Swap(NiGeometry* geometry) override;

  NiStencilProperty* GetStencil() const { return stencil; }

private:
  NiPointer<NiStencilProperty> stencil;
  std::vector<NiGeometry*> swapped;
  std::vector<NiPointer<NiStencilProperty>> savedStencils;
};
