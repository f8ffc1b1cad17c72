// SDL 2 loaded at run time: the programs never link it, so a headless run loads none of its
// libraries. The window system (windows, input, cursors, OpenGL contexts) and the sound stand-in
// (audio output) call SDL through this table only.
#pragma once
#define SDL_MAIN_HANDLED 1
#include <SDL.h>

#include <string>

namespace platform::sdl {

#define GE_SDL_FUNCTIONS(X)                                                                                 \
  X(InitSubSystem) X(QuitSubSystem) X(WasInit) X(GetError) X(SetHint) X(GetCurrentVideoDriver)             \
  X(CreateWindow) X(DestroyWindow) X(ShowWindow) X(HideWindow) X(RaiseWindow) X(MinimizeWindow)            \
  X(MaximizeWindow) X(RestoreWindow) X(SetWindowTitle) X(SetWindowPosition) X(GetWindowPosition)           \
  X(SetWindowSize) X(GetWindowSize) X(GetWindowID) X(GetWindowFlags) X(SetWindowMinimumSize)               \
  X(SetWindowMaximumSize) X(GetDisplayBounds) X(GetDisplayUsableBounds) X(PumpEvents) X(PeepEvents)        \
  X(EventState) X(GetModState) X(WarpMouseGlobal) X(CaptureMouse) X(SetWindowMouseRect)                    \
  X(CreateColorCursor) X(CreateSystemCursor) X(SetCursor) X(FreeCursor) X(ShowCursor)                      \
  X(CreateRGBSurfaceWithFormatFrom) X(FreeSurface) X(StartTextInput) X(GL_SetAttribute)                    \
  X(GL_ResetAttributes) X(GL_CreateContext) X(GL_DeleteContext) X(GL_MakeCurrent) X(GL_GetCurrentContext) \
  X(GL_SwapWindow) X(GL_SetSwapInterval) X(GL_GetProcAddress) X(GL_GetDrawableSize) X(OpenAudioDevice)     \
  X(CloseAudioDevice) X(PauseAudioDevice) X(LockAudioDevice) X(UnlockAudioDevice) X(GetCurrentAudioDriver)

struct Api {
#define GE_SDL_MEMBER(name) decltype(&::SDL_##name) name = nullptr;
  GE_SDL_FUNCTIONS(GE_SDL_MEMBER)
#undef GE_SDL_MEMBER
  void* library = nullptr;  // the dlopen handle, for the entry points the X11 helpers look up
};

// The process's table, loaded once; null with the reason when libSDL2 cannot be loaded or lacks
// an entry point (the caller then stays headless or silent).
const Api* Load(std::string& reason);

}  // namespace platform::sdl
