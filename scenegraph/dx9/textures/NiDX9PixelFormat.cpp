/*
 * Maps Direct3D 9 format codes to engine descriptors and back. One direction looks the code up in
 * a fixed table, then stores the code in the descriptor as its device format. The other returns
 * that stored code at once, and works out a format from kind, bits per pixel and channel masks
 * only when none is stored. The stored code is therefore what keeps a round trip exact where
 * several codes share one descriptor. The functions keep no state between calls.
 */
#include "scenegraph/dx9/textures/NiDX9PixelFormat.h"

#include <initializer_list>

namespace {

using Desc = NiPixelFormatDesc;
using Ch = NiPixelFormatDesc::Channel;
using enum NiPixelFormatDesc::Component;
using enum NiPixelFormatDesc::Representation;

// A format kind matched in ToD3DFormat, where bits per pixel alone chooses between the 32, 64 and
// 128 bit four-channel formats.
constexpr int32_t kFourChannels = 14;

constexpr Ch N(int32_t component, uint8_t bits) { return Ch{component, REP_NORM_INT, bits, 0}; }
// The last field is 1 here and 0 in N. The table uses this form for the U, V, W and Q bump
// offsets, which Direct3D stores as signed values, and N for colour, luminance, alpha, depth and
// stencil.
constexpr Ch S(int32_t component, uint8_t bits) { return Ch{component, REP_NORM_INT, bits, 1}; }
constexpr Ch Pad(uint8_t bits) { return Ch{COMP_PADDING, REP_UNKNOWN, bits, 0}; }

Desc Make(int32_t kind, uint8_t bits, std::initializer_list<Ch> channels) {
  return Desc(kind, bits, channels.begin(), uint32_t(channels.size()));
}

// The engine's fixed descriptor of a D3DFORMAT; one ignored channel of no bits for others.
Desc Fixed(D3DFORMAT format) {
  // Channels are listed from the lowest bit upwards. X1R5G5B5 lists blue 5, green 5, red 5 and pad
  // 1, so red covers bits 10 to 14, mask 0x7C00, which is the mask ToD3DFormat tests for that
  // format. Keep the order when adding a row, as the masks follow from it.
  switch (format) {
    case D3DFMT_R8G8B8: return Make(Desc::FORMAT_RGB, 24, {N(COMP_BLUE, 8), N(COMP_GREEN, 8), N(COMP_RED, 8)});
    case D3DFMT_A8R8G8B8: return Desc::BGRA8888;
    case D3DFMT_X8R8G8B8:
      return Make(Desc::FORMAT_RGB, 32, {N(COMP_BLUE, 8), N(COMP_GREEN, 8), N(COMP_RED, 8), Pad(8)});
    case D3DFMT_R5G6B5: return Desc::BGR565;
    case D3DFMT_X1R5G5B5:
      return Make(Desc::FORMAT_RGB, 16, {N(COMP_BLUE, 5), N(COMP_GREEN, 5), N(COMP_RED, 5), Pad(1)});
    case D3DFMT_A1R5G5B5: return Desc::BGRA5551;
    case D3DFMT_A4R4G4B4: return Desc::BGRA4444;
    case D3DFMT_R3G3B2:
      return Make(Desc::FORMAT_RGB, 10, {N(COMP_BLUE, 2), N(COMP_GREEN, 3), N(COMP_RED, 3), Pad(2)});
    case D3DFMT_A8: return Make(Desc::FORMAT_ONE_CHANNEL, 8, {N(COMP_ALPHA, 8)});
    case D3DFMT_A8R3G3B2:
      return Make(Desc::FORMAT_RGBA, 16, {N(COMP_BLUE, 2), N(COMP_GREEN, 3), N(COMP_RED, 3), N(COMP_ALPHA, 8)});
    case D3DFMT_X4R4G4B4:
      return Make(Desc::FORMAT_RGB, 16, {N(COMP_BLUE, 4), N(COMP_GREEN, 4), N(COMP_RED, 4), Pad(4)});
    case D3DFMT_A2B10G10R10:
      return Make(Desc::FORMAT_RGBA, 32, {N(COMP_RED, 10), N(COMP_GREEN, 10), N(COMP_BLUE, 10), N(COMP_ALPHA, 2)});
    case D3DFMT_A8B8G8R8: return Desc::RGBA32;
    case D3DFMT_X8B8G8R8:
      return Make(Desc::FORMAT_RGB, 32, {N(COMP_RED, 8), N(COMP_GREEN, 8), N(COMP_BLUE, 8), Pad(8)});
    case D3DFMT_G16R16: return Make(Desc::FORMAT_TWO_CHANNEL, 32, {N(COMP_GREEN, 16), N(COMP_RED, 16)});
    case D3DFMT_A2R10G10B10:
      return Make(Desc::FORMAT_RGBA, 32, {N(COMP_BLUE, 10), N(COMP_GREEN, 10), N(COMP_RED, 10), N(COMP_ALPHA, 2)});
    case D3DFMT_A16B16G16R16:
    case D3DFMT_A16B16G16R16F: return Desc::A16B16G16R16F;
    case D3DFMT_A8P8:
      return Make(Desc::FORMAT_TWO_CHANNEL, 16, {Ch{COMP_INDEX, REP_INDEX, 8, 0}, N(COMP_ALPHA, 8)});
    case D3DFMT_P8: return Desc::PAL8;
    case D3DFMT_L8: return Make(Desc::FORMAT_ONE_CHANNEL, 8, {N(COMP_LUMA, 8)});
    case D3DFMT_A8L8: return Make(Desc::FORMAT_TWO_CHANNEL, 16, {N(COMP_LUMA, 8), N(COMP_ALPHA, 8)});
    case D3DFMT_A4L4: return Make(Desc::FORMAT_TWO_CHANNEL, 8, {N(COMP_LUMA, 4), N(COMP_ALPHA, 4)});
    case D3DFMT_V8U8: return Desc::BUMP16;
    case D3DFMT_L6V5U5: return Make(Desc::FORMAT_BUMPLUMA, 16, {S(COMP_OFFSET_U, 5), S(COMP_OFFSET_V, 5), N(COMP_LUMA, 6)});
    case D3DFMT_X8L8V8U8: return Desc::BUMPLUMA32;
    case D3DFMT_Q8W8V8U8:
      return Make(Desc::FORMAT_BUMP, 32,
                  {S(COMP_OFFSET_U, 8), S(COMP_OFFSET_V, 8), S(COMP_OFFSET_W, 8), S(COMP_OFFSET_Q, 8)});
    case D3DFMT_V16U16: return Make(Desc::FORMAT_BUMP, 32, {S(COMP_OFFSET_U, 16), S(COMP_OFFSET_V, 16)});
    case D3DFMT_A2W10V10U10:
      return Make(Desc::FORMAT_BUMP, 32, {S(COMP_OFFSET_U, 10), S(COMP_OFFSET_V, 11), S(COMP_OFFSET_W, 11)});
    // Both codes give the same descriptor; only the device format that FromD3DFormat adds tells
    // them apart.
    case D3DFMT_D16_LOCKABLE:
    case D3DFMT_D16: return Make(Desc::FORMAT_DEPTH_STENCIL, 16, {N(COMP_DEPTH, 16)});
    case D3DFMT_D32: return Make(Desc::FORMAT_DEPTH_STENCIL, 32, {N(COMP_DEPTH, 32)});
    case D3DFMT_D15S1: return Make(Desc::FORMAT_DEPTH_STENCIL, 16, {N(COMP_STENCIL, 1), N(COMP_DEPTH, 15)});
    case D3DFMT_D24S8: return Make(Desc::FORMAT_DEPTH_STENCIL, 32, {N(COMP_STENCIL, 8), N(COMP_DEPTH, 24)});
    case D3DFMT_D24X8: return Make(Desc::FORMAT_DEPTH_STENCIL, 32, {Pad(8), N(COMP_DEPTH, 24)});
    case D3DFMT_D24X4S4:
      return Make(Desc::FORMAT_DEPTH_STENCIL, 32, {N(COMP_STENCIL, 4), Pad(4), N(COMP_DEPTH, 24)});
    case D3DFMT_L16: return Make(Desc::FORMAT_ONE_CHANNEL, 16, {N(COMP_LUMA, 16)});
    case D3DFMT_D32F_LOCKABLE:
    // A single padding channel records the size of the pixel and leaves its layout undescribed, as
    // for Q16W16V16U16 and CxV8U8 below. Such a descriptor leads back to its format only through
    // the device format.
    case D3DFMT_D24FS8: return Make(Desc::FORMAT_ONE_CHANNEL, 32, {Pad(32)});
    case D3DFMT_Q16W16V16U16: return Make(Desc::FORMAT_ONE_CHANNEL, 64, {Pad(64)});
    case D3DFMT_R16F: return Desc::R16F;
    case D3DFMT_G16R16F: return Desc::G16R16F;
    case D3DFMT_R32F: return Desc::R32F;
    case D3DFMT_G32R32F: return Desc::G32R32F;
    case D3DFMT_A32B32G32R32F: return Desc::A32B32G32R32F;
    case D3DFMT_CxV8U8: return Make(Desc::FORMAT_ONE_CHANNEL, 16, {Pad(16)});
    case D3DFMT_DXT1: return Desc::DXT1;
    case D3DFMT_DXT3: return Desc::DXT3;
    case D3DFMT_DXT5: return Desc::DXT5;
    // FromD3DFormat still stores the code, so ToD3DFormat can return an unlisted format unchanged.
    default: return Make(Desc::FORMAT_ONE_CHANNEL, 0, {Pad(0)});
  }
}

}  // namespace

