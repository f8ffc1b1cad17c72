/*
 * Exercises a created device: state set and read back, draws and the record kept of them, vertex
 * declarations, shader code, bindings and what happens when bound objects are released.
 * PlatformD3D9Draw adds a ready quad to the base fixture, and tests change one thing about it and
 * look at the result, the validation lines and the draw records. Many tests are tables whose rows
 * run in order on one device, so state left by one row reaches the next unless the loop resets it.
 * Lines are collected right after each call so that they cannot be blamed on a later one. Objects
 * are unbound before their last release, because releasing a bound object is itself reported.
 */
#include <cstring>
#include <functional>

#include "D3D9Fixture.h"
#include "platform/d3d9/ShaderBlob.h"

namespace {

using namespace d3d9test;
using platform::d3d9::ShaderBlob;
using platform::d3d9::ShaderSemantic;

// The three members own the quad's objects while the device has them bound. Tests use them to
// restore the bindings, to lock the buffers and to compare object ids.
class PlatformD3D9Draw : public D3D9Test {
 public:
  // A device with a position/colour/texcoord quad ready to draw: declaration, 4 vertices, 6 indices.
  IDirect3DDevice9* QuadDevice(DWORD behavior = D3DCREATE_HARDWARE_VERTEXPROCESSING) {
    IDirect3DDevice9* device = Device(behavior);
    // The layout is packed: 12 bytes of position, 4 of colour at 12 and 8 of texture coordinates
    // at 16, so 24 in all. The stride passed below and the buffer size of 4 * 24 = 96 follow from
    // it, and so do several refusal texts.
    static const D3DVERTEXELEMENT9 kElements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
        {0, 16, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
        D3DDECL_END()};
    EXPECT_EQ(device->CreateVertexDeclaration(kElements, &declaration_), D3D_OK);
    // The vertex contents are never written. The tests look at calls, records and validation
    // lines, not at pixels, so the size is what counts.
    EXPECT_EQ(device->CreateVertexBuffer(4 * 24, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &vertices_, nullptr), D3D_OK);
    EXPECT_EQ(device->CreateIndexBuffer(6 * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices_, nullptr),
              D3D_OK);
    uint16_t* index = nullptr;
    indices_->Lock(0, 0, reinterpret_cast<void**>(&index), 0);
    // Two triangles that share the edge from 0 to 2. The second starts at index 3 and does not use
    // vertex 1, which the index range test depends on.
    const uint16_t quad[6] = {0, 1, 2, 0, 2, 3};
    std::memcpy(index, quad, sizeof quad);
    indices_->Unlock();
    device->SetVertexDeclaration(declaration_.get());
    device->SetStreamSource(0, vertices_.get(), 0, 24);
    device->SetIndices(indices_.get());
    return device;
  }

  static std::vector<uint8_t> Code(const char* profile, std::vector<ShaderSemantic> inputs = {}) {
    // A minimal blob: the version is worked out from the profile text, so the two agree as the
    // writer demands. Constants and body stay empty; the inputs are what the draw checks compare
    // with the vertex layout.
    ShaderBlob blob;
    blob.version = platform::d3d9::ShaderVersionFromProfile(profile);
    blob.profile = profile;
    blob.entry = "main";
    blob.inputs = std::move(inputs);
    return platform::d3d9::WriteShaderBlob(blob);
  }

  void TearDown() override {
    // Unbinding comes before the releases below; in the other order each release would count as
    // letting go of a bound object and add a validation line. Tests that made no device, or
    // dropped it, skip this part.
    if (device_) {
      device_->SetStreamSource(0, nullptr, 0, 0);
      device_->SetIndices(nullptr);
      device_->SetVertexDeclaration(nullptr);
    }
    declaration_.Reset();
    vertices_.Reset();
    indices_.Reset();
    // The base goes last, since the calls above still need its device.
    D3D9Test::TearDown();
  }

