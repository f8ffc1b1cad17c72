// What an effect object was told about device loss (read by the test seams).
#pragma once
#include <cstdint>

#include <d3dx9effect.h>

namespace platform::d3dx9::detail {

// OnLostDevice and OnResetDevice calls of an effect made by D3DXCreateEffect; zeros for others.
void EffectDeviceEvents(ID3DXEffect* effect, uint32_t& lost, uint32_t& reset);

}  // namespace platform::d3dx9::detail
