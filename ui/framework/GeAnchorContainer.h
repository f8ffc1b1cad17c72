// A frame tied to its parent's edges: it keeps its load-time margins when the parent is resized,
// can move itself to keep a right or bottom margin, or resize the parent to wrap it. Its children
// always fill it. The control proxy is such a frame that hands its mouse input to its parent.
#pragma once

#include "ui/framework/GeWindow.h"
#include "ui/framework/GeWindowFactory.h"

class GeAnchorContainer : public GeWindow {
public:
  explicit GeAnchorContainer(const char* name);
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  // After the base: a wrapping parent takes the container's size (or none) and the margins.
  void SetVisible(bool visible) override;
  // After the base, while following: the parent resized, or the container's own size changed.
  void OnSizeChanged(GeSizeArgs& args) override;
  // Captures the margins, fills the children, loads them, then starts following.
  void OnLoaded() override;

  void CaptureMargins();
  void FillChildren();
  void FollowParent();
  void ApplyOwnSize();

  bool m_bTopAnchor = false;
  bool m_bBottomAnchor = false;
  bool m_bLeftAnchor = false;
  bool m_bRightAnchor = false;
  bool m_bWrapWidth = false;
  bool m_bWrapHeight = false;
  // Set once loaded; cleared while the container resizes itself or its parent.
  bool m_bFollowing = false;
  float m_fLeftMargin = 0.0f;
  float m_fTopMargin = 0.0f;
  float m_fRightMargin = 0.0f;
  float m_fBottomMargin = 0.0f;
  float m_fParentWidth = 0.0f;
  float m_fParentHeight = 0.0f;

private:
  // Sets the parent's size with following off, remembering it first.
  void ResizeParent(float w, float h);
};
GE_DECLARE_WINDOW_FACTORY(GeAnchorContainer);

// Mouse input over the proxy reaches its parent's handlers as if the proxy were not there.
class GeControlProxy : public GeAnchorContainer {
public:
  explicit GeControlProxy(const char* name) : GeAnchorContainer(name) {}
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  void OnMouseDown(GeMouseArgs& args) override;
  void OnMouseUp(GeMouseArgs& args) override;
  void OnMouseDoubleClick(GeMouseArgs& args) override;
  void OnMouseMove(GeMouseArgs& args) override;
  void OnMouseEnter(GeMouseArgs& args) override;
  void OnMouseLeave(GeMouseArgs& args) override;
  void OnMouseWheel(GeMouseArgs& args) override;
};
GE_DECLARE_WINDOW_FACTORY(GeControlProxy);

class GeAnchorContainerPropertySet : public GeWindowPropertySet {
public:
  static GeAnchorContainerPropertySet* Instance();

protected:
  GeAnchorContainerPropertySet();
};
