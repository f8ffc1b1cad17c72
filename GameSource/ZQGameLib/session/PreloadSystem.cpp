/*
 * Drives groups of files from "missing" to "on disk" and tells the scripts about each step. A Task
 * handle keeps a TaskObject alive; Start hands the object's ID to the dispatcher of its type, and
 * System::Update steps the queues, where CheckReady requests files and sums bytes until nothing is
 * in progress. The queues hold IDs and the ID map holds plain pointers, so a task's destructor
 * must take it out of both. Script events can drop the last handle in the middle of a call, so
 * methods that fire them hold a reference, and a task leaves its queue before its stop is
 * announced.
 */
#include "GameSource/ZQGameLib/session/PreloadSystem.h"

#include <algorithm>
#include <memory>

#include "engine/fs/GeFileSystem.h"
#include "engine/fs/ndls/GeFileMgrNdls.h"
#include "engine/fs/ndls/GeFileStateMgrNdls.h"
#include "engine/modules/GeInputModule.h"
#include "engine/modules/GeLuaCall.h"

namespace Preload {

namespace {

constexpr const char* kTaskInfoTypeName = "struct Preload::TaskInfo *";
constexpr int32_t kFirstTaskPriority = 18;

// The first task gets ID 0, so 0 is a valid ID and "no task" is kNoTask instead.
uint32_t g_nextId = 0;

void FireTaskEvent(const char* name, const TaskInfo& info) {
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, name, GeLuaCopy<TaskInfo>{info, kTaskInfoTypeName});
}

bool IsPresent(const TaskFile& file) {
  if (file.findType != GFFT_ALL && file.findType != GFFT_NDLS) return false;
  return FileExistsWhere(file.path.c_str(), file.findType);
}

// True when the file is still in progress after the step.
bool StepFile(TaskFile& file, int32_t priority) {
  // Post creates a state just for files it did not find, so a null state means the file was
  // present.
  if (!file.state) return false;
  switch (file.state->GetState()) {
    case GeFileMgrNdls::kStateQueued:
    case GeFileMgrNdls::kStateFailed:
      // A failed file is requested again on the next pass that steps it, with no limit on the
      // attempts. The priority is handed over only here, so a later SetPriority does not reach a
      // download already under way.
      file.state->Request(file.path, priority);
      return true;
    case GeFileMgrNdls::kStateDownloading:
      return true;
    default:
      return false;
  }
}

void FileBytes(const TaskFile& file, uint32_t& total, uint32_t& received) {
  // The default is a complete file: one without a state, or in a state not named below, counts all
  // its bytes as received. A waiting or failed file counts none, and a running download replaces
  // both numbers with its own.
  total = received = file.size;
  if (!file.state) return;
  switch (file.state->GetState()) {
    case GeFileMgrNdls::kStateQueued:
    case GeFileMgrNdls::kStateFailed:
      received = 0;
      break;
    case GeFileMgrNdls::kStateDownloading:
      file.state->GetProgress(total, received);
      break;
    default:
      break;
  }
}

// Holds a reference while a task runs code that may fire script events.
class TaskRef {
public:
  explicit TaskRef(TaskObject* task) : m_task(task) {
    if (m_task) m_task->AddReference();
  }
  ~TaskRef() {
    if (m_task) m_task->Release();
  }
  TaskRef(const TaskRef&) = delete;
  TaskRef& operator=(const TaskRef&) = delete;

private:
  TaskObject* m_task;
};

}  // namespace

// ---- TaskObject

TaskObject::TaskObject(int32_t type, const std::string& name) {
  m_info.m_id = System::NextId();
  m_info.m_name = name;
  m_info.m_type = type;
  // Type 2 asks for priority 18 + 2 = 20. A type outside 0..5 uses 18, but has no dispatcher, so
  // its Start returns false.
  m_info.m_priority = NdlsPriority::GetPriority(
      type >= 0 && type < System::kDispatcherCount ? kFirstTaskPriority + type : kFirstTaskPriority);
  System::Instance().m_tasks[m_info.m_id] = this;
  // Held while the scripts see the new task: a handle they take and drop must not delete it.
  AddReference();
  FireTaskEvent("PreloadAdd", m_info);
  ReleaseToCaller();
}

