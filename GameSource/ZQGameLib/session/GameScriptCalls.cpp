/*
 * Wraps calls to named script functions, each through its own GeLuaCall, and looks up the local
 * player's map index. The one value kept here is the login account, which is also passed to the
 * script module.
 */
#include "GameSource/ZQGameLib/session/GameScriptCalls.h"

#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeScriptModule.h"

namespace {
uint32_t g_loginAccount = 0;
}  // namespace

// The caller's array must have room for count strings; a count of zero or less leaves it
// untouched. A null def stands for empty text.
void AskScriptStrings(std::string* entries, const char* function, int32_t count, const char* def) {
  if (!entries || !function) return;
  for (int32_t i = 0; i < count; ++i) {
    std::string answer = GeLuaCall(function).ReturnStringOfInt2(i);
    entries[i] = answer.empty() ? std::string(def ? def : "") : std::move(answer);
  }
}

std::string CallLuaMacroText(const char* key, int32_t value) { return GeLuaCall("macro").ReturnStringOfStringInt(key, value); }

std::string CallLuaMacroText2(const char* key, const char* key2) {
  return GeLuaCall("macro").ReturnStringOfStringString(key, key2);
}

int32_t CallLuaMacro(const char* key, const char* key2) { return GeLuaCall("macro").ReturnIntOfStringString(key, key2); }

// Null is passed on as empty text, so the script function is called either way.
void AddChatInputText(const char* text) { GeLuaCall("AxChat_AddContentToInputBox").CallString(text ? text : ""); }

int32_t AxCurMapIndex() {
  const GeBaseInfoData* info = FindBaseInfoData(GetMainPlayerId());
  return info ? static_cast<int32_t>(info->GetMapIndex()) : 0;
}

void FireClosePathFindingForm() { GeLuaCall("FireEvent").CallString("ClosePathFindingForm"); }

// The account is kept even when no script module exists; in that case the module is not told by
// this call.
void SetLoginAccount(uint32_t account) {
  g_loginAccount = account;
  if (GeScriptModuleLuaImpl* scripts = GeScriptModuleLuaImpl::Peek()) scripts->SetAccount(account);
}

uint32_t GetLoginAccount() { return g_loginAccount; }
