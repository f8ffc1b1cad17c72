/*
 * Turns the objects carried by chat lines and notices into display text, and sends chat lines and
 * chat reports. ChatObjectToText is the centre: the GUI reaches it through the adapter set by
 * InstallGameChatServices, and FormatNoticeWithObjects calls it for the placeholders it fills.
 * Item objects take a detour through the item manager, where a temporary item is added, its link
 * text read and the item removed again. Sending goes the other way: a zeroed request is filled,
 * its text is cut to the field on a character boundary, and the raw struct goes to the NetSystem.
 */
#include "GameSource/ZQGameLib/session/GameChatServices.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "GameSource/ZQGameLib/items/ItemPro.h"
#include "GameSource/ZQGameLib/items/ZQItemLinkData.h"
#include "GameSource/ZQGameLib/items/ZQItemLinks.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/quests/AxAchievements.h"
#include "GameSource/ZQGameLib/quests/AxQuestInstance.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/tables/AxEquipLookupTables.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/AxNpcTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/session/AxGameServerManager.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/session/GameScriptCalls.h"
#include "GameSource/ZQGameLib/session/ZQChatLinks.h"
#include "base/GeGbk.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeFormat.h"
#include "net/NetSystem.h"
#include "platform/win32/winkernel.h"
#include "ui/hypertext/GuiChatText.h"

namespace {

// The chat side and the item side have a constant each for this size, and ParseEquipLinkData
// passes one array between them, so the two must stay equal.
static_assert(kChatLinkExtensionBytes == item_pro::kLinkExtensionSize, "the link block the chat line carries");

// Adapter that forwards to the free functions. The leading :: is needed where the names match, as
// the plain name would find the member itself and recurse.
class GameChatServices final : public IGuiChatServices {
public:
  std::string FormatChatObject(const CHAT_OBJ& object, uint64_t senderId) override {
    // The id is split into its low and high 32 bits: 0x0000000200000001 becomes low 1 and high 2.
    return ChatObjectToText(object, uint32_t(senderId), uint32_t(senderId >> 32), nullptr);
  }
  bool ParseEquipLinkData(const char* data, ITEM_PRO& item, uint8_t (&extension)[kChatLinkExtensionBytes]) override {
    return ::ParseEquipLinkData(data, item, extension);
  }
  uint64_t ParseGoodsLinkData(const char* data, ITEM_PRO& item) override { return ::ParseGoodsLinkData(data, item); }
  std::string BuildPositionLinkText(int32_t mapId, float x, float y, int32_t mapIndex) override {
    return ::BuildPositionLinkText(mapId, x, y, mapIndex);
  }
  int32_t AxCurMapIndex() override { return ::AxCurMapIndex(); }
  int32_t CurrentLogicMapId() override { return static_cast<int32_t>(LogicMapId()); }
  void AddChatInputText(const char* text) override { ::AddChatInputText(text); }
};

}  // namespace

