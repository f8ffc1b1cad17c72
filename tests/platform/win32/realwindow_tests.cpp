// The window system's events (SDL's) as the messages Windows posts and sends, fed to headless
// windows through the test seam; and the choice between real and headless windows.
#include <gtest/gtest.h>
#include <windows.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/PlatformTest.h"
#include "platform/win32/RealWindow.h"
#include "platform/win32/SdlLibrary.h"

namespace {

namespace pt = platform::test;

// One message as the window procedure received it; the order in g_got is the order of arrival.
struct Got {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};
// Shared by the procedure and the fixtures. Feed empties it before it feeds, so a result holds no
// messages from window creation or from earlier calls.
std::vector<Got> g_got;

// Records before it calls the default procedure, so messages the default sends in turn come later
// in the list, as WM_CLOSE does after WM_SYSCOMMAND. Without the default call the close box would
// not destroy the window.
LRESULT CALLBACK RecordingProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  g_got.push_back({h, msg, wp, lp});
  return DefWindowProcW(h, msg, wp, lp);
}

// Coordinates count from the client area's corner: with the window at (100, 50), Motion(10, 20)
// puts the cursor at screen (110, 70).
SDL_Event Motion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}
SDL_Event Button(bool down, uint8_t button, int x, int y) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}
// The scan code is the key's place and sym is what the layout puts there. They differ in the case
// that presses the Q key with the symbol 'a' and expects 'A'.
SDL_Event Key(bool down, SDL_Scancode code, SDL_Keycode sym = 0, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.scancode = code;
  e.key.keysym.sym = sym;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}
// The event holds a fixed array, so longer text is cut off at its size and still ends in a zero.
SDL_Event Text(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8);
  return e;
}
// The vertical amount comes first here, as most callers need no sideways turn.
SDL_Event Wheel(int y, int x = 0, bool flipped = false) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.x = x;
  e.wheel.y = y;
  e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
  return e;
}
// The meaning of the two numbers depends on the event: width and height for a size change, x and y
// for a move.
SDL_Event WindowEvent(SDL_WindowEventID id, int d1 = 0, int d2 = 0) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = id;
  e.window.data1 = d1;
  e.window.data2 = d2;
  return e;
}

// A popup window (no frame: the client area is the window) at (100, 50), 640 x 480.
class RealWindowInputTest : public ::testing::Test {
 protected:
  // The reset comes first, since it clears the state that the classes and the window are then
  // built on. The fake clock lets a test choose the time between two presses, and the debug output
  // is emptied last so that setup leaves nothing in it.
  void SetUp() override {
    pt::ResetWindowSystem();
    pt::UseFakeClock(0, 10000);
    g_got.clear();
    // The two classes differ in CS_DBLCLKS alone, so a difference in double clicks can come from
    // nothing else.
    Register(u"DoubleClicks", CS_DBLCLKS);
    Register(u"SingleClicks", 0);
    hwnd_ = Create(u"DoubleClicks");
    ASSERT_NE(hwnd_, nullptr);
    pt::CaptureDebugOutput(true);
    pt::ClearDebugOutput();
  }
  // Undoes the process-wide settings, so the next test does not meet a fake clock or a captured
  // log.
  void TearDown() override {
    pt::CaptureDebugOutput(false);
    pt::ResetWindowSystem();
    pt::UseRealClock();
  }
  void Register(const char16_t* name, UINT style) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = style;
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = name;
    ASSERT_NE(RegisterClassExW(&wc), 0);
  }
  // Without a frame the client area is the full 640 x 480, so the last point inside is (639, 479).
  HWND Create(const char16_t* cls) {
    return CreateWindowExW(0, cls, u"Input", WS_POPUP | WS_VISIBLE, 100, 50, 640, 480, nullptr, nullptr, nullptr,
                           nullptr);
  }
  // Feeds the events, takes every posted message and returns what reached the procedure since.
  std::vector<Got> Feed(const std::vector<SDL_Event>& events, HWND target = nullptr) {
    // Dropping the old record here lets one test call Feed many times and judge each step by
    // itself.
    g_got.clear();
    // All events go in before any posted message is taken out, so a message sent at once is
    // recorded ahead of the posted ones. The loop below does not call TranslateMessage, so
    // characters in the record come from text events and not from key messages.
    for (const SDL_Event& e : events) pt::FeedWindowEvent(target ? target : hwnd_, e);
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    return g_got;
  }
  // Keeps the order of arrival, which several tests compare. A kind listed twice would give its
  // messages twice.
  static std::vector<Got> Only(const std::vector<Got>& got, std::initializer_list<UINT> kinds) {
    std::vector<Got> out;
    for (const Got& g : got)
      for (UINT k : kinds)
        if (g.msg == k) out.push_back(g);
    return out;
  }
  HWND hwnd_ = nullptr;
};

