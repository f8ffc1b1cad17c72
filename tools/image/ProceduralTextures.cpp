/*
 * Computes each texel of a texture from its coordinates and fixed seeds, then turns the result
 * into mip levels and DDS bytes. Integer hashes become lattice values, which are blended into
 * noise and summed in octaves; Make turns these and some plain integer patterns into colours. Its
 * image goes to MipChain, the levels to DdsOfLevels and those bytes to WriteBytes. No state is
 * kept between calls, so equal arguments give equal images.
 */
#include "tools/image/ProceduralTextures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/image/ImageWriters.h"

namespace texgen {
namespace {

uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
  h ^= h >> 13;
  h *= 0x5BD1E995u;
  h ^= h >> 15;
  return h;
}

// The remainder is taken twice because % keeps the sign of a negative operand: with period 8, x =
// -1 gives -1, then 7, the same corner as x = 7. A period of 0 counts as 1, which avoids dividing
// by zero.
float Lattice(int32_t x, int32_t y, uint32_t period, uint32_t seed) {
  const uint32_t p = period ? period : 1;
  const uint32_t ux = uint32_t((x % int32_t(p) + int32_t(p)) % int32_t(p));
  const uint32_t uy = uint32_t((y % int32_t(p) + int32_t(p)) % int32_t(p));
  return float(Hash(ux, uy, seed) & 0xFFFF) / 65535.0f;
}

// The slope is 0 at t = 0 and t = 1, so neighbouring noise cells meet without a visible crease.
float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }
float Clamp01(float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }
float Mix(float a, float b, float t) { return a + (b - a) * t; }

uint8_t Byte(float v) { return uint8_t(Clamp01(v) * 255.0f + 0.5f); }

void Put(Image& image, uint32_t x, uint32_t y, float r, float g, float b, float a = 1.0f) {
  uint8_t* p = image.At(x, y);
  p[0] = Byte(r);
  p[1] = Byte(g);
  p[2] = Byte(b);
  p[3] = Byte(a);
}

// Colour a + (b - a) t for RGB triples.
void Blend(const float a[3], const float b[3], float t, float out[3]) {
  for (int c = 0; c < 3; ++c) out[c] = Mix(a[c], b[c], t);
}

}  // namespace

float TilingNoise(float x, float y, uint32_t period, uint32_t seed) {
  // floor, not a cast, picks the cell, so the fractions stay within 0 to 1 for negative
  // coordinates too. The corner at ix + 1 wraps inside Lattice, which joins the last cell to the
  // first.
  const float fx = std::floor(x), fy = std::floor(y);
  const int32_t ix = int32_t(fx), iy = int32_t(fy);
  const float tx = Smooth(x - fx), ty = Smooth(y - fy);
  const float a = Lattice(ix, iy, period, seed), b = Lattice(ix + 1, iy, period, seed);
  const float c = Lattice(ix, iy + 1, period, seed), d = Lattice(ix + 1, iy + 1, period, seed);
  return Mix(Mix(a, b, tx), Mix(c, d, tx), ty);
}

float TilingFbm(float x, float y, uint32_t period, uint32_t octaves, uint32_t seed) {
  float sum = 0.0f, weight = 0.5f, total = 0.0f;
  for (uint32_t o = 0; o < octaves; ++o) {
    // Each octave gets its own seed, so the layers don't repeat one pattern at different scales.
    sum += weight * TilingNoise(x, y, period, seed + o * 101u);
    total += weight;
    x *= 2.0f;
    y *= 2.0f;
    // The period doubles with the coordinates; every octave therefore repeats over the same span
    // of the original x and y.
    period *= 2;
    weight *= 0.5f;
  }
  // Dividing by the weights used restores the full range: four octaves add up to only 0.9375. With
  // no octaves the result is 0.
  return total > 0.0f ? sum / total : 0.0f;
}

