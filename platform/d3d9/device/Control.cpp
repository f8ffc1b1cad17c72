// The process-wide control block: failure switches, counters, the call and validation logs and the
// registry of live objects.
#include <windows.h>

#include <cstdarg>
#include <cstdio>

#include "platform/d3d9/device/D3D9Internal.h"

namespace platform::d3d9::detail {

namespace {

// Holds the state shared by the whole process and the functions that read or change it. Everything
// reaches it through Ctl(); atomics serve the frequent checks and counts, while the lists and
// failure switches are used under one mutex. That mutex is not recursive, so none of the functions
// that lock it may be called while holding it.
constexpr size_t kValidationLimit = 10000;
constexpr size_t kCallLogLimit = 200000;

// Built from the same macro list as the Method enum, so each value indexes its own name.
const char* const kMethodNames[] = {
#define GE_D3D9_METHOD_NAME(id, name) name,
    GE_D3D9_METHODS(GE_D3D9_METHOD_NAME)
#undef GE_D3D9_METHOD_NAME
};

// Reports the objects still alive when the process ends, as the debug runtime does.
struct ExitReport {
  ~ExitReport() {
    Control& c = Ctl();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (c.live.empty() || !c.echoValidation) return;
    std::string text = FormatText("D3D9: %zu objects alive at exit\n", c.live.size());
    OutputDebugStringA(text.c_str());
  }
};

}  // namespace

Control& Ctl() {
  static Control* control = new Control;  // never destroyed: objects may outlive static destruction
  // Built on the first call, so its destructor runs at exit, when the control block is still there
  // to read.
  static ExitReport report;
  return *control;
}

const char* MethodName(Method method) {
  int i = static_cast<int>(method);
  return i >= 0 && i < static_cast<int>(Method::Count) ? kMethodNames[i] : "?";
}

bool ShouldFail(FailPoint point) {
  Control& c = Ctl();
  // Skips the mutex in the usual case; a switch has no effect until anyFailure is set.
  if (!c.anyFailure.load(std::memory_order_relaxed)) return false;
  std::lock_guard<std::mutex> lock(c.mutex);
  Control::FailSwitch& s = c.fails[static_cast<int>(point)];
  if (s.always) return true;
  // A countdown of 3 lets two calls pass, fails the third and then rests at 0, failing no more.
  if (s.countdown > 0 && --s.countdown == 0) return true;
  return false;
}

bool ShouldFailDeviceType(D3DDEVTYPE type) {
  Control& c = Ctl();
  if (!c.anyFailure.load(std::memory_order_relaxed)) return false;
  std::lock_guard<std::mutex> lock(c.mutex);
  for (DWORD t : c.failedDeviceTypes)
    if (t == type) return true;
  return false;
}

void Validation(const std::string& text) {
  if (NullMode()) return;
  Control& c = Ctl();
  bool echo;
  {
    std::lock_guard<std::mutex> lock(c.mutex);
    if (c.validation.size() < kValidationLimit) {
      c.validation.push_back(text);
    } else {
      ++c.validationDropped;
    }
    // Copied under the lock so that the debug output below runs without holding it.
    echo = c.echoValidation;
  }
  if (echo) OutputDebugStringA(("D3D9: " + text + "\n").c_str());
}

void BackendLog(const std::string& text) {
  Control& c = Ctl();
  {
    std::lock_guard<std::mutex> lock(c.mutex);
    // Stored with its prefix, unlike validation lines, and lines past the limit are not counted.
    if (c.backendLog.size() < kValidationLimit) c.backendLog.push_back("D3D9: " + text);
  }
  OutputDebugStringA(("D3D9: " + text + "\n").c_str());
}

void CountCall(Method method) {
  Ctl().counters[static_cast<int>(method)].fetch_add(1, std::memory_order_relaxed);
}

void AppendCallLog(std::string line) {
  Control& c = Ctl();
  std::lock_guard<std::mutex> lock(c.mutex);
  if (c.callLog.size() < kCallLogLimit) c.callLog.push_back(std::move(line));
}

std::string FormatText(const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n < 0) return std::string();
  // n leaves out the terminator, so 511 characters still fit the buffer and 512 need the second
  // pass.
  if (static_cast<size_t>(n) < sizeof buffer) return std::string(buffer, static_cast<size_t>(n));
  std::string text(static_cast<size_t>(n) + 1, '\0');
  // The first pass used up the arguments, so they are started again.
  va_start(args, format);
  std::vsnprintf(text.data(), text.size(), format, args);
  va_end(args);
  text.resize(static_cast<size_t>(n));
  return text;
}

std::string ArgText(const void* pointer) {
  if (!pointer) return "null";
  uint32_t id = ObjectIdOf(pointer);
  return id ? FormatText("#%u", id) : std::string("ptr");
}

}  // namespace platform::d3d9::detail
