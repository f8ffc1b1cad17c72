/*
 * Runs the skill shortcut bar, the strip of newly obtained skills, the drag lock and the pick-up
 * effects. OnInit and OnEndReload tie slot windows to the bar and the strip, OnMessage turns
 * clicks, drops and finished fades into calls on them, and Update drives the rest each frame.
 * Edits to the bar pass through Changed, which marks them for the periodic SaveShortcuts;
 * InitShortcuts goes the other way and loads the bar when settings arrive. Windows can vanish in a
 * reload, so they are kept as references and resolved at each use.
 */
#include "GameSource/ZQGameLib/panels/ZQUIPanelSkill.h"

#include <windows.h>

#include <cstdio>

#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelGoods.h"
#include "GameSource/ZQGameLib/shortcuts/GameShortcutServices.h"
#include "GameSource/ZQGameLib/tables/AxPlayerServerConfig.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeOptionSet.h"
#include "engine/screen/GeImage.h"
#include "ui/framework/GeContainer.h"
#include "ui/framework/GeUIMSG.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeUIWindowTimeInterpolator.h"
#include "ui/widgets/GeButton.h"
#include "ui/widgets/GeGoodsButton.h"
#include "ui/widgets/GePickGoodEffect.h"
#include "ui/widgets/GeUINif.h"

namespace {

// Points to the panel constructed last. The destructor clears it just when it still points to the
// panel being destroyed.
ZQUIPanelSkill* g_skillPanel = nullptr;

enum : uint32_t {
  kLButtonUp = 103,
  kMouseEnter = 107,
  kMouseLeave = 108,
  kSlotGoodsLeftClick = 502,
  kSlotGoodsRightClick = 503,
  kSlotGoodsDiscard = 506,
  kSlotGoodsDragPosition = 507,
  kSlotGoodsExchange = 508,
  kTweenFinished = 2500,
};
// These values index kControlNames and m_controls, so their order must match the table of names.
enum { kNewObtainForm, kNewObtainBg, kNewObtainCentre, kLockBox, kLockForm, kLockTips };
// These index kTweenNames and m_tweens in the same way.
enum { kBarFade1, kBarFade2, kLockFadeIn, kLockFadeOut };

constexpr int32_t kFirstStripSlot = ZQNewObtainBar::kFirstSlot;
// Inclusive: the strip takes kCount slot numbers beginning with kFirstSlot, and a message handler
// tells strip from bar by the number alone.
constexpr int32_t kLastStripSlot = ZQNewObtainBar::kFirstSlot + ZQNewObtainBar::kCount - 1;

// The result starts false, so a script function that stores nothing counts as a no.
bool LuaTrue(const char* global, uint32_t form) {
  bool yes = false;
  GeLuaCall(global).Invoke(GeLuaReadBool, &yes, form);
  return yes;
}

void FireShortcutChanged() { GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "ShortcutChanged"); }

// Gives null both for a missing view and for a view of another type, so callers need one check.
GeContainer* ContainerOf(IShortcutSlotView* view) {
  auto* slot = dynamic_cast<GeContainerSlotView*>(view);
  return slot ? slot->GetContainer() : nullptr;
}

}  // namespace

// Either argument may be null, in which case the shared instance is used. The address of m_bar is
// published as the global shortcut bar, so the panel must not move and has to withdraw it when
// destroyed.
ZQUIPanelSkill::ZQUIPanelSkill(IShortcutServices* services, AxPlayerServerConfig* config)
    : AxNamedPanel("ZQUIPanelSkill", 0.0f),
      m_bar(services ? *services : GameShortcutServices::Instance()),
      m_stream(config),
      m_services(services ? *services : GameShortcutServices::Instance()),
      m_config(config ? config : AxPlayerServerConfig::Instance()) {
  m_newObtain.Clear();
  g_skillPanel = this;
  SetSkillPanelShortcut(&m_bar);
}

ZQUIPanelSkill::~ZQUIPanelSkill() {
  m_bar.ClearAll();
  // Withdrawn just if it is still this panel's bar, so a newer panel that registered itself in the
  // meantime stays registered.
  if (GetSkillPanelShortcut() == &m_bar) SetSkillPanelShortcut(nullptr);
  if (g_skillPanel == this) g_skillPanel = nullptr;
}

