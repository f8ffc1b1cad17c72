// SDL input events to the messages Windows posts: coordinates in the client area (clamped as
// Windows reports them), MK_ key flags, double clicks for classes with CS_DBLCLKS, wheel notches of
// 120, virtual keys with their scan codes and lParam bits, WM_CHAR bytes in code page 936.
#include "WindowInput.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "TextConv.h"
#include "internal.h"

namespace platform::detail {

namespace {

// Virtual keys the headers do not name.
constexpr int kVkClear = 0x0C, kVkApps = 0x5D, kVkOem1 = 0xBA, kVkOemPlus = 0xBB, kVkOemComma = 0xBC,
              kVkOemMinus = 0xBD, kVkOemPeriod = 0xBE, kVkOem2 = 0xBF, kVkOem3 = 0xC0, kVkOem4 = 0xDB,
              kVkOem5 = 0xDC, kVkOem6 = 0xDD, kVkOem7 = 0xDE, kVkOem102 = 0xE2;

// Built by position in the table lookup at the end of MapKey, so the field order vk, scan,
// extended, sided must stay.
struct KeyCode {
  int vk = 0;         // 0: a key Windows has no virtual key for here
  int scan = 0;       // PC set-1 scan code
  // Tells keys with the same scan code apart: Home and keypad 7 both give 0x47, but Home alone is
  // extended. Key turns it into bit 24 of lParam.
  bool extended = false;
  int sided = 0;      // VK_LSHIFT... for the modifiers
};

// A key by its position (SDL's scan code, the USB usage); letters take the layout's letter.
KeyCode MapKey(SDL_Scancode code, SDL_Keycode sym, bool numLock) {
  static const uint8_t kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                          0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                          0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  static const uint8_t kFunctionScan[12] = {0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x57, 0x58};
  KeyCode k;
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
    k.scan = kLetterScan[code - SDL_SCANCODE_A];
    // The layout's letter wins over the position: on a French layout the key at the US Q position
    // reports 'a', so vk is 'A' while scan stays 0x10. When the layout gives no Latin letter
    // there, the position names the letter.
    k.vk = sym >= 'a' && sym <= 'z' ? int(sym - 'a' + 'A') : int('A' + (code - SDL_SCANCODE_A));
    return k;
  }
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_0) {
    // SDL numbers the digit row 1 to 9 and then 0, so the 0 key has i = 9: vk '0' and scan 0x0B,
    // just after the 9 key's 0x0A.
    const int i = code - SDL_SCANCODE_1;  // 1..9, then 0
    k.vk = i == 9 ? '0' : '1' + i;
    k.scan = 0x02 + i;
    return k;
  }
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) {
    k.vk = VK_F1 + (code - SDL_SCANCODE_F1);
    k.scan = kFunctionScan[code - SDL_SCANCODE_F1];
    return k;
  }
  if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_PERIOD) {
    // The keypad's digits: navigation keys while Num Lock is off.
    static const uint8_t kScan[11] = {0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49, 0x52, 0x53};
    static const int kNavigation[11] = {VK_END,  VK_DOWN, VK_NEXT,  VK_LEFT,   kVkClear, VK_RIGHT,
                                        VK_HOME, VK_UP,   VK_PRIOR, VK_INSERT, VK_DELETE};
    // Indexes both tables. Keypad 7 has i = 6: scan 0x47 with VK_NUMPAD7 while Num Lock is on,
    // VK_HOME while it is off; extended stays false either way.
    const int i = code - SDL_SCANCODE_KP_1;  // 1..9, 0, period
    k.scan = kScan[i];
    if (numLock)
      k.vk = i < 9 ? VK_NUMPAD0 + 1 + i : i == 9 ? VK_NUMPAD0 : VK_DECIMAL;
    else
      k.vk = kNavigation[i];
    return k;
  }
  struct Row {
    SDL_Scancode code;
    int vk, scan;
    bool extended;
    int sided;
  };
  // A modifier row carries the common key in vk and the left or right one in sided; the Windows
  // keys have sided 0 and are treated as plain keys. The right Shift is not extended: its own scan
  // code 0x36 sets it apart from 0x2A.
  static const Row kRows[] = {
      {SDL_SCANCODE_RETURN, VK_RETURN, 0x1C, false, 0},
      {SDL_SCANCODE_ESCAPE, VK_ESCAPE, 0x01, false, 0},
      {SDL_SCANCODE_BACKSPACE, VK_BACK, 0x0E, false, 0},
      {SDL_SCANCODE_TAB, VK_TAB, 0x0F, false, 0},
      {SDL_SCANCODE_SPACE, VK_SPACE, 0x39, false, 0},
      {SDL_SCANCODE_MINUS, kVkOemMinus, 0x0C, false, 0},
      {SDL_SCANCODE_EQUALS, kVkOemPlus, 0x0D, false, 0},
      {SDL_SCANCODE_LEFTBRACKET, kVkOem4, 0x1A, false, 0},
      {SDL_SCANCODE_RIGHTBRACKET, kVkOem6, 0x1B, false, 0},
      {SDL_SCANCODE_BACKSLASH, kVkOem5, 0x2B, false, 0},
      {SDL_SCANCODE_NONUSHASH, kVkOem5, 0x2B, false, 0},
      {SDL_SCANCODE_SEMICOLON, kVkOem1, 0x27, false, 0},
      {SDL_SCANCODE_APOSTROPHE, kVkOem7, 0x28, false, 0},
      {SDL_SCANCODE_GRAVE, kVkOem3, 0x29, false, 0},
      {SDL_SCANCODE_COMMA, kVkOemComma, 0x33, false, 0},
      {SDL_SCANCODE_PERIOD, kVkOemPeriod, 0x34, false, 0},
      {SDL_SCANCODE_SLASH, kVkOem2, 0x35, false, 0},
      {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL, 0x3A, false, 0},
      {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT, 0x37, true, 0},
      {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL, 0x46, false, 0},
      {SDL_SCANCODE_PAUSE, VK_PAUSE, 0x45, false, 0},
      {SDL_SCANCODE_INSERT, VK_INSERT, 0x52, true, 0},
      {SDL_SCANCODE_HOME, VK_HOME, 0x47, true, 0},
      {SDL_SCANCODE_PAGEUP, VK_PRIOR, 0x49, true, 0},
      {SDL_SCANCODE_DELETE, VK_DELETE, 0x53, true, 0},
      {SDL_SCANCODE_END, VK_END, 0x4F, true, 0},
      {SDL_SCANCODE_PAGEDOWN, VK_NEXT, 0x51, true, 0},
      {SDL_SCANCODE_RIGHT, VK_RIGHT, 0x4D, true, 0},
      {SDL_SCANCODE_LEFT, VK_LEFT, 0x4B, true, 0},
      {SDL_SCANCODE_DOWN, VK_DOWN, 0x50, true, 0},
      {SDL_SCANCODE_UP, VK_UP, 0x48, true, 0},
      {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK, 0x45, true, 0},
      {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE, 0x35, true, 0},
      {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY, 0x37, false, 0},
      {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT, 0x4A, false, 0},
      {SDL_SCANCODE_KP_PLUS, VK_ADD, 0x4E, false, 0},
      {SDL_SCANCODE_KP_ENTER, VK_RETURN, 0x1C, true, 0},
      {SDL_SCANCODE_NONUSBACKSLASH, kVkOem102, 0x56, false, 0},
      {SDL_SCANCODE_APPLICATION, kVkApps, 0x5D, true, 0},
      {SDL_SCANCODE_LCTRL, VK_CONTROL, 0x1D, false, VK_LCONTROL},
      {SDL_SCANCODE_LSHIFT, VK_SHIFT, 0x2A, false, VK_LSHIFT},
      {SDL_SCANCODE_LALT, VK_MENU, 0x38, false, VK_LMENU},
      {SDL_SCANCODE_LGUI, VK_LWIN, 0x5B, true, 0},
      {SDL_SCANCODE_RCTRL, VK_CONTROL, 0x1D, true, VK_RCONTROL},
      {SDL_SCANCODE_RSHIFT, VK_SHIFT, 0x36, false, VK_RSHIFT},
      {SDL_SCANCODE_RALT, VK_MENU, 0x38, true, VK_RMENU},
      {SDL_SCANCODE_RGUI, VK_RWIN, 0x5C, true, 0},
  };
  for (const Row& r : kRows)
    if (r.code == code) return KeyCode{r.vk, r.scan, r.extended, r.sided};
  // No row matched: vk is still 0, which makes Key return before it touches any key state.
  return k;
}

