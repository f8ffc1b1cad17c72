// Shared internals of platform_win32 (not for other libraries).
#pragma once
#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include "PlatformTest.h"
#include "windows.h"

namespace platform::detail {

// Kernel objects behind HANDLE values. Waitable objects share one lock and one condition.
struct KObject {
  virtual ~KObject() = default;
  virtual bool Signaled(DWORD tid) { return false; }  // called under WaitLock()
  virtual void Acquire(DWORD tid) {}                   // called under WaitLock() when signaled
};
std::mutex& WaitLock();
std::condition_variable& WaitCond();

// The process's handle state: the handle table and the index of named mutexes, in one object made
// at first use and never destroyed. exit() runs static destructors while other threads may still
// look handles up, and a mutex that ends then reads the name index.
struct HandleState {
  std::mutex namesLock;  // mutexNames; taken before lock, never while holding it
  std::map<std::u16string, std::weak_ptr<KObject>> mutexNames;
  std::mutex lock;  // handles, next
  std::unordered_map<uintptr_t, std::shared_ptr<KObject>> handles;
  uintptr_t next = 0x1000;
};
HandleState& Handles();

HANDLE AddHandle(std::shared_ptr<KObject> obj);
std::shared_ptr<KObject> FindHandle(HANDLE h);
template <class T>
std::shared_ptr<T> FindHandleAs(HANDLE h) {
  return std::dynamic_pointer_cast<T>(FindHandle(h));
}

bool ShouldFail(test::Fail which);

// Steady-clock milliseconds (real time, unaffected by the fake clock).
uint64_t RealMs();

// Called by the queue functions: turns a pending close request (signal or deadline) into WM_CLOSE.
void PollHeadlessClose();

// ---- real windows (RealWindows.cpp) behind the headless records of window.cpp
// Whether top-level windows get real windows: decided once on the process's main thread (a
// display, or GE_WINDOW=sdl; never with GE_WINDOW=none or when SDL cannot open the display).
bool RealWindowsOn();
// The monitor's rectangle and work area: the real display's when real windows are on.
void RealMonitor(RECT& screen, RECT& work);
// A new top-level window: a hidden real window with its client area at clientOrigin.
void RealCreate(HWND hwnd, const std::u16string& title, POINT clientOrigin, SIZE clientSize, DWORD style);
void RealDestroy(HWND hwnd);
bool IsReal(HWND hwnd);
// The record changed: the real window follows (visibility, show state, client area, title).
void RealShow(HWND hwnd, bool visible, int showState);  // showState: 0 normal, 1 minimised, 2 maximised
void RealPlace(HWND hwnd, POINT clientOrigin, SIZE clientSize);
void RealTitle(HWND hwnd, const std::u16string& title);
// Turns the window system's pending events into messages (the calling thread's windows only).
void RealPump(DWORD threadId);
// The cursor the thread set (SetCursor, ShowCursor's count) shows in the real windows.
void RealCursor(HCURSOR cursor, bool shown);
void RealWarpCursor(POINT screen);
void RealCapture(bool on);
void RealClipCursor(const RECT* screen);

// ---- what window.cpp tells the real windows and the input translation
struct WindowFacts {
  DWORD threadId = 0;
  POINT clientOrigin{};  // screen coordinates
  SIZE clientSize{};
  UINT classStyle = 0;
  bool minimized = false, maximized = false;
};
bool GetWindowFacts(HWND hwnd, WindowFacts& out);
// The real window's client area moved or changed size: the record follows (WM_MOVE, WM_SIZE).
void ApplyRealGeometry(HWND hwnd, POINT clientOrigin, SIZE clientSize);
// Posts an input message with the cursor at screenPt (the message's pt), as the system would.
void PostInput(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, POINT screenPt);
// Key state "at this moment" (GetAsyncKeyState) as the window system reports it.
void SetAsyncKey(int virtualKey, bool down);
bool AsyncKeyDown(int virtualKey);
bool KeyToggled(int virtualKey);
void SetKeyToggled(int virtualKey, bool toggled);
// The top-level ancestor of a window (itself without a parent); null for an unknown window.
HWND TopLevelWindow(HWND hwnd);
// Sends a message to a window of the calling thread (a window procedure call).
LRESULT CallWindow(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The window that receives keyboard input for the real window hwnd: the focus window when it is
// hwnd or below it, else hwnd.
HWND KeyboardTarget(HWND hwnd);
// The system's side of activation when the real window gains or loses the keyboard focus:
// WM_ACTIVATEAPP, WM_ACTIVATE, WM_SETFOCUS / WM_KILLFOCUS.
void RealFocus(HWND hwnd, bool gained);
// The mouse left the real window: WM_MOUSELEAVE when TrackMouseEvent asked for it.
void RealMouseLeft(HWND hwnd);
// One line of the window system to the debug output ("Window: ...").
void WindowLog(const std::string& text);

// Appends a line to the cursor calls of PlatformTest.h.
void RecordCursorCall(const std::string& line);
// What a cursor handle stands for: the file LoadCursorFromFileA found (its name as given and its
// disk path; empty for other handles) or the pixels of an icon CreateIconIndirect made.
std::string CursorFile(HCURSOR cursor);
std::string CursorDiskPath(HCURSOR cursor);
bool IconImage(HICON icon, platform::test::IconRecord& out);
// Deletes a bitmap CreateDIBSection or CreateBitmap made; false for other objects.
bool DeleteIconBitmap(HGDIOBJ object);

// The pixels of a bitmap GDI draws into: rows of stride bytes, 3 or 4 bytes per pixel (blue,
// green, red[, unused]), the first row the bottom one when bottomUp.
struct GdiSurface {
  uint8_t* bits = nullptr;
  int width = 0;
  int height = 0;
  int bytesPerPixel = 0;
  size_t stride = 0;
  bool bottomUp = false;
};
// Whether the object is a section CreateDIBSection made; its pixels into surface (may be null).
bool FindDibSection(HGDIOBJ object, GdiSurface* surface);
int LiveDibSections();

// Fonts of CreateFontA (gditext.cpp). A null font is the DC's default one.
bool IsGdiFont(HGDIOBJ object);
bool DeleteGdiFont(HGDIOBJ object);
int LiveGdiFonts();
bool MeasureGdiText(HGDIOBJ font, const char16_t* text, size_t count, SIZE& size);
// The line's height, 0 when the font cannot draw.
int DrawGdiText(HGDIOBJ font, const char16_t* text, size_t count, const RECT& rect, DWORD textColour,
                DWORD backColour, const GdiSurface& surface);
void ResetGdiDrawTextCalls();


// Copies text into buffer[size] (size > 0), cut to fit (GBK-safe for narrow text), terminated;
// returns the units copied.
int CopyOutText(const std::u16string& text, LPWSTR buffer, int size);
int CopyOutText(const std::string& gbk, LPSTR buffer, int size);

}  // namespace platform::detail

namespace platform::detail {
std::string ToWindowsName(const std::string& diskPath);
// Disk path (UTF-8) of the executable (the test seam's when set).
std::string ExecutablePath();
DWORD CopyOutName(const std::string& gbk, LPSTR buffer, DWORD size);
// Disk path of a loaded module (empty: unknown); set by the DLL loader.
std::string ModulePath(HMODULE module);
}  // namespace platform::detail

namespace platform::detail {
// Exception dispatch per thread: the information block and, once dispatch is armed, the
// alternate signal stack (threads of the platform call both ends).
void PrepareThreadExceptions();
void ReleaseThreadExceptions();
// The bytes of a system function's entry that WriteProcessMemory may patch (null for any other
// address or a longer range), and the lock around reading or writing them.
unsigned char* PatchableEntry(const void* address, size_t size);
void LockPatchableEntries(bool lock);

// Handles kept as file descriptors (inheritable events, process handles).
bool IsFdHandle(HANDLE h);
HANDLE CreateFdEvent(bool manualReset, bool initialState, bool inheritable);
BOOL FdSetEvent(HANDLE h, bool state);
DWORD FdWait(HANDLE h, DWORD milliseconds);
BOOL FdCloseHandle(HANDLE h);
}  // namespace platform::detail
