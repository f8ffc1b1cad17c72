// User subset, headless: window classes and windows, message queues, one monitor, key state,
// message boxes.
#pragma once
#include "winkernel.h"
#include "wingdi.h"

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

// wParam and lParam mean something different for each message. A message posted to a thread has a
// null hwnd, so dispatching it reaches no window procedure.
struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};
using LPMSG = MSG*;

// By the Win32 contract cbSize holds sizeof(WNDCLASSEXW) before the record is passed on; it is how
// the callee tells which layout it was given.
struct WNDCLASSEXW {
  UINT cbSize;
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCWSTR lpszMenuName;
  LPCWSTR lpszClassName;
  HICON hIconSm;
};
struct WNDCLASSEXA {
  UINT cbSize;
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
  HICON hIconSm;
};
// The older record: it has neither cbSize nor the small icon, so it cannot be passed where the EX
// form is expected, even by a cast.
struct WNDCLASSW {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCWSTR lpszMenuName;
  LPCWSTR lpszClassName;
};

// WM_NCCREATE and WM_CREATE carry a pointer to this in lParam, and lpCreateParams is the last
// argument of CreateWindowEx. The size and position members run cy, cx, y, x, the reverse of the
// argument order, so positional initialisers are easy to get wrong.
struct CREATESTRUCTW {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCWSTR lpszName;
  LPCWSTR lpszClass;
  DWORD dwExStyle;
};

// The length member takes sizeof(WINDOWPLACEMENT) before a call, as the cbSize members of other
// records do.
struct WINDOWPLACEMENT {
  UINT length;
  UINT flags;
  UINT showCmd;
  POINT ptMinPosition;
  POINT ptMaxPosition;
  RECT rcNormalPosition;
};

// The caller sets cbSize first. rcWork is rcMonitor less the space reserved for the taskbar, so
// maximised windows go by rcWork and full-screen ones by rcMonitor.
struct MONITORINFO {
  DWORD cbSize;
  RECT rcMonitor;
  RECT rcWork;
  DWORD dwFlags;
};
using LPMONITORINFO = MONITORINFO*;

// dmFields says which of the mode members count; a width written without DM_PELSWIDTH set there is
// not part of the request. dmSize holds the size of this record.
struct DEVMODEA {
  CHAR dmDeviceName[32];
  WORD dmSpecVersion;
  WORD dmDriverVersion;
  WORD dmSize;
  WORD dmDriverExtra;
  DWORD dmFields;
  DWORD dmBitsPerPel;
  DWORD dmPelsWidth;
  DWORD dmPelsHeight;
  DWORD dmDisplayFlags;
  DWORD dmDisplayFrequency;
};
// The device name takes 64 bytes here against 32 in DEVMODEA, so the records measure 96 and 64
// bytes and dmSize must be taken from the matching type.
struct DEVMODEW {
  WCHAR dmDeviceName[32];
  WORD dmSpecVersion;
  WORD dmDriverVersion;
  WORD dmSize;
  WORD dmDriverExtra;
  DWORD dmFields;
  DWORD dmBitsPerPel;
  DWORD dmPelsWidth;
  DWORD dmPelsHeight;
  DWORD dmDisplayFlags;
  DWORD dmDisplayFrequency;
};

// Passed by pointer in the lParam of WM_COPYDATA. The receiver may read cbData bytes at lpData
// during the call and must copy what it wants to keep. The message has to be sent, not posted,
// because the sender's memory must outlive the handling.
struct COPYDATASTRUCT {
  ULONG_PTR dwData;
  DWORD cbData;
  PVOID lpData;
};

// uCount is the number of flashes and dwTimeout the interval in milliseconds, where 0 stands for
// the cursor blink rate.
struct FLASHWINFO {
  UINT cbSize;
  HWND hwnd;
  DWORD dwFlags;
  UINT uCount;
  DWORD dwTimeout;
};

