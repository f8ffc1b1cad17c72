/*
 * Turns a digest-checked archive into two in-memory tables, then answers price, list and purchase
 * questions from them. A version digest either confirms the loaded tables or leads to the cached
 * archive; while nothing is loaded, IsReady asks the server for one. Archives from both routes end
 * in LoadPriceTables, which swaps tables, buffers and digest together. The purchase history
 * arrives separately, counts for one player and one Beijing day, and feeds the limited-sale
 * prices. Lists go from SelectCommodities through sort keys to BuildCommodityAt, which creates a
 * display item that the record's holder must release.
 */
#include "GameSource/ZQGameLib/items/AxMallSystem.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <sstream>

#include "GameSource/ZQGameLib/items/ItemTables.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "base/GeFileName.h"
#include "base/GeGbk.h"
#include "engine/config/GeIniDocument.h"
#include "engine/config/PathManager.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/fs/GeFileReplace.h"
#include "engine/fs/GeZipMgr.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeLog.h"
#include "engine/util/GeLittleEndian.h"
#include "engine/util/SignedData.h"
#include "net/NetSystem.h"

namespace {

constexpr int32_t kReasonDisplay = 2;  // shop goods and the release of a display item
constexpr int32_t kReasonMount = 3;
constexpr int32_t kReasonEquip = 4;
// CreateItemByKind takes these as its first argument; BuildCommodityAt picks one from the goods
// table lookup.
constexpr int32_t kKindMount = 11, kKindShopGoods = 4, kKindShopEquip = 3;
// GetCurrentPrice reads prices[0] to prices[kMultiPrices - 1], so this must not exceed the length
// of the price array in a tagRES_MULTI_PRICE row.
constexpr int32_t kMultiPrices = 20;

bool SameDigest(const uint8_t* a, const uint8_t* b) { return std::memcmp(a, b, mall_msg::kDigestSize) == 0; }

// No separator is added between folder and name. Without a path manager or a folder the result is
// the bare file name.
std::string CachePath() {
  const char* folder = PathManager::Instance() ? PathManager::Instance()->GetFolder("HTTPCache") : "";
  return std::string(folder ? folder : "") + kMallCacheFileName;
}

// length may be at most 4, the size of the zero array: 4 serves the requests with a reserved i32,
// 1 those with a reserved u8.
bool SendZeroBody(int id, int length) {
  const uint8_t zero[4] = {};
  return SendNetMessage(id, zero, length);
}

// now is inside the pair window [start, stop] where each end counts only when set.
bool InsideWindow(const DateTime& now, const DateTime& start, const DateTime& stop) {
  // Both ends belong to the window: a moment equal to start or stop is still inside.
  if (start.GetValue() != 0 && now < start) return false;
  if (stop.GetValue() != 0 && now > stop) return false;
  return true;
}

// Unlike InsideWindow, an unset start means no discount at all, so a row with empty discount
// fields stays at its original price. An unset expiry leaves the discount open-ended.
bool DiscountWindow(const DateTime& now, const DateTime& start, const DateTime& expiry) {
  if (start.GetValue() == 0 || now < start) return false;
  return expiry.GetValue() == 0 || now <= expiry;
}

bool DiscountActive(const AxMallRow& row, const DateTime& now) {
  return DiscountWindow(now, AxMallSystem::PairTime(row.discountStartDate, row.discountStartTime),
                        AxMallSystem::PairTime(row.discountExpireDate, row.discountExpireTime));
}

// The keyword text holds text as a whole comma-delimited item at its first occurrence.
bool KeywordItem(const char* keywords, const std::string& text) {
  // An empty text would otherwise be found at 0 and match an empty keyword list.
  if (text.empty()) return false;
  const std::string all = keywords;
  const size_t at = all.find(text);
  if (at == std::string::npos) return false;
  // With "sword,red cape", the text "red cape" is found at 6 after a comma and ends at 14, the end
  // of the string, so it matches. "red" ends at 9, before a space, so it does not.
  const size_t end = at + text.size();
  return (at == 0 || all[at - 1] == ',') && (end == all.size() || all[end] == ',');
}

}  // namespace

// ---- AxMallCommodity

