// Shared internals of platform_win32 (not for other libraries).
#pragma once
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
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

// Appends a line to the cursor calls of PlatformTest.h.
void RecordCursorCall(const std::string& line);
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
