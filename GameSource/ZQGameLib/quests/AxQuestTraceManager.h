// The quests the player traces: at most eight, newest first, each shown in the quest panel's
// trace text unless its group is folded.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/util/TSingleton.h"

class AxQuestTraceManager : public Singleton<AxQuestTraceManager> {
public:
  static constexpr size_t kMaxTraces = 8;
  // The positions a re-trace leaves in place.
  static constexpr int32_t kSteadyPositions = 3;

  struct Entry {
    int32_t questId = 0;
    bool collapsed = false;
  };

  // The process's list (the scripts' "AxGetTraceOnQuest").
  static AxQuestTraceManager& Instance() { return Get(); }

  void Clear() { m_entries.clear(); }
  // 0 when the quest was put at the front (added, or moved up from position 4 or lower); 2 when
  // nothing changed: the quest is not in the log, or it is traced at position 1 to 3.
  int32_t AddTrace(int32_t questId);
  // 0 when removed, 2 when absent.
  int32_t Remove(int32_t questId);
  bool IsTraced(int32_t questId) const { return Find(questId) >= 0; }
  bool IsShownInTrace(int32_t questId) const;
  // 1-based; the number of entries when absent.
  int32_t GetPosition(int32_t questId) const;
  int32_t GetCount() const { return int32_t(m_entries.size()); }
  void GetTracedQuests(std::vector<int32_t>& out) const;
  const std::vector<Entry>& GetEntries() const { return m_entries; }
  // Folds or unfolds every traced quest whose group title is the text.
  void SetCollapsedByGroup(const std::string& groupTitle, bool collapsed);

  // A character switch: the traced quests go into the settings block (the quest UI manager's save).
  static void OnSwitchRole();

  // The static form the quest views ask.
  static bool IsQuestTraced(int32_t questId) { return Instance().IsTraced(questId); }

private:
  int32_t Find(int32_t questId) const;
  std::vector<Entry> m_entries;
};
