// A character's movement: the controller plans a route to a point, walks it at the character's
// speed facing the way, stops, halts and places on request; for the local player it also walks by
// the direction keys, tests the move permissions and holds the target tracker. The dash mover
// carries a character in a straight line for a spell and marks it held by a spell.
//
// The server decides where everyone stands: the local player reports its route in batches of at
// most 20 points and merges the server's corrections into its walk; other characters walk the
// routes the server broadcasts, compensated for latency, with scheduled speed changes and stops.
// The local player's route goes to the map panels, with the time left on it, and a clicked
// destination gets the ground mark.
#pragma once
#include <cstdint>
#include <vector>

#include "GameSource/ZQGameLib/navigation/CNaviPath.h"
#include "GameSource/ZQGameLib/navigation/TargetTracker.h"
#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/spells/USpellInstance.h"
#include "base/GeTypes.h"
#include "engine/util/Event.h"
#include "zqproto.h"

class Man;
class MiniMapRouteView;
class WorldMapRouteView;

// What the controller reaches of the game above its layer; unset entries answer "no" and do
// nothing (the may-move test and the camera heading have defaults of their own).
struct MoveControllerHooks {
  // The cast controller: its pending cast and queued action, the next action after the cast, and
  // its failure report (6 stunned, 7 rooted).
  void (*clearPendingCast)() = nullptr;
  void (*clearQueuedAction)() = nullptr;
  void (*queueAction)(TargetTracker* copy) = nullptr;
  void (*reportCastFailure)(int32_t code, const char* text) = nullptr;
  // The team system's follow state.
  bool (*isTeamFollowing)() = nullptr;
  // The interface manager's screen notice.
  void (*showScreenNotice)(const char* text, int32_t kind) = nullptr;
  // The main procedure's may-move test of the local player.
  bool (*mayMove)(Man* player) = nullptr;
  // The auto-attack option and the enemy test of the skill checker.
  bool (*isAutoAttackOn)() = nullptr;
  bool (*isEnemy)(uint64_t id) = nullptr;
  // The scene camera's heading in degrees; false without a camera.
  bool (*cameraHeading)(float& degrees) = nullptr;
  // The main layer's mini-map and world-map panels (null while absent) and the ground mark
  // placement of the main procedure.
  MiniMapRouteView* (*miniMap)() = nullptr;
  WorldMapRouteView* (*worldMap)() = nullptr;
  void (*placeRoadMark)(const GePoint3& point) = nullptr;
  // The system information reporter's position correction (from, to, the server's reason).
  void (*reportCorrection)(const GePoint3& from, const GePoint3& to, int32_t reason) = nullptr;
  // The NPC list panel resumes its pending NPC track.
  void (*resumeNpcTrack)() = nullptr;
  // The NPC list panel's route description: refreshed as the route is shown (a same-map one), and
  // refreshed (another map's) or hidden once the walk's route is cleared.
  void (*refreshLocalPath)() = nullptr;
  void (*refreshWorldPathOrHide)() = nullptr;
};
void SetMoveControllerHooks(const MoveControllerHooks& hooks);
const MoveControllerHooks& GetMoveControllerHooks();

class UnitMoveController {
public:
  static constexpr float kMinStep = 0.00001f;
  static constexpr float kIdleDelay = 0.1f;
  static constexpr float kGuardSeconds = 3.0f;
  static constexpr float kKeyHoldSeconds = 0.05f;
  static constexpr float kKeyRetrySeconds = 0.025f;
  static constexpr float kKeyReach = 147.056f;
  static constexpr int32_t kRevalidateTicks = 15;
  static constexpr int64_t kRevalidateSquared = 270400;  // 520 units
  static constexpr int32_t kMaxSendPoints = 20;
  static constexpr int32_t kWalkRounds = 10000;
  enum Key : int32_t { kKeyForward, kKeyBackward, kKeyLeft, kKeyRight };

  UnitMoveController();
  ~UnitMoveController();
  UnitMoveController(const UnitMoveController&) = delete;
  UnitMoveController& operator=(const UnitMoveController&) = delete;

  void SetOwner(Man* owner) { m_owner = owner; }
  Man* GetOwner() const { return m_owner; }

  // One frame; false without an owner or for a step of 0.00001 s or less (or not finite).
  bool Update(float seconds);
  bool MoveTo(const GePoint3& point);
  void StopMovement(bool sendStop);
  bool StopMove();
  bool Halt();
  int StopAt(int32_t x, int32_t y);
  void ClearMovePath();
  void SetSpeed(float speed);
  // 1 to 4 only.
  void SetMoveLayer(int32_t layer);
  void SetFacingLock(uint8_t lock);
  bool IsServerReturnMove() const { return m_serverReturnMove != 0; }
  // The route's goal; (-1, -1) on an empty route.
  void GetDestination(int32_t& x, int32_t& y) const;

