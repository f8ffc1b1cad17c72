/*
 * Implements cloning, binary loading and saving, comparison and viewer text for the alpha,
 * stencil, z-buffer, vertex-colour and material properties. Each method first calls its NiProperty
 * counterpart and then handles the class's own fields, in an order that loading and saving must
 * share. Loading is where file versions matter: older stencil, z-buffer and vertex-colour blocks
 * hold separate fields, which are packed into the flag word through the NiFlagField constants of
 * the header, so the rest of the code sees one layout. The material keeps plain colours and
 * numbers instead of flags, and its setters advance a revision ID.
 */
#include "scenegraph/core/render/NiRenderStateProperties.h"

#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/render/NiRenderViewerStrings.h"
#include "scenegraph/core/render/NiRenderer.h"
#include "scenegraph/core/stream/NiNifStream.h"

// Each class names NiProperty as its parent in its type record. The viewer methods below read the
// class name back from that record for their titles.
NiImplementRTTI(NiAlphaProperty, NiProperty);
NiImplementCreate(NiAlphaProperty)
NiImplementRTTI(NiStencilProperty, NiProperty);
NiImplementCreate(NiStencilProperty)
NiImplementRTTI(NiZBufferProperty, NiProperty);
NiImplementCreate(NiZBufferProperty)
NiImplementRTTI(NiVertexColorProperty, NiProperty);
NiImplementCreate(NiVertexColorProperty)
NiImplementRTTI(NiMaterialProperty, NiProperty);
NiImplementCreate(NiMaterialProperty)

namespace {

// First file version whose stencil, z-buffer and vertex-colour blocks store their settings in the
// packed word alone.
constexpr uint32_t V_FLAG_WORD = NiNifVersion(20, 1, 0, 2);

// Indexed by the AlphaFunction values, so the order must follow that enum. The blend fields are
// four bits wide and can hold 11 to 15, which lie past the end of this table.
const char* const kBlendNames[] = {"ALPHA_ONE",          "ALPHA_ZERO",         "ALPHA_SRCCOLOR",
                                   "ALPHA_INVSRCCOLOR",  "ALPHA_DESTCOLOR",    "ALPHA_INVDESTCOLOR",
                                   "ALPHA_SRCALPHA",     "ALPHA_INVSRCALPHA",  "ALPHA_DESTALPHA",
                                   "ALPHA_INVDESTALPHA", "ALPHA_SRCALPHASAT"};
// Serves the alpha and the z-buffer property, which number their tests alike.
const char* const kAlphaTestNames[] = {"TEST_ALWAYS",  "TEST_LESS",     "TEST_EQUAL",        "TEST_LESSEQUAL",
                                       "TEST_GREATER", "TEST_NOTEQUAL", "TEST_GREATEREQUAL", "TEST_NEVER"};
// Not interchangeable with the table above: 0 and 7 are swapped, so 0 means NEVER for stencil but
// ALWAYS for alpha and depth.
const char* const kStencilTestNames[] = {"TEST_NEVER",   "TEST_LESS",     "TEST_EQUAL",        "TEST_LESSEQUAL",
                                         "TEST_GREATER", "TEST_NOTEQUAL", "TEST_GREATEREQUAL", "TEST_ALWAYS"};
// Six names for three-bit fields, so a stored 6 or 7 has no entry.
const char* const kStencilActionNames[] = {"ACTION_KEEP",      "ACTION_ZERO",      "ACTION_REPLACE",
                                           "ACTION_INCREMENT", "ACTION_DECREMENT", "ACTION_INVERT"};
const char* const kDrawModeNames[] = {"DRAW_CCW_OR_BOTH", "DRAW_CCW", "DRAW_CW", "DRAW_BOTH"};
const char* const kSourceNames[] = {"SOURCE_IGNORE", "SOURCE_EMISSIVE", "SOURCE_AMB_DIFF"};
const char* const kLightingNames[] = {"LIGHTING_E", "LIGHTING_E_A_D"};

// Deduces the table length from the array itself and passes it along with the value, so adding a
// name needs no change to a count.
template <size_t N>
char* EnumText(const char* label, const char* const (&names)[N], uint32_t value) {
  return NiGetViewerEnumString(label, names, uint32_t(N), value);
}

// Reads one setting of an older file, where each took 32 bits. The result goes straight into
// NiFlagField::Set, which cuts it to the width of its field.
uint32_t ReadField(NiNifStream& stream) {
  uint32_t value = 0;
  stream.ReadValue(value);
  return value;
}

void LoadColor(NiNifStream& stream, NiColor& c) {
  stream.ReadValue(c.r);
  stream.ReadValue(c.g);
  stream.ReadValue(c.b);
}

void SaveColor(NiNifStream& stream, const NiColor& c) {
  stream.WriteValue(c.r);
  stream.WriteValue(c.g);
  stream.WriteValue(c.b);
}

}  // namespace

