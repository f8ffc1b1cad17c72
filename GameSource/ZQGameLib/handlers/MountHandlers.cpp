#include "GameSource/ZQGameLib/handlers/MountHandlers.h"

#include <string>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/handlers/NetMsgBody.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/units/Man.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeStringTableText.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace {

using namespace mount_msg;

constexpr int32_t kBreedPanelHide = 2;  // GUPSS_HIDE

void ShowDrawBabyNotice() {
  const std::string text = GetStringTableText("E_STRING_MOUNT_BREED_BABY_DRAWOUT_SUCCESS");
  GetGameInterface().ShowScreenNotice(text.c_str(), kDrawBabyNoticeKind);
}

// An inner result of an answer's record (at the union's start): negative ones are shown.
bool InnerFailed(const NetMsgBody& body) {
  const int32_t inner = body.I32(kRspData);
  if (inner >= 0) return false;
  ShowGameErrorInfoNoArgs(kCategory, inner);
  return true;
}

}  // namespace

void On_MOUNT_MSGID_RSP(const void* bytes, int length) {
  const NetMsgBody body(bytes, length);
  if (!body.Has(0, kRspSize)) return;
  if (const int32_t result = body.I32(kRspResult); result < 0) {
    ShowGameErrorInfoNoArgs(kCategory, result);
    return;
  }
  switch (body.I32(kRspType)) {
    case kBreed:
    case kBreedCommit:
    case kBreedCancel:
    case kEnhance: InnerFailed(body); break;
    case kDrawBaby: ShowDrawBabyNotice(); break;
    default: break;  // fostering and the breeding panel's slots: their panels come later
  }
}

void On_MOUNT_MSGID_EVENT(const void* bytes, int length) {
  const NetMsgBody body(bytes, length);
  if (!body.Has(0, kEvtSize)) return;
  switch (body.I32(kEvtType)) {
    case kEvtLevelUp: {
      const uint64_t actor = body.U64(kEvtData);
      Unit* unit = FindUnitById(actor);
      if (unit && unit->IsMan()) static_cast<Man*>(unit)->PlayHorseLevelUp();
      const AxIdType id(uint32_t(actor), uint32_t(actor >> 32));
      GeLuaCall("FireEvent")
          .Invoke(nullptr, nullptr, "MountLevelUp", GeLuaCopy<AxIdType>{id, "struct AxIdType *"}, body.I32(kEvtData + 8));
      break;
    }
    case kEvtFail:
      ShowGameErrorInfoNoArgs(kCategory, body.I32(kEvtData));
      GetGameInterface().SetGamePanelVisible(kBreedPanel, kBreedPanelHide);
      break;
    case kEvtDrawBaby: ShowDrawBabyNotice(); break;
    default: break;  // the breeding panel's steps and its success notice come with the panel
  }
}

void BindMountHandlers(NetSystem& net) {
  net.BindHandler(NetSystem::kGameTable, MOUNT_MSGID_RSP, &On_MOUNT_MSGID_RSP);
  net.BindHandler(NetSystem::kGameTable, MOUNT_MSGID_EVENT, &On_MOUNT_MSGID_EVENT);
}
