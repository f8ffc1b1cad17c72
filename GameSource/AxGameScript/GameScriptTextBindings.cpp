// The text functions of "GameScript": bubbles over units, broadcasts and screen notices, the game
// texts of table 114 with their stored arguments, the interface strings, name checks and the
// conversion of link tags into rich-text mark-up.
#include <cstdint>
#include <string>

#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxGameTextFunctions.h"
#include "GameSource/AxGameScript/export/AxUtilityFunctions.h"
#include "base/GeTypes.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace {

// Exposes bubbles, broadcasts, game texts and link parsing to scripts. Where a function has
// several forms, a wrapper with a fixed parameter list stands for each, because the binder needs
// one distinct address per form; the shorter ones fill in the missing argument themselves. The
// declare function then groups these wrappers under a single script name and registers functions
// with one form directly. Texts come back either as a character pointer or as a string by value,
// depending on the function called.
void BubbleSpoken(const char* text, AxIdType unit, const char* speaker) { AxAddBubble(text, unit, speaker); }
void Bubble(const char* text, AxIdType unit) { AxAddBubble(text, unit, ""); }
void BroadcastKind(const char* text, float fade, float show, int32_t kind) { AxAddSystemBroadcst(text, fade, show, kind); }
// The short form is kind 0: a call with fade 1 and show 5 does the same as the long form with 1,
// 5, 0. Fade comes before show in both, and as both are floats a swap would go unnoticed.
void Broadcast(const char* text, float fade, float show) { AxAddSystemBroadcst(text, fade, show, 0); }

void ShowByCode(int32_t category, int32_t code) { LuaAxShowGameInfo(category, code); }
void ShowByCodeArgs(int32_t category, int32_t code, int32_t n) { LuaAxShowGameInfo(category, code, n); }
// The text is chosen here by a string key within the category, where the two wrappers above use a
// numeric code.
void ShowByKey(int32_t category, const char* key) { LuaAxShowGameInfo(category, key); }
void ShowByKeyArgs(int32_t category, const char* key, int32_t n) { LuaAxShowGameInfo(category, key, n); }
// Hands on the pointer it receives without copying or freeing the text, so ownership stays with
// the function that supplied it.
const char* GetByCode(int32_t category, int32_t code) { return LuaAxGetGameInfo(category, code); }
const char* GetByCodeArgs(int32_t category, int32_t code, int32_t n) { return LuaAxGetGameInfo(category, code, n); }
// Nil for a nil key.
const char* GetByKey(int32_t category, const char* key) { return key ? LuaAxGetGameInfo(category, key) : nullptr; }
const char* GetByKeyArgs(int32_t category, const char* key, int32_t n) { return LuaAxGetGameInfo(category, key, n); }

std::string TraceIndented(const char* text, bool indent) { return ParseTraceTextEx(text, indent); }
// Without the second argument the text is parsed with indent off, exactly as if the script had
// passed false.
std::string Trace(const char* text) { return ParseTraceTextEx(text, false); }

// The quest dialogs call it; accepting is the server's decision.
void AxAutoAcceptQuest() {}

}  // namespace

void DeclareGameScriptTextBindings(ScriptBindModuleDecl& m) {
  // Bubbles, broadcasts and notices.
  m.Overloads("AxAddBubble", {ScriptBindFn<&BubbleSpoken>("AxAddBubble(char const *,AxIdType,char const *)"),
                              ScriptBindFn<&Bubble>("AxAddBubble(char const *,AxIdType)")});
  m.Function<&AxPopGameNotifyBubble>("AxPopGameNotifyBubble(char const *)");
  m.Overloads("AxAddSystemBroadcst",
              {ScriptBindFn<&BroadcastKind>("AxAddSystemBroadcst(char const *,float,float,int)"),
               ScriptBindFn<&Broadcast>("AxAddSystemBroadcst(char const *,float,float)")});
  m.Function<&AxShowGameBroadcast>("AxShowGameBroadcast(std::string const &)");
  m.Function<&AxShowServerBroadcast>("AxShowServerBroadcast(std::string const &)");
  // AxAddSystemNotifyInfo: the panel bindings.

  // Game texts and the interface strings.
  m.Function<&LuaAxClearShowGameInfoVar>("LuaAxClearShowGameInfoVar()");
  // Adds one argument per call. The stored arguments live outside the show and get calls, so a
  // script has to add them before asking for the text that uses them.
  m.Function<&LuaAxAddShowGameInfoVar>("LuaAxAddShowGameInfoVar(char const *)");
  // Two of these forms take two arguments and two take three, so the count alone can't decide. The
  // type of the second argument does: a call with 3 and 12 means code 12 of category 3, while a
  // string in second place is a key.
  m.Overloads("LuaAxShowGameInfo", {ScriptBindFn<&ShowByCode>("LuaAxShowGameInfo(int const,int const)"),
                                    ScriptBindFn<&ShowByCodeArgs>("LuaAxShowGameInfo(int const,int const,int)"),
                                    ScriptBindFn<&ShowByKey>("LuaAxShowGameInfo(int const,char const *)"),
                                    ScriptBindFn<&ShowByKeyArgs>("LuaAxShowGameInfo(int const,char const *,int)")});
  m.Overloads("LuaAxGetGameInfo", {ScriptBindFn<&GetByCode>("LuaAxGetGameInfo(int const,int const)"),
                                   ScriptBindFn<&GetByCodeArgs>("LuaAxGetGameInfo(int const,int const,int)"),
                                   ScriptBindFn<&GetByKey>("LuaAxGetGameInfo(int const,char const *)"),
                                   ScriptBindFn<&GetByKeyArgs>("LuaAxGetGameInfo(int const,char const *,int)")});
  m.Function<&AxGetString>("AxGetString(int)");

  // Names and links.
  m.Function<&AxCheckNameValid>("AxCheckNameValid(char const *)");
  m.Function<&AxValidPlayerName>("AxValidPlayerName(char const *)");
  m.Function<&AxFormatPlayNameLink>("AxFormatPlayNameLink(char const *)");
  m.Function<&AxParseToLinkText>("AxParseToLinkText(char const *)");
  // A function of its own and not a short form of ParseTraceTextEx, whose one-argument form is
  // registered separately below.
  m.Function<&ParseTraceText>("ParseTraceText(char const *)");
  m.Overloads("ParseTraceTextEx", {ScriptBindFn<&TraceIndented>("ParseTraceTextEx(char const *,bool)"),
                                   ScriptBindFn<&Trace>("ParseTraceTextEx(char const *)")});

  // The quest dialogs' automatic acceptance.
  m.Function<&AxAutoAcceptQuest>("AxAutoAcceptQuest()");
}
