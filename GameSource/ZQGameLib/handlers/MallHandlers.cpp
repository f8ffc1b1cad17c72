/*
 * Mall and box drop answers are checked for the bytes they need and then passed on as raw bytes to
 * the mall system or the reward box, which do the decoding. How much is checked here depends on
 * the receiver: where it takes no body length the handler checks the size first, elsewhere it
 * passes the length along and drops only empty bodies. BindMallHandlers puts all of them in the
 * game table.
 */
#include "GameSource/ZQGameLib/handlers/MallHandlers.h"

#include <algorithm>
#include <cstddef>

#include "GameSource/ZQGameLib/handlers/NetMsgBody.h"
#include "GameSource/ZQGameLib/items/AxMallSystem.h"
#include "GameSource/ZQGameLib/items/AxRewardBox.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace {
// The reward box gets the raw body, so the box_drop offsets must match the record; a moved field
// stops the build here.
static_assert(sizeof(SCENE_BOX_DROP_RESULT) == box_drop::kSize && offsetof(SCENE_BOX_DROP_RESULT, item_num) == box_drop::kItemNum &&
              offsetof(SCENE_BOX_DROP_RESULT, box_item) == box_drop::kItems &&
              offsetof(SCENE_BOX_DROP_RESULT, box_misc) == box_drop::kMisc &&
              offsetof(SCENE_BOX_DROP_RESULT, merge) == box_drop::kMerge &&
              offsetof(BOX_DROP_MERGE, curr_idx) == 0 && offsetof(BOX_DROP_MERGE, count) == 4);
static_assert(offsetof(BOX_DROP_MISC, money) == box_drop::kMoney && offsetof(BOX_DROP_MISC, camps) == box_drop::kCamps &&
              offsetof(BOX_DROP_MISC, camp_pres) == box_drop::kCampPrestige && offsetof(BOX_DROP_MISC, sk_exp) == box_drop::kSoulExp);
const uint8_t* MallBodyBytes(const void* body) { return static_cast<const uint8_t*>(body); }
}  // namespace

void On_SCENE_STORE_MSGID_RES_VERSION_RSP(const void* body, int length) {
  const NetMsgBody b(body, length);
  // OnResVersion gets no length, so a full digest must be present before the call.
  if (!b.Has(0, mall_msg::kDigestSize)) return;
  AxMallSystem::Instance()->OnResVersion(MallBodyBytes(body));
}

void On_SCENE_STORE_MSGID_RES_PULL_RSP(const void* body, int length) {
  const NetMsgBody b(body, length);
  // Ensures the size field can be read and keeps the subtraction below from wrapping, as Size is
  // at least kPullFileAt from here on.
  if (!b.Has(0, mall_msg::kPullFileAt)) return;
  const int32_t size = b.I32(mall_msg::kPullFileSizeAt);
  // A size past the bytes the body holds is refused like any size out of range.
  const size_t held = b.Size() - mall_msg::kPullFileAt;
  // The sign is tested before the cast, which would make a negative size huge. With 100 bytes
  // held, a size of 101 stops here and 100 passes; zero and negative sizes go on to
  // LoadPriceTables.
  if (size > 0 && size_t(size) > held) return;
  AxMallSystem::Instance()->LoadPriceTables(MallBodyBytes(body), size, MallBodyBytes(body) + mall_msg::kPullFileAt);
}

void On_SCENE_STORE_MSGID_BUY_LIMIT_RSP(const void* body, int length) {
  const NetMsgBody b(body, length);
  // Only an empty body is dropped here. A partial one goes on with its real length, which the mall
  // needs to know where to stop.
  if (b.Size() == 0) return;
  AxMallSystem::Instance()->OnBuyLimitRsp(MallBodyBytes(body), b.Size());
}

void On_SCENE_STORE_MSGID_SINGLE_BUY_LIMIT_SYNC(const void* body, int length) {
  const NetMsgBody b(body, length);
  if (b.Size() == 0) return;
  AxMallSystem::Instance()->OnSingleBuyLimitSync(MallBodyBytes(body), b.Size());
}

void On_SCENE_MSGID_BOX_DROP_SYNC(const void* body, int length) {
  const NetMsgBody b(body, length);
  if (b.Size() == 0) return;
  AxRewardBox::Instance()->OnBoxDropSync(MallBodyBytes(body), b.Size());
}

void BindMallHandlers(NetSystem& net) {
  net.BindHandler(NetSystem::kGameTable, SCENE_STORE_MSGID_RES_VERSION_RSP, &On_SCENE_STORE_MSGID_RES_VERSION_RSP);
  net.BindHandler(NetSystem::kGameTable, SCENE_STORE_MSGID_RES_PULL_RSP, &On_SCENE_STORE_MSGID_RES_PULL_RSP);
  net.BindHandler(NetSystem::kGameTable, SCENE_STORE_MSGID_BUY_LIMIT_RSP, &On_SCENE_STORE_MSGID_BUY_LIMIT_RSP);
  net.BindHandler(NetSystem::kGameTable, SCENE_STORE_MSGID_SINGLE_BUY_LIMIT_SYNC,
                  &On_SCENE_STORE_MSGID_SINGLE_BUY_LIMIT_SYNC);
  net.BindHandler(NetSystem::kGameTable, SCENE_MSGID_BOX_DROP_SYNC, &On_SCENE_MSGID_BOX_DROP_SYNC);
}
