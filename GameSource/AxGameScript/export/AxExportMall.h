// The scripts' mall, buff and notice-bubble functions: commodities and their prices, limits,
// purchases and presents; the display items of shop windows; the buff effects scripts put on
// characters and the buff queries; the clicks on the chat bar's notice bubbles.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/items/AxMallSystem.h"
#include "GameSource/ZQGameLib/tables/AxBuffData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"

// ---- the mall
// A copy of the commodity; an empty record before the list is there or for an unknown id.
AxMallCommodity AxGetMallSingleCommodity(int32_t commodityId);
// Display entries: each commodity without a group once, each group id above 0 once.
int32_t GetGroupedItemCount(const AxMallCommodityVec& list);
// -1 before the list is there, for an unknown commodity or another price type.
int32_t AxMallGetCurrentPrice(int32_t commodityId, int32_t priceType);
// Counter 1..4 (day, week, month, two months) of the limited-purchase entry; 0 otherwise.
int32_t AxMallGetBuyLimited(int32_t commodityId, int32_t itemTypeId, int32_t field);
// The money of the price kind over the unit price (kind 2: both amounts; kind 3: the second);
// 0 without the player's data or a divisor.
double AxMallBatchBuyMaxCount(client_id_type unused, double first, double second, int32_t kind);
// Sends the purchase; with report true the purchase is reported as well.
void AxMallBuyItem(int32_t commodityId, int32_t count, bool report);
// False for an id or count below 1, an unknown commodity or a name outside the friend list.
bool AxMallPresentGift(int32_t commodityId, int32_t count, const char* friendName);
// Takes the display item out of the item manager (reason 2).
void AxDelMallItem(client_id_type item);
// The item's shop extra text, when it exists and has a shop part.
void AxSetShopItemExtraInfo(client_id_type item, const char* text);
// Shows the item in the container window (its id and icon) with its kind-10 tooltip.
void AxSetContainerInfo(uint32_t window, client_id_type item, int32_t unused);

// ---- buffs
// REQ_BUFF_REMOVE (6082) for the buff; the request names no character.
void RemovePlayerBuff(uint32_t buffId, AxIdType unused);
// Players only: the look of the equipment on the character's current look, scale 1.5.
void AxGameBuff_ChangeEquip(AxIdType character, int32_t equipId);
// Players only: the look of the worn equipment again, scale 1.0.
void AxGameBuff_RestoreEquip(AxIdType character);
void AxGameBuff_SetHorse(AxIdType character, int32_t mountId, bool effect);
// Adds the changes to the character's hit points and mana, each kept within 0..its maximum.
void AxGameBuffSetHpMp(AxIdType character, int32_t hpChange, int32_t mpChange);
int32_t GetPlayerBuffCount(AxIdType character);
// A copy of entry index (at most 128); the shared empty entry otherwise.
AxBuffInfo GetPlayerBuffAt(AxIdType character, int32_t index);
// The client id of a spell, buff or trap id (spell table, buff table, trap table, else the id);
// 0 outside the world.
uint32_t GetSpellClientID(uint32_t spellId);

// ---- notice bubbles
// The team requests' bubble (main-layer panel 18).
void AxUseBubbleByTeam(int32_t number, int32_t kind);
// The capitol notice of that number (-1: the first).
void AxUseBubbleByCapitol(int32_t number, int32_t unused);
// "AxChat_OnSysNotifyBubbleClick".
void AxUseBubbleBySystemNotify(int32_t unused1, int32_t unused2);
