// The login phase's panels and the selection layer: the queue panel's minutes and texts, the
// login-fail texts and buttons, the order of the role list, and the selection panel's rows,
// selection, turning, entering (100 and 133) and deleting (80) through a recording net.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/panels/AxPanelServices.h"
#include "GameSource/ZQGameLib/panels/ZQUILoginLayers.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelCreateCharacter.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelLogin.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelSelectCharacter.h"
#include "GameSource/ZQGameLib/session/AxEnterWorldValues.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/session/GameSession.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/AxPlayerServerConfig.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableRegistry.h"
#include "engine/screen/GeImage.h"
#include "tests/GameSource/ZQGameLib/panels/PanelLayerSupport.h"
#include "tests/support/RecordingNetSystem.h"
#include "tools/layout/CreateCharacterLayout.h"
#include "tools/rbin/RbinTableWriter.h"
#include "ui/hypertext/GuiHypertextFactories.h"
#include "ui/hypertext/GuiListview.h"
#include "ui/widgets/GeStaticImage.h"
#include "ui/widgets/GeWidgetFactories.h"
#include "platform/win32/wincrt.h"

namespace paneltest {
namespace {

using Strings = std::vector<std::string>;

// Empties the thread's message queue and tells whether a WM_QUIT was in it. A quit is taken off
// the queue when seen, so it counts for one call alone: a test can call this after each click to
// learn which click ended the program, and TearDown calls it so that a quit posted late in one
// test does not show up in the next.
bool TakeQuit() {
  MSG msg{};
  bool quit = false;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    if (msg.message == WM_QUIT) quit = true;
  return quit;
}

// A role record of the login data.
struct RoleFields {
  // The tests fill this with brace lists, so the order of the fields matters: {"del", 50, 1, 30,
  // 1, 1} is last login 50, marked as deleted, level 30, career 1, gender 1. A field left out
  // keeps its default, so {"a"} is a living level 1 role.
  const char* name;
  uint32_t lastlogin = 0;
  int32_t deleted = 0;
  int32_t level = 1;
  int32_t career = 0;
  int32_t gender = 0;
};

// The record starts zeroed and strncpy gets one byte less than the field, so the name stays
// terminated at any length and whatever is not set here, such as the deletion time, reads as 0.
// Every role stands on map 7, the one row that StoreMapTable supplies.
LOGIN_ACTOR_INFO MakeRole(const RoleFields& fields, uint64_t id) {
  LOGIN_ACTOR_INFO role{};
  role.actor_id = id;
  std::strncpy(role.name, fields.name, sizeof role.name - 1);
  role.lastlogin = fields.lastlogin;
  role.is_deleted = fields.deleted;
  role.level = fields.level;
  role.career = fields.career;
  role.actor_model.gender = fields.gender;
  role.map = 7;
  return role;
}

// Stores the roles (ids 100, 101, ...) as the login answer's list.
void StoreRoles(const std::vector<LOGIN_ACTOR_INFO>& roles) {
  LOGIN_WORLD_RSP list{};
  list.actor_count = int32_t(roles.size());
  for (size_t i = 0; i < roles.size(); ++i) list.actor[i] = roles[i];
  // ASSERT_TRUE returns from this helper only. After a failure here the calling test runs on with
  // whatever list was stored before.
  ASSERT_TRUE(AxPlayerServerConfig::Instance()->SetRoleList(&list, sizeof list));
}

// Numbers the rows by position, so the renaming test can address its second role as 101. An empty
// list has to be written with its element type, as SetUp does, because a bare {} would fit both
// overloads.
void StoreRoles(const std::vector<RoleFields>& rows) {
  std::vector<LOGIN_ACTOR_INFO> roles;
  for (size_t i = 0; i < rows.size(); ++i) roles.push_back(MakeRole(rows[i], 100 + i));
  StoreRoles(roles);
}

Strings Order(const ZQUILayer_SelectCharacter& layer) {
  Strings names;
  for (int32_t i = 0; i < layer.GetRoleCount(); ++i) names.push_back(RoleNameOf(*layer.GetRole(i)));
  return names;
}

// The game's boxes as the panels ask for them: kept with their texts, handles from 500.
struct RecordingInterface : GameInterface {
  // The handle is taken from the count after the push, so the first box gets 501 and no box gets
  // 0, the value the selection panel reports when it waits for none. Boxes shown by id go into the
  // same list as "#" and the number, for example "#138". Clearing the list starts the handles
  // again at 501.
  uint32_t ShowMessageBox(const char* text, int32_t kind, uint32_t requester) override {
    boxes.push_back(text ? text : "");
    return 500 + uint32_t(boxes.size());
  }
  uint32_t ShowMessageBoxById(int32_t index, int32_t kind) override {
    boxes.push_back("#" + std::to_string(index));
    return 500 + uint32_t(boxes.size());
  }
  void ReturnToLogin() override { ++returns; }
  void ShowLoadingBar(int32_t number, int32_t flag) override { bars.push_back({number, flag}); }
  void SetLoadingProgress(int32_t from, int32_t to) override { progress.push_back({from, to}); }
  Strings boxes;
  int returns = 0;
  std::vector<std::pair<int32_t, int32_t>> bars, progress;
};

class LoginPanelsTest : public PanelTest {
protected:
  void SetUp() override {
    // The widget and hypertext classes must be registered before a layout that uses them is
    // loaded. The role list and the remembered name live outside the fixture, so both are emptied
    // here; otherwise a test would start with the roles of the one before. FireEvent is defined
    // for the recorder so that Events() can read back what a panel raised.
    PanelTest::SetUp();
    RegisterWidgetFactories(M()->GetFactoryRegistry());
    RegisterHypertextFactories(M()->GetFactoryRegistry());
    SetGameInterface(&game);
    SetRememberedRoleName("");
    StoreRoles(std::vector<RoleFields>{});
    ASSERT_TRUE(ui->recorder->Define("FireEvent"));
  }
  void TearDown() override {
    // Each global pointer is withdrawn before the object behind it goes: the current layer before
    // selection is destroyed, the data storage before storage is. The other way round, code
    // reached during the teardown could follow a dangling pointer.
    SetCurrentUILayer(nullptr);
    selection.reset();
    SetDataStorage(nullptr);
    storage.reset();
    SetGameInterface(nullptr);
    SetRememberedRoleName("");
    TakeQuit();
    PanelTest::TearDown();
  }
  // The map table with map 7 named "M7".
  void StoreMapTable() {
    rbin::RbinTableWriter w(*FindTableRowById(AxMapInfoTable::kTableId));
    const size_t r = w.AddRecord();
    w.PutI32(r, 0, 7);
    // The two texts differ only in case to tell the columns apart: the role rows are expected to
    // show "M7", the text put at 24, and not "m7".
    w.PutText(r, 16, "m7");
    w.PutText(r, 24, "M7");
    image = w.Build(false);
    storage = std::make_unique<GeDataStorage>();
    auto* table = new AxMapInfoTable();
    storage->Add(0, uint64_t(AxMapInfoTable::kTableId), table);
    ASSERT_TRUE(table->LoadFromBuffer(image.data(), int32_t(image.size())));
    SetDataStorage(storage.get());
  }
  // The selection layout: the nine windows, the list with a template row of seven cells.
  static std::string SelectionLayout() {
    // Seven cells, each 40 wide, at x = 0, 40 and so on up to 240. LvColumn ties a cell to the
    // data column of the same number; the row test reads the mask in column 1, the name in 2, the
    // level in 4, the career in 5 and the map or the time left in 6.
    std::string cells;
    for (int c = 0; c < 7; ++c)
      cells += "\t\t\tGeStaticText C" + std::to_string(c) + "\n\t\t\t{\n\t\t\t\tProperty Rect = x:" + std::to_string(c * 40) +
               " y:0 w:40 h:20\n\t\t\t\tUserProperty LvColumn = " + std::to_string(c) + "\n\t\t\t}\n";
    std::string text = "GeForm Select\n{\n\tProperty Rect = x:0 y:0 w:400 h:500\n";
    for (const char* name : {"btnBackToLogin", "btnEntryGame", "btnDeleteCha", "btnCreateCha", "btnTurnLeft", "btnTurnRight"})
      text += std::string("\tGeUIButton ") + name + "\n\t{\n\t\tProperty Rect = x:0 y:400 w:40 h:20\n\t}\n";
    // The 10 in Scale02 is the number behind a later check: CharacterTitle is laid out at y 30 and
    // is expected at 30 + 10 * screen scale once a role is chosen.
    text += "\tGeStaticText stCharacterName\n\t{\n\t\tProperty Rect = x:0 y:0 w:100 h:20\n\t\tUserProperty Scale02 = 10\n\t}\n";
    text += "\tGeStaticText CharacterTitle\n\t{\n\t\tProperty Rect = x:50 y:30 w:100 h:20\n\t}\n";
    text += "\tGuiListview SelectListView\n\t{\n\t\tProperty Rect = x:0 y:60 w:300 h:200\n";
    text += "\t\tGuiListviewItem Row\n\t\t{\n\t\t\tProperty Rect = x:0 y:0 w:300 h:24\n" + cells + "\t\t}\n\t}\n}\n";
    return text;
  }
  // The selection layer current and initialised over the stored roles.
  ZQUILayer_SelectCharacter& Selection() {
    // The caller stores the roles and the map table first, because the rows are filled from them
    // during Init. Both layouts and the current layer have to be in place before Init as well. The
    // returned reference holds until TearDown, or until a second call replaces the layer.
    PutLayout("winSelectCharacter.fcf", SelectionLayout());
    PutLayout("winPassport.fcf", "");
    selection = std::make_unique<ZQUILayer_SelectCharacter>();
    SetCurrentUILayer(selection.get());
    selection->Init();
    return *selection;
  }
  ZQUIPanelSelectCharacter& Panel() { return *selection->GetSelectionPanel(); }
  GeWindow* Named(const char* name) { return M()->FindWindow(name, ""); }
  GuiListview* List() { return Panel().GetListView(); }
  // Builds a message as if a window of the panel's own form had sent it. The name must exist in
  // the layout, since the handle is read straight from the lookup. A null name gives source 0, as
  // used for message box answers, where data is the button (1 for yes, 2 for no) and wParam the
  // handle of the box.
  GeUIMSG From(uint32_t code, const char* window, uint32_t data = 0, uint32_t wParam = 0) {
    GeUIMSG m;
    m.Msg = code;
    m.SrcWindowId = window ? Named(window)->GetHandle() : 0;
    m.MsgData = data;
    m.wParam = wParam;
    m.SrcFormId = Panel().GetMainForm();
    return m;
  }
  // Keeps the first argument of each FireEvent call, in call order. A call without arguments still
  // adds an empty name, so it cannot slip past a comparison of the whole list.
  Strings Events() const {
    Strings names;
    for (const LuaRecorder::Call& c : ui->recorder->Calls("FireEvent")) names.push_back(c.args.empty() ? "" : c.args[0].text);
    return names;
  }

