/*
 * Turns a raw shop request into the messages that answer it, chosen by req_type and filled with
 * ids echoed from the request. The request is first copied into a zeroed record, so a short one
 * reads as zeros and a long one is cut. No stock, money or bag is kept between calls: a sale and a
 * buy-back just describe the same fixed stack.
 */
#include "tests/support/sampleserver/SampleShopMessages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "tools/rbin/SampleTables.h"
#include "zqproto.h"

namespace sampleshop {
namespace {

constexpr int kItemBagType = 4;
constexpr uint64_t kSoldGuid = 0x5004;
constexpr uint8_t kSoldCount = 3, kSoldFlag = 1;

// Both the sale's answer and the refilled bag place take the stack from here, which keeps their
// guid and count alike.
void Goods(ITEM_PRO& item) {
  item.item_type = 2;
  item.item_type_id = uint32_t(rbin::kSampleShortcutGoods);
  item.item_guid = kSoldGuid;
  item.item_flag = kSoldFlag;
  item.item_data.normal_goods.stack_count = kSoldCount;
}

// R has to be a plain record, as its bytes are copied raw behind the kind byte.
template <class R>
serverpkt::Message Answer(uint8_t kind, const R& record) {
  serverpkt::Bytes body(1 + sizeof record);
  body[0] = kind;
  std::memcpy(body.data() + 1, &record, sizeof record);
  return {SHOP_MSGID_RSP, body};
}

// When filled is false no item is written, and the place goes out as emptied.
serverpkt::Message BagPlace(bool filled) {
  auto update = std::make_unique<CONTAINER_UPDATE>();
  update->len = 1;
  update->data[0].pos = kSoldPlace;
  update->data[0].type = kItemBagType;
  if (filled) Goods(update->data[0].data);
  return {SCENE_MSGID_CONT_UPDATE, serverpkt::BodyOf(*update)};
}

}  // namespace

// The text has two digits for each byte of SHOP_REQ_PKG_DATA, whatever size is passed.
std::string RequestHex(const void* request, size_t size) {
  uint8_t bytes[sizeof(SHOP_REQ_PKG_DATA)] = {};
  std::memcpy(bytes, request, std::min(size, sizeof bytes));
  std::string hex;
  for (uint8_t b : bytes) {
    char two[3];
    std::snprintf(two, sizeof two, "%02x", unsigned(b));
    hex += two;
  }
  return hex;
}

std::vector<serverpkt::Message> ShopAnswers(const void* request, size_t size) {
  SHOP_REQ_PKG_DATA req{};
  std::memcpy(&req, request, std::min(size, sizeof req));
  switch (req.req_type) {
    case E_SREQ_OPEN: {
      auto rsp = std::make_unique<SHOP_RSP_OPEN>();
      rsp->npc_rid = req.req_data.open.npc_rid;
      rsp->shop_id = req.req_data.open.shop_id;
      rsp->shop_type = E_SHOP_NORMAL;
      rsp->tax_rate = kTaxRate;
      rsp->item_num = kGoodsCount;
      const int32_t goods[3] = {rbin::kSampleShortcutGoods, rbin::kSampleMaterialGoods, rbin::kSampleSoulGemExpGoods};
      for (int i = 0; i < kGoodsCount; ++i) {
        SHOP_ITEM_DESC& g = rsp->items[i];
        // The fourth entry is the weapon at 800; the rest cycle through the three goods with a
        // price that rises by place: i = 4 gives goods[1] at 60, i = 8 gives goods[2] at 100.
        const bool weapon = i == 3;
        g.item_type = weapon ? 1 : 2;
        g.item_id = uint32_t(weapon ? rbin::kSampleWeaponConfigId : goods[i % 3]);
        g.cost_num = 1;
        g.cost_info[0].cost_obj_type = E_SCT_MONEY;
        g.cost_info[0].cost_obj_id = 0;  // silver coins
        g.cost_info[0].cost_obj_num = uint32_t(weapon ? 800 : 20 + 10 * i);
      }
      return {Answer(E_SRSP_OPEN, *rsp)};
    }
    case E_SREQ_BUY: {
      SHOP_RSP_BUY rsp{};
      rsp.npc_rid = req.req_data.buy.npc_rid;
      rsp.shop_id = req.req_data.buy.shop_id;
      rsp.item_type = req.req_data.buy.item_type;
      rsp.item_id = req.req_data.buy.item_tid;
      rsp.item_count = req.req_data.buy.item_count;
      return {Answer(E_SRSP_BUY, rsp)};
    }
    case E_SREQ_SELL: {
      // The request calls this bag 2, while BagPlace sends kItemBagType, 4. A sale from another
      // bag or place gets no answer.
      if (req.req_data.sell.bag_type != 2 || req.req_data.sell.bag_pos != uint32_t(kSoldPlace)) return {};
      auto rsp = std::make_unique<SHOP_RSP_SELL>();
      rsp->npc_rid = req.req_data.sell.npc_rid;
      rsp->bag_type = req.req_data.sell.bag_type;
      rsp->bag_pos = req.req_data.sell.bag_pos;
      Goods(rsp->sold_item);
      return {BagPlace(false), Answer(E_SRSP_SELL, *rsp)};
    }
    case E_SREQ_BUYBACK: {
      SHOP_RSP_BUYBACK rsp{};
      rsp.npc_rid = req.req_data.buyback.npc_rid;
      rsp.index = req.req_data.buyback.index;
      // The index is merely echoed: whichever is asked for, the same stack returns to kSoldPlace.
      return {BagPlace(true), Answer(E_SRSP_BUYBACK, rsp)};
    }
    default: return {};
  }
}

}  // namespace sampleshop
