// The interface module as the engine sees it: the operations the application and the engine's
// layers call. The interface library supplies the module; until one is installed the engine gets
// an empty module that draws nothing and has no windows.
#pragma once
#include <cstdint>

#include "platform/win32/wintypes.h"

class GeWindow;
struct GeInputEvent;

class GeUIModule {
public:
  virtual ~GeUIModule() = default;
  virtual bool Init() = 0;
  virtual void SetDefaultFont(const char* name) = 0;
  virtual void SetCursor(const char* name) = 0;
  // True when the interface handled the event.
  virtual bool OnInputEvent(GeInputEvent* event) = 0;
  // Null for 0, a handle past the registry and a freed handle.
  virtual GeWindow* GetWindow(uint32_t handle) = 0;
  // With an empty group, the first window registered under the name.
  virtual GeWindow* FindWindow(const char* name, const char* group) = 0;
  virtual void DestroyWindowByHandle(uint32_t handle) = 0;
  virtual void Update(float seconds) = 0;
  virtual void Render() = 0;
  virtual void ClearWindows() = 0;
  virtual int32_t SendUIMessage(uint32_t msg, uint32_t src, uint32_t dest, uint32_t data, uint32_t wParam,
                                uint32_t lParam, uint32_t srcForm) = 0;
  virtual bool PostUIMessage(uint32_t msg, uint32_t src, uint32_t dest, uint32_t data, uint32_t wParam,
                             uint32_t lParam, uint32_t srcForm) = 0;

  // Shows the current cursor again when there is one (the main window's cursor request).
  virtual void ApplyCursor() {}
  // Draws a text block; false when the module has no text renderer.
  virtual bool DrawText(const char*, float, float, float, float, uint32_t, float) { return false; }
};

// How the interface library makes, finds and deletes its module.
struct GeUIModuleFactory {
  GeUIModule* (*instance)() = nullptr;  // creates on the first call
  GeUIModule* (*peek)() = nullptr;
  void (*destroy)() = nullptr;
};
// Installed by the executable before start-up; a null or incomplete factory brings back the
// empty module.
void SetGeUIModuleFactory(const GeUIModuleFactory* factory);

// The module, created on the first call; null only when it cannot be made.
GeUIModule* GetGeUIModule();
// The module when it exists (shutdown paths never create it).
GeUIModule* PeekGeUIModule();
void DestroyGeUIModule();

// The close request of the main window, handed to the game's current interface layer: the game
// installs the handler with its layers (null removes it). Without one the request does nothing.
void SetUIExitRequestHandler(void (*handler)());
void RequestExitFromCurrentLayer();
