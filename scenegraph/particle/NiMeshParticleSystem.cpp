/*
 * Gives particles scene objects of their own and keeps these in step with the particles' lives.
 * Initialize takes a mesh from the generation's pool or clones one, and puts it hidden into the
 * container at the particle's index; ResolveAddedParticles shows it, Update places it, and
 * RemoveParticle detaches it and offers it to a pool. Particle arrays and container children share
 * one index, so code that moves a particle must move its child too. In a frame, UpdateDownwardPass
 * sets the container's world transform before the particle step and takes the bound from the
 * container after it.
 */
#include "scenegraph/particle/NiMeshParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/object/NiTimeController.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/scene/NiDynamicEffect.h"
#include "scenegraph/core/scene/NiProperty.h"
#include "scenegraph/core/scene/NiSceneServices.h"
#include "scenegraph/core/stream/NiNifStream.h"
#include "scenegraph/particle/NiPSysMeshEmitter.h"
#include "scenegraph/particle/NiPSysUpdateCtlr.h"

NiImplementRTTI(NiMeshPSysData, NiPSysData);
NiImplementRTTI(NiMeshParticleSystem, NiParticleSystem);
NiImplementRTTI(NiPSysMeshUpdateModifier, NiPSysModifier);
NiImplementCreate(NiMeshPSysData)
NiImplementCreate(NiMeshParticleSystem)
NiImplementCreate(NiPSysMeshUpdateModifier)

namespace {

// Flag bit the container's selective-update answer loses.
constexpr uint16_t kMeshContainerClearedFlag = 0x0010;
// The chain walked when the system runs its controllers.
constexpr uint32_t kMeshMaxControllers = NiTimeController::MAX_LOADED_CHAIN;

// Pool spares and direct instances both come from here. The result is null for a null mesh and for
// a clone that is not a NiAVObject, so callers test it.
NiPointer<NiAVObject> MeshDefaultClone(NiAVObject* mesh) {
  if (!mesh) return nullptr;
  return NiPointer<NiAVObject>(NiDynamicCast<NiAVObject>(mesh->CloneDefault()));
}

}  // namespace

// ---- mesh data ----------------------------------------------------------------------------------

NiMeshPSysData::NiMeshPSysData() : m_spParticleMeshes(new NiNode) {}

NiMeshPSysData::NiMeshPSysData(uint16_t capacity, bool colors, bool rotationAngles, bool rotationSpeeds,
                               uint32_t pools, uint32_t defaultPoolSize, bool fillPoolsOnLoad)
    : NiPSysData(capacity, colors, rotationAngles, rotationSpeeds), m_spParticleMeshes(new NiNode),
      m_bFillPoolsOnLoad(fillPoolsOnLoad), m_uiDefaultPoolSize(defaultPoolSize) {
  // Comes last, because NewPool reads the capacity the base constructor set and SetPoolCount reads
  // m_uiDefaultPoolSize.
  SetPoolCount(pools);
}

NiMeshPSysData::~NiMeshPSysData() = default;

std::unique_ptr<NiMeshPSysData::Pool> NiMeshPSysData::NewPool(uint32_t capacity) const {
  auto pool = std::make_unique<Pool>();
  // With 100 particles, a requested 250 becomes 100 and a requested 40 stays 40. m_usVertices has
  // to hold the data's capacity before a pool is made.
  pool->capacity = std::min<uint32_t>(capacity, m_usVertices);
  pool->meshes.reserve(pool->capacity);
  return pool;
}

// Null covers two cases: a generation past the last pool, and an entry stored as null because its
// capacity in the file was 0. Callers treat both as having no pool.
NiMeshPSysData::Pool* NiMeshPSysData::PoolAt(uint32_t generation) const {
  return generation < m_kPools.size() ? m_kPools[generation].get() : nullptr;
}

