// Settings files in the Windows profile format.
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "PathMap.h"
#include "base/GeGbkRule.h"
#include "internal.h"

namespace {

struct Entry {
  std::string key, value;  // value as written (trimmed); empty key = a line kept as it is
  std::string raw;
};
struct Section {
  std::string name;
  std::vector<Entry> entries;
};


// Case-insensitive for ASCII letters; the trail bytes of double-byte characters compare exactly.
bool SameName(const std::string& a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (GbkCharLength(a, i) == 2) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      ++i;
      continue;
    }
    if (GeAsciiLower(a[i]) != GeAsciiLower(b[i])) return false;
  }
  return true;
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return std::string();
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

bool ReadFileText(const std::string& path, std::string* out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out->append(buf, n);
  std::fclose(f);
  return true;
}

// Lines before the first section header go to a section with an empty name.
std::vector<Section> Parse(const std::string& text) {
  std::vector<Section> sections(1);
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    pos = end == std::string::npos ? text.size() : end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string t = Trim(line);
    if (!t.empty() && t[0] == '[') {
      size_t close = t.find(']');
      Section s;
      s.name = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
      sections.push_back(std::move(s));
      continue;
    }
    Entry e;
    e.raw = line;
    size_t eq = t.find('=');
    if (!t.empty() && t[0] != ';' && eq != std::string::npos) {
      e.key = Trim(t.substr(0, eq));
      e.value = Trim(t.substr(eq + 1));
    }
    sections.back().entries.push_back(std::move(e));
  }
  return sections;
}

std::string Unquote(const std::string& v) {
  if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) return v.substr(1, v.size() - 2);
  return v;
}

// Copies a list of zero-terminated names ending with one more zero; returns size - 2 when cut.
DWORD CopyList(const std::vector<std::string>& names, LPSTR buffer, DWORD size) {
  if (size < 2) {
    if (size == 1) buffer[0] = '\0';
    return 0;
  }
  size_t used = 0;
  for (const auto& n : names) {
    if (used + n.size() + 1 > size - 1) {
      size_t room = size - 1 - used;
      if (room > 0) {
        size_t cut = GbkCutLength(n, room - 1);
        std::memcpy(buffer + used, n.data(), cut);
        buffer[used + cut] = '\0';
        used += cut + 1;
      }
      buffer[used < size ? used : size - 1] = '\0';
      return size - 2;
    }
    std::memcpy(buffer + used, n.c_str(), n.size() + 1);
    used += n.size() + 1;
  }
  buffer[used] = '\0';
  return static_cast<DWORD>(used);
}

}  // namespace

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                               LPCSTR fileName) {
  if (!buffer || size == 0) return 0;
  std::string text;
  std::vector<Section> sections;
  if (fileName && ReadFileText(platform::MapPath(fileName), &text)) sections = Parse(text);
  if (!section) {
    std::vector<std::string> names;
    for (size_t i = 1; i < sections.size(); ++i) names.push_back(sections[i].name);
    return CopyList(names, buffer, size);
  }
  const Section* found = nullptr;
  for (size_t i = 1; i < sections.size() && !found; ++i)
    if (SameName(sections[i].name, section)) found = &sections[i];
  if (!key) {
    std::vector<std::string> names;
    if (found)
      for (const auto& e : found->entries)
        if (!e.key.empty()) names.push_back(e.key);
    return CopyList(names, buffer, size);
  }
  std::string value;
  bool have = false;
  if (found)
    for (const auto& e : found->entries)
      if (!e.key.empty() && SameName(e.key, key)) {
        value = Unquote(e.value);
        have = true;
        break;
      }
  if (!have) {
    value = defaultValue ? defaultValue : "";
    size_t e = value.find_last_not_of(' ');
    value.resize(e == std::string::npos ? 0 : e + 1);
  }
  return static_cast<DWORD>(platform::detail::CopyOutText(value, buffer, static_cast<int>(std::min<DWORD>(size, 0x7FFFFFFF))));
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
  char buf[64];
  static const char kMissing[] = "\x01missing";
  GetPrivateProfileStringA(section, key, kMissing, buf, sizeof buf, fileName);
  if (std::strcmp(buf, kMissing) == 0) return static_cast<UINT>(defaultValue);
  const char* p = buf;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  uint64_t v = 0;
  while (*p >= '0' && *p <= '9') {
    v = v * 10 + static_cast<uint64_t>(*p - '0');
    if (v > 0xFFFFFFFFull) v = 0xFFFFFFFFull;
    ++p;
  }
  uint32_t r = static_cast<uint32_t>(v);
  return negative ? 0u - r : r;
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
  if (!section || !fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string path = platform::MapPath(fileName);
  std::string text;
  ReadFileText(path, &text);
  std::vector<Section> sections = Parse(text);
  Section* found = nullptr;
  size_t foundIndex = 0;
  for (size_t i = 1; i < sections.size() && !found; ++i)
    if (SameName(sections[i].name, section)) {
      found = &sections[i];
      foundIndex = i;
    }
  if (!key) {
    if (found) sections.erase(sections.begin() + static_cast<ptrdiff_t>(foundIndex));
  } else {
    if (!found && value) {
      sections.push_back(Section{section, {}});
      found = &sections.back();
    }
    if (found) {
      auto& entries = found->entries;
      bool done = false;
      for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->key.empty() || !SameName(it->key, key)) continue;
        if (value) {
          it->value = value;
          it->raw = std::string(key) + "=" + value;
        } else {
          entries.erase(it);
        }
        done = true;
        break;
      }
      if (!done && value) {
        // after the last key, before trailing blank lines
        size_t at = entries.size();
        while (at > 0 && entries[at - 1].key.empty() && Trim(entries[at - 1].raw).empty()) --at;
        entries.insert(entries.begin() + static_cast<ptrdiff_t>(at), Entry{key, value, std::string(key) + "=" + value});
      }
    }
  }
  std::string out;
  for (size_t i = 0; i < sections.size(); ++i) {
    if (i > 0) out += "[" + sections[i].name + "]\r\n";
    for (const auto& e : sections[i].entries) out += e.raw + "\r\n";
  }
  std::string tmp = path + ".tmp" + std::to_string(getpid());
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  ok = std::fclose(f) == 0 && ok;
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    SetLastError(ERROR_WRITE_FAULT);
    return FALSE;
  }
  return TRUE;
}
