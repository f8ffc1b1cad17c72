// HLSL program text to GLSL 450 for the drawing backend: glslang to SPIR-V, SPIRV-Cross back to
// GLSL, with Direct3D 9's register mapping. Built as a shared library of its own, which the backend
// loads at its first HLSL program: programs that compile none never map the compilers.
#pragma once
#include <string>
#include <string_view>

namespace platform::d3d9::gl {

// Uniform block bindings: the vertex stage's float, bool and int registers at 0, 1, 2, the pixel
// stage's at 3, 4, 5 (blocks "ge_vs_c", "ge_vs_b", "ge_vs_i", "ge_ps_c"...), 16 bytes per register.
// Samplers sN at texture unit N (pixel) or 17 + N (vertex). Vertex inputs at AttributeLocation,
// varyings at VaryingLocation. False with the reason when a compiler refuses the text.
__attribute__((visibility("default"))) bool TranslateHlsl(std::string_view source, const std::string& entry, bool vertex, std::string& glsl,
                   std::string& error);

// TranslateHlsl by the name the backend looks up in the loaded library.
extern "C" __attribute__((visibility("default"))) bool GeTranslateHlsl(std::string_view source,
                                                                      const std::string& entry, bool vertex,
                                                                      std::string& glsl, std::string& error);
using TranslateHlslFunction = bool (*)(std::string_view, const std::string&, bool, std::string&, std::string&);
constexpr char kHlslLibrary[] = "libplatform_d3d9_hlsl.so";
constexpr char kTranslateHlslName[] = "GeTranslateHlsl";

}  // namespace platform::d3d9::gl
