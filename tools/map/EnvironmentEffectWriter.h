// Writes the sky and weather effect files as effect source the D3DX effect loader compiles.
// "Sky" and "SkyTt" shade the dome from the fog colour at the horizon to a deeper blue above, with
// the sun's disc and glow where the environment's "SunLightDir" comes from ("SkyTt" adds the dome's
// base map as drifting clouds). "WeatherBackBoard" and "WeatherFrontBoard" scroll the rain boards'
// streaks down with the clock and sideways with the camera's turns and moves, and show them only
// while the boards stand beyond a world line (the rainy region's edge).
#pragma once
#include <cstdio>
#include <string>

namespace envfx {

constexpr const char* kSkyNames[] = {"Sky", "SkyTt"};
constexpr const char* kWeatherNames[] = {"WeatherBackBoard", "WeatherFrontBoard"};

// How the zenith darkens the fog colour, channel by channel.
constexpr float kZenith[3] = {0.45f, 0.62f, 0.95f};

inline std::string Number(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", double(v));
  return text;
}

inline std::string Sky(const std::string& name) {
  const bool clouds = name == "SkyTt";
  std::string text =
      "// The sky dome: fog colour at the horizon, deeper above, the sun where the light comes from.\n"
      "float4x4 WorldViewProj : WORLDVIEWPROJECTION;\n"
      "float Time : time;\n"
      "float3 SunLightDir : GLOBAL = {0.4, 0.3, -0.866};\n"
      "float3 SunColor : GLOBAL = {0.8, 0.78, 0.7};\n"
      "float4 FogColor : GLOBAL = {0.6, 0.7, 0.8, 1.0};\n"
      "texture BaseMap < string NTM = \"base\"; >;\n"
      "sampler2D BaseSampler = sampler_state { Texture = <BaseMap>; MinFilter = Linear; MagFilter = Linear; "
      "MipFilter = Linear; AddressU = Wrap; AddressV = Wrap; };\n"
      "\n"
      "struct SkyOut { float4 pos : POSITION; float3 dir : TEXCOORD0; };\n"
      "\n"
      "SkyOut SkyVS(float4 pos : POSITION) {\n"
      "  SkyOut o;\n"
      "  o.pos = mul(pos, WorldViewProj);\n"
      "  o.dir = pos.xyz;\n"
      "  return o;\n"
      "}\n"
      "\n"
      "float4 SkyPS(SkyOut i) : COLOR {\n"
      "  float3 d = normalize(i.dir);\n"
      "  float up = saturate(d.z);\n"
      "  float3 zenith = FogColor.rgb * float3(" + Number(kZenith[0]) + ", " + Number(kZenith[1]) + ", " +
      Number(kZenith[2]) + ");\n"
      "  float3 c = lerp(FogColor.rgb, zenith, sqrt(up));\n"
      "  float sun = saturate(dot(d, -normalize(SunLightDir)));\n"
      "  float glow = sun * sun;\n"
      "  glow = glow * glow;\n"
      "  glow = glow * glow;\n";
  if (clouds)
    text +=
        "  float2 uv = d.xy / (d.z + 0.25) * 0.35 + float2(Time * 0.004, Time * 0.001);\n"
        "  float cloud = tex2D(BaseSampler, uv).a * saturate(up * 3.0);\n"
        "  c = lerp(c, saturate(FogColor.rgb * 0.4 + SunColor * 1.1), cloud * 0.8);\n";
  text +=
      "  c += SunColor * (glow * 0.25 + saturate((sun - 0.9985) * 900.0));\n"
      "  return float4(saturate(c), 1.0);\n"
      "}\n"
      "\n"
      "technique " + name + " {\n"
      "  pass P0 {\n"
      "    VertexShader = compile vs_2_0 SkyVS();\n"
      "    PixelShader = compile ps_2_0 SkyPS();\n"
      "    CullMode = None;\n"
      "    ZWriteEnable = false;\n"
      "    AlphaBlendEnable = false;\n"
      "  }\n"
      "}\n";
  return text;
}

// rainStartY: the boards show while their world position's y is beyond it (fading in over 400
// units); short of it (or with "g_fTransparents" at 0) they are drawn as no pixel at all.
inline std::string Weather(const std::string& name, float rainStartY) {
  const bool back = name == "WeatherBackBoard";
  const std::string side = back ? "Back" : "Front";
  return "// The rain boards: streaks scrolling with the clock and the camera, shown in the rainy region.\n"
         "float4x4 WorldViewProj : WORLDVIEWPROJECTION;\n"
         "float4x4 World : WORLD;\n"
         "float Time : time;\n"
         "float g_f" + side + "BoardRotateScale : GLOBAL = 0.0;\n"
         "float g_f" + side + "BoardLeftRightScale : GLOBAL = 0.0;\n"
         "float g_f" + side + "BoardForwardBackScale : GLOBAL = 0.0;\n"
         "float g_f" + side + "BoardUpDownScale : GLOBAL = 1.0;\n"
         "float g_fCameraRotateDistance : GLOBAL = 0.0;\n"
         "float3 g_PlayerDir : GLOBAL = {0.0, 0.0, 0.0};\n"
         "float g_fTransparents : GLOBAL = 1.0;\n"
         "float4 FogColor : GLOBAL = {0.6, 0.7, 0.8, 1.0};\n"
         "texture BaseMap < string NTM = \"base\"; >;\n"
         "sampler2D BaseSampler = sampler_state { Texture = <BaseMap>; MinFilter = Linear; MagFilter = Linear; "
         "MipFilter = Linear; AddressU = Wrap; AddressV = Wrap; };\n"
         "\n"
         "struct RainOut { float4 pos : POSITION; float2 uv : TEXCOORD0; float alpha : TEXCOORD1; };\n"
         "\n"
         "RainOut RainVS(float4 pos : POSITION, float2 uv : TEXCOORD0) {\n"
         "  RainOut o;\n"
         "  o.uv = uv + float2(g_fCameraRotateDistance * g_f" + side + "BoardRotateScale + g_PlayerDir.x * g_f" + side +
         "BoardLeftRightScale,\n"
         "                     -Time * g_f" + side + "BoardUpDownScale + g_PlayerDir.y * g_f" + side +
         "BoardForwardBackScale);\n"
         "  o.alpha = g_fTransparents * saturate((World[3].y - " + Number(rainStartY) + ") / 400.0);\n"
         "  // A board that shows nothing fills no pixel: its corners meet in one point beyond the view.\n"
         "  o.pos = o.alpha > 0.0 ? mul(pos, WorldViewProj) : float4(2.0, 2.0, 2.0, 1.0);\n"
         "  return o;\n"
         "}\n"
         "\n"
         "float4 RainPS(RainOut i) : COLOR {\n"
         "  float4 t = tex2D(BaseSampler, i.uv);\n"
         "  return float4(lerp(t.rgb, FogColor.rgb, 0.3), t.a * i.alpha);\n"
         "}\n"
         "\n"
         "technique " + name + " {\n"
         "  pass P0 {\n"
         "    VertexShader = compile vs_2_0 RainVS();\n"
         "    PixelShader = compile ps_2_0 RainPS();\n"
         "    CullMode = None;\n"
         "    ZWriteEnable = false;\n"
         "    AlphaBlendEnable = true;\n"
         "    SrcBlend = SrcAlpha;\n"
         "    DestBlend = InvSrcAlpha;\n"
         "  }\n"
         "}\n";
}

}  // namespace envfx
