/*
 * Holds child objects and attached effects, and passes updates, culling, inherited state,
 * streaming and cloning on to the children. Children sit in numbered slots that may be empty:
 * m_usUsed ends the range to walk and m_usCount counts the children, so a walk must expect null. A
 * full update goes down through world transforms and gathers bounds on the way back. Property and
 * effect states are handed down, each node adding its own to a copy if siblings share the state.
 * Effects are linked in a second step of loading or cloning, when both ends exist.
 */
#include "scenegraph/core/scene/NiNode.h"

#include <vector>

#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/scene/NiDynamicEffect.h"
#include "scenegraph/core/scene/NiMath.h"
#include "scenegraph/core/scene/NiSceneServices.h"
#include "scenegraph/core/stream/NiNifStream.h"

NiImplementRTTI(NiNode, NiAVObject);
NiImplementCreate(NiNode)

namespace {

// Children are scattered in memory: the update walks ask for the object a few slots ahead
// so it is in cache when its turn comes. Empty slots are passed over.
constexpr uint32_t PREFETCH_AHEAD = 2;

// Covers the first 256 bytes in steps of 64. A prefetch is a hint and does not fault, even if the
// object is shorter.
inline void PrefetchObject(const NiAVObject* object) {
  if (!object) return;
  const char* p = reinterpret_cast<const char*>(object);
  __builtin_prefetch(p);
  __builtin_prefetch(p + 64);
  __builtin_prefetch(p + 128);
  __builtin_prefetch(p + 192);
}

}  // namespace

NiNode::NiNode(uint32_t initialCapacity) {
  m_uFlags |= IS_NODE;
  if (initialCapacity) Reserve(initialCapacity);
}

NiNode::~NiNode() {
  DetachAllEffects();
  // A child held elsewhere outlives this node and must not keep a pointer to it.
  for (uint32_t i = 0; i < m_usUsed; ++i) {
    if (m_pspChildren[i]) m_pspChildren[i]->SetParentPointer(nullptr);
  }
  delete[] m_pspChildren;
  m_pspChildren = nullptr;
  m_usCapacity = m_usUsed = m_usCount = 0;
}

// Grows but does not shrink. A request above MAX_CHILDREN is cut to it and still returns true, so
// callers must check the limit themselves, as AttachChild and SetAt do.
bool NiNode::Reserve(uint32_t capacity) {
  if (capacity > MAX_CHILDREN) capacity = MAX_CHILDREN;
  if (capacity <= m_usCapacity) return true;
  NiAVObjectPtr* grown = new NiAVObjectPtr[capacity];
  for (uint32_t i = 0; i < m_usUsed; ++i) grown[i] = static_cast<NiAVObjectPtr&&>(m_pspChildren[i]);
  delete[] m_pspChildren;
  m_pspChildren = grown;
  m_usCapacity = uint16_t(capacity);
  return true;
}

namespace {

// True when the object is the node itself or one of its ancestors: attaching it would make
// a cycle.
bool IsSelfOrAncestor(const NiAVObject* object, const NiNode* node) {
  for (const NiAVObject* n = node; n; n = n->GetParent()) {
    if (n == object) return true;
  }
  return false;
}

// Levels below an object among the links made so far while loading.
uint32_t LoadedHeight(const NiAVObject* object) {
  const NiNode* node = NiDynamicCast<NiNode>(const_cast<NiAVObject*>(object));
  return node ? node->GetLoadedHeight() : 0;
}

}  // namespace

