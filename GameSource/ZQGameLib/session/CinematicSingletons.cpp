/*
 * Lets cinematics act on world objects and passes the start and end of animation layers to Lua.
 * The interface methods name their objects by id, and the object is looked up again on each call,
 * so nothing is cached and a unit may vanish between two calls. InstallGameCinematicSingletons
 * hands over the create and destroy steps; create registers the factories, the controller target
 * manager and the layer callback, and destroy takes the registrations back. The two unique_ptrs
 * own the manager and the callback while the registrations are bare pointers, so a registration
 * has to go before its object does.
 */
#include "GameSource/ZQGameLib/session/CinematicSingletons.h"

#include <cmath>
#include <iterator>
#include <memory>

#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/session/CreateCharCinematics.h"
#include "GameSource/ZQGameLib/session/CtrlTargetManager.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/spells/UCinematicManager.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/units/Man.h"
#include "engine/entity/GeEntity.h"
#include "engine/modules/GeCinematicSingletons.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/scene/GeSceneCamera.h"
#include "engine/scene/GeSceneModule.h"
#include "engine/scriptbind/ScriptBindByName.h"
#include "scenegraph/core/scene/NiCamera.h"

namespace {

std::unique_ptr<CZQCMTLayerCallback> g_layerCallback;
std::unique_ptr<CZQCtrlTargetManager> g_targetManager;

// Null both for an id that finds no unit and for a unit without an actor, so callers need a single
// test.
GeActor* ActorOf(uint64_t id, int32_t kind) {
  Unit* unit = UnitCmtInterface::FindObject(id, kind);
  return unit ? unit->GetActor() : nullptr;
}

// Characters only (kind 0), for the operations that take no kind.
Unit* CharacterOf(uint64_t id) { return UnitCmtInterface::FindObject(id, 0); }

// Goes over weapon parts 0 and 1 of a character's actor. A slot without a weapon part is passed
// over, so a character with one weapon or none needs no special case.
void SetTrail(uint64_t id, bool on) {
  GeActor* actor = ActorOf(id, 0);
  if (!actor) return;
  for (int32_t i = 0; i < 2; ++i)
    if (GeActorPart* weapon = actor->GetWeaponPart(i)) weapon->SetSwooshEnabled(on ? 1 : 0);
}

// The main player id is tested for 0 first; otherwise id 0 would count as the local player
// whenever there is no main player.
bool IsLocalPlayer(uint64_t id) {
  const uint64_t local = GetMainPlayerId();
  return local != 0 && id == local;
}

// The layer as a pointer the scripts do not own.
bool PushLayerPointer(lua_State* L, const void* layer, const char* typeName) {
  return ScriptPushObjectByTypeName(L, const_cast<void*>(layer), typeName, 0);
}

// With withLayer the layer itself goes last.
void CallAnimationScript(const char* function, UCinematicLayerInstance* instance, bool withLayer) {
  // The type test has to come before the cast below, since static_cast does not check that the
  // layer really is a UAnimationLayer. Layers of another type are dropped without a script call.
  if (!instance || !instance->layer || instance->layer->GetType() != 1 || !instance->owner) return;
  const auto* layer = static_cast<const UAnimationLayer*>(instance->layer);
  const UCinematicDataInstance* owner = instance->owner;
  const AxIdType caster = AxIdType::FromValue(owner->casterId);
  const AxIdType attack = AxIdType::FromValue(owner->attackId);
  const AxIdType key = AxIdType::FromValue(owner->ownerKey);
  using ge_lua_detail::ToValue;
  // The order here is the argument order the Lua functions receive. The empty last slot is
  // reserved for the layer, so a value added before it also moves the layer's position in
  // OnAnimationStart.
  GeLuaValue values[] = {ToValue(GeLuaCopy<AxIdType>{caster, "struct AxIdType *"}),
                         ToValue(GeLuaCopy<AxIdType>{attack, "struct AxIdType *"}),
                         ToValue(GeLuaCopy<AxIdType>{key, "struct AxIdType *"}),
                         ToValue(owner->speed),
                         ToValue(owner->interfaceKind),
                         ToValue(layer->animationId),
                         ToValue(layer->actionMode),
                         ToValue(layer->anyState),
                         ToValue(layer->speed),
                         ToValue(layer->playFlag),
                         ToValue(layer->GetFirstKeyFlag()),
                         GeLuaValue{}};
  // Filled by hand because the layer is handed over through PushLayerPointer as the object itself,
  // unlike the three ids, which are wrapped as copies.
  GeLuaValue& last = values[std::size(values) - 1];
  last.kind = GeLuaValue::kObject;
  last.object = layer;
  last.typeName = "class UAnimationLayer *";
  last.pushCopy = &PushLayerPointer;
  // The array has 12 slots. With the layer the count is 12; without it the count is 11, which
  // leaves the filled last slot out of the call.
  const int count = static_cast<int>(std::size(values)) - (withLayer ? 0 : 1);
  GeLuaCall(function).InvokeValues(values, count, nullptr, nullptr);
}

}  // namespace

