/*
 * Turns script calls into auction requests and server answers into three lists, events and game
 * texts. A request packs its arguments into a zero-filled little-endian buffer and leaves the
 * result to the answer, apart from the two refreshes, which empty their list before asking.
 * Answers and notices pass through Update, Remove or OnListPage, so that a list entry and its
 * display item in the item manager come and go together. The table rules sit in one process-wide
 * object behind the fee and bid calculations. The NPC id must be set before a request, because
 * each one carries it.
 */
#include "GameSource/ZQGameLib/items/AxAuction.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "GameSource/ZQGameLib/items/ItemPro.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "base/GeGbk.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/DateTime.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetMsgBody.h"
#include "net/NetSystem.h"

namespace aw = auction_wire;

namespace {

// ---- the rules of table 208

struct AuctionRules {
  bool loaded = false;
  int32_t fields[AxAuctionConfig::kFieldCount] = {};
  // Built by doubling the shortest duration while it does not pass the longest: 12 and 48 give 12,
  // 24, 48, while 10 and 48 give 10, 20, 40. The loop counts in 64 bits, so the doubling cannot
  // overflow when the longest is near the 32-bit limit.
  std::vector<int32_t> durations;
};

// One object shared by all AxAuctionConfig instances and by AxBidInstance::GetMinBid, built on
// first use.
AuctionRules& Rules() {
  static AuctionRules rules;
  return rules;
}

// Tries the load again on each call until it succeeds, so a caller that came before the table was
// there gets its answers later without building a new AxAuctionConfig.
const AuctionRules* LoadedRules() {
  return AxAuctionConfig::LoadRules() ? &Rules() : nullptr;
}

// price × rate / 10000, divided last: an exact share stays exact (1000 at 300 is 30, where
// price × (300 × 0.0001) is 30.000000000000004 and its ceiling 31).
double Share(const AuctionRules& r, int32_t field, double price) { return price * double(r.fields[field]) / 10000.0; }
// Not rounded; both callers apply the ceiling themselves. 1010 at a rate of 500 is 1060.5 here and
// 1061 as a bid.
double Raised(const AuctionRules& r, double price) { return price + Share(r, AxAuctionConfig::kMinRaiseRate, price); }

// ---- players and items

const GeBaseInfoData* PlayerBase() { return FindBaseInfoData(GetMainPlayerId()); }

// Ownership is decided by comparing names, since a listing record carries the names of owner and
// bidder and no player id. Without the player's base data the answer is false, so the player then
// counts as not the owner.
bool IsPlayerName(const std::string& name) {
  const GeBaseInfoData* base = PlayerBase();
  return base && base->GetName() == name;
}

// Process-wide, not part of the singleton, so Reset leaves the installed functions in place.
AxAuctionSupport::GameTexts g_texts;

void ShowCode(int32_t code) {
  if (g_texts.byCode) g_texts.byCode(code);
}
void ShowKey(const char* key, const char* argument = nullptr) {
  if (g_texts.byKey) g_texts.byKey(key, argument);
}

void FireListingEvent(const char* event, uint64_t listing) {
  GeLuaCall("FireEvent").CallStringIdType(event, AxIdType::FromValue(listing));
}

uint64_t ListingId(const NetMsgBody& record) { return record.U64(aw::kObjGuid); }

bool ReadListingItem(const NetMsgBody& record, ITEM_PRO& item) {
  uint8_t bytes[item_pro::kSize];
  record.Copy(aw::kObjItem, bytes, sizeof bytes);
  return ReadItemPro(bytes, sizeof bytes, item);
}

// The name of the listing's item through a display item built and removed at once; empty
// without the item manager. At most 255 bytes, cut on a character boundary.
std::string ListingItemName(const NetMsgBody& record, int32_t reason) {
  ZQItemManager* items = GetItemManager();
  ITEM_PRO pro{};
  if (!items || !ReadListingItem(record, pro)) return std::string();
  ZQItem* item = items->AddOrUpdateItem(pro, reason, false);
  if (!item) return std::string();
  // The text is copied into its own string before the item it was read from is removed.
  std::string name(GbkCut(item->GetName(), 255));
  items->RemoveItem(item->GetHandle(), reason);
  return name;
}

// Accepts handle 0 and a handle whose item has already gone, so callers can pass an entry's ItemId
// unchecked.
void RemoveDisplayItem(client_id_type handle) {
  ZQItemManager* items = GetItemManager();
  if (items && handle && items->Find(handle)) items->RemoveItem(handle, kAuctionListing);
}

// A script's price: a finite number within the signed 64-bit range, truncated.
bool ToPrice(double value, int64_t& out) {
  // Converting a double outside the target range is undefined behaviour, so the range is tested
  // before the cast. The upper bound is 2^63, which a double holds exactly and an int64_t does
  // not, hence >=. Negative values pass; 99.9 becomes 99.
  if (!std::isfinite(value) || value <= -9223372036854775808.0 || value >= 9223372036854775808.0) return false;
  out = int64_t(value);
  return true;
}

// A text into a fixed field: at most size - 1 bytes, cut on a character boundary.
void PutText(uint8_t* field, size_t size, const std::string& text) {
  // No terminator is written: the field must already be zero, and the byte left over by size - 1
  // then ends the text.
  const std::string_view cut = GbkCut(text, size - 1);
  std::memcpy(field, cut.data(), cut.size());
}

// The server container type of a bag kind (kinds 1..7), -1 for none.
int32_t ContainerTypeOfKind(int32_t kind) {
  // Searches the mapping backwards; when several container types share a kind, the lowest one is
  // returned.
  for (int32_t type = 0; type < 32; ++type)
    if (GeBagInfoData::KindOfContainerType(type) == kind) return type;
  return -1;
}

}  // namespace

