/*
 * Tests the Direct3D 9 side of 2D buffers in two groups. The first checks conversions through
 * static functions: pixel descriptors to D3DFORMAT values and back, multisample words and error
 * names. The second makes back, texture and depth buffers on a device and follows them through
 * binding, a device reset and destruction, comparing the engine's static record of bound surfaces
 * with the calls the device received. Surfaces have to be shut down before a reset and recreated
 * after it, which sets the order of steps in the reset test.
 */
#include <string>
#include <vector>

#include "scenegraph/dx9/renderer/NiDX92DBufferData.h"
#include "scenegraph/dx9/textures/NiDX9PixelFormat.h"
#include "tests/scenegraph/dx9/renderer/DX9RendererFixture.h"

using dx9test::DX9Test;
namespace pt = platform::test;

namespace {

using Desc = NiPixelFormatDesc;

// ---- formats, multisample words, result names

TEST(DX9PixelFormatTest, ToD3DFormatReadsKindBitsAndMasksUnlessAFormatIsSet) {
  // Pairs a template slot with the format its layout must lead to. Slots 6 and 7 have no row here.
  const struct {
    uint32_t slot;
    D3DFORMAT format;
  } slots[] = {{0, D3DFMT_X1R5G5B5},     {1, D3DFMT_R5G6B5},   {2, D3DFMT_X8R8G8B8},       {3, D3DFMT_A1R5G5B5},
               {4, D3DFMT_A4R4G4B4},     {5, D3DFMT_A8R8G8B8}, {8, D3DFMT_DXT1},           {9, D3DFMT_DXT3},
               {10, D3DFMT_DXT5},        {11, D3DFMT_V8U8},    {12, D3DFMT_L6V5U5},        {13, D3DFMT_X8L8V8U8},
               {14, D3DFMT_L8},          {15, D3DFMT_A8},      {16, D3DFMT_R16F},          {17, D3DFMT_G16R16F},
               {18, D3DFMT_A16B16G16R16F}, {19, D3DFMT_R32F},  {20, D3DFMT_G32R32F},       {21, D3DFMT_A32B32G32R32F}};
  for (const auto& s : slots) {
    const Desc* t = NiDX9Renderer::GetTextureFormatTemplate(s.slot);
    ASSERT_NE(t, nullptr) << s.slot;
    // A device format of -1 means none is set. Without this the next check could pass by returning
    // a stored format, with the layout never looked at.
    ASSERT_EQ(t->GetDeviceFormat(), -1);
    EXPECT_EQ(NiDX9PixelFormat::ToD3DFormat(*t), s.format) << "slot " << s.slot;
  }
  // The engine's descriptors of these formats lead back to them.
  for (D3DFORMAT f : {D3DFMT_R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5,
                      D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_X4R4G4B4, D3DFMT_A8R3G3B2, D3DFMT_A2B10G10R10,
                      D3DFMT_A8B8G8R8, D3DFMT_X8B8G8R8, D3DFMT_A2R10G10B10, D3DFMT_P8, D3DFMT_A8L8, D3DFMT_L8,
                      D3DFMT_A8, D3DFMT_D16, D3DFMT_D15S1, D3DFMT_D24S8, D3DFMT_D24X8, D3DFMT_D24X4S4, D3DFMT_D32,
                      D3DFMT_A32B32G32R32F, D3DFMT_G32R32F}) {
    Desc d;
    NiDX9PixelFormat::FromD3DFormat(f, d);
    // FromD3DFormat stores the format it was given in the descriptor. Clearing it forces the way
    // back through kind, bits and masks.
    d.SetDeviceFormat(-1);
    EXPECT_EQ(NiDX9PixelFormat::ToD3DFormat(d), f) << uint32_t(f);
  }
  // A set format wins over the layout.
  Desc set = Desc::BGRA8888;
  // The layout alone would give a 32-bit colour format, so D16 can only come from the stored
  // value.
  set.SetDeviceFormat(D3DFMT_D16);
  EXPECT_EQ(NiDX9PixelFormat::ToD3DFormat(set), D3DFMT_D16);
  // Layouts without a format, and the few that only the masks tell apart.
  const Desc::Channel luma16[] = {{Desc::COMP_LUMA, Desc::REP_NORM_INT, 16, 0}};
  EXPECT_EQ(NiDX9PixelFormat::ToD3DFormat(Desc(Desc::FORMAT_RGB, 16, luma16, 1)), D3DFMT_L16);
  EXPECT_EQ(NiDX9PixelFormat::ToD3DFormat(Desc(Desc::FORMAT_RGBA, 24, luma16, 1)), D3DFMT_UNKNOWN);
  EXPECT_EQ(NiDX9PixelFormat::ToD3DFormat(Desc(Desc::FORMAT_UNKNOWN, 32, luma16, 1)), D3DFMT_UNKNOWN);
  EXPECT_EQ(NiDX9PixelFormat::ToD3DFormat(Desc(14, 64, luma16, 1)), D3DFMT_A16B16G16R16F);
  EXPECT_EQ(NiDX9PixelFormat::ToD3DFormat(Desc(Desc::FORMAT_DEPTH_STENCIL, 24, luma16, 1)), D3DFMT_UNKNOWN);
}

TEST(DX9PixelFormatTest, FromD3DFormatGivesTheEngineDescriptor) {
  Desc d;
  // A leftover value that the conversion must clear, which shows that it resets the descriptor
  // rather than filling in only some fields.
  d.m_uiExtraData = 9;
  NiDX9PixelFormat::FromD3DFormat(D3DFMT_A16B16G16R16, d);
  EXPECT_EQ(d.GetDeviceFormat(), int32_t(D3DFMT_A16B16G16R16));
  EXPECT_EQ(d.m_uiExtraData, 0u);
  EXPECT_TRUE(d == Desc::A16B16G16R16F);  // the half-float descriptor, format aside

  // Reuses the descriptor of the previous conversion, so the kind and channels of the colour
  // format must be fully replaced.
  NiDX9PixelFormat::FromD3DFormat(D3DFMT_D24S8, d);
  EXPECT_EQ(d.GetFormat(), Desc::FORMAT_DEPTH_STENCIL);
  EXPECT_EQ(d.GetBits(Desc::COMP_DEPTH), 24);
  EXPECT_EQ(d.GetBits(Desc::COMP_STENCIL), 8);

  // The caller owns the returned descriptor. An unrecognised format still gives an object, not
  // null: one channel, zero bits per pixel, and the number kept as the device format. Code that
  // divides by the bit count has to allow for that zero.
  std::unique_ptr<Desc> other(NiDX9PixelFormat::CreateFromD3DFormat(D3DFORMAT(999)));
  EXPECT_EQ(other->GetFormat(), Desc::FORMAT_ONE_CHANNEL);
  EXPECT_EQ(other->GetBitsPerPixel(), 0);
  EXPECT_EQ(other->GetNumChannels(), 1u);
  EXPECT_EQ(other->GetDeviceFormat(), 999);
}

TEST(DX9PixelFormatTest, MultisampleWordsAndResultNames) {
  using Data = NiDX92DBufferData;
  // The sample type goes in the high byte and the quality in the low byte, so 4 samples at quality
  // 2 is 4 * 256 + 2 = 0x0402. No multisampling is written as one sample, 0x0100 = 256, and the
  // nonmaskable type as 0xFF, because its Direct3D value of 1 would collide with that.
  EXPECT_EQ(Data::EncodeMultisample(D3DMULTISAMPLE_NONE, 0), 256u);
  EXPECT_EQ(Data::EncodeMultisample(D3DMULTISAMPLE_4_SAMPLES, 2), 0x0402u);
  EXPECT_EQ(Data::EncodeMultisample(D3DMULTISAMPLE_NONMASKABLE, 3), 0xFF03u);
  // Decoding accepts more words than encoding produces. A high byte of 0 or 1 means no
  // multisampling, 2 to 16 is the sample count, and above 16 is nonmaskable: 0x1100 has high byte
  // 17 and so decodes like 0xFF.
  const struct {
    uint32_t word;
    D3DMULTISAMPLE_TYPE type;
    DWORD quality;
  } rows[] = {{256, D3DMULTISAMPLE_NONE, 0},
              {0, D3DMULTISAMPLE_NONE, 0},
              {0x0402, D3DMULTISAMPLE_4_SAMPLES, 2},
              {0x1001, D3DMULTISAMPLE_16_SAMPLES, 1},
              {0x1100, D3DMULTISAMPLE_NONMASKABLE, 0},
              {0xFF03, D3DMULTISAMPLE_NONMASKABLE, 3}};
  for (const auto& row : rows) {
    D3DMULTISAMPLE_TYPE type{};
    // Starts at a value no row expects, so a decode that left the quality unwritten would fail.
    DWORD quality = 99;
    Data::DecodeMultisample(row.word, type, quality);
    EXPECT_EQ(type, row.type) << row.word;
    EXPECT_EQ(quality, row.quality) << row.word;
  }
  EXPECT_STREQ(NiDX9Renderer::GetD3DErrorName(D3DERR_INVALIDCALL), "D3DERR_INVALIDCALL");
  EXPECT_STREQ(NiDX9Renderer::GetD3DErrorName(D3DERR_DEVICELOST), "D3DERR_DEVICELOST");
  EXPECT_STREQ(NiDX9Renderer::GetD3DErrorName(E_OUTOFMEMORY), "E_OUTOFMEMORY");
  // Success and codes outside the function's table share one fallback text, so callers get a
  // printable string rather than null.
  EXPECT_STREQ(NiDX9Renderer::GetD3DErrorName(D3D_OK), "UNKNOWN!");
  EXPECT_STREQ(NiDX9Renderer::GetD3DErrorName(D3DERR_WASSTILLDRAWING), "UNKNOWN!");
}

// ---- surfaces on a device

class BufferDataTest : public DX9Test {
protected:
  // The bound-surface record and the render target limits are static and outlive a test. Both are
  // reset before and after each test, so that no entry for a surface of one device is met by a
  // test running on another.
  void SetUp() override {
    DX9Test::SetUp();
    NiDX92DBufferData::ForgetBoundSurfaces();
    NiDX92DBufferData::SetRenderTargetLimits(0, false);
  }
  void TearDown() override {
    NiDX92DBufferData::ForgetBoundSurfaces();
    NiDX92DBufferData::SetRenderTargetLimits(0, false);
    DX9Test::TearDown();
  }
  IDirect3DDevice9* Device() { return Renderer().GetD3DDevice(); }
  // Gives a running total, so tests take a reading first and compare against it plus the calls
  // they expect.
  uint64_t Calls(const char* method) { return pt::D3D9CallCount(std::string("IDirect3DDevice9::") + method); }
  static D3DPRESENT_PARAMETERS Params(HWND window, UINT width, UINT height) {
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = width;
    pp.BackBufferHeight = height;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.hDeviceWindow = window;
    pp.Windowed = TRUE;
    // The automatic depth buffer gives the implicit depth-stencil data a surface to wrap after a
    // reset with these parameters.
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    return pp;
  }
  // Returns the layout of a depth format with the device format cleared, so creating a buffer from
  // it has to work the format out again.
  static Desc DepthFormat(D3DFORMAT format) {
    Desc d;
    NiDX9PixelFormat::FromD3DFormat(format, d);
    d.SetDeviceFormat(-1);
    return d;
  }
};

// Takes the two implicit buffers and one additional depth buffer through a whole reset: create,
// shut down, reset, recreate. The buffer and data objects stay the same throughout; only the
// surfaces behind them change, so pointers to them stay usable.
TEST_F(BufferDataTest, SurfacesSurviveAReset) {
  NiDX9Renderer& r = RendererWithDevice();
  ASSERT_TRUE(r.InitDeviceCaps());
  IDirect3DDevice9* device = Device();
  D3DPRESENT_PARAMETERS pp = Params(window_, 64, 64);

  Ni2DBufferPtr back;
  // Returns the device data and hands the buffer out through the last argument. The two are
  // linked, and `back` is kept for as long as the raw pointer is used.
  auto* backData = NiDX9ImplicitBufferData::Create(device, pp, back);
  ASSERT_NE(backData, nullptr);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetRendererData(), backData);
  EXPECT_EQ(back->GetWidth(), 64u);
  EXPECT_EQ(back->GetPixelFormat()->GetDeviceFormat(), int32_t(D3DFMT_X8R8G8B8));
  EXPECT_EQ(backData->GetMSAAPref(), 256u);
  EXPECT_TRUE(backData->IsKindOf(NiDX9OnscreenBufferData::ms_RTTI));
  EXPECT_EQ(NiDX92DBufferData::GetMaxRenderTargets(), 1u);
  EXPECT_NE(pt::DebugOutput().find("NiDX9Renderer::Create> Using D3DFMT_X8R8G8B8 backbuffer format\n"),
            std::string::npos);

