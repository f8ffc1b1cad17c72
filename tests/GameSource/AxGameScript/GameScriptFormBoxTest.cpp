// Script forms, main-layer panels, message boxes, flashing and the clipboard as scripts call them
// through "GameScript" on the script test world with the main layer current.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/ZQUILayer.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelMsgBox.h"
#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/ui/ZQUILayer_Main.h"
#include "GameSource/ZQGameLib/ui/AxAvatarCanvasManager.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "engine/screen/GeScreenModule.h"
#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/fs/GeFileSystem.h"
#include "platform/win32/PlatformTest.h"
#include "tests/support/LuaEval.h"
#include "tests/support/ScriptTestWorld.h"
#include "tests/support/UITestSupport.h"
#include "ui/framework/GeRootWindow.h"
#include "ui/hypertext/GuiHypertextFactories.h"
#include "ui/widgets/GeUIButton.h"
#include "ui/widgets/GeWidgetFactories.h"

namespace gamescript_form_box_test {

using namespace scriptworld;
using Lines = std::vector<std::string>;
namespace pt = platform::test;

// Builds the layout text of one top-level form, hidden and at x:10 y:20, with one child widget
// whose name is the form's plus "Slot": Form("PlainForm") contains "PlainFormSlot". The extra text
// goes between the form's properties and that child, so it can hold further properties or whole
// child widgets, and it must bring its own tabs and line ends. The coordinate test relies on the
// position written here.
std::string Form(const char* name, const char* extra = "") {
  return std::string("GeForm ") + name + "\n{\n\tProperty Rect = x:10 y:20 w:200 h:100\n\tProperty Visible = false\n" +
         extra + "\tTestWidget " + name + "Slot\n\t{\n\t}\n}\n";
}

// One child block, indented for use inside a form. The box tests need the children hidden in the
// layout, because a child found visible later must then have been shown by the opened box.
std::string Hidden(const char* type, const char* name) {
  return std::string("\t") + type + " " + name + "\n\t{\n\t\tProperty Visible = false\n\t}\n";
}

// A button that keeps the texts its "FlashInterval" is set to.
class FlashButton : public GeUIButton {
public:
  explicit FlashButton(const char* name) : GeUIButton(name) {}
  // The text is kept before the base class handles it, so the list holds what was asked for,
  // whatever the base makes of it. A null text is stored as "(null)", since a std::string can't be
  // built from a null pointer.
  void SetProperty(const char* name, const char* text) override {
    if (std::string(name) == "FlashInterval") texts.push_back(text ? text : "(null)");
    GeUIButton::SetProperty(name, text);
  }
  Lines texts;
};

// In the world as far as the to-do list goes.
struct ToDoWorld : MainWorldState {
  // Tests create one of these midway: the same script calls answer defaults before it exists and
  // use the list while it lives. The constructor has to give it the list, which is what those
  // calls work on.
  ToDoWorld() { m_toDo = new AxToDoListMgr(); }
};

// The world with GameScript open, the main layer current with a player panel and a bag, the
// layouts the tests load and the box layout with every named child hidden.
struct FormWorld : ScriptTestWorld {
  // The names handed to the base are script functions whose calls Recorded can read back. A test
  // that defines its own FireEvent replaces the recording one and has to call LuaRecorder.Record
  // itself.
  FormWorld() : ScriptTestWorld({"FireEvent", "SwitchScriptPanel", "AxMallMainFormSwitch", "Ax_OnSuperLinkClick"}) {
    L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
    AxScriptsManager::Instance();
    luaopen_GameScript(L);
    lua_settop(L, 0);
    // This function is written by hand because it must answer as well as record. It reads the
    // global Useable at call time, so a test changes the answer by setting that variable, without
    // defining the function again.
    Lua("function CheckUseableInGTS(key) LuaRecorder.Record('CheckUseableInGTS', key) return Useable end\n"
        "Useable = true\n");
    // The interface module, its root window and the widget factories come before any panel is
    // created: the layouts name their widgets by type, and a type has to be registered before a
    // layout can make one.
    ui = std::make_unique<uitest::UIModuleScope>();
    ui->module->CreateRootWindow();
    RegisterWidgetFactories(ui->module->GetFactoryRegistry());
    RegisterHypertextFactories(ui->module->GetFactoryRegistry());
    uitest::RegisterTestType<FlashButton>(ui->module->GetFactoryRegistry(), "FlashButton");
    static const char kFolders[] = "Layout = UI\\Layout\\\n";
    FcfDocument folders;
    if (folders.ParseText(kFolders, sizeof kFolders - 1)) PathManager::Instance()->AddFolders(folders);
    // Of the layouts stored here, this one alone names message, reload and release handlers. The
    // loading test reads them back from the registry, and the unloading test defines One_OnMsg in
    // Lua.
    Put("One.fcf", Form("OneForm", "\tUserProperty OnEventRecvMsg = One_OnMsg\n\tUserProperty OnEventReload = One_OnReload\n"
                                   "\tUserProperty OnEventRelease = One_OnRelease\n"));
    Put("Plain.fcf", Form("PlainForm"));
    // Two top-level forms in one file, and below a file whose top-level widget is no form: the two
    // shapes that the loading test expects to be refused.
    Put("Pair.fcf", Form("PairA") + Form("PairB"));
    Put("Bare.fcf", "TestWidget Loose\n{\n}\n");
    Put("TPlayer.fcf", Form("TPlayerForm"));
    Put("TBag.fcf", Form("TBagForm"));
    // The text stays open here: the loop adds the hidden children, and the closing brace is added
    // only when the file is stored.
    std::string box = "GeForm MessageBoxForm\n{\n\tProperty Rect = x:0 y:0 w:300 h:120\n\tGuiRichText MessageBox_Text\n\t{\n\t}\n";
    for (const char* child : {"MessageBox_BN01", "MessageBox_BN02", "MessageBox_BN_OK_01", "MessageBox_BN_OK_02",
                              "MessageBox_BN_Cancel_01", "MessageBox_BN_Cancel_02", "MessageBox_Form_BN", "MessageBox_BN_Close"})
      box += Hidden("TestWidget", child);
    Put("Messagebox.fcf", box + "}\n");
    // The manager's own switch: message boxes go to its current layer.
    ZQUIManager::SwitchLayer(3);
    // Fetched after the switch to layer 3, because the two panels below, and the boxes opened
    // later, belong to the layer that is then current.
    main = ZQUIManager::GetMainLayer();
    main->CreatePanel(AGPT_PLAYER, "TPlayer.fcf");
    main->CreatePanel(AGPT_GOODS, "TBag.fcf");
    pt::ClearClipboard();
    // Clearing comes last, so that script calls made while the layer and panels were set up don't
    // count in a test's expectations.
    scripts.Recorder().Clear();
  }
  // The manager, with its layers and panels, goes while the interface module still exists, and
  // only then is the module dropped. The reset is explicit because members are otherwise destroyed
  // after this body, which would be after the file cache is cleared. That clearing keeps one
  // world's layouts from being served to the next, which stores files under the same names.
  ~FormWorld() {
    ZQUIManager::Destroy();
    ZQUIManager::SetMainLayerCurrent(false);
    SetCurrentUILayer(nullptr);
    ui.reset();
    pt::ClearClipboard();
    GeFileSystem::Instance()->ClearCache();
  }

