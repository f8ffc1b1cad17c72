// Named text styles of windows. Least form: no style document is read, so no style is found.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/GeTypes.h"

class GeFont;

// One font-colour entry of a style: alignment, the glyph gradient (top to bottom), effect and
// decorations (0x1 underline, 0x2 strike-out).
struct GeStyleEntry {
  int32_t horzFormat = 1;
  int32_t vertFormat = 1;
  int32_t effect = 0;
  GeColor topColor{1.0f, 1.0f, 1.0f, 1.0f};
  GeColor bottomColor{1.0f, 1.0f, 1.0f, 1.0f};
  GeColor effectColor{1.0f, 1.0f, 1.0f, 1.0f};
  uint32_t flags = 0;
  std::string name;
};

class GeStyle {
public:
  virtual ~GeStyle() = default;
  const std::string& GetName() const { return m_kName; }
  GeFont* GetFont() const { return m_pkFont; }

  std::vector<GeStyleEntry> m_kEntries;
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