// ---- messages
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
// Ends a message loop: GetMessage returns 0 when it takes this one out. It has no window, so a
// window procedure does not see it.
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SHOWWINDOW 0x0018
#define WM_ACTIVATEAPP 0x001C
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_GETMINMAXINFO 0x0024
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_COPYDATA 0x004A
#define WM_INPUTLANGCHANGE 0x0051
#define WM_DISPLAYCHANGE 0x007E
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCCALCSIZE 0x0083
#define WM_NCHITTEST 0x0084
#define WM_NCACTIVATE 0x0086
#define WM_NCMOUSEMOVE 0x00A0
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_NCLBUTTONUP 0x00A2
#define WM_NCLBUTTONDBLCLK 0x00A3
// The FIRST and LAST names are inclusive bounds for the filter arguments of PeekMessage and
// GetMessage. They share numbers with real messages, so a switch cannot hold both WM_KEYFIRST and
// WM_KEYDOWN.
#define WM_KEYFIRST 0x0100
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_DEADCHAR 0x0103
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_KEYLAST 0x0109
#define WM_IME_STARTCOMPOSITION 0x010D
#define WM_IME_ENDCOMPOSITION 0x010E
#define WM_IME_COMPOSITION 0x010F
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_MOUSEFIRST 0x0200
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
// The rotation is the signed high word of wParam, and lParam holds screen coordinates, unlike the
// button messages, which give client coordinates.
#define WM_MOUSEWHEEL 0x020A
#define WM_XBUTTONDOWN 0x020B
#define WM_XBUTTONUP 0x020C
#define WM_XBUTTONDBLCLK 0x020D
#define WM_MOUSELAST 0x020D
#define WM_SIZING 0x0214
#define WM_CAPTURECHANGED 0x0215
#define WM_MOVING 0x0216
#define WM_ENTERSIZEMOVE 0x0231
#define WM_EXITSIZEMOVE 0x0232
#define WM_IME_SETCONTEXT 0x0281
#define WM_IME_NOTIFY 0x0282
#define WM_IME_CHAR 0x0286
#define WM_MOUSELEAVE 0x02A3
// Numbers from here up to 0x7FFF belong to the window class that defines them, and those from
// WM_APP up to 0xBFFF to the application, so a private message sent to a foreign class should
// start at WM_APP.
#define WM_USER 0x0400
#define WM_APP 0x8000

#define PM_NOREMOVE 0x0000u
#define PM_REMOVE 0x0001u
#define PM_NOYIELD 0x0002u

// The system uses the low four bits of the WM_SYSCOMMAND wParam itself, so mask before comparing:
// 0xF012 & 0xFFF0 is 0xF010, SC_MOVE.
#define SC_SIZE 0xF000
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_CLOSE 0xF060
#define SC_KEYMENU 0xF100
#define SC_RESTORE 0xF120

#define HTCLIENT 1
#define HTCAPTION 2

#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2
#define WA_INACTIVE 0
#define WA_ACTIVE 1

// ---- window styles
#define WS_OVERLAPPED 0x00000000L
// This is bit 31. It fits a DWORD style but makes the LONG style in CREATESTRUCTW negative, so
// test it with a mask and not by comparing sizes.
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
// Two bits, WS_BORDER | WS_DLGFRAME. Compare the masked value with the whole constant, since a
// window with just a border also gives a nonzero result.
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
// The sum of caption, system menu, sizing frame and both boxes: 0xC00000 + 0x80000 + 0x40000 +
// 0x20000 + 0x10000.
#define WS_OVERLAPPEDWINDOW 0x00CF0000L
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_TOOLWINDOW 0x00000080L
#define WS_EX_WINDOWEDGE 0x00000100L
#define WS_EX_CLIENTEDGE 0x00000200L
#define WS_EX_APPWINDOW 0x00040000L

#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020

// The lowest int, -2147483648, a value that no real position or size takes.
#define CW_USEDEFAULT (static_cast<int>(0x80000000u))
#define COLOR_WINDOW 5

// Negative indexes name built-in slots; indexes from 0 up are byte offsets into the cbWndExtra
// bytes the class asked for.
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWLP_WNDPROC (-4)
#define GWLP_HINSTANCE (-6)
#define GWLP_ID (-12)
#define GWLP_USERDATA (-21)
// The older names map to the pointer-sized slots. Use them with the LongPtr functions on a 64-bit
// build, because GetWindowLong returns a 32-bit LONG and would cut a pointer in half.
#define GWL_WNDPROC GWLP_WNDPROC
#define GWL_USERDATA GWLP_USERDATA

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10

