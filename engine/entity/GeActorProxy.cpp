/*
 * Plays an actor's animation sequences through one interface, either on the actor's own manager
 * or, while riding, on a mount's. The shared queries, the foot callbacks and the geometry and
 * texture walks reach their target through GetPlayingManager and GetOwnRoot, so the two proxies
 * differ mainly in how they play, update and scale. An update first advances the managers, then
 * the scene graph roots, and submitting hands those roots to the graphics module. A play call
 * swaps the callbacks of the previous primary sequence for those of the new one. Both proxies hold
 * counted references to their managers, so a manager can outlive the proxy and must not keep its
 * receiver.
 */
#include "engine/entity/GeActorProxy.h"

#include <algorithm>
#include <cmath>

#include "base/GeGbk.h"
#include "engine/entity/GeActorKFMImpl.h"
#include "engine/entity/GeEffectImpl.h"
#include "engine/entity/GeSceneHelpers.h"
#include "engine/entity/GeTextureHelpers.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "scenegraph/animation/NiControllerSequence.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/core/scene/NiNode.h"

namespace {

using AM = NiActorManager;

// Negative ids stop here, because the cast would turn -1 into 4294967295. A null manager also
// gives null, so callers that get a sequence back may use the manager without a check of their
// own.
NiControllerSequence* SequenceOf(const NiActorManager* manager, int32_t id) {
  return manager && id >= 0 ? manager->GetSequence(uint32_t(id)) : nullptr;
}

// Speeds below the floor, and NaN, play at the floor.
float FlooredSpeed(float speed) { return speed >= GeActorProxy::kLeastSpeed ? speed : GeActorProxy::kLeastSpeed; }

// A null root or an absent graphics module counts as not visible.
bool Submit(NiAVObject* root) {
  GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
  return root && graphics && graphics->SubmitObject(root);
}

// Setting and comparing the receiver both go through this one conversion to the base pointer, so
// the two sides match.
NiActorManager::CallbackObject* Receiver(GeActorKFMImpl* actor) { return actor; }

// The key texts of the sequence that hold "foot", each once.
std::vector<std::string> FootKeys(const NiControllerSequence* sequence) {
  // Duplicates are dropped by full text, since callbacks are registered per text and not per key:
  // keys "foot_l", "foot_r", "foot_l" give two entries.
  std::vector<std::string> texts;
  const NiTextKeyExtraData* keys = sequence ? sequence->GetTextKeys() : nullptr;
  if (!keys) return texts;
  for (const NiTextKey& key : keys->Keys()) {
    const char* text = key.m_kText.c_str();
    if (!text || GbkFind(text, "foot") == std::string_view::npos) continue;
    bool seen = false;
    for (const std::string& t : texts) seen |= t == text;
    if (!seen) texts.emplace_back(text);
  }
  return texts;
}

}  // namespace

// ---- shared

bool GeActorProxy::GetSequenceInfo(int32_t id, bool& loops, float& length) const {
  // Ids are looked up on the playing manager, which is the mount's while riding. For an unknown id
  // the outputs stay untouched. Keys running from 0.5 to 2.0 give a length of 1.5.
  const NiControllerSequence* sequence = SequenceOf(GetPlayingManager(), id);
  if (!sequence) return false;
  loops = sequence->GetCycleType() == NiControllerSequence::LOOP;
  length = sequence->GetEndKeyTime() - sequence->GetBeginKeyTime();
  return true;
}

bool GeActorProxy::HasSequence(int32_t id) const { return SequenceOf(GetPlayingManager(), id) != nullptr; }

// Unlike the play calls this applies no floor: zero and negative speeds pass through, and only NaN
// and infinities are refused.
bool GeActorProxy::SetSequenceFrequency(int32_t id, float speed) {
  NiControllerSequence* sequence = SequenceOf(GetPlayingManager(), id);
  if (!sequence || !std::isfinite(speed)) return false;
  sequence->SetFrequency(speed);
  return true;
}

bool GeActorProxy::GetSequenceFrequency(int32_t id, float& speed) const {
  const NiControllerSequence* sequence = SequenceOf(GetPlayingManager(), id);
  if (!sequence) return false;
  speed = sequence->GetFrequency();
  return true;
}

