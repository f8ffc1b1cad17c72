// The canvas effects beside "GeCanvasToBackbuffer": "GeIncinerateCanvas" presents a canvas in grey,
// the luminance of its colour (already multiplied by coverage) in each channel and its alpha as it
// is, so the blend (one, source alpha) keeps what lies below as the plain canvas does.
#pragma once
#include <cstdio>
#include <string>

namespace canvasfx {

constexpr const char* kIncinerate = "GeIncinerateCanvas";
// The luminance weights of the grey.
constexpr float kGrey[3] = {0.299f, 0.587f, 0.114f};

inline std::string IncinerateEffect() {
  char weights[96];
  std::snprintf(weights, sizeof weights, "float3(%.3f, %.3f, %.3f)", kGrey[0], kGrey[1], kGrey[2]);
  return std::string("// A canvas presented in grey: the luminance of its colour, its alpha kept.\n"
                     "float4x4 ScreenTransform : register(c0);\n"
                     "sampler2D CanvasMap : register(s0);\n"
                     "\n"
                     "struct VS_OUT {\n"
                     "  float4 pos : POSITION;\n"
                     "  float2 uv : TEXCOORD0;\n"
                     "};\n"
                     "\n"
                     "VS_OUT CanvasVS(float3 pos : POSITION, float4 colour : COLOR0, float2 uv : TEXCOORD0) {\n"
                     "  VS_OUT o;\n"
                     "  o.pos = mul(float4(pos, 1), ScreenTransform);\n"
                     "  o.uv = uv;\n"
                     "  return o;\n"
                     "}\n"
                     "\n"
                     "float4 CanvasPS(float2 uv : TEXCOORD0) : COLOR {\n"
                     "  float4 c = tex2D(CanvasMap, uv);\n"
                     "  float g = dot(c.rgb, ") +
         weights +
         ");\n"
         "  return float4(g, g, g, c.a);\n"
         "}\n"
         "\n"
         "technique " +
         kIncinerate +
         " {\n"
         "  pass P0 {\n"
         "    VertexShader = compile vs_2_0 CanvasVS();\n"
         "    PixelShader = compile ps_2_0 CanvasPS();\n"
         "  }\n"
         "}\n";
}

}  // namespace canvasfx
