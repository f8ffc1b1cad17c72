// The standard material's vertex program: a graph of standard fragments built from the vertex
// descriptor, written as HLSL and compiled by the vertex program cache.
#include <cstdio>
#include <cstring>

#include "scenegraph/material/NiShaderConstantMapBase.h"
#include "scenegraph/material/NiShaderConstantNames.h"
#include "scenegraph/material/NiStandardMaterialSteps.h"
#include "scenegraph/material/NiStandardProgramDescriptor.h"

using namespace NiStandardSteps;

namespace {

using VD = NiStandardVertexProgramDescriptor;
using PD = NiStandardPixelProgramDescriptor;

// WireEffectProjection passes this id to AddObjectResource; the object type and index given with
// it tell an environment map's matrix from that of a projected light or shadow map.
constexpr uint32_t OC_WORLD_PROJECTION_TRANSFORM = 23;

// A vertex attribute of VertexIn.
Res VertexIn(NodeSet& set, const char* type, const char* semantic, const char* label, const char* variable) {
  // The false makes the socket an output: the input node produces values, and the fragments
  // consume them through Link.
  return AddSocket(set.input, false, type, semantic, label, variable);
}

// A value handed to the pixel program, fed from the source.
bool PassOut(NodeSet& set, Res source, const char* type, const char* semantic, const char* label,
             const char* variable) {
  // The socket is added before the source is checked, so a null source still leaves an unconnected
  // input on the output node. That does no harm as long as callers give up the whole graph when
  // this returns false, as they do here.
  Res input = AddSocket(set.output, true, type, semantic, label, variable);
  return source && input && set.writer->Connect(source, input);
}

}  // namespace

// Records the failure under the same identifier that FindProgram looks up, so a descriptor whose
// graph could not be built is not wired again on each request. Without a cache or an identifier
// there is nothing to record and the call does nothing.
void NiStandardMaterial::MarkProgramFailed(uint32_t programType, const NiDescriptorRecord& descriptor) {
  NiGPUProgramCache* cache = GetProgramCache(programType);
  // One byte more than the identifier length, for the terminating zero.
  char identifier[NiDescriptorRecord::IDENTIFIER_LENGTH + 1];
  if (cache && descriptor.GetIdentifier(identifier, sizeof identifier)) cache->MarkFailed(NiInternedString(identifier));
}

// A null result has two meanings, told apart by build: true means the cache holds neither a
// program nor a failure for this descriptor, so the caller should generate one; false means there
// is no cache, no identifier, or a recorded failure. The name is filled in only once the
// identifier is known, and the caller later writes the new program under it.
NiGPUProgram* NiStandardMaterial::FindProgram(uint32_t programType, const NiDescriptorRecord& descriptor,
                                              NiMaterialResourceArray& uniforms, NiInternedString& name,
                                              bool& build) {
  build = false;
  NiGPUProgramCache* cache = GetProgramCache(programType);
  if (!cache) return nullptr;
  char identifier[NiDescriptorRecord::IDENTIFIER_LENGTH + 1];
  if (!descriptor.GetIdentifier(identifier, sizeof identifier)) return nullptr;
  name = NiInternedString(identifier);
  uint8_t failed = 0;
  if (NiGPUProgram* program = cache->FindProgram(name, uniforms, failed)) return program;
  build = !failed;
  return nullptr;
}

// Creates the writer and the four end nodes of a graph and registers them, so that later steps
// only add fragments and connections. It must run before any Wire step, because those use the
// members of the set without checking them. The uniform and static nodes are named alike for every
// program; only the input and output nodes take their names from the caller.
void NiStandardMaterial::StartProgram(uint32_t programType, const char* description, const char* inputName,
                                      const char* outputName, const char* outputKind, NodeSet& set) {
  set.writer = new NiHLSLProgramWriter(GetProgramCache(programType));
  set.writer->SetDescription(description);
  set.input = new NiMaterialResourceProducerNode(NiInternedString(inputName), NiInternedString("Vertex"));
  set.uniforms = new NiMaterialResourceProducerNode(NiInternedString("Uniforms"), NiInternedString("Uniform"));
  set.statics = new NiMaterialResourceProducerNode(NiInternedString("Statics"), NiInternedString("Static"));
  set.output = new NiMaterialResourceConsumerNode(NiInternedString(outputName), NiInternedString(outputKind));
  for (NiMaterialNode* node : {set.input.Get(), set.uniforms.Get(), set.statics.Get(), set.output.Get()}) {
    set.writer->AddNode(node);
  }
}

