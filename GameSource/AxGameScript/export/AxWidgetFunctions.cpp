/*
 * Turns the window handles that scripts hold into typed widgets and forwards each request to the
 * widget's own methods. A handle is resolved again on every call through WindowAt or Widget, and
 * no widget pointer is kept between calls. Rows of the standard list view take several calls:
 * scripts fill a shared text vector and a shared tip vector, then add the row, and clearing both
 * is a separate step. Selection changes of that list view are posted as messages instead of being
 * made directly.
 */
#include "GameSource/AxGameScript/export/AxWidgetFunctions.h"

#include <cmath>
#include <utility>
#include <vector>

#include "GameSource/ZQGameLib/panels/AxPanelServices.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelTeam.h"
#include "engine/screen/GeImage.h"
#include "engine/util/GeSaturate.h"
#include "ui/framework/GeButtonBase.h"
#include "ui/framework/GeContainer.h"
#include "ui/framework/GeForm.h"
#include "ui/framework/GeUICursor.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/hypertext/GeFadeRichText.h"
#include "ui/hypertext/GeRichText.h"
#include "ui/hypertext/GeUIRichEditbox.h"
#include "ui/hypertext/GuiLVData.h"
#include "ui/hypertext/GuiListview.h"
#include "ui/hypertext/GuiListviewEx.h"
#include "ui/hypertext/GuiRichText.h"
#include "ui/widgets/GeBuffGegion.h"
#include "ui/widgets/GeButton.h"
#include "ui/widgets/GeListview.h"
#include "ui/widgets/GeProgress.h"
#include "ui/widgets/GeRadioButton.h"
#include "ui/widgets/GeStaticText.h"
#include "ui/widgets/GeUICombox.h"
#include "ui/widgets/GeUIScrollBar.h"

namespace {

// Peek may give no module, so both the module and a nonzero handle are needed before the lookup.
GeWindow* WindowAt(uint32_t handle) {
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  return module && handle ? module->GetWindow(handle) : nullptr;
}

// The window of the handle when it is of the class T names (or derives from it).
template <class T>
T* Widget(uint32_t handle) {
  // The class test has to come before the static_cast, which checks nothing at run time. Callers
  // get null for a missing window and for a wrong class alike, so one null test covers both.
  GeWindow* w = WindowAt(handle);
  return GeWindowIsOfType(&T::ms_kClass, w) ? static_cast<T*>(w) : nullptr;
}

// One vector serves every list view. It is built on first use and keeps its texts until
// AxListViewItemVectorClear, even after a row was added from it.
std::vector<std::string>& RowTexts() {
  static std::vector<std::string> texts;
  return texts;
}

// Pairs of column and tip text. Columns without a tip simply have no entry, so unlike the texts
// this vector need not match the column count.
std::vector<std::pair<int32_t, std::string>>& RowTips() {
  static std::vector<std::pair<int32_t, std::string>> tips;
  return tips;
}

// A container's tooltip lives on its goods button.
GeWindow* TooltipHolder(uint32_t handle) {
  // The goods button is returned as it comes, so callers test the result for null even when the
  // container itself exists.
  GeWindow* w = WindowAt(handle);
  if (GeWindowIsOfType(&GeContainer::ms_kClass, w)) return static_cast<GeContainer*>(w)->GetGoodsButton();
  return w;
}

}  // namespace

// ---- hypertext list views

void AxGuiListviewSetData(uint32_t window, const GuiLVDataPage& page) {
  if (GuiListview* l = Widget<GuiListview>(window)) l->SetDataPage(page);
}

void AxGuiListviewChangeData(uint32_t window, uint32_t line, uint32_t column, const char* name, const char* value) {
  // Null texts become empty ones here, so the list view gets valid strings in both places.
  if (GuiListview* l = Widget<GuiListview>(window)) l->ChangeCell(line, column, name ? name : "", value ? value : "");
}

void AxGuiListviewChangeData(uint32_t window, const GuiLVDataPage& page, bool keepPosition) {
  if (GuiListview* l = Widget<GuiListview>(window)) l->ChangeData(page, keepPosition);
}

void AxGuiListviewScrollTo(uint32_t window, int32_t line) {
  if (GuiListview* l = Widget<GuiListview>(window)) l->ScrollTo(line);
}

