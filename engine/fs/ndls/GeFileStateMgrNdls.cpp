/*
 * Turns a request for a file, a model or an animation set into a list of followed downloads. A
 * model or set is expanded through the dependency tables, files already present are dropped, and
 * each remaining name gets a CFileState that asks the download manager. That object then sits in
 * one of two shared tables: by task id while a task serves it, or by normalised name while its
 * request is queued. Notifications change its state through those tables, and GetStatus reads the
 * result. The dependency tables have to be loaded before a request, or no companions are found.
 */
#include "engine/fs/ndls/GeFileStateMgrNdls.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/fs/ndls/GeFileMgrNdls.h"

namespace {

int32_t g_priorities[NdlsPriority::kPriorityCount] = {1};
int32_t g_macros[NdlsPriority::kMacroCount] = {0x40000000, 0x40000000, 100};

// Task id to the objects waiting on it. The pointers are not owned, so an object has to leave its
// list before it is deleted. LeaveWaiters erases a list that becomes empty, key included.
std::map<int32_t, std::vector<CFileState*>>& Waiters() {
  static std::map<int32_t, std::vector<CFileState*>> waiters;
  return waiters;
}

// Objects whose request was queued before the download system started, by normalised name.
std::map<std::string, std::vector<CFileState*>>& QueuedWaiters() {
  static std::map<std::string, std::vector<CFileState*>> queued;
  return queued;
}

void RemoveFrom(std::vector<CFileState*>& list, CFileState* object) {
  list.erase(std::remove(list.begin(), list.end(), object), list.end());
}

// A repeated entry would raise the waiter count, which Cancel compares with zero.
void AddOnce(std::vector<CFileState*>& list, CFileState* object) {
  if (std::find(list.begin(), list.end(), object) == list.end()) list.push_back(object);
}

std::string NormalizedCopy(const std::string& name) {
  std::string n = name;
  NormalizeFileName(n);
  return n;
}

std::map<std::string, NdlsModelEntry>& ModelTable() {
  static std::map<std::string, NdlsModelEntry> table;
  return table;
}

std::map<std::string, NdlsAnimationEntry>& AnimationTable() {
  static std::map<std::string, NdlsAnimationEntry> table;
  return table;
}

// A null folder counts as an empty string, so the bare file name is loaded then. The result may be
// null, which both callers test.
std::unique_ptr<FcfDocument> LoadConfigDocument(const char* name) {
  const char* folder = PathManager::Instance()->GetFolder("Config");
  return FcfDocument::Load((std::string(folder ? folder : "") + name).c_str());
}

}  // namespace

// ---- NdlsPriority

int32_t NdlsPriority::GetPriority(int32_t index) {
  // The fallback differs from an unset entry: index 25 gives 1, while index 3 gives 0 until a
  // script sets it.
  return index >= 0 && index < kPriorityCount ? g_priorities[index] : 1;
}

void NdlsPriority::SetPriority(int32_t index, int32_t value) {
  if (index >= 0 && index < kPriorityCount) g_priorities[index] = value;
}

int32_t NdlsPriority::GetMacro(int32_t index) {
  return index >= 0 && index < kMacroCount ? g_macros[index] : 0x40000000;
}

void NdlsPriority::SetMacro(int32_t index, int32_t value) {
  if (index >= 0 && index < kMacroCount) g_macros[index] = value;
}

void NdlsPriority::ResetTables() {
  std::fill(std::begin(g_priorities), std::end(g_priorities), 0);
  g_priorities[0] = 1;
  std::fill(std::begin(g_macros), std::end(g_macros), 0);
  g_macros[0] = g_macros[1] = 0x40000000;
  g_macros[2] = 100;
}

// ---- dependency tables

void NdlsDependencyTables::Clear() {
  ModelTable().clear();
  AnimationTable().clear();
}

