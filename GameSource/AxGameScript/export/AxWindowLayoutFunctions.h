// The script functions that re-place windows, change their drawing order, resize a sizable
// locator's parent, measure styled text, read the mouse, tooltip and screen positions and steer
// the mouse cursor and the shared popup menu. Windows by handle; a missing one does nothing.
#pragma once
#include <cstdint>

#include "base/GeTypes.h"

void AxRealignWindow(uint32_t window);
void AxReAnchorWindow(uint32_t window);
void AxBringWindowToTop(uint32_t window);
void AxBringWindowToBottom(uint32_t window);
// A form under the root only; a "StaticPanel" form stays unless forced; fireEvent calls
// "FireEvent"("FormAdjustedToTop", form).
void AxBringFormToTop(uint32_t window, bool force = false, bool fireEvent = false);
void AxSetWindowMouseMoved(uint32_t window);
void AxSetTopLocatorMax(uint32_t window);
void AxRestoreLocatorSize(uint32_t window);
float AxGetStyleTextWidth(uint32_t window, const char* text);
void AxDbgReloadStyle();
GePoint AxScreenToWindow(uint32_t window, const GePoint& screen);
GePoint AxGetMousePosition();
GePoint AxGetTipsPopPostion();
GeRect AxGetScreenSize();
void AxSetCursor(const char* name);
void AxLockCursor();
void AxUnlockCursor();
void AxClearMouseImage();