  // ---- trackers (local player)
  int MoveByTracker(TargetTracker* tracker);
  void TrackToTarget(const SpellTargetDesc& target, uint8_t actionFlag, int32_t permissions);
  void EndTracking(bool onlyIfEndsWithPath);
  void DropTracker(bool onlyIfEndsWithPath);
  TargetTracker* CloneActiveTracker() const;
  TargetTracker* GetTracker() const { return m_tracker; }

  // Fires "MainPlayerMove".
  void FireMainPlayerMove();
  // The permission test of the bits 1 stunned, 2 rooted, 4 may-move, 8 team follow.
  bool CanMove(int32_t flags, bool report) const;
  // The local player's controller's test; false without a local player.
  static bool CanMainPlayerMove(int32_t flags, bool report);

  // Kind 0-3 (forward, backward, -90, +90); flag 0 presses the key, any other releases it.
  void SetMovingDirection(int32_t kind, int32_t flag);
  bool IsKeyHeld(int32_t kind) const { return kind >= 0 && kind < 4 && m_keys[kind] != 0; }
  bool IsKeyMoving() const { return m_keyMoving != 0; }
  bool IsKeyMoveRoute() const { return m_keyMoveRoute != 0; }
  // The key move target from the character's position and the camera heading.
  GePoint3 GetKeyMoveTarget() const;
  static GePoint GetKeyMoveDirection();

  // Called when the local player enters another cell: replans a route blocked within reach.
  void RevalidateRoute();

  // ---- state read by the character and the tests
  const CNaviPath& GetRoute() const { return m_route; }
  CNaviPath& GetRoute() { return m_route; }
  // Walks the route from its first waypoint.
  void StartFollowing();
  int32_t GetWaypointIndex() const { return m_waypoint; }
  float GetSpeed() const { return m_speed; }
  float GetIdleDelay() const { return m_idleDelay; }
  int32_t GetMoveLayer() const { return m_moveLayer; }
  int32_t GetPassMode() const { return m_passMode; }
  void SetPassMode(int32_t mode) { m_passMode = mode; }
  int32_t GetPermissionFlags() const { return m_permissions; }
  uint8_t GetFacingLock() const { return m_facingLock; }
  // The position hold guard: a byte and the guard timer.
  uint8_t GetHoldGuard() const { return m_holdGuard; }
  float GetHoldGuardTimer() const { return m_guardTimer; }
  void SetHoldGuard(uint8_t guard, float timer) { m_holdGuard = guard, m_guardTimer = timer; }
  void SetServerReturnMove(bool on);
  bool WasMovingOnRetarget() const { return m_wasMovingOnRetarget != 0; }
  Event<void(const GePoint3&)>& MoveFailed() { return m_moveFailed; }
  // Whether a route revalidation waits for the end of the update.
  bool IsRevalidationPending() const { return m_revalidatePending; }

  // ---- the route display (local player)
  static constexpr int32_t kMinDrawnPoints = 5;
  static constexpr float kRouteTimeSeconds = 1.0f;
  static constexpr float kLongRouteSeconds = 10.0f;
  // Sends the route to the map panels (drawn from five points on, unless hidden); a route shown
  // for a cursor tracker puts the ground mark at its goal.
  void ShowRoute(bool hidden);
  void ClearRouteDisplay();
  // The time left on the route, refreshed once a second while walking; 0 while standing.
  void UpdateRouteTime(float seconds);
  // The route's waypoints, then the portal points still to be planned (their cells' corners).
  void BuildRoutePoints(std::vector<GePoint>& points) const;
  bool IsLongRoute() const { return m_longRoute != 0; }

