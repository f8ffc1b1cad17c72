// A shader program for the constant map tests that records every value it is handed (its
// bytes, the register hint, the array shape and index list) and accepts or refuses as told.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "scenegraph/dx9/renderer/NiD3DShaderProgram.h"
#include "scenegraph/dx9/renderer/NiShaderConstantMapEntry.h"

namespace dx9test {

// What the program received in one call.
struct Received {
  std::string key;
  std::vector<uint8_t> bytes;
  uint32_t hint = 0;
  bool array = false;
  uint32_t elements = 0;
  uint32_t registersPerElement = 0;
  bool ownData = false;           // handed null: the entry's own data was meant
  std::vector<uint16_t> indices;  // the array's index list

  std::vector<float> Floats() const {
    std::vector<float> f(bytes.size() / 4);
    std::memcpy(f.data(), bytes.data(), f.size() * 4);
    return f;
  }
  std::vector<int32_t> Ints() const {
    std::vector<int32_t> i(bytes.size() / 4);
    std::memcpy(i.data(), bytes.data(), i.size() * 4);
    return i;
  }
};

// A program that records every value it is handed, and accepts or refuses as told.
class RecordingProgram : public NiD3DShaderProgram {
public:
  RecordingProgram() : NiD3DShaderProgram(nullptr, PROGRAM_VERTEX) {}

  bool SetShaderConstant(NiShaderConstantMapEntry* entry, const void* data, uint32_t hint) override {
    Received r;
    r.key = entry->GetKey().c_str() ? entry->GetKey().c_str() : "";
    r.hint = hint;
    const uint32_t type = entry->GetAttributeType();
    using Entry = NiShaderConstantMapEntry;
    size_t bytes = 16;
    if (type == Entry::SCAT_BOOL) bytes = 4;
    if (type == Entry::SCAT_MATRIX3 || type == Entry::SCAT_MATRIX4 || type == Entry::SCAT_MATRIX3X4 || hint >= 3) {
      bytes = 64;
    }
    if (!data) {
      r.ownData = true;
      data = entry->GetDataSource();
      bytes = data ? entry->GetDataSize() : 0;
    }
    const uint8_t* p = static_cast<const uint8_t*>(data);
    if (p) r.bytes.assign(p, p + bytes);
    received.push_back(r);
    return accept;
  }
  bool SetShaderConstantArray(NiShaderConstantMapEntry* entry, const void* data, uint32_t elementCount,
                              uint32_t registersPerElement, const NiShaderIndexList* indexList) override {
    Received r;
    r.key = entry->GetKey().c_str() ? entry->GetKey().c_str() : "";
    r.array = true;
    r.elements = elementCount;
    r.registersPerElement = registersPerElement;
    uint32_t held = elementCount;
    if (indexList && indexList->indices) {
      r.indices.assign(indexList->indices, indexList->indices + elementCount);
      held = indexList->dataElements;
    }
    const uint8_t* p = static_cast<const uint8_t*>(data);
    r.bytes.assign(p, p + size_t(held) * registersPerElement * 16);
    received.push_back(r);
    return accept;
  }

  std::vector<Received> received;
  bool accept = true;
};

}  // namespace dx9test
