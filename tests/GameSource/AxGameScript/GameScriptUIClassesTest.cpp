// The interface's records as scripts read and build them: event records and their modifier keys,
// the key states, list-view pages, art-font layers and the quality-of-service reporter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "engine/scriptbind/ScriptBindRuntime.h"
#include "platform/win32/PlatformTest.h"
#include "platform/win32/winuser.h"
#include "tests/support/LuaEval.h"
#include "tests/support/RecordingReportSink.h"
#include "ui/framework/GeUIEventFire.h"
#include "ui/hypertext/GuiLVData.h"

namespace {

// Two filled C++ records are pushed into a Lua state as globals, and a table of chunks reads and
// writes them. The checks after the loop look at the originals again, so a push that lent the
// script a pointer to them would fail there.
TEST(GameScriptUIClasses, EventRecordsReachScriptsAsTheirOwnCopies) {
  AxScriptsManager::Instance();  // installs the finder of binding types by native name
  LuaEvalState s;
  lua_State* L = s.L();
  luaopen_GameScript(L);
  GeMouseArgs mouse;
  mouse.kMousePosition = GePoint{-0.5f, 12.25f};
  mouse.kDelta = GePoint{3.0f, -4.0f};
  mouse.fWheelChange = -2.0f;
  mouse.eButton = 2;
  mouse.bControlKeyDown = true;
  ASSERT_TRUE(PushMouseArgs(L, mouse));
  lua_setglobal(L, "mouse");
  GeKeyArgs key;
  key.eKey = 9;
  // 0xB0 is 176, above 127: a field converted through a signed char would reach the script as -80
  // instead of the 176 expected below.
  key.ucChar = 0xB0;
  key.bShiftKeyDown = true;
  ASSERT_TRUE(PushKeyArgs(L, key));
  lua_setglobal(L, "key");

  // The rows run in order in one Lua state. Reading a name the record does not have, such as
  // handled, gives nil and not an error. The row that writes returns the sum of its two new
  // values, 7 + 13 = 20.
  const struct {
    const char* code;
    const char* expected;
  } cases[] = {
      {"return swig_type(mouse)", "ok:GeMouseArgs *"},
      {"return mouse.kMousePosition.x .. ' ' .. mouse.kMousePosition.y", "ok:-0.5 12.25"},
      {"return mouse.kDelta.x .. ' ' .. mouse.kDelta.y", "ok:3 -4"},
      {"return mouse.fWheelChange .. ' ' .. mouse.eButton", "ok:-2 2"},
      {"return tostring(mouse.bControlKeyDown) .. ' ' .. tostring(mouse.bShiftKeyDown)", "ok:true false"},
      {"return swig_type(key)", "ok:GeKeyArgs *"},
      {"return key.eKey .. ' ' .. key.ucChar .. ' ' .. tostring(key.bShiftKeyDown)", "ok:9 176 true"},
      // Writing changes the script's copy only.
      {"mouse.eButton = 7; key.eKey = 13; return mouse.eButton + key.eKey", "ok:20"},
      {"return mouse.handled", "ok:nil"},
  };
  for (const auto& c : cases) EXPECT_EQ(s.Eval(c.code), c.expected) << c.code;
  EXPECT_EQ(mouse.eButton, 2);
  EXPECT_EQ(key.eKey, 9);
  s.Eval("mouse = nil; key = nil");
  s.FullGc();  // the copies are the script's to free (checked under AddressSanitizer)
}

}  // namespace

namespace {

TEST(GameScriptUIClasses, InputEventRecordsAreMadeZeroFilledAndReadByName) {
  AxScriptsManager::Instance();
  LuaEvalState s;
  luaopen_GameScript(s.L());
  // Lua joins numbers without a separator, so four zero fields give 0000 and another value in one
  // of them changes the text. The mouse button row sets three fields and leaves the event type
  // alone, which is the 0 at the end of -3 2 5 0.
  const struct {
    const char* code;
    const char* expected;
  } cases[] = {
      {"local e = GameScript.GeKeyboardEvent() return e.eKeyboardEventType .. e.eKey .. e.ucChar .. e.ucModifier",
       "ok:0000"},
      {"local e = GameScript.GeMouseButtonEvent() e.sMousePosX = -3 e.eKey = 2 e.ucModifier = 5 "
       "return e.sMousePosX .. ' ' .. e.eKey .. ' ' .. e.ucModifier .. ' ' .. e.eMouseButtonEventType",
       "ok:-3 2 5 0"},
      {"return swig_type(GameScript.GeKeyboardEvent())", "ok:GeKeyboardEvent *"},
  };
  for (const auto& c : cases) EXPECT_EQ(s.Eval(c.code), c.expected) << c.code;
}

}  // namespace

