/*
 * Walks the answers IDirect3D9 gives about an adapter before a device exists: capabilities,
 * display modes, device types, formats, depth pairings, multisample levels and identity. The tests
 * get the interface from the fixture's D3D(), which takes an optional profile name, and compare
 * its answers with tables or single expected values. A test that changes profile drops d3d_ first
 * and then uses the new pointer. Refusals come in two kinds: D3DERR_NOTAVAILABLE for something the
 * card does not offer, and D3DERR_INVALIDCALL for a question that makes no sense. For some of the
 * latter a validation line is checked too.
 */
#include <cstring>

#include "D3D9Fixture.h"

namespace {

using namespace d3d9test;

class PlatformD3D9Adapter : public D3D9Test {};

// What each profile is for, as the renderer sees it through IDirect3D9.
TEST_F(PlatformD3D9Adapter, ProfilesAnswerAsTheirNamesSay) {
  // One row per profile. pow2Only and nonPow2Conditional stand for two separate caps bits: "sm3"
  // has neither, "sm2" only the first, and "nonpow2conditional" both, because the conditional bit
  // qualifies the power-of-two limit and does not replace it.
  struct Case {
    const char* profile;
    DWORD pixelShader;
    bool pow2Only, nonPow2Conditional;
    DWORD maxTexture;
    bool hasRef, dynamicTextures, mipCubes, a8;
    DWORD renderTargets;
    D3DFORMAT desktop;
    UINT adapters;
  } cases[] = {
      {"sm3", D3DPS_VERSION(3, 0), false, false, 8192, true, true, true, true, 1, D3DFMT_X8R8G8B8, 1},
      {"sm2", D3DPS_VERSION(2, 0), true, false, 2048, true, true, true, true, 1, D3DFMT_X8R8G8B8, 1},
      {"nonpow2conditional", D3DPS_VERSION(3, 0), true, true, 8192, true, true, true, true, 1, D3DFMT_X8R8G8B8, 1},
      {"display16", D3DPS_VERSION(3, 0), false, false, 8192, true, true, true, true, 1, D3DFMT_R5G6B5, 1},
      {"noref", D3DPS_VERSION(3, 0), false, false, 8192, false, true, true, true, 1, D3DFMT_X8R8G8B8, 1},
      {"nodynamictextures", D3DPS_VERSION(3, 0), false, false, 8192, true, false, true, true, 1, D3DFMT_X8R8G8B8, 1},
      {"nomipcube", D3DPS_VERSION(3, 0), false, false, 8192, true, true, false, true, 1, D3DFMT_X8R8G8B8, 1},
      {"smalltextures", D3DPS_VERSION(3, 0), false, false, 256, true, true, true, true, 1, D3DFMT_X8R8G8B8, 1},
      {"mrt4", D3DPS_VERSION(3, 0), false, false, 8192, true, true, true, true, 4, D3DFMT_X8R8G8B8, 1},
      {"noa8", D3DPS_VERSION(3, 0), false, false, 8192, true, true, true, false, 1, D3DFMT_X8R8G8B8, 1},
      {"sm1", D3DPS_VERSION(1, 4), true, false, 2048, true, true, true, true, 1, D3DFMT_X8R8G8B8, 1},
      {"perfhud", D3DPS_VERSION(3, 0), false, false, 8192, true, true, true, true, 1, D3DFMT_X8R8G8B8, 2},
  };
  // The table must cover the whole profile list. A profile added to D3D9ProfileNames() without a
  // row here stops the test at this line, before the loop.
  ASSERT_EQ(pt::D3D9ProfileNames().size(), sizeof cases / sizeof cases[0]);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.profile);
    // The interface of the previous row is let go before the next profile is asked for. d3d below
    // is a plain pointer, so it must not be used past the next Reset().
    d3d_.Reset();
    IDirect3D9* d3d = D3D(c.profile);
    ASSERT_NE(d3d, nullptr);
    EXPECT_EQ(d3d->GetAdapterCount(), c.adapters);
    D3DCAPS9 caps{};
    ASSERT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_EQ(caps.DeviceType, D3DDEVTYPE_HAL);
    EXPECT_EQ(caps.PixelShaderVersion, c.pixelShader);
    // Comparing with 0 turns the masked bit into a bool. The mask leaves the bit's own value, here
    // 2 for D3DPTEXTURECAPS_POW2, and 2 would not equal true.
    EXPECT_EQ((caps.TextureCaps & D3DPTEXTURECAPS_POW2) != 0, c.pow2Only);
    EXPECT_EQ((caps.TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL) != 0, c.nonPow2Conditional);
    EXPECT_EQ(caps.MaxTextureWidth, c.maxTexture);
    // The same ability is asked for again below through CheckDeviceFormat with D3DUSAGE_DYNAMIC.
    // The caps bit and the format check have to agree, since a caller may rely on either.
    EXPECT_EQ((caps.Caps2 & D3DCAPS2_DYNAMICTEXTURES) != 0, c.dynamicTextures);
    EXPECT_EQ((caps.TextureCaps & D3DPTEXTURECAPS_MIPCUBEMAP) != 0, c.mipCubes);
    EXPECT_EQ(caps.NumSimultaneousRTs, c.renderTargets);
    // Lower bounds only: two-stage, two-texture blending must work on each profile, but the exact
    // count is left free.
    EXPECT_GE(caps.MaxTextureBlendStages, 2u);
    EXPECT_GE(caps.MaxSimultaneousTextures, 2u);
    // A struct of its own, so that asking for the reference device cannot disturb the HAL caps.
    // Only "noref" answers D3DERR_NOTAVAILABLE.
    D3DCAPS9 ref{};
    EXPECT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_REF, &ref), c.hasRef ? D3D_OK : D3DERR_NOTAVAILABLE);
    D3DDISPLAYMODE desktop{};
    ASSERT_EQ(d3d->GetAdapterDisplayMode(0, &desktop), D3D_OK);
    // The desktop format read here is the adapter format of the two checks below, so "display16"
    // asks them with D3DFMT_R5G6B5 and the other rows with D3DFMT_X8R8G8B8.
    EXPECT_EQ(desktop.Format, c.desktop);
    EXPECT_EQ(desktop.Width, 1920u);
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, desktop.Format, 0, D3DRTYPE_TEXTURE, D3DFMT_A8),
              c.a8 ? D3D_OK : D3DERR_NOTAVAILABLE);
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, desktop.Format, D3DUSAGE_DYNAMIC, D3DRTYPE_TEXTURE,
                                     D3DFMT_A8R8G8B8),
              c.dynamicTextures ? D3D_OK : D3DERR_NOTAVAILABLE);
    D3DADAPTER_IDENTIFIER9 id{};
    ASSERT_EQ(d3d->GetAdapterIdentifier(0, 0, &id), D3D_OK);
    EXPECT_NE(std::string(id.Description), "");
    // Adapter 0 stays an ordinary card even under "perfhud"; that profile puts the special one at
    // index 1, which is looked at after the loop.
    EXPECT_EQ(std::strstr(id.Description, "PerfHUD"), nullptr);
  }
  D3DADAPTER_IDENTIFIER9 second{};
  // This relies on "perfhud" staying in the last table row. The other rows have one adapter, so
  // index 1 would not exist if one of them were last.
  ASSERT_EQ(d3d_->GetAdapterIdentifier(1, 0, &second), D3D_OK);  // the last one was "perfhud"
  EXPECT_NE(std::strstr(second.Description, "PerfHUD"), nullptr);
  // An unknown name is reported by the return value false, so a misspelt profile can be noticed.
  EXPECT_FALSE(pt::UseD3D9Profile("no such card"));
}

