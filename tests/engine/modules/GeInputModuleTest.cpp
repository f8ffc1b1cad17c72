// The input module over the headless window: messages through the subclassed procedure become
// events read one frame later; tables of injected messages.
#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <vector>

#include "engine/modules/GeInputModule.h"
#include "platform/win32/PlatformTest.h"

namespace {

namespace pt = platform::test;

// Sends window messages to a headless window hooked by the input module and compares the resulting
// events with expected lists. The fixture registers window classes whose procedure counts what
// reaches it, creates the window, then calls Init; tests send messages, call Frame once to swap
// the queued events into view and again to read them. The counters are globals because a window
// procedure gets no context argument, so they are cleared between uses.
int g_mainProcCalls = 0;
std::vector<UINT> g_mainProcMessages;

// Once Init has hooked the window, this runs for what the module forwards, so a count still at 0
// after Send means the message was swallowed.
LRESULT CALLBACK InputTestMainProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  ++g_mainProcCalls;
  g_mainProcMessages.push_back(msg);
  return DefWindowProcW(hwnd, msg, w, l);
}

class ConsumingListener : public IInputListenner {
public:
  explicit ConsumingListener(int* seen) : m_seen(seen) {}
  bool HandleMessage(UINT, WPARAM, LPARAM) override {
    ++*m_seen;
    return true;
  }

private:
  int* m_seen;
};

// Packs x into the low word and y into the high word: At(3, 4) is 0x00040003.
LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

class InputModuleTest : public ::testing::Test {
protected:
  void SetUp() override {
    pt::ResetWindowSystem();
    pt::ResetKeyState();
    pt::UseFakeClock(0, 100000);
    g_mainProcCalls = 0;
    g_mainProcMessages.clear();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = InputTestMainProc;
    wc.lpszClassName = u"GEINPUTTEST";
    ASSERT_NE(RegisterClassExW(&wc), 0);
    WNDCLASSEXA ac{};
    ac.cbSize = sizeof ac;
    ac.lpfnWndProc = reinterpret_cast<WNDPROC>(&InputTestMainProc);
    ac.lpszClassName = "GEINPUTTESTA";
    // The fixture's own window is Unicode; this second class lets the IME test create an ANSI one.
    ASSERT_NE(RegisterClassExA(&ac), 0);
    hwnd = CreateWindowExW(0, u"GEINPUTTEST", u"input", 0x02CB0000, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    input = GeInputModuleImpl::Instance();
    ASSERT_TRUE(input->Init(hwnd));
    // Creating a window can already send messages to the procedure, so counting starts over once
    // the hook is in place.
    g_mainProcCalls = 0;
    g_mainProcMessages.clear();
  }
  // The module goes first because its destruction gives the window its procedure back, which needs
  // the window system still in place. A test may have destroyed the instance already, so a second
  // DestroyInstance must be harmless.
  void TearDown() override {
    GeInputModuleImpl::DestroyInstance();
    pt::ResetWindowSystem();
    pt::ResetKeyState();
    pt::UseRealClock();
  }
  LRESULT Send(UINT msg, WPARAM w = 0, LPARAM l = 0) { return SendMessageW(hwnd, msg, w, l); }
  // One frame: what the game reads, then the swap.
  std::vector<GeInputEvent> Frame() {
    // Events are copied by value so that the list stays usable after the swap.
    std::vector<GeInputEvent> out;
    for (uint32_t i = 0; i < input->GetEventCount(); ++i) out.push_back(*input->GetEvent(i));
    input->SwapQueues();
    return out;
  }

  HWND hwnd = nullptr;
  GeInputModuleImpl* input = nullptr;
};

TEST_F(InputModuleTest, EventsReachTheGameInTheNextFrame) {
  Send(WM_KEYDOWN, 'A');
  EXPECT_TRUE(Frame().empty()) << "queued during frame N, read in frame N+1";
  const auto events = Frame();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, GE_INPUT_KEY);
  EXPECT_EQ(events[0].body.key.action, GE_ACTION_DOWN);
  EXPECT_EQ(events[0].body.key.key, 'A');
  // The key was readable for one frame only, and reading past the end gives null, not an old
  // entry.
  EXPECT_TRUE(Frame().empty());
  EXPECT_EQ(input->GetEvent(0), nullptr);
}

