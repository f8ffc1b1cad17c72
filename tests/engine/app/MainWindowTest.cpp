/*
 * Checks how `MainWindow` places, creates, resizes and shows its window, and how its procedure
 * answers close and cursor messages, against a simulated window system with one 1920x1080 monitor.
 * That system is global state, so the fixture resets it around each test and the failure test
 * resets it between cases. The windows share a services stub that counts download starts. The
 * cursor test installs its own interface module through a factory and has to remove both before it
 * ends.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "PlatformTest.h"
#include "engine/app/GeAppServices.h"
#include "engine/app/MainWindow.h"
#include "engine/modules/GeUIModule.h"

namespace {

// Stands in for the application around the window. Starting the download system only bumps a
// counter, which shows whether `Create` got far enough to ask for it.
class QuietServices : public GeAppServices {
public:
  int downloadStarts = 0;
  bool StartDownloadSystem(HWND) override {
    ++downloadStarts;
    return true;
  }
  void DownloadWindowMessage(HWND, uint32_t, WPARAM, LPARAM) override {}
};

// An interface module that only counts the cursor requests.
class CursorRequestModule final : public GeUIModule {
public:
  // The one instance, shared by the static functions below; null means not created, which the
  // cursor test reads directly.
  static inline CursorRequestModule* live = nullptr;
  int applies = 0;
  bool Init() override { return true; }
  void SetDefaultFont(const char*) override {}
  void SetCursor(const char*) override {}
  bool OnInputEvent(GeInputEvent*) override { return false; }
  GeWindow* GetWindow(uint32_t) override { return nullptr; }
  GeWindow* FindWindow(const char*, const char*) override { return nullptr; }
  void DestroyWindowByHandle(uint32_t) override {}
  void Update(float) override {}
  void Render() override {}
  void ClearWindows() override {}
  int32_t SendUIMessage(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) override { return 0; }
  bool PostUIMessage(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) override { return false; }
  void ApplyCursor() override { ++applies; }

  // `Instance` creates on first use, while `Peek` may return null. Keeping the two apart lets a
  // caller look for the module without bringing it to life.
  static GeUIModule* Instance() {
    if (!live) live = new CursorRequestModule();
    return live;
  }
  static GeUIModule* Peek() { return live; }
  static void Destroy() {
    delete live;
    live = nullptr;
  }
};

struct Frame {
  int w, h;
};
// Grows an empty client rectangle to its outer size, so the result is the frame alone: the left
// edge goes negative, the right edge positive, and their difference is both borders together.
// FALSE leaves out a menu bar.
Frame FrameOf(DWORD style) {
  RECT r{0, 0, 0, 0};
  AdjustWindowRectEx(&r, style, FALSE, 0);
  return {r.right - r.left, r.bottom - r.top};
}

class MainWindowTest : public ::testing::Test {
protected:
  void SetUp() override { platform::test::ResetWindowSystem(); }
  void TearDown() override { platform::test::ResetWindowSystem(); }
  QuietServices services;
};

TEST_F(MainWindowTest, PlacementOnTheMonitor) {
  // The simulated monitor is 1920x1080 with a 1920x1040 work area.
  const Frame windowed = FrameOf(MainWindow::kWindowedStyle);
  const Frame maximized = FrameOf(MainWindow::kMaximizedStyle);
  const int caption = GetSystemMetrics(SM_CYCAPTION);
  // `w` and `h` are the requested client size, `clientW` and `clientH` the resulting one. Centring
  // uses the client size, not the outer one: (1920 - 1024) / 2 = 448 and (1040 - 768) / 2 = 136. A
  // client 1919 wide would fit, but its frame pushes it past 1920, so it is cut and both
  // coordinates become 0.
  struct Case {
    uint32_t w, h;
    bool full, max;
    DWORD style;
    int outerW, outerH, x, y;
    uint32_t clientW, clientH;
  } cases[] = {
      // smaller than the work area: centred
      {1024, 768, false, false, MainWindow::kWindowedStyle, 1024 + windowed.w, 768 + windowed.h, 448, 136, 1024, 768},
      // larger: cut to the work area, placed at its corner
      {2000, 1200, false, false, MainWindow::kWindowedStyle, 1920, 1040, 0, 0, 1920u - windowed.w,
       1040u - windowed.h},
      // wider only: the height keeps its size, the position still moves to the corner
      {1919, 600, false, false, MainWindow::kWindowedStyle, 1920, 600 + windowed.h, 0, 0, 1920u - windowed.w, 600},
      // full screen covers the whole monitor, task bar included
      {800, 600, true, false, MainWindow::kFullScreenStyle, 1920, 1080, 0, 0, 1920, 1080},
      {800, 600, true, true, MainWindow::kFullScreenStyle, 1920, 1080, 0, 0, 1920, 1080},
      // maximised: the work area, less the caption
      {800, 600, false, true, MainWindow::kMaximizedStyle, 1920, 1040, 0, 0, 1920, 1040u - caption},
  };
  (void)maximized;
  for (const Case& c : cases) {
    MainWindow window(services);
    window.SetFlags(c.full, c.max);
    // Starting at -1 makes the rows that expect 0 prove that the position was written.
    int outerW = 0, outerH = 0, x = -1, y = -1;
    uint32_t cw = c.w, ch = c.h;
    EXPECT_EQ(window.ComputePlacement(outerW, outerH, cw, ch, x, y), c.style) << c.w << "x" << c.h;
    EXPECT_EQ(outerW, c.outerW) << c.w << "x" << c.h;
    EXPECT_EQ(outerH, c.outerH) << c.w << "x" << c.h;
    EXPECT_EQ(x, c.x) << c.w << "x" << c.h;
    EXPECT_EQ(y, c.y) << c.w << "x" << c.h;
    EXPECT_EQ(cw, c.clientW) << c.w << "x" << c.h;
    EXPECT_EQ(ch, c.clientH) << c.w << "x" << c.h;
  }
}

TEST_F(MainWindowTest, CreatesTheClassAndWindowAndResizes) {
  MainWindow window(services);
  ASSERT_TRUE(window.Create("墨川行记", 1024, 768, false, false));
  HWND hwnd = window.GetHandle();
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(FindWindowW(u"GEMAINWINDOWCLASS", nullptr), hwnd);
  EXPECT_EQ(FindWindowA(nullptr, "墨川行记"), hwnd);
  // Creation leaves the window hidden; `Show` makes it visible and gives it the focus.
  EXPECT_FALSE(IsWindowVisible(hwnd));
  RECT r{};
  GetWindowRect(hwnd, &r);
  EXPECT_EQ(r.left, 448);
  EXPECT_EQ(r.top, 136);

  window.Show();
  EXPECT_TRUE(IsWindowVisible(hwnd));
  EXPECT_EQ(GetFocus(), hwnd);

  // `Resize` takes both sizes by reference and writes the resulting client size back, as the
  // full-screen call below shows, so they are set again before each call.
  uint32_t w = 1024, h = 768;
  EXPECT_FALSE(window.Resize(w, h, false, false, false));  // nothing changes
  w = 800;
  h = 600;
  EXPECT_TRUE(window.Resize(w, h, false, false, false));
  EXPECT_EQ(window.GetClientWidth(), 800u);
  GetWindowRect(hwnd, &r);
  EXPECT_EQ(r.left, 560);
  EXPECT_EQ(r.top, 220);
  w = 800;
  h = 600;
  EXPECT_TRUE(window.Resize(w, h, true, false, false));
  EXPECT_EQ(w, 1920u);
  EXPECT_EQ(h, 1080u);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)) & MainWindow::kFullScreenStyle,
            MainWindow::kFullScreenStyle);

  window.Hide();
  EXPECT_FALSE(IsWindowVisible(hwnd));
}

TEST_F(MainWindowTest, CreationFailsWithoutItsClassOrWindow) {
  struct Case {
    const char* what;
    void (*prepare)();
  } cases[] = {
      {"class registered already",
       [] {
         WNDCLASSEXW cls{};
         cls.cbSize = sizeof cls;
         cls.lpfnWndProc = DefWindowProcW;
         cls.lpszClassName = u"GEMAINWINDOWCLASS";
         ASSERT_TRUE(RegisterClassExW(&cls));
       }},
      {"registration fails", [] { platform::test::FailAlways(platform::test::Fail::RegisterClass); }},
      {"window creation fails", [] { platform::test::FailAlways(platform::test::Fail::CreateWindow); }},
  };
  for (const Case& c : cases) {
    // The class registered by the first case would otherwise make the later ones fail for the
    // wrong reason.
    platform::test::ResetWindowSystem();
    c.prepare();
    services.downloadStarts = 0;
    MainWindow window(services);
    EXPECT_FALSE(window.Create("x", 640, 480, false, false)) << c.what;
    EXPECT_EQ(window.GetHandle(), nullptr) << c.what;
    // A failed creation must stop before the download system is started, since there is no window
    // handle to give it.
    EXPECT_EQ(services.downloadStarts, 0) << c.what;
    platform::test::ResetFailures();
  }
}

// One window goes through the rows in order, so each row starts from the mode the previous one
// left. The return value tells whether the outcome differs, not the request: 800x600 in full
// screen still yields 1920x1080 and reports false, even when forced.
TEST_F(MainWindowTest, ResizeChangesModeOnlyWhenTheResultDiffers) {
  MainWindow window(services);
  ASSERT_TRUE(window.Create("x", 1024, 768, true, false));
  HWND hwnd = window.GetHandle();
  const uint32_t maxClientH = 1040u - static_cast<uint32_t>(GetSystemMetrics(SM_CYCAPTION));
  // The windowed style is expected to come through this mask whole, so its bits must all lie
  // within the other two styles.
  const DWORD modeBits = MainWindow::kFullScreenStyle | MainWindow::kMaximizedStyle;
  struct Case {
    const char* what;
    uint32_t w, h;
    bool full, max, force;
    bool changed;
    uint32_t clientW, clientH;  // the window's client size afterwards
    DWORD modeStyle;            // the mode bits of the window style afterwards
  } cases[] = {
      {"full screen again, other size", 800, 600, true, false, false, false, 1920, 1080, MainWindow::kFullScreenStyle},
      {"forced, same resulting size", 800, 600, true, false, true, false, 1920, 1080, MainWindow::kFullScreenStyle},
      {"to windowed", 1024, 768, false, false, false, true, 1024, 768, MainWindow::kWindowedStyle},
      {"same windowed request", 1024, 768, false, false, false, false, 1024, 768, MainWindow::kWindowedStyle},
      {"to maximised", 1024, 768, false, true, false, true, 1920, maxClientH, MainWindow::kMaximizedStyle},
      {"back to windowed", 1024, 768, false, false, false, true, 1024, 768, MainWindow::kWindowedStyle},
  };
  for (const Case& c : cases) {
    uint32_t w = c.w, h = c.h;
    EXPECT_EQ(window.Resize(w, h, c.full, c.max, c.force), c.changed) << c.what;
    EXPECT_EQ(window.GetClientWidth(), c.clientW) << c.what;
    EXPECT_EQ(window.GetClientHeight(), c.clientH) << c.what;
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)) & modeBits, c.modeStyle) << c.what;
  }
  EXPECT_FALSE(IsZoomed(hwnd));
}

// Calls the procedure directly to see its return values. After the close command and the caption
// double click the window must still exist and the queue must hold no message.
TEST_F(MainWindowTest, ProcedureKeepsTheWindowOpenOnCloseCommands) {
  MainWindow window(services);
  ASSERT_TRUE(window.Create("x", 640, 480, false, false));
  HWND hwnd = window.GetHandle();
  EXPECT_EQ(MainWindowProc(hwnd, WM_ERASEBKGND, 0, 0), 0);
  EXPECT_EQ(MainWindowProc(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0), 0);
  EXPECT_EQ(MainWindowProc(hwnd, WM_NCLBUTTONDBLCLK, HTCAPTION, 0), 0);
  EXPECT_TRUE(IsWindow(hwnd));
  MSG msg;
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  // Only the window's destruction posts the quit message.
  DestroyWindow(hwnd);
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
}

TEST_F(MainWindowTest, CursorRequestsGoToTheInterfaceModule) {
  MainWindow window(services);
  ASSERT_TRUE(window.Create("x", 640, 480, false, false));
  HWND hwnd = window.GetHandle();
  // WM_SETCURSOR carries the hit-test code in the low word of its LPARAM and the mouse message in
  // the high word; HTCLIENT puts the pointer over the client area.
  const LPARAM clientHit = MAKELPARAM(HTCLIENT, WM_MOUSEMOVE);
  // Without an interface library: the empty module sets no cursor.
  platform::test::ClearCursorCalls();
  EXPECT_EQ(SendMessageW(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), clientHit), 1);
  EXPECT_TRUE(platform::test::CursorCalls().empty());

  const GeUIModuleFactory factory{&CursorRequestModule::Instance, &CursorRequestModule::Peek,
                                  &CursorRequestModule::Destroy};
  SetGeUIModuleFactory(&factory);
  // Not made yet: the request never creates the module.
  EXPECT_EQ(SendMessageW(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), clientHit), 1);
  EXPECT_EQ(CursorRequestModule::live, nullptr);
  GetGeUIModule();
  EXPECT_EQ(SendMessageW(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), clientHit), 1);
  EXPECT_EQ(CursorRequestModule::live->applies, 1);
  // The module goes first, while the factory that names its `Destroy` is still set. The factory is
  // a local whose address was handed over, so it is taken back before the test returns.
  DestroyGeUIModule();
  SetGeUIModuleFactory(nullptr);
}

}  // namespace
