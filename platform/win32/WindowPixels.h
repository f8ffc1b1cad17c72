// What a window's device context shows: the stand-in has no drawing, so a window's pixels come
// from a painter its owner registers (a web view, a video surface). Windows without one are black.
#pragma once
#include <cstdint>

#include "wintypes.h"

namespace platform {

// Fills width x height 0x00RRGGBB words (rows top-down) with the client area.
using WindowPainter = void (*)(void* context, HWND hwnd, uint32_t* pixels, int width, int height);
// A null painter removes the window's; the owner removes it before the window goes.
void SetWindowPainter(HWND hwnd, WindowPainter painter, void* context);

}  // namespace platform