// A file may order its blocks any way, so a deep chain can be built from either end. Each
// link checks the path through it (levels above the parent + 1 + levels below the child)
// and then raises the recorded heights above; both walks stop at the limit.
bool NiNode::LinkKeepsDepth(const NiAVObject* child) {
  // Levels this link puts below the node. A child of recorded height 3 gives 4; with two ancestors
  // above this node the path counts 6 against MAX_LOADED_DEPTH.
  const uint32_t below = LoadedHeight(child) + 1;
  uint32_t above = 0;
  for (const NiNode* n = GetParent(); n; n = n->GetParent()) {
    if (++above + below > MAX_LOADED_DEPTH) return false;
  }
  // Covers a node without a parent, for which the loop above does not run.
  if (above + below > MAX_LOADED_DEPTH) return false;
  uint32_t height = below;
  // Can stop at the first ancestor already high enough, because those above it were raised along
  // with it.
  for (NiNode* n = this; n && n->m_usLoadedHeight < height; n = n->GetParent(), ++height)
    n->m_usLoadedHeight = uint16_t(height);
  return true;
}

// ---- children ---------------------------------------------------------------------------

void NiNode::AttachChild(NiAVObject* child, bool firstAvailable) {
  if (!child || IsSelfOrAncestor(child, this)) return;
  // Keeps the child alive while SetParent takes it from an earlier parent, whose reference may be
  // the last.
  NiAVObjectPtr hold(child);
  child->SetParent(this);
  // Read after SetParent: if the child was already in this node, its old slot has just been
  // emptied and m_usUsed may be smaller.
  uint32_t index = m_usUsed;
  // With slots A, empty, C the new child goes to slot 1 when firstAvailable is set, otherwise to
  // slot 3.
  if (firstAvailable) {
    for (uint32_t i = 0; i < m_usUsed; ++i) {
      if (!m_pspChildren[i]) {
        index = i;
        break;
      }
    }
  }
  if (index >= m_usCapacity) {
    // The child has already left its earlier parent, so a refusal leaves it without one, and it
    // goes away with hold if nothing else references it.
    if (m_usCapacity >= MAX_CHILDREN) {
      child->SetParentPointer(nullptr);  // no slot left
      return;
    }
    // The write below needs m_usGrowBy to be at least 1. Reserve cuts the sum to MAX_CHILDREN.
    Reserve(uint32_t(m_usCapacity) + m_usGrowBy);
  }
  m_pspChildren[index] = child;
  ++m_usCount;
  if (index >= m_usUsed) m_usUsed = uint16_t(index + 1);
}

NiAVObjectPtr NiNode::DetachChild(NiAVObject* child) {
  if (!child) return nullptr;
  for (uint32_t i = 0; i < m_usUsed; ++i) {
    if (m_pspChildren[i] == child) return DetachChildAt(i);
  }
  return nullptr;
}

// Leaves a hole instead of moving later children, so their slot numbers stay valid. m_usUsed drops
// by one at most: detaching C from A, empty, C leaves m_usUsed at 2 and m_usCount at 1.
NiAVObjectPtr NiNode::DetachChildAt(uint32_t index) {
  if (index >= m_usUsed || !m_pspChildren[index]) return nullptr;
  // This reference keeps the child alive once its slot is cleared, so that it can be returned.
  NiAVObjectPtr child = m_pspChildren[index];
  child->SetParentPointer(nullptr);
  m_pspChildren[index] = nullptr;
  --m_usCount;
  if (index + 1 == m_usUsed) --m_usUsed;
  return child;
}

