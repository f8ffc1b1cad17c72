// The scripts' time, money, name and link-text helpers and the chat functions over the script
// test world: texts by call, chat requests as the server reads them, GM lines, reports, the chat
// settings of "player.config" and the GM links of the chat.
#include <gtest/gtest.h>
#include <windows.h>

#include <climits>
#include <cstddef>
#include <algorithm>
#include <cstring>
#include <memory>
#include <functional>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/export/AxChatFunctions.h"
#include "GameSource/AxGameScript/export/AxUtilityFunctions.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelChat.h"
#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/session/AxGameServerManager.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/tables/AxPlayerServerConfig.h"
#include "engine/config/FcfDocument.h"
#include "engine/config/GeIniDocument.h"
#include "engine/config/PathManager.h"
#include "engine/fs/GeFileSystem.h"
#include "tests/support/LayoutFixture.h"
#include "tools/layout/LookEquipLayout.h"
#include "engine/util/GeLittleEndian.h"
#include "tests/support/PlatformTempDir.h"
#include "tests/support/ScriptTestWorld.h"
#include "tests/support/ServerClockSupport.h"
#include "tests/support/UITestSupport.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelLookEquip.h"
#include "GameSource/ZQGameLib/panels/ZQUILayer.h"
#include "GameSource/ZQGameLib/ui/ZQUILayer_Main.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "engine/fs/GeFileSystem.h"
#include "tests/support/MemoryFileSource.h"
#include "ui/framework/GeRootWindow.h"
#include "ui/hypertext/GeUIRichEditbox.h"
#include "ui/hypertext/GuiHypertextFactories.h"
#include "ui/widgets/GeWidgetFactories.h"

namespace export_chat_utility_test {

using namespace scriptworld;

// A day boundary in UTC plus 100 seconds: "now" of the clock tests.
constexpr uint32_t kNow = 86400u * 19000u + 100u;

// Shared ground for the chat tests: a script world that records the two named script functions, a
// recorded network and a server clock fixed at kNow. Tests run a call through Sends() to see its
// messages, or read Spoken() for the lines it handed to the scripts.
struct ChatWorld : ScriptTestWorld {
  ChatWorld() : ScriptTestWorld({"AxChat_AddAutoSpeak", "AxChat_AddChatText"}) {
    // The server manager and the player config are singletons that outlive a test, so both are
    // reset here and again in the destructor. Otherwise a role's server or a setting from one test
    // could show up in the next.
    AxGameServerManager::Instance().OnEnterScene();
    AxPlayerServerConfig::Instance()->GetPlayerConfig().Clear();
    net.Clear();
  }
  ~ChatWorld() {
    AxGameServerManager::Instance().OnEnterScene();
    AxPlayerServerConfig::Instance()->GetPlayerConfig().Clear();
  }
  // (id, body) of every message sent by the call.
  std::vector<RecordingNetSystem::Message> Sends(const std::function<void()>& call) {
    // Drops what earlier calls sent, so the result holds the messages of this call and nothing
    // else. Tests can therefore check for exactly one message, or none.
    net.Clear();
    call();
    return net.Sent();
  }
  // Gives the first argument of each recorded AxChat_AddAutoSpeak call, or an empty text for a
  // call without arguments. It also empties the recorder, so a second call returns only lines
  // spoken since the first.
  std::vector<std::string> Spoken() {
    std::vector<std::string> out;
    for (const LuaRecorder::Call& c : scripts.Recorder().Calls("AxChat_AddAutoSpeak"))
      out.push_back(c.args.empty() ? "" : c.args[0].text);
    scripts.Recorder().Clear();
    return out;
  }

