// The panels that hand their work to Lua: what each message or call forwards (chat setting,
// family, console), the console's lines, keys and slide, the chat's command kinds and action
// lines, and the double-experience text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/AxScriptConsolePanel.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelFieldBossInquiry.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelChat.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelFamily.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelQueryDoubleExp.h"
#include "GameSource/ZQGameLib/social/AxFamilyRecords.h"
#include "tests/GameSource/ZQGameLib/panels/PanelLayerSupport.h"
#include "tools/layout/FieldBossInquiryLayout.h"
#include "tools/layout/QueryDoubleExpLayout.h"
#include "tools/layout/ScriptConsoleLayout.h"
#include "ui/hypertext/GuiHypertextFactories.h"
#include "ui/widgets/GeWidgetFactories.h"

namespace paneltest {
namespace {

using Lines = std::vector<std::string>;

// The recorded calls as "Name(a,b,...)".
Lines Recorded(const LuaRecorder& recorder) {
  // Each argument's text is joined without quoting, with a comma before every one but the first.
  // Two arguments "2" and "x" give "Name(2,x)", and a call without arguments gives "Name()". Calls
  // keep the order in which the recorder lists them, so comparing the whole vector also checks
  // their number and sequence.
  Lines out;
  for (const LuaRecorder::Call& c : recorder.Calls()) {
    std::string line = c.name + "(";
    for (size_t i = 0; i < c.args.size(); ++i) line += (i ? "," : "") + c.args[i].text;
    out.push_back(line + ")");
  }
  return out;
}

class ForwardingPanelTest : public PanelTest {
protected:
  void Define(const Lines& globals) {
    // A failed ASSERT leaves only this helper, not the test that called it, and then the Clear
    // below is skipped too.
    for (const std::string& g : globals) ASSERT_TRUE(ui->recorder->Define(g));
    // Clearing drops the recorded calls but keeps the defined functions: the tests clear again
    // before every case and the functions still record afterwards.
    ui->recorder->Clear();
  }
};

TEST_F(ForwardingPanelTest, EachMessageOrCallReachesItsScriptFunctionWithItsArguments) {
  Define({"AxChatSetting_RecvUIMsg", "AxFamilyOther_RecvUIMessage", "AxFamilyOther_Update", "AxFamilyOther_OnPanelSwitch",
          "OpenCreateFamilyPanel", "CreateFamilyFail", "CreateFamilyOK", "OpenCreateFamilySNamePanel",
          "CreateFamilySNameFail", "OpenFamilyLevelupPanel", "DisMissFamily", "FamilyLeave", "AxFamilyCheckNameRsp",
          "AxFamilyCheckSNameRsp", "FamilyInstanceBuilding", "ShowInviteFamilyPanel", "ShowFamilyGatherPanel",
          "OpenFamilyBuildingLvUpPanel"});
  AxUIPanelChatSetting setting;
  ZQUIPanelFamily family;
  // Every field has its own value, so a swapped or repeated field would change the expected text.
  const GeUIMSG msg{401, 11, 12, 13, 14, 15, 16};
  // Two rows probe edges of the argument conversion. 4000000000 lies above the signed 32-bit limit
  // of 2147483647 and must not turn negative, and a null text must still arrive as an empty second
  // argument, which shows as the bare comma in "(0,)".
  const struct {
    const char* what;
    // The lambdas capture by reference, so the panels and the message have to stay alive until the
    // loop has run them.
    std::function<void()> call;
    const char* expected;
  } cases[] = {
      {"chat setting's seven fields", [&] { EXPECT_EQ(setting.OnMessage(msg), UMR_PASS); },
       "AxChatSetting_RecvUIMsg(401,11,12,13,14,15,16)"},
      {"family form message, never handled", [&] { EXPECT_EQ(family.OnMessage(msg), UMR_PASS); },
       "AxFamilyOther_RecvUIMessage(401,11,12,13,14,15,16)"},
      {"update", [&] { family.Update(1.5f); }, "AxFamilyOther_Update(1.5)"},
      {"switch", [&] { family.OnSwitch(77, false); }, "AxFamilyOther_OnPanelSwitch(77,false)"},
      {"create", [&] { family.OpenCreateFamilyPanel(); }, "OpenCreateFamilyPanel()"},
      {"create fail", [&] { family.OnCreateFamilyFail(); }, "CreateFamilyFail()"},
      {"create ok", [&] { family.OnCreateFamilyOK(); }, "CreateFamilyOK()"},
      {"short name", [&] { family.OpenCreateFamilySNamePanel(); }, "OpenCreateFamilySNamePanel()"},
      {"short name fail", [&] { family.OnCreateFamilySNameFail(); }, "CreateFamilySNameFail()"},
      {"level up", [&] { family.OpenFamilyLevelupPanel(); }, "OpenFamilyLevelupPanel()"},
      {"dismiss", [&] { family.OpenDismissFamily(); }, "DisMissFamily()"},
      {"leave", [&] { family.OpenFamilyLeave(); }, "FamilyLeave()"},
      {"name check", [&] { family.OnCheckNameRsp(4000000000u); }, "AxFamilyCheckNameRsp(4000000000)"},
      {"short name check", [&] { family.OnCheckSNameRsp(2, "ab|cd"); }, "AxFamilyCheckSNameRsp(2,ab|cd)"},
      {"short name check, no text", [&] { family.OnCheckSNameRsp(0, nullptr); }, "AxFamilyCheckSNameRsp(0,)"},
      {"instance building", [&] { family.OnInstanceBuilding(3, -1); }, "FamilyInstanceBuilding(3,-1)"},
      {"invitation", [&] { family.ShowInviteFamilyPanel("join us"); }, "ShowInviteFamilyPanel(join us)"},
      {"gather", [&] { family.ShowFamilyGatherPanel("gather"); }, "ShowFamilyGatherPanel(gather)"},
      {"building level up", [&] { family.OpenFamilyBuildingLvUpPanel(15); }, "OpenFamilyBuildingLvUpPanel(15)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ui->recorder->Clear();
    c.call();
    // The comparison is with a list of exactly one call, so an additional forwarded call fails a
    // row just as a missing one does.
    EXPECT_EQ(Recorded(*ui->recorder), Lines{c.expected});
  }
}

TEST_F(ForwardingPanelTest, TheFamilySummaryReachesItsScriptAsALuaOwnedRecordAndErrorsLeaveThePanelGoing) {
  Define({"FamilyMiniInfoRsp"});
  ZQUIPanelFamily family;
  LUA_FAMILY_MINI_INFO info;
  info.iLevel = 4;
  family.OnFamilyMiniInfoRsp(info);
  // Filtering by name leaves only this function's calls; the record must come as one argument, not
  // spread over several.
  const auto calls = ui->recorder->Calls("FamilyMiniInfoRsp");
  ASSERT_EQ(calls.size(), 1u);
  ASSERT_EQ(calls[0].args.size(), 1u);
  // A failing script is reported and the message still passes on to other panels.
  ASSERT_TRUE(ui->recorder->Raise("AxFamilyOther_RecvUIMessage", "'broken'"));
  // The script raises here, yet the return value is the same UMR_PASS as for a working script; the
  // failure shows only in the single collected error.
  EXPECT_EQ(family.OnMessage(GeUIMSG{401, 1, 2, 3, 4, 5, 6}), UMR_PASS);
  EXPECT_EQ(CallErrors().size(), 1u);
  // Missing functions do nothing.
  family.OpenFamilyLeave();
  // The fixture defined only the summary function and the raising one, so neither the leave nor
  // the update function exists in Lua at this point. The test passes if both calls simply return.
  family.Update(1.0f);
}

// The console over its layout: shown and hidden by slides, its lines, keys and entered lines.
class ConsoleTest : public ForwardingPanelTest {
protected:
  void SetUp() override {
    ForwardingPanelTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be asked for
    // here before its window manager is used.
    if (HasFatalFailure()) return;
    // The factories and the layout file have to be in place before Init, because the console and
    // the windows looked up below exist only once the layout has been loaded.
    RegisterWidgetFactories(M()->GetFactoryRegistry());
    RegisterHypertextFactories(M()->GetFactoryRegistry());
    PutLayout(scriptconsolelayout::kFile, layoutmanifest::Write(scriptconsolelayout::Manifest()));
    Define({"FireEvent", "OnChatMessage", "OnServerScript", "OnTabMessage", "OnKeyUpMessage", "OnKeyDownMessage"});
    Layer().Init();
    // The panel and its windows are looked up rather than created, so the fixture keeps plain
    // pointers and deletes none of them.
    console = Layer().GetConsolePanel();
    form = M()->FindWindow(scriptconsolelayout::kForm, "");
    input = M()->FindWindow(scriptconsolelayout::kInput, "");
    output = M()->FindWindow(scriptconsolelayout::kOutput, "");
    ASSERT_TRUE(console && form && input && output);
  }
  // Builds a message as the input line would send it: its handle is the sender and the console's
  // form the last field. For key messages data is the key code, w = 1 stands for Ctrl and l = 1
  // for Shift, as the key cases below use them.
  GeUIMSG FromInput(uint32_t msg, uint32_t data, uint32_t w = 0, uint32_t l = 0) const {
    return GeUIMSG{msg, input->GetHandle(), 0, data, w, l, form->GetHandle()};
  }
  AxScriptConsolePanel* console = nullptr;
  GeWindow* form = nullptr;
  GeWindow* input = nullptr;
  GeWindow* output = nullptr;
};

TEST_F(ConsoleTest, ItStartsHiddenAboveTheScreenWithItsLinesStretchedAndKeepsTheLast100Lines) {
  EXPECT_TRUE(platform::test::MessageBoxes().empty());
  EXPECT_FALSE(form->IsVisible(false));
  // At minus its own height the form's lower edge touches the top of the screen, which is also
  // where the slide in begins.
  EXPECT_EQ(form->GetPosition().y, -float(scriptconsolelayout::kFormRect.h));
  // The width is what remains of the form to the right of the control's left edge, so a form 400
  // wide with a control at x = 10 would give 390.
  EXPECT_EQ(output->GetSize().w, float(scriptconsolelayout::kFormRect.w - scriptconsolelayout::kOutputRect.x));
  EXPECT_EQ(input->GetSize().w, float(scriptconsolelayout::kFormRect.w - scriptconsolelayout::kInputRect.x));
  for (int i = 0; i < 150; ++i) console->PrintLines(("line " + std::to_string(i)).c_str());
  console->PrintLines(nullptr);
  ASSERT_EQ(console->GetLines().size(), 100u);
  EXPECT_EQ(console->GetLines().front(), "line 50");
  EXPECT_EQ(console->GetLines().back(), "line 149");
  // The pane is rebuilt on the first update past 0.07 s, once.
  console->Update(0.03f);
  // The update times add up: 0.03 s is still short of the limit and leaves the pane empty, while
  // the next 0.05 s brings the sum to 0.08 s and triggers the rebuild.
  EXPECT_EQ(output->GetText(), "");
  console->Update(0.05f);
  const std::string text = output->GetText();
  // This is an ends-with check: the last occurrence of the two newest lines must start exactly
  // their length before the end of the text.
  EXPECT_EQ(text.rfind("line 148<br>line 149<br>"), text.size() - std::string("line 148<br>line 149<br>").size());
  EXPECT_EQ(text.find("line 49<br>"), std::string::npos);
  console->Clear();
  EXPECT_TRUE(console->GetLines().empty());
  // Clear empties the pane at once, without waiting for another update.
  EXPECT_EQ(output->GetText(), "");
}

TEST_F(ConsoleTest, KeysAndEnteredLinesGoToTheirScriptFunctions) {
  // The second argument is the Lua value the function answers with, and it replaces the plain
  // definition from SetUp. OnKeyDownMessage keeps its plain one, so the Down key gets no text back
  // and must leave the input as it is.
  ui->recorder->Define("OnTabMessage", "'where'");
  ui->recorder->Define("OnKeyUpMessage", "'earlier'");
  ui->recorder->Clear();
  input->SetText("wh");
  // The rows form one sequence: each starts with the input text the row before it left, going from
  // "wh" over "where" and "earlier" to empty. Reordering them or adding one in the middle changes
  // the expected texts after it.
  const struct {
    const char* what;
    GeUIMSG msg;
    int32_t result;
    Lines calls;
    const char* inputAfter;
  } cases[] = {
      {"Shift+Tab: nothing", FromInput(201, 9, 0, 1), UMR_HANDLE, {}, "wh"},
      {"Ctrl+Tab: nothing", FromInput(201, 9, 1, 0), UMR_HANDLE, {}, "wh"},
      {"Tab completes", FromInput(201, 9), UMR_HANDLE, {"OnTabMessage(wh)"}, "where"},
      {"another key from the input", FromInput(201, 65), UMR_HANDLE, {}, "where"},
      {"Down without a text answer", FromInput(201, 40), UMR_HANDLE, {"OnKeyDownMessage()"}, "where"},
      {"Up takes the history", FromInput(201, 38), UMR_HANDLE, {"OnKeyUpMessage()"}, "earlier"},
      {"a key from another window", GeUIMSG{201, 4711, 0, 9, 0, 0, form->GetHandle()}, UMR_PASS, {}, "earlier"},
      {"entered on the client target", FromInput(1902, 0), UMR_HANDLE, {"OnChatMessage(earlier)"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ui->recorder->Clear();
    EXPECT_EQ(console->OnMessage(c.msg), c.result);
    EXPECT_EQ(Recorded(*ui->recorder), c.calls);
    EXPECT_EQ(input->GetText(), c.inputAfter);
  }
  // The selector's choice picks the target: 2 "world" goes to the server script, 0 back to chat.
  GeWindow* selector = M()->FindWindow(scriptconsolelayout::kTarget, "");
  ASSERT_NE(selector, nullptr);
  // The order 2, 1, 0 ends on the chat target, so the last step proves that a server target chosen
  // earlier does not stick. Server lines carry the target as a second argument, chat lines only
  // the text.
  for (const auto& [target, expected] : std::vector<std::pair<uint32_t, std::string>>{
           {2, "OnServerScript(go,2)"}, {1, "OnServerScript(go,1)"}, {0, "OnChatMessage(go)"}}) {
    EXPECT_EQ(console->OnMessage(GeUIMSG{2201, selector->GetHandle(), 0, target, 0, 0, form->GetHandle()}), UMR_PASS);
    // Entering a line empties the input, so the text has to be set anew for each target.
    input->SetText("go");
    // Cleared after the selector's message, so that only the call made by the entered line is
    // compared.
    ui->recorder->Clear();
    console->OnMessage(FromInput(1902, 0));
    EXPECT_EQ(Recorded(*ui->recorder), Lines{expected});
  }
}

TEST_F(ConsoleTest, ItSlidesInAndOutInAQuarterSecondAndReversesWhereItStands) {
  const float h = float(scriptconsolelayout::kFormRect.h);
  console->Show();
  EXPECT_TRUE(form->IsVisible(false));
  // Show moves the keyboard to the input line immediately, before the slide has moved at all.
  EXPECT_EQ(M()->GetFocusHandle(), input->GetHandle());
  const auto fired = ui->recorder->Calls("FireEvent");
  ASSERT_FALSE(fired.empty());
  EXPECT_EQ(fired.back().args.at(0).text + " " + fired.back().args.at(1).text, "DebugConsoleVisible true");
  console->Update(0.125f);
  // The whole height takes 0.25 s, so 0.125 s covers half of it, from -h to -h/2.
  EXPECT_FLOAT_EQ(form->GetPosition().y, -h / 2);
  console->Update(0.2f);
  // Together 0.325 s have passed, more than the slide needs; the position must stop at exactly 0
  // and not run on below the top edge.
  EXPECT_EQ(form->GetPosition().y, 0.0f);
  EXPECT_EQ(console->GetSlideState(), AxScriptConsolePanel::kResting);
  // Sliding out, shown again half-way: it turns back from where it stands. Hiding gives the
  // keyboard back at once (a hidden line would take the next Escape).
  console->Hide();
  EXPECT_EQ(M()->GetFocusHandle(), 0u);
  console->Update(0.0625f);
  // 0.0625 s is a quarter of the slide, so the form has moved up by h/4 from its resting place at
  // 0.
  EXPECT_FLOAT_EQ(form->GetPosition().y, -h / 4);
  console->Show();
  console->Update(0.03f);
  // The speed is 4h per second, so 0.03 s brings the form 0.12h down from -0.25h to -0.13h. A
  // slide restarted from the top would stand at -0.88h instead.
  EXPECT_FLOAT_EQ(form->GetPosition().y, -h / 4 + 0.03f * h * 4.0f);
  console->Update(1.0f);
  EXPECT_EQ(form->GetPosition().y, 0.0f);
  // Another window's focus stays where it is.
  M()->SetFocusWindow(output->GetHandle());
  console->Hide();
  // Hide drops the focus only when the console's input line holds it, as it did in the first Hide
  // above.
  EXPECT_EQ(M()->GetFocusHandle(), output->GetHandle());
  console->Update(1.0f);
  EXPECT_EQ(form->GetPosition().y, -h);
  EXPECT_FALSE(form->IsVisible(false));
  EXPECT_EQ(console->GetSlideState(), AxScriptConsolePanel::kResting);
}

TEST_F(ForwardingPanelTest, TheQueryPanelsFindTheirControlsAndKeepTheirTextsWithoutAnswers) {
  RegisterWidgetFactories(M()->GetFactoryRegistry());
  RegisterHypertextFactories(M()->GetFactoryRegistry());
  // The sample's button control stands as a plain button here.
  const auto plain = [](layoutmanifest::Manifest m) {
    for (auto& c : m)
      if (c.type == "CommonButton") c.type = "GeButton";
    return layoutmanifest::Write(m);
  };
  PutLayout(fieldbossinquirylayout::kFile, plain(fieldbossinquirylayout::Manifest()));
  PutLayout(querydoubleexplayout::kFile, plain(querydoubleexplayout::Manifest()));
  auto* boss = new AxUIPanelFieldBossInquiry();
  // The layout name has to be set before AddPanel, which is where the panel's form is loaded and
  // its controls are looked up.
  boss->SetLayout(fieldbossinquirylayout::kFile);
  auto* query = new ZQUIPanelQueryDoubleExp();
  query->SetLayout(querydoubleexplayout::kFile);
  ASSERT_TRUE(Layer().AddPanel(boss));
  ASSERT_TRUE(Layer().AddPanel(query));
  EXPECT_TRUE(platform::test::MessageBoxes().empty());
  EXPECT_EQ(query->GetTemplate(), querydoubleexplayout::kTemplate);
  // Without the instance manager's information the lists keep what they showed.
  GeWindow* demons = M()->FindWindow("FieldBossInquiryYMMaps", "");
  ASSERT_NE(demons, nullptr);
  // A marker text set by hand shows whether the switch below writes to the list at all.
  demons->SetText("kept");
  boss->OnSwitch(boss->GetMainForm(), true);
  EXPECT_EQ(demons->GetText(), "kept");
  // Clicks are never handled, so other panels see them.
  GeWindow* bye = M()->FindWindow("btnBossInquiryGoodbye", "");
  ASSERT_NE(bye, nullptr);
  EXPECT_EQ(boss->OnMessage(GeUIMSG{401, bye->GetHandle(), 0, 0, 0, 0, boss->GetMainForm()}), UMR_PASS);
  // Another form's switch leaves the double-experience text alone.
  GeWindow* text = M()->FindWindow(querydoubleexplayout::kText, "");
  ASSERT_NE(text, nullptr);
  // The answer is only stored. The text still shows the raw template after a foreign form's switch
  // and is filled in when the panel's own form is switched on.
  query->OnQueryExtraExpRsp(0, 3600);
  query->OnSwitch(4711, true);
  EXPECT_EQ(text->GetText(), querydoubleexplayout::kTemplate);
  query->OnSwitch(query->GetMainForm(), true);
  EXPECT_EQ(text->GetText(), ZQUIPanelQueryDoubleExp::FormatText(querydoubleexplayout::kTemplate, "", 3600));
}

TEST(ChatCommandKinds, GmLinesAndDotLinesAreToldApart) {
  // A GM line needs "/gm" in lower case at the very start followed by a blank, so "/gm" alone and
  // "/gmx y" stay 0. A dot line needs at least one character after "/.", and a blank is enough.
  const struct {
    const char* line;
    int32_t kind;
  } cases[] = {
      {"/gm x", 9}, {"/gm  two blanks", 9}, {"/gm", 0}, {"/gmx", 0}, {"/gmx y", 0}, {"/GM x", 0},
      {"/.a", 10}, {"/.", 0}, {"/. ", 10}, {"", 0}, {nullptr, 0}, {"hello /gm x", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(AxClassifyChatCommand(c.line), c.kind) << (c.line ? c.line : "null");
}

TEST(ChatActionLines, OtherPlayersLinesAreReadWithChecks) {
  // Four records make 0 to 3 the valid action numbers, so "<action>4" is the first one out of
  // range.
  AxChatActionTable table;
  for (int i = 0; i < 4; ++i) {
    AxChatActionTable::Record r;
    r[0] = std::to_string(1000 + i);
    r[1] = "/act" + std::to_string(i);
    table.Add(r);
  }
  // The first row carries the largest 64-bit target, 2^64 - 1, which must survive whole; a missing
  // target reads as 0. The twenty nines overflow 64 bits and must be refused rather than wrapped
  // into a valid action.
  const struct {
    const char* line;
    int32_t action;
    uint64_t target;
  } cases[] = {
      {"<action>3|18446744073709551615", 3, 18446744073709551615ull},
      {"<action>3", 3, 0},
      {"<action>4", -1, 0},
      {"<action>99999999999999999999", -1, 0},
      {"<action>-1", -1, 0},
      {"<action>", -1, 0},
      {"<Action>1", -1, 0},
      {nullptr, -1, 0},
  };
  for (const auto& c : cases) {
    uint64_t target = 0;
    EXPECT_EQ(AxParseChatAction(table, c.line, target), c.action) << (c.line ? c.line : "null");
    EXPECT_EQ(target, c.target) << (c.line ? c.line : "null");
  }
  // Keywords match without regard to case but need their slash, whereas the "<action>" tag above
  // is case-sensitive.
  EXPECT_EQ(AxFindChatActionByKeyword(table, "/ACT2"), 2);
  EXPECT_EQ(AxFindChatActionByKeyword(table, "act2"), -1);
  EXPECT_EQ(AxFindChatActionByKeyword(table, nullptr), -1);
}

TEST(DoubleExperienceText, HoursAndMinutesOfTheStoredTime) {
  const std::string format = "%s: %d h %d min";
  // Seconds are cut off, not rounded: 3599 s is 59 min 59 s and shows as 59 min, and one second
  // more makes a full hour.
  EXPECT_EQ(ZQUIPanelQueryDoubleExp::FormatText(format, "Mo", 3599), "Mo: 0 h 59 min");
  EXPECT_EQ(ZQUIPanelQueryDoubleExp::FormatText(format, "Mo", 3600), "Mo: 1 h 0 min");
  EXPECT_EQ(ZQUIPanelQueryDoubleExp::FormatText(format, "Mo", 0), "Mo: 0 h 0 min");
  // Conversions that do not match their arguments are shown, not run.
  EXPECT_EQ(ZQUIPanelQueryDoubleExp::FormatText("%d %s %n", "Mo", 60), "%d Mo %n");
}

}  // namespace
}  // namespace paneltest
