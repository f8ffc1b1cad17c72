// The chat action table (least form): records of eight texts by chat action index; text 0 the
// action id (decimal), 4 the chat text without a target, 5 with one ("XXX" the actor's name, "YYY"
// the target's), 6 and 7 the sound for body kind 0 and 1.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class ChatActionTable {
public:
  enum Text { kActionId = 0, kTextAlone = 4, kTextWithTarget = 5, kSound0 = 6, kSound1 = 7, kTexts = 8 };
  using Record = std::array<std::string, kTexts>;

  void Add(const Record& record) { m_records.push_back(record); }
  // Null for an index outside the table.
  const Record* Find(int32_t index) const;
  // The record's action id; -1 for a bad index or a text that is not a number.
  int32_t GetActionId(int32_t index) const;
  // The record's text with "XXX" replaced by the actor's name and "YYY" by the target's, as text
  // (never a format); empty for a bad index or text.
  std::string FormatText(int32_t index, int32_t text, const char* actor, const char* target) const;
  size_t Size() const { return m_records.size(); }

private:
  std::vector<Record> m_records;
};
