// Writes the sample's water and grass effect sources. Water patches lie in world coordinates and
// draw their type's colour constants ("SCWaterColorRed/Green/Blue", opacity "SCWaterMaxOpcity")
// times the flip-book layer in shader map 0, tiled by "SCWaterBaseScaleX/Y" world units; the pass
// writes depth, because the water is drawn before the opaque ground (the accumulator keeps that in
// its bucket until the actors' batch), whose part under the surface must then fail the depth
// test. Grass draws its base map unlit (alpha-tested by the grass root), standing still (the sway
// by the map time "NDL_UpdateTime" is weighted 0, so frames compare pixel for pixel), and bent
// away from "interactivePoint" by "GrassPs". Both fog as the ground and the models do: towards the
// environment's "FogColor" by the eye distance as "DepthFogParam" says (start, 1 / range, density).
#pragma once
#include <string>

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
  return std::string("// Water: the type's colour times its layer, fogged.\n") +
         "float4x4 WorldViewProj : WORLDVIEWPROJECTION;\n"
         "float SCWaterColorRed : ATTRIBUTE;\n"
         "float SCWaterColorGreen : ATTRIBUTE;\n"
         "float SCWaterColorBlue : ATTRIBUTE;\n"
         "float SCWaterMaxOpcity : ATTRIBUTE;\n"
         "float SCWaterBaseScaleX : ATTRIBUTE;\n"
         "float SCWaterBaseScaleY : ATTRIBUTE;\n" +
         FogGlobals() +
         "texture Layer0 < string NTM = \"shader\"; int NTMIndex = 0; >;\n"
         "sampler2D Layer0Sampler = sampler_state { Texture = <Layer0>; MinFilter = Linear; MagFilter = Linear; "
         "MipFilter = Linear; AddressU = Wrap; AddressV = Wrap; };\n"
         "\n"
         "struct WaterOut { float4 pos : POSITION; float2 uv : TEXCOORD0; float fog : TEXCOORD1; };\n"
         "\n"
         "WaterOut WaterVS(float4 pos : POSITION) {\n"
         "  WaterOut o;\n"
         "  o.pos = mul(pos, WorldViewProj);\n"
         "  o.uv = pos.xy / max(float2(SCWaterBaseScaleX, SCWaterBaseScaleY), float2(1.0, 1.0));\n"
         "  o.fog = FogOf(pos);\n"
         "  return o;\n"
         "}\n"
         "\n"
         "float4 WaterPS(WaterOut i) : COLOR {\n"
         "  float3 c = float3(SCWaterColorRed, SCWaterColorGreen, SCWaterColorBlue);\n"
         "  return float4(lerp(c * tex2D(Layer0Sampler, i.uv).rgb, FogColor.rgb, i.fog), SCWaterMaxOpcity);\n"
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
         "technique " + name + " {\n"
         "  pass P0 {\n"
         "    VertexShader = compile vs_2_0 GrassVS();\n"
         "    PixelShader = compile ps_2_0 GrassPS();\n"
         "    CullMode = None;\n"
         "  }\n"
         "}\n";
}

}  // namespace waterfx
