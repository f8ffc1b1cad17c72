// The layer-instance kinds of a running cinematic: events, animation, effects, trails,
// characters, sound, decals, camera shake, beams, screen blur and colour, outlines and shader
// swaps, each acting at start, per update, at end and on stop; and the world they reach beside
// the actor interface (entity, audio and post-process modules, scene camera, highlighter).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/spells/UCinematicInstance.h"
#include "engine/entity/GeEntity.h"

class GeAudioModule;
class GeEntityModule;
class GePostProcessGroup;
class GeSceneCamera;
class NiAVObject;

// What layers reach outside the actor interface. The base goes to the engine's modules when
// they exist (never creating one) and does nothing without them.
class CinematicLayerWorld {
public:
  virtual ~CinematicLayerWorld() = default;
  virtual GeEntityModule* GetEntityModule();
  virtual GeAudioModule* GetAudioModule();
  virtual GePostProcessGroup* GetPostProcessGroup();
  virtual GeSceneCamera* GetSceneCamera();
  // The effect detail level 0..2 of the display options.
  virtual int32_t GetEffectDetailLevel();
  // A world point on the scene camera's view, (0, 0) bottom left to (1, 1) top right.
  virtual bool ProjectToView(const GePoint3& point, float& x, float& y);
  virtual void SetHighlight(GeActor* actor, float r, float g, float b, float a, bool oneShot);
  virtual void RemoveHighlight(GeActor* actor);
  virtual void RegisterBumpNodes(const void* owner, NiAVObject* root);
  // A material effect model under the "Effect" folder; null when it cannot be loaded.
  virtual NiPointer<NiAVObject> LoadMaterialEffect(const std::string& name);
};
// The world the layers use (never null); tests set their own, null restores the engine's.
CinematicLayerWorld& GetCinematicLayerWorld();
void SetCinematicLayerWorld(CinematicLayerWorld* world);

// The layer instance of a layer's kind for the owner; a plain layer instance for the residue
// kind.
UCinematicLayerInstance* CreateCinematicLayerInstance(const UCinematicLayer* layer, UCinematicDataInstance* owner);

// "%s_%d%s": the part of path before its last "." (after the last folder), "_", n and the rest;
// path itself for n 0. Cut to a path's length on a character boundary.
std::string CinematicVariantName(const std::string& path, int32_t n);
// A data name that stays under its folder: relative, every part a plain file name.
bool IsCinematicFolderName(const std::string& name);

class UEventLayerInstance : public UCinematicLayerInstance {
public:
  using UCinematicLayerInstance::UCinematicLayerInstance;
  void Init() override;
  bool IsActive() const override;
  void OnStart(float t) override;
};

class UAnimationLayerInstance : public UCinematicLayerInstance {
public:
  using UCinematicLayerInstance::UCinematicLayerInstance;
  void Init() override;
  bool IsActive() const override;
  void OnUpdate(float t) override;
  void Stop() override;

  bool loops = false;
  bool applied = false;
  float animationLength = 10.0f;
};

class UEffectLayerInstance : public UCinematicLayerInstance {
public:
  using UCinematicLayerInstance::UCinematicLayerInstance;
  ~UEffectLayerInstance() override;
  void Init() override;
  bool IsActive() const override;
  void OnStart(float t) override;
  void OnUpdate(float t) override;
  void OnEnd(float t) override;
  void Stop() override;
  bool IsFinished(float elapsed) const override;
  void ApplyVisibility() override;

  // The owner's hit-effect gate; false leaves the layer without effect.
  bool PassesHitGate();

  GeEntityPtr effect;
  std::string effectPath;
  std::string boneName;
  bool firstUpdate = true;
  bool loops = false;
  float effectLength = 60.0f;
  float effectScale = 1.0f;
  GePoint3 randomOffset;
  GePoint3 capturedPosition;
  GeMatrix3 capturedRotation;
  bool lengthQueried = false;

private:
  void Create();
  void QueryLength();
  void DropEffect();
};

class UTrailLayerInstance : public UCinematicLayerInstance {
public:
  using UCinematicLayerInstance::UCinematicLayerInstance;
  void Init() override;
  bool IsActive() const override;
  void OnStart(float t) override;
  void OnEnd(float t) override;
};

class UCharacterLayerInstance : public UCinematicLayerInstance {
public:
  using UCinematicLayerInstance::UCinematicLayerInstance;
  ~UCharacterLayerInstance() override;
  void Init() override;
  bool IsActive() const override;
  void OnStart(float t) override;
  void OnUpdate(float t) override;
  void OnEnd(float t) override;
  // Resets the caster, once.
  void Stop() override;

