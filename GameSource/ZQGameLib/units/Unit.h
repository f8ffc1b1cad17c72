// The logic object that stands in the world with a model: its id, name and appearance id, the
// actor it owns and a mount actor, the condition bit sets (visible, name plate, selectable,
// shadow, shadow hidden), the footprint it blocks on the map's walk grid, scale control,
// cinematics, voices and 3D sounds, a scene marker, title texts and the script events.
#pragma once
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/units/AvatarModelHolder.h"
#include "GameSource/ZQGameLib/units/AxLogicObject.h"
#include "GameSource/ZQGameLib/units/AxUnitInteraction.h"
#include "GameSource/ZQGameLib/units/AxUnitTitle.h"
#include "GameSource/ZQGameLib/units/AxVoice.h"
#include "base/GeTypes.h"

class AxMapLogic;
class Unit;
class UCinematicDataInstance;
class AxTalkable;
class AxUnitTitle;

// The talk component: whether the unit can be talked to and its talk mark.
class AxTalkable : public NiRefObject {
public:
  virtual bool CanTalk() const { return false; }
  // Shows or hides the owner's talk mark (when it has one) from the current rules.
  virtual void RefreshTalkMark() {}
  virtual void EnableTalk(bool on) {}
};

// Scale sources of a unit: 0 the base scale, 1 base times the factors pushed since the last
// update, 2 an override value.
class UnitScaleController {
public:
  explicit UnitScaleController(Unit* owner) : m_owner(owner) {}
  void SetBaseScale(float scale) { m_base = scale; }
  float GetBaseScale() const { return m_base; }
  void PushFactor(float factor);
  void SetOverride(float value);
  void ClearOverride() { m_mode = 0; }
  int32_t GetMode() const { return m_mode; }
  // Sets the owner's scale by the mode and empties the factor list.
  void Update();

private:
  Unit* m_owner;
  float m_base = 1.0f;
  std::vector<float> m_factors;
  float m_override = 1.0f;
  int32_t m_mode = 0;
};

// Loads the mount model: its actor is the owner's mount actor.
class UnitAttachMeshAdapter : public MeshLoadable {
public:
  static const AxClassDesc kClassDesc;
  explicit UnitAttachMeshAdapter(Unit* owner);
  const AxClassDesc& GetClassDesc() const override { return kClassDesc; }
  GeActor* GetActor() const override;
  GeActor* SetActor(GeActor* actor) override;

private:
  Unit* m_owner;
};

// The rider relation between the unit's actor and its mount actor.
struct UnitMountLink {
  GeActor* mount = nullptr;
  GeActor* rider = nullptr;
};

// Aliases of the unit's weapon effects.
using UnitWeaponSet = AvatarModelHolder;

namespace UnitMasks {
inline constexpr int UNIT_VISIBLE = 5;
inline constexpr int UNIT_TITLE = 3;
inline constexpr int UNIT_SELECTABLE = 5;
inline constexpr int UNIT_SHADOW = 2;
inline constexpr int UNIT_SHADOW_HIDDEN = 3;
}  // namespace UnitMasks

// The interaction kinds of Unit::CanBeAttacked.
enum UnitInteraction : int32_t { kInteractNone = 0, kInteractAttack = 1, kInteractPick = 2, kInteractTalk = 3, kInteractUse = 6 };

class Unit : public AxLogicObject, public GeLoadPriority {
public:
  static const AxClassDesc kClassDesc;
  static constexpr size_t kMarkerNameSize = 256;

  explicit Unit(int32_t type);
  ~Unit() override;

  // ---- the logic object's operations
  const AxClassDesc& GetClassDesc() const override { return kClassDesc; }
  // With the unit's load priority; OnActorCreated when made.
  bool CreateActor(const GeActor::Desc& desc, bool background) override;
  // The old actor leaves the scene and is deleted; the model holder and a kept look follow.
  GeActor* SetActor(GeActor* actor) override;

