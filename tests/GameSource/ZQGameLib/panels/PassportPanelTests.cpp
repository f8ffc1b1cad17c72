// The secondary password: the manager's requests byte for byte (and what it refuses), the query
// answer's forms, boxes and event, the other answers, the mini-map's reminder, the soft keyboard's
// layout, and the panel over the sample's layout (one category form at a time, Enter confirms, the
// keyboard beside its box typing what it shows, the validating form's close cancelling the check,
// one box for each missing control).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelPassport.h"
#include "GameSource/ZQGameLib/social/AxPassportManager.h"
#include "GameSource/ZQGameLib/social/RelationSystem.h"
#include "tests/GameSource/ZQGameLib/handlers/GameErrorRows.h"
#include "tests/support/PanelHarness.h"
#include "tools/layout/PassportLayout.h"
#include "ui/widgets/GeButton.h"

namespace {

using panelharness::PanelHarness;

LayoutFixture PassportLayout() {
  return LayoutFixture::WithPlainButtons(passportlayout::kFile, passportlayout::Manifest());
}

// Boxes as "text", the reminder's switches as "remind on|off".
class PassportInterface : public GameInterface {
public:
  // The object registers itself as the game interface for its lifetime, and the destructor puts
  // null back. It must therefore outlive the manager calls whose boxes a test wants to see.
  PassportInterface() { SetGameInterface(this); }
  ~PassportInterface() override { SetGameInterface(nullptr); }
  // A box of kind 1 is recorded as its bare text and other kinds get a suffix, so an expectation
  // holding just the text also asserts the kind. A null text is recorded as an empty string.
  uint32_t ShowMessageBox(const char* text, int32_t kind, uint32_t) override {
    shown.push_back(std::string(text ? text : "") + (kind == 1 ? "" : " (kind " + std::to_string(kind) + ")"));
    return 1;
  }
  // The switches go into the same list as the boxes, so one comparison checks the order of both.
  void SetPassportRemind(bool on) override { shown.push_back(on ? "remind on" : "remind off"); }
  std::vector<std::string> shown;
};

// The manager's view of a panel, recorded.
class RecordedPassportPanel : public AxPassportPanelView {
public:
  // Opening a category form sets the flag that IsAnyCategoryOpen reports, as the manager asks for
  // it before it opens or closes anything. The validating form leaves the flag alone because it is
  // not a category.
  void ShowSettingForm() override { calls.push_back("setting"), category = true; }
  void ShowOperatingForm() override { calls.push_back("operating"), category = true; }
  void ShowModifingForm() override { calls.push_back("modifing"), category = true; }
  void ShowValidatingForm() override { calls.push_back("validating"); }
  void HideValidatingForm() override { calls.push_back("hide validating"); }
  bool IsAnyCategoryOpen() const override { return category; }
  void CloseCurrentCategory() override { calls.push_back("close category"), category = false; }
  std::vector<std::string> calls;
  // Public so that a test can pretend a category form is open without recording a call for it.
  bool category = false;
};

// Game texts by key are "<key>" except the countdowns' formats; by code "text <code>"; the
// result texts shown on the channels are "code <n>".
struct PassportFixture : ::testing::Test {
  // Members are destroyed in reverse order, so the interface below goes before the harness, and
  // both are still alive while the destructor's body resets the manager.
  PanelHarness h;
  PassportInterface ui;
  // Static because the hooks are lambdas without captures and can reach nothing of the fixture
  // instance. Statics outlive a test, so the constructor sets all three again.
  static inline std::vector<std::string> channelTexts;
  static inline std::string lockFormat = "locked %d:%d:%d";
  static inline std::string checkSuccess = "<ZQERR_SEC_PASSWD_CHECK_SUCCESS>";
  // The manager is one object shared by the tests, not a member of the fixture. Its state, panels
  // and flags would leak from test to test without the Reset at both ends.
  AxPassportManager& manager = *GetPassportManager();

  PassportFixture() {
    channelTexts.clear();
    lockFormat = "locked %d:%d:%d";
    checkSuccess = "<ZQERR_SEC_PASSWD_CHECK_SUCCESS>";
    SocialWorldHooks hooks;
    // The countdown formats are handed back with their %d still in place, since filling them in is
    // the work of CountdownText. Other keys come back in angle brackets, so an expected box names
    // the key that was asked for.
    hooks.formatTextByKey = [](int32_t, const char* key, const char* const*, int32_t) {
      const std::string k = key;
      if (k == "ZQERR_SEC_PASSWD_LOCKING") return lockFormat;
      if (k == "ZQERR_SEC_PASSWD_DELETING") return std::string("removal %d:%d:%d");
      if (k == "ZQERR_SEC_PASSWD_CHECK_SUCCESS") return checkSuccess;
      return "<" + k + ">";
    };
    // Code -7 stands for a code that has no text; the check's answer must then show no box instead
    // of an empty one.
    hooks.formatTextByCode = [](int32_t, int32_t code, const char* const*, int32_t) {
      return code == -7 ? std::string() : "text " + std::to_string(code);
    };
    // The category is recorded before the code, so "-1 code -3" means code -3 shown with category
    // -1.
    hooks.showTextByCode = [](int32_t category, int32_t code, const char* const*, int32_t) {
      channelTexts.push_back(std::to_string(category) + " code " + std::to_string(code));
    };
    // Four different bytes make the byte order visible: 0x01020304 appears in the expected records
    // as 04030201, lowest byte first.
    hooks.accountNumber = [] { return uint32_t(0x01020304); };
    SetSocialWorldHooks(hooks);
    manager.Reset();
    h.Lua().Define("FireEvent");
    h.Net().Clear();
  }
  ~PassportFixture() override {
    // The manager is reset while the hooks and the interface are still in place; the hooks are
    // emptied after that.
    manager.Reset();
    SetSocialWorldHooks(SocialWorldHooks());
  }