ZQUIPanelSkill* ZQUIPanelSkill::Get() { return g_skillPanel; }

GeWindow* ZQUIPanelSkill::Find(const char* name, bool report) const {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  GeWindow* w = ui ? ui->FindWindow(name, "") : nullptr;
  if (!w && report) AxShowLayoutWindowMissing(name);
  return w;
}

GeUIWindowTimeInterpolator* ZQUIPanelSkill::Tween(int32_t i) const {
  return dynamic_cast<GeUIWindowTimeInterpolator*>(GeWindow::Resolve(m_tweens[i]));
}

// Keeps one view per container and makes it on first request. The views are held by pointer, so
// those handed out stay valid while the vector grows, until OnEndReload clears it.
IShortcutSlotView* ZQUIPanelSkill::ViewOf(GeContainer* container) {
  if (!container) return nullptr;
  for (const auto& view : m_views)
    if (view->GetContainer() == container) return view.get();
  m_views.push_back(std::make_unique<GeContainerSlotView>(container));
  return m_views.back().get();
}

// Static callback for the bar; context is the panel given to BindBarWindows. A missing window is
// not reported and yields a null view.
IShortcutSlotView* ZQUIPanelSkill::FindBarWindow(void* context, const char* name) {
  auto* self = static_cast<ZQUIPanelSkill*>(context);
  return self->ViewOf(dynamic_cast<GeContainer*>(self->Find(name, false)));
}

void ZQUIPanelSkill::OnInit() {
  m_expChanges = 0;
  m_upperValid = false;
  m_watchedDrag = -1;
  for (int32_t i = 0; i < 6; ++i) {
    GeWindow* w = Find(kControlNames[i], true);
    m_controls[i] = w ? w->GetRef() : GeWindowRef{};
  }
  m_bar.BindBarWindows(&FindBarWindow, this);
  // Taken after the binding, so that changes counted up to here are not mistaken for edits by
  // NoteChanges.
  m_seenBarChanges = m_bar.GetChangeCount();
  m_newObtain.Init(m_services.HasSpellTable() ? &m_services : nullptr, &m_bar);
  if (GeWindow* form = Control(kNewObtainForm)) form->SetVisible(false);
  for (int32_t p = 0; p < ZQNewObtainBar::kCount; ++p) {
    char name[32];
    // Window names count from 1 while positions count from 0: position 0 is NewObtain1_Slot.
    std::snprintf(name, sizeof name, "NewObtain%d_Slot", p + 1);
    auto* slot = dynamic_cast<GeContainer*>(Find(name, true));
    // The number lets clicks and drops on this container find their strip entry through
    // GetEntryBySlot.
    if (slot) slot->SetSlotIndex(kFirstStripSlot + p);
    std::snprintf(name, sizeof name, "NewObtain%d", p + 1);
    GeWindow* window = Find(name, true);
    if (window) m_newObtain.SetSlotWidth(int32_t(window->GetSize().w));
    m_newObtain.SetEntryWindows(p, ViewOf(slot), window);
  }
  m_newObtain.InitLayout(Control(kNewObtainBg), Control(kNewObtainCentre));
  GeWindow* exp = Find("PlayerExpbar", false);
  m_expBar = exp ? exp->GetRef() : GeWindowRef{};
  m_hasData = m_services.HasSpellTable();
  // Without a spell table the fades and slot backgrounds are left unresolved; Update then returns
  // before it reaches the code that uses them.
  if (m_hasData) {
    for (int32_t i = 0; i < 4; ++i) {
      auto* tween = dynamic_cast<GeUIWindowTimeInterpolator*>(Find(kTweenNames[i], false));
      if (!tween) AxShowLayoutWindowMissing(kTweenNames[i]);
      m_tweens[i] = tween ? tween->GetRef() : GeWindowRef{};
    }
    // The lower slots keep empty references, since just the slots from kFirstUpperSlot on fade.
    for (int32_t i = 0; i < kBarSlots; ++i) m_slotBg[i] = m_slotAcc[i] = GeWindowRef{};
    for (int32_t i = kFirstUpperSlot; i < kBarSlots; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "SkillBg%02d", i);
      if (GeWindow* w = Find(name, true)) m_slotBg[i] = w->GetRef();
      std::snprintf(name, sizeof name, "SkillAcc%02d", i);
      if (GeWindow* w = Find(name, true)) m_slotAcc[i] = w->GetRef();
    }
  }
  RefreshLockDisplay(false);
  // A settings block that came before the panel.
  if (m_config->IsSettingsReceived()) InitShortcuts();
}

