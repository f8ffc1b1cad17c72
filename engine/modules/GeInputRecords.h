// The input event records scripts receive from the hot-key calls: copies of a queued key or
// mouse-button event's fields after the kind, each handed to Lua as its own object.
#pragma once
#include <cstdint>

struct GeCombinationKeyInputEvent {
  uint8_t ucModifier = 0;  // bit 0 Shift, bit 1 Control, bit 2 Alt
};

struct GeKeyboardEvent : GeCombinationKeyInputEvent {
  int32_t eKeyboardEventType = 0;  // 0 press, 1 release
  int32_t eKey = 0;
  uint8_t ucChar = 0;
};

struct GeMouseButtonEvent : GeCombinationKeyInputEvent {
  int32_t eMouseButtonEventType = 0;  // 0 press, 1 release
  int32_t eKey = 0;                   // 1 left, 2 right, 4 middle, 5 and 6 the extra buttons
  int16_t sMousePosX = 0;
  int16_t sMousePosY = 0;
};

inline constexpr const char* kGeKeyboardEventTypeName = "struct GeKeyboardEvent *";
inline constexpr const char* kGeMouseButtonEventTypeName = "struct GeMouseButtonEvent *";
