/*
 * Takes over a window's procedure and turns its messages into queued input events. WindowProc
 * hands each message to Handle, which asks the listeners first and then queues an event; what
 * stays unanswered goes on to the previous procedure. Events are written to one queue while the
 * other is read, and SwapQueues exchanges the two. The previous procedure, the double-click time
 * and the position of the last left release are static, not members.
 */
#include "engine/modules/GeInputModule.h"

#include <windows.h>

#include <string>

#include "engine/util/GeCodePage.h"

namespace {

// Must not be 0: a full queue grows by doubling its size.
constexpr size_t kInitialQueueSize = 32;
constexpr UINT kMinDoubleClickMs = 50;
constexpr UINT kMaxDoubleClickMs = 500;

WNDPROC g_previousProc = nullptr;
UINT g_doubleClickMs = 200;
LPARAM g_lastLeftUpPosition = 0;

// GetKeyState follows the messages the thread has taken, so the modifiers fit the event being
// handled and not the moment it is read.
uint8_t Modifiers() {
  uint8_t m = 0;
  if (GetKeyState(VK_SHIFT) & 0x8000) m |= GE_MOD_SHIFT;
  if (GetKeyState(VK_CONTROL) & 0x8000) m |= GE_MOD_CTRL;
  if (GetKeyState(VK_MENU) & 0x8000) m |= GE_MOD_ALT;
  return m;
}

// The cast keeps the sign: during a captured drag the mouse can be left of or above the client
// area, and 0xFFFF then means -1.
int16_t LowX(LPARAM l) { return static_cast<int16_t>(LOWORD(l)); }
int16_t HighY(LPARAM l) { return static_cast<int16_t>(HIWORD(l)); }

void ConfineCursor(HWND hwnd) {
  RECT r{};
  GetClientRect(hwnd, &r);
  // ClipCursor wants screen coordinates while GetClientRect gives client ones, so both corners are
  // converted.
  POINT tl{r.left, r.top}, br{r.right, r.bottom};
  ClientToScreen(hwnd, &tl);
  ClientToScreen(hwnd, &br);
  const RECT screen{tl.x, tl.y, br.x, br.y};
  ClipCursor(&screen);
}

}  // namespace

GeInputModuleImpl::GeInputModuleImpl() : m_queueA(kInitialQueueSize), m_queueB(kInitialQueueSize) {}

GeInputModuleImpl::~GeInputModuleImpl() {
  for (IInputListenner* l : m_listeners) delete l;
  m_listeners.clear();
  if (m_window) {
    const LONG_PTR proc = reinterpret_cast<LONG_PTR>(g_previousProc ? g_previousProc : &DefWindowProcW);
    if (IsWindowUnicode(m_window)) {
      SetWindowLongPtrW(m_window, GWLP_WNDPROC, proc);
    } else {
      SetWindowLongPtrA(m_window, GWLP_WNDPROC, proc);
    }
  }
  g_previousProc = nullptr;
}

bool GeInputModuleImpl::Init(HWND window) {
  m_window = window;
  if (window) {
    const LONG_PTR mine = reinterpret_cast<LONG_PTR>(&GeInputModuleImpl::WindowProc);
    // The W or A call must match the window's kind, because it also decides in which character set
    // the window gets its text messages.
    const LONG_PTR previous =
        IsWindowUnicode(window) ? SetWindowLongPtrW(window, GWLP_WNDPROC, mine) : SetWindowLongPtrA(window, GWLP_WNDPROC, mine);
    // A second Init on the same window gets our own procedure back; storing it would make
    // WindowProc call itself without end.
    if (previous != mine) g_previousProc = reinterpret_cast<WNDPROC>(previous);
  }
  if (m_outside) {
    m_outside = 0;
    QueueFlag(GE_INPUT_MOUSE_PRESENCE, 0);
  }
  UINT t = GetDoubleClickTime();
  // Kept within 50 to 500 ms: a system setting of 900 gives 500.
  g_doubleClickMs = t < kMinDoubleClickMs ? kMinDoubleClickMs : (t > kMaxDoubleClickMs ? kMaxDoubleClickMs : t);
  return true;
}