  // Being static, it can store a file at any point, but the file must be there before the script
  // call that loads it. Storing under a used name is meant for a fresh world, as loaded files may
  // be cached.
  static void Put(const char* file, const std::string& text) {
    MemoryFileSource::Mounted()->Put(std::string("UI\\Layout\\") + file, text);
  }
  // A failing chunk marks the test as failed but returns from this helper only, since ASSERT_EQ
  // leaves just the function it stands in. The test body goes on without the definitions of that
  // chunk.
  void Lua(const char* code) { ASSERT_EQ(luaL_dostring(L, code), 0) << lua_tostring(L, -1); }
  // "ok:<tostring of the first result>" or "err:<message>"; GameScript is G.
  std::string Eval(const std::string& code) { return LuaEvalOn(L, "local G = GameScript\n" + code); }
  Lines Recorded(const char* name) {
    Lines out;
    for (const LuaRecorder::Call& c : scripts.Recorder().Calls(name)) {
      std::string line;
      for (const LuaRecorder::Value& v : c.args) line += (line.empty() ? "" : " ") + v.text;
      out.push_back(line);
    }
    return out;
  }
  GeWindow* Window(uint32_t handle) { return ui->module->GetWindow(handle); }
  GeWindow* Named(const char* name) { return ui->module->FindWindow(name, ""); }
  // A handle without a window counts as not shown, so callers can ask about forms that may be
  // gone.
  bool Shown(uint32_t handle) { return Window(handle) && Window(handle)->IsVisible(true); }
  // Null once the form is unloaded. Callers look the entry up again after each script call that
  // may change or remove it, instead of keeping the pointer.
  const ZQScriptFormRegistry::Entry* Entry(uint32_t form) { return main->GetScriptFormRegistry().Find(form); }
  // The answers posted since the last call (message 10003: answer, box, value).
  Lines TakeAnswers() {
    Lines out;
    // Reads the pump's write array directly, so posted answers are seen without running the pump.
    // An answer 2 from box 1234 with the value 77 reads "2 1234 77".
    GeUIModuleImpl::GeUIMsgPump::Array& a = ui->module->GetMessagePump().WriteArray();
    for (int32_t i = 0; i < a.count; ++i)
      if (a.records[i].Msg == ZQUIPanelMsgBox::kAnswerMessage)
        out.push_back(std::to_string(a.records[i].MsgData) + " " + std::to_string(a.records[i].wParam) + " " +
                      std::to_string(a.records[i].SrcFormId));
    // Empties the whole array, so other waiting messages are dropped along with the answers. Tests
    // also call this just to start from an empty pump.
    a.count = 0;
    return out;
  }
  // An interface message from a window of a form, through the layer as the manager hands it on.
  void Send(uint32_t msg, uint32_t form, uint32_t window, uint32_t data) {
    // Value-initialised, so the fields that are not set below, such as wParam, are zero and not
    // leftovers from the stack.
    GeUIMSG m{};
    m.Msg = msg;
    m.SrcFormId = form;
    m.SrcWindowId = window;
    m.MsgData = data;
    // The layer handles the message inside this call and nothing waits in the pump, which is why
    // tests can check windows and recorded calls right after Send.
    main->DispatchUIMessage(m);
  }

  lua_State* L = nullptr;
  // Held by pointer because the module is made only after the Lua side is set up, and must be
  // dropped at a chosen point in the destructor.
  std::unique_ptr<uitest::UIModuleScope> ui;
  ZQUILayer_Main* main = nullptr;
};

// ---- script forms

TEST(ScriptForms, OnlyALayoutOfOneFormIsLoadedWithItsCallbacksAndSettersNeedALiveId) {
  FormWorld world;
  const struct {
    // Lua source text, not a file name: the quotes are part of it, which lets a row pass nil as
    // well.
    const char* file;
    bool loads;
  } loads[] = {{"'One.fcf'", true}, {"'Pair.fcf'", false}, {"'Bare.fcf'", false},
               {"'Missing.fcf'", false}, {"nil", false}, {"''", false}};
  // Set by the one row that loads, and used as the live id in the rest of the test.
  uint32_t one = 0;
  for (const auto& c : loads) {
    SCOPED_TRACE(c.file);
    const std::string r = world.Eval(std::string("return G.AxLuaLoadForm(") + c.file + ")");
    if (!c.loads) {
      EXPECT_EQ(r, "ok:0");
      continue;
    }
    ASSERT_NE(r, "ok:0");
    // The answer reads "ok:<id>", so dropping its first three characters leaves the number:
    // "ok:17" gives 17. The same step is used wherever a test needs a handle from Eval.
    one = uint32_t(std::stoul(r.substr(3)));
  }
  // A table is a type error raised by the binding, whereas nil, in the rows above, passes as a C
  // string argument and simply gives the id 0.
  EXPECT_EQ(world.Eval("return G.AxLuaLoadForm({})"),
            "err:Error in AxLuaLoadForm (arg 1), expected 'char const *' got 'table'");
  const ZQScriptFormRegistry::Entry* e = world.Entry(one);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->messageHandler + " " + e->reloadHandler + " " + e->releaseHandler, "One_OnMsg One_OnReload One_OnRelease");
  EXPECT_EQ(e->layoutFile, "One.fcf");

