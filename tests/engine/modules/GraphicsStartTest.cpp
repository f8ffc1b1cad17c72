#include <gtest/gtest.h>
#include <windows.h>

#include "engine/graphics/GeDX9Renderer.h"
#include "engine/graphics/GeNiFile.h"
#include "engine/modules/PendingModules.h"
#include "platform/d3d9/test/D3D9Test.h"
#include "platform/d3dx9/D3DXImageDecoder.h"
#include "platform/win32/PlatformTest.h"
#include "scenegraph/core/stream/NiFile.h"
#include "scenegraph/core/system/NiSystem.h"
#include "scenegraph/dx9/renderer/NiDX9SystemInfo.h"
#include "scenegraph/dx9/textures/NiDefaultImageFileReader.h"

namespace {

namespace pt = platform::test;

LRESULT CALLBACK GraphicsWindowProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

class GraphicsStart : public ::testing::Test {
protected:
  void SetUp() override {
    NiFile::SetCreateHook(nullptr);
    NiFile::SetAccessHook(nullptr);
    ASSERT_TRUE(NiEngineStartup(nullptr));  // the engine-core module starts it before graphics
    pt::ResetD3D9();
    pt::ResetWindowSystem();
    pt::ClearDllOverrides();
    pt::UseInProcessD3D9();
    pt::CaptureDebugOutput(true);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = GraphicsWindowProc;
    wc.lpszClassName = u"GEGRAPHICSSTART";
    RegisterClassExW(&wc);
    window_ = CreateWindowExW(0, u"GEGRAPHICSSTART", u"", 0x02CB0000, 0, 0, 640, 480, nullptr, nullptr, nullptr,
                              nullptr);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    GeGraphicsModuleImpl::DestroyInstance();
    NiDX9SystemInfo::Release();
    EXPECT_TRUE(pt::D3D9LiveObjects().empty());
    NiFile::SetCreateHook(nullptr);
    NiFile::SetAccessHook(nullptr);
    pt::ClearDllOverrides();
    pt::ResetD3D9();
    pt::ResetWindowSystem();
    pt::CaptureDebugOutput(false);
    NiEngineShutdown();
  }
  HWND window_ = nullptr;
};

TEST_F(GraphicsStart, InitRoutesEngineFilesThroughTheGameFileSystemAndCreatesTheRenderer) {
  GeGraphicsModule* graphics = GetGeGraphicsModule();
  ASSERT_NE(graphics, nullptr);
  ASSERT_TRUE(graphics->Init(window_, 640, 480));
  EXPECT_EQ(NiFile::GetCreateHook(), &GeNiFile::Create);
  EXPECT_EQ(NiFile::GetAccessHook(), &GeNiFile::Access);
  // The game's image reader is the global one, and D3DX's decoder, until shutdown.
  EXPECT_NE(dynamic_cast<NiDefaultImageFileReader*>(NiImageFileReader::GetInstance()), nullptr);
  EXPECT_EQ(platform::d3dx9::GetImageDecoder(), &NiDefaultImageFileReader::DecodeForD3DX);

  GeDX9Renderer* renderer = GeGraphicsModuleImpl::Instance()->GetRenderer();
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(NiRenderer::GetCurrent(), renderer);
  ASSERT_NE(renderer->GetD3DDevice(), nullptr);
  // The stand-in has event queries only: the occlusion query is asked for, and stays null.
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DDevice9::CreateQuery"), 1u);
  EXPECT_EQ(renderer->GetOcclusionQuery(), nullptr);
  EXPECT_EQ(renderer->GetDefaultBackBuffer()->GetWidth(), 640u);
  // Use flags 0x68: FPU preserve and multithreaded.
  EXPECT_TRUE(renderer->GetBehaviorFlags() & D3DCREATE_FPU_PRESERVE);
  EXPECT_TRUE(renderer->GetBehaviorFlags() & D3DCREATE_MULTITHREADED);

  // A resize resets the device with the new size; the query goes and comes back.
  graphics->ChangeResolution(800, 600);
  EXPECT_EQ(renderer->GetResetCounter(), 1u);
  EXPECT_EQ(renderer->GetDefaultBackBuffer()->GetWidth(), 800u);
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DDevice9::CreateQuery"), 2u);

  // Lost: the module marks it and lets go of the query; reset brings both back.
  pt::D3D9LoseDevice(renderer->GetD3DDevice());
  EXPECT_TRUE(renderer->BeginFrame());
  EXPECT_TRUE(GeGraphicsModuleImpl::Instance()->IsDeviceLost());
  pt::D3D9RestoreDevice(renderer->GetD3DDevice());
  EXPECT_TRUE(renderer->BeginFrame());
  EXPECT_TRUE(renderer->EndFrame());
  EXPECT_FALSE(GeGraphicsModuleImpl::Instance()->IsDeviceLost());
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DDevice9::CreateQuery"), 3u);
  EXPECT_EQ(renderer->GetResetCounter(), 2u);

  GeGraphicsModuleImpl::DestroyInstance();
  EXPECT_EQ(NiRenderer::GetCurrent(), nullptr);
  EXPECT_EQ(NiImageFileReader::GetInstance(), nullptr);
  EXPECT_EQ(platform::d3dx9::GetImageDecoder(), nullptr);
}

TEST_F(GraphicsStart, InitFailsWithoutDirect3D) {
  pt::HideD3D9Library();
  GeGraphicsModule* graphics = GetGeGraphicsModule();
  ASSERT_NE(graphics, nullptr);
  EXPECT_FALSE(graphics->Init(window_, 640, 480));
  EXPECT_STREQ(NiDX9Renderer::GetLastErrorText(), "Creation failed: Could not initialize DirectX9");
  EXPECT_EQ(GeGraphicsModuleImpl::Instance()->GetRenderer(), nullptr);
}

}  // namespace
