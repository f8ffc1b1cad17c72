// The executable's resources and version block, from the table it registers at start-up.
#include <cstring>
#include <list>
#include <string>
#include <vector>

#include "PathMap.h"
#include "TextConv.h"
#include "internal.h"

namespace {

constexpr uint8_t kVersionMagic[4] = {'G', 'E', 'V', 'B'};

struct Resource {
  std::string type;  // upper case
  WORD id;
  std::vector<uint8_t> bytes;
};

std::mutex g_resLock;
bool g_registered = false;
std::list<Resource> g_table;      // the executable's
std::list<Resource> g_overrides;  // test seam, searched first
std::vector<uint8_t> g_versionBlob;
int g_lookups = 0;

std::string UpperAscii(const char* s) {
  std::string out = s;
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

bool IsExecutableModule(HMODULE module) { return !module || module == GetModuleHandleA(nullptr); }

Resource* Find(std::list<Resource>& list, const std::string& type, WORD id) {
  for (Resource& r : list)
    if (r.type == type && r.id == id) return &r;
  return nullptr;
}

void PutU16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutText(std::vector<uint8_t>& out, const WCHAR* s) {
  std::u16string text = s ? s : u"";
  PutU16(out, static_cast<uint32_t>(text.size() + 1));
  for (char16_t c : text) PutU16(out, c);
  PutU16(out, 0);
}

// Blob: magic, total size, VS_FIXEDFILEINFO, translation word, language key, count, {key, value}
// texts; each text is a 16-bit unit count (terminator included) and the units.
std::vector<uint8_t> BuildVersionBlob(const platform::VersionInfo& v) {
  std::vector<uint8_t> out(kVersionMagic, kVersionMagic + 4);
  PutU32(out, 0);  // the size, set at the end
  const DWORD fixed[13] = {VS_FFI_SIGNATURE,
                           VS_FFI_STRUCVERSION,
                           v.fileVersionMS,
                           v.fileVersionLS,
                           v.productVersionMS,
                           v.productVersionLS,
                           0x3F,
                           0,
                           0x40004 /* VOS_NT_WINDOWS32 */,
                           1 /* VFT_APP */,
                           0,
                           0,
                           0};
  for (DWORD d : fixed) PutU32(out, d);
  const std::u16string lang = v.language ? v.language : u"080404b0";
  uint32_t translation = 0;
  if (lang.size() == 8) {
    for (char16_t c : lang) {
      const int digit = (c >= u'0' && c <= u'9')   ? c - u'0'
                        : (c >= u'a' && c <= u'f') ? c - u'a' + 10
                        : (c >= u'A' && c <= u'F') ? c - u'A' + 10
                                                   : 0;
      translation = translation << 4 | static_cast<uint32_t>(digit);
    }
    translation = (translation >> 16) | (translation << 16);  // language in the low word
  }
  PutU32(out, translation);
  PutText(out, lang.c_str());
  PutU32(out, static_cast<uint32_t>(v.stringCount));
  for (size_t i = 0; i < v.stringCount; ++i) {
    PutText(out, v.strings[i].key);
    PutText(out, v.strings[i].value);
  }
  const auto size = static_cast<uint32_t>(out.size());
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<uint8_t>(size >> (8 * i));
  return out;
}

bool SameNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x - u'A' + u'a');
    if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y - u'A' + u'a');
    if (x != y) return false;
  }
  return true;
}

// Reads a counted text at *pos of a blob of `size` bytes; false when it does not fit.
bool ReadText(const uint8_t* blob, size_t size, size_t& pos, const char16_t*& text, size_t& units) {
  if (pos + 2 > size) return false;
  units = static_cast<size_t>(blob[pos] | blob[pos + 1] << 8);
  pos += 2;
  if (units == 0 || pos + units * 2 > size) return false;
  text = reinterpret_cast<const char16_t*>(blob + pos);
  pos += units * 2;
  return text[units - 1] == 0;
}

bool IsExecutableFile(LPCWSTR fileName) {
  if (!fileName) return false;
  return platform::MapPath(platform::Utf16ToGbk(fileName)) == platform::detail::ExecutablePath();
}

}  // namespace

namespace platform {
bool RegisterExecutableResources(const ResourceEntry* entries, size_t count, const VersionInfo* version) {
  std::lock_guard<std::mutex> lock(g_resLock);
  if (g_registered) return false;
  g_registered = true;
  for (size_t i = 0; entries && i < count; ++i) {
    const auto* b = static_cast<const uint8_t*>(entries[i].bytes);
    g_table.push_back({UpperAscii(entries[i].type), entries[i].id, std::vector<uint8_t>(b, b + entries[i].size)});
  }
  if (version) g_versionBlob = BuildVersionBlob(*version);
  return true;
}
}  // namespace platform

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
  std::lock_guard<std::mutex> lock(g_resLock);
  ++g_lookups;
  if (!IsExecutableModule(module) || !name || !type || !IS_INTRESOURCE(name) || IS_INTRESOURCE(type)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  const std::string t = UpperAscii(type);
  const auto id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
  Resource* r = Find(g_overrides, t, id);
  if (!r) r = Find(g_table, t, id);
  if (!r) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<HRSRC>(r);
}

