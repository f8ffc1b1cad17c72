// Constants of the binary configuration form, shared by the reader and the writer tool.
#pragma once
#include <cstdint>

constexpr uint32_t kFcbMagic = 0x6C7FB4D0u;
// Counts and string lengths are stored XOR this value, string bytes XOR the byte mask.
constexpr uint32_t kFcbCountMask = 0x3A9C5E71u;
constexpr uint8_t kFcbByteMask = 0x5Du;
// Fewest bytes an item takes: an attribute is three string lengths, a node two string lengths
// and two counts.
constexpr uint32_t kFcbMinAttributeBytes = 12;
constexpr uint32_t kFcbMinNodeBytes = 16;
// Deepest node nesting the reader accepts (the root's children are depth 1).
constexpr int kFcbMaxDepth = 64;
