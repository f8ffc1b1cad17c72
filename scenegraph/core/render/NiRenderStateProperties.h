// Render-state properties whose values pack into a 16-bit flag word (alpha, stencil,
// z-buffer, vertex colour), and the material colours. NIF blocks: one flag word from
// 20.1.0.2 on, one 32-bit value per field before it; written in the newest form.
#pragma once
#include <atomic>
#include <cstdint>

#include "scenegraph/core/render/NiColor.h"
#include "scenegraph/core/scene/NiProperty.h"

// Reads and writes a bit field of a 16-bit flag word.
struct NiFlagField {
  // The field's bits in place within the word. They must be contiguous for Get and Set to agree.
  uint16_t mask;
  // Number of the lowest bit set in the mask; both have to change together.
  uint16_t pos;
  // With mask 0x01E0 and position 5, the word 0x00EC gives 0x00E0 >> 5 = 7.
  uint16_t Get(uint16_t flags) const { return uint16_t((flags & mask) >> pos); }
  // Clears the field, then puts in the value cut to its width, leaving neighbouring bits
  // untouched. Excess high bits vanish silently: 9 in a three-bit field is stored as 1.
  void Set(uint16_t& flags, uint32_t value) const {
    flags = uint16_t((flags & ~mask) | ((uint32_t(value) << pos) & mask));
  }
};

// Blending, alpha test and sorting switches in one word, plus the reference value of the test. The
// setters check no ranges.
class NiAlphaProperty : public NiProperty {
  NiDeclareRTTI
  NiDeclareCreate(NiAlphaProperty)
  NiDeclareClone(NiAlphaProperty)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  // These numbers are stored in files and index the viewer's name table, so the order is fixed.
  enum AlphaFunction : uint32_t {
    ALPHA_ONE, ALPHA_ZERO, ALPHA_SRCCOLOR, ALPHA_INVSRCCOLOR, ALPHA_DESTCOLOR, ALPHA_INVDESTCOLOR,
    ALPHA_SRCALPHA, ALPHA_INVSRCALPHA, ALPHA_DESTALPHA, ALPHA_INVDESTALPHA, ALPHA_SRCALPHASAT, ALPHA_MAX_MODES
  };
  // Starts with ALWAYS and ends with NEVER, the other way round from the stencil property's enum.
  enum TestFunction : uint32_t {
    TEST_ALWAYS, TEST_LESS, TEST_EQUAL, TEST_LESSEQUAL, TEST_GREATER, TEST_NOTEQUAL, TEST_GREATEREQUAL, TEST_NEVER,
    TEST_MAX_MODES
  };
  // Blending and testing off, source mode (0xEC & 0x1E) >> 1 = 6, ALPHA_SRCALPHA, and destination
  // mode 7, ALPHA_INVSRCALPHA. Turning on blending alone thus gives ordinary transparency.
  static constexpr uint16_t DEFAULT_FLAGS = 0x00EC;
  // The fields do not overlap and fill bits 0 to 13. IsEqual relies on that extent, so a new field
  // also needs its mask widened.
  static constexpr NiFlagField BLEND{0x0001, 0}, SRC{0x001E, 1}, DEST{0x01E0, 5}, TEST{0x0200, 9},
      TEST_MODE{0x1C00, 10}, NO_SORTER{0x2000, 13};

  NiAlphaProperty() = default;
  int32_t GetType() const override { return ALPHA; }

  bool GetAlphaBlending() const { return BLEND.Get(m_uFlags); }
  void SetAlphaBlending(bool on) { BLEND.Set(m_uFlags, on); }
  uint32_t GetSrcBlendMode() const { return SRC.Get(m_uFlags); }
  void SetSrcBlendMode(uint32_t mode) { SRC.Set(m_uFlags, mode); }
  uint32_t GetDestBlendMode() const { return DEST.Get(m_uFlags); }
  void SetDestBlendMode(uint32_t mode) { DEST.Set(m_uFlags, mode); }
  bool GetAlphaTesting() const { return TEST.Get(m_uFlags); }
  void SetAlphaTesting(bool on) { TEST.Set(m_uFlags, on); }
  uint32_t GetTestMode() const { return TEST_MODE.Get(m_uFlags); }
  void SetTestMode(uint32_t mode) { TEST_MODE.Set(m_uFlags, mode); }
  bool GetNoSorter() const { return NO_SORTER.Get(m_uFlags); }
  void SetNoSorter(bool on) { NO_SORTER.Set(m_uFlags, on); }
  uint8_t GetTestRef() const { return m_ucAlphaTestRef; }
  void SetTestRef(uint8_t ref) { m_ucAlphaTestRef = ref; }
  uint16_t GetFlags() const { return m_uFlags; }
  // Replaces all settings at once, including the two bits outside the fields.
  void SetFlags(uint16_t flags) { m_uFlags = flags; }

private:
  uint16_t m_uFlags = DEFAULT_FLAGS;
  uint8_t m_ucAlphaTestRef = 0;
};

