/*
 * Starts and stops the engine and offers small services for formatting, debug messages, time and
 * square roots. Startup brings up the memory manager, calls the start hook, then runs the
 * registered inits in order; shutdown runs the library shutdowns in reverse, then the hook, then
 * stops the memory manager if it was started here. All of this shares g_state, whose library list
 * and hooks outlast a shutdown, so a later start uses them again.
 */
#include "scenegraph/core/system/NiSystem.h"

#include <bit>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <new>

#include <windows.h>

#include "scenegraph/core/memory/NiMemObject.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"

namespace {

struct StartupState {
  const NiInitOptions* options = nullptr;
  NiInitOptions* ownOptions = nullptr;  // options the engine made itself
  bool started = false;
  bool staticDataStarted = false;
  bool ownsMemory = false;  // the memory manager was started here, not before the engine
  NiLibraryFunction startHook = nullptr;
  NiLibraryFunction shutdownHook = nullptr;
  NiLibraryFunction inits[NI_MAX_ENGINE_LIBRARIES] = {};
  NiLibraryFunction shutdowns[NI_MAX_ENGINE_LIBRARIES] = {};
  uint32_t libraryCount = 0;
  // Inits below this index have run since the last shutdown; shutdown sets it back to 0 so that
  // the next start runs them all.
  uint32_t firstInitNotRun = 0;
};

StartupState g_state;

bool StaticDataStartup() {
  if (g_state.staticDataStarted) return true;
  NiAllocator* allocator = g_state.options ? g_state.options->GetAllocator() : nullptr;
  // Nothing of the engine can run without its allocator.
  // A memory manager that runs already (started by the host) is used as it is and left running.
  const bool running = NiMemoryManager::IsInitialized();
  if (!running && (!allocator || !NiMemoryManager::Startup(allocator))) return false;
  g_state.ownsMemory = !running;
  g_state.staticDataStarted = true;
  return true;
}

void StaticDataShutdown() {
  if (!g_state.staticDataStarted) return;
  g_state.staticDataStarted = false;
  if (g_state.ownsMemory) NiMemoryManager::Shutdown();
  g_state.ownsMemory = false;
}

void RunLibraryInits() {
  if (!g_state.started) return;
  // The count is read again on each pass, so a library registered by a running init is initialised
  // in the same loop.
  for (uint32_t i = g_state.firstInitNotRun; i < g_state.libraryCount; ++i) {
    if (g_state.inits[i]) g_state.inits[i]();
  }
  g_state.firstInitNotRun = g_state.libraryCount;
}

}  // namespace

NiInitOptions::NiInitOptions(NiAllocator* allocator) : m_allocator(allocator), m_ownsAllocator(false) {}

// A failed allocation leaves the allocator null, which StaticDataStartup refuses unless a memory
// manager is already running.
NiInitOptions::NiInitOptions() : m_allocator(new (std::nothrow) NiStandardAllocator), m_ownsAllocator(true) {}

NiInitOptions::~NiInitOptions() {
  if (m_ownsAllocator) delete m_allocator;
}

bool NiEngineStartup(const NiInitOptions* options) {
  if (!options) {
    g_state.ownOptions = new (std::nothrow) NiInitOptions();
    options = g_state.ownOptions;
  } else {
    g_state.ownOptions = nullptr;
  }
  g_state.options = options;
  if (!options || !StaticDataStartup()) {
    delete g_state.ownOptions;
    g_state.ownOptions = nullptr;
    g_state.options = nullptr;
    return false;
  }
  // The hook runs with memory available but before any library init, while NiEngineIsStarted still
  // returns false.
  if (g_state.startHook) g_state.startHook();
  g_state.started = true;
  RunLibraryInits();
  return true;
}

void NiEngineShutdown() {
  // The test uses the value before the decrement, so six entries run from 5 down to 0 without the
  // unsigned index wrapping inside the loop.
  for (uint32_t i = g_state.libraryCount; i-- > 0;) {
    if (g_state.shutdowns[i]) g_state.shutdowns[i]();
  }
  g_state.firstInitNotRun = 0;
  if (g_state.shutdownHook) g_state.shutdownHook();
  StaticDataShutdown();
  // Own options delete their allocator, so they go only after the memory manager that was started
  // with it has stopped.
  delete g_state.ownOptions;
  g_state.ownOptions = nullptr;
  g_state.options = nullptr;
  g_state.started = false;
}