TEST_F(RealWindowInputTest, KeysBecomeVirtualKeysWithTheirLParamBits) {
  struct Case {
    const char* name;
    std::vector<SDL_Event> events;
    UINT msg;  // of the last key message; 0: none at all
    WPARAM vk;
    // The low word is the repeat count, the next byte the scan code, and the top bits are flags.
    // 0xC01E0001 is count 1, scan code 1E, and bits 30 and 31 for a key that was down and is now
    // released; bit 24 marks an extended key and bit 29 a held Alt.
    uint32_t lParam;
  };
  const Case cases[] = {
      {"a letter", {Key(true, SDL_SCANCODE_A, 'a')}, WM_KEYDOWN, 'A', 0x001E0001},
      {"held: the previous state", {Key(true, SDL_SCANCODE_A, 'a'), Key(true, SDL_SCANCODE_A, 'a', true)}, WM_KEYDOWN,
       'A', 0x401E0001},
      {"released", {Key(true, SDL_SCANCODE_A, 'a'), Key(false, SDL_SCANCODE_A, 'a')}, WM_KEYUP, 'A', 0xC01E0001},
      {"the layout's letter", {Key(true, SDL_SCANCODE_Q, 'a')}, WM_KEYDOWN, 'A', 0x00100001},
      {"a digit", {Key(true, SDL_SCANCODE_0, '0')}, WM_KEYDOWN, '0', 0x000B0001},
      {"F12", {Key(true, SDL_SCANCODE_F12)}, WM_KEYDOWN, VK_F12, 0x00580001},
      {"F10 is a system key", {Key(true, SDL_SCANCODE_F10)}, WM_SYSKEYDOWN, VK_F10, 0x00440001},
      {"the Alt key itself", {Key(true, SDL_SCANCODE_LALT)}, WM_SYSKEYDOWN, VK_MENU, 0x20380001},
      {"a letter with Alt", {Key(true, SDL_SCANCODE_LALT), Key(true, SDL_SCANCODE_X, 'x')}, WM_SYSKEYDOWN, 'X',
       0x202D0001},
      {"Ctrl and Alt make no system key",
       {Key(true, SDL_SCANCODE_LCTRL), Key(true, SDL_SCANCODE_LALT), Key(true, SDL_SCANCODE_X, 'x')}, WM_KEYDOWN, 'X',
       0x002D0001},
      {"right Ctrl is extended", {Key(true, SDL_SCANCODE_RCTRL)}, WM_KEYDOWN, VK_CONTROL, 0x011D0001},
      {"right Shift by its scan code", {Key(true, SDL_SCANCODE_RSHIFT)}, WM_KEYDOWN, VK_SHIFT, 0x00360001},
      {"an arrow is extended", {Key(true, SDL_SCANCODE_LEFT)}, WM_KEYDOWN, VK_LEFT, 0x014B0001},
      {"the keypad's Enter", {Key(true, SDL_SCANCODE_KP_ENTER)}, WM_KEYDOWN, VK_RETURN, 0x011C0001},
      {"keypad 1 without Num Lock", {Key(true, SDL_SCANCODE_KP_1)}, WM_KEYDOWN, VK_END, 0x004F0001},
      {"a key without a virtual key", {Key(true, SDL_SCANCODE_AUDIOPLAY)}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, an Alt held by one case would turn the next case's key into a system key, and
    // a letter still down would look like a repeat.
    pt::ResetKeyState();
    const std::vector<Got> keys = Only(Feed(c.events), {WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP});
    // A key without a virtual key must give no key message at all, not one with a zero code.
    if (!c.msg) {
      EXPECT_TRUE(keys.empty());
      continue;
    }
    ASSERT_FALSE(keys.empty());
    // Only the last message is judged, as earlier events just set the scene: Ctrl, Alt, X gives
    // three key messages and the X is checked.
    EXPECT_EQ(keys.back().msg, c.msg);
    EXPECT_EQ(keys.back().wParam, c.vk);
    EXPECT_EQ(static_cast<uint32_t>(keys.back().lParam), c.lParam);
    EXPECT_EQ(keys.back().hwnd, hwnd_);
  }
  // Num Lock on: the keypad's digits.
  pt::ResetKeyState();
  // The key is not held but its toggle is on. The same keypad key that gave VK_END in the table
  // now gives the digit.
  pt::SetKeyState(VK_NUMLOCK, false, true);
  EXPECT_EQ(Only(Feed({Key(true, SDL_SCANCODE_KP_1)}), {WM_KEYDOWN}).at(0).wParam, WPARAM(VK_NUMPAD0 + 1));
}

TEST_F(RealWindowInputTest, KeyStateFollowsTheSidesOfTheModifiers) {
  pt::ResetKeyState();
  // Feed also takes the messages out of the queue, which GetKeyState depends on; GetAsyncKeyState
  // does not wait for that.
  Feed({Key(true, SDL_SCANCODE_RCTRL), Key(true, SDL_SCANCODE_LSHIFT)});
  // "At this moment" and "as the queue was read" both know the side.
  EXPECT_TRUE(GetAsyncKeyState(VK_RCONTROL) & 0x8000);
  EXPECT_FALSE(GetAsyncKeyState(VK_LCONTROL) & 0x8000);
  EXPECT_TRUE(GetKeyState(VK_RCONTROL) & 0x8000);
  EXPECT_TRUE(GetKeyState(VK_CONTROL) & 0x8000);
  EXPECT_TRUE(GetKeyState(VK_LSHIFT) & 0x8000);
  EXPECT_FALSE(GetKeyState(VK_RSHIFT) & 0x8000);
  // Left Ctrl was never down, so releasing the right one clears the general VK_CONTROL as well as
  // the side.
  Feed({Key(false, SDL_SCANCODE_RCTRL)});
  EXPECT_FALSE(GetAsyncKeyState(VK_CONTROL) & 0x8000);
  EXPECT_FALSE(GetKeyState(VK_RCONTROL) & 0x8000);
  EXPECT_FALSE(GetKeyState(VK_CONTROL) & 0x8000);
}

TEST_F(RealWindowInputTest, TextBecomesCharactersInCodePage936) {
  struct Case {
    const char* name;
    const char* utf8;
    // One entry per message: a two-byte character gives two WM_CHAR messages, first 0xD6 and then
    // 0xD0.
    std::vector<WPARAM> chars;
    // Control characters are dropped without a line, unlike broken text or a character the code
    // page lacks.
    bool logged;  // one line for a dropped character
  };
  const Case cases[] = {
      {"ASCII", "ab", {'a', 'b'}, false},
      {"a Chinese character: its two bytes", "\xE4\xB8\xAD", {0xD6, 0xD0}, false},
      {"a character GBK lacks is dropped", "a\xF0\x9F\x98\x80" "b", {'a', 'b'}, true},
      {"a broken sequence is dropped", "\xFF", {}, true},
      {"control characters are no text", "\x01\x7F", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The log is emptied per case, or the line from one dropped character would count for the
    // cases after it.
    pt::ClearDebugOutput();
    std::vector<WPARAM> chars;
    for (const Got& g : Only(Feed({Text(c.utf8)}), {WM_CHAR, WM_SYSCHAR})) {
      EXPECT_EQ(g.msg, UINT(WM_CHAR));
      chars.push_back(g.wParam);
    }
    EXPECT_EQ(chars, c.chars);
    // Compared both ways, so a missing line fails and so does one that should not be there.
    EXPECT_EQ(pt::DebugOutput().find("without a code page 936 form") != std::string::npos, c.logged)
        << pt::DebugOutput();
  }
  // With Alt held, text comes as system characters.
  pt::SetKeyState(VK_MENU, true);
  // The text event itself is the same as before; the held Alt alone makes it WM_SYSCHAR.
  const std::vector<Got> sys = Only(Feed({Text("q")}), {WM_CHAR, WM_SYSCHAR});
  ASSERT_EQ(sys.size(), 1u);
  EXPECT_EQ(sys[0].msg, UINT(WM_SYSCHAR));
}

TEST_F(RealWindowInputTest, MouseMovesAreClampedToTheClientAreaUnlessCaptured) {
  std::vector<Got> got = Feed({Motion(10, 20)});
  // The system asks for the cursor first, then posts the move.
  ASSERT_EQ(Only(got, {WM_SETCURSOR, WM_MOUSEMOVE}).size(), 2u);
  // The order matters: a window that sets its cursor when asked has done so before it sees the
  // move.
  EXPECT_EQ(Only(got, {WM_SETCURSOR, WM_MOUSEMOVE})[0].msg, UINT(WM_SETCURSOR));
  Got move = Only(got, {WM_MOUSEMOVE}).at(0);
  EXPECT_EQ(GET_X_LPARAM(move.lParam), 10);
  EXPECT_EQ(GET_Y_LPARAM(move.lParam), 20);
  POINT at{};
  GetCursorPos(&at);
  // The cursor position is in screen coordinates: 100 + 10 and 50 + 20.
  EXPECT_EQ(at.x, 110);
  EXPECT_EQ(at.y, 70);

  // Both ends are clamped: 700 becomes 639, the last column, and -5 becomes 0.
  move = Only(Feed({Motion(700, -5)}), {WM_MOUSEMOVE}).at(0);
  EXPECT_EQ(GET_X_LPARAM(move.lParam), 639);
  EXPECT_EQ(GET_Y_LPARAM(move.lParam), 0);
  // With the mouse captured the window gets points outside its client area unchanged, so a drag
  // can go on beyond the edge.
  SetCapture(hwnd_);
  got = Feed({Motion(700, -5)});
  EXPECT_TRUE(Only(got, {WM_SETCURSOR}).empty()) << "no cursor question while captured";
  move = Only(got, {WM_MOUSEMOVE}).at(0);
  EXPECT_EQ(GET_X_LPARAM(move.lParam), 700);
  // The y value is negative, so it has to be read as a signed 16-bit number.
  EXPECT_EQ(GET_Y_LPARAM(move.lParam), -5);
  GetCursorPos(&at);
  // The screen position is not clamped to the window either: 100 + 700 and 50 - 5.
  EXPECT_EQ(at.x, 800);
  EXPECT_EQ(at.y, 45);
  ReleaseCapture();
}

TEST_F(RealWindowInputTest, ButtonsCarryTheKeyFlagsAndUnknownButtonsAreIgnored) {
  // Shift is pressed and not released in this test, so the later button messages carry MK_SHIFT
  // too.
  std::vector<Got> got = Only(Feed({Key(true, SDL_SCANCODE_LSHIFT), Button(true, SDL_BUTTON_LEFT, 5, 6)}),
                              {WM_LBUTTONDOWN});
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].wParam, WPARAM(MK_LBUTTON | MK_SHIFT));
  EXPECT_EQ(got[0].lParam, MAKELPARAM(5, 6));
  got = Only(Feed({Button(false, SDL_BUTTON_LEFT, 5, 6)}), {WM_LBUTTONUP});
  ASSERT_EQ(got.size(), 1u);
  // The flags show the state after the change: the button is in them on the press and gone on the
  // release.
  EXPECT_EQ(got[0].wParam, WPARAM(MK_SHIFT));
  got = Only(Feed({Button(true, SDL_BUTTON_X2, 1, 2), Button(false, SDL_BUTTON_X2, 1, 2)}),
             {WM_XBUTTONDOWN, WM_XBUTTONUP});
  ASSERT_EQ(got.size(), 2u);
  // The high word names the button and the low word holds the flags. On the release the button has
  // left the flags, so the high word still has to name it.
  EXPECT_EQ(HIWORD(got[0].wParam), XBUTTON2);
  EXPECT_EQ(LOWORD(got[0].wParam), MK_XBUTTON2 | MK_SHIFT);
  EXPECT_EQ(HIWORD(got[1].wParam), XBUTTON2);
  EXPECT_TRUE(Feed({Button(true, 9, 1, 2), Button(false, 9, 1, 2)}).empty()) << "a button Windows has no message for";
}

