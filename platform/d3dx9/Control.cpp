// The control block, profile limits, file reading and text helpers.
#include <windows.h>

#include <cstdarg>
#include <cstdio>

#include "platform/d3dx9/D3DXInternal.h"

namespace platform::d3dx9::detail {

namespace {

// Holds the state shared by the D3DX functions and the helpers that read it. Profile limits come
// from a fixed table, which an entry in the control block can replace. The queries for test
// switches first look at one atomic flag, and only when it is set do they take the mutex and
// search the containers it guards. File reading and the text helpers stand apart and share no
// state.
struct NamedLimits {
  const char* profile;
  ProfileLimits limits;
};

// Registers, samplers, interpolators and instruction slots of each profile.
const NamedLimits kProfileLimits[] = {
    {"vs_1_1", {96, 0, 0, 0, 10, 128}},   {"vs_2_0", {256, 16, 16, 0, 10, 256}},
    {"vs_2_a", {256, 16, 16, 0, 10, 256}}, {"vs_3_0", {256, 16, 16, 4, 11, 512}},
    {"ps_1_1", {8, 0, 0, 4, 6, 12}},       {"ps_1_2", {8, 0, 0, 4, 6, 12}},
    {"ps_1_3", {8, 0, 0, 4, 6, 12}},       {"ps_1_4", {8, 0, 0, 6, 8, 28}},
    {"ps_2_0", {32, 16, 16, 16, 10, 96}},  {"ps_2_a", {32, 16, 16, 16, 10, 512}},
    {"ps_2_b", {32, 16, 16, 16, 10, 512}}, {"ps_3_0", {224, 16, 16, 16, 10, 512}},
};

}  // namespace

Control& Ctl() {
  static Control* control = new Control;  // never destroyed: buffers may outlive static destruction
  return *control;
}

bool DefaultLimits(std::string_view profile, ProfileLimits& out) {
  for (const NamedLimits& n : kProfileLimits) {
    if (profile == n.profile) {
      out = n.limits;
      return true;
    }
  }
  return false;
}

bool LimitsOf(std::string_view profile, ProfileLimits& out) {
  // The profile must be in the built-in table before a replacement is looked up, so a replacement
  // cannot add a new profile. On failure out is left as it was.
  if (!DefaultLimits(profile, out)) return false;
  Control& c = Ctl();
  // The usual case ends here without locking; the flag carries no data itself, as the containers
  // are read under the mutex.
  if (!c.anySwitch.load(std::memory_order_relaxed)) return true;
  std::lock_guard<std::mutex> lock(c.mutex);
  auto it = c.limits.find(std::string(profile));
  if (it != c.limits.end()) out = it->second;
  return true;
}

bool CompileShouldFail(std::string_view entry, const std::vector<std::string>& programNames) {
  Control& c = Ctl();
  if (!c.anySwitch.load(std::memory_order_relaxed)) return false;
  std::lock_guard<std::mutex> lock(c.mutex);
  for (const std::string& name : c.failingNames) {
    if (entry == name) return true;
    // An entry must equal the failing name, but a program name need only contain it: "fog" matches
    // "fog_vs". An empty name is kept out of this test because it is found in any string.
    for (const std::string& program : programNames)
      if (!name.empty() && program.find(name) != std::string::npos) return true;
  }
  return false;
}

bool TechniqueResultOverride(std::string_view technique, HRESULT& result) {
  Control& c = Ctl();
  if (!c.anySwitch.load(std::memory_order_relaxed)) return false;
  std::lock_guard<std::mutex> lock(c.mutex);
  auto it = c.techniqueResults.find(std::string(technique));
  if (it == c.techniqueResults.end()) return false;
  result = it->second;
  return true;
}

bool TechniqueNeedsSoftwareProcessing(std::string_view technique) {
  Control& c = Ctl();
  if (!c.anySwitch.load(std::memory_order_relaxed)) return false;
  std::lock_guard<std::mutex> lock(c.mutex);
  return c.softwareTechniques.count(std::string(technique)) != 0;
}

bool ReadWholeFile(const char* name, std::vector<uint8_t>& bytes, size_t maxBytes) {
  if (!name || !*name) return false;
  HANDLE file = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  bool ok = GetFileSizeEx(file, &size) && size.QuadPart >= 0 && static_cast<uint64_t>(size.QuadPart) <= maxBytes;
  if (ok) {
    bytes.assign(static_cast<size_t>(size.QuadPart), 0);
    size_t done = 0;
    while (ok && done < bytes.size()) {
      // ReadFile counts in a DWORD, so large files go in pieces of at most 1 GiB. A piece that
      // comes back short fails the whole read; an empty file skips the loop and succeeds.
      DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
      DWORD got = 0;
      ok = ReadFile(file, bytes.data() + done, chunk, &got, nullptr) && got == chunk;
      done += got;
    }
  }
  CloseHandle(file);
  return ok;
}

std::string FormatText(const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n < 0) return std::string();
  // vsnprintf returns the full length without the terminator, so up to 511 characters fit here.
  // Longer text is formatted again at its exact size, with the arguments restarted because the
  // first pass used them up.
  if (static_cast<size_t>(n) < sizeof buffer) return std::string(buffer, static_cast<size_t>(n));
  std::string text(static_cast<size_t>(n) + 1, '\0');
  va_start(args, format);
  std::vsnprintf(text.data(), text.size(), format, args);
  va_end(args);
  text.resize(static_cast<size_t>(n));
  return text;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace platform::d3dx9::detail