// The last press that was not itself turned into a double click. The button is SDL's number, and
// the point is in screen coordinates.
struct Click {
  HWND hwnd = nullptr;
  int button = 0;
  DWORD time = 0;
  POINT at{};
  bool pending = false;  // the next press may make a double click of this one
};

// Guards g_click, which Button and ResetInputTranslation both change.
std::mutex g_lock;
Click g_click;

LONG Clamp(LONG v, LONG lo, LONG hi) { return std::max(lo, std::min(v, hi)); }

// Reads the asynchronous key table, not the event, so Button has to record its press or release
// there before it calls this.
WPARAM MouseKeys() {
  WPARAM k = 0;
  if (AsyncKeyDown(VK_LBUTTON)) k |= MK_LBUTTON;
  if (AsyncKeyDown(VK_RBUTTON)) k |= MK_RBUTTON;
  if (AsyncKeyDown(VK_MBUTTON)) k |= MK_MBUTTON;
  if (AsyncKeyDown(0x05)) k |= MK_XBUTTON1;  // VK_XBUTTON1
  if (AsyncKeyDown(0x06)) k |= MK_XBUTTON2;  // VK_XBUTTON2
  if (AsyncKeyDown(VK_SHIFT)) k |= MK_SHIFT;
  if (AsyncKeyDown(VK_CONTROL)) k |= MK_CONTROL;
  return k;
}

