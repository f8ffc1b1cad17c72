// The widget functions of "GameScript": tooltips, rich texts, check boxes and radio buttons,
// list views and their data pages, combo boxes, bars, scroll bars, forms, buff regions, the
// cursor's images and line templates.
#include <optional>
#include <string>

#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxWidgetFunctions.h"
#include "GameSource/ZQGameLib/panels/AxWindowProxy.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "ui/hypertext/GuiLVData.h"

namespace {

// An optional text as the wrapper pushes it: nil without one. The copy lives until the next call,
// long enough for the push.
const char* Held(std::optional<std::string> text) {
  thread_local std::string held;
  if (!text) return nullptr;
  held = std::move(*text);
  return held.c_str();
}
const char* GetWindowTooltipText(uint32_t w) { return Held(AxGetWindowTooltipText(w)); }
const char* RichEditboxGetRangeText(uint32_t w, int32_t start, int32_t count) {
  return Held(AxRichEditboxGetRangeText(w, start, count));
}

// The shorter forms.
void ListViewAddItem1(uint32_t w) { AxListViewAddItem(w, true); }
void GuiListviewChangeCell(uint32_t w, const uint32_t line, const uint32_t column, const std::string& name,
                           const std::string& value) {
  AxGuiListviewChangeData(w, line, column, name.c_str(), value.c_str());
}
void GuiListviewChangePage2(uint32_t w, const GuiLVDataPage& page) { AxGuiListviewChangeData(w, page, false); }
constexpr auto kGuiListviewChangePage3 =
    static_cast<void (*)(uint32_t, const GuiLVDataPage&, bool)>(&AxGuiListviewChangeData);
// The window-number forms (the panels' own take the list view).
constexpr auto kGuiListviewGetSelectLine = static_cast<int32_t (*)(uint32_t)>(&AxGuiListviewGetSelectLine);
constexpr auto kGuiListviewSetSelectLine = static_cast<void (*)(uint32_t, int32_t)>(&AxGuiListviewSetSelectLine);

}  // namespace

