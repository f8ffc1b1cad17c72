// The vertex-program and pixel-program descriptors of the standard material: which code a
// generated program holds, packed into the four words of a descriptor record. Equal
// descriptors share one program; the identifier is the program's cache key.
#pragma once
#include "scenegraph/core/system/NiRefCountedString.h"
#include "scenegraph/material/NiDescriptorRecord.h"

// Pixel program fields in dump order: F(NAME, word, first bit, width).
#define NI_PIXEL_PROGRAM_DESCRIPTOR_FIELDS(F) \
  F(APPLYMODE, 0, 0, 1) \
  F(WORLDPOSITION, 0, 1, 1) \
  F(WORLDNORMAL, 0, 2, 1) \
  F(WORLDNBT, 0, 3, 1) \
  F(WORLDVIEW, 0, 4, 1) \
  F(NORMALMAPTYPE, 0, 5, 2) \
  F(PARALLAXMAPCOUNT, 0, 7, 1) \
  F(BASEMAPCOUNT, 0, 8, 1) \
  F(NORMALMAPCOUNT, 0, 9, 1) \
  F(DARKMAPCOUNT, 0, 10, 1) \
  F(DETAILMAPCOUNT, 0, 11, 1) \
  F(BUMPMAPCOUNT, 0, 12, 1) \
  F(GLOSSMAPCOUNT, 0, 13, 1) \
  F(GLOWMAPCOUNT, 0, 14, 1) \
  F(CUSTOMMAP00COUNT, 0, 15, 1) \
  F(CUSTOMMAP01COUNT, 0, 16, 1) \
  F(CUSTOMMAP02COUNT, 0, 17, 1) \
  F(CUSTOMMAP03COUNT, 0, 18, 1) \
  F(CUSTOMMAP04COUNT, 0, 19, 1) \
  F(DECALMAPCOUNT, 0, 20, 3) \
  F(FOGENABLED, 0, 23, 1) \
  F(ENVMAPTYPE, 0, 24, 3) \
  F(PROJLIGHTMAPCOUNT, 0, 27, 2) \
  F(PROJLIGHTMAPTYPES, 0, 29, 3) \
  F(PROJLIGHTMAPCLIPPED, 1, 0, 3) \
  F(PROJSHADOWMAPCOUNT, 1, 3, 2) \
  F(PROJSHADOWMAPTYPES, 1, 5, 3) \
  F(PROJSHADOWMAPCLIPPED, 1, 8, 3) \
  F(PERVERTEXLIGHTING, 1, 11, 1) \
  F(UVSETFORMAP00, 1, 12, 4) \
  F(UVSETFORMAP01, 1, 16, 4) \
  F(UVSETFORMAP02, 1, 20, 4) \
  F(UVSETFORMAP03, 1, 24, 4) \
  F(UVSETFORMAP04, 1, 28, 4) \
  F(UVSETFORMAP05, 2, 0, 4) \
  F(UVSETFORMAP06, 2, 4, 4) \
  F(UVSETFORMAP07, 2, 8, 4) \
  F(UVSETFORMAP08, 2, 12, 4) \
  F(UVSETFORMAP09, 2, 16, 4) \
  F(UVSETFORMAP10, 2, 20, 4) \
  F(UVSETFORMAP11, 2, 24, 4) \
  F(POINTLIGHTCOUNT, 2, 28, 4) \
  F(SPOTLIGHTCOUNT, 3, 0, 4) \
  F(DIRLIGHTCOUNT, 3, 4, 4) \
  F(SHADOWMAPFORLIGHT, 3, 8, 8) \
  F(SPECULAR, 3, 16, 1) \
  F(AMBDIFFEMISSIVE, 3, 17, 2) \
  F(LIGHTINGMODE, 3, 19, 2) \
  F(APPLYAMBIENT, 3, 21, 1) \
  F(BASEMAPALPHAONLY, 3, 22, 1) \
  F(APPLYEMISSIVE, 3, 23, 1) \
  F(SHADOWTECHNIQUE, 3, 24, 4) \
  F(ALPHATEST, 3, 28, 1)

