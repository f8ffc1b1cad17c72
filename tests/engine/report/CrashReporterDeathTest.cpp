#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/report/CrashReporter.h"
#include "engine/util/GeLittleEndian.h"
#include "platform/win32/PlatformTest.h"
#include "tests/support/PlatformTempDir.h"

namespace {

namespace pt = platform::test;

constexpr int kLinuxExitStatus = CrashReporter::kExitCode & 0xFF;  // 52: all Linux keeps of 4660

// Faults that a crash run ends with.
volatile uintptr_t g_nearNull = 16;  // not null: a write there faults without a sanitizer report
void NearNullWrite() { *reinterpret_cast<volatile int*>(g_nearNull) = 1; }

volatile int g_stopRecursion = 0;
int Recurse(int depth) {
  volatile char pad[1024];
  pad[depth % sizeof pad] = static_cast<char>(depth);
  if (g_stopRecursion == depth) return pad[0];
  return Recurse(depth + 1) + pad[depth % sizeof pad];
}

struct Report {
  std::vector<uint8_t> bytes;
  int pid = 0;
  uint32_t U32(size_t at) const { return at + 4 <= bytes.size() ? GetLeU32(bytes.data(), at) : 0xDEADBEEFu; }
  std::u16string String(int i) const {
    std::u16string s;
    for (size_t at = U32(crash_block::kStringOffsets + 4 * i); at + 1 < bytes.size() && GetLeU16(bytes.data(), at);
         at += 2)
      s.push_back(GetLeU16(bytes.data(), at));
    return s;
  }
};

// Each crash run takes a fresh folder as the executable's, with or without the reporter in it.
class CrashDeathTest : public ::testing::Test {
protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "fast");
    m_dir = m_temp.path();
  }

  void AddReporter() {
    const char* bin = std::getenv("GE_BINARY_DIR");
    ASSERT_NE(bin, nullptr);
    std::ifstream in(std::string(bin) + "/bin/bugreport.exe", std::ios::binary);
    ASSERT_TRUE(in.good());
    std::ofstream out(m_dir + "/bugreport.exe", std::ios::binary);
    out << in.rdbuf();
    out.close();
    ASSERT_EQ(chmod((m_dir + "/bugreport.exe").c_str(), 0755), 0);
  }

  // In the child: the hook as the client installs it, over this folder.
  void Install() {
    pt::SetExecutablePath(m_dir + "/client");
    CrashReporter::Install(u"ZQOnline", u"墨川行记", u"墨川行记.exe", u"墨川行记.exe", 0x00010002, 0x00030004, true,
                           true, 2052);
    CrashReporter::ArmFilter();
    CrashReporter::SetUserValue(77, u"tester");
  }

  // The report the reporter wrote; false when there is none.
  bool ReadReport(Report& out) {
    DIR* d = opendir(m_dir.c_str());
    if (!d) return false;
    std::string name;
    while (dirent* e = readdir(d))
      if (std::string(e->d_name).rfind("buginfo_", 0) == 0) name = e->d_name;
    closedir(d);
    if (name.empty()) return false;
    std::ifstream in(m_dir + "/" + name, std::ios::binary);
    out.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    out.pid = std::atoi(name.c_str() + 8);
    return true;
  }

  // The fields every report holds, then the record's code and the handler's code.
  void ExpectReport(uint32_t exceptionCode, uint32_t handlerCode, Report* out = nullptr) {
    Report r;
    ASSERT_TRUE(ReadReport(r));
    ASSERT_GE(r.bytes.size(), crash_block::kFixedSize);
    EXPECT_EQ(r.U32(crash_block::kTotalSize), r.bytes.size());
    EXPECT_EQ(static_cast<int>(r.U32(crash_block::kProcessId)), r.pid);
    EXPECT_NE(r.U32(crash_block::kInstallThread), 0u);
    EXPECT_NE(r.U32(crash_block::kCrashThread), 0u);
    EXPECT_EQ(r.U32(crash_block::kUserValue), 77u);
    EXPECT_EQ(r.U32(crash_block::kLanguage), 2052u);
    EXPECT_EQ(r.U32(crash_block::kNoModule), 1u);
    EXPECT_EQ(GetLeU16(r.bytes.data(), crash_block::kUserText), u't');
    EXPECT_EQ(GetLeU16(r.bytes.data(), crash_block::kUserText + 10), u'r');
    EXPECT_EQ(GetLeU16(r.bytes.data(), crash_block::kVersionMsLow), 2u);
    EXPECT_EQ(GetLeU16(r.bytes.data(), crash_block::kVersionLsHigh), 3u);
    EXPECT_EQ(r.U32(crash_block::kVersionLsLow), 4u);
    EXPECT_EQ(r.bytes[crash_block::kFlag1], 1);
    EXPECT_EQ(r.String(0), u"ZQOnline");
    EXPECT_EQ(r.String(1), u"墨川行记");
    EXPECT_EQ(r.String(2), u"墨川行记.exe");
    EXPECT_EQ(r.String(3), u"墨川行记.exe");
    const std::u16string path = r.String(4);
    EXPECT_EQ(path.substr(path.size() - 7), u"\\client");
    EXPECT_EQ(r.U32(crash_block::kExceptionRecord), exceptionCode);
    EXPECT_EQ(r.U32(crash_block::kCrashCode), handlerCode);
    EXPECT_NE(r.U32(crash_block::kExceptionPointers), 0u);
    EXPECT_NE(r.U32(crash_block::kThreadBlock), 0u);
    if (out) *out = r;
  }

  TempDir m_temp;
  std::string m_dir;
};

