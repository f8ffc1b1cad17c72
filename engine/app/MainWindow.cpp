/*
 * Creates the top-level window, works out its size and position for windowed, maximized and
 * full-screen modes, and answers its messages. Create and Resize both rely on ComputePlacement,
 * which reads the mode flags from the object, so the flags have to be set before it is called. The
 * window procedure is a free function that reaches the application and the UI through global
 * accessors, and it records maximize and restore requests in the saved options, not in the window
 * object.
 */
#include "engine/app/MainWindow.h"

#include <windows.h>

#include <vector>

#include "engine/app/GeAppServices.h"
#include "engine/app/GeApplication.h"
#include "engine/fs/ndls/GeFileMgrNdls.h"
#include "engine/modules/PendingModules.h"

namespace {

const WCHAR kClassName[] = u"GEMAINWINDOWCLASS";

// Converts code page 936 in two passes: the first returns the number of UTF-16 units, the second
// fills the string. Empty input or a failed first pass gives an empty string.
std::u16string ToWide(const std::string& gbk) {
  if (gbk.empty()) return {};
  const int n = MultiByteToWideChar(936, 0, gbk.data(), static_cast<int>(gbk.size()), nullptr, 0);
  if (n <= 0) return {};
  std::u16string out(static_cast<size_t>(n), u'\0');
  MultiByteToWideChar(936, 0, gbk.data(), static_cast<int>(gbk.size()), out.data(), n);
  return out;
}

bool IsPlacementMaximized(HWND hwnd) {
  WINDOWPLACEMENT wp{};
  // Windows requires the length to be set before the call. A failed call counts as not maximized.
  wp.length = sizeof wp;
  return GetWindowPlacement(hwnd, &wp) && wp.showCmd == SW_SHOWMAXIMIZED;
}

void SetWindowMaxOptionAndSave(int32_t value) {
  // An unchanged value returns early, so repeated commands do not save the options again.
  if (GetWindowMaxOption() == value) return;
  SetWindowMaxOption(value);
  SaveAllOptions();
}

}  // namespace

MainWindow::MainWindow(GeAppServices& services) : m_services(services) {}

MainWindow::~MainWindow() {
  // Releases only if Create got as far as starting the download system, and accepts that Peek may
  // return null.
  if (GeFileMgrNdls* glue = m_downloadStarted ? GeFileMgrNdls::Peek() : nullptr) glue->Release();
}

bool CreateMainWindow(GeApplicationImpl* app, const char* caption, uint32_t width, uint32_t height, bool fullScreen,
                      bool maximized) {
  auto* window = new MainWindow(app->Services());
  // The application has the pointer before Create runs, so a failed Create does not delete the
  // window here.
  app->SetMainWindow(window);
  return window->Create(caption, width, height, fullScreen, maximized);
}

bool MainWindow::Create(const char* caption, uint32_t width, uint32_t height, bool fullScreen, bool maximized) {
  WNDCLASSEXW cls{};
  cls.cbSize = sizeof cls;
  cls.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  cls.lpfnWndProc = MainWindowProc;
  cls.hInstance = GetModuleHandleA(nullptr);
  cls.hIcon = LoadIconW(cls.hInstance, MAKEINTRESOURCEW(101));
  cls.hIconSm = LoadIconW(cls.hInstance, MAKEINTRESOURCEW(103));
  cls.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1));
  cls.lpszClassName = kClassName;
  if (!RegisterClassExW(&cls)) return false;  // a class registered already fails too

  m_caption = caption ? caption : "";
  // The requested size is kept for Resize to compare with later; the client size is passed by
  // reference to ComputePlacement, which may change it.
  m_clientWidth = m_requestedWidth = width;
  m_clientHeight = m_requestedHeight = height;
  m_fullScreen = fullScreen;
  m_maximized = maximized;

  int outerW = 0, outerH = 0, x = 0, y = 0;
  const DWORD style = ComputePlacement(outerW, outerH, m_clientWidth, m_clientHeight, x, y);
  const std::u16string title = ToWide(m_caption);
  m_hwnd = CreateWindowExW(0, kClassName, title.c_str(), style, x, y, outerW, outerH, nullptr, nullptr,
                           cls.hInstance, nullptr);
  if (!m_hwnd) return false;
  // Comes after window creation because it needs the handle. On failure m_downloadStarted stays
  // false, so the destructor has nothing to release.
  if (!m_services.StartDownloadSystem(m_hwnd)) {
    OutputDebugStringA("NDLS初始化失败！\r\n");
    return false;
  }
  m_downloadStarted = true;
  GeLaunchContext* launch = GetLaunchContext();
  // Without a launch context the account is the text "0".
  GeFileMgrNdls::Instance()->SetAccount(std::to_string(launch ? launch->GetUserId() : 0u).c_str());
  return true;
}

