/*
 * Routes the server's stall and auction answers to the code that acts on them.
 * BindAuctionPitchHandlers must run first: it enters the auction rows and the stall handler in the
 * in-game table and gives the auction support its two text functions. An auction message then
 * passes through a one-line wrapper to the AxAuctionSupport instance. A stall answer is split by
 * its first byte: looks and purchases go to AxPitchBuySupport, refusals become game texts, a sale
 * becomes a script event, and an opened stall stops the player. The compile-time checks tie the
 * wire offsets to the protocol's records.
 */
#include "GameSource/ZQGameLib/handlers/AuctionPitchHandlers.h"

#include <array>
#include <cstddef>
#include <string>

#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/handlers/HandlerRows.h"
#include "GameSource/ZQGameLib/items/AxAuction.h"
#include "GameSource/ZQGameLib/items/AxPitchBuySupport.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/units/Man.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "engine/modules/GeLuaCall.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace {

namespace aw = auction_wire;
namespace pw = pitch_wire;

// These checks stop the build when a protocol record changes size, since bodies are read at fixed
// offsets and a shifted field would otherwise be misread silently. The stall answer is one kind
// byte plus the look's size, which matches On_PITCH_MSGID_RSP reading its members from byte 1.
static_assert(sizeof(PITCH_REQ_PKG_DATA) == pw::kReqSize && sizeof(PITCH_RSP_PKG_DATA) == 1 + pw::kPeekSize);
static_assert(sizeof(PITCH_RSP_SUCC_BUY) == pw::kBuySize && offsetof(PITCH_RSP_FAIL_BUY, err_code) == pw::kBuyErrno);
static_assert(sizeof(AUCTION_OBJ_PRO) == aw::kObjSize && sizeof(AUCTION_QUERY_REQ) == aw::kQueryReqSize);
static_assert(sizeof(AUCTION_QUERY_RSP) == aw::kPageSize && sizeof(AUCTION_BID_LIST_RSP) == aw::kPageSize);
static_assert(sizeof(AUCTION_SELL_REQ) == aw::kSellReqSize && sizeof(AUCTION_BID_REQ) == aw::kBidReqSize);
static_assert(sizeof(AUCTION_CANCEL_REQ) == aw::kCancelReqSize && sizeof(AUCTION_BID_LIST_REQ) == aw::kListReqSize);
static_assert(sizeof(AUCTION_SELL_RSP) == aw::kAnswerSize && sizeof(AUCTION_BID_RSP) == aw::kAnswerSize);
// The offsets the supports read and write, against the protocol's records.
static_assert(offsetof(AUCTION_OBJ_PRO, auction_guid) == aw::kObjGuid && offsetof(AUCTION_OBJ_PRO, owner_name) == aw::kObjOwner &&
              offsetof(AUCTION_OBJ_PRO, min_auction_price) == aw::kObjMinPrice &&
              offsetof(AUCTION_OBJ_PRO, auction_price) == aw::kObjPrice &&
              offsetof(AUCTION_OBJ_PRO, max_bid_price) == aw::kObjMaxBid &&
              offsetof(AUCTION_OBJ_PRO, max_bid_actor_name) == aw::kObjBidder && offsetof(AUCTION_OBJ_PRO, item) == aw::kObjItem);
// The offsets follow each other without padding: the hour's byte at 21, a price at 22, the next at
// 22 + 8 = 30, then 30 + 8 = 38. An eight-byte price at 22 needs packed records, so a changed
// packing fails here.
static_assert(offsetof(AUCTION_SELL_REQ, auction_last_hour) == 21 && offsetof(AUCTION_SELL_REQ, sell_price) == 22 &&
              offsetof(AUCTION_SELL_REQ, min_bid_price) == 30 && offsetof(AUCTION_SELL_REQ, num_per_item) == 38 &&
              offsetof(AUCTION_SELL_REQ, sell_item_num) == 42);
