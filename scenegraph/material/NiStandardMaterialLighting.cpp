// The standard material's lighting and arithmetic wiring steps, shared by its vertex and pixel
// programs.
#include <cstdio>
#include <cstring>

#include "scenegraph/core/effects/NiShadowGenerator.h"
#include "scenegraph/material/NiShaderConstantNames.h"
#include "scenegraph/material/NiStandardMaterialSteps.h"

using namespace NiStandardSteps;

namespace {

// Object constant ids read by the light and shadow fragments.
enum ObjectConstant : uint32_t {
  OC_AMBIENT = 5,
  OC_DIFFUSE = 6,
  OC_SPECULAR = 7,
  OC_WORLD_POSITION = 8,
  OC_WORLD_DIRECTION = 10,
  OC_SPOT_ATTENUATION = 14,
  OC_ATTENUATION = 15,
  OC_WORLD_TO_SHADOW_MAP = 25,
  OC_TEX_SIZE_SHADOW = 27,
  OC_SHADOW_BIAS = 28,
  OC_SHADOW_VSM_POWER_EPSILON = 29,
};

// Light types of the light loop: 0 directional, 1 point, 2 spot.
struct LightKind {
  // What an unshadowed light's constants are bound as; shadowed lights have an object type, prefix
  // and sampler name of their own.
  uint32_t objectType;
  const char* prefix;
  uint32_t shadowObjectType;
  const char* shadowPrefix;
  const char* shadowMap;
};
// Indexed by light type, so the rows must stay in this order and callers must reject types above 2
// first.
constexpr LightKind kLightKinds[3] = {
    {3, "Dir", 6, "ShadowDir", "DirShadow"},
    {2, "Point", 5, "ShadowPoint", "PointShadow"},
    {4, "Spot", 7, "ShadowSpot", "SpotShadow"},
};

// "Float4", "Float3", "Float2", "Float" for the HLSL float types; null for any other.
const char* FloatSuffix(Res r) {
  if (IsType(r, "float4")) return "Float4";
  if (IsType(r, "float3")) return "Float3";
  if (IsType(r, "float2")) return "Float2";
  if (IsType(r, "float")) return "Float";
  return nullptr;
}

// Links when both the value and the node's input exist; true otherwise too.
bool LinkIfPresent(NiStandardMaterial::NodeSet& set, Res output, NiMaterialNode* node, const char* input) {
  // Lets an optional input be offered to fragments that do not declare it; only a link that was
  // tried and failed gives false.
  if (!output || !node->FindInput(NiInternedString(input))) return true;
  return Link(set, output, node, input);
}

Res IntStatic(NiStandardMaterial::NodeSet& set, uint32_t value) {
  // The longest text, a ten-digit number in brackets with its terminator, takes 13 characters.
  char text[16];
  std::snprintf(text, sizeof text, "(%u)", value);
  return set.statics->AddStaticOutput("int", text);
}


}  // namespace

NiMaterialNode* NiStandardMaterial::AddFragment(NodeSet& set, const char* name) const {
  // The node joins the writer before its inputs are linked, and a wiring step that fails later
  // does not take it out again. Null means that no fragment was found under this name.
  NiMaterialNode* node = FindFragment(NiInternedString(name));
  if (node) set.writer->AddNode(node);
  return node;
}

// ---- material colours and lights ------------------------------------------------------------------

