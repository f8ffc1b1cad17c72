/*
 * Keeps the shaders and shader libraries of the Direct3D 10 side in two maps guarded by one
 * recursive lock. A shader request looks in the shader map first and then asks the libraries in
 * key order, caching the first hit under the requested implementation. Releasing goes the other
 * way: the factory checks that it knows the shader, then offers it to the libraries until one
 * accepts. Program directories are not stored here but passed on to D3D10ProgramFactory, and do
 * nothing when that factory does not exist.
 */
#include "scenegraph/d3d10/NiD3D10ShaderFactory.h"

#include <windows.h>

#include <algorithm>
#include <new>
#include <vector>

#include "scenegraph/core/render/NiRenderer.h"
#include "scenegraph/d3d10/D3D10ProgramFactory.h"

const NiClassTypeInfo NiD3D10ShaderInterface::ms_RTTI("NiD3D10ShaderInterface", &NiShader::ms_RTTI);

namespace {

// Gives a nameless library the empty key, the same one FindLibrary and RemoveLibrary use for a
// null name.
const char* LibraryKey(const NiShaderLibrary* library) {
  const char* name = library->GetName();
  return name ? name : "";
}

bool DerivesFrom(const NiClassTypeInfo* info, const NiClassTypeInfo& base) {
  for (; info; info = info->GetBaseClass()) {
    // Types are compared by the address of their type info, not by name, so each class needs
    // exactly one such object.
    if (info == &base) return true;
  }
  return false;
}

NiD3D10ShaderInterface* D3D10Side(NiShader* shader) {
  // The downcast is unchecked by itself; the walk up the class chain is what makes it valid. Other
  // shaders give null, which callers use to skip them.
  return shader && DerivesFrom(shader->GetClassInfo(), NiD3D10ShaderInterface::ms_RTTI)
             ? static_cast<NiD3D10ShaderInterface*>(shader)
             : nullptr;
}

}  // namespace

bool NiD3D10ShaderFactory::Create() {
  if (ms_pkFactory) return true;
  NiD3D10ShaderFactory* factory = nullptr;
  try {
    factory = new NiD3D10ShaderFactory;
  } catch (const std::bad_alloc&) {
    return false;
  }
  // This is the factory's own reference, the one that Destroy releases.
  factory->AddReference();
  ms_pkFactory = factory;
  return true;
}

void NiD3D10ShaderFactory::Destroy() {
  NiD3D10ShaderFactory* factory = ms_pkFactory;
  if (!factory) return;
  // Cleared before the release, so nobody can fetch the factory while its destructor runs.
  ms_pkFactory = nullptr;
  factory->Release();
}

NiD3D10ShaderFactory::~NiD3D10ShaderFactory() {
  // Shaders go before libraries, so the map's references to shaders are dropped while the
  // libraries are still held.
  RemoveAllShaders();
  RemoveAllLibraries();
  if (ms_pkFactory == this) ms_pkFactory = nullptr;
}

std::string NiD3D10ShaderFactory::MakeKey(const char* name, uint32_t implementation) {
  std::string key = name ? name : "";
  // The number is appended as signed: "Glow" with 2 gives "Glow2", and with 0xFFFFFFFF it gives
  // "Glow-1".
  key += std::to_string(static_cast<int32_t>(implementation));
  return key;
}

// ---- shaders

NiShader* NiD3D10ShaderFactory::FindShaderLocked(const char* name, uint32_t implementation) {
  // The caller must hold the lock. The result is a plain pointer with no reference added.
  auto it = m_kShaders.find(MakeKey(name, implementation));
  return it == m_kShaders.end() ? nullptr : it->second.Get();
}

NiShader* NiD3D10ShaderFactory::FindShader(const char* name, uint32_t implementation) {
  NiRecursiveLockGuard guard(m_kLock);
  return FindShaderLocked(name, implementation);
}

NiShader* NiD3D10ShaderFactory::RetrieveShader(const char* name, uint32_t implementation, bool reportMissing) {
  NiRenderer* renderer = NiRenderer::GetCurrent();
  if (!renderer) {
    OutputDebugStringA("Attempting to RetrieveShader without a valid renderer!\n");
    return nullptr;
  }
  if (!name || !*name) {
    ReportError(1, 0, "Attempting to RetrieveShader w/out a valid name!\n");
    return nullptr;
  }
  if (NiShader* found = FindShader(name, implementation)) return found;

  NiShader* shader = nullptr;
  {
    NiRecursiveLockGuard guard(m_kLock);
    // Looked up again under the lock, because another thread may have inserted the shader since
    // the first look. The lock then stays held for the whole library walk, whose position is
    // shared state.
    shader = FindShaderLocked(name, implementation);
    for (NiShaderLibrary* library = shader ? nullptr : GetFirstLibrary(); library && !shader;
         library = GetNextLibrary()) {
      shader = library->GetShader(renderer, name, implementation);
      // Stored under the implementation that was asked for, which may differ from the shader's
      // own. The release methods therefore also try the 0xFFFFFFFF key.
      if (shader) InsertShader(shader, implementation);
    }
  }
  if (!shader && reportMissing) {
    ReportError(1, 0, "Failed to find shader %s, Implementation %d\n", name, static_cast<int32_t>(implementation));
  }
  return shader;
}

