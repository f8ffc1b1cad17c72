// Shared internals of the D3DX stand-in: the control block that the test seams (platform::test)
// read and set, the profile limits, buffers, file reading and small helpers.
#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <d3dx9.h>

namespace platform::d3dx9::detail {

// What a profile allows; the compiler and assembler refuse programs beyond it.
struct ProfileLimits {
  uint32_t floatRegisters = 0;  // c
  uint32_t intRegisters = 0;    // i (0: int uniforms take c registers)
  uint32_t boolRegisters = 0;   // b (0: bool uniforms take c registers)
  uint32_t samplers = 0;        // s
  uint32_t interpolators = 0;   // TEXCOORD and COLOR outputs (vertex) or inputs (pixel)
  uint32_t instructions = 0;    // instruction slots the estimate must stay within
};
// The built-in limits of a profile name; false for an unknown profile.
bool DefaultLimits(std::string_view profile, ProfileLimits& out);
// The limits in force (a test may replace a profile's).
bool LimitsOf(std::string_view profile, ProfileLimits& out);

struct Control {
  std::atomic<uint64_t> compiles{0};
  std::atomic<uint64_t> assemblies{0};
  std::atomic<uint64_t> effects{0};
  std::atomic<uint64_t> includeOpens{0};
  std::atomic<uint32_t> lastCompileFlags{0};
  std::atomic<uint32_t> lastAssembleFlags{0};
  std::atomic<bool> anySwitch{false};  // any of the switches below is set
  // Preprocessor budget of one compile (tokens, bytes of token text); 0 = the built-in one.
  std::atomic<size_t> tokenBudget{0};
  std::atomic<size_t> byteBudget{0};

  std::mutex mutex;  // guards everything below
  std::vector<std::string> failingNames;  // entry names or parts of program names
  std::map<std::string, ProfileLimits> limits;
  std::map<std::string, HRESULT> techniqueResults;
  std::set<std::string> softwareTechniques;
  std::unordered_map<const void*, size_t> buffers;  // data of live D3DX buffers -> bytes
};
Control& Ctl();

// A compile of this entry or program name fails (test switch).
bool CompileShouldFail(std::string_view entry, const std::vector<std::string>& programNames);
// Test answers for ValidateTechnique: true with result when one is set for the technique.
bool TechniqueResultOverride(std::string_view technique, HRESULT& result);
bool TechniqueNeedsSoftwareProcessing(std::string_view technique);

// A buffer holding a copy of the bytes; null when it cannot be made.
ID3DXBuffer* NewBuffer(const void* bytes, size_t size);
// Error text into *errors (when errors is not null); empty text gives no buffer.
void ReturnErrors(const std::string& text, LPD3DXBUFFER* errors);
// Bytes readable at a pointer that may be the data of a live D3DX buffer: the rest of that buffer,
// or fallback when it is not one.
size_t KnownBytesAt(const void* pointer, size_t fallback);

// The whole file through the platform's file calls; false when it cannot be read or is larger
// than maxBytes.
bool ReadWholeFile(const char* name, std::vector<uint8_t>& bytes, size_t maxBytes);

std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
bool EqualsNoCase(std::string_view a, std::string_view b);

}  // namespace platform::d3dx9::detail
