#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <thread>

#include "EngineFixture.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiSmallBlockAllocator.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"
#include "scenegraph/core/system/NiEngineLibraries.h"

namespace {

using sgtest::EngineTest;
using sgtest::Log;

struct CountingAllocator : NiStandardAllocator {
  int initialized = 0;
  int shutdowns = 0;
  void Initialize() override {
    ++initialized;
    NiStandardAllocator::Initialize();
  }
  void Shutdown() override {
    ++shutdowns;
    NiStandardAllocator::Shutdown();
  }
};

TEST(EngineStartupTest, RunsHooksAndLibrariesInOrderAndReverse) {
  sgtest::InstallEngineHooks();
  Log().clear();
  NiEngineStartup(nullptr);
  EXPECT_TRUE(NiEngineIsStarted());
  EXPECT_NE(NiGetSmallBlockAllocator(), nullptr);
  NiEngineShutdown();
  EXPECT_FALSE(NiEngineIsStarted());
  EXPECT_FALSE(NiMemoryManager::IsInitialized());
  EXPECT_EQ(NiGetSmallBlockAllocator(), nullptr);  // the engine's own allocator is gone
  const std::vector<std::string> expected = {"start(alloc ok)", "init1", "init2", "shut2", "shut1", "stop"};
  EXPECT_EQ(Log(), expected);

  // A second start runs every init again.
  Log().clear();
  NiEngineStartup(nullptr);
  NiEngineShutdown();
  EXPECT_EQ(Log(), expected);
}

TEST(EngineStartupTest, CallerAllocatorSurvivesShutdown) {
  sgtest::InstallEngineHooks();
  CountingAllocator allocator;
  {
    NiInitOptions* options = new NiInitOptions(&allocator);
    NiEngineStartup(options);
    delete options;  // read only during start-up
  }
  EXPECT_EQ(NiMemoryManager::GetAllocator(), &allocator);
  void* p = NiMemAlloc(40);
  ASSERT_NE(p, nullptr);
  NiMemFree(p);
  NiEngineShutdown();
  EXPECT_EQ(allocator.initialized, 1);
  EXPECT_EQ(allocator.shutdowns, 1);
  EXPECT_EQ(NiMemoryManager::GetAllocator(), nullptr);
}

TEST(EngineStartupTest, LibraryTableHoldsSixteenPairs) {
  sgtest::InstallEngineHooks();
  NiRegisterEngineLibraries();
  NiRegisterEngineLibraries();  // once per process
  EXPECT_EQ(NiGetLibraryCount(), 8u);
  while (NiGetLibraryCount() < NI_MAX_ENGINE_LIBRARIES) ASSERT_TRUE(NiRegisterLibraryInitShutdown(nullptr, nullptr));
  EXPECT_FALSE(NiRegisterLibraryInitShutdown(nullptr, nullptr));
  EXPECT_EQ(NiGetLibraryCount(), NI_MAX_ENGINE_LIBRARIES);
}

TEST(FormatStringTest, TruncatesAndTerminates) {
  struct Case {
    size_t size;
    const char* text;
    int result;
    const char* buffer;
  };
  const Case cases[] = {
      {8, "1234567", 7, "1234567"},   // exactly size - 1 characters
      {8, "12345678", -1, "1234567"}, // one more: cut and terminated
      {1, "x", -1, ""},
      {16, "", 0, ""},
  };
  for (const Case& c : cases) {
    char buffer[32];
    std::memset(buffer, '#', sizeof(buffer));
    EXPECT_EQ(NiFormatString(buffer, c.size, "%s", c.text), c.result) << c.text;
    EXPECT_STREQ(buffer, c.buffer);
    EXPECT_EQ(buffer[c.size], '#') << "wrote past the buffer";
  }
  char untouched[4] = {'a', 'b', 'c', 'd'};
  EXPECT_EQ(NiFormatString(untouched, 0, "%d", 12345), 0);
  EXPECT_EQ(untouched[0], 'a');
}

TEST(SystemClockTest, StartsAtZeroAndAdvances) {
  const float first = NiSystemClockSeconds();
  EXPECT_LT(first, 0.01f);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  const float later = NiSystemClockSeconds();
  EXPECT_GE(later, first + 0.025f);
}

TEST_F(EngineTest, FastSqrtTable) {
  uint32_t* table = NiBuildFastSqrtTable();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table[0], 0u);  // sqrt(1) has mantissa 0
  EXPECT_EQ(table[128], std::bit_cast<uint32_t>(std::sqrt(2.0f)) & 0x7FFFFFu);
  EXPECT_EQ(NiFastSqrt(table, 4.0f), 2.0f);
  EXPECT_EQ(NiFastSqrt(table, 2.0f), std::bit_cast<float>(0x3F800000u | table[128]));
  for (float x : {0.001f, 0.5f, 3.0f, 17.25f, 1.0e6f, 123456.7f}) {
    const float exact = std::sqrt(x);
    EXPECT_NEAR(NiFastSqrt(table, x), exact, exact / 128.0f) << x;
  }
  EXPECT_EQ(NiFastSqrt(table, 0.0f), 0.0f);
  EXPECT_EQ(NiFastSqrt(table, -4.0f), 0.0f);
  NiMemFree(table);
}

}  // namespace
