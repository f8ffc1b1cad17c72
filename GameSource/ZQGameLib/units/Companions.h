// Companions that follow characters: the summoned companion of a player (Shikigami: a row of the
// companion table 116, a model of the NPC appearance table 28, summoned and dismissed with
// cinematics on its owner) and the sprite that hovers around an NPC (LittleSprite), with the
// managers that keep them by owner id. Both are plain logic objects with an actor, owned by the
// world's object manager; the managers hold plain pointers.
#pragma once
#include <cstdint>
#include <vector>

#include "GameSource/ZQGameLib/units/AxLogicObject.h"
#include "GameSource/ZQGameLib/units/AxObjectMng.h"
#include "base/GeTypes.h"
#include "scenegraph/core/object/NiExtraData.h"
#include "scenegraph/core/object/NiRefObject.h"

class Man;
class Unit;
class UCinematicDataInstance;
class NiAVObject;
struct tagnpc_appearance_config;

// The folder of the companions' models under the actor folder ("%s%s.kfm" with the look's name).
inline constexpr char kCompanionModelFolder[] = "Monster\\";

// What companions ask of the world; unset: every actor lies in the camera view.
struct CompanionHooks {
  bool (*actorInView)(const GeActor* actor) = nullptr;
};
void SetCompanionHooks(const CompanionHooks& hooks);
const CompanionHooks& GetCompanionHooks();

class Shikigami : public AxLogicObject {
public:
  AX_DECLARE_CLASS()
  // Owner state kinds.
  static constexpr int32_t kDismissed = 0, kDismissedToo = 2, kSummoned = 5;
  // Sequences: idle (primary layer), summon and dismiss (secondary layer).
  static constexpr int32_t kSeqIdle = 100, kSeqSummon = 10, kSeqDismiss = 81;
  // The owner's action while it summons.
  static constexpr int32_t kOwnerSummonAction = 4000;
  // Companions of other owners drawn at full detail at a time.
  static constexpr int32_t kFullDetailSlots = 6;
  static constexpr float kPursuitStiffness = 80.0f, kPursuitDamping = 0.2f, kStepGrowth = 15.0f;
  static constexpr float kTurnRate = 90.0f, kTurnDeadZone = 0.5f;

  Shikigami();
  // The actor leaves the scene, the owner cinematic is finished, full detail is released.
  ~Shikigami() override;

  // Refused when already active or for configuration 0 and -1; without the row nothing more
  // happens (inactive). Answers the active flag.
  bool Init(uint64_t ownerId, int32_t configId, int32_t ownerState);
  // 0 and -1 dismiss; an id with a row is taken, its appearance reloads the model when it differs.
  void ChangeConfig(int32_t configId);
  // Loads the model and shows the companion in idle at its owner (summoned).
  void Appear();
  // Ignored while inactive, unchanged or for kinds other than 0, 2 and 5.
  void SetOwnerState(int32_t kind);
  void PlaySequence(int32_t sequence, float speed = 1.0f);
  void Update(float seconds) override;
  // The update with the owner already found (null: none).
  void UpdateFor(Man* owner, float seconds);
  // The owner character; null while it is not in view.
  Man* FindOwner() const;

  // The actor's sequence events.
  void OnSequenceEnd(int32_t sequence);
  void OnSequenceStart(int32_t sequence);

  uint64_t GetOwnerId() const { return m_ownerId; }
  int32_t GetConfigId() const { return m_configId; }
  int32_t GetAppearanceId() const { return m_appearanceId; }
  int32_t GetOwnerState() const { return m_ownerState; }
  int32_t GetCurrentSequence() const { return m_sequence; }
  bool IsActive() const { return m_active; }
  bool IsShown() const { return m_visible; }
  bool IsRemovePending() const { return m_removePending; }
  bool IsOwnerCinematicRunning() const { return m_ownerCinematicRunning; }
  bool HasFullDetail() const { return m_fullDetail; }
  bool IsInView() const { return m_inView; }
  float GetFollowSpeed() const { return m_speed; }
  UCinematicDataInstance* GetOwnerCinematic() const { return m_ownerCinematic; }
  // The companions of other owners drawn at full detail now.
  static int32_t GetFullDetailCount();
  static void ResetFullDetailCount();

private:
  bool IsOwnCompanion() const;
  const tagnpc_appearance_config* FindLook() const;
  bool LoadModel();
  void DestroyActor();
  void Summon();
  void UpdateDetail();
  void ApplyDetailFlag();
  void ReleaseFullDetail();
  void StopOwnerCinematic();
  void SetOwnerCinematicLock(bool locked);
  void Pursue(const GePoint3& goal, float seconds);
  void Turn(float ownerYaw, float seconds);

