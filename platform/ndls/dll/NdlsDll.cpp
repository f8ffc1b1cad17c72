// ndls.dll: a download system with an empty store. Start succeeds and says so with a message
// posted from a worker thread, as the real library does.
#include <windows.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "platform/ndls/ndls.h"

namespace {

class Manager final : public NdlsResourceManager {
 public:
  ~Manager() { Stop(); }

  int Reserved0() override { return 0; }

  int Start(const char* serverAddress) override {
    std::lock_guard<std::mutex> lock(lock_);
    if (worker_.joinable()) return 1;
    address_ = serverAddress ? serverAddress : "";
    HWND window = window_.load();
    worker_ = std::thread([window] {
      if (window) PostMessageW(window, kNdlsMsgStarted, 1, 0);
    });
    return 1;
  }

  void Stop() override {
    std::lock_guard<std::mutex> lock(lock_);
    if (worker_.joinable()) worker_.join();
  }

  int GetFileId(const char*) override { return -1; }
  int ReadFile(int, uint32_t, void*, uint32_t* length) override {
    if (length) *length = 0;
    return 0;
  }
  int GetFileSize(int, uint32_t*) override { return 0; }
  int IsFileComplete(int) override { return 0; }
  int StartDownload(int, HWND, int, int) override { return -1; }
  void CancelTask(int) override {}
  int GetTaskInfo(int, void*) override { return 0; }
  void SetTaskPriority(int, int, int) override {}
  uint32_t GetLastError(int, int) override { return 0; }
  uint32_t GetRateA() override { return 0; }
  uint32_t GetRateB() override { return 0; }
  void SetAccount(const char* decimalText) override {
    std::lock_guard<std::mutex> lock(lock_);
    account_ = decimalText ? decimalText : "";
  }
  void SetNotifyWindow(HWND window) override { window_ = window; }
  int ListPackages(void*, int, int) override { return 0; }
  void SetSpeedLimitA(int value) override { limitA_ = value; }
  void SetSpeedLimitB(int value) override { limitB_ = value; }
  void SetSpeedMode(int, int mode) override { mode_ = mode; }

 private:
  std::mutex lock_;
  std::thread worker_;
  std::atomic<HWND> window_{nullptr};
  std::string address_, account_;
  std::atomic<int> limitA_{0}, limitB_{0}, mode_{0};
};

}  // namespace

extern "C" __attribute__((visibility("default"))) NdlsResourceManager* GetResourceManagerII() { return new Manager; }

extern "C" __attribute__((visibility("default"))) void ReleaseResourceManagerII(NdlsResourceManager* manager) {
  delete static_cast<Manager*>(manager);
}
