// The records window handlers receive: placement notices, focus, keys and mouse events.
#pragma once
#include <cstdint>

#include "base/GeTypes.h"

class GeWindow;

struct GeWindowArgs {
  bool handled = false;
  GeWindow* window = nullptr;
};

struct GeSizeArgs : GeWindowArgs {
  GeSize kDeltaSize;  // new size minus old
};

struct GeKeyArgs : GeWindowArgs {
  int32_t key = 0;  // virtual key, or the character code for characters
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
};

struct GeMouseArgs : GeWindowArgs {
  GePoint position;
  int32_t button = 0;  // 0 left, 1 right, 2 middle
  int32_t wheel = 0;   // wheel notches
  uint8_t modifiers = 0;
};
