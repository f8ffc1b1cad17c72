#include "engine/report/CrashReporter.h"

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/report/RkasReport.h"
#include "engine/util/GeLittleEndian.h"

namespace {

constexpr size_t kPathChars = 4096;
constexpr DWORD kReporterWaitMs = 2000;
constexpr const char16_t kReporterName[] = u"bugreport.exe";
constexpr unsigned char kReturnZero[5] = {0x33, 0xC0, 0xC2, 0x04, 0x00};  // xor eax,eax; ret 4

// Everything the crash path touches, prepared at Install.
struct CrashState {
  uint8_t* block = nullptr;
  uint32_t blockSize = 0;
  HANDLE event = nullptr;
  HANDLE process = nullptr;
  WCHAR reporterPath[kPathChars] = {};
  WCHAR commandLine[128] = {};
  HMODULE kernel32 = nullptr;
  void* filterSetter = nullptr;
  unsigned char savedEntry[5] = {};
  bool haveSavedEntry = false;
  PVOID vectored = nullptr;
};
CrashState g_crash;
std::atomic<DWORD> g_handlerThread{0};

uint32_t Low32(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }
uint32_t Low32(uint64_t v) { return static_cast<uint32_t>(v); }

size_t WideLength(const char16_t* s) {
  size_t n = 0;
  if (s)
    while (s[n]) ++n;
  return n;
}

// Appends text at pos of out[cap] (kept terminated); returns the new position.
size_t AppendWide(WCHAR* out, size_t cap, size_t pos, const char16_t* text) {
  for (size_t i = 0; text[i] && pos + 1 < cap; ++i) out[pos++] = text[i];
  out[pos] = 0;
  return pos;
}
// As Windows prints %p in a 64-bit program: 16 upper-case hexadecimal digits.
size_t AppendPointer(WCHAR* out, size_t cap, size_t pos, uint64_t v) {
  for (int shift = 60; shift >= 0 && pos + 1 < cap; shift -= 4) out[pos++] = u"0123456789ABCDEF"[(v >> shift) & 15];
  out[pos] = 0;
  return pos;
}
size_t AppendDecimal(WCHAR* out, size_t cap, size_t pos, uint32_t v) {
  char16_t digits[12];
  int n = 0;
  do {
    digits[n++] = static_cast<char16_t>(u'0' + v % 10);
    v /= 10;
  } while (v);
  while (n > 0 && pos + 1 < cap) out[pos++] = digits[--n];
  out[pos] = 0;
  return pos;
}

// The record and context of the crash, in their 32-bit forms.
void WriteExceptionRecord(uint8_t* b, const EXCEPTION_RECORD& r) {
  const size_t at = crash_block::kExceptionRecord;
  PutLeU32(b, at, r.ExceptionCode);
  PutLeU32(b, at + 4, r.ExceptionFlags);
  PutLeU32(b, at + 8, Low32(r.ExceptionRecord));
  PutLeU32(b, at + 12, Low32(r.ExceptionAddress));
  const DWORD n = r.NumberParameters < EXCEPTION_MAXIMUM_PARAMETERS ? r.NumberParameters : EXCEPTION_MAXIMUM_PARAMETERS;
  PutLeU32(b, at + 16, n);
  for (DWORD i = 0; i < n; ++i) PutLeU32(b, at + 20 + 4 * i, Low32(static_cast<uint64_t>(r.ExceptionInformation[i])));
}

void WriteContext(uint8_t* b, const CONTEXT& c) {
  const size_t at = crash_block::kContext;
  PutLeU32(b, at, 0x00010007u);  // control, integer and segment registers
  PutLeU32(b, at + 140, c.SegGs);
  PutLeU32(b, at + 144, c.SegFs);
  PutLeU32(b, at + 148, c.SegEs);
  PutLeU32(b, at + 152, c.SegDs);
  PutLeU32(b, at + 156, Low32(c.Rdi));
  PutLeU32(b, at + 160, Low32(c.Rsi));
  PutLeU32(b, at + 164, Low32(c.Rbx));
  PutLeU32(b, at + 168, Low32(c.Rdx));
  PutLeU32(b, at + 172, Low32(c.Rcx));
  PutLeU32(b, at + 176, Low32(c.Rax));
  PutLeU32(b, at + 180, Low32(c.Rbp));
  PutLeU32(b, at + 184, Low32(c.Rip));
  PutLeU32(b, at + 188, c.SegCs);
  PutLeU32(b, at + 192, c.EFlags);
  PutLeU32(b, at + 196, Low32(c.Rsp));
  PutLeU32(b, at + 200, c.SegSs);
}

// Starts the reporter and waits until it has signalled, or ended.
void RunReporter() {
  if (!g_crash.event || !g_crash.process || !g_crash.reporterPath[0]) return;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(g_crash.reporterPath, g_crash.commandLine, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &info))
    return;
  for (;;) {
    if (WaitForSingleObject(g_crash.event, kReporterWaitMs) != WAIT_TIMEOUT) break;
    if (WaitForSingleObject(info.hProcess, kReporterWaitMs) != WAIT_TIMEOUT) break;
  }
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
}

