#include "engine/screen/GeScreenQuads.h"

#include <d3d9.h>
#include <d3dx9math.h>
#include <windows.h>

#include <cstring>

#include "engine/screen/GeScreenModule.h"
#include "engine/screen/GeScreenObject.h"
#include "scenegraph/core/render/NiRenderer.h"
#include "scenegraph/dx9/renderer/NiDX9RenderStateCache.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "scenegraph/dx9/renderer/NiDX9ShaderConstantStore.h"
#include "scenegraph/dx9/renderer/NiDX9TextureManager.h"

namespace {

IDirect3DVertexBuffer9* g_screenVB = nullptr;
IDirect3DIndexBuffer9* g_screenIB = nullptr;
IDirect3DVertexDeclaration9* g_screenDecl = nullptr;
uint32_t g_writeOffset = 0;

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
  if (!g_screenVB) {
    g_writeOffset = 0;
    if (FAILED(device->CreateVertexBuffer(GE_SCREEN_VB_BYTES, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT,
                                          &g_screenVB, nullptr))) {
      g_screenVB = nullptr;
      ShowScreenQuadError("创建VB失败！请尝试重启客户端");
      return;
    }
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
      const uint16_t quad[6] = {uint16_t(b), uint16_t(b + 1), uint16_t(b + 2),
                                uint16_t(b), uint16_t(b + 2), uint16_t(b + 3)};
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
  NiDX9Renderer* renderer = NiDynamicCast<NiDX9Renderer>(NiRenderer::GetCurrent());
  if (NiDX9RenderStateCache* cache = renderer ? renderer->GetRenderState() : nullptr) {
    for (auto& [name, pair] : GeShaderPairCache()) {
      if (pair->vertexShader && cache->GetVertexShader() == pair->vertexShader) cache->ClearVertexShader();
      if (pair->pixelShader && cache->GetPixelShader() == pair->pixelShader) cache->ClearPixelShader();
    }
  }
  GeReleaseShaderPairs();
  ReleaseResource(g_screenIB);
  ReleaseResource(g_screenDecl);
}

namespace {

// The upload; uploaded tells whether anything went into the buffer.
uint32_t UploadRecords(uint32_t first, bool& uploaded) {
  uploaded = false;
  std::vector<GeScreenDrawRecord>& queue = GeScreenDrawRecords();
  const uint32_t count = uint32_t(queue.size());
  if (GeScreenModuleImpl::IsDeviceLost() || !g_screenVB) return count;
  // Each record takes whole quads of the buffer, so the next one starts on a vertex.
  auto reserved = [](uint32_t bytes) {
    return uint64_t(bytes + uint64_t(GeScreenObject::QUAD_BYTES - 1)) / GeScreenObject::QUAD_BYTES *
           GeScreenObject::QUAD_BYTES;
  };
  uint32_t n = 0;
  uint32_t last = first;
  while (last < count && reserved(queue[last].byteCount) <= GE_SCREEN_VB_BYTES - n)
    n += uint32_t(reserved(queue[last++].byteCount));
  if (last == first) return first;
  DWORD flags = D3DLOCK_NOOVERWRITE;
  if (g_writeOffset + uint64_t(n) >= GE_SCREEN_VB_BYTES) {
    g_writeOffset = 0;
    flags = D3DLOCK_DISCARD;
  }
  void* data = nullptr;
  if (n && (FAILED(g_screenVB->Lock(g_writeOffset, n, &data, flags)) || !data)) return count;
  auto* out = static_cast<uint8_t*>(data);
  uint32_t copied = 0;
  for (uint32_t i = first; i < last; ++i) {
    GeScreenDrawRecord& r = queue[i];
    const GeScreenObject* o = r.object;
    // A record of part quads or reaching past its object's quads draws nothing.
    const uint32_t room = uint32_t(reserved(r.byteCount));
    const bool valid = o && o->GetQuadData() && r.byteCount % GeScreenObject::QUAD_BYTES == 0 &&
                       uint64_t(r.byteOffset) + r.byteCount <= o->GetQuadBytes();
    if (valid && room) std::memcpy(out + copied, o->GetQuadData() + r.byteOffset, room);
    if (!valid && room) std::memset(out + copied, 0, room);
    r.firstVertex = (g_writeOffset + copied) / sizeof(GeScreenVertex);
    r.vertexCount = valid ? r.byteCount / sizeof(GeScreenVertex) : 0;
    copied += room;
  }
  if (n) g_screenVB->Unlock();
  g_writeOffset += n;
  uploaded = true;
  return last;
}

D3DMATRIX MultiplyMatrices(const D3DMATRIX& a, const D3DMATRIX& b) {
  D3DMATRIX m{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      m.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
  return m;
}

}  // namespace

uint32_t GeUploadScreenDrawRecords(uint32_t first) {
  bool uploaded = false;
  return UploadRecords(first, uploaded);
}

uint32_t GeDrawScreenDrawRecords(uint32_t first) {
  bool uploaded = false;
  const uint32_t last = UploadRecords(first, uploaded);
  if (!uploaded) return last;
  NiDX9Renderer* renderer = NiDynamicCast<NiDX9Renderer>(NiRenderer::GetCurrent());
  IDirect3DDevice9* device = renderer ? renderer->GetD3DDevice() : nullptr;
  NiDX9RenderStateCache* cache = renderer ? renderer->GetRenderState() : nullptr;
  if (!device || !cache) return last;
  NiDX9ShaderConstantStore* constants = cache->GetShaderConstantStore();
  NiDX9TextureManager* textures = renderer->GetTextureManager();

  device->SetStreamSource(0, g_screenVB, 0, sizeof(GeScreenVertex));
  device->SetIndices(g_screenIB);
  cache->SetDeclaration(g_screenDecl);
  cache->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  cache->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  cache->SetRenderState(D3DRS_LIGHTING, FALSE);
  cache->SetRenderState(D3DRS_ZENABLE, TRUE);

  const D3DMATRIX viewProj = MultiplyMatrices(renderer->GetD3DView(), renderer->GetD3DProj());
  float savedVertex[16] = {};
  float savedPixel[20] = {};
  const bool saved = constants && constants->GetFloatRegisters(NiDX9ShaderConstantStore::VERTEX, 0, savedVertex, 4) &&
                     constants->GetFloatRegisters(NiDX9ShaderConstantStore::PIXEL, 0, savedPixel, 5);

  std::vector<GeScreenDrawRecord>& queue = GeScreenDrawRecords();
  for (uint32_t i = first; i < last; ++i) {
    const GeScreenDrawRecord& r = queue[i];
    GeScreenObject* o = r.object;
    if (!o || r.vertexCount == 0) continue;
    D3DMATRIX offset{};
    offset._11 = offset._22 = offset._33 = offset._44 = 1.0f;
    offset._41 = o->DrawOffset[0];
    offset._42 = o->DrawOffset[1];
    const D3DMATRIX m = MultiplyMatrices(offset, viewProj);
    float transposed[16];
    for (int row = 0; row < 4; ++row)
      for (int col = 0; col < 4; ++col) transposed[row * 4 + col] = m.m[col][row];
    if (o->Shaders) {
      cache->SetVertexShader(o->Shaders->vertexShader);
      cache->SetPixelShader(o->Shaders->pixelShader);
    }
    for (const GeTextureStageEntry& stage : o->TextureStages) {
      if (stage.stage < 0 || stage.stage >= int32_t(NiDX9RenderStateCache::MAX_STAGES)) continue;
      const uint32_t s = uint32_t(stage.stage);
      bool changed = false, mipmapped = false, nonPowerOfTwo = false;
      IDirect3DBaseTexture9* texture = textures && stage.texture ? textures->PrepareTextureForRendering(
                                                                       stage.texture, changed, mipmapped, nonPowerOfTwo)
                                                                 : nullptr;
      cache->SetTexture(s, texture);
      cache->SetSamplerState(s, NiDX9RenderStateCache::NISAMP_MAGFILTER, stage.magFilter);
      cache->SetSamplerState(s, NiDX9RenderStateCache::NISAMP_MINFILTER, stage.minFilter);
      cache->SetSamplerState(s, NiDX9RenderStateCache::NISAMP_MIPFILTER, stage.mipFilter);
      cache->SetSamplerState(s, NiDX9RenderStateCache::NISAMP_ADDRESSU, stage.addressU);
      cache->SetSamplerState(s, NiDX9RenderStateCache::NISAMP_ADDRESSV, stage.addressV);
    }
    const float sx = o->TexelScaleX, sy = o->TexelScaleY;
    const float texel[20] = {0, -sy, 0, 0, sx, -sy, 0, 0, sx, 0, 0, 0, 0, sy, 0, 0, sx, sy, 0, 0};
    if (constants) {
      constants->SetFloatRegisters(NiDX9ShaderConstantStore::VERTEX, 0, transposed, 4);
      constants->SetFloatRegisters(NiDX9ShaderConstantStore::PIXEL, 0, texel, 5);
      constants->Commit();
    } else {
      device->SetVertexShaderConstantF(0, transposed, 4);
      device->SetPixelShaderConstantF(0, texel, 5);
    }
    cache->SetRenderState(D3DRS_ALPHATESTENABLE, r.alphaTest ? TRUE : FALSE);
    if (r.alphaTest) {
      cache->SetRenderState(D3DRS_ALPHAREF, 0);
      cache->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    }
    cache->SetRenderState(D3DRS_SRCBLEND, NiDX9RenderStateCache::GetD3DBlend(r.srcBlend, D3DBLEND_SRCALPHA));
    cache->SetRenderState(D3DRS_DESTBLEND, NiDX9RenderStateCache::GetD3DBlend(r.destBlend, D3DBLEND_INVSRCALPHA));
    cache->SetRenderState(D3DRS_ZWRITEENABLE, r.zWrite ? TRUE : FALSE);
    if (r.zFunc != 0) cache->SetRenderState(D3DRS_ZFUNC, r.zFunc);
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, INT(r.firstVertex), 0, r.vertexCount, 0, r.vertexCount / 2);
  }
  if (saved) {
    constants->SetFloatRegisters(NiDX9ShaderConstantStore::VERTEX, 0, savedVertex, 4);
    constants->SetFloatRegisters(NiDX9ShaderConstantStore::PIXEL, 0, savedPixel, 5);
    constants->Commit();
  }
  return last;
}

uint32_t GeDrawScreenQuadQueue() {
  const uint32_t count = GeScreenDrawRecordCount();
  const bool drawing = GeScreenModuleImpl::IsBatching();
  // Each pass must take a record; one that takes none ends the drawing.
  for (uint32_t at = 0; drawing && at < count;) {
    const uint32_t next = GeDrawScreenDrawRecords(at);
    if (next <= at) break;
    at = next;
  }
  GeResetScreenDrawQueue();
  return drawing ? count : 0;
}

uint32_t GeScreenVertexWriteOffset() { return g_writeOffset; }

IDirect3DVertexBuffer9* GeScreenVertexBuffer() { return g_screenVB; }
IDirect3DIndexBuffer9* GeScreenIndexBuffer() { return g_screenIB; }
IDirect3DVertexDeclaration9* GeScreenVertexDeclaration() { return g_screenDecl; }
