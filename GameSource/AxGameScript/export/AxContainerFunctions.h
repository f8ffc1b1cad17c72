// The script functions over item slots: goods, equipment, spells and buffs shown in a container
// window, its number, slot index, state flags, colour, cool-down and tooltip. Windows by handle;
// a missing window, one that is not a container, or a missing item manager, table or row makes
// the call do nothing (false, 0). AxSetContainerSelect, AxContainerSetState, AxClearContainerNum
// and AxSetGoodsButtonState are the widgets' own (GeContainer.h, GeGoodsButton.h).
#pragma once
#include <cstdint>

// Goods ids that mark what a container shows.
constexpr uint64_t kAxContainerNullItemId = 0xFFFFFFFFull;  // (-1, 0): the empty-slot picture
constexpr uint64_t kAxContainerTableGoodsId = 100;          // shown from a table id
constexpr uint64_t kAxContainerBuffId = static_cast<uint64_t>(int64_t{-9999});

// The bag item of the client id; tips kinds outside 1..14 build kind 1.
void AxContainerSetItem(uint32_t window, uint32_t item);
void AxContainerSetItemEx(uint32_t window, uint32_t item, int32_t tipsKind);
void AxContainerSetItemById(uint32_t window, int32_t goodsId);
void AxContainerSetEquipById(uint32_t window, int32_t equipId);
void AxContainerSetBuff(uint32_t window, int32_t buffId);
// The tooltip is what "AxCreateSpellTips"(id, not flag) returns; an empty answer keeps the old one.
void AxContainerSetSpell(uint32_t window, int32_t spellId, bool flag = false);
void AxContainerClear(uint32_t window);
// Both texts required.
void AxContainerSetNullItem(uint32_t window, const char* icon, const char* tooltip);
bool AxIsContainerNullItem(uint32_t window);
// The bag position of the bag item the container shows; 0 without item manager or item.
int32_t AxContainerGetBagId(uint32_t window);
void AxContainerSetNum(uint32_t window, int32_t count);
void AxSetContainerId(uint32_t window, int32_t id);
int32_t AxGetContainerId(uint32_t window);
void AxContainerSetColorByQuality(uint32_t window, int32_t quality);
void AxContainerSetBind(uint32_t window, bool on);
void AxSetContainerSelected(uint32_t window, bool on);
void AxClearGoodsButtonState(uint32_t window);
void AxSetItemRedState(uint32_t window, uint32_t item);
void AxSetItemQuestRequiredState(uint32_t window, uint32_t item);
// total > 0: the cool-down has run total - remaining of total seconds; else it runs remaining
// seconds from its start. Non-finite times count 0.
void AxContainerStartCD(uint32_t window, float remaining, float total);
