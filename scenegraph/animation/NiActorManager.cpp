/*
 * Plays one actor's animations: it keeps loaded sequences under numeric codes, moves from one to
 * another along the transitions its tool describes, and reports activations, deactivations, text
 * keys and clip ends to a callback object. SetTargetSequence just records a wish; Update does the
 * work, first delivering due events, then finishing or starting a transition, then stepping
 * through a chain of intermediate clips. Layered sequences run beside this state machine through
 * ActivateSequence and DeactivateSequence. Events are predictions: a change marks the queue dirty,
 * and RebuildEvents works out the next time of each registered event from the clips, the running
 * transition and the chain. A model root has to be loaded before any sequence, because the
 * sequences live in the controller manager created for it.
 */
#include "scenegraph/animation/NiActorManager.h"

#include <cmath>
#include <cstring>
#include <mutex>
#include <new>
#include <string>

#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/core/stream/NiNifStream.h"

// ---- the event-node pool

struct NiActorManager::EventNode {
  EventNode* m_pkNext = nullptr;
  EventNode* m_pkPrev = nullptr;
  // Tells one use of a node from the next. Nodes are recycled, so an equal address does not mean
  // the same event; DispatchEvents compares serials for that reason.
  uint64_t m_uiSerial = 0;
  // Raw storage: creating a node does not create the event. ScheduleEvent constructs the EventData
  // here and UnlinkEvent destroys it, so Data() may be used just between those two.
  alignas(EventData) unsigned char m_acData[sizeof(EventData)];
  EventData& Data() { return *std::launder(reinterpret_cast<EventData*>(m_acData)); }
};

namespace {

constexpr uint32_t kNodesPerBlock = 256;

// One pool for all managers, hence the lock. A node is either in use or on the free list, so the
// two together make up 256 times the number of blocks.
struct EventNodePool {
  std::mutex lock;
  std::vector<void*> blocks;
  void* freeList = nullptr;  // chained through each node's first word
  uint32_t inUse = 0;
  // Raised before it is handed out, so the first node gets 1 and 0 stays unused.
  uint64_t serial = 0;
};

EventNodePool& Pool() {
  static EventNodePool* pool = new EventNodePool;  // outlives every actor
  return *pool;
}

// A division by a clip's frequency or length: 0 when the divisor is 0.
float SafeDiv(float value, float divisor) { return divisor != 0.0f ? value / divisor : 0.0f; }

// Follows the class information from the object's own class to its bases, so an instance of a
// derived class matches too. A null object matches nothing.
bool IsClassNamed(const NiObject* object, const char* name) {
  for (const NiClassTypeInfo* info = object ? object->GetClassInfo() : nullptr; info; info = info->GetBaseClass()) {
    if (std::strcmp(info->GetName(), name) == 0) return true;
  }
  return false;
}

// Depth first: an object's controllers, then a node's children in order.
NiTimeController* FindBoneLODController(NiAVObject* object) {
  if (!object) return nullptr;
  for (NiTimeController* c = object->GetControllers(); c; c = c->GetNext()) {
    if (IsClassNamed(c, "NiBoneLODController")) return c;
  }
  if (NiNode* node = NiDynamicCast<NiNode>(object)) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
      if (NiTimeController* found = FindBoneLODController(node->GetAt(i))) return found;
    }
  }
  return nullptr;
}

}  // namespace

// Returns null, with serial left untouched, when a new block cannot be allocated. The new node is
// unlinked and holds no event yet.
NiActorManager::EventNode* NiActorManager::TakeEventNode(uint64_t& serial) {
  EventNodePool& pool = Pool();
  std::lock_guard<std::mutex> guard(pool.lock);
  if (!pool.freeList) {
    auto* block = static_cast<NiActorManager::EventNode*>(
        ::operator new(sizeof(NiActorManager::EventNode) * kNodesPerBlock, std::nothrow));
    if (!block) return nullptr;
    pool.blocks.push_back(block);
    // Threads the new block onto the free list. Each node is pushed in front of the one before, so
    // block[255] is the first to be handed out.
    for (uint32_t i = 0; i < kNodesPerBlock; ++i) {
      void* node = &block[i];
      *static_cast<void**>(node) = pool.freeList;
      pool.freeList = node;
    }
  }
  void* node = pool.freeList;
  // The link sits in the node's first word, which the construction below overwrites, so it has to
  // be read before that.
  pool.freeList = *static_cast<void**>(node);
  ++pool.inUse;
  serial = ++pool.serial;
  return new (node) NiActorManager::EventNode();
}

void NiActorManager::ReturnEventNode(EventNode* node) {
  EventNodePool& pool = Pool();
  // The node ends its life before its first word becomes the free-list link. Its EventData must be
  // gone already, since this destructor knows nothing of the raw storage.
  node->~EventNode();
  std::lock_guard<std::mutex> guard(pool.lock);
  *reinterpret_cast<void**>(node) = pool.freeList;
  pool.freeList = node;
  --pool.inUse;
}

// The serial the next node taken will exceed.
static uint64_t LastEventSerial() {
  EventNodePool& pool = Pool();
  std::lock_guard<std::mutex> guard(pool.lock);
  return pool.serial;
}

bool NiActorManager::ReleaseEventNodePool() {
  EventNodePool& pool = Pool();
  std::lock_guard<std::mutex> guard(pool.lock);
  // Blocks are freed whole, so a single node still queued by any manager keeps all of them. The
  // serial counter is not reset below, which keeps serials unique after the pool is built up
  // again.
  if (pool.inUse != 0) return false;
  for (void* block : pool.blocks) ::operator delete(block);
  pool.blocks.clear();
  pool.freeList = nullptr;
  return true;
}

uint32_t NiActorManager::EventNodesInUse() {
  EventNodePool& pool = Pool();
  std::lock_guard<std::mutex> guard(pool.lock);
  return pool.inUse;
}

// ---- the chain walk's record

struct NiActorManager::ChainStep {
  uint32_t m_uiCode = 0;
  NiControllerSequence* m_pkSequence = nullptr;
  float m_fArrival = 0.0f;           // A: key time on arrival
  float m_fLeave = 0.0f;             // S: key time at which it leaves
  // On the manager's clock, like the deactivation below, whereas arrival, leave and out times are
  // key times inside a clip. The deactivation stays INVALID_TIME for a step nothing follows.
  float m_fActivation = INVALID_TIME;
  float m_fDeactivation = INVALID_TIME;
  float m_fStepDuration = 0.0f;      // duration of the transition into it
  float m_fOutKeyTime = INVALID_TIME;  // K of the step out of it
  bool m_bHasFollowing = false;
};

// ---- construction and loading

NiActorManager::NiActorManager(NiKFMTool* tool, bool cumulative)
    : m_spTool(tool), m_bCumulative(cumulative), m_spEndMatcher(new TextKeyMatcher(NiInternedString("end"))) {}

// Gives the queued nodes back; otherwise the shared pool would count them as in use for good and
// ReleaseEventNodePool would go on refusing.
NiActorManager::~NiActorManager() { ClearEvents(); }

NiActorManager* NiActorManager::Create(NiKFMTool* tool, const char* kfmPath, bool cumulative, bool loadAll,
                                       NiNifStream* stream) {
  if (!tool) return nullptr;
  // Drive and folder of the KFM path.
  const std::string path = kfmPath ? kfmPath : "";
  // Accepts either separator and keeps the last one: a/b/c.kfm gives a/b/. A bare file name gives
  // an empty base path.
  const size_t slash = path.find_last_of("\\/");
  tool->SetBasePath(slash == std::string::npos ? std::string() : path.substr(0, slash + 1));
  NiActorManager* manager = new NiActorManager(tool, cumulative);
  if (!loadAll) return manager;
  NiNifStream local;
  // Fails just when the model cannot be loaded. With loadAll false the manager is returned without
  // a model, and the load methods are to be called later.
  if (!manager->LoadModelAndSequences(stream ? stream : &local)) {
    delete manager;
    return nullptr;
  }
  return manager;
}

