#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/PlatformTest.h"

namespace {

namespace pt = platform::test;

struct Seen {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
};
std::vector<Seen> g_seen;
std::vector<std::string> g_order;

LRESULT CALLBACK MainProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  g_seen.push_back({h, msg, wp});
  if (msg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

constexpr DWORD kWindowed = 0x02CB0000;  // caption, system menu, min/max boxes, clip children
constexpr DWORD kMaximized = 0x06CB0000;
constexpr DWORD kFullScreen = 0x82000008;

class PlatformWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pt::ResetWindowSystem();
    g_seen.clear();
    g_order.clear();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = MainProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
    wc.lpszClassName = u"GEMAINWINDOWCLASS";
    ASSERT_NE(RegisterClassExW(&wc), 0);
  }
  void TearDown() override {
    pt::ResetWindowSystem();
    pt::ResetFailures();
  }
  HWND Create(DWORD style, int w, int h, const char16_t* caption = u"Test") {
    return CreateWindowExW(0, u"GEMAINWINDOWCLASS", caption, style, 0, 0, w, h, nullptr, nullptr, nullptr, nullptr);
  }
  bool SawMessage(UINT msg) {
    for (auto& s : g_seen)
      if (s.msg == msg) return true;
    return false;
  }
  // Pumps until the queue is empty; returns false once WM_QUIT came.
  bool Pump(int* quitCode = nullptr) {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) {
        if (quitCode) *quitCode = static_cast<int>(m.wParam);
        return false;
      }
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
    return true;
  }
};

TEST_F(PlatformWindowTest, CreationSendsCreateMessagesAndKeepsTheCaption) {
  HWND h = Create(kWindowed, 800, 600, u"\u58A8\u5DDD");
  ASSERT_NE(h, nullptr);
  ASSERT_GE(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[0].msg, static_cast<UINT>(WM_NCCREATE));
  EXPECT_EQ(g_seen[1].msg, static_cast<UINT>(WM_CREATE));
  char text[16];
  EXPECT_EQ(GetWindowTextA(h, text, sizeof text), 4);
  EXPECT_STREQ(text, "\xC4\xAB\xB4\xA8");  // 墨川 in GBK
  EXPECT_EQ(FindWindowA(nullptr, "\xC4\xAB\xB4\xA8"), h);
  EXPECT_EQ(FindWindowW(u"gemainwindowclass", nullptr), h);
  EXPECT_EQ(FindWindowA(nullptr, "other"), nullptr);
  char cls[8];
  EXPECT_EQ(GetClassNameA(h, cls, sizeof cls), 7);  // cut to the buffer
  EXPECT_STREQ(cls, "GEMAINW");
  EXPECT_TRUE(SetWindowTextW(h, u"New"));
  EXPECT_EQ(GetWindowTextA(h, text, 3), 2);  // cut to the buffer, terminated
  EXPECT_STREQ(text, "Ne");
  EXPECT_FALSE(IsWindowVisible(h));

  WNDCLASSEXW again{};
  again.cbSize = sizeof again;
  again.lpfnWndProc = MainProc;
  again.lpszClassName = u"GeMainWindowClass";
  EXPECT_EQ(RegisterClassExW(&again), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
}

TEST_F(PlatformWindowTest, FailureSwitchesAndUnknownClass) {
  pt::FailNth(pt::Fail::CreateWindow, 1);
  EXPECT_EQ(Create(kWindowed, 100, 100), nullptr);
  EXPECT_NE(Create(kWindowed, 100, 100), nullptr);
  EXPECT_EQ(CreateWindowExW(0, u"NOCLASS", u"", kWindowed, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
  pt::FailAlways(pt::Fail::RegisterClass);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = MainProc;
  wc.lpszClassName = u"Other";
  EXPECT_EQ(RegisterClassExW(&wc), 0);
}

TEST_F(PlatformWindowTest, CloseDestroysAndTheLoopEndsWithTheQuitCode) {
  HWND h = Create(kWindowed, 640, 480);
  ShowWindow(h, SW_SHOWNORMAL);
  EXPECT_EQ(GetActiveWindow(), h);
  EXPECT_EQ(GetFocus(), h);
  PostMessageW(h, WM_CLOSE, 0, 0);
  MSG m;
  int dispatched = 0;
  BOOL r;
  while ((r = GetMessageW(&m, nullptr, 0, 0)) > 0) {
    DispatchMessageW(&m);
    ++dispatched;
  }
  EXPECT_EQ(r, FALSE);
  EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(dispatched, 1);
  EXPECT_TRUE(SawMessage(WM_DESTROY));
  EXPECT_TRUE(SawMessage(WM_NCDESTROY));
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_FALSE(PostMessageW(h, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(PlatformWindowTest, SystemCloseGoesThroughWmClose) {
  HWND h = Create(kWindowed, 640, 480);
  SendMessageW(h, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(IsWindow(h));
  int code = -1;
  EXPECT_FALSE(Pump(&code));
  EXPECT_EQ(code, 0);
}

TEST_F(PlatformWindowTest, PeekFiltersAndKeepsOrder) {
  HWND h = Create(kWindowed, 100, 100);
  MSG m;
  EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
  PostMessageW(h, WM_USER + 1, 1, 0);
  PostMessageW(h, WM_USER + 2, 2, 0);
  PostMessageW(nullptr, WM_USER + 3, 3, 0);  // a thread message
  ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 1));
  ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_USER + 2, WM_USER + 3, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 2));
  ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 1));
  EXPECT_EQ(m.hwnd, h);
  ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 3));
  EXPECT_EQ(m.hwnd, nullptr);
  EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
  // the quit message comes after the posted ones
  PostQuitMessage(4);
  PostMessageW(h, WM_USER, 0, 0);
  ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_USER));
  ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(m.wParam, 4u);
  EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
}