bool NiStandardMaterial::WireMaterialColors(NodeSet& set, bool specular, uint32_t source, uint32_t lightingMode,
                                            Res& diffuse, Res& specularColor, Res& specularPower, Res& ambient,
                                            Res& emissive, Res& opacity) {
  // Null stands for a colour that was not supplied; WireShadingCoefficients puts a constant in its
  // place.
  diffuse = specularColor = specularPower = ambient = emissive = opacity = nullptr;
  NiMaterialNode* uniforms = set.uniforms;
  if (specular) {
    specularColor = AddPredefinedResource(uniforms, PD_MATERIAL_SPECULAR, 1, 1, 0);
    specularPower = AddPredefinedResource(uniforms, PD_MATERIAL_POWER, 1, 1, 0);
  }
  Res vertexColor = nullptr;
  // The vertex colour input is declared only when it is used: source 1 takes it as emissive,
  // source 2 as diffuse and ambient, which are set only in lit mode.
  if (source == 1 || (source == 2 && lightingMode == 1)) {
    NiMaterialResource::Description d;
    d.type = "float4";
    d.semantic = "Color";
    d.label = "";
    d.variable = "VertexColors";
    vertexColor = set.input->AddOutputResource(d);
  }
  const bool lit = lightingMode == 1;
  switch (source) {
    case 0:
    case 1:
      emissive = source == 0 ? AddPredefinedResource(uniforms, PD_MATERIAL_EMISSIVE, 1, 1, 0) : vertexColor;
      if (lit) {
        diffuse = AddPredefinedResource(uniforms, PD_MATERIAL_DIFFUSE, 1, 1, 0);
        ambient = AddPredefinedResource(uniforms, PD_MATERIAL_AMBIENT, 1, 1, 0);
      }
      break;
    case 2:
      emissive = AddPredefinedResource(uniforms, PD_MATERIAL_EMISSIVE, 1, 1, 0);
      if (lit) diffuse = ambient = vertexColor;
      break;
    default: break;
  }
  // Opacity comes from diffuse when there is one, otherwise from emissive: a lit source 1 takes it
  // from the material's diffuse, an unlit one from the vertex colour. The split takes its input by
  // value, so the same variable can serve as input and output.
  if (diffuse) return WireSplitColorAndOpacity(set, diffuse, diffuse, opacity);
  return WireSplitColorAndOpacity(set, emissive, emissive, opacity);
}

bool NiStandardMaterial::WireLights(NodeSet& set, bool specular, uint32_t pointCount, uint32_t dirCount,
                                    uint32_t spotCount, uint32_t shadowMask, uint16_t techniqueId, Res worldPosition,
                                    Res normal, Res worldView, Res specularPower, Res& ambientAccum,
                                    Res& diffuseAccum, Res& specularAccum) {
  // Without a shadow manager the mask is ignored and each light is wired as unshadowed.
  const bool shadows = NiShadowManager::GetShadowManager() != nullptr;
  const struct {
    uint32_t type;
    uint32_t count;
  } groups[3] = {{1, pointCount}, {0, dirCount}, {2, spotCount}};
  // Points, directional lights, then spots is also the order in which HalvePixelLights numbers the
  // bits of the shadow mask. index runs on across the groups, while the two counters restart for
  // each. Three points with mask 010 become unshadowed 0, shadowed 0 and unshadowed 1.
  uint32_t index = 0;
  for (const auto& group : groups) {
    uint32_t shadowed = 0;
    uint32_t unshadowed = 0;
    for (uint32_t i = 0; i < group.count; ++i, ++index) {
      Res shadow = nullptr;
      const bool hasShadow = index < 32 && (shadowMask >> index & 1u) && shadows;
      if (hasShadow) {
        // Wired before its light, because the light fragment takes the shadow result as an input.
        if (!WireShadow(set, index, group.type, shadowed, worldPosition, normal, techniqueId, shadow)) return false;
      }
      // The accumulators are passed by reference: each light reads the sums so far and replaces
      // them with its own outputs, which chains the fragments.
      if (!WireLight(set, index, group.type, hasShadow ? shadowed : unshadowed, worldPosition, normal, worldView,
                     specularPower, ambientAccum, diffuseAccum, specularAccum, specular, shadow)) {
        return false;
      }
      ++(hasShadow ? shadowed : unshadowed);
    }
  }
  return true;
}