// Existing pools keep their capacity and meshes; a changed default size reaches only pools made
// afterwards. Going from 4 pools to 2 releases the spares of generations 2 and 3.
void NiMeshPSysData::SetPoolCount(uint32_t count) {
  // No more pools than there are generations a particle can have.
  count = std::min<uint32_t>(count, 0x10000u);
  while (m_kPools.size() > count) m_kPools.pop_back();
  while (m_kPools.size() < count) m_kPools.push_back(NewPool(m_uiDefaultPoolSize));
}

uint32_t NiMeshPSysData::GetPoolCapacity(uint32_t generation) const {
  const Pool* pool = PoolAt(generation);
  return pool ? pool->capacity : 0;
}

uint32_t NiMeshPSysData::GetPoolSize(uint32_t generation) const {
  const Pool* pool = PoolAt(generation);
  return pool ? uint32_t(pool->meshes.size()) : 0;
}

void NiMeshPSysData::ReturnMeshToPool(uint32_t generation, NiAVObject* mesh) {
  Pool* pool = PoolAt(generation);
  if (mesh && pool && pool->meshes.size() < pool->capacity) pool->meshes.emplace_back(mesh);
}

void NiMeshPSysData::FillPool(uint32_t generation, NiAVObject* mesh) {
  Pool* pool = PoolAt(generation);
  if (!pool || !mesh) return;
  while (pool->meshes.size() < pool->capacity) {
    NiPointer<NiAVObject> clone = MeshDefaultClone(mesh);
    // A failed clone has to end the loop: the pool would not grow and the condition would stay
    // true.
    if (!clone) return;
    pool->meshes.push_back(clone);
  }
}

NiPointer<NiAVObject> NiMeshPSysData::TakeMeshFromPool(uint32_t generation) {
  Pool* pool = PoolAt(generation);
  if (!pool || pool->meshes.empty()) return nullptr;
  // Copied out before pop_back, which drops the pool's reference and could otherwise destroy the
  // mesh.
  NiPointer<NiAVObject> mesh = pool->meshes.back();
  pool->meshes.pop_back();
  return mesh;
}

void NiMeshPSysData::ForEachPooledMesh(void (*visit)(NiAVObject*, void*), void* context) const {
  for (const std::unique_ptr<Pool>& pool : m_kPools) {
    if (!pool) continue;
    for (const NiPointer<NiAVObject>& mesh : pool->meshes) visit(mesh, context);
  }
}

void NiMeshPSysData::SetActiveVertexCount(uint16_t count) {
  if (m_spParticleMeshes) {
    // Runs before the base call, while m_usActiveVertices still holds the old count: going from 10
    // to 7 detaches children 7, 8 and 9, and a larger count detaches nothing. These meshes are not
    // offered to a pool.
    for (uint32_t i = count; i < m_usActiveVertices; ++i) m_spParticleMeshes->DetachChildAt(i);
  }
  NiPSysData::SetActiveVertexCount(count);
}

void NiMeshPSysData::RemoveParticle(uint16_t index) {
  if (index >= m_usActiveVertices) return;
  const uint16_t last = uint16_t(m_usActiveVertices - 1);
  // Read before the base call, which may overwrite this entry when it closes the gap. Data without
  // particle info counts as generation 0.
  const uint16_t generation = m_pkParticleInfo ? m_pkParticleInfo[index].m_usGeneration : 0;
  NiPSysData::RemoveParticle(index);
  if (!m_spParticleMeshes) return;
  // Follows the move in the particle arrays: with 5 active particles and index 1, child 1 is taken
  // out, child 4 goes to slot 1 and slot 4 is left empty. Detaching must leave the other children
  // at their indices, or last would name the wrong child. The smart pointers keep both meshes
  // alive while they have no slot.
  NiAVObjectPtr removed = m_spParticleMeshes->DetachChildAt(index);
  if (index != last) {
    NiAVObjectPtr moved = m_spParticleMeshes->DetachChildAt(last);
    // An empty last slot needs no copy, as the detach above has already emptied the slot at index.
    if (moved) m_spParticleMeshes->SetAt(index, moved);
  }
  ReturnMeshToPool(generation, removed);
}

