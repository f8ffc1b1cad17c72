/*
 * Connects the game to the voice chat shell in a DLL that is loaded when first needed. Room and
 * voice requests call Load, then pack their arguments into fixed blocks and pass them on through
 * SendCommand; the shell's answers come back through OnEvent, which updates the room and team
 * voice flags, the scripts and the chat system. Window messages, device loss, frame updates and
 * drawing are forwarded only while a shell exists. One CBrisanSys, from GetPlatformShell, serves
 * the static entry points, and its state outlives any single load of the DLL.
 */
#include "GameSource/ZQGameLib/session/CBrisanSys.h"

#include <cstring>
#include <memory>

#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/session/HWChatSystem.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "TextConv.h"
#include "base/GeGbk.h"
#include "engine/modules/GeInputModule.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetSystem.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "zqproto.h"

namespace {

constexpr char kShellDll[] = "Brisan\\BrisanShell.dll";
constexpr int32_t kVoiceModule = 104;

void (*g_imeHandler)(int32_t) = nullptr;
int32_t g_teamVoiceChannelEnds = 0;
uint32_t g_backBufferWidth = 0, g_backBufferHeight = 0;

void ShowBox(const char* text) { GetGameInterface().ShowMessageBox(text, 1, 0); }

// Sends a message whose whole body is one zero byte; without a network system it is dropped.
void SendByte(int32_t message) {
  const uint8_t zero = 0;
  if (NetSystem* net = GetNetSystem()) net->SendMessage(message, &zero, 1);
}

// A text field of the shell's event data: at most width bytes from offset, within size.
std::string FieldText(const void* data, uint32_t size, uint32_t offset, uint32_t width) {
  // Clips the field to the data really received: with size 20, offset 16 and width 16 at most 4
  // bytes are read. No terminator is needed, and half a GBK character left at the cut is removed.
  if (!data || offset >= size) return std::string();
  const char* p = static_cast<const char*>(data) + offset;
  const size_t n = strnlen(p, std::min<size_t>(width, size - offset));
  return std::string(GbkWithoutBrokenTail(std::string_view(p, n)));
}

// "present" separates a received 0 from missing data, which matters because OnEvent takes 0 as
// success for several events.
int32_t FirstValue(const void* data, uint32_t size, bool& present) {
  present = data && size >= 4;
  return present ? GetLeI32(static_cast<const uint8_t*>(data), 0) : 0;
}

std::string Utf8FieldToGbk(const void* data, uint32_t size, uint32_t offset, uint32_t width) {
  if (!data || offset >= size) return std::string();
  const char* p = static_cast<const char*>(data) + offset;
  return platform::Utf8ToGbk(std::string_view(p, strnlen(p, std::min<size_t>(width, size - offset))));
}

bool OnDeviceLost(void* data) {
  static_cast<CBrisanSys*>(data)->DeviceLost();
  return true;
}
// Called on both sides of a device reset: the shell is told of the loss before it and of the
// restoration after it.
bool OnDeviceReset(bool beforeReset, void* data) {
  if (beforeReset) static_cast<CBrisanSys*>(data)->DeviceLost();
  else static_cast<CBrisanSys*>(data)->DeviceRestored();
  return true;
}

}  // namespace

// Holds no pointer to the shell but looks it up for each message, so loading and unloading do not
// affect it.
class BrisanWinMsgProcessor : public IInputListenner {
public:
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    return GetPlatformShell()->HandleWindowMessage(message, wParam, lParam);
  }
};

// Created on first use and not deleted, so callbacks that arrive late in the program's exit still
// find the object.
CBrisanSys* GetPlatformShell() {
  static CBrisanSys* shell = new CBrisanSys;
  return shell;
}

// ---- lifetime

