// The panel, rich text and game text functions over the script test world with the main layer
// current: panel calls by state, edit boxes, superlinks and line lists by handle, game texts with
// the argument store and hint records, notices and bubbles.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxGameTextFunctions.h"
#include "GameSource/AxGameScript/export/AxPanelFunctions.h"
#include "GameSource/AxGameScript/export/AxRichTextFunctions.h"
#include "GameSource/AxGameScript/export/AxWidgetFunctions.h"
#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/ZQUILayer.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelPlayer.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelQuest.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelSkill.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelWorldMap.h"
#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/session/UIStringTable.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/ui/ZQUILayer_Main.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/fs/GeFileSystem.h"
#include "platform/win32/PlatformTest.h"
#include "tests/GameSource/AxGameScript/ScriptBindingTestSupport.h"
#include "tests/GameSource/ZQGameLib/shortcuts/ShortcutFakes.h"
#include "tests/support/LuaEval.h"
#include "tests/support/ScriptTestWorld.h"
#include "tests/support/UITestSupport.h"
#include "ui/framework/GeForm.h"
#include "ui/framework/GeRootWindow.h"
#include "ui/framework/GeStyleManager.h"
#include "ui/hypertext/GeUILinkCake.h"
#include "ui/hypertext/GeUIRichEditbox.h"
#include "ui/hypertext/GuiHypertextFactories.h"
#include "ui/hypertext/GuiListviewEx.h"
#include "ui/widgets/GeWidgetFactories.h"

namespace export_panel_text_test {

using namespace scriptworld;
using Lines = std::vector<std::string>;

// Drives the exported panel, rich text and game text functions inside one world object that each
// test builds for itself. PanelWorld writes small layouts and text rows, makes the main layer
// current and creates a few panels from them. A test then calls an export and looks for its effect
// in a window, in the manager's state or in the Lua calls that the recorder kept. Layer, style,
// argument store and bubble source are shared by the whole process, so the world and the tests put
// them back before the next test runs.
constexpr int32_t kTextCategory = 13;  // GAME_ERROR_TEAM
// The three rows differ in placeholders and channel: one placeholder on channel 1, two around a
// literal %s on channel 2, and one on channel 0.
constexpr int32_t kGreetCode = -300, kPairCode = -301, kSilentCode = -302;

// The world with the main layer current, written layouts for the panels the tests open, table-114
// rows and the interface string table. "CheckUseableInGTS" refuses "MALL".
struct PanelWorld : ScriptTestWorld {
  // The order matters. The Lua functions are defined before the interface string table is created
  // from them, the factories are registered before a layout names their window types, and folders
  // and layout files are in place before CreatePanel looks for them. The recorder is cleared last,
  // so a test starts without the calls made during set-up.
  PanelWorld()
      : ScriptTestWorld({"AxMallMainFormSwitch", "SwitchScriptPanel", "AxUIShowGameInfo", "AxAddBubble", "FireEvent"}) {
    platform::test::ClearMessageBoxes();
    platform::test::SetMessageBoxEcho(false);
    Lua("function CheckUseableInGTS(key) LuaRecorder.Record('CheckUseableInGTS', key) return key ~= 'MALL' end\n"
        "function GetStringTableSize() return 211 end\n"
        "function LoadStringTables(i) return 'ui' .. i end\n");
    LoadTexts();
    CreateUIStringTable();
    ui = std::make_unique<uitest::UIModuleScope>();
    ui->module->CreateRootWindow();
    RegisterWidgetFactories(ui->module->GetFactoryRegistry());
    RegisterHypertextFactories(ui->module->GetFactoryRegistry());
    static const char kFolders[] = "Layout = UI\\Layout\\\n";
    FcfDocument folders;
    // The size leaves out the terminating zero of the array, which is not part of the document.
    if (folders.ParseText(kFolders, sizeof kFolders - 1)) PathManager::Instance()->AddFolders(folders);
    // Each name gives one hidden form with one child: "TBag" becomes TBag.fcf holding TBagForm
    // with TBagSlot inside. The tests find the slots by these names.
    for (const char* form : {"TPlayer", "TBag", "TSkill", "TQuest", "TInstance", "TMap"})
      MemoryFileSource::Mounted()->Put(std::string("UI\\Layout\\") + form + ".fcf",
                                       std::string("GeForm ") + form + "Form\n{\n\tProperty Rect = x:0 y:0 w:200 h:100\n"
                                           "\tProperty Visible = false\n\tTestWidget " + form + "Slot\n\t{\n\t}\n}\n");
    ZQUIManager::SetMainLayerCurrent(true);
    main = ZQUIManager::GetMainLayer();
    SetCurrentUILayer(main);
    main->CreatePanel(AGPT_PLAYER, "TPlayer.fcf");
    main->CreatePanel(AGPT_GOODS, "TBag.fcf");
    main->CreatePanel(AGPT_SKILL, "TSkill.fcf");
    main->CreatePanel(AGPT_QUEST, "TQuest.fcf");
    main->CreatePanel(APGT_INSTANCE_INFO, "TInstance.fcf");
    main->CreatePanel(AGPT_WORLDMAP, "TMap.fcf");
    // The argument store is not part of this object, so arguments left by another test are dropped
    // here and again on the way out.
    LuaAxClearShowGameInfoVar();
    scripts.Recorder().Clear();
  }
  ~PanelWorld() {
    LuaAxClearShowGameInfoVar();
    // The layer and its panels go while the UI module that holds their windows still exists; only
    // then is the module released.
    ZQUIManager::Destroy();
    ZQUIManager::SetMainLayerCurrent(false);
    ui.reset();
    DestroyUIStringTable();
    GeFileSystem::Instance()->ClearCache();
    platform::test::SetMessageBoxEcho(true);
    platform::test::ClearMessageBoxes();
  }

  // The ASSERT leaves only this helper. After a failing chunk the test is marked as failed but
  // goes on, so later errors may merely follow from this one.
  void Lua(const char* code) {
    lua_State* L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
    ASSERT_EQ(luaL_dostring(L, code), 0) << lua_tostring(L, -1);
  }
  // Writes the rows by byte offset: code at 0, category at 4, key at 8, channel at 12 and text at
  // 20. The offsets have to follow the record layout of AxGameErrorTable, since nothing here
  // checks them.
  void LoadTexts() {
    auto errors = tabletest::StoredTables::Writer<AxGameErrorTable>();
    auto add = [&](int32_t code, const char* key, const char* text, int32_t channel) {
      const size_t r = errors.AddRecord();
      errors.PutI32(r, 0, code);
      errors.PutI32(r, 4, kTextCategory);
      errors.PutText(r, 8, key);
      errors.PutI32(r, 12, channel);
      errors.PutI32(r, 16, 0);
      errors.PutText(r, 20, text);
    };
    add(kGreetCode, "EX_GREET", "hello [var1]", 1);
    add(kPairCode, "EX_PAIR", "[var1]%s[var2]", 2);
    add(kSilentCode, "EX_SILENT", "quiet [var1]", 0);
    tables.Load<AxGameErrorTable>(errors);
  }

