/*
 * Implements the layer kinds that the factory creates by type number: events, animations, effects,
 * sounds, decals, camera shake, chains, screen effects, highlights and shaders. Init works out a
 * kind's length in seconds from its keys or from the played resource, and the base class then
 * calls the start, update and end methods at the matching times. Updates of keyed kinds sample the
 * layer data at the time since the base start and write the result to an effect, the caster's
 * interface or a post effect. Engine modules are reached through one replaceable world object, and
 * each may be absent. Stop and the destructors give back what a layer holds.
 */
#include "GameSource/ZQGameLib/spells/UCinematicLayerKinds.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "GameSource/ZQGameLib/spells/UCinematicLayers.h"
#include "GameSource/ZQGameLib/spells/UCinematicManager.h"
#include "base/GeGbk.h"
#include "engine/config/PathManager.h"
#include "engine/entity/GeActorProperty.h"
#include "engine/entity/GeEntityModule.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "engine/graphics/GePostProcessGroup.h"
#include "engine/modules/GeAudioModule.h"
#include "engine/modules/GeOptionModule.h"
#include "engine/scene/GeBumpEffectHelper.h"
#include "engine/scene/GeScene.h"
#include "engine/scene/GeSceneCamera.h"
#include "engine/scene/GeSceneModule.h"
#include "engine/util/GeLog.h"
#include "engine/util/GeRandom.h"
#include "scenegraph/core/scene/NiAVObject.h"
#include "scenegraph/core/scene/NiCamera.h"
#include "scenegraph/core/scene/NiMath.h"

namespace {

constexpr float kEndless = static_cast<float>(UCinematicLayer::kEndlessSeconds);
constexpr size_t kMaxPathBytes = 259;
constexpr float kDegrees = 3.14159265358979f / 180.0f;

CinematicLayerWorld g_engineWorld;
// Replaces the engine world while set. It is not owned, so whoever sets it must reset it before
// destroying the object.
CinematicLayerWorld* g_world = nullptr;

bool HasKeys(const UCinematicLayerInstance& self) { return self.layer && !self.layer->keys.empty(); }
// Front and back stand for first and last in time, so the keys must be stored in time order.
float FirstKeyTime(const UCinematicLayer* layer) {
  return layer && !layer->keys.empty() ? layer->keys.front()->time : 0.0f;
}
float LastKeyTime(const UCinematicLayer* layer) {
  return layer && !layer->keys.empty() ? layer->keys.back()->time : 0.0f;
}
// An exact zero vector stands for a position that was not set: sounds and decals then ask the
// interface for the caster's position.
bool IsZero(const GePoint3& p) { return p.x == 0.0f && p.y == 0.0f && p.z == 0.0f; }
bool IsAllOnes(uint64_t id) { return id == kNoCinematicInstance; }

// The type number guards the static_cast, so the number passed must be the one that belongs to L.
// A null layer or another type gives null, which the callers test.
template <class L>
const L* LayerAs(const UCinematicLayerInstance& self, uint32_t type) {
  return self.layer && self.layer->GetType() == type ? static_cast<const L*>(self.layer) : nullptr;
}

// Gives an empty pointer when the entity module is absent or creation fails. Layers then go on
// without an effect, so each use of one needs a null test.
GeEntityPtr CreateEffect(const GeEffect::Desc& desc, bool visible) {
  GeEntityModule* entity = GetCinematicLayerWorld().GetEntityModule();
  if (!entity) return {};
  GeEntityPtr made = entity->CreateEffect(desc, 1);
  if (made) made->SetVisible(visible);
  return made;
}

GeMatrix3 DegreesToRotation(const float (&degrees)[3]) {
  return GeFromEulerAnglesXYZ(degrees[0] * kDegrees, degrees[1] * kDegrees, degrees[2] * kDegrees);
}

void SetPostParameter(GePostProcess* effect, const char* name, const void* data, uint32_t bytes) {
  effect->SetShaderValue(name, bytes, data);
}

GePostProcess* FindPostEffect(int32_t kind) {
  GePostProcessGroup* group = GetCinematicLayerWorld().GetPostProcessGroup();
  return group ? group->FindEffect(kind) : nullptr;
}

// A negative kind is ignored, which lets the colorize layer pass its -1 for an unknown mode.
// Turning an effect off leaves it in the group, merely disabled.
void EnablePostEffect(int32_t kind, bool on) {
  if (kind < 0) return;
  GePostProcessGroup* group = GetCinematicLayerWorld().GetPostProcessGroup();
  if (!group) return;
  if (on) group->AddEffect(kind);
  group->SetEffectEnabled(kind, on);
}

}  // namespace

// ---- world

GeEntityModule* CinematicLayerWorld::GetEntityModule() { return GeEntityModuleImpl::Peek(); }
GeAudioModule* CinematicLayerWorld::GetAudioModule() { return GeAudioModuleImpl::Peek(); }
GePostProcessGroup* CinematicLayerWorld::GetPostProcessGroup() {
  GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
  return graphics ? graphics->GetPostProcessGroup() : nullptr;
}
GeSceneCamera* CinematicLayerWorld::GetSceneCamera() {
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  return scene ? scene->GetSceneCamera() : nullptr;
}
int32_t CinematicLayerWorld::GetEffectDetailLevel() { return CurrentEffectLODLevel; }
// Returns false without a camera and leaves x and y as the caller set them, so they may be used
// only on true.
bool CinematicLayerWorld::ProjectToView(const GePoint3& point, float& x, float& y) {
  GeSceneCamera* camera = GetSceneCamera();
  NiCamera* view = camera ? camera->GetNiCamera() : nullptr;
  return view && view->ProjectToScreen(point, x, y, 1e-5f);
}
void CinematicLayerWorld::SetHighlight(GeActor* actor, float r, float g, float b, float a, bool oneShot) {
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  if (GeSceneMapImpl* map = scene ? scene->GetSceneMap() : nullptr) map->SetHighlight(actor, r, g, b, a, oneShot);
}
void CinematicLayerWorld::RemoveHighlight(GeActor* actor) {
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  if (GeSceneMapImpl* map = scene ? scene->GetSceneMap() : nullptr) map->RemoveHighlight(actor);
}
void CinematicLayerWorld::RegisterBumpNodes(const void* owner, NiAVObject* root) {
  GeSceneCamera* camera = GetSceneCamera();
  GeBumpEffectHelper::RegisterBumpNodes(owner, camera ? camera->GetNiCamera() : nullptr, root);
}
// The name is tested before the Effect folder is put in front of it, and a refused name loads
// nothing. Without a path manager the bare name is used.
NiPointer<NiAVObject> CinematicLayerWorld::LoadMaterialEffect(const std::string& name) {
  GeEntityModule* entity = GetEntityModule();
  PathManager* paths = PathManager::Peek();
  if (!entity || !IsCinematicFolderName(name)) return nullptr;
  return entity->LoadModel((std::string(paths ? paths->GetFolder("Effect") : "") + name).c_str());
}

