/*
 * Checks how NiDX9SystemInfo describes adapters, display modes, devices and formats, against a
 * Direct3D whose answers the tests choose. A test sets its script or profile first and calls
 * Acquire afterwards, because the description is made from the answers given then; from there it
 * goes adapter, device, display format, support record. The static format helpers are checked from
 * tables and need no description. The list of display formats is static state too: it decides
 * which modes and formats a new description holds, and Release empties it.
 */
#include <cstring>
#include <string>

#include "tests/scenegraph/dx9/renderer/DX9RendererFixture.h"

using dx9test::DX9Test;
namespace pt = platform::test;
using dx9test::TheScript;

namespace {

// The braces fill D3DDISPLAYMODE in its declared order, so the refresh rate stands before the
// format.
D3DDISPLAYMODE Mode(UINT w, UINT h, UINT rate, D3DFORMAT f) { return D3DDISPLAYMODE{w, h, rate, f}; }

// Rates are not compared, since one entry may hold several. The result points into the adapter's
// own mode list, and null means that no entry has this format and size.
const NiDX9DisplayModeInfo* FindMode(const NiDX9AdapterInfo& adapter, D3DFORMAT f, uint32_t w, uint32_t h) {
  for (const NiDX9DisplayModeInfo& m : adapter.GetModes()) {
    if (m.GetFormat() == f && m.GetWidth() == w && m.GetHeight() == h) return &m;
  }
  return nullptr;
}

class SystemInfoTest : public DX9Test {};

// Six scripted modes become three entries: A8R8G8B8 800x600 with 60, X8R8G8B8 800x600 with 60, 85
// and 70, and X8R8G8B8 1024x768 with 60 and 75. The script must be in place before Acquire.
TEST_F(SystemInfoTest, ModesMergeRatesPerFormatAndSizeButNotAcrossFormats) {
  UseScriptedDirect3D();
  TheScript().replaceModes = true;
  TheScript().modes = {Mode(800, 600, 60, D3DFMT_A8R8G8B8), Mode(800, 600, 60, D3DFMT_X8R8G8B8),
                       Mode(1024, 768, 60, D3DFMT_X8R8G8B8), Mode(800, 600, 85, D3DFMT_X8R8G8B8),
                       Mode(1024, 768, 75, D3DFMT_X8R8G8B8), Mode(800, 600, 70, D3DFMT_X8R8G8B8)};
  NiDX9SystemInfo* info = NiDX9SystemInfo::Acquire();
  ASSERT_NE(info, nullptr);
  const NiDX9AdapterInfo& adapter = *info->GetAdapter(0);
  ASSERT_EQ(adapter.GetModes().size(), 3u);
  const NiDX9DisplayModeInfo* alpha = FindMode(adapter, D3DFMT_A8R8G8B8, 800, 600);
  const NiDX9DisplayModeInfo* plain = FindMode(adapter, D3DFMT_X8R8G8B8, 800, 600);
  ASSERT_TRUE(alpha && plain);
  EXPECT_EQ(alpha->GetRefreshRates(), (std::vector<uint32_t>{60}));
  // Rates stay in the order in which Direct3D lists them, not sorted: 85 was listed before 70. The
  // order matters because GetClosestRefreshRate settles ties by it.
  EXPECT_EQ(plain->GetRefreshRates(), (std::vector<uint32_t>{60, 85, 70}));
  EXPECT_EQ(plain->GetBitsPerPixel(), 32u);
  EXPECT_EQ(FindMode(adapter, D3DFMT_X8R8G8B8, 1024, 768)->GetRefreshRates(), (std::vector<uint32_t>{60, 75}));
  pt::ClearD3D9ValidationLog();  // A8R8G8B8 is no display format for the stand-in's checks
}

TEST_F(SystemInfoTest, ClosestRefreshRate) {
  struct Case {
    std::vector<uint32_t> rates;
    uint32_t requested;
    uint32_t expected;
  };
  // A request of 0 comes back as 0 instead of the nearest rate. Other requests take the smallest
  // distance in either direction, so 1000 gives 75 and 1 gives 60 from the rates 60 and 75.
  const Case cases[] = {
      {{60, 70, 72, 75, 85}, 75, 75}, {{60, 90}, 75, 60},  // equal distance keeps the earlier
      {{90, 60}, 75, 90},             {{60, 70, 72, 75, 85}, 0, 0},
      {{60, 75}, 1000, 75},           {{60, 75}, 1, 60},
  };
  for (const Case& c : cases) {
    NiDX9DisplayModeInfo mode(800, 600, 32, D3DFMT_X8R8G8B8, c.rates[0]);
    // The constructor has already taken rates[0], so the loop starts at 1 and keeps the table's
    // order, on which the tie cases depend.
    for (size_t i = 1; i < c.rates.size(); ++i) mode.AddRefreshRate(c.rates[i]);
    EXPECT_EQ(mode.GetClosestRefreshRate(c.requested), c.expected) << c.requested;
  }
}

TEST_F(SystemInfoTest, FindDisplayModeTakesTheClosestRate) {
  NiDX9SystemInfo* info = NiDX9SystemInfo::Acquire();
  ASSERT_NE(info, nullptr);
  const NiDX9AdapterInfo& adapter = *info->GetAdapter(0);  // "sm3": 60 and 75 Hz up to 1024 lines
  // The rate is both input and output. 72 is 3 away from 75 and 12 away from 60, so the call
  // changes it to 75.
  uint32_t rate = 72;
  const NiDX9DisplayModeInfo* mode = adapter.FindDisplayMode(D3DFMT_X8R8G8B8, 1024, 768, rate);
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(rate, 75u);
  // Set again because the call before overwrote it. At 1080 lines the mode has no 75 Hz, so the
  // same request now ends at 60.
  rate = 72;
  EXPECT_NE(adapter.FindDisplayMode(D3DFMT_X8R8G8B8, 1920, 1080, rate), nullptr);
  EXPECT_EQ(rate, 60u);
  rate = 60;
  // Only the rate is matched loosely: a size between two modes is not rounded to a neighbour, and
  // a format without modes gives null. Neither failure changes the rate.
  EXPECT_EQ(adapter.FindDisplayMode(D3DFMT_X8R8G8B8, 1000, 700, rate), nullptr);
  EXPECT_EQ(adapter.FindDisplayMode(D3DFMT_A8R8G8B8, 1024, 768, rate), nullptr);
  EXPECT_EQ(rate, 60u);
  EXPECT_EQ(info->GetAdapter(1), nullptr);
  EXPECT_EQ(info->GetAdapterCount(), 1u);
}

TEST_F(SystemInfoTest, DeviceEntriesOfTheStandInAdapter) {
  NiDX9SystemInfo* info = NiDX9SystemInfo::Acquire();
  ASSERT_NE(info, nullptr);
  const NiDX9AdapterInfo& adapter = *info->GetAdapter(0);
  EXPECT_STREQ(adapter.GetIdentifier().Description, "Stand-in Direct3D 9 Adapter (Shader Model 3.0)");
  const NiDX9DeviceInfo& hal = adapter.GetHAL();
  EXPECT_TRUE(hal.IsValid());
  EXPECT_EQ(&adapter.GetDevice(D3DDEVTYPE_HAL), &hal);
  // There is no separate entry for a software device; asking for that type gives the reference
  // device's entry.
  EXPECT_EQ(&adapter.GetDevice(D3DDEVTYPE_SW), &adapter.GetREF());
  // Display formats in the order of the list that have modes: X8R8G8B8, then R5G6B5.
  ASSERT_EQ(hal.GetDisplayFormats().size(), 2u);
  const NiDX9DisplayFormatInfo& desktop = *hal.GetDisplayFormats()[0];
  const NiDX9DisplayFormatInfo& sixteen = *hal.GetDisplayFormats()[1];
  EXPECT_EQ(desktop.GetDisplayFormat(), D3DFMT_X8R8G8B8);
  EXPECT_TRUE(desktop.GetWindowed() && desktop.GetFullScreen());
  EXPECT_EQ(sixteen.GetDisplayFormat(), D3DFMT_R5G6B5);
  EXPECT_FALSE(sixteen.GetWindowed());
  EXPECT_TRUE(sixteen.GetFullScreen());
  EXPECT_TRUE(hal.GetDesktopWindowed());

  // The bit count must match exactly and 0 means no format: X8R8G8B8 counts as 32 bits, padding
  // included, so a request for 24 finds nothing.
  EXPECT_EQ(hal.FindFramebufferFormat(true, 32), NiDX9Renderer::FBFMT_X8R8G8B8);
  EXPECT_EQ(hal.FindFramebufferFormat(true, 16), 0u);  // the 16-bit display cannot show a window
  EXPECT_EQ(hal.FindFramebufferFormat(false, 16), NiDX9Renderer::FBFMT_R5G6B5);
  EXPECT_EQ(hal.FindFramebufferFormat(false, 24), 0u);

  // Multisampling: the stand-in offers 2, 4, 8 samples and non-maskable on these formats.
  EXPECT_TRUE(desktop.IsMultisampleSupported(true, D3DMULTISAMPLE_4_SAMPLES, D3DFMT_X8R8G8B8, D3DFMT_D24S8));
  EXPECT_FALSE(desktop.IsMultisampleSupported(true, D3DMULTISAMPLE_3_SAMPLES, D3DFMT_X8R8G8B8, D3DFMT_D24S8));
  // The depth format counts as much as the colour format: D16_LOCKABLE is refused with four
  // samples, though the next line accepts it without multisampling.
  EXPECT_FALSE(desktop.IsMultisampleSupported(true, D3DMULTISAMPLE_4_SAMPLES, D3DFMT_X8R8G8B8, D3DFMT_D16_LOCKABLE));
  EXPECT_TRUE(desktop.IsMultisampleSupported(false, D3DMULTISAMPLE_NONE, D3DFMT_X8R8G8B8, D3DFMT_D16_LOCKABLE));
  // Type 0 asks only for a record and one of the nine formats, matched or not.
  EXPECT_TRUE(desktop.IsMultisampleSupported(true, D3DMULTISAMPLE_NONE, D3DFMT_X8R8G8B8, D3DFMT_D32));
  EXPECT_FALSE(desktop.IsMultisampleSupported(true, D3DMULTISAMPLE_2_SAMPLES, D3DFMT_X8R8G8B8, D3DFMT_D32));
  // A8R8G8B8 is a colour format and so not one of the nine, which makes even type 0 fail.
  EXPECT_FALSE(desktop.IsMultisampleSupported(true, D3DMULTISAMPLE_NONE, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8));
  // The largest sample type Direct3D 9 defines is 16. Values beyond it, up to the largest 32-bit
  // number, must give false and not reach past the table of quality levels.
  EXPECT_FALSE(desktop.IsMultisampleSupported(true, 17, D3DFMT_X8R8G8B8, D3DFMT_D24S8));
  EXPECT_FALSE(desktop.IsMultisampleSupported(true, 0xFFFFFFFFu, D3DFMT_X8R8G8B8, D3DFMT_D24S8));
  // A8 has no support record as a render target here, so there is nothing to ask, even for type 0.
  EXPECT_FALSE(desktop.IsMultisampleSupported(true, D3DMULTISAMPLE_NONE, D3DFMT_A8, D3DFMT_D24S8));
  const NiDX9DisplayFormatInfo::SupportRecord* record = desktop.GetSupportRecord(D3DFMT_A8R8G8B8);
  ASSERT_NE(record, nullptr);
  const uint32_t d24s8 = NiDX9SystemInfo::GetDepthFormatIndex(D3DFMT_D24S8);
  EXPECT_EQ(record->m_akHalf[0][d24s8].m_ucMatch, 1);
  // The quality table is indexed by sample type less one, as type 0 has no entry:
  // D3DMULTISAMPLE_NONMASKABLE is 1 and reads entry 0.
  EXPECT_EQ(record->m_akHalf[1][d24s8].m_aucQualityLevels[D3DMULTISAMPLE_NONMASKABLE - 1], 4);
}

TEST_F(SystemInfoTest, DepthStencilChoices) {
  NiDX9SystemInfo* info = NiDX9SystemInfo::Acquire();
  ASSERT_NE(info, nullptr);
  const NiDX9DeviceInfo& hal = info->GetAdapter(0)->GetHAL();
  struct Case {
    D3DFORMAT display, target;
    uint32_t colourBits, stencil;
    D3DFORMAT expected;
  };
  // The stand-in offers D16_LOCKABLE, D24S8, D24X8 and D16.
  const Case cases[] = {
      {D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, 32, 8, D3DFMT_D24S8},
      {D3DFMT_R5G6B5, D3DFMT_R5G6B5, 16, 0, D3DFMT_D16},  // D16 follows D16_LOCKABLE and wins the tie
      {D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, 32, 0, D3DFMT_D24X8},
      {D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, 32, 1, D3DFMT_D24X8},  // one stencil bit is nearer 0 than 8
      {D3DFMT_R5G6B5, D3DFMT_R5G6B5, 16, 1, D3DFMT_D16},
      {D3DFMT_X1R5G5B5, D3DFMT_X1R5G5B5, 16, 0, D3DFMT_UNKNOWN},  // no modes in that format
      {D3DFMT_X8R8G8B8, D3DFMT_A8, 32, 8, D3DFMT_UNKNOWN},        // not a render target
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hal.FindDepthStencilFormat(c.display, c.target, c.colourBits, c.stencil), c.expected)
        << c.display << " " << c.target << " " << c.colourBits << " " << c.stencil;
  }
  const NiDX9DisplayFormatInfo* desktop = hal.GetDisplayFormatInfo(D3DFMT_X8R8G8B8);
  ASSERT_NE(desktop, nullptr);
  // Called directly, the search takes the wanted depth bits without regard to the display's own
  // depth, so 16 finds D16 on a 32-bit display.
  EXPECT_EQ(desktop->FindClosestDepthStencil(16, 0), D3DFMT_D16);
  // No format comes near these requests. The distances must not wrap round, so that the deepest
  // format with the most stencil bits still wins.
  EXPECT_EQ(desktop->FindClosestDepthStencil(0xFFFFFFFFu, 0xFFFFFFFFu), D3DFMT_D24S8);
}

