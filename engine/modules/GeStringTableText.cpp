#include "engine/modules/GeStringTableText.h"

#include "engine/modules/GeScriptModule.h"
#include "engine/modules/PendingModules.h"
#include "lua.h"

namespace {
constexpr const char* kLookupFunction = "GetStringTableString";
constexpr size_t kFormatBufferSize = 4096;
}  // namespace

std::string GetStringTableText(const char* key) {
  GeScriptModuleLuaImpl* module = GeScriptModuleLuaImpl::Peek();
  lua_State* L = module ? module->GetLuaState() : nullptr;
  if (!L) return std::string();
  GeLuaArg arg;
  arg.text = key ? key : "";
  std::string error;
  GeLuaResult result;
  const GeLuaCallStatus status = CallLuaGlobalProtected(L, kLookupFunction, &arg, 1, &error, &result);
  if (status == GeLuaCallStatus::Failed) ReportLuaCallError(kLookupFunction, error.c_str());
  if (status != GeLuaCallStatus::Done) return std::string();
  if (result.type == LUA_TSTRING) return result.text;
  if (result.type == LUA_TNIL) return "(null string)";
  return std::string();
}

std::string FormatStringTableTextArgs(const char* key, const GeFormatArg* args, size_t count) {
  const std::string format = GetStringTableText(key);
  char buffer[kFormatBufferSize];
  GeFormatToBuffer(buffer, sizeof buffer, format, args, count);
  return std::string(buffer);
}
