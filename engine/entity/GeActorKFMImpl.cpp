/*
 * Runs an actor whose model is played by an NiActorManager: it loads the files, plays two
 * animation layers, and adds armour, a rider or mount, a shadow, water spray and the selection
 * ring. InitFromDesc or Reload records the files and LoadModel submits the loading procedure;
 * OnModelReady wraps the finished manager in a proxy, and InstallProxy swaps in another one.
 * Sequence requests are stored before they are tried, so those made without a model are replayed
 * when a proxy arrives. The manager's callbacks become named events, and a handler may change or
 * drop the proxy, so code that plays or updates holds its own reference or tests again.
 */
#include "engine/entity/GeActorKFMImpl.h"

#include <cmath>
#include <utility>

#include "base/GeGbk.h"
#include "engine/entity/GeActorArmor.h"
#include "engine/entity/GeActorLoadProcedures.h"
#include "engine/entity/GeActorProperty.h"
#include "engine/entity/GeEffectSelection.h"
#include "engine/entity/GeEffectShadow.h"
#include "engine/entity/GeEntityComponent.h"
#include "engine/entity/GeEntityModule.h"
#include "engine/entity/GeModelShading.h"
#include "engine/entity/GeSceneHelpers.h"
#include "engine/modules/GeOptionModule.h"
#include "engine/util/GeFormat.h"
#include "platform/win32/winkernel.h"
#include "scenegraph/animation/NiControllerSequence.h"
#include "scenegraph/animation/NiKFMTool.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/render/NiTexture.h"
#include "scenegraph/core/special/NiSwitchNode.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/core/memory/NiMemObject.h"

// The new actor has no files yet: InitFromDesc has to name them before LoadModel can do anything
// useful.
GeActor* CreateKfmActor() { return new GeActorKFMImpl; }

namespace {

// The index is the kind that SetAnimationCallback takes, and the four manager callbacks fire by
// the same index. Changing the order here changes both sides.
constexpr const char* kEventNames[4] = {"AnimActivated", "AnimDeactivated", "TextKeyEvent", "EndOfSequence"};

// The table's own reference to each ring lives while some actor holds a share.
struct SelectionTable {
  GeSelectionPair pair;
  // Counts the actors whose m_holdsSelectionPair is set. When it falls to 0 the table lets go of
  // both rings.
  uint32_t shares = 0;
};

// A function-local static is built on first use, so the table is ready even for an actor made
// during another file's static initialisation.
SelectionTable& Selection() {
  static SelectionTable table;
  return table;
}

// Fills only an empty entry. The constructor calls this for each new actor, yet a ring that has
// loaded is not loaded again.
template <class Ring>
void MakeRing(GeEntityPtr& entry) {
  if (entry) return;
  GeEntityPtr ring(new Ring);
  GeEffect::DecalDesc desc;
  desc.textureFile = "Selection.dds";
  desc.scale = 1.0f;
  if (ring->Load(desc, false)) entry = ring;  // a ring that fails to load goes and is tried again
}

// With the lock on and no force, id 5 is refused while 80 and 81 pass. Without the lock everything
// passes.
bool PassesLock(bool locked, bool force, int32_t id) { return !locked || force || id == 80 || id == 81; }

}  // namespace

GeSelectionPair& SharedSelectionPair() { return Selection().pair; }
uint32_t SharedSelectionShares() { return Selection().shares; }

// ---- life

GeActorKFMImpl::GeActorKFMImpl() : m_spray(new GeEffectSprayImpl) {
  // m_time starts at 0, so the first throttle check sees a gap of 100000 instead of none.
  m_throttle.lastTime = -100000.0f;
  SelectionTable& table = Selection();
  MakeRing<GeEffectSelectionImpl>(table.pair.decal);
  MakeRing<GeEffectSelection2Impl>(table.pair.projected);
  // The share counts even when a ring failed to load, because ReleaseParts gives it back by the
  // flag and not by what was loaded.
  ++table.shares;
  m_holdsSelectionPair = 1;
  m_shadow = new GeEffectShadowImpl;
}