  // Creates a window by its registered type name and hangs it under the root. The cast to T is
  // unchecked, so T has to fit the type name passed in.
  template <class T = GeWindow>
  T* Add(const char* type, const char* name, GeRect rect = GeRect{0, 0, 100, 20}) {
    auto* w = static_cast<T*>(ui->module->CreateAndRegisterWindow(type, name, ""));
    ui->module->GetRootWindow()->AddChild(w);
    w->SetRect(rect);
    return w;
  }
  GeUIPanel* Panel(int32_t id) { return main->GetPanel(id); }
  // A panel that was never created counts as hidden, so a false result alone does not prove that
  // the panel exists.
  bool Shown(int32_t id) { return Panel(id) && Panel(id)->IsMainFormVisible(); }
  // Gives one line per recorded call, its arguments joined by blanks, so ("AxBossIndicatorPanel",
  // 0) reads "AxBossIndicatorPanel 0". The blank is added only once the line has text: an empty
  // first argument leaves no trace, while an empty later one leaves a blank at the end.
  Lines Recorded(const char* name) {
    Lines out;
    for (const LuaRecorder::Call& c : scripts.Recorder().Calls(name)) {
      std::string line;
      for (const LuaRecorder::Value& v : c.args) line += (line.empty() ? "" : " ") + v.text;
      out.push_back(line);
    }
    return out;
  }

  std::unique_ptr<uitest::UIModuleScope> ui;
  ZQUILayer_Main* main = nullptr;
};

// ---- panels

TEST(ExportPanels, PanelCallsFollowTheirChecksPagesAndSlots) {
  // All cases share this world and run in the listed order, so a panel opened by one case is still
  // open in the next. Only the recorder is cleared in between.
  PanelWorld world;
  auto* player = dynamic_cast<ZQUIPanelPlayer*>(world.Panel(AGPT_PLAYER));
  ASSERT_NE(player, nullptr);

  struct Case {
    const char* what;
    std::function<void()> call;
    std::function<void()> check;
  };
  const std::vector<Case> cases = {
      {"the mall is refused: its switch is never called", [] { AxShowMallPanel(); },
       [&] {
         // The script function refuses exactly this key. The first check shows that it was asked,
         // the second that its answer was obeyed.
         EXPECT_EQ(world.Recorded("CheckUseableInGTS"), Lines{"MALL"});
         EXPECT_TRUE(world.Recorded("AxMallMainFormSwitch").empty());
       }},
      {"the boss indicator is allowed: its script panel is switched", [] { AxShowBossIndicatorPanel(); },
       [&] { EXPECT_EQ(world.Recorded("SwitchScriptPanel"), Lines{"AxBossIndicatorPanel 0"}); }},
      {"the system panel opens the to-do exit page only inside the world", [] { AxShowSystemPanel(); },
       [&] {
         // The call of this case ran without a main world and must have recorded nothing. The same
         // export is then repeated with a world present.
         EXPECT_TRUE(world.Recorded("SwitchScriptPanel").empty());
         // Deriving from MainWorldState gives access to the member that holds the to-do manager.
         // The object lives until the end of this check, so the cases after it run outside the
         // world again.
         struct ToDoWorld : MainWorldState {
           ToDoWorld() { m_toDo = new AxToDoListMgr(); }
         } inWorld;
         AxShowSystemPanel();
         EXPECT_EQ(world.Recorded("SwitchScriptPanel"), Lines{"ToDoListExit 0"});
       }},
      {"the passport panel is asked of the server", [&] { world.net.Clear(), AxShowPassportPanel(); },
       [&] {
         const auto sent = world.net.Sent();
         // The net log was cleared right before the export, so the one message in it is the
         // request. Its body must start with eight zero bytes; anything after them is left open.
         ASSERT_EQ(sent.size(), 1u);
         EXPECT_EQ(sent[0].id, 14763);
         ASSERT_GE(sent[0].body.size(), 8u);
         EXPECT_EQ(std::vector<uint8_t>(sent[0].body.begin(), sent[0].body.begin() + 8), std::vector<uint8_t>(8, 0));
       }},
      {"the transfer countdown shows without the main layer's panel only as false", [] { },
       [&] { EXPECT_FALSE(ShowTransCountPanel()) << "the test layer built no transfer panel"; }},
      {"the attribute page opens and toggles", [] { AxShowPlayerAttrPanel(); },
       [&] {
         EXPECT_TRUE(world.Shown(AGPT_PLAYER));
         EXPECT_EQ(player->GetCurrentPage(), ZQUIPanelPlayer::kPageEquip);
         // With the attribute page showing, the switch hides the panel, and the second switch
         // brings it back. This leaves it shown for the title page step, where hiding would be the
         // wrong answer.
         AxSwitchPlayerAttrPanel();
         EXPECT_FALSE(world.Shown(AGPT_PLAYER));
         AxSwitchPlayerAttrPanel();
         EXPECT_TRUE(world.Shown(AGPT_PLAYER));
         // Another page while shown switches to it instead of hiding.
         AxSwitchTitlePage();
         EXPECT_TRUE(world.Shown(AGPT_PLAYER));
         EXPECT_EQ(player->GetCurrentPage(), ZQUIPanelPlayer::kPageTitle);
       }},
      {"the instance panel shows and hides", [] { AxSwitchInstancePanel(true); },
       [&] {
         EXPECT_TRUE(world.Shown(APGT_INSTANCE_INFO));
         AxSwitchInstancePanel(false);
         EXPECT_FALSE(world.Shown(APGT_INSTANCE_INFO));
       }},
      {"the map page shows panel 10 at the map", [] { AxShowMapPage(1001, true); },
       [&] {
         EXPECT_TRUE(world.Shown(AGPT_WORLDMAP));
       }},
      {"the quest trace switches reach the quest panel", [] { AxSwitchQuestTracePanel(true), AxSwitchQuestTraceVisible(false); },
       [&] {
         auto* quest = dynamic_cast<ZQUIPanelQuest*>(world.Panel(AGPT_QUEST));
         ASSERT_NE(quest, nullptr);
         // The two exports get opposite values, so a mix-up between the size and the visibility of
         // the trace would show.
         EXPECT_TRUE(quest->IsTraceBig());
         EXPECT_FALSE(quest->IsTraceVisible());
       }},
  };
  // Each call runs after the recorder is emptied, so a check that expects no recorded call is not
  // misled by the case before it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world.scripts.Recorder().Clear();
    c.call();
    c.check();
  }
}

