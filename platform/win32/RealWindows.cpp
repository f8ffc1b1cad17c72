// Real windows through SDL behind the top-level windows of the headless window system: created
// hidden with the record's client area and title, shown, placed and titled as the record changes;
// their events become the messages Windows would send or post; their cursor and OpenGL contexts.
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "CursorFile.h"
#include "SdlLibrary.h"
#include "SdlX11.h"
#include "TextConv.h"
#include "RealWindow.h"
#include "WindowInput.h"
#include "internal.h"

namespace platform::detail {

namespace {

enum Mode : int { kUndecided, kHeadless, kReal };

std::atomic<int> g_mode{kUndecided};
std::mutex g_decideLock;
const platform::sdl::Api* g_sdl = nullptr;
DWORD g_sdlThread = 0;  // the thread that opened the display: the one that pumps its events
RECT g_screen{}, g_work{};
bool g_x11 = false;

struct RealWindow {
  SDL_Window* sdl = nullptr;
  uint32_t id = 0;
  unsigned long xid = 0;
  std::atomic<bool> gone{false};  // destroyed by another client (an X window closed under us)
  ~RealWindow() {
    if (sdl && g_sdl) g_sdl->DestroyWindow(sdl);
  }
};

std::mutex g_lock;  // the maps below
std::map<HWND, std::shared_ptr<RealWindow>> g_byHwnd;
std::map<uint32_t, HWND> g_byId;
thread_local bool t_pumping = false;
// Set while a window event of the real window is turned into messages: the real window already
// is in the state the record takes then, so the record's changes are not echoed back to it (SDL
// waits for the display's answer to a show or hide, which a destroyed window never gives).
thread_local bool t_fromWindowSystem = false;

// SDL's cursors for the cursor handles shown so far (handles are never reused).
std::map<HCURSOR, SDL_Cursor*> g_cursors;

bool OnMainThread() { return static_cast<pid_t>(syscall(SYS_gettid)) == getpid(); }

// The X server went away under a call (killed, its connection broken): nothing of the display can
// be used again and the caller cannot go on. One line, then the process ends at once, without
// exit()'s handlers and destructors (they would call into the dead display from threads and
// state in mid-use). A second thread finding the loss meanwhile waits for the end.
[[noreturn]] void DisplayLost() {
  static std::atomic<bool> ending{false};
  if (ending.exchange(true))
    for (;;) pause();
  WindowLog("the display connection was lost; the client ends");
  // What the process wrote to stdout so far, unless another thread is in the middle of a write.
  if (ftrylockfile(stdout) == 0) {
    fflush_unlocked(stdout);
    funlockfile(stdout);
  }
  _exit(platform::window::kDisplayLostStatus);
}

bool NonEmpty(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

void SetGlAttributes() {
  g_sdl->GL_ResetAttributes();
  g_sdl->GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
  g_sdl->GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
  g_sdl->GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  g_sdl->GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  g_sdl->GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  g_sdl->GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  g_sdl->GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  g_sdl->GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
  g_sdl->GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  g_sdl->GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

bool Decide() {
  const char* mode = std::getenv("GE_WINDOW");
  if (mode && std::strcmp(mode, "none") == 0) return false;
  const bool forced = mode && std::strcmp(mode, "sdl") == 0;
  if (!forced && !NonEmpty("DISPLAY") && !NonEmpty("WAYLAND_DISPLAY")) return false;
  std::string reason;
  g_sdl = platform::sdl::Load(reason);
  if (!g_sdl) {
    WindowLog("no real windows (" + reason + "); the windows stay headless");
    return false;
  }
  g_sdl->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // SIGINT and SIGTERM stay the window system's
  g_sdl->SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  g_sdl->SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  g_sdl->SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (g_sdl->InitSubSystem(SDL_INIT_VIDEO) != 0) {
    WindowLog(std::string("the display refuses real windows (") + g_sdl->GetError() + "); the windows stay headless");
    return false;
  }
  const char* driver = g_sdl->GetCurrentVideoDriver();
  g_x11 = driver && std::strcmp(driver, "x11") == 0;
  if (g_x11) {
    g_sdl->EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    platform::sdlx11::OnLostDisplay(&DisplayLost);
  }
  SDL_Rect bounds{0, 0, 0, 0}, usable{0, 0, 0, 0};
  if (g_sdl->GetDisplayBounds(0, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) bounds = SDL_Rect{0, 0, 1920, 1080};
  if (g_sdl->GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) usable = bounds;
  g_screen = RECT{bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h};
  g_work = RECT{usable.x, usable.y, usable.x + usable.w, usable.y + usable.h};
  g_sdlThread = GetCurrentThreadId();
  WindowLog(std::string("real windows on the ") + (driver ? driver : "?") + " display, " + std::to_string(bounds.w) +
            "x" + std::to_string(bounds.h));
  return true;
}

bool OnSdlThread() { return g_mode.load() == kReal && GetCurrentThreadId() == g_sdlThread; }

std::shared_ptr<RealWindow> Find(HWND hwnd) {
  std::lock_guard<std::mutex> lock(g_lock);
  auto it = g_byHwnd.find(hwnd);
  return it == g_byHwnd.end() ? nullptr : it->second;
}

HWND HwndOfId(uint32_t id) {
  std::lock_guard<std::mutex> lock(g_lock);
  auto it = g_byId.find(id);
  return it == g_byId.end() ? nullptr : it->second;
}

HWND HwndOfXid(unsigned long xid) {
  std::lock_guard<std::mutex> lock(g_lock);
  for (const auto& [hwnd, w] : g_byHwnd)
    if (w->xid == xid) return hwnd;
  return nullptr;
}

// An SDL colour cursor of top-down 0xAARRGGBB pixels.
SDL_Cursor* ColourCursor(std::vector<uint32_t>& argb, int width, int height, int hotX, int hotY) {
  SDL_Surface* surface =
      g_sdl->CreateRGBSurfaceWithFormatFrom(argb.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return nullptr;
  SDL_Cursor* cursor = g_sdl->CreateColorCursor(surface, hotX, hotY);
  g_sdl->FreeSurface(surface);
  return cursor;
}

// The cursor a cursor file shows (null, with one line, for a file that does not decode).
SDL_Cursor* FileCursor(const std::string& path, const std::string& name) {
  std::vector<uint8_t> bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    uint8_t buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0 && bytes.size() <= (1u << 20))
      bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
  }
  CursorImage image;
  std::string error = bytes.size() > (1u << 20) ? "larger than 1 MB" : "";
  if (error.empty() && DecodeCursorFile(bytes.data(), bytes.size(), image, error))
    return ColourCursor(image.argb, image.width, image.height, image.hotX, image.hotY);
  WindowLog("cursor file " + name + ": " + error + "; the arrow shows instead");
  return nullptr;
}

// A cursor of SDL for a cursor handle: the pixels of an icon cursor or of a cursor file, the
// system cursor of a resource cursor, the arrow for the rest.
SDL_Cursor* CursorFor(HCURSOR cursor) {
  auto it = g_cursors.find(cursor);
  if (it != g_cursors.end()) return it->second;
  SDL_Cursor* made = nullptr;
  platform::test::IconRecord icon;
  const std::string file = CursorDiskPath(cursor);
  if (!file.empty()) {
    made = FileCursor(file, CursorFile(cursor));
    if (!made) made = g_sdl->CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  } else if (IconImage(reinterpret_cast<HICON>(cursor), icon) && icon.width > 0 && icon.height > 0 && icon.bitCount == 32 &&
      icon.colour.size() >= size_t(icon.width) * icon.height * 4) {
    // Rows as the section stores them, each texel in the section's masks (B, G, R, A without).
    std::vector<uint32_t> argb(size_t(icon.width) * icon.height);
    const DWORD masks[4] = {icon.masks[0] ? icon.masks[0] : 0x00FF0000u, icon.masks[1] ? icon.masks[1] : 0x0000FF00u,
                            icon.masks[2] ? icon.masks[2] : 0x000000FFu, icon.masks[3] ? icon.masks[3] : 0xFF000000u};
    auto channel = [](uint32_t texel, DWORD mask) {
      if (!mask) return 0u;
      int shift = 0;
      while (!((mask >> shift) & 1)) ++shift;
      return (texel & mask) >> shift & 0xFFu;
    };
    for (int y = 0; y < icon.height; ++y) {
      const int row = icon.bottomUp ? icon.height - 1 - y : y;
      for (int x = 0; x < icon.width; ++x) {
        const uint8_t* p = icon.colour.data() + (size_t(row) * icon.width + x) * 4;
        const uint32_t texel = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        argb[size_t(y) * icon.width + x] = channel(texel, masks[3]) << 24 | channel(texel, masks[0]) << 16 |
                                           channel(texel, masks[1]) << 8 | channel(texel, masks[2]);
      }
    }
    made = ColourCursor(argb, icon.width, icon.height, int(icon.hotX), int(icon.hotY));
  } else {
    // LoadCursorW's resource cursors: the standard shapes by their IDC_ numbers.
    const uintptr_t v = reinterpret_cast<uintptr_t>(cursor);
    SDL_SystemCursor shape = SDL_SYSTEM_CURSOR_ARROW;
    if (v >= 0x00030000 && v < 0x00030000 + 0x10000 * 4) {
      switch ((v - 0x00030000) / 4) {
        case 32513: shape = SDL_SYSTEM_CURSOR_IBEAM; break;
        case 32514: shape = SDL_SYSTEM_CURSOR_WAIT; break;
        case 32515: shape = SDL_SYSTEM_CURSOR_CROSSHAIR; break;
        case 32642: shape = SDL_SYSTEM_CURSOR_SIZENWSE; break;
        case 32643: shape = SDL_SYSTEM_CURSOR_SIZENESW; break;
        case 32644: shape = SDL_SYSTEM_CURSOR_SIZEWE; break;
        case 32645: shape = SDL_SYSTEM_CURSOR_SIZENS; break;
        case 32646: shape = SDL_SYSTEM_CURSOR_SIZEALL; break;
        case 32648: shape = SDL_SYSTEM_CURSOR_NO; break;
        case 32649: shape = SDL_SYSTEM_CURSOR_HAND; break;
        default: break;
      }
    }
    made = g_sdl->CreateSystemCursor(shape);
  }
  g_cursors[cursor] = made;
  return made;
}

void HandleWindowEvent(HWND hwnd, const SDL_WindowEvent& e) {
  WindowFacts facts;
  switch (e.event) {
    case SDL_WINDOWEVENT_MOVED:
      if (GetWindowFacts(hwnd, facts)) ApplyRealGeometry(hwnd, POINT{e.data1, e.data2}, facts.clientSize);
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      if (GetWindowFacts(hwnd, facts) && !facts.minimized)
        ApplyRealGeometry(hwnd, facts.clientOrigin, SIZE{e.data1, e.data2});
      break;
    // The window manager changed the show state: the system command Windows sends for it.
    case SDL_WINDOWEVENT_MINIMIZED:
      if (!IsIconic(hwnd)) CallWindow(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
      break;
    case SDL_WINDOWEVENT_MAXIMIZED:
      if (!IsZoomed(hwnd)) CallWindow(hwnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
      break;
    case SDL_WINDOWEVENT_RESTORED:
      if (IsIconic(hwnd) || IsZoomed(hwnd)) CallWindow(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      if (g_sdl) {
        const SDL_Keymod mods = g_sdl->GetModState();
        SetKeyToggled(VK_CAPITAL, (mods & KMOD_CAPS) != 0);
        SetKeyToggled(VK_NUMLOCK, (mods & KMOD_NUM) != 0);
      }
      RealFocus(hwnd, true);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST: RealFocus(hwnd, false); break;
    case SDL_WINDOWEVENT_LEAVE: RealMouseLeft(hwnd); break;
    // The close box: the system command, which the default procedure turns into WM_CLOSE.
    case SDL_WINDOWEVENT_CLOSE: PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0); break;
    default: break;  // shown, hidden, exposed, entered: nothing the client reads
  }
}

// An X window another client destroyed: its window closes (WM_CLOSE) and nothing asks the
// display about it again.
void NoteDestroyed(const SDL_Event& e) {
  if (unsigned long xid = platform::sdlx11::DestroyedWindow(e)) {
    const HWND hwnd = HwndOfXid(xid);
    std::shared_ptr<RealWindow> w = hwnd ? Find(hwnd) : nullptr;
    if (w && !w->gone.exchange(true)) {
      WindowLog("the window was closed by another client");
      PostMessageW(hwnd, WM_CLOSE, 0, 0);
    }
  }
}

void Handle(const SDL_Event& e) {
  if (e.type == SDL_SYSWMEVENT) return;
  uint32_t id = 0;
  switch (e.type) {
    case SDL_WINDOWEVENT: id = e.window.windowID; break;
    case SDL_MOUSEMOTION: id = e.motion.windowID; break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: id = e.button.windowID; break;
    case SDL_MOUSEWHEEL: id = e.wheel.windowID; break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: id = e.key.windowID; break;
    case SDL_TEXTINPUT: id = e.text.windowID; break;
    default: return;  // quit, text editing, devices, clipboard...: nothing to translate
  }
  const HWND hwnd = HwndOfId(id);
  if (!hwnd) return;
  std::shared_ptr<RealWindow> w = Find(hwnd);
  if (!w || w->gone) return;
  if (e.type == SDL_WINDOWEVENT) {
    t_fromWindowSystem = true;
    HandleWindowEvent(hwnd, e.window);
    t_fromWindowSystem = false;
  } else {
    TranslateInput(hwnd, e);
  }
}

class SdlGlContext final : public platform::window::GlContext {
 public:
  SdlGlContext(std::shared_ptr<RealWindow> window, SDL_GLContext context)
      : window_(std::move(window)), context_(context) {}
  ~SdlGlContext() override {
    if (g_sdl->GL_GetCurrentContext() == context_) g_sdl->GL_MakeCurrent(nullptr, nullptr);
    g_sdl->GL_DeleteContext(context_);
  }
  bool MakeCurrent() override { return g_sdl->GL_MakeCurrent(window_->sdl, context_) == 0; }
  void Release() override { g_sdl->GL_MakeCurrent(nullptr, nullptr); }
  bool IsCurrent() const override { return g_sdl->GL_GetCurrentContext() == context_; }
  void* ProcAddress(const char* name) const override { return g_sdl->GL_GetProcAddress(name); }
  bool DrawableSize(int& width, int& height) const override {
    if (window_->gone) return false;
    g_sdl->GL_GetDrawableSize(window_->sdl, &width, &height);
    return width > 0 && height > 0;
  }
  void Swap() override {
    if (!window_->gone) g_sdl->GL_SwapWindow(window_->sdl);
  }

 private:
  std::shared_ptr<RealWindow> window_;  // the window outlives its contexts
  SDL_GLContext context_;
};

}  // namespace

void WindowLog(const std::string& text) { OutputDebugStringA(("Window: " + text + "\n").c_str()); }

bool RealWindowsOn() {
  const int mode = g_mode.load();
  if (mode != kUndecided) return mode == kReal;
  if (!OnMainThread()) return false;  // the display is opened by the main thread only
  std::lock_guard<std::mutex> lock(g_decideLock);
  if (g_mode.load() == kUndecided) g_mode = Decide() ? kReal : kHeadless;
  return g_mode.load() == kReal;
}

void RealMonitor(RECT& screen, RECT& work) {
  if (!RealWindowsOn()) return;
  screen = g_screen;
  work = g_work;
}

void RealCreate(HWND hwnd, const std::u16string& title, POINT origin, SIZE size, DWORD style) {
  if (!OnSdlThread()) return;
  SetGlAttributes();
  const std::string utf8 = Utf16ToUtf8(title);
  const int w = size.cx > 0 ? int(size.cx) : 1, h = size.cy > 0 ? int(size.cy) : 1;
  Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL;
  if (style & WS_THICKFRAME) flags |= SDL_WINDOW_RESIZABLE;
  SDL_Window* window = g_sdl->CreateWindow(utf8.c_str(), int(origin.x), int(origin.y), w, h, flags);
  if (!window) window = g_sdl->CreateWindow(utf8.c_str(), int(origin.x), int(origin.y), w, h, flags & ~SDL_WINDOW_OPENGL);
  if (!window) {
    WindowLog(std::string("the display refuses a window (") + g_sdl->GetError() + "); it stays headless");
    return;
  }
  auto record = std::make_shared<RealWindow>();
  record->sdl = window;
  record->id = g_sdl->GetWindowID(window);
  if (g_x11) {
    record->xid = platform::sdlx11::WindowXid(*g_sdl, window);
    platform::sdlx11::Watch(record->xid);
    platform::sdlx11::FilterXErrors(*g_sdl, window);
  }
  std::lock_guard<std::mutex> lock(g_lock);
  g_byId[record->id] = hwnd;
  g_byHwnd[hwnd] = std::move(record);
}

void RealDestroy(HWND hwnd) {
  std::shared_ptr<RealWindow> w;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    auto it = g_byHwnd.find(hwnd);
    if (it == g_byHwnd.end()) return;
    w = std::move(it->second);
    g_byHwnd.erase(it);
    g_byId.erase(w->id);
  }
  if (!w->gone && OnSdlThread()) g_sdl->HideWindow(w->sdl);
  // The SDL window goes with the last holder: this record, or an OpenGL context still on it.
}

bool IsReal(HWND hwnd) {
  if (g_mode.load() != kReal || !hwnd) return false;
  std::lock_guard<std::mutex> lock(g_lock);
  return g_byHwnd.count(hwnd) != 0;
}

void RealShow(HWND hwnd, bool visible, int showState) {
  if (t_fromWindowSystem) return;
  std::shared_ptr<RealWindow> w = Find(hwnd);
  if (!w || w->gone || !OnSdlThread()) return;
  const Uint32 flags = g_sdl->GetWindowFlags(w->sdl);
  if (!visible) {
    if (flags & SDL_WINDOW_SHOWN) g_sdl->HideWindow(w->sdl);
    return;
  }
  if (!(flags & SDL_WINDOW_SHOWN)) {
    g_sdl->ShowWindow(w->sdl);
    if (showState != 1) g_sdl->RaiseWindow(w->sdl);
  }
  if (showState == 1 && !(flags & SDL_WINDOW_MINIMIZED))
    g_sdl->MinimizeWindow(w->sdl);
  else if (showState == 2 && !(flags & SDL_WINDOW_MAXIMIZED))
    g_sdl->MaximizeWindow(w->sdl);
  else if (showState == 0 && (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)))
    g_sdl->RestoreWindow(w->sdl);
}

void RealPlace(HWND hwnd, POINT origin, SIZE size) {
  if (t_fromWindowSystem) return;
  std::shared_ptr<RealWindow> w = Find(hwnd);
  if (!w || w->gone || !OnSdlThread()) return;
  int x = 0, y = 0, cw = 0, ch = 0;
  g_sdl->GetWindowPosition(w->sdl, &x, &y);
  g_sdl->GetWindowSize(w->sdl, &cw, &ch);
  if (size.cx > 0 && size.cy > 0 && (cw != size.cx || ch != size.cy)) g_sdl->SetWindowSize(w->sdl, int(size.cx), int(size.cy));
  if (x != origin.x || y != origin.y) g_sdl->SetWindowPosition(w->sdl, int(origin.x), int(origin.y));
}

void RealTitle(HWND hwnd, const std::u16string& title) {
  std::shared_ptr<RealWindow> w = Find(hwnd);
  if (!w || w->gone || !OnSdlThread()) return;
  g_sdl->SetWindowTitle(w->sdl, Utf16ToUtf8(title).c_str());
}

void RealPump(DWORD threadId) {
  if (g_mode.load() != kReal || threadId != g_sdlThread || t_pumping) return;
  t_pumping = true;
  g_sdl->PumpEvents();
  SDL_Event events[32];
  // Windows destroyed by another client first: the events before the destruction (hidden,
  // minimised) must not make anyone ask the display about them.
  if (g_x11) {
    const int n = g_sdl->PeepEvents(events, 32, SDL_PEEKEVENT, SDL_SYSWMEVENT, SDL_SYSWMEVENT);
    for (int i = 0; i < n; ++i) NoteDestroyed(events[i]);
  }
  for (;;) {
    const int n = g_sdl->PeepEvents(events, 32, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    if (n <= 0) break;
    for (int i = 0; i < n; ++i) Handle(events[i]);
  }
  static bool errorsLogged = false;
  if (platform::sdlx11::TakeIgnoredErrors() > 0 && !errorsLogged) {
    errorsLogged = true;
    WindowLog("X errors about a window another client closed are ignored");
  }
  t_pumping = false;
}

void RealCursor(HCURSOR cursor, bool shown) {
  if (!OnSdlThread()) return;
  if (!cursor || !shown) {
    g_sdl->ShowCursor(SDL_DISABLE);
    return;
  }
  if (SDL_Cursor* c = CursorFor(cursor)) g_sdl->SetCursor(c);
  g_sdl->ShowCursor(SDL_ENABLE);
}

void RealWarpCursor(POINT screen) {
  if (OnSdlThread()) g_sdl->WarpMouseGlobal(int(screen.x), int(screen.y));
}

void RealCapture(bool on) {
  if (OnSdlThread()) g_sdl->CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}

void RealClipCursor(const RECT* screen) {
  if (!OnSdlThread()) return;
  std::vector<std::pair<HWND, std::shared_ptr<RealWindow>>> windows;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    for (const auto& entry : g_byHwnd) windows.push_back(entry);
  }
  for (const auto& [hwnd, w] : windows) {
    if (w->gone) continue;
    WindowFacts facts;
    if (!screen || !GetWindowFacts(hwnd, facts)) {
      g_sdl->SetWindowMouseRect(w->sdl, nullptr);
      continue;
    }
    // The part of the clip rectangle inside this window's client area, in client coordinates.
    SDL_Rect r{int(screen->left - facts.clientOrigin.x), int(screen->top - facts.clientOrigin.y),
               int(screen->right - screen->left), int(screen->bottom - screen->top)};
    g_sdl->SetWindowMouseRect(w->sdl, r.w > 0 && r.h > 0 ? &r : nullptr);
  }
}

}  // namespace platform::detail

namespace platform::window {

bool DisplayInUse() { return platform::detail::RealWindowsOn(); }

bool HasRealWindow(HWND hwnd) {
  const HWND top = hwnd ? platform::detail::TopLevelWindow(hwnd) : nullptr;
  return top && platform::detail::IsReal(top);
}

std::unique_ptr<GlContext> CreateGlContext(HWND hwnd, int major, int minor, std::string& reason) {
  using namespace platform::detail;
  const HWND top = hwnd ? TopLevelWindow(hwnd) : nullptr;
  std::shared_ptr<RealWindow> w = top ? Find(top) : nullptr;
  if (!w) {
    reason = "the window is not a real window";
    return nullptr;
  }
  SetGlAttributes();
  g_sdl->GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
  g_sdl->GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
  SDL_GLContext context = g_sdl->GL_CreateContext(w->sdl);
  if (!context) {
    reason = g_sdl->GetError();
    return nullptr;
  }
  g_sdl->GL_SetSwapInterval(0);  // the game's own frame limiter rules
  return std::make_unique<SdlGlContext>(std::move(w), context);
}

}  // namespace platform::window

namespace platform::test {

void FeedWindowEvent(HWND hwnd, const SDL_Event& event) {
  if (event.type == SDL_WINDOWEVENT)
    platform::detail::HandleWindowEvent(hwnd, event.window);
  else
    platform::detail::TranslateInput(hwnd, event);
}

void RedecideWindowSystem() {
  using namespace platform::detail;
  std::lock_guard<std::mutex> lock(g_decideLock);
  if (g_mode.load() == kReal) {
    for (auto& [cursor, c] : g_cursors)
      if (c) g_sdl->FreeCursor(c);
    g_cursors.clear();
    {
      std::lock_guard<std::mutex> maps(g_lock);
      g_byHwnd.clear();
      g_byId.clear();
    }
    g_sdl->QuitSubSystem(SDL_INIT_VIDEO);
  }
  g_mode = kUndecided;
  ResetInputTranslation();
}

}  // namespace platform::test
