// The server's record of a map entity as the world's factory reads it, and the entity models
// built from it: short-lived wrappers that give an entity its id, footprint, owner, drop object
// and ground place, and for loot its model path, scale, drop sound and name.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/GeTypes.h"

// Entity kinds and drop kinds of the record.
enum AxEntityKind : int32_t { kEntityDrop = 1, kEntityTrap = 2, kEntityTrigger = 5 };
enum AxDropKind : uint8_t { kDropItem = 1, kDropMoney = 2, kDropSoulOrb = 3, kDropExpOrb = 4 };

// Least form of the entity record until the full records arrive.
struct AxEntityRecord {
  static constexpr size_t kMaxOwners = 16;
  uint64_t id = 0;
  int32_t entityKind = 0;
  uint8_t dropKind = 0;
  int32_t configId = 0;
  uint64_t ownerId = 0;
  std::vector<uint64_t> owners;
  std::string name, name2;
  float x = 0.0f, y = 0.0f;
  uint32_t footprint = 0;
  bool activated = false;
  // A drop that a loot roll is running for.
  bool rolling = false;
  // A drop's amount (money, souls, experience).
  uint64_t amount = 0;
  // The dropped item's record; its first byte is the item type.
  std::vector<uint8_t> itemRecord;
  uint8_t ItemType() const { return itemRecord.empty() ? 0 : itemRecord[0]; }
};

// The record of an entity id, kept while the entity is in view; null when none.
const AxEntityRecord* FindEntityRecord(uint64_t id);
// Stores the record (owners clamped to 16); replaces one of the same id.
void StoreEntityRecord(const AxEntityRecord& record);
void RemoveEntityRecord(uint64_t id);

class AxEntityModel {
public:
  explicit AxEntityModel(const AxEntityRecord& record) : m_record(record) {}
  virtual ~AxEntityModel() = default;
  virtual const char* GetKind() const { return "AxEntityModel"; }
  const AxEntityRecord& GetRecord() const { return m_record; }
  uint64_t GetId() const { return m_record.id; }
  uint32_t GetFootprint() const { return m_record.footprint; }
  bool IsActivated() const { return m_record.activated; }
  uint64_t GetOwnerId() const { return m_record.ownerId; }
  uint8_t GetDropObjectKind() const { return m_record.entityKind == kEntityDrop ? m_record.dropKind : 0; }
  int32_t GetDropConfigId() const { return m_record.entityKind == kEntityDrop ? m_record.configId : 0; }
  // x, y of the record on the current map's ground.
  GePoint3 GetGroundPosition() const;

protected:
  AxEntityRecord m_record;
};

class AxTrophyModel : public AxEntityModel {
public:
  using AxEntityModel::AxEntityModel;
  virtual float GetScale() const { return 1.5f; }
  virtual bool IsShown() const { return true; }
  virtual std::string GetFallbackModelPath() const { return "Trophy\\P_Bd_01_01.nif"; }
  virtual std::string GetDropSound() const { return ""; }
  virtual std::string GetModelPath() const { return ""; }
  virtual std::string GetDisplayName() const { return ""; }
};

class AxEquipTrophyModel : public AxTrophyModel {
public:
  using AxTrophyModel::AxTrophyModel;
  const char* GetKind() const override { return "AxEquipTrophyModel"; }
};

class AxGoodsTrophyModel : public AxTrophyModel {
public:
  using AxTrophyModel::AxTrophyModel;
  const char* GetKind() const override { return "AxGoodsTrophyModel"; }
};

class AxMoneyTrophyModel : public AxTrophyModel {
public:
  using AxTrophyModel::AxTrophyModel;
  const char* GetKind() const override { return "AxMoneyTrophyModel"; }
  std::string GetModelPath() const override;
  std::string GetDropSound() const override;
  // "%d文" with the amount, in 64 bits.
  std::string GetDisplayName() const override;
};

class AxCBESoulTrophyModel : public AxTrophyModel {
public:
  using AxTrophyModel::AxTrophyModel;
  const char* GetKind() const override { return "AxCBESoulTrophyModel"; }
  float GetScale() const override { return 0.6f; }
  std::string GetModelPath() const override;
  std::string GetDropSound() const override;
  std::string GetDisplayName() const override;
};

class AxSKExpTrophyModel : public AxTrophyModel {
public:
  using AxTrophyModel::AxTrophyModel;
  const char* GetKind() const override { return "AxSKExpTrophyModel"; }
  float GetScale() const override { return 0.6f; }
  std::string GetModelPath() const override;
  std::string GetDropSound() const override;
  std::string GetDisplayName() const override;
};

class AxTrapModel : public AxEntityModel {
public:
  explicit AxTrapModel(const AxEntityRecord& record);
  const char* GetKind() const override { return "AxTrapModel"; }
  // "Trap\%s" with the trap row's model name; empty without the row.
  const std::string& GetModelPath() const { return m_path; }
  int32_t GetTrapId() const { return m_record.configId; }
  // The main player may attack the owner and the row is not always visible.
  bool IsConcealed() const;

private:
  std::string m_path;
  bool m_alwaysVisible = false;
  bool m_hasRow = false;
};

class AxTriggerModel : public AxEntityModel {
public:
  using AxEntityModel::AxEntityModel;
  static constexpr int32_t kOwnNameConfig = 6801;
  const char* GetKind() const override { return "AxTriggerModel"; }
  // The table-15 row's appearance id, -1 without a row.
  int32_t GetAppearanceId() const;
  const std::string& GetNameText() const { return m_record.name2; }
  std::string GetDisplayName() const;
};
