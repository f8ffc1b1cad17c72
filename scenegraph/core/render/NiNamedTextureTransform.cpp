/*
 * Keeps a process-wide table from interned names to shared 4 x 4 matrices. Register, Find, Remove
 * and RemoveAll take the table's lock, and the table holds a reference to every transform in it.
 */
#include "scenegraph/core/render/NiNamedTextureTransform.h"

#include <cstring>
#include <map>

#include "scenegraph/core/memory/NiRecursiveLock.h"

namespace {

struct NamedTransformTable {
  NiRecursiveLock lock;
  // Keyed by the interned handle: equal names share one.
  std::map<const char*, NiNamedTextureTransformPtr> transforms;
};

NamedTransformTable& Table() {
  static NamedTransformTable* table = new NamedTransformTable;  // outlives every static holder
  return *table;
}

}  // namespace

NiNamedTextureTransform::NiNamedTextureTransform(const NiInternedString& name) : m_kName(name) {}

// Overwrites all 16 floats in place, so every holder of this transform sees the new matrix without
// registering again.
void NiNamedTextureTransform::SetMatrix(const float (&matrix)[4][4]) { std::memcpy(m_afMatrix, matrix, sizeof m_afMatrix); }

NiNamedTextureTransform* NiNamedTextureTransform::Register(const NiInternedString& name) {
  if (name.GetLength() == 0) return nullptr;
  NamedTransformTable& table = Table();
  NiRecursiveLockGuard guard(table.lock);
  // Indexing the map adds an empty slot for a new name. The slot is a reference, so the assignment
  // below stores into the table, and a second call with the same name returns the same transform.
  NiNamedTextureTransformPtr& slot = table.transforms[name.c_str()];
  if (!slot) slot = new NiNamedTextureTransform(name);
  // The caller gets a plain pointer; the table's reference keeps it alive until the name is
  // removed, so longer use needs a reference of its own.
  return slot;
}

NiNamedTextureTransform* NiNamedTextureTransform::Find(const NiInternedString& name) {
  if (name.GetLength() == 0) return nullptr;
  NamedTransformTable& table = Table();
  NiRecursiveLockGuard guard(table.lock);
  auto it = table.transforms.find(name.c_str());
  return it == table.transforms.end() ? nullptr : it->second.Get();
}

void NiNamedTextureTransform::Remove(const NiInternedString& name) {
  if (name.GetLength() == 0) return;
  NamedTransformTable& table = Table();
  NiRecursiveLockGuard guard(table.lock);
  // A transform nobody else holds is destroyed here; removing an unknown name does nothing.
  table.transforms.erase(name.c_str());
}

void NiNamedTextureTransform::RemoveAll() {
  NamedTransformTable& table = Table();
  NiRecursiveLockGuard guard(table.lock);
  table.transforms.clear();
}
