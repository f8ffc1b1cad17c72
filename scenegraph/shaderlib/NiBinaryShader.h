// The Direct3D 9 shader made from one binary shader implementation: the base shader's passes and
// states, plus skinning settings, the user data of shader, implementation and passes, program
// loading at initialisation, automatic alpha properties and time controllers, and the binding
// of each stage's texture for every geometry drawn.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "scenegraph/dx9/renderer/NiD3DShader.h"
#include "scenegraph/shaderlib/NSBUserDefinedDataSet.h"

class NiD3DStage;
class NiDynamicEffectState;
class NiPropertyState;

class NiBinaryShader : public NiD3DShader {
public:
  static const NiClassTypeInfo ms_RTTI;
  const NiClassTypeInfo* GetClassInfo() const override { return &ms_RTTI; }

  NiBinaryShader();
  ~NiBinaryShader() override;

  // Base initialisation, then each pass's vertex and pixel programs (results not checked).
  bool Initialize() override;
  // Alpha property from ALPHABLENDENABLE/ALPHATESTENABLE, a time controller for time
  // constants, the declaration's vertex processing; then the base. False for no geometry.
  bool SetupGeometry(NiGeometry* geometry) override;
  // Binds every stage's texture from its texture and object-texture flags. 0.
  uint32_t UpdatePasses(NiGeometry* geometry, const NiSkinInstance* skin, NiSkinPartitionRecord* partition,
                        NiGeometryBufferData* buffer, const NiPropertyState* properties,
                        const NiDynamicEffectState* effects, const GeTransform& world,
                        const NiBoundSphere& bound) override;
  uint32_t SetupTransformations(NiGeometry* geometry, const NiSkinInstance* skin, NiSkinPartitionRecord* partition,
                                NiGeometryBufferData* buffer, const NiPropertyState* properties,
                                const NiDynamicEffectState* effects, const GeTransform& world,
                                const NiBoundSphere& bound) override;

  // The pass goes into the slot (a reference is taken); the pass user data follows the count.
  void InsertPass(uint32_t index, NiD3DRenderPass* pass);
  void SetPassUserDefinedDataSet(uint32_t index, NSBUserDefinedDataSet* set);
  NSBUserDefinedDataSet* GetPassUserDefinedDataSet(uint32_t index) const {
    return index < m_kPassUserData.size() ? m_kPassUserData[index].Get() : nullptr;
  }
  NSBUserDefinedDataSet* GetShaderUserDefinedDataSet() const { return m_spShaderUserData; }
  void SetShaderUserDefinedDataSet(NSBUserDefinedDataSet* set) { m_spShaderUserData = set; }
  NSBUserDefinedDataSet* GetImplementationUserDefinedDataSet() const { return m_spImplementationUserData; }
  void SetImplementationUserDefinedDataSet(NSBUserDefinedDataSet* set) { m_spImplementationUserData = set; }

  uint32_t GetBonesPerPartition() const { return m_uiBonesPerPartition; }
  void SetBonesPerPartition(uint32_t value) { m_uiBonesPerPartition = value; }
  uint32_t GetBoneMatrixRegisters() const { return m_uiBoneMatrixRegisters; }
  void SetBoneMatrixRegisters(uint32_t value) { m_uiBoneMatrixRegisters = value; }
  uint32_t GetBoneCalcMethod() const { return m_uiBoneCalcMethod; }
  void SetBoneCalcMethod(uint32_t value) { m_uiBoneCalcMethod = value; }
  uint32_t GetBinormalTangentMethod() const { return m_uiBinormalTangentMethod; }
  void SetBinormalTangentMethod(uint32_t value) { m_uiBinormalTangentMethod = value; }
  uint32_t GetBinormalTangentUVSource() const { return m_uiBinormalTangentUVSource; }
  void SetBinormalTangentUVSource(uint32_t value) { m_uiBinormalTangentUVSource = value; }

  // The file a program name loads ("Shaders\Skin.vsh" -> "Skin.vsh"; no extension: the
  // default one) and the name the program is kept under ("%s##%s" with an entry point).
  static std::string ProgramFileName(const char* name, const char* defaultExtension);
  static std::string ProgramName(const char* name, const char* entryPoint);

  // The texture a stage binds for these properties and effects (none when nothing matches);
  // TEXCOORDINDEX, use-map sampler states and effect transforms are set on the stage.
  void ChooseStageTexture(NiD3DStage& stage, uint32_t passIndex, NiGeometry* geometry,
                          const NiPropertyState* properties, const NiDynamicEffectState* effects) const;

private:
  bool LoadVertexProgram(NiD3DRenderPass& pass);
  bool LoadPixelProgram(NiD3DRenderPass& pass);

  uint32_t m_uiBonesPerPartition = 0;
  uint32_t m_uiBoneMatrixRegisters = 0;
  uint32_t m_uiBoneCalcMethod = 0;
  uint32_t m_uiBinormalTangentMethod = 0;
  uint32_t m_uiBinormalTangentUVSource = 0xFFFF;
  NSBUserDefinedDataSetPtr m_spShaderUserData;
  NSBUserDefinedDataSetPtr m_spImplementationUserData;
  std::vector<NSBUserDefinedDataSetPtr> m_kPassUserData;
  uint32_t m_uiLastVertexBlend = 0xFFFFFFFFu;
};

using NiBinaryShaderPtr = NiPointer<NiBinaryShader>;
