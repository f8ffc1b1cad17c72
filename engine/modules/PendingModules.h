// Interfaces of the modules and services the application drives whose own folders are not
// built yet. Their bodies (PendingModules.cpp) do the least that lets start-up and shutdown
// run in order; each moves to its subsystem's folder when that is built.
#pragma once
#include <cstdint>
#include <string>

#include "engine/modules/GeOptionSet.h"  // the option store helpers the application calls
#include "engine/modules/GeUIModule.h"
#include "engine/util/TSingleton.h"
#include "platform/win32/wintypes.h"

// Draws a text block at a screen position through the interface module's text renderer
// (extents 2048 x 2048, depth -100); nothing without one. colour is 0xAARRGGBB.
void DrawDebugText(const char* text, float x, float y, uint32_t colour);

// The item-tips registry.
void ReleaseItemTipsRegistry();

// Loads a library whose name is appended to the executable's own folder (the path at most
// 259 characters); null when it cannot be loaded.
HMODULE LoadLibraryBesideExe(const std::string& name);
