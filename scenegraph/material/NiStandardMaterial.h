// The renderer's standard material over the standard fragment library: it condenses a
// geometry's skinning, normals, maps, fog, lights, shadows and texture effects into a standard
// descriptor and plans one pass for it; its fallbacks split, thin or strip passes whose programs
// cannot be made.
#pragma once
#include <cstdint>

#include "scenegraph/material/NiFragmentMaterial.h"
#include "scenegraph/material/NiHLSLProgramWriter.h"

class NiStandardVertexProgramDescriptor;
class NiStandardPixelProgramDescriptor;

class NiStandardMaterial : public NiFragmentMaterial {
  NiDeclareRTTI
public:
  static constexpr uint32_t FALLBACK_COUNT = 9;
  // Program versions: vertex, geometry, pixel.
  static constexpr uint16_t VERTEX_VERSION = 16;
  static constexpr uint16_t GEOMETRY_VERSION = 0;
  static constexpr uint16_t PIXEL_VERSION = 26;

  // Named "NiStandardMaterial"; the library becomes its first fragment library.
  NiStandardMaterial(NiMaterialFragmentLibrary* library, bool autoCreateCaches);
  ~NiStandardMaterial() override;

  // Appends the material's fallback routines; called once, right after construction.
  void InstallFallbacks() override;

  // Position, skin weights and indices, normal, colour, texture sets and binormal/tangent as
  // the geometry provides them, ended by an entry of usage index END_OF_INPUTS.
  bool FillVertexInputs(NiGeometry* geometry, uint32_t extraData, NiShaderRegisterEntry* inputs) override;

  bool GenerateDescriptor(NiGeometry* geometry, const NiSkinInstance* skin, NiPropertyState* properties,
                          NiDynamicEffectState* effects, NiDescriptorRecord& descriptor) override;
  // One pass: its vertex and pixel program descriptors; 8 for a descriptor of another kind.
  uint32_t GeneratePassDescriptors(const NiDescriptorRecord& descriptor, NiRenderPassRecord* passes,
                                   uint32_t capacity, uint32_t& passCount) override;

  // "g_<name><suffix>", or "g_<name>" for suffix 0.
  NiMaterialResource* AddPredefinedResource(NiMaterialNode* node, uint32_t predefinedId, uint32_t component,
                                            uint32_t count, uint32_t suffix) override;

  const char* GetDescriptorName() const { return m_kDescriptorName.c_str(); }
  bool GetForcePerPixelLighting() const { return m_bForcePerPixelLighting; }
  bool GetSaturateShading() const { return m_bSaturateShading; }
  bool GetSaturateTextures() const { return m_bSaturateTextures; }
  // A new library of the standard fragments (version 1).
  static NiMaterialFragmentLibrary* CreateFragmentLibrary();

  // The fallbacks, in the order InstallFallbacks appends them. Each is true only after it changed
  // the pass records; a split declines when no record is left for the added pass.
  static bool HalvePixelLights(const NiDescriptorRecord& descriptor, uint32_t failure, uint32_t failedPass,
                               NiRenderPassRecord* passes, uint32_t capacity, uint32_t* passCount, uint32_t* state);
  static bool DisableShadowMaps(const NiDescriptorRecord& descriptor, uint32_t failure, uint32_t failedPass,
                                NiRenderPassRecord* passes, uint32_t capacity, uint32_t* passCount, uint32_t* state);
  static bool DisableShadowsThenHalveLights(const NiDescriptorRecord& descriptor, uint32_t failure,
                                            uint32_t failedPass, NiRenderPassRecord* passes, uint32_t capacity,
                                            uint32_t* passCount, uint32_t* state);
  static bool HalveVertexLights(const NiDescriptorRecord& descriptor, uint32_t failure, uint32_t failedPass,
                                NiRenderPassRecord* passes, uint32_t capacity, uint32_t* passCount, uint32_t* state);
  static bool MoveEnvironmentToPass(const NiDescriptorRecord& descriptor, uint32_t failure, uint32_t failedPass,
                                    NiRenderPassRecord* passes, uint32_t capacity, uint32_t* passCount,
                                    uint32_t* state);
  static bool DisableShadowsThenMoveEnvironment(const NiDescriptorRecord& descriptor, uint32_t failure,
                                                uint32_t failedPass, NiRenderPassRecord* passes, uint32_t capacity,
                                                uint32_t* passCount, uint32_t* state);
  static bool StripParallax(const NiDescriptorRecord& descriptor, uint32_t failure, uint32_t failedPass,
                            NiRenderPassRecord* passes, uint32_t capacity, uint32_t* passCount, uint32_t* state);
  static bool StripParallaxThenHalveLights(const NiDescriptorRecord& descriptor, uint32_t failure,
                                           uint32_t failedPass, NiRenderPassRecord* passes, uint32_t capacity,
                                           uint32_t* passCount, uint32_t* state);
  static bool DisableShadowsStripParallaxHalveLights(const NiDescriptorRecord& descriptor, uint32_t failure,
                                                     uint32_t failedPass, NiRenderPassRecord* passes,
                                                     uint32_t capacity, uint32_t* passCount, uint32_t* state);
  // The largest start index of the object type's bindings in the records from passCount - 1
  // down, stopping after the first record that starts a pass group; 0 when there is none.
  static uint32_t FindBindingOffset(uint32_t objectType, const NiRenderPassRecord* passes, uint32_t passCount);

