// Controllers that write one interpolated value into a material, a light, a texture map or
// an object's hidden flag, grouped by value kind. Old files (before 10.1.0.104) link a data
// object instead of an interpolator; linking makes the interpolator over it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "scenegraph/animation/NiInterpController.h"
#include "scenegraph/core/render/NiTexturingProperty.h"

class NiTexture;

// ---- value-typed bases ----

class NiFloatInterpController : public NiSingleInterpController {
  NiDeclareRTTI;

public:
  // The target's current value; leaves `value` as it is when there is none to read.
  virtual void ReadTargetValue(float& value) = 0;

  NiPointer<NiInterpolator> MakePoseInterpolator(uint16_t index) override;
  void CopyPoseInto(NiInterpolator* interpolator, uint16_t index) override;
  NiPointer<NiBlendInterpolator> MakeBlendInterpolator(uint16_t index, bool managerControlled, bool accumulate,
                                                       float weightThreshold, uint8_t arraySize) override;
  bool AcceptsInterpolator(NiInterpolator* interpolator, uint16_t index) const override;

protected:
  // The interpolator's value for this update; false when there is nothing to write.
  bool ValueForUpdate(float time, float& value);
};

class NiBoolInterpController : public NiSingleInterpController {
  NiDeclareRTTI;

public:
  virtual void ReadTargetValue(bool& value) = 0;

  NiPointer<NiInterpolator> MakePoseInterpolator(uint16_t index) override;
  void CopyPoseInto(NiInterpolator* interpolator, uint16_t index) override;
  NiPointer<NiBlendInterpolator> MakeBlendInterpolator(uint16_t index, bool managerControlled, bool accumulate,
                                                       float weightThreshold, uint8_t arraySize) override;
  bool AcceptsInterpolator(NiInterpolator* interpolator, uint16_t index) const override;

protected:
  bool ValueForUpdate(float time, bool& value);
};

class NiPoint3InterpController : public NiSingleInterpController {
  NiDeclareRTTI;

public:
  virtual void ReadTargetValue(GePoint3& value) = 0;

  NiPointer<NiInterpolator> MakePoseInterpolator(uint16_t index) override;
  void CopyPoseInto(NiInterpolator* interpolator, uint16_t index) override;
  NiPointer<NiBlendInterpolator> MakeBlendInterpolator(uint16_t index, bool managerControlled, bool accumulate,
                                                       float weightThreshold, uint8_t arraySize) override;
  bool AcceptsInterpolator(NiInterpolator* interpolator, uint16_t index) const override;

protected:
  bool ValueForUpdate(float time, GePoint3& value);
};

// ---- concrete controllers ----

// A material's alpha.
class NiAlphaController : public NiFloatInterpController {
  NiDeclareRTTI;
  NiDeclareCreate(NiAlphaController);
  NiDeclareClone(NiAlphaController);
  NiDeclareStream;
  NiDeclareViewerStrings;

public:
  NiAlphaController() = default;
  void Update(float time) override;
  bool AcceptsTarget(NiObjectNET* target) const override;
  void ReadTargetValue(float& value) override;

private:
  bool m_bReadsData = false;
};

// A light's dimmer.
class NiLightDimmerController : public NiFloatInterpController {
  NiDeclareRTTI;
  NiDeclareCreate(NiLightDimmerController);
  NiDeclareClone(NiLightDimmerController);
  NiDeclareStream;
  NiDeclareViewerStrings;

public:
  NiLightDimmerController() = default;
  void Update(float time) override;
  bool AcceptsTarget(NiObjectNET* target) const override;
  void ReadTargetValue(float& value) override;
};

// One member of a texture map's transform, the transform made on first write.
class NiTextureTransformController : public NiFloatInterpController {
  NiDeclareRTTI;
  NiDeclareCreate(NiTextureTransformController);
  NiDeclareClone(NiTextureTransformController);
  NiDeclareStream;
  NiDeclareViewerStrings;

public:
  enum TransformMember : uint32_t { TT_TRANSLATE_U, TT_TRANSLATE_V, TT_ROTATE, TT_SCALE_U, TT_SCALE_V };

  NiTextureTransformController() = default;
  void Update(float time) override;
  void SetTarget(NiObjectNET* target) override;
  bool AcceptsTarget(NiObjectNET* target) const override;
  void ReadTargetValue(float& value) override;
  const char* ControllerTag() const override;

  bool GetShaderMap() const { return m_bShaderMap; }
  uint32_t GetMapIndex() const { return m_uiMapIndex; }
  uint32_t GetAffectedMember() const { return m_eMember; }
  // Forgets the map found so far.
  void SetAffectedMap(bool shaderMap, uint32_t index);
  void SetAffectedMember(uint32_t member) {
    m_eMember = member;
    m_kTag.clear();
  }
  // The map the controller writes (none without a target or past the property's maps).
  NiTexturingProperty::Map* GetMap();

private:
  NiTexturingProperty::Map* m_pkMap = nullptr;
  bool m_bShaderMap = false;
  uint32_t m_uiMapIndex = 0;
  uint32_t m_eMember = TT_TRANSLATE_U;
  mutable std::string m_kTag;
  bool m_bReadsData = false;
};

