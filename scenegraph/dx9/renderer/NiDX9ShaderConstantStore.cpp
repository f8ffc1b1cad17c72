/*
 * Keeps a memory copy of the device's vertex and pixel shader registers and passes changes to
 * Direct3D in batches. Create sizes the float, int and bool files from the device caps, the
 * setters go through Write to copy data and widen a file's range [low, high), and Commit sends
 * each non-empty range and empties it. Reads come from the copy, not from the device. A file with
 * capacity 0 refuses writes and has nothing to send.
 */
#include "scenegraph/dx9/renderer/NiDX9ShaderConstantStore.h"

#include <cstdlib>
#include <cstring>

#include "scenegraph/dx9/renderer/NiDX9RenderStateCache.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"

namespace {

// Integer and bool files of a program kind by its major version.
void IntBoolCapacities(uint32_t major, int32_t flowControlDepth, uint32_t& ints, uint32_t& bools) {
  // Major versions other than 2 and 3 get neither kind. Version 2 ties its bools to the flow
  // control depth: depth 0 gives 16 ints and 0 bools, depth 24 gives 16 of both.
  ints = major == 2 || major == 3 ? 16 : 0;
  bools = major == 3 ? 16 : (major == 2 && flowControlDepth != 0 ? 16 : 0);
}

}  // namespace

NiDX9ShaderConstantStore* NiDX9ShaderConstantStore::Create(NiDX9Renderer* renderer, const D3DCAPS9& caps) {
  if (!renderer || !renderer->GetD3DDevice()) return nullptr;
  NiDX9ShaderConstantStore* store = new NiDX9ShaderConstantStore;
  store->m_pkRenderer = renderer;
  store->m_pkDevice = renderer->GetD3DDevice();
  // The store holds its own device reference, which the destructor gives back; the renderer
  // pointer is kept without one.
  store->m_pkDevice->AddRef();

  uint32_t vertexFloats = caps.MaxVertexShaderConst;
  // The flag is clear under software and mixed vertex processing, where a device that reports no
  // vertex constants still gets a file of 8192 registers.
  const bool softwareAllowed = (renderer->GetBehaviorFlags() & D3DCREATE_HARDWARE_VERTEXPROCESSING) == 0;
  if (vertexFloats == 0 && softwareAllowed) {
    vertexFloats = SOFTWARE_VERTEX_FLOATS;
    store->m_bSoftwareVertexConstants = true;
  }
  uint32_t ints = 0;
  uint32_t bools = 0;
  IntBoolCapacities(D3DSHADER_VERSION_MAJOR(caps.VertexShaderVersion), caps.VS20Caps.DynamicFlowControlDepth, ints,
                    bools);
  store->Allocate(store->m_akFiles[VERTEX][FLOAT_REGISTERS], vertexFloats, 16);
  store->Allocate(store->m_akFiles[VERTEX][INT_REGISTERS], ints, 16);
  store->Allocate(store->m_akFiles[VERTEX][BOOL_REGISTERS], bools, 4);

  const uint32_t pixelMajor = D3DSHADER_VERSION_MAJOR(caps.PixelShaderVersion);
  const uint32_t pixelFloats = pixelMajor == 1 ? 8 : pixelMajor == 2 ? 32 : pixelMajor == 3 ? 224 : 0;
  IntBoolCapacities(pixelMajor, caps.PS20Caps.DynamicFlowControlDepth, ints, bools);
  store->Allocate(store->m_akFiles[PIXEL][FLOAT_REGISTERS], pixelFloats, 16);
  store->Allocate(store->m_akFiles[PIXEL][INT_REGISTERS], ints, 16);
  store->Allocate(store->m_akFiles[PIXEL][BOOL_REGISTERS], bools, 4);
  return store;
}

NiDX9ShaderConstantStore::~NiDX9ShaderConstantStore() {
  for (auto& kind : m_akFiles) {
    for (File& file : kind) std::free(file.bytes);
  }
  if (m_pkDevice) m_pkDevice->Release();
}

void NiDX9ShaderConstantStore::Allocate(File& file, uint32_t capacity, uint32_t registerBytes) {
  // With low = capacity and high = 0, the first write lowers one and raises the other without a
  // special case. Capacity 0 leaves bytes null, which Write never reaches because its range test
  // fails first.
  file.capacity = capacity;
  file.low = capacity;
  file.high = 0;
  file.registerBytes = registerBytes;
  if (capacity == 0) return;
  // aligned_alloc wants a size that is a multiple of the alignment.
  const size_t size = (size_t(capacity) * registerBytes + 15) & ~size_t(15);
  file.bytes = static_cast<uint8_t*>(std::aligned_alloc(16, size));
  if (file.bytes) {
    std::memset(file.bytes, 0, size);
  } else {
    // Without memory the file behaves like one of capacity 0, so later writes return false instead
    // of copying to null.
    file.capacity = 0;
    file.low = 0;
  }
}

