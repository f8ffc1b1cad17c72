#include "GameSource/ZQGameLib/session/GameScriptCalls.h"

#include "GameSource/ZQGameLib/panels/ZQChatLinks.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeScriptModule.h"

namespace {
uint32_t g_loginAccount = 0;
}  // namespace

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

void AddChatInputText(const char* text) { GeLuaCall("AxChat_AddContentToInputBox").CallString(text ? text : ""); }

void AddPositionLinkToChatInput(int32_t mapId, float x, float y) {
  const std::string link = BuildPositionLinkText(mapId, x, y, 0);
  if (!link.empty()) AddChatInputText(link.c_str());
}

void FireClosePathFindingForm() { GeLuaCall("FireEvent").CallString("ClosePathFindingForm"); }

void SetLoginAccount(uint32_t account) {
  g_loginAccount = account;
  if (GeScriptModuleLuaImpl* scripts = GeScriptModuleLuaImpl::Peek()) scripts->SetAccount(account);
}

uint32_t GetLoginAccount() { return g_loginAccount; }
