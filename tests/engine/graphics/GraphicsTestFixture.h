// The graphics module's fixture: the engine started with its libraries, the Direct3D stand-in in
// this process, a window, a fake clock, and the folder table and "GeGraphicsConfig" in memory.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/graphics/GeDX9Renderer.h"
#include "engine/graphics/GeDisplaySettings.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "engine/graphics/NiEngineLibraries.h"
#include "platform/d3d9/test/D3D9Test.h"
#include "platform/win32/PlatformTest.h"
#include "scenegraph/core/render/NiRenderRegisterClasses.h"
#include "scenegraph/core/stream/NiFile.h"
#include "scenegraph/core/system/NiSystem.h"
#include "scenegraph/dx9/renderer/NiDX9SystemInfo.h"
#include "tests/support/MemoryFileSource.h"

namespace graphicstest {

namespace pt = platform::test;

inline LRESULT CALLBACK GraphicsWindowProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

inline const char* kConfigPath = "Data\\Config\\GeGraphicsConfig.fcf";

// Init is left to the tests: SetUp only prepares process-wide state, so a test can still mount
// files and change settings before the module starts. Renderer() and Presents() are of use only
// after a successful Init.
class GraphicsFixture : public ::testing::Test {
protected:
  void SetUp() override {
    // The hooks are static and outlive a test, so both ends of the fixture clear them.
    NiFile::SetCreateHook(nullptr);
    NiFile::SetAccessHook(nullptr);
    // As the engine-core module starts it before graphics, with the render library's defaults.
    NiRenderInstallStartupHooks();
    // The libraries have to be in the table before startup, which works on what is registered by
    // then. A failed assertion returns from SetUp here; gtest then skips the test body but still
    // runs TearDown.
    ASSERT_TRUE(NiRegisterEngineLibraries());
    ASSERT_TRUE(NiEngineStartup(nullptr));
    pt::ResetD3D9();
    pt::ResetWindowSystem();
    pt::ClearDllOverrides();
    pt::UseInProcessD3D9();
    pt::CaptureDebugOutput(true);
    pt::SetMessageBoxEcho(false);
    pt::ClearMessageBoxes();
    pt::UseFakeClock();
    static const char kFolders[] =
        "Config = Data\\Config\\\nStandardShader = Shader\\StandardShader\\\nShader1D = Shader\\Shader1D\\\n"
        "Shader1S = Shader\\Shader1S\\\nShader2D = Shader\\Shader2D\\\nShader2S = Shader\\Shader2S\\\n"
        "Shader3D = Shader\\Shader3D\\\nShader3S = Shader\\Shader3S\\\n";
    FcfDocument folders;
    // The size leaves out the literal's closing zero, which would otherwise be handed over as
    // text.
    ASSERT_TRUE(folders.ParseText(kFolders, sizeof kFolders - 1));
    PathManager::Instance()->AddFolders(folders);
    MemoryFileSource::Mounted()->Put(kConfigPath, "WriteLog = false\n");
    GetDisplaySettings() = GeDisplaySettings{};
    SetAdapterGraphicLevel(1);
    SetMaterialSortType(1);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = GraphicsWindowProc;
    wc.lpszClassName = u"GEGRAPHICSTEST";
    RegisterClassExW(&wc);
    window_ = CreateWindowExW(0, u"GEGRAPHICSTEST", u"", 0x02CB0000, 0, 0, 640, 480, nullptr, nullptr, nullptr,
                              nullptr);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    // The module goes first, while the libraries it was built on are still up.
    GeGraphicsModuleImpl::DestroyInstance();
    NiDX9SystemInfo::Release();
    NiEngineShutdown();
    // Checked only after module, system info and libraries are gone, so whatever still lives here
    // was leaked. ResetD3D9 has to stay below this line, or it could wipe the evidence.
    EXPECT_TRUE(pt::D3D9LiveObjects().empty());
    MemoryFileSource::Mounted()->Clear();
    GeFileSystem::Instance()->ClearCache();  // the cleared files are not found any more
    NiFile::SetCreateHook(nullptr);
    NiFile::SetAccessHook(nullptr);
    pt::ClearDllOverrides();
    pt::ResetD3D9();
    pt::ResetWindowSystem();
    pt::CaptureDebugOutput(false);
    pt::ClearMessageBoxes();
    pt::UseRealClock();
    // The settings are one global object, so the changes a test made are dropped here.
    GetDisplaySettings() = GeDisplaySettings{};
  }

  GeGraphicsModuleImpl* Module() { return GeGraphicsModuleImpl::Instance(); }
  bool Init(uint32_t width = 640, uint32_t height = 480) { return Module()->Init(window_, width, height); }
  GeDX9Renderer* Renderer() { return Module()->GetRenderer(); }
  uint64_t Presents() { return pt::D3D9PresentCount(Renderer()->GetD3DDevice()); }

  HWND window_ = nullptr;
};

}  // namespace graphicstest
