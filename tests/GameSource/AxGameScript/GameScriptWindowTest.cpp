// The window functions as scripts call them: lookup by name and form group, namesakes, clones,
// the tree, the force-hide proxy, messages sent and posted, texts, properties and rectangles.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxWindowCoreFunctions.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/modules/GeScriptModule.h"
#include "tests/support/EffectSceneSupport.h"
#include "tests/support/LuaRecorder.h"
#include "tests/support/MemoryFileSource.h"
#include "tests/support/UITestSupport.h"
#include "ui/framework/GeRootWindow.h"
#include "ui/framework/GeUICursor.h"
#include "ui/framework/GeContainer.h"
#include "ui/widgets/GeBuffGegion.h"
#include "ui/widgets/GeGoodsButton.h"
#include "ui/widgets/GeProgress.h"
#include "ui/widgets/GeRadioButton.h"
#include "ui/framework/GeSizableLocator.h"
#include "ui/hypertext/GeUIRichEditbox.h"
#include "ui/hypertext/GuiHypertextFactories.h"
#include "ui/widgets/GeUIEffectPlayer.h"
#include "ui/widgets/GeWidgetFactories.h"

namespace {

// Keeps every record it is handed.
class MsgWidget : public GeWindow {
public:
  // The name goes straight to GeWindow, so the tests find this widget through the same name lookup
  // as the other windows.
  explicit MsgWidget(const char* name) : GeWindow(name) {}
  // Returning true reports the message as taken. The send cases expect 1 from AxSendUIMessage for
  // this receiver and 0 for a handle that belongs to no window.
  bool OnCommand(const GeUIMSG& msg) override {
    Seen().push_back(msg);
    return true;
  }
  // One list serves all widgets of this type and outlives each test, because it is a
  // function-local static. It has to be cleared before a case that counts entries or reads entry
  // 0.
  static std::vector<GeUIMSG>& Seen() {
    static std::vector<GeUIMSG> seen;
    return seen;
  }
};

// Installed as the module's message handler where posts are delivered, so the only trace of a
// delivery is what MsgWidget itself records.
int32_t IgnoreMessage(const GeUIMSG&) { return 0; }

// Runs script chunks against a live interface module. Tests build windows in C++, call the
// exported functions through Eval, then compare the returned text or look at the window directly.
// The Lua state is shared by all Eval calls of one test, so globals set in one chunk are seen by
// the next.
class ScriptWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The booter script is in the memory file source before Init runs. A failed Init ends SetUp,
    // and gtest then skips the test body but still runs TearDown, where resetting the empty
    // pointers does nothing.
    MemoryFileSource::Mounted()->Put("GameBooter.lua", LuaRecorder::Source());
    ASSERT_TRUE(GeScriptModuleLuaImpl::Instance()->Init(nullptr));
    L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
    AxScriptsManager::Instance();
    luaopen_GameScript(L);
    // Drops whatever opening the library left on the stack, so the recorder and the first Eval
    // start from an empty one.
    lua_settop(L, 0);
    recorder = std::make_unique<LuaRecorder>(L);
    ui = std::make_unique<uitest::UIModuleScope>();
    ui->module->CreateRootWindow();
    // Windows are made by type name, so the factories must be registered before the first Make or
    // AxCreateWindow. An unknown type name gives no window.
    RegisterWidgetFactories(ui->module->GetFactoryRegistry());
    uitest::RegisterTestType<MsgWidget>(ui->module->GetFactoryRegistry(), "MsgWidget");
    MsgWidget::Seen().clear();
  }
  // Undoes SetUp from the inside out: the windows and the recorder, which was handed L, go while
  // the script module that L came from still exists. The file source and the cache are emptied
  // last, so that no file of one test reaches the next.
  void TearDown() override {
    ui.reset();
    recorder.reset();
    GeScriptModuleLuaImpl::DestroyInstance();
    MemoryFileSource::Mounted()->Clear();
    GeFileSystem::Instance()->ClearCache();
  }

  // "ok:<tostring of the first result>" or "err:<message>"; GameScript is G.
  std::string Eval(const std::string& code) {
    // The local G lives only inside this chunk. A Lua function defined in a chunk may still use G
    // later, because it keeps it as an upvalue.
    const std::string chunk = "local G = GameScript\n" + code;
    const int top = lua_gettop(L);
    std::string out;
    // A load error and a run error both leave one value on top, so they share a branch, and the
    // short circuit keeps a chunk that failed to load from being run. Asking pcall for exactly one
    // result turns a chunk without a return into nil, which is why plain calls are expected to
    // give "ok:nil".
    if (luaL_loadbuffer(L, chunk.data(), chunk.size(), "=test") != 0 || lua_pcall(L, 0, 1, 0) != 0) {
      // lua_tostring gives null when the error value is neither a string nor a number, for example
      // a table. The "?" keeps the std::string from being built from null.
      const char* e = lua_tostring(L, -1);
      out = std::string("err:") + (e ? e : "?");
    } else {
      // With tostring pushed, the chunk's result sits at index -2 and is copied as the argument.
      // Going through Lua's tostring lets nil and booleans be compared as text too, where
      // lua_tostring alone would give null.
      lua_getglobal(L, "tostring");
      lua_pushvalue(L, -2);
      lua_call(L, 1, 1);
      out = std::string("ok:") + lua_tostring(L, -1);
    }
    // Takes the stack back to its height on entry for both branches. The text was already copied
    // into out, so dropping the Lua string is harmless.
    lua_settop(L, top);
    return out;
  }
  // Builds the text Eval gives for a handle: 7 becomes "ok:7".
  static std::string Ok(uint32_t v) { return "ok:" + std::to_string(v); }
  // A window made and put under parent (the root when null).
  GeWindow* Make(const char* name, const char* type = "TestWidget", const char* group = "", GeWindow* parent = nullptr) {
    // Returns null before anything is attached when the type cannot be made, so a caller that
    // needs a special type checks the pointer first. The result is a plain pointer that is never
    // deleted here.
    GeWindow* w = ui->Make(name, type, group);
    if (!w) return nullptr;
    (parent ? parent : ui->module->GetRootWindow())->AddChild(w);
    return w;
  }

  // Borrowed from the script module and never closed here. It must not be used once TearDown has
  // destroyed that module.
  lua_State* L = nullptr;
  std::unique_ptr<LuaRecorder> recorder;
  std::unique_ptr<uitest::UIModuleScope> ui;
};

