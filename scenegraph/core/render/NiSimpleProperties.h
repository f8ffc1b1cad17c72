// Properties of one switch (dither, shade, specular, wireframe), the fog record, and the
// renderer-specific placeholder. NIF blocks: the flag word (fog adds depth and colour).
#pragma once
#include <cstdint>

#include "scenegraph/core/render/NiColor.h"
#include "scenegraph/core/scene/NiProperty.h"

// Shared part of the one-switch properties: bit 0 of the flag word; other bits kept.
class NiSwitchProperty : public NiProperty {
public:
  // Returns the whole 16-bit word, so the bits above the switch come back as they were set or
  // loaded.
  uint16_t GetFlags() const { return m_uFlags; }
  // Replaces the whole word, switch included: SetFlags(2) turns the property off, because bit 0 of
  // 2 is clear.
  void SetFlags(uint16_t flags) { m_uFlags = flags; }

protected:
  explicit NiSwitchProperty(uint16_t flags) : m_uFlags(flags) {}
  bool GetSwitch() const { return (m_uFlags & 1) != 0; }
  // Changes bit 0 alone. The operands widen to int, hence the cast back to 16 bits: a word of 6
  // becomes 7 when switched on and returns to 6 when switched off.
  void SetSwitch(bool on) { m_uFlags = uint16_t(on ? (m_uFlags | 1) : (m_uFlags & ~1)); }
  void LoadSwitch(NiNifStream& stream);
  void SaveSwitch(NiNifStream& stream);
  bool SameSwitch(NiObject* other);
  void AddSwitchStrings(NiViewerTextArray* strings, const char* className, const char* label);

  uint16_t m_uFlags;
};

// Declares one concrete property and its smart pointer alias. The protected switch of the base is
// published under the getter and setter names given here, and DEFAULT_FLAGS is the word a newly
// constructed object starts with.
#define NI_SWITCH_PROPERTY(classname, typeCode, defaultFlags, getter, setter) \
  class classname : public NiSwitchProperty {                                 \
    NiDeclareRTTI                                                             \
    NiDeclareCreate(classname)                                                \
    NiDeclareClone(classname)                                                 \
    NiDeclareStream                                                           \
    NiDeclareViewerStrings                                                    \
  public:                                                                     \
    static constexpr uint16_t DEFAULT_FLAGS = defaultFlags;                   \
    classname() : NiSwitchProperty(DEFAULT_FLAGS) {}                          \
    int32_t GetType() const override { return typeCode; }                     \
    bool getter() const { return GetSwitch(); }                               \
    void setter(bool on) { SetSwitch(on); }                                   \
  };                                                                          \
  using classname##Ptr = NiPointer<classname>;

// The third argument sets the initial state: shade starts with 1, so GetSmooth() is true on a new
// object, while the other three start with 0 and report false.
NI_SWITCH_PROPERTY(NiDitherProperty, DITHER, 0, GetDithering, SetDithering)
NI_SWITCH_PROPERTY(NiShadeProperty, SHADE, 1, GetSmooth, SetSmooth)
NI_SWITCH_PROPERTY(NiSpecularProperty, SPECULAR, 0, GetSpecular, SetSpecular)
NI_SWITCH_PROPERTY(NiWireframeProperty, WIREFRAME, 0, GetWireframe, SetWireframe)

#undef NI_SWITCH_PROPERTY

class NiFogProperty : public NiProperty {
  NiDeclareRTTI
  NiDeclareCreate(NiFogProperty)
  NiDeclareClone(NiFogProperty)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  // The value is stored in two bits of the flag word. FOG_MAX_FUNCTIONS is the count of functions,
  // not a function, though it still fits in those bits.
  enum FogFunction : uint32_t { FOG_Z_LINEAR = 0, FOG_RANGE_SQ = 1, FOG_VERTEX_ALPHA = 2, FOG_MAX_FUNCTIONS = 3 };

  NiFogProperty() = default;
  int32_t GetType() const override { return FOG; }

  bool GetFog() const { return (m_uFlags & 1) != 0; }
  void SetFog(bool on) { m_uFlags = uint16_t(on ? (m_uFlags | 1) : (m_uFlags & ~1)); }
  // Shifts the on/off bit away and keeps the next two. A word of 5 (binary 101) means fog on with
  // function 2, FOG_VERTEX_ALPHA. The result can also be 3, which names no function.
  uint32_t GetFogFunction() const { return (m_uFlags >> 1) & 3u; }
  // Clears bits 1 and 2 before writing them, so the switch and the higher bits survive. With a
  // word of 1, function 2 gives 5. Values above 3 wrap: 4 is stored as 0.
  void SetFogFunction(uint32_t f) { m_uFlags = uint16_t((m_uFlags & ~0x6) | ((f & 3u) << 1)); }
  float GetDepth() const { return m_fDepth; }
  void SetDepth(float depth) { m_fDepth = depth; }
  const NiColor& GetFogColor() const { return m_kColor; }
  void SetFogColor(const NiColor& color) { m_kColor = color; }
  uint16_t GetFlags() const { return m_uFlags; }

private:
  // Zero means fog off with FOG_Z_LINEAR selected.
  uint16_t m_uFlags = 0;
  float m_fDepth = 1.0f;
  NiColor m_kColor;
};

using NiFogPropertyPtr = NiPointer<NiFogProperty>;

// No state of its own; renderers may derive their own.
class NiRendererSpecificProperty : public NiProperty {
  NiDeclareRTTI
  NiDeclareCreate(NiRendererSpecificProperty)
  NiDeclareClone(NiRendererSpecificProperty)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  NiRendererSpecificProperty() = default;
  int32_t GetType() const override { return REND_SPEC; }
};

using NiRendererSpecificPropertyPtr = NiPointer<NiRendererSpecificProperty>;