TEST_F(PlatformD3D9Adapter, ModesRefreshRatesAndDeviceTypes) {
  IDirect3D9* d3d = D3D();
  EXPECT_EQ(d3d->GetAdapterModeCount(0, D3DFMT_A8R8G8B8), 0u);  // not a display format
  UINT count = d3d->GetAdapterModeCount(0, D3DFMT_X8R8G8B8);
  // An assertion, since a short or empty list would let the loop below pass without proving much.
  ASSERT_GT(count, 10u);
  // All zeros, so the first mode with a width above 0 counts as in order and needs no special
  // case.
  D3DDISPLAYMODE previous{};
  bool seen1080 = false;
  for (UINT i = 0; i < count; ++i) {
    D3DDISPLAYMODE m{};
    ASSERT_EQ(d3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, i, &m), D3D_OK);
    EXPECT_EQ(m.Format, D3DFMT_X8R8G8B8);
    // Strict order by width, then height, then refresh rate. 1280x720 at 60 may be followed by
    // 1280x720 at 75 through the third clause, while a repeat of 1280x720 at 60 meets no clause
    // and fails, so this also rules out duplicates.
    bool ordered = m.Width > previous.Width || (m.Width == previous.Width && m.Height > previous.Height) ||
                   (m.Width == previous.Width && m.Height == previous.Height && m.RefreshRate > previous.RefreshRate);
    EXPECT_TRUE(ordered) << i;
    seen1080 = seen1080 || (m.Width == 1920 && m.Height == 1080 && m.RefreshRate == 60);
    previous = m;
  }
  EXPECT_TRUE(seen1080);
  D3DDISPLAYMODE m;
  // Valid indices run from 0 to count - 1, so count itself is the first one past the end. A caller
  // that enumerates until failure stops here.
  EXPECT_EQ(d3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, count, &m), D3DERR_INVALIDCALL);

  // The rows vary one thing at a time. R5G6B5 on R5G6B5 is refused in a window and accepted full
  // screen, because only full screen may change the display format. D3DFMT_UNKNOWN as the back
  // buffer format is allowed in a window, where it means the current display format.
  struct Case {
    D3DFORMAT display, backBuffer;
    BOOL windowed;
    HRESULT expected;
  } types[] = {
      {D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, TRUE, D3D_OK},     {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, TRUE, D3D_OK},
      {D3DFMT_X8R8G8B8, D3DFMT_UNKNOWN, TRUE, D3D_OK},      {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, TRUE, D3DERR_NOTAVAILABLE},
      {D3DFMT_R5G6B5, D3DFMT_R5G6B5, TRUE, D3DERR_NOTAVAILABLE},  // windowed needs the desktop format
      {D3DFMT_R5G6B5, D3DFMT_R5G6B5, FALSE, D3D_OK},        {D3DFMT_X1R5G5B5, D3DFMT_X1R5G5B5, FALSE, D3DERR_NOTAVAILABLE},
  };
  for (const Case& c : types)
    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, c.display, c.backBuffer, c.windowed), c.expected)
        << c.display << " " << c.backBuffer << " " << c.windowed;
  // The contrast with the next call matters: a software device type is simply not available, while
  // a display format with alpha is a wrong question and gives D3DERR_INVALIDCALL with a validation
  // line.
  EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_SW, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, TRUE), D3DERR_NOTAVAILABLE);
  EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8, TRUE), D3DERR_INVALIDCALL);
  ExpectOneValidation("not a display format");
}

