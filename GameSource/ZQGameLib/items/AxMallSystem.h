// The mall: its two tables come from the server as one small zip archive (a digest, then the
// archive) or from the web cache, become the scripts' commodity records with their current
// prices, and the buy, present, history and sign-in requests go out from here.
//
// The archive holds "res_store_commodity.rbin" (table 254) and "res_store_multi_price.rbin"
// (table 255); it is checked by its MD5 digest before anything is read, read in memory, and
// written to the "HTTPCache" folder (kMallCacheFileName) for the next session.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/tables/AxActivityMallTables.h"
#include "engine/util/DateTime.h"
#include "engine/util/TSingleton.h"
#include "zqproto.h"

// Message ids and bodies of the store requests and answers.
namespace mall_msg {
inline constexpr int kResVersionRsp = 14951;  // md5_sum[16]
inline constexpr int kResPullReq = 14952;     // _reserved i32
inline constexpr int kResPullRsp = 14953;     // md5_sum[16], file_size i32, res_file[10240]
inline constexpr int kBuyLimitReq = 14954;    // _reserved i32
inline constexpr int kBuyLimitRsp = 14955;    // record_num i32, 64 records
inline constexpr int kBuyReq = 14956;         // commodity_id, item_id, price, cmdt_count (i32)
inline constexpr int kPresentReq = 14958;     // the four above, receiver_rid u64
inline constexpr int kSingleBuyLimitSync = 14960;  // one record
inline constexpr int kSignInfoReq = 14961;    // _reserved u8
inline constexpr int kSignReq = 14963;        // _reserved u8

inline constexpr size_t kDigestSize = 16;
inline constexpr size_t kPullFileSizeAt = 16;
inline constexpr size_t kPullFileAt = 20;
inline constexpr int32_t kMaxArchiveSize = 10240;
inline constexpr size_t kPullRspSize = kPullFileAt + kMaxArchiveSize;
inline constexpr size_t kBuyReqSize = 16;
inline constexpr size_t kPresentReqSize = 24;
// STORE_BUY_LIMIT_RECORD: 28 bytes; STORE_BUY_LIMIT_RSP: count, then 64 of them.
inline constexpr size_t kLimitRecordSize = 28;
inline constexpr size_t kLimitRecordCapacity = 64;
inline constexpr size_t kLimitRecordsAt = 4;
}  // namespace mall_msg

// The fixed name of the cached archive in the "HTTPCache" folder.
inline constexpr const char kMallCacheFileName[] = "9b0c2e5d7f41a3866c1d4e2f0a5b7c93";
inline constexpr const char kMallCommodityMember[] = "res_store_commodity.rbin";
inline constexpr const char kMallMultiPriceMember[] = "res_store_multi_price.rbin";
// An archive member that inflates beyond this is refused.
inline constexpr int64_t kMallMaxMemberSize = 1 << 20;

// A commodity as the mall panel's scripts see it.
struct AxMallCommodity {
  int32_t commodityId = 0;
  int32_t iItemTypeId = 0;
  int32_t itemClientId = 0;  // the handle of its display item (0: none)
  std::string commodityName;
  bool isMultiPrice = false;
  bool isPresentable = false;
  bool isAvatar = false;
  int32_t minBuyLevel = 0;
  int32_t maxBuyLevel = 0;
  int32_t groupId = 0;
  int32_t priceType = 0;
  bool isSelling = false;
  uint32_t startSellingTick = 0;
  uint32_t stopSellingTick = 0;
  double originalPriceAmount = 0;
  double discountedPriceAmount = 0;
  bool isDiscounted = false;
  uint32_t discountStartTick = 0;
  uint32_t discountExpireTick = 0;
  uint8_t limitSellType = 0;
  int32_t limitSellAmount = 0;
  std::string firstCategory;
  int32_t containerState = 0;

  static constexpr int32_t kHidden = 25;  // the state of a commodity the player may not buy

