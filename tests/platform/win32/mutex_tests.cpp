#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <windows.h>

#include <string>
#include <thread>

#include "platform/win32/PlatformTest.h"

namespace {

namespace pt = platform::test;

std::string UniqueName(const char* base) { return std::string(base) + std::to_string(getpid()); }

// Runs CreateMutexA(name) in a child process: 0 = created, 1 = already exists, 2 = failed.
// With open set, OpenMutexA instead: 1 = found, 2 = not found.
int CreateInChild(const std::string& name, bool open = false) {
  pid_t pid = fork();
  if (pid == 0) {
    if (open) _exit(OpenMutexA(SYNCHRONIZE, FALSE, name.c_str()) ? 1 : 2);
    HANDLE h = CreateMutexA(nullptr, FALSE, name.c_str());
    _exit(!h ? 2 : GetLastError() == ERROR_ALREADY_EXISTS ? 1 : 0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 3;
}

TEST(PlatformNamedMutex, SecondCreateInTheProcessSeesTheFirst) {
  std::string ascii = UniqueName("GeApplication");
  std::string name = ascii + "\xC4\xAB";  // 墨
  HANDLE a = CreateMutexA(nullptr, FALSE, name.c_str());
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  HANDLE b = CreateMutexA(nullptr, FALSE, name.c_str());
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  std::u16string wide(ascii.begin(), ascii.end());
  wide += u"\u58A8";  // the same name through the wide call
  HANDLE c = CreateMutexW(nullptr, FALSE, wide.c_str());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  CloseHandle(a);
  CloseHandle(b);
  CloseHandle(c);
  HANDLE d = CreateMutexA(nullptr, FALSE, name.c_str());  // all handles closed: the name is free again
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  CloseHandle(d);
}

TEST(PlatformNamedMutex, AnotherProcessSeesTheName) {
  std::string name = UniqueName("8E947066-test-");
  EXPECT_EQ(CreateInChild(name), 0);  // free: the child exits and its lock goes away
  EXPECT_EQ(CreateInChild(name, true), 2);
  EXPECT_EQ(OpenMutexA(SYNCHRONIZE, FALSE, name.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  HANDLE h = CreateMutexA(nullptr, FALSE, name.c_str());
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(CreateInChild(name), 1);
  EXPECT_EQ(CreateInChild(name, true), 1);
  HANDLE opened = OpenMutexA(SYNCHRONIZE, FALSE, name.c_str());
  EXPECT_NE(opened, nullptr);
  CloseHandle(opened);
  CloseHandle(h);
  EXPECT_EQ(CreateInChild(name), 0);
}

TEST(PlatformNamedMutex, OwnershipAndFailureSwitch) {
  HANDLE m = CreateMutexA(nullptr, TRUE, nullptr);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(WaitForSingleObject(m, 0), static_cast<DWORD>(WAIT_OBJECT_0));  // owner re-enters
  DWORD other = 0;
  std::thread([&] {
    other = WaitForSingleObject(m, 0);
    EXPECT_FALSE(ReleaseMutex(m));  // not the owner
  }).join();
  EXPECT_EQ(other, static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_FALSE(ReleaseMutex(m));
  std::thread([&] {
    other = WaitForSingleObject(m, 0);
    ReleaseMutex(m);
  }).join();
  EXPECT_EQ(other, static_cast<DWORD>(WAIT_OBJECT_0));
  CloseHandle(m);

  pt::FailAlways(pt::Fail::CreateMutex);
  EXPECT_EQ(CreateMutexA(nullptr, FALSE, "x"), nullptr);
  pt::ResetFailures();
}

// exit() with named mutexes open: static destruction must not free the name index before the
// handle table that still holds the mutexes (a use after free fails the child through the
// sanitizer's report; "pure virtual method called" through the abort). The child re-runs this
// test alone.
TEST(PlatformNamedMutexDeathTest, ExitWithANamedMutexOpenEndsCleanly) {
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string name = UniqueName("GeExitWithMutex");
  EXPECT_EXIT(
      {
        HANDLE owned = CreateMutexA(nullptr, TRUE, name.c_str());
        HANDLE again = CreateMutexA(nullptr, FALSE, name.c_str());
        HANDLE opened = OpenMutexA(SYNCHRONIZE, FALSE, name.c_str());
        HANDLE other = CreateMutexW(nullptr, FALSE, u"GeExitWithMutexToo");
        if (!owned || !again || !opened || !other) _exit(2);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "^$");
  GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace
