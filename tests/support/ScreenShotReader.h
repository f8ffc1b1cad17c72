// Reads the renderer's current frame back through its screenshot: the PNG it writes, loaded into
// a 32-bit surface, as rows of BGRA bytes.
#pragma once
#include <d3dx9.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/graphics/GeDX9Renderer.h"
#include "tests/support/PlatformTempDir.h"

struct ScreenShot {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> bgra;
  const uint8_t* At(int x, int y) const { return bgra.data() + (size_t(y) * width + x) * 4; }
};

// False when no shot could be written or read back.
inline bool ReadScreenShot(GeDX9Renderer* renderer, uint32_t width, uint32_t height, ScreenShot& shot) {
  TempDir dir;
  if (!renderer->SaveScreenShot("frame.png", 1)) return false;
  std::FILE* file = std::fopen("frame.png", "rb");
  if (!file) return false;
  std::vector<uint8_t> bytes(1 << 21);
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
  std::fclose(file);
  shot.width = width;
  shot.height = height;
  IDirect3DDevice9* device = renderer->GetD3DDevice();
  IDirect3DSurface9* loaded = nullptr;
  if (device->CreateOffscreenPlainSurface(width, height, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &loaded, nullptr) != D3D_OK)
    return false;
  bool ok = D3DXLoadSurfaceFromFileInMemory(loaded, nullptr, nullptr, bytes.data(), UINT(bytes.size()), nullptr,
                                            D3DX_FILTER_NONE, 0, nullptr) == D3D_OK;
  D3DLOCKED_RECT locked{};
  if (ok && loaded->LockRect(&locked, nullptr, D3DLOCK_READONLY) == D3D_OK) {
    shot.bgra.resize(size_t(width) * height * 4);
    for (uint32_t y = 0; y < height; ++y)
      std::memcpy(shot.bgra.data() + size_t(y) * width * 4, static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch,
                  size_t(width) * 4);
    loaded->UnlockRect();
  } else {
    ok = false;
  }
  loaded->Release();
  return ok;
}
