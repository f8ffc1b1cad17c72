/*
 * Drives the quest log and the NPC dialog with its trace windows. Each panel's OnInit stores
 * window references by control index; later code resolves them again and skips a control that
 * yields null. Clicks arrive through OnMessage and become calls on the quest UI manager, the quest
 * instance manager or Lua, and the selected quest is held by the UI manager, not by the panels.
 * Yes/no questions are answered later: the box id is stored when the box opens and matched when
 * its message comes back. Links carry one decimal number that packs a kind and an id.
 */
#include "GameSource/ZQGameLib/panels/ZQUIPanelQuest.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelMsgBox.h"
#include "GameSource/ZQGameLib/quests/AxNPCFunc.h"
#include "GameSource/ZQGameLib/quests/AxNPCFuncExe.h"
#include "GameSource/ZQGameLib/quests/AxQuestDescNode.h"
#include "GameSource/ZQGameLib/quests/AxQuestInstance.h"
#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/quests/AxQuestTraceManager.h"
#include "GameSource/ZQGameLib/quests/ZQQuestInstanceManager.h"
#include "GameSource/ZQGameLib/quests/ZQQuestUIManager.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/AxNpcTables.h"
#include "GameSource/ZQGameLib/tables/AxQuestTables.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/tables/GePathListTable.h"
#include "GameSource/ZQGameLib/items/ZQItem.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeStringTableText.h"
#include "platform/win32/winuser.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/hypertext/GeUILinkCake.h"
#include "ui/hypertext/GuiLVData.h"
#include "ui/hypertext/GuiListview.h"
#include "ui/hypertext/GuiRichText.h"
#include "ui/widgets/GeGoodsButton.h"
#include "ui/widgets/GeRadioButton.h"

namespace {


GeWindow* QuestFindNamed(const char* name) {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  return ui ? ui->FindWindow(name, "") : nullptr;
}

// The window, or a box naming it.
GeWindow* QuestFindRequired(const char* name) {
  GeWindow* w = QuestFindNamed(name);
  if (!w) AxShowLayoutWindowMissing(name);
  return w;
}

// Null when no hook is set or the hook has no manager, so callers check the result before using
// it.
ZQQuestUIManager* QuestUi() {
  const QuestWorldHooks& hooks = GetQuestWorldHooks();
  return hooks.uiManager ? hooks.uiManager() : nullptr;
}

// The Lua function builds the text and GeLuaReadText puts it in the string, which stays empty if
// nothing is written.
std::string QuestFormatInfo(int32_t questId) {
  std::string text;
  GeLuaCall("AxQuestTextFormatInfo").Invoke(GeLuaReadText, &text, questId);
  return text;
}

// The key goes through the string table first, so the tag carries the style found there and not
// the key.
std::string StyleTag(const char* key) { return "<style|value=" + GetStringTableText(key) + ">"; }

// The text of the link piece that was clicked: the link window's own text.
std::string LinkTextOf(const GeUIMSG& msg) {
  GeWindow* link = GetUIWindowByHandle(msg.SrcWindowId);
  // A link cake keeps its packed number in its data, apart from its window text. Another kind of
  // window offers only its text, and a handle that finds no window gives an empty string, which
  // ParseQuestLinkData refuses.
  if (auto* cake = dynamic_cast<GeUILinkCake*>(link)) return cake->GetData();
  return link ? link->GetText() : std::string();
}

void ShowBagAndPoint(int32_t goodsId) {
  GetGameInterface().SetGamePanelVisible(AGPT_GOODS, GUPSS_SHOW);
  if (ZQUIPanelGoods* bag = ZQUIPanelGoods::Get()) bag->PointAtGoods(goodsId);
}

}  // namespace

// Splits a signed 64-bit decimal into the kind (high 32 bits) and the id (low 32 bits). For
// example "30064771174" is 7 * 4294967296 + 102, so kind is 7 and id is 102. Both outputs are
// written only on success, so a caller must test the result before reading them.
bool ParseQuestLinkData(const std::string& text, int32_t& kind, int32_t& id) {
  if (text.empty() || text.size() > 24) return false;
  const char* begin = text.c_str();
  // strtoll would skip leading spaces and take a plus sign, so the first character is checked here
  // to refuse both.
  if (*begin != '-' && (*begin < '0' || *begin > '9')) return false;
  char* end = nullptr;
  // strtoll sets errno on overflow but does not reset it on success, so an old ERANGE would make a
  // good number fail.
  errno = 0;
  const long long value = std::strtoll(begin, &end, 10);
  // The end test refuses trailing characters, and also a lone "-", for which strtoll leaves end at
  // the start.
  if (errno == ERANGE || !end || *end != '\0') return false;
  // Splitting the unsigned bits keeps negative numbers well defined: "-1" gives kind -1 and id -1.
  const uint64_t bits = uint64_t(value);
  kind = int32_t(uint32_t(bits >> 32));
  id = int32_t(uint32_t(bits));
  return true;
}

// ---- views

void QuestTextSlot::Bind(GeWindow* window) {
  // Binding empties the window as well as the stored text, so text set before Bind has to be set
  // again.
  m_window = window ? window->GetRef() : GeWindowRef{};
  SetText("");
}

