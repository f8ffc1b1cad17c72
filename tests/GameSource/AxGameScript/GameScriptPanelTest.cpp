// Script panels built from scripts on the current layer: attached once, found by name, told of
// their start, messages, switches and end through the Lua globals, goods messages read as drags
// in and out; the interface message record as scripts make and read it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/panels/GeScriptPanel.h"
#include "GameSource/ZQGameLib/panels/ZQUILayer.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelSkill.h"
#include "GameSource/ZQGameLib/tables/AxPlayerServerConfig.h"
#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeScriptModule.h"
#include "engine/scriptbind/ScriptBindRuntime.h"
#include "tests/GameSource/ZQGameLib/shortcuts/ShortcutFakes.h"
#include "tests/GameSource/ZQGameLib/tables/LiveSkillRecords.h"
#include "tests/support/LuaRecorder.h"
#include "tests/support/MemoryFileSource.h"
#include "tests/support/TestMainPlayerId.h"
#include "tests/support/UITestSupport.h"
#include "ui/framework/GeContainer.h"
#include "ui/widgets/GeWidgetFactories.h"

namespace {

using Lines = std::vector<std::string>;

// The panel functions record what they get; "OnPanelMessage" answers PanelAnswer.
constexpr const char* kPanelScripts =
    "function OnPanelInit(name) LuaRecorder.Record('init', name) end\n"
    "function OnPanelRelease(name) LuaRecorder.Record('release', name) end\n"
    "function OnPanelSwitch(name, form, shown) LuaRecorder.Record('switch', name, form, shown) end\n"
    "function OnPanelMessage(name, m)\n"
    "  LuaRecorder.Record('message', name, m.Msg, m.SrcWindowId, m.SrcFormId)\n"
    "  return PanelAnswer\n"
    "end\n";

// Runs script panels and the related UI functions against a real Lua state, UI module and panel
// layer. A script attaches a panel by name, the layer lays out its form, and the panel reports its
// start, messages, switches and end to Lua globals, which a recorder writes down for the tests to
// compare. Later tests use the same fixture for the message record, the skill panel's shortcut bar
// and bars that scripts make themselves. The current layer and the skill bar are global pointers
// to objects owned by the tests, so they are cleared before those objects go.
class ScriptPanelTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The panel functions are appended to the recorder's source because they call
    // LuaRecorder.Record.
    MemoryFileSource::Mounted()->Put("GameBooter.lua", std::string(LuaRecorder::Source()) + kPanelScripts);
    ASSERT_TRUE(GeScriptModuleLuaImpl::Instance()->Init(nullptr));
    L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
    AxScriptsManager::Instance();  // the finder of binding types by native name
    luaopen_GameScript(L);
    lua_settop(L, 0);
    recorder = std::make_unique<LuaRecorder>(L);
    ui = std::make_unique<uitest::UIModuleScope>();
    ui->module->CreateRootWindow();
    static const char kFolders[] = "Layout = UI\\Layout\\\n";
    FcfDocument folders;
    ASSERT_TRUE(folders.ParseText(kFolders, sizeof kFolders - 1));
    PathManager::Instance()->AddFolders(folders);
    // Each button sits inside its own box. The goods tests rely on this nesting: a message sent by
    // ButtonA can be reported with BoxA, the container around it, as its source.
    MemoryFileSource::Mounted()->Put("UI\\Layout\\Bag.fcf",
                                     "GeForm BagForm\n{\n\tProperty Rect = x:0 y:0 w:200 h:100\n"
                                     "\tTestWidget BoxA\n\t{\n\t\tTestWidget ButtonA\n\t\t{\n\t\t}\n\t}\n"
                                     "\tTestWidget BoxB\n\t{\n\t\tTestWidget ButtonB\n\t\t{\n\t\t}\n\t}\n}\n");
    layer = std::make_unique<ZQUILayer>();
    SetCurrentUILayer(layer.get());
  }
  // The order matters. The layer goes first, while the windows and the Lua state still exist,
  // because ending a panel calls OnPanelRelease. The recorder holds the Lua state and so must go
  // before the script module.
  void TearDown() override {
    SetCurrentUILayer(nullptr);
    layer.reset();
    ui.reset();
    recorder.reset();
    GeScriptModuleLuaImpl::DestroyInstance();
    MemoryFileSource::Mounted()->Clear();
    GeFileSystem::Instance()->ClearCache();
  }

  // "ok:<tostring of the first result>" or "err:<message>".
  std::string Eval(const std::string& code) {
    // The stack top is remembered and restored at the end, so neither a result nor an error
    // message stays on the stack.
    const int top = lua_gettop(L);
    std::string out;
    // Exactly one result is requested. A chunk that returns nothing therefore yields nil, which is
    // why calls without a result compare as "ok:nil".
    if (luaL_loadbuffer(L, code.data(), code.size(), "=test") != 0 || lua_pcall(L, 0, 1, 0) != 0) {
      const char* e = lua_tostring(L, -1);
      out = std::string("err:") + (e ? e : "?");
    } else {
      // Lua's own tostring is used so that nil and booleans get a text too; lua_tostring alone
      // would return null for them.
      lua_getglobal(L, "tostring");
      lua_pushvalue(L, -2);
      lua_call(L, 1, 1);
      out = std::string("ok:") + lua_tostring(L, -1);
    }
    lua_settop(L, top);
    return out;
  }
  // The recorded calls of one name, each as its arguments joined by blanks.
  Lines Recorded(const char* name) const {
    Lines out;
    for (const LuaRecorder::Call& c : recorder->Calls(name)) {
      std::string line;
      for (const LuaRecorder::Value& v : c.args) line += (line.empty() ? "" : " ") + v.text;
      out.push_back(line);
    }
    return out;
  }
  // Returns 0 if the window does not exist, so a caller that needs the window should check the
  // handle or something that depends on it.
  uint32_t Handle(const char* window) const {
    GeWindow* w = ui->module->FindWindow(window, "Bag");
    return w ? w->GetHandle() : 0;
  }

  lua_State* L = nullptr;
  std::unique_ptr<LuaRecorder> recorder;
  std::unique_ptr<uitest::UIModuleScope> ui;
  std::unique_ptr<ZQUILayer> layer;
};