  Com<IDirect3DVertexDeclaration9> declaration_;
  Com<IDirect3DVertexBuffer9> vertices_;
  Com<IDirect3DIndexBuffer9> indices_;
};

// Views the same memory without copying, so the vector must outlive the call that gets the
// pointer.
const DWORD* Words(const std::vector<uint8_t>& bytes) { return reinterpret_cast<const DWORD*>(bytes.data()); }

TEST_F(PlatformD3D9Draw, StateStartsAtTheDirect3DDefaultsAndReadsBack) {
  IDirect3DDevice9* device = Device();
  DWORD v = 0;
  // Defaults picked from different kinds of state. Float states travel as their bit pattern in a
  // DWORD, so the fog end of 1.0f reads as 0x3F800000.
  struct Expected {
    D3DRENDERSTATETYPE state;
    DWORD value;
  } defaults[] = {{D3DRS_ZENABLE, D3DZB_TRUE}, {D3DRS_CULLMODE, D3DCULL_CCW}, {D3DRS_LIGHTING, TRUE},
                  {D3DRS_SRCBLEND, D3DBLEND_ONE}, {D3DRS_ZFUNC, D3DCMP_LESSEQUAL}, {D3DRS_COLORWRITEENABLE, 0xF},
                  {D3DRS_FOGEND, 0x3F800000}, {D3DRS_STENCILMASK, 0xFFFFFFFF}};
  for (const Expected& e : defaults) {
    ASSERT_EQ(device->GetRenderState(e.state, &v), D3D_OK);
    EXPECT_EQ(v, e.value) << e.state;
  }
  // Stages differ in their defaults: stage 0 modulates and later ones are off, while the texture
  // coordinate index equals the stage number.
  device->GetTextureStageState(0, D3DTSS_COLOROP, &v);
  EXPECT_EQ(v, DWORD(D3DTOP_MODULATE));
  device->GetTextureStageState(3, D3DTSS_COLOROP, &v);
  EXPECT_EQ(v, DWORD(D3DTOP_DISABLE));
  device->GetTextureStageState(3, D3DTSS_TEXCOORDINDEX, &v);
  EXPECT_EQ(v, 3u);
  device->GetSamplerState(5, D3DSAMP_MAGFILTER, &v);
  EXPECT_EQ(v, DWORD(D3DTEXF_POINT));
  D3DVIEWPORT9 vp{};
  device->GetViewport(&vp);
  // The viewport starts out covering the whole render target, which is 64 pixels wide here.
  EXPECT_EQ(vp.Width, 64u);
  EXPECT_EQ(vp.MaxZ, 1.0f);
  D3DMATRIX m{};
  device->GetTransform(D3DTS_WORLDMATRIX(3), &m);
  EXPECT_EQ(m._11, 1.0f);
  EXPECT_EQ(m._12, 0.0f);

  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  // Vertex texture samplers have numbers far above 15, so they need a mapping of their own and
  // cannot simply index an array of 16.
  device->SetSamplerState(D3DVERTEXTEXTURESAMPLER0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  // m is still the identity matrix read above; only this element is changed before it goes to
  // another transform slot.
  m._41 = 5.0f;
  device->SetTransform(D3DTS_TEXTURE7, &m);
  D3DLIGHT9 light{};
  light.Type = D3DLIGHT_POINT;
  light.Range = 10.0f;
  // Light numbers are not limited to the 8 that may be active. Index 20 is fine as long as few
  // lights are enabled.
  device->SetLight(20, &light);
  device->LightEnable(20, TRUE);
  device->GetRenderState(D3DRS_ALPHABLENDENABLE, &v);
  EXPECT_EQ(v, 1u);
  device->GetSamplerState(D3DVERTEXTEXTURESAMPLER0, D3DSAMP_MINFILTER, &v);
  EXPECT_EQ(v, DWORD(D3DTEXF_LINEAR));
  D3DMATRIX back{};
  device->GetTransform(D3DTS_TEXTURE7, &back);
  EXPECT_EQ(back._41, 5.0f);
  BOOL enabled = FALSE;
  device->GetLightEnable(20, &enabled);
  EXPECT_TRUE(enabled);
  device->LightEnable(30, TRUE);  // an unset light is made: white, directional
  D3DLIGHT9 made{};
  device->GetLight(30, &made);
  EXPECT_EQ(made.Type, D3DLIGHT_DIRECTIONAL);
  EXPECT_EQ(made.Diffuse.r, 1.0f);
}

TEST_F(PlatformD3D9Draw, APureDeviceAnswersNoGetForStateButTheSnapshotDoes) {
  IDirect3DDevice9* device = Device(D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE);
  device->SetRenderState(D3DRS_FOGENABLE, TRUE);
  device->SetSamplerState(D3DDMAPSAMPLER, D3DSAMP_DMAPOFFSET, 7);
  float four[4] = {1, 2, 3, 4};
  // 223 is the last of the 224 pixel shader registers, so this also tests the upper edge of the
  // range.
  device->SetPixelShaderConstantF(223, four, 1);
  DWORD v = 0;
  // A pure device refuses to read state back and leaves the caller's variable alone as far as the
  // result is concerned; the values set above can only be seen through the snapshot below.
  EXPECT_EQ(device->GetRenderState(D3DRS_FOGENABLE, &v), D3DERR_INVALIDCALL);
  ExpectOneValidation("GetRenderState on a device created with D3DCREATE_PUREDEVICE");
  Com<IDirect3DSurface9> target;
  EXPECT_EQ(device->GetRenderTarget(0, &target), D3D_OK);  // not state: answered
  pt::D3D9StateSnapshot state = pt::D3D9State(device);
  EXPECT_EQ(state.renderStates[D3DRS_FOGENABLE], 1u);
  // SamplerSlot() turns the sampler number of the API into the row of the snapshot's table.
  // Indexing with D3DDMAPSAMPLER itself would not do, as its value is 256.
  EXPECT_EQ(state.samplerStates[pt::D3D9StateSnapshot::SamplerSlot(D3DDMAPSAMPLER)][D3DSAMP_DMAPOFFSET], 7u);
  EXPECT_EQ(state.pixelFloats[223][3], 4.0f);
  EXPECT_EQ(state.renderTargets[0], pt::D3D9ObjectId(target.get()));
  // World matrices take the numbers 256 to 511, so 512 slots let a transform state index the array
  // directly.
  EXPECT_EQ(state.transforms.size(), 512u);
}

// Calls with indices or registers past the caps, or in the wrong state: one validation line each,
// D3DERR_INVALIDCALL, and no change.
TEST_F(PlatformD3D9Draw, OneValidationLinePerRefusedCall) {
  IDirect3DDevice9* device = Device();
  Com<IDirect3DTexture9> sysmem;
  device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &sysmem, nullptr);
  Com<IDirect3DVertexBuffer9> vb;
  device->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &vb, nullptr);
  float constants[16 * 4] = {};
  int ints[8] = {};
  BOOL bools[2] = {};
  D3DMATRIX m{};
  // One pixel wider than the 64x64 target, which is enough to be refused.
  D3DVIEWPORT9 wide{0, 0, 65, 64, 0.0f, 1.0f};
  D3DLIGHT9 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  // All 8 places for active lights are used up. Light 8 is then set but not enabled, so that
  // enabling it fails because of the limit and not because the light is missing.
  for (DWORD i = 0; i < 8; ++i) {
    device->SetLight(i, &light);
    device->LightEnable(i, TRUE);
  }
  device->SetLight(8, &light);
  // call is a plain function pointer, so the lambdas cannot capture. What they need comes through
  // the void pointer, which leads to Args.
  struct Case {
    const char* validation;
    HRESULT (*call)(IDirect3DDevice9*, void*);
  };
  struct Args {
    IDirect3DTexture9* sysmem;
    IDirect3DVertexBuffer9* vb;
    float* constants;
    int* ints;
    BOOL* bools;
    D3DMATRIX* m;
    D3DVIEWPORT9* wide;
  } args{sysmem.get(), vb.get(), constants, ints, bools, &m, &wide};
  // Most rows sit just past an edge. Eight registers from 250 reach 250 + 8 - 1 = 257, beyond 255;
  // two from 15 reach 16; and stream, sampler and stage 16 follow the last valid number, 15. The
  // arrays are large enough for the counts given, so only the range is wrong.
  const Case cases[] = {
      {"not a render state", [](IDirect3DDevice9* d, void*) { return d->SetRenderState(D3DRENDERSTATETYPE(1), 0); }},
      {"past the 8 blend stages",
       [](IDirect3DDevice9* d, void*) { return d->SetTextureStageState(8, D3DTSS_COLOROP, D3DTOP_ADD); }},
      {"not a texture stage state",
       [](IDirect3DDevice9* d, void*) { return d->SetTextureStageState(0, D3DTEXTURESTAGESTATETYPE(12), 0); }},
      {"sampler 16", [](IDirect3DDevice9* d, void*) { return d->SetSamplerState(16, D3DSAMP_MAGFILTER, 1); }},
      {"state 14", [](IDirect3DDevice9* d, void*) { return d->SetSamplerState(0, D3DSAMPLERSTATETYPE(14), 1); }},
      {"stage 16 past", [](IDirect3DDevice9* d, void*) { return d->SetTexture(16, nullptr); }},
      {"from system memory",
       [](IDirect3DDevice9* d, void* a) { return d->SetTexture(0, static_cast<Args*>(a)->sysmem); }},
      {"4 is not a transform",
       [](IDirect3DDevice9* d, void* a) { return d->SetTransform(D3DTRANSFORMSTATETYPE(4), static_cast<Args*>(a)->m); }},
      {"stream 16", [](IDirect3DDevice9* d, void*) { return d->SetStreamSource(16, nullptr, 0, 0); }},
      {"multiple of 4",
       [](IDirect3DDevice9* d, void* a) { return d->SetStreamSource(0, static_cast<Args*>(a)->vb, 2, 12); }},
      {"stride 256",
       [](IDirect3DDevice9* d, void* a) { return d->SetStreamSource(0, static_cast<Args*>(a)->vb, 0, 256); }},
      {"registers 250 to 257 past the 256",
       [](IDirect3DDevice9* d, void* a) { return d->SetVertexShaderConstantF(250, static_cast<Args*>(a)->constants, 8); }},
      {"registers 224 to 224 past the 224",
       [](IDirect3DDevice9* d, void* a) { return d->SetPixelShaderConstantF(224, static_cast<Args*>(a)->constants, 1); }},
      {"SetPixelShaderConstantI registers 15 to 16",
       [](IDirect3DDevice9* d, void* a) { return d->SetPixelShaderConstantI(15, static_cast<Args*>(a)->ints, 2); }},
      {"SetVertexShaderConstantB registers 15 to 16",
       [](IDirect3DDevice9* d, void* a) { return d->SetVertexShaderConstantB(15, static_cast<Args*>(a)->bools, 2); }},
      {"more than the 8 active lights", [](IDirect3DDevice9* d, void*) { return d->LightEnable(8, TRUE); }},
      {"outside the 64x64 render target",
       [](IDirect3DDevice9* d, void* a) { return d->SetViewport(static_cast<Args*>(a)->wide); }},
      {"index 1 past the 1 render targets", [](IDirect3DDevice9* d, void*) { return d->SetRenderTarget(1, nullptr); }},
      {"render target 0 cannot be null", [](IDirect3DDevice9* d, void*) { return d->SetRenderTarget(0, nullptr); }},
      {"EndScene without BeginScene", [](IDirect3DDevice9* d, void*) { return d->EndScene(); }},
      {"mixed vertex processing", [](IDirect3DDevice9* d, void*) { return d->SetSoftwareVertexProcessing(TRUE); }},
      {"not a vertex format", [](IDirect3DDevice9* d, void*) { return d->SetFVF(D3DFVF_XYZ | D3DFVF_RESERVED0); }},
  };
  for (const Case& c : cases) {
    // The result and its line are checked before the next row runs, so a second line, or one from
    // another row, shows up at once.
    EXPECT_EQ(c.call(device, &args), D3DERR_INVALIDCALL) << c.validation;
    ExpectOneValidation(c.validation);
  }
  ASSERT_EQ(device->BeginScene(), D3D_OK);
  EXPECT_EQ(device->BeginScene(), D3DERR_INVALIDCALL);
  ExpectOneValidation("inside a scene");
  // A Present inside a scene has to be refused as well as reported; the count at the end stays 0.
  EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
  ExpectOneValidation("between BeginScene and EndScene");
  EXPECT_EQ(device->EndScene(), D3D_OK);
  EXPECT_EQ(pt::D3D9PresentCount(device), 0u);
}

