// Textures made from tiling value noise and simple patterns for the sample world: ground layers,
// bark, leaves, rock, plaster, roof tiles, cloth and skin, each with its box-filtered mip chain,
// written as 32-bit DDS files or handed to the NIF writer. Everything is deterministic: a seed and
// the texel coordinates decide every value.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace texgen {

// RGBA bytes, rows from the top.
struct Image {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgba;

  Image() = default;
  Image(uint32_t w, uint32_t h) : width(w), height(h), rgba(size_t(w) * h * 4, 0) {}
  uint8_t* At(uint32_t x, uint32_t y) { return rgba.data() + (size_t(y) * width + x) * 4; }
  const uint8_t* At(uint32_t x, uint32_t y) const { return rgba.data() + (size_t(y) * width + x) * 4; }
};

// Smooth value noise in [0, 1] that repeats every `period` units along both axes.
float TilingNoise(float x, float y, uint32_t period, uint32_t seed);
// Octaves of TilingNoise (each doubling the frequency and halving the weight), in [0, 1].
float TilingFbm(float x, float y, uint32_t period, uint32_t octaves, uint32_t seed);

// The kinds of texture the sample world uses.
enum class Kind {
  Grass,      // green meadow with darker blades and yellow flecks
  Earth,      // brown packed soil with pebbles
  Stone,      // grey rock with cracks
  Bark,       // vertical brown fibres
  Leaves,     // clumps of green
  Rock,       // pale weathered rock
  Plaster,    // cream wall with beams
  RoofTiles,  // rows of red tiles
  Wood,       // planks
  Cloth,      // woven cloth (tinted by the caller)
  Skin,       // plain skin tone
  Sky,        // cloud wisps on white (the sky dome's base map)
  Rain,       // streaks on transparent black (the weather boards)
};

// A side x side texture of the kind; `tint` (RGB, 0 to 1) multiplies Cloth and Skin.
Image Make(Kind kind, uint32_t side, const float tint[3] = nullptr);
// The image and its box-filtered levels down to 1 x 1.
std::vector<Image> MipChain(const Image& top);
// The levels as an A8R8G8B8 DDS file with the mipmap count set.
std::vector<uint8_t> DdsOfLevels(const std::vector<Image>& levels);
// Writes the bytes to a temporary name, then renames it; false when it cannot.
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace texgen