  // Removes the display item (reason 2) when the handle is above 0, then empties the record.
  void Release();
  // Hidden commodities go last; all others are equivalent.
  bool operator<(const AxMallCommodity& other) const {
    return other.containerState == kHidden && containerState != kHidden;
  }
};

using AxMallRow = tagRES_STORE_COMMODITY;

// The commodity list of a category as the scripts get it; isValid is false until the mall's
// tables are there.
struct AxMallCommodityVec {
  AxMallCommodityVec() = default;
  explicit AxMallCommodityVec(bool valid) : isValid(valid) {}
  std::vector<AxMallCommodity> items;
  bool isValid = false;
};

class AxMallSystem : public Singleton<AxMallSystem> {
public:
  AxMallSystem();
  ~AxMallSystem() override;
  static AxMallSystem* Instance() { return &Get(); }

  // ---- the tables
  // A version announcement: true when the tables of the digest are loaded (already, or now from
  // the cache).
  bool OnResVersion(const uint8_t* digest);
  // Loads the two tables from an archive of 1..10240 bytes whose MD5 is digest; the archive is
  // then cached and "MallConfigReady" fired. A refused archive (size, digest) changes nothing
  // but the pull flag; a broken member leaves that table empty and the mall not loaded.
  bool LoadPriceTables(const uint8_t* digest, int32_t size, const uint8_t* bytes);
  // The cached archive, when its MD5 is digest, loaded.
  bool CheckCachedTable(const uint8_t* digest);
  // Asks for the history when it is stale; true when the tables are loaded, else asks for the
  // archive once.
  bool IsReady();
  // True when the history is fresh, else asks for it.
  bool EnsureLimitedBoughtCountReady();
  bool IsHistoryFresh() const;

  // ---- the history (the server's answers)
  // STORE_BUY_LIMIT_RSP: the history replaced, "MallLimitedBuyHistoryRefreshed".
  void OnBuyLimitRsp(const uint8_t* body, size_t length);
  // One STORE_BUY_LIMIT_RECORD replaced, "MallLimitedBuySingleRefreshed"(commodity id).
  void OnSingleBuyLimitSync(const uint8_t* body, size_t length);
  int32_t GetLimitedBoughtCount(int32_t commodityId, int32_t itemId, int32_t limitSellType) const;

  // ---- prices and requests
  // -1 when not ready or the commodity is unknown.
  int32_t GetCurrentPrice(int32_t commodityId, int32_t itemId);
  // Sends 14956; nothing while the price is unknown.
  bool Buy(int32_t commodityId, int32_t count);
  // Sends 14958 to the friend of that name; nothing while the price is unknown.
  bool Present(int32_t commodityId, int32_t count, const char* friendName);
  double BatchBuyMaxCount(int64_t extra, int64_t unitPrice, int32_t priceType) const;
  bool RequestSignInfo();
  bool SendSignIn();

  // ---- commodities
  bool BuildCommodity(const AxMallRow& row, AxMallCommodity& out, const std::string& category) const;
  // The same for a player's level and a moment that a whole list shares.
  bool BuildCommodityAt(const AxMallRow& row, AxMallCommodity& out, const std::string& category, int32_t level,
                        const DateTime& now) const;
  // The listable rows of the category and limit filter (0 unlimited, 1 limited, other both).
  size_t SelectCommodities(std::vector<const AxMallRow*>& out, const std::string& category, int32_t limitFilter) const;
  // Exact names, then whole keyword items, then names containing the text.
  static size_t SearchCommodities(std::vector<const AxMallRow*>& rows, const std::string& text);
  AxMallCommodity GetSingleCommodity(int32_t commodityId);

