/*
 * Runs the base version of the update, culling, streaming and cloning work for anything placed in
 * the scene. Update goes down first, with controllers before the world transform and the bound
 * last, and then lets the parent refresh the bounds above. UpdateSelected does only the parts that
 * the selective bits in m_uFlags ask for, and ComputeSelectiveUpdateFlags derives those bits from
 * the attached controllers. Properties are added at the head of their list, which is why saving
 * and cloning walk it from the tail. Loading takes two steps: LoadBinary reads link IDs and
 * LinkObject turns them into pointers in the same order.
 */
#include "scenegraph/core/scene/NiAVObject.h"

#include <cstdio>

#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/scene/NiAVObjectPalette.h"
#include "scenegraph/core/scene/NiCollisionObject.h"
#include "scenegraph/core/scene/NiDynamicEffect.h"
#include "scenegraph/core/scene/NiMath.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/core/scene/NiSceneServices.h"
#include "scenegraph/core/stream/NiNifStream.h"

NiImplementRTTI(NiAVObject, NiObjectNET);

namespace {

// The property in the list node at pos (not null), read without taking a reference.
NiProperty* PropertyAt(NiTListIterator pos) { return static_cast<NiTPointerList<NiPropertyPtr>::Item*>(pos)->m_element; }

}  // namespace

NiAVObject::NiAVObject() = default;

NiAVObject::~NiAVObject() {
  // Palettes keep plain pointers to scene objects, so they must drop this one before it goes. The
  // flag spares objects that no palette ever named the shared lock; it stays set after a palette
  // lets go, so the call may find nothing to do.
  if (m_bHeldByPalette) NiDefaultAVObjectPalette::ForgetObject(this);
  RemoveAllProperties();
  // The back pointer is cleared only if it still names this object: a collision object since
  // attached elsewhere keeps its new owner.
  if (m_spCollisionObject && m_spCollisionObject->GetSceneObject() == this) {
    // The collision object may outlive us through another reference: never leave it
    // pointing at a dead scene object.
    m_spCollisionObject->SetSceneObject(nullptr);
  }
  m_spCollisionObject = nullptr;
}

// ---- virtual operations -----------------------------------------------------------------

void NiAVObject::UpdateControllers(float time) { UpdateObjectControllers(time, true); }

// This hook and the three after it are empty, so a call has an effect only where a class overrides
// them.
void NiAVObject::StoreModelBound() {}

void NiAVObject::ApplyTransform(const GeMatrix3&, const GePoint3&, bool) {}

void NiAVObject::SetMaterialNeedsUpdate(bool) {}

void NiAVObject::SetDefaultMaterialNeedsUpdateFlag(bool) {}

NiAVObject* NiAVObject::GetObjectByName(const NiInternedString& name) {
  // Without the Exists test, an unset search name could match an object that has no name either.
  return name.Exists() && name == m_kName ? this : nullptr;
}

// Works out what the selected pass must do for this object and stores it as bits. Rigid means no
// transform controller and ANIMATED_TRANSFORMS clear; forceTransforms switches on the transform
// bit without changing that answer. Example: from cleared flags, a rigid object without property
// controllers but with forceTransforms ends at 0x0002 | 0x0004 | 0x0010 = 0x0016, reports rigid as
// true and returns false.
bool NiAVObject::ComputeSelectiveUpdateFlags(bool& selectiveUpdate, bool forceTransforms, bool& rigid) {
  const bool isRigid = !HasTransformController() && (m_uFlags & ANIMATED_TRANSFORMS) == 0;
  const bool transforms = forceTransforms ? true : !isRigid;
  const bool propertyControllers = HasPropertyControllers();
  rigid = isRigid;
  // The last test matters for a controller that does not move the object: it still has to run, so
  // the object stays in the selected pass.
  if (!transforms && !propertyControllers && !GetControllers()) {
    selectiveUpdate = false;
    // Bits from an earlier call must go, or UpdateSelected would still run the pass instead of
    // returning at its first test.
    m_uFlags = uint16_t(m_uFlags & ~(SELECTIVE_UPDATE | SELECTIVE_UPDATE_TRANSFORMS | SELECTIVE_UPDATE_PROPERTY_CONTROLLERS));
    m_uFlags |= SELECTIVE_UPDATE_RIGID;
    return false;
  }
  selectiveUpdate = true;
  m_uFlags |= SELECTIVE_UPDATE;
  SetBit(SELECTIVE_UPDATE_TRANSFORMS, transforms);
  SetBit(SELECTIVE_UPDATE_PROPERTY_CONTROLLERS, propertyControllers);
  // Set whatever isRigid says, so UpdateSelected enters UpdateRigidDownwardPass, which in this
  // class is the selected pass. The caller learns the real answer through the rigid argument.
  m_uFlags |= SELECTIVE_UPDATE_RIGID;
  return propertyControllers;
}

