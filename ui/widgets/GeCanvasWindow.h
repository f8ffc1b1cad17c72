// A window that renders its subtree into a canvas of its own (made by the screen module) when the
// canvas is marked, and every RefreshTime seconds, and shows the finished texture every frame at
// its rounded screen position; its parent never cuts it.
#pragma once

#include "ui/framework/GeWindow.h"
#include "ui/framework/GeWindowFactory.h"

class GeCanvas;

class GeCanvasWindow : public GeWindow {
public:
  explicit GeCanvasWindow(const char* name);
  ~GeCanvasWindow() override;
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  void OnSizeChanged(GeSizeArgs& args) override;
  void Update(float seconds) override;
  void Render() override;
  void RenderOverlay() override;
  void Draw() override;
  GeCanvas* GetCanvas() override { return m_pkCanvas; }
  void RecalcLayout() override;
  void Relayout(bool recursive) override;

  // Lets go of the canvas's render targets, then the hidden notice down the subtree.
  void ReleaseCanvasTargets();
  // Accepts finite values only; 0 or below: no timed redraw.
  void SetRefreshTime(float seconds) { m_fRefreshTime = seconds; }
  float GetRefreshTime() const { return m_fRefreshTime; }
  float GetElapsed() const { return m_fElapsed; }

  bool m_bFillByBackbuffer = false;
  float m_fRotate = 0.0f;

protected:
  // The caller's canvas (not owned, never given to the screen module): for windows that draw
  // somewhere else than a screen module's canvas.
  GeCanvasWindow(const char* name, GeCanvas* canvas);

private:
  void AdoptCanvas(GeCanvas* canvas);

  GeCanvas* m_pkCanvas = nullptr;
  bool m_bOwnsCanvas = false;
  float m_fRefreshTime = 0.0f;
  float m_fElapsed = 0.0f;
};
GE_DECLARE_WINDOW_FACTORY(GeCanvasWindow);

// "FillByBackbuffer", "Rotate", "RefreshTime", "CanvasName" and "CanvasShader" ("GeImagePoint"
// refused).
class GeCanvasWindowPropertySet : public GeWindowPropertySet {
public:
  static GeCanvasWindowPropertySet* Instance();

protected:
  GeCanvasWindowPropertySet();
};
