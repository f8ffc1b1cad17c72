/*
 * Keeps GPU programs with their uniforms in memory by name, next to the names that failed, and
 * stores both kinds as records of one binary file. Load checks the file's header and reads records
 * to the end; Save writes everything anew through a temporary file, and AppendEntry adds a single
 * record. The program body passes through ReadProgram and WriteProgram, which here only report
 * failure, so a working cache brings its own. The file path follows from directory and file name,
 * and a change of it empties the maps, so Load belongs after SetDirectory.
 */
#include "scenegraph/material/NiGPUProgramCache.h"

#include <windows.h>

#include <cstring>
#include <memory>
#include <string>

#include "base/GeGbk.h"
#include "scenegraph/core/stream/NiFile.h"
#include "scenegraph/core/stream/NiPath.h"

const NiClassTypeInfo NiGPUProgramCache::ms_RTTI("NiGPUProgramCache", nullptr);

namespace {

// The resource semantics in their order and the HLSL semantics they are written as.
struct SemanticName {
  const char* resource;
  const char* hlsl;
};
constexpr SemanticName kCacheSemantics[] = {
    {"Position", "POSITION"},   {"BlendWeight", "BLENDWEIGHT"}, {"BlendIndices", "BLENDINDICES"},
    {"Normal", "NORMAL"},       {"PSize", "PSIZE"},             {"TexCoord", "TEXCOORD"},
    {"Tangent", "TANGENT"},     {"Binormal", "BINORMAL"},       {"TessFactor", "TESSFACTOR"},
    {"PositionT", "POSITIONT"}, {"Color", "COLOR"},             {"Fog", "FOG"},
    {"Depth", "DEPTH"},         {"Sample", "SAMPLE"},
};
constexpr uint32_t kUnknownSemanticOrder = 6;

// Bytes of the smallest uniform record: five null strings and four integers.
constexpr uint64_t kMinUniformRecord = 5 * 4 + 4 * 4;

bool CacheBytesLeft(NiBinaryStream& file, uint64_t& left) { return file.GetBytesLeft(left); }

bool CacheReadU32(NiBinaryStream& file, uint32_t& value) { return file.ReadValue(value); }

// A string of at most maxSize bytes (zero included) that the file still holds, into text
// (room for maxSize bytes); null for length 0. The text ends at its first zero.
bool CacheReadString(NiBinaryStream& file, uint32_t maxSize, char* text, bool& isNull) {
  uint32_t length = 0;
  if (!CacheReadU32(file, length)) return false;
  isNull = length == 0;
  text[0] = 0;
  if (length == 0) return true;
  uint64_t left = 0;
  // The length comes from the file, so it is checked against the buffer and the bytes left before
  // anything is read into text.
  if (length > maxSize || !CacheBytesLeft(file, left) || length > left) return false;
  const uint32_t one = 1;
  if (file.BinaryRead(text, length, &one, 1) != length) return false;
  text[length - 1] = 0;
  return true;
}

// A text longer than MAX_NAME bytes, zero included, fails here and with it the whole record.
bool CacheReadInterned(NiBinaryStream& file, NiInternedString& out) {
  char text[NiGPUProgramCache::MAX_NAME];
  bool isNull = false;
  if (!CacheReadString(file, sizeof text, text, isNull)) return false;
  out = isNull ? NiInternedString() : NiInternedString(text);
  return true;
}

bool CacheWriteU32(NiBinaryStream& file, uint32_t value) { return file.WriteValue(value); }

// The stored length counts the zero: "abc" becomes 4 and four bytes. An empty text has length 1,
// which keeps it apart from null, a bare 0.
bool CacheWriteString(NiBinaryStream& file, const char* text) {
  if (!text) return CacheWriteU32(file, 0);
  const size_t length = std::strlen(text) + 1;
  if (length > 0xFFFFFFFFu) return false;
  const uint32_t one = 1;
  return CacheWriteU32(file, uint32_t(length)) &&
         file.BinaryWrite(text, uint32_t(length), &one, 1) == uint32_t(length);
}

// What the start of a cache file says about it.
enum class CacheHeader { Good, Foreign, Old, Cut };

// The verdict decides what Load does with the file: Foreign is left alone, Old and Cut are
// overwritten. An empty file yields 0 signature bytes, matches as far as it goes and counts as
// Cut.
CacheHeader CacheReadHeader(NiFile& file, const NiGPUProgramCache& cache) {
  char signature[NiGPUProgramCache::FILE_SIGNATURE_SIZE] = {};
  const uint32_t one = 1;
  const uint32_t got = file.BinaryRead(signature, sizeof signature, &one, 1);
  // The bytes present must be the signature's (ignoring case); fewer than all of them is a
  // file of ours cut short.
  if (!GbkEqualNoCase(std::string_view(signature, got),
                      std::string_view(NiGPUProgramCache::FILE_SIGNATURE, got))) {
    return CacheHeader::Foreign;
  }
  if (got < sizeof signature) return CacheHeader::Cut;
  uint8_t endian = 0;
  uint32_t version = 0;
  if (!file.ReadValue(endian) || !CacheReadU32(file, version)) return CacheHeader::Cut;
  // Tested before the three strings, so an older file is replaced whatever platform, language or
  // profile it names.
  if (version < NiGPUProgramCache::FILE_VERSION) return CacheHeader::Old;
  const char* expected[3] = {cache.GetPlatform(), cache.GetLanguage(), cache.GetProfile()};
  for (const char* want : expected) {
    uint32_t length = 0;
    uint64_t left = 0;
    if (!CacheReadU32(file, length) || !CacheBytesLeft(file, left) || length > left) return CacheHeader::Cut;
    if (length == 0 || length > NiGPUProgramCache::MAX_HEADER_STRING) return CacheHeader::Foreign;
    char text[NiGPUProgramCache::MAX_HEADER_STRING];
    if (file.BinaryRead(text, length, &one, 1) != length) return CacheHeader::Cut;
    text[length - 1] = 0;
    if (!want || !GbkEqualNoCase(text, want)) return CacheHeader::Foreign;
  }
  return CacheHeader::Good;
}

}  // namespace