bool NiStandardMaterial::WireShadow(NodeSet& set, uint32_t, uint32_t lightType, uint32_t groupIndex,
                                    Res worldPosition, Res, uint16_t techniqueId, Res& shadow) {
  shadow = nullptr;
  NiShadowManager* manager = NiShadowManager::GetShadowManager();
  const NiShadowTechnique* technique = manager ? manager->FindActiveTechnique(techniqueId) : nullptr;
  // A light marked as shadowed without an active technique ends the wiring with false; it is not
  // turned into an unshadowed one. The type test also guards the cast and the table lookup below.
  if (!technique || lightType > 2) return false;
  const NiInternedString& name = technique->GetShadowFragment(NiShadowTechnique::LightKind(lightType));
  if (!name.Exists()) return false;
  NiMaterialNode* fragment = AddFragment(set, name.c_str());
  if (!fragment) return false;
  if (!Link(set, worldPosition, fragment, "WorldPos")) return false;
  if (!LinkIfPresent(set, IntStatic(set, lightType), fragment, "LightType")) return false;

  const LightKind& kind = kLightKinds[lightType];
  auto object = [&](uint32_t id, const char* input) {
    // Shadow fragments may differ in the constants they read. Testing for the input first also
    // keeps an unused constant out of the uniforms.
    if (!fragment->FindInput(NiInternedString(input))) return true;
    return Link(set, AddObjectResource(set.uniforms, id, kind.shadowObjectType, groupIndex, kind.shadowPrefix, 1),
                fragment, input);
  };
  if (lightType == 2 && !object(OC_WORLD_DIRECTION, "LightDirection")) return false;
  if (!object(OC_WORLD_POSITION, "LightPos") || !object(OC_TEX_SIZE_SHADOW, "ShadowMapSize") ||
      !object(OC_SHADOW_BIAS, "ShadowBias") || !object(OC_SHADOW_VSM_POWER_EPSILON, "ShadowVSMPowerEpsilon")) {
    return false;
  }
  Res sampler = nullptr;
  // A cube map is looked up by direction, so no projection matrix is offered with it. The other
  // cases, a point light without a cube map included, offer the matrix and use the light type's
  // own sampler name.
  if (lightType == 1 && technique->GetCubeMapForPointLight()) {
    sampler = AddSamplerResource(set.uniforms, "PointShadow", 1, groupIndex, kind.shadowObjectType);
  } else {
    if (!object(OC_WORLD_TO_SHADOW_MAP, "WorldToLightProjMat")) return false;
    sampler = AddSamplerResource(set.uniforms, kind.shadowMap, 0, groupIndex, kind.shadowObjectType);
  }
  if (!Link(set, sampler, fragment, "ShadowMap")) return false;
  // A missing output has to count as failure: WireLight would take a null shadow for an unshadowed
  // light and bind the wrong object type.
  shadow = Out(fragment, "ShadowOut");
  return shadow != nullptr;
}

