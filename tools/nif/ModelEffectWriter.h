// Writes the model effect the sample's textured models name ("ModelP0": no skin, one texture set,
// no dynamic lights) as effect source the D3DX effect loader compiles: the base map times the
// material's emissive colour plus its ambient and diffuse colours lit by the map's sun. The sun
// comes from the environment's global constants "SunLightDir", "SunColor" and "SunAmbient"
// (settings that the lights take doubled); a map without an environment keeps the defaults here.
// The pass blends by the material's alpha times the texel's (opaque models keep alpha 1), and the
// colour goes towards the environment's "FogColor" with the distance from the eye as
// "DepthFogParam" says (start, 1 / range, density). Every sampler names its addressing (wrap):
// an effect starts from the states the draw before it left. The base map is read from its nearest
// mip level (one bilinear read a pixel, not two levels blended: a fifth of the models' fill).
#pragma once
#include <string>

namespace modelfx {

// The effect names of the sample data, each written to Shader\Shader1D…3D as "<name>.fxo": the
// static models' and the skinned characters' (partitions of more than four bones: "Avatar").
constexpr const char* kNames[] = {"ModelP0"};
constexpr const char* kSkinnedNames[] = {"AvatarP0", "ModelSkP0"};

// The shadow map's casters: each writes the depth of what it draws as seen from the sun; the
// "_Alpha" ones leave out texels of the base map under half alpha (alpha-tested leaves).
struct DepthEffect {
  const char* name;
  bool skinned;
  bool alphaTested;
};
constexpr DepthEffect kDepthEffects[] = {
    {"Model_Render_Shader_Depth", false, false},       {"Model_Render_Shader_Depth_Alpha", false, true},
    {"SkinModel_Render_Shader_Depth", true, false},    {"SkinModel_Render_Shader_Depth_Alpha", true, true},
    {"Avatar_Render_Shader_DepthPass", true, false},   {"Avatar_Render_Shader_DepthPass_Alpha", true, true},
};

// The actors' swapped effects: the highlight pass paints the actor in "HighLighColor" for the
// outline's post effect; the focus actor's seen-through pass ("TransparentActor",
// "Skin_TransparentActor") shows it faintly where the world stands before it. That pass tests for a
// greater depth with every vertex moved kSeenThroughOffset units along its ray towards the eye
// (which leaves its place on the screen as it is): the actor's own arms, weapon and the like, nearer
// to it than that, never pass, so only the world's models and ground show it through.
struct ActorEffect {
  const char* name;
  bool skinned;
  bool seenThrough = false;
};
// "HighLightActor_Skin" and "HighLightActor_ModelSkin" are the skinned variants a shader layer
// naming "HighLightActor" gives the sample characters (partitions of more than four bones take
// "_Skin", the others "_ModelSkin").
constexpr ActorEffect kActorEffects[] = {
    {"HighLightActor", false},
    {"Skin_HighLightActor", true},
    {"HighLightActor_Skin", true},
    {"HighLightActor_ModelSkin", true},
};
constexpr ActorEffect kSeenThroughEffects[] = {
    {"TransparentActor", false, true},
    {"Skin_TransparentActor", true, true},
};
// The focus actor's opacity behind what hides it, and how far before it a hiding surface stands at
// least (the characters are 178 units tall and about 50 deep).
constexpr float kSeenThroughAlpha = 0.35f;
constexpr float kSeenThroughOffset = 80.0f;

// Bones a skinned draw takes at most (the partitions' limit).
constexpr int kSkinBones = 20;

// The environment's values while no map sets them: the direction the sunlight travels, its colour
// and the ambient colour.
constexpr float kSunDirection[3] = {0.4f, 0.3f, -0.866f};
constexpr float kSunColor[3] = {0.8f, 0.78f, 0.7f};
constexpr float kSunAmbient[3] = {0.5f, 0.5f, 0.55f};

inline std::string Vector3(const float (&v)[3]) {
  return "{" + std::to_string(v[0]) + ", " + std::to_string(v[1]) + ", " + std::to_string(v[2]) + "}";
}

// Effect source of technique `name`.
inline std::string Effect(const std::string& name) {
  return "// Models: the base map lit by the map's sun.\n"
         "float4x4 WorldViewProj : WORLDVIEWPROJECTION;\n"
         "float4x4 World : WORLD;\n"
         "float4 MatEmissive : MaterialEmissive;\n"
         "float4 MatAmbient : MaterialAmbient;\n"
         "float4 MatDiffuse : MaterialDiffuse;\n"
         "float3 SunLightDir : GLOBAL = " + Vector3(kSunDirection) + ";\n"
         "float3 SunColor : GLOBAL = " + Vector3(kSunColor) + ";\n"
         "float3 SunAmbient : GLOBAL = " + Vector3(kSunAmbient) + ";\n"
         "float4 FogColor : GLOBAL = {0.6, 0.7, 0.8, 1.0};\n"
         "float4 DepthFogParam : GLOBAL = {4000.0, 0.0001, 0.0, 1.0};\n"
         "float4 Eye : EyePos;\n"
         "texture BaseMap < string NTM = \"base\"; >;\n"
         "sampler2D BaseSampler = sampler_state { Texture = <BaseMap>; MinFilter = Linear; MagFilter = Linear; "
         "MipFilter = Point; AddressU = Wrap; AddressV = Wrap; };\n"
         "\n"
         "struct VSOut { float4 pos : POSITION; float2 uv : TEXCOORD0; float4 light : COLOR0; float fog : TEXCOORD1; };\n"
         "\n"
         "VSOut ModelVS(float4 pos : POSITION, float3 normal : NORMAL, float2 uv : TEXCOORD0) {\n"
         "  VSOut o;\n"
         "  o.pos = mul(pos, WorldViewProj);\n"
         "  o.uv = uv;\n"
         "  float3 n = normalize(mul(normal, (float3x3)World));\n"
         "  float facing = abs(dot(n, -normalize(SunLightDir)));\n"
         "  o.light.rgb = saturate(MatEmissive.rgb + 2.0 * (MatAmbient.rgb * SunAmbient + MatDiffuse.rgb * SunColor * "
         "facing));\n"
         "  o.light.a = MatDiffuse.a;\n"
         "  float3 world = mul(pos, World).xyz;\n"
         "  o.fog = saturate((length(world - Eye.xyz) - DepthFogParam.x) * DepthFogParam.y) * DepthFogParam.z;\n"
         "  return o;\n"
         "}\n"
         "\n"
         "float4 ModelPS(VSOut i) : COLOR0 {\n"
         "  float4 c = tex2D(BaseSampler, i.uv) * i.light;\n"
         "  return float4(lerp(c.rgb, FogColor.rgb, i.fog), c.a);\n"
         "}\n"
         "\n"
         "technique " + name + " {\n"
         "  pass P0 {\n"
         "    VertexShader = compile vs_2_0 ModelVS();\n"
         "    PixelShader = compile ps_2_0 ModelPS();\n"
         "    AlphaBlendEnable = true;\n"
         "    SrcBlend = SrcAlpha;\n"
         "    DestBlend = InvSrcAlpha;\n"
         "  }\n"
         "}\n";
}

// Effect source of the skinned technique `name`: each vertex blended over up to four bones of its
// partition, then lit, textured and fogged as "ModelP0".
inline std::string SkinnedEffect(const std::string& name) {
  const std::string bones = std::to_string(kSkinBones);
  return "// Skinned characters: the base map lit by the map's sun, the vertices blended over their bones.\n"
         "float4x4 SkinWorldViewProj : SkinWorldViewProj;\n"
         "float4x4 SkinWorld : SkinWorld;\n"
         "float4x3 Bones[" + bones + "] : BoneMatrix3;\n"
         "float4 MatEmissive : MaterialEmissive;\n"
         "float4 MatAmbient : MaterialAmbient;\n"
         "float4 MatDiffuse : MaterialDiffuse;\n"
         "float3 SunLightDir : GLOBAL = " + Vector3(kSunDirection) + ";\n"
         "float3 SunColor : GLOBAL = " + Vector3(kSunColor) + ";\n"
         "float3 SunAmbient : GLOBAL = " + Vector3(kSunAmbient) + ";\n"
         "float4 FogColor : GLOBAL = {0.6, 0.7, 0.8, 1.0};\n"
         "float4 DepthFogParam : GLOBAL = {4000.0, 0.0001, 0.0, 1.0};\n"
         "float4 Eye : EyePos;\n"
         "texture BaseMap < string NTM = \"base\"; >;\n"
         "sampler2D BaseSampler = sampler_state { Texture = <BaseMap>; MinFilter = Linear; MagFilter = Linear; "
         "MipFilter = Point; AddressU = Wrap; AddressV = Wrap; };\n"
         "\n"
         "struct VSOut { float4 pos : POSITION; float2 uv : TEXCOORD0; float4 light : COLOR0; float fog : TEXCOORD1; };\n"
         "\n"
         "VSOut SkinVS(float4 pos : POSITION, float3 weights : BLENDWEIGHT, float4 indices : BLENDINDICES,\n"
         "             float3 normal : NORMAL, float2 uv : TEXCOORD0) {\n"
         "  VSOut o;\n"
         "  float last = 1.0 - weights.x - weights.y - weights.z;\n"
         "  float4x3 blend = Bones[(int)indices.x] * weights.x + Bones[(int)indices.y] * weights.y +\n"
         "                   Bones[(int)indices.z] * weights.z + Bones[(int)indices.w] * last;\n"
         "  float4 skinned = float4(mul(float4(pos.xyz, 1.0), blend), 1.0);\n"
         "  float3 n = normalize(mul(mul(normal, (float3x3)blend), (float3x3)SkinWorld));\n"
         "  o.pos = mul(skinned, SkinWorldViewProj);\n"
         "  o.uv = uv;\n"
         "  float facing = saturate(dot(n, -normalize(SunLightDir)));\n"
         "  o.light.rgb = saturate(MatEmissive.rgb + 2.0 * (MatAmbient.rgb * SunAmbient + MatDiffuse.rgb * SunColor * "
         "facing));\n"
         "  o.light.a = MatDiffuse.a;\n"
         "  float3 world = mul(skinned, SkinWorld).xyz;\n"
         "  o.fog = saturate((length(world - Eye.xyz) - DepthFogParam.x) * DepthFogParam.y) * DepthFogParam.z;\n"
         "  return o;\n"
         "}\n"
         "\n"
         "float4 SkinPS(VSOut i) : COLOR0 {\n"
         "  float4 c = tex2D(BaseSampler, i.uv) * i.light;\n"
         "  return float4(lerp(c.rgb, FogColor.rgb, i.fog), c.a);\n"
         "}\n"
         "\n"
         "technique " + name + " {\n"
         "  pass P0 {\n"
         "    VertexShader = compile vs_2_0 SkinVS();\n"
         "    PixelShader = compile ps_2_0 SkinPS();\n"
         "    AlphaBlendEnable = true;\n"
         "    SrcBlend = SrcAlpha;\n"
         "    DestBlend = InvSrcAlpha;\n"
         "  }\n"
         "}\n";
}

// The vertex stage shared by the depth and actor effects: world-view-projection position, the
// base map's coordinates and the position again for the pixel stage; skinned vertices are
// blended over up to four bones of their partition first.
inline std::string PositionStage(bool skinned) {
  const std::string bones = std::to_string(kSkinBones);
  std::string text = "struct VSOut { float4 pos : POSITION; float2 uv : TEXCOORD0; float4 clip : TEXCOORD1; "
                     "float3 normal : TEXCOORD2; };\n\n";
  if (!skinned)
    return "float4x4 WorldViewProj : WORLDVIEWPROJECTION;\n"
           "float4x4 World : WORLD;\n" + text +
           "VSOut PositionVS(float4 pos : POSITION, float3 normal : NORMAL, float2 uv : TEXCOORD0) {\n"
           "  VSOut o;\n"
           "  o.pos = mul(pos, WorldViewProj);\n"
           "  o.uv = uv;\n"
           "  o.clip = o.pos;\n"
           "  o.normal = normalize(mul(normal, (float3x3)World));\n"
           "  return o;\n"
           "}\n\n";
  return "float4x4 SkinWorldViewProj : SkinWorldViewProj;\n"
         "float4x4 SkinWorld : SkinWorld;\n"
         "float4x3 Bones[" + bones + "] : BoneMatrix3;\n" + text +
         "VSOut PositionVS(float4 pos : POSITION, float3 weights : BLENDWEIGHT, float4 indices : BLENDINDICES,\n"
         "                 float3 normal : NORMAL, float2 uv : TEXCOORD0) {\n"
         "  VSOut o;\n"
         "  float last = 1.0 - weights.x - weights.y - weights.z;\n"
         "  float4x3 blend = Bones[(int)indices.x] * weights.x + Bones[(int)indices.y] * weights.y +\n"
         "                   Bones[(int)indices.z] * weights.z + Bones[(int)indices.w] * last;\n"
         "  float4 skinned = float4(mul(float4(pos.xyz, 1.0), blend), 1.0);\n"
         "  o.pos = mul(skinned, SkinWorldViewProj);\n"
         "  o.uv = uv;\n"
         "  o.clip = o.pos;\n"
         "  o.normal = normalize(mul(mul(normal, (float3x3)blend), (float3x3)SkinWorld));\n"
         "  return o;\n"
         "}\n\n";
}

inline const char* BaseMapDeclaration() {
  return "texture BaseMap < string NTM = \"base\"; >;\n"
         "sampler2D BaseSampler = sampler_state { Texture = <BaseMap>; MinFilter = Linear; MagFilter = Linear; "
         "MipFilter = Linear; AddressU = Wrap; AddressV = Wrap; };\n";
}

// A technique of one pass over PositionStage's vertex program, the pixel program `pixel` and the
// render states given, one "Name = Value;" line each.
inline std::string PositionTechnique(const std::string& name, const std::string& pixel, const std::string& states) {
  return "\ntechnique " + name + " {\n"
         "  pass P0 {\n"
         "    VertexShader = compile vs_2_0 PositionVS();\n"
         "    PixelShader = compile ps_2_0 " + pixel + "();\n" + states +
         "  }\n"
         "}\n";
}

// Effect source of a shadow caster: the depth (z / w) in every channel, opaque.
inline std::string DepthEffectSource(const DepthEffect& effect) {
  std::string text = std::string("// Shadow casters: the depth seen from the sun") +
                     (effect.alphaTested ? ", texels under half alpha left out.\n" : ".\n") +
                     PositionStage(effect.skinned) + BaseMapDeclaration() +
                     "\nfloat4 DepthPS(VSOut i) : COLOR0 {\n";
  if (effect.alphaTested) text += "  clip(tex2D(BaseSampler, i.uv).a - 0.5);\n";
  text += "  float depth = i.clip.z / i.clip.w;\n"
          "  return float4(depth, depth, depth, 1.0);\n"
          "}\n";
  return text + PositionTechnique(effect.name, "DepthPS",
                                  "    AlphaBlendEnable = false;\n    ZEnable = true;\n    ZWriteEnable = true;\n");
}

// Effect source of the focus actor's seen-through pass: the actor's base map lit by the sun, faint,
// drawn only where something at least kSeenThroughOffset before it hides it; depth left unwritten.
inline std::string SeenThroughEffectSource(const ActorEffect& effect) {
  const std::string bones = std::to_string(kSkinBones);
  std::string text = "// The focus actor seen through what stands before it: faint, lit by the sun.\n"
                     "float4x4 ViewProj : VIEWPROJECTION;\n"
                     "float4 Eye : EyePos;\n"
                     "float3 SunLightDir : GLOBAL = " + Vector3(kSunDirection) + ";\n"
                     "float3 SunColor : GLOBAL = " + Vector3(kSunColor) + ";\n"
                     "float3 SunAmbient : GLOBAL = " + Vector3(kSunAmbient) + ";\n" +
                     BaseMapDeclaration() +
                     "struct VSOut { float4 pos : POSITION; float2 uv : TEXCOORD0; float3 normal : TEXCOORD1; };\n\n";
  if (effect.skinned) {
    text += "float4x3 Bones[" + bones + "] : BoneMatrix3;\n"
            "float4x4 SkinWorld : SkinWorld;\n"
            "VSOut SeenThroughVS(float4 pos : POSITION, float3 weights : BLENDWEIGHT, float4 indices : BLENDINDICES,\n"
            "                    float3 normal : NORMAL, float2 uv : TEXCOORD0) {\n"
            "  float last = 1.0 - weights.x - weights.y - weights.z;\n"
            "  float4x3 blend = Bones[(int)indices.x] * weights.x + Bones[(int)indices.y] * weights.y +\n"
            "                   Bones[(int)indices.z] * weights.z + Bones[(int)indices.w] * last;\n"
            "  float3 world = mul(float4(mul(float4(pos.xyz, 1.0), blend), 1.0), SkinWorld).xyz;\n"
            "  float3 n = normalize(mul(mul(normal, (float3x3)blend), (float3x3)SkinWorld));\n";
  } else {
    text += "float4x4 World : WORLD;\n"
            "VSOut SeenThroughVS(float4 pos : POSITION, float3 normal : NORMAL, float2 uv : TEXCOORD0) {\n"
            "  float3 world = mul(pos, World).xyz;\n"
            "  float3 n = normalize(mul(normal, (float3x3)World));\n";
  }
  text += "  VSOut o;\n"
          "  float3 toEye = Eye.xyz - world;\n"
          "  float far = length(toEye);\n"
          "  world += toEye * (min(" + std::to_string(kSeenThroughOffset) + ", 0.5 * far) / max(far, 0.001));\n"
          "  o.pos = mul(float4(world, 1.0), ViewProj);\n"
          "  o.uv = uv;\n"
          "  o.normal = n;\n"
          "  return o;\n"
          "}\n"
          "\nfloat4 SeenThroughPS(VSOut i) : COLOR0 {\n"
          "  float facing = saturate(dot(normalize(i.normal), -normalize(SunLightDir)));\n"
          "  float3 light = saturate(SunAmbient + SunColor * facing);\n"
          "  return float4(tex2D(BaseSampler, i.uv).rgb * light, " + std::to_string(kSeenThroughAlpha) + ");\n"
          "}\n"
          "\ntechnique " + std::string(effect.name) + " {\n"
          "  pass P0 {\n"
          "    VertexShader = compile vs_2_0 SeenThroughVS();\n"
          "    PixelShader = compile ps_2_0 SeenThroughPS();\n"
          "    AlphaBlendEnable = true;\n"
          "    SrcBlend = SrcAlpha;\n"
          "    DestBlend = InvSrcAlpha;\n"
          "    ZFunc = Greater;\n"
          "    ZWriteEnable = false;\n"
          "  }\n"
          "}\n";
  return text;
}

// Effect source of an actor's highlight pass: the actor in the highlight's flat colour (or the
// seen-through pass, SeenThroughEffectSource).
inline std::string ActorEffectSource(const ActorEffect& effect) {
  if (effect.seenThrough) return SeenThroughEffectSource(effect);
  return "// Highlighted actors: the actor in the highlight's colour.\n" + PositionStage(effect.skinned) +
         "float4 HighLighColor : GLOBAL = {0.7, 0.7, 0.5, 0.0};\n"
         "\nfloat4 HighlightPS(VSOut i) : COLOR0 {\n"
         "  return float4(HighLighColor.rgb, 1.0);\n"
         "}\n" +
         PositionTechnique(effect.name, "HighlightPS", "    AlphaBlendEnable = false;\n");
}

}  // namespace modelfx