NiGPUProgramCache::NiGPUProgramCache(uint32_t programVersion, bool autoSave, bool locked)
    : m_uiProgramVersion(programVersion), m_bAutoSave(autoSave), m_bLocked(locked) {
  m_kShaderTargets.reserve(10);
}

NiGPUProgramCache::~NiGPUProgramCache() = default;

// Programs are searched first and failures only after a miss, so failed stays 0 on a hit. The
// uniforms are appended to what the caller's array already holds. The result is a raw pointer: a
// caller that keeps it past a Clear needs a reference of its own.
NiGPUProgram* NiGPUProgramCache::FindProgram(const NiInternedString& name, NiMaterialResourceArray& uniforms,
                                             uint8_t& failed) {
  failed = 0;
  NiGPUProgramCacheEntryPtr entry;
  if (m_kPrograms.GetAt(name.c_str(), entry) && entry) {
    const NiMaterialResourceArray& kept = entry->GetUniforms();
    // Room is made once for all additions: size 3 and 5 kept uniforms ask for 8.
    const uint32_t room = uniforms.GetSize() + kept.GetEffectiveSize();
    if (room > uniforms.GetAllocatedSize()) uniforms.SetSize(room);
    for (uint32_t i = 0; i < kept.GetSize(); ++i) {
      if (kept.GetAt(i)) uniforms.Add(kept.GetAt(i));
    }
    return entry->GetProgram();
  }
  uint8_t value = 0;
  if (m_kFailed.GetAt(name.c_str(), value)) failed = value;
  return nullptr;
}

NiGPUProgram* NiGPUProgramCache::GenerateProgram(const NiInternedString&, const char*, NiMaterialResourceArray&) {
  return nullptr;
}

// A null or empty path unsets the directory and still returns true; loading and saving then
// refuse. False means that a relative path could not be resolved, and the old directory stays.
bool NiGPUProgramCache::SetDirectory(const char* path) {
  NiInternedString directory;
  if (path && path[0]) {
    std::string absolute;
    if (NiPath::IsRelative(path)) {
      // Room for the current directory, a separator, the path and its zero.
      absolute.resize(NiPath::MAX_PATH_LENGTH + std::strlen(path) + 2);
      const size_t length = NiPath::ConvertToAbsolute(absolute.data(), absolute.size(), path, nullptr);
      if (length == 0) return false;
      absolute.resize(length);
    } else {
      absolute = path;
    }
    directory = absolute.c_str();
  }
  if (directory != m_kDirectory) {
    m_kDirectory = directory;
    UpdatePath();
  }
  return true;
}

const char* NiGPUProgramCache::GetSemanticName(const char* semantic) const {
  if (semantic) {
    for (const SemanticName& s : kCacheSemantics) {
      if (std::strcmp(semantic, s.resource) == 0) return s.hlsl;
    }
  }
  return "TEXCOORD";
}