TEST_F(PlatformD3D9Draw, DrawsAreRecordedWithTheirState) {
  IDirect3DDevice9* device = QuadDevice();
  Com<IDirect3DTexture9> texture;
  device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
  // Stage 1 is used and stage 0 left empty, so the record must keep the stages apart and show 0
  // for the empty one.
  device->SetTexture(1, texture.get());
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
  ASSERT_EQ(device->BeginScene(), D3D_OK);
  EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);
  // Changed between two draws. The first record must still show blending on, which holds only if
  // each record copies the state at the time of its draw.
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
  device->EndScene();
  EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  device->BeginScene();
  // Starts at vertex 3, the last of the four, and draws one point, so it just fits in the buffer.
  EXPECT_EQ(device->DrawPrimitive(D3DPT_POINTLIST, 3, 1), D3D_OK);
  device->EndScene();
  device->Present(nullptr, nullptr, nullptr, nullptr);

  std::vector<pt::D3D9DrawRecord> draws = pt::D3D9Draws(device);
  ASSERT_EQ(draws.size(), 3u);
  // A reference into draws. It is good only until draws is assigned again near the end of the
  // test, so it must not be used after that.
  const pt::D3D9DrawRecord& first = draws[0];
  EXPECT_TRUE(first.indexed);
  EXPECT_EQ(first.primitiveType, D3DPT_TRIANGLELIST);
  EXPECT_EQ(first.numVertices, 4u);
  EXPECT_EQ(first.primitiveCount, 2u);
  // The frame number is the count of presents so far: 0 for both draws before the first Present
  // and 1 for the one after it.
  EXPECT_EQ(first.frame, 0u);
  EXPECT_EQ(first.declaration, pt::D3D9ObjectId(declaration_.get()));
  EXPECT_EQ(first.streams[0].buffer, pt::D3D9ObjectId(vertices_.get()));
  EXPECT_EQ(first.streams[0].stride, 24u);
  EXPECT_EQ(first.indices, pt::D3D9ObjectId(indices_.get()));
  EXPECT_EQ(first.textures[0], 0u);
  EXPECT_EQ(first.textures[1], pt::D3D9ObjectId(texture.get()));
  EXPECT_EQ(first.RenderState(D3DRS_ALPHABLENDENABLE), 1u);
  EXPECT_EQ(first.RenderState(D3DRS_SRCBLEND), DWORD(D3DBLEND_SRCALPHA));
  EXPECT_EQ(first.colorOp[1], DWORD(D3DTOP_ADD));
  Com<IDirect3DSurface9> back;
  device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
  EXPECT_EQ(first.renderTargets[0], pt::D3D9ObjectId(back.get()));
  EXPECT_FALSE(draws[1].indexed);
  EXPECT_EQ(draws[1].RenderState(D3DRS_ALPHABLENDENABLE), 0u);
  // A strip of 2 triangles needs 2 + 2 = 4 vertices. DrawPrimitive is given no vertex count, so
  // the record has to work it out.
  EXPECT_EQ(draws[1].numVertices, 4u);
  EXPECT_EQ(draws[2].frame, 1u);
  EXPECT_EQ(draws[2].startVertex, 3u);
  EXPECT_EQ(pt::D3D9PresentCount(device), 2u);
  EXPECT_EQ(pt::D3D9DrawCount(device), 3u);
  // The fourth draw, made under a limit of 2, leaves the third and fourth records. The third
  // belongs to frame 1, which is what is checked below.
  pt::SetD3D9DrawRecordLimit(2);
  device->BeginScene();
  device->DrawPrimitive(D3DPT_POINTLIST, 0, 1);
  device->EndScene();
  draws = pt::D3D9Draws(device);
  ASSERT_EQ(draws.size(), 2u);  // the oldest went
  EXPECT_EQ(draws[0].frame, 1u);
  // texture goes out of scope at the end of the test, before TearDown, so it is unbound here.
  device->SetTexture(1, nullptr);
}