// Runs in a signal handler: plain stores, the prepared handles, and the platform's
// async-signal-safe process calls only.
LONG HandleCrash(EXCEPTION_POINTERS* info, DWORD code) {
  const DWORD self = GetCurrentThreadId();
  DWORD expected = 0;
  if (!g_handlerThread.compare_exchange_strong(expected, self)) {
    // A fault inside the handler ends the process at once; other crashing threads wait for
    // the end.
    if (expected == self) TerminateProcess(GetCurrentProcess(), CrashReporter::kExitCode);
    for (;;) Sleep(INFINITE);
  }
  if (uint8_t* b = g_crash.block) {
    PutLeU32(b, crash_block::kCrashThread, self);
    PutLeU32(b, crash_block::kThreadBlock, Low32(NtCurrentTeb()));
    PutLeU32(b, crash_block::kExceptionPointers, Low32(info));
    PutLeU32(b, crash_block::kCrashCode, code);
    if (info && info->ExceptionRecord) WriteExceptionRecord(b, *info->ExceptionRecord);
    if (info && info->ContextRecord) WriteContext(b, *info->ContextRecord);
  }
  RunReporter();
  if (g_crash.event) CloseHandle(g_crash.event);
  TerminateProcess(GetCurrentProcess(), CrashReporter::kExitCode);
  return EXCEPTION_CONTINUE_SEARCH;
}

LONG CrashFilter(EXCEPTION_POINTERS* info) { return HandleCrash(info, 0); }

LONG CrashVectoredHandler(EXCEPTION_POINTERS* info) {
  const EXCEPTION_RECORD* r = info ? info->ExceptionRecord : nullptr;
  if (!r) return EXCEPTION_CONTINUE_SEARCH;
  if (r->ExceptionCode == EXCEPTION_STACK_OVERFLOW) {
    // The handler already runs on the thread's own 64 KB alternate stack; the block keeps the
    // bounds the thread had.
    if (uint8_t* b = g_crash.block) {
      const NT_TIB& tib = NtCurrentTeb()->NtTib;
      PutLeU32(b, crash_block::kStackBase, Low32(tib.StackBase));
      PutLeU32(b, crash_block::kStackLimit, Low32(tib.StackLimit));
    }
    return HandleCrash(info, r->ExceptionCode);
  }
  if (r->ExceptionCode == STATUS_HEAP_CORRUPTION || r->ExceptionFlags == EXCEPTION_NESTED_CALL)
    return HandleCrash(info, r->ExceptionCode);
  return EXCEPTION_CONTINUE_SEARCH;
}

void InvalidParameterHandler(const WCHAR*, const WCHAR*, const WCHAR*, unsigned, uintptr_t) {
  RkasReport report;
  report.Begin(0);
  report.SetType(8);
  report.AddText("invalid parameter!");
  report.Send();
}

// The reporter beside the executable (never a search path), and its command line.
void PrepareReporter() {
  static const SECURITY_ATTRIBUTES kInherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  SECURITY_ATTRIBUTES sa = kInherit;
  g_crash.event = CreateEventW(&sa, TRUE, FALSE, nullptr);
  // The reporter reads this process: read and wait rights, nothing more.
  if (!DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &g_crash.process,
                       PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | SYNCHRONIZE, TRUE, 0))
    g_crash.process = nullptr;
  WCHAR exe[kPathChars] = {};
  const DWORD n = GetModuleFileNameW(nullptr, exe, kPathChars);
  size_t folder = n < kPathChars ? n : 0;
  while (folder > 0 && exe[folder - 1] != u'\\' && exe[folder - 1] != u'/') --folder;
  if (folder > 0 && folder + WideLength(kReporterName) < kPathChars) {
    exe[folder] = 0;
    AppendWide(g_crash.reporterPath, kPathChars, AppendWide(g_crash.reporterPath, kPathChars, 0, exe), kReporterName);
  }
  WCHAR* line = g_crash.commandLine;
  const size_t cap = sizeof g_crash.commandLine / sizeof g_crash.commandLine[0];
  size_t pos = AppendWide(line, cap, 0, u"bugreport /buginfo:");
  pos = AppendPointer(line, cap, pos, reinterpret_cast<uintptr_t>(g_crash.event));
  pos = AppendWide(line, cap, pos, u":");
  pos = AppendPointer(line, cap, pos, reinterpret_cast<uintptr_t>(g_crash.process));
  pos = AppendWide(line, cap, pos, u":");
  pos = AppendPointer(line, cap, pos, reinterpret_cast<uintptr_t>(g_crash.block));
  pos = AppendWide(line, cap, pos, u":");
  pos = AppendDecimal(line, cap, pos, GetCurrentProcessId());
  pos = AppendWide(line, cap, pos, u" /ext1:");
  AppendPointer(line, cap, pos, 0);
}

}  // namespace

