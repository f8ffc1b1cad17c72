// The sky dome ("SKYD": 128-byte effect name, two unused f32; "SKY1": the same, then base height,
// maximum height, factor and density) with its height fog, kept around the camera and drawn with a
// far plane of 1,000,000; and the scene-graph holder the sky and weather boards draw.
#pragma once
#include <memory>
#include <string>

#include "engine/scene/GeEnvironmentSetting.h"
#include "scenegraph/core/scene/NiAVObject.h"
#include "scenegraph/core/system/NiGlobalStringTable.h"

class NiCamera;

// A scene graph placed in the world: translate, rotate, scale and its own clock. The graph may
// arrive after creation; until then every operation only stores its value.
class GeEnvironmentModel {
public:
  // An updated clone of the file's root through the entity module's asset factory (no root when
  // the file or factory is missing).
  static std::unique_ptr<GeEnvironmentModel> Create(const std::string& path);
  NiAVObject* GetRoot() const { return m_root; }
  // The loaded graph; the stored translate, rotate and scale go into it.
  void SetRoot(NiAVObject* root);
  const std::string& GetPath() const { return m_path; }
  void SetTranslate(const GePoint3& p);
  void SetRotate(const GeMatrix3& m);
  void SetScale(float s);
  float GetScale() const { return m_scale; }
  void AdvanceTime(float dt);
  // Submits the graph to the graphics module's pass.
  void Render();
  // Culls against the camera and draws what is visible at once through the renderer.
  void DrawAtOnce(NiCamera* camera);

private:
  NiPointer<NiAVObject> m_root;
  std::string m_path;
  GePoint3 m_translate;
  GeMatrix3 m_rotate = IdentityRotation();
  static GeMatrix3 IdentityRotation() {
    GeMatrix3 m;
    m.MakeIdentity();
    return m;
  }
  float m_scale = 1.0f;
  float m_clock = 0.0f;
  enum : uint8_t { kTranslateSet = 1, kRotateSet = 2, kScaleSet = 4 };
  uint8_t m_set = 0;
};

class GeSceneSky {
public:
  static constexpr float kRadius = 99500.0f;
  static constexpr float kFar = 1000000.0f;

  GeSceneSky();
  bool ReadV0(GeEnvChunkReader& in);
  bool ReadV1(GeEnvChunkReader& in);
  void Update(float dt);
  void Render();

  GeEnvironmentModel* GetModel() const { return m_model.get(); }
  const std::string& GetEffectName() const { return m_effectName; }
  bool IsPrepared() const { return m_prepared; }
  float GetBaseHeight() const { return m_baseHeight; }
  float GetMaxHeightInverse() const { return m_maxHeightInverse; }

private:
  void Load();
  void Prepare();
  void ApplyShaders(NiAVObject* object, bool clear);

  std::string m_effectName;
  float m_baseHeight = 180.0f;
  float m_maxHeightInverse = 0.0002f;
  float m_factor = 10.0f;
  float m_density = 1.0f;
  std::unique_ptr<GeEnvironmentModel> m_model;
  NiInternedString m_names[4];
  bool m_prepared = false;
};