// Returns the child that was in the slot. Null comes back for an empty slot and also for a
// refusal, so the result does not tell these apart. A null child empties the slot.
NiAVObjectPtr NiNode::SetAt(uint32_t index, NiAVObject* child) {
  if (child == this) return nullptr;
  // Held first: a new child refused here is released, not leaked.
  NiAVObjectPtr hold(child);
  if (index >= MAX_CHILDREN || (child && IsSelfOrAncestor(child, this))) return nullptr;
  if (index < m_usUsed) {
    // Holding the old child also makes it possible to set the one already in this slot: it is
    // taken out, put back and returned, and the count ends unchanged.
    NiAVObjectPtr old = m_pspChildren[index];
    if (old) {
      old->SetParentPointer(nullptr);
      m_pspChildren[index] = nullptr;
      --m_usCount;
    }
    if (child) {
      child->SetParent(this);
      // Detaching the child from this node may have shortened the used size.
      if (index >= m_usUsed) m_usUsed = uint16_t(index + 1);
      m_pspChildren[index] = child;
      ++m_usCount;
    }
    return old;
  }
  if (child) child->SetParent(this);
  if (index >= m_usCapacity) Reserve(index + m_usGrowBy);
  m_pspChildren[index] = child;
  if (child) ++m_usCount;
  // A null child past the end still extends the range, which LinkObject needs to keep the slot
  // numbers of the file. Skipped slots stay empty: setting a child at slot 3 when m_usUsed is 1
  // makes it 4 and adds one to m_usCount.
  m_usUsed = uint16_t(index + 1);
  return nullptr;
}

// Rebuilds this bound from the children's stored bounds, then climbs, so each ancestor merges a
// bound that is already new. The children are not updated here.
void NiNode::UpdateUpwardPass() {
  UpdateWorldBound();
  if (m_pkParent) m_pkParent->UpdateUpwardPass();
}

// ---- effects ----------------------------------------------------------------------------

void NiNode::AttachEffect(NiDynamicEffect* effect) {
  if (!effect || m_kEffects.FindPos(effect)) return;
  // Listed before the effect is told: AttachAffectedNode calls back into this method, and the test
  // above then ends the exchange.
  m_kEffects.AddHead(effect);
  effect->AttachAffectedNode(this);
}

void NiNode::DetachEffect(NiDynamicEffect* effect) {
  if (!effect || !m_kEffects.FindPos(effect)) return;
  // Removed first for the same reason; the call back from the effect finds nothing and returns.
  m_kEffects.Remove(effect);
  effect->DetachAffectedNode(this);
}

void NiNode::DetachAllEffects() {
  while (!m_kEffects.IsEmpty()) {
    // Taking the head before the call leaves no list position to go stale when the effect calls
    // back.
    NiDynamicEffect* effect = m_kEffects.RemoveHead();
    if (effect) effect->DetachAffectedNode(this);
  }
}

NiPropertyStatePtr NiNode::BuildPropertyState() {
  // Climbs to the root first, so properties are pushed from the root down and those of this node
  // come last.
  NiPropertyStatePtr state = m_pkParent ? m_pkParent->BuildPropertyState() : NiPropertyStatePtr(new NiPropertyState);
  return PushLocalProperties(state, false);
}

NiDynamicEffectStatePtr NiNode::BuildEffectState() {
  NiDynamicEffectStatePtr state;
  if (m_pkParent) state = m_pkParent->BuildEffectState();
  // No copy is asked for, because the state was built for this call and is not shared. The result
  // is null when no effect was found from the root down to here.
  return PushLocalEffects(state, false);
}

// Gives the state for this node's subtree: the one passed in if nothing changes, otherwise a copy
// or a new one. copy must be true when others share the state, since local effects are otherwise
// added to it in place. A null state stays null if the node has no effects.
NiDynamicEffectState* NiNode::PushLocalEffects(NiDynamicEffectState* state, bool copy) {
  NiDynamicEffectState* result = state;
  bool copied = false;
  if (state) {
    // Gathered before any change, so a copy is made only when at least one effect has to go.
    std::vector<NiDynamicEffect*> unaffected;
    state->ForEachEffect([&](NiDynamicEffect* effect) {
      if (effect && effect->IsUnaffectedNode(this)) unaffected.push_back(effect);
    });
    for (NiDynamicEffect* effect : unaffected) {
      if (!copied) {
        // Made even when copy is false, which leaves state whole for the walk over its lights
        // below.
        result = state->Copy();
        copied = true;
      }
      result->RemoveEffect(effect);
    }
    // Shadow-casting lights reaching this node must redraw their maps.
    const NiShadowGeneratorHooks& shadows = NiGetShadowGeneratorHooks();
    if (shadows.markForUpdate) {
      const NiTPointerList<NiDynamicEffect*>& lights = state->GetLights();
      for (NiTListIterator pos = lights.GetHeadPos(); pos; pos = lights.GetNextPos(pos)) {
        if (NiShadowGenerator* generator = lights.Get(pos)->GetShadowGenerator()) shadows.markForUpdate(generator);
      }
    }
  }
  if (!m_kEffects.IsEmpty()) {
    if (!result) {
      result = new NiDynamicEffectState;
    } else if (copy && !copied) {
      result = result->Copy();
    }
    // Added after the inherited effects, so a map attached here takes the slot from one attached
    // higher up.
    for (NiTListIterator pos = m_kEffects.GetHeadPos(); pos; pos = m_kEffects.GetNextPos(pos)) {
      result->AddEffect(m_kEffects.Get(pos));
    }
  }
  return result;
}