// ---- NiAlphaProperty ----------------------------------------------------------------------------

NiObject* NiAlphaProperty::CreateClone(NiCloningProcess& process) {
  // Starts from a default object and overwrites its fields; the other classes here clone the same
  // way.
  NiAlphaProperty* clone = new NiAlphaProperty;
  CopyMembers(clone, process);
  return clone;
}

void NiAlphaProperty::CopyMembers(NiAlphaProperty* dest, NiCloningProcess& process) {
  NiProperty::CopyMembers(dest, process);
  // Copies the whole word, including bits 14 and 15, which no field uses.
  dest->m_uFlags = m_uFlags;
  dest->m_ucAlphaTestRef = m_ucAlphaTestRef;
}

// Has no version branch: the flag word and the reference byte are read the same way for every file
// version.
void NiAlphaProperty::LoadBinary(NiNifStream& stream) {
  NiProperty::LoadBinary(stream);
  stream.ReadValue(m_uFlags);
  stream.ReadValue(m_ucAlphaTestRef);
}

// The class holds no references to other objects, so there is nothing to resolve beyond the base;
// the same goes for the other properties here.
void NiAlphaProperty::LinkObject(NiNifStream& stream) { NiProperty::LinkObject(stream); }
bool NiAlphaProperty::RegisterStreamables(NiNifStream& stream) { return NiProperty::RegisterStreamables(stream); }

void NiAlphaProperty::SaveBinary(NiNifStream& stream) {
  NiProperty::SaveBinary(stream);
  stream.WriteValue(m_uFlags);
  stream.WriteValue(m_ucAlphaTestRef);
}

// The base comparison has to come first, because the cast below is valid only for an object of
// this same class.
bool NiAlphaProperty::IsEqual(NiObject* other) {
  if (!NiProperty::IsEqual(other)) return false;
  auto* o = static_cast<NiAlphaProperty*>(other);
  // 0x3FFF covers bits 0 to 13, exactly the six declared fields. Words 0x00EC and 0x40EC therefore
  // count as equal.
  return (m_uFlags & 0x3FFF) == (o->m_uFlags & 0x3FFF) && m_ucAlphaTestRef == o->m_ucAlphaTestRef;
}

void NiAlphaProperty::GetViewerStrings(NiViewerTextArray* strings) {
  NiProperty::GetViewerStrings(strings);
  NiAddPropertyTitles(strings, ms_RTTI.GetName());
  strings->Add(NiGetViewerBoolString("m_bAlpha", GetAlphaBlending()));
  strings->Add(EnumText("m_eSrcBlend", kBlendNames, GetSrcBlendMode()));
  strings->Add(EnumText("m_eDestBlend", kBlendNames, GetDestBlendMode()));
  strings->Add(NiGetViewerBoolString("m_bAlphaTest", GetAlphaTesting()));
  strings->Add(EnumText("m_eTestMode", kAlphaTestNames, GetTestMode()));
  strings->Add(NiGetViewerByteString("m_ucTestRef", m_ucAlphaTestRef));
  strings->Add(NiGetViewerBoolString("m_bNoSorter", GetNoSorter()));
}

// ---- NiStencilProperty ----------------------------------------------------------------------------

NiObject* NiStencilProperty::CreateClone(NiCloningProcess& process) {
  NiStencilProperty* clone = new NiStencilProperty;
  CopyMembers(clone, process);
  return clone;
}