  bool m_active = false;
  uint64_t m_ownerId = 0;
  int32_t m_configId = 0;
  int32_t m_appearanceId = 0;
  int32_t m_ownerState = 0;
  int32_t m_sequence = 0;
  bool m_eventsHooked = false;
  bool m_visible = false;
  float m_speed = 0.0f;
  float m_previousStep = 0.0f;
  bool m_removePending = false;
  bool m_ownerCinematicRunning = false;
  bool m_fullDetail = false;
  bool m_holdsSlot = false;  // counted among the full-detail companions of other owners
  bool m_inView = false;
  NiPointer<NiBooleanExtraData> m_detailFlag;
  // The model the flag was last handed to (its root and generation).
  const NiAVObject* m_flaggedRoot = nullptr;
  uint32_t m_flaggedGeneration = 0;
  NiPointer<UCinematicDataInstance> m_ownerCinematic;
};

class LittleSprite : public AxLogicObject {
public:
  AX_DECLARE_CLASS()
  // The fixed look of every sprite (table 28) and its start sequence.
  static constexpr int32_t kLookId = 603360133;
  static constexpr int32_t kSeqStart = 1232;
  static constexpr float kArcRange = 350.0f, kArcRadius = 240.0f, kAnchorLift = 100.0f;
  static constexpr float kReturnSeconds = 1.2f;
  // Placed first at its owner plus (kPlaceX, 0, 0).
  static constexpr float kPlaceX = 300.0f;

  LittleSprite();
  // The actor leaves the scene, hidden, and goes.
  ~LittleSprite() override;

  // Refused when already active; without the owner unit or its model it stays inactive.
  bool Init(uint64_t ownerId);
  // Only when active with an actor; the sequence already playing is not asked again.
  void PlaySequence(int32_t sequence, float speed = 1.0f);
  void Update(float seconds) override;
  // Put at its owner plus the place offset again and shown (an NPC entering view again).
  void PlaceAgain();

  uint64_t GetOwnerId() const { return m_ownerId; }
  bool IsActive() const { return m_active; }
  bool IsPlaced() const { return m_placed; }
  bool IsArcRunning() const { return m_arcRunning; }
  int32_t GetCurrentSequence() const { return m_sequence; }
  const GePoint3& GetArcPoint(int32_t index) const { return m_arc[index & 3]; }
  float GetArcClock() const { return m_arcClock; }
  float GetArcLength() const { return m_arcLength; }
  float GetChaseSpeed() const { return m_speed; }
  // The return mode: nothing in the game sets it; a sprite in it flies to its owner in 1.2 s
  // and is then done (its manager drops it).
  void SetReturnMode(bool on) { m_return = on, m_returnClock = 0.0f, m_returnDone = false; }
  bool IsReturnMode() const { return m_return; }
  bool IsReturnDone() const { return m_returnDone; }

private:
  Unit* FindOwner() const;
  void Chase(const GePoint3& anchor, float seconds);
  void Arc(const GePoint3& anchor, float seconds);
  void BuildArc(const GePoint3& anchor, const GePoint3& from);
  void Return(float seconds);
  void MoveTo(const GePoint3& point);

  bool m_active = false;
  uint64_t m_ownerId = 0;
  int32_t m_sequence = 0;
  bool m_eventsHooked = false;
  bool m_visible = false;
  bool m_placed = false;
  bool m_chased = false;
  float m_speed = 0.0f;
  float m_stiffness = 0.0f;
  GePoint3 m_offset{0.0f, 0.0f, 0.0f};
  GePoint3 m_arc[4] = {};
  float m_arcClock = 0.0f;
  float m_arcLength = 0.0f;
  bool m_arcRunning = false;
  bool m_return = false;
  float m_returnClock = 0.0f;
  bool m_returnDone = false;
};

// The summoned companions: the local player's own apart, the others by owner id.
class ShikigamiMng : public AxTObjectMng<Shikigami> {
public:
  ~ShikigamiMng() override;
  // A new own companion for the local player (the old one goes); null when refused.
  Shikigami* CreateOwn(int32_t configId, int32_t ownerState);
  // Another owner's companion, stored under the id; null when refused or the owner is not in view.
  Shikigami* Create(uint64_t ownerId, int32_t configId, int32_t ownerState);
  // Another player in view: the existing companion changes configuration, else one is made; a new
  // summoned one shows at once, otherwise the state follows.
  void Sync(uint64_t ownerId, int32_t configId, int32_t ownerState);
  // The own companion for the local player's id, else the stored one; dropped from the world.
  void Remove(uint64_t ownerId);
  // The stored ones (a companion whose owner has gone is removed first), then the own one.
  void Update(float seconds);
  // Drops every companion (world left, map change).
  void Clear();
  Shikigami* GetOwn() const { return m_own; }
  // The own companion for the local player's id, else the stored one.
  Shikigami* FindByOwner(uint64_t ownerId) const;

private:
  static void Drop(Shikigami* companion);
  void DropAll();
  Shikigami* NewCompanion(uint64_t ownerId, int32_t configId, int32_t ownerState);

  Shikigami* m_own = nullptr;
};

// The NPC sprites by owner id.
class LittleSpriteMng : public AxTObjectMng<LittleSprite> {
public:
  ~LittleSpriteMng() override;
  // A sprite for the NPC unless it has one (the existing one stays); null when refused.
  LittleSprite* Create(uint64_t ownerId);
  // Sprites whose return is done are dropped, the others update.
  void Update(float seconds);
  void Clear();

private:
  void DropAll();
};
