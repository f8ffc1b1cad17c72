// Named text styles of windows. Least form: no style document is read, so no style is found.
#pragma once
#include <map>
#include <memory>
#include <string>

class GeFont;

class GeStyle {
public:
  virtual ~GeStyle() = default;
  const std::string& GetName() const { return m_kName; }
  GeFont* GetFont() const { return m_pkFont; }

  std::string m_kName;
  GeFont* m_pkFont = nullptr;  // not owned
};

class GeStyleManager {
public:
  static GeStyleManager& Get();
  // Null when no style has the name.
  GeStyle* FindStyle(const char* name) const;
  // Reads the style definitions once; least form: none.
  void LoadStyles() { m_bLoaded = true; }
  bool IsLoaded() const { return m_bLoaded; }
  // For the style document reader: enters a style (replacing one of the same name).
  void AddStyle(std::unique_ptr<GeStyle> style);
  void Clear();

private:
  std::map<std::string, std::unique_ptr<GeStyle>> m_kStyles;
  bool m_bLoaded = false;
};
