// Screen quads over the Direct3D stand-in: the quad builders, the draw records and their upload
// through the shared ring buffer, the objects' textures, pixel regions and shader pairs, and frames
// drawn for real and compared pixel by pixel.
#include <d3dx9.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/fs/ndls/GeFileMgrNdls.h"
#include "engine/fs/ndls/GeFileSyncService.h"
#include "engine/graphics/GeEffectFileList.h"
#include "engine/screen/GeAtlasesImageset.h"
#include "engine/screen/GeImage.h"
#include "engine/screen/GeImageset.h"
#include "engine/screen/GeImagesetSizeTables.h"
#include "engine/screen/GeScreenModule.h"
#include "engine/screen/GeScreenObject.h"
#include "engine/screen/GeScreenQuads.h"
#include "scenegraph/core/render/NiPixelData.h"
#include "scenegraph/dx9/renderer/NiDX9RenderStateCache.h"
#include "scenegraph/dx9/renderer/NiDX9ShaderConstantStore.h"
#include "scenegraph/dx9/renderer/NiDX9TextureData.h"
#include "tests/engine/graphics/GraphicsTestFixture.h"
#include "tests/support/MemoryFileSource.h"
#include "tests/support/PlatformTempDir.h"
#include "tests/support/ScreenShotReader.h"
#include "tools/image/ImageWriters.h"

namespace {

namespace pt = platform::test;

const char kSharpenEffect[] = R"(
float4x4 ScreenTransform : register(c0);
sampler2D BaseMap : register(s0);
struct VS_OUT { float4 pos : POSITION; float4 colour : COLOR0; float2 uv : TEXCOORD0; };
VS_OUT ScreenVS(float3 pos : POSITION, float4 colour : COLOR0, float2 uv : TEXCOORD0) {
  VS_OUT o;
  o.pos = mul(float4(pos, 1), ScreenTransform);
  o.colour = colour;
  o.uv = uv;
  return o;
}
float4 ScreenPS(float4 colour : COLOR0, float2 uv : TEXCOORD0) : COLOR { return tex2D(BaseMap, uv) * colour; }
technique GeImageSharpen {
  pass P0 {
    VertexShader = compile vs_2_0 ScreenVS();
    PixelShader = compile ps_2_0 ScreenPS();
  }
}
)";

// Puts an effect file in every D shader folder.
void PutEffect(const std::string& name, const std::string& text) {
  for (const char* folder : {"Shader1D", "Shader2D", "Shader3D"})
    MemoryFileSource::Mounted()->Put(std::string("Shader\\") + folder + "\\" + name + ".fxo", text);
}

class ScreenQuadsTest : public graphicstest::GraphicsFixture {
protected:
  void SetUp() override {
    GraphicsFixture::SetUp();
    GeEffectFileList::Get().Clear();
    PutEffect("GeImageSharpen", kSharpenEffect);
  }
  void TearDown() override {
    GeResetScreenDrawQueue();
    if (inFrame) Module()->PresentFrame();
    GeScreenModuleImpl::DestroyInstance();
    GeReleaseScreenQuadResources();
    GeEffectFileList::Get().Clear();
    GraphicsFixture::TearDown();
  }
  // The renderer at 640 x 480 with the shared buffers made, inside a frame with the screen-space
  // camera.
  void Start() {
    ASSERT_TRUE(Init(640, 480));
    GeCreateScreenQuadBuffers();
    ASSERT_NE(GeScreenVertexBuffer(), nullptr);
    ASSERT_TRUE(Module()->BeginMainFrame(true));
    inFrame = true;
    Renderer()->SetScreenSpaceCameraData(nullptr);
  }
  void Present() {
    Module()->PresentFrame();
    inFrame = false;
  }
  bool inFrame = false;
  IDirect3DDevice9* Device() { return Renderer()->GetD3DDevice(); }
};

// ---- quad builders ------------------------------------------------------------------------------

