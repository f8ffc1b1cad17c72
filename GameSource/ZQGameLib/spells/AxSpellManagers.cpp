#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"

#include "GameSource/ZQGameLib/session/GameCallTrace.h"
#include <string>

#include "engine/fs/UBinaryReader.h"

namespace {
UCinematicManager* g_currentCinematics = nullptr;

// A part is a count followed by that many length-prefixed records (least form: the records are
// stepped over). -1 for a short part.
int32_t ReadPart(UBinaryReader& reader) {
  int32_t count = 0;
  if (!reader.ReadArray(&count, 1) || count < 0) return -1;
  for (int32_t i = 0; i < count; ++i) {
    uint32_t length = 0;
    if (!reader.ReadArray(&length, 1)) return -1;
    if (length > static_cast<uint32_t>(reader.GetSize()) - reader.GetPosition()) return -1;
    std::string record(length, '\0');
    if (length && !reader.ReadBytes(length, record.data())) return -1;
  }
  return count;
}
}  // namespace

bool UCinematicManager::LoadCinematics(UBinaryReader& reader) {
  TraceGameCall("UCinematicManager::LoadCinematics");
  const int32_t count = ReadPart(reader);
  m_count = count < 0 ? 0 : count;
  return count >= 0;
}

void UCinematicManager::Update(float) { TraceGameCall("UCinematicManager::Update"); }

uint64_t UCinematicManager::StartInstance(const char* name, uint64_t casterId) {
  if (!name || !*name) return kNoCinematicInstance;
  if (m_nextInstance == kNoCinematicInstance) m_nextInstance = 0;
  const uint64_t id = m_nextInstance++;
  m_instances[id] = UCinematicDataInstance{id, name, casterId};
  return id;
}

UCinematicDataInstance* UCinematicManager::FindInstance(uint64_t id) {
  auto it = m_instances.find(id);
  return it == m_instances.end() ? nullptr : &it->second;
}

void UCinematicManager::AddCinematicData(const char* name) {
  if (name && *name) m_data.insert(name);
}

bool UCinematicManager::HasCinematicData(const char* name) const { return name && m_data.count(name) != 0; }

bool UCinematicManager::StopInstance(uint64_t id) { return m_instances.erase(id) != 0; }

void UCinematicManager::StopInstanceGlobal(uint64_t id) {
  if (id == kNoCinematicInstance) return;
  if (UCinematicManager* manager = GetCurrentCinematicManager()) manager->StopInstance(id);
}

uint64_t CinematicPlayer::Play(const char* name) {
  UCinematicManager* manager = GetCurrentCinematicManager();
  return manager ? manager->StartInstance(name, m_ownerId) : kNoCinematicInstance;
}
UCinematicManager* GetCurrentCinematicManager() { return g_currentCinematics; }
void SetCurrentCinematicManager(UCinematicManager* manager) { g_currentCinematics = manager; }

void USpellManager::LoadKFMPreMap() { TraceGameCall("USpellManager::LoadKFMPreMap"); }

bool USpellManager::LoadSpellPack(UBinaryReader& reader) {
  TraceGameCall("USpellManager::LoadSpellPack");
  const int32_t count = ReadPart(reader);
  m_count = count < 0 ? 0 : count;
  return count >= 0;
}

void USpellManager::Update(float) { TraceGameCall("USpellManager::Update"); }

void CastSpellController::Reset() { TraceGameCall("CastSpellController::Reset"); }

CastSpellController* GetCastSpellController() {
  static CastSpellController controller;
  return &controller;
}

AxSpellBookData* GetSpellBookData() {
  static AxSpellBookData system;
  return &system;
}
AxPlayerXinfaData* GetPlayerXinfaData() {
  static AxPlayerXinfaData system;
  return &system;
}

void SpellProxyRotateRegional::Update(float) { TraceGameCall("SpellProxyRotateRegional::Update"); }
