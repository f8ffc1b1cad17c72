// The script functions over NIF scene windows, UI animation controls (effect scenes played over a
// window), item slots, progress bars, buff regions and radio groups. Windows by handle; a missing
// window or one of another class does nothing or gives the empty result. The video, web, hover,
// highlight and tips functions are the widgets' own (GuiVideo.h, GeWebBrowserWindow.h,
// GeGoodsButton.h, GeContainer.h).
#pragma once
#include <cstdint>

bool AxIsNifPlaying(uint32_t window);

// ---- animation controls: nothing without the interface module's effect player
// Loads "Effect" folder + name; only a loaded scene replaces the window's controller.
void AxAttachAnimationControl(uint32_t window, const char* effect);
void AxDetachAnimationControl(uint32_t window);
// relative: the bound windows play relative to their own values (mode 2), else absolute (1).
void AxPlayAnimationControl(uint32_t window, bool restart, bool relative);
void AxStopAnimationControl(uint32_t window);
void AxPauseAnimationControl(uint32_t window);
// "Loop", "OnceFirst", "OnceLast"; any other name loops.
void AxSetAnimationPlayMode(uint32_t window, const char* mode);
void AxSetAnimationControlSpeed(uint32_t window, float speed);
void AxSetAniCtlFreeTime(uint32_t window, float time);
void AxSetAniCtlUseFreeTime(uint32_t window, bool on);
void AxSetAnimationControlGlobeSpeed(float speed);

// ---- item slots and other widgets
void AxSetContainerPicked(uint32_t container, bool on);
void AxSetContainerSetDragEnable(uint32_t container, bool on);
bool AxContainerIsInCD(uint32_t container);
// value / max, 0 when max is 0.
void AxSetProgressValue2(uint32_t window, uint32_t value, uint32_t max);
int32_t AxGetBuffGegionTypeId(uint32_t window);
// The selected radio button of the window's group among its parent's children; 0 for none.
uint32_t AxGetRdButtonCheckWindow(uint32_t window);
