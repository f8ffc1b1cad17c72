// The resource manager of the download library stand-in: the file list and the store below the
// working folder, downloads copied from the folder GE_NDLS_SERVER on a worker thread, throttled
// by the speed limit (KB per second; 0 or less: none).
#pragma once
#include <windows.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ndls/NdlsFileList.h"
#include "platform/ndls/ndls.h"

namespace ndls {

// Process-wide switches of the test control.
struct Seams {
  int32_t startMode = 0;
  uint32_t startError = 0;
  int32_t repairOutcome = 0;
  std::map<std::string, int32_t> fileStates;  // by NormalizeName
  int32_t rateA = -1, rateB = -1;
  std::vector<std::string> calls;
};
Seams& GetSeams();
std::mutex& SeamLock();
void LogCall(const std::string& line);
int32_t SeamFileState(const std::string& normalizedName);

class Manager final : public NdlsResourceManager {
public:
  Manager();
  ~Manager();

  int Reserved0() override { return 0; }
  int Start(const char* serverAddress) override;
  void Stop() override;
  int GetFileId(const char* name) override;
  int ReadFile(int fileId, uint32_t offset, void* buffer, uint32_t* length) override;
  int GetFileSize(int fileId, uint32_t* size) override;
  int IsFileComplete(int fileId) override;
  int StartDownload(int fileId, HWND window, int priority, int extra) override;
  void CancelTask(int taskId) override;
  int GetTaskInfo(int taskId, void* info) override;
  void SetTaskPriority(int taskId, int priority, int flag) override;
  uint32_t GetLastError(int a, int b) override;
  uint32_t GetRateA() override;
  uint32_t GetRateB() override;
  void SetAccount(const char* decimalText) override;
  void SetNotifyWindow(HWND window) override;
  int ListPackages(void* buffer, int capacity, int kind) override;
  void SetSpeedLimitA(int value) override;
  void SetSpeedLimitB(int value) override;
  void SetSpeedMode(int zero, int mode) override;

private:
  struct Task {
    int id = 0;
    int file = -1;
    int priority = 0;
    HWND window = nullptr;
    uint32_t received = 0;
    uint32_t status = kNdlsTaskRunning;
    std::atomic<bool> cancelled{false};
  };

  void LoadListLocked();
  const ListFile* FileAt(int fileId);
  bool CheckStore(int fileId);
  void WorkerLoop();
  void Download(const std::shared_ptr<Task>& task);
  void Finish(const std::shared_ptr<Task>& task, uint32_t status);
  // KB per second; 0: none.
  int SpeedLimit() const;
  void Throttle(uint32_t bytes, uint64_t& owedMicros);
  void CountBytes(uint32_t bytes);
  void JoinThreads();

  std::mutex m_lock;
  bool m_listLoaded = false;
  FileList m_list;
  std::map<std::string, int> m_ids;
  std::vector<char> m_verified;  // files found whole in the store
  std::atomic<HWND> m_window{nullptr};
  std::string m_address, m_account;
  uint32_t m_lastError = 0;
  std::atomic<int> m_limitA{0}, m_limitB{0}, m_mode{0};

  std::map<int, std::shared_ptr<Task>> m_tasks;
  int m_nextTask = 1;
  bool m_started = false;
  std::atomic<bool> m_stop{false};
  HANDLE m_wake = nullptr;
  std::thread m_worker, m_starter, m_repair;

  // Measured rate: bytes of the current one-second window.
  DWORD m_rateWindowStart = 0, m_lastTransfer = 0;
  uint64_t m_rateWindowBytes = 0;
  uint32_t m_rate = 0;
  bool m_transferred = false;
};

}  // namespace ndls
