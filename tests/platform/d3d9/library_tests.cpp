// The built library bin/D3D9.DLL, loaded as the client loads it.
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "D3D9Fixture.h"
#include "tests/support/PlatformTempDir.h"

namespace {

using namespace d3d9test;

class PlatformD3D9Library : public D3D9Test {
 protected:
  void SetUp() override {
    D3D9Test::SetUp();
    const char* bin = std::getenv("GE_BINARY_DIR");
    if (!bin) GTEST_SKIP() << "GE_BINARY_DIR not set";
    bin_ = std::string(bin) + "/bin";
    pt::ClearDllOverrides();  // the real file, not this program's device
    pt::AllowDllFolder(bin_);
  }

  // Direct3DCreate9 of the library at path (GBK/Windows form accepted), or null.
  static IDirect3D9* CreateFrom(const std::string& path, HMODULE& module) {
    module = LoadLibraryA(path.c_str());
    if (!module) return nullptr;
    auto create = reinterpret_cast<PFN_Direct3DCreate9>(
        reinterpret_cast<void (*)()>(GetProcAddress(module, "Direct3DCreate9")));
    return create ? create(D3D_SDK_VERSION) : nullptr;
  }

  std::string bin_;
};

TEST_F(PlatformD3D9Library, TheBuiltLibraryCreatesADevice) {
  HMODULE module = nullptr;
  Com<IDirect3D9> d3d(CreateFrom(bin_ + "\\d3d9.dll", module));
  ASSERT_TRUE(d3d);
  D3DPRESENT_PARAMETERS pp = Params(32, 32);
  Com<IDirect3DDevice9> device;
  ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window_, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device), D3D_OK);
  Com<IDirect3DTexture9> texture;
  EXPECT_EQ(device->CreateTexture(16, 16, 0, 0, D3DFMT_DXT5, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
  EXPECT_EQ(device->BeginScene(), D3D_OK);
  EXPECT_EQ(device->EndScene(), D3D_OK);
  EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  // The library keeps its own seams: this program's counters saw nothing of it.
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DDevice9::CreateTexture"), 0u);
  texture.Reset();
  device.Reset();
  d3d.Reset();
  FreeLibrary(module);
}

TEST_F(PlatformD3D9Library, ProfileOfAClientRunFromTheEnvironment) {
  setenv("GE_D3D9_PROFILE", "perfhud", 1);
  HMODULE module = nullptr;
  Com<IDirect3D9> d3d(CreateFrom(bin_ + "/D3D9.DLL", module));
  unsetenv("GE_D3D9_PROFILE");
  ASSERT_TRUE(d3d);
  EXPECT_EQ(d3d->GetAdapterCount(), 2u);
  D3DADAPTER_IDENTIFIER9 id{};
  ASSERT_EQ(d3d->GetAdapterIdentifier(1, 0, &id), D3D_OK);
  EXPECT_STREQ(id.Description, "NVIDIA PerfHUD");
  d3d.Reset();
  FreeLibrary(module);
}

TEST_F(PlatformD3D9Library, RemovingTheFileIsTheNoDirect3DCase) {
  TempDir folder;
  pt::AllowDllFolder(folder.path());
  HMODULE module = nullptr;
  EXPECT_EQ(CreateFrom(folder.path() + "/D3D9.DLL", module), nullptr);
  EXPECT_EQ(module, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  std::ifstream in(bin_ + "/D3D9.DLL", std::ios::binary);
  std::ofstream out(folder.path() + "/D3D9.DLL", std::ios::binary);
  out << in.rdbuf();
  out.close();
  Com<IDirect3D9> d3d(CreateFrom(folder.path() + "/D3D9.DLL", module));
  EXPECT_TRUE(d3d);
  d3d.Reset();
  if (module) FreeLibrary(module);
}

}  // namespace
