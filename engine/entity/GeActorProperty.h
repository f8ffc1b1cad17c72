// The property objects and shader components an actor owns: they turn its logical state
// (position, facing, tilt, scale, colour, highlight, point lights, shader and shader maps) into
// changes of its model, once per frame and only once the model root exists.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/GeTypes.h"
#include "engine/entity/GeEntityComponent.h"

class GeActor;
class GeActorImpl;
class NiAVObject;

// The scene map's point lights by cell, as the actors read them (registered by the map).
class GeActorLightCells {
public:
  virtual ~GeActorLightCells() = default;
  virtual float GetLightCellSize() const = 0;
  // Gives the root the light set of the cell.
  virtual void ApplyLightCell(int32_t x, int32_t y, NiAVObject* root) = 0;
};
void SetActorLightCells(GeActorLightCells* cells);
GeActorLightCells* GetActorLightCells();
// Set from the option module's configuration: actors skip their point-light cell updates.
extern bool PointLightSwitch;

class GeActorProperty {
public:
  explicit GeActorProperty(GeActor* actor) : m_actor(actor) {}
  virtual ~GeActorProperty() = default;
  GeActorProperty(const GeActorProperty&) = delete;
  GeActorProperty& operator=(const GeActorProperty&) = delete;
  virtual int32_t GetKind() const = 0;
  virtual void Update(float seconds) { m_dirty = 0; }
  void MarkDirty() { m_dirty = 1; }
  bool IsDirty() const { return m_dirty != 0; }

protected:
  GeActor* m_actor;
  uint8_t m_dirty = 0;
};

class GeActorTransformProperty : public GeActorProperty {
public:
  static constexpr float kTurnSpeed = 12.566371f;  // radians per second

  using GeActorProperty::GeActorProperty;
  int32_t GetKind() const override { return 1; }
  void Update(float seconds) override;

  void SetPosition(const GePoint3& position);
  const GePoint3& GetPosition() const { return m_position; }
  void SetOffset(const GePoint3& offset);
  const GePoint3& GetOffset() const { return m_offset; }
  void CommitOffset();
  // The target facing (normalised, zero stays zero); with immediate also the current one.
  void SetFacing(const GePoint& facing, bool immediate);
  const GePoint& GetFacing() const { return m_targetFacing; }
  const GePoint& GetCurrentFacing() const { return m_facing; }
  void SetScale(float scale);
  float GetScale() const { return m_scale; }
  void SetUserFloat(float value) { m_userFloat = value; }
  float GetUserFloat() const { return m_userFloat; }
  const GePoint3& GetDirection() const { return m_direction; }
  bool SetDirection(const GePoint3& direction);
  void TiltToNormal(const GePoint3& normal, float seconds);
  void ResetTilt();
  bool IsTilting() const { return m_tilting != 0; }

private:
  // True when the current facing moved.
  bool TurnFacing(float seconds);

  float m_tiltTime = 0.0f;
  GeTransform m_tiltStart;
  GeTransform m_tiltTarget;
  uint8_t m_tilting = 0;
  float m_tiltDuration = 1.0f;
  GePoint3 m_position;
  GePoint3 m_offset;
  GePoint m_facing{0.0f, -1.0f};
  GePoint m_targetFacing{0.0f, -1.0f};
  float m_scale = 1.0f;
  float m_userFloat = 0.0f;
  GePoint3 m_direction;
  uint8_t m_directionTilt = 0;
};

class GeActorColorProperty : public GeActorProperty {
public:
  static constexpr float kLayerSeconds = 1.5f;
  static constexpr uint32_t kNewLayer = 0xFFFF;
  struct Layer {
    uint8_t active = 0;
    GeColor colour;
  };

  using GeActorProperty::GeActorProperty;
  int32_t GetKind() const override { return 0; }
  // Only while dirty; stays dirty while a colour layer is active, so the layers take turns.
  void Update(float seconds) override;