// ---- AxBidInstance

bool AxBidInstance::IsPlayerOwner() const { return IsPlayerName(OwnerName); }
bool AxBidInstance::IsPlayerCurrentBidder() const { return IsPlayerName(CurrentBidderName); }

uint32_t AxBidInstance::GetLastingTime() const {
  const uint32_t now = DateTime::Now().GetTotalSeconds();
  // The comparison comes first because both values are unsigned: subtracting past the end would
  // wrap to a huge number of seconds.
  return now < FinishedTime ? FinishedTime - now : 0;
}

double AxBidInstance::GetMinBid() const {
  // A bid equal to the base already counts as a bid: with both at 100 and a raise rate of 500 the
  // next least bid is 105, not 100.
  if (BaseBid > CurrentBid) return BaseBid;
  const AuctionRules* rules = LoadedRules();
  const double raised = rules ? std::ceil(Raised(*rules, CurrentBid)) : 0.0;
  // With a current bid of 1000 and a rate of 500 the raise gives 1050; a buyout of 1020 lowers
  // that to 1020, and a buyout of 0 sets no limit.
  return FixedPrice > 0.0 && raised > FixedPrice ? FixedPrice : raised;
}

// ---- AxAuctionConfig

AxAuctionConfig::AxAuctionConfig() { LoadRules(); }

bool AxAuctionConfig::LoadRules() {
  AuctionRules& rules = Rules();
  if (rules.loaded) return true;
  const AxAuctionConfigTable* table = FindStoredTable<AxAuctionConfigTable>();
  const tagRES_AUCTION_BASE* record = table ? table->GetRecord(0) : nullptr;
  // A missing table or record leaves the rules unloaded, so a later call can still succeed.
  if (!record) return false;
  // Ties the Field enum to the record: the fields are read as consecutive 32-bit values, so the
  // enumerators must keep the record's order and number.
  static_assert(sizeof(tagRES_AUCTION_BASE) == 4 * kFieldCount);
  for (int32_t i = 0; i < kFieldCount; ++i) rules.fields[i] = int32_t(GetLeU32(record->bytes.unused, size_t(4 * i)));
  rules.loaded = true;
  // A shortest duration of 0 or below would double for ever: no durations then.
  if (rules.durations.empty() && rules.fields[kShortestHours] > 0)
    for (int64_t hours = rules.fields[kShortestHours]; hours <= rules.fields[kLongestHours]; hours *= 2)
      rules.durations.push_back(int32_t(hours));
  return true;
}

// Clears the durations together with the loaded flag; the next calculation loads both again from
// the table.
void AxAuctionConfig::ResetRules() { Rules() = AuctionRules(); }

int32_t AxAuctionConfig::GetDurationTypes() const {
  const AuctionRules* r = LoadedRules();
  return r ? int32_t(r->durations.size()) : 0;
}

