/*
 * Runs the companion that follows a character: loading its look, summoning and dismissing it,
 * trailing its owner and sharing out a limited number of full-detail places. SetOwnerState and
 * ChangeConfig start sequences, and the actor's animation callbacks carry the state on when those
 * start or end. UpdateFor then does the removal, detail and movement work. ShikigamiMng holds the
 * local player's companion in m_own and the others in a map by owner id. Objects are created and
 * removed through the unit object manager, and the full-detail count is shared by all companions.
 */
#include "GameSource/ZQGameLib/units/Companions.h"

#include <cmath>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/spells/UCinematicInstance.h"
#include "GameSource/ZQGameLib/tables/AxNpcTables.h"
#include "GameSource/ZQGameLib/tables/AxSoulGemTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/Man.h"
#include "GameSource/ZQGameLib/units/MeshLoader.h"
#include "GameSource/ZQGameLib/units/UnitServices.h"
#include "engine/entity/GeEventSet.h"
#include "engine/scene/GeSceneModule.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/scene/NiNode.h"

AX_IMPLEMENT_CLASS(Shikigami, AxLogicObject)

namespace {

CompanionHooks g_companionHooks;
int32_t g_companionFullDetail = 0;
const char kCompanionDetailName[] = "shikigamilod";

void CompanionToScene(GeActor* actor) {
  GeSceneModule* scenes = GeSceneModuleImpl::Peek();
  if (GeSceneMapImpl* map = actor && scenes ? scenes->GetSceneMap() : nullptr) map->AddActor(actor);
}
void CompanionFromScene(GeActor* actor) {
  GeSceneModule* scenes = GeSceneModuleImpl::Peek();
  if (GeSceneMapImpl* map = actor && scenes ? scenes->GetSceneMap() : nullptr) map->RemoveActor(actor);
}

// Without a hook, every actor counts as in view.
bool CompanionActorInView(const GeActor* actor) {
  return !g_companionHooks.actorInView || g_companionHooks.actorInView(actor);
}

const tagRES_SHIKIGAMI* FindCompanionRow(int32_t id) {
  const AxShikigamiTable* table = FindStoredTable<AxShikigamiTable>();
  return table ? table->FindRow(id) : nullptr;
}

// A valid cinematic name of the look's text (+ ".cmt"); empty for none.
std::string CompanionCinematicName(const GeRbinText& text) {
  const char* name = text.Get();
  if (!name || !*name) return std::string();
  return std::string(name) + ".cmt";
}

// Every node and geometry under the root gets the flag unless it has one of that name.
void FlagCompanionTree(NiAVObject* object, NiBooleanExtraData* flag) {
  if (!object) return;
  const bool node = NiObject::IsKindOf(NiNode::ms_RTTI, object);
  if ((node || NiObject::IsKindOf(NiGeometry::ms_RTTI, object)) && !object->GetExtraData(NiInternedString(kCompanionDetailName)))
    object->AddExtraData(NiInternedString(kCompanionDetailName), flag);
  if (!node) return;
  const NiNode* parent = static_cast<NiNode*>(object);
  // Children are visited even if this node already carried the flag, and an empty child slot ends
  // at the null test on entry.
  for (uint32_t i = 0; i < parent->GetArrayCount(); ++i) FlagCompanionTree(parent->GetAt(i), flag);
}

// Passes an animation callback on to the companion; m_end selects the end or the start handler. It
// keeps a plain pointer, so the companion must outlive the actor that holds the handler.
class ShikigamiEventHandler : public GeEventHandler {
public:
  ShikigamiEventHandler(Shikigami* owner, bool end) : m_owner(owner), m_end(end) {}
  bool Handle(GeEventRecord& record) override {
    if (m_end) m_owner->OnSequenceEnd(record.sequence);
    else m_owner->OnSequenceStart(record.sequence);
    return true;
  }

private:
  Shikigami* m_owner;
  bool m_end;
};

}  // namespace