void NiMeshPSysData::ResolveAddedParticles() {
  if (m_spParticleMeshes) {
    const uint32_t end = uint32_t(m_usAddedParticlesBase) + m_usNumAddedParticles;
    // Walked before the base call, while the counters still describe the added range. A null child
    // belongs to a particle that got no instance, and is passed over.
    for (uint32_t i = m_usAddedParticlesBase; i < end; ++i) {
      if (NiAVObject* mesh = m_spParticleMeshes->GetAt(i)) mesh->SetAppCulled(false);
    }
  }
  NiPSysData::ResolveAddedParticles();
}

void NiMeshPSysData::LoadBinary(NiNifStream& stream) {
  NiPSysData::LoadBinary(stream);
  // Pools are rebuilt after the base part is read, because NewPool limits each capacity by the
  // particle count loaded there.
  m_kPools.clear();
  if (stream.GetFileVersion() > NiNifStream::GetVersion(10, 1, 0, 0)) {
    stream.ReadValue(m_uiDefaultPoolSize);
    stream.ReadBool(m_bFillPoolsOnLoad);
    uint32_t count = 0;
    stream.ReadValue(count);
    // Each capacity takes 4 bytes, so a count that the remaining data cannot hold is treated as 0
    // and does not drive the loop.
    if (!stream.CheckAvailable(count, 4)) count = 0;
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t capacity = 0;
      stream.ReadValue(capacity);
      // A null entry keeps later pools at their generation's index: capacities 8, 0 and 4 leave
      // the third pool at generation 2.
      m_kPools.push_back(capacity ? NewPool(capacity) : nullptr);
    }
  } else {
    m_uiDefaultPoolSize = m_usVertices;
    SetPoolCount(1);
  }
  // LinkObject takes links back in reading order, so this single read after the base part must
  // stay matched by its single ResolveNextLink.
  stream.ReadLinkID();
}

void NiMeshPSysData::LinkObject(NiNifStream& stream) {
  NiPSysData::LinkObject(stream);
  auto* container = NiDynamicCast<NiNode>(stream.ResolveNextLink());
  // A file without a container gets an empty one: every step may rely on it.
  m_spParticleMeshes = container ? container : new NiNode;
}

void NiMeshPSysData::PostLinkObject(NiNifStream& stream) {
  NiPSysData::PostLinkObject(stream);
  // The owning system is not known here, so only the parent is checked; the system's
  // PostLinkObject repeats the check with its own ancestors.
  RefuseContainerAbove(nullptr);
}

// The walk starts at the object itself. A container above the system would lead through its
// children back to the system, whose culling calls the container again, without end.
void NiMeshPSysData::RefuseContainerAbove(const NiAVObject* object) {
  if (!m_spParticleMeshes) return;
  bool refused = m_spParticleMeshes->GetParent() != nullptr;
  for (const NiAVObject* above = object; above && !refused; above = above->GetParent()) {
    refused = above == m_spParticleMeshes;
  }
  if (refused) m_spParticleMeshes = new NiNode;
}

bool NiMeshPSysData::RegisterStreamables(NiNifStream& stream) {
  if (!NiPSysData::RegisterStreamables(stream)) return false;
  if (m_spParticleMeshes) m_spParticleMeshes->RegisterStreamables(stream);
  return true;
}

void NiMeshPSysData::SaveBinary(NiNifStream& stream) {
  NiPSysData::SaveBinary(stream);
  stream.WriteValue(m_uiDefaultPoolSize);
  stream.WriteBool(m_bFillPoolsOnLoad);
  stream.WriteValue(uint32_t(m_kPools.size()));
  // Capacities are stored, spare meshes are not. A null pool writes 0, which LoadBinary turns back
  // into null.
  for (const std::unique_ptr<Pool>& pool : m_kPools) stream.WriteValue(pool ? pool->capacity : 0u);
  stream.SaveLinkID(m_spParticleMeshes);
}

