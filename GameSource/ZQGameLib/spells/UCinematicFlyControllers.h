// The flights that carry spell missiles, chain hops and souls: homing with side swings, fans and
// lobs, hopping between targets, rising on Bezier curves, soul rises and soul followers, flights
// along a line model and along a keyframed marker node. Random draws use the platform's rand.
#pragma once
#include <cstdint>
#include <vector>

#include "GameSource/ZQGameLib/spells/UCinematicController.h"
#include "base/GeTypes.h"

struct FlyParams;
class NiAVObject;
class NiInterpolator;
class NiObject;
class UCinematicDataInstance;

// A homing flight or a curve flight toward a unit or a point. Counted.
class UCinematicFlyTrackController : public UCinematicController {
public:
  // params is not owned and may be null.
  explicit UCinematicFlyTrackController(const FlyParams* params) : m_params(params) {}

  // A fresh, unstarted controller of the same class on the same params.
  virtual UCinematicFlyTrackController* Clone() const = 0;
  // Only the multi-target flight keeps further targets.
  virtual void AddTarget(uint64_t id) {}
  virtual void Start(int32_t index) {}
  virtual void SetParams(uint64_t target, uint64_t source, const GePoint3& fallbackTarget, const GePoint3& start);
  virtual void SetUserValue(int32_t value) { m_userValue = value; }
  // Aim point minus the instance's position (zero without an instance).
  virtual void GetAimDirection(GePoint3& out);
  // Finished, instance stopped, OnEnd with the target and the user value.
  virtual void Arrive();

  // The aim point becomes the target's position (with the height offset) or the fallback.
  void UpdateAim();
  // Turns the instance so that its third axis points from the aim point to the instance.
  void FaceAim();

  void SetStartTime(float time) { m_startTime = time; }
  float GetStartTime() const { return m_startTime; }
  const GePoint3& GetAimPoint() const { return m_aimPoint; }
  uint64_t GetTarget() const { return m_target; }
  float GetSpeed() const { return m_speed; }
  const FlyParams* GetParams() const { return m_params; }

protected:
  // The instance's moved point; zero without an instance.
  GePoint3 InstancePosition() const;
  void MoveInstance(const GePoint3& to);
  void StopInstance();
  float HeightOffset() const;
  // The low four bits of the fly kind (0 without params).
  uint32_t Kind() const;
  // An event with the empty text.
  static ControllerEvent Event(const uint64_t* target, const uint64_t* second, UCinematicDataInstance* instance,
                               int32_t value);
  // OnEnd (end) or OnStart of the callback, when there is one.
  void Tell(bool end, const ControllerEvent& event);
  // OnStart with the target and a copy of the instance's caster.
  void TellFlightStart();
  // The time since the last update; 0 on the first update, which tells the flight's start.
  float StepTime(float time);

  const FlyParams* m_params;
  uint64_t m_target = 0;
  uint64_t m_source = 0;
  GePoint3 m_fallbackTarget;
  GePoint3 m_aimPoint;
  GePoint3 m_startPosition;
  int32_t m_userValue = 0;
  float m_lastUpdateTime = 0.0f;
  float m_startTime = 0.0f;
  float m_speed = 0.0f;
};

// Homing at constant speed toward the moving target, aimed beside it by an offset that swings
// to a side (kinds 1 and 2), fans out (3) or lobs upward (4) and decays or drifts.
class UCinematicFlyTrackFollowTargetController : public UCinematicFlyTrackController {
public:
  using UCinematicFlyTrackController::UCinematicFlyTrackController;
  UCinematicFlyTrackController* Clone() const override;
  // Needs params and an instance.
  void Start(int32_t index) override;
  void Update(float time) override;

  const GePoint3& GetAimOffset() const { return m_offset; }
  const GePoint3& GetOffsetChange() const { return m_change; }
  bool GetDecayMode() const { return m_decay; }

protected:
  GePoint3 m_offset;  // V
  GePoint3 m_change;  // A, per second
  bool m_decay = false;
  int32_t m_index = 0;
};

// The homing flight hopping on to each pending target after each arrival.
class UCinematicMultiTargetController : public UCinematicFlyTrackFollowTargetController {
public:
  using UCinematicFlyTrackFollowTargetController::UCinematicFlyTrackFollowTargetController;
  UCinematicFlyTrackController* Clone() const override;
  // Appended unless already pending.
  void AddTarget(uint64_t id) override;
  // OnEnd for the reached target, then a hop to the first pending one (OnStart with the previous
  // target) or the end of the flight.
  void Arrive() override;

  const std::vector<uint64_t>& GetPending() const { return m_pending; }

private:
  std::vector<uint64_t> m_pending;
};

// A short random rise, then a quartic Bezier curve through random control points to the moving
// target, of a fixed duration.
class UCinematicBeizFlyController : public UCinematicFlyTrackController {
public:
  static constexpr float kSpellDuration = 1.2f;
  UCinematicBeizFlyController(const FlyParams* params, float duration)
      : UCinematicFlyTrackController(params), m_duration(duration) {}
  UCinematicFlyTrackController* Clone() const override;
  void Update(float time) override;
  // Three control points at a quarter, half and three quarters of the way, swung to a random side
  // by shrinking random amplitudes and lifted by up to 300.
  void BuildControlPoints();

