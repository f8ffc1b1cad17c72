// Fixture of the Direct3D 9 device tests: the in-process device reached through
// LoadLibraryA("D3D9.DLL"), a window, and checks that every test leaves no object alive and, unless
// it says otherwise, an empty validation log.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <d3d9.h>

#include <string>
#include <vector>

#include "platform/d3d9/test/D3D9Test.h"
#include "platform/win32/PlatformTest.h"

namespace d3d9test {

namespace pt = platform::test;

// Holds one COM reference; releases it when it goes.
template <class T>
class Com {
 public:
  Com() = default;
  explicit Com(T* p) : p_(p) {}
  ~Com() { Reset(); }
  Com(const Com&) = delete;
  Com& operator=(const Com&) = delete;
  T* operator->() const { return p_; }
  T* get() const { return p_; }
  T** operator&() {
    Reset();
    return &p_;
  }
  explicit operator bool() const { return p_ != nullptr; }
  void Reset() {
    if (p_) p_->Release();
    p_ = nullptr;
  }

 private:
  T* p_ = nullptr;
};

inline std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\n";
  return text;
}

inline LRESULT CALLBACK FixtureWindowProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

class D3D9Test : public ::testing::Test {
 protected:
  void SetUp() override {
    pt::ResetD3D9();
    pt::ResetWindowSystem();
    pt::ClearDllOverrides();
    pt::UseInProcessD3D9();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = FixtureWindowProc;
    wc.lpszClassName = u"GED3D9TEST";
    RegisterClassExW(&wc);
    window_ = CreateWindowExW(0, u"GED3D9TEST", u"", 0x02CB0000, 0, 0, 320, 240, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
  }

  void TearDown() override {
    device_.Reset();
    d3d_.Reset();
    EXPECT_EQ(Joined(pt::D3D9LiveObjects()), "") << "objects alive after the test";
    if (expectCleanLog_) {
      EXPECT_EQ(Joined(pt::D3D9ValidationLog()), "");
    }
    pt::ClearDllOverrides();
    pt::ResetD3D9();
    pt::ResetWindowSystem();
  }

  // The Direct3D object, as the renderer gets it: LoadLibraryA, GetProcAddress, Direct3DCreate9(32).
  IDirect3D9* D3D(const char* profile = nullptr) {
    if (profile) {
      EXPECT_TRUE(pt::UseD3D9Profile(profile)) << profile;
    }
    if (!d3d_) {
      HMODULE module = LoadLibraryA("D3D9.DLL");
      EXPECT_NE(module, nullptr);
      auto create = reinterpret_cast<PFN_Direct3DCreate9>(
          reinterpret_cast<void (*)()>(GetProcAddress(module, "Direct3DCreate9")));
      EXPECT_NE(create, nullptr);
      if (create) *&d3d_ = create(D3D_SDK_VERSION);
      FreeLibrary(module);
    }
    return d3d_.get();
  }

  D3DPRESENT_PARAMETERS Params(UINT width = 64, UINT height = 64, D3DFORMAT depth = D3DFMT_D24S8) const {
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = width;
    pp.BackBufferHeight = height;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.hDeviceWindow = window_;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = depth != D3DFMT_UNKNOWN;
    pp.AutoDepthStencilFormat = depth;
    pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    return pp;
  }

  // A device held by the fixture (released at tear-down, after the test's own objects).
  IDirect3DDevice9* Device(DWORD behavior = D3DCREATE_HARDWARE_VERTEXPROCESSING, D3DPRESENT_PARAMETERS* pp = nullptr,
                           D3DDEVTYPE type = D3DDEVTYPE_HAL) {
    D3DPRESENT_PARAMETERS local = pp ? *pp : Params();
    HRESULT hr = D3D()->CreateDevice(0, type, window_, behavior, &local, &device_);
    EXPECT_EQ(hr, D3D_OK);
    return device_.get();
  }

  // The validation lines so far, and none afterwards.
  std::vector<std::string> TakeValidation() {
    std::vector<std::string> lines = pt::D3D9ValidationLog();
    pt::ClearD3D9ValidationLog();
    return lines;
  }

  // Exactly one validation line so far, containing the text; the log is emptied.
  void ExpectOneValidation(const std::string& containing) {
    std::vector<std::string> lines = TakeValidation();
    ASSERT_EQ(lines.size(), 1u) << "expected one line with \"" << containing << "\":\n" << Joined(lines);
    EXPECT_NE(lines[0].find(containing), std::string::npos) << lines[0];
  }

  HWND window_ = nullptr;
  Com<IDirect3D9> d3d_;
  Com<IDirect3DDevice9> device_;
  bool expectCleanLog_ = true;
};

}  // namespace d3d9test
