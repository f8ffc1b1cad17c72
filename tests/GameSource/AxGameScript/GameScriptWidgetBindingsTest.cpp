// The item slot, widget and model window functions as scripts call them: the registered names and
// prototypes against the committed list, the argument rules over their wrappers, the shorter forms
// reaching their bodies with the defaults, and value results handed out as distinct owned copies.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/modules/GeScriptModule.h"
#include "engine/scriptbind/ScriptBinder.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "lua.h"
#include "tests/GameSource/AxGameScript/ScriptBindingTestSupport.h"
#include "tests/support/LuaEval.h"
#include "tests/support/ScriptBindSweep.h"
#include "tests/support/UITestSupport.h"
#include "tests/support/WidgetTestSupport.h"
#include "ui/framework/GeForm.h"
#include "ui/hypertext/GuiHypertextFactories.h"
#include "ui/hypertext/GuiLVData.h"
#include "ui/widgets/GeBuffGegion.h"
#include "ui/widgets/GeButton.h"
#include "ui/widgets/GeListview.h"
#include "ui/widgets/GeProgress.h"
#include "ui/widgets/GeStaticImage.h"
#include "ui/widgets/GeUICombox.h"
#include "ui/widgets/GeUINif.h"
#include "ui/widgets/GeUINifArtFont.h"

