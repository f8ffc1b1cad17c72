/*
 * Turns each sync of type, state and soul into visible windows, animations and bar sizes on a
 * frame looked up by control name. The state recorded last decides which transition effects play,
 * so a repeated sync of the same state redraws without repeating its notices. Soul changes and the
 * per-frame rage countdown both end in the same bar routine, which relies on the bar geometry
 * measured when the windows were bound. Messages flow the other way: finished animations switch
 * the next windows on, and clicks or drags act on the shortcut bar. Windows must be found before
 * anything is shown, because every name lookup starts at the main form.
 */
#include "GameSource/ZQGameLib/panels/AxUIPanelShikigami.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/session/AxSKGMSupport.h"
#include "GameSource/ZQGameLib/shortcuts/GameShortcutServices.h"
#include "GameSource/ZQGameLib/tables/AxSpellTables.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/util/GeFormat.h"
#include "ui/framework/GeContainer.h"
#include "ui/framework/GeUIMSG.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/widgets/GeGoodsButton.h"
#include "ui/widgets/GeProgress.h"
#include "ui/widgets/GeUINif.h"

namespace {

AxUIPanelShikigami* g_panel = nullptr;

enum : uint32_t {
  kMouseEnter = 107,
  kMouseLeave = 108,
  kButtonClick = 401,
  kGoodsLeftClick = 502,
  kGoodsDragPosition = 507,
  kGoodsExchange = 508,
};


uint32_t Now() { return uint32_t(GetTickCount()); }

// The shortcut slot of a goods button's container; -1 when the handle is no such button.
int32_t SlotOfButton(uint32_t handle) {
  auto* goods = dynamic_cast<GeGoodsButton*>(GetUIWindowByHandle(handle));
  auto* container = dynamic_cast<GeContainer*>(goods ? goods->GetParent() : nullptr);
  return container ? container->GetSlotIndex() : -1;
}

// A drop may land on the container itself or on a child inside it, so both are tried. The result
// is -1 when neither is a container.
int32_t SlotOfWindow(uint32_t handle) {
  GeWindow* w = GetUIWindowByHandle(handle);
  if (auto* container = dynamic_cast<GeContainer*>(w)) return container->GetSlotIndex();
  auto* container = dynamic_cast<GeContainer*>(w ? w->GetParent() : nullptr);
  return container ? container->GetSlotIndex() : -1;
}

uint32_t FormOf(uint32_t handle) {
  GeWindow* w = GetUIWindowByHandle(handle);
  return w ? w->GetFormHandle() : 0;
}

const tagRES_SHIKIGAMI* TypeRow(int32_t typeId) {
  const AxShikigamiTable* table = FindStoredTable<AxShikigamiTable>();
  return table ? table->FindRow(typeId) : nullptr;
}

}  // namespace

AxUIPanelShikigami* GetShikigamiPanel() { return g_panel; }

// The panel constructed last is the one GetShikigamiPanel returns.
AxUIPanelShikigami::AxUIPanelShikigami(IShortcutServices* services)
    : AxNamedPanel("AxUIPanelShikigami", 0.0f), m_bar(services ? *services : GameShortcutServices::Instance()) {
  g_panel = this;
}

// The global is cleared only if it still points here; a panel constructed later keeps its
// registration.
AxUIPanelShikigami::~AxUIPanelShikigami() {
  m_bar.ClearAll();
  if (g_panel == this) g_panel = nullptr;
}

GeWindow* AxUIPanelShikigami::Descendant(const char* name) const {
  GeWindow* main = m_main;
  return main ? main->FindChild(name) : nullptr;
}

GeUINif* AxUIPanelShikigami::Nif(const char* name) const { return dynamic_cast<GeUINif*>(Descendant(name)); }

void AxUIPanelShikigami::ShowWindow(const char* name, bool visible) const {
  if (GeWindow* w = Descendant(name)) w->SetVisible(visible);
}

void AxUIPanelShikigami::PlayNif(const char* name, bool loop, bool visible) const {
  GeUINif* nif = Nif(name);
  if (!nif) return;
  nif->SetVisible(visible);
  nif->Replay(loop);
}