void QuestTextSlot::SetText(const std::string& text) {
  // Stored before the window is looked up, so the slot holds the latest text even with no window
  // bound.
  m_text = text;
  if (GeWindow* w = GeWindow::Resolve(m_window)) w->SetText(text.c_str());
}

// A null window, or one beyond the limit, is dropped without notice. ShowWindows counts by list
// position, so a dropped window moves the later ones forward by one.
void QuestTextSlot::AddWindow(GeWindow* window) {
  if (window && m_windows.size() < QuestView::kMaxWindows) m_windows.push_back(window->GetRef());
}

// Shows the first count windows and hides the others: with five windows, 3 shows indexes 0 to 2. A
// count above the list size shows them all, and 0 hides them all.
void QuestTextSlot::ShowWindows(size_t count) {
  for (size_t i = 0; i < m_windows.size(); ++i)
    if (GeWindow* w = GeWindow::Resolve(m_windows[i])) w->SetVisible(i < count);
}

// Starts on what the manager returns for id -1, the id the quest log also passes to Show to clear
// its guide. The guide's text functions therefore test IsValid as well as null.
QuestView::QuestView() {
  if (ZQQuestInstanceManager* quests = GetActiveQuestInstanceManager()) m_quest = quests->GetInstance(-1);
}

QuestView::~QuestView() = default;

// Switches the quest and wipes everything the last one left, even when the new quest is not found.
// A derived view calls this first and then fills the slots, since the reverse order would erase
// its own text.
void QuestView::Show(int32_t questId) {
  ZQQuestInstanceManager* quests = GetActiveQuestInstanceManager();
  m_quest = quests ? quests->GetInstance(questId) : nullptr;
  m_first.SetText("");
  m_first.ShowWindows(0);
  m_second.SetText("");
  for (QuestRewardRow& row : m_rewards) row.Clear();
}

// Returns 0 for a null or invalid quest and for one with no record, which leaves all stars hidden.
int32_t QuestGuideView::Difficulty(const AxQuestInstance* quest) {
  const tagres_quest* record = quest && quest->IsValid() ? quest->GetRecord() : nullptr;
  return record ? record->difficulty : 0;
}

std::string QuestGuideView::MapText(const AxQuestInstance* quest) {
  const tagres_quest* record = quest && quest->IsValid() ? quest->GetRecord() : nullptr;
  const AxMapInfoTable* maps = FindStoredTable<AxMapInfoTable>();
  if (!record || !maps) return "";
  return StyleTag("E_STYLE_QUEST_CONTENT") + "　　" + maps->GetMapName(record->mapId);
}

// Falls back step by step: empty without a record or path table, only the style and indent without
// an NPC name, the plain name without a path entry, and a clickable link when all are found.
std::string QuestGuideView::NpcText(const AxQuestInstance* quest) {
  const tagres_quest* record = quest && quest->IsValid() ? quest->GetRecord() : nullptr;
  const GePathListTable* paths = FindStoredTable<GePathListTable>();
  if (!record || !paths) return "";
  std::string text = StyleTag("E_STYLE_QUEST_BLUE") + "　　";
  // The NPC that gives the quest, else the one it is handed in to.
  const int32_t npcId = record->acceptNpc > 0 ? record->acceptNpc : record->commitNpc;
  const char* name = npcId > 0 ? AxNpcTableProvider::GetName(AxNpcTableProvider::kNpcKind, npcId) : nullptr;
  if (!name || !*name) return text;
  const PathListEntry* entry = paths->FindEntry(npcId);
  if (!entry || !entry->record) return text + name;
  char at[48];
  // Integer division drops the remainder: PosX 2100 and PosY 1040 give "(20, 10)".
  std::snprintf(at, sizeof at, "(%d, %d)", entry->record->PosX / 104, entry->record->PosY / 104);
  // Packs kind 7 above the path record's ID, the form ParseQuestLinkData splits and both
  // OnLinkClick methods pass to TrackNpcOnList. The uint32_t cast stops a negative ID from
  // spreading its sign bits into the kind.
  const uint64_t data = uint64_t(7) << 32 | uint32_t(entry->record->ID);
  char dataText[32];
  std::snprintf(dataText, sizeof dataText, "%" PRId64, int64_t(data));
  const std::string shown = std::string(name) + at;
  return text + "<superlink|type=0|text=" + shown + "|data=" + dataText + "|style=" + GetStringTableText("E_STYLE_NPC") +
         ">";
}

void QuestGuideView::Show(int32_t questId) {
  QuestView::Show(questId);
  const AxQuestInstance* quest = m_quest;
  m_first.SetText(MapText(quest));
  // The clamp matters because a negative difficulty converted to size_t would become a huge count
  // and show every star.
  m_first.ShowWindows(size_t(std::max(0, Difficulty(quest))));
  m_second.SetText(NpcText(quest));
}