// ---- world objects

Unit* UnitCmtInterface::FindObject(uint64_t id, int32_t kind) {
  // A kind outside 0 to 2, such as the creation scene's 4, yields null and is then handled like an
  // object that was not found.
  switch (kind) {
    case 0: return FindUnitById(id);
    case 1: return FindEntityById(id);
    case 2: return FindClientManById(id);
    default: return nullptr;
  }
}

CinematicInterface* UnitCmtInterface::Create() { return new UnitCmtInterface; }

bool UnitCmtInterface::PlayAnimation(uint64_t id, int32_t kind, int32_t animationId, bool& loops, float& length) {
  GeActor* actor = ActorOf(id, kind);
  return actor && actor->PlayAnimation(animationId, loops, length);
}

void UnitCmtInterface::AttachEffect(uint64_t id, int32_t kind, GeEffect* effect, const char* bone, int32_t attachMode) {
  // Mode 1: the companion of the owner of the id (the local player's own for its id).
  if (attachMode == 1) {
    const MainWorldState* world = MainWorldState::Instance();
    const ShikigamiMng* companions = world ? world->GetShikigamiManager() : nullptr;
    if (Shikigami* companion = companions && effect ? companions->FindByOwner(id) : nullptr)
      companion->AttachEffect(effect);
    // Mode 1 ends here even when no companion was found, so the effect does not fall back to the
    // actor. The kind and the bone play no part in this mode.
    return;
  }
  GeActor* actor = ActorOf(id, kind);
  if (!actor || !effect) return;
  // A null and an empty bone name are treated alike: the effect goes on the actor without a bone.
  if (!bone || !*bone) actor->AttachEffect(effect);
  else actor->AttachEffectToBone(bone, effect, 0);
}

void UnitCmtInterface::AttachChain(uint64_t casterId, int32_t casterKind, uint64_t targetId, int32_t targetKind,
                                   GeEffect* effect, int32_t) {
  GeActor* caster = ActorOf(casterId, casterKind);
  GeActor* target = ActorOf(targetId, targetKind);
  // Both ends must be found before the effect is touched, so a chain with one end missing is not
  // attached at all. The caster is the starting point and also the actor that carries the effect.
  if (!caster || !target || !effect) return;
  effect->SetTarget(caster);
  effect->SetEndTarget(target);
  caster->AttachEffect(effect);
}

void UnitCmtInterface::DetachEffect(uint64_t id, int32_t kind, GeEffect* effect, int32_t) {
  GeActor* actor = ActorOf(id, kind);
  if (actor && effect) actor->DetachEffect(effect);
}

bool UnitCmtInterface::GetPosition(uint64_t id, int32_t kind, GePoint3& out) {
  Unit* unit = FindObject(id, kind);
  if (!unit) return false;
  out = unit->GetPosition();
  return true;
}

