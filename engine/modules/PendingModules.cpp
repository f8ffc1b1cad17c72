// Modules whose real bodies are not built yet.
//
// Each body below is the least that lets the application start and shut down in order;
// the module's own folder replaces it when that subsystem is built. Keep this list short
// and remove an entry as soon as its real body lands.
//
//   item-tips registry
#include "engine/modules/PendingModules.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/fs/GeFileSystem.h"
#include "engine/util/GeCodePage.h"
#include "engine/util/GeLog.h"

// ---- interface
void DrawDebugText(const char* text, float x, float y, uint32_t colour) {
  if (!text) return;
  if (GeUIModule* ui = PeekGeUIModule()) ui->DrawText(text, x, y, 2048.0f, 2048.0f, colour, -100.0f);
}

// ---- item tips
void ReleaseItemTipsRegistry() {}


HMODULE LoadLibraryBesideExe(const std::string& name) {
  const std::string path = GetExeFolder() + name;
  if (path.size() > 259) return nullptr;
  return LoadLibraryA(path.c_str());
}
