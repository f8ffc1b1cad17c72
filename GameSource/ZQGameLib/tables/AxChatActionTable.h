// The chat action table: the emotes the scripts list ("GetChatActionCount" strings, nine an
// action: the keyword, then the action's eight texts). An action is recognised by its command
// word ("/wave") when typed, and by the line "<action>index" or "<action>index|target id" when
// received. One table at a time is reachable through `AxChatActionTable::Get`.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Text 0 the action number (decimal), 1-3 the command words, 4 the sentence without a target,
// 5 with one ("XXX" the performer's name, "YYY" the target's), 6 and 7 the sound events of
// selector 0 and 1.
struct ChatAction {
  enum Text {
    kNumber = 0, kWord1, kWord2, kWord3, kSentence, kSentenceWithTarget, kSound0, kSound1, kTexts
  };
  std::array<std::string, kTexts> texts;
};

class AxChatActionTable {
public:
  enum Text {
    kActionId = ChatAction::kNumber,
    kTextAlone = ChatAction::kSentence,
    kTextWithTarget = ChatAction::kSentenceWithTarget,
    kSound0 = ChatAction::kSound0,
    kSound1 = ChatAction::kSound1,
    kTexts = ChatAction::kTexts
  };
  using Record = std::array<std::string, kTexts>;
  // More actions than this from the scripts are cut (with a log line).
  static constexpr int32_t kMaxActions = 4096;

  // Becomes the reachable table and builds itself from the scripts (AxBuildChatActionTable).
  AxChatActionTable();
  ~AxChatActionTable();
  AxChatActionTable(const AxChatActionTable&) = delete;
  AxChatActionTable& operator=(const AxChatActionTable&) = delete;
  // The reachable table, null without one.
  static AxChatActionTable* Get();

  void Add(const Record& record);
  // Null for an index outside the table.
  const Record* Find(int32_t index) const;
  size_t Size() const { return m_records.size(); }
  const std::vector<std::string>& GetKeywords() const { return m_keywords; }

  // The first action with the command word (ASCII case folded), -1 without; the word starts with '/'.
  int32_t FindByCommand(const char* word) const;
  // A received "<action>index[|target]" line: the index (-1 outside the table or for another
  // line); the target id is written only when the line carries one.
  int32_t ParseActionLine(const char* text, uint64_t& targetId) const;
  std::string GetSentence(int32_t index, const char* performer) const;
  std::string GetSentenceWithTarget(int32_t index, const char* performer, const char* target) const;
  // The action number (as atoi reads it); -1 for a bad index.
  int32_t GetActionId(int32_t index) const;
  // Sound event 0 or 1 by the selector; empty otherwise.
  std::string GetSoundEvent(int32_t index, int32_t selector) const;
  std::string GetCommandWord(int32_t index) const;
  // The record's text with "XXX" replaced by the actor's name and "YYY" by the target's, as text
  // (never a format); empty for a bad index or text.
  std::string FormatText(int32_t index, int32_t text, const char* actor, const char* target) const;

private:
  friend bool AxBuildChatActionTable(AxChatActionTable& table);
  std::vector<Record> m_records;
  std::vector<std::string> m_keywords;
};

// Reads the table's actions again from the scripts; false when they list none.
bool AxBuildChatActionTable(AxChatActionTable& table);