  Ni2DBufferPtr depth;
  auto* depthData = NiDX9ImplicitDepthStencilBufferData::Create(device, depth);
  ASSERT_NE(depthData, nullptr);
  ASSERT_NE(NiDynamicCast<NiDepthStencilBuffer>(depth.Get()), nullptr);
  EXPECT_TRUE(depthData->HasDepth());
  EXPECT_TRUE(depthData->HasStencil());
  // Direct3D binds its automatic depth buffer itself, so the record has to name that surface
  // although no SetDepthStencil is called in this test.
  EXPECT_EQ(NiDX92DBufferData::GetBoundSurface(NiDX92DBufferData::DEPTH_ENTRY), depthData->GetSurface());

  // The renderer's kind test by type records: each kind as itself and its bases only, and the
  // data of another renderer as none of them.
  Ni2DBuffer::RendererData* backAsData = back->GetRendererData();
  Ni2DBuffer::RendererData* depthAsData = depth->GetRendererData();
  EXPECT_EQ(NiDX9BufferDataAs<NiDX9ImplicitBufferData>(backAsData), backData);
  EXPECT_EQ(NiDX9BufferDataAs<NiDX9OnscreenBufferData>(backAsData), backData);
  EXPECT_EQ(NiDX9BufferDataAs<NiDX92DBufferData>(backAsData), backData);
  EXPECT_EQ(NiDX9BufferDataAs<NiDX9DepthStencilBufferData>(backAsData), nullptr);
  EXPECT_EQ(NiDX9BufferDataAs<NiDX9DepthStencilBufferData>(depthAsData), depthData);
  EXPECT_EQ(NiDX9BufferDataAs<NiDX9OnscreenBufferData>(depthAsData), nullptr);
  EXPECT_EQ(NiDX9BufferDataAs<NiDX9TextureBufferData>(depthAsData), nullptr);
  // A plain base object stands for another renderer's data. The cast must turn it down by its type
  // record, and must also accept a null pointer.
  Ni2DBuffer::RendererData foreign(nullptr, 256);
  EXPECT_EQ(NiDX9BufferDataAs<NiDX92DBufferData>(&foreign), nullptr);
  EXPECT_EQ(NiDX9BufferDataAs<NiDX9ImplicitBufferData>(static_cast<Ni2DBuffer::RendererData*>(nullptr)), nullptr);

