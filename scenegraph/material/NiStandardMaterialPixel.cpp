// The standard material's pixel program: interpolated values, texture maps, lighting, the final
// colour with fog and alpha test, written as HLSL and compiled by the pixel program cache.
#include <cstdio>
#include <cstring>

#include "scenegraph/material/NiShaderConstantNames.h"
#include "scenegraph/material/NiStandardMaterialSteps.h"
#include "scenegraph/material/NiStandardProgramDescriptor.h"

using namespace NiStandardSteps;

namespace {

using PD = NiStandardPixelProgramDescriptor;

// The first five ids are passed to AddPredefinedResource and the last to AddObjectResource, so
// they belong to separate number ranges and cannot be swapped.
constexpr uint32_t PD_FOG_COLOR = 102;
constexpr uint32_t PD_BUMP_MATRIX = 103;
constexpr uint32_t PD_PARALLAX_OFFSET = 105;
constexpr uint32_t PD_ALPHA_TEST_FUNCTION = 116;
constexpr uint32_t PD_ALPHA_TEST_REF = 117;
constexpr uint32_t OC_WORLD_CLIPPING_PLANE = 20;

// An interpolated value the vertex program hands on.
Res Interpolated(NodeSet& set, const char* type, const char* semantic, const char* variable) {
  return AddSocket(set.input, false, type, semantic, "", variable);
}

// Sampler name and index of a map kind; false for kinds 16-22 and beyond 46.
bool MapKindSampler(uint32_t kind, const char*& name, uint32_t& index) {
  // Table position is the map kind, so the literal kinds passed to WireMapSample (0 for parallax,
  // 1 for base, 7 for glow) depend on this order. Later kinds subtract the start of their range:
  // kind 14 gives "Decal" with index 1. On failure name is left untouched, so callers must check
  // the result before using it.
  static constexpr const char* kStandard[8] = {"Parallax", "Base", "Normal", "Dark", "Detail", "Bump", "Gloss", "Glow"};
  index = 0;
  if (kind < 8) {
    name = kStandard[kind];
  } else if (kind <= 12) {
    name = "Shader";
    index = kind - 8;
  } else if (kind <= 15) {
    name = "Decal";
    index = kind - 13;
  } else if (kind >= 23 && kind <= 30) {
    name = "DirShadow";
    index = kind - 23;
  } else if (kind >= 31 && kind <= 38) {
    name = "PointShadow";
    index = kind - 31;
  } else if (kind >= 39 && kind <= 46) {
    name = "SpotShadow";
    index = kind - 39;
  } else {
    return false;
  }
  return true;
}

}  // namespace