TEST_F(SystemInfoTest, WithoutAReferenceDeviceEverySearchGivesNothing) {
  // The profile must be chosen before Acquire, which asks Direct3D for its devices.
  ASSERT_TRUE(pt::UseD3D9Profile("noref"));
  NiDX9SystemInfo* info = NiDX9SystemInfo::Acquire();
  ASSERT_NE(info, nullptr);
  const NiDX9DeviceInfo& ref = info->GetAdapter(0)->GetREF();
  EXPECT_FALSE(ref.IsValid());
  // The caps of a missing device are left zeroed, and 0 is no value of D3DDEVTYPE, whose first is
  // D3DDEVTYPE_HAL at 1.
  EXPECT_EQ(ref.GetCaps().DeviceType, 0u);
  EXPECT_TRUE(ref.GetDisplayFormats().empty());
  EXPECT_FALSE(ref.GetDesktopWindowed());
  for (bool windowed : {true, false}) {
    for (uint32_t bits : {16u, 32u}) EXPECT_EQ(ref.FindFramebufferFormat(windowed, bits), 0u);
  }
  EXPECT_EQ(ref.FindDepthStencilFormat(D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, 32, 8), D3DFMT_UNKNOWN);
  EXPECT_EQ(ref.GetDisplayFormatInfo(D3DFMT_X8R8G8B8), nullptr);
  // The missing reference device leaves the hardware device of the same adapter as it was.
  EXPECT_TRUE(info->GetAdapter(0)->GetHAL().IsValid());
}

