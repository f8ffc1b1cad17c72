// Components that entities create with themselves, update every frame and ask to render: the
// base, the blade trails of a model, the effects attached to an entity and the remembered base
// textures of its model.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/entity/GeEntity.h"
#include "engine/entity/SwooshTrail.h"
#include "scenegraph/core/scene/NiAVObject.h"
#include "scenegraph/core/system/NiGlobalStringTable.h"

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
  // The entity's own and the set scene object's release happen with the component.
  GeEntity* GetEntity() const { return m_entity; }

protected:
  GeEntity* m_entity;
  NiPointer<NiAVObject> m_sceneObject;
};

// Blade trails found by bone pairs "effect1_L"/"effect1_R" to "effect3_L"/"effect3_R" in the
// current model (each child of a level-of-detail node has its own), built on the second update.
class GeSwooshComponent : public GeEntityComponent {
public:
  explicit GeSwooshComponent(GeEntity* entity = nullptr);
  ~GeSwooshComponent() override;
  void Update(float seconds) override;
  // The mesh of every active trail goes to the current camera's visible set.
  void Render() override;
  void BuildTrails(NiAVObject* root);
  void CreateTrail(NiNode* node, const char* left, const char* right);
  void SetDepthTest(uint8_t on) { m_depthTest = on; }
  const std::vector<std::unique_ptr<SwooshTrail>>& GetTrails() const { return m_trails; }

private:
  std::vector<std::unique_ptr<SwooshTrail>> m_trails;
  int32_t m_updates = 0;
  // The trail bones' extra-data names, interned when the first trail is made: most components
  // never make one, and an effect is made and dropped with every spell.
  NiInternedString m_durationName;
  NiInternedString m_blendModeName;
  NiInternedString m_textureNameUpper;
  NiInternedString m_textureNameLower;
  uint8_t m_depthTest = 1;
};

// The effects attached to an entity, each counted; the same effect may be listed twice.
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
  // The weapon kinds and the effects drawn with their owner.
  void RenderWeapons();
  const std::vector<GeEntityPtr>& GetEffects() const { return m_effects; }

private:
  std::vector<GeEntityPtr> m_effects;
};

// Remembers, replaces and restores the base textures of a model's textured geometries, in
// traversal order; the subtree named "ArmorFxNode" keeps its own.
class GeTextureChangeComponent : public GeEntityComponent {
public:
  using GeEntityComponent::GeEntityComponent;
  void Update(float) override {}
  void Render() override {}
  void RememberTextures(NiAVObject* node);
  void ApplyTexture(NiAVObject* node, NiTexture* texture);
  // The remembered textures back in order, as far as the list goes.
  void RestoreTextures(NiAVObject* node);
  // Only the texture remains remembered.
  void SetRemembered(NiTexture* texture);
  const std::vector<NiPointer<NiTexture>>& GetRemembered() const { return m_remembered; }

private:
  std::vector<NiPointer<NiTexture>> m_remembered;
};