// The skill bar's slots 0..29 take the mark bit (false marks, true unmarks); others are ignored.
TEST(ExportPanels, ShortcutSlotsAreMarkedWithinTheBar) {
  PanelWorld world;
  // Nothing can be observed on this bar: the four calls only have to return. The marking itself is
  // tested on a separate panel whose slots are fakes.
  for (int32_t slot : {-1, 0, 29, 30}) AxTroggleShortcut(slot, false);  // the main layer's bar has no windows
  ShortcutBarFixture bar;
  ZQUIPanelSkill panel(&bar.services);
  // The callback turns a window name into a fake slot by reading the number after the first five
  // characters. The bar is handed over as plain context because the callback captures nothing.
  panel.GetBar().BindBarWindows(
      [](void* c, const char* name) -> IShortcutSlotView* {
        return &static_cast<ShortcutBarFixture*>(c)->views[std::atoi(name + 5)];
      },
      &bar);
  const uint32_t mark = 1u << ZQUIPanelSkill::kShortcutMarkBit;
  // The two slots just outside the bar go first, then the last valid one. The loop below looks at
  // all views, so a mark that landed on a wrong slot would be found.
  for (int32_t slot : {-1, 30, 29}) panel.MarkShortcutSlot(slot);
  for (size_t i = 0; i < bar.views.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(bar.views[i].state & mark, i == 29 ? mark : 0u);
    // Marking must rebuild the touched slot once and leave the others alone.
    EXPECT_EQ(bar.views[i].rebuilds, i == 29 ? 1 : 0);
  }
  panel.UnmarkShortcutSlot(29);
  EXPECT_EQ(bar.views[29].state & mark, 0u);
}

TEST(ExportPanels, WindowsOfThePanelsAndTheOpenFormsAreKnown) {
  PanelWorld world;
  // The slot is a child inside the bag's form, so its case shows that a window deep in the panel
  // counts. The main form's own handle is tested next to it.
  GeWindow* slot = world.ui->module->FindWindow("TBagSlot", "");
  ASSERT_NE(slot, nullptr);
  GeWindow* playerSlot = world.ui->module->FindWindow("TPlayerSlot", "");
  ASSERT_NE(playerSlot, nullptr);
  // Hangs directly under the root and so belongs to neither panel.
  GeWindow* loose = world.Add("TestWidget", "Loose");
  const struct {
    int32_t window;
    bool goods, player;
  } windows[] = {
      {int32_t(slot->GetHandle()), true, false},
      {int32_t(world.Panel(AGPT_GOODS)->GetMainForm()), true, false},
      {int32_t(playerSlot->GetHandle()), false, true},
      {int32_t(loose->GetHandle()), false, false},
      {0, false, false},
      {-1, false, false},
  };
  for (const auto& w : windows) {
    SCOPED_TRACE(w.window);
    EXPECT_EQ(IsGoodsPanel(w.window), w.goods);
    EXPECT_EQ(IsPlayerPanel(w.window), w.player);
  }

  // Three shown forms: the static one stays, the others are hidden and counted.
  const struct {
    const char* name;
    const char* type;
  } forms[] = {{"FormStatic", "StaticPanel"}, {"FormNormal", "NormalPanel"}, {"FormPlain", nullptr}};
  // FormPlain gets no GamePanelType at all: a form without the property is treated like a normal
  // one and closed.
  for (const auto& f : forms) {
    GeForm* form = world.Add<GeForm>("GeForm", f.name);
    if (f.type) form->SetUserProperty("GamePanelType", f.type);
    form->SetVisible(true);
  }
  ZQUIManager::SetMainLayerCurrent(false);
  // The next call still finds two forms to close, so this one hid nothing besides returning 0.
  EXPECT_EQ(AxCloseAllNonstaticPanel(), 0) << "outside the main layer";
  ZQUIManager::SetMainLayerCurrent(true);
  // The count covers FormNormal and FormPlain. The forms of the panels do not add to it, since
  // their layouts start hidden and no panel was opened in this test.
  EXPECT_EQ(AxCloseAllNonstaticPanel(), 2);
  EXPECT_TRUE(world.ui->module->FindWindow("FormStatic", "")->IsVisible(true));
  EXPECT_FALSE(world.ui->module->FindWindow("FormNormal", "")->IsVisible(true));
  EXPECT_FALSE(world.ui->module->FindWindow("FormPlain", "")->IsVisible(true));
  EXPECT_FALSE(AxIsShowLoading());

  // Flashing: a button by handle or by name; a form's handle is not flashed.
  GeWindow* button = world.Add("GeUIButton", "FlashBtn");
  GeWindow* flashForm = world.Add("GeForm", "FlashForm");
  LuaAxSetButtonFlashState(button->GetHandle(), true);
  EXPECT_TRUE(ZQUIManager::IsFormFlashing("FlashBtn"));
  // Flashing was started by handle and is stopped by name: both overloads act on the same state.
  LuaAxSetButtonFlashState("FlashBtn", false);
  EXPECT_FALSE(ZQUIManager::IsFormFlashing("FlashBtn"));
  LuaAxSetButtonFlashState(flashForm->GetHandle(), true);
  std::string interval;
  // Either the property is missing or its number is not above 0; both mean that the form does not
  // flash.
  EXPECT_FALSE(flashForm->GetProperty("FlashInterval", interval) && std::atof(interval.c_str()) > 0.0);
}

