// Texture format names of settings and scripts, and the resampling of small images between the
// 32-bit RGBA, 24-bit RGB and 16-bit 5-6-5 pixel formats.
#pragma once
#include <cstdint>

#include "scenegraph/core/render/NiPixelFormat.h"

// The predefined descriptor of a pixel-format name (exact case); 5-6-5 for null or any other text.
const NiPixelFormatDesc* ParseUITexturePixelFormat(const char* name);
// The engine's pixel-layout preference of a name (exact case); -1 for null or any other text.
int32_t ParseTextureFormatPreference(const char* name);

// Resamples the source (sourceWidth x sourceHeight, rows packed) into the destination
// (destWidth x destHeight, rows packed) with a 3 x 3 filter, in grey when asked (a 5-6-5 source
// ignores grey). Sources and destinations: 32-bit RGBA, 24-bit RGB, 5-6-5 (not 5-6-5 to 5-6-5).
// False, with nothing written, for null buffers, a zero size or any other pair of formats.
bool GeConvertPixels(uint8_t* dest, const NiPixelFormatDesc& destFormat, uint32_t destWidth, uint32_t destHeight,
                     const NiPixelFormatDesc& sourceFormat, const uint8_t* source, uint32_t sourceWidth,
                     uint32_t sourceHeight, bool grey);