namespace {

struct UICase {
  const char* code;
  const char* expected;
};

// GoogleTest builds a new fixture object for each test, so s is a new Lua state each time. Globals
// set by one row are seen by later rows of the same test but not by another test.
class GameScriptUIRecords : public ::testing::Test {
protected:
  void SetUp() override {
    AxScriptsManager::Instance();
    luaopen_GameScript(s.L());
    // Page(rows, cells, firstCells) gives the first row firstCells cells and the others cells.
    // Zero counts as true in Lua, so Page(3, 2, 0) really has a first row without cells, followed
    // by two rows of two. Data holds the row number from 1, while the page's methods count rows
    // from 0: the row at index 1 has Data 2. The chunk returns nothing, which reads as ok:nil.
    ASSERT_EQ(s.Eval("G = GameScript\n"
                     "function Page(rows, cells, firstCells)\n"
                     "  local p = G.GuiLVDataPage()\n"
                     "  for r = 1, rows do\n"
                     "    local l = G.GuiLVDataLine()\n"
                     "    l.Data = r\n"
                     "    for c = 1, (r == 1 and firstCells or cells) do l:AddCell('r' .. r .. 'c' .. c) end\n"
                     "    p:AddLine(l)\n"
                     "  end\n"
                     "  return p\n"
                     "end"),
              "ok:nil");
  }
  void TearDown() override {
    s.Eval("collectgarbage()");
    s.FullGc();  // every record made is the script's to free once (AddressSanitizer)
  }
  template <size_t N>
  void Run(const UICase (&cases)[N]) {
    for (const UICase& c : cases) EXPECT_EQ(s.Eval(c.code), c.expected) << c.code;
  }
  // The native object a global holds (records without a class can be read only here).
  template <class T>
  const T* Held(const char* global, const char* type) {
    // The value is popped at once, yet the pointer taken from it stays good because the global
    // keeps the userdata alive. The result must not be used after the script sets the global to
    // nil or to another value.
    lua_getglobal(s.L(), global);
    ScriptBindUserdata* ud = ScriptBindGetUserdata(s.L(), -1);
    lua_pop(s.L(), 1);
    // ud->ptr carries no C++ type, so the registered type name, star included, is compared before
    // the cast. A missing global, a value that is no binding userdata or another type gives null,
    // and the callers assert on that.
    if (!ud || !ud->type || !ud->type->str || std::string(ud->type->str) != type) return nullptr;
    return static_cast<const T*>(ud->ptr);
  }
  LuaEvalState s;
};

TEST_F(GameScriptUIRecords, InputEventsAreZeroFilledAndTheirFieldsConvert) {
  GeMouseArgs mouse;
  mouse.kMousePosition = GePoint{-0.5f, 12.25f};
  ASSERT_TRUE(PushMouseArgs(s.L(), mouse));
  lua_setglobal(s.L(), "mouse");
  ASSERT_TRUE(PushKeyArgs(s.L(), GeKeyArgs{}));
  lua_setglobal(s.L(), "key");
  // The conversions by number: ucChar keeps 300 - 256 = 44, and the short sMousePosY keeps 70000 -
  // 65536 = 4464. A bool field takes no number, so bActive = 1 is refused, while szStr takes 12
  // and holds it as text. Reading kMousePosition makes a new point, so p.x = 99 is lost; assigning
  // a whole point reaches the record.
  const UICase cases[] = {
      {"local e = G.GeMouseMoveEvent() return e.sMousePosX .. e.sMousePosY .. e.sDeltaX .. e.sDeltaY .. e.ucModifier",
       "ok:00000"},
      {"local e = G.GeMouseWheelEvent() return e.sMousePosX .. e.sDelta .. e.ucModifier .. tostring(e:IsAltDown())",
       "ok:000false"},
      {"return G.GeMouseEnterLeaveEvent().eMouseEnterLeaveEventType .. G.GeQuitEvent().uiUnused .. "
       "tostring(G.GeActiveEvent().bActive) .. tostring(G.GeShowHideEvent().bShow)",
       "ok:00falsefalse"},
      {"return swig_type(G.GeMouseWheelEvent()) .. '|' .. swig_type(G.GeShowHideEvent())",
       "ok:GeMouseWheelEvent *|GeShowHideEvent *"},
      // Unsigned fields keep the low byte and refuse negative numbers; shorts keep their sign.
      {"local e = G.GeKeyboardEvent() e.ucChar = 300 return e.ucChar", "ok:44"},
      {"G.GeKeyboardEvent().ucChar = -1", "err:number must not be negative"},
      {"key.ucChar = 300 return key.ucChar", "ok:44"},
      {"key.ucChar = -1", "err:number must not be negative"},
      {"G.GeQuitEvent().uiUnused = -1", "err:number must not be negative"},
      {"local e = G.GeMouseWheelEvent() e.sDelta = -120 e.sMousePosY = 70000 return e.sDelta .. ' ' .. e.sMousePosY",
       "ok:-120 4464"},
      {"local e = G.GeActiveEvent() e.bActive = 1", "err:Error in bActive (arg 2), expected 'bool' got 'number'"},
      {"local e = G.GeMouseEnterLeaveEvent() e.eMouseEnterLeaveEventType = 1 return e.eMouseEnterLeaveEventType",
       "ok:1"},
      // The record's points are copies: the whole point must be written back.
      {"local p = mouse.kMousePosition p.x = 99 return mouse.kMousePosition.x", "ok:-0.5"},
      {"mouse.kMousePosition = G.GePoint(7, 8) return mouse.kMousePosition.x .. ' ' .. mouse.kMousePosition.y",
       "ok:7 8"},
      {"return G.GeMouseMoveEvent(1)",
       "err:Error in GeMouseMoveEvent::GeMouseMoveEvent expected 0..0 args, got 1"},
      // Small script records.
      {"return tostring(G.CustomData().szStr)", "ok:nil"},
      {"local d = G.CustomData() d.szStr = 'abc' d.szStr = 12 return d.szStr", "ok:12"},
      {"local d = G.CustomData() d.szStr = 'abc' d.szStr = nil return tostring(d.szStr)", "ok:nil"},
      {"local k = G.AxCombineKey() k.key = 65 k.bAlt = true k:Reset() return k.key .. tostring(k.bAlt)", "ok:0false"},
  };
  Run(cases);
  EXPECT_FLOAT_EQ(mouse.kMousePosition.x, -0.5f);
  s.Eval("mouse = nil key = nil");
}

// IsKeyPress answers from the state that follows the messages taken from the queue,
// IsAsyncKeyPress from the state at this moment. The test makes the two differ by injecting a
// key-down message and brings them together again by taking it out.
TEST_F(GameScriptUIRecords, KeyStatesAnswerFromTheQueueAndFromNow) {
  namespace pt = platform::test;
  // The key state belongs to the test platform and not to the fixture, so it is cleared here and
  // again at the end to keep the keys of one test out of another.
  pt::ResetKeyState();
  pt::SetKeyState('A', true);
  EXPECT_EQ(s.Eval("return tostring(G.IsKeyPress(65)) .. tostring(G.IsAsyncKeyPress(65)) .. tostring(G.IsKeyPress(66))"),
            "ok:truetruefalse");
  // A key pressed but not yet taken from the queue is down now, not in the queue's state.
  ASSERT_TRUE(pt::InjectMessage(nullptr, WM_KEYDOWN, 'B', 0));
  EXPECT_EQ(s.Eval("return tostring(G.IsKeyPress(66)) .. tostring(G.IsAsyncKeyPress(66))"), "ok:falsetrue");
  MSG msg;
  // The body is empty because taking the message out is the step that matters: it brings the
  // queue's key state up to date. With no window and a filter of 0 to 0 any message is taken, and
  // the loop ends when none is left.
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  EXPECT_EQ(s.Eval("return tostring(G.IsKeyPress(66))"), "ok:true") << "taken from the queue";
  // -1 and 4096 lie outside the virtual key codes 0 to 255. They pass the conversion, as the
  // parameter is an int, and the answer is false and not an error.
  EXPECT_EQ(s.Eval("return tostring(G.IsKeyPress(-1)) .. tostring(G.IsAsyncKeyPress(4096))"), "ok:falsefalse");
  EXPECT_EQ(s.Eval("return G.IsKeyPress('x')"), "err:Error in IsKeyPress (arg 1), expected 'int' got 'string'");
  pt::ResetKeyState();
}

TEST_F(GameScriptUIRecords, ArtFontGroupsCopyLayersInAndLendThemOut) {
  // A new group starts with texture size 256, right alignment and no layers, and a nil name leaves
  // the earlier one in place. The data getters give nil while the list is empty. Once it has
  // entries they give an int pointer, whose type name lists its aliases joined by bars; the digits
  // in front of BOOL * are the counts joined on, such as 2 for two indices.
  const UICase cases[] = {
      {"local g = G.CArtFontLayerGroup() "
       "return g:GetTextureSize() .. tostring(g:IsAlignRight()) .. g:GetLayerCount() .. '[' .. g:GetRootName() .. ']'",
       "ok:256true0[]"},
      {"local g = G.CArtFontLayerGroup() g:SetTextureSize(512) g:SetAlignRight(false) g:SetRootName('Num') "
       "g:SetRootName(nil) return g:GetTextureSize() .. tostring(g:IsAlignRight()) .. g:GetRootName()",
       "ok:512falseNum"},
      {"local l = G.CArtFontLayer() "
       "return l:GetLayerIndex() .. '[' .. l:GetLayerName() .. ']' .. l:GetIndexCount() .. tostring(l:GetIndexData())",
       "ok:0[]0nil"},
      {"local l = G.CArtFontLayer() l:AddIndex(4) l:AddIndex(-2) l:SetLayerName('d') l:SetLayerName(nil) "
       "return l:GetIndexCount() .. swig_type(l:GetIndexData()) .. l:GetLayerName()",
       "ok:2BOOL *|INT32 *|int *|INT *|INT_PTR *|LONG32 *d"},
      {"local g = G.CArtFontLayerGroup() g:AddLayer(G.CArtFontLayer()) "
       "return tostring(g:GetLayer(-1)) .. tostring(g:GetLayer(1)) .. tostring(g:GetLayer(3e9)) .. swig_type(g:GetLayer(0))",
       "ok:nilnilnilCArtFontLayer *"},
      // AddLayer stores a copy; GetLayer hands out the stored layer itself.
      {"local g, l = G.CArtFontLayerGroup(), G.CArtFontLayer() l:SetLayerName('a') g:AddLayer(l) l:SetLayerName('b') "
       "g:GetLayer(0):SetLayerIndex(3) return g:GetLayer(0):GetLayerName() .. g:GetLayer(0):GetLayerIndex()",
       "ok:a3"},
      {"local g = G.CArtFontLayerGroup() g:AddUv1Map(1) g:AddUv1Map(2) g:AddUv2Map(9) "
       "return g:GetUv1Count() .. g:GetUv2Count() .. swig_type(g:GetUv1MapData()) .. tostring(G.CArtFontLayerGroup():GetUv2MapData())",
       "ok:21BOOL *|INT32 *|int *|INT *|INT_PTR *|LONG32 *nil"},
      {"G.CArtFontLayerGroup():AddLayer(nil)",
       "err:Error in AddLayer (arg 2), expected 'CArtFontLayer const &' got 'nil'"},
      {"G.CArtFontLayerGroup():AddLayer(G.CArtFontLayerGroup())",
       "err:Error in CArtFontLayerGroup_AddLayer (arg 2), expected 'CArtFontLayer *' got 'CArtFontLayerGroup *'"},
      {"return G.CArtFontLayer().GetLayerName(G.CArtFontLayerGroup())",
       "err:Error in CArtFontLayer_GetLayerName (arg 1), expected 'CArtFontLayer *' got 'CArtFontLayerGroup *'"},
  };
  Run(cases);
}

// A layer lent by GetLayer keeps its group alive and stays valid while the group grows.
TEST_F(GameScriptUIRecords, ALentLayerOutlivesItsGroupsLastNameAndItsGrowth) {
  // The do block ends the locals g and l, so held and heldData are what still reaches the group.
  // held is taken before the second AddLayer and has to survive that growth too. AddIndex(7) comes
  // before it so that the second layer's index data is a pointer and not nil.
  ASSERT_EQ(s.Eval("do local g = G.CArtFontLayerGroup() local l = G.CArtFontLayer() l:SetLayerName('digits') "
                   "g:AddLayer(l) held = g:GetLayer(0) heldData = nil l:AddIndex(7) g:AddLayer(l) "
                   "heldData = g:GetLayer(1):GetIndexData() end"),
            "ok:nil");
  // Lua runs an object's finalizer in one collection and frees its memory in a later one, so two
  // passes are made to have the unnamed objects really gone before held is used.
  s.FullGc();
  s.FullGc();
  EXPECT_EQ(s.Eval("return held:GetLayerName() .. swig_type(heldData)"), "ok:digitsBOOL *|INT32 *|int *|INT *|INT_PTR *|LONG32 *");
  // first is taken while the group has one layer, and 200 more follow, 201 in all. The name is
  // written through first and read through GetLayer(0), so it arrives only if growing has not
  // moved the stored layer away from the lent pointer.
  EXPECT_EQ(s.Eval("local g = G.CArtFontLayerGroup() g:AddLayer(G.CArtFontLayer()) local first = g:GetLayer(0) "
                   "for i = 1, 200 do g:AddLayer(G.CArtFontLayer()) end first:SetLayerName('x') "
                   "return g:GetLayer(0):GetLayerName() .. g:GetLayerCount()"),
            "ok:x201");
  s.Eval("held = nil heldData = nil");
}

TEST_F(GameScriptUIRecords, ListViewPagesSizeSelectAndHoverTheirRows) {
  // The columns come from the first row: Page(3, 2, 0), whose first row has no cells, gives 0 by 0
  // like an empty page, although it holds three rows. Page(3, 2, 2) gives 2 columns and 3 rows.
  struct SizeCase {
    const char* page;
    uint32_t columns, rows;
  } sizes[] = {{"G.GuiLVDataPage()", 0, 0}, {"Page(3, 2, 2)", 2, 3}, {"Page(3, 2, 0)", 0, 0}};
  for (const SizeCase& c : sizes) {
    ASSERT_EQ(s.Eval(std::string("size = ") + c.page + ":GetSize()"), "ok:nil") << c.page;
    const GuiUintSize* size = Held<GuiUintSize>("size", "GuiUintSize *");
    ASSERT_NE(size, nullptr) << c.page;
    EXPECT_EQ(size->columns, c.columns) << c.page;
    EXPECT_EQ(size->rows, c.rows) << c.page;
  }
  // p is made in the second row and used by those after it, so their order matters. SetSelected
  // ignores 5 and -1 on a page of three rows and cuts 2.9 to 2; an answer of -1 stands for no
  // selection. The copy from GetRow(1) grows to 3 cells while the page's row keeps 2 cells and
  // Data 2. ChangeData with another page refuses rows of 3 cells for rows of 2, and accepts a page
  // of the same shape.
  const UICase cases[] = {
      {"local p = G.GuiLVDataPage() return p:GetCount() .. ' ' .. p:GetFirstSelected()", "ok:0 -1"},
      {"p = Page(3, 2, 2) p:SetSelected(1) return p:GetCount() .. ' ' .. p:GetFirstSelected()", "ok:3 1"},
      {"p:SetSelected(5) p:SetSelected(-1) return p:GetFirstSelected()", "ok:1"},
      {"p:SetSelected(2.9) return p:GetFirstSelected()", "ok:2"},
      {"p:ClearSelected() return p:GetFirstSelected()", "ok:-1"},
      // Rows handed out are copies.
      {"local r = p:GetRow(1) r:AddCell('x') r.Data = 9 return r:GetColumnNum() .. ' ' .. p:GetRow(1):GetColumnNum() .. "
       "' ' .. p:GetRow(1).Data",
       "ok:3 2 2"},
      {"return p:GetRow(3)", "err:Error in GetRow: invalid vector<T> subscript"},
      {"return p:GetRow(-1)", "err:number must not be negative"},
      {"return tostring(p:ChangeData(0, 1, 'Style', 'S')) .. ' ' .. tostring(p:ChangeData(3, 0, 'a', 'b'))",
       "ok:true false"},
      {"return swig_type(p:GetCell(0, 1))", "ok:GuiLVDataCell *"},
      {"local q = G.GuiLVDataPage() q.m_LineArray = p.m_LineArray return q:GetCount() .. swig_type(p.m_LineArray)",
       "ok:3GuiLVDataPage::GuiLVDataLines *"},
      {"return tostring(Page(3, 2, 2):ChangeData(Page(3, 3, 3))) .. tostring(Page(2, 2, 2):ChangeData(Page(2, 2, 2)))",
       "ok:falsetrue"},
      {"return p:ChangeData(1)",
       "err:Wrong arguments for overloaded function 'GuiLVDataPage_ChangeData'\n  Possible C/C++ prototypes are:\n"
       "    ChangeData(GuiLVDataPage *,unsigned int const,unsigned int const,std::string const &,std::string const &)\n"
       "    ChangeData(GuiLVDataPage *,GuiLVDataPage const &)\n"},
      {"return G.GuiLVDataPage().GetCount(5)", "err:Error in GetCount (arg 1), expected 'GuiLVDataPage const *' got 'number'"},
      // Rows.
      {"local l = G.GuiLVDataLine() l:AddCell('a') l:AddCellProp(0, 'Color', 'red') l:AddCellProp(4, 'Color', 'x') "
       "l:RemoveCellProp(0, 'None') return l:GetColumnNum() .. tostring(l:ChangeData(G.GuiLVDataLine())) .. l.Data",
       "ok:1false0"},
      {"local l = G.GuiLVDataLine() l.Data = -1", "err:number must not be negative"},
      {"local l = G.GuiLVDataLine() l.LParam = 4294967295 l:AddCell('a') l:Clear() return l.LParam .. l:GetColumnNum()",
       "ok:00"},
      {"return G.GuiLVDataLine():GetColumnNum(1)", "err:Error in GetColumnNum expected 1..1 args, got 2"},
  };
  Run(cases);
  // Hover: one row at most, none after an index outside the rows.
  ASSERT_EQ(s.Eval("p:SetHover(0)"), "ok:nil");
  const GuiLVDataPage* page = Held<GuiLVDataPage>("p", "GuiLVDataPage *");
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->m_LineArray.size(), 3u);
  EXPECT_TRUE(page->m_LineArray[0].IsHovered());
  // Index 7 takes the hover off row 0. This differs from SetSelected, where an index outside the
  // rows leaves the selection as it was.
  ASSERT_EQ(s.Eval("p:SetHover(7)"), "ok:nil");
  for (const GuiLVDataLine& row : page->m_LineArray) EXPECT_FALSE(row.IsHovered());
  ASSERT_EQ(s.Eval("p:SetHover(2) p:ClearHover()"), "ok:nil");
  for (const GuiLVDataLine& row : page->m_LineArray) EXPECT_FALSE(row.IsHovered());
  EXPECT_EQ(page->GetCell(0, 1).m_PropMap.at("Style"), "S");
  s.Eval("p = nil size = nil");
}