bool NiActorManager::LoadModelAndSequences(NiNifStream* stream) {
  if (!stream || !m_spTool) return false;
  const std::string model = m_spTool->GetModelPath();
  if (model.empty() || !stream->Load(model.c_str())) return false;
  NiAVObject* scene = stream->GetObjectCount() ? NiDynamicCast<NiAVObject>(stream->GetObjectAt(0)) : nullptr;
  if (!scene || !LoadModelRoot(scene)) return false;
  // The result is dropped on purpose of the return value: a sequence that fails to load does not
  // fail the model. Its code is then missing from the map and SetTargetSequence refuses it.
  LoadSequences(stream);
  return true;
}

bool NiActorManager::LoadModelRoot(NiAVObject* scene) {
  if (!scene || !m_spTool) return false;
  const NiInternedString& name = m_spTool->GetModelRoot();
  if (!name.Exists() || name.GetLength() == 0) return false;
  NiAVObject* root = scene->GetObjectByName(name);
  if (!root) return false;
  // Stops everything while the old controller manager is still in place, and clears the raw
  // current and next pointers before the sequences move.
  Reset();
  NiControllerManagerPtr previous = m_spControllerManager;
  m_spControllerManager = new NiControllerManager(root, m_bCumulative);
  if (previous) {
    // Collected first because removing sequences while walking the slots would disturb the walk.
    // The smart pointers also keep each sequence alive between leaving the old manager and joining
    // the new one. The code map needs no change, as the sequence objects stay the same.
    std::vector<NiControllerSequencePtr> moved;
    for (uint16_t slot = 0; slot < previous->GetSequenceSize(); ++slot) {
      if (NiControllerSequence* sequence = previous->GetSequenceAt(slot)) moved.push_back(sequence);
    }
    for (NiControllerSequencePtr& sequence : moved) {
      previous->RemoveSequence(sequence);
      m_spControllerManager->AddSequence(sequence, sequence->GetName(), true);
    }
  }
  // The whole scene is kept here, while the controller manager's target is the named node inside
  // it. GetActorRoot returns that node and not this scene.
  m_spModelRoot = scene;
  m_spBoneLODController = FindBoneLODController(scene);
  return true;
}

bool NiActorManager::LoadSequences(NiNifStream* stream) {
  if (!m_spTool) return false;
  NiNifStream local;
  if (!stream) stream = &local;
  uint32_t* ids = nullptr;
  uint32_t count = 0;
  m_spTool->GetSequenceIds(ids, count);
  bool ok = true;
  bool first = true;
  std::string previous;
  for (uint32_t i = 0; i < count; ++i) {
    const std::string file = m_spTool->GetSequenceFilename(ids[i]);
    // Neighbouring codes that share a file read it once, since the stream still holds its objects.
    // Files A, A, B, A are read for the first, third and fourth code.
    const bool read = first || file != previous;
    first = false;
    previous = file;
    if (!LoadSequence(ids[i], stream, read)) ok = false;
  }
  // The id array was allocated by GetSequenceIds and is released here with the matching function.
  NiMemFree(ids);
  return ok;
}

// With readFile false the stream must still hold the file this code belongs to; the entry's
// animation index then picks the sequence from it.
bool NiActorManager::LoadSequence(uint32_t code, NiNifStream* stream, bool readFile) {
  if (!m_spControllerManager || !m_spTool || !stream) return false;
  const NiKFMTool::Sequence* entry = m_spTool->GetSequence(code);
  if (!entry) return false;
  if (readFile) {
    const std::string file = m_spTool->GetSequenceFilename(code);
    if (file.empty() || !stream->Load(file.c_str())) return false;
  }
  NiControllerSequencePtr sequence = GetStreamSequence(*stream, entry->m_uiAnimIndex);
  return sequence && ChangeSequence(code, sequence);
}

// The old sequence goes first, before the new one is checked, so a false result leaves the code
// unmapped. Passing null therefore amounts to unloading.
bool NiActorManager::ChangeSequence(uint32_t code, NiControllerSequence* sequence) {
  UnloadSequence(code);
  if (!m_spControllerManager || !sequence) return false;
  if (!m_spControllerManager->AddSequence(sequence, sequence->GetName(), true)) return false;
  m_kSequenceMap.SetAt(code, sequence);
  return true;
}

void NiActorManager::UnloadSequence(uint32_t code) {
  const int32_t id = int32_t(code);
  // The state machine holds raw pointers to the current and next sequences, which would dangle
  // once the map lets go. Reset stops all sequences, so unloading one that is playing also ends
  // the others.
  if (id == m_iCurrentID || id == m_iNextID || id == m_iTargetID || IsLayered(code)) Reset();
  NiControllerSequencePtr sequence;
  if (!m_kSequenceMap.GetAt(code, sequence)) return;
  if (m_spControllerManager) m_spControllerManager->RemoveSequence(sequence);
  m_kSequenceMap.RemoveAt(code);
}

// The pointer is borrowed: it stays good while the map or another owner holds the sequence. An
// unknown code gives null.
NiControllerSequence* NiActorManager::GetSequence(uint32_t code) const {
  NiControllerSequencePtr sequence;
  m_kSequenceMap.GetAt(code, sequence);
  return sequence;
}

NiAVObject* NiActorManager::GetActorRoot() const {
  return m_spControllerManager ? NiDynamicCast<NiAVObject>(m_spControllerManager->GetTarget()) : nullptr;
}

// ---- the state machine