TEST_F(ScriptWindowTest, LookupsFindByNameAndFormGroupAndAnswerZeroOrNilForNone) {
  // Slot sits inside BagForm while Slot2 hangs directly under the root. That is why the form
  // lookup gives BagForm for the first and 0 for the second.
  GeWindow* form = Make("BagForm", "GeForm", "Bag");
  GeWindow* slot = Make("Slot", "TestWidget", "Bag", form);
  GeWindow* other = Make("Slot2", "TestWidget", "Shop");
  const std::string h = std::to_string(slot->GetHandle());
  // A missing or empty group matches any group, while a wrong one hides an existing name: 'Slot'
  // with 'Shop' gives 0. Child positions count from 0, so with one child position 1 is already
  // past the end. The search by child name goes deeper than one level, since Slot is a grandchild
  // of the root.
  const struct {
    std::string code;
    std::string expected;
  } cases[] = {
      {"return G.AxGetWindow('Slot')", Ok(slot->GetHandle())},
      {"return G.AxGetWindow('Slot', '')", Ok(slot->GetHandle())},
      {"return G.AxGetWindow('Slot', 'Bag')", Ok(slot->GetHandle())},
      {"return G.AxGetWindow('Slot', 'Shop')", "ok:0"},
      {"return G.AxGetWindow('Slot2', 'Shop')", Ok(other->GetHandle())},
      {"return G.AxGetWindow(nil)", "ok:0"},
      {"return G.AxGetWindow('Nobody')", "ok:0"},
      {"return G.AxGetWindowName(" + h + ")", "ok:Slot"},
      {"return G.AxGetWindowClassName(" + h + ")", "ok:TestWidget"},
      {"return G.AxGetWindowClassName(G.AxGetWindow('BagForm'))", "ok:GeForm"},
      {"return G.AxGetWindowName(0)", "ok:nil"},
      {"return G.AxGetWindowName(999)", "ok:nil"},
      {"return G.AxGetWindowText(999)", "ok:nil"},
      {"return G.AxGetWindowParent(" + h + ")", Ok(form->GetHandle())},
      {"return G.AxGetWindowForm(" + h + ")", Ok(form->GetHandle())},
      {"return G.GetFormId(" + h + ")", Ok(form->GetHandle())},
      {"return G.AxGetWindowForm(G.AxGetWindow('Slot2'))", "ok:0"},
      {"return G.AxGetWindowParent(G.AxGetRootWindow())", "ok:0"},
      {"return G.AxGetRootWindow()", Ok(ui->module->GetRootWindow()->GetHandle())},
      {"return G.AxGetWindowChildCount(G.AxGetWindow('BagForm'))", "ok:1"},
      {"return G.AxGetWindowChildAt(G.AxGetWindow('BagForm'), 0)", Ok(slot->GetHandle())},
      {"return G.AxGetWindowChildAt(G.AxGetWindow('BagForm'), 1)", "ok:0"},
      {"return G.AxGetWindowVisibleChildCount(G.AxGetWindow('BagForm'))", "ok:1"},
      {"return G.AxGetWindowChildByName(G.AxGetRootWindow(), 'Slot')", Ok(slot->GetHandle())},
      {"return G.AxGetWindowChildByName(G.AxGetRootWindow(), nil)", "ok:0"},
      {"return G.AxCreateWindow('NoSuchWidget', 'X')", "ok:0"},
      {"return G.AxCreateWindow(nil, 'X')", "ok:0"},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(c.code), c.expected) << c.code;
  // Rectangles are objects even for no window.
  EXPECT_EQ(Eval("local r = G.AxGetWindowRect(0) return r.x + r.y + r.w + r.h"), "ok:0");
  // A script may read the fields without testing for nil first, since an unknown window gives a
  // rectangle of zeros.
  EXPECT_EQ(Eval("local r = G.AxGetWindowScreenRect(0) return r.w"), "ok:0");
}

TEST_F(ScriptWindowTest, NamesakesClonesAndDestroyedWindowsFollowTheNameIndex) {
  // The window made first holds the name in the index. The second Twin is a full window with its
  // own handle, but a lookup by name does not reach it.
  GeWindow* first = Make("Twin");
  // Set before cloning, so that the copy can be checked for it.
  first->SetUserPropertyValue("Kind", "slot");
  GeWindow* second = Make("Twin");
  EXPECT_EQ(Eval("return G.AxGetWindow('Twin')"), Ok(first->GetHandle()));
  // A clone under the same name is refused while the name is indexed; a new name is made.
  const std::string h = std::to_string(first->GetHandle());
  EXPECT_EQ(Eval("return G.AxCloneWindowEx(" + h + ", 'Twin')"), "ok:0");
  const std::string copy = Eval("return G.AxCloneWindowEx(" + h + ", 'Copy')");
  ASSERT_NE(copy, "ok:0");
  EXPECT_EQ(Eval("return G.AxGetWindow('Copy')"), copy);
  // Joins three answers into one text: the copied property "slot", the class "TestWidget" and the
  // parent's handle. The clone therefore lands under the same parent as its source, here the root.
  EXPECT_EQ(Eval("local c = G.AxGetWindow('Copy') return G.AxGetWindowUserProperty(c, 'Kind') .. "
                 "G.AxGetWindowClassName(c) .. G.AxGetWindowParent(c)"),
            "ok:slotTestWidget" + std::to_string(ui->module->GetRootWindow()->GetHandle()));
  // A plain clone keeps the name; the lookup still finds the first.
  const std::string plain = Eval("return G.AxCloneWindow(" + h + ")");
  ASSERT_NE(plain, "ok:0");
  // substr(3) cuts the leading "ok:" and leaves the bare handle for the next chunk.
  EXPECT_EQ(Eval("return G.AxGetWindowName(" + plain.substr(3) + ")"), "ok:Twin");
  EXPECT_EQ(Eval("return G.AxGetWindow('Twin')"), Ok(first->GetHandle()));
  EXPECT_EQ(Eval("return G.AxCloneWindow(0)"), "ok:0");
  // Either namesake destroyed: the name leaves the index though the other lives on.
  const uint32_t secondHandle = second->GetHandle();
  // Three windows bear the name at this point: the first, the second and the plain clone.
  // Destroying the second is enough to make the lookup give 0, so code that relies on names must
  // not count on a surviving namesake being found.
  EXPECT_EQ(Eval("G.AxDestroyWindow(" + std::to_string(secondHandle) + ") return G.AxGetWindow('Twin')"), "ok:0");
  // The first window itself is untouched: its handle still answers with its name, only the way
  // from name to handle is gone.
  EXPECT_EQ(Eval("return G.AxGetWindowName(" + h + ")"), "ok:Twin");
  EXPECT_EQ(Eval("return G.AxGetWindowName(" + std::to_string(secondHandle) + ")"), "ok:nil");
  // A created window has no parent until one takes it.
  const std::string made = Eval("return G.AxCreateWindow('TestWidget', 'Loose')");
  ASSERT_NE(made, "ok:0");
  const std::string m = made.substr(3);
  EXPECT_EQ(Eval("return G.AxGetWindowParent(" + m + ")"), "ok:0");
  EXPECT_EQ(Eval("G.AxAddChildWindow(" + h + ", " + m + ") return G.AxGetWindowParent(" + m + ")"), Ok(first->GetHandle()));
  // A window never goes below its own descendant.
  EXPECT_EQ(Eval("G.AxAddChildWindow(" + m + ", " + h + ") return G.AxGetWindowParent(" + h + ")"),
            Ok(ui->module->GetRootWindow()->GetHandle()));
  // At this point Loose is the child of the first Twin. Removing all children also ends them, as
  // the next check shows, so handles of former children are stale afterwards.
  EXPECT_EQ(Eval("G.AxRemoveAllChildWindow(" + h + ") return G.AxGetWindowChildCount(" + h + ")"), "ok:0");
  EXPECT_EQ(Eval("return G.AxGetWindowName(" + m + ")"), "ok:nil");
}