TEST_F(ScriptPanelTest, AScriptPanelIsAttachedOnceOnTheCurrentLayerAndEndsWithIt) {
  // The result is the handle of the panel's main form, and the same number identifies the panel's
  // form in the messages of the other tests.
  const std::string form = Eval("return GameScript.AxAttachScriptPanel('Bag', 'Bag.fcf')");
  ASSERT_NE(form, "ok:0");
  const uint32_t handle = Handle("BagForm");
  EXPECT_EQ(form, "ok:" + std::to_string(handle));
  EXPECT_EQ(Recorded("init"), Lines{"Bag"});
  // The second attach finds it: same main form, no second layout, no second start.
  EXPECT_EQ(Eval("return GameScript.AxAttachScriptPanel('Bag', 'Other.fcf')"), form);
  EXPECT_EQ(Eval("return GameScript.AxFindScriptPanel('Bag')"), form);
  // After the detach call the panel is still found with the same form, and the count below stays
  // at 1.
  EXPECT_EQ(Eval("GameScript.AxDetachScriptPanel('Bag') return GameScript.AxFindScriptPanel('Bag')"), form);
  EXPECT_EQ(Recorded("init"), Lines{"Bag"});
  EXPECT_EQ(layer->GetPanelCount(), 1u);
  // A layout that makes no form: registered, with main form 0.
  EXPECT_EQ(Eval("return GameScript.AxAttachScriptPanel('Empty', 'Missing.fcf')"), "ok:0");
  EXPECT_EQ(Recorded("init"), (Lines{"Bag", "Empty"}));
  EXPECT_EQ(Eval("return GameScript.AxFindScriptPanel('Nobody')"), "ok:0");
  // Missing texts, and no layer: 0 and no panel.
  EXPECT_EQ(AxAttachScriptPanel(nullptr, "Bag.fcf"), 0u);
  EXPECT_EQ(AxAttachScriptPanel("X", nullptr), 0u);
  // Without a current layer even the existing panel cannot be found. Once the layer is back the
  // count is still 2, so 'Late' was not kept anywhere.
  SetCurrentUILayer(nullptr);
  EXPECT_EQ(Eval("return GameScript.AxAttachScriptPanel('Late', 'Bag.fcf')"), "ok:0");
  EXPECT_EQ(Eval("return GameScript.AxFindScriptPanel('Bag')"), "ok:0");
  SetCurrentUILayer(layer.get());
  EXPECT_EQ(layer->GetPanelCount(), 2u);
  // Releasing the layer ends its panels, with one release call each, in the order they were
  // attached.
  layer->Release();
  EXPECT_EQ(Recorded("release"), (Lines{"Bag", "Empty"}));
}

