// The material that builds its shaders itself: it condenses a geometry's state into a
// material descriptor, finds the shader made for that descriptor or creates one pass by pass
// (programs from its program caches or generated, every uniform mapped to a constant),
// remembers descriptors that failed and tries its fallbacks in order.
#pragma once
#include <cstdint>
#include <vector>

#include "scenegraph/core/render/NiShader.h"
#include "scenegraph/material/NiGPUProgramCache.h"
#include "scenegraph/material/NiMaterial.h"
#include "scenegraph/material/NiMaterialDescriptor.h"
#include "scenegraph/material/NiMaterialFragmentLibrary.h"

class NiShaderConstantMapBase;

// Shifts the object index of one object type's uniforms in one program of a pass.
struct NiMaterialObjectBinding {
  uint32_t programType = 3;
  uint32_t objectType = 0;
  uint32_t startIndex = 0;
};

// One pass as the material plans it.
struct NiRenderPassRecord {
  NiDescriptorRecord vertexDescriptor;
  NiDescriptorRecord geometryDescriptor;
  NiDescriptorRecord pixelDescriptor;
  // Only the first pass's value counts: the shader then applies the property render states.
  bool appliesPropertyRenderState = false;
  // The pass sets its own blending.
  bool alphaOverride = false;
  bool alphaBlend = false;
  // The binding search of later passes stops here.
  bool startsPassGroup = false;
  std::vector<NiMaterialObjectBinding> objectBindings;
  bool usePreviousSourceBlend = false;
  bool usePreviousDestinationBlend = false;
  // Engine blend codes of the alpha property.
  uint32_t sourceBlend = 6;
  uint32_t destinationBlend = 7;

  // The four flags off, the blends back to 6 and 7.
  void ResetFlags();
};

class NiFragmentMaterial : public NiMaterial {
  NiDeclareRTTI
public:
  // Failure bits of a shader's creation.
  enum Failure : uint32_t {
    FAILURE_NONE = 0,
    FAILURE_NO_PIXEL_PROGRAM = 1,
    FAILURE_NO_VERTEX_PROGRAM = 4,
    FAILURE_WRONG_DESCRIPTOR = 8,
    FAILURE_PROGRAM_REFUSED = 16,
    FAILURE_CONSTANT_MAPPING = 32,
  };
  // Tried when a pass fails: true when it changed the pass records (try again), false when
  // it gives up. The state word starts at 0 for each fallback.
  using Fallback = bool (*)(const NiDescriptorRecord& descriptor, uint32_t failure, uint32_t failedPass,
                            NiRenderPassRecord* passes, uint32_t capacity, uint32_t* passCount, uint32_t* state);

  static constexpr uint32_t BUCKET_COUNT = 37;
  static constexpr uint32_t DEFAULT_MAX_PASS_COUNT = 10;

  ~NiFragmentMaterial() override;

  bool IsShaderUpToDate(NiShader* shader, NiGeometry* geometry, const NiSkinInstance* skin, NiPropertyState* properties,
                        NiDynamicEffectState* effects, uint32_t extraData) override;
  NiShader* GetShaderForGeometry(NiGeometry* geometry, const NiSkinInstance* skin, NiPropertyState* properties,
                                 NiDynamicEffectState* effects, uint32_t extraData) override;
  // Every cached shader goes and the program caches clear themselves; failures stay.
  void ReleaseShaders() override;
  void SetWorkingDirectory(const char* directory) override;

  virtual bool PrepareShader(const NiDescriptorRecord& descriptor);
  virtual bool PrepareShaderForGeometry(NiGeometry* geometry, const NiSkinInstance* skin, NiPropertyState* properties,
                                        NiDynamicEffectState* effects);
  // Replaces the cache of a program type (0 vertex, 1 pixel, 2 geometry); another cache
  // first drops every cached shader. Other types are ignored.
  virtual void SetProgramCache(NiGPUProgramCache* cache, uint32_t programType);
  // Null for a type without a cache or past the three types.
  virtual NiGPUProgramCache* GetProgramCache(uint32_t programType) const;
  virtual void LoadProgramCaches();
  virtual void InstallFallbacks() {}

  virtual uint32_t HashDescriptor(const NiDescriptorRecord& descriptor) const;
  // Constant data-type code of an HLSL type name (case-insensitive); 0 when unknown.
  virtual uint32_t TypeCodeFromName(const char* name) const;
  // HLSL type name of a code (8 is "float4x3"); null when unknown.
  virtual const char* TypeNameFromCode(uint32_t code) const;

  // The material's version of the type (vertex 0, pixel 1, geometry 2; 0 for others) in the
  // high 16 bits, plus the version of every fragment library.
  uint32_t GetProgramVersion(uint32_t programType) const;
  // Index of the new entry.
  uint32_t AddFallback(Fallback fallback);
  uint32_t GetFallbackCount() const { return uint32_t(m_kFallbacks.size()); }
  uint32_t GetMaxPassCount() const { return m_uiMaxPassCount; }

  const std::vector<NiMaterialFragmentLibraryPtr>& GetLibraries() const { return m_kLibraries; }
  uint32_t GetCachedShaderCount() const;
  uint32_t GetFailedDescriptorCount() const;
  bool IsFailedDescriptor(const NiDescriptorRecord& descriptor) const;

  // A clone of the first fragment of that name in the libraries, or null.
  NiMaterialNode* FindFragment(const NiInternedString& name) const;
  // "UVSet<index>".
  NiInternedString GetUVSetName(uint32_t index) const;

