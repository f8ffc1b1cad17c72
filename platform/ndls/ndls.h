// The download library "ndls\ndls.dll": its exports, its resource manager and its window messages.
#pragma once
#include <cstdint>

#include "platform/win32/wintypes.h"

// Window messages the library posts to the notification window.
constexpr UINT kNdlsMsgTaskEnded = 20587;       // wParam: task id
constexpr UINT kNdlsMsgStarted = 20589;         // wParam: nonzero when the start succeeded
constexpr UINT kNdlsMsgRepairProgress = 20591;  // wParam: progress
constexpr UINT kNdlsMsgRepairDone = 20592;      // wParam: nonzero when the repair succeeded
constexpr UINT kNdlsMsgTasksChanged = 20595;

constexpr uint32_t kNdlsErrorNeedsRepair = 0x60000026u;
constexpr size_t kNdlsTaskInfoSize = 276;     // name[256], total u32 @256, received u32 @260, status u32 @272
constexpr size_t kNdlsPackageInfoSize = 1064;  // present u64 @1048, total u64 @1056
// Task status of the task record: 2 finished; 3 and 4 failed; 7 no change; anything else failed.
constexpr uint32_t kNdlsTaskRunning = 1;
constexpr uint32_t kNdlsTaskFinished = 2;
constexpr uint32_t kNdlsTaskNotOnServer = 3;
constexpr uint32_t kNdlsTaskBadData = 4;
constexpr uint32_t kNdlsTaskNoChange = 7;

// The resource manager; the slot order is fixed (slot 0 is reserved).
class NdlsResourceManager {
 public:
  virtual int Reserved0() = 0;                                                     // 0
  virtual int Start(const char* serverAddress) = 0;                                // 1: nonzero when started
  virtual void Stop() = 0;                                                         // 2
  virtual int GetFileId(const char* name) = 0;                                     // 3: -1 when unknown
  virtual int ReadFile(int fileId, uint32_t offset, void* buffer, uint32_t* length) = 0;  // 4
  virtual int GetFileSize(int fileId, uint32_t* size) = 0;                         // 5
  virtual int IsFileComplete(int fileId) = 0;                                      // 6
  virtual int StartDownload(int fileId, HWND window, int priority, int extra) = 0;  // 7: task id or -1
  virtual void CancelTask(int taskId) = 0;                                         // 8
  virtual int GetTaskInfo(int taskId, void* info) = 0;                             // 9: kNdlsTaskInfoSize bytes
  virtual void SetTaskPriority(int taskId, int priority, int flag) = 0;            // 10
  virtual uint32_t GetLastError(int a, int b) = 0;                                 // 11
  virtual uint32_t GetRateA() = 0;                                                 // 12: bytes per second
  virtual uint32_t GetRateB() = 0;                                                 // 13
  virtual void SetAccount(const char* decimalText) = 0;                            // 14
  virtual void SetNotifyWindow(HWND window) = 0;                                   // 15
  // 16: null buffer with capacity 1 gives the count; else fills up to capacity records.
  virtual int ListPackages(void* buffer, int capacity, int kind) = 0;
  virtual void SetSpeedLimitA(int value) = 0;                                      // 17
  virtual void SetSpeedLimitB(int value) = 0;                                      // 18
  virtual void SetSpeedMode(int zero, int mode) = 0;                               // 19

 protected:
  ~NdlsResourceManager() = default;
};

// Exports "GetResourceManagerII" and "ReleaseResourceManagerII".
using NdlsGetResourceManagerFn = NdlsResourceManager* (*)();
using NdlsReleaseResourceManagerFn = void (*)(NdlsResourceManager*);

// Stand-in only, looked up by name by its test control (platform/ndls/test):
// "NdlsTestReset", "NdlsTestSetStartResult" (mode 0 starts, 1 Start fails, 2 the start message
// reports failure; the error GetLastError gives), "NdlsTestSetRepairOutcome" (0 repaired, 1 failed,
// 2 never answers), "NdlsTestSetFileState" (name; 0 as the store says, 1 pending: its download
// waits, 2 failed: its download fails, 3 present), "NdlsTestSetRates" (negative: measured) and
// "NdlsTestGetCallLog" (one call a line; returns the full length).
using NdlsTestResetFn = void (*)();
using NdlsTestSetStartResultFn = void (*)(int32_t mode, uint32_t error);
using NdlsTestSetRepairOutcomeFn = void (*)(int32_t outcome);
using NdlsTestSetFileStateFn = void (*)(const char* name, int32_t state);
using NdlsTestSetRatesFn = void (*)(int32_t rateA, int32_t rateB);
using NdlsTestGetCallLogFn = int32_t (*)(char* buffer, int32_t capacity);
