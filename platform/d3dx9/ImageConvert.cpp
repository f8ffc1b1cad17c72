// Texels between formats and floating-point RGBA, resampling by the D3DX filters, colour keys.
#include <algorithm>
#include <cmath>

#include "platform/d3d9/D3D9Formats.h"
#include "platform/d3dx9/ImageData.h"

namespace platform::d3dx9::detail {

namespace {

// Moves images through one working form, four floats per texel in red, green, blue, alpha order.
// ReadTexels fills a FloatImage from format memory, Resample changes its extents, ApplyColorKey
// clears matching texels, and WriteTexels encodes the result. Block-compressed formats go through
// 4x4 blocks, the others texel by texel with the d3d9 helpers. Resampling is separable: BuildTaps
// computes the weights for one axis and ResampleAxis applies them. FilterKind has to reduce a
// caller's filter to its kind first, because the resampling code compares against bare kinds.
bool IsDxt(D3DFORMAT format) {
  return format == D3DFMT_DXT1 || format == D3DFMT_DXT2 || format == D3DFMT_DXT3 || format == D3DFMT_DXT4 ||
         format == D3DFMT_DXT5;
}

// Input taps of one output texel along an axis.
struct Taps {
  uint32_t first = 0;
  // weights[k] belongs to input texel first + k, so the taps of one output texel are always a
  // contiguous run.
  std::vector<float> weights;
};

// Both extents must be at least 1, since in - 1 is the clamp limit. Triangle and box share the
// area average when shrinking, and fall back to linear when enlarging.
std::vector<Taps> BuildTaps(uint32_t in, uint32_t out, DWORD kind) {
  std::vector<Taps> taps(out);
  double scale = static_cast<double>(in) / out;
  for (uint32_t i = 0; i < out; ++i) {
    Taps& t = taps[i];
    if (kind == D3DX_FILTER_POINT) {
      // Samples at the output texel's centre: 4 to 2 gives scale 2 and picks inputs 1 and 3.
      t.first = std::min<uint32_t>(in - 1, static_cast<uint32_t>((i + 0.5) * scale));
      t.weights = {1.0f};
    } else if (kind == D3DX_FILTER_LINEAR || scale < 1.0) {
      double c = (i + 0.5) * scale - 0.5;
      double f0 = std::floor(c);
      double f = c - f0;
      // Signed because the first centres fall left of texel 0 when enlarging: 2 to 4 gives c =
      // -0.25 and i0 = -1 for i = 0. For i = 1, c = 0.25 gives weights 0.75 and 0.25.
      int64_t i0 = static_cast<int64_t>(f0);
      int64_t a = std::clamp<int64_t>(i0, 0, in - 1);
      int64_t b = std::clamp<int64_t>(i0 + 1, 0, in - 1);
      t.first = static_cast<uint32_t>(a);
      // At an edge both taps clamp to the same texel. Two weights here would make ResampleAxis
      // read first + 1, which is the wrong texel or one past the end.
      if (a == b) {
        t.weights = {1.0f};
      } else {
        t.weights = {static_cast<float>(1.0 - f), static_cast<float>(f)};
      }
    } else {  // area average of the footprint
      double lo = i * scale, hi = (i + 1) * scale;
      uint32_t k0 = static_cast<uint32_t>(std::floor(lo));
      // The limit to in keeps a rounded-up hi from adding a tap beyond the last texel.
      uint32_t k1 = std::min<uint32_t>(in, static_cast<uint32_t>(std::ceil(hi)));
      t.first = k0;
      for (uint32_t k = k0; k < k1; ++k) {
        // Length of texel k covered by the footprint. For 3 to 2 the scale is 1.5: output 0 covers
        // 0 to 1.5, so texels 0 and 1 weigh 1/1.5 and 0.5/1.5, which sum to 1.
        double w = std::min(hi, k + 1.0) - std::max(lo, static_cast<double>(k));
        t.weights.push_back(static_cast<float>(w / scale));
      }
    }
  }
  return taps;
}

// Resamples one axis (0 x, 1 y, 2 z) to a new extent.
void ResampleAxis(const FloatImage& in, int axis, uint32_t extent, DWORD kind, FloatImage& out) {
  uint32_t size[3] = {in.width, in.height, in.depth};
  uint32_t inExtent = size[axis];
  size[axis] = extent;
  out.Resize(size[0], size[1], size[2]);
  std::vector<Taps> taps = BuildTaps(inExtent, extent, kind);
  for (uint32_t z = 0; z < size[2]; ++z) {
    for (uint32_t y = 0; y < size[1]; ++y) {
      for (uint32_t x = 0; x < size[0]; ++x) {
        uint32_t pos[3] = {x, y, z};
        const Taps& t = taps[pos[axis]];
        float sum[4] = {0, 0, 0, 0};
        for (size_t k = 0; k < t.weights.size(); ++k) {
          uint32_t src[3] = {x, y, z};
          src[axis] = t.first + static_cast<uint32_t>(k);
          const float* p = in.At(src[0], src[1], src[2]);
          for (int c = 0; c < 4; ++c) sum[c] += p[c] * t.weights[k];
        }
        float* o = out.At(x, y, z);
        for (int c = 0; c < 4; ++c) o[c] = sum[c];
      }
    }
  }
}

uint8_t Quantize8(float v) {
  // Written as a negation so that NaN also gives 0 and never reaches the integer cast.
  if (!(v > 0.0f)) return 0;
  if (v >= 1.0f) return 255;
  return static_cast<uint8_t>(v * 255.0f + 0.5f);
}

}  // namespace

bool CanConvertFormat(D3DFORMAT format) { return IsDxt(format) || d3d9::CanConvertTexels(format); }

bool FormatHasAlpha(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_A8R8G8B8: case D3DFMT_A1R5G5B5: case D3DFMT_A4R4G4B4: case D3DFMT_A8: case D3DFMT_A8R3G3B2:
    case D3DFMT_A2B10G10R10: case D3DFMT_A8B8G8R8: case D3DFMT_A2R10G10B10: case D3DFMT_A16B16G16R16:
    case D3DFMT_A8L8: case D3DFMT_A4L4: case D3DFMT_DXT1: case D3DFMT_DXT2: case D3DFMT_DXT3: case D3DFMT_DXT4:
    case D3DFMT_DXT5: case D3DFMT_A16B16G16R16F: case D3DFMT_A32B32G32R32F:
      return true;
    default:
      return false;
  }
}

