// Writes the sample's water and grass effect sources. Water patches lie in world coordinates and
// draw their type's colour constants ("SCWaterColorRed/Green/Blue", opacity "SCWaterMaxOpcity")
// times the mean of its first two layers (shader maps 0 and 4), tiled by "SCWaterBaseScaleX/Y"
// world units and drifting with the water time "SCWaterTime" (the first along +x, the second
// along -y, each at its sample drift every 1/10 of it), then lightened towards the pond's rim
// colour by the alpha of its fourth layer (shader map 1, the shore map, tiled by
// "SCWaterNormalScaleX/Y"); the pass
// writes depth, because the water is drawn before the opaque ground (the accumulator keeps that in
// its bucket until the actors' batch), whose part under the surface must then fail the depth
// test. Grass draws its base map unlit (alpha-tested by the grass root's property, which its
// technique takes), standing still (the sway by the map time "NDL_UpdateTime" is weighted 0, so
// frames compare pixel for pixel), and bent away from "interactivePoint" by "GrassPs". Both fog as
// the ground and the models do: towards the environment's "FogColor" by the eye distance as
// "DepthFogParam" says (start, 1 / range, density).
#pragma once
#include <cstdio>
#include <string>

#include "tools/map/SampleWorldMap.h"

namespace waterfx {

// The fog globals and the factor of a world point, shared by the water and the grass.
inline std::string FogGlobals() {
  return "float4x4 World : WORLD;\n"
         "float4 Eye : EyePos;\n"
         "float4 FogColor : GLOBAL = {0.6, 0.7, 0.8, 1.0};\n"
         "float4 DepthFogParam : GLOBAL = {4000.0, 0.0001, 0.0, 1.0};\n"
         "\n"
         "float FogOf(float4 local) {\n"
         "  float3 world = mul(local, World).xyz;\n"
         "  return saturate((length(world - Eye.xyz) - DepthFogParam.x) * DepthFogParam.y) * DepthFogParam.z;\n"
         "}\n"
         "\n";
}

constexpr const char* kWaterNames[] = {"BumpWater",        "LowestBumpWater",  "LowestWater",
                                       "NormalEnviWater0", "NormalEnviWater1", "NormalEnviWater2"};
constexpr const char* kGrassNames[] = {"Grass", "GrassPs"};

inline std::string Water(const std::string& name) {
  const float* shore = mapgen::kSamplePondRim;
  char drift[96], colour[96];
  std::snprintf(drift, sizeof drift, "float2(%.6f, %.6f)", 10.0f * mapgen::kSampleRippleDrift[0],
                10.0f * mapgen::kSampleRippleDrift[1]);
  std::snprintf(colour, sizeof colour, "float3(%.6f, %.6f, %.6f)", shore[0], shore[1], shore[2]);
  return std::string("// Water: the type's colour times its drifting ripples, lightened at the shore, fogged.\n") +
         "float4x4 WorldViewProj : WORLDVIEWPROJECTION;\n"
         "float SCWaterColorRed : ATTRIBUTE;\n"
         "float SCWaterColorGreen : ATTRIBUTE;\n"
         "float SCWaterColorBlue : ATTRIBUTE;\n"
         "float SCWaterMaxOpcity : ATTRIBUTE;\n"
         "float SCWaterBaseScaleX : ATTRIBUTE;\n"
         "float SCWaterBaseScaleY : ATTRIBUTE;\n"
         "float SCWaterNormalScaleX : ATTRIBUTE;\n"
         "float SCWaterNormalScaleY : ATTRIBUTE;\n"
         "float SCWaterTime : GLOBAL = 0.0;\n" + FogGlobals() +
         "texture Layer0 < string NTM = \"shader\"; int NTMIndex = 0; >;\n"
         "sampler2D Layer0Sampler = sampler_state { Texture = <Layer0>; MinFilter = Linear; MagFilter = Linear; "
         "MipFilter = Linear; AddressU = Wrap; AddressV = Wrap; };\n"
         "texture Layer1 < string NTM = \"shader\"; int NTMIndex = 4; >;\n"
         "sampler2D Layer1Sampler = sampler_state { Texture = <Layer1>; MinFilter = Linear; MagFilter = Linear; "
         "MipFilter = Linear; AddressU = Wrap; AddressV = Wrap; };\n"
         "texture Shore < string NTM = \"shader\"; int NTMIndex = 1; >;\n"
         "sampler2D ShoreSampler = sampler_state { Texture = <Shore>; MinFilter = Linear; MagFilter = Linear; "
         "MipFilter = Linear; AddressU = Wrap; AddressV = Wrap; };\n"
         "\n"
         "struct WaterOut { float4 pos : POSITION; float2 uv : TEXCOORD0; float fog : TEXCOORD1; float2 shore : TEXCOORD2; };\n"
         "\n"
         "WaterOut WaterVS(float4 pos : POSITION) {\n"
         "  WaterOut o;\n"
         "  o.pos = mul(pos, WorldViewProj);\n"
         "  o.uv = pos.xy / max(float2(SCWaterBaseScaleX, SCWaterBaseScaleY), float2(1.0, 1.0));\n"
         "  o.shore = pos.xy / max(float2(SCWaterNormalScaleX, SCWaterNormalScaleY), float2(1.0, 1.0));\n"
         "  o.fog = FogOf(pos);\n"
         "  return o;\n"
         "}\n"
         "\n"
         "float4 WaterPS(WaterOut i) : COLOR {\n"
         "  float3 c = float3(SCWaterColorRed, SCWaterColorGreen, SCWaterColorBlue);\n"
         "  float2 drift = SCWaterTime * " + drift + ";\n"
         "  float3 ripple = 0.5 * (tex2D(Layer0Sampler, i.uv + float2(drift.x, 0.0)).rgb +\n"
         "                         tex2D(Layer1Sampler, i.uv + float2(0.0, -drift.y)).rgb);\n"
         "  float3 water = lerp(c * ripple, " + colour + ", tex2D(ShoreSampler, i.shore).a);\n"
         "  return float4(lerp(water, FogColor.rgb, i.fog), SCWaterMaxOpcity);\n"
         "}\n"
         "\n"
         "technique " + name + " {\n"
         "  pass P0 {\n"
         "    VertexShader = compile vs_2_0 WaterVS();\n"
         "    PixelShader = compile ps_2_0 WaterPS();\n"
         "    CullMode = None;\n"
         "    AlphaBlendEnable = true;\n"
         "    SrcBlend = SrcAlpha;\n"
         "    DestBlend = InvSrcAlpha;\n"
         "  }\n"
         "}\n";
}

inline std::string Grass(const std::string& name) {
  const bool interactive = name == "GrassPs";
  return std::string("// Grass: the blade texture, swaying with the map time, fogged.\n") +
         "float4x4 WorldViewProj : WORLDVIEWPROJECTION;\n"
         "float NDL_UpdateTime : ATTRIBUTE;\n" +
         FogGlobals() +
         "float3 interactivePoint : GLOBAL = {0.0, 0.0, -100000.0};\n"
         "texture BaseMap < string NTM = \"base\"; >;\n"
         "sampler2D BaseSampler = sampler_state { Texture = <BaseMap>; MinFilter = Linear; MagFilter = Linear; "
         "MipFilter = Linear; AddressU = Clamp; AddressV = Clamp; };\n"
         "\n"
         "struct GrassOut { float4 pos : POSITION; float2 uv : TEXCOORD0; float fog : TEXCOORD1; };\n"
         "\n"
         "GrassOut GrassVS(float4 pos : POSITION, float2 uv : TEXCOORD0, float2 sway : TEXCOORD1) {\n"
         "  GrassOut o;\n"
         "  float3 p = pos.xyz;\n"
         "  float weight = sway.x / 160.0;\n"
         "  p.xy += weight * 0.0 * float2(sin(NDL_UpdateTime + sway.y), cos(NDL_UpdateTime));\n" +
         (interactive ? "  float2 away = p.xy - interactivePoint.xy;\n"
                        "  float near = saturate(1.0 - length(away) / 120.0);\n"
                        "  p.xy += normalize(away + float2(0.001, 0.0)) * near * weight * 40.0;\n"
                      : "") +
         "  o.pos = mul(float4(p, 1.0), WorldViewProj);\n"
         "  o.uv = uv;\n"
         "  o.fog = FogOf(float4(p, 1.0));\n"
         "  return o;\n"
         "}\n"
         "\n"
         "float4 GrassPS(GrassOut i) : COLOR {\n"
         "  float4 c = tex2D(BaseSampler, i.uv);\n"
         "  return float4(lerp(c.rgb, FogColor.rgb, i.fog), c.a);\n"
         "}\n"
         "\n"
         "technique " + name + " < bool UsesNiRenderState = true; > {\n"
         "  pass P0 {\n"
         "    VertexShader = compile vs_2_0 GrassVS();\n"
         "    PixelShader = compile ps_2_0 GrassPS();\n"
         "    CullMode = None;\n"
         "  }\n"
         "}\n";
}

}  // namespace waterfx
