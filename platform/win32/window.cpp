// Headless windows: class registry, window records, per-thread message queues, default window
// procedure, focus and activation, key state, cursor, the simulated monitor and the headless close.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <thread>
#include <vector>

#include "TextConv.h"
#include "internal.h"

using namespace platform::detail;

namespace {

// The simulated work area is the screen without its lowest 40 rows.
constexpr LONG kScreenW = 1920, kScreenH = 1080, kWorkH = 1040;
// Frame sizes in pixels. FrameOf adds them up, and GetSystemMetrics reports the same constants, so
// a caller that computes a window size from the metrics agrees with the client area computed here.
constexpr int kCaption = 23, kFixedFrame = 3, kSizeFrame = 4, kPaddedBorder = 4, kBorder = 1, kMenu = 20,
              kClientEdge = 2;
constexpr DWORD ERROR_INVALID_INDEX = 1413;

// A registered class, copied from the caller's structure. The name keeps the spelling it was
// registered with, because windows copy it for GetClassName; lookups go through the lower-case map
// key instead.
struct WndClass {
  std::u16string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int clsExtra = 0, wndExtra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr, iconSm = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  ATOM atom = 0;
};

enum class ShowState { Normal, Minimized, Maximized };

// One window's state, guarded by g_lock. WS_VISIBLE is kept out of style and lives in visible;
// GetWindowLongPtrW puts the two together. The client area is not stored but computed from rect,
// the style bits and the show state.
struct Window {
  std::u16string className;
  std::u16string text;
  DWORD style = 0, exStyle = 0;
  RECT rect{};        // screen coordinates
  RECT normalRect{};  // placement when restored
  HWND parent = nullptr;
  WNDPROC proc = nullptr;
  LONG_PTR userData = 0, id = 0;
  HINSTANCE instance = nullptr;
  DWORD threadId = 0;
  // While destroying is set the record is still in g_windows, so the procedure can query its
  // window during WM_DESTROY, but posts to it and a second DestroyWindow are refused.
  bool visible = false, enabled = true, destroying = false, unicode = true, trackLeave = false;
  ShowState show = ShowState::Normal;
  int flashes = 0;
};

// A message on its way to another thread's window. Sender and receiver share it, because the
// sender may give up when the window disappears while the receiver still holds the item. The
// result and done are written together under g_lock.
struct SentItem {
  MSG msg;
  LRESULT result = 0;
  bool done = false;
};

// What one thread has waiting. Sent items are run before posted messages are looked at. Quit is a
// flag rather than a queued message, so WM_QUIT comes up after the posted messages that match the
// filter.
struct Queue {
  std::deque<MSG> posted;
  std::deque<std::shared_ptr<SentItem>> sent;
  bool quit = false;
  int quitCode = 0;
  DWORD lastTime = 0;
};

std::mutex g_lock;  // classes, windows, queues, focus; never held while a window procedure runs
// Shared by the queues of all threads, so a wake-up says nothing about whose queue changed;
// waiters look at their own state again.
std::condition_variable g_queueCond;
std::map<std::u16string, WndClass> g_classes;  // key: lower-case name
std::map<uintptr_t, Window> g_windows;
std::map<DWORD, Queue> g_queues;
// Grows by 16 for each window and is not reset, so an old handle does not come to name a new
// window. As g_windows is ordered by handle, loops over it visit windows in creation order.
uintptr_t g_nextHwnd = 0x00020010;
ATOM g_nextAtom = 0xC000;
HWND g_focus = nullptr, g_active = nullptr, g_capture = nullptr;
HCURSOR g_cursor = nullptr;
// The cursor counts as shown while this is zero or more.
int g_cursorCount = 0;
POINT g_cursorPos{kScreenW / 2, kScreenH / 2};
bool g_clipped = false;
bool g_appActive = false;  // the application holds the real display's keyboard focus
RECT g_clip{0, 0, kScreenW, kScreenH};
std::atomic<uint16_t> g_keys[256];       // bit 0x8000 down, bit 1 toggled (GetKeyState)
std::atomic<uint16_t> g_asyncKeys[256];  // bit 0x8000 down (GetAsyncKeyState)

volatile std::sig_atomic_t g_signalCount = 0;  // SIGINT/SIGTERM received
int g_signalsSeen = 0;                           // of those, turned into WM_CLOSE (under g_lock)
std::atomic<bool> g_closeRequested{false};
std::atomic<uint64_t> g_closeDeadline{0};  // RealMs; 0 = none
volatile std::sig_atomic_t g_clickSignals = 0;  // SIGUSR1 received with GE_SIGNAL_CLICK set
int g_clicksSeen = 0;                           // of those, turned into clicks (under g_lock)
int g_clickX = 0, g_clickY = 0;                 // GE_SIGNAL_CLICK, client pixels
std::once_flag g_headlessOnce;

// Folds ASCII letters alone, which makes class names compare without regard to case; other
// characters must match exactly.
std::u16string Lower(std::u16string s) {
  for (auto& c : s)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return s;
}

HWND ToHwnd(uintptr_t v) { return reinterpret_cast<HWND>(v); }
uintptr_t Key(HWND h) { return reinterpret_cast<uintptr_t>(h); }

// The caller holds g_lock, and the pointer is good just until that lock is released: afterwards
// another thread may erase the record. Look the handle up again after calling a window procedure.
Window* FindWindowLocked(HWND h) {
  auto it = g_windows.find(Key(h));
  return it == g_windows.end() ? nullptr : &it->second;
}

struct Insets {
  LONG left = 0, top = 0, right = 0, bottom = 0;
};

// Works out how far the frame reaches beyond the client area on each side. For WS_THICKFRAME with
// WS_CAPTION the frame is 4 + 4 = 8, so left, right and bottom are 8 and top is 8 + 23 = 31. A
// caption without a thick frame gives 3 and 26.
Insets FrameOf(DWORD style, DWORD exStyle, bool menu) {
  Insets in;
  LONG frame = 0;
  if (style & WS_THICKFRAME)
    frame = kSizeFrame + kPaddedBorder;
  else if ((style & WS_DLGFRAME) || (exStyle & 0x00000001L /* WS_EX_DLGMODALFRAME */))
    frame = kFixedFrame;
  else if (style & WS_BORDER)
    frame = kBorder;
  in.left = in.right = in.bottom = in.top = frame;
  // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so both must be present; a plain
  // bit test would give a caption to a window that has just a border.
  if ((style & WS_CAPTION) == WS_CAPTION) in.top += kCaption;
  if (menu) in.top += kMenu;
  if (exStyle & WS_EX_CLIENTEDGE) {
    in.left += kClientEdge;
    in.right += kClientEdge;
    in.top += kClientEdge;
    in.bottom += kClientEdge;
  }
  return in;
}

// The client area with its origin at 0,0, as GetClientRect reports it. A 1024 by 768 window with a
// thick frame and caption has 1024 - 16 = 1008 by 768 - 31 - 8 = 729. Windows smaller than their
// frame get 0, not a negative size.
RECT ClientRectOf(const Window& w) {
  if (w.show == ShowState::Minimized) return RECT{0, 0, 0, 0};
  Insets in = FrameOf(w.style, w.exStyle, false);
  LONG cw = (w.rect.right - w.rect.left) - in.left - in.right;
  LONG ch = (w.rect.bottom - w.rect.top) - in.top - in.bottom;
  return RECT{0, 0, cw < 0 ? 0 : cw, ch < 0 ? 0 : ch};
}

// The monitor: simulated headless, the real display's when real windows are on.
struct MonitorRects {
  RECT screen, work;
};
MonitorRects Monitor() {
  MonitorRects m{RECT{0, 0, kScreenW, kScreenH}, RECT{0, 0, kScreenW, kWorkH}};
  RealMonitor(m.screen, m.work);
  return m;
}

RECT MaximizedRect(const Window& w, const RECT& work) {
  // With a work area of 1920 by 1040 and a frame of 8 the result is -8,-8 to 1928,1048, which
  // leaves a client area of 1920 by 1017. The top uses in.bottom because in.top includes the
  // caption.
  Insets in = FrameOf(w.style, w.exStyle, false);
  // the frame hangs outside the work area; the caption stays inside
  return RECT{work.left - in.left, work.top - in.bottom, work.right + in.right, work.bottom + in.bottom};
}

// Copies the procedure pointer out under the lock so that it can be called without it. Window
// procedures call back into functions that take g_lock, which is not recursive, so calling one
// with the lock held would deadlock.
WNDPROC ProcOf(HWND h) {
  std::lock_guard<std::mutex> lock(g_lock);
  Window* w = FindWindowLocked(h);
  return w ? w->proc : nullptr;
}

// The caller holds g_lock. Indexing g_queues creates the queue when the thread has none yet, so a
// message can be posted before its thread makes a first queue call.
void PostLocked(DWORD tid, const MSG& m) {
  g_queues[tid].posted.push_back(m);
  g_queueCond.notify_all();
}

// Reads g_cursorPos, so callers hold g_lock. The time and cursor position are those of the moment
// of posting, not of the moment the message is taken.
MSG MakeMsg(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  MSG m{};
  m.hwnd = h;
  m.message = msg;
  m.wParam = wp;
  m.lParam = lp;
  m.time = GetTickCount();
  m.pt = g_cursorPos;
  return m;
}

void SetKeyDown(int vk, bool down) {
  if (vk < 0 || vk > 255) return;
  uint16_t old = g_keys[vk].load();
  uint16_t toggled = old & 1;
  // The toggle bit flips on the change from up to down, so key repeat leaves it alone. From 0, a
  // press gives 0x8001, a repeat keeps 0x8001, the release gives 1 and the next press gives
  // 0x8000.
  if (down && !(old & 0x8000)) toggled ^= 1;
  g_keys[vk] = static_cast<uint16_t>((down ? 0x8000 : 0) | toggled);
  g_asyncKeys[vk] = down ? 0x8000 : 0;
}

// Key state follows the messages as the thread takes them from its queue.
void TrackInput(const MSG& m) {
  switch (m.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      bool down = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
      int vk = static_cast<int>(m.wParam & 0xFF);
      SetKeyDown(vk, down);
      // A generic modifier names its side by the scan code and the extended bit, as the system
      // reports it (messages without a scan code leave the sides alone).
      const int scan = static_cast<int>((m.lParam >> 16) & 0xFF);
      const bool extended = (m.lParam >> 24) & 1;
      // Shift keys are told apart by scan code, 0x36 being the right one, while Ctrl and Alt use
      // the extended bit. A WM_KEYDOWN of VK_SHIFT with scan code 0x36 therefore marks both
      // VK_SHIFT and VK_RSHIFT as down.
      if (vk == VK_SHIFT && scan) SetKeyDown(scan == 0x36 ? VK_RSHIFT : VK_LSHIFT, down);
      if (vk == VK_CONTROL && scan) SetKeyDown(extended ? VK_RCONTROL : VK_LCONTROL, down);
      if (vk == VK_MENU && scan) SetKeyDown(extended ? VK_RMENU : VK_LMENU, down);
      // The other direction: a message that names a side also updates the generic key, which is
      // the one TranslateMessage asks about.
      if (vk == VK_LSHIFT || vk == VK_RSHIFT) SetKeyDown(VK_SHIFT, down);
      if (vk == VK_LCONTROL || vk == VK_RCONTROL) SetKeyDown(VK_CONTROL, down);
      if (vk == VK_LMENU || vk == VK_RMENU) SetKeyDown(VK_MENU, down);
      // Releasing the generic key clears both sides, so a release without a scan code cannot leave
      // a side key stuck down.
      if (vk == VK_SHIFT && !down) {
        SetKeyDown(VK_LSHIFT, false);
        SetKeyDown(VK_RSHIFT, false);
      }
      if (vk == VK_CONTROL && !down) {
        SetKeyDown(VK_LCONTROL, false);
        SetKeyDown(VK_RCONTROL, false);
      }
      if (vk == VK_MENU && !down) {
        SetKeyDown(VK_LMENU, false);
        SetKeyDown(VK_RMENU, false);
      }
      break;
    }
    // Mouse buttons share the key tables, so GetKeyState answers for them too; the button messages
    // carry no side or scan code to sort out.
    case WM_LBUTTONDOWN: SetKeyDown(VK_LBUTTON, true); break;
    case WM_LBUTTONUP: SetKeyDown(VK_LBUTTON, false); break;
    case WM_RBUTTONDOWN: SetKeyDown(VK_RBUTTON, true); break;
    case WM_RBUTTONUP: SetKeyDown(VK_RBUTTON, false); break;
    case WM_MBUTTONDOWN: SetKeyDown(VK_MBUTTON, true); break;
    case WM_MBUTTONUP: SetKeyDown(VK_MBUTTON, false); break;
    default: break;
  }
}

