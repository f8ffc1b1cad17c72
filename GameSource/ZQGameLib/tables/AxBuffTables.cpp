/*
 * Builds one index over the buffs of eight kinds, so that a buff id leads to its resource whatever
 * file it came from. BuildIndex registers the table's own records first, then LoadKind loads each
 * sub-table and registers its records. The id map owns the resources, the second-key map only
 * borrows them, and the resources point at records inside the tables, which must therefore outlive
 * their use.
 */
#include "GameSource/ZQGameLib/tables/AxBuffTables.h"

#include "GameSource/ZQGameLib/tables/AxBuffRes.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"

AxBuffRes::~AxBuffRes() = default;

AxNormalBuffRes::AxNormalBuffRes(const tagres_buff* record) : AxFullBuffResOn(record), m_type(0) {
  // The last listed code before the first 0 decides.
  for (int e = 0; e < 6; ++e) {
    // Each entry is five ints, so entry 2 has its code at effects[10]. Codes 35, 41, 0, 43 give
    // type 7: 41 replaces 35, and 43 is never reached.
    switch (record->effects[e * 5]) {
      case 0: return;
      case 35: m_type = 11; break;
      case 41: m_type = 7; break;
      case 42: m_type = 8; break;
      case 43: m_type = 9; break;
      case 44: m_type = 10; break;
      case 46: m_type = 12; break;
      case 47: m_type = 13; break;
      default: break;
    }
  }
}

// Defined here because destroying the owned resources needs the complete AxBuffRes, which the
// header only declares.
AxDataBuffTable::AxDataBuffTable() = default;
AxDataBuffTable::~AxDataBuffTable() { ClearIndex(); }

void AxDataBuffTable::ClearIndex() {
  // The resources briefly outlive their sub-table records, so their destructors must not read
  // them.
  for (auto& table : m_subTables) table.reset();
  m_byAltKey.clear();
  m_byId.clear();
}

void AxDataBuffTable::Register(std::unique_ptr<AxBuffRes> res) {
  if (!res) return;
  const int32_t id = res->GetId();
  // One look-up both tests the id and reserves an empty slot for it.
  auto [it, added] = m_byId.try_emplace(id);
  if (!added) return;  // the first resource of an id wins; this one is destroyed
  it->second = std::move(res);
  const AxBuffRes* kept = it->second.get();
  const int32_t key = kept->GetAltKey();
  // Reached only by the resource that won its id, so a dropped duplicate never takes over a second
  // key.
  if (key >= 1) m_byAltKey[key] = kept;
}

template <class Table, class Res>
void AxDataBuffTable::LoadKind(int kind, const char* className) {
  auto table = std::make_unique<Table>();
  const GeTableRow* row = FindTableRow(className);
  const bool loaded = row && table->Load(row->file);
  Table* kept = table.get();
  // Stored even when loading failed, so GetSubTable then returns a table rather than null.
  m_subTables[kind] = std::move(table);
  if (!loaded) return;
  // By reference, since each resource keeps the record's address.
  for (const auto& record : *kept) Register(std::make_unique<Res>(&record));
}

bool AxDataBuffTable::BuildIndex() {
  ClearIndex();
  m_byId.reserve(size_t(m_count));
  // Normal buffs go first, so an id also found in a sub-table stays a normal buff; among
  // sub-tables the lower slot wins.
  for (const tagres_buff& record : *this) Register(std::make_unique<AxNormalBuffRes>(&record));
  LoadKind<RES_DECORATE_TABLE, AxDecorateBuffRes>(0, "RES_DECORATE_TABLE");
  LoadKind<RES_EOT_TABLE, AxEotBuffRes>(1, "RES_EOT_TABLE");
  LoadKind<RES_TRIGGER_TABLE, AxTriggerBuffRes>(2, "RES_TRIGGER_TABLE");
  LoadKind<RES_BUFF_RELATION_TABLE, AxRelationBuffRes>(3, "RES_BUFF_RELATION_TABLE");
  LoadKind<RES_STATUS_BUFF_TABLE, AxStatusBuffRes>(4, "RES_STATUS_BUFF_TABLE");
  LoadKind<AxPotionBuffTable, AxPotionBuffRes>(5, "AxPotionBuffTable");
  LoadKind<RES_BUFF_MISC_TABLE, AxMiscBuffRes>(6, "RES_BUFF_MISC_TABLE");
  return true;
}

const AxBuffRes* AxDataBuffTable::FindRow(int32_t buffId) const {
  auto it = m_byId.find(buffId);
  return it == m_byId.end() ? nullptr : it->second.get();
}

int32_t AxDataBuffTable::GetLinkedValueByIndexKey(int32_t key) const {
  auto it = m_byAltKey.find(key);
  // A resource whose effect number is 0 gives the same answer as a missing key.
  return it == m_byAltKey.end() ? 0 : it->second->GetEffectResId();
}

const tagres_eot* AxDataBuffTable::GetEotRecord(int32_t buffId) const {
  // The cast gives null both for a null row and for a resource of another kind.
  const auto* res = dynamic_cast<const AxEotBuffRes*>(FindRow(buffId));
  return res ? res->GetRecord() : nullptr;
}

const tagres_buff_relation* AxDataBuffTable::GetRelationRecord(int32_t buffId) const {
  const auto* res = dynamic_cast<const AxRelationBuffRes*>(FindRow(buffId));
  return res ? res->GetRecord() : nullptr;
}

const GeDataTableBase* AxDataBuffTable::GetSubTable(int kind) const {
  return kind >= 0 && kind < kSubKinds ? m_subTables[kind].get() : nullptr;
}