// Both maps are emptied first, so pointers obtained earlier from FindModel or FindAnimation dangle
// after this call.
void NdlsDependencyTables::Load() {
  Clear();
  if (std::unique_ptr<FcfDocument> doc = LoadConfigDocument("KfmContainNifKfTable.fcf")) {
    for (size_t i = 0; i < doc->GetChildCount(); ++i) {
      const FcfNode* node = doc->GetChildAt(i);
      // Keys are normalised here because the lookups compare exact strings and do not normalise
      // their argument.
      const std::string key = node ? NormalizedCopy(node->GetName()) : std::string();
      if (key.empty()) continue;
      NdlsAnimationEntry entry;
      entry.model = NormalizedCopy(node->GetText("NIF", ""));
      // Attribute 0 is skipped by position, not by key, so the attribute order in the document
      // matters. With three attributes, those at 1 and 2 become files.
      for (size_t a = 1; a < node->GetAttributeCount(); ++a)
        entry.files.push_back(NormalizedCopy(node->GetAttributeAt(a)->GetValue()));
      // When two nodes normalise to the same key, the later one replaces the whole earlier entry;
      // their lists are not merged.
      AnimationTable()[key] = std::move(entry);
    }
  }
  if (std::unique_ptr<FcfDocument> doc = LoadConfigDocument("NifTextureTable.fcf")) {
    for (size_t i = 0; i < doc->GetChildCount(); ++i) {
      const FcfNode* node = doc->GetChildAt(i);
      const std::string key = node ? NormalizedCopy(node->GetText("NifName", "")) : std::string();
      if (key.empty()) continue;
      NdlsModelEntry entry;
      for (size_t a = 1; a < node->GetAttributeCount(); ++a) {
        const FcfAttribute* attribute = node->GetAttributeAt(a);
        auto& list = std::strcmp(attribute->GetKey(), "FXNifName") == 0 ? entry.effects : entry.textures;
        list.push_back(NormalizedCopy(attribute->GetValue()));
      }
      ModelTable()[key] = std::move(entry);
    }
  }
}

const NdlsModelEntry* NdlsDependencyTables::FindModel(const std::string& normalizedName) {
  auto it = ModelTable().find(normalizedName);
  return it == ModelTable().end() ? nullptr : &it->second;
}

const NdlsAnimationEntry* NdlsDependencyTables::FindAnimation(const std::string& normalizedName) {
  auto it = AnimationTable().find(normalizedName);
  return it == AnimationTable().end() ? nullptr : &it->second;
}

// ---- CFileState

CFileState::CFileState(GeFileMgrNdls* manager) : m_manager(manager) {}

CFileState::~CFileState() = default;

// A call in any state other than queued or failed sends nothing: it stores the name and priority
// and answers from the current state. While downloading, a second call therefore returns false
// without a new query.
bool CFileState::Request(const std::string& name, int32_t priority) {
  if (!m_manager || name.empty()) return false;
  m_name = name;
  m_priority = priority;
  if (m_state == GeFileMgrNdls::kStateQueued || m_state == GeFileMgrNdls::kStateFailed) {
    // The manager receives the address of m_task, so the task id is read after this call, when the
    // object is registered under it.
    m_state = m_manager->QueryFile(name, priority, &m_task, true);
    if (m_state == GeFileMgrNdls::kStateDownloading) {
      AddOnce(Waiters()[m_task], this);
    } else if (m_state == GeFileMgrNdls::kStateQueued) {
      // Followed until the queued request becomes a task.
      m_queuedName = NormalizedCopy(name);
      AddOnce(QueuedWaiters()[m_queuedName], this);
    }
  }
  return m_state == GeFileMgrNdls::kStatePresent;
}

// The value is kept as given, but the task receives at most kDefaultPriority. GetPriority can
// therefore report more than was sent to the manager.
void CFileState::SetPriority(int32_t priority) {
  m_priority = priority;
  if (m_manager && m_state == GeFileMgrNdls::kStateDownloading && m_task != -1)
    m_manager->SetTaskPriority(m_task, std::min(priority, GeFileMgrNdls::kDefaultPriority));
}

