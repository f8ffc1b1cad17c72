// The session's game systems of a stay in the world, in least form where later work fills them:
// camera, idle monitor, debug overlay, the plain object system, the GM data source, general
// states, pinyin search and the chat system.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/session/AxGameSystem.h"

class AxGameCamera : public AxGameSystem {};
class AxHangupMonitor : public AxGameSystem {};
class AxScreenInfoSystem : public AxGameSystem {};
// A system that keeps every default of the base.
class AxObjectSystem : public AxGameSystem {};
class ZQGmDSManager : public AxGameSystem {};

// General states by id; the live instance is reachable while it exists.
class AxGeneralStateSystem : public AxGameSystem {
public:
  AxGeneralStateSystem();
  ~AxGeneralStateSystem() override;
  static AxGeneralStateSystem* GetInstance();

private:
  std::map<int32_t, int32_t> m_states;
};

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
