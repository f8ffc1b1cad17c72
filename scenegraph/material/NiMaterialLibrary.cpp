#include "scenegraph/material/NiMaterialLibrary.h"

#include <cstring>
#include <vector>

#include "scenegraph/core/memory/NiRecursiveLock.h"

namespace {

std::vector<NiMaterialLibraryBase*>& Libraries() {
  static std::vector<NiMaterialLibraryBase*> libraries;
  return libraries;
}

NiRecursiveLock& LibraryLock() {
  static NiRecursiveLock lock;
  return lock;
}

}  // namespace

NiMaterialLibraryBase::NiMaterialLibraryBase(const NiInternedString& name) : m_kName(name) {
  NiRecursiveLockGuard guard(LibraryLock());
  Libraries().push_back(this);
}

NiMaterialLibraryBase::~NiMaterialLibraryBase() {
  NiRecursiveLockGuard guard(LibraryLock());
  std::vector<NiMaterialLibraryBase*>& list = Libraries();
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i] != this) continue;
    list[i] = list.back();
    list.pop_back();
    break;
  }
}

NiMaterial* NiMaterialLibraryBase::GetMaterial(const NiInternedString&) { return nullptr; }
const char* NiMaterialLibraryBase::GetMaterialName(uint32_t) { return nullptr; }
uint32_t NiMaterialLibraryBase::GetMaterialCount() { return 0; }
const char* NiMaterialLibraryBase::GetFirstMaterialName() { return nullptr; }
const char* NiMaterialLibraryBase::GetNextMaterialName() { return nullptr; }

NiMaterial* NiMaterialLibraryBase::CreateMaterial(const NiInternedString& name) {
  if (!name.Exists()) return nullptr;
  NiRecursiveLockGuard guard(LibraryLock());
  if (NiMaterial* existing = NiMaterial::GetMaterial(name)) return existing;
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
