// Look-and-feel skins and their components: documents that load or fail, the cache, windows made
// by skin name, child windows, drawing by state with the window's alpha, URect areas, the entry
// tables and the overlay maps.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "engine/util/GeLog.h"
#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/modules/GeScriptModule.h"
#include "engine/screen/GeCanvas.h"
#include "tests/support/NullCanvas.h"
#include "engine/screen/GeImageset.h"
#include "engine/screen/GeScreenModule.h"
#include "scenegraph/core/system/NiSystem.h"
#include "tests/support/MemoryFileSource.h"
#include "tests/support/UITestSupport.h"
#include "ui/framework/GeLookNFeel.h"
#include "ui/framework/GeStyleManager.h"

using namespace uitest;

namespace looknfeeltest {
namespace {

// The expected strings below depend on %g: six significant digits and no trailing zeros, so 190
// prints as "190" and 32/255 as "0.12549".
std::string Text(const GeRect& r) {
  char b[96];
  std::snprintf(b, sizeof b, "(%g, %g, %g, %g)", double(r.x), double(r.y), double(r.w), double(r.h));
  return b;
}

std::string Text(const GeColor& c) {
  char b[96];
  std::snprintf(b, sizeof b, "(%g, %g, %g, %g)", double(c.r), double(c.g), double(c.b), double(c.a));
  return b;
}

// A window whose look state and layer names are set by the test; it journals its properties.
class SkinWidget : public GeWindow {
public:
  explicit SkinWidget(const char* name) : GeWindow(name) {}
  // Journals the call before the base class handles it, so the journal holds the properties in the
  // order the skin applied them, as "window:property=text".
  void SetProperty(const char* name, const char* text) override {
    Journal().push_back(GetName() + ":" + name + "=" + text);
    GeWindow::SetProperty(name, text);
  }
  std::string GetLookState() override { return state; }
  int GetLookLayerCount() override { return int(layers.size()); }
  // The index is not checked; callers must stay below GetLookLayerCount, which reports the size of
  // the same vector.
  std::string GetLookLayerName(int i) override { return layers[size_t(i)]; }
  std::string state;
  std::vector<std::string> layers;
};

// Records what reaches the screen through it.
class DrawFont final : public GeFont {
public:
  const char* GetName() const override { return "Draw"; }
  float GetLineHeight() const override { return 12.0f; }
  float GetTextHeight() const override { return 12.0f; }
  float GetBaselineOffset() const override { return 10.0f; }
  std::vector<float> GetCaretPositions(const char*, int32_t) override { return {0.0f}; }
  uint32_t MeasureCharacters(const char16_t*, float*, uint32_t, int32_t) override { return 0; }
  float GetTextWidth(const char*, int32_t) override { return 0.0f; }
  float GetTextWidthW(const char16_t*, int32_t) override { return 0.0f; }
  // Records the text, its layout, both colours and the formats; the clip rectangle and the
  // remaining arguments are dropped, so tests can't see them. Both colour pointers are read and
  // must not be null.
  void DrawText(const char* text, const GeRect& layout, const GeRect&, const GeColor* colour, int32_t h, int32_t v,
                int32_t effect, const GeColor* effectColour, const float*, int32_t spacing, uint32_t, float,
                const GeQuadTransform*) override {
    char b[64];
    std::snprintf(b, sizeof b, " h%d v%d e%d s%d", h, v, effect, spacing);
    drawn.push_back(std::string(text) + " " + Text(layout) + " " + Text(*colour) + " " + Text(*effectColour) + b);
  }
  // Leaves no record, so text drawn by this call would be missing from the drawn list.
  void DrawTextEx(const char*, const GeRect&, const GeRect&, const GeColor*, const GeColor*, int32_t, int32_t, int32_t,
                  const GeColor*, const float*, int32_t, uint32_t, float, const GeQuadTransform*) override {}
  void ResetGlyphs() override {}
  int32_t ReleaseUnusedTexture() override { return 0; }
  std::vector<std::string> drawn;
};

// Keeps one line for each image or text drawn, in call order, so a test can compare both what was
// drawn and the order of the layers. Clip rectangles are not recorded.
class DrawCanvas final : public NullCanvas {
public:
  void DrawImage(GeImage* image, const GeRect& dest, const GeRect&, const GeColor& colour, int32_t h, int32_t v,
                 const GeSize&) override {
    char b[32];
    std::snprintf(b, sizeof b, " h%d v%d", h, v);
    // GetName gives the image's name without its set: Skin.b is recorded as "b".
    drawn.push_back(std::string("image ") + image->GetName() + " " + Text(dest) + " " + Text(colour) + b);
  }
  void DrawText(GeFont*, const char* text, const GeRect& rect, const GeRect&, const GeColor&, const GeColor& top,
                int32_t h, int32_t v, int32_t effect, const GeColor&, int32_t, uint32_t, float) override {
    char b[32];
    std::snprintf(b, sizeof b, " h%d v%d e%d", h, v, effect);
    drawn.push_back(std::string("text ") + text + " " + Text(rect) + " " + Text(top) + b);
  }
  std::vector<std::string> drawn;
};

// The engine, a screen module with the image set "Skin" (images "a" and "b"), the interface
// module and the skin folder in memory. Without the scripts' scale function the interface scale
// is 0.5: absolute parts of areas count half.
class LookNFeelTest : public ::testing::Test {
protected:
  // The order matters: the engine starts before the screen module is made, the image set is
  // registered before a skin can name its images, and SkinWidget is registered before a skin can
  // make one.
  void SetUp() override {
    static const char kFolders[] = "LookNFeel = UI\\LookNFeel\\\n";
    FcfDocument folders;
    ASSERT_TRUE(folders.ParseText(kFolders, sizeof kFolders - 1));
    PathManager::Instance()->AddFolders(folders);
    m_engine = NiEngineStartup(nullptr);
    screen = GeScreenModuleImpl::Instance();
    // The fixture keeps no pointer to the set or its images; after RegisterImageset the tests
    // reach them by name, as in "Skin.a".
    auto* set = new GeImagesetImpl(screen, "Skin", "ui\\skin.tga", 64, 64);
    set->Setup();
    set->AddImage(new GeStaticImageImpl(set, "a", GeRect{0, 0, 8, 8}, 0, 0, 0, 0));
    set->AddImage(new GeStaticImageImpl(set, "b", GeRect{8, 0, 8, 8}, 0, 0, 0, 0));
    screen->RegisterImageset(set);
    ui = std::make_unique<UIModuleScope>();
    RegisterTestType<SkinWidget>(ui->module->GetFactoryRegistry(), "SkinWidget");
  }
  // Runs SetUp backwards: the interface module goes while the screen module and the engine still
  // exist. The engine is shut down only if it started, since a failed assertion in SetUp can
  // return before that.
  void TearDown() override {
    ui.reset();
    GeScreenModuleImpl::DestroyInstance();
    if (m_engine) NiEngineShutdown();
    MemoryFileSource::Mounted()->Clear();
  }
  // Puts the document where the LookNFeel folder points. Do this before the first Look or Make
  // with that name, because the module caches the outcome of a lookup, failures included.
  static void Put(const char* name, const std::string& text) {
    MemoryFileSource::Mounted()->Put(std::string("UI/LookNFeel/") + name + ".fcf", text);
  }
  // Goes through the module's cache, so repeated calls give the same object and tests can compare
  // skins by pointer.
  GeLookNFeel* Look(const char* name) { return ui->module->FindLookNFeel(name); }
  // The type can be a widget type or the name of a skin. The result is null when the window made
  // is not a SkinWidget, so a skin used here needs WindowType = SkinWidget. The window is
  // registered before the cast, so the type has to be one that CreateWindow can make.
  SkinWidget* Make(const char* type, const char* name) {
    GeWindow* w = ui->module->CreateWindow(type, name);
    ui->module->RegisterWindow(w, "");
    return dynamic_cast<SkinWidget*>(w);
  }

  GeScreenModuleImpl* screen = nullptr;
  std::unique_ptr<UIModuleScope> ui;

private:
  bool m_engine = false;
};

TEST_F(LookNFeelTest, DocumentsLoadOrFailWhole) {
  const struct {
    const char* name;
    const char* text;
    // NoType fails for lack of a WindowType. LaterComponent fails because its layer names Pic
    // before Pic is defined: names are resolved while the document is read from top to bottom.
    // Window components without a name or a type, and unknown blocks, are skipped and the rest
    // still loads.
    bool loads;
  } cases[] = {
      {"NoType", "Property Text = x\n", false},
      {"Plain", "WindowType = SkinWidget\n", true},
      {"LaterComponent",
       "WindowType = SkinWidget\nStateLookNFeel Normal\n{\n Layer L\n {\n  Component = Pic\n }\n}\n"
       "ImageComponent Pic\n{\n Image = Skin.a\n}\n",
       false},
      {"EarlierComponent",
       "WindowType = SkinWidget\nImageComponent Pic\n{\n Image = Skin.a\n}\n"
       "StateLookNFeel Normal\n{\n Layer L\n {\n  Component = Pic\n }\n Layer Empty\n {\n }\n}\n",
       true},
      {"SkippedParts",
       "WindowType = SkinWidget\nWindowComponent SkinWidget\n{\n URect = x:(0 0)\n}\nWindowComponent\n{\n Name = X\n}\n"
       "Unknown Thing\n{\n}\n",
       true},
  };
  for (const auto& c : cases) Put(c.name, c.text);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GeLookNFeel* look = Look(c.name);
    EXPECT_EQ(look != nullptr, c.loads);
    if (look) {
      EXPECT_EQ(look->GetWindowType(), "SkinWidget");
    }
  }
  GeStateLookNFeel* normal = Look("EarlierComponent")->FindStateLook("Normal");
  ASSERT_NE(normal, nullptr);
  ASSERT_EQ(normal->GetLayerCount(), 2u);
  // A layer that names no component is kept and counted, with a null component, so code walking
  // the layers has to allow for null.
  EXPECT_EQ(normal->GetLayer(1)->GetComponent(), nullptr);
  EXPECT_EQ(Look("SkippedParts")->FindWindowComponent("X"), nullptr);

  // A failed name is cached: a document arriving later is not read.
  Put("NoType", "WindowType = SkinWidget\n");
  // Forgets the opens made so far, so the zero expected below covers just the lookups of NoType,
  // which already failed above, and of Missing.
  MemoryFileSource::Mounted()->ClearOpened();
  EXPECT_EQ(Look("NoType"), nullptr);
  EXPECT_EQ(Look("Missing"), nullptr);
  EXPECT_EQ(Look("Missing"), nullptr);
  EXPECT_EQ(MemoryFileSource::Mounted()->Opened().size(), 0u);
  // Neither a skin nor a widget type: nothing is made.
  EXPECT_EQ(ui->module->CreateWindow("NoType", "w"), nullptr);
}

TEST_F(LookNFeelTest, WindowsBySkinNameTakeTheTypeAndFirstPropertiesInByteOrder) {
  // TooltipText is given twice, the second time under a lower-case key, and the first value
  // stands. Key is no property and is not applied. Two components share the name Twice; the first
  // one, the image, is the one found.
  Put("Props",
      "WindowType = SkinWidget\nProperty TooltipText = first\nProperty Text = t\nproperty TooltipText = second\n"
      "Property Alpha = 0.5\nKey = not a property\n"
      "ImageComponent Twice\n{\n Image = Skin.a\n}\nTextComponent Twice\n{\n}\n");
  // The journal is shared by all SkinWidgets, so entries from other windows must go before the
  // comparison.
  Journal().clear();
  SkinWidget* w = Make("Props", "P");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->GetLookNFeel(), Look("Props"));
  EXPECT_EQ(w->GetTooltipText(), "first");
  // Byte order, not document order: Alpha, then Text before TooltipText because 'e' sorts before
  // 'o'.
  const std::vector<std::string> want = {"P:Alpha=0.5", "P:Text=t", "P:TooltipText=first"};
  EXPECT_EQ(Journal(), want);
  EXPECT_EQ(Look("Props")->FindRenderable("Twice")->GetKind(), GeRenderableComponent::kImage);
}

TEST_F(LookNFeelTest, StatesDrawTheirLayersAtTheWindowsAlpha) {
  // Caption has no Text and draws the window's own; Fixed brings its text along. The lower-case
  // center is not a known format and falls back to 0, while Bottom reads as 2 and Stroke as 2.
  Put("States",
      "WindowType = SkinWidget\n"
      "TextComponent Caption\n{\n URect = x:(0 10) y:(0 10) w:(1 -20) h:(1 -20)\n Color = FF808080\n}\n"
      "TextComponent Fixed\n{\n Text = fixed\n TextHorzFormat = center\n TextVertFormat = Bottom\n"
      " TextEffect = Stroke\n TextEffectColor = 80FFFFFF\n}\n"
      "StateLookNFeel Normal\n{\n Layer A\n {\n  Component = Caption\n }\n}\n"
      "StateLookNFeel Disable\n{\n Layer A\n {\n  Component = Fixed\n  Color = FF0000FF\n }\n}\n"
      "StateLookNFeel Extra\n{\n Layer A\n {\n  Component = Fixed\n }\n}\n");
  DrawFont font;
  SkinWidget* parent = Make("SkinWidget", "Parent");
  SkinWidget* w = Make("States", "W");
  // Being a child makes the parent's alpha count too: 0.5 * 0.5 = 0.25 multiplies all four
  // channels of what the window draws.
  parent->AddChild(w);
  w->SetSize(GeSize{200, 100});
  w->SetFont(&font);
  w->SetText("caption");
  parent->SetAlpha(0.5f);
  w->SetAlpha(0.5f);
  GeLookNFeel* look = w->GetLookNFeel();
  ASSERT_NE(look, nullptr);
  const GeRect clip{0, 0, 300, 300};
  // Areas are placed relative to this rectangle: Caption starts at 5 + 10 * 0.5 = 10 and 7 + 5 =
  // 12 and is 200 - 10 = 190 wide and 100 - 10 = 90 high.
  const GeRect at{5, 7, 200, 100};
  // FF808080 at 0.5 in 0.5, in (0 10, 0 10, 1 -20, 1 -20) at scale 0.5.
  const std::string kCaption =
      "caption (10, 12, 190, 90) (0.12549, 0.12549, 0.12549, 0.25) (0, 0, 0, 0) h0 v0 e0 s-100";
  const struct {
    const char* state;
    // Used when the state is empty: each name is looked up as a state and drawn in list order, and
    // a name the skin lacks is passed over.
    std::vector<std::string> layers;
    // In the Disable row the layer's colour FF0000FF, opaque blue, times 0.25 gives (0, 0, 0.25,
    // 0.25). It tints the effect colour as well: 80FFFFFF keeps just its blue, and its alpha
    // becomes 0.501961 * 0.25 = 0.12549.
    std::vector<std::string> drawn;
  } cases[] = {
      {"Normal", {}, {kCaption}},
      {"Disable", {}, {"fixed (5, 7, 200, 100) (0, 0, 0.25, 0.25) (0, 0, 0.25, 0.12549) h0 v2 e2 s-100"}},
      {"Hover", {}, {kCaption}},  // a button state the skin lacks: its normal look
      {"Empty", {}, {}},          // any other missing state: nothing
      {"", {"Normal", "Missing", "Extra"}, {kCaption}},
      {"", {"Extra", "Normal"}, {"fixed (5, 7, 200, 100) (0.25, 0.25, 0.25, 0.25) (0.25, 0.25, 0.25, 0.12549) h0 v2 e2 s-100",
                                 kCaption}},
  };
  // Static so that the hook below, a lambda without captures, can reach it. It therefore survives
  // a repeated run of the test and is cleared first.
  static std::vector<std::string> logged;
  logged.clear();
  const GeLogHook previous = GetLogHook();
  SetLogHook([](const char* channel, int32_t, const char* text) { logged.push_back(std::string(channel) + ": " + text); });
  // The second round repeats the same draws, which shows that the missing Hover state is logged
  // once and not at each draw.
  for (int round = 0; round < 2; ++round) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.state);
      w->state = c.state;
      w->layers = c.layers;
      font.drawn.clear();
      // There is no canvas here; the text goes straight to the font set on the window.
      look->Render(w, nullptr, clip, at);
      EXPECT_EQ(font.drawn, c.drawn);
    }
  }
  // Put back before the checks, since the hook is global and would otherwise keep collecting after
  // this test.
  SetLogHook(previous);
  EXPECT_EQ(logged, std::vector<std::string>{"UI: Skin States has no state Hover; its Normal state drawn"});
  // Without text of its own or the window's, a text draws nothing; a clip below a pixel neither.
  w->state = "Normal";
  w->SetText("");
  font.drawn.clear();
  look->Render(w, nullptr, clip, at);
  w->SetText("x");
  look->Render(w, nullptr, GeRect{0, 0, 0.5f, 100}, at);
  EXPECT_TRUE(font.drawn.empty());
}

TEST_F(LookNFeelTest, ImagesTakeTheirImageFormatAndColourFromWindowProperties) {
  // In Plain the last Image counts but the first URect does, so the line draws b and ignores x:(0
  // 9). ByProperty names the window properties that supply its image, colour and vertical format.
  Put("Pictures",
      "WindowType = SkinWidget\n"
      "ImageComponent Plain\n{\n Image = Skin.a\n ImageHorzFormat = Right\n Image = Skin.b\n"
      " URect = x:(0 1) y:(0 2) w:(0 3) h:(0 4)\n URect = x:(0 9)\n}\n"
      "ImageComponent ByProperty\n{\n Image = Skin.a\n ImageProperty = Pic\n ColorProperty = Tint\n"
      " ImageVertFormatProperty = VF\n ImageHorzFormat = Middle\n}\n"
      "StateLookNFeel Normal\n{\n Layer A\n {\n  Component = Plain\n }\n Layer B\n {\n  Component = ByProperty\n }\n}\n");
  SkinWidget* w = Make("Pictures", "Pic");
  w->SetSize(GeSize{50, 40});
  w->state = "Normal";
  w->SetUserProperty("Pic", "Skin.b");
  w->SetUserProperty("Tint", "FF00FF00");
  w->SetUserProperty("VF", "Top");
  DrawCanvas canvas;
  w->GetLookNFeel()->Render(w, &canvas, GeRect{0, 0, 100, 100}, GeRect{10, 20, 50, 40});
  // The first rectangle is the URect at half scale: 10 + 0.5, 20 + 1, 1.5 and 2. In the second
  // line the properties win over Skin.a, Top gives v0, and the unknown word Middle leaves the
  // horizontal format at its default, 3.
  const std::vector<std::string> want = {
      "image b (10.5, 21, 1.5, 2) (1, 1, 1, 1) h2 v3",
      "image b (10, 20, 50, 40) (0, 1, 0, 1) h3 v0",
  };
  EXPECT_EQ(canvas.drawn, want);
  // An image property naming nothing: no image, nothing drawn.
  w->SetUserProperty("Pic", "Skin.none");
  canvas.drawn.clear();
  w->GetLookNFeel()->Render(w, &canvas, GeRect{0, 0, 100, 100}, GeRect{10, 20, 50, 40});
  // The one image left is Plain's. ByProperty does not fall back to its own Skin.a when the
  // property names an image that doesn't exist.
  EXPECT_EQ(canvas.drawn.size(), 1u);
}

TEST_F(LookNFeelTest, WindowComponentsMakeReuseAndRemoveChildren) {
  Put("Inner", "WindowType = SkinWidget\nProperty Text = inner\n");
  Put("Panel",
      "WindowType = SkinWidget\n"
      "WindowComponent SkinWidget\n{\n Name = Close\n URect = x:(1 -20) y:(0 0) w:(0 20) h:(0 20)\n"
      " Property TooltipText = close\n}\n");
  Put("PanelOfSkins",
      "WindowType = SkinWidget\nWindowComponent Inner\n{\n Name = Close\n Property TooltipText = skinned\n}\n");
  Put("Other", "WindowType = SkinWidget\n");
  Put("Loop", "WindowType = SkinWidget\nWindowComponent Loop\n{\n Name = Again\n}\n");

  // A missing child is made, marked and laid out.
  SkinWidget* p = Make("Panel", "P");
  // The child was made with the window, before this size was set; its rectangle below still
  // follows the new width: 200 - 20 * 0.5 = 190, with 20 * 0.5 = 10 for each side.
  p->SetSize(GeSize{200, 100});
  GeWindow* close = p->FindChild("Close");
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->GetUserProperty("CreateFromLookNFeel"), "true");
  EXPECT_EQ(close->GetTooltipText(), "close");
  EXPECT_EQ(Text(close->GetRect()), "(190, 0, 10, 10)");

  // A new skin removes the children the old one made.
  p->SetLookNFeel(Look("Other"));
  EXPECT_EQ(p->FindChild("Close"), nullptr);

  // Existing children: given the component's skin and properties; untouched when the type
  // names no skin; never removed with the skin.
  SkinWidget* q = Make("SkinWidget", "Q");
  SkinWidget* kept = Make("SkinWidget", "Close");
  q->AddChild(kept);
  // Panel's component is of type SkinWidget, a widget type and not a skin, so the existing child
  // doesn't even get the TooltipText property.
  q->SetLookNFeel(Look("Panel"));
  EXPECT_EQ(kept->GetLookNFeel(), nullptr);
  EXPECT_EQ(kept->GetTooltipText(), "");
  // Inner is a skin, so the child of the same name takes it: the text comes from Inner's own
  // property and the tooltip from the component.
  q->SetLookNFeel(Look("PanelOfSkins"));
  EXPECT_EQ(kept->GetLookNFeel(), Look("Inner"));
  EXPECT_EQ(kept->GetText(), "inner");
  EXPECT_EQ(kept->GetTooltipText(), "skinned");
  q->SetLookNFeel(nullptr);
  EXPECT_EQ(q->FindChild("Close"), kept);

  // A skin whose child is of its own skin stops nesting.
  SkinWidget* loop = Make("Loop", "L");
  ASSERT_NE(loop, nullptr);
  int depth = 0;
  // Each window made from Loop gets a child of the same skin, so without a limit Make would never
  // return. The check asks for at least one level and at most 17, not for an exact depth.
  for (GeWindow* c = loop->FindChild("Again"); c; c = c->FindChild("Again")) ++depth;
  EXPECT_GT(depth, 0);
  EXPECT_LE(depth, 17);
}

// The sample data's skin and styles load as shipped.
TEST_F(LookNFeelTest, SampleSkinAndStylesLoad) {
  // A file that can't be read comes back as an empty string, so callers assert that the text is
  // not empty before they use it.
  auto read = [](const char* path) {
    std::ifstream in(std::string(GE_TEST_SOURCE_DIR) + "/data/sample/" + path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const std::string skin = read("UI/LookNFeel/CommonButton.fcf");
  ASSERT_FALSE(skin.empty());
  Put("CommonButton", skin);
  GeLookNFeel* look = Look("CommonButton");
  ASSERT_NE(look, nullptr);
  EXPECT_EQ(look->GetWindowType(), "GeButton");
  for (const char* state : {"Normal", "Hover", "Push", "Disable"}) {
    SCOPED_TRACE(state);
    ASSERT_NE(look->FindStateLook(state), nullptr);
    EXPECT_EQ(look->FindStateLook(state)->GetLayerCount(), 2u);
  }

  static const char kFolders[] = "UIStyle = UI\\Style\\\n";
  FcfDocument folders;
  ASSERT_TRUE(folders.ParseText(kFolders, sizeof kFolders - 1));
  // The fixture adds just the LookNFeel folder; the style manager's folder has to be known before
  // Load.
  PathManager::Instance()->AddFolders(folders);
  const std::string styles = read("UI/Style/Default.fcf");
  ASSERT_FALSE(styles.empty());
  MemoryFileSource::Mounted()->Put("UI/Style/Default.fcf", styles);
  // Registered before the styles load, so that ButtonCaption can resolve its font to this very
  // object.
  GeFont* font = screen->RegisterFont(new RecordingFont("Default"));
  GeStyleManager::GetInstance().Load();
  const GeStyle* caption = GeStyleManager::GetInstance().FindStyle("ButtonCaption");
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->GetFont(), font);
  EXPECT_EQ(caption->GetEntryCount(), 4u);
  EXPECT_EQ(caption->GetEntry(0)->effect, 2);
  ASSERT_NE(GeStyleManager::GetInstance().FindStyle("Default"), nullptr);
}

TEST(LookNFeelAreas, URectScalesWithTheWindowAndTheScreen) {
  FcfDocument doc;
  const char kText[] =
      "Area Frame\n{\n URect = x:(0 10) y:(0 10) w:(1 -20) h:(1 -20)\n}\n"
      "Area Default\n{\n}\n"
      "Area Broken\n{\n URect = x:(0.5 3) y:(oops\n}\n";
  ASSERT_TRUE(doc.ParseText(kText, sizeof kText - 1));
  GeAreaComponent frame("Frame"), whole("Default"), broken("Broken");
  ASSERT_TRUE(frame.LoadFromNode(doc.GetChildAt(0)));
  ASSERT_TRUE(whole.LoadFromNode(doc.GetChildAt(1)));
  ASSERT_TRUE(broken.LoadFromNode(doc.GetChildAt(2)));
  // A null node is refused and leaves the area as it was: the rectangle read from frame below is
  // still the loaded one.
  EXPECT_FALSE(frame.LoadFromNode(nullptr));
  GeWindow w("w");
  w.SetSize(GeSize{200, 100});
  // Offsets count in full until UpdateScreenRect runs below: 0 * 200 + 10 = 10 and 1 * 200 - 20 =
  // 180.
  EXPECT_EQ(Text(frame.GetRect(&w)), "(10, 10, 180, 80)");
  EXPECT_EQ(Text(whole.GetRect(&w)), "(0, 0, 200, 100)");
  // A broken URect still loads. The part before the error holds, 0.5 * 200 + 3 = 103, and the
  // others become zero, not the whole window that an area without a URect covers.
  EXPECT_EQ(Text(broken.GetRect(&w)), "(103, 0, 0, 0)");
  GeAreaComponent fill("Fill");
  fill.SetAbsoluteRect(GeRect{1, 2, 3, 4});
  EXPECT_EQ(Text(fill.GetRect(&w)), "(1, 2, 3, 4)");

  // At the interface scale 2.
  MemoryFileSource::Mounted()->Put("GameBooter.lua", "function GetScreenScaleValue() return 2 end\n");
  // The script must be in place before Init, and the scale it returns takes effect with
  // UpdateScreenRect. Offsets then double while the window's size does not: 200 - 2 * 20 = 160.
  // Absolute rectangles are scaled as well.
  ASSERT_TRUE(GeScriptModuleLuaImpl::Instance()->Init(nullptr));
  GeScreenModuleImpl::Instance()->UpdateScreenRect();
  EXPECT_EQ(Text(frame.GetRect(&w)), "(20, 20, 160, 60)");
  EXPECT_EQ(Text(fill.GetRect(&w)), "(2, 4, 6, 8)");
  // There is no fixture to clean up here; the modules and the script go now, so that the scale of
  // 2 does not carry over into later tests.
  GeScreenModuleImpl::DestroyInstance();
  GeScriptModuleLuaImpl::DestroyInstance();
  MemoryFileSource::Mounted()->Clear();
}

TEST(LookNFeelEntries, FormatsReadByTheirTables) {
  const struct {
    const char* text;
    // Each word is run through all three tables, and a table that lacks it gives 0. Matching is by
    // exact case and spelling: Center is 1 in both alignment tables, while center and Stoke match
    // nothing.
    int32_t vert, horz, effect;
  } cases[] = {
      {"Center", 1, 1, 0}, {"center", 0, 0, 0},     {"Bottom", 2, 0, 0},        {"Right", 0, 2, 0},
      {"Shadow", 0, 0, 1}, {"Stroke", 0, 0, 2},     {"Stoke", 0, 0, 0},         {"WordWrapLeft", 0, 3, 0},
      {"", 0, 0, 0},       {"WordWrapCenter", 0, 4, 0}, {"WordWrapRight", 0, 5, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(GeTextComponent::ParseVert(c.text), c.vert);
    EXPECT_EQ(GeTextComponent::ParseHorz(c.text), c.horz);
    EXPECT_EQ(GeTextComponent::ParseEffect(c.text), c.effect);
  }
  FcfDocument doc;
  const char kText[] = "Image Default\n{\n}\nImage Words\n{\n ImageVertFormat = Top\n ImageHorzFormat = left\n}\n";
  ASSERT_TRUE(doc.ParseText(kText, sizeof kText - 1));
  GeImageComponent plain("Default"), words("Words");
  ASSERT_TRUE(plain.LoadFromNode(doc.GetChildAt(0)));
  ASSERT_TRUE(words.LoadFromNode(doc.GetChildAt(1)));
  // Image formats default to 3 where text formats default to 0, so the unknown word left also ends
  // up as 3 below, while Top is a real entry with the value 0.
  EXPECT_EQ(plain.GetVertFormat(), 3);
  EXPECT_EQ(plain.GetHorzFormat(), 3);
  EXPECT_EQ(words.GetVertFormat(), 0);
  EXPECT_EQ(words.GetHorzFormat(), 3);
  EXPECT_FALSE(plain.GetImage(nullptr));
}

TEST(LookNFeelColours, ProductsTakeEveryChannel) {
  const GeColor a{0.5f, 1.0f, 0.25f, 0.5f};
  // The factor 2 is not clamped to 1: 0.25 * 2 = 0.5. Alpha is multiplied like the other channels,
  // in this product and in the one by a single number.
  EXPECT_EQ(Text(a * GeColor{0.5f, 0.5f, 2.0f, 0.5f}), "(0.25, 0.5, 0.5, 0.25)");
  EXPECT_EQ(Text(a * 0.5f), "(0.25, 0.5, 0.125, 0.25)");
}

// Overlays that count their resets and destruction.
class CountingOverlay : public GeUIComponent {
public:
  // Keeps a reference to the log and writes to it from the destructor, so the log must outlive the
  // overlay; the test declares it first.
  CountingOverlay(const char* name, std::vector<std::string>& log) : GeUIComponent(name), m_log(log) {}
  ~CountingOverlay() override { m_log.push_back("gone:" + GetName()); }
  bool OnAttach() override { return true; }
  void Reset() override { m_log.push_back("reset:" + GetName()); }

private:
  std::vector<std::string>& m_log;
};

TEST(LookNFeelOverlays, MapsRefuseATakenNameAndResetInNameOrder) {
  std::vector<std::string> log;
  GeUIComponent::Map map;
  auto* first = new CountingOverlay("b", log);
  auto* second = new CountingOverlay("b", log);
  EXPECT_TRUE(GeUIComponent::AddToMap(map, first));
  // The name b is taken, so the map keeps the first overlay and the caller still owns the second.
  EXPECT_FALSE(GeUIComponent::AddToMap(map, second));
  EXPECT_TRUE(GeUIComponent::AddToMap(map, new CountingOverlay("a", log)));
  EXPECT_FALSE(GeUIComponent::AddToMap(map, nullptr));
  EXPECT_EQ(GeUIComponent::FindInMap(map, "b"), first);
  EXPECT_EQ(GeUIComponent::FindInMap(map, "c"), nullptr);
  delete second;  // refused: still its creator's
  GeUIComponent::ResetMap(map);
  // Destroys the overlays the map accepted, so first must not be used after this.
  GeUIComponent::DestroyMap(map);
  EXPECT_TRUE(map.empty());
  // The first entry is the refused overlay, deleted by the test. After that a comes before b
  // although b was added first: resetting and destroying both go by name.
  const std::vector<std::string> want = {"gone:b", "reset:a", "reset:b", "gone:a", "gone:b"};
  EXPECT_EQ(log, want);

  GeUIComponent base("base");
  GeWindow owner("owner");
  EXPECT_FALSE(base.Attach(nullptr));
  // The base class reports failure although the owner is recorded, as the next line shows;
  // CountingOverlay attaches successfully because its OnAttach returns true.
  EXPECT_FALSE(base.Attach(&owner));
  EXPECT_EQ(base.GetOwner(), &owner);
  CountingOverlay overlay("o", log);
  EXPECT_TRUE(overlay.Attach(&owner));
}

}  // namespace
}  // namespace looknfeeltest
