// The mall side of the world in least form: the goods manager of the system list and the mall
// report, whose steps name themselves in the call-order trace.
#pragma once
#include <string>

#include "GameSource/ZQGameLib/session/AxGameSystem.h"

class AxSKGMGoodsMgr : public AxGameSystem {};
AxSKGMGoodsMgr* GetSKGMGoodsMgr();

class AxMallRkasReporter {
public:
  void Reset();
  void Flush();

private:
  std::string m_text;
};
AxMallRkasReporter* GetMallRkasReporter();