bool CrashReporter::Install(const char16_t* productName, const char16_t* title, const char16_t* exeName,
                            const char16_t* secondName, uint32_t versionMs, uint32_t versionLs, bool flag1, bool flag2,
                            uint16_t languageId) {
  if (g_crash.block) return false;
  WCHAR path[kPathChars] = {};
  const DWORD pathLength = GetModuleFileNameW(nullptr, path, kPathChars);
  if (pathLength >= kPathChars) path[0] = 0;
  const char16_t* strings[5] = {productName ? productName : u"", title ? title : u"", exeName ? exeName : u"",
                                secondName ? secondName : u"", path};
  size_t total = crash_block::kFixedSize;
  for (const char16_t* s : strings) total += (WideLength(s) + 1) * 2;
  auto* b = static_cast<uint8_t*>(std::calloc(total, 1));
  if (!b) return false;
  PutLeU32(b, crash_block::kTotalSize, static_cast<uint32_t>(total));
  PutLeU32(b, crash_block::kProcessId, GetCurrentProcessId());
  PutLeU32(b, crash_block::kInstallThread, GetCurrentThreadId());
  PutLeU32(b, crash_block::kProcessBlock, Low32(NtCurrentTeb()->ProcessEnvironmentBlock));
  PutLeU32(b, crash_block::kLanguage, languageId);
  PutLeU32(b, crash_block::kNoModule, 1);
  size_t at = crash_block::kFixedSize;
  for (int i = 0; i < 5; ++i) {
    PutLeU32(b, crash_block::kStringOffsets + 4 * i, static_cast<uint32_t>(at));
    for (size_t k = 0, n = WideLength(strings[i]); k <= n; ++k, at += 2) PutLeU16(b, at, k < n ? strings[i][k] : 0);
  }
  PutLeU16(b, crash_block::kVersionMsLow, versionMs & 0xFFFF);
  PutLeU16(b, crash_block::kVersionLsHigh, versionLs >> 16);
  PutLeU32(b, crash_block::kVersionLsLow, versionLs & 0xFFFF);
  b[crash_block::kFlag1] = flag1 ? 1 : 0;
  b[crash_block::kFlag2] = flag2 ? 1 : 0;
  g_crash.block = b;
  g_crash.blockSize = static_cast<uint32_t>(total);

  SetErrorMode(SEM_NOGPFAULTERRORBOX);
  PrepareReporter();
  g_crash.kernel32 = LoadLibraryA("kernel32.dll");
  if (g_crash.kernel32) {
    g_crash.filterSetter = reinterpret_cast<void*>(
        reinterpret_cast<void (*)()>(GetProcAddress(g_crash.kernel32, "SetUnhandledExceptionFilter")));
  }
  ArmFilter();
  if (g_crash.kernel32) {
    using AddHandlerFn = PVOID (*)(ULONG, PVECTORED_EXCEPTION_HANDLER);
    auto add = reinterpret_cast<AddHandlerFn>(
        reinterpret_cast<void (*)()>(GetProcAddress(g_crash.kernel32, "AddVectoredExceptionHandler")));
    if (add) g_crash.vectored = add(0, CrashVectoredHandler);
  }
  return true;
}

void CrashReporter::ArmFilter() {
  void* setter = g_crash.filterSetter;
  if (setter && g_crash.haveSavedEntry)
    WriteProcessMemory(GetCurrentProcess(), setter, g_crash.savedEntry, sizeof g_crash.savedEntry, nullptr);
  SetUnhandledExceptionFilter(CrashFilter);
  if (!setter) return;
  if (!g_crash.haveSavedEntry)
    g_crash.haveSavedEntry =
        ReadProcessMemory(GetCurrentProcess(), setter, g_crash.savedEntry, sizeof g_crash.savedEntry, nullptr) != FALSE;
  if (g_crash.haveSavedEntry) WriteProcessMemory(GetCurrentProcess(), setter, kReturnZero, sizeof kReturnZero, nullptr);
}

void CrashReporter::ArmInvalidParameterHandler() { _set_invalid_parameter_handler(InvalidParameterHandler); }

void CrashReporter::SetUserValue(uint32_t value, const char16_t* text) {
  uint8_t* b = g_crash.block;
  if (!b) return;
  PutLeU32(b, crash_block::kUserValue, value);
  const size_t n = WideLength(text);
  if (n == 0) return;
  std::memset(b + crash_block::kUserText, 0, crash_block::kUserTextEnd + 2 - crash_block::kUserText);
  for (size_t i = 0; i < n && i < crash_block::kUserTextChars; ++i)
    PutLeU16(b, crash_block::kUserText + 2 * i, text[i]);
  PutLeU16(b, crash_block::kUserTextEnd, 0);
}

bool CrashReporter::IsInstalled() { return g_crash.block != nullptr; }
bool CrashReporter::IsHandlingCrash() { return g_handlerThread.load() != 0; }