// Follows two values that can differ: the window's real state and the state the scripts last asked
// for. While the proxy is attached, AxGetWindowVisible reports the wish and not the real state.
TEST_F(ScriptWindowTest, ForceHiddenWindowsKeepTheScriptsWishUntilClearedOrDetached) {
  GeWindow* w = Make("Hint");
  const std::string h = std::to_string(w->GetHandle());
  struct Step {
    const char* what;
    std::string code;
    bool shown;       // the window's own state
    bool asked;       // AxGetWindowVisible
    bool hasProxy;
  };
  // The steps build on each other. Bit 32 creates the proxy without hiding anything. Bit 3 then
  // hides the window while the wish stays true, and clearing bit 3 alone shows it again. A bit
  // number of 4000000000 must neither clear bit 3 nor set another. After the detach a plain hide
  // changes state and wish together.
  const Step steps[] = {
      {"bit 32: proxy only", "G.AxSetWindowForceInvisible(" + h + ", true, 32)", true, true, true},
      {"bit 3 hides", "G.AxSetWindowForceInvisible(" + h + ", true, 3)", false, true, true},
      {"asked visible: still hidden", "G.AxSetWindowVisible(" + h + ", true)", false, true, true},
      {"huge bit changes nothing", "G.AxSetWindowForceInvisible(" + h + ", false, 4000000000)", false, true, true},
      {"bit 3 cleared shows", "G.AxSetWindowForceInvisible(" + h + ", false, 3)", true, true, true},
      {"hidden again by bit 5", "G.AxSetWindowForceInvisible(" + h + ", true, 5)", false, true, true},
      {"detach restores the wish", "G.AxDetachWindowProxy(" + h + ")", true, true, false},
      {"plain hide", "G.AxSetWindowVisible(" + h + ", false)", false, false, false},
  };
  for (const Step& s : steps) {
    // An assert and not an expect, because a step that failed would make the results of all later
    // steps meaningless.
    ASSERT_EQ(Eval(s.code), "ok:nil") << s.what;
    EXPECT_EQ(w->IsVisible(false), s.shown) << s.what;
    EXPECT_EQ(Eval("return G.AxGetWindowVisible(" + h + ")"), s.asked ? "ok:true" : "ok:false") << s.what;
    EXPECT_EQ(w->GetProxy() != nullptr, s.hasProxy) << s.what;
  }
  // Force-disable keeps the wish the same way.
  EXPECT_EQ(Eval("G.AxSetWindowForceDisable(" + h + ", true) return G.AxGetWindowEnable(" + h + ")"), "ok:true");
  // The real state is off although the script was just told true; the two meet again once the
  // force is lifted.
  EXPECT_FALSE(w->IsEnabled(false));
  EXPECT_EQ(Eval("G.AxSetWindowForceDisable(" + h + ", false) return G.AxGetWindowEnable(" + h + ")"), "ok:true");
  EXPECT_TRUE(w->IsEnabled(false));
  // Stale handles do nothing.
  EXPECT_EQ(Eval("G.AxSetWindowForceInvisible(999, true, 1) G.AxDetachWindowProxy(999) return G.AxGetWindowVisible(999)"),
            "ok:false");
}

TEST_F(ScriptWindowTest, MessagesCarryTheirFieldsAndPostsComeInTheMessagePass) {
  GeWindow* w = Make("Receiver", "MsgWidget");
  ASSERT_NE(w, nullptr);
  const std::string h = std::to_string(w->GetHandle());
  struct Case {
    std::string code;
    uint32_t msg, data, lParam, wParam;
  };
  // Arguments after the handle fill message, data, lParam and wParam in that order, and those left
  // out become 0. With 44, 6, 8 the data is 6, lParam is 8 and wParam is 0.
  const Case cases[] = {
      {"return G.AxSendUIMessage(" + h + ", 42, 5, 7, 9)", 42, 5, 7, 9},
      {"return G.AxSendUIMessage(" + h + ", 43)", 43, 0, 0, 0},
      {"return G.AxSendUIMessage(" + h + ", 44, 6, 8)", 44, 6, 8, 0},
  };
  for (const Case& c : cases) {
    // The list is shared, so without this the second case would find two entries and entry 0 would
    // belong to the first.
    MsgWidget::Seen().clear();
    EXPECT_EQ(Eval(c.code), "ok:1") << c.code;
    ASSERT_EQ(MsgWidget::Seen().size(), 1u) << c.code;
    const GeUIMSG& r = MsgWidget::Seen()[0];
    EXPECT_EQ(r.Msg, c.msg);
    EXPECT_EQ(r.MsgData, c.data);
    EXPECT_EQ(r.lParam, c.lParam) << c.code;
    EXPECT_EQ(r.wParam, c.wParam) << c.code;
    // A message sent by a script names the target as its source too, and carries 0 as the source
    // form.
    EXPECT_EQ(r.SrcWindowId, w->GetHandle());
    EXPECT_EQ(r.DestWindowId, w->GetHandle());
    EXPECT_EQ(r.SrcFormId, 0u);
  }
  EXPECT_EQ(Eval("return G.AxSendUIMessage(999, 42)"), "ok:0");
  // A forged text token (command 301) is looked up, never followed: the text stays.
  GeWindow* label = Make("Label");
  // This text has to survive the message sent next. 4294967295 is the largest 32-bit value, so it
  // reaches the message data without being cut.
  label->SetText("kept");
  EXPECT_EQ(Eval("G.AxSendUIMessage(" + std::to_string(label->GetHandle()) + ", 301, 4294967295) return G.AxGetWindowText(" +
                 std::to_string(label->GetHandle()) + ")"),
            "ok:kept");
  // Six arguments are one more than the longest accepted form. Only the fact of an error is
  // checked, not its wording.
  EXPECT_NE(Eval("return G.AxSendUIMessage(1, 2, 3, 4, 5, 6)").find("err:"), std::string::npos);

  // A post waits for the message pass.
  MsgWidget::Seen().clear();
  ui->module->SetMessageHandler(&IgnoreMessage);
  EXPECT_EQ(Eval("G.AxPostUIMessage(" + h + ", 50, 1, 7, 9)"), "ok:nil");
  EXPECT_TRUE(MsgWidget::Seen().empty());
  // The post may take one or two passes to arrive. The loop stops as soon as something was
  // recorded, so a post that never comes fails the size check and does not hang the test.
  for (int pass = 0; pass < 2 && MsgWidget::Seen().empty(); ++pass) ui->module->DeliverMessages();
  ASSERT_EQ(MsgWidget::Seen().size(), 1u);
  EXPECT_EQ(MsgWidget::Seen()[0].Msg, 50u);
  EXPECT_EQ(MsgWidget::Seen()[0].lParam, 7u);
  EXPECT_EQ(MsgWidget::Seen()[0].wParam, 9u);
}

