// The standard fragment library's catalogue as data: fragment rows (name, type text,
// description, code blocks) and socket rows, turned into library fragments by one builder.
#pragma once
#include <cstddef>
#include <cstdint>

#include "scenegraph/material/NiMaterialFragmentLibrary.h"

namespace NiStandardFragments {

// Which code blocks a fragment has (all "hlsl/Cg").
enum class Blocks : uint8_t {
  BothStages,  // "D3D10/DX9/Xenon/PS3", "vs_1_1/ps_2_0/vs_4_0/ps_4_0"
  PixelOnly,   // "D3D10/DX9/Xenon/PS3", "ps_2_0/ps_4_0"
  PixelPair,   // "DX9", "ps_2_0"; then "DX9/D3D10/Xenon/PS3", "ps_3_0/ps_4_0"
};

constexpr Blocks kBoth = Blocks::BothStages;
constexpr Blocks kPixel = Blocks::PixelOnly;
constexpr Blocks kPair = Blocks::PixelPair;
constexpr bool kIn = false;
constexpr bool kOut = true;

struct FragmentRow {
  const char* name;
  const char* type;
  const char* description;
  Blocks blocks;
  const char* code;
  const char* secondCode;  // the PixelPair's second block
};

// One socket. The first row of each fragment names it; inputs come before outputs. Null
// semantic, label and default value leave the field empty.
struct SocketRow {
  const char* fragment;
  bool output;
  const char* variable;
  const char* type;
  const char* semantic;
  const char* label;
  const char* defaultValue;
  uint32_t count;
};

// Builds each fragment of the rows and appends it; sockets are taken in order from the
// socket rows that start at the fragment's name.
void AppendFragments(NiMaterialFragmentLibrary& library, const FragmentRow* fragments, size_t fragmentCount,
                     const SocketRow* sockets, size_t socketCount);
// A fragment with one block of that kind.
NiMaterialFragmentNode* MakeFragment(const char* name, const char* type, const char* description, Blocks blocks,
                                     const char* code, const char* secondCode);
void AddSocket(NiMaterialFragmentNode& fragment, const SocketRow& row);

// Fragments 1 to 33: transforms, texture coordinates and samples, fog, lights, final colour.
void AppendBasicFragments(NiMaterialFragmentLibrary& library);
// Fragments 34 to 68: arithmetic helpers, conversions and shadow-map lookups.
void AppendArithmeticFragments(NiMaterialFragmentLibrary& library);

}  // namespace NiStandardFragments