  RecordingInterface game;
  std::unique_ptr<GeDataStorage> storage;
  std::vector<uint8_t> image;
  std::unique_ptr<ZQUILayer_SelectCharacter> selection;
};

// ---- the login phase

TEST(LoginQueue, WaitsShowWholeMinutesRoundedUp) {
  const struct {
    int32_t seconds, minutes;
  } cases[] = {{61, 2}, {60, 1}, {59, 1}, {0, 0}, {-30, 0}, {3600, 60}};
  // Exactly 60 seconds stay one minute while 61 already show two, and 59 round up to one. Zero and
  // negative waits show 0 and are not lifted to a minute.
  for (const auto& c : cases) EXPECT_EQ(QueueWaitMinutes(c.seconds), c.minutes) << c.seconds;
}

TEST_F(LoginPanelsTest, TheQueuePanelShowsItsFormAtTheFirstReportAndRewritesItsLine) {
  PutLayout("Queue.fcf", "GeForm Queue\n{\n\tProperty Rect = x:0 y:0 w:200 h:80\n\tProperty Visible = false\n"
                         "\tGeStaticText SeverSelect_Text\n\t{\n\t\tProperty Rect = x:0 y:0 w:200 h:20\n"
                         "\t\tProperty Text = P%d M%d %s\n\t}\n"
                         "\tGeUIButton SeverSelect_BN\n\t{\n\t\tProperty Rect = x:0 y:40 w:60 h:20\n\t}\n}\n");
  auto* panel = new ZQUIPanelLoginQuene();
  panel->SetLayout("Queue.fcf");
  ASSERT_TRUE(Layer().AddPanel(panel));
  EXPECT_FALSE(panel->IsMainFormVisible());
  GeWindow* label = M()->FindWindow("SeverSelect_Text", "");
  // Of the three values the text shows the first as it is and the third as minutes: 12 gives P12,
  // and 61 seconds round up to M2. The 5 appears nowhere.
  LoginQueueInfo first{{12, 5, 61}};
  panel->ShowQueueInfo(&first);
  EXPECT_TRUE(panel->IsMainFormVisible());
  // The layout's format goes through the checked formatter: the extra %s stays literal.
  EXPECT_EQ(label->GetText(), "P12 M2 %s");
  // As an unsigned number this wait is 4294967276 seconds, which would show as more than 71
  // million minutes. M0 proves that it is read as the signed -20 and taken as no wait.
  LoginQueueInfo second{{3, 0, uint32_t(-20)}};
  panel->ShowQueueInfo(&second);
  EXPECT_EQ(label->GetText(), "P3 M0 %s");
  // A null report changes nothing: the line of the last report stays.
  panel->ShowQueueInfo(nullptr);
  EXPECT_EQ(label->GetText(), "P3 M0 %s");
  // Only its button leaves the game; the panel never takes the message.
  GeUIMSG click;
  click.Msg = 401;
  click.SrcWindowId = label->GetHandle();
  EXPECT_EQ(panel->OnMessage(click), UMR_PASS);
  EXPECT_FALSE(TakeQuit());
  click.SrcWindowId = M()->FindWindow("SeverSelect_BN", "")->GetHandle();
  EXPECT_EQ(panel->OnMessage(click), UMR_PASS);
  EXPECT_TRUE(TakeQuit());
}

// A script destroying the queue's label and button: the next report and click skip them.
TEST_F(LoginPanelsTest, TheQueuePanelSkipsWindowsAScriptDestroyed) {
  PutLayout("Queue.fcf", "GeForm Queue\n{\n\tProperty Rect = x:0 y:0 w:200 h:80\n\tProperty Visible = false\n"
                         "\tGeStaticText SeverSelect_Text\n\t{\n\t\tProperty Text = P%d M%d\n\t}\n"
                         "\tGeUIButton SeverSelect_BN\n\t{\n\t}\n}\n");
  auto* panel = new ZQUIPanelLoginQuene();
  panel->SetLayout("Queue.fcf");
  ASSERT_TRUE(Layer().AddPanel(panel));
  // The handle is taken while the button still exists, so that the click further down can name a
  // window that is gone.
  const uint32_t button = M()->FindWindow("SeverSelect_BN", "")->GetHandle();
  M()->DestroyWindowByHandle(M()->FindWindow("SeverSelect_Text", "")->GetHandle());
  M()->DestroyWindowByHandle(button);
  LoginQueueInfo info{{12, 5, 61}};
  panel->ShowQueueInfo(&info);
  EXPECT_TRUE(panel->IsMainFormVisible());
  GeUIMSG click;
  click.Msg = 401;
  click.SrcWindowId = button;
  EXPECT_EQ(panel->OnMessage(click), UMR_PASS);
  EXPECT_FALSE(TakeQuit());
}

// With no connection to start the login layer shows box 49 and no loading bar; only that box's OK
// ends the program.
TEST_F(LoginPanelsTest, WithoutAConnectionTheLoginLayerShowsBox49WhoseOkQuits) {
  PutLayout("winSeverSelcet.fcf", FormText("Queue", "x:0 y:0 w:50 h:50", "\tProperty Visible = false\n"));
  ZQUILayer_Login login;
  SetCurrentUILayer(&login);
  login.Init();
  EXPECT_TRUE(game.bars.empty());
  EXPECT_TRUE(game.progress.empty());
  ASSERT_EQ(game.boxes, Strings{ZQUILayer_Login::kConnectErrorText});
  const uint32_t box = login.GetErrorBox();
  ASSERT_NE(box, 0u);
  GeUIMSG answer;
  answer.Msg = 10003;
  // The three answers differ from the right one by a single value at a time: first the box's own
  // handle with button 2, then button 1 with the handle one higher, then button 1 with the box's
  // own handle. Only the last may post a quit, so both the button and the box are shown to be
  // compared.
  answer.MsgData = 2;
  answer.wParam = box;
  login.DispatchUIMessage(answer);
  EXPECT_FALSE(TakeQuit());
  answer.MsgData = 1;
  answer.wParam = box + 1;
  login.DispatchUIMessage(answer);
  EXPECT_FALSE(TakeQuit());
  answer.wParam = box;
  EXPECT_EQ(login.DispatchUIMessage(answer), 0);
  EXPECT_TRUE(TakeQuit());
  // The layer is a local of the test and is still the current one, so it is released and withdrawn
  // before it goes out of scope.
  login.Release();
  SetCurrentUILayer(nullptr);
}

// The creation layer builds its panel from the sample's "CreateCharacter.fcf" (its buttons and its
// check box stood in by plain ones), which holds every control the panel looks up; the finish, turn and hover windows
// wait hidden, and the career descriptions hold the career's name and who it is, its labelled
// traits in "Attrib", and "Video".
TEST_F(LoginPanelsTest, TheCreationLayerLoadsTheSampleCreationLayout) {
  std::string text = createlayout::FormText();
  // Swaps the sample's own control classes for registered ones inside the layout text. The search
  // includes the space after the class name while the replaced length, 12, does not, so the space
  // between class and window name survives. The position need not move on after a replacement,
  // because the new text does not contain the word searched for and the loop cannot find the same
  // place twice.
  for (size_t at = 0; (at = text.find("CommonButton ", at)) != std::string::npos;) text.replace(at, 12, "GeUIButton");
  for (size_t at = 0; (at = text.find("SampleCheck ", at)) != std::string::npos;) text.replace(at, 11, "GeCheckbox");
  PutLayout(createlayout::kFile, text);
  ZQUILayer_CreateCharacter layer;
  SetCurrentUILayer(&layer);
  layer.Init();
  GeWindow* form = M()->FindWindow(createlayout::kForm, "");
  ASSERT_NE(form, nullptr);
  // The layer must know the panel by its form's handle; the creation panel's fixture gets hold of
  // its panel through the same lookup.
  EXPECT_NE(layer.FindPanelByForm(form->GetHandle()), nullptr);
  for (const char* name : createlayout::kControls) EXPECT_NE(M()->FindWindow(name, ""), nullptr) << name;
  for (const char* name : {"btnCreateFinish", "btnCreateChaTurnLeft", "btnCreateChaTurnRight", "ZhanShiHover", "YaoShiHover"}) {
    GeWindow* w = M()->FindWindow(name, "");
    ASSERT_NE(w, nullptr) << name;
    EXPECT_FALSE(w->IsVisible(false)) << name;
  }
  // A new role has the one hair: its buttons are greyed (they change nothing), the face's are not.
  for (const auto& [name, enabled] : {std::pair{"btnFaXingPrev", false}, std::pair{"btnFaXingNext", false},
                                      std::pair{"btnLianXingPrev", true}, std::pair{"btnLianXingNext", true}}) {
    GeWindow* w = M()->FindWindow(name, "");
    ASSERT_NE(w, nullptr) << name;
    EXPECT_EQ(w->IsEnabled(false), enabled) << name;
  }
  // Collects both description lines of each career joined together. A set drops equal entries, so
  // five at the end means that no two careers share a description.
  std::set<std::string> described;
  for (int career = 0; career < 5; ++career) {
    const std::string name = "CChar_Career_0" + std::to_string(career);
    GeWindow* description = M()->FindWindow(name.c_str(), "");
    ASSERT_NE(description, nullptr) << name;
    GeWindow* attrib = description->FindChild("Attrib");
    ASSERT_NE(attrib, nullptr) << name;
    EXPECT_NE(description->FindChild("Video"), nullptr) << name;
    // The description: the career's name and who it is; its traits in "Attrib", each label beside
    // its value.
    const createlayout::CareerText& want = createlayout::kCareerTexts[career];
    // Hides the layout string of the same name for the rest of the loop body. A missing child
    // gives "(none)", so the comparison fails with a readable text where a null pointer would have
    // stopped the whole run.
    const auto text = [&](const char* child) {
      GeWindow* w = description->FindChild(child);
      return w ? w->GetText() : std::string("(none)");
    };
    EXPECT_EQ(text("CareerName"), createlayout::kCareerNames[career]);
    EXPECT_EQ(text("CareerLine1"), want.lines[0]);
    EXPECT_EQ(text("CareerLine2"), want.lines[1]);
    std::vector<std::string> traits;
    // The texts are taken in child order, so the check covers the sequence too: label, value,
    // label, value, ten texts for the five traits. Empty entries in the child list are skipped.
    for (GeWindow* child : attrib->Children())
      if (child) traits.push_back(child->GetText());
    const char* values[] = {want.role, want.weapon, want.guard, want.damage, want.skill};
    std::vector<std::string> expected;
    for (int i = 0; i < 5; ++i) {
      expected.push_back(createlayout::kTraitLabels[i]);
      expected.push_back(values[i]);
    }
    EXPECT_EQ(traits, expected) << name;
    described.insert(text("CareerLine1") + text("CareerLine2"));
  }
  EXPECT_EQ(described.size(), 5u) << "each career says who it is in its own words";
  layer.Release();
  SetCurrentUILayer(nullptr);
}

TEST_F(LoginPanelsTest, AQueueLayoutWithoutItsLabelOnlyShowsTheForm) {
  PutLayout("Bare.fcf", FormText("Bare", "x:0 y:0 w:50 h:50", "\tProperty Visible = false\n"));
  auto* panel = new ZQUIPanelLoginQuene();
  panel->SetLayout("Bare.fcf");
  ASSERT_TRUE(Layer().AddPanel(panel));
  LoginQueueInfo report{{1, 0, 10}};
  panel->ShowQueueInfo(&report);
  EXPECT_TRUE(panel->IsMainFormVisible());
  // The format comes from the label's own text, so without a label it stays empty, and the report
  // only brings the form into view.
  EXPECT_TRUE(panel->GetFormatText().empty());
}

TEST_F(LoginPanelsTest, TheLoginFailTextComesFromTheMessageTheTableOrTheFallback) {
  PutLayout("LoginFail.fcf", "GeForm Fail\n{\n\tProperty Rect = x:0 y:0 w:300 h:100\n"
                             "\tGeStaticText LoginFail_Text\n\t{\n\t\tProperty Rect = x:0 y:0 w:300 h:40\n"
                             "\t\tProperty Text = layout\n\t}\n"
                             "\tGeUIButton LoginFail_BN_Return\n\t{\n\t\tProperty Rect = x:0 y:50 w:60 h:20\n\t}\n"
                             "\tGeUIButton LoginFail_BN_Close\n\t{\n\t\tProperty Rect = x:80 y:50 w:60 h:20\n\t}\n}\n");
  std::unique_ptr<GeDataStorage> errors;
  const struct {
    bool table;
    const char* message;
    std::string shown;
  } cases[] = {
      {false, "", "layout"},
      {true, "", "<style|value=V5_Glob_TextLabel_Left><anchor|horz=center|vert=center>登录失败,错误码:-5"},
      {false, "封停", "<style|value=V5_Glob_TextLabel_Left><anchor|vert=center>       封停"},
  };
  // The three cases go through the sources of the text. With no message and no table the layout's
  // own text stays. With a table that lacks the code, the fallback names the code itself, here -5.
  // A message handed to the panel is shown as given behind its style prefix and needs no table.
  for (const auto& c : cases) {
    if (c.table) {
      // The table is built without a single record, so it is present but finds nothing for -5.
      // That is what separates the second case from the first, where there is no table at all.
      rbin::RbinTableWriter w(*FindTableRowById(AxGameErrorTable::kTableId));
      image = w.Build(false);
      errors = std::make_unique<GeDataStorage>();
      auto* table = new AxGameErrorTable();
      errors->Add(0, uint64_t(AxGameErrorTable::kTableId), table);
      ASSERT_TRUE(table->LoadFromBuffer(image.data(), int32_t(image.size())));
    }
    SetDataStorage(c.table ? errors.get() : nullptr);
    auto* panel = new ZQUIPanelLoginFail(-5, c.message);
    panel->SetLayout("LoginFail.fcf");
    ASSERT_TRUE(Layer().AddPanel(panel));
    EXPECT_EQ(M()->GetWindow(panel->GetMainForm())->FindChild("LoginFail_Text")->GetText(), c.shown) << c.message;
    // The next pass loads the same layout with the same window names, so the panel and its windows
    // are removed first; otherwise a lookup by name could find the old ones.
    Layer().RemovePanelByForm(panel->GetMainForm());
    M()->ClearWindows();
  }
  // The storage is owned by errors, a local that is freed at the end of the test, so the global
  // pointer must not outlast it.
  SetDataStorage(nullptr);
  EXPECT_TRUE(platform::test::MessageBoxes().empty());
}

TEST_F(LoginPanelsTest, OnlyTheTwoLoginFailButtonsEndTheProgram) {
  PutLayout("LoginFail.fcf", "GeForm Fail\n{\n\tProperty Rect = x:0 y:0 w:300 h:100\n"
                             "\tGeUIButton LoginFail_BN_Return\n\t{\n\t\tProperty Rect = x:0 y:50 w:60 h:20\n\t}\n"
                             "\tGeUIButton LoginFail_BN_Close\n\t{\n\t\tProperty Rect = x:80 y:50 w:60 h:20\n\t}\n"
                             "\tGeUIButton Other\n\t{\n\t\tProperty Rect = x:160 y:50 w:60 h:20\n\t}\n}\n");
  auto* panel = new ZQUIPanelLoginFail(1, "");
  panel->SetLayout("LoginFail.fcf");
  ASSERT_TRUE(Layer().AddPanel(panel));
  // Without its label: one box naming it.
  ASSERT_EQ(platform::test::MessageBoxes().size(), 1u);
  EXPECT_EQ(platform::test::MessageBoxes()[0].caption, "LoginFail_Text");
  for (const auto& [name, quits] : {std::pair{"Other", false}, {"LoginFail_BN_Return", true}, {"LoginFail_BN_Close", true}}) {
    GeUIMSG click;
    click.Msg = 401;
    click.SrcWindowId = M()->FindWindow(name, "")->GetHandle();
    // The panel passes the message on even when the click ends the program, so the return value
    // says nothing about quitting; the queue does.
    EXPECT_EQ(panel->OnMessage(click), UMR_PASS);
    EXPECT_EQ(TakeQuit(), quits) << name;
  }
}

// ---- the role list's order

TEST_F(LoginPanelsTest, TheRoleListPutsTheRememberedRoleFirstTheNewestNextAndPendingDeletionsLast) {
  // The expected orders can be worked out in three stages. The remembered role goes to the front,
  // the roles behind it are sorted by newest login, and last the pending deletions move to the end
  // without changing their order among themselves. For remembered "a" with b 30, a 10, c 20 and d
  // 5, where a and c are pending, the first two stages give a, b, c, d and the third gives b, d,
  // a, c.
  const struct {
    const char* remembered;
    std::vector<RoleFields> roles;
    Strings order;
  } cases[] = {
      {"", {{"a", 10}, {"b", 30}, {"c", 20}}, {"b", "c", "a"}},
      {"a", {{"b", 30}, {"a", 10}, {"c", 20}}, {"a", "b", "c"}},
      // equal logins keep their order
      {"", {{"a", 10}, {"b", 10}, {"c", 20}, {"d", 10}}, {"c", "a", "b", "d"}},
      // a remembered name no role has moves nothing, and the first entry stays
      {"x", {{"a", 10}, {"b", 30}, {"c", 40}}, {"a", "c", "b"}},
      // a pending deletion goes last, even the remembered role
      {"a", {{"b", 30}, {"a", 10, 1}, {"c", 20, 1}, {"d", 5}}, {"b", "d", "a", "c"}},
      {"", {{"a", 40, 1}, {"b", 30, 1}, {"c", 20}}, {"c", "a", "b"}},
  };
  for (const auto& c : cases) {
    StoreRoles(c.roles);
    SetRememberedRoleName(c.remembered);
    ZQUILayer_SelectCharacter layer;
    // The layer is never initialised here: refreshing alone reads the stored list and puts it in
    // order, so these cases need no layout and no map table.
    layer.RefreshRoleList();
    EXPECT_EQ(Order(layer), c.order) << c.remembered << " " << c.roles.size();
    // The positions just outside both ends, -1 and the count itself, give null and not a
    // neighbouring record.
    EXPECT_EQ(layer.GetRole(-1), nullptr);
    EXPECT_EQ(layer.GetRole(int32_t(c.roles.size())), nullptr);
  }
}

TEST_F(LoginPanelsTest, RenamingCutsAtThirtyOneBytesOnACharacterAndMarksTheRole) {
  StoreRoles(std::vector<RoleFields>{{"a"}, {"b"}});
  // 30 ASCII bytes then a double-byte character: the character does not fit and is left out.
  const std::string longName = std::string(30, 'n') + "名";
  // Static and addressed by role id, so it needs no layer; a layer refreshed afterwards shows the
  // result. An id that no role has and a null name are both turned down with false.
  EXPECT_TRUE(ZQUILayer_SelectCharacter::SetRoleName(101, longName.c_str()));
  EXPECT_FALSE(ZQUILayer_SelectCharacter::SetRoleName(999, "x"));
  EXPECT_FALSE(ZQUILayer_SelectCharacter::SetRoleName(100, nullptr));
  ZQUILayer_SelectCharacter layer;
  layer.RefreshRoleList();
  ASSERT_EQ(layer.GetRoleCount(), 2);
  // Picked out by its id, so the check does not depend on how two roles with the same last login
  // are ordered.
  const LOGIN_ACTOR_INFO* renamed = layer.GetRole(0)->actor_id == 101 ? layer.GetRole(0) : layer.GetRole(1);
  EXPECT_EQ(RoleNameOf(*renamed), std::string(30, 'n'));
  // The mark that a rename leaves on the record. The entering test relies on a rename through
  // SetRoleName to let a merged-server role in.
  EXPECT_EQ(renamed->actor_change_name_time, 1u);
}

// ---- the selection panel

TEST(SelectCharacterTimes, TheDeleteDelayCountsDownFromSevenDays) {
  const uint32_t t = 100000;
  // 604800 is seven days in seconds. One hour after the request 601200 are left, which is 6 days,
  // 23 hours and 0 minutes. With 3700 left the text is 1 hour and 1 minute: the odd 40 seconds are
  // dropped, and so is the day part once less than a day remains. When the time is up the text
  // stays at one minute and never reaches zero.
  const struct {
    uint32_t deleted, server;
    std::string left;
  } cases[] = {
      {t, t + 3600, "6天23小时0分"},
      {t, t - 5, "7天0小时0分"},  // a server time before the request: none elapsed
      {t, t + 604800, "0小时1分"},
      {t, t + 900000, "0小时1分"},
      {t, t + 604800 - 90, "0小时1分"},
      {t, t + 604800 - 3700, "1小时1分"},
      {0xFFFFFF00u, 0x10u, "7天0小时0分"},  // no wrap-around through 32 bits
  };
  // In the last case a plain 32-bit difference would be 0x110, so 272 seconds would count as
  // elapsed and the text would read 6天23小时55分. The smaller server time is taken as lying before
  // the request, and the full seven days show.
  for (const auto& c : cases)
    EXPECT_EQ(ZQUIPanelSelectCharacter::FormatDeleteTimeLeft(c.deleted, c.server), c.left) << c.deleted << " " << c.server;
  // 3725 is 3600 + 2 * 60 + 5, so each part has a different value. A negative duration counts as
  // 0, and the hour part is left out when there are no whole hours.
  EXPECT_EQ(AxFormatDurationText(3725, true, false), "1小时2分5秒");
  EXPECT_EQ(AxFormatDurationText(-9, true, false), "0分0秒");
}

TEST_F(LoginPanelsTest, WithoutRolesTheTurnButtonsHideAndEnteringIsOff) {
  StoreMapTable();
  Selection();
  EXPECT_EQ(List()->GetPage().GetCount(), 0u);
  EXPECT_FALSE(Named("btnTurnLeft")->IsVisible(false));
  EXPECT_FALSE(Named("btnTurnRight")->IsVisible(false));
  EXPECT_FALSE(Named("btnEntryGame")->IsEnabled(false));
  EXPECT_EQ(Named("stCharacterName")->GetText(), "");
  // Turn buttons wait for a selection.
  Panel().OnMessage(From(101, "btnTurnLeft"));
  EXPECT_FALSE(selection->IsTurning());
  // Every window was found (the only box is the missing console layout's).
  for (const auto& box : platform::test::MessageBoxes()) EXPECT_EQ(box.caption.find("btn"), std::string::npos) << box.caption;
}

TEST_F(LoginPanelsTest, RowsShowTheRolesAndAPendingDeletionGreyWithItsTimeLeft) {
  StoreMapTable();
  // Its login of 50 would put this role between the other two (60 and 40), but as a pending
  // deletion it goes to row 2. The request at 100000 and the server time 103600 are one hour
  // apart, hence the 6 days and 23 hours in its last cell and in its tooltip.
  LOGIN_ACTOR_INFO pending = MakeRole({"del", 50, 1, 30, 1, 1}, 200);
  pending.deleted_time = 100000;
  pending.svr_cur_time = 103600;
  StoreRoles({MakeRole({"war", 60, 0, 19, 0, 2}, 100), pending, MakeRole({"odd", 40, 0, 7, 9, 0}, 300)});
  // Answers each string lookup with 'tip %s'. The time left is formatted into it, so the tooltip
  // check covers both the lookup and the filling in.
  ASSERT_TRUE(ui->recorder->Define("GetStringTableString", "'tip %s'"));
  Selection();
  const GuiLVDataPage& page = List()->GetPage();
  ASSERT_EQ(page.GetCount(), 3u);
  auto cells = [&](uint32_t row) {
    Strings texts;
    // Held in a local so that the line stays alive while the loop walks over its cells.
    const GuiLVDataLine line = page.GetRow(row);
    for (const GuiLVDataCell& cell : line.Cells()) texts.push_back(cell.m_Text);
    return texts;
  };
  EXPECT_EQ(cells(0), (Strings{"", "", "war", "Lv", "19", "战士", "M7"}));
  EXPECT_EQ(cells(1), (Strings{"", "", "odd", "Lv", "7", "", "M7"})) << "a career outside 0..4 shows none";
  EXPECT_EQ(cells(2), (Strings{"", "", "del", "Lv", "30", "刺客", "6天23小时0分"}));
  EXPECT_EQ(page.GetRow(2).Data, 2u);
  EXPECT_EQ(page.GetCell(2, 2).m_PropMap.at("Style"), "V5_Glob_TextLabel_Gray_Left");
  EXPECT_EQ(page.GetCell(2, 6).m_PropMap.at("Style"), "V5_Glob_TextLabel_Gray_Left");
  EXPECT_EQ(page.GetCell(0, 2).m_PropMap.count("Style"), 0u);
  EXPECT_EQ(List()->GetRowWindow(2)->GetTooltipText(), "tip 6天23小时0分");
  // Row 0 chosen: its mask hidden, deleting allowed, the title moved by its scale.
  EXPECT_EQ(Panel().GetSelectedRow(), 0);
  EXPECT_EQ(page.GetCell(0, 1).m_PropMap.at("Visible"), "false");
  EXPECT_TRUE(Named("btnDeleteCha")->IsEnabled(false));
  EXPECT_EQ(Named("stCharacterName")->GetText(), "war");
  EXPECT_EQ(Named("CharacterTitle")->GetPosition().y, 30.0f + 10.0f * M()->GetScreenScale());
  // The pending role: deleting off, entering still on; the old row's mask back.
  Panel().OnMessage(From(1104, "SelectListView", 2));
  EXPECT_EQ(Panel().GetSelectedRow(), 2);
  EXPECT_FALSE(Named("btnDeleteCha")->IsEnabled(false));
  EXPECT_TRUE(Named("btnEntryGame")->IsEnabled(false));
  EXPECT_EQ(page.GetCell(0, 1).m_PropMap.at("Visible"), "true");
}

TEST_F(LoginPanelsTest, EnteringSendsTheTwoRequestsByteForByte) {
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  // All bytes of the account number and of role a's id differ, so a swapped or shifted byte would
  // show. Account 0x01020304 is expected as 04 03 02 01, and the id as 88 down to 11.
  SetCurrentAccountNumber(0x01020304);
  StoreMapTable();
  LOGIN_ACTOR_INFO merged = MakeRole({"old", 10}, 0x3333);
  // Neither of the other two roles has this stamp. It is what makes the panel ask for a new name
  // further down, until the role has been renamed.
  merged.system_change_name_time = 77;
  // Last logins of 30, 20 and 10 keep the list in the stored order, so rows 0, 1 and 2 are a, b
  // and the merged role.
  StoreRoles({MakeRole({"a", 30}, 0x1122334455667788ull), MakeRole({"b", 20}, 0x2222), merged});
  Selection();
  net.Clear();
  ui->recorder->Clear();
  Panel().OnMessage(From(401, "btnEntryGame"));
  const auto sent = net.Sent();
  ASSERT_EQ(sent.size(), 2u);
  // Of the 44 bytes the account number takes the first 4 and the role id the next 8; the other 32
  // are expected to be zero.
  std::vector<uint8_t> enter(44, 0);
  const uint8_t head[] = {0x04, 0x03, 0x02, 0x01, 0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11};
  std::memcpy(enter.data(), head, sizeof head);
  // The body as the server reads it (the codec's whole record; its first 44 bytes are the
  // request).
  EXPECT_EQ(sent[0].id, LOGIN_MSGID_ENTER_GAME);
  ASSERT_GE(sent[0].body.size(), 44u);
  EXPECT_EQ(std::vector<uint8_t>(sent[0].body.begin(), sent[0].body.begin() + 44), enter);
  EXPECT_EQ(sent[1].id, LOGIN_MSGID_ACTOR_ENTER_SCENE);
  // The enter-scene request is the role id alone. On the wire (40 bytes, the header's stamp
  // aside): the packed length and id, then the body's selector, the id in the codec's big-endian
  // order and the zero login pair; the server reads the id back as the record's first 8 bytes.
  ASSERT_EQ(net.SentWire().size(), 2u);
  const std::vector<uint8_t>& wire = net.SentWire()[1];
  ASSERT_EQ(wire.size(), 40u);
  // Length and id are big-endian: 40 is the size of the whole packet, and 0x85 is 133, the
  // enter-scene request.
  EXPECT_EQ(std::vector<uint8_t>(wire.begin(), wire.begin() + 6), (std::vector<uint8_t>{0, 0, 0, 40, 0, 0x85}));
  // These 18 bytes are 2 for the selector, 8 for the id and 8 for the login pair. Together with
  // the first 6 they leave 16 bytes of the 40 uncompared, the part that holds the changing stamp.
  const std::vector<uint8_t> tail{0, 0x85, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::vector<uint8_t>(wire.end() - 18, wire.end()), tail);
  const std::vector<uint8_t> idHost{0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11};
  ASSERT_GE(sent[1].body.size(), 8u);
  EXPECT_EQ(std::vector<uint8_t>(sent[1].body.begin(), sent[1].body.begin() + 8), idHost);
  EXPECT_EQ(Events(), Strings{"WaitingForVerify"});
  EXPECT_EQ(GetEnterWorldValues().roleId, 0x1122334455667788ull);
  // A double click enters with its own row, not the selected one.
  net.Clear();
  Panel().OnMessage(From(1106, "SelectListView", 1));
  const auto activated = net.Sent();
  ASSERT_EQ(activated.size(), 2u);
  // Starts at byte 4, behind the account number. Role b's id 0x2222 shows that row 1 was entered
  // although row 0 is still the selected one.
  EXPECT_EQ(std::vector<uint8_t>(activated[0].body.begin() + 4, activated[0].body.begin() + 12),
            (std::vector<uint8_t>{0x22, 0x22, 0, 0, 0, 0, 0, 0}));
  // The merged-server role asks for a new name first and sends nothing.
  net.Clear();
  ui->recorder->Clear();
  Panel().OnMessage(From(1106, "SelectListView", 2));
  EXPECT_TRUE(net.Sent().empty());
  EXPECT_EQ(Events(), Strings{"LoginRename"});
  ASSERT_TRUE(ZQUILayer_SelectCharacter::SetRoleName(0x3333, "new"));
  // The rename changes the stored record, and the layer must refresh before the panel can act on
  // it. The login time is unchanged, so the role is still at row 2.
  selection->RefreshRoleList();
  Panel().OnMessage(From(1106, "SelectListView", 2));
  EXPECT_EQ(net.SentIds(), (std::vector<int>{LOGIN_MSGID_ENTER_GAME, LOGIN_MSGID_ACTOR_ENTER_SCENE}));
  SetCurrentAccountNumber(0);
}

TEST_F(LoginPanelsTest, WithoutANetSystemEnteringShowsTheNetworkBox) {
  StoreMapTable();
  StoreRoles(std::vector<RoleFields>{{"a"}});
  Selection();
  Panel().EnterGame(-1);
  EXPECT_EQ(game.boxes, Strings{"网络异常!"});
}

TEST_F(LoginPanelsTest, DeletingAsksByLevelAndSendsOnlyForItsOwnConfirmedBox) {
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  SetCurrentAccountNumber(9);
  StoreMapTable();
  // The two levels lie on either side of the limit: a role of level 19 gets the question about
  // immediate deletion, one of level 20 the question about the delayed one.
  StoreRoles({MakeRole({"low", 30, 0, 19}, 0x10), MakeRole({"high", 20, 0, 20}, 0x20)});
  // The question itself is only '?'; what the test compares is the key with which the panel asked
  // for it.
  ASSERT_TRUE(ui->recorder->Define("GetStringTableString", "'?'"));
  Selection();
  // The remembered name is that of the other role. Deleting "high" below still empties it, so a
  // confirmed deletion forgets the name no matter whose it is.
  SetRememberedRoleName("low");
  const struct {
    int32_t row;
    const char* key;
  } cases[] = {{0, "E_STRING_DELETE_PLAYER_INMIDIATE"}, {1, "E_STRING_DELETE_PLAYER_DELAY"}};
  for (const auto& c : cases) {
    ui->recorder->Clear();
    AxGuiListviewSetSelectLine(List(), c.row);
    Panel().OnMessage(From(401, "btnDeleteCha"));
    const auto asked = ui->recorder->Calls("GetStringTableString");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].args[0].text, c.key);
  }
  ASSERT_EQ(game.boxes.size(), 2u);
  // Two questions were asked, so the handles are 501 and 502 and the pending one is the second.
  // That makes box - 1 below a box that was really shown, not an invented number.
  const uint32_t box = Panel().GetPendingBox();
  net.Clear();
  // Another box's yes, then this box's no: nothing leaves.
  Panel().OnMessage(From(10003, nullptr, 1, box - 1));
  Panel().OnMessage(From(10003, nullptr, 2, box));
  EXPECT_TRUE(net.Sent().empty());
  // A no uses up the question as well: nothing is pending afterwards, and the next deletion has to
  // ask again.
  EXPECT_EQ(Panel().GetPendingBox(), 0u);
  // A confirmed box sends 80 for the asked role and forgets the remembered name.
  AxGuiListviewSetSelectLine(List(), 1);
  Panel().OnMessage(From(401, "btnDeleteCha"));
  // The handle is read again here, because the new question has a new one; an answer with the old
  // value in box would count as another box's.
  Panel().OnMessage(From(10003, nullptr, 1, Panel().GetPendingBox()));
  const auto deleted = net.Sent();
  ASSERT_EQ(deleted.size(), 1u);
  EXPECT_EQ(deleted[0].id, LOGIN_MSGID_DELETE_ACTOR);
  ASSERT_GE(deleted[0].body.size(), 12u);
  // Account 9 in 4 bytes, then role id 0x20 in 8, both with the low byte first.
  EXPECT_EQ(std::vector<uint8_t>(deleted[0].body.begin(), deleted[0].body.begin() + 12),
            (std::vector<uint8_t>{9, 0, 0, 0, 0x20, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(GetRememberedRoleName(), "");
  SetCurrentAccountNumber(0);
}

TEST_F(LoginPanelsTest, TurnButtonsTurnWhileHeldAndEscapeGoesBack) {
  StoreMapTable();
  StoreRoles(std::vector<RoleFields>{{"a", 1, 0, 1, 3, 1}});
  Selection();
  Panel().OnMessage(From(101, "btnTurnRight"));
  EXPECT_TRUE(selection->IsTurning());
  // Code 101 is the button going down and 103 the button coming up. Only a release that comes from
  // a turn button ends the turning; one from another window is ignored.
  Panel().OnMessage(From(103, "btnEntryGame"));
  EXPECT_TRUE(selection->IsTurning()) << "released elsewhere";
  Panel().OnMessage(From(103, "btnTurnRight"));
  EXPECT_FALSE(selection->IsTurning());
  GeUIMSG escape;
  escape.Msg = 201;
  escape.MsgData = 27;
  // Escape goes through the layer and is reported as handled with 1, while the back button goes to
  // the panel. Both end in ReturnToLogin, which the recording interface counts.
  EXPECT_EQ(selection->DispatchUIMessage(escape), 1);
  EXPECT_EQ(game.returns, 1);
  Panel().OnMessage(From(401, "btnBackToLogin"));
  EXPECT_EQ(game.returns, 2);
}

TEST(LoginLayers, CareerSlotKeys) {
  // The index is career + 1. Careers 0 to 4 have the keys 1, 3, 2, 4 and 5, so 1 and 2 are not in
  // counting order, and a career outside that range gives 0.
  const int32_t keys[] = {0, 1, 3, 2, 4, 5, 0};
  for (int32_t career = -1; career <= 5; ++career) EXPECT_EQ(CareerSlotKey(career), keys[career + 1]) << career;
}

// ---- the creation panel (the sample layout, no scene loaded)

std::vector<int>& Procedures() {
  // RecordProcedure is a free function and cannot reach a fixture, so the list is a static that
  // outlives each test. SetUp therefore has to empty it before installing the changer.
  static std::vector<int> changes;
  return changes;
}
void RecordProcedure(int index) { Procedures().push_back(index); }

// Starts each test with the creation layer current, built from the sample layout, and still at the
// career choice. The panel is found through its form and kept as a plain pointer beside the layer,
// so it must not be used once creation has been released.
class CreationPanelTest : public LoginPanelsTest {
protected:
  void SetUp() override {
    LoginPanelsTest::SetUp();
    Procedures().clear();
    SetProcedureChanger(&RecordProcedure);
    // The panel asks this script function for the name of the portrait's image. The fixed answer
    // gives it a name to use, and the recorded arguments let a test check which portrait was asked
    // for.
    ASSERT_TRUE(ui->recorder->Define("GetPlayerHeadIcon", "'Panels.HudFrame'"));
    std::string text = createlayout::FormText();
    for (size_t at = 0; (at = text.find("CommonButton ", at)) != std::string::npos;) text.replace(at, 12, "GeUIButton");
    for (size_t at = 0; (at = text.find("SampleCheck ", at)) != std::string::npos;) text.replace(at, 11, "GeCheckbox");
    PutLayout(createlayout::kFile, text);
    creation = std::make_unique<ZQUILayer_CreateCharacter>();
    SetCurrentUILayer(creation.get());
    creation->Init();
    GeWindow* form = M()->FindWindow(createlayout::kForm, "");
    ASSERT_NE(form, nullptr);
    panel = dynamic_cast<ZQUIPanelCreateCharacter*>(creation->FindPanelByForm(form->GetHandle()));
    ASSERT_NE(panel, nullptr);
  }
  void TearDown() override {
    SetProcedureChanger(nullptr);
    // The check covers a SetUp that stopped at one of its assertions before the layer was made,
    // since TearDown runs in that case too.
    if (creation) creation->Release();
    SetCurrentUILayer(nullptr);
    creation.reset();
    LoginPanelsTest::TearDown();
  }
  GeUIMSG At(uint32_t code, const char* window, uint32_t data = 0) {
    GeUIMSG m;
    m.Msg = code;
    m.SrcWindowId = window ? Named(window)->GetHandle() : 0;
    m.MsgData = data;
    m.SrcFormId = panel->GetMainForm();
    return m;
  }
  // Sends button-down, which the career, face and portrait buttons react to. The finish button is
  // pressed in these tests with a click, 401, and not through this helper.
  void Press(const char* window) { panel->OnMessage(At(101, window)); }
  std::string Text(const char* window) { return Named(window)->GetText(); }
  // Into customisation with the career and the name typed.
  void Customise(int32_t career, const char* name) {
    // The career comes first, because choosing one leaves the career choice, and while that is
    // open Enter in the name edit creates nothing.
    panel->SelectCareer(career);
    Named("edtNickname")->SetText(name);
  }

  std::unique_ptr<ZQUILayer_CreateCharacter> creation;
  ZQUIPanelCreateCharacter* panel = nullptr;
};

// Each name: the box it brings, or the request's 72 bytes with the name field as typed.
TEST_F(CreationPanelTest, NamesAreCheckedBeforeTheRequestAndTheRequestCarriesTheChoices) {
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  SetCurrentAccountNumber(0x0A0B0C0D);
  const std::string tooLong(32, 'a');
  // The name field has 32 bytes with its terminator, so 31 letters pass and 32 are refused, with
  // the same box as a forbidden character. The placeholder counts as no name. Double-byte names
  // are judged by character and not by length: the last case is sent while the one with \xA1\xA4
  // twice is refused, though both have four bytes.
  const struct {
    std::string name;
    const char* box;  // null: sent
  } cases[] = {{"a", "昵称的长度至少2个字符！"},
               {"", "请输入昵称！"},
               {"请输入昵称", "请输入昵称！"},
               {"ab cd", "昵称中含有非法字符,请重新输入！"},
               {"ab!", "昵称中含有非法字符,请重新输入！"},
               {"\xA1\xA4\xA1\xA4", "昵称中含有非法字符,请重新输入！"},
               {tooLong, "昵称中含有非法字符,请重新输入！"},
               {std::string(31, 'b'), nullptr},
               {"\xD6\xD0\xCE\xC4", nullptr}};
  Customise(3, "");
  panel->SelectSex(1);  // no scene: nothing
  // The sample edit stops typing short of the field: 20 Chinese characters keep 15 (30 bytes).
  std::string twenty;
  for (int i = 0; i < 20; ++i) twenty += "\xD6\xD0";
  Named("edtNickname")->SetText(twenty.c_str());
  EXPECT_EQ(Text("edtNickname").size(), 30u);
  // The panel's own check, for an edit of a longer limit.
  Named("edtNickname")->SetProperty("MaxLength", "64");
  for (const auto& c : cases) {
    game.boxes.clear();
    net.Clear();
    Named("edtNickname")->SetText(c.name.c_str());
    // Enter in the name edit submits just like the finish button, which the loop further down
    // clicks.
    panel->OnMessage(At(1902, "edtNickname"));
    if (c.box) {
      EXPECT_EQ(game.boxes, Strings{c.box}) << c.name;
      EXPECT_TRUE(net.Sent().empty()) << c.name;
      continue;
    }
    // A request that goes out also brings exactly one box, shown by its number.
    EXPECT_EQ(game.boxes, Strings{"#139"}) << c.name;
    const auto sent = net.Sent();
    ASSERT_EQ(sent.size(), 1u) << c.name;
    EXPECT_EQ(sent[0].id, LOGIN_MSGID_CREATE_ACTOR);
    ASSERT_GE(sent[0].body.size(), 72u);
    const std::vector<uint8_t> body(sent[0].body.begin(), sent[0].body.begin() + 72);
    EXPECT_EQ(std::vector<uint8_t>(body.begin(), body.begin() + 4), (std::vector<uint8_t>{0x0D, 0x0C, 0x0B, 0x0A}));
    std::string field(reinterpret_cast<const char*>(body.data()) + 4, 32);
    // Behind the name the field must be zero up to its end, so nothing of a longer name from an
    // earlier case may travel along.
    EXPECT_EQ(field, c.name + std::string(32 - c.name.size(), '\0'));
    // Puts four bytes together with the low byte first. The highest one is made unsigned before
    // the shift by 24, so that a set top bit is not shifted into the sign of an int.
    auto i32 = [&body](size_t at) { return int32_t(body[at] | body[at + 1] << 8 | body[at + 2] << 16 | uint32_t(body[at + 3]) << 24); };
    // gender, body, body colour, hair, hair colour, face, head; the career last.
    EXPECT_EQ((std::vector<int32_t>{i32(36), i32(40), i32(44), i32(48), i32(52), i32(56), i32(60), i32(68)}),
              (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 0, 3}));
    // Offset 64 is the drawn equipment. It is left out of the list above because it changes from
    // request to request.
    EXPECT_TRUE(i32(64) == 1 || i32(64) == 2);
    EXPECT_EQ(GetRememberedRoleName(), c.name);
  }
  // The new equipment is drawn 1 and 2 from a seeded generator; face and portrait go as chosen.
  ge_win_srand(7);
  Named("edtNickname")->SetText("\xD6\xD0\xCE\xC4");
  // One step forward from face 0 gives 1, and one step back from portrait 0 wraps to 4. Those are
  // the values read at offsets 56 and 60 of each request below.
  panel->NextFace(true);
  panel->NextPortrait(false);
  std::set<int32_t> drawn;
  // The fixed seed makes the forty draws the same in each run, and that many leave room for both
  // values to turn up. The values are small, so reading the lowest byte of a field is enough.
  for (int i = 0; i < 40; ++i) {
    net.Clear();
    panel->OnMessage(At(401, "btnCreateFinish"));
    const auto sent = net.Sent();
    ASSERT_EQ(sent.size(), 1u);
    const uint8_t* b = sent[0].body.data();
    drawn.insert(int32_t(b[64]));
    EXPECT_EQ(b[56], 1);
    EXPECT_EQ(b[60], 4);
    EXPECT_EQ(b[40] | b[44] | b[48] | b[52], 0);
  }
  EXPECT_EQ(drawn, (std::set<int32_t>{1, 2}));
  // Without a net system: box 138.
  game.boxes.clear();
  SetCurrentAccountNumber(0);
}

TEST_F(CreationPanelTest, WithoutANetSystemCreatingShowsTheFailureBox) {
  Customise(0, "ab");
  panel->Create();
  EXPECT_EQ(game.boxes, Strings{"#138"});
}

TEST_F(CreationPanelTest, FaceAndPortraitWrapAndACareerChangeResetsThemAndTheLabels) {
  EXPECT_EQ(Text("stLianXingMing"), "脸型1");
  EXPECT_TRUE(panel->IsChoosing());
  Press("btnFaShi");  // career 3 on button-down
  EXPECT_EQ(panel->GetCareer(), 3);
  EXPECT_FALSE(panel->IsChoosing());
  EXPECT_TRUE(Named("btnCreateFinish")->IsVisible(false));
  // There are four faces, 0 to 3, and five portraits, 0 to 4, and both wrap in either direction.
  // The labels count from 1, so face 3 reads 脸型4 and portrait 4 reads 头像5.
  for (int i = 0; i < 3; ++i) Press("btnLianXingNext");
  EXPECT_EQ(panel->GetFace(), 3);
  EXPECT_EQ(Text("stLianXingMing"), "脸型4");
  Press("btnLianXingNext");
  EXPECT_EQ(panel->GetFace(), 0);
  Press("btnLianXingPrev");
  EXPECT_EQ(panel->GetFace(), 3);
  Press("btnTouXiangPrev");
  EXPECT_EQ(panel->GetPortrait(), 4);
  EXPECT_EQ(Text("stTouXiangMing"), "头像5");
  Press("btnTouXiangNext");
  EXPECT_EQ(panel->GetPortrait(), 0);
  Press("btnTouXiangNext");
  EXPECT_EQ(Text("stTouXiangMing"), "头像2");
  // The portrait image comes from the scripts' name for (portrait, sex).
  const auto icons = ui->recorder->Calls("GetPlayerHeadIcon");
  ASSERT_FALSE(icons.empty());
  // The last call belongs to the portrait now chosen. Pressing next twice from 4 went over 0 to 1,
  // hence the "1".
  ASSERT_EQ(icons.back().args.size(), 2u);
  EXPECT_EQ(icons.back().args[0].text, "1");
  // Plants a wrong hair label. Finding 发型1 there after the career change proves that the label is
  // written anew and did not merely keep its first text.
  Named("stFaXingMing")->SetText("x");
  Press("btnCiKe");
  EXPECT_EQ(panel->GetCareer(), 1);
  EXPECT_EQ((std::vector<int32_t>{panel->GetFace(), panel->GetPortrait(), panel->GetHair(), panel->GetHairColor()}),
            (std::vector<int32_t>{0, 0, 0, 0}));
  EXPECT_EQ(Text("stLianXingMing"), "脸型1");
  EXPECT_EQ(Text("stFaXingMing"), "发型1");
  EXPECT_EQ(Text("stTouXiangMing"), "头像1");
  // Only the chosen career's description is shown, its attributes wait for the camera.
  EXPECT_TRUE(Named("CChar_Career_01")->IsVisible(false));
  EXPECT_FALSE(Named("CChar_Career_03")->IsVisible(false));
  GeWindow* attrib = Named("CChar_Career_01")->FindChild("Attrib");
  EXPECT_EQ(panel->GetAttribWindow(), attrib->GetHandle());
  EXPECT_FALSE(attrib->IsVisible(false));
  // Stands for the camera's arrival; until this call the attributes stay hidden even though their
  // description is already on screen.
  panel->ShowCareerAttrib();
  EXPECT_TRUE(attrib->IsVisible(false));
  panel->ShowTurnButtons(true);
  EXPECT_TRUE(Named("btnCreateChaTurnLeft")->IsVisible(false));
}

TEST_F(CreationPanelTest, TheFramesSlideAtSixHundredAndEscapeStepsBack) {
  GeWindow* job = Named("JobInfo");
  GeWindow* look = Named("ChuangJiaoXuanXiangKuang");
  // Hidden above the screen at start: y = -height.
  EXPECT_EQ(job->GetPosition().y, -400.0f);
  EXPECT_EQ(look->GetPosition().y, -360.0f);
  Press("btnZhanShi");
  ASSERT_TRUE(panel->IsSliding());
  // 600 a second for half a second is 300, so the first frame moves from -400 to -100 and the
  // second from -360 to -60.
  panel->Update(0.5f);
  EXPECT_EQ(job->GetPosition().y, -100.0f);
  EXPECT_EQ(look->GetPosition().y, -60.0f);
  panel->Update(0.5f);  // past the shown y (200, 240): the next step places them exactly
  EXPECT_EQ(job->GetPosition().y, 200.0f);
  EXPECT_TRUE(panel->IsSliding());
  panel->Update(0.1f);
  EXPECT_EQ(job->GetPosition().x, 16.0f);
  EXPECT_EQ(job->GetPosition().y, 96.0f);
  EXPECT_EQ(look->GetPosition().y, 96.0f);
  EXPECT_FALSE(panel->IsSliding());
  // The camera arrived: the turn buttons turn the model while held.
  panel->ShowTurnButtons(true);
  Press("btnCreateChaTurnLeft");
  EXPECT_TRUE(creation->IsTurning());
  panel->OnMessage(At(103, "btnCreateChaTurnLeft"));
  EXPECT_FALSE(creation->IsTurning());
  // Escape in customisation: back to the career choice, the frames slide out.
  panel->OnMessage(At(201, "CreateChaWindow_Main", 27));
  EXPECT_TRUE(panel->IsChoosing());
  EXPECT_FALSE(panel->IsSlidingIn());
  EXPECT_EQ(panel->GetSceneCareer(), -1);
  EXPECT_FALSE(Named("btnCreateFinish")->IsVisible(false));
  EXPECT_FALSE(Named("btnCreateChaTurnLeft")->IsVisible(false));
  // The camera arrives back at the overview: the turn buttons stay hidden in the career choice.
  panel->ShowTurnButtons(true);
  EXPECT_FALSE(Named("btnCreateChaTurnLeft")->IsVisible(false));
  EXPECT_FALSE(Named("btnCreateChaTurnRight")->IsVisible(false));
  // Twenty steps of 0.1 at 600 a second make 1200, far more than the 496 between 96 and -400, so
  // both frames must have come to rest exactly at their hidden places.
  for (int i = 0; i < 20; ++i) panel->Update(0.1f);
  EXPECT_EQ(job->GetPosition().y, -400.0f);
  EXPECT_EQ(look->GetPosition().y, -360.0f);
  // The first Escape only stepped back inside the panel; a procedure change is asked for by the
  // second one alone.
  EXPECT_TRUE(Procedures().empty());
  // Escape at the career choice: back to the selection.
  SetRememberedRoleName("x");
  panel->OnMessage(At(201, "CreateChaWindow_Main", 27));
  EXPECT_EQ(Procedures(), std::vector<int>{1});
  EXPECT_EQ(GetRememberedRoleName(), "");
  // Enter at the career choice creates nothing.
  game.boxes.clear();
  panel->OnMessage(At(1902, "edtNickname"));
  EXPECT_TRUE(game.boxes.empty());
}

TEST_F(CreationPanelTest, TheNameEditShowsItsPlaceholderWhileLeftEmpty) {
  Press("btnYaoShi");
  GeWindow* edit = Named("edtNickname");
  // The focus is really moved before each 302 message, so the panel finds the state that belongs
  // to it. Data 0 means that the edit was left, 1 that it was entered.
  M()->SetFocusWindow(Named("CreateChaWindow_Main")->GetHandle());
  panel->OnMessage(At(302, "edtNickname", 0));
  EXPECT_EQ(edit->GetText(), "请输入昵称");
  M()->SetFocusWindow(edit->GetHandle());
  panel->OnMessage(At(302, "edtNickname", 1));
  // The placeholder goes as soon as the edit is entered, so typing starts from an empty text.
  EXPECT_EQ(edit->GetText(), "");
  // Typed text stays when the edit is left.
  edit->SetText("ab");
  M()->SetFocusWindow(Named("CreateChaWindow_Main")->GetHandle());
  panel->OnMessage(At(302, "edtNickname", 0));
  EXPECT_EQ(edit->GetText(), "ab");
}

TEST(CreationPanel, SlotKeysMapToCareers) {
  // The index is the slot key. Keys 1 to 5 give the careers 0, 2, 1, 3 and 4, and the keys 0 and 6
  // just outside give -1.
  const int32_t careers[] = {-1, 0, 2, 1, 3, 4, -1};
  for (int32_t key = 0; key <= 6; ++key) EXPECT_EQ(ZQUIPanelCreateCharacter::CareerOfSlotKey(key), careers[key]) << key;
  // Going from career to key and back must return the same career, so a change to one of the two
  // mappings without the other fails here.
  for (int32_t career = 0; career < 5; ++career)
    EXPECT_EQ(ZQUIPanelCreateCharacter::CareerOfSlotKey(CareerSlotKey(career)), career);
}

}  // namespace
}  // namespace paneltest
