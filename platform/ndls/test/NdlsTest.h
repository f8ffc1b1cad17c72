// Test control of the download library stand-in "ndls\ndls.dll": keeps the library loaded for its
// lifetime (its switches live in the library) and resets the switches on both ends. Client code
// never uses it.
#pragma once
#include <cstdint>
#include <string>

#include "platform/ndls/ndls.h"
#include "platform/win32/windows.h"

namespace platform::test {

class NdlsControl {
public:
  enum StartMode : int32_t { kStarts = 0, kStartFails = 1, kStartMessageFails = 2 };
  enum RepairOutcome : int32_t { kRepaired = 0, kRepairFails = 1, kRepairSilent = 2 };
  enum FileState : int32_t { kAsStored = 0, kPending = 1, kFailed = 2, kPresent = 3 };

  // The library at a GBK path as LoadLibraryA takes it.
  explicit NdlsControl(const std::string& libraryPath);
  ~NdlsControl();
  NdlsControl(const NdlsControl&) = delete;
  NdlsControl& operator=(const NdlsControl&) = delete;

  bool IsLoaded() const { return m_module != nullptr; }
  HMODULE Module() const { return m_module; }
  NdlsGetResourceManagerFn GetManager() const { return m_get; }
  NdlsReleaseResourceManagerFn ReleaseManager() const { return m_release; }

  void Reset();
  void SetStartResult(StartMode mode, uint32_t error = 0);
  void SetRepairOutcome(RepairOutcome outcome);
  void SetFileState(const std::string& name, FileState state);
  // Negative: the measured rate.
  void SetRates(int32_t rateA, int32_t rateB);
  // One call a line ("Start(...)", "StartDownload(3,1,-1)=1"...), oldest first.
  std::string CallLog() const;

private:
  HMODULE m_module = nullptr;
  NdlsGetResourceManagerFn m_get = nullptr;
  NdlsReleaseResourceManagerFn m_release = nullptr;
  NdlsTestResetFn m_reset = nullptr;
  NdlsTestSetStartResultFn m_setStart = nullptr;
  NdlsTestSetRepairOutcomeFn m_setRepair = nullptr;
  NdlsTestSetFileStateFn m_setFile = nullptr;
  NdlsTestSetRatesFn m_setRates = nullptr;
  NdlsTestGetCallLogFn m_callLog = nullptr;
};

}  // namespace platform::test
