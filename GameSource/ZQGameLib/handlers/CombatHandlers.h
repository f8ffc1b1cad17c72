// Handlers of the combat stream: cool-downs (6161, 6171), xinfa results and levels (6191, 6201),
// buffs added and removed on the main player told to the quest triggers (6211, 6221), potion
// effects (6241), experience gains (2104), deaths (2069) and in-place revivals (2099), the revive
// options (2100), the level limit (2180), the double-experience query (2147), the weak
// protection (2176) and a game-master parameter (2310). Bodies come as (bytes, length); counts are
// clamped to the record and to the bytes present.
#pragma once
#include <cstdint>

class NetSystem;

void On_SYNC_ACTOR_ONE_CD(const void* body, int length);
void On_SYNC_ACTOR_CD(const void* body, int length);
void On_RSP_XINFA_LVLUP(const void* body, int length);
void On_SYNC_XINFA_INFO(const void* body, int length);
void On_SYNC_HLP_DATA(const void* body, int length);
void On_SCENE_MSGID_ACTOR_GAIN_EXP(const void* body, int length);
void On_SCENE_MSGID_BC_UNIT_DEAD(const void* body, int length);
void On_SCENE_MSGID_BC_ACTOR_ALIVE(const void* body, int length);
void On_SCENE_MSGID_REVIVE_INFO_SYNC(const void* body, int length);
void On_SCENE_MSGID_LEVEL_LIMIT_REACH_NOTIFY(const void* body, int length);
void On_SCENE_MSGID_QUERY_EXTRA_EXP_RSP(const void* body, int length);
void On_SCENE_MSGID_WEAK_PROTECT_ACTOR_SYNC(const void* body, int length);
void On_SCENE_MSGID_GM_SET_PARAM_SYNC(const void* body, int length);
// Player against player: the PK mode answer (2092) stores the mode or shows its refusal as a notice, then the
// head panel follows; the PK result (2093) and a kill (2165) go to the PVP system.
void On_SCENE_MSGID_PK_CHANGE_MODE_RSP(const void* body, int length);
void On_SCENE_MSGID_PK_RESULT(const void* body, int length);
void On_SCENE_MSGID_KILL(const void* body, int length);

// The attribute-change hints of an attribute update (2098): "AttrChangeHint"(kind, index,
// new - old) for each of the 63 values that differs from the main player's fight record.
void ShowAttrChangeHints(const void* body, int length);
// The hints, then the 63 values into the fight record; nothing without the record.
void StoreFightAttributes(const void* body, int length);
// A learned spell: with the spell table, the auto-cast holder's spell of the same group (above
// 0) is replaced and the spell goes to the shortcut bar when its row says so, else to the skill
// panel's list; without the table only the latter. Nothing without the skill panel.
void PlaceLearnedSpell(int32_t spellId);

// The skill panel's two operations and the auto-cast holder's spell, set by the game module
// (nothing while unset).
struct LearnedSpellSeam {
  bool (*hasPanel)() = nullptr;
  void (*dragToShortcut)(int32_t spellId, int32_t slot) = nullptr;
  void (*addLearned)(int32_t spellId, int32_t flags) = nullptr;
  int32_t (*autoSpell)() = nullptr;
  void (*setAutoSpell)(int32_t spellId) = nullptr;
};
void SetLearnedSpellSeam(const LearnedSpellSeam& seam);
// A newly learned spell offered to the skill panel's new-spell strip (by its learn record's flag).
void OfferLearnedSpellToNewObtainBar(int32_t spellId);

// The interface parts these handlers reach, installed by the game module (nothing while unset).
struct HandlerUiHooks {
  void (*resetRevivePanel)() = nullptr;
  // Stores the drawable and frozen times in the double-experience panel and shows it; false
  // without the panel.
  bool (*showDoubleExp)(int32_t leftDrawTime, int32_t frozenTime) = nullptr;
  void (*setIntonateText)(const char* text) = nullptr;
  void (*showGameBroadcast)(const char* text) = nullptr;
  void (*addChatText)(const char* text, int channel) = nullptr;
};
void SetHandlerUiHooks(const HandlerUiHooks& hooks);
const HandlerUiHooks& GetHandlerUiHooks();

// Binds the handlers above in the in-game table.
void BindCombatHandlers(NetSystem& net);
