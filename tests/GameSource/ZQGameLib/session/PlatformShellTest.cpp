// The platform's sign-on (answers, failures, the wait, the capture window's checks, the keys kept
// out of the log), the shell host (loading, the event table, rooms, leaving the world) and voice
// chat invitations (bubbles, answers, private rooms), over the in-process fakes of the platform's
// DLLs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/handlers/VoiceChatHandlers.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/session/BrisanSso.h"
#include "GameSource/ZQGameLib/session/CBrisanSys.h"
#include "GameSource/ZQGameLib/session/GameTextHelpers.h"
#include "GameSource/ZQGameLib/session/HWChatSystem.h"
#include "PlatformTest.h"
#include "platform/brisan/FakeBrisan.h"
#include "tests/support/PlatformTempDir.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"

namespace platformshell {
namespace {

namespace pt = platform::test;

FARPROC Proc(auto* fn) { return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(fn)); }

std::string ExeFolder() {
  char exe[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  std::string path = exe;
  return path.substr(0, path.find_last_of("\\/") + 1);
}

// ---------------------------------------------------------------- sign-on

class SignOn : public ::testing::Test {
protected:
  void SetUp() override {
    pt::SetExecutablePath(dir.path() + "/client");
    pt::UseFakeClock();
    pt::CaptureDebugOutput(true);
    pt::ClearDebugOutput();
    brisan_fake::ResetSso();
    brisan_fake::SetSso({});
    InstallPlatform();
  }
  void TearDown() override {
    BrisanSso::SetWaitHook(nullptr);
    pt::ClearDllOverrides();
    pt::CaptureDebugOutput(false);
    pt::UseRealClock();
    pt::SetExecutablePath("");
    pt::ResetWindowSystem();
  }
  void InstallPlatform() {
    pt::DllOverride platformDll;
    platformDll.exports["DllGetClassObject"] = Proc(&brisan_fake::SsoDllGetClassObject);
    pt::OverrideDll(ExeFolder() + "Brisan\\SSOPlatform.dll", platformDll);
    pt::OverrideDll(ExeFolder() + "Brisan\\SSOCommon.dll", pt::DllOverride{});
  }
  static bool Has(const std::vector<std::string>& calls, const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }
  static std::string KeyText() {
    std::string key;
    for (const char16_t* c = brisan_fake::SsoAccessKey(); *c; ++c) key.push_back(static_cast<char>(*c));
    return key;
  }

  TempDir dir;
};

TEST_F(SignOn, AnswersAndFailingStepsGiveTheirResultAndLines) {
  using brisan_fake::SsoAnswer;
  struct Case {
    const char* name;
    brisan_fake::SsoSettings settings;
    bool result;
    std::vector<std::string> lines;
    bool asks;  // the ticket was asked for
  };
  auto with = [](SsoAnswer answer, std::u16string reason = u"", bool retry = false, std::vector<uint32_t> before = {},
                 std::string failStep = "") {
    brisan_fake::SsoSettings s;
    s.answer = answer;
    s.reason = std::move(reason);
    s.retry = retry;
    s.before = std::move(before);
    s.failStep = std::move(failStep);
    return s;
  };
  const Case cases[] = {
      {"success", with(SsoAnswer::Success), true,
       {"[BrisanContext][T]Init\r\n", "[BrisanContext][T]Get ticket(00201301)\r\n",
        "[BrisanContext][T]Patcher:Get ST successed!\r\n"},
       true},
      {"failure", with(SsoAnswer::Failure, u"密码错误"), false, {"[BrisanContext][E]Get ST failed!Error:密码错误\r\n"}, true},
      {"retry", with(SsoAnswer::Failure, u"guard", true), false, {"[BrisanContext][E]Get ST failed!Error:guard\r\n"}, true},
      {"never", with(SsoAnswer::Never), false, {"[BrisanContext][E]Wait ticket timeout\r\n"}, true},
      {"6530 alone", with(SsoAnswer::Never, u"", false, {6530}), false, {"[BrisanContext][E]Wait ticket timeout\r\n"}, true},
      {"6530 first", with(SsoAnswer::Success, u"", false, {6530, 6534}), true,
       {"[BrisanContext][T]Patcher:Get ST successed!\r\n"}, true},
      {"create", with(SsoAnswer::Success, u"", false, {}, "CreateInstance"), false,
       {"[BrisanContext][E]CreateObjectFromDllFile failed!ErrorCode:2147500037\r\n"}, false},
      {"init", with(SsoAnswer::Success, u"", false, {}, "Init"), false,
       {"[BrisanContext][E]Init login api failed!ErrorCode:2147500037\r\n"}, false},
      {"register", with(SsoAnswer::Success, u"", false, {}, "RegisterApp"), false,
       {"[BrisanContext][E]RegisterApp failed!ErrorCode:2147500037\r\n"}, false},
      {"app", with(SsoAnswer::Success, u"", false, {}, "GetSSOAppInterface"), false,
       {"[BrisanContext][E]GetSSOAppInterface failed!Result:0x80004005,ErrorCode:"}, false},
      {"request", with(SsoAnswer::Success, u"", false, {}, "RequestServiceTicket"), false,
       {"[BrisanContext][E]RequestServiceTicket failed!Result:0x80070005,ErrorCode:"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    brisan_fake::ResetSso();
    brisan_fake::SetSso(c.settings);
    pt::ClearDebugOutput();
    EXPECT_EQ(BrisanSso::Login(4242), c.result);
    const std::string out = pt::DebugOutput();
    for (const std::string& line : c.lines) EXPECT_NE(out.find(line), std::string::npos) << out;
    if (c.result) { EXPECT_EQ(out.find("Wait ticket timeout"), std::string::npos); }
    EXPECT_EQ(out.find(KeyText()), std::string::npos);
    const std::vector<std::string> calls = brisan_fake::SsoCalls();
    if (c.settings.failStep != "CreateInstance" && c.settings.failStep != "Init") {
      EXPECT_TRUE(Has(calls, "RegisterApp(1,Brisan,256,24,49,80,6)"));
    }
    EXPECT_EQ(Has(calls, "RequestServiceTicket(2102017,4242,share=1)"), c.asks || c.settings.failStep == "RequestServiceTicket");
    EXPECT_EQ(brisan_fake::LiveSsoObjects(), 0);
  }
}

TEST_F(SignOn, MissingPlatformLibraryFailsWithoutAsking) {
  pt::DllOverride missing;
  missing.missing = true;
  pt::OverrideDll(ExeFolder() + "Brisan\\SSOPlatform.dll", missing);
  EXPECT_FALSE(BrisanSso::Login(1));
  EXPECT_NE(pt::DebugOutput().find("CreateObjectFromDllFile failed!ErrorCode:2147746296"), std::string::npos);  // CO_E_DLLNOTFOUND
  EXPECT_TRUE(brisan_fake::SsoCalls().empty());
}

TEST_F(SignOn, CommonLibraryLoadsOnlyWhenThePlatformIsNotLoaded) {
  EXPECT_TRUE(BrisanSso::Login(5));
  EXPECT_TRUE(Has(brisan_fake::SsoCalls(), "DllGetClassObject(common=1)"));
  brisan_fake::ResetSso();
  HMODULE held = LoadLibraryA((ExeFolder() + "Brisan\\SSOPlatform.dll").c_str());
  ASSERT_NE(held, nullptr);
  EXPECT_TRUE(BrisanSso::Login(5));
  EXPECT_TRUE(Has(brisan_fake::SsoCalls(), "DllGetClassObject(common=0)"));
  FreeLibrary(held);
}

std::vector<bool> g_taken;

TEST_F(SignOn, QuitDuringTheWaitEndsItAndStaysForTheProgramsLoop) {
  brisan_fake::SsoSettings never;
  never.answer = brisan_fake::SsoAnswer::Never;
  brisan_fake::SetSso(never);
  BrisanSso::SetWaitHook([](HWND) { PostQuitMessage(3); });
  EXPECT_FALSE(BrisanSso::Login(9));
  EXPECT_NE(pt::DebugOutput().find("[BrisanContext][E]Wait ticket timeout"), std::string::npos);
  MSG msg{};
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(SignOn, CopiedBlocksAreTakenOnlyWhileWaitingAndOnlyAtTheCaptureWindow) {
  const std::vector<uint8_t> success = brisan_fake::SsoAnswerBytes(true, u"", false);
  COPYDATASTRUCT good{kSsoCopyDataTicket, static_cast<DWORD>(success.size()), const_cast<uint8_t*>(success.data())};
  // No sign-on waits.
  EXPECT_FALSE(BrisanSso::HandleCopyData(nullptr, &good));

  brisan_fake::SsoSettings never;
  never.answer = brisan_fake::SsoAnswer::Never;
  brisan_fake::SetSso(never);
  g_taken.clear();
  BrisanSso::SetWaitHook([](HWND capture) {
    const std::vector<uint8_t> ok = brisan_fake::SsoAnswerBytes(true, u"", false);
    std::vector<uint8_t> cut(ok.begin(), ok.begin() + ok.size() / 2);
    // A text record of an odd length: not whole UTF-16 units.
    std::vector<uint8_t> odd = {kSsoText, 1, 'x', 3, 0, 0, 0, 'a', 0, 'b'};
    std::vector<uint8_t> big(70000, 0);
    auto send = [](HWND to, ULONG_PTR kind, const void* data, size_t size) {
      COPYDATASTRUCT cds{kind, static_cast<DWORD>(size), const_cast<void*>(data)};
      SendMessageA(to, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
    };
    send(capture, 6527, ok.data(), ok.size());
    send(capture, 6535, ok.data(), ok.size());
    send(capture, kSsoCopyDataTicket, cut.data(), cut.size());
    send(capture, kSsoCopyDataTicket, odd.data(), odd.size());
    send(capture, kSsoCopyDataTicket, big.data(), big.size());
    send(capture, kSsoCopyDataTicket, nullptr, 10);
    SendMessageA(capture, WM_COPYDATA, 0, 0);
    // Another window of the capture window's class.
    HWND other = CreateWindowExA(0, "PreBrisanSSOCapture", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    COPYDATASTRUCT cds{kSsoCopyDataTicket, static_cast<DWORD>(ok.size()), const_cast<uint8_t*>(ok.data())};
    g_taken.push_back(BrisanSso::HandleCopyData(other, &cds));
    if (other) SendMessageA(other, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
    if (other) DestroyWindow(other);
    // None of those ended the wait: the capture window's own answer does.
    g_taken.push_back(BrisanSso::HandleCopyData(capture, &cds));
  });
  EXPECT_TRUE(BrisanSso::Login(11));
  EXPECT_EQ(g_taken, (std::vector<bool>{false, true}));
  EXPECT_NE(pt::DebugOutput().find("Answer 6528 not readable"), std::string::npos);
  EXPECT_FALSE(BrisanSso::HandleCopyData(nullptr, &good));
}

TEST(BrisanContextLog, LevelsPatternsLengthAndSecrets) {
  pt::CaptureDebugOutput(true);
  const struct {
    int32_t level;
    const char* expected;
  } cases[] = {{0, "[BrisanContext][E]a 7\r\n"}, {1, "[BrisanContext][W]a 7\r\n"}, {2, "[BrisanContext][T]a 7\r\n"},
               {3, ""}, {9, "a 7\r\n"}};
  for (const auto& c : cases) {
    pt::ClearDebugOutput();
    BrisanContext::Log(c.level, "a %d", 7);
    EXPECT_EQ(pt::DebugOutput(), c.expected) << c.level;
  }
  pt::ClearDebugOutput();
  BrisanContext::Log(2, "%s", std::string(400, 'x'));
  EXPECT_EQ(pt::DebugOutput().size(), 260u);
  // A line carrying a registered key is dropped; an argument is never a format.
  pt::ClearDebugOutput();
  BrisanContext::AddSecret("K3Y-secret");
  BrisanContext::Log(0, "key %s", "K3Y-secret");
  BrisanContext::Log(0, "reason %s", "%s%n");
  BrisanContext::ClearSecrets();
  EXPECT_EQ(pt::DebugOutput(), "[BrisanContext][E]reason %s%n\r\n");
  pt::CaptureDebugOutput(false);
}

// ---------------------------------------------------------------- shell host and invitations

class RecordingInterface : public GameInterface {
public:
  uint32_t ShowMessageBox(const char* text, int32_t kind, uint32_t) override {
    boxes.push_back(text ? text : "");
    return 1;
  }
  void AddChatText(const char* text, int32_t channel) override {
    chat.push_back(std::to_string(channel) + ":" + (text ? text : ""));
  }
  std::vector<std::string> boxes;
  std::vector<std::string> chat;
};

std::vector<std::string> g_gameTexts;

class ShellHost : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(net.ok());
    SetGameInterface(&ui);
    SetGameTextByKeyDisplay([](int32_t category, const char* key) {
      g_gameTexts.push_back(std::to_string(category) + ":" + key);
    });
    g_gameTexts.clear();
    brisan_fake::ResetShell();
    InstallShell(true);
    SetCurrentAccountNumber(4242);
    HWChatSystem::SetInviteTextSource(nullptr);
    GetHWChatSystem()->Reset();
    shell()->OnLogout();
  }
  void TearDown() override {
    shell()->Unload();
    shell()->OnLogout();
    GetHWChatSystem()->Reset();
    pt::ClearDllOverrides();
    SetGameTextByKeyDisplay(nullptr);
    SetGameInterface(nullptr);
  }
  static CBrisanSys* shell() { return GetPlatformShell(); }
  static void InstallShell(bool withCreate) {
    pt::DllOverride dll;
    if (withCreate) dll.exports["CreateObject"] = Proc(&brisan_fake::ShellCreateObject);
    dll.exports["ReleaseObject"] = Proc(&brisan_fake::ShellReleaseObject);
    pt::OverrideDll("Brisan\\BrisanShell.dll", dll);
  }
  std::vector<int> SentIds() const { return net.SentIds(); }
  std::vector<std::string> Commands() const {
    std::vector<std::string> out;
    for (const brisan_fake::ShellCommand& c : brisan_fake::ShellCommands())
      out.push_back(std::to_string(c.module) + "," + std::to_string(c.command));
    return out;
  }
  static std::vector<uint8_t> Ints(std::initializer_list<int32_t> values, size_t size = 0) {
    std::vector<uint8_t> d;
    for (int32_t v : values)
      for (int i = 0; i < 4; ++i) d.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    if (d.size() < size) d.resize(size, 0);
    return d;
  }
  void Fire(int32_t module, int32_t event, const std::vector<uint8_t>& data) {
    shell()->OnEvent(module, event, data.data(), static_cast<uint32_t>(data.size()));
  }

  RecordingNetSystem net;
  RecordingScriptModule scripts{{"FireEvent", "AxAddBubble", "AxDelBubble", "AxSetBubbleTimeout"}};
  RecordingInterface ui;
};

TEST_F(ShellHost, MissingLibraryOrExportShowsItsBoxOnEveryRequestAndSendsNothing) {
  pt::DllOverride missing;
  missing.missing = true;
  pt::OverrideDll("Brisan\\BrisanShell.dll", missing);
  AxPZTalkEnterRoom("room", "sub");
  AxPZTalkShowRoom();
  AxAddToHWTeamChat();
  EXPECT_EQ(ui.boxes, std::vector<std::string>(3, "启动语音聊天失败，BrisanShell.dll未找到！"));
  InstallShell(false);
  ui.boxes.clear();
  AxPZTalkEnterRoom("room", "sub");
  EXPECT_EQ(ui.boxes, std::vector<std::string>{"启动语音聊天失败，Get the create function failed!"});
  EXPECT_TRUE(SentIds().empty());
  EXPECT_TRUE(brisan_fake::ShellCommands().empty());
  EXPECT_FALSE(shell()->IsShellLoaded());
}

TEST_F(ShellHost, LoadHandsOverTheSinkAndTheBlocks) {
  ASSERT_TRUE(shell()->Load());
  const std::vector<std::string> calls = brisan_fake::ShellCalls();
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[0], "CreateObject");
  EXPECT_EQ(calls[1], "SetEventSink(513)");
  const std::string second = "0108200001000000010000000000000000000000";
  const std::string third = "92100000" "0100" + std::string(2 * 146, '0');
  EXPECT_NE(calls[2].find("," + second + "," + third + ")"), std::string::npos) << calls[2];
  // Unloading destroys and releases; a second load makes a new object.
  shell()->Unload();
  EXPECT_EQ(brisan_fake::LiveShells(), 0);
  const std::vector<std::string> after = brisan_fake::ShellCalls();
  EXPECT_EQ(std::vector<std::string>(after.end() - 2, after.end()), (std::vector<std::string>{"Destroy", "ReleaseObject"}));
}

TEST_F(ShellHost, EventTableDrivesTheVoiceState) {
  ASSERT_TRUE(shell()->Load());
  // Outside the table, and short data: nothing.
  for (auto [module, event] : {std::pair{104, 99}, {7, 1}, {0, 104}, {104, 6}, {104, 10}}) Fire(module, event, Ints({0, 104, 1}));
  for (auto [module, event] : {std::pair{104, 1}, {104, 3}, {104, 5}, {0, 6}, {0, 13}, {0, 14}, {104, 17}, {104, 81}})
    Fire(module, event, {1, 2});
  EXPECT_FALSE(shell()->IsInRoom());
  EXPECT_FALSE(shell()->IsInTeamVoice());
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_TRUE(brisan_fake::ShellCommands().empty());

  std::vector<uint8_t> room(32, 0);
  std::memcpy(room.data(), "R-100", 5);
  std::memcpy(room.data() + 16, "0123456789abcdefXX", 16);  // no terminator: cut at the field
  Fire(104, 17, room);
  EXPECT_TRUE(AxPZTalkIsInRoom());
  EXPECT_STREQ(AxPZTalkGetRoomID(), "R-100");
  EXPECT_STREQ(AxPZTalkGetSubRoomID(), "0123456789abcdef");
  Fire(104, 5, Ints({1}));
  EXPECT_FALSE(AxPZTalkIsInRoom());
  Fire(104, 5, Ints({0}));
  Fire(104, 1, Ints({0}));
  EXPECT_TRUE(AxPZTalkIsInTeamTalk());
  Fire(104, 3, Ints({5}));  // not a leave
  EXPECT_TRUE(AxPZTalkIsInTeamTalk());
  EXPECT_TRUE(AxPZTalkIsInRoom());
  EXPECT_TRUE(SentIds().empty());
  Fire(104, 3, Ints({0}));
  EXPECT_FALSE(AxPZTalkIsInTeamTalk());
  EXPECT_FALSE(AxPZTalkIsInRoom());
  EXPECT_STREQ(AxPZTalkGetRoomID(), "");
  EXPECT_EQ(SentIds(), std::vector<int>{15959});

  Fire(104, 1, Ints({3}));
  Fire(0, 6, Ints({104, 0, 2}));
  EXPECT_EQ(ui.boxes, std::vector<std::string>(2, "进入组队语音失败！！"));

  Fire(0, 14, Ints({1}));
  Fire(0, 13, Ints({0, 104}));
  EXPECT_TRUE(AxPZTalkIsLoaded());
  EXPECT_EQ(Commands(), (std::vector<std::string>{"0,12", "104,51"}));
  EXPECT_EQ(scripts.Events("BrisanHWTalkLoaded").size(), 1u);

  std::vector<uint8_t> ticket(288, 0);
  std::memcpy(ticket.data(), "T1", 2);
  std::memcpy(ticket.data() + 16, "T2", 2);
  std::memcpy(ticket.data() + 32, "\xe5\x8c\x97\xe4\xba\xac", 6);  // 北京 in UTF-8
  std::memcpy(ticket.data() + 160, "\xe4\xb8\x8a\xe6\xb5\xb7", 6);  // 上海
  Fire(104, 81, ticket);
  const std::vector<LuaRecorder::Call> plane = scripts.Events("BrisanNotifyPlaneticket");
  ASSERT_EQ(plane.size(), 1u);
  ASSERT_EQ(plane[0].args.size(), 5u);
  EXPECT_EQ(plane[0].args[1].text, "T1");
  EXPECT_EQ(plane[0].args[2].text, "北京");
  EXPECT_EQ(plane[0].args[3].text, "T2");
  EXPECT_EQ(plane[0].args[4].text, "上海");

  shell()->OnLoaded(false);
  EXPECT_EQ(ui.chat, std::vector<std::string>{"19:Brisan加载失败!请通过正常途径登录游戏！！"});
}

TEST_F(ShellHost, RoomsAnswerOnTheNextFrameAndLeavingTheWorldLeavesTeamVoiceFirst) {
  AxPZTalkEnterRoom("room-name-longer-than-15", "s");
  ASSERT_EQ(brisan_fake::ShellCommands().size(), 1u);
  const brisan_fake::ShellCommand enter = brisan_fake::ShellCommands()[0];
  EXPECT_EQ(enter.data.size(), 36u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(enter.data.data())), "room-name-longe");
  EXPECT_FALSE(AxPZTalkIsInRoom());
  CBrisanSys::FrameStep();
  EXPECT_TRUE(AxPZTalkIsInRoom());

  AxAddToHWTeamChat();
  EXPECT_EQ(SentIds(), std::vector<int>{15955});
  CBrisanSys::FrameStep();
  EXPECT_TRUE(AxPZTalkIsInTeamTalk());

  CBrisanSys::OnWorldLeft();
  EXPECT_EQ(SentIds(), (std::vector<int>{15955, 15959}));
  const std::vector<std::string> calls = brisan_fake::ShellCalls();
  const auto leave = std::find(calls.begin(), calls.end(), "Command(104,44)");
  const auto destroy = std::find(calls.begin(), calls.end(), "Destroy");
  ASSERT_NE(leave, calls.end());
  ASSERT_NE(destroy, calls.end());
  EXPECT_LT(leave, destroy);
  EXPECT_FALSE(shell()->IsShellLoaded());
  EXPECT_FALSE(AxPZTalkIsInTeamTalk());
}

// ---- invitations

std::vector<uint8_t> InvitationBody(uint64_t key, int32_t timeout, const std::string& name, uint64_t inviter) {
  std::vector<uint8_t> b(52, 0);
  std::memcpy(b.data(), &key, 8);
  std::memcpy(b.data() + 8, &timeout, 4);
  std::memcpy(b.data() + 12, name.data(), std::min<size_t>(name.size(), 32));
  std::memcpy(b.data() + 44, &inviter, 8);
  return b;
}

struct Answer {
  uint64_t key, inviter;
  uint8_t refuse;
};
std::vector<Answer> Answers(const RecordingNetSystem& net) {
  std::vector<Answer> out;
  for (const RecordingNetSystem::Message& m : net.Sent()) {
    if (m.id != 15913 || m.body.size() < 17) continue;
    Answer a{};
    std::memcpy(&a.key, m.body.data(), 8);
    std::memcpy(&a.inviter, m.body.data() + 8, 8);
    a.refuse = m.body[16];
    out.push_back(a);
  }
  return out;
}

TEST_F(ShellHost, SecondInvitationFromOneInviterRenewsItsBubble) {
  const std::vector<uint8_t> first = InvitationBody(100, 30, "Mate", 77);
  On_PZTALK_INVITATION_JOIN_REQ_MSGID(first.data(), int(first.size()));
  const std::vector<uint8_t> again = InvitationBody(101, 90, "Mate", 77);
  On_PZTALK_INVITATION_JOIN_REQ_MSGID(again.data(), int(again.size()));
  const std::vector<LuaRecorder::Call> added = scripts.Recorder().Calls("AxAddBubble");
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0].args[0].text, "HWTalk");
  EXPECT_EQ(added[0].args[2].number, 0);
  EXPECT_EQ(added[0].args[3].text, "语音聊天");
  EXPECT_EQ(added[0].args[4].number, 30);
  const std::vector<LuaRecorder::Call> renewed = scripts.Recorder().Calls("AxSetBubbleTimeout");
  ASSERT_EQ(renewed.size(), 1u);
  EXPECT_EQ(renewed[0].args[1].number, added[0].args[1].number);
  EXPECT_EQ(renewed[0].args[3].number, 90);
  ASSERT_EQ(GetHWChatSystem()->GetPendingInvitations().size(), 1u);
  EXPECT_EQ(GetHWChatSystem()->GetPendingInvitations()[0].key, 101u);
  // The fallback text holds the name as text, never as mark-up or a format.
  EXPECT_EQ(ui.chat, std::vector<std::string>{"19:Mate邀请与你语音聊天，是否同意?"});
  const std::vector<uint8_t> odd = InvitationBody(102, 30, "<b|%s>", 78);
  On_PZTALK_INVITATION_JOIN_REQ_MSGID(odd.data(), int(odd.size()));
  EXPECT_EQ(ui.chat.back(), "19:<<b<|%s<>邀请与你语音聊天，是否同意?");
}

TEST_F(ShellHost, BubbleUseAcceptsRefusesAndTimesOut) {
  for (auto [key, inviter] : {std::pair<uint64_t, uint64_t>{100, 1}, {200, 2}, {300, 3}}) {
    const std::vector<uint8_t> b = InvitationBody(key, 40, "P" + std::to_string(inviter), inviter);
    On_PZTALK_INVITATION_JOIN_REQ_MSGID(b.data(), int(b.size()));
  }
  // (-1, 0, 0): the oldest is refused.
  AxUseBubbleByHWTalk(-1, 0, 0);
  // The second is shown for the smaller of the seconds and its timeout, then accepted.
  AxUseBubbleByHWTalk(1, 0, 99);
  const std::vector<LuaRecorder::Call> shown = scripts.Events("InvitePZTalk");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].args[2].number, 40);
  AxPZTalkAccept();
  AxPZTalkAccept();  // nothing current any more
  AxUseBubbleByHWTalk(7, 0, 10);  // no such serial
  AxUseBubbleByHWTalk(2, 0, 10);
  AxPZTalkTimeOut();
  const std::vector<Answer> answers = Answers(net);
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(answers[0].key, 100u);
  EXPECT_EQ(answers[0].inviter, 1u);
  EXPECT_EQ(answers[0].refuse, 1);
  EXPECT_EQ(answers[1].key, 200u);
  EXPECT_EQ(answers[1].refuse, 0);
  EXPECT_EQ(answers[2].key, 300u);
  EXPECT_EQ(answers[2].refuse, 1);
  EXPECT_TRUE(GetHWChatSystem()->GetPendingInvitations().empty());
  EXPECT_EQ(scripts.Recorder().Calls("AxDelBubble").size(), 3u);
}