// Where a mouse event of the real window goes: the capture window when it is in hwnd's tree, else
// hwnd; with the point in that window's client coordinates, clamped to the client area unless the
// window holds the capture (then only to the 16 bits of lParam, as Windows reports it).
struct MouseTarget {
  HWND hwnd = nullptr;
  POINT client{}, screen{};
  bool captured = false;  // some window holds the capture
};

// Takes x and y relative to hwnd's client area. On false nothing may be posted, since out can be
// half filled.
bool LocateMouse(HWND hwnd, int x, int y, MouseTarget& out) {
  WindowFacts facts;
  if (!GetWindowFacts(hwnd, facts)) return false;
  // The screen point is taken before any clamping. With the client origin at (100, 50), an event
  // at (-5, 10) gives screen (95, 60), while the client point without capture becomes (0, 10).
  out.screen = POINT{facts.clientOrigin.x + x, facts.clientOrigin.y + y};
  const HWND capture = GetCapture();
  out.captured = capture != nullptr;
  out.hwnd = hwnd;
  out.client = POINT{x, y};
  // A capture held in another top-level window's tree does not redirect the event: it stays with
  // hwnd and only sets captured.
  if (capture && capture != hwnd && TopLevelWindow(capture) == hwnd) {
    out.hwnd = capture;  // a window below this one holds the capture: its client coordinates
    out.client = out.screen;
    if (!ScreenToClient(capture, &out.client)) return false;
  }
  if (capture == out.hwnd) {
    out.client.x = Clamp(out.client.x, -32768, 32767);
    out.client.y = Clamp(out.client.y, -32768, 32767);
  } else {
    // Reached only while out.hwnd is still hwnd, so the facts read above are the right window's.
    // An 800 pixel wide area allows 0 to 799; an empty one gives 0 instead of an upper bound of
    // -1.
    out.client.x = Clamp(out.client.x, 0, std::max<LONG>(0, facts.clientSize.cx - 1));
    out.client.y = Clamp(out.client.y, 0, std::max<LONG>(0, facts.clientSize.cy - 1));
  }
  return true;
}

// Going through SHORT keeps the sign in 16 bits: x = -5 becomes 0xFFFB in the low word, which a
// receiver reads back as -5 by casting to short. Negative values occur while the mouse is
// captured.
LPARAM PointParam(POINT p) { return MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(p.x)), static_cast<WORD>(static_cast<SHORT>(p.y))); }

POINT CursorNow() {
  POINT p{};
  GetCursorPos(&p);
  return p;
}