// The kept functions: a layout of two forms, a handler before the record, kinds beyond 3.
TEST(ExportPanels, KeptFormAndBoxFunctionsGiveTheirEmptyResults) {
  PanelWorld world;
  MemoryFileSource::Mounted()->Put("UI\\Layout\\TTwo.fcf",
                                   "GeForm TwoA\n{\n\tProperty Rect = x:0 y:0 w:10 h:10\n}\n"
                                   "GeForm TwoB\n{\n\tProperty Rect = x:0 y:0 w:10 h:10\n}\n");
  // The return value is 0 although the load succeeds, so a caller has to find the forms by name.
  EXPECT_EQ(AxLuaLoadForm("TTwo.fcf"), 0u);
  EXPECT_NE(world.ui->module->FindWindow("TwoA", ""), nullptr) << "both forms are made";
  EXPECT_NE(world.ui->module->FindWindow("TwoB", ""), nullptr);
  const uint32_t twoA = world.ui->module->FindWindow("TwoA", "")->GetHandle();
  // No record exists for this form at the time of the call. The Lua function is defined before the
  // message is dispatched, so a missing function cannot be the reason why it is not called.
  AxSetFormMsgCallback(twoA, "OnTwo");
  GeUIMSG msg;
  msg.Msg = 1;
  msg.SrcFormId = twoA;
  world.Lua("function OnTwo(m) LuaRecorder.Record('OnTwo', m.Msg) return 1 end");
  // The message carries the form's own handle as its source and is still answered with 0, meaning
  // nobody handled it.
  EXPECT_EQ(world.main->DispatchUIMessage(msg), 0);
  EXPECT_TRUE(world.Recorded("OnTwo").empty()) << "the handler of an unrecorded form is not kept";
  EXPECT_EQ(AxShowMessageBox("x", 4), 0u);
  EXPECT_EQ(AxShowMessageBox("x", -1), 0u);
  // Without a second argument the default kind applies, and a null text gives 0 as well.
  EXPECT_EQ(AxShowMessageBox(nullptr), 0u);
}

// A reload asked from inside a message (a panel's own answer) waits until the message is done:
// the panel still stands while it answers, and the layer is built anew afterwards.
struct ReloadingPanel : GeUIPanel {
  ReloadingPanel() : GeUIPanel(0.0f) {}
  // Asks for the reload and checks at once whether the current layer still holds this panel. An
  // immediate reload would have released the panel while its own method was running.
  int32_t OnMessage(const GeUIMSG&) override {
    AxUIReloadLayer();
    heldWhileAnswering = ZQUIManager::CurrentLayer() && ZQUIManager::CurrentLayer()->HoldsPanel(this);
    return UMR_HANDLE;
  }
  // Static because the panel is gone by the time the test reads the answer. The test sets it to
  // false before sending the message.
  static inline bool heldWhileAnswering = false;
};

TEST(ExportPanels, ALayerReloadAskedInsideAMessageWaitsForItsEnd) {
  PanelWorld world;
  // Replaces the hand-filled layer of PanelWorld with one the manager builds itself. The layer has
  // to be fetched again afterwards, because world.main still refers to the former one.
  ZQUIManager::Destroy();
  ZQUIManager::SwitchLayer(3);
  ZQUILayer_Main* layer = ZQUIManager::GetMainLayer();
  ASSERT_NE(layer, nullptr);
  auto* panel = new ReloadingPanel;
  panel->SetLayout("TQuest.fcf");
  // The message below is addressed by this handle, so without a loaded form the panel would never
  // be reached.
  ASSERT_NE(panel->GetMainForm(), 0u);
  // The layer takes the panel over, which is why the test does not delete it.
  ASSERT_TRUE(layer->AddPanel(panel));
  GeUIMSG msg;
  msg.Msg = 7;
  msg.SrcFormId = panel->GetMainForm();
  ReloadingPanel::heldWhileAnswering = false;
  ZQUIManager::OnUIMessage(msg);
  EXPECT_TRUE(ReloadingPanel::heldWhileAnswering);
  // The pointer is only compared here and must not be followed, as the panel has been released.
  EXPECT_FALSE(layer->HoldsPanel(panel)) << "released with the layer once the message ended";
  EXPECT_NE(layer->GetPanel(AGPT_PLAYER), nullptr) << "and built again";
}

// ---- rich text

