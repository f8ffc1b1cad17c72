// A window dragged with the left button inside its parent: in terrain mode it is larger than the
// parent and always covers it, in child mode it is smaller and never leaves it; otherwise it
// stays where it is.
#pragma once

#include "ui/framework/GeWindow.h"
#include "ui/framework/GeWindowFactory.h"

class GeMovablePlane : public GeWindow {
public:
  enum MoveMode : int32_t { kNone = 0, kTerrainMode = 1, kChildMode = 2 };

  explicit GeMovablePlane(const char* name);
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  // After the base: the grab point, start position and start size.
  void OnMouseDown(GeMouseArgs& args) override;
  // After the base: the current position and size become the start ones.
  void OnMouseUp(GeMouseArgs& args) override;
  // After the base: drags while pressed, kept in bounds by the mode.
  void OnMouseMove(GeMouseArgs& args) override;

  GePoint m_kGrabPoint;
  GePoint m_kStartPosition;
  GeSize m_kStartSize;
  int32_t m_iMoveMode = kNone;
};
GE_DECLARE_WINDOW_FACTORY(GeMovablePlane);

// "MoveMode": "TerrainMode", "ChildMode" or "None".
class GeMovablePlanePropertySet : public GeWindowPropertySet {
public:
  static GeMovablePlanePropertySet* Instance();

protected:
  GeMovablePlanePropertySet();
};
