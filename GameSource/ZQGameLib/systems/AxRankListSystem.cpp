/*
 * Keeps the ranking boards received from the server and answers the scripts' queries from them.
 * kTabs turns a tab and column into the board number for a request, and FindBoard turns the board
 * of an answer back. OnRankData files rows into pages by column, while OnKeyAnswer stores a rank
 * and total per board or passes a family's rank on as an event. The getters send nothing: what has
 * not arrived reads as a default row or 0, so a request has to come first and its event tells when
 * to read.
 */
#include "GameSource/ZQGameLib/systems/AxRankListSystem.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/social/FamilySystem.h"
#include "engine/modules/GeLuaCall.h"
#include "net/NetMsgBody.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace {

// The boards by tab and column; -1 where a column shows none.
constexpr int32_t kMaxColumns = 8;
// Only the first columns entries count. Entries left out of an initialiser are 0, not -1, so the
// column must be checked against columns before boards is read.
struct TabLayout {
  int32_t columns;
  int32_t boards[kMaxColumns];
};
// The order matters twice: the position is the tab number given by the scripts, and OnRankData
// compares it with the RANK_TYPE values. Columns run from the highest level down, so tab 3 has
// RANKING_BOARD_FAMILY_ARES5 in column 0 and RANKING_BOARD_FAMILY_ARES1 in column 4.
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
// Must stay the position of the RANKING_BOARD_FAMILY_EXP row in kTabs, the only board OnKeyAnswer
// accepts for a family rank.
constexpr uint32_t kFamilyTab = 2;
static_assert(AxRankListSystem::kBoardCount == RANKING_BOARD_COUNT);
static_assert(sizeof(RANKING_DATA_RSP) ==
              AxRankListSystem::kSlotsOffset + AxRankListSystem::kAnswerSlots * AxRankListSystem::kSlotBytes);
// Slots have one fixed size whatever the board, so every kind's record has to fit in one. File can
// then copy a full slot before knowing which member will be read.
static_assert(sizeof(TTT_RANKING_DATA) <= AxRankListSystem::kSlotBytes &&
              sizeof(ACTOR_ARES_RANKING_DATA) == AxRankListSystem::kSlotBytes &&
              sizeof(FAMILY_EXP_RANKING_DATA) <= AxRankListSystem::kSlotBytes &&
              sizeof(FAMILY_ARES_RANKING_DATA) <= AxRankListSystem::kSlotBytes &&
              sizeof(FFT_RANKING_DATA) <= AxRankListSystem::kSlotBytes &&
              sizeof(FAMILY_KOF_RANKING_DATA) <= AxRankListSystem::kSlotBytes &&
              sizeof(RANKING_BOARD_DATA) == AxRankListSystem::kSlotBytes);

// A text field up to its first zero byte, as every message text is read; assigned into the
// row's kept string, so refiling a held page allocates nothing.
template <size_t N>
std::string_view FieldText(const char (&field)[N]) {
  // The view points into the field itself, so it has to be copied before the record goes out of
  // scope, as the assignments in SetValue do.
  return NetMsgBody(field, int(N)).TextView(0, N);
}

}  // namespace

// Rows are refilled in place, so each SetValue writes all of its fields; the fixed zeros here
// clear what this record has no value for.
void AxTTTRankData::SetValue(const RANKING_BOARD_DATA& board, int32_t position) {
  const TTT_RANKING_DATA& data = board.ttt_ranking_data;
  ullPlayerId = AxIdType::FromValue(data.actor_rid);
  iNo = position;
  sName = FieldText(data.actor_name);
  iLevel = int32_t(data.actor_level);
  iJob = 0;
  sGuildName = FieldText(data.family_name);
  iPassLevel = int32_t(data.last_level);
  iChange = 0;
}

void AxMarsRankData::SetValue(const RANKING_BOARD_DATA& board, int32_t position) {
  // Rows of all eight arena columns are read through this one member, as SetValue is not told
  // which board a row came from. That relies on the eight boards sharing one layout.
  const ACTOR_ARES_RANKING_DATA& data = board.actor_ares_lv1;
  ullPlayerId = AxIdType::FromValue(data.actor_rid);
  iNo = position;
  sName = FieldText(data.actor_name);
  iLevel = data.actor_level;
  iJob = data.career;
  sGuildName = FieldText(data.family_name);
  iScore = data.score;
  iWin = data.win_time;
  iLose = data.lose_time;
  iChange = 0;
}

