// The place the local player is guided to and the arrow that points there: a unit or a point
// set by the scripts (NormalSceneTarget), or the merchant-guild quest's target (COCQuestTarget).
// A target also holds the marker effect the scripts put on its unit, detached with the target.
#pragma once
#include <cstdint>
#include <string>

#include "base/GeTypes.h"
#include "engine/entity/GeEntity.h"


class SceneTarget {
public:
  // The target id of a target at a point.
  static constexpr uint64_t kPointTargetId = ~uint64_t(0);

  SceneTarget(uint64_t targetId, const std::string& arrowModel);
  SceneTarget(const SceneTarget&) = delete;
  SceneTarget& operator=(const SceneTarget&) = delete;
  // The marker leaves the target unit's actor when the unit is still there; it is released.
  virtual ~SceneTarget();
  // Where the arrow points; false when the target has no place now.
  virtual bool GetPosition(GePoint3& out) = 0;
  // The scripts are told of the new target.
  virtual void Announce() = 0;
  // The arrow: a model effect of the arrow model path; null without the entity module.
  virtual bool CreateArrow(GeEntityPtr& out) const;

  uint64_t GetTargetId() const { return m_targetId; }
  const std::string& GetArrowModel() const { return m_arrowModel; }
  void SetMarker(GeEffect* effect);
  GeEffect* GetMarker() const { return m_marker.Get(); }

private:
  uint64_t m_targetId;
  std::string m_arrowModel;
  GeEntityPtr m_marker;
};

class NormalSceneTarget : public SceneTarget {
public:
  NormalSceneTarget(uint64_t targetId, const GePoint3& position, const std::string& arrowModel);
  // The unit while it is there and visible (remembered), else its last seen place; always at the
  // local player's height. False without the local player.
  bool GetPosition(GePoint3& out) override;
  // "SceneTargetSet" with the target id.
  void Announce() override;
  const GePoint3& GetLastPosition() const { return m_last; }

private:
  GePoint3 m_last;
};

class COCQuestTarget : public SceneTarget {
public:
  static constexpr char kArrowModel[] = "Arrow_FX_01(root).nif";
  explicit COCQuestTarget(uint64_t targetId) : SceneTarget(targetId, kArrowModel) {}
  // The quest instance manager's task target at the local player's height; false without the
  // player, the manager, a target id or a target place.
  bool GetPosition(GePoint3& out) override;
  // "COCAttachArrow" with the target id.
  void Announce() override;
};
