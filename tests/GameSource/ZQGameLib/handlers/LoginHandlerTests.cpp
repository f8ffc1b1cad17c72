// The login road: the login request and its answer, roles created, deleted and renamed, the
// kick-out and relay notices, and both ways out.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/handlers/LoginHandlers.h"
#include "GameSource/ZQGameLib/session/AxGeneralStateSystem.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/session/AxSystemInfoReporter.h"
#include "GameSource/ZQGameLib/session/GameSession.h"
#include "GameSource/ZQGameLib/systems/AxGameplaySystems.h"
#include "GameSource/ZQGameLib/tables/AxPlayerServerConfig.h"
#include "GameSource/ZQGameLib/ui/ZQGameInterface.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/util/GeSecondsCounter.h"
#include "net/AxReconnector.h"
#include "platform/rs/RsDll.h"
#include "platform/win32/PlatformTest.h"
#include "tests/GameSource/ZQGameLib/handlers/GameErrorRows.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/MemoryFileSource.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/ServerClockSupport.h"
#include "tests/support/UITestSupport.h"
#include "zqproto.h"

namespace {

// A global, since the procedure changer takes a plain function pointer that cannot carry fixture
// state. The fixture empties it on set-up, and tests empty it again where a new expectation
// starts.
std::vector<int> g_procedures;
void RecordProcedure(int index) { g_procedures.push_back(index); }

// Handlers bound on a recording net system, the script recorder, table 114, the interface module
// with a one-form box layout (a box is listed only when it was set up) and a clean login state;
// procedure switches are recorded.
struct LoginFixture {
  // Declared first, so it is built before the net system and the interface module and destroyed
  // after them. The destructor's body runs before any member goes, so its calls still find
  // everything in place.
  RecordingScriptModule scripts{{"FireEvent", "AxUIShowGameInfo"}};
  tabletest::StoredTables tables;
  RecordingNetSystem net;
  uitest::UIModuleScope ui;

  LoginFixture() {
    ui.module->CreateRootWindow();
    // Maps Layout to the folder into which the box layout is put from memory. The text is parsed
    // by length, so sizeof minus 1 leaves out the terminator.
    FcfDocument folders;
    static const char kFolders[] = "Layout = UI\\Layout\\\n";
    EXPECT_TRUE(folders.ParseText(kFolders, sizeof kFolders - 1));
    PathManager::Instance()->AddFolders(folders);
    MemoryFileSource::Mounted()->Put("UI\\Layout\\Messagebox.fcf",
                                     "GeForm MessageBoxForm\n{\n\tProperty Rect = x:352 y:24 w:320 h:160\n}\n");
    // Gives code -4242 its text, so a refusal with that code can be recognised by "other refusal"
    // among the shown texts.
    handlertest::LoadGameErrors(tables, {{-4242, -1, "LOGIN_OTHER", 3, 0, "other refusal"}});
    // The string table answers with a format: the block time takes the place of %s, or nothing
    // does when no time came.
    scripts.Recorder().Define("GetStringTableString", "'blocked since %s'");
    BindLoginHandlers(net.Net());
    SetProcedureChanger(&RecordProcedure);
    g_procedures.clear();
    InstallGameInterface();
    // Boxes, layer, roles, activities, account and procedure are process-wide, so whatever an
    // earlier test left is overwritten here.
    ZQUIManager::CloseAllMessageBoxes();
    ZQUIManager::SwitchLayer(1);
    StoreRoles(0);
    GetActivityManager()->Clear();
    SetCurrentAccountNumber(0);
    SetCurProcedureIndex(0);
  }
  // Undoes the process-wide hooks while the members still live. The procedure recorder goes first,
  // so the rest of the tear-down is not recorded. Layer and procedure end at -1, not at the values
  // a test starts with.
  ~LoginFixture() {
    SetProcedureChanger(nullptr);
    ZQUIManager::SwitchLayer(-1);
    ZQUIManager::CloseAllMessageBoxes();
    SetGameInterface(nullptr);
    StoreRoles(0);
    SetCurProcedureIndex(-1);
  }

