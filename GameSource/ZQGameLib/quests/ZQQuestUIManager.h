// The quest interface of one stay in the world: the traced quests (their trace text, the
// automatic tracing, their place in the settings block), the two quest trees of the quest list
// panel, the NPC conversation's NPC.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/quests/AxQuestInstance.h"

class ITVNode_DataQuestDesc;

class ZQQuestUIManager : public GameMemObj {
public:
  static constexpr float kTraceSaveDelay = 60.0f;
  static constexpr int32_t kAutoTraces = 3;
  static constexpr size_t kGuideListQuests = 40;

  ~ZQQuestUIManager() override;

  // ---- traces
  // Traces the quest; false when nothing changed.
  bool TraceQuest(int32_t questId);
  // TraceQuest, clearing the quest's auto-trace flag on success.
  bool TraceQuestAuto(int32_t questId);
  bool UntraceQuest(int32_t questId);
  // The quest list panel's trace button: traceable when the quest is not traced.
  void SetTraceButton(int32_t questId);
  // The finished traced quests, then the running ones, to the quest panel's trace display.
  void RefreshTraceText();
  // Traces candidates until three quests are traced (or none is left).
  void AutoTrace();
  // Once per manager, when both the settings block and the quest information are there: traces
  // the saved quests of the log again, the first saved one ending at the front. True when it ran.
  bool RestoreTraces();
  // The traced ids into the settings block, uploaded.
  void SaveTraces();
  bool IsTraceDirty() const { return m_traceDirty; }
  float GetTraceSaveTimer() const { return m_traceSaveTimer; }
  bool AreTracesRestored() const { return m_tracesRestored; }
  // The last trace text handed to the quest panel.
  const std::string& GetTraceText() const { return m_traceText; }

  // ---- the quest answers (after the instance manager took them)
  // An accepted (or replacing) quest: traced when it can be, both trees refreshed.
  void OnRspAccept(int32_t questId);
  // A quest that left the log (handed in, cancelled, skipped, failed or replaced): untraced, the
  // trace text and both trees refreshed.
  void OnQuestRemoved(int32_t questId);

  // The delayed save: the first change is saved at the next frame, later ones a minute apart.
  void Update(float seconds);
  void OnCounterChanged(int32_t questId, int32_t index);
  // After a level-up: the guide list, the description list and the NPC marks.
  void OnLevelChanged();

  // ---- the quest trees
  void RefreshDescList();
  void RefreshGuideList();
  const std::vector<ITVNode_DataQuestDesc*>& GetDescNodes() const { return m_descNodes; }
  const std::vector<ITVNode_DataQuestDesc*>& GetGuideNodes() const { return m_guideNodes; }
  int32_t GetHighlightQuest() const { return m_highlightQuest; }
  void SetHighlightQuest(int32_t questId) { m_highlightQuest = questId; }
  // The child node of the quest under any group node, or null.
  static ITVNode_DataQuestDesc* FindQuestNode(const std::vector<ITVNode_DataQuestDesc*>& nodes, int32_t questId);

  // Opens the NPC's function menu (least form: the NPC is kept).
  void OnNpcTalk(uint64_t npcId);
  uint64_t GetTalkNpc() const { return m_talkNpc; }

private:
  void RefreshTree(const char* window, std::vector<ITVNode_DataQuestDesc*>& nodes, const std::vector<int32_t>& quests,
                   bool descriptionList, bool& missingShown);

  uint64_t m_talkNpc = 0;
  bool m_traceDirty = false;
  float m_traceSaveTimer = 0.0f;
  bool m_tracesRestored = false;
  std::string m_traceText;
  std::vector<ITVNode_DataQuestDesc*> m_descNodes;
  std::vector<ITVNode_DataQuestDesc*> m_guideNodes;
  int32_t m_highlightQuest = 0;
  bool m_descMissingShown = false;
  bool m_guideMissingShown = false;
};
