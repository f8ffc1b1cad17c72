/*
 * Turns requests for missing game files into downloads by an external library and serves finished
 * files to the file system. Init loads and starts the library; its window messages then reach
 * HandleWindowMessage, which settles the start state and records how tasks end. QueryFile answers
 * from a table keyed by normalised name and, when asked, starts a download or queues it while the
 * start is pending; ProcessPending later empties that queue. m_lock guards table and queue and is
 * released before waiting file states are told. Opened files keep a plain pointer to the resource
 * manager, so it must outlive them.
 */
#include "engine/fs/ndls/GeFileMgrNdls.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/fs/ndls/GeFileStateMgrNdls.h"
#include "engine/fs/ndls/GeFileSyncService.h"
#include "base/GeGbk.h"
#include "engine/util/GeLog.h"
#include "platform/ndls/NdlsFileList.h"
#include "platform/ndls/ndls.h"

namespace {

// The download server the library fetches from.
constexpr const char* kNdlsServerAddress = "http://download.mochuan.local/micro/";
constexpr const char* kNdlsClientIni = "ndls\\ndlsclient.ini";
constexpr DWORD kRepairWaitMs = 30000;

// Not owned here and null until installed, so each use tests it first.
GeNdlsReporter* g_ndlsReporter = nullptr;

uint32_t LoadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

uint64_t LoadU64(const uint8_t* p) { return LoadU32(p) | (static_cast<uint64_t>(LoadU32(p + 4)) << 32); }

// Table keys and library lookups both use this form; a raw spelling would miss the existing
// record.
std::string Normalized(const std::string& name) {
  std::string n = name;
  NormalizeFileName(n);
  return n;
}

// Clears the read-only attribute of the store file "ndls\NDLSFileList.ini" names, so that the
// library can rewrite it. A name that is not a plain file name is ignored.
void UnlockStoreFile() {
  char name[1024] = {};
  GetPrivateProfileStringA("FileItem0", "FileName", ndls::kListFileName, name, sizeof name, ndls::kListIni);
  if (!GbkIsPlainFileName(name)) return;
  const std::string path = std::string(ndls::kStoreFolder) + name;
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    SetFileAttributesA(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
}

}  // namespace

void InstallNdlsReporter(GeNdlsReporter* reporter) { g_ndlsReporter = reporter; }

bool WaitNdlsRepair() {
  const DWORD start = GetTickCount();
  // Unsigned subtraction keeps the elapsed time right even when the tick count wraps to 0 during
  // the wait.
  while (GetTickCount() - start < kRepairWaitMs + 1) {
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      Sleep(100);
      continue;
    }
    // The end message is taken here and not dispatched, so the window procedure does not see it;
    // progress messages are printed and still dispatched.
    if (msg.message == kNdlsMsgRepairDone) {
      if (msg.wParam == 0) return false;
      std::fputs("repair sucess\n", stdout);
      std::fflush(stdout);
      return true;
    }
    if (msg.message == kNdlsMsgRepairProgress) {
      std::printf("repair progress %u\n", static_cast<unsigned>(msg.wParam));
      std::fflush(stdout);
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return false;
}

// ---- GeFileMgrNdls

GeFileMgrNdls::GeFileMgrNdls() = default;

GeFileMgrNdls::~GeFileMgrNdls() { Release(); }

CFileState* GeFileMgrNdls::NewFileState() { return new CFileState(this); }

bool GeFileMgrNdls::Init(HWND window) {
  NdlsDependencyTables::Load();
  m_window = window;
  UnlockStoreFile();
  // Only from the program's own folder.
  const std::string folder = GetExeFolder();
  // A missing folder or library fails without a box; only a library that loads and then fails to
  // start shows one.
  if (folder.empty()) return false;
  m_library = LoadLibraryA((folder + "ndls\\ndls.dll").c_str());
  if (!m_library) return false;
  if (StartLibrary(window)) return true;
  MessageBoxA(window,
              "由于《墨川行记》数据损坏或者数据不完整，《墨川行记》微端版本未能正常启动，请重试或者去官网重新下载。",
              "墨川行记错误提示", MB_OK | MB_ICONWARNING);
  Release();
  return false;
}

// Gets the manager from the library and starts it, with one second attempt if the first asks for
// repair and the repair succeeds. On false it leaves the library and manager in place; Init then
// calls Release.
bool GeFileMgrNdls::StartLibrary(HWND window) {
  auto get = reinterpret_cast<NdlsGetResourceManagerFn>(
      reinterpret_cast<void (*)()>(GetProcAddress(m_library, "GetResourceManagerII")));
  // Looked up before the manager is created, so that Release can hand it back on every later
  // failure path.
  m_releaseManager = reinterpret_cast<NdlsReleaseResourceManagerFn>(
      reinterpret_cast<void (*)()>(GetProcAddress(m_library, "ReleaseResourceManagerII")));
  m_manager = get ? get() : nullptr;
  if (!m_manager) return false;
  m_manager->SetNotifyWindow(window);
  if (m_manager->Start(kNdlsServerAddress)) return true;
  m_errorCode = m_manager->GetLastError(0, 0);
  if (m_errorCode != kNdlsErrorNeedsRepair || !WaitNdlsRepair()) return false;
  // The first, failed start is stopped and the window set again before the manager is started
  // anew.
  m_manager->Stop();
  m_manager->SetNotifyWindow(window);
  return m_manager->Start(kNdlsServerAddress) != 0;
}

// The order matters: the manager's code lives in the library, so it is stopped and released before
// FreeLibrary. The pointers are cleared, which makes a second call, such as the destructor's after
// a failed Init, do nothing.
void GeFileMgrNdls::Release() {
  if (m_manager) {
    m_manager->Stop();
    if (m_releaseManager) m_releaseManager(m_manager);
  }
  m_manager = nullptr;
  m_releaseManager = nullptr;
  if (m_library) FreeLibrary(m_library);
  m_library = nullptr;
}

void GeFileMgrNdls::SetAccount(const char* decimalText) {
  if (m_manager && decimalText) m_manager->SetAccount(decimalText);
}

int32_t GeFileMgrNdls::QueryFile(const std::string& spelled, int32_t priority, int32_t* outTask, bool request) {
  if (!m_manager) return kStateUnavailable;
  const std::string name = Normalized(spelled);  // the caller's text stays as it was
  VrkCriticalSectionLock lock(&m_lock);
  auto it = m_table.find(name);
  // Any settled state is answered from the table without asking the library. Queued is also the
  // default of a new record, so such a name falls through and is looked up again.
  if (it != m_table.end() && it->second.state != kStateQueued) {
    Record& r = it->second;
    if (outTask) *outTask = r.task;
    // A smaller number is the more urgent: a task at 100 asked for again at 50 moves to 50, while
    // a request at 200 changes nothing.
    if (r.state == kStateDownloading && priority < r.priority) {
      r.priority = priority;
      m_manager->SetTaskPriority(r.task, priority, 1);
    }
    return r.state;
  }
  const int32_t fileId = m_manager->GetFileId(name.c_str());
  if (fileId != -1) {
    // This creates the record in the queued state. A mere query that returns below leaves it so,
    // and a later call with request set can still start the download.
    Record& r = m_table[name];
    r.file = fileId;
    if (m_manager->IsFileComplete(fileId) == 1) {
      r.state = kStatePresent;
      return kStatePresent;
    }
    // Once everything counts as downloaded no new task is started, and an incomplete file ends as
    // unavailable.
    if (!m_allDownloaded) {
      if (!request) return kStateUnavailable;
      switch (m_startState.load()) {
        case kStarting:
          // The library cannot take tasks yet. ProcessPending issues this entry once the started
          // message has set the state to running.
          m_queue.push_back({name, priority, -1});
          r.state = kStateQueued;
          return kStateQueued;
        case kRunning: {
          const int32_t task = m_manager->StartDownload(fileId, m_window, priority, -1);
          r.task = task;
          r.priority = priority;
          if (task != -1) {
            if (outTask) *outTask = task;
            r.state = kStateDownloading;
            return kStateDownloading;
          }
          break;
        }
        case kStartFailed:
          break;
        default:
          return kStateUnavailable;
      }
    }
  }
  // Reached for a name the library does not know, a refused task or a failed start. The answer is
  // stored, so later queries return it at once until the record is changed or CancelTask erases
  // it.
  m_table[name].state = kStateUnavailable;
  return kStateUnavailable;
}

bool GeFileMgrNdls::IsPresent(const std::string& name) {
  return QueryFile(name, kDefaultPriority, nullptr, false) == kStatePresent;
}

GeFile* GeFileMgrNdls::OpenFile(const std::string& name, int mode) {
  if (!m_manager || mode != 0) return nullptr;
  // The pointer deletes the file object if Open fails; on success the caller takes ownership.
  auto file = std::make_unique<GeFileNdlsImplII>(m_manager, Normalized(name));
  return file->Open(mode) ? file.release() : nullptr;
}

bool GeFileMgrNdls::GetFileSize(const std::string& name, uint32_t& size) {
  if (!m_manager) return false;
  const int32_t id = m_manager->GetFileId(Normalized(name).c_str());
  uint32_t value = 0;
  // The caller's size is written only on success.
  if (id == -1 || !m_manager->GetFileSize(id, &value)) return false;
  size = value;
  return true;
}

void GeFileMgrNdls::CancelTask(int32_t task, const std::string& name) {
  if (m_manager) m_manager->CancelTask(task);
  VrkCriticalSectionLock lock(&m_lock);
  // With the record gone, the next QueryFile for this name asks the library afresh.
  m_table.erase(Normalized(name));
}

void GeFileMgrNdls::SetTaskPriority(int32_t task, int32_t priority) {
  if (m_manager) m_manager->SetTaskPriority(task, priority, 1);
}

bool GeFileMgrNdls::GetTaskProgress(int32_t task, uint32_t& total, uint32_t& received) {
  if (!m_manager) return false;
  uint8_t info[kNdlsTaskInfoSize] = {};
  if (!m_manager->GetTaskInfo(task, info)) return false;
  // The task record holds the name in its first 256 bytes, then the total at 256 and the received
  // count at 260, both little-endian.
  total = LoadU32(info + 256);
  received = LoadU32(info + 260);
  return true;
}

void GeFileMgrNdls::SetSpeedLimit(int32_t value) {
  if (!m_manager) return;
  m_manager->SetSpeedLimitA(value);
  m_manager->SetSpeedLimitB(value);
}

void GeFileMgrNdls::SetSpeedMode(int32_t mode) {
  if (m_manager) m_manager->SetSpeedMode(0, mode);
}

uint32_t GeFileMgrNdls::GetRateA() { return m_manager ? m_manager->GetRateA() : 0; }
uint32_t GeFileMgrNdls::GetRateB() { return m_manager ? m_manager->GetRateB() : 0; }

// Adds up the bytes present over all listed packages. The first library call only counts them, the
// second fills the buffer. A package with 500 of 800 bytes adds 500 and clears allPresent; with no
// packages, allPresent stays true and count is 0, so callers must look at both.
uint64_t GeFileMgrNdls::SumPackages(bool& allPresent, int& count) {
  allPresent = true;
  count = 0;
  if (!m_manager) return 0;
  const int listed = std::clamp(m_manager->ListPackages(nullptr, 1, 3), 0, kMaxPackages);
  if (listed == 0) return 0;
  std::vector<uint8_t> records(static_cast<size_t>(listed) * kNdlsPackageInfoSize);
  // Clamped again to the size of the buffer, since the second call may report a different number.
  count = std::clamp(m_manager->ListPackages(records.data(), listed, 3), 0, listed);
  uint64_t present = 0;
  for (int i = 0; i < count; ++i) {
    const uint8_t* p = records.data() + static_cast<size_t>(i) * kNdlsPackageInfoSize;
    const uint64_t have = LoadU64(p + 1048), total = LoadU64(p + 1056);
    present += have;
    if (have < total) allPresent = false;
  }
  return present;
}

LRESULT GeFileMgrNdls::HandleWindowMessage(UINT message, WPARAM wParam, LPARAM) {
  if (!m_manager) return 0;
  switch (message) {
    case kNdlsMsgTaskEnded: {
      const auto task = static_cast<int32_t>(wParam);
      uint8_t info[kNdlsTaskInfoSize] = {};
      // A task the library no longer knows names no file.
      if (!m_manager->GetTaskInfo(task, info)) break;
      // The length is bounded because a name filling all 256 bytes has no terminator.
      const std::string name(reinterpret_cast<const char*>(info),
                             strnlen(reinterpret_cast<const char*>(info), 256));
      const uint32_t status = LoadU32(info + 272);
      if (status != kNdlsTaskNoChange) {
        const int32_t state = status == kNdlsTaskFinished                           ? kStatePresent
                              : status == kNdlsTaskNotOnServer || status == kNdlsTaskBadData ? kStateFailed
                                                                                             : kStateFailedOther;
        {
          // The table is updated before the waiters are told, so a query made after their change
          // sees the same state. The inner scope drops the lock before that call.
          VrkCriticalSectionLock lock(&m_lock);
          m_table[Normalized(name)].state = state;
        }
        CFileState::SetWaitersState(task, state);
      }
      GeFileSyncService::Instance()->OnFileArrived(name, status == kNdlsTaskFinished);
      break;
    }
    case kNdlsMsgStarted:
      if (m_startState != kStarting) break;  // decided once
      if (wParam) {
        m_startState = kRunning;
        bool allPresent = false;
        int count = 0;
        const uint64_t present = SumPackages(allPresent, count);
        if (g_ndlsReporter) g_ndlsReporter->SetTotalSize(present);
      } else {
        m_startState = kStartFailed;
        // Kept for ProcessPending, which logs it on its next call.
        m_errorCode = m_manager->GetLastError(0, 0);
        if (g_ndlsReporter) g_ndlsReporter->ReportStartFailure(m_errorCode);
      }
      break;
    case kNdlsMsgTasksChanged: {
      // Task ids are gathered under the lock and the waiters told after it, so CFileState is not
      // called with the table locked.
      std::vector<int32_t> failedTasks;
      {
        VrkCriticalSectionLock lock(&m_lock);
        for (const auto& [name, r] : m_table) {
          if (r.state == kStateFailed || r.state == kStateFailedOther) failedTasks.push_back(r.task);
        }
      }
      for (int32_t task : failedTasks) CFileState::SetWaitersState(task, kStateQueued);
      break;
    }
    default:
      break;
  }
  return 0;
}

void GeFileMgrNdls::ProcessPending(float) {
  // Comes before the manager test, so an error from a failed Init is still logged after Release
  // has cleared the manager.
  if (m_errorCode != 0) {
    // The library's code picks the text; the text is logged as it stands.
    char key[16];
    std::snprintf(key, sizeof key, "%u", static_cast<unsigned>(m_errorCode & 0x01111111u));
    char text[1024] = {};
    GetPrivateProfileStringA("ErrMsg", key, "Error!", text, sizeof text, kNdlsClientIni);
    g_logNdls.Write(GE_LOG_ERROR, text);
    m_errorCode = 0;
  }
  if (!m_manager || m_startState != kRunning) return;
  std::vector<QueuedRequest> queue;
  {
    VrkCriticalSectionLock lock(&m_lock);
    // The swap empties the shared queue in one step, and the library calls below run without the
    // lock. Requests made meanwhile start directly, as the state is already running.
    queue.swap(m_queue);
  }
  for (const QueuedRequest& q : queue) {
    const int32_t fileId = m_manager->GetFileId(q.name.c_str());
    const int32_t task = m_manager->StartDownload(fileId, m_window, q.priority, q.extra);
    const int32_t state = task != -1 ? kStateDownloading : kStateUnavailable;
    {
      VrkCriticalSectionLock lock(&m_lock);
      Record& r = m_table[q.name];
      r.task = task;
      r.priority = q.priority;
      r.state = state;
    }
    // The record is stored first; the file states waiting under this name then receive the task id
    // and state. A task of -1 gives them unavailable.
    CFileState::TakeQueuedWaiters(q.name, task, state);
  }
}

void GeFileMgrNdls::Update() {
  // The flag is never cleared here, so after it is set sampling ends and the average rate keeps
  // its last value.
  if (m_allDownloaded) return;
  if (m_startState != kRunning) return;
  bool allPresent = false;
  int count = 0;
  SumPackages(allPresent, count);
  // An empty package list counts as everything downloaded.
  if (count == 0 || allPresent) {
    m_allDownloaded = true;
    if (g_ndlsReporter) g_ndlsReporter->MarkAllDownloaded();
  }
  const uint32_t sample = GetRateA() + GetRateB();
  m_rateSamples.push_back(sample);
  // The average covers the last ten samples at most; samples of 100, 200 and 300 give 200.
  if (m_rateSamples.size() > 10) m_rateSamples.pop_front();
  uint64_t sum = 0;
  for (uint32_t s : m_rateSamples) sum += s;
  m_averageRate = static_cast<uint32_t>(sum / m_rateSamples.size());
}

bool GeFileMgrNdls::GetRecord(const std::string& name, Record& out) {
  VrkCriticalSectionLock lock(&m_lock);
  auto it = m_table.find(Normalized(name));
  if (it == m_table.end()) return false;
  // A copy is handed out, because the record itself may change or vanish once the lock is
  // released.
  out = it->second;
  return true;
}

size_t GeFileMgrNdls::GetQueuedCount() {
  VrkCriticalSectionLock lock(&m_lock);
  return m_queue.size();
}

// ---- GeFileSourceNdls

bool GeFileSourceNdls::Exists(const std::string& name) { return GeFileMgrNdls::Instance()->IsPresent(name); }

GeFile* GeFileSourceNdls::Open(const std::string& name, int mode) {
  return GeFileMgrNdls::Instance()->OpenFile(name, mode);
}

namespace {
std::unique_ptr<GeFileSource> MakeNdlsSource() { return std::make_unique<GeFileSourceNdls>(); }
}  // namespace

void InstallNdlsFileSource() { GeFileSystem::SetNdlsSourceFactory(&MakeNdlsSource); }

// ---- GeFileNdlsImplII

GeFileNdlsImplII::GeFileNdlsImplII(NdlsResourceManager* manager, std::string name)
    : m_manager(manager), m_name(std::move(name)) {}

bool GeFileNdlsImplII::Open(int mode) {
  m_mode = mode;
  if (!m_manager) return false;
  m_fileId = m_manager->GetFileId(m_name.c_str());
  if (m_fileId == -1 || !m_manager->IsFileComplete(m_fileId)) return false;
  uint32_t size = 0;
  if (!m_manager->GetFileSize(m_fileId, &size)) return false;
  m_size = size;
  return true;
}

int GeFileNdlsImplII::Seek(int origin, int32_t offset) {
  int64_t target;
  if (origin == 0) {
    target = offset;
  } else if (origin == 1) {
    target = static_cast<int64_t>(m_position) + offset;
  } else if (origin == 2) {
    // From the end, the offset counts backwards: size 1000 with offset 10 gives 990, and a
    // negative offset is refused. The 64-bit target keeps the sums from wrapping before the range
    // check.
    target = static_cast<int64_t>(m_size) - offset;
  } else {
    return -1;
  }
  if (target < 0 || target > static_cast<int64_t>(m_size)) return -1;
  m_position = static_cast<uint32_t>(target);
  return 0;
}

// The block must start inside the file, or the subtraction below wraps; Read ensures this with its
// range check.
bool GeFileNdlsImplII::LoadBlock(uint32_t block) {
  if (m_cachedBlock == block) return true;
  // Forgotten before the read, since a failed read may leave the buffer partly overwritten.
  m_cachedBlock = -1;
  const uint64_t start = static_cast<uint64_t>(block) * kBlockSize;
  // The last block may be short: in a file of 40000 bytes, block 1 starts at 32768 and holds 7232.
  const auto wanted = static_cast<uint32_t>(std::min<uint64_t>(kBlockSize, m_size - start));
  uint32_t got = wanted;
  // Only a whole block is kept.
  if (!m_manager->ReadFile(m_fileId, static_cast<uint32_t>(start), m_cache.get(), &got) || got != wanted)
    return false;
  m_cachedBlock = block;
  return true;
}

// All or nothing: the result is length or 0, a range past the end is refused rather than
// shortened, and the position moves only on success.
uint32_t GeFileNdlsImplII::Read(void* buffer, uint32_t length) {
  if (!m_manager || !buffer || length == 0 || static_cast<uint64_t>(m_position) + length > m_size) return 0;
  if (!m_cache) m_cache = std::make_unique<uint8_t[]>(kBlockSize);
  // Large reads and whole-file reads go straight into the caller's buffer and leave the cached
  // block alone. If one fails, that buffer may be partly written.
  if (length >= kBlockSize || length == m_size) {
    uint32_t got = length;
    if (!m_manager->ReadFile(m_fileId, m_position, buffer, &got) || got != length) return 0;
  } else {
    const uint32_t first = m_position / kBlockSize;
    const uint32_t offset = m_position % kBlockSize;
    if (offset + length <= kBlockSize) {
      if (!LoadBlock(first)) return 0;
      std::memcpy(buffer, m_cache.get() + offset, length);
    } else {
      // Two blocks: gathered aside, so a failed load leaves the destination as it was.
      std::vector<uint8_t> gathered(length);
      // Less than a block is wanted here, so two blocks suffice. At position 32000 a read of 1000
      // takes 768 bytes from block 0 and 232 from the start of block 1.
      const uint32_t head = kBlockSize - offset;
      if (!LoadBlock(first)) return 0;
      std::memcpy(gathered.data(), m_cache.get() + offset, head);
      if (!LoadBlock(first + 1)) return 0;
      std::memcpy(gathered.data() + head, m_cache.get(), length - head);
      std::memcpy(buffer, gathered.data(), length);
    }
  }
  m_position += length;
  return length;
}
