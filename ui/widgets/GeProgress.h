// Progress displays. GeProgress draws a fraction itself: a background, a bar image revealed from
// the left, a light on the bar's front edge and a caption. GeProgressBar resizes its
// look-and-feel's "Progress" image within "ProgressArea", either way along either axis.
#pragma once
#include <cstdint>
#include <string>

#include "ui/framework/GeWindowFactory.h"
#include "ui/widgets/GeWidgetSupport.h"

class GeProgress : public GeWindow {
public:
  explicit GeProgress(const char* name);
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  void OnMoved(GeWindowArgs& args) override;
  void OnSizeChanged(GeSizeArgs& args) override;
  bool IsSelfDrawn() override;
  // Only the bar layout: the base set-up does not run for a progress window.
  void OnLoaded() override;
  void ApplyStyle(GeStyle* style) override;
  void Draw() override;

  // Clamped to 0..1 (NaN counts as 0); the bar's width is rounded to a whole pixel.
  void SetProgress(float fraction);
  void SetBarImage(GeImage* image) { Image = image; }
  // The inner, bar and light rectangles from the screen rect, Offset and Progress.
  void LayoutBar();

  GeCountedPtr<GeImage> Background;
  GeCountedPtr<GeImage> Image;
  GeCountedPtr<GeImage> Light;
  float Progress = 0.0f;
  GePoint Offset;  // screen pixels
  GeRect InnerRect;
  GeRect BarRect;
  GeColor Color{1.0f, 1.0f, 1.0f, 1.0f};
  GeRect LightRect;
  float TextOffsetY = 0.0f;  // reference pixels
  // The caption's style entry while a style with entries is applied (a copy).
  bool HasTextStyle = false;
  GeStyleEntry TextStyle;

private:
  void DrawCaption(const GeRect& rect, const GeRect& clip, float alpha);
};

class GeProgressPropertySet : public GeWindowPropertySet {
public:
  static GeProgressPropertySet* Instance();

protected:
  GeProgressPropertySet();
};

class GeProgressBar : public GeWindow {
public:
  explicit GeProgressBar(const char* name);
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  // Places the look-and-feel's "Progress" component, then the base rendering.
  void Render() override;
  std::string GetLookState() override { return GeEnableLookState(this); }

  void SetVertical(bool on);
  void SetReverse(bool on);
  // Clamped to 0..1 (NaN counts as 0); the same value changes nothing.
  void SetProgress(float fraction);
  // The "Progress" component's rectangle for this window; false when the look lacks a part.
  bool ComputeProgressRect(GeRect& out);

  bool Vertical = false;
  bool Reverse = false;
  float Progress = 0.0f;
};

class GeProgressBarPropertySet : public GeWindowPropertySet {
public:
  static GeProgressBarPropertySet* Instance();

protected:
  GeProgressBarPropertySet();
};

GE_DECLARE_WINDOW_FACTORY(GeProgress);
GE_DECLARE_WINDOW_FACTORY(GeProgressBar);
