#include "GameSource/ZQGameLib/spells/UCinematicManager.h"

#include <cstring>

#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "base/GeGbk.h"
#include "engine/app/GeApplication.h"
#include "engine/fs/UBinaryReader.h"
#include "engine/scene/GeSceneModule.h"
#include "platform/win32/windows.h"

namespace {

UCinematicManager* g_current = nullptr;
float g_budget = 0.0f;
CinematicCameraShake g_shake;

constexpr uint32_t kCmtVersion = 0x0100001C;
constexpr const char* kVersionBox = "技能数据版本不对，请使用最新版本的编辑器导出";

// a-z only, in place; bytes of double-byte characters (trail bytes too) stay as they are.
void UpperCase(std::string& text) { text = GbkToUpperAscii(text); }
void UpperCase(char* text) {
  const std::string upper = GbkToUpperAscii(text);
  std::memcpy(text, upper.data(), upper.size());
}

// "CMT" in any letter case, ended by a NUL inside the 8 bytes.
bool IsCmtMagic(const char (&magic)[8]) {
  if (!std::memchr(magic, 0, sizeof magic)) return false;
  std::string text(magic);
  UpperCase(text);
  return text == "CMT";
}

// One CMT record; null when it is refused (bad magic, wrong version, or the data ends before
// the layers).
NiPointer<UCinematicData> ReadRecord(UCinematicReader& reader) {
  char magic[8] = {};
  if (!reader.ReadBytes(magic, sizeof magic) || !IsCmtMagic(magic)) return nullptr;
  uint32_t words[4] = {0, 0, 0, 0};
  reader.Read(words);
  if (reader.Failed()) return nullptr;
  if (((words[0] << 24) | (words[1] << 16) | (words[2] << 8) | words[3]) != kCmtVersion) {
    MessageBoxA(nullptr, kVersionBox, nullptr, MB_OK);
    return nullptr;
  }
  NiPointer<UCinematicData> data = new UCinematicData;
  const int32_t count = reader.ReadCount(4);
  for (int32_t i = 0; i < count && !reader.Failed(); ++i) {
    uint32_t type = 0;
    reader.Read(type);
    if (reader.Failed()) break;
    // Other codes make nothing and read nothing more.
    NiPointer<UCinematicLayer> layer = CreateCinematicLayer(type);
    if (!layer) continue;
    layer->Load(reader);
    data->layers.push_back(layer);
  }
  return data;
}

}  // namespace

// ---- manager

UCinematicManager::~UCinematicManager() {
  if (g_current == this) g_current = nullptr;
  // A flight's callback may hold its own instance: the controllers go first, so no cycle outlives
  // the manager.
  for (NiPointer<UCinematicDataInstance>& instance : m_running)
    if (instance) instance->controllers.clear();
}

void UCinematicManager::LoadCinematics(UBinaryReader& binary) {
  TraceGameCall("UCinematicManager::LoadCinematics");
  UCinematicReader reader(binary);
  const int32_t count = reader.ReadCount(4);
  for (int32_t i = 0; i < count && !reader.Failed(); ++i) {
    std::string name;
    reader.Read(name);
    if (reader.Failed()) break;
    NiPointer<UCinematicData> data = ReadRecord(reader);
    if (!data) break;
    UpperCase(name);
    data->name = name;
    m_data[name] = data;
  }
}

const UCinematicData* UCinematicManager::FindData(char* name) const {
  if (!name || !*name) return nullptr;
  UpperCase(name);
  auto it = m_data.find(name);
  return it == m_data.end() ? nullptr : it->second.Get();
}

const UCinematicData* UCinematicManager::FindData(std::string& name) const {
  if (name.empty()) return nullptr;
  UpperCase(name);
  auto it = m_data.find(name);
  return it == m_data.end() ? nullptr : it->second.Get();
}

const UCinematicData* UCinematicManager::FindData(const char* name) const {
  if (!name || !*name) return nullptr;
  std::string copy(name);
  return FindData(copy);
}

void UCinematicManager::PreloadData(const UCinematicData* data) {
  if (!data) return;
  // Least form: the layers' resources are counted as preloaded.
  auto it = m_data.find(data->name);
  if (it != m_data.end() && it->second == data) ++it->second->preloads;
}

void UCinematicManager::AddCinematicData(const char* name) {
  if (!name || !*name) return;
  std::string key(name);
  UpperCase(key);
  NiPointer<UCinematicData> data = new UCinematicData;
  data->name = key;
  m_data[key] = data;
}

uint64_t UCinematicManager::NextInstanceId() {
  // Low half first with a carry into the high half; all ones (no instance) becomes 0.
  ++m_nextId;
  if (m_nextId == kNoCinematicInstance) m_nextId = 0;
  return m_nextId;
}

UCinematicDataInstance* UCinematicManager::CreateInstance(const UCinematicData* data, uint64_t casterId,
                                                          int32_t interfaceKind, int32_t visibilityMode) {
  if (!data) return nullptr;
  NiPointer<UCinematicDataInstance> instance = new UCinematicDataInstance(data, casterId, interfaceKind, visibilityMode);
  instance->name = data->name;
  return AddInstance(instance);
}