void UnitCmtInterface::SetColor(uint64_t id, int32_t kind, float r, float g, float b, float a) {
  if (Unit* unit = FindObject(id, kind)) unit->SetColor(GeColor{r, g, b, a});
}

void UnitCmtInterface::SetOffset(uint64_t id, int32_t kind, float x, float y, float z) {
  if (GeActor* actor = ActorOf(id, kind)) actor->SetPositionOffset(GePoint3{x, y, z});
}

void UnitCmtInterface::FreezeAnimation(uint64_t id, int32_t kind, bool frozen) {
  if (GeActor* actor = ActorOf(id, kind)) actor->FreezeAnimation(frozen);
}

void UnitCmtInterface::DeferAnimation(uint64_t id, int32_t kind, bool deferred) {
  if (GeActor* actor = ActorOf(id, kind)) actor->DeferSequences(deferred);
}

GeActor* UnitCmtInterface::GetActor(uint64_t id, int32_t kind) { return ActorOf(id, kind); }

void UnitCmtInterface::StartTrail(uint64_t id) { SetTrail(id, true); }
void UnitCmtInterface::StopTrail(uint64_t id) { SetTrail(id, false); }

// The flag is overwritten in both cases, whatever the caller had put in it.
void UnitCmtInterface::AllowScreenEffects(uint64_t id, bool& allow) { allow = IsLocalPlayer(id); }

void UnitCmtInterface::SetWeaponsVisible(uint64_t id, bool visible) {
  Unit* unit = CharacterOf(id);
  if (!unit) return;
  if (visible) unit->ShowWeapons();
  else unit->HideWeapons();
}

void UnitCmtInterface::StopAnimation(uint64_t id, int32_t kind, int32_t animationId) {
  GeActor* actor = ActorOf(id, kind);
  // The comparison keeps a late stop from cutting off a sequence that has since taken over: a stop
  // for 12 while 15 is playing does nothing.
  if (actor && actor->GetCurrentSequence() == animationId) actor->StopSequence();
}

float UnitCmtInterface::GetShakeAttenuation(uint64_t id, int32_t kind, float nearDistance, float farDistance) {
  // The order of the tests settles the mixed cases: the local player gets 1.0 even without a
  // camera, and a missing unit gets 0 when there is no camera but 1.0 when there is one.
  if (IsLocalPlayer(id)) return 1.0f;
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  GeSceneCameraImpl* camera = scene ? scene->GetSceneCamera() : nullptr;
  const NiCamera* view = camera ? camera->GetNiCamera() : nullptr;
  if (!view) return 0.0f;
  Unit* unit = FindObject(id, kind);
  if (!unit) return 1.0f;
  const GePoint3 eye = view->GetWorldLocation();
  const GePoint3& at = unit->GetPosition();
  const float dx = at.x - eye.x, dy = at.y - eye.y, dz = at.z - eye.z;
  const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
  if (d < nearDistance) return 1.0f;
  // With near 10 and far 30, a distance of 15 gives (30 - 15) / (30 - 10) = 0.75. When near equals
  // far, a distance of exactly that value would divide by zero, so it yields 0 instead.
  if (d <= farDistance) return farDistance > nearDistance ? (farDistance - d) / (farDistance - nearDistance) : 0.0f;
  return 0.0f;
}

void UnitCmtInterface::GetLocalPlayerPosition(GePoint3& out) {
  // Without a main player the output keeps the caller's value, so the caller has to set it
  // beforehand.
  if (Unit* player = FindUnitById(GetMainPlayerId())) out = player->GetPosition();
}

bool UnitCmtInterface::InvolvesLocalPlayer(uint64_t id, uint64_t otherId) {
  return IsLocalPlayer(id) || IsLocalPlayer(otherId);
}

void UnitCmtInterface::GetLastHitTime(uint64_t id, float& out) {
  // A dynamic_cast of null gives null, so one test covers both a missing character and a unit that
  // is not a Man. The output is then left as it was.
  if (auto* man = dynamic_cast<Man*>(CharacterOf(id))) out = man->GetCinematicValue();
}

