// The quest functions of "GameScript": the quest the trace follows.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/quests/AxQuestTraceManager.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace {

// The newest traced quest, 0 while none is traced.
int AxGetTraceOnQuest() {
  const std::vector<AxQuestTraceManager::Entry>& entries = AxQuestTraceManager::Instance().GetEntries();
  return entries.empty() ? 0 : entries.front().questId;
}

}  // namespace

void DeclareGameScriptQuestBindings(ScriptBindModuleDecl& m) { m.Function<&AxGetTraceOnQuest>("AxGetTraceOnQuest()"); }