void SetCompanionHooks(const CompanionHooks& hooks) { g_companionHooks = hooks; }
const CompanionHooks& GetCompanionHooks() { return g_companionHooks; }

// ---- Shikigami

Shikigami::Shikigami() : AxLogicObject(kObjShikigami), m_detailFlag(new NiBooleanExtraData(false)) {
  // One flag object is shared by the whole model tree and must bear the name FlagCompanionTree
  // looks for, or its test for an existing flag would not match.
  m_detailFlag->SetName(NiInternedString(kCompanionDetailName));
  SetLoader(new NormalLoader);
}

Shikigami::~Shikigami() {
  // The actor goes first because its animation handlers point back to this object. The cinematic
  // and the detail place are then given up, so the shared count does not keep a place for a
  // companion that is gone.
  DestroyActor();
  StopOwnerCinematic();
  ReleaseFullDetail();
}

int32_t Shikigami::GetFullDetailCount() { return g_companionFullDetail; }
void Shikigami::ResetFullDetailCount() { g_companionFullDetail = 0; }

// An owner id of 0 is ruled out explicitly, since the main player id may be 0 as well, as
// CreateOwn allows for.
bool Shikigami::IsOwnCompanion() const { return m_ownerId != 0 && m_ownerId == GetMainPlayerId(); }

Man* Shikigami::FindOwner() const {
  AxObjectManager* objects = GetUnitObjectManager();
  AxLogicObject* object = objects && m_ownerId ? objects->FindById(m_ownerId) : nullptr;
  return IsKindOf(object, Man::kClassDesc) ? static_cast<Man*>(object) : nullptr;
}

const tagnpc_appearance_config* Shikigami::FindLook() const {
  const AxNPCAppearConTable* table = FindStoredTable<AxNPCAppearConTable>();
  return table ? table->FindRow(m_appearanceId) : nullptr;
}

bool Shikigami::Init(uint64_t ownerId, int32_t configId, int32_t ownerState) {
  if (m_active || configId == 0 || configId == -1) return false;
  m_ownerId = ownerId;
  m_configId = configId;
  const tagRES_SHIKIGAMI* row = FindCompanionRow(configId);
  if (!row) return false;
  m_appearanceId = row->appearanceId;
  // Must precede the two calls below, as both return at once while the companion is inactive.
  m_active = true;
  PlaySequence(kSeqIdle);
  SetOwnerState(ownerState);
  return m_active;
}

// A repeated state is ignored, so a summon or dismissal is not restarted by the same message
// arriving twice. Dismissing a visible companion only starts the sequence; its end handler hides
// the actor and requests the removal.
void Shikigami::SetOwnerState(int32_t kind) {
  if (!m_active || kind == m_ownerState) return;
  if (kind != kDismissed && kind != kDismissedToo && kind != kSummoned) return;
  m_ownerState = kind;
  if (kind == kSummoned) Summon();
  else if (m_visible) PlaySequence(kSeqDismiss);
}

void Shikigami::ChangeConfig(int32_t configId) {
  if (!m_active) return;
  // Ids 0 and -1 stand for no companion and lead to the dismiss sequence.
  if (configId == 0 || configId == -1) {
    PlaySequence(kSeqDismiss);
    return;
  }
  const tagRES_SHIKIGAMI* row = FindCompanionRow(configId);
  if (!row) return;
  m_configId = configId;
  // Appearances are compared, not config ids, so two configs that share a look do not cause a
  // reload.
  if (row->appearanceId == m_appearanceId) return;
  m_appearanceId = row->appearanceId;
  LoadModel();
}

void Shikigami::DestroyActor() {
  GeActor* actor = m_actor;
  if (!actor) return;
  CompanionFromScene(actor);
  actor->SetVisible(false);
  SetActor(nullptr);
  // Forgetting the root makes ApplyDetailFlag walk the next model even if its root lands at the
  // same address with the same generation.
  m_flaggedRoot = nullptr;
  delete actor;
}