void CBrisanSys::Init() {
  // Each call adds another listener, so Init belongs to one start of the game. Release does not
  // remove the listener or the device callbacks; they then meet a null m_shell and do nothing.
  if (GeInputModuleImpl* input = GeInputModuleImpl::Peek()) input->AddListener(new BrisanWinMsgProcessor);
  if (auto* dx9 = dynamic_cast<NiDX9Renderer*>(NiRenderer::GetCurrent())) {
    dx9->AddLostDeviceNotificationFunc(&OnDeviceLost, this);
    dx9->AddResetNotificationFunc(&OnDeviceReset, this);
  }
  // Emptied first so that ids from an earlier Init cannot remain if the script read stores
  // nothing. An empty room id means that no room is entered automatically.
  m_configRoomId.clear();
  m_configSubRoomId.clear();
  GeLuaCall("macro").Invoke(GeLuaReadText, &m_configRoomId, "Brisan", "RoomID");
  GeLuaCall("macro").Invoke(GeLuaReadText, &m_configSubRoomId, "Brisan", "SubRoomID");
}

void CBrisanSys::Release() { Unload(); }

void CBrisanSys::Update() {
  if (m_shell) m_shell->Update();
}

void CBrisanSys::Render() {
  if (m_shell) m_shell->Render();
}

// Both leave commands need the shell, so the unload comes last.
void CBrisanSys::LeaveWorld() {
  LeaveTeamVoice();
  LeaveRoom();
  Unload();
}

void CBrisanSys::Reload() {
  Unload();
  Load();
}

// Makes sure the shell is running; nearly every room request calls it first. With a shell present
// it skips the creation but still sends the player's name and gender again, so these stay current.
// Without a player it succeeds and sends no user block.
bool CBrisanSys::Load() {
  if (!m_shell) {
    // The library may still be loaded without a shell, after OnShellReset dropped the pointer; it
    // is then reused.
    if (!m_module) m_module = LoadLibraryA(kShellDll);
    if (!m_module) {
      ShowBox("启动语音聊天失败，BrisanShell.dll未找到！");
      return false;
    }
    const auto create = reinterpret_cast<BrisanCreateObjectFn>(reinterpret_cast<void*>(GetProcAddress(m_module, "CreateObject")));
    if (!create) {
      ShowBox("启动语音聊天失败，Get the create function failed!");
      FreeShellLibrary();
      return false;
    }
    m_shell = create();
    if (!m_shell) {
      ShowBox("启动语音聊天失败，Create brisan system failed！");
      FreeShellLibrary();
      return false;
    }
    uint8_t first[kBrisanFirstBlockSize] = {};
    uint8_t second[kBrisanSecondBlockSize] = {};
    uint8_t third[kBrisanThirdBlockSize] = {};
    PutLeU32(first, 4, 1);
    // The renderer reaches the shell as an opaque token: 1 while a renderer exists.
    PutLeU32(first, 8, NiRenderer::GetCurrent() ? 1 : 0);
    PutLeU32(second, 0, 0x200801);
    PutLeU32(second, 4, 1);
    PutLeU32(second, 8, 1);
    PutLeU32(third, 0, CurrentAccountNumber());
    PutLeU16(third, 4, 1);
    // The sink is set before Init so that events raised during Init already reach OnEvent.
    m_shell->SetEventSink(this, 0x201);
    HWND window = nullptr;
    if (GeInputModuleImpl* input = GeInputModuleImpl::Peek()) window = input->GetWindowHandle();
    // m_shell is tested again because the shell can call back into OnShellReset, which may null
    // it. The test after this block covers the same for Init.
    if (!m_shell || m_shell->Init(window, first, second, third) == 0) return false;
  }
  if (!m_shell) return false;
  ManPlayer* player = GetMainPlayer();
  if (GeBaseInfoData* info = player ? player->GetBaseInfo() : nullptr) {
    uint8_t user[kBrisanUserBlockSize] = {};
    // The name starts at byte 4 and is cut to 63 bytes on a character boundary, so it ends by byte
    // 66 and byte 67 stays zero before the gender value at 68.
    const std::string_view name = GbkCut(info->GetName(), 63);
    std::memcpy(user + 4, name.data(), name.size());
    PutLeU32(user, 68, info->GetGender() == 0 ? 1 : 0);
    m_shell->SetUserInfo(user, sizeof user);
  }
  return true;
}

