// The equipment workshop's server answers: the remould product and its acknowledgement (2258,
// 2261) and the seven enhancement answers (2287 .. 2299), which blink the enhancement panel,
// play their sound, show their texts, fire the script events and the item's attribute changes.
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/handlers/NetMsgBody.h"

class NetSystem;

namespace enhance_kind {
inline constexpr int32_t kSet = 2, kEnchase = 3, kPickOff = 4, kSetElement = 5, kGodUpgrade = 7, kGodReplace = 8;
}

// The enhancement answers: ret (int32) at 0, the item's 15-byte entry at 4 (its item id at 7),
// a further int32 at 19.
namespace enhance_wire {
inline constexpr size_t kRet = 0, kItemGuid = 7, kSlot = 19;
inline constexpr int32_t kFailSound = 37;
}  // namespace enhance_wire

// Sound 37, "AxBlinkEnhance"(kind, false), "EnhanceFailed"(kind, client id) for a known guid,
// the error text of ret.
void OnEnhanceFailed(int32_t kind, int32_t ret, uint64_t guid);
// For a known item: "AxBlinkEnhance"(kind, true), "NotifyEnchanseSuccess"(client id) and the
// attribute changes from the snapshot of the kind.
void OnEnhanceSucceeded(int32_t kind, uint64_t guid);

void On_SCENE_MSGID_EQUIP_REMOLD_PRODUCT_SYNC(const NetMsgBody& body);
void On_SCENE_MSGID_EQUIP_REMOLD_ACK_RSP(const NetMsgBody& body);
void On_SCENE_MSGID_ENHANCE_ENCHASE_RSP(const NetMsgBody& body);
void On_SCENE_MSGID_ENHANCE_PICKOFF_RSP(const NetMsgBody& body);
void On_SCENE_MSGID_ENHANCE_SET_RSP(const NetMsgBody& body);
void On_SCENE_MSGID_ENHANCE_SET_ELEMENT_RSP(const NetMsgBody& body);
void On_SCENE_MSGID_ENHANCE_GLYPH_RSP(const NetMsgBody& body);
void On_SCENE_MSGID_ENHANCE_GOD_UPGRADE_RSP(const NetMsgBody& body);
void On_SCENE_MSGID_ENHANCE_GOD_REPLACE_RSP(const NetMsgBody& body);

// Binds the nine answers and installs the workshops' error texts.
void BindEnhanceHandlers(NetSystem& net);