// A masked box tells scripts its mask only: a typed character's event carries '*', every read of
// its text gives the mask, and its change notices carry nothing of the text.
TEST_F(ScriptWindowTest, AMaskedBoxGivesScriptsItsMaskNeverItsText) {
  // The set-up registers only the plain widgets and MsgWidget, so the edit box type is added here
  // before Make asks for it.
  RegisterHypertextFactories(ui->module->GetFactoryRegistry());
  auto* box = static_cast<GeUIRichEditbox*>(Make("Secret", "GeUIRichEditbox"));
  ASSERT_NE(box, nullptr);
  box->OnLoaded();
  box->SetProperty("Masked", "true");
  const std::string h = std::to_string(box->GetHandle());
  // Each event is logged as its code, the typed character if it has one, and the text a script
  // reads at that very moment. Reading inside the handler matters, since it catches text that
  // would show only while the event runs.
  ASSERT_EQ(Eval("seen = {} function UIEventFire(name, code, args) seen[#seen + 1] = code .. "
                 "(args and (':' .. tostring(args.ucChar)) or '') .. '=' .. tostring(G.AxGetWindowText(" +
                 h + ")) end"),
            "ok:nil");
  // The cast to uint8_t keeps a character code from being sign-extended where char is signed.
  for (const char c : std::string("pw1")) GeUIRichEditbox::SendChar(box, uint8_t(c));
  EXPECT_EQ(box->GetText(), "pw1");
  EXPECT_EQ(Eval("return table.concat(seen, ' ')"), "ok:203:42= 1901=* 203:42=* 1901=** 203:42=** 1901=***");
  // For 'p' the first event is 203 with 42, the code of '*', and not 112. The text is still empty
  // then, so this event comes before the character goes in. Event 1901 follows with one '*', and
  // the pair repeats with the mask growing to three.
  const struct {
    std::string code;
    std::string masked, plain;
  } reads[] = {
      {"return G.AxGetWindowText(" + h + ")", "ok:***", "ok:pw1"},
      {"return G.AxGetWindowProperty(" + h + ", 'Text')", "ok:***", "ok:pw1"},
      {"return G.AxGetRichEditboxContent(" + h + ")", "ok:***", "ok:pw1"},
      {"return G.AxRichEditboxGetRangeText(" + h + ", 1, 2)", "ok:**", "ok:w1"},
  };
  for (const auto& r : reads) EXPECT_EQ(Eval(r.code), r.masked) << r.code;
  // The same box with the same text: only the mask is lifted, so the plain reads prove that the
  // real content was kept throughout. The range 1, 2 of "pw1" gives "w1", so positions count from
  // 0.
  box->SetProperty("Masked", "false");
  for (const auto& r : reads) EXPECT_EQ(Eval(r.code), r.plain) << r.code;
  ASSERT_EQ(Eval("seen = {}"), "ok:nil");
  // Now the real code 120 of 'x' is reported, again before the insert (pw1) and after it (pw1x).
  GeUIRichEditbox::SendChar(box, uint8_t('x'));
  EXPECT_EQ(Eval("return table.concat(seen, ' ')"), "ok:203:120=pw1 1901=pw1x") << "an unmasked box tells all";
}

TEST_F(ScriptWindowTest, TextsPropertiesAndGeometryReadBackWhatScriptsWrote) {
  GeWindow* w = Make("Panel");
  const std::string h = std::to_string(w->GetHandle());
  // The cases run in order on one window, and later ones use what earlier ones wrote: a nil text
  // leaves the title from the case before, and Tag is read again for "ab". The rectangle 1, 2, 3,
  // 4 is packed as 1 + 20 + 300 + 4000 = 4321. Alpha multiplies through the parents, 0.5 * 0.5 =
  // 0.25, unless the second argument is false.
  const struct {
    std::string code;
    std::string expected;
  } cases[] = {
      {"G.AxSetWindowText(" + h + ", '标题') return G.AxGetWindowText(" + h + ")", "ok:标题"},
      {"G.AxSetWindowText(" + h + ", nil) return G.AxGetWindowText(" + h + ")", "ok:标题"},
      {"G.AxSetWindowProperty(" + h + ", 'Rect', 'x:10 y:20 w:30 h:40') local r = G.AxGetWindowRect(" + h +
           ") return r.x .. ',' .. r.y .. ',' .. r.w .. ',' .. r.h",
       "ok:10,20,30,40"},
      {"G.AxSetWindowProperty(" + h + ", 'NoSuchThing', '1') return G.AxGetWindowProperty(" + h + ", 'NoSuchThing')",
       "ok:"},
      {"G.AxSetWindowUserProperty(" + h + ", 'Tag', 'a') return G.AxGetWindowProperty(" + h + ", 'Tag')", "ok:a"},
      {"return G.AxGetWindowUserProperty(" + h + ", 'Missing')", "ok:"},
      {"return G.AxGetWindowUserProperty(" + h + ", nil)", "ok:nil"},
      {"return G.AxGetWindowProperty(999, 'Rect')", "ok:nil"},
      // Lua holds its own copy of the first result.
      {"G.AxSetWindowUserProperty(" + h + ", 'B', 'b') local a = G.AxGetWindowProperty(" + h +
           ", 'Tag') local b = G.AxGetWindowProperty(" + h + ", 'B') return a .. b",
       "ok:ab"},
      {"G.AxSetWindowRect(" + h + ", GameScript.GeRect(1, 2, 3, 4)) local r = G.AxGetWindowRect(" + h +
           ") return r.x + r.y * 10 + r.w * 100 + r.h * 1000",
       "ok:4321"},
      {"G.AxSetWindowPosition(" + h + ", GameScript.GePoint(5, 6)) G.AxSetWindowSize(" + h +
           ", GameScript.GeSize(7, 8)) local r = G.AxGetWindowScreenRect(" + h +
           ") return r.x .. ',' .. r.y .. ',' .. r.w .. ',' .. r.h",
       "ok:5,6,7,8"},
      {"G.AxSetWindowAlpha(G.AxGetRootWindow(), 0.5) G.AxSetWindowAlpha(" + h + ", 0.5) return G.AxGetWindowAlpha(" +
           h + ")",
       "ok:0.25"},
      {"return G.AxGetWindowAlpha(" + h + ", false)", "ok:0.5"},
      {"return G.AxGetWindowAlpha(999)", "ok:0"},
      {"G.AxSetWindowMsgHandle(" + h + ", false) return G.AxGetWindowMsgHandle(" + h + ")", "ok:false"},
      {"G.AxSetFocusWindow(" + h + ") return G.AxGetFocusWindow()", "ok:" + h},
      {"G.AxSetFocusWindow(0) return G.AxGetFocusWindow()", "ok:0"},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(c.code), c.expected) << c.code;
  EXPECT_EQ(Eval("G.AxSetWindowAcceleratorTooltip(" + h + ", '(Q)') return 1"), "ok:1");
  EXPECT_EQ(w->GetAcceleratorTooltip(), "(Q)");
}