static_assert(offsetof(AUCTION_BID_REQ, auction_obj_guid) == 8 && offsetof(AUCTION_BID_REQ, bid_price) == 16);
static_assert(offsetof(AUCTION_BID_LIST_REQ, sort_type) == 8 && offsetof(AUCTION_BID_LIST_REQ, is_asc) == 12 &&
              offsetof(AUCTION_SELF_BID_REQ, start_idx) == 13);
static_assert(offsetof(AUCTION_QUERY_REQ, filter_arr_num) == 12 && offsetof(AUCTION_QUERY_REQ, filter_arr) == aw::kFilterAt &&
              offsetof(AUCTION_QUERY_REQ, is_asc) == aw::kQueryAsc && offsetof(AUCTION_QUERY_REQ, sort_type) == aw::kQuerySort);
static_assert(offsetof(AUCTION_QUERY_FILTER_CATEGORY, category_arr_num) == 0 &&
              offsetof(AUCTION_QUERY_FILTER_CATEGORY, category_arr) == 1 && offsetof(AUCTION_QUERY_FILTER_COLOR, min_color) == 0);
static_assert(offsetof(AUCTION_SELL_RSP, auction_obj) == aw::kSellRspObj && offsetof(AUCTION_BID_RSP, auction_obj) == aw::kBidRspObj);
static_assert(offsetof(AUCTION_QUERY_RSP, total_auction_num) == 4 && offsetof(AUCTION_QUERY_RSP, auction_arr_num) == 12 &&
              offsetof(AUCTION_QUERY_RSP, auction_obj_arr) == aw::kPageAt);
// The search, bid list and own-bid answers must all keep their count at 12 and their objects from
// kPageAt, so none of the three layouts can move alone.
static_assert(offsetof(AUCTION_BID_LIST_RSP, total_bid_count) == 4 && offsetof(AUCTION_BID_LIST_RSP, bid_obj_count) == 12 &&
              offsetof(AUCTION_BID_LIST_RSP, bid_obj_list) == aw::kPageAt &&
              offsetof(AUCTION_SELF_BID_RSP, self_bid_count) == 12 && offsetof(AUCTION_SELF_BID_RSP, self_bid_list) == aw::kPageAt);
// kReqItemAt counts from the start of the whole request, so the offset of req_data is added to the
// array's offset within its own record.
static_assert(offsetof(PITCH_REQ_PKG_DATA, req_data) + offsetof(PITCH_REQ_BEGIN, item_array) == pw::kReqItemAt &&
              offsetof(PITCH_ITEM, item_price) == 10 && offsetof(PITCH_REQ_BUY, pitcher) == 0 &&
              offsetof(PITCH_REQ_BUY, item_pos) == 8);
static_assert(offsetof(PITCH_RSP_SUCC_PEEK, items) == pw::kGoodsCount && offsetof(PITCH_PANEL_ITEM, item_slot) == pw::kGoodsSlot &&
              offsetof(PITCH_PANEL_ITEM, item_price) == pw::kGoodsPrice);
static_assert(offsetof(PITCH_RSP_SUCC_BUY, item_tid) == 9 && offsetof(PITCH_RSP_SUCC_BUY, item_pos) == pw::kBuyPos &&
              offsetof(PITCH_RSP_SUCC_BUY, buy_time) == pw::kBuyTime);

static_assert(sizeof(PITCH_RSP_SUCC_SELL) == pw::kSellSize && offsetof(PITCH_RSP_SUCC_SELL, item_pos) == pw::kSellPos &&
              offsetof(PITCH_RSP_SUCC_SELL, item_price) == pw::kSellPrice &&
              offsetof(PITCH_RSP_SUCC_SELL, sell_time) == pw::kSellTime &&
              offsetof(PITCH_RSP_SUCC_SELL, tax_price) == pw::kSellTax);

// The stall refusals' texts are of category 18.
constexpr int32_t kPitchTextCategory = 18;

