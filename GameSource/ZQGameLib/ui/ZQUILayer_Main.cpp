/*
 * Builds and runs the interface layer used inside the world: its panels, captions, chat bubbles
 * and message boxes. Init creates panels from a table in blocks of rows, moving the loading bar
 * between blocks, and keeps plain pointers to them by id. Each frame Update advances the overlays
 * and boxes, while key presses that the scripts or the base layer leave unhandled reach the Escape
 * and Enter rules. Caption windows are held as a handle and serial and looked up before use.
 * Release drops the pointers before the base layer is released.
 */
#include "GameSource/ZQGameLib/ui/ZQUILayer_Main.h"

#include <vector>

#include "GameSource/ZQGameLib/common/LayoutWindowLookup.h"
#include "GameSource/ZQGameLib/panels/AxBroadcastCaption.h"
#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/ui/AxArtTipManager.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "engine/modules/GeLuaCall.h"
#include "ui/framework/GeForm.h"
#include "ui/framework/GeGoodsCaption.h"
#include "ui/framework/GePitchCaption.h"
#include "ui/framework/GeRootWindow.h"
#include "ui/framework/GeStyleManager.h"
#include "ui/framework/GeUIModuleImpl.h"

namespace {

constexpr uint32_t kKeyDownMessage = 201;
constexpr uint32_t kEscape = 27, kEnter = 13;

// Handles of the root's draw list, last first: closing a form runs scripts that may destroy
// windows, so each is looked up again before it is touched.
std::vector<uint32_t> DrawListHandlesLastFirst() {
  std::vector<uint32_t> handles;
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  GeWindow* root = ui ? ui->GetRootWindow() : nullptr;
  if (!root) return handles;
  for (int i = root->GetDrawListCount() - 1; i >= 0; --i)
    if (GeWindow* child = root->GetDrawListChild(i)) handles.push_back(child->GetHandle());
  return handles;
}

void CloseFormOf(uint32_t form) {
  if (ZQUILayer* layer = GetCurrentUILayer()) layer->CloseForm(form);
  else if (GeWindow* w = GetUIWindowByHandle(form)) w->SetVisible(false);
}

// A window of this module's own class, given a handle and a group, added to the root.
template <class W>
W* AddOwnWindow(GeUIModuleImpl* ui, const char* name, int32_t order) {
  auto* window = new W(name);
  ui->AssignHandle(window, true);
  ui->RegisterWindow(window, "");
  window->SetOrder(order);
  window->SetEnable(false);
  if (GeWindow* root = ui->GetRootWindow()) root->AddChild(window);
  return window;
}

// A handle alone could name a later window, so the serial has to match as well; otherwise the
// result is null.
GeWindow* LiveWindow(const GeWindowRef& ref) {
  GeWindow* w = GetUIWindowByHandle(ref.handle);
  return w && w->GetSerial() == ref.serial ? w : nullptr;
}

}  // namespace

// ---- small windows

const GeWindowClass AxArtTipWindow::ms_kClass = {"AxArtTipWindow", &GeWindow::ms_kClass};

void AxArtTipWindow::Draw() { AxArtTipManager::DrawLayer(m_layer); }

void AxCreateArtTipWindows() {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  if (!ui) return;
  AddOwnWindow<AxArtTipWindow>(ui, "_BackArtTips", 201)->SetLayer(0);
  AddOwnWindow<AxArtTipWindow>(ui, "_FrontArtTips", 1000)->SetLayer(1);
}

AxChatBubbleLayer* AxChatBubbleLayer::Create(const char* name, const char* group) {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  if (!ui) return nullptr;
  auto* window = new AxChatBubbleLayer(name);
  ui->AssignHandle(window, true);
  ui->RegisterWindow(window, group);
  return window;
}

void AxChatBubbleLayer::Draw() {
  if (m_bubbles) m_bubbles->Render();
}

// ---- the layer

ZQUILayer_Main::ZQUILayer_Main() = default;

