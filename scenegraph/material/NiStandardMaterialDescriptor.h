// The standard material's descriptor of a geometry: everything that shapes its shader
// (skinning, normals, maps and their UV sets, fog, lights and their shadow maps, projected
// lights and shadows) packed into the four words of a descriptor record. Geometries with equal
// descriptors share one shader.
#pragma once
#include "scenegraph/material/NiDescriptorRecord.h"

class NiGeometry;
class NiLight;

// Fields by word and first bit: F(NAME, word, first bit, width).
#define NI_MATERIAL_DESCRIPTOR_FIELDS(F) \
  F(TRANSFORM, 0, 0, 2) \
  F(NORMAL, 0, 2, 2) \
  F(SPECULAR, 0, 4, 1) \
  F(VERTEXCOLORS, 0, 5, 1) \
  F(AMBDIFFEMISSIVE, 0, 6, 2) \
  F(LIGHTINGMODE, 0, 8, 1) \
  F(APPLYMODE, 0, 9, 1) \
  F(FOGTYPE, 0, 10, 2) \
  F(INPUTUVCOUNT, 0, 12, 3) \
  F(PARALLAXMAPCOUNT, 0, 15, 1) \
  F(BASEMAPCOUNT, 0, 16, 1) \
  F(NORMALMAPCOUNT, 0, 17, 1) \
  F(NORMALMAPTYPE, 0, 18, 2) \
  F(DARKMAPCOUNT, 0, 20, 1) \
  F(DETAILMAPCOUNT, 0, 21, 1) \
  F(BUMPMAPCOUNT, 0, 22, 1) \
  F(GLOSSMAPCOUNT, 0, 23, 1) \
  F(GLOWMAPCOUNT, 0, 24, 1) \
  F(ENVMAPTYPE, 0, 25, 3) \
  F(CUSTOMMAP00COUNT, 0, 28, 1) \
  F(CUSTOMMAP01COUNT, 0, 29, 1) \
  F(CUSTOMMAP02COUNT, 0, 30, 1) \
  F(CUSTOMMAP03COUNT, 0, 31, 1) \
  F(CUSTOMMAP04COUNT, 1, 0, 1) \
  F(DECALMAPCOUNT, 1, 1, 2) \
  F(PERVERTEXLIGHTING, 1, 3, 1) \
  F(POINTLIGHTCOUNT, 1, 4, 4) \
  F(SPOTLIGHTCOUNT, 1, 8, 4) \
  F(DIRLIGHTCOUNT, 1, 12, 4) \
  F(SHADOWMAPFORLIGHT, 1, 16, 8) \
  F(PROJLIGHTMAPCOUNT, 1, 24, 2) \
  F(PROJLIGHTMAPTYPES, 1, 26, 3) \
  F(PROJLIGHTMAPCLIPPED, 1, 29, 3) \
  F(PROJSHADOWMAPCOUNT, 2, 0, 2) \
  F(PROJSHADOWMAPTYPES, 2, 2, 3) \
  F(PROJSHADOWMAPCLIPPED, 2, 5, 3) \
  F(MAPUVSET00, 2, 8, 3) \
  F(MAPTRANSFORM00, 2, 11, 1) \
  F(MAPUVSET01, 2, 12, 3) \
  F(MAPTRANSFORM01, 2, 15, 1) \
  F(MAPUVSET02, 2, 16, 3) \
  F(MAPTRANSFORM02, 2, 19, 1) \
  F(MAPUVSET03, 2, 20, 3) \
  F(MAPTRANSFORM03, 2, 23, 1) \
  F(MAPUVSET04, 2, 24, 3) \
  F(MAPTRANSFORM04, 2, 27, 1) \
  F(MAPUVSET05, 2, 28, 3) \
  F(MAPTRANSFORM05, 2, 31, 1) \
  F(MAPUVSET06, 3, 0, 3) \
  F(MAPTRANSFORM06, 3, 3, 1) \
  F(MAPUVSET07, 3, 4, 3) \
  F(MAPTRANSFORM07, 3, 7, 1) \
  F(MAPUVSET08, 3, 8, 3) \
  F(MAPTRANSFORM08, 3, 11, 1) \
  F(MAPUVSET09, 3, 12, 3) \
  F(MAPTRANSFORM09, 3, 15, 1) \
  F(MAPUVSET10, 3, 16, 3) \
  F(MAPTRANSFORM10, 3, 19, 1) \
  F(MAPUVSET11, 3, 20, 3) \
  F(MAPTRANSFORM11, 3, 23, 1) \
  F(SHADOWTECHNIQUE, 3, 28, 2) \
  F(ALPHATEST, 3, 30, 1)

class NiStandardMaterialDescriptor : public NiDescriptorRecord {
public:
  static constexpr const char* TYPE_NAME = "NiStandardMaterialDescriptor";
  static constexpr uint32_t MAP_SLOT_COUNT = 12;
  static constexpr uint32_t MAX_LIGHTS = 8;
  static constexpr uint32_t PROJECTED_SLOT_COUNT = 3;
  // Projection modes of projected lights and shadows.
  enum Projection : uint32_t { PROJECTION_PARALLEL = 1, PROJECTION_PERSPECTIVE = 2 };

  enum Field : uint8_t { NI_MATERIAL_DESCRIPTOR_FIELDS(NI_DESCRIPTOR_FIELD_ENUM) FIELD_COUNT };
  static constexpr NiDescriptorField FIELDS[FIELD_COUNT] = {NI_MATERIAL_DESCRIPTOR_FIELDS(NI_DESCRIPTOR_FIELD_ROW)};

  uint32_t Get(Field field) const { return GetField(FIELDS[field]); }
  void Set(Field field, uint32_t value) { SetField(FIELDS[field], value); }

  // Counts a point, directional or spot light (a spot light as a spot light) under light index
  // 0-7 and records its shadow map for the geometry: with an active shadow manager and an
  // active generator that does not exclude the geometry, the first present shadow map sets the
  // light's SHADOWMAPFORLIGHT bit and raises SHADOWTECHNIQUE to the technique's slot. False
  // for an index of 8 or more and for other lights (nothing changes then).
  bool AddLight(const NiLight* light, uint32_t lightIndex, const NiGeometry* geometry);
  // Sets or clears the light's bit of SHADOWMAPFORLIGHT (indices 0-7).
  void SetShadowMapForLight(uint32_t lightIndex, bool on);
  // The clipped and projection-type bits of projected light or shadow slot 0-2 (perspective
  // for any mode but PROJECTION_PARALLEL); other slots change nothing. The counts are the
  // descriptor generation's.
  void SetProjectedLight(uint32_t slot, bool clipped, uint32_t projection);
  void SetProjectedShadow(uint32_t slot, bool clipped, uint32_t projection);
  // MAPUVSETnn (cut to 3 bits) and MAPTRANSFORMnn of map slot 0-11; other slots change
  // nothing, or leave the outputs as they were.
  void SetMapUVSet(uint32_t slot, uint32_t uvSet, bool hasTransform);
  void GetMapUVSet(uint32_t slot, uint32_t& uvSet, bool& hasTransform) const;
  // DECALMAPCOUNT plus the one-bit map counts.
  uint32_t GetTextureCount() const;

private:
  void SetProjectedBits(Field clippedField, Field typesField, uint32_t slot, bool clipped, uint32_t projection);
};