GeActorKFMImpl::~GeActorKFMImpl() {
  NotifyGone();
  // The proxy must not call back into an actor being destroyed.
  if (m_proxy) m_proxy->ForgetActor();
  GeActorKFMImpl::ReleaseParts();
  // ReleaseParts keeps the proxy unless the load had finished, so whatever is left goes here. It
  // is moved to a local first so that m_proxy no longer points at it while it is being destroyed.
  GeActorProxyPtr proxy = std::move(m_proxy);
  proxy = nullptr;
  m_lodNode = nullptr;
  // The spray can outlive the actor if something else holds it. Its target is cleared only while
  // it is still this actor, so that another actor's target is left alone.
  if (m_spray && m_spray->GetTarget() == this) m_spray->SetTarget(nullptr);
  m_spray.Release();
}

// A description of another kind is refused before anything changes. With async set, true means
// accepted and not loaded: nothing is submitted, and the load state stays 0 for a later LoadModel.
bool GeActorKFMImpl::InitFromDesc(const Desc& desc, bool async) {
  const auto* kfm = dynamic_cast<const KfmDesc*>(&desc);
  if (!kfm) return false;
  m_desc.kfmFile = kfm->kfmFile;
  m_desc.secondFile = kfm->secondFile;
  m_desc.baseTextureFile = kfm->baseTextureFile;
  m_desc.glowTextureFile = kfm->glowTextureFile;
  m_async = async ? 1 : 0;
  return async || LoadModel();
}

bool GeActorKFMImpl::LoadModel() {
  // Only state 0 starts a load. A call during or after loading reports success and submits
  // nothing, so repeated calls do no harm.
  if (m_loadState != 0) return true;
  // Set before anything is submitted, so that a state written by the procedures below is not
  // overwritten afterwards.
  m_loadState = 1;
  const std::string& name = m_desc.kfmFile;
  if (!HasActorFileExtension(name, "kfm")) return false;
  const std::string folder = GetActorFolder();
  // An empty name stays empty instead of becoming the bare folder, so a file that was not given
  // can still be told from one that was.
  auto path = [&folder](const std::string& file) { return file.empty() ? std::string() : folder + file; };
  auto* procedure = new GeActorCreateActorManagerProcedure(this, folder + name, path(m_desc.secondFile),
                                                           path(m_desc.baseTextureFile), path(m_desc.glowTextureFile));
  // Only a priority below 2 is passed on. From 2 upwards the procedure keeps the one it was made
  // with.
  if (GetLoadPriority() < 2) procedure->SetLoadPriority(GetLoadPriority());
  procedure->SubmitWith(m_async != 0);
  if (m_desc.secondFile.empty()) InitShadow();
  // Armour asked for before the model existed is submitted again after the model's own procedure,
  // because OnArmorReady drops the geometry when there is no proxy. SetArmor assigns m_armorParts,
  // so it gets a copy and not the member itself.
  if (m_armorPending) {
    const std::vector<ArmorPartEntry> parts = m_armorParts;
    SetArmor(m_armorSetId, parts, m_async != 0);
  }
  if (m_riderPending) {
    // Copies, because SetRider assigns the very strings these pointers would otherwise point into.
    // An equal request still in the queue is dropped by SetRider itself, so it is not submitted
    // twice.
    const std::string model = m_riderModel, second = m_riderSecondFile, third = m_riderThirdFile;
    SetRider(model.c_str(), second.c_str(), third.c_str(), m_riderParam, m_mountScale);
  }
  return true;
}

void GeActorKFMImpl::ReleaseParts() {
  GeActorImpl::ReleaseParts();
  if (m_holdsSelectionPair) {
    // Cleared first, so that the share is given back once however often this method runs.
    m_holdsSelectionPair = 0;
    SelectionTable& table = Selection();
    // The count is unsigned. Testing it before the decrement keeps 0 from wrapping round to a huge
    // number.
    if (table.shares && --table.shares == 0) {
      table.pair.decal.Release();
      table.pair.projected.Release();
    }
  }
  // A ride request still in the queue keeps the proxy and the load state, as does a load that has
  // not finished. Otherwise the state returns to 0 and LoadModel can start afresh.
  const bool ridePending = m_riderPending && !m_riderQueue.empty();
  if (m_loadState == 2 && !ridePending) {
    GeActorProxyPtr old = std::move(m_proxy);
    old = nullptr;
    m_loadState = 0;
  }
}

