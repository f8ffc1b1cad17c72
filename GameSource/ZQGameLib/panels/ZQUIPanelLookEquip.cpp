/*
 * Shows rich-text tips in two forms: one for links, and one that sets the worn pieces beside an
 * item tooltip. Both work in the same order: the texts are found, each view is filled and takes
 * its laid-out size, and the form is then sized from the results and placed. OnInit has to run
 * first, because it fills the control links and the text prefixes. The worn pieces' texts come
 * from the bag panel, without which item links and comparisons do nothing.
 */
#include "GameSource/ZQGameLib/panels/ZQUIPanelLookEquip.h"

#include <windows.h>

#include <algorithm>

#include "GameSource/ZQGameLib/items/ItemTables.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelGoods.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "engine/modules/GeStringTableText.h"
#include "ui/framework/GeRichTextView.h"
#include "ui/framework/GeTooltip.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeUIResources.h"

namespace {
constexpr uint32_t kLookButtonClick = 401, kLookActive = 302;
constexpr int kLookGoodsBackground = 65, kLookTextBackground = 62;

// The text after the first "|"; false when there is none.
bool AfterHeader(const std::string& text, std::string& out) {
  // Only the first bar counts: "head|a|b" gives "a|b", and a text that ends at its first bar gives
  // an empty string and true.
  const size_t bar = text.find('|');
  if (bar == std::string::npos) return false;
  out = text.substr(bar + 1);
  return true;
}

// The rich text in the window, which takes the laid-out size; its size, zero without a view.
GeSize FillTip(GeWindow* window, const std::string& text) {
  // The cast also yields null for a null window, so callers need not test for one.
  auto* view = dynamic_cast<GeRichTextView*>(window);
  if (!view) return GeSize{0.0f, 0.0f};
  view->ClearRichText();
  view->SetRichText(text.c_str());
  const GeSize size = view->LayoutRichText();
  window->SetSize(size);
  return size;
}

GeRect LookScreenRect() {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  return ui ? ui->GetScreenRect() : GeRect{0.0f, 0.0f, 1024.0f, 768.0f};
}

// A row of tips laid left to right: the width so far and the tallest.
struct TipRow {
  // Two tips of 300 x 200 and 280 x 260 make a row of 580 x 260, the second one starting at x 300.
  float width = 0.0f, height = 0.0f;
  void Place(GeWindow* window, const std::string& text) {
    if (!window) return;
    const GeSize size = FillTip(window, text);
    window->SetPosition(GePoint{width, 0.0f});
    window->SetVisible(true);
    width += size.w;
    height = std::max(height, size.h);
  }
};

void HideWindow(GeWindow* window) {
  if (window) window->SetVisible(false);
}
}  // namespace

// The order has to match the Control enum, whose values index both this array and m_controls.
const char* const ZQUIPanelLookEquip::kControlNames[kControlCount] = {
    "LookEquip_Form",       "LookEquip_Target",       "LookEquip_WearMain", "LookEquip_WearSecond", "LookEquip_Close",
    "TipsContent_WearMain", "TipsContent_WearSecond", "EquipCompareForm"};

void ZQUIPanelLookEquip::OnInit() {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  for (int32_t i = 0; i < kControlCount; ++i) {
    GeWindow* window = ui ? ui->FindWindow(kControlNames[i], "") : nullptr;
    // A missing window is reported but does not stop the set-up; its link stays null, so each user
    // of GetControl has to test the result.
    if (!window) AxShowLayoutWindowMissing(kControlNames[i]);
    m_controls[i] = GeWindowLink(window);
  }
  m_goodsPrefix = "<cursor|value=0,0><fixwidth|value=300><background|margin=10|file=" +
                  GetUIGlobeRes(kLookGoodsBackground) + "><reset>";
  m_achievementPrefix = "<fixwidth|value=300><background|margin=10|file=" + GetUIGlobeRes(kLookTextBackground) + ">";
  m_rulePrefix = "<fixwidth|value=340><background|margin=10|file=" + GetUIGlobeRes(kLookTextBackground) + ">";
  m_wornHeader.clear();
  m_initialised = true;
}

// An index outside the enum gives null, the same as a missing window.
GeWindow* ZQUIPanelLookEquip::GetControl(int32_t which) const {
  return which >= 0 && which < kControlCount ? m_controls[which].Get() : nullptr;
}

