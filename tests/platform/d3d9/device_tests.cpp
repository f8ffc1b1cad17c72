/*
 * Covers how a Direct3D 9 device comes into being or fails to: parameters corrected or filled in
 * by CreateDevice, refused combinations, switches that force failures, a missing library or entry
 * point, and calls from several threads. Tests that create devices directly take
 * D3DPRESENT_PARAMETERS from Params(), change a few fields and call CreateDevice; the others use
 * the fixture's Device(). CreateDevice may write to the parameter block, so what a caller passes
 * in can differ from what it holds afterwards. The failure switches work on state outside the
 * device, so the order of the calls between them matters.
 */
#include <thread>

#include "D3D9Fixture.h"

namespace {

using namespace d3d9test;

class PlatformD3D9Device : public D3D9Test {};

TEST_F(PlatformD3D9Device, TooManyBackBuffersLowersTheCountAndFails) {
  D3DPRESENT_PARAMETERS pp = Params();
  // The block is input and output. Asking for 5 fails, but leaves 3 in the field, and a second
  // call with the same block succeeds; a caller that rebuilt the block would lose the hint.
  pp.BackBufferCount = 5;
  Com<IDirect3DDevice9> device;
  EXPECT_EQ(D3D()->CreateDevice(0, D3DDEVTYPE_HAL, window_, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device),
            D3DERR_INVALIDCALL);
  EXPECT_FALSE(device);
  EXPECT_EQ(pp.BackBufferCount, 3u);
  // The renderer tries again with the lowered count.
  ASSERT_EQ(D3D()->CreateDevice(0, D3DDEVTYPE_HAL, window_, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device),
            D3D_OK);
  // Index 2 is the last of three buffers, so this shows that the lowered count was really used.
  Com<IDirect3DSurface9> third;
  EXPECT_EQ(device->GetBackBuffer(0, 2, D3DBACKBUFFER_TYPE_MONO, &third), D3D_OK);
}

TEST_F(PlatformD3D9Device, WindowedDefaultsAreFilledIn) {
  // Width, height, buffer count and format are all left open. The device has to take the size from
  // the window's client area, the format from the desktop, and make at least one back buffer,
  // since buffer 0 is read below.
  D3DPRESENT_PARAMETERS pp = Params(0, 0);
  pp.BackBufferCount = 0;
  pp.BackBufferFormat = D3DFMT_UNKNOWN;
  IDirect3DDevice9* device = Device(D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp);
  ASSERT_NE(device, nullptr);
  RECT client{};
  GetClientRect(window_, &client);
  Com<IDirect3DSurface9> back;
  ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
  D3DSURFACE_DESC d{};
  back->GetDesc(&d);
  EXPECT_EQ(d.Width, UINT(client.right - client.left));
  EXPECT_EQ(d.Height, UINT(client.bottom - client.top));
  EXPECT_EQ(d.Format, D3DFMT_X8R8G8B8);
  EXPECT_EQ(d.Usage, D3DUSAGE_RENDERTARGET);
  EXPECT_EQ(d.Pool, D3DPOOL_DEFAULT);
  D3DDEVICE_CREATION_PARAMETERS cp{};
  device->GetCreationParameters(&cp);
  EXPECT_EQ(cp.hFocusWindow, window_);
  EXPECT_EQ(cp.DeviceType, D3DDEVTYPE_HAL);
}

// Refused creations: each gives its result and one validation line (or none for capability
// answers and failure switches).
TEST_F(PlatformD3D9Device, RefusedCreations) {
  // edit changes a fresh Params() block just before the call. It is a plain function pointer,
  // which a lambda without captures converts to, so a row cannot use the test's local variables.
  struct Case {
    const char* what;
    DWORD behavior;
    D3DDEVTYPE type;
    void (*edit)(D3DPRESENT_PARAMETERS&);
    HRESULT expected;
    const char* validation;  // null: no line
  } cases[] = {
      {"two processing kinds", D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_SOFTWARE_VERTEXPROCESSING,
       D3DDEVTYPE_HAL, [](D3DPRESENT_PARAMETERS&) {}, D3DERR_INVALIDCALL, "exactly one vertex processing"},
      {"pure software device", D3DCREATE_PUREDEVICE | D3DCREATE_SOFTWARE_VERTEXPROCESSING, D3DDEVTYPE_HAL,
       [](D3DPRESENT_PARAMETERS&) {}, D3DERR_INVALIDCALL, "PUREDEVICE"},
      {"windowed full-screen interval", D3DCREATE_HARDWARE_VERTEXPROCESSING, D3DDEVTYPE_HAL,
       [](D3DPRESENT_PARAMETERS& p) { p.PresentationInterval = D3DPRESENT_INTERVAL_TWO; }, D3DERR_INVALIDCALL,
       "interval"},
      {"no such full-screen mode", D3DCREATE_HARDWARE_VERTEXPROCESSING, D3DDEVTYPE_HAL,
       [](D3DPRESENT_PARAMETERS& p) {
         // 1000x700 is not a mode the adapter lists. In a window the size would be free; clearing
         // Windowed is what makes it matter.
         p.Windowed = FALSE;
         p.BackBufferWidth = 1000;
         p.BackBufferHeight = 700;
       },
       D3DERR_INVALIDCALL, "full-screen mode"},
      {"multisample quality past the levels", D3DCREATE_HARDWARE_VERTEXPROCESSING, D3DDEVTYPE_HAL,
       [](D3DPRESENT_PARAMETERS& p) {
         p.MultiSampleType = D3DMULTISAMPLE_NONMASKABLE;
         // NONMASKABLE has 4 quality levels, numbered 0 to 3, so 4 is the first one out of range.
         p.MultiSampleQuality = 4;
       },
       D3DERR_INVALIDCALL, "multisample"},
      {"lockable multisampled back buffer", D3DCREATE_HARDWARE_VERTEXPROCESSING, D3DDEVTYPE_HAL,
       [](D3DPRESENT_PARAMETERS& p) {
         p.MultiSampleType = D3DMULTISAMPLE_4_SAMPLES;
         p.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
       },
       D3DERR_INVALIDCALL, "lockable"},
      {"depth format the card lacks", D3DCREATE_HARDWARE_VERTEXPROCESSING, D3DDEVTYPE_HAL,
       [](D3DPRESENT_PARAMETERS& p) { p.AutoDepthStencilFormat = D3DFMT_D32; }, D3DERR_INVALIDCALL,
       "depth format"},
      {"no window at all", D3DCREATE_HARDWARE_VERTEXPROCESSING, D3DDEVTYPE_HAL,
       [](D3DPRESENT_PARAMETERS& p) { p.hDeviceWindow = nullptr; }, D3DERR_INVALIDCALL, "no device window"},
      {"software device type", D3DCREATE_HARDWARE_VERTEXPROCESSING, D3DDEVTYPE_SW, [](D3DPRESENT_PARAMETERS&) {},
       D3DERR_INVALIDCALL, "device type"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    D3DPRESENT_PARAMETERS pp = Params();
    c.edit(pp);
    // The focus window serves as the device window when hDeviceWindow is null, so this row has to
    // clear both. It is found by its text, and renaming the row alone would pass window_ here.
    HWND focus = std::string(c.what) == "no window at all" ? nullptr : window_;
    Com<IDirect3DDevice9> device;
    EXPECT_EQ(D3D()->CreateDevice(0, c.type, focus, c.behavior, &pp, &device), c.expected);
    EXPECT_FALSE(device);
    if (c.validation) {
      ExpectOneValidation(c.validation);
    } else {
      EXPECT_EQ(Joined(TakeValidation()), "");
    }
  }
}

TEST_F(PlatformD3D9Device, ReferenceDevicesAndFailureSwitches) {
  D3DPRESENT_PARAMETERS pp = Params();
  Com<IDirect3DDevice9> device;
  EXPECT_EQ(D3D()->CreateDevice(0, D3DDEVTYPE_REF, window_, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device), D3D_OK);
  device.Reset();
  // This switch stays on for HAL devices until it is called with false. REF devices are not
  // affected, which the creation below relies on.
  pt::D3D9FailDeviceType(D3DDEVTYPE_HAL);
  EXPECT_EQ(D3D()->CreateDevice(0, D3DDEVTYPE_HAL, window_, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device),
            D3DERR_NOTAVAILABLE);
  EXPECT_EQ(D3D()->CreateDevice(0, D3DDEVTYPE_REF, window_, D3DCREATE_MIXED_VERTEXPROCESSING, &pp, &device), D3D_OK);
  device.Reset();
  pt::D3D9FailDeviceType(D3DDEVTYPE_HAL, false);
  // Counts creations from here: the first works, the second fails, and the third works again, so
  // the switch acts once and needs no turning off.
  pt::D3D9FailNth(pt::D3D9Fail::CreateDevice, 2);
  EXPECT_EQ(D3D()->CreateDevice(0, D3DDEVTYPE_HAL, window_, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device), D3D_OK);
  device.Reset();
  EXPECT_EQ(D3D()->CreateDevice(0, D3DDEVTYPE_HAL, window_, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device),
            D3DERR_NOTAVAILABLE);
  EXPECT_EQ(D3D()->CreateDevice(0, D3DDEVTYPE_HAL, window_, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device), D3D_OK);
  device.Reset();

  // The profile belongs to the IDirect3D9 object, so it is dropped before "noref" and again before
  // "perfhud".
  d3d_.Reset();
  EXPECT_EQ(D3D("noref")->CreateDevice(0, D3DDEVTYPE_REF, window_, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device),
            D3DERR_NOTAVAILABLE);
  d3d_.Reset();
  // Adapter 1 exists only under "perfhud", and the reference type on it is what a profiling tool's
  // user would ask for.
  EXPECT_EQ(D3D("perfhud")->CreateDevice(1, D3DDEVTYPE_REF, window_, D3DCREATE_MIXED_VERTEXPROCESSING, &pp, &device),
            D3D_OK);
}

TEST_F(PlatformD3D9Device, Direct3DItselfCanBeMissing) {
  pt::D3D9FailNth(pt::D3D9Fail::CreateDirect3D, 1);
  // The first call takes the forced failure and the second gets a real object, so a null result is
  // not remembered.
  EXPECT_EQ(D3D(), nullptr);
  EXPECT_NE(D3D(), nullptr);
  d3d_.Reset();
  HMODULE module = LoadLibraryA("D3D9.DLL");
  // The cast goes by way of void (*)() because GCC can warn about a direct cast between unlike
  // function types.
  auto create = reinterpret_cast<PFN_Direct3DCreate9>(
      reinterpret_cast<void (*)()>(GetProcAddress(module, "Direct3DCreate9")));
  ASSERT_NE(create, nullptr);
  // The header's D3D_SDK_VERSION is 32. Any mismatch has to give null, which is how
  // Direct3DCreate9 reports a wrong version.
  EXPECT_EQ(create(31), nullptr);
  ExpectOneValidation("SDK version 31");
  FreeLibrary(module);

  // Two separate failures for a loader to handle: first the library loads but lacks the entry
  // point, then it does not load at all. The export goes first, since hiding the library would
  // leave nothing to look it up in.
  pt::HideD3D9Export();
  module = LoadLibraryA("D3D9.DLL");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(GetProcAddress(module, "Direct3DCreate9"), nullptr);
  FreeLibrary(module);
  pt::HideD3D9Library();
  EXPECT_EQ(LoadLibraryA("D3D9.DLL"), nullptr);
}

TEST_F(PlatformD3D9Device, SecondThreadOnASingleThreadedDevice) {
  IDirect3DDevice9* device = Device();
  std::thread other([device] { device->SetRenderState(D3DRS_LIGHTING, FALSE); });
  // Joining first makes sure the other thread's line is there before it is looked for.
  other.join();
  ExpectOneValidation("second thread");
  device_.Reset();
  // With D3DCREATE_MULTITHREADED calls from any thread are serialised and fine.
  device = Device(D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // t is captured by value, because the loop changes it while the threads run.
    threads.emplace_back([device, t] {
      for (int i = 0; i < 2000; ++i) {
        device->SetRenderState(D3DRS_ALPHAREF, DWORD(t));
        Com<IDirect3DVertexBuffer9> vb;
        // Twenty creations per thread. Each buffer is released at the end of its pass, so releases
        // from several threads are mixed in as well.
        if (i % 100 == 0) device->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &vb, nullptr);
      }
    });
  }
  for (auto& t : threads) t.join();
  // Four threads of 2000 calls make 8000, plus the one from the second thread on the first device.
  // The count therefore spans both devices and includes the call that was reported.
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DDevice9::SetRenderState"), 8001u);
}

}  // namespace
