/*
 * Mirrors three bag slots of the main player into three interface containers. BagInit binds the
 * windows, after which Refresh runs when the container's change count moves or the observed level
 * changes. Refresh compares each slot's item id with the one held by the slot group, plays sounds,
 * stores the new ids and fires one script event for the whole pass. Leaving the world drops the
 * observer, the binding and the container pointer together.
 */
#include "GameSource/ZQGameLib/panels/AxSKGMGoodsMgr.h"

#include "GameSource/ZQGameLib/items/ZQItem.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/panels/GeUIPanel.h"
#include "GameSource/ZQGameLib/systems/AxSoundManager.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeItemContainerData.h"
#include "engine/modules/GeLuaCall.h"
#include "ui/framework/GeContainer.h"

namespace {

AxSKGMGoodsMgr::SoundPlayer g_goodsSoundPlayer = &AxPlaySoundImpl;

// The sound the slot group's item reader gives the item; nothing without one.
void PlayItemSound(const ZQItem& item, GeInfoDataBase* container) {
  ZQItemSlotGroup::ItemView view;
  ZQItemSlotGroup::ReadItem(item, container, view);
  if (!view.sound.empty()) g_goodsSoundPlayer(view.sound.c_str());
}

}  // namespace

void AxSKGMGoodsMgr::SetSoundPlayer(SoundPlayer player) { g_goodsSoundPlayer = player ? player : &AxPlaySoundImpl; }

void AxSKGMGoodsMgrLevelChangeObserver::OnChanged() { AxSKGMGoodsMgr::Instance().Refresh(); }

AxSKGMGoodsMgr::~AxSKGMGoodsMgr() = default;  // the world was left first: nothing is held

void AxSKGMGoodsMgr::OnEnterWorld() {
  m_container = nullptr;
  m_seenChanges = 0;
  // The guard keeps a repeated enter from attaching a second observer.
  if (!m_observer) {
    m_observer = new AxSKGMGoodsMgrLevelChangeObserver;
    m_levelChanges = std::make_unique<AxObservableProxy>(kLevelObservable);
    m_levelChanges->Attach(m_observer);
  }
}

void AxSKGMGoodsMgr::OnLeaveWorld() {
  // Detaching needs both the proxy and the observer, so it comes before either is released.
  if (m_observer && m_levelChanges) m_levelChanges->Detach(m_observer);
  m_levelChanges.reset();
  m_observer = nullptr;
  m_group.Bind({}, nullptr, kOwnerValue);  // idle: the windows and the container go with the world
  m_container = nullptr;
  m_seenChanges = 0;
}

void AxSKGMGoodsMgr::Update(float seconds) {
  AxGameSystem::Update(seconds);
  if (!m_container) return;
  const uint32_t changes = m_container->GetChangeCount();
  if (changes == m_seenChanges) return;
  Refresh();
  // Stored only after Refresh, which reads a zero here as the first, silent pass. Setting it
  // earlier would make the initial filling of the slots play sounds.
  m_seenChanges = changes;
}

bool AxSKGMGoodsMgr::BagInit(const std::vector<uint32_t>& windows) {
  m_seenChanges = 0;
  m_container = FindContainerData(GetMainPlayerId());
  if (!m_container || windows.size() != size_t(kSlots)) return false;
  std::vector<GeContainer*> containers;
  for (int32_t i = 0; i < kSlots; ++i) {
    auto* window = dynamic_cast<GeContainer*>(GetUIWindowByHandle(windows[size_t(i)]));
    if (!window) return false;
    containers.push_back(window);
  }
  // Slot indices are written only after all three windows were found, so a missing window leaves
  // no container partly renumbered.
  for (int32_t i = 0; i < kSlots; ++i)
    containers[size_t(i)]->SetSlotIndex(GeBagInfoData::ToSlot(E_BAG_TYPE_SKGM_GOODS, i));
  if (!m_group.Bind(containers, m_container, kOwnerValue)) return false;
  Refresh();
  return true;
}

bool AxSKGMGoodsMgr::Refresh() {
  if (!m_container) return false;
  const bool first = m_seenChanges == 0;
  for (int32_t i = 0; i < kSlots; ++i) {
    const ZQItem* item = m_container->GetItemAt(GeBagInfoData::ToSlot(E_BAG_TYPE_SKGM_GOODS, i));
    const uint64_t id = item ? item->GetId() : 0;
    const uint64_t old = m_group.GetSlotItem(i);
    if (!first && id != old) {
      if (item) {
        PlayItemSound(*item, m_container);
      } else if (old != 0) {
        // An emptied slot has only the old id left. Its sound can play only if the item manager
        // still knows that item.
        ZQItemManager* items = GetItemManager();
        if (const ZQItem* gone = items ? items->FindById(old) : nullptr) PlayItemSound(*gone, m_container);
      }
    }
    // The old id must be read and compared before this line overwrites it.
    m_group.SetSlotItem(i, id);
  }
  if (m_group.IsPending()) GeFireScriptEvent("SKGMGoodsChanged");
  // Clearing after the event keeps the next unchanged pass from firing it again.
  m_group.ClearChanged();
  return true;
}

AxSKGMGoodsMgr* GetSKGMGoodsMgr() { return &AxSKGMGoodsMgr::Instance(); }