  const Desc d16 = DepthFormat(D3DFMT_D16);
  // Has its own size and format, unlike the implicit pair, which follow the device. That
  // difference is checked after the reset.
  NiDepthStencilBufferPtr extra = NiDepthStencilBuffer::Create(32, 16, &r, d16, 256);
  ASSERT_NE(extra, nullptr);
  auto* extraData = static_cast<NiDX92DBufferData*>(extra->GetRendererData());
  ASSERT_NE(extraData, nullptr);
  EXPECT_TRUE(extraData->IsKindOf(NiDX9AdditionalDepthStencilBufferData::ms_RTTI));
  EXPECT_TRUE(extraData->HasDepth());
  EXPECT_FALSE(extraData->HasStencil());
  EXPECT_EQ(NiDX9AdditionalDepthStencilBufferData::GetCount(), 1u);

  // The device refuses a reset while the surfaces are held.
  D3DPRESENT_PARAMETERS bigger = Params(window_, 128, 96);
  EXPECT_EQ(device->Reset(&bigger), D3DERR_INVALIDCALL);
  // The refused reset leaves its own entry in the validation log. Clearing it lets the check for
  // an empty log at the end cover the steps that follow.
  pt::ClearD3D9ValidationLog();

  // Direct3D 9 refuses a reset while any of these surfaces is referenced, so all three must be
  // released first. ShutdownAll covers the additional buffers; the implicit two are shut down one
  // by one.
  NiDX9AdditionalDepthStencilBufferData::ShutdownAll();
  EXPECT_TRUE(backData->Shutdown());
  EXPECT_TRUE(depthData->Shutdown());
  EXPECT_EQ(extraData->GetSurface(), nullptr);
  // Between Shutdown and Recreate the back buffer has no pixel format, so the pointer must not be
  // followed in that span.
  EXPECT_EQ(back->GetPixelFormat(), nullptr);
  // Reset takes a writable structure, so the parameters are built afresh instead of reusing those
  // passed to the refused call.
  bigger = Params(window_, 128, 96);
  ASSERT_EQ(device->Reset(&bigger), D3D_OK);

