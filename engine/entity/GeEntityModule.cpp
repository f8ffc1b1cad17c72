/*
 * Creates actors, effects and assets, and keeps the table that turns handles into live actors.
 * Init installs the shader hook and makes the asset factory, without which the asset getters
 * return null. Actors are handed out as raw pointers and registered before they load; those still
 * registered at the end are deleted by the module's destructor. Effects are returned counted and
 * are not in the table.
 */
#include "engine/entity/GeEntityModule.h"


#include "engine/entity/GeActorTitleMgr.h"
#include "engine/entity/GeModelShading.h"
#include "engine/loader/GeAssetFactory.h"
#include "engine/loader/GeFactoryModule.h"
#include "engine/util/GeFormat.h"
#include "engine/util/GeLog.h"

// The totals go up in CreateActor and CreateEffect as soon as the object exists, before its load
// has succeeded.
int32_t TotalActorCount = 0;
int32_t TotalEffectCount = 0;
int32_t VisibleActorCount = 0;
int32_t VisibleEffectCount = 0;

// Built on first use, so code that fills the rows during static initialisation does not depend on
// the order of source files.
GeEntityKindRows& EntityKindRows() {
  static GeEntityKindRows rows;
  return rows;
}

// ---- actor handles

uint32_t ActorInfoMgr::Register(GeActor* actor) {
  if (!actor) return 0;
  // Slots are reused but handles keep counting up. When the actor in slot 0 leaves, the next one
  // takes slot 0 under a new handle, and the old handle finds nothing.
  const uint32_t handle = m_nextHandle++;
  size_t index = 0;
  while (index < m_slots.size() && m_slots[index].inUse) ++index;
  if (index == m_slots.size()) m_slots.emplace_back();
  m_slots[index] = Slot{actor, handle, 1};
  // Both maps hold indices, not slot addresses, so they stay valid when the vector grows.
  m_byActor[actor] = index;
  m_byHandle[handle] = index;
  return handle;
}

void ActorInfoMgr::Unregister(GeActor* actor) {
  auto it = m_byActor.find(actor);
  // An actor not in the table is ignored; DeleteAll relies on this when the destructors call back.
  if (it == m_byActor.end()) return;
  const size_t index = it->second;
  m_byActor.erase(it);
  if (index >= m_slots.size()) return;
  m_byHandle.erase(m_slots[index].handle);
  // The slot stays in the vector for Register to reuse; removing it would shift the indices held
  // by both maps.
  m_slots[index].inUse = 0;
  m_slots[index].actor = nullptr;
}

GeActor* ActorInfoMgr::Find(uint32_t handle) const {
  auto it = m_byHandle.find(handle);
  if (it == m_byHandle.end() || it->second >= m_slots.size()) return nullptr;
  const Slot& slot = m_slots[it->second];
  return slot.inUse ? slot.actor : nullptr;
}

uint32_t ActorInfoMgr::GetHandle(const GeActor* actor) const {
  auto it = m_byActor.find(actor);
  if (it == m_byActor.end() || it->second >= m_slots.size()) return 0;
  const Slot& slot = m_slots[it->second];
  return slot.inUse ? slot.handle : 0;
}

uint32_t ActorInfoMgr::DeleteAll() {
  uint32_t deleted = 0;
  // Goes by index and reads the size each time, because a destructor run below may change the
  // table.
  for (size_t i = 0; i < m_slots.size(); ++i) {
    if (!m_slots[i].inUse) continue;
    GeActor* actor = m_slots[i].actor;
    // The destructor unregisters; the slot is cleared first so that it finds nothing twice.
    m_byActor.erase(actor);
    m_byHandle.erase(m_slots[i].handle);
    m_slots[i] = Slot{};
    delete actor;
    ++deleted;
  }
  m_byActor.clear();
  m_byHandle.clear();
  return deleted;
}

// ---- module

NiPointer<NiPixelData> GeEntityModule::GetPixelData(const char* path) {
  return m_factory && path ? m_factory->GetPixelData(path) : NiPointer<NiPixelData>();
}
NiPointer<NiAVObject> GeEntityModule::CloneModel(const char* path) {
  return m_factory && path ? m_factory->GetNifNodeClone(path) : NiPointer<NiAVObject>();
}
NiPointer<NiActorManager> GeEntityModule::CreateActorManager(const char* kfmPath, const char* secondPath) {
  if (!m_factory || !kfmPath) return nullptr;
  // A missing second path is passed on as an empty string.
  return m_factory->GetActorManager(kfmPath, secondPath ? secondPath : "");
}

namespace {
// The map's static lights choose an object's shaders for the lights they gave it.
void AssignStaticLightShaders(NiAVObject* root, uint32_t lightCount, int32_t lightMapMode, bool receivesShadow,
                              GeModelFade*) {
  AssignModelShaders(root, int32_t(lightCount), lightMapMode, receivesShadow ? 1 : 0, 0);
}
}  // namespace