bool NiStandardMaterial::WireLight(NodeSet& set, uint32_t, uint32_t lightType, uint32_t groupIndex,
                                   Res worldPosition, Res normal, Res worldView, Res specularPower,
                                   Res& ambientAccum, Res& diffuseAccum, Res& specularAccum, bool specular,
                                   Res shadow) {
  if (lightType > 2) return false;
  NiMaterialNode* fragment = AddFragment(set, "Light");
  if (!fragment) return false;
  if (!Link(set, worldPosition, fragment, "WorldPos") || !Link(set, normal, fragment, "WorldNrm")) return false;
  // A null accumulator, as there may be before the first light, leaves the fragment's input
  // unlinked.
  if ((ambientAccum && !Link(set, ambientAccum, fragment, "AmbientAccum")) ||
      (diffuseAccum && !Link(set, diffuseAccum, fragment, "DiffuseAccum")) ||
      (specular && specularAccum && !Link(set, specularAccum, fragment, "SpecularAccum"))) {
    return false;
  }
  if (!Link(set, BoolStatic(set, specular), fragment, "SpecularEnable")) return false;
  if (shadow && !Link(set, shadow, fragment, "Shadow")) return false;
  if (!Link(set, IntStatic(set, lightType), fragment, "LightType")) return false;

  const LightKind& kind = kLightKinds[lightType];
  // Shadowed lights are separate object types with their own numbering, which is why groupIndex
  // must come from the matching counter in WireLights.
  const uint32_t objectType = shadow ? kind.shadowObjectType : kind.objectType;
  const char* prefix = shadow ? kind.shadowPrefix : kind.prefix;
  auto object = [&](uint32_t id, const char* input) {
    return Link(set, AddObjectResource(set.uniforms, id, objectType, groupIndex, prefix, 1), fragment, input);
  };
  if (!object(OC_AMBIENT, "LightAmbient") || !object(OC_DIFFUSE, "LightDiffuse") ||
      !object(OC_SPECULAR, "LightSpecular") || !object(OC_WORLD_POSITION, "LightPos")) {
    return false;
  }
  // Directional lights get no attenuation and points no direction; spots take both, and their spot
  // attenuation besides.
  if (lightType != 0 && !object(OC_ATTENUATION, "LightAttenuation")) return false;
  if (lightType != 1 && !object(OC_WORLD_DIRECTION, "LightDirection")) return false;
  if (lightType == 2 && !object(OC_SPOT_ATTENUATION, "LightSpotAttenuation")) return false;
  if (specular) {
    if (worldView && !Link(set, worldView, fragment, "WorldViewVector")) return false;
    if (specularPower && !Link(set, specularPower, fragment, "SpecularPower")) return false;
  }
  // Replaced only now, after the old values have been linked as inputs. The specular accumulator
  // keeps its old value when specular is off.
  ambientAccum = Out(fragment, "AmbientAccumOut");
  diffuseAccum = Out(fragment, "DiffuseAccumOut");
  if (specular) specularAccum = Out(fragment, "SpecularAccumOut");
  return true;
}

bool NiStandardMaterial::WireShadingCoefficients(NodeSet& set, Res emissive, Res diffuse, Res ambient,
                                                 Res specular, Res specularAccum, Res diffuseAccum,
                                                 Res ambientAccum, Res& litDiffuse, Res& litSpecular) {
  litDiffuse = litSpecular = nullptr;
  NiMaterialNode* fragment = AddFragment(set, "ComputeShadingCoefficients");
  if (!fragment) return false;
  // Missing colours are linked as constants, white for diffuse, specular and ambient and black for
  // emissive, while missing accumulators are left unlinked.
  auto colour = [&](Res value, const char* input, const char* fallback) {
    return Link(set, value ? value : set.statics->AddStaticOutput("float3", fallback), fragment, input);
  };
  if (!colour(diffuse, "MatDiffuse", "(1.0, 1.0, 1.0)") || !colour(specular, "MatSpecular", "(1.0, 1.0, 1.0)") ||
      !colour(ambient, "MatAmbient", "(1.0, 1.0, 1.0)") || !colour(emissive, "MatEmissive", "(0.0, 0.0, 0.0)")) {
    return false;
  }
  if ((diffuseAccum && !Link(set, diffuseAccum, fragment, "LightDiffuseAccum")) ||
      (specularAccum && !Link(set, specularAccum, fragment, "LightSpecularAccum")) ||
      (ambientAccum && !Link(set, ambientAccum, fragment, "LightAmbientAccum"))) {
    return false;
  }
  if (!Link(set, BoolStatic(set, GetSaturateShading()), fragment, "Saturate")) return false;
  litDiffuse = Out(fragment, "Diffuse");
  litSpecular = Out(fragment, "Specular");
  // Both outputs are required, even when no specular accumulator was given.
  return litDiffuse && litSpecular;
}

// ---- arithmetic ------------------------------------------------------------------------------------

bool NiStandardMaterial::WireNormalize(NodeSet& set, Res& vector) {
  const char* suffix = FloatSuffix(vector);
  // Only vectors of two to four parts are accepted; a float3 picks NormalizeFloat3.
  if (!suffix || std::strcmp(suffix, "Float") == 0) return false;
  char name[32];
  std::snprintf(name, sizeof name, "Normalize%s", suffix);
  NiMaterialNode* fragment = AddFragment(set, name);
  if (!fragment || !Link(set, vector, fragment, "VectorIn")) return false;
  vector = Out(fragment, "VectorOut");
  return vector != nullptr;
}