// Stencil test settings and the draw mode in one word; reference and mask are full 32-bit values
// beside it.
class NiStencilProperty : public NiProperty {
  NiDeclareRTTI
  NiDeclareCreate(NiStencilProperty)
  NiDeclareClone(NiStencilProperty)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  // Starts with NEVER and ends with ALWAYS, so a value must not be carried over from the alpha or
  // z-buffer enums.
  enum TestFunc : uint32_t {
    TEST_NEVER, TEST_LESS, TEST_EQUAL, TEST_LESSEQUAL, TEST_GREATER, TEST_NOTEQUAL, TEST_GREATEREQUAL, TEST_ALWAYS,
    TEST_MAX
  };
  enum Action : uint32_t { ACTION_KEEP, ACTION_ZERO, ACTION_REPLACE, ACTION_INCREMENT, ACTION_DECREMENT, ACTION_INVERT, ACTION_MAX };
  enum DrawMode : uint32_t { DRAW_CCW_OR_BOTH, DRAW_CCW, DRAW_CW, DRAW_BOTH, DRAW_MAX };
  // Stencil off, fail and depth-fail actions KEEP, pass action 3 (INCREMENT), draw mode 0 and
  // function 4 (GREATER).
  static constexpr uint16_t DEFAULT_FLAGS = 0x4180;
  // Together these use all sixteen bits, leaving no room for another field.
  static constexpr NiFlagField ENABLE{0x0001, 0}, FAIL{0x000E, 1}, ZFAIL{0x0070, 4}, PASS{0x0380, 7},
      DRAW{0x0C00, 10}, FUNC{0xF000, 12};

  NiStencilProperty() = default;
  int32_t GetType() const override { return STENCIL; }

  bool GetStencilOn() const { return ENABLE.Get(m_uFlags); }
  void SetStencilOn(bool on) { ENABLE.Set(m_uFlags, on); }
  uint32_t GetStencilFunction() const { return FUNC.Get(m_uFlags); }
  // The function field has four bits while the enum ends at 7, so 8 to 15 are stored as given and
  // not rejected.
  void SetStencilFunction(uint32_t f) { FUNC.Set(m_uFlags, f); }
  uint32_t GetStencilFailAction() const { return FAIL.Get(m_uFlags); }
  void SetStencilFailAction(uint32_t a) { FAIL.Set(m_uFlags, a); }
  uint32_t GetStencilPassZFailAction() const { return ZFAIL.Get(m_uFlags); }
  void SetStencilPassZFailAction(uint32_t a) { ZFAIL.Set(m_uFlags, a); }
  uint32_t GetStencilPassAction() const { return PASS.Get(m_uFlags); }
  void SetStencilPassAction(uint32_t a) { PASS.Set(m_uFlags, a); }
  uint32_t GetDrawMode() const { return DRAW.Get(m_uFlags); }
  void SetDrawMode(uint32_t m) { DRAW.Set(m_uFlags, m); }
  uint32_t GetStencilReference() const { return m_uiRef; }
  void SetStencilReference(uint32_t ref) { m_uiRef = ref; }
  uint32_t GetStencilMask() const { return m_uiMask; }
  void SetStencilMask(uint32_t mask) { m_uiMask = mask; }
  uint16_t GetFlags() const { return m_uFlags; }

private:
  uint16_t m_uFlags = DEFAULT_FLAGS;
  uint32_t m_uiRef = 0;
  // All bits set, so by default no bit of the stencil value is masked out.
  uint32_t m_uiMask = 0xFFFFFFFFu;
};

// Depth test switch, depth write switch and test function, all in the flag word.
class NiZBufferProperty : public NiProperty {
  NiDeclareRTTI
  NiDeclareCreate(NiZBufferProperty)
  NiDeclareClone(NiZBufferProperty)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  // The alpha property's test numbering.
  enum TestFunction : uint32_t {
    TEST_ALWAYS, TEST_LESS, TEST_EQUAL, TEST_LESSEQUAL, TEST_GREATER, TEST_NOTEQUAL, TEST_GREATEREQUAL, TEST_NEVER,
    TEST_MAX
  };
  // Test and write on, with function 15 >> 2 = 3, TEST_LESSEQUAL.
  static constexpr uint16_t DEFAULT_FLAGS = 15;
  // The function field is four bits wide, one more than the eight tests need.
  static constexpr NiFlagField ZTEST{0x0001, 0}, ZWRITE{0x0002, 1}, FUNC{0x003C, 2};

  NiZBufferProperty() = default;
  int32_t GetType() const override { return ZBUFFER; }