  // ---- unit operations
  // ".nif" or ".kfm" (any case) under the "Actor" folder; false for others or a climbing name.
  virtual bool CreateActorFromFile(const char* path, bool background);
  virtual void OnActorCreated(GeActor* actor);
  virtual bool IsMan() const { return false; }
  virtual bool IsMainPlayer() const { return false; }
  virtual bool IsOtherPlayer() const { return false; }
  virtual bool IsNpc() const { return false; }
  uint64_t GetId() const override { return m_id; }
  virtual void OnUnitHook() {}
  void Update(float seconds) override;
  virtual void UpdateFootprint(float x, float y);
  virtual void SetPosition(const GePoint3& point);
  virtual void GetCellSpan(int16_t out[2]) const;
  // Also the scale controller's base scale.
  virtual void SetScale(float scale);
  // The scale on the actor and the weapons, as the scale controller sets it each update.
  void ApplyScale(float scale);
  virtual float GetScale() const;
  virtual float GetAppearanceScale() const;
  virtual void SetColor(const GeColor& colour);
  virtual GeColor GetColor() const;
  // Layer 0xffff: the first free layer; the layer's index, 0xffff without an actor.
  virtual uint32_t PushColorLayer(const GeColor& colour, uint32_t layer);
  virtual void PopColorLayer(uint32_t layer);
  // Ignored for a direction whose squared length is below 0.01.
  virtual void SetFacing(const GePoint& direction, bool flag);
  virtual GePoint GetFacing() const;
  virtual void TurnTowards(const GePoint3& point, float seconds);
  virtual void SetTitleAnchorBone(bool on);
  virtual void SetName(const char* name) { m_name = name ? name : ""; }
  virtual const std::string& GetName() const { return m_name; }
  virtual float GetQueryValueA() const { return 100.0f; }
  virtual float GetQueryValueB() const { return 100.0f; }
  virtual bool LoadMountModel(const char* path, bool background);
  virtual void AttachToMount();
  virtual void SetMountFacing(const GePoint& direction);
  virtual GePoint GetMountFacing() const;
  virtual void SetMountScale(float scale);
  virtual float GetMountScale() const;
  virtual void SetMountColor(const GeColor& colour);
  virtual GeColor GetMountColor() const;
  virtual void SetMountPosition(const GePoint3& point);
  virtual const GePoint3& GetMountPosition() const;
  virtual bool PlayMountSequence(uint32_t sequence, float speed, float blend);
  virtual bool PlayMountSecondarySequence(uint32_t sequence, float speed, float blend);
  virtual int32_t GetMountSequence() const;
  // The interaction kind the scene cursor shows (UnitInteraction): 0 none, 1 attack, 2 pick, 3 talk, 6 interact.
  virtual int32_t CanBeAttacked() const { return 0; }
  virtual void ShowWeapons();
  virtual void HideWeapons();
  virtual UCinematicDataInstance* PlayResidentCinematic(const char* name);
  virtual void StopResidentCinematic();
  virtual UCinematicDataInstance* PlayCinematicAt(const char* name, const GePoint3& position, int32_t extra);
  virtual UCinematicDataInstance* PlayCinematic(const char* name, int32_t mode);
  // The actor reloads; the awaited stamp is its load stamp when it accepts.
  virtual bool ReloadActor(const GeActor::Desc& desc, bool background);
  virtual void SetHeightOffset(float value) { m_heightOffset = value; }

  // ---- ids and position
  // Stores the id, refreshes talk and title, gives the id to the cinematic player and registers
  // id -> handle; nothing without the world's object manager.
  void SetId(uint64_t id);
  uint32_t GetAppearanceId() const { return m_appearanceId; }
  void SetAppearanceId(uint32_t id) { m_appearanceId = id; }
  // The actor's position, else the last position set (the zero point before any).
  const GePoint3& GetPosition() const { return m_actor ? ActorPosition() : m_position; }
  void CopyPosition(GePoint3& out) const;
  void SetPosition(const GePoint3& point, bool) { SetPosition(point); }
  void SetPositionXYZ(float x, float y, float z) { SetPosition(GePoint3{x, y, z}); }
  void PlaceOnGround(float x, float y);
  void SetHeightOffsetAndPlace(float offset);
  float GetHeightOffset() const { return m_heightOffset; }
  GePoint3 GetActorOffset() const;
  // The model's middle: the mean of its parts' world bound centres when any part has a bound,
  // else GetPosition.
  GePoint3 GetCentre() const;

  // ---- condition bits (bit indexes from 1)
  void SetVisibleBit(bool value, int bit);
  bool IsVisible() const { return m_visibleBits.all(); }
  void SetTitleBit(bool value, int bit);
  void SetSelectableBit(bool value, int bit);
  bool IsSelectable() const { return m_selectableBits.all(); }
  void SetShadowBit(bool value, int bit);
  // True clears the bit: the shadow is hidden while any bit is clear.
  void SetShadowHiddenBit(bool value, int bit);

  // ---- the pending-state word, cleared when the player enters a scene
  void SetPendingFlag(uint32_t bits) { m_pendingFlag |= bits; }
  uint32_t GetPendingFlag() const { return m_pendingFlag; }
  void ClearPendingFlag() { m_pendingFlag = 0; }