void AxMallCommodity::Release() {
  // Copies of a record carry the same handle, so the item must be released through one of them
  // only. The record is emptied even when there is no item manager.
  if (itemClientId > 0) {
    if (ZQItemManager* items = GetItemManager()) items->RemoveItem(uint32_t(itemClientId), kReasonDisplay);
  }
  *this = AxMallCommodity();
}

// ---- construction

AxMallSystem::AxMallSystem()
    : m_commodities(std::make_unique<AxMallCommodityTable>()), m_multiPrices(std::make_unique<AxMallMultiPriceTable>()) {}

AxMallSystem::~AxMallSystem() {
  // The tables read from the buffers: they go first.
  m_commodities.reset();
  m_multiPrices.reset();
  m_commodityBuffer.clear();
  m_multiPriceBuffer.clear();
  std::memset(m_digest, 0, sizeof m_digest);
}

// The tables, their digest and m_loaded stay, so a new session with the same digest needs no
// reload. The zero history time makes the history stale, and the next IsReady asks for it.
void AxMallSystem::ResetSession() {
  m_history.clear();
  m_withdrawn.clear();
  m_historyTime = 0;
  m_historyOwner = 0;
  m_pullRequested = false;
}

DateTime AxMallSystem::PairTime(int32_t date, int32_t time) {
  // The window tests read the value 0 as an end that is not set.
  if (date <= 0 || time <= 0) return DateTime::FromBeijingTime(0);
  // The decimal digits are split by division: a time of 1830 gives 1830 / 100 = 18 hours and 1830
  // % 100 = 30 minutes. Seconds are always 0.
  return DateTime(date / 10000, date % 10000 / 100, date % 100, time / 100, time % 100, 0);
}

// ---- loading

bool AxMallSystem::OnResVersion(const uint8_t* digest) {
  // Until the announced digest is matched the mall counts as not loaded, even though the old
  // tables are still in memory. A null digest leaves it that way.
  m_loaded = false;
  if (!digest) return false;
  if (SameDigest(digest, m_digest)) {
    m_loaded = true;
    return true;
  }
  m_loaded = CheckCachedTable(digest);
  return m_loaded;
}

// Returns false for a missing, oversized, short or non-matching file, and the caller then has to
// get the archive from the server.
bool AxMallSystem::CheckCachedTable(const uint8_t* digest) {
  if (!digest) return false;
  std::unique_ptr<GeFile> file(GeFileSystem::OpenRead(CachePath().c_str(), 0));
  if (!file) return false;
  const uint32_t size = file->GetSize();
  if (size < 1 || size > uint32_t(mall_msg::kMaxArchiveSize)) return false;
  std::vector<uint8_t> bytes(size);
  if (file->Read(bytes.data(), size) != size) return false;
  // The file is let go before loading, because LoadPriceTables ends by replacing the file at this
  // same path.
  file.reset();
  uint8_t actual[16];
  // LoadPriceTables makes the same test, but only after clearing the pull flag. Testing here first
  // keeps an outdated cache file from clearing the flag while a pull is pending.
  if (!Md5Digest(bytes.data(), bytes.size(), actual) || !SameDigest(actual, digest)) return false;
  return LoadPriceTables(digest, int32_t(size), bytes.data());
}

bool AxMallSystem::LoadMember(const uint8_t* archive, int32_t size, const char* member, GeDataTableBase& table,
                              std::vector<uint8_t>& buffer) {
  std::stringstream stream;
  const bool read = GeZipMgr::Instance()->ReadMember(archive, size, member, stream);
  const std::string bytes = read ? stream.str() : std::string();
  // The limit is on the inflated bytes: exactly 1 << 20 = 1048576 is still accepted. An empty
  // member counts as a failure.
  if (bytes.empty() || int64_t(bytes.size()) > kMallMaxMemberSize) return false;
  // The table keeps reading from this buffer after loading, so the caller must keep its storage
  // alive and unchanged as long as the table is used.
  buffer.assign(bytes.begin(), bytes.end());
  if (table.LoadFromBuffer(buffer.data(), int32_t(buffer.size()))) return true;
  table.Reload();
  return false;
}