TEST_F(RealWindowInputTest, ASecondPressMakesADoubleClickWhereTheClassAsks) {
  struct Case {
    const char* name;
    bool classWants;
    uint8_t button;
    // Counted from the first press on the fake clock: 100 ms is quick enough, 501 ms is too late.
    uint32_t laterMs;
    // Two pixels still count as the same place, three do not.
    int movedPx;
    UINT second;  // the message of the second press
  };
  const Case cases[] = {
      {"quick and still", true, SDL_BUTTON_LEFT, 100, 0, WM_LBUTTONDBLCLK},
      {"moved within the double-click rectangle", true, SDL_BUTTON_LEFT, 100, 2, WM_LBUTTONDBLCLK},
      {"moved beyond it", true, SDL_BUTTON_LEFT, 100, 3, WM_LBUTTONDOWN},
      {"too late", true, SDL_BUTTON_LEFT, 501, 0, WM_LBUTTONDOWN},
      {"the right button", true, SDL_BUTTON_RIGHT, 100, 0, WM_RBUTTONDBLCLK},
      {"a class without CS_DBLCLKS", false, SDL_BUTTON_LEFT, 100, 0, WM_LBUTTONDOWN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own window, so the class decides whether the second press may become a
    // double click.
    HWND h = Create(c.classWants ? u"DoubleClicks" : u"SingleClicks");
    ASSERT_NE(h, nullptr);
    const UINT down = c.button == SDL_BUTTON_LEFT ? WM_LBUTTONDOWN : WM_RBUTTONDOWN;
    const UINT dbl = c.button == SDL_BUTTON_LEFT ? WM_LBUTTONDBLCLK : WM_RBUTTONDBLCLK;
    // A whole click, press and release, has to come before the clock moves; the next press is then
    // the second one.
    Feed({Button(true, c.button, 50, 50), Button(false, c.button, 50, 50)}, h);
    pt::AdvanceClock(c.laterMs);
    std::vector<Got> got = Only(Feed({Button(true, c.button, 50 + c.movedPx, 50), Button(false, c.button, 50, 50)}, h),
                                {down, dbl});
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].msg, c.second);
    // A third quick press starts again.
    pt::AdvanceClock(50);
    got = Only(Feed({Button(true, c.button, 50, 50)}, h), {down, dbl});
    ASSERT_EQ(got.size(), 1u);
    // A double click uses up both presses, so a third quick one is a plain press. After a plain
    // second press the third is not judged, since it may pair with the second.
    if (c.second == dbl) {
      EXPECT_EQ(got[0].msg, down);
    }
    Feed({Button(false, c.button, 50, 50)}, h);
    // A second of fake time keeps the next case's first press from pairing with this case's last
    // one.
    pt::AdvanceClock(1000);
    DestroyWindow(h);
  }
}

