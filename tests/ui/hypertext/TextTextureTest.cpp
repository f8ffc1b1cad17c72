// Texts drawn onto models: the cell grid, the registry of drawn textures with its redraw after a
// device reset, and a character in a style's colour in the target's pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/entity/GeEffectText.h"
#include "engine/screen/GeFontFreeType.h"
#include "engine/screen/GeImagesetSizeTables.h"
#include "engine/screen/GeScreenQuads.h"
#include "scenegraph/dx9/renderer/NiDX9TextureData.h"
#include "tests/support/ActorTestSupport.h"
#include "tests/support/BoxBdfFont.h"
#include "tests/support/UIInputSupport.h"
#include "tests/support/UITestSupport.h"
#include "tests/ui/widgets/WidgetDrawSupport.h"
#include "ui/framework/GeStyleManager.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/hypertext/GuiTextTexture.h"

namespace texttexture {
namespace {

namespace pt = platform::test;
using uitest::RecordingFont;

// A style of one entry in the font: top colour red r, bottom colour green g.
void AddStyle(const char* name, GeFont* font, float r, float g, int32_t format = 1) {
  GeStyle style;
  style.m_kName = name;
  style.m_pkFont = font;
  GeStyleEntry entry;
  entry.topColor = GeColor{r, 0.0f, 0.0f, 1.0f};
  entry.bottomColor = GeColor{0.0f, g, 0.0f, 1.0f};
  entry.effectColor = entry.topColor;
  entry.horzFormat = entry.vertFormat = format;
  style.AddEntry(entry);
  GeStyleManager::GetInstance().AddStyle(name, style);
  GeStyleManager::GetInstance().SetLoaded(true);
}

// "c@x,y:r" per drawn character (r: the top colour's red part in tenths).
std::vector<std::string> Cells(const RecordingFont& font) {
  std::vector<std::string> out;
  for (const RecordingFont::TextDraw& d : font.draws)
    out.push_back(d.text + "@" + std::to_string(int(d.layout.x)) + "," + std::to_string(int(d.layout.y)) + ":" +
                  std::to_string(int(std::lround(d.top.r * 10))));
  return out;
}

class TextCellsTest : public ::testing::Test {
protected:
  void SetUp() override {
    AddStyle("A", &font, 0.1f, 0.5f);
    AddStyle("B", &font, 0.2f, 0.5f);
    AddStyle("NoFont", nullptr, 0.3f, 0.5f);
  }
  void TearDown() override { GeStyleManager::GetInstance().Clear(); }
  RecordingFont font;
};

TEST_F(TextCellsTest, CharactersFillTheGrid) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float w, h;
    std::string text;
    float cell;
    bool ok;
    std::vector<std::string> cells;
  } cases[] = {
      // 4 columns of 32; the line height 12 centres each character 10 pixels into its cell.
      {128, 64, "<style|value=A>abcde", 32, true, {"a@10,10:1", "b@42,10:1", "c@74,10:1", "d@106,10:1", "e@10,42:1"}},
      {128, 64, "<style|value=A>ab<style|value=B>cd", 32, true, {"a@10,10:1", "b@42,10:1", "c@10,10:2", "d@42,10:2"}},
      {128, 64, "<style|value=A>a<<b<br>中", 32, true, {"a@10,10:1", "<@42,10:1", "b@74,10:1", "中@10,10:1"}},
      {128, 64, "abc", 32, true, {}},
      {128, 64, "<style|value=Nope>abc<style|value=NoFont>d", 32, true, {}},
      {128, 64, "<style|value=A>", 32, true, {}},
      {100, 64, "<style|value=A>abcd", 33, true, {"a@10,10:1", "b@43,10:1", "c@76,10:1", "d@10,43:1"}},
      {128, 64, "<style|value=A>a", 129, false, {}},
      {128, 64, "<style|value=A>a", 0, false, {}},
      {128, 64, "<style|value=A>a", -32, false, {}},
      {128, 64, "<style|value=A>a", nan, false, {}},
      {nan, 64, "<style|value=A>a", 32, false, {}},
      {-128, 64, "<style|value=A>a", 32, false, {}},
      {1e30f, 64, "<style|value=A>ab", 1e-30f, true, {}},
  };
  for (const Case& c : cases) {
    font.draws.clear();
    const float size[2] = {c.w, c.h};
    EXPECT_EQ(LayoutTextCells(size, c.text.c_str(), c.cell), c.ok) << c.text << " " << c.cell;
    if (c.cell > 0.0f && c.cell < 1e-20f) continue;  // a vanishing cell: only the answer counts
    EXPECT_EQ(Cells(font), c.cells) << c.text << " " << c.cell;
  }
  // Every draw: a cell-sized area, the font's own spacing, the style's two colours.
  font.draws.clear();
  const float size[2] = {128, 64};
  ASSERT_TRUE(LayoutTextCells(size, "<style|value=A>x", 32));
  ASSERT_EQ(font.draws.size(), 1u);
  EXPECT_EQ(font.draws[0].layout.w, 32.0f);
  EXPECT_EQ(font.draws[0].layout.h, 32.0f);
  EXPECT_EQ(font.draws[0].spacing, -100);
  EXPECT_EQ(font.draws[0].bottom.g, 0.5f);
  EXPECT_FALSE(LayoutTextCells(nullptr, "x", 32));
  EXPECT_TRUE(LayoutTextCells(size, nullptr, 32));
}