bool GeActorKFMImpl::Reload(const Desc& desc, bool async) {
  if (desc.GetKind() != GetKind()) return false;
  const auto* kfm = dynamic_cast<const KfmDesc*>(&desc);
  if (!kfm) return false;
  // With these names unchanged the present model stays, together with its armour, its rider and
  // its generation number.
  if (kfm->kfmFile == m_desc.kfmFile && kfm->secondFile == m_desc.secondFile &&
      kfm->baseTextureFile == m_desc.baseTextureFile)
    return true;
  ++m_modelGeneration;
  m_desc.kfmFile = kfm->kfmFile;
  m_desc.secondFile = kfm->secondFile;
  m_desc.baseTextureFile = kfm->baseTextureFile;
  m_desc.glowTextureFile = kfm->glowTextureFile;
  // The old proxy is not touched here. It goes on being updated and drawn until OnModelReady puts
  // the new one in its place, so the actor does not vanish while loading.
  m_flags &= ~FLAG_MODEL_READY;
  m_async = async ? 1 : 0;
  m_loadState = 0;
  // Armour and rider were asked for the old model. Clearing the pending marks keeps LoadModel from
  // submitting them for the new one.
  m_armorPending = 0;
  m_armorSetId = kNoArmorSet;
  m_armorParts.clear();
  m_riderPending = 0;
  m_riderModel.clear();
  m_riderSecondFile.clear();
  m_riderThirdFile.clear();
  m_riderParam = 0;
  m_mountScale = 1.0f;
  return async || LoadModel();
}

// ---- the model and its proxy

void GeActorKFMImpl::OnModelReady(NiActorManager* manager) {
  // Without a manager the actor keeps what it had, and the model-ready flag is not set.
  if (!manager) return;
  m_flags |= FLAG_MODEL_READY;
  {
    // Holds the old proxy until the new one is in place. It is let go at the end of this block,
    // before any sequence is replayed.
    GeActorProxyPtr old = std::move(m_proxy);
    m_proxy = new GeActorProxyKfmImpl(manager, this);
  }
  // Nothing plays on the new model yet. Left as they were, the layers would make SetSequence see
  // an equal id and speed and return without starting anything.
  m_primary = Layer{};
  m_secondary = Layer{};
  const Layer primary = m_requestedPrimary;
  // The stored force value tells whether the lock was off when the request was made. A sequence
  // asked for while unlocked therefore still starts if the lock came on during loading.
  SetSequence(primary.id, primary.speed, primary.start, primary.force != 0);
  const Layer secondary = m_requestedSecondary;
  SetSecondarySequence(secondary.id, secondary.speed, secondary.start, secondary.force != 0);
  // Taken only now, because starting the sequences can run event handlers that replace the proxy.
  // The local reference keeps this one alive to the end of the method.
  GeActorProxyPtr proxy = m_proxy;
  if (!proxy) return;  // a handler dropped it
  NiAVObject* root = proxy->GetPlayingRoot();
  if (root) {
    root->UpdateEffects();
    root->UpdateProperties();
    ApplyActorDefaultMaterial(root, ActorMaterialColours().actor);
  }
  // The new nodes have never been given the actor's placement and colour, though the properties
  // themselves did not change. Marking them dirty makes the zero-length updates below write
  // everything again.
  m_transform->MarkDirty();
  m_colour->MarkDirty();
  m_transform->Update(0.0f);
  m_colour->Update(0.0f);
  m_shaderEffect->Update(0.0f);
  proxy->Update(m_time);
  proxy->SetRideVariant(m_rideVariant);
  if (root) AssignModelShaders(root, 0, 0, 0, 0);
  if (m_textureChange->GetEntity()) m_textureChange->RememberTextures(GetSceneRoot());
  if (NiNode* model = GetModelRoot()) {
    // World transforms have to be current before the collision spheres are collected, since the
    // footprint comes from their world bounds.
    model->Update(0.0f, false);
    CollectCollisionSpheres(model, nullptr);
  }
  m_lodNode = FindFirstLODNode(root);
}