TEST_F(RealWindowInputTest, TheWheelGoesToTheFocusWindowInNotchesOf120) {
  // The wheel message goes to the window with the focus, so the focus is set before any wheel
  // event is fed.
  SetFocus(hwnd_);
  // A wheel event carries no position here, so the cursor is placed first; its client point (30,
  // 40) is screen (130, 90).
  Feed({Motion(30, 40)});
  std::vector<Got> got = Only(Feed({Wheel(1), Wheel(-2), Wheel(1, 0, true)}), {WM_MOUSEWHEEL});
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(got[0].wParam), 120);
  // Two notches in one event make one message of -240, not two messages of -120.
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(got[1].wParam), -240);
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(got[2].wParam), -120) << "a flipped wheel turns the other way";
  // Screen coordinates, as Windows gives them for the wheel.
  EXPECT_EQ(GET_X_LPARAM(got[0].lParam), 130);
  EXPECT_EQ(GET_Y_LPARAM(got[0].lParam), 90);
  // A sideways turn has no vertical part and gives no WM_MOUSEWHEEL, not even one with a delta of
  // 0.
  EXPECT_TRUE(Only(Feed({Wheel(0, 3)}), {WM_MOUSEWHEEL}).empty()) << "sideways only";
}

TEST_F(RealWindowInputTest, FocusChangesActivateTheApplicationInWindowsOrder) {
  // For the focus messages wParam is the other window's handle, so it is replaced by 0; the
  // activation messages keep theirs, which tells gain from loss.
  auto order = [](const std::vector<Got>& got) {
    std::vector<std::pair<UINT, WPARAM>> out;
    for (const Got& g : Only(got, {WM_ACTIVATEAPP, WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS}))
      out.push_back({g.msg, g.msg == WM_SETFOCUS || g.msg == WM_KILLFOCUS ? 0 : g.wParam});
    return out;
  };
  // Starts with nothing active and no focus, so the first gain is a change whatever creation left
  // behind.
  SetActiveWindow(nullptr);
  SetFocus(nullptr);
  using V = std::vector<std::pair<UINT, WPARAM>>;
  EXPECT_EQ(order(Feed({WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)})),
            (V{{WM_ACTIVATEAPP, TRUE}, {WM_ACTIVATE, WA_ACTIVE}, {WM_SETFOCUS, 0}}));
  EXPECT_EQ(GetFocus(), hwnd_);
  EXPECT_EQ(GetActiveWindow(), hwnd_);
  EXPECT_TRUE(order(Feed({WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)})).empty()) << "already active";
  // On a loss the window is told before the application, the reverse of the gain; the focus
  // message comes last both times.
  EXPECT_EQ(order(Feed({WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)})),
            (V{{WM_ACTIVATE, WA_INACTIVE}, {WM_ACTIVATEAPP, FALSE}, {WM_KILLFOCUS, 0}}));
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_TRUE(order(Feed({WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)})).empty()) << "already inactive";
}