void GeInputModuleImpl::ClipCursorToClient() {
  if (m_window) ConfineCursor(m_window);
}

uint32_t GeInputModuleImpl::GetDoubleClickMs() { return g_doubleClickMs; }

// Takes ownership: the destructor deletes each listener, so pass one made with new and add it only
// once. Listeners are asked in the order they were added.
void GeInputModuleImpl::AddListener(IInputListenner* listener) {
  if (listener) m_listeners.push_back(listener);
}

// While A is read, new events go to B. The swap sets A's count to 0, dropping what was left
// unread, and makes B readable; the vectors keep their size for reuse.
void GeInputModuleImpl::SwapQueues() {
  if (m_readB) {
    m_countB = 0;
    m_readB = 0;
  } else {
    m_countA = 0;
    m_readB = 1;
  }
}

// A close request is the window's, not input to the interface: it outlives a clear.
void GeInputModuleImpl::ClearQueues() {
  const auto keepCloses = [](std::vector<GeInputEvent>& q, uint32_t& count) {
    uint32_t kept = 0;
    // Compacts in place: kept never passes i, so no event is overwritten before it is looked at.
    // Key, close, move, close leaves the two closes in order.
    for (uint32_t i = 0; i < count; ++i)
      if (q[i].kind == GE_INPUT_CLOSE) q[kept++] = q[i];
    count = kept;
  };
  keepCloses(m_queueA, m_countA);
  keepCloses(m_queueB, m_countB);
}

uint32_t GeInputModuleImpl::GetEventCount() { return m_readB ? m_countB : m_countA; }

// The pointer leads into the queue being read, which QueueEvent does not touch; it should not be
// kept past SwapQueues or ClearQueues.
GeInputEvent* GeInputModuleImpl::GetEvent(uint32_t index) {
  if (index >= GetEventCount()) return nullptr;
  return m_readB ? &m_queueB[index] : &m_queueA[index];
}

void GeInputModuleImpl::QueueEvent(const GeInputEvent& e) {
  std::vector<GeInputEvent>& q = m_readB ? m_queueA : m_queueB;
  uint32_t& count = m_readB ? m_countA : m_countB;
  // The count is separate from the vector's size, so slots are reused; the 33rd event of a new
  // queue grows it from 32 to 64.
  if (count >= q.size()) q.resize(q.size() * 2);
  q[count] = e;
  q[count].handled = 0;
  ++count;
}

void GeInputModuleImpl::QueueFlag(int32_t kind, uint8_t flag) {
  GeInputEvent e;
  e.kind = kind;
  e.body.flag = flag;
  QueueEvent(e);
}

void GeInputModuleImpl::QueueButton(int32_t button, int32_t action, int16_t x, int16_t y) {
  GeInputEvent e;
  e.kind = GE_INPUT_MOUSE_BUTTON;
  e.body.button = GeMouseButtonBody{Modifiers(), action, button, x, y};
  QueueEvent(e);
}

void GeInputModuleImpl::QueueCharacter(int32_t code) {
  GeInputEvent e;
  e.kind = GE_INPUT_KEY;
  e.body.key = GeKeyBody{Modifiers(), GE_ACTION_CHAR, 0, code};
  QueueEvent(e);
}

void GeInputModuleImpl::ButtonDown(HWND hwnd, int32_t button, LPARAM lParam) {
  // Capture lets the release reach this window even when the button is let go outside it.
  SetCapture(hwnd);
  if (m_clip) ConfineCursor(hwnd);
  SetFocus(hwnd);
  QueueButton(button, GE_ACTION_DOWN, LowX(lParam), HighY(lParam));
}

void GeInputModuleImpl::ButtonUp(int32_t button, LPARAM lParam) {
  ReleaseCapture();
  if (m_clip) ClipCursor(nullptr);
  QueueButton(button, GE_ACTION_UP, LowX(lParam), HighY(lParam));
}