// Draws from the caller's memory: recorded, stream 0 and the indices unbound afterwards, and their
// own refusals.
TEST_F(PlatformD3D9Draw, DrawsFromTheCallersMemory) {
  IDirect3DDevice9* device = QuadDevice();
  // Six floats are 24 bytes, the stride of the quad's layout, which stays in force for these
  // draws.
  const float vertices[4 * 6] = {};
  const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
  device->BeginScene();
  // A strip of 2 triangles reads 4 vertices, exactly what the array holds.
  EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, vertices, 24), D3D_OK);
  Com<IDirect3DVertexBuffer9> stream;
  // Filled with 1 so the call has variables to write to. The check is on the buffer: the draw
  // above replaced stream 0, and the one QuadDevice() bound must not come back.
  UINT offset = 1, stride = 1;
  device->GetStreamSource(0, &stream, &offset, &stride);
  EXPECT_FALSE(stream);
  Com<IDirect3DIndexBuffer9> bound;
  device->GetIndices(&bound);
  EXPECT_FALSE(bound);
  EXPECT_EQ(device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, indices, D3DFMT_INDEX16, vertices, 24), D3D_OK);
  std::vector<pt::D3D9DrawRecord> draws = pt::D3D9Draws(device);
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].numVertices, 4u);
  EXPECT_TRUE(draws[1].indexed);
  EXPECT_EQ(draws[1].primitiveCount, 2u);

  // Here the lambdas need the device and the arrays, so std::function is used in place of a
  // function pointer.
  struct Refusal {
    std::function<HRESULT()> draw;
    const char* text;
  };
  // The vertex range below is 0 to 0 + 4 - 1 = 3, and the last index, at position 2, is 7. Only
  // the third index breaks the rule, so the device has to look at all of them.
  const uint16_t outside[3] = {0, 1, 7};
  const Refusal refusals[] = {
      {[&] { return device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, nullptr, 24); }, "vertices null"},
      {[&] { return device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, vertices, 8); }, "stride 8 is smaller"},
      {[&] { return device->DrawPrimitiveUP(D3DPRIMITIVETYPE(9), 1, vertices, 24); }, "primitive type 9"},
      {[&] { return device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 1, outside, D3DFMT_INDEX16, vertices, 24); },
       "index 7 (at 2) outside the vertex range 0 to 3"},
      {[&] { return device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 1, indices, D3DFMT_A8R8G8B8, vertices, 24); },
       "format 21"},
  };
  for (const Refusal& r : refusals) {
    EXPECT_EQ(r.draw(), D3DERR_INVALIDCALL) << r.text;
    ExpectOneValidation(r.text);
  }
  device->EndScene();
  EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, vertices, 24), D3DERR_INVALIDCALL);
  ExpectOneValidation("outside BeginScene/EndScene");
  // Still the two draws from the start: none of the refused ones was recorded.
  EXPECT_EQ(pt::D3D9Draws(device).size(), 2u);
}

