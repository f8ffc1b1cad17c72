// The auction house's client side: a listing as the panel sees it (AxBidInstance), the rules of
// table 208 (AxAuctionConfig: deposit, fees, least bid, offered durations) and AxAuctionSupport,
// which sends the sell, bid, cancel, search and list requests on behalf of the auction NPC and
// keeps the last search page, the player's bids and the player's sales current from the
// server's answers, telling the scripts through events and game texts.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/util/TSingleton.h"

class NetMsgBody;

// The wire shapes of the auction messages (packed, little-endian).
namespace auction_wire {
enum : int {
  kSellReq = 16401, kSellRsp = 16402, kQueryReq = 16403, kQueryRsp = 16404, kBidReq = 16407, kBidRsp = 16408,
  kCancelReq = 16409, kCancelRsp = 16410, kSelfBidNotify = 16411, kLostBidNotify = 16412, kFinishBidNotify = 16413,
  kCancelBidNotify = 16414, kBidListReq = 16415, kBidListRsp = 16416, kSelfBidReq = 16417, kSelfBidRsp = 16418,
  kPaybackNotify = 16419, kTimeoutNotify = 16420,
};
inline constexpr size_t kSellReqSize = 46, kBidReqSize = 24, kCancelReqSize = 16, kQueryReqSize = 470,
                        kListReqSize = 21;
// AUCTION_OBJ_PRO, one listing.
inline constexpr size_t kObjSize = 295;
inline constexpr size_t kObjGuid = 0, kObjState = 8, kObjOwner = 9, kObjLeftTime = 41, kObjMinPrice = 45,
                        kObjPrice = 53, kObjMaxBid = 61, kObjBidder = 69, kObjItem = 101, kNameSize = 32;
// The search and list answers: ret, total, start, count, then 50 listings from 16.
inline constexpr size_t kPageMax = 50, kPageAt = 16, kPageSize = kPageAt + kPageMax * kObjSize;
// AUCTION_SELL_RSP: ret, total_sell_num, curr_sell_num, the listing. AUCTION_BID_RSP:
// req_auction_guid, ret, the listing.
inline constexpr size_t kSellRspObj = 12, kBidRspRet = 8, kBidRspObj = 12, kAnswerSize = 307;
// AUCTION_QUERY_REQ's filters: a type byte and 64 data bytes each, from 13.
inline constexpr size_t kFilterMax = 7, kFilterAt = 13, kFilterSize = 65, kQueryAsc = 468, kQuerySort = 469;
inline constexpr size_t kOwnerFilterSize = 32, kNameFilterSize = 64;
enum : uint8_t { kFilterCategory = 1, kFilterOwner, kFilterName, kFilterLevel, kFilterCareer, kFilterColor };
enum : uint8_t { kStateSelling = 1, kStateSendingMoney = 2, kStateCanceling = 3 };
// A category argument that sets nothing.
inline constexpr int32_t kCategoryAny = 0x0FFFFFFF;
// A bid on a listing that is gone.
inline constexpr int32_t kBidListingGone = -7804006;
}  // namespace auction_wire

// Item-manager reasons of the listings' display items and of the names in texts.
enum AxAuctionItemReason : int32_t { kAuctionOutbidName = 28, kAuctionFinishedName = 29, kAuctionListing = 30 };

// One listing as the client keeps it.
struct AxBidInstance {
  AxIdType InstanceId;
  std::string OwnerName;
  std::string CurrentBidderName;
  uint32_t FinishedTime = 0;  // seconds counter at which the listing ends
  double BaseBid = 0.0;
  double CurrentBid = 0.0;
  double FixedPrice = 0.0;    // 0: no buyout
  client_id_type ItemId = 0;  // the display item, 0 for none
  bool IsPaybacking = false;  // waiting for the delayed payment

  bool IsPlayerOwner() const;
  bool IsPlayerCurrentBidder() const;
  // Seconds left by the seconds counter; 0 once it has reached FinishedTime.
  uint32_t GetLastingTime() const;
  // BaseBid while nobody has bid above it, else the current bid raised by the least raise,
  // limited to the buyout price; 0 without the rules.
  double GetMinBid() const;
};
using BidInstanceVector = std::vector<AxBidInstance>;

// A view of the first record of table 208; the record and the offered durations are loaded
// process-wide by the first construction that finds the table. Every answer is 0 while nothing
// is loaded.
class AxAuctionConfig {
public:
  enum Field : int32_t {
    kShortestHours, kLongestHours, kBailRate, kBailMin, kDealFeeRate, kDealFeeMin, kCancelFeeRate, kCancelFeeMin,
    kMinRaiseRate, kFieldCount
  };
  static constexpr int32_t kTableId = 208;