bool NiEngineIsStarted() { return g_state.started; }

// Only records the pair; NiEngineStartup runs the init. Either function may be null and is then
// skipped. A full list returns false and stays unchanged.
bool NiRegisterLibraryInitShutdown(NiLibraryFunction init, NiLibraryFunction shutdown) {
  if (g_state.libraryCount >= NI_MAX_ENGINE_LIBRARIES) return false;
  g_state.inits[g_state.libraryCount] = init;
  g_state.shutdowns[g_state.libraryCount] = shutdown;
  ++g_state.libraryCount;
  return true;
}

void NiSetStartShutdownHooks(NiLibraryFunction start, NiLibraryFunction shutdown) {
  g_state.startHook = start;
  g_state.shutdownHook = shutdown;
}

uint32_t NiGetLibraryCount() { return g_state.libraryCount; }

NiLibraryFunction NiGetLibraryInit(uint32_t index) {
  return index < g_state.libraryCount ? g_state.inits[index] : nullptr;
}

NiLibraryFunction NiGetLibraryShutdown(uint32_t index) {
  return index < g_state.libraryCount ? g_state.shutdowns[index] : nullptr;
}

int NiFormatString(char* buffer, size_t size, const char* format, ...) {
  if (size == 0 || !buffer) return 0;
  buffer[0] = '\0';
  if (!format) return 0;
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, size, format, args);
  va_end(args);
  if (n < 0) {
    buffer[0] = '\0';
    return -1;
  }
  // vsnprintf reports the full length without the zero. Writing 1234 into 4 bytes gives n = 4, so
  // the buffer keeps "123" and the result is -1.
  if (static_cast<size_t>(n) >= size) {
    buffer[size - 1] = '\0';
    return -1;
  }
  return n;
}

namespace {
NiDebugMessageSink g_debugMessageSink = nullptr;
}  // namespace

void NiDebugMessage(const char* format, ...) {
  NiDebugMessageSink sink = g_debugMessageSink;
  if (!sink || !format) return;
  char text[1024];
  va_list args;
  va_start(args, format);
  // Longer messages are cut to 1023 characters and still delivered. The text lives on this stack
  // frame, so a sink that keeps it must copy it.
  int n = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (n < 0) text[0] = '\0';
  sink(text);
}

// Returns the previous sink so that a caller can put it back; null turns messages off.
NiDebugMessageSink NiSetDebugMessageSink(NiDebugMessageSink sink) {
  NiDebugMessageSink before = g_debugMessageSink;
  g_debugMessageSink = sink;
  return before;
}

float NiSystemClockSeconds() {
  static bool s_first = true;
  static LARGE_INTEGER s_frequency{};
  static LARGE_INTEGER s_start{};
  // The first call sets the zero point, so times count from that call and not from engine startup.
  if (s_first) {
    s_first = false;
    QueryPerformanceFrequency(&s_frequency);
    QueryPerformanceCounter(&s_start);
  }
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  if (s_frequency.QuadPart <= 0) return 0.0f;
  // The ticks are subtracted as integers and divided as doubles; only the final seconds are
  // narrowed to float.
  return static_cast<float>(static_cast<double>(now.QuadPart - s_start.QuadPart) /
                            static_cast<double>(s_frequency.QuadPart));
}

uint32_t* NiBuildFastSqrtTable() {
  uint32_t* table = NiAlloc<uint32_t>(256);
  if (!table) return nullptr;
  for (uint32_t i = 0; i < 128; ++i) {
    // The index fills the top seven mantissa bits, so low is 1 + i/128 and high is twice that.
    // Both roots lie from 1 up to but not including 2 and share one exponent, so the mantissa
    // alone is stored. For i = 16, high is 2.25, its root is 1.5 and table[144] is 0x400000.
    const float low = std::bit_cast<float>((0x3F80u | i) << 16);
    const float high = std::bit_cast<float>((0x4000u | i) << 16);
    table[i] = std::bit_cast<uint32_t>(std::sqrt(low)) & 0x7FFFFFu;
    table[128 + i] = std::bit_cast<uint32_t>(std::sqrt(high)) & 0x7FFFFFu;
  }
  return table;
}

