// Skins drawn through the drawing backend: a widget's two states, each a solid image of the
// skin, show their colours on the screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/graphics/GeEffectFileList.h"
#include "engine/screen/GeImagesetSizeTables.h"
#include "engine/screen/GeScreenModule.h"
#include "engine/screen/GeScreenQuads.h"
#include "tests/engine/graphics/GraphicsTestFixture.h"
#include "tests/support/MemoryFileSource.h"
#include "tests/support/ScreenShotReader.h"
#include "tools/image/ImageWriters.h"
#include "ui/framework/GeLookNFeel.h"
#include "ui/framework/GeWindow.h"
#include "ui/framework/GeWindowFactoryRegistry.h"

namespace looknfeeldraw {
namespace {

namespace pt = platform::test;

// The look state is a plain field: the test sets it before each Render call, and the skin picks
// the state to draw from what GetLookState returns.
class StateWindow : public GeWindow {
public:
  explicit StateWindow(const char* name) : GeWindow(name) {}
  std::string GetLookState() override { return state; }
  std::string state;
};

// A 64 x 16 texture: red on the left half, green on the right; each image sits inside its half,
// so filtering never reaches the other colour.
std::vector<uint8_t> TwoSwatches() {
  imagewriter::TgaFile f;
  f.width = 64;
  f.height = 16;
  f.pixelDepth = 32;
  f.topDown = true;
  f.descriptorOther = 8;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 64; ++x) {
      // The lowest byte goes out first, so 0xFFC02030 is stored as 30 20 C0 FF: blue, green, red,
      // alpha, the channel order of a 32-bit TGA pixel.
      const uint32_t c = x < 32 ? 0xFFC02030u : 0xFF20B040u;
      f.pixels.insert(f.pixels.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), uint8_t(c >> 24)});
    }
  return imagewriter::WriteTga(f);
}

