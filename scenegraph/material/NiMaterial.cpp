#include "scenegraph/material/NiMaterial.h"

#include <string>
#include <unordered_map>

#include "scenegraph/core/memory/NiRecursiveLock.h"

NiImplementRTTI(NiMaterial, NiObject);

namespace {

// Keyed by the interned text's address: equal names share it.
std::unordered_map<const char*, NiMaterial*>& Materials() {
  static std::unordered_map<const char*, NiMaterial*> materials;
  return materials;
}

NiRecursiveLock& MaterialLock() {
  static NiRecursiveLock lock;
  return lock;
}

std::string& ProgramDirectory() {
  static std::string directory;
  return directory;
}

}  // namespace

NiMaterial::NiMaterial(const NiInternedString& name) : m_kName(name) {
  if (!m_kName.Exists()) return;
  NiRecursiveLockGuard guard(MaterialLock());
  Materials().emplace(m_kName.c_str(), this);
}

NiMaterial::~NiMaterial() {
  if (!m_kName.Exists()) return;
  NiRecursiveLockGuard guard(MaterialLock());
  auto it = Materials().find(m_kName.c_str());
  if (it != Materials().end() && it->second == this) Materials().erase(it);
}

NiMaterial* NiMaterial::GetMaterial(const NiInternedString& name) {
  if (!name.Exists()) return nullptr;
  NiRecursiveLockGuard guard(MaterialLock());
  auto it = Materials().find(name.c_str());
  return it == Materials().end() ? nullptr : it->second;
}

uint32_t NiMaterial::GetMaterialCount() {
  NiRecursiveLockGuard guard(MaterialLock());
  return uint32_t(Materials().size());
}

void NiMaterial::SetProgramDirectory(const char* directory) { ProgramDirectory() = directory ? directory : ""; }

const char* NiMaterial::GetProgramDirectory() {
  const std::string& directory = ProgramDirectory();
  return directory.empty() ? nullptr : directory.c_str();
}