TEST_F(InputModuleTest, QueuesGrowPastTheirFirstSize) {
  for (int i = 0; i < 100; ++i) Send(WM_KEYUP, i + 1);
  Frame();
  const auto events = Frame();
  ASSERT_EQ(events.size(), 100u);
  EXPECT_EQ(events[99].body.key.key, 100);
  EXPECT_EQ(events[99].body.key.action, GE_ACTION_UP);
}

TEST_F(InputModuleTest, MessagesAndTheEventsTheyMake) {
  struct Case {
    const char* what;
    std::vector<std::array<uintptr_t, 3>> messages;  // message, wParam, lParam
    std::vector<int32_t> kinds;
    bool passedOn;  // the last message reached the main window procedure
  };
  // WM_CLOSE must be swallowed here: the default procedure would destroy the window that the later
  // cases use. The window's own double click makes no event, since the module builds its double
  // clicks from releases.
  const Case cases[] = {
      {"close becomes an event only", {{WM_CLOSE, 0, 0}}, {GE_INPUT_CLOSE}, false},
      {"show is queued and passed on", {{WM_SHOWWINDOW, 1, 0}}, {GE_INPUT_SHOW}, true},
      {"system keys never reach the menu", {{WM_SYSKEYDOWN, VK_MENU, 0}, {WM_SYSKEYUP, VK_F4, 0}}, {GE_INPUT_KEY, GE_INPUT_KEY}, false},
      {"control characters make no event", {{WM_CHAR, 8, 0}, {WM_CHAR, 13, 0}, {WM_CHAR, 31, 0}}, {}, false},
      {"a printable character", {{WM_CHAR, 'x', 0}}, {GE_INPUT_KEY}, false},
      {"the window's own double clicks go on", {{WM_LBUTTONDBLCLK, 0, static_cast<uintptr_t>(At(3, 4))}}, {}, true},
      {"other messages go on", {{WM_SIZE, 0, 0}}, {}, true},
  };
  for (const Case& c : cases) {
    // One Frame for each of the two queues, so no event of the previous case is counted in this
    // one.
    Frame();
    Frame();
    g_mainProcCalls = 0;
    for (const auto& m : c.messages) {
      g_mainProcCalls = 0;
      Send(static_cast<UINT>(m[0]), m[1], static_cast<LPARAM>(m[2]));
    }
    Frame();
    const auto events = Frame();
    std::vector<int32_t> kinds;
    for (const auto& e : events) kinds.push_back(e.kind);
    EXPECT_EQ(kinds, c.kinds) << c.what;
    // Tested as more than 0, not as 1, because the default procedure may send the window further
    // messages.
    EXPECT_EQ(g_mainProcCalls > 0, c.passedOn) << c.what;
  }
}