// Returns the cached program or wires a new graph in a fixed order: transforms, reflection,
// colours, texture coordinates, effect coordinates, fog, then the write. Each step uses resources
// left by earlier ones, and a null resource reaching Link or PassOut makes the step fail. Null is
// returned for a known failure as well as for a new one.
NiGPUProgram* NiStandardMaterial::GenerateVertexProgram(const NiDescriptorRecord& descriptor,
                                                        NiMaterialResourceArray& uniforms) {
  NiInternedString name;
  bool build = false;
  if (NiGPUProgram* cached = FindProgram(NiGPUProgramCache::PROGRAM_VERTEX, descriptor, uniforms, name, build))
    return cached;
  if (!build) return nullptr;
  VD d;
  // Copies only the base record into the typed descriptor, which then gives access to the same
  // bits through the named vertex fields.
  static_cast<NiDescriptorRecord&>(d) = descriptor;
  NiRefCountedString description;
  d.ToString(description);
  NodeSet set;
  StartProgram(NiGPUProgramCache::PROGRAM_VERTEX, description.c_str(), "VertexIn", "VertexOut", "Vertex", set);
  // The position socket is opened first, ahead of every other value of the output node;
  // WireVertexTransforms connects it once the projected position exists.
  Res projected = AddSocket(set.output, true, "float4", "Position", "World", "PosProjected");

  const uint32_t lightCount = d.Get(VD::POINTLIGHTCOUNT) + d.Get(VD::SPOTLIGHTCOUNT) + d.Get(VD::DIRLIGHTCOUNT);
  const uint32_t envMapType = d.Get(VD::ENVMAPTYPE);
  // Environment map types 3 and 5 take their coordinates from the reflection vector, which is
  // computed from the view vector. Specular lighting needs the view vector too, but only if there
  // is at least one light.
  const bool needViewVector = envMapType == 3 || envMapType == 5 || (lightCount > 0 && d.Get(VD::SPECULAR));
  // Fog is the only reader of the view-space position, so without fog the shorter projection
  // fragment is chosen.
  const bool needViewPosition = d.Get(VD::FOGTYPE) != 0;

  // Wrapping the steps in a lambda lets each of them leave with a plain null return, while the
  // failure is still recorded in one place after the call.
  auto generate = [&]() -> NiGPUProgram* {
    Res worldPosition = nullptr, viewPosition = nullptr, normal = nullptr, worldView = nullptr;
    Res reflection = nullptr;
    if (!WireVertexTransforms(set, projected, d, needViewVector, needViewPosition, worldPosition, viewPosition,
                              normal, worldView)) {
      return nullptr;
    }
    // Runs before the lighting block normalizes the normal, hence the true: the reflection
    // fragment is told to normalize it itself. A descriptor with NORMAL 0 leaves the normal null,
    // and such an environment map then fails the program here.
    if ((envMapType == 3 || envMapType == 5) && !WireReflection(set, normal, true, worldView, reflection)) {
      return nullptr;
    }

    // With an apply mode of 0 the program outputs no colours at all, whatever its light counts
    // say.
    if (d.Get(VD::APPLYMODE)) {
      const bool vertexOnly = d.Get(VD::VERTEXLIGHTSONLY) != 0;
      const bool specular = d.Get(VD::SPECULAR) != 0;
      const uint32_t source = d.Get(VD::AMBDIFFEMISSIVE);
      const uint32_t lightingMode = d.Get(VD::LIGHTINGMODE);
      if (lightCount > 0 || vertexOnly) {
        Res diffuse = nullptr, specularColor = nullptr, specularPower = nullptr, ambient = nullptr;
        Res emissive = nullptr, opacity = nullptr;
        // Material colours are wired only if the vertex program finishes the lighting itself.
        // Otherwise they stay null, and WireLights receives a null specular power.
        if (vertexOnly && !WireMaterialColors(set, specular, source, lightingMode, diffuse, specularColor,
                                              specularPower, ambient, emissive, opacity)) {
          return nullptr;
        }
        Res ambientAccum = nullptr, diffuseAccum = nullptr, specularAccum = nullptr;
        // Lights are wired in lighting mode 1 only. In other modes the three accumulators stay
        // null, and the code below has to cope with that.
        if (lightingMode == 1) {
          // The ambient sum starts from the ambient light constant, so it has a value even when no
          // light adds to it.
          ambientAccum = AddPredefinedResource(set.uniforms, PD_AMBIENT_LIGHT, 1, 1, 0);
          // The normal and the view vector are optional here: one that is null is skipped and does
          // not fail the program.
          if (normal && !WireNormalize(set, normal)) return nullptr;
          if (worldView && !WireNormalize(set, worldView)) return nullptr;
          if (!WireLights(set, specular, d.Get(VD::POINTLIGHTCOUNT), d.Get(VD::DIRLIGHTCOUNT),
                          d.Get(VD::SPOTLIGHTCOUNT), 0, 0, worldPosition, normal, worldView, specularPower,
                          ambientAccum, diffuseAccum, specularAccum)) {
            return nullptr;
          }
        }
        // Two ways to end the lighting: either material and light are combined into a final colour
        // here, or the raw light sums are handed on separately for the pixel program to combine.
        if (vertexOnly) {
          Res litDiffuse = nullptr, litSpecular = nullptr;
          if (!WireShadingCoefficients(set, emissive, diffuse, ambient, specularColor, specularAccum, diffuseAccum,
                                       ambientAccum, litDiffuse, litSpecular)) {
            return nullptr;
          }
          NiMaterialNode* composite = AddFragment(set, "CompositeFinalRGBAColor");
          if (!composite || !Link(set, litDiffuse, composite, "FinalColor")) return nullptr;
          if (opacity && !Link(set, opacity, composite, "FinalOpacity")) return nullptr;
          Res colour = Out(composite, "OutputColor");
          // Type and label are taken from the fragment's own output, so the interpolated value
          // follows the fragment if its declaration changes.
          if (!colour || !PassOut(set, colour, TypeText(colour), "TexCoord",
                                  colour->GetLabel().Exists() ? colour->GetLabel().c_str() : "", "DiffuseAccum")) {
            return nullptr;
          }
          // Once the descriptor asks for specular, a missing specular result is an error and not a
          // reason to leave out the output.
          if (specular && !PassOut(set, litSpecular, TypeText(litSpecular), "TexCoord", "", "SpecularAccum")) {
            return nullptr;
          }
        } else {
          // A null accumulator means that kind of light was not wired; its output is left out and
          // the program stays valid.
          if (diffuseAccum && !PassOut(set, diffuseAccum, TypeText(diffuseAccum), "TexCoord", "", "DiffuseAccum"))
            return nullptr;
          if (ambientAccum && !PassOut(set, ambientAccum, TypeText(ambientAccum), "TexCoord", "", "AmbientAccum"))
            return nullptr;
          if (specularAccum &&
              !PassOut(set, specularAccum, TypeText(specularAccum), "TexCoord", "", "SpecularAccum")) {
            return nullptr;
          }
        }
      } else if ((d.Get(VD::VERTEXCOLORS) && source == 1) || (source == 2 && lightingMode == 1)) {
        // Reached only without lights and without vertex-only lighting: the vertex colour then
        // passes through unchanged. AMBDIFFEMISSIVE 1 also needs the VERTEXCOLORS field, while 2
        // needs lighting mode 1 instead.
        Res colours = VertexIn(set, "float4", "Color", "", "VertexColors");
        if (!PassOut(set, colours, "float4", "Color", "", "VertexColors")) return nullptr;
      }
    }

    // Texture coordinates may fill at most OUTPUT_SLOT_COUNT entries, because that is the capacity
    // given to WireTextureCoordinates. At least seven therefore remain for the environment, light
    // and shadow map coordinates.
    Res coordinates[VD::OUTPUT_SLOT_COUNT + 7] = {};
    const uint32_t capacity = sizeof coordinates / sizeof coordinates[0];
    uint32_t count = 0;
    // This must come before the effect coordinates: it resets the count to 0 and sets it, and
    // WireEffectCoordinates then appends from that count onwards.
    if (!WireTextureCoordinates(set, d, coordinates, VD::OUTPUT_SLOT_COUNT, count)) return nullptr;
    if (!WireEffectCoordinates(set, coordinates, capacity, worldPosition, normal, reflection, envMapType,
                               d.Get(VD::PROJLIGHTMAPCOUNT), d.Get(VD::PROJLIGHTMAPTYPES),
                               d.Get(VD::PROJSHADOWMAPCOUNT), d.Get(VD::PROJSHADOWMAPTYPES), count)) {
      return nullptr;
    }
    // Each entry below count has to be filled, as a gap fails the program. The variable is named
    // after the final slot, not after the vertex's source set.
    for (uint32_t i = 0; i < count; ++i) {
      const NiInternedString uvName = GetUVSetName(i);
      if (!coordinates[i] ||
          !PassOut(set, coordinates[i], TypeText(coordinates[i]), "TexCoord", "", uvName.c_str())) {
        return nullptr;
      }
    }
    if (!WireVertexFog(set, viewPosition, d.Get(VD::FOGTYPE))) return nullptr;
    // The write comes last because the writer needs the complete graph; the uniforms array is
    // passed through to it for the caller.
    return set.writer->Write(name, NiGPUProgramCache::PROGRAM_VERTEX, uniforms);
  };
  NiGPUProgram* program = generate();
  if (!program) MarkProgramFailed(NiGPUProgramCache::PROGRAM_VERTEX, descriptor);
  return program;
}

