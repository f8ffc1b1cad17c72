// The effects that show a ready-made model file: the NIF effect (spell and cinematic layers,
// pooled per file), the ground mark, the weapon with its trail and the animated weapon driven by
// an actor manager. Models come from the "Effect", "Effect" + "Marks\" and "Weapons" folders.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/entity/GeEffectImpl.h"
#include "engine/entity/GeUpdateThrottle.h"
#include "scenegraph/animation/NiActorManager.h"
#include "scenegraph/core/geometry/NiGeometryData.h"

class GeActorShderEffectComponent;
class GeEffectsComponent;
class GeShaderMapComponent;
class GeSwooshComponent;
class GeTextureChangeComponent;
class NiLODNode;
class WeaponSwooshTrail;

// Loads an effect's model on the loader thread and hands it over on the main thread, unless
// the effect was detached meanwhile; the texture name, when given, replaces the base texture of
// the model's first geometry.
class GeEffectCreateNifNodeProcedure : public GeProcedure {
public:
  GeEffectCreateNifNodeProcedure(GeEffectImpl* effect, const std::string& modelPath, const std::string& textureName);
  ~GeEffectCreateNifNodeProcedure() override;
  bool CanStart() override { return true; }
  // False once the effect was detached or released.
  bool IsValid() override;
  void Run() override;
  void Finish() override;

  NiNode* GetNode() const { return m_node; }
  const std::string& GetModelPath() const { return m_modelPath; }

private:
  GeEntityPtr m_effect;
  std::string m_modelPath;
  std::string m_textureName;
  NiPointer<NiNode> m_node;
};

class GeEffectWeaponKfmImpl;

// Builds an animated weapon's actor manager from its KFM file (and second file); the manager,
// null too, goes to the weapon whether or not it is still alive.
class GeEffectWeaponKfmCreateActorManagerProcedure : public GeProcedure {
public:
  GeEffectWeaponKfmCreateActorManagerProcedure(GeEffectWeaponKfmImpl* effect, const std::string& kfmPath,
                                               const std::string& secondPath);
  ~GeEffectWeaponKfmCreateActorManagerProcedure() override;
  bool CanStart() override { return true; }
  bool IsValid() override { return true; }
  void Run() override;
  void Finish() override;

private:
  GeEntityPtr m_effect;
  std::string m_kfmPath;
  std::string m_secondPath;
  NiPointer<NiActorManager> m_manager;
};

// Kind 0: a spell or cinematic model, following a node of its target, faded out on Stop and
// pooled per file when its description asks for it.
class GeEffectNIFImpl : public GeEffectImpl {
public:
  GeEffectNIFImpl();
  ~GeEffectNIFImpl() override;

  bool Load(const Desc& desc, bool async) override;
  void Update(float dt) override;
  void Draw() override;
  NiLODNode* GetLODNode() const override;
  int32_t GetAnimation(int32_t which) const override { return which == 0 ? m_animation : 0; }
  void SetAnimation(int32_t which, int32_t value) override;
  void Stop() override;
  bool UsesTargetNode() const override { return !m_binding.GetNodeName().empty(); }
  void OnModelLoaded(NiNode* node) override;

  // Hides (application-culled, recorded) every part whose "EffectLODLevel" is above level.
  virtual void ApplyLODLevel(int32_t level, NiAVObject* object);
  // "EffectFadeMode" 1 parts are hidden at once and recorded; parts of other modes are shown.
  void ApplyFadeModes(NiAVObject* object);
  // Lowers the fade time in real seconds and the alpha with it; finishes the effect after.
  void FadeStep(float dt);
  // The root placed on its target node (or at the position) and updated when the throttle agrees.
  void Place();

  // Geometry data whose active vertices keep an ending effect alive.
  void HoldParticleData(NiGeometryData* data);
  bool UsesCache() const { return m_useCache != 0; }
  const std::vector<NiPointer<NiAVObject>>& GetHiddenParts() const { return m_hiddenParts; }
  GeSwooshComponent* GetSwooshComponent() const { return m_swooshComponent.get(); }

protected:
  explicit GeEffectNIFImpl(int32_t type);
  void Hide(NiAVObject* object);