TEST_F(ShellHost, TwoAcceptedAnswersSendTwoRoomNumbersInArrivalOrder) {
  std::vector<uint8_t> a(17, 0), b(17, 0);
  for (int i = 0; i < 16; ++i) {
    a[i] = static_cast<uint8_t>(0x10 + i);
    b[i] = static_cast<uint8_t>(0x40 + i);
  }
  On_PZTALK_INVITATION_RSP_MSGID(a.data(), int(a.size()));
  On_PZTALK_INVITATION_RSP_MSGID(b.data(), int(b.size()));
  On_PZTALK_INVITATION_RSP_MSGID(b.data(), 16);  // short: dropped
  std::vector<uint8_t> refused = a;
  refused[16] = 1;
  On_PZTALK_INVITATION_RSP_MSGID(refused.data(), int(refused.size()));
  EXPECT_EQ(GetHWChatSystem()->GetPrivateRoomQueueSize(), 2u);
  EXPECT_EQ(Commands(), (std::vector<std::string>{"104,7", "104,7"}));
  CBrisanSys::FrameStep();
  std::vector<std::vector<uint8_t>> notices;
  for (const RecordingNetSystem::Message& m : net.Sent())
    if (m.id == 15933) notices.push_back(m.body);
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_TRUE(std::equal(a.begin(), a.begin() + 16, notices[0].begin()));
  EXPECT_TRUE(std::equal(b.begin(), b.begin() + 16, notices[1].begin()));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(notices[0].data() + 16)), "P0001");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(notices[1].data() + 16)), "P0002");
  EXPECT_EQ(g_gameTexts, (std::vector<std::string>{"-1:PZTALK_ACCEPT", "-1:PZTALK_ACCEPT", "-1:PZTALK_REFUSE"}));
  // A failed room still answers, with an empty number.
  On_PZTALK_INVITATION_RSP_MSGID(a.data(), int(a.size()));
  Fire(104, 8, Ints({5}));
  EXPECT_EQ(g_gameTexts.back(), "-1:PZTALK_CREATE_PRIVATE_FAIL");
  EXPECT_EQ(net.Sent().back().id, 15933);
  std::vector<uint8_t> empty(a.begin(), a.begin() + 16);
  empty.resize(32, 0);
  const std::vector<uint8_t> last = net.Sent().back().body;
  ASSERT_GE(last.size(), 32u);
  EXPECT_EQ(std::vector<uint8_t>(last.begin(), last.begin() + 32), empty);
}

