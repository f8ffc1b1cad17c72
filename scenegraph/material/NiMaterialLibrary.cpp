#include "scenegraph/material/NiMaterialLibrary.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "scenegraph/core/memory/NiRecursiveLock.h"

namespace {

// A library held by a static may die at the process's exit, after function-local statics:
// the list and its lock are never destroyed, so its destructor always finds them.
std::vector<NiMaterialLibraryBase*>& Libraries() {
  static auto* libraries = new std::vector<NiMaterialLibraryBase*>;
  return *libraries;
}

NiRecursiveLock& LibraryLock() {
  static auto* lock = new NiRecursiveLock;
  return *lock;
}

}  // namespace

NiMaterialLibraryBase::NiMaterialLibraryBase(const NiInternedString& name) : m_kName(name) {
  NiRecursiveLockGuard guard(LibraryLock());
  Libraries().push_back(this);
}

NiMaterialLibraryBase::~NiMaterialLibraryBase() {
  NiRecursiveLockGuard guard(LibraryLock());
  std::vector<NiMaterialLibraryBase*>& list = Libraries();
  // The others keep their registration order, which decides who creates a name first.
  const auto at = std::find(list.begin(), list.end(), this);
  if (at != list.end()) list.erase(at);
}

NiMaterial* NiMaterialLibraryBase::GetMaterial(const NiInternedString&) { return nullptr; }
const char* NiMaterialLibraryBase::GetMaterialName(uint32_t) { return nullptr; }
uint32_t NiMaterialLibraryBase::GetMaterialCount() { return 0; }
const char* NiMaterialLibraryBase::GetFirstMaterialName() { return nullptr; }
const char* NiMaterialLibraryBase::GetNextMaterialName() { return nullptr; }

NiMaterial* NiMaterialLibraryBase::CreateMaterial(const NiInternedString& name) {
  if (!name.Exists()) return nullptr;
  NiRecursiveLockGuard guard(LibraryLock());
  if (NiMaterial* existing = NiMaterial::FindByName(name)) return existing;
  // A library may create further materials, or libraries, while the lock is held: walk by
  // index over the list as it stands at each step.
  for (size_t i = 0; i < Libraries().size(); ++i) {
    NiMaterialLibraryBase* library = Libraries()[i];
    const uint32_t count = library->GetMaterialCount();
    for (uint32_t m = 0; m < count; ++m) {
      const char* offered = library->GetMaterialName(m);
      if (offered && std::strcmp(offered, name.c_str()) == 0) return library->GetMaterial(name);
    }
  }
  return nullptr;
}

uint32_t NiMaterialLibraryBase::GetLibraryCount() {
  NiRecursiveLockGuard guard(LibraryLock());
  return uint32_t(Libraries().size());
}

NiMaterialLibraryBase* NiMaterialLibraryBase::GetLibrary(uint32_t index) {
  NiRecursiveLockGuard guard(LibraryLock());
  return index < Libraries().size() ? Libraries()[index] : nullptr;
}