  // ---- footprint: low byte width, next byte height (cells); 0 blocks nothing
  void SetFootprint(uint32_t size);
  uint32_t GetFootprint() const { return m_footprint; }
  void ClearFootprint();
  // The remembered cell becomes (-1, -1).
  void ForgetCell() { m_cell[0] = m_cell[1] = -1; }
  void GetMarkedCell(int32_t& x, int32_t& y) const {
    x = m_markedCell[0];
    y = m_markedCell[1];
  }
  bool IsBlockingSuppressed() const { return m_blockingSuppressed != 0; }
  bool IsBlockingAllowed() const { return m_blockingAllowed != 0; }

  // ---- script events
  void SetScriptName(const char* name);
  const std::string& GetScriptName() const { return m_scriptName; }
  void LoadScriptName();
  void SetScriptKind(int32_t kind) { m_scriptKind = kind; }
  int32_t GetScriptKind() const { return m_scriptKind; }
  // "UnitStart", "UnitEnd", "UnitCreated", "UnitTransformed": the global of that name with the
  // unit's handle; nothing without a script name.
  void FireUnitEvent(const char* event);

  // ---- title and name plate
  void SetTitleText(const char* text);
  const std::string& GetTitleText() const { return m_titleText; }
  void SetDefaultTitleText(const char* text) { m_defaultTitle = text ? text : ""; }
  void RestoreTitleText() { SetTitleText(m_defaultTitle.c_str()); }
  void ShowTitleText(bool on);
  void SetTitle(AxUnitTitle* title);
  AxUnitTitle* GetTitle() const { return m_title; }
  void SetTalkable(AxTalkable* talk) { m_talk = talk; }
  AxTalkable* GetTalkable() const { return m_talk; }
  void SetPlateText(int32_t index, const char* text);
  void SetPlateTextPos(int32_t index, float x, float y);
  void SetPlateIcon(int32_t index, const char* image);
  void SetPlateAlpha(float alpha);
  bool IsPlateShown() const;
  void SetModelShown(bool shown);
  bool IsModelShown() const;
  // The head point on the screen: x, y and depth; false behind the camera or beyond the far plane.
  bool GetScreenPosition(GePoint3& out, float heightFactor) const;
  void SetPickPriority(int32_t priority);

  // ---- scene marker, sounds, voices
  // Removes the current marker; with both names, a NIF effect at the named node of the actor.
  void SetSceneMarker(const char* name, const char* markerName, bool background);
  const char* GetSceneMarkerName() const { return m_markerName; }
  GeEffect* GetSceneMarker() const { return m_marker.Get(); }
  void Attach3DSound(int32_t handle);
  // The cinematic named by the appearance row's birth column (+ ".cmt"); nothing without one.
  void PlayAppearanceCinematic();
  const std::vector<int32_t>& GetAttachedSounds() const { return m_sounds; }
  AxPlayVoice* GetVoice() const { return m_voice; }

  // ---- scale control
  void PushScaleFactor(float factor) { m_scaleController.PushFactor(factor); }
  void SetScaleOverride(float value) { m_scaleController.SetOverride(value); }
  void ClearScaleOverride() { m_scaleController.ClearOverride(); }
  UnitScaleController& GetScaleController() { return m_scaleController; }

  // ---- models
  void SetOutOfView(bool flag);
  bool IsOutOfView() const { return m_outOfView != 0; }
  // The unit's own loader with default parameters carrying the flag.
  bool StartModelLoad(bool background);
  void SetMountActor(GeActor* actor);
  GeActor* GetMountActor() const { return m_mountActor; }
  void DeleteMountActor();
  const UnitMountLink& GetMountLink() const { return m_mountLink; }
  UnitAttachMeshAdapter& GetAttachAdapter() { return m_attachAdapter; }
  CinematicPlayer* GetCinematicPlayer() const { return m_cinematicPlayer; }
  void SetCinematicPlayer(CinematicPlayer* player);
  UCinematicDataInstance* GetResidentCinematic() const;
  // Owner kind of the unit's cinematics: 0, client characters 2.
  virtual int32_t GetCinematicOwnerKind() const { return 0; }

  // ---- the character look (the weapon set)
  // Keeps the look and applies it through the model holder once the unit has an actor.
  void ApplyAppearance(const AxAppearanceDesc& look);
  const AxAppearanceDesc& GetAppearance() const { return m_look; }
  bool ChangeModel(const GeActor::Desc& desc, int32_t priority);
  AvatarModelHolder& GetModelHolder() { return m_weapons; }
  const std::string& GetModelFile() const { return m_modelFile; }
  bool HasScaleBeenSet() const { return m_scaleSet; }

