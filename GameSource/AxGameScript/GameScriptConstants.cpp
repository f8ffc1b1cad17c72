#include "GameSource/AxGameScript/GameScriptConstants.h"

#include <string>

#include "engine/scriptbind/ScriptBindModuleDecl.h"

void DeclareGameScriptConstants(ScriptBindModuleDecl& module) {
  for (const GameScriptConstant& c : kGameScriptConstants) module.Constant(std::string(c.name).c_str(), c.value);
}
