// The records scripts hand to the AI actions of characters: the action's kind and its settings
// (follow a target, live for a time, walk or slide to a point, play a cinematic, turn, scale,
// cast). Each record's own constructor gives it its kind.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/GeTypes.h"

enum AIType : int32_t {
  AI_ACTION_NONE = 0,
  AI_ACTION_FOLLOWTARGET = 1,
  AI_ACTION_LIVE_TIME = 2,
  AI_ACTION_MOVE = 3,
  AI_ACTION_CMT = 4,
  AI_ACTION_POS = 5,
  AI_ACTION_DIR = 6,
  AI_ACTION_SCALE = 7,
  AI_ACTION_SPELL = 8,
  AI_COUNT = 9
};
// How an action finds a character: any character, or a client-only one; others find nothing.
enum AIOwnerType : int32_t { AI_Owner_Man = 0, AI_Owner_ClientMan = 2, AI_Owner_Count = 3 };
// What a turn aims at: its point, or its target character.
enum DirType : int32_t { Dir_Pos = 0, Dir_Target = 1 };
enum AIControlType : int32_t { AI_ACTION_CONTROL_POS = 0, AI_ACTION_CONTROL_OTHER = 1, AI_CONTROL_COUNT = 2 };

struct AIData {
  AIData() = default;
  explicit AIData(int32_t type) : m_kType(type) {}
  virtual ~AIData() = default;
  int32_t m_kType = AI_ACTION_NONE;
};

struct AIDataTarget : AIData {
  explicit AIDataTarget(int32_t type = AI_ACTION_NONE) : AIData(type) {}
  AIDataTarget(int32_t type, uint64_t target, AIOwnerType owner)
      : AIData(type), m_ullTargetID(target), m_kTargetType(owner) {}
  uint64_t m_ullTargetID = 0;
  int32_t m_kTargetType = AI_Owner_Man;
};

struct AIFollowTargetData : AIDataTarget {
  AIFollowTargetData() : AIDataTarget(AI_ACTION_FOLLOWTARGET) {}
  // The speeds come minimum first, though the fields hold the maximum first.
  AIFollowTargetData(float minDistance, float maxDistance, float minSpeed, float maxSpeed, float rotateSpeed,
                     uint64_t target, AIOwnerType owner)
      : AIDataTarget(AI_ACTION_FOLLOWTARGET), m_fMinDistance(minDistance), m_fMaxDistance(maxDistance),
        m_fMaxPosSpeed(maxSpeed), m_fMinPosSpeed(minSpeed), m_fRotateSpeed(rotateSpeed) {
    m_ullTargetID = target;
    m_kTargetType = owner;
  }
  float m_fMinDistance = 0.0f;
  float m_fMaxDistance = 0.0f;
  float m_fMaxPosSpeed = 0.0f;
  float m_fMinPosSpeed = 0.0f;
  float m_fRotateSpeed = 0.0f;  // carried, read by no action
};

struct AILiveData : AIData {
  AILiveData() : AIData(AI_ACTION_LIVE_TIME) {}
  float m_fLive = 0.0f;
};

struct AIMoveData : AIData {
  AIMoveData() : AIData(AI_ACTION_MOVE) {}
  AIMoveData(const GePoint3& pos, float speed, bool frequencyChange, int32_t moveAnimation, int32_t idleAnimation)
      : AIData(AI_ACTION_MOVE), m_kPos(pos), m_fSpeed(speed), m_iMoveAnimation(moveAnimation),
        m_iIdleAnimation(idleAnimation), m_bAnimationFreChange(frequencyChange) {}
  GePoint3 m_kPos{0.0f, 0.0f, 0.0f};
  float m_fSpeed = 0.0f;
  int32_t m_iMoveAnimation = 300;
  int32_t m_iIdleAnimation = 100;
  bool m_bAnimationFreChange = true;
};

// A slide's record: the walk's five fields of its own (its animation ids go unused).
struct AIPosData : AIData {
  AIPosData() : AIData(AI_ACTION_POS) {}
  AIPosData(const GePoint3& pos, float speed, bool frequencyChange, int32_t moveAnimation, int32_t idleAnimation)
      : AIData(AI_ACTION_POS), m_kPos(pos), m_fSpeed(speed), m_iMoveAnimation(moveAnimation),
        m_iIdleAnimation(idleAnimation), m_bAnimationFreChange(frequencyChange) {}
  GePoint3 m_kPos{0.0f, 0.0f, 0.0f};
  float m_fSpeed = 0.0f;
  int32_t m_iMoveAnimation = 300;
  int32_t m_iIdleAnimation = 100;
  bool m_bAnimationFreChange = true;
};

struct AICMTData : AIData {
  AICMTData() : AIData(AI_ACTION_CMT) {}
  // A null name is taken as empty.
  AICMTData(float start, float end, const char* name)
      : AIData(AI_ACTION_CMT), m_fStartTime(start), m_fEndTime(end), m_sCMTName(name ? name : "") {}
  float m_fStartTime = 0.0f;
  float m_fEndTime = 0.0f;
  std::string m_sCMTName;
};

// A turn's record; its own m_kType is the DirType (the action's kind is AIData::m_kType).
struct AIDirData : AIDataTarget {
  AIDirData() : AIDataTarget(AI_ACTION_DIR) {}
  AIDirData(const GePoint3& pos, uint64_t target, AIOwnerType owner, float angleOffset, DirType direction)
      : AIDataTarget(AI_ACTION_DIR), m_kPos(pos), m_kType(direction), m_fAngleOffset(angleOffset) {
    m_ullTargetID = target;
    m_kTargetType = owner;
  }
  GePoint3 m_kPos{0.0f, 0.0f, 0.0f};
  int32_t m_kType = Dir_Pos;
  float m_fAngleOffset = 0.0f;  // degrees
};

struct AIScaleData : AIData {
  AIScaleData() : AIData(AI_ACTION_SCALE) {}
  float m_fDuration = 0.0f;
  float m_fScale = 1.0f;
};

// Carried for scripts; no action is made of it. The targets are 64-bit ids.
struct AISpellData : AIDataTarget {
  AISpellData() : AIDataTarget(AI_ACTION_SPELL) {}
  AISpellData(uint32_t spellId, uint64_t target, AIOwnerType owner, std::vector<uint64_t> targets)
      : AIDataTarget(AI_ACTION_SPELL), m_uiSpellId(spellId), m_kTargetVec(std::move(targets)) {
    m_ullTargetID = target;
    m_kTargetType = owner;
  }
  uint32_t m_uiSpellId = 0;
  std::vector<uint64_t> m_kTargetVec;
};
