/*
 * Caches shaders by name and implementation and fills that cache on demand from the registered
 * shader libraries. RetrieveShader looks in the cache, then asks the libraries in turn and ties a
 * new shader to the renderer, so SetRenderer has to come first. The retrieve lock guards the
 * shader map; the library lock guards the library map and its single iteration cursor. Program
 * directory calls are passed on to the program factory.
 */
#include "scenegraph/dx9/renderer/NiDX9ShaderFactory.h"

#include <windows.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "scenegraph/dx9/renderer/NiD3DShader.h"
#include "scenegraph/dx9/renderer/NiD3DShaderProgramFactory.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"

namespace {

// Libraries without a name are kept under the empty key.
const char* LibraryKey(const NiShaderLibrary* library) {
  const char* name = library->GetName();
  return name ? name : "";
}

// The program directory iteration of the factory's callers.
NiD3DShaderProgramFactory::DirectoryPosition g_kDirectoryPos;

}  // namespace

bool NiShaderFactory::CreateDX9Factory() {
  // A repeated call succeeds and keeps the existing factory. The static pointer owns the reference
  // added below, which Destroy gives back; making the factory current is a separate step, done by
  // MakeCurrent.
  if (NiDX9ShaderFactory::ms_pkFactory) return true;
  NiDX9ShaderFactory* factory = nullptr;
  try {
    factory = new NiDX9ShaderFactory;
  } catch (const std::bad_alloc&) {
    OutputDebugStringA("Failed to create shader factory!");
    return false;
  }
  factory->AddReference();
  NiDX9ShaderFactory::ms_pkFactory = factory;
  return true;
}

NiDX9ShaderFactory::NiDX9ShaderFactory() = default;

NiDX9ShaderFactory::~NiDX9ShaderFactory() {
  // The shader map is emptied first, so it holds no pointers to shaders that go away with their
  // libraries.
  RemoveAllShaders();
  RemoveAllLibraries();
  m_pkRenderer = nullptr;
  if (ms_pkFactory == this) ms_pkFactory = nullptr;
}

void NiDX9ShaderFactory::Destroy() {
  NiDX9ShaderFactory* factory = ms_pkFactory;
  if (!factory) return;
  ms_pkFactory = nullptr;
  factory->Release();
}

bool NiDX9ShaderFactory::MakeCurrent() {
  NiDX9ShaderFactory* dx9 = ms_pkFactory;
  NiShaderFactory* current = GetInstance();
  if (!dx9 || current == dx9) return false;
  // These pointers keep the libraries alive while the current factory drops its references.
  // Collecting them first also keeps the removal out of the running iteration.
  std::vector<NiShaderLibraryPtr> moved;
  if (current) {
    dx9->CopyCallbacks(*current);
    for (NiShaderLibrary* library = current->GetFirstLibrary(); library; library = current->GetNextLibrary()) {
      moved.emplace_back(library);
    }
    current->RemoveAllLibraries();
  }
  SetInstance(dx9);
  for (NiShaderLibrary* library : moved) dx9->InsertLibrary(library);
  return true;
}

std::string NiDX9ShaderFactory::MakeKey(const char* name, uint32_t implementation) {
  std::string key = name ? name : "";
  // The number is written as signed: "Skin" with 2 gives "Skin2", and with 0xFFFFFFFF it gives
  // "Skin-1".
  key += std::to_string(static_cast<int32_t>(implementation));
  return key;
}

// ---- shaders

NiShader* NiDX9ShaderFactory::FindShaderLocked(const char* name, uint32_t implementation) {
  NiShader* shader = nullptr;
  if (!m_kShaders.GetAt(MakeKey(name, implementation).c_str(), shader)) return nullptr;
  return shader;
}

NiShader* NiDX9ShaderFactory::FindShader(const char* name, uint32_t implementation) {
  // The loader thread may insert while the main thread looks: every map read takes the lock.
  NiRecursiveLockGuard guard(m_kRetrieveLock);
  return FindShaderLocked(name, implementation);
}