// A signal handler may not lock a mutex or touch the queues, so the first signal is just counted.
// PollHeadlessClose turns the count into WM_CLOSE the next time a thread makes a queue call.
void OnSignal(int sig) {
  if (g_signalCount > 0) {
    // a second signal ends the process as the default action would (a shutdown that hangs)
    std::signal(sig, SIG_DFL);
    // The signal is blocked while its own handler runs, so the raised one takes effect, with the
    // default action, once this handler returns.
    std::raise(sig);
    return;
  }
  g_signalCount = g_signalCount + 1;
}

void OnClickSignal(int) { g_clickSignals = g_clickSignals + 1; }

// Runs its setup once per process, from the first CreateWindowExW that gets past its checks or
// from SetHeadlessSeconds. Signals and environment variables have no effect on windows before
// that.
void StartHeadless() {
  std::call_once(g_headlessOnce, [] {
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    if (const char* v = std::getenv("GE_HEADLESS_SECONDS")) {
      char* end = nullptr;
      double s = std::strtod(v, &end);
      // Text without a number, zero, negative values and NaN leave the deadline unset, and the
      // upper bound keeps the conversion to milliseconds in range. A value of 2.5 sets the
      // deadline 2500 ms from now.
      if (end != v && s > 0 && s < 1e9) g_closeDeadline = RealMs() + static_cast<uint64_t>(s * 1000.0);
    }
    // "x,y": each SIGUSR1 clicks the left button there in every top-level window.
    if (const char* v = std::getenv("GE_SIGNAL_CLICK")) {
      int x = 0, y = 0;
      // Both numbers must be present and fit 15 bits: MAKELPARAM packs them into 16-bit halves
      // that are read back as signed, so 32768 would come out negative. Without a valid pair
      // SIGUSR1 keeps its default action.
      if (std::sscanf(v, "%d,%d", &x, &y) == 2 && x >= 0 && y >= 0 && x < 32768 && y < 32768) {
        g_clickX = x, g_clickY = y;
        struct sigaction click {};
        click.sa_handler = OnClickSignal;
        sigemptyset(&click.sa_mask);
        sigaction(SIGUSR1, &click, nullptr);
      }
    }
  });
}

// A null filter accepts messages for all windows and for the thread itself, while -1 accepts just
// those without a window. The message range applies on top of that, and 0,0 means no range.
bool MatchesFilter(const MSG& m, HWND filter, UINT lo, UINT hi) {
  if (filter && filter != reinterpret_cast<HWND>(-1) && m.hwnd != filter) return false;
  if (filter == reinterpret_cast<HWND>(-1) && m.hwnd) return false;
  if (lo == 0 && hi == 0) return true;
  return m.message >= lo && m.message <= hi;
}

// Runs the messages other threads sent to this thread's windows.
void DeliverSent(DWORD tid) {
  for (;;) {
    // One item is taken per round and the lock is dropped before its procedure runs. That
    // procedure may send or pump messages itself and so enter this function again for the same
    // thread; each item has already left the queue by then.
    std::shared_ptr<SentItem> item;
    {
      std::lock_guard<std::mutex> lock(g_lock);
      auto& q = g_queues[tid];
      if (q.sent.empty()) return;
      item = q.sent.front();
      q.sent.pop_front();
    }
    // When the window has gone in the meantime there is no procedure and the result is 0. The item
    // is still marked done, since its sender is waiting for that.
    WNDPROC proc = ProcOf(item->msg.hwnd);
    LRESULT r = proc ? proc(item->msg.hwnd, item->msg.message, item->msg.wParam, item->msg.lParam) : 0;
    {
      std::lock_guard<std::mutex> lock(g_lock);
      item->result = r;
      item->done = true;
    }
    g_queueCond.notify_all();
  }
}

// Finds the oldest posted message that passes the filter; messages that do not pass keep their
// place. Without remove the message is copied and stays in the queue.
bool TakeMessage(DWORD tid, LPMSG out, HWND filter, UINT lo, UINT hi, bool remove) {
  std::lock_guard<std::mutex> lock(g_lock);
  auto& q = g_queues[tid];
  for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
    if (!MatchesFilter(*it, filter, lo, hi)) continue;
    *out = *it;
    if (remove) q.posted.erase(it);
    q.lastTime = out->time;
    // Key state changes when a message is removed, not when it is peeked at. Otherwise looking at
    // the same key press and then taking it would process it twice.
    if (remove) TrackInput(*out);
    return true;
  }
  // Reached when no posted message matched. WM_QUIT is built on the spot from the stored exit
  // code, and the flag stays set until a call that removes messages picks it up.
  if (q.quit && (lo == 0 && hi == 0 ? true : (WM_QUIT >= lo && WM_QUIT <= hi))) {
    *out = MakeMsg(nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0);
    if (remove) q.quit = false;
    return true;
  }
  return false;
}

// Collects the window and its descendants, parents before children, and marks each child before
// going into it. For a parent with children A and B, where A has a child C, the order is parent,
// A, C, B. The caller holds g_lock and has marked h itself.
void DestroyLocked(HWND h, std::vector<HWND>* order) {
  order->push_back(h);
  for (auto& [k, w] : g_windows)
    if (w.parent == h && !w.destroying) {
      w.destroying = true;
      DestroyLocked(ToHwnd(k), order);
    }
}

// The common way into a window procedure, to be called without g_lock. An unknown or already
// erased window yields 0, so callers need not check first.
LRESULT CallProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  WNDPROC proc = ProcOf(h);
  return proc ? proc(h, msg, wp, lp) : 0;
}

// Moves activation and tells both sides: the old window first, with the new handle in lParam, then
// the new one with the old handle. DefWindowProc answers the second message by taking the focus.
// Activating the active window again sends nothing.
void Activate(HWND h) {
  HWND old;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    old = g_active;
    if (old == h) return;
    // Stored before the messages go out, so a procedure that asks for the active window while
    // handling WM_ACTIVATE already sees the new one.
    g_active = h;
  }
  if (old && IsWindow(old)) CallProc(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(h));
  if (h) CallProc(h, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
}

// Sends WM_SIZE with the present client size. Size and show state are read together under the
// lock, and the procedure is called after it is released. A minimized window reports 0 by 0 with
// SIZE_MINIMIZED.
void SendSize(HWND h) {
  RECT rc{};
  int kind = SIZE_RESTORED;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    Window* w = FindWindowLocked(h);
    if (!w) return;
    rc = ClientRectOf(*w);
    kind = w->show == ShowState::Maximized ? SIZE_MAXIMIZED : w->show == ShowState::Minimized ? SIZE_MINIMIZED
                                                                                              : SIZE_RESTORED;
  }
  CallProc(h, WM_SIZE, static_cast<WPARAM>(kind), MAKELPARAM(rc.right, rc.bottom));
}

// The one monitor handle handed out here; GetMonitorInfoW accepts no other.
const HMONITOR kMonitor = reinterpret_cast<HMONITOR>(static_cast<uintptr_t>(0x00010001));

// The top-level ancestor of a window (itself when it has no parent); null for an unknown one.
HWND TopLevelOf(HWND h) {
  std::lock_guard<std::mutex> lock(g_lock);
  Window* w = FindWindowLocked(h);
  // The walk is limited to 64 steps, so it ends whatever the parent links look like. If a parent
  // has no record, the last window found counts as the top.
  for (int depth = 0; w && w->parent && depth < 64; ++depth) {
    Window* up = FindWindowLocked(w->parent);
    if (!up) break;
    h = w->parent;
    w = up;
  }
  return w ? h : nullptr;
}

// True when the window, or the top-level window it sits in, is shown by a real one. Child windows
// have none of their own, so the question goes to the top.
bool InRealWindow(HWND h) {
  HWND top = h ? TopLevelOf(h) : nullptr;
  return top && IsReal(top);
}

// The real window takes the record's client area.
void FollowRecord(HWND h) {
  // The facts are copied out under g_lock inside GetWindowFacts, so RealPlace runs without the
  // lock.
  WindowFacts facts;
  if (GetWindowFacts(h, facts)) RealPlace(h, facts.clientOrigin, facts.clientSize);
}

// How long a waiting queue call sleeps before it looks again: real windows' events arrive
// outside the queue, so they are looked for more often.
std::chrono::milliseconds QueueWait() { return std::chrono::milliseconds(RealWindowsOn() ? 10 : 50); }

}  // namespace

namespace platform::detail {
// Turns close requests and click signals into ordinary messages. It runs at the start of the queue
// calls, which is why a thread waiting for messages wakes regularly instead of sleeping without
// limit.
void PollHeadlessClose() {
  uint64_t deadline = g_closeDeadline.load();
  // The exchange with 0 lets one thread claim the deadline. When two threads see it pass at the
  // same moment, one wins and WM_CLOSE is posted once per window, not twice.
  bool byDeadline = deadline && RealMs() >= deadline && g_closeDeadline.compare_exchange_strong(deadline, 0);
  bool byRequest = g_closeRequested.exchange(false);
  std::vector<HWND> clicked;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    const int clicks = g_clickSignals;
    // Several SIGUSR1 between two polls make one click per window, since the whole difference is
    // marked as seen here.
    if (clicks > g_clicksSeen) {
      g_clicksSeen = clicks;
      for (auto& [k, w] : g_windows)
        if (!w.parent && !w.destroying) clicked.push_back(ToHwnd(k));
    }
  }
  const LPARAM at = MAKELPARAM(g_clickX, g_clickY);
  // The windows were gathered under the lock but the clicks are injected after its release,
  // because InjectMessage takes g_lock itself. The move comes first so that the cursor is at the
  // point before the button goes down.
  for (HWND h : clicked) {
    platform::test::InjectMessage(h, WM_MOUSEMOVE, 0, at);
    platform::test::InjectMessage(h, WM_LBUTTONDOWN, MK_LBUTTON, at);
    platform::test::InjectMessage(h, WM_LBUTTONUP, 0, at);
  }
  std::lock_guard<std::mutex> lock(g_lock);
  int signals = g_signalCount;
  bool bySignal = signals > g_signalsSeen;
  // Brought up to date under g_lock, so a signal is answered by one thread even when several poll.
  g_signalsSeen = signals;
  if (!byDeadline && !byRequest && !bySignal) return;
  // The close is posted to the thread that owns each window, and the window's procedure decides
  // what to do with it, as with a user's click on the close button.
  for (auto& [k, w] : g_windows)
    if (!w.parent && !w.destroying) PostLocked(w.threadId, MakeMsg(ToHwnd(k), WM_CLOSE, 0, 0));
}
}  // namespace platform::detail

// ---- classes

