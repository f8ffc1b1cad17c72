// ndls.dll: the download library's two exports, and the switches its test control looks up.
#include <cstring>

#include "platform/ndls/dll/NdlsManager.h"

#define NDLS_EXPORT extern "C" __attribute__((visibility("default")))

// The caller owns the manager and gives it back through ReleaseResourceManagerII, which casts to
// the concrete class before deleting.
NDLS_EXPORT NdlsResourceManager* GetResourceManagerII() { return new ndls::Manager; }

NDLS_EXPORT void ReleaseResourceManagerII(NdlsResourceManager* manager) {
  delete static_cast<ndls::Manager*>(manager);
}

// Assigning a fresh Seams restores every switch at once and also empties the call log.
NDLS_EXPORT void NdlsTestReset() {
  std::lock_guard<std::mutex> lock(ndls::SeamLock());
  ndls::GetSeams() = ndls::Seams();
}

NDLS_EXPORT void NdlsTestSetStartResult(int32_t mode, uint32_t error) {
  std::lock_guard<std::mutex> lock(ndls::SeamLock());
  ndls::GetSeams().startMode = mode;
  ndls::GetSeams().startError = error;
}

NDLS_EXPORT void NdlsTestSetRepairOutcome(int32_t outcome) {
  std::lock_guard<std::mutex> lock(ndls::SeamLock());
  ndls::GetSeams().repairOutcome = outcome;
}

// State 0 removes the entry, which equals the answer SeamFileState gives for a name it does not
// find. Keys are normalized, so any spelling of the name reaches the same entry.
NDLS_EXPORT void NdlsTestSetFileState(const char* name, int32_t state) {
  if (!name) return;
  std::lock_guard<std::mutex> lock(ndls::SeamLock());
  auto& states = ndls::GetSeams().fileStates;
  if (state == 0) {
    states.erase(ndls::NormalizeName(name));
  } else {
    states[ndls::NormalizeName(name)] = state;
  }
}

NDLS_EXPORT void NdlsTestSetRates(int32_t rateA, int32_t rateB) {
  std::lock_guard<std::mutex> lock(ndls::SeamLock());
  ndls::GetSeams().rateA = rateA;
  ndls::GetSeams().rateB = rateB;
}

// Returns the full length even if the copy is cut, so a null buffer asks for the size. With 10
// bytes of text and capacity 4, it writes 3 bytes and a terminator and returns 10.
NDLS_EXPORT int32_t NdlsTestGetCallLog(char* buffer, int32_t capacity) {
  std::string text;
  {
    std::lock_guard<std::mutex> lock(ndls::SeamLock());
    for (const std::string& line : ndls::GetSeams().calls) text += line + "\n";
  }
  if (buffer && capacity > 0) {
    const size_t n = std::min(text.size(), static_cast<size_t>(capacity) - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
  }
  return static_cast<int32_t>(text.size());
}