// Looked up on each call, so a replacement also takes effect for layers that are already running.
// Setting null brings the engine world back.
CinematicLayerWorld& GetCinematicLayerWorld() { return g_world ? *g_world : g_engineWorld; }
void SetCinematicLayerWorld(CinematicLayerWorld* world) { g_world = world; }

// ---- names

std::string CinematicVariantName(const std::string& path, int32_t n) {
  std::string out;
  // Number 0 is the plain name. With n = 3, "fx\a.b\ring.dds" becomes "fx\a.b\ring_3.dds", and a
  // file part without a dot gets "_3" at its end.
  if (n == 0) {
    out = path;
  } else {
    // The last "." of the file part, found on character boundaries.
    size_t dot = std::string::npos;
    // Steps over double-byte characters whole, because the second byte of a GBK character can
    // equal a backslash. Taken for a separator, it would discard the dot found so far.
    for (size_t i = 0; i < path.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(path[i]);
      if (c >= 0x81 && c <= 0xFE && i + 1 < path.size()) {
        ++i;
        continue;
      }
      // A separator forgets the dot, so one in a folder name is not taken for the start of an
      // extension.
      if (c == '.') dot = i;
      else if (c == '\\' || c == '/') dot = std::string::npos;
    }
    char number[16];
    std::snprintf(number, sizeof number, "_%d", n);
    if (dot == std::string::npos) out = path + number;
    else out = path.substr(0, dot) + number + path.substr(dot);
  }
  // The cut comes after the number is inserted, so an overlong path loses its end, which may
  // include the extension.
  return std::string(GbkCut(out, kMaxPathBytes));
}

// Splits at both separators and requires each piece to be a plain file name: "a\b/c.nif" is tested
// as "a", "b" and "c.nif". One refused piece refuses the whole name.
bool IsCinematicFolderName(const std::string& name) {
  if (name.empty()) return false;
  for (std::string_view part : GbkSplit(name, '\\'))
    for (std::string_view piece : GbkSplit(part, '/'))
      if (!GbkIsPlainFileName(piece)) return false;
  return true;
}

// ---- factory

UCinematicLayerInstance* CreateCinematicLayerInstance(const UCinematicLayer* layer, UCinematicDataInstance* owner) {
  // The numbers must agree with those given to LayerAs in each kind, or its data lookup returns
  // null and the layer does nothing useful. A null layer and types without a case, such as 11, get
  // the base class, whose edge methods are empty. The result is a fresh uncounted object that the
  // caller must put in a NiPointer.
  switch (layer ? layer->GetType() : ~0u) {
    case 0: return new UEventLayerInstance(layer, owner);
    case 1: return new UAnimationLayerInstance(layer, owner);
    case 2: return new UEffectLayerInstance(layer, owner);
    case 3: return new UTrailLayerInstance(layer, owner);
    case 4: return new UCharacterLayerInstance(layer, owner);
    case 5: return new UAudioLayerInstance(layer, owner);
    case 6: return new UDecalLayerInstance(layer, owner);
    case 7: return new UCameraLayerInstance(layer, owner);
    case 8: return new UChainLayerInstance(layer, owner);
    case 9: return new UScreenFoldoverLayerInstance(layer, owner);
    case 10: return new UScreenColorizeLayerInstance(layer, owner);
    case 12: return new UHighLightLayerInstance(layer, owner);
    case 13: return new UShaderLayerInstance(layer, owner);
    default: return new UCinematicLayerInstance(layer, owner);
  }
}

// ---- event

void UEventLayerInstance::Init() {
  const auto* events = LayerAs<UEventLayer>(*this, 0);
  // With a single key the end equals the start, so both edges fire in the same update. That is
  // enough here, since the event is sent at the start.
  length = events && events->endless ? kEndless : LastKeyTime(layer);
  ComputeTimes();
}

// Requiring a key keeps the edge methods from running on an empty key list. Most kinds below
// repeat this test for the same reason.
bool UEventLayerInstance::IsActive() const { return UCinematicLayerInstance::IsActive() && HasKeys(*this); }

// Sends the first key alone; later keys only lengthen the layer. Key kinds other than 0 and 3 send
// nothing.
void UEventLayerInstance::OnStart(float) {
  if (!owner || !owner->callback || !HasKeys(*this)) return;
  const auto* key = dynamic_cast<const UEventKeyData*>(layer->keys.front().Get());
  if (!key) return;
  // The receiver may stop the cinematic or replace the callback during the call. The counted
  // pointer and the copied name keep both valid until it returns.
  NiPointer<UCinematicDataInstance::CallbackObject> callback = owner->callback;
  const std::string name = key->name;
  if (key->kind == 0) {
    // The receiver gets a pointer to this local copy, so it must read the target before returning
    // and not keep the address.
    const uint64_t target = owner->targetId;
    callback->OnEventKey(name.c_str(), &target, key->values[1], key->values[2], key->values[3]);
  } else if (key->kind == 3) {
    callback->OnReleaseKey(name.c_str(), key->values[0], key->values[1], key->values[2], key->values[3]);
  }
}

// ---- animation

void UAnimationLayerInstance::Init() {
  // A single key plays for the animation's own length: key at 0.5 and length 1.2 end at 1.7. With
  // more keys the last one sets the end. Runs again from OnUpdate once the real length is known.
  if (layer && layer->keys.size() == 1) length = loops ? kEndless : FirstKeyTime(layer) + animationLength;
  else length = LastKeyTime(layer);
  ComputeTimes();
}

bool UAnimationLayerInstance::IsActive() const { return UCinematicLayerInstance::IsActive() && HasKeys(*this); }

// Tries to play on each update until the interface accepts, then the applied flag prevents a
// restart. The loop flag and length are known only after that, so Init must run again to move the
// end.
void UAnimationLayerInstance::OnUpdate(float) {
  const auto* animation = LayerAs<UAnimationLayer>(*this, 1);
  if (applied || !interface || !animation) return;
  bool loopFlag = false;
  float played = 0.0f;
  if (!interface->PlayAnimation(casterId, objectKind, static_cast<int32_t>(animation->animationId), loopFlag,
                                played)) {
    Init();
    return;
  }
  loops = loopFlag;
  // The length is taken only if the new end is still ahead of the last update. An end behind
  // lastTime would never meet the end edge's test, and OnEnd would not run. Base 10, key 0 and
  // length 1.2 end at 11.2, which is refused when lastTime is already 11.5.
  if (!loops && std::isfinite(played) && lastTime < baseStart + FirstKeyTime(layer) + played) animationLength = played;
  applied = true;
  Init();
}