WNDPROC g_previous = nullptr;
LRESULT CALLBACK InputProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_USER + 7) g_order.push_back("input");
  if (msg == WM_USER + 8) return 99;  // consumed here
  return CallWindowProcW(g_previous, h, msg, wp, lp);
}
LRESULT CALLBACK BaseProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_USER + 7) g_order.push_back("main");
  return DefWindowProcW(h, msg, wp, lp);
}

TEST_F(PlatformWindowTest, SubclassingChainsProcedures) {
  HWND h = Create(kWindowed, 100, 100);
  SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(BaseProc));
  g_previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(InputProc)));
  EXPECT_EQ(g_previous, BaseProc);
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(h, GWLP_WNDPROC)), InputProc);
  PostMessageW(h, WM_USER + 7, 0, 0);
  Pump();
  EXPECT_EQ(g_order, (std::vector<std::string>{"input", "main"}));
  EXPECT_EQ(SendMessageW(h, WM_USER + 8, 0, 0), 99);
  EXPECT_EQ(GetWindowLongW(h, GWLP_WNDPROC), 0);  // a pointer never goes through 32 bits
  SetWindowLongPtrW(h, GWLP_USERDATA, 1234);
  EXPECT_EQ(GetWindowLongPtrW(h, GWLP_USERDATA), 1234);
}

