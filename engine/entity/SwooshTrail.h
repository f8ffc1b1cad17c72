// The ribbon a moving blade leaves: two bones mark the blade's edges, their world positions are
// sampled every frame into a ring of 101 slots, smoothed on cubic Bezier curves and drawn as a
// strip of at most 202 vertices that fades with age.
#pragma once
#include <cstdint>
#include <string>

#include "base/GeTypes.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/scene/NiNode.h"

class GeEffect;

// What both trail kinds share: the ring, its sampling and the strip.
class SwooshTrailBase {
public:
  static constexpr int32_t kSlots = 101;
  static constexpr int32_t kMaxSamples = 100;
  static constexpr uint16_t kVertices = 202;
  static constexpr uint16_t kTriangles = 200;

  SwooshTrailBase() = default;
  virtual ~SwooshTrailBase() = default;
  SwooshTrailBase(const SwooshTrailBase&) = delete;
  SwooshTrailBase& operator=(const SwooshTrailBase&) = delete;

  // Only with both bones: every slot on the bones, time and strength 0, no sample.
  void Reset();
  // Bends the previous frame's samples toward the bones' current positions.
  void SmoothLastSegment();
  // One frame's samples up to the bones (none for a frame time that is not positive).
  void Sample(float seconds);
  // The live samples into the strip.
  void UploadMesh();

  NiTriShape* GetMesh() const { return m_mesh; }
  NiAVObject* GetFirstBone() const { return m_first; }
  NiAVObject* GetSecondBone() const { return m_second; }
  int32_t GetSampleCount() const { return m_count; }
  int32_t GetHead() const { return m_head; }
  float GetTime(int32_t slot) const { return m_times[slot]; }
  float GetAlpha(int32_t slot) const { return m_alphas[slot]; }
  const GePoint3& GetFirstPoint(int32_t slot) const { return m_firstPoints[slot]; }
  const GePoint3& GetSecondPoint(int32_t slot) const { return m_secondPoints[slot]; }
  float GetSpeedThreshold() const { return m_threshold; }
  float GetLifetime() const { return m_lifetime; }
  const std::string& GetTextureName() const { return m_texture; }

protected:
  // The strip's arrays, material, texture (under the folder) and the alpha and z-buffer states.
  void BuildStrip(const char* folderKey, bool alphaBlend, bool depthTest);
  virtual int32_t MaxSamplesPerFrame() const { return kMaxSamples; }
  virtual bool WritesColours() const { return false; }

  std::string m_texture;
  float m_threshold = 1000.0f;
  float m_lifetime = 0.5f;
  NiAVObjectPtr m_first;
  NiAVObjectPtr m_second;
  float m_times[kSlots] = {};
  float m_alphas[kSlots] = {};
  GePoint3 m_firstPoints[kSlots];
  GePoint3 m_secondPoints[kSlots];
  int32_t m_twoAgo = 0;
  int32_t m_oneAgo = 0;
  int32_t m_head = 0;
  int32_t m_count = -1;
  NiPointer<NiTriShape> m_mesh;
};

// A blade trail between two named bones of a model, made by the swoosh component.
class SwooshTrail : public SwooshTrailBase {
public:
  void Init(NiNode* modelRoot, const std::string& texture, const std::string& left, const std::string& right,
            float threshold, float lifetime, uint8_t depthTest);
  // Resolves the bones (then resets and builds) or samples and uploads.
  void Update(float seconds);
  void BuildMesh();

  void SetBlendMode(int32_t mode) { m_blendMode = mode; }
  int32_t GetBlendMode() const { return m_blendMode; }
  void SetActive(uint8_t active) { m_active = active; }
  bool IsActive() const { return m_active != 0; }
  NiNode* GetModelRoot() const { return m_root; }
  const std::string& GetLeftName() const { return m_left; }
  const std::string& GetRightName() const { return m_right; }

private:
  NiPointer<NiNode> m_root;
  std::string m_left;
  std::string m_right;
  int32_t m_blendMode = 1;
  uint8_t m_depthTest = 1;
  uint8_t m_active = 1;
};

// A weapon's trail between its nodes "swoosh_01" and "swoosh_02", additive, fading by strength.
class WeaponSwooshTrail : public SwooshTrailBase {
public:
  WeaponSwooshTrail(GeEffect* owner, const std::string& texture, float threshold, float lifetime);
  void Update(float seconds);
  void BuildMesh();
  // With a strip: reset and every pair back on the nodes.
  void Restart();

protected:
  int32_t MaxSamplesPerFrame() const override { return 10; }
  bool WritesColours() const override { return true; }

private:
  GeEffect* m_owner;
};