// Returns a cached program when there is one. Otherwise it builds a node graph step by step, each
// step replacing the Res handles it is given, and writes the graph out at the end. A null result
// means either that no build was asked for or that a step failed; only the second is recorded as a
// failure.
NiGPUProgram* NiStandardMaterial::GeneratePixelProgram(const NiDescriptorRecord& descriptor,
                                                       NiMaterialResourceArray& uniforms) {
  NiInternedString name;
  bool build = false;
  if (NiGPUProgram* cached = FindProgram(NiGPUProgramCache::PROGRAM_PIXEL, descriptor, uniforms, name, build))
    return cached;
  if (!build) return nullptr;
  PD p;
  // Only the base record is assigned, which is enough for the typed Get calls below to read the
  // caller's fields.
  static_cast<NiDescriptorRecord&>(p) = descriptor;
  NiRefCountedString description;
  p.ToString(description);
  NodeSet set;
  StartProgram(NiGPUProgramCache::PROGRAM_PIXEL, description.c_str(), "VertexOut", "PixelOut", "Pixel", set);
  AddSocket(set.input, false, "float4", "Position", "World", "PosProjected");
  Res colorOut = AddSocket(set.output, true, "float4", "Color", "", "Color0");

  // Wrapping the build in a lambda lets each step bail out with a plain null return while the
  // failure is still recorded in one place after the call.
  auto generate = [&]() -> NiGPUProgram* {
    // Interpolated world values.
    Res worldPosition = nullptr, normal = nullptr, binormal = nullptr, tangent = nullptr;
    Res worldView = nullptr, tangentView = nullptr;
    if (p.Get(PD::WORLDPOSITION)) worldPosition = Interpolated(set, "float4", "TexCoord", "WorldPos");
    // WORLDNBT brings the normal along with binormal and tangent, so either flag is enough to
    // declare it, and it is declared once even when both are set.
    if (p.Get(PD::WORLDNORMAL) || p.Get(PD::WORLDNBT)) normal = Interpolated(set, "float3", "TexCoord", "WorldNormal");
    if (p.Get(PD::WORLDNBT)) {
      binormal = Interpolated(set, "float3", "TexCoord", "WorldBinormal");
      tangent = Interpolated(set, "float3", "TexCoord", "WorldTangent");
    }
    if (p.Get(PD::WORLDVIEW)) worldView = Interpolated(set, "float3", "TexCoord", "WorldView");
    if (p.Get(PD::PARALLAXMAPCOUNT)) tangentView = Interpolated(set, "float3", "TexCoord", "TangentSpaceView");
    // The list holds addresses so that the locals themselves can be updated, and values the
    // descriptor did not ask for stay null and are skipped. World position is left out because it
    // is a point and its length matters.
    for (Res* vector : {&normal, &binormal, &tangent, &worldView, &tangentView}) {
      if (*vector && !WireNormalize(set, *vector)) return nullptr;
    }

    // Colour sources.
    const bool applyMode = p.Get(PD::APPLYMODE) != 0;
    const bool perVertex = p.Get(PD::PERVERTEXLIGHTING) != 0;
    const uint32_t lightCount = p.Get(PD::POINTLIGHTCOUNT) + p.Get(PD::SPOTLIGHTCOUNT) + p.Get(PD::DIRLIGHTCOUNT);
    const bool specular = p.Get(PD::SPECULAR) != 0;
    Res diffuse = nullptr, specularColor = nullptr, specularPower = nullptr, ambient = nullptr, emissive = nullptr;
    Res opacity = nullptr, ambientAccum = nullptr, diffuseAccum = nullptr, specularAccum = nullptr;
    // With APPLYMODE zero all material and accumulator handles stay null and the texture colour
    // alone becomes the surface colour.
    if (applyMode) {
      if (!perVertex) {
        if (p.Get(PD::APPLYAMBIENT)) ambientAccum = AddPredefinedResource(set.uniforms, PD_AMBIENT_LIGHT, 1, 1, 0);
        if (!WireMaterialColors(set, specular, p.Get(PD::AMBDIFFEMISSIVE), p.Get(PD::LIGHTINGMODE), diffuse,
                                specularColor, specularPower, ambient, emissive, opacity)) {
          return nullptr;
        }
        // WireMaterialColors yields emissive together with the other colours, so it is dropped
        // afterwards; the shading step then receives null for it.
        if (!p.Get(PD::APPLYEMISSIVE)) emissive = nullptr;
      } else {
        Res accum = Interpolated(set, "float4", "TexCoord", "DiffuseAccum");
        // The vertex program packs opacity into the fourth component of the diffuse accumulator,
        // so the two are separated before any colour arithmetic.
        if (!WireSplitColorAndOpacity(set, accum, diffuseAccum, opacity)) return nullptr;
        if (lightCount) ambientAccum = Interpolated(set, "float4", "TexCoord", "AmbientAccum");
        if (specular) specularAccum = Interpolated(set, "float3", "TexCoord", "SpecularAccum");
      }
    }

    // Texture coordinates: the UV sets the maps read, then the effect coordinates.
    Res coordinates[PD::MAP_SLOT_COUNT + 8] = {};
    // The clamp keeps the UV sets within the first MAP_SLOT_COUNT entries of the array; the eight
    // entries beyond are room for effect coordinates.
    const uint32_t uvCount = p.GetUVSetCount() < PD::MAP_SLOT_COUNT ? p.GetUVSetCount() : PD::MAP_SLOT_COUNT;
    // An environment map needs an interpolated coordinate only without a normal map; with one,
    // WirePostLightMaps computes it per pixel. For two UV sets, an environment map without a
    // normal map, one projected light and one projected shadow, extra is 3 and entries 2, 3 and 4
    // hold them in that order.
    const uint32_t extra = p.Get(PD::PROJLIGHTMAPCOUNT) + p.Get(PD::PROJSHADOWMAPCOUNT) +
                           (p.Get(PD::ENVMAPTYPE) && !p.Get(PD::NORMALMAPCOUNT) ? 1 : 0);
    for (uint32_t i = 0; i < uvCount + extra; ++i) {
      coordinates[i] = Interpolated(set, i < uvCount ? "float2" : "float4", "TexCoord", GetUVSetName(i).c_str());
    }

    Res textureColour = nullptr, gloss = nullptr;
    // This must run before the lights: it can replace the normal with the one from the normal map,
    // and it fills in opacity and gloss for the steps further down.
    if (!WirePreLightMaps(set, p, worldPosition, normal, binormal, tangent, tangentView, coordinates, uvCount,
                          textureColour, opacity, gloss)) {
      return nullptr;
    }
    if (!WireLights(set, specular, p.Get(PD::POINTLIGHTCOUNT), p.Get(PD::DIRLIGHTCOUNT), p.Get(PD::SPOTLIGHTCOUNT),
                    p.Get(PD::SHADOWMAPFORLIGHT), uint16_t(p.Get(PD::SHADOWTECHNIQUE)), worldPosition, normal,
                    worldView, specularPower, ambientAccum, diffuseAccum, specularAccum)) {
      return nullptr;
    }

    Res diffuseColour = nullptr, specularOut = nullptr;
    if (applyMode) {
      Res litDiffuse = nullptr, litSpecular = nullptr;
      // Only per-vertex lighting with no lights skips the coefficients, because the interpolated
      // accumulators are then used directly as the lit result.
      if (!perVertex || lightCount) {
        const bool lit = p.Get(PD::LIGHTINGMODE) != 0;
        // With LIGHTINGMODE zero the diffuse and ambient accumulators are withheld, so they take
        // no part in the result even if lights filled them.
        if (!WireShadingCoefficients(set, emissive, diffuse, ambient, specularColor, specularAccum,
                                     lit ? diffuseAccum : nullptr, lit ? ambientAccum : nullptr, litDiffuse,
                                     litSpecular)) {
          return nullptr;
        }
        if (!specular) litSpecular = nullptr;
      } else {
        litDiffuse = diffuseAccum;
        litSpecular = specularAccum;
      }
      if (litDiffuse && textureColour) {
        if (!WireMultiply(set, litDiffuse, textureColour, diffuseColour)) return nullptr;
        if (GetSaturateTextures() && !WireSaturate(set, diffuseColour, diffuseColour)) return nullptr;
      } else {
        diffuseColour = litDiffuse ? litDiffuse : textureColour;
      }
      specularOut = litSpecular;
    } else {
      diffuseColour = textureColour;
    }
    // A surface with neither lighting nor a colour-giving map ends here and counts as a failed
    // build, for example APPLYMODE zero with an alpha-only base map and nothing else.
    if (!diffuseColour) return nullptr;
    // Gloss scales the light specular here, before the environment map is added. That map is
    // scaled by gloss separately, so moving this below WirePostLightMaps would apply gloss to it
    // twice.
    if (gloss && specularOut && !WireMultiply(set, specularOut, gloss, specularOut)) return nullptr;
    // Runs after lighting has been multiplied in, so the glow added to diffuse and the reflection
    // added to specular are not dimmed by the lights.
    if (!WirePostLightMaps(set, p, normal, worldView, coordinates, uvCount, diffuseColour, specularOut, gloss))
      return nullptr;

    NiMaterialNode* rgb = AddFragment(set, "CompositeFinalRGBColor");
    if (!rgb || !Link(set, diffuseColour, rgb, "DiffuseColor")) return nullptr;
    if (specularOut && !Link(set, specularOut, rgb, "SpecularColor")) return nullptr;
    Res colour = Out(rgb, "OutputColor");
    // Fog is applied to the sum of diffuse and specular, before opacity joins the colour, so it
    // changes RGB only.
    if (!WireFog(set, p, colour)) return nullptr;
    NiMaterialNode* rgba = AddFragment(set, "CompositeFinalRGBAColor");
    if (!rgba || !Link(set, colour, rgba, "FinalColor")) return nullptr;
    // Without an opacity source neither the alpha test nor the FinalOpacity link is made. The test
    // adds its own fragment and leaves the opacity value as it was.
    if (opacity && (!WireAlphaTest(set, p, opacity) || !Link(set, opacity, rgba, "FinalOpacity"))) return nullptr;
    Res final = Out(rgba, "OutputColor");
    if (!final || !set.writer->Connect(final, colorOut)) return nullptr;
    return set.writer->Write(name, NiGPUProgramCache::PROGRAM_PIXEL, uniforms);
  };
  NiGPUProgram* program = generate();
  // Failure is recorded against the descriptor, not the generated name. The earlier returns for a
  // cached program or no build do not pass through here.
  if (!program) MarkProgramFailed(NiGPUProgramCache::PROGRAM_PIXEL, descriptor);
  return program;
}

