// The unit layer's managers in least form: characters by 64-bit id (NPCs, other players, client
// characters), the invalid-object keeper, companions, sprites, the map-entity manager, the
// auto-pick queue, unit titles and the per-stay total system. Each names its steps in the
// call-order trace. Characters are borrowed: the logic-object manager owns them.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <set>
#include <map>
#include <utility>
#include <vector>

#include "GameSource/ZQGameLib/common/AxGameSystem.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "GameSource/ZQGameLib/units/AxObjectMng.h"

// Borrowed units by 64-bit id: the shared body of the character and entity managers.
class UnitIdMap {
public:
  UnitIdMap() = default;
  UnitIdMap(const UnitIdMap&) = delete;
  UnitIdMap& operator=(const UnitIdMap&) = delete;

  // Ignored for null or when the id is already there.
  void Add(Unit* unit);
  Unit* Find(uint64_t id) const;
  Unit* FindByActor(const GeActor* actor) const;
  void Remove(uint64_t id);
  const std::map<uint64_t, Unit*>& GetUnits() const { return m_units; }
  // The same units packed in a vector, in id order as the map (for walks over all of them).
  struct Entry {
    uint64_t id;
    Unit* unit;
  };
  const std::vector<Entry>& GetOrdered() const { return m_ordered; }
  // The ids in manager order.
  std::vector<uint64_t> GetIdList() const;

protected:
  // Every change of the map goes through these, which keep the packed list beside it.
  bool Insert(Unit* unit);
  void Erase(uint64_t id);
  void EraseAll();

private:
  std::map<uint64_t, Unit*> m_units;
  std::vector<Entry> m_ordered;
};

class ManMng;

// A filter a manager runs over its characters.
class ManInspector {
public:
  explicit ManInspector(ManMng* owner) : m_owner(owner) {}
  virtual ~ManInspector() = default;
  virtual void Inspect(Unit*) {}
  ManMng* GetOwner() const { return m_owner; }

protected:
  ManMng* m_owner;
};

// Other players hidden by the script's choice: mode 0 off, 1 hidden with names kept, 2 hidden.
class ShieldInspector : public ManInspector {
public:
  using ManInspector::ManInspector;
  void Inspect(Unit* unit) override;
  // Inspects every character of the owner, then fires "StatusChanged" ("ShieldPlayer", text).
  void SetMode(int32_t mode);
  void CycleMode() { SetMode((m_mode + 1) % 3); }
  int32_t GetMode() const { return m_mode; }

private:
  int32_t m_mode = 0;
};

// While enabled only the listed characters are visible (visibility bit 3).
class WhiteListInspector : public ManInspector {
public:
  using ManInspector::ManInspector;
  void Inspect(Unit* unit) override;
  // Empties the list; a changed flag inspects every character.
  void Reset(bool enable);
  void AddId(uint64_t id);
  bool IsEnabled() const { return m_enabled; }
  const std::vector<uint64_t>& GetIds() const { return m_ids; }

private:
  bool m_enabled = false;
  std::vector<uint64_t> m_ids;
};

// Ids kept in view whatever their distance (the local player's hot relatives). Changes let the
// owner's shield inspect the character.
class HotRelativeList : public ManInspector {
public:
  explicit HotRelativeList(ManMng* owner = nullptr) : ManInspector(owner) {}
  void Add(uint64_t id);
  void Remove(uint64_t id);
  bool Contains(uint64_t id) const;
  void Clear();
  const std::vector<uint64_t>& GetIds() const { return m_ids; }

private:
  void Reinspect(uint64_t id);
  std::vector<uint64_t> m_ids;
};

// One update's display limit: beyond the near radius (planar, from the camera) only the nearest
// characters stay in view, so that at most kLimit visible characters are shown.
class ManDisplayLimiter {
public:
  static constexpr float kNearRadius = 1500.0f;
  static constexpr int32_t kLimit = 50;

  explicit ManDisplayLimiter(const GePoint3& camera) : m_camera(camera) {}
  // Room for that many candidates.
  void Reserve(size_t count) { m_far.reserve(count); }
  // A character in view; `keep` (in combat, hot-listed) never makes it a far candidate.
  void Consider(Unit* unit, bool keep);
  // Marks the far candidates beyond the limit out of view.
  void Trim();
  int32_t GetNearCount() const { return m_near; }

private:
  GePoint3 m_camera;
  int32_t m_near = 0;
  // Far candidates in walk order; equal distances keep that order.
  struct Candidate {
    float distanceSq;
    uint32_t order;
    Unit* unit;
  };
  std::vector<Candidate> m_far;
};

