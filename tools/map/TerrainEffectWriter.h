// Writes terrain effect files as effect source the D3DX effect loader compiles: the chunk's 17 x 17
// grid placed in the world from its "g_fOffset" constant (chunk column, row) and painted in one
// colour, whatever the layers and weights say.
#pragma once
#include <cstdio>
#include <string>

namespace terrainfx {

// The side of a terrain chunk in world units; the grid has 16 cells a side.
constexpr float kChunkSide = 10000.0f / 3.0f;

// The sample data's ground colour (red, green, blue).
constexpr float kSampleGround[3] = {0.55f, 0.45f, 0.3f};

// The names a chunk's terrain composes from the options (specular, shadows) and its blend mode.
constexpr const char* kNames[] = {"MSTerrian", "MSTerrianSa", "MSTerrianPs", "MSTerrianSm", "MSTerrianGs"};

// Effect source of technique `name` painting the ground in (r, g, b), each 0 to 1.
inline std::string Effect(const std::string& name, float r, float g, float b) {
  char colour[96];
  std::snprintf(colour, sizeof colour, "float4(%.6f, %.6f, %.6f, 1)", double(r), double(g), double(b));
  char side[32];
  std::snprintf(side, sizeof side, "%.6f", double(kChunkSide));
  return std::string("// Terrain ground in one colour.\n"
                     "float4x4 WorldViewProj : WORLDVIEWPROJECTION;\n"
                     "float3 g_fOffset : ATTRIBUTE;\n"
                     "\n"
                     "float4 GroundVS(float4 pos : POSITION) : POSITION {\n"
                     "  float2 cell = (g_fOffset.xy * 16.0 + pos.xy) * (") +
         side +
         " / 16.0);\n"
         "  return mul(float4(cell, pos.z, 1.0), WorldViewProj);\n"
         "}\n"
         "\n"
         "float4 GroundPS() : COLOR {\n"
         "  return " +
         colour +
         ";\n"
         "}\n"
         "\n"
         "technique " +
         name +
         " {\n"
         "  pass P0 {\n"
         "    VertexShader = compile vs_2_0 GroundVS();\n"
         "    PixelShader = compile ps_2_0 GroundPS();\n"
         "    CullMode = None;\n"
         "  }\n"
         "}\n";
}

}  // namespace terrainfx