bool ReadTexels(const uint8_t* source, uint32_t rowPitch, uint64_t slicePitch, D3DFORMAT format, uint32_t width,
                uint32_t height, uint32_t depth, FloatImage& out) {
  // The product is widened to 64 bits so that large extents don't wrap below the limit. On failure
  // out is left untouched.
  if (!CanConvertFormat(format) || width == 0 || height == 0 || depth == 0 ||
      uint64_t{width} * height * depth > kMaxImageTexels)
    return false;
  out.Resize(width, height, depth);
  if (IsDxt(format)) {
    uint32_t blockBytes = d3d9::DescribeFormat(format).blockBytes;
    float block[16][4];
    for (uint32_t z = 0; z < depth; ++z) {
      for (uint32_t by = 0; by < (height + 3) / 4; ++by) {
        for (uint32_t bx = 0; bx < (width + 3) / 4; ++bx) {
          // For block formats rowPitch spans one row of blocks, that is four texel rows.
          DecodeDxtBlock(format, source + z * slicePitch + size_t{by} * rowPitch + size_t{bx} * blockBytes, block);
          for (uint32_t t = 0; t < 16; ++t) {
            uint32_t x = bx * 4 + t % 4, y = by * 4 + t / 4;
            // Blocks may overhang the image: at width 5 the second block contributes only its
            // first column.
            if (x < width && y < height) std::copy(block[t], block[t] + 4, out.At(x, y, z));
          }
        }
      }
    }
    return true;
  }
  uint32_t bytes = d3d9::DescribeFormat(format).bits / 8;
  for (uint32_t z = 0; z < depth; ++z)
    for (uint32_t y = 0; y < height; ++y) {
      const uint8_t* row = source + z * slicePitch + size_t{y} * rowPitch;
      for (uint32_t x = 0; x < width; ++x) d3d9::DecodeTexel(format, row + size_t{x} * bytes, out.At(x, y, z));
    }
  return true;
}

