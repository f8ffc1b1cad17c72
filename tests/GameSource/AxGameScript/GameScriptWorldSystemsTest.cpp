// The world systems' records as scripts receive them: a bottle to throw, an obtained drift bottle
// and a reply to one's own go to their event handlers as copies the handlers read through their
// methods.
#include <gtest/gtest.h>

#include <string>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/systems/AxGameDrifter.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeScriptModule.h"
#include "lua.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/MemoryFileSource.h"

namespace {

// Each handler stores what it read from its bottle in a global.
const char* const kDrifterBooter =
    "local handlers = {}\n"
    "function FireEvent(name, ...) if handlers[name] then handlers[name](...) end end\n"
    "handlers.GameDrifterThrowing = function(b)\n"
    "  Thrown = b and (swig_type(b) .. '|' .. b:GetType() .. '|' .. b:GetState()) or 'none' end\n"
    "handlers.GameDrifterReplying = function(b)\n"
    "  Seen = b and (b:GetThrower():GetName() .. '|' .. b:GetContent() .. '|' .. b:GetType()) or 'none' end\n"
    "handlers.GameDrifterConfirming = function(b)\n"
    "  Confirmed = b and (b:GetReplier():GetName() .. '|' .. b:GetContent()) or 'none' end\n";

std::string GlobalText(lua_State* L, const char* name) {
  lua_getglobal(L, name);
  const std::string text = lua_isstring(L, -1) ? lua_tostring(L, -1) : "(not a text)";
  lua_pop(L, 1);
  return text;
}

}  // namespace

TEST(GameScriptWorldSystems, DriftBottleEventsHandTheirBottlesToTheScripts) {
  StartEngineMemory();
  MemoryFileSource::Mounted()->Clear();
  MemoryFileSource::Mounted()->Put("GameBooter.lua", kDrifterBooter);
  ASSERT_TRUE(AxScriptsManager::StartInstance());
  lua_State* L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
  ASSERT_NE(L, nullptr);
  // A used bottle item hands the scripts a bottle to throw.
  AxGameDrifter::OnBottleUsed(AxIdType::FromValue(0x5014));
  EXPECT_EQ(GlobalText(L, "Thrown"), "GameThrowingDrifter *|0|0");
  GameReplyingDrifter bottle(1, 0x7001);
  bottle.SetContent("\xBA\xD3\xC9\xCF");
  bottle.SetThrower(GameDrifterOperator(AxIdType::FromValue(0x20001), "\xCD\xAC\xB0\xE9"));
  GeFireScriptEvent("GameDrifterReplying", GeLuaCopy<GameReplyingDrifter>{bottle, "class GameReplyingDrifter *"});
  EXPECT_EQ(GlobalText(L, "Seen"), "\xCD\xAC\xB0\xE9|\xBA\xD3\xC9\xCF|1");
  GameConfirmingDrifter reply(2);
  reply.SetContent("\xBA\xC3");
  reply.SetReplier(GameDrifterOperator(AxIdType::FromValue(0x20002), "\xCF\xC0\xBF\xCD"));
  GeFireScriptEvent("GameDrifterConfirming", GeLuaCopy<GameConfirmingDrifter>{reply, "class GameConfirmingDrifter *"});
  EXPECT_EQ(GlobalText(L, "Confirmed"), "\xCF\xC0\xBF\xCD|\xBA\xC3");
  GeScriptModuleLuaImpl::DestroyInstance();
}