void GeActorKFMImpl::InstallProxy(GeActorProxy* proxy) {
  {
    GeActorProxyPtr old = std::move(m_proxy);
    m_proxy = proxy;
  }  // the old proxy goes once the new one is in place
  // Keeps the new proxy alive to the end even if an event handler drops m_proxy during the replay
  // below.
  GeActorProxyPtr keep = m_proxy;
  NiAVObject* root = proxy ? proxy->GetPlayingRoot() : nullptr;
  if (root) root->UpdateProperties();
  m_transform->MarkDirty();
  m_colour->MarkDirty();
  m_transform->Update(0.0f);
  m_colour->Update(0.0f);
  m_shaderEffect->Update(0.0f);
  if (root) {
    // Comes after the properties have written the root's placement, so that the child nodes take
    // their world transforms from it.
    root->Update(m_time, true);
    root->UpdateEffects();
    root->UpdateProperties();
  }
  m_shaderEffect->SetShaderName(GeShderEffectComponent::kDefaultShader);
  m_shaderEffect->Update(0.0f);
  m_primary = Layer{};
  m_secondary = Layer{};
  const Layer primary = m_requestedPrimary;
  // Only the primary layer is replayed here, and without force: while the lock is on, only ids 80
  // and 81 start.
  SetSequence(primary.id, primary.speed, primary.start, false);
  // A handler run by the replay may have dropped the proxy.
  if (!m_proxy) return;
  m_proxy->SetRideVariant(m_rideVariant);
  // The mount proxy places the mount where the rider's root stood, which may not have followed
  // the actor yet: the playing root goes back to the actor's place.
  m_transform->MarkDirty();
  m_transform->Update(0.0f);
}

NiNode* GeActorKFMImpl::GetModelRoot() const {
  return m_proxy ? NiDynamicCast<NiNode>(m_proxy->GetPlayingRoot()) : nullptr;
}

NiNode* GeActorKFMImpl::GetAnimatedRoot() const {
  return m_proxy ? NiDynamicCast<NiNode>(m_proxy->GetOwnRoot()) : nullptr;
}

// Kind 1 is the proxy of a ridden mount, whose playing root is the mount. GetModelRoot then gives
// the mount as well, while GetAnimatedRoot still gives the actor's own model.
NiNode* GeActorKFMImpl::GetMountRoot() const {
  return m_proxy && m_proxy->GetProxyKind() == 1 ? NiDynamicCast<NiNode>(m_proxy->GetPlayingRoot()) : nullptr;
}

// Second is null unless the actor rides, and both are null without a proxy, so a caller has to
// test each.
void GeActorKFMImpl::GetRenderRoots(NiAVObject*& first, NiAVObject*& second) const {
  first = m_proxy ? m_proxy->GetOwnRoot() : nullptr;
  second = m_proxy && m_proxy->GetProxyKind() == 1 ? m_proxy->GetPlayingRoot() : nullptr;
}

// Goes straight to the proxy and is not remembered here, so it takes effect only while there is
// one.
void GeActorKFMImpl::SetModelScale(float scale) {
  if (m_proxy) m_proxy->SetScale(scale);
}

// The actor's own model is searched first, then the linked effects in index order, so a name found
// in both gives the actor's node. From an effect only an NiNode counts. Without a proxy the links
// are not searched either.
NiAVObject* GeActorKFMImpl::FindNode(const char* name) {
  if (!m_proxy) return nullptr;
  NiAVObject* own = m_proxy->GetOwnRoot();
  if (!name || !*name) return own;
  const NiInternedString key(name);
  if (own) {
    if (NiAVObject* found = own->GetObjectByName(key)) return found;
  }
  for (void* link : m_links) {
    NiNode* root = link ? static_cast<GeEffect*>(link)->GetRoot() : nullptr;
    if (!root) continue;
    if (NiNode* node = NiDynamicCast<NiNode>(root->GetObjectByName(key))) return node;
  }
  return nullptr;
}

bool GeActorKFMImpl::GetAnimationInfo(int32_t sequence, bool& loops, float& length) const {
  return m_proxy && m_proxy->GetSequenceInfo(sequence, loops, length);
}

void GeActorKFMImpl::SetPositionOffset(const GePoint3& offset) {
  if (!(offset == m_transform->GetOffset())) m_transform->SetOffset(offset);
}

// ---- layers

bool GeActorKFMImpl::SetSequence(int32_t sequence, float speed, float start, bool force) {
  // Stored before any check, so even a refused request is the one replayed on the next proxy. The
  // last value is 1 when the lock is off, and OnModelReady passes it on as force.
  m_requestedPrimary = Layer{sequence, speed, start, uint8_t(m_animationLock ? 0 : 1)};
  GeActorProxyPtr proxy = m_proxy;
  if (!proxy) return true;  // replayed when the model is ready
  // The start time is not compared: asking again for id 5 at the same speed with another start
  // lets it play on.
  if (sequence == m_primary.id && speed == m_primary.speed) return true;
  if (!PassesLock(m_animationLock != 0, force, sequence)) return false;
  if (!proxy->PlayPrimary(sequence, speed, start)) return false;
  // Recorded only once the proxy has accepted it, so a refused request leaves the layer's entry
  // alone.
  m_primary = Layer{sequence, speed, start, 0};
  return true;
}