  const std::string id = std::to_string(one);
  // The rows run on one form and build on each other: each expectation holds the names left by the
  // rows before it. After 'M2' and 'R2' are set, a call with the id 0 or a nil name must still
  // show "M2 R2 X2", so the order can't be changed freely.
  const struct {
    std::string call;
    std::string expected;  // message reload release afterwards, or an error
  } setters[] = {
      {"G.AxSetFormMsgCallback(" + id + ", 'M2')", "M2 One_OnReload One_OnRelease"},
      {"G.AxSetFormReloadCallback(" + id + ", 'R2')", "M2 R2 One_OnRelease"},
      {"G.AxSetFormReleaseCallback(" + id + ", 'X2')", "M2 R2 X2"},
      {"G.AxSetFormMsgCallback(0, 'Zero')", "M2 R2 X2"},
      {"G.AxSetFormReloadCallback(" + id + ", nil)", "M2 R2 X2"},
      {"G.AxSetFormReleaseCallback(987654, 'Nobody')", "M2 R2 X2"},
      {"G.AxSetFormMsgCallback(-1, 'Neg')", "err:number must not be negative"},
      {"G.AxSetFormMsgCallback(" + id + ")", "err:Error in AxSetFormMsgCallback expected 2..2 args, got 1"},
      {"G.AxSetFormReloadCallback(" + id + ", true)",
       "err:Error in AxSetFormReloadCallback (arg 2), expected 'char const *' got 'boolean'"},
  };
  for (const auto& c : setters) {
    SCOPED_TRACE(c.call);
    const std::string r = world.Eval(c.call);
    // A setter returns nothing, which Eval reports as "ok:nil". Any other answer is an error text
    // and is compared as it stands, without a look at the entry.
    if (r != "ok:nil") {
      EXPECT_EQ(r, c.expected);
      continue;
    }
    e = world.Entry(one);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->messageHandler + " " + e->reloadHandler + " " + e->releaseHandler, c.expected);
  }

  // The id 0 unloads nothing, so the loaded form is still there afterwards. The trailing "return
  // 1" shows that the chunk ran to its end.
  EXPECT_EQ(world.Eval("G.AxLuaUnloadForm(0) return 1"), "ok:1");
  EXPECT_NE(world.Window(one), nullptr);
  EXPECT_EQ(world.Eval("G.AxLuaUnloadForm(" + id + ") return 1"), "ok:1");
  EXPECT_EQ(world.Window(one), nullptr);
  EXPECT_EQ(world.Entry(one), nullptr);
  EXPECT_EQ(world.Eval("G.AxSetFormMsgCallback(" + id + ", 'Late') return 1"), "ok:1") << "a gone form is nothing";
}

// A form's messages reach its handler; a handler that unloads its own form leaves no window and
// no entry behind, and the next message for the id reaches nobody.
TEST(ScriptForms, AHandlerThatUnloadsItsOwnFormLeavesNothingBehind) {
  FormWorld world;
  world.Lua("function One_OnMsg(m)\n"
            "  LuaRecorder.Record('msg', m.Msg, m.SrcWindowId == GameScript.AxGetWindow('OneFormSlot'))\n"
            "  if m.Msg == 401 then GameScript.AxLuaUnloadForm(m.SrcFormId) end\n"
            "  return 0\n"
            "end\n");
  const std::string r = world.Eval("return G.AxLuaLoadForm('One.fcf')");
  const uint32_t form = uint32_t(std::stoul(r.substr(3)));
  ASSERT_NE(form, 0u);
  GeWindow* slot = world.Named("OneFormSlot");
  ASSERT_NE(slot, nullptr);
  // The handle is taken while the window exists, because the pointer must not be used once the
  // handler has unloaded the form.
  const uint32_t slotHandle = slot->GetHandle();
  world.Send(201, form, slotHandle, 13);
  // The handler unloads the form while the layer is still dispatching this very message. The layer
  // therefore can't rely on the form or its registry entry after the handler returns.
  world.Send(401, form, slotHandle, 0);
  EXPECT_EQ(world.Window(form), nullptr);
  EXPECT_EQ(world.Window(slotHandle), nullptr);
  EXPECT_EQ(world.Entry(form), nullptr);
  // Sent to an id that is gone. The record below still has two lines, not three, which proves that
  // the handler was not looked up from a stale entry.
  world.Send(401, form, slotHandle, 0);
  EXPECT_EQ(world.Recorded("msg"), (Lines{"201 true", "401 true"}));
}

// Open, close and switch by id; the form's windows know their form; closing every closable form
// counts them; registering a window with a panel twice registers it once.
TEST(ScriptForms, FormsOpenCloseSwitchAndRegisterWithAPanelOnce) {
  FormWorld world;
  const uint32_t plain = uint32_t(std::stoul(world.Eval("return G.AxLuaLoadForm('Plain.fcf')").substr(3)));
  ASSERT_NE(plain, 0u);
  const std::string id = std::to_string(plain);
  GeWindow* keep = world.Named("PlainFormSlot");
  ASSERT_NE(keep, nullptr);
  EXPECT_FALSE(world.Shown(plain));
  world.Eval("G.AxOpenForm(" + id + ")");
  EXPECT_TRUE(world.Shown(plain));
  // Opening a form also gives it the keyboard focus; being visible would not be enough.
  EXPECT_EQ(world.ui->module->GetFocusHandle(), plain);
  world.Eval("G.AxCloseForm(" + id + ")");
  EXPECT_FALSE(world.Shown(plain));
  world.Eval("G.AxSwitchForm(" + id + ")");
  EXPECT_TRUE(world.Shown(plain));
  // Starting from a child's handle, the call answers the form that holds it. An unknown handle
  // gives 0.
  EXPECT_EQ(world.Eval("return G.GetFormId(" + std::to_string(keep->GetHandle()) + ")"), "ok:" + id);
  EXPECT_EQ(world.Eval("return G.GetFormId(987654)"), "ok:0");
  // The form lies at x:10 y:20, so the screen point 35,47 becomes 35 - 10 = 25 and 47 - 20 = 27
  // inside it.
  const std::string p = world.Eval("local p = G.AxScreenToWindow(" + id + ", GameScript.GePoint(35, 47)) return p.x .. ',' .. p.y");
  EXPECT_EQ(p, "ok:25,27");
  // Negative numbers are refused while the argument is converted to an unsigned handle. An unknown
  // handle or 0 gets through the conversion, and the call then does nothing.
  for (const char* wrong : {"G.AxOpenForm(-5)", "G.AxCloseForm(-5)"}) EXPECT_EQ(world.Eval(wrong), "err:number must not be negative");
  for (const char* nothing : {"G.AxOpenForm(987654)", "G.AxCloseForm(0)", "G.AxSwitchForm(987654)"})
    EXPECT_EQ(world.Eval(nothing), "ok:nil") << nothing;

  // The bag's main form is a panel form: it counts among the closable ones.
  world.Eval("G.AxSwitchForm(G.AGPT_GOODS, G.GUPSS_SHOW)");
  GeUIPanel* bag = world.main->GetPanel(AGPT_GOODS);
  ASSERT_NE(bag, nullptr);
  EXPECT_TRUE(bag->IsMainFormVisible());
  // The two are the plain form, left open by the switch above, and the bag's main form. The second
  // call below counts 0, so only forms that are open at the time are counted.
  EXPECT_EQ(world.Eval("return G.AxCloseAllNonstaticPanel()"), "ok:2");
  EXPECT_FALSE(bag->IsMainFormVisible());
  EXPECT_FALSE(world.Shown(plain));
  EXPECT_EQ(world.Eval("return G.AxCloseAllNonstaticPanel()"), "ok:0");

  const std::string owner = std::to_string(bag->GetMainForm());
  for (int i = 0; i < 2; ++i) world.Eval("G.AxRegisterForm(" + owner + ", " + id + ")");
  EXPECT_EQ(world.main->FindPanelByForm(plain), bag);
  // FindPanelByForm would answer the bag even if the form were listed twice, so the bag's own list
  // is counted to show that the second registration added nothing.
  size_t times = 0;
  for (uint32_t f : bag->GetForms()) times += f == plain;
  EXPECT_EQ(times, 1u);
  world.Eval("G.AxRegisterForm(987654, " + std::to_string(keep->GetHandle()) + ")");
  EXPECT_EQ(world.main->FindPanelByForm(keep->GetHandle()), nullptr) << "no panel owns the first window";
}