UCinematicDataInstance* UCinematicManager::AddInstance(UCinematicDataInstance* added) {
  if (!added) return nullptr;
  NiPointer<UCinematicDataInstance> instance = added;
  instance->id = NextInstanceId();
  m_running.push_back(instance);
  ++m_live;
  // An id given again after a wrap replaces the older entry.
  m_byId[instance->id] = instance;
  return instance;
}

UCinematicDataInstance* UCinematicManager::FindInstance(uint64_t id) const {
  auto it = m_byId.find(id);
  return it == m_byId.end() ? nullptr : it->second.Get();
}

void UCinematicManager::StopInstance(uint64_t id) {
  if (UCinematicDataInstance* instance = FindInstance(id)) instance->Stop();
}

void UCinematicManager::StopInstanceGlobal(uint64_t id) {
  if (id == kNoCinematicInstance) return;
  if (UCinematicManager* manager = GetCurrentCinematicManager()) manager->StopInstance(id);
}

void UCinematicManager::StopInstancesOfCaster(uint64_t casterId) {
  // Index walk: a stop may start or stop others.
  for (size_t i = 0; i < m_running.size(); ++i) {
    NiPointer<UCinematicDataInstance> instance = m_running[i];
    if (instance && instance->casterId == casterId && !instance->stopped) instance->Stop();
  }
}

void UCinematicManager::ClearAll() {
  m_byId.clear();
  if (!m_walking)  // (a controller may be the caller during a walk)
    for (NiPointer<UCinematicDataInstance>& instance : m_running)
      if (instance) instance->controllers.clear();
  if (m_walking) {
    for (NiPointer<UCinematicDataInstance>& instance : m_running)
      if (instance) {
        instance = nullptr;
        ++m_holes;
      }
  } else {
    m_running.clear();
    m_holes = 0;
  }
  m_live = 0;
}

void UCinematicManager::RemoveAt(size_t index) {
  NiPointer<UCinematicDataInstance> instance = m_running[index];
  auto it = m_byId.find(instance->id);
  if (it != m_byId.end() && it->second == instance) m_byId.erase(it);
  m_running[index] = nullptr;
  ++m_holes;
  --m_live;
}

void UCinematicManager::Compact() {
  if (!m_holes) return;
  std::vector<NiPointer<UCinematicDataInstance>> kept;
  kept.reserve(m_live);
  for (NiPointer<UCinematicDataInstance>& instance : m_running)
    if (instance) kept.push_back(std::move(instance));
  m_running.swap(kept);
  m_holes = 0;
}

void UCinematicManager::Update(float seconds) {
  TraceGameCall("UCinematicManager::Update");
  m_time += seconds;
  ComputeCinematicBudget(m_live);
  // Updates may stop, clear or create instances: removals leave holes until the outermost walk
  // ends.
  ++m_walking;
  // The instance holds itself through its update; afterwards it is touched only while its
  // entry still holds it (removed entries stay holes until the walk ends, so the index is not
  // reused).
  for (size_t i = 0; i < m_running.size(); ++i) {
    UCinematicDataInstance* instance = m_running[i].Get();
    if (!instance) continue;
    const bool updated = instance->Update(m_time);
    if (m_running[i].Get() != instance) continue;
    // The discard flag is tested after the update: one last update.
    if ((updated && instance->IsFinished()) || instance->discard) RemoveAt(i);
  }
  if (--m_walking == 0) Compact();
  FlushCameraShake();
}

// ---- budget, camera shake, current manager

float CinematicBudgetFactor(size_t running) {
  static const struct {
    size_t threshold;
    float factor;
  } kSteps[] = {{100, 1.0f}, {500, 0.8f}, {1000, 0.6f}, {2000, 0.5f}};
  for (const auto& step : kSteps)
    if (step.threshold > running) return step.factor;
  return kSteps[3].factor;
}

void ComputeCinematicBudget(size_t running, float framesPerSecond) {
  g_budget = framesPerSecond > 0.0f ? CinematicBudgetFactor(running) / framesPerSecond : 0.0f;
}

void ComputeCinematicBudget(size_t running) {
  GeApplicationImpl* app = GetApplication();
  ComputeCinematicBudget(running, app ? app->GetFps() : 0.0f);
}

float GetCinematicBudget() { return g_budget; }

CinematicCameraShake& GetCinematicCameraShake() { return g_shake; }

void FlushCameraShake(GeSceneCamera* camera) {
  if (camera) {
    camera->SetYawOffset(g_shake.rotation[2]);
    camera->SetPitchOffset(g_shake.rotation[0]);
    camera->SetRoll(g_shake.rotation[1]);
    camera->SetForwardOffset(g_shake.translation[1]);
    camera->SetUpOffset(g_shake.translation[2]);
    camera->SetRightOffset(g_shake.translation[0]);
  }
  g_shake = CinematicCameraShake{};
}

void FlushCameraShake() {
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  FlushCameraShake(scene ? scene->GetSceneCamera() : nullptr);
}

UCinematicManager* GetCurrentCinematicManager() { return g_current; }
void SetCinematicManager(UCinematicManager* manager) { g_current = manager; }
