// The session's game systems of a stay in the world, in least form where later work fills them:
// the plain object system, pinyin search and the chat system; with the headers of the
// idle monitor, debug overlay, data sources and general states.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/session/AxGameCamera.h"
#include "GameSource/ZQGameLib/session/AxGameSystem.h"
#include "GameSource/ZQGameLib/session/AxGeneralStateSystem.h"
#include "GameSource/ZQGameLib/session/AxHeartBeatSystem.h"
#include "GameSource/ZQGameLib/session/AxScreenInfoSystem.h"
#include "GameSource/ZQGameLib/session/ZQDataSources.h"

// A system that keeps every default of the base.
class AxObjectSystem : public AxGameSystem {};

// The pinyin index of names; the live instance is reachable while it exists.
class AxPinyiSearchSystem : public AxGameSystem {
public:
  AxPinyiSearchSystem();
  ~AxPinyiSearchSystem() override;
  static AxPinyiSearchSystem* GetInstance();

private:
  std::vector<std::string> m_index;
};

class HWChatSystem : public AxGameSystem {};
HWChatSystem* GetHWChatSystem();