  // A role list of count roles with ids 100.. (count as stored, not clamped).
  static std::unique_ptr<LOGIN_WORLD_RSP> Roles(int32_t count) {
    auto list = std::make_unique<LOGIN_WORLD_RSP>();
    std::memset(list.get(), 0, sizeof *list);
    list->actor_count = count;
    // Fills eight slots whatever count says. With count 3 the ids 103 to 107 lie behind the list,
    // which shows whether a handler searches past the count.
    for (int i = 0; i < 8; ++i) {
      list->actor[i].actor_id = 100u + uint64_t(i);
      list->actor[i].actor_model.gender = 1;
      // Body 2 against gender 1 lets the first role show that its model kind was carried over; the
      // second role, with body 0, is expected to stay at gender 1.
      list->actor[i].actor_model.body = i == 0 ? 2 : 0;
      std::snprintf(list->actor[i].name, sizeof list->actor[i].name, "role%d", i);
    }
    return list;
  }
  // Writes to the config without a handler, so no procedure switch takes part. StoreRoles(0) is
  // the reset used between login cases.
  static void StoreRoles(int32_t count) {
    auto list = Roles(count);
    AxPlayerServerConfig::Instance()->SetRoleList(list.get(), sizeof *list);
  }
  // A live view of what the config holds, which a later answer can change. Take a copy to compare
  // before and after.
  static const LOGIN_WORLD_RSP& Stored() {
    return *reinterpret_cast<const LOGIN_WORLD_RSP*>(AxPlayerServerConfig::Instance()->GetRoleList());
  }
  // Reads up to the stored count, so ids left in slots behind the list do not appear.
  static std::vector<uint64_t> StoredIds() {
    std::vector<uint64_t> ids;
    for (size_t i = 0; i < AxPlayerServerConfig::Instance()->GetRoleCount(); ++i) ids.push_back(Stored().actor[i].actor_id);
    return ids;
  }
  // Texts come in call order since the recorder was last cleared.
  std::vector<std::string> ShownTexts() {
    std::vector<std::string> out;
    for (const auto& c : scripts.Recorder().Calls("AxUIShowGameInfo")) out.push_back(c.args.at(0).text);
    return out;
  }
  std::vector<int32_t> BoxIndices() const {
    std::vector<int32_t> out;
    for (const auto& b : ZQUIManager::GetOpenMessageBoxes()) out.push_back(b.index);
    return out;
  }
  template <class T>
  static void Deliver(void (*handler)(const void*, int), const T& record) {
    // Hands over the full record without the net system, so even a count the codec refuses can be
    // tried.
    handler(&record, int(sizeof record));
  }
};

// Runs the answer through a table of results and compares which procedure follows, how many roles
// are kept and how a refusal is told to the player. The last part takes the normal way through the
// codec.
TEST(LoginHandlers, LoginAnswerStoresRolesOrShowsTheRefusal) {
  LoginFixture f;
  // Shows that the block time does not follow the machine's zone: 1704153845 is 00:04:05 UTC and
  // appears as 08:04, eight hours ahead, while New York would give 19:04 of the day before.
  // Seconds are dropped.
  ScopedTimeZone zone("America/New_York");
  const std::string block = "blocked since 2024年01月02日08时04分";  // 2024-01-02 00:04:05 UTC
  struct Case {
    const char* what;
    int32_t ret, count, blockReason;
    uint32_t blockStart;
    // Switches expected, in order: 2 leads to creation, 1 to selection, and an empty list means
    // that no switch happens.
    std::vector<int> procedures;
    size_t storedRoles;
    int32_t failCode;  // 0: no login failure shown
    std::string failText;
    // A refusal goes one of two ways: as a login failure with its code, or as a game text, which
    // arrives as two calls for the single answer.
    std::vector<std::string> shown;
    const char* key;  // string-table key asked for, or null
  } cases[] = {
      {"no role: creation", 0, 0, 0, 0, {2}, 0, 0, "", {}, nullptr},
      {"one role: selection", 0, 1, 0, 0, {1}, 1, 0, "", {}, nullptr},
      {"eight roles", 0, 8, 0, 0, {1}, 8, 0, "", {}, nullptr},
      {"a count over 8 is clamped", 0, 40, 0, 0, {1}, 8, 0, "", {}, nullptr},
      {"a negative count is none", 0, -1, 0, 0, {2}, 0, 0, "", {}, nullptr},
      {"-79004", -79004, 1, 0, 0, {}, 0, -79004, "", {}, nullptr},
      {"-50030", -50030, 1, 0, 0, {}, 0, -50030, "", {}, nullptr},
      {"blocked, reason 2", -79005, 1, 2, 1704153845u, {}, 0, -79005, block, {}, "E_STRING_ACOUNTBLOCK_TEXT_ILLEGAL_STUDIO"},
      {"blocked, reason 9, no time", -79005, 1, 9, 0, {}, 0, -79005, "blocked since ", {}, "E_STRING_ACOUNTBLOCK_TEXT_OTHER"},
      {"another code is a game text", -4242, 1, 0, 0, {}, 0, 0, "", {"other refusal", "other refusal"}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoginFixture::StoreRoles(0);
    g_procedures.clear();
    ASSERT_TRUE(f.scripts.Recorder().Clear());
    // The count runs on from case to case, so the difference is checked.
    const int32_t failsBefore = ZQUIManager::GetLoginFailCount();
    auto answer = LoginFixture::Roles(c.count);
    answer->ret = c.ret;
    answer->block_info.reason = c.blockReason;
    answer->block_info.start_ts = c.blockStart;
    // Straight to the handler: the codec itself refuses counts outside 0-8.
    LoginFixture::Deliver(&OnLoginWorldAnswer, *answer);
    EXPECT_EQ(g_procedures, c.procedures);
    EXPECT_EQ(AxPlayerServerConfig::Instance()->GetRoleCount(), c.storedRoles);
    EXPECT_EQ(ZQUIManager::GetLoginFailCount() - failsBefore, c.failCode ? 1 : 0);
    // Read just when a failure is due, because the last code and text may still be those of an
    // earlier case.
    if (c.failCode) {
      EXPECT_EQ(ZQUIManager::GetLastLoginFailCode(), c.failCode);
      EXPECT_EQ(ZQUIManager::GetLastLoginFailText(), c.failText);
    }
    EXPECT_EQ(f.ShownTexts(), c.shown);
    // A blocked account asks for one text chosen by its reason, 2 and 9 giving different keys. The
    // codes -79004 and -50030 must not ask for one.
    const auto keys = f.scripts.Recorder().Calls("GetStringTableString");
    if (c.key) {
      ASSERT_EQ(keys.size(), 1u);
      EXPECT_EQ(keys[0].args.at(0).text, c.key);
    } else {
      EXPECT_TRUE(keys.empty());
    }
  }
  // The first role's model kind (body 2) replaced its gender.
  LoginFixture::StoreRoles(0);
  auto answer = LoginFixture::Roles(2);
  // Comes through the codec this time: body 2 turns gender 1 into 3.
  f.net.Receive(serverpkt::Merged({{LOGIN_MSGID_LOGIN_WORLD_RSP, serverpkt::BodyOf(*answer)}}));
  EXPECT_EQ(LoginFixture::Stored().actor[0].actor_model.gender, 3);
  EXPECT_EQ(LoginFixture::Stored().actor[1].actor_model.gender, 1);
}

// Covers what an accepted answer sets besides the role list. Sent messages pile up in the recorder
// over the whole test, so the request counts below are totals.
TEST(LoginHandlers, LoginAnswerSetsClockFlagsAndAsksForActivitiesUntilTheyAreKnown) {
  LoginFixture f;
  auto answer = LoginFixture::Roles(1);
  answer->timestamp = 1700000000u;
  answer->flag = 0b101;
  TIME_SYN sync{};
  // Differs from the answer's timestamp, so a counter of 1700000000 shows that the answer has the
  // last word over the part before it.
  sync.server_time = 5;
  // A merged packet: the time set-up first, then the answer.
  f.net.Receive(serverpkt::Merged({{SYSTEM_MSGID_TIME_SYN_CMD, serverpkt::BodyOf(sync)},
                                   {LOGIN_MSGID_LOGIN_WORLD_RSP, serverpkt::BodyOf(*answer)}}));
  EXPECT_EQ(g_procedures, std::vector<int>{1});
  EXPECT_EQ(GetSecondsCounter(), 1700000000u);
  EXPECT_TRUE(GetLoginServerFlag(0));
  EXPECT_FALSE(GetLoginServerFlag(1));
  EXPECT_TRUE(GetLoginServerFlag(2));
  EXPECT_TRUE(AxSystemInfoReporter::IsEnabled());
  // The lowest three bits are inverted. Flags have to be replaced, not added up, for bit 0 to go
  // out and the reporter to switch off.
  answer->flag = 0b010;
  f.net.Receive(serverpkt::Merged({{LOGIN_MSGID_LOGIN_WORLD_RSP, serverpkt::BodyOf(*answer)}}));
  EXPECT_FALSE(GetLoginServerFlag(0));
  EXPECT_TRUE(GetLoginServerFlag(1));
  EXPECT_FALSE(AxSystemInfoReporter::IsEnabled());
  // Picks the status requests out of whatever else was sent and checks that their body starts with
  // 0.
  const auto requests = [&] {
    int n = 0;
    for (const auto& m : f.net.Sent())
      if (m.id == ACTIVITY_MSGID_STATUS_REQ) {
        ++n;
        EXPECT_EQ(m.body.at(0), 0);
      }
    return n;
  };
  EXPECT_EQ(requests(), 2) << "each answer asks while the status is unknown";
  // Once the last status page came, a login answer asks no more.
  GetActivityManager()->MarkKnown();
  f.net.Receive(serverpkt::Merged({{LOGIN_MSGID_LOGIN_WORLD_RSP, serverpkt::BodyOf(*answer)}}));
  EXPECT_EQ(requests(), 2);
  GetActivityManager()->Clear();
  // The seconds counter is not part of the fixture's reset, so the test puts it back itself.
  SetSecondsCounter(0);
}

// Needs GE_BINARY_DIR to name a directory with bin/rs.dll, since the presence is read back from
// the library's own records.
TEST(LoginHandlers, LoginRequestCarriesTheSignatureAndPutsThePresence) {
  LoginFixture f;
  const char* bin = std::getenv("GE_BINARY_DIR");
  ASSERT_NE(bin, nullptr);
  platform::test::SetExecutablePath(std::string(bin) + "/bin/client");
  HMODULE dll = LoadLibraryA((std::string(bin) + "/bin/rs.dll").c_str());
  ASSERT_NE(dll, nullptr);
  // The step over void (*)() keeps compilers from warning about a cast between unrelated function
  // types.
  auto count = reinterpret_cast<RsRecordCountFn>(reinterpret_cast<void (*)()>(GetProcAddress(dll, "RsRecordCount")));
  auto get = reinterpret_cast<RsGetRecordFn>(reinterpret_cast<void (*)()>(GetProcAddress(dll, "RsGetRecord")));
  auto clear = reinterpret_cast<RsClearRecordsFn>(reinterpret_cast<void (*)()>(GetProcAddress(dll, "RsClearRecords")));
  ASSERT_TRUE(count && get && clear);

  std::vector<uint8_t> full(512, 0x5A);
  // The request takes a pointer without a length, so both buffers are 512 bytes long. The length
  // sent ends after the last non-zero byte: index 99 gives 100, while the 0x5A buffer keeps 512.
  std::vector<uint8_t> trailing(512, 0);
  trailing[0] = 1;
  trailing[99] = 7;  // zeros from 100 on
  struct Case {
    const char* what;
    const uint8_t* data;
    uint32_t length;
  } cases[] = {{"512 non-zero bytes", full.data(), 512}, {"trailing zeros left out", trailing.data(), 100},
               {"no data", nullptr, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    f.net.Clear();
    // Emptied per case, so that record 0 is the one this request made.
    clear();
    SendLoginWorldRequest(4711, c.data);
    const auto sent = f.net.Sent();
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].id, LOGIN_MSGID_LOGIN_WORLD);
    LOGIN_WORLD request{};
    // Copies no more than both sides hold; a body shorter than the struct leaves the remaining
    // fields at zero.
    std::memcpy(&request, sent[0].body.data(), std::min(sent[0].body.size(), sizeof request));
    EXPECT_EQ(request.user_id, 4711u);
    EXPECT_EQ(request.client_is_micro, 1);
    EXPECT_EQ(request.signature_len, c.length);
    if (c.data) {
      EXPECT_EQ(0, std::memcmp(request.signature, c.data, c.length));
    }
    // Sending alone makes the account the current one; no answer is needed.
    EXPECT_EQ(CurrentAccountNumber(), 4711u);
    ASSERT_EQ(count(), 1);
    RsRecord put{};
    ASSERT_EQ(get(0, &put), 1);
    EXPECT_EQ(put.first, 4711);
    EXPECT_EQ(put.second, 65586);
  }
  // The functions fetched from the library must not be called after this. The executable path is
  // process-wide and is put back for later tests.
  FreeLibrary(dll);
  platform::test::SetExecutablePath("");

  struct Text {
    const char* launcher;
    std::string presence;
  } texts[] = {
      {"a;b;c;d", "正在b游戏中 c d"},
      {"a;网通;一区;墨客;e", "正在网通游戏中 一区 墨客"},
      {"a;b;c", "正在玩墨川行记"},
      {"", "正在玩墨川行记"},
  };
  // The launcher text is split at semicolons and its second to fourth parts are used; the first
  // has to be there but is not shown, and a fifth is ignored. Three parts are too few and give the
  // default text, as an empty string does.
  for (const Text& t : texts) EXPECT_EQ(PresenceText(t.launcher), t.presence) << t.launcher;
}

// Goes through the role answers one after another on a single fixture, with StoreRoles laying out
// a fresh list where a part depends on it. Shown texts carry over from part to part until the
// recorder is cleared.
TEST(LoginHandlers, RolesAreCreatedDeletedAndRenamed) {
  LoginFixture f;
  // Creation: the waiting box closes, the role is appended with its model kind, selection follows.
  LoginFixture::StoreRoles(1);
  SetCurrentAccountNumber(77);
  // The seventh argument, 1, arrives as the model's body and the third, 2, as the career. The user
  // id is taken from the current account, set just before.
  RequestCreateActor("新角色", 0, 2, 3, 4, 5, 1, 6, 7);
  ASSERT_EQ(f.net.SentIds(), std::vector<int>{LOGIN_MSGID_CREATE_ACTOR});
  CREATE_ACTOR create{};
  std::memcpy(&create, f.net.Sent()[0].body.data(), std::min(f.net.Sent()[0].body.size(), sizeof create));
  EXPECT_EQ(create.user_id, 77u);
  EXPECT_STREQ(create.name, "新角色");
  EXPECT_EQ(create.actor_model.body, 1);
  EXPECT_EQ(create.actor_model.body_color, 0);
  EXPECT_EQ(create.career, 2);
  // Box 139 is the waiting box of a request that went out; a failed send opens 138 instead, as
  // seen further down.
  EXPECT_EQ(f.BoxIndices(), std::vector<int32_t>{139});

  auto created = std::make_unique<CREATE_ACTOR_RSP>();
  std::memset(created.get(), 0, sizeof *created);
  created->info.actor_id = 555;
  created->info.actor_model.body = 1;
  created->info.svr_cur_time = 9000;
  LoginFixture::Deliver(&On_LOGIN_MSGID_CREATE_ACTOR_RSP, *created);
  EXPECT_TRUE(f.BoxIndices().empty());
  // The new role goes into the first slot behind the list, over the stale id 101 that Roles had
  // left there.
  EXPECT_EQ(LoginFixture::StoredIds(), (std::vector<uint64_t>{100, 555}));
  // The older role takes over the server time that came with the new one: Roles left it at 0 and
  // the answer carries 9000.
  EXPECT_EQ(LoginFixture::Stored().actor[0].svr_cur_time, 9000u);
  // The new role came with gender 0 and body 1 and is listed with gender 2.
  EXPECT_EQ(LoginFixture::Stored().actor[1].actor_model.gender, 2);
  EXPECT_EQ(g_procedures, std::vector<int>{1});

  // An empty answer closes the box and lists nothing.
  On_LOGIN_MSGID_CREATE_ACTOR_RSP(created.get(), 0);
  // The record passed still names role 555, so a third entry would mean that the length of 0 was
  // overlooked.
  EXPECT_EQ(LoginFixture::StoredIds().size(), 2u);

  // Eight roles held: no ninth entry is written, the bytes behind the list stay.
  LoginFixture::StoreRoles(8);
  // A copy, not the reference Stored gives, since the handler may write into that very memory.
  const LOGIN_WORLD_RSP before = LoginFixture::Stored();
  LoginFixture::Deliver(&On_LOGIN_MSGID_CREATE_ACTOR_RSP, *created);
  EXPECT_EQ(LoginFixture::StoredIds().size(), 8u);
  EXPECT_EQ(LoginFixture::Stored().flag, before.flag);
  EXPECT_EQ(0, std::memcmp(&LoginFixture::Stored().block_info, &before.block_info, sizeof before.block_info));
  // A refused creation: the game text, no switch.
  g_procedures.clear();
  f.net.SetConnected(false);
  RequestCreateActor("x", 0, 0, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(f.BoxIndices(), std::vector<int32_t>{138});  // the send failed
  ZQUIManager::CloseAllMessageBoxes();
  created->ret = -4242;
  // The handler is called directly, so the answer arrives although the connection is down.
  LoginFixture::Deliver(&On_LOGIN_MSGID_CREATE_ACTOR_RSP, *created);
  // The recorder was not cleared since the start, so 2 also says that the accepted creations
  // showed no text. The refusal itself makes two calls, as at login.
  EXPECT_EQ(f.ShownTexts().size(), 2u);
  EXPECT_TRUE(g_procedures.empty());

  // Deletion.
  struct Case {
    const char* what;
    uint64_t id;
    int32_t real;
    std::vector<uint64_t> ids;
    int32_t marked;  // index of the role marked deleted, -1 none
    int refreshes;
  } cases[] = {
      {"real delete of the middle role", 101, 1, {100, 102}, -1, 1},
      {"marked delete", 101, 0, {100, 101, 102}, 1, 1},
      {"unknown id", 999, 1, {100, 101, 102}, -1, 0},
      {"a stale slot behind the list is not searched", 105, 1, {100, 101, 102}, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Three roles again for each case, since a real delete closes the gap: taking 101 out of 100,
    // 101, 102 leaves 100, 102. Id 105 sits in slot 5, past the count of 3.
    LoginFixture::StoreRoles(3);
    // The view is refreshed once when a listed role was removed or marked, and not for an id that
    // was not found.
    const int refreshes = ZQUIManager::GetRoleViewRefreshCount();
    DELETE_ACTOR_RSP del{0, c.id, c.real, 1234u, 5678u};
    LoginFixture::Deliver(&On_LOGIN_MSGID_DELETE_ACTOR_RSP, del);
    EXPECT_EQ(LoginFixture::StoredIds(), c.ids);
    EXPECT_EQ(ZQUIManager::GetRoleViewRefreshCount() - refreshes, c.refreshes);
    for (size_t i = 0; i < c.ids.size(); ++i) {
      const LOGIN_ACTOR_INFO& role = LoginFixture::Stored().actor[i];
      EXPECT_EQ(role.is_deleted, int32_t(i) == c.marked ? 1 : 0);
      if (int32_t(i) == c.marked) {
        // The two times of the answer, 1234 and 5678, end up in the marked role.
        EXPECT_EQ(role.deleted_time, 1234u);
        EXPECT_EQ(role.svr_cur_time, 5678u);
      }
    }
  }

  // Renaming: success renames the listed role; failure fires the event.
  LoginFixture::StoreRoles(2);
  ASSERT_TRUE(f.scripts.Recorder().Clear());
  LOGIN_RENAME_ACTOR_RSP rename{};
  rename.actor_rid = 101;
  std::memset(rename.actor_name, 'n', sizeof rename.actor_name);  // no terminator: read to the field's end
  LoginFixture::Deliver(&On_LOGIN_MSGID_RENAME_ACTOR_RSP, rename);
  // The stored name keeps 31 characters and a terminator, while the interface is handed the full
  // 32 of the field.
  EXPECT_EQ(std::string(LoginFixture::Stored().actor[1].name), std::string(31, 'n'));
  EXPECT_EQ(ZQUIManager::GetLastRenamedRole(), std::string(32, 'n'));
  EXPECT_TRUE(f.scripts.Events("LoginRename").empty());
  rename.ret = -3;
  LoginFixture::Deliver(&On_LOGIN_MSGID_RENAME_ACTOR_RSP, rename);
  const auto events = f.scripts.Events("LoginRename");
  ASSERT_EQ(events.size(), 1u);
  ASSERT_EQ(events[0].args.size(), 5u);
  // Arguments are read by position, so the two nils have to hold their places for the empty text
  // and the 1 to arrive as fourth and fifth.
  EXPECT_EQ(events[0].args[1].type, LUA_TNIL);
  EXPECT_EQ(events[0].args[2].type, LUA_TNIL);
  EXPECT_EQ(events[0].args[3].text, "");
  EXPECT_EQ(events[0].args[4].number, 1);

  // Entering: ret 0 keeps the chosen role.
  ENTER_GAME_RSP enter{77u, 0x0001000000000123ull, 0};
  LoginFixture::Deliver(&On_LOGIN_MSGID_ENTER_GAME_RSP, enter);
  // The id needs more than 32 bits; a narrowed copy would come out as 0x123.
  EXPECT_EQ(GetChosenRoleId(), 0x0001000000000123ull);
  enter.actor_id = 5;
  enter.ret = -1;
  LoginFixture::Deliver(&On_LOGIN_MSGID_ENTER_GAME_RSP, enter);
  // The refused answer names role 5, so the old id shows that it was not taken over.
  EXPECT_EQ(GetChosenRoleId(), 0x0001000000000123ull);
}

TEST(LoginHandlers, KickOutsAndBothWaysOutCloseTheConnection) {
  LoginFixture f;
  struct Kick {
    int32_t reason;
    // Reasons outside 0 to 5, such as 77 and -1, get text 130 and slot 1, just like reason 3.
    int32_t text;
    int keptSlot;  // -1: not kept
  } kicks[] = {{0, 133, 0}, {1, 131, 1}, {2, 132, -1}, {3, 130, 1}, {4, 134, 1}, {5, 135, 1}, {77, 130, 1}, {-1, 130, 1}};
  for (const Kick& k : kicks) {
    SCOPED_TRACE(k.reason);
    // Reconnected for each reason, since the kick before closed the connection. Boxes and kept
    // handles are reset as well, so that a leftover cannot satisfy the checks.
    f.net.SetConnected(true);
    ZQUIManager::CloseAllMessageBoxes();
    AxPlayerServerConfig::Instance()->SetFurtherValue(0, -1);
    AxPlayerServerConfig::Instance()->SetFurtherValue(1, -1);
    // Switched on beforehand, or the check that a kick turns it off would hold without the handler
    // doing anything.
    f.net.Net().SetGameReconnectEnabled(true);
    LoginFixture::Deliver(&On_LOGIN_MSGID_KICKOUT, KICK_OUT{1u, k.reason});
    EXPECT_FALSE(f.net.Net().GetGameReconnector()->IsEnabled());
    EXPECT_FALSE(SendNetMessage(LOGIN_MSGID_LOGOUT, "", 1));  // closed
    ASSERT_EQ(f.BoxIndices(), std::vector<int32_t>{k.text});
    // The slot keeps the box's handle, not its text index. The ASSERT above guarantees that entry
    // 0 exists.
    const int32_t box = ZQUIManager::GetOpenMessageBoxes()[0].handle;
    for (int slot = 0; slot < 2; ++slot)
      EXPECT_EQ(AxPlayerServerConfig::Instance()->GetFurtherValue(slot), slot == k.keptSlot ? box : -1);
  }

  // Back to selection keeps the account and the connection; leaving sends flag 0 and clears it.
  struct Way {
    const char* what;
    // Lambdas without captures convert to this plain function pointer, so the ways out fit into
    // one table.
    void (*run)();
    int32_t flag;
    bool cleared;
  } ways[] = {{"switch role", [] { SwitchToRoleSelect(0); }, 2, false},
              {"switch and disconnect", [] { SwitchToRoleSelect(1); }, 0, true},
              {"logout and quit", [] { LogoutAndQuit(); }, 0, true}};
  for (const Way& w : ways) {
    SCOPED_TRACE(w.what);
    f.net.SetConnected(true);
    // Not zero, so that a cleared account can be told from a kept one.
    SetCurrentAccountNumber(31);
    w.run();
    const auto sent = f.net.Sent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].id, LOGIN_MSGID_LOGOUT);
    LOGOUT logout{};
    std::memcpy(&logout, sent[0].body.data(), std::min(sent[0].body.size(), sizeof logout));
    EXPECT_EQ(logout.user_id, 31u);
    EXPECT_EQ(logout.flag, w.flag);
    EXPECT_EQ(CurrentAccountNumber(), w.cleared ? 0u : 31u);
    // A further send tells whether the connection is still open: it has to succeed after the plain
    // switch and fail after the other two.
    EXPECT_EQ(SendNetMessage(LOGIN_MSGID_LOGOUT, "", 1), !w.cleared);
  }
  // Empties this thread's message queue, so that nothing the ways out may have posted reaches a
  // later message loop. PM_REMOVE lets the loop end; a message merely looked at would be found
  // again.
  MSG quit{};
  while (PeekMessageA(&quit, nullptr, 0, 0, PM_REMOVE)) {
  }

  // The relay notice reports only in the world, and only for login type 1.
  struct Relay {
    int32_t type;
    int procedure;
    bool reported;
  } relays[] = {{1, 3, true}, {1, 1, false}, {2, 3, false}, {0, 3, false}};
  for (const Relay& r : relays) {
    // Type and procedure in one number: 13 is type 1 in procedure 3.
    SCOPED_TRACE(r.type * 10 + r.procedure);
    // The empty lists expected after the reporting case depend on this call also starting a fresh
    // record of sent messages.
    f.net.SetConnected(true);
    SetCurProcedureIndex(r.procedure);
    LoginFixture::Deliver(&On_LOGIN_MSGID_PREPARE_NOTIFY, LOGIN_PREPARE_NOTIFY{r.type, 0});
    EXPECT_EQ(f.net.SentIds(), r.reported ? std::vector<int>{LOGIN_MSGID_RELAY_REPORT_REQ} : std::vector<int>{});
  }
}

// The account's hot keys (154): items of function 0 are skipped and the next still read, a key
// code of 0 keeps its flags clear, bits 5 and 7 mean nothing, at most 100 items are read; the
// scripts hear whether the player had stored the set. Saving it again (155) sets neither bit.
TEST(LoginHandlers, TheAccountsHotKeysAreDecodedAndTheScriptsTold) {
  LoginFixture f;
  // Both notices are defined before the answer comes, so the recorder can count which of them was
  // called.
  ASSERT_TRUE(f.scripts.Recorder().Define("AcceleratorNotifySync"));
  ASSERT_TRUE(f.scripts.Recorder().Define("AcceleratorNotifyResetDefault"));
  UISET_ACCOUNT account{};
  ACCOUNT_UISET_DATA& d = account.data;
  const auto item = [&](int i, int function, int modifiers, int key1, int key2) {
    d.data[i].funcId = uint8_t(function), d.data[i].modifers = uint8_t(modifiers);
    d.data[i].key1 = uint8_t(key1), d.data[i].key2 = uint8_t(key2);
  };
  d.count = 120;  // more than the 100 items
  // Has keys and modifiers, yet function 0 drops it. The entries behind it move up one place: item
  // 1 is read back at index 0 and item 99 at index 98.
  item(0, 0, 0x07, 'A', 'B');
  // One modifier byte serves both keys: bits 2, 1 and 0 are Shift, Ctrl and Alt of the first, and
  // bits 3, 4 and 6 belong to the second. 0xFF therefore means no more than 0x5F.
  item(1, 5, 0xFF, 'Q', 'E');
  item(2, 6, 0x5F, 0, 'W');
  item(3, 7, 0x01, 'R', 0);
  // Functions 14 to 109 without keys, so the last item that may be read is recognised by 109.
  for (int i = 4; i < 100; ++i) item(i, 10 + i, 0, 0, 0);
  d.seted = 1;
  f.scripts.Recorder().Clear();
  LoginFixture::Deliver(&On_LOGIN_MSGID_UISET_ACCOUNT_DOWN, account);
  // A reference to the current set, so after the later deliveries the same name shows the new
  // contents.
  const AxAcceleratorDesc& set = AxAcceleratorSupport::Instance().GetCurrent();
  ASSERT_EQ(set.GetCount(), 99);
  // Writes a key as its code and one letter per modifier: 'Q' with the three held is 81SCA.
  const auto keys = [](const AxCombineKey& k) {
    return std::to_string(k.key) + (k.bShift ? "S" : "") + (k.bCtrl ? "C" : "") + (k.bAlt ? "A" : "");
  };
  const struct {
    int function;
    std::string first, second;
  } expected[] = {{5, "81SCA", "69SCA"}, {6, "0", "87SCA"}, {7, "82A", "0"}, {14, "0", "0"}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(set.GetAt(uint8_t(i)).functionId, expected[i].function);
    EXPECT_EQ(keys(set.GetAt(uint8_t(i)).combineKey1), expected[i].first);
    EXPECT_EQ(keys(set.GetAt(uint8_t(i)).combineKey2), expected[i].second);
  }
  EXPECT_EQ(set.GetAt(98).functionId, 109);
  EXPECT_EQ(f.scripts.Recorder().Count("AcceleratorNotifySync"), 1u);
  EXPECT_EQ(f.scripts.Recorder().Count("AcceleratorNotifyResetDefault"), 0u);

  f.net.Clear();
  ASSERT_TRUE(AxAcceleratorSupport::Instance().Save(set));
  ASSERT_EQ(f.net.SentIds(), std::vector<int>{LOGIN_MSGID_UISET_ACCOUNT_UP});
  const std::vector<uint8_t> up = f.net.Sent()[0].body;
  ASSERT_GE(up.size(), sizeof(UISET_ACCOUNT));
  EXPECT_EQ(up[0], 99);
  // Items start at byte 4 and take four bytes: function, modifiers, first key, second key. 0xFF
  // comes back as 0x5F without bits 5 and 7, and 0x5F as 0x58, because the first key is 0 and its
  // bits 0 to 2 stay clear.
  EXPECT_EQ(std::vector<uint8_t>(up.begin() + 4, up.begin() + 16),
            (std::vector<uint8_t>{5, 0x5F, 'Q', 'E', 6, 0x58, 0, 'W', 7, 0x01, 'R', 0}));
  // The stored mark lies behind the room for 100 items, 4 + 4 * 100 = 404, and a save sends it as
  // 1.
  EXPECT_EQ(up[404], 1);

  // A set the player never stored, in a body cut after its first item's modifiers: zero-filled.
  const uint8_t shortBody[] = {1, 0, 0, 0, 3, 0x04};
  f.scripts.Recorder().Clear();
  On_LOGIN_MSGID_UISET_ACCOUNT_DOWN(shortBody, int(sizeof shortBody));
  ASSERT_EQ(set.GetCount(), 1);
  EXPECT_EQ(keys(set.GetAt(0).combineKey1), "0") << "no key: its Shift stays clear";
  // The stored mark was cut off with the rest and reads as 0, which selects the reset notice.
  EXPECT_EQ(f.scripts.Recorder().Count("AcceleratorNotifyResetDefault"), 1u);
  EXPECT_EQ(f.scripts.Recorder().Count("AcceleratorNotifySync"), 0u);

  // A save that cannot go out keeps the set.
  AxAcceleratorDesc other;
  other.Add(AxAcceleratorRecord(42));
  // Offline, so Save returns false: function 3 from the short body has to remain and 42 must not
  // appear.
  f.net.SetConnected(false);
  EXPECT_FALSE(AxAcceleratorSupport::Instance().Save(other));
  EXPECT_EQ(set.GetAt(0).functionId, 3);
  // The support is a shared instance that the fixture does not reset.
  AxAcceleratorSupport::Instance().Clear();
}

TEST(LoginHandlers, SettingsBlocksAndConnectErrors) {
  LoginFixture f;
  // Put up first, so that its absence afterwards is the work of ShowConnectError.
  ZQUIManager::ShowLoadingBar(0, 0);
  // The first argument picks the box and the second is the error number, which ends the returned
  // text.
  EXPECT_EQ(ShowConnectError(136, 10061), "无法连接到服务器，错误号10061");
  EXPECT_FALSE(ZQUIManager::IsLoadingBarShown());
  ASSERT_EQ(f.BoxIndices(), std::vector<int32_t>{136});
  EXPECT_EQ(ZQUIManager::GetOpenMessageBoxes()[0].text, "(null)");  // no UI string table
}

}  // namespace