// ---- vertex steps ----------------------------------------------------------------------------------

bool NiStandardMaterial::WirePositionTransform(NodeSet& set, uint32_t transform, Res& worldPosition,
                                               Res& worldMatrix) {
  // Both results are cleared first, so a caller never sees a value left from an earlier call if
  // this step fails.
  worldPosition = worldMatrix = nullptr;
  if (transform > 2) return true;
  // Indexed by the transform: 0 is rigid, 1 is skinned with bone indices, 2 is skinned without
  // them. The order of the names must match the branches below.
  static constexpr const char* kFragments[3] = {"TransformPosition", "TransformSkinnedPosition",
                                                "TransformSkinnedPositionNoIndices"};
  NiMaterialNode* fragment = AddFragment(set, kFragments[transform]);
  if (!fragment) return false;
  if (!Link(set, VertexIn(set, "float3", "Position", "Local", "Position"), fragment, "Position")) return false;
  if (transform == 0) {
    // For a rigid mesh the world matrix is a plain uniform, and it is also handed to the normal
    // transform.
    worldMatrix = AddPredefinedResource(set.uniforms, PD_WORLD, 4, 1, 0);
    if (!Link(set, worldMatrix, fragment, "World")) return false;
  } else {
    if (!Link(set, VertexIn(set, "float4", "BlendWeight", "Local", "BlendWeights"), fragment, "BlendWeights"))
      return false;
    // Only the indexed variant reads BlendIndices; the other fragment has no such input, and Link
    // would fail for it.
    if (transform == 1 &&
        !Link(set, VertexIn(set, "int4", "BlendIndices", "Local", "BlendIndices"), fragment, "BlendIndices")) {
      return false;
    }
    // With indices the bone array has 30 entries. Without them it has 4, one for each component of
    // the float4 blend weights.
    if (!Link(set, AddPredefinedResource(set.uniforms, PD_BONE_MATRIX3, 3, transform == 1 ? 30 : 4, 0), fragment,
              "Bones") ||
        !Link(set, AddPredefinedResource(set.uniforms, PD_SKIN_WORLD, 4, 1, 0), fragment, "SkinToWorldTransform")) {
      return false;
    }
    // For skinned meshes the matrix comes from the fragment's blended result and not from a
    // uniform, so normals are turned by the same bones as the position.
    worldMatrix = Out(fragment, "SkinBoneTransform");
  }
  worldPosition = Out(fragment, "WorldPos");
  return worldPosition != nullptr;
}

