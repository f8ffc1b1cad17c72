// GLSL of a vertex or pixel program's code: HLSL program text through the compilers, Direct3D 9
// token streams through the assembly translator, with the fixed-function clip-space correction
// after the vertex stage and the alpha test after the pixel stage.
#pragma once
#include <string>

#include "platform/d3d9/ShaderBlob.h"

namespace platform::d3d9::gl {

// Uniforms the text declares for the backend: "ge_halfPixel" (vertex: 1 / viewport width and
// height), "ge_alphaFunc" (pixel: D3DCMPFUNC, 0 when the test is off) and "ge_alphaReference",
// read only where GE_ALPHA_TEST is defined (the pixel stage's form for draws with the test on:
// without it the stage never discards, so depth can be tested before the program runs);
// pixel programs below version 3 also the fog unit's "ge_fogMode", "ge_fogParams", "ge_fogColor",
// read only where GE_FOG is defined (the form for draws with the fog on).
bool ProgramGlsl(const ShaderBlob& blob, bool vertex, std::string& glsl, std::string& error);

// The text with "#define name" after its "#version" line.
std::string WithDefine(const std::string& glsl, const char* name);

// Direct3D 9 token stream (version token first) to GLSL; false with the reason.
bool TranslateTokens(const uint32_t* tokens, size_t count, bool vertex, std::string& glsl, std::string& error);

}  // namespace platform::d3d9::gl
