/*
 * Holds the one shared settings record, built on first use, and the graphics level, 1 until set.
 */
#include "engine/graphics/GeDisplaySettings.h"

namespace {

int32_t g_adapterGraphicLevel = 1;

}  // namespace

GeDisplaySettings& GetDisplaySettings() {
  static GeDisplaySettings settings;
  return settings;
}

void SetAdapterGraphicLevel(int32_t level) { g_adapterGraphicLevel = level; }
int32_t GetAdapterGraphicLevel() { return g_adapterGraphicLevel; }