TEST(ExportRichText, EditBoxesSuperlinksAndLineListsAnswerByHandle) {
  PanelWorld world;
  auto* box = world.Add<GeUIRichEditbox>("GeUIRichEditbox", "Chat", GeRect{0, 0, 300, 20});
  auto* text = world.Add("GeStaticText", "Plain");
  box->SetFlag(GeWindowFlag::Loaded, true);
  const uint32_t b = box->GetHandle(), t = text->GetHandle();

  AxRichEditboxSetText(b, "abcdef");
  // Each plain character is one piece, so positions and counts in the calls below are character
  // positions.
  EXPECT_EQ(box->GetPieceCount(), 6);
  // Start 2 and count 3 cover c, d and e, so "abcdef" becomes "abf" and the cursor lands at 2,
  // where the text was cut.
  AxRichEditboxReplaceContent(b, 2, 3, "");
  EXPECT_EQ(std::string(AxGetRichEditboxContent(b)), "abf") << "elements 4, 3 and 2 go";
  EXPECT_EQ(AxRichEditboxGetCursorPos(b), 2);
  AxRichEditboxReplaceContent(b, 1, 0, "Z");
  EXPECT_EQ(std::string(AxGetRichEditboxContent(b)), "aZbf") << "count 0 only inserts";
  // Start and count are both the largest 32-bit value, so their sum would wrap around. The result
  // must still be a plain append.
  AxRichEditboxReplaceContent(b, 0xFFFFFFFFu, 0xFFFFFFFFu, "!");
  EXPECT_EQ(std::string(AxGetRichEditboxContent(b)), "aZbf!") << "a start beyond the end appends";
  AxRichEditboxReplaceContent(b, 0, 1, nullptr);
  // A null replacement cancels the whole call: the one element asked to go stays as well.
  EXPECT_EQ(std::string(AxGetRichEditboxContent(b)), "aZbf!");
  EXPECT_EQ(AxGetRichEditboxMoodCount(b), 0);
  EXPECT_EQ(AxGetRichEditboxLinkCount(b), 0);
  // The cursor stands behind the "!" appended above, so the typed characters end up at the end.
  AxRichEditboxFireChar(b, "xy");
  EXPECT_EQ(std::string(AxGetRichEditboxContent(b)), "aZbf!xy") << "typed at the cursor";
  box->InsertLink("ferry", 4, "d", nullptr, true);
  EXPECT_EQ(AxGetRichEditboxLinkCount(b), 1);

  auto* link = world.Add<GeUILinkCake>("GeUILinkCake", "Link");
  link->SetText("north");
  link->SetLinkType(7);
  link->SetData("1001");
  const uint32_t l = link->GetHandle();
  EXPECT_EQ(std::string(AxGetSuperLinkData(l)), "1001");
  EXPECT_EQ(AxGetSuperLinkType(l), 7);
  // Searching from position 0 backwards makes this a test of the beginning only; the rest of the
  // link's mark-up is left open.
  EXPECT_EQ(std::string(AxGetSuperLinkContent(l)).rfind("<superlink|text=north|type=7|data=1001", 0), 0u);
  link->SetCopyable(false);
  // A link that may not be copied gives an empty text, which a caller can tell from the null
  // pointer that a wrong handle gives.
  EXPECT_EQ(std::string(AxGetSuperLinkContent(l)), "");
  EXPECT_EQ(std::string(AxRichTextStrKeyLeft()) + AxRichTextStrKeyRight(), "$ls$$gs$");

  // A static text, a handle of nothing: the empty results.
  for (uint32_t other : {t, 0u, 0xFFFFFFu}) {
    SCOPED_TRACE(other);
    // The empty result depends on the function: -1 for a type or a cursor, a null pointer for a
    // text, 0 for a count or a height.
    EXPECT_EQ(AxGetSuperLinkType(other), -1);
    EXPECT_EQ(AxGetSuperLinkData(other), nullptr);
    EXPECT_EQ(AxGetSuperLinkContent(other), nullptr);
    EXPECT_EQ(AxGetRichEditboxMoodCount(other), 0);
    EXPECT_EQ(AxRichEditboxGetCursorPos(other), -1);
    EXPECT_EQ(AxGetRichEditboxContent(other), nullptr);
    EXPECT_EQ(AxGetRichTextLineNum(other), 0);
    EXPECT_EQ(AxGetListViewLineHeight(other), 0.0f);
    EXPECT_EQ(AxLvGetLineCount(other), 0);
    // These two return nothing; they only have to leave a window of the wrong type, or no window,
    // alone.
    AxRichEditboxFireChar(other, "abc");
    AxLvRemoveLine(other, 0);
  }

  // A line list scrolled by the program: three lines of 20 with 5 between in a list 50 high.
  auto* list = world.Add<GuiListviewEx>("GuiListviewEx", "Lines", GeRect{0, 0, 100, 50});
  list->SetProperty("LineSpace", "5");
  list->SetProperty("ScrollMode", "Normal");
  // The template is found by its LvLineName, "Row", not by its window name. It is hidden so that
  // it does not show as a line, and it becomes a child before OnLoaded runs.
  GeWindow* tpl = world.ui->module->CreateAndRegisterWindow("TestWidget", "Tpl", "");
  tpl->SetRect(GeRect{0, 0, 100, 20});
  tpl->SetUserProperty("LvLineName", "Row");
  tpl->SetVisible(false);
  list->AddChild(tpl);
  list->OnLoaded();
  const uint32_t v = list->GetHandle();
  // A name without a template, a null name and a window of another type each give handle 0 and add
  // no line.
  EXPECT_EQ(AxLvAddNewLine(v, "Nothing"), 0u);
  EXPECT_EQ(AxLvAddNewLine(v, nullptr), 0u);
  EXPECT_EQ(AxLvAddNewLine(t, "Row"), 0u) << "not a line list";
  std::vector<uint32_t> lines;
  for (int i = 0; i < 3; ++i) lines.push_back(AxLvAddNewLine(v, "Row"));
  ASSERT_NE(lines[2], 0u);
  EXPECT_EQ(AxLvGetLineAt(v, 2), lines[2]);
  EXPECT_EQ(AxLvGetLineAt(v, 3), 0u);
  EXPECT_EQ(AxLvGetLineAt(v, -1), 0u);
  EXPECT_EQ(AxLvGetLineAt(0xFFFFFFu, 0), 0u);
  EXPECT_EQ(AxLvGetLineCount(v), 3);
  AxLvRefresh(v, false);
  AxLvScrollBottom(v);
  // Three lines of 20 and two gaps of 5 make 70. The list shows 50, so the largest position is 20.
  EXPECT_EQ(list->GetStrategy()->GetPosition(), 20) << "content 70 in 50";
  AxLvRefresh(v, false);
  EXPECT_EQ(list->GetStrategy()->GetPosition(), 20) << "kept while the content allows it";
  AxLvRemoveLine(v, 3);
  EXPECT_EQ(AxLvGetLineCount(v), 3) << "an index at the count removes nothing";
  AxLvRemoveLine(v, 0);
  EXPECT_EQ(AxLvGetLineCount(v), 2);
  // Removing a line also destroys its window, so a handle kept by a script no longer finds
  // anything.
  EXPECT_EQ(world.ui->module->GetWindow(lines[0]), nullptr);
  AxLvRefresh(v, false);
  // Two lines and one gap make 45, less than the 50 shown. The former position 20 is no longer
  // possible and has to fall back to 0.
  EXPECT_EQ(list->GetStrategy()->GetPosition(), 0) << "45 of content fit in 50";
  EXPECT_FLOAT_EQ(list->GetLineAt(0)->GetRect().y, 0.0f);
  EXPECT_FLOAT_EQ(list->GetLineAt(1)->GetRect().y, 25.0f);
  // Widens the gap so the list can scroll again: 20 + 20 + 20 makes 60, which allows positions
  // from 0 to 10.
  list->SetProperty("LineSpace", "20");
  AxLvRefresh(v, false);
  AxLvScrollToItem(v, 0, true);
  EXPECT_EQ(list->GetStrategy()->GetPosition(), 10) << "below line 0 at 40, limited to 60 - 50";
  AxLvAutoScrollToItem(v, 0, false, 1000.0f);
  // The automatic scroll advances in Update, so the position is read only after this step.
  list->Update(1.0f);
  EXPECT_EQ(list->GetStrategy()->GetPosition(), 0) << "line 0 ends above the bottom: the top";
  AxLvRefresh(v, true);
  EXPECT_EQ(list->GetStrategy()->GetPosition(), 0);
  AxLvClear(v);
  EXPECT_EQ(AxLvGetLineCount(v), 0);
  EXPECT_EQ(world.ui->module->GetWindow(lines[1]), nullptr);
  // New lines are made from the template, so clearing the list must spare it or the list could not
  // be filled again.
  EXPECT_NE(world.ui->module->GetWindow(tpl->GetHandle()), nullptr) << "the template stays";
}

// ---- game texts