bool WriteTexels(const FloatImage& in, D3DFORMAT format, uint8_t* destination, uint32_t rowPitch,
                 uint64_t slicePitch) {
  if (!CanConvertFormat(format)) return false;
  if (IsDxt(format)) {
    uint32_t blockBytes = d3d9::DescribeFormat(format).blockBytes;
    float block[16][4];
    for (uint32_t z = 0; z < in.depth; ++z) {
      for (uint32_t by = 0; by < (in.height + 3) / 4; ++by) {
        for (uint32_t bx = 0; bx < (in.width + 3) / 4; ++bx) {
          for (uint32_t t = 0; t < 16; ++t) {
            // Repeats the last column and row into the overhang, so padding adds no foreign
            // colours to the block being encoded.
            uint32_t x = std::min(bx * 4 + t % 4, in.width - 1), y = std::min(by * 4 + t / 4, in.height - 1);
            std::copy(in.At(x, y, z), in.At(x, y, z) + 4, block[t]);
          }
          EncodeDxtBlock(format, block, destination + z * slicePitch + size_t{by} * rowPitch + size_t{bx} * blockBytes);
        }
      }
    }
    return true;
  }
  uint32_t bytes = d3d9::DescribeFormat(format).bits / 8;
  for (uint32_t z = 0; z < in.depth; ++z)
    for (uint32_t y = 0; y < in.height; ++y) {
      uint8_t* row = destination + z * slicePitch + size_t{y} * rowPitch;
      for (uint32_t x = 0; x < in.width; ++x) d3d9::EncodeTexel(format, in.At(x, y, z), row + size_t{x} * bytes);
    }
  return true;
}

// The default must be tested before masking, as its low byte alone is not a filter kind. The mask
// drops the option flags in the higher bits.
DWORD FilterKind(DWORD filter, DWORD fallback) { return filter == D3DX_DEFAULT ? fallback : (filter & 0xFF); }

bool ValidFilter(DWORD filter) {
  if (filter == D3DX_DEFAULT) return true;
  DWORD kind = filter & 0xFF;
  // A kind of 0 is rejected; flags above the low byte are not examined.
  return kind >= D3DX_FILTER_NONE && kind <= D3DX_FILTER_BOX;
}

void Resample(const FloatImage& in, uint32_t width, uint32_t height, uint32_t depth, DWORD filterKind,
              FloatImage& out) {
  if (in.width == width && in.height == height && in.depth == depth) {
    out = in;
    return;
  }
  if (filterKind == D3DX_FILTER_NONE) {  // no scaling: the overlap, transparent black elsewhere
    out.Resize(width, height, depth);
    // Only the overlap is written, so texels outside it keep what Resize left there.
    for (uint32_t z = 0; z < std::min(depth, in.depth); ++z)
      for (uint32_t y = 0; y < std::min(height, in.height); ++y)
        for (uint32_t x = 0; x < std::min(width, in.width); ++x) std::copy(in.At(x, y, z), in.At(x, y, z) + 4, out.At(x, y, z));
    return;
  }
  FloatImage a, b;
  const FloatImage* current = &in;
  uint32_t target[3] = {width, height, depth};
  uint32_t have[3] = {in.width, in.height, in.depth};
  FloatImage* buffers[2] = {&a, &b};
  int next = 0;
  for (int axis = 0; axis < 3; ++axis) {
    // Unchanged axes are skipped without switching buffers. For 8x8x2 to 4x4x1, x goes into a, y
    // from a into b, and z from b back into a, so source and target always differ.
    if (have[axis] == target[axis]) continue;
    ResampleAxis(*current, axis, target[axis], filterKind, *buffers[next]);
    current = buffers[next];
    next ^= 1;
  }
  out = *current;
}

void ApplyColorKey(FloatImage& image, D3DCOLOR key) {
  // Key 0 means no colour key, so transparent black can't be keyed.
  if (key == 0) return;
  for (size_t i = 0; i + 3 < image.texels.size(); i += 4) {
    float* t = &image.texels[i];
    D3DCOLOR c = D3DCOLOR_ARGB(Quantize8(t[3]), Quantize8(t[0]), Quantize8(t[1]), Quantize8(t[2]));
    // The match is exact on all four 8-bit channels, alpha included: an opaque black key leaves
    // half-transparent black alone.
    if (c == key) t[0] = t[1] = t[2] = t[3] = 0.0f;
  }
}

}  // namespace platform::d3dx9::detail