// Returns one view per container, created on first request and owned by m_views. A missing
// container gives null, which BindSlots passes on so that the later slots keep their index.
IShortcutSlotView* AxUIPanelShikigami::ViewOf(GeContainer* container) {
  if (!container) return nullptr;
  for (const auto& view : m_views)
    if (view->GetContainer() == container) return view.get();
  m_views.push_back(std::make_unique<GeContainerSlotView>(container));
  return m_views.back().get();
}

void AxUIPanelShikigami::FindWindows() {
  m_main = AxFindLayoutWindow(kMainForm);
  m_show = AxFindLayoutWindow(kShowButton);
}

// Clearing m_views destroys the views the bar was bound to, so the bar must not be used until
// m_bar.BindSlots hands it the new ones. Control names count from 1 and bar slots from 0:
// "SKGMSkillSlot01" becomes slot 0.
void AxUIPanelShikigami::BindSlots() {
  m_views.clear();
  std::vector<IShortcutSlotView*> views;
  for (int32_t i = 1; i <= ZQShikigamiShortcut::kSlots; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, kSlotFormat, i);
    views.push_back(ViewOf(dynamic_cast<GeContainer*>(Descendant(name))));
  }
  m_bar.BindSlots(views);
}

void AxUIPanelShikigami::OnInit() {
  FindWindows();
  BindSlots();
  // Take the height and top before any SetSoulBar call, since that call resizes and moves the same
  // bar and derives every size from these two values.
  if (GeWindow* bar = Descendant(kSoulBar)) {
    m_fullHeight = int32_t(bar->GetSize().h);
    m_initialTop = int32_t(bar->GetPosition().y);
  }
  if (GeWindow* show = m_show) show->SetVisible(false);
  ShowWindow("SKGMBoilingFxGroup", false);
  ShowWindow("SKGMSoulNif", false);
  ShowWindow("SKGMSoulTipGroup", false);
  if (auto* exp = dynamic_cast<GeProgress*>(Descendant("SKGMExpBar"))) exp->SetProgress(0.0f);
  // Stands in as the maximum until SetShikigami finds a row for the type.
  m_maxSoul = 100;
}

void AxUIPanelShikigami::OnEndReload() {
  FindWindows();
  BindSlots();
  if (GeWindow* bar = Descendant(kSoulBar)) {
    m_fullHeight = int32_t(bar->GetSize().h);
    m_initialTop = int32_t(bar->GetPosition().y);
  }
  const uint32_t start = m_rageStart;
  // Replaying the current type, state and soul redraws the new windows. The state equals the
  // recorded one, so no transition notice appears, and the soul comes last because several states
  // empty the bar.
  SetShikigami(m_typeId);
  ShowStateText(m_state);
  OnShikigamiSyncInfo(m_lastSoul);
  m_rageStart = start;
  UpdateExp();
}

void AxUIPanelShikigami::SetSoulBar(float ratio) {
  // Written as a negated comparison so that NaN also becomes 0.
  if (!(ratio > 0.0f)) ratio = 0.0f;
  if (ratio > 1.0f) ratio = 1.0f;
  const int32_t percent = int32_t(ratio * 100.0f);
  // The percentage shows only while gathering and only from 1 to 99; a ratio of 0.005 truncates to
  // 0 and hides it.
  if (percent < 1 || percent > 99 || m_state != kGathering) {
    ShowWindow("SKGMSoulTipGroup", false);
  } else {
    ShowWindow("SKGMSoulTipGroup", true);
    if (GeWindow* tip = Descendant("SKGMSoulTip")) tip->SetText(GeFormat("%d%%", percent).c_str());
  }
  GeWindow* bar = Descendant(kSoulBar);
  if (!bar) return;
  bar->SetVisible(true);
  // The bottom edge stays fixed while the height changes. With full height 80, top 10 and ratio
  // 0.25, the height is 20 and y is 10 + 80 - 20 = 70, so the bottom remains at 90.
  const float height = float(m_fullHeight) * ratio;
  const GePoint at = bar->GetPosition();
  bar->SetPosition(GePoint{at.x, float(m_initialTop) + float(m_fullHeight) - height});
  bar->SetSize(GeSize{bar->GetSize().w, height});
}