void NiActorManager::Update(float time) {
  // A callback may release the last reference to this manager.
  NiActorManagerPtr self = GetRefCount() ? this : nullptr;
  // Set before the dispatch, because events are due when their time is not later than m_fTime.
  m_fTime = time;
  DispatchEvents();

  if (m_eTransitionState != NO_TRANSITION) {
    if (m_bWaitingForBlendStart && time >= m_fTransStartTime) {
      if (m_eTransitionState == BLENDING && m_pkCurrentSeq) {
        const float duration = m_fTransEndTime - m_fTransStartTime;
        // The blend was put off until the source reached its text key. An update rarely falls
        // exactly on that moment, so the window is moved with its length kept: planned 2.0 to 2.5,
        // an update at 2.1 makes it 2.1 to 2.6.
        m_pkCurrentSeq->StartBlend(m_pkNextSeq, duration, m_kDestTextKey.c_str(), 0, 1.0f, 1.0f, nullptr);
        m_fTransStartTime = time;
        m_fTransEndTime = time + duration;
      }
      m_bWaitingForBlendStart = false;
    }
    // Strictly later: an update that falls exactly on the end time leaves the transition running
    // until the next one.
    if (m_fTransEndTime < time) {
      m_iCurrentID = m_iNextID;
      m_pkCurrentSeq = m_pkNextSeq;
      m_iNextID = INVALID_SEQUENCE;
      m_pkNextSeq = nullptr;
      m_eTransitionState = NO_TRANSITION;
      m_bEventsDirty = true;
    }
    // While a transition runs, and in the update that ends it, target and chain are not looked at.
    // A new target set meanwhile is taken up by a later update.
    return;
  }

  // The earliest event is overdue yet undelivered, for example because there was no callback
  // object. The old predictions are thrown away and made afresh from now; with an empty queue the
  // next time is MAX_TIME and this does not happen.
  if (m_fNextEventTime < time) {
    m_bEventsDirty = false;
    RebuildEvents();
  }

  int32_t wanted = m_iTargetID;
  if (m_bChainActive) {
    // A step time is set while the chain stands on a member and waits out its hold. Once it has
    // passed, the front of the list is the member to go to; it stays in the list until it has been
    // reached.
    if (m_fChainStepTime != INVALID_TIME) {
      if (!(m_fChainStepTime < time)) return;
      wanted = m_kChainIDs.empty() ? m_iCurrentID : int32_t(m_kChainIDs.front());
      m_fChainStepTime = INVALID_TIME;
    } else if (m_kChainIDs.empty()) {
      m_bChainActive = false;
    } else {
      // The member at the front has been reached, so its code and hold leave the list. For the
      // list B, C: arriving at B removes B and sets the wait, then C is entered, and arriving at C
      // empties the list and ends the chain.
      wanted = int32_t(m_kChainIDs.front());
      const float hold = m_kChainDurations.front();
      m_kChainIDs.erase(m_kChainIDs.begin());
      m_kChainDurations.erase(m_kChainDurations.begin());
      if (!m_kChainIDs.empty()) {
        if (hold == -1.0f) {
          NiControllerSequence* member = GetSequence(uint32_t(wanted));
          const float end = member ? member->TimeOfNextKeyByText(NiInternedString("end"), time) : INVALID_TIME;
          // A hold of -1 waits for the clip's "end" key, less CHAIN_LEAD. Without such a key, or
          // when it is closer than the lead, the step time becomes now and the next later update
          // moves on.
          const float lead = end != INVALID_TIME ? end - time - CHAIN_LEAD : -1.0f;
          m_fChainStepTime = lead < 0.0f ? time : time + lead;
        } else {
          m_fChainStepTime = time + hold;
        }
        return;
      }
      m_bChainActive = false;
      m_fChainStepTime = INVALID_TIME;
    }
  }

  const int32_t current = m_iCurrentID;
  if (wanted == current) {
    // nothing to change
  } else if (wanted == INVALID_SEQUENCE) {
    // Told before the sequence stops, while m_iCurrentID still names it.
    NotifyDeactivated(uint32_t(current));
    if (m_pkCurrentSeq) m_pkCurrentSeq->Deactivate(0.0f, false);
    m_iCurrentID = INVALID_SEQUENCE;
    m_pkCurrentSeq = nullptr;
    m_bEventsDirty = true;
  } else if (current == INVALID_SEQUENCE) {
    NiControllerSequence* sequence = GetSequence(uint32_t(wanted));
    // On failure the target is kept, so the next update tries again.
    if (!sequence || !sequence->Activate(0, true, 1.0f, 0.0f, nullptr, false)) return;
    m_iCurrentID = wanted;
    m_pkCurrentSeq = sequence;
    NotifyActivated(uint32_t(wanted));
    // The events are predicted from the sequence's own timing, so it has to be brought to this
    // time first. The rebuild and second dispatch then deliver keys that lie exactly at the start
    // in this same update.
    if (m_spControllerManager) m_spControllerManager->Update(time);
    m_bEventsDirty = false;
    RebuildEvents();
    DispatchEvents();
    return;
  } else if (!StartTransition(time, uint32_t(wanted)) && m_bChainActive) {
    // A chain step without a way there: the chain ends where it stands.
    m_bChainActive = false;
    // The rest of the chain is dropped along with its wait. The target is left as it was, so later
    // updates look for a way to it from the sequence now current.
    m_kChainIDs.clear();
    m_kChainDurations.clear();
    m_fChainStepTime = INVALID_TIME;
  }

  if (m_bEventsDirty) {
    m_bEventsDirty = false;
    RebuildEvents();
  }
}

// Returns false, with nothing changed, when there is no usable way from the current sequence to
// code. For a chain it starts the step to the first intermediate and leaves the rest to Update.
bool NiActorManager::StartTransition(float time, uint32_t code) {
  if (!m_spTool || !m_pkCurrentSeq) return false;
  const uint32_t current = uint32_t(m_iCurrentID);
  bool found = false;
  if (m_spTool->HasTransition(current, code, found) != NiKFMTool::KFM_SUCCESS || !found) return false;
  const NiKFMTool::Transition* transition = m_spTool->FindTransition(current, code);
  uint32_t destination = code;
  const bool chain = transition->m_eType == NiKFMTool::CHAIN;
  if (chain) {
    // The chain's first step must be a plain transition to a loaded sequence.
    if (transition->m_kChainAnims.empty()) return false;
    const uint32_t first = transition->m_kChainAnims.front().m_uiEventCode;
    const NiKFMTool::Transition* step = m_spTool->FindTransition(current, first);
    if (!step || step->m_eType == NiKFMTool::CHAIN || !GetSequence(first)) return false;
    destination = first;
  }
  // The transition that is really carried out now: for a chain the plain one into its first
  // member, whose type, duration and text keys apply below.
  const NiKFMTool::Transition* used = chain ? m_spTool->FindTransition(current, destination) : transition;
  NiControllerSequence* source = m_pkCurrentSeq;
  NiControllerSequence* target = GetSequence(destination);
  const uint32_t type = used->m_eType;
  if (!target || target == source ||
      (type != NiKFMTool::BLEND && type != NiKFMTool::MORPH && type != NiKFMTool::FADE)) {
    return false;
  }
  // Written after the last check that can refuse, so a refused transition does not disturb a chain
  // already under way.
  if (chain) {
    m_kChainIDs.clear();
    m_kChainDurations.clear();
    for (const NiKFMTool::IntermediateAnim& step : transition->m_kChainAnims) {
      m_kChainIDs.push_back(step.m_uiEventCode);
      m_kChainDurations.push_back(step.m_fDuration);
    }
    // The destination closes the list. Its hold is a placeholder for Update, which removes the
    // last entry without waiting.
    m_kChainIDs.push_back(code);
    m_kChainDurations.push_back(-1.0f);
    m_fChainStepTime = INVALID_TIME;
    m_bChainActive = true;
  }

  m_kDestTextKey = NiInternedString();
  float start = time;
  if (type == NiKFMTool::BLEND && !used->m_kTextKeyPairs.empty()) {
    source->Update(time, true);
    // Looks for the earliest source key at or after now: with time 3.0 and keys next met at 4.2
    // and 3.7 the blend starts at 3.7 with that pair's destination key. A pair without a source
    // key wins at once, even over one found before it.
    start = MAX_TIME;
    for (const NiKFMTool::TextKeyPair& pair : used->m_kTextKeyPairs) {
      if (pair.m_kSrcTextKey.GetLength() == 0) {
        start = time;
        m_kDestTextKey = pair.m_kDesTextKey;
        break;
      }
      const float s = source->TimeOfNextKeyByText(pair.m_kSrcTextKey, time);
      if (s != INVALID_TIME && s >= time && s < start) {
        start = s;
        m_kDestTextKey = pair.m_kDesTextKey;
      }
    }
  }
  m_fTransStartTime = start;
  m_fTransEndTime = start + used->m_fDuration;
  target->Update(time, true);
  // The source's key time at the start of the transition; WalkChain begins its prediction from it.
  // For a delayed blend the distance still to be played is added below.
  m_fSourceStartTime = source->GetLastScaledTime();

  if (type == NiKFMTool::BLEND) {
    if (start != time) {
      m_fSourceStartTime += source->ComputeScaledTime(start - time, false);
      m_bWaitingForBlendStart = true;
    } else {
      const float duration = m_fTransEndTime - m_fTransStartTime;
      source->StartBlend(target, duration, m_kDestTextKey.c_str(), 0, 1.0f, 1.0f, nullptr);
      m_fTransStartTime = time;
      m_fTransEndTime = time + duration;
    }
    m_eTransitionState = BLENDING;
  } else if (type == NiKFMTool::MORPH) {
    // Morphs and fades begin in this update; text-key pairs delay blends alone.
    if (!source->StartMorph(target, used->m_fDuration, 0, 1.0f, 1.0f)) {
      // Clips that cannot be synchronised cross-fade instead.
      if (source->GetState() != NiControllerSequence::Stopped) source->Deactivate(used->m_fDuration, true);
      if (target->GetState() == NiControllerSequence::Stopped) {
        target->Activate(0, true, 1.0f, used->m_fDuration, nullptr, true);
      }
    }
    m_eTransitionState = MORPHING;
  } else {
    // The two clips are eased as a pair: if the source has stopped or the target already runs, as
    // a layer may, neither is touched. The state and times are set all the same, so the ids still
    // change over at the end.
    if (source->GetState() != NiControllerSequence::Stopped && target->GetState() == NiControllerSequence::Stopped) {
      source->Deactivate(used->m_fDuration, true);
      target->Activate(0, true, 1.0f, used->m_fDuration, nullptr, true);
    }
    m_eTransitionState = CROSSFADING;
  }
  // For a chain this is the first member; m_iTargetID goes on naming the final destination.
  m_iNextID = int32_t(destination);
  m_pkNextSeq = target;
  m_bEventsDirty = true;
  return true;
}