// ---- update passes ----------------------------------------------------------------------

void NiNode::MergeChildBound(const NiAVObject* child) {
  const NiBoundSphere& bound = child->GetWorldBound();
  // Radius 0 stands for an empty bound and adds nothing.
  if (bound.m_fRadius == 0.0f) return;
  if (m_kWorldBound.m_fRadius == 0.0f) {
    // The first bound is taken over whole. The passes reset only the radius, so the centre is left
    // from before and must not enter a merge.
    m_kWorldBound = bound;
  } else {
    m_kWorldBound.Merge(bound);
  }
}

void NiNode::UpdateControllers(float time) {
  UpdateObjectControllers(time, true);
  for (uint32_t i = 0; i < m_usUsed; ++i) {
    if (NiAVObject* child = m_pspChildren[i]) child->UpdateControllers(time);
  }
}

void NiNode::UpdateDownwardPass(float time, bool updateControllers) {
  // Order matters: controllers may change the local transform, the world transform is worked out
  // from it, and the children build on that world transform.
  if (updateControllers) UpdateObjectControllers(time, true);
  UpdateWorldData();
  m_kWorldBound.m_fRadius = 0.0f;
  for (uint32_t i = 0; i < m_usUsed; ++i) {
    if (i + PREFETCH_AHEAD < m_usUsed) PrefetchObject(m_pspChildren[i + PREFETCH_AHEAD]);
    NiAVObject* child = m_pspChildren[i];
    if (!child) continue;
    child->UpdateDownwardPass(time, updateControllers);
    MergeChildBound(child);
  }
}

void NiNode::UpdateSelectedDownwardPass(float time) {
  UpdateObjectControllers(time, (m_uFlags & SELECTIVE_UPDATE_PROPERTY_CONTROLLERS) != 0);
  // ComputeSelectiveUpdateFlags sets this bit when this node or one above it is animated;
  // otherwise the stored world transform still stands.
  if (m_uFlags & SELECTIVE_UPDATE_TRANSFORMS) UpdateWorldData();
  m_kWorldBound.m_fRadius = 0.0f;
  for (uint32_t i = 0; i < m_usUsed; ++i) {
    if (i + PREFETCH_AHEAD < m_usUsed) PrefetchObject(m_pspChildren[i + PREFETCH_AHEAD]);
    NiAVObject* child = m_pspChildren[i];
    if (!child) continue;
    const uint16_t flags = child->GetFlags();
    // Acts on the bits from the last ComputeSelectiveUpdateFlags, so that must run again when
    // controllers or children change.
    if (flags & SELECTIVE_UPDATE) {
      if (flags & SELECTIVE_UPDATE_RIGID) {
        child->UpdateRigidDownwardPass(time);
      } else {
        child->UpdateSelectedDownwardPass(time);
      }
    }
    // Merged for skipped children too: the bound was reset above and has to cover them all.
    MergeChildBound(child);
  }
}