bool NiMeshPSysData::IsEqual(NiObject* other) {
  if (!NiPSysData::IsEqual(other)) return false;
  auto* o = NiDynamicCast<NiMeshPSysData>(other);
  if (!o) return false;
  // Two missing containers are equal; one missing container makes the data differ.
  if (!m_spParticleMeshes || !o->m_spParticleMeshes) return !m_spParticleMeshes && !o->m_spParticleMeshes;
  return m_spParticleMeshes->IsEqual(o->m_spParticleMeshes);
}

NiObject* NiMeshPSysData::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiMeshPSysData;
  CopyMembers(clone, process);
  return clone;
}

void NiMeshPSysData::CopyMembers(NiMeshPSysData* dest, NiCloningProcess& process) {
  NiPSysData::CopyMembers(dest, process);
  dest->m_bFillPoolsOnLoad = m_bFillPoolsOnLoad;
  dest->m_uiDefaultPoolSize = m_uiDefaultPoolSize;
  dest->m_spParticleMeshes = m_spParticleMeshes ? NiDynamicCast<NiNode>(m_spParticleMeshes->CreateClone(process))
                                                : new NiNode;
}

void NiMeshPSysData::ProcessClone(NiCloningProcess& process) {
  NiPSysData::ProcessClone(process);
  // The test keeps a container that was already reached by another path from being processed
  // twice.
  if (m_spParticleMeshes && !process.IsProcessed(m_spParticleMeshes)) m_spParticleMeshes->ProcessClone(process);
}

void NiMeshPSysData::GetViewerStrings(NiViewerTextArray* strings) {
  NiPSysData::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiMeshPSysData"));
  strings->Add(NiGetViewerBoolString("Fill Pools On Load", m_bFillPoolsOnLoad));
  strings->Add(NiGetViewerUIntString("Default Pool Size", m_uiDefaultPoolSize));
  strings->Add(NiGetViewerUIntString("Pool Count", uint32_t(m_kPools.size())));
  strings->Add(NiGetViewerUIntString("Particle Meshes", m_spParticleMeshes ? m_spParticleMeshes->GetChildCount() : 0));
}

// ---- the system ---------------------------------------------------------------------------------

NiMeshPSysData* NiMeshParticleSystem::GetMeshData() const {
  // Null when the system has no data or data of another type, so callers must test it.
  return NiDynamicCast<NiMeshPSysData>(m_spModelData.Get());
}

void NiMeshParticleSystem::UpdateDownwardPass(float time, bool updateControllers) {
  if (updateControllers) {
    for (NiTListIterator pos = m_kProperties.GetHeadPos(); pos; pos = m_kProperties.GetNextPos(pos)) {
      NiProperty* property = m_kProperties.Get(pos);
      if (property && property->GetControllers()) property->Update(time);
    }
    NiTimeController* update = nullptr;
    uint32_t walked = 0;
    // The walk is capped, so a chain that loops back on itself cannot hang the update.
    for (NiTimeController* c = GetControllers(); c && walked < kMeshMaxControllers; c = c->GetNext(), ++walked) {
      // Only the first update controller is held back; a second one would run here in chain order
      // with the others.
      if (!update && NiDynamicCast<NiPSysUpdateCtlr>(c)) {
        update = c;
        continue;
      }
      c->Update(time);
    }
    UpdateWorldData();
    if (update) update->Update(time);
  } else {
    UpdateWorldData();
  }
  // Comes after the particle step, since the instances' new places decide the bound. When
  // controllers are off, the instances keep their places in the container and simply follow it.
  UpdateWorldBound();
  m_fLastUpdate = time;
  m_bUpdateControllers = updateControllers;
}

