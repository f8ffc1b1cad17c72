// The renderer's geometry data manager: hands out the geometry groups (a new shared group per
// request, the process's unshared and dynamic groups), attaches geometry, skin partitions and
// screen textures to them, and detaches them again, purging a group that serves nothing.
#pragma once
#include <cstdint>
#include <vector>

#include <d3d9.h>

#include "scenegraph/dx9/renderer/NiGeometryGroup.h"

class NiDX9VertexBufferManager;

class NiDX9GeometryDataManager : public NiGeometryDataManager {
public:
  enum GroupKind : uint32_t { SHARED = 0, UNSHARED = 1, DYNAMIC = 2 };

  NiDX9GeometryDataManager(IDirect3DDevice9* device, NiDX9VertexBufferManager* vbManager);
  // Deletes every group, empties the region and chunk free lists, releases the device.
  ~NiDX9GeometryDataManager() override;

  NiGeometryGroupBase* GetGroup(uint32_t kind) override;
  bool DeleteGroupIfUnused(NiGeometryGroupBase* group) override;
  bool IsGroupUnused(NiGeometryGroupBase* group) const override;
  bool AddScreenGeometryToGroup(NiGeometryGroupBase* group, NiScreenTexture* texture) override;
  // With hardware skinning, a skin's partitions get the buffer data (one per partition).
  bool AddGeometryToGroup(NiGeometryGroupBase* group, NiGeometryData* data, NiSkinInstance* skin) override;
  bool RemoveScreenGeometry(NiScreenTexture* texture) override;
  bool RemoveGeometry(NiGeometryData* data, NiSkinInstance* skin) override;

  void SetHardwareSkinning(bool on) { m_bHardwareSkinning = on; }
  bool GetHardwareSkinning() const { return m_bHardwareSkinning; }
  uint32_t GetGroupCount() const { return uint32_t(m_kGroups.size()); }
  NiDX9VertexBufferManager* GetVBManager() const { return m_pkVBManager; }

private:
  // Tells a group that serves nothing any more to free its device buffers.
  static void PurgeIfUnused(NiGeometryGroupBase* group);

  std::vector<NiGeometryGroupBase*> m_kGroups;
  IDirect3DDevice9* m_pkD3DDevice = nullptr;  // one reference
  NiDX9VertexBufferManager* m_pkVBManager = nullptr;
  bool m_bHardwareSkinning = false;
};