TEST_F(GameScriptUIRecords, ModifierBitsAndSizeArguments) {
  // Shift is bit 1, control 2 and alt 4 of ucModifier. 12 is 8 + 4, so alt alone answers true, and
  // clearing it leaves the 8. From 255, clearing shift and control gives 255 - 1 - 2 = 252. In the
  // button event 6 is 4 + 2, so alt is down. The setters take a real bool and refuse 1 and nil.
  // GeSizeArgs accepts nil for its window, but the argument has to be there.
  const UICase cases[] = {
      {"e = G.GeCombinationKeyInputEvent() "
       "return tostring(e:IsShiftDown()) .. tostring(e:IsControlDown()) .. tostring(e:IsAltDown())",
       "ok:falsefalsefalse"},
      {"e:SetControlDown(true) return e.ucModifier .. tostring(e:IsControlDown()) .. tostring(e:IsShiftDown()) .. "
       "tostring(e:IsAltDown())",
       "ok:2truefalsefalse"},
      {"e.ucModifier = 12 return tostring(e:IsAltDown()) .. tostring(e:IsControlDown()) .. tostring(e:IsShiftDown())",
       "ok:truefalsefalse"},
      {"e:SetAltDown(false) return e.ucModifier", "ok:8"},
      {"e.ucModifier = 255 e:SetShiftDown(false) e:SetControlDown(false) return e.ucModifier", "ok:252"},
      {"e:SetShiftDown(1)", "err:Error in SetShiftDown (arg 2), expected 'bool' got 'number'"},
      {"e:SetAltDown(nil)", "err:Error in SetAltDown (arg 2), expected 'bool' got 'nil'"},
      {"return G.GeCombinationKeyInputEvent().IsAltDown(5)",
       "err:Error in IsAltDown (arg 1), expected 'GeCombinationKeyInputEvent const *' got 'number'"},
      // The event classes inherit the tests.
      {"local k = G.GeKeyboardEvent() k:SetShiftDown(true) local b = G.GeMouseButtonEvent() b.ucModifier = 6 "
       "return k.ucModifier .. tostring(k:IsShiftDown()) .. tostring(b:IsAltDown()) .. tostring(G.GeMouseMoveEvent():IsShiftDown())",
       "ok:1truetruefalse"},
      {"local a = G.GeSizeArgs(nil) return a.kDeltaSize.w .. ' ' .. a.kDeltaSize.h .. ' ' .. swig_type(a)",
       "ok:0 0 GeSizeArgs *"},
      {"local a = G.GeSizeArgs(nil) a.kDeltaSize = G.GeSize(3, -4) return a.kDeltaSize.w .. ' ' .. a.kDeltaSize.h",
       "ok:3 -4"},
      {"return G.GeSizeArgs(G.GeSize())", "err:Error in new_GeSizeArgs (arg 1), expected 'GeWindow *' got 'GeSize *'"},
      {"return G.GeSizeArgs()", "err:Error in GeSizeArgs expected 1..1 args, got 0"},
      {"return G.GeSizeArgs(3)", "err:Error in GeSizeArgs (arg 1), expected 'GeWindow *' got 'number'"},
  };
  Run(cases);
  s.Eval("e = nil");
}

