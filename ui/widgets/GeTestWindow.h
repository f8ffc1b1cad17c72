// A bare window that reports raw mouse input: every press, release and move on it becomes an
// interface message with the mouse position, with none of the window-level reactions.
#pragma once
#include "ui/framework/GeWindow.h"
#include "ui/framework/GeWindowFactory.h"

class GeTestWindow : public GeWindow {
public:
  explicit GeTestWindow(const char* name) : GeWindow(name) {}
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  void OnMouseDown(GeMouseArgs& args) override;
  void OnMouseUp(GeMouseArgs& args) override;
  void OnMouseMove(GeMouseArgs& args) override;
};

// Makes test windows with the hover-without-handling flag.
GE_DECLARE_WINDOW_FACTORY(GeTestWindow);
// A test window with the hover-without-handling flag.
GeWindow* MakeGeTestWindow(const char* name);