// Also empties the bar, so a caller that wants another level must set it afterwards, as the
// soul-full state does.
void AxUIPanelShikigami::StopRage() {
  SetSoulBar(0.0f);
  m_rageRunning = 0;
}

void AxUIPanelShikigami::Notice(const char* text) const {
  GetGameInterface().ShowScreenNotice(text, 0);
  GetGameInterface().AddChatText(text, kNoticeChannel);
}

void AxUIPanelShikigami::SetShikigami(int32_t typeId) {
  if (typeId != m_typeId) {
    m_typeId = typeId;
    RefillSlots(true);
  }
  // A type without a table row leaves the previous maximum in place.
  if (const tagRES_SHIKIGAMI* row = TypeRow(typeId)) m_maxSoul = row->soulCapacity;
}

void AxUIPanelShikigami::OnShikigamiSyncInfo(int32_t soul) {
  if (Nif("SKGMExpAddShineNif")) {
    // Compares against the previous soul, so m_lastSoul may only be overwritten below. An
    // unchanged soul also plays the shine, unless the bar was already at its maximum and no
    // experience can be gained.
    const bool grows = AxSKGMInfoPovider::Instance().CanGetExp() || m_lastSoul != m_maxSoul;
    if (soul >= m_lastSoul && grows && m_state != kRage) PlayNif("SKGMExpAddShineNif", true, true);
  }
  m_lastSoul = soul;
  SetSoulBar(m_maxSoul > 0 ? float(soul) / float(m_maxSoul) : 0.0f);
}

void AxUIPanelShikigami::ShowStateText(int32_t k) {
  if (k < kNone || k > kRage) return;
  // m_state keeps the old value until the end of the method, because the branches below choose
  // their effects by comparing old and new.
  const int32_t old = m_state;
  ShowWindow("SKGMSoulSleep", k == kResting);
  ShowWindow("SKGMBoilingFxGroup", false);
  ShowWindow("SKGMSoulNif", false);
  if (GeWindow* show = m_show) show->SetVisible(false);
  // Coming from no shikigami, the unloaded picture stays up while the load animation runs;
  // OnMessage swaps the pictures later. The initial state -1 doesn't count as kNone, so a first
  // sync shows the loaded picture at once.
  if (old == kNone && k > kNone) {
    ShowWindow("SKGMLoaded", false);
    ShowWindow("SKGMUnload", true);
    PlayNif("SKGMLoadNif", true, true);
  } else if (k == kNone) {
    PlayNif("SKGMLoadNif", false, false);
    PlayNif("SKGMLightUpNif", false, false);
    ShowWindow("SKGMLoaded", false);
    ShowWindow("SKGMUnload", true);
    if (GeWindow* level = Descendant("SKGMTextLevel")) level->SetText("");
    RefillSlots(true);
    m_state = kNone;
    return;
  } else {
    ShowWindow("SKGMLoaded", true);
    ShowWindow("SKGMUnload", false);
  }
  switch (k) {
    case kResting:
      if (old == kRage) {
        Notice("你的弑神成功炼化成精魂纳入法宝。");
        Notice("你的弑神耗尽元魂之力，不能再维持怒像法身显现。");
      }
      StopRage();
      break;
    case kGathering:
      // Only entering this state empties the bar; repeated gathering syncs leave its level alone.
      if (old != kGathering) StopRage();
      ShowWindow("SKGMSoulNif", true);
      break;
    case kSoulFull:
      // On entry the light-up animation runs first and its message reveals the boiling effect. On
      // a repeat the effect, hidden above, is simply shown again.
      if (old == kSoulFull) {
        ShowWindow("SKGMBoilingFxGroup", true);
      } else {
        Notice("你的弑神已经吸取了足够的元魂，可以借助元魂被召唤到世间！");
        PlayNif("SKGMLightUpNif", true, true);
      }
      StopRage();
      ShowWindow("SKGMSoulNif", true);
      if (GeWindow* show = m_show) show->SetVisible(true);
      SetSoulBar(1.0f);
      break;
    case kRage:
      ShowWindow("SKGMSoulNif", true);
      ShowWindow("SKGMBoilingFxGroup", true);
      // Leaving here keeps the running countdown; otherwise each repeated rage sync would restart
      // it.
      if (old == kRage) return;
      Notice("你借燃烧的元魂之力的召唤出强大的弑神怒相法身!");
      if (const tagRES_SHIKIGAMI* row = TypeRow(m_typeId)) {
        m_rageRunning = 1;
        m_rageElapsed = 0.0f;
        m_rageStart = m_rageTick = Now();
        if (GeWindow* bar = Descendant(kSoulBar)) bar->SetVisible(true);
        m_rageDuration = float(row->affectDuration);
      }
      break;
    default: break;
  }
  m_state = k;
}