// What the managers ask the main procedure; unset hooks: every actor in view, the camera at the
// zero point, nothing hovered.
struct ManMngHooks {
  bool (*actorInView)(const GeActor* actor) = nullptr;
  bool (*cameraPosition)(GePoint3& out) = nullptr;
  GeActor* (*hoveredActor)() = nullptr;
  // A character's actor leaves the scene: the hovered and picked actors forget it.
  void (*actorLeaving)(const GeActor* actor) = nullptr;
};
void SetManMngHooks(const ManMngHooks& hooks);
const ManMngHooks& GetManMngHooks();

// Characters by id: updated each frame, despawned, filtered, queried. Removing deletes the
// character through the world's object manager (the local player is never deleted here).
class ManMng : public UnitIdMap {
public:
  static constexpr size_t kDespawnsPerUpdate = 2;

  // kind names the manager in the trace ("npc", "player", "client").
  explicit ManMng(const char* kind, bool players = false) : m_kind(kind), m_players(players) {}
  ~ManMng();

  bool IsPlayerManager() const { return m_players; }
  void SetDisplayLimit(bool on) { m_displayLimit = on; }
  bool IsDisplayLimitOn() const { return m_displayLimit; }
  void SetScaleFactor(float factor) { m_scaleFactor = factor; }
  float GetScaleFactor() const { return m_scaleFactor; }

  // False for null or a present id; else stores, scales, inspects and fires "UnitStart".
  bool Add(Unit* unit);
  Man* GetMan(uint64_t id) const;
  // Fires "UnitEnd", clears the footprint, detaches and deletes. Inside Update the removal waits
  // for the end of the step.
  void Remove(uint64_t id);
  // The local player forgets the mark first.
  void RemoveUnit(Unit* unit);
  void RemoveDisappeared(uint64_t id);
  // Detaches and deletes every character without events; empties the white list.
  void Clear();

  void CollectIds(std::vector<uint64_t>& out) const;
  void CollectLiveIds(std::vector<uint64_t>& out) const;
  // Visible characters with NPC data of the template (any for <= 0) whose data kind is 2
  // exactly when `staticKind`.
  void CollectIdsOfTemplate(int32_t templateId, bool staticKind, std::vector<uint64_t>& out) const;
  uint64_t GetHoveredId(int32_t templateId, bool staticKind) const;
  uint64_t GetHoveredMonsterId(int32_t templateId) const { return GetHoveredId(templateId, false); }
  uint64_t GetHoveredStaticNpcId(int32_t templateId) const { return GetHoveredId(templateId, true); }
  // Squared planar distance from the local player; +infinity without it or the character.
  float GetDistanceSq(uint64_t id) const;
  uint64_t FindNearest(int32_t templateId, bool staticKind, bool includeHidden) const;
  uint64_t FindNearestMonster(int32_t templateId, bool includeHidden) const {
    return FindNearest(templateId, false, includeHidden);
  }
  uint64_t FindNearestStaticNpc(int32_t templateId, bool includeHidden) const {
    return FindNearest(templateId, true, includeHidden);
  }
  // The first matching living monster not handed out yet (then it is).
  uint64_t NextUnreported(int32_t templateId);
  void SetTitleColorType(uint64_t id, int32_t slot, int32_t value);
  int32_t GetTitleColorType(uint64_t id, int32_t slot) const;

  void Update(float seconds);

  ShieldInspector& GetShieldInspector() { return m_shield; }
  WhiteListInspector& GetWhiteList() { return m_whiteList; }
  HotRelativeList& GetHotRelatives() { return m_hot; }

private:
  bool Matches(const Unit* unit, int32_t templateId, bool staticKind) const;
  void Detach(Unit* unit);
  void Delete(Unit* unit);

  const char* m_kind;
  bool m_players;
  float m_scaleFactor = 1.0f;
  bool m_displayLimit = false;
  WhiteListInspector m_whiteList{this};
  ShieldInspector m_shield{this};
  HotRelativeList m_hot{this};
  std::set<uint64_t> m_reported;
  std::map<uint64_t, std::array<int32_t, 3>> m_titleColors;
  bool m_updating = false;
  std::vector<uint64_t> m_deferred;
  std::set<uint64_t> m_removing;
};

// Sends a 258-byte object sync request (code, count, 32 ids) as the message its code names
// (16201, 16231 or 16261); other codes, or no network, send nothing. False when nothing went out.
bool SendObjectSyncRequest(const uint8_t (&record)[258]);

// Ids in view whose full data the client still lacks, per kind (0 entities, 1 NPCs, 2 players):
// asked for at once when registered, then every 3 seconds until removed, at most 32 ids a
// request and a queue. It also assembles the paged complete view lists of a kind.
class InvalidObjectMng : public AxObjectMng {
public:
  // Answer kind while no list is being assembled.
  static constexpr int32_t kNoAnswer = 3;
  // A view page: token (int32), total (uint16), offset (int16), count (uint8), then the ids.
  static constexpr size_t kPageHeader = 9;

