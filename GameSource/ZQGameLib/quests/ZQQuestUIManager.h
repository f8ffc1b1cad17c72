// The quest interface of one stay in the world: the traced quests (their trace text, the
// automatic tracing, their place in the settings block), the two quest trees of the quest list
// panel, the NPC conversation's NPC.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/quests/AxQuestInstance.h"

class AxQuestInstanceViewManager;
class GeNPCData;
class ITVNode_DataQuestDesc;

class ZQQuestUIManager : public GameMemObj {
public:
  static constexpr float kTraceSaveDelay = 60.0f;
  static constexpr int32_t kAutoTraces = 3;
  static constexpr size_t kGuideListQuests = 40;

  // Subscribes OnCampChanged to the camp system's NPC camp event; the destructor unsubscribes.
  ZQQuestUIManager();
  ~ZQQuestUIManager() override;

  // Quest trace hypertext of a text (mode given, flag as the trace's indent).
  static std::string ParseTraceTextEx(const char* text, int32_t mode, bool flag);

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
  static constexpr int32_t kNoticeKind = 1;
  static constexpr int32_t kChatChannel = 19;
  static constexpr int32_t kSilentAcceptCode = -8197;
  // An accepted quest (7021): notice, traced when it can be, chat line, both trees, the panel.
  void OnRspAccept(int32_t questId, int32_t requestType = 0);
  // A handed-in or skipped quest (7041, 7131), a cancelled one (7061), a failed one (7081) and a
  // replaced circle quest (7153): their notice and chat line, the trace and the trees.
  void OnRspCommit(int32_t questId);
  void OnRspCancel(int32_t questId);
  void OnRspFail(int32_t questId);
  void OnRspReplace(int32_t oldQuestId, int32_t questId);
  // A quest that left the log (handed in, cancelled, skipped or replaced): untraced, the trace
  // text and both trees refreshed.
  void OnQuestRemoved(int32_t questId);
  // The failed answers: screen notice and chat line. Types 3, 4 and 5 name the request's group,
  // type 6 the daily-experience group's quest; code -8197 shows nothing.
  void ShowAcceptFailText(int32_t questId, int32_t requestId, int32_t requestType, int32_t code);
  void ShowCommitFailText(int32_t questId, int32_t code);
  void ShowCancelFailText(int32_t questId, int32_t code);
  void ShowReplaceFailText(int32_t questId, int32_t code);
  // A failed circle peek (7151), a share answer (7171, nothing for code 0), a teammate's answer to
  // a share (7211, chat only) and a teammate's failed team accept (7331).
  void ShowPeekFailText(int32_t groupId, int32_t code);
  void OnRspShare(int32_t questId, int32_t code);
  void OnRspShareFeedback(int32_t questId, const char* playerName, int32_t code);
  void OnRspTeammateAgree(int32_t id, int32_t kind, int32_t code);
  // The team-accept results of a circle (kind 4) or team-random group (kind 5).
  void OnTeamAcceptSummonStart(int32_t id, int32_t kind, uint64_t leaderId);
  void OnTeamAcceptSummonAgree(int32_t id, int32_t kind, uint64_t memberId, int32_t open);
  void OnTeamAcceptSummonReject(int32_t id, int32_t kind, uint64_t memberId);
  void OnTeamAcceptSummonTimeout(int32_t id, int32_t kind);
  // The member's level comes from its base information when it is known (0 otherwise).
  void OnTeamAcceptFail(int32_t id, int32_t kind, uint64_t memberId, int32_t code);
  // The bubble of the quest talks over an NPC unit: no style, five seconds, 200 pixels wide.
  static constexpr float kBubbleSeconds = 5.0f;
  static constexpr int32_t kBubbleWidth = 200;

  // The delayed save: the first change is saved at the next frame, later ones a minute apart.
  void Update(float seconds);
  void OnCounterChanged(int32_t questId, int32_t index);
  // After a level-up: the guide list, the description list and the NPC marks.
  void OnLevelChanged();
  // The quest information arrived (7381): the scripts' mark names; no selection or highlight; both
  // lists, the log count and every NPC's marks; the saved traces once the settings are there.
  void OnQuestInfo();
  // The quest list panel's count of the player's quests of kQuestLogLimit.
  static constexpr int32_t kQuestLogLimit = 25;
  void ShowLogCount();
  // The giver and hand-in NPCs' marks of a quest.
  void RefreshQuestNpcMarks(int32_t questId);