// The inviter's room number (15941, text at 16) enters that room; an empty number shows the
// failed connection, and a body that ends before the number does nothing.
TEST_F(ShellHost, TheForwardedRoomNumberEntersTheRoomOrShowsTheFailure) {
  std::vector<uint8_t> forward(32, 0x01);
  std::memcpy(forward.data() + 16, "R0042\0", 6);
  On_PZTALK_INFO_FORWARD_MSGID(forward.data(), int(forward.size()));
  ASSERT_EQ(brisan_fake::ShellCommands().size(), 1u);
  const brisan_fake::ShellCommand enter = brisan_fake::ShellCommands()[0];
  EXPECT_EQ(std::to_string(enter.module) + "," + std::to_string(enter.command), "104,4");
  ASSERT_GE(enter.data.size(), 16u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(enter.data.data())), "R0042");
  EXPECT_TRUE(g_gameTexts.empty());
  forward[16] = 0;
  On_PZTALK_INFO_FORWARD_MSGID(forward.data(), int(forward.size()));
  On_PZTALK_INFO_FORWARD_MSGID(forward.data(), 16);  // short: dropped
  EXPECT_EQ(g_gameTexts, std::vector<std::string>{"-1:PZTALK_CONNECT_PRIVATE_FAIL"});
  EXPECT_EQ(brisan_fake::ShellCommands().size(), 1u);
}

