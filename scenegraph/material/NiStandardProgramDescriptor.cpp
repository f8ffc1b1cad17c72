#include "scenegraph/material/NiStandardProgramDescriptor.h"

#include <charconv>
#include <string>

namespace {

// "name = value" for each field, a line each, appended at once.
template <class Descriptor>
void DumpFields(const Descriptor& descriptor, NiRefCountedString& text) {
  if (text.IsNull()) text = NiRefCountedString::CreateWithCapacity(256);
  std::string lines;
  lines.reserve(32 * std::size(Descriptor::FIELDS));
  for (const NiDescriptorField& field : Descriptor::FIELDS) {
    if (!lines.empty() || !text.IsEmpty()) lines += '\n';
    lines += field.name;
    lines += " = ";
    char digits[16];
    lines.append(digits, std::to_chars(digits, digits + sizeof digits, descriptor.GetField(field)).ptr);
  }
  text += lines.c_str();
}

}  // namespace

// ---- pixel program ------------------------------------------------------------------------

NiRefCountedString& NiStandardPixelProgramDescriptor::ToString(NiRefCountedString& text) const {
  DumpFields(*this, text);
  return text;
}

int NiStandardPixelProgramDescriptor::GetUVSetForMap(uint32_t map) const {
  if (map >= MAP_SLOT_COUNT) return -1;
  return int(Get(Field(UVSETFORMAP00 + map)));
}

void NiStandardPixelProgramDescriptor::SetUVSetForMap(uint32_t map, uint32_t uvSet) {
  if (map >= MAP_SLOT_COUNT) return;
  Set(Field(UVSETFORMAP00 + map), uvSet);
}

uint32_t NiStandardPixelProgramDescriptor::GetTextureCount() const {
  static constexpr Field kMapCounts[] = {PARALLAXMAPCOUNT, BASEMAPCOUNT,     NORMALMAPCOUNT,   DARKMAPCOUNT,
                                         DETAILMAPCOUNT,   BUMPMAPCOUNT,     GLOSSMAPCOUNT,    GLOWMAPCOUNT,
                                         CUSTOMMAP00COUNT, CUSTOMMAP01COUNT, CUSTOMMAP02COUNT, CUSTOMMAP03COUNT,
                                         CUSTOMMAP04COUNT, DECALMAPCOUNT};
  uint32_t count = 0;
  for (Field field : kMapCounts) count += Get(field);
  return count;
}

uint32_t NiStandardPixelProgramDescriptor::GetUVSetCount() const {
  int highest = -1;
  const uint32_t textures = GetTextureCount();
  for (uint32_t i = 0; i < textures; ++i) {
    const int set = GetUVSetForMap(i);
    if (set > highest) highest = set;
  }
  return uint32_t(highest + 1);
}

// ---- vertex program -----------------------------------------------------------------------

NiRefCountedString& NiStandardVertexProgramDescriptor::ToString(NiRefCountedString& text) const {
  DumpFields(*this, text);
  return text;
}

void NiStandardVertexProgramDescriptor::SetUVSet(uint32_t slot, uint32_t uvSet, bool texOutput) {
  if (slot >= OUTPUT_SLOT_COUNT) return;
  // Each slot's pair is two neighbouring rows of the table.
  Set(Field(UVSET00 + 2 * slot), uvSet);
  Set(Field(UVSET00TEXOUTPUT + 2 * slot), texOutput ? 1 : 0);
}

void NiStandardVertexProgramDescriptor::GetUVSet(uint32_t slot, uint32_t& uvSet, bool& texOutput) const {
  if (slot >= OUTPUT_SLOT_COUNT) return;
  uvSet = Get(Field(UVSET00 + 2 * slot));
  texOutput = Get(Field(UVSET00TEXOUTPUT + 2 * slot)) != 0;
}