bool GeActorKFMImpl::SetSecondarySequence(int32_t sequence, float speed, float start, bool force) {
  m_requestedSecondary = Layer{sequence, speed, start, uint8_t(m_animationLock ? 0 : 1)};
  GeActorProxyPtr proxy = m_proxy;
  if (!proxy) return true;
  // An unknown sequence is refused before the playing one is stopped, so a bad id does not empty
  // the layer.
  if (sequence != kStopSequence && !proxy->HasSequence(sequence)) return false;
  if (!PassesLock(m_animationLock != 0, force, sequence)) return false;
  // The playing secondary has to stop before another starts. Its entry is cleared only if the
  // proxy confirms the stop.
  if (m_secondary.id != kNoSequence && proxy->StopSecondary(m_secondary.id)) m_secondary = Layer{};
  if (sequence == kStopSequence) return true;
  if (!proxy->PlaySecondary(sequence, speed, start)) return false;
  m_secondary = Layer{sequence, speed, start, 0};
  return true;
}

// A secondary sequence hides the primary: with primary 3 and secondary 12 the answer is 12, and
// with no secondary, or a stop request, it is 3.
int32_t GeActorKFMImpl::GetCurrentSequence() const {
  const int32_t secondary = GetSecondarySequence();
  return secondary == kNoSequence || secondary == kStopSequence ? GetPrimarySequence() : secondary;
}

// Before the model is ready nothing plays, so the answer is the sequence last asked for.
int32_t GeActorKFMImpl::GetPrimarySequence() const {
  return m_primary.id != kNoSequence ? m_primary.id : m_requestedPrimary.id;
}

int32_t GeActorKFMImpl::GetSecondarySequence() const {
  return m_secondary.id != kNoSequence ? m_secondary.id : m_requestedSecondary.id;
}

// Without a proxy this reports success and drops the value, while the getters below return false
// and leave their output as it was.
bool GeActorKFMImpl::SetSequenceFrequency(int32_t sequence, float value) {
  return !m_proxy || m_proxy->SetSequenceFrequency(sequence, value);
}

bool GeActorKFMImpl::GetSequenceFrequency(int32_t sequence, float& value) {
  return m_proxy && m_proxy->GetSequenceFrequency(sequence, value);
}

bool GeActorKFMImpl::GetSequenceTime(int32_t sequence, float& time) {
  return m_proxy && m_proxy->GetSequenceTime(sequence, time);
}

void GeActorKFMImpl::StopSequence() {
  NiActorManagerPtr manager = m_proxy ? m_proxy->GetPlayingManager() : nullptr;
  // A negative id is refused before the cast, which would turn -1 into 4294967295.
  if (!manager || m_primary.id < 0 || !manager->GetSequence(uint32_t(m_primary.id))) return;
  manager->DeactivateSequence(uint32_t(m_primary.id), 0.0f);
  manager->Reset();
  m_primary.id = 0;
}

// Takes the weight from sequences of the actor's own manager that are on neither layer but have
// not stopped, so that they no longer count in the blend. They are not deactivated.
void GeActorKFMImpl::ResetIdleSequences() {
  NiActorManager* manager = m_proxy ? m_proxy->GetOwnManager() : nullptr;
  NiKFMTool* tool = manager ? manager->GetKFMTool() : nullptr;
  if (!tool) return;
  uint32_t* ids = nullptr;
  uint32_t count = 0;
  tool->GetSequenceIds(ids, count);
  for (uint32_t i = 0; i < count; ++i) {
    const int32_t id = int32_t(ids[i]);
    if (id == m_primary.id || id == m_secondary.id) continue;
    NiControllerSequence* sequence = manager->GetSequence(ids[i]);
    if (sequence && sequence->GetState() != NiControllerSequence::Stopped) sequence->SetWeight(0.0f);
  }
  // GetSequenceIds allocates the array and leaves it to the caller to free.
  NiMemFree(ids);
}

