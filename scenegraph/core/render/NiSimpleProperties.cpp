/*
 * Implements cloning, streaming, comparison and viewer output for a family of on/off properties, a
 * fog property and a property with no data of its own. Each operation runs the NiProperty version
 * first and then handles the class's own fields. The on/off classes share helpers in
 * NiSwitchProperty, and a macro generates the per-class functions that forward to them. Saving and
 * loading must keep the same field order, because values are streamed one after another without
 * names.
 */
#include "scenegraph/core/render/NiSimpleProperties.h"

#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/render/NiRenderViewerStrings.h"
#include "scenegraph/core/stream/NiNifStream.h"

// ---- the one-switch family ------------------------------------------------------------------------

void NiSwitchProperty::LoadSwitch(NiNifStream& stream) {
  // The base part comes first in the stream, so reading the flags before it would take the wrong
  // bytes; SaveSwitch mirrors this order.
  NiProperty::LoadBinary(stream);
  stream.ReadValue(m_uFlags);
}

void NiSwitchProperty::SaveSwitch(NiNifStream& stream) {
  NiProperty::SaveBinary(stream);
  stream.WriteValue(m_uFlags);
}

bool NiSwitchProperty::SameSwitch(NiObject* other) {
  // Compares the switch state rather than the raw flags word, although copying and saving carry
  // the whole word. The cast is reached only after the base comparison succeeds, and relies on
  // that having ruled out an object of another class.
  return NiProperty::IsEqual(other) && GetSwitch() == static_cast<NiSwitchProperty*>(other)->GetSwitch();
}

// The class name is passed in because this helper is shared and each generated class needs its own
// title above the switch line.
void NiSwitchProperty::AddSwitchStrings(NiViewerTextArray* strings, const char* className, const char* label) {
  NiProperty::GetViewerStrings(strings);
  NiAddPropertyTitles(strings, className);
  strings->Add(NiGetViewerBoolString(label, GetSwitch()));
}