// Replaces the actor with the current look's model. On success the actor is in the scene but
// hidden, and the caller places and shows it. Owner, look and path are checked before the old
// actor is destroyed, so a failure there leaves the present model alone.
bool Shikigami::LoadModel() {
  Man* owner = FindOwner();
  const tagnpc_appearance_config* look = FindLook();
  if (!owner || !look) return false;
  const char* name = look->modelName.Get();
  // "Monster\\<name>.kfm" under the actor folder, as the monster looks load.
  const std::string path = std::string(kCompanionModelFolder) + (name ? name : "") + ".kfm";
  if (!name || !*name || !StaysInFolder(path)) return false;
  DestroyActor();
  MeshLoader* loader = GetLoader();
  if (!loader) loader = SetLoader(new NormalLoader);
  // The local player's own companion loads at once, the others in the background.
  loader->Load(new NormalLoader::Params(path.c_str(), !IsOwnCompanion()), false);
  GeActor* actor = m_actor;
  if (!actor) return false;
  actor->SetScale(look->scale);
  actor->SetColor(-1.0f, -1.0f, -1.0f, look->alpha);
  actor->m_pickable = 0;
  actor->SetShadowEnabled(false);
  CompanionToScene(actor);
  actor->SetVisible(false);
  m_visible = false;
  // The new actor has no callbacks yet; clearing this makes the next PlaySequence install them.
  m_eventsHooked = false;
  return true;
}

// Brings the companion in at the owner's position and heading with the owner's action and the
// summon sequence. OnSequenceStart and OnSequenceEnd handle the rest: locking the owner, then
// unlocking and moving on to idle.
void Shikigami::Summon() {
  Man* owner = FindOwner();
  if (!owner || !LoadModel()) return;
  m_actor->SetVisible(true);
  m_visible = true;
  m_actor->SetPosition(owner->GetPosition());
  if (const GeActor* ownerActor = owner->GetActor()) m_actor->SetFacingDegrees(ownerActor->GetYawDegrees(), true);
  owner->PlayAction(kOwnerSummonAction);
  PlaySequence(kSeqSummon);
}

// Shows the companion in idle without the summon sequence, for an owner who already has one out.
// Init may have begun a summon for the same state, and reloading the model here replaces that
// actor. The state is set directly because SetOwnerState would start a summon.
void Shikigami::Appear() {
  if (!m_active || !LoadModel()) return;
  m_ownerState = kSummoned;
  m_actor->SetVisible(true);
  m_visible = true;
  if (Man* owner = FindOwner()) {
    m_actor->SetPosition(owner->GetPosition());
    if (const GeActor* ownerActor = owner->GetActor()) m_actor->SetFacingDegrees(ownerActor->GetYawDegrees(), true);
  }
  PlaySequence(kSeqIdle);
}

void Shikigami::PlaySequence(int32_t sequence, float speed) {
  if (!m_active || !m_actor) return;
  // Handlers are installed once per actor: type 3 reports the end of a sequence and type 0 its
  // start.
  if (!m_eventsHooked) {
    m_eventsHooked = true;
    m_actor->SetAnimationCallback(3, new ShikigamiEventHandler(this, true));
    m_actor->SetAnimationCallback(0, new ShikigamiEventHandler(this, false));
  }
  m_sequence = sequence;
  // Idle is set as the main sequence, while the others go through the secondary call;
  // OnSequenceEnd ignores idle and acts on the others.
  if (sequence == kSeqIdle) m_actor->SetSequence(sequence, speed);
  else m_actor->SetSecondarySequence(sequence, speed);
}

// Applies to the local player's own companion only, so another character's companion cannot lock
// its owner.
void Shikigami::SetOwnerCinematicLock(bool locked) {
  if (!IsOwnCompanion()) return;
  if (Man* owner = FindOwner()) owner->SetCinematicLock(locked);
}

void Shikigami::StopOwnerCinematic() {
  if (m_ownerCinematic) m_ownerCinematic->Stop();
  m_ownerCinematic = nullptr;
}