// On an object of another class a member reports under its class's name joined to its own.
TEST_F(GameScriptUIRecords, MembersGivenAnotherObjectNameTheirClass) {
  const struct {
    const char* call;
    const char* joined;
    const char* type;
  } cases[] = {
      {"G.GuiLVDataLine().GetColumnNum(o)", "GuiLVDataLine_GetColumnNum", "GuiLVDataLine *"},
      {"G.GuiLVDataPage().GetCount(o)", "GuiLVDataPage_GetCount", "GuiLVDataPage *"},
      {"G.GuiLVDataPage().GetSize(o)", "GuiLVDataPage_GetSize", "GuiLVDataPage *"},
      {"G.GuiLVDataPage().ClearSelected(o)", "GuiLVDataPage_ClearSelected", "GuiLVDataPage *"},
      {"G.GuiLVDataPage().SetSelected(o, 1)", "GuiLVDataPage_SetSelected", "GuiLVDataPage *"},
      {"G.GuiLVDataPage().GetFirstSelected(o)", "GuiLVDataPage_GetFirstSelected", "GuiLVDataPage *"},
      {"G.GuiLVDataPage().ClearHover(o)", "GuiLVDataPage_ClearHover", "GuiLVDataPage *"},
      {"G.GuiLVDataPage().SetHover(o, 1)", "GuiLVDataPage_SetHover", "GuiLVDataPage *"},
      {"G.GeCombinationKeyInputEvent().IsShiftDown(o)", "GeCombinationKeyInputEvent_IsShiftDown",
       "GeCombinationKeyInputEvent *"},
      {"G.GeCombinationKeyInputEvent().SetShiftDown(o, true)", "GeCombinationKeyInputEvent_SetShiftDown",
       "GeCombinationKeyInputEvent *"},
      {"G.GeCombinationKeyInputEvent().IsControlDown(o)", "GeCombinationKeyInputEvent_IsControlDown",
       "GeCombinationKeyInputEvent *"},
      {"G.GeCombinationKeyInputEvent().SetControlDown(o, true)", "GeCombinationKeyInputEvent_SetControlDown",
       "GeCombinationKeyInputEvent *"},
      {"G.GeCombinationKeyInputEvent().IsAltDown(o)", "GeCombinationKeyInputEvent_IsAltDown",
       "GeCombinationKeyInputEvent *"},
      {"G.GeCombinationKeyInputEvent().SetAltDown(o, true)", "GeCombinationKeyInputEvent_SetAltDown",
       "GeCombinationKeyInputEvent *"},
  };
  ASSERT_EQ(s.Eval("o = G.GeSize()"), "ok:nil");
  // The first row, for example, must give: err:Error in GuiLVDataLine_GetColumnNum (arg 1),
  // expected 'GuiLVDataLine *' got 'GeSize *'. A plain number in place of the object is reported
  // under the short name instead, as in the GetCount(5) and IsAltDown(5) rows of the tests above.
  for (const auto& c : cases)
    EXPECT_EQ(s.Eval(std::string("return ") + c.call),
              std::string("err:Error in ") + c.joined + " (arg 1), expected '" + c.type + "' got 'GeSize *'");
  s.Eval("o = nil");
}