void UAnimationLayerInstance::Stop() {
  UCinematicLayerInstance::Stop();
  const auto* animation = LayerAs<UAnimationLayer>(*this, 1);
  if (interface && animation) interface->StopAnimation(casterId, objectKind, static_cast<int32_t>(animation->animationId));
}

// ---- effect

UEffectLayerInstance::~UEffectLayerInstance() { DropEffect(); }

// Detaches while the pointer is still held, because the interface needs the effect to find it.
// Clearing the pointer makes a second call from the destructor harmless.
void UEffectLayerInstance::DropEffect() {
  if (!effect) return;
  if (interface) interface->DetachEffect(casterId, objectKind, effect.Get(), 0);
  effect = nullptr;
}

void UEffectLayerInstance::Init() {
  // With several keys a non-looping effect ends at the earlier of its last key and its own end:
  // keys at 0.5 and 3 with an effect of 1.2 give 1.7. A looping one has no end of its own, so the
  // last key decides.
  const size_t keys = layer ? layer->keys.size() : 0;
  if (keys == 1) length = loops ? kEndless : FirstKeyTime(layer) + effectLength;
  else if (loops) length = LastKeyTime(layer);
  else length = std::fmin(LastKeyTime(layer), FirstKeyTime(layer) + effectLength);
  ComputeTimes();
}

bool UEffectLayerInstance::IsActive() const { return UCinematicLayerInstance::IsActive() && HasKeys(*this); }

// Decides whether an effect is shown at all. Above detail level 0, or when no attack is attached,
// it passes at once. At level 0 an attack's effect needs the local player involved and must not
// follow the caster's previous hit too closely.
bool UEffectLayerInstance::PassesHitGate() {
  if (!owner) return false;
  if (GetCinematicLayerWorld().GetEffectDetailLevel() > 0) return true;
  if (IsAllOnes(owner->attackId)) return true;
  if (!interface) return false;
  const bool involved = interface->InvolvesLocalPlayer(casterId, owner->attackId);
  float lastHit = 0.0f;
  interface->GetLastHitTime(casterId, lastHit);
  bool stored = false;
  // With a last hit at 5.00, an effect at 5.05 is too close and one at 5.20 is stored as the new
  // hit. The time is stored even when the local player is not involved.
  if (lastTime - lastHit > 0.1f) {
    interface->SetLastHitTime(casterId, lastTime);
    owner->hitShown = true;
    stored = true;
  }
  // hitShown belongs to the instance, so once one of its effects has passed the time limit, its
  // other effects pass as well.
  return involved && (stored || owner->hitShown);
}

void UEffectLayerInstance::OnStart(float) {
  if (!PassesHitGate()) return;
  Create();
}

// Runs in a fixed order: settle the file name, test it, create the effect, read its length, attach
// it. An early return leaves the effect null and the updates do nothing.
void UEffectLayerInstance::Create() {
  const auto* data = LayerAs<UEffectLayer>(*this, 2);
  if (!owner || !data) return;
  effectPath = data->effectFile;
  // A name from the interface belongs to the target when there is no attack and to the caster when
  // there is one. It comes without extension, so the suffix and ".nif" follow.
  if (effectPath.empty() || data->nameByCaster) {
    if (!interface) return;
    interface->GetEffectName(effectPath, IsAllOnes(owner->attackId) ? owner->targetId : casterId, owner->ownerKey);
    effectPath += data->nameSuffix;
    effectPath += ".nif";
  }
  // A count of 4 asks for a number from 0 to 3, where 0 means the unnumbered file. The limit keeps
  // a huge count from turning negative in the cast.
  if (data->randomVariant && data->variantCount > 0) {
    const int32_t n = RandomInRange(0, static_cast<int32_t>(std::min<uint32_t>(data->variantCount, 0x7FFF)) - 1);
    effectPath = CinematicVariantName(effectPath, n);
  }
  effectPath = std::string(GbkCut(effectPath, kMaxPathBytes));
  // Tested last so that the check also covers the interface's name, the suffix and the variant
  // number.
  if (!IsCinematicFolderName(effectPath)) return;
  boneName = data->bone;

  bool visible = true;
  if (owner->visibilityMode == 1) visible = false;
  else if (owner->visibilityMode == 2 && interface && interface->InvolvesLocalPlayer(casterId, owner->attackId))
    visible = false;
  if (data->particle) {
    GeEffect::NifParticleDesc desc;
    desc.modelFile = effectPath;
    desc.streakFactor = data->particleFactor;
    effect = CreateEffect(desc, visible);
  } else {
    GeEffect::NifDesc desc;
    desc.modelFile = effectPath;
    desc.drawWithOwner = 0;
    desc.drawLate = 0;
    desc.sharedModel = 1;
    effect = CreateEffect(desc, visible);
  }
  if (!effect) return;
  effect->SetSpeed(owner->speed);  // the time scale
  int32_t count = 0;
  bool spellFlag = false;
  if (interface) interface->GetOwnerSpellInfo(owner->ownerKey, count, spellFlag);
  QueryLength();
  // The root is requested with an empty bone name. That happens when the layer names no bone, or
  // when there is no attack and the owner's spell info sets its flag.
  const bool atRoot = boneName.empty() || (IsAllOnes(owner->attackId) && spellFlag);
  if (interface)
    interface->AttachEffect(casterId, objectKind, effect.Get(), atRoot ? "" : boneName.c_str(),
                            static_cast<int32_t>(data->attachMode));
  effect->SetVisible(true);
  // Drawn once per created effect and separately for each axis, then added to the layer's offset
  // on each update, so the effect is displaced but does not jitter.
  if (data->randomOffset) {
    randomOffset.x = RandomFloatInRange(data->randomMinimum, data->randomMaximum);
    randomOffset.y = RandomFloatInRange(data->randomMinimum, data->randomMaximum);
    randomOffset.z = RandomFloatInRange(data->randomMinimum, data->randomMaximum);
  }
}

// Does its work once, although both Create and OnUpdate call it. The final Init moves the end to
// the length just read.
void UEffectLayerInstance::QueryLength() {
  if (lengthQueried || !effect) return;
  lengthQueried = true;
  bool loopFlag = false;
  float range = 0.0f;
  if (effect->GetAnimationInfo(0, loopFlag, range)) {  // the time range
    loops = loopFlag;
    // Guarded like the animation length: an end already behind lastTime would lose the end edge.
    if (!loops && std::isfinite(range) && lastTime < baseStart + FirstKeyTime(layer) + range) effectLength = range;
  }
  const auto* data = LayerAs<UEffectLayer>(*this, 2);
  if (data && data->registerBumpNodes)
    if (NiAVObject* root = effect->GetSceneRoot()) GetCinematicLayerWorld().RegisterBumpNodes(effect.Get(), root);
  Init();
}