// Shows one texture of a list on a texture map: a flip book.
class NiFlipController : public NiFloatInterpController {
  NiDeclareRTTI;
  NiDeclareCreate(NiFlipController);
  NiDeclareClone(NiFlipController);
  NiDeclareStream;
  NiDeclareViewerStrings;

public:
  // Affected maps from this number on are shader maps.
  static constexpr uint32_t SHADER_MAP_BASE = 1024;

  NiFlipController() = default;
  void Update(float time) override;
  bool AcceptsTarget(NiObjectNET* target) const override;
  void ReadTargetValue(float& value) override;
  const char* ControllerTag() const override;
  NiPointer<NiBlendInterpolator> MakeBlendInterpolator(uint16_t index, bool managerControlled, bool accumulate,
                                                       float weightThreshold, uint8_t arraySize) override;

  // The list's size is one past the highest index set.
  void SetTextureAt(NiTexture* texture, uint32_t index);
  NiTexture* GetTextureAt(uint32_t index) const { return index < m_kTextures.size() ? m_kTextures[index].Get() : nullptr; }
  uint32_t GetTextureArraySize() const { return uint32_t(m_kTextures.size()); }
  uint32_t GetAffectedMap() const { return m_uiAffectedMap; }
  void SetAffectedMapIndex(uint32_t map) {
    m_uiAffectedMap = map;
    m_kTag.clear();
  }
  // The map's place among the target's standard maps, or else its shader maps; false
  // without a target or when the map is not the target's.
  bool SetAffectedMap(NiTexturingProperty::Map* map);
  uint32_t GetCurrentIndex() const { return m_uiIndex; }
  // The texture index a value selects among `size` textures (size > 0): value + 0.01
  // truncated to 64 bits, the low 32 taken; values no 64-bit integer holds go past the list.
  static uint32_t IndexForValue(float value, uint32_t size) {
    const float shifted = value + 0.01f;
    uint32_t index = UINT32_MAX;
    if (shifted > -9.2e18f && shifted < 9.2e18f) index = uint32_t(uint64_t(int64_t(shifted)));
    return index >= size ? size - 1 : index;
  }

private:
  std::vector<NiPointer<NiTexture>> m_kTextures;
  uint32_t m_uiAffectedMap = 0;
  uint32_t m_uiIndex = 0;
  mutable std::string m_kTag;
};

// An object's hidden flag: hidden while the value is false.
class NiVisController : public NiBoolInterpController {
  NiDeclareRTTI;
  NiDeclareCreate(NiVisController);
  NiDeclareClone(NiVisController);
  NiDeclareStream;
  NiDeclareViewerStrings;

public:
  NiVisController() = default;
  void Update(float time) override;
  bool AcceptsTarget(NiObjectNET* target) const override;
  void ReadTargetValue(bool& value) override;

private:
  bool m_bReadsData = false;
};

// One colour of a material, components clamped to [0, 1].
class NiMaterialColorController : public NiPoint3InterpController {
  NiDeclareRTTI;
  NiDeclareCreate(NiMaterialColorController);
  NiDeclareClone(NiMaterialColorController);
  NiDeclareStream;
  NiDeclareViewerStrings;

public:
  enum MaterialColor : uint16_t { AMBIENT = 0, DIFFUSE = 1, SPECULAR = 2, SELF_ILLUM = 3 };
  // A selector with this bit set names no colour.
  static constexpr uint16_t NO_COLOR_MASK = 0x0004;

  NiMaterialColorController() = default;
  void Update(float time) override;
  bool AcceptsTarget(NiObjectNET* target) const override;
  void ReadTargetValue(GePoint3& value) override;
  const char* ControllerTag() const override;

  uint16_t GetTargetColor() const { return m_usTargetColor; }
  void SetTargetColor(uint16_t color) { m_usTargetColor = color; }

private:
  uint16_t m_usTargetColor = AMBIENT;
  bool m_bReadsData = false;
};

// A light's ambient colour (the others black) or its diffuse and specular colours (ambient
// black), clamped to [0, 1].
class NiLightColorController : public NiPoint3InterpController {
  NiDeclareRTTI;
  NiDeclareCreate(NiLightColorController);
  NiDeclareClone(NiLightColorController);
  NiDeclareStream;
  NiDeclareViewerStrings;

public:
  static constexpr uint16_t AMBIENT_MASK = 0x0001;

  NiLightColorController() = default;
  void Update(float time) override;
  bool AcceptsTarget(NiObjectNET* target) const override;
  void ReadTargetValue(GePoint3& value) override;
  const char* ControllerTag() const override;

  bool GetAmbient() const { return (m_usLightColor & AMBIENT_MASK) != 0; }
  void SetAmbient(bool on) { m_usLightColor = on ? AMBIENT_MASK : 0; }
  uint16_t GetLightColor() const { return m_usLightColor; }

private:
  uint16_t m_usLightColor = 0;
  bool m_bReadsData = false;
};