void AxUIPanelShikigami::Update(float) {
  if (!m_rageRunning || !IsMainFormVisible()) return;
  m_rageTick = Now();
  // Time comes from the tick count rather than summed frames, so time spent hidden still counts.
  // Unsigned subtraction survives the counter's wrap: start 0xFFFFFF00 and now 0x100 give 512 ms,
  // or 0.512 s. With a duration of 20 and 5 s elapsed, the bar stands at 0.75.
  m_rageElapsed = float(uint32_t(m_rageTick - m_rageStart)) / 1000.0f;
  if (m_rageDuration > m_rageElapsed) {
    SetSoulBar(1.0f - m_rageElapsed / m_rageDuration);
  } else {
    SetSoulBar(0.0f);
    m_rageRunning = 0;
  }
}

void AxUIPanelShikigami::UpdateExp() {
  const AxSKGMInfo& info = AxSKGMInfoPovider::Instance().GetInfo();
  const double e = double(info.spirit), m = double(info.iSpiritForLevelUp);
  // A requirement of zero gives an empty bar instead of a division by zero.
  const float ratio = m > 0.00001 ? float(e / m) : 0.0f;
  auto* bar = dynamic_cast<GeProgress*>(Descendant("SKGMExpBar"));
  GeWindow* lock = Descendant("SKGMExpBarLock");
  if (bar && lock) {
    bar->SetProgress(ratio);
    const GeBaseInfoData* base = FindBaseInfoData(GetMainPlayerId());
    const int32_t roleLevel = base ? int32_t(base->GetLevel()) : 0;
    // Growth is locked from one level below the player's: at player level 50, level 48 is open and
    // 49 is locked. Without player data the level counts as 0, which shows the lock for any level
    // from 0 up.
    if (info.iLevel < roleLevel - 1) {
      lock->SetVisible(false);
      bar->SetTooltipText(GeFormat("弑神经验值:%d/%d", int32_t(info.spirit), int32_t(info.iSpiritForLevelUp)).c_str());
    } else {
      lock->SetVisible(true);
      bar->SetTooltipText("由于人物等级限制，弑神暂时无法成长，请先提升人物等级");
    }
  }
  if (GeWindow* level = Descendant("SKGMTextLevel")) level->SetText(GeFormat("%d", info.iLevel).c_str());
  // Without clearing, spells already placed keep their slots and only newly opened ones are added.
  RefillSlots(false);
}