bool AxMallSystem::LoadPriceTables(const uint8_t* digest, int32_t size, const uint8_t* bytes) {
  if (!digest || !bytes || size < 1 || size > mall_msg::kMaxArchiveSize) return false;
  // Cleared before the digest test, so that after an archive with the wrong digest IsReady can ask
  // again.
  m_pullRequested = false;
  uint8_t actual[16];
  if (!Md5Digest(bytes, size_t(size), actual) || !SameDigest(actual, digest)) return false;
  // The digest may point into the archive's message: keep a copy before the tables change.
  uint8_t wanted[16];
  std::memcpy(wanted, digest, sizeof wanted);

  // If a member fails below, this stays false while the previous tables and digest remain.
  // Announcing that previous digest again makes OnResVersion set it back to true without reading
  // anything.
  m_loaded = false;
  // Both members load into new tables; only an archive accepted whole replaces the loaded one, so
  // the stored digest always names the archive whose tables are loaded.
  auto commodities = std::make_unique<AxMallCommodityTable>();
  auto multiPrices = std::make_unique<AxMallMultiPriceTable>();
  std::vector<uint8_t> commodityBuffer, multiPriceBuffer;
  if (!LoadMember(bytes, size, kMallCommodityMember, *commodities, commodityBuffer)) return false;
  if (!LoadMember(bytes, size, kMallMultiPriceMember, *multiPrices, multiPriceBuffer)) return false;
  // The tables read from their buffers: the old tables go before their buffers do.
  m_commodities = std::move(commodities);
  m_multiPrices = std::move(multiPrices);
  // Swapping vectors exchanges their storage without moving the bytes, so the new tables' pointers
  // stay valid. The old bytes go to the locals and are freed on return, after the old tables.
  m_commodityBuffer.swap(commodityBuffer);
  m_multiPriceBuffer.swap(multiPriceBuffer);
  std::memcpy(m_digest, wanted, sizeof m_digest);
  m_loaded = true;
  // This also runs for an archive that came from the cache, which is then rewritten with the same
  // bytes.
  WriteCache(bytes, size);
  // Fired once tables, digest and m_loaded agree, so a script that calls back into the mall finds
  // it ready.
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "MallConfigReady");
  return true;
}

// Written to a temporary name beside the file, then renamed over it; a failure is ignored.
void AxMallSystem::WriteCache(const uint8_t* bytes, int32_t size) const {
  const std::string path = CachePath();
  CreatePathDirectories(path);  // the first archive of a fresh install
  WriteFileReplacing(path, bytes, uint32_t(size));
}

// ---- readiness and history

bool AxMallSystem::IsHistoryFresh() const {
  const int64_t now = DateTime::Now().GetValue();
  // The last midnight in Beijing time: 28800 seconds are the 8 hours ahead of UTC. For now =
  // 100000, (100000 + 28800) % 86400 = 42400, so the day began at 57600, which is 16:00 UTC.
  const int64_t dayStart = now - (now + 28800) % 86400;
  // The owner test makes the history stale after a change of character, even on the same day.
  return m_historyOwner == GetMainPlayerId() && int64_t(m_historyTime) > dayStart;
}

bool AxMallSystem::EnsureLimitedBoughtCountReady() {
  if (IsHistoryFresh()) return true;
  SendZeroBody(mall_msg::kBuyLimitReq, 4);
  return false;
}

bool AxMallSystem::IsReady() {
  // This request has no pending flag, so it goes out at each call while the history is stale. A
  // stale history does not make the result false.
  if (!IsHistoryFresh()) SendZeroBody(mall_msg::kBuyLimitReq, 4);
  if (m_loaded) return true;
  if (!m_pullRequested) {
    // Stays set until LoadPriceTables gets an archive of valid size or the session is reset, so
    // repeated calls from the panel send one pull.
    m_pullRequested = true;
    SendZeroBody(mall_msg::kResPullReq, 4);
  }
  return false;
}

namespace {
// p must have kLimitRecordSize = 28 readable bytes. Fields are read at their wire offsets, so the
// layout of the struct in memory does not matter.
STORE_BUY_LIMIT_RECORD ReadLimitRecord(const uint8_t* p) {
  STORE_BUY_LIMIT_RECORD r{};
  r.commidity_id = int32_t(GetLeU32(p, 0));
  r.item_id = int32_t(GetLeU32(p, 4));
  r.last_buy_time = GetLeU32(p, 8);
  r.counter_daily = int32_t(GetLeU32(p, 12));
  r.counter_weekly = int32_t(GetLeU32(p, 16));
  r.counter_monthly = int32_t(GetLeU32(p, 20));
  r.counter_bimonthly = int32_t(GetLeU32(p, 24));
  return r;
}
}  // namespace

