/*
 * Owns the actor of a logic object and forwards effects to it, dropping the call when either the
 * actor or the effect is null.
 */
#include "GameSource/ZQGameLib/units/AxLogicObject.h"

const AxClassDesc AxLogicObject::kClassDesc{"AxLogicObject", &MeshLoadable::kClassDesc};

AxLogicObject::~AxLogicObject() {
  delete m_actor;
  m_actor = nullptr;
}

GeActor* AxLogicObject::SetActor(GeActor* actor) {
  m_actor = actor;
  return actor;
}

void AxLogicObject::AttachEffectEx(GeEffect* effect, const char* node, uint32_t flags, int32_t value) {
  if (!m_actor || !effect) return;
  // Without flags, node and value are ignored. AttachEffect is virtual, so a subclass's override
  // receives the effect.
  if (!flags) {
    AttachEffect(effect);
    return;
  }
  GeEntityPtr held(effect);
  m_actor->AttachEffectAt(node, effect, value);
}

void AxLogicObject::AttachEffect(GeEffect* effect) {
  if (!m_actor || !effect) return;
  GeEntityPtr held(effect);
  m_actor->AttachEffect(effect);
}

void AxLogicObject::DetachEffect(GeEffect* effect) {
  if (!m_actor || !effect) return;
  GeEntityPtr held(effect);
  m_actor->DetachEffect(effect);
}