  // A negative component keeps its value; false when nothing changed.
  bool SetColor(float r, float g, float b, float a);
  const GeColor& GetColor() const { return m_colour; }
  // kNewLayer reuses the first inactive layer or appends one; the index set, 0 for an index
  // outside the array.
  uint32_t SetColorLayer(uint32_t index, const GeColor& colour);
  void ClearColorLayer(uint32_t index);
  const std::vector<Layer>& GetLayers() const { return m_layers; }
  uint32_t GetCurrentLayer() const { return m_current; }
  void SetTint(float r, float g, float b);
  // A part attached below the same roots (the armour) takes what the model was last given; the
  // rest of the model is not walked again.
  void ApplyToAttachedPart(NiAVObject* part);
  // True when the flag changed.
  bool SetHighlight(bool on);
  bool IsHighlighted() const { return m_highlight != 0; }

private:
  bool AnyLayerActive() const;
  // The last active layer other than the current one, searching from the end.
  bool PickOtherLayer();

  GeColor m_colour{1.0f, 1.0f, 1.0f, 1.0f};
  std::vector<Layer> m_layers;
  float m_tint[3] = {1.0f, 1.0f, 1.0f};
  uint8_t m_highlight = 0;
  float m_multiplier[3] = {1.0f, 1.0f, 1.0f};
  uint32_t m_current = 0;
  float m_layerTimer = 0.0f;
  // What the last update gave the model: while layers keep the property updating, an unchanged
  // request to the same roots is not walked again. Every change of state forgets it.
  uint8_t m_appliedValid = 0;
  float m_applied[5] = {};
  NiAVObject* m_appliedRoots[2] = {nullptr, nullptr};
  uint32_t m_appliedGeneration = 0;
};

class GeActorHighLightingProperty : public GeActorProperty {
public:
  using GeActorProperty::GeActorProperty;
  int32_t GetKind() const override { return 2; }
  void Update(float seconds) override;

private:
  uint8_t m_flag = 0;
  float m_values[3] = {1.0f, 1.0f, 1.0f};
};

class GeActorPointLightingProperty : public GeActorProperty {
public:
  using GeActorProperty::GeActorProperty;
  int32_t GetKind() const override { return 3; }
  void Update(float seconds) override;
  int32_t GetCellX() const { return m_cellX; }
  int32_t GetCellY() const { return m_cellY; }

private:
  int32_t m_cellX = -1;
  int32_t m_cellY = -1;
};

// Gives an entity's model the effect shader of a name ("default shader": the composed ones).
class GeShderEffectComponent : public GeEntityComponent {
public:
  static constexpr const char* kDefaultShader = "default shader";

  using GeEntityComponent::GeEntityComponent;
  void Update(float seconds) override;
  void Render() override {}
  virtual void SetSuspended(uint8_t suspended) {}
  virtual std::vector<NiAVObject*> GetTargets() const;
  void SetShaderName(const char* name);
  const std::string& GetShaderName() const { return m_shaderName; }
  bool IsDirty() const { return m_dirty != 0; }
  void MarkChanged() { m_dirty = 1; }
  // Applies a changed shader now (as the next update would).
  void Refresh() { Update(0.0f); }
  // Shader parameters by id: the name of the value each takes (least form: kept).
  void SetParameter(int32_t id, const char* value) { m_parameters[id] = value ? value : ""; }
  const std::map<int32_t, std::string>& GetParameters() const { return m_parameters; }

protected:
  std::string m_shaderName;
  uint8_t m_dirty = 0;
  std::map<int32_t, std::string> m_parameters;
};

class GeActorShderEffectComponent : public GeShderEffectComponent {
public:
  explicit GeActorShderEffectComponent(GeEntity* entity);
  ~GeActorShderEffectComponent() override;
  void Update(float seconds) override;
  void SetSuspended(uint8_t suspended) override;
  std::vector<NiAVObject*> GetTargets() const override;
  bool IsSuspended() const { return m_suspended != 0; }
  GeActorPointLightingProperty* GetPointLighting() const { return m_pointLighting; }

private:
  uint8_t m_suspended = 0;
  GeActorPointLightingProperty* m_pointLighting = nullptr;  // owned
};

// The shader maps of an entity's model by slot, loaded from the "Avatar" folder.
class GeShaderMapComponent : public GeEntityComponent {
public:
  using GeEntityComponent::GeEntityComponent;
  void Update(float) override {}
  void Render() override {}
  void SetShaderMap(int32_t slot, const char* textureName);
  void ClearShaderMaps() { m_maps.clear(); }
  const std::map<int32_t, std::string>& GetShaderMaps() const { return m_maps; }

private:
  std::map<int32_t, std::string> m_maps;
};