  AxAuctionConfig();

  int32_t GetDurationTypes() const;
  // The offered duration in hours at the index; 0 outside the list.
  int32_t GetDuration(int32_t index) const;
  double GetBail(double price) const;
  double GetDealFee(double price) const;
  double GetCancelFee(double price) const;
  double GetMinBid(double price) const;

  // Loads the rules when they are not loaded and the table exists; true when loaded.
  static bool LoadRules();
  // Forgets the rules (tests and a new session's tables).
  static void ResetRules();
};

// The search arguments of "AxAuctionBrowseSearch", in its order.
struct AxAuctionSearch {
  int32_t categories[3] = {auction_wire::kCategoryAny, auction_wire::kCategoryAny, auction_wire::kCategoryAny};
  std::string ownerName;
  std::string itemName;
  int32_t minLevel = 0;
  int32_t maxLevel = 0;
  bool usableOnly = false;
  int32_t minColor = 0;
  int32_t startIndex = 0;
  uint8_t sortType = 0;
  uint8_t ascending = 0;
};

class AxAuctionSupport : public Singleton<AxAuctionSupport> {
public:
  // How the answers show their game texts: a server code, or a text key with an optional first
  // argument (category -1). The handlers install them; unset, nothing shows.
  struct GameTexts {
    void (*byCode)(int32_t code) = nullptr;
    void (*byKey)(const char* key, const char* argument) = nullptr;
  };
  static void SetGameTexts(const GameTexts& texts);

  static AxAuctionSupport& Instance() { return Get(); }

  uint64_t GetNpcId() const { return m_npcId; }
  void SetNpcId(uint64_t id) { m_npcId = id; }

  // Requests; false and nothing sent without the network system or when an argument is refused
  // (a price that is not a finite number within the 64-bit range).
  bool Sell(client_id_type item, uint32_t countPerItem, uint32_t itemCount, uint8_t hours, double basePrice,
            double fixedPrice);
  bool Bid(uint64_t listing, double price);
  bool Cancel(uint64_t listing);
  bool BrowseSearch(const AxAuctionSearch& search);
  // Keep the sort settings, empty the list and ask for its first page.
  bool RefreshBiddingList(int32_t sortType, bool ascending);
  bool RefreshSellingList(int32_t sortType, bool ascending);
  // Removes the first selling entry of the id whose time has run out and fires "AuctionSellingPaid".
  bool SellingPaidVerify(uint64_t listing);

  const BidInstanceVector& GetSearchList() const { return m_search; }
  const BidInstanceVector& GetBiddingList() const { return m_bidding; }
  const BidInstanceVector& GetSellingList() const { return m_selling; }

  // The server's answers and notices, by message.
  void OnSellRsp(const NetMsgBody& body);
  void OnQueryRsp(const NetMsgBody& body);
  void OnBidRsp(const NetMsgBody& body);
  void OnCancelRsp(const NetMsgBody& body);
  void OnSelfBidNotify(const NetMsgBody& body);
  void OnLostBidNotify(const NetMsgBody& body);
  void OnFinishBidNotify(const NetMsgBody& body);
  void OnCancelBidNotify(const NetMsgBody& body);
  void OnPaidNotify(const NetMsgBody& body);  // payback (16419) and time-out (16420)
  void OnBidListRsp(const NetMsgBody& body);
  void OnSelfBidRsp(const NetMsgBody& body);

  // Empties the three lists (removing their display items), the sort settings and the NPC.
  void Reset();

private:
  enum class List { Search, Bidding, Selling };
  BidInstanceVector& ListOf(List list);
  // The entry takes the listing (and a display item of its item).
  static void UpdateFromRecord(AxBidInstance& entry, const NetMsgBody& record);
  bool Update(List list, const NetMsgBody& record, bool addWhenAbsent);
  bool Remove(List list, uint64_t listing);
  void ClearList(List list);
  bool SendListRequest(int id, int32_t sortType, bool ascending, uint32_t start);
  void OnListPage(List list, const NetMsgBody& body);

  BidInstanceVector m_search;
  BidInstanceVector m_bidding;
  BidInstanceVector m_selling;
  int32_t m_biddingSort = 0;
  int32_t m_sellingSort = 0;
  uint8_t m_biddingAsc = 0;
  uint8_t m_sellingAsc = 0;
  uint64_t m_npcId = 0;
};

// The listing's closed test: bought out (the highest bid reached a buyout above 0) or not selling.
bool IsAuctionListingClosed(const NetMsgBody& record);
