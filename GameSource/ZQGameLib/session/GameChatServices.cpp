#include "GameSource/ZQGameLib/session/GameChatServices.h"

#include <cstring>

#include "GameSource/ZQGameLib/items/ZQItemLinkData.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/session/AxGameServerManager.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/session/GameScriptCalls.h"
#include "GameSource/ZQGameLib/session/ZQChatLinks.h"
#include "base/GeGbk.h"
#include "engine/util/GeFormat.h"
#include "net/NetSystem.h"
#include "platform/win32/winkernel.h"
#include "ui/hypertext/GuiChatText.h"

namespace {

static_assert(kChatLinkExtensionBytes == item_pro::kLinkExtensionSize, "the link block the chat line carries");

class GameChatServices final : public IGuiChatServices {
public:
  std::string FormatChatObject(const CHAT_OBJ& object, uint64_t senderId) override {
    return ::FormatChatObject(object, senderId);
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

std::string FormatChatObject(const CHAT_OBJ& object, uint64_t) {
  const int32_t id = object.obj_data.mood.id;  // a copy: the record is packed
  if (object.obj_type == 32) return GeFormat("<mood|id=%d>", id);
  return std::string();
}

bool SendChatRequest(const char* text, int32_t chatType, uint32_t targetIdLow, uint32_t targetIdHigh,
                     const char* targetName, int32_t subtype) {
  CHAT_REQ request;
  std::memset(&request, 0, sizeof request);
  request.type = chatType;
  request.subtype = subtype;
  request.src_id = GetMainPlayerId();
  const uint64_t target = (static_cast<uint64_t>(targetIdHigh) << 32) | targetIdLow;
  if (target != 0) {
    request.des_actor.type = 1;
    std::memcpy(request.des_actor.data, &target, sizeof target);
    request.des_actor.server_id = static_cast<int16_t>(AxGameServerManager::Instance().GetPlayerServer(target));
  } else if (targetName && *targetName) {
    request.des_actor.type = 0;
    const std::string_view name = GbkCut(targetName, sizeof request.des_actor.data - 1);
    std::memcpy(request.des_actor.data, name.data(), name.size());
    request.des_actor.server_id =
        static_cast<int16_t>(AxGameServerManager::Instance().GetPlayerServer(GetMainPlayerId()));
  }
  const std::string packed = PackChatText(text, request);
  if (packed.size() >= sizeof request.content) {
    OutputDebugStringA(GeFormat("chat line of %u bytes is too long to send\n", unsigned(packed.size())).c_str());
    return false;
  }
  std::memcpy(request.content, packed.data(), packed.size());
  NetSystem* net = GetNetSystem();
  return net && net->SendMessage(CHAT_REQ_MSGID, &request, static_cast<int>(sizeof request));
}

void InstallGameChatServices() {
  static GameChatServices services;
  SetGuiChatServices(&services);
}
