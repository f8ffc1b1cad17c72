// The session's game systems of a stay in the world: the pinyin search, the plain object system
// and the voice chat system (HWChatSystem.h); with the headers of the
// idle monitor, debug overlay, data sources and general states.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/AxGameSystem.h"
#include "GameSource/ZQGameLib/items/PinyinNameIndex.h"
#include "GameSource/ZQGameLib/session/AxGameCamera.h"
#include "GameSource/ZQGameLib/session/AxGeneralStateSystem.h"
#include "GameSource/ZQGameLib/session/AxHeartBeatSystem.h"
#include "GameSource/ZQGameLib/session/AxScreenInfoSystem.h"
#include "GameSource/ZQGameLib/session/HWChatSystem.h"
#include "GameSource/ZQGameLib/session/ZQDataSources.h"

// A system that keeps every default of the base.
class AxObjectSystem : public AxGameSystem {};

// The pinyin index of every goods name, filled on entering the world; the live instance is
// reachable while it exists.
class AxPinyiSearchSystem : public AxGameSystem {
public:
  AxPinyiSearchSystem();
  ~AxPinyiSearchSystem() override;
  static AxPinyiSearchSystem* GetInstance();

  // Fills the index afresh from the goods table.
  void OnEnterWorld() override;

  const PinyinNameIndex& GetIndex() const { return m_index; }

private:
  PinyinNameIndex m_index;
};