TEST_F(PlatformWindowTest, MonitorGeometry) {
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
  RECT work{};
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_EQ(work.right, 1920);
  EXPECT_EQ(work.bottom, 1040);
  HMONITOR mon = MonitorFromWindow(nullptr, MONITOR_DEFAULTTOPRIMARY);
  ASSERT_NE(mon, nullptr);
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  ASSERT_TRUE(GetMonitorInfoW(mon, &mi));
  EXPECT_EQ(mi.rcMonitor.right, 1920);
  EXPECT_EQ(mi.rcMonitor.bottom, 1080);
  EXPECT_EQ(mi.rcWork.bottom, 1040);
  EXPECT_EQ(mi.dwFlags, static_cast<DWORD>(MONITORINFOF_PRIMARY));
  mi.cbSize = 4;
  EXPECT_FALSE(GetMonitorInfoW(mon, &mi));
  RECT off{-5000, -5000, -4000, -4000};
  EXPECT_EQ(MonitorFromRect(&off, MONITOR_DEFAULTTONULL), nullptr);
  EXPECT_EQ(MonitorFromRect(&off, MONITOR_DEFAULTTONEAREST), mon);

  DEVMODEA dm{};
  dm.dmSize = sizeof dm;
  ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &dm));
  EXPECT_EQ(dm.dmPelsWidth, 1920u);
  EXPECT_EQ(dm.dmBitsPerPel, 32u);
  DWORD modes = 0;
  while (EnumDisplaySettingsA(nullptr, modes, &dm)) ++modes;
  EXPECT_GT(modes, 1u);
  dm.dmPelsWidth = 1024;
  dm.dmPelsHeight = 768;
  EXPECT_EQ(ChangeDisplaySettingsA(&dm, CDS_TEST), DISP_CHANGE_SUCCESSFUL);
  dm.dmPelsWidth = 1000;
  EXPECT_EQ(ChangeDisplaySettingsA(&dm, CDS_TEST), DISP_CHANGE_BADMODE);
}

TEST_F(PlatformWindowTest, FramesClientRectsAndPlacement) {
  struct Case {
    DWORD style;
    RECT frame;  // what AdjustWindowRectEx adds around (0,0,0,0)
  } cases[] = {
      {kWindowed, {-3, -26, 3, 3}},
      {kMaximized, {-3, -26, 3, 3}},
      {kFullScreen, {0, 0, 0, 0}},
      {WS_OVERLAPPEDWINDOW, {-8, -31, 8, 8}},
  };
  for (const auto& c : cases) {
    RECT r{0, 0, 0, 0};
    ASSERT_TRUE(AdjustWindowRectEx(&r, c.style, FALSE, 0));
    EXPECT_EQ(r.left, c.frame.left) << std::hex << c.style;
    EXPECT_EQ(r.top, c.frame.top) << std::hex << c.style;
    EXPECT_EQ(r.right, c.frame.right) << std::hex << c.style;
    EXPECT_EQ(r.bottom, c.frame.bottom) << std::hex << c.style;
  }
  // a window made from an adjusted rectangle has the wanted client size
  RECT r{0, 0, 1024, 768};
  AdjustWindowRectEx(&r, kWindowed, FALSE, 0);
  HWND h = Create(kWindowed, r.right - r.left, r.bottom - r.top);
  RECT client{};
  GetClientRect(h, &client);
  EXPECT_EQ(client.right, 1024);
  EXPECT_EQ(client.bottom, 768);
  POINT p{0, 0};
  ClientToScreen(h, &p);
  EXPECT_EQ(p.x, 3);
  EXPECT_EQ(p.y, 26);

  ASSERT_TRUE(SetWindowPos(h, nullptr, 100, 50, 406, 329, SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED));
  GetClientRect(h, &client);
  EXPECT_EQ(client.right, 400);
  EXPECT_EQ(client.bottom, 300);
  RECT wr{};
  GetWindowRect(h, &wr);
  EXPECT_EQ(wr.left, 100);
  EXPECT_EQ(wr.top, 50);

  // maximised: the whole work area below the caption; restoring brings the old placement back
  g_seen.clear();
  ShowWindow(h, SW_SHOWMAXIMIZED);
  EXPECT_TRUE(IsZoomed(h));
  GetClientRect(h, &client);
  EXPECT_EQ(client.right, 1920);
  EXPECT_EQ(client.bottom, 1040 - GetSystemMetrics(SM_CYCAPTION));
  EXPECT_TRUE(SawMessage(WM_SIZE));
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  GetWindowPlacement(h, &wp);
  EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
  EXPECT_EQ(wp.rcNormalPosition.left, 100);
  SendMessageW(h, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsZoomed(h));
  GetClientRect(h, &client);
  EXPECT_EQ(client.right, 400);
  SendMessageW(h, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(h));
  GetClientRect(h, &client);
  EXPECT_EQ(client.right, 0);
  ShowWindow(h, SW_RESTORE);
  GetWindowRect(h, &wr);
  EXPECT_EQ(wr.left, 100);

  // full screen: a popup over the whole monitor
  SetWindowLongPtrW(h, GWL_STYLE, static_cast<LONG_PTR>(kFullScreen));
  MoveWindow(h, 0, 0, 1920, 1080, TRUE);
  GetClientRect(h, &client);
  EXPECT_EQ(client.right, 1920);
  EXPECT_EQ(client.bottom, 1080);
}

