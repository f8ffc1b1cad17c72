// The selection rings of animated actors, both made from a decal record ("Selection.dds" at size
// 1.0) and shown while their target actor is selected: the decal ring, a grid of 40-unit cells
// draped 10 units over the map under the actor and sized to its footprint, and the ring projected
// onto the terrain itself. Both turn their texture with the scene camera's heading.
#pragma once

#include "engine/entity/GeEffectDecal.h"
#include "engine/entity/GeEffectProjectDecal.h"

class GeActor;

// The scene camera's heading from its world rotation: the viewing direction's angle from +y
// towards +x.
float SelectionCameraHeading(const GeMatrix3& rotation);
// The rotation a ring has seen before its first camera: none (all zero), so the first one turns it.
GeMatrix3 SelectionNoCameraSeen();

class GeEffectSelectionImpl : public GeEffectDecalImpl {
public:
  static constexpr int32_t kSide = 51;  // vertices a side of the fixed buffer
  static constexpr int32_t kMaxCells = kSide - 1;
  static constexpr double kRingCell = 40.0;
  static constexpr float kLift = 10.0f;

  // The ring's cells a side for a size: 2 + trunc(size / 40), at least 1 and at most 50.
  static int32_t RingCells(float size);

  // A decal record (kind 2): always "Selection.dds", the record's size; true without the texture.
  bool Load(const Desc& desc, bool async) override;
  // Follows a selected target actor: place, size, camera heading.
  void Update(float dt) override;
  void Draw() override;
  bool BuildGeometry() override;
  void DrapeOnTerrain() override;
  // The base map's transform turned to the camera heading.
  void ApplyCameraRotation();

  float GetHeading() const { return m_heading; }
  // How often the ring was draped.
  uint32_t GetDrapeCount() const { return m_drapes; }

private:
  float m_heading = 0.0f;
  GeMatrix3 m_lastCamera = SelectionNoCameraSeen();
  uint32_t m_drapes = 0;
  int32_t m_gridCells = 0;  // the cells the coordinates and triangles were last written for
};

class GeEffectSelection2Impl : public GeEffectProjectTextureDecalImpl {
public:
  static constexpr float kFootprintMargin = 80.0f;
  static constexpr float kLeastSize = 200.0f;

  // The target actor selected: at its position, sized from its footprint and scale, turned with
  // the camera, then projected.
  void Draw() override;

private:
  GeMatrix3 m_lastCamera = SelectionNoCameraSeen();
};

// The target of a ring's binding when it is a selected actor; null otherwise.
GeActor* SelectedRingTarget(const GeEffect& ring);
