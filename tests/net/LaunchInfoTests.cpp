/*
 * Drives the launch hand-off from a fake proxy object through ReceiveLaunchInfo into the
 * process-wide launch record, then checks what the accessors read back. A test sets the fake's
 * servers, key, result or fill function before receiving; afterwards it compares the fake's call
 * log, the recorded game hooks and the message boxes. Since the record, hooks and boxes are shared
 * by the process, SetUp resets them, and tests that run a table of cases release the record before
 * each one.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/NetTestSupport.h"
#include "net/LaunchInfo.h"
#include "platform/selproxy/LaunchFile.h"

namespace {

using nettest::FakeProxy;
using nettest::Log;
namespace L = launch_layout;

// Expected text of the notice box wherever no start is possible: fill result 0, no proxy object,
// no library, or no export.
const char* const kNotice = "该程序无法直接运行，请运行本目录中的 墨川行记.EXE";

// Both hooks append here, so one comparison covers which hooks ran and in what order.
Log g_gameCalls;
// Returns false, yet a hand-off with fill result 1 must still succeed: the hook's answer does not
// decide the start.
bool RecordSignOn(uint32_t account) {
  g_gameCalls.push_back("sign-on " + std::to_string(account));
  return false;
}
void RecordRoleSwitch(int leave) { g_gameCalls.push_back("role-select " + std::to_string(leave)); }

class LaunchTest : public ::testing::Test {
protected:
  void SetUp() override {
    nettest::InstallVendorLibraries();
    ReleaseLaunchInfo();
    g_gameCalls.clear();
    LaunchGameHooks hooks;
    hooks.signOn = RecordSignOn;
    hooks.switchToRoleSelect = RecordRoleSwitch;
    SetLaunchGameHooks(hooks);
    platform::test::ClearMessageBoxes();
    platform::test::SetMessageBoxEcho(false);
    proxy.servers = {u"127.0.0.1:7000"};
    // User id 4242 is the marker the tests look for, both in the stored record and in the sign-on
    // call.
    proxy.fill = [](uint8_t* record) { platform::selproxy::LaunchRecordWriter().SetUserId(4242).FillRecord(record); };
    nettest::NextProxy() = &proxy;
  }
  void TearDown() override {
    ReleaseLaunchInfo();
    // The fake is a member of the fixture and dies after TearDown, so the global pointer to it
    // must not outlive the test.
    nettest::NextProxy() = nullptr;
    SetLaunchGameHooks({});
  }
  // Fills the process-wide record through the hand-off.
  void Receive(const std::function<void(uint8_t*)>& fill) {
    // The fill function stays set for later hand-offs in the same test. A failed ASSERT leaves
    // only this helper, so the calling test runs on to its own checks.
    proxy.fill = fill;
    ASSERT_TRUE(ReceiveLaunchInfo());
  }
  static size_t Boxes() { return platform::test::MessageBoxes().size(); }

  FakeProxy proxy;
};

// Only result 1 starts the game. Result 0 shows the notice and stores nothing, while 2 and -1 fail
// without a box but still store the record and sign the user on.
TEST_F(LaunchTest, FillResultsDecideTheStart) {
  struct Case {
    int result;
    bool ok;
    bool box;
    bool stored;
  } cases[] = {{1, true, false, true}, {0, false, true, false}, {2, false, false, true}, {-1, false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    ReleaseLaunchInfo();
    platform::test::ClearMessageBoxes();
    g_gameCalls.clear();
    proxy.calls.clear();
    proxy.result = c.result;
    EXPECT_EQ(ReceiveLaunchInfo(), c.ok);
    // Fatal on a mismatch, because the block below indexes the first box.
    ASSERT_EQ(Boxes(), c.box ? 1u : 0u);
    if (c.box) {
      const auto box = platform::test::MessageBoxes()[0];
      EXPECT_EQ(box.text, kNotice);
      EXPECT_EQ(box.caption, "提示");
      EXPECT_EQ(box.type, static_cast<UINT>(MB_OK));
    }
    // The record stays readable after a refused fill; its user id then reads as 0.
    EXPECT_EQ(L::ReadU32(LaunchInfo::Get(), L::kUserId), c.stored ? 4242u : 0u);
    EXPECT_EQ(g_gameCalls, c.stored ? Log{"sign-on 4242"} : Log{});
  }
}

TEST_F(LaunchTest, CallsTheProxyInOrder) {
  proxy.servers = {u"a:1,b:2", u"c:3"};
  proxy.keyLength = 2;
  proxy.key = {0xAB, 0xCD};
  ASSERT_TRUE(ReceiveLaunchInfo());
  // Each server text is fetched by its own call, numbered from 1, and everything is read before
  // the fill. The 1040 bytes are room for 520 two-byte characters, the length that
  // ServerListTextsSplitAtCommas uses to fill the buffer.
  EXPECT_EQ(proxy.calls, (Log{"begin", "count 17", "text 1 1040 1", "text 1 1040 2", "bytes 26 1", "bytes 27 128",
                              "fill", "end"}));
  // Two texts become one flat list: the first contributes two entries, the second one.
  EXPECT_EQ(GetServerList(), (std::vector<std::string>{"a:1", "b:2", "c:3"}));
  EXPECT_EQ(GetJumpSig(), "ABCD");
  NotifyLauncherStarted();
  EXPECT_EQ(proxy.calls.back(), "started");

  // Receiving again lets the earlier proxy object go first.
  proxy.calls.clear();
  ASSERT_TRUE(ReceiveLaunchInfo());
  // The same fake serves as the old and the new object, so the release of the old one heads the
  // log of the new hand-off.
  EXPECT_EQ(proxy.calls.front(), "release");
}

TEST_F(LaunchTest, WithoutAProxyObjectTheNoticeIsShown) {
  nettest::NextProxy() = nullptr;
  EXPECT_FALSE(ReceiveLaunchInfo());
  ASSERT_EQ(Boxes(), 1u);
  EXPECT_EQ(platform::test::MessageBoxes()[0].text, kNotice);
  // The fake still exists but was not offered, so an empty log proves that nothing reached it.
  EXPECT_TRUE(proxy.calls.empty());
  NotifyLauncherStarted();  // no proxy: nothing to tell
  EXPECT_TRUE(proxy.calls.empty());
}

// Each vendor library is loaded once per process: a missing library or export is tried in a
// process of its own.
TEST(LaunchDeathTest, WithoutTheLibraryOrItsExportTheNoticeIsShown) {
  // The threadsafe style starts the test program anew for the child instead of only forking, so
  // the child does not inherit libraries the parent has already loaded.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (bool haveLibrary : {false, true}) {
    // The child reports through its exit code: 0 only if the hand-off failed and exactly one box
    // with the expected text and caption appeared.
    EXPECT_EXIT(
        {
          platform::test::SetMessageBoxEcho(false);
          platform::test::DllOverride library;
          library.missing = !haveLibrary;  // present, but without "Invoke"
          platform::test::OverrideDll(GetExeFolder() + "SelProxy.dll", library);
          const bool ok = ReceiveLaunchInfo();
          const auto boxes = platform::test::MessageBoxes();
          std::_Exit(!ok && boxes.size() == 1 && boxes[0].text == kNotice && boxes[0].caption == "提示" ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << (haveLibrary ? "no export" : "no library");
  }
}

// An empty entry between two commas is kept, but a comma at the very end adds none: the second
// case has three commas and gives three entries, not four.
TEST_F(LaunchTest, ServerListTextsSplitAtCommas) {
  struct Case {
    const char* text;
    std::vector<std::string> entries;
  } cases[] = {
      {"h1:8000,h2:8001", {"h1:8000", "h2:8001"}},
      {"h1:8000,,h2:8001,", {"h1:8000", "", "h2:8001"}},
      {"h1:8000", {"h1:8000"}},
      {",", {""}},
      {"", {""}},
  };
  for (const Case& c : cases) {
    ReleaseLaunchInfo();
    AppendServerList(c.text);
    EXPECT_EQ(GetServerList(), c.entries) << c.text;
  }
  // Texts are appended one after another, as the proxy hands them over.
  ReleaseLaunchInfo();
  proxy.servers = {u"x:1,", std::u16string(520, u'y')};  // the second fills the buffer unterminated
  ASSERT_TRUE(ReceiveLaunchInfo());
  // The trailing comma of the first text leaves no empty entry, so the 520 characters are the
  // second entry and not the third.
  ASSERT_EQ(GetServerList().size(), 2u);
  EXPECT_EQ(GetServerList()[0], "x:1");
  EXPECT_EQ(GetServerList()[1], std::string(520, 'y'));
}

// Each key byte gives two digits with its leading zero kept, so 0x0A becomes "0A". The length
// byte, not the size of the key data, decides how many bytes are used.
TEST_F(LaunchTest, JumpSignatureIsTheKeyInUpperCaseHex) {
  struct Case {
    uint8_t length;
    std::vector<uint8_t> key;
    std::string expected;
  } cases[] = {
      {3, {0x0A, 0x1B, 0xFF}, "0A1BFF"},
      {1, {0x0A, 0x1B, 0xFF}, "0A"},
      {0, {0x0A}, ""},
      {200, std::vector<uint8_t>(128, 0xE5), std::string(256, 'x')},  // clamped to the 128 bytes there are
  };
  for (const Case& c : cases) {
    ReleaseLaunchInfo();
    proxy.keyLength = c.length;
    proxy.key = c.key;
    ASSERT_TRUE(ReceiveLaunchInfo());
    // 128 bytes give 256 digits, so the clamped case checks the size and the first two bytes.
    if (c.length > 128) {
      EXPECT_EQ(GetJumpSig().size(), 256u);
      EXPECT_EQ(GetJumpSig().substr(0, 4), "E5E5");
    } else {
      EXPECT_EQ(GetJumpSig(), c.expected);
    }
  }
  // A signature set by hand replaces the one derived from the key.
  SetJumpSig("00FF");
  EXPECT_EQ(GetJumpSig(), "00FF");
}

// The selected index must lie below the record's count and also below the 128 zones there are:
// with a count of 200, index 127 gives 201 + 127 = 328, while 128 gives -1.
TEST_F(LaunchTest, SelectedZoneId) {
  struct Case {
    uint32_t count, selected;
    int32_t id;
  } cases[] = {
      {2, 1, 202}, {2, 0, 201}, {2, 2, -1}, {0, 0, -1}, {200, 127, 328}, {200, 128, -1}, {3, 0xFFFFFFFF, -1},
  };
  for (const Case& c : cases) {
    ReleaseLaunchInfo();
    Receive([&](uint8_t* record) {
      // One id more than the record has zones is written, so an index that ran past the end would
      // find a plausible id instead of a zero.
      for (uint32_t i = 0; i < L::kZonesInRecord + 1; ++i) L::WriteU32(record, L::kZones + i * L::kZoneSize, 201 + i);
      L::WriteU32(record, L::kZoneCount, c.count);
      L::WriteU32(record, L::kSelectedZone, c.selected);
    });
    EXPECT_EQ(LaunchInfo::GetSelectedZoneId(), c.id) << c.count << " " << c.selected;
  }
}

// The option counts only at the start of an item, so "x-n:tail" is no match, and the first match
// wins. A claimed length of 256 or more yields an empty name.
TEST_F(LaunchTest, NameOptionComesFromZoneZero) {
  struct Case {
    std::string text;
    uint32_t length;  // as the record claims it
    std::string expected;
  } cases[] = {
      {"a;-n:word;c", 11, "word"},
      {"-n:first;-n:second", 18, "first"},
      {"a;b;c", 5, ""},
      {"a;x-n:tail", 10, "tail"},
      {std::string("a;-n:wo\0rd", 10), 10, "wo"},  // the text ends at a zero byte
      {"a;-n:word", 6, "w"},      // only the claimed bytes count
      {std::string(255, 'z') + ";-n:x", 255, ""},
      {"a;-n:word", 256, ""},
      {"a;-n:word", 0xFFFFFFFF, ""},
  };
  for (const Case& c : cases) {
    ReleaseLaunchInfo();
    Receive([&](uint8_t* record) {
      L::WriteU32(record, L::kZoneCount, 1);
      // The claimed length is written apart from the bytes, so the two can disagree: 6 bytes of
      // "a;-n:word" end after the "w".
      L::WriteU32(record, L::kZones + L::kZoneTextLength, c.length);
      std::memcpy(record + L::kZones + L::kZoneText, c.text.data(), std::min<size_t>(c.text.size(), 516));
    });
    EXPECT_EQ(LaunchInfo::GetNameOption(), c.expected) << c.text;
  }
}

TEST_F(LaunchTest, LauncherTextEndsAtItsTerminatorOrAtTheZones) {
  Receive([](uint8_t* record) { platform::selproxy::LaunchRecordWriter().SetLauncherText("电信一区;墨川;0;一服").FillRecord(record); });
  EXPECT_EQ(LaunchInfo::GetLauncherText(), "电信一区;墨川;0;一服");

  ReleaseLaunchInfo();
  Receive([](uint8_t* record) {
    // Fills the whole text area without a terminator. Only the low byte of each two-byte character
    // is set; the high byte has to be zero already for it to read as 'A'.
    for (size_t off = L::kLauncherText; off < L::kZones; off += 2) record[off] = 'A';
    L::WriteU32(record, L::kZones, 0x00420042);  // more text beyond the end
  });
  EXPECT_EQ(LaunchInfo::GetLauncherText(), std::string((L::kZones - L::kLauncherText) / 2, 'A'));
}

// The game is logged out through the role-select hook, and the proxy is told to leave before it is
// released.
TEST_F(LaunchTest, QuitGameLogsOutReleasesTheProxyAndPostsQuit) {
  ASSERT_TRUE(ReceiveLaunchInfo());
  proxy.calls.clear();
  g_gameCalls.clear();
  QuitGame();
  EXPECT_EQ(g_gameCalls, Log{"role-select 1"});
  EXPECT_EQ(proxy.calls, (Log{"leave", "release"}));
  MSG msg{};
  // PM_REMOVE takes the quit message off the queue, so the one found after the second QuitGame
  // must be new.
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 0u);

  // The proxy is gone: a second quit only logs out and posts.
  proxy.calls.clear();
  QuitGame();
  EXPECT_TRUE(proxy.calls.empty());
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
}

}  // namespace