// Fills one tree row from its data. A node without a parent is a group and gets a caption with an
// open or closed mark; a node with a parent is a quest row with name, level, state marks and
// highlight.
void QuestDescListLayerout::LayoutNode(GeUITTreeViewNode* node, ITVNode_Data* data) {
  auto* quest = dynamic_cast<ITVNode_DataQuestDesc*>(data);
  if (!node || !quest) return;
  const auto show = [node](const char* name, bool on) {
    if (GeWindow* w = node->FindChild(name)) w->SetVisible(on);
  };
  if (!quest->parent) {
    if (GeWindow* caption = node->FindChild("QuestNodeRootCaption")) caption->SetText(quest->name.c_str());
    show("QuestNodeRootOpen", quest->expanded);
    show("QuestNodeRootClose", !quest->expanded);
    return;
  }
  for (const auto& [name, text] : {std::pair<const char*, const std::string*>{"QuestNodeQuestName", &quest->name},
                                   {"QuestNodeQuestLevel", &quest->levelText}}) {
    GeWindow* w = node->FindChild(name);
    if (!w) continue;
    // An empty style leaves the window with the style it already has.
    if (!quest->style.empty()) w->SetStyle(quest->style.c_str());
    w->SetText(text->c_str());
  }
  show("QuestNodeQuestState", quest->finished);
  show("QuestNodeTraced", quest->traced);
  const bool selected = node->IsSelected();
  const bool hover = node->IsHover();
  // Selection wins over hover, so at most one of these two backgrounds is visible.
  show("QuestNodeLeafPushedBG", selected);
  show("QuestNodeLeafHoverBG", !selected && hover);
  show("QuestNodeLeafNormalBG", false);
}

// ---- the quest log

const char* const AxUIPanelQuestList::kControlNames[kControlCount] = {
    "QuestDescDesc", "QuestDescList", "QuestGuideMap", "QuestGuideDiffiStar1", "QuestGuideDiffiStar2",
    "QuestGuideDiffiStar3", "QuestGuideDiffiStar4", "QuestGuideDiffiStar5", "QuestGuidePerson", "QuestGuideList",
    "btnImmCommitQuest", "btnCancelQuest", "btnOpenToDo", "btnTraceQuest", "btnUnTraceQuest", "btnShareQuest",
    "btnAcceptedQuest", "btnUnacceptedQuest", "QuestDescPanel", "QuestGuidePanel", "btnCha", "btnQuestClose"};

// Only a tree that still uses this panel's layout is reset, so a layouter set by another panel
// stays in place.
AxUIPanelQuestList::~AxUIPanelQuestList() {
  // The trees may outlive the panel in a reload: they forget its layout.
  for (int32_t tree : {kDescList, kGuideList})
    if (auto* view = dynamic_cast<GeUITTreeView*>(GetControl(tree)))
      if (view->GetLayouter() == &m_layout) view->SetLayouter(nullptr);
}

// An index outside the table gives null just like a window that no longer resolves, so callers
// need one check.
GeWindow* AxUIPanelQuestList::GetControl(int32_t which) const {
  return which >= 0 && which < kControlCount ? GeWindow::Resolve(m_controls[which]) : nullptr;
}

void AxUIPanelQuestList::OnInit() {
  // The name table and the control indexes must keep the same order, because the window found for
  // name i is stored at index i. Moving an entry in one of them alone would bind controls to the
  // wrong windows.
  for (int32_t i = 0; i < kControlCount; ++i) {
    GeWindow* w = QuestFindRequired(kControlNames[i]);
    m_controls[i] = w ? w->GetRef() : GeWindowRef{};
  }
  if (GeWindow* commit = GetControl(kImmCommit)) commit->SetVisible(false);
  for (const char* name : {"QuestDescList", "QuestGuideList"})
    if (auto* tree = dynamic_cast<GeUITTreeView*>(QuestFindRequired(name))) tree->SetLayouter(&m_layout);
  m_guide.Show(-1);
  m_guide.First().Bind(GetControl(kGuideMap));
  // Relies on the star indexes being consecutive and in display order, since the guide shows stars
  // by their position in this list.
  for (int32_t star = kStar1; star <= kStar5; ++star) {
    GeWindow* w = GetControl(star);
    m_guide.First().AddWindow(w);
    if (w) w->SetVisible(false);
  }
  m_guide.Second().Bind(GetControl(kGuidePerson));
}

void AxUIPanelQuestList::OnSwitch(uint32_t form, bool shown) {
  if (!shown || !GetUIWindowByHandle(form)) return;
  if (GeWindow* tab = QuestFindRequired("btnAcceptedQuest")) {
    // The accepted tab is handed a click message addressed to itself, while OpenAtQuest sets the
    // checked state directly.
    GeUIMSG msg;
    msg.Msg = QUEST_UIMSG_RDO_BUTTON_CLICK;
    msg.DestWindowId = tab->GetHandle();
    tab->OnCommand(msg);
  }
  ZQQuestUIManager* ui = QuestUi();
  const int32_t current = ui ? ui->GetSelectedQuest() : 0;
  if (ui) {
    ui->SelectQuest(current);
    ui->SetTraceButton(current);
  }
  // The selection lives in the UI manager, so reopening the log returns to the same quest. With 0,
  // meaning none, the first entry of the tree is selected.
  if (current != 0) {
    ShowDescriptionOf(current);
  } else if (auto* tree = dynamic_cast<GeUITTreeView*>(GetControl(kDescList))) {
    tree->SelectFirst(true);
  }
}

void AxUIPanelQuestList::ShowDescriptionOf(int32_t questId) {
  if (GeWindow* desc = GetControl(kDescDesc)) desc->SetText(QuestFormatInfo(questId).c_str());
}

