/*
 * Builds and serves a two-dimensional table of function pointers that picks a vertex converter
 * from a destination type and a source format code. ChooseConverter holds the rules and runs only
 * while Create fills the table; afterwards Get is a bounds-checked look-up, and Convert calls what
 * it finds. Create has to run first, since without the table every look-up gives null and every
 * conversion returns 0.
 */
#include "scenegraph/d3d10/NiD3D10ConverterTable.h"

using namespace NiVertexConverters;

// Two kinds of "no conversion" are kept apart: WriteNothing is a real converter that gets called,
// while null makes Convert return 0 without calling anything.
NiVertexConverter NiD3D10ConverterTable::ChooseConverter(uint32_t row, uint32_t code) {
  using C = NiVertexConversion;
  if (code == 0) return &WriteNothing;
  const uint32_t group = C::GroupOf(uint16_t(code));
  // Group 7 has no defined meaning: refused.
  if (group == C::GROUP_RESERVED) return row <= C::UBYTE4N ? &WriteNothing : nullptr;
  // Relies on the float types having the lowest row numbers. Unlisted groups give null here,
  // unlike in the rows below.
  if (row <= C::FLOAT4) {
    switch (group) {
      // Floats with as many, more or fewer components: the destination's floats from the
      // source's, missing ones 0 (one conversion for the three cases).
      case C::GROUP_FLOAT: return &FloatPad;
      case C::GROUP_INT32: return &FloatFromFixed;
      case C::GROUP_UINT32: return &FloatFromUInt32;
      case C::GROUP_INT16: return &FloatFromInt16;
      case C::GROUP_UINT16: return &FloatFromUInt16;
      case C::GROUP_INT8: return &FloatFromInt8;
      case C::GROUP_UINT8: return &FloatFromUInt8;
      default: return nullptr;
    }
  }
  // Single codes are tested before whole groups, so code 16 gets its own converter whatever its
  // group.
  if (row == C::D3DCOLOR) {
    if (code == 3 || code == 4) return &ColorRGBAFromFloat;
    if (code == 5 || code == 9) return &ColorFromWord;
    if (code == 16) return &ColorRGBAFromInt16x4;
    if (code == 20) return &ColorRGBAFromUInt16x4;
    if (group == C::GROUP_INT8) return &ColorRGBAFromInt8;
    if (group == C::GROUP_UINT8) return &ColorRGBAFromUInt8;
    return &WriteNothing;
  }
  if (row == C::UBYTE4) {
    switch (group) {
      case C::GROUP_FLOAT: return &Byte4FromFloat;
      case C::GROUP_INT32: return &Byte4FromInt32;
      case C::GROUP_UINT32: return &Byte4FromUInt32;
      case C::GROUP_INT16: return &Byte4FromInt16;
      case C::GROUP_UINT16: return &Byte4FromUInt16;
      case C::GROUP_INT8: return &Byte4FromInt8;
      case C::GROUP_UINT8: return &Byte4FromUInt8;
      default: return &WriteNothing;
    }
  }
  // Both sizes share their converters, which receive the full request and with it the destination
  // type.
  if (row == C::SHORT2 || row == C::SHORT4) {
    switch (group) {
      case C::GROUP_FLOAT: return &Short16FromFloat;
      case C::GROUP_INT32: return &Short16FromInt32;
      case C::GROUP_UINT32: return &Short16FromUInt32;
      case C::GROUP_INT16: return &Short16FromInt16;
      case C::GROUP_UINT16: return &Short16FromUInt16;
      case C::GROUP_INT8: return &Short16FromInt8;
      case C::GROUP_UINT8: return &Short16FromUInt8;
      default: return &WriteNothing;
    }
  }
  // Differs from UBYTE4 only for INT8 and for the default, which takes floats and any group not
  // listed.
  if (row == C::UBYTE4N) {
    switch (group) {
      case C::GROUP_INT32: return &Byte4FromInt32;
      case C::GROUP_UINT32: return &Byte4FromUInt32;
      case C::GROUP_INT16: return &Byte4FromInt16;
      case C::GROUP_UINT16: return &Byte4FromUInt16;
      case C::GROUP_INT8: return &Byte4NFromInt8;
      case C::GROUP_UINT8: return &Byte4FromUInt8;
      default: return &Byte4NFromFloat;
    }
  }
  return nullptr;
}

void NiD3D10ConverterTable::Create() {
  if (ms_pkRows) return;
  ms_pkRows = new NiVertexConverter*[ROW_COUNT];
  for (uint32_t row = 0; row < ROW_COUNT; ++row) {
    ms_pkRows[row] = new NiVertexConverter[SLOT_COUNT]();
    // Rows 9-17 keep only the nothing converter of slot 0.
    for (uint32_t code = 0; code < SLOT_COUNT; ++code) {
      // The condition groups as (row in range or code 0): row 12 with code 5 stays null, row 12
      // with code 0 gets WriteNothing.
      ms_pkRows[row][code] = row <= NiVertexConversion::UBYTE4N || code == 0 ? ChooseConverter(row, code) : nullptr;
    }
  }
}

void NiD3D10ConverterTable::Destroy() {
  if (!ms_pkRows) return;
  // Rows go first, as they are reachable only through the outer array. The null afterwards lets
  // Create build the table again.
  for (uint32_t row = 0; row < ROW_COUNT; ++row) delete[] ms_pkRows[row];
  delete[] ms_pkRows;
  ms_pkRows = nullptr;
}

NiVertexConverter NiD3D10ConverterTable::Get(uint32_t destinationType, uint32_t sourceFormat) {
  // Valid indices are 0-17 and 0-32; a destination type of 18 already gives null.
  if (!ms_pkRows || destinationType >= ROW_COUNT || sourceFormat >= SLOT_COUNT) return nullptr;
  return ms_pkRows[destinationType][sourceFormat];
}

uint32_t NiD3D10ConverterTable::Convert(const NiVertexConversion& request) {
  const NiVertexConverter convert = Get(request.destinationType, request.sourceFormat);
  return convert ? convert(request) : 0;
}