  ServerClock clock{kNow};
};

// The first bytes of a received body: the record the server reads (the recording decodes into a
// larger buffer).
std::vector<uint8_t> Prefix(const std::vector<uint8_t>& body, size_t bytes) {
  // The length is held to the body's own size. A body that is too short gives a shorter vector,
  // which fails the comparison instead of being read past its end.
  return std::vector<uint8_t>(body.begin(), body.begin() + std::min(bytes, body.size()));
}

// A chat request as the client fills it: zeroed, then the fields, as the server reads it.
std::vector<uint8_t> ChatBody(int32_t type, int32_t subtype, int kind, int16_t server, const std::string& target,
                              uint64_t targetId, const std::string& content) {
  auto r = std::make_unique<CHAT_REQ>();
  // The tests compare the record byte by byte, so unused fields and the bytes behind the texts
  // must be zero as well.
  std::memset(r.get(), 0, sizeof *r);
  r->type = type;
  r->subtype = subtype;
  r->des_actor.type = uint8_t(kind);
  r->des_actor.server_id = server;
  // The same data bytes hold either an eight-byte role id (kind 1) or a name (other kinds). The
  // name is copied without a length check, so the caller passes it already cut; 15 bytes leave a
  // zero behind it.
  if (kind == 1) std::memcpy(r->des_actor.data, &targetId, sizeof targetId);
  else std::memcpy(r->des_actor.data, target.data(), target.size());
  r->src_id = kSelf;
  // The text is not checked for length either: content has 2048 bytes, so callers pass at most
  // 2047 and the zeroed last byte ends it.
  std::memcpy(r->content, content.data(), content.size());
  const auto* bytes = reinterpret_cast<const uint8_t*>(r.get());
  return std::vector<uint8_t>(bytes, bytes + sizeof *r);
}

TEST(ExportUtilityTexts, CallsGiveTheirTexts) {
  // Shanghai is eight hours ahead of UTC, so second 0 is 08:00 on 1 January 1970 and the hour text
  // is "08".
  ScopedTimeZone zone("Asia/Shanghai");
  // kNow lies 100 seconds into a UTC day. So kNow - 200 belongs to the UTC day before and gives
  // "?", although Shanghai is still on the same date, while kNow + 86400 is one day ahead and
  // gives "1".
  ServerClock clock(kNow);
  // Amounts are grouped as unsigned 64-bit numbers: an int32 of -1 is widened first and comes out
  // as 18,446,744,073,709,551,615. In the remaining-time texts the smaller units stay even at
  // zero, as in "1时0分0秒", and no time left gives "?".
  const struct {
    const char* call;
    // The calls are stored and run only in the loop below, while the zone and clock set above are
    // in force.
    std::function<std::string()> run;
    std::string expected;
  } cases[] = {
      {"time text of 0", [] { return std::string(AxGetTimeText(0)); }, "1970-1-1"},
      {"hour of 0", [] { return std::string(AxGetTimeHour(0)); }, "08"},
      {"month of 0", [] { return std::string(AxGetTimeMon(0)); }, "01"},
      {"year of 0", [] { return std::string(AxGetTimeYear(0)); }, "1970"},
      {"left now+59", [] { return std::string(AxGetSurplusTimeBySec(kNow + 59)); }, "59秒"},
      {"left now+61", [] { return std::string(AxGetSurplusTimeBySec(kNow + 61)); }, "1分1秒"},
      {"left now+3600", [] { return std::string(AxGetSurplusTimeBySec(kNow + 3600)); }, "1时0分0秒"},
      {"left now+86400", [] { return std::string(AxGetSurplusTimeBySec(kNow + 86400)); }, "1天0时0分0秒"},
      {"left now", [] { return std::string(AxGetSurplusTimeBySec(kNow)); }, "?"},
      {"left far past", [] { return std::string(AxGetSurplusTimeBySec(0)); }, "?"},
      {"days same UTC day", [] { return std::string(AxGetSurplusTime(kNow + 1000)); }, "0"},
      {"days next UTC day", [] { return std::string(AxGetSurplusTime(kNow + 86400)); }, "1"},
      {"days yesterday", [] { return std::string(AxGetSurplusTime(kNow - 200)); }, "?"},
      {"grouped int", [] { return std::string(AxGetMoneyString(int32_t(1234567))); }, "1,234,567"},
      {"grouped 64-bit", [] { return std::string(AxGetMoneyString(AxIdType::FromValue(1000))); }, "1,000"},
      {"grouped -1", [] { return std::string(AxGetMoneyString(int32_t(-1))); }, "18,446,744,073,709,551,615"},
      {"kind 2 unstyled", [] { return std::string(AxGetMoneyString(2, 1234567, false)); },
       "1,234,567<img|file=Bag_V50.Bag_Money_Glod>"},
      {"kind 0 styled", [] { return std::string(AxGetMoneyString(0, 5)); },
       "<style|value=V5_Bag_MoneyValue>5<img|file=Bag_V50.Bag_Money_Silver>"},
      {"kind 3 extra gold", [] { return std::string(AxGetMoneyStringEx(3, 12, false)); },
       "12<img|file=Bag_V50.Bag_Money_Glod><img|file=Bag_V50.Bag_Money_GlodPaper>"},
      {"kind 4", [] { return std::string(AxGetMoneyString(4, 1, true)); }, "(ErrorType)"},
      {"kind -1", [] { return std::string(AxGetMoneyString(-1, AxIdType::FromValue(1), true)); }, "(ErrorType)"},
      {"name link escaped", [] { return AxFormatPlayNameLink("a|b<c>"); },
       "<superlink|type=0|text=a<|b<<c<>>"},
      {"link text nil", [] { return ParseTraceText(nullptr); }, ""},
      {"link text plain", [] { return ParseTraceText("a<br>b"); }, "a<br>b"},
      {"trace text nil", [] { return ParseTraceTextEx(nullptr); }, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.run(), c.expected) << c.call;
  // Kept out of the table because the answer is a null pointer, from which no std::string may be
  // built.
  EXPECT_EQ(AxParseToLinkText(nullptr), nullptr);
  EXPECT_EQ(AxGetServerRealTime(), kNow);
  // The texts are the machine zone's: UTC starts the day at 00.
  ScopedTimeZone utc("UTC");
  EXPECT_STREQ(AxGetTimeHour(0), "00");
  // Day 31 counted from 1 January is 1 February. Month and day carry no leading zero here, unlike
  // the month text "01" of AxGetTimeMon.
  EXPECT_STREQ(AxGetTimeText(86400u * 31u), "1970-2-1");
}

TEST(ExportUtilityTexts, NamesAndCharacterCounts) {
  // Twelve bytes that make six double-byte characters. They count as 6 units and pass as a player
  // name while seven plain letters fail, so the limit goes by characters and not by bytes.
  const std::string sixHanzi = "\xC4\xAB\xBF\xCD\xCD\xAC\xB0\xE9\xC2\xB7\xC8\xCB";
  // The valid column is for AxCheckNameValid, player for AxValidPlayerName and units for
  // AxGetWStringLength. The two checks differ: an empty or seven-letter name is valid but no
  // player name, while a blank or an underscore fails both.
  const struct {
    const char* name;
    bool valid;
    bool player;
    int32_t units;
  } cases[] = {
      {nullptr, false, false, 0},
      {"", true, false, 0},
      {"abcdef", true, true, 6},
      {"abcdefg", true, false, 7},
      {sixHanzi.c_str(), true, true, 6},
      {"ab cd", false, false, 5},
      {"a_b", false, false, 3},
  };
  for (const auto& c : cases) {
    // The null case needs a text of its own for the failure message, since a std::string cannot be
    // made from a null pointer.
    const std::string shown = c.name ? c.name : "(null)";
    EXPECT_EQ(AxCheckNameValid(c.name), c.valid) << shown;
    EXPECT_EQ(AxValidPlayerName(c.name), c.player) << shown;
    EXPECT_EQ(AxGetWStringLength(c.name), c.units) << shown;
  }
  // A name cut inside a double-byte character is no player name.
  EXPECT_FALSE(AxValidPlayerName("\xC4\xAB\xBF"));
}

// A main world that has an instance manager but no current instance, so a test can check that
// state before it sets a tower.
struct QszWorld : MainWorldState {
  QszWorld() { m_instances = new AxInstanceManager(); }
};

TEST(ExportUtilityTexts, TowerRewardIsThatOfTheNextMultipleOfSeven) {
  ChatWorld w;
  // Must come before QszWorld is made, as it checks the answer while there is no main world.
  EXPECT_EQ(AxGetQszReward(7), 0) << "outside the world";
  QszWorld world;
  EXPECT_EQ(AxGetQszReward(7), 0) << "no tower instance";
  auto tower = std::make_unique<AxInstanceQSZ>();
  QSZ_REWARD rewards{};
  // Fills three entries, 7 with 70, 14 with 140 and 21 with 210. Any further entries stay zero
  // through the braces above.
  for (int i = 0; i < 3; ++i) rewards.rewards[i] = {0, uint32_t(7 * (i + 1)), uint64_t(70 * (i + 1))};
  tower->SetRewards(rewards);
  // The manager takes over the tower, so the local pointer is empty from here on.
  GetInstanceManager()->SetCurrent(std::move(tower));
  // The entry looked up is the next multiple of seven strictly above n: 6 leads to 7 and 70, but 7
  // already leads to 14 and 140. 21 leads to 28, which has no entry, so the answer is 0. A
  // negative n needs its own answer, since plain integer division would take -1 to 7 and give 70.
  const std::pair<int32_t, int32_t> cases[] = {{0, 70}, {6, 70}, {7, 140}, {13, 140}, {14, 210}, {21, 0}, {-1, 0}};
  for (const auto& [n, reward] : cases) EXPECT_EQ(AxGetQszReward(n), reward) << n;
}

TEST(ExportUtilityTexts, FightModeIsSignedAndZeroOutsideTheWorld) {
  ChatWorld w;
  // The mode is stored as an unsigned byte, here 254, and must be read back as signed to give -2.
  w.Base().SetPk(uint8_t(-2), 0, 0, 0);
  EXPECT_EQ(AxGetRolePVPMode(), -2);
  w.Base().SetPk(3, 0, 0, 0);
  EXPECT_EQ(AxGetRolePVPMode(), 3);
  // The mode was last set to 3, so the 0 that follows comes from having left the world and not
  // from the stored value.
  w.Leave();
  EXPECT_EQ(AxGetRolePVPMode(), 0);
}

TEST(ExportChat, LinesGoOutAsTheServerReadsThem) {
  // The records as the server lays them out.
  EXPECT_EQ(sizeof(CHAT_REQ), 7444u);
  EXPECT_EQ(offsetof(CHAT_REQ, des_actor), 8u);
  // An eight-byte id at the odd offset 27 means the record is packed. Padding would shift this
  // field and everything behind it.
  EXPECT_EQ(offsetof(CHAT_REQ, src_id), 27u);
  // The text runs from 35 up to 2083, which is 2048 bytes: 2047 characters and the closing zero.
  EXPECT_EQ(offsetof(CHAT_REQ, content), 35u);
  EXPECT_EQ(offsetof(CHAT_REQ, param_obj_num), 2083u);
  // From 2084 to the end at 7444 are 5360 bytes, which is room for 16 objects of 335 bytes.
  EXPECT_EQ(offsetof(CHAT_REQ, param_obj_arr), 2084u);
  EXPECT_EQ(sizeof(CHAT_OBJ), 335u);
  EXPECT_EQ(sizeof(CHAT_REPORT_REQ), 2060u);
  // 2060 less 12 leaves 2048 bytes for the reported text, the same room as in a chat request.
  EXPECT_EQ(offsetof(CHAT_REPORT_REQ, chat_msg), 12u);
  ChatWorld w;
  // Different servers for the two roles show which one is used: a target given by id gets that
  // role's server, 33, and a target given by name gets the player's own, 44. Without a target the
  // field stays 0.
  AxGameServerManager::Instance().SetRoleServer(kOther, 33);
  AxGameServerManager::Instance().SetRoleServer(kSelf, 44);
  const std::string longName = "abcdefghijklmnopqrst";
  const struct {
    const char* what;
    std::function<void()> call;
    std::vector<uint8_t> body;
  } cases[] = {
      {"by id", [] { AxDoSendChatMessage("hi", 6, AxIdType::FromValue(kOther), "ignored"); },
       ChatBody(6, 0, 1, 33, "", kOther, "hi")},
      {"by name, cut to 15 bytes", [&] { AxDoSendChatMessage("hi", 6, AxIdType(), longName.c_str(), 7); },
       ChatBody(6, 7, 0, 44, longName.substr(0, 15), 0, "hi")},
      {"world, no target", [] { AxDoSendChatMessage("hello", AXE_CHAT_CHANNEL_TYPE_WORLD, AxIdType(), nullptr); },
       ChatBody(1, 0, 0, 0, "", 0, "hello")},
      {"3000 bytes", [] { AxDoSendChatMessage(std::string(3000, 'y').c_str(), 1, AxIdType(), nullptr); },
       ChatBody(1, 0, 0, 0, "", 0, std::string(2047, 'y'))},
  };
  for (const auto& c : cases) {
    const auto sent = w.Sends(c.call);
    // An assertion and not an expectation, because the next checks read sent[0].
    ASSERT_EQ(sent.size(), 1u) << c.what;
    EXPECT_EQ(sent[0].id, 4911) << c.what;
    EXPECT_TRUE(Prefix(sent[0].body, c.body.size()) == c.body) << c.what;
  }
}

TEST(ExportChat, GmLinesAndReports) {
  ChatWorld w;
  // Each line comes with the request type it should be sent as; 0 means it is no command and
  // nothing goes out. The prefix must open the line: "/gm" needs the blank after it but no further
  // text, while "/." needs at least one more character.
  const std::pair<const char*, int32_t> lines[] = {
      {"/.", 0}, {"/.x", 10}, {"/gm x", 9}, {"/gm ", 9}, {"/gm", 0}, {"/gmx y", 0}, {"hi /gm x", 0}, {"", 0}};
  for (const auto& [line, type] : lines) {
    bool answer = false;
    // The line is captured by a copy under its own name, because a lambda in C++17 cannot capture
    // a structured binding directly.
    const auto sent = w.Sends([&, line = line] { answer = AxCheckGMCommand(line); });
    EXPECT_EQ(answer, type != 0) << line;
    if (type == 0) {
      EXPECT_TRUE(sent.empty()) << line;
      continue;
    }
    ASSERT_EQ(sent.size(), 1u) << line;
    // The whole line is sent as content, with its "/gm " or "/." prefix still in front.
    EXPECT_TRUE(Prefix(sent[0].body, sizeof(CHAT_REQ)) == ChatBody(type, 0, 0, 0, "", 0, line)) << line;
  }
  EXPECT_FALSE(AxCheckGMCommand(nullptr));

  // Reports: role, channel and the text (cut at 2047 bytes).
  CHAT_REPORT_REQ report;
  // The whole record is compared byte by byte, so the unused bytes must be zero. This also ends
  // the four letters of "spam", which are copied without a closing zero.
  std::memset(&report, 0, sizeof report);
  report.dst_id = kOther;
  report.channel_id = 4;
  std::memcpy(report.chat_msg, "spam", 4);
  const auto* reportBytes = reinterpret_cast<const uint8_t*>(&report);
  auto sent = w.Sends([] { AxChatReportSpam(AxIdType::FromValue(kOther), 4, "spam"); });
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, 4916);
  EXPECT_TRUE(Prefix(sent[0].body, sizeof report) == std::vector<uint8_t>(reportBytes, reportBytes + sizeof report));
  sent = w.Sends([] { AxChatReportSpam(AxIdType::FromValue(kOther), 4, std::string(10240, 'z').c_str()); });
  ASSERT_EQ(sent.size(), 1u);
  CHAT_REPORT_REQ cut;
  std::memcpy(&cut, sent[0].body.data(), std::min(sizeof cut, sent[0].body.size()));
  // Reading the field as a C string gives exactly 2047 letters only if the last of its 2048 bytes
  // is the closing zero.
  EXPECT_EQ(std::string(cut.chat_msg), std::string(2047, 'z'));
  // A report without a role id, or without a text as in the next check, is dropped and not sent
  // half filled.
  EXPECT_TRUE(w.Sends([] { AxChatReportSpam(AxIdType(), 4, "spam"); }).empty());
  EXPECT_TRUE(w.Sends([] { AxChatReportSpam(AxIdType::FromValue(kOther), 4, nullptr); }).empty());
}

TEST(ExportChat, EmotesWithoutAnActionSendNothing) {
  ChatWorld w;
  EXPECT_TRUE(w.Sends([] { AxSendPlayerAction(-1); }).empty());
  // Without the player's character nothing goes out either.
  EXPECT_TRUE(w.Sends([] { AxSendPlayerAction(3); }).empty());
}

TEST(ExportChat, SystemLinesAndConsoleTakeTextsAsWritten) {
  ChatWorld w;
  AxAddChatSystemInfo(nullptr);
  // The percent signs must come through as plain text. Used as a format, "%s" and "%n" would reach
  // for arguments that were never passed.
  AxAddChatSystemInfo("%s%n 100%", 5);
  const auto calls = w.scripts.Recorder().Calls("AxChat_AddChatText");
  // Two calls but one recorded line: the null text before it adds nothing.
  ASSERT_EQ(calls.size(), 1u);
  ASSERT_EQ(calls[0].args.size(), 2u);
  EXPECT_EQ(calls[0].args[0].text, "%s%n 100%");
  EXPECT_EQ(calls[0].args[1].text, "19");
  testing::internal::CaptureStdout();
  AxPrintToConsole("%s %d\n");
  AxPrintToConsole(nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "%s %d\n");
  EXPECT_EQ(AxGetAchvLinkStr(AxIdType::FromValue(9), "x", nullptr, "y"), "");
}

TEST(ExportChat, SettingsStayInPlayerConfig) {
  ChatWorld w;
  // Static, so the directory is mounted once per process even if the test is repeated.
  static const bool mounted = GeFileSystem::Instance()->AddDirectory();
  ASSERT_TRUE(mounted);
  TempDir dir;
  FcfDocument folders;
  // Names the folder for user files. It has to be known before player.config is saved and loaded
  // below.
  const std::string table = "UserData = User\\Data\\\n";
  folders.ParseText(table.data(), table.size());
  PathManager::Instance()->AddFolders(folders);

  // A key that was never set gives null and not an empty text.
  EXPECT_EQ(AxGetPlayerConfig("Tab1"), nullptr);
  AxSetPlayerConfig("Tab1", "1,2,3");
  // This and the following calls must all leave the config alone. An empty or null value does not
  // erase the stored one, a null key is ignored, and "=" in a key or a line break in a key or
  // value would break the "key = value" lines of the file.
  AxSetPlayerConfig("Tab1", "");
  AxSetPlayerConfig("Tab1", nullptr);
  AxSetPlayerConfig(nullptr, "x");
  AxSetPlayerConfig("a=b", "x");
  AxSetPlayerConfig("line", "x\r\ny");
  AxSetPlayerConfig("key\n", "x");
  ASSERT_NE(AxGetPlayerConfig("Tab1"), nullptr);
  EXPECT_STREQ(AxGetPlayerConfig("Tab1"), "1,2,3");
  const GeIniDocument::Section* section =
      AxPlayerServerConfig::Instance()->GetPlayerConfig().FindSection("ChatSetting");
  ASSERT_NE(section, nullptr);
  // One entry proves that none of the refused keys was stored under some altered form.
  EXPECT_EQ(section->size(), 1u);

  ASSERT_TRUE(AxSavePlayerConfig());
  // A fresh document, so the value checked below comes from the saved file and not from the config
  // in memory.
  GeIniDocument back;
  ASSERT_TRUE(back.LoadUserFile("player.config"));
  ASSERT_NE(back.GetValue("ChatSetting", "Tab1"), nullptr);
  EXPECT_STREQ(back.GetValue("ChatSetting", "Tab1"), "1,2,3");
}

TEST(ExportChat, GmLinksAndLinkNumbers) {
  ChatWorld w;
  // A goods link without a comma asks for one piece, so "5" becomes "5,1". With a comma the part
  // behind it is read as a number, so "x," becomes "0,0". Ids beyond 32 bits stop at 2147483647.
  const std::pair<std::function<void()>, std::string> cases[] = {
      {[] { AxOnChatSuperLinkClick_LocalGoods("5"); }, "/gm buygoods " + kSelfName + ",5,1"},
      {[] { AxOnChatSuperLinkClick_LocalGoods("5,5"); }, "/gm buygoods " + kSelfName + ",5,5"},
      {[] { AxOnChatSuperLinkClick_LocalGoods("x,"); }, "/gm buygoods " + kSelfName + ",0,0"},
      {[] { AxOnChatSuperLinkClick_LocalEquip("12"); }, "/gm addequip " + kSelfName + ",12,0,0,0"},
      {[] { AxOnChatSuperLinkClick_LocalEquip("99999999999"); },
       "/gm addequip " + kSelfName + ",2147483647,0,0,0"},
  };
  for (const auto& [call, line] : cases) {
    call();
    // Spoken() empties the recorder, so each case sees exactly the one line of its own click.
    EXPECT_EQ(w.Spoken(), std::vector<std::string>{line});
  }
  AxOnChatSuperLinkClick_LocalGoods(nullptr);
  AxOnChatSuperLinkClick_LocalEquip(nullptr);
  EXPECT_TRUE(w.Spoken().empty());

  // Leading blanks are skipped, reading stops at the first character that is no digit, and a text
  // without a number gives 0. Large values stop at the limits: 4294967296 cut to 32 bits would be
  // 0, but INT32_MAX is expected.
  const std::pair<const char*, int32_t> numbers[] = {
      {"5", 5}, {" 42 7", 42}, {"-3", -3}, {"x", 0}, {"", 0}, {"4294967296", INT32_MAX}, {"-99999999999", INT32_MIN}};
  for (const auto& [text, n] : numbers) EXPECT_EQ(AxLinkNumber(text), n) << text;
  EXPECT_EQ(AxLinkNumber(nullptr), 0);
  const struct {
    // The result is the middle of the cell, cell * size + size / 2: 10 * 2 + 1 = 21, and -1 * 2 +
    // 1 = -1. A size of 0 gives 0, and a product too large for 32 bits stops at INT32_MAX.
    int32_t cell, size, world;
  } cells[] = {{10, 2, 21}, {0, 32, 16}, {3, 0, 0}, {INT32_MAX, 64, INT32_MAX}, {-1, 2, -1}};
  for (const auto& c : cells) EXPECT_EQ(AxLinkCellToWorld(c.cell, c.size), c.world) << c.cell << "x" << c.size;
}

TEST(ExportChat, ClicksWithoutTheirPanelsDoNothing) {
  ChatWorld w;
  const std::vector<std::function<void(const char*)>> clicks = {
      AxOnChatSuperLinkClick_Goods,        AxOnChatSuperLinkClick_Equip,         AxOnChatSuperLinkClick_Achvemnt,
      AxOnChatSuperLinkClick_PKRule,       AxOnChatSuperLinkClick_NpcListIndex, AxOnChatSuperLinkClick_NpcTypeId,
      AxOnChatSuperLinkClick_MapPosition,  AxOnChatSuperLinkClick_OpenWorldMap, AxOnChatSuperLinkClick_LocalTitle,
      AxOnChatSuperLinkClick_SelRoad};
  // Each handler gets no data, well-formed numbers and a number too large for 32 bits, and must
  // get through all three with no panel to show anything in.
  for (const auto& click : clicks) {
    click(nullptr);
    click("1,2,3");
    click("99999999999 x");
  }
  EXPECT_TRUE(w.net.Sent().empty());
  // The family link asks the server at once: 16 bytes of name (15 at most, cut before a split
  // character), then the two zeros.
  const std::string name = "\xC4\xAB\xBF\xCD" "abcdefghij" "\xCD\xAC";
  const auto sent = w.Sends([&] { AxOnChatSuperLinkClick_FamilyMiniInfo(name.c_str()); });
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, 9610);
  // 16 bytes of name and 8 bytes for the two zeros.
  std::vector<uint8_t> body(24, 0);
  std::memcpy(body.data(), name.data(), 14);
  EXPECT_EQ(Prefix(sent[0].body, body.size()), body);
  EXPECT_TRUE(w.Sends([] { AxOnChatSuperLinkClick_FamilyMiniInfo(nullptr); }).empty());
}