// Vertex program fields in dump order; word 3 stays 0.
#define NI_VERTEX_PROGRAM_DESCRIPTOR_FIELDS(F) \
  F(TRANSFORM, 0, 0, 2) \
  F(OUTPUTWORLDPOS, 0, 2, 1) \
  F(OUTPUTWORLDNBT, 0, 3, 1) \
  F(OUTPUTWORLDVIEW, 0, 4, 1) \
  F(OUTPUTTANGENTVIEW, 0, 5, 1) \
  F(NORMAL, 0, 6, 2) \
  F(SPECULAR, 0, 8, 1) \
  F(FOGTYPE, 0, 9, 2) \
  F(ENVMAPTYPE, 0, 11, 3) \
  F(PROJLIGHTMAPCOUNT, 0, 14, 2) \
  F(PROJLIGHTMAPTYPES, 0, 16, 3) \
  F(PROJSHADOWMAPCOUNT, 0, 19, 2) \
  F(PROJSHADOWMAPTYPES, 0, 21, 3) \
  F(OUTPUTUVCOUNT, 0, 24, 4) \
  F(UVSET00, 0, 28, 3) \
  F(UVSET00TEXOUTPUT, 0, 31, 1) \
  F(UVSET01, 1, 0, 3) \
  F(UVSET01TEXOUTPUT, 1, 3, 1) \
  F(UVSET02, 1, 4, 3) \
  F(UVSET02TEXOUTPUT, 1, 7, 1) \
  F(UVSET03, 1, 8, 3) \
  F(UVSET03TEXOUTPUT, 1, 11, 1) \
  F(UVSET04, 1, 12, 3) \
  F(UVSET04TEXOUTPUT, 1, 15, 1) \
  F(UVSET05, 1, 16, 3) \
  F(UVSET05TEXOUTPUT, 1, 19, 1) \
  F(UVSET06, 1, 20, 3) \
  F(UVSET06TEXOUTPUT, 1, 23, 1) \
  F(UVSET07, 1, 24, 3) \
  F(UVSET07TEXOUTPUT, 1, 27, 1) \
  F(UVSET08, 1, 28, 3) \
  F(UVSET08TEXOUTPUT, 1, 31, 1) \
  F(UVSET09, 2, 0, 3) \
  F(UVSET09TEXOUTPUT, 2, 3, 1) \
  F(UVSET10, 2, 4, 3) \
  F(UVSET10TEXOUTPUT, 2, 7, 1) \
  F(UVSET11, 2, 8, 3) \
  F(UVSET11TEXOUTPUT, 2, 11, 1) \
  F(POINTLIGHTCOUNT, 2, 12, 4) \
  F(SPOTLIGHTCOUNT, 2, 16, 4) \
  F(DIRLIGHTCOUNT, 2, 20, 4) \
  F(VERTEXCOLORS, 2, 24, 1) \
  F(VERTEXLIGHTSONLY, 2, 25, 1) \
  F(AMBDIFFEMISSIVE, 2, 26, 2) \
  F(LIGHTINGMODE, 2, 28, 2) \
  F(APPLYMODE, 2, 30, 1)

class NiStandardPixelProgramDescriptor : public NiDescriptorRecord {
public:
  static constexpr const char* TYPE_NAME = "NiStandardPixelProgramDescriptor";
  static constexpr uint32_t MAP_SLOT_COUNT = 12;

  enum Field : uint8_t { NI_PIXEL_PROGRAM_DESCRIPTOR_FIELDS(NI_DESCRIPTOR_FIELD_ENUM) FIELD_COUNT };
  static constexpr NiDescriptorField FIELDS[FIELD_COUNT] = {NI_PIXEL_PROGRAM_DESCRIPTOR_FIELDS(NI_DESCRIPTOR_FIELD_ROW)};

  uint32_t Get(Field field) const { return GetField(FIELDS[field]); }
  void Set(Field field, uint32_t value) { SetField(FIELDS[field], value); }

  // Appends one "NAME = value" line per field, in table order, separated by line breaks (one
  // before the first when the text is not empty); returns the text.
  NiRefCountedString& ToString(NiRefCountedString& text) const;

  // UVSETFORMAPnn of map index 0-11; -1 for any other index.
  int GetUVSetForMap(uint32_t map) const;
  // Stores the set (cut to 4 bits) for map index 0-11; other indices change nothing.
  void SetUVSetForMap(uint32_t map, uint32_t uvSet);
  // The sum of the map counts of word 0.
  uint32_t GetTextureCount() const;
  // One more than the highest set the counted maps use; 0 without maps.
  uint32_t GetUVSetCount() const;
};

class NiStandardVertexProgramDescriptor : public NiDescriptorRecord {
public:
  static constexpr const char* TYPE_NAME = "NiStandardVertexProgramDescriptor";
  static constexpr uint32_t OUTPUT_SLOT_COUNT = 12;

  enum Field : uint8_t { NI_VERTEX_PROGRAM_DESCRIPTOR_FIELDS(NI_DESCRIPTOR_FIELD_ENUM) FIELD_COUNT };
  static constexpr NiDescriptorField FIELDS[FIELD_COUNT] = {NI_VERTEX_PROGRAM_DESCRIPTOR_FIELDS(NI_DESCRIPTOR_FIELD_ROW)};

  uint32_t Get(Field field) const { return GetField(FIELDS[field]); }
  void Set(Field field, uint32_t value) { SetField(FIELDS[field], value); }

  NiRefCountedString& ToString(NiRefCountedString& text) const;

  // UVSETnn (cut to 3 bits) and UVSETnnTEXOUTPUT of output slot 0-11; other slots change
  // nothing.
  void SetUVSet(uint32_t slot, uint32_t uvSet, bool texOutput);
  // Reads them for slot 0-11; other slots leave both outputs as they were.
  void GetUVSet(uint32_t slot, uint32_t& uvSet, bool& texOutput) const;
};