void NiMeshParticleSystem::UpdateSelectedDownwardPass(float time) {
  NiParticleSystem::UpdateSelectedDownwardPass(time);
  m_fLastUpdate = time;
}

void NiMeshParticleSystem::UpdateRigidDownwardPass(float time) {
  NiParticleSystem::UpdateRigidDownwardPass(time);
  m_fLastUpdate = time;
}

bool NiMeshParticleSystem::ComputeSelectiveUpdateFlags(bool& selectiveUpdate, bool forceTransforms, bool& rigid) {
  const bool answer = NiParticleSystem::ComputeSelectiveUpdateFlags(selectiveUpdate, forceTransforms, rigid);
  if (NiMeshPSysData* data = GetMeshData(); data && data->GetParticleMeshes()) {
    NiNode* container = data->GetParticleMeshes();
    // The container's answers go into locals and are dropped, so the caller sees the base's answer
    // alone. The flag is cleared after the call, so a value the call leaves in that bit does not
    // stay.
    bool containerSelective = false, containerRigid = false;
    container->ComputeSelectiveUpdateFlags(containerSelective, true, containerRigid);
    container->SetFlags(uint16_t(container->GetFlags() & ~kMeshContainerClearedFlag));
  }
  return answer;
}

void NiMeshParticleSystem::UpdateWorldData() {
  // Must come first: it brings m_kWorld up to date before the container copies it.
  NiParticleSystem::UpdateWorldData();
  NiMeshPSysData* data = GetMeshData();
  if (!data || !data->GetParticleMeshes()) return;
  // The container has no parent: its world is the frame the particles live in.
  NiNode* container = data->GetParticleMeshes();
  container->SetLocalTransform(m_kWorld);
  container->UpdateWorldData();
}

void NiMeshParticleSystem::UpdateWorldBound() {
  NiParticleSystem::UpdateWorldBound();
  NiMeshPSysData* data = GetMeshData();
  if (!data || !data->GetParticleMeshes()) return;
  data->GetParticleMeshes()->UpdateWorldBound();
  // Replaces the bound from the base call, because the meshes can reach well beyond the particle
  // points.
  m_kWorldBound = data->GetParticleMeshes()->GetWorldBound();
}

void NiMeshParticleSystem::UpdatePropertiesDownward(NiPropertyState* state) {
  NiParticleSystem::UpdatePropertiesDownward(state);
  NiMeshPSysData* data = GetMeshData();
  // The container gets the system's own state, not the incoming one, so properties attached to the
  // system reach the meshes as well.
  if (data && data->GetParticleMeshes()) data->GetParticleMeshes()->UpdatePropertiesDownward(GetPropertyState());
}

void NiMeshParticleSystem::UpdateEffectsDownward(NiDynamicEffectState* state) {
  NiParticleSystem::UpdateEffectsDownward(state);
  NiMeshPSysData* data = GetMeshData();
  if (data && data->GetParticleMeshes()) data->GetParticleMeshes()->UpdateEffectsDownward(state);
}

void NiMeshParticleSystem::OnVisible(NiCullingProcess& culler) {
  NiMeshPSysData* data = GetMeshData();
  // The base is not called, so the particle points themselves are not drawn; without a container
  // nothing is.
  if (data && data->GetParticleMeshes()) data->GetParticleMeshes()->Cull(culler);
}

