// The server's record of a map entity as the world's factory reads it, and the entity models
// built from it, in least form until the entity classes exist: each names its kind and keeps the
// record's id.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Entity kinds and drop kinds of the record.
enum AxEntityKind : int32_t { kEntityDrop = 1, kEntityTrap = 2, kEntityTrigger = 5 };
enum AxDropKind : uint8_t { kDropItem = 1, kDropMoney = 2, kDropSoulOrb = 3, kDropExpOrb = 4 };

struct AxEntityRecord {
  uint64_t id = 0;
  int32_t entityKind = 0;
  uint8_t dropKind = 0;
  // The dropped item's record; its first byte is the item type.
  std::vector<uint8_t> itemRecord;
  uint8_t ItemType() const { return itemRecord.empty() ? 0 : itemRecord[0]; }
};

class AxEntityModel {
public:
  explicit AxEntityModel(const AxEntityRecord& record) : m_id(record.id) {}
  virtual ~AxEntityModel() = default;
  virtual const char* GetKind() const = 0;
  uint64_t GetId() const { return m_id; }

private:
  uint64_t m_id;
};

#define AX_ENTITY_MODEL(Name)                                          \
  class Name : public AxEntityModel {                                  \
  public:                                                              \
    using AxEntityModel::AxEntityModel;                                \
    const char* GetKind() const override { return #Name; }             \
  };
AX_ENTITY_MODEL(AxEquipTrophyModel)
AX_ENTITY_MODEL(AxGoodsTrophyModel)
AX_ENTITY_MODEL(AxMoneyTrophyModel)
AX_ENTITY_MODEL(AxCBESoulTrophyModel)
AX_ENTITY_MODEL(AxSKExpTrophyModel)
AX_ENTITY_MODEL(AxTrapModel)
AX_ENTITY_MODEL(AxTriggerModel)
#undef AX_ENTITY_MODEL