// Exactly one of the two buttons is visible at a time; Refresh shows the trace button when the
// selected quest is not traced.
void AxUIPanelQuestList::ShowTraceButtons(bool showTrace) {
  if (GeWindow* trace = GetControl(kTrace)) trace->SetVisible(showTrace);
  if (GeWindow* untrace = GetControl(kUnTrace)) untrace->SetVisible(!showTrace);
}

// Takes the button states from the UI manager; without one, the buttons are disabled and the
// commit button is hidden. Commit is shown or hidden, while the others stay visible and are only
// enabled or disabled.
void AxUIPanelQuestList::ShowDescPage() {
  if (GeWindow* page = GetControl(kDescPanel)) page->SetVisible(true);
  if (GeWindow* page = GetControl(kGuidePanel)) page->SetVisible(false);
  ZQQuestUIManager* ui = QuestUi();
  const auto state = [ui](ZQQuestUIManager::Button b) { return ui && ui->GetButtonState(b); };
  for (int32_t b : {kTrace, kUnTrace})
    if (GeWindow* w = GetControl(b)) w->SetEnable(state(ZQQuestUIManager::kTraceButton));
  if (GeWindow* w = GetControl(kShare)) w->SetEnable(state(ZQQuestUIManager::kShareButton));
  if (GeWindow* w = GetControl(kCancel)) w->SetEnable(state(ZQQuestUIManager::kCancelButton));
  if (GeWindow* w = GetControl(kImmCommit)) w->SetVisible(state(ZQQuestUIManager::kCommitButton));
}

void AxUIPanelQuestList::ShowGuidePage() {
  if (GeWindow* page = GetControl(kDescPanel)) page->SetVisible(false);
  if (GeWindow* page = GetControl(kGuidePanel)) page->SetVisible(true);
  // These buttons act on the manager's selected quest, while a click in the guide changes only the
  // highlighted one. Left enabled here, they would act on a quest other than the one on view.
  for (int32_t b : {kTrace, kUnTrace, kShare, kCancel})
    if (GeWindow* w = GetControl(b)) w->SetEnable(false);
  if (GeWindow* w = GetControl(kImmCommit)) w->SetVisible(false);
}

void AxUIPanelQuestList::OpenAtQuest(int32_t questId) {
  ShowForm(GUPSS_SHOW);
  ShowDescPage();
  if (auto* tab = dynamic_cast<GeRadioButton*>(GetControl(kAcceptedTab))) tab->SetChecked(true);
  if (auto* tab = dynamic_cast<GeRadioButton*>(GetControl(kUnacceptedTab))) tab->SetChecked(false);
  // Selecting comes last because OnSwitch picks the earlier quest or the first entry when the form
  // is shown, and would otherwise replace this choice.
  if (auto* tree = dynamic_cast<GeUITTreeView*>(GetControl(kDescList))) tree->SelectById(questId, true);
}

void AxUIPanelQuestList::ClearDescription() {
  if (GeWindow* desc = GetControl(kDescDesc)) desc->SetText("");
}

void AxUIPanelQuestList::ClearGuide() { m_guide.Show(-1); }

void AxUIPanelQuestList::SetQuestCount(int32_t count, int32_t limit) {
  const std::string text = "当前任务：" + std::to_string(count) + "/" + std::to_string(limit);
  if (GeWindow* tab = GetControl(kAcceptedTab)) tab->SetText(text.c_str());
}

// Returns 0 both when no quest is selected and when there is no UI manager.
int32_t AxUIPanelQuestList::GetSelection() const {
  ZQQuestUIManager* ui = QuestUi();
  return ui ? ui->GetSelectedQuest() : 0;
}

void AxUIPanelQuestList::Refresh() {
  ZQQuestUIManager* ui = QuestUi();
  if (!ui) return;
  const int32_t current = ui->GetSelectedQuest();
  ShowTraceButtons(!AxQuestTraceManager::Instance().IsTraced(current));
}