TEST_F(ScreenQuadsTest, AddQuadSnapsClipsCropsAndPacksItsColours) {
  Start();
  const GeRect screen{0, 0, 640, 480};
  const GeColor white{1, 1, 1, 1};
  const GeQuadTransform neutral{};
  GeQuadTransform half;
  half.alphaFactor = 0.5f;
  GeQuadTransform doubled;
  doubled.originX = 10;
  doubled.originY = 10;
  doubled.scale = 2;
  const struct {
    const char* name;
    GeRect dest, clip, source;
    GeColor top, bottom;
    const GeQuadTransform* transform;
    bool added;
    GeRect pixels;         // positions of vertex 0 and 2, as a rectangle in pixels
    float u0, v0, u1, v1;  // vertex 0 and vertex 2
    uint32_t topColour, bottomColour;
  } cases[] = {
      {"snapped",
       {10.2f, 20.9995f, 30.4f, 40},
       screen,
       {0, 0, 64, 64},
       white,
       white,
       nullptr,
       true,
       {10, 21, 30, 40},
       0,
       0,
       1,
       1,
       0xFFFFFFFF,
       0xFFFFFFFF},
      {"a clip touching one edge gives width 0",
       {0, 0, 10, 10},
       {10, 0, 10, 10},
       {0, 0, 64, 64},
       white,
       white,
       nullptr,
       true,
       {10, 0, 0, 10},
       1,
       0,
       1,
       1,
       0xFFFFFFFF,
       0xFFFFFFFF},
      {"apart", {0, 0, 10, 10}, {20, 20, 5, 5}, {0, 0, 64, 64}, white, white, nullptr, false, {}, 0, 0, 0, 0, 0, 0},
      {"clipped UVs in proportion",
       {0, 0, 100, 100},
       {50, 25, 100, 100},
       {0, 0, 64, 64},
       white,
       white,
       nullptr,
       true,
       {50, 25, 50, 75},
       0.5f,
       0.25f,
       1,
       1,
       0xFFFFFFFF,
       0xFFFFFFFF},
      {"colours truncated, alpha times the factor",
       {0, 0, 8, 8},
       screen,
       {16, 32, 32, 16},
       {1, 0.5f, 0.25f, 1},
       {0, 0, 1, 0.5f},
       &half,
       true,
       {0, 0, 8, 8},
       0.25f,
       0.5f,
       0.75f,
       0.75f,
       0x7FFF7F3F,
       0x3F0000FF},
      {"neutral transform only snaps",
       {10.4f, 5.7f, 20.2f, 20},
       screen,
       {0, 0, 64, 64},
       white,
       white,
       &neutral,
       true,
       {10, 5, 20, 20},
       0,
       0,
       1,
       1,
       0xFFFFFFFF,
       0xFFFFFFFF},
      {"scaled about the origin",
       {20, 20, 10, 10},
       screen,
       {0, 0, 64, 64},
       white,
       white,
       &doubled,
       true,
       {30, 30, 20, 20},
       0,
       0,
       1,
       1,
       0xFFFFFFFF,
       0xFFFFFFFF},
      {"a destination without width keeps u at its start",
       {5, 5, 0, 10},
       screen,
       {32, 0, 64, 64},
       white,
       white,
       nullptr,
       true,
       {5, 5, 0, 10},
       0.5f,
       0,
       0.5f,
       1,
       0xFFFFFFFF,
       0xFFFFFFFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GeScreenObject o;
    o.TexelScaleX = o.TexelScaleY = 1.0f / 64.0f;
    o.AddQuad({0, 0, 1, 1}, screen, {}, white, white, 0,
              nullptr);  // the new one starts after it
    const int32_t at = o.AddQuad(c.dest, c.clip, c.source, c.top, c.bottom, 0.25f, c.transform);
    if (!c.added) {
      EXPECT_EQ(at, -1);
      EXPECT_EQ(o.GetQuadBytes(), 96u);
      continue;
    }
    ASSERT_EQ(at, 96);
    ASSERT_EQ(o.GetQuadBytes(), 192u);
    const GeScreenQuad& q = *o.GetQuad(96);
    EXPECT_FLOAT_EQ(q.v[0].x * 640, c.pixels.x);
    EXPECT_FLOAT_EQ(q.v[0].y * 480, c.pixels.y);
    EXPECT_FLOAT_EQ(q.v[2].x * 640, c.pixels.x + c.pixels.w);
    EXPECT_FLOAT_EQ(q.v[2].y * 480, c.pixels.y + c.pixels.h);
    EXPECT_EQ(q.v[1].x, q.v[0].x);
    EXPECT_EQ(q.v[1].y, q.v[2].y);
    EXPECT_EQ(q.v[3].x, q.v[2].x);
    EXPECT_EQ(q.v[3].y, q.v[0].y);
    EXPECT_FLOAT_EQ(q.v[0].u, c.u0);
    EXPECT_FLOAT_EQ(q.v[0].v, c.v0);
    EXPECT_FLOAT_EQ(q.v[2].u, c.u1);
    EXPECT_FLOAT_EQ(q.v[2].v, c.v1);
    EXPECT_EQ(q.v[1].u, q.v[0].u);
    EXPECT_EQ(q.v[3].v, q.v[0].v);
    EXPECT_EQ(q.v[0].colour, c.topColour);
    EXPECT_EQ(q.v[3].colour, c.topColour);
    EXPECT_EQ(q.v[1].colour, c.bottomColour);
    EXPECT_EQ(q.v[2].colour, c.bottomColour);
    for (const GeScreenVertex& v : q.v) EXPECT_EQ(v.z, 0.25f);
  }
  // Packed colours are stored as given; their transform only moves and scales.
  GeScreenObject o;
  ASSERT_EQ(o.AddPackedColourQuad({0, 0, 4, 4}, screen, {}, 0x12345678, 0x9ABCDEF0, 0, &half), 0);
  EXPECT_EQ(o.GetQuad(0)->v[0].colour, 0x12345678u);
  EXPECT_EQ(o.GetQuad(0)->v[2].colour, 0x9ABCDEF0u);
}

TEST_F(ScreenQuadsTest, RotatedMirroredAndTiledQuads) {
  Start();
  GeScreenObject o;
  o.TexelScaleX = o.TexelScaleY = 1.0f / 32.0f;
  // Angle 0 keeps the corners, raised to whole pixels.
  EXPECT_EQ(o.AddRotatedQuad({10.2f, 5, 20, 20}, {0, 0, 32, 32}, 0), (GeRect{11, 5, 20, 20}));
  const GeScreenQuad* q = o.GetQuad(0);
  ASSERT_NE(q, nullptr);
  EXPECT_FLOAT_EQ(q->v[0].x * 640, 11);
  EXPECT_FLOAT_EQ(q->v[2].x * 640, 31);
  EXPECT_EQ(q->v[0].colour, 0xFFFFFFFFu);
  EXPECT_FLOAT_EQ(q->v[2].u, 1);
  // A quarter turn of 40 x 20 about its centre covers 20 x 40.
  EXPECT_EQ(o.AddRotatedQuad({100, 200, 40, 20}, {0, 0, 32, 32}, std::numbers::pi_v<float> / 2),
            (GeRect{110, 190, 20, 40}));
  // Mirrored: u = 1 on the left vertices, 0 on the right ones.
  o.AddMirroredQuad({0, 0, 64, 64}, {0, 0, 32, 32});
  q = o.GetQuad(192);
  ASSERT_NE(q, nullptr);
  EXPECT_FLOAT_EQ(q->v[0].u, 1);
  EXPECT_FLOAT_EQ(q->v[1].u, 1);
  EXPECT_FLOAT_EQ(q->v[2].u, 0);
  EXPECT_FLOAT_EQ(q->v[3].u, 0);
  // Tiled with no extent: a texel per pixel, 64 pixels over 32 texels repeat twice.
  o.AddTiledQuad({0, 0, 64, 16}, {0, 0, 640, 480}, {0, 0});
  q = o.GetQuad(288);
  ASSERT_NE(q, nullptr);
  EXPECT_FLOAT_EQ(q->v[0].u, 0);
  EXPECT_FLOAT_EQ(q->v[2].u, 2);
  EXPECT_FLOAT_EQ(q->v[2].v, 0.5f);
  // With an extent the whole destination spans it; a clip at the left starts it further in.
  o.AddTiledQuad({0, 0, 64, 16}, {16, 0, 640, 480}, {64, 32});
  q = o.GetQuad(384);
  ASSERT_NE(q, nullptr);
  EXPECT_FLOAT_EQ(q->v[0].u, 0.5f);
  EXPECT_FLOAT_EQ(q->v[2].u, 2);
  EXPECT_FLOAT_EQ(q->v[2].v, 1);
  // The array grows geometrically while its quads stay in place.
  for (int i = 0; i < 100; ++i) o.AddMirroredQuad({0, 0, 1, 1}, {});
  EXPECT_EQ(o.GetQuadBytes(), 105u * 96u);
  EXPECT_GE(o.GetQuadCapacity(), o.GetQuadBytes());
  EXPECT_LT(o.GetQuadCapacity(), 2u * o.GetQuadBytes() + 96u);
  EXPECT_FLOAT_EQ(o.GetQuad(288)->v[2].u, 2);
  // The draw offset in target units, floored to pixels.
  o.SetDrawOffset({64.9995f, 48.5f});
  EXPECT_FLOAT_EQ(o.DrawOffset[0], 65.0f / 640);
  EXPECT_FLOAT_EQ(o.DrawOffset[1], 48.0f / 480);
}

// ---- records and the ring -----------------------------------------------------------------------

// One record of n bytes of the object's quads from start.
void Queue(GeScreenObject& o, uint32_t start, uint32_t n) {
  GeScreenDrawRecord r;
  r.object = &o;
  r.byteOffset = start;
  r.byteCount = n;
  GeQueueScreenDrawRecord(r);
}

TEST_F(ScreenQuadsTest, RecordsFillOneLockPerBufferAndTheRingWraps) {
  Start();
  GeScreenObject big, small;
  ASSERT_TRUE(big.SetQuadCount(10923));
  ASSERT_TRUE(small.SetQuadCount(2));
  auto locks = [] { return pt::D3D9CallCount("IDirect3DVertexBuffer9::Lock"); };
  const uint64_t draws = pt::D3D9DrawCount(Device());

  // 10923 quads of one object: a full record and a rest.
  big.FlushQuads();
  ASSERT_EQ(GeScreenDrawRecordCount(), 2u);
  EXPECT_EQ(GeScreenDrawRecords()[0].byteCount, 1048512u);
  EXPECT_EQ(GeScreenDrawRecords()[1].byteCount, 96u);
  EXPECT_EQ(GeScreenDrawRecords()[1].byteOffset, 1048512u);
  GeResetScreenDrawQueue();
  EXPECT_EQ(big.GetQuadBytes(), 0u);

  struct Step {
    std::vector<uint32_t> bytes;  // records of big from 0, then of small
    uint64_t locks;
    std::vector<uint32_t> firstVertices;
    uint32_t offsetAfter;
  };
  ASSERT_TRUE(big.SetQuadCount(10922));
  // Exactly the buffer: one lock, restarting at 0 with a discard; one byte more needs a second (a
  // part quad takes a whole one of the buffer and draws nothing).
  const Step steps[] = {
      {{96}, 1, {0}, 96},
      {{96, 96}, 1, {4, 8}, 288},
      {{1048320, 96}, 1, {0, 43680}, 1048416},  // 288 + 1048416 reaches the end: from 0
      {{1048416, 96, 1}, 2, {0, 43684, 0}, 96},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.bytes.size());
    const uint64_t before = locks();
    for (size_t i = 0; i < step.bytes.size(); ++i) Queue(i == 0 ? big : small, 0, step.bytes[i]);
    uint32_t at = 0;
    while (at < GeScreenDrawRecordCount()) at = GeUploadScreenDrawRecords(at);
    EXPECT_EQ(locks() - before, step.locks);
    for (size_t i = 0; i < step.firstVertices.size(); ++i) {
      EXPECT_EQ(GeScreenDrawRecords()[i].firstVertex, step.firstVertices[i]) << i;
      EXPECT_EQ(GeScreenDrawRecords()[i].vertexCount, step.bytes[i] / 24) << i;
    }
    EXPECT_EQ(GeScreenVertexWriteOffset(), step.offsetAfter);
    GeResetScreenDrawQueue();
  }
  // The lock flags: no-overwrite while it fits, discard when it restarts.
  pt::D3D9LogCalls(true);
  Queue(small, 0, 96);
  GeUploadScreenDrawRecords(0);
  Queue(big, 0, 1048512);
  GeUploadScreenDrawRecords(1);
  pt::D3D9LogCalls(false);
  std::vector<std::string> lockLines;
  for (const std::string& line : pt::D3D9CallLog())
    if (line.find("IDirect3DVertexBuffer9::Lock") != std::string::npos) lockLines.push_back(line);
  ASSERT_EQ(lockLines.size(), 2u);
  EXPECT_NE(lockLines[0].find(std::to_string(D3DLOCK_NOOVERWRITE) + ")"), std::string::npos) << lockLines[0];
  EXPECT_NE(lockLines[1].find("(0, 1048512"), std::string::npos) << lockLines[1];
  EXPECT_NE(lockLines[1].find(std::to_string(D3DLOCK_DISCARD) + ")"), std::string::npos) << lockLines[1];
  GeResetScreenDrawQueue();
  // The bytes went in as the objects hold them.
  EXPECT_EQ(pt::D3D9DrawCount(Device()), draws);
  EXPECT_TRUE(pt::D3D9ValidationLog().empty()) << testing::PrintToString(pt::D3D9ValidationLog());
}

