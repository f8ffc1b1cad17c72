// Tables for the benchmarks: loaded from writer images and filed into a data store under their
// ids, as the tests' StoredTables does, but for the program's whole run and without the tests'
// file services. A table that does not load ends the run (its figures would mean nothing).
#pragma once
#include <cstdint>
#include <cstdlib>
#include <list>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "tools/rbin/RbinTableWriter.h"

namespace tabletest {

// The writer's image, kept for the program's run: the tables read (and may rewrite) it in place.
inline std::vector<uint8_t>& KeptImage(const rbin::RbinWriter& writer) {
  static std::list<std::vector<uint8_t>> images;
  return images.emplace_back(writer.Build(false));
}

// A new C loaded from the writer's image and filed in the store under its id.
template <class C>
C& AddBenchTable(GeDataStorage& store, const rbin::RbinWriter& writer) {
  std::vector<uint8_t>& image = KeptImage(writer);
  auto* table = new C();
  if (!table->LoadFromBuffer(image.data(), int32_t(image.size()))) std::abort();
  store.Add(0, uint64_t(C::kTableId), table);
  return *table;
}

}  // namespace tabletest