// Normal type 0 succeeds with all three results null, 1 gives the normal alone, 2 adds binormal
// and tangent, and higher values fail. Steps that need one of these vectors find out through a
// failing Link.
bool NiStandardMaterial::WireNormalTransform(NodeSet& set, uint32_t normalType, Res worldMatrix, Res& normal,
                                             Res& binormal, Res& tangent) {
  normal = binormal = tangent = nullptr;
  if (normalType == 0) return true;
  if (normalType > 2) return false;
  NiMaterialNode* fragment = AddFragment(set, normalType == 1 ? "TransformNormal" : "TransformNBT");
  if (!fragment) return false;
  if (!Link(set, VertexIn(set, "float3", "Normal", "Local", "Normal"), fragment, "Normal")) return false;
  if (normalType == 2 &&
      (!Link(set, VertexIn(set, "float3", "Binormal", "Local", "Binormal"), fragment, "Binormal") ||
       !Link(set, VertexIn(set, "float3", "Tangent", "Local", "Tangent"), fragment, "Tangent"))) {
    return false;
  }
  // The matrix is the one WirePositionTransform produced, either the world uniform or the blended
  // bone matrix, so that step has to run first.
  if (!Link(set, worldMatrix, fragment, "World")) return false;
  normal = Out(fragment, "WorldNrm");
  if (normalType == 2) {
    binormal = Out(fragment, "WorldBinormal");
    tangent = Out(fragment, "WorldTangent");
  }
  // Only the normal is checked. A missing binormal or tangent shows up later, when it is passed
  // out or linked.
  return normal != nullptr;
}

// Projects in two matrix steps if the view-space position is wanted as an intermediate result,
// otherwise in one with the combined matrix. In the second case viewPosition stays null.
bool NiStandardMaterial::WireProjection(NodeSet& set, bool wantViewPosition, Res worldPosition, Res& projected,
                                        Res& viewPosition) {
  projected = viewPosition = nullptr;
  NiMaterialNode* fragment =
      AddFragment(set, wantViewPosition ? "ProjectPositionWorldToViewToProj" : "ProjectPositionWorldToProj");
  if (!fragment) return false;
  if (wantViewPosition) {
    if (!Link(set, AddPredefinedResource(set.uniforms, PD_VIEW, 4, 1, 0), fragment, "ViewTransform") ||
        !Link(set, AddPredefinedResource(set.uniforms, PD_PROJ, 4, 1, 0), fragment, "ProjTransform")) {
      return false;
    }
    viewPosition = Out(fragment, "ViewPos");
  } else if (!Link(set, AddPredefinedResource(set.uniforms, PD_VIEW_PROJ, 4, 1, 0), fragment, "ViewProjection")) {
    return false;
  }
  if (!Link(set, worldPosition, fragment, "WorldPosition")) return false;
  projected = Out(fragment, "ProjPos");
  return projected != nullptr;
}