// The place in the table: Normal gives 3, Color 10. Null or an unknown name gives 6, the same as
// Tangent. Case matters.
uint32_t NiGPUProgramCache::GetSemanticOrder(const char* semantic) const {
  if (semantic) {
    for (uint32_t i = 0; i < sizeof kCacheSemantics / sizeof kCacheSemantics[0]; ++i) {
      if (std::strcmp(semantic, kCacheSemantics[i].resource) == 0) return i;
    }
  }
  return kUnknownSemanticOrder;
}

// Creates a missing folder, so even Load can change the disk.
bool NiGPUProgramCache::EnsureDirectory() const {
  if (!m_kDirectory.Exists() || !m_kDirectory.c_str()[0]) return false;
  return NiFile::DirectoryExists(m_kDirectory) || NiFile::CreateDirectoryRecursive(m_kDirectory);
}

void NiGPUProgramCache::StoreEntry(const NiInternedString& name, NiGPUProgramCacheEntry* entry) {
  m_kPrograms.SetAt(name.c_str(), entry);
}

// True means the file was read to its end, now or by an earlier call. When the file cannot be
// opened, m_bLoaded stays false and a later call tries again.
bool NiGPUProgramCache::Load() {
  if (!EnsureDirectory()) return false;
  if (m_bLoaded) return true;
  if (!m_kPath.Exists() || !m_kPath.c_str()[0]) return false;
  std::unique_ptr<NiFile> file(NiFile::Create(m_kPath, NiFile::READ_ONLY, FILE_BUFFER_SIZE));
  if (!file || !file->IsGood()) return false;

  switch (CacheReadHeader(*file, *this)) {
    case CacheHeader::Foreign:
      return false;
    case CacheHeader::Old:
    case CacheHeader::Cut:
      // An older file, or one of ours cut inside its header: replaced by the current contents.
      file.reset();
      // m_bLoaded is not set on this path, so the next Load reads the file again.
      Save();
      return false;
    case CacheHeader::Good:
      break;
  }

  const uint32_t size = file->GetFileSize();
  bool changed = false;
  // The file holds no record count; reading up to its size is what lets AppendEntry simply add at
  // the end.
  while (file->GetPosition() < size) {
    if (!ReadEntry(*file, changed)) {
      // Records appended behind a damaged one would never be read again: the entries read
      // so far are kept and the file is written anew without the damage.
      file.reset();
      // Set although the call returns false: a second reading would find the kept programs in
      // memory and treat their records as duplicates.
      m_bLoaded = true;
      Save();
      return false;
    }
  }
  // Closed before Save, which moves a new file over this one.
  file.reset();
  m_bLoaded = true;
  if (changed) Save();
  return true;
}

// A record is version, name and failed byte, then for a program its body, the uniform count and
// the uniforms. No record length is stored, so even an unwanted record must be read through to
// find the next one. False means the position can no longer be relied on, and Load stops.
bool NiGPUProgramCache::ReadEntry(NiBinaryStream& file, bool& changed) {
  uint32_t version = 0;
  NiInternedString name;
  if (!CacheReadU32(file, version) || !CacheReadInterned(file, name)) return false;
  NiGPUProgramCacheEntryPtr held;
  // Stale covers another program version and a name that already has a program. The first program
  // record of a name therefore wins, and a program in memory wins over the file.
  const bool stale = version != m_uiProgramVersion || (name.Exists() && m_kPrograms.GetAt(name.c_str(), held));
  if (stale) changed = true;

  uint8_t failed = 0;
  if (!file.ReadValue(failed)) return false;
  // A failure record ends with this byte; no body or uniforms follow.
  if (failed == 1) {
    if (!stale && name.Exists()) m_kFailed.SetAt(name.c_str(), 1);
    return true;
  }

  NiGPUProgramPtr program;
  if (!ReadProgram(file, name, program, stale)) return false;
  NiGPUProgramCacheEntryPtr entry = (!stale && program) ? new NiGPUProgramCacheEntry(program) : nullptr;
  if (!stale && !program && name.Exists()) changed = true;  // a record that made no program is dropped

  uint32_t count = 0;
  uint64_t left = 0;
  // A uniform takes at least 36 bytes, so 100 bytes left allow a count of 2 at most. A damaged
  // count is refused before the loop starts.
  if (!CacheReadU32(file, count) || !CacheBytesLeft(file, left) || count > left / kMinUniformRecord) return false;
  for (uint32_t i = 0; i < count; ++i) {
    NiInternedString texts[5];
    for (NiInternedString& text : texts) {
      if (!CacheReadInterned(file, text)) return false;
    }
    uint32_t values[4] = {};
    if (!file.ReadValues(values, 4)) return false;
    // The fields were read only to move past them.
    if (!entry) continue;
    NiMaterialResource* uniform = new NiMaterialResource;
    uniform->SetType(texts[0]);
    uniform->SetSemantic(texts[1]);
    uniform->SetLabel(texts[2]);
    uniform->SetVariable(texts[3]);
    uniform->SetDefaultValue(texts[4]);
    uniform->SetCount(values[0]);
    uniform->SetSource(values[1]);
    uniform->SetIndex(values[2]);
    uniform->SetObjectType(values[3]);
    entry->AddUniform(uniform);
  }
  if (entry && name.Exists()) StoreEntry(name, entry);
  return true;
}

