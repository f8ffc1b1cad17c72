/*
 * Runs cinematics on actors that are known by ids of this registry rather than by world object
 * ids. Load must succeed first, as registering, finding and playing are refused until then. An
 * actor is then registered, Play turns the pointer back into its id and starts an instance under
 * kind 4, and the cinematic reaches the actor again through
 * CreateCharacterCmtInterface::FindActor. Update has to be called for the manager to advance.
 */
#include "GameSource/ZQGameLib/session/CreateCharCinematics.h"

#include <string>

#include "base/GeFileName.h"
#include "engine/config/PathManager.h"
#include "engine/fs/UBinaryReader.h"
#include "engine/modules/GeLuaCall.h"

namespace {
// Low word first, then the high word when the low one wraps: one 64-bit count.
uint64_t g_idCounter = 0;
}  // namespace

CreateCharCinematics& CreateCharCinematics::Instance() {
  static CreateCharCinematics instance;
  return instance;
}

uint64_t CreateCharCinematics::PeekIdCounter() { return g_idCounter; }

// A failed load leaves the new manager in place but m_loaded false, so the next call starts over
// with another manager.
void CreateCharCinematics::Load() {
  if (m_loaded) return;
  m_manager = new UCinematicManager;
  NiPointer<UBinaryReader> reader = new UBinaryReader;
  std::string name = GeLuaCall("AxGetCreateCharTable").CallForString();
  // The pack stays under "Table".
  if (name.empty() || !NormalizeSafeFileName(name)) return;
  const char* folder = PathManager::Instance() ? PathManager::Instance()->GetFolder("Table") : nullptr;
  if (!reader->Open((std::string(folder ? folder : "") + name).c_str())) return;
  bool spellPart = false;
  GeLuaCall("AxCompatibleSpellTable").Invoke(&GeLuaReadBool, &spellPart);
  // Both parts come from the same reader, so the spell part has to be read first to bring it to
  // the cinematics. The spell manager is held for this block only.
  if (spellPart) {
    NiPointer<USpellManager> spells = new USpellManager;
    spells->LoadSpellProperties(*reader);
  }
  m_manager->LoadCinematics(*reader);
  m_loaded = true;
  SetCinematicManager(m_manager);
}

void CreateCharCinematics::Unload() {
  m_actors.clear();
  m_manager = nullptr;
  SetCinematicManager(nullptr);
  m_loaded = false;
}

void CreateCharCinematics::Preload(const char* name) {
  if (m_manager) m_manager->PreloadData(m_manager->FindData(name));
}

void CreateCharCinematics::Update(float seconds) {
  if (m_manager) m_manager->Update(seconds);
}

void CreateCharCinematics::ClearInstances() {
  if (m_manager) m_manager->ClearAll();
}

// The counter is raised before use, so 0 stays free to mean "no id". An actor registered twice
// gets two ids, of which IdOf finds the lower. The registry keeps a bare pointer, so an actor must
// be unregistered before it is deleted.
uint64_t CreateCharCinematics::RegisterActor(GeActor* actor) {
  if (!m_loaded) return 0;
  const uint64_t id = ++g_idCounter;
  if (m_actors.count(id)) return 0;
  m_actors[id] = Entry{id, actor};
  return id;
}

GeActor* CreateCharCinematics::FindActor(uint64_t id) const {
  if (!m_loaded) return nullptr;
  auto it = m_actors.find(id);
  return it == m_actors.end() ? nullptr : it->second.actor;
}

uint64_t CreateCharCinematics::IdOf(GeActor* actor) const {
  for (const auto& [id, entry] : m_actors)
    if (entry.actor == actor) return id;
  return 0;
}

bool CreateCharCinematics::UnregisterActor(GeActor* actor) {
  if (!m_loaded) return false;
  const uint64_t id = IdOf(actor);
  return id && m_actors.erase(id) != 0;
}

UCinematicDataInstance* CreateCharCinematics::Play(GeActor* actor, const char* name) {
  if (!m_loaded || !m_manager) return nullptr;
  const uint64_t id = IdOf(actor);
  const UCinematicData* data = m_manager->FindData(name);
  if (!id || !data) return nullptr;
  UCinematicDataInstance* instance = m_manager->CreateInstance(data, id, kInterfaceKind, 2);
  if (!instance) return nullptr;
  // Keeps a reference while the layers are built and started; the caller receives a bare pointer
  // without one of its own.
  NiPointer<UCinematicDataInstance> hold(instance);
  instance->name = name;  // as the caller asked for it
  instance->BuildLayerInstances();
  instance->Start(m_manager->GetTime());
  return instance;
}

void CreateCharCinematics::StopActorCinematics(GeActor* actor) {
  if (!m_loaded || !m_manager) return;
  if (const uint64_t id = IdOf(actor)) m_manager->StopInstancesOfCaster(id);
}

GeActor* CreateCharacterCmtInterface::FindActor(uint64_t id) { return CreateCharCinematics::Instance().FindActor(id); }

CinematicInterface* CreateCharacterCmtInterface::Create() { return new CreateCharacterCmtInterface; }
