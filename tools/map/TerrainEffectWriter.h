// Writes the terrain effect files as effect source the D3DX effect loader compiles. A chunk's
// 17 x 17 grid is placed in the world from its "g_fOffset" constant (chunk column, row) and drawn
// with up to three ground layers (shader maps 0 to 2, tiled every kLayerTile world units) mixed by
// the chunk's blend map (shader map 5: red the weight of layer 1, green of layer 2, alpha the
// ground's shading towards the map's sun), lit by the environment's sun globals and fogged by
// distance towards the fog colour. The lowest configuration draws layer 0 alone and adds layer 1
// in a second, blended pass.
#pragma once
#include <cstdio>
#include <string>

namespace terrainfx {

// The side of a terrain chunk in world units; the grid has 16 cells a side.
constexpr float kChunkSide = 10000.0f / 3.0f;
// Texels a side of every chunk's blend map.
constexpr unsigned kBlendSide = 64;
// World units one layer texture covers.
constexpr float kLayerTile = 480.0f;

// The names a chunk's terrain composes from the options (specular, shadows), its blend mode and
// its distance.
constexpr const char* kNames[] = {"MSTerrian",     "MSTerrianSa",     "MSTerrianPs",     "MSTerrianSm",
                                  "MSTerrianSaSm", "MSTerrianPsSm",   "MSTerrianGs",     "MSTerrianGsSa",
                                  "MSTerrianGsPs", "MSTerrianGsSm",   "MSTerrianGsSaSm", "MSTerrianGsPsSm",
                                  "MSTerrianLod2"};
constexpr const char* kLowestNames[] = {"MSTerrianLod1", "MSLowestConfig01", "MSLowestConfig12", "MSLowestConfig23",
                                        "MSLowestConfig34"};

inline std::string Number(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", double(v));
  return text;
}

// The declarations every terrain technique shares.
inline std::string Common() {
  const std::string inset = Number(float(kBlendSide - 1) / float(kBlendSide));
  const std::string half = Number(0.5f / float(kBlendSide));
  return "float4x4 WorldViewProj : WORLDVIEWPROJECTION;\n"
         "float4 Eye : EyePos;\n"
         "float3 g_fOffset : ATTRIBUTE;\n"
         "float3 SunLightDir : GLOBAL = {0.4, 0.3, -0.866};\n"
         "float3 SunColor : GLOBAL = {0.8, 0.78, 0.7};\n"
         "float3 SunAmbient : GLOBAL = {0.5, 0.5, 0.55};\n"
         "float4 FogColor : GLOBAL = {0.6, 0.7, 0.8, 1.0};\n"
         "float4 DepthFogParam : GLOBAL = {4000.0, 0.0001, 1.0, 1.0};\n"
         "texture Layer0 < string NTM = \"shader\"; int NTMIndex = 0; >;\n"
         "texture Layer1 < string NTM = \"shader\"; int NTMIndex = 1; >;\n"
         "texture Layer2 < string NTM = \"shader\"; int NTMIndex = 2; >;\n"
         "texture BlendMap < string NTM = \"shader\"; int NTMIndex = 5; >;\n"
         "sampler2D Layer0Sampler = sampler_state { Texture = <Layer0>; MinFilter = Linear; MagFilter = Linear; "
         "MipFilter = Point; AddressU = Wrap; AddressV = Wrap; };\n"
         "sampler2D Layer1Sampler = sampler_state { Texture = <Layer1>; MinFilter = Linear; MagFilter = Linear; "
         "MipFilter = Point; AddressU = Wrap; AddressV = Wrap; };\n"
         "sampler2D Layer2Sampler = sampler_state { Texture = <Layer2>; MinFilter = Linear; MagFilter = Linear; "
         "MipFilter = Point; AddressU = Wrap; AddressV = Wrap; };\n"
         "sampler2D BlendSampler = sampler_state { Texture = <BlendMap>; MinFilter = Linear; MagFilter = Linear; "
         "MipFilter = None; AddressU = Clamp; AddressV = Clamp; };\n"
         "\n"
         "struct GroundOut { float4 pos : POSITION; float2 tile : TEXCOORD0; float2 blend : TEXCOORD1; "
         "float fog : TEXCOORD2; };\n"
         "\n"
         "GroundOut GroundVS(float4 pos : POSITION) {\n"
         "  GroundOut o;\n"
         "  float2 world = (g_fOffset.xy * 16.0 + pos.xy) * (" + Number(kChunkSide) + " / 16.0);\n"
         "  o.pos = mul(float4(world, pos.z, 1.0), WorldViewProj);\n"
         "  o.tile = world / " + Number(kLayerTile) + ";\n"
         "  o.blend = pos.xy / 16.0 * " + inset + " + " + half + ";\n"
         "  float distance = length(float3(world, pos.z) - Eye.xyz);\n"
         "  o.fog = saturate((distance - DepthFogParam.x) * DepthFogParam.y) * DepthFogParam.z;\n"
         "  return o;\n"
         "}\n"
         "\n"
         "float3 Lit(float3 colour, float shade) {\n"
         "  return colour * saturate(2.0 * (SunAmbient + SunColor * shade));\n"
         "}\n"
         "\n";
}

// The ground is opaque: its passes write over what lies behind without blending.
inline const char* const kOpaque = "    AlphaBlendEnable = false;\n";

inline std::string Technique(const std::string& name, const std::string& pixelShader, const std::string& states,
                             const std::string& vertexShader = "GroundVS") {
  return "technique " + name + " {\n  pass P0 {\n    VertexShader = compile vs_2_0 " + vertexShader +
         "();\n    PixelShader = compile ps_2_0 " +
         pixelShader + "();\n    CullMode = None;\n" + states + "  }\n}\n";
}

// Effect source of technique `name`: the full ground, layer 0 alone ("…Lod1") or layer 1 blended
// over it ("…LowestConfig…").
inline std::string Effect(const std::string& name) {
  std::string text = "// Terrain ground: layered, lit by the map's sun and fogged.\n" + Common();
  if (name.find("LowestConfig") != std::string::npos) {
    return text +
           "float4 SecondPS(GroundOut i) : COLOR {\n"
           "  float4 blend = tex2D(BlendSampler, i.blend);\n"
           "  float3 c = Lit(tex2D(Layer1Sampler, i.tile).rgb, blend.a);\n"
           "  return float4(lerp(c, FogColor.rgb, i.fog), blend.r);\n"
           "}\n\n" +
           Technique(name, "SecondPS",
                     "    AlphaBlendEnable = true;\n    SrcBlend = SrcAlpha;\n    DestBlend = InvSrcAlpha;\n"
                     "    ZWriteEnable = false;\n");
  }
  if (name.find("Lod1") != std::string::npos) {
    return text +
           "float4 FirstPS(GroundOut i) : COLOR {\n"
           "  float4 blend = tex2D(BlendSampler, i.blend);\n"
           "  float3 c = Lit(tex2D(Layer0Sampler, i.tile).rgb, blend.a);\n"
           "  return float4(lerp(c, FogColor.rgb, i.fog), 1.0);\n"
           "}\n\n" +
           Technique(name, "FirstPS", kOpaque);
  }
  return text +
         "float4 GroundPS(GroundOut i) : COLOR {\n"
         "  float4 blend = tex2D(BlendSampler, i.blend);\n"
         "  float3 c = tex2D(Layer0Sampler, i.tile).rgb;\n"
         "  c = lerp(c, tex2D(Layer1Sampler, i.tile).rgb, blend.r);\n"
         "  c = lerp(c, tex2D(Layer2Sampler, i.tile).rgb, blend.g);\n"
         "  return float4(lerp(Lit(c, blend.a), FogColor.rgb, i.fog), 1.0);\n"
         "}\n\n" +
         Technique(name, "GroundPS", kOpaque);
}

// The layered names whose ground a chunk may compose once into a texture of its own: "<name>Compose"
// draws the layers mixed and the blend map's shade (in alpha) over the chunk's whole square into
// that texture, and "<name>Composed" then lights and fogs the ground from it, one texture read a
// pixel instead of four.
constexpr const char* kComposeSuffix = "Compose";
constexpr const char* kComposedSuffix = "Composed";

inline std::string ComposeEffect(const std::string& name) {
  const std::string inset = Number(float(kBlendSide - 1) / float(kBlendSide));
  const std::string half = Number(0.5f / float(kBlendSide));
  // The layers are read from their top level: a texel of the chunk's texture is about two of theirs,
  // so the level a screen pixel of the near ground reads keeps its detail.
  std::string common = Common();
  for (size_t at = 0; (at = common.find("MipFilter = Point", at)) != std::string::npos;)
    common.replace(at, 17, "MipFilter = None");
  return "// Terrain ground composed into the chunk's texture: layers mixed, the shade in alpha.\n" + common +
         "GroundOut ComposeVS(float4 pos : POSITION) {\n"
         "  GroundOut o;\n"
         "  float2 cell = pos.xy / 16.0;\n"
         "  float2 world = (g_fOffset.xy * 16.0 + pos.xy) * (" + Number(kChunkSide) + " / 16.0);\n"
         "  o.pos = float4(cell.x * 2.0 - 1.0, 1.0 - cell.y * 2.0, 0.5, 1.0);\n"
         "  o.tile = world / " + Number(kLayerTile) + ";\n"
         "  o.blend = cell * " + inset + " + " + half + ";\n"
         "  o.fog = 0.0;\n"
         "  return o;\n"
         "}\n"
         "\n"
         "float4 ComposePS(GroundOut i) : COLOR {\n"
         "  float4 blend = tex2D(BlendSampler, i.blend);\n"
         "  float3 c = tex2D(Layer0Sampler, i.tile).rgb;\n"
         "  c = lerp(c, tex2D(Layer1Sampler, i.tile).rgb, blend.r);\n"
         "  c = lerp(c, tex2D(Layer2Sampler, i.tile).rgb, blend.g);\n"
         "  return float4(c, blend.a);\n"
         "}\n\n" +
         Technique(name + kComposeSuffix, "ComposePS",
                   std::string("    ZEnable = false;\n    ZWriteEnable = false;\n") + kOpaque, "ComposeVS");
}

inline std::string ComposedEffect(const std::string& name) {
  return "// Terrain ground from the chunk's composed texture: lit by its shade and fogged.\n"
         "float4x4 WorldViewProj : WORLDVIEWPROJECTION;\n"
         "float4 Eye : EyePos;\n"
         "float3 g_fOffset : ATTRIBUTE;\n"
         "float3 SunColor : GLOBAL = {0.8, 0.78, 0.7};\n"
         "float3 SunAmbient : GLOBAL = {0.5, 0.5, 0.55};\n"
         "float4 FogColor : GLOBAL = {0.6, 0.7, 0.8, 1.0};\n"
         "float4 DepthFogParam : GLOBAL = {4000.0, 0.0001, 1.0, 1.0};\n"
         "texture Composed < string NTM = \"shader\"; int NTMIndex = 7; >;\n"
         "sampler2D ComposedSampler = sampler_state { Texture = <Composed>; MinFilter = Linear; MagFilter = Linear; "
         "MipFilter = None; AddressU = Clamp; AddressV = Clamp; };\n"
         "\n"
         "struct ComposedOut { float4 pos : POSITION; float2 uv : TEXCOORD0; float fog : TEXCOORD1; };\n"
         "\n"
         "ComposedOut ComposedVS(float4 pos : POSITION) {\n"
         "  ComposedOut o;\n"
         "  float2 world = (g_fOffset.xy * 16.0 + pos.xy) * (" + Number(kChunkSide) + " / 16.0);\n"
         "  o.pos = mul(float4(world, pos.z, 1.0), WorldViewProj);\n"
         "  o.uv = pos.xy / 16.0;\n"
         "  float distance = length(float3(world, pos.z) - Eye.xyz);\n"
         "  o.fog = saturate((distance - DepthFogParam.x) * DepthFogParam.y) * DepthFogParam.z;\n"
         "  return o;\n"
         "}\n"
         "\n"
         "float4 ComposedPS(ComposedOut i) : COLOR {\n"
         "  float4 t = tex2D(ComposedSampler, i.uv);\n"
         "  float3 c = t.rgb * saturate(2.0 * (SunAmbient + SunColor * t.a));\n"
         "  return float4(lerp(c, FogColor.rgb, i.fog), 1.0);\n"
         "}\n\n" +
         Technique(name + kComposedSuffix, "ComposedPS", kOpaque, "ComposedVS");
}

// The decals' own materials ("TerrainDecalShader", and "TerrainDecalShaderWithEmi" with the
// emissive map in the dark-map slot times the material's emissive colour): the base map through
// its texture transform, its alpha times the material's; unlit and unfogged, blended and depth
// tested as the decal's properties say (the passes set no blend or depth state of their own), both
// faces drawn.
constexpr const char* kDecalNames[] = {"TerrainDecalShader", "TerrainDecalShaderWithEmi"};

inline std::string DecalEffect(const std::string& name) {
  const bool emissive = name.find("WithEmi") != std::string::npos;
  return "// Terrain decal.\n"
         "float4x4 WorldViewProj : WORLDVIEWPROJECTION;\n"
         "float4x4 TexTransformBase : TexTransformBase;\n"
         "float4 MatDiffuse : MaterialDiffuse;\n"
         "float4 MatEmissive : MaterialEmissive;\n"
         "texture BaseMap < string NTM = \"base\"; >;\n"
         "sampler2D BaseSampler = sampler_state { Texture = <BaseMap>; MinFilter = Linear; MagFilter = Linear; "
         "MipFilter = Linear; };\n" +
         std::string(emissive ? "texture GlowMap < string NTM = \"dark\"; >;\n"
                                "sampler2D GlowSampler = sampler_state { Texture = <GlowMap>; MinFilter = Linear; "
                                "MagFilter = Linear; MipFilter = Linear; };\n"
                              : "") +
         "\n"
         "struct DecalVSOut { float4 pos : POSITION; float2 uv : TEXCOORD0; float2 plain : TEXCOORD1; };\n"
         "\n"
         "DecalVSOut DecalVS(float4 pos : POSITION, float2 uv : TEXCOORD0) {\n"
         "  DecalVSOut o;\n"
         "  o.pos = mul(pos, WorldViewProj);\n"
         "  o.uv = mul(float4(uv, 0.0, 1.0), TexTransformBase).xy;\n"
         "  o.plain = uv;\n"
         "  return o;\n"
         "}\n"
         "\n"
         "float4 DecalPS(DecalVSOut i) : COLOR0 {\n"
         "  float4 c = tex2D(BaseSampler, i.uv);\n" +
         std::string(emissive ? "  c.rgb = saturate(c.rgb + tex2D(GlowSampler, i.plain).rgb * MatEmissive.rgb);\n" : "") +
         "  return float4(c.rgb, c.a * MatDiffuse.a);\n"
         "}\n"
         "\n"
         "technique " + name + " < bool UsesNiRenderState = true; > {\n"
         "  pass P0 {\n"
         "    VertexShader = compile vs_2_0 DecalVS();\n"
         "    PixelShader = compile ps_2_0 DecalPS();\n"
         "    CullMode = None;\n"
         "  }\n"
         "}\n";
}

// The projected decals' pass over the ground ("MSProjectTextureDecal", "ProjectTextureDecal"):
// each ground point is projected by the decal's "ViewProjectMatrix" into the decal's square, whose
// texture (shader map 12, through its "TextureTransform") is blended over the ground there as the
// decal's property state says; the ground outside the square stays as it is.
constexpr const char* kProjectedDecalNames[] = {"MSProjectTextureDecal", "ProjectTextureDecal"};

inline std::string ProjectedDecalEffect(const std::string& name) {
  return "// Projected decal over the terrain.\n"
         "float4x4 WorldViewProj : WORLDVIEWPROJECTION;\n"
         "float3 g_fOffset : ATTRIBUTE;\n"
         "float4x4 ViewProjectMatrix : GLOBAL;\n"
         "float4x4 TextureTransform : GLOBAL = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};\n"
         "texture DecalMap < string NTM = \"shader\"; int NTMIndex = 12; >;\n"
         "sampler2D DecalSampler = sampler_state { Texture = <DecalMap>; MinFilter = Linear; MagFilter = Linear; "
         "MipFilter = None; AddressU = Wrap; AddressV = Wrap; };\n"
         "\n"
         "struct DecalOut { float4 pos : POSITION; float4 projected : TEXCOORD0; };\n"
         "\n"
         "DecalOut DecalVS(float4 pos : POSITION) {\n"
         "  DecalOut o;\n"
         "  float4 world = float4((g_fOffset.xy * 16.0 + pos.xy) * (" + Number(kChunkSide) + " / 16.0), pos.z, 1.0);\n"
         "  o.pos = mul(world, WorldViewProj);\n"
         "  o.projected = mul(world, ViewProjectMatrix);\n"
         "  return o;\n"
         "}\n"
         "\n"
         "float4 DecalPS(DecalOut i) : COLOR {\n"
         "  float2 uv = i.projected.xy / i.projected.w * float2(0.5, -0.5) + 0.5;\n"
         "  float inside = step(0.0, uv.x) * step(uv.x, 1.0) * step(0.0, uv.y) * step(uv.y, 1.0);\n"
         "  float4 c = tex2D(DecalSampler, mul(float4(uv, 0.0, 1.0), TextureTransform).xy);\n"
         "  return float4(c.rgb, c.a * inside);\n"
         "}\n"
         "\n"
         "technique " + name + " < bool UsesNiRenderState = true; > {\n"
         "  pass P0 {\n"
         "    VertexShader = compile vs_2_0 DecalVS();\n"
         "    PixelShader = compile ps_2_0 DecalPS();\n"
         "    CullMode = None;\n"
         "  }\n"
         "}\n";
}

// Effect source of technique `name` painting the ground in one colour (r, g, b, each 0 to 1),
// whatever the layers and weights say: the tests' plain ground.
inline std::string Effect(const std::string& name, float r, float g, float b) {
  char colour[96];
  std::snprintf(colour, sizeof colour, "float4(%.6f, %.6f, %.6f, 1)", double(r), double(g), double(b));
  return "// Terrain ground in one colour.\n"
         "float4x4 WorldViewProj : WORLDVIEWPROJECTION;\n"
         "float3 g_fOffset : ATTRIBUTE;\n"
         "\n"
         "float4 GroundVS(float4 pos : POSITION) : POSITION {\n"
         "  float2 cell = (g_fOffset.xy * 16.0 + pos.xy) * (" + Number(kChunkSide) + " / 16.0);\n"
         "  return mul(float4(cell, pos.z, 1.0), WorldViewProj);\n"
         "}\n"
         "\n"
         "float4 GroundPS() : COLOR {\n"
         "  return " + std::string(colour) + ";\n"
         "}\n"
         "\n"
         "technique " + name + " {\n"
         "  pass P0 {\n"
         "    VertexShader = compile vs_2_0 GroundVS();\n"
         "    PixelShader = compile ps_2_0 GroundPS();\n"
         "    CullMode = None;\n" +
         std::string(kOpaque) +
         "  }\n"
         "}\n";
}

}  // namespace terrainfx