// Forgets the last seen numbers, so that WatchExperience compares with zero and tells the scripts
// about the experience again.
void ZQUIPanelSkill::OnBeginReload() {
  m_expChanges = 0;
  m_exp = m_offlineExp = m_nextExp = 0;
}

void ZQUIPanelSkill::OnEndReload() {
  // Both remembered states are dropped, so the next Update makes a full pass over the new windows.
  m_upperValid = false;
  m_watchedDrag = -1;
  // The old views refer to containers of the old layout. The bar and the strip must be given new
  // ones, as done below, before either is used again.
  m_views.clear();
  m_bar.RebindBarWindows(&FindBarWindow, this);
  // The strip's containers went with the old windows as well.
  for (int32_t p = 0; p < ZQNewObtainBar::kCount; ++p) {
    char name[32];
    std::snprintf(name, sizeof name, "NewObtain%d_Slot", p + 1);
    auto* slot = dynamic_cast<GeContainer*>(Find(name, false));
    if (slot) slot->SetSlotIndex(kFirstStripSlot + p);
    std::snprintf(name, sizeof name, "NewObtain%d", p + 1);
    m_newObtain.SetEntryWindows(p, ViewOf(slot), Find(name, false));
  }
  RefreshLockDisplay(false);
}

// Shows m_locked in the check box and applies it to the slots. The texts name the action open to
// the player, so a locked bar gets the unlock text. With hint set, a message fades in too, and the
// end of that fade starts the fade out in OnMessage.
void ZQUIPanelSkill::RefreshLockDisplay(bool hint) {
  if (auto* box = dynamic_cast<GeCheckbox*>(Control(kLockBox))) {
    box->SetChecked(m_locked);
    box->SetTooltipText(m_services.GetGameText(m_locked ? "E_STRING_UNLOCK_SPELL_TIPS" : "E_STRING_LOCK_SPELL_TIPS").c_str());
  }
  m_bar.SetSlotsDragLocked(m_locked);
  if (!hint) return;
  if (GeWindow* tips = Control(kLockTips))
    tips->SetText(m_services.GetGameText(m_locked ? "E_STRING_UNLOCK_SPELL_ALPHA_TIPS" : "E_STRING_LOCK_SPELL_ALPHA_TIPS").c_str());
  if (GeWindow* form = Control(kLockForm)) form->SetVisible(true);
  if (GeUIWindowTimeInterpolator* fadeIn = Tween(kLockFadeIn)) fadeIn->Rewind(true);
}

// Changes the state for this session; storing it in the options is left to the caller.
void ZQUIPanelSkill::SetLocked(bool locked, bool hint) {
  m_locked = locked;
  RefreshLockDisplay(hint);
}

// The bar's count is noted first, so NoteChanges doesn't report the same edit a second time on the
// next Update.
void ZQUIPanelSkill::Changed() {
  m_seenBarChanges = m_bar.GetChangeCount();
  m_changed = true;
  FireShortcutChanged();
}

// Catches changes the bar made by itself, for instance inside its own Update, that no method here
// reported.
void ZQUIPanelSkill::NoteChanges() {
  if (m_bar.GetChangeCount() != m_seenBarChanges) Changed();
}

// Runs for each new settings block. A counter that becomes 1 also runs the beginner script: going
// from 0 to 1 does so, going from 1 to 2 just loads.
void ZQUIPanelSkill::InitShortcuts() {
  const uint32_t before = m_seenSettings;
  // Noted up front, because Update calls this method as long as the two counters differ.
  m_seenSettings = m_config->GetSettingsChangeCounter();
  if (m_seenSettings == 1 && before != 1) {
    GeLuaCall("AxInitBeginnershortcut").Call();
    m_changed = true;
    FireShortcutChanged();
  }
  if (m_config->IsSettingsReceived()) m_bar.LoadFrom(m_stream);
  // Loading alters the bar as well; taking the count now keeps a plain load from being saved
  // straight back.
  m_seenBarChanges = m_bar.GetChangeCount();
  if (GeOptionSet* options = GeOptionSet::Peek()) m_locked = options->GetOption(kLockOption)->GetBool();
  RefreshLockDisplay(false);
}

