// The two quest panels of the main layer, least forms: the quest panel (6) with its trace display
// "TraceBigText", and the quest list panel (7) with its trees "QuestDescList" and "QuestGuideList",
// its trace buttons, its selected quest and the number of accepted quests it shows.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"

class ZQUIPanelQuest : public AxNamedPanel {
public:
  ZQUIPanelQuest() : AxNamedPanel("ZQUIPanelQuest") {}

  // Finds "TraceBigText" (a box names it when missing) and empties it.
  void OnInit() override;
  void OnEndReload() override { OnInit(); }
  // The trace display's hypertext (an empty text clears it).
  void SetTraceText(const std::string& text);
  const std::string& GetTraceText() const { return m_traceText; }
  // The quest trace panel switched and the trace shown or hidden (least forms: the last flag of
  // each and the number of calls).
  void SwitchTracePanel(bool on) { m_tracePanelOn = on, ++m_tracePanelSwitches; }
  void SwitchTraceVisible(bool on) { m_traceVisible = on, ++m_traceVisibleSwitches; }
  bool IsTracePanelOn() const { return m_tracePanelOn; }
  bool IsTraceVisible() const { return m_traceVisible; }
  int32_t GetTracePanelSwitches() const { return m_tracePanelSwitches; }
  int32_t GetTraceVisibleSwitches() const { return m_traceVisibleSwitches; }

  // The NPC dialogue in the form "winQuestForm": the NPC's name ("NpcName"), its greeting
  // ("NpcTalkText", hypertext) and the quest rows ("NpcQuestList"); a reset hides the form.
  void ResetNpcDialog();
  void SetNpcDialog(const std::string& name, const std::string& text, const std::vector<NpcDialogRow>& rows);
  void ShowNpcDialog();
  bool IsNpcDialogShown() const { return m_npcDialogShown; }
  // The two-button box of an NPC function that asks first (least form: its text is kept); the
  // answer goes to the pending executor.
  void ShowConfirm(const std::string& text) { m_confirmText = text; }
  const std::string& GetConfirmText() const { return m_confirmText; }
  void AnswerConfirm(bool yes);
  // A clicked row: a function row (kind 15) fires its function of the world's NPC menu.
  void ClickNpcRow(size_t index);
  // The team-accept question (least form: the group's name is kept).
  void ShowTeamAccept(const std::string& groupName) { m_teamAcceptName = groupName; }
  const std::string& GetTeamAcceptName() const { return m_teamAcceptName; }
  const std::string& GetNpcName() const { return m_npcName; }
  const std::string& GetNpcText() const { return m_npcText; }
  const std::vector<NpcDialogRow>& GetNpcRows() const { return m_npcRows; }

private:
  void ApplyNpcDialog();

  std::string m_traceText;
  bool m_tracePanelOn = false, m_traceVisible = true;
  int32_t m_tracePanelSwitches = 0, m_traceVisibleSwitches = 0;
  std::string m_npcName;
  std::string m_npcText;
  std::vector<NpcDialogRow> m_npcRows;
  bool m_npcDialogShown = false;
  std::string m_teamAcceptName;
  std::string m_confirmText;
};

class AxUIPanelQuestList : public AxNamedPanel {
public:
  // The most quests a log holds, shown beside the count.
  static constexpr int32_t kLogCapacity = 25;

  AxUIPanelQuestList() : AxNamedPanel("AxUIPanelQuestList") {}

  // Finds the trees and the trace buttons (a box names each missing one).
  void OnInit() override;
  void OnEndReload() override { OnInit(); }
  // Trace shown and untrace hidden when the selected quest can be traced, the other way round
  // when it is traced.
  void SetTraceButton(bool traceable);
  bool IsTraceable() const { return m_traceable; }
  int32_t GetSelection() const { return m_selection; }
  void SetSelection(int32_t questId) { m_selection = questId; }
  // The buttons of the selected quest and the log count, after the trees were rebuilt.
  void Refresh();
  int32_t GetAcceptedCount() const { return m_acceptedCount; }
  // "btnAcceptedQuest" reads "当前任务：" with the count and the limit.
  void SetQuestCount(int32_t count, int32_t limit);
  const std::string& GetQuestCountText() const { return m_countText; }
  int32_t GetRefreshCount() const { return m_refreshes; }

private:
  void ApplyTraceButtons();

  bool m_traceable = true;
  int32_t m_selection = 0;
  int32_t m_acceptedCount = 0;
  int32_t m_refreshes = 0;
  std::string m_countText;
};
