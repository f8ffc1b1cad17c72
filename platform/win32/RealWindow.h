// The real windows behind top-level windows where a display is: whether they are in use, and their
// OpenGL contexts, through which the Direct3D 9 stand-in's drawing backend draws and presents.
#pragma once
#include <memory>
#include <string>

#include "windows.h"

namespace platform::window {

class GlContext {
 public:
  virtual ~GlContext() = default;
  // Makes the context current on the calling thread; false when the window system refuses.
  virtual bool MakeCurrent() = 0;
  // No context current on the calling thread.
  virtual void Release() = 0;
  virtual bool IsCurrent() const = 0;
  // An OpenGL entry point of this context's kind; null when there is none.
  virtual void* ProcAddress(const char* name) const = 0;
  // The window's drawable in pixels; false once the window is gone (closed by another client).
  virtual bool DrawableSize(int& width, int& height) const = 0;
  // Shows the default frame buffer's back buffer in the window.
  virtual void Swap() = 0;
};

// The process's exit status when the connection to the display is lost (Xlib's own).
constexpr int kDisplayLostStatus = 1;

// True when top-level windows show on a display (decided once, at the first window).
bool DisplayInUse();
// True when the window (or its top-level ancestor) shows in a real window.
bool HasRealWindow(HWND hwnd);
// A current OpenGL major.minor compatibility-profile context on the real window of hwnd (or its
// top-level ancestor), swapping without waiting for the display's refresh; null with the reason.
std::unique_ptr<GlContext> CreateGlContext(HWND hwnd, int major, int minor, std::string& reason);

}  // namespace platform::window