// ---- events

bool GeActorKFMImpl::SetAnimationCallback(int32_t kind, GeEventHandler* handler) {
  if (!handler) return true;
  if (kind >= 0 && kind <= 3) AddHandler(kEventNames[kind], handler);
  else delete handler;
  return true;
}

void GeActorKFMImpl::Fire(const char* name, int32_t code, const char* text) {
  // The record is a local and ends with this call. A handler that needs its contents later has to
  // copy them.
  GeEventRecord record;
  record.actor = this;
  record.sequence = code;
  record.text = text ? text : "";
  GeEventSet::Fire(Find(name), record);
}

void GeActorKFMImpl::AnimActivated(NiActorManager*, int32_t code, float, float) { Fire(kEventNames[0], code, ""); }

void GeActorKFMImpl::AnimDeactivated(NiActorManager*, int32_t code, float, float) { Fire(kEventNames[1], code, ""); }

void GeActorKFMImpl::TextKeyEvent(NiActorManager*, int32_t code, const NiInternedString& textKey,
                                  const NiActorManager::TextKeyMatcher*, float, float) {
  Fire(kEventNames[2], code, textKey.c_str());
}

void GeActorKFMImpl::EndOfSequence(NiActorManager*, int32_t code, float, float) {
  bool loops = true;
  float length = 0.0f;
  // A secondary sequence that does not loop is taken off when it ends, which lets the primary be
  // the current one again. A looping sequence, or one the proxy has no information on, is left
  // alone.
  if (m_proxy && m_proxy->GetSequenceInfo(code, loops, length) && !loops && code == m_secondary.id)
    SetSecondarySequence(kStopSequence, 1.0f, 0.0f, false);
  // Fired last, so that a secondary sequence started by a handler is not stopped again by the step
  // above.
  Fire(kEventNames[3], code, "");
}

// ---- frame

void GeActorKFMImpl::Update(float dt) {
  // The base goes first: it may load the model, and it moves the time and placement that
  // everything below reads.
  GeActorImpl::Update(dt);
  const GePoint3 position = GetPosition();
  if (auto flags = GetEntitySceneHooks().regionFlags) {
    // Asked on each update in water, but InitSpray returns at once when the spray is loaded, so an
    // actor that never enters water never loads it.
    if (flags(position.x, position.y) & kRegionWater) InitSpray();
  }
  // The local reference keeps the proxy alive through the update, during which event handlers may
  // drop m_proxy.
  if (GeActorProxyPtr proxy = m_proxy) {
    bool advance = true;
    if (!m_throttleExempt) {
      NiActorManager* playing = proxy->GetPlayingManager();
      // The secondary sequence decides when there is one, as in GetCurrentSequence. Without a
      // playing manager the throttle is told that there is no sequence.
      const int32_t sequence = !playing ? kNoSequence : m_secondary.id != kNoSequence ? m_secondary.id : m_primary.id;
      const bool moving = playing && playing->GetTransitionState() != NiActorManager::NO_TRANSITION;
      advance = GeUpdateThrottle::ShouldUpdateSequence(sequence, m_throttle, m_time, position, !IsDisplayed(), moving);
    }
    if (advance) proxy->Update(m_fixedTimeFlag ? m_fixedTime : m_time);
    m_brightnessTimer += dt;
    NiAVObject* own = proxy->GetOwnRoot();
    const GePoint3 at = own ? own->GetTranslate() : GePoint3{};
    const bool moved = at.x != m_lastLightPosition.x && at.y != m_lastLightPosition.y;
    // Looking up the ground shade on each frame is avoided. With dt at 0.016, an actor standing
    // still gets a new value on about every 32nd update, when the timer reaches 0.512.
    if (m_brightnessTimer > 0.5f || moved || m_brightness < 0.0f) {
      m_brightnessTimer = 0.0f;
      const float brightness = m_groundShade ? GroundShadeFactor() : 1.0f;
      m_colour->SetTint(brightness, brightness, brightness);
      m_brightness = brightness;
      m_lastLightPosition = at;
    }
  }
  // Comes after the model's update, so that the shadow and the effects follow the nodes where this
  // frame has put them.
  if (m_shadow) m_shadow->Update(dt);
  UpdateEffects(dt);
}

