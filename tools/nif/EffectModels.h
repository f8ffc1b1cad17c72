// The sample data's effect models, built in code and written by the NIF writer: the blob shadow
// ("Shadow.nif" in the "Effect" folder), the water spray ("Spray.nif" in "Effect\Marks\") and
// the showcase's spinning quad ("Showcase.nif" in "Effect").
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "scenegraph/core/memory/NiMemObject.h"

#include "scenegraph/core/scene/NiNode.h"

// A dark, half-transparent disc of radius 30 lying in the ground plane (normal +z).
NiPointer<NiNode> BuildShadowModel();
// A small pale splash: three crossed upright quads, 20 wide and 15 high, blended.
NiPointer<NiNode> BuildSprayModel();
// The login showcase's model window scene: a camera "Camera01 Camera" looking along +x at a
// textured quad "Quad" (a checker of warm colours carried in the file) that a looping controller
// turns about the view axis once every 4 seconds.
NiPointer<NiNode> BuildShowcaseModel();
// The showcase quad's texture: a side x side checker of orange and cream squares of 8 texels.
constexpr uint32_t kShowcaseTextureSide = 32;
// The RGBA bytes of the texel at (x, y), as the showcase's texture carries them.
inline void ShowcaseTexel(uint32_t x, uint32_t y, uint8_t rgba[4]) {
  const bool light = ((x / 8) + (y / 8)) % 2 == 0;
  rgba[0] = light ? 250 : 230;
  rgba[1] = light ? 235 : 120;
  rgba[2] = light ? 200 : 30;
  rgba[3] = 255;
}
// The NIF file of the scene; false when it cannot be written.
bool WriteNifFile(NiObject* root, const std::string& path);

// A copy of the values in engine memory, as geometry data takes it (at least one element).
template <class T>
T* EngineArray(const std::vector<T>& values) {
  T* array = NiAlloc<T>(values.empty() ? 1 : values.size());
  for (size_t i = 0; i < values.size(); ++i) array[i] = values[i];
  return array;
}
