// Interfaces of the modules and services the application drives whose own folders are not
// built yet. Their bodies (PendingModules.cpp) do the least that lets start-up and shutdown
// run in order; each moves to its subsystem's folder when that is built.
#pragma once
#include <cstdint>
#include <string>

#include "engine/modules/GeOptionSet.h"  // the option store helpers the application calls
#include "engine/util/TSingleton.h"
#include "platform/win32/wintypes.h"

// Interface module.
class GeUIModule {
public:
  virtual ~GeUIModule() = default;
  virtual bool Init() = 0;
  // The current cursor, null when none.
  virtual HCURSOR GetCurrentCursor() = 0;
  // Draws a text block; false when the module has no text renderer.
  virtual bool DrawText(const char* text, float x, float y, float width, float height,
                        uint32_t color, float depth) = 0;
};
class GeUIModuleImpl : public GeUIModule, public TSingleton<GeUIModuleImpl> {
public:
  bool Init() override;
  HCURSOR GetCurrentCursor() override { return nullptr; }
  bool DrawText(const char*, float, float, float, float, uint32_t, float) override { return false; }
};
GeUIModule* GetGeUIModule();
// Draws a text block at a screen position through the interface module's text renderer
// (extents 2048 x 2048, depth -100); nothing without one. colour is 0xAARRGGBB.
void DrawDebugText(const char* text, float x, float y, uint32_t colour);
// The current interface layer's exit request (the window itself is never closed by it).
void RequestExitFromCurrentLayer();

// The item-tips registry.
void ReleaseItemTipsRegistry();

// Cinematic singletons (controller target manager, layer callback).
void CreateCinematicSingletons();
void DestroyCinematicSingletons();

// Loads a library whose name is appended to the executable's own folder (the path at most
// 259 characters); null when it cannot be loaded.
HMODULE LoadLibraryBesideExe(const std::string& name);
