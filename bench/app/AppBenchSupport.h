// What the application benchmarks share: a monotonic clock, the frame clock with the limiter's
// sleeps skipped, silent services and a private copy of the sample data.
#pragma once
#include <stdlib.h>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include "engine/app/GeAppServices.h"
#include "engine/app/GeFrameTimer.h"

namespace appbench {

inline double NowSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The system clock with the limiter's sleeps skipped, so only the work is measured.
class NoSleepClock : public GeFrameClock {
public:
  int64_t QueryCounter() override { return GetSystemFrameClock().QueryCounter() + m_skipped * Freq() / 1000; }
  int64_t QueryFrequency() override { return Freq(); }
  uint32_t TickCount() override { return GetSystemFrameClock().TickCount() + static_cast<uint32_t>(m_skipped); }
  void Sleep(uint32_t ms) override { m_skipped += ms; }

private:
  int64_t Freq() { return GetSystemFrameClock().QueryFrequency(); }
  int64_t m_skipped = 0;
};

// The client's steps without the progress lines.
class QuietServices : public GeAppServices {
public:
  void Log(const char*, int32_t, const char*) override {}
};

// A new copy of the build's sample data (GE_SAMPLE_DATA_DIR, else the build's) in a temporary
// folder named after `prefix`, with the single-instance check off; its "data" folder.
inline std::filesystem::path CopySampleData(const char* prefix, const char* defaultSample) {
  namespace fs = std::filesystem;
  std::string tmpl = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (!mkdtemp(tmpl.data())) std::abort();
  fs::path d = fs::path(tmpl) / "data";
  const char* sample = std::getenv("GE_SAMPLE_DATA_DIR");
  fs::copy(sample ? sample : defaultSample, d, fs::copy_options::recursive);
  // The first value of a key is the one read: the sample's "NoMutex = false" turned on.
  const fs::path config = d / "Data" / "Config" / "ZQGameModule.fcf";
  std::ifstream in(config, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  const std::string off = "NoMutex = false";
  if (const size_t at = text.find(off); at != std::string::npos) text.replace(at, off.size(), "NoMutex = true");
  std::ofstream(config, std::ios::binary | std::ios::trunc) << text << "NoMutex = true\n";
  return d;
}

}  // namespace appbench
