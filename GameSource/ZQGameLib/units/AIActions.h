// The scripted behaviours of characters (chiefly client-only ones): follow another character,
// live for a while and then fade, walk a path to a point, slide to a point, turn towards a point
// or a character, play a cinematic, grow and shrink. The factory makes an action of a kind; the
// manager keeps one main action and a list of sub actions per character, updates them every frame
// and reports each end to the scripts ("FireEvent" with "MainActionEnd" or "AIActionEnd").
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/navigation/AIActionData.h"
#include "GameSource/ZQGameLib/navigation/CNaviPath.h"
#include "base/GeTypes.h"

class Man;

class AIAction {
public:
  AIAction() = default;
  AIAction(const AIAction&) = delete;
  AIAction& operator=(const AIAction&) = delete;
  virtual ~AIAction() = default;

  // Type 0 (AI_Owner_Man): a character other than a client-only one; type 2: a client-only
  // character; any other type, or an id nobody holds: null.
  virtual Man* FindOwner(uint64_t id, int32_t type) const;
  virtual void SetTarget(uint64_t id, int32_t type) {}
  virtual int32_t GetType() const = 0;
  // 1 for the actions that run on a clock (live, cinematic, scale), 0 for the others.
  virtual int32_t IsTimed() const = 0;
  virtual bool ResetDefaults() { return true; }
  // False when the data is not of the action's kind (or carries values it refuses).
  virtual bool Init(const AIData& data) = 0;
  virtual void Begin() {}
  virtual void Update(float seconds) = 0;

  uint64_t GetId() const { return m_id; }
  void SetId(uint64_t id) { m_id = id; }
  uint64_t GetOwnerId() const { return m_ownerId; }
  int32_t GetOwnerType() const { return m_ownerType; }
  void SetOwner(uint64_t id, int32_t type) { m_ownerId = id, m_ownerType = type; }
  bool IsFinished() const { return m_finished != 0; }
  const std::string& GetName() const { return m_name; }
  void SetName(const char* name) { m_name = name ? name : ""; }
  // The owner character, or null.
  Man* Owner() const { return FindOwner(m_ownerId, m_ownerType); }

  // The process-wide counter of action ids: 1 first, never 0.
  static uint64_t TakeNextId();

protected:
  void Finish() { m_finished = 1; }
  // Whether the data's kind (its AIData field) is this action's.
  bool IsOwnKind(const AIData& data) const { return data.m_kType == GetType(); }

private:
  friend class AIManager;
  uint64_t m_id = 0;
  uint64_t m_ownerId = 0;
  int32_t m_ownerType = AI_Owner_ClientMan;
  uint8_t m_finished = 0;
  bool m_removed = false;  // removed while the manager updates; deleted after its pass
  std::string m_name;
};

class TargetAIAction : public AIAction {
public:
  void SetTarget(uint64_t id, int32_t type) override { m_targetId = id, m_targetType = type; }
  uint64_t GetTargetId() const { return m_targetId; }
  int32_t GetTargetType() const { return m_targetType; }

protected:
  uint64_t m_targetId = 0;
  int32_t m_targetType = AI_Owner_Man;
};

// Runs after a target: stands within the least distance, runs faster the farther it is.
class FollowTargetAction : public TargetAIAction {
public:
  int32_t GetType() const override { return AI_ACTION_FOLLOWTARGET; }
  int32_t IsTimed() const override { return 0; }
  bool Init(const AIData& data) override;
  void Update(float seconds) override;
  // The speed for a target d away (the distance past the greatest one set against the bounds).
  float SpeedAt(float d) const;

private:
  float m_minDistance = 0.0f, m_maxDistance = 0.0f, m_maxSpeed = 0.0f, m_minSpeed = 0.0f;
};

// Lives for its time, then starts the character's despawn and ends.
class LiveAction : public AIAction {
public:
  static constexpr float kDefaultLife = 20.0f;
  int32_t GetType() const override { return AI_ACTION_LIVE_TIME; }
  int32_t IsTimed() const override { return 1; }
  bool ResetDefaults() override;
  bool Init(const AIData& data) override;
  void Update(float seconds) override;
  float GetLife() const { return m_life; }

private:
  float m_elapsed = 0.0f;
  float m_life = 0.0f;
};

// Walks a planned path to its point (batch after batch of a long route), rising or sinking to the
// goal's height offset on the way; ends on arrival with the idle animation.
class MoveAIAction : public AIAction {
public:
  static constexpr int32_t kMaxStepsPerFrame = 100;
  int32_t GetType() const override { return AI_ACTION_MOVE; }
  int32_t IsTimed() const override { return 0; }
  bool Init(const AIData& data) override;
  void Update(float seconds) override;
  const CNaviPath& GetPath() const { return m_path; }
  float GetHorizontalSpeed() const { return m_horizontalSpeed; }
  float GetVerticalSpeed() const { return m_verticalSpeed; }

private:
  // Smooths the path's latest batch and walks it from its start.
  void StartBatch();
  void Arrive(Man& owner);

  CNaviPath m_path;
  int32_t m_next = 1;
  int32_t m_count = 0;
  uint8_t m_arrived = 0;
  float m_speed = 0.0f;
  GePoint m_goal{0.0f, 0.0f};
  float m_goalHeight = 0.0f;
  int32_t m_moveAnimation = 300;
  int32_t m_idleAnimation = 100;
  float m_startHeight = 0.0f;
  float m_horizontalSpeed = 0.0f;
  float m_verticalSpeed = 0.0f;
  uint8_t m_rateFlag = 1;
};

