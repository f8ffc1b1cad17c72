/*
 * Draws the queued screen records through one shared dynamic vertex buffer, a fixed index buffer
 * and one vertex declaration. GeCreateScreenQuadBuffers must have made these before anything can
 * be drawn. GeDrawScreenQuadQueue walks the queue in passes: each pass copies as many records as
 * the buffer holds, writes their vertex positions back into the records, then issues draws in
 * queue order, joining neighbours with equal states. An upload identical to the last one is drawn
 * from the bytes already in the buffer. The queue is reset at the end, whether or not it was
 * drawn.
 */
#include "engine/screen/GeScreenQuads.h"

#include <d3d9.h>
#include <d3dx9math.h>
#include <windows.h>

#include <cstring>
#include <vector>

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
// The next free byte of the vertex buffer. It moves forward with each upload and returns to 0 when
// the buffer wraps or is made anew.
uint32_t g_writeOffset = 0;

// The last upload, kept so that a frame whose quads did not change draws from the same bytes
// instead of writing them again: where it went, its bytes and its records' shapes.
struct LastUpload {
  // Must be cleared whenever the vertex buffer goes or a lock fails, since the saved bytes then no
  // longer describe what the buffer holds.
  bool valid = false;
  uint32_t offset = 0;
  std::vector<uint8_t> bytes;
  std::vector<uint32_t> shapes;  // per record: its byte count, top bit set when it draws
};
LastUpload g_last;
// This and the shape list below are kept between uploads so that their memory is reused.
std::vector<uint8_t> g_scratch;
std::vector<uint32_t> g_shapes;

template <class T>
void ReleaseResource(T*& resource) {
  if (resource) resource->Release();
  resource = nullptr;
}

void ShowScreenQuadError(const char* text) { MessageBoxA(nullptr, text, "Error", MB_OK); }

}  // namespace