TEST_F(ScriptPanelTest, OnPanelMessageAnswersForThePanel) {
  // Only the number 1 reports the message as handled and keeps the panel. The string '1' and 7.8
  // count as no answer, like nil. The number 2 also reports 1, but it ends the panel as well.
  const struct {
    const char* answer;  // Lua value of PanelAnswer
    int32_t reported;
    bool released;
  } cases[] = {
      // Anything but 1 goes on to the form's script handler (none here: 0).
      {"1", 1, false}, {"nil", 0, false}, {"'1'", 0, false}, {"7.8", 0, false}, {"2", 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    ASSERT_EQ(Eval(std::string("PanelAnswer = ") + c.answer), "ok:nil");
    const uint32_t form = AxAttachScriptPanel("Bag", "Bag.fcf");
    ASSERT_NE(form, 0u);
    // Drops the start call recorded by the attach, so that only what the message causes is
    // compared.
    recorder->Clear();
    GeUIMSG m;
    m.Msg = 401;
    m.SrcWindowId = Handle("ButtonB");
    m.SrcFormId = form;
    EXPECT_EQ(layer->DispatchUIMessage(m), c.reported);
    EXPECT_EQ(Recorded("message"), Lines{"Bag 401 " + std::to_string(m.SrcWindowId) + " " + std::to_string(form)});
    EXPECT_EQ(Recorded("release"), c.released ? Lines{"Bag"} : Lines{});
    EXPECT_EQ(AxFindScriptPanel("Bag") == 0, c.released);
    // Panel and windows both go, so the next row gets a new panel and layout. Otherwise the attach
    // would return the old panel.
    layer->Release();
    ui->module->ClearWindows();
  }
}

TEST_F(ScriptPanelTest, GoodsMessagesReachTheScriptsAsDragsInAndOut) {
  // With the answer 1 the script handles every message, so none goes on to the form's own handler.
  ASSERT_EQ(Eval("PanelAnswer = 1"), "ok:nil");
  const uint32_t form = AxAttachScriptPanel("Bag", "Bag.fcf");
  ASSERT_NE(form, 0u);
  const uint32_t boxA = Handle("BoxA"), buttonA = Handle("ButtonA");
  const std::string box = std::to_string(boxA), button = std::to_string(buttonA), f = std::to_string(form);
  // Every message is sent from ButtonA. 401 and 505 arrive unchanged, 502 and 503 only have their
  // source replaced by the box, and 506 and 509 arrive as 505 from the box. 507 and 508 arrive as
  // 504 and also post a 505 for a later frame.
  const struct {
    uint32_t msg;
    std::string seen;     // Msg, SrcWindowId and SrcFormId as the scripts get them
    bool postsDragOut;    // a 505 from the source container follows next frame
  } cases[] = {
      {502, "Bag 502 " + box + " " + f, false},    {503, "Bag 503 " + box + " " + f, false},
      {505, "Bag 505 " + button + " " + f, false}, {506, "Bag 505 " + box + " " + f, false},
      {509, "Bag 505 " + box + " " + f, false},    {507, "Bag 504 " + box + " " + f, true},
      {508, "Bag 504 " + box + " " + f, true},     {401, "Bag 401 " + button + " " + f, false},
  };
  // Messages delivered in a later frame go to the layer; what the layout posted goes first.
  ui->module->SetMessageHandler([](const GeUIMSG& m) { return GetCurrentUILayer()->DispatchUIMessage(m); });
  ui->module->DeliverMessages();
  ui->module->DeliverMessages();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.msg);
    recorder->Clear();
    GeUIMSG m;
    m.Msg = c.msg;
    m.SrcWindowId = buttonA;
    m.MsgData = 3;
    m.SrcFormId = form;
    layer->DispatchUIMessage(m);
    // Looks at the queue before it is delivered. This shows that the drag out is posted and not
    // sent at once within the dispatch.
    GeUIModuleImpl::GeUIMsgPump::Array& posted = ui->module->GetMessagePump().WriteArray();
    ASSERT_EQ(posted.count, c.postsDragOut ? 1 : 0);
    if (c.postsDragOut) {
      const GeUIMSG& out = posted.records[0];
      EXPECT_EQ(out.Msg, 505u);
      EXPECT_EQ(out.SrcWindowId, boxA);
      EXPECT_EQ(out.MsgData, 3u);
      EXPECT_EQ(out.SrcFormId, form);
    }
    // Two deliveries are needed for a message posted now to reach the handler.
    ui->module->DeliverMessages();  // the pump's arrays move on: this frame's posts come next
    ui->module->DeliverMessages();
    Lines expected{c.seen};
    // The posted 505 comes after the 504, so the scripts hear the two parts of the move in a fixed
    // order. Its source is already the box and stays so on the second pass.
    if (c.postsDragOut) expected.push_back("Bag 505 " + box + " " + f);
    EXPECT_EQ(Recorded("message"), expected);
  }
  ui->module->SetMessageHandler(nullptr);
}