// Expands to the full set of per-class functions. The class must derive from NiSwitchProperty to
// reach the shared helpers, yet its RTTI parent is given as NiProperty, so the helper class does
// not appear as the parent in the RTTI chain. CopyMembers likewise calls NiProperty directly and
// copies the flags itself. A new field in one of these classes would need its own copy, load, save
// and compare code, since the macro handles only the flags.
#define NI_SWITCH_PROPERTY_BODY(classname, label)                                                           \
  NiImplementRTTI(classname, NiProperty);                                                                   \
  NiImplementCreate(classname)                                                                              \
  NiObject* classname::CreateClone(NiCloningProcess& process) {                                             \
    classname* clone = new classname;                                                                       \
    CopyMembers(clone, process);                                                                            \
    return clone;                                                                                           \
  }                                                                                                         \
  void classname::CopyMembers(classname* dest, NiCloningProcess& process) {                                 \
    NiProperty::CopyMembers(dest, process);                                                                 \
    dest->m_uFlags = m_uFlags;                                                                              \
  }                                                                                                         \
  void classname::LoadBinary(NiNifStream& stream) { LoadSwitch(stream); }                                   \
  void classname::LinkObject(NiNifStream& stream) { NiProperty::LinkObject(stream); }                       \
  bool classname::RegisterStreamables(NiNifStream& stream) { return NiProperty::RegisterStreamables(stream); } \
  void classname::SaveBinary(NiNifStream& stream) { SaveSwitch(stream); }                                   \
  bool classname::IsEqual(NiObject* other) { return SameSwitch(other); }                                    \
  void classname::GetViewerStrings(NiViewerTextArray* strings) { AddSwitchStrings(strings, #classname, label); }

// The first argument names the class and, turned into a string, its viewer title; the second
// labels the switch value. NiDitherProperty is thus listed under its own name with a line labelled
// "m_bDither".
NI_SWITCH_PROPERTY_BODY(NiDitherProperty, "m_bDither")
NI_SWITCH_PROPERTY_BODY(NiShadeProperty, "m_bSmooth")
NI_SWITCH_PROPERTY_BODY(NiSpecularProperty, "m_bSpec")
NI_SWITCH_PROPERTY_BODY(NiWireframeProperty, "m_bWireframe")

#undef NI_SWITCH_PROPERTY_BODY

// ---- NiFogProperty ---------------------------------------------------------------------------------

NiImplementRTTI(NiFogProperty, NiProperty);
NiImplementCreate(NiFogProperty)

NiObject* NiFogProperty::CreateClone(NiCloningProcess& process) {
  NiFogProperty* clone = new NiFogProperty;
  // CopyMembers fills the new object through the whole chain, so a field added to the class but
  // not to CopyMembers would keep its constructed value in clones.
  CopyMembers(clone, process);
  return clone;
}

void NiFogProperty::CopyMembers(NiFogProperty* dest, NiCloningProcess& process) {
  NiProperty::CopyMembers(dest, process);
  // The flags are copied as one word, which keeps bits that IsEqual does not look at directly.
  dest->m_uFlags = m_uFlags;
  dest->m_fDepth = m_fDepth;
  dest->m_kColor = m_kColor;
}

void NiFogProperty::LoadBinary(NiNifStream& stream) {
  NiProperty::LoadBinary(stream);
  // The order is flags, depth, red, green, blue, exactly as SaveBinary writes it. Swapping or
  // dropping a read would shift the values after it and whatever follows this object in the
  // stream.
  stream.ReadValue(m_uFlags);
  stream.ReadValue(m_fDepth);
  stream.ReadValue(m_kColor.r);
  stream.ReadValue(m_kColor.g);
  stream.ReadValue(m_kColor.b);
}

// The fog fields are plain values with no references to other objects, so linking and registering
// need only the base work.
void NiFogProperty::LinkObject(NiNifStream& stream) { NiProperty::LinkObject(stream); }
bool NiFogProperty::RegisterStreamables(NiNifStream& stream) { return NiProperty::RegisterStreamables(stream); }

void NiFogProperty::SaveBinary(NiNifStream& stream) {
  NiProperty::SaveBinary(stream);
  stream.WriteValue(m_uFlags);
  stream.WriteValue(m_fDepth);
  stream.WriteValue(m_kColor.r);
  stream.WriteValue(m_kColor.g);
  stream.WriteValue(m_kColor.b);
}

bool NiFogProperty::IsEqual(NiObject* other) {
  if (!NiProperty::IsEqual(other)) return false;
  auto* o = static_cast<NiFogProperty*>(other);
  // Depth is compared exactly, with no tolerance, so 0.5 and 0.5001 make two properties differ.
  // The enable state and function are compared through their getters instead of as a raw flags
  // word.
  return GetFog() == o->GetFog() && m_fDepth == o->m_fDepth && GetFogFunction() == o->GetFogFunction() &&
         m_kColor == o->m_kColor;
}

void NiFogProperty::GetViewerStrings(NiViewerTextArray* strings) {
  // The position in this table is the fog function's value: 0 shows FOG_Z_LINEAR, 1 FOG_RANGE_SQ
  // and 2 FOG_VERTEX_ALPHA. A new function needs its name at the matching position and a larger
  // count in the call below.
  static const char* const names[] = {"FOG_Z_LINEAR", "FOG_RANGE_SQ", "FOG_VERTEX_ALPHA"};
  NiProperty::GetViewerStrings(strings);
  NiAddPropertyTitles(strings, ms_RTTI.GetName());
  strings->Add(NiGetViewerBoolString("Enable", GetFog()));
  strings->Add(NiGetViewerValueString("Depth", m_fDepth));
  strings->Add(NiGetViewerEnumString("Function", names, 3, GetFogFunction()));
  strings->Add(NiGetViewerColorString("Color", m_kColor));
}

// ---- NiRendererSpecificProperty --------------------------------------------------------------------

NiImplementRTTI(NiRendererSpecificProperty, NiProperty);
NiImplementCreate(NiRendererSpecificProperty)

NiObject* NiRendererSpecificProperty::CreateClone(NiCloningProcess& process) {
  NiRendererSpecificProperty* clone = new NiRendererSpecificProperty;
  CopyMembers(clone, process);
  return clone;
}

void NiRendererSpecificProperty::CopyMembers(NiRendererSpecificProperty* dest, NiCloningProcess& process) {
  // There are no fields of its own to copy here; any added later must also go into the streaming
  // and comparison functions below, which likewise only forward to the base.
  NiProperty::CopyMembers(dest, process);
}

void NiRendererSpecificProperty::LoadBinary(NiNifStream& stream) { NiProperty::LoadBinary(stream); }
void NiRendererSpecificProperty::LinkObject(NiNifStream& stream) { NiProperty::LinkObject(stream); }
bool NiRendererSpecificProperty::RegisterStreamables(NiNifStream& stream) {
  return NiProperty::RegisterStreamables(stream);
}
void NiRendererSpecificProperty::SaveBinary(NiNifStream& stream) { NiProperty::SaveBinary(stream); }
bool NiRendererSpecificProperty::IsEqual(NiObject* other) { return NiProperty::IsEqual(other); }

void NiRendererSpecificProperty::GetViewerStrings(NiViewerTextArray* strings) {
  NiProperty::GetViewerStrings(strings);
  // The title is the only text this class adds, as it has no values to list.
  NiAddPropertyTitles(strings, ms_RTTI.GetName());
}
