// The binary shaders' own numbering of render, texture-stage and sampler states and values:
// the render-state and value names of shader sources, and the translations into Direct3D 9.
// The vocabularies are tables, read alike by the source compiler, the set-up and the tests.
#pragma once
#include <cstdint>
#include <span>

// Look-up results besides the table's ids: a name known but ignored on every platform, and an
// unknown name.
constexpr uint32_t NSB_STATE_DEPRECATED = 0x7FFFFFFEu;
constexpr uint32_t NSB_STATE_UNKNOWN = 0x7FFFFFFFu;
// Render-state ids 0-154; ids from NSB_D3D_RENDER_STATES on have no Direct3D 9 state.
constexpr uint32_t NSB_RENDER_STATES = 155;
constexpr uint32_t NSB_D3D_RENDER_STATES = 103;
constexpr uint32_t NSB_STAGE_STATES = 17;    // texture-stage states 0-16
constexpr uint32_t NSB_SAMPLER_STATES = 13;  // sampler states 0-12
// Marks a library value without a Direct3D 9 value in a translation row.
constexpr uint32_t NSB_NO_D3D_VALUE = 0xFFFFFFFFu;

// Texture-stage state ids.
enum NSBStageState : uint32_t {
  NSB_TSS_COLOROP = 0, NSB_TSS_COLORARG0, NSB_TSS_COLORARG1, NSB_TSS_COLORARG2, NSB_TSS_ALPHAOP,
  NSB_TSS_ALPHAARG0, NSB_TSS_ALPHAARG1, NSB_TSS_ALPHAARG2, NSB_TSS_RESULTARG, NSB_TSS_BUMPENVMAT00,
  NSB_TSS_BUMPENVMAT01, NSB_TSS_BUMPENVMAT10, NSB_TSS_BUMPENVMAT11, NSB_TSS_BUMPENVLSCALE, NSB_TSS_BUMPENVLOFFSET,
  NSB_TSS_TEXCOORDINDEX, NSB_TSS_TEXTURETRANSFORMFLAGS,
};
// Texture-argument values: the selector in the low 28 bits, and two modifier bits.
constexpr uint32_t NSB_TA_SELECTOR_MASK = 0x0FFFFFFFu;
constexpr uint32_t NSB_TA_ALPHAREPLICATE = 0x40000000u;
constexpr uint32_t NSB_TA_COMPLEMENT = 0x80000000u;
// Texture-coordinate index values: the index in the low 28 bits, the generation mode above.
constexpr uint32_t NSB_TCI_INDEX_MASK = 0x0FFFFFFFu;
constexpr uint32_t NSB_TCI_MODE_SHIFT = 28;
constexpr uint32_t NSB_TTFF_PROJECTED = 0x100u;

// One name of a state or value.
struct NSBStateNameRow {
  const char* name;
  uint32_t id;
};
// States sharing one value vocabulary.
struct NSBValueVocabulary {
  std::span<const uint32_t> states;
  std::span<const NSBStateNameRow> names;
};
// States whose library value v becomes values[v] (NSB_NO_D3D_VALUE, or v past the row: fails).
struct NSBValueTranslation {
  std::span<const uint32_t> states;
  std::span<const uint32_t> values;
};

// The render-state names in id order (two names stand under 79, 100, 101 and 102).
std::span<const NSBStateNameRow> NSBRenderStateNames();
// Names that give NSB_STATE_DEPRECATED.
std::span<const char* const> NSBDeprecatedRenderStateNames();
// The value names by render state; a state in no row has none.
std::span<const NSBValueVocabulary> NSBRenderStateValueNames();
// The Direct3D 9 render state of each id below NSB_D3D_RENDER_STATES.
std::span<const uint32_t> NSBRenderStateD3DStates();
// Render-state value translations; a state in no row passes its value unchanged.
std::span<const NSBValueTranslation> NSBRenderStateValueTranslations();
// The Direct3D 9 texture-stage state of each stage-state id.
std::span<const uint32_t> NSBStageStateD3DStates();
// Sampler value translations; sampler ids in no row pass their value unchanged.
std::span<const NSBValueTranslation> NSBSamplerValueTranslations();

// Case-insensitive (ASCII letters); null or empty: NSB_STATE_UNKNOWN.
uint32_t LookupRenderStateName(const char* name);
// value is set to 0 first; false for a null or empty name and for names the state lacks.
bool LookupRenderStateValueName(uint32_t state, const char* name, uint32_t& value);

// Library numbers into Direct3D 9 numbers; false when there is none (d3d untouched).
bool ToD3DRenderState(uint32_t id, uint32_t& d3dState);
bool ToD3DRenderStateValue(uint32_t id, uint32_t value, uint32_t& d3dValue);
bool ToD3DTextureStageState(uint32_t id, uint32_t& d3dState);
bool ToD3DTextureStageStateValue(uint32_t id, uint32_t value, uint32_t& d3dValue);
// Sampler ids are not translated (the texture stage takes them as they are); their values are.
bool ToD3DSamplerStateValue(uint32_t id, uint32_t value, uint32_t& d3dValue);