void AxGuildRankData::SetValue(const RANKING_BOARD_DATA& board, int32_t position) {
  const FAMILY_EXP_RANKING_DATA& data = board.family_exp_ranking_data;
  ullGuildId = AxIdType::FromValue(data.family_rid);
  iNo = position;
  sGuildName = FieldText(data.family_name);
  sMasterName = FieldText(data.family_shaika);
  iGuildLevel = data.family_level;
  iGuildPlayerNums = data.family_member;
  iGuildScore = data.family_exp;
  // The only kind whose change in rank comes from the message; the others with this field set it
  // to 0.
  iChange = data.ranking_change;
}

void AxMarsGuildRankData::SetValue(const RANKING_BOARD_DATA& board, int32_t position) {
  // Serves all five family arena columns in the same way.
  const FAMILY_ARES_RANKING_DATA& data = board.family_ares_lv1;
  ullGuildId = AxIdType::FromValue(data.family_rid);
  iNo = position;
  sGuildName = FieldText(data.family_name);
  sMasterName = FieldText(data.shaikh_name);
  iGuildLevel = data.family_level;
  iGuildScore = data.score;
  iWin = data.win_times;
  iLose = data.lose_times;
  iChange = 0;
}

void AxStrongHoldMatchRankData::SetValue(const RANKING_BOARD_DATA& board, int32_t position) {
  // Serves all four columns of this tab.
  const FFT_RANKING_DATA& data = board.fft_lv1;
  ullGuildId = AxIdType::FromValue(data.family_rid);
  iNo = position;
  sGuildName = FieldText(data.family_name);
  sMasterName = FieldText(data.shaikh_name);
  iGuildLevel = data.family_level;
  iGuildScore = data.score;
  iWin = data.win_time;
  iLose = data.lose_time;
  iChange = 0;
}

void AxKOFRankData::SetValue(const RANKING_BOARD_DATA& board, int32_t position) {
  const FAMILY_KOF_RANKING_DATA& data = board.kof;
  ullGuildId = AxIdType::FromValue(data.family_rid);
  iNo = position;
  sGuildName = FieldText(data.family_name);
  sMasterName = FieldText(data.shaikh_name);
  iGuildLevel = data.family_level;
  iKOFScore = data.score;
  iWin = data.win_time;
  iLose = data.lose_time;
}

// One set of pages per column. File indexes these lists without a check, so each size must cover
// every column with a board in that kind's kTabs row.
AxRankListSystem::AxRankListSystem()
    : m_ttt(RANK_TTT_MAX),
      m_mars(RANK_MARS_MAX),
      m_guild(RANK_GUILD_MAX),
      m_marsGuild(RANK_MARSGUILD_MAX),
      m_match(RANK_MATCH_MAX),
      m_kof(RANK_KOF_MAX) {}

AxRankListSystem& AxRankListSystem::Instance() { return Get(); }

// Gives -1 both for a place outside the table and for a column without a board: (0, 3) lies within
// the six columns of tab 0 but holds -1, and (2, 1) is past the single column of tab 2.
int32_t AxRankListSystem::BoardOf(uint32_t tab, int32_t column) {
  if (tab >= uint32_t(kTabCount) || column < 0 || column >= kTabs[tab].columns) return -1;
  return kTabs[tab].boards[column];
}

void AxRankListSystem::FindBoard(int32_t board, int32_t& tab, int32_t& column) {
  tab = column = -1;
  // The empty columns hold -1, so without this test a search for board -1 would find tab 0, column
  // 1. A board that no tab shows leaves both results at -1.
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
  // Counts from 0, as the answer's start does: 0 asks for rank 1 onwards.
  record.start_index = uint32_t(startIndex);
  record.size = kPageRows;
  net->SendMessage(RANKING_MSGID_RANKING_DATA_REQ, &record, int(sizeof record));
}

// The tag in the first cbdata byte is what OnKeyAnswer looks at to tell an own rank from a family
// rank. When nothing can be sent, sent is left untouched, so the caller sets it to false
// beforehand.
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
  // Remembered only once the request has gone out; from then on an answer for an earlier family no
  // longer matches.
  if (sent) m_familyKey = familyKey;
}