  NiDX9AdditionalDepthStencilBufferData::RecreateAll(device);
  EXPECT_TRUE(backData->Recreate(device));
  EXPECT_TRUE(depthData->Recreate(device));
  // The implicit buffers take their new size from the device, 128 x 96 instead of 64 x 64, while
  // the additional one comes back 32 wide in D16 as it was created.
  EXPECT_EQ(back->GetWidth(), 128u);
  EXPECT_EQ(back->GetHeight(), 96u);
  EXPECT_EQ(back->GetPixelFormat()->GetDeviceFormat(), int32_t(D3DFMT_X8R8G8B8));
  EXPECT_EQ(backData->GetMSAAPref(), 256u);
  EXPECT_EQ(depth->GetWidth(), 128u);
  EXPECT_EQ(depth->GetPixelFormat()->GetDeviceFormat(), int32_t(D3DFMT_D24S8));
  EXPECT_EQ(depthData->GetMSAAPref(), 256u);
  EXPECT_NE(extraData->GetSurface(), nullptr);
  EXPECT_EQ(extra->GetWidth(), 32u);
  EXPECT_EQ(extra->GetPixelFormat()->GetDeviceFormat(), int32_t(D3DFMT_D16));
  EXPECT_EQ(extraData->GetMSAAPref(), 256u);
  EXPECT_NE(pt::DebugOutput().find("NiDX9Renderer::Recreate> Using D3DFMT_X8R8G8B8 backbuffer format\n"),
            std::string::npos);

