/*
 * Turns settings text into a map of sections and back. Load decodes a file and feeds it line by
 * line to ParseLine, which remembers the section that later key lines go into; ToText and Save run
 * the other way. Getters and setters work on the same map, where numbers are kept as text and
 * converted on each read. The remembered section is a raw pointer into the map, so the two must be
 * dropped together.
 */
#include "engine/config/GeIniDocument.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "engine/config/PathManager.h"
#include "engine/fs/GeFileSourceDirectory.h"
#include "engine/fs/GeFileSystem.h"
#include "base/GeGbkRule.h"

namespace {

bool IsLineBreakDelimiter(char c) { return c == '\t' || c == '\r' || c == '\n'; }
bool HasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

// The whole content of an opened file, or empty.
std::string ReadWhole(GeFile* file) {
  std::string text;
  const uint32_t size = file->GetSize();
  if (size == 0) return text;
  text.resize(size);
  // The second resize cuts the buffer to the count Read returned, so a short read leaves no zero
  // padding behind.
  text.resize(file->Read(text.data(), size));
  return text;
}

// No separator is inserted: the folder text must end in one for the name to land inside that
// folder.
std::string UserDataPath(const char* name) {
  const char* folder = PathManager::Instance()->GetFolder("UserData");
  return std::string(folder ? folder : "") + (name ? name : "");
}

}  // namespace

std::string ChangeExtension(const std::string& path, const char* extension) {
  const size_t dot = path.rfind('.');
  return (dot == std::string::npos ? path : path.substr(0, dot)) + "." + (extension ? extension : "");
}

void CreatePathDirectories(const std::string& path) {
  // Steps by whole GBK characters, because the second byte of one can equal a backslash and would
  // split the path in mid-character. For "a\b\c.ini" it creates "a", then "a\b": parents come
  // first since CreateDirectoryA makes one level at a time.
  for (size_t i = 0; i < path.size(); i += GbkCharLength(path, i)) {
    if ((path[i] == '\\' || path[i] == '/') && i > 0) CreateDirectoryA(path.substr(0, i).c_str(), nullptr);
  }
}

// Spaces are not delimiters and stay in the result, so "\tname\tx" gives "name" but "name " keeps
// its space.
std::string TrimLineBreaks(const std::string& text) {
  size_t begin = 0;
  while (begin < text.size() && IsLineBreakDelimiter(text[begin])) ++begin;
  if (begin == text.size()) return text;
  size_t end = begin;
  while (end < text.size() && !IsLineBreakDelimiter(text[end])) ++end;
  return text.substr(begin, end - begin);
}

bool GeIniDocument::Load(const char* path) {
  if (!path) return false;
  std::unique_ptr<GeFile> ini(GeFileSystem::OpenRead(ChangeExtension(path, "ini").c_str(), 0));
  std::unique_ptr<GeFile> dat(GeFileSystem::OpenRead(ChangeExtension(path, "dat").c_str(), 0));
  std::string text;
  // A dat file that opens is the only one read: if it turns out empty, Load fails without trying
  // the ini.
  if (dat) {
    text = ReadWhole(dat.get());
    // XOR with the same byte undoes itself, so this is the same loop as in Save: '[' (0x5B) is
    // stored as 0xFE and comes back as 0x5B.
    for (char& c : text) c = static_cast<char>(static_cast<uint8_t>(c) ^ kScrambleByte);
  } else if (ini) {
    text = ReadWhole(ini.get());
  }
  ini.reset();
  dat.reset();
  // The text ends at its first zero byte, as a C string would.
  const size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  if (text.empty()) return false;
  // Each CR ends a line; the byte after it (the LF) is skipped. Text after the last CR is unused.
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') continue;
    ParseLine(text.substr(start, i - start));
    start = i + 2;
    if (start >= text.size()) break;
    // The loop's ++i follows, so i lands on start. In "a=1\r\nb=2\r\n" the CR at 3 yields "a=1"
    // and sets start to 5; the CR at 8 yields "b=2" and start 10 ends the loop.
    i = start - 1;
  }
  return !m_sections.empty();
}

bool GeIniDocument::LoadUserFile(const char* name) { return Load(UserDataPath(name).c_str()); }

void GeIniDocument::ParseLine(const std::string& input) {
  std::string line = input;
  const size_t slash = line.find('/');
  if (slash != std::string::npos && slash + 1 < line.size() && line[slash + 1] == '/') line.resize(slash);
  if (line.empty()) return;
  if (line[0] == '[') {
    const size_t close = line.find(']');
    // A header counts only when the first "]" is the last character: "[Video]" selects "Video",
    // while "[Video] x" goes on to the key test and is dropped for lack of "=".
    if (close == line.size() - 1) {
      m_currentSection = &GetOrCreateSection(line.substr(1, close - 1));
      return;
    }
  }
  const size_t eq = line.find('=');
  if (eq == std::string::npos || !m_currentSection) return;
  // The split is at the first "=", so a value may contain more of them. emplace keeps an existing
  // entry: the first of two equal keys wins, and a later Load adds keys without replacing any.
  // SetValue, by contrast, overwrites.
  m_currentSection->emplace(TrimLineBreaks(line.substr(0, eq)), TrimLineBreaks(line.substr(eq + 1)));
}