// ---- message boxes

TEST(ScriptBoxes, BoxesAnswerByKindKeyAndCloseAndGiveTheFocusBack) {
  FormWorld world;
  // Gets the focus before each box opens, so that the test can tell whether closing the box hands
  // the focus back to the window that had it.
  GeWindow* before = world.Named("TPlayerFormSlot");
  ASSERT_NE(before, nullptr);
  constexpr uint32_t kEnter = 13, kEscape = 27;
  // Each row opens a box, ends it in one way and lists what that must produce. Escape answers 1 on
  // a box with just the yes button but 2 on a yes-no box, and closing with true gives the same
  // answer as Escape. Closing without the flag gives neither an answer nor an event, and a box
  // without buttons has no answer even when closed with true. An empty event name posts the answer
  // but fires nothing.
  const struct {
    const char* open;
    int32_t kind;
    const char* act;  // "key", "close" (AxCloseMessageBox(h, true)), "drop" (AxCloseMessageBox(h))
    uint32_t key;
    Lines answers;  // "answer value"
    Lines events;
  } cases[] = {
      {"G.AxShowMessageBox('hi')", MBT_YES, "key", kEscape, {"1 0"}, {}},
      {"G.AxShowMessageBox('hi', 3)", MBT_YESNO, "key", kEnter, {"1 0"}, {}},
      {"G.AxShowMessageBox('hi', 3, 77)", MBT_YESNO, "key", kEscape, {"2 77"}, {}},
      {"G.AxShowMessageBox('hi', 2, 5, 'OnAsked')", MBT_NO, "key", kEnter, {"2 5"}, {"OnAsked 2"}},
      {"G.AxShowMessageBox('hi', 1, 9, 'OnAsked')", MBT_YES, "close", 0, {"1 9"}, {"OnAsked 1"}},
      {"G.AxShowMessageBox('hi', 3, 9, '')", MBT_YESNO, "close", 0, {"2 9"}, {}},
      {"G.AxShowMessageBox('hi', 3, 9, 'OnAsked')", MBT_YESNO, "drop", 0, {}, {}},
      {"G.AxShowMessageBox('hi', 0)", MBT_NONE, "close", 0, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.open);
    // Focus, posted answers and recorded calls are reset for each row, so nothing from the
    // previous box can satisfy or spoil this one.
    world.ui->module->SetFocusWindow(before->GetHandle());
    world.TakeAnswers();
    world.scripts.Recorder().Clear();
    const std::string r = world.Eval(std::string("return ") + c.open);
    const uint32_t box = uint32_t(std::stoul(r.substr(3)));
    ASSERT_NE(box, 0u) << r;
    const std::string h = std::to_string(box);
    EXPECT_EQ(world.ui->module->GetFocusHandle(), box);
    GeWindow* w = world.Window(box);
    ASSERT_NE(w, nullptr);
    // The yes and no kinds share the one-button group and differ in which of its buttons is shown.
    // The yes-no kind uses the second group, and kind 0 shows no group at all.
    const bool one = c.kind == MBT_YES || c.kind == MBT_NO;
    EXPECT_EQ(w->FindChild("MessageBox_BN01")->IsVisible(false), one);
    EXPECT_EQ(w->FindChild("MessageBox_BN_OK_01")->IsVisible(false), c.kind == MBT_YES);
    EXPECT_EQ(w->FindChild("MessageBox_BN_Cancel_01")->IsVisible(false), c.kind == MBT_NO);
    EXPECT_EQ(w->FindChild("MessageBox_BN02")->IsVisible(false), c.kind == MBT_YESNO);
    EXPECT_EQ(w->FindChild("MessageBox_Form_BN")->IsVisible(false), c.kind != MBT_NONE);
    if (std::string(c.act) == "key") world.Send(201, box, box, c.key);
    else if (std::string(c.act) == "close") EXPECT_EQ(world.Eval("G.AxCloseMessageBox(" + h + ", true)"), "ok:nil");
    else EXPECT_EQ(world.Eval("G.AxCloseMessageBox(" + h + ")"), "ok:nil");
    Lines answers;
    for (const std::string& a : world.TakeAnswers()) {
      // Cuts out the middle field. "2 1234 77" has its spaces at 1 and 6, so the part between
      // them, "1234", must be the box handle, and the rest joins to "2 77". This lets the table
      // leave out handles, which differ from run to run.
      const size_t s1 = a.find(' '), s2 = a.rfind(' ');
      EXPECT_EQ(a.substr(s1 + 1, s2 - s1 - 1), h) << "the box handle rides in wParam";
      answers.push_back(a.substr(0, s1) + a.substr(s2));
    }
    EXPECT_EQ(answers, c.answers);
    Lines events;
    for (const std::string& e : world.Recorded("FireEvent")) {
      // The event arrives as name, box and answer, for example "OnAsked 1234 2". The spaces on
      // both sides of the handle keep a longer number that merely contains it from matching.
      EXPECT_NE(e.find(" " + h + " "), std::string::npos) << e;
      events.push_back(e.substr(0, e.find(' ')) + e.substr(e.rfind(' ')));
    }
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(world.Window(box), nullptr) << "the box is gone";
    EXPECT_EQ(world.main->FindPanelByForm(box), nullptr);
    EXPECT_EQ(world.ui->module->GetFocusHandle(), before->GetHandle()) << "the focus came back";
    // The handle is already stale here. A second close must neither raise an error nor post a
    // second answer.
    EXPECT_EQ(world.Eval("G.AxCloseMessageBox(" + h + ", true)"), "ok:nil") << "a closed box is nothing";
    EXPECT_TRUE(world.TakeAnswers().empty());
  }
  // Kinds above 3 (negative ones too) and nil texts open nothing.
  const size_t panels = world.main->GetPanelCount();
  for (const char* none : {"G.AxShowMessageBox('hi', 4)", "G.AxShowMessageBox('hi', -1)", "G.AxShowMessageBox(nil)",
                           "G.AxShowMessageBox(nil, 1, 0, 'OnAsked')"})
    EXPECT_EQ(world.Eval(std::string("return ") + none), "ok:0") << none;
  // Checks that the refused calls left no panel behind, which the returned 0 alone would not show.
  EXPECT_EQ(world.main->GetPanelCount(), panels);
  EXPECT_EQ(world.Eval("G.AxCloseMessageBox(987654, true) return 1"), "ok:1");
  EXPECT_EQ(world.Eval("G.AxCloseMessageBox(-1)"), "err:number must not be negative");
  // Five arguments are more than the longest overload takes, so the binder lists the prototypes.
  // They come longest first, and the compared text depends on that order.
  const std::string wrong = world.Eval("G.AxShowMessageBox(1, 2, 3, 4, 5)");
  EXPECT_EQ(wrong,
            "err:Wrong arguments for overloaded function 'AxShowMessageBox'\n  Possible C/C++ prototypes are:\n"
            "    AxShowMessageBox(char const *,int,unsigned long,char const *)\n"
            "    AxShowMessageBox(char const *,int,unsigned long)\n    AxShowMessageBox(char const *,int)\n"
            "    AxShowMessageBox(char const *)\n");
  EXPECT_EQ(world.Eval("G.AxCloseMessageBox('x', 'y', 'z')"),
            "err:Wrong arguments for overloaded function 'AxCloseMessageBox'\n  Possible C/C++ prototypes are:\n"
            "    AxCloseMessageBox(unsigned long,bool)\n    AxCloseMessageBox(unsigned long)\n");
}

