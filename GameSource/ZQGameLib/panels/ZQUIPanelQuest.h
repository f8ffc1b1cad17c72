// The two quest panels of the main layer: the quest panel (6, "winQuest.fcf") with the NPC dialog,
// the big and small quest trace and the quest goal window, and the quest log (7,
// "winQuestList.fcf") with its description and guide pages.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelGoods.h"
#include "scenegraph/core/object/NiRefObject.h"
#include "ui/widgets/GeUITTreeView.h"

class AxNPCFuncExe;
class AxQuestInstance;
class GuiLVDataPage;

// The messages the quest panels answer.
enum : uint32_t {
  QUEST_UIMSG_BUTTON_CLICK = 401,
  QUEST_UIMSG_RDO_BUTTON_CLICK = 402,
  QUEST_UIMSG_GOODS_LEFT_CLICK = 502,
  QUEST_UIMSG_LINK_ID = 601,
  QUEST_UIMSG_TREELIST_CLICK = 1001,
  QUEST_UIMSG_LISTVIEW_ITEM_BUTTONUP = 1107,
  QUEST_UIMSG_LINKCAKE_CLICK = 2001,
  QUEST_UIMSG_MSGBOX = 10003,
};

// A link's data written with "%lld": the kind in the upper 32 bits, the id in the lower. False
// unless the whole text is one number.
bool ParseQuestLinkData(const std::string& text, int32_t& kind, int32_t& id);

// A window slot of a view: the bound window takes the text when one is bound.
class QuestTextSlot {
public:
  void Bind(GeWindow* window);
  void SetText(const std::string& text);
  const std::string& GetText() const { return m_text; }
  // The first N windows of the list shown, the rest hidden.
  void AddWindow(GeWindow* window);
  void ShowWindows(size_t count);
  size_t GetWindowCount() const { return m_windows.size(); }

private:
  GeWindowRef m_window;
  std::string m_text;
  std::vector<GeWindowRef> m_windows;
};

// One reward row of a view (not bound to windows in the quest log).
struct QuestRewardRow {
  std::string text;
  int32_t count = 0;
  void Clear() { text.clear(), count = 0; }
};

// A quest shown in window slots: the base part empties them and takes the quest's instance.
class QuestView {
public:
  static constexpr size_t kMaxWindows = 5;
  QuestView();
  virtual ~QuestView();
  virtual void Show(int32_t questId);

  QuestTextSlot& First() { return m_first; }
  QuestTextSlot& Second() { return m_second; }
  AxQuestInstance* GetInstance() const { return m_quest; }
  const QuestRewardRow& GetRewardRow(size_t i) const { return m_rewards[i < 3 ? i : 0]; }

protected:
  QuestTextSlot m_first;
  QuestTextSlot m_second;
  QuestRewardRow m_rewards[3];
  NiPointer<AxQuestInstance> m_quest;
};

// The guide page: the quest's map, its difficulty in stars and its guide NPC as a link.
class QuestGuideView : public QuestView {
public:
  void Show(int32_t questId) override;
  // The texts for a quest (empty for an invalid one).
  static std::string MapText(const AxQuestInstance* quest);
  static std::string NpcText(const AxQuestInstance* quest);
  static int32_t Difficulty(const AxQuestInstance* quest);
};

// Draws a quest tree's rows.
class QuestDescListLayerout : public ITVNode_Layerout {
public:
  void LayoutNode(GeUITTreeViewNode* node, ITVNode_Data* data) override;
};

class ZQUIPanelQuest : public GeUINPCPanel {
public:
  enum Control : int32_t {
    kDialogWindow, kNpcName, kDialogContent, kDialogList, kSplitLine, kDialogQuit, kDialogCha, kTraceBig,
    kTraceBigBack, kTraceBigText, kTraceBigHide, kTraceBigShow, kTraceSmall, kTraceSmallBack, kTraceSmallText,
    kTraceSmallHide, kTraceSmallShow, kGoalWindow, kGoalDesc, kGoalClose, kControlCount
  };
  static const char* const kControlNames[kControlCount];
  enum Box : int32_t { kOwnCircleBox, kLeaderCircleBox, kOwnRandomBox, kLeaderRandomBox, kBoxKinds };

  ZQUIPanelQuest();
  ~ZQUIPanelQuest() override;
  void OnInit() override;
  void OnEndReload() override { OnInit(); }
  int32_t OnMessage(const GeUIMSG& msg) override;