// The NO flags switch parts of SetWindowPos off: with SWP_NOSIZE | SWP_NOMOVE the four coordinates
// are ignored and just the order and the show flags take effect.
#define SWP_NOSIZE 0x0001u
#define SWP_NOMOVE 0x0002u
#define SWP_NOZORDER 0x0004u
#define SWP_NOREDRAW 0x0008u
#define SWP_NOACTIVATE 0x0010u
// Needed after a style change through SetWindowLong, as the frame is otherwise not worked out
// again.
#define SWP_FRAMECHANGED 0x0020u
#define SWP_SHOWWINDOW 0x0040u
#define SWP_HIDEWINDOW 0x0080u
#define SWP_NOOWNERZORDER 0x0200u
// The same value as a null handle, so a null insertAfter means the top and not "leave the order
// alone"; that is what SWP_NOZORDER is for.
#define HWND_TOP (reinterpret_cast<HWND>(0))
#define HWND_BOTTOM (reinterpret_cast<HWND>(1))
#define HWND_TOPMOST (reinterpret_cast<HWND>(-1))
#define HWND_NOTOPMOST (reinterpret_cast<HWND>(-2))
#define HWND_MESSAGE (reinterpret_cast<HWND>(-3))
#define HWND_BROADCAST (reinterpret_cast<HWND>(0xffff))

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CXFIXEDFRAME 7
#define SM_CYFIXEDFRAME 8
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CXSIZEFRAME 32
#define SM_CYSIZEFRAME 33
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_CXMAXIMIZED 61
#define SM_CYMAXIMIZED 62
#define SM_CMONITORS 80
#define SM_CXPADDEDBORDER 92
#define SPI_GETWORKAREA 0x0030

// These choose what the MonitorFrom functions return when the window, rectangle or point lies on
// no monitor.
#define MONITOR_DEFAULTTONULL 0
#define MONITOR_DEFAULTTOPRIMARY 1
#define MONITOR_DEFAULTTONEAREST 2
#define MONITORINFOF_PRIMARY 1

// Real mode numbers count up from 0, so these two sit at the top of the DWORD range, where a
// counting loop does not reach them.
#define ENUM_CURRENT_SETTINGS (static_cast<DWORD>(-1))
#define ENUM_REGISTRY_SETTINGS (static_cast<DWORD>(-2))
#define CDS_FULLSCREEN 0x00000004u
// Checks whether the mode would be accepted without switching to it.
#define CDS_TEST 0x00000002u
#define DISP_CHANGE_SUCCESSFUL 0
#define DISP_CHANGE_FAILED (-1)
#define DISP_CHANGE_BADMODE (-2)
// Bits for dmFields, to be combined: a request for a width and a height has 0x00180000.
#define DM_BITSPERPEL 0x00040000u
#define DM_PELSWIDTH 0x00080000u
#define DM_PELSHEIGHT 0x00100000u
#define DM_DISPLAYFREQUENCY 0x00400000u

#define FLASHW_STOP 0
#define FLASHW_CAPTION 1
#define FLASHW_TRAY 2
#define FLASHW_ALL 3
#define FLASHW_TIMER 4
// Contains the FLASHW_TIMER bit (4) as well as 8, so a test for FLASHW_TIMER alone is also true
// for it.
#define FLASHW_TIMERNOFG 12

// ---- message boxes
#define MB_OK 0x00000000u
// The button set is a number in the low four bits, not a group of flags: MB_YESNOCANCEL (3) is no
// mix of 1 and 2. The icon and default button are further fields, so MB_YESNO | MB_ICONQUESTION |
// MB_DEFBUTTON2 is 0x124. Mask a field before comparing it.
#define MB_OKCANCEL 0x00000001u
#define MB_ABORTRETRYIGNORE 0x00000002u
#define MB_YESNOCANCEL 0x00000003u
#define MB_YESNO 0x00000004u
#define MB_RETRYCANCEL 0x00000005u
#define MB_ICONHAND 0x00000010u
#define MB_ICONERROR 0x00000010u
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONWARNING 0x00000030u
#define MB_ICONINFORMATION 0x00000040u
#define MB_DEFBUTTON1 0x00000000u
#define MB_DEFBUTTON2 0x00000100u
#define MB_DEFBUTTON3 0x00000200u
#define MB_SYSTEMMODAL 0x00001000u
#define MB_TASKMODAL 0x00002000u
#define MB_TOPMOST 0x00040000u
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

