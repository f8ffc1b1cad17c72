#include "platform/d3d9/gl/ProgramText.h"

#include <dlfcn.h>

#include <cstring>
#include <vector>

#include "platform/d3d9/gl/FixedFunction.h"
#include "platform/d3d9/gl/hlsl/HlslToGlsl.h"
#include "platform/d3dx9/HlslCheck.h"

namespace platform::d3d9::gl {

namespace {

// The compilers' library, loaded at the first HLSL program (by name, then where the build put it).
TranslateHlslFunction Translator(std::string& error) {
  static const TranslateHlslFunction translate = []() -> TranslateHlslFunction {
    void* library = dlopen(kHlslLibrary, RTLD_NOW | RTLD_LOCAL);
#ifdef GE_D3D9_HLSL_LIBRARY
    if (!library) library = dlopen(GE_D3D9_HLSL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
#endif
    return library ? reinterpret_cast<TranslateHlslFunction>(dlsym(library, kTranslateHlslName)) : nullptr;
  }();
  if (!translate) error = std::string("the HLSL compilers' library \"") + kHlslLibrary + "\" cannot be loaded";
  return translate;
}

// Adds declarations after the #version line and statements at the end of main (the last function
// of the text, without early returns in the compilers' output).
bool Surround(std::string& glsl, const std::string& declarations, const std::string& tail) {
  size_t line = glsl.find('\n');
  size_t close = glsl.rfind('}');
  if (glsl.compare(0, 8, "#version") != 0 || line == std::string::npos || close == std::string::npos || close < line)
    return false;
  glsl.insert(close, tail);
  glsl.insert(line + 1, declarations);
  return true;
}

// The varyings the fixed-function pixel stage and version 1-2 pixel programs read: colours 0-1,
// texture coordinates 0-7 and fog. A vertex stage that does not write one declares it with its
// default, so that any pixel stage links. Returns the statements that write the defaults.
std::string PadOutputs(const std::string& glsl, std::string& declarations) {
  std::string tail;
  auto pad = [&](int location, bool scalar, const char* value) {
    std::string tag = "layout(location = " + std::to_string(location) + ") out ";
    if (glsl.find(tag) != std::string::npos) return;
    std::string name = "ge_pad" + std::to_string(location);
    declarations += tag + (scalar ? "float " : "vec4 ") + name + ";\n";
    tail += "    " + name + " = " + value + ";\n";
  };
  for (uint32_t i = 0; i < 2; ++i) pad(VaryingLocation(10, i), false, "vec4(0.0, 0.0, 0.0, 1.0)");
  for (uint32_t i = 0; i < 8; ++i) pad(VaryingLocation(5, i), false, "vec4(0.0, 0.0, 0.0, 1.0)");
  pad(VaryingLocation(11, 0), true, "1.0");
  return tail;
}

// Fog after a pixel program below version 3, as the fixed-function fog unit blends it: the factor
// the vertex stage wrote, or a table mode on the pixel's depth. Uniforms: "ge_fogMode" (0 off,
// 1-3 the table's D3DFOGMODE, 4 the vertex factor), "ge_fogParams" (start, end, density, 1 when
// the depth is the eye's w) and "ge_fogColor". Only the form compiled with GE_FOG fogs: draws
// with the fog off run none of it per pixel.
void FogAfterPixels(const std::string& glsl, bool clampColor, std::string& declarations, std::string& tail) {
  std::string fogVarying = "layout(location = " + std::to_string(VaryingLocation(11, 0)) + ") in ";
  if (glsl.find(fogVarying) != std::string::npos) return;  // a program of its own fog
  declarations += "uniform int ge_fogMode;\nuniform vec4 ge_fogParams;\nuniform vec4 ge_fogColor;\n" + fogVarying +
                  "float ge_fogIn;\n";
  tail += std::string(
      "#ifdef GE_FOG\n"
      "    if (ge_fogMode != 0) {\n"
      "        float ge_f = ge_fogIn;\n"
      "        if (ge_fogMode != 4) {\n"
      "            float ge_d = ge_fogParams.w != 0.0 ? 1.0 / gl_FragCoord.w : gl_FragCoord.z;\n"
      "            if (ge_fogMode == 3)\n"
      "                ge_f = ge_fogParams.y == ge_fogParams.x ? 1.0 : (ge_fogParams.y - ge_d) / (ge_fogParams.y - ge_fogParams.x);\n"
      "            else if (ge_fogMode == 1) ge_f = exp(-ge_fogParams.z * ge_d);\n"
      "            else ge_f = exp(-(ge_fogParams.z * ge_d) * (ge_fogParams.z * ge_d));\n"
      "        }\n") +
      (clampColor ? "        ge_target0.rgb = clamp(ge_target0.rgb, 0.0, 1.0);\n" : "") +
      "        ge_target0.rgb = mix(ge_fogColor.rgb, ge_target0.rgb, clamp(ge_f, 0.0, 1.0));\n"
      "    }\n"
      "#endif\n";
}

}  // namespace

bool ProgramGlsl(const ShaderBlob& blob, bool vertex, std::string& glsl, std::string& error) {
  if (blob.IsVertexShader() != vertex) {
    error = "a program of the other stage";
    return false;
  }
  ShaderBody body;
  if (!ReadShaderBody(blob.body, body)) {
    error = "the code's body is unreadable";
    return false;
  }
  switch (body.kind) {
    case ShaderCodeKind::kEstimate:
      error = "the code carries no program (an estimate only)";
      return false;
    case ShaderCodeKind::kHlsl: {
      // The compilers take only text this process's own front-end reads, macros expanded within
      // its budget: they are no validators, and recurse and expand without bounds.
      std::string text;
      std::string_view source(reinterpret_cast<const char*>(body.payload.data()), body.payload.size());
      if (!platform::d3dx9::CheckProgramText(source, blob.entry, text, error)) return false;
      TranslateHlslFunction translate = Translator(error);
      if (!translate || !translate(text, blob.entry, vertex, glsl, error)) return false;
      break;
    }
    case ShaderCodeKind::kTokens: {
      if (body.payload.size() % 4 != 0 || body.payload.empty()) {
        error = "the token stream is not whole words";
        return false;
      }
      std::vector<uint32_t> tokens(body.payload.size() / 4);
      std::memcpy(tokens.data(), body.payload.data(), body.payload.size());
      if (tokens[0] != blob.version) {
        error = "the token stream's version disagrees with the code";
        return false;
      }
      if (!TranslateTokens(tokens.data(), tokens.size(), vertex, glsl, error)) return false;
      break;
    }
  }
  bool ok;
  if (vertex) {
    std::string declarations, tail = PadOutputs(glsl, declarations);
    ok = Surround(glsl, "uniform vec2 ge_halfPixel;\n" + declarations,
                  tail + "    gl_Position.x += gl_Position.w * ge_halfPixel.x;\n"
                         "    gl_Position.y = -gl_Position.y + gl_Position.w * ge_halfPixel.y;\n");
  } else if (glsl.find("ge_target0") != std::string::npos) {
    std::string declarations = "uniform int ge_alphaFunc;\nuniform float ge_alphaReference;\n", fog;
    if (((blob.version >> 8) & 0xFF) < 3) FogAfterPixels(glsl, ((blob.version >> 8) & 0xFF) < 2, declarations, fog);
    ok = Surround(glsl, declarations,
                  fog +
                  "#ifdef GE_ALPHA_TEST\n"
                  "    {\n"
                  "        float ge_a = floor(clamp(ge_target0.a, 0.0, 1.0) * 255.0 + 0.5);\n"
                  "        bool ge_pass = ge_alphaFunc == 0 || ge_alphaFunc == 8 ||\n"
                  "            (ge_alphaFunc == 2 && ge_a < ge_alphaReference) ||\n"
                  "            (ge_alphaFunc == 3 && ge_a == ge_alphaReference) ||\n"
                  "            (ge_alphaFunc == 4 && ge_a <= ge_alphaReference) ||\n"
                  "            (ge_alphaFunc == 5 && ge_a > ge_alphaReference) ||\n"
                  "            (ge_alphaFunc == 6 && ge_a != ge_alphaReference) ||\n"
                  "            (ge_alphaFunc == 7 && ge_a >= ge_alphaReference);\n"
                  "        if (!ge_pass) discard;\n"
                  "    }\n"
                  "#endif\n");
  } else {
    ok = true;
  }
  if (!ok) {
    error = "the translation has no main function to close";
    return false;
  }
  return true;
}

std::string WithDefine(const std::string& glsl, const char* name) {
  const std::string define = std::string("#define ") + name + "\n";
  size_t line = glsl.rfind("#version", 0) == 0 ? glsl.find('\n') : std::string::npos;
  if (line == std::string::npos) return glsl.rfind("#version", 0) == 0 ? glsl + "\n" + define : define + glsl;
  std::string out = glsl;
  out.insert(line + 1, define);
  return out;
}

}  // namespace platform::d3d9::gl
