// The window at the top of the interface tree. Least form: it updates its visible windows that
// ask for it; input dispatch and hover tracking come with the input routing.
#pragma once
#include "ui/framework/GeWindow.h"

class GeRootWindow : public GeWindow {
public:
  explicit GeRootWindow(const char* name) : GeWindow(name) {}
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  // Update on every visible window with 0x800 and without 0x1000, parents first.
  void UpdateWindows(float seconds);
  void RequestHoverRefresh(GeWindow*) {}
};
