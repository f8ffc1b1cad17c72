#include <cstring>
#include <string>

#include "scenegraph/dx9/renderer/NiDX9GPUProgramCache.h"
#include "tests/support/PlatformTempDir.h"
#include "scenegraph/material/NiStandardMaterial.h"
#include "tests/scenegraph/dx9/renderer/DX9RendererFixture.h"

using dx9test::DX9Test;
namespace pt = platform::test;
using dx9test::TheScript;

namespace {

class Direct3DEntryTest : public DX9Test {};

// Three causes are tried in turn: the library cannot be found, its export cannot be found, or
// creation itself fails. All must end alike, with -1, no Direct3D object, no system info and the
// same FAILED line in the debug output.
TEST_F(Direct3DEntryTest, CreateDirect3DFailsWithoutLibraryExportOrObject) {
  const std::function<void()> breaks[] = {
      [] { pt::HideD3D9Library(); },
      [] { pt::HideD3D9Export(); },
      [] { pt::D3D9FailAlways(pt::D3D9Fail::CreateDirect3D); },
  };
  for (const auto& make : breaks) {
    // Releasing first drops any Direct3D object that is already held. With one in place
    // CreateDirect3D returns 0 without creating anything, as the end of this test shows, and the
    // break would go unnoticed.
    NiDX9SystemInfo::Release();
    pt::ClearDebugOutput();
    make();
    EXPECT_EQ(NiDX9Renderer::CreateDirect3D(), -1);
    EXPECT_EQ(NiDX9Renderer::GetDirect3D(), nullptr);
    EXPECT_EQ(NiDX9SystemInfo::Acquire(), nullptr);
    EXPECT_NE(pt::DebugOutput().find("Create D3D9 instance...FAILED\n"), std::string::npos);
    // The loop does not know which break it has just applied, so both ways of undoing one run
    // after each pass. Otherwise one cause would leak into the next, and into the successful
    // creation below.
    pt::D3D9FailAlways(pt::D3D9Fail::CreateDirect3D, false);
    pt::UseInProcessD3D9();
  }
  // Starting from an empty log makes the exact comparison at the end meaningful: two calls to
  // CreateDirect3D leave one SUCCESSFUL line, so the second call reused the object.
  pt::ClearDebugOutput();
  EXPECT_EQ(NiDX9Renderer::CreateDirect3D(), 0);
  IDirect3D9* d3d = NiDX9Renderer::GetDirect3D();
  ASSERT_NE(d3d, nullptr);
  EXPECT_EQ(NiDX9Renderer::CreateDirect3D(), 0);
  EXPECT_EQ(NiDX9Renderer::GetDirect3D(), d3d);
  EXPECT_EQ(pt::DebugOutput(), "Create D3D9 instance...SUCCESSFUL\n");
}

// The caller already holds the creation lock when it asks for the system info. Whatever locking
// Acquire does must be balanced: the count is still 1 and the owner still this thread, so the
// caller's single Unlock brings it to 0.
TEST_F(Direct3DEntryTest, AcquireInsideAHeldLockKeepsTheHold) {
  NiRecursiveLock& lock = NiDX9Renderer::RendererCreationLock();
  lock.Lock();
  NiDX9SystemInfo* info = NiDX9SystemInfo::Acquire();
  EXPECT_NE(info, nullptr);
  EXPECT_EQ(lock.GetCount(), 1u);
  EXPECT_EQ(lock.GetOwner(), NiRecursiveLock::CurrentThreadId());
  EXPECT_EQ(NiDX9SystemInfo::Acquire(), info);
  lock.Unlock();
  EXPECT_EQ(lock.GetCount(), 0u);
}

TEST_F(Direct3DEntryTest, AcquireAfterReleaseRebuilds) {
  ASSERT_NE(NiDX9SystemInfo::Acquire(), nullptr);
  // The call counter is cumulative, so its value is taken as a base and the later check asks for
  // exactly one more enumeration.
  const uint64_t enumerations = pt::D3D9CallCount("IDirect3D9::GetAdapterCount");
  NiDX9SystemInfo::Release();
  EXPECT_EQ(NiDX9Renderer::GetDirect3D(), nullptr);
  // Release has to let go of the underlying COM objects too, not just clear the pointer that
  // GetDirect3D returns.
  EXPECT_TRUE(pt::D3D9LiveObjects().empty());
  // The formats go in before the next Acquire, because that is when the adapters are enumerated
  // and their mode lists built.
  dx9test::AddDisplayFormats();
  NiDX9SystemInfo* again = NiDX9SystemInfo::Acquire();
  ASSERT_NE(again, nullptr);
  EXPECT_NE(NiDX9Renderer::GetDirect3D(), nullptr);
  EXPECT_EQ(pt::D3D9CallCount("IDirect3D9::GetAdapterCount"), enumerations + 1);
  EXPECT_FALSE(again->GetAdapter(0)->GetModes().empty());
}

// The text holds at most 255 bytes plus the terminator, so 300 characters become 255. In UTF-8 the
// Chinese character takes three bytes, which makes 254 + 3 = 257; a plain cut at 255 would keep
// its first byte alone, so the whole character goes and 254 remain. A null pointer clears the
// text.
TEST_F(Direct3DEntryTest, LastErrorTextIsCutOnACharacterBoundary) {
  NiDX9Renderer::SetLastErrorText("Creation failed: Invalid Adapter");
  EXPECT_STREQ(NiDX9Renderer::GetLastErrorText(), "Creation failed: Invalid Adapter");
  NiDX9Renderer::SetLastErrorText(std::string(300, 'x').c_str());
  EXPECT_EQ(std::strlen(NiDX9Renderer::GetLastErrorText()), 255u);
  NiDX9Renderer::SetLastErrorText((std::string(254, 'x') + "中").c_str());
  EXPECT_EQ(std::string(NiDX9Renderer::GetLastErrorText()), std::string(254, 'x'));
  NiDX9Renderer::SetLastErrorText(nullptr);
  EXPECT_STREQ(NiDX9Renderer::GetLastErrorText(), "");
}

class SelectionTest : public DX9Test {};

// The selector sets the device type and one vertex processing choice out of the bits 0x10 (pure),
// 0x20 (software), 0x40 (hardware) and 0x80 (mixed). Selector 0 gives a HAL device with 0x50, pure
// plus hardware. From 7 upwards the tested selectors are refused and leave type and flags as they
// were.
TEST_F(SelectionTest, DeviceSelectors) {
  struct Case {
    uint32_t selector;
    bool accepted;
    D3DDEVTYPE type;
    uint32_t flags;
  };
  // Other behaviour bits (multithreaded, FPU preserve) stay.
  const uint32_t kept = D3DCREATE_MULTITHREADED | D3DCREATE_FPU_PRESERVE;
  const Case cases[] = {
      {0, true, D3DDEVTYPE_HAL, kept | 0x50}, {1, true, D3DDEVTYPE_HAL, kept | 0x40},
      {2, true, D3DDEVTYPE_HAL, kept | 0x80}, {3, true, D3DDEVTYPE_HAL, kept | 0x20},
      {4, true, D3DDEVTYPE_REF, kept | 0x20}, {5, true, D3DDEVTYPE_REF, kept | 0x40},
      {6, true, D3DDEVTYPE_REF, kept | 0x80}, {7, false, D3DDEVTYPE_SW, kept | 0xF0},
      {0xFFFFFFFFu, false, D3DDEVTYPE_SW, kept | 0xF0},
  };
  for (const Case& c : cases) {
    NiDX9Renderer& r = Renderer();
    // The start state is one that no accepted selector produces: a software device with all four
    // processing bits set. Bits that were not cleared would show up in the flags, and a refused
    // selector is recognised by this state surviving.
    NiDX9RendererTestAccess::Select(r, 0, D3DDEVTYPE_SW, D3DFMT_X8R8G8B8);
    NiDX9RendererTestAccess::SetBehavior(r, kept | 0xF0);
    EXPECT_EQ(r.SelectDeviceType(c.selector), c.accepted) << c.selector;
    EXPECT_EQ(r.GetDevType(), c.type) << c.selector;
    EXPECT_EQ(r.GetBehaviorFlags(), c.flags) << c.selector;
  }
}

// Each code has a back buffer format and the display format that goes with it. The display format
// has no alpha, so code 2 pairs A8R8G8B8 with X8R8G8B8. Formats that cannot be scanned out, such
// as A8 or the floating-point ones, have an unknown display format.
TEST_F(SelectionTest, FramebufferCodes) {
  struct Case {
    uint32_t code;
    D3DFORMAT format, display;
  };
  const Case cases[] = {
      {0, D3DFMT_UNKNOWN, D3DFMT_UNKNOWN},
      {1, D3DFMT_R8G8B8, D3DFMT_R8G8B8},
      {2, D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8},
      {3, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8},
      {4, D3DFMT_R5G6B5, D3DFMT_R5G6B5},
      {5, D3DFMT_X1R5G5B5, D3DFMT_X1R5G5B5},
      {6, D3DFMT_A1R5G5B5, D3DFMT_X1R5G5B5},
      {7, D3DFMT_A4R4G4B4, D3DFMT_X4R4G4B4},
      {8, D3DFMT_R3G3B2, D3DFMT_R3G3B2},
      {9, D3DFMT_A8, D3DFMT_UNKNOWN},
      {10, D3DFMT_A8R3G3B2, D3DFMT_UNKNOWN},
      {11, D3DFMT_X4R4G4B4, D3DFMT_X4R4G4B4},
      {12, D3DFMT_R16F, D3DFMT_UNKNOWN},
      {14, D3DFMT_A16B16G16R16F, D3DFMT_UNKNOWN},
      {17, D3DFMT_A32B32G32R32F, D3DFMT_UNKNOWN},
      {18, D3DFMT_UNKNOWN, D3DFMT_UNKNOWN},
      {0xFFFFFFFFu, D3DFMT_UNKNOWN, D3DFMT_UNKNOWN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NiDX9Renderer::FramebufferToD3DFormat(c.code), c.format) << c.code;
    EXPECT_EQ(NiDX9Renderer::FramebufferToDisplayFormat(c.code), c.display) << c.code;
    // Codes 0, 18 and 0xFFFFFFFF all map to the unknown format, so the way back cannot recover
    // them. Only codes with a real format are checked for the round trip.
    if (c.format != D3DFMT_UNKNOWN) {
      EXPECT_EQ(NiDX9Renderer::D3DFormatToFramebufferFormat(c.format), c.code);
    }
  }
  // Formats without a framebuffer code, here a depth format, a compressed one and an undefined
  // value, come back as 0, the same code that stands for the unknown format.
  for (uint32_t other : {uint32_t(D3DFMT_UNKNOWN), uint32_t(D3DFMT_D24S8), uint32_t(D3DFMT_DXT1), 0xFFFFFFFFu}) {
    EXPECT_EQ(NiDX9Renderer::D3DFormatToFramebufferFormat(D3DFORMAT(other)), 0u) << other;
  }
}

TEST_F(SelectionTest, ModesIntervalsAndBitDepths) {
  // The high word chooses the sample type and the low word does not affect it. High words 1 to 15
  // give that number plus one: 0x00040002 gives 5 and 0x000F0000 gives 16. High word 16 would give
  // 17, beyond the largest Direct3D type, so it yields 0. 0x8000 is a case of its own and yields
  // 1, the non-maskable type.
  const std::pair<uint32_t, uint32_t> modes[] = {
      {0, 0}, {1, 0}, {0x0000FFFF, 0}, {0x00010000, 2}, {0x00040002, 5}, {0x000F0000, 16},
      {0x00100000, 0}, {0x80000000, 1}, {0x80000003, 1}, {0xFFFF0000, 0},
  };
  for (const auto& [mode, type] : modes) {
    EXPECT_EQ(uint32_t(NiDX9Renderer::MultiSampleTypeFromMode(mode)), type) << std::hex << mode;
  }
  // Direct3D's intervals are bit values, not counts, so code 3 becomes 4 and code 4 becomes 8.
  // Code 0 means immediate, 0x80000000, and codes past 4 fall back to 0, the default interval.
  const std::pair<uint32_t, uint32_t> intervals[] = {{0, 0x80000000u}, {1, 1}, {2, 2}, {3, 4},
                                                     {4, 8},           {5, 0}, {0xFFFFFFFFu, 0}};
  for (const auto& [code, interval] : intervals) {
    EXPECT_EQ(NiDX9Renderer::PresentIntervalFromCode(code), interval) << code;
  }
  // The first numbers are D3DFORMAT values, many of them at the edge of a run of defined formats.
  // Values with no format behind them, such as 19, 37 and 72, give 0. So does DXT1, which is
  // stored in blocks and not as separate pixels.
  const std::pair<uint32_t, uint32_t> depths[] = {
      {19, 0},  {20, 24},  {21, 32},  {26, 16},  {27, 8},   {36, 64},  {37, 0},   {41, 8},  {52, 8},
      {67, 32}, {70, 16},  {72, 0},   {79, 32},  {83, 32},  {100, 0},  {102, 32}, {110, 64}, {116, 128},
      {117, 16}, {118, 0}, {uint32_t(D3DFMT_DXT1), 0}, {0xFFFFFFFFu, 0},
  };
  for (const auto& [format, bits] : depths) {
    EXPECT_EQ(NiDX9Renderer::GetFormatBitDepth(D3DFORMAT(format)), bits) << format;
  }
}

class PresentParamsTest : public DX9Test {
protected:
  // The defaults ask for a plain 640 by 480 window with one back buffer, an unspecified depth
  // format and interval code 1. A test changes just the members it is about, so a difference in
  // the result can be traced to them.
  struct Request {
    uint32_t width = 640, height = 480, useFlags = 0, fbMode = 0, fbFormat = 0;
    D3DFORMAT depth = D3DFMT_UNKNOWN;
    uint32_t backBuffers = 1, swap = 0, refresh = 0, interval = 1;
  };
  // Fixes the starting point for a request: adapter 0, a HAL device and a 32-bit X8R8G8B8 display.
  // The last error and the debug output are emptied before the call, so whatever a test reads
  // afterwards was left by this one request.
  bool Init(const Request& q, D3DPRESENT_PARAMETERS& pp) {
    NiDX9Renderer& r = Renderer();
    NiDX9RendererTestAccess::Select(r, 0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8);
    NiDX9Renderer::SetLastErrorText(nullptr);
    pt::ClearDebugOutput();
    return r.InitPresentParams(window_, q.width, q.height, q.useFlags, q.fbMode, q.fbFormat, q.depth, q.backBuffers,
                               q.swap, q.refresh, q.interval, pp);
  }
};

TEST_F(PresentParamsTest, WindowedDefaults) {
  D3DPRESENT_PARAMETERS pp{};
  Request q;
  // The lockable mode is asked for so that its flag can be seen in the result. Multisampling stays
  // off, as the type and quality checks below confirm.
  q.fbMode = NiDX9Renderer::FBMODE_LOCKABLE;
  ASSERT_TRUE(Init(q, pp));
  EXPECT_EQ(pp.BackBufferWidth, 640u);
  EXPECT_EQ(pp.BackBufferHeight, 480u);
  EXPECT_EQ(pp.BackBufferFormat, D3DFMT_X8R8G8B8);
  EXPECT_EQ(pp.AutoDepthStencilFormat, D3DFMT_D24X8);
  EXPECT_TRUE(pp.EnableAutoDepthStencil);
  EXPECT_TRUE(pp.Windowed);
  EXPECT_EQ(pp.Flags, D3DPRESENTFLAG_LOCKABLE_BACKBUFFER);
  EXPECT_EQ(pp.MultiSampleType, D3DMULTISAMPLE_NONE);
  EXPECT_EQ(pp.MultiSampleQuality, 0u);
  EXPECT_EQ(pp.SwapEffect, D3DSWAPEFFECT_DISCARD);
  EXPECT_EQ(pp.hDeviceWindow, window_);
  EXPECT_EQ(pp.FullScreen_RefreshRateInHz, 0u);
  EXPECT_EQ(pp.PresentationInterval, D3DPRESENT_INTERVAL_ONE);
  EXPECT_STREQ(NiDX9Renderer::GetLastErrorText(), "");
  // The game's parameters give a device the stand-in creates.
  IDirect3DDevice9* device = nullptr;
  // Passing the filled structure on to CreateDevice checks that the members are acceptable
  // together, which comparing them one by one cannot show.
  EXPECT_EQ(NiDX9Renderer::GetDirect3D()->CreateDevice(0, D3DDEVTYPE_HAL, window_,
                                                      D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device),
            D3D_OK);
  // EXPECT_EQ lets the test run on after a failed creation, so the pointer can still be null here.
  if (device) device->Release();
}

// The use flags are bits: 0x01 leaves depth handling to the caller, 0x04 asks for full screen,
// 0x08 for stencil and 0x10 for 16 bits. A row that sets 0x14 therefore wants a 16-bit full-screen
// mode and gets R5G6B5 with D16.
TEST_F(PresentParamsTest, ValuesMappedFromTheRequest) {
  struct Case {
    const char* what;
    Request q;
    D3DFORMAT format, depth;
    uint32_t backBuffers, swap, interval, refresh;
    BOOL autoDepth;
  };
  // Builds a request from the defaults plus a small edit, so that each row spells out just what
  // differs from a plain window.
  auto req = [](auto edit) {
    Request q;
    edit(q);
    return q;
  };
  // Back buffer counts are held to 1 to 3, so 0 becomes 1 and 5 becomes 3. Swap codes 1, 2 and 3
  // are discard, flip and copy; 9 falls back to discard, and so does flip with multisampling,
  // which Direct3D 9 allows with discard alone. The same interval code can differ by mode: 2 turns
  // immediate in a window but stays two in full screen, and the unknown 77 becomes the default in
  // a window and one in full screen. A refresh rate is dropped in a window and matched to the
  // closest in full screen, 72 to 75.
  const Case cases[] = {
      {"stencil wanted", req([](Request& q) { q.useFlags = 0x08; }), D3DFMT_X8R8G8B8, D3DFMT_D24S8, 1, 1, 1, 0, TRUE},
      {"own depth format", req([](Request& q) { q.depth = D3DFMT_D16; }), D3DFMT_X8R8G8B8, D3DFMT_D16, 1, 1, 1, 0,
       TRUE},
      {"manual depth", req([](Request& q) { q.useFlags = 0x01; }), D3DFMT_X8R8G8B8, D3DFMT_D24X8, 1, 1, 1, 0, FALSE},
      {"five back buffers", req([](Request& q) { q.backBuffers = 5; }), D3DFMT_X8R8G8B8, D3DFMT_D24X8, 3, 1, 1, 0,
       TRUE},
      {"no back buffer", req([](Request& q) { q.backBuffers = 0; }), D3DFMT_X8R8G8B8, D3DFMT_D24X8, 1, 1, 1, 0, TRUE},
      {"two back buffers", req([](Request& q) { q.backBuffers = 2; }), D3DFMT_X8R8G8B8, D3DFMT_D24X8, 2, 1, 1, 0,
       TRUE},
      {"flip", req([](Request& q) { q.swap = 2; }), D3DFMT_X8R8G8B8, D3DFMT_D24X8, 1, 2, 1, 0, TRUE},
      {"copy", req([](Request& q) { q.swap = 3; }), D3DFMT_X8R8G8B8, D3DFMT_D24X8, 1, 3, 1, 0, TRUE},
      {"unknown swap", req([](Request& q) { q.swap = 9; }), D3DFMT_X8R8G8B8, D3DFMT_D24X8, 1, 1, 1, 0, TRUE},
      {"multisampled flip", req([](Request& q) { q.swap = 2, q.fbMode = 0x00010000; }), D3DFMT_X8R8G8B8,
       D3DFMT_D24X8, 1, 1, 1, 0, TRUE},
      {"windowed interval two", req([](Request& q) { q.interval = 2; }), D3DFMT_X8R8G8B8, D3DFMT_D24X8, 1, 1,
       D3DPRESENT_INTERVAL_IMMEDIATE, 0, TRUE},
      {"windowed immediate", req([](Request& q) { q.interval = 0; }), D3DFMT_X8R8G8B8, D3DFMT_D24X8, 1, 1,
       D3DPRESENT_INTERVAL_IMMEDIATE, 0, TRUE},
      {"windowed unknown interval", req([](Request& q) { q.interval = 77; }), D3DFMT_X8R8G8B8, D3DFMT_D24X8, 1, 1,
       D3DPRESENT_INTERVAL_DEFAULT, 0, TRUE},
      {"windowed refresh dropped", req([](Request& q) { q.refresh = 75; }), D3DFMT_X8R8G8B8, D3DFMT_D24X8, 1, 1, 1,
       0, TRUE},
      {"full screen 16 bits", req([](Request& q) { q.useFlags = 0x14, q.width = 1024, q.height = 768; }),
       D3DFMT_R5G6B5, D3DFMT_D16, 1, 1, 1, 0, TRUE},
      {"full screen closest rate", req([](Request& q) { q.useFlags = 0x04, q.width = 1024, q.height = 768, q.refresh = 72; }),
       D3DFMT_X8R8G8B8, D3DFMT_D24X8, 1, 1, 1, 75, TRUE},
      {"full screen interval two", req([](Request& q) { q.useFlags = 0x04, q.interval = 2, q.refresh = 60; }),
       D3DFMT_X8R8G8B8, D3DFMT_D24X8, 1, 1, D3DPRESENT_INTERVAL_TWO, 60, TRUE},
      {"full screen unknown interval", req([](Request& q) { q.useFlags = 0x04, q.interval = 77; }), D3DFMT_X8R8G8B8,
       D3DFMT_D24X8, 1, 1, D3DPRESENT_INTERVAL_ONE, 0, TRUE},
  };
  for (const Case& c : cases) {
    D3DPRESENT_PARAMETERS pp{};
    ASSERT_TRUE(Init(c.q, pp)) << c.what << ": " << NiDX9Renderer::GetLastErrorText();
    EXPECT_EQ(pp.BackBufferFormat, c.format) << c.what;
    EXPECT_EQ(pp.AutoDepthStencilFormat, c.depth) << c.what;
    EXPECT_EQ(pp.BackBufferCount, c.backBuffers) << c.what;
    EXPECT_EQ(uint32_t(pp.SwapEffect), c.swap) << c.what;
    EXPECT_EQ(pp.PresentationInterval, c.interval) << c.what;
    EXPECT_EQ(pp.FullScreen_RefreshRateInHz, c.refresh) << c.what;
    EXPECT_EQ(pp.EnableAutoDepthStencil, c.autoDepth) << c.what;
    // Windowed is worked out from the request's full-screen bit, so the table needs no column for
    // it.
    EXPECT_EQ(pp.Windowed, (c.q.useFlags & 0x04) ? FALSE : TRUE) << c.what;
  }
  // The closest-rate request is run once more on its own, because Init empties the debug output on
  // each call and the table loop does not look at the message.
  Request rate;
  rate.useFlags = 0x04, rate.width = 1024, rate.height = 768, rate.refresh = 72;
  D3DPRESENT_PARAMETERS pp{};
  ASSERT_TRUE(Init(rate, pp));
  EXPECT_EQ(pt::DebugOutput(),
            "NiDX9Renderer::Initialize> Could not match requested fullscreen refresh rate - using closest\n");
}

// The low word of the mode is the wanted quality, which must stay below the number of levels the
// device reports. 0x00040002 asks for five samples at quality 2; with 2 levels the highest valid
// quality is 1, so 1 is used. Quality 7 with a single level becomes 0.
TEST_F(PresentParamsTest, MultisampleQualityFollowsTheDevice) {
  UseScriptedDirect3D();
  struct Case {
    uint32_t mode;
    DWORD levels;  // of 5 samples; 0xFFFF: the type is refused
    D3DMULTISAMPLE_TYPE type;
    DWORD quality;
  };
  const Case cases[] = {
      {0x00040002, 2, D3DMULTISAMPLE_5_SAMPLES, 1},       {0x00040001, 2, D3DMULTISAMPLE_5_SAMPLES, 1},
      {0x00040000, 2, D3DMULTISAMPLE_5_SAMPLES, 0},       {0x00040007, 1, D3DMULTISAMPLE_5_SAMPLES, 0},
      {0x00040002, 0, D3DMULTISAMPLE_5_SAMPLES, 0},  // no level reported: the lowest, not 0xFFFFFFFF
      {0x00040002, 0xFFFF, D3DMULTISAMPLE_NONE, 0},  // refused: no samples, and no quality either
  };
  for (const Case& c : cases) {
    TheScript().multisampleLevels.clear();
    if (c.levels != 0xFFFF) TheScript().multisampleLevels[D3DMULTISAMPLE_5_SAMPLES] = c.levels;
    else TheScript().multisampleLevels[D3DMULTISAMPLE_16_SAMPLES] = 1;
    D3DPRESENT_PARAMETERS pp{};
    Request q;
    q.fbMode = c.mode;
    // Flip is requested in each case, yet discard is expected throughout. That includes the
    // refused mode, so the swap effect follows the requested multisampling and not the type that
    // is finally granted.
    q.swap = 2;
    ASSERT_TRUE(Init(q, pp)) << std::hex << c.mode;
    EXPECT_EQ(pp.MultiSampleType, c.type) << std::hex << c.mode << " " << c.levels;
    EXPECT_EQ(pp.MultiSampleQuality, c.quality) << std::hex << c.mode << " " << c.levels;
    EXPECT_EQ(pp.SwapEffect, D3DSWAPEFFECT_DISCARD);
    EXPECT_EQ(pp.Flags, 0u);
    // Losing the samples is not an error: Init still succeeds, and the debug line is the sign that
    // the request was reduced. It must appear for the refused type and stay away when just the
    // quality was lowered.
    const bool refused = pt::DebugOutput().find("Could not support requested antialiasing mode - disabling") !=
                         std::string::npos;
    EXPECT_EQ(refused, c.levels == 0xFFFF) << std::hex << c.mode;
  }
}

// A refused request returns false and leaves two texts: a short one for the caller to show and a
// debug line with more context. The 16-bit request fails here because a window has to go with the
// 32-bit display that Init selects, whereas the same bit succeeds in full screen.
TEST_F(PresentParamsTest, RefusalsLeaveTheirText) {
  struct Case {
    const char* what;
    uint32_t useFlags, width, height;
    const char* error;
    const char* debug;
  };
  const Case cases[] = {
      {"no 16-bit window", 0x10, 640, 480, "Creation failed: Could not find desired framebuffer format",
       "NiDX9Renderer::Initialize> No matching framebuffer format available\n"},
      {"no such full-screen size", 0x04, 1000, 700, "Creation failed: Could not match desired fullscreen mode",
       "NiDX9Renderer::Initialize> Could not find matching fullscreen display mode\n"},
  };
  for (const Case& c : cases) {
    D3DPRESENT_PARAMETERS pp{};
    Request q;
    q.useFlags = c.useFlags, q.width = c.width, q.height = c.height;
    EXPECT_FALSE(Init(q, pp)) << c.what;
    EXPECT_STREQ(NiDX9Renderer::GetLastErrorText(), c.error) << c.what;
    EXPECT_EQ(pt::DebugOutput(), c.debug) << c.what;
  }
}

TEST_F(PresentParamsTest, NoDepthFormatIsARefusal) {
  UseScriptedDirect3D();
  // The entry names the back buffer format the default request ends up with, so the format search
  // still succeeds and the refusal comes from the depth step after it.
  TheScript().noDepthMatch = {D3DFMT_X8R8G8B8};
  D3DPRESENT_PARAMETERS pp{};
  EXPECT_FALSE(Init(Request{}, pp));
  EXPECT_STREQ(NiDX9Renderer::GetLastErrorText(), "Creation failed: Could not find desired depth/stencil format");
  EXPECT_EQ(pt::DebugOutput(), "NiDX9Renderer::Initialize> No matching depth/stencil format available\n");
}

class DeviceCapsTest : public DX9Test {
protected:
  // Rebuilds everything on another device profile. The renderer, the devices and the system info
  // go first, so nothing made under the previous profile is left when the new one is chosen. The
  // edit then adjusts that profile's caps before a device exists to report them; a null edit
  // leaves them alone. A reference from an earlier call must not be used after the next one.
  NiDX9Renderer& Fresh(const char* profile, std::function<void(D3DCAPS9&)> edit, DWORD behavior) {
    renderer_ = nullptr;
    for (IDirect3DDevice9* d : devices_) d->Release();
    devices_.clear();
    NiDX9SystemInfo::Release();
    dx9test::AddDisplayFormats();
    EXPECT_TRUE(pt::UseD3D9Profile(profile));
    pt::EditD3D9Caps(std::move(edit));
    return RendererWithDevice(behavior);
  }
};

TEST_F(DeviceCapsTest, CapabilityValuesPerDevice) {
  const DWORD hw = D3DCREATE_HARDWARE_VERTEXPROCESSING;
  auto twoMatrices = [](D3DCAPS9& c) { c.MaxVertexBlendMatrices = 2; };
  struct Case {
    const char* profile;
    std::function<void(D3DCAPS9&)> edit;
    DWORD behavior;
    uint32_t flags, matrices, samplers, projected;
  };
  // In the flags, 8 or 4 depends on the profile, and 2 goes with four blend matrices. Limiting the
  // hardware to two matrices clears the 2 unless vertex processing is purely in software; a mixed
  // device counts as hardware here. The projected value 259 is 256 + 3, Direct3D's projected flag
  // with three coordinates, and becomes 2, two coordinates, when the device cannot project.
  const Case cases[] = {
      {"sm3", nullptr, hw, 8 | 2, 4, 16, 259},
      {"nonpow2conditional", nullptr, hw, 4 | 2, 4, 16, 259},
      {"sm2", nullptr, hw, 0 | 2, 4, 16, 259},
      {"sm1", nullptr, hw, 0 | 2, 4, 8, 259},  // below pixel shader 2.0: the blend stages
      {"sm3", twoMatrices, hw, 8, 2, 16, 259},
      {"sm3", twoMatrices, D3DCREATE_SOFTWARE_VERTEXPROCESSING, 8 | 2, 4, 16, 259},
      {"sm3", twoMatrices, D3DCREATE_MIXED_VERTEXPROCESSING, 8, 2, 16, 259},
      {"sm3", [](D3DCAPS9& c) { c.TextureCaps &= ~D3DPTEXTURECAPS_PROJECTED; }, hw, 8 | 2, 4, 16, 2},
  };
  for (const Case& c : cases) {
    NiDX9Renderer& r = Fresh(c.profile, c.edit, c.behavior);
    ASSERT_TRUE(r.InitDeviceCaps()) << c.profile;
    EXPECT_EQ(r.GetFlags(), c.flags) << c.profile << " " << c.behavior;
    EXPECT_EQ(r.GetMaxVertexBlendMatrices(), c.matrices) << c.profile << " " << c.behavior;
    // This getter and the three after it are static, so they describe the renderer whose
    // InitDeviceCaps ran last. They have to be read before the next pass replaces the device.
    EXPECT_EQ(NiDX9Renderer::GetMaxSamplers(), c.samplers) << c.profile;
    EXPECT_EQ(NiDX9Renderer::GetProjectedTextureFlags(), c.projected) << c.profile;
    EXPECT_EQ(NiDX9Renderer::GetMaxTextureBlendStages(), r.GetDeviceCaps().MaxTextureBlendStages);
    EXPECT_EQ(NiDX9Renderer::GetMaxSimultaneousTextures(), r.GetDeviceCaps().MaxSimultaneousTextures);
    // Mixed and software devices can both process vertices in software, but switching between the
    // two ways is possible on a mixed device alone.
    EXPECT_EQ(r.GetSWVertexCapable(), c.behavior != hw) << c.behavior;
    EXPECT_EQ(r.GetSWVertexSwitchable(), c.behavior == D3DCREATE_MIXED_VERTEXPROCESSING);
  }
}

TEST_F(DeviceCapsTest, FeatureValuesAndShaderVersions) {
  NiDX9Renderer& sm3 = Fresh("sm3", nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING);
  ASSERT_TRUE(sm3.InitDeviceCaps());
  EXPECT_TRUE(sm3.GetMipmapCubeMaps());
  EXPECT_TRUE(sm3.GetDynamicTexturesCapable());
  EXPECT_TRUE(sm3.GetIndependentBufferBitDepths());
  EXPECT_TRUE(sm3.GetPostPixelShaderBlending());
  EXPECT_EQ(sm3.GetMaxBuffersPerRenderTargetGroup(), 1u);
  EXPECT_EQ(sm3.GetMaxStreams(), 16u);
  EXPECT_EQ(sm3.GetPixelShaderVersion(), D3DPS_VERSION(3, 0));
  EXPECT_EQ(sm3.GetVertexShaderVersion(), D3DVS_VERSION(3, 0));
  // Rows are the shader kind, pixel then vertex, and columns the version asked for. Columns 0 and
  // 2 give the device's 3.0, while column 1 gives version 0.0, which is the bare tag 0xFFFF0000 or
  // 0xFFFE0000. The third kind has no version of its own and answers 0xFFFE0000 throughout.
  const uint32_t expected[3][3] = {{D3DPS_VERSION(3, 0), 0xFFFF0000u, D3DPS_VERSION(3, 0)},
                                   {D3DVS_VERSION(3, 0), 0xFFFE0000u, D3DVS_VERSION(3, 0)},
                                   {0xFFFE0000u, 0xFFFE0000u, 0xFFFE0000u}};
  for (uint32_t kind = 0; kind < 3; ++kind) {
    for (uint32_t which = 0; which < 3; ++which) EXPECT_EQ(sm3.GetShaderVersion(kind, which), expected[kind][which]);
  }
  // Past the third kind the answer is 0, without even a tag. The kind count is 2, so it covers
  // pixel and vertex shaders and leaves out the third row above.
  EXPECT_EQ(sm3.GetShaderVersion(3, 0), 0u);
  EXPECT_EQ(sm3.GetShaderVersionKindCount(), 2u);
  const NiDX9Renderer::FilterClampTables& tables = NiDX9Renderer::GetFilterClampTables();
  // This entry treats the two axes differently, so a table with U and V exchanged would fail here.
  EXPECT_EQ(tables.m_akClamp[1].m_uiAddressU, uint32_t(D3DTADDRESS_CLAMP));
  EXPECT_EQ(tables.m_akClamp[1].m_uiAddressV, uint32_t(D3DTADDRESS_WRAP));
  EXPECT_EQ(tables.m_akFilter[4].m_uiMip, uint32_t(D3DTEXF_LINEAR));
  EXPECT_EQ(tables.m_akFilter[5].m_uiMin, uint32_t(D3DTEXF_LINEAR));

  // Each profile turns round one or two of the values just checked on sm3, which shows that they
  // are read from the device and are not constants.
  const std::pair<const char*, std::function<bool(const NiDX9Renderer&)>> features[] = {
      {"nodynamictextures", [](const NiDX9Renderer& r) { return !r.GetDynamicTexturesCapable(); }},
      {"nomipcube", [](const NiDX9Renderer& r) { return !r.GetMipmapCubeMaps(); }},
      {"mrt4", [](const NiDX9Renderer& r) { return r.GetMaxBuffersPerRenderTargetGroup() == 4; }},
      {"sm2", [](const NiDX9Renderer& r) { return !r.GetIndependentBufferBitDepths() && !r.GetPostPixelShaderBlending(); }},
  };
  for (const auto& [profile, holds] : features) {
    NiDX9Renderer& r = Fresh(profile, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING);
    ASSERT_TRUE(r.InitDeviceCaps()) << profile;
    EXPECT_TRUE(holds(r)) << profile;
  }
}

// Two textures in one pass need both two blend stages and two simultaneous textures, so a 1 in
// either cap is enough for a refusal.
TEST_F(DeviceCapsTest, RefusedDevices) {
  const std::function<void(D3DCAPS9&)> edits[] = {
      [](D3DCAPS9& c) { c.MaxTextureBlendStages = 1; },
      [](D3DCAPS9& c) { c.MaxSimultaneousTextures = 1; },
  };
  for (const auto& edit : edits) {
    NiDX9Renderer& r = Fresh("sm3", edit, D3DCREATE_HARDWARE_VERTEXPROCESSING);
    NiDX9Renderer::SetLastErrorText(nullptr);
    pt::ClearDebugOutput();
    EXPECT_FALSE(r.InitDeviceCaps());
    EXPECT_STREQ(NiDX9Renderer::GetLastErrorText(),
                 "Creation failed: Device does not support single-pass multi-texture");
    EXPECT_EQ(pt::DebugOutput(),
              "NiDX9Renderer::Initialize> Device does not support single-pass multi-texture - FAILING\n");
  }
  // A renderer without a device cannot ask for caps at all. Its own message must replace the
  // multi-texture one still held from the loop.
  renderer_ = new NiDX9Renderer;  // no device
  EXPECT_FALSE(renderer_->InitDeviceCaps());
  EXPECT_STREQ(NiDX9Renderer::GetLastErrorText(), "Creation failed: Could not query device caps");
}

class DriverTextTest : public DX9Test {};

TEST_F(DriverTextTest, BehaviourTexts) {
  // PURE has no space in front while the other words bring their own, which is why 0x44 starts
  // with a space. The words come in a fixed order and not in bit order: 0x20 (SWVP) is last, after
  // 0x80 (MIXVP). Bit 0x02, FPU preserve, has no word, so alone it gives an empty text.
  const std::pair<uint32_t, const char*> cases[] = {
      {0, ""},
      {0x50, "PURE HWVP"},
      {0x44, " MT HWVP"},
      {0x80, " MIXVP"},
      {0x24, " MT SWVP"},
      {0xF6, "PURE MT HWVP MIXVP SWVP"},
      {0x02, ""},
  };
  for (const auto& [flags, text] : cases) {
    NiDX9RendererTestAccess::SetBehavior(Renderer(), flags);
    EXPECT_STREQ(Renderer().GetBehaviorText(), text) << flags;
  }
}

TEST_F(DriverTextTest, DriverInfo) {
  struct Case {
    uint32_t type, flags;
    const char* text;
  };
  // The text is the adapter's description followed by the device type, a dash and the behaviour
  // text, whose leading space explains "REF- SWVP". A type without a name shows question marks.
  // They are written with backslashes because two question marks and a dash form a trigraph, which
  // would turn into a tilde.
  const Case cases[] = {
      {D3DDEVTYPE_HAL, 0x50, "Stand-in Direct3D 9 Adapter (Shader Model 3.0) (HAL-PURE HWVP)"},
      {D3DDEVTYPE_REF, 0x20, "Stand-in Direct3D 9 Adapter (Shader Model 3.0) (REF- SWVP)"},
      {D3DDEVTYPE_SW, 0x84, "Stand-in Direct3D 9 Adapter (Shader Model 3.0) (SW- MT MIXVP)"},
      {D3DDEVTYPE_NULLREF, 0x40, "Stand-in Direct3D 9 Adapter (Shader Model 3.0) (?\?\?- HWVP)"},
  };
  for (const Case& c : cases) {
    NiDX9RendererTestAccess::Select(Renderer(), 0, D3DDEVTYPE(c.type), D3DFMT_X8R8G8B8);
    NiDX9RendererTestAccess::SetBehavior(Renderer(), c.flags);
    EXPECT_STREQ(Renderer().GetDriverInfo(), c.text) << c.type;
  }
}

// A 600-character description fills the whole text: 511 characters and the terminator, with no
// room left for type and behaviour. Adapter 3 does not exist, so its text is empty and not the
// long one from the call before.
TEST_F(DriverTextTest, LongDescriptionsAreCutAndUnknownAdaptersGiveNothing) {
  pt::SetD3D9AdapterIdentity(0, std::string(600, 'D'), 0x10DE, 0x0622, GUID{});
  NiDX9RendererTestAccess::Select(Renderer(), 0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8);
  NiDX9RendererTestAccess::SetBehavior(Renderer(), 0x40);
  const std::string text = Renderer().GetDriverInfo();
  EXPECT_EQ(text, std::string(511, 'D'));
  NiDX9RendererTestAccess::Select(Renderer(), 3, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8);
  EXPECT_STREQ(Renderer().GetDriverInfo(), "");
  pt::ClearD3D9ValidationLog();
}

TEST_F(DriverTextTest, AFailedIdentifierGivesAnEmptyText) {
  UseScriptedDirect3D();
  NiDX9RendererTestAccess::Select(Renderer(), 0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8);
  // A successful call comes first, so the empty text afterwards proves that a failure clears the
  // result and does not hand out the previous description.
  EXPECT_NE(std::string(Renderer().GetDriverInfo()), "");
  TheScript().failIdentifier = true;
  EXPECT_STREQ(Renderer().GetDriverInfo(), "");
}

class ShaderProfileTest : public DeviceCapsTest {
protected:
  // Type 0 is the vertex cache and 1 the pixel cache. The cast is unchecked, so it holds for
  // materials whose caches were registered by this renderer; a null cache stays null.
  static NiDX9GPUProgramCache* Cache(NiFragmentMaterial* m, uint32_t type) {
    return static_cast<NiDX9GPUProgramCache*>(m->GetProgramCache(type));
  }
};

TEST_F(ShaderProfileTest, CachesForTheBestProfiles) {
  struct Case {
    const char* profile;
    std::function<void(D3DCAPS9&)> edit;
    const char* vertex;
    const char* pixel;
  };
  // Lowers the pixel shader to 2.0 but with 32 temporary registers and 512 instruction slots, the
  // extended limits that ps_2_b needs. The vertex caps are not touched, yet the expected vertex
  // profile drops from vs_3_0 to vs_2_a, so the two profiles are chosen as a pair.
  auto ps2b = [](D3DCAPS9& c) {
    c.PixelShaderVersion = D3DPS_VERSION(2, 0);
    c.PS20Caps = {0, 0, 32, 0, 512};
  };
  const Case cases[] = {
      {"sm3", nullptr, "vs_3_0", "ps_3_0"},
      {"sm3", ps2b, "vs_2_a", "ps_2_b"},
      {"sm2", nullptr, "vs_2_0", "ps_2_0"},
      {"sm1", nullptr, "vs_1_1", "ps_1_4"},
  };
  for (const Case& c : cases) {
    NiDX9Renderer& r = Fresh(c.profile, c.edit, D3DCREATE_HARDWARE_VERTEXPROCESSING);
    NiStandardMaterial* material = r.GetStandardMaterial();
    r.RegisterShaderProfiles(material, true, false, false, false, "C:\\Programs");
    NiDX9GPUProgramCache* vertex = Cache(material, 0);
    NiDX9GPUProgramCache* pixel = Cache(material, 1);
    ASSERT_TRUE(vertex && pixel) << c.profile;
    EXPECT_STREQ(vertex->GetProfile(), c.vertex) << c.profile;
    EXPECT_STREQ(pixel->GetProfile(), c.pixel) << c.profile;
    EXPECT_EQ(vertex->GetProgramType(), 0u);
    EXPECT_EQ(pixel->GetProgramType(), 1u);
    // The version packs two numbers, one in each 16-bit half. For vertex programs it is 16 and 1,
    // or 1048577, and for pixel programs 26 and 1, or 1703937.
    EXPECT_EQ(vertex->GetProgramVersion(), (16u << 16) + 1);
    EXPECT_EQ(pixel->GetProgramVersion(), (26u << 16) + 1);
    EXPECT_STREQ(vertex->GetMaterialName(), "NiStandardMaterial");
    EXPECT_STREQ(pixel->GetDirectory(), "C:\\Programs");
    EXPECT_EQ(material->GetProgramCache(2), nullptr);
  }
  // Type 2 gets no cache, but the material still reports a version for it. With nothing in the
  // high half, that version is just 1.
  EXPECT_EQ(renderer_->GetStandardMaterial()->GetProgramVersion(2), 1u);
}

TEST_F(ShaderProfileTest, SwitchesArriveInTheCachesOrder) {
  TempDir dir;
  NiDX9Renderer& r = Fresh("sm3", nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING);
  NiStandardMaterial* material = r.GetStandardMaterial();
  // Files of both caches, so that a cache told to load now is loaded.
  r.RegisterShaderProfiles(material, false, false, false, false, dir.path().c_str());
  // Saving needs caches that exist, which is why the material was registered once with all
  // switches off before the loop.
  ASSERT_TRUE(Cache(material, 0)->Save() && Cache(material, 1)->Save());
  // (auto-save, write-source, load-now, locked) in; (auto-save, write-source, locked, load-now) kept.
  struct Case {
    bool a, b, c, d;
  };
  // One switch is on at a time, so two that were exchanged on the way would show up in the wrong
  // getter.
  const Case cases[] = {{true, false, false, false}, {false, true, false, false},
                        {false, false, true, false}, {false, false, false, true}};
  for (const Case& k : cases) {
    r.RegisterShaderProfiles(material, k.a, k.b, k.c, k.d, dir.path().c_str());
    for (uint32_t type : {0u, 1u}) {
      // The cache is looked up again after each registration, since a pointer from an earlier pass
      // may no longer be the one the material uses.
      NiDX9GPUProgramCache* cache = Cache(material, type);
      ASSERT_NE(cache, nullptr);
      EXPECT_EQ(cache->GetAutoSave(), k.a);
      EXPECT_EQ(cache->GetWriteSource(), k.b);
      EXPECT_EQ(cache->GetLoaded(), k.c);
      EXPECT_EQ(cache->GetLocked(), k.d);
    }
  }
  // A null directory is the materials' program folder.
  NiMaterial::SetProgramDirectory("C:\\Shaders");
  r.RegisterShaderProfiles(material, false, false, false, false, nullptr);
  EXPECT_STREQ(Cache(material, 0)->GetDirectory(), NiMaterial::GetProgramDirectory());
  // The file name joins material, profile and a DX9 suffix, so caches for different profiles can
  // share one folder.
  EXPECT_STREQ(Cache(material, 0)->GetPath(), "C:\\Shaders\\NiStandardMaterial_vs_3_0_DX9.cache");
  // The program folder is static and would carry over into later tests, so it is reset.
  NiMaterial::SetProgramDirectory(nullptr);
}

// Either version being 0 is enough to leave out both caches, even though the other kind of shader
// is fully supported. The switches are all on to show that none of them forces a cache into being.
TEST_F(ShaderProfileTest, NoProfileNoCaches) {
  const std::function<void(D3DCAPS9&)> edits[] = {
      [](D3DCAPS9& c) { c.VertexShaderVersion = 0; },
      [](D3DCAPS9& c) { c.PixelShaderVersion = 0; },
  };
  for (const auto& edit : edits) {
    NiDX9Renderer& r = Fresh("sm3", edit, D3DCREATE_HARDWARE_VERTEXPROCESSING);
    r.RegisterShaderProfiles(r.GetStandardMaterial(), true, true, true, true, nullptr);
    EXPECT_EQ(r.GetStandardMaterial()->GetProgramCache(0), nullptr);
    EXPECT_EQ(r.GetStandardMaterial()->GetProgramCache(1), nullptr);
  }
}

// A search takes the display format, the colour format, and the depth and stencil bits: 32 with 8
// gives D24S8, 16 with 0 gives D16. Repeating a search must return the same pointer, so callers
// can compare descriptors by address. A null colour format, or a display format that has no match,
// gives null.
TEST_F(ShaderProfileTest, DepthStencilDescriptorsAreCachedPerFormat) {
  NiDX9Renderer& r = Fresh("sm3", nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING);
  NiPixelFormatDesc colour = *NiDX9Renderer::GetTextureFormatTemplate(NiDX9Renderer::TEX_RGB888);
  const NiPixelFormatDesc* depth = NiDX9RendererTestAccess::FindDepthStencil(r, D3DFMT_X8R8G8B8, &colour, 32, 8);
  ASSERT_NE(depth, nullptr);
  EXPECT_EQ(depth->GetDeviceFormat(), int32_t(D3DFMT_D24S8));
  EXPECT_EQ(depth->GetFormat(), NiPixelFormatDesc::FORMAT_DEPTH_STENCIL);
  EXPECT_EQ(depth->GetBitsPerPixel(), 32);
  EXPECT_EQ(NiDX9RendererTestAccess::FindDepthStencil(r, D3DFMT_X8R8G8B8, &colour, 32, 8), depth);
  const NiPixelFormatDesc* sixteen = NiDX9RendererTestAccess::FindDepthStencil(r, D3DFMT_X8R8G8B8, &colour, 16, 0);
  ASSERT_NE(sixteen, nullptr);
  EXPECT_EQ(sixteen->GetDeviceFormat(), int32_t(D3DFMT_D16));
  EXPECT_EQ(NiDX9RendererTestAccess::FindDepthStencil(r, D3DFMT_X8R8G8B8, nullptr, 32, 8), nullptr);
  EXPECT_EQ(NiDX9RendererTestAccess::FindDepthStencil(r, D3DFMT_X1R5G5B5, &colour, 32, 8), nullptr);
  // Without a default render-target group there is no back buffer to match.
  EXPECT_EQ(r.FindClosestDepthStencilFormat(&colour), nullptr);
}

}  // namespace