TEST_F(ScriptPanelTest, ASwitchedScriptPanelHearsOnPanelSwitchOnlyForAChange) {
  const uint32_t form = AxAttachScriptPanel("Bag", "Bag.fcf");
  ASSERT_NE(form, 0u);
  const std::string f = std::to_string(form);
  // Five calls lead to two events. The first hide is a change and the last call shows the form
  // again; a repeated hide, the unknown state 7 and an unknown panel are all silent.
  EXPECT_EQ(Eval("GameScript.AxSwitchScriptPanel('Bag', GameScript.GUPSS_HIDE)"), "ok:nil");
  EXPECT_EQ(Eval("GameScript.AxSwitchScriptPanel('Bag', GameScript.GUPSS_HIDE)"), "ok:nil");
  EXPECT_EQ(Eval("GameScript.AxSwitchScriptPanel('Bag', 7)"), "ok:nil");
  EXPECT_EQ(Eval("GameScript.AxSwitchScriptPanel('Nobody', GameScript.GUPSS_SWITCH)"), "ok:nil");
  EXPECT_EQ(Eval("GameScript.AxSwitchScriptPanel('Bag', GameScript.GUPSS_SWITCH)"), "ok:nil");
  EXPECT_EQ(Recorded("switch"), (Lines{"Bag " + f + " false", "Bag " + f + " true"}));
}

// "AxSwitchForm" by form id toggles the form on the current layer; by panel id it needs the world's
// layer, and without it does nothing; other arguments are refused with both prototypes.
TEST_F(ScriptPanelTest, AxSwitchFormTogglesAFormByIdAndAPanelOnlyInTheWorld) {
  const uint32_t form = AxAttachScriptPanel("Bag", "Bag.fcf");
  ASSERT_NE(form, 0u);
  GeWindow* bag = ui->module->GetWindow(form);
  ASSERT_NE(bag, nullptr);
  // The starting state is read, not assumed, so the test checks only that each call flips it.
  const bool shown = bag->IsVisible(true);
  const std::string call = "GameScript.AxSwitchForm(" + std::to_string(form) + ")";
  EXPECT_EQ(Eval(call), "ok:nil");
  EXPECT_EQ(bag->IsVisible(true), !shown);
  EXPECT_EQ(Eval(call), "ok:nil");
  EXPECT_EQ(bag->IsVisible(true), shown);
  EXPECT_EQ(Eval("GameScript.AxSwitchForm(987654)"), "ok:nil") << "no such form";
  // Two arguments select the overload that takes a panel id. The form's visibility is compared
  // afterwards to show that neither call touched it.
  EXPECT_EQ(Eval("GameScript.AxSwitchForm(GameScript.APGT_SHOP, GameScript.GUPSS_SHOW)"), "ok:nil");
  EXPECT_EQ(Eval("GameScript.AxSwitchForm(GameScript.AGPT_GOODS, GameScript.GUPSS_SWITCH)"), "ok:nil");
  EXPECT_EQ(bag->IsVisible(true), shown);
  // A string fits neither overload, and the message must name both so that a script writer sees
  // the choices.
  const std::string wrong = Eval("GameScript.AxSwitchForm('Bag')");
  EXPECT_NE(wrong.find("AxSwitchForm(AxGmPanelType,GeUIPanelStateSwitch)"), std::string::npos) << wrong;
  EXPECT_NE(wrong.find("AxSwitchForm(DWORD)"), std::string::npos) << wrong;
  // The form itself still exists, but without a current layer the same call finds nothing to
  // toggle.
  SetCurrentUILayer(nullptr);
  EXPECT_EQ(Eval(call), "ok:nil");
  EXPECT_EQ(bag->IsVisible(true), shown);
  SetCurrentUILayer(layer.get());
}

