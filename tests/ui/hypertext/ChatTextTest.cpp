// Chat lines: links and moods packed into objects, received lines unpacked through the player
// filter, the plain-text forms, position links, and the records on the wire.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/modules/GeLuaCall.h"
#include "lib_src/kdx/KdxCodec.h"
#include "tests/ui/hypertext/HypertextTestSupport.h"
#include "tests/support/LuaRecorder.h"
#include "tests/support/ServerPacketBuilder.h"
#include "tests/support/WidgetTestSupport.h"
#include "ui/framework/GeUIResources.h"
#include "ui/hypertext/GuiChatText.h"
#include "zqproto.h"

namespace chattext {
namespace {

using namespace uitest;

using Bytes = std::vector<uint8_t>;

// A field of a packed record, copied: the test macros bind references to their arguments.
template <class T>
T Val(T v) {
  return v;
}

// The whole record is cleared byte by byte, unused union members and array slots included, so that
// two records can be compared with memcmp later. The object lives on the heap; a chat request
// alone takes 7444 bytes.
template <class T>
std::unique_ptr<T> Zeroed() {
  auto p = std::make_unique<T>();
  std::memset(static_cast<void*>(p.get()), 0, sizeof(T));
  return p;
}

// Answers as the test sets them and records what it was asked.
class ScriptedChatServices final : public IGuiChatServices {
public:
  std::string FormatChatObject(const CHAT_OBJ& object, uint64_t senderId) override {
    senders.push_back(senderId);
    if (object.obj_type == 32) return "<mood|id=" + std::to_string(object.obj_data.mood.id) + ">";
    if (object.obj_type == 31) {
      const int32_t n = object.obj_data.common.data_len;
      return "{" + std::string(reinterpret_cast<const char*>(object.obj_data.common.data),
                               n > 0 && n <= 128 ? size_t(n) : 0) + "}";
    }
    return "";
  }
  // Two settings steer it: equipOk set to false makes the link unreadable, and extensionFirst is
  // the first extension byte, which decides whether the object is packed as type 1 (zero) or type
  // 35 (not zero).
  bool ParseEquipLinkData(const char* data, ITEM_PRO& item, uint8_t (&extension)[kChatLinkExtensionBytes]) override {
    asked.push_back(std::string("equip:") + data);
    if (!equipOk) return false;
    item.item_type = 1;
    item.item_type_id = 4001;
    item.item_data.normal_equip.attribute_num = 7;
    // god_id is the last two bytes of the 92 byte equipment record, so a tail lost on the way
    // would show.
    item.item_data.normal_equip.god_id = 0xBEEF;
    for (uint32_t i = 0; i < kChatLinkExtensionBytes; ++i) extension[i] = uint8_t(extensionFirst + i);
    return true;
  }
  // Here the id itself is the answer: 0 means that the link could not be read, whatever was
  // written to the item.
  uint64_t ParseGoodsLinkData(const char* data, ITEM_PRO& item) override {
    asked.push_back(std::string("goods:") + data);
    item.item_type = 2;
    item.item_guid = goodsId;
    item.item_type_id = 5002;
    item.item_data.normal_goods.stack_count = 9;
    return goodsId;
  }
  std::string BuildPositionLinkText(int32_t mapId, float x, float y, int32_t mapIndex) override {
    if (mapId == 0) return "";
    return "<POS,[M " + std::to_string(int(x)) + " " + std::to_string(int(y)) + "]," + std::to_string(mapId) + " " +
           std::to_string(mapIndex) + ">";
  }
  int32_t AxCurMapIndex() override { return 3; }
  int32_t CurrentLogicMapId() override { return logicMap; }
  void AddChatInputText(const char* text) override { inputs.push_back(text); }