void Shikigami::ReleaseFullDetail() {
  m_fullDetail = false;
  // A companion gives back only a place it holds, and only once. The test for a positive count
  // matters after ResetFullDetailCount, when places may still be marked as held while the count is
  // already 0.
  if (!m_holdsSlot) return;
  m_holdsSlot = false;
  if (g_companionFullDetail > 0) --g_companionFullDetail;
}

// Ending a summon unlocks the owner, starts idle and plays the look's follow-up cinematic, which
// is kept so that it can be stopped later. Ending a dismissal unlocks the owner, hides the actor
// and gives back the detail place. Idle is ignored, and other sequences only restore the
// visibility that the owner state calls for.
void Shikigami::OnSequenceEnd(int32_t sequence) {
  if (!m_active || sequence == kSeqIdle) return;
  m_sequence = 0;
  if (m_actor) m_actor->SetVisible(m_ownerState == kSummoned);
  if (sequence != kSeqDismiss && sequence != kSeqSummon) return;
  SetOwnerCinematicLock(false);
  StopOwnerCinematic();
  if (sequence == kSeqDismiss) {
    if (m_actor) m_actor->SetVisible(false);
    m_visible = false;
    // Deletion waits for the next UpdateFor, because this runs inside a callback of the very actor
    // that would be deleted.
    m_removePending = true;
    ReleaseFullDetail();
    return;
  }
  if (m_actor) m_actor->SetVisible(true);
  m_visible = true;
  PlaySequence(kSeqIdle);
  const tagnpc_appearance_config* look = FindLook();
  Man* owner = FindOwner();
  const std::string after = look ? CompanionCinematicName(look->cinematic) : std::string();
  if (owner && !after.empty()) m_ownerCinematic = owner->PlayCinematic(after.c_str(), 0);
}

void Shikigami::OnSequenceStart(int32_t sequence) {
  if (!m_active) return;
  Man* owner = FindOwner();
  const tagnpc_appearance_config* look = FindLook();
  if (!owner || !look) return;
  if (sequence == kSeqDismiss && m_visible) {
    const std::string name = CompanionCinematicName(look->deathEffect);
    if (!name.empty()) owner->PlayCinematic(name.c_str(), 0);
    // Set even when the look names no cinematic. It makes UpdateFor skip pursuit and turning, so
    // the companion stays in place while it is dismissed; the next summon clears it.
    m_ownerCinematicRunning = true;
  } else if (sequence == kSeqSummon) {
    const std::string name = CompanionCinematicName(look->birthEffect);
    if (!name.empty()) owner->PlayCinematic(name.c_str(), 0);
    m_ownerCinematicRunning = false;
    SetOwnerCinematicLock(true);
  }
}

void Shikigami::ApplyDetailFlag() {
  // Nodes that were given the flag share this object, so setting it here changes them together
  // without a walk.
  m_detailFlag->SetValue(m_fullDetail);
  NiAVObject* root = m_actor ? m_actor->GetSceneRoot() : nullptr;
  const uint32_t generation = m_actor ? m_actor->GetModelGeneration() : 0;
  // The tree is walked only when the model changed; the shared flag carries the value.
  if (!root || (root == m_flaggedRoot && generation == m_flaggedGeneration)) return;
  FlagCompanionTree(root, m_detailFlag);
  m_flaggedRoot = root;
  m_flaggedGeneration = generation;
}

// The local player's companion has full detail without using a place. Others claim one only at the
// moment they come into view, up to kFullDetailSlots, and return it on leaving. One that enters
// while the places are taken therefore stays at low detail until it leaves view and comes back.
void Shikigami::UpdateDetail() {
  if (IsOwnCompanion()) {
    if (m_holdsSlot) ReleaseFullDetail();
    m_fullDetail = m_inView = true;
  } else if (CompanionActorInView(m_actor)) {
    if (!m_inView && !m_holdsSlot && g_companionFullDetail < kFullDetailSlots) {
      m_fullDetail = m_holdsSlot = true;
      ++g_companionFullDetail;
    }
    m_inView = true;
  } else {
    m_inView = false;
    ReleaseFullDetail();
  }
  ApplyDetailFlag();
}

