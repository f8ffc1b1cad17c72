// The interface through which the application drives the game layer. The operations keep
// their order (a game-module library is bound by it), the destructor counting as the first.
#pragma once
#include "platform/win32/wintypes.h"

struct GeInputEvent;
class GeApplication;

class GcGameModule {
public:
  virtual ~GcGameModule() = default;
  // 0 for an ordinary module, 1 for a module that wraps another.
  virtual int IsChained() = 0;
  virtual bool Init() = 0;
  virtual bool HandleInput(GeInputEvent& event) = 0;
  virtual void Update(float dt) = 0;
  virtual void LateUpdate(float dt) = 0;
  virtual void Render() = 0;
  virtual void Shutdown() = 0;
  // Operations 9 to 12. An ordinary module's two after Shutdown (9 and 10) are empty; a
  // wrapping module answers the tenth, the library that loaded the wrapped module, and the
  // twelfth, that module.
  virtual void ReservedOperation9() {}
  virtual HMODULE GetLibrary() { return nullptr; }
  virtual void ReservedOperation11() {}
  virtual GcGameModule* GetInner() { return nullptr; }
};

// The game module factory, also the export "GeCreateGameModule" of a game-module library.
using GeCreateGameModuleFunc = GcGameModule* (*)(GeApplication* app);