NiShader* NiDX9ShaderFactory::RetrieveShader(const char* name, uint32_t implementation, bool reportError) {
  if (!m_pkRenderer) {
    OutputDebugStringA("Attempting to RetrieveShader w/out a valid renderer!\n");
    return nullptr;
  }
  if (!name || !*name) {
    ReportError(1, 0, "Attempting to RetrieveShader w/out a valid name!\n");
    return nullptr;
  }
  if (NiShader* found = FindShader(name, implementation)) return found;

  NiShader* shader = nullptr;
  {
    NiRecursiveLockGuard guard(m_kRetrieveLock);
    NiShaderLibrary* library = GetFirstLibrary();
    // The second look happens under the lock that is held through the insert, since another thread
    // may have added the shader after the first look.
    shader = FindShaderLocked(name, implementation);
    for (; !shader && library; library = GetNextLibrary()) {
      shader = library->GetShader(m_pkRenderer, name, implementation);
      if (!shader) continue;
      // The key takes the requested implementation, not the shader's own, so a request for
      // 0xFFFFFFFF is stored under that value and the release methods search there too.
      // InsertShader takes the lock again, which works because it is recursive.
      InsertShader(shader, implementation);
      if (auto* d3dShader = dynamic_cast<NiD3DShader*>(shader)) m_pkRenderer->RegisterD3DShader(d3dShader);
      if (auto* d3d = dynamic_cast<NiD3DShaderInterface*>(shader)) d3d->SetD3DRenderer(m_pkRenderer);
    }
  }
  if (!shader && reportError) {
    ReportError(1, 0, "Failed to find shader %s, Implementation %d\n", name, static_cast<int32_t>(implementation));
  }
  return shader;
}

bool NiDX9ShaderFactory::ReleaseShaderByName(const char* name, uint32_t implementation) {
  if (!name || !*name) return false;
  NiShader* shader = FindShader(name, implementation);
  if (!shader) {
    // The shader may have been stored under 0xFFFFFFFF. Releasing "Skin" with 2 misses "Skin2",
    // finds "Skin-1" and goes on only if that shader reports implementation 2.
    shader = FindShader(name, 0xFFFFFFFFu);
    if (!shader || shader->GetImplementation() != implementation) return false;
  }
  NiRecursiveLockGuard guard(m_kRetrieveLock);
  for (NiShaderLibrary* library = GetFirstLibrary(); library; library = GetNextLibrary()) {
    if (library->ReleaseShader(name, implementation)) return true;
  }
  return false;
}

bool NiDX9ShaderFactory::ReleaseShader(NiShader* shader) {
  if (!shader) return false;
  const char* name = shader->GetName().c_str();
  // Pointers are compared, not just names, so another shader object with the same name and
  // implementation is turned down.
  if (FindShader(name, shader->GetImplementation()) != shader && FindShader(name, 0xFFFFFFFFu) != shader) {
    return false;
  }
  NiRecursiveLockGuard guard(m_kRetrieveLock);
  for (NiShaderLibrary* library = GetFirstLibrary(); library; library = GetNextLibrary()) {
    if (library->ReleaseShader(shader)) return true;
  }
  return false;
}

void NiDX9ShaderFactory::InsertShader(NiShader* shader, uint32_t implementation) {
  if (!shader) return;
  NiRecursiveLockGuard guard(m_kRetrieveLock);
  m_kShaders.SetAt(MakeKey(shader->GetName().c_str(), implementation).c_str(), shader);
}

void NiDX9ShaderFactory::RemoveShader(const char* name, uint32_t implementation) {
  NiRecursiveLockGuard guard(m_kRetrieveLock);
  m_kShaders.RemoveAt(MakeKey(name, implementation).c_str());
}

void NiDX9ShaderFactory::RemoveAllShaders() {
  NiRecursiveLockGuard guard(m_kRetrieveLock);
  m_kShaders.RemoveAll();
}

