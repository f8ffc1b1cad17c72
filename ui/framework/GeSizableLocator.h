// A resize grip: held with the left button and dragged, it moves one horizontal and one vertical
// edge of its parent within minimum and maximum sizes; scripts grow the parent upwards to its
// maximum height and put it back.
#pragma once

#include "ui/framework/GeWindow.h"
#include "ui/framework/GeWindowFactory.h"

class GeSizableLocator : public GeWindow {
public:
  explicit GeSizableLocator(const char* name);
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  // After the base: records where in the grip the left button went down.
  void OnMouseDown(GeMouseArgs& args) override;
  // After the base: resizes the parent while the grip is pressed.
  void OnMouseMove(GeMouseArgs& args) override;
  // After the base: edges whose limits are unusable (maximum not above 0, minimum above it) are
  // switched off.
  void OnLoaded() override;

  // With the top edge on: remembers the parent's rect and gives it MaxHeight, its bottom fixed.
  void SetTopLocatorMax();
  // The remembered rect back, unless the parent has it already.
  void RestoreSize();

  bool m_bTopLocator = false;
  bool m_bBottomLocator = false;
  bool m_bLeftLocator = false;
  bool m_bRightLocator = false;
  float m_fMinWidth = 0.0f;
  float m_fMaxWidth = 0.0f;
  float m_fMinHeight = 0.0f;
  float m_fMaxHeight = 0.0f;
  GePoint m_kGrabOffset;
  GeRect m_kSavedParentRect;
};
GE_DECLARE_WINDOW_FACTORY(GeSizableLocator);

// The window properties and the edge flags and limits.
class GeSizableLocatorPropertySet : public GeWindowPropertySet {
public:
  static GeSizableLocatorPropertySet* Instance();

protected:
  GeSizableLocatorPropertySet();
};
