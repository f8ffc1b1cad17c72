// The chat line's way out: the request's fields, the packed line and its objects, the cut of a
// long line, and the game's answers to the chat conversions.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "GameSource/ZQGameLib/session/AxGameServerManager.h"
#include "GameSource/ZQGameLib/session/GameChatServices.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/TestMainPlayerId.h"
#include "ui/hypertext/GuiChatText.h"

// A field of a packed record, copied: the test macros bind references to their arguments.
template <class T>
T Val(T v) {
  return v;
}

class ChatSendTest : public ::testing::Test {
protected:
  void SetUp() override {
    scripts.Recorder().Define("AxChat_AddContentToInputBox");
    AxGameServerManager::Instance().OnEnterScene();
    SetDataStorage(&store);
    SetTestMainPlayerId(0x0102030405060708ull);
    net.Clear();
  }
  void TearDown() override {
    SetGuiChatServices(nullptr);
    AxGameServerManager::Instance().OnEnterScene();
    SetDataStorage(nullptr);
    SetTestMainPlayerId(0);
    platform::test::CaptureDebugOutput(false);
  }
  // The one request sent, as the server reads it.
  std::unique_ptr<CHAT_REQ> OnlyRequest() {
    auto r = std::make_unique<CHAT_REQ>();
    std::memset(r.get(), 0, sizeof *r);
    const auto sent = net.Sent();
    EXPECT_EQ(sent.size(), 1u);
    if (sent.size() != 1 || sent[0].id != CHAT_REQ_MSGID) return r;
    std::memcpy(r.get(), sent[0].body.data(), std::min(sent[0].body.size(), sizeof *r));
    return r;
  }

  RecordingScriptModule scripts;
  RecordingNetSystem net;
  GeDataStorage store;
};

TEST_F(ChatSendTest, RequestFieldsAndTargets) {
  ASSERT_TRUE(net.ok());
  ASSERT_TRUE(SendChatRequest("hi<mood|id=5>", 4, 0, 0, nullptr, 3));
  auto r = OnlyRequest();
  EXPECT_EQ(Val(r->type), 4);
  EXPECT_EQ(Val(r->subtype), 3);
  EXPECT_EQ(Val(r->src_id), 0x0102030405060708ull);
  EXPECT_STREQ(r->content, "hi<chatobj>");
  ASSERT_EQ(Val(r->param_obj_num), 1);
  EXPECT_EQ(Val(r->param_obj_arr[0].obj_type), 32);
  EXPECT_EQ(Val(r->param_obj_arr[0].obj_data.mood.id), 5);
  EXPECT_EQ(Val(r->param_obj_arr[0].obj_index), 2);
  EXPECT_EQ(Val(r->des_actor.type), 0);

  // A target by id carries its home server; by name, the name cut to 15 bytes and the own server.
  AxGameServerManager::Instance().SetRoleServer(0x0000000200000001ull, 33);
  AxGameServerManager::Instance().SetRoleServer(0x0102030405060708ull, 44);
  net.Clear();
  ASSERT_TRUE(SendChatRequest("x", 6, 1, 2, "ignored", 0));
  r = OnlyRequest();
  EXPECT_EQ(Val(r->des_actor.type), 1);
  uint64_t id = 0;
  std::memcpy(&id, r->des_actor.data, sizeof id);
  EXPECT_EQ(id, 0x0000000200000001ull);
  EXPECT_EQ(Val(r->des_actor.server_id), 33);
  net.Clear();
  ASSERT_TRUE(SendChatRequest("x", 6, 0, 0, "一二三四五六七八", 0));
  r = OnlyRequest();
  EXPECT_EQ(Val(r->des_actor.type), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r->des_actor.data)), "一二三四五六七");
  EXPECT_EQ(Val(r->des_actor.server_id), 44);
}