// Buttons are told apart by the handle of the window that sent the message. The message kinds
// listed here are reported as handled even when nothing could be done; any other kind is passed
// on.
int32_t AxUIPanelQuestList::OnMessage(const GeUIMSG& msg) {
  const auto is = [&](int32_t which) {
    GeWindow* w = GetControl(which);
    return w && w->GetHandle() == msg.SrcWindowId;
  };
  switch (msg.Msg) {
    case QUEST_UIMSG_BUTTON_CLICK: {
      if (is(kCha) || is(kClose)) {
        ShowForm(GUPSS_HIDE);
        return UMR_HANDLE;
      }
      if (is(kOpenToDo)) {
        GeLuaCall("SwitchScriptPanel").Invoke(nullptr, nullptr, "ToDoListMain", 1);
        return UMR_HANDLE;
      }
      if (is(kAcceptedTab)) {
        ShowDescPage();
        return UMR_HANDLE;
      }
      if (is(kUnacceptedTab)) {
        ShowGuidePage();
        return UMR_HANDLE;
      }
      ZQQuestUIManager* ui = QuestUi();
      ZQQuestInstanceManager* quests = GetActiveQuestInstanceManager();
      // The buttons below need both managers, while the tabs and close buttons above work without
      // them.
      if (!ui || !quests) return UMR_HANDLE;
      // The counted pointers keep both managers alive until the branch ends, even if a call below
      // drops another reference.
      NiPointer<ZQQuestUIManager> heldUi(ui);
      NiPointer<ZQQuestInstanceManager> heldQuests(quests);
      const int32_t current = ui->GetSelectedQuest();
      if (is(kImmCommit)) {
        if (current != 0) {
          quests->RequestCommit(current, 0);
          ShowForm(GUPSS_HIDE);
        }
      } else if (is(kCancel)) {
        // Nothing is cancelled yet: this opens the question and keeps its box id, and the message
        // box case below sends the request on a yes.
        AxQuestInstance* quest = current != 0 ? quests->GetInstance(current) : nullptr;
        if (quest && quest->IsValid())
          m_cancelBox = GetGameInterface().ShowMessageBox(quest->GetCancelWarning().c_str(), MBT_YESNO, GetMainForm());
      } else if (is(kTrace)) {
        if (current != 0) ui->TraceQuest(current);
      } else if (is(kUnTrace)) {
        if (current != 0) ui->UntraceQuest(current);
      } else if (is(kShare)) {
        if (current != 0) quests->RequestShare(current);
      }
      return UMR_HANDLE;
    }
    case QUEST_UIMSG_TREELIST_CLICK:
      if (is(kDescList)) OnTreeClick(msg.MsgData);
      else if (is(kGuideList)) OnGuideClick(msg.MsgData);
      return UMR_HANDLE;
    case QUEST_UIMSG_LINKCAKE_CLICK:
      OnLinkClick(msg);
      return UMR_HANDLE;
    case QUEST_UIMSG_MSGBOX:
      // Zero means no question is open, so a message with box id 0 cannot match. The id is cleared
      // before the answer is handled, so one question is answered once.
      if (m_cancelBox != 0 && msg.wParam == m_cancelBox) {
        m_cancelBox = 0;
        ZQQuestUIManager* ui = QuestUi();
        ZQQuestInstanceManager* quests = GetActiveQuestInstanceManager();
        if (msg.MsgData == 1 && ui && quests && ui->GetSelectedQuest() != 0) quests->RequestCancel(ui->GetSelectedQuest());
      }
      return UMR_HANDLE;
    default: return UMR_PASS;
  }
}

// Handles both levels of the tree through one id: a group is matched by a negative node id, a
// quest row by its quest id, and 0 matches neither.
void AxUIPanelQuestList::OnTreeClick(uint32_t nodeId) {
  ZQQuestUIManager* ui = QuestUi();
  if (!ui) return;
  NiPointer<ZQQuestUIManager> held(ui);
  const int32_t id = int32_t(nodeId);
  // The id names a node of the manager's tree: a stale one does nothing.
  for (ITVNode_DataQuestDesc* group : ui->GetDescNodes()) {
    if (!group) continue;
    if (group->GetId() == id && id < 0) {
      AxQuestTraceManager::Instance().SetCollapsedByGroup(group->name, !group->expanded);
      ui->RefreshQuestDescList();
      ui->RefreshGuideList();
      // Leaves at once, because the refreshes may rebuild the nodes this loop is walking.
      return;
    }
    for (ITVNode_DataQuestDesc* leaf : group->children) {
      if (!leaf || leaf->questId != id || id == 0) continue;
      // The same steps as in OnSwitch: the manager's selection is set first, then the trace button
      // and the description follow it.
      ui->SelectQuest(id);
      ui->SetTraceButton(id);
      ShowDescriptionOf(id);
      return;
    }
  }
}

void AxUIPanelQuestList::OnGuideClick(uint32_t nodeId) {
  ZQQuestUIManager* ui = QuestUi();
  // Zero and negative ids are ignored here, so only a quest row can change the guide.
  if (!ui || int32_t(nodeId) <= 0) return;
  const int32_t id = int32_t(nodeId);
  // The id is looked up in the manager's present guide nodes, so a click on a row that has since
  // gone does nothing.
  if (!ZQQuestUIManager::FindQuestNode(ui->GetGuideNodes(), id)) return;
  ui->SetHighlightQuest(id);
  m_guide.Show(id);
}

// Sends kind 7 to NPC tracking and kind 13 to the bag; other kinds go to Lua. Text that is not a
// valid packed number is dropped before that.
void AxUIPanelQuestList::OnLinkClick(const GeUIMSG& msg) {
  int32_t kind = 0, id = 0;
  if (!ParseQuestLinkData(LinkTextOf(msg), kind, id)) return;
  if (kind == 7) {
    GetGameInterface().TrackNpcOnList(id);
  } else if (kind == 13) {
    ShowBagAndPoint(id);
  } else {
    CallLuaOnSuperLinkClick(msg);
  }
}

// ---- the quest panel

const char* const ZQUIPanelQuest::kControlNames[kControlCount] = {
    "NpcDialogWindow", "NPCName", "NPCDialogContent", "NPCDialogListView", "NPCDialogSplitLine", "NPCDialogQuit",
    "btnNPCDialogCha", "Canvas_Trace_Big", "TraceBigMainBackgroud", "TraceBigText", "TraceBigHideBtn",
    "TraceBigShowBtn", "Canvas_Trace_Small", "TraceSmallMainBackgroud", "TraceSmallText", "TraceSmallHideBtn",
    "TraceSmallShowBtn", "QuestGoalWindow", "QuestGoalWindowDesc", "QuestGoalWindowClose"};