TEST_F(ScreenQuadsTest, TheFlushDrawsEachRecordWithItsObjectsStatesOrOnlyResets) {
  Start();
  GeScreenModuleImpl* screen = GeScreenModuleImpl::Instance();
  NiDX9RenderStateCache* cache = Renderer()->GetRenderState();
  NiDX9ShaderConstantStore* constants = cache->GetShaderConstantStore();
  ASSERT_NE(constants, nullptr);
  GeScreenObject a, b;
  ASSERT_TRUE(a.CreateTexture(NiPixelFormatDesc::RGBA32, 32, 16, false));
  ASSERT_TRUE(b.CreateTexture(NiPixelFormatDesc::RGBA32, 8, 8, false));
  a.SetShader("GeImageSharpen");
  ASSERT_NE(a.Shaders, nullptr);
  // Stage 1 of b holds a's texture; its stage -1 is skipped.
  GeTextureStageEntry skipped;
  skipped.stage = -1;
  skipped.texture = a.Texture;
  b.SetTextureStage(skipped);
  b.SrcBlend = 0;
  b.DestBlend = 6;
  b.AlphaTest = true;
  b.ZWrite = false;
  b.SetDrawOffset({64, 48});
  const GeRect screenRect{0, 0, 640, 480};
  const GeColor white{1, 1, 1, 1};
  // Registers the flush must leave as it found them.
  const float vertexKept[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  const float pixelKept[20] = {21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40};
  constants->SetFloatRegisters(NiDX9ShaderConstantStore::VERTEX, 0, vertexKept, 4);
  constants->SetFloatRegisters(NiDX9ShaderConstantStore::PIXEL, 0, pixelKept, 5);

  screen->MakeCurrentScreenObject(&a);
  a.AddQuad({0, 0, 10, 10}, screenRect, {0, 0, 32, 16}, white, white, 0, nullptr);
  a.AddQuad({20, 0, 10, 10}, screenRect, {0, 0, 32, 16}, white, white, 0, nullptr);
  screen->MakeCurrentScreenObject(&b);
  b.AddQuad({0, 20, 10, 10}, screenRect, {0, 0, 8, 8}, white, white, 0, nullptr);
  screen->MakeCurrentScreenObject(&a);
  a.AddQuad({40, 0, 10, 10}, screenRect, {0, 0, 32, 16}, white, white, 0, nullptr);
  ASSERT_EQ(GeScreenDrawRecordCount(), 2u);

  pt::ClearD3D9Draws(Device());
  const uint64_t textureSets = pt::D3D9CallCount("IDirect3DDevice9::SetTexture");
  screen->FlushScreenQuads();
  EXPECT_EQ(GeScreenDrawRecordCount(), 0u);
  EXPECT_EQ(a.GetQuadBytes(), 0u);
  EXPECT_EQ(b.GetQuadBytes(), 0u);
  const std::vector<pt::D3D9DrawRecord> draws = pt::D3D9Draws(Device());
  ASSERT_EQ(draws.size(), 3u);
  const uint32_t texA =
      pt::D3D9ObjectId(dynamic_cast<NiDX9TextureData*>(a.Texture->GetRendererData())->GetD3DTexture());
  const uint32_t texB =
      pt::D3D9ObjectId(dynamic_cast<NiDX9TextureData*>(b.Texture->GetRendererData())->GetD3DTexture());
  const struct {
    uint32_t base, vertices, texture;
    DWORD src, dest, alphaTest, zWrite;
  } expected[] = {
      {0, 8, texA, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, FALSE, TRUE},
      {8, 4, texB, D3DBLEND_ONE, D3DBLEND_SRCALPHA, TRUE, FALSE},
      {12, 4, texA, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, FALSE, TRUE},
  };
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const pt::D3D9DrawRecord& d = draws[i];
    EXPECT_TRUE(d.indexed);
    EXPECT_EQ(d.baseVertexIndex, INT(expected[i].base));
    EXPECT_EQ(d.numVertices, expected[i].vertices);
    EXPECT_EQ(d.primitiveCount, expected[i].vertices / 2);
    EXPECT_EQ(d.startIndex, 0u);
    EXPECT_EQ(d.textures[0], expected[i].texture);
    EXPECT_EQ(d.textures[1], 0u);
    EXPECT_EQ(d.streams[0].stride, 24u);
    EXPECT_EQ(d.streams[0].buffer, pt::D3D9ObjectId(GeScreenVertexBuffer()));
    EXPECT_EQ(d.declaration, pt::D3D9ObjectId(GeScreenVertexDeclaration()));
    EXPECT_EQ(d.vertexShader,
              pt::D3D9ObjectId(a.Shaders->vertexShader));  // b has none: kept
    EXPECT_EQ(d.RenderState(D3DRS_SRCBLEND), expected[i].src);
    EXPECT_EQ(d.RenderState(D3DRS_DESTBLEND), expected[i].dest);
    EXPECT_EQ(d.RenderState(D3DRS_ALPHATESTENABLE), expected[i].alphaTest);
    EXPECT_EQ(d.RenderState(D3DRS_ZWRITEENABLE), expected[i].zWrite);
    EXPECT_EQ(d.RenderState(D3DRS_CULLMODE), DWORD(D3DCULL_NONE));
    EXPECT_EQ(d.RenderState(D3DRS_ALPHABLENDENABLE), DWORD(TRUE));
  }
  EXPECT_EQ(cache->GetRenderState(D3DRS_ALPHAFUNC), uint32_t(D3DCMP_GREATER));
  EXPECT_EQ(cache->GetSamplerState(0, NiDX9RenderStateCache::NISAMP_ADDRESSU), uint32_t(D3DTADDRESS_CLAMP));
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DDevice9::SetTexture") - textureSets, 3u);
  // States go out only on change: a frame of a alone sets nothing again.
  screen->MakeCurrentScreenObject(&a);
  a.AddQuad({0, 0, 10, 10}, screenRect, {0, 0, 32, 16}, white, white, 0, nullptr);
  std::map<std::string, uint64_t> before = pt::D3D9CallCounts();
  screen->FlushScreenQuads();
  std::map<std::string, uint64_t> after = pt::D3D9CallCounts();
  for (const char* method : {"IDirect3DDevice9::SetRenderState", "IDirect3DDevice9::SetSamplerState",
                             "IDirect3DDevice9::SetTexture", "IDirect3DDevice9::SetVertexShader",
                             "IDirect3DDevice9::SetPixelShader", "IDirect3DDevice9::SetVertexDeclaration"})
    EXPECT_EQ(after[method], before[method]) << method;
  EXPECT_EQ(after["IDirect3DDevice9::DrawIndexedPrimitive"], before["IDirect3DDevice9::DrawIndexedPrimitive"] + 1);
  // The saved registers are back.
  float vertexNow[16], pixelNow[20];
  ASSERT_TRUE(constants->GetFloatRegisters(NiDX9ShaderConstantStore::VERTEX, 0, vertexNow, 4));
  ASSERT_TRUE(constants->GetFloatRegisters(NiDX9ShaderConstantStore::PIXEL, 0, pixelNow, 5));
  EXPECT_EQ(std::memcmp(vertexNow, vertexKept, sizeof vertexNow), 0);
  EXPECT_EQ(std::memcmp(pixelNow, pixelKept, sizeof pixelNow), 0);

  // Batching off: nothing drawn, the queue and the objects still reset.
  screen->EndBatching();
  screen->MakeCurrentScreenObject(&a);
  a.AddQuad({0, 0, 10, 10}, screenRect, {}, white, white, 0, nullptr);
  const uint64_t locks = pt::D3D9CallCount("IDirect3DVertexBuffer9::Lock");
  screen->FlushScreenQuads();
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DVertexBuffer9::Lock"), locks);
  EXPECT_EQ(pt::D3D9Draws(Device()).size(), 4u);
  EXPECT_EQ(a.GetQuadBytes(), 0u);
  screen->BeginBatching();
  // A failed lock draws nothing of the frame and still resets.
  pt::D3D9FailNth(pt::D3D9Fail::Lock, 1);
  screen->MakeCurrentScreenObject(&b);
  b.AddQuad({0, 0, 10, 10}, screenRect, {}, white, white, 0, nullptr);
  screen->FlushScreenQuads();
  EXPECT_EQ(pt::D3D9Draws(Device()).size(), 4u);
  EXPECT_EQ(GeScreenDrawRecordCount(), 0u);
  EXPECT_EQ(b.GetQuadBytes(), 0u);
  // A record the buffer cannot hold is never taken: the flush ends instead of spinning.
  GeScreenObject odd;
  ASSERT_TRUE(odd.SetQuadCount(10923));
  Queue(odd, 0, 10923 * 96);
  EXPECT_EQ(GeDrawScreenQuadQueue(), 1u);
  EXPECT_EQ(pt::D3D9Draws(Device()).size(), 4u);
  pt::ClearD3D9ValidationLog();
}