TEST_F(SystemInfoTest, ARenderTargetWithoutDepthMatchHasNoRecord) {
  UseScriptedDirect3D();
  TheScript().noDepthMatch = {D3DFMT_R5G6B5};
  NiDX9SystemInfo* info = NiDX9SystemInfo::Acquire();
  ASSERT_NE(info, nullptr);
  const NiDX9DisplayFormatInfo* sixteen = info->GetAdapter(0)->GetHAL().GetDisplayFormatInfo(D3DFMT_R5G6B5);
  ASSERT_NE(sixteen, nullptr);
  // A null record stands for a render target that cannot be used with any depth format, so both
  // searches below fail for it, even without multisampling.
  EXPECT_EQ(sixteen->GetSupportRecord(D3DFMT_R5G6B5), nullptr);
  EXPECT_FALSE(sixteen->IsMultisampleSupported(false, D3DMULTISAMPLE_NONE, D3DFMT_R5G6B5, D3DFMT_D16));
  EXPECT_EQ(sixteen->FindClosestDepthStencil(16, 0), D3DFMT_UNKNOWN);
  // The record is missing for one render target only; others under the same display format keep
  // theirs.
  EXPECT_NE(sixteen->GetSupportRecord(D3DFMT_X8R8G8B8), nullptr);
}

