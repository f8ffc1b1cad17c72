// How a cinematic reaches the objects it plays on: the actor interface (CinematicInterface, its
// operations in their fixed order, each on an object named by a 64-bit id and an object kind),
// the actor implementation over GeActor (plain actors of canvases and of the character-creation
// scene), and the registry of interface factories by interface kind (0..5).
#pragma once
#include <cstdint>
#include <string>

#include "base/GeTypes.h"
#include "scenegraph/core/object/NiRefObject.h"

class GeActor;
class GeEffect;
class NiAVObject;

// Object kinds of the ids: 0 a character, 1 an entity, 2 a client-side character. The base
// answers neutrally everywhere (no object found). Counted.
class CinematicInterface : public NiRefObject {
public:
  // Plays the animation id; its loop flag and length come back. False when nothing played.
  virtual bool PlayAnimation(uint64_t id, int32_t kind, int32_t animationId, bool& loops, float& length) {
    return false;
  }
  // An empty (or null) bone attaches to the object itself.
  virtual void AttachEffect(uint64_t id, int32_t kind, GeEffect* effect, const char* bone, int32_t attachMode) {}
  virtual void AttachChain(uint64_t casterId, int32_t casterKind, uint64_t targetId, int32_t targetKind,
                           GeEffect* effect, int32_t value) {}
  virtual void DetachEffect(uint64_t id, int32_t kind, GeEffect* effect, int32_t value) {}
  // False when there is no such object (out untouched).
  virtual bool GetPosition(uint64_t id, int32_t kind, GePoint3& out) { return false; }
  virtual void SetColor(uint64_t id, int32_t kind, float r, float g, float b, float a) {}
  virtual void SetOffset(uint64_t id, int32_t kind, float x, float y, float z) {}
  virtual void FreezeAnimation(uint64_t id, int32_t kind, bool frozen) {}
  virtual void DeferAnimation(uint64_t id, int32_t kind, bool deferred) {}
  virtual GeActor* GetActor(uint64_t id, int32_t kind) { return nullptr; }
  virtual void StartTrail(uint64_t id) {}
  virtual void StopTrail(uint64_t id) {}
  virtual void GetEffectName(std::string& out, uint64_t id, uint64_t ownerKey) { out.clear(); }
  virtual void GetOwnerSpellInfo(uint64_t ownerKey, int32_t& count, bool& flag) {}
  // Leaves allow as it is unless full-screen layers may play for the caster.
  virtual void AllowScreenEffects(uint64_t id, bool& allow) {}
  // A material effect object, or null to remove it.
  virtual void SetMaterialEffect(uint64_t id, int32_t kind, NiAVObject* effect) {}
  virtual void SetActionValue(uint64_t id, uint32_t value) {}
  virtual void SetWeaponsVisible(uint64_t id, bool visible) {}
  virtual void StopAnimation(uint64_t id, int32_t kind, int32_t animationId) {}
  virtual float GetShakeAttenuation(uint64_t id, int32_t kind, float nearDistance, float farDistance) {
    return 1.0f;
  }
  virtual void GetLocalPlayerPosition(GePoint3& out) {}
  virtual bool InvolvesLocalPlayer(uint64_t id, uint64_t otherId) { return false; }
  virtual void GetFactor(uint32_t first, uint32_t second, float& out) {}
  virtual void GetLastHitTime(uint64_t id, float& out) {}
  virtual void SetLastHitTime(uint64_t id, float time) {}
  virtual bool AcceptsConditionalLayers(uint64_t id) { return false; }
  virtual int32_t GetQueryValue() { return 0; }
  virtual void GetActionState(uint64_t id, int32_t kind, int32_t& out) {}
  virtual void RestoreActionState(uint64_t id, int32_t kind, int32_t state) {}
  virtual void SetScale(uint64_t id, int32_t kind, float scale) {}
  virtual void Advance(uint64_t id, int32_t kind, float value) {}
  virtual void ResetObject(uint64_t id, int32_t kind) {}
};

// The interface over plain actors: every operation finds the actor of the id (the kind is
// ignored) and does nothing, or answers its neutral value, without one. Screen layers and
// conditional layers never play on actors; offset and scale are not applied.
class ActorCinematicInterface : public CinematicInterface {
public:
  bool PlayAnimation(uint64_t id, int32_t kind, int32_t animationId, bool& loops, float& length) override;
  // With a bone on an animated actor and attach mode 2 the effect's attach parameter becomes 0
  // and the bone attachment takes the value 2 (else 0).
  void AttachEffect(uint64_t id, int32_t kind, GeEffect* effect, const char* bone, int32_t attachMode) override;
  void AttachChain(uint64_t casterId, int32_t casterKind, uint64_t targetId, int32_t targetKind, GeEffect* effect,
                   int32_t value) override;
  void DetachEffect(uint64_t id, int32_t kind, GeEffect* effect, int32_t value) override;
  bool GetPosition(uint64_t id, int32_t kind, GePoint3& out) override;
  // The actor's colour and its two weapon parts'.
  void SetColor(uint64_t id, int32_t kind, float r, float g, float b, float a) override;
  void FreezeAnimation(uint64_t id, int32_t kind, bool frozen) override;
  void DeferAnimation(uint64_t id, int32_t kind, bool deferred) override;
  GeActor* GetActor(uint64_t id, int32_t kind) override;
  void SetWeaponsVisible(uint64_t id, bool visible) override;

  // The actor known under the id, or null.
  virtual GeActor* FindActor(uint64_t id) = 0;
};

// Actors of interface canvases, found through the scene module (null without one).
class CanvasActorCmtInterface : public ActorCinematicInterface {
public:
  GeActor* FindActor(uint64_t id) override;
  static CinematicInterface* Create();
};

// Interface kinds: 0 characters, 1 entities, 2 client-side characters, 3 none, 4 actors of the
// character-creation scene, 5 actors of interface canvases.
inline constexpr int32_t kCinematicInterfaceKinds = 6;
inline constexpr int32_t kCanvasInterfaceKind = 5;
// A factory returns a new interface with one reference for the caller to take.
using CinematicInterfaceFactory = CinematicInterface* (*)();
// Kinds outside 0..5 are ignored (false).
bool RegisterCinematicInterfaceFactory(int32_t kind, CinematicInterfaceFactory factory);
CinematicInterfaceFactory GetCinematicInterfaceFactory(int32_t kind);
// A new interface of the kind; null outside 0..5 or without a factory.
CinematicInterface* CreateCinematicInterface(int32_t kind);
