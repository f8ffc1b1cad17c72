// The NPC function answer (5401) through the protocol: a failure code shows its game text only;
// a success shows the notice of its function kind and lets the function's leaf go on.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/handlers/HandlerRows.h"
#include "GameSource/ZQGameLib/handlers/NpcFuncHandlers.h"
#include "GameSource/ZQGameLib/quests/AxNPCFunc.h"
#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/util/GeLittleEndian.h"
#include "tests/GameSource/ZQGameLib/handlers/GameErrorRows.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/ServerPacketBuilder.h"
#include "ui/hypertext/GuiLVData.h"
#include "zqproto.h"

namespace npcfuncanswer {

using Bytes = std::vector<uint8_t>;

// Builds the 5401 answer body byte by byte, hands it to the handler and compares what came out
// with a list of expected lines. One test goes through the recording net system, the other calls
// the handler directly with a body of its own. SetUp loads small error, text and tree tables and
// installs the recording interface and view; the script module records the Lua calls. Deliver
// empties these recorders before each answer, so one case cannot leak into the next.
constexpr int32_t kFerry = 7, kClosing = 8;  // a mode-2 leaf with a text, a leaf that closes

struct FuncWorld : MainWorldState {
  // With false, m_npcFuncs stays as MainWorldState leaves it, which gives the second test a world
  // without a function manager.
  explicit FuncWorld(bool functions) {
    if (functions) m_npcFuncs = new AxNPCFuncManager();
  }
};

struct SeenInterface : GameInterface {
  void ShowScreenNotice(const char* text, int32_t kind) override { seen.push_back("notice " + std::to_string(kind) + " " + text); }
  void AddChatText(const char* text, int32_t channel) override { seen.push_back("chat " + std::to_string(channel) + " " + text); }
  std::vector<std::string> seen;
};

struct SeenView : AxNPCFuncView {
  bool HasQuestDialog() override { return true; }
  void HideQuestDialog() override { seen.push_back("dialog hidden"); }
  // Looks for the table text anywhere in the dialogue, so whatever is put around it does not
  // matter; the page of entries is not checked.
  void ShowQuestDialog(const std::string& text, const GuiLVDataPage&) override {
    seen.push_back(text.find("渡船已备好") != std::string::npos ? "dialog ferry" : "dialog other");
  }
  void PlayClickSound(const char*) override {}
  std::vector<std::string> seen;
};

// Little-endian layout: code at 0, a 64-bit id at 4, function id at 12, kind at 16. The full body
// is written first and cut afterwards, so a smaller size loses bytes from the end and never makes
// the writes run past the buffer.
Bytes Answer(int32_t ret, int32_t funcId, int32_t type, size_t size = kNpcFuncAnswerSize) {
  Bytes b(kNpcFuncAnswerSize, 0);
  PutLeU32(b.data(), 0, uint32_t(ret));
  PutLeU64(b.data(), 4, 0x500000009ull);
  PutLeU32(b.data(), 12, uint32_t(funcId));
  PutLeU32(b.data(), 16, uint32_t(type));
  b.resize(size);
  return b;
}

class NpcFuncAnswerTest : public ::testing::Test {
protected:
  void SetUp() override {
    StartEngineMemory();
    // The number before the zero returns as the last argument of the first AxUIShowGameInfo call:
    // the row for -41 holds 2 and the failure case expects "船夫正忙 2".
    handlertest::LoadGameErrors(tables, {{-41, -1, "NPC_FUNC_BUSY", 2, 0, "船夫正忙"},
                                         {1, 13, "FAMILY_MONSTER_SPAWN_SUCCESS", 3, 0, "家族神兽已召唤"},
                                         {2, 13, "FAMILY_UNFREEZE_SUCCESS", 3, 0, "家族已解冻"}});
    auto texts = tabletest::StoredTables::Writer<GeDataNPCFuncTextTable>();
    size_t r = texts.AddRecord();
    texts.PutI32(r, 0, 1);
    texts.PutText(r, 4, "渡船已备好");
    tables.Load<GeDataNPCFuncTextTable>(texts);
    auto tree = tabletest::StoredTables::Writer<GeDataNPCFuncTreeTable>();
    r = tree.AddRecord();
    tree.PutI32(r, 0, kFerry);
    // Equals the key of the text row above, which is how this leaf comes to show the ferry text.
    tree.PutI32(r, 12, 1);
    tree.PutI32(r, 104, 2);
    tree.PutI32(r, 112, 50);
    tree.PutI32(r, 132, 3);
    r = tree.AddRecord();
    // This leaf gets neither text nor mode, so its answer hides the dialogue where kFerry's shows
    // one.
    tree.PutI32(r, 0, kClosing);
    tree.PutI32(r, 112, 76);
    tables.Load<GeDataNPCFuncTreeTable>(tree);
    SetGameInterface(&ui);
    SetNPCFuncView(&view);
  }
  void TearDown() override {
    // The setters were given addresses of fixture members, so both are taken back before those
    // members are destroyed.
    SetNPCFuncView(nullptr);
    SetGameInterface(nullptr);
  }

