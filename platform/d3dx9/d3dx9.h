// D3DX 9 as the renderer calls it: include as <d3dx9.h>. A static library linked into the client
// (nothing loads it by name): matrix helpers, buffers, the HLSL and assembly stand-ins that produce
// the shader blob of platform/d3d9/ShaderBlob.h, constant tables, effects in the project's own
// description format, and image loading and saving (DDS, PNG, JPEG; TGA and BMP through the
// decoder of D3DXImageDecoder.h). Compiled code of the original tools cannot be read.
#pragma once
#include "d3dx9core.h"
#include "d3dx9effect.h"
#include "d3dx9math.h"
#include "d3dx9shader.h"
#include "d3dx9tex.h"
