/*
 * Creates and fills 16-bit index buffers, reusing an existing one when its format, usage, pool and
 * size allow. PackBuffer works on a buffer that belongs to the caller. The two Resize methods
 * instead keep one point buffer and one line buffer in the manager and return them without adding
 * a reference, so those pointers last only until the buffer is replaced or ReleaseResources runs.
 */
#include "scenegraph/dx9/renderer/NiDX9IndexBufferManager.h"

#include <windows.h>

#include <cstring>

namespace {

// Takes the pointer by reference and clears it, so a second call on the same member does nothing.
void ReleaseIndexBuffer(IDirect3DIndexBuffer9*& buffer) {
  if (buffer) buffer->Release();
  buffer = nullptr;
}

}  // namespace

NiDX9IndexBufferManager::NiDX9IndexBufferManager(IDirect3DDevice9* device) : m_pkD3DDevice(device) {
  if (m_pkD3DDevice) m_pkD3DDevice->AddRef();
}

NiDX9IndexBufferManager::~NiDX9IndexBufferManager() {
  // The device holds its own reference to the bound index buffer; unbinding first lets the
  // releases below really free it.
  if (m_pkD3DDevice) m_pkD3DDevice->SetIndices(nullptr);
  ReleaseResources();
  if (m_pkD3DDevice) m_pkD3DDevice->Release();
  m_pkD3DDevice = nullptr;
}

// Usage and pool must be equal, but the size may be larger than asked, so a buffer that once grew
// keeps serving smaller requests. A null buffer never matches.
bool NiDX9IndexBufferManager::Matches(IDirect3DIndexBuffer9* buffer, uint32_t size, uint32_t usage, D3DPOOL pool) {
  D3DINDEXBUFFER_DESC desc{};
  if (!buffer || FAILED(buffer->GetDesc(&desc))) return false;
  return desc.Format == D3DFMT_INDEX16 && desc.Type == D3DRTYPE_INDEXBUFFER && desc.Usage == usage &&
         desc.Pool == pool && desc.Size >= size;
}

IDirect3DIndexBuffer9* NiDX9IndexBufferManager::CreateIndexBuffer(uint32_t length, uint32_t usage, D3DFORMAT format,
                                                                 D3DPOOL pool, D3DINDEXBUFFER_DESC* desc) {
  IDirect3DIndexBuffer9* buffer = nullptr;
  if (!m_pkD3DDevice || FAILED(m_pkD3DDevice->CreateIndexBuffer(length, usage, format, pool, &buffer, nullptr)) ||
      !buffer) {
    OutputDebugStringA("NiDX9IndexBufferManager::CreateIndexBuffer FAILED");
    return nullptr;
  }
  if (desc) buffer->GetDesc(desc);
  return buffer;
}

// Sizes the buffer for maxCount indices but copies only count: 100 of at most 300 gives 600 bytes
// with 200 written. When the result differs from current, current has not been released and is
// still the caller's to release; the same holds when null is returned.
IDirect3DIndexBuffer9* NiDX9IndexBufferManager::PackBuffer(const uint16_t* indices, uint32_t count,
                                                           uint32_t maxCount, IDirect3DIndexBuffer9* current,
                                                           uint32_t& size, D3DPOOL pool, uint32_t usage) {
  if (!m_pkD3DDevice || !indices || count > maxCount) return nullptr;
  // Computed in 64 bits so that a large maxCount is caught by the check below instead of wrapping
  // to a small size.
  const uint64_t required = 2 * uint64_t{maxCount};
  if (required > UINT32_MAX || required == 0) return nullptr;
  IDirect3DIndexBuffer9* buffer = current;
  bool created = false;
  if (!Matches(current, uint32_t(required), usage, pool)) {
    buffer = CreateIndexBuffer(uint32_t(required), usage, D3DFMT_INDEX16, pool);
    if (!buffer) {
      OutputDebugStringA("NiDX9IndexBufferManager::PackBuffer> Failed to create index buffer\n");
      return nullptr;
    }
    created = true;
  }
  size = uint32_t(required);
  // Direct3D 9 takes a lock size of 0 to mean the whole buffer, so an empty index list skips the
  // lock.
  if (count > 0) {
    void* locked = nullptr;
    if (FAILED(buffer->Lock(0, 2 * count, &locked, 0)) || !locked) {
      OutputDebugStringA("NiDX9IndexBufferManager::PackBuffer> Failed to lock index buffer\n");
      if (created) buffer->Release();
      return nullptr;
    }
    std::memcpy(locked, indices, 2 * size_t{count});
    buffer->Unlock();
  }
  return buffer;
}