namespace gamescriptwidgets {

using namespace bindingtest;
using uitest::FakeImage;

// One table drives the checks here: a row is a Lua name followed by the prototypes accepted under
// it, so a row with several prototypes is an overloaded function. The list tests compare that
// table with the registered entries and filter the argument sweep down to its names. The fixture
// tests then build real widgets, put their handles into Lua snippets, and compare both the
// returned "ok:" or "err:" text and the C++ widget state afterwards. The last test skips Lua name
// lookup and calls the registered entries directly with neutral arguments. A changed binding
// therefore has to be changed in the table too, and a changed number of rows or overloads in the
// fixed counts.
const std::vector<std::vector<const char*>> kWidgetFunctions = {
    // Item slots (24).
    {"AxContainerSetItem", "AxContainerSetItem(unsigned int,client_id_type)"},
    {"AxContainerSetItemEx", "AxContainerSetItemEx(unsigned int,client_id_type,int)"},
    {"AxContainerSetItemById", "AxContainerSetItemById(unsigned int,int)"},
    {"AxContainerSetEquipById", "AxContainerSetEquipById(unsigned int,int)"},
    {"AxContainerSetNum", "AxContainerSetNum(unsigned int,int)"},
    {"AxClearContainerNum", "AxClearContainerNum(unsigned int)"},
    {"AxContainerSetBuff", "AxContainerSetBuff(unsigned int,int)"},
    {"AxContainerGetBagId", "AxContainerGetBagId(unsigned int)"},
    {"AxContainerClear", "AxContainerClear(unsigned int)"},
    {"AxContainerSetNullItem", "AxContainerSetNullItem(unsigned int,char const *,char const *)"},
    {"AxContainerSetColorByQuality", "AxContainerSetColorByQuality(unsigned int,int)"},
    {"AxContainerSetBind", "AxContainerSetBind(unsigned int,bool)"},
    {"AxIsContainerNullItem", "AxIsContainerNullItem(unsigned int)"},
    {"AxContainerSetSpell",
     "AxContainerSetSpell(unsigned int,int,bool)",
     "AxContainerSetSpell(unsigned int,int)"},
    {"AxContainerSetState", "AxContainerSetState(unsigned int,int,bool)"},
    {"AxSetContainerSelect", "AxSetContainerSelect(unsigned int,bool)"},
    {"AxContainerStartCD", "AxContainerStartCD(unsigned int,float,float)"},
    {"AxSetContainerId", "AxSetContainerId(unsigned int,int)"},
    {"AxGetContainerId", "AxGetContainerId(unsigned int)"},
    {"AxSetContainerSelected", "AxSetContainerSelected(unsigned int,bool)"},
    {"AxSetGoodsButtonState", "AxSetGoodsButtonState(unsigned int,int,bool)"},
    {"AxClearGoodsButtonState", "AxClearGoodsButtonState(unsigned int)"},
    {"AxSetItemRedState", "AxSetItemRedState(UINT,client_id_type)"},
    {"AxSetItemQuestRequiredState", "AxSetItemQuestRequiredState(UINT,client_id_type)"},
    // Widgets (62).
    {"AxSetWindowTooltipText", "AxSetWindowTooltipText(unsigned int,char const *)"},
    {"AxGetWindowTooltipText", "AxGetWindowTooltipText(unsigned int)"},
    {"AxGetWindowVisibleChildAt", "AxGetWindowVisibleChildAt(unsigned int,int)"},
    {"AxHideToolTip", "AxHideToolTip()"},
    {"AxGetRichTextLineHeight", "AxGetRichTextLineHeight(unsigned int)"},
    {"AxIsRichTextPageFull", "AxIsRichTextPageFull(unsigned int)"},
    {"AxGetRichTextIsPullBottom", "AxGetRichTextIsPullBottom(unsigned int)"},
    {"AxScrollRichText", "AxScrollRichText(unsigned int,int)"},
    {"AxScrollRichTextPage", "AxScrollRichTextPage(unsigned int,bool)"},
    {"AxModifyRichText", "AxModifyRichText(unsigned int,char const *)"},
    {"AxPopUIMenu", "AxPopUIMenu(unsigned int,char const *,int,int,bool)"},
    {"AxGetRichTextContentHeight", "AxGetRichTextContentHeight(unsigned int)"},
    {"AxGetRichTextContentWidth", "AxGetRichTextContentWidth(unsigned int)"},
    {"AxSetRichTextAutoWrap", "AxSetRichTextAutoWrap(unsigned int,bool)"},
    {"AxSetFadeRichStaticText", "AxSetFadeRichStaticText(unsigned int,char const *)"},
    {"AxGetFadeProgress", "AxGetFadeProgress(unsigned int)"},
    {"AxSetCheckBoxChecked", "AxSetCheckBoxChecked(unsigned int,bool)"},
    {"AxSetUICheckBoxChecked", "AxSetUICheckBoxChecked(unsigned int,bool)"},
    {"AxSetRadioButtonChecked", "AxSetRadioButtonChecked(unsigned int,bool)"},
    {"AxGetRadioButtonChecked", "AxGetRadioButtonChecked(unsigned int)"},
    {"AxGetCheckBoxChecked", "AxGetCheckBoxChecked(unsigned int)"},
    {"AxGetUICheckBoxChecked", "AxGetUICheckBoxChecked(unsigned int)"},
    {"AxGetListViewCurSel", "AxGetListViewCurSel(unsigned int)"},
    {"AxListViewClearItem", "AxListViewClearItem(unsigned int)"},
    {"AxListViewSetCurSel", "AxListViewSetCurSel(unsigned int,int)"},
    {"AxListViewSetCurSelNoSendMsg", "AxListViewSetCurSelNoSendMsg(unsigned int,int)"},
    {"AxListViewAddEnd", "AxListViewAddEnd(unsigned int)"},
    {"AxListViewItemVectorClear", "AxListViewItemVectorClear()"},
    {"AxListViewItemVectorAdd", "AxListViewItemVectorAdd(char const *)"},
    {"AxListViewTipClear", "AxListViewTipClear()"},
    {"AxListViewTipAdd", "AxListViewTipAdd(int,char const *)"},
    {"AxListViewAddItem", "AxListViewAddItem(unsigned int,bool)", "AxListViewAddItem(unsigned int)"},
    {"AxComboxSetItems", "AxComboxSetItems(unsigned int,char const *)"},
    {"AxComboxClearItems", "AxComboxClearItems(unsigned int)"},
    {"AxComboxAddItem", "AxComboxAddItem(unsigned int,char const *)"},
    {"AxComboxGetIndex", "AxComboxGetIndex(unsigned int)"},
    {"AxComboxSetIndex", "AxComboxSetIndex(unsigned int,int)"},
    {"AxSetProgressValue", "AxSetProgressValue(unsigned int,AxIdType,AxIdType)"},
    {"AxGuiListviewSetData", "AxGuiListviewSetData(unsigned int,GuiLVDataPage const &)"},
    {"AxGuiListviewChangeData",
     "AxGuiListviewChangeData(DWORD,unsigned int const,unsigned int const,std::string const &,std::string const &)",
     "AxGuiListviewChangeData(DWORD,GuiLVDataPage const &,bool)",
     "AxGuiListviewChangeData(DWORD,GuiLVDataPage const &)"},
    {"AxGuiListviewGetSelectLine", "AxGuiListviewGetSelectLine(unsigned int)"},
    {"AxGuiListviewClear", "AxGuiListviewClear(unsigned int)"},
    {"AxGuiListviewSetSelectLine", "AxGuiListviewSetSelectLine(unsigned int,int)"},
    {"AxGuiListviewScrollTo", "AxGuiListviewScrollTo(unsigned int,int)"},
    {"AxGuiListviewColunmEqualizeWidth", "AxGuiListviewColunmEqualizeWidth(unsigned int,int)"},
    {"AxStaticTextGetWidth", "AxStaticTextGetWidth(unsigned int)"},
    {"AxStaticTextSetTrimText",
     "AxStaticTextSetTrimText(unsigned int,std::string const &,std::string const &,std::string const &)"},
    {"AxSetScrollRange", "AxSetScrollRange(unsigned int,float)"},
    {"AxSetScrollValue", "AxSetScrollValue(unsigned int,float)"},
    {"AxGetPanelPriority", "AxGetPanelPriority(unsigned int)"},
    {"AxIsPanelExclusive", "AxIsPanelExclusive(unsigned int)"},
    {"AxSetButtonPushState", "AxSetButtonPushState(unsigned int,bool)"},
    {"AxRichEditboxGetRangeText", "AxRichEditboxGetRangeText(unsigned int,int,int)"},
    {"AxSetBuffGegion", "AxSetBuffGegion(unsigned int,AxIdType,unsigned int,char const *)"},
    {"AxGetBuffGegionInsId", "AxGetBuffGegionInsId(unsigned int)"},
    {"AxAddMouseImage", "AxAddMouseImage(char const *,int,int,int,int)"},
    {"AxGetListviewLinePerPage", "AxGetListviewLinePerPage(unsigned int)"},
    {"AxShowCursor", "AxShowCursor(bool)"},
    {"AxRefreshDynamicTooltip", "AxRefreshDynamicTooltip(unsigned int)"},
    {"AxLvAddNewLine", "AxLvAddNewLine(unsigned int,char const *)"},
    {"AxLvGetLineAt", "AxLvGetLineAt(unsigned int,int)"},
    {"AxIsImageExist", "AxIsImageExist(char const *)"},
    // Model windows, images, tweens and art fonts (37).
    {"AxGetTextWidth", "AxGetTextWidth(char const *,char const *)"},
    {"AxSetNifCanvasContent", "AxSetNifCanvasContent(unsigned int,char const *)"},
    {"AxSetFullScreenNifContent", "AxSetFullScreenNifContent(unsigned int,char const *)"},
    {"AxPlayEffectImage", "AxPlayEffectImage(unsigned int)"},
    {"AxStopEffectImage", "AxStopEffectImage(unsigned int)"},
    {"AxGetEffectImageLoopPlay", "AxGetEffectImageLoopPlay(unsigned int)"},
    {"AxSetEffectImageLoopPlay", "AxSetEffectImageLoopPlay(unsigned int,bool)"},
    {"AxPlayAniImage", "AxPlayAniImage(unsigned int,int,int)"},
    {"AxStopAniImage", "AxStopAniImage(unsigned int)"},
    {"AxRotateImage", "AxRotateImage(unsigned int,float)"},
    {"AxGetImageSize", "AxGetImageSize(unsigned int)"},
    {"AxSetNifNodeVisible", "AxSetNifNodeVisible(unsigned int,char const *,bool)"},
    {"AxSetNifBaseMap", "AxSetNifBaseMap(unsigned int,char const *,char const *)"},
    {"AxSetNifBaseMapByImage", "AxSetNifBaseMapByImage(unsigned int,char const *,char const *)"},
    {"AxGetNifPlayPosition", "AxGetNifPlayPosition(unsigned int)"},
    {"AxSetNifPlayPosition", "AxSetNifPlayPosition(unsigned int,float)"},
    {"AxResetTween", "AxResetTween(unsigned int,bool)"},
    {"AxIsPlayTween", "AxIsPlayTween(unsigned int)"},
    {"AxInitArtFontResource", "AxInitArtFontResource(unsigned int,CArtFontLayerGroup &)"},
    {"AxPlayArtFontEffect", "AxPlayArtFontEffect(unsigned int,int)"},
    {"AxResetArtFontEffect", "AxResetArtFontEffect(unsigned int,bool)"},
    {"AxGetArtFontEffectState", "AxGetArtFontEffectState(unsigned int)"},
    {"AxGetArtFontEffectTime", "AxGetArtFontEffectTime(unsigned int)"},
    {"AxInitGroupArtFontResource", "AxInitGroupArtFontResource(unsigned int)"},
    {"AxAddGroupArtFontResource", "AxAddGroupArtFontResource(unsigned int,CArtFontLayerGroup &)"},
    {"AxPlayGroupArtFontEffect", "AxPlayGroupArtFontEffect(unsigned int,int,int)"},
    {"AxModifyGroupArtFontEffect", "AxModifyGroupArtFontEffect(unsigned int,int,int)"},
    {"AxModifyGroupArtFontTextureEffect", "AxModifyGroupArtFontTextureEffect(unsigned int,int,char const *)"},
    {"AxPlayGroupArtFontEffectDirectly", "AxPlayGroupArtFontEffectDirectly(unsigned int)"},
    {"AxClearGroupArtFontEffect", "AxClearGroupArtFontEffect(unsigned int)"},
    {"AxMoveArtFontOffset", "AxMoveArtFontOffset(unsigned int,char const *,float,float,float)"},
    {"AxCreateScreenAnimation",
     "AxCreateScreenAnimation(unsigned int,int,GePoint const &,GePoint const &,float,float,float)"},
    {"AxSetFreeUpdateNifWnd", "AxSetFreeUpdateNifWnd(unsigned int,bool)"},
    {"AxSetFreeTimeNifWnd", "AxSetFreeTimeNifWnd(unsigned int,float)"},
    {"AxPlayNifWnd", "AxPlayNifWnd(unsigned int)"},
    {"AxPauseNifWnd", "AxPauseNifWnd(unsigned int)"},
    {"AxSetNifImage", "AxSetNifImage(unsigned int,char const *,char const *)"},
};

// Reduces the table to the first string of its rows. Returning a set makes the lookups below cheap
// and lets an overloaded function, which is registered through several entries, count as one name.
std::set<std::string> ListedNames() {
  std::set<std::string> names;
  for (const auto& row : kWidgetFunctions) names.insert(row[0]);
  return names;
}

TEST(GameScriptWidgetList, TheRegisteredTableHoldsTheCommittedNamesAndPrototypes) {
  // The three groups add up to 24 + 62 + 37 = 123 rows. The size is asserted first, so a row lost
  // or added by accident stops the test before the tables are compared. Prototypes of overloads
  // share a row and do not raise this number.
  ASSERT_EQ(kWidgetFunctions.size(), 123u);
  ExpectListed(kWidgetFunctions, Registered());
}

// The argument rules of the 123 wrappers (the dispatchers' candidates among them): the sweep's
// faults of these names only.
TEST(GameScriptWidgetList, TheirWrappersFollowTheArgumentRules) {
  const std::set<std::string> names = ListedNames();
  std::set<std::string> swept;
  // Entries without an implementation are passed over, and the set folds the overloads of one name
  // together. Since names outside the list are filtered out here, the comparison below can fail in
  // one way: a listed name has no implemented entry.
  for (const ScriptBindEntry& e : GameScriptModuleDecl().Entries())
    if (e.impl && names.count(e.luaName)) swept.insert(e.luaName);
  EXPECT_EQ(swept, names);
  // The sweep works on a Lua state of its own with the module opened in it, apart from the
  // interface's script state that the fixture tests use.
  LuaEvalState s;
  luaopen_GameScript(s.L());
  for (const std::string& fault : sweep::Check(s.L(), GameScriptModuleDecl())) {
    // A fault text starts with the function name, which ends at the first space or opening
    // bracket. If neither occurs, find_first_of gives npos and substr keeps the whole text as the
    // name.
    const std::string name = fault.substr(0, fault.find_first_of(" ["));
    // The sweep goes over the whole module, so faults of functions outside this table are dropped
    // here. ADD_FAILURE does not stop the loop, which lets one run report all the faults of the
    // listed names.
    if (names.count(name)) ADD_FAILURE() << fault;
  }
}

// Builds the full text a failed overload choice is expected to give, with the "err:" prefix that
// the evaluation helper puts before a Lua error. The comparison is exact, so the prototypes must
// be passed in the order in which the message prints them, spelled as in the table.
std::string Overloads(const char* name, std::initializer_list<const char*> protos) {
  std::string s = std::string("err:Wrong arguments for overloaded function '") + name +
                  "'\n  Possible C/C++ prototypes are:\n";
  // A newline follows each prototype, the last one included, so the expected text ends with a line
  // break.
  for (const char* p : protos) s += std::string("    ") + p + "\n";
  return s;
}

// Widgets of each kind on one form, GameScript open as G on the interface's script state.
class GameScriptWidgets : public ::testing::Test, public uitest::WidgetFixture {
protected:
  // Runs before each test of the fixture, so no test sees widgets left by another. The hypertext
  // factories are registered before the form is created and before any widget is added to it by
  // its type name.
  void SetUp() override {
    RegisterHypertextFactories(s->module->GetFactoryRegistry());
    form = s->AddForm("Panel", GeRect{0, 0, 600, 400});
    luaopen_GameScript(L());
    // Opening the module may leave values on the stack. Clearing it gives the tests an empty stack
    // to start from.
    lua_settop(L(), 0);
    // The snippets reach the module through the short global G. The assertion also proves that
    // evaluation works on this state, so a broken setup is reported here and not as a string of
    // odd mismatches later.
    ASSERT_EQ(Eval("G = GameScript return true"), "ok:true");
    s->Take();
  }
  // Fetches the state from the script module on each call instead of keeping a pointer. The result
  // of Peek is used unchecked, so this may be called only while the fixture's script module
  // exists.
  lua_State* L() { return GeScriptModuleLuaImpl::Peek()->GetLuaState(); }
  std::string Eval(const std::string& code) { return LuaEvalOn(L(), code); }
  // Places the widget on the fixture's form under the given type name. Callers static_cast the
  // result to a concrete class, which nothing checks at run time, so the type string and the cast
  // must name the same class.
  GeWindow* Add(const char* type, const char* name = "W", GeRect rect = GeRect{10, 10, 100, 60}) {
    return s->Add(name, form, rect, type);
  }
  // A snippet with "H" standing for the handle.
  std::string On(const GeWindow* w, std::string code) {
    const std::string h = std::to_string(w->GetHandle());
    // Replaces each capital H, also inside quotes and names. With handle 12,
    // "G.AxSetCheckBoxChecked(H, 1)" becomes "G.AxSetCheckBoxChecked(12, 1)", but
    // "G.AxHideToolTip()" would turn into "G.Ax12ideToolTip()", so snippets with such names must
    // go through Eval. The search resumes behind the inserted digits.
    for (size_t at = code.find('H'); at != std::string::npos; at = code.find('H', at + h.size()))
      code.replace(at, 1, h);
    return Eval(code);
  }