void NiNode::UpdateRigidDownwardPass(float time) {
  UpdateObjectControllers(time, (m_uFlags & SELECTIVE_UPDATE_PROPERTY_CONTROLLERS) != 0);
  if (m_uFlags & SELECTIVE_UPDATE_TRANSFORMS) {
    UpdateWorldData();
    // Nothing below moves relative to this node, so the stored model bound is carried to world
    // space instead of merging the children. StoreModelBound must have run beforehand.
    m_kWorldBound.Transform(m_kModelBound, m_kWorld);
  }
  for (uint32_t i = 0; i < m_usUsed; ++i) {
    if (i + PREFETCH_AHEAD < m_usUsed) PrefetchObject(m_pspChildren[i + PREFETCH_AHEAD]);
    NiAVObject* child = m_pspChildren[i];
    if (child && (child->GetFlags() & SELECTIVE_UPDATE)) child->UpdateRigidDownwardPass(time);
  }
}

void NiNode::UpdateWorldBound() {
  m_kWorldBound.m_fRadius = 0.0f;
  for (uint32_t i = 0; i < m_usUsed; ++i) {
    if (NiAVObject* child = m_pspChildren[i]) MergeChildBound(child);
  }
}

// Prepares the rigid pass and needs current world transforms and bounds.
void NiNode::StoreModelBound() {
  for (uint32_t i = 0; i < m_usUsed; ++i) {
    if (NiAVObject* child = m_pspChildren[i]) child->StoreModelBound();
  }
  if (m_kWorld.scale == 0.0f) {
    // A node scaled to nothing has no recoverable model bound.
    m_kModelBound = NiBoundSphere();
    return;
  }
  // Undoes the world transform. With scale 2, translation (10, 0, 0) and no rotation, a world
  // sphere at (14, 0, 0) of radius 2 is stored at (2, 0, 0) with radius 1.
  m_kModelBound.Transform(m_kWorldBound, m_kWorld.Invert());
}

// Sets this node's update bits from its controllers and its subtree. selectiveUpdate and rigid are
// results for the parent, while the return value tells whether this node has property controllers.
bool NiNode::ComputeSelectiveUpdateFlags(bool& selectiveUpdate, bool forceTransforms, bool& rigid) {
  const bool hasTransform = HasTransformController();
  bool transforms = forceTransforms;
  if (!transforms) transforms = hasTransform || (m_uFlags & ANIMATED_TRANSFORMS) != 0;
  selectiveUpdate = transforms;
  rigid = true;
  for (uint32_t i = 0; i < m_usUsed; ++i) {
    NiAVObject* child = m_pspChildren[i];
    if (!child) continue;
    bool childSelective = false;
    bool childRigid = true;
    // Passing transforms down forces the whole subtree to follow once a node is animated.
    child->ComputeSelectiveUpdateFlags(childSelective, transforms, childRigid);
    if (childSelective) selectiveUpdate = true;
    // One child that moves by itself changes the shape of the group, so its bound must be merged
    // anew.
    if (!childRigid) rigid = false;
  }
  const bool propertyControllers = HasPropertyControllers();
  if (propertyControllers || GetControllers()) {
    selectiveUpdate = true;
    m_uFlags |= SELECTIVE_UPDATE;
  } else {
    SetBit(SELECTIVE_UPDATE, selectiveUpdate);
  }
  SetBit(SELECTIVE_UPDATE_TRANSFORMS, transforms);
  SetBit(SELECTIVE_UPDATE_PROPERTY_CONTROLLERS, propertyControllers);
  // Stored before the node's own controller is counted. A node that moves its whole subtree is
  // still rigid inside, but its parent is not: with a controller on child C alone, C takes the
  // rigid pass and its parent merges bounds.
  SetBit(SELECTIVE_UPDATE_RIGID, rigid);
  if (hasTransform) rigid = false;
  return propertyControllers;
}