// The member is nulled before Destroy, so calls that come back during the teardown find no shell.
// The object is destroyed and handed to the DLL's ReleaseObject before the library is freed,
// because both run code inside it.
void CBrisanSys::Unload() {
  if (!m_shell) return;
  IBrisanShell* shell = m_shell;
  m_shell = nullptr;
  m_voiceLoaded = false;
  shell->Destroy();
  if (m_module) {
    if (const auto release = reinterpret_cast<BrisanReleaseObjectFn>(reinterpret_cast<void*>(GetProcAddress(m_module, "ReleaseObject"))))
      release(shell);
  }
  FreeShellLibrary();
}

void CBrisanSys::FreeShellLibrary() {
  if (m_module) FreeLibrary(m_module);
  // Nulled so that the next Load loads the library again instead of using a dead handle.
  m_module = nullptr;
}

// ---- events

void CBrisanSys::OnEvent(int32_t module, int32_t event, const void* data, uint32_t size) {
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  bool present = false;
  const int32_t first = FirstValue(data, size, present);
  // Event and module form one key, event in the high half: event 13 of module 0 is 0x000D0000,
  // event 1 of module 104 is 0x00010068. Each case checks the size it needs and ignores shorter
  // data.
  switch (static_cast<uint32_t>(event) << 16 | static_cast<uint32_t>(module)) {
    case 6u << 16 | 0:
      // 104 and 0 are the module and command that JoinTeamVoice sends; a non-zero third value is
      // treated as its failure.
      if (bytes && size >= 12 && GetLeI32(bytes, 0) == kVoiceModule && GetLeI32(bytes, 4) == 0 && GetLeI32(bytes, 8) != 0) {
        m_inTeamVoice = false;
        ShowBox("进入组队语音失败！！");
      }
      break;
    case 13u << 16 | 0:
      if (bytes && size >= 8 && GetLeI32(bytes, 0) == 0 && GetLeI32(bytes, 4) == kVoiceModule) {
        const int32_t one = 1;
        SendCommand(kVoiceModule, 51, &one, 4);
        // Load inside EnterRoom finds the shell present, so this sends the command directly. The
        // loaded flag is set before the script event, so whatever the event triggers already sees
        // it.
        if (!m_configRoomId.empty()) EnterRoom(m_configRoomId.c_str(), m_configSubRoomId.c_str());
        m_voiceLoaded = true;
        GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "BrisanHWTalkLoaded");
      }
      break;
    case 14u << 16 | 0:
      if (present && first != 0) SendCommand(0, 12, &kVoiceModule, 4);
      break;
    case 1u << 16 | kVoiceModule:
      if (!present) break;
      // Team voice counts as joined only from this answer; JoinTeamVoice does not set the flag.
      m_inTeamVoice = first == 0;
      if (first != 0) ShowBox("进入组队语音失败！！");
      break;
    case 3u << 16 | kVoiceModule:
      if (!present || first != 0) break;
      // The server is told only if the flag is still set. LeaveTeamVoice clears it before sending
      // its command, so leaving on request does not send the message twice.
      if (m_inTeamVoice) SendByte(PZTALK_TEAM_CHANNEL_END_MSGID);
      m_inTeamVoice = false;
      m_inRoom = false;
      m_roomId.clear();
      m_subRoomId.clear();
      break;
    case 5u << 16 | kVoiceModule:
      if (present) m_inRoom = first == 0;
      break;
    case 8u << 16 | kVoiceModule:
      GetHWChatSystem()->OnPrivateRoomCreated(data, size);
      break;
    case 12u << 16 | kVoiceModule:
    case 14u << 16 | kVoiceModule:
    case 16u << 16 | kVoiceModule:
      GetHWChatSystem()->OnFamilyRoomResult(event, data, size);
      break;
    case 17u << 16 | kVoiceModule:
      // Two 16-byte fields, room then sub-room, hence the minimum of 32.
      if (!bytes || size < 32) break;
      m_inRoom = true;
      m_roomId = FieldText(data, size, 0, 16);
      m_subRoomId = FieldText(data, size, 16, 16);
      break;
    case 81u << 16 | kVoiceModule: {
      // Four fields at 0, 16, 32 and 160; the size must exceed 160 so that the last has at least
      // one byte, and a short block merely shortens it. The script receives them in the order 0,
      // 32, 16, 160.
      if (!bytes || size <= 160) break;
      const std::string a = FieldText(data, size, 0, 16);
      const std::string b = Utf8FieldToGbk(data, size, 32, 128);
      const std::string c = FieldText(data, size, 16, 16);
      const std::string d = Utf8FieldToGbk(data, size, 160, 128);
      GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "BrisanNotifyPlaneticket", a.c_str(), b.c_str(), c.c_str(), d.c_str());
      break;
    }
    default:  // (104, 6), (104, 10) and pairs outside the table
      break;
  }
}

