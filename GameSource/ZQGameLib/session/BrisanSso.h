// Single sign-on with the maker's platform: asks its sign-on component ("Brisan\SSOPlatform.dll")
// for a shared service ticket for the player's account and waits for the answer, which the
// platform copies to a hidden capture window. The ticket stays with the platform.
#pragma once
#include <cstdint>

#include "engine/util/GeFormat.h"
#include "windows.h"

class BrisanSso {
public:
  // True when the platform confirmed the ticket; every failure is a log line and false.
  static bool Login(uint32_t account);

  // A WM_COPYDATA block offered to the capture window; taken only while a sign-on waits and
  // only when sent to its capture window. False when refused or not readable.
  static bool HandleCopyData(HWND target, const COPYDATASTRUCT* data);

  // Test support: called once when the wait starts, with the capture window.
  using WaitHook = void (*)(HWND capture);
  static void SetWaitHook(WaitHook hook);
  // The longest wait for the answer, from the request (milliseconds).
  static constexpr DWORD kWaitMs = 5000;
};

class BrisanContext {
public:
  // Debug output through OutputDebugStringA, one line of at most 260 characters: level 0
  // "[BrisanContext][E]", 1 "[W]", 2 "[T]", 3 "[V]" (formatted, not output), others bare. A line
  // carrying a registered secret is dropped.
  template <class... A>
  static void Log(int32_t level, const char* format, const A&... args) {
    const GeFormatArg list[sizeof...(A) + 1] = {GeFormatArg::From(args)...};
    LogV(level, format, list, sizeof...(A));
  }
  static void LogV(int32_t level, const char* format, const GeFormatArg* args, size_t count);
  // Texts no line may carry while registered (the sign-on's keys); empty texts are ignored.
  static void AddSecret(const char* text);
  static void ClearSecrets();
};