TEST_F(ScriptWindowTest, FormsComeToTheFrontByTheStaticPanelRule) {
  GeRootWindow* root = ui->module->GetRootWindow();
  GeWindow* fixed = Make("Fixed", "GeForm");
  // This user property is what marks the form as static. It is the only thing set differently from
  // Plain, apart from the name.
  fixed->SetUserPropertyValue("GamePanelType", "StaticPanel");
  GeWindow* plain = Make("Plain", "GeForm");
  // A form inside another form, used to show that raising it neither changes the root's order nor
  // fires the event.
  GeWindow* inner = Make("Inner", "GeForm", "", plain);
  ASSERT_EQ(Eval("LuaRecorder.Define('FireEvent') return 1"), "ok:1");
  const std::string f = std::to_string(fixed->GetHandle());
  const std::string p = std::to_string(plain->GetHandle());
  // The events field is a running total since the start of the test, not the count for one step.
  struct Step {
    std::string code;
    GeWindow* front;
    size_t events;
  };
  // Plain was made last and so starts in front. The static form stays put, and without an event,
  // until the second argument is true. The third argument asks for the event, which comes when
  // Plain is raised with it, making 1. AxBringWindowToTop on the form adds the second without any
  // flag.
  const Step steps[] = {
      {"G.AxBringFormToTop(" + f + ")", plain, 0},
      {"G.AxBringFormToTop(" + f + ", false, true)", plain, 0},
      {"G.AxBringFormToTop(" + f + ", true)", fixed, 0},
      {"G.AxBringFormToTop(" + p + ", false, true)", plain, 1},
      {"G.AxBringFormToTop(" + std::to_string(inner->GetHandle()) + ", true, true)", plain, 1},
      {"G.AxBringWindowToBottom(" + p + ")", fixed, 1},
      // A form's own bring-to-front tells the scripts too.
      {"G.AxBringWindowToTop(" + p + ")", plain, 2},
      {"G.AxBringFormToTop(999, true, true)", plain, 2},
  };
  for (const Step& s : steps) {
    ASSERT_EQ(Eval(s.code), "ok:nil") << s.code;
    // The draw list runs from back to front, so its last entry is the window on top.
    EXPECT_EQ(root->DrawList().back(), s.front) << s.code;
    EXPECT_EQ(recorder->Calls("FireEvent").size(), s.events) << s.code;
  }
  ASSERT_EQ(recorder->Calls("FireEvent").size(), 2u);
  EXPECT_EQ(recorder->Calls("FireEvent")[0].args[0].text, "FormAdjustedToTop");
  EXPECT_EQ(recorder->Calls("FireEvent")[0].args[1].text, p);
}

TEST_F(ScriptWindowTest, ATopLocatorGrowsItsParentUpwardsAndPutsItsRectBack) {
  GeWindow* parent = Make("Frame");
  // The bottom edge lies at 100 + 40 = 140 and must stay there while the frame grows upwards.
  parent->SetRect(GeRect{10, 100, 50, 40});
  auto* locator = static_cast<GeSizableLocator*>(Make("Grip", "GeSizableLocator", "", parent));
  ASSERT_NE(locator, nullptr);
  const std::string l = std::to_string(locator->GetHandle());
  const std::string readParent =
      " local r = G.AxGetWindowRect(" + std::to_string(parent->GetHandle()) +
      ") return r.x .. ',' .. r.y .. ',' .. r.w .. ',' .. r.h";
  // Without TopLocator the call changes nothing. With it the height becomes 90 and the top moves
  // to 140 - 90 = 50. Restoring gives back the whole rectangle, even after a resize to 70 by 30.
  // The last step passes the frame, which is no locator, and nothing moves.
  const struct {
    std::string code;
    std::string rect;
  } steps[] = {
      {"G.AxSetWindowProperty(" + l + ", 'MaxHeight', '90') G.AxSetTopLocatorMax(" + l + ")", "ok:10,100,50,40"},
      {"G.AxSetWindowProperty(" + l + ", 'TopLocator', 'true') G.AxSetTopLocatorMax(" + l + ")", "ok:10,50,50,90"},
      {"G.AxRestoreLocatorSize(" + l + ")", "ok:10,100,50,40"},
      // Resized since: the remembered size comes back too.
      {"G.AxSetWindowSize(" + std::to_string(parent->GetHandle()) + ", GameScript.GeSize(70, 30)) G.AxRestoreLocatorSize(" + l + ")",
       "ok:10,100,50,40"},
      {"G.AxSetTopLocatorMax(" + std::to_string(parent->GetHandle()) + ")", "ok:10,100,50,40"},
  };
  // The change and the read run in one chunk; readParent starts with a space so that the two
  // pieces of Lua stay apart.
  for (const auto& s : steps) EXPECT_EQ(Eval(s.code + readParent), s.rect) << s.code;
  EXPECT_EQ(Eval("return G.AxGetWindowProperty(" + l + ", 'TopLocator')"), "ok:true");
}