void GeEntityModuleImpl::DestroyInstance() {
  if (!Peek()) return;
  // The loader is shut down while the actors and the asset factory still exist; the destructor
  // deletes both. Peek keeps a factory module from being created just for this.
  if (GeFactoryModuleImpl* f = GeFactoryModuleImpl::Peek()) f->ShutdownLoader();
  TSingleton<GeEntityModuleImpl>::DestroyInstance();
}

GeEntityModuleImpl::~GeEntityModuleImpl() {
  // Actors go before the asset factory, so it is still there while their destructors run.
  const uint32_t deleted = m_actors.DeleteAll();
  if (deleted) {
    WriteLog("Entity", GE_LOG_STARTUP, GeFormat("Entity module: %u actors still registered deleted", deleted).c_str());
  }
  if (m_factory) {
    // The factory module goes after this one; a getter must not create it again here.
    if (GeFactoryModuleImpl* f = GeFactoryModuleImpl::Peek()) f->DestroyAssetFactory(m_factory);
    else delete m_factory;
    m_factory = nullptr;
  }
  GeActorTitleMgr::DestroyInstance();
  // Only this module's own hook is taken out; one installed later by other code stays.
  if (GetStaticLightShaderHook() == &AssignStaticLightShaders) SetStaticLightShaderHook(nullptr);
}

// May be called again: the hook is set each time, the factory is made once.
bool GeEntityModuleImpl::Init() {
  SetStaticLightShaderHook(&AssignStaticLightShaders);
  if (m_factory) return true;
  GeFactoryModule* factories = GetGeFactoryModule();
  if (!factories) return false;
  m_factory = factories->CreateAssetFactory("");
  return m_factory != nullptr;
}

GeActor* GeEntityModuleImpl::CreateActor(const GeActor::Desc& desc, uint8_t async, uint8_t priority) {
  const int32_t kind = desc.GetKind();
  // The kind indexes the table of makers, so it is checked first. A kind whose row is empty also
  // ends in null.
  if (kind < 0 || kind > 1) return nullptr;
  GeActorMaker make = EntityKindRows().actors[kind];
  GeActor* actor = make ? make() : nullptr;
  if (!actor) return nullptr;
  // Registered before InitFromDesc, so the handle is already in the user data while the actor
  // loads. GeEffectAttachBinding::SetTarget copies that value as its tag.
  actor->SetUserData(m_actors.Register(actor));
  // A priority of 2 or more leaves the actor's own setting alone.
  if (priority < 2) actor->SetLoadPriority(priority);
  ++TotalActorCount;
  if (!actor->InitFromDesc(desc, async != 0)) {
    delete actor;
    return nullptr;
  }
  return actor;
}

GeEntityPtr GeEntityModuleImpl::CreateEffect(const GeEffect::Desc& desc, uint8_t async) {
  const int32_t kind = desc.GetKind();
  if (kind < 0 || kind > 11) return {};
  GeEffectMaker make = EntityKindRows().effects[kind];
  GeEffect* raw = make ? make() : nullptr;
  if (!raw) return {};
  // The counted pointer takes hold before Load, so a failed load releases the effect on return.
  GeEntityPtr effect(raw);
  ++TotalEffectCount;
  effect->MarkCounted();
  if (!effect->Load(desc, async != 0)) return {};
  return effect;
}

NiPointer<NiTexture> GeEntityModuleImpl::GetTexture(const char* path) {
  return m_factory && path ? m_factory->GetTexture(path, false) : NiPointer<NiTexture>();
}

// The pointer is only a lookup key and is not followed, so it may belong to an actor already
// deleted.
bool GeEntityModuleImpl::IsActorAlive(const GeActor* actor) {
  if (!actor) return false;
  const uint32_t handle = m_actors.GetHandle(actor);
  return handle != 0 && m_actors.Find(handle) == actor;
}

NiPointer<NiAVObject> GeEntityModuleImpl::LoadModel(const char* path) {
  return m_factory && path ? m_factory->GetNifNode(path) : NiPointer<NiAVObject>();
}

std::vector<std::string> GeEntityModuleImpl::StatisticsText() const {
  // The counts are cast to match %d. In the lines below, %03d pads with zeros, so 7 shows as 007.
  return {GeFormat("ActorInfoMgr Count: %d \n NiRefObject::GetRefCount: %d \n",
                   static_cast<int32_t>(m_actors.GetSlotCount()),
                   static_cast<int32_t>(NiRefObject::GetLiveObjectCount())),
          GeFormat("TotalActorCount = %03d, VisibleActorCount = %03d", TotalActorCount, VisibleActorCount),
          GeFormat("TotalEffectCount = %03d, VisibleEffectCount = %03d", TotalEffectCount, VisibleEffectCount)};
}

GeEntityModule* GetGeEntityModule() { return GeEntityModuleImpl::Instance(); }