// Records that lie one behind the other and draw with the same texture and states are one draw;
// a frame whose quads did not change is drawn from the bytes already in the buffer.
TEST_F(ScreenQuadsTest, QuadsOfOneTextureAndStateShareADrawAndAnUnchangedFrameIsNotWrittenAgain) {
  Start();
  GeScreenModuleImpl* screen = GeScreenModuleImpl::Instance();
  GeScreenObject a, b, c;
  ASSERT_TRUE(a.CreateTexture(NiPixelFormatDesc::RGBA32, 32, 16, false));
  ASSERT_TRUE(c.CreateTexture(NiPixelFormatDesc::RGBA32, 8, 8, false));
  b.Texture = a.Texture;  // another object of the same texture and states
  b.TextureStages = a.TextureStages;
  b.UpdateTexelScale();
  const GeRect screenRect{0, 0, 640, 480};
  const GeColor white{1, 1, 1, 1};
  auto frame = [&](float moved) {
    screen->MakeCurrentScreenObject(&a);
    a.AddQuad({moved, 0, 10, 10}, screenRect, {0, 0, 32, 16}, white, white, 0, nullptr);
    screen->MakeCurrentScreenObject(&b);
    b.AddQuad({0, 20, 10, 10}, screenRect, {0, 0, 32, 16}, white, white, 0, nullptr);
    b.AddQuad({20, 20, 10, 10}, screenRect, {0, 0, 32, 16}, white, white, 0, nullptr);
    screen->MakeCurrentScreenObject(&c);
    c.AddQuad({0, 40, 10, 10}, screenRect, {0, 0, 8, 8}, white, white, 0, nullptr);
    screen->MakeCurrentScreenObject(&a);
    a.AddQuad({40, 0, 10, 10}, screenRect, {0, 0, 32, 16}, white, white, 0, nullptr);
    pt::ClearD3D9Draws(Device());
    const uint64_t locks = pt::D3D9CallCount("IDirect3DVertexBuffer9::Lock");
    screen->FlushScreenQuads();
    std::vector<std::pair<INT, UINT>> draws;  // base vertex and vertices
    for (const pt::D3D9DrawRecord& d : pt::D3D9Draws(Device())) draws.emplace_back(d.baseVertexIndex, d.numVertices);
    return std::make_pair(draws, pt::D3D9CallCount("IDirect3DVertexBuffer9::Lock") - locks);
  };
  const auto first = frame(0);
  // a and b behind it in one draw, then c, then a again (after c: its own draw).
  const UINT base = UINT(first.first.empty() ? 0 : first.first[0].first);
  const std::vector<std::pair<INT, UINT>> expected = {{INT(base), 12}, {INT(base + 12), 4}, {INT(base + 16), 4}};
  EXPECT_EQ(first.first, expected);
  EXPECT_EQ(first.second, 1u);
  // The same quads again: the same draws from the same vertices, nothing written.
  const auto second = frame(0);
  EXPECT_EQ(second.first, expected);
  EXPECT_EQ(second.second, 0u);
  // One quad moved: written again, behind the last.
  const auto third = frame(1);
  EXPECT_EQ(third.second, 1u);
  ASSERT_EQ(third.first.size(), 3u);
  EXPECT_EQ(third.first[0], std::make_pair(INT(base + 20), UINT(12)));
  // Another blend on b: its quads take a draw of their own.
  b.SrcBlend = 0;
  EXPECT_EQ(frame(1).first.size(), 4u);
  EXPECT_TRUE(pt::D3D9ValidationLog().empty()) << testing::PrintToString(pt::D3D9ValidationLog());
}

TEST_F(ScreenQuadsTest, AnObjectDestroyedInTheFrameTakesItsRecordsAlong) {
  Start();
  GeScreenObject keep;
  keep.SetQuadCount(1);
  keep.FlushQuads();
  {
    GeScreenObject gone;
    gone.SetQuadCount(2);
    gone.FlushQuads();
    keep.SetQuadCount(2);
    keep.FlushQuads();
    ASSERT_EQ(GeScreenDrawRecordCount(), 3u);
  }
  ASSERT_EQ(GeScreenDrawRecordCount(), 2u);
  for (const GeScreenDrawRecord& r : GeScreenDrawRecords()) EXPECT_EQ(r.object, &keep);
  pt::ClearD3D9Draws(Device());
  GeDrawScreenQuadQueue();
  // keep's two records lie one behind the other in the buffer: one draw of both.
  const std::vector<pt::D3D9DrawRecord> draws = pt::D3D9Draws(Device());
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].numVertices, 8u);
}

// ---- textures, regions, shaders -----------------------------------------------------------------

// The bytes of level 0 of the object's texture, row by row without padding.
std::vector<uint8_t> TextureBytes(const GeScreenObject& o) {
  auto* data = dynamic_cast<NiDX9TextureData*>(o.Texture->GetRendererData());
  auto* texture = static_cast<IDirect3DTexture9*>(data->GetD3DTexture());
  D3DSURFACE_DESC desc{};
  texture->GetLevelDesc(0, &desc);
  const uint32_t b = data->GetPixelFormat().GetBitsPerPixel() / 8;
  std::vector<uint8_t> out(size_t(desc.Width) * desc.Height * b);
  D3DLOCKED_RECT locked{};
  if (texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY) != D3D_OK) return {};
  for (uint32_t y = 0; y < desc.Height; ++y)
    std::memcpy(out.data() + size_t(y) * desc.Width * b, static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch,
                size_t(desc.Width) * b);
  texture->UnlockRect(0);
  return out;
}

TEST_F(ScreenQuadsTest, PendingRegionsGoInThroughOneLockOfTheirUnion) {
  Start();
  GeScreenObject o;
  ASSERT_TRUE(o.CreateTexture(NiPixelFormatDesc::RGBA32, 128, 128, false));
  EXPECT_FLOAT_EQ(o.TexelScaleX, 1.0f / 128);
  ASSERT_EQ(o.TextureStages.size(), 1u);
  EXPECT_EQ(o.TextureStages[0].addressU, uint32_t(D3DTADDRESS_CLAMP));
  std::vector<uint32_t> red(16 * 16, 0x11223344u), blue(16 * 16, 0x55667788u);
  o.WritePixels(0, 0, 16, 16, red.data());
  o.WritePixels(100, 100, 16, 16, blue.data());
  o.WritePixels(120, 0, 16, 16, red.data());  // past the width
  o.WritePixels(-4, 50, 16, 16, red.data());  // before the left edge
  o.WritePixels(40, 40, 16, 0, red.data());   // no rows: nothing
  ASSERT_EQ(o.PendingRegions.size(), 4u);
  const RECT bounds = o.GetPendingBounds();
  EXPECT_EQ(bounds.left, -4);
  EXPECT_EQ(bounds.right, 136);
  EXPECT_EQ(bounds.bottom, 116);

  const uint64_t locks =
      pt::D3D9CallCount("IDirect3DSurface9::LockRect") + pt::D3D9CallCount("IDirect3DTexture9::LockRect");
  o.FlushQuads();
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DSurface9::LockRect") + pt::D3D9CallCount("IDirect3DTexture9::LockRect"),
            locks + 1);
  EXPECT_TRUE(o.PendingRegions.empty());
  const std::vector<uint8_t> bytes = TextureBytes(o);
  ASSERT_EQ(bytes.size(), 128u * 128u * 4u);
  auto at = [&](int x, int y) {
    uint32_t v;
    std::memcpy(&v, &bytes[(size_t(y) * 128 + x) * 4], 4);
    return v;
  };
  EXPECT_EQ(at(0, 0), 0x11223344u);
  EXPECT_EQ(at(15, 15), 0x11223344u);
  EXPECT_EQ(at(100, 100), 0x55667788u);
  EXPECT_EQ(at(115, 115), 0x55667788u);
  EXPECT_NE(at(16, 16), 0x11223344u);
  EXPECT_NE(at(120, 0), 0x11223344u);  // skipped
  EXPECT_NE(at(0, 50), 0x11223344u);

  // Only regions outside the texture: dropped without a lock.
  o.WritePixels(200, 200, 4, 4, red.data());
  const uint64_t before =
      pt::D3D9CallCount("IDirect3DSurface9::LockRect") + pt::D3D9CallCount("IDirect3DTexture9::LockRect");
  o.UploadPendingRegions();
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DSurface9::LockRect") + pt::D3D9CallCount("IDirect3DTexture9::LockRect"),
            before);
  EXPECT_TRUE(o.PendingRegions.empty());
  // A failed lock keeps them for the next flush.
  o.WritePixels(0, 0, 16, 16, blue.data());
  pt::D3D9FailNth(pt::D3D9Fail::Lock, 1);
  o.UploadPendingRegions();
  EXPECT_EQ(o.PendingRegions.size(), 1u);
  o.UploadPendingRegions();
  EXPECT_TRUE(o.PendingRegions.empty());
  EXPECT_EQ(TextureBytes(o)[0], 0x88);
  pt::ClearD3D9ValidationLog();
}

