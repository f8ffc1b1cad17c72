// The fixed-function shader objects without a programmable shader are drawn with: for each
// object it builds its passes from the texturing, alpha and fog properties and the texture
// effects, packing as many texture stages into a pass as the device allows and blending the
// passes in the frame buffer; an object whose inputs equal the last one's (and no texture
// effects) draws with the passes already built. Also the five coordinate generators of texture
// effects.
#pragma once
#include <cstdint>
#include <vector>

#include "scenegraph/core/effects/NiTextureEffect.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/dx9/renderer/NiD3DShader.h"

class NiAlphaProperty;
class NiD3DStage;
class NiFogProperty;

// Writes the texture coordinate source, the transform flags and the texture matrix of an
// effect's stage from its model projection and the camera.
using NiD3DTexCoordGenerator = void (*)(NiD3DStage* stage, const NiTextureEffect* effect, bool save);

class NiD3DDefaultShader : public NiD3DShader {
public:
  static const NiClassTypeInfo ms_RTTI;
  const NiClassTypeInfo* GetClassInfo() const override { return &ms_RTTI; }

  // "Default Shader From Meshwork 2.1".
  NiD3DDefaultShader();
  ~NiD3DDefaultShader() override;

  // Base initialisation, then the device's texture-op capabilities.
  bool Initialize() override;
  // The property states, the lights, then the base's part; the lighting state is kept.
  uint32_t PreProcessPipeline(NiGeometry* geometry, const NiSkinInstance* skin, NiSkinPartitionRecord* partition,
                              NiGeometryBufferData* buffer, const NiPropertyState* properties,
                              const NiDynamicEffectState* effects, const GeTransform& world,
                              const NiBoundSphere& bound) override;
  // The passes built anew, or kept when built from equal inputs; -1 (none) for missing inputs.
  uint32_t UpdatePasses(NiGeometry* geometry, const NiSkinInstance* skin, NiSkinPartitionRecord* partition,
                        NiGeometryBufferData* buffer, const NiPropertyState* properties,
                        const NiDynamicEffectState* effects, const GeTransform& world,
                        const NiBoundSphere& bound) override;
  // The kept lighting state back on the device, then the base's part.
  uint32_t RestoreObjectState(NiGeometry* geometry, const NiSkinInstance* skin, NiSkinPartitionRecord* partition,
                              NiGeometryBufferData* buffer, const NiPropertyState* properties,
                              const NiDynamicEffectState* effects, const GeTransform& world,
                              const NiBoundSphere& bound) override;

  uint32_t BuildPasses(NiGeometry* geometry, NiGeometryBufferData* buffer, const NiPropertyState* properties,
                       const NiDynamicEffectState* effects);
  // Forgets which inputs the passes came from.
  void ReleasePasses() override;
  // Whether the last UpdatePasses kept the passes it had.
  bool PassesWereKept() const { return m_bPassesWereKept; }

  // ---- the coordinate generators, by coordinate mode; filled by the shader system's start-up.
  static constexpr uint32_t GENERATOR_COUNT = 5;
  static void InitGenerators();
  static void ShutdownGenerators();
  // Null for a mode from 5 or before start-up.
  static NiD3DTexCoordGenerator GetGenerator(uint32_t mode);

