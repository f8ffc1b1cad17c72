// Frames of a run as PNG files: GE_SCREENSHOT_DIR names the folder, GE_SCREENSHOT_FRAMES the
// presents ("1,30,100" or "every:40"; every 40th when unset). Names are "frame_<n>.png".
#include <windows.h>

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
  if (!chosen) return;
  std::vector<uint8_t> texels;
  UINT width = 0, height = 0;
  if (!FrontImageTexels(texels, width, height)) return;
  // B, G, R, A texels to packed B, G, R.
  std::vector<uint8_t> bgr(size_t(width) * height * 3);
  for (size_t i = 0, count = size_t(width) * height; i < count; ++i) {
    bgr[i * 3] = texels[i * 4];
    bgr[i * 3 + 1] = texels[i * 4 + 1];
    bgr[i * 3 + 2] = texels[i * 4 + 2];
  }
  std::filesystem::path path = std::filesystem::path(frameFolder_) / ("frame_" + std::to_string(n) + ".png");
  if (!platform::png::WritePngFile(path.string(), bgr.data(), width, height, false))
    BackendLog("cannot write " + path.string());
}

}  // namespace platform::d3d9::detail
