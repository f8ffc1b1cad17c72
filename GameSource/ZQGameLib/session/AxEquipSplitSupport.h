// The equipment split workshop: the server's answer to a split (message 2067) tells the scripts
// how many pieces were split, plays its sound and reports the teaching action of splitting.
#pragma once
#include <cstdint>

#include "engine/util/TSingleton.h"

typedef struct tagSCENE_ENHANCE_SPLIT_RSP SCENE_ENHANCE_SPLIT_RSP;  // zqproto.h

class AxEquipSplitSupport : public Singleton<AxEquipSplitSupport> {
public:
  static constexpr int32_t kSplitSound = 36, kNothingSplitSound = 37;
  // The quest teaching action a split reports (with key -1: the objective's whole count).
  static constexpr int32_t kSplitTeachAction = 3;

  static AxEquipSplitSupport& Instance() { return Get(); }

  // "EquipSplitFinish"(split count); then a split plays sound 36 and reports the teaching action,
  // none plays sound 37. A null answer is ignored. The answer's error text is its handler's.
  void OnSplitRsp(const SCENE_ENHANCE_SPLIT_RSP* rsp);

private:
  friend class Singleton<AxEquipSplitSupport>;
  AxEquipSplitSupport() = default;
};