TaskObject::~TaskObject() {
  ReleaseFiles();
  if (m_info.m_loading) {
    m_info.m_loading = false;
    // The queue would otherwise keep the ID of a dead task. The flag is cleared first, so the info
    // sent below reads as not loading; no "PreloadStop" is fired on this way out.
    System::Undispatch(*this);
  }
  System::Instance().m_tasks.erase(m_info.m_id);
  // The object is going: scripts get a copy and cannot reach it any more.
  const TaskInfo info = m_info;
  FireTaskEvent("PreloadRemove", info);
}

void TaskObject::AddFile(const std::string& path, int32_t findType) {
  // The list is fixed while the task runs: Post goes through it once per start, so a file added
  // later would get no state and read as present.
  if (m_info.m_loading) return;
  TaskFile file;
  file.path = path;
  file.findType = findType;
  uint32_t size = 0;
  GeFileMgrNdls* glue = GeFileMgrNdls::Peek();
  if (glue && glue->GetFileSize(path, size)) file.size = size;
  m_files.push_back(std::move(file));
}

bool TaskObject::Start() {
  if (m_info.m_loading) return true;
  m_info.m_totalSize = 0;
  m_info.m_downloadSize = 0;
  m_info.m_timeLeft = 0.0f;
  // Both flags are cached results that CheckReady and Post return at once; without the reset a
  // second start would end on the answer of the first.
  m_info.m_allFileReady = false;
  m_info.m_allFilePosted = false;
  TaskRef hold(this);
  // False can also mean success: when PreExecute finishes the task inside Dispatch, "PreloadStop"
  // has been fired with no "PreloadStart" before it.
  if (!System::Dispatch(*this)) return false;
  m_info.m_loading = true;
  FireTaskEvent("PreloadStart", m_info);
  m_startEvent.Raise();
  return true;
}

bool TaskObject::Stop() {
  if (!m_info.m_loading) return false;
  TaskRef hold(this);
  // Leaving the queue comes before Finish, so a script that handles the stop can start the task
  // again without being refused as already queued.
  if (!System::Undispatch(*this)) return false;
  Finish();
  return true;
}

void TaskObject::Update(float) {
  TaskRef hold(this);
  // The ready test comes first because it also does the work of the step, requesting files and
  // updating the byte counts.
  if (CheckReady() && m_info.m_loading && System::Undispatch(*this)) Finish();
}

bool TaskObject::PreExecute() {
  if (!m_info.m_canPreExecute) return false;
  TaskRef hold(this);
  // A pass that fails is not wasted: it has already requested missing files, so their download can
  // begin while the task still waits in the queue.
  if (!CheckReady()) return false;
  Finish();
  return true;
}

// The caller must hold a reference, since either event may drop the last handle. The files are
// gone afterwards, so a task to be run again needs its files added anew.
void TaskObject::Finish() {
  ReleaseFiles();
  m_info.m_loading = false;
  FireTaskEvent("PreloadStop", m_info);
  m_stopEvent.Raise();
}

bool TaskObject::Post() {
  if (m_info.m_allFilePosted) return true;
  GeFileMgrNdls* glue = GeFileMgrNdls::Peek();
  // Posted stays false while the download glue is not running, so a later pass tries again and the
  // task cannot become ready meanwhile.
  if (!glue || !glue->IsRunning()) return false;
  for (TaskFile& file : m_files) {
    // This only creates the state; the request itself is made by StepFile. A state that already
    // exists is kept.
    if (!file.state && !IsPresent(file)) file.state = glue->NewFileState();
  }
  m_info.m_allFilePosted = true;
  return true;
}

bool TaskObject::CheckReady() {
  if (m_info.m_allFileReady) return true;
  if (!Post()) return false;
  uint32_t total = 0;
  uint32_t received = 0;
  // A negative cap would step no file and let missing files read as ready.
  const int64_t limit = std::max<int32_t>(Setting::DOWNLOAD_LIMIT, 0);
  int64_t inProgress = 0;
  bool ready = true;
  for (TaskFile& file : m_files) {
    // The test is <=, so a limit of 10 stops the stepping after the 11th file in progress, and a
    // limit of 0 still steps until one file is. Files skipped this way cannot make the task look
    // ready, because ready is already false by then. Their bytes are still summed below.
    if (inProgress <= limit && StepFile(file, m_info.m_priority)) {
      ++inProgress;
      ready = false;
    }
    uint32_t t = 0, r = 0;
    FileBytes(file, t, r);
    total += t;
    received += r;
  }
  m_info.m_allFileReady = ready;
  m_info.m_totalSize = total;
  // The cap keeps the subtraction below from wrapping around in unsigned arithmetic.
  m_info.m_downloadSize = received < total ? received : total;
  GeFileMgrNdls* glue = GeFileMgrNdls::Peek();
  const uint32_t speed = glue ? glue->GetRateA() : 0;
  // Whole-number division drops the fraction: 1000 bytes in total, 400 received and a speed of 250
  // give 600 / 250 = 2 seconds. At speed 0 the last estimate stays.
  if (speed != 0) m_info.m_timeLeft = static_cast<float>((total - m_info.m_downloadSize) / speed);
  return ready;
}