TEST(ExportGameTexts, TheArgumentStoreFillsTextsAndKeepsItsArguments) {
  PanelWorld world;
  const std::string fits(511, 'a'), tooLong(512, 'a');
  // 511 characters are the longest argument accepted and 512 are one too many. A refused argument
  // takes no place in the store.
  EXPECT_FALSE(LuaAxAddShowGameInfoVar(tooLong.c_str()));
  EXPECT_FALSE(LuaAxAddShowGameInfoVar(nullptr));
  EXPECT_EQ(GetShowGameInfoVarCount(), 0);
  // The argument looks like a format and like a placeholder at once, so any second pass over the
  // finished text would change it.
  EXPECT_TRUE(LuaAxAddShowGameInfoVar("%s[var2]"));
  // One stored, two asked: nothing shown, nil.
  LuaAxShowGameInfo(kTextCategory, kPairCode, 2);
  LuaAxShowGameInfo(kTextCategory, "EX_PAIR", 2);
  EXPECT_TRUE(world.Recorded("AxUIShowGameInfo").empty());
  // The store holds one argument and two are asked for, so the result is nil rather than a
  // half-filled text. A negative count is refused in the same way.
  EXPECT_EQ(LuaAxGetGameInfo(kTextCategory, kPairCode, 2), nullptr);
  EXPECT_EQ(LuaAxGetGameInfo(kTextCategory, "EX_PAIR", 2), nullptr);
  EXPECT_EQ(LuaAxGetGameInfo(kTextCategory, kPairCode, -1), nullptr);
  // The argument is never a format nor a placeholder; kept after use.
  const auto text = [](const char* result) { return result ? std::string(result) : std::string("nil"); };
  EXPECT_EQ(text(LuaAxGetGameInfo(kTextCategory, kGreetCode, 1)), "hello %s[var2]");
  EXPECT_EQ(text(LuaAxGetGameInfo(kTextCategory, "EX_GREET", 1)), "hello %s[var2]");
  // Without a count nothing is filled in, although an argument is stored: the placeholder stays in
  // the text.
  EXPECT_EQ(text(LuaAxGetGameInfo(kTextCategory, kGreetCode)), "hello [var1]");
  EXPECT_EQ(text(LuaAxGetGameInfo(kTextCategory, "EX_GREET")), "hello [var1]");
  // An unknown code or a null key gives an empty text. Nil is kept for a wrong number of
  // arguments, so a script can tell the two apart.
  EXPECT_EQ(text(LuaAxGetGameInfo(kTextCategory, 12345)), "");
  EXPECT_EQ(text(LuaAxGetGameInfo(kTextCategory, nullptr)), "");
  EXPECT_EQ(GetShowGameInfoVarCount(), 1);
  LuaAxShowGameInfo(kTextCategory, kGreetCode, 1);
  LuaAxShowGameInfo(kTextCategory, "EX_SILENT", 1);
  EXPECT_EQ(world.Recorded("AxUIShowGameInfo"), (Lines{"hello %s[var2] 1", "hello %s[var2] 0"}))
      << "a record without a channel above 0 shows nothing";
  // With the one stored above, these eight make nine and the long text is the tenth and last.
  for (int i = 1; i < 9; ++i) EXPECT_TRUE(LuaAxAddShowGameInfoVar("x"));
  EXPECT_TRUE(LuaAxAddShowGameInfoVar(fits.c_str()));
  EXPECT_FALSE(LuaAxAddShowGameInfoVar("eleventh"));
  EXPECT_EQ(GetShowGameInfoVarCount(), 10);
  // Asking for 11 with ten stored is again a shortage. The row has a single placeholder, so the
  // count asked for decides, not the text.
  EXPECT_EQ(std::string(LuaAxGetGameInfo(kTextCategory, kGreetCode, 11) ? "?" : "nil"), "nil");
  LuaAxClearShowGameInfoVar();
  EXPECT_EQ(LuaAxGetGameInfo(kTextCategory, kGreetCode, 1), nullptr);

  // Hint records: the system is the category, the texts fill the placeholders.
  AxHintArgs hint;
  hint.SetSystem(kTextCategory);
  hint.AddArg("ferry");
  // A null argument still takes its position as an empty text. In "[var1]%s[var2]" the first
  // becomes "ferry", the second vanishes and the literal %s stays.
  hint.AddArg(nullptr);
  EXPECT_EQ(AxGetHintById(kGreetCode, hint), "hello ferry");
  EXPECT_EQ(AxGetHintByKey("EX_PAIR", hint), "ferry%s");
  EXPECT_EQ(AxGetHintByKey(nullptr, hint), "");
  AxHintArgs other;
  other.SetSystem(0);
  EXPECT_EQ(AxGetHintById(kGreetCode, other), "") << "system 0 holds no such row";
  EXPECT_EQ(AxGetHintById(kGreetCode, AxHintArgs()), "hello [var1]") << "a new record finds any system";
  world.scripts.Recorder().Clear();
  AxShowHintByKey("EX_GREET", hint);
  EXPECT_EQ(world.Recorded("AxUIShowGameInfo"), Lines{"hello ferry 1"}) << "hints use the channels above 0";

  EXPECT_EQ(std::string(AxGetString(-1)), "(null)");
  // The script reports 211 entries, so 210 is the last valid index and 211 is the first beyond it.
  EXPECT_EQ(std::string(AxGetString(211)), "(null)");
  EXPECT_EQ(std::string(AxGetString(5)), UIStringOf(5));
}

TEST(ExportGameTexts, HintAndFolderNamesAreRegisteredWithTheirPrototypes) {
  // AxIsFileExisted has two prototypes because it can be called with or without the find type; the
  // other names have one each.
  bindingtest::ExpectListed(
      {
          {"AxGetHintById", "AxGetHintById(int,AxHintArgs const &)"},
          {"AxGetHintByKey", "AxGetHintByKey(char const *,AxHintArgs const &)"},
          {"AxShowHintById", "AxShowHintById(int,AxHintArgs const &)"},
          {"AxShowHintByKey", "AxShowHintByKey(char const *,AxHintArgs const &)"},
          {"AxIsFileExisted", "AxIsFileExisted(std::string const &,GeFileFindType)", "AxIsFileExisted(std::string const &)"},
          {"AxHintArgs", "AxHintArgs()"},
          {"AxScriptDir", "AxScriptDir(char const *)"},
      },
      bindingtest::Registered(true));
  // These must not be registered as free functions, so a script calling them under the old names
  // finds nothing.
  for (const char* gone : {"AxScriptDir_FindFirstFile", "AxScriptDir_FindNextFile", "AxScriptDir_IsDirectory",
                           "AxScriptDir_Create"})
    EXPECT_EQ(bindingtest::Registered().count(gone), 0u) << gone << " is a method now";
}

