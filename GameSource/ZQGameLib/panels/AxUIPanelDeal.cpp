#include "GameSource/ZQGameLib/panels/AxUIPanelDeal.h"

#include "GameSource/ZQGameLib/items/ZQItemManager.h"

namespace {
constexpr int32_t kPartnerItemReason = 54;
}

AxUIPanelDeal::~AxUIPanelDeal() {
  // The partner's items are the trade's own.
  ZQItemManager* items = GetItemManager();
  for (uint32_t handle : m_state.partnerItems)
    if (handle && items) items->RemoveItem(handle, kPartnerItemReason);
}