  // ---- lists (AxMallLists.cpp)
  // BLACKLIST_SYNC: the block list becomes the first id_num ids, at most 11.
  void OnBlacklist(const uint8_t* body, size_t length);
  // Appends the names of the listed commodities on sale now that match the pinyin query, each
  // name once, best first; nothing before the tables are loaded.
  void SearchCommodityNames(const std::string& query, std::vector<std::string>& out) const;
  // The commodities of a category (empty: all) and limit kind (0 unlimited, 1 limited, other
  // both), sorted for the player's level, reduced to a keyword when one is given.
  void GetCommodities(AxMallCommodityVec& out, const std::string& category, int32_t limitKind,
                      const std::string& keyword, bool byLevelOnly);
  // A row's place in a list for a level: eligibility, then the ranks of its three level ranges
  // (all 0 when the list goes by level only), then its sort order.
  struct SortKey {
    const AxMallRow* row;
    bool eligible;
    int64_t ranks[3];
  };
  static SortKey KeyOf(const AxMallRow& row, int32_t level, bool bands);
  static bool KeyBefore(const SortKey& a, const SortKey& b);
  // Eligible rows first, then by sort order.
  bool OrderByLevel(const AxMallRow& a, const AxMallRow& b) const;
  // Eligible rows first, then by the ranks of the three level ranges, then by sort order.
  bool OrderByLevelAndBands(const AxMallRow& a, const AxMallRow& b) const;
  static int64_t RangeRank(int32_t low, int32_t high, int32_t level);
  static bool IsLevelEligible(const AxMallRow& row, int32_t level);
  // The main player's level, 0 without one.
  static int32_t PlayerLevel();

  // ---- state
  bool IsLoaded() const { return m_loaded; }
  bool IsPullRequested() const { return m_pullRequested; }
  const uint8_t* GetDigest() const { return m_digest; }
  const AxMallCommodityTable& GetCommodityTable() const { return *m_commodities; }
  const AxMallMultiPriceTable& GetMultiPriceTable() const { return *m_multiPrices; }
  // The tables themselves, for loading outside an archive (the caller keeps the images).
  AxMallCommodityTable& CommodityTable() { return *m_commodities; }
  AxMallMultiPriceTable& MultiPriceTable() { return *m_multiPrices; }
  const std::map<int32_t, STORE_BUY_LIMIT_RECORD>& GetHistory() const { return m_history; }
  std::set<int32_t>& Withdrawn() { return m_withdrawn; }
  const std::set<int32_t>& Withdrawn() const { return m_withdrawn; }
  bool IsWithdrawn(int32_t commodityId) const { return m_withdrawn.count(commodityId) != 0; }
  // Forgets the session: history, withdrawn set and the pull flag.
  void ResetSession();

  // A date (yyyymmdd) and time (hhmm) pair; 0 unless both are above 0.
  static DateTime PairTime(int32_t date, int32_t time);

private:
  // Reads one member into its buffer and loads the table; false leaves the table empty.
  bool LoadMember(const uint8_t* archive, int32_t size, const char* member, GeDataTableBase& table,
                  std::vector<uint8_t>& buffer);
  void WriteCache(const uint8_t* bytes, int32_t size) const;

  uint64_t m_historyTime = 0;
  uint64_t m_historyOwner = 0;
  std::map<int32_t, STORE_BUY_LIMIT_RECORD> m_history;
  std::set<int32_t> m_withdrawn;
  bool m_pullRequested = false;
  bool m_loaded = false;
  uint8_t m_digest[16] = {};
  std::unique_ptr<AxMallCommodityTable> m_commodities;
  std::unique_ptr<AxMallMultiPriceTable> m_multiPrices;
  std::vector<uint8_t> m_commodityBuffer;
  std::vector<uint8_t> m_multiPriceBuffer;
};

// Natives of the mall panel's lists (AxMallLists.cpp). "AxPinyinSearchMallCommodities": the names
// matching the query, best first; a null query gives an empty list without a search.
std::vector<std::string> AxPinyinSearchMallCommodities(const char* query);
// "AxGetMallCommodities": the category list of AxMallSystem::GetCommodities; a null category or
// keyword counts as empty.
AxMallCommodityVec AxGetMallCommodities(const char* category, int32_t limitKind, const char* keyword, bool byLevelOnly);