// ---- sampling ---------------------------------------------------------------------------------------

bool NiStandardMaterial::WireTextureSample(NodeSet& set, const char* samplerName, uint32_t index, uint32_t combine,
                                           uint32_t kind, Res coordinate, Res existing, Res scale, Res& outColour,
                                           Res& outOpacity) {
  // Cleared before any check, so the caller sees null for the RGB, projected and cube kinds and
  // never a stale alpha. outColour, by contrast, is written only at the very end, so a failed call
  // leaves the caller's colour as it was.
  outOpacity = nullptr;
  // Indexed by kind. Kinds 0 and 4 both sample RGBA; 4 is the alpha-only form, which hands back
  // opacity and leaves the colour alone.
  static constexpr const char* kFragments[5] = {"TextureRGBASample", "TextureRGBSample", "TextureRGBProjectSample",
                                                "TextureRGBCubeSample", "TextureRGBASample"};
  // A map whose slot has no usable UV set arrives here with a null coordinate, and this is where
  // the build is stopped.
  if (kind > 4 || !coordinate) return false;
  NiMaterialNode* fragment = AddFragment(set, kFragments[kind]);
  if (!fragment) return false;
  Res sampler = AddSamplerResource(set.uniforms, samplerName, kind == 3 ? 1 : 0, index, 0);
  if (!sampler || !WireWithConversion(set, coordinate, fragment->FindInput(NiInternedString("TexCoord"))) ||
      !Link(set, sampler, fragment, "Sampler") || !Link(set, BoolStatic(set, false), fragment, "Saturate")) {
    return false;
  }
  Res colour = Out(fragment, "ColorOut");
  if (!colour) return false;
  // The split leaves colour holding just the RGB part, so later multiplies and adds do not touch
  // alpha.
  if ((kind == 0 || kind == 4) && IsType(colour, "float4")) {
    if (!WireSplitColorAndOpacity(set, colour, colour, outOpacity)) return false;
  }
  // Returning here skips scale and combine, which is what keeps outColour unchanged for alpha-only
  // sampling.
  if (kind == 4) return true;
  // Scale acts on the new sample alone, before it is combined; applied afterwards it would also
  // scale what earlier maps produced.
  if (scale && !WireScale(set, colour, scale, colour)) return false;
  // The first map in a chain has nothing to combine with and is taken as it is, whatever combine
  // says. Otherwise 0 multiplies, 1 adds and 2 blends.
  if (existing) {
    Res combined = nullptr;
    switch (combine) {
      case 0:
        if (!WireMultiply(set, existing, colour, combined)) return false;
        break;
      case 1:
        if (!WireAdd(set, existing, colour, combined)) return false;
        break;
      case 2:
        // Blending uses the sample's own alpha as its weight, so combine 2 works only with kind 0;
        // an RGB kind has no opacity and fails.
        if (!outOpacity || !WireLerp(set, existing, colour, outOpacity, combined)) return false;
        break;
      default: return false;
    }
    // Clamping happens after each combine, so with saturation on, a sum of 0.7 and 0.6 is carried
    // on as 1.0 and a later 0.5 multiply gives 0.5, not 0.65.
    if (GetSaturateTextures() && !WireSaturate(set, combined, combined)) return false;
    colour = combined;
  }
  outColour = colour;
  return true;
}