// False counts as damage and ends the loading. An overriding reader must consume the body even
// when the last argument marks the record as stale, because the uniform count follows directly.
// Returning true with a null program drops just this record.
bool NiGPUProgramCache::ReadProgram(NiBinaryStream&, const NiInternedString&, NiGPUProgramPtr& program, bool) {
  program = nullptr;
  return false;
}

bool NiGPUProgramCache::WriteProgram(NiBinaryStream&, NiGPUProgram*) { return false; }

// The existing file stays as it was unless the new one has been written completely, flushed and
// closed.
bool NiGPUProgramCache::Save() {
  if (!EnsureDirectory() || !m_kPath.Exists() || !m_kPath.c_str()[0]) return false;
  // Written beside the file, then put in its place.
  const std::string temporary = std::string(m_kPath.c_str()) + ".tmp";
  bool ok = false;
  {
    // The inner scope closes the temporary file before it is moved or deleted; Windows refuses
    // both while a handle without delete sharing is open.
    std::unique_ptr<NiFile> file(NiFile::Create(temporary.c_str(), NiFile::WRITE_ONLY, FILE_BUFFER_SIZE));
    if (!file || !file->IsGood()) return false;
    const uint32_t one = 1;
    const uint8_t endian = 1;
    ok = file->BinaryWrite(FILE_SIGNATURE, FILE_SIGNATURE_SIZE, &one, 1) == FILE_SIGNATURE_SIZE &&
         file->WriteValue(endian) && CacheWriteU32(*file, FILE_VERSION) && CacheWriteString(*file, GetPlatform()) &&
         CacheWriteString(*file, GetLanguage()) && CacheWriteString(*file, GetProfile());
    for (NiTMapIterator pos = m_kPrograms.GetFirstPos(); ok && pos;) {
      const char* key = nullptr;
      NiGPUProgramCacheEntryPtr entry;
      m_kPrograms.GetNext(pos, key, entry);
      ok = WriteEntry(*file, entry, NiInternedString(key));
    }
    for (NiTMapIterator pos = m_kFailed.GetFirstPos(); ok && pos;) {
      const char* key = nullptr;
      uint8_t value = 0;
      m_kFailed.GetNext(pos, key, value);
      // The null entry makes WriteEntry write a failure record.
      ok = WriteEntry(*file, nullptr, NiInternedString(key));
    }
    ok = ok && file->Flush() && file->IsGood();
  }
  if (!ok || !MoveFileExA(temporary.c_str(), m_kPath, MOVEFILE_REPLACE_EXISTING)) {
    DeleteFileA(temporary.c_str());
    return false;
  }
  return true;
}

// Field order and sizes must match ReadEntry exactly, or this record and those behind it are
// misread.
bool NiGPUProgramCache::WriteEntry(NiBinaryStream& file, NiGPUProgramCacheEntry* entry, const NiInternedString& name) {
  const uint8_t failed = entry ? 0 : 1;
  if (!CacheWriteU32(file, m_uiProgramVersion) || !CacheWriteString(file, name) || !file.WriteValue(failed)) {
    return false;
  }
  if (!entry) return true;
  if (!WriteProgram(file, entry->GetProgram())) return false;
  const NiMaterialResourceArray& uniforms = entry->GetUniforms();
  // The loop below skips null slots, so the count must leave them out too: slots A, null, B have
  // size 3 but are written as 2.
  if (!CacheWriteU32(file, uniforms.GetEffectiveSize())) return false;
  for (uint32_t i = 0; i < uniforms.GetSize(); ++i) {
    const NiMaterialResource* u = uniforms.GetAt(i);
    if (!u) continue;
    if (!CacheWriteString(file, u->GetType()) || !CacheWriteString(file, u->GetSemantic()) ||
        !CacheWriteString(file, u->GetLabel()) || !CacheWriteString(file, u->GetVariable()) ||
        !CacheWriteString(file, u->GetDefaultValue())) {
      return false;
    }
    const uint32_t values[4] = {u->GetCount(), u->GetSource(), u->GetIndex(), u->GetObjectType()};
    if (!file.WriteValues(values, 4)) return false;
  }
  return true;
}