void CFileState::LeaveWaiters() {
  auto it = Waiters().find(m_task);
  if (it == Waiters().end()) return;
  RemoveFrom(it->second, this);
  if (it->second.empty()) Waiters().erase(it);
}

// The object leaves both tables before the delete, since they hold raw pointers. LeaveWaiters has
// to precede Cancel, which does nothing while the task still has a waiter. With two objects on
// task 7, destroying the first leaves a count of 1 and the download goes on; destroying the second
// leaves 0 and the task is cancelled.
void CFileState::Destroy() {
  if (!m_queuedName.empty()) {
    auto it = QueuedWaiters().find(m_queuedName);
    if (it != QueuedWaiters().end()) {
      RemoveFrom(it->second, this);
      if (it->second.empty()) QueuedWaiters().erase(it);
    }
  }
  if (m_task != -1) {
    LeaveWaiters();
    Cancel();
  }
  delete this;
}

void CFileState::Cancel() {
  if (!m_manager || m_state != GeFileMgrNdls::kStateDownloading || m_task == -1) return;
  if (GetWaiterCount(m_task) != 0) return;
  m_manager->CancelTask(m_task, m_name);
  // Back in the queued state and without a task, the object can be used for a new Request, which
  // asks the manager again.
  m_state = GeFileMgrNdls::kStateQueued;
  m_task = -1;
}

void CFileState::GetProgress(uint32_t& total, uint32_t& received) {
  if (m_task == -1 || !m_manager) {
    total = received = 0;
    return;
  }
  if (m_state == GeFileMgrNdls::kStateDownloading) {
    m_manager->GetTaskProgress(m_task, total, received);
    return;
  }
  // The download is over, so both values get the file's size and the progress reads as full: a
  // file of 500 bytes gives 500 of 500. A failed size query gives 0 of 0, so a caller that divides
  // has to allow for a zero total.
  uint32_t size = 0;
  if (!m_manager->GetFileSize(m_name, size)) size = 0;
  total = received = size;
}

// Only the state changes. The objects stay in the list and keep their task id until they are
// destroyed.
void CFileState::SetWaitersState(int32_t task, int32_t state) {
  auto it = Waiters().find(task);
  if (it == Waiters().end()) return;
  for (CFileState* s : it->second) s->m_state = state;
}

void CFileState::TakeQueuedWaiters(const std::string& normalizedName, int32_t task, int32_t state) {
  auto it = QueuedWaiters().find(normalizedName);
  if (it == QueuedWaiters().end()) return;
  // The list is moved out and its key erased before the objects are updated, so the name can be
  // queued afresh. Clearing m_queuedName below keeps Destroy from searching for an entry that is
  // gone.
  const std::vector<CFileState*> queued = std::move(it->second);
  QueuedWaiters().erase(it);
  for (CFileState* s : queued) {
    s->m_queuedName.clear();
    s->m_state = state;
    // With another state or with task -1, the object just takes the new state and joins no waiter
    // list.
    if (state == GeFileMgrNdls::kStateDownloading && task != -1) {
      s->m_task = task;
      AddOnce(Waiters()[task], s);
    }
  }
}

size_t CFileState::GetWaiterCount(int32_t task) {
  auto it = Waiters().find(task);
  return it == Waiters().end() ? 0 : it->second.size();
}

// ---- GeFileStateMgrNdls

GeFileStateMgrNdls::~GeFileStateMgrNdls() { Clear(); }

void GeFileStateMgrNdls::RequestFile(const std::string& name, int32_t kind, int32_t priorityIndex, bool start,
                                     bool store) {
  std::set<std::string> visited;  // models and sets expanded by this request: a loop ends here
  RequestVisited(name, kind, priorityIndex, start, store, visited);
}

