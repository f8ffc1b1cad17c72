// Test seams of the Win32 stand-in. Client code never uses these.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>
#include "windows.h"

union SDL_Event;

namespace platform::test {

// ---- clock: QueryPerformanceCounter (10 MHz), GetTickCount/timeGetTime and GetSystemTimeAsFileTime
// read the fake clock once it is on; Sleep (and select, see WinsockTest.h) then advances it instead
// of sleeping.
void UseFakeClock(int64_t counterTicks = 0, uint32_t tickMs = 0);
void UseRealClock();
bool IsFakeClock();
void AdvanceClock(uint32_t ms);         // counter and tick count together
void AdvanceCounter(int64_t ticks);     // the performance counter alone (may go backwards)
void SetTickCount(uint32_t ms);         // the tick count alone

// ---- debug output and message boxes
void CaptureDebugOutput(bool on);       // captured text is not written to stderr
std::string DebugOutput();              // GBK, everything captured so far
void ClearDebugOutput();
struct MessageBoxRecord {
  std::string text;     // GBK
  std::string caption;  // GBK
  UINT type;
  int answer;
};
std::vector<MessageBoxRecord> MessageBoxes();
void ClearMessageBoxes();
void QueueMessageBoxAnswer(int answer);  // answers the next box (FIFO)
void SetMessageBoxEcho(bool toStderr);   // default on

// ---- failure switches: always (n = 0) or on the n-th call from now (n >= 1, once)
enum class Fail {
  RegisterClass,
  CreateWindow,
  CreateMutex,
  CreateThread,
  CreateFile,
  LoadLibrary,
  CreateEvent,
  TimerCaps,    // timeGetDevCaps
  TimerCreate,  // timeSetEvent
  CreateDIBSection,
};
void FailAlways(Fail which, bool on = true);
void FailNth(Fail which, int n);
void ResetFailures();

// ---- windows, messages, keys
// Destroys every window, forgets classes, queues, key state, focus and capture (between tests).
void ResetWindowSystem();
void SetKeyState(int virtualKey, bool down, bool toggled = false);
void ResetKeyState();
// Posts a message to the window's queue, as the system would (input, WM_CLOSE...).
BOOL InjectMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// What a SIGINT/SIGTERM or the GE_HEADLESS_SECONDS deadline does: the next queue call posts WM_CLOSE
// to every top-level window.
void RequestHeadlessClose();
// Restarts the GE_HEADLESS_SECONDS deadline from now with the given seconds (<= 0: none).
void SetHeadlessSeconds(double seconds);
std::vector<HWND> TopLevelWindows();
// The cursor leaves the window: posts WM_MOUSELEAVE when TrackMouseEvent asked for it (once).
bool MouseLeave(HWND hwnd);
int FlashCount(HWND hwnd);
// Real windows (a display, or GE_WINDOW=sdl): the next top-level window decides again from the
// environment whether windows are real (the display opened before is closed).
void RedecideWindowSystem();
// An event of the window system (SDL's) for the real window hwnd, as the queue calls would take it:
// input becomes posted messages, window events the messages the system sends. Works on headless
// windows too, so the translation is testable without a display.
void FeedWindowEvent(HWND hwnd, const SDL_Event& event);
// Keyboard layouts ImmGetDescriptionA knows (an input method has a non-empty description).
void SetKeyboardLayoutDescription(HKL layout, const std::string& description);
void ClearKeyboardLayouts();

// ---- DLL loading: overrides come before the disk (names compared case-insensitively, `\` = `/`,
// as given to LoadLibraryA).
struct DllOverride {
  bool missing = false;                    // LoadLibrary fails with ERROR_MOD_NOT_FOUND
  std::map<std::string, FARPROC> exports;  // GetProcAddress answers from here only
};
void OverrideDll(const std::string& name, DllOverride entry);
void ClearDllOverrides();
// Lets LoadLibraryA load files below another folder (disk path) too, e.g. the build's bin folder.
void AllowDllFolder(const std::string& diskPath);

// ---- multimedia timers: in manual mode timeSetEvent starts no thread; AdvanceTimer fires the
// timer's callback n times on the calling thread (false for an unknown id).
void SetManualTimers(bool manual);
bool AdvanceTimer(UINT id, int n);
std::vector<UINT> ActiveTimers();
// The delay and resolution a live timer was made with (0 for an unknown id).
UINT TimerDelay(UINT id);
UINT TimerResolution(UINT id);

// ---- named mutexes: folder of the lock files used across processes
std::string MutexLockDir();

// ---- the executable's disk path as GetModuleFileName(null) and the callers that look beside
// the executable see it (LoadLibrary's folder); empty: the real one.
void SetExecutablePath(const std::string& diskPath);

// ---- resources of the executable, found before its registered table; ClearResources also
// resets the count of FindResourceA calls.
void SetResource(const std::string& type, WORD id, const std::vector<uint8_t>& bytes);
void ClearResources();
int ResourceLookups();

// ---- machine facts: the adapters' addresses (an empty list: no adapter) and physical memory.
void SetAdapterAddresses(const std::vector<std::vector<uint8_t>>& addresses);
void UseSystemAdapters();
void SetMemoryStatus(uint64_t totalBytes, uint64_t availableBytes);
void UseSystemMemoryStatus();

// ---- WinINet cookie store: one cookie string per URL (compared as given); empty by default.
void SetInternetCookie(const std::string& url, const std::string& cookie);
void ClearInternetCookies();

// ---- shell execute: every call (verb, target, show command) in order.
struct ShellExecuteRecord {
  std::string verb;
  std::string target;
  int show;
};
std::vector<ShellExecuteRecord> ShellExecutions();
void ClearShellExecutions();

// ---- GDI font resources: the registered names (sorted) and the calls in order
// ("AddFontResourceA(name)", "RemoveFontResourceA(name)"); ResetGdiFonts empties both.
std::vector<std::string> GdiFontResources();
std::vector<std::string> GdiFontCalls();
// Also ends the box glyphs and zeroes the DrawTextW count.
void ResetGdiFonts();

// ---- GDI text. Box glyphs in place of the faces: a character's extent is (h / 2, h) below U+0080
// and (h, h) from it (h: the font's cell height), and DrawTextW fills that box with `fill` as the
// coverage, each row shifted right by (h - 1 - row) x 0x366A / 65536 for an italic font; the
// characters of noExtent have no extent and draw nothing.
struct GdiBoxGlyphs {
  bool on = false;
  uint8_t fill = 0xFF;
  std::u16string noExtent;
};
void SetGdiBoxGlyphs(const GdiBoxGlyphs& mode);
int GdiDrawTextCalls();
// The face a font was given: its family ("" without one), file path, whether bold and italic
// are made up, the cell height and ascent in pixels; false for an unknown font.
struct GdiFontInfo {
  std::string family;
  std::string path;
  bool syntheticBold = false;
  bool syntheticItalic = false;
  int cellHeight = 0;
  int ascent = 0;
};
bool GdiFontFace(HFONT font, GdiFontInfo& out);

// ---- cursors and icons: the calls in order ("LoadCursorFromFileA(path)", "SetCursor(id)",
// "ShowCursor(1)", "SetClassLongPtrA(id)", "CreateIconIndirect(id)"; id: CursorId, 0 for null),
// the show count, the cursor files' names and the pixels made icons hold.
std::vector<std::string> CursorCalls();
void ClearCursorCalls();
int CursorShowCount();
// The file name a LoadCursorFromFileA handle was made from ("" for others).
std::string CursorFileName(HCURSOR cursor);
// A small number naming the handle in CursorCalls.
uintptr_t CursorId(HCURSOR cursor);
struct IconRecord {
  bool icon = false;
  DWORD hotX = 0, hotY = 0;
  int width = 0, height = 0, bitCount = 0;   // the colour bitmap
  bool bottomUp = false;                      // a section with a positive height
  DWORD masks[4] = {0, 0, 0, 0};              // R, G, B, A of a BITMAPV5HEADER section
  std::vector<uint8_t> colour;                // copy of the colour pixels, rows as stored
  std::vector<uint8_t> mask;
};
// False for a handle CreateIconIndirect did not make.
bool IconPixels(HICON icon, IconRecord& out);

// ---- RedrawWindow calls (window, flags) in order; GDI objects alive (DCs, bitmaps, DIB sections
// and fonts).
std::vector<std::pair<HWND, UINT>> RedrawCalls();
void ClearRedrawCalls();
int LiveGdiObjects();

}  // namespace platform::test

namespace platform::test {
// ---- clipboard: the CF_TEXT store (empty when there is none), the number of opens now held
// (0 once every open was closed), the opens so far, and a failing open or allocation.
void SetClipboardText(const std::string& text);
void ClearClipboard();
bool HasClipboardText();
std::string ClipboardText();
int ClipboardOpenCount();
int ClipboardOpenCalls();
void FailClipboardOpen(bool on);
void FailGlobalAlloc(bool on);

// ---- input-method calls: "context", "composition(x,y,l,t,r,b)", "candidate(x,y,l,t,r,b)",
// "associate", "dissociate", "open", "shut", "font(face,height,weight,charset,pitch)".
std::vector<std::string> ImeCalls();
void ClearImeCalls();
}  // namespace platform::test
