// The screen-font tests' fixture: the renderer at 640 x 480 over the Direct3D stand-in, the font
// folders and the "GeFont" effect mounted, the script scale, the box BDF font as "box.bdf", fonts
// kept until the test ends; and the fixture of tests that read the drawn frame.
#pragma once
#include <d3dx9.h>
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/graphics/GeEffectFileList.h"
#include "engine/graphics/GeNiFile.h"
#include "engine/modules/GeScriptModule.h"
#include "engine/screen/GeFontFreeType.h"
#include "engine/screen/GeFreeTypeFace.h"
#include "engine/screen/GeScreenModule.h"
#include "engine/screen/GeScreenQuads.h"
#include "scenegraph/dx9/renderer/NiDX9TextureData.h"
#include "tests/engine/graphics/GraphicsTestFixture.h"
#include "tests/support/BoxBdfFont.h"
#include "tests/support/PlatformTempDir.h"

namespace fonttest {

namespace pt = platform::test;

constexpr char kWqyPath[] = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
constexpr char kDejaVuPath[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

inline std::string ReadDiskFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The committed glyph shader, read from the source tree.
inline std::string FontEffectText() { return ReadDiskFile(std::string(GE_TEST_SOURCE_DIR) + "/data/sample/Shader/Shader2D/GeFont.fxo"); }

using namespace boxfont;

// The pixel rectangle of a recorded quad (vertex 0 and 2) on the 640 x 480 screen.
inline GeRect QuadPixels(const GeScreenQuad& q) {
  const float x0 = std::round(q.v[0].x * 640.0f), y0 = std::round(q.v[0].y * 480.0f);
  return GeRect{x0, y0, std::round(q.v[2].x * 640.0f) - x0, std::round(q.v[2].y * 480.0f) - y0};
}

inline std::vector<GeScreenQuad> QuadsOf(const GeScreenObject& o) {
  std::vector<GeScreenQuad> out;
  for (uint32_t at = 0; const GeScreenQuad* q = o.GetQuad(at); at += GeScreenObject::QUAD_BYTES) out.push_back(*q);
  return out;
}

class FontTest : public graphicstest::GraphicsFixture {
protected:
  void SetUp() override {
    GraphicsFixture::SetUp();
    GeNiFile::InstallHooks();
    static const char kFontFolders[] = "Font = UI\\Font\\\nConfigFont = UI\\Config\\Font\\\n";
    FcfDocument folders;
    ASSERT_TRUE(folders.ParseText(kFontFolders, sizeof kFontFolders - 1));
    PathManager::Instance()->AddFolders(folders);
    GeEffectFileList::Get().Clear();
    const std::string effect = FontEffectText();
    ASSERT_FALSE(effect.empty());
    for (const char* folder : {"Shader1D", "Shader2D", "Shader3D"})
      MemoryFileSource::Mounted()->Put(std::string("Shader\\") + folder + "\\GeFont.fxo", effect);
    MemoryFileSource::Mounted()->Put("GameBooter.lua",
                                     "TestScale = 1\nfunction GetScreenScaleValue(w, h) return TestScale end\n");
    ASSERT_TRUE(GeScriptModuleLuaImpl::Instance()->Init(nullptr));
    PutFont("box.bdf", BoxBdf());
    // The module's start reads the imageset size tables.
    MemoryFileSource::Mounted()->Put("Data\\Config\\ImagesetInfo.fcf", "");
    MemoryFileSource::Mounted()->Put("Data\\Config\\DefaultImgInfo.fcf", "");
  }
  void TearDown() override {
    fonts.clear();
    GeResetScreenDrawQueue();
    if (inFrame) Module()->PresentFrame();
    GeScreenModuleImpl::DestroyInstance();
    GeReleaseScreenQuadResources();
    GeScriptModuleLuaImpl::DestroyInstance();
    GeEffectFileList::Get().Clear();
    GraphicsFixture::TearDown();
  }
  // The renderer at 640 x 480, the screen module started, inside a frame.
  void Start() {
    ASSERT_TRUE(Init(640, 480));
    ASSERT_TRUE(Screen()->Init());
    ASSERT_TRUE(Module()->BeginMainFrame(true));
    inFrame = true;
    Renderer()->SetScreenSpaceCameraData(nullptr);
  }
  void SetScale(const char* scale) {
    ASSERT_TRUE(GeScriptModuleLuaImpl::Peek()->DoString((std::string("TestScale = ") + scale).c_str()));
    Screen()->UpdateScreenRect();
  }
  static void PutFont(const std::string& name, const std::string& bytes) {
    MemoryFileSource::Mounted()->Put("UI\\Font\\" + name, bytes);
  }
  // A disk font put under its name; false when the package is not installed.
  static bool PutDiskFont(const char* path, const std::string& name) {
    const std::string bytes = ReadDiskFile(path);
    if (bytes.empty()) return false;
    PutFont(name, bytes);
    return true;
  }
  GeScreenModuleImpl* Screen() { return GeScreenModuleImpl::Instance(); }
  // A loaded font kept until the test ends (null when it did not load).
  GeFontFreeTypeImpl* MakeFont(const char* file, int32_t size, int32_t spacing = 0, float offset = 0.0f) {
    auto font = std::make_unique<GeFontFreeTypeImpl>(Screen(), file, file, size, offset);
    if (!font->Load()) return nullptr;
    font->SetSpacing(spacing);
    fonts.push_back(std::move(font));
    return fonts.back().get();
  }
  IDirect3DDevice9* Device() { return Renderer()->GetD3DDevice(); }

  std::vector<std::unique_ptr<GeFontFreeTypeImpl>> fonts;
  bool inFrame = false;
};

class FontDrawTest : public FontTest {
protected:
  void SetUp() override {
    FontTest::SetUp();
    pt::D3D9DrawNewDevices(1);
  }
  void TearDown() override {
    pt::D3D9DrawNewDevices(0);
    FontTest::TearDown();
  }
  // A fresh main frame in screen space (the one Start opened is presented first).
  void BeginDrawnFrame() {
    if (!inFrame) { ASSERT_TRUE(Module()->BeginMainFrame(true)); }
    Module()->PresentFrame();
    ASSERT_TRUE(Module()->BeginMainFrame(true));
    inFrame = true;
    Renderer()->SetScreenSpaceCameraData(nullptr);
  }
  // The queued 2D drawing drawn and the frame presented and read back, with no backend complaint.
  void EndDrawnFrame(std::vector<uint8_t>& bgra) {
    Screen()->FlushScreenQuads();
    Module()->PresentFrame();
    inFrame = false;
    ASSERT_TRUE(ReadFrame(bgra));
    EXPECT_TRUE(pt::D3D9BackendLog().empty()) << testing::PrintToString(pt::D3D9BackendLog());
  }
  // The colour of a pixel of a read frame as 0xRRGGBB.
  static uint32_t FramePixel(const std::vector<uint8_t>& bgra, int x, int y) {
    const uint8_t* p = bgra.data() + (size_t(y) * 640 + size_t(x)) * 4;
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
  }
  // The presented frame as BGRA rows of 640.
  bool ReadFrame(std::vector<uint8_t>& bgra) {
    TempDir dir;
    if (!Renderer()->SaveScreenShot("frame.png", 1)) return false;
    const std::string bytes = ReadDiskFile("frame.png");
    IDirect3DSurface9* loaded = nullptr;
    if (Device()->CreateOffscreenPlainSurface(640, 480, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &loaded, nullptr) != D3D_OK)
      return false;
    bool ok = D3DXLoadSurfaceFromFileInMemory(loaded, nullptr, nullptr, bytes.data(), UINT(bytes.size()), nullptr,
                                              D3DX_FILTER_NONE, 0, nullptr) == D3D_OK;
    D3DLOCKED_RECT locked{};
    if (ok && loaded->LockRect(&locked, nullptr, D3DLOCK_READONLY) == D3D_OK) {
      bgra.resize(size_t(640) * 480 * 4);
      for (uint32_t y = 0; y < 480; ++y)
        std::memcpy(bgra.data() + size_t(y) * 640 * 4, static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch,
                    640 * 4);
      loaded->UnlockRect();
    } else {
      ok = false;
    }
    loaded->Release();
    return ok;
  }
};

}  // namespace fonttest