class LookNFeelDrawTest : public graphicstest::GraphicsFixture {
protected:
  void SetUp() override {
    GraphicsFixture::SetUp();
    // Switched on before the test body calls Init, because the setting applies to devices made
    // afterwards; TearDown sets it back to 0.
    pt::D3D9DrawNewDevices(1);
    GeEffectFileList::Get().Clear();
    // The sample data's screen shader.
    std::ifstream in(std::string(GE_TEST_SOURCE_DIR) + "/data/sample/Shader/Shader2D/GeImageSharpen.fxo",
                     std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration. A file that can't be opened gives an empty string, which the assertion below
    // turns into a failed SetUp, so the test body does not run.
    const std::string effect((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(effect.empty());
    for (const char* folder : {"Shader1D", "Shader2D", "Shader3D"})
      MemoryFileSource::Mounted()->Put(std::string("Shader\\") + folder + "\\GeImageSharpen.fxo", effect);
  }
  // Undoes SetUp in reverse, with the base fixture last. The draw queue is emptied before an open
  // frame is presented, so quads left by an aborted test are not drawn then.
  void TearDown() override {
    GeResetScreenDrawQueue();
    if (inFrame) Module()->PresentFrame();
    GeScreenModuleImpl::DestroyInstance();
    GeReleaseScreenQuadResources();
    GeEffectFileList::Get().Clear();
    pt::D3D9DrawNewDevices(0);
    GraphicsFixture::TearDown();
  }
  // True just between BeginMainFrame and PresentFrame, so TearDown can close a frame the body left
  // open.
  bool inFrame = false;
};

TEST_F(LookNFeelDrawTest, TwoStatesShowTheirImagesColours) {
  ASSERT_TRUE(Init(640, 480));
  GeCreateScreenQuadBuffers();
  if (!pt::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  static const char kFolders[] =
      "Imageset = UI\\Imageset\\\nImagesetMipmap = UI\\Mipmap\\\nConfigImageset = UI\\Config\\Imageset\\\n"
      "LookNFeel = UI\\LookNFeel\\\n";
  FcfDocument folders;
  ASSERT_TRUE(folders.ParseText(kFolders, sizeof kFolders - 1));
  PathManager::Instance()->AddFolders(folders);
  MemoryFileSource& files = *MemoryFileSource::Mounted();
  files.Put("Data\\Config\\ImagesetInfo.fcf", "T\n{\nName = ui\\swatch.tga\nW = 64\nH = 16\n}\n");
  files.Put("Data\\Config\\DefaultImgInfo.fcf", "F\n{\nName = ui\nW = 32\nH = 32\n}\n");
  // Red covers x 8 to 24 of the texture's 0 to 32 half and Green 40 to 56 of its 32 to 64 half,
  // which leaves 8 pixels of the same colour on either side.
  files.Put("UI\\Config\\Imageset\\Swatch.fcf",
            "TextureFilename = ui\\swatch.tga\nImage Red\n{\nPositionX = 8\nWidth = 16\nHeight = 16\n}\n"
            "Image Green\n{\nPositionX = 40\nWidth = 16\nHeight = 16\n}\n");
  files.Put("UI\\Imageset\\ui\\swatch.tga", TwoSwatches());
  // Off has no URect and fills the whole area given to Render; On is inset, so the clear colour
  // must show around it.
  files.Put("UI\\LookNFeel\\Swatch.fcf",
            "WindowType = StateWindow\n"
            "ImageComponent Off\n{\n Image = Swatch.Red\n}\n"
            "ImageComponent On\n{\n Image = Swatch.Green\n URect = x:(0 4) y:(0 4) w:(1 -8) h:(1 -8)\n}\n"
            "StateLookNFeel Normal\n{\n Layer A\n {\n  Component = Off\n }\n}\n"
            "StateLookNFeel Hover\n{\n Layer A\n {\n  Component = On\n }\n}\n");
  GeScreenModuleImpl* screen = GeScreenModuleImpl::Instance();
  screen->UpdateScreenRect();
  ASSERT_TRUE(screen->GetSizeTables()->Load());
  // The test owns this skin, and the window below gets a bare pointer to it. Being declared first,
  // the skin outlives the window.
  std::unique_ptr<GeLookNFeel> look(GeUILayoutBuilder::LoadLookNFeel("Swatch"));
  ASSERT_NE(look, nullptr);
  StateWindow w("W");
  w.SetSize(GeSize{120, 80});
  w.SetLookNFeel(look.get());
  // In bytes this is about 32, 64, 128, the values the "Hover margin" row expects.
  const GeColor clear{0.125f, 0.25f, 0.5f, 1.0f};
  Module()->SetClearColor(clear);

  ASSERT_TRUE(Module()->BeginMainFrame(true));
  inFrame = true;
  Renderer()->SetScreenSpaceCameraData(nullptr);
  const GeRect whole{0, 0, 640, 480};
  w.state = "Normal";
  look->Render(&w, nullptr, whole, GeRect{40, 40, 120, 80});
  w.state = "Hover";
  look->Render(&w, nullptr, whole, GeRect{240, 40, 120, 80});
  w.state = "Push";  // no such state: the normal look
  look->Render(&w, nullptr, whole, GeRect{440, 40, 120, 80});
  // Sends out the quads gathered by the three Render calls; it has to happen while the frame is
  // still open.
  screen->FlushScreenQuads();
  Module()->PresentFrame();
  inFrame = false;
  ScreenShot shot;
  ASSERT_TRUE(ReadScreenShot(Renderer(), 640, 480, shot));
  EXPECT_TRUE(pt::D3D9BackendLog().empty()) << testing::PrintToString(pt::D3D9BackendLog());
  // The interface scale is 0.5 here: the green area's 4-pixel margins count 2.
  const struct {
    const char* what;
    // The Hover row is its drawn area less the margins: 240 + 2 = 242, 40 + 2 = 42, 120 - 4 = 116
    // and 80 - 4 = 76.
    int x, y, w, h;
    int r, g, b;
  } areas[] = {
      {"Normal", 40, 40, 120, 80, 0xC0, 0x20, 0x30},
      {"Hover", 242, 42, 116, 76, 0x20, 0xB0, 0x40},
      {"Hover margin", 240, 40, 120, 2, 32, 64, 128},
      {"Push", 440, 40, 120, 80, 0xC0, 0x20, 0x30},
  };
  for (const auto& a : areas) {
    SCOPED_TRACE(a.what);
    // Large areas skip 3 pixels at each edge. The margin strip is 2 pixels high and is read whole:
    // with an inset of 3 its rows would run from 43 to below 39 and nothing would be checked.
    const int inset = a.h > 4 ? 3 : 0;
    for (int py = a.y + inset; py < a.y + a.h - inset; ++py)
      for (int px = a.x + inset; px < a.x + a.w - inset; ++px) {
        const uint8_t* p = shot.At(px, py);
        // Each channel may be off by 2 for rounding. The fatal assertion stops at the first wrong
        // pixel instead of reporting thousands.
        ASSERT_TRUE(std::abs(p[2] - a.r) <= 2 && std::abs(p[1] - a.g) <= 2 && std::abs(p[0] - a.b) <= 2)
            << "(" << px << ", " << py << ") holds " << int(p[2]) << "," << int(p[1]) << "," << int(p[0]);
      }
  }
}

}  // namespace
}  // namespace looknfeeldraw