void GeActorKFMImpl::Submit(bool) {
  if (m_proxy && m_proxy->SubmitModel()) ++VisibleActorCount;
}

// The shadow needs only a visible actor with a model. The in-view and culling tests hold back the
// model alone.
void GeActorKFMImpl::Draw() {
  if (!m_proxy || !IsVisible()) return;
  if (m_shadow) m_shadow->Draw();
  if (IsInView() && !IsCulled()) Submit(true);
}

// Render leaves the shadow out and this method draws it, whereas Draw does both. Using Draw and
// this method in the same pass would draw the shadow twice.
void GeActorKFMImpl::RenderEffects() {
  if (m_proxy && IsVisible() && m_shadow) m_shadow->Draw();
  GeActorImpl::RenderEffects();
}

void GeActorKFMImpl::Render() {
  if (!m_proxy || !IsVisible() || !IsInView() || IsCulled()) return;
  Submit(false);
  m_effects->RenderWeapons();
}

void GeActorKFMImpl::ForEachGeometry(void (*visit)(NiGeometry* geometry, void* context), void* context) {
  if (m_proxy && visit) m_proxy->VisitGeometry(m_effects->GetEffects(), visit, context);
}

void GeActorKFMImpl::SetSelected(bool selected) {
  if (selected != ((m_flags & FLAG_SELECTED) != 0)) {
    m_flags = selected ? (m_flags | FLAG_SELECTED) : (m_flags & ~FLAG_SELECTED);
    m_flags |= FLAG_SELECTION_CHANGED;
  }
  GeSelectionPair& pair = SharedSelectionPair();
  // Both rings come off first, even if the actor was selected already, because the effect detail
  // level may have changed which of the two is to show.
  RemoveAttachedEffect(pair.decal);
  RemoveAttachedEffect(pair.projected);
  if (!selected) return;
  // Levels 0 and 1 use the decal ring, level 2 and above the projected one.
  const GeEntityPtr& ring = CurrentEffectLODLevel > 1 ? pair.projected : pair.decal;
  // The one ring leaves the actor it showed under, so that no other actor draws it too.
  if (auto* previous = ring ? dynamic_cast<GeActorImpl*>(ring->GetTarget()) : nullptr; previous && previous != this)
    previous->RemoveAttachedEffect(ring);
  AddAttachedEffect(ring);
}

void GeActorKFMImpl::SetReplacementTexture(const char* file) {
  // A null or empty name restores the remembered textures. If the named texture cannot be had, the
  // model stays as it is, but the linked effects are still given the name.
  if (file && *file) {
    GeEntityModule* module = GeEntityModuleImpl::Peek();
    NiPointer<NiTexture> texture = module ? module->GetTexture(file) : nullptr;
    if (texture) m_textureChange->ApplyTexture(GetSceneRoot(), texture);
  } else {
    m_textureChange->RestoreTextures(GetSceneRoot());
  }
  for (void* link : m_links)
    if (link) static_cast<GeEffect*>(link)->SetReplaceTexture(file);
}

void GeActorKFMImpl::SetRememberedTexture(NiTexture* texture) { m_textureChange->SetRemembered(texture); }

// ---- armour and riding

void GeActorKFMImpl::SetArmor(uint32_t setId, const std::vector<ArmorPartEntry>& parts, bool async) {
  std::vector<ArmorPartEntry> copy = parts;
  // The request is remembered as well as submitted, so that LoadModel can repeat it for a model
  // that was not there yet.
  m_armorPending = 1;
  m_armorSetId = setId;
  m_armorParts = copy;
  auto* procedure = new GeActorCreateArmorTriShapeProcedure(this, std::move(copy), setId);
  procedure->SubmitWith(async);
}

void GeActorKFMImpl::GetArmor(uint32_t& setId, std::vector<ArmorPartEntry>& parts) const {
  setId = m_armorSetId;
  parts = m_armorParts;
}