  // ---- the server exchange
  static constexpr int32_t kSendTicks = 20;
  static constexpr float kCoverReach = 300.0f;
  static constexpr int32_t kMaxRetries = 3;
  static constexpr int32_t kLatencySamples = 100;
  // The move request throttle: at most one request per 20 ticks, none while the sent path still
  // covers more than 300 units ahead; true when a request was sent or scheduled.
  bool RequestSendMove(int32_t first, uint32_t tick, bool withPosition, int32_t maxPoints);
  // Sends the route from first as one request of at most 20 points.
  void SendMovePath(int32_t first, uint32_t tick, bool withPosition, int32_t maxPoints);
  // Sends a stop at the character's position, once per move request.
  void SendStop() { SendStop(m_tick); }
  void SendStop(uint32_t tick);
  void ResyncFromSentPath();
  // Whether the sent path still reaches more than 300 units past the point walked since the send.
  bool SentPathCovers() const;
  void ReplanFrom(int32_t x, int32_t y);
  bool MergeCorrection(int32_t x, int32_t y);
  void ApplyServerPosition(int32_t x, int32_t y, int32_t reason);
  bool ApplyRemotePath(const tagSCENE_BC_MOVE& move, float elapsed);
  // The server's messages for this character.
  void OnStopMoveRsp(const tagSCENE_STOP_MOVE_RSP& rsp);
  void OnMoveSync(const tagSCENE_MOVE_SYNC& sync);
  void OnBcMove(const tagSCENE_BC_MOVE& move);
  void OnBcMoveSync(const tagSCENE_BC_MOVE_SYNC& sync);
  // Speed changes and stops only, timed at most 60 s ahead; at most 64 queued (the oldest dropped).
  void QueueMoveChange(const tagSCENE_BC_MOVE_CHANGE_ADVANCE& change);
  // A route of another character from the server at server tick (entering view, state syncs).
  void SetMovePathFromServer(const tagSCENE_BC_MOVE& move, uint32_t serverTick);
  void ClearMoveChanges();
  // The distance of this frame with the scheduled speed changes and stops of the queue; whether a
  // stop was reached.
  float StepMoveChanges(float seconds, bool& stopReached);
  void StepRemoteMoves(float seconds);
  // The server changed the character's speed.
  void OnSpeedChanged(float speed) { SetSpeed(speed); }
  // Set by the scripts: the local player's corrections bend its walk instead of placing it.
  void SetAcceptCorrections(bool on) { m_acceptCorrections = on ? 1 : 0; }
  bool GetAcceptCorrections() const { return m_acceptCorrections != 0; }
  // The flag a script stores with the route it gives ("AxSetUnitMovePath").
  void SetMovePathFlag(bool on) { m_movePathFlag = on ? 1 : 0; }
  bool GetMovePathFlag() const { return m_movePathFlag != 0; }
  uint64_t GetPathSequence() const { return m_pathSequence; }
  void SetPathSequence(uint64_t sequence) { m_pathSequence = sequence; }
  const CNaviPath& GetSentPath() const { return m_sentPath; }
  int32_t GetFirstSent() const { return m_firstSent; }
  int32_t GetEndSent() const { return m_endSent; }
  bool IsDelayedSendPending() const { return m_delayedSend != 0; }
  float GetDelayedSendTimer() const { return m_delayedTimer; }
  bool IsSpeedOverridden() const { return m_speedOverride; }
  int32_t GetRetryCount() const { return m_retries; }
  size_t GetPendingRemoteMoves() const { return m_pendingMoves.size(); }
  size_t GetQueuedMoveChanges() const { return m_moveChanges.size(); }
  int64_t GetLastSpeedChangeTick() const { return m_lastSpeedChangeTick; }
  int32_t GetSendCount() const { return m_sends; }
  int32_t GetStopsSent() const { return m_stopsSent; }
  int32_t GetResyncCount() const { return m_resyncs; }
  int32_t GetRouteDisplayClears() const { return m_routeClears; }
  int32_t GetTrackCount() const { return m_tracks; }

private:
  bool IsLocal() const;
  bool OwnerMoving() const;
  bool NextWaypoint(uint32_t tick);
  void Advance(float distance, bool local);
  void KeyStep(float seconds);
  void StartTracking();
  // The tracker's outcome flags after a begin or an update.
  void ApplyTrackerOutcome(TargetTracker* tracker);
  bool TrackerStep(float seconds, GePoint3& point);
  // The waypoint as a world point with the ground height.
  GePoint3 WorldPoint(int32_t index) const;
  void Place(const GePoint3& point);
  void Face(const GePoint& direction, bool local);
  void StopOwner();
  void CancelCurrentSpell();
  int32_t Layer() const { return m_moveLayer - 1; }