// Places the effect anew on each update from the owner's transform, the attach node, the layer's
// offset and rotation, and the sampled key.
void UEffectLayerInstance::OnUpdate(float t) {
  const auto* data = LayerAs<UEffectLayer>(*this, 2);
  if (!effect || !data) return;
  QueryLength();
  GePoint3 origin;
  GeMatrix3 ownerRotation;
  float ownerScale = 1.0f;
  if (owner) {
    origin = owner->origin;
    ownerRotation = owner->rotation;
    ownerScale = owner->scale;
  }
  const GePoint3 offset = GePoint3{data->offset[0], data->offset[1], data->offset[2]} + randomOffset;
  const GeMatrix3 layerRotation = DegreesToRotation(data->rotation);
  NiAVObject* node = effect->FindTargetSubNode(boneName.c_str());  // the attach node
  // Capture freezes the node's position, rotation or both as they were at the first update that
  // finds the node, and stops the effect from following that part. Without a node the flag stays
  // set and a later update tries again.
  if (firstUpdate && owner && node) {
    if (data->capturePosition && data->captureRotation) {
      capturedRotation = node->GetWorldRotate();
      capturedPosition = node->GetWorldTranslate();
      effect->SetFollowFlags(0, 0, 0);
      firstUpdate = false;
    } else if (data->captureRotation) {
      capturedRotation = node->GetWorldRotate();
      effect->SetFollowRotation(0);
      firstUpdate = false;
    } else if (data->capturePosition) {
      capturedPosition = node->GetWorldTranslate();
      effect->SetFollowPosition(0);
      firstUpdate = false;
    }
  }
  if (!data->ignoreBoneScale) effect->SetFollowScale(1);
  // Without keepRotation the captured rotation is dropped here, so it must be reset before the
  // position and base rotation below use it.
  if (!data->keepRotation) capturedRotation.MakeIdentity();

  GePoint3 position;
  if (!node) position = origin + ownerRotation * offset;
  else if (data->capturePosition) position = origin + (capturedRotation * ownerRotation) * offset;
  else position = origin + node->GetWorldScale() * ((node->GetWorldRotate() * ownerRotation) * offset);
  // Applied to a point from right to left: the layer's own rotation first, then the captured one,
  // then the owner's. Changing the order changes the result.
  const GeMatrix3 base = ownerRotation * capturedRotation * layerRotation;
  const float factor = data->scale * ownerScale;

  UEffectKeyData key;
  // Key times count from the base start, not from the first key: with base 10, local time 11.5
  // samples at 1.5. The other keyed kinds sample the same way.
  data->Sample(t - baseStart, key);
  // A captured position takes no key offset, so the effect stays at its spot while its rotation
  // and scale still follow the keys.
  if (!data->capturePosition)
    position += factor * (base * GePoint3{key.offset[0], key.offset[1], key.offset[2]});
  // With a captured point of (100, 0, 0), no origin or rotation and an offset of (0, 0, 10), the
  // effect lands at (100, 0, 10).
  position += capturedPosition;

  effect->SetPosition(position);                         // the translate
  effect->SetRotation(base * DegreesToRotation(key.rotation));  // the rotate
  // The scale is uniform and uses the key's first component. Layer scale 2, owner scale 1.5, key
  // 0.5 and effect scale 1 give 1.5.
  effect->SetScale(effectScale * factor * key.scale[0]);
  effect->SetVisible(key.visible);
  effect->SetStreakScale(data->particleFactor * key.particleSetting);  // the particle factor
  ApplyVisibility();
}

void UEffectLayerInstance::ApplyVisibility() {
  if (effect) effect->SetVisible(visible);
}

void UEffectLayerInstance::OnEnd(float) {
  if (!effect) return;
  effect->SetVisible(false);
  DropEffect();
}

// Asks the effect to stop but keeps it attached. A stopped layer gets no end edge any more, so the
// detach follows in the destructor.
void UEffectLayerInstance::Stop() {
  UCinematicLayerInstance::Stop();
  if (effect) effect->Stop();  // fades out
}

// An effect in state 2 ends the layer before its length has run out. Other cases go to the base
// test, where a stopped layer counts as finished.
bool UEffectLayerInstance::IsFinished(float elapsed) const {
  if (!layer) return true;
  if (stopped && !effect) return true;
  if (effect && effect->GetState() == 2) return true;
  return UCinematicLayerInstance::IsFinished(elapsed);
}

// ---- trail

void UTrailLayerInstance::Init() {
  const auto* trail = LayerAs<UTrailLayer>(*this, 3);
  // The keys set when the trail begins and the layer's duration how long it lasts: first key 0.2
  // and duration 1 end at 1.2.
  if (trail && !trail->keys.empty()) length = FirstKeyTime(layer) + trail->duration;
  ComputeTimes();
}

bool UTrailLayerInstance::IsActive() const { return UCinematicLayerInstance::IsActive() && HasKeys(*this); }
void UTrailLayerInstance::OnStart(float) {
  if (interface) interface->StartTrail(casterId);
}
void UTrailLayerInstance::OnEnd(float) {
  if (interface) interface->StopTrail(casterId);
}

// ---- character

UCharacterLayerInstance::~UCharacterLayerInstance() { UCharacterLayerInstance::Stop(); }

void UCharacterLayerInstance::Init() {
  const auto* character = LayerAs<UCharacterLayer>(*this, 4);
  length = character && character->endless ? kEndless : LastKeyTime(layer);
  if (character) materialName = character->materialEffect;
  ComputeTimes();
}

bool UCharacterLayerInstance::IsActive() const { return UCinematicLayerInstance::IsActive() && HasKeys(*this); }

// Remembers the action state before any update changes it, so that Stop can put it back.
void UCharacterLayerInstance::OnStart(float) {
  if (interface) interface->GetActionState(casterId, objectKind, savedActionState);
}