// This calls the overload that takes the list view itself, which therefore also receives null when
// the handle names no such list view.
int32_t AxGuiListviewGetSelectLine(uint32_t window) { return AxGuiListviewGetSelectLine(Widget<GuiListview>(window)); }

void AxGuiListviewSetSelectLine(uint32_t window, int32_t line) {
  if (GuiListview* l = Widget<GuiListview>(window)) AxGuiListviewSetSelectLine(l, line);
}

bool AxGuiListviewColunmEqualizeWidth(uint32_t window, int32_t column) {
  GuiListview* l = Widget<GuiListview>(window);
  // The sign is tested before the cast, since a column of -1 would otherwise turn into 4294967295.
  return l && column >= 0 && l->EqualizeColumnWidth(uint32_t(column));
}

void AxGuiListviewClear(uint32_t window) {
  // Clearing means setting a default-constructed page, the same path as AxGuiListviewSetData.
  if (GuiListview* l = Widget<GuiListview>(window)) l->SetDataPage(GuiLVDataPage());
}

int32_t AxGetListviewLinePerPage(uint32_t window) {
  GuiListview* l = Widget<GuiListview>(window);
  return l ? l->GetLinesPerPage() : 0;
}

uint32_t AxLvAddNewLine(uint32_t window, const char* templateName) {
  // A null template name skips the lookup altogether, and the function then answers 0 as it does
  // for a missing list view.
  GuiListviewEx* l = templateName ? Widget<GuiListviewEx>(window) : nullptr;
  GeWindow* line = l ? l->AddNewLine(templateName) : nullptr;
  return line ? line->GetHandle() : 0;
}

uint32_t AxLvGetLineAt(uint32_t window, int32_t index) {
  GuiListviewEx* l = Widget<GuiListviewEx>(window);
  GeWindow* line = l ? l->GetLineAt(index) : nullptr;
  return line ? line->GetHandle() : 0;
}

// ---- standard list views

void AxListViewItemVectorAdd(const char* text) {
  // A null text adds no entry, not an empty one. With three columns and one null among the texts,
  // the vector holds two entries and AxListViewAddItem adds no row. Pass "" for an empty cell.
  if (text) RowTexts().emplace_back(text);
}

void AxListViewItemVectorClear() { RowTexts().clear(); }

void AxListViewTipAdd(int32_t column, const char* tip) {
  if (tip) RowTips().emplace_back(column, tip);
}

void AxListViewTipClear() { RowTips().clear(); }

void AxListViewAddItem(uint32_t window, bool enabled) {
  GeListview* l = Widget<GeListview>(window);
  // There must be exactly one text for each column. With four columns, four texts make a row; if
  // four more are added without clearing, the vector holds eight and the next call does nothing.
  // Tips are not counted here.
  if (!l || RowTexts().size() != l->GetColumns().size()) return;
  l->AddRow(RowTexts(), &RowTips(), enabled);
}

void AxListViewClearItem(uint32_t window) {
  if (GeListview* l = Widget<GeListview>(window)) l->Clear();
}

void AxListViewAddEnd(uint32_t window) {
  GeListview* l = Widget<GeListview>(window);
  if (!l) return;
  // The rows are updated before the scroll maximum is read. In the reverse order the bar could be
  // moved to an end that does not yet count the rows just added.
  l->UpdateRows();
  l->GetScroll().SetPosition(l->GetScroll().GetMaximum());
}

int32_t AxGetListViewCurSel(uint32_t window) {
  GeListview* l = Widget<GeListview>(window);
  return l ? l->GetSelectedRow() : 0;
}

namespace {

// The message is only queued here, so AxGetListViewCurSel may still answer the old row right after
// this returns. The row travels as an unsigned number: -1 is sent as 4294967295.
void PostToListView(uint32_t window, uint32_t msg, int32_t row) {
  GeListview* l = Widget<GeListview>(window);
  if (!l) return;
  GeWindow* form = l->GetForm();
  // Peek needs no null test at this point, because Widget could not have found the list view
  // without a module. A list view outside a form sends form handle 0.
  GeUIModuleImpl::Peek()->PostUIMessage(msg, window, window, uint32_t(row), 0, 0, form ? form->GetHandle() : 0);
}

}  // namespace