void NiAVObject::UpdateDownwardPass(float time, bool updateControllers) {
  if (updateControllers) UpdateObjectControllers(time, true);
  // Controllers have run by now because they may change the local transform read here; the bound
  // follows because it depends on the new world transform.
  UpdateWorldData();
  UpdateWorldBound();
}

void NiAVObject::UpdateSelectedDownwardPass(float time) {
  // The object's own controllers run in either case; the bit governs only those of its properties.
  // It is not refreshed here, so a property controller attached after the flags were computed does
  // not run in this pass.
  UpdateObjectControllers(time, (m_uFlags & SELECTIVE_UPDATE_PROPERTY_CONTROLLERS) != 0);
  if (m_uFlags & SELECTIVE_UPDATE_TRANSFORMS) {
    UpdateWorldData();
    UpdateWorldBound();
  }
}

// The class's own selected pass: geometry and cameras override it.
void NiAVObject::UpdateRigidDownwardPass(float time) { UpdateSelectedDownwardPass(time); }

void NiAVObject::UpdatePropertiesDownward(NiPropertyState*) {}

void NiAVObject::UpdateEffectsDownward(NiDynamicEffectState*) {}

void NiAVObject::UpdateWorldData() {
  if (m_pkParent) {
    // Reads the parent's stored world transform without updating it, so parents must be handled
    // before their children.
    GeCompose(m_pkParent->GetWorldTransform(), m_kLocal, m_kWorld);
  } else {
    m_kWorld = m_kLocal;
  }
  // Comes after m_kWorld is final, so the collision object does not see the previous position.
  if (m_spCollisionObject) m_spCollisionObject->UpdateWorldData();
}

// There is no extent to compute here, so m_kWorldBound keeps what SetWorldBound last stored.
void NiAVObject::UpdateWorldBound() {}

void NiAVObject::OnVisible(NiCullingProcess&) {}

void NiAVObject::PurgeRendererData(NiRenderer* renderer) {
  NiProperty* material = GetProperty(NiProperty::MATERIAL);
  const NiSceneRendererHooks& hooks = NiGetSceneRendererHooks();
  // The hook is optional: with none installed, no renderer or no material property, nothing is
  // purged.
  if (material && renderer && hooks.purgeMaterial) hooks.purgeMaterial(renderer, material);
}

// ---- update entry points ----------------------------------------------------------------

void NiAVObject::Update(float time, bool updateControllers) {
  UpdateDownwardPass(time, updateControllers);
  if (m_pkParent) m_pkParent->UpdateUpwardPass();
}

// Unlike Update, this does not start the parent's upward pass, so the bounds above are left as
// they are.
void NiAVObject::UpdateSelected(float time) {
  if (!(m_uFlags & SELECTIVE_UPDATE)) return;
  if (m_uFlags & SELECTIVE_UPDATE_RIGID) {
    UpdateRigidDownwardPass(time);
  } else {
    UpdateSelectedDownwardPass(time);
  }
}

void NiAVObject::RunObjectControllers(float time, bool withProperties) {
  if (withProperties) {
    for (NiTListIterator pos = m_kProperties.GetHeadPos(); pos; pos = m_kProperties.GetNextPos(pos)) {
      NiProperty* property = PropertyAt(pos);
      // The list position is used again after this call and no reference is held, so a controller
      // must not remove properties from this object while it runs.
      if (property && property->GetControllers()) property->Update(time);
    }
  }
  for (NiTimeController* c = GetControllers(); c; c = c->GetNext()) c->Update(time);
}

