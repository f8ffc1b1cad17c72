// The script functions over the standard widgets: both kinds of list view, static and rich texts,
// tooltips, check boxes, radio buttons, combo boxes, progress and scroll bars, buff regions, the
// cursor and pop-up menus. Windows by handle; a missing window or one of another class does
// nothing or gives the neutral result (0, -1, false, nil). AxSetRadioButtonChecked is the panels'
// (AxWindowProxy.h).
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"

class GuiLVDataPage;

// ---- hypertext list views
void AxGuiListviewSetData(uint32_t window, const GuiLVDataPage& page);
void AxGuiListviewChangeData(uint32_t window, uint32_t line, uint32_t column, const char* name, const char* value);
void AxGuiListviewChangeData(uint32_t window, const GuiLVDataPage& page, bool keepPosition = false);
void AxGuiListviewScrollTo(uint32_t window, int32_t line);
int32_t AxGuiListviewGetSelectLine(uint32_t window);
void AxGuiListviewSetSelectLine(uint32_t window, int32_t line);
bool AxGuiListviewColunmEqualizeWidth(uint32_t window, int32_t column);
void AxGuiListviewClear(uint32_t window);
int32_t AxGetListviewLinePerPage(uint32_t window);
uint32_t AxLvAddNewLine(uint32_t window, const char* templateName);
uint32_t AxLvGetLineAt(uint32_t window, int32_t index);

// ---- standard list views: rows made of the script-filled text and tip vectors
void AxListViewItemVectorAdd(const char* text);
void AxListViewItemVectorClear();
void AxListViewTipAdd(int32_t column, const char* tip);
void AxListViewTipClear();
void AxListViewAddItem(uint32_t window, bool enabled = true);
void AxListViewClearItem(uint32_t window);
void AxListViewAddEnd(uint32_t window);
int32_t AxGetListViewCurSel(uint32_t window);
// Post 1101 (select and notify) and 1102 (select only) to the list view itself.
void AxListViewSetCurSel(uint32_t window, int32_t row);
void AxListViewSetCurSelNoSendMsg(uint32_t window, int32_t row);
constexpr uint32_t kAxListViewSelectMsg = 1101;
constexpr uint32_t kAxListViewSelectQuietMsg = 1102;

// ---- texts
float AxStaticTextGetWidth(uint32_t window);
void AxStaticTextSetTrimText(uint32_t window, const std::string& text, const std::string& postfix,
                             const std::string& trimMark);
bool AxIsRichTextPageFull(uint32_t window);
void AxScrollRichText(uint32_t window, int32_t lines);
void AxScrollRichTextPage(uint32_t window, bool up);
float AxGetRichTextLineHeight(uint32_t window);
bool AxGetRichTextIsPullBottom(uint32_t window);
void AxModifyRichText(uint32_t window, const char* text);
int32_t AxGetRichTextContentHeight(uint32_t window);
int32_t AxGetRichTextContentWidth(uint32_t window);
void AxSetRichTextAutoWrap(uint32_t window, bool on);
void AxSetFadeRichStaticText(uint32_t window, const char* text);
float AxGetFadeProgress(uint32_t window);
// An owned text; none without an edit box.
std::optional<std::string> AxRichEditboxGetRangeText(uint32_t window, int32_t start, int32_t count);
// A container's tooltip is its goods button's.
void AxSetWindowTooltipText(uint32_t window, const char* text);
std::optional<std::string> AxGetWindowTooltipText(uint32_t window);
void AxRefreshDynamicTooltip(uint32_t window);
void AxHideToolTip();

// ---- boxes, bars, buttons
void AxSetCheckBoxChecked(uint32_t window, bool on);
bool AxGetCheckBoxChecked(uint32_t window);
void AxSetUICheckBoxChecked(uint32_t window, bool on);
bool AxGetUICheckBoxChecked(uint32_t window);
bool AxGetRadioButtonChecked(uint32_t window);
void AxSetButtonPushState(uint32_t window, bool on);
void AxComboxSetItems(uint32_t window, const char* items);
void AxComboxAddItem(uint32_t window, const char* item);
// -1 without a combo box or an item equal to the shown text.
int32_t AxComboxGetIndex(uint32_t window);
void AxComboxSetIndex(uint32_t window, int32_t index);
void AxComboxClearItems(uint32_t window);
// value / maximum as signed numbers; a maximum of 0 sets 0.
void AxSetProgressValue(uint32_t window, AxIdType value, AxIdType maximum);
void AxSetScrollRange(uint32_t window, float range);
void AxSetScrollValue(uint32_t window, float value);
uint32_t AxGetWindowVisibleChildAt(uint32_t window, int32_t index);
int32_t AxGetPanelPriority(uint32_t window);
bool AxIsPanelExclusive(uint32_t window);
void AxSetBuffGegion(uint32_t window, AxIdType instance, uint32_t count, const char* icon);
AxIdType AxGetBuffGegionInsId(uint32_t window);
bool AxIsImageExist(const char* image);
void AxAddMouseImage(const char* image, int32_t x, int32_t y, int32_t width, int32_t height);
void AxShowCursor(bool on);
// Items split at commas; 0 for none.
int32_t AxPopUIMenu(uint32_t window, const char* items, int32_t x, int32_t y, bool upwards);