void AxMallSystem::OnBuyLimitRsp(const uint8_t* body, size_t length) {
  // The 4 bytes of the count are also kLimitRecordsAt, so this test keeps the unsigned subtraction
  // below from wrapping.
  if (!body || length < 4) return;
  m_history.clear();
  const int32_t count = int32_t(GetLeU32(body, 0));
  const size_t whole = (length - mall_msg::kLimitRecordsAt) / mall_msg::kLimitRecordSize;
  // The smallest of the announced count, the capacity and the whole records present wins. A count
  // of 5 in a 60-byte body gives (60 - 4) / 28 = 2 records. A count of zero or less gives none.
  const size_t n = count <= 0 ? 0 : std::min({size_t(count), mall_msg::kLimitRecordCapacity, whole});
  for (size_t i = 0; i < n; ++i) {
    const STORE_BUY_LIMIT_RECORD r =
        ReadLimitRecord(body + mall_msg::kLimitRecordsAt + i * mall_msg::kLimitRecordSize);
    // If an id comes twice, the later record wins.
    m_history[r.commidity_id] = r;
  }
  // Stamped even when no record came: an empty answer means nothing was bought and is as fresh as
  // a full one.
  m_historyTime = uint64_t(DateTime::Now().GetValue());
  m_historyOwner = GetMainPlayerId();
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "MallLimitedBuyHistoryRefreshed");
}

void AxMallSystem::OnSingleBuyLimitSync(const uint8_t* body, size_t length) {
  if (!body || length < mall_msg::kLimitRecordSize) return;
  const STORE_BUY_LIMIT_RECORD r = ReadLimitRecord(body);
  // The history holds the catalogue's commodities, and at most a full answer's count of others.
  if (!m_history.count(r.commidity_id) && !m_commodities->FindRecord(r.commidity_id) &&
      m_history.size() >= mall_msg::kLimitRecordCapacity) {
    g_logZq.Write(GE_LOG_ERROR, ("SCENE_STORE_MSGID_SINGLE_BUY_LIMIT_SYNC: commodity " +
                                 std::to_string(r.commidity_id) + " is not in the catalogue and the history is full")
                                    .c_str());
    return;
  }
  // The history time is left alone, so a single record does not make a stale history fresh.
  m_history[r.commidity_id] = r;
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "MallLimitedBuySingleRefreshed", r.commidity_id);
}

int32_t AxMallSystem::GetLimitedBoughtCount(int32_t commodityId, int32_t itemId, int32_t limitSellType) const {
  const auto it = m_history.find(commodityId);
  // The record must be for the same item as well as the same commodity, otherwise nothing counts
  // as bought.
  if (it == m_history.end() || it->second.item_id != itemId) return 0;
  switch (limitSellType) {
    case 1: return it->second.counter_daily;
    case 2: return it->second.counter_weekly;
    case 3: return it->second.counter_monthly;
    case 4: return it->second.counter_bimonthly;
    default: return 0;
  }
}

// ---- prices and requests

int32_t AxMallSystem::GetCurrentPrice(int32_t commodityId, int32_t itemId) {
  if (!IsReady()) return -1;
  const AxMallRow* row = m_commodities->FindRecord(commodityId);
  if (!row || row->itemId != itemId) return -1;
  int32_t price = row->originalPrice;
  if (DiscountActive(*row, DateTime::Now())) price = row->discountedPrice;
  // The tiered price needs a limited sale, because the tier is chosen by the bought count of that
  // limit's period. Where a tier applies it replaces the discounted price too.
  if (row->multiPrice > 0 && row->limitSellType != 0) {
    const int32_t bought = GetLimitedBoughtCount(commodityId, itemId, row->limitSellType);
    const tagRES_MULTI_PRICE* prices = m_multiPrices->FindRecord(commodityId);
    if (bought > 0 && prices) {
      // Searches down from the bought count for the nearest filled tier. With 3 bought and prices
      // 10, 20, 0, the third is empty and the result is 20. Counts above 20 start at the last
      // tier. If none is filled, the price from above stands.
      for (int32_t j = std::min(bought, kMultiPrices); j >= 1; --j)
        if (prices->prices[j - 1] > 0) return prices->prices[j - 1];
    }
  }
  return price;
}

