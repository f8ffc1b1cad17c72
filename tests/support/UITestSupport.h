// Fixtures for interface tests: a module made and torn down per test, widgets that record what
// reaches them, fonts with fixed advances (7 px per ASCII byte, 12 px per GBK character), a
// look-and-feel that records its drawing, and a recorder for the game's message handler.
#pragma once
#include <memory>
#include <functional>
#include <string>
#include <vector>

#include "base/GeGbkRule.h"
#include "engine/screen/GeFont.h"
#include "ui/framework/GeForm.h"
#include "ui/framework/GeLookNFeel.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeWindow.h"
#include "ui/framework/GeWindowFactory.h"
#include "ui/framework/GeWindowFactoryRegistry.h"

namespace uitest {

// What the recording windows saw, in order ("Update:Name", "Command:Name:305", "Release:Name").
inline std::vector<std::string>& Journal() {
  static std::vector<std::string> lines;
  return lines;
}

// A window that records its updates, commands, focus changes, destruction and drawing; its
// command answer is settable.
class TestWidget : public GeWindow {
public:
  explicit TestWidget(const char* name) : GeWindow(name) {}
  ~TestWidget() override { Journal().push_back("Release:" + GetName()); }
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  void Update(float) override { Journal().push_back("Update:" + GetName()); }
  bool OnCommand(const GeUIMSG& msg) override {
    Journal().push_back("Command:" + GetName() + ":" + std::to_string(msg.Msg));
    if (consumeAll) return true;
    return GeWindow::OnCommand(msg);
  }
  void OnSetFocus() override {
    Journal().push_back("SetFocus:" + GetName());
    GeWindow::OnSetFocus();
  }
  void OnKillFocus() override {
    Journal().push_back("KillFocus:" + GetName());
    GeWindow::OnKillFocus();
  }
  void Draw() override {
    ++draws;
    GeWindow::Draw();
  }
  void CopyContentTo(GeWindow* target) override {
    if (auto* t = dynamic_cast<TestWidget*>(target)) t->content = content;
    // A copy of the hook runs: it may destroy this window.
    if (!onCopy) return;
    const std::function<void(GeWindow*)> hook = onCopy;
    hook(target);
  }
  // Runs after the content copy, as a script reached from a copy would.
  std::function<void(GeWindow* target)> onCopy;
  bool consumeAll = false;
  int draws = 0;
  std::string content;
};
inline const GeWindowClass TestWidget::ms_kClass = {"TestWidget", &GeWindow::ms_kClass};

// A widget updated by the module every frame.
class TestAlwaysWidget : public TestWidget {
public:
  explicit TestAlwaysWidget(const char* name) : TestWidget(name) { m_uiFlags |= GeWindowFlag::ModuleUpdated; }
};

// A widget with a property set of its own: "Text" replaced for its class, "StateImage" added (its
// text form carries two trailing characters, as the image widgets' does).
class TestImageWidget : public TestWidget {
public:
  explicit TestImageWidget(const char* name);
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  std::string stateImage;
};
inline const GeWindowClass TestImageWidget::ms_kClass = {"TestImageWidget", &TestWidget::ms_kClass};

class TestImagePropertySet : public GeWindowPropertySet {
public:
  static TestImagePropertySet* Instance() {
    static TestImagePropertySet set;
    return &set;
  }

private:
  struct UpperText final : GeProperty {
    UpperText() : GeProperty("Text") {}
    void Set(GeWindow* w, const char* t) override { w->SetText((std::string("IMG:") + (t ? t : "")).c_str()); }
    std::string Get(GeWindow* w) override { return w->GetText(); }
  };
  struct StateImage final : GeProperty {
    StateImage() : GeProperty("StateImage") {}
    void Set(GeWindow* w, const char* t) override { static_cast<TestImageWidget*>(w)->stateImage = t ? t : ""; }
    std::string Get(GeWindow* w) override { return static_cast<TestImageWidget*>(w)->stateImage + ";0"; }
  };
  TestImagePropertySet() {
    Add(new UpperText());
    Add(new StateImage());
  }
};

inline TestImageWidget::TestImageWidget(const char* name) : TestWidget(name) {
  m_pkPropertySet = TestImagePropertySet::Instance();
}

// Fixed advances: 7 px per single byte, 12 px per GBK character (both bytes share it).
class RecordingFont final : public GeFont {
public:
  explicit RecordingFont(const char* name = "Test") : m_name(name) {}
  const char* GetName() const override { return m_name.c_str(); }
  float GetLineHeight() const override { return 12.0f; }
  float GetTextHeight() const override { return 12.0f; }
  float GetBaselineOffset() const override { return 10.0f; }
  std::vector<float> GetCaretPositions(const char* text, int32_t spacing) override {
    std::vector<float> out{0.0f};
    float x = 0.0f;
    const float extra = spacing < -98 ? 0.0f : float(spacing);
    for (size_t i = 0; text && text[i];) {
      const uint8_t b = uint8_t(text[i]);
      if (GbkIsLeadByte(b) && text[i + 1] && GbkIsTrailByte(uint8_t(text[i + 1]))) {
        x += 12.0f + extra;
        out.push_back(x);
        out.push_back(x);
        i += 2;
      } else {
        x += 7.0f + extra;
        out.push_back(x);
        ++i;
      }
    }
    return out;
  }
  // The same advances by UTF-16 character: 7 px below U+0080, 12 px above.
  uint32_t MeasureCharacters(const char16_t* text, float* positions, uint32_t capacity, int32_t spacing) override {
    uint32_t count = 0;
    while (text && text[count]) ++count;
    if (!positions || capacity < count + 1) return 0;
    const float extra = spacing < -98 ? 0.0f : float(spacing);
    positions[0] = 0.0f;
    for (uint32_t i = 0; i < count; ++i) positions[i + 1] = positions[i] + (text[i] < 0x80 ? 7.0f : 12.0f) + extra;
    return count + 1;
  }
  float GetTextWidth(const char* text, int32_t spacing) override { return GetCaretPositions(text, spacing).back(); }
  float GetTextWidthW(const char16_t*, int32_t) override { return 0.0f; }
  void DrawText(const char* text, const GeRect&, const GeRect&, const GeColor*, int32_t, int32_t, int32_t,
                const GeColor*, const float*, int32_t, uint32_t, float, const GeQuadTransform*) override {
    drawn.push_back(text ? text : "");
  }
  void DrawTextEx(const char* text, const GeRect& layout, const GeRect&, const GeColor* bottom, const GeColor* top,
                  int32_t horizontalAlign, int32_t verticalAlign, int32_t effect, const GeColor*, const float*,
                  int32_t spacing, uint32_t, float alpha, const GeQuadTransform*) override {
    drawn.push_back(text ? text : "");
    TextDraw d;
    d.text = text ? text : "";
    d.layout = layout;
    if (bottom) d.bottom = *bottom;
    if (top) d.top = *top;
    d.horizontalAlign = horizontalAlign;
    d.verticalAlign = verticalAlign;
    d.effect = effect;
    d.spacing = spacing;
    d.alpha = alpha;
    draws.push_back(d);
  }
  struct TextDraw {
    std::string text;
    GeRect layout;
    GeColor bottom, top;
    int32_t horizontalAlign = 0, verticalAlign = 0, effect = 0, spacing = 0;
    float alpha = 0.0f;
  };
  std::vector<TextDraw> draws;
  void ResetGlyphs() override {}
  int32_t ReleaseUnusedTexture() override { return 0; }
  std::vector<std::string> drawn;

private:
  std::string m_name;
};

// Records every look drawn: "screen:Name" or "canvas:Name".
class RecordingLookNFeel final : public GeLookNFeel {
public:
  explicit RecordingLookNFeel(const char* name, const char* type = "") : GeLookNFeel(name, type) {}
  void Render(GeWindow* w, GeCanvas* canvas, const GeRect&, const GeRect&) override {
    Journal().push_back(std::string(canvas ? "canvas:" : "screen:") + w->GetName());
  }
};

// The game's handler: records every record it gets and answers with the set result.
struct HandlerRecorder {
  static std::vector<GeUIMSG>& Records() {
    static std::vector<GeUIMSG> r;
    return r;
  }
  static int32_t& Answer() {
    static int32_t a = 0;
    return a;
  }
  static int32_t Handle(const GeUIMSG& msg) {
    Records().push_back(msg);
    Journal().push_back("Handler:" + std::to_string(msg.Msg));
    return Answer();
  }
  static void Reset() {
    Records().clear();
    Answer() = 0;
  }
};

// A factory of a test type, living for the process (registries do not own factories).
class TestWindowFactory final : public GeWindowFactory {
public:
  using Creator = GeWindow* (*)(const char* name);
  TestWindowFactory(std::string type, Creator creator) : type(std::move(type)), creator(creator) {}
  const char* GetTypeName() const override { return type.c_str(); }
  GeWindow* Create(const char* name) override { return creator(name ? name : ""); }
  std::string type;
  Creator creator;
};

inline GeWindowFactory* TestFactory(const char* type, TestWindowFactory::Creator creator) {
  static std::vector<std::unique_ptr<TestWindowFactory>> all;
  for (auto& f : all) {
    if (f->type == type && f->creator == creator) return f.get();
  }
  all.push_back(std::make_unique<TestWindowFactory>(type, creator));
  return all.back().get();
}

template <class T>
GeWindow* MakeTestWindow(const char* name) {
  return new T(name);
}

// Registers T under the type name.
template <class T>
void RegisterTestType(GeWindowFactoryRegistry* registry, const char* type) {
  if (registry) registry->Register(TestFactory(type, &MakeTestWindow<T>));
}

// Installs a widget factory hook for a scope and puts the earlier one back.
class ScopedWidgetFactoryHook {
public:
  explicit ScopedWidgetFactoryHook(GeWidgetFactoryHook hook) : m_old(GetUIWidgetFactoryHook()) {
    SetUIWidgetFactoryHook(hook);
  }
  ~ScopedWidgetFactoryHook() { SetUIWidgetFactoryHook(m_old); }
  ScopedWidgetFactoryHook(const ScopedWidgetFactoryHook&) = delete;
  ScopedWidgetFactoryHook& operator=(const ScopedWidgetFactoryHook&) = delete;

private:
  GeWidgetFactoryHook m_old;
};

// Makes the module (without its start-up) with the framework's and the test widgets' factories;
// tears everything down after the test.
class UIModuleScope {
public:
  UIModuleScope() {
    Journal().clear();
    HandlerRecorder::Reset();
    Start();
  }
  // A fresh module, its registry made with the hook installed now.
  void Restart() {
    GeUIModuleImpl::DestroyInstance();
    Start();
  }
  ~UIModuleScope() {
    GeUIModuleImpl::DestroyInstance();
    Journal().clear();
    HandlerRecorder::Reset();
  }
  UIModuleScope(const UIModuleScope&) = delete;
  UIModuleScope& operator=(const UIModuleScope&) = delete;

  template <class T = GeWindow>
  T* Make(const char* name, const char* type = "TestWidget", const char* group = "") {
    return static_cast<T*>(module->CreateAndRegisterWindow(type, name, group));
  }

  GeUIModuleImpl* module = nullptr;

private:
  void Start() {
    module = GeUIModuleImpl::Instance();
    module->Init();
    GeWindowFactoryRegistry* f = module->GetFactoryRegistry();
    RegisterTestType<TestWidget>(f, "TestWidget");
    RegisterTestType<TestAlwaysWidget>(f, "TestAlwaysWidget");
    RegisterTestType<TestImageWidget>(f, "TestImageWidget");
  }
};

}  // namespace uitest