// The reporter as the report service receives it.
TEST_F(GameScriptUIRecords, ReportersKeepThirtyNumbersAndTenTextsAndAlwaysEmpty) {
  ScopedReportRecorder recorder;
  // Texts are compared by length, which shows where a long one was cut: 300 bytes become 127 + 127
  // + 46. Of 31 numbers the first 30 are kept, and twelve texts leave ten, after which the 400
  // bytes find no room. A numeric text such as '12' given alone goes to the numbers, and the nil
  // between 'a' and 'bc' is left out. A copied reporter takes over service, numbers and texts, so
  // adding 8 to a copy holding 7 gives {7, 8}.
  struct ReportCase {
    const char* code;
    int32_t service;
    std::vector<int32_t> numbers;
    std::vector<size_t> textSizes;
  } cases[] = {
      {"local r = G.RkasReporter() for i = 1, 31 do r:Add(i) end r:Report()", 5001,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30}, {}},
      {"local r = G.RkasReporter(G.RKAS_IMPORT) r:Add(1, 2, 3, 4) r:Add('12') r:Add('a', nil, 'bc') r:Report()", 4448,
       {1, 2, 3, 4, 12}, {1, 2}},
      {"local r = G.RkasReporter(G.RKAS_COUNT) r:Adds(string.rep('x', 300)) r:Report()", 5001, {}, {127, 127, 46}},
      {"local r = G.RkasReporter() for i = 1, 4 do r:Add('a', 'b', 'c') end r:Adds(string.rep('y', 400)) r:Report()",
       5001, {}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"local r = G.RkasReporter() r:Add(1, 2) r:Add('t') r:Reset() r:Add(3) r:Report()", 5001, {3}, {}},
      // Where not every argument is a number, the text form takes numbers as texts.
      {"local r = G.RkasReporter() r:Add(1, 'ab') r:Report()", 5001, {}, {1, 2}},
      {"local a = G.RkasReporter(1) a:Add(7) a:Add('x') local b = G.RkasReporter(a) b:Add(8) b:Report()", 4448, {7, 8},
       {1}},
  };
  for (const ReportCase& c : cases) {
    // Emptied for each row, so that records[0] is the one this row sent; the ASSERT on the size
    // guards that access.
    recorder.sink.records.clear();
    ASSERT_EQ(s.Eval(c.code), "ok:nil") << c.code;
    ASSERT_EQ(recorder.sink.records.size(), 1u) << c.code;
    const RecordingReportSink::Record& record = recorder.sink.records[0];
    EXPECT_EQ(record.ServiceId(), c.service) << c.code;
    EXPECT_EQ(record.Numbers(), c.numbers) << c.code;
    std::vector<size_t> sizes;
    for (const std::string& t : record.Texts()) sizes.push_back(t.size());
    EXPECT_EQ(sizes, c.textSizes) << c.code;
  }
  // A report while the channel is closed is dropped, and the lists are emptied all the same.
  recorder.sink.records.clear();
  // r is a global so that the same reporter can report again once the channel is open.
  CloseRkasHandle();
  ASSERT_EQ(s.Eval("r = G.RkasReporter() r:Add(5, 6) r:Add('gone') r:Report()"), "ok:nil");
  EXPECT_TRUE(recorder.sink.records.empty());
  OpenRkasHandle("qos.test");
  ASSERT_EQ(s.Eval("r:Report() r = nil"), "ok:nil");
  // The second report does arrive, though with nothing in it: an empty reporter still sends, and
  // the dropped report had already emptied the lists.
  ASSERT_EQ(recorder.sink.records.size(), 1u);
  EXPECT_TRUE(recorder.sink.records[0].Numbers().empty());
  EXPECT_TRUE(recorder.sink.records[0].Texts().empty());

  // The whole message is compared, so the order of the prototypes counts as well: the int forms
  // from one to four arguments, then the text forms.
  const std::string add =
      "err:Wrong arguments for overloaded function 'RkasReporter_Add'\n  Possible C/C++ prototypes are:\n"
      "    Add(RkasReporter *,int)\n    Add(RkasReporter *,int,int)\n    Add(RkasReporter *,int,int,int)\n"
      "    Add(RkasReporter *,int,int,int,int)\n    Add(RkasReporter *,char const *)\n"
      "    Add(RkasReporter *,char const *,char const *)\n    Add(RkasReporter *,char const *,char const *,char const *)\n"
      "    Add(RkasReporter *,char const *,char const *,char const *,char const *)\n";
  const std::string constructor =
      "err:Wrong arguments for overloaded function 'new_RkasReporter'\n  Possible C/C++ prototypes are:\n"
      "    RkasReporter(RkasReporterType)\n    RkasReporter()\n    RkasReporter(RkasReporter const &)\n";
  // expected is a std::string because it takes the two messages built above. Five numbers are one
  // more than the longest form takes, a table is neither number nor text, and 'import' cannot be
  // read as a reporter type.
  const struct {
    const char* code;
    std::string expected;
  } errors[] = {
      {"G.RkasReporter():Add(1, 2, 3, 4, 5)", add},
      {"G.RkasReporter():Add({})", add},
      {"G.RkasReporter(G.GeSize())", constructor},
      {"G.RkasReporter(1, 2)", constructor},
      {"G.RkasReporter('import')", constructor},
      {"G.RkasReporter().Report(G.GeSize())",
       "err:Error in RkasReporter_Report (arg 1), expected 'RkasReporter *' got 'GeSize *'"},
      {"return G.RKAS_DEFAULT .. G.RKAS_IMPORT .. G.RKAS_COUNT", "ok:012"},
  };
  for (const auto& e : errors) EXPECT_EQ(s.Eval(e.code), e.expected) << e.code;
}

}  // namespace
