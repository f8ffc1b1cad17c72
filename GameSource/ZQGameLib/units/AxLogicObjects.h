// The logic objects of a context, in least form: the base with its client handle, 64-bit id and
// type id; units with a name, career, action state, scale and actor; characters with their
// actions; the local player; companions, sprites, client characters and map entities. Steps
// that later work fills name themselves in the call-order trace.
#pragma once
#include <cstdint>
#include <string>

#include <vector>

#include "GameSource/ZQGameLib/units/AppearanceLoader.h"
#include "GameSource/ZQGameLib/units/AvatarModelHolder.h"
#include "GameSource/ZQGameLib/units/AxUnitInteraction.h"
#include "base/GeTypes.h"

class GeActor;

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

class AxLogicObject {
public:
  explicit AxLogicObject(int32_t type) : m_type(type) {}
  AxLogicObject(const AxLogicObject&) = delete;
  AxLogicObject& operator=(const AxLogicObject&) = delete;
  virtual ~AxLogicObject() = default;

  virtual void Update(float seconds) {}

  int32_t GetType() const { return m_type; }
  uint32_t GetHandle() const { return m_handle; }
  void SetHandle(uint32_t handle) { m_handle = handle; }
  uint64_t GetId() const { return m_id; }
  void SetId(uint64_t id) { m_id = id; }

private:
  int32_t m_type;
  uint32_t m_handle = 0;
  uint64_t m_id = 0;
};

// Action states read by the world code.
enum UnitActionState : int32_t { kActionDying = 6, kActionBorn = 13, kActionFlyDying = 16 };

class Unit : public AxLogicObject {
public:
  using AxLogicObject::AxLogicObject;

  void SetName(const char* name) { m_name = name ? name : ""; }
  const std::string& GetName() const { return m_name; }
  // The career code (0-4 for the five careers).
  int32_t GetCareer() const { return m_career; }
  void SetCareer(int32_t career) { m_career = career; }
  // The row id of the unit's type in its data table.
  int32_t GetTypeId() const { return m_typeId; }
  void SetTypeId(int32_t typeId) { m_typeId = typeId; }
  uint64_t GetTargetId() const { return m_targetId; }
  void SetTargetId(uint64_t id) { m_targetId = id; }
  int32_t GetActionState() const { return m_actionState; }
  void SetActionState(int32_t state) { m_actionState = state; }

  // Least form: the model file is kept; no actor is built yet.
  void CreateActorFromFile(const char* file, int32_t flags);
  // Keeps the look and applies it through the model holder (force, priority 1) once the unit
  // has an actor.
  void ApplyAppearance(const AxAppearanceDesc& look);
  const AxAppearanceDesc& GetAppearance() const { return m_look; }
  // The actor reloads from the description; false without an actor.
  bool ChangeModel(const GeActor::Desc& desc, int32_t priority);
  GeActor* GetActor() const { return m_actor; }
  // The model holder follows the actor; a kept look is applied to a new actor.
  void SetActor(GeActor* actor);
  AvatarModelHolder& GetModelHolder() { return m_holder; }
  const std::string& GetModelFile() const { return m_modelFile; }
  void SetScale(float scale);
  float GetScale() const { return m_scale; }
  bool HasScaleBeenSet() const { return m_scaleSet; }
  const GePoint3& GetPosition() const { return m_position; }
  void SetPosition(const GePoint3& position) { m_position = position; }

  // Action state 6 (dying) or 16 (fly-dying); false for null.
  static bool IsDying(const Unit* unit);

  // Least forms until the units exist: the look's load request is kept; the type's settings
  // are applied.
  void LoadMesh(MeshLoader::Params* params) { m_loadRequest = params; }
  MeshLoader::Params* GetLoadRequest() const { return m_loadRequest; }
  void ApplyTypeConfig();

  // A new reference to the unit's interaction object; null when it has none.
  NiPointer<AxUnitInteraction> GetInteraction() const { return m_interaction; }
  void SetInteraction(AxUnitInteraction* interaction) { m_interaction = interaction; }

private:
  std::string m_name;
  std::string m_modelFile;
  int32_t m_career = 0;
  int32_t m_typeId = 0;
  uint64_t m_targetId = 0;
  int32_t m_actionState = 0;
  float m_scale = 1.0f;
  bool m_scaleSet = false;
  GePoint3 m_position{0.0f, 0.0f, 0.0f};
  GeActor* m_actor = nullptr;
  NiPointer<MeshLoader::Params> m_loadRequest;
  NiPointer<AxUnitInteraction> m_interaction;
  AxAppearanceDesc m_look;
  bool m_hasLook = false;
  AvatarModelHolder m_holder;
};

class Man : public Unit {
public:
  using Unit::Unit;
  void PlayAction(int32_t action, float speed, bool loop);
  int32_t GetLastAction() const { return m_lastAction; }
  // The four movement-blocking flags (stunned, rooted, frozen, held).
  bool GetMoveBlock(int index) const { return index >= 0 && index < 4 && m_moveBlock[index]; }
  void SetMoveBlock(int index, bool on) {
    if (index >= 0 && index < 4) m_moveBlock[index] = on;
  }
  // Action state 13 (birth); false for null.
  static bool IsBorn(const Man* man);
  // Least forms: a state layer's state is kept; the state machine restarts.
  void ChangeState(int32_t layer, int32_t state);
  int32_t GetLayerState(int32_t layer) const { return layer >= 0 && layer < 2 ? m_layerStates[layer] : -1; }
  void ResetState();

private:
  int32_t m_lastAction = -1;
  int32_t m_layerStates[2] = {-1, -1};
  bool m_moveBlock[4] = {};
};

class ManNPC : public Man {
public:
  ManNPC() : Man(kObjManNPC) {}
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
  ManOther() : Man(kObjManOther) {}
};

class ManPlayer : public Man {
public:
  ManPlayer() : Man(kObjManPlayer) {}
  ~ManPlayer() override;
  // Marks the player as the local one.
  void InitLocalPlayer();
  bool IsLocal() const { return m_local; }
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

class Shikigami : public Man {
public:
  Shikigami() : Man(kObjShikigami) {}
};

class LittleSprite : public Man {
public:
  LittleSprite() : Man(kObjLittleSprite) {}
};

class ClientMan : public Man {
public:
  ClientMan() : Man(kObjClientMan) {}
};

class AxEntityModel;

// Map entities (models, traps, trophies, triggers).
class AxEntity : public Unit {
public:
  using Unit::Unit;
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

// A new object of a type id; null for an id outside 0-14 or without a class (6).
AxLogicObject* NewLogicObject(int32_t type);
