/*
 * Keeps one current factory in a static pointer and routes the static services through it: library
 * creation and parsing go to installed callbacks, errors are formatted for the error callback, and
 * global constants live in a registry of entries that count their registrations. A factory has to
 * exist before callbacks are installed or constants registered, because those calls return false
 * without one. The virtual shader and library operations do nothing here, so look-up yields
 * results only in a derived factory that overrides them.
 */
#include "scenegraph/core/render/NiShaderFactory.h"

#include <cstdio>
#include <cstring>

#include "scenegraph/core/render/NiRenderer.h"

// ---- global constants ---------------------------------------------------------------------

NiGlobalConstantEntry::NiGlobalConstantEntry(const NiInternedString& name, uint32_t type, uint32_t size,
                                             const void* data)
    : m_kName(name), m_uiType(type), m_uiDataSize(size) {
  // Null data still records the size but makes no buffer; the first SetData call with a non-zero
  // recorded size allocates it.
  if (data && size) {
    m_pvData = NiMemAlloc(size);
    if (m_pvData) std::memcpy(m_pvData, data, size);
  }
}

NiGlobalConstantEntry::~NiGlobalConstantEntry() { NiMemFree(m_pvData); }

void NiGlobalConstantEntry::SetData(uint32_t size, const void* data) {
  // Growing drops the old buffer without copying it, so pointers obtained earlier through GetData
  // or GetGlobalConstant become invalid. A size that fits keeps the buffer and overwrites only its
  // start: 8 bytes written into a filled 16-byte entry leave bytes 8 to 15 as they were.
  if (size > m_uiDataSize) {
    NiMemFree(m_pvData);
    m_pvData = nullptr;
    m_uiDataSize = size;
  }
  // Allocates the recorded size, not the incoming one: an entry registered with size 16 and null
  // data gets 16 bytes even if the first update brings 8.
  if (!m_pvData && m_uiDataSize) m_pvData = NiMemAlloc(m_uiDataSize);
  if (m_pvData && data && size) std::memcpy(m_pvData, data, size);
}

// ---- factory --------------------------------------------------------------------------------

NiShaderFactory::NiShaderFactory() {
  // A second factory does not displace the first, so the static setters keep acting on the first
  // until SetInstance or its destruction changes the pointer.
  if (!ms_pkInstance) ms_pkInstance = this;
}

NiShaderFactory::~NiShaderFactory() {
  // Every registration left is released; shaders that still map an entry keep it alive.
  m_kGlobalConstants.clear();
  // Destroying a factory that is not current must leave the current one in place.
  if (ms_pkInstance == this) ms_pkInstance = nullptr;
}

NiShader* NiShaderFactory::RetrieveShader(const char*, uint32_t, bool) { return nullptr; }
NiShader* NiShaderFactory::FindShader(const char*, uint32_t) { return nullptr; }
bool NiShaderFactory::ReleaseShader(NiShader*) { return false; }
bool NiShaderFactory::ReleaseShaderByName(const char*, uint32_t) { return false; }
void NiShaderFactory::InsertShader(NiShader*, uint32_t) {}
void NiShaderFactory::RemoveShader(const char*, uint32_t) {}
void NiShaderFactory::RemoveAllShaders() {}
bool NiShaderFactory::GetImplementationFlag(NiShader*) { return false; }
void NiShaderFactory::InsertLibrary(NiShaderLibrary*) {}
NiShaderLibrary* NiShaderFactory::FindLibrary(const char*) { return nullptr; }
void NiShaderFactory::RemoveLibrary(const char*) {}
void NiShaderFactory::RemoveAllLibraries() {}
NiShaderLibrary* NiShaderFactory::GetFirstLibrary() { return nullptr; }
NiShaderLibrary* NiShaderFactory::GetNextLibrary() { return nullptr; }

// The upper half marks the shader stage and the masks keep an oversized number out of the
// neighbouring fields. Version 3.0 gives 0xFFFE0300 here, 0xFFFD0300 for geometry and 0xFFFF0300
// for pixel shaders, so words of different stages never compare equal.
uint32_t NiShaderFactory::CreateVertexShaderVersion(uint32_t major, uint32_t minor) const {
  return 0xFFFE0000u | ((major & 0xFF) << 8) | (minor & 0xFF);
}
uint32_t NiShaderFactory::CreateGeometryShaderVersion(uint32_t major, uint32_t minor) const {
  return 0xFFFD0000u | ((major & 0xFF) << 8) | (minor & 0xFF);
}
uint32_t NiShaderFactory::CreatePixelShaderVersion(uint32_t major, uint32_t minor) const {
  return 0xFFFF0000u | ((major & 0xFF) << 8) | (minor & 0xFF);
}

bool NiShaderFactory::SetClassCreateCallback(ClassCreateCallback callback) {
  if (!ms_pkInstance) return false;
  ms_pkInstance->m_pfnClassCreate = callback;
  return true;
}

bool NiShaderFactory::SetRunParserCallback(RunParserCallback callback) {
  if (!ms_pkInstance) return false;
  ms_pkInstance->m_pfnRunParser = callback;
  return true;
}