// Speed grows with the distance to the goal and is damped by the previous speed. A step may exceed
// the last one by at most kStepGrowth, which softens the start: after a step of 2, a computed 9 is
// cut to 2 + kStepGrowth if that is less.
void Shikigami::Pursue(const GePoint3& goal, float seconds) {
  const GePoint3 at = m_actor->GetPosition();
  GePoint3 d{goal.x - at.x, goal.y - at.y, goal.z - at.z};
  const float distance = d.Unitize();
  m_speed = (kPursuitStiffness * distance - kPursuitDamping * m_speed) * seconds;
  float step = m_speed * seconds;
  if (step > m_previousStep + kStepGrowth) step = m_previousStep + kStepGrowth;
  m_previousStep = step;
  // A step that would pass the goal lands on it instead and clears the speed, which prevents
  // swinging around the owner.
  if (distance < step) {
    m_actor->SetPosition(goal);
    m_speed = 0.0f;
  } else {
    m_actor->SetPosition(GePoint3{at.x + d.x * step, at.y + d.y * step, at.z + d.z * step});
  }
}

void Shikigami::Turn(float ownerYaw, float seconds) {
  const float yaw = m_actor->GetYawDegrees();
  // Takes the shorter way round. With the owner at 350 and the companion at 10, the difference 340
  // becomes -20. fmod keeps the value within 360 either way, so one correction is enough.
  float a = std::fmod(ownerYaw - yaw, 360.0f);
  if (a > 180.0f) a -= 360.0f;
  else if (a < -180.0f) a += 360.0f;
  if (!(std::fabs(a) >= kTurnDeadZone)) return;
  const float t = (a < 0.0f ? -kTurnRate : kTurnRate) * seconds;
  // When the remaining angle is smaller than this step, the owner's heading is taken exactly: with
  // 3 degrees left and a step of 5, it does not overshoot by 2.
  if ((a < 0.0f && a > t) || (a > 0.0f && a < t)) m_actor->SetFacingDegrees(ownerYaw, true);
  else m_actor->SetFacingDegrees(yaw + t, true);
}

void Shikigami::Update(float seconds) { UpdateFor(FindOwner(), seconds); }

void Shikigami::UpdateFor(Man* owner, float seconds) {
  if (!m_active || !m_actor) return;
  // Must come before the visibility test: OnSequenceEnd clears m_visible when it requests removal,
  // so the actor would otherwise not be destroyed here.
  if (m_removePending) {
    DestroyActor();
    m_removePending = false;
    return;
  }
  if (!m_visible) return;
  if (!owner) {
    m_actor->SetVisible(false);
    return;
  }
  if (MeshLoader* loader = GetLoader()) loader->Update(seconds);
  if (!m_actor) return;
  UpdateDetail();
  if (m_ownerCinematicRunning) return;
  Pursue(owner->GetPosition(), seconds);
  const GeActor* ownerActor = owner->GetActor();
  Turn(ownerActor ? ownerActor->GetYawDegrees() : 0.0f, seconds);
}

// ---- ShikigamiMng

ShikigamiMng::~ShikigamiMng() {
  TraceGameCall("~ShikigamiMng");
  DropAll();
}

void ShikigamiMng::Drop(Shikigami* companion) {
  if (!companion) return;
  AxObjectManager* objects = GetUnitObjectManager();
  // Removal goes ahead only if the handle still resolves to this companion, so a handle now used
  // by another object is left alone.
  if (objects && companion->GetHandle() != 0 && objects->Find(companion->GetHandle()) == companion)
    objects->Remove(companion->GetHandle());
}

Shikigami* ShikigamiMng::NewCompanion(uint64_t ownerId, int32_t configId, int32_t ownerState) {
  AxObjectManager* objects = GetUnitObjectManager();
  auto* companion = objects ? dynamic_cast<Shikigami*>(objects->Create(kObjShikigami)) : nullptr;
  if (!companion) return nullptr;
  if (companion->Init(ownerId, configId, ownerState)) return companion;
  Drop(companion);
  return nullptr;
}