void MainWindow::Show() {
  if (!m_hwnd) return;
  // Full screen wins over the maximized flag, as its placement already covers the whole monitor.
  ShowWindow(m_hwnd, (m_maximized && !m_fullScreen) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
  UpdateWindow(m_hwnd);
  SetFocus(m_hwnd);
}

void MainWindow::Hide() {
  if (m_hwnd && IsWindow(m_hwnd)) ShowWindow(m_hwnd, SW_HIDE);
}

DWORD MainWindow::ComputePlacement(int& outerWidth, int& outerHeight, uint32_t& clientWidth, uint32_t& clientHeight,
                                   int& x, int& y) {
  HMONITOR monitor;
  // An existing window stays on the monitor it overlaps most or is nearest to; before creation the
  // primary monitor is used.
  if (m_hwnd && IsWindow(m_hwnd)) {
    RECT r{};
    GetWindowRect(m_hwnd, &r);
    monitor = MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST);
  } else {
    monitor = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  }
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  GetMonitorInfoW(monitor, &mi);
  const RECT& mon = mi.rcMonitor;
  const RECT& work = mi.rcWork;
  const int workW = work.right - work.left;
  const int workH = work.bottom - work.top;
  // A 1024 x 768 client in a 1920 x 1040 work area gives x = 448 and y = 136. The branches below
  // replace this position when the window is full screen, maximized or cut to fit.
  x = work.left + (workW - static_cast<int>(clientWidth)) / 2;
  y = work.top + (workH - static_cast<int>(clientHeight)) / 2;

  // Uses the whole monitor rather than the work area, so the taskbar's space is included, and
  // treats outer and client size as equal.
  if (m_fullScreen) {
    clientWidth = static_cast<uint32_t>(mon.right - mon.left);
    clientHeight = static_cast<uint32_t>(mon.bottom - mon.top);
    outerWidth = static_cast<int>(clientWidth);
    outerHeight = static_cast<int>(clientHeight);
    x = mon.left;
    y = mon.top;
    return kFullScreenStyle;
  }
  const DWORD style = m_maximized ? kMaximizedStyle : kWindowedStyle;
  RECT r{0, 0, static_cast<LONG>(clientWidth), static_cast<LONG>(clientHeight)};
  AdjustWindowRectEx(&r, style, FALSE, 0);
  outerWidth = r.right - r.left;
  outerHeight = r.bottom - r.top;
  if (!m_maximized && outerWidth <= workW && outerHeight <= workH) return style;

  // Adjusting an empty rectangle leaves just the frame's own size. With a frame of 16 x 39 and a
  // work height of 1040, a client height of 1100 needs 1139 outside, so the outer height is cut to
  // 1040 and the client height to 1001.
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, style, FALSE, 0);
  const int frameW = frame.right - frame.left;
  const int frameH = frame.bottom - frame.top;
  const int captionH = GetSystemMetrics(SM_CYCAPTION);
  // Only the caption height is taken off here: a work height of 1040 and a 23-pixel caption leave
  // a client height of 1017, at the full work width.
  if (m_maximized) {
    outerWidth = workW;
    clientWidth = static_cast<uint32_t>(workW);
    outerHeight = workH;
    clientHeight = static_cast<uint32_t>(workH - captionH);
  } else {
    if (outerWidth > workW) {
      outerWidth = workW;
      clientWidth = static_cast<uint32_t>(workW - frameW);
    }
    if (outerHeight > workH) {
      outerHeight = workH;
      clientHeight = static_cast<uint32_t>(workH - frameH);
    }
  }
  x = work.left;
  y = work.top;
  return style;
}