namespace {

constexpr size_t kObjectTextMax = 519;
// These two are reasons given to the item manager; they are unrelated to the object kinds 31 and
// 32 handled in ChatObjectToText.
constexpr int32_t kChatItemReason = 31;
constexpr int32_t kChatTemplateReason = 32;
constexpr int32_t kFamilyChatType = 5;
constexpr int32_t kFamilyGroupChatType = 12;

// Object kinds a player's own line may carry.
constexpr uint8_t kPlayerObjectTypes[] = {1, 31, 32, 35};

template <size_t N>
std::string FieldText(const char (&field)[N]) {
  // A name that fills its whole field has no terminating zero, so the length is bounded by the
  // array size.
  return std::string(field, strnlen(field, N));
}

std::string Cut(std::string text) {
  if (text.size() > kObjectTextMax) text.assign(GbkCut(text, kObjectTextMax));
  return text;
}

// The item's link text; the item is removed again under the same reason.
std::string ItemLinkText(ZQItem* item, int32_t reason, uint32_t templateId) {
  ZQItemManager* items = GetItemManager();
  // Reached when the item could not be made or there is no item manager; the template id then
  // stands in for the link.
  if (!item || !items) return GeFormat("无效物品 %d", int32_t(templateId));
  // The text must be taken before the removal below, since it is looked up by the handle of an
  // item that is still registered.
  std::string text = AxGetItemLinkString(item->GetHandle());
  items->RemoveItem(item->GetHandle(), reason);
  return text;
}

std::string ItemObjectText(const ITEM_PRO& record, const CHAT_OBJ_COMMON* extra) {
  ZQItemManager* items = GetItemManager();
  ZQItem* item = nullptr;
  if (items) {
    // The extra block reaches the item only while it fits the attached block.
    const int32_t used = extra ? extra->data_len : 0;
    // A length that is negative or larger than the attached block drops the extra data, and the
    // item is added from its record alone.
    if (extra && used >= 0 && size_t(used) <= item_pro::kAttachedBlockSize) {
      CHAT_OBJ_COMMON block{};
      block.type = extra->type;
      block.data_len = used;
      // Copies the full block, not just the used bytes; data_len tells how many of them count.
      std::memcpy(block.data, extra->data, item_pro::kAttachedBlockSize);
      item = items->AddItemWithExtra(record, block, kChatItemReason);
    } else {
      item = items->AddItem(record, kChatItemReason);
    }
  }
  return ItemLinkText(item, kChatItemReason, record.item_type_id);
}

// A missing table and an unknown map both give an empty string, so that callers can choose their
// own fallback through NameOr.
std::string MapName(int32_t mapId) {
  const AxMapInfoTable* maps = FindStoredTable<AxMapInfoTable>();
  const char* name = maps ? maps->GetMapName(mapId) : nullptr;
  return name ? name : "";
}

std::string NameOr(const std::string& name, const char* unknown) { return name.empty() ? unknown : name; }

}  // namespace

bool IsPlayerChatObjectType(uint8_t type) {
  return std::find(std::begin(kPlayerObjectTypes), std::end(kPlayerObjectTypes), type) != std::end(kPlayerObjectTypes);
}