TEST_F(PlatformWindowTest, KeyStateFollowsTakenMessages) {
  HWND h = Create(kWindowed, 100, 100);
  pt::InjectMessage(h, WM_KEYDOWN, VK_SHIFT, 1);
  EXPECT_NE(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0);  // the device state at once
  EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);       // the thread state once taken
  pt::InjectMessage(h, WM_KEYDOWN, 'A', 1);
  pt::InjectMessage(h, WM_KEYUP, VK_SHIFT, 1);
  pt::InjectMessage(h, WM_KEYDOWN, 'B', 1);
  std::vector<WPARAM> chars;
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_KEYDOWN && m.wParam == VK_SHIFT) {
      EXPECT_NE(GetKeyState(VK_SHIFT) & 0x8000, 0);
    }
    if (m.message == WM_CHAR) chars.push_back(m.wParam);
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  EXPECT_EQ(chars, (std::vector<WPARAM>{'A', 'b'}));
  EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
  EXPECT_EQ(GetKeyState(VK_SHIFT) & 1, 1);  // toggled once by the one press

  pt::SetKeyState(VK_CONTROL, true);
  EXPECT_NE(GetKeyState(VK_CONTROL) & 0x8000, 0);
  EXPECT_NE(GetAsyncKeyState(VK_CONTROL) & 0x8000, 0);
  pt::ResetKeyState();
  EXPECT_EQ(GetKeyState(VK_CONTROL), 0);
  EXPECT_EQ(GetKeyState(-1), 0);
  EXPECT_EQ(GetKeyState(1000), 0);
}

TEST_F(PlatformWindowTest, FocusAndActivationMessages) {
  HWND a = Create(kWindowed, 100, 100);
  HWND b = Create(kWindowed, 100, 100);
  SetFocus(a);
  g_seen.clear();
  EXPECT_EQ(SetFocus(b), a);
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[0].msg, static_cast<UINT>(WM_KILLFOCUS));
  EXPECT_EQ(g_seen[0].hwnd, a);
  EXPECT_EQ(g_seen[1].msg, static_cast<UINT>(WM_SETFOCUS));
  EXPECT_EQ(g_seen[1].hwnd, b);
  EXPECT_EQ(GetFocus(), b);
  EXPECT_TRUE(SetForegroundWindow(a));
  EXPECT_EQ(GetForegroundWindow(), a);
  EXPECT_EQ(GetFocus(), a);  // the default WM_ACTIVATE gives the focus
  FlashWindow(b, TRUE);
  EXPECT_EQ(pt::FlashCount(b), 1);
}

TEST_F(PlatformWindowTest, PostAndSendFromAnotherThread) {
  HWND h = Create(kWindowed, 100, 100);
  std::atomic<LRESULT> sent{0};  // the loop below reads it while the worker writes it
  std::thread worker([&] {
    PostMessageW(h, 20589, 1, 0);
    sent = SendMessageW(h, WM_GETTEXTLENGTH, 0, 0);  // runs on the window's thread
  });
  bool gotPost = false;
  for (int i = 0; i < 2000 && !(gotPost && sent); ++i) {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == 20589) gotPost = true;
      DispatchMessageW(&m);
    }
    Sleep(1);
  }
  worker.join();
  EXPECT_TRUE(gotPost);
  EXPECT_EQ(sent.load(), 4);  // "Test"
}