bool NiD3D10ShaderFactory::ReleaseShader(NiShader* shader) {
  if (!shader) return false;
  NiRecursiveLockGuard guard(m_kLock);
  const char* name = shader->GetName().c_str();
  // The shader itself must be registered, under its own implementation or the 0xFFFFFFFF key;
  // another shader of the same name does not count.
  if (FindShaderLocked(name, shader->GetImplementation()) != shader && FindShaderLocked(name, 0xFFFFFFFFu) != shader) {
    return false;
  }
  for (NiShaderLibrary* library = GetFirstLibrary(); library; library = GetNextLibrary()) {
    // The map entry is not erased here; RemoveShader does that.
    if (library->ReleaseShader(shader)) return true;
  }
  return false;
}

bool NiD3D10ShaderFactory::ReleaseShaderByName(const char* name, uint32_t implementation) {
  if (!name || !*name) return false;
  NiRecursiveLockGuard guard(m_kLock);
  NiShader* shader = FindShaderLocked(name, implementation);
  if (!shader) {
    shader = FindShaderLocked(name, 0xFFFFFFFFu);
    // An entry found under the 0xFFFFFFFF key counts only if its real implementation matches. If
    // "Glow-1" holds implementation 2, a request for 2 goes on and one for 3 returns false.
    if (!shader || shader->GetImplementation() != implementation) return false;
  }
  for (NiShaderLibrary* library = GetFirstLibrary(); library; library = GetNextLibrary()) {
    if (library->ReleaseShader(name, implementation)) return true;
  }
  return false;
}

void NiD3D10ShaderFactory::InsertShader(NiShader* shader, uint32_t implementation) {
  if (!shader) return;
  NiRecursiveLockGuard guard(m_kLock);
  // The name part of the key is the shader's own name; an earlier shader under the same key is
  // replaced.
  m_kShaders[MakeKey(shader->GetName().c_str(), implementation)] = shader;
}

void NiD3D10ShaderFactory::RemoveShader(const char* name, uint32_t implementation) {
  NiRecursiveLockGuard guard(m_kLock);
  m_kShaders.erase(MakeKey(name, implementation));
}

void NiD3D10ShaderFactory::RemoveAllShaders() {
  std::map<std::string, NiShaderPtr> gone;
  {
    NiRecursiveLockGuard guard(m_kLock);
    // Only the swap happens under the lock. The references are dropped when `gone` ends, after the
    // lock is free, so shader destructors do not run under it.
    gone.swap(m_kShaders);
  }
}

uint32_t NiD3D10ShaderFactory::GetShaderCount() {
  NiRecursiveLockGuard guard(m_kLock);
  return uint32_t(m_kShaders.size());
}

bool NiD3D10ShaderFactory::QueryShader(NiShader* shader) {
  NiD3D10ShaderInterface* d3d10 = D3D10Side(shader);
  return d3d10 && d3d10->GetImplementationFlag();
}

std::vector<NiShaderPtr> NiD3D10ShaderFactory::SnapshotShaders() {
  std::vector<NiShaderPtr> shaders;
  NiRecursiveLockGuard guard(m_kLock);
  for (const auto& entry : m_kShaders) {
    // One shader can sit under two keys, its own implementation and 0xFFFFFFFF, but is listed
    // once.
    if (std::find(shaders.begin(), shaders.end(), entry.second) == shaders.end()) shaders.push_back(entry.second);
  }
  return shaders;
}

void NiD3D10ShaderFactory::PurgeAllShaderRendererData() {
  // Works on a copy that holds references, so the lock is not kept during the calls and shaders
  // cannot vanish midway.
  for (const NiShaderPtr& shader : SnapshotShaders()) {
    if (NiD3D10ShaderInterface* d3d10 = D3D10Side(shader)) d3d10->DestroyRendererData();
  }
}