// The object type decides which member of obj_data is read. The sender id has an effect in kind 31
// alone, where the script receives it. The family flag is set to true by kind 4 and is not reset
// here, so the caller has to start it at false.
std::string ChatObjectToText(const CHAT_OBJ& object, uint32_t senderLow, uint32_t senderHigh, bool* mentionsFamily) {
  const uint64_t sender = (uint64_t(senderHigh) << 32) | senderLow;
  if (sender != 0) (void)IsPlayerChatObjectType(object.obj_type);  // the text stays the same
  const CHAT_OBJ_DATA& d = object.obj_data;
  switch (object.obj_type) {
    case 0: return std::string();
    case 1: return Cut(ItemObjectText(d.item, nullptr));
    case 2: {
      // Names inside a tag are escaped: they come from other players.
      const std::string name = EscapeChatMarkup(FieldText(d.family.family_name), sizeof d.family.family_name);
      return Cut("<FAMILY," + name + "," + name + ">");
    }
    // These kinds share one layout, a single integer, and are read through the same member.
    case 3: case 6: case 8: case 15: case 24: case 26: case 28: case 34:
      return GeFormat("%d", int32_t(d.tower_level.value));
    case 4: {
      const std::string family = FieldText(d.actor.family_name);
      // The raw family name is compared, before any escaping. An empty name is ruled out first, or
      // an actor without a family would match a player who has none either.
      if (mentionsFamily && !family.empty() && family == FamilySystem::GetFamilyName()) *mentionsFamily = true;
      const std::string name = EscapeChatMarkup(FieldText(d.actor.actor_name), sizeof d.actor.actor_name);
      return Cut(GeFormat("<superlink|type=%d|text=%s>", 0, name));
    }
    case 5: return Cut(FieldText(d.actor_name.name));
    case 7: return GeFormat("%d%%", int32_t(d.actor_hp.value));
    case 9: {
      const AxQuestInstance* quest = GetQuestInstance(d.quest.value);
      const char* name = quest ? quest->GetName() : nullptr;
      return Cut(name && *name ? name : "无效任务ID");
    }
    case 10: {
      const char* name = AxNpcTableProvider::GetName(d.monster.kind, d.monster.id);
      return Cut(name ? name : "");
    }
    case 11: {
      ZQItemManager* items = GetItemManager();
      const int32_t id = d.item_template.value;
      ZQItem* item = items ? items->CreateItemByKind(ZQItem::kFakeEquip, id, kChatTemplateReason) : nullptr;
      return Cut(ItemLinkText(item, kChatTemplateReason, uint32_t(id)));
    }
    case 12: return Cut(NameOr(MapName(d.instance.value), "未知副本"));
    case 13: return Cut(NameOr(MapName(d.map.value), "未知地图"));
    case 14: {
      const int32_t mapId = d.pos.map_id;
      return Cut(BuildPositionLinkText(mapId, float(int32_t(d.pos.pos_x)), float(int32_t(d.pos.pos_y)), 0));
    }
    case 16: return "内部数据-战神榜分数对比";
    case 17: return "内部数据-坐骑颜色";
    case 18: return Cut(NameOr(MapName(d.fort.value), "未知据点"));
    case 20: {
      const char* name = AxNpcTableProvider::GetName(AxNpcTableProvider::kNpcKind, d.entity.value);
      return Cut(name && *name ? name : "未知物件");
    }
    case 21: return Cut(FieldText(d.family_flag.name));
    case 25: {
      const AxAchModelRef achievement(int64_t(d.achievement.value));
      const char* name = achievement.IsEmpty() ? nullptr : achievement.GetName();
      return Cut(name ? name : "");
    }
    case 31: {
      const CHAT_OBJ_COMMON& common = d.common;
      // A negative length counts as 0 and a long one is capped at the array; strnlen then stops at
      // the first zero byte. A length of 10 with a zero at index 4 passes 4 bytes to the script.
      const size_t used = common.data_len < 0 ? 0 : std::min<size_t>(size_t(common.data_len), sizeof common.data);
      const std::string data(reinterpret_cast<const char*>(common.data), strnlen(reinterpret_cast<const char*>(common.data), used));
      return Cut(GeLuaCall("AxRecvSuperlink")
                     .ReturnStringOfIntStringIdType(common.type, data.c_str(), AxIdType(senderLow, senderHigh)));
    }
    case 32: return GeFormat("<mood|id=%d>", int32_t(d.mood.id));
    case 35: return Cut(ItemObjectText(d.sk_info.sk_item_info, &d.sk_info.sk_add_info));
    case 36: return Cut(GeLuaCall("AxGetLatentProfileByLatentType").ReturnStringOfInt(d.latent.value));
    case 37: {
      static const char* const kMoney[] = {"银币", "银票", "金币", "金票", "预留", "预留", "预留", "预留", "预留", "预留"};
      const int32_t index = d.money_type.value;
      // The index comes from the message, so it is checked against the ten names; outside 0 to 9
      // the text is empty.
      return index >= 0 && index < 10 ? kMoney[index] : "";
    }
    case 39: {
      const AxGodAttrTable* gods = FindStoredTable<AxGodAttrTable>();
      const int32_t id = d.equip_god.god_id;
      // An id without a record gives empty text, so the level and type lookups below run on a
      // known record.
      if (!gods || !gods->FindRecord(id)) return std::string();
      const std::string level = GeLuaCall("GetGodLevelDesc").ReturnStringOfInt(gods->GetGodLevel(id));
      const std::string name = GeLuaCall("GetGodNameByType").ReturnStringOfInt(gods->GetSecondValue(id));
      return Cut(level + "阶" + name);
    }
    default: return "未知数据";
  }
}

// Replaces each "%s" in turn without printf, so other percent sequences stay as they are. With one
// object, "A %s B %s" becomes "A X B ": the second placeholder has no object left and simply
// disappears.
std::string FormatNoticeWithObjects(const char* content, size_t contentBytes, uint32_t count, const CHAT_OBJ* objects,
                                    bool* mentionsFamily) {
  const std::string_view text(content ? content : "", content ? strnlen(content, contentBytes) : 0);
  // A null array counts as no objects, and the count is capped at kChatObjectMax so that a larger
  // number does not read past it.
  const uint32_t used = objects ? std::min<uint32_t>(count, kChatObjectMax) : 0;
  std::string out;
  uint32_t next = 0;
  size_t at = 0;
  while (at < text.size()) {
    const size_t mark = text.find("%s", at);
    if (mark == std::string_view::npos) break;
    out.append(text.substr(at, mark - at));
    if (next < used) {
      // A fresh flag for each object, merged afterwards, so one match anywhere in the notice is
      // enough.
      bool flag = false;
      out += ChatObjectToText(objects[next++], 0, 0, &flag);
      if (flag && mentionsFamily) *mentionsFamily = true;
    }
    // Moves past the two characters of the placeholder. Inserted text goes to the output and is
    // not searched again, so a "%s" inside a name is not taken for a placeholder.
    at = mark + 2;
  }
  out.append(text.substr(at));
  return out;
}