int32_t AxAuctionConfig::GetDuration(int32_t index) const {
  const AuctionRules* r = LoadedRules();
  // The sign is tested before the cast to size_t, which would turn -1 into a very large index.
  return r && index >= 0 && size_t(index) < r->durations.size() ? r->durations[size_t(index)] : 0;
}

double AxAuctionConfig::GetBail(double price) const {
  const AuctionRules* r = LoadedRules();
  // The deposit rounds down while the two fees round up. At a rate of 300, a price of 1010 gives
  // 30.3: a deposit of 30, but a fee of 31. The minimum is applied before rounding, so a minimum
  // of 50 gives 50 in both cases.
  return r ? std::floor(std::max(Share(*r, kBailRate, price), double(r->fields[kBailMin]))) : 0.0;
}

double AxAuctionConfig::GetDealFee(double price) const {
  const AuctionRules* r = LoadedRules();
  return r ? std::ceil(std::max(Share(*r, kDealFeeRate, price), double(r->fields[kDealFeeMin]))) : 0.0;
}

double AxAuctionConfig::GetCancelFee(double price) const {
  const AuctionRules* r = LoadedRules();
  return r ? std::ceil(std::max(Share(*r, kCancelFeeRate, price), double(r->fields[kCancelFeeMin]))) : 0.0;
}

double AxAuctionConfig::GetMinBid(double price) const {
  const AuctionRules* r = LoadedRules();
  // Just the raise on the given price; the base bid and the buyout limit are handled in
  // AxBidInstance::GetMinBid.
  return r ? std::ceil(Raised(*r, price)) : 0.0;
}

// ---- AxAuctionSupport: requests

void AxAuctionSupport::SetGameTexts(const GameTexts& texts) { g_texts = texts; }

// Needs an item that lies in a slot FromSlot can split into bag kind and index, and the main
// player's bag data. The selling list is not touched here; the entry is added by OnSellRsp.
bool AxAuctionSupport::Sell(client_id_type handle, uint32_t countPerItem, uint32_t itemCount, uint8_t hours,
                            double basePrice, double fixedPrice) {
  ZQItemManager* items = GetItemManager();
  const ZQItem* item = items ? items->Find(handle) : nullptr;
  const auto* bag = dynamic_cast<const GeBagInfoData*>(FindContainerData(GetMainPlayerId()));
  int32_t kind = 0;
  uint16_t index = 0;
  int64_t base = 0, fixed = 0;
  if (!item || !bag || !GeBagInfoData::FromSlot(item->GetSlot(), kind, index)) return false;
  if (!ToPrice(basePrice, base) || !ToPrice(fixedPrice, fixed) || !GetNetSystem()) return false;
  uint8_t b[aw::kSellReqSize] = {};
  PutLeU64(b, 0, m_npcId);
  b[8] = uint8_t(ContainerTypeOfKind(kind));
  // The 16-bit index is widened with its sign, so 0xFFFF goes out as -1 (0xFFFFFFFF) and not as
  // 65535.
  PutLeU32(b, 9, uint32_t(int32_t(int16_t(index))));
  PutLeU64(b, 13, item->GetId());
  b[21] = hours;
  // On the wire the buyout comes before the base price, the reverse of the parameter order.
  PutLeU64(b, 22, uint64_t(fixed));
  PutLeU64(b, 30, uint64_t(base));
  PutLeU32(b, 38, countPerItem);
  PutLeU32(b, 42, itemCount);
  return SendNetMessage(aw::kSellReq, b, int(sizeof b));
}

bool AxAuctionSupport::Bid(uint64_t listing, double price) {
  int64_t value = 0;
  if (!ToPrice(price, value)) return false;
  uint8_t b[aw::kBidReqSize] = {};
  PutLeU64(b, 0, m_npcId);
  PutLeU64(b, 8, listing);
  PutLeU64(b, 16, uint64_t(value));
  return SendNetMessage(aw::kBidReq, b, int(sizeof b));
}

// The entry stays listed after this request and after OnCancelRsp; OnCancelBidNotify removes it.
bool AxAuctionSupport::Cancel(uint64_t listing) {
  uint8_t b[aw::kCancelReqSize] = {};
  PutLeU64(b, 0, m_npcId);
  PutLeU64(b, 8, listing);
  return SendNetMessage(aw::kCancelReq, b, int(sizeof b));
}

