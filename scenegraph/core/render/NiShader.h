// Device-independent shader layer: the shader base with its default pipeline, shader
// libraries (named sources of shaders) and the descriptions they publish.
#pragma once
#include <cstdint>

#include "scenegraph/core/object/NiObject.h"
#include "scenegraph/core/scene/NiBound.h"
#include "scenegraph/core/system/NiGlobalStringTable.h"
#include "scenegraph/core/system/NiTArray.h"

class NiDynamicEffectState;
class NiGeometry;
class NiGPUProgram;
class NiShaderDeclaration;
class NiGeometryBufferData;
class NiPropertyState;
class NiRenderer;
class NiShaderConstantMapBase;
class NiShaderInstanceDescriptor;
class NiShaderLibraryDesc;
struct NiShaderRegisterEntry;
class NiSkinInstance;
class NiSkinPartitionRecord;

// One vertex input a shader asks for; a list ends at the entry whose end marker is -1.
struct NiShaderVertexInput {
  uint32_t stream = 0;
  uint32_t offset = 0;
  uint32_t type = 0;
  const char* usage = nullptr;
  uint32_t usageIndex = 0;
  uint32_t next = 0;
  int32_t end = 0;
};

class NiShader : public NiRefObject {
public:
  static const NiClassTypeInfo ms_RTTI;

  NiShader() = default;
  ~NiShader() override = default;
  NiShader(const NiShader&) = delete;
  NiShader& operator=(const NiShader&) = delete;

  virtual const NiClassTypeInfo* GetClassInfo() const { return &ms_RTTI; }
  virtual bool IsInitialized() const { return m_bInitialized; }
  virtual bool Initialize();
  virtual bool SetupGeometry(NiGeometry* geometry);

  // The draw pipeline. Each step receives the geometry, its skin instance, the partition
  // record being drawn (or null), the buffer data, the states, the world transform and bound.
  virtual uint32_t PreProcessPipeline(NiGeometry* geometry, const NiSkinInstance* skin,
                                      NiSkinPartitionRecord* partition, NiGeometryBufferData* buffer,
                                      const NiPropertyState* properties, const NiDynamicEffectState* effects,
                                      const GeTransform& world, const NiBoundSphere& bound);
  virtual uint32_t UpdatePasses(NiGeometry* geometry, const NiSkinInstance* skin, NiSkinPartitionRecord* partition,
                                NiGeometryBufferData* buffer, const NiPropertyState* properties,
                                const NiDynamicEffectState* effects, const GeTransform& world,
                                const NiBoundSphere& bound);
  virtual uint32_t SetupPassStates(NiGeometry* geometry, const NiSkinInstance* skin, NiSkinPartitionRecord* partition,
                                   NiGeometryBufferData* buffer, const NiPropertyState* properties,
                                   const NiDynamicEffectState* effects, const GeTransform& world,
                                   const NiBoundSphere& bound);
  virtual uint32_t SetupTransformations(NiGeometry* geometry, const NiSkinInstance* skin,
                                        NiSkinPartitionRecord* partition, NiGeometryBufferData* buffer,
                                        const NiPropertyState* properties, const NiDynamicEffectState* effects,
                                        const GeTransform& world, const NiBoundSphere& bound);
  virtual uint32_t SetupShaderPrograms(NiGeometry* geometry, const NiSkinInstance* skin,
                                       NiSkinPartitionRecord* partition, NiGeometryBufferData* buffer,
                                       const NiPropertyState* properties, const NiDynamicEffectState* effects,
                                       const GeTransform& world, const NiBoundSphere& bound);
  // The buffer data to draw; null in the base.
  virtual NiGeometryBufferData* PackGeometry(NiGeometry* geometry, const NiSkinInstance* skin,
                                             NiSkinPartitionRecord* partition, NiGeometryBufferData* buffer,
                                             const NiPropertyState* properties, const NiDynamicEffectState* effects,
                                             const GeTransform& world, const NiBoundSphere& bound);
  virtual uint32_t PostRender(NiGeometry* geometry, const NiSkinInstance* skin, NiSkinPartitionRecord* partition,
                              NiGeometryBufferData* buffer, const NiPropertyState* properties,
                              const NiDynamicEffectState* effects, const GeTransform& world,
                              const NiBoundSphere& bound);
  // After the last pass: the states the object changed are put back.
  virtual uint32_t RestoreObjectState(NiGeometry* geometry, const NiSkinInstance* skin,
                                       NiSkinPartitionRecord* partition, NiGeometryBufferData* buffer,
                                       const NiPropertyState* properties, const NiDynamicEffectState* effects,
                                       const GeTransform& world, const NiBoundSphere& bound);
  // The base asks for positions only.
  virtual bool GetVertexInputSemantics(NiShaderVertexInput* inputs);
  // The inputs the shader's declaration asks for (16 entries, a list of the declaration's
  // form); without one the first entry asks for the geometry's own data and the answer is false.
  virtual bool GetVertexInputs(NiShaderRegisterEntry* inputs);
  // Pass count, then passes left.
  virtual uint32_t FirstPass() { return 0; }
  virtual uint32_t NextPass() { return 0; }