// A 10 KB text, clicks on the named buttons and a handler of the answer that closes the box again.
TEST(ScriptBoxes, ButtonsAnswerAndAHandlerClosingItsBoxLeavesNoWindow) {
  FormWorld world;
  // 10 * 1024 is the 10240 that the script passes to string.rep below; the two must stay equal for
  // the text comparison.
  const std::string big(10 * 1024, 'a');
  // The close button has no answer of its own: it gives 1 on a yes box and 2 on a no box, like the
  // only button there.
  const struct {
    int32_t kind;
    const char* button;
    const char* answer;
  } clicks[] = {{3, "MessageBox_BN_OK_02", "1"}, {3, "MessageBox_BN_Cancel_02", "2"}, {1, "MessageBox_BN_Close", "1"},
                {2, "MessageBox_BN_Close", "2"}, {1, "MessageBox_BN_OK_01", "1"}};
  for (const auto& c : clicks) {
    SCOPED_TRACE(c.button);
    world.scripts.Recorder().Clear();
    // The handler asks for the close with true, which would answer again if the box were still
    // open to answers. Exactly one recorded event shows that the nested close is ignored. The
    // handle is left out of the record so that the expected line is fixed.
    world.Lua("function FireEvent(e, box, answer) LuaRecorder.Record('FireEvent', e, answer)\n"
              "  GameScript.AxCloseMessageBox(box, true) end\n");
    const std::string r = world.Eval("return G.AxShowMessageBox(string.rep('a', 10240), " + std::to_string(c.kind) +
                                     ", 0, 'Done')");
    const uint32_t box = uint32_t(std::stoul(r.substr(3)));
    ASSERT_NE(box, 0u);
    const auto* panel = dynamic_cast<ZQUIPanelMsgBox*>(world.main->FindPanelByForm(box));
    ASSERT_NE(panel, nullptr);
    // Compared on the panel, so a text cut to a fixed buffer on its way from Lua would show up.
    EXPECT_EQ(panel->GetText(), big);
    GeWindow* button = world.Window(box)->FindChild(c.button);
    ASSERT_NE(button, nullptr);
    world.Send(401, box, button->GetHandle(), 0);
    EXPECT_EQ(world.Recorded("FireEvent"), (Lines{std::string("Done ") + c.answer}));
    EXPECT_EQ(world.Window(box), nullptr);
    EXPECT_EQ(world.main->FindPanelByForm(box), nullptr);
  }
}

// Closing a box from outside a message while its answer's handler closes it again: the box answers
// once and ends once. A box whose form took the handle of a destroyed panel form: closing it ends
// the box only, and the panel that form belonged to lives on.
TEST(ScriptBoxes, AClosedBoxEndsOnceAndOnlyItself) {
  FormWorld world;
  world.Lua("function FireEvent(e, box, answer) LuaRecorder.Record('FireEvent', e, answer)\n"
            "  GameScript.AxCloseMessageBox(box, true) end\n");
  const std::string r = world.Eval("return G.AxShowMessageBox('again', 1, 0, 'Done')");
  const std::string h = r.substr(3);
  ASSERT_NE(h, "0");
  // Empties the pump first, so the count of one further down covers the close of this box and
  // nothing posted earlier.
  world.TakeAnswers();
  // This time the close comes from a script call and not from a dispatched message, so the nested
  // close runs inside the outer one with no message in progress.
  EXPECT_EQ(world.Eval("G.AxCloseMessageBox(" + h + ", true)"), "ok:nil");
  EXPECT_EQ(world.Recorded("FireEvent"), (Lines{"Done 1"}));
  EXPECT_EQ(world.TakeAnswers().size(), 1u);
  EXPECT_EQ(world.Window(uint32_t(std::stoul(h))), nullptr);

  // The closing handler is replaced by an empty one, so the second half of the test ends boxes
  // only through its own calls.
  world.Lua("function FireEvent() end");
  GeUIPanel* player = world.main->GetPanel(AGPT_PLAYER);
  ASSERT_NE(player, nullptr);
  // Remembered before the window is destroyed, as this is the number that a later box has to
  // receive.
  const uint32_t form = player->GetMainForm();
  EXPECT_EQ(world.Eval("G.AxDestroyWindow(" + std::to_string(form) + ")"), "ok:nil");
  // Boxes are opened (and dropped) until one takes the freed handle.
  uint32_t box = 0;
  // The previous box is dropped before the next opens, so that handles keep being freed. Forty
  // tries bound the loop, and the assertion after it fails the test if none of them got the
  // handle, since the rest would then prove nothing.
  for (int i = 0; i < 40 && box != form; ++i) {
    if (box) world.Eval("G.AxCloseMessageBox(" + std::to_string(box) + ")");
    box = uint32_t(std::stoul(world.Eval("return G.AxShowMessageBox('reused', 1)").substr(3)));
  }
  ASSERT_EQ(box, form);
  // The player panel may still remember this number as its main form. A close that searched for
  // the panel by handle alone could end the player panel in place of the box.
  EXPECT_EQ(world.Eval("G.AxCloseMessageBox(" + std::to_string(box) + ", true)"), "ok:nil");
  EXPECT_EQ(world.Window(box), nullptr);
  EXPECT_EQ(world.main->FindPanelByForm(box), nullptr);
  // Asks the layer whether it still holds the pointer, without using the object behind it, so the
  // check works even if the panel had been deleted.
  EXPECT_TRUE(world.main->HoldsPanel(player)) << "the panel of the destroyed form stays";
  EXPECT_EQ(world.main->GetPanel(AGPT_PLAYER), player);
  // The panel has lost its form, yet showing it must be harmless to the script: the chunk still
  // reaches its return.
  EXPECT_EQ(world.Eval("G.AxSetGamePanelVisible(" + std::to_string(AGPT_PLAYER) + ", 1) return 1"), "ok:1");
}