std::vector<FileInfo> TaskObject::GetDownloadingFileInfos() const {
  std::vector<FileInfo> out;
  for (const TaskFile& file : m_files) {
    // Files still waiting, failed or already complete are left out.
    if (!file.state || file.state->GetState() != GeFileMgrNdls::kStateDownloading) continue;
    uint32_t total = 0, received = 0;
    FileBytes(file, total, received);
    out.emplace_back(file.path, total, received);
  }
  return out;
}

void TaskObject::ReleaseFiles() {
  for (TaskFile& file : m_files) {
    // The task owns the states, so dropping the list without this would leak them.
    if (file.state) file.state->Destroy();
    file.state = nullptr;
  }
  m_files.clear();
}

// ---- Task

Task::Task(uint32_t id) { Set(System::Find(id)); }

Task::Task(int32_t type, const std::string& name) { Set(new TaskObject(type, name)); }

Task::Task(const Task& other) { Set(other.m_object); }

Task& Task::operator=(const Task& other) {
  if (this != &other) Set(other.m_object);
  return *this;
}

Task::~Task() { Set(nullptr); }

// The new object is referenced before the old one is released, so setting the same object again
// cannot delete it. The member changes before Release, because that may run the destructor and its
// script event, which should not find the old pointer here.
void Task::Set(TaskObject* object) {
  if (object) object->AddReference();
  TaskObject* old = m_object;
  m_object = object;
  if (old) old->Release();
}

int32_t Task::GetType() const { return m_object ? m_object->GetType() : -1; }
std::string Task::GetName() const { return m_object ? m_object->GetInfo().m_name : std::string(); }
uint32_t Task::GetID() const { return m_object ? m_object->GetID() : TaskInfo::kNoTask; }
int32_t Task::GetPriority() const { return m_object ? m_object->GetInfo().m_priority : -1; }

void Task::SetName(const std::string& name) {
  if (m_object) m_object->SetName(name);
}

void Task::SetPriority(int32_t priority) {
  if (m_object) m_object->SetPriority(priority);
}

bool Task::Start() { return m_object && m_object->Start(); }
bool Task::Stop() { return m_object && m_object->Stop(); }

void Task::AddFile(const std::string& path, int32_t findType) {
  if (m_object) m_object->AddFile(path, findType);
}

bool Task::IsLoading() const { return GetInfo().m_loading; }
bool Task::IsAllFileReady() const { return GetInfo().m_allFileReady; }
bool Task::IsAllFilePosted() const { return GetInfo().m_allFilePosted; }
uint32_t Task::GetTotalSize() const { return GetInfo().m_totalSize; }
uint32_t Task::GetDownloadSize() const { return GetInfo().m_downloadSize; }
float Task::GetTimeLeftBeforeFinish() const { return GetInfo().m_timeLeft; }
// Asks the object directly, as the empty info has the flag set by default and would answer true.
bool Task::GetCanPreExecute() const { return m_object && m_object->GetInfo().m_canPreExecute; }

void Task::SetCanPreExecute(bool can) {
  if (m_object) m_object->SetCanPreExecute(can);
}

TaskInfo Task::GetInfo() const { return m_object ? m_object->GetInfo() : TaskInfo::Empty; }

std::vector<FileInfo> Task::GetDownloadingFileInfos() const {
  return m_object ? m_object->GetDownloadingFileInfos() : std::vector<FileInfo>();
}

void Task::Reset(uint32_t id) { Set(System::Find(id)); }
void Task::Clear() { Set(nullptr); }

// ---- dispatchers

bool Dispatcher::Contains(uint32_t id) const {
  return std::find(m_queue.begin(), m_queue.end(), id) != m_queue.end();
}

bool Dispatcher::Accept(uint32_t id, bool tryAtOnce) {
  TaskObject* task = System::Find(id);
  if (!task || Contains(id)) return false;
  // After a true result nothing here touches the task again; the reference held in Start keeps it
  // alive until the call has unwound.
  if (tryAtOnce && task->PreExecute()) return false;
  m_queue.push_back(id);
  return true;
}