void AxRankListSystem::ReqRankData(int32_t type, int32_t subList, int32_t start) {
  if (type < 0) return;
  RequestPage(uint32_t(type), subList, start);
}

void AxRankListSystem::ReqMyRank(int32_t type, int32_t subList) {
  if (type < 0) return;
  RequestRankByKey(uint32_t(type), subList, GetMainPlayerId());
}

// Uses the same tag as ReqMyRank, so the answer lands in the same place and is read back through
// GetMyRank.
void AxRankListSystem::ReqMyGuildRank(int32_t type, int32_t subList) {
  if (type < 0) return;
  RequestRankByKey(uint32_t(type), subList, FamilySystem::GetFamilyId());
}

// The total arrives with a key answer, not with the rows. It stays 0 until ReqMyRank or
// ReqMyGuildRank has been answered for this board, however many pages are held.
int32_t AxRankListSystem::GetRankCount(int32_t type, int32_t subList) const {
  return type < 0 ? 0 : GetTotal(uint32_t(type), subList);
}

int32_t AxRankListSystem::GetMyRank(int32_t type, int32_t subList) const {
  return type < 0 ? 0 : GetSelfRank(uint32_t(type), subList);
}

// Finds a row by its 0-based index: index RANK_PAGE_NUM is entry 0 of page 1. The reference points
// into the held page, so it must not be used after ClearAllRankData, and a later answer can change
// what it shows.
template <class Row>
const Row& AxRankListSystem::RowOf(const Pages<Row>& pages, int32_t subList, int32_t index) {
  // One shared default row per kind, returned for a bad column, a negative index or a page not
  // held.
  static const Row empty;
  if (subList < 0 || size_t(subList) >= pages.size() || index < 0) return empty;
  const auto page = pages[size_t(subList)].find(index / RANK_PAGE_NUM);
  return page == pages[size_t(subList)].end() ? empty : page->second[size_t(index % RANK_PAGE_NUM)];
}

const AxTTTRankData& AxRankListSystem::GetTTTRankData(int32_t subList, int32_t index) const {
  return RowOf(m_ttt, subList, index);
}
const AxMarsRankData& AxRankListSystem::GetMarsRankData(int32_t subList, int32_t index) const {
  return RowOf(m_mars, subList, index);
}
const AxGuildRankData& AxRankListSystem::GetGuildRankData(int32_t subList, int32_t index) const {
  return RowOf(m_guild, subList, index);
}
const AxMarsGuildRankData& AxRankListSystem::GetMarsGuildRankData(int32_t subList, int32_t index) const {
  return RowOf(m_marsGuild, subList, index);
}
const AxStrongHoldMatchRankData& AxRankListSystem::GetStrongHoldMatchRankData(int32_t subList, int32_t index) const {
  return RowOf(m_match, subList, index);
}
const AxKOFRankData& AxRankListSystem::GetKOFRankData(int32_t subList, int32_t index) const {
  return RowOf(m_kof, subList, index);
}

// Ranks start + 1 .. start + count from slots 0 .. count - 1; the pages they fall in are made of
// default rows when new.
template <class Row>
void AxRankListSystem::File(Pages<Row>& pages, int32_t subList, const NetMsgBody& body, uint64_t start,
                            size_t count) {
  auto& held = pages[size_t(subList)];
  std::array<Row, RANK_PAGE_NUM>* page = nullptr;
  int64_t pageNumber = -1;
  for (size_t slot = 0; slot < count; ++slot) {
    // The sum is 64-bit, so a start near the top of the uint32_t range does not wrap round to the
    // first ranks.
    const uint64_t index = start + slot;  // 0-based: the rank minus 1
    const int64_t number = int64_t(index / uint64_t(RANK_PAGE_NUM));
    if (number > INT32_MAX) return;
    // The page is looked up only when the number changes. With start RANK_PAGE_NUM - 1 and count
    // 2, slot 0 fills the last entry of page 0 and slot 1 the first entry of page 1; the other
    // entries keep what they held.
    if (number != pageNumber) {
      pageNumber = number;
      page = &held[int32_t(number)];
    }
    RANKING_BOARD_DATA record;  // every byte written by Copy
    body.Copy(kSlotsOffset + slot * kSlotBytes, &record, sizeof record);
    (*page)[size_t(index % uint64_t(RANK_PAGE_NUM))].SetValue(record, int32_t(index + 1));
  }
}