TEST_F(ScreenQuadsTest, TexturesFormatsSizesAndTheirRelease) {
  Start();
  // The supported formats and their preferences; others leave the object alone.
  const struct {
    const NiPixelFormatDesc* format;
    bool supported;
    int32_t layout, alpha;
  } formats[] = {
      {&NiPixelFormatDesc::RGBA32, true, NiTexture::TRUE_COLOR_32, NiTexture::ALPHA_SMOOTH},
      {&NiPixelFormatDesc::A8, true, NiTexture::SINGLE_COLOR_8, NiTexture::ALPHA_SMOOTH},
      {&NiPixelFormatDesc::RGB24, true, NiTexture::TRUE_COLOR_32, NiTexture::ALPHA_NONE},
      {&NiPixelFormatDesc::RGB555, true, NiTexture::HIGH_COLOR_16, NiTexture::ALPHA_NONE},
      {&NiPixelFormatDesc::BGR565, true, NiTexture::HIGH_COLOR_16, NiTexture::ALPHA_NONE},
      {&NiPixelFormatDesc::RGBA5551, true, NiTexture::HIGH_COLOR_16, NiTexture::ALPHA_BINARY},
      {&NiPixelFormatDesc::BGRA8888, false, NiTexture::PIX_DEFAULT, NiTexture::ALPHA_DEFAULT},
      {&NiPixelFormatDesc::DXT5, false, NiTexture::PIX_DEFAULT, NiTexture::ALPHA_DEFAULT},
  };
  for (const auto& f : formats) {
    NiTexture::FormatPrefs prefs;
    EXPECT_EQ(GePrefsForPixelFormat(*f.format, prefs), f.supported);
    EXPECT_EQ(prefs.m_ePixelLayout, f.layout);
    EXPECT_EQ(prefs.m_eAlphaFmt, f.alpha);
    EXPECT_EQ(prefs.m_eMipMapped, f.supported ? NiTexture::MIP_NO : NiTexture::MIP_DEFAULT);
  }
  GeScreenObject o;
  EXPECT_EQ(o.GetTextureByteSize(), 0u);
  EXPECT_FALSE(o.CreateTexture(NiPixelFormatDesc::BGRA8888, 16, 16, true));
  EXPECT_FALSE(o.Texture);
  // 5-6-5 with clear: one region of 2 bytes a pixel.
  ASSERT_TRUE(o.CreateTexture(NiPixelFormatDesc::BGR565, 8, 4, true));
  EXPECT_EQ(o.PixelFormat, NiPixelFormatDesc::BGR565);
  ASSERT_EQ(o.PendingRegions.size(), 1u);
  EXPECT_EQ(o.PendingRegions[0].right, 8);
  EXPECT_EQ(o.PendingRegions[0].bottom, 4);
  o.UploadPendingRegions();
  const std::vector<uint8_t> cleared = TextureBytes(o);
  EXPECT_EQ(cleared, std::vector<uint8_t>(8 * 4 * 2, 0));

  ASSERT_TRUE(o.CreateTexture(NiPixelFormatDesc::RGBA32, 512, 512, false));
  EXPECT_EQ(o.GetTextureByteSize(), 1048576u);
  NiPointer<NiPixelData> dxt = new NiPixelData(256, 256, NiPixelFormatDesc::DXT5, 1, 1);
  NiTexture::FormatPrefs compressed;
  compressed.m_ePixelLayout = NiTexture::COMPRESSED;
  compressed.m_eMipMapped = NiTexture::MIP_NO;
  o.Texture = NiSourceTexture::Create(dxt, compressed);
  ASSERT_TRUE(o.Texture);
  EXPECT_EQ(o.GetTextureByteSize(), 65536u);

  o.SetDrawOffset({10, 10});
  o.ReleaseTexture();
  EXPECT_FALSE(o.Texture);
  EXPECT_TRUE(o.TextureStages.empty());
  EXPECT_EQ(o.TexelScaleX, 0.0f);
  EXPECT_EQ(o.DrawOffset[0], 0.0f);
  EXPECT_EQ(o.PixelFormat, NiPixelFormatDesc::RGBA32);

  // An image file in memory goes into level 0 of a created texture and supersedes pending writes.
  EXPECT_FALSE(o.LoadTextureFromMemory("not an image", 12));  // no texture
  ASSERT_TRUE(o.CreateTexture(NiPixelFormatDesc::RGBA32, 4, 4, true));
  EXPECT_FALSE(o.LoadTextureFromMemory("not an image", 12));
  EXPECT_EQ(o.PendingRegions.size(), 1u);
  std::vector<uint8_t> dds(4 + 124 + 4 * 4 * 4, 0);
  auto put = [&](size_t at, uint32_t v) { std::memcpy(&dds[at], &v, 4); };
  std::memcpy(dds.data(), "DDS ", 4);
  put(4, 124);
  put(8, 0x100F);  // caps, height, width, pitch, pixel format
  put(12, 4);
  put(16, 4);
  put(20, 16);
  put(4 + 72, 32);
  put(4 + 76, 0x41);  // RGB with alpha
  put(4 + 84, 32);
  put(4 + 88, 0x00FF0000);
  put(4 + 92, 0x0000FF00);
  put(4 + 96, 0x000000FF);
  put(4 + 100, 0xFF000000);
  put(4 + 104, 0x1000);
  for (size_t i = 0; i < 16; ++i) put(128 + i * 4, 0xFF204080);
  ASSERT_TRUE(o.LoadTextureFromMemory(dds.data(), uint32_t(dds.size())));
  EXPECT_TRUE(o.PendingRegions.empty());
  const std::vector<uint8_t> loaded = TextureBytes(o);
  ASSERT_EQ(loaded.size(), 64u);
  const bool redLow = dynamic_cast<NiDX9TextureData*>(o.Texture->GetRendererData())
                          ->GetPixelFormat()
                          .GetShift(NiPixelFormatDesc::COMP_RED) == 0;
  EXPECT_EQ(loaded[0], redLow ? 0x20 : 0x80);
  EXPECT_EQ(loaded[1], 0x40);
  EXPECT_EQ(loaded[2], redLow ? 0x80 : 0x20);
  EXPECT_EQ(loaded[3], 0xFF);

  // From a file: the texture, its device format and stage 0 with the address modes asked.
  {
    MemoryFileSource::Mounted()->Put("Data\\UI\\icon.dds", std::string(dds.begin(), dds.end()));
    GeScreenObject icon;
    ASSERT_TRUE(
        icon.LoadTextureFile(NiTexture::TRUE_COLOR_32, "Data\\UI\\icon.dds", true, D3DTADDRESS_WRAP, D3DTADDRESS_MIRROR));
    EXPECT_FLOAT_EQ(icon.TexelScaleX, 0.25f);
    EXPECT_EQ(icon.PixelFormat, dynamic_cast<NiDX9TextureData*>(icon.Texture->GetRendererData())->GetPixelFormat());
    ASSERT_EQ(icon.TextureStages.size(), 1u);
    EXPECT_EQ(icon.TextureStages[0].stage, 0);
    EXPECT_EQ(icon.TextureStages[0].addressU, uint32_t(D3DTADDRESS_WRAP));
    EXPECT_EQ(icon.TextureStages[0].addressV, uint32_t(D3DTADDRESS_MIRROR));
    EXPECT_EQ(icon.TextureStages[0].minFilter, uint32_t(D3DTEXF_LINEAR));
  }
  // A file that cannot be read gives no texture (not the renderer's error image).
  GeScreenObject none;
  EXPECT_FALSE(none.LoadTextureFile(NiTexture::TRUE_COLOR_32, "Data\\UI\\missing.tga", true, D3DTADDRESS_WRAP,
                                    D3DTADDRESS_WRAP));
  EXPECT_TRUE(none.TextureStages.empty());
  pt::ClearD3D9ValidationLog();
}

TEST_F(ScreenQuadsTest, ShaderNamesResolveOnceIntoCachedPairs) {
  Start();
  PutEffect("NoTechnique",
            std::string(kSharpenEffect)
                .replace(std::string(kSharpenEffect).find("technique GeImageSharpen"), 24, "technique Other"));
  GeScreenObject o;
  o.SetShader("GeImageSharpen");  // no texture: nothing
  EXPECT_EQ(o.Shaders, nullptr);
  EXPECT_TRUE(o.AppliedShaderName.empty());
  ASSERT_TRUE(o.CreateTexture(NiPixelFormatDesc::RGBA32, 4, 4, false));
  const uint64_t created = pt::D3D9CallCount("IDirect3DDevice9::CreateVertexShader");
  const uint64_t pixelCreated = pt::D3D9CallCount("IDirect3DDevice9::CreatePixelShader");
  o.SetShader("GeImageSharpen");
  o.SetShader("GeImageSharpen");
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DDevice9::CreateVertexShader"), created + 1);
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DDevice9::CreatePixelShader"), pixelCreated + 1);
  GeShaderPair* pair = o.Shaders;
  ASSERT_NE(pair, nullptr);
  EXPECT_NE(pair->vertexShader, nullptr);
  EXPECT_NE(pair->pixelShader, nullptr);
  EXPECT_EQ(GeShaderPairCache().at("GeImageSharpen"), pair);
  // After a release the name resolves again, from the cache.
  o.ReleaseTexture();
  ASSERT_TRUE(o.CreateTexture(NiPixelFormatDesc::RGBA32, 4, 4, false));
  o.Shaders = nullptr;
  o.SetShader("GeImageSharpen");
  EXPECT_EQ(o.Shaders, pair);
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DDevice9::CreateVertexShader"), created + 1);
  // A missing technique or file gives no pair and keeps the one there was.
  o.SetShader("NoTechnique");
  o.SetShader("Missing");
  EXPECT_EQ(o.Shaders, pair);
  EXPECT_EQ(GeShaderPairCache().count("NoTechnique"), 0u);
  EXPECT_EQ(o.AppliedShaderName, "Missing");
  // The module's end releases the pairs.
  GeReleaseScreenQuadResources();
  EXPECT_TRUE(GeShaderPairCache().empty());
  EXPECT_TRUE(pt::D3D9ValidationLog().empty()) << testing::PrintToString(pt::D3D9ValidationLog());
}

