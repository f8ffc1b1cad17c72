// Level-of-detail selector the asset caches put on loaded models: the level follows the user's
// model-detail option instead of the camera distance.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "scenegraph/core/special/NiLODData.h"

class NiAVObject;

class GeLODData : public NiLODData {
  NiDeclareRTTI
public:
  // Keeps a reference to the wrapped data; range data gives one level per range, nearest first.
  explicit GeLODData(NiLODData* wrapped);

  int32_t GetLODLevel(const NiCamera* camera, NiLODNode* node) override;
  void UpdateWorldData(NiLODNode*) override {}
  NiLODData* Duplicate() override { return new GeLODData(m_spWrapped); }
  int32_t GetLODIndex(int32_t level) const override { return level < 0 ? 0 : (level > 2 ? 2 : level); }

  uint32_t GetLevelCount() const { return m_uiLevelCount; }
  NiLODData* GetWrapped() const { return m_spWrapped; }

  // Gives the first LOD node found depth-first below root a GeLODData over its data.
  static void InstallOn(NiAVObject* root);

  // The process-wide model detail (0 most detailed), set by the option module.
  static void SetModelDetail(int32_t detail);
  static int32_t GetModelDetail();

private:
  uint32_t m_uiLevelCount = 0;
  std::vector<std::pair<int32_t, float>> m_kLevels;  // (range index, near distance), by distance
  NiLODDataPtr m_spWrapped;
};
