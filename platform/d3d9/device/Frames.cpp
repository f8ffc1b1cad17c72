// Frames of a run as PNG files: GE_SCREENSHOT_DIR names the folder, GE_SCREENSHOT_FRAMES the
// presents ("1,30,100" or "every:40"; every 40th when unset; "asked": none of their own). Names are
// "frame_<n>.png". A frame asked for in the process (GE_SCREENSHOT_ASK=<name>, letters, digits, '_'
// and '-') is written at the next present as "<name>.png" (and under its number too when that
// chose it) and the variable cleared. With
// GE_SCREENSHOT_TIMES=<file> each written frame adds a line "<name> <timeGetTime ms>" to that file,
// followed by " <ms>" of GE_FRAME_CLOCK_MS when the process sets it (the client: its frame timer's
// time at the frame's start), so a look at the frames can tell how far apart in the client's time
// they were drawn.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/d3d9/device/D3D9Internal.h"
#include "platform/png/PngWriter.h"

namespace platform::d3d9::detail {

namespace {

constexpr uint64_t kDefaultFrameInterval = 40;

// A whole decimal number of at most 18 digits; false for anything else.
bool ReadCount(const std::string& text, uint64_t& value) {
  if (text.empty() || text.size() > 18) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + uint64_t(c - '0');
  }
  return true;
}

// A frame's file name: 1 to 64 letters, digits, '_' and '-'.
bool IsFrameName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
      return false;
  return true;
}

}  // namespace

void Device::ReadFrameSettings() {
  const char* folder = std::getenv("GE_SCREENSHOT_DIR");
  if (!folder || !*folder) return;
  const char* frames = std::getenv("GE_SCREENSHOT_FRAMES");
  std::string list = frames ? frames : "";
  frameList_.clear();
  frameEvery_ = 0;
  if (list.empty()) {
    frameEvery_ = kDefaultFrameInterval;
  } else if (list == "asked") {
  } else if (list.rfind("every:", 0) == 0) {
    if (!ReadCount(list.substr(6), frameEvery_) || frameEvery_ == 0) {
      BackendLog("GE_SCREENSHOT_FRAMES \"" + list + "\" is not \"every:<n>\" with n above 0; no frames are written");
      return;
    }
  } else {
    size_t start = 0;
    while (start <= list.size()) {
      size_t end = list.find(',', start);
      if (end == std::string::npos) end = list.size();
      uint64_t n = 0;
      if (!ReadCount(list.substr(start, end - start), n) || n == 0) {
        BackendLog("GE_SCREENSHOT_FRAMES \"" + list + "\" is not a list of present numbers; no frames are written");
        frameList_.clear();
        return;
      }
      frameList_.push_back(n);
      start = end + 1;
    }
  }
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    BackendLog(std::string("cannot create the frame folder ") + folder + ": " + error.message());
    frameList_.clear();
    frameEvery_ = 0;
    return;
  }
  frameFolder_ = folder;
}

void Device::WriteFrameIfChosen() {
  if (frameFolder_.empty()) return;
  uint64_t n = presentCount_;
  bool chosen = frameEvery_ && n % frameEvery_ == 0;
  for (uint64_t f : frameList_) chosen = chosen || f == n;
  const std::string numbered = "frame_" + std::to_string(n);
  std::string name = numbered;
  const bool chosenByNumber = chosen;
  if (const char* asked = std::getenv("GE_SCREENSHOT_ASK"); asked && *asked) {
    const std::string wanted = asked;
    unsetenv("GE_SCREENSHOT_ASK");
    if (IsFrameName(wanted)) {
      name = wanted;
      chosen = true;
    } else {
      BackendLog("GE_SCREENSHOT_ASK \"" + wanted + "\" is no frame name; no frame is written for it");
    }
  }
  if (!chosen) return;
  std::vector<uint8_t>& texels = frameTexels_;
  UINT width = 0, height = 0;
  // The file leaves alpha out, so the image's alpha bytes are never read.
  if (!FrontImageTexels(texels, width, height, false)) return;
  if (texels.size() < size_t(width) * height * 4) return;
  std::filesystem::path path = std::filesystem::path(frameFolder_) / (name + ".png");
  if (!platform::png::WriteBgrxPngFile(path.string(), texels.data(), width, height)) {
    BackendLog("cannot write " + path.string());
    return;
  }
  // A frame asked for that its number chose as well is kept under both names.
  std::vector<std::string> names{name};
  if (name != numbered && chosenByNumber) {
    std::error_code error;
    const std::filesystem::path copy = std::filesystem::path(frameFolder_) / (numbered + ".png");
    if (std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing, error))
      names.push_back(numbered);
    else
      BackendLog("cannot write " + copy.string());
  }
  const char* times = std::getenv("GE_SCREENSHOT_TIMES");
  if (FILE* f = times && *times ? std::fopen(times, "a") : nullptr) {
    const char* clock = std::getenv("GE_FRAME_CLOCK_MS");
    uint64_t clockMs = 0;
    const bool haveClock = clock && ReadCount(clock, clockMs);
    for (const std::string& written : names) {
      std::fprintf(f, "%s %lu", written.c_str(), static_cast<unsigned long>(timeGetTime()));
      if (haveClock) std::fprintf(f, " %llu", static_cast<unsigned long long>(clockMs));
      std::fputc('\n', f);
    }
    std::fclose(f);
  }
}

}  // namespace platform::d3d9::detail