// INVALID_SEQUENCE is accepted and asks for the current sequence to be stopped. A code that is not
// loaded is refused and the old target stays. A running transition or chain is finished before the
// new target is considered.
bool NiActorManager::SetTargetSequence(int32_t code) {
  if (code == m_iTargetID) return true;
  if (code != INVALID_SEQUENCE && !GetSequence(uint32_t(code))) return false;
  m_iTargetID = code;
  m_bEventsDirty = true;
  return true;
}

bool NiActorManager::IsLayered(uint32_t code) const {
  for (uint32_t layer : m_kLayered) {
    if (layer == code) return true;
  }
  return false;
}

void NiActorManager::DropLayer(uint32_t code) {
  for (size_t i = 0; i < m_kLayered.size(); ++i) {
    if (m_kLayered[i] != code) continue;
    // The last entry fills the gap, so the order of the layers is not kept.
    m_kLayered[i] = m_kLayered.back();
    m_kLayered.pop_back();
    return;
  }
}

bool NiActorManager::ActivateSequence(uint32_t code, int8_t priority, bool startOver, float weight, float easeIn,
                                      int32_t timeSyncCode) {
  NiControllerSequence* sequence = GetSequence(code);
  if (!sequence) return false;
  NiControllerSequence* sync = nullptr;
  if (timeSyncCode != INVALID_SEQUENCE) {
    sync = GetSequence(uint32_t(timeSyncCode));
    if (!sync) return false;
  }
  // Before the first Update, and after a Reset, there is no time yet, and the sequence is then
  // activated without being brought up to date.
  const bool timed = m_fTime != INVALID_TIME;
  if (timed) sequence->Update(m_fTime, true);
  if (!sequence->Activate(priority, startOver, weight, easeIn, sync, false)) return false;
  m_bEventsDirty = true;
  if (timed) sequence->Update(m_fTime, true);
  if (!IsLayered(code)) m_kLayered.push_back(code);
  // Without an ease-in the layer counts as active now and is reported directly. With one,
  // GetActivationTime predicts the end of the ease and the report comes through the event queue.
  if (easeIn == 0.0f) NotifyActivated(code);
  return true;
}

bool NiActorManager::DeactivateSequence(uint32_t code, float easeOut) {
  NiControllerSequence* sequence = GetSequence(code);
  if (!sequence) return false;
  const NiControllerSequence::AnimState state = sequence->GetState();
  // A layer in the middle of a fade cannot be faded again; the caller has to try later.
  if (state == NiControllerSequence::FadingIn || state == NiControllerSequence::FadingOut) return false;
  const bool timed = m_fTime != INVALID_TIME;
  if (timed) sequence->Update(m_fTime, true);
  if (!sequence->Deactivate(easeOut, false)) return false;
  m_bEventsDirty = true;
  if (timed) sequence->Update(m_fTime, true);
  // With an ease-out the layer stays listed while it fades, so that GetDeactivationTime can still
  // predict its end. RebuildEvents removes it once it has stopped.
  if (easeOut == 0.0f) {
    DropLayer(code);
    NotifyDeactivated(code);
  }
  return true;
}

// Stops all sequences at once without reporting any deactivation and empties the queue. The model,
// the loaded sequences and the callback registrations are kept.
void NiActorManager::Reset() {
  if (m_spControllerManager) {
    for (uint16_t slot = 0; slot < m_spControllerManager->GetSequenceSize(); ++slot) {
      NiControllerSequence* sequence = m_spControllerManager->GetSequenceAt(slot);
      if (sequence && sequence->GetState() != NiControllerSequence::Stopped) sequence->Deactivate(0.0f, false);
    }
  }
  m_iTargetID = m_iCurrentID = m_iNextID = INVALID_SEQUENCE;
  m_pkCurrentSeq = m_pkNextSeq = nullptr;
  m_fTime = INVALID_TIME;
  m_fNextEventTime = MAX_TIME;
  m_fTransStartTime = MAX_TIME;
  m_fTransEndTime = INVALID_TIME;
  m_fSourceStartTime = INVALID_TIME;
  m_fChainStepTime = INVALID_TIME;
  m_kDestTextKey = NiInternedString();
  m_eTransitionState = NO_TRANSITION;
  m_bEventsDirty = false;
  m_bWaitingForBlendStart = false;
  m_bChainActive = false;
  m_kChainIDs.clear();
  m_kChainDurations.clear();
  m_kLayered.clear();
  ClearEvents();
}

NiActorManager* NiActorManager::Clone(NiCloningProcess* process) {
  NiCloningProcess local(37);
  if (!process) {
    local.m_eCopyType = NiCloningProcess::COPY_EXACT;
    process = &local;
  }
  // The tool is shared, and the playing state is not copied: the clone starts with no current
  // sequence and no target.
  NiActorManager* clone = new NiActorManager(m_spTool, m_bCumulative);
  clone->m_pkCallbackObject = m_pkCallbackObject;
  if (m_spModelRoot) {
    clone->m_spModelRoot = static_cast<NiAVObject*>(m_spModelRoot->Clone(*process));
    // Cloning the model also cloned its controllers, so the copy of the controller manager is
    // looked up in the process rather than made here. The model must therefore be cloned first.
    clone->m_spControllerManager = NiDynamicCast<NiControllerManager>(process->GetClone(m_spControllerManager));
    if (m_spBoneLODController) {
      clone->m_spBoneLODController = NiDynamicCast<NiTimeController>(process->GetClone(m_spBoneLODController));
    }
  }
  if (clone->m_spControllerManager) {
    for (NiTMapIterator pos = m_kSequenceMap.GetFirstPos(); pos;) {
      uint32_t code = 0;
      NiControllerSequencePtr sequence;
      m_kSequenceMap.GetNext(pos, code, sequence);
      // The map of this manager points at its own sequences, so the clone's map is built by
      // finding each copy under the same name. A code whose copy is not found is left out.
      NiControllerSequence* copy = clone->m_spControllerManager->GetSequenceByName(sequence->GetName().c_str());
      if (copy) clone->m_kSequenceMap.SetAt(code, copy);
    }
  }
  // Copies the pointers, so both managers share the records. Registering puts a new record into a
  // slot and unregistering empties the slot, so neither changes what the other has registered.
  clone->m_kCallbacks = m_kCallbacks;
  clone->m_bEventsDirty = clone->GetCallbackCount() != 0;
  return clone;
}