// Writes the sampled key to the caster through the interface on each update. These changes stay on
// the actor after the layer ends unless Stop undoes them, so a new one here needs its counterpart
// there.
void UCharacterLayerInstance::OnUpdate(float t) {
  const auto* data = LayerAs<UCharacterLayer>(*this, 4);
  if (!owner || !data || data->keys.empty() || !interface) return;
  UCharacterKeyData key;
  data->Sample(t - baseStart, key);
  interface->SetColor(casterId, objectKind, key.colour[0], key.colour[1], key.colour[2], key.colour[3]);
  interface->SetScale(casterId, objectKind, key.scale);
  GePoint3 position;
  interface->GetPosition(casterId, objectKind, position);
  GePoint3 d = owner->facePoint - position;
  const float size = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // A caster standing on the face point has no direction. The zero vector used then avoids a
  // division by zero and leaves only the vertical part of the offset.
  d = size > 0.0f && std::isfinite(size) ? d * (1.0f / size) : GePoint3{};
  // Key offsets are sideways, forward and up relative to the face point. Facing (1, 0, 0), the
  // side is (0, -1, 0), and a key offset of (2, 3, 1) becomes (3, -2, 1).
  const GePoint3 side{d.y, -d.x, 0.0f};  // d x (0, 0, 1)
  const GePoint3 offset = side * key.offset[0] + d * key.offset[1] + GePoint3{0.0f, 0.0f, key.offset[2]};
  if (!IsZero(offset)) interface->SetOffset(casterId, objectKind, offset.x, offset.y, offset.z);
  // Freezing and deferring are only switched on here. A later key without the flag does not
  // release them; Stop does.
  if (key.flagA) interface->FreezeAnimation(casterId, objectKind, true);
  if (key.flagC) interface->DeferAnimation(casterId, objectKind, true);
  if (!materialName.empty()) {
    if (key.materialEffect) {
      NiPointer<NiAVObject> material = GetCinematicLayerWorld().LoadMaterialEffect(materialName);
      interface->SetMaterialEffect(casterId, objectKind, material.Get());
      materialApplied = true;
    } else {
      interface->SetMaterialEffect(casterId, objectKind, nullptr);
      materialApplied = false;
    }
  }
  if (key.value != 0) interface->SetActionValue(casterId, key.value);
  interface->SetWeaponsVisible(casterId, !key.flagB);
  if (key.flagD) interface->RestoreActionState(casterId, objectKind, 0);
}

void UCharacterLayerInstance::OnEnd(float) { Stop(); }

// Puts the caster back to neutral values. The end edge, the instance and the destructor can all
// lead here, and m_reset lets the reset run once, so a layer destroyed late does not overwrite
// what has been set on the actor since.
void UCharacterLayerInstance::Stop() {
  UCinematicLayerInstance::Stop();
  if (m_reset || !interface) return;
  m_reset = true;
  interface->SetColor(casterId, objectKind, 1.0f, 1.0f, 1.0f, 1.0f);
  interface->SetOffset(casterId, objectKind, 0.0f, 0.0f, 0.0f);
  interface->FreezeAnimation(casterId, objectKind, false);
  interface->DeferAnimation(casterId, objectKind, false);
  interface->SetActionValue(casterId, 0);
  if (!materialName.empty()) interface->SetMaterialEffect(casterId, objectKind, nullptr);
  interface->SetWeaponsVisible(casterId, true);
  int32_t state = 0;
  interface->GetActionState(casterId, objectKind, state);
  // The saved state returns only if the current one is 0. Any other value may have been set by
  // something else in the meantime and is kept.
  if (state == 0) interface->RestoreActionState(casterId, objectKind, savedActionState);
}

// ---- audio

UAudioLayerInstance::~UAudioLayerInstance() { StopSound(); }

void UAudioLayerInstance::Init() {
  const auto* audio = LayerAs<UAudioLayer>(*this, 5);
  const size_t keys = layer ? layer->keys.size() : 0;
  // A single key lasts as long as the sound event, given in milliseconds: key at 0.5 and 2500 ms
  // end at 3.0. If the length cannot be read, the previous value stays.
  if (keys == 1) {
    GeAudioModule* module = GetCinematicLayerWorld().GetAudioModule();
    int32_t lengthMs = 0;
    bool endless = false;
    if (module && audio && module->GetEventLength(audio->soundEvent.c_str(), lengthMs, endless))
      length = FirstKeyTime(layer) + static_cast<float>(lengthMs) / 1000.0f;
  } else if (keys >= 2) {
    length = LastKeyTime(layer);
  }
  ComputeTimes();
}

bool UAudioLayerInstance::IsActive() const { return UCinematicLayerInstance::IsActive() && HasKeys(*this); }

// Prefers the instance's position and falls back to the caster's when that is zero. The division
// converts to the audio module's scale: 250 becomes 2.5.
GePoint3 UAudioLayerInstance::SoundPosition() {
  GePoint3 position = owner ? owner->position : GePoint3{};
  if (IsZero(position) && interface) interface->GetPosition(casterId, objectKind, position);
  return position * (1.0f / 100.0f);
}

void UAudioLayerInstance::OnStart(float) {
  const auto* audio = LayerAs<UAudioLayer>(*this, 5);
  GeAudioModule* module = GetCinematicLayerWorld().GetAudioModule();
  if (!module || !audio) return;
  StopSound();  // a second start never leaks the first sound
  // Bit 16 selects the positioned call. The kind is stored because moving and stopping the sound
  // must use the calls that match how it was played.
  soundKind = static_cast<int32_t>(module->GetEventMode(audio->soundEvent.c_str()));
  if (soundKind & 16) soundHandle = module->PlayEvent3D(audio->soundEvent.c_str(), SoundPosition(), 0);
  else soundHandle = module->PlayEvent(audio->soundEvent.c_str(), 0);
}

void UAudioLayerInstance::OnUpdate(float t) {
  GeAudioModule* module = GetCinematicLayerWorld().GetAudioModule();
  if (!module || !(soundKind & 16) || soundHandle == -1) return;
  // lastTime is advanced only after the edges have run, so the difference is the length of this
  // step.
  module->SetEvent3DPosition(t - lastTime, soundHandle, SoundPosition());
}

// A handle of -1 means no sound, so repeated calls from Stop, OnStart and the destructor do
// nothing. The handle is cleared even when the audio module is gone.
void UAudioLayerInstance::StopSound() {
  if (soundHandle == -1) return;
  GeAudioModule* module = GetCinematicLayerWorld().GetAudioModule();
  if (module) {
    if (soundKind & 16) module->StopEvent3D(soundHandle);
    else module->StopEvent(soundHandle);
  }
  soundHandle = -1;
}

void UAudioLayerInstance::Stop() {
  UCinematicLayerInstance::Stop();
  StopSound();
}

// ---- decal

UDecalLayerInstance::~UDecalLayerInstance() { DropEffect(); }

void UDecalLayerInstance::DropEffect() {
  if (!effect) return;
  effect->SetVisible(false);
  if (interface) interface->DetachEffect(casterId, objectKind, effect.Get(), 0);
  effect = nullptr;
}

void UDecalLayerInstance::Init() {
  const auto* decal = LayerAs<UDecalLayer>(*this, 6);
  length = decal && decal->endless ? kEndless : LastKeyTime(layer);
  ComputeTimes();
}

bool UDecalLayerInstance::IsActive() const { return UCinematicLayerInstance::IsActive() && HasKeys(*this); }