// Nothing is written before the settings have been received, since a bar that was not loaded yet
// would replace the stored one. The mark stays set in that case, so the save is tried again later.
bool ZQUIPanelSkill::SaveShortcuts() {
  if (!m_changed || !m_config->IsSettingsReceived()) return false;
  m_changed = false;
  m_bar.Save(m_stream);
  return true;
}

void ZQUIPanelSkill::DragSpellToShortcut(int32_t spellId) {
  m_bar.DragSpellToShortcut(spellId);
  // A spell already in its place changes nothing to upload.
  if (m_bar.GetChangeCount() != m_seenBarChanges) Changed();
}

// Raises the spell's rank on the bar and in the strip, and marks the bar as changed without
// comparing counts.
void ZQUIPanelSkill::ReplaceSpellGroup(int32_t spellId) {
  m_bar.UpgradeSpellRank(spellId);
  Changed();
  m_newObtain.ReplaceGroupEntry(spellId);
}

// A spell with flag 0 is added just when forced. One for which no flag is found is refused even
// then.
bool ZQUIPanelSkill::DragSpellToNewObtainBar(int32_t spellId, bool force) {
  int32_t flag = 0;
  if (!m_services.FindNewObtainFlag(spellId, flag)) return false;
  if (!force && flag == 0) return false;
  m_newObtain.AddSpell(spellId);
  return true;
}

void ZQUIPanelSkill::AddLiveSkillToNewObtainBar(int32_t id) { m_newObtain.AddLiveSkill(id); }

// Returns the first matching slot, or -1. Kind 0 marks a spell, so goods with the same number are
// not matched.
int32_t ZQUIPanelSkill::GetShortcutIndexBySpellGroupId(int32_t group) const {
  for (int32_t i = 0; i < kBarSlots; ++i) {
    const IShortcut* entry = m_bar.GetEntry(i);
    if (entry && entry->GetKind() == 0 && entry->GetGroup() == group) return i;
  }
  return -1;
}

int32_t ZQUIPanelSkill::FindShortcutIndexOfSpell(int32_t spellId) const {
  for (int32_t i = 0; i < kBarSlots; ++i) {
    // Both ids go through uint32_t, so a negative id compares by its 32 bits without sign
    // extension.
    const IShortcut* entry = m_bar.GetEntry(i);
    if (entry && entry->GetKind() == 0 && uint64_t(uint32_t(entry->GetId())) == uint64_t(uint32_t(spellId))) return i;
  }
  return -1;
}

// Bar numbers are tried first and any other number is looked up in the strip. A slot without a
// button has nothing to draw and is left alone.
void ZQUIPanelSkill::SetSlotBit(int32_t slot, uint32_t bit, bool on) {
  IShortcutSlotView* view = nullptr;
  if (slot >= 0 && slot < kBarSlots) view = m_bar.GetContainer(slot);
  else if (const ZQNewObtainEntry* entry = m_newObtain.GetEntryBySlot(slot)) view = entry->slot;
  if (!view || !view->HasButton()) return;
  view->SetStateBit(bit, on);
  view->RebuildLayers();
}

// The pressed look stays until ReleaseShortcut clears the bit, so each press needs its release,
// even if the slot is empty.
void ZQUIPanelSkill::PressShortcut(int32_t slot) {
  if (slot < 0 || slot >= kBarSlots) return;
  SetSlotBit(slot, kPressedBit, true);
  m_bar.UseSlot(slot);
}

void ZQUIPanelSkill::ReleaseShortcut(int32_t slot) {
  if (slot < 0 || slot >= kBarSlots) return;
  SetSlotBit(slot, kPressedBit, false);
}

void ZQUIPanelSkill::PlayPickGoodsEffect(const char* iconPath) {
  // Ten effect windows take turns: each call uses up one name, and an empty queue is filled again.
  // The eleventh pick-up therefore restarts window 0, so quick pick-ups don't cut each other short
  // until then.
  if (m_pickNames.empty()) {
    for (int i = 0; i < 10; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "PickGoodEffectNif0%d", i);
      m_pickNames.emplace_back(name);
    }
  }
  const std::string name = m_pickNames.front();
  m_pickNames.pop_front();
  auto* nif = dynamic_cast<GeUINif*>(Find(name.c_str(), false));
  if (!nif) return;
  nif->SetVisible(true);
  nif->SetBaseMap("Plane", iconPath ? iconPath : "");
  nif->Replay(true);
}

