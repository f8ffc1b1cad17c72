#include "GameSource/ZQGameLib/systems/AxRankListSystem.h"

#include <algorithm>
#include <cstring>

#include "net/NetSystem.h"
#include "zqproto.h"

namespace {

// The boards by tab and column; -1 where a column shows none.
constexpr int32_t kMaxColumns = 8;
struct TabLayout {
  int32_t columns;
  int32_t boards[kMaxColumns];
};
constexpr TabLayout kTabs[AxRankListSystem::kTabCount] = {
    {6, {RANKING_BOARD_TTT, -1, -1, -1, -1, -1}},
    {8,
     {RANKING_BOARD_ARES_8, RANKING_BOARD_ARES_7, RANKING_BOARD_ARES_6, RANKING_BOARD_ARES_5, RANKING_BOARD_ARES_4,
      RANKING_BOARD_ARES_3, RANKING_BOARD_ARES_2, RANKING_BOARD_ARES_1}},
    {1, {RANKING_BOARD_FAMILY_EXP}},
    {5,
     {RANKING_BOARD_FAMILY_ARES5, RANKING_BOARD_FAMILY_ARES4, RANKING_BOARD_FAMILY_ARES3, RANKING_BOARD_FAMILY_ARES2,
      RANKING_BOARD_FAMILY_ARES1}},
    {4, {RANKING_BOARD_FFT_4, RANKING_BOARD_FFT_3, RANKING_BOARD_FFT_2, RANKING_BOARD_FFT_1}},
    {1, {RANKING_BOARD_KOF}},
};
constexpr uint32_t kFamilyTab = 2;
static_assert(AxRankListSystem::kBoardCount == RANKING_BOARD_COUNT);

}  // namespace

AxRankListSystem& AxRankListSystem::Instance() {
  static AxRankListSystem instance;
  return instance;
}

int32_t AxRankListSystem::BoardOf(uint32_t tab, int32_t column) {
  if (tab >= uint32_t(kTabCount) || column < 0 || column >= kTabs[tab].columns) return -1;
  return kTabs[tab].boards[column];
}

void AxRankListSystem::FindBoard(int32_t board, int32_t& tab, int32_t& column) {
  tab = column = -1;
  if (board < 0) return;
  for (int32_t t = 0; t < kTabCount; ++t)
    for (int32_t c = 0; c < kTabs[t].columns; ++c)
      if (kTabs[t].boards[c] == board) {
        tab = t;
        column = c;
        return;
      }
}

void AxRankListSystem::RequestPage(uint32_t tab, int32_t column, int32_t startIndex) {
  const int32_t board = BoardOf(tab, column);
  NetSystem* net = GetNetSystem();
  if (board < 0 || !net) return;
  RANKING_DATA_REQ record{};
  static_assert(sizeof record == 12);
  record.type = uint32_t(board);
  record.start_index = uint32_t(startIndex);
  record.size = kPageRows;
  net->SendMessage(RANKING_MSGID_RANKING_DATA_REQ, &record, int(sizeof record));
}

void AxRankListSystem::SendKeyRequest(int32_t board, uint64_t key, uint8_t tag, bool* sent) {
  NetSystem* net = GetNetSystem();
  if (board < 0 || !net) return;
  RANKING_KEY_REQ record{};
  static_assert(sizeof record == 268);
  record.type = uint32_t(board);
  record.key = key;
  record.cbdata[0] = tag;
  const bool ok = net->SendMessage(RANKING_MSGID_RANKING_KEY_REQ, &record, int(sizeof record));
  if (sent) *sent = ok;
}

void AxRankListSystem::RequestRankByKey(uint32_t tab, int32_t column, uint64_t key) {
  SendKeyRequest(BoardOf(tab, column), key, kOwnRankTag, nullptr);
}

void AxRankListSystem::RequestFamilyRank(uint64_t familyKey) {
  bool sent = false;
  SendKeyRequest(BoardOf(kFamilyTab, 0), familyKey, kFamilyRankTag, &sent);
  if (sent) m_familyKey = familyKey;
}

int32_t AxRankListSystem::GetSelfRank(uint32_t tab, int32_t column) const {
  const int32_t board = BoardOf(tab, column);
  return board < 0 ? 0 : m_index[board];
}

int32_t AxRankListSystem::GetTotal(uint32_t tab, int32_t column) const {
  const int32_t board = BoardOf(tab, column);
  return board < 0 ? 0 : m_total[board];
}

bool AxRankListSystem::OnKeyAnswer(const void* body, size_t length) {
  if (!body) return false;
  RANKING_KEY_RSP answer{};
  static_assert(sizeof answer == 280);
  std::memcpy(&answer, body, std::min(length, sizeof answer));
  if (answer.cbdata[0] == kOwnRankTag) {
    if (answer.type < uint32_t(kBoardCount)) {
      m_index[answer.type] = answer.index;
      m_total[answer.type] = answer.total;
    }
    return false;
  }
  return answer.cbdata[0] == kFamilyRankTag && answer.type == uint32_t(RANKING_BOARD_FAMILY_EXP) &&
         answer.key == m_familyKey;
}

void AxRankListSystem::Clear() {
  std::fill(std::begin(m_index), std::end(m_index), 0);
  std::fill(std::begin(m_total), std::end(m_total), 0);
  m_familyKey = 0;
}