// Creates just what is missing, so it can be called again after GeReleaseScreenVertexBuffer to
// replace the vertex buffer alone. Each failure shows a message and leaves the pointer null, which
// lets a later call retry.
void GeCreateScreenQuadBuffers() {
  auto* renderer = NiDynamicCast<NiDX9Renderer>(NiRenderer::GetCurrent());
  IDirect3DDevice9* device = renderer ? renderer->GetD3DDevice() : nullptr;
  if (!device) {
    ShowScreenQuadError("获取D3D设备失败！请尝试重启客户端");
    return;
  }
  if (!g_screenVB) {
    g_writeOffset = 0;
    // Dynamic usage is what permits the discard and no-overwrite locks of the upload. A buffer in
    // the default pool has to be released before a device reset, unlike the managed index buffer.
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
    // The index pattern does not change from frame to frame: quad 2 gets 8, 9, 10 and 8, 10, 11.
    // Indices have 16 bits, so the last vertex number must stay below 65536.
    for (uint32_t q = 0; q < GE_SCREEN_QUADS; ++q) {
      const uint32_t b = q * 4;
      const uint16_t quad[6] = {uint16_t(b), uint16_t(b + 1), uint16_t(b + 2),
                                uint16_t(b), uint16_t(b + 2), uint16_t(b + 3)};
      // Written low byte first, the order of a 16-bit index in memory.
      for (uint16_t v : quad) {
        *index++ = uint8_t(v);
        *index++ = uint8_t(v >> 8);
      }
    }
    g_screenIB->Unlock();
  }
  if (!g_screenDecl) {
    // The offsets mirror GeScreenVertex: 12 bytes of position, 4 of colour, 8 of texture
    // coordinates, 24 in all. A change to that struct has to be repeated here.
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

// Leaves the index buffer, declaration and shaders in place. The remembered upload lived in the
// released buffer, so it is dropped too.
void GeReleaseScreenVertexBuffer() {
  ReleaseResource(g_screenVB);
  g_last.valid = false;
}

void GeReleaseScreenQuadResources() {
  ReleaseResource(g_screenVB);
  g_last.valid = false;
  NiDX9Renderer* renderer = NiDynamicCast<NiDX9Renderer>(NiRenderer::GetCurrent());
  if (NiDX9RenderStateCache* cache = renderer ? renderer->GetRenderState() : nullptr) {
    // The state cache must let go of a pair's shaders before GeReleaseShaderPairs releases them,
    // or it would go on naming a shader that is gone. Shaders that do not come from the pairs stay
    // set.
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
  // Returning the full count makes the caller treat the rest of the queue as done, so a lost
  // device ends the pass loop at once.
  if (GeScreenModuleImpl::IsDeviceLost() || !g_screenVB) return count;
  // Each record takes whole quads of the buffer, so the next one starts on a vertex.
  auto reserved = [](uint32_t bytes) {
    // Rounds up to whole quads: 96 bytes stay 96, while 100 become 192. The sum is done in 64 bits
    // so that a large count cannot wrap.
    return uint64_t(bytes + uint64_t(GeScreenObject::QUAD_BYTES - 1)) / GeScreenObject::QUAD_BYTES *
           GeScreenObject::QUAD_BYTES;
  };
  uint32_t n = 0;
  uint32_t last = first;
  // Takes records in order until the next one would not fit. If even the first does not fit, the
  // unchanged index is returned, which GeDrawScreenQuadQueue takes as its signal to stop.
  while (last < count && reserved(queue[last].byteCount) <= GE_SCREEN_VB_BYTES - n)
    n += uint32_t(reserved(queue[last++].byteCount));
  if (last == first) return first;
  // The records' bytes as they go into the buffer.
  g_scratch.resize(n);
  g_shapes.clear();
  uint32_t copied = 0;
  for (uint32_t i = first; i < last; ++i) {
    const GeScreenDrawRecord& r = queue[i];
    const GeScreenObject* o = r.object;
    // A record of part quads or reaching past its object's quads draws nothing.
    const uint32_t room = uint32_t(reserved(r.byteCount));
    // Checked at upload time because the object's array may have been shortened since the record
    // was queued.
    const bool valid = o && o->GetQuadData() && r.byteCount % GeScreenObject::QUAD_BYTES == 0 &&
                       uint64_t(r.byteOffset) + r.byteCount <= o->GetQuadBytes();
    if (valid && room) std::memcpy(g_scratch.data() + copied, o->GetQuadData() + r.byteOffset, room);
    // An invalid record still occupies its space, zeroed, so the offsets of those after it agree
    // with the second loop below.
    if (!valid && room) std::memset(g_scratch.data() + copied, 0, room);
    // The top bit is free for the flag because a record that got this far fits in the vertex
    // buffer.
    g_shapes.push_back(r.byteCount | (valid ? 0x80000000u : 0u));
    copied += room;
  }
  // The same quads as the last upload, still in place (nothing written after them): drawn from there.
  const bool same = g_last.valid && g_last.offset + uint64_t(n) == g_writeOffset && g_last.shapes == g_shapes &&
                    g_last.bytes.size() == n && std::memcmp(g_last.bytes.data(), g_scratch.data(), n) == 0;
  // Holds for the reuse case; a fresh write replaces it below.
  uint32_t start = g_last.offset;
  if (!same) {
    DWORD flags = D3DLOCK_NOOVERWRITE;
    // No-overwrite promises the driver that bytes already handed over are left alone, so it need
    // not wait for the GPU. When the batch would reach the end of the buffer, writing restarts at
    // 0 with discard, which gives fresh memory while earlier draws finish with the old.
    if (g_writeOffset + uint64_t(n) >= GE_SCREEN_VB_BYTES) {
      g_writeOffset = 0;
      flags = D3DLOCK_DISCARD;
    }
    void* data = nullptr;
    // An empty batch skips the lock, since a size of 0 would lock the whole buffer.
    if (n && (FAILED(g_screenVB->Lock(g_writeOffset, n, &data, flags)) || !data)) {
      // The write offset may already have been moved back, so the remembered upload must not be
      // matched again.
      g_last.valid = false;
      return count;
    }
    if (n) {
      std::memcpy(data, g_scratch.data(), n);
      g_screenVB->Unlock();
    }
    start = g_writeOffset;
    g_writeOffset += n;
    g_last.valid = true;
    g_last.offset = start;
    // Swapping hands the new bytes over without a copy and gives the old memory back for the next
    // upload. From here on the current shapes are in g_last, which is why the loop below picks its
    // list by same.
    g_last.bytes.swap(g_scratch);
    g_last.shapes.swap(g_shapes);
  }
  copied = 0;
  for (uint32_t i = first; i < last; ++i) {
    GeScreenDrawRecord& r = queue[i];
    const bool valid = (same ? g_shapes : g_last.shapes)[i - first] & 0x80000000u;
    // Bytes to vertices: a record at byte 960 starts at vertex 40. Uploads start on multiples of
    // 96, so the division is exact. A count of 0 makes the drawing skip the record.
    r.firstVertex = (start + copied) / sizeof(GeScreenVertex);
    r.vertexCount = valid ? r.byteCount / sizeof(GeScreenVertex) : 0;
    copied += uint32_t(reserved(r.byteCount));
  }
  uploaded = true;
  return last;
}

// With row vectors, the product applies a first and then b.
D3DMATRIX MultiplyMatrices(const D3DMATRIX& a, const D3DMATRIX& b) {
  D3DMATRIX m{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      m.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
  return m;
}

// Whether two records draw with the same states, so that one draw can take both.
bool SameStates(const GeScreenDrawRecord& a, const GeScreenDrawRecord& b) {
  if (a.alphaTest != b.alphaTest || a.srcBlend != b.srcBlend || a.destBlend != b.destBlend || a.zWrite != b.zWrite ||
      a.zFunc != b.zFunc)
    return false;
  // Both objects must be non-null; the drawing loop checks that before calling.
  const GeScreenObject* x = a.object;
  const GeScreenObject* y = b.object;
  if (x == y) return true;
  if (x->Shaders != y->Shaders || x->TexelScaleX != y->TexelScaleX || x->TexelScaleY != y->TexelScaleY ||
      x->DrawOffset[0] != y->DrawOffset[0] || x->DrawOffset[1] != y->DrawOffset[1] ||
      x->TextureStages.size() != y->TextureStages.size())
    return false;
  // Stages are compared by position, so the same stages listed in another order count as different
  // and merely cost an extra draw.
  for (size_t i = 0; i < x->TextureStages.size(); ++i) {
    const GeTextureStageEntry& s = x->TextureStages[i];
    const GeTextureStageEntry& t = y->TextureStages[i];
    if (s.stage != t.stage || s.texture != t.texture || s.mipFilter != t.mipFilter || s.minFilter != t.minFilter ||
        s.magFilter != t.magFilter || s.addressU != t.addressU || s.addressV != t.addressV)
      return false;
  }
  return true;
}

}  // namespace

uint32_t GeUploadScreenDrawRecords(uint32_t first) {
  bool uploaded = false;
  return UploadRecords(first, uploaded);
}

// Returns the index of the first record not taken, also when there is no renderer to draw with, so
// the caller still moves forward.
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

  // Read once per call: the view and projection have to be set before the queue is drawn, and hold
  // for the whole batch.
  const D3DMATRIX viewProj = MultiplyMatrices(renderer->GetD3DView(), renderer->GetD3DProj());
  float savedVertex[16] = {};
  float savedPixel[20] = {};
  // The loop overwrites four vertex and five pixel constant registers. They are put back at the
  // end if both reads succeeded; the render states, textures and shaders set here are not
  // restored.
  const bool saved = constants && constants->GetFloatRegisters(NiDX9ShaderConstantStore::VERTEX, 0, savedVertex, 4) &&
                     constants->GetFloatRegisters(NiDX9ShaderConstantStore::PIXEL, 0, savedPixel, 5);

  std::vector<GeScreenDrawRecord>& queue = GeScreenDrawRecords();
  for (uint32_t i = first, next; i < last; i = next) {
    const GeScreenDrawRecord& r = queue[i];
    GeScreenObject* o = r.object;
    next = i + 1;
    if (!o || r.vertexCount == 0) continue;
    // The records after it that lie right behind it in the buffer and draw with its states join
    // its draw: quads of one texture and state are one draw.
    uint32_t vertices = r.vertexCount;
    // Joining just direct neighbours keeps the drawing order, on which blending depends. A record
    // at vertex 0 with 8 vertices joins one that starts at vertex 8, and the run then has the sum
    // of both counts.
    while (next < last && queue[next].object && queue[next].vertexCount &&
           queue[next].firstVertex == r.firstVertex + vertices && SameStates(r, queue[next]))
      vertices += queue[next++].vertexCount;
    D3DMATRIX offset{};
    offset._11 = offset._22 = offset._33 = offset._44 = 1.0f;
    // The fourth row is the translation for row vectors. It comes before view and projection, so
    // it moves the quads in the same target units as their positions.
    offset._41 = o->DrawOffset[0];
    offset._42 = o->DrawOffset[1];
    const D3DMATRIX m = MultiplyMatrices(offset, viewProj);
    // Each register receives one column of the matrix, so a shader can form each output component
    // with one dot product.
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
      // A stage without a texture gets null, so that it does not sample what an earlier draw left
      // there.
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
    // One-texel steps to five neighbours, one per register: above, upper right, right, below and
    // lower right.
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
    // With reference 0 and a greater-than test, pixels of alpha 0 are dropped and those with some
    // alpha remain. Reference and function matter just while the test is on.
    if (r.alphaTest) {
      cache->SetRenderState(D3DRS_ALPHAREF, 0);
      cache->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    }
    cache->SetRenderState(D3DRS_SRCBLEND, NiDX9RenderStateCache::GetD3DBlend(r.srcBlend, D3DBLEND_SRCALPHA));
    cache->SetRenderState(D3DRS_DESTBLEND, NiDX9RenderStateCache::GetD3DBlend(r.destBlend, D3DBLEND_INVSRCALPHA));
    cache->SetRenderState(D3DRS_ZWRITEENABLE, r.zWrite ? TRUE : FALSE);
    // A function set by one record stays in force for later records that have 0 here.
    if (r.zFunc != 0) cache->SetRenderState(D3DRS_ZFUNC, r.zFunc);
    // The first vertex is passed as the base, so drawing starts at index 0 of the shared pattern
    // wherever the quads lie. Four vertices make two triangles, hence half the vertex count.
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, INT(r.firstVertex), 0, vertices, 0, vertices / 2);
  }
  if (saved) {
    constants->SetFloatRegisters(NiDX9ShaderConstantStore::VERTEX, 0, savedVertex, 4);
    constants->SetFloatRegisters(NiDX9ShaderConstantStore::PIXEL, 0, savedPixel, 5);
    constants->Commit();
  }
  return last;
}

// With batching off nothing is drawn and 0 is returned, yet the queue is still reset so that
// records do not pile up. Otherwise the result is the number of records queued on entry, even if a
// pass ended early.
uint32_t GeDrawScreenQuadQueue() {
  const uint32_t count = GeScreenDrawRecordCount();
  const bool drawing = GeScreenModuleImpl::IsBatching();
  // Each pass must take a record; one that takes none ends the drawing.
  for (uint32_t at = 0; drawing && at < count;) {
    const uint32_t next = GeDrawScreenDrawRecords(at);
    if (next <= at) break;
    at = next;
  }
  // Must follow the last pass, because the uploads copy from the object arrays that this empties.
  GeResetScreenDrawQueue();
  return drawing ? count : 0;
}

// Where the next upload would start, not where the last one began.
uint32_t GeScreenVertexWriteOffset() { return g_writeOffset; }

IDirect3DVertexBuffer9* GeScreenVertexBuffer() { return g_screenVB; }
IDirect3DIndexBuffer9* GeScreenIndexBuffer() { return g_screenIB; }
IDirect3DVertexDeclaration9* GeScreenVertexDeclaration() { return g_screenDecl; }
