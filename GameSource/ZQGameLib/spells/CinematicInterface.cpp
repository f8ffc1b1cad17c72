/*
 * Carries a cinematic's operations out on plain actors and keeps the table that creates an
 * interface for a kind. Each actor operation first resolves its id through the virtual FindActor,
 * so a subclass supplies only that lookup. The canvas version asks the scene module on each call
 * and keeps no actor pointer of its own. Creation goes from the kind to a registered factory,
 * which must be in the table beforehand.
 */
#include "GameSource/ZQGameLib/spells/CinematicInterface.h"

#include "engine/entity/GeEntity.h"
#include "engine/scene/GeSceneModule.h"

namespace {
// Zero-initialised before dynamic initialisers run, so a factory registered from one is not
// overwritten later. A null slot means the kind has no factory.
CinematicInterfaceFactory g_factories[kCinematicInterfaceKinds] = {};
}  // namespace

// ---- actors

bool ActorCinematicInterface::PlayAnimation(uint64_t id, int32_t, int32_t animationId, bool& loops, float& length) {
  // Without an actor the call short-circuits, and loops and length keep whatever the caller put in
  // them.
  GeActor* actor = FindActor(id);
  return actor && actor->PlayAnimation(animationId, loops, length);
}

void ActorCinematicInterface::AttachEffect(uint64_t id, int32_t, GeEffect* effect, const char* bone,
                                           int32_t attachMode) {
  GeActor* actor = FindActor(id);
  if (!actor || !effect) return;
  if (!bone || !*bone) {
    actor->AttachEffect(effect);
    return;
  }
  int32_t value = 0;
  if (actor->IsAnimated() && attachMode == 2) {
    effect->SetFadeTime(0.0f);  // the attach parameter
    value = 2;
  }
  actor->AttachEffectToBone(bone, effect, value);
}

// Both ends must exist before the effect is touched, so a missing target leaves no half-configured
// beam. The caster holds the attachment, so detaching needs the caster's id.
void ActorCinematicInterface::AttachChain(uint64_t casterId, int32_t, uint64_t targetId, int32_t, GeEffect* effect,
                                          int32_t) {
  GeActor* caster = FindActor(casterId);
  GeActor* target = FindActor(targetId);
  if (!caster || !target || !effect) return;
  effect->SetTarget(caster);     // the beam's source
  effect->SetEndTarget(target);  // and its target
  caster->AttachEffect(effect);
}

void ActorCinematicInterface::DetachEffect(uint64_t id, int32_t, GeEffect* effect, int32_t) {
  GeActor* actor = FindActor(id);
  if (actor && effect) actor->DetachEffect(effect);
}

bool ActorCinematicInterface::GetPosition(uint64_t id, int32_t, GePoint3& out) {
  GeActor* actor = FindActor(id);
  if (!actor) return false;
  out = actor->GetPosition();
  return true;
}

void ActorCinematicInterface::SetColor(uint64_t id, int32_t, float r, float g, float b, float a) {
  GeActor* actor = FindActor(id);
  if (!actor) return;
  actor->SetColor(r, g, b, a);
  // The weapons are separate parts and get the colour on their own; either slot may be empty.
  for (int32_t i = 0; i < 2; ++i)
    if (GeActorPart* weapon = actor->GetWeaponPart(i)) weapon->SetColor(r, g, b, a);
}

void ActorCinematicInterface::FreezeAnimation(uint64_t id, int32_t, bool frozen) {
  if (GeActor* actor = FindActor(id)) actor->FreezeAnimation(frozen);
}

void ActorCinematicInterface::DeferAnimation(uint64_t id, int32_t, bool deferred) {
  if (GeActor* actor = FindActor(id)) actor->DeferSequences(deferred);
}

GeActor* ActorCinematicInterface::GetActor(uint64_t id, int32_t) { return FindActor(id); }

void ActorCinematicInterface::SetWeaponsVisible(uint64_t id, bool visible) {
  GeActor* actor = FindActor(id);
  if (!actor) return;
  for (int32_t i = 0; i < 2; ++i)
    if (GeActorPart* weapon = actor->GetWeaponPart(i)) weapon->SetVisible(visible);
}

GeActor* CanvasActorCmtInterface::FindActor(uint64_t id) {
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  return scene ? scene->FindCanvasActor(id) : nullptr;
}

CinematicInterface* CanvasActorCmtInterface::Create() { return new CanvasActorCmtInterface; }

// ---- registry

bool RegisterCinematicInterfaceFactory(int32_t kind, CinematicInterfaceFactory factory) {
  if (kind < 0 || kind >= kCinematicInterfaceKinds) return false;
  g_factories[kind] = factory;
  return true;
}

CinematicInterfaceFactory GetCinematicInterfaceFactory(int32_t kind) {
  return kind >= 0 && kind < kCinematicInterfaceKinds ? g_factories[kind] : nullptr;
}

CinematicInterface* CreateCinematicInterface(int32_t kind) {
  CinematicInterfaceFactory factory = GetCinematicInterfaceFactory(kind);
  return factory ? factory() : nullptr;
}
