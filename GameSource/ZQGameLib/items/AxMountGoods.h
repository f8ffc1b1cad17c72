// A mount item, as far as the bag's mount queries read it: mount id, kind, level and state.
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/items/ZQItem.h"

class AxMountGoods : public ZQItem {
public:
  static constexpr uint8_t kStateActive = 2;  // the mount being ridden

  struct MountParams {
    uint16_t mountId = 0;
    uint8_t mountKind = 0;
    uint8_t level = 0;
    uint8_t state = 0;
  };

  AxMountGoods(const Params& item, const MountParams& mount) : ZQItem(item), m_mount(mount) {}
  const AxMountGoods* AsMount() const override { return this; }

  uint16_t GetMountId() const { return m_mount.mountId; }
  uint8_t GetMountKind() const { return m_mount.mountKind; }
  uint8_t GetLevel() const { return m_mount.level; }
  uint8_t GetState() const { return m_mount.state; }

private:
  MountParams m_mount;
};
