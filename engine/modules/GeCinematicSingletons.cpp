/*
 * Keeps one static copy of the hooks; each pointer is tested separately, so either may be null.
 */
#include "engine/modules/GeCinematicSingletons.h"

namespace {
GeCinematicSingletonHooks g_hooks;
}  // namespace

void SetCinematicSingletonHooks(const GeCinematicSingletonHooks& hooks) { g_hooks = hooks; }

void CreateCinematicSingletons() {
  if (g_hooks.create) g_hooks.create();
}

void DestroyCinematicSingletons() {
  if (g_hooks.destroy) g_hooks.destroy();
}
