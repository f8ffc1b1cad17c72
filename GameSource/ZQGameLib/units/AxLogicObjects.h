// The logic-object class tree below Unit: characters (Man and its NPC, other-player, local
// player and client kinds), map entities with traps, triggers and loot, and the companions
// (Shikigami, LittleSprite), each with its class descriptor.
#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/units/Man.h"
#include "GameSource/ZQGameLib/units/Unit.h"

// Type ids of AxObjectManager::Create.
enum AxObjectType : int32_t {
  kObjMan = 0,
  kObjManNPC = 1,
  kObjManOther = 2,
  kObjManPlayer = 3,
  kObjShikigami = 4,
  kObjLittleSprite = 5,
  kObjMapModelEntity = 7,
  kObjTrapEntity = 8,
  kObjTrophy = 9,
  kObjTriggerEntity = 10,
  kObjMoneyTrophy = 11,
  kObjCBESoulTrophy = 12,
  kObjSKExpTrophy = 13,
  kObjClientMan = 14,
};

class ManNPC : public Man {
public:
  AX_DECLARE_CLASS()
  ManNPC() : Man(kObjManNPC) {}
  bool IsNpc() const override { return true; }
  // Least form: the two texts of the NPC table and the voices.
  void SetTexts(const std::string& a, const std::string& b) { m_textA = a, m_textB = b; }
  const std::string& GetTextA() const { return m_textA; }
  const std::string& GetTextB() const { return m_textB; }
  void InitVoices();

private:
  std::string m_textA, m_textB;
};

// The local player's scene target marker (least form: the target id and whether it attached).
class SceneTarget {
public:
  uint64_t GetTargetId() const { return m_targetId; }
  void SetTargetId(uint64_t id) { m_targetId = id, m_attached = false; }
  void Attach() { m_attached = true; }
  bool IsAttached() const { return m_attached; }

private:
  uint64_t m_targetId = 0;
  bool m_attached = false;
};

class ManOther : public Man {
public:
  AX_DECLARE_CLASS()
  ManOther() : Man(kObjManOther) {}
  bool IsOtherPlayer() const override { return true; }

protected:
  explicit ManOther(int32_t type) : Man(type) {}
};

class ManPlayer : public ManOther {
public:
  AX_DECLARE_CLASS()
  ManPlayer() : ManOther(kObjManPlayer) {}
  ~ManPlayer() override;
  bool IsOtherPlayer() const override { return false; }
  bool IsMainPlayer() const override { return true; }
  // The logged-in role's id.
  uint64_t GetRoleId() const override;
  // Marks the player as the local one.
  void InitLocalPlayer();
  bool IsLocal() const { return m_local; }
  // The characters the local player has marked (least form: the set itself).
  void MarkCharacter(uint64_t id) { m_marked.insert(id); }
  void UnmarkCharacter(uint64_t id) { m_marked.erase(id); }
  bool IsMarked(uint64_t id) const { return m_marked.count(id) != 0; }
  void SetPassMode(int32_t value) override { GetMoveController().SetPassMode(value); }
  // The movement-forbidden flag that story scenes set.
  void SetMoveForbidden(bool on) { m_moveForbidden = on ? 1 : 0; }
  bool IsMoveForbidden() const { return m_moveForbidden != 0; }
  void Update(float seconds) override;
  // The off-screen drawing step of the shadow pass.
  void RenderOffscreen();
  SceneTarget& GetSceneTarget() { return m_sceneTarget; }
  bool HasCompanion() const { return m_hasCompanion; }
  void SetHasCompanion(bool has) { m_hasCompanion = has; }

  // ---- acting on others (least forms: the target is set, the request is kept for the systems
  // that carry it out)
  enum ActKind : int32_t { kActNone, kActApproach, kActPickUp, kActAttack, kActCatch };
  struct ActRequest {
    ActKind kind = kActNone;
    uint64_t id = 0;
    GePoint3 position;
  };
  // The target id and the scene target marker.
  void SetTarget(uint64_t id, int32_t flag);
  // Walks to the NPC at the position.
  void ApproachNpc(uint64_t id, const GePoint3& position);
  // Picks the entity up.
  void PickEntity(uint64_t id);
  // Targets the unit and fires the default attack spell.
  void AttackTarget(uint64_t id);
  // The cast in least form: whether one runs or winds up, cancelling it, and the current-spell
  // cancel (its arguments kept).
  bool IsCasting() const { return m_casting; }
  bool IsCastWindingUp() const { return m_castWindingUp; }
  void SetCastState(bool casting, bool windingUp) { m_casting = casting, m_castWindingUp = windingUp; }
  void CancelCast() { ++m_castCancels, m_casting = m_castWindingUp = false; }
  void CancelCurrentSpell(int32_t a, int32_t b, int32_t cancelUnstarted) { ++m_spellCancels; }
  int32_t GetCastCancelCount() const { return m_castCancels; }
  int32_t GetSpellCancelCount() const { return m_spellCancels; }
  void CatchHorse(uint64_t id);
  const ActRequest& GetLastRequest() const { return m_request; }
  // The last attacking player and NPC; an attack first empties the world's Tab candidates.
  void OnAttacked(uint64_t attackerId, bool byPlayer);
  uint64_t GetLastAttackerPlayer() const { return m_lastAttacker[0]; }
  uint64_t GetLastAttackerNpc() const { return m_lastAttacker[1]; }
  // What the world registers to hear of an attack before it is recorded.
  static void SetAttackedHook(void (*hook)());

private:
  std::set<uint64_t> m_marked;
  ActRequest m_request;
  uint64_t m_lastAttacker[2] = {0, 0};
  SceneTarget m_sceneTarget;
  bool m_hasCompanion = false;
  bool m_casting = false, m_castWindingUp = false;
  int32_t m_castCancels = 0, m_spellCancels = 0;
  bool m_local = false;
  uint8_t m_moveForbidden = 0;
};