// The main layer with the look-equipment panel, an item manager and a rich edit box.
struct LinkWorld : ChatWorld {
  LinkWorld() {
    // The order matters: the module and its root window come first, then the widget factories,
    // then the layout file, and only then the panel that is built from them.
    ui = std::make_unique<uitest::UIModuleScope>();
    ui->module->CreateRootWindow();
    RegisterWidgetFactories(ui->module->GetFactoryRegistry());
    RegisterHypertextFactories(ui->module->GetFactoryRegistry());
    static const char kFolders[] = "Layout = UI\\Layout\\\n";
    FcfDocument layouts;
    // One less than the array size, to leave out the closing zero of the literal.
    if (layouts.ParseText(kFolders, sizeof kFolders - 1)) PathManager::Instance()->AddFolders(layouts);
    MemoryFileSource::Mounted()->Put("UI\\Layout\\winLookEquip.fcf",
                                     layoutmanifest::Write(WithPlainButtons(lookequiplayout::Manifest())));
    ZQUIManager::SetMainLayerCurrent(true);
    main = ZQUIManager::GetMainLayer();
    SetCurrentUILayer(main);
    main->CreatePanel(APGT_LOOK_EQUIP, lookequiplayout::kFile);
    // Only the address is handed over; the manager stays a member of this world, so the destructor
    // has to take the pointer back.
    SetItemManager(&items);
  }
  ~LinkWorld() {
    // Undone in reverse: the item manager is unset before the member dies, and the layers go
    // before the module whose windows they use. The cache is cleared last so that the layout put
    // in memory does not reach later tests.
    SetItemManager(nullptr);
    ZQUIManager::Destroy();
    ZQUIManager::SetMainLayerCurrent(false);
    ui.reset();
    GeFileSystem::Instance()->ClearCache();
  }
  // Null if the panel is missing or of another class, so tests check it before use.
  ZQUIPanelLookEquip* Look() { return dynamic_cast<ZQUIPanelLookEquip*>(main->GetPanel(APGT_LOOK_EQUIP)); }