// Creates the decal hidden and ahead of time, so the start edge only has to show it. It needs the
// owner for the position, and with a refused texture name the layer runs without an effect.
void UDecalLayerInstance::SetCaster(uint64_t id) {
  casterId = id;
  const auto* decal = LayerAs<UDecalLayer>(*this, 6);
  if (!decal || !owner) return;
  // The part after the last backslash that is not the second byte of a double-byte character.
  const std::vector<std::string_view> parts = GbkSplit(decal->texture, '\\');
  textureName = parts.empty() ? std::string() : std::string(parts.back());
  if (!GbkIsPlainFileName(textureName)) return;
  GeEffect::DecalDesc desc;
  desc.textureFile = textureName;
  desc.scale = 1000.0f;
  DropEffect();
  effect = CreateEffect(desc, false);
  if (!effect) return;
  // Read once at creation. Unless the layer follows its caster, the decal stays at this place.
  GePoint3 position = owner->origin;
  if (IsZero(position) && interface) interface->GetPosition(casterId, objectKind, position);
  effect->SetPosition(position);
  if (interface) interface->AttachEffect(casterId, objectKind, effect.Get(), "", 0);
}

void UDecalLayerInstance::OnStart(float) {
  if (effect) effect->SetVisible(true);
}

void UDecalLayerInstance::OnUpdate(float t) {
  const auto* decal = LayerAs<UDecalLayer>(*this, 6);
  if (!decal || !effect) return;
  UDecalKeyData key;
  decal->Sample(t - baseStart, key);
  // Moves the decal only when the interface reports a position; otherwise it keeps the last one.
  if (decal->followCaster && interface) {
    GePoint3 position;
    if (interface->GetPosition(casterId, objectKind, position)) effect->SetPosition(position);
  }
  effect->SetAlpha(key.alpha);
  effect->SetTextureTranslate(key.textureOffset[0], key.textureOffset[1]);
  effect->SetTextureRotation(key.textureRotation);
  effect->SetTextureScale(key.textureScale[0], key.textureScale[1]);
}

// Only hides the decal. It stays attached until Stop or the destructor drops it.
void UDecalLayerInstance::OnEnd(float) {
  if (effect) effect->SetVisible(false);
}

void UDecalLayerInstance::Stop() {
  UCinematicLayerInstance::Stop();
  DropEffect();
}

// ---- camera

void UCameraLayerInstance::Init() {
  const auto* camera = LayerAs<UCameraLayer>(*this, 7);
  if (camera && !camera->keys.empty()) length = FirstKeyTime(layer) + camera->duration;
  ComputeTimes();
}

bool UCameraLayerInstance::IsActive() const { return UCinematicLayerInstance::IsActive() && HasKeys(*this); }

// OnUpdate adds to the phases, so they must return to the layer's values at the start for the
// shake to begin at the same point each time.
void UCameraLayerInstance::OnStart(float) {
  const auto* camera = LayerAs<UCameraLayer>(*this, 7);
  if (!camera) return;
  for (int i = 0; i < 3; ++i) {
    translationPhase[i] = camera->translationPhase[i];
    rotationPhase[i] = camera->rotationPhase[i];
  }
}

void UCameraLayerInstance::OnUpdate(float t) {
  const auto* camera = LayerAs<UCameraLayer>(*this, 7);
  if (!camera || !interface) return;
  const float strength = interface->GetShakeAttenuation(casterId, objectKind, camera->nearDistance,
                                                        camera->farDistance);
  if (camera->keys.empty()) return;
  // The envelope divides by the duration: none that is not positive and finite shakes.
  const float duration = camera->duration;
  if (!(duration > 0.0f) || !std::isfinite(duration)) return;
  const float dt = t - lastTime;
  // The strict edges keep r between 1 at the start and 0 at the end, and the envelope falls
  // smoothly with it. With base 10, first key 0 and duration 2, time 11 gives r = 0.5 and an
  // envelope of (3 - 1) * 0.25 = 0.5.
  const float r = (FirstKeyTime(layer) + baseStart + duration - t) / duration;
  const float envelope = (3.0f - 2.0f * r) * r * r;
  if (!std::isfinite(envelope)) return;
  CinematicCameraShake& shake = GetCinematicCameraShake();
  // Adds to the shared shake, so camera layers running together sum up. The envelope also scales
  // the phase steps, so the shake slows down while it weakens.
  for (int i = 0; i < 3; ++i) {
    translationPhase[i] += camera->translationFrequency[i] * dt * envelope;
    rotationPhase[i] += camera->rotationFrequency[i] * dt * envelope;
    shake.translation[i] += std::sin(translationPhase[i]) * camera->translationAmplitude[i] * strength * envelope;
    shake.rotation[i] +=
        std::sin(rotationPhase[i]) * camera->rotationAmplitude[i] * strength * envelope * kDegrees;
  }
}

void UCameraLayerInstance::OnEnd(float) { Stop(); }

// Zeroes the scene camera's offsets as a whole, not just this layer's share of them.
void UCameraLayerInstance::Stop() {
  UCinematicLayerInstance::Stop();
  GeSceneCamera* camera = GetCinematicLayerWorld().GetSceneCamera();
  if (!camera) return;
  camera->SetYawOffset(0.0f);
  camera->SetPitchOffset(0.0f);
  camera->SetRoll(0.0f);
  camera->SetForwardOffset(0.0f);
  camera->SetUpOffset(0.0f);
  camera->SetRightOffset(0.0f);
  camera->SetDistanceOffset(0.0f);
}

// ---- chain

UChainLayerInstance::~UChainLayerInstance() { DropEffect(); }

// Detaches with the id stored by SetEnds, since the chain was attached under that one.
void UChainLayerInstance::DropEffect() {
  if (!effect) return;
  if (interface) interface->DetachEffect(chainCasterId, objectKind, effect.Get(), 0);
  effect = nullptr;
}

void UChainLayerInstance::Init() {
  const auto* chain = LayerAs<UChainLayer>(*this, 8);
  length = chain && chain->endless ? kEndless : LastKeyTime(layer);
  ComputeTimes();
}

bool UChainLayerInstance::IsActive() const { return UCinematicLayerInstance::IsActive() && HasKeys(*this); }