// ---- notifications

bool NiActorManager::TextKeyMatcher::IsKeyMatch(const NiInternedString& text) {
  if (!text.Exists() || text != m_kText) return false;
  // Remembered because ScheduleEvent reads it afterwards as the text of the event.
  m_kLastMatched = text;
  return true;
}

uint32_t NiActorManager::GetCallbackCount() const {
  uint32_t count = 0;
  // Unregistering leaves an empty slot behind, so the vector's size is not the number of
  // registrations.
  for (const NiPointer<CallbackData>& record : m_kCallbacks) count += record ? 1 : 0;
  return count;
}

bool NiActorManager::RegisterCallback(uint32_t type, int32_t code, TextKeyMatcher* matcher) {
  if (type == TEXT_KEY_EVENT && !matcher) return false;
  // Keeps the matcher alive while an earlier registration, possibly its last owner, is removed.
  NiPointer<TextKeyMatcher> hold = matcher;
  UnregisterCallback(type, code, matcher);
  size_t slot = m_kCallbacks.size();
  for (size_t i = 0; i < m_kCallbacks.size(); ++i) {
    if (!m_kCallbacks[i]) {
      slot = i;
      break;
    }
  }
  if (slot == m_kCallbacks.size()) {
    if (m_kCallbacks.size() >= 0xFFFF) return false;  // sizes are 16-bit
    m_kCallbacks.emplace_back();
  }
  m_kCallbacks[slot] = new CallbackData(type, code, matcher);
  m_bEventsDirty = true;
  return true;
}

bool NiActorManager::RegisterTextKeyCallback(uint32_t type, int32_t code, const char* text) {
  const bool hasText = text && *text;
  if (type == TEXT_KEY_EVENT && !hasText) return false;
  NiPointer<TextKeyMatcher> matcher;
  if (hasText) {
    const NiInternedString key(text);
    // The same text registered again replaces the earlier record.
    for (const NiPointer<CallbackData>& record : m_kCallbacks) {
      if (record && record->m_eEventType == type && record->m_iEventCode == code && record->m_spMatcher &&
          record->m_spMatcher->GetText() == key) {
        // UnregisterCallback compares matchers by address for text keys, so a new matcher with
        // equal text would not replace the old record but stand beside it.
        matcher = record->m_spMatcher;
        break;
      }
    }
    if (!matcher) matcher = new TextKeyMatcher(key);
  }
  return RegisterCallback(type, code, matcher);
}

void NiActorManager::UnregisterCallback(uint32_t type, int32_t code, TextKeyMatcher* matcher) {
  for (NiPointer<CallbackData>& record : m_kCallbacks) {
    if (!record || record->m_eEventType != type || record->m_iEventCode != code) continue;
    // For the other event types the matcher plays no part: type and code alone identify the
    // registration.
    if (type == TEXT_KEY_EVENT && record->m_spMatcher != matcher) continue;
    // Holds the record after its slot is emptied, so that its matcher is still valid when
    // RemoveEvents compares against it.
    NiPointer<CallbackData> removed = record;
    record = nullptr;
    RemoveEvents(type, code, removed->m_spMatcher);
    return;
  }
}

void NiActorManager::UnregisterTextKeyCallback(uint32_t type, int32_t code, const char* text) {
  const NiInternedString key(text ? text : "");
  for (NiPointer<CallbackData>& record : m_kCallbacks) {
    if (!record || record->m_eEventType != type || record->m_iEventCode != code) continue;
    // A record without a matcher is taken whatever the text is.
    if (record->m_spMatcher && !record->m_spMatcher->IsKeyMatch(key)) continue;
    NiPointer<CallbackData> removed = record;
    record = nullptr;
    RemoveEvents(type, code, removed->m_spMatcher);
    return;
  }
}

// Reports at once instead of through the queue, for changes made directly by this manager. Both
// times passed on are therefore m_fTime.
void NiActorManager::Notify(uint32_t type, uint32_t code) {
  if (!m_pkCallbackObject) return;
  const bool loaded = GetSequence(code) != nullptr;
  // A snapshot: a callback may change the registrations.
  const std::vector<NiPointer<CallbackData>> records = m_kCallbacks;
  NiActorManagerPtr self = GetRefCount() ? this : nullptr;
  for (const NiPointer<CallbackData>& record : records) {
    if (!record || record->m_eEventType != type) continue;
    // A registration for any code applies to loaded sequences alone. Whether this one is loaded
    // was settled before the first callback, so a callback that unloads it does not cut the round
    // short.
    if (record->m_iEventCode != int32_t(code) && !(record->m_iEventCode == ANY_EVENT_CODE && loaded)) continue;
    if (!m_pkCallbackObject) return;
    if (type == ANIM_ACTIVATED) {
      m_pkCallbackObject->AnimActivated(this, int32_t(code), m_fTime, m_fTime);
    } else {
      m_pkCallbackObject->AnimDeactivated(this, int32_t(code), m_fTime, m_fTime);
    }
  }
}

void NiActorManager::NotifyActivated(uint32_t code) { Notify(ANIM_ACTIVATED, code); }
void NiActorManager::NotifyDeactivated(uint32_t code) { Notify(ANIM_DEACTIVATED, code); }

void NiActorManager::UnlinkEvent(EventNode* node) {
  if (node->m_pkPrev) {
    node->m_pkPrev->m_pkNext = node->m_pkNext;
  } else {
    m_pkEventHead = node->m_pkNext;
  }
  if (node->m_pkNext) {
    node->m_pkNext->m_pkPrev = node->m_pkPrev;
  } else {
    m_pkEventTail = node->m_pkPrev;
  }
  // The event is destroyed explicitly, since the node holds it as raw bytes. m_fNextEventTime is
  // not touched here; the callers set it when they are done.
  node->Data().~EventData();
  ReturnEventNode(node);
}

void NiActorManager::ClearEvents() {
  while (m_pkEventHead) UnlinkEvent(m_pkEventHead);
  m_fNextEventTime = MAX_TIME;
}

void NiActorManager::RemoveEvents(uint32_t type, int32_t code, const TextKeyMatcher* matcher) {
  for (EventNode* node = m_pkEventHead; node;) {
    // Read before the node can go back to the pool, where its link is overwritten.
    EventNode* next = node->m_pkNext;
    const EventData& e = node->Data();
    if (e.m_eEventType == type && (code == ANY_EVENT_CODE || e.m_iEventCode == code) &&
        (type != TEXT_KEY_EVENT || e.m_spMatcher == matcher)) {
      UnlinkEvent(node);
    }
    node = next;
  }
  m_fNextEventTime = m_pkEventHead ? m_pkEventHead->Data().m_fTime : MAX_TIME;
}