void DeclareGameScriptWidgetBindings(ScriptBindModuleDecl& m) {
  m.Function<&AxSetWindowTooltipText>("AxSetWindowTooltipText(unsigned int,char const *)");
  m.Function<&GetWindowTooltipText>("AxGetWindowTooltipText", "AxGetWindowTooltipText(unsigned int)");
  m.Function<&AxGetWindowVisibleChildAt>("AxGetWindowVisibleChildAt(unsigned int,int)");
  m.Function<&AxHideToolTip>("AxHideToolTip()");
  m.Function<&AxGetRichTextLineHeight>("AxGetRichTextLineHeight(unsigned int)");
  m.Function<&AxIsRichTextPageFull>("AxIsRichTextPageFull(unsigned int)");
  m.Function<&AxGetRichTextIsPullBottom>("AxGetRichTextIsPullBottom(unsigned int)");
  m.Function<&AxScrollRichText>("AxScrollRichText(unsigned int,int)");
  m.Function<&AxScrollRichTextPage>("AxScrollRichTextPage(unsigned int,bool)");
  m.Function<&AxModifyRichText>("AxModifyRichText(unsigned int,char const *)");
  m.Function<&AxPopUIMenu>("AxPopUIMenu(unsigned int,char const *,int,int,bool)");
  m.Function<&AxGetRichTextContentHeight>("AxGetRichTextContentHeight(unsigned int)");
  m.Function<&AxGetRichTextContentWidth>("AxGetRichTextContentWidth(unsigned int)");
  m.Function<&AxSetRichTextAutoWrap>("AxSetRichTextAutoWrap(unsigned int,bool)");
  m.Function<&AxSetFadeRichStaticText>("AxSetFadeRichStaticText(unsigned int,char const *)");
  m.Function<&AxGetFadeProgress>("AxGetFadeProgress(unsigned int)");
  m.Function<&AxSetCheckBoxChecked>("AxSetCheckBoxChecked(unsigned int,bool)");
  m.Function<&AxSetUICheckBoxChecked>("AxSetUICheckBoxChecked(unsigned int,bool)");
  m.Function<&AxSetRadioButtonChecked>("AxSetRadioButtonChecked(unsigned int,bool)");
  m.Function<&AxGetRadioButtonChecked>("AxGetRadioButtonChecked(unsigned int)");
  m.Function<&AxGetCheckBoxChecked>("AxGetCheckBoxChecked(unsigned int)");
  m.Function<&AxGetUICheckBoxChecked>("AxGetUICheckBoxChecked(unsigned int)");

  m.Function<&AxGetListViewCurSel>("AxGetListViewCurSel(unsigned int)");
  m.Function<&AxListViewClearItem>("AxListViewClearItem(unsigned int)");
  m.Function<&AxListViewSetCurSel>("AxListViewSetCurSel(unsigned int,int)");
  m.Function<&AxListViewSetCurSelNoSendMsg>("AxListViewSetCurSelNoSendMsg(unsigned int,int)");
  m.Function<&AxListViewAddEnd>("AxListViewAddEnd(unsigned int)");
  m.Function<&AxListViewItemVectorClear>("AxListViewItemVectorClear()");
  m.Function<&AxListViewItemVectorAdd>("AxListViewItemVectorAdd(char const *)");
  m.Function<&AxListViewTipClear>("AxListViewTipClear()");
  m.Function<&AxListViewTipAdd>("AxListViewTipAdd(int,char const *)");
  m.Overloads("AxListViewAddItem", {ScriptBindFn<&AxListViewAddItem>("AxListViewAddItem(unsigned int,bool)"),
                                    ScriptBindFn<&ListViewAddItem1>("AxListViewAddItem(unsigned int)")});
  m.Function<&AxComboxSetItems>("AxComboxSetItems(unsigned int,char const *)");
  m.Function<&AxComboxClearItems>("AxComboxClearItems(unsigned int)");
  m.Function<&AxComboxAddItem>("AxComboxAddItem(unsigned int,char const *)");
  m.Function<&AxComboxGetIndex>("AxComboxGetIndex(unsigned int)");
  m.Function<&AxComboxSetIndex>("AxComboxSetIndex(unsigned int,int)");
  m.Function<&AxSetProgressValue>("AxSetProgressValue(unsigned int,AxIdType,AxIdType)");

  m.Function<&AxGuiListviewSetData>("AxGuiListviewSetData(unsigned int,GuiLVDataPage const &)");
  m.Overloads("AxGuiListviewChangeData",
              {ScriptBindFn<&GuiListviewChangeCell>("AxGuiListviewChangeData(DWORD,unsigned int const,unsigned int "
                                                    "const,std::string const &,std::string const &)"),
               ScriptBindFn<kGuiListviewChangePage3>("AxGuiListviewChangeData(DWORD,GuiLVDataPage const &,bool)"),
               ScriptBindFn<&GuiListviewChangePage2>("AxGuiListviewChangeData(DWORD,GuiLVDataPage const &)")});
  m.Function<kGuiListviewGetSelectLine>("AxGuiListviewGetSelectLine(unsigned int)");
  m.Function<&AxGuiListviewClear>("AxGuiListviewClear(unsigned int)");
  m.Function<kGuiListviewSetSelectLine>("AxGuiListviewSetSelectLine(unsigned int,int)");
  m.Function<&AxGuiListviewScrollTo>("AxGuiListviewScrollTo(unsigned int,int)");
  m.Function<&AxGuiListviewColunmEqualizeWidth>("AxGuiListviewColunmEqualizeWidth(unsigned int,int)");
  m.Function<&AxStaticTextGetWidth>("AxStaticTextGetWidth(unsigned int)");
  m.Function<&AxStaticTextSetTrimText>(
      "AxStaticTextSetTrimText(unsigned int,std::string const &,std::string const &,std::string const &)");
  m.Function<&AxSetScrollRange>("AxSetScrollRange(unsigned int,float)");
  m.Function<&AxSetScrollValue>("AxSetScrollValue(unsigned int,float)");
  m.Function<&AxGetPanelPriority>("AxGetPanelPriority(unsigned int)");
  m.Function<&AxIsPanelExclusive>("AxIsPanelExclusive(unsigned int)");
  m.Function<&AxSetButtonPushState>("AxSetButtonPushState(unsigned int,bool)");
  m.Function<&RichEditboxGetRangeText>("AxRichEditboxGetRangeText", "AxRichEditboxGetRangeText(unsigned int,int,int)");
  m.Function<&AxSetBuffGegion>("AxSetBuffGegion(unsigned int,AxIdType,unsigned int,char const *)");
  m.Function<&AxGetBuffGegionInsId>("AxGetBuffGegionInsId(unsigned int)");
  m.Function<&AxAddMouseImage>("AxAddMouseImage(char const *,int,int,int,int)");
  m.Function<&AxGetListviewLinePerPage>("AxGetListviewLinePerPage(unsigned int)");
  m.Function<&AxShowCursor>("AxShowCursor(bool)");
  m.Function<&AxRefreshDynamicTooltip>("AxRefreshDynamicTooltip(unsigned int)");
  m.Function<&AxLvAddNewLine>("AxLvAddNewLine(unsigned int,char const *)");
  m.Function<&AxLvGetLineAt>("AxLvGetLineAt(unsigned int,int)");
  m.Function<&AxIsImageExist>("AxIsImageExist(char const *)");
}