void ZQUIPanelSkill::PlayPickMountEffect(const char* image) {
  auto* effect = dynamic_cast<GePickGoodEffect*>(Find("PickMountEffect", false));
  if (!effect) return;
  // The counted pointer keeps the image alive during AddItem and lets go of it on return.
  GeCountedPtr<GeImage> icon = GeImageFromName(image ? image : "");
  effect->AddItem(icon.Get());
}

void ZQUIPanelSkill::WatchExperience() {
  if (!m_hasData) return;
  const GeBaseInfoData* base = FindBaseInfoData(GetMainPlayerId());
  // The change counter is the cheap test. The three numbers are compared after it because other
  // base data can raise the counter too, and the script should run just for experience.
  if (!base || base->GetChangeCount() == m_expChanges) return;
  m_expChanges = base->GetChangeCount();
  if (base->GetExp() == m_exp && base->GetExpValue3() == m_offlineExp && base->GetMaxExp() == m_nextExp) return;
  m_exp = base->GetExp(), m_offlineExp = base->GetExpValue3(), m_nextExp = base->GetMaxExp();
  GeLuaCall("AxUpdateGameExp").Call();
}

void ZQUIPanelSkill::ShowUpperRows(bool dragging) {
  if (UpperRowsUnchanged(dragging)) return;
  // One pass over the upper slots: goods keep full alpha and the fades off; while something the
  // bar takes is dragged, the empty ones are shown for the fade in.
  for (int32_t i = kFirstUpperSlot; i < kBarSlots; ++i) {
    IShortcutSlotView* view = m_bar.GetContainer(i);
    GeWindow* windows[3] = {ContainerOf(view), GeWindow::Resolve(m_slotBg[i]), GeWindow::Resolve(m_slotAcc[i])};
    // The cast is valid because the first array element came from ContainerOf, which returns a
    // GeContainer or null.
    auto* container = static_cast<GeContainer*>(windows[0]);
    const bool shows = container && container->GetGoodsId() != 0;
    for (GeWindow* w : windows) {
      if (!w) continue;
      if (shows) {
        w->SetVisible(true);
        if (w->GetAlpha(false) != 1.0f) w->SetAlpha(1.0f);
      } else if (dragging && container) {
        w->SetVisible(true);
      }
      // Mask 1 keeps the fades from touching a slot with goods; 0 hands an empty slot back to
      // them.
      w->SetControllerDisablerMask(shows ? 1u : 0u);
    }
    // What is stored here and below is what UpperRowsUnchanged compares with on later frames.
    m_upper[i] = UpperRow{container, shows};
  }
  m_upperValid = true;
  m_upperDragging = dragging;
  m_upperBinds = m_bar.GetBindCount();
}

// Lets most frames skip the full pass. It reads the live goods, mask and alpha, so a change made
// from outside also brings a new pass.
bool ZQUIPanelSkill::UpperRowsUnchanged(bool dragging) const {
  // The slots' views change only when windows are bound to them.
  if (!m_upperValid || dragging != m_upperDragging || m_bar.GetBindCount() != m_upperBinds) return false;
  for (int32_t i = kFirstUpperSlot; i < kBarSlots; ++i) {
    const UpperRow& row = m_upper[i];
    // Only the panel hides the containers (a finished fade), and it asks for a new pass then. A
    // container a script destroyed since asks for one as well.
    auto* c = static_cast<GeContainer*>(row.container.Get());
    if (!c) {
      // A non-zero handle that no longer resolves means the container was destroyed; a zero handle
      // means the slot had none, which is no change.
      if (row.container.Ref().handle) return false;
      continue;
    }
    const bool shows = c->GetGoodsId() != 0;
    if (shows != row.shows || c->GetControllerDisablerMask() != (shows ? 1u : 0u)) return false;
    if (shows && c->GetAlpha(false) != 1.0f) return false;
  }
  return true;
}