  // Output resources of a node (an output of the same variable name is returned instead).
  NiMaterialResource* AddSamplerResource(NiMaterialNode* node, const char* baseName, uint32_t samplerKind,
                                         uint32_t index, uint32_t objectType);
  virtual NiMaterialResource* AddPredefinedResource(NiMaterialNode* node, uint32_t predefinedId, uint32_t component,
                                                    uint32_t count, uint32_t suffix);
  // Null when the id has no name.
  NiMaterialResource* AddObjectResource(NiMaterialNode* node, uint32_t objectId, uint32_t objectType,
                                        uint32_t objectIndex, const char* prefix, uint32_t count);
  NiMaterialResource* AddAttributeResource(NiMaterialNode* node, const char* name, uint32_t typeCode, uint32_t count);
  NiMaterialResource* AddGlobalResource(NiMaterialNode* node, const char* name, uint32_t typeCode, uint32_t count);

  // The cached shader of the descriptor, or a new one; null when none can be made (the
  // descriptor is then remembered as failed while a program cache is set).
  virtual NiShader* GetOrCreateShader(const NiDescriptorRecord& descriptor);

protected:
  // The library (if any) becomes the first fragment library. With registerCaches the current
  // renderer (if any) makes the material's program caches.
  NiFragmentMaterial(NiMaterialFragmentLibrary* library, const NiInternedString& name, uint16_t vertexVersion,
                     uint16_t geometryVersion, uint16_t pixelVersion, bool registerCaches);

  // Fills the cleared descriptor from the geometry's state; false when it cannot.
  virtual bool GenerateDescriptor(NiGeometry* geometry, const NiSkinInstance* skin, NiPropertyState* properties,
                                  NiDynamicEffectState* effects, NiDescriptorRecord& descriptor) = 0;
  // 0, or a failure code, for the programs of one pass.
  virtual uint32_t CreatePassPrograms(const NiDescriptorRecord& vertexDescriptor,
                                      const NiDescriptorRecord& geometryDescriptor,
                                      const NiDescriptorRecord& pixelDescriptor,
                                      const std::vector<NiMaterialObjectBinding>& bindings, NiShader* shader,
                                      uint32_t passIndex);
  // The cached program of the descriptor's identifier; its uniforms are appended.
  virtual NiGPUProgram* GenerateVertexProgram(const NiDescriptorRecord& descriptor, NiMaterialResourceArray& uniforms);
  virtual NiGPUProgram* GenerateGeometryProgram(const NiDescriptorRecord& descriptor,
                                                NiMaterialResourceArray& uniforms);
  virtual NiGPUProgram* GeneratePixelProgram(const NiDescriptorRecord& descriptor, NiMaterialResourceArray& uniforms);
  // Fills the pass records and their count; 0 or a failure code.
  virtual uint32_t GeneratePassDescriptors(const NiDescriptorRecord& descriptor, NiRenderPassRecord* passes,
                                           uint32_t capacity, uint32_t& passCount) = 0;
  virtual uint32_t CheckPassPrograms(NiGPUProgram* vertex, NiGPUProgram* geometry, NiGPUProgram* pixel) = 0;
  virtual bool MapResourceToConstant(NiShader* shader, NiShaderConstantMapBase* map, NiMaterialResource* resource,
                                     const NiDescriptorRecord& vertexDescriptor,
                                     const NiDescriptorRecord& geometryDescriptor,
                                     const NiDescriptorRecord& pixelDescriptor,
                                     const std::vector<NiMaterialObjectBinding>& bindings, uint32_t passIndex,
                                     uint32_t programType);
  // A new shader for the descriptor (unreferenced, as new objects are), or null.
  virtual NiShader* CreateShader(const NiDescriptorRecord& descriptor) = 0;
  virtual bool SetupShaderDeclaration(NiShader* shader, const NiDescriptorRecord& descriptor,
                                      const NiRenderPassRecord* passes, uint32_t passCount) = 0;

  // A predefined resource named "g_<name>", or "g_<name><suffix>" when asked and the suffix
  // is not 0.
  NiMaterialResource* AddPredefinedOutput(NiMaterialNode* node, uint32_t predefinedId, uint32_t component,
                                          uint32_t count, uint32_t suffix, bool suffixInName);
  // The program cached under the descriptor's identifier in the cache of that type.
  NiGPUProgram* FindCachedProgram(uint32_t programType, const NiDescriptorRecord& descriptor,
                                  NiMaterialResourceArray& uniforms);

private:
  void ReleaseCachedShaders();
  void AddFailedDescriptor(const NiDescriptorRecord& descriptor);
  NiShader* FindCachedShader(const NiDescriptorRecord& descriptor) const;
  NiShaderPtr CreateShaderWithFallbacks(const NiDescriptorRecord& descriptor, NiRenderPassRecord* passes);

  std::vector<NiMaterialFragmentLibraryPtr> m_kLibraries;
  NiGPUProgramCachePtr m_aspProgramCache[NiGPUProgramCache::PROGRAM_TYPE_COUNT];
  std::vector<NiShaderPtr> m_akShaders[BUCKET_COUNT];
  std::vector<NiMaterialDescriptor> m_akFailed[BUCKET_COUNT];
  std::vector<Fallback> m_kFallbacks;
  uint32_t m_uiMaxPassCount = DEFAULT_MAX_PASS_COUNT;
  uint16_t m_usVertexVersion;
  uint16_t m_usGeometryVersion;
  uint16_t m_usPixelVersion;
};

using NiFragmentMaterialPtr = NiPointer<NiFragmentMaterial>;