  static constexpr size_t kQueueCapacity = 32;
  static constexpr float kInterval = 3.0f;
  // Ids of one kind waiting for their full records: the first ones stay, later ones are refused.
  static constexpr size_t kMaxPendingIds = 1024;

  ~InvalidObjectMng();
  // Kind 3 (or any other outside 0-2), or an id already there: nothing (true). False when the
  // kind already holds kMaxPendingIds.
  bool Add(int32_t kind, uint64_t id);
  // The first kind holding the id loses it; false when none does.
  bool Remove(uint64_t id);
  bool Contains(int32_t kind, uint64_t id) const;
  size_t Count(int32_t kind) const;
  void CollectIds(int32_t kind, std::vector<uint64_t>& out) const;
  void Update(float seconds);
  void Clear();

  // The ids of kinds 0, 1, 2 in order, skipping empty kinds; 0 at the end.
  uint64_t First() override;
  uint64_t Next() override;

  // One page of a complete view list of kind 0-2 (kind 3: false). Offset 0 starts a new answer
  // (token and kind stored); a later page counts only with the stored token and kind and at the
  // next expected offset. A page whose ids run past its bytes or past its total is refused.
  // True when the answer is complete (once: a complete answer takes no further pages).
  bool AddAnswerPage(int32_t kind, const uint8_t* page, size_t length);
  std::vector<uint64_t> GetAnswer() const { return m_answer; }
  int32_t GetAnswerKind() const { return m_answerKind; }

private:
  struct ObjectQueryRecord {
    int32_t kind = 0;
    int32_t code = 0;
    uint64_t id = 0;
    bool queued = false;  // sent by the immediate queue and not yet skipped by a periodic pass
  };
  struct Queue {
    std::map<int32_t, std::vector<uint64_t>> ids;  // by request code
    size_t count = 0;
    bool Push(int32_t code, uint64_t id);
  };
  static int32_t RequestCode(int32_t kind, uint64_t id);
  static void Flush(Queue& queue);

  std::map<uint64_t, ObjectQueryRecord> m_records[3];
  Queue m_immediate;
  Queue m_periodic;
  float m_timer = 0.0f;
  int32_t m_cursorKind = 3;
  std::map<uint64_t, ObjectQueryRecord>::const_iterator m_cursor;
  int32_t m_token = -1;
  int32_t m_nextOffset = -1;
  int32_t m_answerKind = kNoAnswer;
  std::vector<uint64_t> m_answer;
};

// Asks for the complete list of a kind in view (0 entities 203, 1 NPCs 202, 2 players 201);
// other kinds send nothing.
void RequestViewList(int32_t kind);

// Map entities by id (process-wide).
class GeGoodsCaption;
struct GeGoodsCaptionItem;

// The entities in view by id: updated each frame, the expired ones removed (two a frame), the
// labels of loot on the ground handed to the goods caption, and the queries of the interface.
class AxEntityMng : public AxTObjectMng<AxEntity> {
public:
  static constexpr int kAltKey = 18;
  static constexpr int kRemovalsPerFrame = 2;
  static constexpr float kLabelPeriod = 2.0f;
  static constexpr float kHoverSlack = 12.0f;

  struct Label {
    uint64_t id = 0;
    std::string name;
    float x = 0.0f, y = 0.0f;
    GeColor colour{0.0f, 0.0f, 0.0f, 0.0f};
    uint8_t state = 0;
    uint8_t visible = 0;
  };

  ~AxEntityMng() override;
  // Refused for null or a present id; "UnitStart" and the actor into the scene.
  bool Add(AxEntity* entity);
  void RemoveById(uint64_t id);
  void Clear();
  void Update(float seconds);
  AxEntity* FindByActor(const GeActor* actor) const;

  void SetUseAltKey(bool on);
  bool GetUseAltKey() const { return m_useAlt; }
  // ALT went down: every label shows until it is released.
  void OnAltPressed();
  bool AreLabelsShown() const { return m_labelsShown; }
  void OnHover(AxEntity* entity);
  uint64_t GetHoverId() const { return m_hoverId; }
  void UpdateLabel(Unit* unit);
  // A loot entity's display after its drop data changed.
  void RefreshTrophy(Unit* trophy) { UpdateLabel(trophy); }
  void SetLabelVisible(uint64_t id, uint8_t visible);
  const std::vector<Label>& GetLabels() const { return m_labels; }
  // The loot of the dead owner shows or starts to fly.
  void ReleaseDrops(uint64_t ownerId);

