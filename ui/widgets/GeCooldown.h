// The cool-down cover of a skill or item icon: a translucent sweep of five scene-graph triangles
// that uncovers the icon around its centre as time passes, the time left as a short text, and an
// optional flash ("__CD__", a frame animation the scripts name) shortly before the end.
#pragma once
#include <cstdint>
#include <string>

#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "ui/framework/GeWindowFactory.h"
#include "ui/widgets/GeWidgetSupport.h"

class GeAniImage;
class NiRenderer;

class GeCooldown : public GeWindow {
public:
  static constexpr int kSectorCount = 5;
  // One triangle of the sweep: start edge point, centre, end edge point, in pixels from the
  // window's centre (x right, y down).
  struct Sector {
    NiPointer<NiTriShape> shape;
    GePoint3* vertices = nullptr;  // the shape's vertex array
    NiMaterialPropertyPtr material;
    bool active = false;
    GePoint3 points[3];
  };

  explicit GeCooldown(const char* name);
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  void OnMoved(GeWindowArgs& args) override;
  void OnSizeChanged(GeSizeArgs& args) override;
  void Update(float seconds) override;
  void RenderOverlay() override;
  void OnLoaded() override;
  void ApplyStyle(GeStyle* style) override;
  void Draw() override;
  void RecalcLayout() override;

  // Runs for remaining seconds of a cool-down of total seconds (total 0: of remaining seconds).
  // Non-finite or negative times count as 0.
  void Start(float remaining, bool playEndAnimation, float total);
  void Stop() { CooldownState = 0; }
  void SetSweepColor(const GeColor& colour);
  // The covered sectors for the passed fraction f (clamped to 0..1); nothing before loading.
  void SetSweep(float f);
  // The sectors' points into normalised screen coordinates.
  void UpdateVertices();
  void StartEndAnimation();
  // The time left as "N天", "N时", "N分" or whole seconds.
  std::string FormatRemaining() const;
  // The passed fraction; 1 for a cool-down of no length.
  float GetFraction() const { return Duration > 0.0f ? Elapsed / Duration : 1.0f; }
  // The flash child; null before the first end or once it is gone.
  GeAniImage* GetEndAnimation() const;

  Sector Sectors[kSectorCount];
  float Elapsed = 0.0f;
  float Duration = 0.0f;
  int32_t CooldownState = 0;  // 0 idle, 1 running, 2 ending
  bool PlayEndAnimation = false;
  GeColor SweepColor{0.0f, 0.0f, 0.0f, 0.7f};
  GeFont* TextFont = nullptr;  // not owned
  GeStyleEntry TextStyleEntry;

private:
  void BuildSectors();
  // Flushes the queued quads, then draws the active sectors through the screen-space camera.
  void DrawSweep();
  void DrawText(float alpha);

  uint32_t m_uiEndAnimation = 0;
  // The scripts' answers for the flash, asked once.
  bool m_bAnimationQueried = false;
  float m_fAnimationInterval = 0.0f;
  int32_t m_iAnimationFrames = 0;
  std::string m_kAnimationRes;
};

GE_DECLARE_WINDOW_FACTORY(GeCooldown);