ATOM RegisterClassExW(const WNDCLASSEXW* cls) {
  if (!cls || !cls->lpszClassName || IS_INTRESOURCE(cls->lpszClassName) || !cls->lpfnWndProc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Lets a test make this call fail; the check comes before anything is stored, so a forced
  // failure leaves no trace in the registry.
  if (ShouldFail(platform::test::Fail::RegisterClass)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  std::lock_guard<std::mutex> lock(g_lock);
  std::u16string key = Lower(cls->lpszClassName);
  // Looked up by the lower-case key, so Main and MAIN are the same class and the second
  // registration fails.
  if (g_classes.count(key)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  WndClass c;
  c.name = cls->lpszClassName;
  c.style = cls->style;
  c.proc = cls->lpfnWndProc;
  c.clsExtra = cls->cbClsExtra;
  c.wndExtra = cls->cbWndExtra;
  c.instance = cls->hInstance;
  c.icon = cls->hIcon;
  c.iconSm = cls->hIconSm;
  c.cursor = cls->hCursor;
  c.background = cls->hbrBackground;
  // Each class gets the next atom. ClassKey finds the class by this number when a caller passes
  // the atom in place of the name.
  c.atom = g_nextAtom++;
  ATOM atom = c.atom;
  g_classes.emplace(key, std::move(c));
  return atom;
}

ATOM RegisterClassExA(const WNDCLASSEXA* cls) {
  if (!cls || !cls->lpszClassName || IS_INTRESOURCE(cls->lpszClassName)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string name = platform::GbkToUtf16(cls->lpszClassName);
  // The converted name has to live until RegisterClassExW has copied it, so it is a local here and
  // not a temporary. The menu name is not passed on.
  WNDCLASSEXW w{sizeof(WNDCLASSEXW), cls->style, cls->lpfnWndProc, cls->cbClsExtra, cls->cbWndExtra, cls->hInstance,
                cls->hIcon, cls->hCursor, cls->hbrBackground, nullptr, name.c_str(), cls->hIconSm};
  return RegisterClassExW(&w);
}

ATOM RegisterClassW(const WNDCLASSW* cls) {
  if (!cls) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The older structure has no small icon, so that field is null. A missing name or procedure is
  // caught by RegisterClassExW.
  WNDCLASSEXW w{sizeof(WNDCLASSEXW), cls->style, cls->lpfnWndProc, cls->cbClsExtra, cls->cbWndExtra, cls->hInstance,
                cls->hIcon, cls->hCursor, cls->hbrBackground, cls->lpszMenuName, cls->lpszClassName, nullptr};
  return RegisterClassExW(&w);
}

// Turns a class argument into the key of g_classes; the caller holds g_lock. An argument below
// 0x10000 is an atom and not a pointer, so it must be searched by number and not read as text. An
// unknown atom gives an empty key.
static std::u16string ClassKey(LPCWSTR name) {
  if (IS_INTRESOURCE(name)) {
    ATOM atom = static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
    for (auto& [k, c] : g_classes)
      if (c.atom == atom) return k;
    return std::u16string();
  }
  return Lower(name);
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE) {
  if (!className) return FALSE;
  std::lock_guard<std::mutex> lock(g_lock);
  std::u16string key = ClassKey(className);
  if (!g_classes.count(key)) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  // A class stays while one of its windows has a record, including a window that is just being
  // destroyed, because the cursor and class style are looked up through the class name.
  for (auto& [k, w] : g_windows)
    if (Lower(w.className) == key) {
      SetLastError(1412);  // ERROR_CLASS_HAS_WINDOWS
      return FALSE;
    }
  g_classes.erase(key);
  return TRUE;
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance) {
  if (!className) return FALSE;
  // An atom is passed on as it is; converting it would read it as a text address.
  if (IS_INTRESOURCE(className)) return UnregisterClassW(reinterpret_cast<LPCWSTR>(className), instance);
  return UnregisterClassW(platform::GbkToUtf16(className).c_str(), instance);
}

BOOL GetClassInfoExW(HINSTANCE, LPCWSTR className, WNDCLASSEXW* out) {
  if (!className || !out) return FALSE;
  std::lock_guard<std::mutex> lock(g_lock);
  auto it = g_classes.find(ClassKey(className));
  if (it == g_classes.end()) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  // The class name returned is the caller's own pointer, or atom, so its lifetime is the caller's
  // matter. The return value is the class atom, which serves as TRUE.
  const WndClass& c = it->second;
  *out = WNDCLASSEXW{sizeof(WNDCLASSEXW), c.style, c.proc, c.clsExtra, c.wndExtra, c.instance, c.icon,
                     c.cursor, c.background, nullptr, className, c.iconSm};
  return c.atom;
}

// ---- windows

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  if (!className) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (ShouldFail(platform::test::Fail::CreateWindow)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // Set up before the window exists, so that a signal or deadline can already reach it when its
  // thread first asks for messages.
  StartHeadless();
  HWND h;
  std::u16string name = windowName ? std::u16string(windowName) : std::u16string();
  {
    std::lock_guard<std::mutex> lock(g_lock);
    auto it = g_classes.find(ClassKey(className));
    if (it == g_classes.end()) {
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    // Checked under the same lock that inserts the new record, so the parent cannot be erased
    // between the two. HWND_MESSAGE has no record and is let through by name.
    if (parent && parent != HWND_MESSAGE && !FindWindowLocked(parent)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    Window w;
    w.className = it->second.name;
    w.text = name;
    // overlapped windows always get a caption
    if (!(style & (WS_POPUP | WS_CHILD))) style |= WS_CAPTION | WS_CLIPSIBLINGS;
    // Visibility starts off whatever the caller asked for. ShowWindow turns it on at the end,
    // which lets it see the change from hidden to visible and send WM_SHOWWINDOW.
    w.style = style & ~WS_VISIBLE;
    w.exStyle = exStyle;
    // A default x sets y as well, and a default width sets the height as well, so the caller's y
    // or height is ignored in those cases. With both defaults the window covers 26,26 to 1050,794.
    if (x == CW_USEDEFAULT) x = y = 26;
    if (width == CW_USEDEFAULT) {
      width = 1024;
      height = 768;
    }
    w.rect = RECT{x, y, x + (width < 0 ? 0 : width), y + (height < 0 ? 0 : height)};
    w.normalRect = w.rect;
    w.parent = parent == HWND_MESSAGE ? nullptr : parent;
    w.proc = it->second.proc;
    w.instance = instance;
    // For a child window the menu argument carries its control id, which GWLP_ID returns.
    w.id = reinterpret_cast<LONG_PTR>(menu);
    w.threadId = GetCurrentThreadId();
    h = ToHwnd(g_nextHwnd);
    g_nextHwnd += 0x10;
    // The record must be in the map before WM_NCCREATE is sent: the procedure is found through it,
    // and the procedure may already store user data or ask for the client area.
    g_windows.emplace(Key(h), std::move(w));
  }
  // This structure and the strings it points to are good during the two creation messages; a
  // procedure that wants to keep the name must copy it.
  CREATESTRUCTW cs{param, instance, menu, parent, height, width, y, x, static_cast<LONG>(style),
                   windowName, className, exStyle};
  // WM_NCCREATE has to return non-zero and WM_CREATE anything but -1. On refusal the record is
  // taken down through DestroyWindow, so the procedure also receives WM_DESTROY and WM_NCDESTROY.
  if (!CallProc(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) ||
      CallProc(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(h);
    SetLastError(1430);  // ERROR_WINDOW_NOT_... creation aborted by the procedure
    return nullptr;
  }
  // The procedure may have destroyed its own window while handling WM_CREATE; the handle is then
  // no longer worth returning.
  if (!IsWindow(h)) return nullptr;
  // A top-level window (not message-only, not a child) gets a real window where a display is.
  if (!parent && !(style & WS_CHILD) && RealWindowsOn()) {
    WindowFacts facts;
    // The facts are read after WM_CREATE, so a size or position that the procedure changed there
    // is the one the real window gets.
    if (GetWindowFacts(h, facts)) RealCreate(h, name, facts.clientOrigin, facts.clientSize, style);
  }
  // Comes after RealCreate, so that ShowWindow finds the real window, if there is one, and shows
  // it too.
  if (style & WS_VISIBLE) ShowWindow(h, (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOW);
  SetLastError(ERROR_SUCCESS);
  return h;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  if (!className) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::u16string cls = IS_INTRESOURCE(className) ? std::u16string() : platform::GbkToUtf16(className);
  std::u16string name = windowName ? platform::GbkToUtf16(windowName) : std::u16string();
  // An atom goes through unchanged and a name as converted text. The local strings keep the text
  // alive during the call.
  LPCWSTR clsArg = IS_INTRESOURCE(className) ? reinterpret_cast<LPCWSTR>(className) : cls.c_str();
  HWND h = CreateWindowExW(exStyle, clsArg, windowName ? name.c_str() : nullptr, style, x, y, width, height, parent,
                           menu, instance, param);
  if (h) {
    std::lock_guard<std::mutex> lock(g_lock);
    // Records begin as Unicode windows, and this marks the narrow ones for IsWindowUnicode. Text
    // is stored as UTF-16 either way.
    if (Window* w = FindWindowLocked(h)) w->unicode = false;
  }
  return h;
}

// Takes a window and its descendants down in steps: mark them, deactivate, send WM_DESTROY and
// WM_NCDESTROY, remove the real windows, then erase the records. The records stay until the
// messages are done so that the procedures can still query their windows.
BOOL DestroyWindow(HWND hwnd) {
  std::vector<HWND> order;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    Window* w = FindWindowLocked(hwnd);
    // A call from inside WM_DESTROY, or from a second thread, fails here, so the destroy messages
    // are not sent twice.
    if (!w || w->destroying) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    w->destroying = true;
    DestroyLocked(hwnd, &order);
  }
  // Happens while the procedure is still reachable, so the window hears WM_ACTIVATE with
  // WA_INACTIVE before WM_DESTROY.
  if (GetActiveWindow() == hwnd) Activate(nullptr);
  // Parents hear WM_DESTROY before their children, and the reversed loop that follows sends
  // WM_NCDESTROY to children before their parents.
  for (HWND h : order) CallProc(h, WM_DESTROY, 0, 0);
  for (auto it = order.rbegin(); it != order.rend(); ++it) CallProc(*it, WM_NCDESTROY, 0, 0);
  for (HWND h : order) RealDestroy(h);
  std::lock_guard<std::mutex> lock(g_lock);
  for (HWND h : order) {
    g_windows.erase(Key(h));
    // No global may keep a handle whose record is gone. Focus and capture are cleared silently
    // here, without WM_KILLFOCUS, as the procedure can no longer be found.
    if (g_focus == h) g_focus = nullptr;
    if (g_active == h) g_active = nullptr;
    if (g_capture == h) g_capture = nullptr;
    // Drops messages still posted to the window. A queue may belong to another thread, so all of
    // them are searched; g_lock covers them together.
    for (auto& [tid, q] : g_queues)
      for (auto m = q.posted.begin(); m != q.posted.end();) m = m->hwnd == h ? q.posted.erase(m) : m + 1;
  }
  return TRUE;
}

BOOL IsWindow(HWND hwnd) {
  std::lock_guard<std::mutex> lock(g_lock);
  Window* w = FindWindowLocked(hwnd);
  return w != nullptr;
}

BOOL IsWindowVisible(HWND hwnd) {
  std::lock_guard<std::mutex> lock(g_lock);
  // A window counts as visible when it and its ancestors are; a shown child of a hidden parent is
  // not.
  for (Window* w = FindWindowLocked(hwnd); w; w = w->parent ? FindWindowLocked(w->parent) : nullptr)
    if (!w->visible) return FALSE;
  // The loop also ends at once for an unknown handle, and this second lookup tells that case from
  // a chain that was visible throughout.
  return FindWindowLocked(hwnd) != nullptr;
}

BOOL IsIconic(HWND hwnd) {
  std::lock_guard<std::mutex> lock(g_lock);
  Window* w = FindWindowLocked(hwnd);
  return w && w->show == ShowState::Minimized;
}

BOOL IsZoomed(HWND hwnd) {
  std::lock_guard<std::mutex> lock(g_lock);
  Window* w = FindWindowLocked(hwnd);
  return w && w->show == ShowState::Maximized;
}

BOOL IsWindowEnabled(HWND hwnd) {
  std::lock_guard<std::mutex> lock(g_lock);
  Window* w = FindWindowLocked(hwnd);
  return w && w->enabled;
}

// Returns whether the window was disabled before the call, not whether the call worked; an unknown
// handle also gives FALSE.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
  bool wasDisabled;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    Window* w = FindWindowLocked(hwnd);
    if (!w) return FALSE;
    wasDisabled = !w->enabled;
    w->enabled = enable != FALSE;
  }
  CallProc(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

// Changes the record under the lock, noting what has to follow, and then acts without the lock:
// real window first, then WM_SHOWWINDOW, WM_SIZE and activation. The result is the earlier
// visibility, not success.
BOOL ShowWindow(HWND hwnd, int cmd) {
  bool wasVisible, becameVisible, sizeChanged = false, activate = false, deactivate = false;
  const RECT work = Monitor().work;
  int showState = 0;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    Window* w = FindWindowLocked(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    wasVisible = w->visible;
    ShowState before = w->show;
    switch (cmd) {
      case SW_HIDE:
        w->visible = false;
        deactivate = true;
        break;
      case SW_SHOWMAXIMIZED:
        // The placement is saved when leaving the normal state and not between the other two.
        // Maximizing, minimizing and then restoring thus returns to the original rectangle, not to
        // the maximized or parked one.
        if (w->show == ShowState::Normal) w->normalRect = w->rect;
        w->show = ShowState::Maximized;
        w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
        w->rect = MaximizedRect(*w, work);
        w->visible = true;
        activate = true;
        break;
      case SW_MINIMIZE:
      case SW_SHOWMINIMIZED:
      case SW_SHOWMINNOACTIVE:
        if (w->show == ShowState::Normal) w->normalRect = w->rect;
        w->show = ShowState::Minimized;
        w->style = (w->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
        // A minimized window is parked far off the screen with a size of 160 by 28.
        // SetWindowPlacement and SW_RESTORE work from normalRect, so this position is not taken
        // for a real one.
        w->rect = RECT{-32000, -32000, -32000 + 160, -32000 + 28};
        w->visible = true;
        // SW_MINIMIZE gives up activation; the other two minimizing commands leave it as it is.
        deactivate = cmd == SW_MINIMIZE;
        break;
      case SW_SHOWNORMAL:
      case SW_RESTORE:
      case SW_SHOWDEFAULT:
        // Goes back to the saved rectangle when the window was minimized or maximized; a window in
        // the normal state keeps its place.
        if (w->show != ShowState::Normal) w->rect = w->normalRect;
        w->show = ShowState::Normal;
        w->style &= ~(WS_MAXIMIZE | WS_MINIMIZE);
        w->visible = true;
        activate = true;
        break;
      case SW_SHOWNOACTIVATE:
      case SW_SHOWNA:
        // Shows the window without activating it and without leaving a minimized or maximized
        // state.
        w->visible = true;
        break;
      default:  // SW_SHOW and the rest
        w->visible = true;
        activate = true;
        break;
    }
    // Compares states, not rectangles: showing a hidden window in its old state sends no WM_SIZE.
    sizeChanged = before != w->show;
    becameVisible = w->visible;
    // The code RealShow takes: 0 normal, 1 minimized, 2 maximized.
    showState = w->show == ShowState::Minimized ? 1 : w->show == ShowState::Maximized ? 2 : 0;
    // Showing or hiding a child does not move activation, which belongs to top-level windows in
    // this function. A top-level window gives activation up just when it holds it.
    if (w->parent) activate = deactivate = false;
    if (deactivate && g_active != hwnd) deactivate = false;
  }
  if (IsReal(hwnd)) {
    RealShow(hwnd, becameVisible, showState);
    // A minimized record has an empty client area, so it is not passed on as a size for the real
    // window.
    if (sizeChanged && showState != 1) FollowRecord(hwnd);
  }
  if (wasVisible != becameVisible) CallProc(hwnd, WM_SHOWWINDOW, becameVisible ? TRUE : FALSE, 0);
  if (sizeChanged) SendSize(hwnd);
  if (activate) Activate(hwnd);
  if (deactivate) Activate(nullptr);
  return wasVisible ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND hwnd) { return IsWindow(hwnd); }
BOOL InvalidateRect(HWND hwnd, const RECT*, BOOL) { return hwnd == nullptr || IsWindow(hwnd); }

// Moves, resizes, shows or hides a window. The second handle, which sets the stacking order, is
// ignored, because the records keep no such order.
BOOL SetWindowPos(HWND hwnd, HWND, int x, int y, int cx, int cy, UINT flags) {
  bool moved = false, sized = false;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    Window* w = FindWindowLocked(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    RECT r = w->rect;
    if (!(flags & SWP_NOMOVE)) {
      moved = r.left != x || r.top != y;
      // Moving keeps the size: 26,26 to 1050,794 moved to 100,50 becomes 100,50 to 1124,818. The
      // resize that follows works from the moved corner.
      r = RECT{x, y, x + (r.right - r.left), y + (r.bottom - r.top)};
    }
    if (!(flags & SWP_NOSIZE)) {
      if (cx < 0) cx = 0;
      if (cy < 0) cy = 0;
      // A request for the size the window already has does not count, so it sends no WM_SIZE.
      sized = (r.right - r.left) != cx || (r.bottom - r.top) != cy;
      r.right = r.left + cx;
      r.bottom = r.top + cy;
    }
    w->rect = r;
    // In the normal state the present rectangle is also the one to restore. While minimized or
    // maximized, normalRect keeps the earlier placement.
    if (w->show == ShowState::Normal) w->normalRect = r;
    if (flags & SWP_SHOWWINDOW) w->visible = true;
    if (flags & SWP_HIDEWINDOW) w->visible = false;
  }
  if (IsReal(hwnd)) {
    if (moved || sized) FollowRecord(hwnd);
    if (flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) RealShow(hwnd, (flags & SWP_SHOWWINDOW) != 0, IsIconic(hwnd) ? 1 : 0);
  }
  if (moved) CallProc(hwnd, WM_MOVE, 0, 0);
  // SWP_FRAMECHANGED sends WM_SIZE even when the outer size is the same: after a style change the
  // frame may be wider or narrower, and with it the client area.
  if (sized || (flags & SWP_FRAMECHANGED)) SendSize(hwnd);
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
  std::lock_guard<std::mutex> lock(g_lock);
  Window* w = FindWindowLocked(hwnd);
  if (!w || !rect) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *rect = ClientRectOf(*w);
  return TRUE;
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
  std::lock_guard<std::mutex> lock(g_lock);
  Window* w = FindWindowLocked(hwnd);
  if (!w || !rect) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *rect = w->rect;
  return TRUE;
}

// The client area's top left corner in screen coordinates. A window at 26,26 with a thick frame
// and caption has it at 26 + 8 = 34 and 26 + 31 = 57.
static bool ClientOrigin(HWND hwnd, POINT* origin) {
  std::lock_guard<std::mutex> lock(g_lock);
  Window* w = FindWindowLocked(hwnd);
  if (!w) return false;
  Insets in = FrameOf(w->style, w->exStyle, false);
  *origin = POINT{w->rect.left + in.left, w->rect.top + in.top};
  return true;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT pt) {
  POINT o;
  if (!pt || !ClientOrigin(hwnd, &o)) return FALSE;
  pt->x += o.x;
  pt->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT pt) {
  POINT o;
  if (!pt || !ClientOrigin(hwnd, &o)) return FALSE;
  pt->x -= o.x;
  pt->y -= o.y;
  return TRUE;
}

// The reverse of ClientRectOf: grows a client rectangle to the window that holds it. For 800 by
// 600 at 0,0 with a thick frame and caption it gives -8,-31 to 808,608. This is the one place
// where a menu bar is counted; the records leave it out.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rect) return FALSE;
  Insets in = FrameOf(style, exStyle, menu != FALSE);
  rect->left -= in.left;
  rect->top -= in.top;
  rect->right += in.right;
  rect->bottom += in.bottom;
  return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }

// A null pointer counts as empty, and so does a rectangle whose edges are in the wrong order.
BOOL IsRectEmpty(const RECT* rect) { return !rect || rect->right <= rect->left || rect->bottom <= rect->top; }

BOOL UnionRect(LPRECT dest, const RECT* a, const RECT* b) {
  if (!dest || !a || !b) return FALSE;
  // Both tests are made before dest is written, so dest may be the same rectangle as a or b.
  const bool aEmpty = IsRectEmpty(a), bEmpty = IsRectEmpty(b);
  if (aEmpty && bEmpty) {
    *dest = RECT{0, 0, 0, 0};
    return FALSE;
  }
  // An empty rectangle adds nothing, whatever its position, so the other one is the answer. Two
  // filled ones give their bounding box: 0,0 to 10,10 with 20,5 to 30,40 gives 0,0 to 30,40.
  if (aEmpty || bEmpty) {
    *dest = aEmpty ? *b : *a;
    return TRUE;
  }
  *dest = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
               std::max(a->bottom, b->bottom)};
  return TRUE;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
  std::lock_guard<std::mutex> lock(g_lock);
  Window* w = FindWindowLocked(hwnd);
  if (!w || !placement) return FALSE;
  placement->flags = 0;
  // Uses the ShowWindow commands as state names, so SetWindowPlacement can hand the value straight
  // back to ShowWindow.
  placement->showCmd = w->show == ShowState::Maximized ? SW_SHOWMAXIMIZED
                       : w->show == ShowState::Minimized ? SW_SHOWMINIMIZED
                                                         : SW_SHOWNORMAL;
  placement->ptMinPosition = POINT{-1, -1};
  placement->ptMaxPosition = POINT{-1, -1};
  // While the window is minimized or maximized this is where it would go when restored, not where
  // it is now.
  placement->rcNormalPosition = w->show == ShowState::Normal ? w->rect : w->normalRect;
  return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement) {
  if (!placement) return FALSE;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    Window* w = FindWindowLocked(hwnd);
    if (!w) return FALSE;
    w->normalRect = placement->rcNormalPosition;
    // In the normal state rect must change too. ShowWindow saves rect as the normal placement when
    // it leaves that state, and an old rect would overwrite the placement just given.
    if (w->show == ShowState::Normal) w->rect = w->normalRect;
  }
  ShowWindow(hwnd, static_cast<int>(placement->showCmd));
  return TRUE;
}

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
  std::lock_guard<std::mutex> lock(g_lock);
  Window* w = FindWindowLocked(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  switch (index) {
    // Visibility is kept apart from the style, so the bit is added here for callers that test
    // WS_VISIBLE.
    case GWL_STYLE: return static_cast<LONG_PTR>(static_cast<DWORD>(w->style) | (w->visible ? WS_VISIBLE : 0));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->exStyle);
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_USERDATA: return w->userData;
    case GWLP_ID: return w->id;
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
  }
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  std::lock_guard<std::mutex> lock(g_lock);
  Window* w = FindWindowLocked(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  LONG_PTR old = 0;
  switch (index) {
    case GWL_STYLE:
      old = static_cast<LONG_PTR>(static_cast<DWORD>(w->style) | (w->visible ? WS_VISIBLE : 0));
      // The other half of that arrangement: the bit is cut from the stored style and goes to
      // visible. Nothing is sent or redrawn; a caller that changes the frame follows up with
      // SetWindowPos and SWP_FRAMECHANGED.
      w->style = static_cast<DWORD>(value) & ~static_cast<DWORD>(WS_VISIBLE);
      w->visible = (static_cast<DWORD>(value) & WS_VISIBLE) != 0;
      break;
    case GWL_EXSTYLE:
      old = static_cast<LONG_PTR>(w->exStyle);
      w->exStyle = static_cast<DWORD>(value);
      break;
    case GWLP_WNDPROC:
      // A null procedure is refused and the present one stays, so a failed change does not silence
      // the window.
      if (!value) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      // Subclassing code keeps this old procedure and passes messages on to it through
      // CallWindowProc.
      old = reinterpret_cast<LONG_PTR>(w->proc);
      w->proc = reinterpret_cast<WNDPROC>(value);
      break;
    case GWLP_USERDATA:
      old = w->userData;
      w->userData = value;
      break;
    case GWLP_ID:
      old = w->id;
      w->id = value;
      break;
    case GWLP_HINSTANCE:
      old = reinterpret_cast<LONG_PTR>(w->instance);
      w->instance = reinterpret_cast<HINSTANCE>(value);
      break;
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
  }
  // An old value of 0 looks like a failure, so the last error is cleared to let the caller tell
  // them apart.
  SetLastError(ERROR_SUCCESS);
  return old;
}

// The narrow forms share the wide ones, as no slot holds text. A procedure pointer is returned as
// it was stored, with no conversion between narrow and wide messages.
LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) { return GetWindowLongPtrW(hwnd, index); }
LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) { return SetWindowLongPtrW(hwnd, index, value); }

// The 32-bit forms refuse the pointer-sized slots rather than cut a pointer.
LONG GetWindowLongW(HWND hwnd, int index) {
  if (index == GWLP_WNDPROC || index == GWLP_HINSTANCE) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  return static_cast<LONG>(GetWindowLongPtrW(hwnd, index));
}
LONG SetWindowLongW(HWND hwnd, int index, LONG value) {
  if (index == GWLP_WNDPROC || index == GWLP_HINSTANCE) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  // Styles widen without a sign: WS_POPUP, the top bit, becomes 0x80000000 and not a negative
  // number. Other slots keep their sign, so an id of -1 stays -1.
  LONG_PTR v = index == GWL_STYLE || index == GWL_EXSTYLE ? static_cast<LONG_PTR>(static_cast<DWORD>(value)) : value;
  return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, v));
}
LONG GetWindowLongA(HWND hwnd, int index) { return GetWindowLongW(hwnd, index); }
LONG SetWindowLongA(HWND hwnd, int index, LONG value) { return SetWindowLongW(hwnd, index, value); }

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}
LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcW(proc, hwnd, msg, wParam, lParam);
}