  // ---- the quest trees
  void RefreshQuestDescList();
  void RefreshGuideList();
  const std::vector<ITVNode_DataQuestDesc*>& GetDescNodes() const { return m_descNodes; }
  const std::vector<ITVNode_DataQuestDesc*>& GetGuideNodes() const { return m_guideNodes; }
  int32_t GetHighlightQuest() const { return m_highlightQuest; }
  void SetHighlightQuest(int32_t questId) { m_highlightQuest = questId; }
  // The child node of the quest under any group node, or null.
  static ITVNode_DataQuestDesc* FindQuestNode(const std::vector<ITVNode_DataQuestDesc*>& nodes, int32_t questId);

  // ---- the quest dialogs (script events "QuestAccept", "QuestGoing", "QuestCommit")
  // An NPC-given quest whose giver is named: the accept dialog with the NPC's name.
  void ShowAcceptDialog(int32_t questId);
  // A circle's peek: the sub-quest's accept dialog.
  void OnRspPeek(int32_t questId) { ShowAcceptDialog(questId); }
  // A teammate's share: as ShowAcceptDialog, the name "" without an NPC giver.
  void OnReqShareOpen(int32_t questId);
  // A quest whose hand-in NPC is named: the in-progress and the hand-in dialog.
  void ShowGoingDialog(int32_t questId);
  void ShowCommitDialog(int32_t questId);
  // An item-use answer naming a quest: a notice when it cannot be taken, else the accept dialog
  // without an NPC name.
  void OnUseItemResult(int32_t questId);
  // The team-accept question for a circle (table 29) or team-random group (table 120); the notice
  // 7301 opens it for types 4 and 5.
  void ShowCircleTeamAccept(int32_t groupId, bool leader = true);
  void ShowTeamRandAccept(int32_t groupId, bool leader = true);
  void OnNotifyTeamAccept(int32_t type, int32_t id);
  int32_t GetTeamCircleId() const { return m_teamCircleId; }
  int32_t GetTeamRandId() const { return m_teamRandId; }
  // After a circle sync (7382) and a camp switch.
  void RefreshCircleQuests();
  void OnCampSwitch();
  // Asks for the next ring of a circle group when it may be taken and the circle is not through.
  static void PeekNextRing(int32_t groupId);
  // When the quest names a follow-up quest given by an NPC and not yet taken, asks the server to
  // talk to the last NPC again (2108) so that it offers it; true when sent.
  static bool TalkForFollowUp(int32_t questId);
  int32_t GetAcceptDialogQuest() const { return m_acceptDialogQuest; }
  int32_t GetGoingDialogQuest() const { return m_goingDialogQuest; }
  int32_t GetCommitDialogQuest() const { return m_commitDialogQuest; }
  int32_t GetAcceptDialogGroup() const { return m_acceptDialogGroup; }
  bool IsAcceptFromShare() const { return m_acceptFromShare; }

  // ---- the quest list panel's selection and buttons
  enum Button : int32_t { kCancelButton, kShareButton, kTraceButton, kCommitButton, kButtons };
  void SetQuestButtons(bool cancel, bool share, bool trace);
  // 0 clears it; a valid quest is selected with its buttons (share only in a team).
  void SelectQuest(int32_t questId);
  void ClearSelection();
  int32_t GetSelectedQuest() const { return m_selectedQuest; }
  bool GetButtonState(Button button) const { return button >= 0 && button < kButtons && m_buttonState[button]; }