bool NiDX9ShaderConstantStore::Write(uint32_t kind, uint32_t fileIndex, uint32_t first, const void* data,
                                     uint32_t count) {
  if (kind >= KINDS || fileIndex >= FILES) return false;
  File& file = m_akFiles[kind][fileIndex];
  // Subtracting from capacity keeps the test right where first + count would wrap. With capacity
  // 256, first 250 takes 6 registers and refuses 7; first 256 is refused even for a count of 0.
  if (first >= file.capacity || count > file.capacity - first || (count && !data)) return false;
  if (count == 0) return true;
  std::memcpy(file.bytes + size_t(first) * file.registerBytes, data, size_t(count) * file.registerBytes);
  // One range covers all writes since the last Commit. Writing registers 4 to 5 and then 20 gives
  // [4, 21), so 17 registers go out, those in between with the values the copy already holds.
  if (first < file.low) file.low = first;
  if (first + count > file.high) file.high = first + count;
  return true;
}

bool NiDX9ShaderConstantStore::SetFloatRegisters(uint32_t kind, uint32_t first, const float* data, uint32_t count) {
  return Write(kind, FLOAT_REGISTERS, first, data, count);
}

bool NiDX9ShaderConstantStore::GetFloatRegisters(uint32_t kind, uint32_t first, float* data, uint32_t count) const {
  if (kind >= KINDS) return false;
  const File& file = m_akFiles[kind][FLOAT_REGISTERS];
  if (first >= file.capacity || count > file.capacity - first || (count && !data)) return false;
  if (count) std::memcpy(data, file.bytes + size_t(first) * file.registerBytes, size_t(count) * file.registerBytes);
  return true;
}

bool NiDX9ShaderConstantStore::SetIntRegisters(uint32_t kind, uint32_t first, const int32_t* data, uint32_t count) {
  return Write(kind, INT_REGISTERS, first, data, count);
}

bool NiDX9ShaderConstantStore::SetBoolRegisters(uint32_t kind, uint32_t first, const BOOL* data, uint32_t count) {
  return Write(kind, BOOL_REGISTERS, first, data, count);
}

void NiDX9ShaderConstantStore::Commit() {
  File& vertexFloats = m_akFiles[VERTEX][FLOAT_REGISTERS];
  // Hardware vertex processing cannot take the software-only registers.
  if (m_bSoftwareVertexConstants && !(m_pkRenderState && m_pkRenderState->GetSoftwareVertexProcessing())) {
    // Emptying the range makes send skip this file, while the values stay readable through
    // GetFloatRegisters.
    vertexFloats.low = vertexFloats.capacity;
    vertexFloats.high = 0;
  }
  auto send = [](File& file, auto call) {
    if (file.low < file.high) call(file.low, file.bytes + size_t(file.low) * file.registerBytes, file.high - file.low);
    file.low = file.capacity;
    file.high = 0;
  };
  IDirect3DDevice9* d = m_pkDevice;
  send(vertexFloats, [d](UINT start, const uint8_t* data, UINT count) {
    d->SetVertexShaderConstantF(start, reinterpret_cast<const float*>(data), count);
  });
  send(m_akFiles[PIXEL][FLOAT_REGISTERS], [d](UINT start, const uint8_t* data, UINT count) {
    d->SetPixelShaderConstantF(start, reinterpret_cast<const float*>(data), count);
  });
  send(m_akFiles[VERTEX][BOOL_REGISTERS], [d](UINT start, const uint8_t* data, UINT count) {
    d->SetVertexShaderConstantB(start, reinterpret_cast<const BOOL*>(data), count);
  });
  send(m_akFiles[PIXEL][BOOL_REGISTERS], [d](UINT start, const uint8_t* data, UINT count) {
    d->SetPixelShaderConstantB(start, reinterpret_cast<const BOOL*>(data), count);
  });
  send(m_akFiles[VERTEX][INT_REGISTERS], [d](UINT start, const uint8_t* data, UINT count) {
    d->SetVertexShaderConstantI(start, reinterpret_cast<const int*>(data), count);
  });
  send(m_akFiles[PIXEL][INT_REGISTERS], [d](UINT start, const uint8_t* data, UINT count) {
    d->SetPixelShaderConstantI(start, reinterpret_cast<const int*>(data), count);
  });
}

uint32_t NiDX9ShaderConstantStore::GetCapacity(uint32_t kind, uint32_t file) const {
  return kind < KINDS && file < FILES ? m_akFiles[kind][file].capacity : 0;
}

// A kind or file out of bounds gives 0 here and in GetDirtyHigh, which reads as an empty range.
uint32_t NiDX9ShaderConstantStore::GetDirtyLow(uint32_t kind, uint32_t file) const {
  return kind < KINDS && file < FILES ? m_akFiles[kind][file].low : 0;
}

uint32_t NiDX9ShaderConstantStore::GetDirtyHigh(uint32_t kind, uint32_t file) const {
  return kind < KINDS && file < FILES ? m_akFiles[kind][file].high : 0;
}