  bool GetZBufferTest() const { return ZTEST.Get(m_uFlags); }
  void SetZBufferTest(bool on) { ZTEST.Set(m_uFlags, on); }
  bool GetZBufferWrite() const { return ZWRITE.Get(m_uFlags); }
  void SetZBufferWrite(bool on) { ZWRITE.Set(m_uFlags, on); }
  uint32_t GetTestFunction() const { return FUNC.Get(m_uFlags); }
  void SetTestFunction(uint32_t f) { FUNC.Set(m_uFlags, f); }
  uint16_t GetFlags() const { return m_uFlags; }

private:
  uint16_t m_uFlags = DEFAULT_FLAGS;
};

// Says how vertex colours feed the material and which lighting terms count.
class NiVertexColorProperty : public NiProperty {
  NiDeclareRTTI
  NiDeclareCreate(NiVertexColorProperty)
  NiDeclareClone(NiVertexColorProperty)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  enum SourceVertexMode : uint32_t { SOURCE_IGNORE, SOURCE_EMISSIVE, SOURCE_AMB_DIFF, SOURCE_NUM_MODES };
  enum LightingMode : uint32_t { LIGHTING_E, LIGHTING_E_A_D, LIGHTING_NUM_MODES };
  // Bit 3 set: lighting mode 1, LIGHTING_E_A_D, with source mode 0, SOURCE_IGNORE.
  static constexpr uint16_t DEFAULT_FLAGS = 8;
  // Lighting has a single bit, so a value of 2 would be stored as 0. Source has two bits and can
  // hold 3, which names no mode.
  static constexpr NiFlagField LIGHTING{0x0008, 3}, SOURCE{0x0030, 4};

  NiVertexColorProperty() = default;
  int32_t GetType() const override { return VERTEX_COLOR; }

  uint32_t GetSourceMode() const { return SOURCE.Get(m_uFlags); }
  void SetSourceMode(uint32_t mode) { SOURCE.Set(m_uFlags, mode); }
  uint32_t GetLightingMode() const { return LIGHTING.Get(m_uFlags); }
  void SetLightingMode(uint32_t mode) { LIGHTING.Set(m_uFlags, mode); }
  uint16_t GetFlags() const { return m_uFlags; }

private:
  uint16_t m_uFlags = DEFAULT_FLAGS;
};

// Material colours, shine and alpha, with an index and a revision ID by which a user of the
// material can tell it apart and notice changes made through the setters.
class NiMaterialProperty : public NiProperty {
  NiDeclareRTTI
  NiDeclareCreate(NiMaterialProperty)
  NiDeclareClone(NiMaterialProperty)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  NiMaterialProperty();
  // Asks the current renderer to free the device data.
  ~NiMaterialProperty() override;
  int32_t GetType() const override { return MATERIAL; }

  const NiColor& GetAmbientColor() const { return m_amb; }
  void SetAmbientColor(const NiColor& c) { SetColor(m_amb, c); }
  const NiColor& GetDiffuseColor() const { return m_diff; }
  void SetDiffuseColor(const NiColor& c) { SetColor(m_diff, c); }
  const NiColor& GetSpecularColor() const { return m_spec; }
  void SetSpecularColor(const NiColor& c) { SetColor(m_spec, c); }
  const NiColor& GetEmittance() const { return m_emit; }
  void SetEmittance(const NiColor& c) { SetColor(m_emit, c); }
  float GetShineness() const { return m_fShine; }
  void SetShineness(float s);
  float GetAlpha() const { return m_fAlpha; }
  void SetAlpha(float a);

  uint32_t GetIndex() const { return m_uiIndex; }
  uint32_t GetRevisionID() const { return m_uiRevID; }
  void* GetRendererData() const { return m_pvRendererData; }
  // Only stores the pointer; the property does not free it itself but leaves that to the renderer
  // when it is destroyed.
  void SetRendererData(void* data) { m_pvRendererData = data; }

private:
  void SetColor(NiColor& slot, const NiColor& c);

  // Set once by the constructor and neither copied nor saved, so it tells apart materials within
  // one run only.
  uint32_t m_uiIndex;
  NiColor m_amb{0.5f, 0.5f, 0.5f};
  NiColor m_diff{0.5f, 0.5f, 0.5f};
  NiColor m_spec{0.0f, 0.0f, 0.0f};
  NiColor m_emit{0.0f, 0.0f, 0.0f};
  float m_fShine = 4.0f;
  float m_fAlpha = 1.0f;
  // Starts at 1 and grows by one per setter call; three calls on a new material leave it at 4.
  uint32_t m_uiRevID = 1;
  void* m_pvRendererData = nullptr;
  // Atomic, so materials constructed on different threads get different indices. The constructor
  // adds 1 to the fetched value, which makes the first index 2.
  static inline std::atomic<uint32_t> ms_uiIndexCounter{1};
};

using NiAlphaPropertyPtr = NiPointer<NiAlphaProperty>;
using NiStencilPropertyPtr = NiPointer<NiStencilProperty>;
using NiZBufferPropertyPtr = NiPointer<NiZBufferProperty>;
using NiVertexColorPropertyPtr = NiPointer<NiVertexColorProperty>;
using NiMaterialPropertyPtr = NiPointer<NiMaterialProperty>;