Shikigami* ShikigamiMng::CreateOwn(int32_t configId, int32_t ownerState) {
  // The former companion is dropped first, even if no new one can be made, so m_own ends up null
  // or pointing to the new one.
  Drop(m_own);
  m_own = nullptr;
  const uint64_t local = GetMainPlayerId();
  if (local == 0) return nullptr;
  m_own = NewCompanion(local, configId, ownerState);
  return m_own;
}

Shikigami* ShikigamiMng::Create(uint64_t ownerId, int32_t configId, int32_t ownerState) {
  // Only for a character in view that has none: no companion outlives or lacks its owner.
  AxObjectManager* objects = GetUnitObjectManager();
  if (ownerId == 0 || ownerId == GetMainPlayerId() || Find(ownerId)) return nullptr;
  if (!objects || !IsKindOf(objects->FindById(ownerId), Man::kClassDesc)) return nullptr;
  Shikigami* companion = NewCompanion(ownerId, configId, ownerState);
  // Entered in the map only after Init has succeeded; NewCompanion has already dropped one that
  // failed.
  if (companion) m_objects[ownerId] = companion;
  return companion;
}

// Brings another character's companion in line with the given config and state, creating it if
// needed. The local player is skipped because that companion is made by CreateOwn. An existing one
// gets its config before its state, so a summon loads the new look.
void ShikigamiMng::Sync(uint64_t ownerId, int32_t configId, int32_t ownerState) {
  if (ownerId == GetMainPlayerId()) return;
  if (Shikigami* companion = Find(ownerId)) {
    companion->ChangeConfig(configId);
    companion->SetOwnerState(ownerState);
    return;
  }
  Shikigami* companion = Create(ownerId, configId, ownerState);
  if (!companion) return;
  if (ownerState == Shikigami::kSummoned) companion->Appear();
  else companion->SetOwnerState(ownerState);
}

void ShikigamiMng::Remove(uint64_t ownerId) {
  TraceGameCall("ShikigamiMng::Remove");
  if (ownerId != 0 && ownerId == GetMainPlayerId()) {
    Shikigami* own = m_own;
    m_own = nullptr;
    Drop(own);
    return;
  }
  Shikigami* companion = Find(ownerId);
  if (!companion) return;
  // The entry goes before the object, so lookups during the removal do not find it.
  EraseEntry(ownerId);
  Drop(companion);
}

Shikigami* ShikigamiMng::FindByOwner(uint64_t ownerId) const {
  if (ownerId != 0 && ownerId == GetMainPlayerId()) return m_own;
  return Find(ownerId);
}

void ShikigamiMng::Update(float seconds) {
  TraceGameCall("ShikigamiMng::Update");
  // Updates may remove companions (their owners going): walk a snapshot of the owner ids.
  std::vector<uint64_t> owners;
  owners.reserve(m_objects.size());
  for (const auto& entry : m_objects) owners.push_back(entry.first);
  for (uint64_t owner : owners) {
    Shikigami* companion = Find(owner);
    if (!companion) continue;
    Man* man = companion->FindOwner();
    // A companion in the map whose owner is gone is removed outright, without a dismiss sequence.
    if (!man) {
      Remove(owner);
      continue;
    }
    companion->UpdateFor(man, seconds);
  }
  // The local player's companion is outside the map and is updated last; if its owner cannot be
  // found, it is hidden and not removed.
  if (m_own) m_own->Update(seconds);
}

void ShikigamiMng::Clear() {
  TraceGameCall("ShikigamiMng::Clear");
  DropAll();
}

void ShikigamiMng::DropAll() {
  Shikigami* own = m_own;
  m_own = nullptr;
  Drop(own);
  // The entries are copied and the map cleared before the objects are dropped, so nothing reached
  // during removal can alter the list being walked.
  const std::map<uint64_t, Shikigami*> stored = m_objects;
  ClearEntries();
  for (const auto& entry : stored) Drop(entry.second);
}
