// Buffs for tests: BUFF_INFO records, and stand-in buff resources registered by id in a buff
// table filed in the current data store (a store of the fixture's own when there is none).
#pragma once
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "GameSource/ZQGameLib/tables/AxBuffRes.h"
#include "GameSource/ZQGameLib/tables/AxBuffTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "zqproto.h"

namespace bufftest {

inline BUFF_INFO MakeBuff(uint32_t id, uint64_t instance, uint32_t expire = 0, std::initializer_list<uint32_t> params = {},
                        int paramCount = -1) {
  BUFF_INFO r{};
  r.BuffID = id;
  r.InstanceID = instance;
  r.ExpireLength = expire;
  size_t i = 0;
  for (uint32_t p : params)
    if (i < 5) r.ParamLst[i++] = p;
  r.ParamCnt = uint8_t(paramCount < 0 ? int(params.size()) : paramCount);
  return r;
}

// A resource answering what the test gives it.
struct StubBuffRes : AxBuffRes {
  int32_t id = 0, type = 0, priority = 0, hintGroup = 0, altKey = 0, effect = 0;
  bool removable = false;
  std::string name, icon;
  bool IsCanRemove() const override { return removable; }
  int32_t GetId() const override { return id; }
  int32_t GetType() const override { return type; }
  int32_t GetBuffPriority() const override { return priority; }
  int32_t GetHintSpellGroupId() const override { return hintGroup; }
  int32_t GetAltKey() const override { return altKey; }
  int32_t GetEffectResId() const override { return effect; }
  const char* GetName() const override { return name.c_str(); }
  const char* GetIcon() const override { return icon.c_str(); }
};

class BuffTableScope {
public:
  BuffTableScope() {
    if (!GetDataStorage()) {
      m_own = std::make_unique<GeDataStorage>();
      SetDataStorage(m_own.get());
    }
    m_store = GetDataStorage();
    m_table = new AxDataBuffTable();
    m_store->GetCategory(0)->Remove(uint64_t(AxDataBuffTable::kTableId));
    m_store->Add(0, uint64_t(AxDataBuffTable::kTableId), m_table);
  }
  ~BuffTableScope() {
    m_store->GetCategory(0)->Remove(uint64_t(AxDataBuffTable::kTableId));
    if (m_own) SetDataStorage(nullptr);
  }
  BuffTableScope(const BuffTableScope&) = delete;
  BuffTableScope& operator=(const BuffTableScope&) = delete;

  // Ids are unique within a scope. An effect number files the resource under its id as second key
  // too, so the spell manager's effect number of the id is that number.
  StubBuffRes& Add(int32_t id, int32_t type = 0, int32_t priority = 0, int32_t effect = 0) {
    auto res = std::make_unique<StubBuffRes>();
    res->id = id, res->type = type, res->priority = priority, res->effect = effect;
    res->altKey = effect ? id : 0;
    StubBuffRes& kept = *res;
    m_table->Register(std::move(res));
    return kept;
  }
  AxDataBuffTable& Table() { return *m_table; }

private:
  std::unique_ptr<GeDataStorage> m_own;
  GeDataStorage* m_store = nullptr;
  AxDataBuffTable* m_table = nullptr;
};

}  // namespace bufftest