void NiMeshParticleSystem::PurgeRendererData(NiRenderer* renderer) {
  NiParticleSystem::PurgeRendererData(renderer);
  NiMeshPSysData* data = GetMeshData();
  if (!data) return;
  if (data->GetParticleMeshes()) data->GetParticleMeshes()->PurgeRendererData(renderer);
  // Spare meshes are not children of the container, so its purge does not reach them. The lambda
  // captures nothing because the visitor is a plain function pointer; the renderer travels as the
  // context.
  data->ForEachPooledMesh([](NiAVObject* mesh, void* r) { mesh->PurgeRendererData(static_cast<NiRenderer*>(r)); },
                          renderer);
  // Emitter meshes and the update modifier's source meshes are held by the modifiers, outside the
  // container and the pools, so they need a purge of their own.
  for (uint32_t i = 0; i < GetModifierCount(); ++i) {
    NiPSysModifier* modifier = GetModifierAt(i);
    if (auto* emitter = NiDynamicCast<NiPSysMeshEmitter>(modifier)) {
      for (uint32_t k = 0; k < emitter->GetEmitterMeshCount(); ++k) {
        if (NiGeometry* mesh = emitter->GetEmitterMeshAt(k)) mesh->PurgeRendererData(renderer);
      }
    } else if (auto* update = NiDynamicCast<NiPSysMeshUpdateModifier>(modifier)) {
      for (uint32_t k = 0; k < update->GetMeshCount(); ++k) {
        if (NiAVObject* mesh = update->GetMeshAt(k)) mesh->PurgeRendererData(renderer);
      }
    }
  }
}

void NiMeshParticleSystem::LoadBinary(NiNifStream& stream) { NiParticleSystem::LoadBinary(stream); }
void NiMeshParticleSystem::LinkObject(NiNifStream& stream) { NiParticleSystem::LinkObject(stream); }
void NiMeshParticleSystem::PostLinkObject(NiNifStream& stream) {
  NiParticleSystem::PostLinkObject(stream);
  if (NiMeshPSysData* data = GetMeshData()) data->RefuseContainerAbove(this);
}
bool NiMeshParticleSystem::RegisterStreamables(NiNifStream& stream) {
  return NiParticleSystem::RegisterStreamables(stream);
}
void NiMeshParticleSystem::SaveBinary(NiNifStream& stream) { NiParticleSystem::SaveBinary(stream); }
bool NiMeshParticleSystem::IsEqual(NiObject* other) {
  // The type is tested first, so a plain particle system with equal fields does not count as
  // equal.
  return NiDynamicCast<NiMeshParticleSystem>(other) && NiParticleSystem::IsEqual(other);
}

NiObject* NiMeshParticleSystem::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiMeshParticleSystem;
  CopyMembers(clone, process);
  return clone;
}

void NiMeshParticleSystem::CopyMembers(NiMeshParticleSystem* dest, NiCloningProcess& process) {
  NiParticleSystem::CopyMembers(dest, process);
  dest->m_fLastUpdate = m_fLastUpdate;
  dest->m_bUpdateControllers = m_bUpdateControllers;
}

void NiMeshParticleSystem::GetViewerStrings(NiViewerTextArray* strings) {
  NiParticleSystem::GetViewerStrings(strings);
  if (strings) strings->Add(NiGetViewerTitle("NiMeshParticleSystem"));
}

// ---- the update modifier ------------------------------------------------------------------------

void NiPSysMeshUpdateModifier::SetMeshAt(uint32_t i, NiAVObject* mesh) {
  // Generations are 16-bit, so an index from 65536 on could not be reached. Gaps are filled with
  // null: setting index 3 in a list of one leaves 1 and 2 null, and particles of those generations
  // get no mesh.
  if (i >= 0x10000u) return;
  if (i >= m_kMeshes.size()) m_kMeshes.resize(i + 1);
  m_kMeshes[i] = mesh;
}