  // Frames go through the back buffer only.
  const uint64_t presents = pt::D3D9PresentCount(device);
  EXPECT_TRUE(backData->CanDisplayFrame());
  EXPECT_TRUE(backData->DisplayFrame());
  EXPECT_FALSE(depthData->CanDisplayFrame());
  EXPECT_FALSE(depthData->DisplayFrame());
  // One present in total shows that the depth buffer's DisplayFrame fails without reaching the
  // device.
  EXPECT_EQ(pt::D3D9PresentCount(device), presents + 1);
  EXPECT_TRUE(pt::D3D9ValidationLog().empty());
  // Dropping the last reference also takes the data off the list that ShutdownAll and RecreateAll
  // work through.
  extra = nullptr;
  EXPECT_EQ(NiDX9AdditionalDepthStencilBufferData::GetCount(), 0u);
}

TEST_F(BufferDataTest, BoundSurfacesAreSetOnceAndADestroyedDepthBufferUnbindsItself) {
  NiDX9Renderer& r = RendererWithDevice();
  IDirect3DDevice9* device = Device();
  // Allows a single render target, so index 0 is valid and index 1 is out of range.
  NiDX92DBufferData::SetRenderTargetLimits(1, false);
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(device->CreateTexture(16, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture, nullptr),
            D3D_OK);
  {
    // The inner scope ends the colour buffer's life before the record is checked and the texture
    // released.
    Ni2DBufferPtr colour;
    auto* data = NiDX9TextureBufferData::Create(texture, colour);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(colour->GetWidth(), 16u);
    EXPECT_EQ(colour->GetHeight(), 8u);
    EXPECT_EQ(colour->GetPixelFormat()->GetDeviceFormat(), int32_t(D3DFMT_A8R8G8B8));
    const uint64_t targets = Calls("SetRenderTarget");
    EXPECT_TRUE(data->SetRenderTarget(device, 0));
    // The surface is already recorded as bound, so this succeeds without a device call. Together
    // with the two refusals below, the device sees one SetRenderTarget in all.
    EXPECT_TRUE(data->SetRenderTarget(device, 0));
    EXPECT_FALSE(data->SetRenderTarget(device, 1));
    EXPECT_FALSE(data->SetDepthStencil(device));
    EXPECT_EQ(Calls("SetRenderTarget"), targets + 1);
    EXPECT_EQ(pt::D3D9State(device).renderTargets[0], pt::D3D9ObjectId(data->GetSurface()));
    // Unbinding index 1 succeeds with nothing to do. Index 0 is refused because Direct3D 9 does
    // not allow render target 0 to be null.
    EXPECT_TRUE(NiDX92DBufferData::UnbindRenderTarget(device, 1));
    EXPECT_FALSE(NiDX92DBufferData::UnbindRenderTarget(device, 0));
    EXPECT_EQ(Calls("SetRenderTarget"), targets + 1);
    // Back to the device's own target before the colour buffer goes.
    IDirect3DSurface9* own = nullptr;
    // GetBackBuffer adds a reference, which is released once the target is set. Setting it
    // directly on the device bypasses the engine's record, so the null entry checked after the
    // scope comes from destroying the colour buffer.
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &own), D3D_OK);
    device->SetRenderTarget(0, own);
    own->Release();
  }
  EXPECT_EQ(NiDX92DBufferData::GetBoundSurface(0), nullptr);
  texture->Release();

  NiDepthStencilBufferPtr extra = NiDepthStencilBuffer::Create(64, 64, &r, DepthFormat(D3DFMT_D24S8), 256);
  ASSERT_NE(extra, nullptr);
  auto* data = static_cast<NiDX92DBufferData*>(extra->GetRendererData());
  const uint64_t sets = Calls("SetDepthStencilSurface");
  EXPECT_TRUE(data->SetDepthStencil(device));
  EXPECT_TRUE(data->SetDepthStencil(device));
  EXPECT_EQ(Calls("SetDepthStencilSurface"), sets + 1);
  EXPECT_EQ(pt::D3D9State(device).depthStencil, pt::D3D9ObjectId(data->GetSurface()));
  // Destroying a bound depth buffer makes one more device call, which sets the depth surface to
  // null. That is why the count goes from sets + 1 to sets + 2.
  extra = nullptr;
  EXPECT_EQ(Calls("SetDepthStencilSurface"), sets + 2);
  EXPECT_EQ(pt::D3D9State(device).depthStencil, 0u);
  EXPECT_EQ(NiDX92DBufferData::GetBoundSurface(NiDX92DBufferData::DEPTH_ENTRY), nullptr);
  EXPECT_TRUE(pt::D3D9ValidationLog().empty());
}