// m_watchedDrag is -1 when unknown, which equals neither 0 nor 1 and so forces a check of both
// tweens.
void ZQUIPanelSkill::WatchDrag(bool dragging) {
  // The fades turned for this drag state already.
  if (m_watchedDrag == int32_t(dragging)) return;
  m_watchedDrag = int32_t(dragging);
  // Fading out over 0.4 s, or in over 0.2 s while dragging; each tween turns once.
  for (int32_t i : {kBarFade1, kBarFade2}) {
    GeUIWindowTimeInterpolator* tween = Tween(i);
    // A reversed tween fades out, so it needs turning when its direction equals the drag state.
    // While dragging, a reversed tween is turned to fade in over 0.2 s, and one already running
    // forward is skipped.
    if (!tween || tween->IsReversed() != dragging) continue;
    tween->SetDuration(dragging ? 0.2f : 0.4f);
    tween->SetReversed(!dragging);
    tween->SetPlaying(true);
    tween->Apply();
  }
}

// True for the panel's first form and for the strip's form. Handle 0 is refused first, so a window
// without a form can't match.
bool ZQUIPanelSkill::IsOwnForm(uint32_t form) const {
  if (form == 0) return false;
  const std::vector<uint32_t> forms = GetForms();
  if (!forms.empty() && forms[0] == form) return true;
  GeWindow* strip = Control(kNewObtainForm);
  return strip && strip->GetHandle() == form;
}

bool ZQUIPanelSkill::IsSpellSourceForm(uint32_t form) const {
  return LuaTrue("IsFromSpellBookForm", form) || LuaTrue("IsFromSKGMSkillForm", form);
}

uint32_t ZQUIPanelSkill::BagForm() const {
  ZQUIPanelGoods* bag = ZQUIPanelGoods::Get();
  return bag ? bag->GetMainForm() : 0;
}

// Tells whether the goods being dragged may go on the bar. This is asked every frame and can call
// scripts, so the answer is kept for the dragged button.
bool ZQUIPanelSkill::IsEligibleDragInProgress() {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  const uint32_t dragged = ui ? ui->GetDraggedGoods() : 0;
  GeWindow* window = ui ? ui->GetWindow(dragged) : nullptr;
  // The same button under the same container as asked about before: the answer stands.
  if (dragged != 0 && dragged == m_dragged && window && window == m_draggedWindow.Get() &&
      window->GetParent() == m_draggedParent.Get())
    return m_draggedEligible;
  auto* button = dynamic_cast<GeGoodsButton*>(window);
  auto* container = dynamic_cast<GeContainer*>(button ? button->GetParent() : nullptr);
  if (!container) {
    m_dragged = 0;
    m_draggedWindow = m_draggedParent = GeWindowLink();
    return false;
  }
  // Reached with the same handle when the window or its parent no longer matches: the earlier
  // answer still holds for that drag.
  if (dragged == m_dragged) return m_draggedEligible;
  m_dragged = dragged;
  m_draggedWindow = window;
  m_draggedParent = container;
  // The handle is stored with a no before the scripts run, so a nested question during them gets
  // that no and doesn't start the checks again.
  m_draggedEligible = false;
  const uint32_t form = container->GetFormHandle();
  const int32_t slot = container->GetSlotIndex();
  bool eligible = false;
  if (IsSpellSourceForm(form)) {
    eligible = true;
  } else if (form != 0 && form == BagForm()) {
    for (const ShortcutBagStack& stack : m_services.GetBagStacks()) {
      if (stack.slot != slot) continue;
      ShortcutGoodsRow row;
      // Bag goods qualify just if their table row is found and allows shortcuts.
      eligible = m_services.FindGoods(stack.goodsId, row) && row.shortcutAllowed;
      break;
    }
  } else {
    eligible = IsOwnForm(form);
  }
  // The scripts may have ended the drag meanwhile: the answer is kept for the button asked about.
  m_draggedEligible = eligible;
  return eligible;
}

// Messages name the goods button, but the slot number belongs to the container around it. The
// result is -1 if either is gone.
int32_t ZQUIPanelSkill::SlotOfButton(uint32_t button) {
  auto* goods = dynamic_cast<GeGoodsButton*>(GetUIWindowByHandle(button));
  auto* container = dynamic_cast<GeContainer*>(goods ? goods->GetParent() : nullptr);
  return container ? container->GetSlotIndex() : -1;
}