// A stopped sequence still returns true with time 0, so a caller can tell it from an unknown id.
bool GeActorProxy::GetSequenceTime(int32_t id, float& time) const {
  const NiControllerSequence* sequence = SequenceOf(GetPlayingManager(), id);
  if (!sequence) return false;
  time = sequence->GetState() == NiControllerSequence::Stopped ? 0.0f : sequence->GetLastScaledTime();
  return true;
}

// Visits the own root only, which is the rider's while mounted; the mount proxy's override adds
// the mount's geometry after this.
void GeActorProxy::VisitGeometry(const std::vector<GeEntityPtr>& effects, GeGeometryVisitor visit, void* context) {
  if (!visit) return;
  VisitWeaponEffects(effects, visit, context);
  VisitGeometries(GetOwnRoot(), visit, context);
}

// The walk stops at "ArmorFxNode", so everything below that node keeps its textures. Empty child
// slots end in the null check at the top, and a null texture changes nothing.
bool GeActorProxy::ApplyTexture(NiAVObject* object, NiTexture* texture) {
  if (!object) return false;
  if (NiDynamicCast<NiGeometry>(object)) {
    if (texture) GeSetObjectBaseTexture(object, texture);
    return false;
  }
  NiNode* node = NiDynamicCast<NiNode>(object);
  if (!node || node->GetName() == "ArmorFxNode") return false;
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i) ApplyTexture(node->GetAt(i), texture);
  return false;
}

// A geometry without a base map yields null, and the search then goes on with its next sibling.
// "ArmorFxNode" is not skipped here, so a texture below it can be the one found.
NiTexture* GeActorProxy::FindTexture(NiAVObject* object) {
  if (!object) return nullptr;
  if (NiDynamicCast<NiGeometry>(object)) {
    auto* texturing = static_cast<NiTexturingProperty*>(object->GetProperty(NiProperty::TEXTURING));
    NiTexturingProperty::Map* base = texturing ? texturing->GetBaseMap() : nullptr;
    return base ? base->GetTexture() : nullptr;
  }
  NiNode* node = NiDynamicCast<NiNode>(object);
  if (!node) return nullptr;
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i)
    if (NiTexture* found = FindTexture(node->GetAt(i))) return found;
  return nullptr;
}

// The counted pointer keeps the manager alive during the loops. A negative id other than -2 has no
// sequence and so no text keys, but its three event callbacks are still registered.
// UnregisterFootCallbacks must mirror this set exactly.
void GeActorProxy::RegisterFootCallbacks(int32_t id) {
  NiActorManagerPtr manager = GetPlayingManager();
  if (id == -2 || !manager) return;
  for (const std::string& text : FootKeys(SequenceOf(manager, id)))
    manager->RegisterTextKeyCallback(AM::TEXT_KEY_EVENT, id, text.c_str());
  for (uint32_t type : {AM::ANIM_ACTIVATED, AM::ANIM_DEACTIVATED, AM::END_OF_SEQUENCE})
    manager->RegisterCallback(type, id, nullptr);
}

void GeActorProxy::UnregisterFootCallbacks(int32_t id) {
  NiActorManagerPtr manager = GetPlayingManager();
  if (id == -2 || !manager) return;
  for (const std::string& text : FootKeys(SequenceOf(manager, id)))
    manager->UnregisterTextKeyCallback(AM::TEXT_KEY_EVENT, id, text.c_str());
  for (uint32_t type : {AM::ANIM_ACTIVATED, AM::ANIM_DEACTIVATED, AM::END_OF_SEQUENCE})
    manager->UnregisterCallback(type, id, nullptr);
}

void GeActorProxy::VisitWeaponEffects(const std::vector<GeEntityPtr>& effects, GeGeometryVisitor visit,
                                      void* context) {
  if (!visit) return;
  for (const GeEntityPtr& effect : effects) {
    // The cast gives null for an empty entry as well as for an entity that is no effect, so both
    // are skipped.
    const auto* impl = dynamic_cast<const GeEffectImpl*>(effect.Get());
    if (!impl) continue;
    const int32_t type = impl->GetEffectType();
    if (type == GeEffectImpl::TYPE_WEAPON || type == GeEffectImpl::TYPE_ANIMATED_WEAPON)
      VisitGeometries(impl->GetRoot(), visit, context);
  }
}