Image Make(Kind kind, uint32_t side, const float tint[3]) {
  Image image(side, side);
  const float n = float(side);
  const float white[3] = {1.0f, 1.0f, 1.0f};
  const float* t = tint ? tint : white;
  for (uint32_t y = 0; y < side; ++y) {
    for (uint32_t x = 0; x < side; ++x) {
      // Noise coordinates: 8 lattice cells across the texture, so the pattern tiles.
      const float u = float(x) / n * 8.0f, v = float(y) / n * 8.0f;
      float c[3] = {0.0f, 0.0f, 0.0f};
      switch (kind) {
        case Kind::Grass: {
          const float base = TilingFbm(u, v, 8, 4, 11);
          const float blades = TilingNoise(float(x) * 0.9f, float(y) * 0.18f, uint32_t(side * 0.9f), 12);
          const float dark[3] = {0.18f, 0.36f, 0.10f}, light[3] = {0.42f, 0.62f, 0.20f};
          Blend(dark, light, Clamp01(base * 0.8f + blades * 0.5f - 0.15f), c);
          // The raw hash, not smooth noise, picks single texels, about one in 97.
          if (Hash(x, y, 13) % 97 == 0) c[0] = 0.75f, c[1] = 0.7f, c[2] = 0.25f;
          break;
        }
        case Kind::Earth: {
          const float base = TilingFbm(u, v, 8, 5, 21);
          const float dark[3] = {0.30f, 0.21f, 0.13f}, light[3] = {0.55f, 0.42f, 0.28f};
          Blend(dark, light, base, c);
          const float pebble = TilingNoise(u * 4.0f, v * 4.0f, 32, 22);
          if (pebble > 0.82f) c[0] = 0.42f, c[1] = 0.38f, c[2] = 0.33f;
          break;
        }
        case Kind::Stone: {
          const float base = TilingFbm(u, v, 8, 5, 31);
          // Noise passes through 0.5 along thin contour lines; the distance from that level is
          // small only there, which draws the cracks.
          const float crack = std::fabs(TilingNoise(u * 1.5f, v * 1.5f, 12, 32) - 0.5f);
          const float grey = 0.38f + 0.3f * base - (crack < 0.02f ? 0.08f : 0.0f);
          c[0] = grey, c[1] = grey * 0.98f, c[2] = grey * 0.95f;
          break;
        }
        case Kind::Bark: {
          const float fibre = TilingNoise(u * 6.0f, v * 0.5f, 48, 41);
          const float knot = TilingFbm(u, v, 8, 3, 42);
          const float dark[3] = {0.17f, 0.10f, 0.06f}, light[3] = {0.40f, 0.27f, 0.16f};
          Blend(dark, light, Clamp01(fibre * 0.7f + knot * 0.5f - 0.1f), c);
          break;
        }
        case Kind::Leaves: {
          const float clump = TilingFbm(u * 1.5f, v * 1.5f, 12, 4, 51);
          const float dark[3] = {0.08f, 0.22f, 0.06f}, light[3] = {0.30f, 0.55f, 0.16f};
          // Stretches the contrast: noise up to 0.3 is fully dark, 0.55 gives 0.45, and about 0.86
          // or more is fully light.
          Blend(dark, light, Clamp01((clump - 0.3f) * 1.8f), c);
          break;
        }
        case Kind::Rock: {
          const float base = TilingFbm(u, v, 8, 5, 61);
          const float grey = 0.45f + 0.35f * base;
          c[0] = grey * 1.02f, c[1] = grey, c[2] = grey * 0.92f;
          break;
        }
        case Kind::Plaster: {
          const float base = TilingFbm(u, v, 8, 4, 71);
          const uint32_t beam = side / 8;
          // With side 256, upright beams cover x 0 to 31 and 128 to 159, and level ones y 0 to 15
          // and 128 to 143.
          const bool isBeam = x % (side / 2) < beam || y % (side / 2) < beam / 2;
          if (isBeam) {
            c[0] = 0.30f + 0.1f * base, c[1] = 0.19f + 0.06f * base, c[2] = 0.10f;
          } else {
            c[0] = 0.85f + 0.1f * base, c[1] = 0.80f + 0.1f * base, c[2] = 0.68f + 0.1f * base;
          }
          break;
        }
        case Kind::RoofTiles: {
          const uint32_t rows = 8, columns = 8;
          // Multiplying before dividing keeps the fraction for the next line: with side 256, y =
          // 40 gives 320, so row 1 and 0.25 of the way down it.
          const uint32_t row = y * rows / side;
          const float within = float(y * rows % side) / float(side);  // 0 at a row's top
          // Odd rows move by half a tile, 16 texels at side 256; the remainder below wraps the
          // shifted tiles round the edge.
          const uint32_t shift = row % 2 ? side / (columns * 2) : 0;
          const float across = float((x + shift) * columns % side) / float(side);
          const float edge = std::min(across, 1.0f - across);
          const float shade = 0.55f + 0.45f * within - (edge < 0.06f ? 0.25f : 0.0f);
          const float noise = TilingFbm(u, v, 8, 3, 81);
          c[0] = (0.62f + 0.2f * noise) * shade, c[1] = (0.20f + 0.08f * noise) * shade, c[2] = 0.12f * shade;
          break;
        }
        case Kind::Wood: {
          const uint32_t plank = side / 4;
          // The first noise varies 16 times faster down than across, which draws the grain out
          // along the planks.
          const float grain = TilingNoise(u * 0.5f, v * 8.0f, 4, 91) * 0.6f + TilingFbm(u, v, 8, 3, 92) * 0.4f;
          const bool seam = y % plank < 2;
          const float k = seam ? 0.35f : 0.75f + 0.25f * grain;
          c[0] = 0.50f * k, c[1] = 0.34f * k, c[2] = 0.19f * k;
          break;
        }
        case Kind::Cloth: {
          const float weave = ((x / 2 + y / 2) % 2) ? 0.92f : 1.0f;
          const float base = 0.8f + 0.2f * TilingFbm(u, v, 8, 3, 101);
          c[0] = t[0] * weave * base, c[1] = t[1] * weave * base, c[2] = t[2] * weave * base;
          break;
        }
        case Kind::Skin: {
          const float base = 0.95f + 0.05f * TilingNoise(u, v, 8, 111);
          c[0] = t[0] * base, c[1] = t[1] * base, c[2] = t[2] * base;
          break;
        }
        case Kind::Sky: {
          // Cloud cover goes into alpha: noise up to 0.45 is clear, 0.85 or more opaque.
          const float cloud = Clamp01((TilingFbm(u * 0.5f, v * 0.5f, 4, 5, 121) - 0.45f) * 2.5f);
          c[0] = c[1] = c[2] = 1.0f;
          Put(image, x, y, c[0], c[1], c[2], cloud);
          // Goes on to the next texel, since the Put after the switch would overwrite this alpha
          // with 1.
          continue;
        }
        case Kind::Rain: {
          const uint32_t column = x / 4;
          const float length = float(Hash(column, 0, 131) % 100) / 100.0f;
          const float offset = float(Hash(column, 1, 131) % side);
          // The hashes depend on the column alone, so its texels agree on one streak. fmod wraps a
          // streak that runs off the bottom back to the top.
          const float along = std::fmod(float(y) + offset, n) / n;
          const bool streak = x % 4 == 1 && along < 0.15f + 0.25f * length;
          Put(image, x, y, 0.8f, 0.85f, 0.9f, streak ? 0.55f : 0.0f);
          continue;
        }
      }
      Put(image, x, y, c[0], c[1], c[2]);
    }
  }
  return image;
}