ZQUIPanelQuest::ZQUIPanelQuest() : GeUINPCPanel(1.0f) {}

// The pending executor is shared outside this panel, so it is cleared only when it is this panel's
// own. Without that it would go on pointing at an executor this panel held.
ZQUIPanelQuest::~ZQUIPanelQuest() {
  if (m_executor && GetPendingExecutor() == m_executor) SetPendingExecutor(nullptr);
}

GeWindow* ZQUIPanelQuest::GetControl(int32_t which) const {
  return which >= 0 && which < kControlCount ? GeWindow::Resolve(m_controls[which]) : nullptr;
}

void ZQUIPanelQuest::OnInit() {
  for (int32_t i = 0; i < kControlCount; ++i) {
    GeWindow* w = QuestFindRequired(kControlNames[i]);
    m_controls[i] = w ? w->GetRef() : GeWindowRef{};
  }
  for (int32_t text : {kTraceBigText, kTraceSmallText})
    if (GeWindow* w = GetControl(text)) w->SetText("");
  m_traceText.clear();
  // Both flags are set before ApplyTraceFlags, which reads them to choose the visible window.
  m_traceBig = m_traceVisible = true;
  ApplyTraceFlags();
  Collapse(false);
  GeWindow* content = GetControl(kDialogContent);
  GeWindow* list = GetControl(kDialogList);
  // Both heights are measured here, before SetDialogOptions resizes the content. A content of 200
  // and a list of 120 give 200 with options and 320 without; a missing window counts as 0.
  m_contentHeight = content ? content->GetSize().h : 0.0f;
  m_contentFullHeight = m_contentHeight + (list ? list->GetSize().h : 0.0f);
}

// The two flags are independent, so hiding the trace and showing it again brings back the same
// size. The big and small windows are never both made visible here.
void ZQUIPanelQuest::ApplyTraceFlags() {
  if (GeWindow* big = GetControl(kTraceBig)) big->SetVisible(m_traceVisible && m_traceBig);
  if (GeWindow* small = GetControl(kTraceSmall)) small->SetVisible(m_traceVisible && !m_traceBig);
}

// Applies the state to the big and small windows together, so a switch of size keeps the trace
// collapsed or expanded.
void ZQUIPanelQuest::Collapse(bool collapsed) {
  for (int32_t w : {kTraceBigBack, kTraceSmallBack, kTraceBigHide, kTraceSmallHide})
    if (GeWindow* window = GetControl(w)) window->SetVisible(!collapsed);
  for (int32_t w : {kTraceBigShow, kTraceSmallShow})
    if (GeWindow* window = GetControl(w)) window->SetVisible(collapsed);
}

void ZQUIPanelQuest::SwitchTracePanel(bool big) {
  m_traceBig = big;
  ApplyTraceFlags();
}

void ZQUIPanelQuest::SwitchTraceVisible(bool visible) {
  m_traceVisible = visible;
  ApplyTraceFlags();
}

// Fills both sizes, so switching between them needs no new text. A rich text control keeps its
// scroll position, which stops an update from moving the reader away from the current line.
void ZQUIPanelQuest::SetTraceText(const char* text) {
  m_traceText = text ? text : "";
  for (int32_t which : {kTraceBigText, kTraceSmallText}) {
    GeWindow* w = GetControl(which);
    if (auto* rich = dynamic_cast<GuiRichText*>(w)) rich->SetTextKeepScroll(m_traceText.c_str());
    else if (w) w->SetText(m_traceText.c_str());
  }
}

void ZQUIPanelQuest::SetDialog(const char* npcName, const char* text) {
  m_npcName = npcName ? npcName : "";
  if (GeWindow* name = GetControl(kNpcName)) name->SetText(m_npcName.c_str());
  SetDialogText(text);
}

void ZQUIPanelQuest::SetDialogText(const char* text) {
  if (GeWindow* content = GetControl(kDialogContent)) content->SetText(text ? text : "");
}

void ZQUIPanelQuest::SetDialogOptions(const GuiLVDataPage& page) {
  auto* list = dynamic_cast<GuiListview*>(GetControl(kDialogList));
  if (!list) return;
  list->SetDataPage(page);
  // Without options the content grows over the list's space and the split line goes; with options
  // it returns to its own height. The width is left as it is.
  const bool rows = page.GetCount() > 0;
  if (GeWindow* content = GetControl(kDialogContent)) {
    const GeSize size = content->GetSize();
    content->SetSize(GeSize{size.w, rows ? m_contentHeight : m_contentFullHeight});
  }
  if (GeWindow* split = GetControl(kSplitLine)) split->SetVisible(rows);
}

void ZQUIPanelQuest::ShowDialog() { GetGameInterface().SetGamePanelVisible(AGPT_QUEST, GUPSS_SHOW); }
void ZQUIPanelQuest::HideDialog() { GetGameInterface().SetGamePanelVisible(AGPT_QUEST, GUPSS_HIDE); }

