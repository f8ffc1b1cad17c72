#include <memory>

#include "D3D9Fixture.h"

namespace {

using namespace d3d9test;

class PlatformD3D9Lifecycle : public D3D9Test {};

TEST_F(PlatformD3D9Lifecycle, ResetFailsWhileDefaultPoolResourcesLive) {
  IDirect3DDevice9* device = Device();
  Com<IDirect3DTexture9> managed, dynamicTexture;
  Com<IDirect3DVertexBuffer9> dynamicBuffer;
  Com<IDirect3DSurface9> depth, back;
  Com<IDirect3DVertexDeclaration9> declaration;
  ASSERT_EQ(device->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed, nullptr), D3D_OK);
  ASSERT_EQ(device->CreateTexture(16, 16, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &dynamicTexture,
                                  nullptr),
            D3D_OK);
  ASSERT_EQ(device->CreateVertexBuffer(256, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT,
                                       &dynamicBuffer, nullptr),
            D3D_OK);
  ASSERT_EQ(device->CreateDepthStencilSurface(64, 64, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, FALSE, &depth, nullptr),
            D3D_OK);
  const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};
  ASSERT_EQ(device->CreateVertexDeclaration(elements, &declaration), D3D_OK);
  ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
  D3DLOCKED_RECT locked{};
  managed->LockRect(0, &locked, nullptr, 0);
  static_cast<uint8_t*>(locked.pBits)[0] = 0x42;
  managed->UnlockRect(0);

  // Each of these holds the reset back until it is released, the held back buffer included.
  struct Step {
    const char* holding;
    Com<IDirect3DTexture9>* texture;
    Com<IDirect3DVertexBuffer9>* buffer;
    Com<IDirect3DSurface9>* surface;
  } steps[] = {{"IDirect3DTexture9", std::addressof(dynamicTexture), nullptr, nullptr},
               {"IDirect3DVertexBuffer9", nullptr, std::addressof(dynamicBuffer), nullptr},
               {"depth/stencil surface", nullptr, nullptr, std::addressof(depth)},
               {"back buffer", nullptr, nullptr, std::addressof(back)}};
  for (Step& step : steps) {
    D3DPRESENT_PARAMETERS pp = Params(128, 96);
    EXPECT_EQ(device->Reset(&pp), D3DERR_INVALIDCALL) << step.holding;
    ExpectOneValidation(step.holding);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    if (step.texture) step.texture->Reset();
    if (step.buffer) step.buffer->Reset();
    if (step.surface) step.surface->Reset();
  }
  D3DPRESENT_PARAMETERS pp = Params(128, 96);
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  ASSERT_EQ(device->Reset(&pp), D3D_OK);
  EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
  EXPECT_EQ(pt::D3D9ResetCount(device), 1u);
  // Managed resources and declarations survive with their contents; state is back at its defaults.
  ASSERT_EQ(managed->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  EXPECT_EQ(static_cast<uint8_t*>(locked.pBits)[0], 0x42);
  managed->UnlockRect(0);
  DWORD lighting = 0;
  device->GetRenderState(D3DRS_LIGHTING, &lighting);
  EXPECT_EQ(lighting, 1u);
  ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
  D3DSURFACE_DESC d{};
  back->GetDesc(&d);
  EXPECT_EQ(d.Width, 128u);
  D3DVIEWPORT9 vp{};
  device->GetViewport(&vp);
  EXPECT_EQ(vp.Height, 96u);
  EXPECT_EQ(device->SetVertexDeclaration(declaration.get()), D3D_OK);
  device->SetVertexDeclaration(nullptr);
}

