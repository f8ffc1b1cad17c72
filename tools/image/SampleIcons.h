// The sample "Icons" atlas' icons drawn in one colour (imagegen), 0xAARRGGBB, for the tests that
// look for them on the screen.
#pragma once
#include <cstdint>

namespace sampleicons {

constexpr uint32_t kWeapon = 0xFFC87828u;  // "weapon.tga": the sample role's worn weapon
constexpr uint32_t kBlue = 0xFF0000FFu;    // "blue.tga": the sample goods' icon

}  // namespace sampleicons