TEST_F(CrashDeathTest, AFaultRunsTheReporterAndEndsWith4660) {
  AddReporter();
  EXPECT_EXIT(
      {
        Install();
        NearNullWrite();
      },
      ::testing::ExitedWithCode(kLinuxExitStatus), "");
  Report r;
  ExpectReport(EXCEPTION_ACCESS_VIOLATION, 0, &r);
  EXPECT_EQ(r.U32(crash_block::kExceptionRecord + 16), 2u);   // two parameters:
  EXPECT_EQ(r.U32(crash_block::kExceptionRecord + 20), 1u);   // a write
  EXPECT_EQ(r.U32(crash_block::kExceptionRecord + 24), 16u);  // at 16
  EXPECT_NE(r.U32(crash_block::kContext + 184), 0u);          // the instruction's address
  EXPECT_EQ(r.U32(crash_block::kCrashThread), r.U32(crash_block::kInstallThread));
  EXPECT_EQ(r.U32(crash_block::kStackBase), 0u);
}

TEST_F(CrashDeathTest, AStackOverflowIsReportedFromTheAlternateStack) {
  AddReporter();
  EXPECT_EXIT(
      {
        Install();
        g_stopRecursion = -1;
        Recurse(0);
      },
      ::testing::ExitedWithCode(kLinuxExitStatus), "");
  Report r;
  ExpectReport(EXCEPTION_STACK_OVERFLOW, EXCEPTION_STACK_OVERFLOW, &r);
  EXPECT_NE(r.U32(crash_block::kStackBase), 0u);
  EXPECT_NE(r.U32(crash_block::kStackLimit), 0u);
}

TEST_F(CrashDeathTest, AbortEndsWith4660) {
  AddReporter();
  EXPECT_EXIT(
      {
        Install();
        std::abort();
      },
      ::testing::ExitedWithCode(kLinuxExitStatus), "");
  ExpectReport(STATUS_FATAL_APP_EXIT, 0);
}

TEST_F(CrashDeathTest, ASecondCrashingThreadWaitsForTheFirst) {
  AddReporter();
  EXPECT_EXIT(
      {
        Install();
        std::thread first([] { NearNullWrite(); });
        while (!CrashReporter::IsHandlingCrash()) Sleep(1);
        NearNullWrite();  // the installing thread crashes meanwhile: it waits for the end
        first.join();
      },
      ::testing::ExitedWithCode(kLinuxExitStatus), "");
  Report r;
  ExpectReport(EXCEPTION_ACCESS_VIOLATION, 0, &r);
  EXPECT_NE(r.U32(crash_block::kCrashThread), r.U32(crash_block::kInstallThread));
}

LONG ForeignFilter(EXCEPTION_POINTERS*) { _exit(7); }

TEST_F(CrashDeathTest, ALaterFilterHasNoEffect) {
  AddReporter();
  EXPECT_EXIT(
      {
        Install();
        if (SetUnhandledExceptionFilter(ForeignFilter) != nullptr) _exit(8);
        CrashReporter::ArmFilter();  // a re-arm keeps it in force too
        if (SetUnhandledExceptionFilter(ForeignFilter) != nullptr) _exit(9);
        NearNullWrite();
      },
      ::testing::ExitedWithCode(kLinuxExitStatus), "");
  ExpectReport(EXCEPTION_ACCESS_VIOLATION, 0);
}

TEST_F(CrashDeathTest, HeapCorruptionGoesThroughTheVectoredHandler) {
  AddReporter();
  EXPECT_EXIT(
      {
        Install();
        RaiseException(STATUS_HEAP_CORRUPTION, 0, 0, nullptr);
      },
      ::testing::ExitedWithCode(kLinuxExitStatus), "");
  ExpectReport(STATUS_HEAP_CORRUPTION, STATUS_HEAP_CORRUPTION);
}

std::atomic<bool> g_raisedInside{false};
LONG RaiseWhileHandling(EXCEPTION_POINTERS*) {
  if (!g_raisedInside.exchange(true)) RaiseException(0xE0000001u, 0, 0, nullptr);
  return EXCEPTION_CONTINUE_SEARCH;
}

TEST_F(CrashDeathTest, AnExceptionRaisedWhileHandlingOneIsReported) {
  AddReporter();
  EXPECT_EXIT(
      {
        Install();
        AddVectoredExceptionHandler(1, RaiseWhileHandling);  // runs before the hook's
        RaiseException(0xE0000002u, 0, 0, nullptr);
      },
      ::testing::ExitedWithCode(kLinuxExitStatus), "");
  Report r;
  ExpectReport(0xE0000001u, 0xE0000001u, &r);
  EXPECT_EQ(r.U32(crash_block::kExceptionRecord + 4), EXCEPTION_NESTED_CALL);
}

TEST_F(CrashDeathTest, WithoutTheReporterTheExitCodeIsTheSame) {
  EXPECT_EXIT(
      {
        Install();
        NearNullWrite();
      },
      ::testing::ExitedWithCode(kLinuxExitStatus), "");
  Report r;
  EXPECT_FALSE(ReadReport(r));
}

}  // namespace