bool AxAuctionSupport::BrowseSearch(const AxAuctionSearch& s) {
  if (!GetNetSystem()) return false;
  int32_t maxLevel = s.maxLevel;
  uint32_t career = 0;
  if (s.usableOnly) {
    const GeBaseInfoData* base = PlayerBase();
    if (!base) return false;
    // The player's level can lower the requested maximum but not raise it: 80 asked at level 45
    // searches up to 45.
    maxLevel = std::min(maxLevel, int32_t(base->GetLevel()));
    career = base->GetCareer();
  }
  uint8_t b[aw::kQueryReqSize] = {};
  PutLeU64(b, 0, m_npcId);
  PutLeU32(b, 8, uint32_t(s.startIndex));
  uint8_t count = 0;
  // Claims the next filter slot, writes its type byte and returns its 64 data bytes. The first
  // slot starts at 13, the second at 78. At most six filters are added below, so the seven slots
  // are not exceeded and the sort bytes after them stay untouched.
  const auto add = [&](uint8_t type) -> uint8_t* {
    uint8_t* filter = b + aw::kFilterAt + aw::kFilterSize * count++;
    filter[0] = type;
    return filter + 1;
  };
  // Categories count from the front: the first unset one ends the list, and an unset first one
  // drops the whole filter. With 3, 7 and unset, the data holds the count 2, then 3 at offset 1
  // and 7 at offset 5.
  if (s.categories[0] != aw::kCategoryAny) {
    uint8_t* data = add(aw::kFilterCategory);
    uint8_t n = 0;
    for (int32_t category : s.categories) {
      if (category == aw::kCategoryAny) break;
      PutLeU32(data, 1 + 4 * size_t(n++), uint32_t(category));
    }
    data[0] = n;
  }
  if (!s.ownerName.empty()) PutText(add(aw::kFilterOwner), aw::kOwnerFilterSize, s.ownerName);
  if (!s.itemName.empty()) PutText(add(aw::kFilterName), aw::kNameFilterSize, s.itemName);
  // One bound above 0 is enough to send the filter, and the other then goes out as it is, possibly
  // 0.
  if (s.minLevel > 0 || maxLevel > 0) {
    uint8_t* data = add(aw::kFilterLevel);
    PutLeU32(data, 0, uint32_t(s.minLevel));
    PutLeU32(data, 4, uint32_t(maxLevel));
  }
  if (s.usableOnly) PutLeU32(add(aw::kFilterCareer), 0, career);
  if (s.minColor > 0) PutLeU32(add(aw::kFilterColor), 0, uint32_t(s.minColor));  // max_color 0: no bound
  // The count is complete only after the last add, so it is written here and not with the rest of
  // the head.
  b[12] = count;
  b[aw::kQueryAsc] = s.ascending;
  b[aw::kQuerySort] = s.sortType;
  return SendNetMessage(aw::kQueryReq, b, int(sizeof b));
}

bool AxAuctionSupport::SendListRequest(int id, int32_t sortType, bool ascending, uint32_t start) {
  uint8_t b[aw::kListReqSize] = {};
  PutLeU64(b, 0, m_npcId);
  // Just the low byte of the sort type survives, although the field is four bytes wide. The last
  // four of the 21 bytes stay zero.
  PutLeU32(b, 8, uint32_t(sortType) & 0xFFu);
  b[12] = ascending ? 1 : 0;
  PutLeU32(b, 13, start);
  return SendNetMessage(id, b, int(sizeof b));
}

bool AxAuctionSupport::RefreshBiddingList(int32_t sortType, bool ascending) {
  // The sort settings are kept because OnListPage asks for the later pages with them. The list has
  // to be empty before the answer arrives: OnListPage drops a page that starts below the list's
  // size, which would include the first page.
  m_biddingSort = sortType;
  m_biddingAsc = ascending ? 1 : 0;
  ClearList(List::Bidding);
  return SendListRequest(aw::kBidListReq, sortType, ascending, 0);
}

bool AxAuctionSupport::RefreshSellingList(int32_t sortType, bool ascending) {
  m_sellingSort = sortType;
  m_sellingAsc = ascending ? 1 : 0;
  ClearList(List::Selling);
  return SendListRequest(aw::kSelfBidReq, sortType, ascending, 0);
}