// Draws the device refuses, one validation line each; none is recorded.
TEST_F(PlatformD3D9Draw, RefusedDraws) {
  IDirect3DDevice9* device = QuadDevice();
  Com<IDirect3DIndexBuffer9> wide;
  // Four bytes hold two 16-bit indices. The second, 9, lies beyond the quad's vertices and is used
  // by the line list row below.
  device->CreateIndexBuffer(4, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &wide, nullptr);
  uint16_t* index = nullptr;
  wide->Lock(0, 0, reinterpret_cast<void**>(&index), 0);
  index[0] = 0;
  index[1] = 9;
  wide->Unlock();
  // Asks for a normal, which the quad's layout does not have.
  std::vector<uint8_t> vs = Code("vs_2_0", {{D3DDECLUSAGE_POSITION, 0}, {D3DDECLUSAGE_NORMAL, 0}});
  Com<IDirect3DVertexShader9> needsNormals;
  ASSERT_EQ(device->CreateVertexShader(Words(vs), &needsNormals), D3D_OK);
  // Asks only for a position, so it passes the layout check and is refused for the lack of a model
  // 3 pixel shader alone.
  std::vector<uint8_t> vs3 = Code("vs_3_0", {{D3DDECLUSAGE_POSITION, 0}});
  Com<IDirect3DVertexShader9> model3;
  ASSERT_EQ(device->CreateVertexShader(Words(vs3), &model3), D3D_OK);
  Com<IDirect3DTexture9> texture;
  device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);

  ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3DERR_INVALIDCALL);
  ExpectOneValidation("outside BeginScene/EndScene");
  device->BeginScene();
  // arrange puts one thing wrong and draw then trips over it. Both are function pointers, so the
  // fixture is handed to arrange as an argument.
  struct Case {
    const char* validation;
    void (*arrange)(IDirect3DDevice9*, PlatformD3D9Draw&);
    HRESULT (*draw)(IDirect3DDevice9*);
  };
  auto indexed = [](IDirect3DDevice9* d) { return d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2); };
  // Lambdas without captures can still use statics, which is how the rows reach these local
  // objects. The pointers own nothing and are set again on each run; the Com variables above keep
  // the objects alive.
  static IDirect3DIndexBuffer9* wideIndices;
  static IDirect3DVertexShader9* normalShader;
  static IDirect3DVertexShader9* model3Shader;
  static IDirect3DTexture9* lockedTexture;
  wideIndices = wide.get();
  normalShader = needsNormals.get();
  model3Shader = model3.get();
  lockedTexture = texture.get();
  // The numbers in the texts follow from the quad. A triangle from vertex 2 needs vertices 2 to 4,
  // so 5 * 24 = 120 bytes of the 96. Two triangles from index 4 need indices 4 to 9 of the 6. A
  // base vertex is not involved in the 16-bit row: 65530 + 10 - 1 = 65539, which is above 65535.
  const Case cases[] = {
      {"past the 96 of", [](IDirect3DDevice9*, PlatformD3D9Draw&) {},
       [](IDirect3DDevice9* d) { return d->DrawPrimitive(D3DPT_TRIANGLELIST, 2, 1); }},
      {"indices 4 to 9, past the 6", [](IDirect3DDevice9*, PlatformD3D9Draw&) {},
       [](IDirect3DDevice9* d) { return d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 4, 2); }},
      {"index 9 (at 1) outside the vertex range 0 to 3",
       [](IDirect3DDevice9* d, PlatformD3D9Draw&) { d->SetIndices(wideIndices); },
       [](IDirect3DDevice9* d) { return d->DrawIndexedPrimitive(D3DPT_LINELIST, 0, 0, 4, 0, 1); }},
      {"16-bit indices cannot reach", [](IDirect3DDevice9*, PlatformD3D9Draw&) {},
       [](IDirect3DDevice9* d) { return d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 65530, 10, 0, 2); }},
      {"without an index buffer", [](IDirect3DDevice9* d, PlatformD3D9Draw&) { d->SetIndices(nullptr); },
       [](IDirect3DDevice9* d) { return d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2); }},
      {"stream 0, which has no vertex buffer",
       [](IDirect3DDevice9* d, PlatformD3D9Draw&) { d->SetStreamSource(0, nullptr, 0, 0); },
       [](IDirect3DDevice9* d) { return d->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1); }},
      {"stride 16 is smaller than its 24 bytes",
       [](IDirect3DDevice9* d, PlatformD3D9Draw& t) { d->SetStreamSource(0, t.vertices_.get(), 0, 16); },
       [](IDirect3DDevice9* d) { return d->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1); }},
      {"while it is locked",
       [](IDirect3DDevice9*, PlatformD3D9Draw& t) {
         // Left locked on purpose, so that the draw finds it so; the loop unlocks it after the
         // check.
         void* p;
         t.vertices_->Lock(0, 0, &p, 0);
       },
       [](IDirect3DDevice9* d) { return d->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1); }},
      {"without a vertex declaration or FVF",
       [](IDirect3DDevice9* d, PlatformD3D9Draw&) { d->SetVertexDeclaration(nullptr); },
       [](IDirect3DDevice9* d) { return d->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1); }},
      {"vertex shader input NORMAL0 is not in the vertex layout",
       [](IDirect3DDevice9* d, PlatformD3D9Draw&) { d->SetVertexShader(normalShader); },
       [](IDirect3DDevice9* d) { return d->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1); }},
      {"a vertex shader of model 3 needs a pixel shader of model 3",
       [](IDirect3DDevice9* d, PlatformD3D9Draw&) { d->SetVertexShader(model3Shader); },
       [](IDirect3DDevice9* d) { return d->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1); }},
      {"samples", 
       [](IDirect3DDevice9* d, PlatformD3D9Draw&) {
         // The lock must still be open when the draw samples the texture. The loop closes it
         // afterwards.
         D3DLOCKED_RECT locked;
         lockedTexture->LockRect(0, &locked, nullptr, 0);
         d->SetTexture(0, lockedTexture);
       },
       [](IDirect3DDevice9* d) { return d->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.validation);
    // Each pass starts from the complete quad, since most rows take away or replace one binding.
    // This has to come before arrange, or it would undo the row's change.
    device->SetVertexDeclaration(declaration_.get());
    device->SetStreamSource(0, vertices_.get(), 0, 24);
    device->SetIndices(indices_.get());
    device->SetVertexShader(nullptr);
    device->SetTexture(0, nullptr);
    c.arrange(device, *this);
    EXPECT_EQ(c.draw(device), D3DERR_INVALIDCALL);
    ExpectOneValidation(c.validation);
    // Both unlocks run on each pass, although at most one of the two objects was locked. The lines
    // this causes are thrown away below so the next row starts with none.
    vertices_->Unlock();
    texture->UnlockRect(0);
    TakeValidation();  // the unlocks of what was not locked
  }
  // Two jobs: the last draw needs a plain state to succeed, and the shaders and the texture are
  // local to this test, so they must be unbound before they are released.
  device->SetVertexShader(nullptr);
  device->SetTexture(0, nullptr);
  device->SetIndices(indices_.get());
  // After all the refusals the untouched quad still draws, so none of them left the device
  // unusable.
  EXPECT_EQ(indexed(device), D3D_OK);
  device->EndScene();
  // Only the draw just made is on record.
  EXPECT_EQ(pt::D3D9Draws(device).size(), 1u);
}

