// The download glue: loads the download library "ndls\ndls.dll", starts it with the main window
// as the receiver of its messages (20587 task ended, 20589 started, 20595 tasks changed, 20591/
// 20592 repair), keeps every file's download state, turns requests into download tasks, samples
// the download rate; GeFileSourceNdls serves level 0 of the file system from the library's store.
#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/fs/GeFileSystem.h"
#include "engine/fs/VrkCriticalSection.h"
#include "engine/fs/ndls/GeNdlsReporter.h"
#include "engine/util/TSingleton.h"
#include "platform/win32/wintypes.h"

class CFileState;
class NdlsResourceManager;

class GeFileMgrNdls : public TSingleton<GeFileMgrNdls> {
public:
  // File states of the table and of CFileState.
  enum : int32_t {
    kStateQueued = 0,  // queued, or not requested
    kStatePresent = 1,
    kStateUnavailable = 2,
    kStateDownloading = 3,
    kStateFailed = 4,
    kStateFailedOther = 5,
  };
  // Start states.
  enum : int32_t { kStarting = 0, kRunning = 1, kStartFailed = 2 };
  static constexpr int32_t kDefaultPriority = 100;
  // Packages listed at most (the library's count is clamped to this).
  static constexpr int kMaxPackages = 4096;

  struct Record {
    int32_t state = kStateQueued;
    int32_t priority = kDefaultPriority;
    int32_t task = -1;
    int32_t file = -1;
  };

  ~GeFileMgrNdls() override;
  // A new per-file state bound to this manager; the caller ends it with CFileState::Destroy.
  virtual CFileState* NewFileState();

  // Loads the dependency tables, the library and its resource manager and starts it; true while
  // the start is under way or done. A failed start shows a box and releases the library.
  bool Init(HWND window);
  // Stops and releases the resource manager and unloads the library.
  void Release();
  // The player's account number as decimal text, after a successful start.
  void SetAccount(const char* decimalText);
  // Every message of the main window comes here first; never consumed (always 0).
  LRESULT HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam);

  // The file's state; with `request`, a missing file is queued or becomes a task. Any thread.
  int32_t QueryFile(const std::string& name, int32_t priority, int32_t* outTask, bool request);
  bool IsPresent(const std::string& name);
  // A file complete in the store, or null. Any thread.
  GeFile* OpenFile(const std::string& name, int mode);
  bool GetFileSize(const std::string& name, uint32_t& size);
  // Cancels the task and forgets the name's record.
  void CancelTask(int32_t task, const std::string& name);
  void SetTaskPriority(int32_t task, int32_t priority);
  // A task's total and received bytes; false when the library cannot tell.
  bool GetTaskProgress(int32_t task, uint32_t& total, uint32_t& received);

  void SetSpeedLimit(int32_t value);
  void SetSpeedMode(int32_t mode);
  uint32_t GetRateA();
  uint32_t GetRateB();
  uint32_t GetAverageRate() const { return m_averageRate; }
  bool IsRunning() const { return m_startState == kRunning; }
  bool IsFailed() const { return m_startState == kStartFailed; }
  bool IsAllDownloaded() const { return m_allDownloaded; }
  int32_t GetStartState() const { return m_startState; }
  bool HasResourceManager() const { return m_manager != nullptr; }

  // Every frame: logs a stored library error, then issues the queued requests once running.
  void ProcessPending(float frameTime);
  // Once a second: the everything-downloaded test and a rate sample.
  void Update();

  // The table's record of a name (normalised here); false when there is none.
  bool GetRecord(const std::string& name, Record& out);
  size_t GetQueuedCount();

protected:
  GeFileMgrNdls();
  friend class TSingleton<GeFileMgrNdls>;

private:
  struct QueuedRequest {
    std::string name;
    int32_t priority;
    int32_t extra;
  };

  bool StartLibrary(HWND window);
  uint64_t SumPackages(bool& allPresent, int& count);

  // The table and the start queue, also reached from the loader thread.
  VrkCriticalSection m_lock;
  std::map<std::string, Record> m_table;
  std::vector<QueuedRequest> m_queue;

  std::atomic<int32_t> m_startState{kStarting};
  HMODULE m_library = nullptr;
  NdlsResourceManager* m_manager = nullptr;
  void (*m_releaseManager)(NdlsResourceManager*) = nullptr;
  HWND m_window = nullptr;
  std::atomic<bool> m_allDownloaded{false};
  uint32_t m_averageRate = 0;
  std::deque<uint32_t> m_rateSamples;
  uint32_t m_errorCode = 0;
};

// The network speed sampler: the download control creates it at construction and releases it at
// destruction.
class NetSpeedCounters : public TSingleton<NetSpeedCounters> {
protected:
  NetSpeedCounters() = default;
  friend class TSingleton<NetSpeedCounters>;
};

// Waits up to 30 s (tick count) for the library's repair to end (message 20592), dispatching
// the thread's other messages; true when it reports success.
bool WaitNdlsRepair();

// Level 0 of the file system: what the download store holds complete.
class GeFileSourceNdls final : public GeFileSource {
public:
  bool IsWritable(const std::string&) override { return false; }
  bool Exists(const std::string& name) override;
  GeFile* Open(const std::string& name, int mode) override;
  void OnFileClosed() override {}
  void FindFiles(std::vector<std::string>&, const std::string&) override {}
  bool GetFullPath(const std::string&, std::string&) override { return false; }
  void ListFiles(std::vector<std::string>&, const std::string&, const std::string&, bool) override {}
};
// Registers GeFileSourceNdls as the file system's level-0 source (AddNdlsSource).
void InstallNdlsFileSource();

// A file of the download store, read through the library in 32768-byte blocks.
class GeFileNdlsImplII final : public GeFile {
public:
  static constexpr uint32_t kBlockSize = 32768;

  GeFileNdlsImplII(NdlsResourceManager* manager, std::string name);
  // Takes the library's id and size; false when it does not know the file whole.
  bool Open(int mode);

  uint32_t GetSize() override { return m_size; }
  uint32_t GetCreationTime() override { return 0; }
  uint32_t GetModificationTime() override { return 0; }
  uint32_t Tell() override { return m_position; }
  GeFileSource* GetSource() override { return nullptr; }
  // Refused (-1, the position stays) outside 0..size.
  int Seek(int origin, int32_t offset) override;
  uint32_t Read(void* buffer, uint32_t length) override;
  uint32_t Write(const void*, uint32_t) override { return 0; }

private:
  bool LoadBlock(uint32_t block);

  NdlsResourceManager* m_manager;
  std::string m_name;
  int m_mode = 0;
  int32_t m_fileId = -1;
  uint32_t m_size = 0;
  uint32_t m_position = 0;
  int64_t m_cachedBlock = -1;
  std::unique_ptr<uint8_t[]> m_cache;
};
