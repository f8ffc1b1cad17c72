/*
 * Gives the engine its interface module: the installed factory's when that is complete, otherwise
 * an empty module made on first use. Creating, peeking and destroying each check the factory
 * afresh, so installing one switches later calls over at once.
 */
#include "engine/modules/GeUIModule.h"

#include <new>

namespace {

// The engine without an interface library: windows never exist and nothing is drawn.
class GeEmptyUIModule final : public GeUIModule {
public:
  bool Init() override { return true; }
  void SetDefaultFont(const char*) override {}
  void SetCursor(const char*) override {}
  bool OnInputEvent(GeInputEvent*) override { return false; }
  GeWindow* GetWindow(uint32_t) override { return nullptr; }
  GeWindow* FindWindow(const char*, const char*) override { return nullptr; }
  void DestroyWindowByHandle(uint32_t) override {}
  void Update(float) override {}
  void Render() override {}
  void ClearWindows() override {}
  int32_t SendUIMessage(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) override { return 0; }
  bool PostUIMessage(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) override { return false; }
};

GeEmptyUIModule* g_empty = nullptr;
GeUIModuleFactory g_factory;
void (*g_exitRequestHandler)() = nullptr;

// All three functions are required, so a module is never created by a provider that cannot also
// find and destroy it.
bool HasFactory() { return g_factory.instance && g_factory.peek && g_factory.destroy; }

}  // namespace

void SetGeUIModuleFactory(const GeUIModuleFactory* factory) { g_factory = factory ? *factory : GeUIModuleFactory{}; }

GeUIModule* GetGeUIModule() {
  if (HasFactory()) return g_factory.instance();
  if (!g_empty) g_empty = new (std::nothrow) GeEmptyUIModule();
  return g_empty;
}

GeUIModule* PeekGeUIModule() { return HasFactory() ? g_factory.peek() : g_empty; }

void DestroyGeUIModule() {
  // Both are destroyed, because an empty module may have been made before the factory was
  // installed.
  if (HasFactory()) g_factory.destroy();
  GeEmptyUIModule* empty = g_empty;
  g_empty = nullptr;
  delete empty;
}

void SetUIExitRequestHandler(void (*handler)()) { g_exitRequestHandler = handler; }

void RequestExitFromCurrentLayer() {
  if (g_exitRequestHandler) g_exitRequestHandler();
}
