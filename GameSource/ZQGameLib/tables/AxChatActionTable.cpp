/*
 * Loads the chat actions from the scripts into two parallel vectors, keywords and records, and
 * answers lookups by an index into them. The constructor registers the object as the reachable
 * table and fills it through AxBuildChatActionTable. A typed word or a received line is first
 * turned into an index by FindByCommand or ParseActionLine, and that index then yields sentences,
 * the action number or sound events. The getters go through Find for the bounds check, so a bad
 * index gives an empty string or -1.
 */
#include "GameSource/ZQGameLib/tables/AxChatActionTable.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "base/GeGbk.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeFormat.h"
#include "engine/util/GeLog.h"

namespace {

AxChatActionTable* g_table = nullptr;

// One pass over the text, character-aligned: each "XXX" becomes the actor's name, each "YYY"
// the target's; inserted names are not searched again.
std::string FillNames(std::string_view text, const char* actor, const char* target) {
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    const size_t x = GbkFind(text, "XXX", at), y = GbkFind(text, "YYY", at);
    // npos is the largest size_t, so the smaller value is the nearer marker, and npos comes out
    // only when neither marker is left.
    const size_t next = std::min(x, y);
    if (next == std::string_view::npos) break;
    out.append(text.substr(at, next - at));
    out += next == x ? (actor ? actor : "") : (target ? target : "");
    // Both markers are three bytes, and the position counts in text, not in out, so an actor named
    // "YYY" keeps that name.
    at = next + 3;
  }
  if (at < text.size()) out.append(text.substr(at));
  return out;
}

bool EqualAsciiNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (GeAsciiLower(a[i]) != GeAsciiLower(b[i])) return false;
  return true;
}

}  // namespace

AxChatActionTable::AxChatActionTable() {
  g_table = this;
  AxBuildChatActionTable(*this);
}

AxChatActionTable::~AxChatActionTable() {
  m_records.clear();
  m_keywords.clear();
  // A newer table may have registered itself since, so only the registered one clears the pointer.
  if (g_table == this) g_table = nullptr;
}

AxChatActionTable* AxChatActionTable::Get() { return g_table; }

bool AxBuildChatActionTable(AxChatActionTable& table) {
  table.m_records.clear();
  table.m_keywords.clear();
  // A count that is not a number reads 0.
  const int32_t count = GeLuaCall("GetChatActionCount").ReturnInt();
  // The old content is already gone here, so a false return leaves the table empty.
  if (count <= 0) return false;
  // Strings of an incomplete last action are dropped: 20 strings make 2 actions.
  int32_t actions = count / 9;
  if (actions > AxChatActionTable::kMaxActions) {
    g_logZq.Write(GE_LOG_ERROR, GeFormat("chat actions: %d listed, the first %d kept", actions, AxChatActionTable::kMaxActions).c_str());
    actions = AxChatActionTable::kMaxActions;
  }
  GeLuaCall info("GetChatActionInfo");
  for (int32_t i = 0; i < actions; ++i) {
    table.m_keywords.push_back(info.ReturnStringOfInt(9 * i));
    AxChatActionTable::Record record;
    // Action 2, for example, has its keyword at 18 and its texts at 19 to 26.
    for (int32_t t = 0; t < AxChatActionTable::kTexts; ++t) record[size_t(t)] = info.ReturnStringOfInt(9 * i + 1 + t);
    table.m_records.push_back(std::move(record));
  }
  return !table.m_records.empty();
}

void AxChatActionTable::Add(const Record& record) {
  m_records.push_back(record);
  // The empty keyword keeps both vectors the same length, so one index serves both.
  m_keywords.emplace_back();
}

const AxChatActionTable::Record* AxChatActionTable::Find(int32_t index) const {
  // The pointer reaches into m_records, so it must not be kept across Add or a rebuild.
  return index >= 0 && size_t(index) < m_records.size() ? &m_records[size_t(index)] : nullptr;
}

int32_t AxChatActionTable::FindByCommand(const char* word) const {
  // The slash test also turns away an empty word, which would otherwise match an empty command
  // slot.
  if (!word || word[0] != '/') return -1;
  for (size_t i = 0; i < m_records.size(); ++i) {
    for (int32_t t : {ChatAction::kWord1, ChatAction::kWord2, ChatAction::kWord3})
      if (EqualAsciiNoCase(m_records[i][size_t(t)], word)) return int32_t(i);
  }
  return -1;
}

int32_t AxChatActionTable::ParseActionLine(const char* text, uint64_t& targetId) const {
  static constexpr char kPrefix[] = "<action>";
  if (!text || std::strncmp(text, kPrefix, sizeof(kPrefix) - 1) != 0) return -1;
  const char* rest = text + sizeof(kPrefix) - 1;
  // Lines come from other players: digits only, an index past the table is no action.
  if (*rest < '0' || *rest > '9') return -1;
  char* end = nullptr;
  // strtoul alone would take blanks and a sign, hence the digit test before it. A number too large
  // for it comes back as ULONG_MAX and fails the size test.
  const unsigned long index = std::strtoul(rest, &end, 10);
  if (index >= m_records.size()) return -1;
  if (*end == '|') {
    // "<action>5|123" returns 5 and sets targetId to 123; without a readable number targetId keeps
    // the caller's value.
    unsigned long long target = 0;
    if (std::sscanf(end + 1, "%llu", &target) == 1) targetId = uint64_t(target);
  }
  return int32_t(index);
}

std::string AxChatActionTable::GetSentence(int32_t index, const char* performer) const {
  return FormatText(index, kTextAlone, performer, "");
}

std::string AxChatActionTable::GetSentenceWithTarget(int32_t index, const char* performer, const char* target) const {
  return FormatText(index, kTextWithTarget, performer, target);
}

int32_t AxChatActionTable::GetActionId(int32_t index) const {
  const Record* record = Find(index);
  if (!record) return -1;
  // atoi's reading without its overflow: leading blanks, a sign, digits.
  const long value = std::strtol(record->at(kActionId).c_str(), nullptr, 10);
  // Where long has 64 bits a value can exceed int32_t, so it is clamped, not wrapped. A text
  // without digits reads 0.
  return int32_t(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}

std::string AxChatActionTable::GetSoundEvent(int32_t index, int32_t selector) const {
  const Record* record = Find(index);
  if (!record || (selector != 0 && selector != 1)) return {};
  return record->at(selector == 0 ? kSound0 : kSound1);
}

std::string AxChatActionTable::GetCommandWord(int32_t index) const {
  const Record* record = Find(index);
  return record ? record->at(ChatAction::kWord1) : std::string();
}

std::string AxChatActionTable::FormatText(int32_t index, int32_t text, const char* actor, const char* target) const {
  const Record* record = Find(index);
  if (!record || text < 0 || text >= kTexts) return {};
  return FillNames(record->at(size_t(text)), actor, target);
}
