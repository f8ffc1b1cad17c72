// Maker of the renderer's 16-bit index buffers: a geometry's triangle indices packed into the
// buffer its buffer data owns, and the two temporary buffers every point set (two triangles
// per point) and every line set (one pair per connected vertex) share.
#pragma once
#include <cstdint>

#include <d3d9.h>

#include "scenegraph/core/object/NiRefObject.h"

class NiDX9IndexBufferManager : public NiRefObject {
public:
  // 16-bit indices reach vertices below 65536: four per point, one per line vertex.
  static constexpr uint32_t MAX_POINTS = 16384;
  static constexpr uint32_t MAX_LINE_VERTICES = 65536;

  explicit NiDX9IndexBufferManager(IDirect3DDevice9* device);
  // Unbinds the indices, releases both temporary buffers and the device.
  ~NiDX9IndexBufferManager() override;

  // A new index buffer (one reference, the caller's), its description filled when asked.
  IDirect3DIndexBuffer9* CreateIndexBuffer(uint32_t length, uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                                           D3DINDEXBUFFER_DESC* desc = nullptr);
  // Copies `count` indices into `current` when it is a 16-bit buffer of this usage and pool
  // that holds `maxCount`, else into a new one; `size` receives 2 x maxCount. The current
  // buffer stays the caller's. Null when count exceeds maxCount or on a device failure.
  IDirect3DIndexBuffer9* PackBuffer(const uint16_t* indices, uint32_t count, uint32_t maxCount,
                                    IDirect3DIndexBuffer9* current, uint32_t& size, D3DPOOL pool, uint32_t usage);
  // Six indices per point (two triangles of its four vertices); a held buffer that fits is
  // returned as it is unless `refill`. Null for no points or more than MAX_POINTS.
  IDirect3DIndexBuffer9* ResizeTempPointConnectivity(uint32_t points, bool refill, uint32_t usage, D3DPOOL pool);
  // A pair (i, i + 1) for every vertex whose flag is set, (n − 1, 0) for the last; `indexCount`
  // receives the indices written. Null for no vertices or more than MAX_LINE_VERTICES.
  IDirect3DIndexBuffer9* ResizeTempLineConnectivity(uint32_t vertices, const uint8_t* flags, uint32_t& indexCount,
                                                    uint32_t usage, D3DPOOL pool);
  // Releases both temporary buffers (before a device reset); they are made again when asked.
  void ReleaseResources();

  IDirect3DIndexBuffer9* GetPointConnectivity() const { return m_pkPointIB; }
  uint32_t GetPointConnectivitySize() const { return m_uiPointIBSize; }
  IDirect3DIndexBuffer9* GetLineConnectivity() const { return m_pkLineIB; }
  uint32_t GetLineConnectivitySize() const { return m_uiLineIBSize; }

private:
  // A 16-bit buffer of exactly this usage and pool holding at least `size` bytes.
  static bool Matches(IDirect3DIndexBuffer9* buffer, uint32_t size, uint32_t usage, D3DPOOL pool);

  IDirect3DDevice9* m_pkD3DDevice = nullptr;
  IDirect3DIndexBuffer9* m_pkPointIB = nullptr;
  uint32_t m_uiPointIBSize = 0;
  IDirect3DIndexBuffer9* m_pkLineIB = nullptr;
  uint32_t m_uiLineIBSize = 0;
};