// ---- plain proxy

GeActorProxyKfmImpl::GeActorProxyKfmImpl(NiActorManager* manager, GeActorKFMImpl* actor)
    : GeActorProxy(actor), m_manager(manager), m_root(manager ? manager->GetNIFRoot() : nullptr) {
  if (m_manager && actor) m_manager->SetCallbackObject(Receiver(actor));
}

GeActorProxyKfmImpl::~GeActorProxyKfmImpl() {
  if (!m_manager) return;
  // Every registration this proxy made goes; a receiver left on a surviving manager would
  // outlive the actor.
  NiActorManager::CallbackObject* receiver = m_actor ? Receiver(m_actor) : nullptr;
  // This has to happen in the derived destructor: the callbacks are removed through the virtual
  // GetPlayingManager, which the base class leaves pure, and m_manager is still held at this
  // point.
  if (m_primaryId != -2) UnregisterFootCallbacks(m_primaryId);
  for (int32_t id : m_secondaries) UnregisterFootCallbacks(id);
  // A different receiver installed since then is left in place. After ForgetActor there is nothing
  // to compare with, so the receiver is cleared regardless.
  if (!m_actor || m_manager->GetCallbackObject() == receiver) m_manager->SetCallbackObject(nullptr);
}

// The time is stored first because the play calls compute their start offsets from it. The manager
// runs before the root so that the scene graph update sees the new pose.
void GeActorProxyKfmImpl::Update(float time) {
  m_lastTime = time;
  if (m_manager) m_manager->Update(time);
  if (m_root) m_root->Update(time, true);
}

bool GeActorProxyKfmImpl::SubmitModel() { return Submit(m_root); }

void GeActorProxyKfmImpl::SetScale(float scale) {
  if (m_root && !std::isnan(scale)) m_root->SetScale(std::fabs(scale));
}

bool GeActorProxyKfmImpl::PlayPrimary(int32_t id, float speed, float start) {
  if (!m_manager) return false;
  // Clearing succeeds even when no primary is set; the target is only touched if there is one.
  if (id == -1) {
    if (m_primaryId != -2) UnregisterFootCallbacks(m_primaryId);
    m_primaryId = -2;
    if (m_manager->GetTargetSequence() != AM::INVALID_SEQUENCE) m_manager->SetTargetSequence(AM::INVALID_SEQUENCE);
    return true;
  }
  NiControllerSequence* sequence = SequenceOf(m_manager, id);
  if (!sequence) return false;
  // The old callbacks must go before m_primaryId is overwritten, as the id is the only record of
  // them. Playing the same id again therefore removes and re-adds its set. An unknown id has
  // already returned, leaving the current primary as it was.
  if (m_primaryId != -2) UnregisterFootCallbacks(m_primaryId);
  sequence->SetFrequency(FlooredSpeed(speed));
  m_primaryId = id;
  RegisterFootCallbacks(id);
  if (m_manager->GetTargetSequence() != id && !m_manager->SetTargetSequence(id)) return false;
  if (start != 0.0f && std::isfinite(start)) {
    // The manager is updated at the unchanged time first, so the offset is written after whatever
    // that update does with the new target. With a last time of 10 and a start of 0.5 the offset
    // is -9.5, which brings the clock back to 0.5.
    Update(m_lastTime);
    sequence->SetOffset(start - m_lastTime);
  }
  return true;
}

bool GeActorProxyKfmImpl::PlaySecondary(int32_t id, float speed, float start) {
  NiControllerSequence* sequence = SequenceOf(m_manager, id);
  if (!sequence) return false;
  sequence->SetFrequency(FlooredSpeed(speed));
  RegisterFootCallbacks(id);
  // Each id is recorded once however often it is played, so that the destructor can remove its
  // callbacks.
  if (std::find(m_secondaries.begin(), m_secondaries.end(), id) == m_secondaries.end()) m_secondaries.push_back(id);
  // A sequence still easing out, as StopSecondary leaves it for 0.2 seconds, is cut off at once so
  // that it can be activated from the start.
  if (sequence->GetState() == NiControllerSequence::FadingOut) sequence->Deactivate(0.0f, false);
  const bool activated = m_manager->ActivateSequence(uint32_t(id), 1, true, 1.0f, 0.0f, AM::INVALID_SEQUENCE);
  if (start != 0.0f && std::isfinite(start)) sequence->SetOffset(start - m_lastTime);
  return activated;
}

