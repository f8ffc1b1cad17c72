/*
 * Temporarily changes how geometry is drawn for a special pass and undoes it when the swapper is
 * destroyed, so the object's lifetime must span the pass. Swap records the old state at the same
 * index in parallel lists, and the destructor walks them from the front. Each geometry should be
 * passed once, since a second entry would record the swapped state and restore that last. Blended
 * and "effect_" geometry is hidden by the shader swapper but left unchanged by the stencil
 * swapper.
 */
#include "engine/scene/GeRenderStateSwaper.h"

#include "engine/entity/GeModelShading.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/material/NiMaterial.h"

namespace {
// Left out of a swapped pass: blending on in its own alpha property, or "effect_" in its name or
// an ancestor's.
bool IsSkipped(const NiGeometry* geometry) {
  if (!geometry) return true;
  auto* alpha = static_cast<const NiAlphaProperty*>(geometry->GetProperty(NiProperty::ALPHA));
  if (alpha && alpha->GetAlphaBlending()) return true;
  // Starts at the geometry itself and climbs to the top, so one "effect_" node excludes everything
  // below it.
  for (const NiAVObject* object = geometry; object; object = object->GetParent()) {
    if (IsEffectPartName(object->GetName().c_str())) return true;
  }
  return false;
}
}  // namespace

// ---- shader

GeShaderSwaper::GeShaderSwaper(NiMaterial* plain, NiMaterial* skinned)
    : plainMaterial(plain), skinnedMaterial(skinned) {}

GeShaderSwaper::~GeShaderSwaper() {
  for (size_t i = 0; i < swapped.size(); ++i) {
    NiGeometry* geometry = swapped[i];
    if (!geometry) continue;
    geometry->SetAppCulled(savedHidden[i]);
    geometry->ApplyMaterial(savedMaterials[i]);  // null: no material active
  }
}

void GeShaderSwaper::Swap(NiGeometry* geometry) {
  if (!geometry) return;
  // Recorded before the skip test, because the skipped branch changes the hidden flag and the
  // destructor must know its old value.
  savedHidden.push_back(geometry->GetAppCulled());
  swapped.push_back(geometry);
  savedMaterials.push_back(geometry->GetActiveMaterial());
  if (IsSkipped(geometry)) {
    geometry->SetAppCulled(true);
    return;
  }
  geometry->ApplyMaterial(geometry->GetSkinInstance() ? skinnedMaterial : plainMaterial);
}

// ---- stencil

CStencilPropertySwaper::CStencilPropertySwaper() : stencil(new NiStencilProperty) {
  // Each pixel that passes the depth test writes 1 to the stencil buffer; pixels behind other
  // surfaces keep their value.
  stencil->SetStencilOn(true);
  stencil->SetStencilFunction(NiStencilProperty::TEST_ALWAYS);
  stencil->SetStencilPassAction(NiStencilProperty::ACTION_REPLACE);
  stencil->SetStencilFailAction(NiStencilProperty::ACTION_KEEP);
  stencil->SetStencilPassZFailAction(NiStencilProperty::ACTION_KEEP);
  stencil->SetDrawMode(NiStencilProperty::DRAW_CCW_OR_BOTH);
  stencil->SetStencilReference(1);
  stencil->SetStencilMask(0xFFFFFFFFu);
}

CStencilPropertySwaper::~CStencilPropertySwaper() {
  for (size_t i = 0; i < swapped.size(); ++i) {
    NiGeometry* geometry = swapped[i];
    if (!geometry || !stencil) continue;
    // Only our own stencil comes off: a left-out geometry keeps the one it has.
    if (geometry->GetProperty(NiProperty::STENCIL) == stencil) geometry->RemoveProperty(NiProperty::STENCIL);
    if (savedStencils[i]) geometry->AddProperty(savedStencils[i]);
    geometry->UpdateProperties();
  }
}

void CStencilPropertySwaper::Swap(NiGeometry* geometry) {
  if (!geometry) return;
  swapped.push_back(geometry);
  if (IsSkipped(geometry)) {
    // An empty entry keeps both lists at the same length, so index i still means the same geometry
    // in the destructor.
    savedStencils.emplace_back(nullptr);
    return;
  }
  NiPointer<NiStencilProperty> own = static_cast<NiStencilProperty*>(geometry->GetProperty(NiProperty::STENCIL));
  savedStencils.push_back(own);
  // The old property comes off before the common one goes on, and savedStencils keeps it for the
  // way back.
  if (own) geometry->RemoveProperty(NiProperty::STENCIL);
  geometry->AddProperty(stencil);
  geometry->UpdateProperties();
}