TEST_F(InputModuleTest, MouseMovesPresenceAndLeave) {
  Send(WM_MOUSEMOVE, 0, At(10, 20));
  Send(WM_MOUSEMOVE, 0, At(10, 20));  // the same position again: nothing
  Send(WM_MOUSEMOVE, 0, At(15, 18));
  Send(WM_MOUSELEAVE);
  Send(WM_MOUSEMOVE, 0, At(30, 40));  // re-entry: presence before the move
  Frame();
  const auto e = Frame();
  // The five messages that count give seven events: two moves, then two button events and a
  // presence event from the leave, then a presence event and a move from the re-entry.
  const std::vector<int32_t> kinds = {GE_INPUT_MOUSE_MOVE,  GE_INPUT_MOUSE_MOVE,     GE_INPUT_MOUSE_BUTTON,
                                      GE_INPUT_MOUSE_BUTTON, GE_INPUT_MOUSE_PRESENCE, GE_INPUT_MOUSE_PRESENCE,
                                      GE_INPUT_MOUSE_MOVE};
  ASSERT_EQ(e.size(), kinds.size());
  for (size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(e[i].kind, kinds[i]) << i;
  EXPECT_EQ(e[0].body.move.dx, 10);
  EXPECT_EQ(e[1].body.move.x, 15);
  EXPECT_EQ(e[1].body.move.dx, 5);
  EXPECT_EQ(e[1].body.move.dy, -2);
  EXPECT_EQ(e[4].body.flag, 1) << "left the client area";
  EXPECT_EQ(e[5].body.flag, 0) << "came back";
  // 30 - 15: the last position survives the leave, so the first move after re-entry is measured
  // from it.
  EXPECT_EQ(e[6].body.move.dx, 15);
}

TEST_F(InputModuleTest, ADraggedFormHoldsTheCursorInTheClientAreaUntilARelease) {
  RECT client{};
  ASSERT_TRUE(GetClientRect(hwnd, &client));
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  input->ClipCursorToClient();
  RECT clip{};
  ASSERT_TRUE(GetClipCursor(&clip));
  EXPECT_EQ(clip.left, origin.x);
  EXPECT_EQ(clip.top, origin.y);
  // A client rectangle starts at 0, 0, so its right and bottom are the width and height; adding
  // the origin gives screen edges.
  EXPECT_EQ(clip.right, origin.x + client.right);
  EXPECT_EQ(clip.bottom, origin.y + client.bottom);
  // Without the form-drag flag a release leaves the clip; with it, the release frees it.
  Send(WM_RBUTTONUP, 0, 0);
  ASSERT_TRUE(GetClipCursor(&clip));
  EXPECT_EQ(clip.right, origin.x + client.right);
  input->SetClipCursor(true);
  EXPECT_TRUE(input->GetClipCursor());
  Send(WM_LBUTTONUP, 0, 0);
  ASSERT_TRUE(GetClipCursor(&clip));
  // A freed cursor is confined to the whole screen, hence the screen's width.
  EXPECT_EQ(clip.right - clip.left, GetSystemMetrics(SM_CXSCREEN));
  input->SetClipCursor(false);
}

TEST_F(InputModuleTest, DoubleClicksComeFromTwoLeftReleases) {
  struct Case {
    const char* what;
    uint32_t gapMs;
    LPARAM second;
    bool doubleClick;
  };
  const Case cases[] = {
      {"50 ms at the same position", 50, At(100, 100), true},
      {"one pixel away", 50, At(101, 100), false},
      {"at the double-click time", 500, At(100, 100), true},
      {"past it", 501, At(100, 100), false},
  };
  for (const Case& c : cases) {
    // Ten seconds keep the last release of one case from pairing with the first release of the
    // next.
    pt::AdvanceClock(10000);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, At(100, 100));
    Send(WM_LBUTTONUP, 0, At(100, 100));
    pt::AdvanceClock(c.gapMs);
    // No button-down comes before this release, since only the releases are paired.
    Send(WM_LBUTTONUP, 0, c.second);
    Frame();
    const auto e = Frame();
    ASSERT_GE(e.size(), 3u) << c.what;
    EXPECT_EQ(e[0].body.button.action, GE_ACTION_DOWN) << c.what;
    EXPECT_EQ(e[1].body.button.action, GE_ACTION_UP) << c.what;
    EXPECT_EQ(e[2].body.button.action, GE_ACTION_UP) << c.what;
    // A gap of 500 ms still counts and gives four events, down, up, up, double; at 501 ms the list
    // ends after three.
    EXPECT_EQ(e.size() == 4 && e[3].body.button.action == GE_ACTION_DOUBLE, c.doubleClick) << c.what;
    if (e.size() == 4) {
      EXPECT_EQ(e[3].body.button.button, GE_BUTTON_LEFT);
    }
  }
}