// The indices of a range are read once and their bounds kept until the buffer is written again:
// a write that puts an index out of range is seen by the next draw, whatever was drawn before.
TEST_F(PlatformD3D9Draw, IndexRangesAreCheckedAgainAfterEachWrite) {
  IDirect3DDevice9* device = QuadDevice();
  auto write = [&](UINT at, uint16_t value) {
    uint16_t* index = nullptr;
    // Locks just one index: at * 2 is the byte offset and 2 the length. A narrow lock matters, as
    // the kept bounds must be dropped even when only part of a range is written.
    ASSERT_EQ(indices_->Lock(at * 2, 2, reinterpret_cast<void**>(&index), 0), D3D_OK);
    *index = value;
    indices_->Unlock();
  };
  auto draw = [&](UINT minVertex, UINT vertices, UINT start) {
    // One triangle, so the indices read are start to start + 2.
    return device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, minVertex, vertices, start, 1);
  };
  device->BeginScene();
  // The steps build on each other and cannot be reordered. Index 1 becomes 9 in the fourth and
  // goes back to 1 in the sixth. The step between them draws from index 3, reads 0, 2 and 3, and
  // passes although the buffer holds a bad index. The range 1 to 3 is refused because the triangle
  // uses vertex 0, even though the same indices passed just before with a wider range.
  struct Step {
    const char* what;
    std::function<void()> arrange;
    UINT minVertex, vertices, start;
    const char* refusal;  // null: drawn
  } steps[] = {
      {"the quad's first half", [] {}, 0, 4, 0, nullptr},
      {"the same range again", [] {}, 0, 4, 0, nullptr},
      {"a vertex range the kept bounds miss", [] {}, 1, 3, 0, "index 0 (at 0) outside the vertex range 1 to 3"},
      {"an index written past the range", [&] { write(1, 9); }, 0, 4, 0,
       "index 9 (at 1) outside the vertex range 0 to 3"},
      {"the other half, not written", [] {}, 0, 4, 3, nullptr},
      {"the index put back", [&] { write(1, 1); }, 0, 4, 0, nullptr},
      {"a read-only lock changes nothing",
       [&] {
         void* p = nullptr;
         indices_->Lock(0, 0, &p, D3DLOCK_READONLY);
         indices_->Unlock();
       },
       0, 4, 0, nullptr},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.arrange();
    // Taken after arrange and before the draw, so that the lines checked below come from the draw
    // alone.
    TakeValidation();  // the read-only lock of a write-only buffer
    if (step.refusal) {
      EXPECT_EQ(draw(step.minVertex, step.vertices, step.start), D3DERR_INVALIDCALL);
      ExpectOneValidation(step.refusal);
    } else {
      EXPECT_EQ(draw(step.minVertex, step.vertices, step.start), D3D_OK);
      // A draw that succeeds must also be silent.
      EXPECT_EQ(TakeValidation(), std::vector<std::string>{});
    }
  }
  device->EndScene();
}

TEST_F(PlatformD3D9Draw, BadDeclarations) {
  IDirect3DDevice9* device = Device();
  const D3DVERTEXELEMENT9 end = D3DDECL_END();
  // Each row breaks one rule. In the overlap row the first element covers bytes 0 to 11 and the
  // second starts at 8. The row without an end marker repeats one element 66 times: the device
  // gets a pointer and no length, and Direct3D allows 64 elements, so it has to stop at its own
  // limit while still inside the array.
  struct Case {
    const char* validation;
    std::vector<D3DVERTEXELEMENT9> elements;
  } cases[] = {
      {"appears twice",
       {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}, {1, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
        end}},
      {"overlap",
       {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}, {0, 8, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
        end}},
      {"not a multiple of 4", {{0, 2, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}, end}},
      {"past the 16 streams", {{16, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}, end}},
      {"has type 17", {{0, 0, D3DDECLTYPE_UNUSED, 0, D3DDECLUSAGE_POSITION, 0}, end}},
      {"usage 14", {{0, 0, D3DDECLTYPE_FLOAT3, 0, 14, 0}, end}},
      {"no end marker", std::vector<D3DVERTEXELEMENT9>(66, D3DVERTEXELEMENT9{0, 0, D3DDECLTYPE_FLOAT1, 0, 5, 0})},
  };
  for (const Case& c : cases) {
    Com<IDirect3DVertexDeclaration9> declaration;
    EXPECT_EQ(device->CreateVertexDeclaration(c.elements.data(), &declaration), D3DERR_INVALIDCALL) << c.validation;
    ExpectOneValidation(c.validation);
  }
  const D3DVERTEXELEMENT9 good[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                    {1, 0, D3DDECLTYPE_SHORT2, 0, D3DDECLUSAGE_TEXCOORD, 3},
                                    D3DDECL_END()};
  Com<IDirect3DVertexDeclaration9> declaration;
  ASSERT_EQ(device->CreateVertexDeclaration(good, &declaration), D3D_OK);
  UINT count = 0;
  // With a null array the call only reports the count. It includes the end marker: two elements
  // and the marker make 3, which is the size back needs.
  declaration->GetDeclaration(nullptr, &count);
  EXPECT_EQ(count, 3u);
  D3DVERTEXELEMENT9 back[3];
  declaration->GetDeclaration(back, &count);
  EXPECT_EQ(back[1].UsageIndex, 3);
  // Stream 0xFF identifies the end marker, so it is returned with the elements.
  EXPECT_EQ(back[2].Stream, 0xFF);
}