TEST_F(ScriptPanelTest, TheMessageRecordIsMadeZeroedAndKeepsUnsignedWords) {
  // Adding the seven fields checks the zeroed record in one comparison. 4294967295 is the largest
  // 32-bit unsigned value and has to come back whole, not as -1, and the fraction of 7.9 is cut
  // off, not rounded.
  const struct {
    const char* code;
    const char* expected;
  } cases[] = {
      {"local m = GameScript.GeUIMSG() return m.Msg + m.SrcWindowId + m.DestWindowId + m.MsgData + m.wParam + "
       "m.lParam + m.SrcFormId",
       "ok:0"},
      {"local m = GameScript.GeUIMSG() m.Msg = 4294967295 return m.Msg", "ok:4294967295"},
      {"local m = GameScript.GeUIMSG() m.lParam = 7.9 return m.lParam", "ok:7"},
      {"return swig_type(GameScript.GeUIMSG())", "ok:GeUIMSG *"},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(c.code), c.expected) << c.code;
  const std::string negative = Eval("local m = GameScript.GeUIMSG() m.Msg = -1");
  EXPECT_NE(negative.find("number must not be negative"), std::string::npos) << negative;
}

// The chat's action functions without the world's chat panel: nothing happens, no error.
TEST_F(ScriptPanelTest, ChatActionFunctionsWithoutTheChatPanelDoNothing) {
  // The two checks answer false, not nil, so scripts can use them directly as conditions.
  const struct {
    const char* code;
    const char* expected;
  } cases[] = {
      {"return GameScript.AxPopActionMenu()", "ok:nil"},
      {"return GameScript.CheckActionKeyword('/wave')", "ok:false"},
      {"return GameScript.AxCheckActionMessage('<action>0', GameScript.AxIdType())", "ok:false"},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(c.code), c.expected) << c.code;
  EXPECT_FALSE(ui->module->IsPopupMenuVisible());
}

// The scripts place spells, goods and live skills on the skill panel's bar; without the bar, and
// with a slot off the bar, nothing happens.
TEST_F(ScriptPanelTest, ScriptsPlaceEntriesOnTheSkillPanelsBar) {
  EXPECT_EQ(Eval("GameScript.AxShortcutDragNewSpell(101, 4)"), "ok:nil") << "no bar";
  ShortcutBarFixture fixture;
  // The bar belongs to the local fixture, so the global pointer is cleared again below before the
  // fixture goes out of scope.
  SetSkillPanelShortcut(&fixture.bar);
  EXPECT_EQ(Eval("GameScript.AxShortcutDragNewSpell(101, 4)"), "ok:nil");
  EXPECT_EQ(Eval("GameScript.AxShortcutDragNewGoods(7001, 5)"), "ok:nil");
  EXPECT_EQ(Eval("GameScript.AxShortcutDragNewLiveSpell(9, 6)"), "ok:nil");
  // The bar's slots run from 0 to 29, so 30 is the first one off its end.
  EXPECT_EQ(Eval("GameScript.AxShortcutDragNewSpell(102, 30)"), "ok:nil");
  SetSkillPanelShortcut(nullptr);
  const struct {
    // The kind shows which function made the entry: 0 for a spell, 1 for goods, 2 for a live
    // skill.
    int32_t slot, kind, id;
  } placed[] = {{4, 0, 101}, {5, 1, 7001}, {6, 2, 9}};
  for (const auto& p : placed) {
    const IShortcut* entry = fixture.bar.GetEntry(p.slot);
    ASSERT_NE(entry, nullptr) << p.slot;
    EXPECT_EQ(entry->GetKind(), p.kind) << p.slot;
    EXPECT_EQ(entry->GetId(), p.id) << p.slot;
  }
  // Checks the whole rest of the bar, so an entry placed in a wrong slot is noticed as well as a
  // missing one.
  for (int32_t slot = 0; slot < 30; ++slot)
    if (slot < 4 || slot > 6) { EXPECT_EQ(fixture.bar.GetEntry(slot), nullptr) << slot; }
}