class TextTextureTest : public widgetdraw::WidgetDrawFixture {
protected:
  void TearDown() override {
    SetUIRichTextLayerHooks(GeUIRichTextLayerHooks{});
    GeStyleManager::GetInstance().Clear();
    boxFont.reset();
    WidgetDrawFixture::TearDown();
  }
  static NiTexture* BaseTexture(NiAVObject* shape) {
    auto* p = static_cast<NiTexturingProperty*>(shape->GetProperty(NiProperty::TEXTURING));
    return p && p->GetBaseMap() ? p->GetBaseMap()->GetTexture() : nullptr;
  }
  std::unique_ptr<GeFontFreeTypeImpl> boxFont;
};

TEST_F(TextTextureTest, RegistryAndDeviceReset) {
  ASSERT_TRUE(Init(640, 480));
  GeCreateScreenQuadBuffers();
  GeScreenModuleImpl::Instance();
  RecordingFont font;
  AddStyle("A", &font, 0.1f, 0.5f);
  auto ui = std::make_unique<uitest::UIInputScope>();
  ASSERT_TRUE(ui->started);
  InstallTextTextureLayer();  // after the module's start: its start step runs at once

  NiPointer<NiNode> root = new NiNode;
  root->SetName(NiInternedString("Root"));
  NiTriShape* boardA = actortest::MakeSquare("BoardA", 1.0f, NiColor{1, 1, 1});
  NiPointer<NiTriShape> boardB = actortest::MakeSquare("BoardB", 1.0f, NiColor{1, 1, 1});
  root->AttachChild(boardA);
  root->AttachChild(boardB);
  root->AttachChild(actortest::MakeSquare("Plain", 1.0f, NiColor{1, 1, 1}, false));
  auto* inner = new NiNode;
  inner->SetName(NiInternedString("Inner"));
  root->AttachChild(inner);
  const size_t before = CountTextTextures();

  GeTextTextureRenderState state;
  const float size[2] = {128, 64};
  const float none[2] = {0, 0};
  ASSERT_TRUE(DrawTextToTexture(state, root, "<style|value=A>ab", size, 32, "BoardA"));
  NiTexture* first = BaseTexture(boardA);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Cells(font), (std::vector<std::string>{"a@10,10:1", "b@42,10:1"}));
  EXPECT_EQ(CountTextTextures(), before + 1);
  EXPECT_EQ(Module()->GetTarget(), nullptr);

  struct Refused {
    NiAVObject* object;
    const char* name;
    const float* size;
  } refused[] = {{nullptr, "BoardA", size}, {root, nullptr, size}, {root, "BoardA", none},
                 {root, "Missing", size}, {root, "Inner", size},  {root, "Plain", size}};
  for (const Refused& r : refused)
    EXPECT_FALSE(DrawTextToTexture(state, r.object, "<style|value=A>x", r.size, 32, r.name)) << (r.name ? r.name : "-");
  EXPECT_EQ(CountTextTextures(), before + 1);

  // A second text on the same property replaces the first; another board has its own entry.
  ASSERT_TRUE(DrawTextToTexture(state, root, "<style|value=A>cde", size, 32, "BoardA"));
  // The text effects draw through the hook the layer installed into the entity module.
  ASSERT_EQ(GetEffectTextTextureHook(), &DrawEffectText);
  ASSERT_TRUE(GetEffectTextTextureHook()(root, "<style|value=A>f", size, 32, "BoardB"));
  EXPECT_EQ(CountTextTextures(), before + 2);
  NiTexture* beforeResetA = BaseTexture(boardA);
  NiTexture* beforeResetB = BaseTexture(boardB);

  // No reset: the frame step draws nothing.
  font.draws.clear();
  ui->module->Update(0.0f);
  EXPECT_TRUE(font.draws.empty());

  // After a device reset every entry is drawn again once, on the next frame.
  GeDX9Renderer* renderer = Renderer();
  pt::D3D9LoseDevice(renderer->GetD3DDevice());
  renderer->LostDeviceRestore();
  pt::D3D9RestoreDevice(renderer->GetD3DDevice());
  ASSERT_TRUE(renderer->LostDeviceRestore());
  EXPECT_TRUE(font.draws.empty());
  ui->module->Update(0.0f);
  std::vector<std::string> drawn = Cells(font);
  std::sort(drawn.begin(), drawn.end());
  EXPECT_EQ(drawn, (std::vector<std::string>{"c@10,10:1", "d@42,10:1", "e@74,10:1", "f@10,10:1"}));
  EXPECT_NE(BaseTexture(boardA), beforeResetA);
  EXPECT_NE(BaseTexture(boardB), beforeResetB);
  font.draws.clear();
  ui->module->Update(0.0f);
  EXPECT_TRUE(font.draws.empty());

  // A property that goes takes its entry along.
  root->DetachChild(boardB);
  boardB = nullptr;
  EXPECT_EQ(CountTextTextures(), before + 1);
  root = nullptr;
  EXPECT_EQ(CountTextTextures(), before);

  // The module's end takes the callback off the display-reset event.
  ui.reset();
  EXPECT_FALSE(RemoveDisplayChangedCallback(&OnDisplayChanged));
  // Installed before the start, the start step adds it once.
  ui = std::make_unique<uitest::UIInputScope>();
  ui->module->Init();
  EXPECT_EQ(GeScreenModuleImpl::GetDisplayResetEvent().Count(), 1u);
  ui.reset();
  EXPECT_TRUE(GeScreenModuleImpl::GetDisplayResetEvent().IsEmpty());
  EXPECT_TRUE(pt::D3D9ValidationLog().empty()) << testing::PrintToString(pt::D3D9ValidationLog());
}