  // Both trace texts (scrolled to the end when their line count changes).
  void SetTraceText(const char* text);
  const std::string& GetTraceText() const { return m_traceText; }
  void SetDialog(const char* npcName, const char* text);
  void SetDialogText(const char* text);
  // The option rows: kind in WParam, value in LParam.
  void SetDialogOptions(const GuiLVDataPage& page);
  void ShowDialog();
  void HideDialog();
  void SwitchTracePanel(bool big);
  void SwitchTraceVisible(bool visible);
  void Collapse(bool collapsed);
  bool IsTraceBig() const { return m_traceBig; }
  bool IsTraceVisible() const { return m_traceVisible; }
  void AskTeamCircleQuest(const char* name);
  void AskLeaderTeamCircleQuest(const char* name);
  void AskTeamRandomQuest(const char* name);
  void AskLeaderTeamRandomQuest(const char* name);
  void SetNpcFuncExecutor(AxNPCFuncExe* executor) { m_executor = executor; }
  void AskNpcFunc(const char* text);
  uint32_t GetBox(Box kind) const { return kind >= 0 && kind < kBoxKinds ? m_boxes[kind] : 0; }
  uint32_t GetNpcFuncBox() const { return m_funcBox; }
  ItemUseConfirmFlow& GetUseFlow() { return m_useFlow; }

  // The dialog rows of the game: quests (kinds 1, 2, 3 by their status) and NPC functions.
  void SetNpcDialog(const std::string& name, const std::string& text, const std::vector<NpcDialogRow>& rows);
  void ResetNpcDialog();
  const std::string& GetNpcName() const { return m_npcName; }
  GeWindow* GetControl(int32_t which) const;

private:
  void ApplyTraceFlags();
  void OnDialogOption(uint32_t kind, uint32_t value);
  void OnLinkClick(const GeUIMSG& msg);
  void OnGoodsClick(const GeUIMSG& msg);
  bool OnBoxAnswer(const GeUIMSG& msg);
  uint32_t Ask(Box kind, const std::string& text);

  GeWindowRef m_controls[kControlCount];
  uint32_t m_boxes[kBoxKinds] = {};
  AxNPCFuncExe* m_executor = nullptr;
  uint32_t m_funcBox = 0;
  bool m_traceBig = true;
  bool m_traceVisible = true;
  float m_contentHeight = 0.0f;
  float m_contentFullHeight = 0.0f;
  ItemUseConfirmFlow m_useFlow;
  std::string m_traceText;
  std::string m_npcName;
};

class AxUIPanelQuestList : public AxNamedPanel {
public:
  enum Control : int32_t {
    kDescDesc, kDescList, kGuideMap, kStar1, kStar2, kStar3, kStar4, kStar5, kGuidePerson, kGuideList, kImmCommit,
    kCancel, kOpenToDo, kTrace, kUnTrace, kShare, kAcceptedTab, kUnacceptedTab, kDescPanel, kGuidePanel, kCha,
    kClose, kControlCount
  };
  static const char* const kControlNames[kControlCount];
  // The most quests a log holds, shown beside the count.
  static constexpr int32_t kLogCapacity = 25;

  AxUIPanelQuestList() : AxNamedPanel("AxUIPanelQuestList", 0.1f) {}
  ~AxUIPanelQuestList() override;
  void OnInit() override;
  void OnEndReload() override { OnInit(); }
  int32_t OnMessage(const GeUIMSG& msg) override;
  void OnSwitch(uint32_t form, bool shown) override;

  void ShowTraceButtons(bool showTrace);
  void ShowDescPage();
  void ShowGuidePage();
  void OpenAtQuest(int32_t questId);
  void OpenAndSelectQuest(int32_t questId) { OpenAtQuest(questId); }
  void ClearDescription();
  void ClearGuide();
  // "btnAcceptedQuest" reads "当前任务：" with the count and the limit.
  void SetQuestCount(int32_t count, int32_t limit);
  // The quest UI manager's selected quest (0 none).
  int32_t GetSelection() const;
  // After the trees were rebuilt: the trace buttons of the selected quest.
  void Refresh();
  uint32_t GetCancelBox() const { return m_cancelBox; }
  QuestGuideView& GetGuideView() { return m_guide; }
  GeWindow* GetControl(int32_t which) const;

private:
  void OnTreeClick(uint32_t nodeId);
  void OnGuideClick(uint32_t nodeId);
  void OnLinkClick(const GeUIMSG& msg);
  void ShowDescriptionOf(int32_t questId);

  GeWindowRef m_controls[kControlCount];
  uint32_t m_cancelBox = 0;
  QuestDescListLayerout m_layout;
  QuestGuideView m_guide;
};