#include "scenegraph/dx9/renderer/NiShaderTimeController.h"

namespace {

// The overrides add no behaviour, so what the test reads is the key range of the base class
// itself.
class ProbeShaderController : public NiShaderTimeController {
public:
  void Update(float) override {}
  bool HasValidTarget() const override { return true; }
};

// The range runs from the lowest to the highest finite float, so it cuts off no key time. The bits
// are compared because they are exact: 0xFF7FFFFF is minus the largest float and 0x7F7FFFFF the
// largest.
TEST(ShaderTimeController, NoKeyRangeLimitsIt) {
  ProbeShaderController controller;
  uint32_t lo = 0;
  uint32_t hi = 0;
  const float begin = controller.GetBeginKeyTime();
  const float end = controller.GetEndKeyTime();
  std::memcpy(&lo, &begin, 4);
  std::memcpy(&hi, &end, 4);
  EXPECT_EQ(lo, 0xFF7FFFFFu);
  EXPECT_EQ(hi, 0x7F7FFFFFu);
  // The probe declares no class info of its own, so the name reported is that of its base.
  EXPECT_STREQ(controller.GetClassInfo()->GetName(), "NiShaderTimeController");
  EXPECT_TRUE(controller.IsKindOf(NiTimeController::ms_RTTI));
}

}  // namespace