// ---- virtual keys
#define VK_LBUTTON 0x01
// Letters and digits have no names here; their codes are the upper-case ASCII values, 0x41 for A
// and 0x30 for 0.
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
// Shift, control and menu (the Alt key) stand for either side and are what WM_KEYDOWN carries in
// wParam; the L and R codes from 0xA0 on are for asking about one side through the key state
// calls.
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_LWIN 0x5B
#define VK_RWIN 0x5C
#define VK_NUMPAD0 0x60
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
#define VK_LSHIFT 0xA0
#define VK_RSHIFT 0xA1
#define VK_LCONTROL 0xA2
#define VK_RCONTROL 0xA3
#define VK_LMENU 0xA4
#define VK_RMENU 0xA5
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010
#define MK_XBUTTON1 0x0020
#define MK_XBUTTON2 0x0040
#define XBUTTON1 0x0001
#define XBUTTON2 0x0002
#define WHEEL_DELTA 120
// The short cast keeps the direction: a wParam of 0xFF880000 has the high word 0xFF88, which reads
// as -120, one notch towards the user, and not as 65416.
#define GET_WHEEL_DELTA_WPARAM(w) (static_cast<short>(HIWORD(w)))
#define GET_XBUTTON_WPARAM(w) (HIWORD(w))
#define GET_KEYSTATE_WPARAM(w) (LOWORD(w))

#define TME_HOVER 0x00000001u
#define TME_LEAVE 0x00000002u
#define TME_CANCEL 0x80000000u
// cbSize is set by the caller. The request is used up when the leave message arrives, so a window
// that wants the next one has to ask again.
struct TRACKMOUSEEVENT {
  DWORD cbSize;
  DWORD dwFlags;
  HWND hwndTrack;
  DWORD dwHoverTime;
};

// ---- classes and windows
ATOM RegisterClassExW(const WNDCLASSEXW* cls);
ATOM RegisterClassExA(const WNDCLASSEXA* cls);
ATOM RegisterClassW(const WNDCLASSW* cls);
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance);
BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance);
BOOL GetClassInfoExW(HINSTANCE instance, LPCWSTR className, WNDCLASSEXW* out);
// The param argument reaches the window procedure as lpCreateParams. In Win32 the creation
// messages arrive before this returns, so the procedure must not rely on a handle the caller
// stores from the result.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
BOOL IsWindowEnabled(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);
// Returns whether the window was visible before, not whether the call worked.
BOOL ShowWindow(HWND hwnd, int cmd);
BOOL UpdateWindow(HWND hwnd);
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL GetClientRect(HWND hwnd, LPRECT rect);
BOOL GetWindowRect(HWND hwnd, LPRECT rect);
BOOL ClientToScreen(HWND hwnd, LPPOINT pt);
BOOL ScreenToClient(HWND hwnd, LPPOINT pt);
// Turns a wanted client rectangle into the window rectangle around it, in place. Left and top
// usually move below their old values, so the window size is the difference of the edges and not
// right and bottom themselves.
BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu);
// The smallest rectangle holding both; an empty one (no width or no height) is ignored. FALSE, and
// an empty result, when both are empty.
BOOL UnionRect(LPRECT dest, const RECT* a, const RECT* b);
BOOL IsRectEmpty(const RECT* rect);
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement);
BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement);
LONG_PTR GetWindowLongPtrW(HWND hwnd, int index);
// Returns the old value, which may properly be 0, so 0 alone does not prove failure.
LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value);
LONG_PTR GetWindowLongPtrA(HWND hwnd, int index);
LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value);
LONG GetWindowLongW(HWND hwnd, int index);
LONG SetWindowLongW(HWND hwnd, int index, LONG value);
LONG GetWindowLongA(HWND hwnd, int index);
LONG SetWindowLongA(HWND hwnd, int index, LONG value);
// For a replaced window procedure: the procedure taken from GWLP_WNDPROC should be called through
// this and not directly, because the stored value need not be a plain function address.
LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL SetWindowTextW(HWND hwnd, LPCWSTR text);
BOOL SetWindowTextA(HWND hwnd, LPCSTR text);
// The size counts characters including the terminator, while the result leaves the terminator out.
int GetWindowTextW(HWND hwnd, LPWSTR buffer, int size);
int GetWindowTextA(HWND hwnd, LPSTR buffer, int size);
int GetWindowTextLengthW(HWND hwnd);
HWND FindWindowW(LPCWSTR className, LPCWSTR windowName);
HWND FindWindowA(LPCSTR className, LPCSTR windowName);
HWND FindWindowExW(HWND parent, HWND childAfter, LPCWSTR className, LPCWSTR windowName);
HWND FindWindowExA(HWND parent, HWND childAfter, LPCSTR className, LPCSTR windowName);
#define RDW_INVALIDATE 0x0001u
#define RDW_ERASE 0x0004u
#define RDW_ALLCHILDREN 0x0080u
#define RDW_UPDATENOW 0x0100u
// Recorded (platform::test::RedrawCalls); FALSE for a window that does not exist.
BOOL RedrawWindow(HWND hwnd, const RECT* update, void* region, UINT flags);
HWND GetParent(HWND hwnd);
int GetClassNameW(HWND hwnd, LPWSTR buffer, int size);
int GetClassNameA(HWND hwnd, LPSTR buffer, int size);
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();
BOOL FlashWindow(HWND hwnd, BOOL invert);
BOOL FlashWindowEx(const FLASHWINFO* info);
DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId);

