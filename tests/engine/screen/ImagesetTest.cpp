// Imagesets and images over the Direct3D stand-in: the size tables and documents, names, the
// nine-grid quads, textures streamed behind stand-ins, collection, the loading animation, dynamic
// images and the screen-rectangle camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/fs/ndls/GeFileMgrNdls.h"
#include "engine/fs/ndls/GeFileSyncService.h"
#include "engine/modules/GeScriptModule.h"
#include "engine/screen/GeAtlasesImageset.h"
#include "engine/screen/GeDefaultTextureAnim.h"
#include "engine/screen/GeDynamicImageset.h"
#include "engine/screen/GeImage.h"
#include "engine/screen/GeImageset.h"
#include "engine/screen/GeImagesetSizeTables.h"
#include "engine/screen/GeScreenModule.h"
#include "engine/screen/GeScreenObject.h"
#include "engine/screen/GeScreenRectCameraWrapper.h"
#include "engine/util/GeLog.h"
#include "tests/engine/graphics/GraphicsTestFixture.h"
#include "tests/support/LuaRecorder.h"
#include "platform/png/PngWriter.h"
#include "tools/image/ImageWriters.h"

namespace {

// The reference is taken straight from the mounted source, so one must be mounted when this is
// called. The tests write files with Put and read the open log through the same object, so a file
// put here is what the engine code under test reads.
MemoryFileSource& Files() { return *MemoryFileSource::Mounted(); }

// A 32-bit TGA whose pixels come from colour(x, y) as 0xAARRGGBB.
std::vector<uint8_t> Tga(uint16_t width, uint16_t height, const std::function<uint32_t(int, int)>& colour) {
  imagewriter::TgaFile f;
  f.width = width;
  f.height = height;
  f.pixelDepth = 32;
  f.topDown = true;
  f.descriptorOther = 8;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t c = colour(x, y);
      // The word is split from its low byte up, which gives the blue, green, red, alpha order a
      // 32-bit Targa stores. 0xFF3080C0 becomes C0, 80, 30, FF. Rows go in from y = 0 down, which
      // matches topDown above; changing one without the other would turn the pictures upside down.
      f.pixels.insert(f.pixels.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), uint8_t(c >> 24)});
    }
  }
  return imagewriter::WriteTga(f);
}
std::vector<uint8_t> Solid(uint16_t w, uint16_t h, uint32_t c) {
  return Tga(w, h, [c](int, int) { return c; });
}

std::unique_ptr<FcfDocument> Doc(const std::string& text) {
  auto doc = std::make_unique<FcfDocument>();
  // EXPECT is used because ASSERT needs a function returning void. A text that does not parse is
  // reported with its contents, and the caller still gets a document.
  EXPECT_TRUE(doc->ParseText(text.data(), text.size())) << text;
  return doc;
}

// The quads of an object in screen pixels.
std::vector<GeRect> QuadRects(const GeScreenObject& object) {
  // Vertex positions are kept as fractions of the render target, so dividing by the reciprocal
  // size brings back pixels: with 1/1024 as reciprocal, x = 0.5 becomes 512.
  const float* rs = GetTargetReciprocalSize();
  std::vector<GeRect> rects;
  // Quads are addressed by byte offset, not by index, so the step is the size of one quad. An
  // object without quads gives an empty list, which is what the tests compare with when nothing
  // should be drawn.
  for (uint32_t offset = 0; offset < object.GetQuadBytes(); offset += GeScreenObject::QUAD_BYTES) {
    const GeScreenQuad* q = object.GetQuad(offset);
    // Corner 0 is the upper left and corner 2 the opposite one. The size is taken from the
    // unrounded corner and rounded last, so float noise disappears and the rectangles can be
    // compared exactly; a shift of less than half a pixel goes unnoticed.
    const float x0 = q->v[0].x / rs[0], y0 = q->v[0].y / rs[1];
    rects.push_back(GeRect{std::round(x0), std::round(y0), std::round(q->v[2].x / rs[0] - x0),
                           std::round(q->v[2].y / rs[1] - y0)});
  }
  return rects;
}

const GeRect kScreen{0, 0, 1024, 768};
const GeColor kWhite{1, 1, 1, 1};

// Shared ground for the tests: folders are registered in SetUp, Start opens a frame for tests that
// draw, Tables and Make supply sizes and imagesets, and TearDown undoes it all. Tests that look
// only at documents or names skip Start and run without a renderer of their own.
class ImagesetTest : public graphicstest::GraphicsFixture {
protected:
  void SetUp() override {
    GraphicsFixture::SetUp();
    static const char kFolders[] =
        "Imageset = UI\\Imageset\\\nImagesetMipmap = UI\\Mipmap\\\nConfigImageset = UI\\Config\\Imageset\\\n"
        "ConfigFont = UI\\Config\\Font\\\nIcons = Icons\\\n";
    FcfDocument folders;
    ASSERT_TRUE(folders.ParseText(kFolders, sizeof kFolders - 1));
    PathManager::Instance()->AddFolders(folders);
    GeFileSyncService::Instance()->OnFileArrived("", false);  // forgets objects of earlier tests
  }
  void TearDown() override {
    // An open frame is closed while the screen module still exists; then the module, the file
    // manager and last the graphics base go. A test that never called Start has inFrame false and
    // presents nothing.
    if (inFrame) Module()->PresentFrame();
    GeScreenModuleImpl::DestroyInstance();
    GeFileMgrNdls::DestroyInstance();
    GraphicsFixture::TearDown();
  }
  GeScreenModuleImpl* Screen() { return GeScreenModuleImpl::Instance(); }
  // The renderer at 1024 x 768, inside a frame.
  void Start() {
    // A failed ASSERT in a helper leaves the helper, not the test that called it. inFrame is set
    // after both steps succeed, so TearDown does not present a frame that was never begun.
    ASSERT_TRUE(Init(1024, 768));
    ASSERT_TRUE(Module()->BeginMainFrame(true));
    inFrame = true;
  }
  bool inFrame = false;
  // The size tables from texts, kept in the memory files too.
  void Tables(const std::string& sizes, const std::string& folders) {
    // Both texts are written before Load because it fails when either file is absent. An empty
    // string is enough for a table the test does not care about.
    Files().Put("Data\\Config\\ImagesetInfo.fcf", sizes);
    Files().Put("Data\\Config\\DefaultImgInfo.fcf", folders);
    ASSERT_TRUE(Screen()->GetSizeTables()->Load());
  }
  // An imageset with one image, registered under its name.
  GeImagesetImpl* Make(const char* name, const char* texture, uint32_t w, uint32_t h, const char* image = nullptr,
                       GeRect rect = {}, float l = 0, float r = 0, float t = 0, float b = 0) {
    // Setup comes before AddImage, and from then on the set answers to the empty name with an
    // image of the whole texture; tests that pass no image rely on that. The set is handed to the
    // screen module by RegisterImageset, so a collection or DestroyImageset may delete it and
    // leave the returned pointer dangling.
    auto* set = new GeImagesetImpl(Screen(), name, texture, w, h);
    set->Setup();
    if (image) set->AddImage(new GeStaticImageImpl(set, image, rect, l, r, t, b));
    Screen()->RegisterImageset(set);
    return set;
  }
};

// ---- tables and documents -------------------------------------------------------------------------

