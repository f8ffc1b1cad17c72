// The sample wheel instance's wheel: a flat board ("Monster\Wheel.nif", table 28's mesh look of the
// wheel's table-15 row) lying kWheelLift above its centre, its 18 outer slots and 5 inner rooms lit
// by the wheel's ring cinematics ("OuterRingEffect<n>.cmt" with "WheelSlot.nif", "InnerRingEffect<n>.cmt"
// with "WheelRoom.nif") and its hub by "HMG_RandWheel_Rune.cmt" ("WheelRune.nif"). Slot n stands at
// n times 20 degrees from the entity's +x towards +y, room n at n times 72. The sample server puts
// the wheel kWheelBehind units behind the spawn point, between the role and the world camera (which
// looks along -x), clear of the forms over the middle of the screen.
#pragma once
#include <cmath>

namespace samplewheel {

constexpr int kOuterSlots = 18, kInnerRooms = 5;
constexpr float kBoardRadius = 120.0f;
constexpr float kWheelLift = 14.0f;          // the board above the entity's ground point
constexpr float kSlotRadius = 100.0f, kSlotHalf = 12.0f;
constexpr float kRoomRadius = 50.0f, kRoomHalf = 10.0f;
constexpr float kRuneHalf = 15.0f;
constexpr float kLampLift = 4.0f;            // the lamps above the board
constexpr float kWheelBehind = 330.0f;
// The board's node at its centre, where the ring cinematics hang their lamps.
constexpr const char* kWheelHubNode = "WheelHub";
// Colours none of the sample's other models show: the dark board, the azure slot lamp, the
// amber room lamp, the pale hub.
constexpr float kBoardColour[3] = {0.20f, 0.12f, 0.24f};
constexpr float kSlotColour[3] = {0.10f, 0.60f, 1.00f};
constexpr float kRoomColour[3] = {1.00f, 0.62f, 0.10f};
constexpr float kRuneColour[3] = {0.90f, 0.92f, 0.80f};
// A slot's lamp shows this long each time its effect plays.
constexpr float kSlotFlash = 0.35f;

// Slot or room n's lamp centre in the wheel's own frame.
inline void LampAt(float radius, int n, int count, float& x, float& y) {
  const float a = float(n) * 6.28318531f / float(count);
  x = radius * std::cos(a);
  y = radius * std::sin(a);
}

}  // namespace samplewheel