TEST_F(PlatformD3D9Draw, ShaderCodeIsTheProjectBlob) {
  IDirect3DDevice9* device = Device();
  std::vector<uint8_t> vs = Code("vs_2_0", {{D3DDECLUSAGE_POSITION, 0}});
  std::vector<uint8_t> ps = Code("ps_3_0");
  Com<IDirect3DVertexShader9> vertex;
  ASSERT_EQ(device->CreateVertexShader(Words(vs), &vertex), D3D_OK);
  UINT size = 0;
  // The usual two steps: a null buffer asks for the size in bytes, and the second call fills a
  // buffer of that size. The device must give back exactly the bytes it was handed.
  vertex->GetFunction(nullptr, &size);
  ASSERT_EQ(size, vs.size());
  std::vector<uint8_t> copy(size);
  vertex->GetFunction(copy.data(), &size);
  EXPECT_EQ(copy, vs);
  Com<IDirect3DPixelShader9> pixel;
  EXPECT_EQ(device->CreatePixelShader(Words(ps), &pixel), D3D_OK);

  // Real Direct3D byte code, a pixel blob for a vertex shader, a truncated header.
  const DWORD real[] = {0xFFFE0200, 0x0200001F, 0x80000000, 0x900F0000, 0x0000FFFF};
  Com<IDirect3DVertexShader9> refused;
  // This code starts with a valid vertex shader 2.0 token, so the token alone cannot decide; the
  // word after it is what tells the two formats apart.
  EXPECT_EQ(device->CreateVertexShader(real, &refused), D3DERR_INVALIDCALL);
  ExpectOneValidation("not shader code of this program");
  // The blob itself is sound and was accepted as a pixel shader above. Only the kind is wrong, so
  // it gets a line of its own.
  EXPECT_EQ(device->CreateVertexShader(Words(ps), &refused), D3DERR_INVALIDCALL);
  ExpectOneValidation("pixel shader code");
  // A copy, so that vs stays whole. Only one byte of the closing word is changed.
  std::vector<uint8_t> broken = vs;
  broken[broken.size() - 4] = 0;  // no end token
  EXPECT_EQ(device->CreateVertexShader(Words(broken), &refused), D3DERR_INVALIDCALL);
  ExpectOneValidation("corrupt shader code");
  EXPECT_FALSE(refused);

  // Shader model 3 code on a shader model 2 card: refused, unless vertices are processed in software.
  device_.Reset();
  // Both the device and the Direct3D object have to go before the profile can change. D3D("sm2")
  // then makes the object that Device() uses.
  d3d_.Reset();
  D3D("sm2");
  std::vector<uint8_t> vs3 = Code("vs_3_0");
  EXPECT_EQ(Device()->CreateVertexShader(Words(vs3), &refused), D3DERR_INVALIDCALL);
  ExpectOneValidation("vertex shader 2.0");
  // Pixel shaders have no software path, so for them the card's model is the limit in any case.
  EXPECT_EQ(device_->CreatePixelShader(Words(ps), &pixel), D3DERR_INVALIDCALL);
  ExpectOneValidation("pixel shader 2.0");
  device_.Reset();
  // The code refused above is accepted here: with mixed processing the vertices may be handled in
  // software, which is not bound by the card's vertex shader version.
  EXPECT_EQ(Device(D3DCREATE_MIXED_VERTEXPROCESSING)->CreateVertexShader(Words(vs3), &refused), D3D_OK);
}

TEST_F(PlatformD3D9Draw, SoftwareVertexProcessingFollowsTheDeviceKind) {
  IDirect3DDevice9* device = Device(D3DCREATE_MIXED_VERTEXPROCESSING);
  // A mixed device starts in hardware mode, and the register limit follows the current mode, not
  // the way the device was created.
  EXPECT_FALSE(device->GetSoftwareVertexProcessing());
  float c[4] = {};
  EXPECT_EQ(device->SetVertexShaderConstantF(300, c, 1), D3DERR_INVALIDCALL);  // hardware: 256 registers
  ExpectOneValidation("past the 256");
  EXPECT_EQ(device->SetSoftwareVertexProcessing(TRUE), D3D_OK);
  EXPECT_TRUE(device->GetSoftwareVertexProcessing());
  // 8191 is the last of the 8192 registers. Register 300 was refused a moment ago, so the switch
  // takes effect at once.
  EXPECT_EQ(device->SetVertexShaderConstantF(8191, c, 1), D3D_OK);  // software: 8192
  // Filled with ones, so the zero found below must have been written by the call.
  float back[4] = {1, 1, 1, 1};
  EXPECT_EQ(device->GetVertexShaderConstantF(8191, back, 1), D3D_OK);
  EXPECT_EQ(back[0], 0.0f);
  device_.Reset();
  device = Device(D3DCREATE_SOFTWARE_VERTEXPROCESSING);
  EXPECT_TRUE(device->GetSoftwareVertexProcessing());
  // Only a mixed device can switch. A software device is always in software mode, and asking it to
  // leave that mode is an error.
  EXPECT_EQ(device->SetSoftwareVertexProcessing(FALSE), D3DERR_INVALIDCALL);
  ExpectOneValidation("mixed vertex processing");
  EXPECT_EQ(device->SetNPatchMode(3.0f), D3D_OK);
  EXPECT_EQ(device->GetNPatchMode(), 3.0f);
}

TEST_F(PlatformD3D9Draw, ReleasingABoundResourceIsReportedAndUnbinds) {
  IDirect3DDevice9* device = Device();
  // Raw pointers in place of Com, because this test decides when the last reference goes and
  // checks the count Release() returns.
  IDirect3DTexture9* texture = nullptr;
  device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
  device->SetTexture(2, texture);
  IDirect3DVertexBuffer9* vb = nullptr;
  device->CreateVertexBuffer(48, 0, 0, D3DPOOL_MANAGED, &vb, nullptr);
  device->SetStreamSource(3, vb, 0, 12);
  IDirect3DTexture9* target = nullptr;
  device->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr);
  IDirect3DSurface9* level = nullptr;
  target->GetSurfaceLevel(0, &level);
  device->SetRenderTarget(0, level);
  // The surface is part of its texture and lives as long as the texture does, so giving up this
  // reference while the surface is the render target is not reported.
  level->Release();  // the texture still holds it: fine
  EXPECT_EQ(Joined(TakeValidation()), "");

  // The count reaches 0 although the texture is bound, so a binding does not show in the count.
  // The device reports the release and then empties the slot; otherwise it would be left with a
  // pointer to a dead object.
  EXPECT_EQ(texture->Release(), 0u);
  ExpectOneValidation("released while bound as texture of sampler slot 2");
  Com<IDirect3DBaseTexture9> bound;
  device->GetTexture(2, &bound);
  EXPECT_FALSE(bound);
  EXPECT_EQ(vb->Release(), 0u);
  ExpectOneValidation("released while bound as stream 3");
  // Releasing the texture takes its bound surface along. The device cannot be without render
  // target 0, so it falls back to the back buffer instead of leaving the slot empty.
  EXPECT_EQ(target->Release(), 0u);
  ExpectOneValidation("released while bound as render target 0");
  Com<IDirect3DSurface9> current, back;
  device->GetRenderTarget(0, &current);
  device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
  EXPECT_EQ(current.get(), back.get());  // back on the back buffer
}