TEST_F(ImagesetTest, SizeTablesKeyNormalisedNamesAndFallBackToTheFolder) {
  Tables(
      "Texture a\n{\nName = UI\\Common.tga\nW = 1\nH = 1\n}\n"
      "Texture b\n{\nName = ui\\common.tga\nW = 64\nH = 32\n}\n"
      "Texture c\n{\nName = ui\\common.tga\nW = 9\nH = 9\n}\n"
      "Texture d\n{\nName = \nW = 5\nH = 5\n}\n"
      "Texture e\n{\nW = 3\nH = 3\n}\n"
      "Texture f\n{\nName = ui\\odd.tga\nW = abc\nH = 7\n}\n",
      "Folder a\n{\nName = UI/Skill\nW = 48\nH = 40\nTexture = ui\\Skill_Default.tga\n}\n"
      "Folder b\n{\nName = ui\\plain\nW = 8\nH = 8\n}\n");
  GeImagesetSizeTables* tables = Screen()->GetSizeTables();
  // Six nodes leave three keys. Node a keeps its capitals as a key of its own, b and c share one
  // and b's 64 x 32 stays, d and e have no name, and f is the third.
  EXPECT_EQ(tables->GetSizes().size(), 3u);  // the first of two keys; nameless nodes skipped
  EXPECT_EQ(tables->GetSizes().count("UI\\Common.tga"), 1u);
  // Queries are put in lower case with single backslashes and no leading separator before the
  // lookup, so "UI\Common.tga" finds b's 64 x 32 and not a's 1 x 1. A file without its own entry
  // takes the size of its folder: "UI/SKILL/fire.tga" gets 48 x 40. The folder's own name, a bare
  // file name and an unlisted folder find nothing.
  const struct {
    const char* query;
    int32_t w, h;  // -1: none
  } cases[] = {
      {"UI\\Common.tga", 64, 32}, {"UI/Common.tga", 64, 32}, {"ui//common.tga", 64, 32}, {"/ui\\common.tga", 64, 32},
      {"ui\\odd.tga", 0, 7},      {"ui\\skill\\fire.tga", 48, 40}, {"UI/SKILL/fire.tga", 48, 40},
      {"fire.tga", -1, -1},        {"ui\\skill", -1, -1},          {"ui\\other\\x.tga", -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    const std::optional<GeImagesetSize> size = tables->FindSize(c.query);
    // A width of 0 still counts as found. "ui\odd.tga" has the width "abc", which reads as 0, so
    // its entry is 0 x 7 and not a missing one.
    ASSERT_EQ(size.has_value(), c.w >= 0);
    if (size) {
      EXPECT_EQ(size->width, c.w);
      EXPECT_EQ(size->height, c.h);
    }
  }
  ASSERT_NE(tables->FindFolderDefault("ui/skill/fire.tga"), nullptr);
  // The default texture comes back as a full path, with the imageset folder in front and all in
  // lower case. A folder entry without a Texture line is still found, and its path is empty, so
  // callers have to tell a null entry from an empty path.
  EXPECT_EQ(tables->FindFolderDefault("ui/skill/fire.tga")->texture, "ui\\imageset\\ui\\skill_default.tga");
  EXPECT_EQ(tables->FindFolderDefault("ui\\plain\\x.tga")->texture, "");
  EXPECT_EQ(Screen()->GetDefaultImageTexture("ui\\skill\\a.tga"), "ui\\imageset\\ui\\skill_default.tga");
}

TEST_F(ImagesetTest, AMissingTableFailsTheLoadAndTheModulesStart) {
  GeImagesetSizeTables tables;
  EXPECT_FALSE(tables.Load());
  Files().Put("Data\\Config\\ImagesetInfo.fcf", "");
  EXPECT_FALSE(tables.Load());  // the folder table is missing
  // The module's own start loads the same tables, so one missing file stops it too. Presence is
  // what counts: once both files exist, even with no content, the load succeeds.
  EXPECT_FALSE(Screen()->Init());
  Files().Put("Data\\Config\\DefaultImgInfo.fcf", "");
  EXPECT_TRUE(tables.Load());  // empty documents load
  Files().Remove("Data\\Config\\ImagesetInfo.fcf");
  EXPECT_FALSE(tables.Load());
}

TEST_F(ImagesetTest, ImagesetDocumentsMakeImagesTheFirstOfANameStaysAndWrapModesParse) {
  Tables("T a\n{\nName = ui\\common.tga\nW = 64\nH = 32\n}\n", "");
  // The second Button must not overwrite the first, and Odd has values that are no usable sizes.
  // Together with the whole-texture image under the empty name that makes the three images counted
  // below.
  Files().Put("UI\\Config\\Imageset\\Common.fcf",
              "TextureFilename = UI\\Common.tga\nShaderName = GeImageAdd\n"
              "Image Button\n{\nPositionX = 0\nPositionY = 0\nWidth = 64\nHeight = 32\nLeftEdgeWidth = 8\n"
              " RightEdgeWidth = 8\nTopEdgeHeight = 4\nBottomEdgeHeight = 4\n}\n"
              "Image Button\n{\nWidth = 1\nHeight = 1\n}\n"
              "Image Odd\n{\nWidth = wide\nHeight = 1e12\n}\n");
  GeImageset* set = Screen()->GetImageset("Common", false);
  ASSERT_NE(set, nullptr);
  // A second request gives the same object back, so the document is not turned into another
  // imageset.
  EXPECT_EQ(Screen()->GetImageset("Common", false), set);
  auto* impl = static_cast<GeImagesetImpl*>(set);
  EXPECT_EQ(impl->ShaderName, "GeImageAdd");
  EXPECT_EQ(impl->GetAddressMode(), 3);  // no "WrapMode": clamp
  // The texture name of the document is appended to the folder as written, capitals included; the
  // low-resolution path is the same name under the mipmap folder.
  EXPECT_EQ(impl->GetTexturePath(), "UI\\Imageset\\UI\\Common.tga");
  EXPECT_EQ(impl->GetLowResolutionPath(), "UI\\Mipmap\\UI\\Common.tga");
  EXPECT_EQ(impl->GetImages().size(), 3u);
  GeCountedPtr<GeImage> button = set->GetImage("Button");
  ASSERT_TRUE(button);
  EXPECT_EQ(button->GetSize().w, 64.0f);
  // Cell 4 is the middle of the nine, counted row by row. It is what the edges leave: 64 - 8 - 8 =
  // 48 wide and 32 - 4 - 4 = 24 high, starting at 8, 4.
  EXPECT_EQ(static_cast<GeStaticImageImpl*>(button.Get())->GetCell(4), (GeRect{8, 4, 48, 24}));
  EXPECT_EQ(set->GetImage("Odd")->GetSize().w, 0.0f);
  // The empty name stands for the whole texture, whose height comes from the size table. Image
  // names are matched with their case, so "button" finds nothing although "Button" exists.
  EXPECT_EQ(set->GetImage("")->GetSize().h, 32.0f);
  EXPECT_FALSE(set->GetImage("button"));

  // A child with the empty name loses to the whole-texture image.
  FcfDocument doc;
  doc.GetRoot()->AppendAttribute("", "TextureFilename", "ui\\common.tga");
  auto child = std::make_unique<FcfNode>("Image", "");
  child->AppendAttribute("", "Width", "5");
  doc.GetRoot()->AppendChild(std::move(child));
  // The caller owns an imageset made straight from a document, hence the unique_ptr here and in
  // the loop below. GetImageset differs: what it returns stays with the module.
  std::unique_ptr<GeImageset> plain(Screen()->CreateImagesetFromDocument(doc, "Plain"));
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->GetImage("")->GetSize().w, 64.0f);

  const struct {
    const char* mode;
    int32_t value;
  } modes[] = {{"Wrap", 1}, {"wrap", 1}, {"Mirror", 2}, {"Clamp", 3}, {"Border", 4}, {"MirrorOnce", 5}, {"any", 1}};
  // A mode text that is not known gives 1, while a document without the key gave 3 above. Leaving
  // the line out and misspelling its value therefore lead to different addressing.
  for (const auto& m : modes) {
    auto d = Doc(std::string("TextureFilename = ui\\common.tga\nWrapMode = ") + m.mode + "\n");
    std::unique_ptr<GeImageset> s(Screen()->CreateImagesetFromDocument(*d, "M"));
    ASSERT_TRUE(s);
    EXPECT_EQ(static_cast<GeImagesetImpl*>(s.get())->GetAddressMode(), m.value) << m.mode;
  }
  // A texture neither table knows, a missing document, fonts of unknown types: nothing.
  auto unknown = Doc("TextureFilename = ui\\unknown.tga\n");
  EXPECT_EQ(Screen()->CreateImagesetFromDocument(*unknown, "U"), nullptr);
  EXPECT_EQ(Screen()->GetImageset("Missing", false), nullptr);
  EXPECT_EQ(Screen()->GetImageset("Other", true), nullptr);  // a texture imageset "Other": no size
  auto font = Doc("Type = freetype\nFilename = a.ttf\nSize = 12\n");
  EXPECT_EQ(Screen()->CreateFontFromDocument(*font, "Default"), nullptr);
  EXPECT_EQ(Screen()->GetFont("Default"), nullptr);
}

// The log hook is a plain function pointer without a context argument, so the lines have to be
// collected in a global. Each test part clears it before counting.
std::vector<std::string> g_imagesetLog;
void CollectImagesetLog(const char* channel, int32_t, const char* message) {
  g_imagesetLog.push_back(std::string(channel) + ": " + message);
}

// Imagesets are files a user may replace: an image smaller than its edges draws stretched, and a
// name the imageset lacks draws nothing; each says so once in the log.
TEST_F(ImagesetTest, BadImagesetInputIsLoggedAndFallsBack) {
  // The hook outlives the test, so the one found here is kept and put back at the end; later tests
  // would otherwise write into this list.
  const GeLogHook previous = GetLogHook();
  g_imagesetLog.clear();
  SetLogHook(&CollectImagesetLog);
  Tables("T a\n{\nName = ui\\skin.tga\nW = 64\nH = 32\n}\n", "");
  // The third entry has edges that would fit in size, but a negative one is refused just like
  // edges that are too large. The Good image below sits on the limit: 16 + 16 = 32 and 8 + 8 = 16
  // are accepted.
  const std::string edges[] = {
      "LeftEdgeWidth = 20\nRightEdgeWidth = 20\n",  // wider than its 32 texels
      "TopEdgeHeight = 10\nBottomEdgeHeight = 9\n",  // taller than its 16
      "LeftEdgeWidth = -2\n",
  };
  std::string doc = "TextureFilename = ui\\skin.tga\nImage Good\n{\nWidth = 32\nHeight = 16\nLeftEdgeWidth = 16\n"
                    "RightEdgeWidth = 16\nTopEdgeHeight = 8\nBottomEdgeHeight = 8\n}\n";
  for (size_t i = 0; i < std::size(edges); ++i)
    doc += "Image Bad" + std::to_string(i) + "\n{\nWidth = 32\nHeight = 16\n" + edges[i] + "}\n";
  Files().Put("UI\\Config\\Imageset\\Skin.fcf", doc);
  GeImageset* set = Screen()->GetImageset("Skin", false);
  ASSERT_NE(set, nullptr);
  // A missing image gives an empty rectangle, so the comparison fails with a message and no null
  // pointer is followed.
  const auto cell = [&](const char* name, int i) {
    GeCountedPtr<GeImage> image = set->GetImage(name);
    return image ? static_cast<GeStaticImageImpl*>(image.Get())->GetCell(i) : GeRect{};
  };
  // With edges of 16 and 8 on both sides nothing is left for the centre: it starts at 16, 8 and
  // has the size 0 x 0. This separates an accepted grid from the fallback, whose centre is the
  // full 32 x 16.
  EXPECT_EQ(cell("Good", 4), (GeRect{16, 8, 0, 0}));  // edges that just fit stay
  for (const char* bad : {"Bad0", "Bad1", "Bad2"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(cell(bad, 4), (GeRect{0, 0, 32, 16}));  // the whole image as its centre
    EXPECT_EQ(std::count_if(g_imagesetLog.begin(), g_imagesetLog.end(),
                            [&](const std::string& l) {
                              return l.find("UI: Imageset Skin: image " + std::string(bad) +
                                            " (32 x 16) is smaller than its edges") == 0;
                            }),
              1);
  }
  // One line for each bad image and none for Good. The repeated lookups made by the cell helper
  // add no further lines.
  EXPECT_EQ(g_imagesetLog.size(), 3u);
  // A missing image: logged once when asked to report, never for a probe.
  g_imagesetLog.clear();
  EXPECT_FALSE(GeImageFromName("Skin.Gone"));
  EXPECT_TRUE(g_imagesetLog.empty());
  EXPECT_FALSE(GeImageFromName("Skin.Gone", true));
  EXPECT_FALSE(GeImageFromName("Skin.Gone", true));
  EXPECT_TRUE(GeImageFromName("Skin.Good", true));
  EXPECT_EQ(g_imagesetLog, std::vector<std::string>{"UI: Imageset Skin has no image Gone"});
  SetLogHook(previous);
}

// ---- names ----------------------------------------------------------------------------------------

TEST_F(ImagesetTest, NamesResolveImagesetAndImage) {
  // This size lets "ui\bg.TGA" become an imageset of its own, although no imageset of that name is
  // registered. The set "ui\bg" made below uses another texture, so the two readings of the dot
  // can be told apart.
  Tables("T a\n{\nName = ui\\bg.tga\nW = 16\nH = 16\n}\n", "");
  Make("Common", "ui\\common.tga", 64, 32, "Button", {0, 0, 64, 32});
  Make("icons", "ui\\icons.tga", 64, 64, "Sword", {0, 0, 32, 32});
  Make("ui\\bg", "ui\\bg2.tga", 8, 8, "png", {0, 0, 4, 4});
  Make("a", "a.tga", 8, 8, "b.c", {0, 0, 2, 2});
  // A name is split at its first dot, so "a.b.c" is image "b.c" of set "a". A texture file name is
  // kept whole instead and gives the image with the empty name. "ui\bg.png" still means image
  // "png" of "ui\bg". An empty part after the dot, or an image the set lacks, resolves to nothing.
  const struct {
    const char* name;
    const char* imageset;  // null: nothing resolves
    const char* image;
  } cases[] = {
      {"Common.Button", "Common", "Button"}, {"icons.Sword", "icons", "Sword"}, {"ui\\bg.TGA", "ui\\bg.TGA", ""},
      {"ui\\bg.png", "ui\\bg", "png"},       {"a.b.c", "a", "b.c"},           {"", nullptr, nullptr},
      {"x.", nullptr, nullptr},              {"Common.Missing", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GeCountedPtr<GeImage> image = GeImageFromName(c.name);
    ASSERT_EQ(bool(image), c.imageset != nullptr);
    if (!image) continue;
    EXPECT_STREQ(image->GetImageset()->GetName(), c.imageset);
    EXPECT_STREQ(image->GetName(), c.image);
    // Naming is the inverse of resolving for every row that resolves. For a whole-texture image
    // the text is the imageset's name alone, without a dot at the end.
    EXPECT_EQ(GeImageToName(image.Get()), c.name);
  }
  EXPECT_EQ(GeImageToName(nullptr), "");
  // The flag chooses between a path under the icon folder and the "set.image" form. The doubled
  // slash does no harm to size lookups, which accept "ui//common.tga" in the table test. An empty
  // name stays empty and does not turn into "Icons.".
  EXPECT_EQ(GeMakeIconImageName("sword.tga", false), "Icons//sword.tga");
  EXPECT_EQ(GeMakeIconImageName("Sword", true), "Icons.Sword");
  EXPECT_EQ(GeMakeIconImageName("", true), "");
  EXPECT_EQ(GeMakeDynamicImageName("face"), "Dynamics.face");
  EXPECT_EQ(GeMakeDynamicImageName(""), "");
  // The name is resolved first and the count is kept on the imageset, not on the image. A name
  // that does not resolve returns false and counts nothing, so uses and removals have to be paired
  // by the caller.
  EXPECT_TRUE(GeAddImageUse("Common.Button"));
  EXPECT_EQ(static_cast<GeImagesetImpl*>(Screen()->FindImageset("Common"))->GetUseCount(), 1);
  EXPECT_TRUE(GeRemoveImageUse("Common.Button"));
  EXPECT_FALSE(GeAddImageUse("Nothing.Here"));
  const struct {
    const char* h;
    const char* v;
    int32_t code;
  } aligns[] = {{"Left", "Top", 0}, {"Center", "Center", 1}, {"Right", "Bottom", 2}, {"Stretched", "Stretched", 3}};
  for (const auto& a : aligns) {
    EXPECT_EQ(ParseHorizontalAlign(a.h), a.code);
    EXPECT_EQ(ParseVerticalAlign(a.v), a.code);
    EXPECT_STREQ(HorizontalAlignName(a.code), a.h);
    EXPECT_STREQ(VerticalAlignName(a.code), a.v);
  }
  // Names are matched with their case and per axis: "left" is unknown, and "Left" is no vertical
  // alignment. Both fall back to 3, and a code outside the range is likewise named "Stretched".
  EXPECT_EQ(ParseHorizontalAlign("left"), 3);
  EXPECT_EQ(ParseVerticalAlign("Left"), 3);
  EXPECT_STREQ(HorizontalAlignName(7), "Stretched");
}

// ---- drawing --------------------------------------------------------------------------------------

TEST_F(ImagesetTest, NineGridsCutTheirTargetIntoCellsByTheEdgeSizes) {
  Start();
  // The alpha is four times the column, from 0 to 252, so each column has its own value. The mask
  // check at the end of the test depends on this to notice swapped or shifted texels.
  Files().Put("UI\\Imageset\\ui\\grid.tga", Tga(64, 32, [](int x, int) { return uint32_t(x * 4) << 24 | 0xFF00u; }));
  GeImagesetImpl* set = Make("Grid", "ui\\grid.tga", 64, 32, "Button", {0, 0, 64, 32}, 8, 8, 4, 4);
  set->AddImage(new GeStaticImageImpl(set, "Flat", {0, 0, 16, 16}, 0, 0, 0, 0));
  set->AddImage(new GeStaticImageImpl(set, "Narrow", {0, 0, 16, 16}, 8, 8, 0, 0));
  const GeRect dest{10, 10, 100, 50};
  // Stretched, the 100 x 50 target is cut into columns of 8, 84 and 8 and rows of 4, 42 and 4: the
  // edges keep their texel size and the centre takes the rest. Centred, the image keeps its 64 x
  // 32 and starts at 10 + (100 - 64) / 2 = 28 and 10 + (50 - 32) / 2 = 19, with a centre of 48 x
  // 24.
  const struct {
    const char* image;
    int32_t h, v;
    GeRect dest, clip;
    std::vector<GeRect> quads;
  } cases[] = {
      {"Button", 3, 3, dest, kScreen,
       {{10, 10, 8, 4}, {18, 10, 84, 4}, {102, 10, 8, 4}, {10, 14, 8, 42}, {18, 14, 84, 42}, {102, 14, 8, 42},
        {10, 56, 8, 4}, {18, 56, 84, 4}, {102, 56, 8, 4}}},
      {"Button", 1, 1, dest, kScreen,
       {{28, 19, 8, 4}, {36, 19, 48, 4}, {84, 19, 8, 4}, {28, 23, 8, 24}, {36, 23, 48, 24}, {84, 23, 8, 24},
        {28, 47, 8, 4}, {36, 47, 48, 4}, {84, 47, 8, 4}}},
      {"Flat", 3, 3, dest, kScreen, {{10, 10, 100, 50}}},
      // Columns 8, -6 and 8 wide: the middle one goes, the edges overlap.
      {"Narrow", 3, 3, {10, 10, 10, 20}, kScreen, {{10, 10, 8, 20}, {12, 10, 8, 20}}},
      // A clip that only touches still draws (its quad is empty); one apart draws nothing.
      {"Flat", 3, 3, dest, {110, 10, 20, 20}, {{110, 10, 0, 20}}},
      {"Flat", 3, 3, dest, {111, 10, 20, 20}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.image) + " " + std::to_string(c.h));
    // Draws add to the quads already queued, so each case has to start from none.
    set->EmptyQuads();
    set->GetImage(c.image)->Draw(c.dest, c.clip, kWhite, c.h, c.v, 0.0f, GeSize{}, nullptr);
    EXPECT_EQ(QuadRects(*set), c.quads);
  }
  EXPECT_TRUE(set->IsReady());
  // Clamped quads stay queued and the set remains the current object, so later draws can join
  // them. The wrap draw below leaves no current object, which shows that it was flushed.
  EXPECT_EQ(Screen()->CurrentScreenObject(), set);
  // Border and mirror-once draw the nine-grid of clamp; wrap tiles in one quad, flushed at once.
  set->SetAddressMode(4);
  set->EmptyQuads();
  set->GetImage("Button")->DrawEx(true, dest, kScreen, kWhite, 3, 3, 0.0f, GeSize{}, nullptr);
  EXPECT_EQ(QuadRects(*set).size(), 9u);
  EXPECT_TRUE(set->AlphaTest);
  set->SetAddressMode(1);
  set->EmptyQuads();
  // The record list goes on growing across draws, so it is cleared to make the count below speak
  // of this one flush.
  GeResetScreenDrawQueue();
  set->GetImage("Button")->Draw(dest, kScreen, kWhite, 3, 3, 0.0f, GeSize{}, nullptr);
  EXPECT_EQ(QuadRects(*set), (std::vector<GeRect>{dest}));
  EXPECT_EQ(Screen()->CurrentScreenObject(), nullptr);
  EXPECT_EQ(GeScreenDrawRecordCount(), 1u);
  GeResetScreenDrawQueue();
  // The blended draw flushes and restores the blends.
  set->SetAddressMode(3);
  set->GetImage("Button")->DrawBlended(dest, kScreen, 2, 2, kWhite, 3, 3);
  ASSERT_EQ(GeScreenDrawRecordCount(), 1u);
  // The record keeps the blend in force when the quads were flushed, which is the 2 passed in. The
  // set's own fields are back at 6 and 7 afterwards, so the next ordinary draw is not affected.
  EXPECT_EQ(GeScreenDrawRecords()[0].srcBlend, 2u);
  EXPECT_EQ(set->SrcBlend, 6u);
  EXPECT_EQ(set->DestBlend, 7u);
  GeResetScreenDrawQueue();
  const GeRect uv = set->GetImage("Button")->GetUVRect();
  EXPECT_EQ(uv, (GeRect{0, 0, 1, 1}));
  // The alpha mask: one byte per texel, rows of the texture's width.
  uint32_t w = 0, h = 0;
  const uint8_t* mask = set->GetImage("Button")->GetAlphaMask(w, h);
  ASSERT_NE(mask, nullptr);
  ASSERT_EQ(w, 64u);
  ASSERT_EQ(h, 32u);
  // The step of 31 visits rows 0 and 31, the first and the last. A wrong row length would show in
  // the last row, where the error has added up.
  for (uint32_t y = 0; y < h; y += 31)
    for (uint32_t x = 0; x < w; ++x) ASSERT_EQ(mask[y * w + x], x * 4) << x << "," << y;
  EXPECT_EQ(set->GetAlphaMask(w, h), mask);  // made once
}

// ---- streaming and collection ---------------------------------------------------------------------

TEST_F(ImagesetTest, AnAbsentTextureShowsItsMipmapCopyAndSwapsInTheFileWhenItArrives) {
  Start();
  Files().Put("UI\\Mipmap\\ui\\stream.tga", Solid(16, 8, 0xFFFF0000));
  GeImagesetImpl* set = Make("Stream", "ui\\stream.tga", 64, 32, "All", {0, 0, 64, 32});
  GeCountedPtr<GeImage> image = set->GetImage("All");
  // This first draw does three things: it finds no file under UI\Imageset, loads the copy from
  // UI\Mipmap, and leaves a request for the real file pending.
  image->Draw({0, 0, 64, 32}, kScreen, kWhite, 3, 3, 0.0f, GeSize{}, nullptr);
  EXPECT_TRUE(set->IsLoaded());
  EXPECT_FALSE(image->IsReady());
  ASSERT_NE(set->GetPendingSync(), nullptr);
  EXPECT_EQ(set->GetPendingSync()->GetEntries().size(), 1u);
  GeFileSyncObj* request = set->GetPendingSync();
  ASSERT_NE(set->Texture, nullptr);
  EXPECT_EQ(set->Texture->GetWidth(), 64u);  // the copy is stretched to the imageset's size
  uint32_t w = 0, h = 0;
  EXPECT_NE(set->GetAlphaMask(w, h), nullptr);
  EXPECT_EQ(w, 64u);
  image->Draw({0, 0, 64, 32}, kScreen, kWhite, 3, 3, 0.0f, GeSize{}, nullptr);
  EXPECT_EQ(set->GetPendingSync(), request);  // one request
  EXPECT_EQ(QuadRects(*set).size(), 2u);
  // The file arrives after a draw: the real texture replaces the copy, the copy's mask goes.
  Files().Put("UI\\Imageset\\ui\\stream.tga", Solid(64, 32, 0xFF0000FF));
  // The file is put in place before the arrival is announced, because the announcement is what
  // makes the waiting imageset read it. The path is given in lower case, the form in which
  // requests are matched.
  GeFileSyncService::Instance()->OnFileArrived("ui\\imageset\\ui\\stream.tga", true);
  EXPECT_TRUE(image->IsReady());
  EXPECT_EQ(set->GetPendingSync(), nullptr);
  EXPECT_FALSE(set->HasAlphaMask());

  // Arriving without a draw since the last collection releases the stand-in instead.
  Files().Put("UI\\Mipmap\\ui\\late.tga", Solid(16, 8, 0xFFFF0000));
  GeImagesetImpl* late = Make("Late", "ui\\late.tga", 64, 32);
  late->GetImage("")->RequestTexture();
  EXPECT_TRUE(late->IsLoaded());
  EXPECT_FALSE(late->IsUsed());
  Files().Put("UI\\Imageset\\ui\\late.tga", Solid(64, 32, 0xFF0000FF));
  GeFileSyncService::Instance()->OnFileArrived("ui\\imageset\\ui\\late.tga", true);
  EXPECT_FALSE(late->IsLoaded());
  EXPECT_EQ(late->GetPendingSync(), nullptr);
  EXPECT_EQ(late->Texture, nullptr);
  late->GetImage("")->Draw({0, 0, 8, 8}, kScreen, kWhite, 3, 3, 0.0f, GeSize{}, nullptr);
  EXPECT_TRUE(late->IsReady());

  // An imageset deleted while it waits hears nothing of the arrival.
  GeImagesetImpl* gone = Make("Gone", "ui\\gone.tga", 8, 8);
  // Neither the file nor a mipmap copy exists, so there is no texture, but the request is still
  // made and waits.
  EXPECT_FALSE(gone->EnsureTexture());
  ASSERT_NE(gone->GetPendingSync(), nullptr);
  Screen()->DestroyImageset(gone);
  // No expectation follows: the test passes when this call returns without touching the deleted
  // set. Its request must have been cut off when the set was destroyed.
  GeFileSyncService::Instance()->OnFileArrived("ui\\imageset\\ui\\gone.tga", true);
}

TEST_F(ImagesetTest, WithNothingToStandInTheLoadingAnimationDrawsAndNeverRecurses) {
  Start();
  Files().Put("UI\\Imageset\\load.tga", Solid(64, 64, 0xFFFFFFFF));
  // The script function below returns the prefix "Load", and the frames are the imagesets Load00
  // and Load01 registered here. Load01 names a texture that does not exist, which is needed for
  // the recursion check at the end.
  GeImagesetImpl* frames = Make("Load00", "load.tga", 64, 64);
  GeImagesetImpl* waiting = Make("Waiting", "ui\\waiting.tga", 32, 32);
  GeImagesetImpl* missing = Make("Load01", "ui\\nothing.tga", 64, 64);
  GeDefaultTextureAnim* anim = Screen()->GetDefaultTextureAnim();
  Files().Put("GameBooter.lua", LuaRecorder::Source());
  // The script source has to be in the memory files before Init, and the function has to be
  // defined before the animation's Load asks for it.
  ASSERT_TRUE(GeScriptModuleLuaImpl::Instance()->Init(nullptr));
  ASSERT_TRUE(GeScriptModuleLuaImpl::Peek()->DoString("function GetDefaultTex() return 'Load' end"));
  ASSERT_TRUE(anim->Load());
  ASSERT_EQ(anim->GetFrameCount(), 2u);
  waiting->GetImage("")->Draw({0, 0, 100, 100}, kScreen, kWhite, 3, 3, 0.0f, GeSize{}, nullptr);
  EXPECT_EQ(waiting->GetQuadBytes(), 0u);
  // The waiting set queues nothing itself; the quad appears in the frame's imageset. A 64 x 64
  // frame in a 100 x 100 target starts at (100 - 64) / 2 = 18.
  EXPECT_EQ(QuadRects(*frames), (std::vector<GeRect>{{18, 18, 64, 64}}));  // centred at its size
  frames->EmptyQuads();
  const GePoint previous = SetImagePlaceholderOffset({5, 0});
  anim->DrawFrame({0, 0, 32, 48});
  // The smaller ratio decides: 32 / 64 = 0.5 against 48 / 64 = 0.75, so the frame is drawn 32 x
  // 32. It is centred at y = (48 - 32) / 2 = 8, and x is the 5 of the offset.
  EXPECT_EQ(QuadRects(*frames), (std::vector<GeRect>{{5, 8, 32, 32}}));  // scaled by 0.5
  SetImagePlaceholderOffset(previous);
  // The second frame has no texture either: its draw comes back to the animation, which draws
  // nothing then.
  Screen()->Update(1.0f);
  ASSERT_EQ(anim->GetFrameIndex(), 1u);
  waiting->GetImage("")->Draw({0, 0, 100, 100}, kScreen, kWhite, 3, 3, 0.0f, GeSize{}, nullptr);
  EXPECT_EQ(missing->GetQuadBytes(), 0u);
  // The fixture's TearDown does not name the script module, so the test that started it also ends
  // it.
  GeScriptModuleLuaImpl::DestroyInstance();
}

TEST_F(ImagesetTest, CollectionReleasesUnusedTexturesAndDeletesImagesetsNobodyHolds) {
  Start();
  Files().Put("UI\\Imageset\\big.tga", Solid(256, 256, 0xFF102030));
  imagewriter::DdsFile dxt = imagewriter::DdsWithCode(NiDdsFormat::CODE_DXT5, 256, 256, 1);
  // A DXT5 block takes 16 bytes for 4 x 4 texels, so 64 x 64 blocks make the 65536 bytes expected
  // below. The Targa of the same size needs 256 * 256 * 4 = 262144.
  dxt.data.assign(imagewriter::DxtLevelBytes(16, 256, 256), 0);
  Files().Put("UI\\Imageset\\big.dds", imagewriter::WriteDds(dxt));
  GeImagesetImpl* set = Make("Big", "big.tga", 256, 256, "Part", {0, 0, 16, 16});
  GeImagesetImpl* dds = Make("Dds", "big.dds", 256, 256);
  EXPECT_EQ(set->ReleaseUnusedTexture(), 0);  // not loaded
  set->MarkUsed();
  dds->MarkUsed();
  EXPECT_EQ(dds->GetTextureBytes(), 65536);
  // The result tells the collector what to do: a positive number is the bytes kept, 0 means no
  // texture is held but the set stays, and -1 means the set may be deleted. The call also clears
  // the used mark, so one use protects a texture for one collection.
  EXPECT_EQ(set->ReleaseUnusedTexture(), 262144);  // used since the last collection
  EXPECT_FALSE(set->IsUsed());
  set->AddUse();
  EXPECT_EQ(set->ReleaseUnusedTexture(), 262144);  // held by a use count
  set->RemoveUse();
  set->RemoveUse();  // below 0 behaves like 0
  {
    GeCountedPtr<GeImage> held = set->GetImage("Part");
    // A reference from outside protects the set but not its texture. The set must stay because the
    // holder can draw again, and that draw would load the file anew.
    EXPECT_EQ(set->ReleaseUnusedTexture(), 0);  // an image held outside: the texture goes
    EXPECT_FALSE(set->IsLoaded());
    EXPECT_EQ(set->Texture, nullptr);
  }
  set->MarkUsed();
  EXPECT_EQ(set->ReleaseUnusedTexture(), 262144);
  EXPECT_EQ(set->ReleaseUnusedTexture(), -1);  // only the map holds the images
  // The collection runs the same check on each registered set. Big has no use left and is deleted,
  // so its pointer is dead from here on. Dds still has the mark from the start of the test, and
  // its 65536 bytes are the total returned.
  EXPECT_EQ(Screen()->CollectUnusedImagesets(), 65536);  // the DDS was used
  EXPECT_EQ(Screen()->FindImageset("Big"), nullptr);
  EXPECT_EQ(Screen()->FindImageset("Dds"), dds);
  // An image held after its imageset went draws nothing.
  GeCountedPtr<GeImage> kept = dds->GetImage("");
  Screen()->DestroyImageset(dds);
  EXPECT_EQ(kept->GetImageset(), nullptr);
  EXPECT_FALSE(kept->IsReady());
  kept->Draw({0, 0, 8, 8}, kScreen, kWhite, 3, 3, 0.0f, GeSize{}, nullptr);
  EXPECT_EQ(GeImageToName(kept.Get()), "");
}

TEST_F(ImagesetTest, AFileThatFailsToReadIsReadAgainOnlyAfterACollection) {
  Start();
  Files().Put("UI\\Imageset\\bad.tga", std::string("not an image"));
  GeImagesetImpl* set = Make("Bad", "bad.tga", 8, 8);
  GeCountedPtr<GeImage> image = set->GetImage("");
  Files().ClearOpened();
  for (int i = 0; i < 3; ++i) image->Draw({0, 0, 8, 8}, kScreen, kWhite, 3, 3, 0.0f, GeSize{}, nullptr);
  // The count after three draws is the reference. That further draws leave it unchanged shows that
  // the failure is remembered and a broken file is not read on each frame.
  const size_t reads = Files().Opened().size();
  EXPECT_GE(reads, 1u);
  Files().Put("UI\\Imageset\\bad.tga", Solid(8, 8, 0xFFFFFFFF));
  image->Draw({0, 0, 8, 8}, kScreen, kWhite, 3, 3, 0.0f, GeSize{}, nullptr);
  EXPECT_EQ(Files().Opened().size(), reads);
  EXPECT_FALSE(set->IsLoaded());
  // A collection forgets the failure as well. It returns 0 because no texture is held, and the
  // next draw reads the repaired file.
  EXPECT_EQ(set->ReleaseUnusedTexture(), 0);
  image->Draw({0, 0, 8, 8}, kScreen, kWhite, 3, 3, 0.0f, GeSize{}, nullptr);
  EXPECT_TRUE(set->IsReady());
}

TEST_F(ImagesetTest, PlaceholdersOfImpossibleSizesAreNotMade) {
  Start();
  Files().Put("UI\\Mipmap\\huge.tga", Solid(4, 4, 0xFFFFFFFF));
  for (uint32_t size : {0u, 70000u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(size);
    GeImagesetImpl set(Screen(), "Huge", "huge.tga", size, size);
    set.Setup();
    set.GetImage("")->Draw({0, 0, 8, 8}, kScreen, kWhite, 3, 3, 0.0f, GeSize{}, nullptr);
    EXPECT_EQ(set.Texture, nullptr);
    uint32_t w = 0, h = 0;
    EXPECT_EQ(set.GetAlphaMask(w, h), nullptr);
  }
}

TEST_F(ImagesetTest, DynamicImagesTakeWholeBlocksOfPixelsOnly) {
  Start();
  GeCountedPtr<GeDynamicImage> image(new GeDynamicImage(nullptr, "face"));
  image->SetSize(4, 4);
  ASSERT_TRUE(image->HasTexture());
  EXPECT_EQ(image->GetSize().w, 4.0f);
  GeScreenObject& object = image->GetScreenObject();
  // SetSize may leave an upload of its own waiting; clearing it lets the size checks below count
  // just their own.
  object.ClearPendingRegions();
  std::vector<uint8_t> bytes(64, 0);
  // A 4 x 4 image takes 4 * 4 * 4 = 64 bytes. One byte less is refused as a whole, so no partial
  // upload is queued.
  image->UploadPixels(bytes.data(), 63);
  EXPECT_TRUE(object.PendingRegions.empty());
  image->UploadPixels(bytes.data(), 64);
  EXPECT_EQ(object.PendingRegions.size(), 1u);
  // Pure red as 0xAARRGGBB words and as R, G, B, A bytes lands as red in the texture, which keeps
  // its 32-bit pixels as 0xAARRGGBB words.
  D3DSURFACE_DESC level{};
  ASSERT_TRUE(SUCCEEDED(GeSourceD3DTexture(object.Texture)->GetLevelDesc(0, &level)));
  ASSERT_EQ(level.Format, D3DFMT_A8R8G8B8);
  const std::vector<uint32_t> red(16, 0xFFFF0000u);
  std::vector<uint8_t> redBytes;
  for (int i = 0; i < 16; ++i) redBytes.insert(redBytes.end(), {0xFF, 0, 0, 0xFF});
  for (int form = 0; form < 2; ++form) {
    if (form == 0) image->SetPixels(red.data(), 16);
    else image->UploadPixels(redBytes.data(), uint32_t(redBytes.size()));
    // The region from the previous upload was not cleared, and still there is one: a new full
    // upload replaces the waiting one.
    ASSERT_EQ(object.PendingRegions.size(), 1u);
    uint32_t word = 0;
    // Offset 60 is the last of the 16 pixels, 15 * 4. Checking the last shows that the conversion
    // reached the end; memcpy avoids reading a word through a byte pointer of unknown alignment.
    std::memcpy(&word, object.PendingRegions[0].pixels + 60, 4);
    EXPECT_EQ(word, 0xFFFF0000u) << "form " << form;
  }
  EXPECT_FALSE(image->LoadFileData(nullptr, 0));
  EXPECT_FALSE(image->LoadFileData("xx", 2));
  const std::vector<uint8_t> tga = Solid(8, 2, 0xFF00FF00);
  EXPECT_TRUE(image->LoadFileData(tga.data(), uint32_t(tga.size())));
  EXPECT_EQ(image->GetSize().w, 8.0f);
  image->Draw({0, 0, 8, 2}, kScreen, kWhite, 0, 0, 0.0f, GeSize{}, nullptr);
  EXPECT_EQ(QuadRects(object), (std::vector<GeRect>{{0, 0, 8, 2}}));
  // The quad is queued on an object that belongs to the image, so it is flushed before the image
  // goes out of scope.
  Screen()->FlushScreenQuads();
}

// ---- the screen-rectangle camera ------------------------------------------------------------------

TEST_F(ImagesetTest, TheCameraWrapperPointsTheCameraAtTheVisiblePartOfItsRectangle) {
  Start();
  NiPointer<NiCamera> camera = new NiCamera;
  camera->SetViewFrustum(NiFrustum(-0.5f, 0.5f, 0.5f, -0.5f, 1.0f, 100.0f, false));
  const NiFrustum own = camera->GetViewFrustum();
  GeScreenRectCameraWrapper wrapper(camera, false, false, false, 1.0f);
  const GeRect target{100, 100, 200, 100};
  ASSERT_TRUE(wrapper.BeginRender(target, false, {}));
  const NiViewport& port = camera->GetViewPort();
  // Viewport values are fractions with y running upwards: the upper edge at 100 of 768 gives about
  // 1 - 100 / 768 = 0.8698. The right and lower edges lie about half a pixel further out, 300.5 /
  // 1024 = 0.29346 and 1 - 200.5 / 768 = 0.73893, so plain divisions of the rectangle miss the
  // tolerance.
  EXPECT_NEAR(port.m_left, 0.09767, 5e-6);
  EXPECT_NEAR(port.m_right, 0.29346, 5e-6);
  EXPECT_NEAR(port.m_top, 0.86980, 5e-6);
  EXPECT_NEAR(port.m_bottom, 0.73893, 5e-6);
  EXPECT_FLOAT_EQ(camera->GetViewFrustum().m_fLeft, own.m_fLeft);
  EXPECT_FLOAT_EQ(camera->GetViewFrustum().m_fBottom, own.m_fBottom);
  ASSERT_TRUE(wrapper.BeginRender(target, false, {}));
  // The wrapper remembers its last request and result, and the same target and clip are not
  // computed again. The repeated BeginRender also needs no second EndRender: one call gives the
  // camera its own frustum and viewport back.
  EXPECT_EQ(wrapper.GetComputeCount(), 1u);  // the same request again
  ASSERT_TRUE(wrapper.EndRender());
  EXPECT_FLOAT_EQ(camera->GetViewFrustum().m_fLeft, own.m_fLeft);
  EXPECT_FLOAT_EQ(camera->GetViewPort().m_left, 0.0f);
  // A clip takes the left quarter away.
  ASSERT_TRUE(wrapper.BeginRender(target, true, {150, 100, 200, 100}));
  // The target spans 100 to 300 and the clip starts at 150, so 50 of 200 pixels are hidden and the
  // frustum loses a quarter on the left. The clip reaches to 350, beyond the target, and so the
  // right side stays. Moving the frustum with the viewport keeps the picture from being squeezed.
  EXPECT_FLOAT_EQ(camera->GetViewFrustum().m_fLeft, own.m_fLeft + 0.25f * (own.m_fRight - own.m_fLeft));
  EXPECT_FLOAT_EQ(camera->GetViewFrustum().m_fRight, own.m_fRight);
  wrapper.EndRender();
  // Off screen, clipped below a pixel, or without extent: false, the camera untouched.
  const struct {
    GeRect target;
    bool useClip;
    GeRect clip;
  } refused[] = {{{2000, 100, 200, 100}, false, {}},
                 {target, true, {299.5f, 100, 50, 100}},
                 {{100, 100, 0, 0}, false, {}},
                 {{100, 100, 200, -5}, false, {}}};
  for (const auto& r : refused) {
    EXPECT_FALSE(wrapper.BeginRender(r.target, r.useClip, r.clip));
    EXPECT_FLOAT_EQ(camera->GetViewPort().m_left, 0.0f);
  }
  // Keeping the aspect fits the frustum to the target.
  GeScreenRectCameraWrapper keep(camera, true, false, false, 1.0f);
  ASSERT_TRUE(keep.BeginRender(target, false, {}));
  // The target's aspect is 200 / 100 = 2. The camera's frustum is 1 high, from -0.5 to 0.5, so its
  // width becomes 2 and the height is what stays.
  EXPECT_FLOAT_EQ(keep.GetAspect(), 2.0f);
  EXPECT_FLOAT_EQ(keep.GetCameraFrustum().m_fRight - keep.GetCameraFrustum().m_fLeft, 2.0f);
  keep.EndRender();
  GeScreenRectCameraWrapper none(nullptr, false, false, false, 1.0f);
  EXPECT_FALSE(none.BeginRender(target, false, {}));
  EXPECT_FALSE(none.EndRender());
}

}  // namespace

// ---- atlas and dynamic imagesets ------------------------------------------------------------------

namespace {

GeAtlasLayout Layout(uint32_t texture, uint32_t cellWidth, uint32_t cellHeight,
                     const NiPixelFormatDesc& format = NiPixelFormatDesc::RGBA32) {
  GeAtlasLayout layout;
  layout.textureWidth = layout.textureHeight = texture;
  layout.cellWidth = cellWidth;
  layout.cellHeight = cellHeight;
  layout.format = format;
  return layout;
}

// The image must come from this atlas, since its stored slot index is used without a check. The
// reference points into the atlas and is read afresh after each change, because Setup replaces the
// slots.
const AtlasSlot& SlotOf(const GeAtlasesImageset& atlas, const GeCountedPtr<GeImage>& image) {
  return *atlas.GetSlot(static_cast<GeAtlasesImage*>(image.Get())->GetSlotIndex());
}

std::string Icon(const char* file) { return std::string("UI\\Imageset\\Icons\\") + file; }

TEST_F(ImagesetTest, AtlasGridsAreSquareCellsTwoTexelsApartAndASecondSetupStartsOver) {
  Start();
  GeAtlasesImageset atlas("Icons");
  EXPECT_EQ(atlas.GetPrefix(), "UI\\Imageset\\Icons\\");
  atlas.Setup(Layout(256, 30, 30), "");
  ASSERT_EQ(atlas.GetColumns(), 8u);
  ASSERT_EQ(atlas.GetRows(), 8u);
  ASSERT_EQ(atlas.GetSlots().size(), 64u);
  for (const AtlasSlot& slot : atlas.GetSlots()) {
    // Cells of 30 texels stand 32 apart, so 256 / 32 = 8 fit in a row. Slot 9 therefore starts at
    // 32, 32. The gap keeps filtering at a cell's border from reaching its neighbour.
    EXPECT_EQ(slot.x, uint32_t(slot.index % 8) * 32);
    EXPECT_EQ(slot.y, uint32_t(slot.index / 8) * 32);
    EXPECT_EQ(slot.width, 30u);
    EXPECT_FALSE(slot.inUse);
  }
  EXPECT_EQ(atlas.SourceName, "AtlaseImageset");
  ASSERT_TRUE(atlas.Texture);
  EXPECT_EQ(atlas.Texture->GetWidth(), 256u);
  Files().Put(Icon("a.tga"), Solid(32, 32, 0xFFFF0000));
  GeCountedPtr<GeImage> held = atlas.GetImage("a.tga");
  ASSERT_TRUE(held);

  // Taller cells use the width everywhere: rows, buffers and uploads stay inside the texture.
  atlas.Setup(Layout(128, 20, 60), "");
  EXPECT_EQ(atlas.Texture->GetWidth(), 128u);
  // The width of 20 is used for both directions, so the step is 22 and 128 / 22 gives 5 whole
  // cells. With the requested height of 60 a cell would hold three times the pixels checked below.
  EXPECT_EQ(atlas.GetRows(), 5u);
  EXPECT_EQ(atlas.GetSlots().size(), 25u);
  EXPECT_EQ(atlas.GetLayout().cellHeight, 20u);
  EXPECT_FALSE(atlas.FindSlotByName("a.tga"));
  // The image held across the rebuild draws nothing and names no imageset.
  EXPECT_EQ(held->GetImageset(), nullptr);
  held->Draw({0, 0, 20, 20}, kScreen, kWhite, 0, 0, 0.0f, GeSize{}, nullptr);
  EXPECT_EQ(atlas.GetQuadBytes(), 0u);
  // Earlier uploads are dropped so that the single region expected next belongs to this image.
  atlas.ClearPendingRegions();
  GeCountedPtr<GeImage> b = atlas.GetImage("a.tga");
  ASSERT_TRUE(b);
  EXPECT_EQ(b->GetSize().h, 20.0f);
  ASSERT_EQ(atlas.PendingRegions.size(), 1u);
  const GePendingRegion& region = atlas.PendingRegions[0];
  EXPECT_EQ(region.bottom - region.top, 20);
  EXPECT_EQ(SlotOf(atlas, b).pixels.size(), 20u * 20u * 4u);

  // Degenerate layouts give no cells.
  for (const GeAtlasLayout& layout : {Layout(256, 0, 0), Layout(20000, 32, 32), Layout(16, 32, 32)}) {
    atlas.Setup(layout, "");
    EXPECT_TRUE(atlas.GetSlots().empty());
    EXPECT_FALSE(atlas.GetImage("a.tga"));
  }
}

TEST_F(ImagesetTest, AtlasNamesTakeCellsLoadPresentFilesAndRequestMissingOnes) {
  Start();
  Files().Put(Icon("icon01.tga"), Solid(32, 32, 0xFF00FF00));
  Files().Put(Icon("bad.tga"), std::string("not a targa"));
  // The temporary vector lives to the end of the full expression, so the 40 bytes are copied
  // before it goes. They hold a valid header and too few pixels.
  Files().Put(Icon("trunc.tga"), std::string(reinterpret_cast<const char*>(Solid(32, 32, 0xFF00FF00).data()), 40));
  Files().Put(Icon("sword.dds"), Solid(16, 16, 0xFF808080));  // Targa bytes whatever the extension
  {
    std::vector<uint8_t> huge = Solid(2, 2, 0xFFFFFFFF);
    huge[12] = huge[13] = huge[14] = huge[15] = 0x3F;  // 16191 x 16191 claimed, four pixels held
    Files().Put(Icon("huge.tga"), huge);
  }
  {
    GeAtlasesImageset unset("Icons");
    EXPECT_FALSE(unset.GetImage("icon01.tga"));  // before Setup
  }
  auto* atlas = static_cast<GeAtlasesImageset*>(
      Screen()->CreateAtlasImageset("Icons", 256, 256, 30, 30, NiPixelFormatDesc::RGBA32, ""));
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(Screen()->FindImageset("Icons"), atlas);
  std::vector<GeCountedPtr<GeImage>> held;
  const std::string longName(3000, 'n');
  // Files that are present but cannot be read take a cell and stay not ready, yet ask for no
  // download; absent ones add a request. Case is ignored, so row 3 gets the image of row 2. The
  // "@" form of the same file has a cell of its own.
  const struct {
    const char* name;
    int same;  // index of an earlier row whose image comes back; -1 for a new one, -2 for null
    bool ready;
    size_t requests;  // outstanding after the row
  } rows[] = {
      {"", -2, false, 0},
      {"@", -2, false, 0},
      {"Icon01.tga", -1, true, 0},
      {"icon01.TGA", 2, true, 0},
      {"@icon01.tga", -1, true, 0},
      {"missing.tga", -1, false, 1},
      {"bad.tga", -1, false, 1},
      {"trunc.tga", -1, false, 1},
      {"huge.tga", -1, false, 1},
      {"Sword.dds", -1, true, 1},
      {"..\\..\\x.tga", -1, false, 2},
      {longName.c_str(), -1, false, 3},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const auto& row = rows[i];
    SCOPED_TRACE(i);
    const size_t regions = atlas->PendingRegions.size();
    GeCountedPtr<GeImage> image = atlas->GetImage(row.name);
    // The image is stored before any check, null ones too, so that the indices in "same" match the
    // rows. Holding them also keeps their cells from being given to later names.
    held.push_back(image);
    EXPECT_EQ(atlas->GetRequestCount(), row.requests);
    if (row.same == -2) {
      EXPECT_FALSE(image);
      continue;
    }
    ASSERT_TRUE(image);
    EXPECT_EQ(SlotOf(*atlas, image).ready, row.ready);
    EXPECT_EQ(image->GetSize().w, 30.0f);
    if (row.same >= 0) {
      EXPECT_EQ(image.Get(), held[size_t(row.same)].Get());
      EXPECT_EQ(atlas->PendingRegions.size(), regions);
      continue;
    }
    EXPECT_EQ(atlas->PendingRegions.size(), regions + 1);  // the cell is written
    if (!row.ready) {
      // No placeholder picture: white.
      for (uint8_t byte : SlotOf(*atlas, image).pixels) ASSERT_EQ(byte, 255);
    }
  }
  // The caller's two references besides the slot's.
  EXPECT_EQ(held[2]->GetRefCount(), 3);
  EXPECT_NE(SlotOf(*atlas, held[2]).index, SlotOf(*atlas, held[4]).index);
  // The slot keeps the spelling of the first request, although lookups with other capitals find
  // it.
  EXPECT_STREQ(held[2]->GetName(), "Icon01.tga");
  EXPECT_EQ(GeImageToName(held[4].Get()), "Icons.@icon01.tga");
  EXPECT_EQ(GeImageFromName("Icons.ICON01.tga").Get(), held[2].Get());
  // The missing file's request follows its lower-case path.
  EXPECT_EQ(atlas->GetSlots().size(), 64u);
  // An atlas answers 0, not the -1 that let an ordinary imageset be deleted, so a collection
  // leaves it in place.
  EXPECT_EQ(atlas->ReleaseUnusedTexture(), 0);
}

TEST_F(ImagesetTest, PlaceholderPicturesFillWaitingCellsInTheAtlasFormat) {
  Start();
  Files().Put(Icon("default.tga"), Solid(32, 32, 0xFF3080C0));
  for (const NiPixelFormatDesc* format : {&NiPixelFormatDesc::RGBA32, &NiPixelFormatDesc::BGR565}) {
    SCOPED_TRACE(format->GetBitsPerPixel());
    GeAtlasesImageset atlas("Icons");
    atlas.Setup(Layout(128, 30, 30, *format), "default.tga");
    ASSERT_NE(atlas.GetColourPlaceholder(), nullptr);
    ASSERT_NE(atlas.GetGreyPlaceholder(), nullptr);
    // The buffers follow the atlas format: 30 * 30 * 4 = 3600 bytes for RGBA32 and 30 * 30 * 2 =
    // 1800 for BGR565. Comparing whole buffers with the placeholders shows that the picture was
    // converted and not just copied from 32 bits.
    const size_t bytes = 30u * 30u * (format->GetBitsPerPixel() / 8);
    GeCountedPtr<GeImage> colour = atlas.GetImage("wait.tga");
    GeCountedPtr<GeImage> grey = atlas.GetImage("@wait.tga");
    ASSERT_TRUE(colour && grey);
    EXPECT_EQ(SlotOf(atlas, colour).pixels, atlas.GetColourPlaceholder()->pixels);
    EXPECT_EQ(SlotOf(atlas, grey).pixels, atlas.GetGreyPlaceholder()->pixels);
    EXPECT_EQ(SlotOf(atlas, colour).pixels.size(), bytes);
    EXPECT_EQ(atlas.PendingRegions.back().right - atlas.PendingRegions.back().left, 30);
  }
  GeAtlasesImageset none("Icons");
  none.Setup(Layout(128, 30, 30), "nothing.tga");
  EXPECT_EQ(none.GetColourPlaceholder(), nullptr);
}

TEST_F(ImagesetTest, GreyAtlasCellsHoldTheLuminanceOfTheColourCell) {
  Start();
  // A ramp in every channel, so each texel differs.
  Files().Put(Icon("ramp.tga"), Tga(32, 32, [](int x, int y) {
                return 0xFF000000u | uint32_t(x * 8) << 16 | uint32_t(y * 8) << 8 | uint32_t(255 - x * 4);
              }));
  GeAtlasesImageset atlas("Icons");
  atlas.Setup(Layout(128, 30, 30), "");
  GeCountedPtr<GeImage> grey = atlas.GetImage("@ramp.tga");
  GeCountedPtr<GeImage> colour = atlas.GetImage("ramp.tga");
  ASSERT_TRUE(grey && colour);
  const std::vector<uint8_t>& g = SlotOf(atlas, grey).pixels;
  const std::vector<uint8_t>& c = SlotOf(atlas, colour).pixels;
  ASSERT_EQ(g.size(), 30u * 30u * 4u);
  ASSERT_EQ(c.size(), g.size());
  for (size_t i = 0; i < g.size(); i += 4) {
    // The weights 38, 75 and 15 add up to 128, so the shift by 7 divides by their sum: white stays
    // 255 and nothing overflows a byte. The result fills all three colour channels, while the
    // alpha is taken over as it is.
    const uint8_t expected = uint8_t((38 * c[i] + 75 * c[i + 1] + 15 * c[i + 2]) >> 7);
    ASSERT_EQ(g[i], expected) << i;
    ASSERT_EQ(g[i + 1], expected) << i;
    ASSERT_EQ(g[i + 2], expected) << i;
    ASSERT_EQ(g[i + 3], c[i + 3]) << i;
  }
  // Inside the border the solid parts keep their value.
  Files().Put(Icon("solid.tga"), Solid(32, 32, 0xFF3080C0));
  GeCountedPtr<GeImage> solid = atlas.GetImage("@solid.tga");
  // Row 15, column 15 lies far from the cell's edge. The expected value is (38 * 48 + 75 * 128 +
  // 15 * 192) >> 7 = 111, and one step of tolerance allows for rounding when 32 x 32 is scaled to
  // 30 x 30.
  const uint8_t inner = SlotOf(atlas, solid).pixels[(15 * 30 + 15) * 4];
  EXPECT_NEAR(inner, (38 * 0x30 + 75 * 0x80 + 15 * 0xC0) >> 7, 1);
}

TEST_F(ImagesetTest, OneArrivalFillsTheGreyAndTheColourCellOfItsFile) {
  Start();
  GeAtlasesImageset atlas("Icons");
  atlas.Setup(Layout(128, 30, 30), "");
  GeCountedPtr<GeImage> grey = atlas.GetImage("@Late.tga");
  GeCountedPtr<GeImage> colour = atlas.GetImage("late.tga");
  GeCountedPtr<GeImage> other = atlas.GetImage("other.tga");
  ASSERT_TRUE(grey && colour && other);
  EXPECT_EQ(atlas.GetRequestCount(), 2u);  // one request a file
  ASSERT_EQ(atlas.GetSlots()[0].name, "@Late.tga");

  // A settled request for a file outside the prefix fills nothing, even when the file is there.
  Files().Put("UI\\Other\\late.tga", Solid(32, 32, 0xFFFF0000));
  {
    // A request is built by hand and given to the atlas directly, so the path check is tested
    // apart from the sync service. Matching on the file name alone would wrongly fill the
    // "late.tga" cells.
    GeCountedPtr<GeFileSyncObj> outside(new GeFileSyncObj(nullptr));
    outside->AddFile("ui\\other\\late.tga");
    atlas.OnFileSynced(outside.Get());
  }
  atlas.OnFileSynced(nullptr);
  EXPECT_FALSE(SlotOf(atlas, colour).ready);

  Files().Put(Icon("late.tga"), Solid(32, 32, 0xFF0000FF));
  const size_t regions = atlas.PendingRegions.size();
  GeFileSyncService::Instance()->OnFileArrived("ui\\imageset\\icons\\late.tga", true);
  EXPECT_TRUE(SlotOf(atlas, grey).ready);
  EXPECT_TRUE(SlotOf(atlas, colour).ready);
  EXPECT_FALSE(SlotOf(atlas, other).ready);
  EXPECT_EQ(atlas.GetRequestCount(), 1u);
  // One finished request writes both cells, so two regions are added while the number of requests
  // falls by one. The cell of "other.tga" is not touched.
  EXPECT_EQ(atlas.PendingRegions.size(), regions + 2);
  // The same objects, now showing the file.
  EXPECT_EQ(atlas.GetImage("LATE.tga").Get(), colour.Get());
  const size_t centre = (15 * 30 + 15) * 4;
  const std::vector<uint8_t>& pixels = SlotOf(atlas, colour).pixels;
  // The file is pure blue: red reads 0, blue about 255, and the grey cell holds (15 * 255) >> 7 =
  // 29.
  EXPECT_EQ(pixels[centre], 0);
  EXPECT_NEAR(pixels[centre + 2], 255, 1);
  EXPECT_NEAR(SlotOf(atlas, grey).pixels[centre], (15 * 255) >> 7, 1);

  // A failed download leaves the cell waiting.
  GeFileSyncService::Instance()->OnFileArrived("ui\\imageset\\icons\\other.tga", false);
  EXPECT_FALSE(SlotOf(atlas, other).ready);
  // The failed request is dropped although the cell still shows its placeholder, so waiting cells
  // and outstanding requests need not match in number.
  EXPECT_EQ(atlas.GetRequestCount(), 0u);
}

TEST_F(ImagesetTest, AnAtlasGoneWithDownloadsPendingHearsNothing) {
  Start();
  auto atlas = std::make_unique<GeAtlasesImageset>("Icons");
  atlas->Setup(Layout(128, 30, 30), "");
  GeCountedPtr<GeImage> held = atlas->GetImage("pending.tga");
  ASSERT_TRUE(held);
  atlas.reset();
  EXPECT_EQ(held->GetImageset(), nullptr);
  Files().Put(Icon("pending.tga"), Solid(32, 32, 0xFF0000FF));
  GeFileSyncService::Instance()->OnFileArrived("ui\\imageset\\icons\\pending.tga", true);
  // The arrival and this draw both come after the atlas is gone. The image stays valid through its
  // reference count, and having no imageset it draws nothing.
  held->Draw({0, 0, 30, 30}, kScreen, kWhite, 0, 0, 0.0f, GeSize{}, nullptr);
}

TEST_F(ImagesetTest, CellsHeldOutsideAreKeptAndReleasedCellsAreReused) {
  Start();
  GeAtlasesImageset atlas("Icons");
  atlas.Setup(Layout(64, 30, 30), "");  // 2 x 2
  std::vector<GeCountedPtr<GeImage>> held;
  for (const char* name : {"a.tga", "b.tga", "c.tga", "d.tga"}) {
    Files().Put(Icon(name), Solid(32, 32, 0xFF808080));
    held.push_back(atlas.GetImage(name));
    ASSERT_TRUE(held.back());
  }
  Files().Put(Icon("e.tga"), Solid(32, 32, 0xFF808080));
  // All four cells are held from outside, so there is no place even for a file that is present,
  // and the result is null. Callers have to expect that from a full atlas.
  EXPECT_FALSE(atlas.GetImage("e.tga"));
  EXPECT_FALSE(atlas.GetImage("missing.tga"));  // requested all the same
  EXPECT_EQ(atlas.GetRequestCount(), 1u);
  held[2] = GeCountedPtr<GeImage>();  // the slot's reference alone is left
  EXPECT_TRUE(atlas.GetSlots()[2].inUse);
  EXPECT_EQ(atlas.GetSlots()[2].image->GetRefCount(), 1);
  // A cell can be taken over when the slot's own reference is the last one. Slot 2 passes from
  // "c.tga" to "e.tga", and its old name can no longer be found.
  GeCountedPtr<GeImage> e = atlas.GetImage("e.tga");
  ASSERT_TRUE(e);
  EXPECT_EQ(SlotOf(atlas, e).index, 2);
  EXPECT_EQ(atlas.GetSlots()[2].name, "e.tga");
  EXPECT_TRUE(atlas.GetSlots()[2].inUse);
  EXPECT_EQ(e->GetRefCount(), 2);
  EXPECT_FALSE(atlas.FindSlotByName("c.tga"));
  // "c.tga" again takes nothing while every cell is held.
  EXPECT_FALSE(atlas.GetImage("c.tga"));
  // Every cell released: the atlas keeps them until a new name needs one.
  held.clear();
  e = GeCountedPtr<GeImage>();
  EXPECT_TRUE(atlas.GetSlots()[0].inUse);
  EXPECT_TRUE(atlas.GetImage("c.tga"));
}

TEST_F(ImagesetTest, AtlasCellsDrawFromTheAtlasOrAsTheLoadingAnimation) {
  Start();
  Files().Put("UI\\Imageset\\load.tga", Solid(64, 64, 0xFFFFFFFF));
  GeImagesetImpl* frames = Make("Load00", "load.tga", 64, 64);
  Files().Put("GameBooter.lua", LuaRecorder::Source());
  ASSERT_TRUE(GeScriptModuleLuaImpl::Instance()->Init(nullptr));
  ASSERT_TRUE(GeScriptModuleLuaImpl::Peek()->DoString("function GetDefaultTex() return 'Load' end"));
  ASSERT_TRUE(Screen()->GetDefaultTextureAnim()->Load());
  Files().Put(Icon("ready.tga"), Solid(32, 32, 0xFFFF0000));
  auto* atlas = static_cast<GeAtlasesImageset*>(
      Screen()->CreateAtlasImageset("Icons", 128, 128, 30, 30, NiPixelFormatDesc::RGBA32, ""));
  ASSERT_NE(atlas, nullptr);
  GeCountedPtr<GeImage> waiting = GeImageFromName(GeMakeIconImageName("waiting.tga", true));
  GeCountedPtr<GeImage> ready = GeImageFromName(GeMakeIconImageName("ready.tga", true));
  ASSERT_TRUE(waiting && ready);

  waiting->Draw({0, 0, 100, 100}, kScreen, kWhite, 0, 0, 0.0f, GeSize{}, nullptr);
  EXPECT_EQ(atlas->GetQuadBytes(), 0u);
  EXPECT_EQ(QuadRects(*frames), (std::vector<GeRect>{{18, 18, 64, 64}}));

  ready->Draw({10, 20, 30, 30}, kScreen, kWhite, 0, 0, 0.0f, GeSize{}, nullptr);
  EXPECT_EQ(Screen()->CurrentScreenObject(), atlas);
  ASSERT_EQ(QuadRects(*atlas), (std::vector<GeRect>{{10, 20, 30, 30}}));
  const GeScreenQuad* quad = atlas->GetQuad(0);
  // The step is 32 in a texture of 128. "waiting.tga" was asked for first and took cell 0, so this
  // one starts at 32 / 128 and ends at 32 + 30 = 62, leaving out the gap.
  EXPECT_FLOAT_EQ(quad->v[0].u, 32.0f / 128.0f);  // the second cell
  EXPECT_FLOAT_EQ(quad->v[0].v, 0.0f);
  EXPECT_FLOAT_EQ(quad->v[2].u, 62.0f / 128.0f);
  EXPECT_FLOAT_EQ(quad->v[2].v, 30.0f / 128.0f);
  // Past the slots, or before the grid: nothing.
  for (int32_t index : {-1, 16, 1000}) atlas->DrawSlot(index, {0, 0, 30, 30}, kScreen, kWhite);
  EXPECT_EQ(atlas->GetQuadBytes(), GeScreenObject::QUAD_BYTES);
  GeAtlasesImageset unset("Icons");
  unset.DrawSlot(0, {0, 0, 30, 30}, kScreen, kWhite);
  EXPECT_EQ(unset.GetQuadBytes(), 0u);
  // The queued quads are flushed and both images released before the script module ends.
  Screen()->FlushScreenQuads();
  ready = waiting = GeCountedPtr<GeImage>();
  GeScriptModuleLuaImpl::DestroyInstance();
}

TEST_F(ImagesetTest, DynamicImagesetsMakeImagesByNameAndDropThoseNobodyHolds) {
  Start();
  GeImageset* set = Screen()->GetDynamicImageset("Dynamics");
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(Screen()->GetDynamicImageset("Dynamics"), set);
  auto* dynamic = static_cast<GeDynamicImageset*>(set);
  GeCountedPtr<GeImage> a = set->GetImage("Pic");
  GeCountedPtr<GeImage> b = set->GetImage("Pic");
  ASSERT_TRUE(a);
  EXPECT_EQ(a.Get(), b.Get());
  EXPECT_EQ(a->GetRefCount(), 3);
  // Names in a dynamic imageset are matched with their case, unlike those of an atlas: "pic" is a
  // second image.
  GeCountedPtr<GeImage> lower = set->GetImage("pic");
  EXPECT_NE(lower.Get(), a.Get());
  EXPECT_EQ(a->GetImageset(), set);
  EXPECT_EQ(GeImageToName(a.Get()), "Dynamics.Pic");
  EXPECT_EQ(set->ReleaseUnusedTexture(), 0);
  EXPECT_EQ(dynamic->GetImages().size(), 2u);
  const GeImage* old = a.Get();
  // The set's own reference is now the last one on "Pic", while "pic" is still held by the test.
  // The collection drops the first and keeps the second.
  a = b = GeCountedPtr<GeImage>();
  EXPECT_EQ(Screen()->CollectUnusedImagesets(), 0);
  EXPECT_EQ(Screen()->FindImageset("Dynamics"), set);  // kept registered
  EXPECT_EQ(dynamic->GetImages().count("Pic"), 0u);
  EXPECT_EQ(dynamic->GetImages().count("pic"), 1u);
  GeCountedPtr<GeImage> again = set->GetImage("Pic");
  // The name was dropped, so asking again makes a new image without size or pixels; what the old
  // one showed is not brought back.
  EXPECT_EQ(again->GetSize().w, 0.0f);
  EXPECT_EQ(again->GetRefCount(), 2);
  (void)old;

  // Filled from memory once per key.
  const std::vector<uint8_t> tga = Solid(12, 6, 0xFF00FF00);
  std::vector<uint8_t> png;
  const std::vector<uint8_t> texels(5 * 7 * 4, 0x80);
  ASSERT_TRUE(platform::png::EncodePng(texels.data(), 5, 7, true, png));
  GeCountedPtr<GeImage> face = Screen()->GetDynamicImageFromMemory("face", tga.data(), uint32_t(tga.size()));
  ASSERT_TRUE(face);
  EXPECT_EQ(face->GetSize().w, 12.0f);
  EXPECT_EQ(face->GetSize().h, 6.0f);
  GeCountedPtr<GeImage> same = Screen()->GetDynamicImageFromMemory("face", png.data(), uint32_t(png.size()));
  EXPECT_EQ(same.Get(), face.Get());
  EXPECT_EQ(same->GetSize().w, 12.0f);  // nothing loaded the second time
  GeCountedPtr<GeImage> web = Screen()->GetDynamicImageFromMemory("web", png.data(), uint32_t(png.size()));
  ASSERT_TRUE(web);
  EXPECT_EQ(web->GetSize().h, 7.0f);
  // Any bytes: an empty image, never a crash.
  const std::string junk = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR";
  GeCountedPtr<GeImage> bad = Screen()->GetDynamicImageFromMemory("bad", junk.data(), uint32_t(junk.size()));
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->GetSize().w, 0.0f);
  // A missing buffer still gives an image, though an empty one, while an empty or null key gives
  // none. Callers can test the key's validity by the pointer, but need the size to see whether the
  // picture was read.
  EXPECT_TRUE(Screen()->GetDynamicImageFromMemory("none", nullptr, 0));
  EXPECT_FALSE(Screen()->GetDynamicImageFromMemory("", tga.data(), uint32_t(tga.size())));
  EXPECT_FALSE(Screen()->GetDynamicImageFromMemory(nullptr, tga.data(), uint32_t(tga.size())));
  // An image held after its imageset went names none.
  Screen()->DestroyImageset(set);
  EXPECT_EQ(face->GetImageset(), nullptr);
  // With the dynamic imageset destroyed the call returns null and does not make the set anew, so
  // GetDynamicImageset has to come first.
  EXPECT_FALSE(Screen()->GetDynamicImageFromMemory("face", tga.data(), uint32_t(tga.size())));
}

}  // namespace
