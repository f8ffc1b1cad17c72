#include "GameSource/ZQGameLib/panels/ZQUIPanelQuest.h"

#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"

#include <vector>

#include "GameSource/ZQGameLib/quests/ZQQuestInstanceManager.h"
#include "platform/win32/winuser.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/hypertext/GuiLVData.h"
#include "ui/hypertext/GuiListview.h"
#include "ui/hypertext/GuiRichText.h"

namespace {

constexpr const char* kMissingData = "载入数据失败，游戏数据文件不完整。";
constexpr const char* kTraceText = "TraceBigText";
constexpr const char* kDialogForm = "winQuestForm";
constexpr const char* kNpcName = "NpcName";
constexpr const char* kNpcTalk = "NpcTalkText";
constexpr const char* kNpcQuests = "NpcQuestList";
constexpr const char* kTraceButton = "btnTraceQuest";
constexpr const char* kUntraceButton = "btnUnTraceQuest";
constexpr const char* kListWindows[] = {"QuestDescList", "QuestGuideList", "btnCancelQuest", kTraceButton,
                                        kUntraceButton, "btnShareQuest"};

GeWindow* FindNamed(const char* name) {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  return ui ? ui->FindWindow(name, "") : nullptr;
}

// The window, or a box naming it.
GeWindow* FindRequired(const char* name) {
  GeWindow* w = FindNamed(name);
  if (!w) MessageBoxA(nullptr, kMissingData, name, MB_OK);
  return w;
}

}  // namespace

void ZQUIPanelQuest::OnInit() {
  if (FindRequired(kTraceText)) SetTraceText("");
}

void ZQUIPanelQuest::SetTraceText(const std::string& text) {
  m_traceText = text;
  if (auto* view = dynamic_cast<GuiRichText*>(FindNamed(kTraceText))) view->SetTextKeepScroll(text.c_str());
}

void ZQUIPanelQuest::ResetNpcDialog() {
  m_npcName.clear();
  m_npcText.clear();
  m_npcRows.clear();
  m_npcDialogShown = false;
  ApplyNpcDialog();
  if (GeWindow* form = FindNamed(kDialogForm)) form->SetVisible(false);
}

void ZQUIPanelQuest::SetNpcDialog(const std::string& name, const std::string& text, const std::vector<NpcDialogRow>& rows) {
  m_npcName = name;
  m_npcText = text;
  m_npcRows = rows;
  ApplyNpcDialog();
}

void ZQUIPanelQuest::ShowNpcDialog() {
  m_npcDialogShown = true;
  if (GeWindow* form = FindNamed(kDialogForm)) form->SetVisible(true);
}

void ZQUIPanelQuest::ApplyNpcDialog() {
  if (GeWindow* name = FindNamed(kNpcName)) name->SetText(m_npcName.c_str());
  if (auto* talk = dynamic_cast<GuiRichText*>(FindNamed(kNpcTalk))) talk->SetText(m_npcText.c_str());
  auto* list = dynamic_cast<GuiListview*>(FindNamed(kNpcQuests));
  if (!list) return;
  // One line a row: its image, level and name, status and the effect cell; WParam the status
  // code, LParam the quest id.
  GuiLVDataPage page;
  for (const NpcDialogRow& r : m_npcRows) {
    GuiLVDataLine line;
    line.AddCell("");
    line.AddCellProp(0, "Image", r.image);
    line.AddCell(r.name);
    line.AddCellProp(1, "Style", r.style);
    line.AddCell(r.status);
    line.AddCellProp(2, "Style", r.style);
    line.AddCell("");
    line.WParam = uint32_t(r.statusCode);
    line.LParam = uint32_t(r.questId);
    page.AddLine(line);
  }
  list->SetDataPage(page);
}

void ZQUIPanelQuest::AnswerConfirm(bool yes) {
  m_confirmText.clear();
  AnswerNpcFuncConfirm(yes);
}

void ZQUIPanelQuest::ClickNpcRow(size_t index) {
  if (index >= m_npcRows.size() || m_npcRows[index].kind != kNpcFuncRowKind) return;
  const QuestWorldHooks& hooks = GetQuestWorldHooks();
  AxNPCFuncManager* functions = hooks.npcFuncManager ? hooks.npcFuncManager() : nullptr;
  // The row keeps the function id only: the tree is the manager's and renewed at each menu.
  if (AxNPCFunc* func = functions ? functions->GetFunc(m_npcRows[index].funcId) : nullptr) func->Fire();
}

void AxUIPanelQuestList::OnInit() {
  for (const char* name : kListWindows) FindRequired(name);
  ApplyTraceButtons();
}

void AxUIPanelQuestList::SetQuestCount(int32_t count, int32_t limit) {
  m_countText = "当前任务：" + std::to_string(count) + "/" + std::to_string(limit);
  if (GeWindow* tab = FindNamed("btnAcceptedQuest")) tab->SetText(m_countText.c_str());
}

void AxUIPanelQuestList::SetTraceButton(bool traceable) {
  m_traceable = traceable;
  ApplyTraceButtons();
}

void AxUIPanelQuestList::ApplyTraceButtons() {
  if (GeWindow* trace = FindNamed(kTraceButton)) trace->SetVisible(m_traceable);
  if (GeWindow* untrace = FindNamed(kUntraceButton)) untrace->SetVisible(!m_traceable);
}

void AxUIPanelQuestList::Refresh() {
  ++m_refreshes;
  std::vector<int32_t> accepted;
  if (ZQQuestInstanceManager* quests = GetActiveQuestInstanceManager()) quests->GetAcceptedQuests(accepted);
  m_acceptedCount = int32_t(accepted.size());
  // A selection the log no longer holds is dropped with its buttons.
  bool selectionKept = false;
  for (int32_t id : accepted) selectionKept = selectionKept || id == m_selection;
  if (!selectionKept) m_selection = 0;
  ApplyTraceButtons();
}