bool AxMallSystem::Buy(int32_t commodityId, int32_t count) {
  if (commodityId < 1 || count < 1) return false;
  const AxMallRow* row = m_commodities->FindRecord(commodityId);
  if (!row) return false;
  // This also makes the readiness check and may send its requests. Only a negative price stops the
  // purchase; 0 is sent as a price.
  const int32_t price = GetCurrentPrice(commodityId, row->itemId);
  if (price < 0) return false;
  uint8_t body[mall_msg::kBuyReqSize];
  PutLeU32(body, 0, uint32_t(commodityId));
  PutLeU32(body, 4, uint32_t(row->itemId));
  PutLeU32(body, 8, uint32_t(price));
  PutLeU32(body, 12, uint32_t(count));
  return SendNetMessage(mall_msg::kBuyReq, body, sizeof body);
}

bool AxMallSystem::Present(int32_t commodityId, int32_t count, const char* friendName) {
  if (commodityId < 1 || count < 1) return false;
  const AxMallRow* row = m_commodities->FindRecord(commodityId);
  if (!row) return false;
  RelationSystem* relations = GetRelationSystem();
  const RELATION_FRIEND_INFO* mate = relations ? relations->FindFriendByName(friendName) : nullptr;
  // The receiver must be in the friend list, since the request carries the actor id from that
  // entry and not the name.
  if (!mate) return false;
  const int32_t price = GetCurrentPrice(commodityId, row->itemId);
  if (price < 0) return false;
  uint8_t body[mall_msg::kPresentReqSize];
  PutLeU32(body, 0, uint32_t(commodityId));
  PutLeU32(body, 4, uint32_t(row->itemId));
  PutLeU32(body, 8, uint32_t(price));
  PutLeU32(body, 12, uint32_t(count));
  // The first 16 bytes are laid out as in Buy; the receiver's id takes the last 8 of the 24.
  PutLeU64(body, 16, mate->entry.actor_id);
  return SendNetMessage(mall_msg::kPresentReq, body, sizeof body);
}

double AxMallSystem::BatchBuyMaxCount(int64_t extra, int64_t unitPrice, int32_t priceType) const {
  const GeMainPlayerData* data = FindMainPlayerData(GetMainPlayerId());
  if (!data) return 0;
  int64_t money = 0, divisor = 0;
  if (priceType == 2) {
    // Money of kind 3 tops up kind 2 only without an extra cost. With 100 and 50 held and a unit
    // price of 30, extra 0 gives 150 / 30 = 5, while extra 10 gives 100 / 40 = 2.
    money = data->GetMoney(2) + (extra <= 0 ? data->GetMoney(3) : 0);
    divisor = unitPrice + extra;
  } else if (priceType == 3) {
    if (extra > 0) return 0;
    money = data->GetMoney(3);
    divisor = unitPrice;
  } else {
    return 0;
  }
  if (divisor == 0) return 0;
  // The division is done in integers, so a part of a unit is dropped before the conversion to
  // double.
  return double(money / divisor);
}

bool AxMallSystem::RequestSignInfo() { return SendZeroBody(mall_msg::kSignInfoReq, 1); }
bool AxMallSystem::SendSignIn() { return SendZeroBody(mall_msg::kSignReq, 1); }

// ---- commodities

int32_t AxMallSystem::PlayerLevel() {
  const GeBaseInfoData* base = FindBaseInfoData(GetMainPlayerId());
  return base ? int32_t(base->GetLevel()) : 0;
}

bool AxMallSystem::IsLevelEligible(const AxMallRow& row, int32_t level) {
  // A limit of 0 means none on that side; the limits themselves are eligible levels.
  if (row.minLevel != 0 && level < row.minLevel) return false;
  if (row.maxLevel != 0 && level > row.maxLevel) return false;
  return true;
}

int64_t AxMallSystem::RangeRank(int32_t low, int32_t high, int32_t level) {
  // In 64 bits: the archive's ranges may hold any 32-bit value.
  const int64_t l = low, h = high, v = level;
  // An unused range ranks 0, and a level outside a range ranks below 0, so in a sort the unused
  // range comes before the missed one.
  if (l == 0 && h == 0) return 0;
  if (v < l) return v - l;
  // For the range 10 to 20, level 12 ranks 256 - 2 = 254, level 5 ranks -5 and level 25 also ranks
  // -5. Of two ranges holding the level, the one that starts closer below it ranks higher.
  if (v <= h) return 256 - (v - l);
  return h - v;
}