bool NiStandardMaterial::WireBinaryOperation(NodeSet& set, const char* operation, Res a, Res b, Res& result) {
  // A missing first operand passes the second through, so a caller can build up a sum or product
  // from nothing; with both missing the result is null and false is returned.
  if (!a) {
    result = b;
    return b != nullptr;
  }
  const char* suffix = FloatSuffix(a);
  // A missing second operand, or one of another width, leaves a as the result and still returns
  // true.
  if (!b || !suffix || !FloatSuffix(b) || std::strcmp(suffix, FloatSuffix(b)) != 0) {
    result = a;
    return true;
  }
  char name[32];
  // Add with two float3 values gives AddFloat3; the step fails if no fragment of that name is
  // found.
  std::snprintf(name, sizeof name, "%s%s", operation, suffix);
  NiMaterialNode* fragment = AddFragment(set, name);
  if (!fragment || !Link(set, a, fragment, "V1") || !Link(set, b, fragment, "V2")) return false;
  result = Out(fragment, "Output");
  return result != nullptr;
}

bool NiStandardMaterial::WireAdd(NodeSet& set, Res a, Res b, Res& result) {
  return WireBinaryOperation(set, "Add", a, b, result);
}

bool NiStandardMaterial::WireMultiply(NodeSet& set, Res a, Res b, Res& result) {
  return WireBinaryOperation(set, "Multiply", a, b, result);
}

bool NiStandardMaterial::WireMultiplyAdd(NodeSet& set, Res a, Res b, Res c, Res& result) {
  if (!a || !b || !c) return false;
  NiMaterialNode* fragment = AddFragment(set, "MultiplyAddFloat3");
  if (!fragment) return false;
  // The operands go through the conversion step, so a single float can feed a float3 input without
  // the caller widening it first.
  if (!WireWithConversion(set, a, fragment->FindInput(NiInternedString("V1"))) ||
      !WireWithConversion(set, b, fragment->FindInput(NiInternedString("V2"))) ||
      !WireWithConversion(set, c, fragment->FindInput(NiInternedString("V3")))) {
    return false;
  }
  result = Out(fragment, "Output");
  return result != nullptr;
}

bool NiStandardMaterial::WireLerp(NodeSet& set, Res a, Res b, Res amount, Res& result) {
  const char* suffix = FloatSuffix(a);
  // Unlike in WireBinaryOperation, operands of different widths are an error here, and result is
  // left unwritten.
  if (!a || !suffix || !FloatSuffix(b) || std::strcmp(suffix, FloatSuffix(b)) != 0) return false;
  char name[32];
  std::snprintf(name, sizeof name, "Lerp%s", suffix);
  NiMaterialNode* fragment = AddFragment(set, name);
  if (!fragment || !Link(set, a, fragment, "V1") || !Link(set, b, fragment, "V2") ||
      !Link(set, amount, fragment, "LerpAmount")) {
    return false;
  }
  result = Out(fragment, "Output");
  return result != nullptr;
}

bool NiStandardMaterial::WireScale(NodeSet& set, Res value, Res scale, Res& result) {
  // No scale means unscaled: the value passes through without a fragment.
  if (!scale) {
    result = value;
    return value != nullptr;
  }
  const char* suffix = FloatSuffix(value);
  if (!suffix || !IsType(scale, "float")) return false;
  char name[32];
  // Two floats use the plain multiply fragment, whose second input is V2; the vector fragments
  // call that input Scale. A float3 value thus gives ScaleFloat3.
  if (std::strcmp(suffix, "Float") == 0) {
    std::snprintf(name, sizeof name, "MultiplyFloat");
  } else {
    std::snprintf(name, sizeof name, "Scale%s", suffix);
  }
  NiMaterialNode* fragment = AddFragment(set, name);
  const char* scaleInput = std::strcmp(suffix, "Float") == 0 ? "V2" : "Scale";
  if (!fragment || !Link(set, value, fragment, "V1") || !Link(set, scale, fragment, scaleInput)) return false;
  result = Out(fragment, "Output");
  return result != nullptr;
}

