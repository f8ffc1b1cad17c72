/*
 * Feeds the soul-gem messages into AxSKGMInfoPovider, the main player's companion unit and the
 * companion panel. The synchronisation, durability and operation handlers check the body's length
 * once, then read fields by the offsets named below. A synchronisation runs in a fixed order: the
 * provider takes the values first, then the companion is changed or made, and the panel is told
 * last, from what the companion step left. Operation answers are split by their type, with
 * exchange answers going to AxSKGMUpgradeSupport instead.
 */
#include "GameSource/ZQGameLib/handlers/SoulGemHandlers.h"

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/handlers/AxSKGMEnhanceSupport.h"
#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/handlers/NetMsgBody.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/session/AxSKGMSupport.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "net/NetSystem.h"
#include "zqproto.h"

#include <cstddef>

namespace {

// SHIKIGAMI_SYNC_INFO: the actor, then the soul gem's record.
namespace sync {
// Field positions are the nested record's start plus the field's place in it. The assertion below
// holds the last one at 40, so its four bytes end exactly at the 44 checked by the handler.
constexpr size_t kData = offsetof(SHIKIGAMI_SYNC_INFO, sk_data);
constexpr size_t kResId = kData + offsetof(SHIKIGAMI_SYNC_DATA, sk_res_id);
constexpr size_t kState = kData + offsetof(SHIKIGAMI_SYNC_DATA, sk_state);
constexpr size_t kSpirit = kData + offsetof(SHIKIGAMI_SYNC_DATA, sk_spirit_value);
constexpr size_t kSoul = kData + offsetof(SHIKIGAMI_SYNC_DATA, sk_soul_value);
constexpr size_t kSyncType = kData + offsetof(SHIKIGAMI_SYNC_DATA, sk_sync_type);
constexpr size_t kSize = 44;
static_assert(kData + offsetof(SHIKIGAMI_SYNC_DATA, sk_item_guid) == 12 && kSyncType == 40);
}  // namespace sync
// SHIKIGAMI_OPERTAE_RSP: the actor, the answer's type and its union.
namespace rsp {
// The answer's data is a union, so positions overlap: 12 is the result code or the absorb number,
// 16 the bag slot or the experience. The type at 8 decides which reading is valid. The 8-byte
// experience at 16 ends at 24, the size checked.
constexpr size_t kType = 8, kRet = 12, kBagSlot = 16, kExp = 16, kAbsorbNum = 12, kSize = 24;
constexpr int32_t kShow = 1, kLevelUp = 2, kExchange = 3, kAbsorbExp = 4, kGetAbsorbInfo = 5;
}  // namespace rsp
constexpr int32_t kNoCategory = -1;
// A change of the protocol structs stops the build here instead of silently shifting the reads.
static_assert(sizeof(SHIKIGAMI_SYNC_INFO) == sync::kSize && sizeof(SHIKIGAMI_OPERTAE_RSP) == rsp::kSize);
static_assert(offsetof(SHIKIGAMI_OPERTAE_RSP, rsp_data) + offsetof(SHIKIGAMI_ABSORB_EXP_RSP, exp_value) == rsp::kExp);
static_assert(offsetof(SHIKIGAMI_OPERTAE_RSP, rsp_data) + offsetof(SHIKIGAMI_EXCHANGE_RSP, bag_slot) == rsp::kBagSlot);

}  // namespace

void On_SCENE_MSGID_SHIKIGAMI_SYNC_INFO(const void* body, int length) {
  const NetMsgBody in(body, length);
  // This one check covers the reads below; a shorter body changes nothing.
  if (!in.Has(0, sync::kSize)) return;
  const uint32_t resId = in.U32(sync::kResId);
  const uint32_t state = in.U32(sync::kState);
  AxSKGMInfoPovider::Instance().OnSyncInfo(resId, state, in.U64(sync::kSpirit), in.U32(sync::kSoul),
                                       in.U32(sync::kSyncType));
  // The main player's companion takes the row and the state, or is made with them.
  const MainWorldState* world = MainWorldState::Instance();
  // Outside the world there is no manager and so no companion, yet the panel is still told below.
  ShikigamiMng* companions = world ? world->GetShikigamiManager() : nullptr;
  Shikigami* own = companions ? companions->GetOwn() : nullptr;
  // An existing companion is changed in place, so repeated synchronisations do not make a second
  // one.
  if (own) {
    own->ChangeConfig(int32_t(resId));
    own->SetOwnerState(int32_t(state));
  } else if (companions) {
    own = companions->CreateOwn(int32_t(resId), int32_t(state));
  }
  // The companion panel: the companion's resource, state and soul, or the state texts of 0.
  GameInterface& ui = GetGameInterface();
  // State 0 gives false even when a companion exists; without a companion the state is passed as 0
  // whatever the server sent.
  ui.ShowCompanionState(own && state != 0, int32_t(resId), own ? int32_t(state) : 0, in.U32(sync::kSoul));
  if (own) ui.RefreshCompanionExp();
}

void On_SCENE_MSGID_MATRIX_DUR_SYNC(const void* body, int length) {
  const NetMsgBody in(body, length);
  if (!in.Has(0, 4)) return;
  AxSKGMInfoPovider::Instance().SetMatrixDuration(in.U32(offsetof(MATRIX_DUR_SYNC, matrix_duration)));
}

void On_SCENE_MSGID_SHIKIGAMI_OPERATE_RSP(const void* body, int length) {
  const NetMsgBody in(body, length);
  if (!in.Has(0, rsp::kSize)) return;
  const int32_t ret = in.I32(rsp::kRet);
  switch (in.I32(rsp::kType)) {
    case rsp::kShow:
    case rsp::kLevelUp:
      // Success needs no step here; a negative code becomes a text.
      if (ret < 0) ShowGameErrorInfoNoArgs(kNoCategory, ret);
      break;
    case rsp::kAbsorbExp:
      // The experience is read only when the code is not negative.
      if (ret < 0)
        ShowGameErrorInfoNoArgs(kNoCategory, ret);
      else
        AxSKGMInfoPovider::Instance().OnAbsorbExpRsp(in.U64(rsp::kExp));
      break;
    case rsp::kGetAbsorbInfo: AxSKGMInfoPovider::Instance().OnGetAbsorbInfoRsp(in.I32(rsp::kAbsorbNum)); break;
    // The code is handed on unjudged, failures included.
    case rsp::kExchange: AxSKGMUpgradeSupport::Instance().OnExchangeRsp(ret, in.I32(rsp::kBagSlot)); break;
    default: break;
  }
}

void On_SCENE_MSGID_SHIKIGAMI_NEW_SPELL(const void*, int) { AxSKGMInfoPovider::Instance(); }

void BindSoulGemHandlers(NetSystem& net) {
  const int b = NetSystem::kGameTable;
  net.BindHandler(b, SCENE_MSGID_SHIKIGAMI_SYNC_INFO, &On_SCENE_MSGID_SHIKIGAMI_SYNC_INFO);
  net.BindHandler(b, SCENE_MSGID_MATRIX_DUR_SYNC, &On_SCENE_MSGID_MATRIX_DUR_SYNC);
  net.BindHandler(b, SCENE_MSGID_SHIKIGAMI_OPERATE_RSP, &On_SCENE_MSGID_SHIKIGAMI_OPERATE_RSP);
  net.BindHandler(b, SCENE_MSGID_SHIKIGAMI_NEW_SPELL, &On_SCENE_MSGID_SHIKIGAMI_NEW_SPELL);
}
