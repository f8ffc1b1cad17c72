// A mount item: its name, mount id, kind, gender, level, state, colour, five attributes, breed
// count, experience, foster value and list, and its kind row (table 145) and level row (table
// 144) when the tables have them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/items/ZQItem.h"

struct tagRES_MOUNT_KIND;
struct tagRES_MOUNT_INFO;

class AxMountGoods : public ZQItem {
public:
  static constexpr uint8_t kStateActive = 2;  // the mount being ridden
  // The five 16-bit attributes.
  enum Attribute { kBravery, kSpeed, kDropDownRate, kRefineCount, kRefineLimit, kAttributeCount };

  struct MountParams {
    uint16_t mountId = 0;
    uint8_t mountKind = 0;
    uint8_t level = 0;
    uint8_t state = 0;
    std::string name{};
    uint8_t gender = 0;
    uint8_t color = 0;
    uint16_t attributes[kAttributeCount] = {};
    uint16_t breedCount = 0;
    uint64_t exp = 0;
    int32_t fosterValue = 0;
    std::vector<uint64_t> fosterList{};  // 8-byte entries
    const tagRES_MOUNT_KIND* kindRow = nullptr;
    const tagRES_MOUNT_INFO* levelRow = nullptr;
  };

  AxMountGoods(const Params& item, const MountParams& mount) : ZQItem(item), m_mount(mount) {}
  const AxMountGoods* AsMount() const override { return this; }

  uint16_t GetMountId() const { return m_mount.mountId; }
  uint8_t GetMountKind() const { return m_mount.mountKind; }
  uint8_t GetLevel() const { return m_mount.level; }
  uint8_t GetState() const { return m_mount.state; }
  const std::string& GetName() const { return m_mount.name; }
  uint8_t GetGender() const { return m_mount.gender; }
  virtual int32_t GetColor() const { return m_mount.color; }
  uint16_t GetAttribute(int index) const {
    return index >= 0 && index < kAttributeCount ? m_mount.attributes[index] : 0;
  }
  uint16_t GetBreedCount() const { return m_mount.breedCount; }
  uint64_t GetExp() const { return m_mount.exp; }
  int32_t GetFosterValue() const { return m_mount.fosterValue; }
  const std::vector<uint64_t>& GetFosterList() const { return m_mount.fosterList; }
  // Null when the table has no row.
  const tagRES_MOUNT_KIND* GetKindRow() const { return m_mount.kindRow; }
  const tagRES_MOUNT_INFO* GetLevelRow() const { return m_mount.levelRow; }

private:
  MountParams m_mount;
};
