/*
 * Finds chat action records by position and turns their texts into an action id or a finished chat
 * line. Both getters go through Find for the bounds check, so a bad index ends as -1 or an empty
 * string.
 */
#include "GameSource/ZQGameLib/tables/ChatActionTable.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "base/GeGbk.h"
#include <cstdlib>

namespace {

// One pass over the text, character-aligned: each "XXX" becomes the actor's name, each "YYY"
// the target's; inserted names are not searched again.
std::string FillNames(std::string_view text, const char* actor, const char* target) {
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    const size_t x = GbkFind(text, "XXX", at), y = GbkFind(text, "YYY", at);
    // npos is the largest size_t, so the minimum is the nearer marker and becomes npos only when
    // neither is left.
    const size_t next = std::min(x, y);
    if (next == std::string_view::npos) break;
    out.append(text.substr(at, next - at));
    out += next == x ? (actor ? actor : "") : (target ? target : "");
    // Both markers are three bytes long. In "XXX hits YYY" the matches are at 0 and 9, leaving the
    // position at 3 and then 12, the end.
    at = next + 3;
  }
  if (at < text.size()) out.append(text.substr(at));
  return out;
}

}  // namespace

const ChatActionTable::Record* ChatActionTable::Find(int32_t index) const {
  return index >= 0 && size_t(index) < m_records.size() ? &m_records[size_t(index)] : nullptr;
}

int32_t ChatActionTable::GetActionId(int32_t index) const {
  const Record* record = Find(index);
  if (!record || record->at(kActionId).empty()) return -1;
  const std::string& text = record->at(kActionId);
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  // Requiring the parse to reach the terminator rejects a text such as "12a".
  if (*end != '\0' || value < -1 || value > INT32_MAX) return -1;
  return int32_t(value);
}

std::string ChatActionTable::FormatText(int32_t index, int32_t text, const char* actor, const char* target) const {
  const Record* record = Find(index);
  if (!record || text < 0 || text >= kTexts) return {};
  return FillNames(record->at(size_t(text)), actor, target);
}