TEST_F(InputModuleTest, DoubleClickTimeIsAnUnsignedTickDifference) {
  // The steps are 0x110 (272 ms), 0xFF0 (4080 ms) and, going back, 0xFFFFF800. A signed difference
  // would make the last one -2048, which is below the limit and would wrongly count as a double
  // click.
  const uint32_t ticks[] = {0xFFFFFF00u, 0x00000010u, 0x00001000u, 0x00000800u};
  for (uint32_t t : ticks) {
    pt::SetTickCount(t);
    Send(WM_LBUTTONUP, 0, At(5, 5));
  }
  Frame();
  const auto e = Frame();
  std::vector<int32_t> actions;
  for (const auto& ev : e) actions.push_back(ev.body.button.action);
  // Across the wrap 0x110 ms pass: a double click. A tick that seems to go back is ~49 days on.
  EXPECT_EQ(actions, (std::vector<int32_t>{GE_ACTION_UP, GE_ACTION_UP, GE_ACTION_DOUBLE, GE_ACTION_UP, GE_ACTION_UP}));
}

TEST_F(InputModuleTest, LosingActivationReleasesBothButtons) {
  Send(WM_LBUTTONDOWN, MK_LBUTTON, At(40, 50));
  EXPECT_EQ(GetCapture(), hwnd);
  Send(WM_ACTIVATE, WA_INACTIVE);
  Send(WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0));
  Send(WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 1));  // minimised: not active
  EXPECT_EQ(GetCapture(), nullptr);
  Frame();
  const auto e = Frame();
  // One button-down plus three events for each WM_ACTIVATE, a left release, a right release and
  // the flag, so the flags sit at 3, 6 and 9.
  ASSERT_EQ(e.size(), 10u);
  EXPECT_EQ(e[1].body.button.button, GE_BUTTON_LEFT);
  EXPECT_EQ(e[1].body.button.action, GE_ACTION_UP);
  // The release is made by the module, so it carries 0 and not the 40 of the button-down.
  EXPECT_EQ(e[1].body.button.x, 0);
  EXPECT_EQ(e[2].body.button.button, GE_BUTTON_RIGHT);
  EXPECT_EQ(e[3].kind, GE_INPUT_ACTIVATE);
  EXPECT_EQ(e[3].body.flag, 0);
  EXPECT_EQ(e[6].body.flag, 1);
  EXPECT_EQ(e[9].body.flag, 0);
}

TEST_F(InputModuleTest, WheelButtonsAndModifiers) {
  pt::SetKeyState(VK_CONTROL, true);
  pt::SetKeyState(VK_SHIFT, true);
  Send(WM_MOUSEMOVE, 0, At(7, 8));
  // The wheel delta is in the high word, 120 to a notch, and must be read as signed: -240 travels
  // as 0xFF10 and gives -2. The low word is 0, so the modifiers can only come from the key state
  // set above.
  Send(WM_MOUSEWHEEL, MAKEWPARAM(0, 60));
  Send(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-240)));
  Send(WM_XBUTTONDOWN, MAKEWPARAM(0, XBUTTON2), At(1, 2));
  Send(WM_MBUTTONUP, 0, At(3, 4));
  Frame();
  const auto e = Frame();
  ASSERT_EQ(e.size(), 5u);
  EXPECT_EQ(e[1].kind, GE_INPUT_WHEEL);
  EXPECT_EQ(e[1].body.wheel.notches, 0) << "60 is less than one notch";
  // The position comes from the earlier move, as the wheel message itself carries 0.
  EXPECT_EQ(e[1].body.wheel.x, 7);
  EXPECT_EQ(e[2].body.wheel.notches, -2);
  EXPECT_EQ(e[2].body.wheel.modifiers, GE_MOD_SHIFT | GE_MOD_CTRL);
  EXPECT_EQ(e[3].body.button.button, GE_BUTTON_X2);
  EXPECT_EQ(e[4].body.button.button, GE_BUTTON_MIDDLE);
  EXPECT_EQ(e[4].body.button.action, GE_ACTION_UP);
}

