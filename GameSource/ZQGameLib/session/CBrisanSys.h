// The host of the maker's platform shell ("Brisan\BrisanShell.dll"): loads and releases it on
// need, hands it the main window, the renderer and the player's identity, forwards window
// messages, device events, the per-frame step and the overlay's drawing, sends it voice-room
// commands and keeps the voice-room state its events report.
#pragma once
#include <cstdint>
#include <string>

#include "platform/brisan/BrisanShellApi.h"

class CBrisanSys : public Selvo::IBrisanEvent {
public:
  // ---- the shell's event interface
  void OnEvent(int32_t module, int32_t event, const void* data, uint32_t size) override;
  void OnLoaded(bool ok) override;
  void OnImeRequest(int32_t value) override;
  int32_t OnLogout() override;
  void OnShellReset(bool keep) override;

  // ---- the host's lifetime
  // Registers the window-message processor and the device callbacks, reads the configured room.
  virtual void Init();
  virtual void Release();
  virtual void Update();
  virtual void Render();
  // Leaves team voice and the room, then unloads the shell.
  virtual void LeaveWorld();
  virtual void Reload();

  // Loads the shell when it is not loaded (false when that fails), then hands it the user block.
  bool Load();
  void Unload();
  bool IsShellLoaded() const { return m_shell != nullptr; }

  // ---- voice rooms
  void EnterRoom(const char* room, const char* subRoom);
  void LeaveRoom();
  void LeaveTeamVoice();
  void JoinTeamVoice(uint64_t teamId);
  void ShowRoom();
  void HideRoom();
  void CreatePrivateRoom();
  // The name is GBK; the shell gets UTF-8.
  void CreateFamilyRoom(const char* name);
  void AskOwnFamilyRoom();
  void CheckFamilyRoom(const char* name);

  bool IsInTeamVoice() const { return m_inTeamVoice; }
  bool IsInRoom() const { return m_inRoom; }
  bool IsVoiceLoaded() const { return m_voiceLoaded; }
  const std::string& GetRoomID() const { return m_roomId; }
  const std::string& GetSubRoomID() const { return m_subRoomId; }

  // The shell's answer to a raw window message of the main window (true: handled).
  bool HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void SetScreenSize(uint32_t width, uint32_t height);
  void DeviceLost();
  void DeviceRestored();

  // What the shell's IME request reaches (installed by the game module).
  static void SetImeHandler(void (*handler)(int32_t value));

  // ---- the game module's and the procedures' calls
  static void Start();
  static void Shutdown();
  static bool IsStarted();
  static void DrawOverlay();
  static void OnWorldEntered();
  static void OnWorldLeft();
  static void FrameStep();
  // The team is gone: its voice channel ends (leaves team voice; counted).
  static void EndTeamVoiceChannel();
  static int32_t GetTeamVoiceChannelEnds();
  // The back buffer's size after a resolution change (kept; 0 x 0 before the first), passed on.
  static void SetBackBufferSize(uint32_t width, uint32_t height);
  static uint32_t GetBackBufferWidth();
  static uint32_t GetBackBufferHeight();

private:
  void ClearVoiceState();
  void FreeShellLibrary();
  void SendCommand(int32_t module, int32_t command, const void* data, uint32_t size);

  IBrisanShell* m_shell = nullptr;
  bool m_inTeamVoice = false;
  bool m_inRoom = false;
  std::string m_roomId;
  std::string m_subRoomId;
  std::string m_configRoomId;
  std::string m_configSubRoomId;
  bool m_voiceLoaded = false;
  bool m_started = false;
  HMODULE m_module = nullptr;
};

// The process's shell host, made on first use.
CBrisanSys* GetPlatformShell();

// Offers every raw message of the main window to the shell.
class BrisanWinMsgProcessor;