void NiNode::UpdatePropertiesDownward(NiPropertyState* state) {
  // A copy is asked for because the caller hands the same state to this node's siblings.
  NiPropertyStatePtr local = PushLocalProperties(state, true);
  for (uint32_t i = 0; i < m_usUsed; ++i) {
    if (NiAVObject* child = m_pspChildren[i]) child->UpdatePropertiesDownward(local);
  }
}

void NiNode::UpdateEffectsDownward(NiDynamicEffectState* state) {
  // Owns a copy made for this subtree during the walk, and drops that reference on return.
  NiDynamicEffectStatePtr local = PushLocalEffects(state, true);
  for (uint32_t i = 0; i < m_usUsed; ++i) {
    if (NiAVObject* child = m_pspChildren[i]) child->UpdateEffectsDownward(local);
  }
}

// ---- other recursions -------------------------------------------------------------------

void NiNode::OnVisible(NiCullingProcess& culler) {
  // An empty bound means no child had anything to merge, so the whole subtree is skipped.
  if (m_kWorldBound.m_fRadius == 0.0f) return;
  for (uint32_t i = 0; i < m_usUsed; ++i) {
    if (NiAVObject* child = m_pspChildren[i]) child->Cull(culler);
  }
}

void NiNode::PurgeRendererData(NiRenderer* renderer) {
  NiAVObject::PurgeRendererData(renderer);
  const NiSceneRendererHooks& hooks = NiGetSceneRendererHooks();
  // The effects need both a renderer and an installed hook; the children are visited either way.
  if (renderer && hooks.purgeEffectData) {
    for (NiTListIterator pos = m_kEffects.GetHeadPos(); pos; pos = m_kEffects.GetNextPos(pos)) {
      hooks.purgeEffectData(renderer, m_kEffects.Get(pos));
    }
  }
  for (uint32_t i = 0; i < m_usUsed; ++i) {
    if (NiAVObject* child = m_pspChildren[i]) child->PurgeRendererData(renderer);
  }
}

// Depth first, this node before its children and lower slots first, so with duplicate names the
// first in that order is returned.
NiAVObject* NiNode::GetObjectByName(const NiInternedString& name) {
  if (NiAVObject::GetObjectByName(name)) return this;
  for (uint32_t i = 0; i < m_usUsed; ++i) {
    NiAVObject* child = m_pspChildren[i];
    if (!child) continue;
    if (NiAVObject* found = child->GetObjectByName(name)) return found;
  }
  return nullptr;
}

void NiNode::ApplyTransform(const GeMatrix3& rotation, const GePoint3& translation, bool inParentFrame) {
  // The transform is given in this node's own frame, which is the parent frame of its children, so
  // it goes on unchanged.
  if (!inParentFrame) {
    for (uint32_t i = 0; i < m_usUsed; ++i) {
      if (NiAVObject* child = m_pspChildren[i]) child->ApplyTransform(rotation, translation, true);
    }
    return;
  }
  // A node scaled to nothing has no frame to re-express the transform in.
  if (m_kLocal.scale == 0.0f) return;
  // The node's local transform stays as it is, and the change is rewritten for the children. The
  // transpose serves as the inverse, so the local rotation must be a pure rotation.
  const GeMatrix3& l = m_kLocal.rotation;
  const GePoint3& t = m_kLocal.translate;
  const GeMatrix3 childRotation = GeTransposeTimes(l, rotation * l);
  // How far the node's origin would move. With no rotation, scale 2 and translation (4, 0, 0), the
  // children get (2, 0, 0).
  const GePoint3 moved = rotation.Transform(t) + translation - t;
  const GePoint3 childTranslation = GeTranspose(l).Transform(moved) * (1.0f / m_kLocal.scale);
  for (uint32_t i = 0; i < m_usUsed; ++i) {
    if (NiAVObject* child = m_pspChildren[i]) child->ApplyTransform(childRotation, childTranslation, true);
  }
}