// Default handling for both character forms. The wide flag matters for the three text messages
// alone, where it decides whether lParam points to UTF-16 or GBK text and whether lengths count
// char16_t units or bytes.
static LRESULT DefWindowProcImpl(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool wide) {
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      // Sets the title from the creation structure. A procedure that handles WM_NCCREATE itself
      // without calling this must still return non-zero, or the window is not created.
      if (cs && cs->lpszName) {
        std::lock_guard<std::mutex> lock(g_lock);
        if (Window* w = FindWindowLocked(hwnd)) {
          // CreateWindowExA passes converted wide text as well
          w->text = cs->lpszName;
        }
      }
      return TRUE;
    }
    case WM_CLOSE:
      // A window that does not handle WM_CLOSE is destroyed by it, which is also how a headless
      // close request ends an unprepared window.
      DestroyWindow(hwnd);
      return 0;
    case WM_SETTEXT: {
      std::u16string text;
      {
        std::lock_guard<std::mutex> lock(g_lock);
        Window* w = FindWindowLocked(hwnd);
        if (!w) return FALSE;
        if (!lParam)
          w->text.clear();
        else if (wide)
          w->text = reinterpret_cast<LPCWSTR>(lParam);
        else
          w->text = platform::GbkToUtf16(reinterpret_cast<LPCSTR>(lParam));
        // A copy is taken because RealTitle runs after the lock is released, when another thread
        // could already be changing the record's text.
        text = w->text;
      }
      if (IsReal(hwnd)) RealTitle(hwnd, text);
      return TRUE;
    }
    case WM_GETTEXT: {
      std::u16string text;
      {
        std::lock_guard<std::mutex> lock(g_lock);
        Window* w = FindWindowLocked(hwnd);
        if (!w) return 0;
        text = w->text;
      }
      if (wParam == 0 || !lParam) return 0;
      // The buffer size arrives as a WPARAM and is limited before the cast, since a larger value
      // could turn negative as an int.
      int size = static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFF));
      if (wide) return CopyOutText(text, reinterpret_cast<LPWSTR>(lParam), size);
      return CopyOutText(platform::Utf16ToGbk(text), reinterpret_cast<LPSTR>(lParam), size);
    }
    case WM_GETTEXTLENGTH: {
      std::lock_guard<std::mutex> lock(g_lock);
      Window* w = FindWindowLocked(hwnd);
      if (!w) return 0;
      // The narrow length counts GBK bytes, so two Chinese characters give 2 for the wide form and
      // 4 for the narrow one. Callers size their buffers by it.
      return static_cast<LRESULT>(wide ? w->text.size() : platform::Utf16ToGbk(w->text).size());
    }
    case WM_SYSCOMMAND:
      // The low four bits of the command are used by the system itself and have to be masked off
      // before comparing.
      switch (wParam & 0xFFF0) {
        // Sent as a message rather than destroying the window here, so the window's own procedure
        // can ask the user or refuse.
        case SC_CLOSE: SendMessageW(hwnd, WM_CLOSE, 0, 0); return 0;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); return 0;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); return 0;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); return 0;
        default: return 0;
      }
    case WM_SYSKEYDOWN:
      // Bit 29 says that Alt was held. Alt+F4 then runs through WM_SYSCOMMAND and WM_CLOSE to
      // DestroyWindow, and a procedure can step in at either message.
      if (wParam == VK_F4 && (lParam & (1 << 29))) SendMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_NCLBUTTONDBLCLK:
      // A double click on the caption switches between maximized and restored.
      if (wParam == HTCAPTION) SendMessageW(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, 0);
      return 0;
    case WM_ACTIVATE:
      // Links the two states: Activate sends this message, and the focus follows unless the
      // procedure handles WM_ACTIVATE in its own way.
      if (LOWORD(wParam) != WA_INACTIVE) SetFocus(hwnd);
      return 0;
    case WM_NCHITTEST: return HTCLIENT;
    case WM_ERASEBKGND: return 1;
    case WM_NCACTIVATE: return TRUE;
    case WM_MOUSEACTIVATE: return 1;  // MA_ACTIVATE
    case WM_SETCURSOR: {
      // Outside the client area the cursor is left to others.
      if (LOWORD(lParam) != HTCLIENT) return FALSE;
      HCURSOR cursor = nullptr;
      {
        std::lock_guard<std::mutex> lock(g_lock);
        Window* w = FindWindowLocked(hwnd);
        if (w) {
          auto it = g_classes.find(Lower(w->className));
          if (it != g_classes.end()) cursor = it->second.cursor;
        }
      }
      // Called after the lock is released, because SetCursor takes g_lock. A class without a
      // cursor leaves the present one.
      if (cursor) SetCursor(cursor);
      return FALSE;
    }
    default: return 0;
  }
}

LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcImpl(hwnd, msg, wParam, lParam, true);
}
LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcImpl(hwnd, msg, wParam, lParam, false);
}

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  static const char16_t empty[1] = {0};
  // Goes through WM_SETTEXT, so the window's procedure sees the change and may alter or refuse it.
  // A null text is sent as an empty one.
  return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : empty)) ? TRUE : FALSE;
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
  std::u16string w = text ? platform::GbkToUtf16(text) : std::u16string();
  // The text is converted here and sent in wide form, so the procedure receives UTF-16 whichever
  // form the caller used.
  return SetWindowTextW(hwnd, w.c_str());
}

// The window's text or class name, for the narrow forms.
static bool NarrowSource(HWND hwnd, bool className, std::u16string* out) {
  // Copies the text out so that the conversion to GBK runs without the lock.
  std::lock_guard<std::mutex> lock(g_lock);
  Window* w = FindWindowLocked(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  *out = className ? w->className : w->text;
  return true;
}

namespace {

// The window's text or class name into a caller's buffer (GetWindowText, GetClassName).
int CopyWindowStringW(HWND hwnd, bool className, LPWSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  std::lock_guard<std::mutex> lock(g_lock);
  Window* w = FindWindowLocked(hwnd);
  if (!w) {
    // For an unknown window the buffer becomes empty, so a caller that ignores the result does not
    // read old contents.
    buffer[0] = 0;
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // Reads the record directly and sends no WM_GETTEXT, so a window whose procedure answers that
  // message itself is not asked.
  return CopyOutText(className ? w->className : w->text, buffer, size);
}

int CopyWindowStringA(HWND hwnd, bool className, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  std::u16string text;
  if (!NarrowSource(hwnd, className, &text)) {
    buffer[0] = 0;
    return 0;
  }
  return CopyOutText(platform::Utf16ToGbk(text), buffer, size);
}

}  // namespace

int GetWindowTextW(HWND hwnd, LPWSTR buffer, int size) { return CopyWindowStringW(hwnd, false, buffer, size); }
int GetWindowTextA(HWND hwnd, LPSTR buffer, int size) { return CopyWindowStringA(hwnd, false, buffer, size); }

int GetWindowTextLengthW(HWND hwnd) {
  std::lock_guard<std::mutex> lock(g_lock);
  Window* w = FindWindowLocked(hwnd);
  return w ? static_cast<int>(w->text.size()) : 0;
}

HWND FindWindowExW(HWND parent, HWND childAfter, LPCWSTR className, LPCWSTR windowName) {
  std::lock_guard<std::mutex> lock(g_lock);
  std::u16string cls = className ? ClassKey(className) : std::u16string();
  // The search starts behind childAfter, in handle order. With windows A, B and C and childAfter
  // A, it looks at B and C. If childAfter is not found, nothing is.
  bool started = childAfter == nullptr;
  for (auto& [k, w] : g_windows) {
    if (!started) {
      started = ToHwnd(k) == childAfter;
      continue;
    }
    // The parent must match exactly, so a null parent finds windows without one and grandchildren
    // are not searched.
    if (w.destroying || w.parent != parent) continue;
    if (className && Lower(w.className) != cls) continue;
    if (windowName && w.text != windowName) continue;
    return ToHwnd(k);
  }
  return nullptr;
}

HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) { return FindWindowExW(nullptr, nullptr, className, windowName); }

HWND FindWindowA(LPCSTR className, LPCSTR windowName) {
  std::u16string cls = className ? platform::GbkToUtf16(className) : std::u16string();
  std::u16string name = windowName ? platform::GbkToUtf16(windowName) : std::u16string();
  return FindWindowExW(nullptr, nullptr, className ? cls.c_str() : nullptr, windowName ? name.c_str() : nullptr);
}

HWND GetParent(HWND hwnd) {
  std::lock_guard<std::mutex> lock(g_lock);
  Window* w = FindWindowLocked(hwnd);
  return w ? w->parent : nullptr;
}

int GetClassNameW(HWND hwnd, LPWSTR buffer, int size) { return CopyWindowStringW(hwnd, true, buffer, size); }
int GetClassNameA(HWND hwnd, LPSTR buffer, int size) { return CopyWindowStringA(hwnd, true, buffer, size); }

// Moves the focus and tells the old window, then the new one. As in Activate, the global changes
// before the messages go out, and giving the focus to its present holder sends nothing. The
// previous holder is returned.
HWND SetFocus(HWND hwnd) {
  HWND old;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    if (hwnd && !FindWindowLocked(hwnd)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    old = g_focus;
    if (old == hwnd) return old;
    g_focus = hwnd;
  }
  // Runs without the lock, so the old window is checked again before it is told; another thread
  // may have destroyed it.
  if (old && IsWindow(old)) CallProc(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  if (hwnd) CallProc(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND GetFocus() {
  std::lock_guard<std::mutex> lock(g_lock);
  return g_focus;
}

HWND SetActiveWindow(HWND hwnd) {
  // Read before Activate changes it, since the caller is given the previous window.
  HWND old = GetActiveWindow();
  if (hwnd && !IsWindow(hwnd)) return nullptr;
  Activate(hwnd);
  return old;
}

HWND GetActiveWindow() {
  std::lock_guard<std::mutex> lock(g_lock);
  return g_active;
}

BOOL SetForegroundWindow(HWND hwnd) {
  if (!IsWindow(hwnd)) return FALSE;
  Activate(hwnd);
  return TRUE;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }

BOOL FlashWindow(HWND hwnd, BOOL) {
  std::lock_guard<std::mutex> lock(g_lock);
  Window* w = FindWindowLocked(hwnd);
  if (!w) return FALSE;
  // Nothing flashes on a simulated screen; the count is kept for FlashCount. The return value says
  // whether the window is the active one.
  ++w->flashes;
  return g_active == hwnd;
}

BOOL FlashWindowEx(const FLASHWINFO* info) { return info ? FlashWindow(info->hwnd, TRUE) : FALSE; }

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
  std::lock_guard<std::mutex> lock(g_lock);
  Window* w = FindWindowLocked(hwnd);
  if (!w) return 0;
  if (processId) *processId = GetCurrentProcessId();
  return w->threadId;
}

// ---- messages

BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  std::lock_guard<std::mutex> lock(g_lock);
  if (!hwnd) {
    // Without a window the message goes to the calling thread's own queue. DispatchMessageW drops
    // such messages, so the thread's loop has to look for them itself.
    PostLocked(GetCurrentThreadId(), MakeMsg(nullptr, msg, wParam, lParam));
    return TRUE;
  }
  if (hwnd == HWND_BROADCAST) {
    // A broadcast reaches windows without a parent, each through the queue of its own thread.
    for (auto& [k, w] : g_windows)
      if (!w.parent && !w.destroying) PostLocked(w.threadId, MakeMsg(ToHwnd(k), msg, wParam, lParam));
    return TRUE;
  }
  Window* w = FindWindowLocked(hwnd);
  // DestroyWindow clears the queues of messages for a dying window, and nothing new may be added
  // behind it.
  if (!w || w->destroying) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  PostLocked(w->threadId, MakeMsg(hwnd, msg, wParam, lParam));
  return TRUE;
}

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return PostMessageW(hwnd, msg, wParam, lParam); }

BOOL PostThreadMessageW(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
  std::lock_guard<std::mutex> lock(g_lock);
  // The thread id is not checked. An unknown one gets a queue where the message waits.
  PostLocked(threadId, MakeMsg(nullptr, msg, wParam, lParam));
  return TRUE;
}

LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  DWORD tid = GetCurrentThreadId();
  std::shared_ptr<SentItem> item;
  DWORD target;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    Window* w = FindWindowLocked(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    target = w->threadId;
    // A window's procedure must run on the thread that owns it, so a call from elsewhere is placed
    // in that thread's queue and carried out by its DeliverSent.
    if (target != tid) {
      item = std::make_shared<SentItem>();
      item->msg = MakeMsg(hwnd, msg, wParam, lParam);
      g_queues[target].sent.push_back(item);
      g_queueCond.notify_all();
    }
  }
  // The same thread: the procedure is called at once, ahead of posted messages.
  if (!item) return CallProc(hwnd, msg, wParam, lParam);
  // another thread's window: wait until that thread takes it in its queue calls, serving ours meanwhile
  for (;;) {
    // Keeps serving messages sent to this thread while it waits. Without this, two threads sending
    // to each other would both wait forever.
    DeliverSent(tid);
    std::unique_lock<std::mutex> lock(g_lock);
    if (item->done) return item->result;
    // The window was destroyed before it answered. The item may still be in the queue, where the
    // shared pointer keeps it alive.
    if (!FindWindowLocked(hwnd)) return 0;
    // The short limit covers changes that come without a notification, such as an erased window
    // record, and items that arrived between DeliverSent and taking the lock.
    g_queueCond.wait_for(lock, std::chrono::milliseconds(20));
    if (item->done) return item->result;
  }
}

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return SendMessageW(hwnd, msg, wParam, lParam); }

BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg) {
  if (!msg) return FALSE;
  // The order counts: close requests and real events are turned into messages first, sent messages
  // are run next, and then the queue is searched, so one call can already return what has just
  // arrived.
  PollHeadlessClose();
  DWORD tid = GetCurrentThreadId();
  RealPump(tid);
  DeliverSent(tid);
  return TakeMessage(tid, msg, hwnd, filterMin, filterMax, (removeMsg & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg) {
  return PeekMessageW(msg, hwnd, filterMin, filterMax, removeMsg);
}

BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  // An error is -1, not FALSE, so a loop that tests for non-zero alone goes on; careful callers
  // test for a value above 0.
  if (!msg || (hwnd && hwnd != reinterpret_cast<HWND>(-1) && !IsWindow(hwnd))) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return -1;
  }
  DWORD tid = GetCurrentThreadId();
  for (;;) {
    PollHeadlessClose();
    RealPump(tid);
    DeliverSent(tid);
    // FALSE is kept for WM_QUIT, which is what ends the usual message loop.
    if (TakeMessage(tid, msg, hwnd, filterMin, filterMax, true)) return msg->message == WM_QUIT ? FALSE : TRUE;
    std::unique_lock<std::mutex> lock(g_lock);
    // The queue is looked at again under the lock that the wait releases. A message posted after
    // TakeMessage is seen here and not slept through.
    auto& q = g_queues[tid];
    if (q.posted.empty() && q.sent.empty() && !q.quit)
      g_queueCond.wait_for(lock, QueueWait());  // wakes for the close request too
  }
}

BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  return GetMessageW(msg, hwnd, filterMin, filterMax);
}

BOOL TranslateMessage(const MSG* msg) {
  // Works on key presses alone. The character is posted as a separate message, and the key message
  // itself is left unchanged.
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  int vk = static_cast<int>(msg->wParam & 0xFF);
  // Letters are upper case when exactly one of Shift and Caps Lock is on, so the two together give
  // lower case. Both states follow the messages already taken, which fits the key message being
  // translated.
  bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  bool caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
  int ch = 0;
  if (InRealWindow(msg->hwnd)) {
    // The window system's text events carry the printable characters of a real window; keys
    // make only the control characters.
    const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    // Enter gives 13 from its key code, and Ctrl+C gives 'C' - 'A' + 1 = 3.
    if (vk == VK_BACK || vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE)
      ch = vk;
    else if (ctrl && vk >= 'A' && vk <= 'Z')
      ch = vk - 'A' + 1;
  } else if (vk >= 'A' && vk <= 'Z')
    ch = (shift != caps) ? vk : vk - 'A' + 'a';
  else if (vk >= '0' && vk <= '9' && !shift)
    ch = vk;
  else if (vk == VK_SPACE || vk == VK_RETURN || vk == VK_BACK || vk == VK_TAB || vk == VK_ESCAPE)
    ch = vk;
  else if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9)
    ch = '0' + (vk - VK_NUMPAD0);
  // Keys without a character, such as arrows, still return TRUE: the message was a key press, it
  // just has nothing to post.
  if (!ch) return TRUE;
  // The kind of key message carries over, so a letter typed with Alt arrives as WM_SYSCHAR and is
  // not taken for text.
  UINT charMsg = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
  if (msg->hwnd)
    PostMessageW(msg->hwnd, charMsg, static_cast<WPARAM>(ch), msg->lParam);
  else
    PostThreadMessageW(GetCurrentThreadId(), charMsg, static_cast<WPARAM>(ch), msg->lParam);
  return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg) {
  // A thread message has no window and so no procedure to receive it.
  if (!msg || !msg->hwnd) return 0;
  return CallProc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT DispatchMessageA(const MSG* msg) { return DispatchMessageW(msg); }

void PostQuitMessage(int exitCode) {
  std::lock_guard<std::mutex> lock(g_lock);
  auto& q = g_queues[GetCurrentThreadId()];
  // Sets the flag and returns; messages already posted are still handed out first to an unfiltered
  // loop.
  q.quit = true;
  q.quitCode = exitCode;
  g_queueCond.notify_all();
}

BOOL WaitMessage() {
  DWORD tid = GetCurrentThreadId();
  for (;;) {
    PollHeadlessClose();
    RealPump(tid);
    DeliverSent(tid);
    std::unique_lock<std::mutex> lock(g_lock);
    auto& q = g_queues[tid];
    // Returns while leaving the message in the queue. Sent messages are run inside the loop and do
    // not end the wait.
    if (!q.posted.empty() || q.quit) return TRUE;
    g_queueCond.wait_for(lock, QueueWait());
  }
}

DWORD GetMessageTime() {
  std::lock_guard<std::mutex> lock(g_lock);
  return g_queues[GetCurrentThreadId()].lastTime;
}

DWORD GetQueueStatus(UINT) {
  std::lock_guard<std::mutex> lock(g_lock);
  auto& q = g_queues[GetCurrentThreadId()];
  // Tells just whether something is posted. The kinds of message asked for are ignored, and sent
  // messages and a pending quit are not counted.
  return q.posted.empty() ? 0 : 0x00FF00FFu;
}

// ---- keys and cursor

SHORT GetKeyState(int virtualKey) {
  if (virtualKey < 0 || virtualKey > 255) return 0;
  // The cast turns bit 0x8000 into the sign, so a held key gives a negative number. Bit 1 tells
  // whether a key such as Caps Lock is on.
  return static_cast<SHORT>(g_keys[virtualKey].load());
}

SHORT GetAsyncKeyState(int virtualKey) {
  if (virtualKey < 0 || virtualKey > 255) return 0;
  // This table is also written when input arrives, ahead of the queue, so it can show a key as
  // down before the thread has taken the message.
  return static_cast<SHORT>(g_asyncKeys[virtualKey].load() & 0x8000);
}

BOOL GetKeyboardState(BYTE* keyState) {
  if (!keyState) return FALSE;
  for (int i = 0; i < 256; ++i) {
    uint16_t k = g_keys[i].load();
    // Packs the two bits into one byte: 0x8001, held and toggled on, becomes 0x81.
    keyState[i] = static_cast<BYTE>(((k & 0x8000) ? 0x80 : 0) | (k & 1));
  }
  return TRUE;
}

BOOL GetCursorPos(LPPOINT pt) {
  if (!pt) return FALSE;
  std::lock_guard<std::mutex> lock(g_lock);
  *pt = g_cursorPos;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  const RECT screen = Monitor().screen;
  POINT at;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    RECT r = g_clipped ? g_clip : screen;
    // The right and bottom edges lie outside, so x = 5000 on a 1920 wide screen gives 1919. The
    // inner max keeps the upper limit from falling below the lower one for an empty rectangle,
    // which std::clamp does not allow.
    g_cursorPos = POINT{std::clamp<LONG>(x, r.left, std::max(r.left, r.right - 1)),
                        std::clamp<LONG>(y, r.top, std::max(r.top, r.bottom - 1))};
    at = g_cursorPos;
  }
  RealWarpCursor(at);
  return TRUE;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track) {
  if (!track || track->cbSize < sizeof(TRACKMOUSEEVENT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(g_lock);
  Window* w = FindWindowLocked(track->hwndTrack);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Arms one notification, or disarms it when TME_CANCEL is given. MouseLeave posts WM_MOUSELEAVE
  // and clears the mark, so a window that wants the next one has to ask again.
  if (track->dwFlags & TME_LEAVE) w->trackLeave = (track->dwFlags & TME_CANCEL) == 0;
  return TRUE;
}

BOOL ClipCursor(const RECT* rect) {
  const RECT screen = Monitor().screen;
  RealClipCursor(rect);
  std::lock_guard<std::mutex> lock(g_lock);
  if (!rect) {
    g_clipped = false;
    return TRUE;
  }
  // The clip rectangle is cut to the screen, so a larger one cannot let the cursor leave it.
  g_clip = RECT{std::max(rect->left, screen.left), std::max(rect->top, screen.top),
                std::min(rect->right, screen.right), std::min(rect->bottom, screen.bottom)};
  g_clipped = true;
  // The cursor is pulled inside at once and not at its next move.
  g_cursorPos.x = std::clamp<LONG>(g_cursorPos.x, g_clip.left, std::max(g_clip.left, g_clip.right - 1));
  g_cursorPos.y = std::clamp<LONG>(g_cursorPos.y, g_clip.top, std::max(g_clip.top, g_clip.bottom - 1));
  return TRUE;
}

BOOL GetClipCursor(LPRECT rect) {
  if (!rect) return FALSE;
  const RECT screen = Monitor().screen;
  std::lock_guard<std::mutex> lock(g_lock);
  *rect = g_clipped ? g_clip : screen;
  return TRUE;
}

UINT GetDoubleClickTime() { return 500; }

namespace {

std::map<uintptr_t, std::string>& KeyboardLayouts() {
  // Created at first use. The map has no lock of its own; its callers hold g_lock.
  static std::map<uintptr_t, std::string> layouts;
  return layouts;
}

}  // namespace

UINT ImmGetDescriptionA(HKL layout, LPSTR text, UINT size) {
  std::lock_guard<std::mutex> lock(g_lock);
  auto it = KeyboardLayouts().find(reinterpret_cast<uintptr_t>(layout));
  if (it == KeyboardLayouts().end()) {
    // An unknown layout empties the buffer and returns 0.
    if (text && size > 0) text[0] = '\0';
    return 0;
  }
  const std::string& d = it->second;
  // Without a buffer the call answers with the length needed, the final zero not counted.
  if (!text || size == 0) return static_cast<UINT>(d.size());
  const size_t n = std::min<size_t>(d.size(), size - 1);
  std::memcpy(text, d.data(), n);
  text[n] = '\0';
  return static_cast<UINT>(n);
}

BOOL IsWindowUnicode(HWND hwnd) {
  std::lock_guard<std::mutex> lock(g_lock);
  Window* w = FindWindowLocked(hwnd);
  return w && w->unicode;
}

HWND SetCapture(HWND hwnd) {
  HWND old;
  bool on;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    old = g_capture;
    // Setting capture to an unknown or null window releases it, and the real capture follows that
    // outcome.
    g_capture = FindWindowLocked(hwnd) ? hwnd : nullptr;
    on = g_capture != nullptr;
  }
  RealCapture(on);
  return old;
}

BOOL ReleaseCapture() {
  {
    std::lock_guard<std::mutex> lock(g_lock);
    // Without a capture there is nothing to release, and the real window system is not called.
    if (!g_capture) return TRUE;
    g_capture = nullptr;
  }
  RealCapture(false);
  return TRUE;
}

HWND GetCapture() {
  std::lock_guard<std::mutex> lock(g_lock);
  return g_capture;
}

int ShowCursor(BOOL show) {
  platform::detail::RecordCursorCall(show ? "ShowCursor(1)" : "ShowCursor(0)");
  int count;
  HCURSOR cursor;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    // A counter, not a switch: from 0 one hide gives -1 and the cursor disappears, and after two
    // hides it takes two shows to bring it back.
    count = show ? ++g_cursorCount : --g_cursorCount;
    cursor = g_cursor;
  }
  RealCursor(cursor, count >= 0);
  return count;
}