// The loss script a renderer lives through: ok, lost, not reset, reset, ok.
TEST_F(PlatformD3D9Lifecycle, LossScript) {
  IDirect3DDevice9* device = Device();
  Com<IDirect3DQuery9> query;
  ASSERT_EQ(device->CreateQuery(D3DQUERYTYPE_EVENT, &query), D3D_OK);
  struct Step {
    const char* what;
    void (*act)(IDirect3DDevice9*);
    HRESULT cooperative, present, reset, queryData;
  } steps[] = {
      {"operational", [](IDirect3DDevice9*) {}, D3D_OK, D3D_OK, D3D_OK, S_OK},
      {"lost", [](IDirect3DDevice9* d) { pt::D3D9LoseDevice(d); }, D3DERR_DEVICELOST, D3DERR_DEVICELOST,
       D3DERR_DEVICELOST, D3DERR_DEVICELOST},
      {"lost again", [](IDirect3DDevice9* d) { pt::D3D9LoseDevice(d); }, D3DERR_DEVICELOST, D3DERR_DEVICELOST,
       D3DERR_DEVICELOST, D3DERR_DEVICELOST},
      {"restored, not reset", [](IDirect3DDevice9* d) { pt::D3D9RestoreDevice(d); }, D3DERR_DEVICENOTRESET,
       D3DERR_DEVICELOST, D3D_OK, D3DERR_DEVICELOST},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act(device);
    EXPECT_EQ(device->TestCooperativeLevel(), step.cooperative);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), step.present);
    BOOL done = FALSE;
    EXPECT_EQ(query->GetData(&done, sizeof done, D3DGETDATA_FLUSH), step.queryData);
    // While lost, drawing and clearing do nothing and answer D3D_OK.
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK);
    EXPECT_EQ(device->BeginScene(), D3D_OK);
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), step.cooperative == D3D_OK ? D3DERR_INVALIDCALL : D3D_OK);
    if (step.cooperative == D3D_OK) TakeValidation();  // an operational device has nothing to draw with
    EXPECT_EQ(device->EndScene(), D3D_OK);
    if (step.reset != D3D_OK || step.cooperative != D3D_OK) {
      D3DPRESENT_PARAMETERS pp = Params();
      EXPECT_EQ(device->Reset(&pp), step.reset);
    }
  }
  EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
  EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  EXPECT_EQ(pt::D3D9PresentCount(device), 2u);
  EXPECT_EQ(pt::D3D9DrawCount(device), 0u);
}

