// The cell of the box layouts: a plain window with four margins and a customized flag. Once
// loaded only its layout places it, it takes a new size only when customized, and it tells its
// layout of every margin, visibility or customized-size change through its change event.
#pragma once

#include "engine/util/Event.h"
#include "ui/framework/GeWindow.h"
#include "ui/framework/GeWindowFactory.h"

class GeBoxContainer : public GeWindow {
public:
  explicit GeBoxContainer(const char* name);
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  // Ignored once loaded (the layouts place containers through the base's).
  void SetPosition(const GePoint& position) override;
  // Once loaded: a customized container only, then the change event.
  void SetSize(const GeSize& size) override;
  // A real change only; once loaded, then the change event.
  void SetVisible(bool visible) override;

  bool IsLoaded() const { return HasFlag(GeWindowFlag::Loaded); }
  // Stores the margin; once loaded, raises the change event (also when it did not change).
  void SetMargin(float GeBoxContainer::*margin, float value);
  Event<void(GeBoxContainer*)>& ChangeEvent() { return m_kChangeEvent; }

  float m_fMarginLeft = 0.0f;
  float m_fMarginTop = 0.0f;
  float m_fMarginRight = 0.0f;
  float m_fMarginBottom = 0.0f;
  bool m_bCustomized = false;

private:
  Event<void(GeBoxContainer*)> m_kChangeEvent;
};
GE_DECLARE_WINDOW_FACTORY(GeBoxContainer);

class GeBoxContainerPropertySet : public GeWindowPropertySet {
public:
  static GeBoxContainerPropertySet* Instance();

protected:
  GeBoxContainerPropertySet();
};