void NiActorManager::DispatchEvents() {
  if (!m_pkCallbackObject || !m_pkEventHead) return;
  // A callback may release the last reference to this manager.
  NiActorManagerPtr self = GetRefCount() ? this : nullptr;
  bool dispatched = false;
  // Events a callback queues now wait for the next dispatch.
  const uint64_t last = LastEventSerial();
  while (m_pkEventHead && m_pkCallbackObject) {
    EventNode* head = m_pkEventHead;
    if (head->Data().m_fTime > m_fTime || head->m_uiSerial > last) break;
    // Kept because the callback may unregister or reset and so remove this event itself. The node
    // is unlinked below just if the head still has this serial, as the same address could by then
    // hold another event.
    const uint64_t serial = head->m_uiSerial;
    const EventData e = head->Data();  // the node may go while the callback runs
    switch (e.m_eEventType) {
      case ANIM_ACTIVATED:
        m_pkCallbackObject->AnimActivated(this, e.m_iEventCode, m_fTime, e.m_fTime);
        break;
      case ANIM_DEACTIVATED:
        m_pkCallbackObject->AnimDeactivated(this, e.m_iEventCode, m_fTime, e.m_fTime);
        break;
      case TEXT_KEY_EVENT:
        m_pkCallbackObject->TextKeyEvent(this, e.m_iEventCode, e.m_kText, e.m_spMatcher, m_fTime, e.m_fTime);
        break;
      default:
        m_pkCallbackObject->EndOfSequence(this, e.m_iEventCode, m_fTime, e.m_fTime);
        break;
    }
    dispatched = true;
    if (m_pkEventHead && m_pkEventHead->m_uiSerial == serial) UnlinkEvent(m_pkEventHead);
  }
  m_fNextEventTime = m_pkEventHead ? m_pkEventHead->Data().m_fTime : MAX_TIME;
  // The queue holds only the next occurrence of each event, so after a delivery the following one,
  // such as the same key in a clip's next loop, has to be predicted.
  if (dispatched) m_bEventsDirty = true;
}

void NiActorManager::RebuildEvents() {
  for (size_t i = 0; i < m_kLayered.size();) {
    NiControllerSequence* sequence = GetSequence(m_kLayered[i]);
    // Drops layers whose fade-out has finished. The index stays put after a removal, because the
    // last entry has moved into this place and is not yet checked.
    if (!sequence || sequence->GetState() == NiControllerSequence::Stopped) {
      m_kLayered[i] = m_kLayered.back();
      m_kLayered.pop_back();
    } else {
      ++i;
    }
  }
  ClearEvents();
  for (const NiPointer<CallbackData>& record : m_kCallbacks) {
    if (!record) continue;
    if (record->m_iEventCode != ANY_EVENT_CODE) {
      ScheduleEvent(record->m_eEventType, record->m_iEventCode, record->m_spMatcher);
      continue;
    }
    // A registration for any code becomes one event for each loaded sequence that has such an
    // event ahead.
    for (NiTMapIterator pos = m_kSequenceMap.GetFirstPos(); pos;) {
      uint32_t code = 0;
      NiControllerSequencePtr sequence;
      m_kSequenceMap.GetNext(pos, code, sequence);
      ScheduleEvent(record->m_eEventType, int32_t(code), record->m_spMatcher);
    }
  }
  m_fNextEventTime = m_pkEventHead ? m_pkEventHead->Data().m_fTime : MAX_TIME;
}

void NiActorManager::ScheduleEvent(uint32_t type, int32_t code, TextKeyMatcher* matcher) {
  const float time = GetEventTime(type, code, matcher);
  // Nothing of this kind is foreseen; a later rebuild asks again.
  if (time == INVALID_TIME) return;
  uint64_t serial = 0;
  EventNode* node = TakeEventNode(serial);
  // Out of memory: the event is left out and the rest of the queue is unaffected.
  if (!node) return;
  node->m_uiSerial = serial;
  EventData* e = new (node->m_acData) EventData();
  e->m_fTime = time;
  e->m_eEventType = type;
  e->m_iEventCode = code;
  // An end-of-sequence event takes its text from the built-in "end" matcher that timed it but
  // carries the matcher it was registered with. The text is right because GetEventTime has just
  // run that matcher.
  TextKeyMatcher* used = type == END_OF_SEQUENCE ? m_spEndMatcher.Get() : matcher;
  e->m_spMatcher = type == END_OF_SEQUENCE ? matcher : used;
  if (used) e->m_kText = used->GetLastMatchedText();
  // After every event of the same time.
  EventNode* after = m_pkEventTail;
  while (after && after->Data().m_fTime > time) after = after->m_pkPrev;
  // The search ran backwards from the tail and passed over later events only: a new event at 2
  // joins 1, 2, 2, 3 behind the second 2. Events of equal time so keep the order in which they
  // were scheduled.
  node->m_pkPrev = after;
  node->m_pkNext = after ? after->m_pkNext : m_pkEventHead;
  if (node->m_pkNext) {
    node->m_pkNext->m_pkPrev = node;
  } else {
    m_pkEventTail = node;
  }
  if (after) {
    after->m_pkNext = node;
  } else {
    m_pkEventHead = node;
  }
}

std::vector<NiActorManager::EventData> NiActorManager::GetQueuedEvents() const {
  std::vector<EventData> events;
  for (EventNode* node = m_pkEventHead; node; node = node->m_pkNext) events.push_back(node->Data());
  return events;
}

// ---- prediction

float NiActorManager::GetEventTime(uint32_t type, int32_t code, TextKeyMatcher* matcher) {
  // Negative codes stand for no particular sequence, so there is nothing to time.
  if (code < 0) return INVALID_TIME;
  switch (type) {
    case ANIM_ACTIVATED: return GetActivationTime(uint32_t(code));
    case ANIM_DEACTIVATED: return GetDeactivationTime(uint32_t(code));
    case TEXT_KEY_EVENT: return matcher ? GetTextKeyTime(uint32_t(code), *matcher) : INVALID_TIME;
    case END_OF_SEQUENCE: return GetTextKeyTime(uint32_t(code), *m_spEndMatcher);
    default: return INVALID_TIME;
  }
}

float NiActorManager::HoldKeyTime(NiControllerSequence* sequence, float hold, float arrival) const {
  // A hold is in seconds and is scaled to key time: arriving at 0.5 and holding 2 seconds at
  // frequency 1.5 leaves at 3.5. A hold of -1 gives the clip's length, whatever the arrival.
  if (hold != -1.0f) return arrival + hold * sequence->GetFrequency();
  return sequence->GetEndKeyTime() - sequence->GetBeginKeyTime();
}

