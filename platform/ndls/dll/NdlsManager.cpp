/*
 * Serves the files of a local store and fills it from a server folder. The list is loaded on first
 * use, and a file's index in it is the file id used throughout. StartDownload adds a task and
 * wakes the single worker thread, which runs tasks one by one through Download and reports each
 * outcome to a window through Finish. m_lock guards list, tasks and rates; SeamLock guards the
 * test switches and the call log. Where both are held, m_lock is taken first, and reversing that
 * order could deadlock.
 */
#include "platform/ndls/dll/NdlsManager.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/GeGbkRule.h"
#include "platform/win32/PlatformTest.h"

namespace ndls {

namespace {

constexpr size_t kMaxLoggedCalls = 4096;
// Read size for hashing and copying, and the upper bound of a chunk under a speed limit.
constexpr uint32_t kChunk = 16384;
constexpr size_t kPackageNameBytes = 260;

std::string StorePath(const std::string& name) { return std::string(kStoreFolder) + name; }

// Creates every folder of a `\`-separated path below the working folder.
void EnsureFolders(const std::string& path) {
  for (size_t i = 0; i < path.size();) {
    const size_t n = GbkCharLength(path, i);
    // For "ndls\ndlsdownload\a\b.dat" this creates "ndls", then "ndls\ndlsdownload", then
    // "ndls\ndlsdownload\a". The call fails for a folder that already exists, so its result is not
    // looked at. The length test skips a GBK second byte that equals '\\'.
    if (n == 1 && path[i] == '\\') CreateDirectoryA(path.substr(0, i).c_str(), nullptr);
    i += n;
  }
}

HANDLE OpenRead(const std::string& path) {
  return CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out) {
  HANDLE h = OpenRead(path);
  if (h == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  // The bound of 64 MiB limits the allocation and keeps the size within the DWORD that ReadFile
  // takes.
  bool ok = GetFileSizeEx(h, &size) && size.QuadPart >= 0 && size.QuadPart < (64 << 20);
  if (ok) {
    out.resize(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    // An empty file counts as read, and a short read counts as a failure.
    ok = out.empty() || (::ReadFile(h, out.data(), static_cast<DWORD>(out.size()), &got, nullptr) && got == out.size());
  }
  CloseHandle(h);
  return ok;
}

// Size and MD5 of a store file against its list entry.
bool StoreFileMatches(const ListFile& f) {
  HANDLE h = OpenRead(StorePath(f.name));
  if (h == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  // A wrong size settles the answer without hashing the file.
  bool ok = GetFileSizeEx(h, &size) && size.QuadPart == f.size;
  if (ok) {
    Md5 md5;
    std::vector<uint8_t> buf(kChunk);
    uint64_t total = 0;
    for (;;) {
      DWORD got = 0;
      if (!::ReadFile(h, buf.data(), kChunk, &got, nullptr)) {
        ok = false;
        break;
      }
      // A successful read of 0 bytes marks the end of the file.
      if (got == 0) break;
      md5.Update(buf.data(), got);
      total += got;
    }
    uint8_t digest[16];
    md5.Final(digest);
    ok = ok && total == f.size && std::memcmp(digest, f.md5, 16) == 0;
  }
  CloseHandle(h);
  return ok;
}

// Writes the low byte first whatever the host's byte order: 0x01020304 is stored as 04 03 02 01.
void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void PutU64(uint8_t* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

// Hold SeamLock while using the returned reference, as test controls and the manager's threads
// share this one object.
Seams& GetSeams() {
  static Seams seams;
  return seams;
}

std::mutex& SeamLock() {
  static std::mutex lock;
  return lock;
}

// Takes SeamLock itself, so a caller must not hold it: the mutex is not recursive. At the cap the
// oldest line is dropped.
void LogCall(const std::string& line) {
  std::lock_guard<std::mutex> lock(SeamLock());
  auto& calls = GetSeams().calls;
  if (calls.size() >= kMaxLoggedCalls) calls.erase(calls.begin());
  calls.push_back(line);
}

// 0 means no override. 1 makes the file incomplete and keeps its download waiting, 2 makes it
// incomplete and its download end as bad data, and 3 makes it complete without a look at the disk.
int32_t SeamFileState(const std::string& normalizedName) {
  std::lock_guard<std::mutex> lock(SeamLock());
  auto it = GetSeams().fileStates.find(normalizedName);
  return it == GetSeams().fileStates.end() ? 0 : it->second;
}

// An auto-reset event, initially unset: one wait uses up one signal.
Manager::Manager() : m_wake(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {}

// Stop joins the threads first, because the worker waits on m_wake and uses this object.
Manager::~Manager() {
  Stop();
  if (m_wake) CloseHandle(m_wake);
}

// The caller holds m_lock. The flag is set before reading, so a missing or refused list is not
// tried again and the manager goes on with no files.
void Manager::LoadListLocked() {
  if (m_listLoaded) return;
  m_listLoaded = true;
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(StorePath(kListFileName), bytes)) return;  // no list: no files
  std::string error;
  if (!ParseFileList(bytes.data(), bytes.size(), m_list, error)) {
    OutputDebugStringA(("ndls: file list refused: " + error + "\n").c_str());
    return;
  }
  // Maps the normalized name to the list index, so the third file has id 2. m_verified runs
  // parallel to the file table.
  for (size_t i = 0; i < m_list.files.size(); ++i) m_ids[NormalizeName(m_list.files[i].name)] = static_cast<int>(i);
  m_verified.assign(m_list.files.size(), 0);
}

// Takes m_lock, so it must not be called with that lock held. Null for an id out of range also
// ends the loop in ListPackages.
const ListFile* Manager::FileAt(int fileId) {
  std::lock_guard<std::mutex> lock(m_lock);
  LoadListLocked();
  if (fileId < 0 || static_cast<size_t>(fileId) >= m_list.files.size()) return nullptr;
  return &m_list.files[static_cast<size_t>(fileId)];  // the list never changes once loaded
}

// Tells whether the store holds the listed content. A test override decides first, then the
// remembered result, then a full hash. Only a match is remembered, so an incomplete file is
// checked again on each call.
bool Manager::CheckStore(int fileId) {
  const ListFile* f = FileAt(fileId);
  if (!f) return false;
  const int32_t seam = SeamFileState(NormalizeName(f->name));
  if (seam == 3) return true;
  if (seam == 1 || seam == 2) return false;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_verified[static_cast<size_t>(fileId)]) return true;
  }
  // Hashing runs without m_lock, so other calls and the worker are not held up by a large file.
  if (!StoreFileMatches(*f)) return false;
  std::lock_guard<std::mutex> lock(m_lock);
  m_verified[static_cast<size_t>(fileId)] = 1;
  return true;
}

// The test switch picks the course: mode 1 refuses with the set error, mode 2 returns 1 but
// reports failure through the started message, and any other mode starts normally.
int Manager::Start(const char* serverAddress) {
  LogCall(std::string("Start(") + (serverAddress ? serverAddress : "") + ")");
  int32_t mode = 0, repair = 0;
  uint32_t error = 0;
  {
    std::lock_guard<std::mutex> lock(SeamLock());
    mode = GetSeams().startMode;
    error = GetSeams().startError;
    repair = GetSeams().repairOutcome;
  }
  std::lock_guard<std::mutex> lock(m_lock);
  LoadListLocked();
  m_address = serverAddress ? serverAddress : "";
  // A second Start takes over the address but launches nothing and posts no message.
  if (m_started) return 1;
  // The threads below get a copy, so a later SetNotifyWindow does not redirect their messages.
  HWND window = m_window.load();
  if (mode == 1) {
    m_lastError = error;
    // The repair thread stays joinable until Stop joins it, so a repeated Start cannot launch a
    // second one.
    if (error == kNdlsErrorNeedsRepair && !m_repair.joinable()) {
      // The repair reports its progress, then its outcome; a repaired store starts next time.
      m_repair = std::thread([window, repair] {
        PostMessageW(window, kNdlsMsgRepairProgress, 50, 0);
        PostMessageW(window, kNdlsMsgRepairProgress, 100, 0);
        // Outcome 2 leaves the repair at full progress without a final message.
        if (repair == 2) return;
        if (repair == 0) {
          // The mode is cleared before the done message is posted, so a client that calls Start on
          // that message gets a normal start.
          std::lock_guard<std::mutex> seamLock(SeamLock());
          GetSeams().startMode = 0;
        }
        PostMessageW(window, kNdlsMsgRepairDone, repair == 0 ? 1 : 0, 0);
      });
    }
    return 0;
  }
  m_started = true;
  // Must come before the worker is created, because WorkerLoop would otherwise see the old stop
  // flag and end at once.
  m_stop = false;
  m_lastError = mode == 2 ? error : 0;
  if (!m_worker.joinable()) m_worker = std::thread([this] { WorkerLoop(); });
  if (!m_starter.joinable()) {
    const WPARAM ok = mode == 2 ? 0 : 1;
    m_starter = std::thread([window, ok] { PostMessageW(window, kNdlsMsgStarted, ok, 0); });
  }
  return 1;
}

// Call it without m_lock: the worker takes that lock on its way out, and a join under it would
// never return.
void Manager::JoinThreads() {
  if (m_worker.joinable()) m_worker.join();
  if (m_starter.joinable()) m_starter.join();
  if (m_repair.joinable()) m_repair.join();
}

// The flag is set before the event, so a worker woken from its wait sees it. Tasks are marked
// cancelled but stay in the map, and a download requested after a restart gets a new task instead
// of joining an old one.
void Manager::Stop() {
  LogCall("Stop()");
  m_stop = true;
  if (m_wake) SetEvent(m_wake);
  JoinThreads();
  std::lock_guard<std::mutex> lock(m_lock);
  for (auto& [id, task] : m_tasks) task->cancelled = true;
  m_started = false;
}

// Returns -1 for a null or unlisted name. Case and separator style do not matter, as the lookup
// uses the normalized name.
int Manager::GetFileId(const char* name) {
  int id = -1;
  if (name) {
    std::lock_guard<std::mutex> lock(m_lock);
    LoadListLocked();
    auto it = m_ids.find(NormalizeName(name));
    if (it != m_ids.end()) id = it->second;
  }
  LogCall(std::string("GetFileId(") + (name ? name : "") + ")=" + std::to_string(id));
  return id;
}

// `length` holds the room on entry and the bytes read on return, and is zeroed before the other
// checks so that a failure reports 0. With 100 bytes on disk, offset 90 and room for 20, it
// returns 1 with length 10. At or past the end it returns 1 with length 0.
int Manager::ReadFile(int fileId, uint32_t offset, void* buffer, uint32_t* length) {
  LogCall("ReadFile(" + std::to_string(fileId) + "," + std::to_string(offset) + "," +
          std::to_string(length ? *length : 0) + ")");
  const ListFile* f = FileAt(fileId);
  if (!length) return 0;
  const uint32_t wanted = *length;
  *length = 0;
  if (!f || !buffer) return 0;
  HANDLE h = OpenRead(StorePath(f->name));
  if (h == INVALID_HANDLE_VALUE) return 0;
  LARGE_INTEGER at{};
  at.QuadPart = offset;
  DWORD got = 0;
  const bool ok = SetFilePointerEx(h, at, nullptr, FILE_BEGIN) && ::ReadFile(h, buffer, wanted, &got, nullptr);
  CloseHandle(h);
  if (!ok) return 0;
  *length = got;
  return 1;
}

// Answers from the list, so the size is known before the file is in the store.
int Manager::GetFileSize(int fileId, uint32_t* size) {
  LogCall("GetFileSize(" + std::to_string(fileId) + ")");
  const ListFile* f = FileAt(fileId);
  if (!f || !size) return 0;
  *size = f->size;
  return 1;
}

int Manager::IsFileComplete(int fileId) {
  const int complete = CheckStore(fileId) ? 1 : 0;
  LogCall("IsFileComplete(" + std::to_string(fileId) + ")=" + std::to_string(complete));
  return complete;
}

// Returns a task id, or -1 when the file is not listed or the manager is not started. The value of
// `extra` goes to the call log alone.
int Manager::StartDownload(int fileId, HWND window, int priority, int extra) {
  int id = -1;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    LoadListLocked();
    const bool listed = fileId >= 0 && static_cast<size_t>(fileId) < m_list.files.size();
    if (listed && m_started) {
      // One file has at most one live task. A new request joins it and can only make it more
      // urgent: with priority 5 running and 2 requested, the same id comes back at 2. Messages
      // still go to the first caller's window.
      for (auto& [taskId, task] : m_tasks) {
        if (task->file == fileId && task->status == kNdlsTaskRunning && !task->cancelled) {
          task->priority = std::min(task->priority, priority);
          id = taskId;
          break;
        }
      }
      if (id == -1) {
        auto task = std::make_shared<Task>();
        task->id = id = m_nextTask++;
        task->file = fileId;
        task->priority = priority;
        task->window = window;
        m_tasks[id] = task;
      }
    }
  }
  // Signalled after m_lock is released, so the woken worker can take the lock right away.
  if (id != -1 && m_wake) SetEvent(m_wake);
  LogCall("StartDownload(" + std::to_string(fileId) + "," + std::to_string(priority) + "," + std::to_string(extra) +
          ")=" + std::to_string(id));
  return id;
}

// Erasing the task does not free it under a running Download, which holds its own shared pointer.
// The flag tells that download to stop and delete its temporary file.
void Manager::CancelTask(int taskId) {
  LogCall("CancelTask(" + std::to_string(taskId) + ")");
  std::lock_guard<std::mutex> lock(m_lock);
  auto it = m_tasks.find(taskId);
  if (it == m_tasks.end()) return;
  it->second->cancelled = true;
  m_tasks.erase(it);
}

// Fills a fixed record: name at offset 0, listed size at 256, bytes received at 260 and status at
// 272, with zeros elsewhere. Works for finished tasks too, until CancelTask removes them.
int Manager::GetTaskInfo(int taskId, void* info) {
  LogCall("GetTaskInfo(" + std::to_string(taskId) + ")");
  if (!info) return 0;
  std::lock_guard<std::mutex> lock(m_lock);
  auto it = m_tasks.find(taskId);
  if (it == m_tasks.end()) return 0;
  const Task& t = *it->second;
  const ListFile& f = m_list.files[static_cast<size_t>(t.file)];
  auto* p = static_cast<uint8_t*>(info);
  std::memset(p, 0, kNdlsTaskInfoSize);
  // At most 255 bytes are copied, so the zero byte before offset 256 ends the name.
  std::memcpy(p, f.name.data(), std::min(f.name.size(), kMaxNameBytes));
  PutU32(p + 256, f.size);
  PutU32(p + 260, t.received);
  PutU32(p + 272, t.status);
  return 1;
}

// Sets the priority in either direction, unlike a repeated StartDownload. It affects which task is
// picked next and does not interrupt the one being copied.
void Manager::SetTaskPriority(int taskId, int priority, int flag) {
  LogCall("SetTaskPriority(" + std::to_string(taskId) + "," + std::to_string(priority) + "," + std::to_string(flag) +
          ")");
  std::lock_guard<std::mutex> lock(m_lock);
  auto it = m_tasks.find(taskId);
  if (it != m_tasks.end()) it->second->priority = priority;
}

uint32_t Manager::GetLastError(int a, int b) {
  LogCall("GetLastError(" + std::to_string(a) + "," + std::to_string(b) + ")");
  std::lock_guard<std::mutex> lock(m_lock);
  return m_lastError;
}

uint32_t Manager::GetRateA() {
  {
    // A test value of 0 or more replaces the measured rate.
    std::lock_guard<std::mutex> lock(SeamLock());
    if (GetSeams().rateA >= 0) return static_cast<uint32_t>(GetSeams().rateA);
  }
  std::lock_guard<std::mutex> lock(m_lock);
  // A rate is stale once nothing arrived for two seconds.
  if (!m_transferred || GetTickCount() - m_lastTransfer > 2000) return 0;
  return m_rate;
}

uint32_t Manager::GetRateB() {
  std::lock_guard<std::mutex> lock(SeamLock());
  return GetSeams().rateB >= 0 ? static_cast<uint32_t>(GetSeams().rateB) : 0;
}

void Manager::SetAccount(const char* decimalText) {
  LogCall(std::string("SetAccount(") + (decimalText ? decimalText : "") + ")");
  std::lock_guard<std::mutex> lock(m_lock);
  m_account = decimalText ? decimalText : "";
}

void Manager::SetNotifyWindow(HWND window) {
  LogCall("SetNotifyWindow()");
  m_window = window;
}

// A null buffer asks for the number of packages; otherwise the result is the number of records
// filled. Filling runs CheckStore on each listed file, so the first call may hash the whole store.
int Manager::ListPackages(void* buffer, int capacity, int kind) {
  std::vector<uint64_t> present, total;
  std::vector<std::string> names;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    LoadListLocked();
    names = m_list.packages;
  }
  present.assign(names.size(), 0);
  total.assign(names.size(), 0);
  const int count = static_cast<int>(names.size());
  int filled = 0;
  if (buffer && capacity > 0) {
    for (size_t i = 0;; ++i) {
      const ListFile* f = FileAt(static_cast<int>(i));
      if (!f) break;
      total[f->package] += f->size;
      // For a package with files of 300 and 200 bytes of which only the first is complete, present
      // becomes 300 and total 500.
      if (CheckStore(static_cast<int>(i))) present[f->package] += f->size;
    }
    filled = std::min(capacity, count);
    auto* p = static_cast<uint8_t*>(buffer);
    for (int i = 0; i < filled; ++i, p += kNdlsPackageInfoSize) {
      std::memset(p, 0, kNdlsPackageInfoSize);
      const std::string& n = names[static_cast<size_t>(i)];
      std::memcpy(p, n.data(), std::min(n.size(), kPackageNameBytes - 1));
      // The bytes present go to offset 1048 and the package's full size to 1056, both as 64-bit
      // values.
      PutU64(p + 1048, present[static_cast<size_t>(i)]);
      PutU64(p + 1056, total[static_cast<size_t>(i)]);
    }
  }
  const int result = buffer ? filled : count;
  LogCall("ListPackages(" + std::to_string(capacity) + "," + std::to_string(kind) + ")=" + std::to_string(result));
  return result;
}

void Manager::SetSpeedLimitA(int value) {
  LogCall("SetSpeedLimitA(" + std::to_string(value) + ")");
  m_limitA = value;
}

void Manager::SetSpeedLimitB(int value) {
  LogCall("SetSpeedLimitB(" + std::to_string(value) + ")");
  m_limitB = value;
}

void Manager::SetSpeedMode(int zero, int mode) {
  LogCall("SetSpeedMode(" + std::to_string(zero) + "," + std::to_string(mode) + ")");
  m_mode = mode;
}

// ---- downloads

void Manager::WorkerLoop() {
  while (!m_stop) {
    std::shared_ptr<Task> next;
    {
      std::lock_guard<std::mutex> lock(m_lock);
      for (auto& [id, task] : m_tasks) {
        if (task->status != kNdlsTaskRunning || task->cancelled) continue;
        // Takes SeamLock while m_lock is held, which fixes the order of the two locks. A task held
        // back here is passed over, not ended.
        if (SeamFileState(NormalizeName(m_list.files[static_cast<size_t>(task->file)].name)) == 1) continue;
        // The lowest number wins, and on a tie the task met first is kept.
        if (!next || task->priority < next->priority) next = task;
      }
    }
    if (!next) {
      // The timeout lets a task held back by a test switch start soon after the switch changes,
      // since changing it sets no event.
      WaitForSingleObject(m_wake, 20);
      continue;
    }
    // Runs without m_lock, which Download takes itself for short steps. Callers can query and
    // cancel meanwhile.
    Download(next);
  }
}

void Manager::Finish(const std::shared_ptr<Task>& task, uint32_t status) {
  {
    std::lock_guard<std::mutex> lock(m_lock);
    if (task->cancelled) return;  // a cancelled task reports nothing
    // Stored before the messages are posted, so a window that calls GetTaskInfo on receiving them
    // reads the final status.
    task->status = status;
  }
  PostMessageW(task->window, kNdlsMsgTaskEnded, static_cast<WPARAM>(task->id), 0);
  PostMessageW(task->window, kNdlsMsgTasksChanged, 0, 0);
}

// Measures the rate over windows of at least one second. After a pause of more than two seconds a
// new window starts, so idle time does not lower the figure. Unsigned tick subtraction stays right
// when the tick count wraps.
void Manager::CountBytes(uint32_t bytes) {
  std::lock_guard<std::mutex> lock(m_lock);
  const DWORD now = GetTickCount();
  if (!m_transferred || now - m_lastTransfer > 2000) {
    m_rateWindowStart = now;
    m_rateWindowBytes = 0;
  }
  m_transferred = true;
  m_lastTransfer = now;
  m_rateWindowBytes += bytes;
  const DWORD elapsed = now - m_rateWindowStart;
  if (elapsed >= 1000) {
    // 50000 bytes in 1250 ms give 40000 bytes per second.
    m_rate = static_cast<uint32_t>(std::min<uint64_t>(m_rateWindowBytes * 1000 / elapsed, 0xFFFFFFFFu));
    m_rateWindowStart = now;
    m_rateWindowBytes = 0;
  }
}

int Manager::SpeedLimit() const {
  const int a = m_limitA, b = m_limitB;
  // With both limits set, the smaller holds: 300 and 200 give 200. With one set, max picks it: 300
  // and 0 give 300. A result of 0 means unlimited.
  const int limit = a > 0 && b > 0 ? std::min(a, b) : std::max(a, b);
  return limit > 0 ? limit : 0;
}

// Waits as long as the bytes should take at the limit, counted in units of 1024 bytes per second.
// At limit 300, 16384 bytes owe 53333 microseconds: it waits 53 ms and carries 333 over to the
// next call, so rounding does not add up.
void Manager::Throttle(uint32_t bytes, uint64_t& owedMicros) {
  const int limit = SpeedLimit();
  if (limit <= 0) return;
  owedMicros += static_cast<uint64_t>(bytes) * 1000000u / (static_cast<uint64_t>(limit) * 1024u);
  if (owedMicros >= 1000) {
    // Under a test's fake clock the throttle's wait moves that clock (a worker's sleep does not).
    if (platform::test::IsFakeClock())
      platform::test::AdvanceClock(static_cast<uint32_t>(owedMicros / 1000));
    else
      Sleep(static_cast<DWORD>(owedMicros / 1000));
    owedMicros %= 1000;
  }
}

// Copies one file from the server folder into the store on the worker thread. A file already
// complete is reported as finished without copying.
void Manager::Download(const std::shared_ptr<Task>& task) {
  const ListFile* f = FileAt(task->file);
  if (!f) return Finish(task, kNdlsTaskBadData);
  const int32_t seam = SeamFileState(NormalizeName(f->name));
  if (seam == 2) return Finish(task, kNdlsTaskBadData);
  if (CheckStore(task->file)) {
    std::lock_guard<std::mutex> lock(m_lock);
    task->received = f->size;
  } else {
    const char* server = std::getenv("GE_NDLS_SERVER");
    HANDLE in = server && *server ? OpenRead(std::string(server) + "\\" + f->name) : INVALID_HANDLE_VALUE;
    if (in == INVALID_HANDLE_VALUE) return Finish(task, kNdlsTaskNotOnServer);
    // Written under a temporary name and renamed once whole and checked.
    const std::string final = StorePath(f->name);
    const std::string temp = final + ".part";
    EnsureFolders(final);
    HANDLE out = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) {
      CloseHandle(in);
      return Finish(task, kNdlsTaskBadData);
    }
    {
      std::lock_guard<std::mutex> lock(m_lock);
      // The store copy counts as unverified until the new one has been checked and renamed.
      m_verified[static_cast<size_t>(task->file)] = 0;
      task->received = 0;
    }
    Md5 md5;
    std::vector<uint8_t> buf(kChunk);
    uint64_t copied = 0, owedMicros = 0;
    bool ok = true;
    for (;;) {
      if (task->cancelled || m_stop) {
        ok = false;
        break;
      }
      // Read again for each chunk, so a changed limit takes effect during a download.
      const int limit = SpeedLimit();
      // About a tenth of a second of data, which keeps the waits short and cancelling prompt.
      // Limit 100 gives 10240 bytes, limit 1 is raised to 1024 and limit 200 is cut to 16384.
      const uint32_t chunk = limit > 0 ? std::clamp<uint32_t>(static_cast<uint32_t>(limit) * 1024u / 10u, 1024u, kChunk)
                                       : kChunk;
      DWORD got = 0, put = 0;
      if (!::ReadFile(in, buf.data(), chunk, &got, nullptr)) {
        ok = false;
        break;
      }
      if (got == 0) break;
      // Also stops as soon as the server's file proves longer than listed. The digest does not get
      // this chunk, so the check below refuses the file even if the counted bytes equal the listed
      // size.
      if (!WriteFile(out, buf.data(), got, &put, nullptr) || put != got || copied + got > f->size) {
        copied += got;
        break;  // checked below
      }
      md5.Update(buf.data(), got);
      copied += got;
      {
        std::lock_guard<std::mutex> lock(m_lock);
        task->received = static_cast<uint32_t>(copied);
      }
      CountBytes(got);
      Throttle(got, owedMicros);
    }
    // Both handles are closed before the rename, as the temporary file was opened without sharing.
    CloseHandle(in);
    CloseHandle(out);
    uint8_t digest[16];
    md5.Final(digest);
    if (!ok) {
      DeleteFileA(temp.c_str());
      return;  // cancelled or stopped: nothing is reported
    }
    // The rename comes last in the condition, so a file of wrong size or digest never replaces the
    // one in the store.
    if (copied != f->size || std::memcmp(digest, f->md5, 16) != 0 ||
        !MoveFileExA(temp.c_str(), final.c_str(), MOVEFILE_REPLACE_EXISTING)) {
      DeleteFileA(temp.c_str());
      return Finish(task, kNdlsTaskBadData);
    }
    // This lock ends with the block, before Finish takes m_lock again. Marking the file verified
    // here spares CheckStore another hash.
    std::lock_guard<std::mutex> lock(m_lock);
    m_verified[static_cast<size_t>(task->file)] = 1;
  }
  Finish(task, kNdlsTaskFinished);
}

}  // namespace ndls