ZQUILayer_Main::~ZQUILayer_Main() { ReleaseOverlays(); }

// Looks the id up in the panel table and fills its slot, replacing a panel already there; an id
// out of range or without a row changes nothing.
void ZQUILayer_Main::CreatePanel(int32_t id, const char* layout) {
  if (id < 0 || id >= APGT_PANEL_COUNT) return;
  const AxGamePanelRow* row = nullptr;
  for (int i = 0; i < kGamePanelRowCount; ++i)
    if (GetGamePanelRows()[i].id == id) row = &GetGamePanelRows()[i];
  if (!row) return;
  if (GeUIPanel* old = m_panels[id]) {
    // The slot is emptied before the removal, so code that runs during it cannot reach the
    // outgoing panel through m_panels.
    m_panels[id] = nullptr;
    RemovePanel(old);
  }
  GeUIPanel* panel = MakeGamePanel(*row);
  panel->SetLayout(layout);
  m_panels[id] = panel;
  // A refused panel still belongs to this method and is deleted; an accepted one is left to the
  // layer.
  if (!AddPanel(panel)) {
    m_panels[id] = nullptr;
    delete panel;
  }
}

// Rows count from 1 and both ends are included: 14 to 16 uses table indexes 13 to 15.
void ZQUILayer_Main::CreateRows(int first, int last) {
  for (int i = first; i <= last; ++i) {
    const AxGamePanelRow& row = GetGamePanelRows()[i - 1];
    CreatePanel(row.id, row.layout);
  }
}

void ZQUILayer_Main::Init() {
  ZQUILayer::Init();
  m_loadingPercent = 30;
  ZQUIManager::ShowLoadingBar(1, 0);
  ZQUIManager::SetLoadingProgress(30, 30);
  m_ui = GeUIModuleImpl::Peek();
  AxCreateArtTipWindows();
  CreateRows(1, 13);
  ZQUIManager::SetLoadingProgress(30, 47);
  m_loadingPercent = 47;
  CreateRows(14, 16);
  // Copied from the slot, so this has to follow the row that creates the team list.
  m_teamListView = m_panels[APGT_TEAM_LIST];
  CreateRows(17, 20);
  ZQUIManager::SetLoadingProgress(47, 65);
  m_loadingPercent = 65;
  // The constant is a table index while CreateRows counts from 1. If it were 24, this call would
  // end at row 25 and the later one start at row 26, so the transfer panel goes in between and no
  // row is lost.
  CreateRows(21, kTransferPanelAfterRow + 1);
  auto* transfer = new AxTransCountPanel;
  transfer->SetLayout("winTrans.fcf");
  if (AddPanel(transfer)) m_transferPanel = transfer;
  else delete transfer;
  CreateRows(kTransferPanelAfterRow + 2, kGamePanelRowCount);
  RebuildOverlays();
  ZQUIManager::SetLoadingProgress(65, 80);
  m_loadingPercent = 80;
  if (m_ui) m_ui->SetFocusWindow(0);
  EnableIme(false);
  ZQAutoSpellHolder::Create();
}