uint32_t NiDX9ShaderFactory::GetShaderCount() {
  NiRecursiveLockGuard guard(m_kRetrieveLock);
  return m_kShaders.GetCount();
}

bool NiDX9ShaderFactory::GetImplementationFlag(NiShader* shader) {
  auto* d3d = dynamic_cast<NiD3DShaderInterface*>(shader);
  return d3d && d3d->GetImplementationFlag();
}

// ---- libraries

void NiDX9ShaderFactory::InsertLibrary(NiShaderLibrary* library) {
  if (!library) return;
  NiRecursiveLockGuard guard(m_kLibraryLock);
  // The new reference comes before the old entry is released. If a library held only by the map is
  // inserted again, its count goes from 1 to 2 and back to 1 instead of reaching 0.
  library->AddReference();
  NiShaderLibrary* replaced = nullptr;
  // The key is the library's own text: a replaced entry goes with its key first.
  if (m_kLibraries.GetAt(LibraryKey(library), replaced)) {
    m_kLibraries.RemoveAt(LibraryKey(library));
    m_kLibraryPos = nullptr;
  }
  if (!m_kLibraries.SetAt(LibraryKey(library), library)) library->Release();
  if (replaced) replaced->Release();
}

NiShaderLibrary* NiDX9ShaderFactory::FindLibrary(const char* name) {
  NiRecursiveLockGuard guard(m_kLibraryLock);
  NiShaderLibrary* library = nullptr;
  if (!m_kLibraries.GetAt(name ? name : "", library)) return nullptr;
  return library;
}

// A library is released after the library lock: its last release deletes its shaders, which take
// the retrieve lock, and RetrieveShader takes the two the other way round.
void NiDX9ShaderFactory::RemoveLibrary(const char* name) {
  NiShaderLibraryPtr held;
  {
    NiRecursiveLockGuard guard(m_kLibraryLock);
    NiShaderLibrary* library = nullptr;
    if (m_kLibraries.GetAt(name ? name : "", library) && library) {
      held = library;
      // A count of 2 means that only the map and held refer to the library. Removing it then takes
      // the count to 1, and held drops the last reference when the method ends, after the inner
      // block has given up the lock. With a higher count somebody else still uses the library and
      // it stays in the map.
      if (library->GetRefCount() == 2) {
        m_kLibraries.RemoveAt(LibraryKey(library));
        library->Release();
      }
    }
    m_kLibraryPos = nullptr;
  }
}

void NiDX9ShaderFactory::RemoveAllLibraries() {
  for (;;) {
    NiShaderLibrary* library = nullptr;
    {
      NiRecursiveLockGuard guard(m_kLibraryLock);
      // Each round starts from the first entry again, as the map may change while the lock is open
      // for the release. The entry leaves the map before that release because its key text belongs
      // to the library.
      NiTMapIterator pos = m_kLibraries.GetFirstPos();
      if (!pos) break;
      const char* key = nullptr;
      m_kLibraries.GetNext(pos, key, library);
      m_kLibraries.RemoveAt(key);
    }
    if (library) library->Release();
  }
  NiRecursiveLockGuard guard(m_kLibraryLock);
  m_kLibraries.RemoveAll();
  m_kLibraryPos = nullptr;
}

NiShaderLibrary* NiDX9ShaderFactory::GetFirstLibrary() {
  NiRecursiveLockGuard guard(m_kLibraryLock);
  // One cursor serves all callers: a nested GetFirstLibrary restarts the outer loop, and replacing
  // or removing a library ends a running iteration.
  m_kLibraryPos = m_kLibraries.GetFirstPos();
  return GetNextLibrary();
}

NiShaderLibrary* NiDX9ShaderFactory::GetNextLibrary() {
  NiRecursiveLockGuard guard(m_kLibraryLock);
  if (!m_kLibraryPos) return nullptr;
  const char* key = nullptr;
  NiShaderLibrary* library = nullptr;
  m_kLibraries.GetNext(m_kLibraryPos, key, library);
  return library;
}