bool NiStandardMaterial::WireSaturate(NodeSet& set, Res value, Res& result) {
  const char* suffix = FloatSuffix(value);
  if (!suffix) return false;
  char name[32];
  std::snprintf(name, sizeof name, "Saturate%s", suffix);
  NiMaterialNode* fragment = AddFragment(set, name);
  if (!fragment || !Link(set, value, fragment, "V1")) return false;
  result = Out(fragment, "Output");
  return result != nullptr;
}

bool NiStandardMaterial::WireMultiplyScalarSatAdd(NodeSet& set, Res a, Res b, Res scalar, Res& result) {
  // One float3 operand is enough; a missing operand or scalar leaves its input unlinked.
  if (!IsType(a, "float3") && !IsType(b, "float3")) return false;
  NiMaterialNode* fragment = AddFragment(set, "MultiplyScalarSatAddFloat3");
  if (!fragment) return false;
  if ((a && !Link(set, a, fragment, "V1")) || (b && !Link(set, b, fragment, "V2")) ||
      (scalar && !Link(set, scalar, fragment, "Scalar"))) {
    return false;
  }
  result = Out(fragment, "Output");
  return result != nullptr;
}

bool NiStandardMaterial::WireSplitColorAndOpacity(NodeSet& set, Res colour, Res& outColour, Res& opacity) {
  if (!IsType(colour, "float4")) return false;
  NiMaterialNode* fragment = AddFragment(set, "SplitColorAndOpacity");
  if (!fragment || !Link(set, colour, fragment, "ColorAndOpacity")) return false;
  // Both outputs are written even if one of them turns out null, so callers must go by the return
  // value.
  outColour = Out(fragment, "Color");
  opacity = Out(fragment, "Opacity");
  return outColour && opacity;
}

bool NiStandardMaterial::WireSplitRGBA(NodeSet& set, Res colour, Res& red, Res& green, Res& blue, Res& alpha) {
  if (!IsType(colour, "float4")) return false;
  NiMaterialNode* fragment = AddFragment(set, "SplitRGBA");
  if (!fragment || !Link(set, colour, fragment, "ColorAndOpacity")) return false;
  red = Out(fragment, "Red");
  green = Out(fragment, "Green");
  blue = Out(fragment, "Blue");
  alpha = Out(fragment, "Alpha");
  // All four channels must exist, even for a caller that wants just one.
  return red && green && blue && alpha;
}

bool NiStandardMaterial::WireWithConversion(NodeSet& set, Res source, Res destinationInput) {
  if (!source || !destinationInput) return false;
  // The input must belong to a node already in the writer; the node itself is not used further.
  NiMaterialNode* destination = set.writer->FindNodeOwning(destinationInput);
  if (!destination) return false;
  const char* conversion = nullptr;
  // At most one of the four pairs matches. A float going into a float3 input puts FloatToFloat3 in
  // between; other pairs, equal types included, are linked directly if the writer finds them
  // compatible.
  if (IsType(source, "float") && IsType(destinationInput, "float3")) conversion = "FloatToFloat3";
  if (IsType(source, "float") && IsType(destinationInput, "float4")) conversion = "FloatToFloat4";
  if (IsType(source, "float4") && IsType(destinationInput, "float")) conversion = "Float4ToFloat";
  if (IsType(source, "float3") && IsType(destinationInput, "float")) conversion = "Float3ToFloat";
  if (!conversion) {
    if (!set.writer->AreTypesCompatible(source->GetType(), destinationInput->GetType())) return false;
    return set.writer->Connect(source, destinationInput);
  }
  NiMaterialNode* fragment = AddFragment(set, conversion);
  if (!fragment || !Link(set, source, fragment, "Input")) return false;
  // The converter now stands between the two: the source feeds its Input, and its Output feeds the
  // destination.
  Res converted = Out(fragment, "Output");
  return converted && set.writer->Connect(converted, destinationInput);
}