// ---- messages
BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg);
BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg);
// Three outcomes in a BOOL: positive for a message, 0 for WM_QUIT and -1 for an error, so a loop
// that tests just for nonzero keeps running on errors.
BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageW(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
// Queues the message and returns at once, whereas SendMessage returns with the procedure's result
// after it has run. Pointers to the caller's locals must therefore not be posted.
BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessageW(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
BOOL WaitMessage();
DWORD GetMessageTime();
DWORD GetQueueStatus(UINT flags);

// ---- keys and cursor
SHORT GetKeyState(int virtualKey);
// The top bit, which makes the SHORT negative, means the key is down. GetKeyState also gives the
// toggle state of keys such as Caps Lock in the lowest bit, so test the sign and not for nonzero.
SHORT GetAsyncKeyState(int virtualKey);
// Fills 256 bytes, one for each virtual key; the caller supplies the whole array.
BOOL GetKeyboardState(BYTE* keyState);
BOOL GetCursorPos(LPPOINT pt);
BOOL SetCursorPos(int x, int y);
// TME_LEAVE asks for one WM_MOUSELEAVE; the headless cursor leaves only through the test seam.
BOOL TrackMouseEvent(TRACKMOUSEEVENT* track);
// The cursor is kept inside the rectangle (screen coordinates); null frees it.
BOOL ClipCursor(const RECT* rect);
BOOL GetClipCursor(LPRECT rect);

// ---- input method: a keyboard layout's description, empty for a plain keyboard. Copies at most
// size - 1 bytes and terminates; the bytes copied (without the terminator), or the length
// needed when text is null or size is 0.
using HKL = HANDLE;
UINT ImmGetDescriptionA(HKL layout, LPSTR text, UINT size);
UINT GetDoubleClickTime();
BOOL IsWindowUnicode(HWND hwnd);
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();
// Works on a counter and not on a switch: the cursor shows while the count is 0 or more, so two
// hides need two shows. The result is the new count.
int ShowCursor(BOOL show);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
HICON LoadIconW(HINSTANCE instance, LPCWSTR name);
HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
HBRUSH GetSysColorBrush(int index);

// ---- cursor files, window-class cursors, bitmaps and icons
// A cursor file (".ani" or ".cur"): a handle when the file exists, null otherwise. Handles stay for
// the process; every call is recorded (PlatformTest.h).
HCURSOR LoadCursorFromFileA(LPCSTR fileName);
// The same number as GWLP_ID; class indexes and window indexes belong to different functions and
// must not be swapped.
#define GCLP_HCURSOR (-12)
// The class of the window: only GCLP_HCURSOR is kept; the old value.
ULONG_PTR SetClassLongPtrA(HWND hwnd, int index, LONG_PTR value);
ULONG_PTR GetClassLongPtrA(HWND hwnd, int index);

// Bitmap types, CreateDIBSection, CreateBitmap and DeleteObject: wingdi.h.
struct ICONINFO {
  // TRUE for an icon, FALSE for a cursor; the hotspot matters to a cursor, as an icon's is its
  // centre.
  BOOL fIcon;
  DWORD xHotspot;
  DWORD yHotspot;
  // CreateIconIndirect copies the pixels, so both bitmaps stay the caller's to delete afterwards.
  HBITMAP hbmMask;
  HBITMAP hbmColor;
};
// An icon or cursor keeping copies of both bitmaps' pixels; null when the colour or mask bitmap is
// unknown.
HICON CreateIconIndirect(ICONINFO* info);
BOOL DestroyIcon(HICON icon);
BOOL DestroyCursor(HCURSOR cursor);
// Packs a 16-bit number into a pointer-typed argument. The result points at nothing and must not
// be read as a string; IS_INTRESOURCE tells the two apart by the bits above the low 16 being zero.
#define MAKEINTRESOURCEW(i) (reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define IS_INTRESOURCE(p) ((reinterpret_cast<ULONG_PTR>(p) >> 16) == 0)

// ---- the monitor: one, 1920x1080, work area 1920x1040
int GetSystemMetrics(int index);
BOOL SystemParametersInfoW(UINT action, UINT uiParam, PVOID pvParam, UINT winIni);
BOOL SystemParametersInfoA(UINT action, UINT uiParam, PVOID pvParam, UINT winIni);
HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags);
HMONITOR MonitorFromRect(const RECT* rect, DWORD flags);
HMONITOR MonitorFromPoint(POINT pt, DWORD flags);
BOOL GetMonitorInfoW(HMONITOR monitor, LPMONITORINFO info);
BOOL GetMonitorInfoA(HMONITOR monitor, LPMONITORINFO info);
BOOL EnumDisplaySettingsA(LPCSTR device, DWORD modeNum, DEVMODEA* mode);
BOOL EnumDisplaySettingsW(LPCWSTR device, DWORD modeNum, DEVMODEW* mode);
LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags);
LONG ChangeDisplaySettingsW(DEVMODEW* mode, DWORD flags);
HWND GetDesktopWindow();