// A declaration of another implementation: the device must not take it for its own.
class ForeignDeclaration final : public IDirect3DVertexDeclaration9 {
 public:
  HRESULT QueryInterface(REFIID, void** out) override {
    if (out) *out = nullptr;
    return E_NOINTERFACE;
  }
  // Fixed numbers, as nothing is counted: the object lives on the stack of the test and must never
  // delete itself.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  // Names no device and reports failure, so the object gives no help to a device that asks it
  // where it belongs.
  HRESULT GetDevice(IDirect3DDevice9** device) override {
    if (device) *device = nullptr;
    return D3DERR_INVALIDCALL;
  }
  HRESULT GetDeclaration(D3DVERTEXELEMENT9*, UINT* count) override {
    if (count) *count = 0;
    return D3DERR_INVALIDCALL;
  }
};

// Bindings take the device's own objects of every kind (the three texture kinds read back as
// bound) and refuse another device's and another implementation's, with one line each.
TEST_F(PlatformD3D9Draw, BindingsTakeOnlyTheDevicesOwnObjects) {
  IDirect3DDevice9* device = Device();
  D3DPRESENT_PARAMETERS pp = Params();
  Com<IDirect3DDevice9> other;
  ASSERT_EQ(D3D()->CreateDevice(0, D3DDEVTYPE_HAL, window_, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &other), D3D_OK);
  const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};
  // One set for each device. Both sets are declared after other, so they are destroyed first and
  // release their objects while that device still exists.
  struct Objects {
    Com<IDirect3DVertexBuffer9> vb;
    Com<IDirect3DIndexBuffer9> ib;
    Com<IDirect3DTexture9> texture;
    Com<IDirect3DCubeTexture9> cube;
    Com<IDirect3DVolumeTexture9> volume;
    Com<IDirect3DVertexDeclaration9> declaration;
  } own, others;
  // The same calls with the same arguments on both devices, so the only difference between the
  // sets is the device they belong to.
  for (auto [d, o] : {std::pair{device, &own}, std::pair{other.get(), &others}}) {
    ASSERT_EQ(d->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &o->vb, nullptr), D3D_OK);
    ASSERT_EQ(d->CreateIndexBuffer(64, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &o->ib, nullptr), D3D_OK);
    ASSERT_EQ(d->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &o->texture, nullptr), D3D_OK);
    ASSERT_EQ(d->CreateCubeTexture(4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &o->cube, nullptr), D3D_OK);
    ASSERT_EQ(d->CreateVolumeTexture(4, 4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &o->volume, nullptr), D3D_OK);
    ASSERT_EQ(d->CreateVertexDeclaration(elements, &o->declaration), D3D_OK);
  }
  EXPECT_EQ(device->SetStreamSource(0, own.vb.get(), 0, 12), D3D_OK);
  EXPECT_EQ(device->SetIndices(own.ib.get()), D3D_OK);
  EXPECT_EQ(device->SetVertexDeclaration(own.declaration.get()), D3D_OK);
  // Held as the common base type, so that the three kinds go through the same SetTexture and
  // GetTexture calls and the pointers can be compared.
  IDirect3DBaseTexture9* const textures[] = {own.texture.get(), own.cube.get(), own.volume.get()};
  for (DWORD stage = 0; stage < 3; ++stage) {
    EXPECT_EQ(device->SetTexture(stage, textures[stage]), D3D_OK) << stage;
    Com<IDirect3DBaseTexture9> bound;
    ASSERT_EQ(device->GetTexture(stage, &bound), D3D_OK);
    EXPECT_EQ(bound.get(), textures[stage]) << stage;
  }
  // No line may be waiting at this point: further down, lines are matched to calls by position,
  // and an extra one would shift them all.
  EXPECT_EQ(Joined(TakeValidation()), "");
  ForeignDeclaration foreign;
  // The calls run while this array is being initialised, and elements of a braced list are
  // evaluated in order. Line i therefore belongs to row i, which the loop below relies on.
  const struct {
    const char* validation;
    HRESULT result;
  } refused[] = {
      {"SetStreamSource: not a vertex buffer of this device", device->SetStreamSource(0, others.vb.get(), 0, 12)},
      {"SetIndices: not an index buffer of this device", device->SetIndices(others.ib.get())},
      {"SetTexture: not a texture of this device", device->SetTexture(0, others.texture.get())},
      {"SetTexture: not a texture of this device", device->SetTexture(1, others.cube.get())},
      {"SetTexture: not a texture of this device", device->SetTexture(2, others.volume.get())},
      {"SetVertexDeclaration: not a declaration of this device", device->SetVertexDeclaration(others.declaration.get())},
      {"SetVertexDeclaration: not a declaration of this device", device->SetVertexDeclaration(&foreign)},
  };
  const std::vector<std::string> lines = TakeValidation();
  // An assertion, because the loop uses the index of a line to read refused[].
  ASSERT_EQ(lines.size(), std::size(refused)) << Joined(lines);
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(refused[i].result, D3DERR_INVALIDCALL) << refused[i].validation;
    EXPECT_NE(lines[i].find(refused[i].validation), std::string::npos) << lines[i];
  }
  // The refused calls left the own bindings in place.
  Com<IDirect3DBaseTexture9> still;
  ASSERT_EQ(device->GetTexture(1, &still), D3D_OK);
  EXPECT_EQ(still.get(), own.cube.get());
  // own goes out of scope at the end of the test, before TearDown, so its objects are unbound
  // while they are still alive.
  device->SetStreamSource(0, nullptr, 0, 0);
  device->SetIndices(nullptr);
  device->SetVertexDeclaration(nullptr);
  for (DWORD stage = 0; stage < 3; ++stage) device->SetTexture(stage, nullptr);
}

}  // namespace