void NiD3D10ShaderFactory::RestoreAllShaderRendererData() {
  if (!NiRenderer::GetCurrent()) return;
  for (const NiShaderPtr& shader : SnapshotShaders()) {
    NiD3D10ShaderInterface* d3d10 = D3D10Side(shader);
    // Shaders still initialized are passed over, so only those without renderer data are rebuilt.
    if (d3d10 && !d3d10->IsInitialized()) d3d10->RecreateRendererData();
  }
}

// ---- libraries

void NiD3D10ShaderFactory::InsertLibrary(NiShaderLibrary* library) {
  if (!library) return;
  NiRecursiveLockGuard guard(m_kLock);
  m_kLibraries[LibraryKey(library)] = library;
}

NiShaderLibrary* NiD3D10ShaderFactory::FindLibrary(const char* name) {
  NiRecursiveLockGuard guard(m_kLock);
  auto it = m_kLibraries.find(name ? name : "");
  return it == m_kLibraries.end() ? nullptr : it->second.Get();
}

void NiD3D10ShaderFactory::RemoveLibrary(const char* name) {
  NiRecursiveLockGuard guard(m_kLock);
  auto it = m_kLibraries.find(name ? name : "");
  if (it == m_kLibraries.end()) return;
  // Only the map and this look-up hold the library: nobody else uses it.
  NiShaderLibraryPtr held = it->second;
  // With any further holder the count is 3 or more, and the library stays registered.
  if (held && held->GetRefCount() == 2) m_kLibraries.erase(it);
}

void NiD3D10ShaderFactory::RemoveAllLibraries() {
  // Declared before the guard and so destroyed after it: the libraries are released once the lock
  // is free.
  std::map<std::string, NiShaderLibraryPtr> gone;
  NiRecursiveLockGuard guard(m_kLock);
  gone.swap(m_kLibraries);
  m_bLibraryWalk = false;
}

NiShaderLibrary* NiD3D10ShaderFactory::GetFirstLibrary() {
  NiRecursiveLockGuard guard(m_kLock);
  m_bLibraryWalk = !m_kLibraries.empty();
  // The walk remembers a key, not a map iterator, so libraries may come and go between steps.
  // There is one walk per factory, and a new GetFirstLibrary restarts it.
  if (m_bLibraryWalk) m_kNextLibrary = m_kLibraries.begin()->first;
  return GetNextLibrary();
}

NiShaderLibrary* NiD3D10ShaderFactory::GetNextLibrary() {
  NiRecursiveLockGuard guard(m_kLock);
  if (!m_bLibraryWalk) return nullptr;
  // If the remembered library was removed, the walk goes on with the next greater key: with "B"
  // gone it continues at "C".
  auto it = m_kLibraries.lower_bound(m_kNextLibrary);
  if (it == m_kLibraries.end()) {
    m_bLibraryWalk = false;
    return nullptr;
  }
  NiShaderLibrary* library = it->second;
  if (++it == m_kLibraries.end()) {
    m_bLibraryWalk = false;
  } else {
    m_kNextLibrary = it->first;
  }
  return library;
}

uint32_t NiD3D10ShaderFactory::GetLibraryCount() {
  NiRecursiveLockGuard guard(m_kLock);
  return uint32_t(m_kLibraries.size());
}

// ---- program directories, through the program factory

const char* NiD3D10ShaderFactory::GetFirstProgramDirectory(void*& position) {
  position = nullptr;
  D3D10ProgramFactory* programs = D3D10ProgramFactory::GetInstance();
  const char* directory = programs ? programs->GetFirstProgramDirectory(m_uiDirectoryPos) : nullptr;
  // `position` only tells whether the walk is still going; the real index is the member, so two
  // walks at once would disturb each other.
  if (directory) position = &m_uiDirectoryPos;
  return directory;
}

const char* NiD3D10ShaderFactory::GetNextProgramDirectory(void*& position) {
  D3D10ProgramFactory* programs = D3D10ProgramFactory::GetInstance();
  const char* directory = programs && position ? programs->GetNextProgramDirectory(m_uiDirectoryPos) : nullptr;
  if (!directory) position = nullptr;
  return directory;
}

void NiD3D10ShaderFactory::AddProgramDirectory(const char* path) {
  if (D3D10ProgramFactory* programs = D3D10ProgramFactory::GetInstance()) programs->AddProgramDirectory(path);
}

void NiD3D10ShaderFactory::RemoveProgramDirectory(const char* path) {
  if (D3D10ProgramFactory* programs = D3D10ProgramFactory::GetInstance()) programs->RemoveProgramDirectory(path);
}

void NiD3D10ShaderFactory::RemoveAllProgramDirectories() {
  if (D3D10ProgramFactory* programs = D3D10ProgramFactory::GetInstance()) programs->RemoveAllProgramDirectories();
}