TEST_F(PlatformD3D9Lifecycle, ResetFailureSwitchLeavesTheDeviceToBeResetAgain) {
  IDirect3DDevice9* device = Device();
  pt::D3D9FailNth(pt::D3D9Fail::Reset, 1);
  D3DPRESENT_PARAMETERS pp = Params(32, 32);
  EXPECT_EQ(device->Reset(&pp), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  EXPECT_EQ(device->Reset(&pp), D3D_OK);
  EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
  // Parameters the adapter cannot show fail the reset the same way, with a validation line.
  pp.Windowed = FALSE;
  pp.BackBufferWidth = 1001;
  EXPECT_EQ(device->Reset(&pp), D3DERR_INVALIDCALL);
  ExpectOneValidation("full-screen mode");
  EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
}

TEST_F(PlatformD3D9Lifecycle, EventQueriesAnswerBusyThenDone) {
  IDirect3DDevice9* device = Device();
  EXPECT_EQ(device->CreateQuery(D3DQUERYTYPE_EVENT, nullptr), D3D_OK);  // a support check
  EXPECT_EQ(device->CreateQuery(D3DQUERYTYPE_OCCLUSION, nullptr), D3DERR_NOTAVAILABLE);
  Com<IDirect3DQuery9> query;
  ASSERT_EQ(device->CreateQuery(D3DQUERYTYPE_EVENT, &query), D3D_OK);
  EXPECT_EQ(query->GetType(), D3DQUERYTYPE_EVENT);
  EXPECT_EQ(query->GetDataSize(), sizeof(BOOL));
  pt::D3D9QueryBusyPolls(3);
  ASSERT_EQ(query->Issue(D3DISSUE_END), D3D_OK);
  BOOL done = FALSE;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(query->GetData(&done, sizeof done, D3DGETDATA_FLUSH), S_FALSE) << i;
  EXPECT_EQ(query->GetData(&done, sizeof done, D3DGETDATA_FLUSH), S_OK);
  EXPECT_TRUE(done);
  EXPECT_EQ(query->Issue(D3DISSUE_BEGIN), D3DERR_INVALIDCALL);
  ExpectOneValidation("D3DISSUE_END");
  pt::D3D9FailAlways(pt::D3D9Fail::CreateQuery);
  Com<IDirect3DQuery9> none;
  EXPECT_EQ(device->CreateQuery(D3DQUERYTYPE_EVENT, &none), D3DERR_NOTAVAILABLE);
  EXPECT_FALSE(none);
}

TEST_F(PlatformD3D9Lifecycle, OrderlyReleaseLeavesNothingAlive) {
  IDirect3DDevice9* device = Device();
  ULONG held = 0;
  {
    Com<IDirect3DTexture9> texture;
    Com<IDirect3DSurface9> level;
    device->CreateTexture(8, 8, 0, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &texture, nullptr);
    texture->GetSurfaceLevel(1, &level);
    Com<IDirect3DVertexBuffer9> vb;
    device->CreateVertexBuffer(64, 0, D3DFVF_XYZ, D3DPOOL_MANAGED, &vb, nullptr);
    EXPECT_GE(pt::D3D9LiveObjects().size(), 8u);  // Direct3D, device, back buffer, depth, texture, 4 levels, buffer
    device->AddRef();
    held = device->Release();
    EXPECT_EQ(held, 3u);  // the fixture's reference and one per top-level resource
    // A level keeps its texture alive after the texture's own reference goes.
    IDirect3DTexture9* raw = texture.get();
    raw->AddRef();
    texture.Reset();
    EXPECT_EQ(raw->Release(), 1u);
    D3DSURFACE_DESC d{};
    EXPECT_EQ(level->GetDesc(&d), D3D_OK);
    EXPECT_EQ(d.Width, 4u);
  }
  // Releasing the device first keeps it for its resources; everything goes with the last one.
  Com<IDirect3DIndexBuffer9> ib;
  device->CreateIndexBuffer(16, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr);
  device_.Reset();
  d3d_.Reset();
  EXPECT_FALSE(pt::D3D9LiveObjects().empty());
  ib.Reset();
  EXPECT_EQ(Joined(pt::D3D9LiveObjects()), "");
}

TEST_F(PlatformD3D9Lifecycle, CountersAndCallLog) {
  IDirect3DDevice9* device = Device();
  pt::D3D9LogCalls(true);
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  Com<IDirect3DTexture9> texture;
  device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
  device->SetTexture(0, texture.get());
  device->EvictManagedResources();
  device->SetTexture(0, nullptr);
  pt::D3D9LogCalls(false);
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DDevice9::SetRenderState"), 3u);
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DDevice9::EvictManagedResources"), 1u);
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DDevice9::NoSuchMethod"), 0u);
  EXPECT_EQ(pt::D3D9CallCounts().count("IDirect3DDevice9::CreateTexture"), 1u);
  std::vector<std::string> log = pt::D3D9CallLog();
  ASSERT_EQ(log.size(), 6u);
  EXPECT_EQ(log[0], "IDirect3DDevice9::SetRenderState(7, 0)");
  EXPECT_EQ(log[2], "IDirect3DDevice9::CreateTexture(4, 4, 1, 0, 21, 1)");
  EXPECT_EQ(log[3], "IDirect3DDevice9::SetTexture(0, #" + std::to_string(pt::D3D9ObjectId(texture.get())) + ")");
  EXPECT_EQ(log[5], "IDirect3DDevice9::SetTexture(0, null)");
}

TEST_F(PlatformD3D9Lifecycle, NullModeKeepsStateButChecksAndRecordsNothing) {
  IDirect3DDevice9* device = Device();
  pt::SetD3D9NullMode(true);
  device->SetRenderState(D3DRS_FOGENABLE, TRUE);
  EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);  // outside a scene, nothing bound
  EXPECT_EQ(device->SetStreamSource(0, nullptr, 0, 0), D3D_OK);
  pt::SetD3D9NullMode(false);
  DWORD fog = 0;
  device->GetRenderState(D3DRS_FOGENABLE, &fog);
  EXPECT_EQ(fog, 1u);
  EXPECT_EQ(pt::D3D9DrawCount(device), 1u);
  EXPECT_TRUE(pt::D3D9Draws(device).empty());
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DDevice9::SetRenderState"), 0u);
}

}  // namespace