class ClientMan : public Man {
public:
  AX_DECLARE_CLASS()
  static constexpr size_t kNoCullLimit = 31;

  // Its cinematics reach it as a client-side character (interface kind 2).
  ClientMan() : Man(kObjClientMan) { SetCinematicPlayer(new CinematicPlayer(2)); }
  // Leaves the no-cull list.
  ~ClientMan() override;
  int32_t GetCinematicOwnerKind() const override { return 2; }
  // The unit's update (no states, no server moves), then the one-shot action's end.
  void Update(float seconds) override;
  // A client character never marks the grid.
  void UpdateFootprint(float, float) override {}
  // The actor stands at the point itself (no height offset).
  void SetPosition(const GePoint3& point) override;
  using Unit::SetPosition;
  float ComputeMoveAnimSpeed(float moveSpeed) const override;
  bool CanPlayAction(int32_t, bool) const override { return true; }
  float GetAge() const { return m_age; }

  // On: the actor updates every frame whatever its distance (at most 31 characters); off: it
  // may skip far updates again. False when refused or not listed.
  bool SetNoCull(bool on);
  static void ClearNoCull();
  static const std::vector<uint64_t>& GetNoCullIds();

private:
  float m_age = 0.0f;
};

// Map entities (models, traps, triggers, loot).
class AxEntityModel;

class AxEntity : public Unit {
public:
  AX_DECLARE_CLASS()
  explicit AxEntity(int32_t type) : Unit(type) {}
  // Least forms: the dropped item's record and the model's kind are kept.
  void SetItemRecord(const uint8_t* record, size_t size) { m_itemRecord.assign(record, record + size); }
  const std::vector<uint8_t>& GetItemRecord() const { return m_itemRecord; }
  void SetModel(const AxEntityModel& model);
  // The kind name of the model given ("" without one).
  const std::string& GetModelKind() const { return m_modelKind; }

private:
  std::vector<uint8_t> m_itemRecord;
  std::string m_modelKind;
};

class AxMapModelEntity : public AxEntity {
public:
  AX_DECLARE_CLASS()
  AxMapModelEntity() : AxEntity(kObjMapModelEntity) {}
};

class AxTrapEntity : public AxEntity {
public:
  AX_DECLARE_CLASS()
  AxTrapEntity() : AxEntity(kObjTrapEntity) {}
};

class AxPickableEntity : public AxEntity {
public:
  AX_DECLARE_CLASS()
  using AxEntity::AxEntity;
};

class AxTriggerEntity : public AxPickableEntity {
public:
  AX_DECLARE_CLASS()
  AxTriggerEntity() : AxPickableEntity(kObjTriggerEntity) {}
};

class Trophy : public AxPickableEntity {
public:
  AX_DECLARE_CLASS()
  explicit Trophy(int32_t type = kObjTrophy) : AxPickableEntity(type) {}
};

class AutoPickTrophy : public Trophy {
public:
  AX_DECLARE_CLASS()
  using Trophy::Trophy;
};

class MoneyTrophy : public AutoPickTrophy {
public:
  AX_DECLARE_CLASS()
  MoneyTrophy() : AutoPickTrophy(kObjMoneyTrophy) {}
};

class CBESoulTrophy : public AutoPickTrophy {
public:
  AX_DECLARE_CLASS()
  CBESoulTrophy() : AutoPickTrophy(kObjCBESoulTrophy) {}
};

class SKExpTrophy : public AutoPickTrophy {
public:
  AX_DECLARE_CLASS()
  SKExpTrophy() : AutoPickTrophy(kObjSKExpTrophy) {}
};

// Companions: logic objects without a unit's model handling; their managers key them by id.
class Shikigami : public AxLogicObject {
public:
  AX_DECLARE_CLASS()
  Shikigami() : AxLogicObject(kObjShikigami) {}
  uint64_t GetId() const override { return m_id; }
  void SetId(uint64_t id) { m_id = id; }

private:
  uint64_t m_id = 0;
};

class LittleSprite : public AxLogicObject {
public:
  AX_DECLARE_CLASS()
  LittleSprite() : AxLogicObject(kObjLittleSprite) {}
  uint64_t GetId() const override { return m_id; }
  void SetId(uint64_t id) { m_id = id; }

private:
  uint64_t m_id = 0;
};