  // ---- character state kept here for the world code
  int32_t GetCareer() const { return m_career; }
  void SetCareer(int32_t career) { m_career = career; }
  int32_t GetTypeId() const { return m_typeId; }
  void SetTypeId(int32_t typeId) { m_typeId = typeId; }
  uint64_t GetTargetId() const { return m_targetId; }
  void SetTargetId(uint64_t id) { m_targetId = id; }
  int32_t GetActionState() const { return m_actionState; }
  void SetActionState(int32_t state) { m_actionState = state; }
  static bool IsDying(const Unit* unit);
  NiPointer<AxUnitInteraction> GetInteraction() const { return m_interaction; }
  void SetInteraction(AxUnitInteraction* interaction) { m_interaction = interaction; }
  uint8_t GetRadarFlag() const { return m_radarFlag; }
  void SetRadarFlag(uint8_t flag) { m_radarFlag = flag; }
  // The map-display flag (the radar flag): 0 keeps the unit off the mini-map.
  uint8_t GetMapFlag() const { return m_radarFlag; }
  // The look's load request is kept and handed to the unit's loader (nothing without one); the
  // type's settings are applied.
  void LoadMesh(MeshLoader::Params* params);
  MeshLoader::Params* GetLoadRequest() const { return m_loadRequest; }
  void ApplyTypeConfig();
  // The cursor over the unit (kinds 0 to 9; 3: the unit's own cursor name) and the flag that
  // keeps a player out of Tab targeting.
  virtual int32_t GetCursorKind() const { return m_cursorKind; }
  void SetCursorKind(int32_t kind) { m_cursorKind = kind; }
  const std::string& GetCursorName() const { return m_cursorName; }
  void SetCursorName(const char* name) { m_cursorName = name ? name : ""; }
  bool IsTabExcluded() const { return m_tabExcluded; }
  void SetTabExcluded(bool on) { m_tabExcluded = on; }

protected:
  void ApplyVisible();
  void ApplyShadow();
  void MarkSquare(AxMapLogic* logic, int32_t side, int32_t cellX, int32_t cellY, bool remove);
  void MarkRectangle(AxMapLogic* logic, int32_t cellX, int32_t cellY, bool remove);

  int32_t m_awaitedStamp = -1;
  NiPointer<AxTalkable> m_talk;
  NiPointer<AxPlayVoice> m_voice;
  AxUnitTitle* m_title = nullptr;
  uint64_t m_id = 0;
  uint32_t m_appearanceId = 0;
  int16_t m_cell[2] = {0, 0};
  int16_t m_markedCell[2] = {-1, -1};
  uint16_t m_cellSpan[2] = {0, 0};
  uint8_t m_blockingSuppressed = 0;
  uint8_t m_blockingAllowed = 1;
  std::string m_name;
  uint32_t m_footprint = 0;
  uint32_t m_pendingFlag = 0;
  GeEntityPtr m_marker;
  char m_markerName[kMarkerNameSize] = {};
  GeActor* m_mountActor = nullptr;
  UnitWeaponSet m_weapons;
  NiPointer<CinematicPlayer> m_cinematicPlayer;
  uint32_t m_lastInfoStamp = 0;
  std::string m_defaultTitle, m_text2, m_text3;
  uint64_t m_residentCinematic;
  std::bitset<UnitMasks::UNIT_TITLE> m_titleBits;
  std::bitset<UnitMasks::UNIT_SHADOW_HIDDEN> m_shadowHiddenBits;
  std::bitset<UnitMasks::UNIT_SELECTABLE> m_selectableBits;
  std::bitset<UnitMasks::UNIT_SHADOW> m_shadowBits;
  std::bitset<UnitMasks::UNIT_VISIBLE> m_visibleBits;
  uint8_t m_titleLineOn = 1;
  std::string m_titleText;
  uint8_t m_outOfView = 0;
  std::string m_scriptName;
  int32_t m_scriptKind = 0;
  std::vector<int32_t> m_sounds;
  uint8_t m_radarFlag = 1;
  float m_heightOffset = 0.0f;
  UnitMountLink m_mountLink;
  UnitScaleController m_scaleController;
  UnitAttachMeshAdapter m_attachAdapter;

private:
  // Kept from the character look and world code.
  std::string m_modelFile;
  int32_t m_career = 0;
  int32_t m_typeId = 0;
  uint64_t m_targetId = 0;
  int32_t m_actionState = 0;
  float m_scale = 1.0f;
  bool m_scaleSet = false;
  // GetPosition with an actor: the actor's position, kept per thread.
  const GePoint3& ActorPosition() const;
  GePoint3 m_position{0.0f, 0.0f, 0.0f};
  NiPointer<AxUnitInteraction> m_interaction;
  NiPointer<MeshLoader::Params> m_loadRequest;
  AxAppearanceDesc m_look;
  bool m_hasLook = false;
  bool m_infoDead = false;
  int32_t m_cursorKind = 0;
  std::string m_cursorName;
  bool m_tabExcluded = false;
};