  // A map's source texture set (-1: none) and whether it is transformed.
  struct UVPair {
    int32_t set = -1;
    bool transformed = false;
  };
  static constexpr uint32_t UV_LIST_CAPACITY = 16;
  // Texture coordinates of a pass whose k-th map takes list[k]: one vertex output per distinct
  // untransformed set (ascending), then one per transformed map; the pixel descriptor's map
  // sets, the vertex outputs and OUTPUTUVCOUNT are set afresh.
  static void AssignTextureCoordinates(const UVPair* list, uint32_t count, NiStandardVertexProgramDescriptor& v,
                                       NiStandardPixelProgramDescriptor& p);

  // The five references of a program under construction, released together.
  struct NodeSet {
    NiHLSLProgramWriterPtr writer;
    NiMaterialNodePtr statics;
    NiMaterialNodePtr uniforms;
    NiMaterialNodePtr input;
    NiMaterialNodePtr output;
  };
  using Res = NiMaterialResource*;

protected:
  NiGPUProgram* GenerateVertexProgram(const NiDescriptorRecord& descriptor, NiMaterialResourceArray& uniforms) override;
  NiGPUProgram* GeneratePixelProgram(const NiDescriptorRecord& descriptor, NiMaterialResourceArray& uniforms) override;
  // Records the descriptor's identifier as failed in the cache of that program type.
  void MarkProgramFailed(uint32_t programType, const NiDescriptorRecord& descriptor);
  // The cached program of the descriptor's identifier (which goes to `name`); `build` is set
  // when there is none and none failed before.
  NiGPUProgram* FindProgram(uint32_t programType, const NiDescriptorRecord& descriptor,
                            NiMaterialResourceArray& uniforms, NiInternedString& name, bool& build);
  // A writer on the cache with the description, and the input, uniform, static and output nodes.
  void StartProgram(uint32_t programType, const char* description, const char* inputName, const char* outputName,
                    const char* outputKind, NodeSet& set);
  // "TexTransform" uniforms go to the texture transform of the map using their output.
  bool MapResourceToConstant(NiShader* shader, NiShaderConstantMapBase* map, NiMaterialResource* resource,
                             const NiDescriptorRecord& vertexDescriptor, const NiDescriptorRecord& geometryDescriptor,
                             const NiDescriptorRecord& pixelDescriptor,
                             const std::vector<NiMaterialObjectBinding>& bindings, uint32_t passIndex,
                             uint32_t programType) override;