TEST_F(ScriptWindowTest, CursorTipsScreenAndMenuAnswerFromTheInterfaceModule) {
  GeUICursor* cursor = ui->module->GetCursorState();
  ASSERT_NE(cursor, nullptr);
  cursor->SetMousePosition(GePoint{100, 50});
  EXPECT_EQ(Eval("local p = G.AxGetMousePosition() return p.x .. ',' .. p.y"), "ok:100,50");
  // The tip position is the mouse position moved by 20 both ways: 100, 50 becomes 120, 70.
  EXPECT_EQ(Eval("local p = G.AxGetTipsPopPostion() return p.x .. ',' .. p.y"), "ok:120,70");
  EXPECT_EQ(Eval("local r = G.AxGetScreenSize() return r.w .. 'x' .. r.h"), "ok:1024x768");
  GeWindow* w = Make("Pane");
  w->SetRect(GeRect{30, 40, 10, 10});
  // Takes the window's corner off the screen point: 35 - 30 = 5 and 47 - 40 = 7. An unknown window
  // gives 0, 0 and not the point unchanged.
  EXPECT_EQ(Eval("local p = G.AxScreenToWindow(" + std::to_string(w->GetHandle()) +
                 ", GameScript.GePoint(35, 47)) return p.x .. ',' .. p.y"),
            "ok:5,7");
  EXPECT_EQ(Eval("local p = G.AxScreenToWindow(999, GameScript.GePoint(35, 47)) return p.x .. ',' .. p.y"), "ok:0,0");
  EXPECT_EQ(Eval("return G.AxGetStyleTextWidth(" + std::to_string(w->GetHandle()) + ", nil)"), "ok:0");

  // A locked cursor keeps its name; unlocking selects "Scene".
  const struct {
    const char* code;
    const char* name;
  } steps[] = {
      {"G.AxSetCursor('Attack')", "Attack"},
      {"G.AxSetCursor('')", "Attack"},
      {"G.AxSetCursor(nil)", "Attack"},
      {"G.AxLockCursor() G.AxSetCursor('Talk')", "Attack"},
      {"G.AxUnlockCursor()", "Scene"},
      {"G.AxSetCursor('Talk')", "Talk"},
  };
  // The steps share one cursor. Empty and nil names are ignored, and the 'Talk' asked for under
  // the lock is lost, not kept for later: after unlocking, it has to be set again.
  for (const auto& s : steps) {
    ASSERT_EQ(Eval(s.code), "ok:nil") << s.code;
    EXPECT_EQ(cursor->GetCursorName(), s.name) << s.code;
  }
  EXPECT_EQ(Eval("G.AxClearMouseImage() return 1"), "ok:1");
  EXPECT_EQ(cursor->GetMouseImageCount(), 0u);

  // The shared menu: 0 while none shows, else the closed popup's number.
  EXPECT_EQ(Eval("return G.AxUICloseMenu()"), "ok:0");
  const uint32_t serial = ui->module->PopupMenu({"One", "Two"}, 0, 10, 10, 80, w, "", 5, false);
  // A popup's number is above 0, which keeps it apart from the 0 that AxUICloseMenu gives when
  // nothing is open.
  ASSERT_GT(serial, 0u);
  ASSERT_TRUE(ui->module->IsPopupMenuVisible());
  EXPECT_EQ(Eval("return G.AxUICloseMenu()"), Ok(serial));
  EXPECT_FALSE(ui->module->IsPopupMenuVisible());
  EXPECT_EQ(Eval("return G.AxUICloseMenu()"), "ok:0");
}

// The effect engine comes up before the interface module, whose start makes the effect player.
class ScriptMediaTest : public ScriptWindowTest {
protected:
  // Being a member, it is built with the fixture before SetUp makes the interface module, and it
  // is destroyed only after TearDown has let that module go.
  effecttest::EffectEngine engine;
};

TEST_F(ScriptMediaTest, AnimationControlsFollowTheScriptsAndAMissingEffectKeepsTheOldOne) {
  effecttest::PutEffectScene("move.nif", effecttest::SceneRecipe{});
  GeUIEffectPlayer* player = GeUIEffectPlayer::Instance();
  ASSERT_NE(player, nullptr);
  GeWindow* holder = Make("Holder");
  holder->SetRect(GeRect{100, 100, 300, 200});
  GeWindow* panel = Make("panel", "TestWidget", "", holder);  // the scene's node
  panel->SetRect(GeRect{10, 10, 50, 50});
  const std::string h = std::to_string(holder->GetHandle());
  EXPECT_EQ(Eval("G.AxPlayAnimationControl(" + h + ", true, false) return 1"), "ok:1") << "no controller yet";
  ASSERT_EQ(Eval("G.AxAttachAnimationControl(" + h + ", 'move.nif') return 1"), "ok:1");
  GeUIEffectController* c = holder->GetController();
  ASSERT_NE(c, nullptr);
  // The four backslashes in C++ become two in the Lua source and one in the final path. A missing
  // file, a path that leads out of the folder and nil must each leave the attached controller in
  // place, so the very same pointer is expected.
  for (const char* keep : {"'missing.nif'", "'..\\\\outside.nif'", "nil"}) {
    ASSERT_EQ(Eval("G.AxAttachAnimationControl(" + h + ", " + keep + ") return 1"), "ok:1") << keep;
    EXPECT_EQ(holder->GetController(), c) << keep;
  }
  struct Step {
    std::string code;
    int32_t state;
    int32_t mode;
  };
  // State 0 is stopped, 1 playing and 2 paused. Pausing twice resumes, but pausing a stopped
  // effect leaves it at 0. A nil mode keeps the current one, while an unknown word such as
  // 'Whatever' falls back to mode 0.
  const Step steps[] = {
      {"G.AxPlayAnimationControl(" + h + ", true, false)", 1, 0},
      {"G.AxPauseAnimationControl(" + h + ")", 2, 0},
      {"G.AxPauseAnimationControl(" + h + ")", 1, 0},
      {"G.AxSetAnimationPlayMode(" + h + ", 'OnceLast')", 1, 2},
      {"G.AxSetAnimationPlayMode(" + h + ", nil)", 1, 2},
      {"G.AxSetAnimationPlayMode(" + h + ", 'loop')", 1, 0},
      {"G.AxSetAnimationPlayMode(" + h + ", 'OnceFirst')", 1, 1},
      {"G.AxSetAnimationPlayMode(" + h + ", 'Whatever')", 1, 0},
      {"G.AxStopAnimationControl(" + h + ")", 0, 0},
      {"G.AxPauseAnimationControl(" + h + ")", 0, 0},
  };
  for (const Step& st : steps) {
    ASSERT_EQ(Eval(st.code), "ok:nil") << st.code;
    EXPECT_EQ(c->GetState(), st.state) << st.code;
    EXPECT_EQ(c->GetPlayMode(), st.mode) << st.code;
  }
  // Three of the values belong to this window's controller, the last one to the player as a whole.
  // All the numbers are exact in binary, so the floats can be compared for equality.
  ASSERT_EQ(Eval("G.AxSetAnimationControlSpeed(" + h + ", 2.5) G.AxSetAniCtlFreeTime(" + h +
                 ", 0.75) G.AxSetAniCtlUseFreeTime(" + h + ", true) G.AxSetAnimationControlGlobeSpeed(0.5)"),
            "ok:nil");
  EXPECT_EQ(c->speed, 2.5f);
  EXPECT_EQ(c->freeTime, 0.75f);
  EXPECT_TRUE(c->useFreeTime);
  EXPECT_EQ(player->GetGlobalSpeed(), 0.5f);
  // The detach also takes the controller out of the player's count, and c is not used past this
  // point.
  EXPECT_EQ(Eval("G.AxDetachAnimationControl(" + h + ") return 1"), "ok:1");
  EXPECT_EQ(holder->GetController(), nullptr);
  EXPECT_EQ(player->GetControllerCount(), 0u);
}