// Turns a map kind into a sampler name and index, then samples. Projected lights and the
// environment map have no kind in the table and call WireTextureSample directly.
bool NiStandardMaterial::WireMapSample(NodeSet& set, uint32_t mapKind, uint32_t combine, uint32_t kind,
                                       Res coordinate, Res existing, Res scale, Res& outColour, Res& outOpacity) {
  const char* samplerName = nullptr;
  uint32_t index = 0;
  if (!MapKindSampler(mapKind, samplerName, index)) return false;
  return WireTextureSample(set, samplerName, index, combine, kind, coordinate, existing, scale, outColour,
                           outOpacity);
}

// ---- map steps -----------------------------------------------------------------------------------------

bool NiStandardMaterial::WireParallaxMap(NodeSet& set, Res& coordinate, Res tangentView) {
  // The height is sampled at the unshifted coordinate, and only then is the caller's handle
  // replaced with the shifted one, so a failure leaves the coordinate as it was.
  Res height = nullptr, unused = nullptr;
  if (!WireMapSample(set, 0, 0, 1, coordinate, nullptr, nullptr, height, unused)) return false;
  NiMaterialNode* fragment = AddFragment(set, "CalculateParallaxOffset");
  if (!fragment || !Link(set, coordinate, fragment, "TexCoord") ||
      !WireWithConversion(set, height, fragment->FindInput(NiInternedString("Height"))) ||
      !Link(set, AddPredefinedResource(set.uniforms, PD_PARALLAX_OFFSET, 1, 1, 0), fragment, "OffsetScale")) {
    return false;
  }
  if (tangentView && !Link(set, tangentView, fragment, "TangentSpaceEyeVec")) return false;
  coordinate = Out(fragment, "ParallaxOffsetUV");
  return coordinate != nullptr;
}

bool NiStandardMaterial::WireBaseMap(NodeSet& set, Res coordinate, Res& colour, Res& opacity, bool alphaOnly) {
  Res sample = colour, alpha = nullptr;
  if (!WireMapSample(set, 1, 0, alphaOnly ? 4 : 0, coordinate, colour, nullptr, sample, alpha)) return false;
  if (!alphaOnly) colour = sample;
  if (alpha) {
    // Texture alpha multiplies the material's opacity, so 0.5 and 0.5 give 0.25. When no material
    // opacity exists, the texture alpha becomes the opacity.
    if (opacity) return WireMultiply(set, opacity, alpha, opacity);
    opacity = alpha;
  }
  return true;
}

