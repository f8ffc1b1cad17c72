/*
 * Resolves a character, object or item from the id a script passes, checks it, and hands the work
 * to the character, the battle totals, the instance manager or the item-use chain. Nothing is kept
 * here between calls, so each call looks its target up again. Item use has two entries: one asks
 * the soul-gem stage first, the other goes straight to the final step.
 */
#include "GameSource/AxGameScript/export/AxExportOverlay.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/items/AxLocalGoods.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/session/ItemUseChain.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/units/AxLogicObject.h"
#include "GameSource/ZQGameLib/units/Man.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "engine/modules/GeStringTableText.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace ax_overlay {

Man* FindMan(AxIdType id) { return FindManById(id.ToValue()); }

// Slots are passed on as int32_t, so anything above 2147483647 would turn negative in the cast and
// is refused beforehand.
bool ValidSlot(unsigned int slot) { return slot <= unsigned(std::numeric_limits<int32_t>::max()); }

}  // namespace ax_overlay

bool AxSetActorHeadIcon(AxIdType id, unsigned int slot, const char* image, const GePoint& offset, const GeSize& size) {
  if (!image || !ax_overlay::ValidSlot(slot)) return false;
  Man* man = ax_overlay::FindMan(id);
  return man && man->GetActor() && man->SetHeadIcon(int32_t(slot), image, offset, size);
}

void AxRemoveActorHeadIcon(AxIdType id, unsigned int slot) {
  Man* man = ax_overlay::FindMan(id);
  if (man && ax_overlay::ValidSlot(slot)) man->RemoveHeadIcon(int32_t(slot));
}

void AxClearActorHeadIcon(AxIdType id) {
  if (Man* man = ax_overlay::FindMan(id)) man->ClearHeadIcons();
}

void AxSetPlayerIcon(AxIdType id, const char* icon) {
  Man* man = icon ? ax_overlay::FindMan(id) : nullptr;
  if (man) man->SetPlayerIcon(icon);
}

int AxGetPlayerTotalHurt(AxIdType id) {
  const AxGameTotalSystem* totals = AxGameTotalSystem::GetInstance();
  // A saturated total reads as the largest int, never as a negative one.
  return totals ? int(std::min<uint32_t>(totals->GetPlayerTotalHurt(id.ToValue()), INT32_MAX)) : 0;
}

double AxGetPlayerDpsValue(AxIdType id) {
  const AxGameTotalSystem* totals = AxGameTotalSystem::GetInstance();
  return totals ? double(totals->GetDps(id.ToValue())) : 0.0;
}

int AxGetPlayerDistance(AxIdType id) {
  const Unit* player = GetMainPlayer();
  const Unit* other = player ? FindUnitById(id.ToValue()) : nullptr;
  // The other unit is only looked up when there is a main player, so this one test covers both
  // being missing.
  if (!other) return -1;
  const GePoint3 a = player->GetPosition();
  const GePoint3 b = other->GetPosition();
  // Widened to double before subtracting, so that squaring large float differences cannot overflow
  // to infinity.
  const double dx = double(b.x) - a.x, dy = double(b.y) - a.y, dz = double(b.z) - a.z;
  const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
  // Positions far off or not numbers give no distance.
  if (!(distance < double(std::numeric_limits<int>::max()))) return -1;
  return int(distance);
}

void AxPlaySoulEffect(client_id_type object, int npcClientId, float value) {
  AxObjectManager* objects = GetObjectManager();
  AxInstanceManager* instances = GetInstanceManager();
  if (!objects || !instances) return;
  const AxLogicObject* found = objects->Find(object);
  // The effect plays only while the current instance is an AxInstanceQSZ. The cast also gives null
  // when there is no current instance, so that case ends here too.
  if (!found || !dynamic_cast<AxInstanceQSZ*>(instances->GetCurrent())) return;
  instances->PlaySoulEffect(found->GetId(), npcClientId, value);
}

// Skips the soul-gem stage that AxUseItem asks first.
int32_t AxRequestUseItem(client_id_type handle) { return SendUseItem(handle); }

bool AxUseItem(client_id_type handle) {
  ZQItemManager* items = GetItemManager();
  const ZQItem* item = items ? items->FindItem(handle) : nullptr;
  if (!item) return false;
  ItemUseConfirmStageSKGMExp soulGem;
  std::string notice;
  // Refuse is asked only when the stage applies to the item; it also takes the notice string that
  // is shown next.
  if (soulGem.Applies(*item) && soulGem.Refuse(*item, notice)) {
    GetGameInterface().ShowScreenNotice(notice.c_str(), 3);
    return false;
  }
  // Folds the failure codes -1 and -2 into false; a script that must tell them apart needs
  // AxRequestUseItem.
  return SendUseItem(handle) == 0;
}