TEST_F(ShellHost, TeamInvitationsAndTheInstanceBonus) {
  std::vector<uint8_t> team(40, 0);
  const uint64_t inviter = 55;
  std::memcpy(team.data(), &inviter, 8);
  std::memcpy(team.data() + 8, "<Lead>", 6);
  On_PZTALK_TEAM_INVITATION_JOIN_REQ_MSGID(team.data(), int(team.size()));
  On_PZTALK_TEAM_INVITATION_JOIN_REQ_MSGID(team.data(), int(team.size()));  // the same inviter: dropped
  AxAddHWBubbleByEnterInstance();  // the same team: dropped
  const std::vector<LuaRecorder::Call> added = scripts.Recorder().Calls("AxAddBubble");
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0].args[2].number, 1);
  EXPECT_EQ(added[0].args[3].text, "组队伍语音邀请");
  EXPECT_EQ(added[0].args[4].number, -1);
  ASSERT_EQ(ui.chat.size(), 1u);
  EXPECT_EQ(ui.chat[0],
            "19:    队伍成员<<Lead<>邀请你加入HW组队语音房间，在组队房间内进行组队副本<color|value=FFFF0000>将获得20%的经验加成"
            "<color|value=FFFFFFFF>，是否接受邀请？");
  AxUseBubbleByHWTalk(-1, 1, 0);
  const std::vector<LuaRecorder::Call> fired = scripts.Events("TeamPZTalk");
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_EQ("19:" + fired[0].args[1].text, ui.chat[0]);
  AxAddHWBubbleByEnterInstance();
  EXPECT_EQ(scripts.Recorder().Calls("AxAddBubble").size(), 2u);
  EXPECT_TRUE(Answers(net).empty());
  AxRequest_PZTalkJoinTeam();
  AxPZTalkTeamHeartBeat();
  EXPECT_EQ(SentIds(), (std::vector<int>{15951, 15957}));
}

}  // namespace
}  // namespace platformshell