void AxListViewSetCurSel(uint32_t window, int32_t row) { PostToListView(window, kAxListViewSelectMsg, row); }

void AxListViewSetCurSelNoSendMsg(uint32_t window, int32_t row) {
  PostToListView(window, kAxListViewSelectQuietMsg, row);
}

// ---- texts

float AxStaticTextGetWidth(uint32_t window) {
  GeStaticText* t = Widget<GeStaticText>(window);
  return t ? t->GetTextWidth() : 0.0f;
}

void AxStaticTextSetTrimText(uint32_t window, const std::string& text, const std::string& postfix,
                             const std::string& trimMark) {
  if (GeStaticText* t = Widget<GeStaticText>(window))
    t->SetTrimmedText(text.c_str(), postfix.c_str(), trimMark.c_str());
}

// Both rich texts: the hypertext window and the upper-case rich text.
bool AxIsRichTextPageFull(uint32_t window) {
  if (GeRichText* u = Widget<GeRichText>(window)) return u->IsContentTaller();
  GuiRichText* r = Widget<GuiRichText>(window);
  return r && r->IsPageFull();
}

void AxScrollRichText(uint32_t window, int32_t lines) {
  // Scrolling by lines or pages reaches GuiRichText only; a GeRichText window is left as it is.
  if (GuiRichText* r = Widget<GuiRichText>(window)) r->ScrollLines(lines);
}

void AxScrollRichTextPage(uint32_t window, bool up) {
  if (GuiRichText* r = Widget<GuiRichText>(window)) r->ScrollPage(up);
}

float AxGetRichTextLineHeight(uint32_t window) {
  if (GuiRichText* r = Widget<GuiRichText>(window)) return float(r->GetLineHeight());
  GeRichText* u = Widget<GeRichText>(window);
  return u ? float(u->GetLineHeight()) : 0.0f;
}

bool AxGetRichTextIsPullBottom(uint32_t window) {
  if (GeRichText* u = Widget<GeRichText>(window)) return u->IsScrolledToBottom();
  GuiRichText* r = Widget<GuiRichText>(window);
  return r && r->IsPullBottom();
}

void AxModifyRichText(uint32_t window, const char* text) {
  // Null is treated differently by class: GuiRichText gets an empty text, while GeRichText's
  // ModifyText receives the null itself.
  if (GuiRichText* r = Widget<GuiRichText>(window)) r->SetTextKeepScroll(text ? text : "");
  if (GeRichText* u = Widget<GeRichText>(window)) u->ModifyText(text);
}

int32_t AxGetRichTextContentHeight(uint32_t window) {
  GuiRichText* r = Widget<GuiRichText>(window);
  GeRichText* u = r ? nullptr : Widget<GeRichText>(window);
  // The second class is looked up only when the first does not match, so at most one of the two
  // pointers is set.
  const float h = r ? r->GetContentHeight() : u ? u->GetContentHeight() : 0.0f;
  // Fractions are cut toward zero, so 120.9 gives 120. NaN and infinity are turned into 0 before
  // any integer conversion, which C++ leaves undefined for such values.
  return std::isfinite(h) ? SaturateToInt32(std::trunc(h)) : 0;
}

int32_t AxGetRichTextContentWidth(uint32_t window) {
  GuiRichText* r = Widget<GuiRichText>(window);
  GeRichText* u = r ? nullptr : Widget<GeRichText>(window);
  const float w = r ? r->GetContentWidth() : u ? u->GetContentWidth() : 0.0f;
  // Same conversion as for the height: cut toward zero, and 0 for a value that is not finite.
  return std::isfinite(w) ? SaturateToInt32(std::trunc(w)) : 0;
}

void AxSetRichTextAutoWrap(uint32_t window, bool on) {
  if (GeRichText* u = Widget<GeRichText>(window)) u->SetAutoWrap(on);
}

void AxSetFadeRichStaticText(uint32_t window, const char* text) {
  if (GeFadeRichText* f = Widget<GeFadeRichText>(window)) f->SetStaticText(text);
}

float AxGetFadeProgress(uint32_t window) {
  GeFadeRichText* f = Widget<GeFadeRichText>(window);
  return f ? f->GetFadeProgress() : 0.0f;
}

