// Between the engine's pixel format descriptors and Direct3D 9 D3DFORMAT codes.
#pragma once
#include <d3d9.h>

#include "scenegraph/core/render/NiPixelFormat.h"

class NiDX9PixelFormat {
public:
  // The descriptor's device format when set; otherwise the format its kind, bits per pixel
  // and channel masks describe; D3DFMT_UNKNOWN for layouts Direct3D has no format for.
  static D3DFORMAT ToD3DFormat(const NiPixelFormatDesc& desc);
  // The engine's descriptor for the format, with the format as its device format.
  static void FromD3DFormat(D3DFORMAT format, NiPixelFormatDesc& desc);
  static NiPixelFormatDesc* CreateFromD3DFormat(D3DFORMAT format);
};
