// A window skin: the widget type it makes and the drawing of a window's look. Least form: the
// name and the widget type; applying, laying out and drawing do nothing yet.
#pragma once
#include <string>

#include "base/GeTypes.h"

class GeCanvas;
class GeWindow;

class GeLookNFeel {
public:
  explicit GeLookNFeel(const char* name, const char* windowType = "") : m_kName(name ? name : ""),
                                                                        m_kWindowType(windowType ? windowType : "") {}
  virtual ~GeLookNFeel() = default;
  const std::string& GetName() const { return m_kName; }
  // The widget type windows of this look are made as; empty: the asked type.
  const std::string& GetWindowType() const { return m_kWindowType; }
  virtual void ApplyToWindow(GeWindow*) {}
  virtual void RemoveFromWindow(GeWindow*) {}
  virtual void LayoutWindowComponents(GeWindow*) {}
  // canvas null: the screen pass.
  virtual void Render(GeWindow*, GeCanvas*, const GeRect& /*clip*/, const GeRect& /*rect*/) {}

private:
  std::string m_kName;
  std::string m_kWindowType;
};
