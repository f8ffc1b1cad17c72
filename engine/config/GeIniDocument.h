// Sectioned key/value settings: ".ini" text (CR LF lines, "[section]" headers, "key=value",
// "//" comments) or the same text scrambled byte by byte as ".dat", which is read first.
// The scrambling only hides the text from casual reading: nothing secret belongs in it.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class GeIniDocument {
public:
  using Section = std::map<std::string, std::string>;
  static constexpr uint8_t kScrambleByte = 0xA5;

  GeIniDocument() = default;

  // Reads path with the extension ".dat" (unscrambled) or else ".ini", adding to what the
  // document holds; true when the document then holds a section.
  bool Load(const char* path);
  bool LoadUserFile(const char* name);
  // Writes a temporary file beside the target and renames it over the target; false when
  // nothing could be written.
  bool Save(const char* path, bool scrambled) const;
  bool SaveUserFile(const char* name, bool scrambled) const;

  Section* FindSection(const std::string& name);
  const Section* FindSection(const std::string& name) const;
  Section& GetOrCreateSection(const std::string& name);
  // Null when the section or key is missing; valid until the value changes.
  const char* GetValue(const std::string& section, const std::string& key) const;
  int32_t GetInt(const std::string& section, const std::string& key) const;
  float GetFloat(const std::string& section, const std::string& key) const;
  std::vector<std::string> GetSectionNames() const;
  Section CopySection(const std::string& name) const;
  // Nothing for a null or empty value, or for a CR or LF in section, key or value.
  void SetValue(const std::string& section, const std::string& key, const char* value);
  void SetInt(const std::string& section, const std::string& key, int32_t number);
  void SetDefaultValue(const std::string& key, const char* value);
  void Clear();
  void Reset();

  void ParseLine(const std::string& line);
  // Builds the text form (CR LF lines, map order).
  std::string ToText() const;

  std::string m_defaultSection;

private:
  std::map<std::string, std::unique_ptr<Section>> m_sections;
  Section* m_currentSection = nullptr;
};

// The path up to its last "." followed by "." and the extension; "." and the extension appended
// when it has none.
std::string ChangeExtension(const std::string& path, const char* extension);
// Creates the folder named by the text before each separator; failures are ignored.
void CreatePathDirectories(const std::string& path);
// The first token of the text split at tab, CR and LF; the text itself when it has none.
std::string TrimLineBreaks(const std::string& text);