TEST_F(ScreenQuadsTest, CreatingTwiceRewritesTheIndexPatternAndALossTakesOnlyTheVertexBuffer) {
  Start();
  const uint64_t created = pt::D3D9CallCount("IDirect3DDevice9::CreateIndexBuffer");
  const uint64_t locks = pt::D3D9CallCount("IDirect3DIndexBuffer9::Lock");
  IDirect3DVertexBuffer9* vb = GeScreenVertexBuffer();
  GeCreateScreenQuadBuffers();
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DDevice9::CreateIndexBuffer"), created);
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DIndexBuffer9::Lock"), locks + 1);
  EXPECT_EQ(GeScreenVertexBuffer(), vb);
  GeReleaseScreenVertexBuffer();
  EXPECT_EQ(GeScreenVertexBuffer(), nullptr);
  EXPECT_NE(GeScreenIndexBuffer(), nullptr);
  // Without the buffer the frame's records are not drawn.
  GeScreenObject o;
  o.SetQuadCount(1);
  o.FlushQuads();
  EXPECT_EQ(GeUploadScreenDrawRecords(0), 1u);
  GeResetScreenDrawQueue();
  GeCreateScreenQuadBuffers();
  EXPECT_NE(GeScreenVertexBuffer(), nullptr);
  EXPECT_EQ(GeScreenVertexWriteOffset(), 0u);
}

// ---- pixels -------------------------------------------------------------------------------------

class ScreenQuadsDrawTest : public ScreenQuadsTest {
protected:
  using Shot = ScreenShot;
  void SetUp() override {
    ScreenQuadsTest::SetUp();
    pt::D3D9DrawNewDevices(1);
  }
  void TearDown() override {
    pt::D3D9DrawNewDevices(0);
    ScreenQuadsTest::TearDown();
  }
  bool ReadShot(Shot& shot) { return ReadScreenShot(Renderer(), 640, 480, shot); }
  // A texture of w x h whose pixel colour the function gives (0xAARRGGBB), in the device's layout.
  void Fill(GeScreenObject& o, uint32_t w, uint32_t h, uint32_t (*colour)(uint32_t x, uint32_t y)) {
    ASSERT_TRUE(o.CreateTexture(NiPixelFormatDesc::RGBA32, w, h, false));
    const NiPixelFormatDesc& device = dynamic_cast<NiDX9TextureData*>(o.Texture->GetRendererData())->GetPixelFormat();
    const bool redLow = device.GetShift(NiPixelFormatDesc::COMP_RED) == 0;
    std::vector<uint8_t> pixels(size_t(w) * h * 4);
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x) {
        const uint32_t c = colour(x, y);
        uint8_t* p = &pixels[(size_t(y) * w + x) * 4];
        p[0] = uint8_t(redLow ? c >> 16 : c);
        p[1] = uint8_t(c >> 8);
        p[2] = uint8_t(redLow ? c : c >> 16);
        p[3] = uint8_t(c >> 24);
      }
    o.WritePixels(0, 0, w, h, pixels.data());
    o.SetShader("GeImageSharpen");
    ASSERT_NE(o.Shaders, nullptr);
  }
};

struct Rgb {
  int r, g, b;
};
Rgb Of(uint32_t c) { return {int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF)}; }

TEST_F(ScreenQuadsDrawTest, QuadsShowTheirTexturesClippedMirroredTiledAndTurned) {
  Start();
  if (!pt::D3D9Drawing(Device())) GTEST_SKIP() << "no drawing backend here";
  const GeColor clear{0.125f, 0.25f, 0.5f, 1.0f};
  const Rgb clearRgb{32, 64, 128};
  Module()->SetClearColor(clear);
  GeScreenModuleImpl* screen = GeScreenModuleImpl::Instance();
  const GeRect whole{0, 0, 640, 480};
  const GeColor white{1, 1, 1, 1};
  constexpr uint32_t kSolid = 0xFFC04080u, kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu;

  GeScreenObject solid, faded, clipped, mirrored, tiled, turned;
  Fill(solid, 16, 16, [](uint32_t, uint32_t) { return kSolid; });
  Fill(faded, 16, 16, [](uint32_t, uint32_t) { return kSolid; });
  Fill(clipped, 16, 16, [](uint32_t, uint32_t) { return kSolid; });
  Fill(mirrored, 16, 16, [](uint32_t x, uint32_t) { return x < 8 ? kRed : kBlue; });
  Fill(tiled, 16, 16, [](uint32_t x, uint32_t) { return x < 8 ? kRed : kBlue; });
  Fill(turned, 16, 16, [](uint32_t, uint32_t) { return kSolid; });
  GeTextureStageEntry wrap;
  wrap.texture = tiled.Texture;
  wrap.mipFilter = D3DTEXF_NONE;
  wrap.minFilter = wrap.magFilter = D3DTEXF_POINT;
  wrap.addressU = wrap.addressV = D3DTADDRESS_WRAP;
  tiled.SetTextureStage(wrap);

  // A frame cleared to the clear colour.
  Present();
  ASSERT_TRUE(Module()->BeginMainFrame(true));
  inFrame = true;
  Renderer()->SetScreenSpaceCameraData(nullptr);
  screen->MakeCurrentScreenObject(&solid);
  ASSERT_EQ(solid.AddQuad({32, 32, 64, 48}, whole, {0, 0, 16, 16}, white, white, 0, nullptr), 0);
  screen->MakeCurrentScreenObject(&faded);
  const GeColor half{1, 1, 1, 0.5f};
  faded.AddQuad({128, 32, 64, 48}, whole, {0, 0, 16, 16}, half, half, 0, nullptr);
  screen->MakeCurrentScreenObject(&clipped);
  clipped.AddQuad({224, 32, 64, 48}, {224, 32, 32, 48}, {0, 0, 16, 16}, white, white, 0, nullptr);
  screen->MakeCurrentScreenObject(&mirrored);
  mirrored.AddMirroredQuad({320, 32, 64, 32}, {0, 0, 16, 16});
  screen->MakeCurrentScreenObject(&tiled);
  tiled.AddTiledQuad({32, 128, 32, 16}, whole, {0, 0});
  screen->MakeCurrentScreenObject(&turned);
  EXPECT_EQ(turned.AddRotatedQuad({128, 160, 40, 20}, {0, 0, 16, 16}, std::numbers::pi_v<float> / 2),
            (GeRect{138, 150, 20, 40}));
  screen->FlushScreenQuads();
  Present();
  Shot shot;
  ASSERT_TRUE(ReadShot(shot));
  EXPECT_TRUE(pt::D3D9BackendLog().empty()) << testing::PrintToString(pt::D3D9BackendLog());

  // Colour within 1 per channel.
  auto expectAt = [&](int x, int y, Rgb want) {
    const uint8_t* p = shot.At(x, y);
    EXPECT_TRUE(std::abs(p[2] - want.r) <= 1 && std::abs(p[1] - want.g) <= 1 && std::abs(p[0] - want.b) <= 1)
        << "(" << x << ", " << y << ") holds " << int(p[2]) << "," << int(p[1]) << "," << int(p[0]) << " not " << want.r
        << "," << want.g << "," << want.b;
  };
  // Every pixel 2 or more inside the area has the colour.
  auto expectArea = [&](int x, int y, int w, int h, Rgb want) {
    for (int py = y + 2; py < y + h - 2; py += 3)
      for (int px = x + 2; px < x + w - 2; px += 3) expectAt(px, py, want);
  };
  const Rgb s = Of(kSolid);
  expectArea(32, 32, 64, 48, s);
  expectAt(28, 50, clearRgb);
  expectAt(100, 50, clearRgb);
  expectAt(60, 84, clearRgb);
  // Alpha 127 of 255 over the clear colour.
  const float a = 127.0f / 255.0f;
  auto blend = [&](int c, int under) { return int(std::lround(c * a + under * (1 - a))); };
  expectArea(128, 32, 64, 48, {blend(s.r, clearRgb.r), blend(s.g, clearRgb.g), blend(s.b, clearRgb.b)});
  // The clip keeps the left half.
  expectArea(224, 32, 32, 48, s);
  expectArea(258, 32, 30, 48, clearRgb);
  // Mirrored: blue on the left, red on the right.
  expectArea(320, 32, 32, 32, Of(kBlue));
  expectArea(352, 32, 32, 32, Of(kRed));
  // Tiled: 8 red, 8 blue, twice.
  for (int band = 0; band < 4; ++band) expectArea(32 + band * 8 - 1, 128, 10, 16, band % 2 ? Of(kBlue) : Of(kRed));
  expectAt(66, 136, clearRgb);
  // Turned a quarter: 20 wide and 40 high about the same centre.
  expectArea(138, 150, 20, 40, s);
  expectAt(132, 170, clearRgb);
  expectAt(164, 170, clearRgb);
  expectAt(148, 146, clearRgb);
  expectAt(148, 194, clearRgb);
}

