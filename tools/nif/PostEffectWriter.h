// Writes the full-screen effects of the post-process chain as effect source the D3DX effect
// loader compiles, one technique per file named after it. Each reads the picture so far from the
// quad's base map (the bloom and blend passes their second picture from shader map 0), declares
// the global constants it reads and does one plain operation: grey by luminance, a fixed
// five-tap blur, black, a fade towards the mask by "FadePara", a weighted 15-tap blur along
// "gakSampleOffsets".
#pragma once
#include <string>

namespace postfx {

// The effect names, each written to Shader\Shader1D…3D as "<name>.fxo".
constexpr const char* kNames[] = {
    "FHR_GamaCorrectPass", "HDRScene_Bloom",  "FHR_FinalPass",      "HighLightObject",     "HighLightDownFilter",
    "HighLightUpFilter",   "HighLightBlend",  "FinalScreenBump",    "FinalFogScreen",      "ScreenFoldover",
    "ScreenColorizeFlat",  "ScreenColorizeShade", "ScreenBlack",
};

// The luminance weights of the flat and shaded colourise.
constexpr float kGrey[3] = {0.299f, 0.587f, 0.114f};
// The shaded colourise's tint of the grey.
constexpr float kShade[3] = {1.0f, 0.9f, 0.7f};
// The fixed blur's step in texture coordinates, taps at -2 … 2 steps, each a fifth.
constexpr float kBlurStep = 0.004f;

// The text before a pass's own pixel program: the base map, the second map if asked for, and the
// vertex program QuadVS that Tail compiles. `comment` must stay on one line, since a line break in
// it would end the // comment and leave the rest to be parsed as effect code.
inline std::string Head(const std::string& comment, bool shaderMap) {
  // Clamped addressing makes taps beyond the picture's edge read its border texels, where wrapping
  // would bleed in the opposite side; the blur, bloom and bump passes all sample off the pixel's
  // own place.
  std::string text = "// " + comment + "\n"
                     "float4x4 WorldViewProj : WORLDVIEWPROJECTION;\n"
                     "texture BaseMap < string NTM = \"base\"; >;\n"
                     "sampler2D BaseSampler = sampler_state { Texture = <BaseMap>; MinFilter = Linear; "
                     "MagFilter = Linear; MipFilter = None; AddressU = Clamp; AddressV = Clamp; };\n";
  // ShaderSampler exists only when asked for, so a body that reads it has to set shaderMap in
  // Effect or the source doesn't compile.
  if (shaderMap)
    text += "texture ShaderMap0 < string NTM = \"shader\"; int NTMIndex = 0; >;\n"
            "sampler2D ShaderSampler = sampler_state { Texture = <ShaderMap0>; MinFilter = Linear; "
            "MagFilter = Linear; MipFilter = None; AddressU = Clamp; AddressV = Clamp; };\n";
  text += "\n"
          "struct QuadOut { float4 pos : POSITION; float2 uv : TEXCOORD0; };\n"
          "\n"
          "QuadOut QuadVS(float4 pos : POSITION, float2 uv : TEXCOORD0) {\n"
          "  QuadOut o;\n"
          "  o.pos = mul(pos, WorldViewProj);\n"
          "  o.uv = uv;\n"
          "  return o;\n"
          "}\n\n";
  return text;
}

// Closes the source with its technique. The entry points are fixed names: QuadVS comes from Head,
// and every body in Effect has to define its pixel program as QuadPS.
inline std::string Tail(const std::string& name) {
  // The states are set here because an effect starts from those the draw before it left. Without
  // culling the quad's winding doesn't matter, without the depth test nothing drawn earlier hides
  // it, and without blending the result replaces the target whatever alpha the pixel program
  // returns.
  return "\ntechnique " + name + " {\n"
         "  pass P0 {\n"
         "    VertexShader = compile vs_2_0 QuadVS();\n"
         "    PixelShader = compile ps_2_0 QuadPS();\n"
         "    CullMode = None;\n"
         "    ZEnable = false;\n"
         "    ZWriteEnable = false;\n"
         "    AlphaBlendEnable = false;\n"
         "  }\n"
         "}\n";
}

// Six decimals, always with a fraction, so the shader reads a float literal: 1 becomes "1.000000".
// A constant below about 0.0000005 would come out as zero.
inline std::string Number(float v) { return std::to_string(v); }

// Picks a pixel program by exact name and sets it between Head and Tail, in that order because
// HLSL needs the samplers and QuadOut declared before the body uses them.
inline std::string Effect(const std::string& name) {
  // The weights add up to 1, so white stays 1 and a pure green texel becomes 0.587.
  const std::string grey =
      "float3(" + Number(kGrey[0]) + ", " + Number(kGrey[1]) + ", " + Number(kGrey[2]) + ")";
  std::string body;
  bool shaderMap = false;
  std::string comment;
  if (name == "ScreenColorizeFlat") {
    comment = "Flat colourise: the picture in grey by luminance.";
    body = "float4 QuadPS(QuadOut i) : COLOR {\n"
           "  float4 c = tex2D(BaseSampler, i.uv);\n"
           "  float g = dot(c.rgb, " + grey + ");\n"
           "  return float4(g, g, g, 1.0);\n"
           "}\n";
  } else if (name == "ScreenColorizeShade") {
    comment = "Shaded colourise: the grey of the picture, tinted.";
    // White turns into (1, 0.9, 0.7): red is kept and blue loses the most, which warms the grey.
    body = "float4 QuadPS(QuadOut i) : COLOR {\n"
           "  float4 c = tex2D(BaseSampler, i.uv);\n"
           "  float g = dot(c.rgb, " + grey + ");\n"
           "  return float4(g * float3(" + Number(kShade[0]) + ", " + Number(kShade[1]) + ", " + Number(kShade[2]) +
           "), 1.0);\n"
           "}\n";
  } else if (name == "ScreenFoldover") {
    comment = "Blur: five taps along x, each a fifth.";
    // The taps reach from -0.008 to 0.008 of the picture's width. Five shares of 0.2 make 1, so an
    // even area keeps its brightness; another tap count needs another share.
    body = "float4 QuadPS(QuadOut i) : COLOR {\n"
           "  float3 c = float3(0.0, 0.0, 0.0);\n"
           "  for (int k = -2; k <= 2; ++k) c += tex2D(BaseSampler, i.uv + float2(k * " + Number(kBlurStep) +
           ", 0.0)).rgb * 0.2;\n"
           "  return float4(c, 1.0);\n"
           "}\n";
  } else if (name == "ScreenBlack") {
    comment = "Black screen.";
    body = "float4 QuadPS(QuadOut i) : COLOR {\n"
           "  return float4(0.0, 0.0, 0.0, 1.0);\n"
           "}\n";
  } else if (name == "FinalFogScreen") {
    comment = "Fog and image mask: the picture towards the mask texture by FadePara times its alpha.";
    shaderMap = true;
    // FadePara's default of 0 leaves the picture unchanged. At 0.5, a mask texel of alpha 0.5
    // moves the colour a quarter of the way; saturate keeps values above 1 from overshooting the
    // mask.
    body = "float FadePara : GLOBAL = 0.0;\n"
           "float4 QuadPS(QuadOut i) : COLOR {\n"
           "  float4 c = tex2D(BaseSampler, i.uv);\n"
           "  float4 m = tex2D(ShaderSampler, i.uv);\n"
           "  return float4(lerp(c.rgb, m.rgb, saturate(FadePara) * m.a), 1.0);\n"
           "}\n";
  } else if (name == "HDRScene_Bloom") {
    comment = "Bloom: 15 weighted taps along gakSampleOffsets.";
    // The arrays hold 16 entries but the loop reads 0 to 14. They have no defaults, so the picture
    // depends on the caller's values, and the weights' fourth component scales the alpha that is
    // returned.
    body = "float2 gakSampleOffsets[16] : GLOBAL;\n"
           "float4 gakSampleWeights[16] : GLOBAL;\n"
           "float4 QuadPS(QuadOut i) : COLOR {\n"
           "  float4 c = float4(0.0, 0.0, 0.0, 0.0);\n"
           "  for (int k = 0; k < 15; ++k) c += tex2D(BaseSampler, i.uv + gakSampleOffsets[k]) * gakSampleWeights[k];\n"
           "  return c;\n"
           "}\n";
  } else if (name == "FHR_GamaCorrectPass") {
    comment = "HDR down pass: the picture squared.";
    // Squaring darkens mid tones more than bright ones: 0.5 becomes 0.25, while 0.9 becomes 0.81.
    body = "float4 QuadPS(QuadOut i) : COLOR {\n"
           "  float4 c = tex2D(BaseSampler, i.uv);\n"
           "  return float4(c.rgb * c.rgb, 1.0);\n"
           "}\n";
  } else if (name == "FHR_FinalPass") {
    comment = "HDR final pass: the picture times SharpPercent plus the bloom times BlurPercent, shaped by "
              "PowerCoef and ExpCoef (1.27 and 0.65 leave it linear).";
    shaderMap = true;
    // With the defaults the exponent and the last factor are both 1, so a picture of 0.5 with a
    // bloom of 0.2 gives 0.46 + 0.02 = 0.48. The max comes before pow because pow is undefined for
    // a negative base.
    body = "float BlurPercent : GLOBAL = 0.1;\n"
           "float SharpPercent : GLOBAL = 0.92;\n"
           "float PowerCoef : GLOBAL = 1.27;\n"
           "float ExpCoef : GLOBAL = 0.65;\n"
           "float4 QuadPS(QuadOut i) : COLOR {\n"
           "  float3 c = tex2D(BaseSampler, i.uv).rgb * SharpPercent + tex2D(ShaderSampler, i.uv).rgb * BlurPercent;\n"
           "  c = pow(max(c, 0.0), PowerCoef / 1.27) * (ExpCoef / 0.65);\n"
           "  return float4(saturate(c), 1.0);\n"
           "}\n";
  } else if (name == "HighLightObject") {
    comment = "Highlight object pass: nothing glows.";
    body = "float4 QuadPS(QuadOut i) : COLOR {\n"
           "  return float4(0.0, 0.0, 0.0, 0.0);\n"
           "}\n";
  } else if (name == "HighLightDownFilter" || name == "HighLightUpFilter") {
    comment = "Highlight filter pass: the picture as it is.";
    body = "float4 QuadPS(QuadOut i) : COLOR {\n"
           "  return tex2D(BaseSampler, i.uv);\n"
           "}\n";
  } else if (name == "HighLightBlend") {
    comment = "Highlight blend: the glow added to the picture.";
    shaderMap = true;
    // A black second picture adds nothing; sums above 1 are cut off at white.
    body = "float4 QuadPS(QuadOut i) : COLOR {\n"
           "  return float4(saturate(tex2D(BaseSampler, i.uv).rgb + tex2D(ShaderSampler, i.uv).rgb), 1.0);\n"
           "}\n";
  } else if (name == "FinalScreenBump") {
    comment = "Screen bump: the picture shifted by the distortion's red and green about one half.";
    shaderMap = true;
    // One half means no shift. A red of 1 reads 0.5 * 0.05 = 0.025 of the width further right, the
    // largest shift a texture of values from 0 to 1 can give.
    body = "float4 QuadPS(QuadOut i) : COLOR {\n"
           "  float2 shift = tex2D(ShaderSampler, i.uv).rg - float2(0.5, 0.5);\n"
           "  return float4(tex2D(BaseSampler, i.uv + shift * 0.05).rgb, 1.0);\n"
           "}\n";
  } else {
    // An unknown name yields empty text, not an error, so a name added to kNames needs its own
    // branch above.
    return std::string();
  }
  return Head(comment, shaderMap) + body + Tail(name);
}

}  // namespace postfx
