// The launch hand-off: the context the launcher's proxy "SelProxy.dll" gives the client (the
// 72,832-byte launch record, the server list, the jump signature), and the proxy calls at the
// end of start-up and at quit. Record layout: platform/selproxy/SelProxy.h (launch_layout).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class LaunchInfo {
public:
  // Copies a whole record (72,832 bytes) into the process-wide one.
  static void Store(const uint8_t* record);
  // The process-wide record.
  static uint8_t* Get();
  // The zone id of the selected entry; -1 unless the selected index is below 128 and the count.
  static int32_t GetSelectedZoneId();
  // The launcher text in code page 936.
  static std::string GetLauncherText();
  // What follows "-n:" in the first ';'-separated field of zone entry 0's text that has it.
  static std::string GetNameOption();
};

// Calls into the game layer, which the client registers.
struct LaunchGameHooks {
  bool (*signOn)(uint32_t account) = nullptr;       // the platform shell's single sign-on
  void (*switchToRoleSelect)(int leave) = nullptr;  // logs out and closes the connection
};
void SetLaunchGameHooks(const LaunchGameHooks& hooks);

// Fetches the launch context before anything else of the application; false ends the process.
bool ReceiveLaunchInfo();
// Splits the text at ',' and appends the parts to the server list.
void AppendServerList(const std::string& text);
const std::vector<std::string>& GetServerList();
// The jump key as upper-case hexadecimal.
const std::string& GetJumpSig();
void SetJumpSig(const std::string& signature);
// Tells the proxy that start-up has finished.
void NotifyLauncherStarted();
// Logs out, lets the proxy go and posts the quit message (exit code 0).
void QuitGame();
// At process end: releases a proxy still held, forgets the server list and the jump signature
// and zeroes the record.
void ReleaseLaunchInfo();