TEST_F(InputModuleTest, ImeCharactersInBothWindowKinds) {
  // 中 is U+4E2D, GBK D6 D0.
  Send(WM_IME_CHAR, 0x4E2D);
  Send(WM_IME_CHAR, 'a');
  Send(WM_IME_CHAR, 10);
  HWND ansi = CreateWindowExA(0, "GEINPUTTESTA", "ansi", 0x02CB0000, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(ansi, nullptr);
  // The ANSI window gives the GBK bytes in one value, lead byte high.
  GeInputModuleImpl::WindowProc(ansi, WM_IME_CHAR, 0xD6D0, 0);
  GeInputModuleImpl::WindowProc(ansi, WM_IME_CHAR, 0x1041, 0);  // a low lead byte is dropped
  Frame();
  const auto e = Frame();
  std::vector<int32_t> chars;
  for (const auto& ev : e) {
    EXPECT_EQ(ev.body.key.action, GE_ACTION_CHAR);
    chars.push_back(ev.body.key.character);
  }
  // The Unicode window turns U+4E2D into its two GBK bytes, one event each, keeps 'a' and drops
  // the line feed. From 0x1041 only the low byte 0x41 is left.
  EXPECT_EQ(chars, (std::vector<int32_t>{0xD6, 0xD0, 'a', 0xD6, 0xD0, 0x41}));
}

TEST_F(InputModuleTest, ListenersComeFirstButReleasesAlwaysQueue) {
  int seen = 0;
  input->AddListener(new ConsumingListener(&seen));
  Send(WM_KEYDOWN, 'Q');
  Send(WM_LBUTTONUP, 0, At(1, 1));
  Send(WM_RBUTTONUP, 0, At(1, 1));
  EXPECT_EQ(seen, 3);
  // The one call is the key, which makes no event; the two releases are queued for the game but
  // not forwarded, although the listener consumed them too.
  EXPECT_EQ(g_mainProcCalls, 1) << "the consumed key goes on to the main procedure";
  Frame();
  const auto e = Frame();
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].body.button.button, GE_BUTTON_LEFT);
  EXPECT_EQ(e[1].body.button.button, GE_BUTTON_RIGHT);
}

TEST_F(InputModuleTest, ClearDropsAndDestructionGivesTheProcedureBack) {
  Send(WM_KEYDOWN, 'A');
  // Moves 'A' to the readable side, so that at ClearQueues one event is readable and 'B' still
  // waits for a swap.
  Frame();
  Send(WM_KEYDOWN, 'B');
  input->ClearQueues();
  EXPECT_EQ(input->GetEventCount(), 0u);
  EXPECT_TRUE(Frame().empty());
  GeInputModuleImpl::DestroyInstance();
  input = nullptr;
  g_mainProcCalls = 0;
  SendMessageW(hwnd, WM_KEYDOWN, 'C', 0);
  EXPECT_EQ(g_mainProcCalls, 1);
  EXPECT_EQ(GetWindowLongPtrW(hwnd, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&InputTestMainProc));
}

// Needs no window, as the getter is static. The range must hold whatever the system's own setting
// is, and its upper end is the 500 ms that the double-click table relies on.
TEST(InputModuleClamp, DoubleClickTimeIsClampedAtInit) {
  EXPECT_GE(GeInputModuleImpl::GetDoubleClickMs(), 50u);
  EXPECT_LE(GeInputModuleImpl::GetDoubleClickMs(), 500u);
}

}  // namespace