TEST_F(ChatSendTest, LongLinesAreCutOnACharacterBoundary) {
  ASSERT_TRUE(net.ok());
  // (line, bytes that reach the server): ASCII at 2047; 1024 double-byte characters lose the last
  // whole character.
  std::string hanzi;
  for (int i = 0; i < 1024; ++i) hanzi += "\xC4\xAB";
  const std::pair<std::string, size_t> cases[] = {
      {std::string(3000, 'x'), 2047}, {std::string(2047, 'x'), 2047}, {hanzi, 2046}, {"x" + hanzi, 2047}};
  for (const auto& [line, bytes] : cases) {
    net.Clear();
    EXPECT_TRUE(SendChatRequest(line.c_str(), 1, 0, 0, nullptr, 0));
    const auto r = OnlyRequest();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::strlen(r->content), bytes);
    EXPECT_EQ(std::string(r->content), line.substr(0, bytes));
  }
  net.SetConnected(false);
  EXPECT_FALSE(SendChatRequest("x", 1, 0, 0, nullptr, 0));
}

TEST_F(ChatSendTest, TheGamesAnswersToTheConversions) {
  InstallGameChatServices();
  IGuiChatServices* services = GetGuiChatServices();
  ASSERT_NE(services, nullptr);
  CHAT_OBJ mood{};
  mood.obj_type = 32;
  mood.obj_data.mood.id = 12;
  EXPECT_EQ(services->FormatChatObject(mood, 9), "<mood|id=12>");
  CHAT_OBJ other{};
  other.obj_type = 4;
  EXPECT_EQ(services->FormatChatObject(other, 9), "<superlink|type=0|text=>");
  ITEM_PRO item{};
  uint8_t extension[kChatLinkExtensionBytes] = {};
  EXPECT_FALSE(services->ParseEquipLinkData("1,2,3", item, extension));
  EXPECT_EQ(services->ParseGoodsLinkData("1", item), 0u);
  // The map index of the player's base record.
  EXPECT_EQ(services->AxCurMapIndex(), 0);
  GetOrCreateBaseInfoData(0x0102030405060708ull)->SetMapIndex(6);
  EXPECT_EQ(services->AxCurMapIndex(), 6);
  // Equipment links that cannot be read stay as mark-up in the packed line.
  auto request = std::make_unique<CHAT_REQ>();
  std::memset(request.get(), 0, sizeof *request);
  EXPECT_EQ(PackChatText("<superlink|text=[A]|type=2|data=1>", *request), "<superlink|text=[A]|type=2|data=1>");
  services->AddChatInputText("typed");
  ASSERT_EQ(scripts.Recorder().Calls("AxChat_AddContentToInputBox").size(), 1u);
  EXPECT_EQ(scripts.Recorder().Calls("AxChat_AddContentToInputBox")[0].args[0].text, "typed");
}

TEST_F(ChatSendTest, ItemLinksTravelAsItemObjects) {
  InstallGameChatServices();
  // Goods: one plain item object; soul-gem equipment: the item with its attached-goods block.
  const std::string sk = "9,Ab,4,1,100,0,61,62,63,7,2,300,2,4,1,1,71,1,2,81,91,1,1,92,2,0,93,3,1,10,12,11,13,14,";
  const std::string line = "a<superlink|type=3|text=[药水]|data=Cd,200,1,2,5,2,|style=Q3>b"
                           "<superlink|type=2|text=[剑]|data=" + sk + "|style=Q1>";
  auto request = std::make_unique<CHAT_REQ>();
  std::memset(request.get(), 0, sizeof *request);
  EXPECT_EQ(PackChatText(line.c_str(), *request), "a<chatobj>b<chatobj>");
  ASSERT_EQ(Val(request->param_obj_num), 2);
  const CHAT_OBJ& goods = request->param_obj_arr[0];
  EXPECT_EQ(goods.obj_type, 1);
  EXPECT_EQ(Val(goods.obj_data.item.item_type_id), 200u);
  EXPECT_EQ(goods.obj_data.item.item_data.normal_goods.stack_count, 5);
  const CHAT_OBJ& equip = request->param_obj_arr[1];
  EXPECT_EQ(equip.obj_type, 35);
  EXPECT_EQ(Val(equip.obj_data.sk_info.sk_item_info.item_guid), 0u);
  EXPECT_EQ(Val(equip.obj_data.sk_info.sk_item_info.item_data.shikigami_equip.sk_id), 61u);
  EXPECT_EQ(equip.obj_data.sk_info.sk_add_info.data[0], 1);  // the block's type
  EXPECT_EQ(equip.obj_data.sk_info.sk_add_info.data[4 + 24], 93);  // the third goods id
}