// Only a task with nobody ahead may finish at once. With task 7 queued, task 8 is appended even if
// its files are all present, which keeps the order.
bool Dispatcher::Add(uint32_t id) { return Accept(id, m_queue.empty()); }

bool Dispatcher::Remove(uint32_t id) {
  auto it = std::find(m_queue.begin(), m_queue.end(), id);
  if (it == m_queue.end()) return false;
  m_queue.erase(it);
  return true;
}

uint32_t Dispatcher::Current() const { return m_queue.empty() ? TaskInfo::kNoTask : m_queue.front(); }

void Dispatcher::Update(float seconds) {
  if (m_queue.empty()) return;
  // One task is stepped per call, so when the head finishes, the next one gets its first step on
  // the following update.
  if (TaskObject* task = System::Find(m_queue.front())) task->Update(seconds);
}

bool ParallelDispatcher::Add(uint32_t id) { return Accept(id, true); }

void ParallelDispatcher::Update(float seconds) {
  // Walks a copy, because a finishing task removes its ID and its events may add or remove others.
  // Tasks added during the walk wait for the next update.
  const std::list<uint32_t> queue = m_queue;
  for (uint32_t id : queue) {
    if (!Contains(id)) continue;  // finished earlier in this walk
    if (TaskObject* task = System::Find(id)) task->Update(seconds);
  }
}

// ---- System

System& System::Instance() {
  static System system;
  return system;
}

uint32_t System::NextId() { return g_nextId++; }

void System::CreateDispatchers() {
  System& s = Instance();
  for (int32_t i = 0; i < kDispatcherCount - 1; ++i) s.m_dispatchers[i] = std::make_unique<Dispatcher>(i);
  s.m_dispatchers[kDispatcherCount - 1] = std::make_unique<ParallelDispatcher>(kDispatcherCount - 1);
}

void System::DestroyDispatchers() {
  // Afterwards GetDispatcher returns null for every index, so no task can be queued.
  for (std::unique_ptr<Dispatcher>& d : Instance().m_dispatchers) d.reset();
}

// The first slot speaks for all six, as they are created and destroyed together.
bool System::HasDispatchers() { return Instance().m_dispatchers[0] != nullptr; }

Dispatcher* System::GetDispatcher(int32_t index) {
  return index >= 0 && index < kDispatcherCount ? Instance().m_dispatchers[index].get() : nullptr;
}

void System::Update(float seconds) {
  for (std::unique_ptr<Dispatcher>& d : Instance().m_dispatchers) {
    if (d) d->Update(seconds);
  }
}

void System::HandleInput(const GeInputEvent& event) {
  if (event.kind != GE_INPUT_KEY) return;
  const GeKeyBody& key = event.body.key;
  if (key.action == 0 && key.key == 80 && (key.modifiers & 2) != 0)
    GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "PreloadTasksToggle");
}

TaskObject* System::Find(uint32_t id) {
  const std::map<uint32_t, TaskObject*>& tasks = Instance().m_tasks;
  auto it = tasks.find(id);
  return it == tasks.end() ? nullptr : it->second;
}

bool System::Dispatch(const TaskObject& task) {
  Dispatcher* d = GetDispatcher(task.GetType());
  return d && d->Add(task.GetID());
}

bool System::Undispatch(const TaskObject& task) {
  Dispatcher* d = GetDispatcher(task.GetType());
  return d && d->Remove(task.GetID());
}

}  // namespace Preload

Preload::TaskInfo AxPreloadGetTaskInfo(uint32_t id) {
  const Preload::TaskObject* task = Preload::System::Find(id);
  return task ? task->GetInfo() : Preload::TaskInfo::Empty;
}

Preload::TaskInfo AxPreloadGetCurrentTaskInfo(int32_t index) {
  const Preload::Dispatcher* d = Preload::System::GetDispatcher(index);
  // An empty queue gives kNoTask, which the look-up turns into the empty info. For the parallel
  // dispatcher this is just the oldest queued task.
  return d ? AxPreloadGetTaskInfo(d->Current()) : Preload::TaskInfo::Empty;
}

std::vector<Preload::TaskInfo> AxPreloadGetTaskInfos(int32_t type) {
  std::vector<Preload::TaskInfo> out;
  // The result is in ID order, thus oldest first, and includes tasks that are not loading.
  for (const auto& [id, task] : Preload::System::GetTasks()) {
    if (task->GetType() == type) out.push_back(task->GetInfo());
  }
  return out;
}
