/*
 * Turns a geometry's lights, projected maps and texture coordinates into the bits that pick its
 * shader. Lights are added one at a time: AddLight counts the light by type, then marks its shadow
 * map through SetShadowMapForLight. Projected lights and shadows share one helper that is told
 * which fields to change, and map slots become field numbers by arithmetic on the field table.
 * Light counts add up across calls, so they are right only if the descriptor started with those
 * fields at zero.
 */
#include "scenegraph/material/NiStandardMaterialDescriptor.h"

#include "scenegraph/core/effects/NiLight.h"
#include "scenegraph/core/effects/NiShadowGenerator.h"

bool NiStandardMaterialDescriptor::AddLight(const NiLight* light, uint32_t lightIndex, const NiGeometry* geometry) {
  if (lightIndex >= MAX_LIGHTS || !light) return false;
  // Spot lights are point lights too: test them first.
  if (light->IsKindOf(NiSpotLight::ms_RTTI)) {
    Set(SPOTLIGHTCOUNT, Get(SPOTLIGHTCOUNT) + 1);
  } else if (light->IsKindOf(NiPointLight::ms_RTTI)) {
    Set(POINTLIGHTCOUNT, Get(POINTLIGHTCOUNT) + 1);
  } else if (light->IsKindOf(NiDirectionalLight::ms_RTTI)) {
    Set(DIRLIGHTCOUNT, Get(DIRLIGHTCOUNT) + 1);
  } else {
    return false;
  }

  NiShadowGenerator* generator = light->GetShadowGenerator();
  NiShadowManager* manager = NiShadowManager::GetShadowManager();
  // The light is already counted here, so one without a usable shadow still returns true; it just
  // gets no shadow bit.
  if (!generator || !manager || !manager->GetActive() || !generator->GetActive() ||
      generator->IsUnaffectedReceiver(geometry))
    return true;
  const uint32_t maps = generator->GetOwnedShadowMapCount();
  for (uint32_t i = 0; i < maps; ++i) {
    if (!generator->GetOwnedShadowMap(i)) continue;
    if (const NiShadowTechnique* technique = generator->GetShadowTechnique()) {
      SetShadowMapForLight(lightIndex, true);
      const uint32_t slot = technique->GetActiveTechniqueSlot();
      // One technique field serves all lights, so the highest slot wins whatever the order: slots
      // 2 then 1 leave 2.
      if (slot > Get(SHADOWTECHNIQUE)) Set(SHADOWTECHNIQUE, slot);
    }
    break;
  }
  return true;
}

void NiStandardMaterialDescriptor::SetShadowMapForLight(uint32_t lightIndex, bool on) {
  if (lightIndex >= MAX_LIGHTS) return;
  uint32_t bits = Get(SHADOWMAPFORLIGHT);
  // Index 2 turns 001 into 101 when on and back into 001 when off; the other lights' bits stay.
  bits = on ? bits | (1u << lightIndex) : bits & ~(1u << lightIndex);
  Set(SHADOWMAPFORLIGHT, bits);
}

void NiStandardMaterialDescriptor::SetProjectedBits(Field clippedField, Field typesField, uint32_t slot, bool clipped,
                                                    uint32_t projection) {
  if (slot >= PROJECTED_SLOT_COUNT) return;
  const uint32_t bit = 1u << slot;
  const uint32_t clippedBits = Get(clippedField);
  // Only the slot's own bit changes in either field, so slots can be set in any order.
  Set(clippedField, clipped ? clippedBits | bit : clippedBits & ~bit);
  const uint32_t typeBits = Get(typesField);
  Set(typesField, projection == PROJECTION_PARALLEL ? typeBits & ~bit : typeBits | bit);
}

void NiStandardMaterialDescriptor::SetProjectedLight(uint32_t slot, bool clipped, uint32_t projection) {
  SetProjectedBits(PROJLIGHTMAPCLIPPED, PROJLIGHTMAPTYPES, slot, clipped, projection);
}

void NiStandardMaterialDescriptor::SetProjectedShadow(uint32_t slot, bool clipped, uint32_t projection) {
  SetProjectedBits(PROJSHADOWMAPCLIPPED, PROJSHADOWMAPTYPES, slot, clipped, projection);
}

void NiStandardMaterialDescriptor::SetMapUVSet(uint32_t slot, uint32_t uvSet, bool hasTransform) {
  if (slot >= MAP_SLOT_COUNT) return;
  // Each slot's pair is two neighbouring rows of the table.
  Set(Field(MAPUVSET00 + 2 * slot), uvSet);
  // Slot 3 gives MAPTRANSFORM00 + 6, which is MAPTRANSFORM03; reordering the rows of the field
  // table would break this.
  Set(Field(MAPTRANSFORM00 + 2 * slot), hasTransform ? 1 : 0);
}

void NiStandardMaterialDescriptor::GetMapUVSet(uint32_t slot, uint32_t& uvSet, bool& hasTransform) const {
  if (slot >= MAP_SLOT_COUNT) return;
  uvSet = Get(Field(MAPUVSET00 + 2 * slot));
  hasTransform = Get(Field(MAPTRANSFORM00 + 2 * slot)) != 0;
}

uint32_t NiStandardMaterialDescriptor::GetTextureCount() const {
  static constexpr Field kMapCounts[] = {PARALLAXMAPCOUNT, BASEMAPCOUNT,     NORMALMAPCOUNT,   DARKMAPCOUNT,
                                         DETAILMAPCOUNT,   BUMPMAPCOUNT,     GLOSSMAPCOUNT,    GLOWMAPCOUNT,
                                         CUSTOMMAP00COUNT, CUSTOMMAP01COUNT, CUSTOMMAP02COUNT, CUSTOMMAP03COUNT,
                                         CUSTOMMAP04COUNT, DECALMAPCOUNT};
  uint32_t count = 0;
  // Base, glow and two decals give 1 + 1 + 2 = 4. ENVMAPTYPE is a type, not a count, and adds
  // nothing.
  for (Field field : kMapCounts) count += Get(field);
  return count;
}