TEST_F(SystemInfoTest, FormatNamesAndBits) {
  struct Case {
    uint32_t format;
    const char* name;
    int32_t bits;
  };
  // The bit count tells three cases apart: a positive number for a fixed size per texel, 0 for a
  // known format without one, such as DXT1, and -1 for a value that is no known format.
  // D3DFMT_UNKNOWN and a foreign value share the name UNKNOWN but not the count.
  const Case cases[] = {
      {D3DFMT_UNKNOWN, "UNKNOWN", 0},
      {D3DFMT_R8G8B8, "D3DFMT_R8G8B8", 24},
      {D3DFMT_A8R8G8B8, "D3DFMT_A8R8G8B8", 32},
      {D3DFMT_R5G6B5, "D3DFMT_R5G6B5", 16},
      {D3DFMT_A8, "D3DFMT_A8", 8},
      {D3DFMT_P8, "D3DFMT_P8", 8},
      {D3DFMT_A8P8, "D3DFMT_A8P8", 16},
      {D3DFMT_A16B16G16R16, "D3DFMT_A16B16G16R16", 64},
      {D3DFMT_D24S8, "D3DFMT_D24S8", 32},
      {D3DFMT_D16, "D3DFMT_D16", 16},
      {D3DFMT_D32F_LOCKABLE, "D3DFMT_D32F_LOCKABLE", 32},
      {D3DFMT_VERTEXDATA, "D3DFMT_VERTEXDATA", 0},
      {D3DFMT_INDEX16, "D3DFMT_INDEX16", 16},
      {D3DFMT_INDEX32, "D3DFMT_INDEX32", 32},
      {D3DFMT_A32B32G32R32F, "D3DFMT_A32B32G32R32F", 128},
      {D3DFMT_CxV8U8, "D3DFMT_CxV8U8", 16},
      {D3DFMT_DXT1, "D3DFMT_DXT1", 0},
      {D3DFMT_DXT4, "D3DFMT_DXT4", 0},
      {D3DFMT_UYVY, "D3DFMT_UYVY", 0},
      {D3DFMT_G8R8_G8B8, "D3DFMT_G8R8_G8B8", 0},
      {D3DFMT_MULTI2_ARGB8, "D3DFMT_MULTI2_ARGB8", 0},
      {19, "UNKNOWN", -1},
      {118, "UNKNOWN", -1},
      {MAKEFOURCC('D', 'X', 'T', '6'), "UNKNOWN", -1},
      {0xFFFFFFFFu, "UNKNOWN", -1},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(NiDX9SystemInfo::GetD3DFormatName(D3DFORMAT(c.format)), c.name) << c.format;
    EXPECT_EQ(NiDX9SystemInfo::GetD3DFormatBits(D3DFORMAT(c.format)), c.bits) << c.format;
  }
}