TEST(ExportGameTexts, ScriptHintsFillTextsOfAnySystemAndShowThemOnTheirChannels) {
  PanelWorld world;
  lua_State* L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
  luaopen_GameScript(L);
  // Drops what opening the module left on the stack, so that each evaluation starts from an empty
  // one.
  lua_settop(L, 0);
  const auto eval = [&](const std::string& code) { return LuaEvalOn(L, code); };
  // The hint records are Lua globals because they have to survive from one evaluated chunk to the
  // next. They cover no system, the right system with one argument, an argument that is itself a
  // placeholder followed by nil, and a system without rows.
  ASSERT_EQ(eval("any = GameScript.AxHintArgs() one = GameScript.AxHintArgs() one:AddArg('ferry') "
                 "one:SetSystem(" + std::to_string(kTextCategory) + ") "
                 "self = GameScript.AxHintArgs() self:AddArg('[var1]') self:AddArg(nil) "
                 "none = GameScript.AxHintArgs() none:SetSystem(0) return swig_type(any)"),
            "ok:AxHintArgs *");
  const struct {
    const char* call;
    const char* result;
  } cases[] = {
      {"AxGetHintById(-300, any)", "ok:hello [var1]"},  // system -1: any system
      {"AxGetHintByKey('EX_GREET', any)", "ok:hello [var1]"},
      {"AxGetHintById(-300, one)", "ok:hello ferry"},
      {"AxGetHintById(-300, none)", "ok:"},             // that system has no such id
      {"AxGetHintByKey('EX_GREET', none)", "ok:"},
      {"AxGetHintById(-301, one)", "ok:ferry%s[var2]"},  // a missing argument keeps its placeholder
      {"AxGetHintById(-301, self)", "ok:[var1]%s"},      // an inserted placeholder is not filled again
      {"AxGetHintById(12345, any)", "ok:"},
      {"AxGetHintByKey(nil, one)", "ok:"},
      {"AxGetHintByKey('NO_SUCH', one)", "ok:"},
      {"AxGetHintById(-300, nil)",
       "err:Error in AxGetHintById (arg 2), expected 'AxHintArgs const &' got 'nil'"},
      {"AxShowHintByKey('EX_GREET', 'x')",
       "err:Error in AxShowHintByKey (arg 2), expected 'AxHintArgs const &' got 'string'"},
  };
  // A result starts with "ok:" or "err:", so an empty text and a failed call stay apart. Type
  // errors must name the function, the argument number and the type that was passed.
  for (const auto& c : cases) EXPECT_EQ(eval(std::string("return GameScript.") + c.call), c.result) << c.call;
  // Calling the method with a dot passes nil as the object, which must end in a script error
  // instead of a call on nothing.
  EXPECT_EQ(eval("return any.SetSystem(nil, 1)"), "err:Error in SetSystem (arg 1), expected 'AxHintArgs *' got 'nil'");

  world.scripts.Recorder().Clear();
  // Four reasons to show nothing in one chunk: a nil key, an unknown key, a system without the
  // row, and a row on channel 0. The final "ok:1" shows that none of them raised an error.
  EXPECT_EQ(eval("GameScript.AxShowHintByKey(nil, one) GameScript.AxShowHintByKey('NO_SUCH', one) "
                 "GameScript.AxShowHintById(-300, none) GameScript.AxShowHintByKey('EX_SILENT', one) return 1"),
            "ok:1");
  EXPECT_TRUE(world.Recorded("AxUIShowGameInfo").empty()) << "nothing found, or no channel above 0";
  EXPECT_EQ(eval("GameScript.AxShowHintById(-300, one) GameScript.AxShowHintByKey('EX_PAIR', self) return 1"), "ok:1");
  // The second argument of each recorded call is the row's channel: 1 for the greeting and 2 for
  // the pair.
  EXPECT_EQ(world.Recorded("AxUIShowGameInfo"), (Lines{"hello ferry 1", "[var1]%s 2"}));
}

TEST(ExportGameTexts, NoticesAndBubblesReachTheMainLayer) {
  PanelWorld world;
  // Every speaker stands on the screen.
  AxChatBubble::SetAnchorSource([](uint64_t, float& x, float& y) { return x = 512.0f, y = 300.0f, true; });
  // The anchor source is static, so it is put back by a destructor, which also runs when an ASSERT
  // leaves the test early.
  struct Restore {
    ~Restore() { AxChatBubble::SetAnchorSource(nullptr); }
  } restore;
  AxChatBubble* bubbles = world.main->GetChatBubbles();
  if (!bubbles) {
    world.main->CreateOverlays();
    bubbles = world.main->GetChatBubbles();
  }
  ASSERT_NE(bubbles, nullptr);
  // The rectangle contains the anchor at (512, 300), so the speakers count as on the screen.
  bubbles->SetScreenRect(GeRect{0.0f, 0.0f, 1024.0f, 768.0f});
  AxAddBubble("first", AxIdType::FromValue(kNpc), "npc");
  AxAddBubble("second", AxIdType::FromValue(kNpc));
  AxAddBubble(nullptr, AxIdType::FromValue(kNpc));
  AxAddBubble("nobody", AxIdType());
  // Four calls leave one bubble: the second replaced the first, and neither the null text nor the
  // empty id added one or disturbed it.
  ASSERT_EQ(bubbles->GetBubbles().size(), 1u) << "a second bubble of the unit replaces the first";
  EXPECT_EQ(bubbles->GetBubbles()[0].text, "second");
  EXPECT_FLOAT_EQ(bubbles->GetBubbles()[0].duration, 5.0f);

  AxPopGameNotifyBubble("ring");
  EXPECT_EQ(world.Recorded("AxAddBubble"), Lines{"System_Notify 0 0 ring -1"});
  const int before = ZQUIManager::FloatingNoticeCount();
  AxAddSystemBroadcst("tide", 10.0f, 20.0f);
  AxAddSystemBroadcst(nullptr, 1.0f, 1.0f);
  // The count is compared with its value before the calls, since notices may already exist. The
  // null text adds none.
  EXPECT_EQ(ZQUIManager::FloatingNoticeCount(), before + 1);
  EXPECT_EQ(ZQUIManager::LastFloatingNotice().text, "tide");
  EXPECT_EQ(ZQUIManager::LastFloatingNotice().kind, 0);

  // The effect broadcast's text: a style with entries rebuilds it line by line; a missing style,
  // one without entries or a handle of nothing leave it.
  GeStyle bc;
  bc.m_kName = "Bc";
  // One default entry is what separates this style from the empty one, which is found by name but
  // still leaves the text alone.
  bc.AddEntry(GeStyleEntry());
  GeStyle empty;
  empty.m_kName = "Empty";
  GeStyleManager::GetInstance().AddStyle("Bc", bc);
  GeStyleManager::GetInstance().AddStyle("Empty", empty);
  GeStyleManager::GetInstance().SetLoaded(true);
  GeWindow* board = world.Add("TestWidget", "Board");
  board->SetText("old");
  const uint32_t h = board->GetHandle();
  for (const char* style : {"Missing", "Empty"}) ModifyEffectBroadcastText(h, style, "x");
  ModifyEffectBroadcastText(0, "Bc", "x");
  EXPECT_EQ(board->GetText(), "old");
  ModifyEffectBroadcastText(h, "Bc", "tide\nferry");
  // Each line of the text gets its own style tag in place of the line break, with a single
  // alignment tag in front.
  EXPECT_EQ(board->GetText(), "<p|align=center><style|value=Bc>tide<style|value=Bc>ferry");
  // The style manager outlives this test, so its styles are removed here.
  GeStyleManager::GetInstance().Clear();

  ZQUIManager::SetMainLayerCurrent(false);
  world.scripts.Recorder().Clear();
  AxPopGameNotifyBubble("ring");
  AxAddSystemBroadcst("tide", 10.0f, 20.0f);
  // Outside the main layer both calls do nothing: no script call is recorded and the number of
  // notices stays where it was.
  EXPECT_TRUE(world.Recorded("AxAddBubble").empty());
  EXPECT_EQ(ZQUIManager::FloatingNoticeCount(), before + 1);
  ZQUIManager::SetMainLayerCurrent(true);
}

}  // namespace export_panel_text_test