TEST_F(PlatformD3D9Adapter, FormatChecksByUsageAndResourceType) {
  IDirect3D9* d3d = D3D();
  // A format has no single answer; usage and resource type decide. A8R8G8B8 is accepted as a
  // render target texture and refused as a render target volume, and D24S8 passes as a depth
  // surface and as a depth texture. D3DOK_NOAUTOGEN is a success code, so the table compares exact
  // values; SUCCEEDED() could not tell it from D3D_OK.
  struct Case {
    DWORD usage;
    D3DRESOURCETYPE type;
    D3DFORMAT format;
    HRESULT expected;
  } cases[] = {
      {0, D3DRTYPE_TEXTURE, D3DFMT_DXT5, D3D_OK},
      {0, D3DRTYPE_TEXTURE, D3DFMT_P8, D3DERR_NOTAVAILABLE},
      {D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8, D3D_OK},
      {D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_DXT1, D3DERR_NOTAVAILABLE},
      {D3DUSAGE_RENDERTARGET, D3DRTYPE_SURFACE, D3DFMT_A16B16G16R16F, D3D_OK},
      {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D24S8, D3D_OK},
      {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D32, D3DERR_NOTAVAILABLE},
      {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_A8R8G8B8, D3DERR_NOTAVAILABLE},
      {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_TEXTURE, D3DFMT_D24S8, D3D_OK},
      {0, D3DRTYPE_CUBETEXTURE, D3DFMT_A8R8G8B8, D3D_OK},
      {D3DUSAGE_RENDERTARGET, D3DRTYPE_CUBETEXTURE, D3DFMT_X8R8G8B8, D3D_OK},
      {0, D3DRTYPE_CUBETEXTURE, D3DFMT_V8U8, D3DERR_NOTAVAILABLE},
      {0, D3DRTYPE_VOLUMETEXTURE, D3DFMT_L8, D3D_OK},
      {D3DUSAGE_RENDERTARGET, D3DRTYPE_VOLUMETEXTURE, D3DFMT_A8R8G8B8, D3DERR_NOTAVAILABLE},
      {D3DUSAGE_QUERY_FILTER, D3DRTYPE_TEXTURE, D3DFMT_A32B32G32R32F, D3DERR_NOTAVAILABLE},
      {D3DUSAGE_QUERY_FILTER, D3DRTYPE_TEXTURE, D3DFMT_A16B16G16R16F, D3D_OK},
      {D3DUSAGE_QUERY_VERTEXTEXTURE, D3DRTYPE_TEXTURE, D3DFMT_R32F, D3D_OK},
      {D3DUSAGE_AUTOGENMIPMAP, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8, D3D_OK},
      {D3DUSAGE_AUTOGENMIPMAP, D3DRTYPE_TEXTURE, D3DFMT_R32F, D3DOK_NOAUTOGEN},
      {0, D3DRTYPE_INDEXBUFFER, D3DFMT_INDEX32, D3D_OK},
  };
  // The usage is a bit mask and reads best in hex. std::hex stays set on the stream, hence the
  // std::dec before the type and format.
  for (const Case& c : cases)
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, c.usage, c.type, c.format), c.expected)
        << "usage 0x" << std::hex << c.usage << " type " << std::dec << c.type << " format " << c.format;
}

