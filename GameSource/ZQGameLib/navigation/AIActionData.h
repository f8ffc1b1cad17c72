// The AI actions a script hands to the automatic movement: move to a point, stand at a point,
// play a cinematic.
#pragma once
#include <cstdint>
#include <string>

#include "base/GeTypes.h"

enum AIActionType : int32_t { AI_ACTION_NONE = 0, AI_ACTION_MOVE = 3, AI_ACTION_CMT = 4, AI_ACTION_POS = 5 };

struct AIActionData {
  explicit AIActionData(AIActionType type) : m_eType(type) {}
  virtual ~AIActionData() = default;
  AIActionType m_eType;
};

struct AIMoveData : AIActionData {
  AIMoveData(const GePoint3& pos, float speed, bool frequencyChange, int32_t moveAnimation, int32_t idleAnimation)
      : AIMoveData(AI_ACTION_MOVE, pos, speed, frequencyChange, moveAnimation, idleAnimation) {}
  GePoint3 m_kPos;
  float m_fSpeed;
  bool m_bAnimationFreChange;
  int32_t m_iMoveAnimation;
  int32_t m_iIdleAnimation;

protected:
  AIMoveData(AIActionType type, const GePoint3& pos, float speed, bool frequencyChange, int32_t moveAnimation,
             int32_t idleAnimation)
      : AIActionData(type), m_kPos(pos), m_fSpeed(speed), m_bAnimationFreChange(frequencyChange),
        m_iMoveAnimation(moveAnimation), m_iIdleAnimation(idleAnimation) {}
};

struct AIPosData : AIMoveData {
  AIPosData(const GePoint3& pos, float speed, bool frequencyChange, int32_t moveAnimation, int32_t idleAnimation)
      : AIMoveData(AI_ACTION_POS, pos, speed, frequencyChange, moveAnimation, idleAnimation) {}
};

struct AICMTData : AIActionData {
  // A null name is taken as empty.
  AICMTData(float start, float end, const char* name)
      : AIActionData(AI_ACTION_CMT), m_fStartTime(start), m_fEndTime(end), m_sCMTName(name ? name : "") {}
  float m_fStartTime;
  float m_fEndTime;
  std::string m_sCMTName;
};