// Handles a drop on a bar slot by where the goods came from: a spell source, the bag, or this
// panel. The target must be a bar slot in one of the panel's first two forms; other drops are
// ignored.
int32_t ZQUIPanelSkill::OnDrop(const GeUIMSG& msg) {
  auto* button = dynamic_cast<GeGoodsButton*>(GetUIWindowByHandle(msg.SrcWindowId));
  auto* source = dynamic_cast<GeContainer*>(button ? button->GetParent() : nullptr);
  auto* dest = dynamic_cast<GeContainer*>(GetUIWindowByHandle(msg.DestWindowId));
  if (!source || !dest) return 1;
  const int32_t to = dest->GetSlotIndex();
  if (to < 0 || to >= kBarSlots) return 1;
  const std::vector<uint32_t> forms = GetForms();
  const uint32_t destForm = dest->GetFormHandle();
  if (destForm == 0 || !((forms.size() > 0 && forms[0] == destForm) || (forms.size() > 1 && forms[1] == destForm)))
    return 1;
  const uint64_t id = source->GetGoodsId();
  const int32_t kind = source->GetGoodsKind();
  const int32_t from = source->GetSlotIndex();
  const uint32_t sourceForm = button->GetFormHandle();
  // Scripts run below: only the values read above are used afterwards.
  if (IsSpellSourceForm(sourceForm)) {
    m_bar.DropOnSlot(kind, int32_t(id), to);
    // Just kind 0 is a spell and has a cooldown to start on the new slot.
    if (kind == 0) m_bar.StartSpellCooldown(int32_t(id));
    Changed();
    return 1;
  }
  if (sourceForm == BagForm()) {
    for (const ShortcutBagStack& stack : m_services.GetBagStacks()) {
      if (stack.slot != from) continue;
      ShortcutGoodsRow row;
      if (!m_services.FindGoods(stack.goodsId, row)) return 0;
      if (row.shortcutAllowed) {
        m_bar.DragNewGoods(stack.goodsId, to);
        Changed();
        return 1;
      }
      break;
    }
    // Reached when the goods may not be used as shortcuts, and also when no bag stack has the
    // source slot.
    m_services.ShowNotice(m_services.GetGameText("E_STRING_CANNOT_DRAG_TO_SHORTCUT"), 3);
    return 1;
  }
  if (!IsOwnForm(sourceForm)) return 1;
  // Strip entries are recognised before bar slots. The lock is tested for swaps between bar slots,
  // while a drop from the strip or the bag passes on a locked bar.
  if (const ZQNewObtainEntry* entry = m_newObtain.GetEntryBySlot(from)) {
    if (entry->kind == ZQNewObtainEntry::kSpell) m_newObtain.MoveSpellToShortcut(entry->id, to, from);
    else if (entry->kind == ZQNewObtainEntry::kLiveSkill) m_newObtain.MoveLiveSkillToShortcut(entry->id, to, from);
    else return 1;
    Changed();
  } else if (from >= 0 && from < kBarSlots && !m_locked) {
    m_bar.SwapSlots(from, to);
    Changed();
  }
  return 1;
}