// Samples directly instead of through WireMapSample, so the fragment gets all four channels
// unsplit, and then replaces normal in place. Binormal and tangent exist only when the descriptor
// sets WORLDNBT. WirePostLightMaps looks for the CalculateNormalFromColor node by name, so
// renaming that fragment means changing both places.
bool NiStandardMaterial::WireNormalMap(NodeSet& set, Res coordinate, uint32_t type, Res& normal, Res binormal,
                                       Res tangent) {
  NiMaterialNode* sample = AddFragment(set, "TextureRGBASample");
  Res sampler = AddSamplerResource(set.uniforms, "Normal", 0, 0, 0);
  if (!sample || !sampler || !Link(set, coordinate, sample, "TexCoord") || !Link(set, sampler, sample, "Sampler") ||
      !Link(set, BoolStatic(set, false), sample, "Saturate")) {
    return false;
  }
  NiMaterialNode* fragment = AddFragment(set, "CalculateNormalFromColor");
  char text[16];
  // The type is written as a literal, so 2 becomes "(2)". Sixteen bytes are enough: two brackets,
  // at most ten digits and the terminator make 13.
  std::snprintf(text, sizeof text, "(%u)", type);
  if (!fragment || !Link(set, Out(sample, "ColorOut"), fragment, "NormalMap") ||
      !Link(set, normal, fragment, "WorldNormalIn") || !Link(set, binormal, fragment, "WorldBinormalIn") ||
      !Link(set, tangent, fragment, "WorldTangentIn") ||
      !Link(set, set.statics->AddStaticOutput("int", text), fragment, "NormalMapType")) {
    return false;
  }
  normal = Out(fragment, "WorldNormalOut");
  return normal != nullptr;
}

// Uses the additive combine, but it is the first colour map wired, so its sample normally starts
// the chain and the projected lights add to it.
bool NiStandardMaterial::WireDarkMap(NodeSet& set, Res coordinate, Res& colour) {
  Res opacity = nullptr;
  return WireMapSample(set, 3, 1, 1, coordinate, colour, nullptr, colour, opacity);
}

// The sample is doubled before multiplying, so mid-grey is neutral: 0.5 becomes 1.0 and keeps the
// colour, while 0.25 halves it.
bool NiStandardMaterial::WireDetailMap(NodeSet& set, Res coordinate, Res& colour) {
  Res opacity = nullptr;
  return WireMapSample(set, 4, 0, 1, coordinate, colour, set.statics->AddStaticOutput("float", "(2.0)"), colour,
                       opacity);
}

bool NiStandardMaterial::WireGlossMap(NodeSet& set, Res coordinate, Res& gloss) {
  Res opacity = nullptr;
  return WireMapSample(set, 6, 0, 1, coordinate, nullptr, nullptr, gloss, opacity);
}

// Produces only a coordinate offset, no colour; the environment map is its one consumer.
bool NiStandardMaterial::WireBumpMap(NodeSet& set, Res coordinate, Res& offset) {
  Res dudv = nullptr, opacity = nullptr;
  if (!WireMapSample(set, 5, 0, 1, coordinate, nullptr, nullptr, dudv, opacity)) return false;
  NiMaterialNode* fragment = AddFragment(set, "CalculateBumpOffset");
  if (!fragment || !WireWithConversion(set, dudv, fragment->FindInput(NiInternedString("DuDv"))) ||
      !Link(set, AddPredefinedResource(set.uniforms, PD_BUMP_MATRIX, 1, 1, 0), fragment, "BumpMatrix")) {
    return false;
  }
  offset = Out(fragment, "BumpOffset");
  return offset != nullptr;
}

bool NiStandardMaterial::WireGlowMap(NodeSet& set, Res coordinate, Res& colour) {
  Res opacity = nullptr;
  return WireMapSample(set, 7, 1, 1, coordinate, colour, nullptr, colour, opacity);
}

// Decal 0 to 2 become kinds 13 to 15. A fourth would be kind 16, which has no sampler and fails,
// so the caller limits the count to three.
bool NiStandardMaterial::WireDecalMap(NodeSet& set, Res coordinate, uint32_t decal, Res& colour) {
  Res opacity = nullptr;
  return WireMapSample(set, 13 + decal, 2, 0, coordinate, colour, nullptr, colour, opacity);
}

// Adds the projected light to the colour gathered so far. When clipped, the plane test's scalar
// multiplies the sample first, so a scalar of 0 removes this light without touching the others.
bool NiStandardMaterial::WireProjectedLightMap(NodeSet& set, Res coordinate, uint32_t index, bool perspective,
                                               bool clipped, Res worldPosition, Res& colour) {
  Res scale = nullptr;
  if (clipped) {
    NiMaterialNode* clip = AddFragment(set, "ClippingPlaneTest");
    Res plane = AddObjectResource(set.uniforms, OC_WORLD_CLIPPING_PLANE, NiShaderConstantNames::OT_PROJECTED_LIGHT_MAP,
                                  index, "ProjLightMap", 1);
    if (!clip || !Link(set, worldPosition, clip, "WorldPos") || !Link(set, plane, clip, "WorldClipPlane")) return false;
    scale = Out(clip, "Scalar");
  }
  Res opacity = nullptr;
  return WireTextureSample(set, "ProjectedLight", index, 1, perspective ? 2 : 1, coordinate, colour, scale, colour,
                           opacity);
}

