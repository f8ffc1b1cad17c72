// The rank-list panel's 20 server boards in six tabs: a tab and column turn into a board, pages of
// a board and the rank of a key are asked for, and the player's own rank and each board's size
// come back from the key answers (14506). Process-wide; main thread only.
#pragma once
#include <cstddef>
#include <cstdint>

class AxRankListSystem {
public:
  static constexpr int32_t kTabCount = 6;
  static constexpr int32_t kBoardCount = 20;
  static constexpr uint32_t kPageRows = 14;
  // The first byte of a key request's echoed bytes: whose rank was asked.
  static constexpr uint8_t kOwnRankTag = 0;
  static constexpr uint8_t kFamilyRankTag = 1;

  static AxRankListSystem& Instance();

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

  // A key answer (RANKING_KEY_RSP): an own-rank answer of a board 0..19 stores its index and
  // total; true for a family-rank answer of the family board whose key is the remembered one.
  // A short body counts as zero-filled.
  bool OnKeyAnswer(const void* body, size_t length);
  uint64_t GetFamilyKey() const { return m_familyKey; }
  void Clear();

private:
  AxRankListSystem() = default;
  void SendKeyRequest(int32_t board, uint64_t key, uint8_t tag, bool* sent);

  int32_t m_index[kBoardCount] = {};
  int32_t m_total[kBoardCount] = {};
  uint64_t m_familyKey = 0;
};