bool AxMallSystem::BuildCommodity(const AxMallRow& row, AxMallCommodity& out, const std::string& category) const {
  return BuildCommodityAt(row, out, category, PlayerLevel(), DateTime::Now());
}

// On success out owns a new display item through itemClientId. On failure no field has been
// filled, and an item that out held before is already released.
bool AxMallSystem::BuildCommodityAt(const AxMallRow& row, AxMallCommodity& out, const std::string& category,
                                    int32_t level, const DateTime& now) const {
  if (out.itemClientId > 0) out.Release();  // every other field is written below
  const DateTime sellStart = PairTime(row.sellStartDate, row.sellStartTime);
  const DateTime sellStop = PairTime(row.sellStopDate, row.sellStopTime);
  const DateTime discountStart = PairTime(row.discountStartDate, row.discountStartTime);
  const DateTime discountExpiry = PairTime(row.discountExpireDate, row.discountExpireTime);
  const bool selling = InsideWindow(now, sellStart, sellStop);
  const bool discounted = DiscountWindow(now, discountStart, discountExpiry);

  // Slot 0 serves when no category is given or none matches. The slot chosen here supplies both
  // firstCategory and the container state.
  int32_t t = 0;
  if (!category.empty()) {
    for (int32_t i = 0; i < 5; ++i) {
      if (category == GeDataTableBase::TextAt(row.categories[i].name)) {
        t = i;
        break;
      }
    }
  }

  bool visible = IsLevelEligible(row, level);
  if (visible) {
    // Rows without ranges keep the eligibility result; otherwise one range with a positive rank is
    // enough. At level 25, ranges 1 to 10 and 20 to 30 rank -15 and 251, so the second makes the
    // row visible.
    for (const tagRES_STORE_LEVEL_RANGE& range : row.levelRanges) {
      if (range.low == 0 && range.high == 0) continue;
      const int64_t rank = RangeRank(range.low, range.high, level);
      if (rank > 0) {
        visible = true;
        break;
      }
      visible = false;
    }
  }

  ZQItemManager* items = GetItemManager();
  if (!items) return false;
  ZQItem* item = nullptr;
  if (item_tables::FindGoodsEntry(row.itemId)) {
    item = IsMountGoodsOfTable(row.itemId) ? items->CreateItemByKind(kKindMount, row.itemId, kReasonMount)
                                           : items->CreateItemByKind(kKindShopGoods, row.itemId, kReasonDisplay);
  } else {
    item = items->CreateItemByKind(kKindShopEquip, row.itemId, kReasonEquip);
  }
  if (!item) return false;

  out.commodityId = row.id;
  out.iItemTypeId = row.itemId;
  out.itemClientId = int32_t(item->GetHandle());
  out.commodityName = GeDataTableBase::TextAt(row.name);
  out.isMultiPrice = row.multiPrice > 0;
  out.isPresentable = row.presentable > 0;
  out.isAvatar = row.avatar > 0;
  out.minBuyLevel = row.minLevel;
  out.maxBuyLevel = row.maxLevel;
  out.groupId = row.groupId;
  out.priceType = row.priceType;
  out.isSelling = selling;
  out.startSellingTick = sellStart.GetTotalSeconds();
  out.stopSellingTick = sellStop.GetTotalSeconds();
  out.originalPriceAmount = double(row.originalPrice);
  out.discountedPriceAmount = double(row.discountedPrice);
  out.isDiscounted = discounted;
  out.discountStartTick = discountStart.GetTotalSeconds();
  out.discountExpireTick = discountExpiry.GetTotalSeconds();
  out.limitSellType = row.limitSellType;
  out.limitSellAmount = row.limitSellAmount;
  out.firstCategory = GeDataTableBase::TextAt(row.categories[t].name);
  // Being hidden comes before a discount, and a discount before the category's own state.
  if (!visible) {
    out.containerState = AxMallCommodity::kHidden;
  } else if (discounted) {
    out.containerState = 8;
  } else {
    switch (row.categories[t].state) {
      case 1: out.containerState = 10; break;
      case 2: out.containerState = 8; break;
      case 3: out.containerState = 9; break;
      case 4: out.containerState = 11; break;
      default: out.containerState = AxMallCommodity::kHidden; break;
    }
  }
  return true;
}

