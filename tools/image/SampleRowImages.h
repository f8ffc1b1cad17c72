// The known-colour texture "ui/rows.tga", 128 x 16: four solid 32 x 16 swatches ("Rows.Even",
// "Rows.Odd", "Rows.NpcFunc", "Rows.ScriptSample") for the fixtures that look for plain colours;
// the sample's forms draw the skin's lines instead. Each imageset image takes the middle 16 x 16 of
// its swatch, so filtering never reaches the other.
#pragma once
#include <cstdint>

namespace samplerows {

constexpr int kWidth = 128;
constexpr int kHeight = 16;
constexpr uint32_t kEven = 0xFF284878u;  // 0xAARRGGBB
constexpr uint32_t kOdd = 0xFF3C6E46u;
constexpr uint32_t kNpcFuncIcon = 0xFFC85AC8u;
constexpr uint32_t kScriptSample = 0xFFE0781Eu;

inline uint32_t Texel(int x, int) { return x < 32 ? kEven : x < 64 ? kOdd : x < 96 ? kNpcFuncIcon : kScriptSample; }

}  // namespace samplerows