// ---- message boxes: recorded, written to stderr, never modal; the answer is scripted by tests
int MessageBoxA(HWND hwnd, LPCSTR text, LPCSTR caption, UINT type);
int MessageBoxW(HWND hwnd, LPCWSTR text, LPCWSTR caption, UINT type);

// ---- clipboard: one in-process store of CF_TEXT. Opening is per process (one owner at a time);
// SetClipboardData takes the global memory over, GetClipboardData returns the store's handle.
#define CF_TEXT 1
// The handle is not the address of the memory: go through GlobalLock to get a pointer, and pair it
// with GlobalUnlock.
#define GMEM_MOVEABLE 0x0002u
#define GMEM_ZEROINIT 0x0040u
using HGLOBAL = HANDLE;
BOOL OpenClipboard(HWND owner);
BOOL EmptyClipboard();
BOOL CloseClipboard();
// The order is open, empty, set, close. After success the memory belongs to the clipboard and the
// caller must not free it; after failure it is still the caller's.
HANDLE SetClipboardData(UINT format, HANDLE data);
// The handle remains the clipboard's: copy the text out before closing and do not free it.
HANDLE GetClipboardData(UINT format);
// Zero-filled with GMEM_ZEROINIT; null when the size is 0 or memory runs out.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
LPVOID GlobalLock(HGLOBAL memory);
BOOL GlobalUnlock(HGLOBAL memory);
// The result is inverted: null on success, the handle itself on failure.
HGLOBAL GlobalFree(HGLOBAL memory);
SIZE_T GlobalSize(HGLOBAL memory);

// ---- input-method windows, recorded (PlatformTest.h).
using HIMC = HANDLE;
#define CFS_POINT 0x0002u
#define CFS_RECT 0x0001u
#define CFS_EXCLUDE 0x0080u
#define CFS_CANDIDATEPOS 0x0040u
// dwStyle selects which member is used: the point with CFS_POINT, the area with CFS_RECT.
struct COMPOSITIONFORM {
  DWORD dwStyle;
  POINT ptCurrentPos;
  RECT rcArea;
};
struct CANDIDATEFORM {
  DWORD dwIndex;
  DWORD dwStyle;
  POINT ptCurrentPos;
  RECT rcArea;
};
// Each context obtained here is to be given back with ImmReleaseContext for the same window.
HIMC ImmGetContext(HWND hwnd);
BOOL ImmReleaseContext(HWND hwnd, HIMC context);
BOOL ImmSetCompositionWindow(HIMC context, COMPOSITIONFORM* form);
BOOL ImmSetCandidateWindow(HIMC context, CANDIDATEFORM* form);
// Includes the terminator, so a face name has at most 31 bytes.
#define LF_FACESIZE 32
struct LOGFONTA {
  // A negative height asks for the character height and a positive one for the cell height, which
  // includes the internal leading.
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  CHAR lfFaceName[LF_FACESIZE];
};
// The context before the call; a null context removes the window's association.
HIMC ImmAssociateContext(HWND hwnd, HIMC context);
BOOL ImmSetOpenStatus(HIMC context, BOOL open);
BOOL ImmSetCompositionFontA(HIMC context, LOGFONTA* font);