void ZQUIPanelQuest::SetNpcDialog(const std::string& name, const std::string& text, const std::vector<NpcDialogRow>& rows) {
  SetDialog(name.c_str(), text.c_str());
  // One line a row: its image, level and name, status and the effect cell; WParam the option's
  // kind (the quest's status code, or 15 for a function), LParam its quest or function.
  GuiLVDataPage page;
  // The index given to AddCellProp is the cell just added, so adding or moving a cell means
  // renumbering the properties after it.
  for (const NpcDialogRow& r : rows) {
    GuiLVDataLine line;
    line.AddCell("");
    line.AddCellProp(0, "Image", r.image);
    line.AddCell(r.name);
    line.AddCellProp(1, "Style", r.style);
    line.AddCell(r.status);
    line.AddCellProp(2, "Style", r.style);
    line.AddCell("");
    line.AddCellProp(3, "LoopPlay", r.flash ? "true" : "false");
    const bool function = r.kind == kNpcFuncRowKind;
    // A click on the row reaches OnDialogOption with these two values: statusCode 1 and questId
    // 102 lead to ShowAcceptDialog(102).
    line.WParam = uint32_t(function ? r.kind : r.statusCode);
    line.LParam = uint32_t(function ? r.funcId : r.questId);
    page.AddLine(line);
  }
  SetDialogOptions(page);
}

void ZQUIPanelQuest::ResetNpcDialog() {
  SetNpcDialog("", "", {});
  HideDialog();
}

// Keeps one box id for each kind of question. Asking the same kind again replaces the id, so an
// answer to the earlier box no longer matches.
uint32_t ZQUIPanelQuest::Ask(Box kind, const std::string& text) {
  m_boxes[kind] = GetGameInterface().ShowMessageBox(text.c_str(), MBT_YESNO, GetMainForm());
  return m_boxes[kind];
}

void ZQUIPanelQuest::AskTeamCircleQuest(const char* name) {
  Ask(kOwnCircleBox, std::string("确认接受组队环任务：") + (name ? name : ""));
}
void ZQUIPanelQuest::AskLeaderTeamCircleQuest(const char* name) {
  Ask(kLeaderCircleBox, std::string("您的队长要求接受组队环任务：") + (name ? name : "") + ",您是否接受该任务?");
}
void ZQUIPanelQuest::AskTeamRandomQuest(const char* name) {
  Ask(kOwnRandomBox, std::string("确认接受组队随机任务：") + (name ? name : ""));
}
void ZQUIPanelQuest::AskLeaderTeamRandomQuest(const char* name) {
  Ask(kLeaderRandomBox, std::string("您的队长要求接受组队随机任务：") + (name ? name : "") + ",您是否接受该任务?");
}

// This box id is kept apart from m_boxes because its answer goes to the waiting executor and not
// to the quest manager.
void ZQUIPanelQuest::AskNpcFunc(const char* text) {
  m_funcBox = GetGameInterface().ShowMessageBox(text ? text : "", MBT_YESNO, GetMainForm());
}

int32_t ZQUIPanelQuest::OnMessage(const GeUIMSG& msg) {
  const auto is = [&](int32_t which) {
    GeWindow* w = GetControl(which);
    return w && w->GetHandle() == msg.SrcWindowId;
  };
  switch (msg.Msg) {
    case QUEST_UIMSG_BUTTON_CLICK:
      if (is(kDialogQuit) || is(kDialogCha)) HideDialog();
      else if (is(kTraceBigHide) || is(kTraceSmallHide)) Collapse(true);
      else if (is(kTraceBigShow) || is(kTraceSmallShow)) Collapse(false);
      else if (is(kGoalClose)) {
        if (GeWindow* goal = GetControl(kGoalWindow)) goal->SetVisible(false);
      }
      return UMR_HANDLE;
    case QUEST_UIMSG_GOODS_LEFT_CLICK: OnGoodsClick(msg); return UMR_HANDLE;
    // A text link and a list row carry the same pair, kind in wParam and value in lParam, so one
    // method serves both.
    case QUEST_UIMSG_LINK_ID:
    case QUEST_UIMSG_LISTVIEW_ITEM_BUTTONUP: OnDialogOption(msg.wParam, msg.lParam); return UMR_HANDLE;
    case QUEST_UIMSG_LINKCAKE_CLICK: OnLinkClick(msg); return UMR_HANDLE;
    case QUEST_UIMSG_MSGBOX: OnBoxAnswer(msg); return UMR_HANDLE;
    default: return UMR_PASS;
  }
}

void ZQUIPanelQuest::OnDialogOption(uint32_t kind, uint32_t value) {
  // Hidden before the option runs, because the calls below may open a dialog again and hiding
  // afterwards would close it. A function, kind 15, leaves the dialog as it is.
  if (kind != 15) HideDialog();
  ZQQuestUIManager* ui = QuestUi();
  ZQQuestInstanceManager* quests = GetActiveQuestInstanceManager();
  NiPointer<ZQQuestUIManager> heldUi(ui);
  const int32_t id = int32_t(value);
  switch (kind) {
    case 1: if (ui) ui->ShowAcceptDialog(id); break;
    case 2: if (ui) ui->ShowGoingDialog(id); break;
    case 3: if (ui) ui->ShowCommitDialog(id); break;
    case 9: if (quests) quests->PeekCircle(id); break;
    case 10: if (ui) ui->ShowCircleTeamAccept(id, false); break;
    case 11: if (ui) ui->ShowTeamRandAccept(id, false); break;
    case 15: {
      const QuestWorldHooks& hooks = GetQuestWorldHooks();
      AxNPCFuncManager* functions = hooks.npcFuncManager ? hooks.npcFuncManager() : nullptr;
      // A missing hook, manager or function ends in a null func, and the click then does nothing.
      if (AxNPCFunc* func = functions ? functions->GetFunc(id) : nullptr) func->Fire();
      break;
    }
    default: break;
  }
}