  float GetDuration() const { return m_duration; }
  float GetRiseDuration() const { return m_riseDuration; }
  bool IsRising() const { return m_rising; }
  const GePoint3& GetControlPoint(int i) const { return i == 0 ? m_p1 : i == 1 ? m_p2 : m_p3; }

private:
  float m_duration;
  GePoint3 m_p1, m_p2, m_p3;
  float m_minAmplitude = 0.0f;
  float m_maxAmplitude = 0.0f;
  GePoint3 m_lastCurvePosition;
  bool m_rising = true;
  float m_riseSpeed = 10.0f;
  float m_riseStart = 0.0f;
  float m_riseDuration = 0.0f;
  bool m_riseEnabled = true;
  GePoint3 m_riseDirection{1.0f, 0.0f, 0.0f};
};

// A soul rising from a body in a random direction, then hovering; it does not stop its instance.
class UCinematicSoulFlyTrackController : public UCinematicFlyTrackController {
public:
  UCinematicSoulFlyTrackController(uint64_t target, const GePoint3& fallbackTarget, const GePoint3& origin,
                                   float riseBase, float riseRange, float totalTime, float horizontalSpeed,
                                   float holdTime);
  UCinematicFlyTrackController* Clone() const override;
  void Update(float time) override;

  float GetVerticalSpeed() const { return m_verticalSpeed; }
  float GetRiseTime() const { return m_riseTime; }

private:
  GePoint3 m_origin;
  float m_verticalSpeed = 0.0f;
  float m_riseTime = 0.0f;
  GePoint3 m_direction;
  float m_horizontalSpeed = 0.0f;
  float m_holdTime = 0.0f;
  // Kept for Clone.
  float m_riseBase = 0.0f, m_riseRange = 0.0f, m_totalTime = 0.0f;
};

// A soul flying into a unit on an eased cubic curve, lingering a moment after it arrives; a
// target that is gone stops it.
class UCinematicSoulFollowTargetController : public UCinematicFlyTrackController {
public:
  static constexpr float kLinger = 0.2f;
  UCinematicSoulFollowTargetController(uint64_t target, const GePoint3& fallbackTarget, const GePoint3& origin,
                                       float height, float radius, float time);
  UCinematicFlyTrackController* Clone() const override;
  virtual void SetRadius(float radius) { m_radius = radius; }
  virtual void SetHeight(float height) { m_height = height; }
  void SetObject(UCinematicDataInstance* instance) override;
  void Update(float time) override;
  // The control points between the origin and the target, or the end of the flight without one.
  void BuildCurve();

  float GetDuration() const { return m_duration; }
  const GePoint3& GetControlPoint(int i) const { return i == 0 ? m_p1 : m_p2; }

private:
  // Stops the instance and finishes when the target is gone; true then.
  bool LoseTargetIfGone();

  GePoint3 m_p0, m_p1, m_p2, m_p3;
  float m_radius;
  float m_duration;
  float m_height;
  float m_linger = kLinger;
  bool m_arrived = false;
  float m_time;  // kept for Clone
};

// A flight along a polyline read from a line model, stretched from the start to the target.
class UCinematicFlyLinePointController : public UCinematicFlyTrackController {
public:
  using UCinematicFlyTrackController::UCinematicFlyTrackController;
  UCinematicFlyTrackController* Clone() const override;
  // Reads the model and builds the path.
  void Start(int32_t index) override;
  void Update(float time) override;
  void GetAimDirection(GePoint3& out) override;
  // The vertices of every NiLines under the object, in child order.
  void CollectLineVertices(NiObject* object);
  // The path points and segment lengths; none for fewer than 3 vertices, coincident line ends or
  // a target straight above or below.
  void BuildPath();

  const std::vector<GePoint3>& GetVertices() const { return m_vertices; }
  const std::vector<GePoint3>& GetPath() const { return m_path; }
  const std::vector<float>& GetSegmentLengths() const { return m_lengths; }
  uint32_t GetCurrentSegment() const { return m_segment; }

private:
  uint32_t m_segment = 0;
  uint32_t m_segmentCount = 0;
  float m_scale = 1.0f;
  float m_travelled = 0.0f;
  std::vector<GePoint3> m_vertices;
  std::vector<GePoint3> m_path;
  std::vector<float> m_lengths;
};

// A flight along the keyframed path of a model's "Sphere01", scaled by 10 and turned to the
// caster's facing.
class UCinematicFlyTransformController : public UCinematicFlyTrackController {
public:
  using UCinematicFlyTrackController::UCinematicFlyTrackController;
  ~UCinematicFlyTransformController() override;
  UCinematicFlyTrackController* Clone() const override;
  void Start(int32_t index) override;
  void Update(float time) override;
  // OnEnd with the number, the source and the instance; the instance stops.
  void Arrive() override;
  // Keeps a copy of the first transform controller's interpolator of "Sphere01" under the root.
  void BindTransform(NiAVObject* root);

  bool IsBound() const;
  float GetDuration() const { return m_duration; }
  const GeMatrix3& GetFrame() const { return m_frame; }

private:
  NiPointer<NiInterpolator> m_interpolator;
  GePoint3 m_origin;
  GeMatrix3 m_frame;
  float m_duration = 0.0f;
};

// The controller that a spell's fly block chooses: kind 5 the Bezier flight (1.2 s), 6 the line
// flight, 7 the transform flight; other kinds the homing flight for target modes 0 and 3, else
// the multi-target flight. The homing flight without params.
UCinematicFlyTrackController* CreateFlyController(const FlyParams* params);

// The running instance of an id through the current manager; null for the all-ones id or
// without a manager.
UCinematicDataInstance* FindCinematicInstance(uint64_t id);

// The model of a fly block's ModelFile under the "Effect" folder, through the entity module's NIF
// effect, or its asset factory while that effect kind is not built; null for a name that leaves
// the folder or a model that cannot be loaded.
NiPointer<NiAVObject> LoadFlyModel(const char* modelFile);