TEST_F(PlatformD3D9Adapter, DepthMatchesAndMultisampleLevels) {
  IDirect3D9* d3d = D3D();
  EXPECT_EQ(d3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_D24S8), D3D_OK);
  // Under the default profile a 16-bit target may be paired with a 32-bit depth format. The
  // "display16" part at the end of this test expects the opposite.
  EXPECT_EQ(d3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_D24S8), D3D_OK);
  EXPECT_EQ(d3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_D15S1),
            D3DERR_NOTAVAILABLE);
  // 99 is none of the expected answers, so a call that returns D3D_OK without writing the level
  // count is caught.
  DWORD levels = 99;
  EXPECT_EQ(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, TRUE, D3DMULTISAMPLE_NONE, &levels),
            D3D_OK);
  EXPECT_EQ(levels, 1u);
  EXPECT_EQ(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, TRUE, D3DMULTISAMPLE_NONMASKABLE,
                                            &levels),
            D3D_OK);
  // Four levels mean that qualities 0 to 3 are valid. The device tests lean on this when they ask
  // for quality 4 and expect a refusal.
  EXPECT_EQ(levels, 4u);
  EXPECT_EQ(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_D24S8, FALSE, D3DMULTISAMPLE_4_SAMPLES,
                                            &levels),
            D3D_OK);
  // levels still held 4 from the call before, so reading 1 shows that it was written again.
  EXPECT_EQ(levels, 1u);
  EXPECT_EQ(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, TRUE, D3DMULTISAMPLE_3_SAMPLES,
                                            &levels),
            D3DERR_NOTAVAILABLE);
  // The level count is optional: a null pointer must be accepted, and the answer is then the
  // return value alone.
  EXPECT_EQ(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_A16B16G16R16F, TRUE, D3DMULTISAMPLE_2_SAMPLES,
                                            nullptr),
            D3DERR_NOTAVAILABLE);

  // An old card with a 16-bit desktop pairs 16-bit colour only with 16-bit depth.
  d3d_.Reset();
  // The pointer is fetched anew because the old one went with d3d_.Reset().
  d3d = D3D("display16");
  EXPECT_EQ(d3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_R5G6B5, D3DFMT_D16), D3D_OK);
  EXPECT_EQ(d3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_R5G6B5, D3DFMT_D24S8),
            D3DERR_NOTAVAILABLE);
  // The pairing is strict in both directions on this profile: 32-bit colour is refused 16-bit
  // depth, just as 16-bit colour is refused D24S8 above.
  EXPECT_EQ(d3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_D16),
            D3DERR_NOTAVAILABLE);
}

TEST_F(PlatformD3D9Adapter, IdentityCanBeSetForGraphicsLevelMatching) {
  const GUID id = {0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};
  // The identity is set for adapter 0 before the test first asks for the interface, and all four
  // values must come back unchanged, as code that matches cards by vendor and device number needs
  // them.
  pt::SetD3D9AdapterIdentity(0, "GeForce 9800 GT", 0x10DE, 0x0614, id);
  D3DADAPTER_IDENTIFIER9 got{};
  ASSERT_EQ(D3D()->GetAdapterIdentifier(0, 0, &got), D3D_OK);
  EXPECT_STREQ(got.Description, "GeForce 9800 GT");
  EXPECT_EQ(got.VendorId, 0x10DEu);
  EXPECT_EQ(got.DeviceId, 0x0614u);
  EXPECT_TRUE(IsEqualGUID(got.DeviceIdentifier, id));
  // The default profile has only adapter 0, so index 1 is out of range. That gives
  // D3DERR_INVALIDCALL and a line naming the method, not an empty identity.
  EXPECT_EQ(D3D()->GetAdapterIdentifier(1, 0, &got), D3DERR_INVALIDCALL);
  ExpectOneValidation("GetAdapterIdentifier");
}

}  // namespace