// Level plays no part here, so rows the player cannot buy are included. The pointers lead into the
// commodity table and must not be kept past the next LoadPriceTables.
size_t AxMallSystem::SelectCommodities(std::vector<const AxMallRow*>& out, const std::string& category,
                                       int32_t limitFilter) const {
  out.clear();
  const DateTime now = DateTime::Now();
  for (const AxMallRow& row : *m_commodities) {
    if (IsWithdrawn(row.id) || row.onSale == 0) continue;
    if (limitFilter == 0 && row.limitSellType != 0) continue;
    if (limitFilter == 1 && row.limitSellType == 0) continue;
    if (!category.empty()) {
      bool match = false;
      for (const tagRES_STORE_CATEGORY& c : row.categories) match = match || category == GeDataTableBase::TextAt(c.name);
      if (!match) continue;
    }
    if (!InsideWindow(now, PairTime(row.sellStartDate, row.sellStartTime), PairTime(row.sellStopDate, row.sellStopTime)))
      continue;
    out.push_back(&row);
  }
  return out.size();
}

size_t AxMallSystem::SearchCommodities(std::vector<const AxMallRow*>& rows, const std::string& text) {
  // A row goes into the first group it fits, so it appears once, and the groups keep the incoming
  // order, here the level sort. Rows that fit none are dropped.
  std::vector<const AxMallRow*> exact, keyword, contains;
  for (const AxMallRow* row : rows) {
    const std::string name = GeDataTableBase::TextAt(row->name);
    if (name == text) {
      exact.push_back(row);
    } else if (KeywordItem(GeDataTableBase::TextAt(row->keywords), text)) {
      keyword.push_back(row);
    } else if (GbkFind(name, text) != std::string::npos) {
      contains.push_back(row);
    }
  }
  rows = std::move(exact);
  rows.insert(rows.end(), keyword.begin(), keyword.end());
  rows.insert(rows.end(), contains.begin(), contains.end());
  return rows.size();
}

// The result is an empty record with commodityId 0 when the mall is not ready, the id is withdrawn
// or unknown, or no display item could be made. The sale window is not a condition; isSelling
// reports it.
AxMallCommodity AxMallSystem::GetSingleCommodity(int32_t commodityId) {
  AxMallCommodity out;
  if (!IsReady() || IsWithdrawn(commodityId)) return out;
  const AxMallRow* row = m_commodities->FindRecord(commodityId);
  if (row) BuildCommodity(*row, out, std::string());
  return out;
}

AxMallSystem::SortKey AxMallSystem::KeyOf(const AxMallRow& row, int32_t level, bool bands) {
  // Without bands the ranks stay 0 and compare equal, so KeyBefore goes straight from eligibility
  // to the sort order.
  SortKey key{&row, IsLevelEligible(row, level), {0, 0, 0}};
  if (bands)
    for (int i = 0; i < 3; ++i) key.ranks[i] = RangeRank(row.levelRanges[i].low, row.levelRanges[i].high, level);
  return key;
}

// A strict ordering, as the standard sorts require: equal keys give false both ways. Higher ranks
// come first, but a lower sortOrder does. Ranks 254, 0, 0 go before 250, 256, 0, because the first
// difference decides.
bool AxMallSystem::KeyBefore(const SortKey& a, const SortKey& b) {
  if (a.eligible != b.eligible) return a.eligible;
  for (int i = 0; i < 3; ++i)
    if (a.ranks[i] != b.ranks[i]) return a.ranks[i] > b.ranks[i];
  return a.row->sortOrder < b.row->sortOrder;
}

bool AxMallSystem::OrderByLevel(const AxMallRow& a, const AxMallRow& b) const {
  // Looks up the level at each comparison; to sort a whole list, build the keys once with KeyOf.
  const int32_t level = PlayerLevel();
  return KeyBefore(KeyOf(a, level, false), KeyOf(b, level, false));
}

bool AxMallSystem::OrderByLevelAndBands(const AxMallRow& a, const AxMallRow& b) const {
  const int32_t level = PlayerLevel();
  return KeyBefore(KeyOf(a, level, true), KeyOf(b, level, true));
}