  bool materialApplied = false;
  std::string materialName;
  int32_t savedActionState = 0;

private:
  bool m_reset = false;
};

class UAudioLayerInstance : public UCinematicLayerInstance {
public:
  using UCinematicLayerInstance::UCinematicLayerInstance;
  ~UAudioLayerInstance() override;
  void Init() override;
  bool IsActive() const override;
  void OnStart(float t) override;
  void OnUpdate(float t) override;
  void Stop() override;

  int32_t soundHandle = -1;
  int32_t soundKind = 16;

private:
  // The owner's position, or the caster's when that is zero; divided by 100.
  GePoint3 SoundPosition();
  void StopSound();
};

class UDecalLayerInstance : public UCinematicLayerInstance {
public:
  using UCinematicLayerInstance::UCinematicLayerInstance;
  ~UDecalLayerInstance() override;
  void Init() override;
  bool IsActive() const override;
  // Creates the decal, hidden, at the owner's origin (the caster's position when zero).
  void SetCaster(uint64_t id) override;
  void OnStart(float t) override;
  void OnUpdate(float t) override;
  void OnEnd(float t) override;
  void Stop() override;

  GeEntityPtr effect;
  std::string textureName;

private:
  void DropEffect();
};

class UCameraLayerInstance : public UCinematicLayerInstance {
public:
  using UCinematicLayerInstance::UCinematicLayerInstance;
  void Init() override;
  bool IsActive() const override;
  void OnStart(float t) override;
  void OnUpdate(float t) override;
  void OnEnd(float t) override;
  void Stop() override;

  float translationPhase[3] = {0.0f, 0.0f, 0.0f};
  float rotationPhase[3] = {0.0f, 0.0f, 0.0f};
};

// A chain layer's instance: a beam from the caster to the target.
class UChainLayerInstance : public UCinematicLayerInstance {
public:
  using UCinematicLayerInstance::UCinematicLayerInstance;
  ~UChainLayerInstance() override;
  void Init() override;
  bool IsActive() const override;
  // Creates the beam, hidden, and binds it between the two; nothing without owner.
  virtual void SetEnds(uint64_t caster, uint64_t target);
  void OnStart(float t) override;
  void OnUpdate(float t) override;
  void OnEnd(float t) override;
  void Stop() override;

  GeEntityPtr effect;
  std::string texture;
  std::string startBone;
  std::string endBone;
  uint64_t chainCasterId = 0;
  uint64_t targetId = 0;

private:
  void DropEffect();
};

class UScreenFoldoverLayerInstance : public UCinematicLayerInstance {
public:
  static constexpr int32_t kPostEffect = 5;
  using UCinematicLayerInstance::UCinematicLayerInstance;
  ~UScreenFoldoverLayerInstance() override;
  void Init() override;
  bool IsActive() const override;
  void OnStart(float t) override;
  void OnUpdate(float t) override;
  void OnEnd(float t) override;
  void Stop() override;
};

class UScreenColorizeLayerInstance : public UCinematicLayerInstance {
public:
  UScreenColorizeLayerInstance(const UCinematicLayer* layer, UCinematicDataInstance* owner);
  ~UScreenColorizeLayerInstance() override;
  void Init() override;
  bool IsActive() const override;
  void OnStart(float t) override;
  void OnUpdate(float t) override;
  void OnEnd(float t) override;
  void Stop() override;

  int32_t postEffect = -1;  // 6 mode 0, 7 mode 1
};

class UHighLightLayerInstance : public UCinematicLayerInstance {
public:
  using UCinematicLayerInstance::UCinematicLayerInstance;
  void Init() override;
  bool IsActive() const override;
  void OnStart(float t) override;
  void OnUpdate(float t) override;
  void OnEnd(float t) override;
  void Stop() override;

private:
  void Add();
};

class UShaderLayerInstance : public UCinematicLayerInstance {
public:
  static constexpr const char* kDefaultShader = "default shader";
  using UCinematicLayerInstance::UCinematicLayerInstance;
  void Init() override;
  bool IsActive() const override;
  void OnStart(float t) override;
  void OnUpdate(float t) override;
  void OnEnd(float t) override;
  // Restores the default shader, once.
  void Stop() override;

private:
  void Apply();
  bool m_restored = false;
};

// The shader layer's targets: the actor its interface finds for the caster, then the actor's two
// links, null ones included (three entries); empty without an interface or an actor.
std::vector<GeEntity*> CollectShaderLayerTargets(const UShaderLayerInstance& layer);
