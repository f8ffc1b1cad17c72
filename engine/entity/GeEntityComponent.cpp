#include "engine/entity/GeEntityComponent.h"

#include <algorithm>

#include "scenegraph/core/render/NiTexture.h"

NiAVObject* GeEntityComponent::GetSceneObject() const {
  if (m_sceneObject) return m_sceneObject;
  return m_entity ? m_entity->GetSceneRoot() : nullptr;
}

void GeEffectsComponent::Add(GeEffect* effect) {
  if (effect) m_effects.emplace_back(effect);
}

void GeEffectsComponent::AttachAt(const char* name, GeEffect* effect, int32_t mode) {
  if (!effect) return;
  effect->SetTarget(m_entity);
  effect->SetTargetNodeName(name);
  effect->SetAttachMode(mode);
  Add(effect);
}

void GeEffectsComponent::Remove(GeEffect* effect) {
  if (!effect) return;
  effect->SetState(2);
  effect->SetAlive(false);
  if (effect->GetTarget() == m_entity) effect->SetTarget(nullptr);
  m_effects.erase(std::remove_if(m_effects.begin(), m_effects.end(),
                                 [effect](const GeEntityPtr& e) { return e.Get() == effect; }),
                  m_effects.end());
}

void GeEffectsComponent::Clear() {
  std::vector<GeEntityPtr> effects;
  effects.swap(m_effects);
  for (GeEntityPtr& effect : effects) {
    if (!effect) continue;
    effect->SetState(2);
    effect->SetAlive(false);
    // An effect kept elsewhere must not point at an entity that may be gone.
    if (effect->GetTarget() == m_entity) effect->SetTarget(nullptr);
  }
}

void GeEffectsComponent::Update(float seconds) {
  // A snapshot: an effect's update may attach or detach others.
  const std::vector<GeEntityPtr> effects = m_effects;
  for (const GeEntityPtr& effect : effects)
    if (effect) effect->Update(seconds);
}

void GeEffectsComponent::Render() {
  if (!m_entity) return;
  const std::vector<GeEntityPtr> effects = m_effects;
  for (const GeEntityPtr& effect : effects) {
    if (!effect) continue;
    if (m_entity->IsCulled() && CullActorEffect && effect->UsesTargetNode()) continue;
    if (effect->IsDrawnLate()) continue;
    effect->Draw();
  }
}

void GeEffectsComponent::RenderFlagged() {
  const std::vector<GeEntityPtr> effects = m_effects;
  for (const GeEntityPtr& effect : effects)
    if (effect && effect->IsDrawnLate()) effect->Draw();
}

void GeTextureChangeComponent::SetRemembered(NiTexture* texture) {
  m_remembered.clear();
  m_remembered.emplace_back(texture);
}