// Shadows darken the colour by multiplication, so the clip result cannot simply scale the sample
// as it does for lights: a sample scaled to 0 would turn the surface black. The scalar is
// therefore requested inverted and passed to the multiply step next to the sample; it is null when
// the map is not clipped.
bool NiStandardMaterial::WireProjectedShadowMap(NodeSet& set, Res coordinate, uint32_t index, bool perspective,
                                                bool clipped, Res worldPosition, Res& colour) {
  Res scale = nullptr;
  if (clipped) {
    NiMaterialNode* clip = AddFragment(set, "ClippingPlaneTest");
    Res plane = AddObjectResource(set.uniforms, OC_WORLD_CLIPPING_PLANE,
                                  NiShaderConstantNames::OT_PROJECTED_SHADOW_MAP, index, "ProjShadowMap", 1);
    if (!clip || !Link(set, worldPosition, clip, "WorldPos") || !Link(set, plane, clip, "WorldClipPlane") ||
        !Link(set, BoolStatic(set, true), clip, "InvertClip")) {
      return false;
    }
    scale = Out(clip, "Scalar");
  }
  Res sampler = AddSamplerResource(set.uniforms, "ProjectedShadow", 0, index, 0);
  NiMaterialNode* sample = AddFragment(set, perspective ? "TextureRGBProjectSample" : "TextureRGBSample");
  if (!sampler || !sample || !WireWithConversion(set, coordinate, sample->FindInput(NiInternedString("TexCoord"))) ||
      !Link(set, sampler, sample, "Sampler")) {
    return false;
  }
  return WireMultiplyScalarSatAdd(set, colour, Out(sample, "ColorOut"), scale, colour);
}

// Shifts the coordinate by the bump offset if there is one, samples, and adds the result to
// specular. The offset fragment depends on the coordinate's type, which is float4 from the vertex
// program but may differ when computed per pixel.
bool NiStandardMaterial::WireEnvironmentMap(NodeSet& set, uint32_t envMapType, Res coordinate, Res& specular,
                                            Res bumpOffset, Res gloss) {
  if (bumpOffset) {
    const char* fragmentName = IsType(coordinate, "float2")   ? "OffsetUVFloat2"
                               : IsType(coordinate, "float3") ? "OffsetUVFloat3"
                               : IsType(coordinate, "float4") ? "OffsetUVFloat4"
                                                              : nullptr;
    if (!fragmentName) return false;
    NiMaterialNode* fragment = AddFragment(set, fragmentName);
    if (!fragment || !Link(set, coordinate, fragment, "TexCoordIn") ||
        !Link(set, bumpOffset, fragment, "TexCoordOffset")) {
      return false;
    }
    coordinate = Out(fragment, "TexCoordOut");
  }
  uint32_t kind = 0;
  switch (envMapType) {
    case 1:
    case 3: kind = 1; break;
    case 2: kind = 2; break;
    case 4:
    case 5: kind = 3; break;
    // Other types succeed without sampling and leave specular as it was.
    default: return true;
  }
  Res environment = nullptr, opacity = nullptr;
  // Gloss is passed as the existing colour with the multiply combine, so an environment sample of
  // 0.5 under a gloss of 0.4 adds 0.2 to specular.
  if (!WireTextureSample(set, "EnvironmentMap", 0, 0, kind, coordinate, gloss, nullptr, environment, opacity))
    return false;
  return WireAdd(set, specular, environment, specular);
}

// ---- map drivers ---------------------------------------------------------------------------------------