TEST_F(ScriptWindowTest, ItemSlotsBarsRegionsAndRadioGroupsAnswerByTheirClass) {
  GeWindow* slot = Make("Slot", "GeContainer");
  auto* button = dynamic_cast<GeGoodsButton*>(Make("Goods", "GeGoodsButton", "", slot));
  ASSERT_NE(button, nullptr);
  GeWindow* plain = Make("Plain");
  const std::string c = std::to_string(slot->GetHandle());
  const std::string p = std::to_string(plain->GetHandle());
  // The call is given the container's handle, but the effect is read on the goods button inside
  // it. Bit 0x2 of the button's state flags stands for picked.
  EXPECT_EQ(Eval("G.AxSetContainerPicked(" + c + ", true) return 1"), "ok:1");
  EXPECT_EQ(button->GetStateFlags() & 0x2u, 0x2u);
  // The second call passes a window that is no container and must pass without a script error.
  EXPECT_EQ(Eval("G.AxSetContainerPicked(" + c + ", false) G.AxSetContainerPicked(" + p + ", true) return 1"), "ok:1");
  EXPECT_EQ(button->GetStateFlags() & 0x2u, 0u);
  EXPECT_EQ(Eval("G.AxSetContainerSetDragEnable(" + c + ", false) return 1"), "ok:1");
  EXPECT_FALSE(button->IsDraggable());
  EXPECT_EQ(Eval("G.AxSetGoodsButtonHover(" + c + ", true) return 1"), "ok:1");
  EXPECT_TRUE(button->GetHover());
  EXPECT_EQ(Eval("G.AxSetContainerTipsEnable(" + c + ", false) return 1"), "ok:1");
  EXPECT_FALSE(static_cast<GeContainer*>(slot)->GetTipsEnabled());
  EXPECT_EQ(Eval("return G.AxContainerIsInCD(" + c + ")"), "ok:false");
  EXPECT_EQ(Eval("return G.AxContainerIsInCD(" + p + ")"), "ok:false");

  auto* bar = static_cast<GeProgress*>(Make("Bar", "GeProgress"));
  const std::string b = std::to_string(bar->GetHandle());
  // Value and maximum become a share: 1 of 4 is 0.25. Going over is held at 1, as with 9 of 4, and
  // a maximum of 0 gives 0 instead of a division. The largest 32-bit pair shows that big values
  // still give 1.
  const struct {
    const char* args;
    float progress;
  } bars[] = {{"1, 4", 0.25f}, {"9, 4", 1.0f}, {"3, 0", 0.0f}, {"4294967295, 4294967295", 1.0f}};
  for (const auto& k : bars) {
    ASSERT_EQ(Eval("G.AxSetProgressValue2(" + b + ", " + k.args + ")"), "ok:nil") << k.args;
    EXPECT_EQ(bar->Progress, k.progress) << k.args;
  }

  auto* region = static_cast<GeBuffGegion*>(Make("Buff", "GeBuffGegion"));
  region->TypeId = 4021;
  EXPECT_EQ(Eval("return G.AxGetBuffGegionTypeId(" + std::to_string(region->GetHandle()) + ")"), "ok:4021");
  EXPECT_EQ(Eval("return G.AxGetBuffGegionTypeId(" + p + ")"), "ok:0");

  GeWindow* group = Make("Group");
  auto* first = static_cast<GeRadioButton*>(Make("First", "GeRadioButton", "", group));
  auto* second = static_cast<GeRadioButton*>(Make("Second", "GeRadioButton", "", group));
  const std::string r1 = std::to_string(first->GetHandle());
  // With nothing checked in the group the answer is 0, not the button that was asked.
  EXPECT_EQ(Eval("return G.AxGetRdButtonCheckWindow(" + r1 + ")"), "ok:0");
  second->SetChecked(true);
  // Any button of the group can be asked: both the unchecked one and the checked one name the
  // second.
  EXPECT_EQ(Eval("return G.AxGetRdButtonCheckWindow(" + r1 + ")"), Ok(second->GetHandle()));
  EXPECT_EQ(Eval("return G.AxGetRdButtonCheckWindow(" + std::to_string(second->GetHandle()) + ")"),
            Ok(second->GetHandle()));
  EXPECT_EQ(Eval("return G.AxGetRdButtonCheckWindow(0)"), "ok:0");
  EXPECT_EQ(Eval("return G.AxGetRdButtonCheckWindow(" + p + ")"), "ok:0");

  GeWindow* nif = Make("Scene", "GeUINif");
  const std::string n = std::to_string(nif->GetHandle());
  EXPECT_EQ(Eval("G.AxResetNifWnd(" + n + ", false) return G.AxIsNifPlaying(" + n + ")"), "ok:false");
  EXPECT_EQ(Eval("G.AxResetNifWnd(" + n + ", true) return G.AxIsNifPlaying(" + n + ")"), "ok:true");
  EXPECT_EQ(Eval("return G.AxIsNifPlaying(" + p + ")"), "ok:false");
  // Reading the address of a window of another class gives an empty text, but a nil address is a
  // script error, whatever the window.
  EXPECT_EQ(Eval("return G.AxGetWebBrowserAddress(" + p + ")"), "ok:");
  EXPECT_NE(Eval("G.AxSetWebBrowserAddress(" + p + ", nil)").find("err:"), std::string::npos);
}


