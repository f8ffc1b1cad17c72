/*
 * Runs a cinematic from lookup to its end. CinematicPlayer::Play finds the data, has the manager
 * create an instance, builds one layer instance per usable layer and starts them, in that order.
 * Each update that is due turns the clock into scaled local time and passes it to the layers,
 * which compare it with their previous time to find the start, update and end moments. Layer code
 * may stop or remove things while a walk over the layers runs, so removed layers are kept in a
 * side list until the outermost walk ends.
 */
#include "GameSource/ZQGameLib/spells/UCinematicInstance.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "GameSource/ZQGameLib/spells/UCinematicLayerKinds.h"
#include "GameSource/ZQGameLib/spells/UCinematicManager.h"

namespace {

CCMTLayerCallBack* g_layerCallback = nullptr;

// Layer types.
enum : uint32_t {
  kEffectLayer = 2,
  kChainLayer = 8,
  kScreenFoldoverLayer = 9,
  kScreenColorizeLayer = 10,
  kResidueLayer = 11,
  kShaderLayer = 13,
};

}  // namespace

CCMTLayerCallBack* SetCMTLayerCallback(CCMTLayerCallBack* callback) {
  g_layerCallback = callback;
  return callback;
}
CCMTLayerCallBack* GetCinematicLayerCallback() { return g_layerCallback; }

// ---- layer instances

UCinematicLayerInstance::UCinematicLayerInstance(const UCinematicLayer* layer, UCinematicDataInstance* owner)
    : layer(layer),
      owner(owner),
      interface(owner ? owner->interface : nullptr),
      objectKind(owner ? owner->interfaceKind : 0),
      baseStart(std::numeric_limits<float>::max()) {}

void UCinematicLayerInstance::SetStartTime(float time) {
  baseStart = time;
  ComputeTimes();
}

// Length counts from the base start, not from the first key, so kinds that last a fixed time add
// the first key time to it. Base 10, first key 0.5 and length 2 give start 10.5 and end 12.
void UCinematicLayerInstance::ComputeTimes() {
  const float firstKey = layer && !layer->keys.empty() ? layer->keys.front()->time : 0.0f;
  start = firstKey + baseStart;
  end = length + baseStart;
}

bool UCinematicLayerInstance::IsFinished(float elapsed) const { return stopped || !layer || length + 0.5f < elapsed; }

void UCinematicLayerInstance::Update(float t) {
  if (finished || !IsActive()) return;
  // The caller holds this layer (the instance's walk keeps removed layers until it ends). The
  // edges' callbacks may stop this layer or its instance: each later edge asks again, after its
  // times (IsActive only reads).
  const float last = lastTime;
  // Strict on the right: Start's own Update at clock 10 with a first key at 0 tests 10 < 10, fires
  // nothing and only records lastTime. The next one at 10.03 fires the start and, with the end
  // still ahead, the update in the same call.
  if (last <= start && start < t) {
    OnStart(t);
    if (g_layerCallback) g_layerCallback->OnLayerStart(this, t);
  }
  if (start < t && t < end && IsActive()) {
    OnUpdate(t);
    if (g_layerCallback) g_layerCallback->OnLayerUpdate(this, t);
  }
  // A step over the whole layer fires start and end without an update: from 9.9 to 10.5 with start
  // 10 and end 10.2.
  if (last <= end && end < t && IsActive()) {
    OnEnd(t);
    if (g_layerCallback) g_layerCallback->OnLayerEnd(this, t);
  }
  lastTime = t;
  // Tested after the edges, so a step far past the end still gets its end edge. Without an owner
  // the elapsed time counts as the largest float, which finishes the layer at once.
  if (IsFinished(owner ? owner->elapsed : std::numeric_limits<float>::max())) finished = true;
}

// ---- instances

UCinematicDataInstance::UCinematicDataInstance() = default;