  // The six effect lists of the last sort.
  enum EffectList : uint32_t {
    CLIPPED_LIGHTS, UNCLIPPED_LIGHTS, CLIPPED_SHADOWS, UNCLIPPED_SHADOWS, ENVIRONMENT_MAPS, FOG_MAPS, EFFECT_LISTS
  };
  const std::vector<NiPointer<NiTextureEffect>>& GetEffectList(uint32_t list) const { return m_akEffects[list]; }
  bool GetBlendTextureAlpha() const { return m_bBlendTextureAlpha; }
  uint32_t GetBumpOp() const { return m_uiBumpOp; }

protected:
  // Everything BuildPasses reads of a map; floats as their bits, no padding.
  struct MapInputs {
    const NiTexturingProperty::Map* map = nullptr;
    const NiTexture* texture = nullptr;
    const NiTextureTransform* transform = nullptr;
    uint32_t type = 0;
    uint32_t flags = 0;
    uint32_t matrix[9] = {};
    uint32_t bump[6] = {};
    uint32_t unused = 0;
  };
  static_assert(sizeof(MapInputs) == 3 * sizeof(void*) + 18 * sizeof(uint32_t), "no padding");
  // Everything BuildPasses reads but the texture effects.
  struct PassInputs {
    uint32_t sets = 0, maxStages = 0, maxTextures = 0;
    bool blendTextureAlpha = false;
    uint32_t bumpOp = 0;
    bool alpha = false;
    uint32_t alphaFlags = 0;
    bool fog = false;
    uint32_t fogColor = 0;
    bool texturing = false;
    uint32_t applyMode = 0, decals = 0;
    std::vector<MapInputs> maps;
  };
  void ReadPassInputs(NiGeometry* geometry, NiGeometryBufferData* buffer, const NiPropertyState* properties,
                      PassInputs& out);
  // Whether ReadPassInputs would read inputs equal to these; cheaper than reading and comparing.
  bool PassInputsMatch(NiGeometry* geometry, NiGeometryBufferData* buffer, const NiPropertyState* properties,
                       const PassInputs& built) const;
  bool AnyTextureEffect() const;
  uint32_t TextureSets(NiGeometry* geometry, NiGeometryBufferData* buffer) const;

  void InitCapabilities();
  void SortEffects(const NiDynamicEffectState* effects);
  void AddEffect(NiDynamicEffect* effect, bool clipped);

  // Stage builders: null when no pass is open or it has no room.
  NiD3DStage* AddMapStage(NiTexturingProperty::Map* map);
  NiD3DStage* AddEffectStage(NiTextureEffect* effect);
  NiD3DStage* AddClipPlaneStage(NiTextureEffect* effect);
  NiD3DStage* AddBumpStage(NiTexturingProperty::BumpMap* map);
  static void SetStageMapTransform(NiD3DStage* stage, const float (&m)[3][3]);

  void BeginPass(uint32_t srcBlend, uint32_t destBlend, bool reserve, bool diffuseAlpha);
  void EndPass(NiTexturingProperty::Map* baseMap);
  bool PassBlendIs(uint32_t srcBlend, uint32_t destBlend) const;
  bool PassOpen() const { return m_spCurrentPass != nullptr; }
  bool BudgetLeft() const { return m_uiStagesLeft > 0 && m_uiTexturesLeft > 0; }
  void ApplyFogToPasses(const NiFogProperty* fog, const NiAlphaProperty* alpha, NiTexturingProperty::Map* baseMap,
                        uint32_t applyMode);

  // Held, as is the state they came from, so that neither can be reused while cached.
  std::vector<NiPointer<NiTextureEffect>> m_akEffects[EFFECT_LISTS];
  bool m_bReserve = false;
  bool m_bDiffuseAlpha = false;
  uint32_t m_uiHighestTexCoord = 0;
  uint32_t m_uiStagesLeft = 0;
  uint32_t m_uiTexturesLeft = 0;
  uint32_t m_uiSavedLighting = 0;
  std::vector<uint32_t> m_kFogFlags;
  bool m_bBlendTextureAlpha = false;
  uint32_t m_uiBumpOp = 1;
  NiPointer<NiDynamicEffectState> m_spLastEffectState;
  PassInputs m_kBuiltFrom, m_kInputs;
  bool m_bPassesKept = false;  // the passes held were built from m_kBuiltFrom
  bool m_bPassesWereKept = false;

  static NiD3DTexCoordGenerator ms_apfnGenerators[GENERATOR_COUNT];
};

using NiD3DDefaultShaderPtr = NiPointer<NiD3DDefaultShader>;