// Returns 0 for message numbers not handled here. For those listed, the result is 1 even when the
// source window isn't ours, except where OnDrop returns 0.
int32_t ZQUIPanelSkill::OnMessage(const GeUIMSG& msg) {
  switch (msg.Msg) {
    case kLButtonUp: {
      GeWindow* box = Control(kLockBox);
      auto* check = dynamic_cast<GeCheckbox*>(box);
      // Button releases come from many windows, so the sender is compared with the lock box.
      if (!check || box->GetHandle() != msg.SrcWindowId) return 1;
      SetLocked(check->IsChecked(), true);
      GeOptionSet* options = GeOptionSet::Instance();
      GeOptionItem* lock = options->GetOption(kLockOption);
      // Stored as an option and saved at once; InitShortcuts reads it back when settings load.
      lock->SetInt(m_locked ? 1 : 0);
      options->SaveItemGroup(lock);
      return 1;
    }
    case kMouseEnter:
    case kMouseLeave: {
      GeWindow* bar = GeWindow::Resolve(m_expBar);
      if (bar && bar->GetHandle() == msg.SrcWindowId)
        GeLuaCall("AxShowPlayerExpInfo").CallInt(msg.Msg == kMouseEnter ? 1 : 0);
      return 1;
    }
    case kSlotGoodsLeftClick: {
      const int32_t slot = SlotOfButton(msg.SrcWindowId);
      if (slot >= 0 && slot < kBarSlots) {
        m_bar.UseSlot(slot);
      } else if (const ZQNewObtainEntry* entry = m_newObtain.GetEntryBySlot(slot)) {
        if (entry->kind == ZQNewObtainEntry::kSpell) {
          if (m_services.HasSpellManager()) m_services.FireSpell(entry->id);
        } else if (entry->kind == ZQNewObtainEntry::kLiveSkill) {
          m_services.OpenLiveCraft(entry->id);
        }
      }
      return 1;
    }
    case kSlotGoodsRightClick: {
      const int32_t slot = SlotOfButton(msg.SrcWindowId);
      // Secondary use exists for bar slots alone; strip entries ignore the right button.
      if (IShortcut* entry = slot >= 0 && slot < kBarSlots ? m_bar.GetEntry(slot) : nullptr) entry->UseSecondary();
      return 1;
    }
    case kSlotGoodsDiscard: {
      const int32_t slot = SlotOfButton(msg.SrcWindowId);
      if (slot >= 0 && slot < kBarSlots) {
        // The lock protects bar slots from being dragged off, but strip entries can be removed
        // regardless.
        if (!m_locked && m_bar.GetEntry(slot)) {
          m_bar.ClearSlot(slot);
          Changed();
        }
      } else if (slot >= kFirstStripSlot && slot <= kLastStripSlot) {
        m_newObtain.RemoveAndRelayout(slot);
      }
      return 1;
    }
    case kSlotGoodsDragPosition:
    case kSlotGoodsExchange: return OnDrop(msg);
    case kTweenFinished: {
      // Any finished tween resets the remembered states, because the loop below changes visibility
      // that ShowUpperRows took as settled.
      m_upperValid = false;
      m_watchedDrag = -1;
      // Containers faded to an alpha of 0.001 or less are hidden, so invisible empty slots don't
      // stay in place as windows.
      for (int32_t i = kFirstUpperSlot; i < kBarSlots; ++i)
        if (GeContainer* c = ContainerOf(m_bar.GetContainer(i))) c->SetVisible(c->GetAlpha(true) > 0.001f);
      GeUIWindowTimeInterpolator* fadeIn = Tween(kLockFadeIn);
      // The lock hint has now faded in fully, so its fade out starts. Other tweens end here
      // without a follow-up.
      if (fadeIn && fadeIn->GetHandle() == msg.SrcWindowId)
        if (GeUIWindowTimeInterpolator* fadeOut = Tween(kLockFadeOut)) fadeOut->Rewind(true);
      return 1;
    }
    default: return 0;
  }
}

// The order matters: new settings are loaded before the bar runs, and NoteChanges follows the
// bar's update so that changes made there are marked before the save further down.
void ZQUIPanelSkill::Update(float elapsed) {
  if (m_config->IsSettingsReceived() && m_config->GetSettingsChangeCounter() != m_seenSettings) InitShortcuts();
  m_bar.Update(elapsed);
  NoteChanges();
  m_newObtain.Update(elapsed);
  if (GeWindow* form = Control(kNewObtainForm)) {
    if (m_newObtain.HasEntries()) form->SetVisible(true);
    else if (m_newObtain.GetState() == ZQNewObtainBar::kIdle) form->SetVisible(false);
  }
  WatchExperience();
  m_saveTime += elapsed;
  if (m_saveTime >= kSavePeriod) {
    // The timer restarts whether or not anything was saved, so a change waits for at most about
    // one period once the settings are there.
    m_saveTime = 0.0f;
    SaveShortcuts();
  }
  if (!m_hasData) return;
  const bool dragging = IsEligibleDragInProgress();
  ShowUpperRows(dragging);
  WatchDrag(dragging);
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

// Undoes MarkShortcutSlot by clearing the same bit; other state bits and the entry are untouched.
// Both accept slots 0 to 29 and ignore a slot without a button.
void ZQUIPanelSkill::UnmarkShortcutSlot(int32_t slot) {
  if (slot < 0 || slot >= 30) return;
  if (IShortcutSlotView* button = m_bar.GetBarButton(slot)) {
    button->SetStateBit(kShortcutMarkBit, false);
    button->RebuildLayers();
  }
}