  // ---- an NPC's quests (by its table id); each clears its output
  // The quests the NPC gives that the player may take now, and all of them.
  static void AcceptableQuestsOf(int32_t npcId, std::vector<int32_t>& out);
  static void AllQuestsOf(int32_t npcId, std::vector<int32_t>& out);
  // The circle groups listed for the NPC by the first and by the second NPC column, takeable now.
  static void CircleGroupsOf(int32_t npcId, std::vector<int32_t>& out);
  static void CircleGroupsOfSecond(int32_t npcId, std::vector<int32_t>& out);
  // The accepted quests of that status handed in at the NPC.
  static void AcceptedAtNpc(int32_t npcId, int32_t status, std::vector<int32_t>& out);
  // The team-random groups of the NPC takeable now, and its daily-experience quests of today
  // (each instance then carries its group).
  static void TeamRandGroupsOf(int32_t npcId, std::vector<int32_t>& out);
  static void DailyExpQuestsOf(int32_t npcId, std::vector<int32_t>& out);
  // Whether the NPC offers a quest, a circle, a team-random group or a daily-experience quest.
  static bool NpcHasQuests(int32_t npcId);
  // The offers not yet quests into the sorted list; count is the number made.
  static void CreatePreCircles(AxQuestInstanceViewManager& sorted, int32_t& count, int32_t npcId);
  static void CreatePreTeamRands(AxQuestInstanceViewManager& sorted, int32_t& count, int32_t npcId);

  // The server's talk answer (2109) for an NPC unit: a known NPC in view opens its dialogue.
  void OnNpcTalk(uint64_t npcId);
  uint64_t GetTalkNpc() const { return m_talkNpc; }
  // The greeting with the NPC's quests, or the single quest's dialog at once.
  void OpenNpcDialog(const GeNPCData* data, uint64_t npcUnitId);
  void OpenSingleQuest(int32_t npcId);

  // ---- NPC quest marks
  static constexpr size_t kMarkNames = 6;
  // The scripts' six head icon and cursor names (missing ones stay "").
  void LoadMarkNames();
  const std::string& GetHeadIconName(size_t i) const { return m_headIconNames[i < kMarkNames ? i : 0]; }
  const std::string& GetCursorName(size_t i) const { return m_cursorNames[i < kMarkNames ? i : 0]; }
  // The mark state of the NPC for the player; icon and cursor indices (-1: cleared).
  struct NpcMark {
    int32_t state = 0;
    int32_t icon = -1;
    int32_t cursor = -1;
  };
  static NpcMark ComputeNpcMark(int32_t npcId);
  // The log's quests by hand-in NPC, taken once for a refresh of many NPCs.
  struct HandInSnapshot {
    struct State {
      bool finished = false;  // a quest in status 2 or 6 is handed in here
      bool running = false;   // one in status 1
    };
    std::map<int32_t, State> byNpc;
    static HandInSnapshot Take();
  };
  static NpcMark ComputeNpcMark(int32_t npcId, const HandInSnapshot& log);
  // Writes the NPC's mark into its character; false when it is gone.
  bool UpdateNpcMarks(uint64_t unitId, int32_t npcId);
  bool UpdateNpcMarks(uint64_t unitId, int32_t npcId, const HandInSnapshot& log);
  void RefreshAllMarks();
  void RefreshMarksOf(int32_t npcId);
  // The marks of the static NPCs in view whose record carries the quest key.
  void RefreshMarksOfQuestKey(uint32_t key);
  // The camp system's unit event.
  void OnCampChanged(uint64_t unitId);

private:
  // The text on the notice board (when asked) and in the chat; nothing for "".
  static void ShowResult(const std::string& text, bool onScreen);
  static bool IsValidQuest(int32_t questId);
  // A bubble over the NPC unit with a quest talk; nothing for "" or no unit.
  static void ShowNpcBubble(uint64_t unitId, const char* text);
  void RefreshTree(const char* window, std::vector<ITVNode_DataQuestDesc*>& nodes, const std::vector<int32_t>& quests,
                   bool descriptionList, bool& missingShown);

  std::string m_headIconNames[kMarkNames];
  std::string m_cursorNames[kMarkNames];
  int32_t m_selectedQuest = 0;
  int32_t m_acceptDialogQuest = 0;
  int32_t m_goingDialogQuest = 0;
  int32_t m_commitDialogQuest = 0;
  int32_t m_acceptDialogGroup = 0;
  int32_t m_teamCircleId = 0;
  int32_t m_teamRandId = 0;
  bool m_acceptFromShare = false;
  bool m_buttonState[kButtons] = {};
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
