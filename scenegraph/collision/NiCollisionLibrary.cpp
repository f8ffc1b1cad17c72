#include "scenegraph/collision/NiCollisionLibrary.h"

#include "scenegraph/collision/NiCollisionData.h"
#include "scenegraph/core/stream/NiNifStream.h"

namespace {
bool g_started = false;
}  // namespace

void NiCollisionStartup() {
  if (g_started) return;
  g_started = true;
  NiObjectFactory::RegisterCreateFunction("NiCollisionData", &NiCollisionData::CreateObject);
}

void NiCollisionShutdown() {
  if (!g_started) return;
  g_started = false;
  NiObjectFactory::UnregisterCreateFunction("NiCollisionData");
}

bool NiCollisionIsStarted() { return g_started; }