// The item kind a sold item's type names: types 1 and 4 are kind 1, 7 kind 12, others kind 2.
int32_t SoldItemKind(uint8_t itemType) {
  // Any type not listed, 0 included, also gives kind 2, so a kind always comes back; whether the
  // item can be made is settled by the null test after CreateItemByKind.
  if (itemType == 1 || itemType == 4) return 1;
  return itemType == 7 ? 12 : 2;
}

// The position is passed on as given, so the caller must already have made it count from 1.
void FirePitchItemChanged(int32_t position, int32_t count, const std::string& text) {
  GeFireScriptEvent("PitchItemChanged", position, count, text);
}

// The owner's notice of a sale from his stall: the sale line with the buyer's link, the sum and
// the tax, then "PitchItemChanged" with the place (from 1), the count and the line. Nothing
// without the item manager, the buyer's record, the item of its kind or for a place past 17.
void ShowPitchSaleNotice(const NetMsgBody& sale) {
  ZQItemManager* items = GetItemManager();
  const GeBaseInfoData* buyer = FindBaseInfoData(sale.U64(pw::kSellBuyer));
  const uint16_t position = sale.U16(pw::kSellPos);
  // The position is unsigned, so the upper bound alone covers its range. The size test asks for
  // the full sale record, so a body cut short gives no notice instead of a line with missing
  // values.
  if (!items || !buyer || !sale.Has(0, pw::kSellSize) || position >= pw::kPlaces) return;
  // The item is made only to get its name for the line, and it is taken out again below under the
  // same kPitchSaleItem tag.
  ZQItem* item = items->CreateItemByKind(SoldItemKind(sale.U8(pw::kSellItemType)), sale.I32(pw::kSellItemTid), kPitchSaleItem);
  if (!item) return;
  const uint16_t count = sale.U16(pw::kSellCount);
  const std::string text = FormatPitchSaleText(sale.U32(pw::kSellTime), buyer->GetName(), int64_t(sale.U64(pw::kSellPrice)),
                                               count, int64_t(sale.U64(pw::kSellTax)), item->GetName());
  // The line must be finished before this removal, because it takes its name from the item; the
  // pointer is not used afterwards.
  items->RemoveItem(item->GetHandle(), kPitchSaleItem);
  // The wire counts places from 0 and the scripts from 1: position 0 is reported as place 1,
  // position 17 as place 18.
  FirePitchItemChanged(int32_t(position) + 1, count, text);
}

// The stall is open: the player stands while he sells.
void StopLocalPlayer() {
  if (ManPlayer* player = GetMainPlayer()) player->GetMoveController().StopMove();
}

void On_PITCH_MSGID_RSP(const void* bytes, int length) {
  const NetMsgBody body(bytes, length);
  // The member offsets count from after the kind byte, so U64(0) of the member is bytes 1 to 8 of
  // the body. Reading them from the body itself would be off by one.
  const NetMsgBody member = body.From(1);
  if (body.Size() == 0) return;  // no kind: nothing to read as a look
  switch (body.U8(0)) {
    case pw::kRspPeek:
      // Without the item manager the look is dropped whole, before the owner is recoloured. An
      // owner who is not found only skips the colour; the goods still go to the buy support.
      if (!GetItemManager()) return;
      // The owner's character greys while looked at (its attention flag keeps it red).
      if (Man* owner = FindManById(member.U64(0))) owner->SetStallColor(0.5f, 0.5f, 0.5f, 1.0f);
      AxPitchBuySupport::Instance().OnPeek(member);
      break;
    case pw::kRspBuy: AxPitchBuySupport::Instance().OnBuy(member); break;
    // Each refusal record keeps its error code at its own offset, so the three cases cannot share
    // one read.
    case pw::kRspPeekFailed: ShowGameErrorInfoNoArgs(kPitchTextCategory, member.I32(pw::kPeekErrno)); break;
    case pw::kRspBuyFailed: ShowGameErrorInfoNoArgs(kPitchTextCategory, member.I32(pw::kBuyErrno)); break;
    case pw::kRspBeginFailed: ShowGameErrorInfoNoArgs(kPitchTextCategory, member.I32(pw::kBeginErrno)); break;
    case pw::kRspBegin: StopLocalPlayer(); break;
    case pw::kRspSold: ShowPitchSaleNotice(member); break;
    default: break;
  }
}