void ZQUILayer_Main::CreateOverlays() {
  m_scrollCaption.reset();
  m_chatBubbles.reset();
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  if (ui) {
    if (GeWindow* w = LiveWindow(m_goodsCaption)) ui->DestroyWindow(w);
    if (GeWindow* w = LiveWindow(m_pitchCaption)) ui->DestroyWindow(w);
  }
  m_goodsCaption = m_pitchCaption = GeWindowRef{};
  GeWindow* root = ui ? ui->GetRootWindow() : nullptr;
  m_scrollCaption = std::make_unique<GeScrollCaption>();
  m_scrollCaption->LoadConfig();
  m_chatBubbles = std::make_unique<AxChatBubble>();
  m_chatBubbles->LoadConfig();
  // Without the interface module the scroll caption and bubbles still exist and update; only the
  // windows below are left out.
  if (!ui) return;
  if (GeWindow* caption = ui->CreateAndRegisterWindow("GeGoodsCaption", "__caption__", "")) {
    caption->SetOrder(-100);
    if (root) root->AddChild(caption);
    m_goodsCaption = caption->GetRef();
  }
  if (GeWindow* pitch = ui->CreateAndRegisterWindow("GePitchCaption", "__pitchcap__", "")) {
    pitch->SetOrder(-101);
    if (root) root->AddChild(pitch);
    m_pitchCaption = pitch->GetRef();
  }
  if (AxChatBubbleLayer* bubbles = AxChatBubbleLayer::Create("__chatbubble__", "")) {
    bubbles->SetBubbles(m_chatBubbles.get());
    bubbles->SetOrder(-2000);
    bubbles->SetEnable(false);
    if (root) root->AddChild(bubbles);
  }
  // Found by its layout name, so the layout that holds it must be loaded before this runs.
  m_intonateBar.SetWindow(AxFindLayoutWindow("IntonateBar"));
}

// Deletes the two owned overlays but only forgets the panels, which were handed over through
// AddPanel. It has to bear being repeated, because the destructor runs it again after Release.
void ZQUILayer_Main::ReleaseOverlays() {
  m_scrollCaption.reset();
  m_chatBubbles.reset();
  m_teamListView = nullptr;
  m_goodsCaption = m_pitchCaption = GeWindowRef{};
  m_revivePanel = nullptr;
  m_transferPanel = nullptr;
  m_intonateBar.SetWindow(nullptr);
  for (GeUIPanel*& slot : m_panels) slot = nullptr;
}

void ZQUILayer_Main::Release() {
  AxArtTipManager::RemoveAll();
  m_boxes.Clear();
  // Comes before the base release, so no slot still points at a panel that step may destroy.
  ReleaseOverlays();
  ZQUILayer::Release();
}

void ZQUILayer_Main::PostRender() {
  if (m_scrollCaption) m_scrollCaption->Render();
}

void ZQUILayer_Main::Update(float elapsed) {
  if (m_scrollCaption) m_scrollCaption->Update(elapsed);
  if (m_chatBubbles) m_chatBubbles->Update(elapsed);
  m_intonateBar.Update(elapsed);
  AxArtTipManager::Update(elapsed);
  ZQUILayer::Update(elapsed);
  // The boxes are updated before their rectangles are read, so the notices avoid the box as it
  // stands in this frame.
  m_boxes.Update();
  // The notices are drawn over the forms: they keep clear of the box that shows.
  if (m_scrollCaption) m_scrollCaption->KeepClearOf(m_boxes.ShownRects());
  m_tipLog.Update();
}

void ZQUILayer_Main::CloseTransientForms() {
  for (uint32_t handle : DrawListHandlesLastFirst()) {
    GeWindow* w = GetUIWindowByHandle(handle);
    if (w && w->IsVisible(true) && GeWindowIsOfType(&GeForm::ms_kClass, w) &&
        GeUIPanel::GetPanelType(w) == GE_PANEL_TYPE_PLAIN)
      CloseFormOf(handle);
  }
}

// If the script gives no value, normal stays false and OldFriendExitHintPanel is chosen.
void ZQUILayer_Main::OnExitRequest() {
  bool normal = false;
  GeLuaCall("IsShowNormalExitPanel").Invoke(&GeLuaReadBool, &normal);
  GeLuaCall("SwitchScriptPanel").CallStringInt(normal ? "ExitHintPanel" : "OldFriendExitHintPanel", 0);
}