void CBrisanSys::OnLoaded(bool ok) {
  if (!ok) GetGameInterface().AddChatText("Brisan加载失败!请通过正常途径登录游戏！！", 19);
}

void CBrisanSys::OnImeRequest(int32_t value) {
  if (g_imeHandler) g_imeHandler(value);
}

int32_t CBrisanSys::OnLogout() {
  ClearVoiceState();
  return 1;
}

// Without "keep" the pointer is dropped with no call to Destroy, and the library stays loaded for
// the next Load.
void CBrisanSys::OnShellReset(bool keep) {
  ClearVoiceState();
  if (!keep) m_shell = nullptr;
}

void CBrisanSys::ClearVoiceState() {
  m_inTeamVoice = false;
  m_inRoom = false;
  m_voiceLoaded = false;
  m_roomId.clear();
  m_subRoomId.clear();
}

// ---- rooms

void CBrisanSys::SendCommand(int32_t module, int32_t command, const void* data, uint32_t size) {
  if (m_shell) m_shell->SendCommand(module, command, data, size);
}

// Only asks for the room: m_inRoom and the ids change when the shell reports back. The block holds
// two 16-byte texts and four trailing zero bytes.
void CBrisanSys::EnterRoom(const char* room, const char* subRoom) {
  if (!room || !Load()) return;
  uint8_t block[36] = {};
  CopyStringTruncated(reinterpret_cast<char*>(block), 16, room);
  CopyStringTruncated(reinterpret_cast<char*>(block + 16), 16, subRoom ? subRoom : "");
  SendCommand(kVoiceModule, 4, block, sizeof block);
}

// The flag is tested before Load, so leaving a room one is not in does not start the shell.
void CBrisanSys::LeaveRoom() {
  if (!m_inRoom || !Load()) return;
  // State is cleared before the command, so an answer arriving during the call already finds the
  // room left.
  m_inRoom = false;
  m_roomId.clear();
  m_subRoomId.clear();
  const uint32_t zero = 0;
  SendCommand(kVoiceModule, 44, &zero, 4);
}

void CBrisanSys::LeaveTeamVoice() {
  if (!m_inTeamVoice || !Load()) return;
  m_inTeamVoice = false;
  const uint32_t zero = 0;
  SendCommand(kVoiceModule, 44, &zero, 4);
  SendByte(PZTALK_TEAM_CHANNEL_END_MSGID);
}

void CBrisanSys::JoinTeamVoice(uint64_t teamId) {
  if (!Load()) return;
  uint8_t block[208] = {};
  // The team id fills the first 8 bytes and the rest stays zero. The server is told right after
  // the command, without waiting for the shell's answer.
  PutLeU64(block, 0, teamId);
  SendCommand(kVoiceModule, 0, block, sizeof block);
  SendByte(PZTALK_TEAM_CHANNEL_START_MSGID);
}

void CBrisanSys::ShowRoom() {
  // Addressed to module 0, with the voice module's number as the data.
  if (Load()) SendCommand(0, 4, &kVoiceModule, 4);
}

void CBrisanSys::HideRoom() {
  if (Load()) SendCommand(0, 5, &kVoiceModule, 4);
}

void CBrisanSys::CreatePrivateRoom() {
  if (!Load()) return;
  const uint8_t zero[8] = {};
  SendCommand(kVoiceModule, 7, zero, sizeof zero);
}