void Motion(HWND hwnd, const SDL_MouseMotionEvent& e) {
  MouseTarget t;
  if (!LocateMouse(hwnd, e.x, e.y, t)) return;
  // Windows sends no WM_SETCURSOR while the mouse is captured, so the cursor is left alone then.
  if (!t.captured) CallWindow(t.hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(t.hwnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  PostInput(t.hwnd, WM_MOUSEMOVE, MouseKeys(), PointParam(t.client), t.screen);
}

void Button(HWND hwnd, const SDL_MouseButtonEvent& e) {
  struct Kind {
    int vk;
    UINT down, up, dbl;
    WORD x;
  };
  Kind k;
  switch (e.button) {
    case SDL_BUTTON_LEFT: k = {VK_LBUTTON, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, 0}; break;
    case SDL_BUTTON_RIGHT: k = {VK_RBUTTON, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, 0}; break;
    case SDL_BUTTON_MIDDLE: k = {VK_MBUTTON, WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK, 0}; break;
    case SDL_BUTTON_X1: k = {0x05, WM_XBUTTONDOWN, WM_XBUTTONUP, WM_XBUTTONDBLCLK, XBUTTON1}; break;
    case SDL_BUTTON_X2: k = {0x06, WM_XBUTTONDOWN, WM_XBUTTONUP, WM_XBUTTONDBLCLK, XBUTTON2}; break;
    default: return;  // buttons Windows has no message for
  }
  MouseTarget t;
  if (!LocateMouse(hwnd, e.x, e.y, t)) return;
  const bool down = e.type == SDL_MOUSEBUTTONDOWN;
  // Must come before MouseKeys below: a left press then carries MK_LBUTTON and its release does
  // not, as on Windows.
  SetAsyncKey(k.vk, down);
  UINT msg = down ? k.down : k.up;
  if (down) {
    if (!t.captured)
      CallWindow(t.hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(t.hwnd), MAKELPARAM(HTCLIENT, k.down));
    WindowFacts facts;
    // The style is that of the window receiving the message, which under capture can be a child of
    // hwnd with another class.
    const bool classWants = GetWindowFacts(t.hwnd, facts) && (facts.classStyle & CS_DBLCLKS);
    const DWORD now = GetTickCount();
    std::lock_guard<std::mutex> lock(g_lock);
    const LONG halfW = GetSystemMetrics(SM_CXDOUBLECLK) / 2, halfH = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    // The unsigned difference survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
    // The metrics give the full rectangle, so half of each is allowed to either side of the first
    // press.
    const bool second = g_click.pending && g_click.hwnd == t.hwnd && g_click.button == e.button &&
                        now - g_click.time <= GetDoubleClickTime() && std::labs(t.screen.x - g_click.at.x) <= halfW &&
                        std::labs(t.screen.y - g_click.at.y) <= halfH;
    if (second && classWants) {
      msg = k.dbl;
      g_click.pending = false;  // a third press starts again
    } else {
      // Presses that do not pair up become the new first click, including the second press on a
      // class without CS_DBLCLKS, which keeps getting plain down messages.
      g_click = Click{t.hwnd, e.button, now, t.screen, true};
    }
  }
  WPARAM wParam = MouseKeys();
  // The X buttons share their messages, so the high word says which one it was; the low word keeps
  // the MK_ flags.
  if (k.x) wParam = MAKEWPARAM(static_cast<WORD>(wParam), k.x);
  PostInput(t.hwnd, msg, wParam, PointParam(t.client), t.screen);
}

void Wheel(HWND hwnd, const SDL_MouseWheelEvent& e) {
  // With natural scrolling SDL reports the sign reversed and marks it as flipped; negating brings
  // back the direction of the wheel itself.
  long notches = e.direction == SDL_MOUSEWHEEL_FLIPPED ? -long(e.y) : long(e.y);
  if (notches == 0) return;  // sideways only: no message here
  // Two notches give 240 and one notch back gives -120. The delta travels in a signed 16-bit word,
  // so 300 notches (36000) stop at 32767 instead of turning negative.
  const long delta = Clamp(notches * WHEEL_DELTA, -32768, 32767);
  const POINT at = CursorNow();
  // The wheel goes to the focus window, with the cursor in screen coordinates.
  PostInput(KeyboardTarget(hwnd), WM_MOUSEWHEEL, MAKEWPARAM(static_cast<WORD>(MouseKeys()), static_cast<WORD>(static_cast<SHORT>(delta))),
            PointParam(at), at);
}

void Key(HWND hwnd, const SDL_KeyboardEvent& e) {
  const KeyCode k = MapKey(e.keysym.scancode, e.keysym.sym, KeyToggled(VK_NUMLOCK));
  if (!k.vk) return;  // a key without a virtual key here
  const bool down = e.type == SDL_KEYDOWN;
  // Feeds bit 30, the previous key state: clear on a first press, set on a repeat and on a
  // release.
  const bool wasDown = down ? e.repeat != 0 : true;
  // Read before the table changes, because releasing Alt clears VK_MENU and the lParam bits below
  // still need to know it was held.
  const bool altBefore = AsyncKeyDown(VK_MENU);
  if (k.sided) {
    SetAsyncKey(k.sided, down);
    const int left = k.vk == VK_SHIFT ? VK_LSHIFT : k.vk == VK_CONTROL ? VK_LCONTROL : VK_LMENU;
    // Relies on each right-hand code following its left-hand one. The common key stays down while
    // either side is held: with both Shifts down, releasing the left one leaves VK_SHIFT down.
    SetAsyncKey(k.vk, AsyncKeyDown(left) || AsyncKeyDown(left + 1));
  } else {
    SetAsyncKey(k.vk, down);
  }
  // Read after the update, so Alt's own release finds alt false; the test on VK_MENU below still
  // makes that release a system key.
  const bool alt = AsyncKeyDown(VK_MENU), ctrl = AsyncKeyDown(VK_CONTROL);
  // System keys: with Alt held (and Ctrl not), the Alt key itself, and F10.
  const bool sys = ((alt || k.vk == VK_MENU) && !ctrl) || k.vk == VK_F10;
  const UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  // Repeat count 1 in the low word and the scan code in bits 16 to 23. The first press of the
  // right arrow (0x4D, extended) gives 0x014D0001, its release 0xC14D0001.
  uint32_t bits = 1u | (uint32_t(k.scan & 0xFF) << 16);
  if (k.extended) bits |= 1u << 24;
  if (sys && (alt || altBefore) && k.vk != VK_F10) bits |= 1u << 29;
  if (wasDown) bits |= 1u << 30;
  if (!down) bits |= 1u << 31;
  const POINT at = CursorNow();
  PostInput(KeyboardTarget(hwnd), msg, static_cast<WPARAM>(k.vk), static_cast<LPARAM>(static_cast<int32_t>(bits)), at);
}

void Text(HWND hwnd, const SDL_TextInputEvent& e) {
  // The length is bounded by the array, so a text that fills it without a terminator is not read
  // past its end.
  const std::u16string wide = Utf8ToUtf16(std::string_view(e.text, strnlen(e.text, sizeof e.text)));
  // Alt together with Ctrl, which is how AltGr appears, counts as ordinary typing and posts
  // WM_CHAR.
  const bool alt = AsyncKeyDown(VK_MENU) && !AsyncKeyDown(VK_CONTROL);
  const HWND target = KeyboardTarget(hwnd);
  const POINT at = CursorNow();
  for (size_t i = 0; i < wide.size(); ++i) {
    size_t n = 1;
    // A valid surrogate pair is converted as one character; a lone surrogate goes on alone.
    if (wide[i] >= 0xD800 && wide[i] <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF)
      n = 2;
    const std::u16string_view one(wide.data() + i, n);
    i += n - 1;
    // Control characters in the text, such as tab or carriage return, post no WM_CHAR from here.
    if (n == 1 && (one[0] < 0x20 || one[0] == 0x7F)) continue;
    const std::string gbk = Utf16ToGbk(one);
    // The conversion answers '?' for what it cannot map, so a '?' is believed only when a question
    // mark was typed.
    if (gbk.empty() || (gbk == "?" && one[0] != u'?')) {
      // Characters code page 936 lacks are dropped, each with one line.
      char code[16];
      // A pair is joined to its code point for the log: D83D DE00 gives U+1F600.
      std::snprintf(code, sizeof code, "U+%04X", n == 2 ? 0x10000 + ((one[0] - 0xD800) << 10) + (one[1] - 0xDC00) : one[0]);
      WindowLog(std::string("a typed character without a code page 936 form is dropped: ") + code);
      continue;
    }
    // A two-byte character becomes two messages, lead byte first. Taking the bytes as unsigned
    // keeps 0xD6 as 0xD6 in wParam rather than a sign-extended value.
    for (unsigned char b : gbk) PostInput(target, alt ? WM_SYSCHAR : WM_CHAR, b, 1, at);
  }
}

}  // namespace

// Typing a letter usually brings two SDL events: the key event posts the key message through Key,
// and the text event posts the characters through Text.
void TranslateInput(HWND hwnd, const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEMOTION: Motion(hwnd, event.motion); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: Button(hwnd, event.button); break;
    case SDL_MOUSEWHEEL: Wheel(hwnd, event.wheel); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: Key(hwnd, event.key); break;
    case SDL_TEXTINPUT: Text(hwnd, event.text); break;
    default: break;
  }
}

// Only the remembered click is cleared; the asynchronous key table keeps its state.
void ResetInputTranslation() {
  std::lock_guard<std::mutex> lock(g_lock);
  g_click = Click{};
}

}  // namespace platform::detail
