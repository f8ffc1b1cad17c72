/*
 * Checks engine start-up and shut-down, bounded text formatting, the clock and the table-based
 * square root. The start-up tests start and stop the engine themselves, without the fixture, and
 * read the order of events from a shared log that each clears before it looks. Who started the
 * memory manager decides who ends it: the engine ends what it started, and a manager already
 * running stays. A counting allocator makes these calls visible.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "EngineFixture.h"
#include "scenegraph/core/memory/NiMemObject.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiSmallBlockAllocator.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"
#include "platform/win32/PlatformTest.h"

namespace {

using sgtest::EngineTest;
using sgtest::Log;

// Counts the start and stop calls and passes them on, so the allocator still works as the real one
// does.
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
  // The log lives as long as the process, so entries of earlier tests must go first.
  Log().clear();
  NiEngineStartup(nullptr);
  EXPECT_TRUE(NiEngineIsStarted());
  EXPECT_NE(NiGetSmallBlockAllocator(), nullptr);
  NiEngineShutdown();
  EXPECT_FALSE(NiEngineIsStarted());
  EXPECT_FALSE(NiMemoryManager::IsInitialized());
  EXPECT_EQ(NiGetSmallBlockAllocator(), nullptr);  // the engine's own allocator is gone
  // Memory must work before the start hook, which allocates. Libraries start in the order of
  // registration and stop in reverse, and the stop hook runs last, so they can use what the start
  // hook made until their own shut-down.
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
  // The manager keeps the caller's own allocator, not a copy, so the object must outlive the
  // engine.
  EXPECT_EQ(NiMemoryManager::GetAllocator(), &allocator);
  void* p = NiMemAlloc(40);
  ASSERT_NE(p, nullptr);
  NiMemFree(p);
  NiEngineShutdown();
  EXPECT_EQ(allocator.initialized, 1);
  EXPECT_EQ(allocator.shutdowns, 1);
  // Shut-down ends the allocator once and lets go of it, but the object remains the caller's.
  EXPECT_EQ(NiMemoryManager::GetAllocator(), nullptr);
}

TEST(EngineStartupTest, NoAllocatorNoEngine) {
  sgtest::InstallEngineHooks();
  Log().clear();
  // Options that name no allocator make the start fail, whereas passing no options at all selects
  // the engine's own.
  NiInitOptions options(nullptr);
  EXPECT_FALSE(NiEngineStartup(&options));
  EXPECT_FALSE(NiEngineIsStarted());
  EXPECT_FALSE(NiMemoryManager::IsInitialized());
  EXPECT_TRUE(Log().empty());  // neither the start hook nor a library ran
  // The next start works.
  ASSERT_TRUE(NiEngineStartup(nullptr));
  NiEngineShutdown();
}

TEST(EngineStartupTest, MemoryStartedBeforeTheEngineOutlivesIt) {
  // A host that started the memory manager keeps it (and its allocator) over engine restarts.
  sgtest::InstallEngineHooks();
  CountingAllocator host;
  ASSERT_TRUE(NiMemoryManager::Startup(&host));
  // Two rounds show that neither a shut-down nor a restart ends or replaces the host's allocator.
  // Its shut-down count stays 0 until the host stops the manager itself.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(NiEngineStartup(nullptr));
    NiEngineShutdown();
    EXPECT_TRUE(NiMemoryManager::IsInitialized());
    EXPECT_EQ(NiMemoryManager::GetAllocator(), &host);
    void* block = NiMemAlloc(64);
    EXPECT_NE(block, nullptr);
    NiMemFree(block);
  }
  EXPECT_EQ(host.shutdowns, 0);
  NiMemoryManager::Shutdown();
  EXPECT_EQ(host.shutdowns, 1);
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
    // The fill character makes a write past the given size visible, as the real buffer is larger
    // than each size tried.
    std::memset(buffer, '#', sizeof(buffer));
    EXPECT_EQ(NiFormatString(buffer, c.size, "%s", c.text), c.result) << c.text;
    EXPECT_STREQ(buffer, c.buffer);
    EXPECT_EQ(buffer[c.size], '#') << "wrote past the buffer";
  }
  char untouched[4] = {'a', 'b', 'c', 'd'};
  // With size 0 there is no room even for a terminator: nothing is written and the result is 0,
  // not the -1 of a cut text.
  EXPECT_EQ(NiFormatString(untouched, 0, "%d", 12345), 0);
  EXPECT_EQ(untouched[0], 'a');
}

TEST(SystemClockTest, CountsFromTheFirstCallOnThePerformanceCounter) {
  platform::test::UseFakeClock(123456789);
  // The first reading sets the zero point, so the large start value must not show in the seconds.
  EXPECT_EQ(NiSystemClockSeconds(), 0.0f);
  platform::test::AdvanceClock(2500);
  EXPECT_FLOAT_EQ(NiSystemClockSeconds(), 2.5f);
  platform::test::AdvanceCounter(5000);  // half a millisecond at 10 MHz
  EXPECT_FLOAT_EQ(NiSystemClockSeconds(), 2.5005f);
  // Puts the real clock back for the tests that follow.
  platform::test::UseRealClock();
}

TEST_F(EngineTest, FastSqrtTable) {
  // The caller owns the table and frees it at the end, while the engine's memory is still running.
  uint32_t* table = NiBuildFastSqrtTable();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table[0], 0u);           // sqrt(1) = 1.0: mantissa 0
  EXPECT_EQ(table[128], 0x3504F3u);  // sqrt(2) = 1.41421354 (0x3FB504F3)
  // 4 = 1.0 x 2^2 takes entry 0 and exponent 1; 2 = 1.0 x 2^1 entry 128 and exponent 0;
  // 9 = 1.125 x 2^3 entry 144 (sqrt 2.25 = 1.5) and exponent 1.
  EXPECT_EQ(NiFastSqrt(table, 4.0f), 2.0f);
  EXPECT_EQ(NiFastSqrt(table, 2.0f), 1.41421354f);
  EXPECT_EQ(NiFastSqrt(table, 9.0f), 3.0f);
  // 0.25 is 1.0 x 2^-2, so halving the exponent must also work below zero: entry 0 and exponent -1
  // give 0.5.
  EXPECT_EQ(NiFastSqrt(table, 0.25f), 0.5f);
  for (float x : {0.001f, 0.5f, 3.0f, 17.25f, 1.0e6f, 123456.7f}) {
    const float exact = std::sqrt(x);
    // The entry is chosen by the top 7 bits of the mantissa, so x is off by less than 1/128. The
    // root is off by about half of that, well within the tolerance.
    EXPECT_NEAR(NiFastSqrt(table, x), exact, exact / 128.0f) << x;
  }
  // Zero and negative input give 0, not a NaN.
  EXPECT_EQ(NiFastSqrt(table, 0.0f), 0.0f);
  EXPECT_EQ(NiFastSqrt(table, -4.0f), 0.0f);
  NiMemFree(table);
}

}  // namespace