DWORD SizeofResource(HMODULE, HRSRC resource) {
  if (!resource) return 0;
  return static_cast<DWORD>(reinterpret_cast<Resource*>(resource)->bytes.size());
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) {
  if (!resource) return nullptr;
  Resource* r = reinterpret_cast<Resource*>(resource);
  return r->bytes.empty() ? nullptr : static_cast<HGLOBAL>(r->bytes.data());
}

LPVOID LockResource(HGLOBAL data) { return data; }

DWORD GetFileVersionInfoSizeW(LPCWSTR fileName, LPDWORD handle) {
  if (handle) *handle = 0;
  std::lock_guard<std::mutex> lock(g_resLock);
  if (g_versionBlob.empty() || !IsExecutableFile(fileName)) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return 0;
  }
  return static_cast<DWORD>(g_versionBlob.size());
}

BOOL GetFileVersionInfoW(LPCWSTR fileName, DWORD, DWORD size, LPVOID data) {
  std::lock_guard<std::mutex> lock(g_resLock);
  if (!data || g_versionBlob.empty() || !IsExecutableFile(fileName)) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return FALSE;
  }
  if (size < g_versionBlob.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(data, g_versionBlob.data(), g_versionBlob.size());
  return TRUE;
}

BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, UINT* length) {
  if (!block || !subBlock || !buffer || !length) return FALSE;
  const auto* b = static_cast<const uint8_t*>(block);
  if (std::memcmp(b, kVersionMagic, 4) != 0) return FALSE;
  constexpr size_t kFixedAt = 8, kTranslationAt = kFixedAt + sizeof(VS_FIXEDFILEINFO);
  const size_t size = static_cast<size_t>(b[4] | b[5] << 8 | b[6] << 16 | static_cast<uint32_t>(b[7]) << 24);
  if (size < kTranslationAt + 4) return FALSE;
  const std::u16string_view sub(subBlock);
  if (sub == u"\\") {
    *buffer = const_cast<uint8_t*>(b + kFixedAt);
    *length = sizeof(VS_FIXEDFILEINFO);
    return TRUE;
  }
  if (SameNoCase(sub, u"\\VarFileInfo\\Translation")) {
    *buffer = const_cast<uint8_t*>(b + kTranslationAt);
    *length = 4;
    return TRUE;
  }
  constexpr std::u16string_view kStrings = u"\\StringFileInfo\\";
  if (sub.size() <= kStrings.size() || !SameNoCase(sub.substr(0, kStrings.size()), kStrings)) return FALSE;
  const std::u16string_view rest = sub.substr(kStrings.size());
  const size_t slash = rest.find(u'\\');
  if (slash == std::u16string_view::npos) return FALSE;
  size_t pos = kTranslationAt + 4;
  const size_t limit = size;
  const char16_t* lang;
  size_t units;
  if (!ReadText(b, limit, pos, lang, units) || !SameNoCase(rest.substr(0, slash), std::u16string_view(lang, units - 1)))
    return FALSE;
  if (pos + 4 > limit) return FALSE;
  const uint32_t count = static_cast<uint32_t>(b[pos] | b[pos + 1] << 8 | b[pos + 2] << 16 | b[pos + 3] << 24);
  pos += 4;
  const std::u16string_view name = rest.substr(slash + 1);
  for (uint32_t i = 0; i < count; ++i) {
    const char16_t* key;
    const char16_t* value;
    size_t keyUnits, valueUnits;
    if (!ReadText(b, limit, pos, key, keyUnits) || !ReadText(b, limit, pos, value, valueUnits)) return FALSE;
    if (SameNoCase(name, std::u16string_view(key, keyUnits - 1))) {
      *buffer = const_cast<char16_t*>(value);
      *length = static_cast<UINT>(valueUnits);
      return TRUE;
    }
  }
  return FALSE;
}

namespace platform::test {
void SetResource(const std::string& type, WORD id, const std::vector<uint8_t>& bytes) {
  std::lock_guard<std::mutex> lock(g_resLock);
  const std::string t = UpperAscii(type.c_str());
  if (Resource* r = Find(g_overrides, t, id)) {
    r->bytes = bytes;
    return;
  }
  g_overrides.push_back({t, id, bytes});
}
void ClearResources() {
  std::lock_guard<std::mutex> lock(g_resLock);
  g_overrides.clear();
  g_lookups = 0;
}
int ResourceLookups() {
  std::lock_guard<std::mutex> lock(g_resLock);
  return g_lookups;
}
}  // namespace platform::test
