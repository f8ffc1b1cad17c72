// The NPC shop panel (main-layer panel 17) in least form: it takes the server's shop answers and
// keeps what reached it (the goods pages, buying, selling and buying back are its own work), and
// the price of repairing all equipment.
#pragma once
#include "GameSource/ZQGameLib/common/AxReceivedMessages.h"
#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"

class ZQUIPanelShop : public AxNamedPanel, public ShopPanelAnswers {
public:
  ZQUIPanelShop() : AxNamedPanel("ZQUIPanelShop") {}
  void ApplyShopRsp(const void* body, int length) override { Take("ZQUIPanelShop::ApplyShopRsp", body, length); }
  void OnRsp(const void* body, int length) override { Take("ZQUIPanelShop::OnRsp", body, length); }
  void OnBuyRsp(const void* body, int length) override { Take("ZQUIPanelShop::OnBuyRsp", body, length); }
  void OnSellRsp(const void* body, int length) override { Take("ZQUIPanelShop::OnSellRsp", body, length); }
  void OnBuybackRsp(const void* body, int length) override { Take("ZQUIPanelShop::OnBuybackRsp", body, length); }
  // The sum of the repair prices of the main player's equipment (worn, carried, materials bag:
  // slots 0..155) into "RepairAll"'s tooltip; the button flashes while the scripts see worn-down
  // equipment ("HasLowEndureEquip").
  void UpdateRepairPrice() override;
  uint64_t GetRepairPrice() const { return m_repairPrice; }
  const AxReceivedMessages& GetReceived() const { return m_received; }

private:
  void Take(const char* operation, const void* body, int length) { m_received.Take(operation, NetMsgBody(body, length)); }
  AxReceivedMessages m_received;
  uint64_t m_repairPrice = 0;
};