TEST_F(RealWindowInputTest, WindowEventsReachTheRecordAsSizeMoveShowAndClose) {
  std::vector<Got> got = Feed({WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600)});
  std::vector<Got> sizes = Only(got, {WM_SIZE});
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(sizes[0].wParam, WPARAM(SIZE_RESTORED));
  EXPECT_EQ(sizes[0].lParam, MAKELPARAM(800, 600));
  // The client rectangle has to agree with the message, as code may ask for it while handling
  // WM_SIZE.
  RECT rc{};
  GetClientRect(hwnd_, &rc);
  EXPECT_EQ(rc.right, 800);
  EXPECT_EQ(rc.bottom, 600);
  // The same size again is no change and must not send a second WM_SIZE.
  EXPECT_TRUE(Only(Feed({WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600)}), {WM_SIZE}).empty()) << "no change";

  got = Only(Feed({WindowEvent(SDL_WINDOWEVENT_MOVED, 300, 200)}), {WM_MOVE});
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].lParam, MAKELPARAM(300, 200));
  // The client's own origin turned into screen coordinates shows that the move changed the stored
  // position and not just sent a message.
  POINT origin{0, 0};
  ClientToScreen(hwnd_, &origin);
  EXPECT_EQ(origin.x, 300);
  EXPECT_EQ(origin.y, 200);

  // The window manager minimised it: the system command, then the client's size message.
  got = Feed({WindowEvent(SDL_WINDOWEVENT_MINIMIZED)});
  ASSERT_FALSE(Only(got, {WM_SYSCOMMAND}).empty());
  EXPECT_EQ(Only(got, {WM_SYSCOMMAND})[0].wParam, WPARAM(SC_MINIMIZE));
  ASSERT_FALSE(Only(got, {WM_SIZE}).empty());
  EXPECT_EQ(Only(got, {WM_SIZE})[0].wParam, WPARAM(SIZE_MINIMIZED));
  EXPECT_TRUE(IsIconic(hwnd_));
  Feed({WindowEvent(SDL_WINDOWEVENT_RESTORED)});
  EXPECT_FALSE(IsIconic(hwnd_));
  // The size from before minimising, 800 wide, must come back with the restore.
  GetClientRect(hwnd_, &rc);
  EXPECT_EQ(rc.right, 800);

  // Windows reports the mouse leaving only after a window asks for it, so the request comes before
  // the event.
  TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd_, 0};
  ASSERT_TRUE(TrackMouseEvent(&track));
  EXPECT_EQ(Only(Feed({WindowEvent(SDL_WINDOWEVENT_LEAVE)}), {WM_MOUSELEAVE}).size(), 1u);

  // The close box posts the system command; the default procedure makes WM_CLOSE of it and then
  // destroys the window.
  got = Feed({WindowEvent(SDL_WINDOWEVENT_CLOSE)});
  // This step stays last in the test, because the window is destroyed by it and hwnd_ is no longer
  // valid.
  const std::vector<Got> closing = Only(got, {WM_SYSCOMMAND, WM_CLOSE});
  ASSERT_EQ(closing.size(), 2u);
  EXPECT_EQ(closing[0].msg, UINT(WM_SYSCOMMAND));
  EXPECT_EQ(closing[0].wParam, WPARAM(SC_CLOSE));
  EXPECT_EQ(closing[1].msg, UINT(WM_CLOSE));
  EXPECT_FALSE(IsWindow(hwnd_));
}

