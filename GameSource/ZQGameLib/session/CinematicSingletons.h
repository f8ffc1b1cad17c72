// The game's cinematic singletons: the actor interface of world objects (UnitCmtInterface,
// interface kinds 0 to 2), the process's layer callback that hands animation layers to the
// scripts, and the start-up and shutdown steps that register them with the interface factories
// of the creation scene and of canvases.
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/spells/UCinematicInstance.h"

class Unit;

// Cinematics on characters (kind 0: FindUnitById), entities (1: FindEntityById) and client-side
// characters (2: FindClientManById). An object that is not found gets nothing done and the
// neutral answer. Counted, without state.
class UnitCmtInterface : public CinematicInterface {
public:
  bool PlayAnimation(uint64_t id, int32_t kind, int32_t animationId, bool& loops, float& length) override;
  void AttachEffect(uint64_t id, int32_t kind, GeEffect* effect, const char* bone, int32_t attachMode) override;
  void AttachChain(uint64_t casterId, int32_t casterKind, uint64_t targetId, int32_t targetKind, GeEffect* effect,
                   int32_t value) override;
  void DetachEffect(uint64_t id, int32_t kind, GeEffect* effect, int32_t value) override;
  bool GetPosition(uint64_t id, int32_t kind, GePoint3& out) override;
  void SetColor(uint64_t id, int32_t kind, float r, float g, float b, float a) override;
  void SetOffset(uint64_t id, int32_t kind, float x, float y, float z) override;
  void FreezeAnimation(uint64_t id, int32_t kind, bool frozen) override;
  void DeferAnimation(uint64_t id, int32_t kind, bool deferred) override;
  GeActor* GetActor(uint64_t id, int32_t kind) override;
  // The character's weapon trails.
  void StartTrail(uint64_t id) override;
  void StopTrail(uint64_t id) override;
  // Full-screen layers play only for the local player.
  void AllowScreenEffects(uint64_t id, bool& allow) override;
  void SetWeaponsVisible(uint64_t id, bool visible) override;
  // Stops the animation when it is the character's current one.
  void StopAnimation(uint64_t id, int32_t kind, int32_t animationId) override;
  // 1.0 for the local player or a missing object, 0 without a scene camera; else by the
  // distance d from the camera: 1.0 within near, 0 beyond far, (far - d) / (far - near) between.
  float GetShakeAttenuation(uint64_t id, int32_t kind, float nearDistance, float farDistance) override;
  void GetLocalPlayerPosition(GePoint3& out) override;
  bool InvolvesLocalPlayer(uint64_t id, uint64_t otherId) override;
  void GetLastHitTime(uint64_t id, float& out) override;
  void SetLastHitTime(uint64_t id, float time) override;
  // The caster's combo-battle state is 4.
  bool AcceptsConditionalLayers(uint64_t id) override;
  void GetActionState(uint64_t id, int32_t kind, int32_t& out) override;
  void RestoreActionState(uint64_t id, int32_t kind, int32_t state) override;
  // Pushes the scale as a factor over the unit's own (`Unit::PushScaleFactor`).
  void SetScale(uint64_t id, int32_t kind, float scale) override;

  // The object of the id and kind, or null.
  static ::Unit* FindObject(uint64_t id, int32_t kind);
  static CinematicInterface* Create();
};

// Animation layers (type 1) go to the scripts: "OnAnimationStart" when they start and
// "OnAnimationEnd" when they end, with the caster, the attack id, the owner key (as id records),
// the speed, the interface kind, then the layer's animation id, action mode, any-state value,
// play speed, play flag and first key's flag; the start also hands over the layer
// (a "class UAnimationLayer *" object the scripts do not own).
class CZQCMTLayerCallback : public CCMTLayerCallBack {
public:
  void OnLayerStart(UCinematicLayerInstance* layer, float time) override;
  void OnLayerUpdate(UCinematicLayerInstance* layer, float time) override {}
  void OnLayerEnd(UCinematicLayerInstance* layer, float time) override;
};

// Start-up: the interface factories (0 to 2 world objects, 4 the creation scene, 5 canvases),
// the controller target manager and the layer callback are registered. Shutdown clears the
// registrations and deletes the manager and the callback. Both may run again.
void CreateGameCinematicSingletons();
void DestroyGameCinematicSingletons();
// Hands the two steps to the application (before start-up).
void InstallGameCinematicSingletons();