// Fills free slots with the spells of the equipped item's opened skill slots, skipping other
// kinds, empty ones and spells the bar already holds. It stops once the bar is full; with nothing
// equipped, a clearing call leaves the bar empty.
void AxUIPanelShikigami::RefillSlots(bool clearFirst) {
  if (clearFirst) m_bar.EmptySlots();
  const uint32_t id = AxSKGMGetEquipedId();
  if (id == 0) return;
  const int32_t n = AxSKGMOpenedSkillSlotGetCount(id);
  const AxDataResSpellTable* spells = FindStoredTable<AxDataResSpellTable>();
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t slot = m_bar.FindFreeSlot();
    if (slot < 0) return;
    const AxSKGMSkillSlotInfo info = AxSKGMSkillSlotGetInfo(id, i);
    if (info.realizeType != kSKGMRealizeSpell || info.spellId == 0) continue;
    const int32_t spellId = int32_t(info.spellId);
    if (m_bar.HoldsSpell(spellId)) continue;
    const tagres_spell* row = spells ? spells->FindRow(spellId) : nullptr;
    m_bar.PlaceSpell(slot, spellId, row ? row->cooldownGroupId : 0);
  }
}

void AxUIPanelShikigami::ApplySync(bool hasShikigami, int32_t typeId, int32_t state, int32_t soul) {
  if (!hasShikigami) {
    ShowStateText(kNone);
    return;
  }
  if (state != kNone) {
    // The type goes first because it sets the maximum the soul is divided by. The state precedes
    // the soul because the percentage tip and the shine both depend on the recorded state.
    SetShikigami(typeId);
    ShowStateText(state);
    OnShikigamiSyncInfo(soul);
  } else {
    ShowStateText(kNone);
  }
  UpdateExp();
}

int32_t AxUIPanelShikigami::OnMessage(const GeUIMSG& msg) {
  const auto is = [&](GeWindow* w) { return w && msg.SrcWindowId != 0 && w->GetHandle() == msg.SrcWindowId; };
  const auto from = [&](const char* name) { return is(Descendant(name)); };
  switch (msg.Msg) {
    case kMouseEnter:
    case kMouseLeave:
      if (is(m_main)) ShowWindow("SKGMSoulTipBk", msg.Msg == kMouseEnter);
      return UMR_HANDLE;
    case kButtonClick:
      if (is(m_show)) AxFireSkgmSpell();
      return UMR_HANDLE;
    case kGoodsLeftClick: {
      const int32_t slot = SlotOfButton(msg.SrcWindowId);
      if (slot < 0 || slot >= ZQShikigamiShortcut::kSlots) return UMR_PASS;
      m_bar.UseSlot(slot);
      return UMR_HANDLE;
    }
    case kGoodsDragPosition:
    case kGoodsExchange: {
      GeWindow* main = m_main;
      const uint32_t form = main ? main->GetHandle() : 0;
      // Either end of the drag may lie in this form. Such a drag is consumed even if no swap
      // follows; one that touches neither end is passed on.
      if (form == 0 || (FormOf(msg.DestWindowId) != form && FormOf(msg.SrcWindowId) != form)) return UMR_PASS;
      const int32_t a = SlotOfButton(msg.SrcWindowId), b = SlotOfWindow(msg.DestWindowId);
      if (m_bar.GetEntry(a) && m_bar.GetEntry(b)) m_bar.SwapSlots(a, b);
      return UMR_HANDLE;
    }
    case GeUINif::kMsgPlayFinish:
      if (from("SKGMLoadNif")) {
        PlayNif("SKGMLoadNif", false, false);
        ShowWindow("SKGMLoaded", true);
        ShowWindow("SKGMUnload", false);
      } else if (from("SKGMLightUpNif")) {
        PlayNif("SKGMLightUpNif", false, false);
        ShowWindow("SKGMBoilingFxGroup", true);
      } else if (from("SKGMExpAddShineNif")) {
        PlayNif("SKGMExpAddShineNif", false, false);
      }
      return UMR_HANDLE;
    case GeUINif::kMsgTimedEvent:
      // Makes the same window switch as the finish message, but leaves the animation visible;
      // hiding it is left to the finish.
      if (msg.lParam == 1) {
        if (from("SKGMLoadNif")) {
          ShowWindow("SKGMLoaded", true);
          ShowWindow("SKGMUnload", false);
        } else if (from("SKGMLightUpNif")) {
          ShowWindow("SKGMBoilingFxGroup", true);
        }
      }
      return UMR_HANDLE;
    default: return UMR_PASS;
  }
}