// Used when a real release may never arrive. Both ups are queued at 0,0 whether or not a button
// was down, so readers must accept an up without a down.
void GeInputModuleImpl::ReleaseButtons() {
  ReleaseCapture();
  if (m_clip) ClipCursor(nullptr);
  QueueButton(GE_BUTTON_LEFT, GE_ACTION_UP, 0, 0);
  ReleaseCapture();
  if (m_clip) ClipCursor(nullptr);
  QueueButton(GE_BUTTON_RIGHT, GE_ACTION_UP, 0, 0);
}

LRESULT CALLBACK GeInputModuleImpl::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The window can outlive the module; with no instance, messages go straight to the previous or
  // default procedure.
  GeInputModuleImpl* self = Peek();
  bool answered = false;
  LRESULT result = 0;
  if (self) result = self->Handle(hwnd, message, wParam, lParam, answered);
  if (answered) return result;
  if (g_previousProc) return CallWindowProcW(g_previousProc, hwnd, message, wParam, lParam);
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT GeInputModuleImpl::Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool& answered) {
  bool consumed = false;
  for (IInputListenner* l : m_listeners) {
    if (l->HandleMessage(message, wParam, lParam)) {
      consumed = true;
      break;
    }
  }
  // Releases always reach the queue, so a consumed drag still ends.
  if (consumed && message != WM_LBUTTONUP && message != WM_RBUTTONUP) return 0;
  answered = true;
  switch (message) {
    case WM_ACTIVATE: {
      ReleaseButtons();
      // The high word is nonzero for a minimised window, so activation in that state is reported
      // as 0.
      QueueFlag(GE_INPUT_ACTIVATE, LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0 ? 1 : 0);
      return 0;
    }
    case WM_CLOSE: {
      GeInputEvent e;
      e.kind = GE_INPUT_CLOSE;
      QueueEvent(e);
      // Answering keeps the default procedure from destroying the window; the reader of the queue
      // decides.
      return 0;
    }
    case WM_SHOWWINDOW:
      QueueFlag(GE_INPUT_SHOW, wParam == 1 ? 1 : 0);
      answered = false;
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      GeInputEvent e;
      e.kind = GE_INPUT_KEY;
      const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
      e.body.key = GeKeyBody{Modifiers(), down ? GE_ACTION_DOWN : GE_ACTION_UP, static_cast<int32_t>(wParam), 0};
      QueueEvent(e);
      // Answering the system keys also keeps default actions such as Alt+F4 from running.
      return 0;
    }
    case WM_CHAR:
      // Control characters such as Enter (13) are dropped here; their key messages are queued
      // above.
      if (wParam >= 32) QueueCharacter(static_cast<int32_t>(wParam));
      return 0;
    case WM_IME_CHAR: {
      if (wParam < 32) return 0;
      if (wParam <= 127) {
        QueueCharacter(static_cast<int32_t>(wParam));
      } else if (IsWindowUnicode(hwnd)) {
        // One UTF-16 unit becomes its code page 936 bytes, each queued as a character: 0x4E2D
        // gives 0xD6, then 0xD0.
        const std::u16string wide(1, static_cast<char16_t>(wParam & 0xFFFF));
        for (unsigned char c : ToNarrow(wide, 936))
          if (c > 31) QueueCharacter(c);
      } else {
        // Here the message carries both bytes at once, lead byte high: 0xD6D0 queues 0xD6, then
        // 0xD0. A single-byte character has a lead of 0, which is not queued.
        const int32_t lead = static_cast<int32_t>((wParam >> 8) & 0xFF);
        const int32_t trail = static_cast<int32_t>(wParam & 0xFF);
        if (lead > 31) QueueCharacter(lead);
        if (trail >= 32) QueueCharacter(trail);
      }
      return 0;
    }
    case WM_MOUSEMOVE: {
      // A tracking request ends with the leave message it produces, so the first move after each
      // leave must ask again.
      if (!m_tracking) {
        TRACKMOUSEEVENT track{};
        track.cbSize = sizeof track;
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = hwnd;
        TrackMouseEvent(&track);
        m_tracking = 1;
      }
      if (m_outside) {
        m_outside = 0;
        QueueFlag(GE_INPUT_MOUSE_PRESENCE, 0);
      }
      const int16_t x = LowX(lParam), y = HighY(lParam);
      // Windows also sends moves without a change of position; those are dropped. From (10,10) to
      // (13,8) the event carries the steps 3 and -2, so the last position is updated only
      // afterwards.
      if (x == m_lastX && y == m_lastY) return 0;
      GeInputEvent e;
      e.kind = GE_INPUT_MOUSE_MOVE;
      e.body.move = GeMouseMoveBody{Modifiers(), x, y, static_cast<int16_t>(x - m_lastX),
                                    static_cast<int16_t>(y - m_lastY)};
      QueueEvent(e);
      m_lastX = x;
      m_lastY = y;
      return 0;
    }
    case WM_MOUSELEAVE:
      ReleaseButtons();
      m_tracking = 0;
      m_outside = 1;
      QueueFlag(GE_INPUT_MOUSE_PRESENCE, 1);
      return 0;
    case WM_LBUTTONDOWN: ButtonDown(hwnd, GE_BUTTON_LEFT, lParam); return 0;
    case WM_RBUTTONDOWN: ButtonDown(hwnd, GE_BUTTON_RIGHT, lParam); return 0;
    case WM_MBUTTONDOWN: ButtonDown(hwnd, GE_BUTTON_MIDDLE, lParam); return 0;
    case WM_XBUTTONDOWN:
      ButtonDown(hwnd, GET_XBUTTON_WPARAM(wParam) == XBUTTON2 ? GE_BUTTON_X2 : GE_BUTTON_X1, lParam);
      return 0;
    case WM_RBUTTONUP: ButtonUp(GE_BUTTON_RIGHT, lParam); return 0;
    case WM_MBUTTONUP: ButtonUp(GE_BUTTON_MIDDLE, lParam); return 0;
    case WM_XBUTTONUP:
      ButtonUp(GET_XBUTTON_WPARAM(wParam) == XBUTTON2 ? GE_BUTTON_X2 : GE_BUTTON_X1, lParam);
      return 0;
    case WM_LBUTTONUP: {
      ButtonUp(GE_BUTTON_LEFT, lParam);
      // The double click is found at the second release and queued after its up event. With a
      // limit of 500 ms, releases at 1000 and 1400 on the same point give one; a second release at
      // 1600 does not.
      const DWORD now = GetTickCount();
      // Unsigned difference: the tick's wrap makes no false double click.
      if (static_cast<DWORD>(now - m_lastLeftUp) <= g_doubleClickMs && lParam == g_lastLeftUpPosition)
        QueueButton(GE_BUTTON_LEFT, GE_ACTION_DOUBLE, LowX(lParam), HighY(lParam));
      m_lastLeftUp = now;
      g_lastLeftUpPosition = lParam;
      return 0;
    }
    case WM_MOUSEWHEEL: {
      GeInputEvent e;
      e.kind = GE_INPUT_WHEEL;
      // The wheel message's own position is in screen coordinates, so the last client position
      // seen is used. The delta is counted in whole notches: 240 gives 2, -120 gives -1.
      e.body.wheel = GeWheelBody{Modifiers(), m_lastX, m_lastY,
                                 static_cast<int16_t>(GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA)};
      QueueEvent(e);
      return 0;
    }
    default:
      answered = false;
      return 0;
  }
}

GeInputModule* GetInputModule() { return GeInputModuleImpl::Instance(); }

// Tells the key state as of the last message the thread took, whereas GetAsyncKeyDown asks for the
// state at this moment.
bool GetKeyDown(int virtualKey) { return (GetKeyState(virtualKey) & 0x8000) != 0; }
bool GetAsyncKeyDown(int virtualKey) { return (GetAsyncKeyState(virtualKey) & 0x8000) != 0; }