bool GeActorProxyKfmImpl::StopSecondary(int32_t id) {
  if (!SequenceOf(m_manager, id)) return false;
  UnregisterFootCallbacks(id);
  return m_manager->DeactivateSequence(uint32_t(id), 0.2f);
}

// ---- mount proxy

GeActorProxyRideKfmImpl::GeActorProxyRideKfmImpl(NiActorManager* ownManager, GeActorKFMImpl* actor,
                                                 NiActorManager* mountManager, int32_t initialId, float mountScale)
    : GeActorProxy(actor),
      m_ownManager(ownManager),
      m_ownRoot(ownManager ? ownManager->GetNIFRoot() : nullptr),
      m_mountManager(mountManager),
      m_initialId(initialId),
      m_mountRoot(mountManager ? mountManager->GetNIFRoot() : nullptr),
      m_mountScale(std::isfinite(mountScale) ? mountScale : 1.0f) {
  // The bones are looked up once and kept. Update relies on both, so a model lacking either one is
  // never advanced by this proxy.
  if (m_ownRoot) m_ownBip01 = m_ownRoot->GetObjectByName(NiInternedString("Bip01"));
  if (m_mountRoot) m_mountRide = m_mountRoot->GetObjectByName(NiInternedString("P_Ride"));
  PlaceMount();
  if (actor) {
    actor->CollectCollisionSpheres(actor->GetModelRoot(), m_mountRoot);
    if (m_mountManager) m_mountManager->SetCallbackObject(Receiver(actor));
  }
  // PlaceMount has already set m_gameId to the initial id, so the next PlayPrimary or the
  // destructor removes the callbacks registered here.
  RegisterFootCallbacks(m_initialId);
}

GeActorProxyRideKfmImpl::~GeActorProxyRideKfmImpl() {
  // The spheres are collected again without the mount root, replacing the constructor's pass that
  // included it. This is skipped once the actor has been forgotten.
  if (m_actor) m_actor->CollectCollisionSpheres(m_actor->GetModelRoot(), nullptr);
  if (m_mountManager) {
    if (m_gameId != -2) UnregisterFootCallbacks(m_gameId);
    m_mountManager->SetCallbackObject(nullptr);
  }
}

void GeActorProxyRideKfmImpl::PlaceMount() {
  // An initial id of -2 is passed on as the target without needing a sequence; other ids must
  // exist on the mount.
  if (m_mountManager && m_initialId != m_mountManager->GetTargetSequence() &&
      (m_initialId == -2 || SequenceOf(m_mountManager, m_initialId)))
    m_mountManager->SetTargetSequence(m_initialId);
  m_gameId = m_initialId;
  // The pose depends on m_gameId, so it is chosen after that is reset.
  ChoosePose();
  if (!m_mountRoot) return;
  if (m_ownRoot) {
    m_mountRoot->SetTranslate(m_ownRoot->GetTranslate());
    m_mountRoot->SetRotate(m_ownRoot->GetRotate());
  }
  m_mountRoot->SetScale(std::fabs(m_mountScale));
  m_mountRoot->Update(0.0f, true);
}

void GeActorProxyRideKfmImpl::ChoosePose() {
  const int32_t base = m_gameId == 100 || m_gameId == 101 ? kRidePose : kStandPose;
  // The sum is formed in 64 bits so that an extreme variant cannot overflow a signed addition.
  // With variant 3, game id 100 gives pose 2403 and game id 7 gives 2503.
  const int32_t pose = int32_t(int64_t(base) + m_rideVariant);
  if (pose == m_poseId) return;
  // The pose is remembered even if the rider has no such sequence; the rider then keeps its
  // current target, and the lookup is not repeated until the pose changes.
  m_poseId = pose;
  if (m_ownManager && pose != m_ownManager->GetTargetSequence() && SequenceOf(m_ownManager, pose))
    m_ownManager->SetTargetSequence(pose);
}

