#include "ui/framework/GeAnimationControlObject.h"

#include "engine/screen/GeScreenObject.h"
#include "ui/framework/GeUIEffectPlayerLink.h"
#include "ui/framework/GeUIModuleImpl.h"

GeUIEffectController* GeAnimationControlObject::GetController() {
  if (!m_pkAnchorObject) return nullptr;
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  GeUIEffectPlayerLink* player = module ? module->GetEffectPlayer() : nullptr;
  return player ? player->FindController(m_pkAnchorObject) : nullptr;
}

void GeAnimationControlObject::SetControlTransform(float first, float scale, float offsetX, float offsetY) {
  GeUIAnimTransform& t = m_kTransform;
  switch (m_iMode) {
    case GE_ANIM_UNDRIVEN:
      t.offsetX = 0.0f;
      t.offsetY = 0.0f;
      t.factor = 1.0f;
      t.scale = 1.0f;
      break;
    case GE_ANIM_ABSOLUTE:
      t.factor = first;
      t.scale = scale;
      t.offsetX = offsetX;
      t.offsetY = offsetY;
      break;
    case GE_ANIM_RELATIVE:
      t.offsetX = m_fBaseOffsetX + offsetX;
      t.offsetY = m_fBaseOffsetY + offsetY;
      t.scale = m_fBaseScale * scale;
      t.factor = first;
      break;
    default: break;
  }
  OnTransformChanged();
}

void GeAnimationControlObject::RecordBaseValues() {
  SetBaseValues(m_kTransform.offsetX, m_kTransform.offsetY, m_kTransform.factor, m_kTransform.scale);
}

void GeAnimationControlObject::ScaleRectAbout(const GeUIAnimTransform& t, GeRect& r) {
  GeScaleRectAbout(GeQuadTransform{t.centerX, t.centerY, t.offsetX, t.offsetY, t.factor, t.scale}, r);
}