void NiAVObject::UpdateProperties() {
  // A root starts from a fresh state, while a child starts from what its ancestors have built up.
  // The smart pointer keeps the state alive for the whole downward pass.
  NiPropertyStatePtr state = m_pkParent ? m_pkParent->BuildPropertyState() : NiPropertyStatePtr(new NiPropertyState);
  UpdatePropertiesDownward(state);
}

void NiAVObject::UpdateEffects() {
  // Stays null for an object without a parent, so overrides of UpdateEffectsDownward must accept
  // null.
  NiDynamicEffectStatePtr state;
  if (m_pkParent) state = m_pkParent->BuildEffectState();
  UpdateEffectsDownward(state);
}

void NiAVObject::Cull(NiCullingProcess& culler) {
  // The culler never sees an app-culled object, so nothing below it is reached through this call
  // either.
  if (m_uFlags & APP_CULLED) return;
  culler.Process(this);
}

// ---- hierarchy, properties, controllers, collision --------------------------------------

void NiAVObject::SetParent(NiNode* parent) {
  // The detached reference is dropped only after the last member access.
  NiAVObjectPtr detached;
  if (m_pkParent) detached = m_pkParent->DetachChild(this);
  // Stored without taking a reference, so a child does not keep its parent alive.
  m_pkParent = parent;
}

NiProperty* NiAVObject::GetProperty(int32_t type) const {
  for (NiTListIterator pos = m_kProperties.GetHeadPos(); pos; pos = m_kProperties.GetNextPos(pos)) {
    NiProperty* property = PropertyAt(pos);
    if (property && property->GetType() == type) return property;
  }
  return nullptr;
}

void NiAVObject::AddProperty(NiProperty* property) {
  // Does not replace a property of the same type. After adding material A and then B the list is
  // B, A: GetProperty finds B, and RemoveProperty takes out B and leaves A to be found.
  if (property) m_kProperties.AddHead(property);
}

NiPropertyPtr NiAVObject::RemoveProperty(int32_t type) {
  for (NiTListIterator pos = m_kProperties.GetHeadPos(); pos; pos = m_kProperties.GetNextPos(pos)) {
    NiProperty* property = m_kProperties.Get(pos);
    // Returning at once matters, since pos is no longer valid after the removal. The result
    // carries a reference, so the property lives until the caller lets go.
    if (property && property->GetType() == type) return m_kProperties.RemovePos(pos);
  }
  return nullptr;
}

void NiAVObject::RemoveAllProperties() { m_kProperties.RemoveAll(); }

// With no local properties the incoming state itself comes back, even null and even when a copy
// was asked for, so callers must not assume a new object. With copy false the incoming state is
// changed in place. A newly created state is returned as a plain pointer, which the caller has to
// take into a smart pointer.
NiPropertyState* NiAVObject::PushLocalProperties(NiPropertyState* state, bool copy) {
  if (m_kProperties.IsEmpty()) return state;
  NiPropertyState* result = !state ? new NiPropertyState : (copy ? new NiPropertyState(*state) : state);
  for (NiTListIterator pos = m_kProperties.GetHeadPos(); pos; pos = m_kProperties.GetNextPos(pos)) {
    NiProperty* property = m_kProperties.Get(pos);
    if (property) result->SetProperty(property);
  }
  return result;
}

bool NiAVObject::HasTransformController() const {
  for (NiTimeController* c = GetControllers(); c; c = c->GetNext()) {
    if (c->IsTransformController()) return true;
  }
  return false;
}

bool NiAVObject::HasPropertyControllers() const {
  for (NiTListIterator pos = m_kProperties.GetHeadPos(); pos; pos = m_kProperties.GetNextPos(pos)) {
    NiProperty* property = PropertyAt(pos);
    if (property && property->GetControllers()) return true;
  }
  return false;
}

NiCollisionObject* NiAVObject::GetCollisionObject() const { return m_spCollisionObject; }

void NiAVObject::SetCollisionObject(NiCollisionObject* collision) {
  m_spCollisionObject = collision;
  // The test avoids telling a collision object that already points here, which also ends the
  // exchange if it calls back.
  if (collision && collision->GetSceneObject() != this) collision->SetSceneObject(this);
}

// ---- streaming --------------------------------------------------------------------------

