// The soul-gem goods bag (bag kind 7, three slots): binds three interface containers to its
// slots, follows the main player's container and level, plays the item sound when a slot's
// content changes and tells the interface "SKGMGoodsChanged".
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "GameSource/ZQGameLib/common/AxGameSystem.h"
#include "GameSource/ZQGameLib/panels/ZQItemSlotGroup.h"
#include "GameSource/ZQGameLib/session/AxObservable.h"
#include "engine/util/TSingleton.h"

class GeInfoDataBase;

// The level observer: refreshes the goods bag.
class AxSKGMGoodsMgrLevelChangeObserver : public AxIObserver {
public:
  void OnChanged() override;
};

class AxSKGMGoodsMgr : public Singleton<AxSKGMGoodsMgr>, public AxGameSystem {
public:
  static constexpr int32_t E_BAG_TYPE_SKGM_GOODS = 7;
  static constexpr int32_t kSlots = 3;
  static constexpr int32_t kLevelObservable = 5;
  static constexpr uint8_t kOwnerValue = 2;

  static AxSKGMGoodsMgr& Instance() { return Get(); }
  ~AxSKGMGoodsMgr() override;

  void OnEnterWorld() override;
  void OnLeaveWorld() override;
  void Update(float seconds) override;

  // Exactly three window ids of interface containers; false (nothing bound) otherwise, without
  // the main player's container or when a window is missing or no container.
  bool BagInit(const std::vector<uint32_t>& windows);
  // The slots' items into the windows; sounds for changed slots after the first refresh; fires
  // "SKGMGoodsChanged" when a slot changed. False without a bound container. (The slot group
  // holds its windows by serial reference: a window that goes is skipped.)
  bool Refresh();

  // What plays an item's sound (null: AxPlaySoundImpl); tests record.
  using SoundPlayer = void (*)(const char* name);
  static void SetSoundPlayer(SoundPlayer player);

  bool IsObserving() const { return m_observer != nullptr; }
  ZQItemSlotGroup& GetSlotGroup() { return m_group; }

private:
  friend class Singleton<AxSKGMGoodsMgr>;
  AxSKGMGoodsMgr() = default;

  GeInfoDataBase* m_container = nullptr;
  ZQItemSlotGroup m_group;
  NiPointer<AxSKGMGoodsMgrLevelChangeObserver> m_observer;
  // Bound while in the world only: the shared observables go with it.
  std::unique_ptr<AxObservableProxy> m_levelChanges;
  uint32_t m_seenChanges = 0;
};

AxSKGMGoodsMgr* GetSKGMGoodsMgr();
