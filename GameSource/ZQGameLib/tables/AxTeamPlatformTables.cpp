/*
 * Indexes the team platform's experiences, opening windows and configuration, and answers queries
 * from those indexes. For opening times, BuildIndex cleans each pair of texts, has MakeWindow pick
 * a window class by the record's kind and inserts the window in sorted order. IsNotInTime reads
 * the clock and hands over to IsNotInTimeAt, whose single pass depends on that order.
 */
#include "GameSource/ZQGameLib/tables/AxTeamPlatformTables.h"

#include "GameSource/ZQGameLib/tables/AxTPTimeRegions.h"

AxTeamPlatformTable::~AxTeamPlatformTable() = default;

bool AxTeamPlatformTable::BuildIndex() {
  m_records.Clear();
  for (const tagRES_TEAM_PLATFORM_UE& row : *this)
    if (row.id > 0) m_records.AddFirst(row.id, &row);
  return true;
}

std::string AxTeamPlatformTable::GetGroupText(int32_t id) const {
  const tagRES_TEAM_PLATFORM_UE* row = FindRecord(id);
  return row ? row->groupText.Get() : "";
}

std::string AxTeamPlatformTable::GetName(int32_t id) const {
  const tagRES_TEAM_PLATFORM_UE* row = FindRecord(id);
  return row ? row->name.Get() : "";
}

std::string AxTeamPlatformTable::GetDesc(int32_t id) const {
  const tagRES_TEAM_PLATFORM_UE* row = FindRecord(id);
  return row ? row->desc.Get() : "";
}

void AxTeamPlatformTable::CollectByLevel(int32_t level, Groups& groups) const {
  // The map is not emptied first, so a second call with the same groups lists the rows again.
  for (const auto& [id, row] : m_records)
    if (row->minLevel <= level) groups[row->groupText.Get()].push_back(row);
}

AxTeamPlatformConfigTable::~AxTeamPlatformConfigTable() = default;

bool AxTeamPlatformConfigTable::BuildIndex() {
  m_config = begin() != end() ? &*begin() : nullptr;
  return true;
}

namespace {

// Every character but digits, "/" and ":" becomes a blank; then blanks are trimmed from both ends.
std::string SanitizeTimeText(const char* text) {
  std::string out = text ? text : "";
  // Blanked byte by byte, so a text without digits or separators trims to empty and BuildIndex
  // skips its pair. Blanks between kept characters stay: "1a2" becomes "1 2".
  for (char& c : out)
    if (!((c >= '0' && c <= '9') || c == '/' || c == ':')) c = ' ';
  const size_t first = out.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::string();
  return out.substr(first, out.find_last_not_of(" \t\r\n") - first + 1);
}

std::unique_ptr<AxTPTimeDayRegion> MakeWindow(int32_t kind, std::string& start, std::string& end) {
  switch (kind) {
    case 1: return std::make_unique<AxTPTimeDayRegion>(start, end);
    case 2: return std::make_unique<AxTPTimeWeekRegion>(start, end);
    case 3: return std::make_unique<AxTPTimeMonthRegion>(start, end);
    case 4: return std::make_unique<AxTPTimeYearRegion>(start, end);
    default: return nullptr;
  }
}

}  // namespace

// Constructor, destructor and ClearIndex are defined here because the header only declares
// AxTPTimeDayRegion, and deleting through unique_ptr needs the complete type.
AxTeamPlatformTimeTable::AxTeamPlatformTimeTable() = default;
AxTeamPlatformTimeTable::~AxTeamPlatformTimeTable() = default;
void AxTeamPlatformTimeTable::ClearIndex() { m_windows.clear(); }

bool AxTeamPlatformTimeTable::BuildIndex() {
  m_windows.clear();
  for (const tagRES_TEAM_PLATFORM_UE_TIME_CFG& record : *this) {
    // Creates the list even if no pair yields a window, so an id can be present with an empty
    // list; IsNotInTimeAt tests for both cases.
    auto& list = m_windows[record.id];
    for (int k = 0; k < 8; ++k) {
      // Named local copies, because the window constructors take references and consume the texts.
      std::string start = SanitizeTimeText(record.texts[2 * k].Get());
      std::string end = SanitizeTimeText(record.texts[2 * k + 1].Get());
      if (start.empty() || end.empty()) continue;
      std::unique_ptr<AxTPTimeDayRegion> window = MakeWindow(record.kind, start, end);
      if (!window) continue;
      // Before the first window it sorts below; equal ones keep the file's order.
      auto at = list.begin();
      while (at != list.end() && window->CompareTo(**at) >= 0) ++at;
      // Daily windows starting at 12:00, 9:00 and 12:00 end up as 9:00, first 12:00, second 12:00.
      list.insert(at, std::move(window));
    }
  }
  return true;
}

size_t AxTeamPlatformTimeTable::WindowCount(int32_t id) const {
  const auto it = m_windows.find(id);
  return it == m_windows.end() ? 0 : it->second.size();
}

bool AxTeamPlatformTimeTable::IsNotInTimeAt(int32_t id, const std::tm& now, std::string& text) const {
  const auto it = m_windows.find(id);
  if (it == m_windows.end() || it->second.empty()) return false;
  for (const auto& window : it->second) {
    const int32_t where = window->CheckTime(&now);
    if (where == 0) return false;
    // The first window still ahead is the next to open. With daily windows 9:00 to 10:00 and 18:00
    // to 19:00, at 12:00 the first gives 1 and the second -1, so the second supplies the text.
    if (where < 0) {
      text = window->GetNotInTimeText();
      return true;
    }
  }
  // Every window has passed, so the earliest one, in its next round, is named.
  text = it->second.front()->GetNotInTimeText();
  return true;
}

bool AxTeamPlatformTimeTable::IsNotInTime(int32_t id, std::string& text) const {
  if (WindowCount(id) == 0) return false;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // Fills the caller's buffer instead of shared static storage; if the conversion fails, the
  // experience counts as open.
  if (!localtime_r(&now, &local)) return false;
  return IsNotInTimeAt(id, local, text);
}
