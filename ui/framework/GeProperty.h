// Named class properties of windows: property objects that parse and format one value as text,
// the per-class sets that find them by name, and the 31 properties every window has.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/GeTypes.h"

class GeWindow;

// A property's value in its own form, returned by value (never a shared static).
struct GePropertyValue {
  enum Kind : uint8_t { kText, kInt, kPoint, kSize, kRect };
  Kind kind = kText;
  int32_t number = 0;
  GeRect rect;  // point: x, y; size: w, h
  std::string text;
};

class GeProperty {
public:
  explicit GeProperty(const char* name) : m_kName(name) {}
  virtual ~GeProperty() = default;
  virtual void Set(GeWindow* window, const char* text) = 0;
  virtual std::string Get(GeWindow* window) = 0;
  // The base takes the value's text.
  virtual void SetValue(GeWindow* window, const GePropertyValue& value) { Set(window, value.text.c_str()); }
  virtual GePropertyValue GetValue(GeWindow* window) {
    GePropertyValue v;
    v.text = Get(window);
    return v;
  }
  const std::string& GetName() const { return m_kName; }

private:
  std::string m_kName;
};

// Name -> property, ordered byte by byte; the properties are statics the set does not own.
// Looked up through a hashed index of the same entries (no string is made for a look-up).
class GePropertySet {
public:
  GePropertySet() = default;
  GePropertySet(const GePropertySet&) = delete;  // the index views the map's own keys
  GePropertySet& operator=(const GePropertySet&) = delete;
  virtual ~GePropertySet() = default;
  GeProperty* FindProperty(std::string_view name) const;
  // Replaces an entry of the same name.
  void Add(GeProperty* property);
  const std::map<std::string, GeProperty*>& Map() const { return m_kMap; }

private:
  std::map<std::string, GeProperty*> m_kMap;
  std::unordered_map<std::string_view, GeProperty*> m_kIndex;  // views of m_kMap's keys
};

class GePropertyAdapter {
public:
  virtual ~GePropertyAdapter() = default;
  virtual void Set(GeWindow* window, const char* name, const char* text) = 0;
  virtual bool Get(GeWindow* window, const char* name, std::string& text) = 0;
  virtual const std::map<std::string, GeProperty*>& GetProperties() = 0;
};

// The window set: the 31 window properties. Widget sets derive from it and add or replace
// entries in their constructors.
class GeWindowPropertySet : public GePropertyAdapter {
public:
  static GeWindowPropertySet* Instance();
  void Set(GeWindow* window, const char* name, const char* text) override;
  bool Get(GeWindow* window, const char* name, std::string& text) override;
  const std::map<std::string, GeProperty*>& GetProperties() override { return m_kSet.Map(); }
  GeProperty* FindProperty(std::string_view name) const { return m_kSet.FindProperty(name); }

protected:
  GeWindowPropertySet();
  // Takes the property (kept for the life of the set) and enters it, replacing one of its name.
  void Add(GeProperty* property) {
    m_kOwned.emplace_back(property);
    m_kSet.Add(property);
  }

private:
  GePropertySet m_kSet;
  std::vector<std::unique_ptr<GeProperty>> m_kOwned;
};

// Supplies the first two operations of a window: property access through its class's set.
class GePropertyFunction {
public:
  virtual ~GePropertyFunction() = default;
  // The window's class set parses and applies the text; an unknown name does nothing.
  virtual void SetProperty(const char* name, const char* text) = 0;
  // False when the class has no such property.
  virtual bool GetProperty(const char* name, std::string& text) = 0;
  GePropertyAdapter* GetPropertySet() const { return m_pkPropertySet; }

protected:
  GePropertyAdapter* m_pkPropertySet = nullptr;
};

// Text forms.
// Outer blanks and tabs removed, at most 255 characters read, pieces between '|' matched
// exactly against the anchor names.
uint32_t ParseAnchorText(const char* text);
std::string AnchorToText(uint32_t anchor);
// " %d" and " %g": leading white space skipped, unreadable gives 0.
int32_t ParsePropertyInt(const char* text);
float ParsePropertyFloat(const char* text);
// A finite " %g" value; NaN and infinities give 0.
float GeParseFiniteFloat(const char* text);
