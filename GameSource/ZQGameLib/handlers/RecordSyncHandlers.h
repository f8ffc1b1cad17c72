// Handlers of the server messages that fill the per-entity records: the money synchronisation
// (2008; the combo-battle souls are ChatTradeHandlers' On_E_CBE_SYNC). Bodies come as (bytes, length).
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr uint16_t kComboBattleSyncMessage = 15862;  // E_CBE_SYNC
inline constexpr uint16_t kMoneySyncMessage = 2008;         // SCENE_MSGID_ACTOR_MONEY_SYNC

// Whether the client knows the character: the local player, or a character with a base record.
// Records the server fills for a character id are made only for known ids.
bool IsKnownCharacterId(uint64_t id);

// For reason 3 (money picked up) the dropped money of the related id, when it is still there, is no
// longer picked up automatically.
// The role's id, ten 64-bit amounts, the reason and the related id: for a known role
// (IsKnownCharacterId; others are refused, logged), the role's main-player record (created when
// missing) takes the amounts; when any changed, the mall's money view is
// refreshed ("AxMallSetMoneyInfo"), observable 7 is marked and "MoneyChange" fired. A body shorter
// than the reason is refused (logged).
void On_SCENE_MSGID_ACTOR_MONEY_SYNC(const uint8_t* body, size_t length);
// The same for the network dispatcher (table B).
void On_SCENE_MSGID_ACTOR_MONEY_SYNC_Msg(const void* body, int length);