UCinematicDataInstance::UCinematicDataInstance(const UCinematicData* data, uint64_t casterId, int32_t interfaceKind,
                                               int32_t visibilityMode)
    : data(data),
      casterId(casterId),
      interface(CreateCinematicInterface(interfaceKind)),
      interfaceKind(interfaceKind),
      visibilityMode(visibilityMode),
      dataHold(const_cast<UCinematicData*>(data)) {}

// Layer instances may outlive this one in someone else's NiPointer, and their uncounted back
// pointer must not dangle.
UCinematicDataInstance::~UCinematicDataInstance() {
  for (NiPointer<UCinematicLayerInstance>& layer : layers) layer->DetachOwner();
}

// The caller must take the emptied entry out of the list, since the loops over layers call through
// each entry unchecked.
void UCinematicDataInstance::Retire(NiPointer<UCinematicLayerInstance>& layer) {
  layer->DetachOwner();
  // A walk in progress still holds the raw pointer.
  if (m_walking) m_retired.push_back(std::move(layer));
  layer = nullptr;
}

// Uses the stack for up to 16 layers and a vector beyond that. Walks may nest: only the outermost
// clears the retired list, otherwise an inner walk could free layers an outer one still has to
// visit. Layers added during a walk are not visited, removed ones still are.
template <class F>
void UCinematicDataInstance::ForEachLayer(F&& visit) {
  // Over a copy of the list; layers removed meanwhile stay alive until the walk ends.
  UCinematicLayerInstance* fixed[16];
  std::vector<UCinematicLayerInstance*> more;
  UCinematicLayerInstance** walk = fixed;
  const size_t count = layers.size();
  if (count > std::size(fixed)) {
    more.resize(count);
    walk = more.data();
  }
  for (size_t i = 0; i < count; ++i) walk[i] = layers[i].Get();
  ++m_walking;
  for (size_t i = 0; i < count; ++i) visit(walk[i]);
  if (--m_walking == 0) m_retired.clear();
}

// The target must be set first: a chain layer met while targetId is 0 is skipped and not added
// later.
void UCinematicDataInstance::BuildLayerInstances() {
  if (!data || casterId == 0) return;
  for (NiPointer<UCinematicLayerInstance>& layer : layers) Retire(layer);
  layers.clear();
  for (const NiPointer<UCinematicLayer>& layer : data->layers) {
    if (!layer) continue;
    if (layer->conditional && !(interface && interface->AcceptsConditionalLayers(casterId))) continue;
    const uint32_t type = layer->GetType();
    NiPointer<UCinematicLayerInstance> made;
    if (type == kChainLayer) {
      if (targetId == 0) continue;
      NiPointer<UChainLayerInstance> chain = new UChainLayerInstance(layer, this);
      chain->SetEnds(casterId, targetId);
      made = chain.Get();
    } else if (type == kScreenFoldoverLayer || type == kScreenColorizeLayer) {
      // Stays false without an interface, which leaves the screen layers out.
      bool allowed = false;
      if (interface) interface->AllowScreenEffects(casterId, allowed);
      if (!allowed) continue;
      made = CreateCinematicLayerInstance(layer, this);
    } else if (type == kResidueLayer || type > kShaderLayer) {
      continue;
    } else {
      made = CreateCinematicLayerInstance(layer, this);
      // The default group is 1, so RemoveLayersOfGroup can drop the effects apart from the rest.
      if (type == kEffectLayer) made->SetGroup(0);
    }
    // Chains got their caster from SetEnds. A decal creates its effect inside this call.
    if (type != kChainLayer) made->SetCaster(casterId);
    made->Init();
    layers.push_back(made);
  }
}

void UCinematicDataInstance::Start(float clock) {
  NiPointer<UCinematicDataInstance> self(this);
  ForEachLayer([clock](UCinematicLayerInstance* layer) {
    layer->SetStartTime(clock);
    layer->Update(clock);
  });
  lastUpdateClock = startClock = clock;
}

// At speed 1 the right side is the time since the last update: start 10, last update 12 and
// candidate 2.05 give 0.05, which a budget of 0.1 skips.
bool UCinematicDataInstance::IsDue(float candidate) const {
  if (interface && interface->InvolvesLocalPlayer(casterId, attackId)) return true;
  return GetCinematicBudget() <= startClock + candidate - lastUpdateClock;
}