TEST_F(PlatformWindowTest, HeadlessCloseRequestsBecomeWmClose) {
  HWND h = Create(kWindowed, 100, 100);
  pt::RequestHeadlessClose();
  int code = -1;
  EXPECT_FALSE(Pump(&code));
  EXPECT_FALSE(IsWindow(h));

  h = Create(kWindowed, 100, 100);
  std::raise(SIGINT);  // the handler only sets a flag; the queue turns it into WM_CLOSE
  EXPECT_FALSE(Pump(&code));
  EXPECT_FALSE(IsWindow(h));

  h = Create(kWindowed, 100, 100);
  pt::SetHeadlessSeconds(0.05);
  MSG m;
  DWORD start = GetTickCount();
  BOOL r;
  while ((r = GetMessageW(&m, nullptr, 0, 0)) > 0) DispatchMessageW(&m);
  EXPECT_EQ(r, FALSE);
  EXPECT_GE(GetTickCount() - start, 40u);
  EXPECT_FALSE(IsWindow(h));
}

}  // namespace

namespace {

class PlatformCursorTest : public PlatformWindowTest {};

void OffsetRectForTest(RECT* r, POINT by) {
  r->left += by.x;
  r->right += by.x;
  r->top += by.y;
  r->bottom += by.y;
}

TEST_F(PlatformCursorTest, ClipCaptureAndLeaveTracking) {
  HWND h = Create(kWindowed, 406, 329);  // client 400 x 300 at (3, 26)
  EXPECT_TRUE(IsWindowUnicode(h));
  RECT clip{0, 0, 400, 300};
  POINT tl{0, 0};
  ClientToScreen(h, &tl);
  OffsetRectForTest(&clip, tl);
  ASSERT_TRUE(ClipCursor(&clip));
  SetCursorPos(5000, -20);
  POINT p;
  GetCursorPos(&p);
  EXPECT_EQ(p.x, clip.right - 1);
  EXPECT_EQ(p.y, clip.top);
  RECT got;
  GetClipCursor(&got);
  EXPECT_EQ(got.left, clip.left);
  ClipCursor(nullptr);
  SetCursorPos(5000, 5000);
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 1919);
  EXPECT_EQ(p.y, 1079);

  EXPECT_EQ(SetCapture(h), nullptr);
  EXPECT_EQ(GetCapture(), h);
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);

  EXPECT_FALSE(pt::MouseLeave(h));  // nobody asked
  TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, h, 0};
  ASSERT_TRUE(TrackMouseEvent(&tme));
  EXPECT_TRUE(pt::MouseLeave(h));
  EXPECT_FALSE(pt::MouseLeave(h));  // one notification per request
  MSG m;
  ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_MOUSELEAVE));
  EXPECT_GT(GetDoubleClickTime(), 0u);
}

TEST(PlatformRectTest, UnionRectIgnoresEmptyRectangles) {
  const struct {
    RECT a, b, expected;
    BOOL result;
  } cases[] = {
      {{0, 0, 16, 16}, {100, 100, 116, 116}, {0, 0, 116, 116}, TRUE},
      {{0, 0, 0, 0}, {5, 6, 7, 8}, {5, 6, 7, 8}, TRUE},
      {{5, 6, 7, 8}, {20, 20, 20, 40}, {5, 6, 7, 8}, TRUE},  // no width
      {{-4, 50, 12, 66}, {10, 10, 20, 20}, {-4, 10, 20, 66}, TRUE},
      {{3, 3, 3, 9}, {1, 1, 5, 1}, {0, 0, 0, 0}, FALSE},
  };
  for (const auto& c : cases) {
    RECT out{1, 2, 3, 4};
    EXPECT_EQ(UnionRect(&out, &c.a, &c.b), c.result);
    EXPECT_EQ(out.left, c.expected.left);
    EXPECT_EQ(out.top, c.expected.top);
    EXPECT_EQ(out.right, c.expected.right);
    EXPECT_EQ(out.bottom, c.expected.bottom);
  }
  RECT same{0, 0, 4, 4};
  EXPECT_TRUE(UnionRect(&same, &same, &cases[0].b));
  EXPECT_EQ(same.right, 116);
  EXPECT_TRUE(IsRectEmpty(nullptr));
}

}  // namespace
