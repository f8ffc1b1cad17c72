// X11 beneath SDL. This file includes no Win32 header: X11's names (Window, Bool, Status) would
// clash with them.
#include "SdlX11.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <set>

namespace platform::sdlx11 {

namespace {

using WmInfoFn = SDL_bool (*)(SDL_Window*, SDL_SysWMinfo*);
using ErrorHandler = int (*)(Display*, XErrorEvent*);
using SetErrorHandlerFn = ErrorHandler (*)(ErrorHandler);

// Never destroyed: X reports errors while windows close during the process's static destruction.
std::mutex& Lock() {
  static auto* lock = new std::mutex;
  return *lock;
}
std::set<unsigned long>& Watched() {  // X ids of our windows, alive or destroyed by another client
  static auto* watched = new std::set<unsigned long>;
  return *watched;
}
using IOErrorHandler = int (*)(Display*);
using SetIOErrorHandlerFn = IOErrorHandler (*)(IOErrorHandler);
ErrorHandler g_previous = nullptr;
std::atomic<void (*)()> g_lost{nullptr};
std::atomic<int> g_ignored{0};

// Looks the function up through the library handle because the table has no entry for it. SDL
// reads info.version to learn the struct layout, so it must be set before the call. The subsystem
// test guards the union: info.x11 holds meaning only when this returns true.
bool WmInfo(const platform::sdl::Api& api, SDL_Window* window, SDL_SysWMinfo& info) {
  auto get = reinterpret_cast<WmInfoFn>(dlsym(api.library, "SDL_GetWindowWMInfo"));
  if (!get || !window) return false;
  SDL_VERSION(&info.version);
  return get(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11;
}

int OnXError(Display* display, XErrorEvent* error) {
  {
    // The lock covers only the lookup. The previous handler may end the process, and windows
    // closed on the way out can raise X errors that enter this function again; the mutex is not
    // recursive.
    std::lock_guard<std::mutex> lock(Lock());
    if (Watched().count(error->resourceid)) {
      ++g_ignored;
      return 0;
    }
  }
  return g_previous ? g_previous(display, error) : 0;
}

int OnXIOError(Display*) {
  if (auto ended = g_lost.load()) ended();
  return 0;
}

}  // namespace

bool OnLostDisplay(void (*ended)()) {
  static std::once_flag once;
  static bool set = false;
  // Stored before the handler is installed, so a loss right afterwards already finds it. A later
  // call replaces the callback but installs nothing again.
  g_lost = ended;
  std::call_once(once, [] {
    // RTLD_NOLOAD yields a handle only if Xlib is already in the process, so this never loads it.
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    auto setHandler = x11 ? reinterpret_cast<SetIOErrorHandlerFn>(dlsym(x11, "XSetIOErrorHandler")) : nullptr;
    if (setHandler) setHandler(&OnXIOError);
    set = setHandler != nullptr;
  });
  return set;
}

unsigned long WindowXid(const platform::sdl::Api& api, SDL_Window* window) {
  SDL_SysWMinfo info;
  return WmInfo(api, window, info) ? static_cast<unsigned long>(info.info.x11.window) : 0;
}

void FilterXErrors(const platform::sdl::Api& api, SDL_Window* window) {
  static std::once_flag once;
  SDL_SysWMinfo info;
  // Tested before call_once, so a window without X11 information does not use up the single
  // installation.
  if (!WmInfo(api, window, info)) return;
  std::call_once(once, [] {
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    auto set = x11 ? reinterpret_cast<SetErrorHandlerFn>(dlsym(x11, "XSetErrorHandler")) : nullptr;
    if (set) g_previous = set(&OnXError);
  });
}

void Watch(unsigned long xid) {
  // Zero is WindowXid's failure value; watching it would swallow errors that carry resource id 0.
  if (!xid) return;
  std::lock_guard<std::mutex> lock(Lock());
  Watched().insert(xid);
}

// Reading and zeroing are one atomic step, so an error counted meanwhile is left for the next
// call.
int TakeIgnoredErrors() { return g_ignored.exchange(0); }

unsigned long DestroyedWindow(const SDL_Event& event) {
  if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11) return 0;
  const XEvent& x = event.syswm.msg->msg.x11.event;
  return x.type == DestroyNotify ? static_cast<unsigned long>(x.xdestroywindow.window) : 0;
}

}  // namespace platform::sdlx11
