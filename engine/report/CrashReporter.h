// The crash hook, installed first in the process. It prepares the crash-information block below,
// keeps its exception filter in force, catches stack overflows, heap corruption and nested
// exceptions through a vectored handler, and turns run-time invalid parameters into
// quality-of-service reports. On a crash it starts "bugreport.exe" from the executable's folder
// with "bugreport /buginfo:<event>:<process>:<block>:<process id> /ext1:<value>" (handles and
// addresses as 16 hexadecimal digits), waits until it has read the block, and ends the process
// with exit code 4660. The crash path runs inside a signal handler: everything it needs is
// prepared at Install.
#pragma once
#include <cstddef>
#include <cstdint>

// The crash-information block, read by the reporter (little-endian; address fields hold the low
// 32 bits of the address).
namespace crash_block {
constexpr size_t kTotalSize = 0;  // 1528 + the five strings
constexpr size_t kStackBase = 8;  // after a stack overflow: the thread's bounds before
constexpr size_t kStackLimit = 12;
constexpr size_t kProcessId = 16;
constexpr size_t kInstallThread = 20;
constexpr size_t kCrashThread = 24;  // 0 until a crash
constexpr size_t kUserValue = 28;
constexpr size_t kThreadBlock = 32;   // the crashing thread's information block
constexpr size_t kProcessBlock = 40;  // the process environment block
constexpr size_t kLanguage = 44;
constexpr size_t kExceptionRecord = 48;  // 80 bytes: the 32-bit form of the record
constexpr size_t kContext = 128;         // 716 bytes: the 32-bit form of the context
constexpr size_t kExceptionPointers = 844;
constexpr size_t kModulePath = 848;      // 260 wide characters; empty
constexpr size_t kNoModule = 1368;       // 1
constexpr size_t kUserText = 1372;       // at most 60 wide characters
constexpr size_t kUserTextEnd = 1490;    // 0
constexpr size_t kStringOffsets = 1492;  // five offsets: product, title, executable name twice, full path
constexpr size_t kVersionMsLow = 1512;   // 16 bits
constexpr size_t kVersionLsHigh = 1514;  // 16 bits
constexpr size_t kVersionLsLow = 1516;   // 32 bits holding 16
constexpr size_t kFlag1 = 1520;
constexpr size_t kFlag2 = 1521;
constexpr size_t kCrashCode = 1524;  // the handler's code: 0 from the filter
constexpr size_t kFixedSize = 1528;
constexpr size_t kUserTextChars = 60;
}  // namespace crash_block

class CrashReporter {
public:
  static constexpr uint32_t kExitCode = 4660;

  // Builds the block (the full path from the executable itself), switches the crash dialog off,
  // prepares the reporter's start, arms the filter and adds the vectored handler last. False
  // when already installed or the block cannot be made.
  static bool Install(const char16_t* productName, const char16_t* title, const char16_t* exeName,
                      const char16_t* secondName, uint32_t versionMs, uint32_t versionLs, bool flag1, bool flag2,
                      uint16_t languageId);
  // (Re)installs the filter, then makes the system's filter setter return at once, so later
  // replacements by anyone do nothing.
  static void ArmFilter();
  // Invalid parameters reported by the run-time's checked functions send report kind 8 and
  // let the function go on with its error result.
  static void ArmInvalidParameterHandler();
  // The launch value (offset 28) and, when not empty, a text of at most 60 characters;
  // nothing before Install.
  static void SetUserValue(uint32_t value, const char16_t* text = nullptr);
  static bool IsInstalled();
  // True from the moment a crash is being handled.
  static bool IsHandlingCrash();
};