// "AxDragSpellToShortcut" puts a learned spell on the skill panel's bar (false without the panel).
TEST_F(ScriptPanelTest, ScriptsDragALearnedSpellOntoTheSkillBar) {
  EXPECT_EQ(Eval("return GameScript.AxDragSpellToShortcut(101)"), "ok:false");
  ShortcutBarFixture fixture;
  {
    // The inner block ends the panel before the fixture, whose services and views it uses.
    ZQUIPanelSkill panel(&fixture.services);
    // A lambda passed as a plain function cannot capture, so the fixture comes in through the void
    // pointer. name + 5 skips the five characters before the slot number, which then picks the
    // view.
    panel.GetBar().BindBarWindows([](void* c, const char* name) -> IShortcutSlotView* {
      return &static_cast<ShortcutBarFixture*>(c)->views[std::atoi(name + 5)];
    }, &fixture);
    // Fills slot 0 first, so the first empty slot is 1 and not simply the start of the bar.
    panel.GetBar().DragNewSpell(401, 0);
    EXPECT_EQ(Eval("return GameScript.AxDragSpellToShortcut(101)"), "ok:true");
    ASSERT_NE(panel.GetBar().GetEntry(1), nullptr) << "the first empty slot";
    EXPECT_EQ(panel.GetBar().GetEntry(1)->GetId(), 101);
    // Spell 102 takes over slot 1 from 101 and does not move on to slot 2, which must stay empty.
    EXPECT_EQ(Eval("return GameScript.AxDragSpellToShortcut(102)"), "ok:true");
    EXPECT_EQ(panel.GetBar().GetEntry(1)->GetId(), 102) << "the slot of its group";
    EXPECT_EQ(panel.GetBar().GetEntry(2), nullptr);
    EXPECT_TRUE(panel.IsChanged());
    const std::string negative = Eval("return GameScript.AxDragSpellToShortcut(-1)");
    EXPECT_NE(negative.find("number must not be negative"), std::string::npos) << negative;

    // The lock takes every slot's goods button out of dragging, and back.
    panel.SetLocked(true);
    for (const FakeSlotView& view : fixture.views) EXPECT_TRUE(view.locked);
    panel.SetLocked(false);
    for (const FakeSlotView& view : fixture.views) EXPECT_FALSE(view.locked);
  }
  // The server settings are shared by the whole program, so this test's settings must not reach
  // the next one.
  AxPlayerServerConfig::Instance()->ClearSettings();
}

// A script's own bar: made empty, bound only to container windows, its slot methods doing nothing
// off the bar; the goods animation by handle ignores windows that are no containers.
TEST_F(ScriptPanelTest, ScriptsMakeAndDriveASpellShortcutBar) {
  const std::string handles = "local v = GameScript.IntVector() v:push_back(" + std::to_string(Handle("BoxA")) +
                              ") v:push_back(0) v:push_back(-5) ";
  // IntVector(2) starts with two zeros, so size 2 plus 7 plus 0 gives 9. The bar made over an
  // empty vector has no slots at all, so even slot 0 is off it, and each of the calls must pass
  // without an error.
  const struct {
    const char* code;
    const char* expected;
  } cases[] = {
      {"return swig_type(GameScript.AxSpellShortcutMgr())", "ok:AxSpellShortcutMgr *"},
      {"local v = GameScript.IntVector(2) v[1] = 7 return v:size() + v[1] + v[0]", "ok:9"},
      {"local b = GameScript.AxSpellShortcutMgr() b:Create(GameScript.IntVector()) b:SetSpell(0, 10, 101) "
       "b:SetLiveSpell(0, 9) b:LeftClick(0) b:RightClick(0) b:Clear() return 1",
       "ok:1"},
      {"return GameScript.SetContainerAnimation(0, true)", "ok:nil"},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(c.code), c.expected) << c.code;
  EXPECT_EQ(Eval((handles + "local b = GameScript.AxSpellShortcutMgr() b:Create(v) b:SetSpell(0, 10, 101) return 1").c_str()),
            "ok:1");
  EXPECT_EQ(Eval(("return GameScript.SetContainerAnimation(" + std::to_string(Handle("BoxA")) + ", true, 'AutoSpellAni')").c_str()),
            "ok:nil");
  // Unlike a slot off the bar, which is ignored, a negative number is already refused when the
  // arguments are converted and raises a script error.
  for (const char* code : {"GameScript.AxSpellShortcutMgr():SetSpell(-1, 1, 1)",
                           "GameScript.AxSpellShortcutMgr():SetLiveSpell(0, -1)",
                           "GameScript.AxSpellShortcutMgr():LeftClick(-1)"}) {
    const std::string error = Eval(code);
    EXPECT_NE(error.find("number must not be negative"), std::string::npos) << code << ": " << error;
  }
}


