#include "scenegraph/core/effects/NiTextureEffect.h"

NiImplementRTTI(NiTextureEffect, NiDynamicEffect);

NiTextureEffect::NiTextureEffect(TextureType type) : m_eTextureType(type) { m_ucEffectType = TEXTURE_EFFECT; }

NiObject* NiTextureEffect::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiTextureEffect(m_eTextureType);
  CopyMembers(clone, process);
  return clone;
}

void NiTextureEffect::CopyMembers(NiTextureEffect* dest, NiCloningProcess& process) {
  NiDynamicEffect::CopyMembers(dest, process);
  dest->m_eTextureType = m_eTextureType;
}