void NiNode::SetMaterialNeedsUpdate(bool needsUpdate) {
  for (uint32_t i = 0; i < m_usUsed; ++i) {
    if (NiAVObject* child = m_pspChildren[i]) child->SetMaterialNeedsUpdate(needsUpdate);
  }
}

void NiNode::SetDefaultMaterialNeedsUpdateFlag(bool flag) {
  for (uint32_t i = 0; i < m_usUsed; ++i) {
    if (NiAVObject* child = m_pspChildren[i]) child->SetDefaultMaterialNeedsUpdateFlag(flag);
  }
}

// ---- streaming --------------------------------------------------------------------------

void NiNode::LoadBinary(NiNifStream& stream) {
  NiAVObject::LoadBinary(stream);
  // Set again after the base class has loaded its part, so the bit holds whatever flags came from
  // the file.
  m_uFlags |= IS_NODE;
  // The children's list, then the effects' list. LinkObject takes the counts in this order.
  stream.ReadLinkCount();
  stream.ReadLinkCount();
}

void NiNode::LinkObject(NiNifStream& stream) {
  NiAVObject::LinkObject(stream);
  const uint32_t count = stream.NextLinkCount();
  if (count > MAX_CHILDREN) stream.SetCorrupt();
  Reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    NiObject* linked = stream.ResolveNextLink();
    NiAVObject* child = NiDynamicCast<NiAVObject>(linked);
    if (linked && !child) {
      stream.SetCorrupt();
      child = nullptr;
    }
    // Leaves after the link has been resolved: each link has to be consumed, or the effect links
    // that follow would be read from the wrong place.
    if (i >= MAX_CHILDREN) continue;
    if (child && IsSelfOrAncestor(child, this)) {
      // A file whose children form a cycle.
      stream.SetCorrupt();
      child = nullptr;
    }
    if (child && !LinkKeepsDepth(child)) {
      stream.SetCorrupt();
      child = nullptr;
    }
    // A refused or null child is set as well, so later children keep their slot numbers.
    SetAt(i, child);
  }
  const uint32_t effects = stream.NextLinkCount();
  for (uint32_t i = 0; i < effects; ++i) {
    NiObject* linked = stream.ResolveNextLink();
    if (!linked) continue;
    NiDynamicEffect* effect = NiDynamicCast<NiDynamicEffect>(linked);
    if (!effect) {
      stream.SetCorrupt();
      continue;
    }
    if (m_kEffects.FindPos(effect)) continue;
    // Adding at the head restores the order, as SaveBinary writes from the tail. The node's side
    // must be listed before the effect calls back.
    m_kEffects.AddHead(effect);
    effect->AttachAffectedNode(this);
  }
}

bool NiNode::RegisterStreamables(NiNifStream& stream) {
  if (!NiAVObject::RegisterStreamables(stream)) return false;
  for (uint32_t i = 0; i < m_usUsed; ++i) {
    if (NiAVObject* child = m_pspChildren[i]) child->RegisterStreamables(stream);
  }
  for (NiTListIterator pos = m_kEffects.GetHeadPos(); pos; pos = m_kEffects.GetNextPos(pos)) {
    m_kEffects.Get(pos)->RegisterStreamables(stream);
  }
  return true;
}

void NiNode::SaveBinary(NiNifStream& stream) {
  NiAVObject::SaveBinary(stream);
  // Writes the used range, not the child count, so empty slots are saved and positions survive.
  stream.WriteValue(uint32_t(m_usUsed));
  for (uint32_t i = 0; i < m_usUsed; ++i) stream.SaveLinkID(m_pspChildren[i]);
  stream.WriteValue(uint32_t(m_kEffects.GetSize()));
  for (NiTListIterator pos = m_kEffects.GetTailPos(); pos; pos = m_kEffects.GetPrevPos(pos)) {
    stream.SaveLinkID(m_kEffects.Get(pos));
  }
}

