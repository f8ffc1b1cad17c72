// Switches a skinned character between levels of detail: the bones used at the chosen level
// take selective updates, the skinned geometries of that level are shown with their
// level-specific skin instances, the others hidden. NIF block "NiBoneLODController": current
// LOD, LOD count, the bone lists, the skin lists (geometry and skin instance links) and the
// geometry list.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "scenegraph/core/object/NiTimeController.h"

class NiAVObject;
class NiGeometry;
class NiNode;
class NiSkinInstance;

class NiBoneLODController : public NiTimeController {
  NiDeclareRTTI;
  NiDeclareCreate(NiBoneLODController);
  NiDeclareClone(NiBoneLODController);
  NiDeclareStream;
  NiDeclareViewerStrings;

public:
  struct SkinPair {
    NiGeometry* m_pkGeometry = nullptr;
    NiPointer<NiSkinInstance> m_spSkinInstance;
  };
  using BoneList = std::vector<NiNode*>;
  using SkinList = std::vector<SkinPair>;

  NiBoneLODController() = default;
  ~NiBoneLODController() override;

  // -1 (none) or a level below the LOD count; false, changing nothing, otherwise and when
  // the level is in force already.
  bool SetLOD(int32_t level);
  int32_t GetLOD() const { return m_iLOD; }
  uint32_t GetNumLODs() const { return m_uiNumLODs; }
  // The lists, one per level (null entries for levels without a list).
  void SetNumLODs(uint32_t count) { m_uiNumLODs = count; }
  void SetBoneList(uint32_t level, BoneList bones);
  void SetSkinList(uint32_t level, SkinList skins);
  void AddGeometry(NiGeometry* geometry) { m_kGeometries.push_back(geometry); }
  const BoneList* GetBoneList(uint32_t level) const {
    return level < m_kBoneLists.size() ? m_kBoneLists[level].get() : nullptr;
  }
  const SkinList* GetSkinList(uint32_t level) const {
    return level < m_kSkinLists.size() ? m_kSkinLists[level].get() : nullptr;
  }
  const std::vector<NiGeometry*>& GetGeometries() const { return m_kGeometries; }

  // The process-wide level every controller follows in its update; -1 (the start) follows
  // none.
  static int32_t GetBoneLODLevel();
  static void SetBoneLODLevel(int32_t level);

  // Follows the process-wide level.
  void Update(float time) override;
  bool HasValidTarget() const override;
  // The stored level is applied once the scene is linked.
  void PostLinkObject(NiNifStream& stream) override;
  void ProcessClone(NiCloningProcess& process) override;

private:
  int32_t m_iLOD = -1;
  uint32_t m_uiNumLODs = 0;
  std::vector<std::unique_ptr<BoneList>> m_kBoneLists;
  std::vector<std::unique_ptr<SkinList>> m_kSkinLists;
  std::vector<NiGeometry*> m_kGeometries;
};
