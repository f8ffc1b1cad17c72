// The logic-object class tree below Unit: characters (Man and its NPC, other-player, local
// player and client kinds), map entities with traps, triggers and loot, and the companions
// (Shikigami, LittleSprite), each with its class descriptor.
#pragma once
#include <cstdint>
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

private:
  SceneTarget m_sceneTarget;
  bool m_hasCompanion = false;
  bool m_local = false;
  uint8_t m_moveForbidden = 0;
};

class ClientMan : public Man {
public:
  AX_DECLARE_CLASS()
  ClientMan() : Man(kObjClientMan) {}
  int32_t GetCinematicOwnerKind() const override { return 2; }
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