int32_t ZQUIPanelLookEquip::OnMessage(const GeUIMSG& msg) {
  GeWindow* form = GetControl(kForm);
  if (msg.Msg == kLookButtonClick) {
    GeWindow* close = GetControl(kClose);
    // Clicks from other windows are passed on; only the close button's click is handled here.
    if (!close || msg.SrcWindowId != close->GetHandle()) return UMR_PASS;
    HideWindow(form);
    return UMR_HANDLE;
  }
  if (msg.Msg == kLookActive) {
    // The form lost its active state: a click elsewhere dismisses it.
    if (form && msg.SrcWindowId == form->GetHandle() && msg.MsgData == 0) HideWindow(form);
    return UMR_HANDLE;
  }
  return UMR_PASS;
}

bool ZQUIPanelLookEquip::HasBagPanel() const { return ZQUIPanelGoods::Get() != nullptr; }

std::string ZQUIPanelLookEquip::WornTipText(int32_t slot) const {
  const ZQUIPanelGoods* bag = ZQUIPanelGoods::Get();
  return bag ? bag->GetSlotTipText(slot) : std::string();
}

// The pairing works both ways, so whichever slot of a pair an item names, both worn pieces are
// found.
int32_t ZQUIPanelLookEquip::PairedSlot(int32_t slot) {
  switch (slot) {
    case 9: return 10;
    case 10: return 9;
    case 12: return 13;
    case 13: return 12;
    default: return -1;
  }
}

int32_t ZQUIPanelLookEquip::CompareSlotOf(int32_t kind, int64_t tableId) {
  // The tables are searched with 32-bit ids. Without this test a larger id would be cut down to
  // another item's: 4294967297 would become 1.
  if (tableId < INT32_MIN || tableId > INT32_MAX) return -1;
  if (kind == kCompareEquip) {
    const tagiteminfo_test* record = item_tables::FindEquipTemplate(int32_t(tableId));
    return record ? record->part : -1;
  }
  if (kind == kCompareSoulGem) {
    const AxSKGMGoodsTable* table = FindStoredTable<AxSKGMGoodsTable>();
    const tagRES_SKGM_GOODS_CONFIG* record = table ? table->FindRow(int32_t(tableId)) : nullptr;
    // A record with part 2 gives slot 168.
    return record ? kSoulGemSlotBase + record->part : -1;
  }
  return -1;
}

// Called as the last step of a successful link request; one that returns early leaves the former
// kind and count.
void ZQUIPanelLookEquip::Kept(Shown shown) {
  m_shown = shown;
  ++m_count;
}

void ZQUIPanelLookEquip::Centre(GeWindow* form) {
  if (!form) return;
  const GeRect screen = LookScreenRect();
  const GeSize size = form->GetSize();
  // Cut to whole pixels: a form 301 wide on a screen 1024 wide goes to x 361, not 361.5. The form
  // needs its final size before this call.
  form->SetPosition(GePoint{float(int32_t((screen.w - size.w) / 2.0f)), float(int32_t((screen.h - size.h) / 2.0f))});
  form->BringToFront();
  if (GeUIModuleImpl* ui = GeUIModuleImpl::Peek()) ui->SetFocusWindow(form->GetHandle());
}

void ZQUIPanelLookEquip::ShowText(Shown shown, const std::string& prefix, const std::string& text) {
  if (!m_initialised) return;
  GeWindow* form = GetControl(kForm);
  GeWindow* target = GetControl(kTarget);
  if (!form || !target) return;
  // An item link may have left the worn pieces visible in this same form, and only the target
  // belongs here.
  HideWindow(GetControl(kWearMain));
  HideWindow(GetControl(kWearSecond));
  const GeSize size = FillTip(target, prefix + text);
  target->SetPosition(GePoint{0.0f, 0.0f});
  target->SetVisible(true);
  form->SetSize(size);
  form->SetVisible(true);
  Centre(form);
  Kept(shown);
}

void ZQUIPanelLookEquip::ShowGoodsLink(const std::string& text) { ShowText(Shown::kGoods, m_goodsPrefix, text); }

void ZQUIPanelLookEquip::ShowAchievementLink(const std::string& text) {
  ShowText(Shown::kAchievement, m_achievementPrefix, text);
}

void ZQUIPanelLookEquip::ShowPKRule() {
  ShowText(Shown::kPKRule, m_rulePrefix, GetStringTableText("E_STRING_PVP_RULE_INFO"));
}

