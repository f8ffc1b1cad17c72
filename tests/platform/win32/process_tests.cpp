/*
 * Runs the Win32 process, handle, memory, exception, resource, machine and shell calls and checks
 * their answers. The reporter tests copy a helper program into a fresh folder, start it with
 * handle values and a block address written in hex on its command line, and judge it by its exit
 * code, the event it signals and the file it leaves. The other tests start no child and set
 * platform state through the pt hooks, putting it back once they have used it. Registered handlers
 * and resource tables belong to the whole process, so there the order of the calls decides the
 * result.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/win32/PlatformTest.h"
#include "platform/win32/shellapi.h"
#include "tests/support/PlatformTempDir.h"

namespace {

namespace pt = platform::test;

// Goes from the top four bits (shift 60) down to the lowest (shift 0), so the result has 16 digits
// with leading zeros: 0x1A gives fourteen zeros and then 1A.
std::u16string Hex16(uint64_t v) {
  std::u16string s;
  for (int shift = 60; shift >= 0; shift -= 4) s.push_back(u"0123456789ABCDEF"[(v >> shift) & 15]);
  return s;
}

// Widens byte by byte, so the input must be ASCII; a UTF-8 sequence would fall apart into one unit
// per byte.
std::u16string Wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// A file that cannot be opened gives an empty vector and no error, so callers check for empty or
// compare the whole content.
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The reporter copied into a fresh folder: it writes its report beside itself.
class ReporterRun : public ::testing::Test {
protected:
  // The copy and chmod use a relative name while m_path uses dir.path(); both must mean the same
  // folder, so dir has to be the current directory by now. A failed ASSERT here keeps the test
  // body from running.
  void SetUp() override {
    const char* bin = std::getenv("GE_BINARY_DIR");
    ASSERT_NE(bin, nullptr);
    const std::vector<uint8_t> exe = ReadFile(std::string(bin) + "/bin/bugreport.exe");
    ASSERT_FALSE(exe.empty());
    TempDir::Write("bugreport.exe", std::string(exe.begin(), exe.end()));
    // Copying the bytes does not carry the file mode over, so the execute permission is set by
    // hand.
    ASSERT_EQ(chmod("bugreport.exe", 0755), 0);
    m_path = Wide(dir.path()) + u"/BugReport.EXE";  // found whatever the case
  }
  // Runs the reporter with the command line; its exit code.
  DWORD Run(const std::u16string& line, BOOL inherit = TRUE) {
    // CreateProcessW wants a writable command line, so the const text is copied first.
    std::u16string buffer = line;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // A failed start gives a value none of the tests expects (they expect 0, 2, 3 or 4), so it
    // shows up as a wrong exit code.
    if (!CreateProcessW(m_path.c_str(), buffer.data(), nullptr, nullptr, inherit, 0, nullptr, nullptr, &si, &pi))
      return 0xFFFFFFFF;
    // The wait comes before the exit code is read, because a process that still runs has no final
    // code yet.
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 20000), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    // The caller owns both handles that CreateProcessW fills in, the thread's as well as the
    // process's.
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code;
  }
  TempDir dir;
  std::u16string m_path;
};

TEST_F(ReporterRun, AChildReadsMemoryThroughInheritedHandles) {
  // TRUE marks the event as inheritable, so the number printed on the command line is valid in the
  // child too.
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  HANDLE event = CreateEventW(&sa, TRUE, FALSE, nullptr);
  HANDLE process = nullptr;
  // GetCurrentProcess gives a pseudo handle that would mean the child itself when used there. The
  // duplicate is a real, inheritable handle to this process with just the rights to read and to
  // wait.
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &process,
                              PROCESS_VM_READ | SYNCHRONIZE, TRUE, 0));
  std::vector<uint8_t> block(1600);
  // The pattern repeats only after 256 bytes (index 37 holds 259 - 256 = 3), so a shifted or
  // shortened copy does not compare equal.
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 7);
  const uint32_t size = 1600, pid = GetCurrentProcessId();
  // The size at offset 0 and the process id at offset 16 overwrite the pattern; the refusal cases
  // below spoil one of them at a time.
  std::memcpy(block.data(), &size, 4);
  std::memcpy(block.data() + 16, &pid, 4);
  // Head and tail leave a gap for the block address, so the cases can swap the address and keep
  // the handles and process id.
  const std::u16string head = u"bugreport /buginfo:" + Hex16(reinterpret_cast<uintptr_t>(event)) + u":" +
                              Hex16(reinterpret_cast<uintptr_t>(process)) + u":";
  const std::u16string tail = u":" + Wide(std::to_string(pid)) + u" /ext1:0000000000000000";

  EXPECT_EQ(Run(head + Hex16(reinterpret_cast<uintptr_t>(block.data())) + tail), 0u);
  // The child has ended, so a zero timeout is enough. The event is manual-reset and stays set
  // after this wait.
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
  EXPECT_EQ(ReadFile(dir.path() + "/buginfo_" + std::to_string(pid) + ".bin"), block);

  // Refusals: the command line, the block's size field and process id, unreadable memory, and a
  // child that did not inherit the handles.
  ResetEvent(event);
  // The copies must live until the loop ends, since the child reads them from this process by
  // address.
  std::vector<uint8_t> small = block;
  const uint32_t tooSmall = 1527;
  std::memcpy(small.data(), &tooSmall, 4);
  std::vector<uint8_t> otherPid = block;
  // Flipping one bit makes the id in the block differ from the one on the command line.
  otherPid[16] ^= 1;
  const struct {
    std::u16string line;
    BOOL inherit;
    // The rows expect 2 for a bad command line, 3 for memory that cannot be read and 4 for a block
    // whose fields do not fit. The id 99999999999 does not fit in 32 bits, and the 17-digit hex
    // address does not fit in 64.
    DWORD code;
  } cases[] = {
      {u"bugreport", TRUE, 2},
      {u"bugreport /buginfo:1:2:3:4:5 /ext1:0", TRUE, 2},
      {u"bugreport /buginfo:1:2:3:99999999999 /ext1:0", TRUE, 2},
      {u"bugreport /buginfo:1:2:12345678901234567:4 /ext1:0", TRUE, 2},
      {head + Hex16(reinterpret_cast<uintptr_t>(small.data())) + tail, TRUE, 4},
      {head + Hex16(reinterpret_cast<uintptr_t>(otherPid.data())) + tail, TRUE, 4},
      {head + Hex16(16) + tail, TRUE, 3},
      {head + Hex16(reinterpret_cast<uintptr_t>(block.data())) + tail, FALSE, 3},
  };
  for (const auto& c : cases) EXPECT_EQ(Run(c.line, c.inherit), c.code) << std::string(c.line.begin(), c.line.end());
  // The handles stay open until the last run, as the children inherit them by value.
  CloseHandle(process);
  CloseHandle(event);
}

TEST_F(ReporterRun, StartFailuresAndExitCodes) {
  // The program comes from the path argument, so this text only serves as its command line; the
  // reporter answers it with exit code 2.
  std::u16string line = u"x";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  EXPECT_FALSE(CreateProcessW((Wide(dir.path()) + u"/missing.exe").c_str(), line.data(), nullptr, nullptr, FALSE, 0,
                              nullptr, nullptr, &si, &pi));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  TempDir::Write("plain.txt", "not a program");
  EXPECT_FALSE(CreateProcessW((Wide(dir.path()) + u"/plain.txt").c_str(), line.data(), nullptr, nullptr, FALSE, 0,
                              nullptr, nullptr, &si, &pi));
  // A started process: waits, exit code, handles closed once.
  ASSERT_TRUE(CreateProcessW(m_path.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  EXPECT_NE(pi.dwProcessId, 0u);
  // The thread handle is signalled by the end of the process as well, so both waits succeed.
  EXPECT_EQ(WaitForSingleObject(pi.hThread, 20000), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 20000), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, 2u);
  EXPECT_TRUE(CloseHandle(pi.hProcess));
  EXPECT_TRUE(CloseHandle(pi.hThread));
  // The first close ended the handle, so closing the same value again must fail.
  EXPECT_FALSE(CloseHandle(pi.hProcess));
}

TEST(PlatformProcess, InheritableEventsAndOwnMemory) {
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  // Manual-reset and set from the start: two waits in a row succeed, as a wait does not clear it.
  HANDLE manual = CreateEventA(&sa, TRUE, TRUE, nullptr);
  HANDLE automatic = CreateEventA(&sa, FALSE, FALSE, nullptr);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ResetEvent(manual));
  EXPECT_EQ(WaitForSingleObject(manual, 10), WAIT_TIMEOUT);
  EXPECT_TRUE(SetEvent(automatic));
  // Setting a set event again adds nothing; two calls release one wait and the next one times out.
  EXPECT_TRUE(SetEvent(automatic));
  EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT);  // taken by the first wait
  EXPECT_TRUE(CloseHandle(manual));
  EXPECT_TRUE(CloseHandle(automatic));
  EXPECT_FALSE(SetEvent(manual));

  const char text[] = "readable";
  char out[sizeof text] = {};
  SIZE_T read = 0;
  EXPECT_TRUE(ReadProcessMemory(GetCurrentProcess(), text, out, sizeof text, &read));
  EXPECT_EQ(read, sizeof text);
  EXPECT_STREQ(out, text);
  // Address 16 lies in the lowest page, which is not mapped, so the read fails with an error and
  // the process does not crash.
  EXPECT_FALSE(ReadProcessMemory(GetCurrentProcess(), reinterpret_cast<LPCVOID>(uintptr_t{16}), out, 4, &read));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PARTIAL_COPY));
  HANDLE noRead = nullptr;
  // With SYNCHRONIZE alone the handle can be waited on but not used to read memory.
  ASSERT_TRUE(
      DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &noRead, SYNCHRONIZE, FALSE, 0));
  EXPECT_FALSE(ReadProcessMemory(noRead, text, out, 4, &read));
  EXPECT_EQ(WaitForSingleObject(noRead, 0), WAIT_TIMEOUT);  // this process runs on
  CloseHandle(noRead);
  // Writing to ordinary data is refused even in this process; the exception test below writes to
  // the entry of SetUnhandledExceptionFilter and succeeds.
  EXPECT_FALSE(WriteProcessMemory(GetCurrentProcess(), out, text, 4, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOACCESS));
}

// Nothing empties this list, so the comparison with {1, 2} covers every handler call since the
// process started.
std::vector<int> g_calls;
LONG First(EXCEPTION_POINTERS*) {
  g_calls.push_back(1);
  return EXCEPTION_CONTINUE_SEARCH;
}
// Continues for the one code the test raises and passes any other exception on.
LONG Last(EXCEPTION_POINTERS* e) {
  g_calls.push_back(2);
  return e->ExceptionRecord->ExceptionCode == 0xE0000042u ? EXCEPTION_CONTINUE_EXECUTION : EXCEPTION_CONTINUE_SEARCH;
}

TEST(PlatformExceptions, VectoredHandlersInOrderAndThePatchableSetter) {
  // Zero appends a handler and nonzero puts it in front. Last is registered before First on
  // purpose: plain registration order would give {2, 1}.
  PVOID last = AddVectoredExceptionHandler(0, Last);
  PVOID first = AddVectoredExceptionHandler(1, First);
  const ULONG_PTR args[2] = {5, 6};
  RaiseException(0xE0000042u, 0, 2, args);  // continued by the last handler
  EXPECT_EQ(g_calls, (std::vector<int>{1, 2}));
  EXPECT_EQ(RemoveVectoredExceptionHandler(first), 1u);
  EXPECT_EQ(RemoveVectoredExceptionHandler(first), 0u);
  EXPECT_EQ(RemoveVectoredExceptionHandler(last), 1u);

  HMODULE kernel32 = LoadLibraryA("kernel32.dll");
  ASSERT_NE(kernel32, nullptr);
  void* setter =
      reinterpret_cast<void*>(reinterpret_cast<void (*)()>(GetProcAddress(kernel32, "SetUnhandledExceptionFilter")));
  // Direct calls must reach the same address as the looked-up one, or the bytes written below
  // would change a function the test does not call.
  ASSERT_EQ(setter, reinterpret_cast<void*>(&SetUnhandledExceptionFilter));
  unsigned char entry[5] = {};
  ASSERT_TRUE(ReadProcessMemory(GetCurrentProcess(), setter, entry, 5, nullptr));
  EXPECT_EQ(std::vector<uint8_t>(entry, entry + 5), (std::vector<uint8_t>{0x8B, 0xFF, 0x55, 0x8B, 0xEC}));
  const unsigned char returnZero[5] = {0x33, 0xC0, 0xC2, 0x04, 0x00};
  // With these bytes in place the setter returns null and stores nothing: the second call below
  // would otherwise return First.
  ASSERT_TRUE(WriteProcessMemory(GetCurrentProcess(), setter, returnZero, 5, nullptr));
  EXPECT_EQ(SetUnhandledExceptionFilter(First), nullptr);
  EXPECT_EQ(SetUnhandledExceptionFilter(nullptr), nullptr);  // still nothing set
  // Writing the saved bytes back revives the setter, so the call after next returns Last and
  // leaves no filter behind.
  ASSERT_TRUE(WriteProcessMemory(GetCurrentProcess(), setter, entry, 5, nullptr));
  EXPECT_EQ(SetUnhandledExceptionFilter(Last), nullptr);
  EXPECT_EQ(SetUnhandledExceptionFilter(nullptr), Last);
  FreeLibrary(kernel32);

  // A platform thread knows its stack bounds.
  struct Probe {
    static unsigned Run(void* p) {
      // The stack grows down, so a local variable lies above StackLimit and below StackBase.
      const NT_TIB& tib = NtCurrentTeb()->NtTib;
      int local = 0;
      *static_cast<bool*>(p) =
          tib.Self == &tib && tib.StackLimit < static_cast<void*>(&local) && static_cast<void*>(&local) < tib.StackBase;
      return 0;
    }
  };
  bool inside = false;
  HANDLE t = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, Probe::Run, &inside, 0, nullptr));
  // The thread writes through the pointer to inside, so the wait must come before the value is
  // read.
  WaitForSingleObject(t, INFINITE);
  CloseHandle(t);
  EXPECT_TRUE(inside);
}

TEST(PlatformResources, ExecutableTableVersionBlockAndTestResources) {
  const unsigned char key[] = {1, 2, 3};
  // The name is registered in mixed case and found in capitals, so the lookup ignores case.
  const platform::ResourceEntry entries[] = {{"Rsa_Public_Key", 134, key, sizeof key}};
  const platform::VersionString strings[] = {{u"ProductName", u"ZQOnline"}, {u"FileDescription", u"墨川行记"}};
  const platform::VersionInfo version = {0x00010002, 0x00030004, 0x00010002, 0x00030004, u"080404b0", strings, 2};
  ASSERT_TRUE(platform::RegisterExecutableResources(entries, 1, &version));
  EXPECT_FALSE(platform::RegisterExecutableResources(nullptr, 0, nullptr));  // the first table stays

  HRSRC r = FindResourceA(nullptr, MAKEINTRESOURCEA(134), "RSA_PUBLIC_KEY");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(SizeofResource(nullptr, r), 3u);
  EXPECT_EQ(std::memcmp(LockResource(LoadResource(nullptr, r)), key, 3), 0);
  EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCEA(135), "RSA_PUBLIC_KEY"), nullptr);
  // A test resource with the same name and id hides the registered one: the size goes from 3 to 1.
  pt::SetResource("RSA_PUBLIC_KEY", 134, {9});
  r = FindResourceA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(134), "RSA_PUBLIC_KEY");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(SizeofResource(nullptr, r), 1u);
  pt::ClearResources();

  WCHAR path[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, path, MAX_PATH), 0u);
  // Starts at 1 so that the later check for 0 proves the call wrote it.
  DWORD handle = 1;
  const DWORD size = GetFileVersionInfoSizeW(path, &handle);
  ASSERT_GT(size, 0u);
  EXPECT_EQ(handle, 0u);
  std::vector<uint8_t> data(size);
  // A buffer one byte short is refused rather than filled in part.
  EXPECT_FALSE(GetFileVersionInfoW(path, 0, size - 1, data.data()));
  ASSERT_TRUE(GetFileVersionInfoW(path, 0, size, data.data()));
  void* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(data.data(), u"\\", &value, &length));
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(static_cast<VS_FIXEDFILEINFO*>(value)->dwSignature, VS_FFI_SIGNATURE);
  EXPECT_EQ(static_cast<VS_FIXEDFILEINFO*>(value)->dwFileVersionLS, 0x00030004u);
  ASSERT_TRUE(VerQueryValueW(data.data(), u"\\VarFileInfo\\Translation", &value, &length));
  // The pair comes from the block name 080404b0, split into 0804 and 04b0.
  EXPECT_EQ(static_cast<const uint16_t*>(value)[0], 0x0804);
  EXPECT_EQ(static_cast<const uint16_t*>(value)[1], 0x04b0);
  // Both the block name and the key differ in case from the registered ones and must still match.
  ASSERT_TRUE(VerQueryValueW(data.data(), u"\\StringFileInfo\\080404B0\\filedescription", &value, &length));
  EXPECT_EQ(std::u16string(static_cast<const char16_t*>(value)), u"墨川行记");
  EXPECT_FALSE(VerQueryValueW(data.data(), u"\\StringFileInfo\\040904b0\\ProductName", &value, &length));
  EXPECT_FALSE(VerQueryValueW(data.data(), u"\\StringFileInfo\\080404b0\\Missing", &value, &length));
  EXPECT_EQ(GetFileVersionInfoSizeW(u"\\elsewhere\\other.exe", &handle), 0u);
}

TEST(PlatformMachineFacts, AdaptersMemoryAndVersion) {
  pt::SetAdapterAddresses({{0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}, {1, 2, 3, 4, 5, 6}});
  ULONG size = 0;
  // The first call, without a list, only reports the size needed: two adapters, two entries.
  EXPECT_EQ(GetAdaptersInfo(nullptr, &size), static_cast<ULONG>(ERROR_BUFFER_OVERFLOW));
  ASSERT_EQ(size, 2 * sizeof(IP_ADAPTER_INFO));
  std::vector<IP_ADAPTER_INFO> list(2);
  ASSERT_EQ(GetAdaptersInfo(list.data(), &size), static_cast<ULONG>(ERROR_SUCCESS));
  EXPECT_EQ(list[0].AddressLength, 6u);
  EXPECT_EQ(list[0].Address[0], 0xAA);
  EXPECT_EQ(list[0].Next, &list[1]);
  EXPECT_EQ(list[1].Next, nullptr);
  pt::SetAdapterAddresses({});
  EXPECT_EQ(GetAdaptersInfo(list.data(), &size), static_cast<ULONG>(ERROR_NO_DATA));
  pt::UseSystemAdapters();

  MEMORYSTATUSEX m{};
  EXPECT_FALSE(GlobalMemoryStatusEx(&m));  // the length must be set
  m.dwLength = sizeof m;
  pt::SetMemoryStatus(4000, 1000);
  ASSERT_TRUE(GlobalMemoryStatusEx(&m));
  EXPECT_EQ(m.ullTotalPhys, 4000u);
  EXPECT_EQ(m.ullAvailPhys, 1000u);
  // The load is the used share in percent: (4000 - 1000) / 4000 = 75.
  EXPECT_EQ(m.dwMemoryLoad, 75u);
  pt::UseSystemMemoryStatus();
  ASSERT_TRUE(GlobalMemoryStatusEx(&m));
  EXPECT_GT(m.ullTotalPhys, 0u);

  OSVERSIONINFOEXA ex{};
  ex.dwOSVersionInfoSize = sizeof ex;
  ASSERT_TRUE(GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&ex)));
  EXPECT_EQ(ex.dwMajorVersion, 6u);
  EXPECT_EQ(ex.dwMinorVersion, 1u);
  EXPECT_EQ(ex.dwPlatformId, 2u);
  EXPECT_EQ(ex.wServicePackMajor, 1);
  OSVERSIONINFOA plain{};
  // One byte less than the smaller structure is refused; the larger one passed above.
  plain.dwOSVersionInfoSize = sizeof plain - 1;
  EXPECT_FALSE(GetVersionExA(&plain));
}

}  // namespace

namespace {

// The shell's "open": web addresses answer above 32, anything else an error code; every call is
// recorded and none starts a process.
TEST(PlatformShell, OpenAcceptsWebAddressesOnlyAndRecordsEveryCall) {
  // The record is shared by the process, so it is emptied before the calls are counted.
  pt::ClearShellExecutions();
  const struct {
    // Null is accepted like "open" and recorded as an empty string.
    const char* verb;
    const char* target;
    bool accepted;
  } cases[] = {
      {"open", "http://mochuan.invalid/", true},  {"open", "HTTPS://mochuan.invalid/a", true},
      {nullptr, "https://mochuan.invalid/", true}, {"open", "notepad.exe", false},
      {"open", "file:///etc/passwd", false},        {"open", "httpx://mochuan.invalid/", false},
      {"print", "http://mochuan.invalid/", false},  {"open", "", false},
  };
  for (const auto& c : cases) {
    const auto code = reinterpret_cast<uintptr_t>(ShellExecuteA(nullptr, c.verb, c.target, nullptr, nullptr, SW_SHOWNORMAL));
    EXPECT_EQ(code > 32, c.accepted) << c.target;
  }
  EXPECT_EQ(reinterpret_cast<uintptr_t>(ShellExecuteA(nullptr, "open", nullptr, nullptr, nullptr, SW_HIDE)),
            uintptr_t{SE_ERR_FNF});
  const auto calls = pt::ShellExecutions();
  // Eight cases and the null target make nine records, refused calls included.
  ASSERT_EQ(calls.size(), std::size(cases) + 1);
  EXPECT_EQ(calls[0].verb, "open");
  EXPECT_EQ(calls[0].target, "http://mochuan.invalid/");
  EXPECT_EQ(calls[0].show, SW_SHOWNORMAL);
  EXPECT_EQ(calls[2].verb, "");
  EXPECT_EQ(calls.back().target, "");
  EXPECT_EQ(calls.back().show, SW_HIDE);
  pt::ClearShellExecutions();
  EXPECT_TRUE(pt::ShellExecutions().empty());
}

}  // namespace