void UnitCmtInterface::SetLastHitTime(uint64_t id, float time) {
  if (auto* man = dynamic_cast<Man*>(CharacterOf(id))) man->SetCinematicValue(time);
}

bool UnitCmtInterface::AcceptsConditionalLayers(uint64_t id) {
  const AxComboBattleData* combo = FindComboBattleData(id);
  return combo && combo->GetState() == 4;
}

void UnitCmtInterface::GetActionState(uint64_t id, int32_t kind, int32_t& out) {
  // Entities (kind 1) are refused here and in RestoreActionState alike, and the output then stays
  // untouched.
  if (kind != 0 && kind != 2) return;
  if (auto* man = dynamic_cast<Man*>(FindObject(id, kind))) out = man->GetActionStateId();
}

void UnitCmtInterface::RestoreActionState(uint64_t id, int32_t kind, int32_t state) {
  if (kind != 0 && kind != 2) return;
  if (auto* man = dynamic_cast<Man*>(FindObject(id, kind))) man->SetActionState(state);
}

// A factor over the unit's own scale for its next update: a cast never loses the scale its
// appearance gave it.
void UnitCmtInterface::SetScale(uint64_t id, int32_t kind, float scale) {
  if (Unit* unit = FindObject(id, kind)) unit->PushScaleFactor(scale);
}

// ---- layer callback

void CZQCMTLayerCallback::OnLayerStart(UCinematicLayerInstance* layer, float) {
  CallAnimationScript("OnAnimationStart", layer, true);
}

void CZQCMTLayerCallback::OnLayerEnd(UCinematicLayerInstance* layer, float) {
  CallAnimationScript("OnAnimationEnd", layer, false);
}

// ---- start-up and shutdown

void CreateGameCinematicSingletons() {
  // One factory serves all three kinds, because UnitCmtInterface has no state and the kind comes
  // as an argument where it matters.
  for (int32_t kind = 0; kind <= 2; ++kind) RegisterCinematicInterfaceFactory(kind, &UnitCmtInterface::Create);
  RegisterCinematicInterfaceFactory(CreateCharCinematics::kInterfaceKind, &CreateCharacterCmtInterface::Create);
  RegisterCinematicInterfaceFactory(kCanvasInterfaceKind, &CanvasActorCmtInterface::Create);
  // A second run keeps the existing objects and registers them again, so pointers handed out
  // earlier stay valid.
  if (!g_targetManager) g_targetManager = std::make_unique<CZQCtrlTargetManager>();
  SetCtrlTargetManager(g_targetManager.get());
  if (!g_layerCallback) g_layerCallback = std::make_unique<CZQCMTLayerCallback>();
  SetCMTLayerCallback(g_layerCallback.get());
}

void DestroyGameCinematicSingletons() {
  // A manager registered by someone else in the meantime is left in place. The game's own is
  // unregistered before the reset, or the registration would point at a deleted object; the layer
  // callback below follows the same order.
  if (GetCtrlTargetManager() == g_targetManager.get()) SetCtrlTargetManager(nullptr);
  g_targetManager.reset();
  SetCinematicManager(nullptr);
  if (GetCinematicLayerCallback() == g_layerCallback.get()) SetCMTLayerCallback(nullptr);
  g_layerCallback.reset();
  // Covers the whole range of kinds, so a factory registered elsewhere for one of them is cleared
  // too.
  for (int32_t kind = 0; kind < kCinematicInterfaceKinds; ++kind) RegisterCinematicInterfaceFactory(kind, nullptr);
}

void InstallGameCinematicSingletons() {
  // Creates nothing yet: the singletons come into being when the create hook is called.
  GeCinematicSingletonHooks hooks;
  hooks.create = &CreateGameCinematicSingletons;
  hooks.destroy = &DestroyGameCinematicSingletons;
  SetCinematicSingletonHooks(hooks);
}