// Computes the world-space view vector and, on request, a second copy turned into tangent space.
// The latter needs normal, binormal and tangent, hence normal type 2; with any of them null the
// link fails.
bool NiStandardMaterial::WireViewVector(NodeSet& set, Res worldPosition, Res normal, Res binormal, Res tangent,
                                        bool toTangentSpace, Res& worldView, Res& tangentView) {
  worldView = tangentView = nullptr;
  NiMaterialNode* fragment = AddFragment(set, "CalculateViewVector");
  if (!fragment || !Link(set, worldPosition, fragment, "WorldPos") ||
      !Link(set, AddPredefinedResource(set.uniforms, PD_EYE_POS, 1, 1, 0), fragment, "CameraPos")) {
    return false;
  }
  worldView = Out(fragment, "WorldViewVector");
  if (!toTangentSpace) return worldView != nullptr;
  NiMaterialNode* tangentFragment = AddFragment(set, "WorldToTangent");
  if (!tangentFragment || !Link(set, worldView, tangentFragment, "VectorIn") ||
      !Link(set, normal, tangentFragment, "WorldNormalIn") ||
      !Link(set, binormal, tangentFragment, "WorldBinormalIn") ||
      !Link(set, tangent, tangentFragment, "WorldTangentIn")) {
    return false;
  }
  tangentView = Out(tangentFragment, "VectorOut");
  return tangentView != nullptr;
}

bool NiStandardMaterial::WireReflection(NodeSet& set, Res normal, bool normalize, Res worldView, Res& reflection) {
  reflection = nullptr;
  NiMaterialNode* fragment = AddFragment(set, "WorldReflect");
  if (!fragment || !Link(set, normal, fragment, "WorldNrm") || !Link(set, worldView, fragment, "WorldViewVector") ||
      !Link(set, set.statics->AddStaticOutput("bool", normalize ? "(true)" : "(false)"), fragment,
            "NormalizeNormal")) {
    return false;
  }
  reflection = Out(fragment, "WorldReflect");
  return reflection != nullptr;
}

bool NiStandardMaterial::WireVertexTransforms(NodeSet& set, Res projectedInput, const VD& d, bool needViewVector,
                                              bool needViewPosition, Res& worldPosition, Res& viewPosition,
                                              Res& normal, Res& worldView) {
  worldPosition = viewPosition = normal = worldView = nullptr;
  Res worldMatrix = nullptr, binormal = nullptr, tangent = nullptr, projected = nullptr;
  const uint32_t normalType = d.Get(VD::NORMAL);
  // The order matters: the position step yields the matrix for the normals and the world position
  // for the projection. The short-circuiting || stops at the first step that fails, before the
  // next adds fragments.
  if (!WirePositionTransform(set, d.Get(VD::TRANSFORM), worldPosition, worldMatrix) ||
      !WireNormalTransform(set, normalType, worldMatrix, normal, binormal, tangent) || !WireCustomVertexStep(set) ||
      !WireProjection(set, needViewPosition, worldPosition, projected, viewPosition)) {
    return false;
  }
  if (!projected || !set.writer->Connect(projected, projectedInput)) return false;

  // A world-space value handed on both as an input and as an output of VertexOut.
  auto declare = [&](Res source, const char* type, const char* variable) {
    Res input = AddSocket(set.output, true, type, "TexCoord", "", variable);
    if (!source || !input || !set.writer->Connect(source, input)) return false;
    // The same resource object is registered as an output too, so it can be found again on the
    // output node by name.
    set.output->AddOutput(input);
    return true;
  };
  if (d.Get(VD::OUTPUTWORLDPOS) && !declare(worldPosition, "float4", "WorldPos")) return false;
  // With normal type 0 the request for world normals is ignored and does not fail the program.
  if (d.Get(VD::OUTPUTWORLDNBT) && normalType != 0) {
    if (!declare(normal, "float3", "WorldNormal")) return false;
    if (normalType == 2 &&
        (!declare(binormal, "float3", "WorldBinormal") || !declare(tangent, "float3", "WorldTangent"))) {
      return false;
    }
  }
  const bool outputWorldView = d.Get(VD::OUTPUTWORLDVIEW) != 0;
  const bool outputTangentView = d.Get(VD::OUTPUTTANGENTVIEW) != 0;
  // When neither the descriptor nor the caller needs the view vector, no fragment is added and
  // worldView stays null.
  if (!outputWorldView && !outputTangentView && !needViewVector) return true;
  Res tangentView = nullptr;
  if (!WireViewVector(set, worldPosition, normal, binormal, tangent, outputTangentView, worldView, tangentView)) {
    return false;
  }
  // A vector needed only for lighting or reflection stays inside the vertex program; it takes up
  // an interpolator only if the descriptor asks for it.
  if (outputWorldView && !PassOut(set, worldView, "float3", "TexCoord", "WorldView", "WorldView")) return false;
  if (outputTangentView && !PassOut(set, tangentView, "float3", "TexCoord", "TangentSpaceView", "TangentSpaceView"))
    return false;
  return true;
}