bool AxAuctionSupport::SellingPaidVerify(uint64_t listing) {
  const auto at = std::find_if(m_selling.begin(), m_selling.end(), [&](const AxBidInstance& e) {
    return e.InstanceId.ToValue() == listing && e.GetLastingTime() == 0;
  });
  if (at == m_selling.end()) return false;
  // The handle is copied before the erase invalidates the iterator. The event fires last, when the
  // list no longer holds the entry.
  const client_id_type item = at->ItemId;
  m_selling.erase(at);
  RemoveDisplayItem(item);
  FireListingEvent("AuctionSellingPaid", listing);
  return true;
}

// ---- lists

BidInstanceVector& AxAuctionSupport::ListOf(List list) {
  return list == List::Search ? m_search : list == List::Bidding ? m_bidding : m_selling;
}

bool IsAuctionListingClosed(const NetMsgBody& record) {
  const int64_t price = int64_t(record.U64(aw::kObjPrice));
  // With a buyout of 500, a highest bid of 500 closes the listing; with a buyout of 0 the bid has
  // no say and the state alone decides.
  return (price > 0 && int64_t(record.U64(aw::kObjMaxBid)) >= price) || record.U8(aw::kObjState) != aw::kStateSelling;
}

void AxAuctionSupport::UpdateFromRecord(AxBidInstance& entry, const NetMsgBody& record) {
  ITEM_PRO pro{};
  if (ZQItemManager* items = GetItemManager(); items && ReadListingItem(record, pro)) {
    const ZQItem* shown = entry.ItemId ? items->Find(entry.ItemId) : nullptr;
    // The display item is kept while it still shows the same item guid, so its handle stays valid
    // across bid updates. A handle that no longer finds an item is replaced as well.
    if (!shown || shown->GetId() != pro.item_guid) {
      RemoveDisplayItem(entry.ItemId);
      // Never by id: each entry owns its own display item, even when two lists show one listing.
      const ZQItem* item = items->AddOrUpdateItem(pro, kAuctionListing, false);
      entry.ItemId = item ? item->GetHandle() : 0;
    }
  }
  entry.InstanceId = AxIdType::FromValue(ListingId(record));
  entry.OwnerName = record.Text(aw::kObjOwner, aw::kNameSize);
  entry.CurrentBidderName = record.Text(aw::kObjBidder, aw::kNameSize);
  entry.BaseBid = double(int64_t(record.U64(aw::kObjMinPrice)));
  entry.FixedPrice = double(int64_t(record.U64(aw::kObjPrice)));
  entry.CurrentBid = double(int64_t(record.U64(aw::kObjMaxBid)));
  // The record gives the seconds left, and the entry keeps an end time instead, so that it counts
  // down without further messages: 3600 left at counter 10000 is stored as 13600, and at 10060
  // GetLastingTime gives 3540.
  entry.FinishedTime = DateTime::Now().GetTotalSeconds() + record.U32(aw::kObjLeftTime);
  entry.IsPaybacking = record.U8(aw::kObjState) == aw::kStateSendingMoney;
}

// Returns whether the listing is in the list afterwards. An existing entry is updated in place and
// keeps its position.
bool AxAuctionSupport::Update(List which, const NetMsgBody& record, bool addWhenAbsent) {
  BidInstanceVector& list = ListOf(which);
  const uint64_t id = ListingId(record);
  for (AxBidInstance& entry : list)
    if (entry.InstanceId.ToValue() == id) {
      UpdateFromRecord(entry, record);
      return true;
    }
  if (!addWhenAbsent) return false;
  AxBidInstance entry;
  UpdateFromRecord(entry, record);
  list.push_back(std::move(entry));
  return true;
}

bool AxAuctionSupport::Remove(List which, uint64_t listing) {
  BidInstanceVector& list = ListOf(which);
  const auto at = std::find_if(list.begin(), list.end(), [&](const AxBidInstance& e) { return e.InstanceId.ToValue() == listing; });
  if (at == list.end()) return false;
  const client_id_type item = at->ItemId;
  list.erase(at);
  RemoveDisplayItem(item);
  return true;
}