// ---- panels, flashing, the clipboard

TEST(ScriptPanels, PanelsSwitchBehindTheirChecksAndButtonsFlash) {
  FormWorld world;
  GeUIPanel* player = world.main->GetPanel(AGPT_PLAYER);
  ASSERT_NE(player, nullptr);
  world.Eval("G.AxSwitchPlayerAttrPanel()");
  EXPECT_TRUE(player->IsMainFormVisible());
  world.Eval("G.AxSwitchPlayerAttrPanel()");
  EXPECT_FALSE(player->IsMainFormVisible());
  world.Eval("G.AxShowPlayerAttrPanel()");
  EXPECT_TRUE(player->IsMainFormVisible());
  world.Eval("G.AxShowPlayerAttrPanel()");
  EXPECT_TRUE(player->IsMainFormVisible()) << "showing does not toggle";
  // A child inside the player's form, so the panel checks have to work from any window of a form
  // and not just from the form's own handle.
  const std::string slot = std::to_string(world.Named("TPlayerFormSlot")->GetHandle());
  EXPECT_EQ(world.Eval("return G.IsPlayerPanel(" + slot + ")"), "ok:true");
  EXPECT_EQ(world.Eval("return G.IsGoodsPanel(" + slot + ")"), "ok:false");
  // Here -1 is answered with false, unlike AxOpenForm and AxCloseForm, which raise an error for
  // negative numbers.
  EXPECT_EQ(world.Eval("return G.IsPlayerPanel(-1)"), "ok:false");

  // The checked panels: nothing while "CheckUseableInGTS" refuses.
  for (bool useable : {false, true}) {
    SCOPED_TRACE(useable);
    world.scripts.Recorder().Clear();
    world.Lua(useable ? "Useable = true" : "Useable = false");
    world.Eval("G.AxShowMallPanel() G.AxShowBossIndicatorPanel()");
    // The check is asked in both rounds, with one key a panel. What differs is whether the switch
    // functions are called after it.
    EXPECT_EQ(world.Recorded("CheckUseableInGTS"), (Lines{"MALL", "BOSSINDICATOR"}));
    EXPECT_EQ(world.Recorded("AxMallMainFormSwitch").size(), useable ? 1u : 0u);
    EXPECT_EQ(world.Recorded("SwitchScriptPanel"), useable ? Lines{"AxBossIndicatorPanel 0"} : Lines{});
  }
  // The system panel is the to-do list's exit page, in the world only.
  world.scripts.Recorder().Clear();
  world.Eval("G.AxShowSystemPanel()");
  EXPECT_TRUE(world.Recorded("SwitchScriptPanel").empty());
  {
    // Lives for this one call. The recorder is not cleared in between, so the single line expected
    // below also shows that the earlier call, made without a list, added nothing.
    ToDoWorld inWorld;
    world.Eval("G.AxShowSystemPanel()");
  }
  EXPECT_EQ(world.Recorded("SwitchScriptPanel"), (Lines{"ToDoListExit 0"}));

  // Skill slots out of the bar, and calls without the skill panel, do nothing.
  for (const char* call : {"G.AxTroggleShortcut(30, false)", "G.AxTroggleShortcut(-1, true)", "G.AxTroggleShortcut(0, false)"})
    EXPECT_EQ(world.Eval(call), "ok:nil") << call;
  EXPECT_EQ(world.Eval("G.AxTroggleShortcut(0, 1)"),
            "err:Error in AxTroggleShortcut (arg 2), expected 'bool' got 'number'");

  // Flashing: a button by handle or by name; forms, other windows and nil names are left alone.
  auto* button = static_cast<FlashButton*>(world.ui->module->CreateAndRegisterWindow("FlashButton", "FlashMe", ""));
  ASSERT_NE(button, nullptr);
  world.ui->module->GetRootWindow()->AddChild(button);
  const std::string b = std::to_string(button->GetHandle());
  // Gives "-" when the window doesn't have the property, which keeps a missing property apart from
  // an empty value.
  const auto interval = [&](GeWindow* w) {
    std::string v;
    return w->GetProperty("FlashInterval", v) ? v : std::string("-");
  };
  // Each state is set by handle and then by name, so the button's list holds two texts for on and
  // then two for off. The nil name that follows must add no fifth one.
  for (const char* call : {"true)", "false)"}) {
    world.Eval("G.LuaAxSetButtonFlashState(" + b + ", " + call);
    world.Eval(std::string("G.LuaAxSetButtonFlashState('FlashMe', ") + call);
  }
  world.Eval("G.LuaAxSetButtonFlashState(nil, true)");
  EXPECT_EQ(button->texts, (Lines{"0.300000", "0.300000", "0.000000", "0.000000"}));
  GeWindow* form = world.Window(world.main->GetPanel(AGPT_GOODS)->GetMainForm());
  // The form is compared with its own earlier value, so the test doesn't depend on whether a form
  // has this property.
  const std::string before = interval(form);
  world.Eval("G.LuaAxSetButtonFlashState(" + std::to_string(form->GetHandle()) + ", true)");
  world.Eval("G.LuaAxSetButtonFlashState(" + slot + ", true)");
  EXPECT_EQ(interval(form), before);
  EXPECT_EQ(interval(world.Named("TPlayerFormSlot")), "-");
  // The overload messages list the prototypes in their declared order.
  EXPECT_EQ(world.Eval("G.LuaAxSetButtonFlashState(" + b + ", 1)"),
            "err:Wrong arguments for overloaded function 'LuaAxSetButtonFlashState'\n  Possible C/C++ prototypes are:\n"
            "    LuaAxSetButtonFlashState(char const *,bool)\n    LuaAxSetButtonFlashState(unsigned int,bool)\n");
  // One overload takes a panel type with a state and the other a form handle. Two strings fit
  // neither, so both prototypes are listed.
  EXPECT_EQ(world.Eval("G.AxSwitchForm('x', 'y')"),
            "err:Wrong arguments for overloaded function 'AxSwitchForm'\n  Possible C/C++ prototypes are:\n"
            "    AxSwitchForm(AxGmPanelType,GeUIPanelStateSwitch)\n    AxSwitchForm(DWORD)\n");
}