// Needs the view-space position for any fog type other than 0. The caller guarantees it by testing
// the same FOGTYPE field before it chooses the projection.
bool NiStandardMaterial::WireVertexFog(NodeSet& set, Res viewPosition, uint32_t fogType) {
  if (fogType == 0) return true;
  NiMaterialNode* fragment = AddFragment(set, "CalculateFog");
  if (!fragment) return false;
  if (!PassOut(set, Out(fragment, "FogOut"), "float", "Fog", "", "FogOut")) return false;
  char text[16];
  // Fog types 1 and 2 both give "(3)" and differ only in the FogRange flag below, which is true
  // for 2. Any other nonzero type gives "(0)" with FogRange false.
  std::snprintf(text, sizeof text, "(%d)", fogType == 1 || fogType == 2 ? 3 : 0);
  // The registers hold the density in x and near, far in x, y: declared as what the fragment
  // reads, so no compiler has to narrow a vector in the call.
  Res density = AddPredefinedResource(set.uniforms, PD_FOG_DENSITY, 1, 1, 0);
  Res nearFar = AddPredefinedResource(set.uniforms, PD_FOG_NEAR_FAR, 1, 1, 0);
  // Both resources are checked here because the SetType calls dereference them, ahead of the null
  // check inside Link.
  if (!density || !nearFar) return false;
  density->SetType(NiInternedString("float"));
  nearFar->SetType(NiInternedString("float2"));
  return Link(set, set.statics->AddStaticOutput("int", text), fragment, "FogType") &&
         Link(set, set.statics->AddStaticOutput("bool", fogType == 2 ? "(true)" : "(false)"), fragment,
              "FogRange") &&
         Link(set, density, fragment, "FogDensity") &&
         Link(set, nearFar, fragment, "FogStartEnd") &&
         Link(set, viewPosition, fragment, "ViewPosition");
}

// Turns the descriptor's UV outputs into coordinate slots. Untransformed outputs pass a vertex set
// straight through; transformed ones get a fragment and a matrix uniform. On return count is the
// number of slots used, the starting point for the effect coordinates.
bool NiStandardMaterial::WireTextureCoordinates(NodeSet& set, const VD& d, Res* coordinates, uint32_t capacity,
                                                uint32_t& count) {
  count = 0;
  uint32_t outputs = d.Get(VD::OUTPUTUVCOUNT);
  if (outputs > VD::OUTPUT_SLOT_COUNT) outputs = VD::OUTPUT_SLOT_COUNT;
  uint32_t sourceSet[VD::OUTPUT_SLOT_COUNT] = {};
  bool transformed[VD::OUTPUT_SLOT_COUNT] = {};
  uint32_t highest = 0;
  bool untransformedSet[8] = {};
  for (uint32_t i = 0; i < outputs; ++i) {
    d.GetUVSet(i, sourceSet[i], transformed[i]);
    if (sourceSet[i] > highest) highest = sourceSet[i];
    if (!transformed[i]) untransformedSet[sourceSet[i]] = true;
  }
  if (outputs == 0) return true;
  Res sources[8] = {};
  // Declares every set up to the highest one used, even those nobody reads: if only set 2 is used,
  // sets 0, 1 and 2 are declared, which keeps set 2 the third TexCoord input.
  for (uint32_t s = 0; s <= highest; ++s) {
    sources[s] = VertexIn(set, "float2", "TexCoord", "", GetUVSetName(s).c_str());
  }
  // Slots for distinct untransformed sets are reserved first, and transformed outputs are numbered
  // after them.
  for (bool used : untransformedSet) count += used ? 1 : 0;
  for (uint32_t i = 0; i < outputs; ++i) {
    // Example: outputs 0 and 1 pass sets 0 and 1 through, and output 2 transforms set 0. Count
    // starts at 2, outputs 0 and 1 keep slots 0 and 1, output 2 takes slot 2, and count ends at 3.
    const uint32_t number = transformed[i] ? count++ : i;
    if (number >= capacity) return false;
    if (!WireTextureTransform(set, sources[sourceSet[i]], coordinates[number], GetUVSetName(i), number,
                              transformed[i])) {
      return false;
    }
  }
  return true;
}