void AxAuctionSupport::ClearList(List which) {
  BidInstanceVector list;
  // The swap empties the member list first, so it no longer holds any handle while the display
  // items are being removed.
  list.swap(ListOf(which));
  for (const AxBidInstance& entry : list) RemoveDisplayItem(entry.ItemId);
}

void AxAuctionSupport::Reset() {
  ClearList(List::Search);
  ClearList(List::Bidding);
  ClearList(List::Selling);
  m_biddingSort = m_sellingSort = 0;
  m_biddingAsc = m_sellingAsc = 0;
  m_npcId = 0;
}

// ---- answers

void AxAuctionSupport::OnSellRsp(const NetMsgBody& body) {
  const int32_t ret = body.I32(0);
  if (ret != 0) return ShowCode(ret);
  const NetMsgBody record = body.From(aw::kSellRspObj);
  Update(List::Selling, record, true);
  // Each answer of a batch adds its own listing, but the event and text come once, with the last:
  // for a total of 5, the answer numbered 4. The 64-bit sum keeps the + 1 from overflowing.
  if (int64_t(body.I32(4)) == int64_t(body.I32(8)) + 1) {
    FireListingEvent("AuctionSell", ListingId(record));
    ShowKey("AUCTION_SELL_SUCCESS");
  }
}

void AxAuctionSupport::OnQueryRsp(const NetMsgBody& body) {
  const int32_t ret = body.I32(0);
  // A failed search returns before the list is cleared, so the previous results stay.
  if (ret != 0) return ShowCode(ret);
  const int32_t claimed = body.I32(12);
  // A negative claim counts as 0, which keeps it from turning into a huge unsigned number. The
  // event below still reports the claimed number, not n.
  const size_t n = body.Count(claimed > 0 ? uint64_t(claimed) : 0, aw::kPageMax, aw::kPageAt, aw::kObjSize);
  ClearList(List::Search);
  for (size_t i = 0; i < n; ++i) {
    AxBidInstance entry;
    UpdateFromRecord(entry, body.From(aw::kPageAt + aw::kObjSize * i));
    m_search.push_back(std::move(entry));
  }
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "AuctionSearchDone", body.I32(4), body.I32(8), claimed);
}

void AxAuctionSupport::OnBidRsp(const NetMsgBody& body) {
  const int32_t ret = body.I32(aw::kBidRspRet);
  if (ret != 0) {
    // The listing is gone, so its id is taken from the request guid at the head of the answer, not
    // from the listing record.
    if (ret == aw::kBidListingGone) {
      const uint64_t requested = body.U64(0);
      Remove(List::Bidding, requested);
      Remove(List::Search, requested);
    }
    GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "AuctionBidFailed", ret);
    return ShowCode(ret);
  }
  const NetMsgBody record = body.From(aw::kBidRspObj);
  if (IsAuctionListingClosed(record)) {
    Remove(List::Bidding, ListingId(record));
    Remove(List::Search, ListingId(record));
  } else {
    Update(List::Bidding, record, true);
    // The search list is one page of a server result, so a listing that is not on it is updated
    // nowhere and not added. The bidding list does take new entries.
    Update(List::Search, record, false);
  }
  GeLuaCall("FireEvent").CallString("AuctionBidSucceed");
  ShowKey("AUCTION_ACCEPTED");
}

void AxAuctionSupport::OnCancelRsp(const NetMsgBody& body) {
  const int32_t ret = body.I32(0);
  if (ret != 0) return ShowCode(ret);
  GeLuaCall("FireEvent").CallString("AuctionCancelSucceed");
  ShowKey("AUCTION_CANCELLED");
}

// The listing belongs to the player, so the selling list takes it even when absent, while the
// search page changes only if it shows it.
void AxAuctionSupport::OnSelfBidNotify(const NetMsgBody& record) {
  Update(List::Search, record, false);
  Update(List::Selling, record, true);
  FireListingEvent("AuctionSellingBidden", ListingId(record));
}

void AxAuctionSupport::OnLostBidNotify(const NetMsgBody& record) {
  const uint64_t id = ListingId(record);
  // Being outbid does not drop an open listing: it stays in the bidding list with the new highest
  // bid, and only a closed one leaves.
  if (IsAuctionListingClosed(record)) {
    Remove(List::Bidding, id);
    Remove(List::Search, id);
  } else {
    Update(List::Bidding, record, true);
    Update(List::Search, record, false);
  }
  FireListingEvent("AuctionBiddingExceed", id);
  // The temporary name lives until the end of the full expression, so the pointer is valid during
  // the call and must not be kept by the installed function.
  ShowKey("AUCTION_PRICE_EXCEEDED", ListingItemName(record, kAuctionOutbidName).c_str());
}