bool NiGPUProgramCache::AppendEntry(NiGPUProgramCacheEntry* entry, const NiInternedString& name) {
  if (!m_kPath.Exists() || !m_kPath.c_str()[0]) return false;
  // An unreadable or absent file is first written by Save, since a record needs the header before
  // it. Save includes the current maps, so an entry should be appended before it is stored in
  // them.
  if (!NiFile::Access(m_kPath, NiFile::READ_ONLY) && !Save()) return false;
  std::unique_ptr<NiFile> file(NiFile::Create(m_kPath, NiFile::APPEND_ONLY, FILE_BUFFER_SIZE));
  if (!file || !file->IsGood()) return false;
  return WriteEntry(*file, entry, name) && file->Flush() && file->IsGood();
}

// Only memory is emptied. The file stays, and the next Load reads it again.
bool NiGPUProgramCache::Clear() {
  m_kPrograms.RemoveAll();
  m_kFailed.RemoveAll();
  m_bLoaded = false;
  return true;
}

void NiGPUProgramCache::MarkFailed(const NiInternedString& name) {
  if (!name.Exists()) return;
  // Appended first: a file made by this append holds the name once.
  if (m_bAutoSave) AppendEntry(nullptr, name);
  // Done whether or not the append worked, so the failure is remembered in memory even when the
  // file cannot be written.
  m_kFailed.SetAt(name.c_str(), 1);
}

// Keeps the uniforms whose variable name exactly equals one of the program's constants. A null
// program leaves the array untouched, while a program reporting 0 constants removes every uniform.
bool NiGPUProgramCache::FilterUniforms(NiGPUProgram* program, NiMaterialResourceArray& uniforms) {
  if (!program) return true;
  const uint32_t constants = program->GetVariableCount();
  // Going backwards, a removal cannot disturb the slots still to be visited. The test comes before
  // the decrement, so size 2 visits 1 and 0, and size 0 visits nothing.
  for (uint32_t i = uniforms.GetSize(); i-- > 0;) {
    NiMaterialResource* uniform = uniforms.GetAt(i);
    if (!uniform) continue;
    const char* variable = uniform->GetVariable();
    bool used = false;
    for (uint32_t c = 0; c < constants && !used; ++c) {
      const char* constant = program->GetVariableName(c);
      used = variable && constant && std::strcmp(variable, constant) == 0;
    }
    if (!used) uniforms.RemoveAt(i);
  }
  return true;
}

void NiGPUProgramCache::UpdatePath() {
  NiInternedString path;
  if (m_kDirectory.Exists() && m_kDirectory.c_str()[0] && m_kFileName.Exists() && m_kFileName.c_str()[0]) {
    // The 2 covers a separator and the zero: lengths 8 and 5 give 15 bytes.
    std::string joined(m_kDirectory.GetLength() + m_kFileName.GetLength() + 2, '\0');
    if (NiPath::ConvertToAbsolute(joined.data(), joined.size(), m_kFileName, m_kDirectory) > 0) {
      path = joined.c_str();
    }
  }
  // The maps belong to one file, so they are dropped when the path changes, also when it becomes
  // null because a part is missing or the join failed.
  if (path != m_kPath) {
    m_kPath = path;
    Clear();
  }
}

// Needs a usable cache directory even if path leads elsewhere. The folder of path is created when
// missing, and the text is written without its zero.
bool NiGPUProgramCache::WriteSourceFile(const char* path, const char* text) {
  if (!path || !text || !EnsureDirectory()) return false;
  std::string standard(path);
  NiPath::StandardizeSeparators(standard.data());
  // The separators are changed in the buffer itself, so the string's size is set again from the
  // zero that now ends the text.
  standard.resize(std::strlen(standard.c_str()));
  const size_t slash = GbkFindLastChar(standard, '\\');
  // A slash at place 0, as in "\a.txt", would leave an empty folder name, so nothing is created
  // for it.
  if (slash != std::string::npos && slash > 0) {
    const std::string folder = standard.substr(0, slash);
    if (!NiFile::DirectoryExists(folder.c_str()) && !NiFile::CreateDirectoryRecursive(folder.c_str())) return false;
  }
  std::unique_ptr<NiFile> file(NiFile::Create(standard.c_str(), NiFile::WRITE_ONLY, FILE_BUFFER_SIZE));
  if (!file || !file->IsGood()) return false;
  const size_t length = std::strlen(text);
  const uint32_t one = 1;
  return length <= 0xFFFFFFFFu && file->BinaryWrite(text, uint32_t(length), &one, 1) == length && file->Flush() &&
         file->IsGood();
}