std::optional<std::string> AxRichEditboxGetRangeText(uint32_t window, int32_t start, int32_t count) {
  GeUIRichEditbox* e = Widget<GeUIRichEditbox>(window);
  if (!e) return std::nullopt;
  // ForScripts is applied to the range already cut out, not to the whole text. An empty range is
  // still a text, whereas a missing edit box gives nullopt.
  return e->ForScripts(e->GetRangeText(start, count));
}

void AxSetWindowTooltipText(uint32_t window, const char* text) {
  // Null leaves the present tooltip alone, while an empty string is passed on to the window.
  GeWindow* w = text ? TooltipHolder(window) : nullptr;
  if (w) w->SetTooltipText(text);
}

std::optional<std::string> AxGetWindowTooltipText(uint32_t window) {
  GeWindow* w = TooltipHolder(window);
  if (!w) return std::nullopt;
  return w->GetTooltipText();
}

void AxRefreshDynamicTooltip(uint32_t window) {
  // Unlike the two tooltip text functions, this works on the window itself, also when it is a
  // container.
  if (GeWindow* w = WindowAt(window)) w->RefreshDynamicTooltip();
}

void AxHideToolTip() {
  if (GeUIModuleImpl* module = GeUIModuleImpl::Peek()) module->HideTooltip();
}

// ---- boxes, bars, buttons

void AxSetCheckBoxChecked(uint32_t window, bool on) {
  if (GeCheckbox* c = Widget<GeCheckbox>(window)) c->SetChecked(on);
}

bool AxGetCheckBoxChecked(uint32_t window) {
  GeCheckbox* c = Widget<GeCheckbox>(window);
  return c && c->IsChecked();
}

void AxSetUICheckBoxChecked(uint32_t window, bool on) {
  // GeCheckbox and GeUICheckbox have class records of their own, so the script has to call the
  // function that fits the widget.
  if (GeUICheckbox* c = Widget<GeUICheckbox>(window)) c->SetChecked(on);
}

bool AxGetUICheckBoxChecked(uint32_t window) {
  GeUICheckbox* c = Widget<GeUICheckbox>(window);
  return c && c->IsChecked();
}

bool AxGetRadioButtonChecked(uint32_t window) {
  GeRadioButton* r = Widget<GeRadioButton>(window);
  return r && r->IsChecked();
}

void AxSetButtonPushState(uint32_t window, bool on) {
  // The test is against the base class, so any button class derived from GeButtonBase is accepted.
  if (GeButtonBase* b = Widget<GeButtonBase>(window)) b->SetPushed(on);
}

void AxComboxSetItems(uint32_t window, const char* items) {
  if (GeUICombox* c = Widget<GeUICombox>(window)) c->SetItemsText(items);
}

void AxComboxAddItem(uint32_t window, const char* item) {
  if (GeUICombox* c = item ? Widget<GeUICombox>(window) : nullptr) c->AddItem(item);
}

// The index is found by comparing display texts with the text now shown, not read from a stored
// selection. With items A, B, B and B shown, the answer is 1 even if the last one was picked.
int32_t AxComboxGetIndex(uint32_t window) {
  GeUICombox* c = Widget<GeUICombox>(window);
  if (!c) return -1;
  const std::vector<std::string>& items = c->GetItems();
  for (size_t i = 0; i < items.size(); ++i) {
    if (GeUICombox::ItemDisplayText(items[i]) == c->GetText()) return int32_t(i);
  }
  return -1;
}

void AxComboxSetIndex(uint32_t window, int32_t index) {
  // Only negative indexes are stopped here; the upper end is left to SelectItem.
  if (GeUICombox* c = index >= 0 ? Widget<GeUICombox>(window) : nullptr) c->SelectItem(index);
}

void AxComboxClearItems(uint32_t window) {
  if (GeUICombox* c = Widget<GeUICombox>(window)) AxComboxClearItemsImpl(c);
}

void AxSetProgressValue(uint32_t window, AxIdType value, AxIdType maximum) {
  GeProgress* p = Widget<GeProgress>(window);
  if (!p) return;
  const int64_t max = int64_t(maximum.ToValue());
  // The division is done in double, as integer division would give 0 for every value below the
  // maximum: 50 of 200 gives 0.25. The result is not limited here, so 300 of 200 passes 1.5 on.
  p->SetProgress(max == 0 ? 0.0f : float(double(int64_t(value.ToValue())) / double(max)));
}

