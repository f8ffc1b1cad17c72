/*
 * Keeps one process-wide copy of the renderer hooks, all null until set.
 */
#include "scenegraph/core/scene/NiSceneServices.h"

namespace {

NiSceneRendererHooks g_hooks;

}  // namespace

void NiSetSceneRendererHooks(const NiSceneRendererHooks& hooks) { g_hooks = hooks; }

const NiSceneRendererHooks& NiGetSceneRendererHooks() { return g_hooks; }
