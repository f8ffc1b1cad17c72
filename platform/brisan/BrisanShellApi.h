// The maker's platform shell ("Brisan\BrisanShell.dll"): the shell object its "CreateObject"
// export returns ("ReleaseObject" frees it after Destroy) and the event interface it calls back.
#pragma once
#include <cstdint>

#include "wintypes.h"

namespace Selvo {
// What the shell calls on the game, on the main thread.
class IBrisanEvent {
public:
  virtual void Reserved0() {}
  virtual void Reserved1() {}
  virtual int32_t Reserved2() { return 0; }
  virtual void OnEvent(int32_t module, int32_t event, const void* data, uint32_t size) = 0;
  virtual void OnLoaded(bool ok) = 0;
  virtual void OnImeRequest(int32_t value) = 0;
  virtual int32_t OnLogout() = 0;
  virtual void OnShellReset(bool keep) = 0;

protected:
  ~IBrisanEvent() = default;
};
}  // namespace Selvo

// Sizes of the settings blocks handed to Init and SetUserInfo.
inline constexpr uint32_t kBrisanFirstBlockSize = 20;
inline constexpr uint32_t kBrisanSecondBlockSize = 20;
inline constexpr uint32_t kBrisanThirdBlockSize = 152;
inline constexpr uint32_t kBrisanUserBlockSize = 72;

class IBrisanShell {
public:
  virtual int32_t Init(HWND window, const uint8_t* first, const uint8_t* second, const uint8_t* third) = 0;
  virtual void SetEventSink(Selvo::IBrisanEvent* sink, uint32_t flags) = 0;
  virtual void SetUserInfo(const uint8_t* block, uint32_t size) = 0;
  virtual void SendCommand(int32_t module, int32_t command, const void* data, uint32_t size) = 0;
  // 1 when the shell took the message.
  virtual int32_t HandleWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
  virtual void DeviceLost() = 0;
  virtual void DeviceRestored() = 0;
  virtual void SetScreenSize(uint32_t width, uint32_t height, int32_t flag) = 0;
  virtual void Update() = 0;
  virtual void Render() = 0;
  virtual void Destroy() = 0;

protected:
  ~IBrisanShell() = default;
};

using BrisanCreateObjectFn = IBrisanShell* (*)();
using BrisanReleaseObjectFn = void (*)(IBrisanShell* shell);