// A script's bar over two containers: a live skill's entry answers the right click as the left
// (the craft window asked for the skill), and a second Create sends the old entries to the pool,
// from which the next live skill's entry comes.
TEST_F(ScriptPanelTest, AScriptBarPoolsItsEntriesAndALiveSkillTakesBothClicksAlike) {
  // The bar accepts only real containers, so their factory has to be registered before the two
  // slots are made.
  RegisterWidgetFactories(ui->module->GetFactoryRegistry());
  auto* first = ui->Make<GeContainer>("SlotA", "GeContainer");
  auto* second = ui->Make<GeContainer>("SlotB", "GeContainer");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  constexpr uint64_t kPlayer = 0x0711;
  // The live skill record is stored under this player's id, so the main player must carry the same
  // id for the skill to count as known. The id is set back to 0 at the end.
  SetTestMainPlayerId(kPlayer);
  tabletest::StoredTables tables;
  tabletest::LoadCraftSkills(tables, {{3, 2}});
  const auto record = tabletest::LiveSkillRecord({{3, 1, 0}});
  GetOrCreateLiveSpellData(kPlayer)->SetRecord(record.data(), record.size());
  ASSERT_TRUE(recorder->Define("AxOpenLiveCraftUI"));
  // V and B are globals on purpose: each Eval runs a chunk of its own, and a local would be lost
  // before the next one.
  const std::string make = "V = GameScript.IntVector() V:push_back(" + std::to_string(first->GetHandle()) +
                           ") V:push_back(" + std::to_string(second->GetHandle()) +
                           ") B = GameScript.AxSpellShortcutMgr() B:Create(V) B:SetLiveSpell(0, 3) return 1";
  ASSERT_EQ(Eval(make), "ok:1");
  // Takes the native bar out of the Lua object, so its slots and pool can be checked directly. The
  // global B keeps the object alive after the pop, and the pointer must not be used once B is
  // gone.
  lua_getglobal(L, "B");
  const ScriptBindUserdata* held = ScriptBindGetUserdata(L, -1);
  lua_pop(L, 1);
  ASSERT_NE(held, nullptr);
  const auto* bar = static_cast<const AxSpellShortcutMgr*>(held->ptr);
  ASSERT_EQ(bar->GetSlotCount(), 2u);
  ASSERT_NE(bar->GetEntry(0), nullptr) << "the live skill shows itself";
  const IShortcut* entry = bar->GetEntry(0);
  // Both clicks on slot 0 ask for the craft window with skill 3. Slot 1 is empty and slot 2 is
  // past the end of this two-slot bar, so they add nothing to the two recorded calls.
  EXPECT_EQ(Eval("B:LeftClick(0) B:RightClick(0) B:RightClick(1) B:LeftClick(2) return 1"), "ok:1");
  EXPECT_EQ(Recorded("AxOpenLiveCraftUI"), (Lines{"3", "3"}));
  EXPECT_EQ(bar->GetPoolSize(), 0u);
  // Creating again over the same windows empties the slots and puts the one old entry in the pool,
  // so the pool size goes from 0 to 1.
  EXPECT_EQ(Eval("B:Create(V) return 1"), "ok:1");
  EXPECT_EQ(bar->GetEntry(0), nullptr);
  EXPECT_EQ(bar->GetPoolSize(), 1u);
  EXPECT_EQ(Eval("B:SetLiveSpell(1, 3) return 1"), "ok:1");
  EXPECT_EQ(bar->GetPoolSize(), 0u);
  // Comparing the pointers proves the reuse; a new entry with the same skill would not be enough.
  EXPECT_EQ(bar->GetEntry(1), entry) << "the pooled entry is reused";
  // Drops the last references so that Lua can collect the bar while its containers still exist.
  // TearDown ends the UI before the Lua state.
  EXPECT_EQ(Eval("B, V = nil, nil collectgarbage() return 1"), "ok:1");
  SetTestMainPlayerId(0);
}

}  // namespace
