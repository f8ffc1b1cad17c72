#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"

#include <cmath>

#include "GameSource/ZQGameLib/session/GameCallTrace.h"
#include <string>

#include "engine/fs/UBinaryReader.h"

namespace {
UCinematicManager* g_currentCinematics = nullptr;
CinematicInterfaceFactory g_interfaceFactories[kCinematicInterfaceKinds] = {};

// A part is a count followed by that many length-prefixed records; each record is handed to
// take when given. -1 for a short part.
int32_t ReadPart(UBinaryReader& reader, std::vector<std::string>* take = nullptr) {
  int32_t count = 0;
  if (!reader.ReadArray(&count, 1) || count < 0) return -1;
  for (int32_t i = 0; i < count; ++i) {
    uint32_t length = 0;
    if (!reader.ReadArray(&length, 1)) return -1;
    if (length > static_cast<uint32_t>(reader.GetSize()) - reader.GetPosition()) return -1;
    std::string record(length, '\0');
    if (length && !reader.ReadBytes(length, record.data())) return -1;
    if (take) take->push_back(std::move(record));
  }
  return count;
}

// The zero-ended texts of a record (a last one without its zero counts too).
std::vector<std::string> SplitTexts(const std::string& record) {
  std::vector<std::string> texts;
  size_t at = 0;
  while (at < record.size()) {
    size_t end = record.find('\0', at);
    if (end == std::string::npos) end = record.size();
    texts.push_back(record.substr(at, end - at));
    at = end + 1;
  }
  return texts;
}
}  // namespace

void UCinematicDataInstance::BuildLayerInstances() {
  layerInstances = data ? static_cast<int32_t>(data->layers.size()) : 0;
  layersBuilt = true;
}

void UCinematicDataInstance::Start(float time) {
  started = true;
  startTime = time;
}

void UCinematicDataInstance::Stop() {
  stopping = true;
  layerInstances = 0;
}

bool UCinematicManager::LoadCinematics(UBinaryReader& reader) {
  TraceGameCall("UCinematicManager::LoadCinematics");
  std::vector<std::string> records;
  const int32_t count = ReadPart(reader, &records);
  m_count = count < 0 ? 0 : count;
  m_data.clear();
  if (count < 0) return false;
  for (const std::string& record : records) {
    std::vector<std::string> texts = SplitTexts(record);
    if (texts.empty() || texts[0].empty()) continue;
    UCinematicData data;
    data.name = texts[0];
    data.layers.assign(texts.begin() + 1, texts.end());
    m_data[data.name] = std::move(data);
  }
  return true;
}

void UCinematicManager::Update(float seconds) {
  TraceGameCall("UCinematicManager::Update");
  if (seconds > 0.0f) m_time += seconds;
  for (auto it = m_instances.begin(); it != m_instances.end();)
    it = it->second->stopRequested ? m_instances.erase(it) : std::next(it);
}

const UCinematicData* UCinematicManager::FindData(const char* name) const {
  if (!name || !*name) return nullptr;
  auto it = m_data.find(name);
  return it == m_data.end() ? nullptr : &it->second;
}

void UCinematicManager::PreloadData(const UCinematicData* data) {
  if (!data) return;
  // Least form: the layers' resources are counted as preloaded.
  auto it = m_data.find(data->name);
  if (it != m_data.end() && &it->second == data) ++it->second.preloads;
}

uint64_t UCinematicManager::NextInstanceId() {
  if (m_nextInstance == kNoCinematicInstance) m_nextInstance = 0;
  return m_nextInstance++;
}

UCinematicDataInstance* UCinematicManager::CreateInstance(const UCinematicData* data, uint64_t casterId,
                                                          int32_t option1, int32_t option2) {
  if (!data) return nullptr;
  const uint64_t id = NextInstanceId();
  NiPointer<UCinematicDataInstance> instance = new UCinematicDataInstance(id, data->name, casterId);
  instance->data = data;
  instance->options[0] = option1;
  instance->options[1] = option2;
  m_instances[id] = instance;
  return instance;
}

void UCinematicManager::ClearAll() { m_instances.clear(); }

void UCinematicManager::StopActorInstances(uint64_t casterId) {
  for (auto& [id, instance] : m_instances) {
    if (instance->casterId != casterId || instance->stopping) continue;
    instance->Stop();
  }
}

uint64_t UCinematicManager::StartInstance(const char* name, uint64_t casterId) {
  if (!name || !*name) return kNoCinematicInstance;
  const uint64_t id = NextInstanceId();
  m_instances[id] = new UCinematicDataInstance(id, name, casterId);
  return id;
}

UCinematicDataInstance* UCinematicManager::FindInstance(uint64_t id) {
  auto it = m_instances.find(id);
  return it == m_instances.end() ? nullptr : it->second.Get();
}

void UCinematicManager::AddCinematicData(const char* name) {
  if (name && *name) m_data.try_emplace(name).first->second.name = name;
}

bool UCinematicManager::StopInstance(uint64_t id) { return m_instances.erase(id) != 0; }

void UCinematicManager::StopInstanceGlobal(uint64_t id) {
  if (id == kNoCinematicInstance) return;
  if (UCinematicManager* manager = GetCurrentCinematicManager()) manager->StopInstance(id);
}

bool RegisterCinematicInterfaceFactory(int32_t kind, CinematicInterfaceFactory factory) {
  if (kind < 0 || kind >= kCinematicInterfaceKinds) return false;
  g_interfaceFactories[kind] = factory;
  return true;
}

CinematicInterfaceFactory GetCinematicInterfaceFactory(int32_t kind) {
  return kind >= 0 && kind < kCinematicInterfaceKinds ? g_interfaceFactories[kind] : nullptr;
}

ActorCinematicInterface* CreateCinematicInterface(int32_t kind) {
  CinematicInterfaceFactory factory = GetCinematicInterfaceFactory(kind);
  return factory ? factory() : nullptr;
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

bool USpellManager::LoadSpellProperties(UBinaryReader& reader) { return ReadPart(reader) >= 0; }

void USpellManager::Update(float seconds) {
  TraceGameCall("USpellManager::Update");
  if (std::isfinite(seconds) && seconds > 0.0f) m_time += seconds;
}

namespace {
USpellManager* g_currentSpells = nullptr;
GameSkillTest* g_currentSkillTest = nullptr;
}  // namespace

USpellManager* GetCurrentSpellManager() { return g_currentSpells; }
void SetCurrentSpellManager(USpellManager* manager) { g_currentSpells = manager; }
GameSkillTest* GetCurrentSkillTest() { return g_currentSkillTest; }
void SetCurrentSkillTest(GameSkillTest* test) { g_currentSkillTest = test; }

NiPointer<USpellProperty> USpellManager::FindSpellProperty(int32_t spellId) const {
  const auto it = m_properties.find(spellId);
  return it == m_properties.end() ? NiPointer<USpellProperty>() : it->second;
}

int32_t USpellManager::GetCinematicGroupId(int32_t spellId) const {
  const auto it = m_properties.find(spellId);
  return it == m_properties.end() ? spellId : it->second->cinematicGroup;
}

void USpellManager::AddSpellProperty(int32_t spellId, int32_t cinematicGroup) {
  m_properties[spellId] = new USpellProperty(spellId, cinematicGroup);
}

int32_t GameSkillTest::GetRelation(uint64_t id) const {
  const auto it = m_relations.find(id);
  return it == m_relations.end() ? kNeutral : it->second;
}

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