void NiStencilProperty::CopyMembers(NiStencilProperty* dest, NiCloningProcess& process) {
  NiProperty::CopyMembers(dest, process);
  dest->m_uFlags = m_uFlags;
  dest->m_uiRef = m_uiRef;
  dest->m_uiMask = m_uiMask;
}

// Newer files hold the word, the reference and the mask. Older ones hold a byte and 32-bit fields
// in an order that differs from the bit order, with reference and mask in the middle, so the reads
// must stay in this sequence. Enabled 1, function 4, pass action 3 and zeros elsewhere pack to
// 0x0001 + 0x4000 + 0x0180 = 0x4181.
void NiStencilProperty::LoadBinary(NiNifStream& stream) {
  NiProperty::LoadBinary(stream);
  if (stream.GetFileVersion() >= V_FLAG_WORD) {
    stream.ReadValue(m_uFlags);
    stream.ReadValue(m_uiRef);
    stream.ReadValue(m_uiMask);
    return;
  }
  // Each old field lands in its own bits only.
  uint16_t flags = 0;
  uint8_t enabled = 0;
  stream.ReadValue(enabled);
  // The comparison turns any nonzero byte into 1. Passed on raw, a 2 would be masked to 0 and
  // leave the stencil off.
  ENABLE.Set(flags, enabled != 0);
  FUNC.Set(flags, ReadField(stream));
  stream.ReadValue(m_uiRef);
  stream.ReadValue(m_uiMask);
  FAIL.Set(flags, ReadField(stream));
  ZFAIL.Set(flags, ReadField(stream));
  PASS.Set(flags, ReadField(stream));
  DRAW.Set(flags, ReadField(stream));
  // Replaces the default word completely. Starting from 0 loses nothing, since the six fields
  // together cover all sixteen bits.
  m_uFlags = flags;
}

void NiStencilProperty::LinkObject(NiNifStream& stream) { NiProperty::LinkObject(stream); }
bool NiStencilProperty::RegisterStreamables(NiNifStream& stream) { return NiProperty::RegisterStreamables(stream); }

void NiStencilProperty::SaveBinary(NiNifStream& stream) {
  NiProperty::SaveBinary(stream);
  stream.WriteValue(m_uFlags);
  stream.WriteValue(m_uiRef);
  stream.WriteValue(m_uiMask);
}

bool NiStencilProperty::IsEqual(NiObject* other) {
  if (!NiProperty::IsEqual(other)) return false;
  auto* o = static_cast<NiStencilProperty*>(other);
  // Needs no mask, unlike the other flag-word properties, because every bit of the word belongs to
  // a field.
  return m_uFlags == o->m_uFlags && m_uiRef == o->m_uiRef && m_uiMask == o->m_uiMask;
}

void NiStencilProperty::GetViewerStrings(NiViewerTextArray* strings) {
  NiProperty::GetViewerStrings(strings);
  NiAddPropertyTitles(strings, ms_RTTI.GetName());
  strings->Add(NiGetViewerBoolString("Enabled", GetStencilOn()));
  strings->Add(NiGetViewerUIntString("m_uiRef", m_uiRef));
  strings->Add(NiGetViewerUIntString("m_uiMask", m_uiMask));
  strings->Add(EnumText("Test Funtion", kStencilTestNames, GetStencilFunction()));
  strings->Add(EnumText("Test Fail Action", kStencilActionNames, GetStencilFailAction()));
  strings->Add(EnumText("Depth Fail Action", kStencilActionNames, GetStencilPassZFailAction()));
  strings->Add(EnumText("Test Pass Action", kStencilActionNames, GetStencilPassAction()));
  strings->Add(EnumText("Draw Mode", kDrawModeNames, GetDrawMode()));
}

// ---- NiZBufferProperty ------------------------------------------------------------------------------

NiObject* NiZBufferProperty::CreateClone(NiCloningProcess& process) {
  NiZBufferProperty* clone = new NiZBufferProperty;
  CopyMembers(clone, process);
  return clone;
}

void NiZBufferProperty::CopyMembers(NiZBufferProperty* dest, NiCloningProcess& process) {
  NiProperty::CopyMembers(dest, process);
  dest->m_uFlags = m_uFlags;
}

