// Players' stalls ("pitches"). AxPitchBuySupport keeps the stall the local player is looking at:
// its owner, its 18 places (display item and unit price each) and its purchase log, filled by
// the stall answers (13001) and told to the scripts ("PitchBuyOpen", "PitchBuyItemChanged").
// AxPitchOperation sends the stall requests (13002, PITCH_REQ_PKG_DATA, always 348 bytes).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"

class NetMsgBody;

// The wire shapes of the stall messages (packed, little-endian).
namespace pitch_wire {
inline constexpr int kRsp = 13001, kReq = 13002;
inline constexpr size_t kReqSize = 348;
enum : uint8_t { kReqBegin = 0, kReqEnd = 1, kReqPeek = 2, kReqBuy = 3 };
enum : uint8_t { kRspPeek = 0, kRspPeekFailed, kRspBuy, kRspBuyFailed, kRspBegin, kRspBeginFailed, kRspSold };
inline constexpr size_t kPlaces = 18, kNameSize = 21, kReqItemAt = 24, kReqItemSize = 18;
// PITCH_RSP_SUCC_PEEK (the answer's member, after its kind byte): the owner, the history
// (a count and 50 records of 246 bytes from 10), the goods (a count and 18 of 204 bytes).
inline constexpr size_t kHistoryMax = 50, kHistoryCount = 8, kHistoryAt = 10, kRecordSize = 246;
inline constexpr size_t kRecordBuyer = 0, kRecordTime = 32, kRecordMoney = 36, kRecordTax = 44, kRecordItem = 52;
inline constexpr size_t kGoodsCount = 12310, kGoodsAt = 12312, kGoodsSize = 204;
inline constexpr size_t kGoodsSlot = 0, kGoodsItem = 2, kGoodsPrice = 196;
inline constexpr size_t kPeekSize = kGoodsAt + kPlaces * kGoodsSize;
// PITCH_RSP_SUCC_SELL (the owner's sale notice).
inline constexpr size_t kSellBuyer = 0, kSellItemType = 8, kSellItemTid = 9, kSellPos = 13, kSellCount = 15,
                        kSellPrice = 17, kSellTime = 25, kSellTax = 29, kSellSize = 37;
// PITCH_RSP_SUCC_BUY.
inline constexpr size_t kBuyPos = 13, kBuyCount = 15, kBuyPrice = 17, kBuyTax = 25, kBuyTime = 33, kBuySize = 37;
// The member's errno of the failed kinds 1, 3 and 5.
inline constexpr size_t kPeekErrno = 8, kBuyErrno = 17, kBeginErrno = 0;
}  // namespace pitch_wire

// Item-manager reasons of the stall's display items and of the log's temporary items.
enum AxPitchItemReason : int32_t { kPitchPlaceItem = 10, kPitchSaleItem = 11, kPitchLogItem = 12 };

class AxPitchBuySupport {
public:
  static constexpr size_t kPlaces = pitch_wire::kPlaces;
  struct Place {
    client_id_type item = 0;
    int64_t price = 0;
  };

  static AxPitchBuySupport& Instance();

  uint64_t GetOwnerId() const { return m_ownerId; }
  void SetOwnerId(uint64_t id) { m_ownerId = id; }
  const std::array<Place, kPlaces>& GetPlaces() const { return m_places; }
  const std::string& GetPurchaseLog() const { return m_purchaseLog; }

  // The look at a stall (the PITCH_RSP_SUCC_PEEK member): the owner, the places, the log, then
  // "PitchBuyOpen". Nothing without the item manager.
  void OnPeek(const NetMsgBody& peek);
  // A purchase from it (PITCH_RSP_SUCC_BUY): a log line, the stack lowered or the place emptied,
  // then "PitchBuyItemChanged". Nothing without the item manager or the player's base record.
  void OnBuy(const NetMsgBody& buy);
  // Empties the places (removing their display items), the log and the owner.
  void Reset();

private:
  void ClearPlaces();

  std::array<Place, kPlaces> m_places{};
  uint64_t m_ownerId = 0;
  std::string m_purchaseLog;
};

// One log line: "[hh:mm:ss]<buyer link>花费<money>（含税<tax>）从该摊位购买了<count>个<item>。" in the
// bag's money style. Amounts below 0 show as 0.
std::string FormatPitchLogLine(uint32_t time, const std::string& buyer, int64_t money, int64_t tax, int32_t count,
                               const std::string& itemName);
// The stall owner's sale line: the log line of price × count (in 64 bits, held at the largest sum)
// and of the tax's low 32 bits taken as signed.
std::string FormatPitchSaleText(uint32_t time, const std::string& buyer, int64_t price, uint16_t count, int64_t taxPrice,
                                const std::string& itemName);

// The stall requests and the viewed stall's reads. Results: RESULT_OK 0 sent, RESULT_FAIL -1 no
// item manager or item (or refused arguments), RESULT_NET_FAIL -2 no network or not sent.
namespace AxPitchOperation {
enum : int32_t { RESULT_NET_FAIL = -2, RESULT_FAIL = -1, RESULT_OK = 0 };

// The name's first 20 bytes (cut on a character boundary); at most 18 items (the scripts'
// MaxPitchSlot), each with a price; a longer list or fewer prices are refused, nothing sent.
int32_t StartPitch(const char* name, const std::vector<client_id_type>& items, const std::vector<AxIdType>& prices);
int32_t StopPitch();
int32_t RequestPitchData(AxIdType owner);
// Count 1..65535 of the viewed stall's display item.
int32_t BuyPitchGoods(client_id_type item, int32_t count);
// The viewed stall owner's stall-attention flag on his character, while he is in view.
void AttentionPitch(bool on);
bool GetPitchAttention();
// "AxChat_StartupOneToOneChat"(owner's name, owner's id) when his base record exists.
void MessagePitchPlayer();
std::vector<client_id_type> GetAllPitchItemId();
std::vector<AxIdType> GetAllPitchItemMoney();

// What the attention functions reach in the world (characters in view); the world installs it.
struct AttentionHooks {
  // False when the character is not in view.
  bool (*set)(uint64_t owner, bool on) = nullptr;
  bool (*get)(uint64_t owner, bool& on) = nullptr;
};
void SetAttentionHooks(const AttentionHooks& hooks);
}  // namespace AxPitchOperation