void NiAVObject::LoadBinary(NiNifStream& stream) {
  NiObjectNET::LoadBinary(stream);
  // The fields must be read in the order SaveBinary writes them.
  stream.ReadValue(m_uFlags);
  GeLoadPoint(stream, m_kLocal.translate);
  GeLoadMatrix(stream, m_kLocal.rotation);
  stream.ReadValue(m_kLocal.scale);
  stream.ReadLinkCount();
  stream.ReadLinkID();
  if (stream.GetFileVersion() < NiNifStream::GetVersion(20, 0, 0, 4)) {
    // Older files do not get to set this bit: flags of 0x0053 load as 0x0013.
    m_uFlags = uint16_t(m_uFlags & ~FILE_FLAG_6);
  }
}

void NiAVObject::LinkObject(NiNifStream& stream) {
  NiObjectNET::LinkObject(stream);
  const uint32_t count = stream.NextLinkCount();
  for (uint32_t i = 0; i < count; ++i) {
    // Each link is consumed before it is judged, so a null or wrongly typed entry does not shift
    // the ones after it, and the collision link stays last.
    NiObject* linked = stream.ResolveNextLink();
    if (!linked) continue;  // an empty entry: every walk would skip it
    NiProperty* property = NiDynamicCast<NiProperty>(linked);
    if (!property) {
      stream.SetCorrupt();
      continue;
    }
    // Saved as C, B, A, the properties end up as A, B, C because each goes in front of the one
    // before.
    m_kProperties.AddHead(property);
  }
  NiObject* linked = stream.ResolveNextLink();
  NiCollisionObject* collision = NiDynamicCast<NiCollisionObject>(linked);
  if (linked && !collision) stream.SetCorrupt();
  if (collision) {
    SetCollisionObject(collision);
    collision->Convert(stream.GetFileVersion(), nullptr);
  }
}

bool NiAVObject::RegisterStreamables(NiNifStream& stream) {
  if (!NiObjectNET::RegisterStreamables(stream)) return false;
  for (NiTListIterator pos = m_kProperties.GetHeadPos(); pos; pos = m_kProperties.GetNextPos(pos)) {
    NiProperty* property = m_kProperties.Get(pos);
    if (property) property->RegisterStreamables(stream);
  }
  if (m_spCollisionObject) m_spCollisionObject->RegisterStreamables(stream);
  return true;
}

void NiAVObject::SaveBinary(NiNifStream& stream) {
  NiObjectNET::SaveBinary(stream);
  stream.WriteValue(m_uFlags);
  GeSavePoint(stream, m_kLocal.translate);
  GeSaveMatrix(stream, m_kLocal.rotation);
  stream.WriteValue(m_kLocal.scale);
  // Null entries are not written, so they must not be counted either: a list of three with one
  // null writes 2. A wrong count would make LinkObject take the collision link for a property.
  uint32_t count = 0;
  for (NiTListIterator pos = m_kProperties.GetHeadPos(); pos; pos = m_kProperties.GetNextPos(pos)) {
    if (m_kProperties.Get(pos)) ++count;
  }
  stream.WriteValue(count);
  // Tail to head: loading inserts at the head and restores the order.
  for (NiTListIterator pos = m_kProperties.GetTailPos(); pos; pos = m_kProperties.GetPrevPos(pos)) {
    NiProperty* property = m_kProperties.Get(pos);
    if (property) stream.SaveLinkID(property);
  }
  // Written even when null, because LoadBinary reads one link ID here unconditionally.
  stream.SaveLinkID(m_spCollisionObject);
}

// Compares what is set on the object, not what updates derive: world transform, bound, parent and
// the selective bits are left out. Properties are matched position by position, so the same ones
// in another order count as different.
bool NiAVObject::IsEqual(NiObject* other) {
  if (!NiObjectNET::IsEqual(other)) return false;
  NiAVObject* o = static_cast<NiAVObject*>(other);
  if ((m_uFlags & APP_CULLED) != (o->m_uFlags & APP_CULLED)) return false;
  if (m_kLocal != o->m_kLocal) return false;
  if (m_kProperties.GetSize() != o->m_kProperties.GetSize()) return false;
  NiTListIterator a = m_kProperties.GetHeadPos();
  NiTListIterator b = o->m_kProperties.GetHeadPos();
  for (; a && b; a = m_kProperties.GetNextPos(a), b = o->m_kProperties.GetNextPos(b)) {
    NiProperty* pa = m_kProperties.Get(a);
    NiProperty* pb = o->m_kProperties.Get(b);
    if ((pa == nullptr) != (pb == nullptr)) return false;
    if (pa && !pa->IsEqual(pb)) return false;
  }
  NiCollisionObject* ca = m_spCollisionObject;
  NiCollisionObject* cb = o->m_spCollisionObject;
  if ((ca == nullptr) != (cb == nullptr)) return false;
  return !ca || ca->IsEqual(cb);
}