bool NiStandardMaterial::WirePreLightMaps(NodeSet& set, const PD& p, Res worldPosition, Res& normal, Res binormal,
                                          Res tangent, Res tangentView, Res* coordinates, uint32_t uvCount,
                                          Res& colour, Res& opacity, Res& gloss) {
  // Slots are handed out in a fixed map order, but maps are wired in a different order. Each
  // present map must therefore take its slot at its turn even if it is sampled later, or all
  // following maps would read the wrong UV set.
  uint32_t slot = 0;
  auto coordinateOf = [&](uint32_t mapSlot) -> Res {
    const int set = p.GetUVSetForMap(mapSlot);
    // Inside this lambda set is the UV set number and hides the NodeSet. Null for an unassigned or
    // out-of-range set makes the sampling step fail.
    return set >= 0 && uint32_t(set) < uvCount ? coordinates[set] : nullptr;
  };
  if (p.Get(PD::PARALLAXMAPCOUNT)) {
    // Read before slot moves on. A negative or too large uv yields a null coordinate and returns
    // below, so the write back into coordinates happens only with a valid index.
    const int uv = p.GetUVSetForMap(slot);
    Res coordinate = coordinateOf(slot++);
    if (!coordinate || !WireParallaxMap(set, coordinate, tangentView)) return false;
    // Every later map reading that set reads the shifted one.
    coordinates[uv] = coordinate;
  }
  // The base map takes its slot now but is sampled after the dark map and projected lights,
  // because it multiplies their sum. With only base and dark maps, base owns slot 0 and dark slot
  // 1, yet dark is wired first.
  const uint32_t baseSlot = p.Get(PD::BASEMAPCOUNT) ? slot++ : 0;
  if (p.Get(PD::NORMALMAPCOUNT) &&
      !WireNormalMap(set, coordinateOf(slot++), p.Get(PD::NORMALMAPTYPE), normal, binormal, tangent)) {
    return false;
  }
  if (p.Get(PD::DARKMAPCOUNT) && !WireDarkMap(set, coordinateOf(slot++), colour)) return false;

  // Effect coordinates follow the UV sets: the environment map's first when the vertex program
  // computes it.
  uint32_t effect = uvCount + (p.Get(PD::ENVMAPTYPE) && !p.Get(PD::NORMALMAPCOUNT) ? 1 : 0);
  const uint32_t lights = p.Get(PD::PROJLIGHTMAPCOUNT);
  for (uint32_t i = 0; i < lights; ++i) {
    // Bit i of each mask belongs to map i: a types value of 2 makes map 0 parallel and map 1
    // perspective.
    if (!WireProjectedLightMap(set, coordinates[effect++], i, (p.Get(PD::PROJLIGHTMAPTYPES) >> i) & 1,
                               (p.Get(PD::PROJLIGHTMAPCLIPPED) >> i) & 1, worldPosition, colour)) {
      return false;
    }
  }
  if (p.Get(PD::BASEMAPCOUNT)) {
    if (!WireBaseMap(set, coordinateOf(baseSlot), colour, opacity, p.Get(PD::BASEMAPALPHAONLY) != 0)) return false;
  }
  // Lit surfaces without maps multiply by white; unlit ones without maps have no colour.
  if (!colour && p.Get(PD::APPLYMODE)) colour = set.statics->AddStaticOutput("float3", "(1.0f, 1.0f, 1.0f)");
  if (p.Get(PD::DETAILMAPCOUNT) && !WireDetailMap(set, coordinateOf(slot++), colour)) return false;
  // Bump and gloss keep their slots for later steps; glow too.
  const uint32_t bumpSlot = p.Get(PD::BUMPMAPCOUNT) ? slot++ : 0;
  // The slot is remembered because gloss is sampled at the end of this method, after slot has
  // moved past the glow, custom and decal maps.
  const uint32_t glossSlot = p.Get(PD::GLOSSMAPCOUNT) ? slot++ : 0;
  (void)bumpSlot;
  if (p.Get(PD::GLOWMAPCOUNT)) ++slot;
  // Counts on the five custom map fields being consecutive in the enum. Their slots are passed
  // over so that the decals find their own.
  for (uint32_t k = 0; k < 5; ++k) {
    if (p.Get(PD::Field(PD::CUSTOMMAP00COUNT + k))) ++slot;
  }
  const uint32_t decals = p.Get(PD::DECALMAPCOUNT) < 3 ? p.Get(PD::DECALMAPCOUNT) : 3;
  for (uint32_t k = 0; k < decals; ++k) {
    if (!WireDecalMap(set, coordinateOf(slot++), k, colour)) return false;
  }
  if (!WireCustomMaps(set)) return false;
  const uint32_t shadows = p.Get(PD::PROJSHADOWMAPCOUNT);
  // Shadows come after the decals so that these are darkened too, and effect carries on from where
  // the projected lights stopped.
  for (uint32_t i = 0; i < shadows; ++i) {
    if (!WireProjectedShadowMap(set, coordinates[effect++], i, (p.Get(PD::PROJSHADOWMAPTYPES) >> i) & 1,
                                (p.Get(PD::PROJSHADOWMAPCLIPPED) >> i) & 1, worldPosition, colour)) {
      return false;
    }
  }
  if (p.Get(PD::GLOSSMAPCOUNT) && !WireGlossMap(set, coordinateOf(glossSlot), gloss)) return false;
  return true;
}