void AxSetScrollRange(uint32_t window, float range) {
  // NaN and infinity become 0, so the scroll bar never receives them from here; AxSetScrollValue
  // does the same.
  if (GeUIScrollBar* s = Widget<GeUIScrollBar>(window)) s->SetScrollRange(std::isfinite(range) ? range : 0.0f);
}

void AxSetScrollValue(uint32_t window, float value) {
  if (GeUIScrollBar* s = Widget<GeUIScrollBar>(window)) s->SetPosition(std::isfinite(value) ? value : 0.0f);
}

uint32_t AxGetWindowVisibleChildAt(uint32_t window, int32_t index) {
  GeWindow* w = WindowAt(window);
  GeWindow* child = w && index >= 0 && index < w->GetChildCount() ? w->GetChild(index) : nullptr;
  return child ? child->GetHandle() : 0;
}

int32_t AxGetPanelPriority(uint32_t window) {
  GeForm* f = Widget<GeForm>(window);
  return f ? f->GetPanelPriority() : -1;
}

bool AxIsPanelExclusive(uint32_t window) {
  GeForm* f = Widget<GeForm>(window);
  return f && f->IsPanelExclusive();
}

void AxSetBuffGegion(uint32_t window, AxIdType instance, uint32_t count, const char* icon) {
  // The instance id goes in as two halves and comes back from AxGetBuffGegionInsId as one value,
  // which FromValue turns into an AxIdType again. A null icon changes nothing.
  if (GeBuffGegion* b = icon ? Widget<GeBuffGegion>(window) : nullptr) b->SetBuff(icon, instance.low, instance.high, count);
}

AxIdType AxGetBuffGegionInsId(uint32_t window) {
  GeBuffGegion* b = Widget<GeBuffGegion>(window);
  return b ? AxIdType::FromValue(b->GetInstanceId()) : AxIdType();
}

bool AxIsImageExist(const char* image) {
  GeCountedPtr<GeImage> found = image ? GeImageFromName(image) : GeCountedPtr<GeImage>();
  if (!found) return false;
  const GeSize size = found->GetSize();
  // Being found by name is not enough: an image counts as existing only if both sides are
  // positive, so one of 64 by 0 gives false.
  return size.w > 0.0f && size.h > 0.0f;
}

void AxAddMouseImage(const char* image, int32_t x, int32_t y, int32_t width, int32_t height) {
  GeUIModuleImpl* module = image ? GeUIModuleImpl::Peek() : nullptr;
  GeUICursor* cursor = module ? module->GetCursorState() : nullptr;
  // The image is looked up only once a cursor is there to take it.
  GeCountedPtr<GeImage> found = cursor ? GeImageFromName(image) : GeCountedPtr<GeImage>();
  if (!found) return;
  // The given size counts only when both sides are positive. A call with 32 by 0 falls back to the
  // image's own size for both.
  const GeSize size = width > 0 && height > 0 ? GeSize{float(width), float(height)} : found->GetSize();
  cursor->AddMouseImage(found, size, GePoint{float(x), float(y)});
}

void AxShowCursor(bool on) {
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  if (GeUICursor* cursor = module ? module->GetCursorState() : nullptr) cursor->SetShown(on, 0);
}

int32_t AxPopUIMenu(uint32_t window, const char* items, int32_t x, int32_t y, bool upwards) {
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  if (!items || !module) return 0;
  std::vector<std::string> list;
  std::string item;
  for (const char* p = items;; ++p) {
    // The end of the string closes an item just as a comma does, so the last one needs no comma
    // after it. Empty items are dropped: "Open,,Close," gives the two entries Open and Close.
    // Scanning by bytes does not split GBK characters, as their second byte is never a comma.
    if (*p == ',' || *p == '\0') {
      if (!item.empty()) list.push_back(item);
      item.clear();
      if (*p == '\0') break;
    } else {
      item += *p;
    }
  }
  if (list.empty()) return 0;
  // The owner is optional: without a window the menu still opens, with form handle 0 and a null
  // owner.
  GeWindow* owner = WindowAt(window);
  GeWindow* form = owner ? owner->GetForm() : nullptr;
  return int32_t(module->PopupMenu(list, form ? form->GetHandle() : 0, x, y, 0, owner, nullptr, 0, upwards));
}