namespace export_panel_text_test {

// Nil and 10 KB texts, unbalanced mark-up and names of nothing: empty results, no overreads.
TEST(ExportBadInput, LongNilAndBrokenTextsGiveTheEmptyResults) {
  PanelWorld world;
  const std::string big(10 * 1024, 'a');
  auto* box = world.Add<GeUIRichEditbox>("GeUIRichEditbox", "Chat", GeRect{0, 0, 300, 20});
  box->SetFlag(GeWindowFlag::Loaded, true);
  const uint32_t b = box->GetHandle();
  // The texts break off inside a link, after an attribute name, in bare brackets and in a lone key
  // mark; the last is simply long.
  for (const char* broken : {"<superlink|text=", "<superlink|text=a|type=", "<<>>", "$ls$", big.c_str()}) {
    SCOPED_TRACE(std::string(broken).substr(0, 20));
    AxRichEditboxSetText(b, broken);
    // Puts the broken text over the first two elements of itself, so that fragments of mark-up
    // meet in the middle.
    AxRichEditboxReplaceContent(b, 0, 2, broken);
    ASSERT_NE(AxGetRichEditboxContent(b), nullptr);
    EXPECT_GE(AxRichEditboxGetCursorPos(b), 0);
    // Whatever the box made of the text, the cursor has to stay between 0 and the number of
    // pieces. Later edits use it as the position to insert at.
    EXPECT_LE(AxRichEditboxGetCursorPos(b), box->GetPieceCount());
  }
  AxRichEditboxSetText(b, nullptr);
  // Neither null call has a result to compare; both only have to return.
  AxRichEditboxFireChar(b, nullptr);
  EXPECT_FALSE(LuaAxAddShowGameInfoVar(big.c_str()));
  EXPECT_EQ(std::string(LuaAxGetGameInfo(kTextCategory, big.c_str())), "");
  LuaAxShowGameInfo(kTextCategory, big.c_str());
  LuaAxShowGameInfo(kTextCategory, nullptr, 0);
  // A key that matches no row and a null key must not reach the script, not even with an empty
  // text.
  EXPECT_TRUE(world.Recorded("AxUIShowGameInfo").empty());
  AxHintArgs hint;
  hint.SetSystem(kTextCategory);
  hint.AddArg(big.c_str());
  const std::string cut = AxGetHintById(kGreetCode, hint);
  // The greeting and the 10240 characters together exceed the limit, so the result has exactly the
  // limit's length and keeps the beginning.
  EXPECT_EQ(cut.size(), kGameTextMaxBytes) << "cut at the game texts' limit";
  EXPECT_EQ(cut.rfind("hello aaa", 0), 0u);
  // The overlays are made only when the layer has none yet, as in the bubble test above.
  if (!world.main->GetChatBubbles()) world.main->CreateOverlays();
  ASSERT_NE(world.main->GetChatBubbles(), nullptr);
  world.main->GetChatBubbles()->SetScreenRect(GeRect{0.0f, 0.0f, 1024.0f, 768.0f});
  AxChatBubble::SetAnchorSource([](uint64_t, float& x, float& y) { return x = 512.0f, y = 300.0f, true; });
  AxAddBubble(big.c_str(), AxIdType::FromValue(kNpc), nullptr);
  AxChatBubble::SetAnchorSource(nullptr);
  ASSERT_FALSE(world.main->GetChatBubbles()->GetBubbles().empty());
  // The limit of the game texts does not apply to bubbles, which keep all 10240 characters.
  EXPECT_EQ(world.main->GetChatBubbles()->GetBubbles().back().text, big);
  // 1 << 30 is far beyond the table while still a positive 32-bit number, so the upper bound is
  // tested as well as the lower one.
  for (int32_t index : {-1, -1000, 1 << 30}) EXPECT_EQ(std::string(AxGetString(index)), "(null)");
  for (uint32_t nothing : {0u, 0xFFFFFFFFu}) {
    LuaAxSetButtonFlashState(nothing, true);
    ModifyEffectBroadcastText(nothing, "x", big);
    AxLvRefresh(nothing, true);
  }
  // The cast picks the overload that takes a name; a bare nullptr would not say which type is
  // meant.
  LuaAxSetButtonFlashState(static_cast<const char*>(nullptr), true);
  // A missing canvas name and a name that no window has are both answered with false.
  EXPECT_FALSE(AxActorCanvasChangeHorse(nullptr, 5));
  EXPECT_FALSE(AxActorCanvasChangeHorse("NoCanvas", 0));
  AxActorCanvasInit(nullptr, AxIdType::FromValue(kSelf));
  AxSetGoodState(12345, true);
  // The list form gets the id 0 along with an ordinary number, so one call covers both.
  AxSetGoodsState({0u, 12345u}, true);
}

}  // namespace export_panel_text_test