  int32_t m_animation = 0;
  std::unique_ptr<GeSwooshComponent> m_swooshComponent;
  NiPointer<NiLODNode> m_lodNode;
  uint8_t m_useCache = 0;
  std::vector<NiPointer<NiAVObject>> m_hiddenParts;
  std::vector<NiPointer<NiGeometryData>> m_particleData;
  GeUpdateThrottle::State m_throttle;
};

// Kind 1: a mark lying on the ground (the click-to-move marker); loaded at once only.
class GeEffectMarkImpl : public GeEffectImpl {
public:
  GeEffectMarkImpl();
  ~GeEffectMarkImpl() override;

  // False when the model is not there when the call returns (a queued load or a missing file).
  bool Load(const Desc& desc, bool async) override;
  void Update(float dt) override;
  void SetVisible(bool visible) override;
  void SetScale(float scale) override;
  void SetPosition(const GePoint3& position) override { PlaceOnGround(position); }
  // Lies on the map's ground normal at the point, 15 above the given height.
  void PlaceOnGround(const GePoint3& position);

  static constexpr float kLift = 15.0f;

private:
  void RestartControllers();
};

// Kind 4: a weapon model, with a trail between its "swoosh_01" and "swoosh_02" nodes when the
// description names a trail texture.
class GeEffectWeaponImpl : public GeEffectImpl {
public:
  GeEffectWeaponImpl();
  ~GeEffectWeaponImpl() override;

  bool Load(const Desc& desc, bool async) override;
  void Update(float dt) override;
  void Draw() override;
  GeActorShderEffectComponent* GetShaderEffectComponent() override { return m_shaderEffect.get(); }
  GeShaderMapComponent* GetShaderMapComponent() override { return m_shaderMaps.get(); }
  void SetSwooshEnabled(uint8_t on) override;
  // A texture name puts that texture on the model; an empty name or a missing texture restores.
  void SetReplaceTexture(const char* file) override;
  void AttachEffect(const GeEntityPtr& effect) override { AttachEffectAt(nullptr, effect); }
  void DetachEffect(const GeEntityPtr& effect) override;
  // The effect bound to the named node of this weapon's root.
  void AttachEffectAt(const char* node, const GeEntityPtr& effect);
  void OnModelLoaded(NiNode* node) override;

  WeaponSwooshTrail* GetTrail() const { return m_trail.get(); }
  bool IsSwooshEnabled() const { return m_swoosh != 0; }
  GeTextureChangeComponent* GetTextureChange() const { return m_textureChange.get(); }
  GeEffectsComponent* GetEffects() const { return m_effects.get(); }

protected:
  explicit GeEffectWeaponImpl(int32_t type);
  void MakeTrail(const std::string& texture, float threshold, float lifetime);

  std::unique_ptr<WeaponSwooshTrail> m_trail;
  std::unique_ptr<GeTextureChangeComponent> m_textureChange;
  std::unique_ptr<GeActorShderEffectComponent> m_shaderEffect;
  std::unique_ptr<GeShaderMapComponent> m_shaderMaps;
  std::unique_ptr<GeEffectsComponent> m_effects;
};

// Kind 5: a weapon animated by an actor manager built from its KFM file; a sequence asked for
// before the manager exists is played when it arrives.
class GeEffectWeaponKfmImpl : public GeEffectWeaponImpl {
public:
  static constexpr int32_t kNoSequence = -2;

  GeEffectWeaponKfmImpl();
  ~GeEffectWeaponKfmImpl() override;

  bool Load(const Desc& desc, bool async) override;
  void Update(float dt) override;
  int32_t GetAnimation(int32_t which) const override { return which == 0 ? m_sequence : 0; }
  void SetAnimation(int32_t which, int32_t id) override;
  void OnActorManagerLoaded(NiActorManager* manager);

  NiActorManager* GetActorManager() const { return m_manager; }

private:
  NiPointer<NiActorManager> m_manager;
  int32_t m_sequence = kNoSequence;
};
