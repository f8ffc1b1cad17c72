// Named text styles of windows, read at start-up from every document of the "UIStyle" folder:
// each child node of a document's root is a style (a font and its font-colour entries).
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/screen/GeTextStyle.h"

class FcfNode;
class GeFont;

// A style entry as widgets hold it: white glyphs and effect unless the style says otherwise.
struct GeStyleEntry : GeTextStyle {
  GeStyleEntry() { topColor = bottomColor = effectColor = GeColor{1.0f, 1.0f, 1.0f, 1.0f}; }
  GeStyleEntry(const GeTextStyle& entry) : GeTextStyle(entry) {}  // NOLINT: widened on purpose
};

// A style: its font-colour entries in document order, first for a widget's first state. Entries
// a reload replaces are kept until the style goes, so a widget's entry pointer never dangles.
class GeStyle {
public:
  GeStyle() = default;
  GeStyle(const GeStyle& other);
  GeStyle& operator=(const GeStyle&) = delete;

  const std::string& GetName() const { return m_kName; }
  GeFont* GetFont() const { return m_pkFont; }
  size_t GetEntryCount() const { return m_kEntries.size(); }
  // Null past the end.
  const GeTextStyle* GetEntry(size_t index) const {
    return index < m_kEntries.size() ? m_kEntries[index].get() : nullptr;
  }
  void AddEntry(const GeTextStyle& entry) { m_kEntries.push_back(std::make_unique<GeTextStyle>(entry)); }
  void ClearEntries();

  std::string m_kName;
  GeFont* m_pkFont = nullptr;  // not owned

private:
  std::vector<std::unique_ptr<GeTextStyle>> m_kEntries;
  std::vector<std::unique_ptr<GeTextStyle>> m_kRetired;
};

class GeStyleManager {
public:
  static GeStyleManager& GetInstance();
  virtual ~GeStyleManager();

  // Reads every document of the "UIStyle" folder, in sorted file order. A style already known
  // (from an earlier file or load) is refilled in place, so pointers to it stay valid.
  void Load();
  // Null when the name is unknown or the styles are not marked loaded.
  GeStyle* FindStyle(const char* name) const;
  // Enters a copy under the name; a name that exists keeps its style.
  void AddStyle(const char* name, const GeStyle& style);
  // Fills style from one style node; false without a font the screen layer can make.
  bool ParseStyle(const FcfNode& node, GeStyle& style);

  // Forgets every style and the loaded mark (widgets keep copies of the entries they use).
  void Clear() {
    m_kStyles.clear();
    m_bLoaded = false;
  }
  // Drops every style's font (they belong to the screen) and the loaded mark; the entries stay,
  // so pointers to them stay valid, and the next load gives them fonts again.
  void ReleaseFonts() {
    for (auto& [name, style] : m_kStyles) style.m_pkFont = nullptr;
    m_bLoaded = false;
  }
  void SetLoaded(bool loaded) { m_bLoaded = loaded; }
  bool IsLoaded() const { return m_bLoaded; }

private:
  GeStyleManager() = default;

  std::map<std::string, GeStyle> m_kStyles;
  bool m_bLoaded = false;
};