void ZQUIPanelLookEquip::ShowItemLink(const std::string& tips, int32_t slot) {
  if (!m_initialised || !HasBagPanel()) return;
  GeWindow* form = GetControl(kForm);
  GeWindow* target = GetControl(kTarget);
  if (!form || !target) return;
  std::string linked;
  if (slot <= 0) {
    // Nothing has been touched yet, so a text without a bar leaves the form as it was.
    if (!AfterHeader(tips, linked)) return;
    HideWindow(GetControl(kWearMain));
    HideWindow(GetControl(kWearSecond));
    const GeSize size = FillTip(target, linked);
    target->SetPosition(GePoint{0.0f, 0.0f});
    target->SetVisible(true);
    form->SetSize(size);
    form->SetVisible(true);
    Kept(Shown::kItem);
    return;
  }
  // Hidden before the texts are checked, unlike above: a linked or worn text without a bar leaves
  // the form closed instead of half filled.
  HideWindow(form);
  if (!AfterHeader(tips, linked)) return;
  HideWindow(GetControl(kWearMain));
  HideWindow(GetControl(kWearSecond));
  TipRow row;
  const int32_t pair = PairedSlot(slot);
  // Worn pieces are placed first and the linked item last, which puts it at the right end. Slot 9
  // gives 9 then 10; a slot without a partner gives -1, which the loop skips.
  const std::pair<int32_t, int32_t> worn[] = {{slot, kWearMain}, {pair, kWearSecond}};
  for (const auto& [wornSlot, window] : worn) {
    if (wornSlot < 0) continue;
    const std::string text = WornTipText(wornSlot);
    // An empty slot takes no width, so the next tip moves up to its place.
    if (text.empty()) continue;
    std::string shown;
    if (!AfterHeader(text, shown)) return;
    row.Place(GetControl(window), shown);
  }
  row.Place(target, linked);
  // The row's size is final only after the linked item has been placed.
  form->SetSize(GeSize{row.width, row.height});
  form->SetVisible(true);
  form->RecalcLayout();
  Centre(form);
  Kept(Shown::kItem);
}

void ZQUIPanelLookEquip::ShowEquipCompare(GeTooltip* tooltip, int32_t kind) {
  if (!tooltip || (kind != kCompareEquip && kind != kCompareSoulGem) || !HasBagPanel()) return;
  GeWindow* box = GetControl(kCompareForm);
  if (!box) return;
  const int64_t id = tooltip->GetTipId();
  if (id == 0) {
    HideWindow(box);
    return;
  }
  const int32_t slot = CompareSlotOf(kind, id);
  if (slot < 0) return;
  // Only equipment has paired slots; a soul gem is compared with the one piece in its own slot.
  const int32_t pair = kind == kCompareEquip ? PairedSlot(slot) : -1;
  // Both texts are fetched before any window changes, so with nothing worn the box is left alone.
  const std::string texts[2] = {WornTipText(slot), pair >= 0 ? WornTipText(pair) : std::string()};
  if (texts[0].empty() && texts[1].empty()) return;
  HideWindow(GetControl(kCompareMain));
  HideWindow(GetControl(kCompareSecond));
  TipRow row;
  const int32_t windows[2] = {kCompareMain, kCompareSecond};
  for (int i = 0; i < 2; ++i) {
    // If only the paired slot is filled, its tip starts at x 0.
    if (texts[i].empty()) continue;
    std::string shown;
    if (!AfterHeader(texts[i], shown)) return;
    row.Place(GetControl(windows[i]), m_wornHeader + shown);
  }
  box->SetSize(GeSize{row.width, row.height});
  box->SetVisible(true);
  box->RecalcLayout();
  const GePoint at = tooltip->GetPosition();
  // The box's right edge touches the tooltip's left edge.
  GePoint place{at.x - row.width, at.y};
  const GeRect screen = LookScreenRect();
  // Kept on the screen: the right edge first, then the left, then the bottom; the tooltip moves
  // with the box.
  float dx = 0.0f, dy = 0.0f;
  // With a 1024 x 768 screen, a 300 x 400 box and the tooltip at (200, 500), the box would start
  // at (-100, 500). The left test gives dx 100 and the bottom test dy -132, so the box goes to (0,
  // 368) and the tooltip to (300, 368), still side by side.
  if (place.x + row.width > screen.w) dx = screen.w - (place.x + row.width);
  // Tested with the right-edge shift included, and it replaces that shift: for a box too wide for
  // the screen the left edge wins.
  if (place.x + dx < 0.0f) dx = -place.x;
  if (place.y + row.height > screen.h) dy = screen.h - (place.y + row.height);
  box->SetPosition(GePoint{place.x + dx, place.y + dy});
  if (dx != 0.0f || dy != 0.0f) tooltip->SetPosition(GePoint{at.x + dx, at.y + dy});
}

void LookEquipTooltipHook(GeTooltip* tooltip, int32_t kind) {
  GeUIPanel* panel = ZQUIPanelGoods::FindGamePanel(APGT_LOOK_EQUIP);
  // The cast gives null when there is no such panel or it is of another class, and the tooltip
  // then stays without a comparison.
  if (auto* look = dynamic_cast<ZQUIPanelLookEquip*>(panel)) look->ShowEquipCompare(tooltip, kind);
}