  uint32_t m_sendTick = 0;
  uint8_t m_wasMovingOnRetarget = 1;
  uint64_t m_pathSequence = 0;
  uint8_t m_keyMoveRoute = 0;
  CNaviPath m_route;
  int32_t m_waypoint = 0;
  int32_t m_permissions = -1;
  float m_speed = 0.0f;
  float m_guardTimer = 0.0f;
  uint8_t m_facingLock = 0, m_holdGuard = 0, m_correcting = 0;
  float m_idleDelay = 0.0f;
  Man* m_owner = nullptr;
  uint32_t m_tick = 0, m_prevTick = 0;
  bool m_speedOverride = false;
  uint8_t m_serverReturnMove = 0;
  int32_t m_overrideEnd = -1;
  int32_t m_firstSent = 0, m_endSent = 0;
  int32_t m_moveLayer = 1;
  int32_t m_passMode = 0;
  uint8_t m_delayedSend = 0;
  float m_delayedTimer = 0.0f;
  CNaviPath m_sentPath;
  int32_t m_lastSentX = 0, m_lastSentY = 0;
  uint8_t m_keys[4] = {0, 0, 0, 0};
  uint8_t m_keyMoving = 0, m_castBlockedKey = 0;
  float m_keyTimer = 0.0f;
  Event<void(const GePoint3&)> m_moveFailed;
  NiPointer<TargetTracker> m_tracker;

  bool m_walking = false;            // the walk loop holds the route
  bool m_revalidatePending = false;  // a revalidation came during the walk loop
  uint8_t m_resync = 0, m_stopSent = 0, m_speedChanged = 0, m_acceptCorrections = 1, m_movePathFlag = 0;
  uint32_t m_lastAcked = 0, m_lastRequestTick = 0;
  int32_t m_lastReason = 0, m_retries = 0;
  float m_overrideSpeed = 0.0f;
  int64_t m_lastSpeedChangeTick = -1;
  // A broadcast route or correction waiting for its delay (held characters, late samples).
  struct PendingRemoteMove {
    float delay = 0.0f;
    uint8_t correction = 0;
    int32_t x = 0, y = 0;
    SCENE_BC_MOVE move{};
  };
  std::vector<PendingRemoteMove> m_pendingMoves;
  std::vector<tagSCENE_BC_MOVE_CHANGE_ADVANCE> m_moveChanges;
  bool m_moveChangesRefused = false;  // a change was dropped or refused (and logged) since the last taken
  int32_t m_sends = 0, m_stopsSent = 0, m_resyncs = 0;
  int32_t m_routeClears = 0, m_tracks = 0;
  float m_routeTime = 0.0f;
  uint8_t m_longRoute = 0;
  uint8_t m_miniMapDisplay = 1, m_worldMapDisplay = 1;
};

// Whether the character's action layer holds the talk state.
bool IsManTalking(const Man* man);
// A route record from a script's "x,y,x,y,..." text for the character id: false for a null or
// empty text or an odd number of parts; at most the record's 20 points are kept.
bool ParseScriptMovePath(const char* path, uint64_t id, tagSCENE_BC_MOVE& out);

// Carries a character in a straight line for a spell (3000 units/s, 4000 for spell kind 72, at
// most 1 s) and marks it held by a spell.
class DashMover {
public:
  static constexpr float kHoldSeconds = 1.5f;
  static constexpr float kMaxSeconds = 1.0f;
  static constexpr float kSpeed = 3000.0f;
  static constexpr float kFastSpeed = 4000.0f;
  static constexpr int32_t kFastKind = 72;

  DashMover() = default;
  ~DashMover();
  DashMover(const DashMover&) = delete;
  DashMover& operator=(const DashMover&) = delete;

  void SetOwner(Man* owner) { m_owner = owner; }
  void SetHeld(bool held);
  bool IsHeld() const { return m_held != 0; }
  void Start(const GePoint3& target, UCinematicDataInstance* spell);
  bool Update(float seconds);
  void Stop();
  bool IsActive() const { return m_dashing != 0; }
  const GePoint3& GetPoint() const { return m_target; }
  float GetDuration() const { return m_duration; }
  float GetHoldLeft() const { return m_holdLeft; }
  int32_t GetSpellKind() const { return m_spellKind; }
  // The spell kind for a spell instance (column 29 of its spell row); -1 without one. Installed
  // by the spell side; unset answers -1.
  static void SetSpellKindSource(int32_t (*source)(UCinematicDataInstance* spell));
  // Tells the spell instance that its displacement ended.
  static void SetDisplacementEndNotice(void (*notice)(UCinematicDataInstance* spell));

private:
  void EndNotice();

  uint8_t m_held = 0;
  float m_holdLeft = 0.5f;
  Man* m_owner = nullptr;
  GePoint3 m_target{0.0f, 0.0f, 0.0f};
  GePoint3 m_start{0.0f, 0.0f, 0.0f};
  uint8_t m_dashing = 0;
  float m_elapsed = 0.0f;
  float m_duration = 0.0f;
  NiPointer<UCinematicDataInstance> m_spell;
  int32_t m_spellKind = -1;
};
