// What the window system needs of X11 beneath SDL, kept apart because the X11 headers clash with
// the Win32 names: a window's X id, windows another client destroyed, and X errors about our
// own windows (a window destroyed under a frame) that must not end the process.
#pragma once
#include "SdlLibrary.h"

namespace platform::sdlx11 {

// The X id of an SDL window on the X11 driver; 0 elsewhere.
unsigned long WindowXid(const platform::sdl::Api& api, SDL_Window* window);
// From now on X errors about the watched windows are counted and ignored; others go to the
// handler that was installed before (Xlib's ends the process). Once per process, X11 only.
void FilterXErrors(const platform::sdl::Api& api, SDL_Window* window);
void Watch(unsigned long xid);
// From now on a lost connection to the X server (an X I/O error: the server killed or gone) calls
// ended, which must not return (Xlib would run exit() from inside the call that found it). Once
// per process, X11 only; false when Xlib is not loaded.
bool OnLostDisplay(void (*ended)());
// X errors ignored since the last call.
int TakeIgnoredErrors();
// The X id of the window a raw X11 event (SDL_SYSWMEVENT) reports destroyed; 0 for any other event.
unsigned long DestroyedWindow(const SDL_Event& event);

}  // namespace platform::sdlx11
