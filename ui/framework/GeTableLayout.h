// A grid of equal cells as wide as the widest visible child, centred across the layout; the
// layout's height follows the rows it needs. Any window can be a child; none is resized.
#pragma once

#include "ui/framework/GeWindow.h"
#include "ui/framework/GeWindowFactory.h"

class GeTableLayout : public GeWindow {
public:
  explicit GeTableLayout(const char* name);
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  // After the base: arranges again when the width moved by more than 1 since the last time.
  void OnSizeChanged(GeSizeArgs& args) override;
  // After the base: remembers the size and arranges.
  void OnLoaded() override;

  void Arrange();
  // Takes every child out of the window without destroying it.
  static void DetachChildren(GeWindow* window);

  float m_fWidthPadding = 0.0f;
  float m_fHeightPadding = 0.0f;
  int32_t m_iColumns = 0;
  int32_t m_iRows = 0;
  float m_fArrangedWidth = 0.0f;
  float m_fArrangedHeight = 0.0f;
};
GE_DECLARE_WINDOW_FACTORY(GeTableLayout);

class GeTableLayoutPropertySet : public GeWindowPropertySet {
public:
  static GeTableLayoutPropertySet* Instance();

protected:
  GeTableLayoutPropertySet();
};
