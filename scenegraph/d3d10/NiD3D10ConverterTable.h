// The Direct3D 10 support's vertex conversion table: per destination type (18 rows, codes
// 0-17) a converter for each source format code 0-32; slot 0 writes nothing.
#pragma once
#include <cstdint>

#include "scenegraph/dx9/renderer/NiVertexConverters.h"

class NiD3D10ConverterTable {
public:
  static constexpr uint32_t ROW_COUNT = 18;
  static constexpr uint32_t SLOT_COUNT = NiVertexConversion::SOURCE_FORMATS;

  // Builds the table once (later calls find it).
  static void Create();
  // Frees every row, then the table.
  static void Destroy();
  static bool Exists() { return ms_pkRows != nullptr; }
  // The slot's converter; null for an empty slot, a code out of range or without the table.
  static NiVertexConverter Get(uint32_t destinationType, uint32_t sourceFormat);
  // Runs the request through its slot; 0 when the slot is empty.
  static uint32_t Convert(const NiVertexConversion& request);

private:
  static NiVertexConverter ChooseConverter(uint32_t row, uint32_t code);

  static inline NiVertexConverter** ms_pkRows = nullptr;
};