// Wires the maps that act on the lit result: bump offset, environment and glow. The bump offset
// comes first because the environment lookup needs it.
bool NiStandardMaterial::WirePostLightMaps(NodeSet& set, const PD& p, Res normal, Res worldView, Res* coordinates,
                                           uint32_t uvCount, Res& diffuse, Res& specular, Res gloss) {
  // Slots in map order up to bump and glow.
  uint32_t slot = 0;
  // Must count the same maps in the same order as WirePreLightMaps. With base, normal and detail
  // maps present, bump is slot 3, and if bump and gloss are also there, glow is slot 5.
  for (PD::Field f : {PD::PARALLAXMAPCOUNT, PD::BASEMAPCOUNT, PD::NORMALMAPCOUNT, PD::DARKMAPCOUNT,
                      PD::DETAILMAPCOUNT}) {
    slot += p.Get(f) ? 1 : 0;
  }
  auto coordinateOf = [&](uint32_t mapSlot) -> Res {
    const int set = p.GetUVSetForMap(mapSlot);
    return set >= 0 && uint32_t(set) < uvCount ? coordinates[set] : nullptr;
  };
  Res bumpOffset = nullptr;
  if (p.Get(PD::BUMPMAPCOUNT) && !WireBumpMap(set, coordinateOf(slot++), bumpOffset)) return false;
  // Gloss was already sampled before lighting; only its slot is skipped so that glow reads the
  // right one.
  if (p.Get(PD::GLOSSMAPCOUNT)) ++slot;

  const uint32_t envMapType = p.Get(PD::ENVMAPTYPE);
  if (envMapType) {
    Res coordinate = nullptr;
    // Finding this node means WireNormalMap has run, so the coordinate is computed from the
    // per-pixel normal. In that case no interpolated coordinate was declared, and
    // coordinates[uvCount] would belong to a projected map or be null.
    if (set.writer->FindNodeByName(NiInternedString("CalculateNormalFromColor"), 0)) {
      Res reflection = nullptr;
      // Only types 3 and 5 use a reflection vector; for the rest it stays null and the projection
      // gets just the normal.
      if ((envMapType == 3 || envMapType == 5) && !WireReflection(set, normal, false, worldView, reflection))
        return false;
      if (!WireEffectProjection(set, nullptr, normal, reflection, NiShaderConstantNames::OT_ENVIRONMENT_MAP,
                                envMapType, 0, coordinate)) {
        return false;
      }
    } else {
      coordinate = coordinates[uvCount];
    }
    if (coordinate && !WireEnvironmentMap(set, envMapType, coordinate, specular, bumpOffset, gloss)) return false;
  }
  if (p.Get(PD::GLOWMAPCOUNT) && !WireGlowMap(set, coordinateOf(slot), diffuse)) return false;
  return true;
}

// Blends fog in the shader only where needed. Direct3D 9 applies its own fog after pixel shaders
// below model 3.0, so doing it here as well would fog twice. Only the first shader target is
// checked, and a missing platform name counts as neither DX9 nor PS3.
bool NiStandardMaterial::WireFog(NodeSet& set, const PD& p, Res& colour) {
  const NiInternedString& platform = set.writer->GetPlatformName();
  const char* platformText = platform.Exists() ? platform.c_str() : "";
  NiGPUProgramCache* cache = GetProgramCache(NiGPUProgramCache::PROGRAM_PIXEL);
  const bool ps30 = cache && !cache->GetShaderTargets().empty() && cache->GetShaderTargets()[0].Exists() &&
                    std::strcmp(cache->GetShaderTargets()[0].c_str(), "ps_3_0") == 0;
  if ((std::strcmp(platformText, "DX9") == 0 && !ps30) || std::strcmp(platformText, "PS3") == 0 ||
      !p.Get(PD::FOGENABLED)) {
    return true;
  }
  NiMaterialNode* fragment = AddFragment(set, "ApplyFog");
  // FogDepth is declared only once fog is certain to be wired, so skipped cases add no unused
  // input.
  if (!fragment || !Link(set, Interpolated(set, "float", "Fog", "FogDepth"), fragment, "FogAmount") ||
      !Link(set, colour, fragment, "UnfoggedColor") ||
      !Link(set, AddPredefinedResource(set.uniforms, PD_FOG_COLOR, 1, 1, 0), fragment, "FogColor")) {
    return false;
  }
  colour = Out(fragment, "FoggedColor");
  return colour != nullptr;
}

// Direct3D 10 has no fixed alpha test, so the comparison is done in the shader there and skipped
// on other platforms. The fragment's outputs are not connected to anything; it takes the function,
// reference and opacity as inputs.
bool NiStandardMaterial::WireAlphaTest(NodeSet& set, const PD& p, Res opacity) {
  const NiInternedString& platform = set.writer->GetPlatformName();
  if (!platform.Exists() || std::strcmp(platform.c_str(), "D3D10") != 0 || !p.Get(PD::ALPHATEST)) return true;
  NiMaterialNode* fragment = AddFragment(set, "ApplyAlphaTest");
  return fragment &&
         Link(set, AddPredefinedResource(set.uniforms, PD_ALPHA_TEST_FUNCTION, 1, 1, 0), fragment,
              "AlphaTestFunction") &&
         Link(set, AddPredefinedResource(set.uniforms, PD_ALPHA_TEST_REF, 1, 1, 0), fragment, "AlphaTestRef") &&
         Link(set, opacity, fragment, "AlphaTestValue");
}