// Takes the same packed numbers as the quest log's links, but also handles kind 8, which opens the
// quest list at a quest, and kind 14, which goes to a Lua handler of its own.
void ZQUIPanelQuest::OnLinkClick(const GeUIMSG& msg) {
  const std::string data = LinkTextOf(msg);
  int32_t kind = 0, id = 0;
  if (!ParseQuestLinkData(data, kind, id)) return;
  switch (kind) {
    case 7: GetGameInterface().TrackNpcOnList(id); break;
    case 8: GetGameInterface().OpenQuestListAt(id); break;
    case 13: ShowBagAndPoint(id); break;
    case 14: {
      GeWindow* link = GetUIWindowByHandle(msg.SrcWindowId);
      // The Lua call gets both the packed data and the window's own text, which can differ for a
      // link cake.
      const std::string linkText = link ? link->GetText() : std::string();
      GeLuaCall("AxSuperlinkNotifyClick").CallUIntStrStrIntIntInt(uint32_t(id), data.c_str(), linkText.c_str(), 0, 0, 0);
      break;
    }
    default: CallLuaOnSuperLinkClick(msg); break;
  }
}

// Looks through the main player's bag for the clicked goods and acts on the first slot that holds
// them. Later slots with the same goods are left alone, so one click uses one item.
void ZQUIPanelQuest::OnGoodsClick(const GeUIMSG& msg) {
  auto* button = dynamic_cast<GeGoodsButton*>(GetUIWindowByHandle(msg.SrcWindowId));
  if (!button) return;
  const int32_t goodsId = int32_t(uint32_t(button->GetGoodsId()));
  auto* bag = dynamic_cast<GeBagInfoData*>(FindContainerData(GetMainPlayerId()));
  if (!bag) return;
  for (int32_t slot = 0; slot < ZQUIPanelGoods::kBagSlots; ++slot) {
    const ZQItem* item = bag->GetItemAt(slot);
    if (!item || item->GetTableId() != goodsId) continue;
    double kept = 0;
    GeLuaCall("OnBagItemRightClick").Invoke(GeLuaReadNumber, &kept, GeLuaCopy<AxIdType>{AxIdType::FromValue(item->GetId()), "struct AxIdType *"});
    // Lua is asked first, and a nonzero answer stops the normal use. Since kept starts at 0, a
    // script that returns no number lets the use go ahead.
    if (kept == 0) m_useFlow.Start(item->GetHandle(), GetMainForm());
    return;
  }
}

// Offers the answer to the team questions, then to the item use flow, then to the NPC function
// box, and stops at the first that knows the box id. Returns false when none does.
bool ZQUIPanelQuest::OnBoxAnswer(const GeUIMSG& msg) {
  const uint32_t box = msg.wParam;
  const bool yes = msg.MsgData == 1, no = msg.MsgData == 2;
  // Zero marks an empty entry in m_boxes, so without this test a message with box id 0 would match
  // a question that was never asked.
  if (box == 0) return false;
  ZQQuestUIManager* ui = QuestUi();
  ZQQuestInstanceManager* quests = GetActiveQuestInstanceManager();
  for (int32_t kind = 0; kind < kBoxKinds; ++kind) {
    if (m_boxes[kind] != box) continue;
    m_boxes[kind] = 0;
    // The answer still counts as taken, because its box id was matched and cleared, although
    // nothing can be sent.
    if (!ui || !quests) return true;
    const bool circle = kind == kOwnCircleBox || kind == kLeaderCircleBox;
    // The question keeps no quest id of its own, so the id is read from the UI manager; circle
    // quests go out as type 4 and random ones as type 5.
    const int32_t id = circle ? ui->GetTeamCircleId() : ui->GetTeamRandId();
    const int32_t type = circle ? 4 : 5;
    // The player's own question sends a request only on yes. A leader's question is answered both
    // ways, with an agreement on 1 and a rejection on 2; any other value sends nothing.
    if (kind == kOwnCircleBox || kind == kOwnRandomBox) {
      if (yes) quests->RequestAccept(id, type);
    } else if (yes) {
      quests->AgreeTeamAccept(id, type);
    } else if (no) {
      quests->RejectTeamAccept(id, type);
    }
    return true;
  }
  if (m_useFlow.OnBoxAnswer(box, yes)) return true;
  if (m_funcBox != 0 && box == m_funcBox) {
    m_funcBox = 0;
    // The box id and executor are cleared before Confirm runs, so a new question opened from
    // inside it is not wiped afterwards.
    AxNPCFuncExe* executor = m_executor;
    m_executor = nullptr;
    // Cleared on no as well as on yes, but only while the shared pending executor is still this
    // one.
    if (GetPendingExecutor() == executor) SetPendingExecutor(nullptr);
    if (yes && executor) executor->Confirm();
    return true;
  }
  return false;
}