// Predicts the running transition and the rest of the chain, one record per sequence still to be
// entered. The list is empty when no transition is running.
void NiActorManager::WalkChain(std::vector<ChainStep>& steps) const {
  steps.clear();
  if (m_iNextID == INVALID_SEQUENCE || !m_pkNextSeq || !m_pkCurrentSeq || !m_spTool) return;
  const NiKFMTool::Transition* first = m_spTool->FindTransition(uint32_t(m_iCurrentID), uint32_t(m_iNextID));
  if (!first) return;
  const float s = m_fSourceStartTime == INVALID_TIME ? 0.0f : m_fSourceStartTime;
  TransitionTiming timing;
  // The start and leave points are the same here, as the source is already on its way out. Just
  // the arrival key time is used; the activation comes from the real end time.
  if (!ComputeTransitionTiming(m_pkCurrentSeq, m_pkNextSeq, first, s, s, timing)) return;
  ChainStep n;
  n.m_uiCode = uint32_t(m_iNextID);
  n.m_pkSequence = m_pkNextSeq;
  n.m_fArrival = timing.m_fArrivalKeyTime;
  n.m_fActivation = m_fTransEndTime;
  n.m_fStepDuration = first->m_fDuration;
  const bool chain = !m_kChainIDs.empty();
  // During a transition the front of the list is the member being entered, so its hold belongs to
  // this step and the loop below begins at index 1.
  n.m_fLeave = chain ? HoldKeyTime(m_pkNextSeq, m_kChainDurations.front(), n.m_fArrival) : 0.0f;
  steps.push_back(n);
  if (!chain) return;
  float span = 0.0f;
  for (size_t i = 1; i < m_kChainIDs.size(); ++i) {
    ChainStep& previous = steps.back();
    NiControllerSequence* member = GetSequence(m_kChainIDs[i]);
    const NiKFMTool::Transition* step = m_spTool->FindTransition(previous.m_uiCode, m_kChainIDs[i]);
    // A gap ends the prediction; the steps found before it remain valid.
    if (!member || !step) break;
    TransitionTiming t;
    if (!ComputeTransitionTiming(previous.m_pkSequence, member, step, previous.m_fArrival, previous.m_fLeave, t)) break;
    previous.m_bHasFollowing = true;
    previous.m_fOutKeyTime = t.m_fSourceKeyTime;
    // Spans add up from the end of the running transition: with an end at 10.0 and spans of 1.5
    // and 2.0 the members become active at 11.5 and 13.5.
    span += t.m_fCompletionSpan;
    ChainStep x;
    x.m_uiCode = m_kChainIDs[i];
    x.m_pkSequence = member;
    x.m_fArrival = t.m_fArrivalKeyTime;
    x.m_fLeave = HoldKeyTime(member, m_kChainDurations[i], x.m_fArrival);
    x.m_fActivation = m_fTransEndTime + span;
    x.m_fStepDuration = step->m_fDuration;
    // May move the vector's contents, so the reference to the previous step must not be used after
    // this.
    steps.push_back(x);
  }
  // Deactivations: each member that leaves, from the transition start on.
  float leave = m_fTransStartTime;
  for (size_t i = 0; i < steps.size(); ++i) {
    ChainStep& x = steps[i];
    if (!x.m_bHasFollowing) break;
    // Each member leaves after the transition into it and the stretch it plays from arrival to its
    // way out. A start at 9.5, a duration of 0.5, arrival at 0.5 and leaving at 1.5 give 11.0,
    // from which the next member counts on.
    leave += x.m_fStepDuration + (x.m_fOutKeyTime - x.m_fArrival);
    x.m_fDeactivation = leave;
  }
}

const NiActorManager::ChainStep* NiActorManager::FindChainStep(const std::vector<ChainStep>& steps,
                                                                uint32_t code) const {
  for (const ChainStep& step : steps) {
    // A sequence visited twice in a chain is represented by its first visit. The pointer is into
    // the caller's vector and lasts as long as that does.
    if (step.m_uiCode == code) return &step;
  }
  return nullptr;
}

float NiActorManager::GetActivationTime(uint32_t code) {
  if (IsLayered(code)) {
    NiControllerSequence* sequence = GetSequence(code);
    // Prediction also tidies up: a layer found stopped is taken off the list here.
    if (!sequence || sequence->GetState() == NiControllerSequence::Stopped) {
      DropLayer(code);
      return INVALID_TIME;
    }
    if (sequence->GetState() == NiControllerSequence::FadingIn && sequence->GetEaseEndTime() > m_fTime) {
      return sequence->GetEaseEndTime();
    }
    return INVALID_TIME;
  }
  // The current sequence has been active since before now, so no activation lies ahead.
  if (int32_t(code) == m_iCurrentID) return INVALID_TIME;
  std::vector<ChainStep> steps;
  WalkChain(steps);
  const ChainStep* step = FindChainStep(steps, code);
  return step ? step->m_fActivation : INVALID_TIME;
}

float NiActorManager::GetDeactivationTime(uint32_t code) {
  if (IsLayered(code)) {
    NiControllerSequence* sequence = GetSequence(code);
    if (!sequence || sequence->GetState() == NiControllerSequence::Stopped) {
      DropLayer(code);
      return INVALID_TIME;
    }
    if (sequence->GetState() == NiControllerSequence::FadingOut && sequence->GetEaseEndTime() > m_fTime) {
      return sequence->GetEaseEndTime();
    }
    return INVALID_TIME;
  }
  if (int32_t(code) == m_iCurrentID) {
    // The current sequence counts as deactivated when the transition away from it starts, not when
    // it ends.
    if (m_iNextID != INVALID_SEQUENCE && m_fTransStartTime >= m_fTime) return m_fTransStartTime;
    return INVALID_TIME;
  }
  std::vector<ChainStep> steps;
  WalkChain(steps);
  const ChainStep* step = FindChainStep(steps, code);
  return step ? step->m_fDeactivation : INVALID_TIME;
}

float NiActorManager::GetTextKeyTime(uint32_t code, TextKeyMatcher& matcher) {
  NiControllerSequence* sequence = GetSequence(code);
  if (!sequence) return INVALID_TIME;
  if (IsLayered(code)) {
    if (sequence->GetState() == NiControllerSequence::Stopped) {
      DropLayer(code);
      return INVALID_TIME;
    }
    const float k = sequence->TimeOfNextKey(matcher, m_fTime);
    if (k == INVALID_TIME || k < m_fTime) return INVALID_TIME;
    // The clip will have faded out before it gets to this key.
    if (sequence->GetState() == NiControllerSequence::FadingOut && k > sequence->GetEaseEndTime()) return INVALID_TIME;
    return k;
  }
  if (int32_t(code) == m_iCurrentID) {
    const float k = sequence->TimeOfNextKey(matcher, m_fTime);
    if (k == INVALID_TIME || k < m_fTime) return INVALID_TIME;
    // Standing on the clip's last key: it was told already.
    if (k == m_fTime && sequence->FindKeyTime(matcher) == sequence->GetEndKeyTime()) return INVALID_TIME;
    // Keys after the start of the transition are not reported for the outgoing clip.
    if (m_iNextID != INVALID_SEQUENCE && k > m_fTransStartTime) return INVALID_TIME;
    return k;
  }
  std::vector<ChainStep> steps;
  WalkChain(steps);
  const ChainStep* step = FindChainStep(steps, code);
  if (!step || step->m_fActivation == INVALID_TIME) return INVALID_TIME;
  const float k = sequence->FindKeyTime(matcher);
  if (k == INVALID_TIME) return INVALID_TIME;
  // The chain moves on before the clip reaches this key.
  if (step->m_bHasFollowing && step->m_fLeave < k) return INVALID_TIME;
  float delta = k - step->m_fArrival;
  // A key behind the arrival point is met in the next loop. Arrival 1.5, key 0.5 and length 2 give
  // -1 + 2 = 1; at frequency 2 that is 0.5 seconds, so with activation at 10.0 the key falls at
  // 10.5.
  if (delta < 0.0f) delta += sequence->GetEndKeyTime() - sequence->GetBeginKeyTime();
  return SafeDiv(delta, sequence->GetFrequency()) + step->m_fActivation;
}

bool NiActorManager::FindBestBlendPair(NiControllerSequence* source, const NiKFMTool::Transition* transition,
                                       float sourceKeyTime, const NiKFMTool::TextKeyPair*& pair,
                                       float& distance) const {
  pair = nullptr;
  distance = 0.0f;
  if (!source || !transition || transition->m_eType != NiKFMTool::BLEND || transition->m_kTextKeyPairs.empty() ||
      transition->m_kTextKeyPairs.front().m_kSrcTextKey.GetLength() == 0) {
    return false;
  }
  const float length = source->GetEndKeyTime() - source->GetBeginKeyTime();
  float p = sourceKeyTime;
  if (p > source->GetEndKeyTime()) {
    // A clamped clip rests on its last key, so no source key lies ahead. Other clips are wrapped
    // into range: 5 in a clip of length 2 becomes 1.
    if (source->GetCycleType() == NiControllerSequence::CLAMP) return false;
    if (length > 0.0f) p = p - length * std::floor(p / length);
  }
  for (const NiKFMTool::TextKeyPair& candidate : transition->m_kTextKeyPairs) {
    const float key = source->GetKeyTime(candidate.m_kSrcTextKey);
    if (key == INVALID_TIME) continue;
    float d = key - p;
    // A key already passed comes round in the next loop: key 0.5 seen from 1.5 with length 2 is 1
    // ahead. Of two keys equally far the first listed wins.
    if (d < 0.0f) d += length;
    if (!pair || d < distance) {
      pair = &candidate;
      distance = d;
    }
  }
  return pair != nullptr;
}

