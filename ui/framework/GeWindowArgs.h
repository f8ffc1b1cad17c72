// The records window handlers receive: placement notices, size changes, keys and mouse events.
// Plain records passed by reference; scripts get copies of the mouse and key records.
#pragma once
#include <cstdint>

#include "base/GeTypes.h"

class GeWindow;

struct GeWindowArgs {
  bool handled = false;
  GeWindow* window = nullptr;  // the window the notice is about; for mouse events the related window
};

struct GeSizeArgs : GeWindowArgs {
  GeSize kDeltaSize;  // new size minus old
};

struct GeMouseArgs : GeWindowArgs {
  GePoint kMousePosition;  // screen pixels
  GePoint kDelta;
  float fWheelChange = 0.0f;
  int32_t eButton = 0;  // 1 left, 2 right; 0 for moves and notices
  bool bControlKeyDown = false;
  bool bShiftKeyDown = false;
};

struct GeKeyArgs : GeWindowArgs {
  int32_t eKey = 0;  // virtual key (9 = Tab)
  uint8_t ucChar = 0;
  bool bControlKeyDown = false;
  bool bShiftKeyDown = false;
};

// The run-time type names scripts know the records by.
inline constexpr const char* kGeMouseArgsTypeName = "struct GeMouseArgs *";
inline constexpr const char* kGeKeyArgsTypeName = "struct GeKeyArgs *";