HCURSOR SetCursor(HCURSOR cursor) {
  platform::detail::RecordCursorCall("SetCursor(" + std::to_string(platform::test::CursorId(cursor)) + ")");
  HCURSOR old;
  bool shown;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    old = g_cursor;
    g_cursor = cursor;
    shown = g_cursorCount >= 0;
  }
  // The default WM_SETCURSOR handling sets the same cursor again and again, so an unchanged one is
  // not passed on. The drawing state was read under the lock together with the change.
  if (old != cursor) RealCursor(cursor, shown);
  return old;
}

ULONG_PTR SetClassLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  // Recorded before the window is checked, so a failed call appears in the record too.
  if (index == GCLP_HCURSOR)
    platform::detail::RecordCursorCall(
        "SetClassLongPtrA(" + std::to_string(platform::test::CursorId(reinterpret_cast<HCURSOR>(value))) + ")");
  std::lock_guard<std::mutex> lock(g_lock);
  Window* w = FindWindowLocked(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  auto it = g_classes.find(Lower(w->className));
  if (it == g_classes.end() || index != GCLP_HCURSOR) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  const ULONG_PTR old = reinterpret_cast<ULONG_PTR>(it->second.cursor);
  // The cursor belongs to the class, so the change reaches each window of that class the next time
  // its default procedure handles WM_SETCURSOR.
  it->second.cursor = reinterpret_cast<HCURSOR>(value);
  return old;
}

ULONG_PTR GetClassLongPtrA(HWND hwnd, int index) {
  std::lock_guard<std::mutex> lock(g_lock);
  Window* w = FindWindowLocked(hwnd);
  if (!w) return 0;
  auto it = g_classes.find(Lower(w->className));
  if (it == g_classes.end() || index != GCLP_HCURSOR) return 0;
  return reinterpret_cast<ULONG_PTR>(it->second.cursor);
}

HCURSOR GetCursor() {
  std::lock_guard<std::mutex> lock(g_lock);
  return g_cursor;
}

// Icons, cursors and brushes from resources are placeholders: distinct non-null handles.
HICON LoadIconW(HINSTANCE, LPCWSTR name) {
  // A numbered resource gets a handle from its number: 100 gives 0x00030000 + 400 = 0x00030190.
  // Resources given by text name share the one made from 0xFFFF.
  uintptr_t id = IS_INTRESOURCE(name) ? reinterpret_cast<uintptr_t>(name) : 0xFFFF;
  return reinterpret_cast<HICON>(0x00030000 + id * 4);
}
HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) { return LoadIconW(instance, name); }
HBRUSH GetSysColorBrush(int index) { return reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(0x00040000 + index * 4)); }

// ---- monitor

int GetSystemMetrics(int index) {
  const MonitorRects m = Monitor();
  const LONG screenW = m.screen.right - m.screen.left, screenH = m.screen.bottom - m.screen.top;
  const LONG workW = m.work.right - m.work.left, workH = m.work.bottom - m.work.top;
  switch (index) {
    case SM_CXSCREEN: return screenW;
    case SM_CYSCREEN: return screenH;
    case SM_CXFULLSCREEN: return workW;
    // A maximized window's client height: 1040 - 23 = 1017 on the simulated monitor, the same
    // value ClientRectOf gives for a thick frame with caption.
    case SM_CYFULLSCREEN: return workH - kCaption;
    // The work area plus 8 pixels of frame on both sides, 1936 on the simulated monitor, which
    // matches MaximizedRect for a thick frame.
    case SM_CXMAXIMIZED: return workW + 2 * (kSizeFrame + kPaddedBorder);
    case SM_CYMAXIMIZED: return workH + 2 * (kSizeFrame + kPaddedBorder);
    case SM_CYCAPTION: return kCaption;
    case SM_CXBORDER:
    case SM_CYBORDER: return kBorder;
    case SM_CXFIXEDFRAME:
    case SM_CYFIXEDFRAME: return kFixedFrame;
    case SM_CXSIZEFRAME:
    case SM_CYSIZEFRAME: return kSizeFrame;
    case SM_CXPADDEDBORDER: return kPaddedBorder;
    case SM_CYMENU: return kMenu;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return 17;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_CMONITORS: return 1;
    default: return 0;
  }
}

BOOL SystemParametersInfoW(UINT action, UINT, PVOID pvParam, UINT) {
  // The work area is the one setting answered; other actions fail with an error, so callers fall
  // back on their own defaults.
  if (action == SPI_GETWORKAREA && pvParam) {
    *static_cast<RECT*>(pvParam) = Monitor().work;
    return TRUE;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

BOOL SystemParametersInfoA(UINT action, UINT uiParam, PVOID pvParam, UINT winIni) {
  return SystemParametersInfoW(action, uiParam, pvParam, winIni);
}

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags) {
  RECT r{};
  // For an unknown window the flag decides between null and the one monitor there is.
  if (!GetWindowRect(hwnd, &r)) return flags == MONITOR_DEFAULTTONULL ? nullptr : kMonitor;
  return MonitorFromRect(&r, flags);
}

HMONITOR MonitorFromRect(const RECT* rect, DWORD flags) {
  if (!rect) return nullptr;
  const RECT screen = Monitor().screen;
  // Edges that merely touch do not overlap: a window whose left edge is at 1920 lies outside a
  // screen that ends at 1920.
  bool overlaps = rect->left < screen.right && rect->right > screen.left && rect->top < screen.bottom &&
                  rect->bottom > screen.top;
  return overlaps || flags != MONITOR_DEFAULTTONULL ? kMonitor : nullptr;
}

HMONITOR MonitorFromPoint(POINT pt, DWORD flags) {
  // A point is tested as a rectangle of one pixel, since an empty one on the screen's left or top
  // edge would not overlap it.
  RECT r{pt.x, pt.y, pt.x + 1, pt.y + 1};
  return MonitorFromRect(&r, flags);
}

BOOL GetMonitorInfoW(HMONITOR monitor, LPMONITORINFO info) {
  // A larger structure is accepted as well, because the extended form begins with the same fields.
  if (monitor != kMonitor || !info || info->cbSize < sizeof(MONITORINFO)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const MonitorRects m = Monitor();
  info->rcMonitor = m.screen;
  info->rcWork = m.work;
  info->dwFlags = MONITORINFOF_PRIMARY;
  return TRUE;
}

BOOL GetMonitorInfoA(HMONITOR monitor, LPMONITORINFO info) { return GetMonitorInfoW(monitor, info); }

namespace {
struct Mode {
  DWORD w, h;
};
const Mode kModes[] = {{800, 600},   {1024, 768}, {1280, 720},  {1280, 800},
                       {1280, 1024}, {1366, 768}, {1600, 900},  {1920, 1080}};
// One template serves the narrow and wide DEVMODE, whose fields used here have the same names.
template <class DM>
BOOL FillMode(DWORD modeNum, DM* mode) {
  if (!mode) return FALSE;
  const RECT screen = Monitor().screen;
  Mode m{static_cast<DWORD>(screen.right - screen.left), static_cast<DWORD>(screen.bottom - screen.top)};
  // The two special numbers ask for the present mode, which is the monitor's size. Other numbers
  // index the list.
  if (modeNum != ENUM_CURRENT_SETTINGS && modeNum != ENUM_REGISTRY_SETTINGS) {
    // Index 8 is past the end, and this FALSE is what stops a caller that counts upward until the
    // call fails.
    if (modeNum >= sizeof kModes / sizeof kModes[0]) return FALSE;
    m = kModes[modeNum];
  }
  mode->dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
  mode->dmBitsPerPel = 32;
  mode->dmPelsWidth = m.w;
  mode->dmPelsHeight = m.h;
  mode->dmDisplayFrequency = 60;
  mode->dmDisplayFlags = 0;
  return TRUE;
}
template <class DM>
LONG CheckMode(DM* mode) {
  if (!mode) return DISP_CHANGE_SUCCESSFUL;  // back to the stored mode
  // Just width and height are compared; colour depth and refresh rate in the request are not
  // looked at.
  for (const Mode& m : kModes)
    if (m.w == mode->dmPelsWidth && m.h == mode->dmPelsHeight) return DISP_CHANGE_SUCCESSFUL;
  return DISP_CHANGE_BADMODE;
}
}  // namespace

BOOL EnumDisplaySettingsA(LPCSTR, DWORD modeNum, DEVMODEA* mode) { return FillMode(modeNum, mode); }
BOOL EnumDisplaySettingsW(LPCWSTR, DWORD modeNum, DEVMODEW* mode) { return FillMode(modeNum, mode); }
// The simulated monitor keeps its geometry; a mode change is only validated.
LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD) { return CheckMode(mode); }
LONG ChangeDisplaySettingsW(DEVMODEW* mode, DWORD) { return CheckMode(mode); }

// A fixed handle without a record, below the range that windows get, so IsWindow says FALSE for
// it.
HWND GetDesktopWindow() { return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x00010010)); }