void AxAuctionSupport::OnFinishBidNotify(const NetMsgBody& record) {
  const uint64_t id = ListingId(record);
  Remove(List::Search, id);
  // The same notice reaches buyer and seller, and the owner's name tells them apart. The buyer's
  // entry is removed.
  if (!IsPlayerName(record.Text(aw::kObjOwner, aw::kNameSize))) {
    Remove(List::Bidding, id);
    FireListingEvent("AuctionBiddingFinished", id);
    ShowKey("AUCTION_WIN", ListingItemName(record, kAuctionFinishedName).c_str());
    return;
  }
  // The seller's entry stays after the sale, with its new state, until OnPaidNotify or
  // SellingPaidVerify removes it.
  Update(List::Selling, record, true);
  FireListingEvent("AuctionSellingFinished", id);
  ShowKey("AUCTION_SOLDOUT", ListingItemName(record, kAuctionFinishedName).c_str());
}

void AxAuctionSupport::OnCancelBidNotify(const NetMsgBody& record) {
  const uint64_t id = ListingId(record);
  Remove(List::Search, id);
  // Here both sides lose their entry, unlike a finished sale, where the seller's stays.
  if (!IsPlayerName(record.Text(aw::kObjOwner, aw::kNameSize))) {
    Remove(List::Bidding, id);
    FireListingEvent("AuctionBiddingCancelled", id);
  } else {
    Remove(List::Selling, id);
    FireListingEvent("AuctionSellingCancelled", id);
  }
}

void AxAuctionSupport::OnPaidNotify(const NetMsgBody& record) {
  Remove(List::Selling, ListingId(record));
  // Fires even when the entry had already been removed, for example by SellingPaidVerify, so
  // scripts can receive this event twice for one listing.
  FireListingEvent("AuctionSellingPaid", ListingId(record));
}

void AxAuctionSupport::OnListPage(List which, const NetMsgBody& body) {
  const int32_t ret = body.I32(0);
  if (ret != 0) return ShowCode(ret);
  BidInstanceVector& list = ListOf(which);
  const uint32_t total = body.U32(4), start = body.U32(8), count = body.U32(12);
  // The test is < and not != because skipped listings can leave the list shorter than the next
  // start: 50 received with 2 skipped leaves 48, and the page from 50 must still be accepted.
  if (start < uint32_t(list.size())) return;  // a page of the list before its refresh
  const size_t n = body.Count(count, aw::kPageMax, aw::kPageAt, aw::kObjSize);
  for (size_t i = 0; i < n; ++i) {
    const NetMsgBody record = body.From(aw::kPageAt + aw::kObjSize * i);
    if (which == List::Bidding && record.U8(aw::kObjState) != aw::kStateSelling) continue;
    AxBidInstance entry;
    UpdateFromRecord(entry, record);
    list.push_back(std::move(entry));
  }
  // The next page while the total is not reached; a page that claims no listings ends the paging
  // (asking again from the same index would never end).
  const uint64_t next = uint64_t(start) + count;
  if (count > 0 && next < total) {
    const bool bidding = which == List::Bidding;
    // Repeats the sort settings of the refresh, so that the pages continue one ordering. The done
    // event waits for the last page.
    SendListRequest(bidding ? aw::kBidListReq : aw::kSelfBidReq, bidding ? m_biddingSort : m_sellingSort,
                    (bidding ? m_biddingAsc : m_sellingAsc) != 0, uint32_t(next));
    return;
  }
  // Reports the entries actually kept, which can be fewer than the server's total.
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, which == List::Bidding ? "AuctionBiddingListDone" : "AuctionSellingListDone",
                                int32_t(list.size()));
}

void AxAuctionSupport::OnBidListRsp(const NetMsgBody& body) { OnListPage(List::Bidding, body); }
void AxAuctionSupport::OnSelfBidRsp(const NetMsgBody& body) { OnListPage(List::Selling, body); }