void NiPSysMeshUpdateModifier::Initialize(NiPSysData* data, uint16_t particle) {
  auto* meshData = NiDynamicCast<NiMeshPSysData>(data);
  // An empty list has to be refused here, because the clamp below subtracts 1 from its size. The
  // particle index is tested against the capacity, not the live count.
  if (!meshData || m_kMeshes.empty() || !meshData->GetParticleInfo() || particle >= meshData->GetVertexCount()) return;
  NiNode* container = meshData->GetParticleMeshes();
  if (!container) return;
  // With 3 meshes, generation 5 becomes min(5, 2) = 2, so the last mesh and pool 2 serve it.
  const uint32_t generation =
      std::min<uint32_t>(meshData->GetParticleInfo()[particle].m_usGeneration, uint32_t(m_kMeshes.size()) - 1);
  NiAVObject* mesh = m_kMeshes[generation];
  // No mesh for the generation: the particle has no instance and its slot stays empty.
  if (!mesh) {
    container->SetAt(particle, nullptr);
    return;
  }
  NiPointer<NiAVObject> instance = meshData->TakeMeshFromPool(generation);
  if (!instance) instance = MeshDefaultClone(mesh);
  if (!instance) return;
  // Hidden until ResolveAddedParticles, because Update has not placed the instance yet.
  instance->SetAppCulled(true);
  // A pooled instance may still carry the animation state of its earlier particle. Starting at 0
  // matches Update, which passes the particle's age as the time.
  NiTimeController::StartAnimationsAtTime(instance, 0.0f);
  container->SetAt(particle, instance);
  if (NiParticleSystem* system = GetSystemPointer()) {
    // The instance joins between the system's downward passes, so it is handed the current
    // property and effect states here instead of waiting for the next pass.
    if (NiPropertyState* state = system->GetPropertyState()) instance->UpdatePropertiesDownward(state);
    instance->UpdateEffectsDownward(system->GetEffectState());
  }
}

bool NiPSysMeshUpdateModifier::Update(float, NiPSysData* data) {
  auto* meshData = NiDynamicCast<NiMeshPSysData>(data);
  if (!meshData || !meshData->GetParticleMeshes()) return false;
  NiNode* container = meshData->GetParticleMeshes();
  const GePoint3* positions = meshData->GetVertices();
  const NiPSysParticleInfo* info = meshData->GetParticleInfo();
  if (!positions || !info) return false;
  const float* angles = meshData->GetRotationAngles();
  const GePoint3* axes = meshData->GetRotationAxes();
  const float* radii = meshData->GetRadii();
  const float* sizes = meshData->GetSizes();
  const uint32_t live = meshData->GetActiveVertexCount();
  for (uint32_t i = 0; i < live; ++i) {
    NiAVObject* instance = container->GetAt(i);
    if (!instance) continue;
    instance->SetTranslate(positions[i]);
    // Both arrays are needed for a turn; without either, the instance keeps the rotation it has.
    if (angles && axes) {
      GeMatrix3 rotation;
      rotation.MakeRotation(angles[i], axes[i]);
      instance->SetRotate(rotation);
    }
    // A missing array counts as 1 and the sign of the product is dropped: radius 2 and size -0.5
    // give scale 1.
    instance->SetScale(std::fabs((radii ? radii[i] : 1.0f) * (sizes ? sizes[i] : 1.0f)));
    // With the age as time, instances born at different moments each play their animation from its
    // own start. It runs after the transform is set, so the world data comes from the new place.
    instance->UpdateDownwardPass(info[i].m_fAge, true);
  }
  return true;
}

void NiPSysMeshUpdateModifier::LoadBinary(NiNifStream& stream) {
  NiPSysModifier::LoadBinary(stream);
  // Set after the base part is read, so a different order in the file has no effect.
  m_uiOrder = ORDER;
  stream.ReadLinkCount();
}

void NiPSysMeshUpdateModifier::LinkObject(NiNifStream& stream) {
  NiPSysModifier::LinkObject(stream);
  const uint32_t count = stream.NextLinkCount();
  m_kMeshes.assign(count, nullptr);
  // A link that resolves to nothing or to another type leaves null in its place, which keeps later
  // meshes at their generation's index.
  for (uint32_t i = 0; i < count; ++i) m_kMeshes[i] = NiDynamicCast<NiAVObject>(stream.ResolveNextLink());
}