TEST_F(TextTextureTest, CharacterShowsInTheStyleColour) {
  ASSERT_TRUE(Init(640, 480));
  GeCreateScreenQuadBuffers();
  if (!pt::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  static const char kFolders[] =
      "Imageset = UI\\Imageset\\\nImagesetMipmap = UI\\Mipmap\\\nConfigImageset = UI\\Config\\Imageset\\\n"
      "Font = UI\\Font\\\nConfigFont = UI\\Config\\Font\\\n";
  FcfDocument folders;
  ASSERT_TRUE(folders.ParseText(kFolders, sizeof kFolders - 1));
  PathManager::Instance()->AddFolders(folders);
  MemoryFileSource& files = *MemoryFileSource::Mounted();
  files.Put("Data\\Config\\ImagesetInfo.fcf", "T\n{\nName = ui\\none.tga\nW = 32\nH = 16\n}\n");
  files.Put("Data\\Config\\DefaultImgInfo.fcf", "F\n{\nName = ui\nW = 32\nH = 32\n}\n");
  files.Put("UI\\Font\\box.bdf", boxfont::BoxBdf());
  GeScreenModuleImpl* screen = GeScreenModuleImpl::Instance();
  screen->UpdateScreenRect();
  ASSERT_TRUE(screen->GetSizeTables()->Load());
  boxFont = std::make_unique<GeFontFreeTypeImpl>(screen, "box.bdf", "box", 32, 0.0f);
  ASSERT_TRUE(boxFont->Load());
  // Glyphs at the top left of their cell; top colour (64, 0, 0), bottom (0, 191, 0).
  AddStyle("Lime", boxFont.get(), 0.25f, 0.75f, 0);

  NiPointer<NiNode> root = new NiNode;
  NiTriShape* board = actortest::MakeSquare("Board", 1.0f, NiColor{1, 1, 1});
  root->AttachChild(board);
  GeTextTextureRenderState state;
  const float size[2] = {64, 64};
  // The second cell of the first row: its box glyph lands in the right half, top half.
  ASSERT_TRUE(DrawTextToTexture(state, root, "<style|value=Lime> A", size, 32, "Board"));
  NiTexture* texture = BaseTexture(board);
  ASSERT_NE(texture, nullptr);
  auto* data = static_cast<NiDX9TextureData*>(texture->GetRendererData());
  ASSERT_NE(data, nullptr);
  auto* d3d = static_cast<IDirect3DTexture9*>(data->GetD3DTexture());
  IDirect3DSurface9* surface = nullptr;
  ASSERT_EQ(d3d->GetSurfaceLevel(0, &surface), D3D_OK);
  IDirect3DDevice9* device = Renderer()->GetD3DDevice();
  IDirect3DSurface9* copy = nullptr;
  ASSERT_EQ(device->CreateOffscreenPlainSurface(64, 64, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr), D3D_OK);
  ASSERT_EQ(device->GetRenderTargetData(surface, copy), D3D_OK);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  // The box glyph's pixels lie between the style's two colours, all in its cell; the rest stays
  // clear.
  int coloured = 0, outside = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const uint8_t* p = static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4;
      if (p[3] == 0) continue;
      const bool inCell = x >= 32 && y < 32;
      if (inCell && p[3] > 200 && p[0] <= 8 && (p[1] > 8 || p[2] > 8) && p[2] <= 70 && p[1] <= 196)
        ++coloured;
      else if (!inCell)
        ++outside;
    }
  const uint8_t* corner = static_cast<const uint8_t*>(locked.pBits);
  EXPECT_EQ(corner[3], 0);
  copy->UnlockRect();
  copy->Release();
  surface->Release();
  EXPECT_GE(coloured, 8 * 10);
  EXPECT_EQ(outside, 0);
  EXPECT_TRUE(pt::D3D9BackendLog().empty()) << testing::PrintToString(pt::D3D9BackendLog());
}

}  // namespace
}  // namespace texttexture