  std::unique_ptr<uitest::UIModuleScope> ui;
  // Not owned: the layer belongs to ZQUIManager and must not be used after Destroy().
  ZQUILayer_Main* main = nullptr;
  ZQItemManager items;
};

TEST(ExportChatLinks, ClicksReachTheLookPanelAndLeaveNoItemBehind) {
  LinkWorld w;
  ZQUIPanelLookEquip* look = w.Look();
  ASSERT_NE(look, nullptr);
  // Taken before the clicks and compared after them; an unchanged counter shows that no click made
  // an item.
  const uint32_t before = ZQItemManager::GetHandleCounter();
  // Goods data naming no item, broken data and an equipment link that does not parse: nothing shown,
  // nothing made.
  for (const char* data : {"", ",0,0,1,1,1", "x,,,", "99999999999999999999,1", ",1"}) {
    AxOnChatSuperLinkClick_Goods(data);
    AxOnChatSuperLinkClick_Equip(data);
  }
  EXPECT_EQ(look->GetShowCount(), 0);
  EXPECT_EQ(ZQItemManager::GetHandleCounter(), before);
  // This click needs no data: with null it still shows the rules and brings the show count to 1.
  AxOnChatSuperLinkClick_PKRule(nullptr);
  EXPECT_EQ(look->GetShown(), ZQUIPanelLookEquip::Shown::kPKRule);
  // An achievement link without the scripts' format shows nothing more.
  AxOnChatSuperLinkClick_Achvemnt("7001,x,y");
  // Still the 1 from the rules click above.
  EXPECT_EQ(look->GetShowCount(), 1);
}

TEST(ExportChatLinks, InsertedContentIsConvertedMarkup) {
  LinkWorld w;
  // The cast is unchecked and relies on the factory registered under this class name, which
  // LinkWorld provides.
  auto* box = static_cast<GeUIRichEditbox*>(w.ui->module->CreateAndRegisterWindow("GeUIRichEditbox", "ChatInput", ""));
  ASSERT_NE(box, nullptr);
  w.ui->module->GetRootWindow()->AddChild(box);
  box->SetRect(GeRect{0, 0, 300, 20});
  AxInsertChatContent(box->GetHandle(), nullptr);
  // A handle that is not this box's own; the text has nowhere to go and the call must simply
  // return.
  AxInsertChatContent(box->GetHandle() + 1000, "lost");
  AxInsertChatContent(box->GetHandle(), "hello");
  // Searches for the text and does not compare the whole, because the content is inserted as
  // markup and may hold more than the bare word.
  EXPECT_NE(box->GetText().find("hello"), std::string::npos);
}

}  // namespace export_chat_utility_test