  uint64_t GetHoveringTrigger(int32_t filter) const { return Hovering(kSubTrigger, filter); }
  uint64_t GetHoveringTrophy(int32_t filter) const { return Hovering(kSubLoot, filter); }
  uint64_t GetNearestTrigger(int32_t filter) const { return Nearest(kSubTrigger, filter); }
  uint64_t GetNearestTrophy(int32_t filter) const { return Nearest(kSubLoot, filter); }
  // Planar; infinity when the entity or the main player is missing.
  float GetDistanceSq(uint64_t id) const;
  void CollectQueryIds(std::vector<uint64_t>& ids) const;
  bool IsCandidate(const AxEntity* entity, int32_t kind, int32_t filter) const;

  // The goods caption window; the interface's when none is set.
  void SetCaptionWindow(GeGoodsCaption* caption) { m_caption = caption; }
  // The key state (the keyboard's when none is set).
  void SetKeyReader(bool (*down)(int key)) { m_keyDown = down; }
  // The hovered entity's actor (the main procedure's first selected slot).
  void SetHoverActorReader(GeActor* (*reader)()) { m_hoverActor = reader; }

private:
  GeGoodsCaption* Caption() const;
  void HandOver(bool rebuild);
  void FollowHover();
  uint64_t Hovering(int32_t kind, int32_t filter) const;
  uint64_t Nearest(int32_t kind, int32_t filter) const;

  std::vector<Label> m_labels;
  std::vector<GeGoodsCaptionItem> m_items;  // the labels as last handed over
  uint64_t m_removals = 0;                    // counts removals, so that a walk sees them
  uint64_t m_additions = 0;                   // counts additions, likewise
  // The entities in id order as the last walk took them, valid while nothing was added or
  // removed since (m_walkAt); a walk borrows it, so that a nested walk makes its own.
  std::vector<std::pair<uint64_t, AxEntity*>> m_walk;
  uint64_t m_walkAt[2] = {0, 0};
  bool m_walkValid = false;
  bool m_dirty = false;
  bool m_labelsShown = false;
  bool m_useAlt = true;
  uint64_t m_hoverId = 0;
  float m_hoverX = 0.0f, m_hoverY = 0.0f;
  float m_labelTimer = 0.0f;
  GeGoodsCaption* m_caption = nullptr;
  bool (*m_keyDown)(int key) = nullptr;
  GeActor* (*m_hoverActor)() = nullptr;
};
AxEntityMng* GetEntityMng();

// The loot ids a walking player picks up, sent in one message a frame.
class AutoPickController {
public:
  static constexpr size_t kMaxIds = 11;
  bool Add(uint64_t id);
  void Flush();
  const std::vector<uint64_t>& GetPending() const { return m_ids; }

private:
  std::vector<uint64_t> m_ids;
};
AutoPickController* GetAutoPickController();

// Reads the actor title settings.
void LoadActorTitleConfig();

// The battle totals of the current map visit (owned by the system list): for every player whose
// spells hit something while the client watched, the damage dealt and the spells' time, read as a
// damage total and a damage per second. Readers answer 0 while no instance exists.
class AxGameTotalSystem : public AxGameSystem {
public:
  struct Total {
    uint32_t damage = 0;  // saturates at the 32-bit maximum
    float time = 0.0f;    // seconds
  };
  // The time a spell's cooldown counts for (kind-0 spells); installed by the game.
  using CooldownSource = float (*)(int32_t spellId);

  AxGameTotalSystem();
  ~AxGameTotalSystem() override;
  // Null outside the world.
  static AxGameTotalSystem* GetInstance();
  // Least form: the view lists are empty until the units fill them.
  static void ClearViewLists();
  static void SetCooldownSource(CooldownSource source);

  // The reset of the game data and the leave both empty the totals.
  void OnEnterWorld() override { Clear(); }
  void OnLeaveWorld() override { Clear(); }

  // One hit: the damage (the sum of its two values; below 0 counts 0) and SpellTime of the spell.
  void AddHit(uint64_t playerId, int64_t damage, int32_t spellId);
  uint32_t GetPlayerTotalHurt(uint64_t playerId) const;
  // Damage / time, 0 without a record or without time.
  float GetDps(uint64_t playerId) const;
  const Total* FindTotal(uint64_t playerId) const;
  // Also run when a new map is loaded.
  void Clear() { m_totals.clear(); }
  size_t GetPlayerCount() const { return m_totals.size(); }

  // By the spell's kind: 0 its cooldown (never below 0), 1 its row's cast length, 2 and 5 half a
  // second; other kinds, unknown spells and no spell manager 0.
  static float SpellTime(int32_t spellId);

private:
  std::map<uint64_t, Total> m_totals;
};