// ---- seams

namespace platform::test {

int CursorShowCount() {
  std::lock_guard<std::mutex> lock(g_lock);
  return g_cursorCount;
}

void ResetWindowSystem() {
  // The handles are copied first, since DestroyWindow takes g_lock and erases records, neither of
  // which may happen inside a loop over the map.
  std::vector<HWND> top;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    for (auto& [k, w] : g_windows)
      if (!w.parent && !w.destroying) top.push_back(ToHwnd(k));
  }
  // Goes through the ordinary path, so procedures get their destroy messages and can free what
  // they own before the tables are cleared.
  for (HWND h : top) DestroyWindow(h);
  std::lock_guard<std::mutex> lock(g_lock);
  g_windows.clear();
  g_classes.clear();
  g_queues.clear();
  g_focus = g_active = g_capture = nullptr;
  g_appActive = false;
  g_cursor = nullptr;
  g_cursorCount = 0;
  g_cursorPos = POINT{kScreenW / 2, kScreenH / 2};
  g_clipped = false;
  g_closeRequested = false;
  g_signalCount = 0;
  g_signalsSeen = 0;
  for (auto& k : g_keys) k = 0;
  for (auto& k : g_asyncKeys) k = 0;
}

void SetKeyState(int virtualKey, bool down, bool toggled) {
  if (virtualKey < 0 || virtualKey > 255) return;
  // Sets both bits as given, without the flip on press that SetKeyDown makes, so a test can put a
  // key into a chosen state directly.
  g_keys[virtualKey] = static_cast<uint16_t>((down ? 0x8000 : 0) | (toggled ? 1 : 0));
  g_asyncKeys[virtualKey] = down ? 0x8000 : 0;
}

void SetKeyboardLayoutDescription(HKL layout, const std::string& description) {
  std::lock_guard<std::mutex> lock(g_lock);
  KeyboardLayouts()[reinterpret_cast<uintptr_t>(layout)] = description;
}

void ClearKeyboardLayouts() {
  std::lock_guard<std::mutex> lock(g_lock);
  KeyboardLayouts().clear();
}

void ResetKeyState() {
  for (auto& k : g_keys) k = 0;
  for (auto& k : g_asyncKeys) k = 0;
}

BOOL InjectMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The asynchronous state changes at once, as with a physical key, while GetKeyState follows when
  // the thread takes the message.
  if (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) g_asyncKeys[wParam & 0xFF] = 0x8000;
  if (msg == WM_KEYUP || msg == WM_SYSKEYUP) g_asyncKeys[wParam & 0xFF] = 0;
  if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST && hwnd) {
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // The cursor is moved before the message is posted, because MakeMsg stamps the message with
    // the present cursor position. SetCursorPos may hold the point inside the screen or the clip
    // rectangle.
    if (ClientToScreen(hwnd, &pt)) SetCursorPos(pt.x, pt.y);
  }
  return PostMessageW(hwnd, msg, wParam, lParam);
}

void RequestHeadlessClose() { g_closeRequested = true; }

void SetHeadlessSeconds(double seconds) {
  // Must come first: the one-time setup may read a deadline from the environment, and run later it
  // would replace the one set here.
  StartHeadless();
  // Zero or less removes the deadline.
  g_closeDeadline = seconds > 0 ? RealMs() + static_cast<uint64_t>(seconds * 1000.0) : 0;
}

std::vector<HWND> TopLevelWindows() {
  std::lock_guard<std::mutex> lock(g_lock);
  std::vector<HWND> r;
  for (auto& [k, w] : g_windows)
    if (!w.parent && !w.destroying) r.push_back(ToHwnd(k));
  return r;
}

bool MouseLeave(HWND hwnd) {
  std::lock_guard<std::mutex> lock(g_lock);
  Window* w = FindWindowLocked(hwnd);
  if (!w || !w->trackLeave) return false;
  // Cleared before posting, which makes the request good for one WM_MOUSELEAVE; another call
  // without a new TrackMouseEvent returns false.
  w->trackLeave = false;
  PostLocked(w->threadId, MakeMsg(hwnd, WM_MOUSELEAVE, 0, 0));
  return true;
}

int FlashCount(HWND hwnd) {
  std::lock_guard<std::mutex> lock(g_lock);
  Window* w = FindWindowLocked(hwnd);
  return w ? w->flashes : 0;
}

}  // namespace platform::test

HWND FindWindowExA(HWND parent, HWND childAfter, LPCSTR className, LPCSTR windowName) {
  std::u16string cls = className ? platform::GbkToUtf16(className) : std::u16string();
  std::u16string name = windowName ? platform::GbkToUtf16(windowName) : std::u16string();
  return FindWindowExW(parent, childAfter, className ? cls.c_str() : nullptr, windowName ? name.c_str() : nullptr);
}

// ---- what the real windows and the input translation ask of the records

namespace platform::detail {

// A copy of what the real windows need, taken under one lock so that position, size and state
// belong together. The caller uses it after the lock is gone.
bool GetWindowFacts(HWND hwnd, WindowFacts& out) {
  std::lock_guard<std::mutex> lock(g_lock);
  Window* w = FindWindowLocked(hwnd);
  if (!w) return false;
  const Insets in = FrameOf(w->style, w->exStyle, false);
  const RECT client = ClientRectOf(*w);
  out.threadId = w->threadId;
  out.clientOrigin = POINT{w->rect.left + in.left, w->rect.top + in.top};
  out.clientSize = SIZE{client.right, client.bottom};
  auto it = g_classes.find(Lower(w->className));
  out.classStyle = it == g_classes.end() ? 0 : it->second.style;
  out.minimized = w->show == ShowState::Minimized;
  out.maximized = w->show == ShowState::Maximized;
  return true;
}

// The opposite of FollowRecord: the real window was moved or resized and the record follows. The
// position and size given are those of the client area.
void ApplyRealGeometry(HWND hwnd, POINT origin, SIZE size) {
  bool moved = false, sized = false;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    Window* w = FindWindowLocked(hwnd);
    // A minimized record keeps its parked rectangle, whatever the real window reports.
    if (!w || w->show == ShowState::Minimized) return;
    const Insets in = FrameOf(w->style, w->exStyle, false);
    const RECT client = ClientRectOf(*w);
    moved = w->rect.left + in.left != origin.x || w->rect.top + in.top != origin.y;
    sized = client.right != size.cx || client.bottom != size.cy;
    // A change that started in the record and comes back from the real window matches already, so
    // it ends here and does not send the messages a second time.
    if (!moved && !sized) return;
    // Adds the frame around the client area: an origin of 100,100 and a size of 800 by 600 with a
    // thick frame and caption give 92,69 to 908,708.
    w->rect.left = origin.x - in.left;
    w->rect.top = origin.y - in.top;
    w->rect.right = origin.x + size.cx + in.right;
    w->rect.bottom = origin.y + size.cy + in.bottom;
    if (w->show == ShowState::Normal) w->normalRect = w->rect;
  }
  if (moved) CallProc(hwnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
  if (sized) SendSize(hwnd);
}

void PostInput(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, POINT screenPt) {
  std::lock_guard<std::mutex> lock(g_lock);
  // Set before MakeMsg, which copies it into the message, and set even when the window is gone. It
  // is written directly, not through SetCursorPos, which would move the real cursor back.
  g_cursorPos = screenPt;
  Window* w = FindWindowLocked(hwnd);
  if (!w || w->destroying) return;
  PostLocked(w->threadId, MakeMsg(hwnd, msg, wParam, lParam));
}

void SetAsyncKey(int virtualKey, bool down) {
  // Key code 0 names no key and is left out here, as in the functions that follow.
  if (virtualKey > 0 && virtualKey < 256) g_asyncKeys[virtualKey] = down ? 0x8000 : 0;
}
bool AsyncKeyDown(int virtualKey) {
  return virtualKey > 0 && virtualKey < 256 && (g_asyncKeys[virtualKey].load() & 0x8000) != 0;
}
bool KeyToggled(int virtualKey) { return virtualKey > 0 && virtualKey < 256 && (g_keys[virtualKey].load() & 1) != 0; }
void SetKeyToggled(int virtualKey, bool toggled) {
  if (virtualKey <= 0 || virtualKey >= 256) return;
  const uint16_t k = g_keys[virtualKey].load();
  // Keeps the down bit and replaces the toggle, for example to bring Caps Lock in line with the
  // real keyboard.
  g_keys[virtualKey] = static_cast<uint16_t>((k & 0x8000) | (toggled ? 1 : 0));
}

LRESULT CallWindow(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return CallProc(hwnd, msg, wParam, lParam); }

HWND TopLevelWindow(HWND hwnd) { return TopLevelOf(hwnd); }

HWND KeyboardTarget(HWND hwnd) {
  const HWND focus = GetFocus();
  // Key events arrive for the top-level window. A focused child inside it gets them; a focus in
  // some other window is ignored.
  return focus && TopLevelOf(focus) == hwnd ? focus : hwnd;
}

void RealFocus(HWND hwnd, bool gained) {
  bool was;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    was = g_appActive;
    // Remembered so that moving between two windows of the application does not send
    // WM_ACTIVATEAPP again while it already has the keyboard.
    g_appActive = gained;
  }
  if (gained) {
    if (!was) CallProc(hwnd, WM_ACTIVATEAPP, TRUE, 0);
    Activate(hwnd);
    const HWND focus = GetFocus();
    // Activation may have given the focus to a child of this window, and that choice stays. The
    // window itself takes it when the focus is nowhere or elsewhere.
    if (!focus || TopLevelOf(focus) != hwnd) SetFocus(hwnd);
    return;
  }
  // A loss without an earlier gain, or a second one in a row, sends nothing.
  if (!was) return;
  if (GetActiveWindow() == hwnd) Activate(nullptr);
  CallProc(hwnd, WM_ACTIVATEAPP, FALSE, 0);
  const HWND focus = GetFocus();
  // The focus is taken away just when it lies in the window that lost the keyboard; a focus in
  // another top-level window is left alone.
  if (focus && TopLevelOf(focus) == hwnd) SetFocus(nullptr);
}

void RealMouseLeft(HWND hwnd) { platform::test::MouseLeave(hwnd); }

}  // namespace platform::detail
