/*
 * Keeps a process-wide hash table of live named materials, and one buffer for the default program
 * folder. The constructor enters a material and the destructor takes it out, while lookup,
 * counting and shader release walk the same buckets, all under one recursive lock. The table holds
 * plain pointers, so being listed does not keep a material alive.
 */
#include "scenegraph/material/NiMaterial.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "scenegraph/core/memory/NiRecursiveLock.h"
#include "scenegraph/core/stream/NiPath.h"

NiImplementRTTI(NiMaterial, NiObject);

namespace {

constexpr uint32_t kBucketCount = 37;

// Keyed by the interned text's address: equal names share it.
struct MaterialRegistry {
  std::vector<NiMaterial*> buckets[kBucketCount];
};

// Returns the pointer by reference so that callers can create, delete and null the registry
// through it.
MaterialRegistry*& Registry() {
  static MaterialRegistry* registry = nullptr;
  return registry;
}

// The address is hashed, not the characters: a handle at address 1000 falls in bucket 1 (1000 - 27
// * 37).
uint32_t BucketOf(const char* handle) { return uint32_t(reinterpret_cast<uintptr_t>(handle) % kBucketCount); }

NiRecursiveLock& MaterialLock() {
  static NiRecursiveLock lock;
  return lock;
}

char (&ProgramDirectory())[NiPath::MAX_PATH_LENGTH] {
  static char directory[NiPath::MAX_PATH_LENGTH] = {};
  return directory;
}

}  // namespace

NiMaterial::NiMaterial(const NiInternedString& name) : m_kName(name) {
  if (!m_kName.Exists()) return;
  NiRecursiveLockGuard guard(MaterialLock());
  if (!Registry()) Registry() = new MaterialRegistry;
  Registry()->buckets[BucketOf(m_kName.c_str())].push_back(this);
}

NiMaterial::~NiMaterial() {
  if (!m_kName.Exists()) return;
  NiRecursiveLockGuard guard(MaterialLock());
  if (!Registry()) return;
  std::vector<NiMaterial*>& bucket = Registry()->buckets[BucketOf(m_kName.c_str())];
  // Matches by object, not by name, so a second material of the same name stays listed. Nothing is
  // found if the registry was destroyed and made anew after this material registered.
  for (auto it = bucket.begin(); it != bucket.end(); ++it) {
    if (*it == this) {
      bucket.erase(it);
      break;
    }
  }
}

void NiMaterial::CreateRegistry() {
  NiRecursiveLockGuard guard(MaterialLock());
  if (!Registry()) Registry() = new MaterialRegistry;
}

void NiMaterial::DestroyRegistry() {
  NiRecursiveLockGuard guard(MaterialLock());
  delete Registry();
  Registry() = nullptr;
}

NiMaterial* NiMaterial::FindByName(const NiInternedString& name) {
  if (!name.Exists() || name.c_str()[0] == '\0') return nullptr;
  NiRecursiveLockGuard guard(MaterialLock());
  if (!Registry()) return nullptr;
  for (NiMaterial* material : Registry()->buckets[BucketOf(name.c_str())]) {
    // Comparing addresses is enough for interned names. With duplicates, the one registered first
    // wins.
    if (material->m_kName.c_str() == name.c_str()) return material;
  }
  return nullptr;
}

uint32_t NiMaterial::GetMaterialCount() {
  NiRecursiveLockGuard guard(MaterialLock());
  if (!Registry()) return 0;
  size_t count = 0;
  for (const std::vector<NiMaterial*>& bucket : Registry()->buckets) count += bucket.size();
  return uint32_t(count);
}

void NiMaterial::ReleaseAllShaders() {
  NiRecursiveLockGuard guard(MaterialLock());
  if (!Registry()) return;
  for (const std::vector<NiMaterial*>& bucket : Registry()->buckets) {
    // A material may leave the registry while it releases; walk a copy.
    const std::vector<NiMaterial*> materials = bucket;
    for (NiMaterial* material : materials) material->ReleaseShaders();
  }
}

void NiMaterial::SetProgramDirectory(const char* directory) {
  char (&stored)[NiPath::MAX_PATH_LENGTH] = ProgramDirectory();
  if (!directory) {
    stored[0] = '\0';
    return;
  }
  char text[NiPath::MAX_PATH_LENGTH];
  std::strncpy(text, directory, sizeof text - 1);
  // strncpy writes no terminator when the source fills the count, so the last byte is set by hand.
  text[sizeof text - 1] = '\0';
  NiPath::StandardizeSeparators(text);
  if (text[0] && NiPath::IsRelative(text) && NiPath::ConvertToAbsoluteFromCwd(text, sizeof text) == 0) {
    // No room for the absolute form: the folder stays empty rather than relative.
    text[0] = '\0';
  }
  // The path is finished in the local buffer first, so the argument may be the stored folder
  // itself.
  std::memcpy(stored, text, sizeof stored);
}

const char* NiMaterial::GetProgramDirectory() {
  const char* directory = ProgramDirectory();
  return directory[0] ? directory : nullptr;
}