// Unless the call returns early, width and height come back as the client size the placement gave,
// which may differ from the request. True means that the client size changed.
bool MainWindow::Resize(uint32_t& width, uint32_t& height, bool fullScreen, bool maximized, bool force) {
  // In full screen the size and the maximized flag are irrelevant. Otherwise the request is
  // compared with the previous request, since a client size cut to fit would never match it and
  // each repeat would start over.
  if (fullScreen == m_fullScreen && !force &&
      (m_fullScreen || (maximized == m_maximized && width == m_requestedWidth && height == m_requestedHeight)))
    return false;
  m_requestedWidth = width;
  m_requestedHeight = height;
  m_fullScreen = fullScreen;
  m_maximized = maximized;
  if (m_hwnd) {
    // The live style is edited rather than replaced, so bits outside the three mode masks, such as
    // the visible bit, survive.
    auto style = static_cast<DWORD>(GetWindowLongW(m_hwnd, GWL_STYLE));
    if (fullScreen) {
      style = (style & ~kMaximizedStyle) | kFullScreenStyle;
    } else if (maximized) {
      style = (style & ~kFullScreenStyle) | kMaximizedStyle;
    } else {
      style = (style & ~(kFullScreenStyle | kMaximizedStyle)) | kWindowedStyle;
    }
    SetWindowLongW(m_hwnd, GWL_STYLE, static_cast<LONG>(style));
  }
  int outerW = 0, outerH = 0, x = 0, y = 0;
  ComputePlacement(outerW, outerH, width, height, x, y);
  if (width == m_clientWidth && height == m_clientHeight) return false;
  m_clientWidth = width;
  m_clientHeight = height;
  if (m_hwnd) {
    if (fullScreen || !maximized) {
      ShowWindow(m_hwnd, SW_SHOWNORMAL);
      // SWP_FRAMECHANGED makes Windows recompute the frame after the style change above. The
      // window is shown normal first so that this rectangle applies to a window that is no longer
      // maximized.
      SetWindowPos(m_hwnd, nullptr, x, y, outerW, outerH, SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    } else {
      ShowWindow(m_hwnd, SW_SHOWMAXIMIZED);
    }
  }
  return true;
}

LRESULT MainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  GeApplicationImpl* app = GetApplication();
  if (app) app->Services().DownloadWindowMessage(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_SETCURSOR:
      if (GeUIModule* ui = PeekGeUIModule()) ui->ApplyCursor();
      // A nonzero result stops further cursor processing, so the class cursor is not put back.
      return 1;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_ERASEBKGND:
      // Skipping DefWindowProcW keeps the class background brush from being painted.
      return 0;
    case WM_NCLBUTTONDBLCLK:
      // Never maximise or restore by itself: only the stored option changes.
      if (wParam == HTCAPTION) {
        SetWindowMaxOption(IsPlacementMaximized(hwnd) ? 0 : 1);
        SaveAllOptions();
      }
      return 0;
    case WM_SYSCOMMAND: {
      // Windows uses the low four bits internally, so 0xF032 has to compare equal to SC_MAXIMIZE,
      // 0xF030.
      const WPARAM cmd = wParam & 0xFFF0;
      if (cmd == SC_CLOSE) {
        // Closing only requests an exit from the current layer; without a UI module the command is
        // swallowed.
        if (PeekGeUIModule()) RequestExitFromCurrentLayer();
        return 0;
      }
      if (cmd == SC_MINIMIZE) {
        if (app) app->SetActive(false);
      } else if (cmd == SC_RESTORE) {
        if (app) app->SetActive(true);
        // Tested before DefWindowProcW changes the state. A window restored from minimized does
        // not report maximized here, so its stored option is kept.
        if (IsPlacementMaximized(hwnd)) SetWindowMaxOptionAndSave(0);
      } else if (cmd == SC_MAXIMIZE) {
        if (app) app->SetActive(true);
        SetWindowMaxOptionAndSave(1);
      }
      return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}