bool NiStandardMaterial::WireTextureTransform(NodeSet& set, Res coordinate, Res& outCoordinate,
                                              const NiInternedString& name, uint32_t number, bool transformed) {
  if (!coordinate) return false;
  // Without a transform the vertex input itself becomes the result, so neither a fragment nor a
  // uniform is added.
  if (!transformed) {
    outCoordinate = coordinate;
    return true;
  }
  NiMaterialNode* fragment = AddFragment(set, "TexTransformApply");
  if (!fragment || !Link(set, coordinate, fragment, "TexCoord")) return false;
  char variable[300];
  std::snprintf(variable, sizeof variable, "%s_TexTransform", name.c_str());
  NiMaterialResource::Description uniform;
  uniform.type = "float4x4";
  // MapResourceToConstant recognizes the uniform by this semantic together with the predefined
  // source below. Changing either here alone would send it to the base class's mapping instead.
  uniform.semantic = "TexTransform";
  uniform.label = "";
  uniform.variable = variable;
  uniform.source = NiMaterialResource::SOURCE_PREDEFINED;
  // The coordinate slot is kept as the index, and MapResourceToConstant later compares it with the
  // slot each pixel map reads in order to find the matching transform.
  uniform.index = number;
  if (!Link(set, set.uniforms->AddOutputResource(uniform), fragment, "TexTransform")) return false;
  outCoordinate = Out(fragment, "TexCoordOut");
  return outCoordinate != nullptr;
}

bool NiStandardMaterial::WireEffectCoordinates(NodeSet& set, Res* coordinates, uint32_t capacity, Res worldPosition,
                                               Res normal, Res reflection, uint32_t envMapType,
                                               uint32_t projLightCount, uint32_t projLightTypes,
                                               uint32_t projShadowCount, uint32_t projShadowTypes,
                                               uint32_t& count) {
  // A step that succeeds without a coordinate uses up no slot, so the array stays dense. Running
  // out of capacity fails instead of dropping a map.
  auto append = [&](uint32_t objectType, uint32_t coordinateType, uint32_t index) {
    Res coordinate = nullptr;
    if (!WireEffectProjection(set, worldPosition, normal, reflection, objectType, coordinateType, index, coordinate))
      return false;
    if (!coordinate) return true;
    if (count >= capacity) return false;
    coordinates[count++] = coordinate;
    return true;
  };
  if (!append(NiShaderConstantNames::OT_ENVIRONMENT_MAP, envMapType, 0)) return false;
  for (uint32_t i = 0; i < projLightCount; ++i) {
    // Bit i of the type mask belongs to map i: with a count of 2 and a mask of binary 10, map 0
    // gets type 1 and map 1 gets type 2.
    if (!append(NiShaderConstantNames::OT_PROJECTED_LIGHT_MAP, (projLightTypes >> i & 1u) ? 2 : 1, i)) return false;
  }
  for (uint32_t i = 0; i < projShadowCount; ++i) {
    if (!append(NiShaderConstantNames::OT_PROJECTED_SHADOW_MAP, (projShadowTypes >> i & 1u) ? 2 : 1, i))
      return false;
  }
  return true;
}

bool NiStandardMaterial::WireEffectProjection(NodeSet& set, Res worldPosition, Res normal, Res reflection,
                                              uint32_t objectType, uint32_t coordinateType, uint32_t objectIndex,
                                              Res& coordinate) {
  coordinate = nullptr;
  Res vector = nullptr;
  // Projected maps use the world position for types 1 and 2 alike. Types 3 and 5 use the
  // reflection vector, which 3 normalizes first, and type 4 uses the normal.
  switch (coordinateType) {
    case 0: return true;
    case 1:
    case 2: vector = worldPosition; break;
    case 3:
      vector = reflection;
      if (vector && !WireNormalize(set, vector)) return false;
      break;
    case 4: vector = normal; break;
    case 5: vector = reflection; break;
    default: return false;
  }
  // A missing source vector counts as success with a null coordinate, so the caller adds no slot
  // for this map.
  if (!vector || objectType == 0) return true;
  NiMaterialNode* fragment = AddFragment(set, "ProjectTextureCoordinates");
  if (!fragment || !Link(set, vector, fragment, "TexCoord")) return false;
  Res transform = AddObjectResource(set.uniforms, OC_WORLD_PROJECTION_TRANSFORM, objectType, objectIndex,
                                    NiShaderConstantNames::GetObjectTypeName(objectType), 1);
  if (!Link(set, transform, fragment, "TexTransform")) return false;
  coordinate = Out(fragment, "TexCoordOut");
  return coordinate != nullptr;
}

