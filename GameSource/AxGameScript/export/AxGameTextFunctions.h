// The script functions over the game texts of table 114 and the hints, the interface string
// table, the notice boards, the broadcasts and the bubbles over units. Placeholder arguments for
// the game texts are kept in a process-wide store of 10 texts of at most 511 bytes, filled by
// LuaAxAddShowGameInfoVar and kept after use until LuaAxClearShowGameInfoVar. Texts are never
// formats. The getters' texts live until the same function runs again. Main thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"

// ---- the argument store
inline constexpr int32_t kGameInfoVarCount = 10;
inline constexpr size_t kGameInfoVarBytes = 512;
// False for null, a full store or a text of 512 bytes or more.
bool LuaAxAddShowGameInfoVar(const char* text);
void LuaAxClearShowGameInfoVar();
int32_t GetShowGameInfoVarCount();

// ---- game texts by (category, code) or (category, key); with a count, the first count stored
// arguments fill "[var1]".. (a count above the stored ones, or below 0: nothing, or nil)
void LuaAxShowGameInfo(int32_t category, int32_t code);
void LuaAxShowGameInfo(int32_t category, int32_t code, int32_t count);
void LuaAxShowGameInfo(int32_t category, const char* key);
void LuaAxShowGameInfo(int32_t category, const char* key, int32_t count);
const char* LuaAxGetGameInfo(int32_t category, int32_t code);
const char* LuaAxGetGameInfo(int32_t category, int32_t code, int32_t count);
const char* LuaAxGetGameInfo(int32_t category, const char* key);
const char* LuaAxGetGameInfo(int32_t category, const char* key, int32_t count);

// ---- hints: the record's system is the game text's category, its texts the arguments
class AxHintArgs {
public:
  // Null adds an empty text.
  void AddArg(const char* text) { m_args.emplace_back(text ? text : ""); }
  void SetSystem(int32_t system) { m_system = system; }
  int32_t GetSystem() const { return m_system; }
  const std::vector<std::string>& GetArgs() const { return m_args; }

private:
  std::vector<std::string> m_args;
  int32_t m_system = -1;  // any system
};
void AxShowHintById(int32_t id, const AxHintArgs& args);
void AxShowHintByKey(const char* key, const AxHintArgs& args);
std::string AxGetHintById(int32_t id, const AxHintArgs& args);
std::string AxGetHintByKey(const char* key, const AxHintArgs& args);

// The interface string table's entry; "(null)" outside it.
const char* AxGetString(int32_t index);

// ---- notices, broadcasts, bubbles
void AxAddSystemBroadcst(const char* text, float x, float y, int32_t kind = 0);
void AxAddSystemNotifyInfo(const char* text, int32_t kind);
void AxShowServerBroadcast(const std::string& text);
void AxShowGameBroadcast(const std::string& text);
// "AxAddBubble"("System_Notify", 0, 0, text, -1) while the main layer exists.
void AxPopGameNotifyBubble(const char* text);
// A bubble over the unit for 5 seconds (the unit's bubble replaced); nothing for null or unit 0.
void AxAddBubble(const char* text, AxIdType unit, const char* speaker = "");
void ModifyEffectBroadcastText(uint32_t window, const std::string& style, const std::string& text);
