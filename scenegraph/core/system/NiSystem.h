// Engine start-up and shut-down, the library start-up table and small system services.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>

class NiAllocator;

class NiInitOptions {
public:
  // Options over the caller's allocator (not owned).
  explicit NiInitOptions(NiAllocator* allocator);
  // Options over a new NiStandardAllocator that they own.
  NiInitOptions();
  ~NiInitOptions();
  NiInitOptions(const NiInitOptions&) = delete;
  NiInitOptions& operator=(const NiInitOptions&) = delete;

  NiAllocator* GetAllocator() const { return m_allocator; }

private:
  NiAllocator* m_allocator;
  bool m_ownsAllocator;
};

using NiLibraryFunction = void (*)();
inline constexpr uint32_t NI_MAX_ENGINE_LIBRARIES = 16;

// Starts the engine: installs the allocator (a new owned standard allocator when options
// is null), runs the start hook and then every registered library init in order. False,
// with nothing started, when the memory manager cannot start (no allocator, no memory).
bool NiEngineStartup(const NiInitOptions* options);
// Runs the library shut-downs in reverse, the shut-down hook, stops the memory manager when
// the start-up started it.
void NiEngineShutdown();
bool NiEngineIsStarted();

// Registers a library's pair; false when the table is full (16 pairs).
bool NiRegisterLibraryInitShutdown(NiLibraryFunction init, NiLibraryFunction shutdown);
void NiSetStartShutdownHooks(NiLibraryFunction start, NiLibraryFunction shutdown);
uint32_t NiGetLibraryCount();
// The pair at a registration index (null outside the table).
NiLibraryFunction NiGetLibraryInit(uint32_t index);
NiLibraryFunction NiGetLibraryShutdown(uint32_t index);

// Bounded printf-style formatting: 0 for a zero size; the count written, or -1 when the
// text was cut (the buffer then holds size - 1 characters and a zero).
int NiFormatString(char* buffer, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));

// The engine's debug messages: formatted (1024 characters, cut when longer) and handed to the
// installed sink; without one (the program's case) they go nowhere and are not formatted.
using NiDebugMessageSink = void (*)(const char* text);
void NiDebugMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Installs the sink (null removes it) and returns the one before.
NiDebugMessageSink NiSetDebugMessageSink(NiDebugMessageSink sink);

// Seconds since the first call, single precision, from the performance counter (the
// counter and its frequency are latched by the first call).
float NiSystemClockSeconds();

// The 256 mantissas behind the fast square root (entries 0-127 for even exponents,
// 128-255 for odd ones); the caller frees the table with NiMemFree.
uint32_t* NiBuildFastSqrtTable();
// Fast square root of a positive float through the table (0 for anything else): the root's
// exponent is half the input's, rounded down; its mantissa comes from 7 bits of the input's.
inline float NiFastSqrt(const uint32_t* table, float x) {
  if (!(x > 0.0f) || !table) return 0.0f;
  const uint32_t bits = std::bit_cast<uint32_t>(x);
  const int32_t e = static_cast<int32_t>((bits >> 23) & 0xFF) - 127;
  uint32_t index = (bits >> 16) & 0x7F;
  if (e & 1) index += 128;
  const int32_t half = e >> 1;  // floor(e / 2)
  return std::bit_cast<float>(static_cast<uint32_t>(half + 127) << 23 | table[index]);
}
