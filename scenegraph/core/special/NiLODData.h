// Level-of-detail selectors: from the camera and the LOD node they pick a level, and map a
// level to a child index. Ranges measure the distance along the view axis; screen data the
// projected size of a bounding sphere. NIF blocks: see the tables in LoadBinary.
#pragma once
#include <cstdint>

#include "scenegraph/core/object/NiObject.h"
#include "scenegraph/core/scene/NiBound.h"

class NiCamera;
class NiLODNode;

class NiLODData : public NiObject {
  NiDeclareRTTI
public:
  virtual int32_t GetLODLevel(const NiCamera* camera, NiLODNode* node) = 0;
  // Refreshes the world-space selection data from the node's world transform.
  virtual void UpdateWorldData(NiLODNode* node) = 0;
  virtual NiLODData* Duplicate() = 0;
  virtual int32_t GetLODIndex(int32_t level) const = 0;
};

using NiLODDataPtr = NiPointer<NiLODData>;

class NiRangeLODData : public NiLODData {
  NiDeclareRTTI
  NiDeclareCreate(NiRangeLODData)
  NiDeclareClone(NiRangeLODData)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  struct Range {
    float m_fNear = 0.0f;
    float m_fFar = 0.0f;
    float m_fWorldNear = 0.0f;
    float m_fWorldFar = 0.0f;
  };

  NiRangeLODData() = default;
  ~NiRangeLODData() override;

  const GePoint3& GetCenter() const { return m_kCenter; }
  void SetCenter(const GePoint3& c) { m_kCenter = c; }
  const GePoint3& GetWorldCenter() const { return m_kWorldCenter; }
  uint32_t GetNumRanges() const { return m_uiNumRanges; }
  // Keeps the first min(old, new) ranges.
  void SetNumRanges(uint32_t count);
  // The caller keeps the index below the count.
  void SetRange(uint32_t i, float nearDistance, float farDistance) {
    m_pkRanges[i].m_fNear = nearDistance;
    m_pkRanges[i].m_fFar = farDistance;
  }
  const Range& GetRange(uint32_t i) const { return m_pkRanges[i]; }

  int32_t GetLODLevel(const NiCamera* camera, NiLODNode* node) override;
  void UpdateWorldData(NiLODNode* node) override;
  NiLODData* Duplicate() override;
  int32_t GetLODIndex(int32_t level) const override;

protected:
  GePoint3 m_kCenter;
  GePoint3 m_kWorldCenter;
  uint32_t m_uiNumRanges = 0;
  Range* m_pkRanges = nullptr;
};

class NiScreenLODData : public NiLODData {
  NiDeclareRTTI
  NiDeclareCreate(NiScreenLODData)
  NiDeclareClone(NiScreenLODData)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  NiScreenLODData() = default;
  ~NiScreenLODData() override;

  // Radius 0: derived from the children.
  const NiBoundSphere& GetBound() const { return m_kBound; }
  void SetBound(const NiBoundSphere& b) { m_kBound = b; }
  const NiBoundSphere& GetWorldBound() const { return m_kWorldBound; }
  uint32_t GetNumProportions() const { return m_uiNumProportions; }
  void SetNumProportions(uint32_t count);
  void SetProportion(uint32_t i, float p) { m_pfProportions[i] = p; }
  float GetProportion(uint32_t i) const { return m_pfProportions[i]; }

  int32_t GetLODLevel(const NiCamera* camera, NiLODNode* node) override;
  void UpdateWorldData(NiLODNode* node) override;
  NiLODData* Duplicate() override;
  int32_t GetLODIndex(int32_t level) const override;

protected:
  NiBoundSphere m_kBound;
  NiBoundSphere m_kWorldBound;
  uint32_t m_uiNumProportions = 0;
  float* m_pfProportions = nullptr;
};