// The choice of real windows: never with GE_WINDOW=none; a display that cannot be opened leaves
// the windows headless with one line.
class WindowSystemChoiceTest : public ::testing::Test {
 protected:
  // The variables are saved before a test changes them, as the choice of window system depends on
  // them.
  void SetUp() override {
    for (const char* name : {"GE_WINDOW", "DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
      const char* v = std::getenv(name);
      // An unset variable is kept as an empty optional, not as an empty string, so TearDown can
      // unset it again rather than set it to nothing.
      saved_.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
    }
    pt::ResetWindowSystem();
    pt::CaptureDebugOutput(true);
    pt::ClearDebugOutput();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = u"Choice";
    ASSERT_NE(RegisterClassExW(&wc), 0);
  }
  void TearDown() override {
    pt::ResetWindowSystem();
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    // The new choice comes after the variables are put back, so later tests get windows by the
    // original environment.
    pt::RedecideWindowSystem();
    pt::CaptureDebugOutput(false);
  }
  // Makes the choice afresh and then creates the window, so a test has to set its variables before
  // calling this.
  HWND CreateTopLevel() {
    pt::RedecideWindowSystem();
    return CreateWindowExW(0, u"Choice", u"Choice", WS_OVERLAPPEDWINDOW, 0, 0, 320, 240, nullptr, nullptr, nullptr,
                           nullptr);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(WindowSystemChoiceTest, NoneKeepsEveryWindowHeadlessWhateverTheDisplay) {
  setenv("GE_WINDOW", "none", 1);
  // A display is named on purpose, to show that GE_WINDOW=none wins over it.
  setenv("DISPLAY", ":0", 1);
  HWND h = CreateTopLevel();
  ASSERT_NE(h, nullptr);
  EXPECT_FALSE(platform::window::DisplayInUse());
  EXPECT_FALSE(platform::window::HasRealWindow(h));
  EXPECT_EQ(pt::DebugOutput().find("Window:"), std::string::npos) << "nothing was tried";
  RECT rc{};
  GetClientRect(h, &rc);
  EXPECT_GT(rc.right, 0);
}

TEST_F(WindowSystemChoiceTest, ADisplayThatRefusesLeavesTheWindowsHeadlessWithOneLine) {
  std::string reason;
  if (!platform::sdl::Load(reason)) GTEST_SKIP() << "SDL 2 is not installed here: " << reason;
  setenv("GE_WINDOW", "sdl", 1);
  // A name no server answers to. Wayland is unset and the x11 driver forced, so SDL cannot open
  // some other display instead.
  setenv("DISPLAY", ":h170-no-such-display", 1);
  unsetenv("WAYLAND_DISPLAY");
  setenv("SDL_VIDEODRIVER", "x11", 1);
  HWND h = CreateTopLevel();
  ASSERT_NE(h, nullptr);
  EXPECT_FALSE(platform::window::HasRealWindow(h));
  const std::string out = pt::DebugOutput();
  EXPECT_NE(out.find("Window: the display refuses real windows"), std::string::npos) << out;
  // The first and the last match are the same place, so the text occurs exactly once.
  EXPECT_EQ(out.find("Window:"), out.rfind("Window:")) << "one line: " << out;
  // The headless window works as ever: its messages, its size.
  EXPECT_TRUE(ShowWindow(h, SW_SHOW) == FALSE);
  EXPECT_TRUE(IsWindowVisible(h));
  // A headless window system answers with its own fixed screen width, not with that of a real
  // display.
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
}

// An X server killed under a real window: Xlib reports the lost connection from inside the next
// call, and the process ends there with one line and the lost display's status, never a crash
// report or exit()'s destructors. Runs in a process of its own (the window system decides once),
// with an X server of that process's own.
bool OnPath(const char* name) {
  // Looks along PATH as execlp will, so a missing server is a skip and not a failed start.
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    // Empty parts are passed over, such as the middle of "/bin::/usr/bin". The last part has no
    // colon: its end is the string's length, so the next start lies past it and the loop stops.
    if (end > start && access((dirs.substr(start, end - start) + "/" + name).c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// Starts Xvfb on a display it picks (-displayfd); its number, or empty.
std::string StartXvfb(pid_t& pid) {
  // The server writes its display number into this pipe; the pid goes back through the reference
  // so that the caller can end the server.
  int fds[2];
  if (pipe(fds) != 0) return "";
  pid = fork();
  if (pid == 0) {
    // Descriptor 3 is the one named after -displayfd in the arguments below.
    dup2(fds[1], 3);
    // The server shares the death test's error stream, which must end with the expected line, so
    // its own output is sent away.
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "640x480x24", "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    // Reached only if the server could not be started; the pipe then closes with nothing in it and
    // the caller gets an empty string.
    _exit(127);
  }
  // The parent must close its copy of the write end, or a server that dies early would not end the
  // read and the poll would wait its full 30 seconds.
  close(fds[1]);
  // Filled one character at a time until the newline, so "7" and a newline gives "7" and the
  // caller makes display ":7" of it.
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  char c;
  while (poll(&p, 1, 30000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  return number;
}

TEST(RealWindowDeathTest, AKilledXServerEndsTheProcessWithOneLine) {
  std::string reason;
  if (!platform::sdl::Load(reason)) GTEST_SKIP() << "SDL 2 is not installed here: " << reason;
  if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is missing (scripts/deps.sh installs it)";
  const std::string style = GTEST_FLAG_GET(death_test_style);
  // This style starts the test program anew for the child, so no earlier test has settled its
  // window system.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        pid_t server = -1;
        const std::string number = StartXvfb(server);
        if (number.empty()) _exit(20);
        setenv("DISPLAY", (":" + number).c_str(), 1);
        setenv("GE_WINDOW", "sdl", 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        unsetenv("WAYLAND_DISPLAY");
        pt::CaptureDebugOutput(false);
        pt::RedecideWindowSystem();
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"LostDisplay";
        RegisterClassExW(&wc);
        HWND h = CreateWindowExW(0, u"LostDisplay", u"Lost", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 320, 240,
                                 nullptr, nullptr, nullptr, nullptr);
        if (!h || !platform::window::HasRealWindow(h)) {
          // The server is a separate process and would live on after this one, so it is ended
          // before the early exit.
          kill(server, SIGKILL);
          // The exit codes tell the failures apart: 20 for no server, 21 for no real window, 22
          // for a lost connection that went unnoticed.
          _exit(21);
        }
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
        kill(server, SIGKILL);
        waitpid(server, nullptr, 0);
        // The next calls into the display find the connection gone.
        for (int i = 0; i < 500; ++i) {
          while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
          // The title alternates so that each call changes something and has a reason to reach the
          // display.
          SetWindowTextW(h, i % 2 ? u"Lost" : u"Gone");
          // 500 rounds of 10 ms give the loss about five seconds to be noticed.
          usleep(10000);
        }
        _exit(22);
      },
      ::testing::ExitedWithCode(platform::window::kDisplayLostStatus),
      "Window: the display connection was lost; the client ends\n$");
  // The style is a global flag, so it is put back for the tests that follow.
  GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace
