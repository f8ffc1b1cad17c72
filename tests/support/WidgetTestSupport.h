// Fixtures for the standard widgets: images with alpha data that record how they are drawn, an
// imageset of them entered in the screen module (so image names resolve), a canvas that records
// its drawing, and the widgets' factories on top of the input fixture.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/screen/GeCanvas.h"
#include "engine/screen/GeTextStyle.h"
#include "tests/support/NullCanvas.h"
#include "engine/screen/GeDefaultTextureAnim.h"
#include "engine/screen/GeImage.h"
#include "engine/screen/GeImageset.h"
#include "engine/screen/GeScreenModule.h"
#include "tests/support/UIInputSupport.h"
#include "ui/framework/GeStyleManager.h"
#include "ui/framework/GeUIResources.h"
#include "ui/widgets/GeWidgetFactories.h"

namespace uitest {

// What the fake images and the canvas saw, in order.
struct ImageDraw {
  std::string how;  // "Draw", "Gradient", "Mirrored", "Rotated"; canvas: "CanvasStretched", ...
  std::string image;
  GeRect rect;
  GeColor colour;
  int32_t h = 0, v = 0;
  GePoint placeholderOffset;  // the loading placeholder's offset during the draw
};
inline std::vector<ImageDraw>& ImageDraws() {
  static std::vector<ImageDraw> d;
  return d;
}
// The clip and blend codes of each blended draw ("Blended" in ImageDraws), in order.
struct BlendDraw {
  GeRect clip;
  uint32_t src = 0, dst = 0;
};
inline std::vector<BlendDraw>& BlendDraws() {
  static std::vector<BlendDraw> d;
  return d;
}
inline void RecordImageDraw(ImageDraw d) {
  d.placeholderOffset = SetImagePlaceholderOffset(GePoint{});
  SetImagePlaceholderOffset(d.placeholderOffset);
  ImageDraws().push_back(std::move(d));
}

class FakeImageset;

// An image of size w x h whose alpha data is a stride x rows byte array (none when empty); its
// rectangle within the data is uv (in fractions).
class FakeImage final : public GeImage {
public:
  FakeImage(FakeImageset* set, const char* name, GeSize size) : m_set(set), m_name(name), m_size(size) {}
  GeImageset* GetImageset() const override;
  const char* GetName() const override { return m_name.c_str(); }
  GeSize GetSize() const override { return m_size; }
  void RequestTexture() override { ++requests; }
  bool IsReady() const override { return ready; }
  void AddUse() override { ++uses; }
  void RemoveUse() override { --uses; }
  const uint8_t* GetAlphaMask(uint32_t& width, uint32_t& height) override {
    width = stride;
    height = rows;
    return alpha.empty() ? nullptr : alpha.data();
  }
  void Draw(const GeRect& dest, const GeRect&, const GeColor& colour, int32_t h, int32_t v, float, const GeSize&,
            const GeQuadTransform*) override {
    RecordImageDraw({"Draw", m_name, dest, colour, h, v, {}});
  }
  void DrawEx(bool, const GeRect& dest, const GeRect& clip, const GeColor& colour, int32_t h, int32_t v, float z,
              const GeSize& tile, const GeQuadTransform* t) override {
    Draw(dest, clip, colour, h, v, z, tile, t);
  }
  // Recorded with its top colour.
  void DrawGradient(const GeRect& dest, const GeRect&, const GeColor& top, const GeColor&, int32_t h, int32_t v,
                    const GeQuadTransform*) override {
    RecordImageDraw({"Gradient", m_name, dest, top, h, v, {}});
  }
  void DrawCentreMirrored(const GeRect& dest, const GeRect&, int32_t h, int32_t v) override {
    ImageDraws().push_back({"Mirrored", m_name, dest, GeColor{}, h, v, {}});
  }
  void DrawCentreRotated(const GeRect& dest, float, int32_t h, int32_t v) override {
    ImageDraws().push_back({"Rotated", m_name, dest, GeColor{}, h, v, {}});
  }
  void DrawBlended(const GeRect& dest, const GeRect& clip, uint32_t src, uint32_t dst, const GeColor& colour,
                   int32_t h, int32_t v) override {
    RecordImageDraw({"Blended", m_name, dest, colour, h, v, {}});
    BlendDraws().push_back({clip, src, dst});
  }
  void DrawTiled(const GeRect&, const GeRect&, const GeSize&) override {}
  GeRect GetUVRect() override { return uv; }
  NiTexturePtr GetTexture() override { return texture; }

  // Fills the alpha data: every byte a, in a stride x rows array.
  void SetAlpha(uint32_t s, uint32_t r, uint8_t a) {
    stride = s;
    rows = r;
    alpha.assign(size_t(s) * r, a);
  }

  FakeImageset* m_set;
  std::string m_name;
  GeSize m_size;
  std::vector<uint8_t> alpha;
  uint32_t stride = 0, rows = 0;
  GeRect uv{0.0f, 0.0f, 1.0f, 1.0f};
  NiTexturePtr texture;  // none unless a test gives one
  bool ready = true;
  int uses = 0;
  int requests = 0;
};

// An imageset of fake images, made on first ask; owned by the screen module once entered.
class FakeImageset final : public GeImageset {
public:
  explicit FakeImageset(const char* name) : m_name(name) {}
  ~FakeImageset() override {
    for (auto& [n, image] : m_images) image->m_set = nullptr;
  }
  const char* GetName() const override { return m_name.c_str(); }
  GeCountedPtr<GeImage> GetImage(const char* name) override {
    auto it = m_images.find(name ? name : "");
    return it == m_images.end() ? GeCountedPtr<GeImage>() : GeCountedPtr<GeImage>(it->second.Get());
  }
  int32_t ReleaseUnusedTexture() override { return 0; }
  void AddUse() override {}
  void RemoveUse() override {}
  FakeImage* Add(const char* name, GeSize size = GeSize{16.0f, 16.0f}) {
    auto* image = new FakeImage(this, name, size);
    m_images[name] = GeCountedPtr<FakeImage>(image);
    return image;
  }
  FakeImage* Find(const char* name) {
    auto it = m_images.find(name);
    return it == m_images.end() ? nullptr : it->second.Get();
  }

private:
  std::string m_name;
  std::map<std::string, GeCountedPtr<FakeImage>> m_images;
};

inline GeImageset* FakeImage::GetImageset() const { return m_set; }

// Records the canvas drawing of the widgets.
class RecordingCanvas final : public NullCanvas {
public:
  void DrawText(GeFont*, const char* text, const GeRect& rect, const GeRect&, const GeColor& bottom, const GeColor& top,
                int32_t h, int32_t v, int32_t, const GeColor&, int32_t, uint32_t, float alpha) override {
    texts.push_back({text ? text : "", rect, bottom, top, h, v, alpha});
  }
  void DrawTextEx(GeFont*, const char* text, const GeRect& rect, const GeRect&, const GeTextStyle& style,
                  float alpha) override {
    texts.push_back({text ? text : "", rect, style.bottomColor, style.topColor, style.horzFormat, style.vertFormat, alpha});
  }
  void DrawImage(GeImage* image, const GeRect& rect, const GeRect&, const GeColor& colour, int32_t h, int32_t v,
                 const GeSize&) override {
    RecordImageDraw({"CanvasStretched", image ? image->GetName() : "", rect, colour, h, v, {}});
  }
  void DrawImageMirrored(GeImage* image, const GeRect& rect, const GeRect&, int32_t h, int32_t v) override {
    ImageDraws().push_back({"CanvasMirrored", image ? image->GetName() : "", rect, GeColor{}, h, v, {}});
  }
  void DrawImageRotated(GeImage* image, const GeRect& rect, float, int32_t h, int32_t v) override {
    ImageDraws().push_back({"CanvasRotated", image ? image->GetName() : "", rect, GeColor{}, h, v, {}});
  }
  void Invalidate() override { ++invalidations; }
  bool IsInvalid() const override { return invalidations > 0; }
  struct Text {
    std::string text;
    GeRect rect;
    GeColor bottom, top;
    int32_t h, v;
    float alpha;
  };
  std::vector<Text> texts;
  int invalidations = 0;
};

// A window owning a canvas: its descendants draw into it.
class CanvasOwner final : public GeWindow {
public:
  explicit CanvasOwner(const char* name) : GeWindow(name) { m_uiFlags |= GeWindowFlag::OwnCanvas; }
  GeCanvas* GetCanvas() override { return &canvas; }
  RecordingCanvas canvas;
};

// The input fixture with the widgets' factories, a fake imageset "Btn" entered in the screen
// module, and the resource names of the global images cleared afterwards.
class WidgetScope : public UIInputScope {
public:
  WidgetScope() {
    RegisterWidgetFactories(module->GetFactoryRegistry());
    RegisterTestType<CanvasOwner>(module->GetFactoryRegistry(), "CanvasOwner");
    images = new FakeImageset("Btn");
    GeScreenModuleImpl::Instance()->RegisterImageset(images);
    ImageDraws().clear();
  }
  ~WidgetScope() {
    for (int i = 0; i < kUIGlobeResCount; ++i) SetUIGlobeResName(i, "");
    GeStyleManager::GetInstance().Clear();
    ImageDraws().clear();
  }
  // Called after the interface module is gone (the windows hold images of the screen module).
  static void TearDownScreen() { GeScreenModuleImpl::DestroyInstance(); }

  // A mouse record at the point.
  static GeMouseArgs Mouse(int32_t button, GePoint at, bool ctrl = false, bool shift = false) {
    GeMouseArgs a;
    a.eButton = button;
    a.kMousePosition = at;
    a.bControlKeyDown = ctrl;
    a.bShiftKeyDown = shift;
    return a;
  }

  // The posted records since the last take as "Msg/MsgData/wParam/lParam", cut to the first
  // fields parts; enter and leave (whose data is a handle) by code only.
  std::vector<std::string> TakeShort(int fields = 2) {
    std::vector<std::string> out;
    for (const std::string& p : Take()) {
      std::vector<std::string> f;
      size_t start = 0;
      for (size_t i = 0; i <= p.size(); ++i) {
        if (i == p.size() || p[i] == ':') {
          f.push_back(p.substr(start, i - start));
          start = i + 1;
        }
      }
      std::string line = f[0];
      if (f[0] != "107" && f[0] != "108") {
        const int wanted[] = {3, 4, 5};
        for (int k = 0; k + 1 < fields && k < 3; ++k) line += "/" + f[size_t(wanted[k])];
      }
      out.push_back(line);
    }
    return out;
  }

  FakeImageset* images = nullptr;
};

// A record as it reaches a widget's OnCommand.
inline GeUIMSG UIMsg(uint32_t code, uint32_t src = 0, uint32_t data = 0, uint32_t wParam = 0, uint32_t lParam = 0) {
  GeUIMSG m;
  m.Msg = code;
  m.SrcWindowId = src;
  m.MsgData = data;
  m.wParam = wParam;
  m.lParam = lParam;
  return m;
}

// WidgetScope whose screen module goes after it.
struct WidgetFixture {
  ~WidgetFixture() {
    s.reset();
    WidgetScope::TearDownScreen();
  }
  std::unique_ptr<WidgetScope> s = std::make_unique<WidgetScope>();
};

// A style with count entries; entry i has top colour (i/10, 0, 0, 1) and horizontal format i.
inline GeStyle* AddTestStyle(const char* name, int count, GeFont* font) {
  GeStyle style;
  style.m_kName = name;
  style.m_pkFont = font;
  for (int i = 0; i < count; ++i) {
    GeStyleEntry e;
    e.topColor = GeColor{float(i) / 10.0f, 0.0f, 0.0f, 1.0f};
    e.bottomColor = GeColor{0.0f, float(i) / 10.0f, 0.0f, 1.0f};
    e.horzFormat = i;
    e.name = "E" + std::to_string(i);
    style.AddEntry(e);
  }
  GeStyleManager& styles = GeStyleManager::GetInstance();
  styles.AddStyle(name, style);
  styles.SetLoaded(true);
  return styles.FindStyle(name);
}

}  // namespace uitest