  // Set by SetUp and used by Add as the parent, so Add must not be called before SetUp has run.
  GeForm* form = nullptr;
};

TEST_F(GameScriptWidgets, TheListViewsShorterFormAddsAnEnabledRow) {
  auto* list = static_cast<GeListview*>(Add("GeListview", "List"));
  // Gives the list two columns, matching the two texts collected for each row below. The property
  // is set before OnLoaded is called.
  list->SetUserProperty("Column", "40|Left|40|Left");
  list->OnLoaded();
  // The collecting calls take no handle: the texts gather in state outside the list view, and
  // AxListViewAddItem turns them into a row. That is why the vector is cleared at the start and
  // again between the rows. The first row uses the one-argument form and the second passes false,
  // which the enabled checks below tell apart. Nothing is selected, hence -1.
  ASSERT_EQ(On(list, "G.AxListViewItemVectorClear() G.AxListViewTipClear()\n"
                     "G.AxListViewItemVectorAdd('Sword') G.AxListViewItemVectorAdd(12) G.AxListViewAddItem(H)\n"
                     "G.AxListViewItemVectorClear()\n"
                     "G.AxListViewItemVectorAdd('Axe') G.AxListViewItemVectorAdd('3') G.AxListViewAddItem(H, false)\n"
                     "G.AxListViewAddEnd(H) return G.AxGetListViewCurSel(H)"),
            "ok:-1");
  // This is an assertion because the next lines index rows 0 and 1 and must not run on a shorter
  // list.
  ASSERT_EQ(list->GetRowCount(), 2);
  EXPECT_EQ(list->GetRow(0)[1].text, "12") << "a number converts to its text";
  EXPECT_TRUE(list->GetRow(0)[0].enabled);
  EXPECT_FALSE(list->GetRow(1)[0].enabled);
  const std::string add = Overloads("AxListViewAddItem", {"AxListViewAddItem(unsigned int,bool)",
                                                          "AxListViewAddItem(unsigned int)"});
  // Two arguments match the longer form by count, yet the number 1 fits no bool parameter, so no
  // form is left and the error lists both prototypes.
  EXPECT_EQ(On(list, "G.AxListViewAddItem(H, 1)"), add) << "a number is no boolean";
  EXPECT_EQ(On(list, "G.AxListViewAddItem(H, true, 1)"), add);
  // Here the count and the kind fit the shorter form, so the choice succeeds and the error comes
  // from the range rule for unsigned handles, not from the overload list.
  EXPECT_EQ(Eval("G.AxListViewAddItem(-1)"), "err:number must not be negative");
  // Still two rows: the three refused calls failed before they could add anything.
  EXPECT_EQ(list->GetRowCount(), 2);
}

TEST_F(GameScriptWidgets, BoxesCombosAndBarsFromLua) {
  auto* check = static_cast<GeCheckbox*>(Add("GeCheckbox", "Check"));
  auto* combo = static_cast<GeUICombox*>(Add("GeUICombox", "Combo"));
  auto* bar = static_cast<GeProgress*>(Add("GeProgress", "Bar"));
  // The rows run in order on the same three widgets, so later rows rely on earlier ones. The check
  // box set by the first row must still read true after the refused call with 1, and the combo
  // index set to 1 must survive the nil item.
  const struct {
    const GeWindow* w;
    std::string code, expected;
  } cases[] = {
      {check, "G.AxSetCheckBoxChecked(H, true) return G.AxGetCheckBoxChecked(H)", "ok:true"},
      {check, "G.AxSetCheckBoxChecked(H, 1)",
       "err:Error in AxSetCheckBoxChecked (arg 2), expected 'bool' got 'number'"},
      {check, "return G.AxGetCheckBoxChecked(H)", "ok:true"},
      {check, "return G.AxGetCheckBoxChecked('H')", "ok:true"},
      {check, "return G.AxGetCheckBoxChecked(-H)",
       "err:number must not be negative"},
      {combo, "G.AxComboxSetItems(H, 'A|B|C') G.AxComboxSetIndex(H, 1) return G.AxComboxGetIndex(H)", "ok:1"},
      {combo, "G.AxComboxAddItem(H, nil) return G.AxComboxGetIndex(H)", "ok:1"},
      {bar, "G.AxSetProgressValue(H, G.AxIdType(0, 3), G.AxIdType(0, 5))", "ok:nil"},
      {bar, "G.AxSetProgressValue(H, 3, 5)",
       "err:Error in AxSetProgressValue (arg 2), expected 'AxIdType' got 'number'"},
  };
  // The snippet is printed on a mismatch, since the rows share this one line of code.
  for (const auto& c : cases) EXPECT_EQ(On(c.w, c.code), c.expected) << c.code;
  EXPECT_TRUE(check->IsChecked());
  // Still three entries: adding nil as a char const * was accepted as an argument but put no item
  // in the list.
  EXPECT_EQ(combo->GetItems(), (std::vector<std::string>{"A", "B", "C"}));
  // The accepted call gives 3 / 5 = 0.6. The later call with plain numbers fails on its argument
  // kind and so leaves this value alone.
  EXPECT_FLOAT_EQ(bar->Progress, 0.6f);
}

// Each call hands out its own copy, owned by Lua; changing one leaves the next untouched and
// collecting them frees each once.
TEST_F(GameScriptWidgets, ImageSizesAndBuffInstancesAreDistinctOwnedCopies) {
  FakeImage* star = s->images->Add("Star", GeSize{16, 12});
  auto* image = static_cast<GeStaticImage*>(Add("GeStaticImage", "Image"));
  image->SetImageObject(star);
  // Writing 99 to a.w must not show in b, which still reads 16x12. The rawequal check adds that
  // the two results are separate Lua objects and not one object handed out twice.
  EXPECT_EQ(On(image, "local a, b = G.AxGetImageSize(H), G.AxGetImageSize(H)\n"
                      "a.w = 99 return tostring(rawequal(a, b)) .. ' ' .. b.w .. 'x' .. b.h"),
            "ok:false 16x12");
  EXPECT_EQ(Eval("local z = G.AxGetImageSize(0) return z.w + z.h"), "ok:0") << "no image: a zero size";

  auto* buffs = static_cast<GeBuffGegion*>(Add("GeBuffGegion", "Buffs"));
  // AxIdType takes the high part first, so low 5 and high 1 are the value that the script writes
  // as G.AxIdType(1, 5).
  buffs->InstanceIdLow = 5;
  buffs->InstanceIdHigh = 1;
  // The icon name matches no image, so the id (0, 7) is not taken over and both copies start as
  // (1, 5). Plus(1) then changes a alone: b still equals (1, 5), and a no longer does.
  EXPECT_EQ(On(buffs, "G.AxSetBuffGegion(H, G.AxIdType(0, 7), 2, 'no such icon')\n"
                      "local a, b = G.AxGetBuffGegionInsId(H), G.AxGetBuffGegionInsId(H)\n"
                      "a:Plus(1) return tostring(rawequal(a, b)) .. ' ' .. tostring(b:Equal(G.AxIdType(1, 5)))"
                      " .. ' ' .. tostring(a:Equal(G.AxIdType(1, 5)))"),
            "ok:false true false");
  EXPECT_EQ(buffs->InstanceIdLow, 5u) << "an icon that is no image changes nothing";
  // Handle 0 names no widget, and the result is then an object equal to a default AxIdType rather
  // than nil, so the method call on it works.
  EXPECT_EQ(Eval("return G.AxGetBuffGegionInsId(0):Equal(G.AxIdType())"), "ok:true");
  // The locals of the finished snippets are unreachable by now, so a full collection releases the
  // copies inside this test, while the widgets still exist.
  lua_gc(L(), LUA_GCCOLLECT, 0);
}

TEST_F(GameScriptWidgets, BothCanvasNamesReachTheOneBody) {
  auto* nif = static_cast<GeUINif*>(Add("GeUINif", "Nif"));
  for (const char* name : {"AxSetNifCanvasContent", "AxSetFullScreenNifContent"}) {
    // The position is set again on each pass, because the call with a file name leaves it at 0.
    // Without this the second name would start from 0 and its nil case would prove nothing. 1.25
    // has an exact binary form, so it prints back unchanged.
    nif->player.time = 1.25f;
    EXPECT_EQ(On(nif, std::string("G.") + name + "(H, nil) return G.AxGetNifPlayPosition(H)"), "ok:1.25")
        << name << ": no file, nothing";
    // Loading a file name puts the play position back to 0, which shows that the call got through
    // to the widget under either name.
    EXPECT_EQ(On(nif, std::string("G.") + name + "(H, 'scene.nif') return G.AxGetNifPlayPosition(H)"), "ok:0")
        << name;
  }
}

// The data list view's forms: the cell form takes strings only; the page forms take a page
// object, the shorter one without the keep-position flag.
TEST_F(GameScriptWidgets, TheDataListViewsChangeFormsPickByKinds) {
  GuiLVDataPage page;
  // The page is a local of this test, so Lua may only borrow it and must not free it. The global
  // keeps pointing at it, so no script may use "page" once the test body has returned.
  ScriptBindPushPointer(L(), &page, *ScriptBindSlot<GuiLVDataPage>(), 0);
  lua_setglobal(L(), "page");
  const std::string change = Overloads(
      "AxGuiListviewChangeData",
      {"AxGuiListviewChangeData(DWORD,unsigned int const,unsigned int const,std::string const &,std::string const &)",
       "AxGuiListviewChangeData(DWORD,GuiLVDataPage const &,bool)",
       "AxGuiListviewChangeData(DWORD,GuiLVDataPage const &)"});
  // Handle 0 names no list view, so an accepted call does nothing and gives "ok:nil"; what is
  // tested is which form gets picked. A number passes as a string, but nil does not fit
  // std::string const &, unlike the char const * of AxComboxAddItem. AxGuiListviewSetData has a
  // single form, so its wrong object is reported by argument number instead of by the list of
  // prototypes.
  const struct {
    std::string code, expected;
  } cases[] = {
      {"G.AxGuiListviewChangeData(0, 1, 2, 'name', 'value')", "ok:nil"},
      {"G.AxGuiListviewChangeData(0, 1, 2, 'name', 7)", "ok:nil"},
      {"G.AxGuiListviewChangeData(0, page)", "ok:nil"},
      {"G.AxGuiListviewChangeData(0, page, true)", "ok:nil"},
      {"G.AxGuiListviewSetData(0, page)", "ok:nil"},
      {"G.AxGuiListviewChangeData(0, 1, 2, 'name', nil)", change},
      {"G.AxGuiListviewChangeData(0, page, 1)", change},
      {"G.AxGuiListviewChangeData(0, G.AxIdType())", change},
      {"G.AxGuiListviewChangeData(-1, page)", "err:number must not be negative"},
      {"G.AxGuiListviewSetData(0, G.AxIdType())",
       "err:Error in AxGuiListviewSetData (arg 2), expected 'GuiLVDataPage *' got 'AxIdType *'"},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(c.code), c.expected) << c.code;
}

// Every wrapper of the list, each dispatcher's candidates among them, called with its kinds' neutral
// values (0, false, "", fresh objects) on handle 0: no error, and an object result is a new object.
TEST_F(GameScriptWidgets, NeutralValuesGiveNeutralResults) {
  const std::set<std::string> names = ListedNames();
  // These four objects stand in for the object parameters of all the calls. They are lent to Lua,
  // so they have to outlive the loop and the collection at the end.
  AxIdType id;
  GePoint point;
  GuiLVDataPage page;
  CArtFontLayerGroup group;
  int called = 0;
  for (const ScriptBindEntry& e : GameScriptModuleDecl().Entries()) {
    // Dispatchers are left out because their candidates are entries of their own and are called
    // one by one, which reaches each overload without depending on how the arguments are matched.
    if (!e.impl || e.kind == ScriptBindEntryKind::Dispatcher || !names.count(e.luaName)) continue;
    SCOPED_TRACE(e.proto);
    // The height before the call is the base for counting results and for restoring the stack
    // afterwards.
    const int top = lua_gettop(L());
    // The entry travels as the closure's single upvalue, so one C function can serve all entries.
    // The cast is needed because Lua takes a plain void pointer.
    lua_pushlightuserdata(L(), const_cast<ScriptBindEntry*>(&e));
    lua_pushcclosure(L(), sweep::CallEntry, 1);
    for (int i = 0; i < e.arity; ++i) {
      const ScriptBindParam& p = e.params[i];
      switch (p.kind) {
        case ScriptBindKind::Bool: lua_pushboolean(L(), 0); break;
        case ScriptBindKind::CText:
        case ScriptBindKind::Text: lua_pushstring(L(), ""); break;
        case ScriptBindKind::Object: {
          // The parameter's type is found by comparing slot addresses. A listed function with
          // another object type falls through to nullptr and stops at the assertion below, so a
          // new type needs both a local object and a branch here.
          void* object = p.slot == ScriptBindSlot<AxIdType>()            ? static_cast<void*>(&id)
                         : p.slot == ScriptBindSlot<GePoint>()           ? static_cast<void*>(&point)
                         : p.slot == ScriptBindSlot<GuiLVDataPage>()     ? static_cast<void*>(&page)
                         : p.slot == ScriptBindSlot<CArtFontLayerGroup>() ? static_cast<void*>(&group)
                                                                          : nullptr;
          ASSERT_NE(object, nullptr) << "parameter " << i + 1;
          ScriptBindPushPointer(L(), object, *p.slot, 0);
          break;
        }
        // The remaining kinds are passed as the number 0, window handles included, so the bodies
        // run without a widget to work on.
        default: lua_pushnumber(L(), 0); break;
      }
    }
    // LUA_MULTRET keeps whatever the wrapper returns, so surplus results can be noticed. On an
    // error the call leaves just the message, which is reported before the loop goes on to the
    // next entry.
    if (lua_pcall(L(), e.arity, LUA_MULTRET, 0) != 0) {
      ADD_FAILURE() << lua_tostring(L(), -1);
    } else if (e.result) {
      // An entry with an object result must return exactly one userdata even for handle 0, never
      // nil, so that scripts can use its fields and methods without a check.
      ASSERT_EQ(lua_gettop(L()), top + 1);
      EXPECT_TRUE(lua_isuserdata(L(), -1));
    } else {
      // Other entries may return nothing or one plain value.
      EXPECT_LE(lua_gettop(L()), top + 1);
    }
    // Drops results or the error message, so that one entry cannot disturb the stack count of the
    // next.
    lua_settop(L(), top);
    ++called;
  }
  // Three names are overloaded, with 2, 2 and 3 prototypes. The other 120 names give one call
  // each, and 120 + 7 = 127. Calls that failed are counted too, so this number checks coverage,
  // not success.
  EXPECT_EQ(called, 127) << "the 123 names, the dispatchers by their candidates";
  // Collects the result objects made in the loop now, so that a fault in releasing them appears in
  // this test.
  lua_gc(L(), LUA_GCCOLLECT, 0);
}

}  // namespace gamescriptwidgets
