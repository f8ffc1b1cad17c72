/*
 * Picks the preparation step for a shadow generator from the type of the light assigned to it, and
 * returns that step's result.
 */
#include "scenegraph/core/effects/NiShadowClickGenerator.h"

#include "scenegraph/core/effects/NiShadowGenerator.h"

NiShadowGenerator* NiShadowClickGenerator::PrepareForLight(NiShadowGenerator* generator) {
  const NiDynamicEffect* light = generator ? generator->GetAssignedDynamicEffect() : nullptr;
  // A null generator also ends here and comes back as null.
  if (!light) return generator;
  switch (light->GetEffectType()) {
    case NiDynamicEffect::POINT_LIGHT:
    case NiDynamicEffect::SHADOW_POINT_LIGHT: return PreparePointLightShadowGenerator(generator);
    case NiDynamicEffect::DIR_LIGHT:
    case NiDynamicEffect::SHADOW_DIR_LIGHT: return PrepareDirectionalLightShadowGenerator(generator);
    case NiDynamicEffect::SPOT_LIGHT:
    case NiDynamicEffect::SHADOW_SPOT_LIGHT: return PrepareSpotLightShadowGenerator(generator);
    default: return generator;
  }
}