// The to-do list's number functions answer their defaults outside the world and the list's values
// in it.
TEST(ScriptPanels, TheToDoNumbersAnswerTheListInTheWorldOnly) {
  FormWorld world;
  const char* const calls[] = {"return G.AxGetToDoActiveValue()", "return G.AxGetToDoUndrawCount(1)",
                               "return G.AxIsToDoUndrawCountValid(0)", "return G.AxIsToDoUndrawCountValid(-1)"};
  // Two answers don't change in the world: the undraw count asked for 1 stays -1, and the index -1
  // is never valid. Only the active value and the validity of index 0 move.
  const Lines outside = {"ok:0", "ok:-1", "ok:false", "ok:false"}, inside = {"ok:42", "ok:-1", "ok:true", "ok:false"};
  for (size_t i = 0; i < std::size(calls); ++i) EXPECT_EQ(world.Eval(calls[i]), outside[i]) << calls[i];
  ToDoWorld inWorld;
  world.Eval("G.SetToDoActiveValue(42) G.AxToDoActiveValueDraw(1) G.AxTodoListNotifyActivityChange(3)");
  for (size_t i = 0; i < std::size(calls); ++i) EXPECT_EQ(world.Eval(calls[i]), inside[i]) << calls[i];
  // Three functions were called but one event is expected: setting the value to 42 announces it,
  // and the draw and the activity notice fire nothing here.
  EXPECT_EQ(world.Recorded("FireEvent"), (Lines{"ToDoActiveValueChanged 42 0 0"}));
}

TEST(ScriptPanels, TheClipboardTakesTheTextAndNilLeavesIt) {
  FormWorld world;
  const std::string gbk = "\xC4\xAB\xB4\xA8";  // 墨川
  // The rows share one clipboard and run in order. The nil row expects the text of the row before
  // it, while an empty string does replace the content.
  const struct {
    std::string call;
    std::string expected;
  } cases[] = {
      {"G.AxSetClipboardText('" + gbk + " 1')", gbk + " 1"},
      {"G.AxSetClipboardText(nil)", gbk + " 1"},
      {"G.AxSetClipboardText('')", ""},
      {"G.AxSetClipboardText(string.rep('x', 10240))", std::string(10240, 'x')},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(world.Eval(c.call), "ok:nil") << c.call;
    EXPECT_EQ(pt::ClipboardText(), c.expected) << c.call;
  }
  // Each call has to close the clipboard it opened, the nil one included; a count above zero would
  // mean that it was left open.
  EXPECT_EQ(pt::ClipboardOpenCount(), 0) << "the clipboard is closed again";
}

// Every function of the set is bound under its name and answers a call with far too many
// arguments with the binder's count or overload message, never a crash.
TEST(ScriptPanels, EveryFormPanelAndBoxFunctionIsBoundAndChecksItsArguments) {
  FormWorld world;
  const char* overloaded[] = {"AxSwitchForm", "LuaAxSetButtonFlashState", "AxShowMessageBox", "AxCloseMessageBox"};
  const char* names[] = {
      "AxLuaLoadForm", "AxLuaUnloadForm", "AxSetFormMsgCallback", "AxSetFormReloadCallback", "AxSetFormReleaseCallback",
      "AxRegisterForm", "AxOpenForm", "AxCloseForm", "AxCloseAllNonstaticPanel", "AxUIReloadLayer", "GetFormId",
      "IsGoodsPanel", "IsPlayerPanel", "AxScreenToWindow", "ReloadTipsLayout", "AxSetClipboardText",
      "AxSwitchQuestTracePanel", "AxSwitchQuestTraceVisible", "AxSwitchInstancePanel", "AxShowMapPage",
      "AxShowPlayerAttrPanel", "AxSwitchPlayerAttrPanel", "AxSwitchMountPage", "AxSwitchTitlePage",
      "AxSwitchPrestigePage", "AxShowTeamPanel", "AxShowRelationPanel", "AxShowSocialityPanel", "AxShowMailPanel",
      "AxShowMallPanel", "AxShowBossIndicatorPanel", "AxShowSystemPanel", "AxShowPassportPanel", "AxTroggleShortcut",
      "AxSetGoodsState", "AxSetGoodState"};
  // 4 overloaded and 36 plain names. The fixed total makes the test fail if a name is dropped from
  // either list by accident.
  EXPECT_EQ(std::size(overloaded) + std::size(names), 40u);
  for (const char* name : overloaded) {
    // Seven arguments are more than any of these functions takes, so the call is refused before
    // the function runs, and none of them can change the world here.
    const std::string r = world.Eval(std::string("return G.") + name + "(1, 2, 3, 4, 5, 6, 7)");
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. The list of prototypes after the prefix is not compared.
    EXPECT_EQ(r.rfind(std::string("err:Wrong arguments for overloaded function '") + name + "'", 0), 0u) << r;
  }
  for (const char* name : names) {
    const std::string r = world.Eval(std::string("return G.") + name + "(1, 2, 3, 4, 5, 6, 7)");
    EXPECT_EQ(r.rfind(std::string("err:Error in ") + name + " expected ", 0), 0u) << r;
  }
  // The type texts of the item functions.
  EXPECT_EQ(world.Eval("G.AxSetGoodsState(1, true)"),
            "err:Error in AxSetGoodsState (arg 1), expected 'vector< client_id_type > const &' got 'number'");
  EXPECT_EQ(world.Eval("G.AxSetGoodState('x', true)"),
            "err:Error in AxSetGoodState (arg 1), expected 'client_id_type' got 'string'");
  EXPECT_EQ(world.Eval("G.AxShowMapPage(1, 'x')"), "err:Error in AxShowMapPage (arg 2), expected 'bool' got 'string'");
  EXPECT_EQ(world.Eval("G.AxScreenToWindow(1, 2)"),
            "err:Error in AxScreenToWindow (arg 2), expected 'GePoint' got 'number'");
  // The first call is accepted and the second raises the error. An item id is converted as an
  // unsigned number, like the form handles.
  EXPECT_EQ(world.Eval("G.AxSetGoodState(12345, true) G.AxSetGoodState(-1, true)"), "err:number must not be negative");
}