// Comments and the order of a loaded file are not kept. Every line, the last included, ends in CR
// LF, which Load needs in order to see it.
std::string GeIniDocument::ToText() const {
  std::string text;
  for (const auto& [name, section] : m_sections) {
    text += "[" + name + "]\r\n";
    for (const auto& [key, value] : *section) text += key + "=" + value + "\r\n";
  }
  return text;
}

bool GeIniDocument::Save(const char* path, bool scrambled) const {
  if (!path) return false;
  std::string text = ToText();
  if (scrambled) {
    for (char& c : text) c = static_cast<char>(static_cast<uint8_t>(c) ^ kScrambleByte);
  }
  const std::string target = ChangeExtension(path, scrambled ? "dat" : "ini");
  const std::string temporary = target + ".tmp";
  // The inner scope destroys the file object before the rename, since Windows normally refuses to
  // move a file that is still open. Until the rename succeeds, the previous target stays as it
  // was.
  bool written = false;
  {
    GeFileStdImpl file(nullptr);
    if (!file.Open(temporary, 1)) return false;
    written = file.Write(text.data(), static_cast<uint32_t>(text.size())) == text.size();
  }
  if (!written || !MoveFileExA(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    DeleteFileA(temporary.c_str());
    return false;
  }
  return true;
}

bool GeIniDocument::SaveUserFile(const char* name, bool scrambled) const {
  const std::string path = UserDataPath(name);
  // Save creates no folders, so they must exist before it opens its temporary file.
  CreatePathDirectories(path);
  return Save(path.c_str(), scrambled);
}

GeIniDocument::Section* GeIniDocument::FindSection(const std::string& name) {
  auto it = m_sections.find(name);
  return it == m_sections.end() ? nullptr : it->second.get();
}

const GeIniDocument::Section* GeIniDocument::FindSection(const std::string& name) const {
  auto it = m_sections.find(name);
  return it == m_sections.end() ? nullptr : it->second.get();
}

GeIniDocument::Section& GeIniDocument::GetOrCreateSection(const std::string& name) {
  std::unique_ptr<Section>& slot = m_sections[name];
  // operator[] inserts a null pointer for a new name; it is filled at once because ToText and
  // GetValue dereference sections without expecting an empty one.
  if (!slot) slot = std::make_unique<Section>();
  return *slot;
}

const char* GeIniDocument::GetValue(const std::string& section, const std::string& key) const {
  const Section* s = FindSection(section);
  if (!s) return nullptr;
  auto it = s->find(key);
  return it == s->end() ? nullptr : it->second.c_str();
}

int32_t GeIniDocument::GetInt(const std::string& section, const std::string& key) const {
  const char* v = GetValue(section, key);
  // A missing key, a stored 0 and text that is no number all give 0; use GetValue to tell a
  // missing key apart.
  return v ? std::atoi(v) : 0;
}

float GeIniDocument::GetFloat(const std::string& section, const std::string& key) const {
  const char* v = GetValue(section, key);
  return v ? static_cast<float>(std::atof(v)) : 0.0f;
}

std::vector<std::string> GeIniDocument::GetSectionNames() const {
  std::vector<std::string> names;
  for (const auto& entry : m_sections) names.push_back(entry.first);
  return names;
}

GeIniDocument::Section GeIniDocument::CopySection(const std::string& name) const {
  const Section* s = FindSection(name);
  return s ? *s : Section();
}

void GeIniDocument::SetValue(const std::string& section, const std::string& key, const char* value) {
  if (!value || !*value) return;
  const std::string text(value);
  // A line break would change the structure of the saved text: the value "1\r\nx=2" would load
  // back as two entries.
  if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(text)) return;
  GetOrCreateSection(section)[key] = text;
}

void GeIniDocument::SetInt(const std::string& section, const std::string& key, int32_t number) {
  SetValue(section, key, std::to_string(number).c_str());
}

void GeIniDocument::SetDefaultValue(const std::string& key, const char* value) {
  if (m_defaultSection.empty()) return;
  SetValue(m_defaultSection, key, value);
}

void GeIniDocument::Clear() {
  m_sections.clear();
  // The pointer refers to a section just destroyed; left set, the next key line in ParseLine would
  // write through it.
  m_currentSection = nullptr;
}

void GeIniDocument::Reset() {
  Clear();
  m_defaultSection.clear();
}