void CBrisanSys::CreateFamilyRoom(const char* name) {
  if (!Load()) return;
  uint8_t block[132] = {};
  const std::string utf8 = platform::GbkToUtf8(name ? name : "");
  // At most 127 bytes, not splitting a UTF-8 sequence.
  size_t n = std::min<size_t>(utf8.size(), 127);
  while (n > 0 && n < utf8.size() && (static_cast<uint8_t>(utf8[n]) & 0xC0) == 0x80) --n;
  // For 43 characters of 3 bytes, 129 in all, n starts at 127, inside the last character, and
  // steps back to 126, keeping 42 whole ones. At least 5 zero bytes always follow the text in the
  // block.
  std::memcpy(block, utf8.data(), n);
  SendCommand(kVoiceModule, 11, block, sizeof block);
}

void CBrisanSys::AskOwnFamilyRoom() {
  if (!Load()) return;
  const uint32_t zero = 0;
  SendCommand(kVoiceModule, 13, &zero, 4);
}

void CBrisanSys::CheckFamilyRoom(const char* name) {
  if (!Load()) return;
  char block[16] = {};
  CopyStringTruncated(block, sizeof block, name ? name : "");
  SendCommand(kVoiceModule, 15, block, sizeof block);
}

// ---- window, device, screen

bool CBrisanSys::HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!m_shell) return false;
  HWND window = nullptr;
  if (GeInputModuleImpl* input = GeInputModuleImpl::Peek()) window = input->GetWindowHandle();
  // Only a shell result of exactly 1 counts as handled; without a shell the message is reported as
  // not handled.
  return m_shell->HandleWindowMessage(window, message, wParam, lParam) == 1;
}

void CBrisanSys::SetScreenSize(uint32_t width, uint32_t height) {
  if (m_shell) m_shell->SetScreenSize(width, height, 1);
}

void CBrisanSys::DeviceLost() {
  if (m_shell) m_shell->DeviceLost();
}

void CBrisanSys::DeviceRestored() {
  if (m_shell) m_shell->DeviceRestored();
}

void CBrisanSys::SetImeHandler(void (*handler)(int32_t)) { g_imeHandler = handler; }

// ---- the game module's and the procedures' calls

void CBrisanSys::Start() {
  CBrisanSys* shell = GetPlatformShell();
  // Start hooks up input and device callbacks but does not load the DLL; that waits for the first
  // request that needs it.
  shell->Init();
  shell->m_started = true;
}

void CBrisanSys::Shutdown() {
  CBrisanSys* shell = GetPlatformShell();
  shell->Release();
  shell->m_started = false;
}

bool CBrisanSys::IsStarted() { return GetPlatformShell()->m_started; }
void CBrisanSys::DrawOverlay() { GetPlatformShell()->Render(); }
void CBrisanSys::OnWorldEntered() { TraceGameCall("CBrisanSys::OnWorldEntered"); }

void CBrisanSys::OnWorldLeft() {
  TraceGameCall("CBrisanSys::OnWorldLeft");
  GetPlatformShell()->LeaveWorld();
}

void CBrisanSys::FrameStep() {
  TraceGameCall("CBrisanSys::FrameStep");
  GetPlatformShell()->Update();
}

void CBrisanSys::EndTeamVoiceChannel() {
  TraceGameCall("CBrisanSys::EndTeamVoiceChannel");
  // Counts the calls, including those made while no team voice is active, where LeaveTeamVoice
  // does nothing.
  ++g_teamVoiceChannelEnds;
  GetPlatformShell()->LeaveTeamVoice();
}

int32_t CBrisanSys::GetTeamVoiceChannelEnds() { return g_teamVoiceChannelEnds; }

void CBrisanSys::SetBackBufferSize(uint32_t width, uint32_t height) {
  // The size is kept here even when no shell is loaded to receive it, so the getters answer either
  // way.
  g_backBufferWidth = width;
  g_backBufferHeight = height;
  GetPlatformShell()->SetScreenSize(width, height);
}

uint32_t CBrisanSys::GetBackBufferWidth() { return g_backBufferWidth; }
uint32_t CBrisanSys::GetBackBufferHeight() { return g_backBufferHeight; }