uint32_t NiDX9ShaderFactory::GetLibraryCount() {
  NiRecursiveLockGuard guard(m_kLibraryLock);
  return m_kLibraries.GetCount();
}

// ---- program directories, through the program factory

const char* NiDX9ShaderFactory::GetFirstProgramDirectory(void*& position) {
  position = nullptr;
  if (!NiD3DShaderProgramFactory::GetInstance()) return nullptr;
  const char* dir = NiD3DShaderProgramFactory::GetFirstProgramDirectory(g_kDirectoryPos);
  // The caller's position only marks that an iteration is running. The real state is the shared
  // g_kDirectoryPos, so two iterations cannot run side by side.
  if (dir) position = &g_kDirectoryPos;
  return dir;
}

const char* NiDX9ShaderFactory::GetNextProgramDirectory(void*& position) {
  if (!position || !NiD3DShaderProgramFactory::GetInstance()) {
    position = nullptr;
    return nullptr;
  }
  const char* dir = NiD3DShaderProgramFactory::GetNextProgramDirectory(g_kDirectoryPos);
  if (!dir) position = nullptr;
  return dir;
}

void NiDX9ShaderFactory::AddProgramDirectory(const char* path) { NiD3DShaderProgramFactory::AddProgramDirectory(path); }

void NiDX9ShaderFactory::RemoveProgramDirectory(const char* path) {
  NiD3DShaderProgramFactory::RemoveProgramDirectory(path);
}

void NiDX9ShaderFactory::RemoveAllProgramDirectories() { NiD3DShaderProgramFactory::RemoveAllProgramDirectories(); }

// ---- the renderer

void NiDX9ShaderFactory::SetRenderer(NiRenderer* renderer) {
  // This comes first so that libraries taken over from the former factory are already in the map
  // when the loop below hands out the renderer.
  if (GetInstance() != this && ms_pkFactory == this) MakeCurrent();
  // Null or another kind of renderer gives null here; the libraries are then passed null and
  // RetrieveShader refuses to work until a matching renderer is set.
  NiDX9Renderer* d3d = dynamic_cast<NiDX9Renderer*>(renderer);
  if (d3d == m_pkRenderer) return;
  m_pkRenderer = d3d;
  for (NiShaderLibrary* library = GetFirstLibrary(); library; library = GetNextLibrary()) {
    library->SetRenderer(d3d);
  }
}

void NiDX9ShaderFactory::DetachShaders() {
  if (m_pkRenderer) m_pkRenderer->PurgeAllD3DShaders();
}

void NiDX9ShaderFactory::ReattachShaders() {
  if (!m_pkRenderer) return;
  std::vector<NiShader*> detached;
  {
    NiRecursiveLockGuard guard(m_kRetrieveLock);
    for (NiTMapIterator pos = m_kShaders.GetFirstPos(); pos;) {
      const char* key = nullptr;
      NiShader* shader = nullptr;
      m_kShaders.GetNext(pos, key, shader);
      // One shader can sit under two keys, such as its own implementation and 0xFFFFFFFF, and the
      // search keeps it from being rebuilt twice. The rebuilding itself waits until the lock is
      // released.
      if (shader && !shader->IsInitialized() &&
          std::find(detached.begin(), detached.end(), shader) == detached.end()) {
        detached.push_back(shader);
      }
    }
  }
  for (NiShader* shader : detached) {
    auto* d3d = dynamic_cast<NiD3DShaderInterface*>(shader);
    if (!d3d) continue;
    d3d->SetD3DRenderer(m_pkRenderer);
    d3d->RecreateRendererData();
    if (auto* d3dShader = dynamic_cast<NiD3DShader*>(shader)) m_pkRenderer->RegisterD3DShader(d3dShader);
  }
}