D3DFORMAT NiDX9PixelFormat::ToD3DFormat(const NiPixelFormatDesc& desc) {
  // -1 marks a descriptor without a device format. Any other value is returned without a look at
  // the channels, so code that edits channels has to update the device format as well.
  if (desc.GetDeviceFormat() != -1) return D3DFORMAT(uint32_t(desc.GetDeviceFormat()));
  const uint32_t bits = desc.GetBitsPerPixel();
  // The tests below read a red mask of 0 as no red channel and choose a luminance or alpha format.
  const uint32_t red = desc.GetMask(COMP_RED);
  switch (desc.GetFormat()) {
    case Desc::FORMAT_RGB:
      if (bits == 8) {
        if (red == 0xE0) return D3DFMT_R3G3B2;
        if (red == 0) return D3DFMT_L8;
      } else if (bits == 16) {
        // The red mask alone separates the 16-bit layouts: 0xF800 is five bits above eleven lower
        // ones (5-6-5), 0x7C00 five bits above ten (5-5-5) and 0x0F00 four bits above eight
        // (4-4-4).
        if (red == 0xF800) return D3DFMT_R5G6B5;
        if (red == 0x7C00) return D3DFMT_X1R5G5B5;
        if (red == 0x0F00) return D3DFMT_X4R4G4B4;
        if (red == 0) return D3DFMT_L16;
      } else if (bits == 24) {
        return D3DFMT_R8G8B8;
      } else if (bits == 32) {
        if (red == 0xFF0000) return D3DFMT_X8R8G8B8;
        if (red == 0xFF) return D3DFMT_X8B8G8R8;
        if (red == 0xFFFF0000u) return D3DFMT_G16R16;
      }
      return D3DFMT_UNKNOWN;
    case Desc::FORMAT_RGBA:
      if (bits == 8) {
        const uint32_t luma = desc.GetMask(COMP_LUMA);
        if (luma == 0) return D3DFMT_A8;
        if (luma == 0x0F) return D3DFMT_A4L4;
      } else if (bits == 16) {
        if (red == 0x7C00) return D3DFMT_A1R5G5B5;
        if (red == 0x0F00) return D3DFMT_A4R4G4B4;
        if (red == 0xE0) return D3DFMT_A8R3G3B2;
        if (red == 0) return D3DFMT_A8L8;
      } else if (bits == 32) {
        if (red == 0xFF0000) return D3DFMT_A8R8G8B8;
        if (red == 0x3FF) return D3DFMT_A2B10G10R10;
        if (red == 0xFF) return D3DFMT_A8B8G8R8;
        if (red == 0x3FF00000) return D3DFMT_A2R10G10B10;
      } else if (bits == 64) {
        return D3DFMT_A16B16G16R16F;
      } else if (bits == 128) {
        return D3DFMT_A32B32G32R32F;
      }
      return D3DFMT_UNKNOWN;
    case Desc::FORMAT_PAL: return D3DFMT_P8;
    case Desc::FORMAT_DXT1: return D3DFMT_DXT1;
    case Desc::FORMAT_DXT3: return D3DFMT_DXT3;
    case Desc::FORMAT_DXT5: return D3DFMT_DXT5;
    case Desc::FORMAT_BUMP: return D3DFMT_V8U8;
    case Desc::FORMAT_BUMPLUMA:
      return bits == 16 ? D3DFMT_L6V5U5 : bits == 32 ? D3DFMT_X8L8V8U8 : D3DFMT_UNKNOWN;
    case Desc::FORMAT_ONE_CHANNEL:
      if (bits == 8) return desc.GetBits(COMP_ALPHA) ? D3DFMT_A8 : D3DFMT_L8;
      // Wider single channels are taken as floating point. L16 also has a 16-bit one-channel
      // descriptor in Fixed, so it is found again through its device format and not here.
      return bits == 16 ? D3DFMT_R16F : bits == 32 ? D3DFMT_R32F : D3DFMT_UNKNOWN;
    case Desc::FORMAT_TWO_CHANNEL:
      return bits == 16 ? D3DFMT_A8L8 : bits == 32 ? D3DFMT_G16R16F : bits == 64 ? D3DFMT_G32R32F : D3DFMT_UNKNOWN;
    case kFourChannels:
      return bits == 32    ? D3DFMT_A8R8G8B8
             : bits == 64  ? D3DFMT_A16B16G16R16F
             : bits == 128 ? D3DFMT_A32B32G32R32F
                           : D3DFMT_UNKNOWN;
    case Desc::FORMAT_DEPTH_STENCIL: {
      // Stencil width is tested first, and depth width only splits the 32-bit layouts without a 4
      // or 8 bit stencil: 24 depth bits give D24X8, anything else D32.
      const uint32_t stencil = desc.GetBits(COMP_STENCIL);
      if (bits == 16) return stencil == 1 ? D3DFMT_D15S1 : D3DFMT_D16;
      if (bits == 32) {
        if (stencil == 4) return D3DFMT_D24X4S4;
        if (stencil == 8) return D3DFMT_D24S8;
        return desc.GetBits(COMP_DEPTH) == 24 ? D3DFMT_D24X8 : D3DFMT_D32;
      }
      return D3DFMT_UNKNOWN;
    }
    default: return D3DFMT_UNKNOWN;
  }
}

void NiDX9PixelFormat::FromD3DFormat(D3DFORMAT format, NiPixelFormatDesc& desc) {
  desc = Fixed(format);
  // This has to follow the assignment, which replaces the whole descriptor including any device
  // format from earlier use.
  desc.SetDeviceFormat(int32_t(format));
  desc.m_uiExtraData = 0;
}

// The caller owns the new descriptor and has to delete it.
NiPixelFormatDesc* NiDX9PixelFormat::CreateFromD3DFormat(D3DFORMAT format) {
  NiPixelFormatDesc* desc = new NiPixelFormatDesc;
  FromD3DFormat(format, *desc);
  return desc;
}