// A skipped call changes nothing, so its time is included in the next one.
bool UCinematicDataInstance::Update(float clock) {
  // Controllers, layers and their callbacks may stop this instance, clear the manager or remove
  // the caster: the instance stays alive through the walk, which goes over copies of the lists.
  const float candidate = elapsed + (clock - lastUpdateClock) * speed;
  if (!IsDue(candidate)) return false;
  NiPointer<UCinematicDataInstance> self(this);
  elapsed = candidate;
  if (!controllers.empty()) {
    const std::vector<NiPointer<UCinematicController>> movers = controllers;
    for (const NiPointer<UCinematicController>& controller : movers) controller->Update(clock);
  }
  // Layers get scaled time, controllers the raw clock. Started at 10 with speed 2, one second
  // later elapsed is 2 and local time 12.
  const float local = startClock + elapsed;
  ForEachLayer([local](UCinematicLayerInstance* layer) { layer->Update(local); });
  lastUpdateClock = clock;
  return true;
}

bool UCinematicDataInstance::IsFinished() const {
  for (const NiPointer<UCinematicLayerInstance>& layer : layers)
    if (!layer->IsFinished(elapsed)) return false;
  for (const NiPointer<UCinematicController>& controller : controllers)
    if (!controller->IsFinished()) return false;
  return true;
}

// The flag is set before the walk, so a layer whose Stop leads back here returns at once.
void UCinematicDataInstance::Stop() {
  if (stopped) return;
  stopped = true;
  NiPointer<UCinematicDataInstance> self(this);
  ForEachLayer([](UCinematicLayerInstance* layer) { layer->Stop(); });
}

void UCinematicDataInstance::SetTarget(uint64_t target, int32_t kind) {
  targetId = target;
  targetKind = kind;
  if (interface) interface->GetPosition(target, kind, facePoint);
}

void UCinematicDataInstance::AddController(UCinematicController* controller) {
  if (!controller) return;
  controller->SetObject(this);
  controllers.emplace_back(controller);
}

// Zero is accepted and holds local time still.
void UCinematicDataInstance::SetSpeed(float value) { speed = std::isfinite(value) && value >= 0.0f ? value : 1.0f; }

void UCinematicDataInstance::SetLayersVisible(bool visible) {
  ForEachLayer([visible](UCinematicLayerInstance* layer) { layer->SetVisible(visible); });
}

void UCinematicDataInstance::RemoveLayersOfGroup(int32_t value) {
  std::vector<NiPointer<UCinematicLayerInstance>> kept;
  for (NiPointer<UCinematicLayerInstance>& layer : layers) {
    if (layer->GetGroup() == value) Retire(layer);
    else kept.push_back(std::move(layer));
  }
  layers.swap(kept);
}

// ---- player

UCinematicDataInstance* CinematicPlayer::Play(const char* name) {
  if (m_interfaceKind >= kCinematicInterfaceKinds || !name || !*name) return nullptr;
  UCinematicManager* manager = GetCurrentCinematicManager();
  if (!manager) return nullptr;
  const UCinematicData* data = manager->FindData(name);
  UCinematicDataInstance* instance = data ? manager->CreateInstance(data, m_ownerId, m_interfaceKind,
                                                                    m_visibilityMode)
                                          : nullptr;
  if (!instance) return nullptr;
  // Counted while the layers are built and started. The returned pointer is plain, so a caller
  // that keeps it needs its own NiPointer.
  NiPointer<UCinematicDataInstance> hold(instance);
  instance->name = name;  // as the caller asked for it
  instance->BuildLayerInstances();
  instance->Start(manager->GetTime());
  return instance;
}

uint64_t CinematicPlayer::PlayForId(const char* name) {
  UCinematicDataInstance* instance = Play(name);
  return instance ? instance->id : kNoCinematicInstance;
}
