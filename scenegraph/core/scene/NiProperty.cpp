/*
 * Runs a property's controllers and keeps sets of current properties, one slot per type code,
 * filled from a process-wide table of defaults. A state copies that table when built or reset, so
 * a changed default does not reach states that already exist.
 */
#include "scenegraph/core/scene/NiProperty.h"

NiImplementRTTI(NiProperty, NiObjectNET);

void NiProperty::Update(float time) {
  for (NiTimeController* c = GetControllers(); c; c = c->GetNext()) c->Update(time);
}

namespace {

// Each non-null entry owns one reference, taken and dropped by hand in SetDefaultProperty.
NiProperty* g_defaults[NiProperty::MAX_TYPES] = {};

}  // namespace

NiPropertyState::NiPropertyState() { Reset(); }

NiPropertyState::NiPropertyState(const NiPropertyState& other) : NiRefObject() {
  for (int32_t i = 0; i < NiProperty::MAX_TYPES; ++i) m_aspProps[i] = other.m_aspProps[i];
}

NiPropertyState::~NiPropertyState() {
  for (int32_t i = NiProperty::MAX_TYPES - 1; i >= 0; --i) m_aspProps[i] = nullptr;
}

void NiPropertyState::SetProperty(NiProperty* property) {
  if (!property) return;
  const int32_t type = property->GetType();
  if (type >= 0 && type < NiProperty::MAX_TYPES) m_aspProps[type] = property;
}

void NiPropertyState::Reset() {
  for (int32_t i = 0; i < NiProperty::MAX_TYPES; ++i) m_aspProps[i] = g_defaults[i];
}

void NiPropertyState::Clear() {
  for (int32_t i = NiProperty::MAX_TYPES - 1; i >= 0; --i) m_aspProps[i] = nullptr;
}

void NiPropertyState::SetDefaultProperty(int32_t type, NiProperty* property) {
  if (type < 0 || type >= NiProperty::MAX_TYPES) return;
  // The new reference comes before the release of the old one, so setting the same property again
  // cannot destroy it in between.
  if (property) property->AddReference();
  NiProperty* old = g_defaults[type];
  g_defaults[type] = property;
  if (old) old->Release();
}

NiProperty* NiPropertyState::GetDefaultProperty(int32_t type) {
  return type >= 0 && type < NiProperty::MAX_TYPES ? g_defaults[type] : nullptr;
}

void NiPropertyState::ReleaseDefaultProperties() {
  for (int32_t i = NiProperty::MAX_TYPES - 1; i >= 0; --i) SetDefaultProperty(i, nullptr);
}
