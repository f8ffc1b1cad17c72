// The interface's mouse-cursor state. Least form: the current cursor name, nothing loaded or drawn.
#pragma once
#include <string>

class GeUICursor {
public:
  virtual ~GeUICursor() = default;
  // A fixed cursor stays until it is released.
  void SetCursorByName(const char* name, bool load);
  const std::string& GetCursorName() const { return m_kName; }
  void SetFixed(bool fixed) { m_bFixed = fixed; }
  void Animate() {}
  void DrawMouseImages() {}

private:
  std::string m_kName;
  bool m_bFixed = false;
};
