// Typed attribute values: a tag parser binds each attribute name to one of these, resets them
// before every tag and hands them the attribute texts.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/screen/GeImage.h"
#include "base/GeTypes.h"

// GBK (code page 936) to and from the wide text of the mark-up.
std::string WideToGbk(std::u16string_view text);
std::u16string GbkToWide(std::string_view gbk);

class GuiParseProperty {
public:
  virtual ~GuiParseProperty() = default;
  virtual void Reset() {}
  // value: zero-terminated, valid until the server parses again.
  virtual void Parse(const char16_t* value) {}
};

// Decimal integer as wcstol reads it; out-of-range values saturate at the 32-bit range.
class GuiParseIntProperty : public GuiParseProperty {
public:
  explicit GuiParseIntProperty(int32_t def = 0) : m_value(def), m_default(def) {}
  void Reset() override { m_value = m_default; }
  void Parse(const char16_t* value) override;
  int32_t Get() const { return m_value; }

private:
  int32_t m_value;
  int32_t m_default;
};

// Decimal number read in double precision, stored as float (saturating at its range).
class GuiParseFloatProperty : public GuiParseProperty {
public:
  explicit GuiParseFloatProperty(float def = 0.0f) : m_value(def), m_default(def) {}
  void Reset() override { m_value = m_default; }
  void Parse(const char16_t* value) override;
  float Get() const { return m_value; }

private:
  float m_value;
  float m_default;
};

// True exactly for "True", "true" and "1".
class GuiParseBoolProperty : public GuiParseProperty {
public:
  explicit GuiParseBoolProperty(bool def = false) : m_value(def), m_default(def) {}
  void Reset() override { m_value = m_default; }
  void Parse(const char16_t* value) override;
  bool Get() const { return m_value; }

private:
  bool m_value;
  bool m_default;
};

// Keeps the pointer it is given (no copy): the value dangles once the server parses again, so
// owners that keep the text take GetNarrow or CopyWide before that.
class GuiParseStringProperty : public GuiParseProperty {
public:
  explicit GuiParseStringProperty(const char16_t* def = nullptr) : m_default(def ? def : u""), m_value(m_default) {}
  void Reset() override { m_value = m_default; }
  void Parse(const char16_t* value) override {
    if (value) m_value = value;
  }
  const char16_t* Get() const { return m_value; }
  bool IsEmpty() const { return m_value[0] == 0; }
  // The value in GBK, kept in the narrow copy.
  const std::string& GetNarrow();
  // The value copied into the wide copy.
  const std::u16string& CopyWide();
  bool Equals(const char16_t* text) const;

private:
  const char16_t* m_default;
  const char16_t* m_value;
  std::string m_narrow;
  std::u16string m_wide;
};

// "%f,%f": components that are not read keep their value.
class GuiParsePointProperty : public GuiParseProperty {
public:
  explicit GuiParsePointProperty(GePoint def = {}) : m_value(def), m_default(def) {}
  void Reset() override { m_value = m_default; }
  void Parse(const char16_t* value) override;
  GePoint Get() const { return m_value; }

private:
  GePoint m_value;
  GePoint m_default;
};

class GuiParseSizeProperty : public GuiParseProperty {
public:
  explicit GuiParseSizeProperty(GeSize def = {}) : m_value(def), m_default(def) {}
  void Reset() override { m_value = m_default; }
  void Parse(const char16_t* value) override;
  GeSize Get() const { return m_value; }

private:
  GeSize m_value;
  GeSize m_default;
};

// An image looked up by GeImageFromName; a name that does not resolve gives null.
class GuiParseImageProperty : public GuiParseProperty {
public:
  explicit GuiParseImageProperty(GeCountedPtr<GeImage> def = {}) : m_value(def), m_default(std::move(def)) {}
  void Reset() override { m_value = m_default; }
  void Parse(const char16_t* value) override;
  GeCountedPtr<GeImage> GetImage() const { return m_value; }

private:
  GeCountedPtr<GeImage> m_value;
  GeCountedPtr<GeImage> m_default;
};

// "%lld" stored as its 64-bit pattern; out-of-range values saturate; unreadable text keeps the value.
class GuiParseU64Property : public GuiParseProperty {
public:
  explicit GuiParseU64Property(uint64_t def = 0) : m_value(def), m_default(def) {}
  void Reset() override { m_value = m_default; }
  void Parse(const char16_t* value) override;
  uint64_t Get() const { return m_value; }

private:
  uint64_t m_value;
  uint64_t m_default;
};
