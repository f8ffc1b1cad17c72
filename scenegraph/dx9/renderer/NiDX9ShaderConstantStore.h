// The shadow of the device's shader constant registers: programs write registers here, and
// each draw sends the changed range of each register file in one call.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include <d3d9.h>

#include "scenegraph/core/object/NiRefObject.h"

class NiDX9Renderer;
class NiDX9RenderStateCache;

class NiDX9ShaderConstantStore : public NiRefObject {
public:
  enum ProgramKind : uint32_t { VERTEX = 0, PIXEL = 1, KINDS = 2 };
  enum RegisterFile : uint32_t { FLOAT_REGISTERS = 0, INT_REGISTERS = 1, BOOL_REGISTERS = 2, FILES = 3 };
  static constexpr uint32_t SOFTWARE_VERTEX_FLOATS = 8192;

  // Capacities from the caps and the renderer's vertex processing; null without renderer or
  // device.
  static NiDX9ShaderConstantStore* Create(NiDX9Renderer* renderer, const D3DCAPS9& caps);
  ~NiDX9ShaderConstantStore() override;

  // Copy registers in (four values per float or integer register, one per bool register) and
  // widen the file's changed range; false when the range does not fit the file.
  bool SetFloatRegisters(uint32_t kind, uint32_t first, const float* data, uint32_t count);
  bool SetIntRegisters(uint32_t kind, uint32_t first, const int32_t* data, uint32_t count);
  bool SetBoolRegisters(uint32_t kind, uint32_t first, const BOOL* data, uint32_t count);
  // The shadow's float registers [first, first + count) for the caller to fill at once, with the
  // file's changed range widened over them; null when the range does not fit the file.
  float* WritableFloatRegisters(uint32_t kind, uint32_t first, uint32_t count);
  // Copies float registers out of the shadow; false when the range does not fit the file.
  bool GetFloatRegisters(uint32_t kind, uint32_t first, float* data, uint32_t count) const;

  // Sends every changed range, one call per file, and empties the ranges.
  void Commit();

  uint32_t GetCapacity(uint32_t kind, uint32_t file) const;
  // The changed range [low, high); empty is low = capacity, high = 0.
  uint32_t GetDirtyLow(uint32_t kind, uint32_t file) const;
  uint32_t GetDirtyHigh(uint32_t kind, uint32_t file) const;
  bool GetSoftwareVertexConstants() const { return m_bSoftwareVertexConstants; }
  // The cache whose vertex-processing mode decides whether software-only registers go out.
  void SetRenderStateCache(NiDX9RenderStateCache* cache) { m_pkRenderState = cache; }

private:
  struct File {
    uint32_t capacity = 0;
    uint32_t low = 0;
    uint32_t high = 0;
    uint32_t registerBytes = 0;
    uint8_t* bytes = nullptr;  // 16-byte aligned
  };

  NiDX9ShaderConstantStore() = default;
  void Allocate(File& file, uint32_t capacity, uint32_t registerBytes);
  bool Write(uint32_t kind, uint32_t fileIndex, uint32_t first, const void* data, uint32_t count);

  File m_akFiles[KINDS][FILES];
  IDirect3DDevice9* m_pkDevice = nullptr;
  NiDX9Renderer* m_pkRenderer = nullptr;
  NiDX9RenderStateCache* m_pkRenderState = nullptr;
  bool m_bSoftwareVertexConstants = false;
};

inline float* NiDX9ShaderConstantStore::WritableFloatRegisters(uint32_t kind, uint32_t first, uint32_t count) {
  if (kind >= KINDS || count == 0) return nullptr;
  File& file = m_akFiles[kind][FLOAT_REGISTERS];
  if (first >= file.capacity || count > file.capacity - first) return nullptr;
  if (first < file.low) file.low = first;
  if (first + count > file.high) file.high = first + count;
  return reinterpret_cast<float*>(file.bytes + size_t(first) * file.registerBytes);
}