// Quads of one texture drawn in one draw keep what each quad asks for: its colour and alpha, its
// clip and its place, over frames that draw the same quads again (from the bytes already in the
// buffer) and frames where one quad changed.
TEST_F(ScreenQuadsDrawTest, QuadsSharingADrawKeepTheirColourAlphaAndClipFrameAfterFrame) {
  Start();
  if (!pt::D3D9Drawing(Device())) GTEST_SKIP() << "no drawing backend here";
  const Rgb clearRgb{32, 64, 128};
  Module()->SetClearColor({0.125f, 0.25f, 0.5f, 1.0f});
  GeScreenModuleImpl* screen = GeScreenModuleImpl::Instance();
  const GeRect whole{0, 0, 640, 480};
  // Opaque on the left half of the texture, half transparent on the right.
  constexpr uint32_t kLeft = 0xFFC04080u, kRight = 0x8040C0E0u;
  GeScreenObject a, b, other;
  Fill(a, 16, 16, [](uint32_t x, uint32_t) { return x < 8 ? kLeft : kRight; });
  Fill(other, 16, 16, [](uint32_t, uint32_t) { return 0xFF00FF00u; });
  b.Texture = a.Texture;  // another object of the same texture, shader and states
  b.TextureStages = a.TextureStages;
  b.Shaders = a.Shaders;
  b.UpdateTexelScale();

  // One quad: where it stands, the part of it the clip keeps, and its vertex colour (top = bottom).
  struct Quad {
    GeScreenObject* object;
    GeRect dest, clip;
    GeColor colour;
  };
  const GeColor white{1, 1, 1, 1};
  auto frame = [&](const std::vector<Quad>& quads) {
    Present();
    EXPECT_TRUE(Module()->BeginMainFrame(true));
    inFrame = true;
    Renderer()->SetScreenSpaceCameraData(nullptr);
    for (const Quad& q : quads) {
      screen->MakeCurrentScreenObject(q.object);
      q.object->AddQuad(q.dest, q.clip, {0, 0, 16, 16}, q.colour, q.colour, 0, nullptr);
    }
    pt::ClearD3D9Draws(Device());
    screen->FlushScreenQuads();
    const size_t draws = pt::D3D9Draws(Device()).size();
    Present();
    return draws;
  };
  // What a quad shows at a point of its left (opaque texels) or right half, blended over the clear.
  auto expected = [&](const GeColor& c, bool left) {
    const uint32_t t = left ? kLeft : kRight;
    const float ta = float(t >> 24) / 255.0f;
    // The vertex colour as packed: 8 bits a channel.
    auto packed = [](float v) { return float(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)) / 255.0f; };
    const float alpha = ta * packed(c.a);
    auto channel = [&](int shift, float tint, int under) {
      const float src = float(t >> shift & 0xFF) * packed(tint);
      return int(std::lround(src * alpha + float(under) * (1 - alpha)));
    };
    return Rgb{channel(16, c.r, clearRgb.r), channel(8, c.g, clearRgb.g), channel(0, c.b, clearRgb.b)};
  };
  auto check = [&](const std::vector<Quad>& quads, const char* what) {
    SCOPED_TRACE(what);
    Shot shot;
    ASSERT_TRUE(ReadShot(shot));
    auto expectAt = [&](int x, int y, Rgb want) {
      const uint8_t* p = shot.At(x, y);
      EXPECT_TRUE(std::abs(p[2] - want.r) <= 2 && std::abs(p[1] - want.g) <= 2 && std::abs(p[0] - want.b) <= 2)
          << "(" << x << ", " << y << ") holds " << int(p[2]) << "," << int(p[1]) << "," << int(p[0]) << " not "
          << want.r << "," << want.g << "," << want.b;
    };
    for (const Quad& q : quads) {
      if (q.object == &other) continue;
      const GeRect kept = GeRect::Intersect(q.dest, q.clip);
      const int midX = int(q.dest.x + q.dest.w / 2), y = int(q.dest.y + q.dest.h / 2);
      // A few columns on each side of the texture's halves, inside what the clip keeps.
      for (int x : {int(q.dest.x) + 4, midX - 6, midX + 6, int(q.dest.x + q.dest.w) - 4}) {
        const int left = int(kept.x), right = int(kept.x + kept.w);
        if (std::abs(x - left) <= 2 || std::abs(x - right) <= 2) continue;  // the clip's edge
        expectAt(x, y, x > left && x < right ? expected(q.colour, x < midX) : clearRgb);
      }
    }
  };
  const std::vector<Quad> first = {
      {&a, {32, 32, 64, 32}, whole, white},
      {&b, {128, 32, 64, 32}, whole, {1, 1, 1, 0.5f}},
      {&b, {224, 32, 64, 32}, {224, 32, 40, 32}, {1, 0.25f, 0.5f, 1}},
      {&a, {320, 32, 64, 32}, {330, 0, 640, 480}, {0.5f, 1, 1, 0.75f}},
      {&other, {32, 96, 32, 32}, whole, white},
      {&a, {128, 96, 64, 32}, whole, {0.25f, 0.5f, 1, 1}},
  };
  // The first four are one draw, the other object's quad one, the last quad one.
  EXPECT_EQ(frame(first), 3u);
  check(first, "the first frame");
  EXPECT_EQ(frame(first), 3u);
  check(first, "the same quads again");
  std::vector<Quad> changed = first;
  changed[1].colour = {1, 1, 1, 0.25f};
  changed[2].clip = {240, 32, 640, 480};
  EXPECT_EQ(frame(changed), 3u);
  check(changed, "two quads changed");
  EXPECT_EQ(frame(first), 3u);
  check(first, "the first quads once more");
  EXPECT_TRUE(pt::D3D9BackendLog().empty()) << testing::PrintToString(pt::D3D9BackendLog());
}

// A 32-bit TGA of size x size texels, colour(x, y) as 0xAARRGGBB.
std::vector<uint8_t> TgaOf(uint16_t size, uint32_t (*colour)(int, int)) {
  imagewriter::TgaFile f;
  f.width = f.height = size;
  f.pixelDepth = 32;
  f.topDown = true;
  f.descriptorOther = 8;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const uint32_t c = colour(x, y);
      f.pixels.insert(f.pixels.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), uint8_t(c >> 24)});
    }
  return imagewriter::WriteTga(f);
}

constexpr uint32_t kCellColours[9] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFFFF00FF,
                                      0xFF00FFFF, 0xFF800000, 0xFF008000, 0xFF000080};