TEST_F(SystemInfoTest, DepthFormatIndicesAndBits) {
  struct Case {
    uint32_t format;
    uint32_t index, depth, stencil;
  };
  // Index 9 means no depth format. The two floating-point formats have indices of their own, 6 and
  // 7, but report 0 bits, so an index below 9 does not promise a depth above 0.
  const Case cases[] = {
      {D3DFMT_D16_LOCKABLE, 0, 16, 0}, {D3DFMT_D32, 1, 32, 0},          {D3DFMT_D15S1, 2, 15, 1},
      {D3DFMT_D24S8, 3, 24, 8},        {D3DFMT_D24X8, 4, 24, 0},        {D3DFMT_D24X4S4, 5, 24, 4},
      {D3DFMT_D32F_LOCKABLE, 6, 0, 0}, {D3DFMT_D24FS8, 7, 0, 0},        {D3DFMT_D16, 8, 16, 0},
      {D3DFMT_X8R8G8B8, 9, 0, 0},      {D3DFMT_DXT1, 9, 0, 0},          {0xFFFFFFFFu, 9, 0, 0},
  };
  for (const Case& c : cases) {
    // Starting from 99 shows that both outputs are written for every format, also for those that
    // give 0.
    uint32_t depth = 99, stencil = 99;
    NiDX9SystemInfo::GetDepthStencilBits(D3DFORMAT(c.format), depth, stencil);
    EXPECT_EQ(NiDX9SystemInfo::GetDepthFormatIndex(D3DFORMAT(c.format)), c.index) << c.format;
    EXPECT_EQ(depth, c.depth) << c.format;
    EXPECT_EQ(stencil, c.stencil) << c.format;
  }
}

TEST_F(SystemInfoTest, DisplayFormatListHasNoDuplicatesAndReleaseEmptiesIt) {
  dx9test::AddDisplayFormats();
  // R5G6B5 is in the list already; adding it again must neither repeat nor move it.
  NiDX9SystemInfo::AddDisplayFormat(D3DFMT_R5G6B5);
  EXPECT_EQ(NiDX9SystemInfo::GetDisplayFormats(),
            (std::vector<D3DFORMAT>{D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A1R5G5B5, D3DFMT_X1R5G5B5,
                                    D3DFMT_R5G6B5}));
  NiDX9SystemInfo::Release();
  EXPECT_TRUE(NiDX9SystemInfo::GetDisplayFormats().empty());
  // A description built over no display formats has adapters without modes or formats.
  NiDX9SystemInfo* info = NiDX9SystemInfo::Acquire();
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->GetAdapter(0)->GetModes().empty());
  EXPECT_EQ(info->GetAdapter(0)->GetHAL().FindFramebufferFormat(true, 32), 0u);
}

}  // namespace
