#include "GameSource/ZQGameLib/session/AxWorldSystems.h"

namespace {
AxGeneralStateSystem* g_generalStates = nullptr;
AxPinyiSearchSystem* g_pinyinSearch = nullptr;
}  // namespace

AxGeneralStateSystem::AxGeneralStateSystem() { g_generalStates = this; }
AxGeneralStateSystem::~AxGeneralStateSystem() {
  m_states.clear();
  if (g_generalStates == this) g_generalStates = nullptr;
}
AxGeneralStateSystem* AxGeneralStateSystem::GetInstance() { return g_generalStates; }

AxPinyiSearchSystem::AxPinyiSearchSystem() { g_pinyinSearch = this; }
AxPinyiSearchSystem::~AxPinyiSearchSystem() {
  m_index.clear();
  if (g_pinyinSearch == this) g_pinyinSearch = nullptr;
}
AxPinyiSearchSystem* AxPinyiSearchSystem::GetInstance() { return g_pinyinSearch; }

HWChatSystem* GetHWChatSystem() {
  static HWChatSystem system;
  return &system;
}
