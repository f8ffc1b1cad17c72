// The window system's input events (SDL's) as the messages Windows posts for them: mouse moves,
// buttons and double clicks, the wheel, keys with their lParam bits, and text in code page 936.
#pragma once
#include "SdlLibrary.h"
#include "windows.h"

namespace platform::detail {

// Posts the messages of one input event of the real window hwnd (a top-level window); events of
// other kinds, unknown keys and buttons, and text without a code page 936 form post nothing.
void TranslateInput(HWND hwnd, const SDL_Event& event);
// Forgets the click that a next press would make a double click of.
void ResetInputTranslation();

}  // namespace platform::detail