// A message without a source form goes to the global script handler, any other to the base layer.
// If it is left unhandled, only a key press with both parameters 0 goes on to OnKeyDown.
int32_t ZQUILayer_Main::DispatchUIMessage(const GeUIMSG& msg) {
  if (msg.SrcFormId == 0) {
    bool handled = false;
    if (GeLuaCall("AxDispGlobeUIMsg").Invoke(&GeLuaReadBool, &handled, GeLuaCopy<GeUIMSG>{msg, "struct GeUIMSG *"}) &&
        handled)
      return 1;
  } else if (ZQUILayer::DispatchUIMessage(msg)) {
    return 1;
  }
  if (msg.Msg == kKeyDownMessage && msg.wParam == 0 && msg.lParam == 0) return OnKeyDown(msg.SrcWindowId, msg.MsgData);
  return 0;
}

int32_t ZQUILayer_Main::OnKeyDown(uint32_t window, uint32_t key) {
  if (key == kEscape) {
    OnEscape();
    return 1;
  }
  if (key != kEnter) return 0;
  GeWindow* w = GetUIWindowByHandle(window);
  if (!w || GeWindowIsOfType(&GeForm::ms_kClass, w)) return 0;
  std::string mode;
  // Enter is used up only on a window whose FocusMode is 1 while some window has the focus; 0
  // reports it as unhandled.
  const bool focusMode = w->GetProperty("FocusMode", mode) && mode == "1";
  return focusMode && m_ui && m_ui->GetFocusHandle() != 0 ? 1 : 0;
}

// Each press does only the first thing that applies: interrupt the action, cancel the spell, drop
// the target, close forms, and only then leave the to-do list or ask about exit.
void ZQUILayer_Main::OnEscape() {
  ManPlayer* player = GetMainPlayer();
  if (player && (player->InterruptAction() || player->CancelCurrentSpell(true, true, true))) return;
  if (player && player->GetTargetId() != 0) {
    player->SetTarget(0, true);
    return;
  }
  if (CloseAllNonstaticForms() > 0) return;
  if (AxToDoListMgr* todo = GetToDoListMgr()) {
    // Holds a reference for the call, since ExitList might release the last other one.
    NiPointer<AxToDoListMgr> hold(todo);
    todo->ExitList();
  } else {
    OnExitRequest();
  }
}

// The panel is made on first use and kept for later calls; null options still create it but show
// nothing.
void ZQUILayer_Main::ShowReviveChoice(const uint8_t options[4], int32_t value, int32_t seconds) {
  if (!m_revivePanel) {
    auto* panel = new AxAliveSelectPanel;
    panel->SetLayout("winAlive.fcf");
    if (!AddPanel(panel)) {
      delete panel;
      return;
    }
    m_revivePanel = panel;
  }
  if (!options) return;
  m_revivePanel->ShowRevive(options[0], options[1], options[2], options[3], float(seconds), value);
}

void ZQUILayer_Main::StopReviveCountdown() {
  if (m_revivePanel) m_revivePanel->StopCountdown();
}

void ZQUILayer_Main::ShowTransferCountdown(const TRANSFER_REGION_NOTIFY* notice, float seconds) {
  if (m_transferPanel && notice) m_transferPanel->StartCountdown(*notice, seconds);
}

void ZQUILayer_Main::HideTransferCountdown() {
  if (m_transferPanel) m_transferPanel->Hide();
}

GeGoodsCaption* ZQUILayer_Main::GetGoodsCaption() const {
  return dynamic_cast<GeGoodsCaption*>(LiveWindow(m_goodsCaption));
}

GePitchCaption* ZQUILayer_Main::GetPitchCaption() const {
  return dynamic_cast<GePitchCaption*>(LiveWindow(m_pitchCaption));
}

int32_t CloseAllNonstaticForms() {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  if (!ui || !ui->GetRootWindow()) return 0;
  int32_t closed = 0;
  // The handles are a snapshot, so each is tested just before closing: an earlier close may have
  // changed or destroyed its form. The count tells OnEscape whether the press was used up.
  for (uint32_t handle : DrawListHandlesLastFirst()) {
    if (!IsClosableForm(handle)) continue;
    CloseFormOf(handle);
    ++closed;
  }
  return closed;
}