// ---- cloning ----------------------------------------------------------------------------

void NiAVObject::CopyMembers(NiAVObject* dest, NiCloningProcess& process) {
  NiObjectNET::CopyMembers(dest, process);
  dest->m_uFlags = m_uFlags;
  // The world transform, bound and parent are not copied; the clone gets its own when it is
  // attached and updated.
  dest->m_kLocal = m_kLocal;
  for (NiTListIterator pos = m_kProperties.GetTailPos(); pos; pos = m_kProperties.GetPrevPos(pos)) {
    NiProperty* property = m_kProperties.Get(pos);
    if (!property) continue;
    // Finding an existing clone first lets objects that share a property share its clone too. The
    // collision object below belongs to one scene object and is simply cloned.
    NiProperty* clone = NiDynamicCast<NiProperty>(property->FindOrCreateClone(process));
    if (clone) dest->AddProperty(clone);
  }
  if (m_spCollisionObject) {
    NiCollisionObject* clone = NiDynamicCast<NiCollisionObject>(m_spCollisionObject->CreateClone(process));
    if (clone) dest->SetCollisionObject(clone);
  }
}

void NiAVObject::ProcessClone(NiCloningProcess& process) {
  NiObjectNET::ProcessClone(process);
  for (NiTListIterator pos = m_kProperties.GetHeadPos(); pos; pos = m_kProperties.GetNextPos(pos)) {
    NiProperty* property = m_kProperties.Get(pos);
    // A shared property is reached from several objects, so it is skipped once it has been
    // processed.
    if (property && !process.IsProcessed(property)) property->ProcessClone(process);
  }
  if (m_spCollisionObject) m_spCollisionObject->ProcessClone(process);
}

// ---- debug texts ------------------------------------------------------------------------

void NiAVObject::GetViewerStrings(NiViewerTextArray* strings) {
  NiObjectNET::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiAVObject"));
  strings->Add(NiGetViewerBoolString("m_bAppCulled", GetAppCulled()));
  strings->Add(GeGetViewerPointString("m_localTranslate", m_kLocal.translate));
  strings->Add(GeGetViewerMatrixString("m_localRotate", m_kLocal.rotation));
  strings->Add(NiGetViewerValueString("m_fLocalScale", m_kLocal.scale));
  // World values date from the last update and can lag behind the local ones listed above.
  strings->Add(GeGetViewerPointString("m_worldTranslate", m_kWorld.translate));
  strings->Add(GeGetViewerMatrixString("m_worldRotate", m_kWorld.rotation));
  strings->Add(NiGetViewerValueString("m_worldScale", m_kWorld.scale));
  strings->Add(m_kWorldBound.GetViewerString("m_kWorldBound"));
  strings->Add(NiGetViewerBoolString("SelUpdate", GetSelectiveUpdate()));
  strings->Add(NiGetViewerBoolString("SelUpdateTransforms", GetSelectiveUpdateTransforms()));
  strings->Add(NiGetViewerBoolString("SelUpdateRigid", GetSelectiveUpdateRigid()));
  strings->Add(NiGetViewerBoolString("SelUpdatePropControllers", GetSelectiveUpdatePropertyControllers()));
  for (NiTListIterator pos = m_kProperties.GetHeadPos(); pos; pos = m_kProperties.GetNextPos(pos)) {
    NiProperty* property = m_kProperties.Get(pos);
    if (property) strings->Add(NiGetViewerPointerString(property->GetClassInfo()->GetName(), property));
  }
  if (m_spCollisionObject) strings->Add(NiGetViewerPointerString("m_spCollisionObject", m_spCollisionObject));
}
