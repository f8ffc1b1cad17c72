// The rank-list panel's 20 server boards in six tabs (kinds) of sub-lists (columns): pages of a
// board and the rank of a key are asked for; page answers (14501) are filed in pages of 14 rows,
// the player's own rank and each board's size come back from the key answers (14506), and the
// scripts hear of both through "FireEvent". Process-wide; main thread only. Kept until the
// scripts clear it.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "GameSource/ZQGameLib/systems/AxRankListRows.h"
#include "engine/util/TSingleton.h"

class NetMsgBody;

enum RankType : int32_t {
  RANK_TYPE_START = 0,
  RANK_TYPE_TTT = 0,
  RANK_TYPE_MARS = 1,
  RANK_TYPE_GUILD = 2,
  RANK_TYPE_MARSGUILD = 3,
  RANK_TYPE_MATCH = 4,
  RANK_TYPE_KOF = 5,
  RANK_TYPE_END = 6,
};
// The sub-lists of each kind and the rows of a page.
enum : int32_t {
  RANK_TTT_MAX = 6,
  RANK_MARS_MAX = 8,
  RANK_GUILD_MAX = 1,
  RANK_MARSGUILD_MAX = 5,
  RANK_MATCH_MAX = 4,
  RANK_KOF_MAX = 1,
  RANK_PAGE_NUM = 14,
};

class AxRankListSystem : public Singleton<AxRankListSystem> {
  friend class Singleton<AxRankListSystem>;

public:
  static constexpr int32_t kTabCount = 6;
  static constexpr int32_t kBoardCount = 20;
  static constexpr uint32_t kPageRows = 14;
  // The first byte of a key request's echoed bytes: whose rank was asked.
  static constexpr uint8_t kOwnRankTag = 0;
  static constexpr uint8_t kFamilyRankTag = 1;

  // The slots of a page answer and their size.
  static constexpr size_t kAnswerSlots = 100;
  static constexpr size_t kSlotBytes = 84;
  static constexpr size_t kSlotsOffset = 20;

  static AxRankListSystem& Instance();

  // The scripts' requests by kind and sub-list: a page from the 0-based start (14500), the main
  // player's own place and the player's family's place (14525). Nothing for a pair without board.
  void ReqRankData(int32_t type, int32_t subList, int32_t start);
  void ReqMyRank(int32_t type, int32_t subList);
  void ReqMyGuildRank(int32_t type, int32_t subList);

  // Nothing without the network or for a column without board (tab 0..5, column within the
  // tab's count, a board there).
  void RequestPage(uint32_t tab, int32_t column, int32_t startIndex);
  void RequestRankByKey(uint32_t tab, int32_t column, uint64_t key);
  // The family board (tab 2, column 0); the key is remembered only once it went out.
  void RequestFamilyRank(uint64_t familyKey);

  // The first tab and column showing the board; -1 and -1 when none does.
  static void FindBoard(int32_t board, int32_t& tab, int32_t& column);
  // The board of a tab and column, -1 for none.
  static int32_t BoardOf(uint32_t tab, int32_t column);

  // The stored rank (from 1) and size of the column's board; 0 for a column without board.
  int32_t GetSelfRank(uint32_t tab, int32_t column) const;
  int32_t GetTotal(uint32_t tab, int32_t column) const;

  // The board's size and the player's place on it by kind and sub-list (0 without board).
  int32_t GetRankCount(int32_t type, int32_t subList) const;
  int32_t GetMyRank(int32_t type, int32_t subList) const;

  // A row by sub-list and 0-based index over the whole list; the kind's shared default row when
  // the sub-list, the index or its page is not held.
  const AxTTTRankData& GetTTTRankData(int32_t subList, int32_t index) const;
  const AxMarsRankData& GetMarsRankData(int32_t subList, int32_t index) const;
  const AxGuildRankData& GetGuildRankData(int32_t subList, int32_t index) const;
  const AxMarsGuildRankData& GetMarsGuildRankData(int32_t subList, int32_t index) const;
  const AxStrongHoldMatchRankData& GetStrongHoldMatchRankData(int32_t subList, int32_t index) const;
  const AxKOFRankData& GetKOFRankData(int32_t subList, int32_t index) const;

  // A page answer (RANKING_DATA_RSP) of a board 0..19 with a kind: ranks start + 1 to start +
  // size are filed from the slots in order (at most 100, and only the slots the body holds) into
  // their pages, rows outside the range of a held page keep their values; then
  // "RankListDataChanged" (kind, sub-list, first page).
  void OnRankData(const NetMsgBody& body);
  // A key answer (RANKING_KEY_RSP): an own-rank answer of a board 0..19 stores its index and
  // total ("RankListSelfInfoChanged" with kind and sub-list when the board has one); true for a
  // family-rank answer of the family board whose key is the remembered one (after
  // "RankListFamilyRankChanged" with the index). A short body counts as zero-filled.
  bool OnKeyAnswer(const void* body, size_t length);
  uint64_t GetFamilyKey() const { return m_familyKey; }
  // Every page of every kind, the own places and the family key.
  void ClearAllRankData();
  void Clear() { ClearAllRankData(); }

private:
  template <class Row>
  using Pages = std::vector<std::map<int32_t, std::array<Row, RANK_PAGE_NUM>>>;

  AxRankListSystem();
  void SendKeyRequest(int32_t board, uint64_t key, uint8_t tag, bool* sent);
  template <class Row>
  void File(Pages<Row>& pages, int32_t subList, const NetMsgBody& body, uint64_t start, size_t count);
  template <class Row>
  static const Row& RowOf(const Pages<Row>& pages, int32_t subList, int32_t index);

  Pages<AxTTTRankData> m_ttt;
  Pages<AxMarsRankData> m_mars;
  Pages<AxGuildRankData> m_guild;
  Pages<AxMarsGuildRankData> m_marsGuild;
  Pages<AxStrongHoldMatchRankData> m_match;
  Pages<AxKOFRankData> m_kof;

  int32_t m_index[kBoardCount] = {};
  int32_t m_total[kBoardCount] = {};
  uint64_t m_familyKey = 0;
};