  bool equipOk = true;
  uint8_t extensionFirst = 0;
  uint64_t goodsId = 77;
  int32_t logicMap = 12;
  std::vector<std::string> asked, inputs;
  std::vector<uint64_t> senders;
};

class ChatTextTest : public ::testing::Test, public WidgetFixture {
protected:
  void SetUp() override {
    ASSERT_TRUE(s->started);
    lua = GeScriptModuleLuaImpl::Peek()->GetLuaState();
    // The services are borrowed, not owned: TearDown takes the pointer back before the member it
    // points to is destroyed.
    SetGuiChatServices(&services);
  }
  void TearDown() override { SetGuiChatServices(nullptr); }
  // An assertion inside a helper leaves only the helper, so the test itself runs on after a script
  // error.
  void Script(const char* code) { ASSERT_EQ(luaL_dostring(lua, code), 0) << code; }

  lua_State* lua = nullptr;
  ScriptedChatServices services;
};

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// One object as "type:value@index": moods their id, commons type/data, items their template.
std::string Describe(const CHAT_OBJ& o) {
  std::string v;
  // obj_type decides which member of obj_data is filled, so only that one is read. Goods are
  // packed under type 1, like equipment without an extension; type 35 adds the extension's length
  // after a plus sign.
  switch (o.obj_type) {
    case 32: v = std::to_string(o.obj_data.mood.id); break;
    case 31:
      v = std::to_string(o.obj_data.common.type) + "/" +
          std::string(reinterpret_cast<const char*>(o.obj_data.common.data),
                      size_t(std::max(0, std::min(o.obj_data.common.data_len, 128))));
      break;
    case 1: v = std::to_string(o.obj_data.item.item_type_id); break;
    case 35:
      v = std::to_string(o.obj_data.sk_info.sk_item_info.item_type_id) + "+" +
          std::to_string(o.obj_data.sk_info.sk_add_info.data_len);
      break;
    default: break;
  }
  return std::to_string(o.obj_type) + ":" + v + "@" + std::to_string(o.obj_index);
}

std::vector<std::string> Objects(const CHAT_REQ& r) {
  std::vector<std::string> out;
  // The count is a field of the record and could exceed the array, so the loop also stops at 16.
  for (uint32_t i = 0; i < r.param_obj_num && i < 16; ++i) out.push_back(Describe(r.param_obj_arr[i]));
  return out;
}

TEST_F(ChatTextTest, PackingTable) {
  // The answer differs from the link's data: "S5:1 2" in an object shows that the script's result
  // was packed and not the link's own "1 2".
  Script("function AxSendSuperlink(t, text, data) LuaRecorder.Record('AxSendSuperlink', t, text, data)"
         " return 'S' .. t .. ':' .. data end");
  std::string moods17;
  for (int i = 1; i <= 17; ++i) moods17 += "<mood|id=" + std::to_string(i) + ">";
  std::vector<std::string> moodObjects;
  // An object's index is the byte offset of its placeholder in the packed text. The placeholder
  // has 9 characters, so the moods stand at 0, 9, 18 and so on. Chinese characters count two bytes
  // each, which puts the mood after 你好 at 4.
  for (int i = 1; i <= 16; ++i) moodObjects.push_back("32:" + std::to_string(i) + "@" + std::to_string(9 * (i - 1)));
  // Links of type 99 and -1 vanish from the line, control characters become blanks, and other tags
  // pass unchanged. A link's text and data together may have at most 126 bytes: 60 + 66 is packed,
  // while 60 + 67 = 127 stays as source text with no object.
  struct Case {
    std::string line, packed;
    std::vector<std::string> objects;
  } cases[] = {
      {"hi<mood|id=5>", "hi<chatobj>", {"32:5@2"}},
      {"你好<mood|id=5>", "你好<chatobj>", {"32:5@4"}},
      {moods17, Repeat("<chatobj>", 16) + "<mood|id=17>", moodObjects},
      {"<superlink|type=99|text=x>", "", {}},
      {"a<superlink|type=-1|text=x|data=1>b", "ab", {}},
      {"a<<b", "a<<b", {}},
      {"a\tb\x01", "a b ", {}},
      {"<slink|type=5|text=x><emotion|id=2><p|align=center>", "<slink|type=5|text=x><emotion|id=2><p|align=center>", {}},
      {"x<superlink|text=[Sword]|type=2|data=9,1>", "x<chatobj>", {"1:4001@1"}},
      {"<superlink|text=[Gem]|type=3|data=g1>y", "<chatobj>y", {"1:5002@0"}},
      {"中<superlink|text=[X]|type=5|data=1 2>", "中<chatobj>", {"31:5/S5:1 2@2"}},
      {"<superlink|text=" + std::string(60, 't') + "|type=6|data=" + std::string(67, 'd') + ">",
       "<superlink|text=" + std::string(60, 't') + "|type=6|data=" + std::string(67, 'd') + ">", {}},
      {"<superlink|text=" + std::string(60, 't') + "|type=6|data=" + std::string(66, 'd') + ">", "<chatobj>",
       {"31:6/S6:" + std::string(66, 'd') + "@0"}},
  };
  for (const Case& c : cases) {
    auto request = Zeroed<CHAT_REQ>();
    EXPECT_EQ(PackChatText(c.line.c_str(), *request), c.packed) << c.line;
    EXPECT_EQ(Objects(*request), c.objects) << c.line;
  }
  // The script saw the link's type, text and data; the over-long pair never reached it.
  const auto calls = s->recorder->Calls("AxSendSuperlink");
  // Only the type 5 link and the shorter type 6 link get here: types 2 and 3 go to the services
  // instead, and 99 and -1 to neither.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].args[0].number, 5);
  EXPECT_EQ(calls[0].args[1].text, "[X]");
  EXPECT_EQ(calls[0].args[2].text, "1 2");
  EXPECT_EQ(services.asked, (std::vector<std::string>{"equip:9,1", "goods:g1"}));

  auto request = Zeroed<CHAT_REQ>();
  EXPECT_EQ(PackChatText(nullptr, *request), "");
  EXPECT_EQ(PackChatText("", *request), "");
  EXPECT_EQ(request->param_obj_num, 0);
}

TEST_F(ChatTextTest, ItemLinksAndScriptResults) {
  // Equipment with a non-zero first extension byte travels with its extension.
  services.extensionFirst = 9;
  auto request = Zeroed<CHAT_REQ>();
  EXPECT_EQ(PackChatText("<superlink|text=[A]|type=2|data=1>", *request), "<chatobj>");
  ASSERT_EQ(request->param_obj_num, 1);
  const CHAT_OBJ& sk = request->param_obj_arr[0];
  EXPECT_EQ(Describe(sk), "35:4001+60@0");
  EXPECT_EQ(sk.obj_data.sk_info.sk_add_info.data[0], 9);
  EXPECT_EQ(sk.obj_data.sk_info.sk_add_info.data[59], 9 + 59);
  EXPECT_EQ(sk.obj_data.sk_info.sk_add_info.data[60], 0);

  // Links that cannot be read stay as their source text.
  services.equipOk = false;
  services.goodsId = 0;
  request = Zeroed<CHAT_REQ>();
  EXPECT_EQ(PackChatText("<superlink|text=[A]|type=2|data=1><superlink|text=[B]|type=3|data=2>", *request),
            "<superlink|text=[A]|type=2|data=1><superlink|text=[B]|type=3|data=2>");
  EXPECT_EQ(request->param_obj_num, 0);

  // Without the script the link still packs, with empty data.
  request = Zeroed<CHAT_REQ>();
  // AxSendSuperlink is not defined yet at this point, so the steps that define it have to stay
  // below.
  EXPECT_EQ(PackChatText("<superlink|text=[C]|type=7|data=3>", *request), "<chatobj>");
  EXPECT_EQ(Objects(*request), std::vector<std::string>{"31:7/@0"});

  // A script result of 127 bytes or more keeps 127, and data_len says what is kept.
  CHAT_OBJ_COMMON common{};
  // Only a Lua string counts: a number, a table and nil all give empty data, yet the object is
  // still built.
  for (const char* result : {"string.rep('r', 200)", "string.rep('r', 127)", "12", "{}", "nil"}) {
    ASSERT_TRUE(s->recorder->Define("AxSendSuperlink", result));
    // The filler shows which bytes the builder writes: without terminators of its own at data_len
    // and at 127, 0xAB would be found there.
    std::memset(&common, 0xAB, sizeof common);
    ASSERT_TRUE(BuildCommonChatObject("t", "d", 4, common)) << result;
    const size_t expected = std::string(result).find("200") != std::string::npos ? 127
                            : std::string(result).find("127") != std::string::npos ? 127
                                                                                     : 0;
    EXPECT_EQ(Val(common.data_len), int32_t(expected)) << result;
    EXPECT_EQ(Val(common.type), 4);
    EXPECT_EQ(common.data[127], 0) << result;
    EXPECT_EQ(common.data[expected], 0) << result;
  }
  // A script that raises an error counts as one with no result: the object is built with length 0.
  ASSERT_TRUE(s->recorder->Raise("AxSendSuperlink", "'broken'"));
  ASSERT_TRUE(BuildCommonChatObject("t", "d", 4, common));
  EXPECT_EQ(Val(common.data_len), 0);
  // The same limit as in packing: 100 + 27 = 127 is refused, 100 + 26 = 126 is built.
  EXPECT_FALSE(BuildCommonChatObject(std::string(100, 'a'), std::string(27, 'b'), 4, common));
  EXPECT_TRUE(BuildCommonChatObject(std::string(100, 'a'), std::string(26, 'b'), 4, common));

  // A long player line with many tags: at most 16 objects, never more.
  std::string big;
  for (int i = 0; i < 300; ++i) big += "x<mood|id=" + std::to_string(i) + "><superlink|type=" + std::to_string(i) + ">";
  request = Zeroed<CHAT_REQ>();
  const std::string packed = PackChatText(big.c_str(), *request);
  EXPECT_EQ(request->param_obj_num, 16);
  EXPECT_EQ(packed.substr(0, 10), "x<chatobj>");
}

TEST_F(ChatTextTest, UnpackingFiltersPlayerLines) {
  auto message = Zeroed<CHAT_FORWARD>();
  struct Case {
    // With sender 0 the style tag stays. A player's line loses style and paragraph tags but keeps
    // moods, actions, OTO and TLK. Object, template and import tags are dropped for both.
    uint64_t sender;
    std::u16string line;
    std::string shown;
  } cases[] = {
      {9, u"p<style|value=Red>q", "pq"},
      {0, u"p<style|value=Red>q", "p<style|value=Red>q"},
      {9, u"<mood|id=3><OTO|x=1><TLK><action|id=2><p>", "<mood|id=3><OTO|x=1><TLK><action|id=2>"},
      {9, u"a<object|type=1>b<template|name=T><import|file=x.fcf>", "ab"},
      {0, u"a<object|type=1>b<template|name=T><import|file=x.fcf><br>", "ab<br>"},
      {9, u"a<<b", "a<<b"},
  };
  for (const Case& c : cases) {
    message->src_actor.id = c.sender;
    EXPECT_EQ(UnpackChatText(c.line, *message), c.shown) << c.sender << " " << N(c.line);
  }

  // Objects go in order; surplus placeholders vanish, surplus objects are not shown.
  message->src_actor.id = 0x100000002ull;
  message->param_obj_num = 3;
  for (int i = 0; i < 3; ++i) {
    message->param_obj_arr[i].obj_type = 32;
    message->param_obj_arr[i].obj_data.mood.id = 10 + i;
  }
  EXPECT_EQ(UnpackChatText(u"a<chatobj>b<chatobj>c<chatobj>d<chatobj>", *message),
            "a<mood|id=10>b<mood|id=11>c<mood|id=12>d");
  EXPECT_EQ(UnpackChatText(u"<chatobj>", *message), "<mood|id=10>");
  // The id needs more than 32 bits; cut to 32 it would have reached the services as 2.
  EXPECT_EQ(services.senders.back(), 0x100000002ull);
  // A count past the array reads no further than its 16 objects.
  message->param_obj_num = 200;
  services.senders.clear();
  UnpackChatText(GbkToWide(Repeat("<chatobj>", 40)), *message);
  EXPECT_EQ(services.senders.size(), 16u);

  // The receiver's step: unbalanced lines show nothing, line feeds become blanks, the content is
  // read no further than its field.
  message->param_obj_num = 1;
  struct Received {
    std::string content;
    // In the third row the doubled bracket is an escaped one and opens nothing, so the closing
    // bracket stands alone and the line is unbalanced.
    std::string shown;
  } received[] = {{"a<b", ""}, {"a\nb<chatobj>", "a b<mood|id=10>"}, {"a<<b>", ""}, {"", ""}};
  for (const Received& r : received) {
    std::memset(message->content, 0, sizeof message->content);
    std::memcpy(message->content, r.content.data(), r.content.size());
    EXPECT_EQ(ChatForwardToMarkup(*message), r.shown) << r.content;
  }
  std::memset(message->content, 'x', sizeof message->content);
  EXPECT_EQ(ChatForwardToMarkup(*message), std::string(sizeof message->content, 'x'));
  // Plain-text senders: every bracket and bar escaped (never the second byte of a character).
  message->src_actor.flag[0] = 2;
  std::memset(message->content, 0, sizeof message->content);
  // 0x7c, the second byte of the character, is also the code of the bar; an escape that went byte
  // by byte would split the character.
  std::strcpy(message->content, "a<b|\x95\x7c>");
  EXPECT_EQ(ChatForwardToMarkup(*message), "a<<b<|\x95\x7c<>");
}

TEST_F(ChatTextTest, PlainForms) {
  // Defined before ReloadUIRes. Links without a style of their own then turn into LinkStyle, while
  // a style named in the link is kept.
  Script("function GetSuperLinkDefaultStyle() return 'LinkStyle' end");
  ReloadUIRes();
  // The three forms differ in what they touch. ChatToPlainText undoes escapes, writes [心情] for a
  // mood and keeps the paragraph tag; MarkupToPlainText drops the tags and leaves escapes alone;
  // ConvertLinksToText rewrites links only, as their text between a style tag and its end.
  struct Case {
    const char* text;
    const char* chat;     // ChatToPlainText
    const char* markup;   // MarkupToPlainText
    const char* links;    // ConvertLinksToText
  } cases[] = {
      {"a<<b", "a<b", "a<<b", "a<<b"},
      {"a<mood|id=1>b<superlink|text=[Sword]|type=2|data=9>", "a[心情]b[Sword]", "ab[Sword]",
       "a<mood|id=1>b<style|value=LinkStyle>[Sword]</style>"},
      {"<superlink|text=X|style=Gold>", "X", "X", "<style|value=Gold>X</style>"},
      {"<p|align=center>x<>y<|z", "<p|align=center>x>y|z", "x<>y<|z", "<p|align=center>x<>y<|z"},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChatToPlainText(c.text), c.chat) << c.text;
    EXPECT_EQ(MarkupToPlainText(c.text), c.markup) << c.text;
    EXPECT_EQ(ConvertLinksToText(c.text), c.links) << c.text;
  }
  EXPECT_EQ(ChatToPlainText(nullptr), "");

