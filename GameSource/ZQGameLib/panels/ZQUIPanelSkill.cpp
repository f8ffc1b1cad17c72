#include "GameSource/ZQGameLib/panels/ZQUIPanelSkill.h"

#include "GameSource/ZQGameLib/shortcuts/GameShortcutServices.h"
#include "GameSource/ZQGameLib/tables/AxPlayerServerConfig.h"
#include "engine/modules/GeLuaCall.h"
#include "ui/framework/GeContainer.h"
#include "ui/framework/GeUIMSG.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/widgets/GeButton.h"

namespace {
ZQUIPanelSkill* g_skillPanel = nullptr;
constexpr const char* kLockBox = "LockSkillCheckBox";
constexpr uint32_t kMsgLButtonUp = 103;

GeCheckbox* LockBox() {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  return dynamic_cast<GeCheckbox*>(ui ? ui->FindWindow(kLockBox, "") : nullptr);
}
}  // namespace

ZQUIPanelSkill::ZQUIPanelSkill(IShortcutServices* services, AxPlayerServerConfig* config)
    : AxNamedPanel("ZQUIPanelSkill", 0.0f),
      m_bar(services ? *services : GameShortcutServices::Instance()),
      m_stream(config),
      m_config(config ? config : AxPlayerServerConfig::Instance()) {
  g_skillPanel = this;
  SetSkillPanelShortcut(&m_bar);
}

ZQUIPanelSkill::~ZQUIPanelSkill() {
  m_bar.ClearAll();
  if (GetSkillPanelShortcut() == &m_bar) SetSkillPanelShortcut(nullptr);
  if (g_skillPanel == this) g_skillPanel = nullptr;
}

ZQUIPanelSkill* ZQUIPanelSkill::Get() { return g_skillPanel; }

IShortcutSlotView* ZQUIPanelSkill::FindBarWindow(void* context, const char* name) {
  auto* self = static_cast<ZQUIPanelSkill*>(context);
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  auto* container = dynamic_cast<GeContainer*>(ui ? ui->FindWindow(name, "") : nullptr);
  if (!container) return nullptr;
  for (const auto& view : self->m_views)
    if (view->GetContainer() == container) return view.get();
  self->m_views.push_back(std::make_unique<GeContainerSlotView>(container));
  return self->m_views.back().get();
}

void ZQUIPanelSkill::OnInit() {
  m_bar.BindBarWindows(&FindBarWindow, this);
  m_seenBarChanges = m_bar.GetChangeCount();
  RefreshLockDisplay();
  // A record that came before the panel.
  if (m_config->IsSettingsReceived()) OnSettingsArrived();
}

void ZQUIPanelSkill::OnEndReload() {
  m_views.clear();
  m_bar.RebindBarWindows(&FindBarWindow, this);
  RefreshLockDisplay();
}

void ZQUIPanelSkill::RefreshLockDisplay() {
  if (GeCheckbox* box = LockBox()) box->SetChecked(m_locked);
  m_bar.SetSlotsDragLocked(m_locked);
}

void ZQUIPanelSkill::SetLocked(bool locked) {
  m_locked = locked;
  RefreshLockDisplay();
}

int32_t ZQUIPanelSkill::OnMessage(const GeUIMSG& msg) {
  if (msg.Msg != kMsgLButtonUp) return UMR_PASS;
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  auto* box = dynamic_cast<GeCheckbox*>(ui ? ui->GetWindow(msg.SrcWindowId) : nullptr);
  if (!box || box->GetName() != kLockBox) return UMR_PASS;
  SetLocked(box->IsChecked());
  return UMR_HANDLE;
}

void ZQUIPanelSkill::DragSpellToShortcut(int32_t spellId) {
  m_bar.DragSpellToShortcut(spellId);
  // A spell already in its place changes nothing to upload.
  if (m_bar.GetChangeCount() == m_seenBarChanges) return;
  m_seenBarChanges = m_bar.GetChangeCount();
  m_changed = true;
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "ShortcutChanged");
}

void ZQUIPanelSkill::NoteChanges() {
  if (m_bar.GetChangeCount() == m_seenBarChanges) return;
  m_seenBarChanges = m_bar.GetChangeCount();
  m_changed = true;
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "ShortcutChanged");
}

void ZQUIPanelSkill::OnSettingsArrived() {
  if (!m_config->IsSettingsReceived()) return;
  m_seenSettings = m_config->GetSettingsChangeCounter();
  if (m_seenSettings == 1) {
    GeLuaCall("AxInitBeginnershortcut").Call();
    m_changed = true;
    GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "ShortcutChanged");
  }
  m_bar.LoadFrom(m_stream);
  m_seenBarChanges = m_bar.GetChangeCount();
  RefreshLockDisplay();
}

bool ZQUIPanelSkill::SaveShortcutSlots() {
  if (!m_changed || !m_config->IsSettingsReceived()) return false;
  m_changed = false;
  m_bar.Save(m_stream);
  return true;
}

void ZQUIPanelSkill::Update(float elapsed) {
  if (m_config->IsSettingsReceived() && m_config->GetSettingsChangeCounter() != m_seenSettings) OnSettingsArrived();
  m_bar.Update(elapsed);
  NoteChanges();
  m_saveTime += elapsed;
  if (m_saveTime < kSavePeriod) return;
  m_saveTime = 0.0f;
  SaveShortcutSlots();
}

// The entry stays as it is: resetting it here would leave an entry of id 0 in the slot, which the
// next save would write over the player's bar.
void ZQUIPanelSkill::MarkShortcutSlot(int32_t slot) {
  if (slot < 0 || slot >= 30) return;
  if (IShortcutSlotView* button = m_bar.GetBarButton(slot)) {
    button->SetStateBit(kShortcutMarkBit, true);
    button->RebuildLayers();
  }
}

void ZQUIPanelSkill::UnmarkShortcutSlot(int32_t slot) {
  if (slot < 0 || slot >= 30) return;
  if (IShortcutSlotView* button = m_bar.GetBarButton(slot)) {
    button->SetStateBit(kShortcutMarkBit, false);
    button->RebuildLayers();
  }
}