IDirect3DIndexBuffer9* NiDX9IndexBufferManager::ResizeTempPointConnectivity(uint32_t points, bool refill,
                                                                            uint32_t usage, D3DPOOL pool) {
  if (!m_pkD3DDevice || points == 0 || points > MAX_POINTS) return nullptr;
  // Six 16-bit indices per point make 12 bytes, so 3 points need 36.
  const uint32_t required = 12 * points;
  IDirect3DIndexBuffer9* buffer = nullptr;
  if (Matches(m_pkPointIB, required, usage, pool)) {
    // The pattern depends only on the point's position, so indices written for a larger count also
    // serve a smaller one and need no rewriting.
    if (!refill) return m_pkPointIB;
    buffer = m_pkPointIB;
  } else {
    ReleaseIndexBuffer(m_pkPointIB);
    m_uiPointIBSize = 0;
    buffer = CreateIndexBuffer(required, usage, D3DFMT_INDEX16, pool);
    if (!buffer) {
      OutputDebugStringA("NiDX9IndexBufferManager::ResizeTempPointConnectivity> Failed to create index buffer\n");
      return nullptr;
    }
  }
  void* locked = nullptr;
  if (FAILED(buffer->Lock(0, required, &locked, 0)) || !locked) {
    OutputDebugStringA("NiDX9IndexBufferManager::PackBuffer> Failed to lock index buffer\n");
    buffer->Release();
    buffer = nullptr;
  } else {
    auto* out = static_cast<uint16_t*>(locked);
    for (uint32_t i = 0; i < points; ++i) {
      // Each point owns four consecutive vertices, drawn as two triangles sharing a diagonal.
      // Point 2 starts at vertex 8 and gives 8, 9, 10 and 8, 10, 11.
      const uint16_t b = uint16_t(4 * i);
      const uint16_t quad[6] = {b, uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3)};
      std::memcpy(out + 6 * size_t{i}, quad, sizeof quad);
    }
    buffer->Unlock();
  }
  // A reused buffer that failed its refill was released above: the held pointer goes with it.
  m_pkPointIB = buffer;
  m_uiPointIBSize = required;
  return buffer;
}

// A nonzero flags[i] joins vertex i to the next one, and the last flag closes the strip back to
// vertex 0. indexCount is left untouched when an argument is refused or creation fails, and is 0
// when the lock fails.
IDirect3DIndexBuffer9* NiDX9IndexBufferManager::ResizeTempLineConnectivity(uint32_t vertices, const uint8_t* flags,
                                                                           uint32_t& indexCount, uint32_t usage,
                                                                           D3DPOOL pool) {
  if (!m_pkD3DDevice || vertices == 0 || !flags || vertices > MAX_LINE_VERTICES) return nullptr;
  // There is at most one segment per vertex, each of two 16-bit indices, so the writes below stay
  // within 4 * vertices bytes.
  const uint32_t required = 4 * vertices + 4;
  IDirect3DIndexBuffer9* buffer = m_pkLineIB;
  if (!Matches(m_pkLineIB, required, usage, pool)) {
    ReleaseIndexBuffer(m_pkLineIB);
    m_uiLineIBSize = 0;
    buffer = CreateIndexBuffer(required, usage, D3DFMT_INDEX16, pool);
    if (!buffer) {
      OutputDebugStringA("NiDX9IndexBufferManager::ResizeTempLineConnectivity> Failed to create index buffer\n");
      return nullptr;
    }
  }
  indexCount = 0;
  void* locked = nullptr;
  if (FAILED(buffer->Lock(0, required, &locked, 0)) || !locked) {
    OutputDebugStringA("NiDX9IndexBufferManager::PackBuffer> Failed to lock index buffer\n");
    buffer->Release();
    buffer = nullptr;
  } else {
    auto* out = static_cast<uint16_t*>(locked);
    // With 4 vertices and flags 1, 0, 1, 1 the loop writes 0, 1 and 2, 3; the closing step adds 3,
    // 0, making indexCount 6.
    for (uint32_t i = 0; i + 1 < vertices; ++i) {
      if (!flags[i]) continue;
      out[indexCount++] = uint16_t(i);
      out[indexCount++] = uint16_t(i + 1);
    }
    if (flags[vertices - 1]) {
      out[indexCount++] = uint16_t(vertices - 1);
      out[indexCount++] = 0;
    }
    buffer->Unlock();
  }
  m_pkLineIB = buffer;
  m_uiLineIBSize = required;
  return buffer;
}

// Both pointers end up null, so the next Resize call finds no match and creates its buffer again.
void NiDX9IndexBufferManager::ReleaseResources() {
  ReleaseIndexBuffer(m_pkPointIB);
  ReleaseIndexBuffer(m_pkLineIB);
}
