// Components that entities create with themselves, update every frame and ask to render: the
// base, the effects attached to an entity and the remembered base textures of its model.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/entity/GeEntity.h"
#include "scenegraph/core/scene/NiAVObject.h"

class NiTexture;

class GeEntityComponent {
public:
  explicit GeEntityComponent(GeEntity* entity) : m_entity(entity) {}
  virtual ~GeEntityComponent() = default;
  GeEntityComponent(const GeEntityComponent&) = delete;
  GeEntityComponent& operator=(const GeEntityComponent&) = delete;
  virtual void Update(float seconds) = 0;
  virtual void Render() = 0;
  // The own scene object when set, else the entity's scene root.
  virtual NiAVObject* GetSceneObject() const;
  virtual NiLODNode* GetSwitchNode() const { return m_entity ? m_entity->GetLODNode() : nullptr; }
  virtual void SetSceneObject(NiAVObject* object) {
    if (object != m_sceneObject) m_sceneObject = object;
  }
  GeEntity* GetEntity() const { return m_entity; }

protected:
  GeEntity* m_entity;
  NiPointer<NiAVObject> m_sceneObject;
};

// The effects attached to an entity, each counted (least form: add, remove, clear, update,
// render).
class GeEffectsComponent : public GeEntityComponent {
public:
  using GeEntityComponent::GeEntityComponent;
  ~GeEffectsComponent() override { Clear(); }
  void Add(GeEffect* effect);
  void AttachAt(const char* name, GeEffect* effect, int32_t mode);
  // Finishes the effect and drops every entry that holds it.
  void Remove(GeEffect* effect);
  void Clear();
  void Update(float seconds) override;
  // Every effect not drawn late; effects following a node of a culled entity are skipped while
  // CullActorEffect is on.
  void Render() override;
  void RenderFlagged();
  const std::vector<GeEntityPtr>& GetEffects() const { return m_effects; }

private:
  std::vector<GeEntityPtr> m_effects;
};

// Remembers the base textures of an entity's model (least form: the list).
class GeTextureChangeComponent : public GeEntityComponent {
public:
  using GeEntityComponent::GeEntityComponent;
  void Update(float) override {}
  void Render() override {}
  // Only the texture remains remembered.
  void SetRemembered(NiTexture* texture);
  const std::vector<NiPointer<NiTexture>>& GetRemembered() const { return m_remembered; }

private:
  std::vector<NiPointer<NiTexture>> m_remembered;
};
