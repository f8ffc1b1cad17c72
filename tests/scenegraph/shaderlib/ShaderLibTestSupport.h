// Shared by the binary shader tests: the engine started with a shader factory that records its
// reports and a debug-output sink that records its lines, and records through memory streams.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenegraph/core/render/NiRenderRegisterClasses.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/core/stream/NiMemoryStream.h"
#include "scenegraph/core/system/NiSystem.h"
#include "tests/support/NifByteBuilder.h"

namespace nsbtest {

struct Report {
  std::string text;
  uint32_t code1, code2;
};

inline std::vector<Report>& Reports() {
  static std::vector<Report> reports;
  return reports;
}
inline std::vector<std::string>& DebugLines() {
  static std::vector<std::string> lines;
  return lines;
}

inline uint32_t RecordReport(const char* text, uint32_t code1, uint32_t code2) {
  Reports().push_back({text, code1, code2});
  return 0;
}
inline void RecordDebugLine(const char* text) { DebugLines().push_back(text); }

// The engine, a shader factory recording reports, and the debug output recorded.
class ShaderLibTest : public ::testing::Test {
protected:
  void SetUp() override {
    NiRenderInstallStartupHooks();
    NiEngineStartup(nullptr);
    factory_ = new NiShaderFactory;
    NiShaderFactory::SetErrorCallback(&RecordReport);
    previousSink_ = NiSetDebugMessageSink(&RecordDebugLine);
    Reports().clear();
    DebugLines().clear();
  }
  void TearDown() override {
    NiSetDebugMessageSink(previousSink_);
    factory_ = nullptr;
    NiEngineShutdown();
  }

private:
  NiPointer<NiShaderFactory> factory_;
  NiDebugMessageSink previousSink_ = nullptr;
};

using Bytes = std::vector<uint8_t>;

// What a save call wrote (empty when it failed: the test then fails).
template <class Save>
Bytes Written(Save save) {
  NiMemoryStream stream;
  EXPECT_TRUE(save(stream));
  const auto* data = static_cast<const uint8_t*>(stream.GetBuffer());
  return Bytes(data, data + stream.GetSize());
}

// Records laid out by hand: little-endian words, texts as a 32-bit length and the characters.
using RecordBuilder = niftest::NifByteBuilder;

}  // namespace nsbtest