void NiZBufferProperty::LoadBinary(NiNifStream& stream) {
  NiProperty::LoadBinary(stream);
  stream.ReadValue(m_uFlags);
  // Older files store the test function separately after the word, and it overrides bits 2 to 5 of
  // what was just read while test and write keep their bits. A word of 3 with function 3 gives 3 |
  // (3 << 2) = 15.
  if (stream.GetFileVersion() < V_FLAG_WORD) FUNC.Set(m_uFlags, ReadField(stream));
}

void NiZBufferProperty::LinkObject(NiNifStream& stream) { NiProperty::LinkObject(stream); }
bool NiZBufferProperty::RegisterStreamables(NiNifStream& stream) { return NiProperty::RegisterStreamables(stream); }

void NiZBufferProperty::SaveBinary(NiNifStream& stream) {
  NiProperty::SaveBinary(stream);
  stream.WriteValue(m_uFlags);
}

bool NiZBufferProperty::IsEqual(NiObject* other) {
  if (!NiProperty::IsEqual(other)) return false;
  // 0x3F covers the two switches and the four-bit function; higher bits read from a file do not
  // make two properties differ.
  return (m_uFlags & 0x3F) == (static_cast<NiZBufferProperty*>(other)->m_uFlags & 0x3F);
}

void NiZBufferProperty::GetViewerStrings(NiViewerTextArray* strings) {
  NiProperty::GetViewerStrings(strings);
  NiAddPropertyTitles(strings, ms_RTTI.GetName());
  strings->Add(NiGetViewerBoolString("m_bZTest", GetZBufferTest()));
  strings->Add(NiGetViewerBoolString("m_bZWrite", GetZBufferWrite()));
  const uint32_t f = GetTestFunction();
  // The function field can hold up to 15 but the table has eight names, so the range check must
  // come before the lookup.
  strings->Add(NiGetViewerTextString("Test Function", f < TEST_MAX ? kAlphaTestNames[f] : "UNKNOWN!!!"));
}

// ---- NiVertexColorProperty ----------------------------------------------------------------------------

NiObject* NiVertexColorProperty::CreateClone(NiCloningProcess& process) {
  NiVertexColorProperty* clone = new NiVertexColorProperty;
  CopyMembers(clone, process);
  return clone;
}

void NiVertexColorProperty::CopyMembers(NiVertexColorProperty* dest, NiCloningProcess& process) {
  NiProperty::CopyMembers(dest, process);
  dest->m_uFlags = m_uFlags;
}

void NiVertexColorProperty::LoadBinary(NiNifStream& stream) {
  NiProperty::LoadBinary(stream);
  stream.ReadValue(m_uFlags);
  // The source mode comes first in older files although it sits in the higher bits. Source 2 and
  // lighting 1 become 0x20 | 0x08 = 0x28 in the mode bits; the remaining bits stay as read.
  if (stream.GetFileVersion() < V_FLAG_WORD) {
    SOURCE.Set(m_uFlags, ReadField(stream));
    LIGHTING.Set(m_uFlags, ReadField(stream));
  }
}

void NiVertexColorProperty::LinkObject(NiNifStream& stream) { NiProperty::LinkObject(stream); }
bool NiVertexColorProperty::RegisterStreamables(NiNifStream& stream) { return NiProperty::RegisterStreamables(stream); }

void NiVertexColorProperty::SaveBinary(NiNifStream& stream) {
  NiProperty::SaveBinary(stream);
  stream.WriteValue(m_uFlags);
}

bool NiVertexColorProperty::IsEqual(NiObject* other) {
  if (!NiProperty::IsEqual(other)) return false;
  // 0x38 covers bits 3 to 5, the lighting and source modes. The low three bits belong to no field,
  // so 8 and 9 compare equal.
  return (m_uFlags & 0x38) == (static_cast<NiVertexColorProperty*>(other)->m_uFlags & 0x38);
}

void NiVertexColorProperty::GetViewerStrings(NiViewerTextArray* strings) {
  NiProperty::GetViewerStrings(strings);
  NiAddPropertyTitles(strings, ms_RTTI.GetName());
  strings->Add(EnumText("Source Mode", kSourceNames, GetSourceMode()));
  strings->Add(EnumText("Lighting Mode", kLightingNames, GetLightingMode()));
}