TEST_F(BufferDataTest, DepthStencilBuffersOnlyOfDepthFormatsAndOnlyWhatTheDeviceMakes) {
  // Without a renderer: a buffer without device data.
  NiDepthStencilBufferPtr bare = NiDepthStencilBuffer::Create(8, 8, nullptr, DepthFormat(D3DFMT_D16), 256);
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->GetRendererData(), nullptr);
  EXPECT_EQ(bare->GetWidth(), 8u);

  NiDX9Renderer& r = RendererWithDevice();
  // Taken once the renderer and the first buffer exist, so the later comparisons show whether a
  // failed creation leaves an object behind.
  const uint32_t live = NiRefObject::GetLiveObjectCount();
  EXPECT_EQ(NiDepthStencilBuffer::Create(8, 8, &r, Desc::BGRA8888, 256), nullptr);
  EXPECT_EQ(NiRefObject::GetLiveObjectCount(), live);

  // Makes the device call itself fail, which tests the path where the format is accepted but no
  // surface can be made.
  pt::D3D9FailNth(pt::D3D9Fail::CreateDepthStencilSurface, 1);
  EXPECT_EQ(NiDepthStencilBuffer::Create(8, 8, &r, DepthFormat(D3DFMT_D16), 256), nullptr);
  EXPECT_NE(pt::DebugOutput().find("NiDX9AdditionalDepthStencilBufferData::Create> FAILED D3DERR_OUTOFVIDEOMEMORY"),
            std::string::npos);
  // A depth layout Direct3D has no format for.
  const Desc::Channel depth24[] = {{Desc::COMP_DEPTH, Desc::REP_NORM_INT, 24, 0}};
  EXPECT_EQ(NiDepthStencilBuffer::Create(8, 8, &r, Desc(Desc::FORMAT_DEPTH_STENCIL, 24, depth24, 1), 256), nullptr);
  // A failed creation must not stay on the list of additional buffers, or a later RecreateAll
  // would reach it.
  EXPECT_EQ(NiDX9AdditionalDepthStencilBufferData::GetCount(), 0u);
  EXPECT_EQ(NiRefObject::GetLiveObjectCount(), live);
}

}  // namespace
