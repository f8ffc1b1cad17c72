#include "platform/ndls/test/NdlsTest.h"

#include <vector>

namespace platform::test {

namespace {

template <class F>
F Export(HMODULE module, const char* name) {
  return module ? reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module, name))) : nullptr;
}

}  // namespace

NdlsControl::NdlsControl(const std::string& libraryPath) : m_module(LoadLibraryA(libraryPath.c_str())) {
  m_get = Export<NdlsGetResourceManagerFn>(m_module, "GetResourceManagerII");
  m_release = Export<NdlsReleaseResourceManagerFn>(m_module, "ReleaseResourceManagerII");
  m_reset = Export<NdlsTestResetFn>(m_module, "NdlsTestReset");
  m_setStart = Export<NdlsTestSetStartResultFn>(m_module, "NdlsTestSetStartResult");
  m_setRepair = Export<NdlsTestSetRepairOutcomeFn>(m_module, "NdlsTestSetRepairOutcome");
  m_setFile = Export<NdlsTestSetFileStateFn>(m_module, "NdlsTestSetFileState");
  m_setRates = Export<NdlsTestSetRatesFn>(m_module, "NdlsTestSetRates");
  m_callLog = Export<NdlsTestGetCallLogFn>(m_module, "NdlsTestGetCallLog");
  Reset();
}

NdlsControl::~NdlsControl() {
  Reset();
  if (m_module) FreeLibrary(m_module);
}

void NdlsControl::Reset() {
  if (m_reset) m_reset();
}

void NdlsControl::SetStartResult(StartMode mode, uint32_t error) {
  if (m_setStart) m_setStart(mode, error);
}

void NdlsControl::SetRepairOutcome(RepairOutcome outcome) {
  if (m_setRepair) m_setRepair(outcome);
}

void NdlsControl::SetFileState(const std::string& name, FileState state) {
  if (m_setFile) m_setFile(name.c_str(), state);
}

void NdlsControl::SetRates(int32_t rateA, int32_t rateB) {
  if (m_setRates) m_setRates(rateA, rateB);
}

std::string NdlsControl::CallLog() const {
  if (!m_callLog) return {};
  const int32_t n = m_callLog(nullptr, 0);
  std::vector<char> buf(static_cast<size_t>(n) + 1);
  m_callLog(buf.data(), static_cast<int32_t>(buf.size()));
  return std::string(buf.data());
}

}  // namespace platform::test