  // An opening bracket before another bracket or a bar is an escape and goes away. Before a letter
  // or at the end it stays: three opening brackets give two, one pair undone and one left over.
  struct Unescape {
    std::u16string in, out;
  } unescapes[] = {{u"a<<b<>c<|d", u"a<b>c|d"}, {u"<a<", u"<a<"}, {u"<<<", u"<<"}, {u"", u""}};
  for (const Unescape& u : unescapes) {
    std::u16string s = u.in;
    UnescapeMarkup(s);
    EXPECT_EQ(s, u.out) << N(u.in);
  }
}

TEST_F(ChatTextTest, PositionLinksGoToTheChatInput) {
  // The scripted services cut 20.5 to 20; in the link the 5 is the map id passed in and the 3 the
  // current map index.
  AddPositionLinkToChatInput(5, 20.5f, 30.0f);
  AddPositionLinkToChatInput(0, 1.0f, 1.0f);  // a map without a name: nothing
  AddCurrentMapPositionLinkToChatInput(7.0f, 8.0f);
  EXPECT_EQ(services.inputs, (std::vector<std::string>{"<POS,[M 20 30],5 3>", "<POS,[M 7 8],12 3>"}));
  SetGuiChatServices(nullptr);
  AddCurrentMapPositionLinkToChatInput(7.0f, 8.0f);
  EXPECT_EQ(services.inputs.size(), 2u);
}

TEST_F(ChatTextTest, ScriptHookForms) {
  s->recorder->Define("Hook7", "'41.9'");
  EXPECT_EQ(GeLuaCall("Hook7").ReturnIntOfInt7(1, 2, 3, 4, 5, 6, -7), 0);  // a text is no number
  s->recorder->Define("Hook7", "41.9");
  // The fraction is cut off, not rounded: 41.9 gives 41.
  EXPECT_EQ(GeLuaCall("Hook7").ReturnIntOfInt7(1, 2, 3, 4, 5, 6, -7), 41);
  const auto call = s->recorder->Calls("Hook7").back();
  ASSERT_EQ(call.args.size(), 7u);
  EXPECT_EQ(call.args[6].number, -7);
  s->recorder->Define("HookS", "42");
  // The other way round a number is no text, so 42 gives an empty string. The third argument is
  // built with its length, because its zero byte must reach the script intact.
  EXPECT_EQ(GeLuaCall("HookS").ReturnStringOfIntStringString(1, "a", std::string("b\0c", 3)), "");
  EXPECT_EQ(s->recorder->Calls("HookS").back().args[2].text, std::string("b\0c", 3));
  EXPECT_EQ(GeLuaCall("Missing").ReturnIntOfInt7(1, 2, 3, 4, 5, 6, 7), 0);
}

// ---- the wire

LPKDXMETA Meta(const char* name) { return KdxCodec::FindMeta(KdxLib_zqproto(), name); }

// iBuff holds the room in the buffer before packing and the bytes written after it, which is why
// the result is cut there. The wire form has to fit in twice the host size plus 1024.
Bytes PackHost(const char* meta, const void* host, size_t size, int* rc) {
  std::vector<char> net(size * 2 + 1024);
  KdxBuffer n{net.data(), static_cast<uint32_t>(net.size())};
  KdxBuffer h{static_cast<char*>(const_cast<void*>(host)), static_cast<uint32_t>(size)};
  *rc = KdxCodec::Pack(Meta(meta), &n, &h, KdxCodec::GetMetaVersion(Meta(meta)));
  return Bytes(net.begin(), net.begin() + n.iBuff);
}

// Returns the codec's result, 0 for success. The copy has one byte more than the message, but
// iBuff gives the codec only the real length.
int UnpackHost(const char* meta, const Bytes& net, void* host, size_t size) {
  std::unique_ptr<char[]> copy(new char[net.size() + 1]);
  std::memcpy(copy.get(), net.data(), net.size());
  KdxBuffer n{copy.get(), static_cast<uint32_t>(net.size())};
  KdxBuffer h{static_cast<char*>(host), static_cast<uint32_t>(size)};
  return KdxCodec::Unpack(Meta(meta), &h, &n, KdxCodec::GetMetaVersion(Meta(meta)));
}

// Highest byte first, as the wire has it: 129 becomes 00 00 00 81. The conversion to unsigned
// comes before the shift, so -1 is written as four FF bytes.
void PutI32BE(Bytes& b, size_t at, int32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(uint32_t(v) >> (24 - 8 * i));
}

TEST_F(ChatTextTest, RecordsOnTheWire) {
  EXPECT_EQ(sizeof(CHAT_REQ), 7444u);
  EXPECT_EQ(sizeof(CHAT_OBJ), 335u);
  EXPECT_EQ(sizeof(ITEM_PRO), 194u);
  EXPECT_EQ(sizeof(CHAT_OBJ_COMMON), 136u);
  EXPECT_EQ(offsetof(ITEM_PRO, creater_name), 18u);
  // 50 bytes ahead of item_data and its largest member, SHIKIGAMI_EQUIP_PRO with 144, make the 194
  // of ITEM_PRO.
  EXPECT_EQ(offsetof(ITEM_PRO, item_data), 50u);
  const size_t members[] = {sizeof(NORMAL_EQUIP_PRO), sizeof(NORMAL_GOODS_PRO), sizeof(MOUNT_GOODS_PRO),
                            sizeof(SHIKIGAMI_EQUIP_PRO), sizeof(POSITION_GOODS_PRO), sizeof(DYNAMIC_GOODS_PRO),
                            sizeof(GEM_GOODS_PRO), sizeof(SKGM_GOODS_PRO)};
  EXPECT_EQ(std::vector<size_t>(std::begin(members), std::end(members)),
            (std::vector<size_t>{92, 2, 92, 144, 13, 25, 16, 24}));
  EXPECT_EQ(offsetof(NORMAL_EQUIP_PRO, god_id), 90u);
  EXPECT_EQ(offsetof(MOUNT_GOODS_PRO, foster_value), 77u);
  EXPECT_EQ(offsetof(SHIKIGAMI_EQUIP_PRO, absorb_num), 140u);

  // A request with 16 objects of every packed kind comes back unchanged.
  Script("function AxSendSuperlink(t, text, data) return data end");
  services.extensionFirst = 1;
  std::string line;
  // Four rounds of mood, equipment, goods and script link fill all 16 slots; the non-zero
  // extension byte sends the equipment as type 35.
  for (int i = 0; i < 4; ++i)
    line += "m<mood|id=" + std::to_string(i) + "><superlink|text=[A]|type=2|data=e>" +
            "<superlink|text=[B]|type=3|data=g><superlink|text=[C]|type=9|data=c" + std::to_string(i) + ">";
  auto request = Zeroed<CHAT_REQ>();
  request->type = 5;
  request->src_id = 0x1122334455667788ull;
  const std::string packed = PackChatText(line.c_str(), *request);
  ASSERT_EQ(request->param_obj_num, 16);
  // No terminator is copied; the cleared field supplies it.
  std::memcpy(request->content, packed.data(), packed.size());
  int rc = -1;
  const Bytes net = PackHost("CHAT_REQ", request.get(), sizeof(CHAT_REQ), &rc);
  ASSERT_EQ(rc, 0);
  auto back = Zeroed<CHAT_REQ>();
  ASSERT_EQ(UnpackHost("CHAT_REQ", net, back.get(), sizeof(CHAT_REQ)), 0);
  EXPECT_EQ(std::memcmp(back.get(), request.get(), sizeof(CHAT_REQ)), 0);
  EXPECT_EQ(Objects(*back)[2], "1:5002@" + std::to_string(request->param_obj_arr[2].obj_index));

  // A forwarded line from the server: unpacked, filtered and its objects placed.
  auto forward = Zeroed<CHAT_FORWARD>();
  // A sender other than 0 counts as a player, so the style tag is filtered out of the result.
  forward->src_actor.id = 42;
  std::strcpy(forward->src_actor.name, "甲");
  std::strcpy(forward->content, "hi<chatobj><style|value=Red>x<chatobj>");
  forward->param_obj_num = 2;
  forward->param_obj_arr[0].obj_type = 32;
  forward->param_obj_arr[0].obj_data.mood.id = 4;
  forward->param_obj_arr[1].obj_type = 99;  // unknown: no data on the wire, shown as nothing
  const Bytes packet = serverpkt::Packet(CHAT_FORWARD_MSGID, serverpkt::BodyOf(*forward));
  auto sc = Zeroed<ZQPKG_SC>();
  ASSERT_EQ(UnpackHost("ZQPKG_SC", packet, sc.get(), sizeof(ZQPKG_SC)), 0);
  auto received = Zeroed<CHAT_FORWARD>();
  std::memcpy(received.get(), reinterpret_cast<const uint8_t*>(sc.get()) + offsetof(ZQPKG_SC, body) + 2,
              sizeof(CHAT_FORWARD));
  EXPECT_EQ(Val(received->src_actor.id), 42u);
  EXPECT_EQ(ChatForwardToMarkup(*received), "hi<mood|id=4>x");

  // Bodies the codec refuses: counts above 16, data_len negative or above 128, content without
  // its terminator, objects missing from the bytes.
  auto none = Zeroed<CHAT_FORWARD>();
  std::strcpy(none->content, "ok");
  const Bytes plain = PackHost("CHAT_FORWARD", none.get(), sizeof(CHAT_FORWARD), &rc);
  ASSERT_EQ(rc, 0);
  auto sink = Zeroed<CHAT_FORWARD>();
  // The unchanged bytes must unpack, otherwise the refusals below would prove nothing.
  ASSERT_EQ(UnpackHost("CHAT_FORWARD", plain, sink.get(), sizeof(CHAT_FORWARD)), 0);
  // 17 is one past the limit and 255 the most a byte holds; 1 is allowed as a count, but no object
  // follows it.
  for (uint8_t count : {uint8_t(17), uint8_t(255), uint8_t(1)}) {
    Bytes bad = plain;
    bad.back() = count;  // param_obj_num is the last byte when no object follows
    EXPECT_NE(UnpackHost("CHAT_FORWARD", bad, sink.get(), sizeof(CHAT_FORWARD)), 0) << int(count);
  }
  Bytes unterminated = plain;
  // The last byte is the count, so the one before it ends the content.
  unterminated[unterminated.size() - 2] = 'x';  // the content's terminator
  EXPECT_NE(UnpackHost("CHAT_FORWARD", unterminated, sink.get(), sizeof(CHAT_FORWARD)), 0);

  none->param_obj_num = 1;
  none->param_obj_arr[0].obj_type = 31;
  none->param_obj_arr[0].obj_data.common.type = 3;
  // With data_len 0 the object's data takes no bytes, so the message ends with data_len and
  // obj_index, four bytes each. That is where the 8 below comes from.
  const Bytes common = PackHost("CHAT_FORWARD", none.get(), sizeof(CHAT_FORWARD), &rc);
  ASSERT_EQ(rc, 0);
  ASSERT_EQ(UnpackHost("CHAT_FORWARD", common, sink.get(), sizeof(CHAT_FORWARD)), 0);
  // One below and one above the allowed 0 to 128, and a length far beyond the message.
  for (int32_t length : {-1, 129, 1 << 30}) {
    Bytes bad = common;
    PutI32BE(bad, bad.size() - 8, length);  // data_len, before obj_index
    EXPECT_NE(UnpackHost("CHAT_FORWARD", bad, sink.get(), sizeof(CHAT_FORWARD)), 0) << length;
  }
  // Five bytes off the end take obj_index and the last byte of data_len.
  EXPECT_NE(UnpackHost("CHAT_FORWARD", Bytes(common.begin(), common.end() - 5), sink.get(), sizeof(CHAT_FORWARD)), 0);
}

}  // namespace
}  // namespace chattext