// ---- NiMaterialProperty ------------------------------------------------------------------------------

NiMaterialProperty::NiMaterialProperty() : m_uiIndex(ms_uiIndexCounter.fetch_add(1) + 1) {}

NiMaterialProperty::~NiMaterialProperty() {
  // Without a current renderer, as after NiRenderer::ClearCurrent at shut-down, the purge is
  // skipped.
  if (NiRenderer::GetCurrent()) NiRenderer::PurgeMaterialStatic(this);
}

// Serves the four public colour setters, which pass their own member as the slot. The revision
// advances even when the new colour equals the old one.
void NiMaterialProperty::SetColor(NiColor& slot, const NiColor& c) {
  slot = c;
  ++m_uiRevID;
}

void NiMaterialProperty::SetShineness(float s) {
  m_fShine = s;
  ++m_uiRevID;
}

void NiMaterialProperty::SetAlpha(float a) {
  m_fAlpha = a;
  ++m_uiRevID;
}

NiObject* NiMaterialProperty::CreateClone(NiCloningProcess& process) {
  NiMaterialProperty* clone = new NiMaterialProperty;
  CopyMembers(clone, process);
  return clone;
}

// Leaves out the index, the revision ID and the renderer data. The copy keeps the index its
// constructor gave it and never shares a device-data pointer with the source.
void NiMaterialProperty::CopyMembers(NiMaterialProperty* dest, NiCloningProcess& process) {
  NiProperty::CopyMembers(dest, process);
  dest->m_amb = m_amb;
  dest->m_diff = m_diff;
  dest->m_spec = m_spec;
  dest->m_emit = m_emit;
  dest->m_fShine = m_fShine;
  dest->m_fAlpha = m_fAlpha;
}

// Writes the members directly, so unlike the setters it does not advance the revision ID. Colours
// come as ambient, diffuse, specular, emissive, then shine and alpha, matching SaveBinary.
void NiMaterialProperty::LoadBinary(NiNifStream& stream) {
  NiProperty::LoadBinary(stream);
  LoadColor(stream, m_amb);
  LoadColor(stream, m_diff);
  LoadColor(stream, m_spec);
  LoadColor(stream, m_emit);
  stream.ReadValue(m_fShine);
  stream.ReadValue(m_fAlpha);
}

void NiMaterialProperty::LinkObject(NiNifStream& stream) { NiProperty::LinkObject(stream); }
bool NiMaterialProperty::RegisterStreamables(NiNifStream& stream) { return NiProperty::RegisterStreamables(stream); }

void NiMaterialProperty::SaveBinary(NiNifStream& stream) {
  NiProperty::SaveBinary(stream);
  SaveColor(stream, m_amb);
  SaveColor(stream, m_diff);
  SaveColor(stream, m_spec);
  SaveColor(stream, m_emit);
  stream.WriteValue(m_fShine);
  stream.WriteValue(m_fAlpha);
}

// Compares only what is stored in files, so a clone equals its source despite a different index.
// Shine and alpha must match exactly, with no tolerance.
bool NiMaterialProperty::IsEqual(NiObject* other) {
  if (!NiProperty::IsEqual(other)) return false;
  auto* o = static_cast<NiMaterialProperty*>(other);
  return m_amb == o->m_amb && m_diff == o->m_diff && m_spec == o->m_spec && m_emit == o->m_emit &&
         m_fShine == o->m_fShine && m_fAlpha == o->m_fAlpha;
}

void NiMaterialProperty::GetViewerStrings(NiViewerTextArray* strings) {
  NiProperty::GetViewerStrings(strings);
  NiAddPropertyTitles(strings, ms_RTTI.GetName());
  strings->Add(NiGetViewerColorString("m_amb", m_amb));
  strings->Add(NiGetViewerColorString("m_diff", m_diff));
  strings->Add(NiGetViewerColorString("m_spec", m_spec));
  strings->Add(NiGetViewerColorString("m_emit", m_emit));
  strings->Add(NiGetViewerValueString("m_fShine", m_fShine));
  strings->Add(NiGetViewerValueString("m_fAlpha", m_fAlpha));
}