  // The messages sent as "id:hex" of their records (the unpacked body is the feature's whole union).
  std::vector<std::string> Sent() {
    // Record length by message id, counted from the start of the body. 14783 carries one 32-byte
    // text, 14803 two of them, and 14853 the 4-byte account number followed by a 32-byte text: 4 +
    // 32 = 36.
    const std::map<int, size_t> sizes = {{14763, 8}, {14783, 32}, {14803, 64}, {14823, 4},
                                         {14832, 4}, {14853, 36}, {14873, 4}};
    std::vector<std::string> out;
    for (const auto& m : h.Net().Sent()) {
      std::string line = std::to_string(m.id) + ":";
      char hex[3];
      const auto size = sizes.find(m.id);
      // An id without an entry is printed whole. The minimum keeps the loop inside a body shorter
      // than its record, which then fails the comparison as a shorter string.
      const size_t n = size == sizes.end() ? m.body.size() : std::min(size->second, m.body.size());
      for (size_t i = 0; i < n; ++i) std::snprintf(hex, sizeof hex, "%02x", m.body[i]), line += hex;
      out.push_back(line);
    }
    return out;
  }
  std::vector<std::string> Events() {
    std::vector<std::string> out;
    // Each call becomes one line of its arguments joined by spaces, so an event name and its text
    // read as "ShowPasswdMessageBox removal 0:1:1".
    for (const auto& c : h.Lua().Calls("FireEvent")) {
      std::string line;
      for (const auto& a : c.args) line += (line.empty() ? "" : " ") + a.text;
      out.push_back(line);
    }
    return out;
  }
};

// Gives the hex of a fixed-width field: the text, then zero bytes up to the width. "abc123" with
// width 32 gives 616263313233 and 26 times 00. A text longer than the width is cut.
std::string Hex(std::string_view text, size_t width) {
  std::string out;
  char hex[3];
  // The cast to uint8_t matters for characters above 0x7f: a signed char would be widened to a
  // negative int and print as ffffff.., of which the buffer keeps just "ff".
  for (size_t i = 0; i < width; ++i) std::snprintf(hex, sizeof hex, "%02x", i < text.size() ? uint8_t(text[i]) : 0), out += hex;
  return out;
}

TEST_F(PassportFixture, RequestsGoOutByteForByteAndRefusedTextsShowTheirBox) {
  RecordedPassportPanel panel;
  manager.SetPanel(&panel);
  // The lengths sit on both sides of the accepted range, 6 to 16: 5 and 17 are refused, 6 and 16
  // go out.
  const std::string six = "abc123", sixteen = "abcdefghij123456", five = "abc12", seventeen = "abcdefghij1234567";
  // The rows also fix the order of the checks. Setting compares the two texts before their length,
  // so "ab" against "cd" reports the mismatch although both are too short. Changing looks at the
  // old text's length first, so a 5-character old text wins over the mismatch of "x" and "y".
  const struct {
    const char* what;
    // Methods whose result does not matter are wrapped with ", true", which lets them share the
    // table with those that return a bool.
    std::function<bool()> call;  // nullptr result ignored
    bool result;
    std::vector<std::string> sent;
    std::vector<std::string> boxes;
  } cases[] = {
      {"set 6", [&] { return manager.AddPasswd(six, six); }, true, {"14783:" + Hex(six, 32)}, {}},
      {"set 16", [&] { return manager.AddPasswd(sixteen, sixteen); }, true, {"14783:" + Hex(sixteen, 32)}, {}},
      {"set 5", [&] { return manager.AddPasswd(five, five); }, false, {}, {"<ZQERR_SEC_PASSWD_LENGTHERR>"}},
      {"set 17", [&] { return manager.AddPasswd(seventeen, seventeen); }, false, {}, {"<ZQERR_SEC_PASSWD_LENGTHERR>"}},
      {"set mismatch before length", [&] { return manager.AddPasswd("ab", "cd"); }, false, {},
       {"<ZQERR_SEC_PASSWD_CONFIRMERR>"}},
      {"change", [&] { return manager.ModifyPasswd(six, sixteen, sixteen); }, true,
       {"14803:" + Hex(six, 32) + Hex(sixteen, 32)}, {}},
      {"change old 5 before the mismatch", [&] { return manager.ModifyPasswd(five, "x", "y"); }, false, {},
       {"<ZQERR_SEC_PASSWD_OLDERR>"}},
      {"change old 17", [&] { return manager.ModifyPasswd(seventeen, six, six); }, false, {}, {"<ZQERR_SEC_PASSWD_OLDERR>"}},
      {"change mismatch", [&] { return manager.ModifyPasswd(six, sixteen, six); }, false, {},
       {"<ZQERR_SEC_PASSWD_CONFIRMERR>"}},
      {"change new 5", [&] { return manager.ModifyPasswd(six, five, five); }, false, {}, {"<ZQERR_SEC_PASSWD_LENGTHERR>"}},
      {"check", [&] { return manager.ChkAnswer(six); }, true, {"14853:04030201" + Hex(six, 32)}, {}},
      {"check 5", [&] { return manager.ChkAnswer(five); }, false, {}, {"<ZQERR_SEC_PASSWD_OLDERR>"}},
      {"check 17", [&] { return manager.ChkAnswer(seventeen); }, false, {}, {"<ZQERR_SEC_PASSWD_OLDERR>"}},
      {"check cancelled", [&] { return manager.ChkCancel(); }, true, {"14873:04030201"}, {}},
      {"removal", [&] { return manager.OperatePasswd(false), true; }, true, {"14823:00000000"}, {}},
      {"change form", [&] { return manager.OperatePasswd(true), true; }, true, {}, {}},
      {"removal withdrawn", [&] { return manager.CancelDelPasswd(), true; }, true, {"14832:00000000"}, {}},
      {"query", [&] { return manager.ShowPassportPanel(5), true; }, true, {"14763:0500000000000000"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    h.Net().Clear();
    ui.shown.clear();
    // The "change form" row leaves the recorder with an open category, and an open category can
    // turn a later query into a close. Clearing it keeps the rows independent of each other.
    panel.category = false;
    EXPECT_EQ(c.call(), c.result);
    // The whole list is compared, so a refused row with an empty list also proves that nothing was
    // sent.
    EXPECT_EQ(Sent(), c.sent);
    EXPECT_EQ(ui.shown, c.boxes);
  }
  // The panel's calls are not cleared between rows, so this covers the whole table: the one row
  // that reached the panel is OperatePasswd(true), while the removal went to the server.
  EXPECT_EQ(panel.calls, std::vector<std::string>{"modifing"});
  // Without a panel the operating choice does nothing; a request that cannot go reports false.
  manager.ForgetPanel(&panel);
  h.Net().Clear();
  manager.OperatePasswd(false);
  EXPECT_TRUE(Sent().empty());
  // The text passed the checks in the table's first row, so the false below comes from the lost
  // connection and not from a refusal.
  h.Net().SetConnected(false);
  EXPECT_FALSE(manager.AddPasswd(six, six));
  EXPECT_FALSE(manager.ChkCancel());
}

TEST_F(PassportFixture, QueryAnswersOpenTheirFormOrShowTheCountdownThatEndsFirst) {
  RecordedPassportPanel panel;
  manager.SetPanel(&panel);
  // State 2 opens the setting form. State 1 opens the operating form unless a countdown is above
  // zero; then the shorter one is reported, the lock as a box and the removal as a Lua event, with
  // a tie going to the removal. With callback 1 no form opens, and a running removal is shown as a
  // box with a sentence added.
  const struct {
    const char* what;
    int32_t state, lock, del, callback;
    std::vector<std::string> calls, boxes, events;
  } cases[] = {
      {"no password", 2, 0, 0, 0, {"setting"}, {}, {}},
      {"a password, no countdown", 1, 0, 0, 0, {"operating"}, {}, {}},
      {"negative countdowns are none", 1, -5, -9, 0, {"operating"}, {}, {}},
      {"a day, an hour, a minute, a second", 1, 90061, 0, 0, {}, {"locked 25:1:1"}, {}},
      {"the removal alone fires", 1, 0, 61, 0, {}, {}, {"ShowPasswdMessageBox removal 0:1:1"}},
      {"the lock ends first", 1, 40, 50, 0, {}, {"locked 0:0:40"}, {}},
      {"equal countdowns fire the removal", 1, 50, 50, 0, {}, {}, {"ShowPasswdMessageBox removal 0:0:50"}},
      {"the removal ends first", 1, 60, 50, 0, {}, {}, {"ShowPasswdMessageBox removal 0:0:50"}},
      {"callback 1 with a removal", 1, 0, 3600, 1, {}, {"removal 1:0:0。点击二级密码图标可取消撤销。"}, {}},
      {"callback 1 without one", 2, 0, 0, 1, {}, {}, {}},
      {"other states", 3, 0, 0, 0, {}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    panel.calls.clear();
    ui.shown.clear();
    h.Lua().Clear();
    // The arguments are state, lock seconds, removal seconds and callback. 90061 seconds make 25
    // hours (90000), one minute and one second, hence "25:1:1": hours run past 24 and are not
    // split into days.
    manager.OnQueryRsp(c.state, c.lock, c.del, c.callback);
    // The state is stored whatever is shown, even for state 3, which opens no form.
    EXPECT_EQ(manager.GetState(), c.state);
    EXPECT_EQ(panel.calls, c.calls);
    EXPECT_EQ(ui.shown, c.boxes);
    EXPECT_EQ(Events(), c.events);
  }
  // A countdown format that is not three integer conversions is shown as it stands.
  for (const char* format : {"locked %s", "locked %d:%d", "locked %d:%d:%d:%d", "locked %n%d%d"}) {
    // Passing three integers to a printf-style call with such a format would be undefined: %s
    // would read an integer as a pointer, %n would write through one, and a fourth %d would have
    // no argument. So the format must come back untouched.
    lockFormat = format;
    EXPECT_EQ(AxPassportManager::CountdownText("ZQERR_SEC_PASSWD_LOCKING", 90061), format);
  }
  // "%%" is a literal percent sign and does not count as a conversion, and widths such as %02d are
  // accepted: 25, 1 and 1 become "%25:01:01".
  lockFormat = "%%%02d:%02d:%02d";
  EXPECT_EQ(AxPassportManager::CountdownText("ZQERR_SEC_PASSWD_LOCKING", 90061), "%25:01:01");
  // Without a panel only the state changes.
  manager.ForgetPanel(&panel);
  ui.shown.clear();
  // With a panel a lock of 100 seconds would show a box, so the empty list shows that the missing
  // panel stops it.
  manager.OnQueryRsp(1, 100, 0, 0);
  EXPECT_EQ(manager.GetState(), 1);
  EXPECT_TRUE(ui.shown.empty());
}

TEST_F(PassportFixture, AnswersShowTheirTextsAndTheCheckClosesOnItsResult) {
  RecordedPassportPanel panel;
  manager.SetPanel(&panel);
  // For the four password operations 0 shows a box and another result goes to the channel. The
  // check differs: its refusals are boxes with the text of the code, and the panel is told to hide
  // the form for kPassportCheckClosesForm, not for the other results listed.
  const struct {
    const char* what;
    void (AxPassportManager::*answer)(int32_t);
    int32_t ret;
    std::vector<std::string> boxes, channel, calls;
  } cases[] = {
      {"set", &AxPassportManager::OnAddRsp, 0, {"<ZQERR_SEC_PASSWD_SETSUCCESS>"}, {}, {}},
      {"set refused", &AxPassportManager::OnAddRsp, -3, {}, {"-1 code -3"}, {}},
      {"changed", &AxPassportManager::OnModifyRsp, 0, {"<ZQERR_SEC_PASSWD_MODIFYSUCCESS>"}, {}, {}},
      {"change refused", &AxPassportManager::OnModifyRsp, 4, {}, {"-1 code 4"}, {}},
      {"removed", &AxPassportManager::OnDelRsp, 0, {"<ZQERR_SEC_PASSWD_DELSUCCESS>"}, {}, {}},
      {"removal refused", &AxPassportManager::OnDelRsp, -4, {}, {"-1 code -4"}, {}},
      {"removal withdrawn", &AxPassportManager::OnCnlDelRsp, 0, {"您已成功恢复二级密码"}, {}, {}},
      {"withdrawal refused", &AxPassportManager::OnCnlDelRsp, -5, {}, {"-1 code -5"}, {}},
      {"checked", &AxPassportManager::OnChkRsp, 0, {"<ZQERR_SEC_PASSWD_CHECK_SUCCESS>"}, {}, {}},
      {"check refused", &AxPassportManager::OnChkRsp, -6, {"text -6"}, {}, {}},
      {"check refused without a text", &AxPassportManager::OnChkRsp, -7, {}, {}, {}},
      {"the check's closing result", &AxPassportManager::OnChkRsp, kPassportCheckClosesForm, {"text -101009"}, {},
       {"hide validating"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Starting from 2 makes a change to 1 visible.
    manager.SetState(2);
    ui.shown.clear(), channelTexts.clear(), panel.calls.clear();
    (manager.*c.answer)(c.ret);
    EXPECT_EQ(ui.shown, c.boxes);
    EXPECT_EQ(channelTexts, c.channel);
    EXPECT_EQ(panel.calls, c.calls);
    // Only a password set changes the state.
    EXPECT_EQ(manager.GetState(), c.answer == &AxPassportManager::OnAddRsp && c.ret == 0 ? 1 : 2);
  }
  // The rule seen with code -7 holds for success too: an empty text shows no box.
  checkSuccess.clear();
  ui.shown.clear();
  manager.OnChkRsp(0);
  EXPECT_TRUE(ui.shown.empty());
  // The server's check closes the open category form and opens the validating one.
  panel.calls.clear();
  // Gives the manager a category form to close; the order of the two calls is checked as well,
  // closing first.
  panel.category = true;
  manager.OnChkAsk();
  EXPECT_EQ(panel.calls, (std::vector<std::string>{"close category", "validating"}));
}

// The manager remembers more than one panel. Forgetting one that is not the newest leaves the
// newest in place, and forgetting the newest falls back to the one still registered, which lets
// two layers overlap in either order.
TEST_F(PassportFixture, TheNewestLivePanelTakesTheAnswersWhicheverGoesFirst) {
  RecordedPassportPanel selection, world;
  manager.SetPanel(&selection);
  manager.SetPanel(&world);
  manager.ForgetPanel(&selection);  // the selection layer goes after the world's panel came
  manager.OnQueryRsp(2, 0, 0, 0);
  EXPECT_EQ(world.calls, std::vector<std::string>{"setting"});
  EXPECT_TRUE(selection.calls.empty());
  // Registering again makes this panel the newest, so the next line removes the current one and
  // the world's panel must come back.
  manager.SetPanel(&selection);
  manager.ForgetPanel(&selection);
  EXPECT_EQ(manager.GetPanel(), &world);
  manager.ForgetPanel(&world);
  EXPECT_EQ(manager.GetPanel(), nullptr);
}

TEST_F(PassportFixture, TheReminderLightsForAnAccountWithoutOneAndTheButtonsToggleTheForms) {
  RecordedPassportPanel panel;
  manager.SetPanel(&panel);
  // State 1 means the account has a password, so entering the world must not light the reminder;
  // state 2 below must.
  manager.SetState(1);
  manager.OnEnterMainProcedure();
  EXPECT_FALSE(manager.IsRemindPending());
  manager.SetState(2);
  manager.OnEnterMainProcedure();
  EXPECT_TRUE(manager.IsRemindPending());
  manager.ShowPassportPanel(1);  // a script's query leaves the reminder on
  EXPECT_TRUE(manager.IsRemindPending());
  manager.ShowPassportPanel(0);
  EXPECT_FALSE(manager.IsRemindPending());
  // One "remind on" for two entries into the world confirms that the entry in state 1 switched
  // nothing on.
  EXPECT_EQ(ui.shown, (std::vector<std::string>{"remind on", "remind off"}));
  // The argument travels as the first four bytes of the query, so a script's 1 and the button's 0
  // can be told apart.
  EXPECT_EQ(Sent(), (std::vector<std::string>{"14763:0100000000000000", "14763:0000000000000000"}));
  // An open category form is closed instead of asking; the validating form blocks the buttons.
  h.Net().Clear();
  panel.category = true;
  manager.ShowPassportPanel(0);
  EXPECT_EQ(panel.calls, std::vector<std::string>{"close category"});
  // The recording panel does not report its validating form to the manager, so the flag is set by
  // hand here; the real panel's reporting is checked in its own test.
  manager.SetValidating(true);
  manager.ShowPassportPanel(0);
  // Covers both calls since the Clear: the first closed the category instead of asking, the second
  // was blocked.
  EXPECT_TRUE(Sent().empty());
  manager.OnEnterMainProcedure();  // a new world clears it
  EXPECT_FALSE(manager.IsValidatingShown());
}

TEST(PassportKeyboard, KeysGiveTheirCharactersAndShufflesKeepEveryKey) {
  AxSoftKeyboardLayout layout;
  // These refer to the rows inside the layout, so the toggles and shuffles further down are seen
  // through them.
  const auto& digits = layout.GetRow(AxSoftKeyboardLayout::kDigits);
  const auto& symbols = layout.GetRow(AxSoftKeyboardLayout::kSymbols);
  const auto& letters = layout.GetRow(AxSoftKeyboardLayout::kLetters);
  EXPECT_EQ(digits.GetCount(), 10u);
  EXPECT_EQ(symbols.GetCount(), 11u);
  EXPECT_EQ(letters.GetCount(), 26u);
  // Shift changes all three rows, Caps Lock the letters alone. On letters the two cancel out, so
  // with both on q is lower case again while 1 is still '!'.
  const struct {
    bool shift, caps;
    char digit1, symbol0, letterQ;
  } states[] = {{false, false, '1', '`', 'q'}, {true, false, '!', '~', 'Q'}, {false, true, '1', '`', 'Q'},
                {true, true, '!', '~', 'q'}};
  for (const auto& s : states) {
    SCOPED_TRACE(std::to_string(s.shift) + std::to_string(s.caps));
    // A new layout for each state, because the toggles flip the current setting and would
    // otherwise add up from row to row.
    AxSoftKeyboardLayout l;
    if (s.shift) l.ToggleShift();
    if (s.caps) l.ToggleCapsLock();
    EXPECT_EQ(l.GetRow(0).GetChar(1), s.digit1);
    EXPECT_EQ(l.GetRow(1).GetChar(0), s.symbol0);
    // An unshuffled letter row is in alphabetical order counted from 0, so index 16 is q.
    EXPECT_EQ(l.GetRow(2).GetChar(16), s.letterQ);
  }
  // The digit row has indexes 0 to 9, so 10 is the first one past the end. An index outside the
  // row gives character 0 and reads nothing.
  for (int bad : {-1, 10, 1000}) EXPECT_EQ(digits.GetChar(bad), 0) << bad;
  // No key has been added to this row, so even index 0 is outside it.
  EXPECT_EQ(AxSoftKeyboardRow(4).GetChar(0), 0);
  // Shuffles keep every pair and start unshifted; a seeded engine repeats, two shuffles differ.
  const auto pairs = [](const AxSoftKeyboardRow& row) {
    // Reads the plain and shifted characters of each key, not the one currently shown, so the
    // comparisons below do not depend on Shift or Caps Lock.
    std::vector<std::pair<char, char>> out;
    for (size_t i = 0; i < row.GetCount(); ++i) out.push_back({row.GetPlain(i), row.GetShifted(i)});
    return out;
  };
  const auto before = pairs(letters);
  // Both are switched on first so that the reset made by Shuffle can be seen.
  layout.ToggleShift(), layout.ToggleCapsLock();
  AxSoftKeyboardLayout::SeedShuffle(7);
  layout.Shuffle();
  const auto first = pairs(letters);
  EXPECT_FALSE(letters.IsShift() || letters.IsCapsLock() || digits.IsShift());
  using KeySet = std::multiset<std::pair<char, char>>;
  // Multisets ignore order but count duplicates, so a key lost, doubled or paired with another
  // key's shifted character would show up.
  EXPECT_EQ(KeySet(first.begin(), first.end()), KeySet(before.begin(), before.end()));
  EXPECT_NE(first, before);
  // There is no new seed in between, so the engine goes on from where the first shuffle left it
  // and gives another order.
  layout.Shuffle();
  EXPECT_NE(pairs(letters), first);
  AxSoftKeyboardLayout again;
  // The engine is shared by all layouts and has moved on, so it needs the seed again. The order
  // then repeats because this new layout also starts from the unshuffled order, as the first one
  // did.
  AxSoftKeyboardLayout::SeedShuffle(7);
  again.Shuffle();
  EXPECT_EQ(pairs(again.GetRow(2)), first);
  AxSoftKeyboardRow one(1);
  one.AddKey('x', 'X');
  // A row with a single key has one possible order; shuffling must leave that key usable.
  std::mt19937 engine(3);
  one.Shuffle(engine);
  EXPECT_EQ(one.GetChar(0), 'x');
}

// ---- the panel over the sample layout

struct PassportPanelFixture : PassportFixture {
  ZQUIPanelPassport* panel = nullptr;
  PassportPanelFixture() {
    // The forms' descriptions come from the game texts.
    handlertest::LoadGameErrors(h.World().tables, {{2501, -1, "ZQERR_SEC_PASSWD_SETTING", 0, 0, "set one"},
                                                   {2502, -1, "ZQERR_SEC_PASSWD_OPERATING", 0, 0, "change or remove"}});
    panel = new ZQUIPanelPassport;
    // The result is kept rather than asserted, since gtest's ASSERT macros cannot be used in a
    // constructor. Each test of this fixture asserts it first.
    opened = h.Open(panel, PassportLayout());
    // Drops whatever opening the panel may have sent, so the tests count their own messages.
    h.Net().Clear();
  }
  bool opened = false;
  // A window that cannot be found also reads as not shown, so a false result alone does not prove
  // that the window exists.
  bool Shown(const char* window) {
    GeWindow* w = h.Find(window);
    return w && w->IsVisible(true);
  }
  // Climbs from a control to its topmost form, stopping at the window whose parent has no parent,
  // that is, just below the root. Gives 0 when the window is not found.
  uint32_t Form(const char* window) {
    GeWindow* w = h.Find(window);
    while (w && w->GetParent() && w->GetParent()->GetParent()) w = w->GetParent();
    return w ? w->GetHandle() : 0;
  }
  void Click(const char* window) { h.Send(401, h.Handle(window), 0, 0, 0, Form(window)); }
  void Activate(const char* window) { h.Send(302, h.Handle(window), 1, 0, 0, Form(window)); }
};

TEST_F(PassportPanelFixture, OneCategoryFormShowsAtATimeAndEnterConfirmsIt) {
  ASSERT_TRUE(opened);
  // Opening the panel registers it with the manager, which is how the server answers reach its
  // forms.
  EXPECT_EQ(manager.GetPanel(), panel);
  EXPECT_TRUE(PanelHarness::Boxes().empty());
  EXPECT_FALSE(Shown("PassportForm") || Shown("PassportValidateForm") || Shown("PassportKeyboardForm"));
  manager.OnQueryRsp(2, 0, 0, 0);
  EXPECT_TRUE(Shown("PassportSetting"));
  EXPECT_EQ(h.Find("PassportText")->GetText(), "set one");
  panel->ShowOperatingForm();
  // Setting, operating and changing are sections of the one PassportForm and share PassportText,
  // so showing one must hide the other and replace the description.
  EXPECT_FALSE(Shown("PassportSetting"));
  EXPECT_TRUE(Shown("PassportOperating"));
  EXPECT_EQ(h.Find("PassportText")->GetText(), "change or remove");
  EXPECT_TRUE(panel->IsAnyCategoryOpen());
  // The operating form's OK with neither choice hides it and sends nothing.
  Click("PassportOperating_OK");
  EXPECT_FALSE(Shown("PassportForm"));
  EXPECT_FALSE(panel->IsAnyCategoryOpen());
  EXPECT_TRUE(Sent().empty());
  // Enter in a box of the setting form confirms it; a refused text keeps the form with its text.
  panel->ShowSettingForm();
  // Both texts have 7 characters, a valid length, so the mismatch is the one reason for refusal.
  h.Find("PassportSetting_Input01")->SetText("secret1");
  h.Find("PassportSetting_Input02")->SetText("secret2");
  h.Send(1902, h.Handle("PassportSetting_Input02"), 0, 0, 0, Form("PassportSetting_Input02"));
  EXPECT_TRUE(Shown("PassportSetting"));
  EXPECT_EQ(ui.shown, std::vector<std::string>{"<ZQERR_SEC_PASSWD_CONFIRMERR>"});
  h.Find("PassportSetting_Input02")->SetText("secret1");
  // Enter was sent from the second box before and comes from the first one now; either confirms
  // the form.
  h.Send(1902, h.Handle("PassportSetting_Input01"), 0, 0, 0, Form("PassportSetting_Input01"));
  EXPECT_FALSE(Shown("PassportForm"));
  // A single message for two attempts shows that the refused one sent nothing.
  EXPECT_EQ(Sent(), std::vector<std::string>{"14783:" + Hex("secret1", 32)});
  // The request sent, the boxes keep nothing of it.
  EXPECT_EQ(h.Find("PassportSetting_Input01")->GetText(), "");
  EXPECT_EQ(h.Find("PassportSetting_Input02")->GetText(), "");
  // Showing the setting form again clears its boxes; the operating form's modify choice opens the
  // changing form.
  panel->ShowSettingForm();
  EXPECT_EQ(h.Find("PassportSetting_Input01")->GetText(), "");
  panel->ShowOperatingForm();
  auto* modify = dynamic_cast<GeCheckbox*>(h.Find("PassportOperating_Modify"));
  ASSERT_NE(modify, nullptr);
  modify->SetChecked(true);
  Click("PassportOperating_OK");
  EXPECT_TRUE(Shown("PassportModifing"));
  // The changing form's request sent, its three boxes are emptied.
  h.Net().Clear();
  // Input03 holds the old password, Input01 the new one and Input02 its repetition. The request
  // carries the old one first, so the numbering of the boxes is not the order on the wire.
  h.Find("PassportModifing_Input03")->SetText("oldpass");
  h.Find("PassportModifing_Input01")->SetText("newpass");
  h.Find("PassportModifing_Input02")->SetText("newpass");
  Click("PassportModifing_OK");
  EXPECT_EQ(Sent(), std::vector<std::string>{"14803:" + Hex("oldpass", 32) + Hex("newpass", 32)});
  for (const char* box : {"PassportModifing_Input03", "PassportModifing_Input01", "PassportModifing_Input02"})
    EXPECT_EQ(h.Find(box)->GetText(), "") << box;
  panel->ShowOperatingForm();
  // The choice is made again after the form is shown, so the test does not rely on the earlier one
  // being kept.
  modify->SetChecked(true);
  Click("PassportOperating_OK");
  EXPECT_TRUE(Shown("PassportModifing"));
  // The close button cancels; the minimap's button toggles an open form closed.
  Click("Passport_Close");
  EXPECT_FALSE(Shown("PassportForm"));
  panel->ShowSettingForm();
  manager.ShowPassportPanel(0);
  EXPECT_FALSE(Shown("PassportForm"));
}

TEST_F(PassportPanelFixture, TheKeyboardOpensBesideItsBoxAndTypesWhatItsKeysShow) {
  ASSERT_TRUE(opened);
  panel->ShowSettingForm();
  Click("PassportSetting_Keyboad02");  // activates the box, whose activation (posted) attaches the keyboard
  // The activation is posted, so the keyboard appears once the ticks have handled it, not during
  // the click.
  h.Tick(0.05f), h.Tick(0.05f);
  ASSERT_TRUE(Shown("PassportKeyboardForm"));
  ZQUIPanelSoftKeyboard* keyboard = panel->GetKeyboard();
  GeWindow* input = h.Find("PassportSetting_Input02");
  EXPECT_EQ(keyboard->GetTarget(), input);
  const GeRect& box = input->GetScreenRect();
  const GeRect& at = h.Find("PassportKeyboardForm")->GetScreenRect();
  // The keyboard's top left corner lies 2 units right of and below the box's bottom right corner:
  // a box at x 100 with width 80 puts it at 182.
  EXPECT_FLOAT_EQ(at.x, box.x + box.w + 2.0f);
  EXPECT_FLOAT_EQ(at.y, box.y + box.h + 2.0f);
  // Each key types the character its label shows; Shift with Caps Lock gives lower case.
  std::string typed;
  // Key windows keep their names while the shuffled characters move between them, so the window
  // "A" may show another letter. The test reads the label before each click instead of assuming
  // it.
  for (const char* key : {"0", "A", "WAVE"}) {
    const std::string label = h.Find(key)->GetText();
    ASSERT_EQ(label.size(), 1u) << key;
    typed += label;
    Click(key);
  }
  // Shift and Caps Lock cancel out on letters, so the labels turn to lower case.
  Click("Shift");
  Click("Capslock");
  const std::string lower = h.Find("B")->GetText();
  EXPECT_TRUE(lower[0] >= 'a' && lower[0] <= 'z') << lower;
  Click("B");
  typed += lower;
  // Shift stays on after a key is typed, so this click turns it off. Caps Lock alone remains and
  // the letters become upper case.
  Click("Shift");
  const std::string upper = h.Find("C")->GetText();
  EXPECT_TRUE(upper[0] >= 'A' && upper[0] <= 'Z') << upper;
  Click("C");
  typed += upper;
  EXPECT_EQ(input->GetText(), typed);
  Click("Backspace");
  EXPECT_EQ(input->GetText(), typed.substr(0, typed.size() - 1));
  // Enter closes the keyboard without confirming; a second pop-up is shuffled afresh.
  std::string first;
  for (int i = 0; i < 26; ++i) first += h.Find(std::string(1, char('A' + i)).c_str())->GetText();
  Click("Enter");
  EXPECT_FALSE(Shown("PassportKeyboardForm"));
  EXPECT_TRUE(Shown("PassportSetting"));
  EXPECT_TRUE(Sent().empty());
  // The activation message is sent directly here, so no tick is needed before the keyboard shows.
  Activate("PassportSetting_Input01");
  ASSERT_TRUE(Shown("PassportKeyboardForm"));
  std::string second;
  for (int i = 0; i < 26; ++i) second += h.Find(std::string(1, char('A' + i)).c_str())->GetText();
  EXPECT_NE(first, second);
  // A box of a hidden form only hides the keyboard; hiding the form hides it too.
  panel->ShowOperatingForm();
  EXPECT_FALSE(Shown("PassportKeyboardForm"));
  // The input box belongs to the setting form, which the operating form has just replaced. The
  // cast is needed because AttachKeyboard belongs to the derived form type.
  static_cast<ZQUIPassportForm*>(panel->GetForm(ZQUIPanelPassport::kSetting))->AttachKeyboard(input);
  EXPECT_FALSE(Shown("PassportKeyboardForm"));
}

TEST_F(PassportPanelFixture, TheValidatingFormAnswersOrCancelsTheCheck) {
  ASSERT_TRUE(opened);
  panel->ShowSettingForm();
  // The server's check takes precedence: the open setting form goes away and the validating form
  // replaces it.
  manager.OnChkAsk();
  EXPECT_FALSE(Shown("PassportForm"));
  EXPECT_TRUE(Shown("PassportValidateForm"));
  EXPECT_TRUE(manager.IsValidatingShown());
  manager.ShowPassportPanel(0);  // blocked while it shows
  EXPECT_TRUE(Sent().empty());
  // Three characters are below the minimum of 6, so ChkAnswer refuses and the form stays open for
  // another try.
  h.Find("PassportValidating_Input")->SetText("abc");
  Click("PassportValidating_OK");
  EXPECT_TRUE(Shown("PassportValidateForm"));
  EXPECT_EQ(ui.shown, std::vector<std::string>{"<ZQERR_SEC_PASSWD_OLDERR>"});
  h.Find("PassportValidating_Input")->SetText("abcdef");
  Click("PassportValidating_OK");
  EXPECT_FALSE(Shown("PassportValidateForm"));
  EXPECT_FALSE(manager.IsValidatingShown());
  // The answer is the sole message: hiding the form after it was sent must not also send the
  // cancel, 14873.
  EXPECT_EQ(Sent(), std::vector<std::string>{"14853:04030201" + Hex("abcdef", 32)});
  EXPECT_EQ(h.Find("PassportValidating_Input")->GetText(), "") << "emptied once sent";
  // Closed through the layer, the form cancels the check.
  h.Net().Clear();
  manager.OnChkAsk();
  // The form opens with an empty box for each new check.
  EXPECT_EQ(h.Find("PassportValidating_Input")->GetText(), "");
  h.CloseForm("PassportValidateForm");
  EXPECT_FALSE(Shown("PassportValidateForm"));
  EXPECT_EQ(Sent(), std::vector<std::string>{"14873:04030201"});
  // The check's closing result hides it without a second cancel.
  h.Net().Clear();
  // The form has to be open again, otherwise the closing result would have nothing to hide.
  manager.OnChkAsk();
  manager.OnChkRsp(kPassportCheckClosesForm);
  EXPECT_FALSE(Shown("PassportValidateForm"));
  EXPECT_TRUE(Sent().empty());
}

TEST(PassportPanel, FindsItsWindowsAndShowsOneBoxForEachMissingOne) {
  // The steps are run with controls missing from the layout, and the result lists, for each
  // missing control, the boxes that were shown. Showing the forms, clicking and ticking must all
  // survive the missing window.
  const auto boxes = panelharness::MissingControlSweep<ZQUIPanelPassport>(
      PassportLayout(), [] { return new ZQUIPanelPassport; },
      [](PanelHarness& h, ZQUIPanelPassport& panel) {
        panel.ShowSettingForm();
        panel.ShowOperatingForm();
        panel.ShowModifingForm();
        panel.ShowValidatingForm();
        for (const char* w : {"PassportModifing_Keyboad03", "PassportValidating_Keyboard", "A", "Shift", "Enter",
                              "PassportValidating_OK", "Passport_Close", "PassportOperating_OK"})
          h.Send(401, h.Handle(w));
        // Lets the posted activations from the keyboard buttons run while the control is missing.
        h.Tick(0.2f);
        panel.HideValidatingForm();
      });
  const std::set<std::string> forms = {"PassportForm", "PassportValidateForm", "PassportKeyboardForm"};
  // Windows that are just drawn; the panel is not expected to report them, so they are left out of
  // the check, as are the "_Label0" names.
  const std::set<std::string> decoration = {"PassportFrame", "PassportTitle", "PassportCaption", "PassportValidateFrame",
                                            "PassportValidateTitle", "PassportValidateCaption", "PassportKeyboardFrame",
                                            "PassportValidating_Label", "PassportOperating_ModifyText",
                                            "PassportOperating_DeleteText"};
  for (const std::string& name : layoutmanifest::ControlNames(passportlayout::Manifest())) {
    if (forms.count(name) || decoration.count(name) || name.find("_Label0") != std::string::npos) continue;
    const auto it = boxes.find(name);
    // Asserts before the iterator is used below; a control without an entry ends the test with its
    // name.
    ASSERT_NE(it, boxes.end()) << name;
    // Shared windows are looked up by each form that uses them.
    const int expected = name == "Passport_Close" || name == "PassportText" ? 3 : 1;
    // Counts the boxes whose text is exactly the control's name. The expected 3 for the close
    // button and the text is one for each of the setting, operating and changing forms.
    EXPECT_EQ(std::count(it->second.begin(), it->second.end(), name), expected) << name;
  }
}

}  // namespace