// The table rows hold plain function pointers, so each wrapper below turns a message body into a
// member call on the single instance, fetched anew at every call.
AxAuctionSupport& Auction() { return AxAuctionSupport::Instance(); }
void OnSell(const NetMsgBody& b) { Auction().OnSellRsp(b); }
void OnQuery(const NetMsgBody& b) { Auction().OnQueryRsp(b); }
void OnBid(const NetMsgBody& b) { Auction().OnBidRsp(b); }
void OnCancel(const NetMsgBody& b) { Auction().OnCancelRsp(b); }
void OnSelfBid(const NetMsgBody& b) { Auction().OnSelfBidNotify(b); }
void OnLostBid(const NetMsgBody& b) { Auction().OnLostBidNotify(b); }
void OnFinishBid(const NetMsgBody& b) { Auction().OnFinishBidNotify(b); }
void OnCancelBid(const NetMsgBody& b) { Auction().OnCancelBidNotify(b); }
// Two rows, payback and timeout, share this wrapper, and it does not pass on which of the two
// messages arrived.
void OnPaid(const NetMsgBody& b) { Auction().OnPaidNotify(b); }
void OnBidList(const NetMsgBody& b) { Auction().OnBidListRsp(b); }
void OnSelfBidList(const NetMsgBody& b) { Auction().OnSelfBidRsp(b); }

// The table is a template argument of BindRows and so must stay constexpr. The stated size must
// match the rows: one row too many does not compile, one too few leaves an empty entry with a null
// function.
constexpr std::array<ForwardRow, 12> kAuctionRows{{
    {NetSystem::kGameTable, aw::kSellRsp, &OnSell},
    {NetSystem::kGameTable, aw::kQueryRsp, &OnQuery},
    {NetSystem::kGameTable, aw::kBidRsp, &OnBid},
    {NetSystem::kGameTable, aw::kCancelRsp, &OnCancel},
    {NetSystem::kGameTable, aw::kSelfBidNotify, &OnSelfBid},
    {NetSystem::kGameTable, aw::kLostBidNotify, &OnLostBid},
    {NetSystem::kGameTable, aw::kFinishBidNotify, &OnFinishBid},
    {NetSystem::kGameTable, aw::kCancelBidNotify, &OnCancelBid},
    {NetSystem::kGameTable, aw::kPaybackNotify, &OnPaid},
    {NetSystem::kGameTable, aw::kTimeoutNotify, &OnPaid},
    {NetSystem::kGameTable, aw::kBidListRsp, &OnBidList},
    {NetSystem::kGameTable, aw::kSelfBidRsp, &OnSelfBidList},
}};

void ShowAuctionCode(int32_t code) { ShowGameErrorInfoNoArgs(kGameErrorGlobe, code); }
// An argument is passed as a list of one with count 1; a null argument becomes a null list with
// count 0. The list lives on the stack and is valid only during the call.
void ShowAuctionKey(const char* key, const char* argument) {
  const char* args[1] = {argument};
  ShowGameErrorInfoByKey(kGameErrorGlobe, key, argument ? args : nullptr, argument ? 1 : 0);
}

}  // namespace

void BindAuctionPitchHandlers(NetSystem& net) {
  BindRows<kAuctionRows, RunForwardRow>(net);
  net.BindHandler(NetSystem::kGameTable, pw::kRsp, &On_PITCH_MSGID_RSP);
  // The auction support shows its texts through these two pointers, one for numeric codes and one
  // for text keys, so both are set here together with the message rows.
  AxAuctionSupport::GameTexts texts;
  texts.byCode = &ShowAuctionCode;
  texts.byKey = &ShowAuctionKey;
  AxAuctionSupport::SetGameTexts(texts);
}