void NiPSysMeshUpdateModifier::PostLinkObject(NiNifStream& stream) {
  NiPSysModifier::PostLinkObject(stream);
  NiParticleSystem* system = GetSystemPointer();
  auto* data = system ? NiDynamicCast<NiMeshPSysData>(system->GetPSysData()) : nullptr;
  if (!data) return;
  if (stream.GetFileVersion() <= NiNifStream::GetVersion(10, 1, 0, 0)) {
    data->SetPoolCount(uint32_t(m_kMeshes.size()));
  } else if (data->GetFillPoolsOnLoad()) {
    // Waits until after linking, because the spares are cloned from the linked meshes. The shorter
    // list ends the loop: 4 pools and 2 meshes fill pools 0 and 1.
    for (uint32_t i = 0; i < data->GetPoolCount() && i < m_kMeshes.size(); ++i) {
      if (m_kMeshes[i]) data->FillPool(i, m_kMeshes[i]);
    }
  }
}

bool NiPSysMeshUpdateModifier::RegisterStreamables(NiNifStream& stream) {
  if (!NiPSysModifier::RegisterStreamables(stream)) return false;
  for (const NiPointer<NiAVObject>& mesh : m_kMeshes) {
    if (mesh) mesh->RegisterStreamables(stream);
  }
  return true;
}

void NiPSysMeshUpdateModifier::SaveBinary(NiNifStream& stream) {
  NiPSysModifier::SaveBinary(stream);
  stream.WriteValue(uint32_t(m_kMeshes.size()));
  // Null entries are written too, so the later generations keep their indices when the file is
  // read again.
  for (const NiPointer<NiAVObject>& mesh : m_kMeshes) stream.SaveLinkID(mesh);
}

bool NiPSysMeshUpdateModifier::IsEqual(NiObject* other) {
  if (!NiPSysModifier::IsEqual(other)) return false;
  auto* o = NiDynamicCast<NiPSysMeshUpdateModifier>(other);
  if (!o || m_kMeshes.size() != o->m_kMeshes.size()) return false;
  for (size_t i = 0; i < m_kMeshes.size(); ++i) {
    NiAVObject* a = m_kMeshes[i];
    NiAVObject* b = o->m_kMeshes[i];
    if (!a || !b) {
      // Two null entries match; a null against a mesh does not.
      if (a != b) return false;
    } else if (!a->IsEqual(b)) {
      return false;
    }
  }
  return true;
}

NiObject* NiPSysMeshUpdateModifier::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiPSysMeshUpdateModifier;
  CopyMembers(clone, process);
  return clone;
}

void NiPSysMeshUpdateModifier::CopyMembers(NiPSysMeshUpdateModifier* dest, NiCloningProcess& process) {
  NiPSysModifier::CopyMembers(dest, process);
  dest->m_kMeshes.clear();
  for (const NiPointer<NiAVObject>& mesh : m_kMeshes) {
    // Nulls are carried over, so the clone's list has the same length and generation indices.
    dest->m_kMeshes.emplace_back(mesh ? NiDynamicCast<NiAVObject>(mesh->CreateClone(process)) : nullptr);
  }
}

void NiPSysMeshUpdateModifier::ProcessClone(NiCloningProcess& process) {
  NiPSysModifier::ProcessClone(process);
  for (const NiPointer<NiAVObject>& mesh : m_kMeshes) {
    // One mesh may be listed for several generations or be reached elsewhere in the cloned graph;
    // the test keeps it to one pass.
    if (mesh && !process.IsProcessed(mesh)) mesh->ProcessClone(process);
  }
}

void NiPSysMeshUpdateModifier::GetViewerStrings(NiViewerTextArray* strings) {
  NiPSysModifier::GetViewerStrings(strings);
  if (strings) strings->Add(NiGetViewerTitle("NiPSysMeshUpdateModifier"));
}