void GeActorProxyRideKfmImpl::Update(float time) {
  // These two checks cover the managers and roots too, since each bone was found through its root
  // and each root came from its manager.
  if (!m_ownBip01 || !m_mountRide) return;
  m_mountManager->Update(time);
  m_mountRoot->Update(time, true);
  m_ownManager->Update(time);
  // The mount is advanced first so that the world transform of "P_Ride" is current, and the
  // rider's manager next so that the local transform of "Bip01" is. Multiplying by the inverse of
  // the latter cancels the bone's own offset, so "Bip01" itself lands on the seat and not the
  // rider's root. Only translation and rotation are taken; the scale stays with SetScale.
  const GeTransform seat = m_mountRide->GetWorldTransform() * m_ownBip01->GetLocalTransform().Invert();
  m_ownRoot->SetTranslate(seat.translate);
  m_ownRoot->SetRotate(seat.rotation);
  m_ownRoot->Update(time, true);
}

bool GeActorProxyRideKfmImpl::SubmitModel() {
  // The rider decides: when it is not visible the mount is not submitted either, and the mount's
  // own result is ignored.
  const bool visible = Submit(m_ownRoot);
  if (visible) Submit(m_mountRoot);
  return visible;
}

void GeActorProxyRideKfmImpl::SetScale(float scale) {
  if (std::isnan(scale)) return;
  // The mount's own scale is multiplied in: a mount scale of 1.5 and a scale of 2 give the mount 3
  // and the rider 2.
  if (m_mountRoot) m_mountRoot->SetScale(std::fabs(m_mountScale * scale));
  if (m_ownRoot) m_ownRoot->SetScale(std::fabs(scale));
}

void GeActorProxyRideKfmImpl::SetRideVariant(int32_t variant) {
  m_rideVariant = variant;
  // Besides choosing the new pose, this puts the mount back on its initial sequence, whatever
  // PlayPrimary had selected.
  PlaceMount();
}

void GeActorProxyRideKfmImpl::VisitGeometry(const std::vector<GeEntityPtr>& effects, GeGeometryVisitor visit,
                                            void* context) {
  if (!visit) return;
  GeActorProxy::VisitGeometry(effects, visit, context);
  VisitGeometries(m_mountRoot, visit, context);
}

// There is no clearing form here: -1 finds no sequence and returns false like any unknown id, with
// the current sequence and its callbacks kept.
bool GeActorProxyRideKfmImpl::PlayPrimary(int32_t id, float speed, float start) {
  m_playRequested = 1;
  NiControllerSequence* sequence = SequenceOf(m_mountManager, id);
  if (!sequence) return false;
  sequence->SetFrequency(FlooredSpeed(speed));
  if (std::isfinite(start)) sequence->SetOffset(start);
  if (m_gameId != -2) UnregisterFootCallbacks(m_gameId);
  m_gameSpeed = FlooredSpeed(speed);
  m_gameId = id;
  m_gameStart = start;
  if (id != m_mountManager->GetTargetSequence()) m_mountManager->SetTargetSequence(id);
  RegisterFootCallbacks(m_gameId);
  // Must follow the change of m_gameId, so that the rider switches between the riding and standing
  // pose together with the mount.
  ChoosePose();
  // The mount keeps its own scale; SetModelScale sets it.
  return true;
}

bool GeActorProxyRideKfmImpl::PlaySecondary(int32_t id, float speed, float start) {
  m_playRequested = 1;
  NiControllerSequence* sequence = SequenceOf(m_mountManager, id);
  if (!sequence) return false;
  sequence->SetFrequency(FlooredSpeed(speed));
  if (std::isfinite(start)) sequence->SetOffset(start);
  RegisterFootCallbacks(id);
  m_mountManager->ActivateSequence(uint32_t(id), 0, false, 1.0f, 0.0f, AM::INVALID_SEQUENCE);
  return true;
}

bool GeActorProxyRideKfmImpl::StopSecondary(int32_t id) {
  // The mount is asked first, so an id known to both managers stops on the mount only. The rider's
  // branch removes no callbacks because they are registered on the playing manager, the mount's.
  // Both stop without the 0.2 second ease-out of the plain proxy.
  if (SequenceOf(m_mountManager, id)) {
    UnregisterFootCallbacks(id);
    return m_mountManager->DeactivateSequence(uint32_t(id), 0.0f);
  }
  if (SequenceOf(m_ownManager, id)) return m_ownManager->DeactivateSequence(uint32_t(id), 0.0f);
  return false;
}