bool NiShaderFactory::SetErrorCallback(ErrorCallback callback) {
  if (!ms_pkInstance) return false;
  ms_pkInstance->m_pfnError = callback;
  return true;
}

bool NiShaderFactory::LoadAndRegisterShaderLibrary(uint32_t library, uint32_t directoryCount,
                                                   const char* const* directories, bool recurse) {
  NiShaderFactory* factory = ms_pkInstance;
  if (!factory) return false;
  if (!factory->m_pfnClassCreate) {
    ReportError(1, 0, "LoadAndRegisterShaderLibrary: No valid ClassCreate call\n");
    return false;
  }
  NiShaderLibrary* created = nullptr;
  const bool ok = factory->m_pfnClassCreate(library, NiRenderer::GetCurrent(), directoryCount, directories, recurse,
                                            created);
  // InsertLibrary is virtual, so the derived factory receives the library. The result is the
  // callback's own: true with no library created still returns true and inserts nothing.
  if (ok && created) factory->InsertLibrary(created);
  return ok;
}

uint32_t NiShaderFactory::RunParser(const char* directory, const char* outDirectory, bool recurse) {
  NiShaderFactory* factory = ms_pkInstance;
  if (!factory) return 0;
  if (!factory->m_pfnRunParser) {
    ReportError(1, 0, "LoadAndRegisterShaderLibrary: No valid RunParser call\n");
    return 0;
  }
  return factory->m_pfnRunParser(directory, NiRenderer::GetCurrent(), outDirectory, recurse);
}

uint32_t NiShaderFactory::ReportError(uint32_t code1, uint32_t code2, const char* format, ...) {
  NiShaderFactory* factory = ms_pkInstance;
  if (!factory || !factory->m_pfnError) return 0;
  char text[ERROR_BUFFER_SIZE];
  text[0] = '\0';
  if (format) {
    va_list args;
    va_start(args, format);
    // Longer text is cut to 2047 characters plus the terminator. A formatting error or a null
    // format hands the callback an empty string, so the codes still reach it.
    const int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n < 0) text[0] = '\0';
  }
  return factory->m_pfnError(text, code1, code2);
}

bool NiShaderFactory::RegisterGlobalConstant(const NiInternedString& name, uint32_t type, uint32_t size,
                                             const void* data) {
  NiShaderFactory* factory = ms_pkInstance;
  if (!factory || !name.Exists()) return false;
  // The map hashes and compares the pointer, not the characters, so a look-up relies on equal
  // names sharing one interned string.
  auto it = factory->m_kGlobalConstants.find(name.c_str());
  if (it != factory->m_kGlobalConstants.end()) {
    // On a repeated name the size and data arguments are ignored; the first registration's block
    // stays and only the count rises.
    if (it->second->GetType() != type) return false;
    it->second->AddRegistration();
    return true;
  }
  NiGlobalConstantEntryPtr entry = new NiGlobalConstantEntry(name, type, size, data);
  // A new entry already counts one registration. The key points into the entry's own name, so it
  // stays valid for as long as the map holds the entry.
  factory->m_kGlobalConstants.emplace(entry->GetName().c_str(), entry);
  return true;
}

bool NiShaderFactory::ReleaseGlobalConstant(const NiInternedString& name) {
  NiShaderFactory* factory = ms_pkInstance;
  if (!factory || !name.Exists()) return false;
  auto it = factory->m_kGlobalConstants.find(name.c_str());
  if (it == factory->m_kGlobalConstants.end()) return false;
  // Erasing drops only the registry's reference; a holder of another smart pointer keeps the
  // entry, but look-ups by name no longer find it.
  if (it->second->DropRegistration() == 0) factory->m_kGlobalConstants.erase(it);
  return true;
}

// Hands out the entry's own buffer, not a copy. Data can be null beside a non-zero size when the
// constant was registered without data, and both outputs stay untouched on failure.
bool NiShaderFactory::GetGlobalConstant(const NiInternedString& name, uint32_t& size, const void*& data) {
  NiGlobalConstantEntry* entry = FindGlobalConstant(name);
  if (!entry) return false;
  size = entry->GetDataSize();
  data = entry->GetData();
  return true;
}

// Returns a bare pointer without taking a reference; a caller that keeps it past the last release
// must hold its own.
NiGlobalConstantEntry* NiShaderFactory::FindGlobalConstant(const NiInternedString& name) {
  NiShaderFactory* factory = ms_pkInstance;
  if (!factory || !name.Exists()) return nullptr;
  auto it = factory->m_kGlobalConstants.find(name.c_str());
  return it == factory->m_kGlobalConstants.end() ? nullptr : it->second.Get();
}

bool NiShaderFactory::UpdateGlobalConstant(const NiInternedString& name, uint32_t size, const void* data) {
  NiGlobalConstantEntry* entry = FindGlobalConstant(name);
  if (!entry) return false;
  entry->SetData(size, data);
  return true;
}