  // What one answer showed, in order: interface, dialogue, then the scripts' calls.
  std::vector<std::string> Deliver(const Bytes& body) {
    ui.seen.clear();
    view.seen.clear();
    scripts.Recorder().Clear();
    net.Receive(serverpkt::Merged({{NPC_MSGID_NPC_FUNC_RSP, body}}));
    // Joins three separate recordings, so only the order within each source is checked: a script
    // call made before a notice would still be listed after it.
    std::vector<std::string> out = ui.seen;
    out.insert(out.end(), view.seen.begin(), view.seen.end());
    for (const LuaRecorder::Call& c : scripts.Recorder().Calls()) {
      std::string line = c.name;
      // Numbers are cut to whole ones and other values use their recorded text, so 3.0 reads as
      // "3".
      for (const LuaRecorder::Value& v : c.args) line += " " + (v.type == LUA_TNUMBER ? std::to_string(int(v.number)) : v.text);
      out.push_back(line);
    }
    return out;
  }

  tabletest::StoredTables tables;
  RecordingScriptModule scripts{{"AxUIShowGameInfo", "SwitchScriptPanel"}};
  RecordingNetSystem net;
  SeenInterface ui;
  SeenView view;
};

TEST_F(NpcFuncAnswerTest, CodesShowTextsAndSuccessesGoOnWithTheirLeaf) {
  ASSERT_TRUE(net.ok());
  BindHandlerRows(net.Net());
  net.Net().RegisterHandlerTable(NetSystem::kGameTable);
  FuncWorld world(true);
  // Kind 33 uses the screen and chat, while kinds 76 and 91 take their texts from error rows 1 and
  // 2. Code 5 has no row, so it shows nothing, and its kind 76 adds no notice either. Id -1 still
  // gets the notice of kind 91 but no dialogue: the notice does not depend on finding a leaf.
  struct Case {
    const char* what;
    Bytes body;
    std::vector<std::string> seen;
  } cases[] = {
      {"city-war defence invitation", Answer(0, kFerry, 33),
       {"notice 3 邀请参加城战防守成功！", "chat 19 邀请参加城战防守成功！", "dialog ferry"}},
      {"family monster", Answer(0, kClosing, 76),
       {"dialog hidden", "AxUIShowGameInfo 家族神兽已召唤 3", "AxUIShowGameInfo 家族神兽已召唤 0",
        "SwitchScriptPanel FamilyMonster 2"}},
      {"family unfrozen", Answer(0, kFerry, 91),
       {"dialog ferry", "AxUIShowGameInfo 家族已解冻 3", "AxUIShowGameInfo 家族已解冻 0"}},
      {"a kind without notice", Answer(0, kFerry, 50), {"dialog ferry"}},
      {"a failure shows its text only", Answer(-41, kFerry, 33),
       {"AxUIShowGameInfo 船夫正忙 2", "AxUIShowGameInfo 船夫正忙 0"}},
      {"a positive code fails as well", Answer(5, kFerry, 76), {}},
      {"a function not in table 129", Answer(0, 4711, 50), {}},
      {"a negative id with a notice kind", Answer(0, -1, 91),
       {"AxUIShowGameInfo 家族已解冻 3", "AxUIShowGameInfo 家族已解冻 0"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Deliver(c.body), c.seen) << c.what;
}

TEST_F(NpcFuncAnswerTest, ShortBodiesAndAMissingManagerLeaveTheLeafAlone) {
  {
    // Lives only in this block, so it is gone before the world without a manager is made.
    FuncWorld world(true);
    ui.seen.clear();
    view.seen.clear();
    // One byte short; with that byte, the same answer would give a notice, a chat line and the
    // ferry dialogue.
    const Bytes short_ = Answer(0, kFerry, 33, kNpcFuncAnswerSize - 1);
    On_NPC_MSGID_NPC_FUNC_RSP(NetMsgBody(short_.data(), int(short_.size())));
    EXPECT_TRUE(ui.seen.empty());
    EXPECT_TRUE(view.seen.empty());
  }
  FuncWorld world(false);
  const Bytes body = Answer(0, kFerry, 33);
  On_NPC_MSGID_NPC_FUNC_RSP(NetMsgBody(body.data(), int(body.size())));
  // The two entries are the screen notice and the chat line of kind 33.
  EXPECT_EQ(ui.seen.size(), 2u) << "the notice needs no function manager";
  EXPECT_TRUE(view.seen.empty());
}

}  // namespace npcfuncanswer
