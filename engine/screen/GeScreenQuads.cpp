#include "engine/screen/GeScreenQuads.h"

#include <d3d9.h>
#include <windows.h>

#include "engine/screen/GeScreenModule.h"
#include "engine/screen/GeScreenObject.h"
#include "scenegraph/core/render/NiRenderer.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"

namespace {

IDirect3DVertexBuffer9* g_screenVB = nullptr;
IDirect3DIndexBuffer9* g_screenIB = nullptr;
IDirect3DVertexDeclaration9* g_screenDecl = nullptr;

template <class T>
void ReleaseResource(T*& resource) {
  if (resource) resource->Release();
  resource = nullptr;
}

void ShowScreenQuadError(const char* text) { MessageBoxA(nullptr, text, "Error", MB_OK); }

}  // namespace

void GeCreateScreenQuadBuffers() {
  auto* renderer = NiDynamicCast<NiDX9Renderer>(NiRenderer::GetCurrent());
  IDirect3DDevice9* device = renderer ? renderer->GetD3DDevice() : nullptr;
  if (!device) {
    ShowScreenQuadError("获取D3D设备失败！请尝试重启客户端");
    return;
  }
  if (!g_screenVB && FAILED(device->CreateVertexBuffer(GE_SCREEN_VB_BYTES, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0,
                                                       D3DPOOL_DEFAULT, &g_screenVB, nullptr))) {
    g_screenVB = nullptr;
    ShowScreenQuadError("创建VB失败！请尝试重启客户端");
    return;
  }
  if (!g_screenIB && FAILED(device->CreateIndexBuffer(GE_SCREEN_QUADS * 6 * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                                      D3DPOOL_MANAGED, &g_screenIB, nullptr))) {
    g_screenIB = nullptr;
    ShowScreenQuadError("创建IB失败！请尝试重启客户端");
    return;
  }
  void* data = nullptr;
  if (SUCCEEDED(g_screenIB->Lock(0, 0, &data, 0)) && data) {
    auto* index = static_cast<uint8_t*>(data);
    for (uint32_t q = 0; q < GE_SCREEN_QUADS; ++q) {
      const uint32_t b = q * 4;
      const uint16_t quad[6] = {uint16_t(b), uint16_t(b + 1), uint16_t(b + 2), uint16_t(b), uint16_t(b + 2),
                                uint16_t(b + 3)};
      for (uint16_t v : quad) {
        *index++ = uint8_t(v);
        *index++ = uint8_t(v >> 8);
      }
    }
    g_screenIB->Unlock();
  }
  if (!g_screenDecl) {
    static const D3DVERTEXELEMENT9 kElements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
        {0, 16, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
        D3DDECL_END(),
    };
    if (FAILED(device->CreateVertexDeclaration(kElements, &g_screenDecl))) {
      g_screenDecl = nullptr;
      ShowScreenQuadError("创建顶点声明失败！请尝试重启客户端");
    }
  }
}

void GeReleaseScreenVertexBuffer() { ReleaseResource(g_screenVB); }

void GeReleaseScreenQuadResources() {
  ReleaseResource(g_screenVB);
  ReleaseResource(g_screenIB);
  ReleaseResource(g_screenDecl);
}

uint32_t GeDrawScreenQuadQueue() {
  const uint32_t handed = GeScreenModuleImpl::IsBatching() ? GeScreenDrawRecordCount() : 0;
  GeResetScreenDrawQueue();
  return handed;
}

IDirect3DVertexBuffer9* GeScreenVertexBuffer() { return g_screenVB; }
IDirect3DIndexBuffer9* GeScreenIndexBuffer() { return g_screenIB; }
IDirect3DVertexDeclaration9* GeScreenVertexDeclaration() { return g_screenDecl; }