TEST_F(ScriptWindowTest, HandlesTakeNumbersOrNumericTextsAndFlagsOnlyBooleans) {
  GeWindow* w = Make("Panel");
  w->SetText("old");
  const std::string h = std::to_string(w->GetHandle());
  // Handles may be numbers or numeric texts, but a negative number is an error. Flags are strict:
  // neither 1 nor nil counts as a boolean. The last case changes one rectangle and reads another,
  // which still has x 0, so each call hands out its own object.
  const struct {
    std::string code;
    std::string expected;
  } cases[] = {
      {"return G.AxGetWindowName(-1)", "err:number must not be negative"},
      {"return G.AxGetWindowName('" + h + "')", "ok:Panel"},
      {"return G.AxSetWindowVisible(" + h + ", 1)",
       "err:Error in AxSetWindowVisible (arg 2), expected 'bool' got 'number'"},
      {"return G.AxSetWindowVisible(" + h + ", nil)",
       "err:Error in AxSetWindowVisible (arg 2), expected 'bool' got 'nil'"},
      {"G.AxSetWindowText(" + h + ", nil) return G.AxGetWindowText(" + h + ")", "ok:old"},
      {"local a = G.AxGetWindowRect(" + h + ") local b = G.AxGetWindowRect(" + h +
           ") a.x = 77 return tostring(rawequal(a, b)) .. ',' .. b.x",
       "ok:false,0"},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(c.code), c.expected) << c.code;
  // The rejected calls raised their error before touching the window, so it is still visible.
  EXPECT_TRUE(w->IsVisible(false));
  // The first window of the tree is handle 1, a numeric text reaches it as well.
  EXPECT_EQ(Eval("return G.AxGetWindowName('1')"), Eval("return G.AxGetWindowName(1)"));
  EXPECT_NE(Eval("return G.AxGetWindowName('1')"), "ok:nil");
}

TEST_F(ScriptWindowTest, TheShorterMessageFormsFillZeros) {
  GeWindow* w = Make("Receiver", "MsgWidget");
  const std::string h = std::to_string(w->GetHandle());
  struct Case {
    std::string args;
    uint32_t msg, data, lParam, wParam;
  };
  // The handle alone is a valid call and carries message 0. Each further argument fills the next
  // field, so 63, 3, 4 leaves only wParam at 0.
  const Case cases[] = {
      {h, 0, 0, 0, 0},
      {h + ", 61", 61, 0, 0, 0},
      {h + ", 62, 3", 62, 3, 0, 0},
      {h + ", 63, 3, 4", 63, 3, 4, 0},
      {h + ", 64, 3, 4, 5", 64, 3, 4, 5},
  };
  ui->module->SetMessageHandler(&IgnoreMessage);
  for (const Case& c : cases) {
    for (const char* fn : {"AxSendUIMessage", "AxPostUIMessage"}) {
      SCOPED_TRACE(std::string(fn) + "(" + c.args + ")");
      MsgWidget::Seen().clear();
      // The result is dropped because the two functions differ in it: a send answers with a
      // number, a post with nil.
      Eval(std::string("G.") + fn + "(" + c.args + ")");
      // A sent message is already recorded here, so the loop does not run; only a post needs the
      // passes.
      for (int pass = 0; pass < 2 && MsgWidget::Seen().empty(); ++pass) ui->module->DeliverMessages();
      ASSERT_EQ(MsgWidget::Seen().size(), 1u);
      const GeUIMSG& r = MsgWidget::Seen()[0];
      EXPECT_EQ(r.Msg, c.msg);
      EXPECT_EQ(r.MsgData, c.data);
      EXPECT_EQ(r.lParam, c.lParam);
      EXPECT_EQ(r.wParam, c.wParam);
    }
  }
}

// The form's script handler: a Lua function called with each message the pass delivers.
lua_State* g_handlerState = nullptr;
// The module takes a plain function pointer, which cannot carry a state of its own, so the Lua
// state comes through g_handlerState. That has to be set before the handler is installed.
int32_t CallScriptHandler(const GeUIMSG& msg) {
  lua_State* L = g_handlerState;
  lua_getglobal(L, "OnPanelMessage");
  if (!lua_isfunction(L, -1)) {
    // Takes the non-function value off again, so that messages arriving before the script defines
    // its handler do not pile up on the stack.
    lua_pop(L, 1);
    return 0;
  }
  // The push order is the parameter order of the Lua function: message, data, lParam, wParam,
  // target window.
  lua_pushnumber(L, msg.Msg);
  lua_pushnumber(L, msg.MsgData);
  lua_pushnumber(L, msg.lParam);
  lua_pushnumber(L, msg.wParam);
  lua_pushnumber(L, msg.DestWindowId);
  // A failed call leaves just the error message, which is popped and otherwise ignored. A
  // successful one asks for no results, so the stack is level in both cases.
  if (lua_pcall(L, 5, 0, 0) != 0) lua_pop(L, 1);
  return 0;
}

TEST_F(ScriptWindowTest, AScriptFindsItsWindowChangesItAndHearsItsPost) {
  GeWindow* form = Make("ShopForm", "GeForm", "Shop");
  GeWindow* title = Make("Title", "TestWidget", "Shop", form);
  title->SetRect(GeRect{12, 34, 56, 78});
  // Hidden beforehand, so the later visibility check can only hold if the script's own call showed
  // the window.
  title->SetVisible(false);
  g_handlerState = L;
  ui->module->SetMessageHandler(&CallScriptHandler);
  ASSERT_EQ(Eval("Heard = {}\n"
                 "function OnPanelMessage(msg, data, l, w, dest) Heard[#Heard + 1] = table.concat({msg, data, l, w, dest}, ',') end\n"
                 "local h = G.AxGetWindow('Title', 'Shop')\n"
                 "G.AxSetWindowText(h, '商店')\n"
                 "G.AxSetWindowVisible(h, true)\n"
                 "local r = G.AxGetWindowRect(h)\n"
                 "G.AxPostUIMessage(h, 700, r.x, r.w)\n"
                 "return h"),
            Ok(title->GetHandle()));
  EXPECT_EQ(title->GetText(), "商店");
  EXPECT_TRUE(title->IsVisible(false));
  // The post has returned, but the Lua handler must not hear of it before a message pass runs.
  EXPECT_EQ(Eval("return #Heard"), "ok:0");
  // Both passes always run here, so a message delivered twice would show as a count of 2. The
  // expected record holds x 12 as data, width 56 as lParam and 0 for the wParam that was left out.
  for (int pass = 0; pass < 2; ++pass) ui->module->DeliverMessages();
  EXPECT_EQ(Eval("return #Heard .. ':' .. Heard[1]"), "ok:1:700,12,56,0," + std::to_string(title->GetHandle()));
  // The handler is removed before the pointer is cleared, because it uses g_handlerState without a
  // null check.
  ui->module->SetMessageHandler(nullptr);
  g_handlerState = nullptr;
}
}  // namespace