std::vector<Image> MipChain(const Image& top) {
  std::vector<Image> levels{top};
  while (levels.back().width > 1 || levels.back().height > 1) {
    // This reference is valid only until push_back, which may move the levels; the next level is
    // therefore finished first.
    const Image& from = levels.back();
    Image next(std::max(1u, from.width / 2), std::max(1u, from.height / 2));
    for (uint32_t y = 0; y < next.height; ++y)
      for (uint32_t x = 0; x < next.width; ++x)
        for (int c = 0; c < 4; ++c) {
          uint32_t sum = 0;
          for (uint32_t dy = 0; dy < 2; ++dy)
            for (uint32_t dx = 0; dx < 2; ++dx)
              sum += from.At(std::min(from.width - 1, 2 * x + dx), std::min(from.height - 1, 2 * y + dy))[c];
          // Adding 2 rounds to nearest: a sum of 7 gives 2, not 1.
          next.At(x, y)[c] = uint8_t((sum + 2) / 4);
        }
    levels.push_back(std::move(next));
  }
  return levels;
}

std::vector<uint8_t> DdsOfLevels(const std::vector<Image>& levels) {
  if (levels.empty()) return {};
  imagewriter::DdsFile dds =
      imagewriter::DdsWithMasks(32, 0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u, levels[0].width, levels[0].height);
  dds.mipmapCount = uint32_t(levels.size());
  if (levels.size() > 1) {
    dds.flags |= NiDdsFormat::FLAG_MIPMAP_COUNT;
    dds.caps1 |= NiDdsFormat::CAPS1_COMPLEX | NiDdsFormat::CAPS1_MIPMAP;
  }
  // Levels must come largest first, the order DdsFile expects for a face.
  for (const Image& level : levels)
    for (size_t i = 0; i < level.rgba.size(); i += 4) {
      // B, G, R, A in memory for A8R8G8B8.
      dds.data.push_back(level.rgba[i + 2]);
      dds.data.push_back(level.rgba[i + 1]);
      dds.data.push_back(level.rgba[i + 0]);
      dds.data.push_back(level.rgba[i + 3]);
    }
  return imagewriter::WriteDds(dds);
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  const std::string temp = path + ".tmp";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Closes the file even after a short write, and counts a failed close as failure because
  // buffered bytes may only reach the disk then.
  if (f) ok = std::fclose(f) == 0 && ok;
  // Runs only after a complete write and close, so a partial file never takes the final name.
  ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) std::remove(temp.c_str());
  return ok;
}

}  // namespace texgen