// Plays a cinematic on the character from its start time and stops it at its end time.
class CMTAIAction : public AIAction {
public:
  int32_t GetType() const override { return AI_ACTION_CMT; }
  int32_t IsTimed() const override { return 1; }
  bool Init(const AIData& data) override;
  void Update(float seconds) override;
  uint64_t GetInstanceId() const { return m_instanceId; }

private:
  float m_elapsed = 0.0f;
  uint8_t m_started = 0;
  uint64_t m_instanceId = 0;
  float m_startTime = 0.0f, m_endTime = 0.0f;
  std::string m_name;
};

// Slides the character in a straight line to its point at its speed; a speed of 0 arrives at once.
class PosAIAction : public AIAction {
public:
  int32_t GetType() const override { return AI_ACTION_POS; }
  int32_t IsTimed() const override { return 0; }
  bool Init(const AIData& data) override;
  void Update(float seconds) override;
  float GetDuration() const { return m_duration; }

private:
  GePoint3 m_goal{0.0f, 0.0f, 0.0f};
  float m_speed = 0.0f;
  float m_duration = 0.0f;
  float m_elapsed = 0.0f;
  GePoint3 m_start{0.0f, 0.0f, 0.0f};
  uint8_t m_rateFlag = 1;
};

// Turns the character to its point (once) or to its target (every frame), turned further by an
// angle offset.
class DirAIAction : public TargetAIAction {
public:
  int32_t GetType() const override { return AI_ACTION_DIR; }
  int32_t IsTimed() const override { return 0; }
  bool Init(const AIData& data) override;
  void Begin() override;
  void Update(float seconds) override;

private:
  GePoint3 AimPoint() const;
  void Apply();

  GePoint3 m_point{0.0f, 0.0f, 0.0f};
  int32_t m_dirType = Dir_Pos;
  float m_angleOffset = 0.0f;
};

// Grows or shrinks the character towards its scale over its duration; never ends by itself.
class ScaleAIAction : public AIAction {
public:
  static constexpr float kLeastDuration = 0.001f;
  int32_t GetType() const override { return AI_ACTION_SCALE; }
  int32_t IsTimed() const override { return 1; }
  bool Init(const AIData& data) override;
  void Update(float seconds) override;

private:
  float m_duration = 0.0f;
  float m_scale = 1.0f;
  float m_elapsed = 0.0f;
};

// The creation functions by kind: 1 to 7 (AI_ACTION_SPELL has none).
class AIActionFactory {
public:
  using Creator = std::unique_ptr<AIAction> (*)();
  static AIActionFactory& Instance();
  // A new action of the kind (its defaults set), or null for a kind without a creation function.
  std::unique_ptr<AIAction> Create(int32_t type) const;
  // Registers a kind only when it is absent.
  void Register(int32_t type, Creator creator);

private:
  AIActionFactory();
  std::map<int32_t, Creator> m_creators;
};

// Per character (by id, in id order): its main action and its sub actions in insertion order.
class AIManager {
public:
  static AIManager& Instance();

  // The factory's action for the owner (as a client-only character), its target set and the
  // next id taken; null for a kind without a creation function.
  std::unique_ptr<AIAction> CreateAction(int32_t type, uint64_t ownerId, uint64_t targetId, int32_t targetType);
  // Init with the data, then Begin: true. On failure the action is destroyed (null) and false.
  bool InitAction(std::unique_ptr<AIAction>& action, const AIData& data);
  // The owner's record is made on first use; a previous main action goes without an event.
  void SetMainAction(std::unique_ptr<AIAction> action);
  void AddSubAction(std::unique_ptr<AIAction> action);
  // No event.
  void StopMainAction(uint64_t ownerId);
  // The first action of the id (records in id order, the main action before the subs); no event.
  void RemoveAction(uint64_t actionId);
  AIAction* FindAction(uint64_t actionId) const;
  // Every action of the owner and its record; no event.
  void RemoveOwner(uint64_t ownerId);
  bool HasOwner(uint64_t ownerId) const;
  // Updates every action; a finished one is unlinked, reported and then destroyed. Whatever the
  // scripts' handlers remove meanwhile is deleted once the pass is over.
  void Update(float seconds);

  size_t GetOwnerCount() const { return m_records.size(); }
  AIAction* GetMainAction(uint64_t ownerId) const;
  // The owner's live sub actions, in order.
  std::vector<AIAction*> GetSubActions(uint64_t ownerId) const;
  // Removes every record (between tests and worlds).
  void Clear();

private:
  struct Record {
    std::unique_ptr<AIAction> main;
    std::vector<std::unique_ptr<AIAction>> subs;
    bool ownerRemoved = false;
  };
  AIManager() = default;
  bool IsLive(const AIAction* action) const { return action && !action->m_removed; }
  // Unlinks the main action now, or (during a pass) into the graveyard.
  void DropMain(Record& record);
  void DropSub(Record& record, size_t index);
  void Sweep();
  void FireEnd(const char* event, const AIAction& action) const;

  std::map<uint64_t, Record> m_records;
  int32_t m_updating = 0;
  bool m_sweepNeeded = false;  // a pass left emptied or removed slots behind
  std::vector<std::unique_ptr<AIAction>> m_graveyard;
};

AIManager* GetAIManager();