// ---- texture transforms to constants ----------------------------------------------------------------

bool NiStandardMaterial::MapResourceToConstant(NiShader* shader, NiShaderConstantMapBase* map,
                                               NiMaterialResource* resource, const NiDescriptorRecord& vertexDescriptor,
                                               const NiDescriptorRecord& geometryDescriptor,
                                               const NiDescriptorRecord& pixelDescriptor,
                                               const std::vector<NiMaterialObjectBinding>& bindings,
                                               uint32_t passIndex, uint32_t programType) {
  // Only the texture matrices built by WireTextureTransform are resolved here; every other
  // resource, including a null one, goes to the base class.
  const bool texTransform = resource && resource->GetSource() == NiMaterialResource::SOURCE_PREDEFINED &&
                            resource->GetSemantic().Exists() &&
                            std::strcmp(resource->GetSemantic().c_str(), "TexTransform") == 0;
  if (!texTransform) {
    return NiFragmentMaterial::MapResourceToConstant(shader, map, resource, vertexDescriptor, geometryDescriptor,
                                                     pixelDescriptor, bindings, passIndex, programType);
  }
  // The fields below are read with the layout of the standard pixel descriptor, so a record of
  // another type is refused before it is copied.
  if (!map || pixelDescriptor.GetTypeName() != NiInternedString(PD::TYPE_NAME)) return false;
  PD p;
  static_cast<NiDescriptorRecord&>(p) = pixelDescriptor;

  // Map kinds in slot order: their count field, transform constant and whether they are indexed.
  static constexpr struct {
    PD::Field count;
    uint32_t constant;
    // Negative for kinds that are not indexed, which are entered with index 0. The custom maps
    // share one constant and are told apart by indices 0 to 4.
    int32_t index;
  } kKinds[] = {
      {PD::PARALLAXMAPCOUNT, 92, -1}, {PD::BASEMAPCOUNT, 37, -1},    {PD::NORMALMAPCOUNT, 88, -1},
      {PD::DARKMAPCOUNT, 41, -1},     {PD::DETAILMAPCOUNT, 45, -1},  {PD::BUMPMAPCOUNT, 57, -1},
      {PD::GLOSSMAPCOUNT, 49, -1},    {PD::GLOWMAPCOUNT, 53, -1},    {PD::CUSTOMMAP00COUNT, 65, 0},
      {PD::CUSTOMMAP01COUNT, 65, 1},  {PD::CUSTOMMAP02COUNT, 65, 2}, {PD::CUSTOMMAP03COUNT, 65, 3},
      {PD::CUSTOMMAP04COUNT, 65, 4},
  };
  uint32_t slot = 0;
  uint32_t constant = 0;
  uint32_t index = 0;
  bool found = false;
  for (const auto& kind : kKinds) {
    // Absent kinds take no slot. With only a base and a dark map, base is slot 0 and dark is slot
    // 1; if the resource's index matches the UV set of slot 1 only, constant 41 with index 0 is
    // chosen. The table order must therefore match the slot order of the pixel descriptor.
    if (!p.Get(kind.count)) continue;
    // The first map that reads this coordinate slot wins, so maps sharing one slot also share the
    // transform of the earliest kind in the table.
    if (p.GetUVSetForMap(slot++) == int(resource->GetIndex())) {
      constant = kind.constant;
      index = kind.index < 0 ? 0 : uint32_t(kind.index);
      found = true;
      break;
    }
  }
  const uint32_t decals = p.Get(PD::DECALMAPCOUNT);
  // Decals continue the slot numbering after the other kinds. They share one constant, with the
  // decal number as its index, and only the first three are considered.
  for (uint32_t k = 0; !found && k < decals && k < 3; ++k) {
    if (p.GetUVSetForMap(slot++) == int(resource->GetIndex())) {
      constant = 61;
      index = k;
      found = true;
    }
  }
  // No map reads this coordinate slot, so there is no transform to bind and the mapping is
  // reported as failed.
  if (!found) return false;
  NiInternedString key;
  if (!NiShaderConstantNames::GetPredefinedName(constant, key)) return false;
  // Binds the constant's predefined name to the variable name generated in WireTextureTransform,
  // which is how the matrix reaches the uniform in the HLSL text.
  return map->AddDefinedEntry(key.c_str(), index, -1, resource->GetVariable().c_str()) ==
         NiShaderConstantMapBase::RESULT_OK;
}