// Takes the place of SetCaster for chains, which need both ends to attach. The effect is created
// hidden, attached, and then given its bones. A refused texture or model name returns without a
// new effect.
void UChainLayerInstance::SetEnds(uint64_t caster, uint64_t target) {
  casterId = caster;
  const auto* chain = LayerAs<UChainLayer>(*this, 8);
  if (!owner || !chain) return;
  texture = chain->texture;
  startBone = chain->startBone;
  endBone = chain->endBone;
  chainCasterId = caster;
  targetId = target;
  if (!IsCinematicFolderName(texture)) return;
  DropEffect();
  // Without a beam model the two textures alone form the chain. With one, its name must pass the
  // same test as the texture.
  if (chain->beamModel.empty()) {
    GeEffect::ChainwaveDesc desc;
    desc.firstTexture = texture;
    desc.secondTexture = chain->secondName;
    effect = CreateEffect(desc, false);
  } else {
    if (!IsCinematicFolderName(chain->beamModel)) return;
    GeEffect::NifChainwaveDesc desc;
    desc.firstTexture = texture;
    desc.modelFile = chain->beamModel;
    desc.secondTexture = chain->secondName;
    desc.period = chain->modelParameter;
    desc.random = chain->modelFlag ? 1 : 0;
    effect = CreateEffect(desc, false);
  }
  if (!effect) return;
  if (interface) interface->AttachChain(caster, objectKind, target, owner->targetKind, effect.Get(), 0);
  effect->SetTargetNodeName(startBone.c_str());    // the start bone
  effect->SetEndTargetNodeName(endBone.c_str());   // the end bone
  effect->SetOption(GeEffect::kBeamFlagOption, chain->beamFlag);
}

void UChainLayerInstance::OnStart(float) {
  if (effect) effect->SetVisible(true);
}

void UChainLayerInstance::OnEnd(float) {
  if (effect) effect->SetVisible(false);
}

void UChainLayerInstance::Stop() {
  UCinematicLayerInstance::Stop();
  DropEffect();
}

// Copies the sampled key to the beam, then picks the texture frame. The effect is stepped last, so
// that it sees the values of this update.
void UChainLayerInstance::OnUpdate(float t) {
  const auto* chain = LayerAs<UChainLayer>(*this, 8);
  if (!chain || !effect) return;
  UChainKeyData key;
  chain->Sample(t - baseStart, key);
  effect->SetAlpha(key.alpha);
  for (int32_t i = 0; i < 3; ++i) effect->SetValue(GeEffect::kBeamValueSlot + i, key.beam[i]);
  effect->SetTextureTranslate(key.textureOffset[0], key.textureOffset[1]);
  effect->SetTextureRotation(key.textureRotation * kDegrees);
  effect->SetTextureScale(key.textureScale[0], key.textureScale[1]);
  effect->SetDestBlend(static_cast<int32_t>(chain->destinationBlend));
  effect->SetSrcBlend(static_cast<int32_t>(chain->sourceBlend));
  if (effect->GetValue(GeEffect::kBeamParameterSlot) != chain->beamParameterOne)
    effect->SetValue(GeEffect::kBeamParameterSlot, chain->beamParameterOne);
  if (effect->GetValue(GeEffect::kBeamParameterSlot + 1) != chain->beamParameterTwo)
    effect->SetValue(GeEffect::kBeamParameterSlot + 1, chain->beamParameterTwo);
  // Frame animation; a frame time that is not positive and finite means none.
  const float frameTime = chain->frameTime;
  if (frameTime > 0.0f && std::isfinite(frameTime) && chain->frameCount >= 2) {
    if (chain->keys.empty()) return;
    // The frame time is in milliseconds, the rest in seconds. At 0.35 s after the start with 100
    // ms frames, 0.35 / 0.1 = 3.5 gives frame 3.
    const double frames = std::floor((t - (FirstKeyTime(layer) + baseStart)) / (frameTime / 1000.0));
    const int64_t count = chain->frameCount;
    // Converting a double beyond the integer's range is undefined, so huge values are capped
    // first. Negative and non-finite ones become frame 0.
    int64_t n = std::isfinite(frames) && frames > 0.0 ? (frames < 1e15 ? static_cast<int64_t>(frames) : 1000000000000000)
                                                       : 0;
    // With three frames, frame 3 wraps to 0 when looping and otherwise stays at 2, the last. Frame
    // 0 uses the unnumbered texture name.
    if (chain->loopFrames) n %= count;
    else if (n > count - 1) n = count - 1;
    effect->SetReplaceTexture(CinematicVariantName(texture, static_cast<int32_t>(n)).c_str());  // the texture
  }
  effect->Update(t);
}

// ---- screen foldover

UScreenFoldoverLayerInstance::~UScreenFoldoverLayerInstance() {
  // Same key test as in IsActive, so destroying a layer that could never start does not switch off
  // the shared post effect for others.
  if (layer && layer->keys.size() > 1) EnablePostEffect(kPostEffect, false);
}

void UScreenFoldoverLayerInstance::Init() {
  if (layer && layer->keys.size() > 1) length = LastKeyTime(layer);
  ComputeTimes();
}

// The base test must come first because it rules out a null layer. With a single key there is
// nothing to blend between and the layer never starts.
bool UScreenFoldoverLayerInstance::IsActive() const {
  return UCinematicLayerInstance::IsActive() && layer->keys.size() > 1;
}

void UScreenFoldoverLayerInstance::OnStart(float) { EnablePostEffect(kPostEffect, true); }
void UScreenFoldoverLayerInstance::OnEnd(float) { EnablePostEffect(kPostEffect, false); }
void UScreenFoldoverLayerInstance::Stop() {
  UCinematicLayerInstance::Stop();
  EnablePostEffect(kPostEffect, false);
}

// Centres the effect on a bone of the caster if it exists and projects to the view, otherwise on
// the middle of the screen.
void UScreenFoldoverLayerInstance::OnUpdate(float t) {
  const auto* data = LayerAs<USreenFoldoverLayer>(*this, 9);
  GePostProcess* post = FindPostEffect(kPostEffect);
  if (!data || !post) return;
  float centre[2] = {0.5f, 0.5f};
  if (!data->centreBone.empty() && interface) {
    GeActor* actor = interface->GetActor(casterId, objectKind);
    float x = 0.0f, y = 0.0f;
    if (actor && actor->HasNode(data->centreBone.c_str()) &&
        GetCinematicLayerWorld().ProjectToView(actor->GetNodePosition(data->centreBone.c_str()), x, y)) {
      centre[0] = x;
      // Projection and shader count y from opposite sides: 0.25 becomes 0.75.
      centre[1] = 1.0f - y;
    }
  }
  SetPostParameter(post, "m_vCenter", centre, sizeof centre);
  const int32_t foldovers = static_cast<int32_t>(data->foldovers);
  SetPostParameter(post, "m_nFoldovers", &foldovers, 4);
  // The sum 1 + 2 + ... + n, so 4 foldovers give 10. The 64-bit type keeps the product from
  // overflowing before the division.
  const int64_t n = data->foldovers;
  const int32_t weights = static_cast<int32_t>(n * (n + 1) / 2);
  SetPostParameter(post, "m_nTotalWeights", &weights, 4);
  UScreenFoldoverKeyData key;
  data->Sample(t - baseStart, key);
  SetPostParameter(post, "m_fScale", &key.scale, 4);
  SetPostParameter(post, "m_fBright", &key.brightness, 4);
  SetPostParameter(post, "m_fBlendCoef", &key.blend, 4);
}