bool SendChatRequest(const char* text, int32_t chatType, uint32_t targetIdLow, uint32_t targetIdHigh,
                     const char* targetName, int32_t subtype) {
  CHAT_REQ request;
  // The struct is sent as raw bytes, so unset fields must be zero. The copies below leave the last
  // byte of their field free, which keeps the text terminated.
  std::memset(&request, 0, sizeof request);
  request.type = chatType;
  request.subtype = subtype;
  request.src_id = GetMainPlayerId();
  const uint64_t target = (static_cast<uint64_t>(targetIdHigh) << 32) | targetIdLow;
  // A non-zero id wins over a name. A name is sent with the main player's own server, an id with
  // the server found for that id; with neither, the target stays zero.
  if (target != 0) {
    request.des_actor.type = 1;
    std::memcpy(request.des_actor.data, &target, sizeof target);
    request.des_actor.server_id = static_cast<int16_t>(AxGameServerManager::Instance().GetRoleServer(target));
  } else if (targetName && *targetName) {
    request.des_actor.type = 0;
    const std::string_view name = GbkCut(targetName, sizeof request.des_actor.data - 1);
    std::memcpy(request.des_actor.data, name.data(), name.size());
    request.des_actor.server_id =
        static_cast<int16_t>(AxGameServerManager::Instance().GetRoleServer(GetMainPlayerId()));
  }
  const std::string packed = PackChatText(text, request);
  // A long line is cut at 2047 bytes, never inside a character.
  const std::string_view kept = GbkCut(packed, sizeof request.content - 1);
  std::memcpy(request.content, kept.data(), kept.size());
  NetSystem* net = GetNetSystem();
  // A failed send returns before the group copy. The result of that copy is ignored, so true
  // speaks for the first message alone.
  if (!net || !net->SendMessage(CHAT_REQ_MSGID, &request, static_cast<int>(sizeof request))) return false;
  if (chatType == kFamilyChatType && FamilySystem::GetCurrentPZGroupId() != 0) {
    // The family's messenger group gets the line as plain text.
    CHAT_REQ copy;
    std::memset(&copy, 0, sizeof copy);
    copy.type = kFamilyGroupChatType;
    copy.src_id = GetMainPlayerId();
    // Made from the caller's text and not from the packed form, as the copy carries no objects.
    const std::string plain = ChatToPlainText(text);
    const std::string_view kept = GbkCut(plain, sizeof copy.content - 1);
    std::memcpy(copy.content, kept.data(), kept.size());
    net->SendMessage(CHAT_REQ_MSGID, &copy, static_cast<int>(sizeof copy));
  }
  return true;
}

// Null text is sent as an empty message, and false comes back when there is no NetSystem or the
// send fails.
bool SendChatReportRequest(uint32_t targetIdLow, uint32_t targetIdHigh, int32_t channelId, const char* text) {
  CHAT_REPORT_REQ request;
  std::memset(&request, 0, sizeof request);
  request.dst_id = (uint64_t(targetIdHigh) << 32) | targetIdLow;
  request.channel_id = channelId;
  const std::string_view kept = GbkCut(text ? text : "", sizeof request.chat_msg - 1);
  std::memcpy(request.chat_msg, kept.data(), kept.size());
  NetSystem* net = GetNetSystem();
  return net && net->SendMessage(CHAT_REPORT_REQ_MSGID, &request, static_cast<int>(sizeof request));
}

void InstallGameChatServices() {
  // The static object lives until the process ends, so the registered pointer stays valid, and a
  // repeated call registers the same one.
  static GameChatServices services;
  SetGuiChatServices(&services);
}