  // Vertex steps; each is false when generation must end.
  virtual bool WirePositionTransform(NodeSet& set, uint32_t transform, Res& worldPosition, Res& worldMatrix);
  virtual bool WireNormalTransform(NodeSet& set, uint32_t normalType, Res worldMatrix, Res& normal, Res& binormal,
                                   Res& tangent);
  virtual bool WireCustomVertexStep(NodeSet&) { return true; }
  virtual bool WireProjection(NodeSet& set, bool wantViewPosition, Res worldPosition, Res& projected,
                              Res& viewPosition);
  virtual bool WireViewVector(NodeSet& set, Res worldPosition, Res normal, Res binormal, Res tangent,
                              bool toTangentSpace, Res& worldView, Res& tangentView);
  virtual bool WireReflection(NodeSet& set, Res normal, bool normalize, Res worldView, Res& reflection);
  virtual bool WireVertexTransforms(NodeSet& set, Res projectedInput, const NiStandardVertexProgramDescriptor& d,
                                    bool needViewVector, bool needViewPosition, Res& worldPosition,
                                    Res& viewPosition, Res& normal, Res& worldView);
  virtual bool WireMaterialColors(NodeSet& set, bool specular, uint32_t source, uint32_t lightingMode,
                                  Res& diffuse, Res& specularColor, Res& specularPower, Res& ambient, Res& emissive,
                                  Res& opacity);
  virtual bool WireVertexFog(NodeSet& set, Res viewPosition, uint32_t fogType);
  virtual bool WireTextureCoordinates(NodeSet& set, const NiStandardVertexProgramDescriptor& d, Res* coordinates,
                                      uint32_t capacity, uint32_t& count);
  virtual bool WireTextureTransform(NodeSet& set, Res coordinate, Res& outCoordinate, const NiInternedString& name,
                                    uint32_t number, bool transformed);
  virtual bool WireEffectCoordinates(NodeSet& set, Res* coordinates, uint32_t capacity, Res worldPosition,
                                     Res normal, Res reflection, uint32_t envMapType, uint32_t projLightCount,
                                     uint32_t projLightTypes, uint32_t projShadowCount, uint32_t projShadowTypes,
                                     uint32_t& count);
  virtual bool WireEffectProjection(NodeSet& set, Res worldPosition, Res normal, Res reflection, uint32_t objectType,
                                    uint32_t coordinateType, uint32_t objectIndex, Res& coordinate);

  // Pixel steps. Sample kinds: 0 RGBA, 1 RGB, 2 projected RGB, 3 cube RGB, 4 alpha only;
  // combine modes: 0 multiply, 1 add, 2 lerp by the sample's alpha.
  virtual bool WireTextureSample(NodeSet& set, const char* samplerName, uint32_t index, uint32_t combine,
                                 uint32_t kind, Res coordinate, Res existing, Res scale, Res& outColour,
                                 Res& outOpacity);
  // Map kinds 0-15 (standard maps, shader maps, decals) and 23-46 (shadow maps); others fail.
  virtual bool WireMapSample(NodeSet& set, uint32_t mapKind, uint32_t combine, uint32_t kind, Res coordinate,
                             Res existing, Res scale, Res& outColour, Res& outOpacity);
  virtual bool WireParallaxMap(NodeSet& set, Res& coordinate, Res tangentView);
  virtual bool WireBaseMap(NodeSet& set, Res coordinate, Res& colour, Res& opacity, bool alphaOnly);
  virtual bool WireNormalMap(NodeSet& set, Res coordinate, uint32_t type, Res& normal, Res binormal, Res tangent);
  virtual bool WireDarkMap(NodeSet& set, Res coordinate, Res& colour);
  virtual bool WireDetailMap(NodeSet& set, Res coordinate, Res& colour);
  virtual bool WireGlossMap(NodeSet& set, Res coordinate, Res& gloss);
  virtual bool WireBumpMap(NodeSet& set, Res coordinate, Res& offset);
  virtual bool WireGlowMap(NodeSet& set, Res coordinate, Res& colour);
  virtual bool WireCustomMaps(NodeSet&) { return true; }
  virtual bool WireDecalMap(NodeSet& set, Res coordinate, uint32_t decal, Res& colour);
  virtual bool WireEnvironmentMap(NodeSet& set, uint32_t envMapType, Res coordinate, Res& specular, Res bumpOffset,
                                  Res gloss);
  virtual bool WireProjectedLightMap(NodeSet& set, Res coordinate, uint32_t index, bool perspective, bool clipped,
                                     Res worldPosition, Res& colour);
  virtual bool WireProjectedShadowMap(NodeSet& set, Res coordinate, uint32_t index, bool perspective, bool clipped,
                                      Res worldPosition, Res& colour);
  virtual bool WirePreLightMaps(NodeSet& set, const NiStandardPixelProgramDescriptor& p, Res worldPosition,
                                Res& normal, Res binormal, Res tangent, Res tangentView, Res* coordinates,
                                uint32_t uvCount, Res& colour, Res& opacity, Res& gloss);
  virtual bool WirePostLightMaps(NodeSet& set, const NiStandardPixelProgramDescriptor& p, Res normal, Res worldView,
                                 Res* coordinates, uint32_t uvCount, Res& diffuse, Res& specular, Res gloss);
  // Per-pixel fog on ps_3_0 only.
  virtual bool WireFog(NodeSet& set, const NiStandardPixelProgramDescriptor& p, Res& colour);
  // Alpha test in the program on "D3D10" only; the device's render state does it elsewhere.
  virtual bool WireAlphaTest(NodeSet& set, const NiStandardPixelProgramDescriptor& p, Res opacity);