// ---- screen colorize

UScreenColorizeLayerInstance::UScreenColorizeLayerInstance(const UCinematicLayer* layer,
                                                           UCinematicDataInstance* owner)
    : UCinematicLayerInstance(layer, owner) {
  // Chosen once, since the start, end and destructor must all address the same post effect. A mode
  // other than 0 or 1 gives -1, which keeps the layer inactive.
  if (const auto* data = LayerAs<USreenColorizeLayer>(*this, 10))
    postEffect = data->mode == 0   ? GePostProcessGroup::COLORIZE_FLAT
                 : data->mode == 1 ? GePostProcessGroup::COLORIZE_SHADE
                                   : -1;
}

UScreenColorizeLayerInstance::~UScreenColorizeLayerInstance() {
  if (layer && layer->keys.size() > 1) EnablePostEffect(postEffect, false);
}

void UScreenColorizeLayerInstance::Init() {
  if (layer && layer->keys.size() > 1) length = LastKeyTime(layer);
  ComputeTimes();
}

bool UScreenColorizeLayerInstance::IsActive() const {
  return UCinematicLayerInstance::IsActive() && layer->keys.size() > 1 && postEffect != -1;
}

void UScreenColorizeLayerInstance::OnStart(float) { EnablePostEffect(postEffect, true); }
void UScreenColorizeLayerInstance::OnEnd(float) { EnablePostEffect(postEffect, false); }
void UScreenColorizeLayerInstance::Stop() {
  UCinematicLayerInstance::Stop();
  EnablePostEffect(postEffect, false);
}

void UScreenColorizeLayerInstance::OnUpdate(float t) {
  const auto* data = LayerAs<USreenColorizeLayer>(*this, 10);
  GePostProcess* post = postEffect < 0 ? nullptr : FindPostEffect(postEffect);
  if (!data || !post) return;
  UScreenColorizeKeyData key;
  data->Sample(t - baseStart, key);
  SetPostParameter(post, "m_vVertexColor", key.colour, 16);
  // Only the shade variant is given a shade value; the flat one gets the colour alone.
  if (postEffect == GePostProcessGroup::COLORIZE_SHADE) SetPostParameter(post, "m_fShadeCoef", &key.shade, 4);
}

// ---- highlight

void UHighLightLayerInstance::Init() {
  const auto* data = LayerAs<UHighLightEffectLayer>(*this, 12);
  if (data && !data->keys.empty()) length = FirstKeyTime(layer) + data->duration;
  ComputeTimes();
}

bool UHighLightLayerInstance::IsActive() const { return UCinematicLayerInstance::IsActive() && HasKeys(*this); }

// Submitted again on each update with a fresh actor lookup, so an actor that appears or changes
// while the layer runs is highlighted too.
void UHighLightLayerInstance::Add() {
  const auto* data = LayerAs<UHighLightEffectLayer>(*this, 12);
  if (stopped || !data || !interface) return;
  if (GeActor* actor = interface->GetActor(casterId, objectKind))
    GetCinematicLayerWorld().SetHighlight(actor, data->colour[0], data->colour[1], data->colour[2], data->colour[3],
                                          false);
}

void UHighLightLayerInstance::OnStart(float) { Add(); }
void UHighLightLayerInstance::OnUpdate(float) { Add(); }
void UHighLightLayerInstance::OnEnd(float) { Stop(); }

// Looks the actor up again instead of keeping a pointer that might have become stale. If it is
// gone, there is nothing to remove.
void UHighLightLayerInstance::Stop() {
  UCinematicLayerInstance::Stop();
  if (!interface) return;
  if (GeActor* actor = interface->GetActor(casterId, objectKind)) GetCinematicLayerWorld().RemoveHighlight(actor);
}

// ---- shader

std::vector<GeEntity*> CollectShaderLayerTargets(const UShaderLayerInstance& layer) {
  std::vector<GeEntity*> targets;
  // Returns the actor followed by its two weapon parts, or nothing without an actor. The parts may
  // be null, and the callers test each entry.
  GeActor* actor = layer.interface ? layer.interface->GetActor(layer.casterId, layer.objectKind) : nullptr;
  if (!actor) return targets;
  targets.push_back(actor);
  for (int32_t i = 0; i < 2; ++i) targets.push_back(actor->GetWeaponPart(i));
  return targets;
}

void UShaderLayerInstance::Init() {
  length = LastKeyTime(layer);
  ComputeTimes();
}

bool UShaderLayerInstance::IsActive() const { return UCinematicLayerInstance::IsActive() && HasKeys(*this); }

// Runs on each update, so a weapon part that changes during the cinematic also gets the shader.
void UShaderLayerInstance::Apply() {
  const auto* data = LayerAs<UShaderLayer>(*this, 13);
  if (!data) return;
  for (GeEntity* target : CollectShaderLayerTargets(*this)) {
    GeShderEffectComponent* property = target ? target->GetShaderEffectComponent() : nullptr;
    if (!property) continue;
    for (const UShaderLayer::Parameter& parameter : data->parameters)
      if (parameter.id != -1 && !parameter.value.empty())
        property->SetParameter(parameter.id, parameter.value.c_str());
    // Parameters are written each time, but the name only when it differs, which also keeps the
    // log to one line per change.
    if (data->shaderName.empty() || property->GetShaderName() == data->shaderName) continue;
    property->SetShaderName(data->shaderName.c_str());
    WriteLog("Cinematic", 100, ("shader layer applies " + data->shaderName).c_str());
  }
}

void UShaderLayerInstance::OnStart(float) { Apply(); }
void UShaderLayerInstance::OnUpdate(float) { Apply(); }
void UShaderLayerInstance::OnEnd(float) { Stop(); }

// Runs its restore once, although both the end edge and the instance may call it. It sets the
// default shader and does not bring back an earlier name.
void UShaderLayerInstance::Stop() {
  UCinematicLayerInstance::Stop();
  if (m_restored) return;
  m_restored = true;
  for (GeEntity* target : CollectShaderLayerTargets(*this)) {
    GeShderEffectComponent* property = target ? target->GetShaderEffectComponent() : nullptr;
    if (!property) continue;
    // Only entities with another shader are switched and marked as changed; the refresh below runs
    // for all that have the component.
    if (property->GetShaderName() != kDefaultShader) {
      property->SetShaderName(kDefaultShader);
      property->MarkChanged();
      WriteLog("Cinematic", 100, "shader layer restores the default shader");
    }
    property->Refresh();
  }
}