bool NiActorManager::ComputeTransitionTiming(NiControllerSequence* source, NiControllerSequence* destination,
                                             const NiKFMTool::Transition* transition, float d, float p,
                                             TransitionTiming& out) const {
  if (!source || !destination || !transition) return false;
  // The source is at key time d when the step begins and is to leave at p. The completion span is
  // the wait plus the transition: d 0.5, p 2.5, frequency 2 and duration 0.25 give 1.25 seconds.
  // Key times are divided by the frequency to get seconds.
  const float f = source->GetFrequency();
  const float fd = destination->GetFrequency();
  const float lengthD = destination->GetEndKeyTime() - destination->GetBeginKeyTime();
  const float duration = transition->m_fDuration;
  // A destination key, "start" when none is named; its first key time when the clip lacks it.
  auto destinationKey = [&](const NiInternedString& key) {
    const float t = destination->GetKeyTime(key.GetLength() ? key : NiInternedString("start"));
    return t != INVALID_TIME ? t : destination->GetBeginKeyTime();
  };
  out = TransitionTiming();
  switch (transition->m_eType) {
    case NiKFMTool::BLEND: {
      // A pair without a source key starts at once, as the update does.
      const NiKFMTool::TextKeyPair* immediate = nullptr;
      for (const NiKFMTool::TextKeyPair& pair : transition->m_kTextKeyPairs) {
        if (pair.m_kSrcTextKey.GetLength() == 0) {
          immediate = &pair;
          break;
        }
      }
      if (transition->m_kTextKeyPairs.empty() || immediate) {
        out.m_fSourceKeyTime = p;
        out.m_fCompletionSpan = SafeDiv(p - d, f) + duration;
        out.m_fArrivalKeyTime = destinationKey(immediate ? immediate->m_kDesTextKey : NiInternedString());
        out.m_pkPair = immediate;
        return true;
      }
      const NiKFMTool::TextKeyPair* pair = nullptr;
      float distance = 0.0f;
      if (FindBestBlendPair(source, transition, p, pair, distance)) {
        out.m_fSourceKeyTime = source->GetKeyTime(pair->m_kSrcTextKey);
        out.m_fArrivalKeyTime = destinationKey(pair->m_kDesTextKey);
        // The source plays on past p to the chosen key, so the distance to it lengthens the wait.
        out.m_fCompletionSpan = SafeDiv(p + distance - d, f) + duration;
        out.m_pkPair = pair;
      } else {
        // No pair can be used, so the prediction leaves at the source's last key and enters the
        // destination at its first.
        out.m_fSourceKeyTime = source->GetEndKeyTime();
        out.m_fArrivalKeyTime = destination->GetBeginKeyTime();
        out.m_fCompletionSpan = SafeDiv(p - d, f) + duration;
      }
      return true;
    }
    case NiKFMTool::MORPH: {
      out.m_fSourceKeyTime = p;
      out.m_fCompletionSpan = SafeDiv(p - d, f) + duration;
      const float t = destination->MapPartnerTime(source, SafeDiv(p, f));
      // The key time the destination covers during the morph; a duration of -1 takes its length
      // less the source's starting point instead.
      const float w = duration == -1.0f ? lengthD - d : duration * fd;
      const float room = destination->GetEndKeyTime() - t;
      if (w <= room || lengthD <= 0.0f) {
        out.m_fArrivalKeyTime = t + w;
      } else {
        // Takes off as many whole lengths as bring the result back inside the clip: from 1.5 with
        // 3 to go in a clip from 0 to 2 there is room for 0.5, ceil(2.5 / 2) is 2, and 4.5 - 4
        // gives 0.5.
        out.m_fArrivalKeyTime = t + w - std::ceil((w - room) / lengthD) * lengthD;
      }
      return true;
    }
    case NiKFMTool::FADE: {
      out.m_fSourceKeyTime = p;
      out.m_fCompletionSpan = SafeDiv(p - d, f) + duration;
      const float w = duration * fd;
      if (w <= lengthD) {
        out.m_fArrivalKeyTime = w;
      } else if (destination->GetCycleType() == NiControllerSequence::CLAMP || lengthD <= 0.0f) {
        out.m_fArrivalKeyTime = lengthD;
      } else {
        // Wraps so that a full loop lands on the end and not on 0: with length 2, a distance of 5
        // gives 1 and a distance of 4 gives 2.
        out.m_fArrivalKeyTime = w - (std::ceil(w / lengthD) - 1.0f) * lengthD;
      }
      return true;
    }
    case NiKFMTool::CHAIN: {
      // Step by step through the intermediates into the destination.
      if (!m_spTool || transition->m_kChainAnims.empty()) return false;
      NiControllerSequence* previous = source;
      uint32_t previousCode = 0;
      bool knowPrevious = false;
      // Transitions are found by code but the caller passed a sequence, so the map is searched for
      // the source's code. An unmapped source cannot be timed.
      for (NiTMapIterator pos = m_kSequenceMap.GetFirstPos(); pos && !knowPrevious;) {
        uint32_t code = 0;
        NiControllerSequencePtr sequence;
        m_kSequenceMap.GetNext(pos, code, sequence);
        if (sequence == source) {
          previousCode = code;
          knowPrevious = true;
        }
      }
      if (!knowPrevious) return false;
      float stepStart = d;
      float stepKey = p;
      float span = 0.0f;
      const size_t count = transition->m_kChainAnims.size();
      // One round more than there are intermediates: the last goes into the destination itself,
      // whose code is again looked up in the map.
      for (size_t i = 0; i <= count; ++i) {
        const bool last = i == count;
        NiControllerSequence* member = last ? destination : GetSequence(transition->m_kChainAnims[i].m_uiEventCode);
        uint32_t memberCode = 0;
        if (!last) memberCode = transition->m_kChainAnims[i].m_uiEventCode;
        const NiKFMTool::Transition* step = nullptr;
        if (last) {
          for (NiTMapIterator pos = m_kSequenceMap.GetFirstPos(); pos;) {
            uint32_t code = 0;
            NiControllerSequencePtr sequence;
            m_kSequenceMap.GetNext(pos, code, sequence);
            if (sequence == destination) memberCode = code;
          }
        }
        step = m_spTool->FindTransition(previousCode, memberCode);
        // A step must be a plain transition, which keeps the recursion below to one level.
        if (!member || !step || step->m_eType == NiKFMTool::CHAIN) return false;
        TransitionTiming t;
        if (!ComputeTransitionTiming(previous, member, step, stepStart, stepKey, t)) return false;
        if (i == 0) out.m_fSourceKeyTime = t.m_fSourceKeyTime;
        span += t.m_fCompletionSpan;
        out.m_fArrivalKeyTime = t.m_fArrivalKeyTime;
        if (!last) {
          // The next step starts where this member was entered and leaves when its hold is over,
          // so the hold becomes part of the next span.
          stepStart = t.m_fArrivalKeyTime;
          stepKey = HoldKeyTime(member, transition->m_kChainAnims[i].m_fDuration, t.m_fArrivalKeyTime);
        }
        previous = member;
        previousCode = memberCode;
      }
      out.m_fCompletionSpan = span;
      return true;
    }
    default:
      return false;
  }
}
