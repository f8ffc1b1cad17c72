// A locator that resizes its parent: with TopLocator set, the parent grows upwards to MaxHeight
// with its bottom edge fixed, and its rectangle from before can be put back.
#pragma once

#include "ui/framework/GeWindow.h"
#include "ui/framework/GeWindowFactory.h"

class GeSizableLocator : public GeWindow {
public:
  explicit GeSizableLocator(const char* name);
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }

  void SetTopLocator(bool on) { m_bTopLocator = on; }
  bool IsTopLocator() const { return m_bTopLocator; }
  void SetMaxHeight(float height) { m_fMaxHeight = height; }
  float GetMaxHeight() const { return m_fMaxHeight; }

  // Remembers the parent's rectangle, then sets it to (x, y - (MaxHeight - h), w, MaxHeight).
  void ExpandParentToMaxHeight();
  // Unless the parent stands at the remembered position: the remembered position, then size.
  void RestoreParentRect();
  const GeRect& GetRememberedRect() const { return m_kRemembered; }

private:
  bool m_bTopLocator = false;
  float m_fMaxHeight = 0.0f;
  GeRect m_kRemembered;
};

// The window properties, "TopLocator" and "MaxHeight".
class GeSizableLocatorPropertySet : public GeWindowPropertySet {
public:
  static GeSizableLocatorPropertySet* Instance();

protected:
  GeSizableLocatorPropertySet();
};

GE_DECLARE_WINDOW_FACTORY(GeSizableLocator);
