// The input event records scripts receive from the hot-key calls: copies of a queued key or
// mouse-button event's fields after the kind, each handed to Lua as its own object. Scripts may
// also build any of them; a new record is all zeros.
#pragma once
#include <cstdint>

struct GeCombinationKeyInputEvent {
  uint8_t ucModifier = 0;  // bit 0 Shift, bit 1 Control, bit 2 Alt

  bool IsShiftDown() const { return (ucModifier & 1) != 0; }
  bool IsControlDown() const { return (ucModifier & 2) != 0; }
  bool IsAltDown() const { return (ucModifier & 4) != 0; }
  // The other bits stay as they are.
  void SetShiftDown(bool down) { SetBit(1, down); }
  void SetControlDown(bool down) { SetBit(2, down); }
  void SetAltDown(bool down) { SetBit(4, down); }

private:
  void SetBit(uint8_t bit, bool on) { ucModifier = uint8_t(on ? ucModifier | bit : ucModifier & ~bit); }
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

struct GeMouseMoveEvent : GeCombinationKeyInputEvent {
  int16_t sMousePosX = 0;
  int16_t sMousePosY = 0;
  int16_t sDeltaX = 0;
  int16_t sDeltaY = 0;
};

struct GeMouseWheelEvent : GeCombinationKeyInputEvent {
  int16_t sMousePosX = 0;
  int16_t sMousePosY = 0;
  int16_t sDelta = 0;
};

struct GeMouseEnterLeaveEvent {
  int32_t eMouseEnterLeaveEventType = 0;  // 0 enter, 1 leave
};

struct GeActiveEvent {
  bool bActive = false;
};

struct GeQuitEvent {
  uint32_t uiUnused = 0;
};

struct GeShowHideEvent {
  bool bShow = false;
};

inline constexpr const char* kGeKeyboardEventTypeName = "struct GeKeyboardEvent *";
inline constexpr const char* kGeMouseButtonEventTypeName = "struct GeMouseButtonEvent *";