void AxRankListSystem::OnRankData(const NetMsgBody& body) {
  if (body.Size() == 0) return;
  const uint32_t board = body.U32(4);
  int32_t type = -1, subList = -1;
  // Compared as unsigned before the cast, so a number above the int32_t range cannot slip through
  // as a negative one.
  if (board < uint32_t(kBoardCount)) FindBoard(int32_t(board), type, subList);
  if (type < 0) return;
  const uint64_t start = body.U32(12);
  // The count in the message is only a claim; Count also gets the limit of kAnswerSlots and the
  // place and size of the slots.
  const size_t count = body.Count(body.U32(16), kAnswerSlots, kSlotsOffset, kSlotBytes);
  switch (type) {
    case RANK_TYPE_TTT: File<AxTTTRankData>(m_ttt, subList, body, start, count); break;
    case RANK_TYPE_MARS: File<AxMarsRankData>(m_mars, subList, body, start, count); break;
    case RANK_TYPE_GUILD: File<AxGuildRankData>(m_guild, subList, body, start, count); break;
    case RANK_TYPE_MARSGUILD:
      File<AxMarsGuildRankData>(m_marsGuild, subList, body, start, count);
      break;
    case RANK_TYPE_MATCH:
      File<AxStrongHoldMatchRankData>(m_match, subList, body, start, count);
      break;
    case RANK_TYPE_KOF: File<AxKOFRankData>(m_kof, subList, body, start, count); break;
    default: return;
  }
  // Names only the page of the first row, even if the rows ran on into the next one. It is also
  // fired for an answer without rows.
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "RankListDataChanged", type, subList,
                                int32_t(start / uint64_t(RANK_PAGE_NUM)));
}

int32_t AxRankListSystem::GetSelfRank(uint32_t tab, int32_t column) const {
  const int32_t board = BoardOf(tab, column);
  return board < 0 ? 0 : m_index[board];
}

int32_t AxRankListSystem::GetTotal(uint32_t tab, int32_t column) const {
  const int32_t board = BoardOf(tab, column);
  // 0 can mean that there is no such board or that no key answer has come yet.
  return board < 0 ? 0 : m_total[board];
}

// Returns true only for the family rank last asked for. An own rank is stored and announced but
// still gives false, so false does not mean the answer was ignored.
bool AxRankListSystem::OnKeyAnswer(const void* body, size_t length) {
  if (!body) return false;
  RANKING_KEY_RSP answer{};
  static_assert(sizeof answer == 280);
  // A short answer leaves the remaining fields at the zeros set above, and bytes past 280 are
  // ignored.
  std::memcpy(&answer, body, std::min(length, sizeof answer));
  if (answer.cbdata[0] == kOwnRankTag) {
    // The board number comes from the message and has to be checked before it indexes the two
    // arrays.
    if (answer.type < uint32_t(kBoardCount)) {
      m_index[answer.type] = answer.index;
      m_total[answer.type] = answer.total;
      int32_t type = -1, subList = -1;
      FindBoard(int32_t(answer.type), type, subList);
      // A board that no tab shows is stored without an event.
      if (type >= 0) GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "RankListSelfInfoChanged", type, subList);
    }
    return false;
  }
  const bool family = answer.cbdata[0] == kFamilyRankTag &&
                      answer.type == uint32_t(RANKING_BOARD_FAMILY_EXP) && answer.key == m_familyKey;
  // The family's rank is not kept here; the event is the only place it appears.
  if (family) GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "RankListFamilyRankChanged", answer.index);
  return family;
}

void AxRankListSystem::ClearAllRankData() {
  // Empties the pages of each column but keeps the columns themselves, since File and RowOf index
  // them by number.
  for (auto& held : m_ttt) held.clear();
  for (auto& held : m_mars) held.clear();
  for (auto& held : m_guild) held.clear();
  for (auto& held : m_marsGuild) held.clear();
  for (auto& held : m_match) held.clear();
  for (auto& held : m_kof) held.clear();
  std::fill(std::begin(m_index), std::end(m_index), 0);
  std::fill(std::begin(m_total), std::end(m_total), 0);
  // An answer still on its way for the old family key then no longer matches. No event is fired
  // for the clearing.
  m_familyKey = 0;
}