// "Common.Button" as the sample data holds it: a 48 x 48 nine-grid of 16-texel cells, drawn
// stretched and at its own size; then an imageset whose texture is missing shows its
// low-resolution copy, and the real colours once the file has arrived.
TEST_F(ScreenQuadsDrawTest, ANineGridButtonShowsEachCellInItsColourAndStreamedTexturesSwapIn) {
  Start();
  if (!pt::D3D9Drawing(Device())) GTEST_SKIP() << "no drawing backend here";
  static const char kFolders[] =
      "Imageset = UI\\Imageset\\\nImagesetMipmap = UI\\Mipmap\\\nConfigImageset = UI\\Config\\Imageset\\\n";
  FcfDocument folders;
  ASSERT_TRUE(folders.ParseText(kFolders, sizeof kFolders - 1));
  PathManager::Instance()->AddFolders(folders);
  MemoryFileSource& files = *MemoryFileSource::Mounted();
  files.Put("Data\\Config\\ImagesetInfo.fcf", "T\n{\nName = ui\\common.tga\nW = 64\nH = 64\n}\n");
  files.Put("Data\\Config\\DefaultImgInfo.fcf", "F\n{\nName = ui\nW = 32\nH = 32\n}\n");
  files.Put("UI\\Config\\Imageset\\Common.fcf",
            "TextureFilename = ui\\common.tga\nImage Button\n{\nWidth = 48\nHeight = 48\nLeftEdgeWidth = 16\n"
            "RightEdgeWidth = 16\nTopEdgeHeight = 16\nBottomEdgeHeight = 16\n}\n");
  files.Put("UI\\Imageset\\ui\\common.tga", TgaOf(64, [](int x, int y) {
              return x < 48 && y < 48 ? kCellColours[(y / 16) * 3 + x / 16] : 0xFFFFFFFFu;
            }));
  files.Put("UI\\Mipmap\\ui\\late.tga", TgaOf(8, [](int, int) { return 0xFF40C020u; }));
  GeScreenModuleImpl* screen = GeScreenModuleImpl::Instance();
  ASSERT_TRUE(screen->GetSizeTables()->Load());
  const GeColor clear{0.125f, 0.25f, 0.5f, 1.0f};
  const Rgb clearRgb{32, 64, 128};
  Module()->SetClearColor(clear);
  const GeRect whole{0, 0, 640, 480};
  const GeColor white{1, 1, 1, 1};
  GeCountedPtr<GeImage> button = GeImageFromName("Common.Button");
  ASSERT_TRUE(button);
  GeCountedPtr<GeImage> late = GeImageFromName("ui\\late.tga");
  ASSERT_TRUE(late);

  auto frame = [&](Shot& shot) {
    Present();
    ASSERT_TRUE(Module()->BeginMainFrame(true));
    inFrame = true;
    Renderer()->SetScreenSpaceCameraData(nullptr);
    button->Draw({32, 32, 80, 64}, whole, white, 3, 3, 0.0f, GeSize{}, nullptr);
    button->Draw({160, 32, 100, 100}, whole, white, 0, 0, 0.0f, GeSize{}, nullptr);
    late->Draw({300, 32, 64, 64}, whole, white, 3, 3, 0.0f, GeSize{}, nullptr);
    screen->FlushScreenQuads();
    Present();
    ASSERT_TRUE(ReadShot(shot));
  };
  auto expectArea = [](const Shot& shot, int x, int y, int w, int h, Rgb want) {
    for (int py = y + 2; py < y + h - 2; ++py)
      for (int px = x + 2; px < x + w - 2; ++px) {
        const uint8_t* p = shot.At(px, py);
        ASSERT_TRUE(std::abs(p[2] - want.r) <= 1 && std::abs(p[1] - want.g) <= 1 && std::abs(p[0] - want.b) <= 1)
            << "(" << px << ", " << py << ") holds " << int(p[2]) << "," << int(p[1]) << "," << int(p[0]);
      }
  };
  Shot shot;
  frame(shot);
  EXPECT_TRUE(pt::D3D9BackendLog().empty()) << testing::PrintToString(pt::D3D9BackendLog());
  // Stretched: columns 16, 48, 16 and rows 16, 32, 16 wide; at its own size: 16 x 16 cells.
  const int xs[3] = {32, 48, 96}, ws[3] = {16, 48, 16}, ys[3] = {32, 48, 80}, hs[3] = {16, 32, 16};
  for (int cell = 0; cell < 9; ++cell) {
    SCOPED_TRACE(cell);
    expectArea(shot, xs[cell % 3], ys[cell / 3], ws[cell % 3], hs[cell / 3], Of(kCellColours[cell]));
    expectArea(shot, 160 + 16 * (cell % 3), 32 + 16 * (cell / 3), 16, 16, Of(kCellColours[cell]));
  }
  expectArea(shot, 0, 0, 32, 200, clearRgb);
  expectArea(shot, 112, 32, 48, 64, clearRgb);
  expectArea(shot, 208, 32, 90, 48, clearRgb);
  expectArea(shot, 160, 80, 140, 60, clearRgb);
  // The missing texture's copy, stretched over the imageset's 32 x 32.
  expectArea(shot, 300, 32, 64, 64, Of(0xFF40C020u));
  EXPECT_FALSE(late->IsReady());
  // The file arrives: the next frame shows it.
  files.Put("UI\\Imageset\\ui\\late.tga", TgaOf(32, [](int, int) { return 0xFFC02040u; }));
  GeFileSyncService::Instance()->OnFileArrived("ui\\imageset\\ui\\late.tga", true);
  EXPECT_TRUE(late->IsReady());
  frame(shot);
  expectArea(shot, 300, 32, 64, 64, Of(0xFFC02040u));
  button = nullptr;
  late = nullptr;
  GeFileMgrNdls::DestroyInstance();
}

// A 24-bit TGA of size x size texels of one colour (0xRRGGBB).
std::vector<uint8_t> Tga24Of(uint16_t size, uint32_t colour) {
  imagewriter::TgaFile f;
  f.width = f.height = size;
  f.pixelDepth = 24;
  f.topDown = true;
  for (int i = 0; i < size * size; ++i)
    f.pixels.insert(f.pixels.end(), {uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16)});
  return imagewriter::WriteTga(f);
}

// Two solid icons (a 32-bit and a 24-bit file) and the grey copy of the first, drawn from the
// "Icons" atlas into 40 x 40 rectangles, with the atlas in 32-bit RGBA and in 24-bit RGB.
TEST_F(ScreenQuadsDrawTest, AtlasIconsShowTheirColoursAndTheGreyCopyItsLuminance) {
  Start();
  if (!pt::D3D9Drawing(Device())) GTEST_SKIP() << "no drawing backend here";
  static const char kFolders[] = "Imageset = UI\\Imageset\\\nIcons = Icons\\\n";
  FcfDocument folders;
  ASSERT_TRUE(folders.ParseText(kFolders, sizeof kFolders - 1));
  PathManager::Instance()->AddFolders(folders);
  MemoryFileSource& files = *MemoryFileSource::Mounted();
  files.Put("UI\\Imageset\\Icons\\red.tga", TgaOf(32, [](int, int) { return 0xFFE02010u; }));
  files.Put("UI\\Imageset\\Icons\\blue.tga", Tga24Of(32, 0x1030D0u));
  GeScreenModuleImpl* screen = GeScreenModuleImpl::Instance();
  auto* atlas = dynamic_cast<GeAtlasesImageset*>(
      screen->CreateAtlasImageset("Icons", 128, 128, 32, 32, NiPixelFormatDesc::RGBA32, ""));
  ASSERT_NE(atlas, nullptr);
  const GeColor clear{0.125f, 0.25f, 0.5f, 1.0f};
  const Rgb clearRgb{32, 64, 128};
  Module()->SetClearColor(clear);
  const int luminance = (38 * 0xE0 + 75 * 0x20 + 15 * 0x10) >> 7;
  for (const NiPixelFormatDesc* format : {&NiPixelFormatDesc::RGBA32, &NiPixelFormatDesc::RGB24}) {
    SCOPED_TRACE(format->GetBitsPerPixel());
    GeAtlasLayout layout = atlas->GetLayout();
    layout.format = *format;
    atlas->Setup(layout, "");
    GeCountedPtr<GeImage> red = GeImageFromName("Icons.red.tga");
    GeCountedPtr<GeImage> blue = GeImageFromName("Icons.blue.tga");
    GeCountedPtr<GeImage> grey = GeImageFromName("Icons.@red.tga");
    ASSERT_TRUE(red && blue && grey);
    Present();
    ASSERT_TRUE(Module()->BeginMainFrame(true));
    inFrame = true;
    Renderer()->SetScreenSpaceCameraData(nullptr);
    const GeRect whole{0, 0, 640, 480};
    const GeColor white{1, 1, 1, 1};
    red->Draw({40, 40, 40, 40}, whole, white, 3, 3, 0.0f, GeSize{}, nullptr);
    blue->Draw({120, 40, 40, 40}, whole, white, 3, 3, 0.0f, GeSize{}, nullptr);
    grey->Draw({200, 40, 40, 40}, whole, white, 3, 3, 0.0f, GeSize{}, nullptr);
    screen->FlushScreenQuads();
    Present();
    Shot shot;
    ASSERT_TRUE(ReadShot(shot));
    EXPECT_TRUE(pt::D3D9BackendLog().empty()) << testing::PrintToString(pt::D3D9BackendLog());
    const struct {
      int x, y;
      Rgb want;
    } samples[] = {
        {43, 43, {0xE0, 0x20, 0x10}},  {60, 60, {0xE0, 0x20, 0x10}},  {76, 76, {0xE0, 0x20, 0x10}},
        {123, 43, {0x10, 0x30, 0xD0}}, {140, 60, {0x10, 0x30, 0xD0}}, {156, 76, {0x10, 0x30, 0xD0}},
        {203, 43, {luminance, luminance, luminance}},                 {236, 76, {luminance, luminance, luminance}},
        {100, 60, clearRgb},           {180, 60, clearRgb},           {300, 60, clearRgb},
    };
    for (const auto& sample : samples) {
      const uint8_t* p = shot.At(sample.x, sample.y);
      EXPECT_TRUE(std::abs(p[2] - sample.want.r) <= 2 && std::abs(p[1] - sample.want.g) <= 2 &&
                  std::abs(p[0] - sample.want.b) <= 2)
          << "(" << sample.x << ", " << sample.y << ") holds " << int(p[2]) << "," << int(p[1]) << "," << int(p[0]);
    }
  }
  GeFileMgrNdls::DestroyInstance();
}

}  // namespace