// The actor canvases by window name: made hidden, replaced by name, shown once the window is,
// filled by the overload their arguments fit, and nothing (false, 0) for a name without a canvas.
TEST(ScriptPanels, ActorCanvasesAreMadeFilledAndTurnedByWindowName) {
  // The screen module is made before the world and destroyed after the inner block ends, so that
  // the canvases are gone before the module is.
  GeScreenModuleImpl::Instance();
  {
    FormWorld world;
    // ModelWin is visible by its own property but sits in a form that starts hidden. That
    // separates the canvas's own switch from the visibility of the window it draws in.
    FormWorld::Put("Canvas.fcf", Form("CanvasForm", "\tTestWidget ModelWin\n\t{\n\t\tProperty Visible = true\n\t}\n"
                                                    "\tTestWidget HorseWin\n\t{\n\t}\n"));
    const std::string form = world.Eval("return G.AxLuaLoadForm('Canvas.fcf')").substr(3);
    AxAvatarCanvasManager* canvases = ZQUIManager::GetAvatarCanvasManager();
    ASSERT_NE(canvases, nullptr);
    // The second call reuses the first one's name and adds an animation number, so the canvas
    // found later must report 3. The third passes false as its last argument, which makes the
    // model kind of canvas instead of the player kind, and its nil texts are accepted.
    EXPECT_EQ(world.Eval("G.AxActorCanvasCreate('ModelWin', '', '', '', '', 0) "
                         "G.AxActorCanvasCreate('ModelWin', '', '', '', '', 0, 3) "
                         "G.AxActorCanvasCreate('HorseWin', nil, nil, nil, nil, 0, 0, false) return 1"),
              "ok:1");
    EXPECT_EQ(canvases->GetCount(), 2u) << "one canvas per window name";
    ASSERT_NE(dynamic_cast<AxPlayerAvatarCanvas*>(canvases->Find("ModelWin")), nullptr);
    EXPECT_EQ(canvases->Find("ModelWin")->GetAnimation(), 3);
    ASSERT_NE(dynamic_cast<AxAppAvatarCanvas*>(canvases->Find("HorseWin")), nullptr);

    EXPECT_EQ(world.Eval("return G.AxActorCanvasGetVisible('ModelWin')"), "ok:false") << "made hidden";
    world.Eval("G.AxActorCanvasSetVisible('ModelWin', true)");
    EXPECT_EQ(world.Eval("return G.AxActorCanvasGetVisible('ModelWin')"), "ok:false") << "its form is closed";
    world.Eval("G.AxOpenForm(" + form + ")");
    // Nothing was set on the canvas since the last check; opening the form alone turned the answer
    // to true, because the earlier request to show it was kept.
    EXPECT_EQ(world.Eval("return G.AxActorCanvasGetVisible('ModelWin')"), "ok:true");

    world.Eval("G.AxActorCanvasSetDistance('ModelWin', 450) G.AxActorCanvasSetHeight('ModelWin', 90) "
               "G.AxActorCanvasSetCameraPitch('ModelWin', 180) G.AxActorCanvasTurnLeft('ModelWin', true) "
               "G.AxActorCanvasTurnRight('ModelWin', false) G.AxActorCanvasSetShowShadow('ModelWin', true)");
    EXPECT_EQ(canvases->Find("ModelWin")->GetDistance(), 450);
    EXPECT_EQ(canvases->Find("ModelWin")->GetHeight(), 90);
    // The script passes degrees and the canvas keeps radians, so 180 becomes pi.
    EXPECT_FLOAT_EQ(canvases->Find("ModelWin")->GetPitch(), kCanvasPi);

    // Two numbers fill a model canvas at its own rotation; a part change is the player canvas's.
    world.Eval("G.AxActorCanvasInit('HorseWin', 12, 200)");
    EXPECT_EQ(static_cast<AxAppAvatarCanvas*>(canvases->Find("HorseWin"))->GetAppearanceId(), 12u);
    world.Eval("G.AxActorCanvasInit('HorseWin', 13, 200, 45)");
    EXPECT_EQ(static_cast<AxAppAvatarCanvas*>(canvases->Find("HorseWin"))->GetAppearanceId(), 13u);
    // HorseWin holds a model canvas, so a call meant for the player canvas answers false and
    // raises no error.
    EXPECT_EQ(world.Eval("return G.AxActorCanvasChangePart('HorseWin', 1)"), "ok:false");
    EXPECT_EQ(world.Eval("return G.AxActorCanvasChangeHorse('HorseWin', 0)"), "ok:false");

    // Wrong arguments are refused by the wrapper rules.
    EXPECT_EQ(world.Eval("G.AxActorCanvasInit('ModelWin', 5)").rfind("err:Wrong arguments for overloaded function "
                                                                     "'AxActorCanvasInit'\n  Possible C/C++ prototypes are:\n"
                                                                     "    AxActorCanvasInit(char const *,AxIdType)\n",
                                                                     0),
              0u);
    // Eight arguments match the longest form in number, but the last one must be a boolean. The
    // number 1 is not taken for true.
    EXPECT_EQ(world.Eval("G.AxActorCanvasCreate('ModelWin', '', '', '', '', 0, 0, 1)")
                  .rfind("err:Wrong arguments for overloaded function 'AxActorCanvasCreate'", 0),
              0u);
    EXPECT_NE(world.Eval("G.AxActorCanvasSetVisible('ModelWin', 1)").find("expected 'bool'"), std::string::npos);

    // Destroyed, and a name without a canvas: nothing, false and 0.
    world.Eval("G.AxActorCanvasDestroy('ModelWin') G.AxActorCanvasDestroy('ModelWin') G.AxActorCanvasDestroy(nil)");
    // Two canvases less the one destroyed leaves HorseWin's. Destroying the same name again, or
    // nil, removes nothing more.
    EXPECT_EQ(canvases->GetCount(), 1u);
    // Eval reports just the first of the three results. The other two calls are there to run on a
    // name without a canvas and must not raise an error, as that would change the answer.
    EXPECT_EQ(world.Eval("G.AxActorCanvasReset('ModelWin') G.AxActorCanvasSetVisible('ModelWin', true) "
                         "return G.AxActorCanvasGetVisible('ModelWin'), G.AxActorCanvasGetRotate('ModelWin'), "
                         "G.AxActorCanvasChangePart('ModelWin', 1)"),
              "ok:false");
    EXPECT_EQ(world.Eval("return G.AxActorCanvasGetRotate(nil)"), "ok:0");

    // A window the interface lacks: the data box names it.
    pt::ClearMessageBoxes();
    // The list of message boxes was cleared just before, so the single box expected below comes
    // from this call. Its caption carries the window name that could not be found.
    world.Eval("G.AxActorCanvasCreate('NoSuchWin', '', '', '', '', 0)");
    ASSERT_EQ(pt::MessageBoxes().size(), 1u);
    EXPECT_EQ(pt::MessageBoxes()[0].text, "载入数据失败，游戏数据文件不完整。");
    EXPECT_EQ(pt::MessageBoxes()[0].caption, "NoSuchWin");
  }
  GeScreenModuleImpl::DestroyInstance();
}

}  // namespace gamescript_form_box_test
