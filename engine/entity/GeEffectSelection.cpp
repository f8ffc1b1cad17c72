#include "engine/entity/GeEffectSelection.h"

bool GeEffectSelectionImpl::Load(const Desc& desc, bool) {
  const auto* decal = dynamic_cast<const DecalDesc*>(&desc);
  if (!decal) return false;
  m_textureFile = decal->textureFile;
  SetScale(decal->scale);
  return true;
}