bool NiNode::IsEqual(NiObject* other) {
  if (!NiAVObject::IsEqual(other)) return false;
  NiNode* o = static_cast<NiNode*>(other);
  if (m_usUsed != o->m_usUsed) return false;
  // Compared slot by slot, so the same children in other slots make the nodes unequal. Effects are
  // compared in list order too.
  for (uint32_t i = 0; i < m_usUsed; ++i) {
    NiAVObject* a = m_pspChildren[i];
    NiAVObject* b = o->m_pspChildren[i];
    if ((a == nullptr) != (b == nullptr)) return false;
    if (a && !a->IsEqual(b)) return false;
  }
  if (m_kEffects.GetSize() != o->m_kEffects.GetSize()) return false;
  NiTListIterator a = m_kEffects.GetHeadPos();
  NiTListIterator b = o->m_kEffects.GetHeadPos();
  for (; a && b; a = m_kEffects.GetNextPos(a), b = o->m_kEffects.GetNextPos(b)) {
    if (!m_kEffects.Get(a)->IsEqual(o->m_kEffects.Get(b))) return false;
  }
  return true;
}

// ---- cloning ----------------------------------------------------------------------------

NiObject* NiNode::CreateClone(NiCloningProcess& process) {
  // Starts without an array; SetAt grows it as the children arrive.
  NiNode* clone = new NiNode(0);
  CopyMembers(clone, process);
  return clone;
}

void NiNode::CopyMembers(NiNode* dest, NiCloningProcess& process) {
  NiAVObject::CopyMembers(dest, process);
  for (uint32_t i = 0; i < m_usUsed; ++i) {
    NiAVObject* child = m_pspChildren[i];
    if (!child) continue;
    NiAVObject* clone = NiDynamicCast<NiAVObject>(child->CreateClone(process));
    // Each clone keeps its source's slot, so holes between children stay. Effects wait for
    // ProcessClone, since an effect elsewhere in the tree may not have a clone yet.
    if (clone) dest->SetAt(i, clone);
  }
}

void NiNode::ProcessClone(NiCloningProcess& process) {
  NiAVObject::ProcessClone(process);
  // 0 attaches no effects to the clone, 1 only cloned ones, and other values use the source effect
  // where no clone exists.
  const uint32_t relation = process.m_eDynamicEffectRelationBehavior;
  if (!m_kEffects.IsEmpty() && relation != 0) {
    NiNode* nodeClone = NiDynamicCast<NiNode>(process.GetClone(this));
    if (nodeClone) {
      // Walks from the tail because AttachEffect adds at the head, which gives the clone the same
      // order.
      for (NiTListIterator pos = m_kEffects.GetTailPos(); pos; pos = m_kEffects.GetPrevPos(pos)) {
        NiDynamicEffect* effect = m_kEffects.Get(pos);
        NiDynamicEffect* effectClone = NiDynamicCast<NiDynamicEffect>(process.GetClone(effect));
        if (effectClone) {
          nodeClone->AttachEffect(effectClone);
        } else if (relation != 1) {
          nodeClone->AttachEffect(effect);
        }
      }
    }
  }
  for (uint32_t i = 0; i < m_usUsed; ++i) {
    if (NiAVObject* child = m_pspChildren[i]) child->ProcessClone(process);
  }
}

// ---- debug texts ------------------------------------------------------------------------

void NiNode::GetViewerStrings(NiViewerTextArray* strings) {
  NiAVObject::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiNode"));
  // Shows the same radius test by which OnVisible skips the subtree.
  strings->Add(NiGetViewerBoolString("m_bVisual", m_kWorldBound.m_fRadius != 0.0f));
  int32_t index = 0;
  for (NiTListIterator pos = m_kEffects.GetHeadPos(); pos; pos = m_kEffects.GetNextPos(pos), ++index) {
    char label[64];
    std::snprintf(label, sizeof label, "effect[%d]", index);
    strings->Add(NiGetViewerPointerString(label, m_kEffects.Get(pos)));
  }
}