void GeFileStateMgrNdls::RequestVisited(const std::string& name, int32_t kind, int32_t priorityIndex, bool start,
                                        bool store, std::set<std::string>& visited) {
  // A name that is already followed returns here, before its companions are looked up again.
  if (name.empty() || GeFileMgrNdls::Instance()->IsAllDownloaded() || m_files.count(name)) return;
  const int32_t priority = NdlsPriority::GetPriority(priorityIndex);
  if (kind == kFileAlone) {
    RequestOne(name, priority, start, store);
    return;
  }
  if (kind != kModel && kind != kAnimationSet) return;
  const std::string key = NormalizedCopy(name);
  // Ends loops between models. If model A lists effect B and B lists A, the second visit to A
  // fails to insert its key and returns.
  if (!visited.insert(key).second) return;
  // False is passed for the model or set itself, so its presence is checked in the whole file
  // system whatever the caller chose. Textures and the set's files below use the caller's `store`.
  RequestOne(name, priority, start, false);
  if (kind == kModel) {
    const NdlsModelEntry* entry = NdlsDependencyTables::FindModel(key);
    if (!entry) return;
    for (const std::string& effect : entry->effects)
      RequestVisited(effect, kModel, priorityIndex, start, store, visited);
    for (const std::string& texture : entry->textures) RequestOne(texture, priority, start, store);
  } else {
    const NdlsAnimationEntry* entry = NdlsDependencyTables::FindAnimation(key);
    if (!entry) return;
    // An entry without a model name returns at once from this call, and its files are still
    // requested.
    RequestVisited(entry->model, kModel, priorityIndex, start, store, visited);
    for (const std::string& file : entry->files) RequestOne(file, priority, start, store);
  }
}

// Follows one name unless it is already followed or present. With `start` false the object is
// stored without asking the manager; it stays in the queued state, which GetStatus reports as 1.
void GeFileStateMgrNdls::RequestOne(const std::string& name, int32_t priority, bool start, bool store) {
  if (name.empty() || m_files.count(name)) return;
  GeFileMgrNdls* glue = GeFileMgrNdls::Instance();
  const bool present = store ? glue->IsPresent(name) : GeFileSystem::Instance()->Exists(name.c_str());
  if (present) return;
  CFileState* state = glue->NewFileState();
  if (!state) return;
  // True means the manager found the file present after all, so there is nothing to follow. A
  // failed request is kept below, which lets GetStatus report it.
  if (start && state->Request(name, priority)) {
    state->Destroy();
    return;
  }
  m_files[name] = state;
}

// The first file in name order that is outstanding or failed decides. If "a" failed and "b" is
// downloading the result is 2; with the roles swapped it is 1. Files in other states are passed
// over.
int32_t GeFileStateMgrNdls::GetStatus() {
  for (const auto& [name, state] : m_files) {
    const int32_t s = state->GetState();
    if (s == GeFileMgrNdls::kStateQueued || s == GeFileMgrNdls::kStateDownloading) return 1;
    if (s == GeFileMgrNdls::kStateFailed || s == GeFileMgrNdls::kStateFailedOther) return 2;
  }
  return 0;
}

void GeFileStateMgrNdls::SetPriority(int32_t priority) {
  for (auto& [name, state] : m_files) state->SetPriority(priority);
}

// The map is swapped out first, so m_files is already empty while the objects are destroyed.
// Destroy is the way to delete them, as their destructor is protected.
void GeFileStateMgrNdls::Clear() {
  std::map<std::string, CFileState*> files;
  files.swap(m_files);
  for (auto& [name, state] : files) state->Destroy();
}

// Compares the spelling used as key: companions are stored under the normalised names from the
// tables, a directly requested file under the caller's spelling.
const CFileState* GeFileStateMgrNdls::Find(const std::string& name) const {
  auto it = m_files.find(name);
  return it == m_files.end() ? nullptr : it->second;
}