  // ---- configuration by the fragment materials; the base refuses every step ----
  // The description the shader was made for; null for shaders not made by a material.
  virtual const NiShaderInstanceDescriptor* GetInstanceDescriptor() const { return nullptr; }
  // Whether passes, programs and constant maps can be given to the shader one by one.
  virtual bool TakesGeneratedPrograms() const { return false; }
  virtual bool SetApplyPropertyRenderStates(bool apply) { return false; }
  // A new pass at the end; its index goes to passIndex.
  virtual bool AppendPass(uint32_t& passIndex) { return false; }
  // Blending of a pass: on or off, and each factor either the default or the engine blend code.
  virtual bool SetAlphaBlending(uint32_t passIndex, bool enable, bool defaultSource, uint32_t source,
                                bool defaultDestination, uint32_t destination) {
    return false;
  }
  // The program becomes the pass's program of its type, which goes to programKind.
  virtual bool SetProgram(uint32_t passIndex, NiGPUProgram* program, uint32_t& programKind) { return false; }
  // The constant map of a pass's program kind (0 vertex, 1 pixel).
  virtual NiShaderConstantMapBase* GetConstantMap(uint32_t passIndex, uint32_t programKind) { return nullptr; }
  // A new texture stage of the pass reading the named map or effect; its index goes to stageIndex.
  virtual bool AssignTextureStage(uint32_t passIndex, uint32_t& stageIndex, const char* mapName, uint32_t index) {
    return false;
  }
  virtual bool EnsureInitialized() { return IsInitialized() || Initialize(); }
  // A new declaration of the renderer that becomes the shader's own; null in the base.
  virtual NiShaderDeclaration* CreateShaderDeclaration(uint32_t streams, uint32_t entries) { return nullptr; }

  const NiInternedString& GetName() const { return m_kName; }
  void SetName(const NiInternedString& name) { m_kName = name; }
  uint32_t GetImplementation() const { return m_uiImplementation; }
  void SetImplementation(uint32_t implementation) { m_uiImplementation = implementation; }

protected:
  NiInternedString m_kName;
  uint32_t m_uiImplementation = 0;
  bool m_bInitialized = false;
};

using NiShaderPtr = NiPointer<NiShader>;

// Name and description of a shader or a library, each a private copy (null when empty).
class NiShaderDescBase : public NiRefObject {
public:
  NiShaderDescBase() = default;
  ~NiShaderDescBase() override;
  NiShaderDescBase(const NiShaderDescBase&) = delete;
  NiShaderDescBase& operator=(const NiShaderDescBase&) = delete;

  const char* GetName() const { return m_pcName; }
  const char* GetDescription() const { return m_pcDescription; }
  void SetName(const char* name);
  void SetDescription(const char* description);

private:
  char* m_pcName = nullptr;
  char* m_pcDescription = nullptr;
};

// A shader's version and platform requirements; -1 means any.
class NiShaderDesc : public NiShaderDescBase {
public:
  static constexpr uint32_t ANY = 0xFFFFFFFFu;

  uint32_t m_uiMinVertexShaderVersion = 0;
  uint32_t m_uiMaxVertexShaderVersion = ANY;
  uint32_t m_uiMinPixelShaderVersion = 0;
  uint32_t m_uiMaxPixelShaderVersion = ANY;
  uint32_t m_uiMinUserVersion = 0;
  uint32_t m_uiMaxUserVersion = ANY;
  uint32_t m_uiPlatformFlags = 0;
  uint32_t m_uiImplementationCount = 0;
};

using NiShaderDescPtr = NiPointer<NiShaderDesc>;

// A library's shaders.
class NiShaderLibraryDesc : public NiShaderDesc {
public:
  NiShaderLibraryDesc() : m_kShaders(0, 1) {}

  // Non-empty entries.
  uint32_t GetShaderCount() const { return m_kShaders.GetEffectiveSize(); }
  // The entry at a slot; null when empty or beyond the list.
  NiShaderDesc* GetShaderDesc(uint32_t index) const { return m_kShaders.GetAt(index); }
  uint32_t GetShaderSlotCount() const { return m_kShaders.GetSize(); }
  // Into the first empty slot, else appended; false for null.
  bool AddShaderDesc(NiShaderDesc* desc);

private:
  NiTObjectArray<NiShaderDescPtr> m_kShaders;
};

using NiShaderLibraryDescPtr = NiPointer<NiShaderLibraryDesc>;

// A named source of shaders.
class NiShaderLibrary : public NiRefObject {
public:
  explicit NiShaderLibrary(const char* name);
  ~NiShaderLibrary() override;
  NiShaderLibrary(const NiShaderLibrary&) = delete;
  NiShaderLibrary& operator=(const NiShaderLibrary&) = delete;

  const char* GetName() const { return m_pcName; }
  virtual NiShader* GetShader(NiRenderer* renderer, const char* name, uint32_t implementation);
  virtual bool ReleaseShader(NiShader* shader);
  virtual bool ReleaseShader(const char* name, uint32_t implementation);
  // The description held with one reference; replacing it releases the old one.
  virtual NiShaderLibraryDesc* GetShaderLibraryDesc() { return m_spDescription; }
  virtual void SetShaderLibraryDesc(NiShaderLibraryDesc* desc) { m_spDescription = desc; }
  virtual void SetRenderer(NiRenderer* renderer) { m_pkRenderer = renderer; }
  NiRenderer* GetRenderer() const { return m_pkRenderer; }

protected:
  NiRenderer* m_pkRenderer = nullptr;
  uint32_t m_uiReserved = 0;
  NiShaderLibraryDescPtr m_spDescription;

private:
  char* m_pcName = nullptr;
};

using NiShaderLibraryPtr = NiPointer<NiShaderLibrary>;