void GeActorKFMImpl::OnArmorReady(NiGeometry* armor) {
  if (!armor || !m_proxy) return;
  // Until AttachChild takes it, nothing here shows that the geometry has another owner. The
  // reference also covers the case where it is itself the old shape, which is detached first.
  NiPointer<NiGeometry> keep = armor;
  NiNode* root = NiDynamicCast<NiNode>(m_proxy->GetOwnRoot());
  if (!root) return;
  // The new shape gets this same name below, which is how the next call finds and replaces it.
  if (NiAVObject* old = root->GetObjectByName(NiInternedString("ArmorTriShape"))) {
    if (NiNode* parent = old->GetParent()) parent->DetachChild(old);
  }
  m_transform->MarkDirty();
  m_transform->Update(0.0f);
  armor->SetName("ArmorTriShape");
  root->AttachChild(armor);
  m_shaderEffect->SetShaderName(GeShderEffectComponent::kDefaultShader);
  m_shaderEffect->Update(0.0f);
  m_shaderMaps->ClearShaderMaps();
  root->UpdateWorldBound();
  root->Update(m_time, true);
  root->UpdateProperties();
  root->UpdateEffects();
  // The armour takes the colours the rest of the model has (a colour layer's, the ground's shade).
  m_colour->ApplyToAttachedPart(armor);
  // The highlight has to be applied again to take in the new geometry.
  m_highlighting->MarkDirty();
  // From here ReleaseParts may drop the proxy and return the state to 0.
  m_loadState = 2;
}

void GeActorKFMImpl::SetRiderRequest(const std::string& model, const std::string& second, const std::string& third,
                                     int32_t param, float mountScale) {
  m_riderModel = model;
  m_riderSecondFile = second;
  m_riderThirdFile = third;
  m_riderParam = param;
  m_mountScale = mountScale;
}

void GeActorKFMImpl::SetRider(const char* model, const char* second, const char* third, int32_t param,
                              float mountScale) {
  const std::string m = model ? model : "", s = second ? second : "", t = third ? third : "";
  // An equal request is dropped only while one is still in the queue. Once the queue is empty the
  // same values are submitted again.
  if (m == m_riderModel && s == m_riderSecondFile && t == m_riderThirdFile && param == m_riderParam &&
      mountScale == m_mountScale && !m_riderQueue.empty())
    return;
  m_riderPending = 1;
  SetRiderRequest(m, s, t, param, mountScale);
  // The 0 carries nothing: only the number of entries matters, here and in ReleaseParts.
  m_riderQueue.push_back(0);
  if (m_riderQueue.size() > 1)
    OutputDebugStringA(GeFormat("GeActorKFMImpl::SetRider > 1, count = %d\n", int32_t(m_riderQueue.size())).c_str());
  auto* procedure = new GeActorCreateRideActorManagerProcedure(this, m, s, t, param, mountScale);
  // An empty model name is submitted synchronously, whatever m_async says.
  procedure->SubmitWith(m.empty() ? false : m_async != 0);
}

// ---- child effects

void GeActorKFMImpl::InitShadow() {
  auto* shadow = dynamic_cast<GeEffectShadowImpl*>(m_shadow.Get());
  if (!shadow || shadow->IsLoaded()) return;
  if (!shadow->Load(GeEffect::NifDesc{}, true)) return;
  shadow->SetTarget(this);
  shadow->SetTargetNodeName("root");
}

void GeActorKFMImpl::InitSpray() {
  auto* spray = dynamic_cast<GeEffectSprayImpl*>(m_spray.Get());
  if (!spray || spray->IsLoaded()) return;
  // Unlike the shadow, the spray joins the attached effects, which update it and make this actor
  // its target.
  if (spray->Load(GeEffect::NifDesc{}, true)) AddAttachedEffect(m_spray);
}

// The cast gives null for an empty m_shadow too, so the call then does nothing. The shadow object
// exists before it is loaded, so the switch can be set early.
void GeActorKFMImpl::SetShadowEnabled(bool enabled) {
  if (auto* shadow = dynamic_cast<GeEffectShadowImpl*>(m_shadow.Get())) shadow->SetEnabled(enabled);
}

bool GeActorKFMImpl::IsShadowEnabled() const {
  const auto* shadow = dynamic_cast<const GeEffectShadowImpl*>(m_shadow.Get());
  return shadow && shadow->IsEnabled();
}

void GeActorKFMImpl::SetShadowForced(bool forced) {
  if (auto* shadow = dynamic_cast<GeEffectShadowImpl*>(m_shadow.Get())) shadow->SetForced(forced);
}

// False also when there is no shadow object at all.
bool GeActorKFMImpl::IsShadowForced() const {
  const auto* shadow = dynamic_cast<const GeEffectShadowImpl*>(m_shadow.Get());
  return shadow && shadow->IsForced();
}