  // Lighting steps shared by both programs.
  virtual bool WireLights(NodeSet& set, bool specular, uint32_t pointCount, uint32_t dirCount, uint32_t spotCount,
                          uint32_t shadowMask, uint16_t techniqueId, Res worldPosition, Res normal, Res worldView,
                          Res specularPower, Res& ambientAccum, Res& diffuseAccum, Res& specularAccum);
  virtual bool WireShadow(NodeSet& set, uint32_t lightIndex, uint32_t lightType, uint32_t groupIndex,
                          Res worldPosition, Res normal, uint16_t techniqueId, Res& shadow);
  virtual bool WireLight(NodeSet& set, uint32_t lightIndex, uint32_t lightType, uint32_t groupIndex,
                         Res worldPosition, Res normal, Res worldView, Res specularPower, Res& ambientAccum,
                         Res& diffuseAccum, Res& specularAccum, bool specular, Res shadow);
  virtual bool WireShadingCoefficients(NodeSet& set, Res emissive, Res diffuse, Res ambient, Res specular,
                                       Res specularAccum, Res diffuseAccum, Res ambientAccum, Res& litDiffuse,
                                       Res& litSpecular);

  // Arithmetic steps: fragments chosen by the operands' HLSL types.
  virtual bool WireNormalize(NodeSet& set, Res& vector);
  virtual bool WireAdd(NodeSet& set, Res a, Res b, Res& result);
  virtual bool WireMultiply(NodeSet& set, Res a, Res b, Res& result);
  virtual bool WireMultiplyAdd(NodeSet& set, Res a, Res b, Res c, Res& result);
  virtual bool WireLerp(NodeSet& set, Res a, Res b, Res amount, Res& result);
  virtual bool WireScale(NodeSet& set, Res value, Res scale, Res& result);
  virtual bool WireSaturate(NodeSet& set, Res value, Res& result);
  virtual bool WireMultiplyScalarSatAdd(NodeSet& set, Res a, Res b, Res scalar, Res& result);
  virtual bool WireSplitColorAndOpacity(NodeSet& set, Res colour, Res& outColour, Res& opacity);
  virtual bool WireSplitRGBA(NodeSet& set, Res colour, Res& red, Res& green, Res& blue, Res& alpha);
  virtual bool WireWithConversion(NodeSet& set, Res source, Res destinationInput);

  // Add or multiply: one operand alone is the result, operands of different types yield the first.
  bool WireBinaryOperation(NodeSet& set, const char* operation, Res a, Res b, Res& result);
  // The fragment, added to the writer; null when no library has it.
  NiMaterialNode* AddFragment(NodeSet& set, const char* name) const;

  NiGPUProgram* GenerateGeometryProgram(const NiDescriptorRecord&, NiMaterialResourceArray&) override {
    return nullptr;
  }
  // 4 without a vertex program, plus 1 without a pixel program.
  uint32_t CheckPassPrograms(NiGPUProgram* vertex, NiGPUProgram* geometry, NiGPUProgram* pixel) override;
  // The current renderer's fragment shader for the descriptor; null without a renderer.
  NiShader* CreateShader(const NiDescriptorRecord& descriptor) override;
  // The shader's declaration: one stream of up to 15 entries from the descriptor's skinning,
  // normals, vertex colours and texture sets.
  bool SetupShaderDeclaration(NiShader* shader, const NiDescriptorRecord& descriptor, const NiRenderPassRecord*,
                              uint32_t) override;

private:
  NiInternedString m_kDescriptorName;
  bool m_bForcePerPixelLighting = false;
  bool m_bSaturateShading = false;
  bool m_bSaturateTextures = false;
};

using NiStandardMaterialPtr = NiPointer<NiStandardMaterial>;
